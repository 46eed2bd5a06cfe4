// A press that the window manager hands on late, with the window system's times: it is carried
// out unless input that acted (a key that typed, moved or edited, a key pressed anew, another
// press) came after its time; a key's release, a pointer move, a button's release and a
// modifier never make it older, nor a held key's repeats that change nothing. Every window of
// the program takes part: the forms' windows, message boxes and input boxes.
#include "InputOrderFixture.h"
#include "ViewTestSupport.h"

#include "fake/FakePlatform.h"
#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/FormHost.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "view/InputOrder.h"
#include "view/QtHost.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace input_order_test;
using view_test::settle;

// One piece of input of a case, at a time relative to the late press's.
struct Input {
    // Repeat: a held key's repeat as Qt marks it; Again: as the window system sends it (a release
    // and a press at one time), which Qt leaves unmarked where it did not find both together.
    enum Kind { Down, Up, Repeat, Again, Move, Press, Release } kind;
    int at;   // ms after the press's time (before it when negative)
    int key = 0;
    const char* text = "";
};

struct Case {
    const char* what;
    std::vector<Input> before;    // handed on before the press, older than it
    std::vector<Input> between;   // handed on before the press, though later than it
    bool carriedOut;
};

const Case cases[] = {
    {"a key held from before the click, let go after it", {{Input::Down, -300, Qt::Key_Right}},
     {{Input::Up, 50, Qt::Key_Right}}, true},
    {"Right held at the end of the text, repeating, let go after the click",
     {{Input::Down, -700, Qt::Key_Right}, {Input::Repeat, -40, Qt::Key_Right}},
     {{Input::Repeat, 1, Qt::Key_Right}, {Input::Repeat, 41, Qt::Key_Right}, {Input::Up, 50, Qt::Key_Right}}, true},
    {"the same, the repeats unmarked",
     {{Input::Down, -700, Qt::Key_Right}, {Input::Again, -40, Qt::Key_Right}},
     {{Input::Again, 1, Qt::Key_Right}, {Input::Again, 41, Qt::Key_Right}, {Input::Up, 50, Qt::Key_Right}}, true},
    {"a pointer move", {}, {{Input::Move, 50}}, true},
    {"a button's release, its press before the click", {{Input::Press, -200}}, {{Input::Release, 50}}, true},
    {"Shift", {}, {{Input::Down, 50, Qt::Key_Shift}, {Input::Up, 60, Qt::Key_Shift}}, true},
    {"Ctrl", {}, {{Input::Down, 50, Qt::Key_Control}, {Input::Up, 60, Qt::Key_Control}}, true},
    {"Alt", {}, {{Input::Down, 50, Qt::Key_Alt}, {Input::Up, 60, Qt::Key_Alt}}, true},
    {"AltGr", {}, {{Input::Down, 50, Qt::Key_AltGr}, {Input::Up, 60, Qt::Key_AltGr}}, true},
    {"Meta", {}, {{Input::Down, 50, Qt::Key_Meta}, {Input::Up, 60, Qt::Key_Meta}}, true},
    {"CapsLock", {}, {{Input::Down, 50, Qt::Key_CapsLock}, {Input::Up, 60, Qt::Key_CapsLock}}, true},
    {"a held key whose handler changes nothing", {{Input::Down, -700, Qt::Key_F3}},
     {{Input::Repeat, 10, Qt::Key_F3}, {Input::Up, 50, Qt::Key_F3}}, true},
    {"a letter typed", {}, {{Input::Down, 50, Qt::Key_Z, "z"}, {Input::Up, 60, Qt::Key_Z, "z"}}, false},
    {"a letter typed, let go before the click", {}, {{Input::Down, 50, Qt::Key_Z, "z"}}, false},
    {"Right pressed anew at the end of the text (a key may act at its release)", {},
     {{Input::Down, 50, Qt::Key_Right}, {Input::Up, 60, Qt::Key_Right}}, false},
    {"Left held from before the click, its repeats moving the caret", {{Input::Down, -700, Qt::Key_Left}},
     {{Input::Repeat, 10, Qt::Key_Left}, {Input::Up, 50, Qt::Key_Left}}, false},
    {"a letter held from before the click, its repeats typing", {{Input::Down, -700, Qt::Key_X, "x"}},
     {{Input::Repeat, 10, Qt::Key_X, "x"}, {Input::Up, 50, Qt::Key_X, "x"}}, false},
    {"the same, the repeats unmarked", {{Input::Down, -700, Qt::Key_X, "x"}},
     {{Input::Again, 10, Qt::Key_X, "x"}, {Input::Up, 50, Qt::Key_X, "x"}}, false},
    {"F3, whose handler changes nothing, let go and pressed anew at another time", {{Input::Down, -700, Qt::Key_F3}},
     {{Input::Up, 10, Qt::Key_F3}, {Input::Down, 11, Qt::Key_F3}}, false},
    {"Backspace held, its repeats editing", {{Input::Down, -700, Qt::Key_Backspace}},
     {{Input::Repeat, 10, Qt::Key_Backspace}, {Input::Up, 50, Qt::Key_Backspace}}, false},
    {"a held key whose handler changes the form", {{Input::Down, -700, Qt::Key_F2}},
     {{Input::Repeat, 10, Qt::Key_F2}, {Input::Up, 50, Qt::Key_F2}}, false},
    {"another press, carried out", {}, {{Input::Press, 50}, {Input::Release, 60}}, false},
    {"a letter typed with no time (made by the program)", {},
     {{Input::Down, 0, Qt::Key_Z, "z"}, {Input::Up, 0, Qt::Key_Z, "z"}}, true},
};

