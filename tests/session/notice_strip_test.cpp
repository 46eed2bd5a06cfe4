// The real program started on a real X display, with openbox and without, its site base a link into
// another folder (every start says so in the notice bar): the window made narrower than its pages
// allow, by a size request and (under openbox) by a drag of its edge, keeps the height it has at
// its smallest width, stays on the screen with the bar and its OK in sight, and widened again gives
// back the height the bar needs no more.
#include "SessionTestSupport.h"

#include "durable/SiteRecordChecks.h"

#include <QRegularExpression>
#include <csignal>
#include <utility>

using session_test::describe;
using session_test::display;
using session_test::Install;
using session_test::Long;
using session_test::noticeBar;
using session_test::Running;
using session_test::sizeOf;
using session_test::xTool;
using wm_test::waitFor;

namespace {

class NoticeStrip : public ::testing::TestWithParam<bool> {};

// The window on the screen (its frame left out), from xwininfo.
QRect placeOf(const QString& display, const QString& window)
{
    const QString out = xTool(display, QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&out](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)")).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height")};
}

// Where the window is once the window manager (where one runs) has handled what was asked of it
// and the program has answered: the program has come to rest and the window has the same place
// twice in a row.
QRect settled(wm_test::XSession& x, const Running& program, const QString& display)
{
    EXPECT_TRUE(x.windowManagerCaughtUp(program.main.toULongLong()));
    QRect last;
    waitFor(
        [&] {
            if (!session_test::waitIdle(program)) return false;
            const QRect now = placeOf(display, program.main);
            return std::exchange(last, now) == now;
        },
        Long);
    return last;
}

} // namespace

TEST_P(NoticeStrip, ANarrowedWindowStaysOnTheScreenAndWideningGivesTheHeightBack)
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
        return settled(*x, program, d);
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

    const QRect first = settled(*x, program, d);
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
        const QRect dragged = settled(*x, program, d);
        EXPECT_TRUE(onScreen(dragged));
        EXPECT_LT(dragged.width(), first.width()) << describe(dragged);
        EXPECT_EQ(sizeTo(first.width(), dragged.height()).size(), first.size()) << "dragged to " << describe(dragged);
    }
    // Made narrower than it can be by a request: the width it keeps is its smallest.
    const QRect narrowed = sizeTo(50, first.height());
    EXPECT_TRUE(onScreen(narrowed));
    EXPECT_LT(narrowed.width(), first.width()) << describe(narrowed);
    // Widened again: the height it had.
    EXPECT_EQ(sizeTo(first.width(), narrowed.height()).size(), first.size()) << "narrowed to " << describe(narrowed);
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
                (void)settled(*x, program, d);
            }
            const QRect restored = settled(*x, program, d);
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
