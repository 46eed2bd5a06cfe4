// The journal of a site record write that did not end, as the next start meets it, with the real
// writer on real files: a program folder copied or moved with it mends where it now is (the
// source untouched); a journal planted to name files outside DateKP, or one the start cannot
// read, or one whose kept old files are gone or changed, touches nothing and stops the start
// with a message that says what to do; a journal the last build wrote (full paths) is mended.
#include "RecordDriver.h"
#include "SiteRecordChecks.h"

#include "app/AppTestSupport.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <csignal>
#include <cstdio>
#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

using durable_test::RecordNames;
using durable_test::tree;

const QString Journal = QStringLiteral("DateKP/.kp-journal");
// The notice of a start that the record may be apart.
const QString MayBeApart = QStringLiteral("Файлы базы сайтов могут быть записаны не до конца");

// Sites a1.ru, b2.ru and c3.ru, each with its own refused host and statistics, and a news.
void writeSiteRecord(const testing_support::ProgramFolder& pf)
{
    durable_test::writeSiteRecord(pf, {QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru")},
                                  QStringLiteral("c3.ru"));
}

struct Cut : std::runtime_error {
    Cut() : std::runtime_error("cut") {}
};

// The real writer of the record, killed (as far as the files know) after its second rename: the
// site base and the black list new (a1.ru and b2.ru swapped), the other two old.
void cutRecordWrite(const testing_support::ProgramFolder& pf)
{
    QVector<QPair<QString, QByteArray>> files;
    for (const QString& name : RecordNames) {
        QByteArray bytes = pf.readBytes(QStringLiteral("DateKP/") + name);
        bytes.replace("a1.ru", "xx.ru").replace("b2.ru", "a1.ru").replace("xx.ru", "b2.ru");
        files.append({pf.path(QStringLiteral("DateKP/") + name), bytes});
    }
    int renames = 0;
    platform::writeHolds().beforeFolderSync = [&](const QString&) {
        if (++renames == 2) throw Cut();
    };
    const auto unarm = qScopeGuard([] { platform::writeHolds().beforeFolderSync = nullptr; });
    EXPECT_THROW(platform::writeFilesTogether(files, RecordNames), Cut);
}

// A journal with its end line: the number of lines and their SHA-1, as the writer ends its own.
QByteArray withEnd(const QByteArray& body)
{
    return body + "end " + QByteArray::number(body.count('\n') - 1) + ' ' +
           QCryptographicHash::hash(body, QCryptographicHash::Sha1).toHex() + '\n';
}

// The lines of the journal in pf, without its end.
QList<QByteArray> journalLines(const testing_support::ProgramFolder& pf)
{
    QList<QByteArray> lines = pf.readBytes(Journal).split('\n');
    lines.removeLast(); // after the last line end
    lines.removeLast(); // the end line
    return lines;
}

// The start of the program on pf as KiporaKR starts, the user leaving the record as it is where
// the start asks to make it whole; true when it stopped, its one box in box (after the question,
// where one was put: its text in asked).
bool startStops(const testing_support::ProgramFolder& pf, QString& box, QString* asked = nullptr)
{
    platform::FakePlatform p;
    p.folder = pf.path();
    p.answers = {rt::vbCancel};
    app::RemoveLeftoverTemporaries(p);
    Form1 f(p);
    try {
        app::StartUp(f);
    } catch (const platform::ProgramEnded&) {
        const bool question = p.boxes.size() == 2 && (p.boxes[0].style & rt::vbQuestion) != 0;
        EXPECT_EQ(p.boxes.size(), question ? 2 : 1) << app_test::boxesShown(p);
        box = p.boxes.isEmpty() ? QString() : p.boxes.last().text;
        if (asked) *asked = question ? p.boxes[0].text : QString();
        return true;
    }
    EXPECT_TRUE(p.boxes.isEmpty()) << app_test::boxesShown(p);
    return false;
}

// The next start on pf mends the record: all of it as before, nothing of the writer's own left,
// every site with its own lines, no box.
void expectMended(const testing_support::ProgramFolder& pf, const QList<QByteArray>& before)
{
    durable_test::NextStart next(pf.path());
    EXPECT_TRUE(next.p.boxes.isEmpty()) << app_test::boxesShown(next.p);
    EXPECT_EQ(durable_test::recordBytes(pf.path()), before);
    EXPECT_TRUE(durable_test::writerLeftovers(pf.path()).isEmpty())
        << durable_test::writerLeftovers(pf.path()).join(u' ').toStdString();
    EXPECT_TRUE(durable_test::sitesPaired(*next.f));
}

// A record write cut in a program folder: the record as it was before it.
struct CutFolder {
    testing_support::ProgramFolder pf;
    QList<QByteArray> before;
    CutFolder()
    {
        writeSiteRecord(pf);
        before = durable_test::recordBytes(pf.path());
        cutRecordWrite(pf);
    }
};

// Puts folder's DateKP, as it is, in place of target's: a copy (cp -a keeps its hidden files, and
// files of several names in it as one), or the folder itself moved.
void copyDateKP(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    QMap<QPair<dev_t, ino_t>, QString> copied;
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden)) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(from + u'/' + name).constData(), &st), 0) << name.toStdString();
        const auto same = copied.constFind({st.st_dev, st.st_ino});
        if (same != copied.cend())
            ASSERT_EQ(::link(QFile::encodeName(to + u'/' + *same).constData(),
                             QFile::encodeName(to + u'/' + name).constData()),
                      0)
                << name.toStdString();
        else ASSERT_TRUE(QFile::copy(from + u'/' + name, to + u'/' + name)) << name.toStdString();
        copied.insert({st.st_dev, st.st_ino}, name);
    }
}

// The bytes of the record before and after the move (a1.ru down) the program of the tests makes.
struct MoveMade {
    QList<QByteArray> before, after;
};

const MoveMade& moveMade()
{
    static const MoveMade made = [] {
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        MoveMade m;
        m.before = durable_test::recordBytes(pf.path());
        const durable_test::Ended ended = durable_test::changeRecord(pf.path(), "move", 0);
        EXPECT_TRUE(ended.exited && ended.status == 0) << ended.printed.toStdString();
        m.after = durable_test::recordBytes(pf.path());
        return m;
    }();
    return made;
}

// How far a move killed at a call of its own came: 0 its journal not yet whole, 1 the journal
// whole and the record as before, 2 the record apart, 3 the record all new (or the move ended).
int moveCameTo(int killAt)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const durable_test::Ended ended = durable_test::changeRecord(pf.path(), "move", killAt);
    const QList<QByteArray> record = durable_test::recordBytes(pf.path());
    if (ended.exited || record == moveMade().after) return 3;
    if (record != moveMade().before) return 2;
    return pf.exists(Journal) && pf.readBytes(Journal).contains("\nend ") ? 1 : 0;
}

// The first call of the move at which a kill leaves the record apart: the call after its first
// rename. The calls a move makes are the same at every run.
int firstApartCall()
{
    static const int first = [] {
        int low = 1, high = 2000; // moveCameTo(high) >= 2
        while (low < high) {
            const int middle = (low + high) / 2;
            if (moveCameTo(middle) >= 2) high = middle;
            else low = middle + 1;
        }
        return low;
    }();
    return first;
}

// A move of the record killed for real (SIGKILL at a call of its own) once it had made renames
// of its four renames (0: its journal written whole, no rename made); the record before and
// after the move in moved.
struct KilledMove {
    testing_support::ProgramFolder pf;
    MoveMade moved;
    explicit KilledMove(int renames)
    {
        moved = moveMade();
        writeSiteRecord(pf);
        const durable_test::Ended ended = durable_test::changeRecord(pf.path(), "move", firstApartCall() - 1 + renames);
        EXPECT_TRUE(!ended.exited && ended.status == SIGKILL) << ended.printed.toStdString();
        // The renames run back to back: as many new files as were not renamed are still there.
        int waiting = 0;
        for (const QByteArray& line : journalLines(pf).mid(1))
            waiting += pf.exists(QStringLiteral("DateKP/") + QString::fromLatin1(line.split(' ')[1]));
        EXPECT_EQ(waiting, 4 - renames);
    }
    // The journal's line of a record file, split into its fields.
    QList<QByteArray> entry(const QString& target) const
    {
        for (const QByteArray& line : journalLines(pf).mid(1))
            if (line.startsWith(QFile::encodeName(target) + ' ')) return line.split(' ');
        ADD_FAILURE() << "no entry for " << target.toStdString();
        return QList<QByteArray>(7);
    }
    QString kept(const QString& target) const
    {
        return QStringLiteral("DateKP/") + QString::fromLatin1(entry(target)[2]);
    }
    QString temporary(const QString& target) const
    {
        return QStringLiteral("DateKP/") + QString::fromLatin1(entry(target)[1]);
    }
};

// A file of the writer's own left by a write long ago, which no journal names.
const QString Leftover = QStringLiteral("DateKP/.kp-Leftover");

// The start of the program on pf stops, changes and removes nothing (a leftover of the writer's
// own too), and keeps every writer's file also under a name no sweep removes, each named in its
// box; the mend, asked again, refuses the same way, naming file (the journal where none is
// given), and keeps them under the same names.
void expectRefused(const testing_support::ProgramFolder& pf, platform::MendFailure failure, QString file = {})
{
    if (file.isEmpty()) file = pf.path(Journal);
    pf.writeBytes(Leftover, "left by a write long ago");
    const QMap<QString, QByteArray> before = tree(pf.path());
    QString box;
    ASSERT_TRUE(startStops(pf, box));
    EXPECT_FALSE(box.isEmpty());
    const QMap<QString, QByteArray> after = tree(pf.path());
    EXPECT_TRUE(durable_test::onlyKept(before, after));
    const platform::Mended mended = platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames);
    EXPECT_EQ(mended.failure, failure);
    EXPECT_EQ(mended.file, file);
    EXPECT_EQ(tree(pf.path()), after);
    EXPECT_EQ(mended.saved.size(), after.size() - before.size());
    // Where neither side is whole the journal's own files are kept (NeitherWholeKeepsEveryLastCopy…).
    if (failure != platform::MendFailure::Neither) {
        EXPECT_TRUE(mended.saved.contains(QStringLiteral("kp-Leftover.kept")));
    }
    for (const QString& name : mended.saved) {
        EXPECT_TRUE(after.contains(QStringLiteral("/DateKP/") + name)) << name.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("...\\DateKP\\") + name)) << name.toStdString();
    }
}

// The digest of bytes, hex, as a journal of format 3 records it (XXH3-128, as xxhsum -H2 shows it).
QByteArray digestOf(const QByteArray& bytes)
{
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.constData(), size_t(bytes.size())));
    return QByteArray(reinterpret_cast<const char*>(canonical.digest), sizeof canonical.digest).toHex();
}

} // namespace

// The program folder copied, as a backup is made or put back, with a record write cut in it: the
// copy mends its own record in place, and the source stays as it was, its journal and all.
TEST(RecordJournal, AFolderCopiedWithAJournalMendsInItsNewPlace)
{
    CutFolder source;
    ASSERT_NE(durable_test::recordBytes(source.pf.path()), source.before);
    const QMap<QString, QByteArray> sourceTree = tree(source.pf.path());
    testing_support::ProgramFolder copy;
    copyDateKP(source.pf.path(QStringLiteral("DateKP")), copy.path(QStringLiteral("DateKP")));
    expectMended(copy, source.before);
    EXPECT_EQ(tree(source.pf.path()), sourceTree);
}

// The data folder moved to another program folder: it mends there.
TEST(RecordJournal, AFolderMovedWithAJournalMendsInItsNewPlace)
{
    CutFolder source;
    testing_support::ProgramFolder moved;
    ASSERT_TRUE(QDir(moved.path(QStringLiteral("DateKP"))).removeRecursively());
    ASSERT_EQ(::rename(QFile::encodeName(source.pf.path(QStringLiteral("DateKP"))).constData(),
                       QFile::encodeName(moved.path(QStringLiteral("DateKP"))).constData()),
              0);
    expectMended(moved, source.before);
}

// A journal left by the last build, which named every file by its full path (here of a folder
// the data has since left): read by the names' last parts, it is mended in place.
TEST(RecordJournal, AJournalOfTheLastBuildIsMended)
{
    CutFolder cut;
    QByteArray body = "KiporaKR files written together 1\n";
    const QByteArray elsewhere = "/home/someone/old%20place/DateKP/";
    for (const QByteArray& line : journalLines(cut.pf).mid(1)) {
        const QList<QByteArray> fields = line.split(' ');
        body += elsewhere + fields[0] + ' ' + elsewhere + fields[1] + ' ' +
                (fields[2] == "-" ? QByteArray("-") : elsewhere + fields[2]) + '\n';
    }
    cut.pf.writeBytes(Journal, withEnd(body));
    expectMended(cut.pf, cut.before);
}

// Journals no write of this program makes, whole (right number, right SHA-1), each naming a file
// it never writes: nothing in the program folder or beside it changes (the writer's files there
// are only kept also under names no sweep removes), the start stops and says which file, that the
// site base files were left as they are, and what to do.
TEST(RecordJournal, APlantedJournalTouchesNothingAndStopsTheStart)
{
    testing_support::TestFolder beside;
    const QString decoy = beside.filePath(QStringLiteral("decoy.txt"));
    const QByteArray decoyName = QFile::encodeName(decoy);
    struct Planted {
        const char* what;
        QByteArray body;
        platform::MendFailure failure = platform::MendFailure::NotOwn;
    };
    const QByteArray kept = " .kp-AAAAAAAA .kp-BBBBBBBB 3 " + QByteArray(40, 'a') + '\n';
    const QList<Planted> planted{
        {"a news", "KiporaKR files written together 2\n..%2FMyNews%2F0001.txt .kp-CCCCCCCC - - -\n"},
        {"a news, kept", "KiporaKR files written together 2\n..%2FMyNews%2F0001.txt" + kept},
        {"a full path",
         "KiporaKR files written together 2\n" + decoyName.toPercentEncoding() + " .kp-CCCCCCCC - - -\n"},
        {"a name not written", "KiporaKR files written together 2\nOptions.kpb .kp-CCCCCCCC - - -\n"},
        {"a temporary not the writer's", "KiporaKR files written together 2\nBaza.kpb Options.kpb - - -\n"},
        {"a name twice",
         "KiporaKR files written together 2\nBaza.kpb .kp-CCCCCCCC - - -\nStat.kpb .kp-CCCCCCCC - - -\n"},
        {"last build, outside", "KiporaKR files written together 1\n" + decoyName + " /x/.kp-CCCCCCCC -\n"},
        {"last build, a news",
         "KiporaKR files written together 1\n/p/DateKP/../MyNews/0001.txt /p/DateKP/.kp-CCCCCCCC -\n"},
        {"another format", "KiporaKR files written together 5\nBaza.kpb .kp-CCCCCCCC - - -\n",
         platform::MendFailure::OtherFormat},
        {"not a journal at all", "a list of files\nBaza.kpb .kp-CCCCCCCC - - -\n"},
    };
    for (const Planted& one : planted) {
        SCOPED_TRACE(one.what);
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        QFile out(decoy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("decoy");
        out.close();
        // The writer's temporaries it names are there (those it does not name are leftovers).
        for (const char* name : {".kp-AAAAAAAA", ".kp-BBBBBBBB", ".kp-CCCCCCCC"})
            if (one.body.contains(name)) pf.writeBytes(QStringLiteral("DateKP/") + QLatin1String(name), name);
        pf.writeBytes(Journal, withEnd(one.body));
        pf.writeBytes(Leftover, "left by a write long ago");
        const QMap<QString, QByteArray> before = tree(pf.path());
        QString box;
        ASSERT_TRUE(startStops(pf, box));
        if (one.failure == platform::MendFailure::NotOwn) {
            EXPECT_TRUE(box.startsWith(QStringLiteral("Запуск программы прерван: файл ...\\DateKP\\.kp-journal записан "
                                                      "не этой программой")))
                << box.toStdString();
            EXPECT_TRUE(box.contains(QStringLiteral("Файлы базы сайтов (...\\DateKP) оставлены как есть")));
            EXPECT_TRUE(
                box.contains(QStringLiteral("удалите файл ...\\DateKP\\.kp-journal и запустите программу снова")));
        }
        EXPECT_TRUE(durable_test::onlyKept(before, tree(pf.path())));
        EXPECT_TRUE(box.contains(QStringLiteral("...\\DateKP\\kp-Leftover.kept"))) << box.toStdString();
        EXPECT_EQ(platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames).failure, one.failure);
        QFile left(decoy);
        EXPECT_TRUE(left.open(QIODevice::ReadOnly));
        EXPECT_EQ(left.readAll(), QByteArray("decoy"));
        EXPECT_EQ(QDir(beside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("decoy.txt")});
    }
}

