#include "XSession.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace wm_test {

namespace {

QString& whyText()
{
    static QString text;
    return text;
}

} // namespace

QString XSession::why() { return whyText(); }

XSession* XSession::get()
{
    static XSession* session = [] {
        auto* s = new XSession;
        if (!s->start()) {
            delete s;
            return static_cast<XSession*>(nullptr);
        }
        std::atexit([] { delete XSession::get(); });
        return s;
    }();
    return session;
}

pid_t startXvfb(QString* display, QString* why)
{
    // Xvfb writes the display number it chose to the descriptor it is given.
    int fds[2];
    if (pipe(fds) != 0) {
        *why = QStringLiteral("no pipe for Xvfb");
        return 0;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const pid_t pid = fork();
    if (pid == 0) {
        // The display ends with the test program, also when it crashes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string path = xvfb.toStdString(), fd = std::to_string(fds[1]);
        execl(path.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        *why = QStringLiteral("cannot start Xvfb");
        return 0;
    }
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    QElapsedTimer t;
    t.start();
    while (!number.endsWith('\n') && t.elapsed() < testing_support::OutsideWaitMs) {
        if (poll(&p, 1, 200) <= 0) continue;
        char c;
        if (read(fds[0], &c, 1) != 1) break;
        number.append(c);
    }
    close(fds[0]);
    if (!number.endsWith('\n')) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        *why = QStringLiteral("Xvfb did not start");
        return 0;
    }
    *display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return pid;
}

bool XSession::start()
{
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xwininfo", "wmctrl", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            whyText() = QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(tool);
            return false;
        }
    }
    xvfb_ = startXvfb(&display_, &whyText());
    if (xvfb_ <= 0) return false;
    qputenv("DISPLAY", display_.toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

XSession::~XSession()
{
    if (openbox_) {
        openbox_->terminate();
        openbox_->waitForFinished(2000);
        delete openbox_;
    }
    if (xvfb_ > 0) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
    }
}

QString XSession::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool XSession::windowManagerRunning()
{
    // The root window keeps the property after its window manager has gone (a window started
    // meanwhile would meet no window manager, or one still starting): the check window it names
    // must be there too, naming itself.
    const QString property = QStringLiteral("_NET_SUPPORTING_WM_CHECK");
    const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    const QRegularExpressionMatch root = id.match(run(QStringLiteral("xprop"), {QStringLiteral("-root"), property}));
    if (!root.hasMatch()) return false;
    const QString check = root.captured(1);
    const QRegularExpressionMatch named =
        id.match(run(QStringLiteral("xprop"), {QStringLiteral("-id"), check, property}));
    return named.hasMatch() && named.captured(1) == check;
}

bool XSession::startWindowManager()
{
    if (openbox_ && windowManagerRunning()) return true;
    stopWindowManager();
    openbox_ = new QProcess;
    openbox_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openbox_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    // Ends as soon as it answers; the long stop is for a window manager that never comes up.
    // One that gave up on its start (it met the last one's leftovers on a loaded display) is
    // started again.
    return waitFor([this] {
        if (openbox_->state() == QProcess::NotRunning)
            openbox_->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        return windowManagerRunning();
    });
}

void XSession::stopWindowManager()
{
    if (!openbox_) return;
    openbox_->terminate();
    if (!openbox_->waitForFinished(5000)) {
        openbox_->kill();
        openbox_->waitForFinished(1000);
    }
    delete openbox_;
    openbox_ = nullptr;
    // The window manager's check window goes with it.
    waitFor([this] { return !windowManagerRunning(); });
}

QString XSession::property(quint64 window, const QString& name)
{
    const QString out = run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), name});
    return out.contains(QStringLiteral("not found")) || out.contains(QStringLiteral("no such atom")) ? QString() : out;
}

QRect XSession::frameOf(quint64 window)
{
    const QString out = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    auto number = [&out](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)")).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

quint64 idOf(QWidget* window) { return quint64(window->winId()); }

} // namespace wm_test
