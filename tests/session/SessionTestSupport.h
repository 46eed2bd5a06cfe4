#pragma once
// What the session tests share: the real program, started as a process of its own from a program
// folder of its own on a real X display, and worked with the X tools as a user would; where the
// user clicks in its window, what it copies to the clipboard, and what it wrote.
#include "wm/XSession.h"

#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <csignal>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/types.h>
#include <unistd.h>

class Form1;
namespace forms {
class CommandButton;
class Control;
class Form;
} // namespace forms
namespace view { class QtHost; }

namespace session_test {

using wm_test::waitFor;

// What a loaded machine may take to start a program or a display, or to end one.
constexpr int Long = testing_support::OutsideWaitMs;

QApplication& app();

// The platform of the copy of the program in this process that shows where the user clicks:
// boxes are answered, no other program starts, nothing is fetched (its start-up asks for an
// update).
class LayoutPlatform : public platform::QtPlatform {
public:
    QString folder;
    QString programFolder() override { return folder; }
    platform::HttpClient& http() override { return Platform::http(); }
    int msgBox(const QString&, int, const QString&) override { return rt::vbOK; }
    bool openPage(const QString&, std::function<void()>) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

// The program's own view in this process on a program folder of its own (made ready by prepare
// before the program reads it), loaded, its main window shown: where the tests find where the
// user clicks.
class LayoutView {
public:
    explicit LayoutView(const std::function<void(testing_support::ProgramFolder&)>& prepare = {});
    ~LayoutView();
    view::QtHost& host() const { return *host_; }
    Form1& form() const { return *form_; }
    QMainWindow* window() const { return window_; }
    // The main window made as large as the real one shows (size).
    void sizeLike(QSize size) const;
    // Shows a notice of text in the main window, as the program does, its pages laid out anew.
    void notice(const QString& text);
    // Where a control of a form of this view lies in its form's window; null when it has no widget.
    QRect placeOf(const forms::Form& form, const forms::Control& control) const;

private:
    QApplication& app_ = app();   // before anything of the program is made
    testing_support::ProgramFolder pf_;
    LayoutPlatform platform_;
    std::unique_ptr<view::QtHost> host_;
    std::unique_ptr<Form1> form_;   // too large for the stack of a test
    QMainWindow* window_ = nullptr;
};

// Where the user clicks in the main window, from its top-left corner.
struct Spots {
    QPoint newNews, settings, title, shortNews, newsTab, editorTab, exit;
    // In the short news holding DragText: the middle of its word "word", and behind its end.
    QPoint shortWord, shortEnd;
    // In the title holding TitleText: between its two words.
    QPoint titleGap;
    // The editor's multi-line boxes (short news, full news, file information, links, notes):
    // the button that shows each, and its text area; the height of a line of text in them.
    QPoint boxTab[5];
    QRect boxArea[5];
    int lineHeight = 0;
};

const QString DragText = QStringLiteral("Short word end");
const QString TitleText = QStringLiteral("Large news");

// Found on the program's own view in this process, on the same kind of display.
const Spots& spots();

// A program folder of its own: the data package and the program beside it.
class Install {
public:
    Install()
    {
        const QString exe = pf.path(QStringLiteral("KiporaKR"));
        // A hard link where the file systems allow it: the program's folder is the one it was
        // started from, so this one.
        if (::link(KIPORA_PROGRAM, QFile::encodeName(exe).constData()) != 0)
            QFile::copy(QStringLiteral(KIPORA_PROGRAM), exe);
    }
    QString folder() const { return pf.path(); }
    QByteArray news() const
    {
        const QString file = QStringLiteral("MyNews/0001.txt");
        return pf.exists(file) ? pf.readBytes(file) : QByteArray();
    }
    // Every data file and its bytes (the program itself left out).
    std::map<QString, QByteArray> data() const
    {
        std::map<QString, QByteArray> all;
        QDirIterator it(pf.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileName() == QStringLiteral("KiporaKR")) continue;
            QFile file(path);
            all[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        }
        return all;
    }
    testing_support::ProgramFolder pf;
};

// Whether the process has ended, waiting for it if need be. QProcess::waitForFinished answers
// false for a process whose end the event loop has already taken in (a wait for something else
// ran it), so that case is looked at first.
bool finished(QProcess& p);

// Runs an X tool on a display; its standard output (what it prints on its standard error goes to
// the test's log).
QString xTool(const QString& display, const QString& tool, const QStringList& arguments);

// Passes on what a program of the test printed to the test's log, under its name.
void passOn(const char* name, const QString& printed);

// KiporaKR started from a program folder, on a display; with more environment (a session
// manager's), and through a launcher (nohup) when given.
class Running {
public:
    Running(const Install& install, const QString& display, const QProcessEnvironment& more = {},
            const QString& launcher = {})
        : Running(NotYet{}, install, display)
    {
        start(more, launcher);
    }
    // Made to be started later (once a session manager has given its address).
    struct NotYet {};
    Running(NotYet, const Install& install, const QString& display) : display_(display), folder_(install.folder())
    {
        app();
    }
    // Starts it; a program that cannot be started stops the test.
    void start(const QProcessEnvironment& more = {}, const QString& launcher = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("SESSION_MANAGER"));
        env.insert(more);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder_);
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);   // its log is read below
        process.setReadChannel(QProcess::StandardError);
        // Started as from a desktop: the end-of-session signals do what they do by default,
        // whatever the test runner was started with (a shell's background job ignores SIGINT).
        process.setChildProcessModifier([] {
            for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) std::signal(s, SIG_DFL);
        });
        const QString program = folder_ + QStringLiteral("/KiporaKR");
        if (launcher.isEmpty()) process.start(program, {});
        else process.start(launcher, {program});
        if (!process.waitForStarted(wm_test::withinTheTest(Long)))
            wm_test::stopTest("KiporaKR could not be started: " + process.errorString().toStdString());
    }
    ~Running()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(Long);
        }
        passOn("KiporaKR", log());
    }
    QString pid() const { return QString::number(process.processId()); }
    // The program's windows that show on the display, the topmost last (a box after its owner).
    QStringList windows() const { return wm_test::visibleWindowsOf(display_, process.processId()); }
    bool showsWindows(int count) const
    {
        return waitFor([&] { return windows().size() >= count; }, Long);
    }
    // The main window shows: the program's window as wide as a main window is (the view may
    // make a window's native window anew while it starts, so the one shown first may go).
    bool started()
    {
        return waitFor([&] {
            for (const QString& id : windows()) {
                if (wm_test::widthOf(display_, id) >= 600) {
                    main = id;
                    return true;
                }
            }
            return false;
        }, Long);
    }
    void xdotool(const QStringList& arguments) const { xTool(display_, QStringLiteral("xdotool"), arguments); }
    // A click, taken in by the program before this returns, so that keys pressed next follow it.
    // A window manager holds the pointer from the press until it has seen the click (to focus
    // and raise the window) and only then passes the click on; keys meanwhile go to the box
    // that had the keyboard. Held, the pointer does not move: a move after the click that has
    // been done shows that the click has gone on to the program.
    void click(QPoint at, int button = 1)
    {
        if (!windows().contains(main) && !started())
            wm_test::stopTest("no click: the program's main window does not show\n" + log().toStdString());
        click(main, at, button);
    }
    // A click in another window of the program (a dialog), from its top-left corner; taken in
    // before this returns as above.
    void click(const QString& window, QPoint at, int button = 1) const
    {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QString::number(button), QStringLiteral("mousemove"),
                 QStringLiteral("--window"), window, QStringLiteral("--sync"), QString::number(at.x() + 1),
                 QString::number(at.y())});
    }
    void type(const QString& text) const
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    // A new news, with a title and a short news typed into it.
    ::testing::AssertionResult typeNews(const Install& install, const QString& title, const QString& shortNews)
    {
        click(spots().newNews);
        if (!waitFor([&] { return !install.news().isEmpty(); }, Long))
            return ::testing::AssertionFailure() << "no news file after a click on the new news button\n"
                                                 << log().toStdString();
        click(spots().title);
        type(title);
        click(spots().shortNews);
        type(shortNews);
        return ::testing::AssertionSuccess();
    }
    void signal(int number) const
    {
        // A process that has ended has no id: kill(0) would signal this test's process group.
        if (const auto pid = pid_t(process.processId()); pid > 0) ::kill(pid, number);
    }
    // Ended by itself (not by a signal), with its status.
    bool endsWith(int status)
    {
        if (!finished(process)) return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == status;
    }
    // What the program has logged so far.
    // What the program has logged so far: all that it has written, whether or not the event
    // loop has run since.
    QString log()
    {
        if (process.state() == QProcess::Running) {
            while (process.waitForReadyRead(0)) {
            }
        }
        log_ += QString::fromUtf8(process.readAllStandardError());
        return log_;
    }
    bool logs(const QString& line, int ms = Long)
    {
        return waitFor([&] { return log().contains(line); }, ms);
    }
    // The program's box (a window of its own beside the main window, under the program's
    // caption) once it shows; none within the time a loaded machine may take.
    QString box(const QString& title = QStringLiteral("Kipora KR v 2.7.1"))
    {
        QString found;
        waitFor([&] {
            for (const QString& w : windows())
                if (w != main && xTool(display_, QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w})
                                         .trimmed() == title)
                    found = w;
            return !found.isEmpty();
        }, Long);
        return found;
    }
    // The box answered with Enter, as a user does: it goes.
    bool answer(const QString& box)
    {
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        return waitFor([&] { return !windows().contains(box); }, Long);
    }
    // Gives the main window the keyboard, as a click on it gives it to a window on this desktop.
    void focus(bool windowManager) const
    {
        xdotool({windowManager ? QStringLiteral("windowactivate") : QStringLiteral("windowfocus"),
                 QStringLiteral("--sync"), main});
    }

    QProcess process;
    QString main;