// A journal the start cannot read (not a plain file; no permission, as a user other than root):
// nothing is swept (the files it may name stay, kept also under names no sweep removes), the
// start stops and says so. Once it can be
// read, the next start mends the record truly.
TEST(RecordJournal, AJournalThatCannotBeReadKeepsAllUntilItCan)
{
    const QList<const char*> ways{"a folder", "a pipe", "a link", "no permission"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        if (QByteArray(way) == "no permission" && ::geteuid() == 0) continue; // root reads it all
        CutFolder cut;
        const QByteArray journal = cut.pf.readBytes(Journal);
        const QByteArray path = QFile::encodeName(cut.pf.path(Journal));
        const QByteArray aside = QFile::encodeName(cut.pf.path(QStringLiteral("journal.saved")));
        if (QByteArray(way) == "no permission") {
            ASSERT_EQ(::chmod(path.constData(), 0), 0);
        } else {
            ASSERT_EQ(::rename(path.constData(), aside.constData()), 0);
            const QByteArray w(way);
            const int made = w == "a folder" ? ::mkdir(path.constData(), 0700)
                             : w == "a pipe" ? ::mkfifo(path.constData(), 0600)
                                             : ::symlink(aside.constData(), path.constData());
            ASSERT_EQ(made, 0);
        }
        cut.pf.writeBytes(Leftover, "left by a write long ago");
        const QMap<QString, QByteArray> before = tree(cut.pf.path());
        QString box;
        ASSERT_TRUE(startStops(cut.pf, box));
        // What is no file is told as what it is (record_mend_messages_test.cpp).
        EXPECT_TRUE(box.startsWith(QByteArray(way) == "no permission"
                                       ? QStringLiteral("Запуск программы прерван: запись базы сайтов не была "
                                                        "закончена, но файл ...\\DateKP\\.kp-journal")
                                       : QStringLiteral("Запуск программы прерван: под именем "
                                                        "...\\DateKP\\.kp-journal на диске ")))
            << box.toStdString();
        EXPECT_TRUE(durable_test::onlyKept(before, tree(cut.pf.path())));
        EXPECT_EQ(platform::mendFilesTogether(cut.pf.path(QStringLiteral("DateKP")), RecordNames).failure,
                  QByteArray(way) == "no permission" ? platform::MendFailure::Unreadable
                                                     : platform::MendFailure::NotAFile);

        if (QByteArray(way) == "no permission") {
            ASSERT_EQ(::chmod(path.constData(), 0600), 0);
        } else {
            ASSERT_EQ(QDir().rmdir(cut.pf.path(Journal)) || ::unlink(path.constData()) == 0, true);
            ASSERT_EQ(::rename(aside.constData(), path.constData()), 0);
        }
        ASSERT_EQ(cut.pf.readBytes(Journal), journal);
        expectMended(cut.pf, cut.before);
    }
}

// A move killed between its renames, then its kept old site base gone or changed: the record
// cannot be put back, but every new file is whole, so the start completes the move (all new),
// every site with its own lines, nothing of the writer's own left. A kept file already put back
// by a mend cut short is no loss: its target holds what was kept, and the record goes back.
TEST(RecordJournal, AKeptFileGoneOrChangedCompletesTheWrite)
{
    for (const char* how : {"gone", "changed"}) {
        SCOPED_TRACE(how);
        KilledMove killed(1);
        ASSERT_FALSE(HasFailure());
        const QString kept = killed.kept(QStringLiteral("Baza.kpb"));
        if (QByteArray(how) == "gone") killed.pf.remove(kept);
        else killed.pf.writeBytes(kept, killed.pf.readBytes(kept).replace("c3.ru", "c4.ru"));
        killed.pf.writeBytes(Leftover, "left by a write long ago");
        durable_test::NextStart next(killed.pf.path());
        EXPECT_TRUE(next.p.boxes.isEmpty()) << app_test::boxesShown(next.p);
        EXPECT_EQ(durable_test::recordBytes(killed.pf.path()), killed.moved.after);
        EXPECT_TRUE(durable_test::writerLeftovers(killed.pf.path()).isEmpty())
            << durable_test::writerLeftovers(killed.pf.path()).join(u' ').toStdString();
        EXPECT_TRUE(durable_test::sitesPaired(*next.f));
    }

    KilledMove killed(1);
    const QByteArray from = QFile::encodeName(killed.pf.path(killed.kept(QStringLiteral("Baza.kpb"))));
    ASSERT_EQ(
        ::rename(from.constData(), QFile::encodeName(killed.pf.path(QStringLiteral("DateKP/Baza.kpb"))).constData()),
        0);
    expectMended(killed.pf, killed.moved.before);
}

// An older build's journal, written in place and cut within its first entry, its files as a write
// killed before its renames leaves them: it goes only where each record file is proved by its
// identity to be the one kept aside (a second name of it among the writer's files). A copy of the
// same bytes proves nothing (a file renamed over may hold them), nor does a file not kept at all:
// refused, each writer's file kept also under a name no sweep removes.
TEST(RecordJournal, AnOlderBuildsJournalCutShortGoesOnlyWhereEveryFileIsKept)
{
    enum class Kept { Linked, TwoCopied, StatNot };
    for (const Kept how : {Kept::Linked, Kept::TwoCopied, Kept::StatNot}) {
        SCOPED_TRACE(how == Kept::Linked      ? "every file kept as a second name"
                     : how == Kept::TwoCopied ? "two kept as copies of the same bytes"
                                              : "the statistics not kept");
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const QList<QByteArray> before = durable_test::recordBytes(pf.path());
        for (qsizetype i = 0; i < RecordNames.size(); ++i) {
            const QString target = QStringLiteral("DateKP/") + RecordNames[i];
            const QString letter(QChar(char16_t(u'A' + i)));
            pf.writeBytes(QStringLiteral("DateKP/.kp-NNNNNNN") + letter, "new " + pf.readBytes(target));
            const QString kept = QStringLiteral("DateKP/.kp-KKKKKKK") + letter;
            if (i == 3 && how == Kept::StatNot) continue;
            if (i < 2 || how != Kept::TwoCopied)
                ASSERT_EQ(::link(QFile::encodeName(pf.path(target)).constData(),
                                 QFile::encodeName(pf.path(kept)).constData()),
                          0);
            else pf.writeBytes(kept, pf.readBytes(target));
        }
        pf.writeBytes(Journal, "KiporaKR files written together 3\nBaza.kpb .kp-NNNNNNNA .kp-KKKK");
        if (how != Kept::Linked) {
            expectRefused(pf, platform::MendFailure::Damaged);
            continue;
        }
        expectMended(pf, before);
        EXPECT_FALSE(pf.exists(Journal));
    }
}

// The writer killed at each of its calls before its first rename: its journal has its name only
// once it is whole. Killed before, it leaves no journal, only leftovers (the journal's text under
// a writer's name among them); the start sweeps them, the record as it was, and says nothing.
TEST(RecordJournal, AWriterKilledBeforeItsJournalHasItsNameLeavesOnlyLeftovers)
{
    const int firstRename = firstApartCall() - 1;
    ASSERT_GT(firstRename, 1);
    int journalAside = 0;
    for (int killAt = 1; killAt < firstRename; ++killAt) {
        SCOPED_TRACE("killed at call " + std::to_string(killAt));
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const QList<QByteArray> before = durable_test::recordBytes(pf.path());
        const durable_test::Ended ended = durable_test::changeRecord(pf.path(), "move", killAt);
        ASSERT_TRUE(!ended.exited && ended.status == SIGKILL) << ended.printed.toStdString();
        ASSERT_EQ(durable_test::recordBytes(pf.path()), before);
        if (pf.exists(Journal)) {
            const QByteArray journal = pf.readBytes(Journal);
            EXPECT_TRUE(journal.endsWith('\n') && journal.contains("\nend ")) << journal.toStdString();
            continue;
        }
        for (const QString& name : durable_test::writerLeftovers(pf.path()))
            journalAside +=
                pf.readBytes(QStringLiteral("DateKP/") + name).startsWith("KiporaKR files written together");
        durable_test::NextStart next(pf.path());
        EXPECT_TRUE(next.p.boxes.isEmpty()) << app_test::boxesShown(next.p);
        EXPECT_TRUE(next.p.notices.isEmpty());
        EXPECT_EQ(durable_test::recordBytes(pf.path()), before);
        EXPECT_TRUE(durable_test::writerLeftovers(pf.path()).isEmpty())
            << durable_test::writerLeftovers(pf.path()).join(u' ').toStdString();
        EXPECT_TRUE(durable_test::sitesPaired(*next.f));
    }
    EXPECT_GT(journalAside, 0) << "no kill left the journal under a writer's name";
}

// A move killed between two of its renames, then its journal damaged as a disk's fault or a hand
// edit damages it, its end line still there: it is not one cut short, so the start refuses it,
// touching nothing (a leftover of an earlier write too), and says so.
TEST(RecordJournal, ADamagedJournalAfterAKillBetweenRenamesTouchesNothing)
{
    struct Damage {
        const char* what;
        QByteArray (*damage)(const QByteArray& journal, const QList<QByteArray>& baza);
    };
    const QList<Damage> damages{
        {"a hex digit of a kept file's digest",
         [](const QByteArray& journal, const QList<QByteArray>& baza) {
             QByteArray digest = baza[4];
             digest[7] = digest[7] == 'a' ? 'b' : 'a';
             return QByteArray(journal).replace(baza[4], digest);
         }},
        {"an entry's name ../NoFO.kpb",
         [](const QByteArray& journal, const QList<QByteArray>&) {
             return QByteArray(journal).replace("\nNoFO.kpb ", "\n../NoFO.kpb ");
         }},
        {"the count of its end line",
         [](const QByteArray& journal, const QList<QByteArray>&) {
             return QByteArray(journal).replace("\nend 4 ", "\nend 3 ");
         }},
        {"a line after its end line",
         [](const QByteArray& journal, const QList<QByteArray>&) { return journal + "Stat.kpb\n"; }},
    };
    for (const Damage& one : damages) {
        SCOPED_TRACE(one.what);
        KilledMove killed(1);
        ASSERT_FALSE(HasFailure());
        const QByteArray journal = killed.pf.readBytes(Journal);
        const QByteArray damaged = one.damage(journal, killed.entry(QStringLiteral("Baza.kpb")));
        ASSERT_NE(damaged, journal);
        killed.pf.writeBytes(Journal, damaged);
        expectRefused(killed.pf, platform::MendFailure::Damaged);
    }
}

// A move killed before its first rename or after its first, second or third, then its journal cut
// as damage to a file already synced cuts it (within its first entry: first line and 6 bytes; within
// its first line; anywhere after; its end line zeros), as this build writes it and as an older
// build wrote it (format 3, in place, which a kill while it was written cut short too). This
// build's journal has its name only once whole: cut, it is damaged. An older build's, or one cut
// within its first line, goes (the record as it was) only where no rename was made. Damaged, the
// start refuses and touches nothing.
TEST(RecordJournal, AJournalCutShortGoesOnlyWhereNoRenameWasMade)
{
    struct Cut {
        const char* what;
        QByteArray (*cut)(const QByteArray&);
        bool firstLine = false; // the format is cut off too
    };
    const QList<Cut> cuts{
        {"within its first entry", [](const QByteArray& j) { return j.left(j.indexOf('\n') + 1 + 6); }},
        {"within its second entry",
         [](const QByteArray& j) { return j.left(j.indexOf('\n', j.indexOf('\n') + 1) + 6); }},
        {"before its end line", [](const QByteArray& j) { return j.left(j.indexOf("\nend ") + 1); }},
        {"within its end line", [](const QByteArray& j) { return j.left(j.indexOf("\nend ") + 9); }},
        {"its end line zeros",
         [](const QByteArray& j) {
             const qsizetype end = j.indexOf("\nend ") + 1;
             return j.left(end) + QByteArray(j.size() - end + 4096, '\0');
         }},
        {"within its first line", [](const QByteArray& j) { return j.left(20); }, true},
        {"to nothing", [](const QByteArray&) { return QByteArray(); }, true},
    };
    for (int renames = 0; renames <= 3; ++renames) {
        SCOPED_TRACE(std::to_string(renames) + " renames made");
        // Every row tells, once one failed too.
        const bool failedBefore = HasFailure();
        const KilledMove killed(renames);
        ASSERT_TRUE(failedBefore || !HasFailure());
        const QByteArray journal = killed.pf.readBytes(Journal);
        ASSERT_TRUE(journal.startsWith("KiporaKR files written together 4\n"));
        for (const bool older : {false, true}) {
            for (const Cut& cut : cuts) {
                if (older && cut.firstLine) continue;
                SCOPED_TRACE(std::string(older ? "an older build's journal cut " : "this build's journal cut ") +
                             cut.what);
                testing_support::ProgramFolder pf;
                writeSiteRecord(pf);
                copyDateKP(killed.pf.path(QStringLiteral("DateKP")), pf.path(QStringLiteral("DateKP")));
                QByteArray whole = journal;
                if (older) whole.replace("together 4\n", "together 3\n");
                pf.writeBytes(Journal, cut.cut(whole));
                if (renames == 0 && (older || cut.firstLine)) {
                    expectMended(pf, killed.moved.before);
                    EXPECT_FALSE(pf.exists(Journal));
                } else {
                    expectRefused(pf, platform::MendFailure::Damaged);
                }
            }
        }
    }
}

// A kept file made huge (sparse: 8 GiB that take no disk) under a whole journal: its size tells
// it is not the file kept, and nothing of it is read. The start reads little and completes the
// move, the new files being whole.
TEST(RecordJournal, AHugeKeptFileIsNotRead)
{
    KilledMove killed(1);
    ASSERT_FALSE(HasFailure());
    const QByteArray kept = QFile::encodeName(killed.pf.path(killed.kept(QStringLiteral("Baza.kpb"))));
    ASSERT_EQ(::unlink(kept.constData()), 0);
    const int fd = ::open(kept.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    const bool sized = ::ftruncate(fd, off_t(8) << 30) == 0;
    ::close(fd);
    if (!sized) GTEST_SKIP() << "this file system cannot hold a file of 8 GiB";
    const durable_test::Ended started = durable_test::changeRecord(killed.pf.path(), "start", 0);
    EXPECT_TRUE(started.exited) << started.printed.toStdString();
    ASSERT_GE(started.readChars, 0) << "/proc/<pid>/io cannot be read";
    // A start reads some 50 KB all told (its journal, the record, the options, the libraries'
    // headers); reading the huge file at all, up to the most the program reads of a file
    // (Platform::MaxReadBytes, 16 MiB), goes far beyond this.
    EXPECT_LT(started.readChars, qint64(1) << 20) << "the start read " << started.readChars << " bytes";
    EXPECT_EQ(durable_test::recordBytes(killed.pf.path()), killed.moved.after);
    EXPECT_TRUE(durable_test::writerLeftovers(killed.pf.path()).isEmpty())
        << durable_test::writerLeftovers(killed.pf.path()).join(u' ').toStdString();
}

// Neither the old record nor the new one whole (the kept site base gone, a new file not yet
// renamed changed): the start stops, and every kept and new file is kept also under a plain name
// beside its target (the same names at the next start, no copy made twice). Once the user takes
// the journal away as told, the next start sweeps the writer's names, and the copies stay.
TEST(RecordJournal, NeitherWholeKeepsEveryLastCopyUnderItsOwnName)
{
    KilledMove killed(3);
    ASSERT_FALSE(HasFailure());
    testing_support::ProgramFolder& pf = killed.pf;
    pf.remove(killed.kept(QStringLiteral("Baza.kpb")));
    const QString statNew = killed.temporary(QStringLiteral("Stat.kpb"));
    pf.writeBytes(statNew, pf.readBytes(statNew) + "changed");
    // What each copy must hold: the old black list and refused hosts, the changed statistics.
    const QMap<QString, QByteArray> copies{
        {QStringLiteral("BlackBaza.kpb.old"), pf.readBytes(killed.kept(QStringLiteral("BlackBaza.kpb")))},
        {QStringLiteral("NoFO.kpb.old"), pf.readBytes(killed.kept(QStringLiteral("NoFO.kpb")))},
        {QStringLiteral("Stat.kpb.new"), pf.readBytes(statNew)},
    };
    // A file of the user's by the first name for the statistics: it stays, the copy goes beside.
    pf.writeBytes(QStringLiteral("DateKP/Stat.kpb.new"), "the user's own");
    pf.writeBytes(Leftover, "left by a write long ago");
    const QMap<QString, QByteArray> before = tree(pf.path());

    QString box;
    ASSERT_TRUE(startStops(pf, box));
    QMap<QString, QByteArray> now = tree(pf.path());
    const QStringList saved{QStringLiteral("BlackBaza.kpb.old"), QStringLiteral("NoFO.kpb.old"),
                            QStringLiteral("Stat.kpb.new-2")};
    for (const QString& name : saved) {
        const QString path = QStringLiteral("DateKP/") + name;
        EXPECT_EQ(pf.readBytes(path), copies.value(name.endsWith(u"-2") ? QStringLiteral("Stat.kpb.new") : name))
            << name.toStdString();
        now.remove(u'/' + path);
    }
    EXPECT_EQ(now, before);
    const platform::Mended again = platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames);
    EXPECT_EQ(again.failure, platform::MendFailure::Neither);
    EXPECT_EQ(again.file, pf.path(QStringLiteral("DateKP/Baza.kpb")));
    EXPECT_EQ(again.saved, saved);
    EXPECT_EQ(tree(pf.path()).size(), before.size() + saved.size());

    pf.remove(Journal);
    durable_test::NextStart next(pf.path());
    EXPECT_TRUE(durable_test::writerLeftovers(pf.path()).isEmpty())
        << durable_test::writerLeftovers(pf.path()).join(u' ').toStdString();
    for (const QString& name : saved)
        EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/") + name),
                  copies.value(name.endsWith(u"-2") ? QStringLiteral("Stat.kpb.new") : name))
            << name.toStdString();
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Stat.kpb.new")), QByteArray("the user's own"));
}

