// The real program, started as a process of its own on a real X display (Xvfb, with openbox and
// without) and worked with the X tools as a user would: the end of the desktop session
// (SIGTERM, SIGHUP, SIGINT, the display going away) keeps the news being typed, and a second
// start on the same program folder leaves the running copy and its data alone.
#include "wm/XSession.h"

#include "app/Form1.h"
#include "platform/ProgramLock.h"
#include "platform/QtPlatform.h"
#include "platform/SessionEnd.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"

#include <QClipboard>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryFile>
#include <QTextCursor>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using wm_test::waitFor;

namespace {

// What a loaded machine may take to start a program or a display, or to end one.
constexpr int Long = testing_support::OutsideWaitMs;

QApplication& app()
{
    static QApplication* instance = [] {
        static int argc = 1;
        static char name[] = "kipora_session_test";
        static char* argv[] = {name, nullptr};
        testing_support::ownHome();
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// The platform of the copy in this process that shows where the user clicks: boxes are
// answered, no other program starts, nothing is fetched (its start-up asks for an update).
class LayoutPlatform : public platform::QtPlatform {
public:
    QString folder;
    QString programFolder() override { return folder; }
    platform::HttpClient& http() override { return Platform::http(); }
    int msgBox(const QString&, int, const QString&) override { return rt::vbOK; }
    bool openPage(const QString&, std::function<void()>) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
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
const Spots& spots()
{
    static const Spots found = [] {
        app();
        testing_support::ProgramFolder pf;
        LayoutPlatform p;
        p.folder = pf.path();
        view::QtHost host(p);
        forms::setFormHost(p, &host);
        Spots s;
        auto form = std::make_unique<Form1>(p);   // too large for the stack of a test
        Form1& f = *form;
        host.guard(f, [&f] { if (f.Load) f.Load(); });
        host.guard(f, [&f] { f.show(); });
        QMainWindow* w = host.window(f);
        wm_test::mustWaitFor([w] { return w && w->windowHandle() && w->windowHandle()->isExposed(); },
                             "the program's window in the test process to show, to find where to click", Long);
        auto at = [&](const forms::Control& c) {
            host.window(f);   // pending changes applied
            QWidget* x = host.widget(c);
            return x && w ? x->mapTo(w, x->rect().center()) : QPoint();
        };
        s.newNews = at(f.PictCom1[0]);
        s.settings = at(f.PictCom[5]);
        s.newsTab = at(f.PictCom[0]);
        s.editorTab = at(f.PictCom[1]);
        s.exit = at(f.PictCom[7]);
        host.guard(f, [&f] { f.Command18.press(); });   // a new news opens the editor
        s.title = at(f.Text1);
        s.shortNews = at(f.Text2);
        host.guard(f, [&f] { f.Text2.setText(DragText); });
        host.window(f);
        if (auto* edit = qobject_cast<QPlainTextEdit*>(host.widget(f.Text2)); edit && w) {
            auto caret = [edit, w](int position) {
                QTextCursor cursor(edit->document());
                cursor.setPosition(position);
                return edit->viewport()->mapTo(w, edit->cursorRect(cursor).center());
            };
            s.shortWord = caret(int(DragText.indexOf(QStringLiteral("word"))) + 2);
            s.shortEnd = caret(int(DragText.size())) + QPoint(20, 0);
        }
        forms::TextBox* boxes[] = {&f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text9};
        forms::OptionButton* tabs[] = {&f.Option3, &f.Option4, &f.Option5, &f.Option6, &f.Option7};
        for (int k = 0; k < 5; ++k) {
            s.boxTab[k] = at(f.PictCom2[k]);
            host.guard(f, [tab = tabs[k]] { tab->setValue(true); });
            host.window(f);
            if (auto* edit = qobject_cast<QPlainTextEdit*>(host.widget(*boxes[k])); edit && w) {
                s.boxArea[k] = QRect(edit->viewport()->mapTo(w, QPoint(0, 0)), edit->viewport()->size());
                s.lineHeight = edit->fontMetrics().lineSpacing();
            }
        }
        host.guard(f, [&f] { f.Option3.setValue(true); });
        host.guard(f, [&f] { f.Text1.setText(TitleText); });
        host.window(f);
        if (auto* title = qobject_cast<QLineEdit*>(host.widget(f.Text1)); title && w) {
            title->setCursorPosition(int(TitleText.indexOf(u' ')));
            const QRect caret = title->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            s.titleGap = title->mapTo(w, caret.center());
        }
        return s;
    }();
    return found;
}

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
bool finished(QProcess& p) { return p.state() == QProcess::NotRunning || p.waitForFinished(Long); }

// Runs an X tool on a display; its standard output (what it prints on its standard error goes to
// the test's log).
QString xTool(const QString& display, const QString& tool, const QStringList& arguments)
{
    return wm_test::runTool(display, tool, arguments, Long);
}

// Passes on what a program of the test printed to the test's log, under its name.
void passOn(const char* name, const QString& printed)
{
    if (printed.isEmpty()) return;
    std::fprintf(stderr, "%s printed:\n%s%s", name, printed.toLocal8Bit().constData(),
                 printed.endsWith(u'\n') ? "" : "\n");
}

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
        if (!process.waitForStarted(Long))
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
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QString::number(button), QStringLiteral("mousemove"),
                 QStringLiteral("--window"), main, QStringLiteral("--sync"), QString::number(at.x() + 1),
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

// The X tools find the display of this process's session.
QString display(wm_test::XSession& x) { return x.display(); }

// The typed text has reached the program: it copied it to the clipboard of this display. The
// clipboard holds a text of this test first, so the look ends as soon as the copy comes,
// whatever it holds.
// What the box with the keyboard holds, as the program copies it to the clipboard of this
// display; null when it copies nothing.
QString copiedText(const Running& program)
{
    const QString none = QStringLiteral("(nothing copied by the program)");
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(none);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    QString copied = none;
    // An empty text while the owner changes is no copy (an empty selection copies nothing). A
    // program that has ended copies nothing.
    const bool came = waitFor([&] {
        return ((copied = clipboard->text()) != none && !copied.isEmpty()) ||
               program.process.state() == QProcess::NotRunning;
    }, Long);
    return came && copied != none ? copied : QString();
}

::testing::AssertionResult typedTextArrived(const Running& program, const QString& text)
{
    const QString copied = copiedText(program);
    if (copied.isNull())
        return ::testing::AssertionFailure() << "the program copied nothing to the clipboard within " << Long << " ms";
    if (copied == text) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the clipboard holds \"" << copied.left(300).toStdString()
                                         << "\", not \"" << text.toStdString() << "\"";
}

bool holds(const QByteArray& news, const char* line)
{
    return news.contains(QByteArray("\r\n") + line + "\r\n");
}

struct EndCase {
    const char* name;
    int signal;
    bool windowManager;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << "SIG" << c.name << (c.windowManager ? " under openbox" : ""); }

class SessionEnds : public ::testing::TestWithParam<EndCase> {};

TEST_P(SessionEnds, TheNewsBeingTypedIsSavedAndTheProgramEndsAsByItsClose)
{
    WM_SESSION(x);
    if (GetParam().windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    const QByteArray title = QByteArray("Title ") + GetParam().name;
    const QByteArray shortNews = QByteArray("Short news ") + GetParam().name;
    ASSERT_TRUE(program.typeNews(install, QString::fromLatin1(title), QString::fromLatin1(shortNews)));
    ASSERT_TRUE(typedTextArrived(program, QString::fromLatin1(shortNews)));
    ASSERT_FALSE(holds(install.news(), title.constData()));   // typed, not saved yet

    program.signal(GetParam().signal);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, title.constData())) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, shortNews.constData())) << news.left(300).toStdString();
    const QString log = program.log();
    EXPECT_TRUE(log.contains(QStringLiteral("signal %1 - the program ends").arg(GetParam().signal)))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("the news being edited is saved: 0001.txt"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEnds,
                         ::testing::Values(EndCase{"TERM", SIGTERM, false}, EndCase{"TERM", SIGTERM, true},
                                           EndCase{"HUP", SIGHUP, false}, EndCase{"HUP", SIGHUP, true},
                                           EndCase{"INT", SIGINT, false}, EndCase{"QUIT", SIGQUIT, false}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name) + (info.param.windowManager ? "_openbox" : "_bare");
                         });

// The settings dialog is modal: the signal comes while its loop runs.
TEST(SessionEnd, ASignalWithAModalDialogOpenStillSavesTheNewsAndEnds)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title modal"), QStringLiteral("Short modal")));
    program.click(spots().settings);
    ASSERT_TRUE(program.showsWindows(2));
    ASSERT_FALSE(holds(install.news(), "Title modal"));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, "Title modal")) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, "Short modal")) << news.left(300).toStdString();
}

// The display ends under the program (the X server goes with the session): Qt ends the
// process from inside its event loop, and the news is saved on the way out.
TEST(SessionEnd, TheDisplayGoingAwaySavesTheNews)
{
    WM_SESSION(x);
    spots();
    wm_test::Xvfb xvfb;
    QString why;
    ASSERT_TRUE(xvfb.start(&why)) << why.toStdString();
    Install install;
    Running program(install, xvfb.display());
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title display"), QStringLiteral("Short display")));
    // The settings dialog shows once every key before it has been handled.
    program.click(spots().settings);
    ASSERT_TRUE(program.showsWindows(2));
    ASSERT_FALSE(holds(install.news(), "Title display"));

    xvfb.end();
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, "Title display")) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, "Short display")) << news.left(300).toStdString();
}

namespace {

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

} // namespace

class UnsavedAtTheEnd : public ::testing::TestWithParam<bool> {};

// The news cannot be written when the session ends (by a signal, or by the display going
// away): the program still ends, and its status says that the news was not kept.
TEST_P(UnsavedAtTheEnd, TheExitStatusSaysTheNewsWasNotKept)
{
    const bool displayGoes = GetParam();
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    wm_test::Xvfb xvfb;
    QString why;
    if (displayGoes) {
        ASSERT_TRUE(xvfb.start(&why)) << why.toStdString();
    }
    Install install;
    Running program(install, displayGoes ? xvfb.display() : display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title lost"), QStringLiteral("Short lost")));
    const QByteArray before = install.news();
    Unwritable unwritable(install.pf.path(QStringLiteral("MyNews")));
    if (!unwritable.holds()) GTEST_SKIP() << "the news folder cannot be made unwritable here";

    if (displayGoes) {
        xvfb.end();
    } else {
        program.signal(SIGTERM);
    }
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_EQ(install.news(), before);
    EXPECT_TRUE(program.log().contains(QStringLiteral("the news being edited could not be saved")))
        << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, UnsavedAtTheEnd, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "DisplayGone" : "SIGTERM";
                         });

// A signal and the display's loss at the same moment: whichever the program meets first ends
// it, the news is saved, and the status says so.
TEST(SessionEnd, ASignalAndTheDisplaysLossAtOnceSaveTheNewsAndEndWithSuccess)
{
    WM_SESSION(x);
    spots();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        wm_test::Xvfb xvfb;
        QString why;
        ASSERT_TRUE(xvfb.start(&why)) << why.toStdString();
        Install install;
        Running program(install, xvfb.display());
        ASSERT_TRUE(program.started()) << program.log().toStdString();
        const QString title = QStringLiteral("Title both %1").arg(round);
        ASSERT_TRUE(program.typeNews(install, title, QStringLiteral("Short both")));
        // The settings dialog shows once every key before it has been handled.
        program.click(spots().settings);
        ASSERT_TRUE(program.showsWindows(2));

        program.signal(SIGTERM);
        xvfb.end();
        ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode() << " "
                                         << program.log().toStdString();
        EXPECT_TRUE(holds(install.news(), title.toLatin1().constData())) << install.news().left(300).toStdString();
    }
}

// The display lost just after the end's save, while the program closes its windows and its
// display: in each round SIGTERM, then the X server ended as soon as the log says that the news
// is saved. Whenever the news was saved, the status says so. Six rounds: each starts an X
// server and the program, which on a busy machine is most of this test's time.
TEST(SessionEnd, TheDisplayLostWhileTheProgramClosesAfterItsSaveKeepsTheSuccessStatus)
{
    WM_SESSION(x);
    const QByteArray news = "\r\n++++++++++\r\nRace news\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\n"
                            "Short\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n"
                            "\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n";
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        wm_test::Xvfb xvfb;
        QString why;
        ASSERT_TRUE(xvfb.start(&why)) << why.toStdString();
        Install install;
        install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), news);
        Running program(install, xvfb.display());
        ASSERT_TRUE(program.started()) << program.log().toStdString();

        program.signal(SIGTERM);
        ASSERT_TRUE(program.logs(QStringLiteral("the news being edited is saved: 0001.txt"))) << program.log().toStdString();
        xvfb.end();
        EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode() << " "
                                         << program.log().toStdString();
        EXPECT_TRUE(holds(install.news(), "Race news")) << install.news().left(300).toStdString();
        if (::testing::Test::HasFailure()) break;
    }
}

class SecondStart : public ::testing::TestWithParam<bool> {};

TEST_P(SecondStart, OnTheSameFolderTellsTheUserEndsAndLeavesTheFirstCopysEditsAlone)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    Install install;
    Running first(install, display(*x));
    ASSERT_TRUE(first.started()) << first.log().toStdString();
    ASSERT_TRUE(first.typeNews(install, QStringLiteral("Title first"), QStringLiteral("Short first")));
    ASSERT_TRUE(typedTextArrived(first, QStringLiteral("Short first")));
    if (GetParam()) first.xdotool({QStringLiteral("windowminimize"), QStringLiteral("--sync"), first.main});
    const auto before = install.data();

    Running second(install, display(*x));
    ASSERT_TRUE(second.showsWindows(1));   // its message box
    const QString box = second.windows().first();
    EXPECT_EQ(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), box}).trimmed(),
              QStringLiteral("Kipora KR v 2.7.1"));
    if (GetParam()) {
        // The first copy came forward: its window is no longer minimised.
        ASSERT_TRUE(waitFor([&] { return !x->property(first.main.toULongLong(), QStringLiteral("_NET_WM_STATE"))
                                                 .contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }, Long));
    }
    second.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    second.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(second.endsWith(1)) << second.process.exitStatus() << " " << second.process.exitCode();
    EXPECT_EQ(install.data(), before);
    EXPECT_EQ(first.windows().size(), 1);

    // The first copy goes on, and its edits are the ones kept.
    first.signal(SIGTERM);
    ASSERT_TRUE(first.endsWith(0));
    EXPECT_TRUE(holds(install.news(), "Title first")) << install.news().left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, SecondStart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; });

TEST(SecondStart, AfterTheFirstCopyWasKilledStartsAsUsual)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install install;
    {
        Running first(install, display(*x));
        ASSERT_TRUE(first.started()) << first.log().toStdString();
        first.signal(SIGKILL);
        ASSERT_TRUE(finished(first.process));
    }
    Running next(install, display(*x));
    ASSERT_TRUE(next.started()) << next.log().toStdString();
    // The main window runs (a refused start has no handler for the end of the session).
    next.signal(SIGTERM);
    ASSERT_TRUE(next.endsWith(0)) << next.process.exitStatus() << " " << next.process.exitCode();
}

TEST(SecondStart, AnotherProgramFolderRunsSideBySide)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install one, other;
    Running a(one, display(*x)), b(other, display(*x));
    ASSERT_TRUE(a.started()) << a.log().toStdString();
    ASSERT_TRUE(b.started()) << b.log().toStdString();
    a.signal(SIGTERM);
    b.signal(SIGTERM);
    ASSERT_TRUE(a.endsWith(0));
    ASSERT_TRUE(b.endsWith(0));
}

// The bytes of a news file one byte under the size a news file may have: a title, the short
// news given, and a full news of many lines that fills the rest.
QByteArray newsBelowTheBound(const QByteArray& shortNews)
{
    QByteArray news = "\r\n++++++++++\r\nLarge news\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\n" + shortNews +
                      "\r\n++++++++++\r\n";
    const QByteArray tail = "\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n"
                            "++++++++++\r\n-\r\n++++++++++\r\n\r\n";
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    const qint64 size = platform::Platform::MaxReadBytes - 1;
    while (news.size() + line.size() + tail.size() < size) news += line;
    news += QByteArray(size - news.size() - tail.size(), 'y') + tail;
    return news;
}

// A news one byte under the size a news file may have, two letters typed into it, "НОВОСТИ"
// clicked: the user is told at once, the window stays in the editor, and the file stays as it
// was, through the end of the session too.
TEST(NewsSizeBound, TypedPastTheBoundTheNewsIsToldAndItsFileStaysReadable)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    const QByteArray news = newsBelowTheBound("Short");
    ASSERT_EQ(news.size(), platform::Platform::MaxReadBytes - 1);
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), news);

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.click(spots().editorTab);
    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral("ab"));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Shortab")));
    program.click(spots().newsTab);
    ASSERT_TRUE(program.showsWindows(2));   // the box
    const QString box = program.windows().last();
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    EXPECT_EQ(install.news(), news);
    // Still in the editor with the letters typed: they reach the clipboard from the box.
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Shortab")));

    // The end of the session cannot keep the letters either: the status says so.
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_EQ(install.news(), news);
    EXPECT_TRUE(program.log().contains(QStringLiteral("Новость не сохранена")));
}

namespace {

// The temporary files of the writers in the program's data folders.
QStringList leftovers(const Install& install)
{
    QStringList found;
    for (const char* folder : {"DateKP", "MyNews", "Pict"}) {
        const QDir dir(install.pf.path(QString::fromLatin1(folder)));
        for (const QString& name : dir.entryList({QStringLiteral(".kp-????????")}, QDir::AllEntries | QDir::Hidden))
            found.append(QString::fromLatin1(folder) + u'/' + name);
    }
    return found;
}

// The process runs still (it has not ended, whether or not it was waited for).
bool running(const Running& program)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(program.pid()));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = stat.readAll();
    const qsizetype state = text.lastIndexOf(')') + 2;
    return state < text.size() && text[state] != 'Z' && text[state] != 'X';
}

} // namespace

// The program killed (SIGKILL) while it saves a large news leaves the temporary file of that
// save; the next start removes it, and only it. Each start removes what the kill before it left,
// so the leftovers never pile up: the program is started and killed again only until a kill has
// caught a save.
TEST(LeftoverTemporaries, KillsDuringSavesLeaveNoneAfterTheNextStart)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install install;
    // A news of 4 MB: its save takes long enough to be caught in the middle.
    QByteArray news = "\r\n++++++++++\r\nLarge news\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\nShort\r\n"
                      "++++++++++\r\n";
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    while (news.size() < (4 << 20)) news += line;
    news += "end\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\n-"
            "\r\n++++++++++\r\n\r\n";
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), news);
    // Names like the writers' that are not theirs stay.
    install.pf.writeText(QStringLiteral("MyNews/.kp-short"), QStringLiteral("x"));
    ASSERT_TRUE(QDir(install.pf.path(QStringLiteral("DateKP"))).mkdir(QStringLiteral(".kp-AFolder1")));

    const QString myNews = install.pf.path(QStringLiteral("MyNews"));
    auto temporariesInMyNews = [&] {
        return QDir(myNews).entryList({QStringLiteral(".kp-????????")}, QDir::Files | QDir::Hidden).size();
    };
    int kills = 0;
    QStringList left = leftovers(install);
    const qsizetype planted = left.size();   // the folder named like a temporary
    for (int round = 0; round < 8 && left.size() == planted; ++round) {
        Running program(install, display(*x));
        ASSERT_TRUE(program.started()) << program.log().toStdString();
        // The end of the session saves the news: killed as soon as a save's temporary file is there.
        const qsizetype before = temporariesInMyNews();
        // The program yields the processor to this test while it saves (on a busy machine the
        // save would otherwise often end between two looks of a test that waits its turn).
        ::setpriority(PRIO_PROCESS, id_t(program.process.processId()), 19);
        program.signal(SIGTERM);
        // Looked for without a pause: a save of a few megabytes lasts milliseconds.
        QElapsedTimer waited;
        waited.start();
        while (temporariesInMyNews() <= before && running(program) && waited.elapsed() < Long) ::usleep(100);
        program.signal(SIGKILL);
        ASSERT_TRUE(finished(program.process));
        kills += program.process.exitStatus() == QProcess::CrashExit;
        left = leftovers(install);
    }
    ASSERT_GT(left.size(), planted) << kills << " kills, left: " << left.join(u' ').toStdString();

    Running next(install, display(*x));
    ASSERT_TRUE(next.started()) << next.log().toStdString();
    EXPECT_EQ(leftovers(install), QStringList{QStringLiteral("DateKP/.kp-AFolder1")});
    EXPECT_TRUE(install.pf.exists(QStringLiteral("MyNews/.kp-short")));
    next.signal(SIGTERM);
    ASSERT_TRUE(next.endsWith(0)) << next.process.exitStatus() << " " << next.process.exitCode();
    EXPECT_EQ(install.news(), news);
}

// The program's renames and links in the program folder, each with the syncs of that folder that
// follow it, from a trace of strace -f -y: a name given and its folder's sync after it.
struct NameGiven {
    QString call, target, folder;
    bool folderSyncedAfter = false;
};

