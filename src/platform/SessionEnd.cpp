#include "platform/SessionEnd.h"

#include "runtime/Log.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif

namespace platform {

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

// The socket pair of the signal handlers: they write [1], the event loop reads [0].
int signalPipe[2] = {-1, -1};

// The object whose exit-time hook is armed.
SessionEnd* armed = nullptr;

extern "C" void onSignal(int number)
{
    const int saved = errno;
    const char byte = char(number);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);   // a full pipe has one already
    errno = saved;
}

} // namespace

SessionEnd::SessionEnd(std::function<void()> request) : request_(std::move(request))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
        qCWarning(rt::lcFiles).noquote() << "no end-of-session signals:" << rt::systemErrorText(errno);
        signalPipe[0] = signalPipe[1] = -1;
    } else {
        notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { readSignals(); });
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int s : Signals) ::sigaction(s, &action, nullptr);
    }
#ifndef QT_NO_SESSIONMANAGER
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // It runs while the session manager waits for the answer: the news is saved before it.
        // The request to save the program's state alone is left alone: a session manager also
        // sends it at a checkpoint, when the session goes on.
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { take(-1); },
                Qt::DirectConnection);
    }
#endif
}

SessionEnd::~SessionEnd()
{
    if (armed == this) armed = nullptr;
    if (signalPipe[0] < 0) return;
    // A signal from now on ends the process as it would without us: the program has ended.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : Signals) ::sigaction(s, &action, nullptr);
    delete notifier_;
    notifier_ = nullptr;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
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
    if (why > 0) qCInfo(rt::lcFiles).noquote() << "signal" << why << "- the news is saved and the program ends";
    else qCInfo(rt::lcFiles).noquote() << "the session ends - the news is saved and the program ends";
    if (request_) request_();
}

void SessionEnd::armExitHook(std::function<void()> atExit)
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

void SessionEnd::atProcessExit()
{
    SessionEnd* s = armed;
    armed = nullptr;
    if (!s || !s->atExit_ || s->requestedBy_) return;
    s->requestedBy_ = -2;
    qCWarning(rt::lcFiles).noquote() << "the process ends from within (the display is gone?) - the news is saved";
    const std::function<void()> atExit = std::move(s->atExit_);
    atExit();
}

} // namespace platform