// An entry with no old file whose new file is no longer by its own name: its target is taken
// away only when it holds the new file the journal records. One holding anything else is not the
// write's: the start stops and the file stays.
TEST(RecordJournal, ATargetThatHadNoFileGoesOnlyWhenItIsTheNewFile)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const QByteArray fresh = "the new statistics";
    pf.writeBytes(Journal, withEnd("KiporaKR files written together 3\nStat.kpb .kp-AAAAAAAA - - - " +
                                   QByteArray::number(fresh.size()) + ' ' + digestOf(fresh) + '\n'));
    const QByteArray stats = pf.readBytes(QStringLiteral("DateKP/Stat.kpb"));
    expectRefused(pf, platform::MendFailure::Neither, pf.path(QStringLiteral("DateKP/Stat.kpb")));
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Stat.kpb")), stats);

    pf.writeBytes(QStringLiteral("DateKP/Stat.kpb"), fresh);
    EXPECT_TRUE(platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames));
    EXPECT_FALSE(pf.exists(QStringLiteral("DateKP/Stat.kpb")));
}

// Names read from a journal reach the log quoted, a line end in one escaped: it cannot write a
// line of its own.
TEST(RecordJournal, NamesFromAJournalAreLoggedQuoted)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    pf.writeBytes(Journal, withEnd("KiporaKR files written together 3\nBaza.kpb%0Aput%20back%22 .kp-AAAAAAAA - - - 1 " +
                                   digestOf("x") + '\n'));
    testing_support::LogCapture log;
    EXPECT_EQ(platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames).failure,
              platform::MendFailure::NotOwn);
    bool named = false;
    for (const auto& line : log.lines()) {
        EXPECT_FALSE(line.message.contains(u'\n')) << line.message.toStdString();
        named |= line.message.contains(QStringLiteral("\"Baza.kpb\\x0aput back\\\"\""));
    }
    EXPECT_TRUE(named) << log.all().toStdString();
}

// The start that completes a move (the kept site base gone) or keeps the last copies (the new
// statistics changed too), killed at every call of its own on DateKP in turn: the start after it
// comes to the same end, the record all new, or every copy kept under its name, nothing lost.
namespace {

class AMendKilledAnywhere : public testing::TestWithParam<bool> {};

} // namespace

// Each case a test of its own (ctest entry): the kill sweep of each starts the program a few
// hundred times, long under the sanitizers on a busy machine.
TEST_P(AMendKilledAnywhere, RunsAgainToTheSameEnd)
{
    const bool neither = GetParam();
    KilledMove killed(3);
    ASSERT_FALSE(HasFailure());
    testing_support::ProgramFolder& pf = killed.pf;
    pf.remove(killed.kept(QStringLiteral("Baza.kpb")));
    const QString statNew = killed.temporary(QStringLiteral("Stat.kpb"));
    if (neither) pf.writeBytes(statNew, pf.readBytes(statNew) + "changed");
    const QString folder = pf.path(QStringLiteral("DateKP"));
    // DateKP as the kill left it, put back before each start.
    testing_support::TestFolder aside;
    copyDateKP(folder, aside.path());
    QMap<QString, QByteArray> copies;
    if (neither)
        for (const QString& name : {QStringLiteral("BlackBaza.kpb"), QStringLiteral("NoFO.kpb")})
            copies.insert(name + QStringLiteral(".old"), pf.readBytes(killed.kept(name)));
    if (neither) copies.insert(QStringLiteral("Stat.kpb.new"), pf.readBytes(statNew));
    // A start on a state of DateKP already started on would do the same work: one start each.
    QSet<QByteArray> startedOn;
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE("the start killed at call " + std::to_string(killAt));
        ASSERT_LT(killAt, 2000) << "the start never ended";
        copyDateKP(aside.path(), folder);
        const durable_test::Ended ended = durable_test::changeRecord(pf.path(), "start", killAt);
        if (ended.exited) {
            std::printf("%s: the start was killed at %d calls, which left %lld states\n",
                        neither ? "neither whole" : "completed", killAt - 1, static_cast<long long>(startedOn.size()));
            break;
        }
        ASSERT_EQ(ended.status, SIGKILL) << ended.printed.toStdString();
        const QByteArray left = durable_test::folderState(folder);
        if (startedOn.contains(left)) continue;
        startedOn.insert(left);
        const durable_test::Ended after = durable_test::changeRecord(pf.path(), "start", 0);
        ASSERT_TRUE(after.exited);
        if (!neither) {
            EXPECT_EQ(after.status, 0) << after.printed.toStdString();
            EXPECT_EQ(durable_test::recordBytes(pf.path()), killed.moved.after);
            EXPECT_TRUE(durable_test::writerLeftovers(pf.path()).isEmpty())
                << durable_test::writerLeftovers(pf.path()).join(u' ').toStdString();
            continue;
        }
        EXPECT_EQ(after.status, 3) << after.printed.toStdString();
        EXPECT_TRUE(pf.exists(Journal));
        for (auto it = copies.cbegin(); it != copies.cend(); ++it)
            EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/") + it.key()), it.value()) << it.key().toStdString();
        // Nothing the kill left is gone: the start after finds the same files, and the copies.
        for (const QString& name : QDir(aside.path()).entryList(QDir::Files | QDir::Hidden))
            EXPECT_TRUE(pf.exists(QStringLiteral("DateKP/") + name)) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(RecordJournal, AMendKilledAnywhere, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "NeitherWhole" : "Completed";
                         });

namespace {

// The uid of another user, nobody, whose files a test as root leaves in a folder.
constexpr uid_t Nobody = 65534;

// The start of the program of the tests on pf (tests/durable/driver), as KiporaKR starts.
durable_test::Ended realStart(const testing_support::ProgramFolder& pf)
{
    return durable_test::changeRecord(pf.path(), "start", 0);
}

// Whether the real start stopped with a box (status 3), and its text printed holds every one of
// has and none of hasNot.
testing::AssertionResult stoppedSaying(const durable_test::Ended& ended, const QStringList& has,
                                       const QStringList& hasNot = {})
{
    const QString printed = QString::fromUtf8(ended.printed);
    if (!ended.exited || ended.status != 3 || !printed.contains(QStringLiteral("box: ")))
        return testing::AssertionFailure() << "the start did not stop with a box:\n" << printed.toStdString();
    for (const QString& part : has)
        if (!printed.contains(part))
            return testing::AssertionFailure() << "no \"" << part.toStdString() << "\" in\n" << printed.toStdString();
    for (const QString& part : hasNot)
        if (printed.contains(part))
            return testing::AssertionFailure() << "\"" << part.toStdString() << "\" in\n" << printed.toStdString();
    return testing::AssertionSuccess();
}

// What the real start told in its notices (each "notice: " line and what follows it).
QString noticesOf(const durable_test::Ended& ended)
{
    const QString printed = QString::fromUtf8(ended.printed);
    const qsizetype at = printed.indexOf(QStringLiteral("notice: "));
    return at < 0 ? QString() : printed.mid(at);
}

// The owner of the file at path (no link followed).
uid_t ownerOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

void giveTo(const QString& path, uid_t uid)
{
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid_t(-1)), 0) << path.toStdString();
}

} // namespace

// The record's files linked into a folder other users may change (mode 1777, as a shared
// synchronised folder or /tmp is), and another user's journal there naming the site base as a
// file the write made (format 2, no old file, a right end line): the start stops, deletes and
// renames nothing, and its box says whose the journal is and what the user can do about it.
TEST(RecordJournal, AnotherUsersJournalInASharedFolderTouchesNothing)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file of another user (nobody)";
    // The shared folder the user's own (who may remove any file from it), or another user's.
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "the user's own folder" : "another user's folder");
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const QString shared = durable_test::layOut(pf, durable_test::Layout::LinksElsewhere);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        if (!own) giveTo(shared, Nobody);
        const QString journal = shared + QStringLiteral("/.kp-journal");
        pf.writeBytes(QStringLiteral("Sync/.kp-journal"),
                      withEnd("KiporaKR files written together 2\nBaza.kpb .kp-NEWaaaaa - - -\n"));
        giveTo(journal, Nobody);
        const QMap<QString, QByteArray> before = tree(pf.path());
        const QString askTheOwner = QStringLiteral("попросите владельца папки");
        const QString removeIt = QStringLiteral("удалите этот файл сами");

        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            EXPECT_TRUE(stoppedSaying(
                realStart(pf),
                {QStringLiteral("/Sync/.kp-journal принадлежит не вам, а пользователю nobody"),
                 QStringLiteral("оставлены как есть, ничего не удалено"),
                 QStringLiteral("Если нет, этот файл не от вашей записи, и файлы базы сайтов в порядке: ") +
                     (own ? removeIt : askTheOwner),
                 QStringLiteral("храните её файлы не в папке")},
                {QStringLiteral("возвращены"), QStringLiteral("возвращён"), own ? askTheOwner : removeIt}));
            EXPECT_EQ(tree(pf.path()), before);
        }
        const platform::Mended mended = platform::mendFilesTogether(shared, RecordNames);
        EXPECT_EQ(mended.failure, platform::MendFailure::Foreign);
        EXPECT_EQ(mended.file, journal);
        EXPECT_EQ(mended.owner, QStringLiteral("nobody"));
        EXPECT_EQ(tree(pf.path()), before);
    }
}

// A journal of the user's own in a folder of theirs that others may change (mode 1777), whose
// new file or kept file is another user's (the new one holding what the journal records, the
// kept one changed, the target its old file): the write is not completed with the other user's
// file, nor is theirs removed; the start stops and says whose the file is.
TEST(RecordJournal, AnotherUsersNewOrKeptFileIsNeverTaken)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file of another user (nobody)";
    for (const char* theirs : {".kp-NEWaaaaa", ".kp-OLDaaaaa"}) {
        SCOPED_TRACE(theirs);
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const QString dateKP = pf.path(QStringLiteral("DateKP"));
        ASSERT_EQ(::chmod(QFile::encodeName(dateKP).constData(), 01777), 0);
        const QByteArray base = pf.readBytes(QStringLiteral("DateKP/Baza.kpb"));
        const QByteArray fresh = "their site base\r\n";
        pf.writeBytes(QStringLiteral("DateKP/.kp-NEWaaaaa"), fresh);
        pf.writeBytes(QStringLiteral("DateKP/.kp-OLDaaaaa"), "changed");
        pf.writeBytes(Journal, withEnd("KiporaKR files written together 3\nBaza.kpb .kp-NEWaaaaa .kp-OLDaaaaa " +
                                       QByteArray::number(base.size()) + ' ' + digestOf(base) + ' ' +
                                       QByteArray::number(fresh.size()) + ' ' + digestOf(fresh) + '\n'));
        giveTo(dateKP + u'/' + QLatin1String(theirs), Nobody);
        const QMap<QString, QByteArray> before = tree(pf.path());

        EXPECT_TRUE(stoppedSaying(realStart(pf), {QString::fromLatin1(theirs) +
                                                  QStringLiteral(" принадлежит не вам, а пользователю nobody")}));
        EXPECT_TRUE(durable_test::onlyKept(before, tree(pf.path())));
        // Theirs is kept under no name of the user's; the user's own is.
        const bool newTheirs = QByteArray(theirs) == ".kp-NEWaaaaa";
        EXPECT_NE(pf.exists(QStringLiteral("DateKP/Baza.kpb.new")), newTheirs);
        EXPECT_EQ(pf.exists(QStringLiteral("DateKP/Baza.kpb.old")), newTheirs);
        EXPECT_EQ(ownerOf(dateKP + QStringLiteral("/Baza.kpb")), ::geteuid());
        EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), base);
        const platform::Mended mended = platform::mendFilesTogether(dateKP, RecordNames);
        EXPECT_EQ(mended.failure, platform::MendFailure::Foreign);
        EXPECT_EQ(mended.file, dateKP + u'/' + QLatin1String(theirs));
    }
}

namespace {

// The record files in dateKP by their names, what each holds; names in but left out.
QMap<QString, QByteArray> recordFiles(const testing_support::ProgramFolder& pf, const QStringList& but = {})
{
    QMap<QString, QByteArray> all;
    for (const QString& name : RecordNames)
        if (!but.contains(name) && pf.exists(QStringLiteral("DateKP/") + name))
            all.insert(name, pf.readBytes(QStringLiteral("DateKP/") + name));
    return all;
}

} // namespace

// A write of the record with no statistics before it (so that its entry has no old file), cut
// after its first or its last rename (or after its first, its kept site base then gone, so that
// the start completes it), in a folder others may change (1777). At each step of the start's mend
// in turn, just before it acts, another user puts a file under every name the journal gives that
// is free at that moment (the new bytes by a target's or a new file's name, the old ones by a kept
// file's). The mend never takes, renames over or removes theirs: it ends all old (or all new), or
// stops naming their file, and once that is gone the next mend ends it so.
TEST(RecordJournal, AnotherUsersFileAppearingAtAnyStepOfTheMendIsNeverTaken)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file of another user (nobody)";
    const auto unhold = qScopeGuard([] {
        platform::mendHolds().beforeAct = nullptr;
        platform::writeHolds().beforeFolderSync = nullptr;
    });
    struct Way {
        const char* name;
        int renames;
        bool completed;
    };
    for (const Way& way : {Way{"put back after one rename", 1, false}, Way{"put back after every rename", 4, false},
                           Way{"completed", 1, true}}) {
        int steps = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE(std::string(way.name) + ", their files put at step " + std::to_string(step));
            ASSERT_LT(step, 100) << "the mend never ended";
            testing_support::ProgramFolder pf;
            writeSiteRecord(pf);
            pf.remove(QStringLiteral("DateKP/Stat.kpb"));
            const QString dateKP = pf.path(QStringLiteral("DateKP"));
            ASSERT_EQ(::chmod(QFile::encodeName(dateKP).constData(), 01777), 0);
            const QMap<QString, QByteArray> before = recordFiles(pf);
            QMap<QString, QByteArray> fresh;
            QVector<QPair<QString, QByteArray>> files;
            for (const QString& name : RecordNames) {
                QByteArray bytes = before.value(name, "a1.ru, 1, A,\r\n");
                bytes.replace("a1.ru", "xx.ru").replace("b2.ru", "a1.ru").replace("xx.ru", "b2.ru");
                fresh.insert(name, bytes);
                files.append({dateKP + u'/' + name, bytes});
            }
            int renamed = 0;
            platform::writeHolds().beforeFolderSync = [&](const QString&) {
                if (++renamed == way.renames) throw Cut();
            };
            EXPECT_THROW(platform::writeFilesTogether(files, RecordNames), Cut);
            platform::writeHolds().beforeFolderSync = nullptr;
            // Under each name the journal gives, what another user puts there.
            QMap<QString, QByteArray> bait;
            for (const QByteArray& line : journalLines(pf).mid(1)) {
                const QList<QByteArray> fields = line.split(' ');
                const QString target = QString::fromLatin1(fields[0]);
                bait.insert(target, fresh[target]);
                bait.insert(QString::fromLatin1(fields[1]), fresh[target]);
                if (fields[2] != "-") bait.insert(QString::fromLatin1(fields[2]), before[target]);
                if (way.completed && target == RecordNames[0]) pf.remove(QStringLiteral("DateKP/") + fields[2]);
            }
            ASSERT_EQ(bait.size(), 11);
            QStringList planted;
            int acts = 0;
            platform::mendHolds().beforeAct = [&](const QString&) {
                if (++acts != step) return;
                for (auto it = bait.cbegin(); it != bait.cend(); ++it) {
                    const QString name = QStringLiteral("DateKP/") + it.key();
                    if (pf.exists(name)) continue;
                    pf.writeBytes(name, it.value());
                    giveTo(pf.path(name), Nobody);
                    planted.append(it.key());
                }
            };
            const platform::Mended mended = platform::mendFilesTogether(dateKP, RecordNames);
            platform::mendHolds().beforeAct = nullptr;
            if (acts < step) break;
            steps += !planted.isEmpty();
            for (const QString& name : planted) {
                EXPECT_EQ(ownerOf(dateKP + u'/' + name), Nobody) << name.toStdString();
                EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/") + name), bait[name]) << name.toStdString();
            }
            const QMap<QString, QByteArray>& whole = way.completed ? fresh : before;
            if (!mended) {
                EXPECT_EQ(mended.failure, platform::MendFailure::Foreign);
                EXPECT_EQ(mended.owner, QStringLiteral("nobody"));
                EXPECT_TRUE(planted.contains(QFileInfo(mended.file).fileName())) << mended.file.toStdString();
                for (const QString& name : planted) pf.remove(QStringLiteral("DateKP/") + name);
                planted.clear();
                EXPECT_TRUE(platform::mendFilesTogether(dateKP, RecordNames));
            }
            EXPECT_FALSE(pf.exists(Journal));
            EXPECT_EQ(recordFiles(pf, planted), whole);
            for (const QString& name : recordFiles(pf, planted).keys())
                EXPECT_EQ(ownerOf(dateKP + u'/' + name), ::geteuid()) << name.toStdString();
        }
        EXPECT_GT(steps, 1) << way.name;
    }
}

