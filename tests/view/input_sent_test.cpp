// Input another client sends with a time of its own (the window system marks it so), and the
// window system's clock as its server tells it: the user's presses keep their place. Every
// piece of input comes as it does from the display: first the window system's event through the
// application's native filters (marked as sent or not), then Qt's event of it.
#include "InputOrderFixture.h"

#include "view/X11Input.h"

#include <QAbstractEventDispatcher>
#include <gtest/gtest.h>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

using namespace input_order_test;

namespace {

// The window system's clock as its server has it, and how often it was asked.
quint32 serverMs = 0;
int asked = 0;
std::optional<quint32> serverClock()
{
    ++asked;
    return serverMs;
}
// The server stands in for the display's until the end of the scope.
struct Server {
    explicit Server(quint32 start, view::InputOrder::ServerClock clock = serverClock)
    {
        serverMs = start;
        asked = 0;
        view::InputOrder::useServerClock(clock);
    }
    ~Server() { view::InputOrder::useServerClock(nullptr); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
};

// The window system's event of a key or a button through the application's native filters,
// marked as sent by another client or not; its time as the filters left it, which Qt goes on with.
quint32 native(uint8_t type, uint8_t detail, quint32 time, bool sent)
{
    xcb_key_press_event_t e{};
    e.response_type = uint8_t(type | (sent ? 0x80 : 0));
    e.detail = detail;
    e.time = time;
    e.same_screen = 1;
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &e, &result);
    return e.time;
}

// F3 (the box handles it and changes nothing) pressed and let go, with its key code.
const uint8_t f3Code = 69;
void typed(Shown& s, quint32 time, bool sent)
{
    keyAt(s.window, QEvent::KeyPress, Qt::Key_F3, QString(), native(XCB_KEY_PRESS, f3Code, time, sent), false,
          Qt::NoModifier, f3Code);
    keyAt(s.window, QEvent::KeyRelease, Qt::Key_F3, QString(), native(XCB_KEY_RELEASE, f3Code, time + 5, sent), false,
          Qt::NoModifier, f3Code);
}

// A click on the button, then a move away from it, so that two clicks make no double click,
// unless asked.
void clicked(Shown& s, quint32 time, bool sent, bool moveAway = true)
{
    mouseAt(s.window, QEvent::MouseButtonPress, s.button(), Qt::LeftButton, native(XCB_BUTTON_PRESS, 1, time, sent));
    mouseAt(s.window, QEvent::MouseButtonRelease, s.button(), Qt::LeftButton,
            native(XCB_BUTTON_RELEASE, 1, time + 5, sent));
    if (!moveAway) return;
    mouseAt(s.window, QEvent::MouseMove, middleOf(s.box), Qt::NoButton, native(XCB_MOTION_NOTIFY, 0, time + 6, sent));
}

struct Step {
    enum Kind {
        Typed,       // the user's key
        Click,       // the user's click
        ClickStay,   // the user's click, the pointer left on the button
        SentKey,     // a key another client sent
        SentClick,   // a click another client sent, on the button as well
        SentAgain,   // a click another client sent, on the button, right after a click left there
        Unmarked,    // a key with a time ahead, not marked as sent
        Passes,      // time passes on both clocks
        ServerLags   // the program's clock runs on, the server's does not (a slower clock elsewhere)
    } kind;
    qint64 at;                // ms from the server's clock now; of Passes and ServerLags, how long
    bool carriedOut = true;   // of a click
};
struct Case {
    const char* what;
    std::vector<Step> steps;
};

std::vector<Step> burst(int count, int every, int ahead, int step = 0)
{
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        steps.push_back({Step::SentKey, ahead + qint64(i) * step});
        steps.push_back({Step::Passes, every});
    }
    return steps;
}

std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void run(const Case& c, quint32 serverAtStart, view::InputOrder::ServerClock ask = serverClock)
{
    SCOPED_TRACE(::testing::Message() << c.what << ", the server's clock at " << serverAtStart);
    Shown s;
    OwnClock clock(987654321);
    Server server(serverAtStart, ask);
    int expected = 0;
    for (const Step& step : c.steps) {
        const quint32 time = serverMs + quint32(step.at);
        SCOPED_TRACE(::testing::Message() << "step " << int(step.kind) << " at " << step.at << " (" << time << ")");
        switch (step.kind) {
        case Step::Passes:
            programMs += step.at;
            serverMs += quint32(step.at);
            break;
        case Step::ServerLags: programMs += step.at; break;
        case Step::Typed: typed(s, time, false); break;
        case Step::SentKey: typed(s, time, true); break;
        case Step::Unmarked:
            keyAt(s.window, QEvent::KeyPress, Qt::Key_F3, QString(), time);
            keyAt(s.window, QEvent::KeyRelease, Qt::Key_F3, QString(), time + 5);
            break;
        case Step::Click:
        case Step::ClickStay:
            clicked(s, time, false, step.kind == Step::Click);
            if (step.carriedOut) ++expected;
            break;
        case Step::SentClick:
        case Step::SentAgain:
            clicked(s, time, true);
            ++expected;   // it acts
            break;
        }
        settle();
        ASSERT_EQ(s.clicks, expected);
    }
}

