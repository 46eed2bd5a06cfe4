#include "XSession.h"

#include <QAbstractNativeEventFilter>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace wm_test {

namespace {

QString& whyText()
{
    static QString text;
    return text;
}

// Passes on what a child process writes to fd, line by line under its name, to this program's
// standard error (the test's log), and keeps it in kept when given; ends with the output.
std::thread relay(int fd, std::string name, std::mutex* mutex = nullptr, QByteArray* kept = nullptr)
{
    return std::thread([fd, name = std::move(name), mutex, kept] {
        QByteArray line;
        auto passOn = [&] {
            if (!line.endsWith('\n')) line.append('\n');
            std::fprintf(stderr, "%s: %s", name.c_str(), line.constData());
            if (kept) {
                std::lock_guard<std::mutex> lock(*mutex);
                *kept += line;
            }
            line.clear();
        };
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            for (ssize_t i = 0; i < n; ++i) {
                line.append(chunk[i]);
                if (chunk[i] == '\n') passOn();
            }
        }
        if (!line.isEmpty()) passOn();
        close(fd);
    });
}

} // namespace

QString XSession::why() { return whyText(); }

int XSession::pixelRatio()
{
    const int ratio = qEnvironmentVariableIntValue("KIPORA_TEST_PIXEL_RATIO");
    return ratio > 1 ? ratio : 1;
}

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

namespace {

// Starts a program as a child that ends with this test program (also when that crashes), with no
// input and the environment of this one, on the display given ("": this one's); *output is where
// what it prints can be read. Its process id, or -1.
pid_t spawn(const QString& program, const QStringList& arguments, const QString& display, int* output)
{
    // All made before the fork: the child only calls what is safe between a fork and an exec.
    const std::string path = QStandardPaths::findExecutable(program).toStdString();
    std::vector<std::string> strings{program.toStdString()}, environment;
    for (const QString& a : arguments) strings.push_back(a.toStdString());
    if (!display.isEmpty()) environment.push_back("DISPLAY=" + display.toStdString());
    for (char** e = environ; *e; ++e)
        if (display.isEmpty() || std::strncmp(*e, "DISPLAY=", 8) != 0) environment.emplace_back(*e);
    std::vector<char*> argv, envp;
    for (std::string& a : strings) argv.push_back(a.data());
    for (std::string& e : environment) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int fds[2];
    if (path.empty() || pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        execve(path.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) close(fds[0]);
    else *output = fds[0];
    return pid;
}

} // namespace

bool Xvfb::start(QString* why)
{
    end();
    // Xvfb writes the display number it chose to the descriptor it is given.
    int fds[2];
    if (pipe(fds) != 0) {
        *why = QStringLiteral("no pipe for Xvfb");
        return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    int output = -1;
    const pid_t pid = spawn(QStringLiteral("Xvfb"),
                            {QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                             QStringLiteral("0"),
                             QStringLiteral("%1x%2x24").arg(1280 * XSession::pixelRatio()).arg(1024 * XSession::pixelRatio()), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-r"),
                             // No OpenGL: nothing here draws with it, and loading Mesa's software
                             // renderer was half of every display's start.
                             QStringLiteral("-extension"), QStringLiteral("GLX")},
                            QString(), &output);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        *why = QStringLiteral("cannot start Xvfb");
        return false;
    }
    pid_ = pid;
    // What it prints goes on for as long as it runs, past this function.
    relay(output, "Xvfb").detach();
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
        end();
        *why = QStringLiteral("Xvfb did not start");
        return false;
    }
    display_ = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return true;
}

void Xvfb::end()
{
    if (pid_ <= 0) return;
    // The server takes SIGTERM as a flag its loop reads when it wakes: a signal that comes just
    // before it goes to sleep with no client left is read only at its next wake, which may never
    // come. Each further SIGTERM wakes it to read the flag; one that still does not end is killed.
    kill(pid_, SIGTERM);
    QElapsedTimer t;
    t.start();
    qint64 nudged = 0;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (t.elapsed() > 5000) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        if (t.elapsed() - nudged >= 200) {
            nudged = t.elapsed();
            kill(pid_, SIGTERM);
        }
        usleep(10000);
    }
    pid_ = 0;
}

