#include "platform/SessionEnd.h"

#include "runtime/Log.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#ifdef KIPORA_X11
#include <xcb/xcb.h>
#endif
#ifdef KIPORA_ICE
#include <X11/ICE/ICElib.h>
#endif
#ifdef KIPORA_XLIB
#include <X11/Xlib.h>
#endif

namespace platform {

namespace {

// SIGQUIT (Ctrl+\ on a terminal) too: its default would dump core and lose the news.
constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// The dispositions found at the start, put back at the end, and which signals are ours.
struct sigaction found[std::size(Signals)];
bool caught[std::size(Signals)] = {};

// The socket pair of the signal handlers: they write [1], the event loop reads [0].
int signalPipe[2] = {-1, -1};

// The object whose exit-time hook is armed.
SessionEnd* armed = nullptr;

// The status the program's end settled on (-1: not yet).
volatile std::sig_atomic_t settledStatus = -1;

// Ends the process with the settled status, when there is one.
void endAsSettled()
{
    if (settledStatus < 0) return;
    std::fflush(nullptr);
    std::_Exit(int(settledStatus));
}

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);   // a full pipe has one already
    errno = saved;
}

bool ignored(const struct sigaction& action)
{
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

// The display connection is broken: Qt's X11 plugin is ending the process for it.
bool displayLost()
{
#ifdef KIPORA_X11
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
#else
    return false;
#endif
}

#ifdef KIPORA_XLIB
// Qt's handler of a broken display connection (it says so and has Xlib end the process with
// status 1).
XIOErrorHandler toolkitIOError = nullptr;

// Xlib found the display connection broken. Qt closes its display last of all, as the
// application goes, and Xlib then ends the process with status 1 when the server has gone
// meanwhile: after the program settled its end, that status stands. Before, the toolkit's
// handler runs, and its exit reaches the exit-time hook.
extern "C" int onDisplayIOError(Display* display)
{
    endAsSettled();
    if (toolkitIOError) return toolkitIOError(display);
    return 0;   // Xlib's own exit follows
}
#endif

#ifdef KIPORA_ICE
// The lost session manager's connection and the kept end of the descriptor put in its place.
IceConn lostConnection = nullptr;
int standInPeer = -1;

// Makes fd a copy of from: 0, or the error.
int putInPlace(int from, int fd)
{
    for (int tries = 0; ::dup3(from, fd, O_CLOEXEC) < 0; ++tries) {
        // Busy: another thread is opening a file under that number (the kernel's race).
        if ((errno != EINTR && errno != EBUSY) || tries == 100) return errno;
    }
    return 0;
}

// Puts a descriptor that never becomes readable in place of fd: 0, or the error of the last
// way tried.
int standIn(int fd)
{
    // A socket whose other end stays open here: it takes whatever is written to it.
    int pair[2];
    int why = 0;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0) {
        why = putInPlace(pair[0], fd);
        ::close(pair[0]);
        if (!why) {
            standInPeer = pair[1];
            return 0;
        }
        ::close(pair[1]);
    } else {
        why = errno;
    }
    qCWarning(rt::lcFiles).noquote() << "no socket stands in for the session manager's closed connection:"
                                     << rt::systemErrorText(why) << "- an event counter is tried";
    // An event counter nobody counts up: one descriptor where the socket pair takes two.
    const int counter = ::eventfd(0, EFD_CLOEXEC);
    if (counter < 0) return errno;
    why = putInPlace(counter, fd);
    ::close(counter);
    return why;
}

// The connection to the session manager broke: the session manager was killed or crashed. The
// library's own handler would end the process; the program goes on without a session manager.
// Qt keeps the connection and a watch on its descriptor, whose end-of-file would wake every
// event loop for ever: the descriptor is replaced by one that never becomes readable. The
// connection stays broken (the library writes nothing on it any more) and Qt closes it at the
// end as usual.
extern "C" void onSessionManagerLost(IceConn connection)
{
    if (connection == lostConnection) return;
    lostConnection = connection;
    qCWarning(rt::lcFiles).noquote() << "the session manager has gone - the program goes on without it";
    const int fd = IceConnectionNumber(connection);
    if (fd < 0) return;
    if (const int why = standIn(fd))
        qCWarning(rt::lcFiles).noquote()
            << "the session manager's closed connection stays, and wakes the program at every turn of its event loop:"
            << rt::systemErrorText(why);
}
#endif

} // namespace

void outliveSessionManager()
{
#ifdef KIPORA_ICE
    IceSetIOErrorHandler(onSessionManagerLost);
#endif
}

