#include "view/InputOrder.h"

#include "view/X11Input.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QInputEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QWindow>

#include <chrono>

namespace view {

namespace {

bool modifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

// A text editor's text, caret and selection, its undo steps and where it is scrolled to.
void editorState(const QTextDocument* doc, const QTextCursor& caret, const QAbstractScrollArea* area,
                 std::array<qint64, 8>& state)
{
    state = {doc->revision(), doc->characterCount(), caret.position(), caret.anchor(), doc->availableUndoSteps(),
             doc->availableRedoSteps(), area->verticalScrollBar()->value(), area->horizontalScrollBar()->value()};
}

// Which key it is: where it sits on the keyboard, when the window system says so.
quint32 keyOf(const QKeyEvent& key) { return key.nativeScanCode() ? key.nativeScanCode() : quint32(key.key()); }

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

InputOrder::Clock clockNow = steadyMs;
InputOrder::ServerClock serverNow = x11::serverTime;

// How far ahead of the window system's clock as the program has it, run on by the program's, a
// time may be and still be the window system's. Both clocks are monotonic milliseconds and run
// at one pace (on one machine they are the same clock), so that a real time comes ahead of the
// clock as the server told it only by the moment between the reading of the two clocks, or, after
// hours, by the drift of a window system elsewhere; guessed from the input, by the moment its
// first input was handed on late. A time made up a second or more ahead is let through; one made
// up less ahead holds presses back by less than that. A time as far behind the clock as the
// program has it makes it ask the server where its clock is: the server's clock may run slower.
constexpr qint32 aheadAtMost = 1000;
// How often the server is asked at most, in the program's milliseconds: within that time what it
// told stands, so that input handed on late after a busy moment, or a burst with made-up times,
// asks once.
constexpr qint64 askedEvery = 1000;
// Without the server to ask: how long input has to keep to a clock ahead of the one seen before
// that clock is taken: longer than a burst of input another program sends with made-up times, and
// beyond the bound above, so that a time made up once and sent again does not keep to a clock.
constexpr qint64 aheadKeptFor = 10000;
// Marks of sent input that Qt has not handed on yet: a busy program takes in a whole burst from
// the display before Qt hands on the first of its events. Beyond that, the oldest go (input Qt
// made no event of, sent to a window it does not know, leaves its mark until a later one's
// event comes).
constexpr std::size_t sentKept = 4096;

} // namespace

InputOrder::InputOrder()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    sentWatch_ = x11::watchSentInput(
        [this](QEvent::Type type, quint32 time, quint32 keyCode) { return sentByAnother(type, time, keyCode); });
    // The connection the server is asked on is made now, before any input: never in the filter.
    x11::startServerClock();
}