// Input another client sent with a time ahead of the server's clock (or at it) acts, counts for
// nothing and makes no press of the user's late, however it comes: first of all, in a burst for
// longer than the clock as guessed would follow, or stepping ahead by less than a second each
// time. The user's presses after it act at once; one held back behind the user's own typing is
// still dropped.
TEST(SentInput, CountsForNothingAndLeavesTheUsersPressesTheirPlace)
{
    const Case cases[] = {
        {"a key sent 20 s ahead as the first input",
         {{Step::SentKey, 20000}, {Step::Passes, 300}, {Step::Click, 0}, {Step::Passes, 2000}, {Step::Click, 0},
          {Step::Typed, 0}, {Step::Click, -300, false}}},
        {"a click sent 30 s ahead as the first input", {{Step::SentClick, 30000}, {Step::Passes, 300}, {Step::Click, 0}}},
        {"a burst of keys sent 20 s ahead for 15 s after the user's input",
         std::vector<Step>{{Step::Typed, 0}, {Step::Passes, 500}} + burst(30, 500, 20000) +
             std::vector<Step>{{Step::Click, 0}, {Step::Passes, 2000}, {Step::Click, 0}}},
        {"keys sent stepping 900 ms further ahead each time",
         std::vector<Step>{{Step::Typed, 0}} + burst(60, 100, 900, 900) +
             std::vector<Step>{{Step::Click, 0}, {Step::Passes, 2000}, {Step::Click, 0}}},
        {"the same as the first input", burst(60, 100, 0, 900) + std::vector<Step>{{Step::Click, 0}}},
        {"a key sent at the server's clock, then the user's press held back from before it",
         {{Step::Typed, 0}, {Step::Passes, 1000}, {Step::SentKey, 0}, {Step::Passes, 200}, {Step::Click, -500}}},
        {"a click sent right after the user's click: Qt's double click of it counts for nothing",
         {{Step::Typed, 0}, {Step::Passes, 1000}, {Step::ClickStay, 0}, {Step::SentAgain, 100}, {Step::Click, 50}}},
    };
    for (const Case& c : cases) {
        for (const quint32 start : {4000000u, 0xFFFFFFFFu - 5000u}) run(c, start);
    }
}

// A busy program takes in a whole burst of sent keys from the display before Qt hands on the first
// of their events: every one of them still counts for nothing.
TEST(SentInput, ABurstTakenInAtOnceCountsForNothing)
{
    Shown s;
    OwnClock clock(987654321);
    Server server(4000000);
    clicked(s, serverMs, false);
    programMs += 100;
    serverMs += 100;
    const int keys = 1000;
    std::vector<quint32> times;
    for (int i = 1; i <= keys; ++i) {
        times.push_back(native(XCB_KEY_PRESS, f3Code, serverMs + quint32(i) * 900, true));
        times.push_back(native(XCB_KEY_RELEASE, f3Code, serverMs + quint32(i) * 900 + 5, true));
    }
    for (std::size_t i = 0; i < times.size(); i += 2) {
        keyAt(s.window, QEvent::KeyPress, Qt::Key_F3, QString(), times[i], false, Qt::NoModifier, f3Code);
        keyAt(s.window, QEvent::KeyRelease, Qt::Key_F3, QString(), times[i + 1], false, Qt::NoModifier, f3Code);
    }
    programMs += 100;
    serverMs += 100;
    clicked(s, serverMs, false);
    settle();
    EXPECT_EQ(s.clicks, 2);
}