QList<NameGiven> namesGivenIn(const QString& trace, const QString& programFolder)
{
    static const QRegularExpression named(QString::fromLatin1(R"re(^\d+ +(rename|renameat2?|link|linkat)\(.*, "([^"]+)"[,) ])re"));
    static const QRegularExpression synced(QString::fromLatin1(R"(^\d+ +f(?:data)?sync\(\d+<([^>]+)>)"));
    const QString root = QFileInfo(programFolder).canonicalFilePath();
    QList<NameGiven> given;
    for (const QString& line : trace.split(u'\n')) {
        if (const auto m = named.match(line); m.hasMatch() && !line.contains(QStringLiteral(" = -1 "))) {
            const QFileInfo target(m.captured(2));
            const QString folder = QFileInfo(target.absolutePath()).canonicalFilePath();
            if (folder.startsWith(root)) given.append({m.captured(1), target.fileName(), folder});
        } else if (const auto m = synced.match(line); m.hasMatch()) {
            for (NameGiven& g : given)
                if (g.folder == m.captured(1)) g.folderSyncedAfter = true;
        }
    }
    return given;
}

// A news made and typed, saved at SIGTERM, under strace: the link that names the new news file
// and the rename of the save onto it are each followed by a sync of the news folder, and every
// other name the program gives in its folder by a sync of its own folder; so what was reported
// saved survives a power cut.
TEST(SessionEnd, EveryNameGivenIsFollowedByASyncOfItsFolder)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    Install install;
    // A sanitizer's leak check at the program's exit cannot run under a tracer (it would fail the
    // program's end): the traced program leaves it out.
    QProcessEnvironment untraced;
    const QString sanitizer = qEnvironmentVariable("ASAN_OPTIONS");
    untraced.insert(QStringLiteral("ASAN_OPTIONS"),
                    (sanitizer.isEmpty() ? QString() : sanitizer + u':') + QStringLiteral("detect_leaks=0"));
    Running program(install, display(*x), untraced);
    ASSERT_TRUE(program.started()) << program.log().toStdString();

    QTemporaryDir traceFolder;
    ASSERT_TRUE(traceFolder.isValid());
    const QString trace = traceFolder.filePath(QStringLiteral("trace"));
    QProcess strace;
    strace.start(QStringLiteral("strace"),
                 {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-o"), trace, QStringLiteral("-e"),
                  QStringLiteral("trace=rename,renameat,renameat2,link,linkat,fsync,fdatasync"), QStringLiteral("-p"),
                  program.pid()});
    ASSERT_TRUE(strace.waitForStarted(Long)) << "strace cannot be started: " << strace.errorString().toStdString();
    QString said;
    auto stracePrinted = [&] {
        strace.waitForReadyRead(0);
        said += QString::fromLocal8Bit(strace.readAllStandardError());
        return said;
    };
    ASSERT_TRUE(waitFor([&] { return stracePrinted().contains(QStringLiteral(" attached")) || strace.state() == QProcess::NotRunning; }, Long))
        << said.toStdString();
    if (said.contains(QStringLiteral("Operation not permitted")))
        GTEST_SKIP() << "this system lets no process trace the program: " << said.toStdString();
    ASSERT_EQ(strace.state(), QProcess::Running) << said.toStdString();

    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title synced"), QStringLiteral("Short news synced")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short news synced")));
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    ASSERT_TRUE(holds(install.news(), "Title synced"));
    ASSERT_TRUE(strace.waitForFinished(Long)) << stracePrinted().toStdString();

    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly));
    const QList<NameGiven> given = namesGivenIn(QString::fromLocal8Bit(traced.readAll()), install.folder());
    const QString news = QStringLiteral("0001.txt");
    const auto onNews = [&](const QString& call) {
        return std::find_if(given.cbegin(), given.cend(),
                            [&](const NameGiven& g) { return g.target == news && g.call.startsWith(call); });
    };
    const auto made = onNews(QStringLiteral("link"));
    ASSERT_NE(made, given.cend()) << "no link named the new news";
    const auto saved = std::find_if(made, given.cend(), [&](const NameGiven& g) {
        return g.target == news && g.call.startsWith(QStringLiteral("rename"));
    });
    ASSERT_NE(saved, given.cend()) << "no rename onto the news after its link";
    for (const NameGiven& g : given)
        EXPECT_TRUE(g.folderSyncedAfter) << g.call.toStdString() << " onto " << g.target.toStdString() << " in "
                                         << g.folder.toStdString() << " is followed by no sync of that folder";
}

// The disk stops syncing folders once the news is made (a stand-in for fsync preloaded into the
// program fails every folder's sync while a file of the test is there). Each save by the exit
// button writes all that was typed; the first tells so (the one box of the run, then the exit
// question answered "Нет"), and the next save takes the file as the program's own write: it asks
// nothing about another program, whose "Отмена" would keep the file as it was, and tells nothing
// again. At SIGTERM the log says written but not made durable, and the status is a failure.
TEST(SessionEnd, SavesWhoseFolderCannotBeSyncedKeepEveryTypedTextAndTellIt)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    Install install;
    QTemporaryDir flagFolder;
    ASSERT_TRUE(flagFolder.isValid());
    const QString flag = flagFolder.filePath(QStringLiteral("folder-sync-fails"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KIPORA_FOLDER_SYNC_PRELOAD));
    env.insert(QStringLiteral("KIPORA_FOLDER_SYNC_FAILS_WHILE"), flag);
    Running program(install, display(*x), env);
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title unsynced"), QStringLiteral("Short one")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short one")));
    ASSERT_TRUE(QFile(flag).open(QIODevice::WriteOnly));

    // Each save writes all that was typed: the first one's box shows once the news is in its file.
    QByteArray typed = "Short one";
    for (const char* more : {" two", " three"}) {
        SCOPED_TRACE(more);
        typed += more;
        program.click(spots().shortNews);
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
        program.type(QString::fromLatin1(more));
        program.click(spots().exit);
        if (typed.endsWith(" two")) {
            const QString told = program.box();
            ASSERT_FALSE(told.isEmpty()) << "no box after the exit button\n" << program.log().toStdString();
            EXPECT_TRUE(holds(install.news(), typed.constData())) << install.news().toStdString();
            ASSERT_TRUE(program.answer(told));
        }
        // Then the exit button's own question, answered "Нет" (Escape): the program goes on.
        const QString question = program.box();
        ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
        EXPECT_TRUE(holds(install.news(), typed.constData())) << install.news().toStdString();
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([&] { return !program.windows().contains(question); }, Long));
    }
    EXPECT_TRUE(program.windows().contains(program.main));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(program.log().contains(
        QStringLiteral("the news being edited is written, but not made durable - its folder could not be synced: 0001.txt")))
        << program.log().toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("could not be saved"))) << program.log().toStdString();
    EXPECT_EQ(program.log().count(QStringLiteral("the user is told that the disk did not confirm a write")), 1)
        << program.log().toStdString();
    EXPECT_TRUE(holds(install.news(), typed.constData())) << install.news().toStdString();
}

// The lock itself: held by one holder per folder at a time, free again once the holder goes.
TEST(ProgramLock, OneHolderPerFolderUntilItGoes)
{
    testing_support::ProgramFolder one, other;
    {
        platform::ProgramLock first(one.path());
        EXPECT_TRUE(first.held());
        EXPECT_FALSE(platform::ProgramLock(one.path()).held());
        EXPECT_TRUE(platform::ProgramLock(other.path()).held());
        EXPECT_FALSE(one.exists(QStringLiteral(".KiporaKR.lock")));   // the folder itself is locked
    }
    EXPECT_TRUE(platform::ProgramLock(one.path()).held());
    EXPECT_NE(platform::ProgramLock::serverName(one.path()), platform::ProgramLock::serverName(other.path()));
}

// Once the session ends nobody answers a box: none is shown, and each gets the answer Escape
// gives. A box open when the program ends returns to nothing more of the model.
TEST(SessionEnd, BoxesGoUnshownOnceTheSessionEndsAndNoneReturnsPastTheEnd)
{
    app();
    struct Unattended : platform::QtPlatform {
        QString programFolder() override { return QString(); }
    } p;
    {
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [&p] {
            try {
                p.endProgram();
            } catch (const platform::ProgramEnded&) {
            }
        });
        end.start(0);
        EXPECT_THROW(p.msgBox(QStringLiteral("Вы точно хотите выйти?"), rt::vbYesNo, QStringLiteral("t")),
                     platform::ProgramEnded);
    }
    EXPECT_THROW(p.msgBox(QStringLiteral("после"), rt::vbOKOnly, QStringLiteral("t")), platform::ProgramEnded);

    struct Case {
        int style, answer;
    };
    for (const Case c : {Case{rt::vbYesNo, rt::vbNo}, Case{rt::vbYesNoCancel, rt::vbCancel},
                         Case{rt::vbOKCancel, rt::vbCancel}, Case{rt::vbRetryCancel, rt::vbCancel},
                         Case{rt::vbOKOnly + rt::vbCritical, rt::vbOK}}) {
        Unattended q;
        q.sessionEnding();
        EXPECT_EQ(q.msgBox(QStringLiteral("Произошла ошибка № 19"), c.style, QStringLiteral("t")), c.answer) << c.style;
        EXPECT_EQ(q.inputBox(QStringLiteral("Имя"), QStringLiteral("t"), QStringLiteral("x")), QString());
    }
}

// Nothing typed, nothing to save: the end writes no file, and the log says that no news was saved.
TEST(SessionEnd, WithNoNewsTheEndWritesNothingAndTheLogSaysSo)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    const auto before = install.data();

    program.signal(SIGINT);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_EQ(install.data(), before);
    const QString log = program.log();
    EXPECT_TRUE(log.contains(QStringLiteral("signal 2 - the program ends"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("no news to save"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("saved:"))) << log.toStdString();
}

// nohup starts the program with SIGHUP ignored: the closed terminal's SIGHUP leaves it running
// and its news unsaved; SIGTERM still ends it as the session's end does.
TEST(SessionEnd, StartedWithSIGHUPIgnoredTheProgramOutlivesIt)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    Install install;
    Running program(install, display(*x), {}, QStandardPaths::findExecutable(QStringLiteral("nohup")));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title nohup"), QStringLiteral("Short nohup")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short nohup")));

    program.signal(SIGHUP);
    // The program still takes what is typed after the signal, and saved nothing for it.
    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral(" after"));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short nohup after")));
    EXPECT_EQ(program.process.state(), QProcess::Running);
    EXPECT_FALSE(holds(install.news(), "Title nohup"));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short nohup after")) << install.news().left(300).toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("signal 1 -"))) << program.log().toStdString();
}