// A copy the mend keeps of a file it takes away (the statistics edited after the kill, kept as
// Stat.kpb.old when the write is completed; the black list when neither side is whole) is the
// user's own: another user's file by that name, holding the same bytes, or a link to such a
// file, is no keep of theirs. The copy goes under the next name, and theirs stays.
TEST(RecordJournal, AnotherUsersCopyByTheKeepsNameIsNoKeep)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file of another user (nobody)";
    for (const bool completed : {true, false}) {
        for (const bool link : {false, true}) {
            SCOPED_TRACE(std::string(completed ? "completed" : "neither whole") + (link ? ", a link" : ", theirs"));
            KilledMove killed(completed ? 1 : 3);
            ASSERT_FALSE(HasFailure());
            testing_support::ProgramFolder& pf = killed.pf;
            QString taken, copy;
            QByteArray held;
            if (completed) {
                taken = QStringLiteral("Stat.kpb");
                {
                    QFile file(pf.path(QStringLiteral("DateKP/Stat.kpb")));
                    ASSERT_TRUE(file.open(QIODevice::Append));
                    ASSERT_EQ(file.write("d4.ru, 4, D,\r\n"), 14);
                }
                held = pf.readBytes(QStringLiteral("DateKP/Stat.kpb"));
                copy = QStringLiteral("Stat.kpb.old");
            } else {
                pf.remove(killed.kept(QStringLiteral("Baza.kpb")));
                const QString statNew = killed.temporary(QStringLiteral("Stat.kpb"));
                pf.writeBytes(statNew, pf.readBytes(statNew) + "changed");
                taken = QStringLiteral("BlackBaza.kpb");
                held = pf.readBytes(killed.kept(taken));
                copy = QStringLiteral("BlackBaza.kpb.old");
            }
            const QString theirs = QStringLiteral("DateKP/") + copy;
            if (link) {
                pf.writeBytes(QStringLiteral("elsewhere.txt"), held);
                ASSERT_EQ(::symlink(QFile::encodeName(pf.path(QStringLiteral("elsewhere.txt"))).constData(),
                                    QFile::encodeName(pf.path(theirs)).constData()),
                          0);
            } else {
                pf.writeBytes(theirs, held);
                giveTo(pf.path(theirs), Nobody);
            }
            const platform::Mended mended = platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames);
            EXPECT_EQ(mended.failure, completed ? platform::MendFailure::None : platform::MendFailure::Neither);
            EXPECT_TRUE(mended.saved.contains(copy + QStringLiteral("-2"))) << mended.saved.join(u' ').toStdString();
            EXPECT_FALSE(mended.saved.contains(copy)) << mended.saved.join(u' ').toStdString();
            EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/") + copy + QStringLiteral("-2")), held);
            EXPECT_EQ(ownerOf(pf.path(QStringLiteral("DateKP/") + copy + QStringLiteral("-2"))), ::geteuid());
            EXPECT_EQ(ownerOf(pf.path(theirs)), link ? ::geteuid() : Nobody);
            EXPECT_EQ(QFileInfo(pf.path(theirs)).isSymLink(), link);
        }
    }
}

// An entry with no old file, whose target is another user's file holding just the new bytes the
// journal records and whose new file is gone: the put-back takes nothing of theirs away; the
// start stops, names their file, and touches nothing.
TEST(RecordJournal, APutBackNeverRemovesAnotherUsersTargetThatHadNoFile)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file of another user (nobody)";
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const QByteArray fresh = "the new statistics";
    pf.writeBytes(Journal, withEnd("KiporaKR files written together 3\nStat.kpb .kp-AAAAAAAA - - - " +
                                   QByteArray::number(fresh.size()) + ' ' + digestOf(fresh) + '\n'));
    pf.writeBytes(QStringLiteral("DateKP/Stat.kpb"), fresh);
    giveTo(pf.path(QStringLiteral("DateKP/Stat.kpb")), Nobody);
    expectRefused(pf, platform::MendFailure::Foreign, pf.path(QStringLiteral("DateKP/Stat.kpb")));
    EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Stat.kpb")), fresh);
    EXPECT_EQ(platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames).owner,
              QStringLiteral("nobody"));
}

// A journal this program writes has one name; a second one (a link kept elsewhere, by the user or
// by another user where the system lets users link others' files) can bring it back after its
// write ended. A move whose journal and kept files were given second names while it ran, which
// then ended, and whose journal and kept files were put back by those names: the start undoes
// nothing and names the journal. So with a journal of its own, cut after its first rename, but the
// kept site base given a name more.
TEST(RecordJournal, AFileWithANameMoreIsNoneOfTheProgramsOwn)
{
    for (const bool ended : {true, false}) {
        SCOPED_TRACE(ended ? "the journal brought back" : "a kept file with a second name");
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const QString dateKP = pf.path(QStringLiteral("DateKP"));
        QDir().mkpath(pf.path(QStringLiteral("stash")));
        QVector<QPair<QString, QByteArray>> files;
        for (const QString& name : RecordNames) {
            QByteArray bytes = pf.readBytes(QStringLiteral("DateKP/") + name);
            bytes.replace("a1.ru", "xx.ru").replace("b2.ru", "a1.ru").replace("xx.ru", "b2.ru");
            files.append({dateKP + u'/' + name, bytes});
        }
        // While the write runs: the journal and the kept files (the kept site base alone, for a
        // write cut short) by a second name.
        QStringList stashed;
        int renames = 0;
        platform::writeHolds().beforeFolderSync = [&](const QString&) {
            if (++renames != 1) return;
            QStringList names{QStringLiteral(".kp-journal")};
            for (const QByteArray& line : journalLines(pf).mid(1))
                if (!ended ? line.startsWith("Baza.kpb ") : line.split(' ')[2] != "-")
                    names.append(QString::fromLatin1(line.split(' ')[2]));
            if (!ended) names.removeFirst();
            for (const QString& name : names) {
                EXPECT_EQ(::link(QFile::encodeName(dateKP + u'/' + name).constData(),
                                 QFile::encodeName(pf.path(QStringLiteral("stash/") + name)).constData()),
                          0);
                stashed.append(name);
            }
            if (!ended) throw Cut();
        };
        const auto unarm = qScopeGuard([] { platform::writeHolds().beforeFolderSync = nullptr; });
        if (ended) {
            platform::writeFilesTogether(files, RecordNames);
            ASSERT_FALSE(pf.exists(Journal));
            ASSERT_EQ(stashed.size(), 5);
            // Brought back under the writer's names, the stash keeping the second names.
            for (const QString& name : stashed)
                ASSERT_EQ(::link(QFile::encodeName(pf.path(QStringLiteral("stash/") + name)).constData(),
                                 QFile::encodeName(dateKP + u'/' + name).constData()),
                          0);
        } else {
            EXPECT_THROW(platform::writeFilesTogether(files, RecordNames), Cut);
            ASSERT_EQ(stashed.size(), 1);
        }
        const QList<QByteArray> record = durable_test::recordBytes(pf.path());
        const QString named = ended ? pf.path(Journal) : dateKP + u'/' + stashed[0];
        expectRefused(pf, platform::MendFailure::Foreign, named);
        // The refusal kept the user's kept file also beside its target (Baza.kpb.old), as a copy
        // of its own: the box counts the names it found, no more; the journal is never kept.
        const int names = 2;
        EXPECT_EQ(platform::mendFilesTogether(dateKP, RecordNames).links, names);
        EXPECT_EQ(durable_test::recordBytes(pf.path()), record);
        EXPECT_TRUE(
            stoppedSaying(realStart(pf), {QStringLiteral("на диске есть и другие имена (всего их %1)").arg(names)}));
    }
}

namespace {

// Runs act in a child process as the user uid (with that user's group), as another user of the
// machine would: whether it ran and answered true. act makes only system calls.
bool asUser(uid_t uid, const std::function<bool()>& act)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const bool done =
            ::setgroups(0, nullptr) == 0 && ::setresgid(uid, uid, uid) == 0 && ::setresuid(uid, uid, uid) == 0 && act();
        ::_exit(done ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The journal in folder and the kept files its lines name, by their names there.
QStringList journalAndKept(const QString& folder)
{
    QFile file(folder + QStringLiteral("/.kp-journal"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList names{QStringLiteral(".kp-journal")};
    for (const QByteArray& line : file.readAll().split('\n').mid(1)) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() > 2 && fields[0] != "end" && fields[2] != "-") names.append(QString::fromLatin1(fields[2]));
    }
    return names;
}

// Links each of names in from also into to, or (move) gives it back its name in to and removes it
// from from; only system calls, for asUser.
bool linkAll(const QString& from, const QString& to, const QStringList& names, bool move)
{
    std::vector<std::pair<QByteArray, QByteArray>> pairs;
    for (const QString& name : names)
        pairs.emplace_back(QFile::encodeName(from + u'/' + name), QFile::encodeName(to + u'/' + name));
    return std::all_of(pairs.cbegin(), pairs.cend(), [move](const auto& pair) {
        return ::link(pair.first.constData(), pair.second.constData()) == 0 &&
               (!move || ::unlink(pair.first.constData()) == 0);
    });
}

// The site record's four files swapped as a move of a1.ru and b2.ru has them, by their names in
// folder, where they lie.
QVector<QPair<QString, QByteArray>> movedRecord(const testing_support::ProgramFolder& pf, const QString& folder)
{
    QVector<QPair<QString, QByteArray>> files;
    for (const QString& name : RecordNames) {
        QByteArray bytes = pf.readBytes(QStringLiteral("DateKP/") + name);
        bytes.replace("a1.ru", "xx.ru").replace("b2.ru", "a1.ru").replace("xx.ru", "b2.ru");
        files.append({folder + u'/' + name, bytes});
    }
    return files;
}

// The move of movedRecord in folder, whole; at its first rename, hold runs. The record's bytes
// after it.
QList<QByteArray> moveWith(const testing_support::ProgramFolder& pf, const QString& folder,
                           const std::function<void()>& hold)
{
    int renames = 0;
    platform::writeHolds().beforeFolderSync = [&](const QString&) {
        if (++renames == 1) hold();
    };
    const auto unarm = qScopeGuard([] { platform::writeHolds().beforeFolderSync = nullptr; });
    const QVector<QPair<QString, QByteArray>> files = movedRecord(pf, folder);
    platform::writeFilesTogether(files, RecordNames);
    QList<QByteArray> moved;
    for (const auto& file : files) moved.append(file.second);
    return moved;
}

} // namespace

// The record's files where their links lead, in a folder every user may change (mode 1777, as a
// shared synchronised folder or /tmp is), on a system that lets users link others' files
// (fs.protected_hardlinks 0, the kernel's own default). While a move runs, another user (nobody)
// links its journal and its kept files into a folder of their own; once it has ended, they link
// them back by the writer's names and remove their own: each is the user's own with one name
// again. The start undoes nothing: it stops, saying that the journal was named again since its
// write, keeps the kept files also under plain names, and the record stays as the move left it.
// The setting is the whole machine's: ctest runs this test alone, and it is set back after.
TEST(HardLinksOpenToAll, AFinishedMoveBroughtBackByAnotherUserIsNeverUndone)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user (nobody) and set fs.protected_hardlinks";
    const QString setting = QStringLiteral("/proc/sys/fs/protected_hardlinks");
    QByteArray was;
    {
        QFile file(setting);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        was = file.readAll();
    }
    const auto set = [&](const QByteArray& value) {
        QFile file(setting);
        return file.open(QIODevice::WriteOnly) && file.write(value) == value.size();
    };
    if (!set("0\n")) GTEST_SKIP() << "fs.protected_hardlinks cannot be set here";
    const auto restore = qScopeGuard([&] { set(was); });

    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const QString shared = durable_test::layOut(pf, durable_test::Layout::LinksElsewhere);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    // The way to it open to every user, as to a shared folder.
    ASSERT_EQ(::chmod(QFile::encodeName(pf.path()).constData(), 0711), 0);
    const QString theirs = pf.path(QStringLiteral("theirs"));
    ASSERT_TRUE(QDir().mkpath(theirs));
    giveTo(theirs, Nobody);
    QStringList linked;
    const QList<QByteArray> moved = moveWith(pf, shared, [&] {
        linked = journalAndKept(shared);
        EXPECT_TRUE(asUser(Nobody, [&] { return linkAll(shared, theirs, linked, false); }));
    });
    ASSERT_FALSE(QFile::exists(shared + QStringLiteral("/.kp-journal")));
    ASSERT_EQ(linked.size(), 5) << linked.join(u' ').toStdString();
    ASSERT_EQ(durable_test::recordBytes(pf.path()), moved);
    ASSERT_TRUE(asUser(Nobody, [&] { return linkAll(theirs, shared, linked, true); }));
    for (const QString& name : linked) {
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(shared + u'/' + name).constData(), &st), 0) << name.toStdString();
        ASSERT_EQ(st.st_uid, ::geteuid()) << name.toStdString();
        ASSERT_EQ(st.st_nlink, 1u) << name.toStdString();
    }

    EXPECT_TRUE(stoppedSaying(realStart(pf),
                              {QStringLiteral("/Sync/.kp-journal ваш и имя у него одно, но после того, как программа "
                                              "его записала, ему давали на диске другое имя"),
                               QStringLiteral("оставлены как есть, ничего не удалено")},
                              {QStringLiteral("возвращены"), QStringLiteral("возвращён")}));
    EXPECT_EQ(durable_test::recordBytes(pf.path()), moved);
    const platform::Mended mended = platform::mendFilesTogether(shared, RecordNames);
    EXPECT_EQ(mended.failure, platform::MendFailure::Foreign);
    EXPECT_EQ(mended.file, shared + QStringLiteral("/.kp-journal"));
    EXPECT_TRUE(mended.namedAgain);
    EXPECT_TRUE(mended.owner.isEmpty());
    // The kept files, the old record, are kept also beside their targets.
    EXPECT_EQ(mended.saved.size(), 4) << mended.saved.join(u' ').toStdString();
    EXPECT_EQ(durable_test::recordBytes(pf.path()), moved);
}

// A snapshot of the program folder made with hard links (as some backups are) while a move runs,
// brought back by the user after it has ended, in a folder only they may change: the journal it
// brings back names nothing any more, and the start undoes nothing.
TEST(RecordJournal, AJournalLinkedAwayWhileItsMoveRanComesBackEmpty)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const QString dateKP = pf.path(QStringLiteral("DateKP")), snapshot = pf.path(QStringLiteral("snapshot"));
    ASSERT_TRUE(QDir().mkpath(snapshot));
    QStringList linked;
    const QList<QByteArray> moved = moveWith(pf, dateKP, [&] {
        linked = journalAndKept(dateKP);
        EXPECT_TRUE(linkAll(dateKP, snapshot, linked, false));
    });
    ASSERT_EQ(linked.size(), 5) << linked.join(u' ').toStdString();
    ASSERT_TRUE(linkAll(snapshot, dateKP, linked, true));
    EXPECT_EQ(pf.readBytes(Journal), QByteArray());

    EXPECT_TRUE(stoppedSaying(realStart(pf), {}, {QStringLiteral("возвращены"), QStringLiteral("возвращён")}));
    EXPECT_EQ(durable_test::recordBytes(pf.path()), moved);
    EXPECT_FALSE(platform::mendFilesTogether(dateKP, RecordNames));
    EXPECT_EQ(durable_test::recordBytes(pf.path()), moved);
}