// Qt takes the time of the display's input as its own latest, and stamps its requests to the
// server with it: the time of sent input ahead of the server's clock goes on at the clock; other
// times as they came.
TEST(SentInput, ATimeAheadGoesOnAtTheClock)
{
    struct Given {
        const char* what;
        uint8_t type;
        qint64 at;   // from the server's clock
        bool sent;
        qint64 goesOnAt;
    };
    const Given given[] = {
        {"a key sent 20 s ahead", XCB_KEY_PRESS, 20000, true, 0},
        {"its release", XCB_KEY_RELEASE, 20050, true, 0},
        {"a press sent 30 s ahead", XCB_BUTTON_PRESS, 30000, true, 0},
        {"a wheel's turn sent ahead", XCB_BUTTON_PRESS, 30000, true, 0},
        {"a pointer move sent ahead", XCB_MOTION_NOTIFY, 5000, true, 0},
        {"the pointer entering a window, sent ahead", XCB_ENTER_NOTIFY, 5000, true, 0},
        {"a key sent 3 s behind", XCB_KEY_PRESS, -3000, true, -3000},
        {"a key of the user's", XCB_KEY_PRESS, 20000, false, 20000},
        {"a focus change sent (no time)", XCB_FOCUS_IN, 20000, true, 20000},
    };
    Shown s;
    OwnClock clock(1000);
    Server server(0xFFFFFFFFu - 1000u);
    for (const Given& g : given) {
        SCOPED_TRACE(g.what);
        programMs += 100;
        serverMs += 100;
        const uint8_t detail = g.type == XCB_BUTTON_PRESS && std::string(g.what).find("wheel") != std::string::npos ? 4 : 1;
        EXPECT_EQ(native(g.type, detail, serverMs + quint32(g.at), g.sent), serverMs + quint32(g.goesOnAt));
    }
}

// The window system's clock as its server tells it, where the program would otherwise guess it
// from the input: the first input handed on late (a window manager holding it, the program busy)
// leaves the user's typing after it counting, so that a press held back behind that typing is
// dropped; a clock as the program has it ahead of the server's (which runs slower) comes back
// with the user's input behind it, so that a key sent with a time ahead of the server's clock,
// not marked as sent, counts for nothing.
TEST(SentInput, TheServerTellsWhereItsClockIs)
{
    const Case cases[] = {
        {"the first input handed on 3 s late, then typing and a press held back behind it",
         {{Step::Typed, -3000}, {Step::Passes, 100}, {Step::Typed, 0}, {Step::Click, -500, false}, {Step::Click, 10},
          {Step::Passes, 2000}, {Step::Typed, 0}, {Step::Click, -400, false}}},
        {"the first input a click handed on 5 s late", {{Step::Click, -5000}, {Step::Typed, 0}, {Step::Click, -50, false}}},
        {"the server's clock 3 s slower, then a key not marked 2 s ahead of it",
         {{Step::Typed, 0}, {Step::ServerLags, 3000}, {Step::Typed, 0}, {Step::Unmarked, 2000}, {Step::Click, 0}}},
        {"a key not marked 20 s ahead", {{Step::Typed, 0}, {Step::Passes, 2000}, {Step::Unmarked, 20000}, {Step::Click, 0}}},
    };
    for (const Case& c : cases) {
        for (const quint32 start : {4000000u, 0xFFFFFFFFu - 2000u}) run(c, start);
    }
}

// The program's connection to the server, standing in for it: each ask is answered at once at the
// server's clock, but for one, which another client's grab of the server holds until its wait has
// been given up (a second on both clocks); its answer comes right after that.
class LateAnswer : public view::x11::TimeLine {
public:
    void reset(quint32 late)
    {
        late_ = late;
        asks_ = 0;
        answers_.clear();
    }
    std::optional<quint32> ask() override
    {
        ++asks_;
        if (asks_ != late_) answers_.push_back({asks_, serverMs});
        return asks_;
    }
    std::optional<view::x11::TimeAnswer> answer(std::chrono::steady_clock::time_point) override
    {
        if (answers_.empty()) {
            programMs += 1000;
            serverMs += 1000;
            if (asks_ == late_) answers_.push_back({asks_, serverMs});
            return std::nullopt;
        }
        const view::x11::TimeAnswer first = answers_.front();
        answers_.pop_front();
        return first;
    }

private:
    quint32 late_ = 0;   // which ask is answered late (from 1)
    quint32 asks_ = 0;
    std::deque<view::x11::TimeAnswer> answers_;
};
LateAnswer lateAnswer;
std::optional<quint32> askLate()
{
    ++asked;
    return view::x11::askTime(lateAnswer, std::chrono::seconds(1));
}