// The window system's time of the late press: anywhere on its 32-bit clock, also where the input
// after it has wrapped past 0.
const quint32 pressTimes[] = {100000u, 0xFFFFFFFFu - 20u, 5000u};

void hand(Shown& s, const Input& in, quint32 pressTime, bool turn)
{
    // Time 0 stands for input without a time.
    const quint32 time = in.at == 0 ? 0 : pressTime + quint32(in.at);
    const QPoint inBox = middleOf(s.box);
    switch (in.kind) {
    case Input::Down: keyAt(s.window, QEvent::KeyPress, in.key, QString::fromLatin1(in.text), time); break;
    case Input::Up: keyAt(s.window, QEvent::KeyRelease, in.key, QString::fromLatin1(in.text), time); break;
    case Input::Repeat:
    case Input::Again:
        keyAt(s.window, QEvent::KeyRelease, in.key, QString::fromLatin1(in.text), time, in.kind == Input::Repeat);
        keyAt(s.window, QEvent::KeyPress, in.key, QString::fromLatin1(in.text), time, in.kind == Input::Repeat);
        break;
    case Input::Move: mouseAt(s.window, QEvent::MouseMove, inBox + QPoint(3, 2), Qt::NoButton, time); break;
    case Input::Press: mouseAt(s.window, QEvent::MouseButtonPress, inBox, Qt::LeftButton, time); break;
    case Input::Release: mouseAt(s.window, QEvent::MouseButtonRelease, inBox, Qt::LeftButton, time); break;
    }
    // The event loop may turn between two pieces of input, or the window system may hand on
    // several at once.
    if (turn) settle();
}

// Each case in a window of its own, at each press time, with the event loop turning between the
// pieces of input and without: the late press on the button clicks it exactly when carried out.
TEST(InputOrder, ALatePressIsCarriedOutUnlessInputThatActedCameAfterIt)
{
    for (const bool turn : {true, false}) {
        for (const quint32 pressTime : pressTimes) {
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << c.what << ", press at " << pressTime
                                                  << (turn ? ", the loop turning" : ", handed on at once"));
                Shown s;
                ASSERT_NE(s.window, nullptr);
                ASSERT_NE(s.box, nullptr);
                ASSERT_TRUE(s.box->hasFocus() || s.box == QApplication::focusWidget() ||
                            s.window->focusObject() == s.box);
                for (const Input& in : c.before) hand(s, in, pressTime, turn);
                for (const Input& in : c.between) hand(s, in, pressTime, turn);
                mouseAt(s.window, QEvent::MouseButtonPress, s.button(), Qt::LeftButton, pressTime);
                mouseAt(s.window, QEvent::MouseButtonRelease, s.button(), Qt::LeftButton, pressTime + 90);
                settle();
                ASSERT_EQ(s.clicks, c.carriedOut ? 1 : 0);
            }
        }
    }
}

