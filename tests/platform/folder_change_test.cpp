// Folders changed by another process while the program lists them: links of every kind, a
// process churning the folder, names that are not UTF-8, temporary files coming and going
// beside the news, and new files that must never take a name something else already has.
#include "fake/FakePlatform.h"
#include "platform/FolderJournal.h"
#include "runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include "support/Waits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

using Stamped = platform::Platform::StampedNames;

namespace platform {
// A stamp as a failing assertion shows it.
inline void PrintTo(const Platform::FileStamp& s, std::ostream* os)
{
    *os << "{modified " << s.modifiedNs << ", size " << s.size << ", changed " << s.changedNs << ", file " << s.fileId << '}';
}
} // namespace platform
using testing_support::ProgramFolder;
using testing_support::cp1251;

namespace {

QByteArray local(const QString& path) { return QFile::encodeName(path); }

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}


// What a return would take of folder (the files told of since the last stamped listing, last)
// against a fresh look by another platform: every file that differs from last is among them,
// with its stamp now (the empty stamp for one no longer listed). Nothing to check where the
// journal answers that only a listing tells.
void expectToldOfEveryChange(platform::Platform& p, const QString& folder, const Stamped& last)
{
    const auto told = p.changedSinceStampedListing(folder, "*.txt", Qt::CaseInsensitive);
    if (!told) return;
    platform::FakePlatform fresh;
    const Stamped truth = fresh.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);
    auto toldOf = [&](const QString& name) {
        const qsizetype at = told->names.indexOf(name);
        return at < 0 ? std::optional<platform::Platform::FileStamp>() : told->stamps[at];
    };
    for (qsizetype i = 0; i < truth.names.size(); ++i) {
        const qsizetype before = last.names.indexOf(truth.names[i]);
        if (before < 0 || last.stamps[before] != truth.stamps[i]) {
            EXPECT_EQ(toldOf(truth.names[i]), truth.stamps[i]) << truth.names[i].toStdString() << " not told";
        }
    }
    for (const QString& name : last.names) {
        if (!truth.names.contains(name)) {
            EXPECT_EQ(toldOf(name), platform::Platform::FileStamp{}) << name.toStdString() << " gone, not told";
        }
    }
}

// The listing the program keeps against a fresh look by another platform, after checking what
// a return would take since the last stamped listing (last, which becomes this listing).
void expectFresh(platform::Platform& p, const QString& folder, Stamped& last)
{
    expectToldOfEveryChange(p, folder, last);
    const Stamped kept = p.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);
    platform::FakePlatform fresh;
    const Stamped truth = fresh.listStampedFiles(folder, "*.txt", Qt::CaseInsensitive);
    EXPECT_EQ(kept.names, truth.names);
    EXPECT_EQ(kept.stamps, truth.stamps);
    EXPECT_EQ(p.listFiles(folder, "*.txt", Qt::CaseInsensitive), truth.names);
    last = kept;
}

// Makes count files in folder under names shaped as those of editors' and sync tools'
// temporaries (hidden, other extensions, the program's own writers' ".kp-") and removes each
// again at once, as they do (three notices each: made, closed, removed); first is the number
// of the first.
void makeAndRemoveTemporaries(const QString& folder, int first, int count)
{
    static const char* const shapes[] = {".kp-%08d", ".~lock.%d.txt#", "%d.txt.part", "%d.tmp", ".%d.txt", "%d.TXT~"};
    for (int i = first; i < first + count; ++i) {
        const QByteArray path = local(folder) + '/' + QString::asprintf(shapes[i % 6], i).toLatin1();
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ::close(fd);
        ASSERT_EQ(::unlink(path.constData()), 0);
    }
}

} // namespace