namespace {

extern "C" void ownHandler(int) {}

struct sigaction dispositionOf(int number)
{
    struct sigaction now {};
    ::sigaction(number, nullptr, &now);
    return now;
}

void setDisposition(int number, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

} // namespace

// In this process: a signal found ignored stays ignored, the others are taken and really
// delivered, and at the end each signal does again what it did before.
TEST(SessionEnd, LeavesAnIgnoredSignalIgnoredAndPutsBackWhatItFound)
{
    app();
    const struct sigaction saved[] = {dispositionOf(SIGTERM), dispositionOf(SIGHUP), dispositionOf(SIGINT)};
    setDisposition(SIGTERM, SIG_DFL);
    setDisposition(SIGHUP, SIG_IGN);
    setDisposition(SIGINT, ownHandler);
    {
        int ended = 0;
        platform::SessionEnd session([&ended] { ++ended; });
        EXPECT_EQ(dispositionOf(SIGHUP).sa_handler, SIG_IGN);
        EXPECT_NE(dispositionOf(SIGINT).sa_handler, ownHandler);
        EXPECT_NE(dispositionOf(SIGTERM).sa_handler, SIG_DFL);

        ::raise(SIGHUP);
        view_test::settle();
        EXPECT_EQ(session.requestedBy(), 0);
        ::raise(SIGTERM);
        ASSERT_TRUE(waitFor([&] { return ended == 1; }, Long));
        EXPECT_EQ(session.requestedBy(), SIGTERM);
    }
    EXPECT_EQ(dispositionOf(SIGTERM).sa_handler, SIG_DFL);
    EXPECT_EQ(dispositionOf(SIGHUP).sa_handler, SIG_IGN);
    EXPECT_EQ(dispositionOf(SIGINT).sa_handler, ownHandler);
    ::sigaction(SIGTERM, &saved[0], nullptr);
    ::sigaction(SIGHUP, &saved[1], nullptr);
    ::sigaction(SIGINT, &saved[2], nullptr);
}

// The exit-time hook is for the lost display only: with the display there, an exit keeps its
// status and the hook (which saves and ends with the program's own status) does not run.
TEST(SessionEndDeathTest, AnExitWithTheDisplayThereKeepsItsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WM_SESSION(x);
    app();
    EXPECT_EXIT(
        {
            platform::SessionEnd session([] {});
            session.armExitHook([](bool) {
                std::fputs("saved on the way out\n", stderr);
                std::_Exit(0);
            });
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
}

struct FailCase {
    const char* name;
    int signal;   // 0: the box's OK (Return)
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class FailedStartUp : public ::testing::TestWithParam<FailCase> {};

// The installation lacks a file: the start-up stops with its box. Answered or cut short by the
// end of the session, the program ends with a failure and writes nothing.
TEST_P(FailedStartUp, EndsWithAFailureAndWritesNothingWhateverEndsItsBox)
{
    WM_SESSION(x);
    x->stopWindowManager();
    Install install;
    install.pf.remove(QStringLiteral("DateKP/Programs.kpb"));
    const auto before = install.data();
    Running program(install, display(*x));
    ASSERT_TRUE(program.showsWindows(1)) << program.log().toStdString();
    const QString box = program.windows().first();
    EXPECT_TRUE(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), box})
                    .contains(QStringLiteral("Критическая ошибка")));

    if (GetParam().signal) {
        program.signal(GetParam().signal);
    } else {
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    }
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_EQ(install.data(), before);
}

INSTANTIATE_TEST_SUITE_P(Ends, FailedStartUp,
                         ::testing::Values(FailCase{"OK", 0}, FailCase{"TERM", SIGTERM}, FailCase{"INT", SIGINT}),
                         [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// ---- Under the X session manager xsm ---------------------------------------------------------

// A window and where it is on the screen.
struct Place {
    QString id;
    QRect at;
    QPoint centre() const { return at.center(); }
};

// The innermost windows of a window (an Xt dialog's buttons and fields), by rows from the top,
// each row from the left.
QList<QList<Place>> rowsOf(const QString& display, const QString& window)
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
void removeLeftSocket(pid_t pid, const QString& address)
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

bool xsmInstalled() { return !QStandardPaths::findExecutable(QStringLiteral("xsm")).isEmpty(); }

// The program has joined the session: its window shows, and it has answered the save xsm asks
// of every client new to the session (so that nothing typed later is saved by that one).
::testing::AssertionResult joined(Running& program)
{
    if (!program.started())
        return ::testing::AssertionFailure() << "the program's main window did not show within " << Long << " ms\n"
                                             << program.log().toStdString();
    if (!program.logs(QStringLiteral("the session manager saves the session"), Long))
        return ::testing::AssertionFailure() << "the program did not answer the save xsm asks of a new client within "
                                             << Long << " ms\n" << program.log().toStdString();
    return ::testing::AssertionSuccess();
}

// A session of xsm on the test's display and the program started in it, on a folder of its own,
// once join() is asked for.
struct InSession {
    InSession(wm_test::XSession& x, bool windowManager)
        : xsm(display(x), home.path(), windowManager), program(Running::NotYet{}, install, display(x))
    {
    }
    // xsm's window shows, the session's address has come, and the program started with it has
    // joined the session; else the step that failed, and why.
    ::testing::AssertionResult join()
    {
        if (!xsmInstalled())
            return ::testing::AssertionFailure() << "xsm is not installed (scripts/setup.sh installs x11-session-utils)";
        if (!xsm.shows())
            return ::testing::AssertionFailure() << "xsm's window did not show within " << Long << " ms; it printed:\n"
                                                 << xsm.log().toStdString();
        QProcessEnvironment env;
        if (::testing::AssertionResult address = xsm.clientEnvironment(&env); !address) return address;
        program.start(env);
        return joined(program);
    }
    Install install;
    testing_support::TestFolder home;
    Xsm xsm;
    Running program;
};

// The session's program has joined it.
#define ASSERT_JOINED(s) ASSERT_TRUE((s).join())

struct CheckpointCase {
    const char* saveType;
    bool windowManager;
};

void PrintTo(const CheckpointCase& c, std::ostream* os)
{
    *os << c.saveType << (c.windowManager ? " under openbox" : "");
}

class UnderXsm : public ::testing::TestWithParam<CheckpointCase> {};

// A checkpoint of any save type saves the news being typed and leaves the program as it was:
// it takes what is typed next. Only the shutdown of the session ends it, with the news saved.
TEST_P(UnderXsm, ACheckpointSavesTheNewsAndOnlyTheShutdownEndsTheProgram)
{
    WM_SESSION(x);
    const bool wm = GetParam().windowManager;
    if (wm) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    ASSERT_TRUE(xsmInstalled()) << "xsm is not installed (scripts/setup.sh installs x11-session-utils)";
    spots();
    Install install;
    testing_support::TestFolder home;
    Xsm xsm(display(*x), home.path(), wm);
    ASSERT_TRUE(xsm.shows()) << xsm.log().toStdString();
    QProcessEnvironment session;
    ASSERT_TRUE(xsm.clientEnvironment(&session));
    Running program(install, display(*x), session);
    ASSERT_TRUE(joined(program));
    const QString type = QString::fromLatin1(GetParam().saveType);
    const QString title = QStringLiteral("Title ") + type, shortNews = QStringLiteral("Short ") + type;
    ASSERT_TRUE(program.typeNews(install, title, shortNews));
    ASSERT_TRUE(typedTextArrived(program, shortNews));
    ASSERT_FALSE(holds(install.news(), title.toLatin1().constData()));

    ASSERT_TRUE(xsm.checkpoint(type));
    ASSERT_TRUE(waitFor([&] { return holds(install.news(), title.toLatin1().constData()); }, Long))
        << install.news().left(300).toStdString() << program.log().toStdString();
    program.focus(wm);
    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral(" next"));
    ASSERT_TRUE(typedTextArrived(program, shortNews + QStringLiteral(" next"))) << program.log().toStdString();
    EXPECT_EQ(program.process.state(), QProcess::Running);

    ASSERT_TRUE(xsm.shutdown());
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, title.toLatin1().constData())) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, (shortNews + QStringLiteral(" next")).toLatin1().constData()))
        << news.left(300).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the session manager ends the session - the program ends")))
        << program.log().toStdString();
    ASSERT_TRUE(xsm.ends());
}

INSTANTIATE_TEST_SUITE_P(SaveTypes, UnderXsm,
                         ::testing::Values(CheckpointCase{"Both", false}, CheckpointCase{"Global", false},
                                           CheckpointCase{"Local", false}, CheckpointCase{"Both", true},
                                           CheckpointCase{"Local", true}),
                         [](const ::testing::TestParamInfo<CheckpointCase>& info) {
                             const char* desktop = info.param.windowManager ? "_openbox" : "_bare";
                             return std::string(info.param.saveType) + desktop;
                         });

// The processor time the process has used so far, in seconds.
double cpuSeconds(const Running& program)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(program.pid()));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command's closing parenthesis: state is the first, utime the 12th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

struct GoneCase {
    bool windowManager;
    bool dialog;   // the settings dialog open when the session manager goes
};

void PrintTo(const GoneCase& c, std::ostream* os)
{
    *os << (c.dialog ? "dialog open" : "editor") << (c.windowManager ? " under openbox" : "");
}

class ManagerGone : public ::testing::TestWithParam<GoneCase> {};

// The session manager is killed (or crashes) while a news is being typed: the program goes on
// without it, at rest, takes what is typed next, and a later end saves the news as always.
TEST_P(ManagerGone, TheProgramGoesOnAndALaterEndSavesTheNews)
{
    WM_SESSION(x);
    const bool wm = GetParam().windowManager, dialog = GetParam().dialog;
    if (wm) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    InSession s(*x, wm);
    ASSERT_JOINED(s);
    Install& install = s.install;
    Xsm& xsm = s.xsm;
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title gone"), QStringLiteral("Short gone")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone")));
    if (dialog) {
        program.click(spots().settings);
        ASSERT_TRUE(program.showsWindows(2));
    }

    ASSERT_TRUE(xsm.kill());
    ASSERT_TRUE(program.logs(QStringLiteral("the session manager has gone - the program goes on without it")))
        << program.log().toStdString();
    // At rest: the broken connection does not wake it again and again.
    const double cpu = cpuSeconds(program);
    ::sleep(2);
    EXPECT_LT(cpuSeconds(program) - cpu, 1.0);
    ASSERT_TRUE(running(program)) << program.log().toStdString();
    QString shortNews = QStringLiteral("Short gone");
    if (!dialog) {
        program.focus(wm);
        program.click(spots().shortNews);
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
        program.type(QStringLiteral(" next"));
        shortNews += QStringLiteral(" next");
        ASSERT_TRUE(typedTextArrived(program, shortNews)) << program.log().toStdString();
    }

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, "Title gone")) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, shortNews.toLatin1().constData())) << news.left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(UnderXsm, ManagerGone,
                         ::testing::Values(GoneCase{false, false}, GoneCase{false, true}, GoneCase{true, false},
                                           GoneCase{true, true}),
                         [](const ::testing::TestParamInfo<GoneCase>& info) {
                             return std::string(info.param.dialog ? "Dialog" : "Editor") +
                                    (info.param.windowManager ? "_openbox" : "_bare");
                         });

// A checkpoint that cannot write the news: the session manager gets its answer at once, and
// then the user is told, by the box a save that fails shows; the program goes on.
TEST(UnderXsm, ACheckpointThatCannotSaveTellsTheUserOnceAnswered)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    InSession s(*x, false);
    ASSERT_JOINED(s);
    Install& install = s.install;
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title told"), QStringLiteral("Short told")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short told")));
    {
        Unwritable unwritable(install.pf.path(QStringLiteral("MyNews")));
        if (!unwritable.holds()) GTEST_SKIP() << "the news folder cannot be made unwritable here";
        ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
        ASSERT_TRUE(program.logs(QStringLiteral("not shown, the session is saved"))) << program.log().toStdString();
        ASSERT_TRUE(program.showsWindows(2)) << program.log().toStdString();
        const QString box = program.windows().last();
        // The box of a save that failed: "Произошла ошибка № 19", titled as such boxes are.
        EXPECT_TRUE(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), box})
                        .startsWith(QStringLiteral("Kipora KR v 2.7.1 - ")));
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
        EXPECT_FALSE(holds(install.news(), "Title told"));
    }
    EXPECT_EQ(program.process.state(), QProcess::Running);
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Title told")) << install.news().left(300).toStdString();
}

// A second copy on the same folder is refused before it joins the session: a session saved
// while its box shows holds the running copy alone, so a restored session starts nothing for
// the refused one.
TEST(UnderXsm, ARefusedSecondCopyDoesNotJoinTheSession)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    InSession s(*x, false);
    ASSERT_JOINED(s);
    Running& first = s.program;
    QProcessEnvironment environment;
    ASSERT_TRUE(s.xsm.clientEnvironment(&environment));
    Running second(s.install, display(*x), environment);
    ASSERT_TRUE(second.showsWindows(1));   // its message box

    ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
    const QString saved = s.home.path() + QStringLiteral("/.XSM-") + QString::fromLatin1(Xsm::SessionName);
    QByteArray session;
    ASSERT_TRUE(waitFor([&] {
        QFile file(saved);
        session = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return session.contains("RestartCommand\n");
    }, Long)) << saved.toStdString();
    EXPECT_EQ(session.count("RestartCommand\n"), 1) << session.toStdString();   // the running copy's

    const QString box = second.windows().first();
    second.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    second.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(second.endsWith(1)) << second.process.exitStatus() << " " << second.process.exitCode();
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