// What the cases' keys did in the box: the repeats that count changed it, the others did not.
TEST(InputOrder, TheCasesKeysDidWhatTheySay)
{
    struct Did {
        int key;
        const char* text;
        QString boxAfter;
        int caretAfter;
    };
    const Did did[] = {{Qt::Key_Right, "", QStringLiteral("abc"), 3},
                       {Qt::Key_Left, "", QStringLiteral("abc"), 1},
                       {Qt::Key_X, "x", QStringLiteral("abcxx"), 5},
                       {Qt::Key_Backspace, "", QStringLiteral("a"), 1},
                       {Qt::Key_F3, "", QStringLiteral("abc"), 3}};
    for (const Did& d : did) {
        SCOPED_TRACE(d.key);
        Shown s;
        keyAt(s.window, QEvent::KeyPress, d.key, QString::fromLatin1(d.text), 1000);
        keyAt(s.window, QEvent::KeyRelease, d.key, QString::fromLatin1(d.text), 1010, true);
        keyAt(s.window, QEvent::KeyPress, d.key, QString::fromLatin1(d.text), 1010, true);
        keyAt(s.window, QEvent::KeyRelease, d.key, QString::fromLatin1(d.text), 1020);
        settle();
        EXPECT_EQ(s.box->toPlainText(), d.boxAfter);
        EXPECT_EQ(s.box->textCursor().position(), d.caretAfter);
    }
}

// A press with no time (made by the program itself) is never dropped, whatever came before.
TEST(InputOrder, APressWithoutATimeIsCarriedOut)
{
    Shown s;
    keyAt(s.window, QEvent::KeyPress, Qt::Key_Z, QStringLiteral("z"), 5000);
    keyAt(s.window, QEvent::KeyRelease, Qt::Key_Z, QStringLiteral("z"), 5010);
    mouseAt(s.window, QEvent::MouseButtonPress, s.button(), Qt::LeftButton, 0);
    mouseAt(s.window, QEvent::MouseButtonRelease, s.button(), Qt::LeftButton, 0);
    settle();
    EXPECT_EQ(s.clicks, 1);
    EXPECT_EQ(s.box->toPlainText(), QStringLiteral("abcz"));
}

// The window system's clock over a program left open for weeks: a press held back by seconds
// behind a typed key is dropped, while a press whose time reads as older by more than a minute
// is the 32-bit clock having run on past 2^31 ms, or wrapped, and is carried out; the input that
// acts after it is then what later presses are measured against. The program's own clock runs
// on with the window system's: input later than the latest before it comes at its time, a press
// held back comes late.
TEST(InputOrder, TheClockRunningOnForWeeksLeavesPressesTheirPlace)
{
    struct Step {
        enum Kind { Typed, Click } kind;
        quint32 time;
        bool carriedOut = true;   // of a click
    };
    struct ClockCase {
        const char* what;
        std::vector<Step> steps;
    };
    const quint32 past31 = 0x80000000u;   // 2^31 ms: some 24.8 days
    const quint32 top = 0xFFFFFFFFu;
    const ClockCase clockCases[] = {
        {"a press held back by seconds behind a typed key",
         {{Step::Typed, 1000000}, {Step::Click, 1000000 - 5000, false}, {Step::Click, 1000000 - 59000, false},
          {Step::Click, 1000000 + 3000}}},
        {"a press older by over a minute", {{Step::Typed, 10000000}, {Step::Click, 10000000 - 61000}}},
        {"a press 2^31 ms and more after the last key that acted",
         {{Step::Typed, 1000}, {Step::Click, 1000 + past31}, {Step::Click, 1000 + past31 + 9000},
          {Step::Typed, 1000 + past31 + 20000}, {Step::Click, 1000 + past31 + 17000, false},
          {Step::Click, 1000 + past31 + 25000}}},
        {"a key typed 2^31 ms and more after the last key, then a press after it",
         {{Step::Typed, 1000}, {Step::Typed, 1000 + past31 + 10}, {Step::Click, 1000 + past31 + 5, false},
          {Step::Click, 1000 + past31 + 3000}}},
        {"a press 2^31 ms and more after a press, then one held back behind a key",
         {{Step::Click, 40000}, {Step::Click, 40000 + past31 + 1}, {Step::Typed, 40000 + past31 + 8000},
          {Step::Click, 40000 + past31 + 7000, false}}},
        {"the clock wrapping past 0 between a key and a press",
         {{Step::Typed, top - 2000}, {Step::Click, 3000}, {Step::Typed, 9000}, {Step::Click, 8000, false},
          {Step::Click, 12000}}},
        {"a press held back across the wrap", {{Step::Typed, 500}, {Step::Click, top - 1500, false}}},
        {"the clock wrapping and running on past 2^31 ms",
         {{Step::Typed, top - 2000}, {Step::Click, top - 2000 + past31 + 4000}, {Step::Click, top - 2000 + past31 + 9000}}},
    };
    // A case stops at its first step otherwise than expected; the next case goes on.
    const auto run = [](const ClockCase& c) {
        SCOPED_TRACE(c.what);
        Shown s;
        OwnClock clock(123456789);
        quint32 shown = c.steps.front().time;   // the window system's clock, as its input has shown it
        int expected = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(::testing::Message() << (step.kind == Step::Typed ? "typed at " : "click at ") << step.time);
            // Later by up to 36 days: that long has passed. Earlier (by up to 12): handed on late.
            if (const quint32 later = step.time - shown; later < 0xC0000000u) {
                programMs += later;
                shown = step.time;
            }
            if (step.kind == Step::Typed) {
                keyAt(s.window, QEvent::KeyPress, Qt::Key_F3, QString(), step.time);
                keyAt(s.window, QEvent::KeyRelease, Qt::Key_F3, QString(), step.time + 5);
            } else {
                mouseAt(s.window, QEvent::MouseButtonPress, s.button(), Qt::LeftButton, step.time);
                mouseAt(s.window, QEvent::MouseButtonRelease, s.button(), Qt::LeftButton, step.time + 5);
                // Away from the button, so that no two clicks make a double click.
                mouseAt(s.window, QEvent::MouseMove, middleOf(s.box), Qt::NoButton, step.time + 6);
                if (step.carriedOut) ++expected;
            }
            settle();
            ASSERT_EQ(s.clicks, expected);
        }
    };
    for (const ClockCase& c : clockCases) run(c);
}