// Links made by another program after the listing: one leading nowhere that later finds its
// target, one to a folder, hard links within the folder and from outside it. Each listing
// after each step equals a fresh look.
TEST(FolderChanges, LinksOfEveryKindAreFollowed)
{
    ProgramFolder pf(false);
    const QString d = pf.path("MyNews");
    QDir().mkpath(d);
    QDir().mkpath(pf.path("elsewhere"));
    for (const char* n : {"0001.txt", "0002.txt"}) write(d + '/' + n, "news");
    write(pf.path("elsewhere/shared"), "outside");
    auto& p = pf.platform();
    Stamped last = p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
    const char* steps[] = {
        "ln -s 0900.txt 0901.txt",            // leads nowhere yet
        "printf new > 0900.txt",              // now it does
        "printf more >> 0900.txt",            // its target grows
        "ln 0001.txt 0003.txt",               // a second name of a listed file
        "printf changed >> 0003.txt",         // written through it
        "rm 0003.txt",                        // gone again: the first name has one name again
        "ln 0002.txt 0004.txt && printf x >> 0004.txt && rm 0004.txt",   // all between two listings
        "ln ../elsewhere/shared 0005.txt",    // a name of a file from outside
        "printf y >> ../elsewhere/shared",    // written through the outside name
        "chmod 600 ../elsewhere/shared",
        "mkdir sub && ln -s sub 0006.txt",    // a link to a folder is no file
        "rm 0900.txt",                        // the first link leads nowhere again
        "ln -s 0002.txt 0007.txt && ln -s 0007.txt 0008.txt",   // a chain
        "printf z >> 0002.txt",
        // Second names that are never listed themselves: not UTF-8 (Windows-1251 bytes),
        // hidden, of another extension; each written through, then removed.
        "ln 0002.txt \"$(printf '\\352\\356\\357\\350\\377.txt')\"",
        "printf w >> \"$(printf '\\352\\356\\357\\350\\377.txt')\"",
        "rm \"$(printf '\\352\\356\\357\\350\\377.txt')\"",
        "ln 0001.txt .0001.txt.kp",
        "printf h >> .0001.txt.kp",
        "ln 0001.txt 0001.bak && printf b >> 0001.bak",
        "rm .0001.txt.kp 0001.bak",
        "ln ../elsewhere/shared \"$(printf '\\352.txt')\" && printf s >> ../elsewhere/shared",
        "ln -s ../elsewhere/shared \"$(printf '\\353.txt')\" && rm \"$(printf '\\352.txt')\" && printf t >> ../elsewhere/shared",
        "rm \"$(printf '\\353.txt')\"",
        // A name looked at on every listing (a link, a second name of a file from outside)
        // goes, and comes back as a second name of a file that had only one: that file's
        // stamp moved with it.
        "ln -s 0900.txt 0910.txt",
        "rm 0910.txt && ln 0001.txt 0910.txt",
        "ln ../elsewhere/shared 0911.txt",
        "rm 0911.txt && ln 0002.txt 0911.txt",
        // A file with one name gets a second one that goes again before the next listing,
        // replaced by another file or removed: the first name's stamp moved all the same.
        "printf a > 0920.txt && printf b > 0921.txt && printf c > 0922.txt",
        "ln 0920.txt 0923.txt && mv 0921.txt 0923.txt",
        "rm 0922.txt && ln 0920.txt 0922.txt && rm 0922.txt",
    };
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        testing_support::runShellIn(d, QString::fromLatin1(step));
        expectFresh(p, d, last);
    }
    EXPECT_FALSE(p.listFiles(d, "*.txt", Qt::CaseInsensitive).contains("0901.txt"));
    testing_support::runShellIn(d, "printf back > 0900.txt");
    EXPECT_TRUE(p.listFiles(d, "*.txt", Qt::CaseInsensitive).contains("0901.txt"));
}