// A move cut after its first rename (or, its kept site base then gone, one the start completes),
// in a folder others may change (0777: they may rename and remove the user's files too). At each
// name the mend acts on in turn, once it has looked and decided, another user (nobody) swaps the
// file there for one of theirs holding the same bytes, the user's own moved aside (or puts one
// where there was none), just before the mend's final look. The mend never renames, renames over
// or removes theirs; once theirs is gone and the user's own back, the next mend ends it whole.
TEST(RecordJournal, AFileSwappedBetweenTheMendsLookAndItsActIsNeverTaken)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file of another user (nobody)";
    const auto unhold = qScopeGuard([] { platform::mendHolds().beforeFinalLook = nullptr; });
    for (const bool completed : {false, true}) {
        bool journalSwapped = false;
        int swaps = 0;
        for (int step = 1;; ++step) {
            SCOPED_TRACE(std::string(completed ? "completed" : "put back") + ", swapped at final look " +
                         std::to_string(step));
            ASSERT_LT(step, 100) << "the mend never ended";
            testing_support::ProgramFolder pf;
            writeSiteRecord(pf);
            const QString dateKP = pf.path(QStringLiteral("DateKP")), aside = pf.path(QStringLiteral("aside"));
            ASSERT_EQ(::chmod(QFile::encodeName(dateKP).constData(), 0777), 0);
            ASSERT_TRUE(QDir().mkpath(aside));
            const QMap<QString, QByteArray> before = recordFiles(pf);
            const QVector<QPair<QString, QByteArray>> files = movedRecord(pf, dateKP);
            QMap<QString, QByteArray> fresh;
            for (const auto& file : files) fresh.insert(QFileInfo(file.first).fileName(), file.second);
            int renamed = 0;
            platform::writeHolds().beforeFolderSync = [&](const QString&) {
                if (++renamed == 1) throw Cut();
            };
            EXPECT_THROW(platform::writeFilesTogether(files, RecordNames), Cut);
            platform::writeHolds().beforeFolderSync = nullptr;
            if (completed)
                for (const QByteArray& line : journalLines(pf).mid(1))
                    if (line.startsWith("Baza.kpb ")) pf.remove(QStringLiteral("DateKP/") + line.split(' ')[2]);
            QString swapped;
            QByteArray theirs;
            bool movedAside = false;
            int looks = 0;
            platform::mendHolds().beforeFinalLook = [&](const QString& path) {
                if (++looks != step) return;
                swapped = QFileInfo(path).fileName();
                const QByteArray name = QFile::encodeName(path);
                QFile there(path);
                theirs = there.open(QIODevice::ReadOnly) ? there.readAll() : QByteArray("theirs");
                there.close();
                movedAside = ::rename(name.constData(), QFile::encodeName(aside + u'/' + swapped).constData()) == 0;
                pf.writeBytes(QStringLiteral("DateKP/") + swapped, theirs);
                giveTo(path, Nobody);
            };
            const platform::Mended mended = platform::mendFilesTogether(dateKP, RecordNames);
            platform::mendHolds().beforeFinalLook = nullptr;
            if (looks < step) break;
            ++swaps;
            journalSwapped = journalSwapped || swapped == QStringLiteral(".kp-journal");
            ASSERT_TRUE(pf.exists(QStringLiteral("DateKP/") + swapped)) << "theirs taken: " << swapped.toStdString();
            EXPECT_EQ(ownerOf(dateKP + u'/' + swapped), Nobody) << swapped.toStdString();
            EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/") + swapped), theirs) << swapped.toStdString();
            if (!mended) {
                EXPECT_NE(mended.failure, platform::MendFailure::Neither);
            }
            // Theirs gone, the user's own back by its name (the journal, which the mend only
            // removes once all else is done, need not be).
            pf.remove(QStringLiteral("DateKP/") + swapped);
            if (movedAside && swapped != QStringLiteral(".kp-journal")) {
                ASSERT_EQ(::rename(QFile::encodeName(aside + u'/' + swapped).constData(),
                                   QFile::encodeName(dateKP + u'/' + swapped).constData()),
                          0);
            }
            EXPECT_TRUE(platform::mendFilesTogether(dateKP, RecordNames));
            EXPECT_FALSE(pf.exists(Journal));
            EXPECT_EQ(recordFiles(pf), completed ? fresh : before);
            for (const QString& name : RecordNames)
                EXPECT_EQ(ownerOf(dateKP + u'/' + name), ::geteuid()) << name.toStdString();
        }
        EXPECT_GT(swaps, 2);
        EXPECT_TRUE(journalSwapped);
    }
}

// Neither the old nor the new site base whole, and by the name of its kept or new file a
// symbolic link or a pipe (no write of the program makes one): nothing is kept under a plain
// name as a link or a pipe, nothing is changed (the user's own file beside it only kept also
// under its keep's name), and the start says what is there.
TEST(RecordJournal, ALinkOrAPipeAmongTheNamesIsNeverKept)
{
    const QByteArray oldBase = "the old site base\r\n", newBase = "the new site base\r\n";
    for (const bool kept : {true, false}) {
        for (const bool link : {true, false}) {
            SCOPED_TRACE(std::string(kept ? "kept file" : "new file") + (link ? " a link" : " a pipe"));
            testing_support::ProgramFolder pf;
            writeSiteRecord(pf);
            const QString other = pf.path(QStringLiteral("elsewhere.txt"));
            pf.writeBytes(QStringLiteral("elsewhere.txt"), kept ? oldBase : newBase);
            // The other name holds a file that is not as recorded: neither side is whole.
            const QString odd = kept ? QStringLiteral("DateKP/.kp-OLDaaaaa") : QStringLiteral("DateKP/.kp-NEWaaaaa");
            pf.writeBytes(kept ? QStringLiteral("DateKP/.kp-NEWaaaaa") : QStringLiteral("DateKP/.kp-OLDaaaaa"),
                          "changed");
            const QByteArray at = QFile::encodeName(pf.path(odd));
            ASSERT_EQ(link ? ::symlink(QFile::encodeName(other).constData(), at.constData())
                           : ::mkfifo(at.constData(), 0600),
                      0);
            pf.writeBytes(Journal, withEnd("KiporaKR files written together 3\nBaza.kpb .kp-NEWaaaaa .kp-OLDaaaaa " +
                                           QByteArray::number(oldBase.size()) + ' ' + digestOf(oldBase) + ' ' +
                                           QByteArray::number(newBase.size()) + ' ' + digestOf(newBase) + '\n'));
            const QMap<QString, QByteArray> before = tree(pf.path());

            // The link or the pipe is kept under no name; the user's own file beside it is.
            const QString oddKeep = kept ? QStringLiteral("Baza.kpb.old") : QStringLiteral("Baza.kpb.new");
            const QString ownKeep = kept ? QStringLiteral("Baza.kpb.new") : QStringLiteral("Baza.kpb.old");
            EXPECT_TRUE(stoppedSaying(realStart(pf),
                                      {QString(odd).replace(u'/', u'\\') + QStringLiteral(" на диске ") +
                                           (link ? QStringLiteral("ссылка") : QStringLiteral("особый файл")),
                                       QStringLiteral("...\\DateKP\\") + ownKeep},
                                      {oddKeep}));
            EXPECT_TRUE(durable_test::onlyKept(before, tree(pf.path())));
            struct stat st {};
            EXPECT_NE(::lstat(QFile::encodeName(pf.path(QStringLiteral("DateKP/") + oddKeep)).constData(), &st), 0);
            EXPECT_EQ(platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames).failure,
                      platform::MendFailure::Foreign);
        }
    }
}

// An entry of an old format with no old file (format 2: "-"; the last build's: "-" too) records
// nothing of the new file, so the site base by its target's name may be anything: the start
// takes it away as the write's new file only once it is kept as Baza.kpb.old, and says so.
TEST(RecordJournal, AnOldFormatsEntryWithNoOldFileKeepsItsTargetFirst)
{
    const QList<QPair<const char*, QByteArray>> journals{
        {"format 2", "KiporaKR files written together 2\nBaza.kpb .kp-NEWaaaaa - - -\n"},
        {"format 1", "KiporaKR files written together 1\n/x/DateKP/Baza.kpb /x/DateKP/.kp-NEWaaaaa -\n"},
    };
    for (const auto& [what, body] : journals) {
        SCOPED_TRACE(what);
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const QByteArray base = pf.readBytes(QStringLiteral("DateKP/Baza.kpb"));
        pf.writeBytes(Journal, withEnd(body));
        const durable_test::Ended started = realStart(pf);
        EXPECT_TRUE(started.exited && started.status == 0) << started.printed.toStdString();
        EXPECT_FALSE(pf.exists(Journal));
        EXPECT_FALSE(pf.exists(QStringLiteral("DateKP/Baza.kpb")));
        EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Baza.kpb.old")), base);
        EXPECT_TRUE(noticesOf(started).contains(QStringLiteral("сохранено в файле Baza.kpb.old")))
            << started.printed.toStdString();
    }
}

// A move killed after its first rename, then the statistics (not renamed yet: still the other
// name of its kept file) edited by hand in place before the next start: the old record cannot
// be put back, the new one is whole, so the start completes the move, but the edited file is
// kept as Stat.kpb.old, and the notice says so.
TEST(RecordJournal, ASiteFileEditedAfterTheKillIsKeptWhenTheWriteIsCompleted)
{
    KilledMove killed(1);
    ASSERT_FALSE(HasFailure());
    const QString stat = QStringLiteral("DateKP/Stat.kpb");
    ASSERT_EQ(ownerOf(killed.pf.path(stat)), ::geteuid());
    {
        QFile file(killed.pf.path(stat));
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write("d4.ru, 4, D,\r\n"), 14);
    }
    const QByteArray edited = killed.pf.readBytes(stat);
    ASSERT_EQ(killed.pf.readBytes(killed.kept(QStringLiteral("Stat.kpb"))), edited) << "not the kept file's name";

    const durable_test::Ended started = realStart(killed.pf);
    EXPECT_TRUE(started.exited && started.status == 0) << started.printed.toStdString();
    EXPECT_EQ(durable_test::recordBytes(killed.pf.path()), killed.moved.after);
    EXPECT_EQ(killed.pf.readBytes(QStringLiteral("DateKP/Stat.kpb.old")), edited);
    EXPECT_TRUE(durable_test::writerLeftovers(killed.pf.path()).isEmpty())
        << durable_test::writerLeftovers(killed.pf.path()).join(u' ').toStdString();
    const QString told = noticesOf(started);
    EXPECT_TRUE(told.contains(QStringLiteral("закончена при запуске")) &&
                told.contains(QStringLiteral("сохранено в файле Stat.kpb.old")))
        << started.printed.toStdString();
}

// A whole journal (right count and SHA-1) recording a kept file larger than any file the
// program reads: no write made it, so it is damaged, not one naming files the program does not
// write; nothing is touched.
TEST(RecordJournal, ARecordedSizeAboveTheReadLimitIsDamaged)
{
    KilledMove killed(1);
    ASSERT_FALSE(HasFailure());
    QList<QByteArray> lines = journalLines(killed.pf);
    for (QByteArray& line : lines) {
        if (!line.startsWith("Baza.kpb ")) continue;
        QList<QByteArray> fields = line.split(' ');
        fields[3] = QByteArray::number(platform::Platform::MaxReadBytes + 1);
        line = fields.join(' ');
    }
    killed.pf.writeBytes(Journal, withEnd(lines.join('\n') + '\n'));
    expectRefused(killed.pf, platform::MendFailure::Damaged);
    EXPECT_TRUE(stoppedSaying(realStart(killed.pf), {QStringLiteral("повреждён")},
                              {QStringLiteral("записан не этой программой")}));
}

// A move killed before its first rename, then its kept files gone: every target still holds its
// old file, and nothing is changed. The start removes the journal and tells that the change was
// not written, not that the files were put back.
TEST(RecordJournal, NothingChangedIsNotToldAsPutBack)
{
    KilledMove killed(0);
    ASSERT_FALSE(HasFailure());
    for (const QString& name : RecordNames) killed.pf.remove(killed.kept(name));
    const durable_test::Ended started = realStart(killed.pf);
    EXPECT_TRUE(started.exited && started.status == 0) << started.printed.toStdString();
    EXPECT_EQ(durable_test::recordBytes(killed.pf.path()), killed.moved.before);
    EXPECT_FALSE(killed.pf.exists(Journal));
    const QString told = noticesOf(started);
    EXPECT_TRUE(told.contains(QStringLiteral("Последнее изменение базы сайтов не записано")))
        << started.printed.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("возвращены")) || told.contains(QStringLiteral("возвращён")))
        << started.printed.toStdString();
}

// Neither whole, and the new statistics cannot be kept under a plain name (Stat.kpb.new up to
// "-100" all taken by other files): the copies made are named, so is the file left under the
// writer's name, and the box says nothing of a system's refusal or of a next start finishing.
TEST(RecordJournal, NeitherWithACopyThatCannotBeKeptNamesWhatWasKept)
{
    KilledMove killed(3);
    ASSERT_FALSE(HasFailure());
    testing_support::ProgramFolder& pf = killed.pf;
    pf.remove(killed.kept(QStringLiteral("Baza.kpb")));
    const QString statNew = killed.temporary(QStringLiteral("Stat.kpb"));
    pf.writeBytes(statNew, pf.readBytes(statNew) + "changed");
    for (int n = 1; n <= 100; ++n)
        pf.writeBytes(QStringLiteral("DateKP/Stat.kpb.new") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)),
                      "taken " + QByteArray::number(n));
    const QString statNewName = statNew.mid(statNew.lastIndexOf(u'/') + 1);
    EXPECT_TRUE(stoppedSaying(realStart(pf),
                              {QStringLiteral("ни к прежнему, ни к новому виду нельзя"),
                               QStringLiteral("DateKP\\BlackBaza.kpb.old"), QStringLiteral("DateKP\\NoFO.kpb.old"),
                               QStringLiteral("DateKP\\") + statNewName,
                               QStringLiteral("сохранить под другим именем не смогла")},
                              {QStringLiteral("система отказала"), QStringLiteral("закончит")}));
    const platform::Mended mended = platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames);
    EXPECT_EQ(mended.failure, platform::MendFailure::Neither);
    EXPECT_EQ(mended.saved, QStringList({QStringLiteral("BlackBaza.kpb.old"), QStringLiteral("NoFO.kpb.old")}));
    EXPECT_EQ(mended.notSaved, QStringList{statNewName});
}

// A move killed after its first rename, its kept site base gone (so the start completes it), on
// a disk that fails every step from one call of the start on: where the completion is refused,
// the box says so in its own words (the completion, not a put-back) with the system's reason;
// the next start on a sound disk completes the move.
TEST(RecordJournal, ACompletionTheDiskRefusesIsToldAsOne)
{
    KilledMove killed(1);
    ASSERT_FALSE(HasFailure());
    testing_support::ProgramFolder& pf = killed.pf;
    pf.remove(killed.kept(QStringLiteral("Baza.kpb")));
    const QString dateKP = pf.path(QStringLiteral("DateKP"));
    testing_support::TestFolder aside;
    copyDateKP(dateKP, aside.path());
    int refused = 0;
    for (int failFrom = 1; failFrom < durable_test::MostCalls; ++failFrom) {
        SCOPED_TRACE("failing from call " + std::to_string(failFrom));
        copyDateKP(aside.path(), dateKP);
        const durable_test::Ended ended = durable_test::changeRecord(pf.path(), "start", 0, QString(), failFrom);
        ASSERT_TRUE(ended.exited) << ended.printed.toStdString();
        const QString printed = QString::fromUtf8(ended.printed);
        EXPECT_FALSE(printed.contains(QStringLiteral("к прежнему виду при запуске до конца не удалось")))
            << printed.toStdString();
        if (printed.contains(QStringLiteral("закончить её при запуске до конца не удалось: система отказала ("))) {
            ++refused;
            EXPECT_TRUE(printed.contains(QStringLiteral("по нему программа закончит запись при следующем запуске")))
                << printed.toStdString();
        }
        if (!pf.exists(Journal)) break;
    }
    EXPECT_GT(refused, 0) << "no failure of the disk refused the completion";
    copyDateKP(aside.path(), dateKP);
    const durable_test::Ended sound = realStart(pf);
    EXPECT_TRUE(sound.exited && sound.status == 0) << sound.printed.toStdString();
    EXPECT_EQ(durable_test::recordBytes(pf.path()), killed.moved.after);
}