// Input with a time ahead of the window system's clock (another program's, sent with a time of its
// own) leaves the user's presses their place, where the window system does not mark it as sent and
// its server cannot be asked: it counts for nothing and makes none late, while a time ahead by less
// than a second counts (but moves no clock: times each a little further ahead drag nothing along),
// and input keeping to a clock ahead of the one seen for some seconds, nothing between, shows that
// clock. Times are from the window system's clock as it is when the input comes; both clocks run
// on together as time passes.
TEST(InputOrder, ATimeAheadOfTheClockLeavesPressesTheirPlace)
{
    struct Step {
        enum Kind { Typed, Click, Passes } kind;
        qint64 at;                // ms from the window system's clock now; of Passes, how long
        bool carriedOut = true;   // of a click
    };
    struct AheadCase {
        const char* what;
        quint32 clockAtStart;     // the window system's
        std::vector<Step> steps;
    };
    const quint32 top = 0xFFFFFFFFu;
    const AheadCase aheadCases[] = {
        {"a key sent 20 s ahead, then presses at the clock's time", 4000000,
         {{Step::Typed, 0}, {Step::Passes, 500}, {Step::Typed, 20000}, {Step::Passes, 300}, {Step::Click, 0},
          {Step::Passes, 1000}, {Step::Click, 0}, {Step::Passes, 5000}, {Step::Click, -50}}},
        {"a press sent 20 s ahead, carried out, then a press at the clock's time", 4000000,
         {{Step::Typed, 0}, {Step::Click, 20000}, {Step::Passes, 200}, {Step::Click, 0}}},
        {"a key sent 20 s ahead as the program's first input but one", 600,
         {{Step::Click, 0}, {Step::Typed, 20000}, {Step::Click, 10}}},
        {"a key ahead by less than a second counts", 4000000,
         {{Step::Typed, 0}, {Step::Typed, 800}, {Step::Click, 0, false}, {Step::Passes, 1000}, {Step::Click, 0}}},
        {"a key sent 20 s ahead, then the clock catching up with it and a key at its time", 4000000,
         {{Step::Typed, 0}, {Step::Typed, 20000}, {Step::Passes, 21000}, {Step::Click, -1500},
          {Step::Passes, 4000}, {Step::Typed, 0}, {Step::Click, -1000, false}, {Step::Click, 100}}},
        {"a key sent 20 s ahead across the clock's wrap", top - 5000,
         {{Step::Typed, 0}, {Step::Typed, 20000}, {Step::Click, 0}, {Step::Passes, 10000}, {Step::Typed, 0},
          {Step::Click, -300, false}, {Step::Click, 300}}},
        {"keys sent 20 s ahead twice, 11 s apart, a press at the clock's time between", 4000000,
         {{Step::Typed, 0}, {Step::Typed, 20000}, {Step::Passes, 6000}, {Step::Click, 0}, {Step::Passes, 5000},
          {Step::Typed, 20000}, {Step::Passes, 100}, {Step::Click, 0}}},
        {"the first input handed on 3 s late, then input keeping to the clock", 4000000,
         {{Step::Typed, -3000}, {Step::Passes, 100}, {Step::Typed, 0}, {Step::Click, -500}, {Step::Passes, 5000},
          {Step::Typed, 0}, {Step::Click, -500}, {Step::Passes, 6000}, {Step::Typed, 0}, {Step::Click, -500, false},
          {Step::Click, 5}}},
        {"keys sent stepping 900 ms further ahead each time", 4000000,
         {{Step::Typed, 0}, {Step::Typed, 900}, {Step::Passes, 100}, {Step::Typed, 1700}, {Step::Passes, 100},
          {Step::Typed, 2500}, {Step::Passes, 100}, {Step::Typed, 3300}, {Step::Passes, 100}, {Step::Typed, 4100},
          {Step::Passes, 1000}, {Step::Click, 0}}},
        {"a key sent weeks ahead (past half the clock's range) reads as the clock having run on", 4000000,
         {{Step::Typed, 0}, {Step::Typed, 0x90000000}, {Step::Click, 0}, {Step::Passes, 2000}, {Step::Typed, 0},
          {Step::Click, -500, false}}},
    };
    const auto run = [](const AheadCase& c) {
        SCOPED_TRACE(c.what);
        Shown s;
        OwnClock clock(987654321);
        quint32 now = c.clockAtStart;
        int expected = 0;
        for (const Step& step : c.steps) {
            const quint32 time = now + quint32(step.at);
            SCOPED_TRACE(::testing::Message() << (step.kind == Step::Typed   ? "typed at "
                                                  : step.kind == Step::Click ? "click at "
                                                                             : "passes ")
                                              << step.at << " (" << time << ")");
            switch (step.kind) {
            case Step::Passes:
                programMs += step.at;
                now += quint32(step.at);
                break;
            case Step::Typed:
                keyAt(s.window, QEvent::KeyPress, Qt::Key_F3, QString(), time);
                keyAt(s.window, QEvent::KeyRelease, Qt::Key_F3, QString(), time + 5);
                break;
            case Step::Click:
                mouseAt(s.window, QEvent::MouseButtonPress, s.button(), Qt::LeftButton, time);
                mouseAt(s.window, QEvent::MouseButtonRelease, s.button(), Qt::LeftButton, time + 5);
                // Away from the button, so that no two clicks make a double click.
                mouseAt(s.window, QEvent::MouseMove, middleOf(s.box), Qt::NoButton, time + 6);
                if (step.carriedOut) ++expected;
                break;
            }
            settle();
            ASSERT_EQ(s.clicks, expected);
        }
    };
    for (const AheadCase& c : aheadCases) run(c);
}

