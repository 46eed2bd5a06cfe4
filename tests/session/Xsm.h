#pragma once
// xsm, the X session manager, on a test's display, driven through its own windows as a user
// drives it; and a program of the tests that has joined its session.
#include "SessionTestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

namespace session_test {

// A window and where it is on the screen.
struct Place {
    QString id;
    QRect at;
    QPoint centre() const { return at.center(); }
};

// The innermost windows of a window (an Xt dialog's buttons and fields), by rows from the top,
// each row from the left.
inline QList<QList<Place>> rowsOf(const QString& display, const QString& window)
{
    const QString out =
        xTool(display, QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), window});
    static const QRegularExpression line(
        QStringLiteral("^( +)(0x[0-9a-f]+) .*\\s(\\d+)x(\\d+)[+-]-?\\d+[+-]-?\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)\\s*$"));
    QList<std::pair<int, Place>> all;
    int deepest = 0;
    for (const QString& l : out.split(u'\n')) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch()) continue;
        const int depth = int(m.captured(1).size());
        deepest = std::max(deepest, depth);
        all.append({depth, Place{m.captured(2), QRect(m.captured(5).toInt(), m.captured(6).toInt(),
                                                      m.captured(3).toInt(), m.captured(4).toInt())}});
    }
    std::map<int, QList<Place>> byTop;
    for (const auto& [depth, place] : all)
        if (depth == deepest) byTop[place.at.top()].append(place);
    QList<QList<Place>> rows;
    for (auto& [top, row] : byTop) {
        std::sort(row.begin(), row.end(), [](const Place& a, const Place& b) { return a.at.left() < b.at.left(); });
        rows.append(row);
    }
    return rows;
}

