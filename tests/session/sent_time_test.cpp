// A key that another program sends to the program's window (XSendEvent) with a time of its own
// choosing, ahead of the display's clock: the user's click that follows on НОВОСТИ still acts,
// with openbox and without.
#include "OtherClient.h"
#include "SessionTestSupport.h"

using namespace session_test;

namespace {

struct SentCase {
    bool windowManager;
    int ahead;   // ms ahead of the display's clock
};

class SentTime : public ::testing::TestWithParam<SentCase> {};

} // namespace

// A click in the window, a key sent with a time ahead of the display's clock (or at it), then a
// click on the new news button: the news is made.
TEST_P(SentTime, AKeySentWithATimeAheadLeavesTheNextClickItsPlace)
{
    WM_SESSION(x);
    if (GetParam().windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    // The user has been at work: a click in the list of news (empty, well below the button).
    program.click(at.newNews + QPoint(300, 250));
    Sender other(display(*x));
    ASSERT_TRUE(other.ready());
    other.key(program.main.toUInt(), other.now() + quint32(GetParam().ahead));
    program.click(at.newNews);
    EXPECT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Display, SentTime,
                         ::testing::Values(SentCase{true, 20000}, SentCase{false, 20000}, SentCase{true, 0},
                                           SentCase{false, 0}),
                         [](const ::testing::TestParamInfo<SentCase>& info) {
                             return std::string(info.param.windowManager ? "Openbox" : "NoWindowManager") +
                                    (info.param.ahead ? "Ahead20s" : "AtTheClock");
                         });
