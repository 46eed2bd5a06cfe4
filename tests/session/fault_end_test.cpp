// The real program, on a real X display (Xvfb, with openbox and without), worked with the X
// tools as a user works it, where a data file cannot be written: a per-site file that cannot be
// written loses no site the user adds, and a file whose failure ends the program saves the news
// being typed first, and the exit status says the program failed.
#include "SessionTestSupport.h"

#include "app/Form1.h"
#include "app/Form3.h"
#include "sitebase/Form5.h"
#include "support/Immutable.h"
#include "view/QtHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QMainWindow>
#include <QWindow>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using session_test::Install;
using session_test::LayoutView;
using session_test::Long;
using session_test::newBox;
using session_test::Running;
using session_test::sizeOf;
using session_test::titleOf;
using wm_test::waitFor;

namespace {

// Where the user clicks, from the top-left corner of the window it is in.
struct Spots {
    QPoint newNews, title, category, settings, templatesTab, constructor, addSites, exit;
    QPoint settingsOk;          // in the settings dialog
    QPoint addingText, addingOk;   // in the site-adding dialog
};

// Found on the program's own view in this process, its main window as large as the real one
// shows (size): each dialog measured while it shows, then closed.
Spots findSpots(QSize size)
{
    LayoutView layout;
    view::QtHost& host = layout.host();
    Form1& f = layout.form();
    Spots s;
    layout.sizeLike(size);
    auto at = [&layout](const forms::Form& form, const forms::Control& c) { return layout.placeOf(form, c).center(); };
    s.newNews = at(f, f.PictCom1[0]);
    s.settings = at(f, f.PictCom[5]);
    s.exit = at(f, f.PictCom[7]);
    host.guard(f, [&f] { f.Command18.press(); });   // a new news opens the editor
    s.title = at(f, f.Text1);
    s.category = at(f, f.Combo2);
    s.templatesTab = at(f, f.PictCom[2]);
    host.guard(f, [&f] { f.Option2.setValue(true); });   // ШАБЛОНЫ
    s.constructor = at(f, f.PictCom4[0]);
    host.guard(f, [&f] { f.Check20.setValue(1); });   // КОНСТРУКТОР
    s.addSites = at(f, f.PictCom6[6]);
    session_test::measureDialog(host, f, f.Command4, f.form3(),
                                [&] { s.settingsOk = at(f.form3(), f.form3().Pict3Com3[0]); });
    session_test::measureDialog(host, f, f.Command27, f.form5(), [&] {
        s.addingText = at(f.form5(), f.form5().Text1);
        s.addingOk = at(f.form5(), f.form5().Pict5Com[1]);
    });
    if (s.settingsOk.isNull() || s.addingText.isNull() || s.addingOk.isNull())
        wm_test::stopTest("a dialog of the program in the test process did not show, to find where to click");
    return s;
}

// The news file as text ("" before there is one).
QString newsText(const Install& install)
{
    const QString file = QStringLiteral("MyNews/0001.txt");
    return install.pf.exists(file) ? install.pf.readText(file) : QString();
}

// A new news with its title typed: the news file is there, the title not yet saved.
::testing::AssertionResult typeTitle(Running& program, const Install& install, const Spots& at, const QString& title)
{
    program.click(at.newNews);
    if (!waitFor([&] { return !install.news().isEmpty(); }, Long))
        return ::testing::AssertionFailure() << "no news file after a click on the new news button\n"
                                             << program.log().toStdString();
    program.click(at.title);
    program.type(title);
    return ::testing::AssertionSuccess();
}

class FaultUnder : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        x = wm_test::XSession::get();
        if (!x) GTEST_SKIP() << wm_test::XSession::why().toStdString();
        if (GetParam()) ASSERT_TRUE(x->startWindowManager());
        else x->stopWindowManager();
    }
    wm_test::XSession* x = nullptr;
};

class PerSiteFiles : public FaultUnder {};
class EndForAFile : public FaultUnder {};

std::string underName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; }

} // namespace

// NoFO.kpb and Stat.kpb cannot be written (immutable): the site typed into the adding dialog of
// the site-settings mode is added and reaches Baza.kpb at once, after the sites already there
// (the refused hosts, shorter, still give every site its own line); a box titled with the caption
// names NoFO.kpb and says that its change waits, and the program goes on, as the saves of the
// refused hosts go on. Ended by SIGTERM with that change still unwritten, it ends with a failure
// status, the refused hosts as they were and the news kept.
TEST_P(PerSiteFiles, ASiteAddedWhileTheyCannotBeWrittenReachesTheSiteBase)
{
    Install install;
    const QString nofo = install.pf.path(QStringLiteral("DateKP/NoFO.kpb"));
    const QString stat = install.pf.path(QStringLiteral("DateKP/Stat.kpb"));
    Running program(install, x->display());
    ASSERT_TRUE(program.started()) << "the program's main window does not show\n" << program.log().toStdString();
    const Spots at = findSpots(sizeOf(x->display(), program.main));
    ASSERT_TRUE(typeTitle(program, install, at, QStringLiteral("Title kept")));
    // A news goes to the templates with its category chosen: the first of the list.
    program.click(at.category);
    program.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("Down"),
                     QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return program.windows() == QStringList{program.main}; }, Long));
    testing_support::Immutable lockedHosts(nofo);
    KIPORA_REQUIRE_IMMUTABLE(lockedHosts);
    testing_support::Immutable lockedStats(stat);
    KIPORA_REQUIRE_IMMUTABLE(lockedStats);
    const QByteArray hostsBefore = install.pf.readBytes(QStringLiteral("DateKP/NoFO.kpb"));
    const QString bazaBefore = install.pf.readText(QStringLiteral("DateKP/Baza.kpb"));

    program.click(at.templatesTab);
    program.click(at.constructor);
    program.click(at.addSites);
    const QString dialog = newBox(program, {program.main});
    ASSERT_FALSE(dialog.isEmpty()) << program.log().toStdString();
    program.click(dialog, at.addingText);
    program.type(QStringLiteral("newsite.ru"));
    program.click(dialog, at.addingOk);
    const QString box = newBox(program, {program.main, dialog});
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    EXPECT_EQ(titleOf(x->display(), box), QStringLiteral("Kipora KR v 2.7.1"));
    ASSERT_TRUE(program.answer(box));
    const QString told = newBox(program, {program.main, dialog, box});
    ASSERT_FALSE(told.isEmpty()) << program.log().toStdString();
    EXPECT_EQ(titleOf(x->display(), told), QStringLiteral("Kipora KR v 2.7.1"));
    ASSERT_TRUE(program.logs(QStringLiteral("the site record is not written: ") + nofo)) << program.log().toStdString();
    ASSERT_TRUE(program.logs(QStringLiteral("the user is told that a change waits for the disk: ") + nofo));
    ASSERT_TRUE(program.answer(told));
    ASSERT_TRUE(waitFor([&] { return program.windows() == QStringList{program.main}; }, Long));
    ASSERT_TRUE(session_test::running(program)) << program.log().toStdString();
    const QString baza = install.pf.readText(QStringLiteral("DateKP/Baza.kpb"));
    // The sites before it first (the program's own extra site, absent from the package's file,
    // is written with it).
    EXPECT_TRUE(baza.startsWith(bazaBefore.trimmed()) && baza.contains(QStringLiteral("\r\n+++\r\nnewsite.ru, ")))
        << baza.toStdString();
    EXPECT_EQ(install.pf.readBytes(QStringLiteral("DateKP/NoFO.kpb")), hostsBefore);
    program.signal(SIGTERM);
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_EQ(install.pf.readText(QStringLiteral("DateKP/Baza.kpb")), baza);
    EXPECT_EQ(install.pf.readBytes(QStringLiteral("DateKP/NoFO.kpb")), hostsBefore);
    EXPECT_TRUE(newsText(install).contains(QStringLiteral("\r\nTitle kept\r\n")));
}

INSTANTIATE_TEST_SUITE_P(Display, PerSiteFiles, ::testing::Bool(), underName);

// Options.kpb cannot be written when the settings are stored (Настройки, OK): before its
// damaged-file box the news being typed is saved, and the log says so; the box's OK ends the
// program with a failure status.
TEST_P(EndForAFile, TheOptionsFileFailingSavesTheTypedNewsFirst)
{
    Install install;
    Running program(install, x->display());
    ASSERT_TRUE(program.started()) << "the program's main window does not show\n" << program.log().toStdString();
    const Spots at = findSpots(sizeOf(x->display(), program.main));
    ASSERT_TRUE(typeTitle(program, install, at, QStringLiteral("Title before the end")));
    // Root: the file immutable; anyone else: its folder read-only, so no new file takes its name.
    const QString options = install.pf.path(QStringLiteral("DateKP/Options.kpb"));
    const QString data = install.pf.path(QStringLiteral("DateKP"));
    std::unique_ptr<testing_support::Immutable> locked;
    if (::geteuid() == 0) {
        locked = std::make_unique<testing_support::Immutable>(options);
        KIPORA_REQUIRE_IMMUTABLE(*locked);
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0500), 0);
    }
    struct Restore {
        QString data;
        ~Restore() { ::chmod(QFile::encodeName(data).constData(), 0700); }
    } restore{data};
    const QByteArray before = install.pf.readBytes(QStringLiteral("DateKP/Options.kpb"));

    program.click(at.settings);
    const QString dialog = newBox(program, {program.main});
    ASSERT_FALSE(dialog.isEmpty()) << program.log().toStdString();
    program.click(dialog, at.settingsOk);
    const QString box = newBox(program, {program.main, dialog});
    ASSERT_FALSE(box.isEmpty()) << program.log().toStdString();
    EXPECT_EQ(titleOf(x->display(), box), QStringLiteral("Kipora KR v 2.7.1 - Критическая ошибка"));
    // Saved before the box shows.
    EXPECT_TRUE(newsText(install).contains(QStringLiteral("\r\nTitle before the end\r\n"))) << newsText(install).toStdString();
    ASSERT_TRUE(program.answer(box) || program.process.state() == QProcess::NotRunning);
    ASSERT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    EXPECT_EQ(install.pf.readBytes(QStringLiteral("DateKP/Options.kpb")), before);
    const QString log = program.log();
    EXPECT_TRUE(log.contains(QStringLiteral("the program ends: ВНИМАНИЕ!!! Файл: [...DateKP\\Options.kpb]"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("the news being edited is saved: 0001.txt"))) << log.toStdString();
}

// The disk fails every write while the settings are stored (a stand-in preloaded into the
// program fails each rename and link with EIO while a file of the test is there): Настройки, OK.
// The end's own save of the news fails: its error box, then the end's message asks as the exit
// does; each answered with Enter, its default. The program runs on with the typed title, the
// settings taken as after a write (the dialog gone), the options file as it was; once the disk
// writes again, the exit button's save writes the title and the settings, and "Да" ends the
// program with success.
TEST_P(EndForAFile, TheNewsUnsavedTooTheDefaultAnswerKeepsTheProgramAndTheTypedNews)
{
    QTemporaryDir flagFolder;
    ASSERT_TRUE(flagFolder.isValid());
    const QString flag = flagFolder.filePath(QStringLiteral("writes-fail"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KIPORA_DISK_FAILS_PRELOAD));
    env.insert(QStringLiteral("KIPORA_RENAMES_FAIL_WHILE"), flag);
    Install install;
    Running program(install, x->display(), env);
    ASSERT_TRUE(program.started()) << "the program's main window does not show\n" << program.log().toStdString();
    const Spots at = findSpots(sizeOf(x->display(), program.main));
    ASSERT_TRUE(typeTitle(program, install, at, QStringLiteral("TT typed")));
    const QByteArray options = install.pf.readBytes(QStringLiteral("DateKP/Options.kpb"));
    const QByteArray news = install.pf.readBytes(QStringLiteral("MyNews/0001.txt"));
    ASSERT_TRUE(QFile(flag).open(QIODevice::WriteOnly));

    program.click(at.settings);
    const QString dialog = newBox(program, {program.main});
    ASSERT_FALSE(dialog.isEmpty()) << program.log().toStdString();
    program.click(dialog, at.settingsOk);
    const QString error = newBox(program, {program.main, dialog});
    ASSERT_FALSE(error.isEmpty()) << program.log().toStdString();
    ASSERT_TRUE(program.answer(error)) << program.log().toStdString();
    const QString question = newBox(program, {program.main, dialog, error});
    ASSERT_FALSE(question.isEmpty()) << program.log().toStdString();
    EXPECT_EQ(titleOf(x->display(), question), QStringLiteral("Kipora KR v 2.7.1"));
    EXPECT_TRUE(program.log().contains(QStringLiteral("the news being edited could not be saved"))) << program.log().toStdString();
    ASSERT_TRUE(program.answer(question)) << program.log().toStdString();

    // Enter took "Нет": the program goes on, the settings taken and their dialog gone.
    ASSERT_TRUE(program.logs(QStringLiteral("the end is called off by the user"))) << program.log().toStdString();
    EXPECT_TRUE(waitFor([&] { return program.windows() == QStringList({program.main}); }, Long))
        << program.windows().join(u' ').toStdString();
    EXPECT_EQ(program.process.state(), QProcess::Running);
    EXPECT_EQ(install.pf.readBytes(QStringLiteral("DateKP/Options.kpb")), options);
    EXPECT_EQ(install.pf.readBytes(QStringLiteral("MyNews/0001.txt")), news);

    // The disk writes again: the exit button saves the title and writes the settings.
    ASSERT_TRUE(QFile::remove(flag));
    program.click(at.exit);
    const QString sure = newBox(program, {program.main});
    ASSERT_FALSE(sure.isEmpty()) << program.log().toStdString();
    EXPECT_TRUE(newsText(install).contains(QStringLiteral("\r\nTT typed\r\n"))) << newsText(install).toStdString();
    ASSERT_TRUE(program.answer(sure) || program.process.state() == QProcess::NotRunning);
    ASSERT_TRUE(program.endsWith(0)) << program.process.exitStatus() << " " << program.process.exitCode() << "\n"
                                     << program.log().toStdString();
    EXPECT_TRUE(newsText(install).contains(QStringLiteral("\r\nTT typed\r\n"))) << newsText(install).toStdString();
    EXPECT_TRUE(program.log().contains(QStringLiteral("the change that waited for the disk is written")))
        << program.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Display, EndForAFile, ::testing::Bool(), underName);
