// The journal of files written together, on the real file system: a write cut short after any of
// its renames is put back whole by the next start's mend (a target that had no file loses the
// new one), the sweep of leftovers keeps what the journal needs until then, and a journal cut
// short while it was written (no rename had begun) puts nothing back.
#include "FileChecks.h"

#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QVector>
#include <gtest/gtest.h>
#include <stdexcept>

using platform_test::bytesOf;
using platform_test::entries;

namespace {

const QStringList Names{QStringLiteral("first.kpb"), QStringLiteral("second.kpb"), QStringLiteral("third.kpb")};
const QString Journal = QStringLiteral(".kp-journal");

// The three targets: the first and the third hold old files, the second has none yet.
struct Targets {
    testing_support::TestFolder dir;
    Targets()
    {
        for (const QString& name : {Names[0], Names[2]}) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::WriteOnly)) file.write("old " + name.toLatin1());
        }
    }
    QVector<QPair<QString, QByteArray>> newFiles() const
    {
        QVector<QPair<QString, QByteArray>> files;
        for (const QString& name : Names) files.append({dir.filePath(name), "new " + name.toLatin1()});
        return files;
    }
    QStringList contents() const
    {
        QStringList all;
        for (const QString& name : Names)
            all.append(QFile::exists(dir.filePath(name)) ? QString::fromLatin1(bytesOf(dir.filePath(name)))
                                                         : QStringLiteral("(none)"));
        return all;
    }
};

// Ends the write where a kill would: at the n-th of its renames, once made, nothing after it runs.
struct CutAfterRename : std::runtime_error {
    CutAfterRename() : std::runtime_error("cut") {}
};

class HoldsReset : public ::testing::Test {
protected:
    void TearDown() override { platform::writeHolds().beforeFolderSync = nullptr; }
};

} // namespace

TEST_F(HoldsReset, AWriteCutAfterAnyRenameIsPutBackWholeAtTheNextStart)
{
    for (int cutAt = 1; cutAt <= Names.size(); ++cutAt) {
        SCOPED_TRACE(cutAt);
        Targets t;
        const QStringList before = t.contents();
        int renames = 0;
        platform::writeHolds().beforeFolderSync = [&](const QString&) {
            if (++renames == cutAt) throw CutAfterRename();
        };
        EXPECT_THROW(platform::writeFilesTogether(t.newFiles(), Names), CutAfterRename);
        platform::writeHolds().beforeFolderSync = nullptr;
        ASSERT_NE(t.contents(), before);
        EXPECT_TRUE(platform::filesApart(t.dir.path()));
        // The sweep at the start comes first: it leaves every file the journal names.
        const QStringList left = entries(t.dir.path());
        EXPECT_EQ(platform::removeLeftoverTemporaries(t.dir.path()), 0);
        EXPECT_EQ(entries(t.dir.path()), left);

        EXPECT_TRUE(platform::mendFilesTogether(t.dir.path(), Names));
        EXPECT_EQ(t.contents(), before);
        EXPECT_FALSE(platform::filesApart(t.dir.path()));
        EXPECT_EQ(entries(t.dir.path()), (QStringList{Names[0], Names[2]}));
    }
}

// Whatever was left in the folder, a write together mends it first, and then writes whole.
TEST_F(HoldsReset, TheNextWriteTogetherMendsFirst)
{
    Targets t;
    platform::writeHolds().beforeFolderSync = [](const QString&) { throw CutAfterRename(); };
    EXPECT_THROW(platform::writeFilesTogether(t.newFiles(), Names), CutAfterRename);
    platform::writeHolds().beforeFolderSync = nullptr;
    auto again = t.newFiles();
    again[0].second = "again";
    again.removeLast();
    platform::writeFilesTogether(again, Names);
    EXPECT_EQ(t.contents(), (QStringList{"again", "new second.kpb", "old third.kpb"}));
    EXPECT_EQ(entries(t.dir.path()), Names);
}

// A journal that stops before its end line, at any length, found after every rename was made
// (the targets all new, the kept files gone): while none of its whole lines names a target that
// had an old file, it reads as one cut short before the renames and goes, the targets as they
// are; once one does, that target is no longer the file it kept, so the journal is damaged, not
// cut short, and nothing is touched. So is a whole one whose bytes differ from what was written.
TEST_F(HoldsReset, AJournalCutShortGoesOnlyWhileItsTargetsAreTheFilesItKept)
{
    Targets t;
    QByteArray journal;
    platform::writeHolds().beforeFolderSync = [&](const QString&) {
        if (journal.isEmpty()) journal = bytesOf(t.dir.filePath(Journal));
    };
    platform::writeFilesTogether(t.newFiles(), Names);
    platform::writeHolds().beforeFolderSync = nullptr;
    ASSERT_TRUE(journal.endsWith('\n')) << journal.toStdString();
    const QStringList written = t.contents();
    // The first entry (first.kpb, which had an old file) is whole from this length on.
    const qsizetype firstEntryWhole = journal.indexOf('\n', journal.indexOf('\n') + 1) + 1;
    ASSERT_TRUE(journal.mid(journal.indexOf('\n') + 1).startsWith("first.kpb "));
    QList<QByteArray> torn;
    for (qsizetype length = 0; length < journal.size(); ++length) torn.append(journal.left(length));
    QByteArray changed = journal;
    changed[changed.indexOf("second") + 1] = 'x';
    torn.append(changed);
    for (const QByteArray& bytes : torn) {
        SCOPED_TRACE(bytes.toStdString());
        QFile file(t.dir.filePath(Journal));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const bool cutShort = bytes.size() < firstEntryWhole;
        const platform::Mended mended = platform::mendFilesTogether(t.dir.path(), Names);
        EXPECT_EQ(mended.failure, cutShort ? platform::MendFailure::None : platform::MendFailure::Damaged);
        EXPECT_EQ(t.contents(), written);
        QStringList left = Names;
        if (!cutShort) left.prepend(Journal);
        EXPECT_EQ(entries(t.dir.path()), left);
        QFile::remove(t.dir.filePath(Journal));
    }
}

// A write together writes only files its journal may name: those of the names allowed, in the
// folder of the first. Any other (a name not allowed, a file of another folder, a name twice) is
// refused with error 75 before anything is written.
TEST_F(HoldsReset, AWriteTogetherWritesOnlyTheNamesItMayInOneFolder)
{
    testing_support::TestFolder other;
    const QList<QPair<const char*, QString>> refused{
        {"a name not allowed", QStringLiteral("fourth.kpb")},
        {"another folder", other.filePath(Names[0])},
        {"a name twice", Names[2]},
    };
    for (const auto& [what, extra] : refused) {
        SCOPED_TRACE(what);
        Targets t;
        const QStringList before = t.contents();
        auto files = t.newFiles();
        files.append({QDir::isAbsolutePath(extra) ? extra : t.dir.filePath(extra), "extra"});
        try {
            platform::writeFilesTogether(files, Names + QStringList{QStringLiteral("other.kpb")});
            ADD_FAILURE() << "written";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::ErrPathAccess);
            EXPECT_EQ(e.detail(), files.last().first);
        }
        EXPECT_EQ(t.contents(), before);
        EXPECT_EQ(entries(t.dir.path()), (QStringList{Names[0], Names[2]}));
        EXPECT_TRUE(entries(other.path()).isEmpty());
    }
}
