#pragma once
// The desktop session around the program: the ways it ends the program from outside (SIGTERM,
// SIGHUP, SIGINT and SIGQUIT, the session manager ending the session, the loss of the display
// connection), and the session manager's saves of the session, which leave it running.
//
// A signal handler does nothing but write the signal's number into a socket pair; the read
// end wakes the event loop that runs at that moment (the main loop or a nested one: a message
// box, a modal window, a fetch waiting), which calls the end there. A signal the program was
// started with ignored (nohup ignores SIGHUP) is left ignored; the dispositions found are put
// back when this object goes.
//
// The session manager asks the program to save at every save of the session, a checkpoint as
// well as the start of the session's end, and tells it nothing of which one it is. So a save
// only saves; the session's end comes apart, as the session manager's request to quit, which
// Qt delivers as a spontaneous QEvent::Quit to the application. The session manager is also
// given a restart command that starts this very program file, wherever the session restarts it.
// A session manager that goes away (killed, crashed) ends nothing: the program goes on alone.
//
// Qt's X11 plugin ends the process with exit(1) when its display connection breaks, without
// returning to the event loop: an exit-time hook, armed while the program runs, sees that one
// (and no other exit, which keeps its status). Once the program has settled its status, the
// display breaking under the application's own teardown (Xlib's exit when the connection it
// closes has gone) ends the process with that status.
#include <QObject>
#include <QString>
#include <functional>

class QEvent;
class QSessionManager;
class QSocketNotifier;

namespace platform {

// The program outlives its session manager: where the toolkit's session library would end the
// process when the session manager's connection breaks, the program goes on without one (and
// the log says so). Called before the application is made; SessionEnd calls it too.
void outliveSessionManager();

class SessionEnd : public QObject {
public:
    // end: called (from the event loop) at the first signal or at the session manager's end of
    // the session, once. save: called at each save of the session the session manager asks for
    // (once per save, however many requests Qt makes of it), until the end.
    explicit SessionEnd(std::function<void()> end, std::function<void()> save = {});
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Calls atExit when the process exits because the display connection is lost while this
    // object lives (the program's own end destroys it first), before the static objects of the
    // program are destroyed; its argument says whether an end had begun before (a signal, the
    // session manager), which then decides what the exit is. At most once; atExit must not throw
    // and must not run an event loop. Returning from it lets the exit go on as it was.
    void armExitHook(std::function<void(bool)> atExit);

    // The program's end is decided with status: from now on, also once this object has gone,
    // the display connection breaking (while the application closes it) ends the process with
    // that status, not with the toolkit's failure.
    static void settle(int status);

    // Whether the end has come (the signal's number, -1 for the session manager, -2 for the
    // lost display).
    int requestedBy() const { return requestedBy_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void take(int why);
    void readSignals();
    void saveSession(QSessionManager& manager);
    static void atProcessExit();

    std::function<void()> end_;
    std::function<void()> save_;
    std::function<void(bool)> atExit_;
    QSocketNotifier* notifier_ = nullptr;
    QString savedKey_;   // the session manager's key of the last save handled
    int requestedBy_ = 0;
};

} // namespace platform
