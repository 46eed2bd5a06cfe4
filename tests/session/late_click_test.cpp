// A click that the window manager hands on late, in the real program under openbox: the window
// manager held (stopped, as a busy machine holds it) from the click until after a key held from
// before the click has been let go. The release acts on nothing: the click is carried out.
#include "Held.h"
#include "SessionTestSupport.h"

#include <csignal>
#include <optional>
#include <string>

using namespace session_test;

namespace {

// The display's keys repeat while held (after 200 ms, 50 times a second) until the end of the
// scope; the test display repeats none otherwise.
class Repeating {
public:
    explicit Repeating(QString display) : display_(std::move(display))
    {
        xTool(display_, QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("rate"), QStringLiteral("200"),
                                                  QStringLiteral("50")});
    }
    ~Repeating() { xTool(display_, QStringLiteral("xset"), {QStringLiteral("r"), QStringLiteral("off")}); }
    Repeating(const Repeating&) = delete;
    Repeating& operator=(const Repeating&) = delete;
    bool on() const
    {
        return xTool(display_, QStringLiteral("xset"), {QStringLiteral("q")}).contains(QStringLiteral("auto repeat:  on"));
    }

private:
    QString display_;
};

QString arg(int n) { return QString::number(n); }

} // namespace

class LateClick : public ::testing::TestWithParam<bool> {};

// The caret at the end of the full news, Right held there (it moves nothing), a click at the
// start of the first line, Right let go 50 ms later; openbox goes on. The letter typed next lands
// where the click put the caret. With the display's keys repeating, Right is held half a second
// before the click: its repeats, before the click and after it, move nothing either.
TEST_P(LateClick, HandedOnAfterAHeldKeyIsLetGoItIsCarriedOut)
{
    const bool repeating = GetParam();
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    const pid_t openbox = x->windowManagerPid();
    ASSERT_GT(openbox, 0);
    const Spots& at = spots();
    ASSERT_GT(at.lineHeight, 0);
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title order"), QStringLiteral("Short order")));
    program.click(at.boxTab[1]);
    program.click(at.boxArea[1].center());
    program.type(QStringLiteral("First line"));
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    program.type(QStringLiteral("Second line"));
    const QString typed = QStringLiteral("First line\nSecond line");
    auto full = [&] { return copiedText(program).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); };
    ASSERT_EQ(full(), typed);
    // The copy selected everything: the caret goes to the end, where Right moves nothing.
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});

    // The start of the first line: left of its first letter, half a line down the box.
    const QPoint start = at.boxArea[1].topLeft() + QPoint(1, at.lineHeight / 2 + 4);
    std::optional<Repeating> repeats;
    if (repeating) {
        repeats.emplace(display(*x));
        ASSERT_TRUE(repeats->on());
    }
    program.xdotool({QStringLiteral("keydown"), QStringLiteral("Right")});
    if (repeating) program.xdotool({QStringLiteral("sleep"), QStringLiteral("0.5")});   // held by the user
    {
        Held held(openbox);
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, arg(start.x()),
                         arg(start.y()), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"),
                         QStringLiteral("0.05"), QStringLiteral("keyup"), QStringLiteral("Right")});
        held.letGo();
        // The pointer moves once openbox has let go of the click: it has gone on to the program.
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("--sync"),
                         arg(start.x() + 1), arg(start.y())});
    }
    repeats.reset();
    program.xdotool({QStringLiteral("key"), QStringLiteral("Z")});
    EXPECT_EQ(full(), QStringLiteral("Z") + typed) << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Keys, LateClick, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Repeating" : "NotRepeating";
});