bool XSession::start()
{
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xwininfo", "wmctrl", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            whyText() = QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(tool);
            return false;
        }
    }
    // Whatever the display's programs write goes to this process's own home.
    testing_support::ownHome();
    if (!xvfb_.start(&whyText())) return false;
    display_ = xvfb_.display();
    qputenv("DISPLAY", display_.toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// A window of this program that nobody sees, the property that another client sets on it, and
// how often the notice of each property's change on it has been taken in.
class XSession::Marks : public QAbstractNativeEventFilter {
public:
    Marks()
    {
        window_.setAttribute(Qt::WA_DontShowOnScreen);
        id_ = quint32(window_.winId());
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~Marks() override
    {
        if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t") return false;
        // A PropertyNotify (28): the window at byte 4, the atom at byte 8.
        const auto* bytes = static_cast<const unsigned char*>(message);
        if ((bytes[0] & 0x7f) != 28) return false;
        quint32 window = 0, atom = 0;
        std::memcpy(&window, bytes + 4, 4);
        std::memcpy(&atom, bytes + 8, 4);
        if (window == id_) ++seen_[atom];
        return false;
    }
    ::testing::AssertionResult handled(XSession& x)
    {
        const QString name = QStringLiteral("_KIPORA_TEST_MARK");
        const int mark = ++sent_;
        x.run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(id_), QStringLiteral("-f"), name,
                                         QStringLiteral("32c"), QStringLiteral("-set"), name, QString::number(mark)});
        if (!atom_) {
            atom_ = x.run(QStringLiteral("xlsatoms"), {QStringLiteral("-name"), name}).section(u'\t', 0, 0).toUInt();
            if (!atom_) return ::testing::AssertionFailure() << "xlsatoms names no atom " << name.toStdString();
        }
        if (!waitFor([&] { return seen_[atom_] >= mark; }))
            return ::testing::AssertionFailure() << "the notice of the property set by xprop did not come";
        // The window system's events that came before the notice, delivered (Qt queues them while
        // it takes in the display's events); then the calls they posted have run.
        QCoreApplication::processEvents();
        bool ran = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
        if (!waitFor([&] { return ran; })) return ::testing::AssertionFailure() << "a posted call did not run";
        return ::testing::AssertionSuccess();
    }

private:
    QWidget window_;
    quint32 id_ = 0;
    quint32 atom_ = 0;
    int sent_ = 0;
    std::map<quint32, int> seen_;
};

::testing::AssertionResult XSession::handledUpToNow()
{
    if (!marks_) marks_ = std::make_unique<Marks>();
    return marks_->handled(*this);
}

::testing::AssertionResult XSession::windowManagerCaughtUp(quint64 window)
{
    if (windowManagerRunning()) {
        // Kept above other windows and then not (a state no test looks at): the window manager
        // answers each by changing the window's state property.
        const QString id = QString::number(window), state = QStringLiteral("_NET_WM_STATE");
        const QString flag = QStringLiteral("_NET_WM_STATE_ABOVE");
        for (const bool add : {true, false}) {
            run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), id, QStringLiteral("-b"),
                                           (add ? QStringLiteral("add,") : QStringLiteral("remove,")) +
                                               QStringLiteral("above")});
            if (!waitFor([&] { return property(window, state).contains(flag) == add; }))
                return ::testing::AssertionFailure()
                       << "the window manager did not " << (add ? "add" : "remove") << " " << flag.toStdString();
        }
    }
    return handledUpToNow();
}

XSession::~XSession()
{
    // Left as it is: the session ends at the program's exit, when Qt's own globals that a
    // widget's end needs may be gone.
    (void)marks_.release();
    openbox_.reset();
    xvfb_.end();
}

int withinTheTest(int ms)
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test) return ms;
    const qint64 left = test->result()->start_timestamp() + TestWaitsEndMs - QDateTime::currentMSecsSinceEpoch();
    return int(std::min<qint64>(ms, std::max<qint64>(left, LateWaitMs)));
}

