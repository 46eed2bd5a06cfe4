// Input that another program sends to the program's window (XSendEvent) with times of its own,
// ahead of the display's clock: as the program's very first input, in a burst of over ten
// seconds after the user's input, or stepping ahead by less than a second each time. The user's
// click on "Новая новость" that follows acts at once (its news file is there before any other
// input), with openbox and without. A key sent at the display's clock makes no press late.
#include "Held.h"
#include "OtherClient.h"
#include "SessionTestSupport.h"

using namespace session_test;

namespace {

enum class Sent { FirstKey, FirstClick, Burst, Drift };

struct SentCase {
    bool windowManager;
    Sent sent;
};

class SentInput : public ::testing::TestWithParam<SentCase> {};

std::string nameOf(const ::testing::TestParamInfo<SentCase>& info)
{
    const char* sent[] = {"FirstKey", "FirstClick", "Burst", "Drift"};
    return std::string(info.param.windowManager ? "Openbox" : "NoWindowManager") + sent[int(info.param.sent)];
}

} // namespace

TEST_P(SentInput, TheUsersNextClickActsAtOnce)
{
    const SentCase& c = GetParam();
    WM_SESSION(x);
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    // In the list of news (empty, well below the button): a click there does nothing.
    const QPoint aside = at.newNews + QPoint(300, 250);
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(waitIdle(program));
    Sender other(display(*x));
    ASSERT_TRUE(other.ready());
    const quint32 main = program.main.toUInt();
    switch (c.sent) {
    case Sent::FirstKey: other.key(main, other.now() + 20000); break;
    case Sent::FirstClick: other.click(main, aside, other.now() + 30000); break;
    case Sent::Burst: {
        // The user has been at work; then a key 20 s ahead every 200 ms, for 11 s of the display's
        // clock.
        program.click(aside);
        const quint32 start = other.now();
        for (quint32 now = start; now - start < 11000; now = other.now()) {
            other.key(main, now + 20000);
            ASSERT_TRUE(waitFor([&] { return other.now() - now >= 200; }, Long));
        }
        break;
    }
    case Sent::Drift:
        // Each key 900 ms further ahead than the one before: 36 s ahead at the end.
        program.click(aside);
        for (int i = 1; i <= 40; ++i) other.key(main, other.now() + quint32(900 * i));
        break;
    }
    ASSERT_TRUE(waitIdle(program));
    program.click(at.newNews);
    EXPECT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Display, SentInput,
                         ::testing::Values(SentCase{true, Sent::FirstKey}, SentCase{false, Sent::FirstKey},
                                           SentCase{true, Sent::FirstClick}, SentCase{false, Sent::FirstClick},
                                           SentCase{true, Sent::Burst}, SentCase{false, Sent::Burst},
                                           SentCase{true, Sent::Drift}, SentCase{false, Sent::Drift}),
                         nameOf);

// A press openbox holds (stopped, as a busy machine holds it) while another program sends a key
// at the display's clock: the key acts after the press's time, yet the press, handed on after
// it, is carried out.
TEST(SentInputAtTheClock, MakesNoHeldPressLate)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    const pid_t openbox = x->windowManagerPid();
    ASSERT_GT(openbox, 0);
    const Spots& at = spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.click(at.newNews + QPoint(300, 250));
    Sender other(display(*x));
    ASSERT_TRUE(other.ready());
    const QString x0 = QString::number(at.newNews.x());
    const QString y0 = QString::number(at.newNews.y());
    {
        Held held(openbox);
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, x0, y0,
                         QStringLiteral("click"), QStringLiteral("1")});
        other.key(program.main.toUInt(), other.now());
        held.letGo();
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("--sync"),
                         QString::number(at.newNews.x() + 1), y0});
    }
    EXPECT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program.log().toStdString();
}