// The program's dialogs that the platform shows: once one is up, dialogs runs what the user does
// in it; the dialog is then closed if it is still open, and whether it was comes back.
struct InDialog {
    QString name;
    // Shows the dialog through the platform; its answer as text.
    std::function<QString(platform::QtPlatform&)> show;
    // Where the button that ends it with the answer aimed at lies, and the answer.
    QString aimedAnswer;
    std::function<QAbstractButton*(QDialog&)> aimedButton;
    // Ends it another way when it is still open.
    std::function<void(QDialog&)> end;
    QString otherAnswer;
};

QAbstractButton* captioned(QDialog& d, const QString& caption)
{
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
        if (b->text().remove(u'&') == caption) return b;
    return nullptr;
}

// In a message box and an input box, a late press on the button is carried out after a key's
// release and dropped after a typed key.
TEST(InputOrder, DialogsTakeTheirInputInItsOrder)
{
    view_test::app();
    const InDialog dialogs[] = {
        {QStringLiteral("message box"),
         [](platform::QtPlatform& p) {
             return QString::number(p.msgBox(QStringLiteral("Сохранить?"), rt::vbYesNo, QStringLiteral("Kipora KR")));
         },
         QString::number(rt::vbNo), [](QDialog& d) { return captioned(d, QStringLiteral("Нет")); },
         [](QDialog& d) {
             if (QAbstractButton* yes = captioned(d, QStringLiteral("Да"))) yes->click();
             else d.done(-1);
         },
         QString::number(rt::vbYes)},
        {QStringLiteral("input box"),
         [](platform::QtPlatform& p) {
             const QString t = p.inputBox(QStringLiteral("Имя:"), QStringLiteral("Kipora KR"), QStringLiteral("ab"));
             return t.isNull() ? QStringLiteral("(cancelled)") : t;
         },
         QStringLiteral("(cancelled)"),
         [](QDialog& d) {
             auto* buttons = d.findChild<QDialogButtonBox*>();
             return buttons ? static_cast<QAbstractButton*>(buttons->button(QDialogButtonBox::Cancel)) : nullptr;
         },
         [](QDialog& d) { d.accept(); }, QStringLiteral("z")},   // the letter replaced the text, selected as it shows
    };
    for (const InDialog& dialog : dialogs) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(::testing::Message() << dialog.name.toStdString()
                                              << (typed ? ": a letter typed after the press's time"
                                                        : ": a key let go after the press's time"));
            view::InputOrder order;
            platform::QtPlatform platform;
            bool seen = false;
            bool aimedFound = false;
            QTimer watcher;
            QObject::connect(&watcher, &QTimer::timeout, [&] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!d || !d->isVisible() || !d->windowHandle() || !d->windowHandle()->isExposed()) return;
                watcher.stop();
                seen = true;
                QWindow* w = d->windowHandle();
                QAbstractButton* aimed = dialog.aimedButton(*d);
                aimedFound = aimed != nullptr;
                if (aimed) {
                    const quint32 press = 70000;
                    // A key held from before the press; the letter goes to the widget with the keyboard.
                    keyAt(w, QEvent::KeyPress, Qt::Key_Z, QStringLiteral("z"), typed ? press + 40 : press - 300);
                    keyAt(w, QEvent::KeyRelease, Qt::Key_Z, QStringLiteral("z"), press + 50);
                    const QPoint at = middleOf(aimed);
                    mouseAt(w, QEvent::MouseButtonPress, at, Qt::LeftButton, press);
                    mouseAt(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, press + 90);
                    settle();
                }
                if (d->isVisible()) dialog.end(*d);
            });
            watcher.start(20);
            const QString answer = dialog.show(platform);
            EXPECT_TRUE(seen);
            EXPECT_TRUE(aimedFound);
            // Untyped, the letter still goes into the input box, pressed before the click.
            EXPECT_EQ(answer, typed ? dialog.otherAnswer : dialog.aimedAnswer);
        }
    }
}

} // namespace

