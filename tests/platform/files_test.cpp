#include "platform/FakePlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using testing_support::ProgramFolder;
using testing_support::cp1251;

TEST(TextFiles, WriteAddsOneCrLfInWindows1251)
{
    ProgramFolder pf(false);
    auto& p = pf.platform();
    p.writeText(pf.path("a.kpb"), QStringLiteral("Игры\r\nВидео\r\n"));
    EXPECT_EQ(pf.readBytes("a.kpb"), cp1251("Игры\r\nВидео\r\n\r\n"));
    EXPECT_EQ(p.readText(pf.path("a.kpb")), QStringLiteral("Игры\r\nВидео\r\n\r\n"));
    EXPECT_EQ(p.readLines(pf.path("a.kpb")), (QStringList{"Игры", "Видео", ""}));
}

TEST(TextFiles, FailedWriteKeepsTheOldFile)
{
    ProgramFolder pf(false);
    auto& p = pf.platform();
    pf.writeText("b.kpb", "old\r\n");
    p.failingWrites.insert(pf.path("b.kpb"));
    try {
        p.writeText(pf.path("b.kpb"), "new");
        FAIL() << "write should fail";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::ErrPathAccess);
    }
    EXPECT_EQ(pf.readText("b.kpb"), "old\r\n");
}

TEST(TextFiles, WriteIntoMissingFolderFailsWithoutLeavingAFile)
{
    ProgramFolder pf(false);
    auto& p = pf.platform();
    EXPECT_THROW(p.writeText(pf.path("nofolder/c.kpb"), "x"), rt::RuntimeError);
    EXPECT_FALSE(pf.exists("nofolder/c.kpb"));
}

TEST(TextFiles, ReadingAMissingFileRaises53)
{
    ProgramFolder pf(false);
    try {
        pf.platform().readText(pf.path("none.kpb"));
        FAIL();
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::ErrFileNotFound);
    }
}

// The first lines of a file are those of the whole file, wherever the head read stops: in a
// long first line, between a CR and its LF, or past the end of a short file.
TEST(TextFiles, FirstLinesAreTheWholeFilesFirstLines)
{
    ProgramFolder pf(false);
    auto& p = pf.platform();
    const QString longLine(5000, u'ж');
    // The third line's CR is the last byte of the head, its LF the first byte after it.
    const QString crAtCut = QStringLiteral("a\r\nb\r\n") + QString(4089, u'x') + QStringLiteral("\r\nd");
    const QString cases[] = {
        QStringLiteral("\r\n++++++++++\r\nЗаголовок\r\n++++++++++\r\n") + longLine,
        longLine + QStringLiteral("\r\na\r\nb\r\nc"),
        crAtCut,
        QStringLiteral("\r\n") + longLine + QStringLiteral("\rtitle\r\nrest"),
        QStringLiteral("one\r\ntwo"),
        QString(),
    };
    for (const QString& text : cases) {
        pf.writeText("n.txt", text);
        const QStringList all = p.readLines(pf.path("n.txt"));
        EXPECT_EQ(p.readFirstLines(pf.path("n.txt"), 3), all.mid(0, 3)) << text.left(20).toStdString();
    }
    p.failingReads.insert(pf.path("n.txt"));
    EXPECT_THROW(p.readFirstLines(pf.path("n.txt"), 3), rt::RuntimeError);
    EXPECT_THROW(p.readFirstLines(pf.path("none.txt"), 3), rt::RuntimeError);
}

TEST(Folders, ListingMatchesMasksSortedAndSkipsHiddenFiles)
{
    ProgramFolder pf(false);
    for (const char* n : {"0002.txt", "0010.txt", "0001.txt", ".hidden.txt", "0001_Stat.kpb", "readme.TXT"})
        pf.writeText(n, "x");
    auto& p = pf.platform();
    EXPECT_EQ(p.listFiles(pf.path(), "*.txt"), (QStringList{"0001.txt", "0002.txt", "0010.txt"}));
    EXPECT_EQ(p.listFiles(pf.path(), "????.txt"), (QStringList{"0001.txt", "0002.txt", "0010.txt"}));
    EXPECT_EQ(p.listFiles(pf.path(), "*_Stat.kpb"), (QStringList{"0001_Stat.kpb"}));
    EXPECT_EQ(p.listFiles(pf.path()).size(), 5);
    EXPECT_FALSE(p.isNormalFile(pf.path(".hidden.txt")));
    EXPECT_TRUE(p.isNormalFile(pf.path("0001.txt")));
    EXPECT_FALSE(p.isNormalFile(pf.path()));
    // A folder is no file; a link counts as what it leads to.
    QDir().mkpath(pf.path("folder.txt"));
    QFile::link(pf.path("0002.txt"), pf.path("0003.txt"));
    QFile::link(pf.path("none.txt"), pf.path("0004.txt"));
    QFile::link(pf.path("folder.txt"), pf.path("0005.txt"));
    EXPECT_EQ(p.listFiles(pf.path(), "*.txt"), (QStringList{"0001.txt", "0002.txt", "0003.txt", "0010.txt"}));
}

