// The real program started on a real X display, with openbox and without, its site base a link into
// another folder (every start says so in the notice bar): the window made narrower than its pages
// allow, by a size request and (under openbox) by a drag of its edge, keeps its smallest width and
// the height asked, stays on the screen with the bar and its OK in sight, and a size it is asked
// for that it can take is the size it takes, the bar's room coming from the pages.
#include "SessionTestSupport.h"

#include "durable/SiteRecordChecks.h"

#include <csignal>

using session_test::describe;
using session_test::display;
using session_test::Install;
using session_test::Long;
using session_test::noticeBar;
using session_test::Running;
using session_test::settledPlace;
using session_test::xTool;
using wm_test::waitFor;

namespace {

class NoticeStrip : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(NoticeStrip, ANarrowedWindowStaysOnTheScreenAndTakesTheSizeAsked)
{
    const bool windowManager = GetParam();
    WM_SESSION(x);
    if (windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Install install;
    durable_test::layOut(install.pf, durable_test::Layout::Mixed);
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return !noticeBar(program, display(*x)).isEmpty(); }, Long))
        << program.log().toStdString();
    const QString d = display(*x);
    const QString main = program.main;
    const auto sizeTo = [&](int width, int height) {
        xTool(d, QStringLiteral("xdotool"),
              {QStringLiteral("windowsize"), main, QString::number(width), QString::number(height)});
        return settledPlace(*x, program, d);
    };
    // On the screen, the bar along its bottom and its OK (at the bar's right end) in sight.
    const auto onScreen = [&](const QRect& at) -> ::testing::AssertionResult {
        const QRect bar = noticeBar(program, d);
        if (!x->screen().contains(at))
            return ::testing::AssertionFailure() << "the window at " << describe(at) << " leaves the screen";
        if (bar.isEmpty() || bar.bottom() < at.height() - 12 || bar.right() < at.width() - 12)
            return ::testing::AssertionFailure()
                   << "the bar at " << describe(bar) << " in the window at " << describe(at);
        return ::testing::AssertionSuccess();
    };

    const QRect first = settledPlace(*x, program, d);
    if (windowManager) {
        // The edge dragged past the smallest width, by the grip at the right end of the frame's
        // bottom edge, then the window widened again.
        const QPoint grip(first.right() - 1, first.bottom() + 4);
        xTool(d, QStringLiteral("xdotool"),
              {QStringLiteral("mousemove"), QString::number(grip.x()), QString::number(grip.y()),
               QStringLiteral("mousedown"), QStringLiteral("1")});
        for (const int to : {first.right() - 100, 600, 400, 250})
            xTool(d, QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(to),
                   QString::number(grip.y())});
        xTool(d, QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QStringLiteral("1")});
        const QRect dragged = settledPlace(*x, program, d);
        EXPECT_TRUE(onScreen(dragged));
        EXPECT_LT(dragged.width(), first.width()) << describe(dragged);
        EXPECT_EQ(sizeTo(first.width(), dragged.height()).size(), first.size()) << "dragged to " << describe(dragged);
    }
    // Made narrower than it can be by a request: the width it keeps is its smallest.
    const QRect narrowed = sizeTo(50, first.height());
    EXPECT_TRUE(onScreen(narrowed));
    EXPECT_LT(narrowed.width(), first.width()) << describe(narrowed);
    // Widened again: the size it had. Any size it can take is the one it takes, at once, the
    // strip's room taken from the pages, whatever the strip needs at that width.
    EXPECT_EQ(sizeTo(first.width(), first.height()).size(), first.size()) << "narrowed to " << describe(narrowed);
    for (const QSize asked : {QSize(narrowed.width() + 40, narrowed.height() + 30),
                              QSize(narrowed.width() + 240, narrowed.height()),
                              QSize(narrowed.width() + 300, narrowed.height() + 60)}) {
        const QSize took = sizeTo(asked.width(), asked.height()).size();
        EXPECT_EQ(took, asked) << describe(QRect(QPoint(), took));
        EXPECT_TRUE(onScreen(settledPlace(*x, program, d)));
    }
    // The height it has when asked for its smallest width itself.
    const QRect smallest = sizeTo(narrowed.width(), first.height());
    EXPECT_EQ(smallest.size(), narrowed.size());
    EXPECT_TRUE(onScreen(smallest));
    for (const int width : {250, narrowed.width() - 1}) {
        SCOPED_TRACE("asked " + std::to_string(width) + " wide");
        const QRect at = sizeTo(width, smallest.height());
        EXPECT_EQ(at.size(), smallest.size());
        EXPECT_TRUE(onScreen(at));
    }
    if (windowManager) {
        // Maximised (a wider strip, fewer lines) and restored, twice: the window comes back as it
        // was, its strip measured again at its width.
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("maximised and restored " + std::to_string(round) + " times");
            for (const char* change : {"add", "remove"}) {
                xTool(d, QStringLiteral("wmctrl"),
                      {QStringLiteral("-i"), QStringLiteral("-r"), main, QStringLiteral("-b"),
                       QString::fromLatin1(change) + QStringLiteral(",maximized_vert,maximized_horz")});
                (void)settledPlace(*x, program, d);
            }
            const QRect restored = settledPlace(*x, program, d);
            EXPECT_EQ(restored.size(), smallest.size());
            EXPECT_TRUE(onScreen(restored));
        }
    }
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, NoticeStrip, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });
