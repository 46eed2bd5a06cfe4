// A second start on the same program folder leaves the running copy and its data alone; another
// folder runs side by side, unless its site record is the same one (its files links into one
// folder); the folder's lock itself.
#include "SessionTestSupport.h"

#include "platform/ProgramLock.h"

#include <QDir>
#include <QTemporaryFile>
#include <future>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace session_test;

namespace {

const QStringList RecordNames{QStringLiteral("Baza.kpb"), QStringLiteral("BlackBaza.kpb"), QStringLiteral("NoFO.kpb"),
                              QStringLiteral("Stat.kpb")};

// Every name in a folder, hidden ones too.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file in a folder and its bytes.
std::map<QString, QByteArray> bytesIn(const QString& folder)
{
    std::map<QString, QByteArray> all;
    for (const QString& name : entriesOf(folder)) {
        QFile file(folder + u'/' + name);
        all[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
    }
    return all;
}

// Makes the four site files of install symbolic links to those names in folder, moving the
// install's own files there first when move is set (else they are dropped).
::testing::AssertionResult linkRecordInto(const Install& install, const QString& folder, bool move)
{
    for (const QString& name : RecordNames) {
        const QString own = install.pf.path(QStringLiteral("DateKP/") + name);
        const QString there = folder + u'/' + name;
        if (move ? !QFile::rename(own, there) : !QFile::remove(own))
            return ::testing::AssertionFailure() << "cannot take away " << own.toStdString();
        if (::symlink(QFile::encodeName(there).constData(), QFile::encodeName(own).constData()) != 0)
            return ::testing::AssertionFailure() << "cannot link " << own.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// kipora_other_end at work, as another user (nobody) or as the user themself.
class OtherEnd {
public:
    static constexpr uid_t Nobody = 65534;

    OtherEnd(const QStringList& arguments, bool anotherUser)
    {
        app();   // its output is read from the event loop
        // A copy the other user may run, outside the build's folders.
        helperFolder_ = std::make_unique<testing_support::TestFolder>();
        const QString program = helperFolder_->filePath(QStringLiteral("kipora_other_end"));
        QFile::copy(QStringLiteral(KIPORA_OTHER_END), program);
        ::chmod(QFile::encodeName(program).constData(), 0755);
        openToOthers(helperFolder_->path());
        if (anotherUser) {
            const QString nobody = QString::number(Nobody);
            process_.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=") + nobody,
                                                                  QStringLiteral("--regid=") + nobody,
                                                                  QStringLiteral("--clear-groups"), program} +
                                                          arguments);
        } else {
            process_.start(program, arguments);
        }
        if (!process_.waitForStarted(wm_test::withinTheTest(Long)))
            wm_test::stopTest("kipora_other_end could not be started: " + process_.errorString().toStdString());
    }
    ~OtherEnd()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(Long);
        }
        passOn("kipora_other_end", said_);
    }
    // All it has said so far.
    QString said()
    {
        said_ += QString::fromUtf8(process_.readAllStandardOutput());
        return said_;
    }
    // Its first word once said ("held", "listening", "refused", "asked").
    QString first()
    {
        waitFor([&] { return said().contains(u'\n') || process_.state() == QProcess::NotRunning; }, Long);
        return said().section(u'\n', 0, 0).section(u' ', 0, 0);
    }
    QProcess& process() { return process_; }

    // Lets other users reach folder and the folders above it (the user's program folder
    // installed where others may look).
    static void openToOthers(const QString& folder)
    {
        for (QString f = folder; f != QStringLiteral("/") && !f.isEmpty(); f = QFileInfo(f).path()) {
            struct stat st {};
            if (::stat(QFile::encodeName(f).constData(), &st) == 0 && (st.st_mode & 05) != 05)
                ::chmod(QFile::encodeName(f).constData(), (st.st_mode & 07777) | 055);
        }
    }

private:
    std::unique_ptr<testing_support::TestFolder> helperFolder_;
    QProcess process_;
    QString said_;
};