TEST(Folders, WildcardMatch)
{
    struct Case { const char* mask; const char* name; bool want; };
    const Case cases[] = {
        {"*", "a", true}, {"*.txt", "a.txt", true}, {"*.txt", "a.txt.bak", false},
        {"a?c", "abc", true}, {"a?c", "ac", false}, {"*a*b*", "xxaxxbxx", true},
        {"SOFT_*", "SOFT_x.jpg", true}, {"SOFT_*", "soft_x.jpg", false}, {"", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::wildcardMatch(c.mask, c.name), c.want) << c.mask << " " << c.name;
}

TEST(Folders, CopyRemoveMakeFolder)
{
    ProgramFolder pf(false);
    auto& p = pf.platform();
    pf.writeText("a.txt", "abc");
    p.copyFile(pf.path("a.txt"), pf.path("b.txt"));
    EXPECT_EQ(pf.readText("b.txt"), "abc");
    p.removeFile(pf.path("a.txt"));
    EXPECT_FALSE(pf.exists("a.txt"));
    EXPECT_THROW(p.removeFile(pf.path("a.txt")), rt::RuntimeError);
    p.makeFolder(pf.path("New"));
    EXPECT_TRUE(p.isFolder(pf.path("New")));
    EXPECT_THROW(p.makeFolder(pf.path("New")), rt::RuntimeError);
}

TEST(Folders, CopyKeepsTheSourcePermissions)
{
    ProgramFolder pf(false);
    auto& p = pf.platform();
    using P = QFileDevice;
    const P::Permissions rw = P::ReadOwner | P::WriteOwner | P::ReadUser | P::WriteUser | P::ReadGroup | P::ReadOther;
    const P::Permissions exe = rw | P::ExeOwner | P::ExeUser | P::ExeGroup | P::ExeOther;
    const P::Permissions secret = P::ReadOwner | P::WriteOwner | P::ReadUser | P::WriteUser;
    const P::Permissions readOnly = P::ReadOwner | P::ReadUser | P::ReadGroup | P::ReadOther;
    struct Case { const char* name; P::Permissions source; P::Permissions copy; };
    const Case cases[] = {
        {"program", exe, exe},                                            // a new copy
        {"data.kpb", rw, rw},
        {"private.kpb", secret, secret},                                  // never wider than the source
        {"readonly.kpb", readOnly, readOnly | P::WriteOwner | P::WriteUser},   // its owner can replace it
    };
    for (const Case& c : cases) {
        const QString from = pf.path(QStringLiteral("src_") + c.name), to = pf.path(c.name);
        pf.writeText(QStringLiteral("src_") + c.name, "#!/bin/sh\n");
        ASSERT_TRUE(QFile::setPermissions(from, c.source));
        p.copyFile(from, to);
        EXPECT_EQ(QFile::permissions(to), c.copy) << c.name;
        EXPECT_EQ(pf.readText(c.name), "#!/bin/sh\n");
    }
    // Over an existing file of other permissions: the new copy takes the source's.
    pf.writeText("old", "old");
    ASSERT_TRUE(QFile::setPermissions(pf.path("old"), rw));
    ASSERT_TRUE(QFile::setPermissions(pf.path("src_program"), exe));
    p.copyFile(pf.path("src_program"), pf.path("old"));
    EXPECT_EQ(QFile::permissions(pf.path("old")), exe);
    // The read-only copy can itself be replaced by a later copy.
    p.copyFile(pf.path("src_data.kpb"), pf.path("readonly.kpb"));
    EXPECT_EQ(QFile::permissions(pf.path("readonly.kpb")), rw);
}

TEST(FakeUser, BoxesAreRecordedAndAnsweredFromTheScript)
{
    platform::FakePlatform p;
    p.answers.push_back(rt::vbNo);
    EXPECT_EQ(p.msgBox("q?", rt::vbYesNo + rt::vbQuestion, "T"), rt::vbNo);
    EXPECT_EQ(p.msgBox("again?", rt::vbYesNo, "T"), rt::vbYes);      // default: the first button
    EXPECT_EQ(p.msgBox("info", rt::vbOKOnly + rt::vbCritical, "T"), rt::vbOK);
    ASSERT_EQ(p.boxes.size(), 3);
    EXPECT_EQ(p.boxes[0].icon(), rt::vbQuestion);
    EXPECT_EQ(p.boxes[2].buttons(), rt::vbOKOnly);
    EXPECT_EQ(p.lastBox().text, "info");
    EXPECT_THROW(p.endProgram(), platform::ProgramEnded);
    EXPECT_TRUE(p.programEnded());
}