namespace {

// The churning process: for about ms milliseconds it creates, writes, renames, removes,
// links (both kinds, some leading nowhere) and changes the rights of files named 0000.txt …
// 0031.txt in folder, with names from a seeded sequence. It uses system calls only.
[[noreturn]] void churn(const char* folder, const char* outsideFile, unsigned seed, int ms)
{
    if (::chdir(folder) != 0) ::_exit(1);
    unsigned state = seed;
    auto next = [&state](unsigned n) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % n;
    };
    auto name = [](char* out, unsigned n) {
        out[0] = char('0' + n / 1000 % 10);
        out[1] = char('0' + n / 100 % 10);
        out[2] = char('0' + n / 10 % 10);
        out[3] = char('0' + n % 10);
        out[4] = '.', out[5] = 't', out[6] = 'x', out[7] = 't', out[8] = 0;
    };
    struct timespec start {}, now {};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 > ms) break;
        char a[9], b[9];
        name(a, next(32));
        name(b, next(32));
        switch (next(9)) {
        case 0: {
            const int fd = ::open(a, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                (void)!::write(fd, "\r\n++++++++++\r\ntitle\r\n", 21);
                ::close(fd);
            }
            break;
        }
        case 1: {
            const int fd = ::open(a, O_WRONLY | O_APPEND);
            if (fd >= 0) {
                (void)!::write(fd, "x", 1);
                ::close(fd);
            }
            break;
        }
        case 2: ::rename(a, b); break;
        case 3: ::unlink(a); break;
        case 4: ::symlink(b, a); break;                  // may lead nowhere
        case 5: ::link(a, b); break;
        case 6: ::chmod(a, next(2) ? 0600 : 0644); break;
        case 7: ::link(outsideFile, a); break;
        case 8: {
            const int fd = ::open(outsideFile, O_WRONLY | O_APPEND);
            if (fd >= 0) {
                (void)!::write(fd, "o", 1);
                ::close(fd);
            }
            break;
        }
        }
    }
    ::_exit(0);
}

} // namespace