private:
    QString log_;
    QString display_;
    QString folder_;
};

// The size of a window on the display, its frame left out.
QSize sizeOf(const QString& display, const QString& window);
// The window's place on the screen and size (its frame left out), from xwininfo.
QRect placeOf(const QString& display, const QString& window);
// Where the program's main window is once the window manager (where one runs) has handled what
// was asked of it and the program has answered: the program has come to rest and the window has
// the same place twice in a row.
QRect settledPlace(wm_test::XSession& x, const Running& program, const QString& display);

// What a part of a window shows on the screen (the window not covered), from the window's
// top-left corner.
QImage shot(const QString& window, const QRect& part);

// Waits until the program has used no processor time for a moment, its main thread asleep
// waiting for input (or the program has ended): what it was doing, closing a window say, is done.
// False when it has not come to rest within Long, as waitFor says.
[[nodiscard]] bool waitIdle(const Running& program);

// What a part of a window of the program shows once it has settled: the program has used no
// processor time for a moment, its main thread asleep, and then two looks in a row are alike. (On
// a busy machine a program kept from the processor shows a half-drawn picture through any
// number of looks: only its use of the processor tells that it has done its drawing.)
QImage settledShot(const Running& program, const QString& window, const QRect& part);

// A window's title, as the display has it.
QString titleOf(const QString& display, const QString& window);

