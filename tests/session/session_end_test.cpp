// The end of the desktop session (SIGTERM, SIGHUP, SIGINT, SIGQUIT, the display going away)
// while the real program runs: the news being typed is saved and the program ends as by its close;
// a news that cannot be written ends it with a failure; a start-up stopped by its box ends so too.
#include "SessionTestSupport.h"

#include "platform/QtPlatform.h"
#include "platform/SessionEnd.h"
#include "runtime/Runtime.h"

#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <ostream>

using namespace session_test;

namespace {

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

} // namespace
