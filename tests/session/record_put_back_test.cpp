// The real program started, on a real X display with openbox and without, after a move of a site
// killed between the renames of the site record (the crash tests' program and stand-in): the
// start puts the record back and says so in the notice bar of its main window, naming the files,
// with no box to answer; the bar covers none of the boxes the user types in, and its OK closes it.
#include "RecordSession.h"

#include "durable/SiteRecordChecks.h"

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

class RecordPutBack : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(RecordPutBack, TheStartTellsOfItInTheBarAndAsksNothing)
{
    const bool windowManager = GetParam();
    WM_SESSION(x);
    if (windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Install install;
    const QList<QByteArray> before = recordWithAMoveKilled(install);
    ASSERT_FALSE(before.isEmpty()) << "no kill fell between the renames of the move";
    const QList<QByteArray> killed = durable_test::recordBytes(install.folder());
    ASSERT_NE(killed, before);

    Running program(install, display(*x));
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    QRect bar;
    ASSERT_TRUE(waitFor([&] { return !(bar = noticeBar(program, display(*x))).isEmpty(); }, Long))
        << program.log().toStdString();
    // The files the kill left new are named, not those it never reached.
    QStringList putBack;
    for (qsizetype i = 0; i < before.size(); ++i)
        if (killed[i] != before[i]) putBack.append(durable_test::RecordNames[i]);
    const bool one = putBack.size() == 1;
    ASSERT_TRUE(program.logs(QStringLiteral("notice: Kipora KR v 2.7.1 - Последнее изменение базы сайтов отменено: "
                                            "его запись прервалась, и ") +
                             (one ? QStringLiteral("файл ") : QStringLiteral("файлы ")) +
                             putBack.join(QStringLiteral(", ")) +
                             (one ? QStringLiteral(" (...\\DateKP) возвращён к прежнему виду.")
                                  : QStringLiteral(" (...\\DateKP) возвращены к прежнему виду."))))
        << program.log().toStdString();
    EXPECT_EQ(durable_test::recordBytes(install.folder()), before);
    // No box: the main window alone shows, the bar in it, clear of the boxes the user types in.
    EXPECT_EQ(program.windows(), QStringList{program.main});
    EXPECT_TRUE(coversNoBox(bar, sizeOf(display(*x), program.main), session_test::noticeText(program)));
    EXPECT_GT(bar.width(), 600) << describe(bar);
    // Its whole text shows: wrapped over more than one line, all of it inside the bar (what the
    // user should do is its last sentence).
    EXPECT_GT(session_test::linesIn(program, bar), 1) << describe(bar);

    // Where the bar and the window were at the click, and where they are after it, should it miss.
    const auto where = [&](const QRect& shown) {
        const QSize window = sizeOf(display(*x), program.main);
        return "the bar at " + describe(shown) + " in a window of " + std::to_string(window.width()) + "x" +
               std::to_string(window.height());
    };
    const std::string clickedAt = where(bar);
    // Its OK, at the bar's right end, closes it; it was told once.
    program.click(QPoint(bar.right() - 30, bar.center().y()));
    QRect after;
    ASSERT_TRUE(waitFor([&] { return (after = noticeBar(program, display(*x))).isEmpty(); }, Long))
        << "clicked at " << clickedAt << "; now " << where(after) << "\n"
        << program.log().toStdString();
    EXPECT_EQ(program.log().count(QStringLiteral("notice: ")), 1) << program.log().toStdString();
    program.signal(SIGTERM);
    EXPECT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, RecordPutBack, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "UnderOpenbox" : "WithoutWindowManager";
                         });