// Where the second program folder's site files lead: into a folder of their own that both
// program folders' files lead into (a synchronised folder), into the first copy's DateKP, or
// its DateKP itself a link to the first copy's.
enum class Lead { SharedFolder, FirstsFiles, FirstsFolder };
struct SharedRecord {
    const char* name;
    Lead lead;
};

class TwoProgramFolders : public ::testing::TestWithParam<SharedRecord> {};

TEST_P(TwoProgramFolders, WhoseRecordIsOneRunOneAtATime)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install first, second;
    testing_support::TestFolder sync;
    QString record = sync.path();
    if (GetParam().lead == Lead::SharedFolder) {
        ASSERT_TRUE(linkRecordInto(first, record, true));
        ASSERT_TRUE(linkRecordInto(second, record, false));
    } else {
        record = first.pf.path(QStringLiteral("DateKP"));
        if (GetParam().lead == Lead::FirstsFiles) {
            ASSERT_TRUE(linkRecordInto(second, record, false));
        } else {
            const QString own = second.pf.path(QStringLiteral("DateKP"));
            ASSERT_TRUE(QDir(own).removeRecursively());
            ASSERT_TRUE(QFile::link(record, own));
        }
    }

    Running one(first, display(*x));
    ASSERT_TRUE(one.started()) << one.log().toStdString();
    one.xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), one.main});
    const auto before = bytesIn(record);
    const auto ownBefore = second.data();

    Running two(second, display(*x));
    ASSERT_TRUE(two.showsWindows(1));
    const QString box = two.windows().first();
    // Refused (said before its box shows), not a main window of its own.
    ASSERT_TRUE(two.log().contains(QStringLiteral("another copy of the program works on the data in")))
        << two.log().toStdString();
    EXPECT_LT(wm_test::widthOf(display(*x), box), 600);
    // The copy that holds the record came forward.
    ASSERT_TRUE(waitFor(
        [&] {
            return !x->property(one.main.toULongLong(), QStringLiteral("_NET_WM_STATE"))
                        .contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
        },
        Long));
    two.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    two.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(two.endsWith(1)) << two.process.exitStatus() << " " << two.process.exitCode();
    EXPECT_EQ(bytesIn(record), before);
    EXPECT_EQ(second.data(), ownBefore);

    // The first copy goes on.
    EXPECT_EQ(one.windows().size(), 1);
    one.signal(SIGTERM);
    ASSERT_TRUE(one.endsWith(0)) << one.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(LinkedInto, TwoProgramFolders,
                         ::testing::Values(SharedRecord{"ASynchronisedFolder", Lead::SharedFolder},
                                           SharedRecord{"TheFirstCopysDataFolder", Lead::FirstsFiles},
                                           SharedRecord{"ADataFolderThatIsALinkToTheFirstCopys", Lead::FirstsFolder}),
                         [](const ::testing::TestParamInfo<SharedRecord>& info) {
                             return std::string(info.param.name);
                         });

// The lock of the folder the record leads into leaves nothing there, while it is held or after a
// kill: a synchronising tool carries nothing of it to another machine, and the next start of
// either program folder runs.
TEST(TwoProgramFolders, TheFirstKilledTheOtherStartsAndTheRecordFolderHoldsOnlyTheRecord)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install first, second;
    testing_support::TestFolder sync;
    ASSERT_TRUE(linkRecordInto(first, sync.path(), true));
    ASSERT_TRUE(linkRecordInto(second, sync.path(), false));
    {
        Running one(first, display(*x));
        ASSERT_TRUE(one.started()) << one.log().toStdString();
        EXPECT_EQ(entriesOf(sync.path()), RecordNames) << entriesOf(sync.path()).join(u' ').toStdString();
        one.signal(SIGKILL);
        ASSERT_TRUE(finished(one.process));
    }
    EXPECT_EQ(entriesOf(sync.path()), RecordNames) << entriesOf(sync.path()).join(u' ').toStdString();
    Running two(second, display(*x));
    ASSERT_TRUE(two.started()) << two.log().toStdString();
    two.signal(SIGTERM);
    ASSERT_TRUE(two.endsWith(0)) << two.process.exitStatus() << " " << two.process.exitCode();
}