// Removes the socket a session manager that has ended left behind (one killed cannot remove it):
// the file socket of its ICE address, named after its process id, only when it is this user's and
// refuses every connection (a listener that has taken the name since would take it).
inline void removeLeftSocket(pid_t pid, const QString& address)
{
    if (pid <= 0) return;
    const QString name = QString::number(pid);
    QString path = QStringLiteral("/tmp/.ICE-unix/") + name;
    // "local/host:@/tmp/.ICE-unix/PID,unix/host:/tmp/.ICE-unix/PID,...": the file is the unix one.
    static const QRegularExpression unixPart(QStringLiteral("(?:^|,)unix/[^:,]*:(/[^,]+)"));
    if (const QRegularExpressionMatch m = unixPart.match(address); m.hasMatch()) path = m.captured(1);
    if (QFileInfo(path).fileName() != name) return;
    const QByteArray file = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(file.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) return;
    sockaddr_un to{};
    if (size_t(file.size()) >= sizeof to.sun_path) return;
    to.sun_family = AF_UNIX;
    std::memcpy(to.sun_path, file.constData(), size_t(file.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const bool refused = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    if (refused && ::unlink(file.constData()) == 0)
        std::fprintf(stderr, "removed the socket the ended xsm left: %s\n", file.constData());
}

// xsm on the test's display, keeping its session files and its ICE authority in a folder of its
// own, driven through its own windows as a user drives it. A new session starts the one command
// of its start-up file, which hands the session's address to the test.
class Xsm {
public:
    // session: the name of a saved session to start again ("": a new session).
    Xsm(const QString& display, const QString& home, bool windowManager, const QString& session = {})
        : display_(display), home_(home), windowManager_(windowManager)
    {
        // Both files are whole and closed before xsm starts: it reads its start-up file once,
        // early in its start, and a line still in this program's buffer then starts nothing.
        // The script says on xsm's output (the test's log) when it runs and what it did.
        const QString script = home + QStringLiteral("/address.sh");
        writeWhole(script, "#!/bin/sh\necho \"address.sh: runs, SESSION_MANAGER=$SESSION_MANAGER\"\n"
                           "echo \"$SESSION_MANAGER\" > \"$HOME/address.new\" && mv \"$HOME/address.new\" "
                           "\"$HOME/address\" && echo \"address.sh: the address is handed over\"\n");
        if (!QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner))
            wm_test::stopTest("xsm's start-up script cannot be made executable");
        writeWhole(home + QStringLiteral("/.xsmstartup"), QFile::encodeName(script) + '\n');
        QFile::remove(home + QStringLiteral("/address"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("SM_SAVE_DIR"), home);
        // Its authority file, where its clients are told to look (rather than a run-time folder's).
        env.insert(QStringLiteral("ICEAUTHORITY"), home + QStringLiteral("/.ICEauthority"));
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));   // for the clients it restarts
        env.remove(QStringLiteral("SESSION_MANAGER"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home);
        // What it and the programs it starts print, both channels, is its log.
        process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral("-verbose")};
        if (!session.isEmpty()) arguments << QStringLiteral("-session") << session;
        process.start(QStringLiteral("xsm"), arguments);
        if (!process.waitForStarted(Long))
            wm_test::stopTest("xsm could not be started (scripts/setup.sh installs x11-session-utils): " +
                              process.errorString().toStdString());
        pid_ = pid_t(process.processId());
    }
    // Ended as the desktop ends it: SIGTERM (it saves the session, tells the clients left to go
    // and removes its socket), and killed only when it does not end in time.
    ~Xsm()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(EndWaitMs)) {
                std::fprintf(stderr, "xsm did not end on SIGTERM within %d ms: killed\n", EndWaitMs);
                process.kill();
                process.waitForFinished(Long);
            }
        }
        removeLeftSocket(pid_, address_);
        passOn("xsm (and the programs it started)", log());
    }
    // Kills it (SIGKILL), as a crash ends it, and waits for its end; the socket it leaves goes.
    bool kill()
    {
        process.kill();
        const bool ended = finished(process);
        if (ended) removeLeftSocket(pid_, address_);
        return ended;
    }
    // Its main window shows.
    bool shows() const
    {
        return waitFor([&] { return !mainWindow().isEmpty(); }, Long);
    }
    // What a client started in the session needs to find it, once the start-up script has
    // handed over the session's address; a failure says why, with what xsm and the script printed.
    ::testing::AssertionResult clientEnvironment(QProcessEnvironment* env)
    {
        QString address;
        const bool came = waitFor([&] {
            QFile file(home_ + QStringLiteral("/address"));
            address = file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()).trimmed() : QString();
            return !address.isEmpty() || process.state() == QProcess::NotRunning;
        }, Long);
        if (address.isEmpty()) {
            // When xsm last read its start-up file and when that was last written (looked at
            // before the file is read here): a read before the write found it empty.
            const QString path = home_ + QStringLiteral("/.xsmstartup");
            struct stat st {};
            std::string times = "(no start-up file)";
            if (::stat(QFile::encodeName(path).constData(), &st) == 0)
                times = "read at " + std::to_string(st.st_atim.tv_sec) + "." + std::to_string(st.st_atim.tv_nsec) +
                        ", written at " + std::to_string(st.st_mtim.tv_sec) + "." +
                        std::to_string(st.st_mtim.tv_nsec);
            QFile startup(path);
            const QByteArray lines = startup.open(QIODevice::ReadOnly) ? startup.readAll() : QByteArray("(unreadable)");
            return ::testing::AssertionFailure()
                   << "xsm handed no session address to its start-up script "
                   << (came ? "before it ended" : "within " + std::to_string(Long) + " ms") << "; the start-up file "
                   << path.toStdString() << " holds \"" << lines.toStdString() << "\" (" << times
                   << "); xsm printed:\n" << log().toStdString();
        }
        address_ = address;
        env->insert(QStringLiteral("SESSION_MANAGER"), address);
        env->insert(QStringLiteral("ICEAUTHORITY"), home_ + QStringLiteral("/.ICEauthority"));
        return ::testing::AssertionSuccess();
    }
    // A checkpoint of the session: saveType "Local", "Global" or "Both". A failure names the step.
    ::testing::AssertionResult checkpoint(const QString& saveType) { return save(saveType, false); }
    // The end of the session, with the checkpoint xsm makes first (save type "Both").
    ::testing::AssertionResult shutdown() { return save(QStringLiteral("Both"), true); }
    bool ends() { return finished(process); }
    // What it has printed so far, whether or not the event loop has run since.
    QString log()
    {
        if (process.state() == QProcess::Running) {
            while (process.waitForReadyRead(0)) {
            }
        }
        log_ += QString::fromLocal8Bit(process.readAllStandardOutput());   // both channels, merged
        return log_;
    }

    static constexpr const char* SessionName = "kipora";
    QProcess process;