// A move killed after its first rename, then the statistics replaced (saved by an editor that
// writes a new file and renames it in): the new files are all whole, but the statistics hold
// neither their old nor their new lines. The start stops and says that file changed and that
// the new files are there, not that they are gone.
TEST(RecordJournal, ATargetChangedSinceIsToldWithTheNewFilesThere)
{
    KilledMove killed(1);
    ASSERT_FALSE(HasFailure());
    killed.pf.writeBytes(QStringLiteral("DateKP/stat.edited"), "a1.ru, 7, Z,\r\n");
    ASSERT_TRUE(QFile::remove(killed.pf.path(QStringLiteral("DateKP/Stat.kpb"))));
    ASSERT_TRUE(QFile::rename(killed.pf.path(QStringLiteral("DateKP/stat.edited")),
                              killed.pf.path(QStringLiteral("DateKP/Stat.kpb"))));
    EXPECT_TRUE(stoppedSaying(realStart(killed.pf),
                              {QStringLiteral("файл ...\\DateKP\\Stat.kpb с тех пор изменён"),
                               QStringLiteral("Новый вид всех файлов на диске есть")},
                              {QStringLiteral("нового вида всех файлов на диске тоже нет")}));
    const platform::Mended mended = platform::mendFilesTogether(killed.pf.path(QStringLiteral("DateKP")), RecordNames);
    EXPECT_EQ(mended.failure, platform::MendFailure::Neither);
    EXPECT_EQ(mended.lost, platform::MendLost::Target);
    EXPECT_TRUE(mended.newWhole);
}

namespace {

// Writes bytes as the file at path.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

// The record's four files written together by the real writer, each as files holds it, cut (as
// far as the files know) after the renames-th rename.
void cutAfter(const testing_support::ProgramFolder& pf, const QList<QByteArray>& files, int renames)
{
    QVector<QPair<QString, QByteArray>> written;
    for (qsizetype i = 0; i < RecordNames.size(); ++i)
        written.append({pf.path(QStringLiteral("DateKP/") + RecordNames[i]), files[i]});
    int made = 0;
    platform::writeHolds().beforeFolderSync = [&](const QString&) {
        if (++made == renames) throw Cut();
    };
    const auto unarm = qScopeGuard([] { platform::writeHolds().beforeFolderSync = nullptr; });
    EXPECT_THROW(platform::writeFilesTogether(written, RecordNames), Cut);
}

// Whether the record the start next opened on is whole (all before the move, or all after it), or
// the start said in its notice that it may not be.
testing::AssertionResult wholeOrTold(const durable_test::NextStart& next, const MoveMade& moved)
{
    const QList<QByteArray> record = durable_test::recordBytes(next.p.folder);
    if (record == moved.before || record == moved.after) return testing::AssertionSuccess();
    QStringList told;
    for (const auto& notice : next.p.notices) told.append(notice.text);
    if (told.join(u'\n').contains(MayBeApart)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the record is apart and the start said nothing of it; its notices: "
                                       << told.join(u'\n').toStdString();
}

// Removes what is by the name of the journal in pf, as the start's box tells the user to: a file,
// a link, a pipe, a folder.
void removeJournal(const testing_support::ProgramFolder& pf)
{
    const QByteArray path = QFile::encodeName(pf.path(Journal));
    ASSERT_TRUE(::unlink(path.constData()) == 0 || ::rmdir(path.constData()) == 0) << std::strerror(errno);
}

// The last digit of the end line of the journal in pf changed, as damage to the disk changes it:
// every line still reads, the journal no longer checks out. The journal as it is then.
QByteArray changeEndLine(const testing_support::ProgramFolder& pf)
{
    QByteArray j = pf.readBytes(Journal);
    j[j.size() - 2] = j[j.size() - 2] == 'a' ? 'b' : 'a';
    pf.writeBytes(Journal, j);
    return j;
}

} // namespace

// The start on a program folder, the user answering the start's question (whether to make the
// site record whole) with answer; the start after it as NextStart.
struct AnsweredStart {
    AnsweredStart(const QString& programFolder, int answer)
    {
        p.folder = programFolder;
        p.answers = {answer};
        app::RemoveLeftoverTemporaries(p);
        f = std::make_unique<Form1>(p);
        try {
            app::StartUp(*f);
        } catch (const platform::ProgramEnded&) {
            stopped = true;
        }
    }
    platform::FakePlatform p;
    std::unique_ptr<Form1> f;
    bool stopped = false;
};

// A move killed for real before its first rename or after any of its four, then its journal
// refused as it is found: cut (this build's journal: damaged), a digit of its end line changed, of
// another format, a folder by its name (the journal gone), unreadable (as a user other than root),
// naming a file the writer never gives, with a second name (its way out: that name removed, and
// the next start mends as after any cut write). Every way out is followed. Where the files prove a whole record, the start asks which to make:
// each answer that makes one opens on that record, whole, every old and every new state of the
// four files still in DateKP, and the start after it says nothing of a record apart. Left as it
// is, one box names what the start kept; its advice followed (what is by the journal's name
// removed, the program started again, which sweeps the writer's files): every old and every new
// state is still there, and that start, and the one after it, open on a whole record or say that
// it may not be.
TEST(RecordJournal, ARefusedJournalsAdviceFollowedLosesNothing)
{
    struct Refusal {
        const char* what;
        void (*make)(const testing_support::ProgramFolder& pf);
        // The box's way out, where it is not the removal of the journal (the start after it mends).
        void (*way)(const testing_support::ProgramFolder& pf) = nullptr;
    };
    const QList<Refusal> refusals{
        {"cut",
         [](const testing_support::ProgramFolder& pf) {
             const QByteArray j = pf.readBytes(Journal);
             pf.writeBytes(Journal, j.left(j.indexOf('\n', j.indexOf('\n') + 1) + 9));
         }},
        {"its end line changed", [](const testing_support::ProgramFolder& pf) { changeEndLine(pf); }},
        {"of another format",
         [](const testing_support::ProgramFolder& pf) {
             const QByteArray j = pf.readBytes(Journal);
             pf.writeBytes(Journal, withEnd(j.left(j.lastIndexOf("\nend ") + 1)
                                                .replace("files written together 4\n", "files written together 9\n")));
         }},
        {"a folder by its name",
         [](const testing_support::ProgramFolder& pf) {
             pf.remove(Journal);
             QDir().mkdir(pf.path(Journal));
         }},
        {"unreadable",
         [](const testing_support::ProgramFolder& pf) { ::chmod(QFile::encodeName(pf.path(Journal)).constData(), 0); }},
        {"naming a file the writer never gives",
         [](const testing_support::ProgramFolder& pf) {
             const QByteArray j = pf.readBytes(Journal);
             pf.writeBytes(Journal,
                           withEnd(j.left(j.lastIndexOf("\nend ") + 1).replace("\nNoFO.kpb ", "\nOptions.kpb ")));
         }},
        // "If you gave it the other name yourself, remove that name and start the program again."
        {"with a second name",
         [](const testing_support::ProgramFolder& pf) {
             ASSERT_EQ(::link(QFile::encodeName(pf.path(Journal)).constData(),
                              QFile::encodeName(pf.path(QStringLiteral("journal.bak"))).constData()),
                       0);
         },
         [](const testing_support::ProgramFolder& pf) { pf.remove(QStringLiteral("journal.bak")); }},
    };
    for (int renames = 0; renames <= 4; ++renames) {
        // Every row tells, once one failed too.
        const bool failedBefore = HasFailure();
        const KilledMove killed(renames);
        ASSERT_TRUE(failedBefore || !HasFailure());
        for (const Refusal& refusal : refusals) {
            SCOPED_TRACE(std::to_string(renames) + " renames made, the journal " + refusal.what);
            if (QByteArray(refusal.what) == "unreadable" && ::geteuid() == 0) continue; // root reads it all
            // The folder as the kill left it (second names kept as such).
            const auto refused = [&](testing_support::ProgramFolder& pf) {
                writeSiteRecord(pf);
                copyDateKP(killed.pf.path(QStringLiteral("DateKP")), pf.path(QStringLiteral("DateKP")));
                refusal.make(pf);
            };
            testing_support::ProgramFolder pf;
            refused(pf);
            QString box, asked;
            ASSERT_TRUE(startStops(pf, box, &asked));
            // Only a damaged journal whose lines, or whose files' identity, prove a whole record asks.
            const bool endChanged = QByteArray(refusal.what) == "its end line changed";
            const bool cut = QByteArray(refusal.what) == "cut";
            EXPECT_EQ(!asked.isEmpty(), endChanged || (cut && renames == 0)) << asked.toStdString();
            const bool asIs = asked.contains(QStringLiteral("не успела заменить ни одного файла"));
            const bool both = asked.contains(QStringLiteral("и к прежнему виду, и к новому"));
            EXPECT_EQ(asIs, !asked.isEmpty() && renames == 0) << asked.toStdString();
            EXPECT_EQ(both, !asked.isEmpty() && renames > 0) << asked.toStdString();
            // Left as it is, the box says the question comes again while the journal is there.
            EXPECT_EQ(box.contains(QStringLiteral("снова спросит, вернуть ли базу сайтов целиком")), !asked.isEmpty())
                << box.toStdString();
            // Each answer that makes the record whole, followed from the folder as the refusal found it.
            QList<std::pair<int, bool>> choices; // the answer, and whether it makes the old record
            if (asIs) choices = {{rt::vbYes, true}};
            if (both) choices = {{rt::vbYes, true}, {rt::vbNo, false}};
            for (const auto& [answer, old] : choices) {
                SCOPED_TRACE(old ? "the old record chosen" : "the new record chosen");
                testing_support::ProgramFolder chosen;
                refused(chosen);
                const AnsweredStart start(chosen.path(), answer);
                EXPECT_FALSE(start.stopped) << app_test::boxesShown(start.p);
                EXPECT_EQ(durable_test::recordBytes(chosen.path()), old ? killed.moved.before : killed.moved.after);
                EXPECT_TRUE(durable_test::sitesPaired(*start.f));
                EXPECT_TRUE(durable_test::everyStateIn(chosen.path(QStringLiteral("DateKP")),
                                                       killed.moved.before + killed.moved.after));
                EXPECT_FALSE(chosen.exists(Journal));
                QStringList told;
                for (const auto& notice : start.p.notices) told.append(notice.text);
                EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("как вы выбрали")))
                    << told.join(u'\n').toStdString();
                durable_test::NextStart next(chosen.path());
                EXPECT_TRUE(next.p.boxes.isEmpty()) << app_test::boxesShown(next.p);
                EXPECT_TRUE(next.p.notices.isEmpty()) << next.p.notices.first().text.toStdString();
                EXPECT_EQ(durable_test::recordBytes(chosen.path()), old ? killed.moved.before : killed.moved.after);
                EXPECT_TRUE(durable_test::writerLeftovers(chosen.path()).isEmpty());
            }
            EXPECT_TRUE(box.contains(QStringLiteral("(их программа не удаляет):"))) << box.toStdString();
            EXPECT_TRUE(durable_test::everyStateIn(pf.path(QStringLiteral("DateKP")),
                                                   killed.moved.before + killed.moved.after));

            if (refusal.way) refusal.way(pf);
            else removeJournal(pf);
            durable_test::NextStart next(pf.path());
            EXPECT_TRUE(durable_test::writerLeftovers(pf.path()).isEmpty());
            EXPECT_TRUE(wholeOrTold(next, killed.moved));
            // Without the journal, the copies hold what the record may need.
            if (!refusal.way) {
                EXPECT_TRUE(durable_test::everyStateIn(pf.path(QStringLiteral("DateKP")),
                                                       killed.moved.before + killed.moved.after));
            }
            // A way that leaves the journal mends, as any cut write is mended: the record whole,
            // nothing more to say.
            if (refusal.way) {
                const QList<QByteArray> record = durable_test::recordBytes(pf.path());
                EXPECT_TRUE(record == killed.moved.before || record == killed.moved.after);
                EXPECT_FALSE(pf.exists(Journal));
                EXPECT_TRUE(next.p.boxes.isEmpty()) << app_test::boxesShown(next.p);
            }
            // Told at every start until the copies are gone.
            durable_test::NextStart again(pf.path());
            EXPECT_TRUE(wholeOrTold(again, killed.moved));
        }
    }
}

// A digit of the journal's end line changed after a move killed after its second rename, then what
// else the user or another program did: the start asks to make the record whole only from what
// still proves it, and never replaces what nothing proves. The question's ways are what the files
// prove: both, only the new (the kept site base changed), none (a writer's file no line names, a
// journal with a second name, a site file edited); a site file edited while the question is up
// stops the making, the edit and the journal kept.
TEST(RecordJournal, AWholeRecordIsMadeOnlyFromWhatStillProvesIt)
{
    KilledMove killed(2);
    ASSERT_FALSE(HasFailure());
    struct Case {
        const char* what;
        void (*before)(const testing_support::ProgramFolder& pf, const KilledMove& killed);
        const char* asks; // what the question offers: "" none
        bool editedMeanwhile = false;
    };
    const QList<Case> cases{
        {"nothing else", [](const testing_support::ProgramFolder&, const KilledMove&) {},
         "и к прежнему виду, и к новому"},
        {"the kept site base changed",
         [](const testing_support::ProgramFolder& pf, const KilledMove& k) {
             pf.writeBytes(k.kept(QStringLiteral("Baza.kpb")), "changed by hand\r\n");
         },
         "только к новому виду"},
        {"a writer's file no line names",
         [](const testing_support::ProgramFolder& pf, const KilledMove&) { pf.writeBytes(Leftover, "long ago"); }, ""},
        {"a journal with a second name",
         [](const testing_support::ProgramFolder& pf, const KilledMove&) {
             ASSERT_EQ(::link(QFile::encodeName(pf.path(Journal)).constData(),
                              QFile::encodeName(pf.path(QStringLiteral("journal.link"))).constData()),
                       0);
         },
         ""},
        {"a site file edited",
         [](const testing_support::ProgramFolder& pf, const KilledMove&) {
             pf.writeBytes(QStringLiteral("DateKP/Stat.kpb"), "a1.ru, 9, edited,\r\n");
         },
         ""},
        {"a site file edited while the question is up", [](const testing_support::ProgramFolder&, const KilledMove&) {},
         "и к прежнему виду, и к новому", true},
    };
    const QByteArray edit = "a1.ru, 9, edited,\r\n";
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        copyDateKP(killed.pf.path(QStringLiteral("DateKP")), pf.path(QStringLiteral("DateKP")));
        const QByteArray j = changeEndLine(pf);
        one.before(pf, killed);
        platform::FakePlatform p;
        p.folder = pf.path();
        p.answers = {rt::vbYes};
        if (one.editedMeanwhile)
            p.duringBox = [&](const platform::RecordedBox& box) {
                if (box.style & rt::vbQuestion) pf.writeBytes(QStringLiteral("DateKP/Stat.kpb"), edit);
            };
        app::RemoveLeftoverTemporaries(p);
        Form1 f(p);
        bool stopped = false;
        try {
            app::StartUp(f);
        } catch (const platform::ProgramEnded&) {
            stopped = true;
        }
        const QString asked = !p.boxes.isEmpty() && (p.boxes[0].style & rt::vbQuestion) ? p.boxes[0].text : QString();
        if (QByteArray(one.asks).isEmpty()) {
            EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
            EXPECT_TRUE(stopped);
            EXPECT_TRUE(pf.exists(Journal));
            continue;
        }
        EXPECT_TRUE(asked.contains(QString::fromUtf8(one.asks))) << app_test::boxesShown(p);
        if (one.editedMeanwhile) {
            // Nothing proves the edit is no longer needed: the making stops before the journal goes.
            ASSERT_TRUE(stopped);
            EXPECT_TRUE(p.boxes.last().text.contains(QStringLiteral("вернуть базу сайтов к прежнему виду не удалось")))
                << p.boxes.last().text.toStdString();
            EXPECT_TRUE(p.boxes.last().text.contains(QStringLiteral("начнёт с него снова")));
            EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Stat.kpb")), edit);
            EXPECT_EQ(pf.readBytes(Journal), j);
            continue;
        }
        EXPECT_FALSE(stopped) << app_test::boxesShown(p);
        // "Да" is the old record where both are proved, the new one where only it is.
        const bool old = QByteArray(one.asks) != "только к новому виду";
        EXPECT_EQ(durable_test::recordBytes(pf.path()), old ? killed.moved.before : killed.moved.after);
        EXPECT_TRUE(durable_test::everyStateIn(pf.path(QStringLiteral("DateKP")),
                                               old ? killed.moved.before + killed.moved.after : killed.moved.after));
    }
}

