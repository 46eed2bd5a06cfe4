// The real program started, on a real X display with openbox and without, after a move of a site
// killed between the renames of the site record, a digit of its journal's end line then changed:
// the start asks whether to make the site base whole, before any window of its own. Escape leaves
// everything as it is and leads to the box that stops the start; started again, the user picks
// "Да" with the keyboard (two steps back from the default "Отмена"): the main window opens on the
// record as it was before the move, and its notice bar says so.
#include "RecordSession.h"

#include "durable/SiteRecordChecks.h"

#include <QDir>
#include <csignal>

using session_test::display;
using session_test::Install;
using session_test::Long;
using session_test::newBox;
using session_test::noticeBar;
using session_test::recordWithAMoveKilled;
using session_test::Running;
using wm_test::waitFor;

namespace {

class RecordMadeWhole : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(RecordMadeWhole, TheStartsQuestionIsAnsweredWithTheKeyboard)
{
    const bool windowManager = GetParam();
    WM_SESSION(x);
    if (windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Install install;
    const QList<QByteArray> before = recordWithAMoveKilled(install);
    ASSERT_FALSE(before.isEmpty()) << "no kill fell between the renames of the move";
    const QString journal = QStringLiteral("DateKP/.kp-journal");
    QByteArray damaged = install.pf.readBytes(journal);
    damaged[damaged.size() - 2] = damaged[damaged.size() - 2] == 'a' ? 'b' : 'a';
    install.pf.writeBytes(journal, damaged);
    const QList<QByteArray> apart = durable_test::recordBytes(install.folder());
    ASSERT_NE(apart, before);

    {
        Running program(install, display(*x));
        const QString question = newBox(program, {});
        ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        // The start's box, then the end.
        const QString stopped = newBox(program, {question});
        ASSERT_FALSE(stopped.isEmpty()) << program.log().toStdString();
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), stopped});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(waitFor([&] { return program.process.state() == QProcess::NotRunning; }, Long));
        const QString told = program.log();
        EXPECT_TRUE(told.contains(QStringLiteral("left the files as they are"))) << told.toStdString();
        EXPECT_EQ(install.pf.readBytes(journal), damaged);
        EXPECT_EQ(durable_test::recordBytes(install.folder()), apart);
    }
    Running program(install, display(*x));
    const QString question = newBox(program, {});
    ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
    program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
    program.xdotool(
        {QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("space")});
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    QRect bar;
    ASSERT_TRUE(waitFor([&] { return !(bar = noticeBar(program, display(*x))).isEmpty(); }, Long))
        << program.log().toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("База сайтов возвращена к прежнему виду, как вы выбрали")))
        << program.log().toStdString();
    EXPECT_EQ(durable_test::recordBytes(install.folder()), before);
    EXPECT_FALSE(install.pf.exists(journal));
    EXPECT_EQ(program.windows(), QStringList{program.main});
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RecordMadeWhole, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });
