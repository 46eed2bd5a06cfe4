// The site record's files as symbolic links, with the real writer on real files and real starts
// of the program of the tests (kipora_record_change): a change goes where the links lead and the
// links stay; files whose links lead into one folder are written together there, with the
// journal there; files that lead into several folders are still written, each alone, and every
// start says so once, before any change; a loop is refused and stays a loop; the leftovers of
// cut writes where the links lead go at the start.
#include "SiteRecordChecks.h"

#include "app/AppTestSupport.h"
#include "app/FileMessages.h"
#include "app/Modes.h"
#include "platform/FilesTogether.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using durable_test::Layout;

// Sites a1.ru, b2.ru and c3.ru (c3.ru in ЧС), each with its own refused host and statistics.
void writeSiteRecord(const testing_support::ProgramFolder& pf)
{
    durable_test::writeSiteRecord(pf, {QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru")},
                                  QStringLiteral("c3.ru"));
}

// How many notices the program of the tests printed it was given.
qsizetype noticesPrinted(const durable_test::Ended& ended)
{
    return ended.printed.count("\nnotice: ") + ended.printed.startsWith("notice: ");
}

// How many boxes the program of the tests printed it showed.
qsizetype boxesPrinted(const durable_test::Ended& ended)
{
    return ended.printed.count("\nbox: ") + ended.printed.startsWith("box: ");
}

// Every entry of a tree (durable_test::tree), a line each, as a failure shows it.
std::string listed(const QMap<QString, QByteArray>& tree)
{
    std::string all;
    for (auto it = tree.cbegin(); it != tree.cend(); ++it)
        all += it.key().toStdString() + " " + it.value().toStdString() + "\n";
    return all;
}

// Whether path is a regular file (no link).
bool plainFile(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The record a move of a1.ru down leaves, with the files in DateKP as the package lays them out.
QList<QByteArray> recordAfterMove()
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const durable_test::Ended moved = durable_test::changeRecord(pf.path(), "move", 0);
    EXPECT_TRUE(moved.exited && moved.status == 0) << moved.printed.toStdString();
    return durable_test::recordBytes(pf.path());
}

// The record of pf with every file a link into Sync, and a file there named as the writer names
// its temporaries (".kp-AbCd1234"); the folder Sync.
QString linkedElsewhereWithTemporary(const testing_support::ProgramFolder& pf)
{
    writeSiteRecord(pf);
    durable_test::layOut(pf, Layout::LinksElsewhere);
    pf.writeBytes(QStringLiteral("Sync/.kp-AbCd1234"), "new, or an old file kept aside");
    return durable_test::syncFolder(pf);
}

} // namespace

// A start and a change of the record (a1.ru moved down) for each way of laying its files out
// through links: the change is where the links lead, byte for byte what it is without links, the
// links are the links they were, the files they lead to plain files, nothing of the writer's own
// is left in DateKP or where the links lead, and the next start shows the change. Files that
// lead into more than one folder are told at each start in one notice naming each file and
// where it leads; files in one folder are told nothing.
TEST(RecordLinks, AChangeIsWrittenWhereTheLinksLeadAndTheLinksStay)
{
    const QList<QByteArray> after = recordAfterMove();
    ASSERT_FALSE(HasFailure());
    for (const Layout layout : {Layout::LinkWithin, Layout::LinksElsewhere, Layout::Mixed}) {
        SCOPED_TRACE(durable_test::layoutName(layout));
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        const QString together = durable_test::layOut(pf, layout);
        const QString dateKP = pf.path(QStringLiteral("DateKP"));
        const QMap<QString, QByteArray> links = durable_test::linksIn(dateKP);
        ASSERT_FALSE(links.isEmpty());
        const QList<QByteArray> before = durable_test::recordBytes(pf.path());
        ASSERT_NE(before, after);

        const durable_test::Ended moved = durable_test::changeRecord(pf.path(), "move", 0);
        EXPECT_TRUE(moved.exited && moved.status == 0) << moved.printed.toStdString();
        EXPECT_EQ(durable_test::recordBytes(pf.path()), after);
        EXPECT_EQ(durable_test::linksIn(dateKP), links);
        for (const QString& name : durable_test::RecordNames)
            EXPECT_TRUE(plainFile(QFileInfo(pf.path(QStringLiteral("DateKP/") + name)).canonicalFilePath()))
                << name.toStdString();
        for (const QString& folder : {dateKP, durable_test::syncFolder(pf)})
            EXPECT_TRUE(durable_test::writerLeftoversIn(folder).isEmpty())
                << folder.toStdString() << ": " << durable_test::writerLeftoversIn(folder).join(u' ').toStdString();

        if (layout == Layout::Mixed) {
            ASSERT_EQ(noticesPrinted(moved), 1) << moved.printed.toStdString();
            const QString notice = QString::fromLocal8Bit(moved.printed);
            EXPECT_TRUE(notice.contains(QStringLiteral("...\\DateKP\\Baza.kpb → ") + durable_test::syncFolder(pf) +
                                        QStringLiteral("/Baza.kpb")))
                << notice.toStdString();
            for (const QString& name :
                 {QStringLiteral("BlackBaza.kpb"), QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb")})
                EXPECT_TRUE(notice.contains(QStringLiteral("...\\DateKP\\") + name + QStringLiteral(" → ") + dateKP +
                                            u'/' + name))
                    << notice.toStdString();
        } else {
            EXPECT_EQ(noticesPrinted(moved), 0) << moved.printed.toStdString();
            EXPECT_FALSE(platform::filesApart(together));
        }

        durable_test::NextStart next(pf.path());
        EXPECT_TRUE(next.p.boxes.isEmpty()) << next.p.boxes.first().text.toStdString();
        EXPECT_EQ(next.p.notices.size(), layout == Layout::Mixed ? 1 : 0);
        EXPECT_EQ(next.f->List1.items().indexOf(QStringLiteral("a1.ru")),
                  next.f->List1.items().indexOf(QStringLiteral("b2.ru")) + 1);
        EXPECT_TRUE(durable_test::sitesPaired(*next.f));
        EXPECT_EQ(durable_test::linksIn(dateKP), links);
    }
}

// Links whose files are not there yet lead where the files are made: the start makes the refused
// hosts' and the statistics' files in Sync, where the links lead, and the links stay.
TEST(RecordLinks, ALinkToAFileNotThereYetIsWrittenWhereItLeads)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    durable_test::layOut(pf, Layout::LinksElsewhere);
    for (const QString& name : {QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb")})
        ASSERT_TRUE(QFile::remove(pf.path(QStringLiteral("Sync/") + name)));
    const QMap<QString, QByteArray> links = durable_test::linksIn(pf.path(QStringLiteral("DateKP")));

    const durable_test::Ended started = durable_test::changeRecord(pf.path(), "start", 0);
    EXPECT_TRUE(started.exited && started.status == 0) << started.printed.toStdString();
    for (const QString& name : {QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb")}) {
        EXPECT_TRUE(plainFile(pf.path(QStringLiteral("Sync/") + name))) << name.toStdString();
        EXPECT_GT(QFileInfo(pf.path(QStringLiteral("Sync/") + name)).size(), 0) << name.toStdString();
    }
    EXPECT_EQ(durable_test::linksIn(pf.path(QStringLiteral("DateKP"))), links);

    durable_test::NextStart next(pf.path());
    EXPECT_TRUE(next.p.boxes.isEmpty()) << next.p.boxes.first().text.toStdString();
    EXPECT_EQ(next.f->List1.items().indexOf(QStringLiteral("b2.ru")),
              next.f->List1.items().indexOf(QStringLiteral("a1.ru")) + 1);
}

// One file of the record a link that leads where nothing can be written (round in a loop, into a
// folder that is not there, to a folder), the other three fine, the user's own file kept in Sync:
// the start ends at its one box, which names that file, before anything reads or writes the
// record or any other file, so no change of the sites is made that could not be kept; a loop
// stays a loop. The link pointed at the file as the box says, the change is made and written
// through it.
TEST(RecordLinks, OneLinkThatLeadsNowhereEndsTheStartAndTouchesNothing)
{
    const QList<QByteArray> after = recordAfterMove();
    ASSERT_FALSE(HasFailure());
    enum class Dead { Nowhere, Loop, Folder };
    for (const QString& name : durable_test::RecordNames) {
        for (const Dead dead : {Dead::Nowhere, Dead::Loop, Dead::Folder}) {
            SCOPED_TRACE(name.toStdString() + (dead == Dead::Nowhere ? " nowhere" : dead == Dead::Loop ? " loop" : " folder"));
            testing_support::ProgramFolder pf;
            writeSiteRecord(pf);
            const QString dateKP = pf.path(QStringLiteral("DateKP"));
            const QString at = dateKP + u'/' + name;
            ASSERT_TRUE(QDir().mkpath(pf.path(QStringLiteral("Sync/Folder"))));
            ASSERT_TRUE(QFile::rename(at, pf.path(QStringLiteral("Sync/")) + name));
            const QString to = dead == Dead::Nowhere ? QStringLiteral("../Gone/") + name
                               : dead == Dead::Loop  ? name + QStringLiteral("-loop")
                                                     : QStringLiteral("../Sync/Folder");
            ASSERT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(at).constData()), 0);
            if (dead == Dead::Loop) {
                ASSERT_EQ(::symlink(QFile::encodeName(name).constData(),
                                    QFile::encodeName(at + QStringLiteral("-loop")).constData()),
                          0);
            }
            const std::string tree = listed(durable_test::tree(pf.path()));
            const std::string state = durable_test::folderState(dateKP).toStdString();

            const durable_test::Ended moved = durable_test::changeRecord(pf.path(), "move", 0);
            ASSERT_TRUE(moved.exited) << moved.printed.toStdString();
            EXPECT_TRUE(moved.printed.contains("ended by program ended")) << moved.printed.toStdString();
            EXPECT_EQ(boxesPrinted(moved), 1) << moved.printed.toStdString();
            const QString printed = QString::fromUtf8(moved.printed);
            EXPECT_TRUE(printed.contains(QStringLiteral("box: Этот файл базы сайтов ведёт (по ссылке) туда, где его "
                                                        "записать нельзя:")) &&
                        printed.contains(QStringLiteral("\n...\\DateKP\\") + name + QStringLiteral(" → ")))
                << moved.printed.toStdString();
            EXPECT_TRUE(printed.contains(QStringLiteral("поэтому она закрывается"))) << moved.printed.toStdString();
            EXPECT_EQ(noticesPrinted(moved), 0) << moved.printed.toStdString();
            EXPECT_EQ(listed(durable_test::tree(pf.path())), tree);
            EXPECT_EQ(durable_test::folderState(dateKP).toStdString(), state);

            // Mended as the box says: the change goes through the link to the file.
            ASSERT_TRUE(QFile::remove(at));
            ASSERT_EQ(::symlink(QFile::encodeName(QStringLiteral("../Sync/") + name).constData(),
                                QFile::encodeName(at).constData()),
                      0);
            const durable_test::Ended again = durable_test::changeRecord(pf.path(), "move", 0);
            EXPECT_TRUE(again.exited && again.status == 0) << again.printed.toStdString();
            EXPECT_EQ(durable_test::recordBytes(pf.path()), after);
            EXPECT_TRUE(plainFile(pf.path(QStringLiteral("Sync/")) + name));
        }
    }
}

// Where the links lead outside the program's folders, the start removes what writes cut short
// left there that are the writer's own (its temporaries, by their names), and nothing else: not a
// file of another name, not a file of that shape that is a link, not a folder.
TEST(RecordLinks, TheWritersLeftoversWhereTheLinksLeadGoAtTheStart)
{
    testing_support::ProgramFolder pf;
    const QString sync = linkedElsewhereWithTemporary(pf);
    pf.writeBytes(QStringLiteral("Sync/.kp-notmine"), "the user's");
    pf.writeBytes(QStringLiteral("Sync/notes.txt"), "the user's");
    ASSERT_TRUE(QDir().mkpath(sync + QStringLiteral("/.kp-Folder01")));
    ASSERT_EQ(::symlink("notes.txt", QFile::encodeName(sync + QStringLiteral("/.kp-Linked01")).constData()), 0);

    const durable_test::Ended started = durable_test::changeRecord(pf.path(), "start", 0);
    EXPECT_TRUE(started.exited && started.status == 0) << started.printed.toStdString();
    EXPECT_FALSE(QFileInfo::exists(sync + QStringLiteral("/.kp-AbCd1234")));
    for (const QString& kept :
         {QStringLiteral(".kp-notmine"), QStringLiteral("notes.txt"), QStringLiteral(".kp-Folder01")})
        EXPECT_TRUE(QFileInfo::exists(sync + u'/' + kept)) << kept.toStdString();
    EXPECT_TRUE(QFileInfo(sync + QStringLiteral("/.kp-Linked01")).isSymLink());
}

// A journal the start cannot read where the links lead stops the start there, as it does in
// DateKP, and the writer's temporaries beside it stay for its mend.
TEST(RecordLinks, AJournalWhereTheLinksLeadIsLookedAtByTheStart)
{
    testing_support::ProgramFolder pf;
    const QString sync = linkedElsewhereWithTemporary(pf);
    ASSERT_TRUE(QDir().mkpath(sync + QStringLiteral("/.kp-journal")));

    const durable_test::Ended started = durable_test::changeRecord(pf.path(), "start", 0);
    EXPECT_EQ(started.status, 3) << started.printed.toStdString();
    EXPECT_TRUE(started.printed.contains("Запуск программы прерван")) << started.printed.toStdString();
    // The box names the journal where it is, as the system writes its path, not in DateKP.
    EXPECT_TRUE(started.printed.contains((sync + QStringLiteral("/.kp-journal")).toUtf8()))
        << started.printed.toStdString();
    EXPECT_FALSE(started.printed.contains("\\.kp-journal")) << started.printed.toStdString();
    EXPECT_TRUE(QFileInfo::exists(sync + QStringLiteral("/.kp-AbCd1234")));
}

// Files that lead into several folders are written one by one, in the record's order: one the
// disk refuses (a move's refused hosts) leaves those before it written where they lead, and
// waits, with those after it, for the next write, which the program's end makes once the disk
// takes it.
TEST(RecordLinks, FilesApartAreWrittenOneByOneAndTheRestWait)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    durable_test::layOut(pf, Layout::Mixed);
    const QList<QByteArray> before = durable_test::recordBytes(pf.path());
    const QList<QByteArray> after = recordAfterMove();
    durable_test::NextStart start(pf.path());
    Form1& f = *start.f;
    ASSERT_EQ(start.p.notices.size(), 1);
    const QString noFO = pf.path(QStringLiteral("DateKP/NoFO.kpb"));
    start.p.failingWrites.insert(noFO);
    f.List6.setListIndex(0);
    app::PictCom_MouseDown(f, 2); // ШАБЛОНЫ
    f.Check20.setValue(1);        // КОНСТРУКТОР: the list of sites shows
    f.Option10.setValue(true);
    f.List7.setText(QStringLiteral("a1.ru"));
    f.Command37.press(); // down
    // The site base went where it leads; the refused hosts and the statistics wait.
    const QList<QByteArray> now = durable_test::recordBytes(pf.path());
    EXPECT_EQ(now[0], after[0]);
    EXPECT_EQ(now[1], after[1]);
    EXPECT_EQ(now[2], before[2]);
    EXPECT_EQ(now[3], before[3]);
    EXPECT_EQ(QStringList(f.PendingFiles.keys()), (QStringList{noFO, pf.path(QStringLiteral("DateKP/Stat.kpb"))}));
    EXPECT_EQ(start.p.boxes.size(), 1) << app_test::boxesShown(start.p);
    EXPECT_EQ(start.p.notices.size(), 1);

    start.p.failingWrites.clear();
    app::WritePendingFiles(f);
    EXPECT_TRUE(f.PendingFiles.isEmpty());
    EXPECT_EQ(durable_test::recordBytes(pf.path()), after);
    EXPECT_TRUE(QFileInfo(pf.path(QStringLiteral("DateKP/Baza.kpb"))).isSymLink());
}

// The record's files in a folder other users may change (writable by all, as a shared
// synchronised folder or /tmp is; or by a group of others): every start says so once in a
// notice naming the folder (or the folders, where the files lie in two), before any change, and
// goes on; in a folder only the user may change it says nothing.
TEST(RecordLinks, AFolderOthersMayChangeIsToldAtEachStart)
{
    struct Way {
        const char* what;
        Layout layout;
        mode_t mode;
        bool othersGroup; // the folder's group another's (nogroup): needs root
    };
    for (const Way& way : {Way{"DateKP writable by all", Layout::Plain, 01777, false},
                           Way{"links into a folder writable by all", Layout::LinksElsewhere, 01777, false},
                           Way{"links into a folder of another group", Layout::LinksElsewhere, 0775, true},
                           Way{"a link into a second folder, both writable by all", Layout::Mixed, 01777, false}}) {
        SCOPED_TRACE(way.what);
        if (way.othersGroup && ::geteuid() != 0) continue;
        testing_support::ProgramFolder pf;
        writeSiteRecord(pf);
        QStringList folders{durable_test::layOut(pf, way.layout)};
        if (way.layout == Layout::Mixed) folders.prepend(durable_test::syncFolder(pf));
        for (const QString& folder : folders) {
            const QByteArray at = QFile::encodeName(folder);
            if (way.othersGroup) { ASSERT_EQ(::chown(at.constData(), uid_t(-1), 65534), 0); }
            ASSERT_EQ(::chmod(at.constData(), way.mode), 0);
        }
        const durable_test::Ended shared = durable_test::changeRecord(pf.path(), "start", 0);
        EXPECT_TRUE(shared.exited && shared.status == 0) << shared.printed.toStdString();
        ASSERT_EQ(noticesPrinted(shared), 1) << shared.printed.toStdString();
        const QString notice = QString::fromUtf8(shared.printed);
        EXPECT_TRUE(notice.contains(folders.size() == 1
                                        ? QStringLiteral("Файлы базы сайтов лежат в папке, которую могут изменять и "
                                                         "другие пользователи:\r\n\r\n")
                                        : QStringLiteral("Файлы базы сайтов лежат в папках, которые могут изменять и "
                                                         "другие пользователи:\r\n\r\n")) &&
                    notice.contains(folders.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n")) &&
                    notice.contains(QStringLiteral("перенесите файлы базы сайтов в папку, изменять которую можете "
                                                   "только вы")))
            << notice.toStdString();

        for (const QString& folder : folders) ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        const durable_test::Ended own = durable_test::changeRecord(pf.path(), "start", 0);
        EXPECT_TRUE(own.exited && own.status == 0) << own.printed.toStdString();
        // Files in two folders are told apart at every start all the same.
        EXPECT_EQ(noticesPrinted(own), way.layout == Layout::Mixed ? 1 : 0) << own.printed.toStdString();
        EXPECT_FALSE(QString::fromUtf8(own.printed).contains(QStringLiteral("другие пользователи")))
            << own.printed.toStdString();
    }
}

namespace {

// The record of pf moved into Sync under names DateKP does not hold ("my-Baza.txt"…), each file
// in DateKP a link to its own; their names there, in the record's order.
QStringList linkedUnderOtherNames(const testing_support::ProgramFolder& pf)
{
    writeSiteRecord(pf);
    QStringList names;
    for (const QString& name : durable_test::RecordNames) {
        const QString there = QStringLiteral("my-") + QFileInfo(name).completeBaseName() + QStringLiteral(".txt");
        durable_test::moveAndLink(pf, name, QStringLiteral("Sync/") + there, "../Sync/" + there.toUtf8());
        names.append(there);
    }
    return names;
}

} // namespace

// A move killed between its renames where the links lead (Sync, under other names): the start that
// puts it back names each file put back where it is, beside the DateKP name the user knows, never
// "(...\DateKP)" alone; where neither the old files nor the new are whole, the box names the file
// that cannot be put back, the copies kept and the journal where they are, as the system writes
// their paths.
TEST(RecordLinks, TheMessagesNameTheFilesWhereTheLinksLead)
{
    testing_support::ProgramFolder pf;
    const QStringList names = linkedUnderOtherNames(pf);
    const QString sync = durable_test::syncFolder(pf);
    ASSERT_GT(durable_test::killBetweenRenames(pf.path(), "move", sync, names), 0)
        << "no kill fell between the renames of the move";
    // What the kill left where the links lead, to lay out again.
    QMap<QString, QByteArray> killed;
    for (const QString& name : QDir(sync).entryList(QDir::Files | QDir::Hidden | QDir::System))
        killed.insert(name, pf.readBytes(QStringLiteral("Sync/") + name));

    const durable_test::Ended started = durable_test::changeRecord(pf.path(), "start", 0);
    EXPECT_TRUE(started.exited && started.status == 0) << started.printed.toStdString();
    const QString printed = QString::fromUtf8(started.printed);
    EXPECT_EQ(noticesPrinted(started), 1) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("notice: Последнее изменение базы сайтов отменено")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("...\\DateKP\\Baza.kpb → ") + sync + QStringLiteral("/my-Baza.txt")))
        << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("(...\\DateKP)"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("box: "))) << printed.toStdString();

    // The same kill, the old site base kept aside and a new file not yet renamed in both gone.
    for (const QString& name : QDir(sync).entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(sync + u'/' + name);
    for (auto it = killed.cbegin(); it != killed.cend(); ++it)
        pf.writeBytes(QStringLiteral("Sync/") + it.key(), it.value());
    QFile journal(sync + QStringLiteral("/.kp-journal"));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = journal.readAll().split('\n');
    ASSERT_GT(lines.size(), 2);
    const QList<QByteArray> baza = lines[1].split(' ');
    ASSERT_EQ(baza[0], "my-Baza.txt");
    ASSERT_NE(baza[2], "-");
    ASSERT_TRUE(QFile::remove(sync + u'/' + QString::fromUtf8(baza[2])));
    bool newGone = false;
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> entry = line.split(' ');
        if (newGone || entry.size() < 3 || line.startsWith("end ")) continue;
        newGone = QFile::remove(sync + u'/' + QString::fromUtf8(entry[1]));
    }
    ASSERT_TRUE(newGone) << "the kill left no new file to take away";

    const durable_test::Ended stopped = durable_test::changeRecord(pf.path(), "start", 0);
    const QString box = QString::fromUtf8(stopped.printed);
    EXPECT_EQ(stopped.status, 3) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("прежний вид файла ...\\DateKP\\Baza.kpb → ") + sync +
                             QStringLiteral("/my-Baza.txt,")))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("удалите файл ") + sync + QStringLiteral("/.kp-journal ")))
        << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("(...\\DateKP; ссылки ведут в папку ") + sync + u')')) << box.toStdString();
    const platform::Mended mended = platform::mendFilesTogether(sync, names);
    ASSERT_EQ(mended.failure, platform::MendFailure::Neither);
    ASSERT_FALSE(mended.saved.isEmpty());
    for (const QString& name : mended.saved) {
        EXPECT_TRUE(QFileInfo::exists(sync + u'/' + name)) << name.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("\r\n") + sync + u'/' + name + QStringLiteral("\r\n")))
            << name.toStdString() << " is not named in\n"
            << box.toStdString();
    }
    EXPECT_FALSE(box.contains(QStringLiteral("\\.kp-")) || box.contains(QStringLiteral("\\my-"))) << box.toStdString();
}