// An ask of the server's time given up (another client grabbing the server, the machine loaded)
// is answered later all the same: that answer sets no clock. Each later ask reads its own answer,
// so that the user's typing counts and a press held back behind it is dropped.
TEST(SentInput, AnAnswerComingLateSetsNoClock)
{
    struct LateCase {
        Case c;
        quint32 late;   // the ask answered late
    };
    const LateCase cases[] = {
        {{"the first input a click handed on 3 s late, its ask given up",
          {{Step::Click, -3000}, {Step::Passes, 2000}, {Step::Typed, 0}, {Step::Click, -500, false}, {Step::Click, 10},
           {Step::Passes, 2000}, {Step::Typed, 0}, {Step::Click, -400, false}}},
         1},
        {{"a press handed on 1.5 s late after typing, its ask given up",
          {{Step::Typed, 0}, {Step::Passes, 2000}, {Step::Click, -1500}, {Step::Passes, 1500}, {Step::Typed, 0},
           {Step::Passes, 2000}, {Step::Click, -1500}, {Step::Typed, 0}, {Step::Click, -500, false},
           {Step::Passes, 2000}, {Step::Typed, 0}, {Step::Click, -400, false}}},
         2},
    };
    for (const LateCase& l : cases) {
        for (const quint32 start : {4000000u, 0xFFFFFFFFu - 2000u}) {
            lateAnswer.reset(l.late);
            run(l.c, start, askLate);
            EXPECT_GE(asked, int(l.late) + 1) << l.c.what;
        }
    }
}

// The program's connection standing in, with the answers that come to one ask: once they run out,
// the ask would wait out its time.
class Answers : public view::x11::TimeLine {
public:
    Answers(quint32 ask, const std::vector<view::x11::TimeAnswer>& answers)
        : ask_(ask), answers_(answers.begin(), answers.end())
    {}
    std::optional<quint32> ask() override { return ask_; }
    std::optional<view::x11::TimeAnswer> answer(std::chrono::steady_clock::time_point) override
    {
        if (answers_.empty()) {
            waitedOut = true;
            return std::nullopt;
        }
        const view::x11::TimeAnswer first = answers_.front();
        answers_.pop_front();
        return first;
    }
    bool waitedOut = false;

private:
    quint32 ask_;
    std::deque<view::x11::TimeAnswer> answers_;
};

// An ask of the server's time ends at its own answer, or at the server's refusal of it (an error
// for its own request: another client destroyed the clock's window), which tells no time; the
// answers and refusals of asks given up before are no answer to it.
TEST(SentInput, AnAskEndsAtItsOwnAnswerOrRefusal)
{
    // Past the wrap of X's 16-bit sequence numbers: the connection gives the whole number.
    constexpr quint32 ask = 0x10001;
    struct AskCase {
        const char* what;
        std::vector<view::x11::TimeAnswer> answers;
        std::optional<quint32> told;
        bool waitedOut;
    };
    const AskCase cases[] = {
        {"refused", {{ask, 0, true}}, std::nullopt, false},
        {"an earlier ask's refusal, then its own answer", {{ask - 1, 0, true}, {ask, 5000}}, 5000u, false},
        {"an earlier ask's answer, then its own refusal", {{ask - 1, 4000}, {ask, 0, true}}, std::nullopt, false},
        {"a refusal of the ask with its number's low 16 bits, then its own answer",
         {{1, 0, true}, {ask, 5000}},
         5000u,
         false},
        {"only an earlier ask's refusal", {{ask - 1, 0, true}}, std::nullopt, true},
        {"no answer", {}, std::nullopt, true},
    };
    for (const AskCase& c : cases) {
        SCOPED_TRACE(c.what);
        Answers line(ask, c.answers);
        EXPECT_EQ(view::x11::askTime(line, std::chrono::seconds(1)), c.told);
        EXPECT_EQ(line.waitedOut, c.waitedOut);
    }
}

// The user's input on the clock asks the server nothing beyond the first input; input off it
// asks at most once a second.
TEST(SentInput, TheServerIsAskedOnlyWhereATimeLooksOff)
{
    Shown s;
    OwnClock clock(5000);
    Server server(7000000);
    for (int i = 0; i < 100; ++i) {
        typed(s, serverMs, false);
        clicked(s, serverMs + 10, false);
        programMs += 50;
        serverMs += 50;
    }
    settle();
    EXPECT_EQ(s.clicks, 100);
    EXPECT_EQ(asked, 1);
    // Held back by 3 s after a busy moment: all of it, 100 pieces over 2 s.
    asked = 0;
    for (int i = 0; i < 100; ++i) {
        typed(s, serverMs - 3000, false);
        programMs += 20;
        serverMs += 20;
    }
    settle();
    EXPECT_GE(asked, 1);
    EXPECT_LE(asked, 3);
}

} // namespace

#endif
