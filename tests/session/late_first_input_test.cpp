// The program's very first input handed on late, in the real program under openbox: the click
// on "Новая новость" held 3 s (openbox stopped as the window opened under the pointer, or the
// program itself busy). The title typed next counts: a press openbox then holds (in the title,
// between its words) while "Y" is typed at the title's end is dropped, and the key after it
// lands after "Y".
#include "Held.h"
#include "OtherClient.h"
#include "SessionTestSupport.h"

using namespace session_test;

namespace {

QString arg(int n) { return QString::number(n); }

// X= and Y= of what an xdotool command prints with --shell.
QPoint shellPoint(const QString& printed)
{
    QPoint p(-100000, -100000);
    for (const QString& line : printed.split(u'\n')) {
        if (line.startsWith(QStringLiteral("X="))) p.setX(line.mid(2).toInt());
        if (line.startsWith(QStringLiteral("Y="))) p.setY(line.mid(2).toInt());
    }
    return p;
}

// Moves the main window so that its spot lies under the pointer, which stays where it is (a
// window opening under the pointer): no pointer move reaches the program. Whether it lies there.
bool underThePointer(const Running& program, const QString& display, QPoint spot)
{
    const QPoint pointer = shellPoint(
        xTool(display, QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")}));
    const auto windowAt = [&] {
        return shellPoint(xTool(display, QStringLiteral("xdotool"),
                                {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), program.main}));
    };
    QPoint asked = pointer - spot;
    // The window manager places the window by its frame: asked again by what it made of it.
    for (int tries = 0; tries < 3; ++tries) {
        const QPoint before = windowAt();
        if (before == pointer - spot) return true;
        if (tries > 0) asked += pointer - spot - before;
        program.xdotool({QStringLiteral("windowmove"), program.main, arg(asked.x()), arg(asked.y())});
        if (!waitFor([&] { return windowAt() != before; }, Long)) return false;
    }
    return windowAt() == pointer - spot;
}

class LateFirstInput : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(LateFirstInput, TheTypingAfterItCounts)
{
    const bool programHeld = GetParam();
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    const pid_t openbox = x->windowManagerPid();
    ASSERT_GT(openbox, 0);
    const Spots& at = spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(waitIdle(program));
    Sender clock(display(*x));   // reads the display's clock
    ASSERT_TRUE(clock.ready());
    ASSERT_TRUE(underThePointer(program, display(*x), at.newNews));
    ASSERT_TRUE(waitIdle(program));
    {
        Held held(programHeld ? pid_t(program.process.processId()) : openbox);
        program.xdotool({QStringLiteral("click"), QStringLiteral("1")});
        const quint32 clicked = clock.now();
        ASSERT_TRUE(waitFor([&] { return clock.now() - clicked >= 3000; }, Long));
        held.letGo();
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("--sync"),
                         arg(at.newNews.x() + 1), arg(at.newNews.y())});
    }
    ASSERT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program.log().toStdString();
    program.click(at.title);
    program.type(TitleText);
    {
        Held held(openbox);
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, arg(at.titleGap.x()),
                         arg(at.titleGap.y()), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("key"),
                         QStringLiteral("Y")});
        held.letGo();
        // The pointer moves once openbox has let go of the press: it has gone on to the program.
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("--sync"),
                         arg(at.titleGap.x() + 1), arg(at.titleGap.y())});
    }
    program.xdotool({QStringLiteral("key"), QStringLiteral("Z")});
    EXPECT_TRUE(typedTextArrived(program, TitleText + QStringLiteral("YZ"))) << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(HeldBy, LateFirstInput, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "TheProgram" : "Openbox";
});