// The session saved at its shutdown starts the program again, as the program file on its own
// folder, wherever xsm itself runs.
TEST(UnderXsm, TheRestoredSessionStartsTheProgramOnItsOwnFolder)
{
    WM_SESSION(x);
    x->stopWindowManager();
    ASSERT_TRUE(xsmInstalled()) << "xsm is not installed (scripts/setup.sh installs x11-session-utils)";
    spots();
    Install install;
    testing_support::TestFolder home;
    {
        Xsm xsm(display(*x), home.path(), false);
        ASSERT_TRUE(xsm.shows()) << xsm.log().toStdString();
        QProcessEnvironment session;
        ASSERT_TRUE(xsm.clientEnvironment(&session));
        Running program(install, display(*x), session);
        ASSERT_TRUE(joined(program));
        ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title restored"), QStringLiteral("Short restored")));
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short restored")));
        ASSERT_TRUE(xsm.shutdown());
        ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
        ASSERT_TRUE(xsm.ends());
    }
    ASSERT_TRUE(holds(install.news(), "Title restored"));

    Xsm restored(display(*x), home.path(), false, QString::fromLatin1(Xsm::SessionName));
    ASSERT_TRUE(restored.shows()) << restored.log().toStdString();
    const QString program = QFileInfo(install.folder() + QStringLiteral("/KiporaKR")).canonicalFilePath();
    pid_t pid = 0;
    const bool started = waitFor([&] {
        const QStringList ids = xTool(display(*x), QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                       QStringLiteral("--name"), QStringLiteral("^Kipora KR v")})
                                    .split(u'\n', Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            const pid_t p = pid_t(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), id})
                                      .trimmed()
                                      .toInt());
            if (p > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(p)).canonicalFilePath() == program) pid = p;
        }
        return pid > 0;
    }, Long);
    // Whatever happens below, the restored program does not outlive the test.
    struct KillAtEnd {
        pid_t& pid;
        ~KillAtEnd()
        {
            if (pid > 0) ::kill(pid, SIGKILL);
        }
    } killAtEnd{pid};
    ASSERT_TRUE(started) << restored.log().toStdString();
    // It runs on the folder it was installed in: it holds that folder's lock.
    EXPECT_FALSE(platform::ProgramLock(install.folder()).held());

    ASSERT_TRUE(restored.shutdown());
    ASSERT_TRUE(restored.ends()) << restored.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return platform::ProgramLock(install.folder()).held(); }, Long));
    pid = 0;
    EXPECT_TRUE(holds(install.news(), "Title restored")) << install.news().left(300).toStdString();
}

// The descriptors of a process and what each is ("socket:[123]", "anon_inode:[eventfd]", a path).
std::map<int, QString> descriptorsOf(const Running& program)
{
    std::map<int, QString> found;
    const QString folder = QStringLiteral("/proc/%1/fd").arg(program.pid());
    const QDir::Filters all = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(all))
        found[name.toInt()] = QFile::symLinkTarget(folder + u'/' + name).section(u'/', -1);
    return found;
}

// The descriptors as a line ("3 socket:[123], 4 anon_inode:[eventfd], ...").
std::string described(const std::map<int, QString>& descriptors)
{
    QStringList all;
    for (const auto& [fd, what] : descriptors) all << QStringLiteral("%1 %2").arg(fd).arg(what);
    return all.join(QStringLiteral(", ")).toStdString();
}

// The session manager goes while the program can open almost no descriptor more (its limit of
// open files reached, one left, or none). With one left an event counter stands in for the
// closed connection, where a socket pair takes two, and the log says so; with none the log says
// that the closed connection stays. Either way, with the limit back, a later end saves the news.
class ManagerGoneAtTheLimit : public ::testing::TestWithParam<int> {};

TEST_P(ManagerGoneAtTheLimit, TheStandInIsLoggedAndALaterEndSavesTheNews)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    InSession s(*x, false);
    ASSERT_JOINED(s);
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(s.install, QStringLiteral("Title limit"), QStringLiteral("Short limit")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short limit")));

    const std::map<int, QString> before = descriptorsOf(program);
    int lowestFree = 0;
    while (before.count(lowestFree)) ++lowestFree;
    const auto pid = pid_t(program.process.processId());
    struct rlimit found {};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &found), 0);
    struct rlimit limited = found;
    limited.rlim_cur = rlim_t(lowestFree + GetParam());
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &limited, nullptr), 0);

    s.xsm.process.kill();
    ASSERT_TRUE(s.xsm.ends());
    ASSERT_TRUE(program.logs(QStringLiteral("the session manager has gone - the program goes on without it")))
        << program.log().toStdString();
    if (GetParam() == 1) {
        ASSERT_TRUE(program.logs(QStringLiteral("no socket stands in for the session manager's closed connection")))
            << program.log().toStdString();
        // The connection's socket becomes an event counter: the log line comes before the
        // counter is put in its place, so the descriptors are looked at until it is there.
        std::map<int, QString> after;
        auto replaced = [&] {
            after = descriptorsOf(program);
            int count = 0;
            for (const auto& [fd, what] : before) {
                const auto now = after.find(fd);
                if (what.startsWith(QStringLiteral("socket:")) && now != after.end() &&
                    now->second == QStringLiteral("anon_inode:[eventfd]"))
                    ++count;
            }
            return count;
        };
        ASSERT_TRUE(waitFor([&] { return replaced() != 0; }, Long))
            << "no socket of the program became an event counter; its descriptors: " << described(after) << "\n"
            << program.log().toStdString();
        EXPECT_EQ(replaced(), 1) << described(after);
        EXPECT_FALSE(program.log().contains(QStringLiteral("closed connection stays"))) << program.log().toStdString();
    } else {
        ASSERT_TRUE(program.logs(QStringLiteral("the session manager's closed connection stays")))
            << program.log().toStdString();
    }
    ASSERT_TRUE(running(program)) << program.log().toStdString();

    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &found, nullptr), 0);
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(s.install.news(), "Title limit")) << s.install.news().left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(UnderXsm, ManagerGoneAtTheLimit, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? std::string("OneDescriptorLeft") : std::string("NoneLeft");
                         });

// How often the process's threads have woken from a wait so far (their voluntary switches).
qint64 wakeUps(const Running& program)
{
    qint64 total = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(program.pid());
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + u'/' + task + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) total += line.mid(24).trimmed().toLongLong();
    }
    return total;
}

// A checkpoint that cannot save while a modal window of the program is open (the settings): the
// box that tells it waits for that window to close, and meanwhile the program sleeps: a second
// with nothing happening wakes it hardly at all (a look at the window every 50 ms would wake it
// 20 times). Once the window closes the box shows.
TEST(UnderXsm, ABoxWithheldByACheckpointWaitsForTheModalWindowAsleep)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    InSession s(*x, true);
    ASSERT_JOINED(s);
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(s.install, QStringLiteral("Title asleep"), QStringLiteral("Short asleep")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short asleep")));
    program.click(spots().settings);
    ASSERT_TRUE(program.showsWindows(2));
    const QString dialog = program.windows().last();
    {
        Unwritable unwritable(s.install.pf.path(QStringLiteral("MyNews")));
        if (!unwritable.holds()) GTEST_SKIP() << "the news folder cannot be made unwritable here";
        ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
        ASSERT_TRUE(program.logs(QStringLiteral("not shown, the session is saved"))) << program.log().toStdString();
        // Once what the checkpoint's own windows set going has settled, a second goes by in which
        // it wakes fewer than 5 times (one that polls never gets there).
        qint64 woke = 0;
        ASSERT_TRUE(waitFor([&] {
            const qint64 before = wakeUps(program);
            ::sleep(1);
            woke = wakeUps(program) - before;
            return woke < 5;
        }, Long)) << woke << " wake-ups in the last second";
        EXPECT_EQ(program.windows(), (QStringList{program.main, dialog}));

        xTool(display(*x), QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), dialog});
        QString box;
        ASSERT_TRUE(waitFor([&] {
            const QStringList shown = program.windows();
            box = shown.size() == 2 && !shown.contains(dialog) ? shown.last() : QString();
            return !box.isEmpty();
        }, Long)) << program.log().toStdString();
        program.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), box});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    }
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(s.install.news(), "Title asleep")) << s.install.news().left(300).toStdString();
}

} // namespace

namespace {

// The message box that shows now, other than those given (the main window, a box answered):
// "" when none came.
QString newBox(const Running& program, const QStringList& known)
{
    QString found;
    waitFor([&] {
        for (const QString& id : program.windows())
            if (!known.contains(id)) found = id;
        return !found.isEmpty();
    }, Long);
    return found;
}

// Answers the box that shows now with a key, as the user does; the box's id ("" when none came).
QString answerBox(const Running& program, const QStringList& known, const QString& key)
{
    const QString box = newBox(program, known);
    if (box.isEmpty()) return box;
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), key});
    return box;
}

// Another program writes the first news in place, its title given and its short news "Short
// outside"; the bytes it wrote.
QByteArray writeNewsInPlace(const Install& install, const char* title)
{
    const QByteArray bytes = testing_support::cp1251(
        QStringLiteral("\r\n++++++++++\r\n%1\r\n++++++++++\r\n\r\n++++++++++\r\nИгры\r\n++++++++++\r\nShort outside"
                       "\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n++++++++++"
                       "\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n")
            .arg(QString::fromLatin1(title)));
    QFile out(install.pf.path(QStringLiteral("MyNews/0001.txt")));
    EXPECT_TRUE(out.open(QIODevice::ReadWrite | QIODevice::Truncate));
    EXPECT_EQ(out.write(bytes), bytes.size());
    return bytes;
}

} // namespace

class WayOutAfterAFailedSave : public ::testing::TestWithParam<bool> {};

// The news folder made unwritable after typing, then Выход or the title bar's close: the save
// fails, the program says that the news is not saved and asks, and Enter (going back, the
// default) keeps the program and every letter. Once the folder is writable, SIGTERM saves it.
TEST_P(WayOutAfterAFailedSave, EnterKeepsTheProgramAndTheText)
{
    const bool byExit = GetParam();
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title kept"), QStringLiteral("Short kept")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short kept")));
    const QByteArray before = install.news();
    {
        Unwritable unwritable(install.pf.path(QStringLiteral("MyNews")));
        if (!unwritable.holds()) GTEST_SKIP() << "the news folder cannot be made unwritable here";
        if (byExit) program.click(spots().exit);
        else x->run(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"), program.main});
        // "Произошла ошибка № 19", then the question: Enter answers each.
        const QString error = answerBox(program, {program.main}, QStringLiteral("Return"));
        ASSERT_FALSE(error.isEmpty()) << program.log().toStdString();
        const QString question = answerBox(program, {program.main, error}, QStringLiteral("Return"));
        ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
        ASSERT_TRUE(waitFor([&] { return program.windows() == QStringList{program.main}; }, Long));
        ASSERT_TRUE(running(program)) << program.log().toStdString();
        EXPECT_EQ(install.news(), before);
        program.click(spots().shortNews);
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short kept")));
    }
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short kept")) << install.news().left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, WayOutAfterAFailedSave, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Exit" : "TitleBarClose";
                         });

// Another program writes the news open in the editor, in place. Nothing typed, "НОВОСТИ" takes
// its text, byte for byte, and the editor shows it. Typed then, and written again from outside:
// the next switch asks, Enter (the default) keeps both; SIGTERM then writes the typing and the
// log says what it replaced.
TEST(OutsideEdit, TheRealProgramNeverWritesOverItUnasked)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title mine"), QStringLiteral("Short mine")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short mine")));
    program.click(spots().newsTab);
    ASSERT_TRUE(waitFor([&] { return holds(install.news(), "Short mine"); }, Long));
    program.click(spots().editorTab);
    // The switch to the editor has been handled (with its save) before the other program
    // writes: the copy comes after it.
    program.click(spots().title);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Title mine")));

    auto writeInPlace = [&](const char* title) { return writeNewsInPlace(install, title); };
    const QByteArray first = writeInPlace("Title outside");
    program.click(spots().newsTab);
    program.click(spots().editorTab);
    program.click(spots().title);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Title outside")));
    EXPECT_EQ(install.news(), first);

    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral(" typed"));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short outside typed")));
    const QByteArray second = writeInPlace("Title outside again");
    program.click(spots().newsTab);
    ASSERT_FALSE(answerBox(program, {program.main}, QStringLiteral("Return")).isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return program.windows() == QStringList{program.main}; }, Long));
    EXPECT_EQ(install.news(), second);
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short outside typed")));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short outside typed")) << install.news().left(300).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the text typed replaces that edit"))) << program.log().toStdString();
}

// A checkpoint while another program's edit of the news waits and text is typed: nothing is
// written over that edit; once the checkpoint is answered the user is asked, Enter keeps both,
// and the end of the session then writes the typing and logs what it replaced.
TEST(UnderXsm, ACheckpointWritesNothingOverAnOutsideEditAndAsksOnceAnswered)
{
    WM_SESSION(x);
    x->stopWindowManager();
    spots();
    InSession s(*x, false);
    ASSERT_JOINED(s);
    Install& install = s.install;
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title checked"), QStringLiteral("Short checked")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short checked")));
    const QByteArray outside = writeNewsInPlace(install, "Title outside");
    ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
    ASSERT_TRUE(program.logs(QStringLiteral("was changed by another program - nothing is written over it")))
        << program.log().toStdString();
    const QString box = answerBox(program, {program.main}, QStringLiteral("Return"));
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(waitFor([&] { return program.windows() == QStringList{program.main}; }, Long));
    EXPECT_EQ(install.news(), outside);
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short checked")));

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short checked")) << install.news().left(300).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the text typed replaces that edit"))) << program.log().toStdString();
}

// The user's own save asks about another program's edit (text typed, НОВОСТИ), and a checkpoint
// comes while that box is open: it writes nothing over the edit. Once the box is answered with
// Escape (both kept), nothing asks again: the editor takes the keyboard with the typing in it,
// and SIGTERM then writes the typing and logs what it replaced.
class CheckpointWhileAsked : public ::testing::TestWithParam<bool> {};

TEST_P(CheckpointWhileAsked, OneBoxPerConflict)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    InSession s(*x, GetParam());
    ASSERT_JOINED(s);
    Install& install = s.install;
    Running& program = s.program;
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title asked"), QStringLiteral("Short asked")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short asked")));
    const QByteArray outside = writeNewsInPlace(install, "Title outside");
    program.click(spots().newsTab);
    const QString box = newBox(program, {program.main});
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(s.xsm.checkpoint(QStringLiteral("Both")));
    ASSERT_TRUE(program.logs(QStringLiteral("was changed by another program - nothing is written over it")))
        << program.log().toStdString();
    EXPECT_EQ(program.windows(), (QStringList{program.main, box}));
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return !program.windows().contains(box); }, Long)) << program.log().toStdString();
    // A second box, had the checkpoint's settling asked again, would hold the keyboard now.
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short asked")));
    EXPECT_EQ(program.windows(), QStringList{program.main});
    EXPECT_EQ(install.news(), outside);

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Short asked")) << install.news().left(300).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the text typed replaces that edit"))) << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, CheckpointWhileAsked, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; });

// Another program writes the news open in the editor while text is typed; НОВОСТИ asks, and
// while the box is open the other program removes the file. Нет (open the news from its file)
// then finds no file: the news stays removed, as a removal leaves it, and no error box follows;
// SIGTERM has no news to save and writes none anew.
TEST(OutsideEdit, ARemovalWhileTheBoxAsksIsARemovalAfterNo)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title no"), QStringLiteral("Short no")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short no")));
    writeNewsInPlace(install, "Title outside");
    program.click(spots().newsTab);
    const QString box = newBox(program, {program.main});
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    const QString file = install.pf.path(QStringLiteral("MyNews/0001.txt"));
    ASSERT_TRUE(QFile::remove(file));
    // The buttons run Да, Нет, Отмена; Отмена has the keyboard.
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return !program.windows().contains(box); }, Long)) << program.log().toStdString();

    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(program.log().contains(QStringLiteral("error box"))) << program.log().toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("no news to save"))) << program.log().toStdString();
}

// Another program removes the news open in the editor. Nothing typed: SIGTERM leaves it removed
// (status 0, the log says so). Typed since: SIGTERM writes the typing anew and says so.
TEST(OutsideEdit, TheRealProgramLeavesARemovedNewsRemovedUnlessTyped)
{
    WM_SESSION(x);
    ASSERT_TRUE(x->startWindowManager());
    spots();
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        Install install;
        Running program(install, display(*x));
        ASSERT_TRUE(program.started()) << program.log().toStdString();
        ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title gone"), QStringLiteral("Short gone")));
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone")));
        program.click(spots().newsTab);
        ASSERT_TRUE(waitFor([&] { return holds(install.news(), "Short gone"); }, Long));
        program.click(spots().editorTab);
        // The switch to the editor has been handled (with its save) before the other program
        // removes the file: the copy comes after it.
        program.click(spots().shortNews);
        ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone")));
        const QString file = install.pf.path(QStringLiteral("MyNews/0001.txt"));
        ASSERT_TRUE(QFile::remove(file));
        if (typed) {
            program.click(spots().shortNews);
            program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
            program.type(QStringLiteral(" typed"));
            ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone typed")));
        }
        program.signal(SIGTERM);
        EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
        EXPECT_EQ(QFile::exists(file), typed);
        if (typed) {
            EXPECT_TRUE(holds(install.news(), "Short gone typed")) << install.news().left(300).toStdString();
            EXPECT_TRUE(program.log().contains(QStringLiteral("the text typed is written anew"))) << program.log().toStdString();
        } else {
            EXPECT_TRUE(program.log().contains(QStringLiteral("it stays removed"))) << program.log().toStdString();
        }
    }
}

namespace {

// Another program that owns the clipboard (or the selection, "primary") of a display and offers
// one text (xclip): for as long as the test wants, or until it has answered one request.
class ClipboardOwner {
public:
    ClipboardOwner(const QString& display, const QByteArray& text, bool oneRequest,
                   const QString& selection = QStringLiteral("clipboard"))
    {
        file_.write(text);
        file_.flush();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{QStringLiteral("-quiet"), QStringLiteral("-selection"), selection};
        if (oneRequest) arguments << QStringLiteral("-loops") << QStringLiteral("1");
        process.start(QStringLiteral("xclip"), arguments << file_.fileName());
    }
    ~ClipboardOwner()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(Long);
        }
        passOn("xclip", printed_ + QString::fromLocal8Bit(process.readAll()));
    }
    // It owns the clipboard and waits for requests.
    bool offers()
    {
        return waitFor([&] {
            printed_ += QString::fromLocal8Bit(process.readAll());
            return printed_.contains(QStringLiteral("selection request"));
        }, Long);
    }
    QProcess process;

private:
    QTemporaryFile file_{QDir::tempPath() + QStringLiteral("/kipora-clip-XXXXXX")};
    bool opened_ = file_.open();
    QString printed_;
};

} // namespace

class Paste : public ::testing::TestWithParam<bool> {};

// One line of 17 MiB offered on the clipboard by another program, pasted with Ctrl+V into the
// short news: more than a news file can hold. The program's box says so at once and the editor
// keeps its text; the window goes on answering, and SIGTERM then ends the program with the
// typed title saved. An owner that answers one request only and leaves gets the same: the text
// is read once.
TEST_P(Paste, ATextNoNewsCanHoldIsRefusedAndTheEndStillSavesTheTypedNews)
{
    const bool oneRequest = GetParam();
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    ASSERT_TRUE(x->startWindowManager());
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title paste"), QStringLiteral("Short paste")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short paste")));

    ClipboardOwner owner(display(*x), QByteArray(17 << 20, 'x'), oneRequest);
    ASSERT_TRUE(owner.offers());
    program.click(spots().shortNews);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")});
    ASSERT_TRUE(program.showsWindows(2)) << program.log().toStdString();   // the box
    EXPECT_TRUE(program.log().contains(QStringLiteral("a paste of 17825792 characters is refused")))
        << program.log().toStdString();
    // The text was read whole in one request: an owner that answers one only has gone.
    if (oneRequest) {
        EXPECT_TRUE(finished(owner.process));
    }
    const QString box = program.windows().last();
    EXPECT_EQ(xTool(display(*x), QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), box}).trimmed(),
              QStringLiteral("Kipora KR v 2.7.1"));
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    // The short news is as it was typed, and the window answers.
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short paste")));

    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_TRUE(holds(install.news(), "Title paste")) << install.news().left(300).toStdString();
    EXPECT_TRUE(holds(install.news(), "Short paste")) << install.news().left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(ClipboardOwners, Paste, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "LeavesAfterOneRequest" : "Stays";
                         });

class RefusedDrop : public ::testing::TestWithParam<bool> {};

// A news typed a little past what a news file may hold; a word of the short news selected and
// dragged with the mouse behind the short news' end. The drop is refused: the
// program's box says so, and the word is still where it was.
TEST_P(RefusedDrop, AWordMovedWithinTheShortNewsStaysWhereItWas)
{
    const bool windowManager = GetParam();
    WM_SESSION(x);
    if (windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    ASSERT_NE(at.shortWord, QPoint());
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), newsBelowTheBound(DragText.toUtf8()));

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(windowManager);
    program.click(at.editorTab);
    program.click(at.title);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral("ab"));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Large newsab")));

    // The word selected with the keys (a click on it just before the press that drags it would
    // make that press a double click): it becomes the display's selection.
    QClipboard* clipboard = QGuiApplication::clipboard();
    program.click(at.shortNews);
    clipboard->setText(QString(), QClipboard::Selection);
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+Home"), QStringLiteral("ctrl+Right"),
                     QStringLiteral("shift+Right"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
                     QStringLiteral("shift+Right")});
    ASSERT_TRUE(waitFor([&] { return clipboard->text(QClipboard::Selection) == QStringLiteral("word"); }, Long))
        << clipboard->text(QClipboard::Selection).toStdString();
    // Dragged: pressed on the word, moved past the distance that starts a drag, let go behind the end.
    const QString main = program.main;
    auto point = [](QPoint p) { return QStringList{QString::number(p.x()), QString::number(p.y())}; };
    const QPoint started = at.shortWord + QPoint(0, 12);
    program.xdotool(QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), main} + point(at.shortWord) +
                    QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                                QStringLiteral("--window"), main} +
                    point(started) + QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), main} +
                    point(at.shortEnd) + QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});

    // The box, once the drop is over (a window of the drag's own may come and go before it).
    const QString box = program.box();
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    EXPECT_TRUE(program.logs(QStringLiteral("a paste of 4 characters is refused"))) << program.log().toStdString();
    ASSERT_TRUE(program.answer(box));
    program.click(at.shortNews);
    EXPECT_TRUE(typedTextArrived(program, DragText));
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RefusedDrop, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });

struct MiddleCase {
    const char* name;
    bool multiLine;   // the short news, or the title
    bool windowManager;
};

