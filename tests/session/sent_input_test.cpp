// Input that another program sends to the program's window (XSendEvent) with times of its own,
// ahead of the display's clock: as the program's very first input, in a burst of over ten
// seconds after the user's input, or stepping ahead by less than a second each time. The user's
// click on "Новая новость" that follows acts at once (its news file is there before any other
// input), with openbox and without. A key sent at the display's clock while openbox holds the
// user's press on the button (stopped, as a busy machine holds it) acts after the press's time,
// yet the press, handed on after it, is carried out. After input sent ahead as the first, the
// program's copy to the clipboard takes at once.
#include "Held.h"
#include "OtherClient.h"
#include "SessionTestSupport.h"

using namespace session_test;

namespace {

enum class Sent { FirstKey, FirstClick, Burst, Drift, AtTheClock };

struct SentCase {
    bool windowManager;
    Sent sent;
};

class SentInput : public ::testing::TestWithParam<SentCase> {};

std::string nameOf(const ::testing::TestParamInfo<SentCase>& info)
{
    const char* sent[] = {"FirstKey", "FirstClick", "Burst", "Drift", "AtTheClockWhileAPressIsHeld"};
    return std::string(info.param.windowManager ? "Openbox" : "NoWindowManager") + sent[int(info.param.sent)];
}

} // namespace

TEST_P(SentInput, TheUsersNextClickActsAtOnce)
{
    const SentCase& c = GetParam();
    WM_SESSION(x);
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager() && x->windowManagerPid() > 0);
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
    case Sent::AtTheClock: {
        program.click(aside);
        const QString atX = QString::number(at.newNews.x());
        const QString atY = QString::number(at.newNews.y());
        Held held(x->windowManagerPid());
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, atX, atY,
                         QStringLiteral("click"), QStringLiteral("1")});
        other.key(main, other.now());
        held.letGo();
        // The pointer moves once openbox has let go of the press: it has gone on to the program.
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), program.main, QStringLiteral("--sync"),
                         QString::number(at.newNews.x() + 1), atY});
        break;
    }
    }
    ASSERT_TRUE(waitIdle(program));
    if (c.sent != Sent::AtTheClock) program.click(at.newNews);
    ASSERT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program.log().toStdString();
    if (c.sent != Sent::FirstKey && c.sent != Sent::FirstClick) return;
    // The program's own requests to the display keep to its clock: the title typed next is
    // copied to the clipboard at once.
    program.click(at.title);
    program.type(TitleText);
    EXPECT_TRUE(typedTextArrived(program, TitleText)) << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Display, SentInput,
                         ::testing::Values(SentCase{true, Sent::FirstKey}, SentCase{false, Sent::FirstKey},
                                           SentCase{true, Sent::FirstClick}, SentCase{false, Sent::FirstClick},
                                           SentCase{true, Sent::Burst}, SentCase{false, Sent::Burst},
                                           SentCase{true, Sent::Drift}, SentCase{false, Sent::Drift},
                                           SentCase{true, Sent::AtTheClock}),
                         nameOf);

