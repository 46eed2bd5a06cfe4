#pragma once
// Helpers of the view tests: one QApplication for the test program (made on first use, on
// the offscreen platform unless another is chosen), user input through Qt's own test input,
// and waiting for a condition rather than for a time.
#include "support/Waits.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>

namespace view_test {

inline QApplication& app()
{
    static QApplication* instance = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "kipora_view_test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Lets the event loop run until cond holds or ms pass; whether it held. It returns as soon as
// cond holds: the default only stops a wait for what never comes, and is long enough for a
// loaded machine, where another program or the X server may take many seconds to answer. The
// loop runs in slices of a few milliseconds, each followed by a look at cond: a program whose
// events never stop coming (a caret blinking, a timer) would hold one long slice to its end.
inline bool waitFor(const std::function<bool()>& cond, int ms = testing_support::OutsideWaitMs)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        if (cond()) return true;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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
