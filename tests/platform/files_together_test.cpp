// The journal of files written together, on the real file system: a write cut short after any of
// its renames is put back whole by the next start's mend (a target that had no file loses the
// new one), the sweep of leftovers keeps what the journal needs until then, and a journal cut
// short goes only where no rename was made.
#include "FileChecks.h"

#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QVector>
#include <gtest/gtest.h>
#include <stdexcept>
#include <unistd.h>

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

// A journal that stops before its end line, at any length, as this build writes it (format 4)
// and as an older build wrote it in place (format 3), found where no rename was made (the targets
// old, their kept files and the new ones beside them) and where every rename was made (the targets
// all new, the kept files gone). This build's journal gets its name only when whole: cut short,
// it is damaged, and nothing is touched. An older build's, or one cut within its first line, goes
// only where no rename was made; else it is damaged too. So is a whole one whose bytes differ from
// what was written.
TEST_F(HoldsReset, AJournalCutShortGoesOnlyWhereNoRenameWasMade)
{
    Targets written;
    QByteArray journal;
    platform::writeHolds().beforeFolderSync = [&](const QString&) {
        if (!journal.isEmpty()) return;
        journal = bytesOf(written.dir.filePath(Journal));
    };
    platform::writeFilesTogether(written.newFiles(), Names);
    platform::writeHolds().beforeFolderSync = nullptr;
    ASSERT_TRUE(journal.startsWith("KiporaKR files written together 4\n")) << journal.toStdString();
    ASSERT_TRUE(journal.endsWith('\n'));
    // The writer's names in the journal: per line the target, the new file, the kept one.
    QMap<QString, QString> newOf, keptOf;
    for (const QByteArray& line : journal.split('\n').mid(1, Names.size())) {
        const QList<QByteArray> fields = line.split(' ');
        newOf.insert(QString::fromLatin1(fields[0]), QString::fromLatin1(fields[1]));
        if (fields[2] != "-") keptOf.insert(QString::fromLatin1(fields[0]), QString::fromLatin1(fields[2]));
    }
    ASSERT_EQ(newOf.size(), Names.size());
    const qsizetype firstLine = journal.indexOf('\n');
    const QByteArray older = QByteArray(journal).replace(firstLine - 1, 1, "3");
    for (const bool renamed : {false, true}) {
        for (const QByteArray& whole : {journal, older}) {
            QList<QByteArray> torn;
            for (qsizetype length = 0; length < whole.size(); ++length) torn.append(whole.left(length));
            QByteArray changed = whole;
            changed[changed.indexOf("second") + 1] = 'x';
            torn.append(changed);
            for (const QByteArray& bytes : torn) {
                SCOPED_TRACE((renamed ? "every rename made: " : "no rename made: ") + bytes.toStdString());
                Targets t;
                if (renamed) {
                    for (const QString& name : Names) QFile::remove(t.dir.filePath(name));
                    for (const auto& [path, text] : t.newFiles()) {
                        QFile file(path);
                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                        file.write(text);
                    }
                } else {
                    for (const auto& [path, text] : t.newFiles()) {
                        QFile file(t.dir.filePath(newOf.value(QFileInfo(path).fileName())));
                        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                        file.write(text);
                    }
                    for (auto it = keptOf.cbegin(); it != keptOf.cend(); ++it)
                        ASSERT_EQ(::link(QFile::encodeName(t.dir.filePath(it.key())).constData(),
                                         QFile::encodeName(t.dir.filePath(it.value())).constData()),
                                  0);
                    // Two old targets, their kept files, three new files.
                    ASSERT_EQ(entries(t.dir.path()).size(), 7);
                }
                QFile file(t.dir.filePath(Journal));
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(bytes);
                file.close();
                const QStringList contents = t.contents();
                const QStringList left = entries(t.dir.path());
                // Whether the cut left the format it names.
                const bool named = bytes.size() >= firstLine;
                const bool dropped =
                    !renamed && bytes != changed && !(named && bytes.startsWith(journal.left(firstLine)));
                const platform::Mended mended = platform::mendFilesTogether(t.dir.path(), Names);
                EXPECT_EQ(mended.failure, dropped ? platform::MendFailure::None : platform::MendFailure::Damaged);
                EXPECT_EQ(mended.done, dropped ? platform::MendDone::Dropped : platform::MendDone::Nothing);
                EXPECT_EQ(t.contents(), contents);
                // Refused, each writer's file is kept also under a name no sweep removes.
                QStringList now = left;
                if (dropped) now.removeAll(Journal);
                else now += mended.saved;
                now.sort();
                EXPECT_EQ(entries(t.dir.path()), now);
                EXPECT_TRUE(mended.notSaved.isEmpty());
            }
        }
    }
}

