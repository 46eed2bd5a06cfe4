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
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <stdexcept>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

using durable_test::RecordNames;
using durable_test::tree;

const QString Journal = QStringLiteral("DateKP/.kp-journal");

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

// The start of the program on pf as KiporaKR starts; true when it stopped, its one box in box.
bool startStops(const testing_support::ProgramFolder& pf, QString& box)
{
    platform::FakePlatform p;
    p.folder = pf.path();
    app::RemoveLeftoverTemporaries(p);
    Form1 f(p);
    try {
        app::StartUp(f);
    } catch (const platform::ProgramEnded&) {
        EXPECT_EQ(p.boxes.size(), 1) << app_test::boxesShown(p);
        box = p.boxes.isEmpty() ? QString() : p.boxes[0].text;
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

// Puts folder's DateKP, as it is, in place of target's: a copy (cp -a keeps its hidden files), or
// the folder itself moved.
void copyDateKP(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(from + u'/' + name, to + u'/' + name)) << name.toStdString();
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
        int low = 1, high = 2000;   // moveCameTo(high) >= 2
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
    QString kept(const QString& target) const { return QStringLiteral("DateKP/") + QString::fromLatin1(entry(target)[2]); }
    QString temporary(const QString& target) const
    {
        return QStringLiteral("DateKP/") + QString::fromLatin1(entry(target)[1]);
    }
};

// A file of the writer's own left by a write long ago, which no journal names.
const QString Leftover = QStringLiteral("DateKP/.kp-Leftover");

// The start of the program on pf stops and touches nothing, a leftover of the writer's own too;
// the mend, asked again, refuses the same way, naming file (the journal where none is given).
void expectRefused(const testing_support::ProgramFolder& pf, platform::MendFailure failure, QString file = {})
{
    if (file.isEmpty()) file = pf.path(Journal);
    pf.writeBytes(Leftover, "left by a write long ago");
    const QMap<QString, QByteArray> before = tree(pf.path());
    QString box;
    ASSERT_TRUE(startStops(pf, box));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(tree(pf.path()), before);
    const platform::Mended mended = platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames);
    EXPECT_EQ(mended.failure, failure);
    EXPECT_EQ(mended.file, file);
    EXPECT_EQ(tree(pf.path()), before);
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
// it never writes: nothing in the program folder or beside it changes, the start stops and says
// which file, that the site base files were left as they are, and what to do.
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
        {"another format", "KiporaKR files written together 4\nBaza.kpb .kp-CCCCCCCC - - -\n",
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
        EXPECT_EQ(tree(pf.path()), before);
        EXPECT_EQ(platform::mendFilesTogether(pf.path(QStringLiteral("DateKP")), RecordNames).failure, one.failure);
        QFile left(decoy);
        EXPECT_TRUE(left.open(QIODevice::ReadOnly));
        EXPECT_EQ(left.readAll(), QByteArray("decoy"));
        EXPECT_EQ(QDir(beside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("decoy.txt")});
    }
}

// A journal the start cannot read (not a plain file; no permission, as a user other than root):
// nothing is swept (the files it may name stay), the start stops and says so. Once it can be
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
        EXPECT_EQ(tree(cut.pf.path()), before);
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
    ASSERT_EQ(::rename(from.constData(), QFile::encodeName(killed.pf.path(QStringLiteral("DateKP/Baza.kpb"))).constData()),
              0);
    expectMended(killed.pf, killed.moved.before);
}

// A write killed while its journal was written (before any rename): the journal is cut short and
// the new and kept files lie beside the record. The sweep before the mend keeps them all, since
// it cannot tell what such a journal names; the start takes the journal away, the record stays
// as it was, and the leftovers go once the mend is done.
TEST(RecordJournal, AJournalCutShortGoesAndItsLeftoversAfterIt)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const QList<QByteArray> before = durable_test::recordBytes(pf.path());
    pf.writeBytes(QStringLiteral("DateKP/.kp-AAAAAAAA"), "new site base");
    pf.writeBytes(QStringLiteral("DateKP/.kp-BBBBBBBB"), pf.readBytes(QStringLiteral("DateKP/Baza.kpb")));
    pf.writeBytes(Journal, "KiporaKR files written together 2\nBaza.kpb .kp-AAAAAAAA .kp-BBBB");
    expectMended(pf, before);
    EXPECT_FALSE(pf.exists(Journal));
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

// A journal that stops before its end line (cut anywhere, or followed by zeros as a crash may
// leave) was cut short while it was written, before any rename: it goes, with the files it
// names. Cut so after a rename (its target no longer the file kept aside) it is damaged, not cut
// short: the start refuses it and touches nothing.
TEST(RecordJournal, AJournalCutShortGoesOnlyWhileItsTargetsAreItsKeptFiles)
{
    const QList<QPair<const char*, QByteArray (*)(const QByteArray&)>> cuts{
        {"before its end line", [](const QByteArray& j) { return j.left(j.indexOf("\nend ") + 1); }},
        {"within its end line", [](const QByteArray& j) { return j.left(j.indexOf("\nend ") + 9); }},
        {"within its second entry",
         [](const QByteArray& j) { return j.left(j.indexOf('\n', j.indexOf('\n') + 1) + 6); }},
        {"its end line zeros",
         [](const QByteArray& j) {
             const qsizetype end = j.indexOf("\nend ") + 1;
             return j.left(end) + QByteArray(j.size() - end + 4096, '\0');
         }},
    };
    for (const auto& [what, cut] : cuts) {
        SCOPED_TRACE(what);
        {
            SCOPED_TRACE("no rename made");
            KilledMove killed(0);
            ASSERT_FALSE(HasFailure());
            killed.pf.writeBytes(Journal, cut(killed.pf.readBytes(Journal)));
            expectMended(killed.pf, killed.moved.before);
            EXPECT_FALSE(killed.pf.exists(Journal));
        }
        SCOPED_TRACE("the site base renamed over");
        KilledMove killed(1);
        ASSERT_FALSE(HasFailure());
        killed.pf.writeBytes(Journal, cut(killed.pf.readBytes(Journal)));
        expectRefused(killed.pf, platform::MendFailure::Damaged);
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
TEST(RecordJournal, AMendKilledAnywhereRunsAgainToTheSameEnd)
{
    for (const bool neither : {false, true}) {
        SCOPED_TRACE(neither ? "neither whole" : "completed");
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
        for (int killAt = 1;; ++killAt) {
            SCOPED_TRACE("the start killed at call " + std::to_string(killAt));
            ASSERT_LT(killAt, 2000) << "the start never ended";
            copyDateKP(aside.path(), folder);
            const durable_test::Ended ended = durable_test::changeRecord(pf.path(), "start", killAt);
            if (ended.exited) break;
            ASSERT_EQ(ended.status, SIGKILL) << ended.printed.toStdString();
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
}
