// The real program's main window under openbox, its edges and corners dragged as a quick hand drags
// them (Alt and the right button anywhere in the window, or the grips at the ends of the frame's
// bottom edge; eight moves in about a second), far past its smallest size, with a notice bar
// showing and without: the window manager knows the smallest size, and the window ends no smaller,
// on the screen, the bar's OK inside it. A window at the screen's bottom stays on the screen
// whatever edge is dragged. ctest runs these once more at pixel ratio 2 (window_drag_at_ratio_2).
#include "SessionTestSupport.h"

#include "durable/SiteRecordChecks.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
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

// An edge or a corner: -1 the left or top side, 1 the right or bottom one, 0 neither.
struct Edge {
    const char* name;
    int x, y;
};
constexpr Edge Edges[] = {{"left", -1, 0},     {"right", 1, 0},      {"top", 0, -1},        {"bottom", 0, 1},
                          {"top left", -1, -1}, {"top right", 1, -1}, {"bottom left", -1, 1}, {"bottom right", 1, 1}};

// The program on the test's display at its pixel ratio, under openbox; with a notice showing (its
// site base leads into several folders, which every start says in the bar) when notice.
class Dragged {
public:
    Dragged(wm_test::XSession& x, bool notice) : x_(x), d_(display(x)), notice_(notice)
    {
        if (notice) durable_test::layOut(install_.pf, durable_test::Layout::Mixed);
        QProcessEnvironment env;
        if (ratio > 1) env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(ratio));
        program_ = std::make_unique<Running>(install_, d_, env);
        // The main window: as wide as one is at the pixel ratio (the category window the start
        // shows first is narrower).
        wm_test::mustWaitFor(
            [&] {
                for (const QString& id : program_->windows())
                    if (wm_test::widthOf(d_, id) >= 600 * ratio) program_->main = id;
                return !program_->main.isEmpty();
            },
            "the main window");
        if (notice)
            wm_test::mustWaitFor([&] { return !noticeBar(*program_, d_).isEmpty(); }, "the notice bar");
    }
    ~Dragged()
    {
        program_->signal(SIGTERM);
        EXPECT_TRUE(program_->endsWith(0));
    }

    Running& program() { return *program_; }
    const QString& d() const { return d_; }
    QString main() const { return program_->main; }
    // Where the window is once the program has answered.
    QRect settled() { return settledPlace(x_, *program_, d_); }
    // The window asked for a place and size (its frame's top-left corner at the place, as openbox
    // takes a request), once the program has answered.
    QRect place(const QRect& at)
    {
        xTool(d_, QStringLiteral("xdotool"),
              {QStringLiteral("windowsize"), main(), QString::number(at.width()), QString::number(at.height()),
               QStringLiteral("windowmove"), main(), QString::number(at.x()), QString::number(at.y())});
        return settled();
    }
    // A quick hand's drag: pressed at from (with Alt held where alt), moved in eight steps to to, let go.
    void quickDrag(QPoint from, QPoint to, int button, bool alt)
    {
        QStringList a{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y())};
        if (alt) a << QStringLiteral("keydown") << QStringLiteral("alt");
        a << QStringLiteral("mousedown") << QString::number(button);
        for (int step = 1; step <= 8; ++step) {
            const QPoint at = from + (to - from) * step / 8;
            a << QStringLiteral("sleep") << QStringLiteral("0.12") << QStringLiteral("mousemove")
              << QString::number(at.x()) << QString::number(at.y());
        }
        a << QStringLiteral("mouseup") << QString::number(button);
        if (alt) a << QStringLiteral("keyup") << QStringLiteral("alt");
        xTool(d_, QStringLiteral("xdotool"), a);
    }
    // The frame openbox draws around the window: left, right, top, bottom.
    QList<int> frameExtents()
    {
        const QString p = x_.property(main().toULongLong(), QStringLiteral("_NET_FRAME_EXTENTS"));
        QList<int> all;
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("\\d+")).globalMatch(p.mid(p.indexOf(u'='))))
            all << m.captured().toInt();
        return all.size() == 4 ? all : QList<int>{0, 0, 0, 0};
    }
    // The window with its frame on the screen, and the bar (where one shows) whole in it, its OK at
    // its right end inside the window.
    ::testing::AssertionResult wholeOnScreen(const QRect& at)
    {
        const QList<int> e = frameExtents();
        const QRect frame = at.adjusted(-e[0], -e[2], e[1], e[3]);
        if (!x_.screen().contains(frame))
            return ::testing::AssertionFailure() << "the frame at " << describe(frame) << " leaves the screen";
        if (notice_) {
            const QRect bar = noticeBar(*program_, d_);
            if (bar.isEmpty() || bar.bottom() < at.height() - 12 * ratio || bar.right() < at.width() - 12 * ratio)
                return ::testing::AssertionFailure()
                       << "the bar at " << describe(bar) << " in the window at " << describe(at);
        }
        return ::testing::AssertionSuccess();
    }
    const int ratio = wm_test::XSession::pixelRatio();

private:
    wm_test::XSession& x_;
    QString d_;
    bool notice_;
    Install install_;
    std::unique_ptr<Running> program_;
};

