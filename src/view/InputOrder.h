#pragma once
// The order of the user's input across the program's windows.
//
// A window manager may hold the pointer at a press (a synchronous grab of the button, to raise
// and focus the window it was pressed in) and hand the press on only once it has done its
// work, which on a busy machine can take seconds; the keys typed meanwhile come at once, and
// the pointer's events in between may never come. Such a press, older than input the program
// has already acted on, would act after it: a tab chosen before the typing would switch the
// editor after it, and the keys and drags that follow would go into a part the user has left.
// It is dropped before Qt gives it a receiver, with the double click it makes; the moves and
// the release that follow it then find no pressed widget and reach nothing. A press is held back
// by seconds: one older by more than a minute is the window system's clock having run on (it
// wraps), and is carried out.
//
// Only input that acts makes a press older: a button's press that was carried out, and a key's
// press other than a modifier (Shift, Ctrl, Alt, Meta, AltGr, the locks, Super, Hyper). A key
// the user presses may act at once (typing, moving the caret, editing) or at its release (a
// hot key, a button pressed with Space), so each such press counts at its time. The presses a
// held key repeats (marked so by Qt, or following the key's release at its very time, as the
// window system repeats a key) are no new act of the user: one counts only when it changed something (the
// model, the text, caret, selection or value of the control with the keyboard, the focus, the
// window that has it, an open menu), as a held Right at the end of a text does not. A key's
// release, a pointer move and a button's release never count: a key held from before a click
// and let go after it leaves the click in its place. Events without a time (made by the
// program itself) and events the program sends itself are let through and count for nothing.
//
// Another program may send input (XSendEvent) with a time of its own choosing; taken as the
// latest, a time ahead of the window system's clock would make every press of the user's look
// late until the clock caught up. The window system marks such input as sent: it acts, but
// counts for nothing (it makes no press late and shows nothing of the clock). Its time, where it
// is ahead of the clock, is brought back to the clock before Qt takes it as its own latest time:
// Qt stamps its requests to the server with that (the clipboard's ownership, the keyboard's
// focus, the grabs of a menu), and the server refuses those stamped ahead of its clock.
//
// The window system's time of the user's input is also judged against its clock, as the program
// has it: the window system's time less the program's monotonic clock, asked of the server at
// the first input and again (at most once a second) where a time looks ahead of it, or behind it,
// by more than a second. A time ahead of the server's clock by more than a second is not the
// server's: it is let through and counts for nothing. Where no server can be asked, the clock is
// guessed from the input: its first time, and a clock further ahead once the input has kept to it
// for some seconds with no input between at the clock as seen.
//
// Every window of the application is watched (the forms' windows, message boxes, input boxes,
// menus and other pop-ups): the filter is the application's, for as long as this object lives.
#include <QEvent>
#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <memory>
#include <optional>

class QAbstractNativeEventFilter;
class QInputEvent;

namespace view {

class InputOrder : public QObject {
public:
    InputOrder();
    ~InputOrder() override;
    InputOrder(const InputOrder&) = delete;
    InputOrder& operator=(const InputOrder&) = delete;

    // The model changed (a property of a form or a control, a control added or removed): a
    // repeated key press whose handling did that has acted.
    void modelChanged() { ++modelChanges_; }

    // The program's monotonic clock in milliseconds that the window system's times are judged by;
    // null for the steady clock. For tests, whose input comes faster than its times say.
    using Clock = qint64 (*)();
    static void useClock(Clock clock);
    // The window system's clock now, as its server tells it; empty where it cannot be asked. Null
    // for the display's (x11::serverTime). For tests, which stand in for the server.
    using ServerClock = std::optional<quint32> (*)();
    static void useServerClock(ServerClock clock);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a repeated key press may change, looked at before its handling and after it.
    struct Scene {
        const void* focus = nullptr;    // the object with the keyboard
        const void* window = nullptr;   // the window with the keyboard
        const void* popup = nullptr;    // the pop-up open (a menu, a list dropped down)
        quint64 modelChanges = 0;
        std::array<qint64, 8> state{};  // of the control with the keyboard (or the pop-up)
        QString text;                   // of a one-line box with the keyboard
        bool operator==(const Scene&) const = default;
    };
    static Scene scene(quint64 modelChanges);
    // Input that another client sent, as the window system marked it before Qt made its event.
    struct Sent {
        QEvent::Type type;
        quint32 time;
        quint32 keyCode;   // of a key; 0 for the pointer's input
    };
    // Marks it (QEvent::None: input Qt makes no event of here); the time it goes on with: one
    // ahead of the clock as the server told it is brought back to the clock.
    quint32 sentByAnother(QEvent::Type type, quint32 time, quint32 keyCode);
    // Whether Qt's event is input that another client sent (takes its mark).
    bool sent(const QInputEvent& event, quint32 time);
    // Asks the window system's server where its clock is, at most once a second; whether it told.
    bool askServer(qint64 now);
    // Whether input at the window system's time may be taken as the window system's, not as a
    // time ahead of its clock; it shows where that clock is.
    bool onTheClock(quint32 time);
    // Whether input at the window system's time is older than the latest input that acted.
    bool late(quint32 time) const;
    // Input at the window system's time has acted.
    void acted(quint32 time);
    // The repeated key press waiting to be judged, once its handling is done: whether it acted.
    void judgeRepeat();

    std::unique_ptr<QAbstractNativeEventFilter> sentWatch_;
    std::deque<Sent> sent_;      // marked, in their order, until Qt hands on their events
    bool sentPress_ = false;     // the press handed on last was sent: the double click Qt makes of it too
    quint32 sentPressTime_ = 0;
    bool clockSeen_ = false;
    quint32 clockOffset_ = 0;    // the window system's clock less the program's, as its server or its input shows it
    bool asked_ = false;         // the server was asked, when (by the program's clock)
    qint64 askedAt_ = 0;
    bool serverTold_ = false;    // it told its clock when asked last
    bool aheadSeen_ = false;     // input kept to a clock ahead of that, since when and by how much
    quint32 aheadOffset_ = 0;
    qint64 aheadSince_ = 0;
    bool seen_ = false;
    quint32 latest_ = 0;   // the window system's time of the latest input that acted (it wraps)
    quint64 modelChanges_ = 0;
    bool released_ = false;      // a key's release came last of the keys: which and when
    quint32 releasedKey_ = 0;
    quint32 releasedTime_ = 0;
    bool repeatWaits_ = false;
    quint32 repeatTime_ = 0;
    quint64 repeatSerial_ = 0;   // which repeated press a judgement posted to the event loop is for
    Scene beforeRepeat_;
};

} // namespace view
