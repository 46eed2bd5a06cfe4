#pragma once
// The ways the desktop ends the program from outside: SIGTERM, SIGHUP and SIGINT, the session
// manager's request to save, and the loss of the display connection.
//
// A signal handler does nothing but write the signal's number into a socket pair; the read
// end wakes the event loop that runs at that moment (the main loop or a nested one: a message
// box, a modal window, a fetch waiting), which calls the request there. The session manager's
// requests call it directly. The request is made once.
//
// Qt's X11 plugin ends the process with exit(1) when its display connection breaks, without
// returning to the event loop: an exit-time hook, armed while the program runs, sees that one.
#include <QObject>
#include <functional>

class QSessionManager;
class QSocketNotifier;

namespace platform {

class SessionEnd : public QObject {
public:
    // request: called (from the event loop) at the first signal or session-manager request.
    explicit SessionEnd(std::function<void()> request);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Calls atExit when the process exits while this object lives (the program's own end
    // destroys it first), before the static objects of the program are destroyed. At most
    // once; atExit must not throw and must not run an event loop.
    void armExitHook(std::function<void()> atExit);

    // Whether a request has come (the signal's number, or -1 for the session manager).
    int requestedBy() const { return requestedBy_; }

private:
    void take(int why);
    void readSignals();
    static void atProcessExit();

    std::function<void()> request_;
    std::function<void()> atExit_;
    QSocketNotifier* notifier_ = nullptr;
    int requestedBy_ = 0;
};

} // namespace platform