class WindowDrag : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(WindowDrag, NoEdgeOrCornerGoesBelowTheSmallestSize)
{
    const bool notice = GetParam();
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    Dragged w(*x, notice);
    const int r = w.ratio;
    // Its smallest size: what a request for less leaves; the window manager is told it.
    const QSize smallest = w.place(QRect(40 * r, 40 * r, 50, 50)).size();
    ASSERT_GT(smallest.width(), 600 * r);
    const QString hints = x->property(w.main().toULongLong(), QStringLiteral("WM_NORMAL_HINTS"));
    EXPECT_TRUE(hints.contains(
        QStringLiteral("minimum size: %1 by %2").arg(smallest.width()).arg(smallest.height())))
        << hints.toStdString();

    const QRect start(220 * r, 100 * r, smallest.width() + 150 * r, smallest.height() + 70 * r);
    // Carried past the other side, the edge or corner stops at the smallest size.
    const auto check = [&](const QRect& dragged, int x, int y) {
        if (x) EXPECT_EQ(dragged.width(), smallest.width()) << describe(dragged);
        else EXPECT_EQ(dragged.width(), start.width()) << describe(dragged);
        if (y) EXPECT_EQ(dragged.height(), smallest.height()) << describe(dragged);
        else EXPECT_EQ(dragged.height(), start.height()) << describe(dragged);
        EXPECT_TRUE(w.wholeOnScreen(dragged));
    };
    for (const Edge& e : Edges) {
        SCOPED_TRACE(std::string("Alt and the right button at the ") + e.name);
        const QRect at = w.place(start);
        ASSERT_EQ(at.size(), start.size());
        // Pressed near the edge or corner (openbox moves the one nearest to the press), then the
        // edge carried past the other side.
        const QPoint from = at.center() + QPoint(e.x * at.width() * 2 / 5, e.y * at.height() * 2 / 5);
        const QPoint to(std::clamp(from.x() - e.x * (at.width() + 100 * r), 0, x->screen().right()),
                        std::clamp(from.y() - e.y * (at.height() + 100 * r), 0, x->screen().bottom()));
        w.quickDrag(from, to, 3, true);
        check(w.settled(), e.x, e.y);
    }
    for (const int side : {-1, 1}) {
        SCOPED_TRACE(side < 0 ? "the frame's grip at the bottom left" : "the frame's grip at the bottom right");
        const QRect at = w.place(start);
        ASSERT_EQ(at.size(), start.size());
        const QPoint from(side < 0 ? at.left() + 2 : at.right() - 2, at.bottom() + 1 + w.frameExtents()[3] / 2);
        const QPoint to(std::clamp(from.x() - side * (at.width() + 100 * r), 0, x->screen().right()),
                        std::max(0, from.y() - at.height() - 100 * r));
        w.quickDrag(from, to, 1, false);
        check(w.settled(), side, 1);
    }
}

// A window whose frame's bottom is at the screen's, with a notice showing: narrowed by a quick drag
// of its right edge and widened again, its bottom edge dragged past the screen's, it ends on the
// screen each time, the bar whole in it.
TEST(WindowDragAtTheBottom, TheWindowEndsOnTheScreen)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    Dragged w(*x, true);
    const int r = w.ratio;
    const QSize smallest = w.place(QRect(40 * r, 40 * r, 50, 50)).size();
    const QList<int> e = w.frameExtents();
    const int height = smallest.height() + 40 * r;
    QRect at(200 * r, x->screen().bottom() - height - e[3], smallest.width() + 300 * r, height);
    // Moved until the frame's bottom is at the screen's (where a move puts the window depends on
    // the window manager).
    for (int tries = 0; tries < 3 && at.bottom() + e[3] != x->screen().bottom(); ++tries)
        at = w.place(at.translated(0, x->screen().bottom() - (at.bottom() + e[3])));
    ASSERT_EQ(at.bottom() + e[3], x->screen().bottom()) << describe(at);

    // The right edge carried past the smallest width, then back.
    const QPoint right(at.right() - at.width() / 10, at.center().y());
    w.quickDrag(right, right - QPoint(at.width(), 0), 3, true);
    const QRect narrowed = w.settled();
    EXPECT_TRUE(w.wholeOnScreen(narrowed));
    EXPECT_EQ(narrowed.width(), smallest.width());
    const QPoint back(narrowed.right() - narrowed.width() / 10, narrowed.center().y());
    w.quickDrag(back, back + QPoint(300 * r, 0), 3, true);
    EXPECT_TRUE(w.wholeOnScreen(w.settled()));

    // The bottom edge carried 120 pixels below the screen's.
    const QRect before = w.settled();
    const QPoint bottom(before.center().x(), before.bottom() - before.height() / 10);
    w.quickDrag(bottom, QPoint(bottom.x(), x->screen().bottom()), 3, true);
    const QRect lower = w.settled();
    EXPECT_GT(lower.height(), before.height()) << describe(lower);
    EXPECT_TRUE(w.wholeOnScreen(lower));
}

INSTANTIATE_TEST_SUITE_P(Notice, WindowDrag, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "WithANotice" : "WithoutANotice";
});