// The old record chosen, then a site file the making is about to replace written by another
// program just as its copy is made: the making stops before the journal goes, the file keeps what
// that program wrote, and the journal stays for the next start.
TEST(RecordJournal, AFileWrittenWhileTheRecordIsMadeStopsTheMaking)
{
    KilledMove killed(2);
    ASSERT_FALSE(HasFailure());
    const QByteArray j = changeEndLine(killed.pf);
    const QByteArray edit = "z9.ru, ВИД1 (Стандарт), 1, 1, 0, 2\r\n";
    const QString baza = killed.pf.path(QStringLiteral("DateKP/Baza.kpb"));
    bool written = false;
    platform::mendHolds().beforeAct = [&](const QString& path) {
        if (path == baza && !std::exchange(written, true))
            killed.pf.writeBytes(QStringLiteral("DateKP/Baza.kpb"), edit);
    };
    const auto unarm = qScopeGuard([] { platform::mendHolds().beforeAct = nullptr; });
    const AnsweredStart start(killed.pf.path(), rt::vbYes);
    EXPECT_TRUE(written) << "the making never kept the site base";
    EXPECT_TRUE(start.stopped) << app_test::boxesShown(start.p);
    EXPECT_TRUE(start.p.boxes.last().text.contains(QStringLiteral("вернуть базу сайтов к прежнему виду не удалось")))
        << app_test::boxesShown(start.p);
    EXPECT_EQ(killed.pf.readBytes(QStringLiteral("DateKP/Baza.kpb")), edit);
    EXPECT_EQ(killed.pf.readBytes(Journal), j);
}

// The choice made on a disk that fails every step from one call of the start on (each call from
// the question on: the making's reads, copies, the journal's removal, the write of the record):
// each start ends with the record whole, or stopped with a box, and the sound start after it,
// answered the same, opens on a whole record, or says in its notice that it may not be, or stops
// with its box (where the journal and the record are as they were, it asks again: that start is
// the first one's, seen at once).
TEST(RecordSweeps, AChoiceTheDiskCutsShortEndsWholeOrTold)
{
    KilledMove killed(2);
    ASSERT_FALSE(HasFailure());
    const QByteArray j = changeEndLine(killed.pf);
    const QList<QByteArray> apart = durable_test::recordBytes(killed.pf.path());
    const QString dateKP = killed.pf.path(QStringLiteral("DateKP"));
    testing_support::TestFolder aside;
    copyDateKP(dateKP, aside.path());
    qputenv("KIPORA_START_ANSWER", "yes");
    const auto unset = qScopeGuard([] { qunsetenv("KIPORA_START_ANSWER"); });
    const auto startFailingFrom = [&](int failFrom) {
        copyDateKP(aside.path(), dateKP);
        return durable_test::changeRecord(killed.pf.path(), "start", 0, QString(), failFrom);
    };
    // The first call after the question: a disk failing earlier stops the start before it asks.
    const auto asks = [](const durable_test::Ended& ended) {
        return QString::fromUtf8(ended.printed).contains(QStringLiteral("box: Запись базы сайтов однажды прервалась"));
    };
    int low = 1, high = durable_test::MostCalls;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (asks(startFailingFrom(middle))) high = middle;
        else low = middle + 1;
    }
    ASSERT_LT(low, durable_test::MostCalls) << "the start never asked";
    int cut = 0;
    for (int failFrom = low; failFrom < durable_test::MostCalls; ++failFrom) {
        SCOPED_TRACE("failing from call " + std::to_string(failFrom));
        const durable_test::Ended ended = startFailingFrom(failFrom);
        ASSERT_TRUE(ended.exited) << ended.printed.toStdString();
        const QList<QByteArray> record = durable_test::recordBytes(killed.pf.path());
        const bool whole = record == killed.moved.before && !killed.pf.exists(Journal);
        if (!whole) {
            ++cut;
            EXPECT_EQ(ended.status, 3) << ended.printed.toStdString();
        }
        // Made whole, its journal gone: what fails from there on is the rest of the start.
        if (whole && !ended.printed.contains("не удалось")) break;
        // The journal and the record as they were: the sound start asks again, as the first did.
        if (killed.pf.exists(Journal) && killed.pf.readBytes(Journal) == j && record == apart) {
            EXPECT_TRUE(durable_test::everyStateIn(dateKP, killed.moved.before + killed.moved.after));
            continue;
        }
        const durable_test::Ended sound = realStart(killed.pf);
        const QList<QByteArray> after = durable_test::recordBytes(killed.pf.path());
        EXPECT_TRUE(after == killed.moved.before || after == killed.moved.after ||
                    noticesOf(sound).contains(MayBeApart) ||
                    QString::fromUtf8(sound.printed).contains(QStringLiteral("box: Запуск программы прерван")))
            << sound.printed.toStdString();
        EXPECT_TRUE(durable_test::everyStateIn(dateKP, killed.moved.before + killed.moved.after));
    }
    EXPECT_GT(cut, 0) << "no failure of the disk cut the making short";
}

// The choice made on a really full disk (the disk filled while the question is up), after a move
// killed after its second rename and its journal's end line damaged. The old record: the copy of
// what a changed file holds cannot be made, so the start stops saying so, nothing is touched and
// the journal stays; with room again the next start asks again and makes it. Either choice ends
// with the record made as chosen, or with the start stopped by its box and the next start, with
// room again, making it or saying that the record may be apart. Nothing is lost.
TEST(RecordJournal, AChoiceOnAFullDiskEndsWholeOrTold)
{
    KilledMove killed(2);
    ASSERT_FALSE(HasFailure());
    const QByteArray j = changeEndLine(killed.pf);
    for (const bool old : {true, false}) {
        SCOPED_TRACE(old ? "the old record chosen" : "the new record chosen");
        const QList<QByteArray>& chosen = old ? killed.moved.before : killed.moved.after;
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        copyDateKP(killed.pf.path(QStringLiteral("DateKP")), pf.path(QStringLiteral("DateKP")));
        pf.writeBytes(Journal, j);
        testing_support::SmallDisk disk(pf.path(QStringLiteral("DateKP")), 1024);
        KIPORA_REQUIRE_SMALL_DISK(disk);
        platform::FakePlatform p;
        p.folder = pf.path();
        p.answers = {old ? rt::vbYes : rt::vbNo};
        p.duringBox = [&](const platform::RecordedBox& box) {
            if (box.style & rt::vbQuestion) { ASSERT_GT(disk.fill(), 0); }
        };
        app::RemoveLeftoverTemporaries(p);
        bool stopped = false;
        {
            Form1 f(p);
            try {
                app::StartUp(f);
            } catch (const platform::ProgramEnded&) {
                stopped = true;
            }
        }
        disk.release();
        EXPECT_TRUE(
            durable_test::everyStateIn(pf.path(QStringLiteral("DateKP")), killed.moved.before + killed.moved.after));
        if (old) {
            // Nothing touched: the copy of the new site base comes first.
            ASSERT_TRUE(stopped);
            EXPECT_TRUE(pf.exists(Journal));
        }
        if (!stopped) {
            EXPECT_EQ(durable_test::recordBytes(pf.path()), chosen);
            continue;
        }
        ASSERT_EQ(p.boxes.size(), 2) << app_test::boxesShown(p);
        EXPECT_TRUE(p.boxes[1].text.contains(old ? QStringLiteral("вернуть базу сайтов к прежнему виду не удалось")
                                                 : QStringLiteral("записать базу сайтов в новом виде не удалось")))
            << p.boxes[1].text.toStdString();
        const AnsweredStart next(pf.path(), old ? rt::vbYes : rt::vbNo);
        QStringList told;
        for (const auto& notice : next.p.notices) told.append(notice.text);
        EXPECT_TRUE(durable_test::recordBytes(pf.path()) == chosen || told.join(u'\n').contains(MayBeApart))
            << told.join(u'\n').toStdString();
        if (old) { EXPECT_EQ(durable_test::recordBytes(pf.path()), chosen); }
        EXPECT_TRUE(
            durable_test::everyStateIn(pf.path(QStringLiteral("DateKP")), killed.moved.before + killed.moved.after));
    }
}

// Keeps an earlier build made as second names of record files, with no note of them (its
// refusals wrote none): each start says that the record may be apart and names them, until they
// are gone; a backup of the user's own by such a name, a file of its own, is none of them.
TEST(RecordJournal, AnEarlierBuildsKeepThatIsASecondNameIsToldUntilRemoved)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const auto linkAs = [&](const char* record, const char* keep) {
        ASSERT_EQ(::link(QFile::encodeName(pf.path(QStringLiteral("DateKP/") + QLatin1String(record))).constData(),
                         QFile::encodeName(pf.path(QStringLiteral("DateKP/") + QLatin1String(keep))).constData()),
                  0);
    };
    linkAs("Stat.kpb", "kp-AbCdEfGh.kept");
    linkAs("NoFO.kpb", "NoFO.kpb.old");
    pf.writeBytes(QStringLiteral("DateKP/Baza.kpb.old"), pf.readBytes(QStringLiteral("DateKP/Baza.kpb")));
    const auto told = [&] {
        durable_test::NextStart next(pf.path());
        EXPECT_TRUE(next.p.boxes.isEmpty()) << app_test::boxesShown(next.p);
        QStringList notices;
        for (const auto& notice : next.p.notices) notices.append(notice.text);
        return notices.join(u'\n');
    };
    for (int start = 0; start < 2; ++start) {
        const QString notice = told();
        EXPECT_TRUE(notice.contains(MayBeApart)) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("...\\DateKP\\kp-AbCdEfGh.kept — "))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("...\\DateKP\\NoFO.kpb.old — прежний вид NoFO.kpb")))
            << notice.toStdString();
        EXPECT_FALSE(notice.contains(QStringLiteral("Baza.kpb.old"))) << notice.toStdString();
    }
    pf.remove(QStringLiteral("DateKP/kp-AbCdEfGh.kept"));
    pf.remove(QStringLiteral("DateKP/NoFO.kpb.old"));
    EXPECT_EQ(told(), QString());
}

// A refused journal (given a second name) and every file of its write moved, as a box may advise,
// with the four site files into a folder of the user's own, the site files in DateKP then links
// to them, the second name gone: the next start mends there, and since the very journal refused
// is mended, the copies the refusal kept in DateKP need no word.
TEST(RecordJournal, ARefusedJournalMovedWithItsFilesAndMendedLeavesNothingToTell)
{
    KilledMove killed(2);
    ASSERT_FALSE(HasFailure());
    testing_support::ProgramFolder& pf = killed.pf;
    const QString dateKP = pf.path(QStringLiteral("DateKP"));
    const QByteArray journal = QFile::encodeName(pf.path(Journal));
    const QByteArray second = QFile::encodeName(pf.path(QStringLiteral("journal.bak")));
    ASSERT_EQ(::link(journal.constData(), second.constData()), 0);
    QString box;
    ASSERT_TRUE(startStops(pf, box));
    ASSERT_TRUE(box.contains(QStringLiteral("(их программа не удаляет):"))) << box.toStdString();
    ASSERT_TRUE(pf.exists(QStringLiteral("DateKP/kp-copies.txt")));

    testing_support::TestFolder elsewhere;
    for (const QString& name : QDir(dateKP).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const bool writers = name == QLatin1String(".kp-journal") ||
                             platform::isWriterTemporaryName(QFile::encodeName(name).constData());
        if (!writers && !RecordNames.contains(name)) continue;
        ASSERT_TRUE(QFile::rename(dateKP + u'/' + name, elsewhere.path() + u'/' + name)) << name.toStdString();
        if (RecordNames.contains(name)) {
            ASSERT_TRUE(QFile::link(elsewhere.path() + u'/' + name, dateKP + u'/' + name));
        }
    }
    ASSERT_EQ(::unlink(second.constData()), 0);
    durable_test::NextStart next(pf.path());
    EXPECT_TRUE(next.p.boxes.isEmpty()) << app_test::boxesShown(next.p);
    EXPECT_EQ(durable_test::recordBytes(pf.path()), killed.moved.before);
    QStringList told;
    for (const auto& notice : next.p.notices) told.append(notice.text);
    EXPECT_FALSE(told.join(u'\n').contains(MayBeApart)) << told.join(u'\n').toStdString();
    EXPECT_FALSE(pf.exists(QStringLiteral("DateKP/kp-copies.txt")));
}

// Another user's journal by the name of the user's own (as a run as that user, or someone with
// the right to the folder, leaves it) after a move killed between its renames: refused, nothing
// of theirs touched, the user's own files kept; the box's way out taken (the administrator makes
// the user the owner of the journal, the program started again): the start puts the record back
// and says so, and nothing of one apart.
TEST(RecordJournal, AnotherUsersJournalOwnedAsAdvisedLosesNothing)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave a file of another user (nobody)";
    for (int renames = 1; renames <= 3; ++renames) {
        SCOPED_TRACE(std::to_string(renames) + " renames made");
        const bool failedBefore = HasFailure();
        KilledMove killed(renames);
        ASSERT_TRUE(failedBefore || !HasFailure());
        giveTo(killed.pf.path(Journal), Nobody);
        const QByteArray journal = killed.pf.readBytes(Journal);
        QString box;
        ASSERT_TRUE(startStops(killed.pf, box));
        EXPECT_TRUE(box.contains(QStringLiteral("принадлежит не вам, а пользователю nobody"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("администратор сделает вас владельцем всех"))) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("(их программа не удаляет):"))) << box.toStdString();
        EXPECT_EQ(ownerOf(killed.pf.path(Journal)), Nobody);
        EXPECT_EQ(killed.pf.readBytes(Journal), journal);

        giveTo(killed.pf.path(Journal), ::geteuid());
        durable_test::NextStart next(killed.pf.path());
        EXPECT_EQ(durable_test::recordBytes(killed.pf.path()), killed.moved.before);
        EXPECT_FALSE(killed.pf.exists(Journal));
        QStringList told;
        for (const auto& notice : next.p.notices) told.append(notice.text);
        EXPECT_TRUE(told.join(u'\n').contains(QStringLiteral("Последнее изменение базы сайтов отменено")))
            << told.join(u'\n').toStdString();
        EXPECT_FALSE(told.join(u'\n').contains(MayBeApart)) << told.join(u'\n').toStdString();
    }
}

// An older build's journal, written in place, cut short after renames were made whose files hold
// bytes that agree with others: the black list emptied and renamed, the refused hosts empty before
// and after (so an empty new file stands beside the new black list), the site base rewritten with
// its own bytes; or a stale writer's file holding the new site base's bytes. Bytes that agree prove
// no file kept: the start refuses, keeps every writer's file, and its advice followed loses nothing.
TEST(RecordJournal, AnOlderBuildsCutJournalIsNeverDroppedOnBytesThatAgree)
{
    struct Case {
        const char* what;
        int renames;
        QByteArray (*cut)(const QByteArray& journal);
        bool stale = false;
    };
    const auto firstLine = [](const QByteArray&) { return QByteArray("KiporaKR files writ"); };
    const auto firstEntry = [](const QByteArray& j) {
        return j.left(j.indexOf('\n') + 1).replace("together 4\n", "together 3\n") + "Baza.k";
    };
    const QList<Case> cases{
        {"the black list emptied and renamed, cut within its first line", 2, firstLine},
        {"the black list emptied and renamed, format 3 cut within its first entry", 2, firstEntry},
        {"a stale file of the new site base's bytes, cut within its first line", 1, firstLine, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        pf.writeBytes(QStringLiteral("DateKP/NoFO.kpb"), QByteArray());
        const QList<QByteArray> before = durable_test::recordBytes(pf.path());
        QList<QByteArray> after = before;
        after[0] = c.stale ? before[0] + "d4.ru\r\n" : before[0];
        after[1] = QByteArray();
        const bool failedBefore = HasFailure();
        cutAfter(pf, after, c.renames);
        ASSERT_TRUE(failedBefore || !HasFailure());
        if (c.stale) pf.writeBytes(QStringLiteral("DateKP/.kp-StaleCpy"), after[0]);
        pf.writeBytes(Journal, c.cut(pf.readBytes(Journal)));
        expectRefused(pf, platform::MendFailure::Damaged);
        EXPECT_TRUE(durable_test::everyStateIn(pf.path(QStringLiteral("DateKP")), before + after));

        removeJournal(pf);
        durable_test::NextStart next(pf.path());
        EXPECT_TRUE(durable_test::everyStateIn(pf.path(QStringLiteral("DateKP")), before + after));
    }
}

// A record file named "end" (where a link of the record leads to a file of that name): its line
// in the journal starts as an end line does, but is none. A write of it cut after its first rename
// is put back; an older build's journal cut after that line, no rename made, goes.
TEST(RecordJournal, ARecordFileNamedEndIsNoEndLine)
{
    const QStringList names{QStringLiteral("end"), QStringLiteral("b.kpb")};
    {
        SCOPED_TRACE("a whole journal");
        testing_support::TestFolder folder;
        put(folder.filePath(QStringLiteral("end")), "old end");
        put(folder.filePath(QStringLiteral("b.kpb")), "old b");
        int made = 0;
        platform::writeHolds().beforeFolderSync = [&](const QString&) {
            if (++made == 1) throw Cut();
        };
        const auto unarm = qScopeGuard([] { platform::writeHolds().beforeFolderSync = nullptr; });
        EXPECT_THROW(platform::writeFilesTogether({{folder.filePath(QStringLiteral("end")), "new end"},
                                                   {folder.filePath(QStringLiteral("b.kpb")), "new b"}},
                                                  names),
                     Cut);
        QFile journal(folder.filePath(QStringLiteral(".kp-journal")));
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        ASSERT_TRUE(journal.readAll().contains("\nend .kp-"));
        const platform::Mended mended = platform::mendFilesTogether(folder.path(), names);
        EXPECT_EQ(mended.failure, platform::MendFailure::None);
        EXPECT_EQ(mended.done, platform::MendDone::PutBack);
        for (const auto& [name, bytes] : {std::pair{"end", "old end"}, std::pair{"b.kpb", "old b"}}) {
            QFile file(folder.filePath(QLatin1String(name)));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray(bytes)) << name;
        }
    }
    {
        SCOPED_TRACE("an older build's journal cut after it");
        testing_support::TestFolder folder;
        const QByteArray oldEnd = "old end";
        put(folder.filePath(QStringLiteral("end")), oldEnd);
        put(folder.filePath(QStringLiteral("b.kpb")), "old b");
        put(folder.filePath(QStringLiteral(".kp-NNNNNNN1")), "new end");
        put(folder.filePath(QStringLiteral(".kp-NNNNNNN2")), "new b");
        for (const auto& [target, kept] : {std::pair{"end", ".kp-KKKKKKK1"}, std::pair{"b.kpb", ".kp-KKKKKKK2"}})
            ASSERT_EQ(::link(QFile::encodeName(folder.filePath(QLatin1String(target))).constData(),
                             QFile::encodeName(folder.filePath(QLatin1String(kept))).constData()),
                      0);
        put(folder.filePath(QStringLiteral(".kp-journal")),
            "KiporaKR files written together 3\nend .kp-NNNNNNN1 .kp-KKKKKKK1 " + QByteArray::number(oldEnd.size()) +
                ' ' + digestOf(oldEnd) + " 7 " + digestOf("new end") + "\nb.kpb .kp-NNN");
        const platform::Mended mended = platform::mendFilesTogether(folder.path(), names);
        EXPECT_EQ(mended.failure, platform::MendFailure::None);
        EXPECT_EQ(mended.done, platform::MendDone::Dropped);
        EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral(".kp-journal"))));
    }
}