void PrintTo(const MiddleCase& c, std::ostream* os) { *os << c.name; }

class MiddleButton : public ::testing::TestWithParam<MiddleCase> {};

// A news one byte under what a news file may hold. Another program holds the display's
// selection, two letters, and answers one request only; the user clicks the middle button
// between two words of the title (or of the short news). Two letters do not fit: the
// program's box says so, the text is as it was, and the owner has gone, asked once. One
// letter offered next goes in where the button was clicked.
TEST_P(MiddleButton, TheSelectionIsReadOnceRefusedPastTheBoundAndPastedWhereClicked)
{
    const MiddleCase& c = GetParam();
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    const QPoint clicked = c.multiLine ? at.shortWord : at.titleGap;
    ASSERT_NE(clicked, QPoint());
    const QPoint box = c.multiLine ? at.shortNews : at.title;
    const QString before = c.multiLine ? DragText : TitleText;
    const qsizetype gap = c.multiLine ? DragText.indexOf(QStringLiteral("word")) + 2 : TitleText.indexOf(u' ');
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), newsBelowTheBound(DragText.toUtf8()));

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(c.windowManager);
    program.click(at.editorTab);
    program.click(box);
    ASSERT_TRUE(typedTextArrived(program, before));

    {
        ClipboardOwner owner(display(*x), "QQ", true, QStringLiteral("primary"));
        ASSERT_TRUE(owner.offers());
        program.click(clicked, 2);
        const QString shown = program.box();
        ASSERT_FALSE(shown.isEmpty()) << program.log().toStdString();
        EXPECT_TRUE(program.logs(QStringLiteral("a paste of 2 characters is refused"))) << program.log().toStdString();
        EXPECT_TRUE(finished(owner.process));
        ASSERT_TRUE(program.answer(shown));
    }
    program.click(box);
    ASSERT_TRUE(typedTextArrived(program, before));

    ClipboardOwner owner(display(*x), "Q", true, QStringLiteral("primary"));
    ASSERT_TRUE(owner.offers());
    program.click(clicked, 2);
    EXPECT_TRUE(finished(owner.process));
    program.click(box);
    EXPECT_TRUE(typedTextArrived(program, QString(before).insert(gap, u'Q')));
    EXPECT_EQ(program.windows(), QStringList{program.main});   // no box
}

const MiddleCase MiddleCases[] = {
    {"TitleUnderOpenbox", false, true},
    {"TitleWithoutWindowManager", false, false},
    {"ShortNewsUnderOpenbox", true, true},
    {"ShortNewsWithoutWindowManager", true, false},
};

INSTANTIATE_TEST_SUITE_P(Pasting, MiddleButton, ::testing::ValuesIn(MiddleCases),
                         [](const ::testing::TestParamInfo<MiddleCase>& info) { return info.param.name; });

// Another program removes the news open in the editor while text is typed in it; a click on
// НОВОСТИ asks. The box belongs to the main window and is answered with the keyboard, as a user
// does: Escape (Отмена) keeps the typing in the editor and writes nothing; Да writes it anew;
// Нет leaves the news removed.
class RemovedWhileTyped : public ::testing::TestWithParam<bool> {};

TEST_P(RemovedWhileTyped, TheBoxKeepsWritesAnewOrLeavesItRemoved)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    Install install;
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title gone"), QStringLiteral("Short gone")));
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone")));
    program.click(spots().newsTab);
    ASSERT_TRUE(waitFor([&] { return holds(install.news(), "Short gone"); }, Long));
    const QString file = install.pf.path(QStringLiteral("MyNews/0001.txt"));
    // Typed, removed outside, НОВОСТИ; the box is answered with the keys given.
    // The typing has reached the program (after the switch to the editor and its save) before
    // the other program removes the file.
    auto removeTypedAndSwitch = [&](const QString& typed, const QString& shortNews, const QStringList& keys) {
        program.click(spots().editorTab);
        program.click(spots().shortNews);
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
        program.type(typed);
        ASSERT_TRUE(typedTextArrived(program, shortNews));
        ASSERT_TRUE(QFile::remove(file));
        program.click(spots().newsTab);
        ASSERT_TRUE(program.showsWindows(2)) << program.log().toStdString();
        const QString box = program.windows().last();
        const QString owner = xTool(display(*x), QStringLiteral("xprop"),
                                    {QStringLiteral("-id"), box, QStringLiteral("WM_TRANSIENT_FOR")});
        EXPECT_TRUE(owner.trimmed().endsWith(QStringLiteral("0x") + QString::number(program.main.toULongLong(), 16)))
            << owner.toStdString();
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        program.xdotool(QStringList{QStringLiteral("key")} + keys);
        ASSERT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    };
    removeTypedAndSwitch(QStringLiteral(" kept"), QStringLiteral("Short gone kept"), {QStringLiteral("Escape")});
    if (HasFatalFailure()) return;
    EXPECT_FALSE(QFile::exists(file));
    program.click(spots().shortNews);
    ASSERT_TRUE(typedTextArrived(program, QStringLiteral("Short gone kept")));
    // Да: the typing is written anew. The buttons run Да, Нет, Отмена; Отмена has the keyboard.
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")});
    program.type(QStringLiteral(" more"));
    program.click(spots().newsTab);
    ASSERT_TRUE(program.showsWindows(2)) << program.log().toStdString();
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), program.windows().last()});
    program.xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"),
                     QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return holds(install.news(), "Short gone kept more"); }, Long))
        << install.news().left(300).toStdString();
    // Нет: the news stays removed, and the list has no row for it.
    removeTypedAndSwitch(QStringLiteral(" dropped"), QStringLiteral("Short gone kept more dropped"),
                         {QStringLiteral("shift+Tab"), QStringLiteral("Return")});
    if (HasFatalFailure()) return;
    program.click(spots().newsTab);
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_FALSE(QFile::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Desktops, RemovedWhileTyped, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; });

namespace {

// How the desktop takes a page: nothing opens web pages (the desktop's opener xdg-open says so
// when it ends), there is no opener at all (the system says so at once), or a browser opens it.
enum class Browser { None, NoOpener, StandIn };

struct PageCase {
    const char* name;
    bool windowManager;
    Browser browser;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class HelpPage : public ::testing::TestWithParam<PageCase> {};

} // namespace

// F1 minimises the window and opens the help page. Where nothing can open it, the window comes
// back and a box names the page; where a browser opens it, the window stays down.
TEST_P(HelpPage, F1EitherOpensThePageOrBringsTheWindowBackNamingIt)
{
    WM_SESSION(x);
    if (GetParam().windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Install install;
    testing_support::TestFolder desktop;
    const QString page = QStringLiteral("http://publikator-kr.net/forum/9-11-1");
    // The desktop of the test's own: no handler of web addresses, and a browser only where the
    // case has one (a script that notes the address it was given).
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_DATA_DIRS"), desktop.path());
    const QString browser = desktop.filePath(QStringLiteral("browser")), opened = desktop.filePath(QStringLiteral("opened"));
    if (GetParam().browser == Browser::StandIn) {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(opened) + ".part'\nmv '" +
                     QFile::encodeName(opened) + ".part' '" + QFile::encodeName(opened) + "'\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    env.insert(QStringLiteral("BROWSER"), browser);   // missing unless a stand-in is written
    if (GetParam().browser == Browser::NoOpener) env.insert(QStringLiteral("PATH"), desktop.path());
    spots();
    Running program(install, display(*x), env);
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    // The hot keys work once there is a news: a new one, in the editor.
    program.click(spots().newNews);
    ASSERT_TRUE(waitFor([&] { return !install.news().isEmpty(); }, Long)) << program.log().toStdString();
    program.focus(GetParam().windowManager);
    program.xdotool({QStringLiteral("key"), QStringLiteral("F1")});

    if (GetParam().browser == Browser::StandIn) {
        ASSERT_TRUE(program.logs(QStringLiteral("opened by"))) << program.log().toStdString();
        QFile noted(opened);
        ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(noted.readAll()), page);
        // The opener has ended and the program has heard it: the window stays down, no box.
        EXPECT_TRUE(waitFor([&] { return !program.windows().contains(program.main); }, Long));
        EXPECT_EQ(program.windows(), QStringList());
        return;
    }
    const QString box = program.box(QStringLiteral("Kipora KR v 2.7.1 - Ошибка"));
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    // Back on the screen, under its box.
    EXPECT_TRUE(waitFor([&] { return program.windows().contains(program.main); }, Long));
    // What the desktop said, and the page (the box's text is the model's, tested there).
    EXPECT_TRUE(program.log().contains(QStringLiteral("not opened,"))) << program.log().toStdString();
    EXPECT_TRUE(program.log().contains(page)) << program.log().toStdString();
    ASSERT_TRUE(program.answer(box)) << program.log().toStdString();
    EXPECT_TRUE(program.windows().contains(program.main));
}

INSTANTIATE_TEST_SUITE_P(Desktops, HelpPage,
                         ::testing::Values(PageCase{"NoBrowser_openbox", true, Browser::None},
                                           PageCase{"NoBrowser_bare", false, Browser::None},
                                           PageCase{"NoOpener_openbox", true, Browser::NoOpener},
                                           PageCase{"Browser_openbox", true, Browser::StandIn}),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

namespace {

// A news file whose boxes hold the texts given: title, short news, full news, file
// information, links, notes.
QByteArray newsOf(const QStringList& boxes)
{
    const QByteArray mark = "++++++++++\r\n";
    auto field = [&boxes](int k) { return boxes.value(k).toLatin1(); };
    return "\r\n" + mark + field(0) + "\r\n" + mark + "\r\n" + mark + "\r\n" + mark + field(1) + "\r\n" + mark +
           field(2) + "\r\n" + mark + field(3) + "\r\n" + mark + "-\r\n" + mark + field(4) + "\r\n" + mark +
           field(5) + "\r\n" + mark + "-\r\n" + mark + "\r\n";
}

// A line of count words ("w0001 w0002 ..." for prefix w) with no line break: a long paragraph.
QString longLine(char prefix, int count)
{
    QString line;
    for (int i = 1; i <= count; ++i)
        line += QLatin1Char(prefix) + QStringLiteral("%1 ").arg(i, 4, 10, QLatin1Char('0'));
    return line;
}

// Where put went into before to make after: its offset, or -1 when after is not before with put
// in it somewhere.
qsizetype landedAt(const QString& before, const QString& after, const QString& put)
{
    if (after.size() != before.size() + put.size()) return -1;
    qsizetype head = 0;
    while (head < before.size() && before[head] == after[head]) ++head;
    qsizetype tail = 0;
    while (tail < before.size() && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    for (qsizetype k = head; k >= before.size() - tail && k >= 0; --k)
        if (QStringView(after).sliced(k, put.size()) == put) return k;
    return -1;
}

// Another Qt program on the display (kipora_text_source): a window whose box holds a text, all
// of it selected, to be dragged into the program. What it says comes line by line.
class TextSource {
public:
    TextSource(const QString& display, const QString& text)
    {
        file_.write(text.toUtf8());
        file_.flush();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QStringLiteral(KIPORA_TEXT_SOURCE), {file_.fileName()});
    }
    ~TextSource()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(Long);
        }
        read();
        passOn("kipora_text_source", lines_.join(u'\n'));
    }
    // Its window shows; where to press on its text, in that window.
    bool ready()
    {
        if (!says(QStringLiteral("ready "), 0)) return false;
        const QStringList words = lines_[said_].split(u' ');
        window = words.value(1);
        press = QPoint(words.value(2).toInt(), words.value(3).toInt());
        return !window.isEmpty();
    }
    // It has said a line beginning with what since its line number from; said_ is that line.
    bool says(const QString& what, qsizetype from)
    {
        return waitFor([&] {
            read();
            for (qsizetype i = from; i < lines_.size(); ++i)
                if (lines_[i].startsWith(what)) return said_ = i, true;
            return false;
        }, Long);
    }
    // The line says found.
    QString said() const { return lines_.value(said_); }
    qsizetype heard()
    {
        read();
        return lines_.size();
    }
    // Its box changed (it says so at once: "text ...").
    bool changed()
    {
        read();
        return std::any_of(lines_.begin(), lines_.end(), [](const QString& l) { return l.startsWith(u"text "); });
    }
    QString window;
    QPoint press;

private:
    void read()
    {
        while (process_.canReadLine() || process_.waitForReadyRead(0))
            while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }
    QTemporaryFile file_{QDir::tempPath() + QStringLiteral("/kipora-source-XXXXXX")};
    bool opened_ = file_.open();
    QProcess process_;
    QStringList lines_;
    qsizetype said_ = 0;
};

QStringList xy(QPoint p) { return {QString::number(p.x()), QString::number(p.y())}; }

// The other program's text dragged with the mouse onto the point to of the program's main window
// and let go there once the program has answered that it takes it; done once the other program
// says how the drag ended. The other program tells the first answer of its first drag only (it
// tells a change of the answer): one drag each.
::testing::AssertionResult dragInto(const Running& program, TextSource& source, QPoint to)
{
    const qsizetype from = source.heard();
    const QString mousemove = QStringLiteral("mousemove"), window = QStringLiteral("--window");
    program.xdotool(QStringList{mousemove, window, source.window} + xy(source.press) +
                    QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), mousemove, window, source.window} +
                    xy(source.press + QPoint(0, 12)) + QStringList{mousemove, window, program.main} + xy(to));
    const bool taken = source.says(QStringLiteral("accepted"), from);
    program.xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    if (!taken) return ::testing::AssertionFailure() << "the program did not take the text dragged over it";
    if (!source.says(QStringLiteral("dropped "), from)) return ::testing::AssertionFailure() << "the drag did not end";
    if (source.said() != QStringLiteral("dropped 1"))
        return ::testing::AssertionFailure() << "the drag ended with \"" << source.said().toStdString()
                                             << "\", not as a copy (1)";
    return ::testing::AssertionSuccess();
}

