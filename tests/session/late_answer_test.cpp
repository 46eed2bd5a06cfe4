// The X server's answer to the program's ask of its time coming late, in the real program under
// openbox: the program busy while another client holds the server, so that the ask a key makes
// (seen 1.5 s late) is given up and its answer waits. A press openbox then holds (in the title,
// between its words) while "Y" is typed at the title's end asks again: it reads its own answer,
// is dropped, and the key after it lands after "Y".
#include "Held.h"
#include "OtherClient.h"
#include "SessionTestSupport.h"

using namespace session_test;

namespace {

QString arg(int n) { return QString::number(n); }

// Waits until the display's clock, as the client reads it, has run on by so many milliseconds.
bool ranOn(Sender& clock, quint32 ms)
{
    const quint32 from = clock.now();
    return waitFor([&] { return clock.now() - from >= ms; }, Long);
}

} // namespace

TEST(LateAnswer, APressHeldBackBehindTypingIsDroppedAfterAnAskGivenUp)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    const pid_t openbox = x->windowManagerPid();
    ASSERT_GT(openbox, 0);
    const Spots& at = spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    Sender clock(display(*x)), grabber(display(*x));
    ASSERT_TRUE(clock.ready());
    ASSERT_TRUE(grabber.ready());
    program.click(at.newNews);
    ASSERT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program.log().toStdString();
    program.click(at.title);
    program.type(TitleText);
    {
        // A key the program takes in 1.5 s late, once another client has grabbed the server.
        Held busy(pid_t(program.process.processId()));
        program.xdotool({QStringLiteral("key"), QStringLiteral("End")});
        ASSERT_TRUE(ranOn(clock, 1500));
        grabber.grab();
        busy.letGo();
        ASSERT_TRUE(ranOn(grabber, 1500));
        grabber.letGo();
    }
    ASSERT_TRUE(waitIdle(program));
    // The user goes on some seconds later: an answer read now from then would be seconds old.
    ASSERT_TRUE(ranOn(clock, 3000));
    {
        Held held(openbox);
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, arg(at.titleGap.x()),
                         arg(at.titleGap.y()), QStringLiteral("click"), QStringLiteral("1")});
        // Held back long enough that the press, when it comes, looks off the clock.
        ASSERT_TRUE(ranOn(clock, 1500));
        program.xdotool({QStringLiteral("key"), QStringLiteral("Y")});
        held.letGo();
        // The pointer moves once openbox has let go of the press: it has gone on to the program.
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("--sync"),
                         arg(at.titleGap.x() + 1), arg(at.titleGap.y())});
    }
    program.xdotool({QStringLiteral("key"), QStringLiteral("Z")});
    EXPECT_TRUE(typedTextArrived(program, TitleText + QStringLiteral("YZ"))) << program.log().toStdString();
}
