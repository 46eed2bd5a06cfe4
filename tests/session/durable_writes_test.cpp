// The real program on a disk whose folder syncs fail from its start to its end (a stand-in for
// fsync preloaded into it, tests/preload), on a real X display, with openbox and without: every
// write it makes is in place but not made durable. It starts all the same, tells so in one box of
// the run, makes a new news and lists it, and its exit button ends it with the status that says
// the news was not made durable.
#include "wm/XSession.h"

#include "app/Form1.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using wm_test::waitFor;

namespace {

constexpr int Long = testing_support::OutsideWaitMs;
const QString Caption = QStringLiteral("Kipora KR v 2.7.1");

QApplication& app()
{
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    static int argc = 1;
    static char name[] = "kipora_durable_writes_test";
    static char* argv[] = {name, nullptr};
    testing_support::ownHome();
    return *new QApplication(argc, argv);
}

// The program's view in this process, where nothing is written or shown to anyone: its boxes
// are answered, nothing starts, nothing is fetched.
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
    QPoint newNews, title, exit;
};

const Spots& spots()
{
    static const Spots found = [] {
        app();
        testing_support::ProgramFolder pf;
        LayoutPlatform p;
        p.folder = pf.path();
        view::QtHost host(p);
        forms::setFormHost(p, &host);
        auto form = std::make_unique<Form1>(p);
        Form1& f = *form;
        host.guard(f, [&f] { if (f.Load) f.Load(); });
        host.guard(f, [&f] { f.show(); });
        QMainWindow* w = host.window(f);
        wm_test::mustWaitFor([w] { return w && w->windowHandle() && w->windowHandle()->isExposed(); },
                             "the program's window in the test process to show, to find where to click", Long);
        auto at = [&](const forms::Control& c) {
            host.window(f);
            QWidget* x = host.widget(c);
            return x && w ? x->mapTo(w, x->rect().center()) : QPoint();
        };
        Spots s;
        s.newNews = at(f.PictCom1[0]);
        s.exit = at(f.PictCom[7]);
        host.guard(f, [&f] { f.Command18.press(); });   // a new news opens the editor
        s.title = at(f.Text1);
        return s;
    }();
    return found;
}

// KiporaKR on a program folder of its own (the data package beside it), started with every
// folder sync failing.
class Program {
public:
    explicit Program(const QString& display) : display_(display)
    {
        app();
        const QString exe = pf.path(QStringLiteral("KiporaKR"));
        if (::link(KIPORA_PROGRAM, QFile::encodeName(exe).constData()) != 0)
            QFile::copy(QStringLiteral(KIPORA_PROGRAM), exe);
        if (!flagFolder_.isValid() || !QFile(flag()).open(QIODevice::WriteOnly))
            wm_test::stopTest("the file that makes the folder syncs fail could not be made");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("SESSION_MANAGER"));
        env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KIPORA_FOLDER_SYNC_PRELOAD));
        env.insert(QStringLiteral("KIPORA_FOLDER_SYNC_FAILS_WHILE"), flag());
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(pf.path());
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process.setReadChannel(QProcess::StandardError);
        process.setChildProcessModifier([] {
            for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) std::signal(s, SIG_DFL);
        });
        process.start(exe, {});
        if (!process.waitForStarted(Long))
            wm_test::stopTest("KiporaKR could not be started: " + process.errorString().toStdString());
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(Long);
        }
        const QString printed = log();
        if (!printed.isEmpty()) std::fprintf(stderr, "KiporaKR printed:\n%s\n", printed.toLocal8Bit().constData());
    }
    QString flag() const { return flagFolder_.filePath(QStringLiteral("folder-sync-fails")); }
    QStringList windows() const { return wm_test::visibleWindowsOf(display_, process.processId()); }
    QString tool(const QString& name, const QStringList& arguments) const
    {
        return wm_test::runTool(display_, name, arguments, Long);
    }
    // The program's box: a window under its caption narrower than the main window.
    QString box()
    {
        QString found;
        waitFor([&] {
            for (const QString& w : windows())
                if (w != main && wm_test::widthOf(display_, w) < 600
                    && tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), w}).trimmed() == Caption)
                    found = w;
            return !found.isEmpty();
        }, Long);
        return found;
    }
    bool answer(const QString& box, const QString& key = QStringLiteral("Return"))
    {
        tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        tool(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        return waitFor([&] { return !windows().contains(box); }, Long);
    }
    bool started()
    {
        return waitFor([&] {
            for (const QString& id : windows())
                if (wm_test::widthOf(display_, id) >= 600) main = id;
            return !main.isEmpty();
        }, Long);
    }
    void click(QPoint at) const
    {
        tool(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QStringLiteral("--window"), main, QString::number(at.x()),
              QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("mousemove"),
              QStringLiteral("--window"), main, QStringLiteral("--sync"), QString::number(at.x() + 1),
              QString::number(at.y())});
    }
    void type(const QString& text) const
    {
        tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }
    QString log()
    {
        if (process.state() == QProcess::Running)
            while (process.waitForReadyRead(0)) {
            }
        log_ += QString::fromUtf8(process.readAllStandardError());
        return log_;
    }
    bool endsWith(int status)
    {
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(Long)) return false;
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == status;
    }
    QByteArray file(const QString& name) const { return pf.exists(name) ? pf.readBytes(name) : QByteArray(); }

    testing_support::ProgramFolder pf;
    QProcess process;
    QString main;

private:
    QString display_;
    QTemporaryDir flagFolder_;
    QString log_;
};

const QString ToldOnce = QStringLiteral("the user is told that the disk did not confirm a write");

class FolderSyncFailing : public ::testing::TestWithParam<bool> {};

// From its start to its exit every write is in place but not made durable: the options file at
// the start, the new news, its category file, the news saved at the exit. The program starts and
// runs on, shows one box for them all (answered with Enter), names each file in its log, lists
// the new news at once, and the exit button's "Да" ends it with the failure status the end of
// the session gives.
TEST_P(FolderSyncFailing, TheProgramStartsRunsOnTellsOnceAndItsExitSaysNotDurable)
{
    WM_SESSION(x);
    if (GetParam()) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    spots();
    Program program(x->display());

    // The start-up rewrites the options file: its box shows before the window.
    const QString told = program.box();
    ASSERT_FALSE(told.isEmpty()) << "no box at the start\n" << program.log().toStdString();
    ASSERT_TRUE(program.answer(told));
    ASSERT_TRUE(program.started()) << program.log().toStdString();

    // A new news: made, listed and open, with no box.
    program.click(spots().newNews);
    ASSERT_TRUE(waitFor([&] { return !program.file(QStringLiteral("MyNews/0001.txt")).isEmpty(); }, Long))
        << program.log().toStdString();
    program.click(spots().title);
    program.type(QStringLiteral("Unsynced title"));

    // Выход: the save, then its question, answered "Да" (Enter: its first button).
    program.click(spots().exit);
    const QString question = program.box();
    ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.answer(question));
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode() << "\n"
                                     << program.log().toStdString();

    EXPECT_TRUE(program.file(QStringLiteral("MyNews/0001.txt")).contains("\r\nUnsynced title\r\n"));
    const QString log = program.log();
    EXPECT_EQ(log.count(ToldOnce), 1) << log.toStdString();
    for (const char* file : {"DateKP/Options.kpb", "MyNews/0001.txt", "MyNews/NewsCategory.kph"})
        EXPECT_TRUE(log.contains(QStringLiteral("written, but not made durable: ") + program.pf.path(QString::fromUtf8(file))))
            << file << "\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Произошла ошибка"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("повреждён"))) << log.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Desktops, FolderSyncFailing, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "openbox" : "bare");
                         });

} // namespace