InputOrder::~InputOrder()
{
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

InputOrder::Scene InputOrder::scene(quint64 modelChanges)
{
    Scene s;
    s.focus = QGuiApplication::focusObject();
    s.window = QGuiApplication::focusWindow();
    QWidget* popup = QApplication::activePopupWidget();
    s.popup = popup;
    s.modelChanges = modelChanges;
    QObject* o = popup ? popup : QGuiApplication::focusObject();
    auto& st = s.state;
    if (auto* e = qobject_cast<QPlainTextEdit*>(o)) {
        editorState(e->document(), e->textCursor(), e, st);
    } else if (auto* e = qobject_cast<QTextEdit*>(o)) {
        editorState(e->document(), e->textCursor(), e, st);
    } else if (auto* e = qobject_cast<QLineEdit*>(o)) {
        s.text = e->text();
        st = {e->cursorPosition(), e->selectionStart(), e->selectionLength()};
    } else if (auto* e = qobject_cast<QAbstractItemView*>(o)) {
        const QModelIndex current = e->currentIndex();
        st = {current.row(), current.column(), e->verticalScrollBar()->value(), e->horizontalScrollBar()->value()};
    } else if (auto* e = qobject_cast<QComboBox*>(o)) {
        st = {e->currentIndex()};
        if (const QLineEdit* line = e->lineEdit()) {
            s.text = line->text();
            st[1] = line->cursorPosition();
        }
    } else if (auto* e = qobject_cast<QAbstractButton*>(o)) {
        st = {e->isChecked(), e->isDown()};
    } else if (auto* e = qobject_cast<QAbstractSlider*>(o)) {
        st = {e->value()};
    } else if (auto* e = qobject_cast<QTabBar*>(o)) {
        st = {e->currentIndex()};
    } else if (auto* e = qobject_cast<QMenu*>(o)) {
        st = {qint64(reinterpret_cast<quintptr>(e->activeAction()))};
    } else if (auto* e = qobject_cast<QMenuBar*>(o)) {
        st = {qint64(reinterpret_cast<quintptr>(e->activeAction()))};
    }
    return s;
}

void InputOrder::useClock(Clock clock) { clockNow = clock ? clock : steadyMs; }

void InputOrder::useServerClock(ServerClock clock) { serverNow = clock ? clock : x11::serverTime; }

quint32 InputOrder::sentByAnother(QEvent::Type type, quint32 time, quint32 keyCode)
{
    // Input without a time counts for nothing anyway.
    if (time == 0) return time;
    const qint64 now = clockNow();
    if (!serverTold_) askServer(now);
    if (serverTold_) {
        const quint32 clock = clockOffset_ + quint32(now);
        if (qint32(time - clock) > 0) time = clock;
    }
    if (type == QEvent::None) return time;
    if (sent_.size() == sentKept) sent_.pop_front();
    sent_.push_back({type, time, keyCode});
    return time;
}

bool InputOrder::sent(const QInputEvent& event, quint32 time)
{
    const QEvent::Type type = event.type();
    // Qt makes the double click of a press at its time, right after it.
    if (type == QEvent::MouseButtonDblClick) return sentPress_ && sentPressTime_ == time;
    const quint32 keyCode = type == QEvent::KeyPress || type == QEvent::KeyRelease
                                ? static_cast<const QKeyEvent&>(event).nativeScanCode()
                                : 0;
    bool found = false;
    for (auto it = sent_.begin(); it != sent_.end(); ++it) {
        if (it->type == type && it->time == time && (it->keyCode == keyCode || !it->keyCode || !keyCode)) {
            // Qt hands its events on in the order their input came: the marks before this one
            // are of input it made no event of.
            sent_.erase(sent_.begin(), it + 1);
            found = true;
            break;
        }
    }
    if (type == QEvent::MouseButtonPress) {
        sentPress_ = found;
        sentPressTime_ = time;
    }
    return found;
}

bool InputOrder::askServer(qint64 now)
{
    if (asked_ && now - askedAt_ < askedEvery) return serverTold_;
    asked_ = true;
    askedAt_ = now;
    const std::optional<quint32> server = serverNow();
    serverTold_ = server.has_value();
    if (!serverTold_) return false;
    // Read after the answer came: the clock as told is behind by no more than the round trip.
    clockOffset_ = *server - quint32(clockNow());
    clockSeen_ = true;
    return true;
}

bool InputOrder::onTheClock(quint32 time)
{
    const qint64 now = clockNow();
    // Both clocks wrap alike in 32 bits: their difference does not change as they run.
    const quint32 offset = time - quint32(now);
    if (!clockSeen_ && !askServer(now)) {
        clockSeen_ = true;
        clockOffset_ = offset;
        return true;
    }
    // Later than the clock as the program has it by up to half the clock's range; earlier, by
    // any amount, is input handed on late or a clock having run on, judged by the latest input
    // that acted.
    auto ahead = qint32(offset - clockOffset_);
    // A real time off the clock by more than a second: the clock as the program has it may be
    // wrong (guessed from input handed on late, or a server's clock running slower).
    if ((ahead > aheadAtMost || ahead < -aheadAtMost) && askServer(now)) ahead = qint32(offset - clockOffset_);
    if (serverTold_) {
        aheadSeen_ = false;
        return ahead <= aheadAtMost;
    }
    // Without the server, a time a little ahead does not move the clock: times made up each a
    // little further ahead would drag it along without bound.
    if (ahead <= aheadAtMost) {
        aheadSeen_ = false;
        return true;
    }
    if (aheadSeen_ && offset - aheadOffset_ + quint32(aheadAtMost) <= quint32(2 * aheadAtMost)) {
        if (now - aheadSince_ < aheadKeptFor) return false;
        clockOffset_ = offset;
        aheadSeen_ = false;
        return true;
    }
    aheadSeen_ = true;
    aheadOffset_ = offset;
    aheadSince_ = now;
    return false;
}

bool InputOrder::late(quint32 time) const
{
    // The window system's clock is 32 bits of milliseconds: it wraps after some 49 days, and
    // between two inputs of a program left open for weeks it may have run on by any amount. A
    // press is held back by seconds, so only one older than the latest input that acted by at
    // most a short bound is late; an "older" time beyond it is the clock having run on.
    constexpr quint32 heldBackAtMost = 60 * 1000;
    const quint32 older = latest_ - time;
    return seen_ && older != 0 && older <= heldBackAtMost;
}

void InputOrder::acted(quint32 time)
{
    if (!late(time)) latest_ = time;
    seen_ = true;
}

void InputOrder::judgeRepeat()
{
    if (!repeatWaits_) return;
    repeatWaits_ = false;
    if (!(scene(modelChanges_) == beforeRepeat_)) acted(repeatTime_);
}

bool InputOrder::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        break;
    default:
        return false;
    }
    // The window system hands its input to a window; Qt passes it on to the widgets.
    if (!watched->isWindowType()) return false;
    // The key press repeated last has been handled by now.
    judgeRepeat();
    if (!event->spontaneous()) return false;
    const auto* input = static_cast<QInputEvent*>(event);
    const auto time = quint32(input->timestamp());
    if (time == 0) return false;
    // Input another client sent acts, but its time is its own: it counts for nothing.
    if (sent(*input, time)) return false;
    // The user's input shows where the window system's clock is; input ahead of it counts for
    // nothing.
    const bool onClock = onTheClock(time);
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!onClock) return false;
        if (late(time)) return true;
        acted(time);
        return false;
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        released_ = true;
        releasedKey_ = keyOf(*key);
        releasedTime_ = time;
        return false;
    }
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (modifier(key->key())) return false;
        if (!onClock) {
            released_ = false;
            return false;
        }
        // A held key repeats as a release and a press at one time; Qt marks the press only
        // where it found both waiting together.
        const bool repeated =
            key->isAutoRepeat() || (released_ && releasedKey_ == keyOf(*key) && releasedTime_ == time);
        released_ = false;
        if (!repeated) {
            acted(time);
            return false;
        }
        // Judged once its handling is done: at the next input, or from the event loop.
        repeatWaits_ = true;
        repeatTime_ = time;
        beforeRepeat_ = scene(modelChanges_);
        QMetaObject::invokeMethod(this, [this, serial = ++repeatSerial_] {
            if (serial == repeatSerial_) judgeRepeat();
        }, Qt::QueuedConnection);
        return false;
    }
    default:
        return false;
    }
}

} // namespace view