// A journal cut within its first line names nothing: each target there must be the same file as a
// writer's file of the user's own (its second name, kept aside) that no whole line names as a new
// file. A copy of the same bytes proves nothing; two targets that are one file need two such
// names; one named as a new file stands for none. Refused, each writer's file is kept also under a
// name no sweep removes.
TEST_F(HoldsReset, ACutJournalsTargetsEachNeedATwinOfTheirOwn)
{
    struct Case {
        const char* what;
        QStringList twins; // the writer's files beside the targets: second names of theirs
        QByteArray journal;
        bool dropped;
        bool othersTwins = false; // the twins (and so their targets) another user's (run as root only)
        bool copies = false;      // the twins copies of the targets' bytes, not second names
        bool oneFile = false;     // the two targets are one file
        // How it is refused: a new file that is another file's second name is none the writer
        // made, told before the journal's cut is looked at.
        platform::MendFailure refused = platform::MendFailure::Damaged;
    };
    const QList<Case> cases{
        {"a twin each", {".kp-AAAAAAAA", ".kp-BBBBBBBB"}, "KiporaKR files", true},
        {"copies of the same bytes", {".kp-AAAAAAAA", ".kp-BBBBBBBB"}, "KiporaKR files", false, false, true},
        {"twins of another user's", {".kp-AAAAAAAA", ".kp-BBBBBBBB"}, "KiporaKR files", false, true},
        {"one twin for two names of one file", {".kp-AAAAAAAA"}, "KiporaKR files", false, false, false, true},
        {"two twins for two names of one file", {".kp-AAAAAAAA", ".kp-BBBBBBBB"}, "KiporaKR files", true, false,
         false, true},
        {"no twin", {}, "", false},
        {"a twin named as a new file",
         {".kp-AAAAAAAA", ".kp-BBBBBBBB"},
         "KiporaKR files written together 3\nsecond.kpb .kp-AAAAAAAA - - - 4 " + QByteArray(32, '0') + "\nthi",
         false, false, false, false, platform::MendFailure::Foreign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersTwins && ::geteuid() != 0) continue; // only root gives a file to another user
        testing_support::TestFolder dir;
        const auto put = [&](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        const auto link = [&](const QString& from, const QString& to) {
            ASSERT_EQ(::link(QFile::encodeName(dir.filePath(from)).constData(),
                             QFile::encodeName(dir.filePath(to)).constData()),
                      0);
        };
        put(Names[0], "same");
        if (c.oneFile) link(Names[0], Names[2]);
        else put(Names[2], "same");
        for (qsizetype i = 0; i < c.twins.size(); ++i) {
            if (c.copies) put(c.twins[i], "same");
            else link(i == 0 ? Names[0] : Names[2], c.twins[i]);
            if (c.othersTwins) {
                ASSERT_EQ(::chown(QFile::encodeName(dir.filePath(c.twins[i])).constData(), 65534, 65534), 0);
            }
        }
        put(Journal, c.journal);
        const QStringList before = entries(dir.path());
        const platform::Mended mended = platform::mendFilesTogether(dir.path(), Names);
        EXPECT_EQ(mended.failure, c.dropped ? platform::MendFailure::None : c.refused);
        QStringList after = before;
        if (c.dropped) after.removeAll(Journal);
        // Only the user's own are kept (by their own names; beside the target a whole line names
        // them for; as the old file of the target they are still another name of); another
        // user's stay as they are.
        EXPECT_EQ(mended.saved.size(), c.dropped || c.othersTwins ? 0 : c.twins.size());
        for (const QString& name : mended.saved)
            EXPECT_TRUE(c.copies ? name.endsWith(QStringLiteral(".kept"))
                                 : name == QStringLiteral("second.kpb.new") || name == Names[0] + ".old" ||
                                       name == Names[2] + ".old")
                << name.toStdString();
        after += mended.saved;
        after.sort();
        EXPECT_EQ(entries(dir.path()), after);
        EXPECT_EQ(bytesOf(dir.filePath(Names[0])), QByteArray("same"));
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
