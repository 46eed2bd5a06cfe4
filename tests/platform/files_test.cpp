#include "fake/FakePlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The names in a folder that begin as the writers' temporary files do.
QStringList temporaries(const QString& folder)
{
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System;
    return QDir(folder).entryList({QStringLiteral(".kp-*")}, all, QDir::Name);
}

} // namespace

// Writers killed while they write (SIGKILL, as a crash or a power cut ends them) leave their
// temporary files; the sweep removes exactly those, and the files written stay whole.
TEST(LeftoverTemporaries, WritersKilledWhileWritingLeaveFilesTheSweepRemoves)
{
    ProgramFolder pf(false);
    const QString folder = pf.path();
    const QByteArray big(1 << 20, 'x');
    int kills = 0;
    for (int round = 0; round < 60 && temporaries(folder).size() < 6; ++round) {
        const bool whole = round % 2 == 0;
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            // The writer: saves without end, until it is killed.
            for (int n = 0;; ++n) {
                try {
                    if (whole) {
                        platform::writeFileWhole(folder + QStringLiteral("/0001.txt"), big);
                    } else {
                        const QString name = folder + QStringLiteral("/new%1.txt").arg(n % 2);
                        ::unlink(QFile::encodeName(name).constData());
                        platform::writeFileNew(name, big);
                    }
                } catch (...) {
                    ::_exit(2);
                }
            }
        }
        // Killed as soon as one of its temporary files is there (or after a while).
        const int before = int(temporaries(folder).size());
        QElapsedTimer waited;
        waited.start();
        while (int(temporaries(folder).size()) <= before && waited.elapsed() < 2000) ::usleep(50);
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer failed: " << status;
        ++kills;
    }
    const QStringList left = temporaries(folder);
    ASSERT_GE(left.size(), 2) << kills << " kills left no temporary file";
    for (const QString& name : left) EXPECT_EQ(name.size(), 12) << name.toStdString();

    EXPECT_EQ(platform::removeLeftoverTemporaries(folder), left.size());
    EXPECT_TRUE(temporaries(folder).isEmpty()) << temporaries(folder).join(u' ').toStdString();
    // What the writers finished is there, whole; nothing else is.
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        EXPECT_TRUE(name == QStringLiteral("0001.txt") || name.startsWith(QStringLiteral("new"))) << name.toStdString();
        EXPECT_EQ(pf.readBytes(name), big) << name.toStdString();
    }
}

// Only what a writer could have left goes: a plain file of the user's own with a writer's name.
// The same holds for the sweep of its own and for the one a listing makes on its way when asked
// (that one only once).
class LeftoverSweep : public ::testing::TestWithParam<bool> {};

TEST_P(LeftoverSweep, LeavesEverythingElseAlone)
{
    const bool byListing = GetParam();
    ProgramFolder pf(false);
    const QString folder = pf.path();
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("other")));
    auto make = [&](const char* name) { pf.writeText(QString::fromLatin1(name), "x"); };
    for (const char* gone : {".kp-abcdefgh", ".kp-ABCDEFGH", ".kp-0a1B2c3D"}) make(gone);
    const QStringList kept = {
        QStringLiteral(".kp-abcdefg"),    // too short
        QStringLiteral(".kp-abcdefghi"),  // too long
        QStringLiteral(".kp-abcd_fgh"),   // a letter no writer uses
        QStringLiteral(".kp-abcd.fgh"),
        QStringLiteral("kp-abcdefgh"),    // not hidden
        QStringLiteral(".KP-abcdefgh"),
        QStringLiteral("0001.txt"),
    };
    for (const QString& name : kept) pf.writeText(name, "x");
    pf.writeText("other/target", "keep");
    // Not plain files: a folder, a link (to a file and to nothing), a pipe.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral(".kp-Folder01")));
    ASSERT_EQ(::symlink(QFile::encodeName(pf.path("other/target")).constData(),
                        QFile::encodeName(pf.path(".kp-LinkLink")).constData()), 0);
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(pf.path(".kp-Dangling")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pf.path(".kp-PipePipe")).constData(), 0600), 0);
    QStringList alsoKept = {QStringLiteral(".kp-Dangling"), QStringLiteral(".kp-Folder01"),
                            QStringLiteral(".kp-LinkLink"), QStringLiteral(".kp-PipePipe")};
    // Another user's file (only root can give one away).
    if (::geteuid() == 0) {
        make(".kp-NotMine1");
        ASSERT_EQ(::chown(QFile::encodeName(pf.path(".kp-NotMine1")).constData(), 65534, 65534), 0);
        alsoKept.append(QStringLiteral(".kp-NotMine1"));
    }

    if (byListing) {
        platform::FakePlatform p;
        p.sweepAtNextLook(folder);
        EXPECT_EQ(p.listStampedFiles(folder, QStringLiteral("*.txt")).names, QStringList{QStringLiteral("0001.txt")});
        // Asked once, swept once.
        make(".kp-zzzzzzzz");
        p.listFiles(folder, QStringLiteral("*"));
        EXPECT_TRUE(QFile::exists(pf.path(".kp-zzzzzzzz")));
        ASSERT_TRUE(QFile::remove(pf.path(".kp-zzzzzzzz")));
    } else {
        EXPECT_EQ(platform::removeLeftoverTemporaries(folder), 3);
    }
    QStringList expected = kept + alsoKept + QStringList{QStringLiteral("other")};
    expected.sort();
    QStringList now = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    now.sort();
    EXPECT_EQ(now, expected);
    EXPECT_EQ(pf.readText("other/target"), "keep");
    // A folder that is not there: nothing to do.
    EXPECT_EQ(platform::removeLeftoverTemporaries(pf.path("none")), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, LeftoverSweep, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "ByTheListing" : "OfItsOwn";
});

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