// A record file whose link leads where nothing can be written (round in a loop, into a folder that
// is not there, to a folder): the start tells it before anything reads or writes the record, in
// one box naming each such file, where its link points and why, and ends there; nothing is
// written and the links stay as they were.
TEST(RecordLinks, ALinkThatLeadsNowhereIsToldAtTheStart)
{
    testing_support::ProgramFolder pf;
    writeSiteRecord(pf);
    const QString dateKP = pf.path(QStringLiteral("DateKP"));
    const auto link = [&](const char* name, const char* to) {
        const QString at = dateKP + u'/' + QString::fromUtf8(name);
        QFile::remove(at);
        ASSERT_EQ(::symlink(to, QFile::encodeName(at).constData()), 0) << name;
    };
    link("Stat.kpb", "Stat-loop.kpb");
    link("Stat-loop.kpb", "Stat.kpb");
    link("NoFO.kpb", "../Gone/NoFO.kpb");
    ASSERT_TRUE(QDir().mkpath(pf.path(QStringLiteral("Sync/BlackBaza.kpb"))));
    link("BlackBaza.kpb", "../Sync/BlackBaza.kpb");
    const QMap<QString, QByteArray> links = durable_test::linksIn(dateKP);

    const std::string tree = listed(durable_test::tree(pf.path()));

    const durable_test::Ended started = durable_test::changeRecord(pf.path(), "start", 0);
    ASSERT_TRUE(started.exited) << started.printed.toStdString();
    const QString printed = QString::fromUtf8(started.printed);
    EXPECT_EQ(noticesPrinted(started), 0) << printed.toStdString();
    EXPECT_EQ(boxesPrinted(started), 1) << printed.toStdString();
    EXPECT_TRUE(started.printed.contains("ended by program ended")) << printed.toStdString();
    EXPECT_EQ(listed(durable_test::tree(pf.path())), tree);
    // The first box the start shows.
    const QString real = QFileInfo(pf.path()).canonicalFilePath();
    struct Told {
        const char* file;
        QString says;
    };
    for (const Told& told :
         {Told{"Stat.kpb", QStringLiteral(" → ") + dateKP + QStringLiteral("/Stat-loop.kpb: ссылки ведут по кругу")},
          Told{"NoFO.kpb", QStringLiteral(" → ") + pf.path(QStringLiteral("Gone/NoFO.kpb")) +
                               QStringLiteral(": папки, в которую ведёт ссылка, нет")},
          Told{"BlackBaza.kpb", QStringLiteral(" → ") + pf.path(QStringLiteral("Sync/BlackBaza.kpb")) +
                                    QStringLiteral(": там папка, а не файл")}}) {
        const QString line = QStringLiteral("...\\DateKP\\") + QString::fromUtf8(told.file) + told.says;
        EXPECT_TRUE(printed.contains(line) || printed.contains(QString(line).replace(pf.path(), real)))
            << line.toStdString() << " is not told in\n"
            << printed.toStdString();
    }
    EXPECT_TRUE(printed.indexOf(QStringLiteral("box: ")) ==
                printed.indexOf(QStringLiteral("box: Эти файлы базы сайтов ведут (по ссылкам) туда, где их записать "
                                               "нельзя")))
        << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("\\Baza.kpb → "))) << printed.toStdString();
    EXPECT_EQ(durable_test::linksIn(dateKP), links);
}