private:
    QString tool(const QStringList& arguments) const { return xTool(display_, QStringLiteral("xdotool"), arguments); }
    QString first(const QStringList& searchArguments) const
    {
        return tool(QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + searchArguments)
            .section(u'\n', 0, 0)
            .trimmed();
    }
    QString mainWindow() const { return first({QStringLiteral("--name"), QStringLiteral("^xsm: ")}); }
    QString dialog() const { return first({QStringLiteral("--classname"), QStringLiteral("^savePopup$")}); }
    // Brings a window of xsm above the others before a click on it. A window manager raises it
    // when it gets to the request, maybe after the click: the activation is waited for.
    void bringUp(const QString& window) const
    {
        if (windowManager_) tool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
        else tool({QStringLiteral("windowraise"), window});
    }
    // Where the pointer is, the window under it and the active window: where a click went.
    std::string pointer() const
    {
        return tool({QStringLiteral("getmouselocation"), QStringLiteral("--shell")}).simplified().toStdString() +
               " ACTIVE=" + tool({QStringLiteral("getactivewindow")}).trimmed().toStdString();
    }
    void click(QPoint at) const
    {
        // The move after it waits until the window manager has passed the click on (as Running::click).
        tool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
              QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("--sync"),
              QString::number(at.x() + 1), QString::number(at.y())});
    }
    QStringList topWindows() const
    {
        return tool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--maxdepth"),
                     QStringLiteral("1"), QStringLiteral("--name"), QString()})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    ::testing::AssertionResult save(const QString& saveType, bool shutdown)
    {
        const QString main = mainWindow();
        if (main.isEmpty()) return ::testing::AssertionFailure() << "xsm's main window does not show";
        bringUp(main);
        QList<Place> buttons;   // Client List, Session Log, Checkpoint, Shutdown
        for (const QList<Place>& row : rowsOf(display_, main)) buttons += row;
        if (buttons.size() != 4)
            return ::testing::AssertionFailure() << "xsm's main window holds " << buttons.size() << " buttons, not 4";
        if (!shutdown) {
            click(buttons[2].centre());
        } else {
            // Shutdown is a menu button: its menu shows while the button is held; its first
            // entry is "With Checkpoint".
            const QStringList before = topWindows();
            const QPoint at = buttons[3].centre();
            tool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                  QString::number(at.y()), QStringLiteral("mousedown"), QStringLiteral("1")});
            QString menu;
            const bool shown = waitFor([&] {
                for (const QString& w : topWindows())
                    if (!before.contains(w)) menu = w;
                return !menu.isEmpty();
            }, Long);
            if (!shown) {
                tool({QStringLiteral("mouseup"), QStringLiteral("1")});
                return ::testing::AssertionFailure() << "the Shutdown menu did not show within " << Long << " ms";
            }
            const QString shell = tool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), menu});
            auto value = [&shell](const char* key) {
                const QRegularExpressionMatch m =
                    QRegularExpression(QString::fromLatin1(key) + QStringLiteral("=(-?\\d+)")).match(shell);
                return m.captured(1).toInt();
            };
            const QPoint entry(value("X") + value("WIDTH") / 2, value("Y") + value("HEIGHT") / 4);
            tool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(entry.x()),
                  QString::number(entry.y()), QStringLiteral("mouseup"), QStringLiteral("1")});
        }
        QString box;
        if (!waitFor([&] { return !(box = dialog()).isEmpty(); }, Long))
            return ::testing::AssertionFailure() << "xsm's save dialog did not show within " << Long
                                                 << " ms; xsm's main window " << main.toStdString()
                                                 << ", the pointer: " << pointer() << "\n" << log().toStdString();
        bringUp(box);
        // Rows: the session's name; the save type (Local, Global, Both); the interaction
        // style; the command (Checkpoint or Shutdown), Help, Cancel.
        const QList<QList<Place>> rows = rowsOf(display_, box);
        if (rows.size() != 4 || rows[0].size() != 2 || rows[1].size() != 4 || rows[3].size() != 3)
            return ::testing::AssertionFailure() << "xsm's save dialog is not laid out as expected (" << rows.size()
                                                 << " rows)";
        // The save types are a radio group whose chosen one a click takes back: another is
        // chosen first, then the one asked for.
        const QStringList types{QStringLiteral("Local"), QStringLiteral("Global"), QStringLiteral("Both")};
        const int type = int(types.indexOf(saveType));
        if (type < 0) return ::testing::AssertionFailure() << "no save type " << saveType.toStdString();
        click(rows[1][1 + (type + 1) % 3].centre());
        click(rows[1][1 + type].centre());
        // The session's name, typed anew (the field keeps the last one).
        tool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        tool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+k")});
        tool({QStringLiteral("type"), QString::fromLatin1(SessionName)});
        click(rows[3][0].centre());
        if (!waitFor([&] { return dialog().isEmpty(); }, Long))
            return ::testing::AssertionFailure() << "xsm's save dialog did not close within " << Long << " ms\n"
                                                 << log().toStdString();
        return ::testing::AssertionSuccess();
    }

    // Writes a file whole and closes it; a file that cannot be written stops the test.
    static void writeWhole(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            wm_test::stopTest("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
        file.close();
    }

    // How long xsm may take to end on SIGTERM before it is killed.
    static constexpr int EndWaitMs = 20000;
    QString display_;
    QString home_;
    bool windowManager_;
    QString log_;
    pid_t pid_ = 0;
    QString address_;   // its ICE address, once a client was given it
};

inline bool xsmInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("xsm")).isEmpty(); }

// The program has joined the session: its window shows, and it has answered the save xsm asks
// of every client new to the session (so that nothing typed later is saved by that one).
inline ::testing::AssertionResult joined(Running& program)
{
    if (!program.started())
        return ::testing::AssertionFailure() << "the program's main window did not show within " << Long << " ms\n"
                                             << program.log().toStdString();
    if (!program.logs(QStringLiteral("the session manager saves the session"), Long))
        return ::testing::AssertionFailure() << "the program did not answer the save xsm asks of a new client within "
                                             << Long << " ms\n" << program.log().toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace session_test