// In a menu dropped down (a pop-up of its own), a late press on an item is carried out after a
// key's release and dropped after a typed key: its release then chooses nothing.
TEST(InputOrder, AMenuTakesItsInputInItsOrder)
{
    view_test::app();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "a letter typed after the press's time" : "a key let go after the press's time");
        view::InputOrder order;
        QMenu menu;
        int chosen = 0;
        QAction* open = menu.addAction(QStringLiteral("Открыть"));
        QObject::connect(open, &QAction::triggered, [&chosen] { ++chosen; });
        menu.popup(QPoint(200, 200));
        ASSERT_TRUE(view_test::waitFor([&] { return menu.windowHandle() && menu.windowHandle()->isExposed(); }));
        QWindow* w = menu.windowHandle();
        const quint32 press = 90000;
        keyAt(w, QEvent::KeyPress, Qt::Key_Z, QStringLiteral("z"), typed ? press + 40 : press - 300);
        keyAt(w, QEvent::KeyRelease, Qt::Key_Z, QStringLiteral("z"), press + 50);
        const QPoint at = menu.actionGeometry(open).center();
        mouseAt(w, QEvent::MouseButtonPress, at, Qt::LeftButton, press);
        mouseAt(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, press + 90);
        settle();
        EXPECT_EQ(chosen, typed ? 0 : 1);
        menu.hide();
        settle();
    }
}
