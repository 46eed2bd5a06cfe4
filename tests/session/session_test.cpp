// The real program, started as a process of its own on a real X display (Xvfb, with openbox and
// without) and worked with the X tools as a user would: the end of the desktop session
// (SIGTERM, SIGHUP, SIGINT, the display going away) keeps the news being typed, and a second
// start on the same program folder leaves the running copy and its data alone.
#include "wm/XSession.h"

#include "app/Form1.h"
#include "platform/ProgramLock.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"

#include <QClipboard>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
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
    bool openDocument(const QString&) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
};

// Where the user clicks in the main window, from its top-left corner.
struct Spots {
    QPoint newNews, settings, title, shortNews, newsTab, editorTab;
};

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
        waitFor([w] { return w && w->windowHandle() && w->windowHandle()->isExposed(); }, Long);
        auto at = [&](const forms::Control& c) {
            host.window(f);   // pending changes applied
            QWidget* x = host.widget(c);
            return x && w ? x->mapTo(w, x->rect().center()) : QPoint();
        };
        s.newNews = at(f.PictCom1[0]);
        s.settings = at(f.PictCom[5]);
        s.newsTab = at(f.PictCom[0]);
        s.editorTab = at(f.PictCom[1]);
        host.guard(f, [&f] { f.Command18.press(); });   // a new news opens the editor
        s.title = at(f.Text1);
        s.shortNews = at(f.Text2);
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

// Runs an X tool on a display; its standard output.
QString xTool(const QString& display, const QString& tool, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.start(tool, arguments);
    if (!p.waitForFinished(Long)) {
        p.kill();
        p.waitForFinished(Long);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// KiporaKR started from a program folder, on a display.
class Running {
public:
    Running(const Install& install, const QString& display) : display_(display), folder_(install.folder())
    {
        app();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(folder_);
        process.start(folder_ + QStringLiteral("/KiporaKR"), {});
        process.waitForStarted(Long);
    }
    ~Running()
    {
        if (process.state() == QProcess::NotRunning) return;
        process.kill();
        process.waitForFinished(Long);
    }
    QString pid() const { return QString::number(process.processId()); }
    // The program's windows that show on the display, oldest first.
    QStringList windows() const
    {
        return xTool(display_, QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                           QStringLiteral("--pid"), pid()})
            .split(u'\n', Qt::SkipEmptyParts);
    }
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
                const QString shell = xTool(display_, QStringLiteral("xdotool"),
                                            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id});
                const qsizetype at = shell.indexOf(QStringLiteral("WIDTH="));
                if (at >= 0 && shell.mid(at + 6).section(u'\n', 0, 0).toInt() >= 600) {
                    main = id;
                    return true;
                }
            }
            return false;
        }, Long);
    }
    void xdotool(const QStringList& arguments) const { xTool(display_, QStringLiteral("xdotool"), arguments); }
    void click(QPoint at)
    {
        if (!windows().contains(main)) started();
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), main, QString::number(at.x()),
                 QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    void type(const QString& text) const
    {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    // A new news, with a title and a short news typed into it.
    bool typeNews(const Install& install, const QString& title, const QString& shortNews)
    {
        click(spots().newNews);
        if (!waitFor([&] { return !install.news().isEmpty(); }, Long)) return false;
        click(spots().title);
        type(title);
        click(spots().shortNews);
        type(shortNews);
        return true;
    }
    void signal(int number) const { ::kill(pid_t(process.processId()), number); }
    // Ended by itself (not by a signal), with its status.
    bool endsWith(int status)
    {
        if (!process.waitForFinished(Long)) return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == status;
    }
    QString log() { return QString::fromUtf8(process.readAllStandardError()); }

    QProcess process;
    QString main;

private:
    QString display_;
    QString folder_;
};

// The X tools find the display of this process's session.
QString display(wm_test::XSession& x) { return x.display(); }

// The typed text has reached the program: it copied it to the clipboard of this display.
bool typedTextArrived(const Running& program, const QString& text)
{
    program.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    return waitFor([&] { return QGuiApplication::clipboard()->text() == text; }, Long);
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
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, title.constData())) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, shortNews.constData())) << news.left(300).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, SessionEnds,
                         ::testing::Values(EndCase{"TERM", SIGTERM, false}, EndCase{"TERM", SIGTERM, true},
                                           EndCase{"HUP", SIGHUP, false}, EndCase{"HUP", SIGHUP, true},
                                           EndCase{"INT", SIGINT, false}),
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
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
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
    QString ownDisplay, why;
    const pid_t xvfb = wm_test::startXvfb(&ownDisplay, &why);
    ASSERT_GT(xvfb, 0) << why.toStdString();
    Install install;
    Running program(install, ownDisplay);
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(program.typeNews(install, QStringLiteral("Title display"), QStringLiteral("Short display")));
    // The settings dialog shows once every key before it has been handled.
    program.click(spots().settings);
    ASSERT_TRUE(program.showsWindows(2));
    ASSERT_FALSE(holds(install.news(), "Title display"));

    ::kill(xvfb, SIGTERM);
    ::waitpid(xvfb, nullptr, 0);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    const QByteArray news = install.news();
    EXPECT_TRUE(holds(news, "Title display")) << news.left(300).toStdString();
    EXPECT_TRUE(holds(news, "Short display")) << news.left(300).toStdString();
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
        EXPECT_TRUE(waitFor([&] { return !x->property(first.main.toULongLong(), QStringLiteral("_NET_WM_STATE"))
                                                 .contains(QStringLiteral("_NET_WM_STATE_HIDDEN")); }, Long));
    }
    second.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    second.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(second.endsWith(1)) << second.process.exitStatus() << " " << second.process.exitCode();
    EXPECT_EQ(install.data(), before);
    EXPECT_EQ(first.windows().size(), 1);

    // The first copy goes on, and its edits are the ones kept.
    first.signal(SIGTERM);
    EXPECT_TRUE(first.endsWith(0));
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
        ASSERT_TRUE(first.process.waitForFinished(Long));
    }
    Running next(install, display(*x));
    ASSERT_TRUE(next.started()) << next.log().toStdString();
    // The main window runs (a refused start has no handler for the end of the session).
    next.signal(SIGTERM);
    EXPECT_TRUE(next.endsWith(0)) << next.process.exitStatus() << " " << next.process.exitCode();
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
    EXPECT_TRUE(a.endsWith(0));
    EXPECT_TRUE(b.endsWith(0));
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
    QByteArray news = "\r\n++++++++++\r\nLarge news\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n++++++++++\r\nShort"
                      "\r\n++++++++++\r\n";
    const QByteArray tail = "\r\n++++++++++\r\n\r\n++++++++++\r\n-\r\n++++++++++\r\n\r\n++++++++++\r\n\r\n"
                            "++++++++++\r\n-\r\n++++++++++\r\n\r\n";
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    const qint64 size = platform::Platform::MaxReadBytes - 1;
    while (news.size() + line.size() + tail.size() < size) news += line;
    news += QByteArray(size - news.size() - tail.size(), 'y') + tail;
    ASSERT_EQ(news.size(), size);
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
    EXPECT_TRUE(waitFor([&] { return program.windows().size() == 1; }, Long));
    EXPECT_EQ(install.news(), news);
    // Still in the editor with the letters typed: they reach the clipboard from the box.
    program.click(spots().shortNews);
    EXPECT_TRUE(typedTextArrived(program, QStringLiteral("Shortab")));

    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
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

// The program killed (SIGKILL) while it saves a large news leaves the temporary files of those
// saves; the next start removes them, and only them.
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
    for (int round = 0; round < 8 && leftovers(install).size() < 3; ++round) {
        Running program(install, display(*x));
        ASSERT_TRUE(program.started()) << program.log().toStdString();
        // The end of the session saves the news: killed as soon as a save's temporary file is there.
        const qsizetype before = temporariesInMyNews();
        program.signal(SIGTERM);
        // Looked for without a pause: a save of a few megabytes lasts milliseconds.
        QElapsedTimer waited;
        waited.start();
        while (temporariesInMyNews() <= before && running(program) && waited.elapsed() < 5000) ::usleep(100);
        program.signal(SIGKILL);
        ASSERT_TRUE(program.process.waitForFinished(Long));
        kills += program.process.exitStatus() == QProcess::CrashExit;
    }
    const QStringList left = leftovers(install);
    ASSERT_GE(left.size(), 2) << kills << " kills, left: " << left.join(u' ').toStdString();

    Running next(install, display(*x));
    ASSERT_TRUE(next.started()) << next.log().toStdString();
    EXPECT_EQ(leftovers(install), QStringList{QStringLiteral("DateKP/.kp-AFolder1")});
    EXPECT_TRUE(install.pf.exists(QStringLiteral("MyNews/.kp-short")));
    next.signal(SIGTERM);
    EXPECT_TRUE(next.endsWith(0)) << next.process.exitStatus() << " " << next.process.exitCode();
    EXPECT_EQ(install.news(), news);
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

} // namespace