// A folder listed with stamps, changed by another program, listed again: the second listing is
// what a fresh look at the folder gives, and the changed file's stamp is not the one it had.
TEST(Folders, StampedListingFollowsEveryChangeMadeOutside)
{
    using Stamped = platform::Platform::StampedNames;
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Rewrites a file in place with as many bytes, its time of change put back as it was.
    auto rewriteInPlace = [&](const QString& path) {
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        write(path, QByteArray(int(before.st_size), 'Z'));
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    struct Case {
        const char* what;
        const char* changed;   // the file whose stamp must differ ("" when none stays)
        std::function<void(const QString& folder, const QString& outside)> change;
    };
    const Case cases[] = {
        {"rewritten in place, same size and time", "0002.txt",
         [&](const QString& d, const QString&) { rewriteInPlace(d + "/0002.txt"); }},
        {"rights changed", "0002.txt",
         [](const QString& d, const QString&) { QFile::setPermissions(d + "/0002.txt", QFile::ReadOwner); }},
        {"added, beside a file of another mask", "0003.txt",
         [&](const QString& d, const QString&) { write(d + "/0003.txt", "new"); write(d + "/0003_Stat.kpb", "m"); }},
        {"removed", "", [](const QString& d, const QString&) { QFile::remove(d + "/0001.txt"); }},
        {"renamed within the folder", "0009.txt",
         [](const QString& d, const QString&) { QFile::rename(d + "/0001.txt", d + "/0009.txt"); }},
        {"moved in from outside", "0005.txt",
         [&](const QString& d, const QString& o) { write(o + "/x", "in"); QFile::rename(o + "/x", d + "/0005.txt"); }},
        {"replaced by a folder", "",
         [](const QString& d, const QString&) { QFile::remove(d + "/0002.txt"); QDir().mkpath(d + "/0002.txt"); }},
        {"link target rewritten", "0004.txt", [&](const QString&, const QString& o) { rewriteInPlace(o + "/target"); }},
        {"other name of the file rewritten", "0006.txt",
         [&](const QString&, const QString& o) { rewriteInPlace(o + "/second"); }},
        {"the whole folder put in another's place", "0007.txt",
         [&](const QString& d, const QString& o) {
             QDir().rename(d, o + "/old");
             QDir().mkpath(d);
             write(d + "/0007.txt", "fresh");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder pf(false);
        const QString folder = pf.path("MyNews"), outside = pf.path("elsewhere");
        QDir().mkpath(folder);
        QDir().mkpath(outside);
        for (const char* n : {"0001.txt", "0002.txt"}) write(folder + '/' + n, "news");
        write(outside + "/target", "linked");
        ASSERT_TRUE(QFile::link(outside + "/target", folder + "/0004.txt"));
        write(outside + "/second", "two names");
        ASSERT_EQ(::link(QFile::encodeName(outside + "/second").constData(),
                         QFile::encodeName(folder + "/0006.txt").constData()), 0);
        auto& p = pf.platform();
        const Stamped before = p.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);
        p.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);   // nothing changed in between
        c.change(folder, outside);
        const Stamped after = p.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);
        platform::FakePlatform fresh;
        const Stamped truth = fresh.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);
        EXPECT_EQ(after.names, truth.names);
        EXPECT_EQ(after.stamps, truth.stamps);
        EXPECT_EQ(p.listFiles(folder, "*.txt", Qt::CaseInsensitive), truth.names);
        const QString changed = QString::fromLatin1(c.changed);
        if (!changed.isEmpty()) {
            const qsizetype was = before.names.indexOf(changed), now = after.names.indexOf(changed);
            EXPECT_GE(now, 0);
            if (was >= 0 && now >= 0) {
                EXPECT_NE(before.stamps[was], after.stamps[now]);
            }
        }
        // And the listing follows the folder after that change too.
        write(folder + "/0010.txt", "later");
        EXPECT_EQ(p.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive).names,
                  fresh.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive).names);
    }
}