// The same with the program itself: a move killed after its second rename, its journal cut. The
// start stops with one box naming what it kept beside the targets; the journal removed as it
// says, the next start goes on, and every old and every new state of the four files is still in
// DateKP.
TEST(RecordJournal, TheProgramsRefusalKeepsWhatItsAdviceWouldLose)
{
    KilledMove killed(2);
    ASSERT_FALSE(HasFailure());
    const QByteArray journal = killed.pf.readBytes(Journal);
    killed.pf.writeBytes(Journal, journal.left(journal.indexOf("\nend ") + 1));
    EXPECT_TRUE(stoppedSaying(realStart(killed.pf),
                              {QStringLiteral("повреждён"), QStringLiteral("(их программа не удаляет):"),
                               QStringLiteral("...\\DateKP\\Baza.kpb.old"), QStringLiteral("...\\DateKP\\Stat.kpb.new"),
                               QStringLiteral("удалите файл ...\\DateKP\\.kp-journal")}));
    removeJournal(killed.pf);
    const durable_test::Ended next = realStart(killed.pf);
    EXPECT_TRUE(next.exited && next.status == 0) << next.printed.toStdString();
    EXPECT_TRUE(durable_test::writerLeftovers(killed.pf.path()).isEmpty());
    EXPECT_TRUE(
        durable_test::everyStateIn(killed.pf.path(QStringLiteral("DateKP")), killed.moved.before + killed.moved.after));
}

namespace {

// Whether no two names in DateKP but the writer's own (".kp-…") are names of one file: every copy
// the program keeps is a file of its own, never another name of a record file or of another copy.
testing::AssertionResult everyCopyItsOwnFile(const testing_support::ProgramFolder& pf)
{
    QMap<QPair<quint64, quint64>, QString> seen;
    const QDir dateKP(pf.path(QStringLiteral("DateKP")));
    for (const QString& name : dateKP.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        struct stat st {};
        if (name.startsWith(QLatin1String(".kp-")) ||
            ::lstat(QFile::encodeName(dateKP.filePath(name)).constData(), &st) != 0)
            continue;
        const QPair<quint64, quint64> file{quint64(st.st_dev), quint64(st.st_ino)};
        if (seen.contains(file))
            return testing::AssertionFailure() << name.toStdString() << " and " << seen[file].toStdString()
                                               << " are names of one file";
        seen.insert(file, name);
    }
    return testing::AssertionSuccess();
}

} // namespace

// A move killed after its first rename, its journal then damaged within its first line, or given a
// second name: the start refuses and keeps every writer's file, each as a copy of its own (the
// record files that were never renamed over get no name more, and a write to a copy leaves the
// record as it is). The box's advice followed (the journal removed; the second name removed), the
// next start opens: on the damaged journal's record saying that it may be apart and naming each
// copy with the file and the state it holds; on the other mending it. A later move cut after its
// first rename is put back, and the copies of the damaged journal are still told.
TEST(RecordJournal, TheCopiesARefusalKeepsAreFilesOfTheirOwn)
{
    for (const bool damaged : {true, false}) {
        SCOPED_TRACE(damaged ? "the journal damaged within its first line" : "the journal given a second name");
        const bool failedBefore = HasFailure();
        KilledMove killed(1);
        ASSERT_TRUE(failedBefore || !HasFailure());
        testing_support::ProgramFolder& pf = killed.pf;
        const QString elsewhere = pf.path(QStringLiteral("journal-kept-elsewhere"));
        if (damaged) pf.writeBytes(Journal, "KiporaKR files writ");
        else ASSERT_EQ(::link(QFile::encodeName(pf.path(Journal)).constData(), QFile::encodeName(elsewhere).constData()), 0);
        const durable_test::Ended refused = realStart(pf);
        EXPECT_TRUE(stoppedSaying(refused, {damaged ? QStringLiteral("повреждён") : QStringLiteral("другие имена"),
                                            QStringLiteral("...\\DateKP\\Stat.kpb.old")}));
        EXPECT_TRUE(everyCopyItsOwnFile(pf));
        // The user's own edit of a copy is no edit of the record.
        const QList<QByteArray> record = durable_test::recordBytes(pf.path());
        {
            QFile copy(pf.path(QStringLiteral("DateKP/Stat.kpb.old")));
            ASSERT_TRUE(copy.open(QIODevice::ReadWrite));
            const QByteArray held = copy.readAll();
            copy.seek(0);
            copy.write("x");
            copy.flush();
            EXPECT_EQ(durable_test::recordBytes(pf.path()), record);
            copy.seek(0);
            copy.write(held.left(1));
        }
        {
            // Written in place, as an editor that keeps the file writes it: the copy stays.
            QFile stat(pf.path(QStringLiteral("DateKP/Stat.kpb")));
            ASSERT_TRUE(stat.open(QIODevice::ReadWrite));
            const QByteArray held = stat.readAll();
            stat.seek(0);
            stat.write("Z");
            stat.close();
            EXPECT_EQ(pf.readBytes(QStringLiteral("DateKP/Stat.kpb.old")), held);
            ASSERT_TRUE(stat.open(QIODevice::ReadWrite));
            stat.write(held.left(1));
        }

        if (damaged) removeJournal(pf);
        else ASSERT_EQ(::unlink(QFile::encodeName(elsewhere).constData()), 0);
        const durable_test::Ended next = realStart(pf);
        ASSERT_TRUE(next.exited && next.status == 0) << next.printed.toStdString();
        if (damaged) {
            EXPECT_TRUE(noticesOf(next).contains(MayBeApart)) << next.printed.toStdString();
            EXPECT_TRUE(noticesOf(next).contains(QStringLiteral("...\\DateKP\\Stat.kpb.old — прежний вид Stat.kpb")))
                << next.printed.toStdString();
            EXPECT_TRUE(noticesOf(next).contains(QStringLiteral("неизвестно, какой файл базы сайтов и какой его вид")))
                << next.printed.toStdString();
        } else {
            EXPECT_EQ(durable_test::recordBytes(pf.path()), killed.moved.before);
            EXPECT_FALSE(noticesOf(next).contains(MayBeApart)) << next.printed.toStdString();
        }

        // A later write of the record, cut after its first rename: put back.
        const QList<QByteArray> before = durable_test::recordBytes(pf.path());
        QList<QByteArray> after = before;
        for (QByteArray& file : after) file += "later\r\n";
        cutAfter(pf, after, 1);
        const durable_test::Ended later = realStart(pf);
        EXPECT_TRUE(later.exited && later.status == 0) << later.printed.toStdString();
        EXPECT_EQ(durable_test::recordBytes(pf.path()), before);
        EXPECT_TRUE(noticesOf(later).contains(QStringLiteral("Последнее изменение базы сайтов отменено")))
            << later.printed.toStdString();
        EXPECT_EQ(noticesOf(later).contains(MayBeApart), damaged) << later.printed.toStdString();
    }
}

// The ways out a refusal box offers now, as the user reads them: its paragraphs but those for a
// case that is not the user's ("Если нет, …": the program was not run as that user) and advice
// for the time after the record is whole again.
QStringList waysOffered(const durable_test::Ended& ended)
{
    QString box = QString::fromUtf8(ended.printed);
    box = box.mid(box.indexOf(QStringLiteral("box: "))).remove(u'\r');
    QStringList ways;
    for (const QString& paragraph : box.split(QStringLiteral("\n\n")))
        if (!paragraph.startsWith(QStringLiteral("Если нет,")) &&
            !paragraph.startsWith(QStringLiteral("Когда база сайтов снова будет целой")))
            ways.append(paragraph);
    return ways;
}

// Moves each of names in from into the new folder to by a rename (as mv on one disk does), and
// links each record file back by its name in from.
void moveAway(const QString& from, const QString& to, const QStringList& names)
{
    ASSERT_TRUE(QDir().mkdir(to));
    ASSERT_EQ(::chmod(QFile::encodeName(to).constData(), 0700), 0);
    for (const QString& name : names)
        ASSERT_EQ(::rename(QFile::encodeName(from + u'/' + name).constData(),
                           QFile::encodeName(to + u'/' + name).constData()),
                  0)
            << name.toStdString();
    for (const QString& name : RecordNames) ASSERT_TRUE(QFile::link(to + u'/' + name, from + u'/' + name));
}

// A move killed after two of its four renames, its files then another user's, each as a way out
// of its box is followed literally, each from the same start: the program run as another user in
// the user's own program folder (sudo: the journal, the writer's files and the files renamed over
// theirs are that user's), or in one others may change too; and the user's own move in a folder
// others may change, where another user put a file by a name its journal gives. Every way the box offers ends in a start that opens
// on a whole record (all before the move, or all after it) and says nothing of one apart.
TEST(RecordJournal, AnotherUsersWritesWaysOutEndWholeOrTold)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to leave files of another user (nobody)";
    const KilledMove killed(2);
    ASSERT_FALSE(HasFailure());
    const QString dateKP = QStringLiteral("DateKP/");
    // The journal, the writer's files and the targets renamed over (no longer their kept files'
    // other names): what a run as another user leaves theirs.
    QStringList written{Journal};
    for (const QString& name : QDir(killed.pf.path(QStringLiteral("DateKP"))).entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(QLatin1String(".kp-")) && name != QLatin1String(".kp-journal"))
            written.append(dateKP + name);
    QString renamedTemporary;
    for (const QString& target : RecordNames) {
        struct stat kept {}, now {};
        ::lstat(QFile::encodeName(killed.pf.path(killed.kept(target))).constData(), &kept);
        ::lstat(QFile::encodeName(killed.pf.path(dateKP + target)).constData(), &now);
        if (kept.st_ino == now.st_ino) continue;
        written.append(dateKP + target);
        renamedTemporary = killed.temporary(target);
    }
    ASSERT_EQ(written.size(), 1 + 4 + 2 + 2);

    struct Case {
        const char* what;
        QStringList theirs; // the files another user's
        QString named;      // the file the box names
        bool shared;        // DateKP is a folder every user may change (1777)
    };
    const QList<Case> cases{
        {"run as another user", written, Journal, false},
        {"run as another user in a shared folder", written, Journal, true},
        {"another user's file by a name of the user's own journal, in a shared folder",
         {renamedTemporary},
         renamedTemporary,
         true},
    };
    // Each way out by the words that offer it, and what the user then does in pf.
    struct Way {
        QString says;
        std::function<void(testing_support::ProgramFolder& pf, const Case& c)> follow;
    };
    const auto removeNamed = [](testing_support::ProgramFolder& pf, const Case& c) {
        ASSERT_EQ(::unlink(QFile::encodeName(pf.path(c.named)).constData()), 0);
    };
    const QList<Way> ways{
        // Copied, removed, linked back.
        {QStringLiteral("Перенесите файлы базы сайтов в папку, изменять которую можете только вы"),
         [](testing_support::ProgramFolder& pf, const Case&) {
             const QString own = pf.path(QStringLiteral("own"));
             ASSERT_TRUE(QDir().mkdir(own));
             ::chmod(QFile::encodeName(own).constData(), 0700);
             for (const QString& name : RecordNames) {
                 const QString file = pf.path(QStringLiteral("DateKP/") + name);
                 ASSERT_TRUE(QFile::copy(file, own + u'/' + name));
                 ASSERT_TRUE(QFile::remove(file));
                 ASSERT_TRUE(QFile::link(own + u'/' + name, file));
             }
         }},
        {QStringLiteral("удалите этот файл сами"), removeNamed},
        {QStringLiteral("Удалите его сами"), removeNamed},
        {QStringLiteral("администратора убрать этот файл"), removeNamed},
        {QStringLiteral("администратор сделает вас владельцем всех её файлов"),
         [](testing_support::ProgramFolder& pf, const Case& c) {
             for (const QString& name : c.theirs) giveTo(pf.path(name), ::geteuid());
         }},
        {QStringLiteral("перенесите все файлы этой записи"),
         [](testing_support::ProgramFolder& pf, const Case& c) {
             for (const QString& name : c.theirs) giveTo(pf.path(name), ::geteuid());
             QStringList all;
             for (const QString& name : QDir(pf.path(QStringLiteral("DateKP"))).entryList(QDir::Files | QDir::Hidden))
                 if (name.startsWith(QLatin1String(".kp-")) || RecordNames.contains(name)) all.append(name);
             moveAway(pf.path(QStringLiteral("DateKP")), pf.path(QStringLiteral("own")), all);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int offered = 0;
        for (const Way& way : ways) {
            testing_support::ProgramFolder pf;
            writeSiteRecord(pf);
            copyDateKP(killed.pf.path(QStringLiteral("DateKP")), pf.path(QStringLiteral("DateKP")));
            // The copied journal stamped as its writer stamps it, so that only what a case does to
            // it moves the stamp (where others may link the user's files, a moved one is refused).
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pf.path(Journal)).constData(), nullptr, 0), 0);
            if (c.shared) {
                ASSERT_EQ(::chmod(QFile::encodeName(pf.path(QStringLiteral("DateKP"))).constData(), 01777), 0);
                if (!pf.exists(c.named)) pf.writeBytes(c.named, "theirs");
            }
            for (const QString& name : c.theirs) giveTo(pf.path(name), Nobody);
            const durable_test::Ended refused = realStart(pf);
            ASSERT_TRUE(stoppedSaying(refused, {QFileInfo(c.named).fileName() +
                                                QStringLiteral(" принадлежит не вам, а пользователю nobody")}));
            if (!waysOffered(refused).join(u'\n').contains(way.says)) {
                // Not offered, but done all the same (as an earlier box advised): the next start
                // opens on a whole record, or says that it may not be, or stops with its box.
                SCOPED_TRACE("not offered, done all the same: " + way.says.toStdString());
                way.follow(pf, c);
                const AnsweredStart next(pf.path(), rt::vbCancel);
                QStringList told;
                for (const auto& notice : next.p.notices) told.append(notice.text);
                const QList<QByteArray> record = durable_test::recordBytes(pf.path());
                EXPECT_TRUE(record == killed.moved.before || record == killed.moved.after ||
                            told.join(u'\n').contains(MayBeApart) || next.stopped)
                    << told.join(u'\n').toStdString();
                continue;
            }
            ++offered;
            SCOPED_TRACE("the way out: " + way.says.toStdString());
            way.follow(pf, c);
            durable_test::NextStart next(pf.path());
            const QList<QByteArray> record = durable_test::recordBytes(pf.path());
            EXPECT_TRUE(record == killed.moved.before || record == killed.moved.after)
                << "the record is apart after this way out; the box:\n"
                << refused.printed.toStdString();
            QStringList told;
            for (const auto& notice : next.p.notices) told.append(notice.text);
            EXPECT_FALSE(told.join(u'\n').contains(MayBeApart)) << told.join(u'\n').toStdString();
        }
        EXPECT_GT(offered, 0) << "no way out offered";
    }
}
