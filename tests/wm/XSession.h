#pragma once
// A real X display for the tests of this folder: Xvfb on a display number it picks itself (so
// several test programs run side by side), with openbox as window manager when a test wants
// one, and the Qt application of the test program drawn on it (xcb). The X tools (xprop,
// wmctrl, xdotool) act on the display as a user and another program would.
//
// Each test program process gets one display: its QApplication stays bound to it. A test that
// needs no window manager stops openbox; the next one that needs it starts it again.
//
// A test display never resets: an X server that resets when its last client leaves would drop a
// client still opening the display (openbox, while the tools look for it before the test's own
// connection exists) and everything the clients before left on it. What the outside programs
// print reaches the test's log.
//
// A test display repeats no key: xdotool presses a key for a moment, but on a loaded machine it
// may wait a second between its press and its release, and the key would repeat meanwhile (and
// it lets go of ctrl before the a of "ctrl+a": the a would go on typing alone, over the text it
// has just selected).
#include "support/TestSupport.h"
#include "view/ViewTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

class QWidget;

namespace wm_test {

// openbox on a display, as a process of this test program. What it prints reaches the test's
// log line by line ("openbox: ...") and is kept for the message of a failed start.
class Openbox {
public:
    explicit Openbox(QString display) : display_(std::move(display)) {}
    ~Openbox() { stop(); }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    // Starts it and returns once it has finished its start-up and manages the windows mapped
    // from then on (logging how long that took), or at once when it ends first: false then, with
    // its exit and what it printed in why.
    bool start(QString* why);
    // Ends it (SIGTERM, then SIGKILL) and waits for its end.
    void stop();
    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

private:
    QString printed();
    QString display_;
    testing_support::TestFolder folder_;   // where it marks the end of its start-up
    pid_t pid_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    QByteArray output_;
};

// An Xvfb of its own (XSession::screen's size, never reset, no key repeat, no OpenGL) on a display number it picks. It ends (SIGTERM,
// waited for) at end() or with its owner, whatever ends the test: a skip, a failed assertion.
// What it prints goes to the test's log.
class Xvfb {
public:
    Xvfb() = default;
    ~Xvfb() { end(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // Starts it and returns once its display takes clients; false with why when it does not.
    bool start(QString* why);
    // Ends it, as a display goes away under its clients, and waits for its end.
    void end();
    QString display() const { return display_; }

private:
    pid_t pid_ = 0;
    QString display_;
};

class XSession {
public:
    // The session of this process, started on first use. Null (with why()) when a tool the
    // tests need is not installed or the display cannot start.
    static XSession* get();
    static QString why();

    // Starts or stops openbox; each returns once the change is seen on the display. A failed
    // start says why: openbox's exit and what it printed.
    ::testing::AssertionResult startWindowManager();
    void stopWindowManager();
    bool windowManagerRunning();
    // The process of the window manager this session started (0: none runs).
    pid_t windowManagerPid() const { return openbox_ && openbox_->started() ? openbox_->pid() : 0; }

    // Runs an X tool on the display, until it ends; its standard output.
    QString run(const QString& program, const QStringList& arguments,
                int timeoutMs = testing_support::OutsideWaitMs);
    // A property of a window as xprop prints it ("" when it has none).
    QString property(quint64 window, const QString& name);
    // The window's place and size on the screen, as the X server has them.
    QRect frameOf(quint64 window);
    // 1280×1024, times the pixel ratio the tests run at (pixelRatio).
    QRect screen() const { return QRect(0, 0, 1280 * pixelRatio(), 1024 * pixelRatio()); }
    // The pixel ratio the program is started at in this run: KIPORA_TEST_PIXEL_RATIO (1 unless
    // set), the display made that much larger, so that the program's windows have the room they
    // have on a screen of 1280×1024 at ratio 1.
    static int pixelRatio();
    QString display() const { return display_; }
    // Everything the X server had to tell this test program when this was called (focus,
    // activation, geometry, properties) has been handled, and what that set going in the event
    // loop has run: another client sets a property on a window of this program, whose notice
    // comes after all of it; then the window system's events Qt queued are delivered and a call
    // posted after them has run. False, with why, when the notice does not come.
    ::testing::AssertionResult handledUpToNow();
    // The window manager has handled every request made to it before this call, and this
    // program what came of them: the window kept above the others and then not again (a state
    // no test looks at), each seen in its state, then as handledUpToNow. Without a window
    // manager, as handledUpToNow.
    ::testing::AssertionResult windowManagerCaughtUp(quint64 window);

    ~XSession();

private:
    XSession() = default;
    bool start();
    class Marks;
    std::unique_ptr<Marks> marks_;
    Xvfb xvfb_;
    std::unique_ptr<Openbox> openbox_;
    QString display_;
};

// How long a wait of ms may last in the test that runs: the waits of one test all end by
// TestWaitsEndMs after it began, and each later one within LateWaitMs, so that a test kept
// waiting on a loaded machine fails with what it saw (the program's log, what a tool printed)
// long before ctest's limit of 300 s kills it without a word, however many waits it has.
constexpr int TestWaitsEndMs = 200000;
constexpr int LateWaitMs = 5000;
int withinTheTest(int ms);

// Waits as view_test::waitFor does, looking again at each event of this program and, when none
// comes, after 50 ms: a look here often starts an X tool, whose start costs the programs waited
// for their share of the processor. Within the test's time (withinTheTest).
inline bool waitFor(const std::function<bool()>& cond, int ms = testing_support::OutsideWaitMs)
{
    return view_test::waitFor(cond, withinTheTest(ms), 50);
}

// Stops the test that cannot go on, something it waited for having failed: thrown, so that the
// test stops at once also from a constructor or a helper that returns a value, failing with what
// as its cause.
[[noreturn]] void stopTest(const std::string& what);

// Waits as waitFor; when cond does not come true in time, stops the test, naming what was waited for.
void mustWaitFor(const std::function<bool()>& cond, const std::string& what,
                 int ms = testing_support::OutsideWaitMs);

// Runs an X tool on a display until it ends (within the test's time, withinTheTest); its standard
// output. What it prints on its standard error goes to the test's log, under the command.
QString runTool(const QString& display, const QString& program, const QStringList& arguments,
                int timeoutMs = testing_support::OutsideWaitMs);

// Whether a window manager runs on the display: its check window is there, naming itself.
bool windowManagerRunning(const QString& display);

// The windows of a process (by their _NET_WM_PID) that show on the display, as xdotool's
// "search --onlyvisible --pid" lists them: the matching children of a window in their stacking
// order (the topmost last), then those below each child in turn. Asked over a connection of
// this test program, not through a tool started for it: the tests look often, and on a busy
// machine a process started for each look costs more than the program under test.
QStringList visibleWindowsOf(const QString& display, qint64 pid);
// A window's width on the display; 0 when it has none (gone, or no display).
int widthOf(const QString& display, const QString& window);

// The native id of a top-level widget's window.
quint64 idOf(QWidget* window);

} // namespace wm_test

// Skips the test when the display cannot be had; otherwise binds `x` to the session.
#define WM_SESSION(x)                                                                  \
    wm_test::XSession* x = wm_test::XSession::get();                                   \
    if (!x) GTEST_SKIP() << wm_test::XSession::why().toStdString()