// Whether a start ran (its main window shows) or was refused (it says another copy holds its
// data), once it is one or the other.
enum class Start { Runs, Refused, Neither };
Start howItStarted(Running& running, const QString& display)
{
    Start seen = Start::Neither;
    waitFor([&] {
        if (running.log().contains(QStringLiteral("another copy of the program"))) seen = Start::Refused;
        for (const QString& id : running.windows())
            if (wm_test::widthOf(display, id) >= 600) seen = Start::Runs;
        return seen != Start::Neither;
    }, Long);
    return seen;
}

// Another program's window (kipora_text_source), once it shows: its id.
class OtherWindow {
public:
    explicit OtherWindow(const QString& display)
    {
        file_.open();
        file_.write("another program's text");
        file_.flush();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(env);
        process_.start(QStringLiteral(KIPORA_TEXT_SOURCE), {file_.fileName()});
        waitFor([&] {
            said_ += QString::fromUtf8(process_.readAllStandardOutput());
            window = said_.section(QStringLiteral("ready "), 1).section(u' ', 0, 0);
            return !window.isEmpty() || process_.state() == QProcess::NotRunning;
        }, Long);
    }
    ~OtherWindow()
    {
        process_.kill();
        process_.waitForFinished(Long);
    }
    QString window;

private:
    QTemporaryFile file_;
    QProcess process_;
    QString said_;
};

// The running copy comes forward over another program's window that the user works in, when a
// second start on the same folder or from another program folder on the same record is refused;
// the refused start's box shows above it.
class ComesForward : public ::testing::TestWithParam<bool> {};

TEST_P(ComesForward, OverAnotherProgramsWindowWhenAStartIsRefused)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install first, second;
    if (GetParam()) {
        ASSERT_TRUE(linkRecordInto(second, first.pf.path(QStringLiteral("DateKP")), false));
    }
    Running one(first, display(*x));
    ASSERT_TRUE(one.started()) << one.log().toStdString();
    OtherWindow other(display(*x));
    ASSERT_FALSE(other.window.isEmpty());
    one.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), other.window});
    one.click(other.window, QPoint(20, 20));
    const auto stacking = [&] {
        const QString ids = x->run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
                                .section(u'#', 1);
        QList<quint64> order;
        for (const QString& id : ids.split(u',', Qt::SkipEmptyParts)) order.append(id.trimmed().toULongLong(nullptr, 16));
        return order;
    };
    ASSERT_TRUE(waitFor([&] {
        const auto order = stacking();
        return order.indexOf(other.window.toULongLong()) > order.indexOf(one.main.toULongLong());
    }, Long));

    Running two(GetParam() ? second : first, display(*x));
    ASSERT_TRUE(two.showsWindows(1)) << two.log().toStdString();
    const QString box = two.windows().first();
    QList<quint64> order;
    EXPECT_TRUE(waitFor([&] {
        order = stacking();
        const auto at = [&](const QString& id) { return order.indexOf(id.toULongLong()); };
        return at(one.main) > at(other.window) && at(box) > at(one.main);
    }, Long)) << "stacking, the lowest first: " << QStringList([&] { QStringList l; for (quint64 id : order) l.append(QString::number(id)); return l; }()).join(u' ').toStdString()
              << "; the running copy " << one.main.toStdString() << ", the other window " << other.window.toStdString()
              << ", the box " << box.toStdString();
    ASSERT_TRUE(two.answer(box));
    ASSERT_TRUE(two.endsWith(1));
    one.signal(SIGTERM);
    ASSERT_TRUE(one.endsWith(0)) << one.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Started, ComesForward, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "FromAnotherProgramFolder" : "OnTheSameFolder";
                         });

// Two program folders whose site bases lie in each other's DateKP (the rest of each record in
// its own), started together on a machine so busy that each takes its locks in step with the
// other: one runs, the other is refused.
TEST(TwoProgramFolders, CrossedIntoEachOthersDataStartedTogetherOneRuns)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install a, b;
    const auto lieIn = [](const Install& own, const Install& other, const QString& name) {
        const QString file = own.pf.path(QStringLiteral("DateKP/Baza.kpb"));
        const QString there = other.pf.path(QStringLiteral("DateKP/") + name);
        return QFile::rename(file, there) && QFile::link(there, file);
    };
    ASSERT_TRUE(lieIn(a, b, QStringLiteral("Baza-a.kpb")));
    ASSERT_TRUE(lieIn(b, a, QStringLiteral("Baza-b.kpb")));
    testing_support::TestFolder meet;
    QProcessEnvironment inStep;
    inStep.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KIPORA_LOCKS_PRELOAD));
    inStep.insert(QStringLiteral("KIPORA_LOCKS_MEET"), meet.path());
    inStep.insert(QStringLiteral("KIPORA_LOCKS_TOGETHER"), QStringLiteral("2"));
    inStep.insert(QStringLiteral("KIPORA_LOCKS_STEPS"), QStringLiteral("3"));
    Running one(a, display(*x), inStep), two(b, display(*x), inStep);
    const Start first = howItStarted(one, display(*x)), second = howItStarted(two, display(*x));
    // Both met the stand-in at their first lock: each took it in step, or was refused it where
    // the two first want the same folder (which comes first follows the folders' inode numbers).
    for (const Running* r : {&one, &two})
        EXPECT_TRUE(QFileInfo::exists(meet.filePath(QStringLiteral("step1-") + r->pid())) ||
                    QFileInfo::exists(meet.filePath(QStringLiteral("out-") + r->pid())))
            << entriesOf(meet.path()).join(u' ').toStdString();
    ASSERT_NE(first, Start::Neither) << one.log().toStdString();
    ASSERT_NE(second, Start::Neither) << two.log().toStdString();
    EXPECT_NE(first, second) << "both " << (first == Start::Runs ? "ran" : "were refused") << "\n"
                             << one.log().toStdString() << two.log().toStdString();
    for (Running* r : {&one, &two}) r->signal(SIGTERM);
    for (Running* r : {&one, &two}) EXPECT_TRUE(finished(r->process));
}

// Another user who can reach the user's program folder, or the folder their site base lies in
// (shared with them), and locks it as the program would: the user's start runs all the same.
enum class Locked { ProgramFolder, SharedRecordFolder };
class AnotherUser : public ::testing::TestWithParam<Locked> {};

TEST_P(AnotherUser, WhoLocksAFolderOfTheDataStopsNoStart)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user (nobody)";
    WM_SESSION(x);
    x->stopWindowManager();
    Install install;
    testing_support::TestFolder shared;
    QString locked = install.folder();
    if (GetParam() == Locked::SharedRecordFolder) {
        ASSERT_TRUE(linkRecordInto(install, shared.path(), true));
        locked = shared.path();
    }
    OtherEnd::openToOthers(locked);
    OtherEnd other({QStringLiteral("lock"), locked}, true);
    ASSERT_EQ(other.first(), QStringLiteral("held")) << other.said().toStdString();

    Running running(install, display(*x));
    EXPECT_EQ(howItStarted(running, display(*x)), Start::Runs) << running.log().toStdString();
    running.signal(SIGTERM);
    ASSERT_TRUE(running.endsWith(0)) << running.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locks, AnotherUser, ::testing::Values(Locked::ProgramFolder, Locked::SharedRecordFolder),
                         [](const ::testing::TestParamInfo<Locked>& info) {
                             return info.param == Locked::ProgramFolder ? "TheProgramFolder" : "ASharedRecordFolder";
                         });

// Another user who listens first where the running copy would (answering a byte at a time, or
// without end, and never a line): the second start shows its box all the same, the running copy
// comes forward, and the other user learns nothing of either.
class AnotherUsersSocket : public ::testing::TestWithParam<const char*> {};

TEST_P(AnotherUsersSocket, NeitherHoldsUpNorHearsASecondStart)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user (nobody)";
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    const QString channel = platform::ProgramLock::channelOf(install.folder());
    ASSERT_FALSE(channel.isEmpty());
    OtherEnd other({QStringLiteral("listen"), channel, QString::fromLatin1(GetParam())}, true);
    other.first();   // listening or refused: the user's copies go on either way

    Running first(install, display(*x));
    ASSERT_TRUE(first.started()) << first.log().toStdString();
    first.xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), first.main});
    Running second(install, display(*x));
    ASSERT_TRUE(second.showsWindows(1)) << second.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return !x->property(first.main.toULongLong(), QStringLiteral("_NET_WM_STATE"))
                                         .contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }, Long))
        << first.log().toStdString();
    ASSERT_TRUE(second.answer(second.windows().first()));
    ASSERT_TRUE(second.endsWith(1));
    EXPECT_FALSE(other.said().contains(QStringLiteral("connection"))) << other.said().toStdString();
    first.signal(SIGTERM);
    ASSERT_TRUE(first.endsWith(0)) << first.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Answering, AnotherUsersSocket, ::testing::Values("slow", "endless"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

class SecondStart : public ::testing::TestWithParam<bool> {};

TEST_P(SecondStart, OnTheSameFolderTellsTheUserEndsAndLeavesTheFirstCopysEditsAlone)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    Install install;
    Running first(install, display(*x));
    ASSERT_TRUE(first.started()) << first.log().toStdString();
    ASSERT_TRUE(first.typeNews(install, QStringLiteral("Title first"), QStringLiteral("Short first")));
    ASSERT_TRUE(typedTextArrived(first, QStringLiteral("Short first")));
    if (GetParam()) first.xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), first.main});
    const auto before = install.data();

    Running second(install, display(*x));
    ASSERT_TRUE(second.showsWindows(1));   // its message box
    const QString box = second.windows().first();
    EXPECT_EQ(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), box}).trimmed(),
              QStringLiteral("Kipora KR v 2.7.1"));
    if (GetParam()) {
        // The first copy came forward: its window is no longer minimised.
        ASSERT_TRUE(waitFor([&] { return !x->property(first.main.toULongLong(), QStringLiteral("_NET_WM_STATE"))
                                                 .contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }, Long));
    }
    second.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    second.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(second.endsWith(1)) << second.process.exitStatus() << " " << second.process.exitCode();
    EXPECT_EQ(install.data(), before);
    EXPECT_EQ(first.windows().size(), 1);

    // The first copy goes on, and its edits are the ones kept.
    first.signal(SIGTERM);
    ASSERT_TRUE(first.endsWith(0));
    EXPECT_TRUE(holds(install.news(), "Title first")) << install.news().left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, SecondStart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; });

TEST(SecondStart, AfterTheFirstCopyWasKilledStartsAsUsual)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install install;
    {
        Running first(install, display(*x));
        ASSERT_TRUE(first.started()) << first.log().toStdString();
        first.signal(SIGKILL);
        ASSERT_TRUE(finished(first.process));
    }
    Running next(install, display(*x));
    ASSERT_TRUE(next.started()) << next.log().toStdString();
    // The main window runs (a refused start has no handler for the end of the session).
    next.signal(SIGTERM);
    ASSERT_TRUE(next.endsWith(0)) << next.process.exitStatus() << " " << next.process.exitCode();
}

TEST(SecondStart, AnotherProgramFolderRunsSideBySide)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install one, other;
    Running a(one, display(*x)), b(other, display(*x));
    ASSERT_TRUE(a.started()) << a.log().toStdString();
    ASSERT_TRUE(b.started()) << b.log().toStdString();
    a.signal(SIGTERM);
    b.signal(SIGTERM);
    ASSERT_TRUE(a.endsWith(0));
    ASSERT_TRUE(b.endsWith(0));
}

// The lock itself: held by one holder per folder at a time, free again once the holder goes.
TEST(ProgramLock, OneHolderPerFolderUntilItGoes)
{
    app();
    testing_support::ProgramFolder one, other;
    {
        platform::ProgramLock first(one.path());
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(platform::ProgramLock(one.path()).held());
        EXPECT_TRUE(platform::ProgramLock(other.path()).held());
        EXPECT_FALSE(one.exists(QStringLiteral(".KiporaKR.lock")));   // the folder itself is locked
    }
    EXPECT_TRUE(platform::ProgramLock(one.path()).held());
    EXPECT_NE(platform::ProgramLock::channelOf(one.path()), platform::ProgramLock::channelOf(other.path()));
}

// A folder the data leads into besides the program folder: held by one copy at a time, whether
// the other copy holds it as a folder of its data or as its program folder; held once by the
// copy that names it twice (by another path too, or as its own program folder); nothing made in
// it; a folder not there holds nothing. A refused copy holds nothing at all.
TEST(ProgramLock, AFolderTheDataLeadsIntoIsHeldByOneCopy)
{
    app();
    testing_support::ProgramFolder one, other;
    testing_support::TestFolder sync, links;
    const QString viaLink = links.filePath(QStringLiteral("sync"));
    ASSERT_TRUE(QFile::link(sync.path(), viaLink));
    const QStringList before = entriesOf(sync.path());
    {
        platform::ProgramLock first(one.path(), {sync.path(), viaLink, one.path(), one.path(QStringLiteral("DateKP")),
                                                 sync.filePath(QStringLiteral("not-there"))});
        ASSERT_TRUE(first.held());
        EXPECT_TRUE(first.sole());
        EXPECT_EQ(entriesOf(sync.path()), before);

        // Each refused copy lets go of all it took (its own program folder too): the next one
        // holds it.
        for (const QString& taken : {sync.path(), viaLink, one.path(), one.path(QStringLiteral("DateKP"))}) {
            {
                platform::ProgramLock second(other.path(), QStringList{taken});
                EXPECT_FALSE(second.held()) << taken.toStdString();
                EXPECT_FALSE(second.sole()) << taken.toStdString();
                EXPECT_TRUE(platform::ProgramLock(other.path()).held()) << taken.toStdString();
            }
        }
    }
    platform::ProgramLock next(other.path(), QStringList{sync.path()});
    EXPECT_TRUE(next.held());
    EXPECT_EQ(entriesOf(sync.path()), before);
}

// The locks live in the user's own run-time folder, and leave nothing there once let go of; a
// folder named in the environment that is not the user's alone is passed over.
TEST(ProgramLock, KeepsItsLocksInAFolderOfTheUsersAloneAndLeavesNothing)
{
    app();
    testing_support::ProgramFolder one;
    testing_support::TestFolder sync;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_EQ(platform::ProgramLock::lockFolder(), runtime);
    const QStringList before = entriesOf(runtime);
    {
        platform::ProgramLock lock(one.path(), QStringList{sync.path()});
        ASSERT_TRUE(lock.held());
        EXPECT_NE(entriesOf(runtime), before);
        lock.listen([] {});
        EXPECT_TRUE(QFileInfo::exists(platform::ProgramLock::channelOf(one.path())));
    }
    EXPECT_EQ(entriesOf(runtime), before);
    EXPECT_FALSE(one.exists(QStringLiteral(".KiporaKR.lock")));

    // Others may enter it: not the user's alone.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0711), 0);
    const QString other = platform::ProgramLock::lockFolder();
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    EXPECT_NE(other, runtime);
    if (other.startsWith(QStringLiteral("/tmp/KiporaKR-"))) ::rmdir(QFile::encodeName(other).constData());
}

// A copy refused on a folder of the data asks the copy that holds it to come forward, by that
// folder.
TEST(ProgramLock, ACopyRefusedOnAFolderOfTheDataAsksItsHolder)
{
    app();
    testing_support::ProgramFolder one, other;
    testing_support::TestFolder sync;
    platform::ProgramLock first(one.path(), QStringList{sync.path()});
    ASSERT_TRUE(first.held());
    int shown = 0;
    first.listen([&shown] { ++shown; });
    platform::ProgramLock second(other.path(), QStringList{sync.path()});
    ASSERT_FALSE(second.held());
    std::future<bool> asked = std::async(std::launch::async, [&second] { return second.askHolderToShow(); });
    // The holder answers from its event loop, which the wait runs.
    ASSERT_TRUE(
        waitFor([&] { return asked.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, Long));
    EXPECT_TRUE(asked.get());
    ASSERT_TRUE(waitFor([&] { return shown == 1; }, Long));
    first.stopListening();
}

// A copy refused asks within one deadline, whatever the other end answers (a byte at a time,
// or without end, never a line), reads no more of it than an answer takes, and shows its box.
class AskingCopy : public ::testing::TestWithParam<const char*> {};

TEST_P(AskingCopy, EndsWithinItsDeadlineWhateverItIsAnswered)
{
    app();
    testing_support::ProgramFolder one;
    platform::ProgramLock holder(one.path());
    ASSERT_TRUE(holder.sole());
    platform::ProgramLock second(one.path());
    ASSERT_FALSE(second.held());
    std::future<bool> asked;
    OtherEnd peer({QStringLiteral("listen"), platform::ProgramLock::channelOf(one.path()),
                   QString::fromLatin1(GetParam())},
                  false);
    ASSERT_EQ(peer.first(), QStringLiteral("listening")) << peer.said().toStdString();
    asked = std::async(std::launch::async, [&second] { return second.askHolderToShow(); });
    ASSERT_TRUE(
        waitFor([&] { return asked.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, Long));
    EXPECT_FALSE(asked.get());
    EXPECT_TRUE(peer.said().contains(QStringLiteral("connection")));
}

INSTANTIATE_TEST_SUITE_P(Answered, AskingCopy, ::testing::Values("slow", "endless"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A socket of another user's where the holder's would be (only root can put it there): the
// copy refused does not ask it, however it answers.
TEST(ProgramLock, TheAskingCopyTalksToNoOtherUser)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user (nobody)";
    app();
    testing_support::ProgramFolder one;
    testing_support::TestFolder theirs;
    ::chmod(QFile::encodeName(theirs.path()).constData(), 0777);
    OtherEnd::openToOthers(theirs.path());
    const QString socket = theirs.filePath(QStringLiteral("s"));
    OtherEnd other({QStringLiteral("listen"), socket, QStringLiteral("ok")}, true);
    ASSERT_EQ(other.first(), QStringLiteral("listening")) << other.said().toStdString();
    platform::ProgramLock holder(one.path());
    platform::ProgramLock second(one.path());
    ASSERT_FALSE(second.held());
    ASSERT_EQ(::rename(QFile::encodeName(socket).constData(),
                       QFile::encodeName(platform::ProgramLock::channelOf(one.path())).constData()),
              0);
    EXPECT_FALSE(second.askHolderToShow());
}

// A process of another user that reaches the holder's socket (only where the user let it in)
// and asks: not heard.
TEST(ProgramLock, TheHolderHearsNoOtherUser)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to act as another user (nobody)";
    app();
    testing_support::ProgramFolder one;
    platform::ProgramLock holder(one.path());
    int shown = 0;
    holder.listen([&shown] { ++shown; });
    const QString channel = platform::ProgramLock::channelOf(one.path());
    const QByteArray runtime = QFile::encodeName(platform::ProgramLock::lockFolder());
    ASSERT_FALSE(channel.isEmpty());
    OtherEnd::openToOthers(QFileInfo(QFile::decodeName(runtime)).path());
    ::chmod(runtime.constData(), 0711);
    ::chmod(QFile::encodeName(channel).constData(), 0777);
    {
        OtherEnd other({QStringLiteral("ask"), channel}, true);
        EXPECT_TRUE(waitFor([&] { return other.process().state() == QProcess::NotRunning; }, Long));
        EXPECT_TRUE(other.said().contains(QStringLiteral("closed"))) << other.said().toStdString();
    }
    ::chmod(runtime.constData(), 0700);
    EXPECT_EQ(shown, 0);
    holder.stopListening();
}

} // namespace
