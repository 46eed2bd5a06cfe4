#pragma once
// Helpers of the view tests: one QApplication for the test program (made on first use, on
// the offscreen platform unless another is chosen), user input through Qt's own test input,
// and waiting for a condition rather than for a time.
#include "support/TestSupport.h"
#include "support/Waits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <optional>

namespace view_test {

inline QApplication& app()
{
    static QApplication* instance = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        testing_support::ownRuntimeFolder();
        static int argc = 1;
        static char name[] = "kipora_view_test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Lets the event loop run until cond holds or ms pass; whether it held. It returns as soon as
// cond holds: the default only stops a wait for what never comes, and is long enough for a
// loaded machine, where another program or the X server may take many seconds to answer. Each
// look at cond follows one pass of the loop, which handles the events there are, or sleeps
// until the next one comes and lookEveryMs at most: a program whose events never stop coming (a
// caret blinking, a timer) cannot hold the wait, and a wait for what comes from outside
// (another thread or program) leaves the processor to it, which it shares with this one on a
// loaded machine. Before the application exists there is no loop: it sleeps between looks.
inline bool waitFor(const std::function<bool()>& cond, int ms = testing_support::OutsideWaitMs,
                    int lookEveryMs = 5)
{
    const QDeadlineTimer deadline(ms);
    std::optional<QTimer> look;   // wakes the sleep when nothing else does
    for (;;) {
        if (cond()) return true;
        if (deadline.hasExpired()) return false;
        if (!QCoreApplication::instance()) {
            QThread::msleep(lookEveryMs);
            continue;
        }
        if (!look) look.emplace().start(lookEveryMs);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Waits until the window is drawn on its screen; whether it is.
inline bool exposed(QWidget* window)
{
    return waitFor([window] { return window->windowHandle() && window->windowHandle()->isExposed(); });
}

// Runs what is waiting in the event loop now (posted calls, deferred deletes).
inline void settle()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A key pressed and released with exactly the given modifiers (no separate modifier keys), and
// with text, which QTest::keyClick leaves out for keys beyond Latin-1.
inline void key(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::simulateEvent(w, true, key, mods, text, false);
    QTest::simulateEvent(w, false, key, mods, text, false);
}

// Types text character by character ("\n" as Enter): Latin-1 through QTest::keyClick, other
// letters (which QTest::keyClicks cannot type) as their key with the letter as its text.
inline void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        if (c == u'\n') QTest::keyClick(w, Qt::Key_Return);
        else if (c.unicode() < 0x80) QTest::keyClick(w, char(c.unicode()));
        else key(w, c.toUpper().unicode(), QString(c));
    }
}

// A mouse move with no button held, sent to w itself (QTest::mouseMove moves the cursor, which
// reaches whatever widget lies under it).
inline void move(QWidget* w, QPoint at)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace view_test