void stopTest(const std::string& what) { throw std::runtime_error(what); }

void mustWaitFor(const std::function<bool()>& cond, const std::string& what, int ms)
{
    const int within = withinTheTest(ms);
    if (!waitFor(cond, within)) stopTest(what + " did not come within " + std::to_string(within) + " ms");
}

QString runTool(const QString& display, const QString& program, const QStringList& arguments, int timeoutMs)
{
    timeoutMs = withinTheTest(timeoutMs);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    const bool started = p.waitForStarted(timeoutMs);
    const bool ended = started && p.waitForFinished(timeoutMs);
    if (started && !ended) {
        p.kill();
        p.waitForFinished(1000);
    }
    const QByteArray errors = p.readAllStandardError();
    const QByteArray command = (QStringList{program} + arguments).join(u' ').toLocal8Bit();
    if (ended && !errors.isEmpty()) {
        std::fprintf(stderr, "%s (display %s) printed:\n%s", command.constData(), display.toLocal8Bit().constData(),
                     errors.constData());
        if (!errors.endsWith('\n')) std::fputc('\n', stderr);
    }
    // Whatever the test does next rests on what the tool did: the test fails, with the cause
    // first. Not thrown: a tool may run in a handler of the event loop, which no exception may
    // pass through.
    if (!ended)
        ADD_FAILURE() << command.constData() << " (display " << display.toStdString() << ") "
                      << (started ? "did not end within " + std::to_string(timeoutMs) + " ms and was killed"
                                  : "could not be started: " + p.errorString().toStdString())
                      << "; it printed:\n" << errors.constData();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString XSession::run(const QString& program, const QStringList& arguments, int timeoutMs)
{
    return runTool(display_, program, arguments, timeoutMs);
}

namespace {

// A connection to a display for a few questions; closed at the end of the scope.
class XConnection {
public:
    explicit XConnection(const QString& display) : c_(xcb_connect(display.toLocal8Bit().constData(), &screen_)) {}
    ~XConnection() { xcb_disconnect(c_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;
    xcb_connection_t* get() const { return xcb_connection_has_error(c_) ? nullptr : c_; }
    xcb_window_t root() const
    {
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (int i = 0; i < screen_ && it.rem; ++i) xcb_screen_next(&it);
        return it.rem ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    }

private:
    int screen_ = 0;
    xcb_connection_t* c_;
};

template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
XReply<Reply> owned(Reply* reply)
{
    return XReply<Reply>(reply, &std::free);
}

} // namespace

QStringList visibleWindowsOf(const QString& display, qint64 pid)
{
    const XConnection x(display);
    xcb_connection_t* c = x.get();
    if (!c) return {};
    const auto pidAtom = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, 11, "_NET_WM_PID"), nullptr));
    if (!pidAtom || pidAtom->atom == XCB_ATOM_NONE) return {};   // no client has named its process yet
    QStringList found;
    std::function<void(xcb_window_t)> below = [&](xcb_window_t parent) {
        const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, parent), nullptr));
        if (!tree) return;   // gone meanwhile
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        // Asked all at once, answered in one round trip.
        std::vector<xcb_get_window_attributes_cookie_t> states;
        std::vector<xcb_get_property_cookie_t> pids;
        for (int i = 0; i < count; ++i) {
            states.push_back(xcb_get_window_attributes(c, children[i]));
            pids.push_back(xcb_get_property(c, 0, children[i], pidAtom->atom, XCB_ATOM_CARDINAL, 0, 1));
        }
        for (int i = 0; i < count; ++i) {
            const auto state = owned(xcb_get_window_attributes_reply(c, states[size_t(i)], nullptr));
            const auto property = owned(xcb_get_property_reply(c, pids[size_t(i)], nullptr));
            if (!state || state->map_state != XCB_MAP_STATE_VIEWABLE || !property) continue;
            if (property->format == 32 && xcb_get_property_value_length(property.get()) >= 4 &&
                *static_cast<const quint32*>(xcb_get_property_value(property.get())) == quint32(pid))
                found.append(QString::number(children[i]));
        }
        for (int i = 0; i < count; ++i) below(children[i]);
    };
    below(x.root());
    return found;
}

