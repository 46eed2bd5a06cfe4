// A second start on the same program folder leaves the running copy and its data alone; another
// folder runs side by side; the folder's lock itself.
#include "SessionTestSupport.h"

#include "platform/ProgramLock.h"

using namespace session_test;

namespace {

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

} // namespace
