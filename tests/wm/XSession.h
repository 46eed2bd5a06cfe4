#pragma once
// A real X display for the tests of this folder: Xvfb on a display number it picks itself (so
// several test programs run side by side), with openbox as window manager when a test wants
// one, and the Qt application of the test program drawn on it (xcb). The X tools (xprop,
// wmctrl, xdotool) act on the display as a user and another program would.
//
// Each test program process gets one display: its QApplication stays bound to it. A test that
// needs no window manager stops openbox; the next one that needs it starts it again.
#include "view/ViewTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>

class QWidget;

namespace wm_test {

class XSession {
public:
    // The session of this process, started on first use. Null (with why()) when a tool the
    // tests need is not installed or the display cannot start.
    static XSession* get();
    static QString why();

    // Starts or stops openbox; each returns once the change is seen on the display.
    bool startWindowManager();
    void stopWindowManager();
    bool windowManagerRunning();

    // Runs an X tool on the display, until it ends; its standard output.
    QString run(const QString& program, const QStringList& arguments,
                int timeoutMs = testing_support::OutsideWaitMs);
    // A property of a window as xprop prints it ("" when it has none).
    QString property(quint64 window, const QString& name);
    // The window's place and size on the screen, as the X server has them.
    QRect frameOf(quint64 window);
    QRect screen() const { return QRect(0, 0, 1280, 1024); }
    QString display() const { return display_; }

    ~XSession();

private:
    XSession() = default;
    bool start();
    pid_t xvfb_ = 0;
    QProcess* openbox_ = nullptr;
    QString display_;
};

using view_test::waitFor;

// Starts an Xvfb of its own (1280×1024) on a display number it picks, ended with the test
// program; its process id and display (":N"), or 0 with why.
pid_t startXvfb(QString* display, QString* why);

// The native id of a top-level widget's window.
quint64 idOf(QWidget* window);

} // namespace wm_test

// Skips the test when the display cannot be had; otherwise binds `x` to the session.
#define WM_SESSION(x)                                                                  \
    wm_test::XSession* x = wm_test::XSession::get();                                   \
    if (!x) GTEST_SKIP() << wm_test::XSession::why().toStdString()
