// The real program started, on a real X display with openbox and without, after a move of a site
// killed between the renames of the site record, its journal then damaged: the start that refused
// it kept the write's files as copies; once the journal is removed as its box says, the next start
// opens and says in the notice bar of its main window that the site base may be apart, naming the
// copies with the file and state each holds; the bar covers none of the boxes the user types in.
// Once the copies are gone, the start after it says nothing.
#include "RecordSession.h"

#include "app/RecordCopies.h"
#include "durable/SiteRecordChecks.h"
#include "platform/FilesTogether.h"

#include <QDir>
#include <csignal>

using session_test::coversNoBox;
using session_test::describe;
using session_test::display;
using session_test::Install;
using session_test::Long;
using session_test::noticeBar;
using session_test::recordWithAMoveKilled;
using session_test::Running;
using session_test::sizeOf;
using wm_test::waitFor;

namespace {

class RecordApart : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(RecordApart, EveryStartTellsOfItInTheBarUntilTheCopiesAreGone)
{
    const bool windowManager = GetParam();
    WM_SESSION(x);
    if (windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Install install;
    ASSERT_FALSE(recordWithAMoveKilled(install).isEmpty()) << "no kill fell between the renames of the move";
    const QString dateKP = install.folder() + QStringLiteral("/DateKP");
    install.pf.writeBytes(QStringLiteral("DateKP/.kp-journal"), "KiporaKR files writ");
    // The start that refuses, as the program's: its copies kept, its note made; then the journal
    // removed as its box says.
    const platform::Mended refused = platform::mendFilesTogether(dateKP, durable_test::RecordNames);
    ASSERT_EQ(refused.failure, platform::MendFailure::Damaged);
    ASSERT_FALSE(refused.saved.isEmpty());
    app::NoteRefusedMend(dateKP, dateKP, refused);
    ASSERT_TRUE(QFile::remove(dateKP + QStringLiteral("/.kp-journal")));

    {
        Running program(install, display(*x));
        ASSERT_TRUE(program.started()) << program.log().toStdString();
        QRect bar;
        ASSERT_TRUE(waitFor([&] { return !(bar = noticeBar(program, display(*x))).isEmpty(); }, Long))
            << program.log().toStdString();
        const QString told = program.log();
        EXPECT_TRUE(told.contains(QStringLiteral("Файлы базы сайтов могут быть записаны не до конца"))) << told.toStdString();
        for (const QString& name : refused.saved)
            EXPECT_TRUE(told.contains(QStringLiteral("...\\DateKP\\") + name + QStringLiteral(" — ")))
                << name.toStdString() << "\n" << told.toStdString();
        EXPECT_EQ(program.windows(), QStringList{program.main});
        EXPECT_TRUE(coversNoBox(bar, sizeOf(display(*x), program.main), session_test::noticeText(program)));
        EXPECT_GT(session_test::linesIn(program, bar), 1) << describe(bar);
        program.signal(SIGTERM);
        EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
    }
    // The copies deleted once the user has checked the record: the next start says nothing of it.
    for (const QString& name : refused.saved) ASSERT_TRUE(QFile::remove(dateKP + u'/' + name));
    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    ASSERT_TRUE(session_test::waitIdle(program)) << program.log().toStdString();
    EXPECT_FALSE(program.log().contains(QStringLiteral("могут быть записаны не до конца"))) << program.log().toStdString();
    EXPECT_FALSE(QFile::exists(dateKP + QStringLiteral("/kp-copies.txt")));
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RecordApart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });
