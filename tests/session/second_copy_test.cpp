// A second start on the same program folder leaves the running copy and its data alone; another
// folder runs side by side, unless its site record is the same one (its files links into one
// folder); the folder's lock itself.
#include "SessionTestSupport.h"

#include "platform/ProgramLock.h"

#include <QDir>
#include <future>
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
    testing_support::ProgramFolder one, other;
    {
        platform::ProgramLock first(one.path());
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(platform::ProgramLock(one.path()).held());
        EXPECT_TRUE(platform::ProgramLock(other.path()).held());
        EXPECT_FALSE(one.exists(QStringLiteral(".KiporaKR.lock")));   // the folder itself is locked
    }
    EXPECT_TRUE(platform::ProgramLock(one.path()).held());
    EXPECT_NE(platform::ProgramLock::serverName(one.path()), platform::ProgramLock::serverName(other.path()));
}

// A folder the data leads into besides the program folder: held by one copy at a time, whether
// the other copy holds it as a folder of its data or as its program folder; held once by the
// copy that names it twice (by another path too, or as its own program folder); nothing made in
// it; a folder not there holds nothing.
TEST(ProgramLock, AFolderTheDataLeadsIntoIsHeldByOneCopy)
{
    testing_support::ProgramFolder one, other;
    testing_support::TestFolder sync, links;
    const QString viaLink = links.filePath(QStringLiteral("sync"));
    ASSERT_TRUE(QFile::link(sync.path(), viaLink));
    const QStringList before = entriesOf(sync.path());
    {
        platform::ProgramLock first(one.path());
        ASSERT_TRUE(first.held());
        EXPECT_TRUE(first.alsoHold(sync.path()));
        EXPECT_TRUE(first.alsoHold(viaLink));
        EXPECT_TRUE(first.alsoHold(one.path()));
        EXPECT_TRUE(first.alsoHold(one.path(QStringLiteral("DateKP"))));
        EXPECT_TRUE(first.alsoHold(sync.filePath(QStringLiteral("not-there"))));
        EXPECT_TRUE(first.held());
        EXPECT_EQ(entriesOf(sync.path()), before);

        // Each refused copy lets go of its own program folder as it goes: the next one holds it.
        for (const QString& taken : {sync.path(), viaLink, one.path(), one.path(QStringLiteral("DateKP"))}) {
            platform::ProgramLock second(other.path());
            ASSERT_TRUE(second.held());
            EXPECT_FALSE(second.alsoHold(taken)) << taken.toStdString();
            EXPECT_FALSE(second.held()) << taken.toStdString();
        }
    }
    platform::ProgramLock next(other.path());
    EXPECT_TRUE(next.alsoHold(sync.path()));
    EXPECT_TRUE(next.held());
    EXPECT_EQ(entriesOf(sync.path()), before);
}

// A copy refused on a folder of the data asks the copy that holds it to come forward, by that
// folder.
TEST(ProgramLock, ACopyRefusedOnAFolderOfTheDataAsksItsHolder)
{
    app();
    testing_support::ProgramFolder one, other;
    testing_support::TestFolder sync;
    platform::ProgramLock first(one.path());
    ASSERT_TRUE(first.alsoHold(sync.path()));
    int shown = 0;
    first.listen([&shown] { ++shown; });
    platform::ProgramLock second(other.path());
    ASSERT_FALSE(second.alsoHold(sync.path()));
    std::future<bool> asked = std::async(std::launch::async, [&second] { return second.askHolderToShow(); });
    // The holder answers from its event loop, which the wait runs.
    ASSERT_TRUE(
        waitFor([&] { return asked.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, Long));
    EXPECT_TRUE(asked.get());
    ASSERT_TRUE(waitFor([&] { return shown == 1; }, Long));
    first.stopListening();
}

} // namespace