SessionEnd::SessionEnd(std::function<void()> end, std::function<void()> save)
    : end_(std::move(end)), save_(std::move(save))
{
    outliveSessionManager();
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        const int why = errno;
        qCWarning(rt::lcFiles).noquote() << "no end-of-session signals:" << rt::systemErrorText(why);
        signalPipe[0] = signalPipe[1] = -1;
    } else {
        notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(Signals); ++i) {
            // A signal the program was started with ignored stays ignored: whoever started it
            // chose that it outlive that signal (nohup, the closed terminal's SIGHUP).
            caught[i] = ::sigaction(Signals[i], nullptr, &found[i]) == 0 && !ignored(found[i]) &&
                        ::sigaction(Signals[i], &action, nullptr) == 0;
        }
    }
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    // A write on the display's connection after the X server went would end the process by
    // SIGPIPE, news unsaved or status lost, before the broken connection is seen: ignored, the
    // write fails and the loss is handled as such (for good: the display is closed last).
    // Programs started from here get the default back (Qt's process start resets it).
    std::signal(SIGPIPE, SIG_IGN);
#ifdef KIPORA_XLIB
    // Put over the handler Qt's X11 plugin set when it opened the display, and left in place
    // for good: the display is closed after this object has gone.
    static const bool handled = [] {
        if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return false;
        toolkitIOError = XSetIOErrorHandler(onDisplayIOError);
        return true;
    }();
    (void)handled;
#endif
#ifndef QT_NO_SESSIONMANAGER
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Both run while the session manager waits for the answer. A save of one kind only (a
        // checkpoint with the save type "Local" or "Global") makes only one of them.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& m) { saveSession(m); },
                Qt::DirectConnection);
        connect(app, &QGuiApplication::saveStateRequest, this, [this](QSessionManager& m) { saveSession(m); },
                Qt::DirectConnection);
    }
#endif
}

SessionEnd::~SessionEnd()
{
    if (armed == this) armed = nullptr;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    if (signalPipe[0] < 0) return;
    // The program has ended: each signal does again what it did before the program took it.
    for (std::size_t i = 0; i < std::size(Signals); ++i) {
        if (caught[i]) ::sigaction(Signals[i], &found[i], nullptr);
        caught[i] = false;
    }
    delete notifier_;
    notifier_ = nullptr;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event)
{
    // The window system asks the application to quit: the X11 session manager ends the
    // session. (The program's own end goes through no Quit event.) Taken here, the end is the
    // program's, and Qt does not close the windows itself.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit && event->spontaneous()) {
        take(-1);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SessionEnd::saveSession([[maybe_unused]] QSessionManager& manager)
{
#ifndef QT_NO_SESSIONMANAGER
    // Qt names the program to the session manager as it was started, often relative to the
    // folder it was started from ("./KiporaKR"), which a restored session does not start in.
    // The program's own file starts it on its own data from anywhere: it is the program to run
    // (some session managers run the "Program" property with the restart command's arguments)
    // and the restart command's first word. Qt's arguments (the session to rejoin) stay.
    QStringList command = manager.restartCommand();
    const QString program = QCoreApplication::applicationFilePath();
    if (!command.isEmpty() && !program.isEmpty()) {
        command.first() = program;
        manager.setRestartCommand(command);
        manager.setManagerProperty(QStringLiteral("Program"), program);
    }
    // A save of both kinds asks twice, under one key.
    if (requestedBy_ || manager.sessionKey() == savedKey_) return;
    savedKey_ = manager.sessionKey();
    qCInfo(rt::lcFiles).noquote() << "the session manager saves the session - the program goes on";
    if (save_) save_();
#endif
}

void SessionEnd::readSignals()
{
    char bytes[16];
    int last = 0;
    ssize_t n;
    while ((n = ::read(signalPipe[0], bytes, sizeof bytes)) > 0) last = bytes[n - 1];
    if (last) take(last);
}

void SessionEnd::take(int why)
{
    if (requestedBy_) return;
    requestedBy_ = why;
    if (why > 0) qCInfo(rt::lcFiles).noquote() << "signal" << why << "- the program ends";
    else qCInfo(rt::lcFiles).noquote() << "the session manager ends the session - the program ends";
    if (end_) end_();
}

void SessionEnd::armExitHook(std::function<void(bool)> atExit)
{
    atExit_ = std::move(atExit);
    armed = this;
    // Registered now, the hook runs before the objects made static so far are destroyed: what
    // the save needs was made while the program started. The log's categories are made here.
    rt::lcFiles();
    rt::lcErrors();
    rt::lcWeb();
    static const bool registered = std::atexit(atProcessExit) == 0;
    if (!registered) qCWarning(rt::lcFiles).noquote() << "no exit-time hook: a lost display loses the news";
}

void SessionEnd::settle(int status) { settledStatus = status < 0 ? 1 : status; }

void SessionEnd::atProcessExit()
{
    // Qt's exit for the display lost while the application goes: the end was settled before.
    if (displayLost()) endAsSettled();
    SessionEnd* s = armed;
    armed = nullptr;
    // Any other exit keeps its own way and status.
    if (!s || !s->atExit_ || !displayLost()) return;
    // The display may go while an end already under way returns to the event loop: that end
    // decides the status, not the exit that Qt makes for the lost display.
    const bool begun = s->requestedBy_ != 0;
    if (!begun) {
        s->requestedBy_ = -2;
        qCWarning(rt::lcFiles).noquote() << "the display connection is lost - the program ends";
    }
    const std::function<void(bool)> atExit = std::move(s->atExit_);
    atExit(begun);
}

} // namespace platform