// Another process churns the folder while the program lists it again and again; once it
// stops, the listing the program keeps is what a fresh look gives, names and stamps.
TEST(FolderChanges, ListingUnderChurnEqualsAFreshLook)
{
    for (unsigned round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        ProgramFolder pf(false);
        const QString d = pf.path("MyNews");
        QDir().mkpath(d);
        write(pf.path("shared"), "outside");
        for (int i = 0; i < 16; ++i) write(d + QString::asprintf("/%04d.txt", i), "news");
        auto& p = pf.platform();
        Stamped last = p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
        const QByteArray folder = local(d), shared = local(pf.path("shared"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) churn(folder.constData(), shared.constData(), round * 7919u, 600);
        int listings = 0;
        int status = 0;
        while (::waitpid(child, &status, WNOHANG) == 0) {
            last = p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
            ++listings;
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_GT(listings, 0);
        expectFresh(p, d, last);
    }
}

// A name in Windows-1251 bytes beside sound ones: every listing leaves it out and goes on
// with the names after it, and it is handed out once to be told, as the user would read it.
TEST(FolderChanges, NamesThatAreNotUtf8AreLeftOutAndHandedOutOnce)
{
    ProgramFolder pf(false);
    const QString d = pf.path("MyNews");
    QDir().mkpath(d);
    for (const char* n : {"0001.txt", "0003.txt"}) write(d + '/' + n, "news");
    const QByteArray odd = local(d) + '/' + cp1251(QStringLiteral("0002 копия.txt"));
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::mkdir((local(d) + '/' + cp1251(QStringLiteral("папка"))).constData(), 0755), 0);
    ASSERT_EQ(::mkdir((local(d) + "/sound").constData(), 0755), 0);
    auto& p = pf.platform();
    const QStringList sound{"0001.txt", "0003.txt"};
    EXPECT_EQ(p.listFiles(d, "*.txt"), sound);
    EXPECT_EQ(p.takeNamesLeftOut(), QStringList{d + QStringLiteral("/0002 копия.txt")});
    EXPECT_EQ(p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive).names, sound);
    EXPECT_EQ(p.listFolders(d), QStringList{"sound"});
    EXPECT_EQ(p.takeNamesLeftOut(), QStringList{d + QStringLiteral("/папка")});
    // Made again after the listing: the kept listing leaves it out too, and it was told.
    ASSERT_EQ(::unlink(odd.constData()), 0);
    write(d + "/0004.txt", "later");
    ASSERT_EQ(::link((local(d) + "/0004.txt").constData(), odd.constData()), 0);
    EXPECT_EQ(p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive).names, (QStringList{"0001.txt", "0003.txt", "0004.txt"}));
    EXPECT_EQ(p.takeNamesLeftOut(), QStringList());
    // Told once: the box names it, and a second call has nothing to tell.
    const QByteArray other = local(d) + '/' + cp1251(QStringLiteral("0005 новость.txt"));
    const int made = ::open(other.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(made, 0);
    ::close(made);
    p.listFiles(d, "*.txt");
    platform::tellNamesLeftOut(p, "KiporaKR");
    ASSERT_EQ(p.boxes.size(), 1);
    EXPECT_TRUE(p.boxes[0].text.contains(QStringLiteral("/0005 новость.txt"))) << p.boxes[0].text.toStdString();
    EXPECT_EQ(p.boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
    platform::tellNamesLeftOut(p, "KiporaKR");
    EXPECT_EQ(p.boxes.size(), 1);
    // Such names are out of reach of the temporary folder's own clean-up too.
    for (const QByteArray& name : {odd, other, local(d) + '/' + cp1251(QStringLiteral("папка"))})
        ::remove(name.constData());
}

// The box of names left out speaks of one file as of one, of several as of several.
TEST(FolderChanges, TheBoxOfNamesLeftOutSpeaksOfOneAsOfOne)
{
    const QString one = QStringLiteral("Этот файл не показан: его имя записано не в кодировке UTF-8");
    const QString oneRest = QStringLiteral("Переименуйте его, чтобы программа могла с ним работать.");
    const QString several = QStringLiteral("Эти файлы не показаны: их имена записаны не в кодировке UTF-8");
    const QString severalRest = QStringLiteral("Переименуйте их, чтобы программа могла с ними работать.");
    struct Case {
        QStringList names;
        bool one;
    };
    const Case cases[] = {
        {{QStringLiteral("0002 копия.txt")}, true},
        {{QStringLiteral("0002 копия.txt"), QStringLiteral("0005 новость.txt")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.join(u',').toStdString());
        ProgramFolder pf(false);
        const QString d = pf.path("MyNews");
        QDir().mkpath(d);
        write(d + "/0001.txt", "news");
        QList<QByteArray> odd;
        for (const QString& name : c.names) {
            odd.append(local(d) + '/' + cp1251(name));
            const int fd = ::open(odd.back().constData(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        auto& p = pf.platform();
        p.listFiles(d, "*.txt");
        platform::tellNamesLeftOut(p, "KiporaKR");
        ASSERT_EQ(p.boxes.size(), 1);
        const QString& told = p.boxes[0].text;
        EXPECT_TRUE(told.startsWith(c.one ? one : several) && told.endsWith(c.one ? oneRest : severalRest))
            << told.toStdString();
        for (const QByteArray& name : odd) ::remove(name.constData());
    }
}

// A new file is made only under a free name: a file, a folder or a link (one leading
// nowhere too) holding the name keeps it, untouched, and nothing is made through the link.
TEST(FolderChanges, NewFileNeverTakesANameInUse)
{
    ProgramFolder pf(false);
    auto& p = pf.platform();
    const QString d = pf.path();
    write(d + "/file.txt", "old");
    QDir().mkpath(d + "/folder.txt");
    ASSERT_TRUE(QFile::link("target.txt", d + "/nowhere.txt"));
    ASSERT_TRUE(QFile::link("file.txt", d + "/link.txt"));
    for (const char* taken : {"file.txt", "folder.txt", "nowhere.txt", "link.txt"}) {
        SCOPED_TRACE(taken);
        EXPECT_FALSE(p.writeNewText(d + '/' + taken, QStringLiteral("новое")));
    }
    EXPECT_EQ(bytesOf(d + "/file.txt"), QByteArray("old"));
    EXPECT_FALSE(QFileInfo::exists(d + "/target.txt"));
    EXPECT_TRUE(p.writeNewText(d + "/free.txt", QStringLiteral("новое")));
    EXPECT_EQ(bytesOf(d + "/free.txt"), cp1251(QStringLiteral("новое\r\n")));
    // The new file has the rights of any file the program writes, and nothing else is left.
    p.writeText(d + "/written.txt", QStringLiteral("x"));
    EXPECT_EQ(QFileInfo(d + "/free.txt").permissions(), QFileInfo(d + "/written.txt").permissions());
    EXPECT_EQ(QDir(d).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              (QStringList{"file.txt", "folder.txt", "free.txt", "link.txt", "nowhere.txt", "written.txt"}));
    try {
        p.writeNewText(d + "/missing/new.txt", QStringLiteral("x"));
        ADD_FAILURE() << "a file in a missing folder was reported made";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::ErrPathAccess);
    }
}

// 60,000 temporary files made and removed beside the news between returns: the journal lets
// each name go as it is told, so what it holds, and what a return looks at, stays what it was
// at the start; a name that may be listed is still held and told.
TEST(FolderChanges, NamesThatAreNeverListedAreLetGoAsTheyAreTold)
{
    ProgramFolder pf(false);
    const QString d = pf.path("MyNews");
    QDir().mkpath(d);
    for (const char* n : {"0001.txt", "0002.txt", "0003.txt"}) write(d + '/' + n, "news");
    platform::FolderJournal journal;
    ASSERT_TRUE(journal.begin(d, "*.txt", Qt::CaseInsensitive));
    journal.keep(platform::FakePlatform().listStampedFiles(d, "*.txt", Qt::CaseInsensitive), {});
    // In rounds the system's queue holds, each followed by a return's look.
    constexpr int Rounds = 60, PerRound = 1000;
    for (int round = 0; round < Rounds; ++round) {
        makeAndRemoveTemporaries(d, round * PerRound, PerRound);
        const auto told = journal.changedSinceStamped(d, "*.txt", Qt::CaseInsensitive);
        ASSERT_TRUE(told.has_value()) << "round " << round;
        ASSERT_EQ(told->names, QStringList()) << "round " << round;
        ASSERT_EQ(journal.namesHeld(), 0) << "round " << round;
    }
    // A news written and one made are held and told, and the listing is as a fresh look; a
    // swap file that stays goes at the first look.
    write(d + "/0002.txt", "written");
    write(d + "/0004.txt", "made");
    write(d + "/.0002.txt.swp", "kept");
    makeAndRemoveTemporaries(d, 0, 10);
    const auto told = journal.changedSinceStamped(d, "*.txt", Qt::CaseInsensitive);
    EXPECT_EQ(journal.namesHeld(), 2);
    ASSERT_TRUE(told.has_value());
    QStringList names = told->names;
    names.sort();
    EXPECT_EQ(names, (QStringList{"0002.txt", "0004.txt"}));
    const auto listed = journal.listing(d, "*.txt", Qt::CaseInsensitive, true);
    ASSERT_TRUE(listed.has_value());
    EXPECT_EQ(listed->stamps, platform::FakePlatform().listStampedFiles(d, "*.txt", Qt::CaseInsensitive).stamps);
    EXPECT_EQ(journal.namesHeld(), 0);
}

// While the event loop runs the notices are taken in as they come, without a look: more
// temporaries than the system's queue holds notices of, made in rounds while the program
// waits, leave the journal keeping the folder, and the news made meanwhile are told.
TEST(FolderChanges, NoticesAreTakenInWhileTheEventLoopRuns)
{
    testing_support::coreApplication();
    ProgramFolder pf(false);
    const QString d = pf.path("MyNews");
    QDir().mkpath(d);
    write(d + "/0001.txt", "news");
    platform::FolderJournal journal;
    ASSERT_TRUE(journal.begin(d, "*.txt", Qt::CaseInsensitive));
    journal.keep(platform::FakePlatform().listStampedFiles(d, "*.txt", Qt::CaseInsensitive), {});
    QFile queued(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    const int queue = queued.open(QIODevice::ReadOnly) ? queued.readAll().trimmed().toInt() : 16384;
    const int rounds = queue / 3000 + 4;
    QStringList made;
    for (int round = 0; round < rounds; ++round) {
        makeAndRemoveTemporaries(d, round * 1000, 1000);
        made.append(QString::asprintf("1%03d.txt", round));
        write(d + '/' + made.back(), "news");
        // The news made last is told once the notices before it were taken in.
        QEventLoop loop;
        QTimer check;
        const QDeadlineTimer deadline(testing_support::OutsideWaitMs);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (journal.namesHeld() >= made.size() || deadline.hasExpired()) loop.quit();
        });
        check.start(5);
        loop.exec();
        ASSERT_EQ(journal.namesHeld(), made.size()) << "round " << round << ": the notices were not taken in";
    }
    const auto told = journal.changedSinceStamped(d, "*.txt", Qt::CaseInsensitive);
    ASSERT_TRUE(told.has_value()) << "notices were lost";
    QStringList names = told->names;
    names.sort();
    EXPECT_EQ(names, made);
}

// A file that got a second name outside the folder after the listing and was written through
// it: no notice on the folder tells, so the one who must know names it again. From then on
// it is looked at on every listing, as any file with several names.
TEST(FolderChanges, AFileNamedAgainIsLookedAtAgain)
{
    ProgramFolder pf(false);
    const QString d = pf.path("MyNews");
    QDir().mkpath(d);
    QDir().mkpath(pf.path("elsewhere"));
    for (const char* n : {"0001.txt", "0002.txt", "0003.txt"}) write(d + '/' + n, "news");
    auto& p = pf.platform();
    Stamped last = p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
    testing_support::runShellIn(d, "ln 0002.txt ../elsewhere/second && printf x >> ../elsewhere/second");
    // Named in another folder, or a folder the journal does not keep: nothing changes here.
    p.lookAgainAt(pf.path("elsewhere"), "0002.txt");
    p.lookAgainAt(pf.path(), "0002.txt");
    p.lookAgainAt(d, "0002.txt");
    const auto told = p.changedSinceStampedListing(d, "*.txt", Qt::CaseInsensitive);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->names, QStringList{"0002.txt"});
    EXPECT_EQ(told->stamps, QList{p.fileStamp(d + "/0002.txt")});
    expectFresh(p, d, last);
    // Written through the other name again, named to nobody: every listing looks at it now.
    for (const char* step : {"printf y >> ../elsewhere/second", "chmod 600 ../elsewhere/second",
                             "rm ../elsewhere/second", "printf z >> 0002.txt"}) {
        SCOPED_TRACE(step);
        testing_support::runShellIn(d, QString::fromLatin1(step));
        expectFresh(p, d, last);
    }
}

namespace {

// The lines of the log of files that say folder is looked at whole.
QStringList wholeLooks(const testing_support::LogCapture& log, const QString& folder)
{
    QStringList out;
    for (const auto& line : log.lines())
        if (line.category == QLatin1String("kipora.files") && line.message.contains(folder + QStringLiteral(" is looked at whole")))
            out.append(line.message);
    return out;
}

} // namespace

// A folder whose changes no notices tell (here a file system the journal does not know) is
// listed whole at every look, and the log says why once, per folder; a missing folder is no
// such folder.
TEST(FolderChanges, AFolderListedWholeSaysWhyOnce)
{
    QTemporaryDir dir;
    testing_support::SmallDisk disk(dir.path(), 512, "ramfs");
    KIPORA_REQUIRE_SMALL_DISK(disk);
    const QString d = dir.path() + QStringLiteral("/MyNews"), other = dir.path() + QStringLiteral("/Other");
    QDir().mkpath(d);
    QDir().mkpath(other);
    write(d + "/0001.txt", "news");
    testing_support::LogCapture log;
    platform::FakePlatform p;
    for (int look = 0; look < 3; ++look) {
        EXPECT_EQ(p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive).names, QStringList{"0001.txt"});
        EXPECT_FALSE(p.changedSinceStampedListing(d, "*.txt", Qt::CaseInsensitive).has_value());
    }
    p.listStampedFiles(other, "*.txt", Qt::CaseInsensitive);
    // A folder that is not there has nothing to be looked at whole.
    const QString missing = dir.path() + QStringLiteral("/Missing");
    EXPECT_EQ(p.listStampedFiles(missing, "*.txt", Qt::CaseInsensitive).names, QStringList());
    EXPECT_EQ(wholeLooks(log, missing), QStringList());
    const QStringList lines = wholeLooks(log, d);
    ASSERT_EQ(lines.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("file system (type 0x858458f6)"))) << lines[0].toStdString();
    EXPECT_EQ(wholeLooks(log, other).size(), 1) << log.all().toStdString();
}