enum class Where { Start, Middle, End };

const char* nameOf(Where where)
{
    return where == Where::Start ? "start" : where == Where::Middle ? "middle" : "end";
}

// The text went in at the start, in the middle or at the end of what the box held.
::testing::AssertionResult landed(const QString& before, const QString& after, const QString& put, Where where)
{
    const qsizetype k = landedAt(before, after, put);
    const bool right = where == Where::Start ? k == 0 : where == Where::End ? k == before.size() : k > 0 && k < before.size();
    if (right) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not in at the " << nameOf(where) << ": at " << k << " of " << before.size()
                                         << "; the box holds \"" << after.left(200).toStdString() << "...\" ("
                                         << after.size() << " characters)";
}

struct LongCase {
    const char* name;
    int box;   // 0 short news, 1 full news, 2 file information, 3 links, 4 notes
    bool windowManager;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

} // namespace

class LongLines : public ::testing::TestWithParam<LongCase> {};

// Each multi-line box of the editor holds a paragraph of 6,000 characters. A paragraph as long
// is dropped into it from another program, pasted, and a part of the box's own moved within it,
// at the start of its paragraph, in its middle (the view scrolled down it) and at its end: the
// program runs on, the text lands where it was dropped, each is one undo step, and the other
// program keeps its text.
TEST_P(LongLines, DroppedPastedAndMovedIntoAParagraphTheyLandWhereTheyWerePut)
{
    const LongCase& c = GetParam();
    WM_SESSION(x);
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    const QRect area = at.boxArea[c.box];
    ASSERT_FALSE(area.isEmpty());
    QStringList boxes{QStringLiteral("Long lines")};
    for (char prefix : {'s', 'f', 'i', 'l', 'n'}) boxes << longLine(prefix, 1000);
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), newsOf(boxes));
    const QString put = longLine('d', 1000);

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(c.windowManager);
    program.click(at.editorTab);
    program.click(at.boxTab[c.box]);
    program.click(area.center());
    QString text = boxes[c.box + 1];
    ASSERT_TRUE(typedTextArrived(program, text));

    // The caret, and the view, at the start or the end of the box's text.
    auto scroll = [&](Where where) {
        program.click(area.center());
        program.xdotool({QStringLiteral("key"), where == Where::Start ? QStringLiteral("ctrl+Home") : QStringLiteral("ctrl+End")});
    };
    // One Ctrl+Z takes the last change away, a redo brings it back.
    auto oneUndoStep = [&](const QString& before, const QString& after) {
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
        EXPECT_TRUE(typedTextArrived(program, before));
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+z")});
        EXPECT_TRUE(typedTextArrived(program, after));
    };
    for (Where where : {Where::Start, Where::Middle, Where::End}) {
        SCOPED_TRACE(std::string("dropped at the ") + nameOf(where));
        scroll(where);
        // The end: the right of the last row, left of the scroll bar a long text brings.
        const int scrollBar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        const QPoint to = where == Where::Start    ? area.topLeft() + QPoint(3, 3)
                          : where == Where::Middle ? area.center()
                                                   : area.bottomRight() - QPoint(scrollBar + 3, 3);
        TextSource source(display(*x), put);
        ASSERT_TRUE(source.ready());
        ASSERT_TRUE(dragInto(program, source, to));
        program.focus(c.windowManager);   // the keyboard back from the other program
        const QString now = copiedText(program);
        ASSERT_EQ(program.process.state(), QProcess::Running) << program.log().toStdString();
        ASSERT_TRUE(landed(text, now, put, where));
        EXPECT_FALSE(source.changed());   // taken as a copy
        oneUndoStep(text, now);
        text = now;
    }

    const QString pasted = longLine('p', 1000);
    for (Where where : {Where::Start, Where::Middle, Where::End}) {
        SCOPED_TRACE(std::string("pasted at the ") + nameOf(where));
        scroll(where);
        // Clicked in the middle, away from where scroll clicked (a second click there would
        // make a double click, which selects a word).
        if (where == Where::Middle) program.click(area.center() + QPoint(0, 2 * at.lineHeight));
        ClipboardOwner owner(display(*x), pasted.toLatin1(), true);
        ASSERT_TRUE(owner.offers());
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
        EXPECT_TRUE(finished(owner.process));
        const QString now = copiedText(program);
        ASSERT_EQ(program.process.state(), QProcess::Running) << program.log().toStdString();
        ASSERT_TRUE(landed(text, now, pasted, where));
        oneUndoStep(text, now);
        text = now;
    }

    // Moved: the first rows of the view selected with the keys, pressed on and dropped on the
    // rows below them.
    scroll(Where::Start);
    const int rows = area.height() / at.lineHeight;
    ASSERT_GE(rows, 6);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString(), QClipboard::Selection);
    program.xdotool(QStringList{QStringLiteral("key")} + QStringList(rows / 2, QStringLiteral("shift+Down")));
    QString moved;
    ASSERT_TRUE(waitFor([&] { return !(moved = clipboard->text(QClipboard::Selection)).isEmpty(); }, Long));
    ASSERT_TRUE(text.startsWith(moved)) << moved.left(200).toStdString();
    const QPoint pressed(area.center().x(), area.top() + at.lineHeight * (rows / 4) + at.lineHeight / 2);
    const QPoint dropped(area.center().x(), area.top() + at.lineHeight * (rows / 2 + rows / 4) + at.lineHeight / 2);
    const QString main = program.main, mousemove = QStringLiteral("mousemove"), window = QStringLiteral("--window");
    program.xdotool(QStringList{mousemove, window, main} + xy(pressed) +
                    QStringList{QStringLiteral("mousedown"), QStringLiteral("1"), mousemove, window, main} +
                    xy(pressed + QPoint(0, 12)) + QStringList{mousemove, window, main} + xy(dropped) +
                    QStringList{QStringLiteral("mouseup"), QStringLiteral("1")});
    const QString rest = text.mid(moved.size());
    QString now;
    ASSERT_TRUE(waitFor([&] { return (now = copiedText(program)) != text; }, Long));
    ASSERT_EQ(program.process.state(), QProcess::Running) << program.log().toStdString();
    EXPECT_TRUE(landed(rest, now, moved, Where::Middle));
    oneUndoStep(text, now);
}

const LongCase LongCases[] = {
    {"ShortNewsWithoutWindowManager", 0, false},
    {"ShortNewsUnderOpenbox", 0, true},
    {"FullNewsUnderOpenbox", 1, true},
    {"FileInformationWithoutWindowManager", 2, false},
    {"LinksUnderOpenbox", 3, true},
    {"NotesWithoutWindowManager", 4, false},
};

INSTANTIATE_TEST_SUITE_P(EditorBoxes, LongLines, ::testing::ValuesIn(LongCases),
                         [](const ::testing::TestParamInfo<LongCase>& info) { return info.param.name; });

struct UndoCase {
    const char* name;
    bool multiLine;   // the short news, or the title
    bool windowManager;
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class PasteUndo : public ::testing::TestWithParam<UndoCase> {};

// Typed "abc", "XY" pasted with Ctrl+V from another program: one Ctrl+Z leaves the typing, a
// redo brings the paste back.
TEST_P(PasteUndo, TypedPastedOneCtrlZLeavesTheTyping)
{
    const UndoCase& c = GetParam();
    WM_SESSION(x);
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
        GTEST_SKIP() << "xclip is not installed (scripts/setup.sh installs it)";
    if (c.windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    const Spots& at = spots();
    const QPoint box = c.multiLine ? at.shortNews : at.title;
    const QString before = c.multiLine ? DragText : TitleText;
    Install install;
    install.pf.writeBytes(QStringLiteral("MyNews/0001.txt"), newsOf({TitleText, DragText}));

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    program.focus(c.windowManager);
    program.click(at.editorTab);
    program.click(box);
    ASSERT_TRUE(typedTextArrived(program, before));
    // The caret behind the text (what was copied stays selected until it moves).
    const QString end = c.multiLine ? QStringLiteral("ctrl+End") : QStringLiteral("End");
    program.xdotool({QStringLiteral("key"), end});
    program.type(QStringLiteral("abc"));
    {
        ClipboardOwner owner(display(*x), "XY", true);
        ASSERT_TRUE(owner.offers());
        program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+v")});
        EXPECT_TRUE(finished(owner.process));
    }
    ASSERT_TRUE(typedTextArrived(program, before + "abcXY"));
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")});
    EXPECT_TRUE(typedTextArrived(program, before + "abc"));
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+z")});
    EXPECT_TRUE(typedTextArrived(program, before + "abcXY"));
}

const UndoCase UndoCases[] = {
    {"TitleUnderOpenbox", false, true},
    {"TitleWithoutWindowManager", false, false},
    {"ShortNewsUnderOpenbox", true, true},
    {"ShortNewsWithoutWindowManager", true, false},
};

INSTANTIATE_TEST_SUITE_P(Boxes, PasteUndo, ::testing::ValuesIn(UndoCases),
                         [](const ::testing::TestParamInfo<UndoCase>& info) { return info.param.name; });