int widthOf(const QString& display, const QString& window)
{
    const XConnection x(display);
    xcb_connection_t* c = x.get();
    if (!c) return 0;
    const auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window.toUInt()), nullptr));
    return geometry ? geometry->width : 0;
}

bool windowManagerRunning(const QString& display)
{
    // The root window keeps the property after its window manager has gone (a window started
    // meanwhile would meet no window manager, or one still starting): the check window it names
    // must be there too, naming itself.
    const QString property = QStringLiteral("_NET_SUPPORTING_WM_CHECK");
    const QRegularExpression id(QStringLiteral("window id # (0x[0-9a-fA-F]+)"));
    const QRegularExpressionMatch root =
        id.match(runTool(display, QStringLiteral("xprop"), {QStringLiteral("-root"), property}));
    if (!root.hasMatch()) return false;
    const QString check = root.captured(1);
    const QRegularExpressionMatch named =
        id.match(runTool(display, QStringLiteral("xprop"), {QStringLiteral("-id"), check, property}));
    return named.hasMatch() && named.captured(1) == check;
}

bool XSession::windowManagerRunning() { return wm_test::windowManagerRunning(display_); }

bool Openbox::start(QString* why)
{
    stop();
    // The check window is there early in its start-up, before openbox handles the windows mapped
    // meanwhile: one mapped then may stay unmapped for good. The command it runs once its start-up
    // is over marks the end.
    const QString ready = folder_.filePath(QStringLiteral("ready"));
    QFile::remove(ready);
    QElapsedTimer took;
    took.start();
    int output = -1;
    const pid_t pid = spawn(QStringLiteral("openbox"),
                            {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                             QStringLiteral("touch '%1'").arg(ready)},
                            display_, &output);
    if (pid < 0) {
        *why = QStringLiteral("openbox cannot be started");
        return false;
    }
    pid_ = pid;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        output_.clear();
    }
    reader_ = relay(output, "openbox", &mutex_, &output_);

    int status = 0;
    bool ended = false;
    const bool runs = waitFor([&] {
        ended = waitpid(pid_, &status, WNOHANG) == pid_;
        return ended || QFileInfo::exists(ready);
    });
    if (ended) {
        pid_ = 0;
        reader_.join();
        const QString exit = WIFEXITED(status) ? QStringLiteral("with exit code %1").arg(WEXITSTATUS(status))
                                               : QStringLiteral("by signal %1").arg(WTERMSIG(status));
        *why = QStringLiteral("openbox ended during its start on display %1, %2, after %3 ms; it printed:\n%4")
                   .arg(display_, exit)
                   .arg(took.elapsed())
                   .arg(printed());
        return false;
    }
    if (!runs) {
        *why = QStringLiteral("openbox did not finish its start on display %1 within %2 ms; it printed:\n%3")
                   .arg(display_)
                   .arg(took.elapsed())
                   .arg(printed());
        stop();
        return false;
    }
    std::fprintf(stderr, "display %s: openbox has started, in %lld ms\n", display_.toLocal8Bit().constData(),
                 static_cast<long long>(took.elapsed()));
    return true;
}

QString Openbox::printed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return QString::fromLocal8Bit(output_);
}

void Openbox::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        QElapsedTimer t;
        t.start();
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (t.elapsed() > 5000) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            usleep(10000);
        }
        pid_ = 0;
    }
    if (reader_.joinable()) reader_.join();
}

::testing::AssertionResult XSession::startWindowManager()
{
    if (openbox_ && openbox_->started() && windowManagerRunning()) return ::testing::AssertionSuccess();
    stopWindowManager();
    openbox_ = std::make_unique<Openbox>(display_);
    QString failed;
    if (openbox_->start(&failed)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << failed.toStdString();
}

void XSession::stopWindowManager()
{
    if (!openbox_) return;
    openbox_.reset();
    // The window manager's check window goes with it.
    mustWaitFor([this] { return !windowManagerRunning(); }, "openbox's check window to go with openbox");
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