// More changes at once than the system queues notices of, while nothing takes them in: the
// next look is a whole one, and the log says so once for the folder, however often it happens.
TEST(FolderChanges, LostNoticesAreLoggedOnce)
{
    ProgramFolder pf(false);
    const QString d = pf.path("MyNews");
    QDir().mkpath(d);
    write(d + "/0001.txt", "news");
    testing_support::LogCapture log;
    auto& p = pf.platform();
    QFile queued(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
    const int queue = queued.open(QIODevice::ReadOnly) ? queued.readAll().trimmed().toInt() : 16384;
    for (int lost = 0; lost < 2; ++lost) {
        SCOPED_TRACE(lost);
        p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
        if (!p.changedSinceStampedListing(d, "*.txt", Qt::CaseInsensitive)) GTEST_SKIP() << "no notices here";
        makeAndRemoveTemporaries(d, 0, queue / 3 + 100);
        EXPECT_FALSE(p.changedSinceStampedListing(d, "*.txt", Qt::CaseInsensitive).has_value());
        EXPECT_EQ(p.listStampedFiles(d, "*.txt", Qt::CaseInsensitive).names, QStringList{"0001.txt"});
    }
    const QStringList lines = wholeLooks(log, d);
    ASSERT_EQ(lines.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("notices were lost"))) << lines[0].toStdString();
}

