// The journal of a site record write that did not end, as the next start meets it, with the real
// writer on real files: a program folder copied or moved with it mends where it now is (the
// source untouched); a journal planted to name files outside DateKP, or one the start cannot
// read, or one whose kept old files are gone or changed, touches nothing and stops the start
// with a message that says what to do; a journal the last build wrote (full paths) is mended.
#include "SiteRecordChecks.h"

#include "app/AppTestSupport.h"
#include "platform/FilesTogether.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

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
        {"another format", "KiporaKR files written together 3\nBaza.kpb .kp-CCCCCCCC - - -\n"},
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
        const QMap<QString, QByteArray> before = tree(pf.path());
        QString box;
        ASSERT_TRUE(startStops(pf, box));
        EXPECT_TRUE(box.startsWith(QStringLiteral("Запуск программы прерван: файл ...\\DateKP\\.kp-journal записан не "
                                                  "этой программой")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("Файлы базы сайтов (...\\DateKP) оставлены как есть")));
        EXPECT_TRUE(box.contains(QStringLiteral("удалите файл ...\\DateKP\\.kp-journal и запустите программу снова")));
        EXPECT_EQ(tree(pf.path()), before);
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

// A kept old file gone or changed since the write: the record cannot be put back as it was, so
// the start says so, names the file, and touches nothing. A kept file already put back by a mend
// cut short is no loss: its target holds what was kept.
TEST(RecordJournal, AKeptFileGoneOrChangedStopsTheStartAndTouchesNothing)
{
    for (const char* how : {"gone", "changed"}) {
        SCOPED_TRACE(how);
        CutFolder cut;
        // The site base was renamed over: its kept file is the old site base's only name.
        const QList<QByteArray> fields = journalLines(cut.pf)[1].split(' ');
        ASSERT_EQ(fields[0], "Baza.kpb");
        const QString kept = QStringLiteral("DateKP/") + QString::fromLatin1(fields[2]);
        if (QByteArray(how) == "gone") cut.pf.remove(kept);
        else cut.pf.writeBytes(kept, cut.pf.readBytes(kept).replace("c3.ru", "c4.ru"));
        const QMap<QString, QByteArray> before = tree(cut.pf.path());
        QString box;
        ASSERT_TRUE(startStops(cut.pf, box));
        EXPECT_TRUE(box.startsWith(QStringLiteral("Запуск программы прерван: запись базы сайтов не была закончена, а "
                                                  "прежний вид файла ...\\DateKP\\Baza.kpb")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("удалите файл ...\\DateKP\\.kp-journal")));
        EXPECT_EQ(tree(cut.pf.path()), before);
    }

    CutFolder cut;
    const QList<QByteArray> fields = journalLines(cut.pf)[1].split(' ');
    const QByteArray from = QFile::encodeName(cut.pf.path(QStringLiteral("DateKP/") + QString::fromLatin1(fields[2])));
    ASSERT_EQ(::rename(from.constData(), QFile::encodeName(cut.pf.path(QStringLiteral("DateKP/Baza.kpb"))).constData()),
              0);
    expectMended(cut.pf, cut.before);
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