// Another mask, or another case rule, on the same folder is its own listing.
TEST(Folders, StampedListingOfAnotherMaskLooksAgain)
{
    ProgramFolder pf(false);
    for (const char* n : {"0001.txt", "0002.TXT", "0001_Stat.kpb"}) pf.writeText(n, "x");
    auto& p = pf.platform();
    EXPECT_EQ(p.listStampedFiles(pf.path(), "*.txt", Qt::CaseInsensitive).names, (QStringList{"0001.txt", "0002.TXT"}));
    EXPECT_EQ(p.listStampedFiles(pf.path(), "*.txt").names, QStringList{"0001.txt"});
    EXPECT_EQ(p.listFiles(pf.path(), "*.kpb"), QStringList{"0001_Stat.kpb"});
    EXPECT_EQ(p.listStampedFiles(pf.path(), "*.kpb").stamps.size(), 1);
    pf.writeText("0003.txt", "y");
    EXPECT_EQ(p.listStampedFiles(pf.path(), "*.txt", Qt::CaseInsensitive).names,
              (QStringList{"0001.txt", "0002.TXT", "0003.txt"}));
}

// The code page both ways, against the system's own converter: every byte decodes to what the
// converter gives, and every character of the basic plane encodes to its byte or to "?".
TEST(TextFiles, Windows1251BothWaysAsTheSystemConverter)
{
    QByteArray all(256, 0);
    for (int b = 0; b < 256; ++b) all[b] = char(b);
    auto decode = QStringDecoder("windows-1251");
    const QString chars = decode(all);
    ASSERT_EQ(platform::fromWindows1251(all), chars);
    QSet<char16_t> held;
    for (const QChar c : chars)
        if (c != QChar(0xFFFD)) held.insert(c.unicode());
    QString every;
    QByteArray expected;
    auto encode = QStringEncoder("windows-1251");
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u)) continue;
        const QString c{QChar(char16_t(u))};
        every += c;
        expected += held.contains(char16_t(u)) || u < 0x80 ? QByteArray(encode(c)) : QByteArray("?");
    }
    EXPECT_EQ(platform::toWindows1251(every), expected);
    // A character outside the basic plane is one "?", as is a lone half of one.
    EXPECT_EQ(platform::toWindows1251(QStringLiteral("a\U0001F600b") + QChar(0xD800) + QStringLiteral("Ж")),
              QByteArray("a?b?\xC6"));
}

// The writer's last look before its rename, with the stamp the caller last saw: a stamp that
// moved over the same bytes (as a file system that tells a name's stamp late shows it) is no
// change when the caller gives the digest of those bytes; other bytes are a change, and so is
// any moved stamp when no digest is given.
TEST(TextFiles, TheLastLookTakesAMovedStampOverTheSameBytesAsSeen)
{
    struct Case {
        const char* name;
        QByteArray now;       // what the file holds at the last look
        bool digestGiven;
        bool written;
    };
    const Case cases[] = {
        {"same bytes, digest given", "seen\r\n", true, true},
        {"other bytes of that length, digest given", "edit\r\n", true, false},
        {"longer, digest given", "seen\r\nmore\r\n", true, false},
        {"same bytes, no digest", "seen\r\n", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder pf(false);
        auto& p = pf.platform();
        const QString path = pf.path(QStringLiteral("news.txt"));
        pf.writeBytes(QStringLiteral("news.txt"), "seen\r\n");
        const auto seen = p.fileStamp(path);
        const quint64 seenBytes = platform::Platform::digestOf("seen\r\n");
        // Another program writes the file again, until its stamp has moved (the clock of file
        // times may tick more slowly than a program writes).
        const QString write = QStringLiteral("printf '%1' > news.txt")
                                  .arg(QString::fromLatin1(c.now).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")));
        for (int tries = 0; tries < 10000 && p.fileStamp(path) == seen; ++tries)
            testing_support::runShellIn(pf.path(), write);
        ASSERT_NE(p.fileStamp(path), seen);
        const auto done = p.replaceText(path, QStringLiteral("mine"), seen,
                                        c.digestGiven ? std::optional<quint64>(seenBytes) : std::nullopt);
        EXPECT_EQ(done.written, c.written);
        EXPECT_EQ(pf.readBytes(QStringLiteral("news.txt")), c.written ? QByteArray("mine\r\n") : c.now);
    }
}