// A second name of a listed news made in the folder under a name never listed (hidden, or of
// another extension) by another program, written through and removed again before the next
// look, while the program waits with its event loop running: what a return takes tells the
// news' new stamp, and the listing is as a fresh look finds it.
TEST(FolderChanges, ASecondNameNeverListedWrittenThroughAndRemovedBetweenLooksIsSeen)
{
    testing_support::coreApplication();
    for (const char* second : {".0002.txt.lnk", "0002.bak", "0002.txt~"}) {
        SCOPED_TRACE(second);
        ProgramFolder pf(false);
        const QString d = pf.path("MyNews");
        QDir().mkpath(d);
        for (const char* n : {"0001.txt", "0002.txt", "0003.txt"}) write(d + '/' + n, "news");
        platform::FolderJournal journal;
        ASSERT_TRUE(journal.begin(d, "*.txt", Qt::CaseInsensitive));
        journal.keep(platform::FakePlatform().listStampedFiles(d, "*.txt", Qt::CaseInsensitive), {});
        const QString name = QString::fromLatin1(second);
        // The news made last is held once the notices before it were taken in.
        testing_support::runShellIn(
            d, QStringLiteral("ln 0002.txt '%1' && printf ' and more' >> '%1' && printf m > 0009.txt").arg(name));
        QEventLoop loop;
        QTimer check;
        const QDeadlineTimer deadline(testing_support::OutsideWaitMs);
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (journal.namesHeld() >= 1 || deadline.hasExpired()) loop.quit();
        });
        check.start(5);
        loop.exec();
        ASSERT_GE(journal.namesHeld(), 1) << "the notices were not taken in";
        testing_support::runShellIn(d, QStringLiteral("rm '%1'").arg(name));
        ASSERT_EQ(bytesOf(d + "/0002.txt"), QByteArray("news and more"));

        const Stamped truth = platform::FakePlatform().listStampedFiles(d, "*.txt", Qt::CaseInsensitive);
        const auto told = journal.changedSinceStamped(d, "*.txt", Qt::CaseInsensitive);
        ASSERT_TRUE(told.has_value());
        const qsizetype at = told->names.indexOf(QStringLiteral("0002.txt"));
        ASSERT_GE(at, 0) << "the news written through its second name is not told";
        EXPECT_EQ(told->stamps[at], truth.stamps[truth.names.indexOf(QStringLiteral("0002.txt"))]);
        const auto listed = journal.listing(d, "*.txt", Qt::CaseInsensitive, true);
        ASSERT_TRUE(listed.has_value());
        EXPECT_EQ(listed->names, truth.names);
        EXPECT_EQ(listed->stamps, truth.stamps);
        // An editor's swap file, written and removed: nothing to tell, the folder still kept.
        testing_support::runShellIn(d, QStringLiteral("printf swap > .0001.txt.swp && printf more >> .0001.txt.swp && rm .0001.txt.swp"));
        const auto after = journal.changedSinceStamped(d, "*.txt", Qt::CaseInsensitive);
        ASSERT_TRUE(after.has_value());
        EXPECT_EQ(after->names, QStringList());
    }
}