// On the program's own view in this process: a click on press (a button of main) opens
// dialog; once it shows, measure runs (where the user clicks in it), then the dialog is closed.
// Nothing is thrown out of the event loop: a dialog that does not show leaves measure unrun,
// which the test finds by what it left unmeasured.
void measureDialog(view::QtHost& host, forms::Form& main, forms::CommandButton& press, forms::Form& dialog,
                   const std::function<void()>& measure);

// The X tools find the display of this process's session.
QString display(wm_test::XSession& x);

// What the box with the keyboard holds, as the program copies it to the clipboard of this
// display; null when it copies nothing.
QString copiedText(const Running& program);

// The typed text has reached the program: it copied it to the clipboard of this display. The
// look ends as soon as the copy comes, whatever it holds; it puts nothing on the clipboard
// itself, so a paste the program takes in late still reads what the test offered.
::testing::AssertionResult typedTextArrived(const Running& program, const QString& text);

bool holds(const QByteArray& news, const char* line);

// The news folder made unwritable for the program, as a file system gone read-only or a folder
// made immutable does, until the end of the test: immutable as root (whom no permission
// stops), read-only for everyone else.
class Unwritable {
public:
    explicit Unwritable(const QString& folder) : folder_(folder)
    {
        root_ = ::geteuid() == 0;
        if (root_) tool({QStringLiteral("+i"), folder_});
        else QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(folder_ + QStringLiteral("/probe"));
        holds_ = !probe.open(QIODevice::WriteOnly);
        if (!holds_) probe.remove();
    }
    ~Unwritable()
    {
        if (root_) tool({QStringLiteral("-i"), folder_});
        else QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Whether the folder really refuses a new file (chattr is not there or the file system has
    // no immutable files otherwise).
    bool holds() const { return holds_; }

private:
    static void tool(const QStringList& arguments)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(QStringLiteral("chattr"), arguments);
        p.waitForFinished(Long);
    }
    QString folder_;
    bool root_ = false;
    bool holds_ = false;
};

// The bytes of a news file one byte under the size a news file may have: a title, the short
// news given, and a full news of many lines that fills the rest.
QByteArray newsBelowTheBound(const QByteArray& shortNews);

// The process runs still (it has not ended, whether or not it was waited for).
bool running(const Running& program);

// What /proc tells of the process: its main thread's state ('R' running or waiting for the
// processor, 'S' asleep, 'Z' ended, ...) and the processor time all its threads have used, in
// clock ticks; state 0 when it has gone.
struct ProcessUse {
    char state = 0;
    long long ticks = -1;
};
ProcessUse processUse(const Running& program);

// The message box that shows now, other than those given (the main window, a box answered):
// "" when none came.
QString newBox(const Running& program, const QStringList& known);

// Answers the box that shows now with a key, as the user does; the box's id ("" when none came).
QString answerBox(const Running& program, const QStringList& known, const QString& key);

// The notice's bar as the main window shows it, from the window's top-left corner: the part of
// the window in its light yellow. Empty while none shows.
QRect noticeBar(const Running& program, const QString& display);
// The lines of text the notice's bar shows (bar: as noticeBar finds it).
int linesIn(const Running& program, const QRect& bar);
// The text of the last notice the program logged ("" when none).
QString noticeText(Running& program);
// The notice lies in the window clear of every box the user types in, at the window's size now:
// the boxes where the program's own view in this process lays them out in a window of that size
// showing the same notice (text).
::testing::AssertionResult coversNoBox(const QRect& bar, QSize window, const QString& text);
// A rectangle as "x,y wxh".
std::string describe(const QRect& r);

// Another program writes the first news in place, its title given and its short news "Short
// outside"; the bytes it wrote.
QByteArray writeNewsInPlace(const Install& install, const char* title);

} // namespace session_test
