// The real program, on a real X display (Xvfb, with openbox and without), worked with the X
// tools as a user works it, while the disk fails every write below the program's writer (a
// stand-in preloaded into it fails each rename and link with EIO while a file of the test is
// there): a data file the program must keep cannot be written, and the end for it either ends the
// program (the news file already holds what the editor shows) or asks, the news being unsaved
// too, and "Нет" calls it off. Every box is answered with its default, as a user pressing Enter
// does; then the disk heals, Выход ends the program, and the next start must show what the user
// saw before Выход: what the program showed as taken reached its file.
#include "SessionTestSupport.h"
#include "Xsm.h"

#include "app/Form1.h"
#include "app/Form3.h"
#include "sitebase/Form5.h"
#include "view/QtHost.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QMainWindow>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <vector>

using session_test::Install;
using session_test::LayoutView;
using session_test::Long;
using session_test::newBox;
using session_test::Running;
using session_test::shot;
using session_test::sizeOf;
using session_test::titleOf;
using wm_test::waitFor;

namespace {

const QString Caption = QStringLiteral("Kipora KR v 2.7.1");
const QString CriticalCaption = Caption + QStringLiteral(" - Критическая ошибка");
const QString CalledOff = QStringLiteral("the end is called off by the user");
// The category scan's window asks nothing: it closes by itself once the scan is done, and the
// user waits for it (or for the box it opens over itself).
const QString ScanCaption = Caption + QStringLiteral(" - Подготовка категорий");

// Where the user clicks, from the top-left corner of the window it is in, and what the tests
// look at there.
struct Spots {
    QPoint newNews, title, category, settings, templatesTab, constructor, addSites, exit;
    QRect constructorFace;              // the middle of КОНСТРУКТОР's button
    QPoint settingsOk, settingsClose;   // in the settings dialog
    QRect firstOption;                  // in the settings dialog: the middle of its first check box
    QPoint addingText, addingOk, addingCancel;   // in the site-adding dialog
    QRect siteList;                     // the templates page's list of sites (КОНСТРУКТОР on)
    QPoint newsTab, editorTab;          // НОВОСТИ, РЕДАКТОР
    QRect deleteNews, newsList, filter;   // on the news page: the delete button, the list, the filter
    QPoint programsTab;                   // ПРОГРАММЫ
    QRect newsTabFace, programsTabFace;   // the middles of НОВОСТИ's and ПРОГРАММЫ's buttons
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
    auto rect = [&layout](const forms::Form& form, const forms::Control& c) { return layout.placeOf(form, c); };
    auto at = [&layout](const forms::Form& form, const forms::Control& c) { return layout.placeOf(form, c).center(); };
    s.newNews = at(f, f.PictCom1[0]);
    s.newsTab = at(f, f.PictCom[0]);
    s.editorTab = at(f, f.PictCom[1]);
    s.deleteNews = rect(f, f.PictCom1[2]);
    auto middle = [](const QRect& r) { return r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4); };
    s.newsTabFace = middle(rect(f, f.PictCom[0]));
    s.programsTabFace = middle(rect(f, f.PictCom[3]));
    s.programsTab = at(f, f.PictCom[3]);
    s.newsList = rect(f, f.List6);
    s.filter = rect(f, f.Combo3);
    s.settings = at(f, f.PictCom[5]);
    s.exit = at(f, f.PictCom[7]);
    host.guard(f, [&f] { f.Command18.press(); });   // a new news opens the editor
    s.title = at(f, f.Text1);
    s.category = at(f, f.Combo2);
    s.templatesTab = at(f, f.PictCom[2]);
    host.guard(f, [&f] { f.Option2.setValue(true); });   // ШАБЛОНЫ
    s.constructor = at(f, f.PictCom4[0]);
    const QRect button = rect(f, f.PictCom4[0]);
    s.constructorFace =
        button.adjusted(button.width() / 4, button.height() / 4, -button.width() / 4, -button.height() / 4);
    host.guard(f, [&f] { f.Check20.setValue(1); });   // КОНСТРУКТОР
    s.addSites = at(f, f.PictCom6[6]);
    s.siteList = rect(f, f.List7);
    session_test::measureDialog(host, f, f.Command4, f.form3(), [&] {
        Form3& d = f.form3();
        s.settingsOk = at(d, d.Pict3Com3[0]);
        s.settingsClose = at(d, d.Pict3Com[0]);
        // Its middle only: a focus frame about it is no state of the option.
        const QRect box = rect(d, d.Check1);
        s.firstOption = box.adjusted(box.width() / 4, box.height() / 4, -box.width() / 4, -box.height() / 4);
    });
    session_test::measureDialog(host, f, f.Command27, f.form5(), [&] {
        Form5& d = f.form5();
        s.addingText = at(d, d.Text1);
        s.addingOk = at(d, d.Pict5Com[1]);
        s.addingCancel = at(d, d.Pict5Com[0]);
    });
    if (s.settingsOk.isNull() || s.firstOption.isEmpty() || s.addingText.isNull() || s.addingOk.isNull())
        wm_test::stopTest("a dialog of the program in the test process did not show, to find where to click");
    return s;
}

// Whether a list shows rows: something inside its frame other than its background. (The view
// fills a list some time after its page is drawn.)
bool showsRows(const QImage& list)
{
    if (list.width() < 8 || list.height() < 8) return false;
    const QRgb background = list.pixel(list.width() - 4, list.height() - 4);
    for (int y = 3; y < list.height() - 3; ++y)
        for (int x = 3; x < list.width() - 3; ++x)
            if (list.pixel(x, y) != background) return true;
    return false;
}

// The disk under the program: every rename and link fails while the flag file is there.
class Disk {
public:
    Disk()
    {
        EXPECT_TRUE(folder_.isValid());
        flag_ = folder_.filePath(QStringLiteral("writes-fail"));
    }
    QProcessEnvironment env() const
    {
        QProcessEnvironment e;
        e.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KIPORA_DISK_FAILS_PRELOAD));
        e.insert(QStringLiteral("KIPORA_RENAMES_FAIL_WHILE"), flag_);
        return e;
    }
    bool fail() const { return QFile(flag_).open(QIODevice::WriteOnly); }
    // Only the renames onto the files named fail (the flag file names them, one a line).
    bool failOnly(const QStringList& names) const
    {
        QFile flag(flag_);
        return flag.open(QIODevice::WriteOnly) && flag.write(names.join(u'\n').toUtf8()) > 0;
    }
    bool heal() const { return QFile::remove(flag_); }

private:
    QTemporaryDir folder_;
    QString flag_;
};

// The data file's lines (CR LF ends).
QStringList linesOf(const Install& install, const QString& file)
{
    return install.pf.readText(file).split(QStringLiteral("\r\n"));
}

// Every box that shows is answered with Enter (its default), as a user does, until the program
// has ended or, when untilCalledOff, the log says an end has been called off (no box of that end
// follows): the boxes' windows' titles, in order. Windows given in others are no boxes.
QStringList answerWithDefaults(Running& program, const QString& display, const QStringList& others,
                               bool untilCalledOff)
{
    QStringList titles;
    QStringList seen;
    const qsizetype calledOffBefore = program.log().count(CalledOff);
    std::map<QString, QString> titleOfWindow;   // a window's title stays while it shows
    auto title = [&](const QString& id) {
        auto it = titleOfWindow.find(id);
        if (it != titleOfWindow.end()) return it->second;
        // A window gone before its title was read gives none, and is looked at again if it shows.
        const QString read = titleOf(display, id);
        if (!read.isEmpty()) titleOfWindow.emplace(id, read);
        return read;
    };
    // The topmost window of the program that is neither the main window, one of the others nor
    // the category scan's window; every window above it is named in above. A window without a
    // title is none of the program's boxes: it went (the category scan's window is shown only
    // for a moment) before its title could be read.
    QStringList above;
    auto topBox = [&] {
        QString box;
        above.clear();
        for (const QString& id : program.windows()) {
            const QString t = title(id);
            if (id != program.main && !others.contains(id) && !t.isEmpty() && t != ScanCaption) {
                box = id;
                above.clear();
            } else if (!box.isEmpty()) {
                above.append(title(id));
            }
        }
        return box;
    };
    while (true) {
        QString box;
        waitFor([&] {
            if (program.process.state() == QProcess::NotRunning) return true;
            box = topBox();
            // Once the end is called off, the boxes the handler goes on to show are answered
            // too, until only the windows before the end show.
            const bool calledOff = untilCalledOff && program.log().count(CalledOff) > calledOffBefore;
            return !box.isEmpty() || calledOff;
        }, Long);
        if (box.isEmpty() || program.process.state() == QProcess::NotRunning) break;
        // The box is what the user sees on top: no window of the program covers it once the
        // window manager has stacked the windows (a click on a window raises it some time after
        // the click, and a box mapped meanwhile is stacked above it again).
        const QString shown = box;
        waitFor([&] {
            return program.process.state() == QProcess::NotRunning || topBox() != shown || above.isEmpty();
        }, Long);
        if (program.process.state() != QProcess::NotRunning && topBox() == shown) {
            EXPECT_TRUE(above.isEmpty()) << "the box \"" << title(box).toStdString() << "\" lies beneath "
                                         << above.join(u'|').toStdString();
        }
        if (!seen.contains(box)) {
            seen.append(box);
            titles.append(title(box));
        }
        program.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
        program.xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        // A box that the key did not reach (the keyboard not yet its own) is answered again.
        waitFor([&] { return program.process.state() == QProcess::NotRunning || !program.windows().contains(box); },
                Long / 8);
    }
    return titles;
}

// The titles of the program's windows that show, the topmost last.
std::string windowTitles(const Running& program, const QString& display)
{
    QStringList titles;
    for (const QString& id : program.windows()) titles.append(titleOf(display, id));
    return titles.join(u'|').toStdString();
}

// The program ended, after the boxes given: with a failure status, its critical box last.
void endedWithItsBox(Running& program, const QStringList& boxes)
{
    EXPECT_TRUE(program.endsWith(1)) << program.process.exitStatus() << " " << program.process.exitCode();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), CriticalCaption) << boxes.join(u'|').toStdString();
}

// The display, with a window manager or without, and the program on it over a disk the test
// makes fail.
class EndFixture : public ::testing::Test {
protected:
    void onDisplay(bool windowManager)
    {
        x = wm_test::XSession::get();
        if (!x) GTEST_SKIP() << wm_test::XSession::why().toStdString();
        if (windowManager) ASSERT_TRUE(x->startWindowManager());
        else x->stopWindowManager();
    }

    // The program started from the install, the disk under it as the test makes it; the spots
    // of its main window found once.
    std::unique_ptr<Running> start(const Install& install)
    {
        auto program = std::make_unique<Running>(install, x->display(), disk.env());
        if (!program->started())
            wm_test::stopTest("the program's main window does not show\n" + program->log().toStdString());
        if (!spotsFound) {
            at = findSpots(sizeOf(x->display(), program->main));
            spotsFound = true;
        }
        return program;
    }

    // A new news with its title typed: its file (given, the first news' when not) is there, the
    // title not yet saved.
    ::testing::AssertionResult typeTitle(Running& program, const Install& install, const QString& title,
                                         const QString& file = QStringLiteral("MyNews/0001.txt")) const
    {
        program.click(at.newNews);
        if (!waitFor([&] { return install.pf.exists(file); }, Long))
            return ::testing::AssertionFailure() << "no news file after a click on the new news button\n"
                                                 << program.log().toStdString();
        program.click(at.title);
        program.type(title);
        return ::testing::AssertionSuccess();
    }

    // The pointer moved to a corner of the window (the main window when none is given), away
    // from every button and row, so that none shows its hover face.
    void pointerAway(Running& program, const QString& window = {}) const
    {
        program.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window.isEmpty() ? program.main : window,
                         QStringLiteral("2"), QStringLiteral("2")});
    }

    // What a part of a window of the program shows, the pointer away, once it has stopped
    // changing.
    QImage look(Running& program, const QString& window, const QRect& part) const
    {
        pointerAway(program, window);
        return settledShot(program, window, part);
    }

    // On the next start, a part of the main window (a list) comes to show as expected; when it
    // does not, the windows that show tell whether a box of the program stands in the way.
    ::testing::AssertionResult comesToShow(Running& program, const QRect& list, const QImage& expected) const
    {
        pointerAway(program);
        if (waitFor([&] { return shot(program.main, list) == expected; }, Long)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the windows: " << windowTitles(program, x->display());
    }

    // The program started again: its settings show the first option as expected, and close
    // with their own button.
    ::testing::AssertionResult nextStartShowsOption(const Install& install, const QImage& expected)
    {
        auto next = start(install);
        const QString dialog = openSettings(*next);
        if (dialog.isEmpty()) return ::testing::AssertionFailure() << "no settings\n" << next->log().toStdString();
        const bool alike = look(*next, dialog, at.firstOption) == expected;
        if (auto closed = closeWith(*next, dialog, at.settingsClose); !closed) return closed;
        if (alike) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the next start shows the first option otherwise";
    }

    // A change waits for the disk: Настройки taken while every write fails (the news typed
    // unsaved), the end called off with Enter, the settings closed if they stay; then the disk
    // heals, the main window alone showing.
    ::testing::AssertionResult changeWaitingOnHealedDisk(Running& program) const
    {
        QString dialog;
        QImage ticked;
        if (auto kept = settingsKeptWhileWritesFail(program, dialog, ticked); !kept) return kept;
        // Whether the settings stay is known once the call-off is done: a click meant for a
        // dialog on its way out would land in the main window below it.
        if (!waitIdle(program))
            return ::testing::AssertionFailure() << "the program does not come to rest after the end called off";
        if (program.windows().contains(dialog)) {
            if (auto closed = closeWith(program, dialog, at.settingsClose); !closed) return closed;
        }
        if (!waitFor([&] { return program.windows() == QStringList{program.main}; }, Long))
            return ::testing::AssertionFailure() << "the windows: " << windowTitles(program, x->display());
        if (!disk.heal()) return ::testing::AssertionFailure() << "the disk cannot be healed";
        return ::testing::AssertionSuccess();
    }

    // Настройки opened and its first option, ticked, clicked: the dialog ("" when none shows)
    // and how the option looked ticked.
    ::testing::AssertionResult untickFirstOption(Running& program, QString& dialog, QImage& ticked) const
    {
        dialog = openSettings(program);
        if (dialog.isEmpty()) return ::testing::AssertionFailure() << "no settings\n" << program.log().toStdString();
        ticked = look(program, dialog, at.firstOption);
        const std::string before = onScreen(program);
        program.click(dialog, at.firstOption.center());
        pointerAway(program, dialog);
        if (waitFor([&] { return shot(dialog, at.firstOption) != ticked; }, Long))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the first option's box stays ticked; the dialog taken: "
                                             << dialog.toStdString() << "\nbefore the click:\n" << before
                                             << "after:\n" << onScreen(program) << program.log().toStdString();
    }

    // The program's windows as the X server has them (id, place, size, title) and where the
    // pointer is: what a failed check saw.
    std::string onScreen(const Running& program) const
    {
        std::string s;
        for (const QString& id : program.windows()) {
            const QString info = windowInfo(id);
            s += id.toStdString() + " at " + infoValue(info, "Absolute upper-left X:").toStdString() + "," +
                 infoValue(info, "Absolute upper-left Y:").toStdString() + " " +
                 infoValue(info, "Width:").toStdString() + "x" + infoValue(info, "Height:").toStdString() + " \"" +
                 titleOf(x->display(), id).toStdString() + "\"\n";
        }
        return s + "pointer: " +
               session_test::xTool(x->display(), QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")})
                   .trimmed()
                   .toStdString() +
               "\n";
    }

    // What xwininfo tells of a window, and one value of it.
    QString windowInfo(const QString& window) const
    {
        return session_test::xTool(x->display(), QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    }
    static QString infoValue(const QString& info, const char* name)
    {
        const QLatin1String key(name);
        const qsizetype at = info.indexOf(key);
        return at < 0 ? QString() : info.mid(at + key.size()).section(u'\n', 0, 0).trimmed();
    }

    // Настройки, its first option unticked, OK while every write fails (the news typed unsaved):
    // every box answered with Enter, the end is called off and the program goes on.
    ::testing::AssertionResult settingsKeptWhileWritesFail(Running& program, QString& dialog, QImage& ticked) const
    {
        if (auto unticked = untickFirstOption(program, dialog, ticked); !unticked) return unticked;
        if (!disk.fail()) return ::testing::AssertionFailure() << "the disk cannot be made to fail";
        program.click(dialog, at.settingsOk);
        const QStringList boxes = answerWithDefaults(program, x->display(), {dialog}, true);
        if (program.process.state() == QProcess::Running && program.logs(CalledOff))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the end is not called off: " << boxes.join(u'|').toStdString() << "\n"
                                             << program.log().toStdString();
    }

    // The settings dialog opened with a click on Настройки: its window once the program has
    // drawn it ("" when none shows). A window just mapped shows what lay beneath it until its
    // program draws it (the program's windows have no background of their own), so the dialog
    // counts as drawn once it shows something else than the main window showed there before.
    QString openSettings(Running& program) const
    {
        pointerAway(program);
        const QImage beneath = shot(program.main, QRect(0, 0, -1, -1));
        program.click(at.settings);
        const QString dialog = newBox(program, {program.main});
        if (dialog.isEmpty()) return dialog;
        const QPoint offset = placeOf(dialog) - placeOf(program.main);
        if (!waitFor([&] {
                const QImage now = shot(dialog, QRect(0, 0, -1, -1));
                return !now.isNull() && now != beneath.copy(QRect(offset, now.size()));
            }, Long))
            return QString();
        return dialog;
    }

    // Where a window's top-left corner is on the screen.
    QPoint placeOf(const QString& window) const
    {
        const QString info = windowInfo(window);
        return {infoValue(info, "Absolute upper-left X:").toInt(), infoValue(info, "Absolute upper-left Y:").toInt()};
    }

    // The templates page with КОНСТРУКТОР on, as the user opens it: what its list of sites shows
    // (the test's site base is never empty). A page is drawn some time after its click is taken:
    // each click is followed until the button КОНСТРУКТОР shows it (the page's button where
    // another page showed something else, then its face turned on), then until the list has
    // been filled.
    QImage openConstructor(Running& program) const
    {
        pointerAway(program);
        const QImage elsewhere = settledShot(program, program.main, at.constructorFace);
        program.click(at.templatesTab);
        pointerAway(program);
        waitFor([&] { return shot(program.main, at.constructorFace) != elsewhere; }, Long);
        const QImage off = settledShot(program, program.main, at.constructorFace);
        program.click(at.constructor);
        pointerAway(program);
        waitFor([&] { return shot(program.main, at.constructorFace) != off; }, Long);
        waitFor([&] { return showsRows(shot(program.main, at.siteList)); }, Long);
        return settledShot(program, program.main, at.siteList);
    }

    // Closes a dialog with a click on the given spot of it: it goes, the main window alone
    // showing. (A click elsewhere in the dialog first: two clicks on one spot as close together
    // as the test's make a double click.)
    ::testing::AssertionResult closeWith(Running& program, const QString& dialog, QPoint button) const
    {
        program.click(dialog, QPoint(8, 8));
        program.click(dialog, button);
        if (waitFor([&] { return program.windows() == QStringList{program.main}; }, Long))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the dialog does not close with its own button; the windows: "
                                             << program.windows().join(u' ').toStdString() << "\n"
                                             << program.log().toStdString();
    }

    // Выход: every box answered with its default until the program ends.
    QStringList exitWithDefaults(Running& program) const
    {
        program.click(at.exit);
        return answerWithDefaults(program, x->display(), {}, false);
    }

    wm_test::XSession* x = nullptr;
    Disk disk;
    Spots at;
    bool spotsFound = false;
};

// Whether another program has edited the news file before the end comes: the news file then
// no longer holds what the editor shows.
enum class NewsFile { HoldsTheEditor, EditedOutside };

const char* newsFileName(NewsFile n) { return n == NewsFile::EditedOutside ? "_editedOutside_" : "_"; }

class CalledOffEnd : public EndFixture, public ::testing::WithParamInterface<std::tuple<bool, NewsFile>> {
protected:
    void SetUp() override { onDisplay(std::get<0>(GetParam())); }
};

class SettingsEnd : public EndFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { onDisplay(GetParam()); }
};

std::string underName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "openbox" : "bare"; }

std::string settingsEndName(const ::testing::TestParamInfo<std::tuple<bool, NewsFile>>& info)
{
    const auto& [windowManager, news] = info.param;
    return std::string("settings") + newsFileName(news) + (windowManager ? "openbox" : "bare");
}


// What the user does on the templates page (КОНСТРУКТОР on) that writes the site base: the
// dialog it leaves open ("" when none).
struct SitePath {
    const char* name;
    std::function<QString(Running&, const Spots&)> act;
};

const SitePath SitePaths[] = {
    {"added",
     [](Running& program, const Spots& at) {
         program.click(at.addSites);
         const QString dialog = newBox(program, {program.main});
         if (dialog.isEmpty()) return dialog;
         program.click(dialog, at.addingText);
         program.type(QStringLiteral("newsite.ru"));
         program.click(dialog, at.addingOk);
         return dialog;
     }},
};

// The settings the user leaves with Закрыть are not taken (nothing fails): reopened they show
// as before, Выход keeps Options.kpb as it was, and the next start shows them so too. (What
// the tests above tell apart by the look of the check box is told apart here too.)
TEST_P(SettingsEnd, SettingsClosedWithoutOkAreNotTaken)
{
    Install install;
    const QString options = QStringLiteral("DateKP/Options.kpb");
    auto program = start(install);
    QString dialog;
    QImage ticked;
    ASSERT_TRUE(untickFirstOption(*program, dialog, ticked));
    ASSERT_TRUE(closeWith(*program, dialog, at.settingsClose));
    const QString again = openSettings(*program);
    ASSERT_FALSE(again.isEmpty()) << program->log().toStdString();
    EXPECT_TRUE(look(*program, again, at.firstOption) == ticked) << "the option left with Закрыть shows unticked";
    ASSERT_TRUE(closeWith(*program, again, at.settingsClose));
    exitWithDefaults(*program);
    EXPECT_TRUE(program->endsWith(0)) << program->process.exitStatus() << " " << program->process.exitCode();
    EXPECT_EQ(linesOf(install, options).value(7), QStringLiteral("YES"));
    program.reset();
    EXPECT_TRUE(nextStartShowsOption(install, ticked));
}

// The end called off over the settings (as above), and the session ends while the disk still
// fails: the options taken cannot reach their file, so the program ends with a failure status
// and its log names the file; Options.kpb stays as it was.
TEST_P(SettingsEnd, SettingsStillUnwrittenAtTheSessionsEndFailTheExit)
{
    Install install;
    const QString options = QStringLiteral("DateKP/Options.kpb");
    auto program = start(install);
    ASSERT_TRUE(typeTitle(*program, install, QStringLiteral("TT typed")));
    // As the start-up left it (it writes the day of its update check).
    const QByteArray before = install.pf.readBytes(options);
    QString dialog;
    QImage ticked;
    ASSERT_TRUE(settingsKeptWhileWritesFail(*program, dialog, ticked));

    const qsizetype named = program->log().count(QStringLiteral("Options.kpb"));
    program->signal(SIGTERM);
    EXPECT_TRUE(program->endsWith(1)) << program->process.exitStatus() << " " << program->process.exitCode() << "\n"
                                      << program->log().toStdString();
    EXPECT_GT(program->log().count(QStringLiteral("Options.kpb")), named)
        << "the session's end does not name the file it leaves unwritten\n" << program->log().toStdString();
    EXPECT_EQ(install.pf.readBytes(options), before);
}

INSTANTIATE_TEST_SUITE_P(Display, SettingsEnd, ::testing::Bool(), underName);

class SiteEnd : public EndFixture, public ::testing::WithParamInterface<std::tuple<bool, int, NewsFile>> {
protected:
    void SetUp() override { onDisplay(std::get<0>(GetParam())); }
};

std::string siteEndName(const ::testing::TestParamInfo<std::tuple<bool, int, NewsFile>>& info)
{
    const auto& [windowManager, path, news] = info.param;
    return std::string(SitePaths[path].name) + newsFileName(news) + (windowManager ? "openbox" : "bare");
}


} // namespace

// Настройки, the first option unticked, OK, while every write fails, the news typed unsaved:
// the news' save fails ("№ 19"), the end asks, Enter keeps the program. (With another
// program's edit of the news file, the end's save asks about it first, and its default keeps
// the other program's text: nothing typed is left to lose, and the end goes on.) The option the settings show afterwards (reopened once the disk heals) is the
// one Options.kpb holds after Выход, and the one the next start shows: the change the user saw
// taken is kept, not dropped at a normal exit.
TEST_P(CalledOffEnd, TheSettingsShownAreTheSettingsKept)
{
    const auto& [windowManager, newsFile] = GetParam();
    Install install;
    const QString options = QStringLiteral("DateKP/Options.kpb");
    ASSERT_EQ(linesOf(install, options).value(7), QStringLiteral("YES"));   // the first option on
    auto program = start(install);
    ASSERT_TRUE(typeTitle(*program, install, QStringLiteral("TT typed")));
    if (newsFile == NewsFile::EditedOutside) {
        // The title has reached the program before the other program writes.
        program->click(at.title);
        ASSERT_TRUE(session_test::typedTextArrived(*program, QStringLiteral("TT typed")));
        session_test::writeNewsInPlace(install, "Title outside");
    }

    QString dialog;
    QImage ticked;
    ASSERT_TRUE(untickFirstOption(*program, dialog, ticked));
    const QImage unticked = look(*program, dialog, at.firstOption);
    ASSERT_TRUE(disk.fail());
    program->click(dialog, at.settingsOk);
    const QStringList boxes = answerWithDefaults(*program, x->display(), {dialog}, true);
    if (newsFile == NewsFile::EditedOutside) {
        // The end's save asks about the other program's edit first; its default ("Нет") leaves
        // the file as the other program wrote it and drops the typing, as the box says. Then
        // nothing typed is left to lose: the end's box, and the program ends with a failure
        // status. The options file, the news file and the next start keep what the files held.
        ASSERT_TRUE(program->endsWith(1)) << boxes.join(u'|').toStdString() << "\n" << program->log().toStdString();
        EXPECT_EQ(boxes, QStringList({Caption, CriticalCaption}));
        EXPECT_EQ(linesOf(install, options).value(7), QStringLiteral("YES"));
        EXPECT_TRUE(session_test::holds(install.news(), "Title outside"));
        program.reset();
        ASSERT_TRUE(disk.heal());
        EXPECT_TRUE(nextStartShowsOption(install, ticked)) << "than Options.kpb holds";
        return;
    }
    ASSERT_EQ(program->process.state(), QProcess::Running) << boxes.join(u'|').toStdString() << "\n"
                                                           << program->log().toStdString();
    ASSERT_TRUE(program->logs(CalledOff)) << program->log().toStdString();
    // The news' own box ("№ 19"), then the question.
    EXPECT_EQ(boxes, QStringList({CriticalCaption, Caption}));
    ASSERT_TRUE(disk.heal());

    // The settings dialog, if it stays, is closed with its Закрыть; opened again, it shows the
    // option the program now runs with.
    if (program->windows().contains(dialog)) {
        ASSERT_TRUE(closeWith(*program, dialog, at.settingsClose));
    }
    ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long))
        << windowTitles(*program, x->display());
    const QString again = openSettings(*program);
    ASSERT_FALSE(again.isEmpty()) << program->log().toStdString();
    const QImage shown = look(*program, again, at.firstOption);
    ASSERT_TRUE(shown == ticked || shown == unticked) << "the first option's box shows neither state";
    // OK was seen to take the change (the dialog went, or the end was called off over it).
    EXPECT_TRUE(shown == unticked) << "the option unticked and taken with OK shows ticked again";
    ASSERT_TRUE(closeWith(*program, again, at.settingsClose));

    const QStringList exitBoxes = exitWithDefaults(*program);
    EXPECT_TRUE(program->endsWith(0)) << program->process.exitStatus() << " " << program->process.exitCode() << " "
                                      << exitBoxes.join(u'|').toStdString() << "\n" << program->log().toStdString();
    EXPECT_EQ(linesOf(install, options).value(7), shown == unticked ? QStringLiteral("NO") : QStringLiteral("YES"))
        << "Options.kpb after Выход does not hold the option the settings showed";
    if (newsFile == NewsFile::HoldsTheEditor) {
        EXPECT_TRUE(session_test::holds(install.news(), "TT typed"));
    }
    program.reset();

    EXPECT_TRUE(nextStartShowsOption(install, shown)) << "than the settings showed before Выход";
}

INSTANTIATE_TEST_SUITE_P(Display, CalledOffEnd,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(NewsFile::HoldsTheEditor, NewsFile::EditedOutside)),
                         settingsEndName);

// On the templates page (КОНСТРУКТОР on) a site is added, black-listed or moved while every write
// fails. The move to that page wrote the typed title: where the news file still holds what the
// editor shows, the end has nothing to ask; its box, then the program ends with a failure
// status, and the next start shows the sites as before. Where another program edited the news
// file meanwhile, the end asks before it drops the typing: answered with the defaults, either
// the program ends with a failure status as above, or the end is called off; then every window
// it interrupted closes with its own buttons, and once the disk heals Выход ends with success
// and the next start shows the sites as the user saw them before Выход.
TEST_P(SiteEnd, TheSitesShownAreTheSitesKept)
{
    const auto& [windowManager, pathIndex, newsFile] = GetParam();
    const SitePath& path = SitePaths[pathIndex];
    Install install;
    const QString baza = QStringLiteral("DateKP/Baza.kpb");
    const QString black = QStringLiteral("DateKP/BlackBaza.kpb");
    const QByteArray bazaBefore = install.pf.readBytes(baza);
    const QByteArray blackBefore = install.pf.readBytes(black);
    auto program = start(install);
    ASSERT_TRUE(typeTitle(*program, install, QStringLiteral("TT typed")));
    // A news goes to the templates with its category chosen: the first of the list.
    program->click(at.category);
    program->xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("Down"),
                      QStringLiteral("Return")});
    ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long));
    const QImage sitesBefore = openConstructor(*program);
    ASSERT_TRUE(waitFor([&] { return session_test::holds(install.news(), "TT typed"); }, Long))
        << install.news().toStdString() << program->log().toStdString();
    if (newsFile == NewsFile::EditedOutside) session_test::writeNewsInPlace(install, "Title outside");
    ASSERT_TRUE(disk.fail());

    const QString dialog = path.act(*program, at);
    const QStringList boxes = answerWithDefaults(*program, x->display(), {dialog}, true);
    const QString told = boxes.join(u'|');
    const bool calledOff = program->process.state() != QProcess::NotRunning;
    if (newsFile == NewsFile::HoldsTheEditor || !calledOff) {
        ASSERT_FALSE(calledOff) << told.toStdString() << "\n" << program->log().toStdString();
        endedWithItsBox(*program, boxes);
        const QString log = program->log();
        if (newsFile == NewsFile::HoldsTheEditor) {
            // Nothing typed is lost: nothing asked, the news not written again.
            EXPECT_FALSE(log.contains(QStringLiteral("the news being edited could not be saved"))) << log.toStdString();
            EXPECT_TRUE(session_test::holds(install.news(), "TT typed")) << install.news().toStdString();
        }
        EXPECT_EQ(install.pf.readBytes(baza), bazaBefore);
        EXPECT_EQ(install.pf.readBytes(black), blackBefore);
        program.reset();
        ASSERT_TRUE(disk.heal());
        auto next = start(install);
        EXPECT_TRUE(openConstructor(*next) == sitesBefore)
            << "the next start shows the sites otherwise than before the end";
        return;
    }

    // Called off: the program goes on, and every window it shows closes with its own buttons.
    ASSERT_TRUE(program->logs(CalledOff)) << program->log().toStdString();
    if (!dialog.isEmpty() && program->windows().contains(dialog)) {
        ASSERT_TRUE(closeWith(*program, dialog, at.addingCancel));
    }
    ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long))
        << windowTitles(*program, x->display());
    ASSERT_TRUE(disk.heal());
    const QImage sitesShown = look(*program, program->main, at.siteList);
    const bool changed = sitesShown != sitesBefore;

    const QStringList exitBoxes = exitWithDefaults(*program);
    EXPECT_TRUE(program->endsWith(0)) << program->process.exitStatus() << " " << program->process.exitCode() << " "
                                      << exitBoxes.join(u'|').toStdString() << "\n" << program->log().toStdString();
    // What showed changed reached the site base; what showed as before left it as it was.
    EXPECT_EQ(install.pf.readBytes(baza) != bazaBefore, changed)
        << "the sites shown " << (changed ? "changed" : "as before") << ", Baza.kpb otherwise";
    program.reset();
    auto next = start(install);
    EXPECT_TRUE(openConstructor(*next) == sitesShown)
        << "the next start shows the sites otherwise than before Выход";
}

INSTANTIATE_TEST_SUITE_P(Display, SiteEnd,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, int(std::size(SitePaths))),
                                            ::testing::Values(NewsFile::HoldsTheEditor, NewsFile::EditedOutside)),
                         siteEndName);

class NewsEnd : public EndFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { onDisplay(GetParam()); }
    // The news page as the program shows it once the end is called off: the disk heals, Выход
    // ends with success, and the next start's news page lists and counts the news alike.
    void newsPageKept(std::unique_ptr<Running>& program, const Install& install)
    {
        const QImage listShown = look(*program, program->main, at.newsList);
        const QImage filterShown = look(*program, program->main, at.filter);
        ASSERT_TRUE(disk.heal());
        const QStringList exitBoxes = exitWithDefaults(*program);
        EXPECT_TRUE(program->endsWith(0)) << program->process.exitStatus() << " " << program->process.exitCode() << " "
                                          << exitBoxes.join(u'|').toStdString() << "\n" << program->log().toStdString();
        program.reset();
        auto next = start(install);
        next->click(at.newsTab);
        EXPECT_TRUE(comesToShow(*next, at.newsList, listShown))
            << "the next start lists the news otherwise than before Выход";
        EXPECT_TRUE(comesToShow(*next, at.filter, filterShown))
            << "the filter counted the news otherwise before Выход than the next start";
    }
};


// Two news typed and saved (the move to НОВОСТИ writes each); the second is removed while every
// write fails: the category list cannot be written. Every box answered with its default: the
// program ends with a failure status, or the end is called off; then the delete button shows its
// normal or greyed face, not its pressed one, and once the disk heals Выход ends with success
// and the next start lists the news and counts them as the user saw before Выход.
TEST_P(NewsEnd, TheNewsListedAreTheNewsKept)
{
    Install install;
    auto program = start(install);
    const QImage deleteGreyed = look(*program, program->main, at.deleteNews);
    ASSERT_TRUE(typeTitle(*program, install, QStringLiteral("First typed")));
    program->click(at.newsTab);
    ASSERT_TRUE(waitFor([&] { return session_test::holds(install.news(), "First typed"); }, Long))
        << program->log().toStdString();
    ASSERT_TRUE(typeTitle(*program, install, QStringLiteral("Second typed"), QStringLiteral("MyNews/0002.txt")));
    program->click(at.newsTab);
    ASSERT_TRUE(waitFor([&] {
        return install.pf.exists(QStringLiteral("MyNews/0002.txt")) &&
               install.pf.readText(QStringLiteral("MyNews/0002.txt")).contains(QStringLiteral("\r\nSecond typed\r\n"));
    }, Long)) << program->log().toStdString();
    const QImage deleteNormal = look(*program, program->main, at.deleteNews);
    ASSERT_TRUE(deleteNormal != deleteGreyed) << "the delete button is greyed with a news selected";
    ASSERT_TRUE(disk.fail());

    program->click(at.deleteNews.center());
    const QStringList boxes = answerWithDefaults(*program, x->display(), {}, true);
    if (program->process.state() == QProcess::NotRunning) return endedWithItsBox(*program, boxes);
    ASSERT_TRUE(program->logs(CalledOff)) << program->log().toStdString();
    pointerAway(*program);   // no tooltip of the button stays
    ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long))
        << windowTitles(*program, x->display());
    const QImage face = look(*program, program->main, at.deleteNews);
    EXPECT_TRUE(face == deleteNormal || face == deleteGreyed) << "the delete button keeps another face (pressed)";
    newsPageKept(program, install);
}

// Another program edits the news open in the editor (nothing typed since its last save) and
// adds a news of its own; every write fails. НОВОСТИ takes the other program's text (nothing to
// write) and lists two news beside one row of categories: the categories are scanned anew, and
// their list cannot be written. The news file holds what the editor shows: the end has nothing
// to ask; its box, then the program ends with a failure status. Answered with the defaults, an
// end called off instead must leave the filter counting the news the list shows, as the next
// start does once the disk heals.
TEST_P(NewsEnd, TheCategoryScanCountsTheNewsListed)
{
    Install install;
    auto program = start(install);
    ASSERT_TRUE(typeTitle(*program, install, QStringLiteral("TT typed")));
    program->click(at.newsTab);
    ASSERT_TRUE(waitFor([&] { return session_test::holds(install.news(), "TT typed"); }, Long))
        << program->log().toStdString();
    program->click(at.editorTab);
    program->click(at.title);
    ASSERT_TRUE(session_test::typedTextArrived(*program, QStringLiteral("TT typed")));
    {
        const QByteArray bytes = session_test::writeNewsInPlace(install, "Title outside");
        QFile other(install.pf.path(QStringLiteral("MyNews/0002.txt")));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        ASSERT_EQ(other.write(bytes), bytes.size());
    }
    ASSERT_TRUE(disk.fail());

    program->click(at.newsTab);
    const QStringList boxes = answerWithDefaults(*program, x->display(), {}, true);
    if (program->process.state() == QProcess::NotRunning) {
        endedWithItsBox(*program, boxes);
        EXPECT_FALSE(program->log().contains(QStringLiteral("the news being edited could not be saved")))
            << program->log().toStdString();
        return;
    }
    ADD_FAILURE() << "the end asked, though the news file holds what the editor shows: "
                  << boxes.join(u'|').toStdString() << "\n" << program->log().toStdString();
    ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long))
        << windowTitles(*program, x->display());
    newsPageKept(program, install);
}

// A change waits (Настройки taken while every write failed, the title typed unsaved, the end
// called off with Enter); the disk heals, НОВОСТИ writes the news, the news is removed and the
// user goes to ПРОГРАММЫ. Another program leaves a category list larger than any the program
// reads, and every write fails again. НОВОСТИ reads the categories: the end asks (the waiting
// change still cannot be written), and Enter calls it off. ПРОГРАММЫ stays shown with its own tab
// selected, НОВОСТИ not; once the list can be read and the disk heals, a click on НОВОСТИ shows
// the news list as the start showed it.
TEST_P(NewsEnd, NewsTabSwitchesAgainAfterAReadFaultsEndIsCalledOff)
{
    Install install;
    auto program = start(install);
    const QImage newsTabSelected = look(*program, program->main, at.newsTabFace);
    const QImage listAtStart = look(*program, program->main, at.newsList);
    ASSERT_TRUE(typeTitle(*program, install, QStringLiteral("TT typed")));
    ASSERT_TRUE(changeWaitingOnHealedDisk(*program));
    program->click(at.newsTab);
    ASSERT_TRUE(waitFor([&] { return session_test::holds(install.news(), "TT typed"); }, Long))
        << program->log().toStdString();
    // The news removed ("Точно удалить выбранную новость?", Enter: Да).
    program->click(at.deleteNews.center());
    ASSERT_FALSE(session_test::answerBox(*program, {program->main}, QStringLiteral("Return")).isEmpty())
        << program->log().toStdString();
    ASSERT_TRUE(waitFor([&] { return !install.pf.exists(QStringLiteral("MyNews/0001.txt")); }, Long));
    pointerAway(*program);
    const QImage programsTabOff = settledShot(*program, program->main, at.programsTabFace);
    program->click(at.programsTab);
    pointerAway(*program);
    ASSERT_TRUE(waitFor([&] { return shot(program->main, at.programsTabFace) != programsTabOff; }, Long));
    const QImage programsTabSelected = settledShot(*program, program->main, at.programsTabFace);
    const QImage newsTabOff = settledShot(*program, program->main, at.newsTabFace);
    ASSERT_TRUE(newsTabOff != newsTabSelected);

    ASSERT_TRUE(disk.fail());
    QFile categories(install.pf.path(QStringLiteral("MyNews/NewsCategory.kph")));
    ASSERT_TRUE(categories.resize(17 * 1024 * 1024));
    const qsizetype calledOffBefore = program->log().count(CalledOff);
    program->click(at.newsTab);
    const QStringList boxes = answerWithDefaults(*program, x->display(), {}, true);
    ASSERT_EQ(program->process.state(), QProcess::Running) << boxes.join(u'|').toStdString() << "\n"
                                                           << program->log().toStdString();
    ASSERT_GT(program->log().count(CalledOff), calledOffBefore) << program->log().toStdString();
    EXPECT_EQ(boxes, QStringList({Caption})) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(program->log().contains(QStringLiteral("NewsCategory.kph] повреждён"))) << program->log().toStdString();
    ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long))
        << windowTitles(*program, x->display());
    // The faces are put back after the box has gone, and a program kept from the processor can
    // show its old faces through two shots in a row: wait until they show, as a user would look.
    pointerAway(*program);
    EXPECT_TRUE(waitFor([&] { return shot(program->main, at.programsTabFace) == programsTabSelected; }, Long))
        << "ПРОГРАММЫ's tab is not shown selected after the end is called off";
    EXPECT_TRUE(waitFor([&] { return shot(program->main, at.newsTabFace) == newsTabOff; }, Long))
        << "НОВОСТИ's tab is shown selected though its page does not show";

    ASSERT_TRUE(categories.resize(0));
    ASSERT_TRUE(disk.heal());
    program->click(at.newsTab);
    pointerAway(*program);
    EXPECT_TRUE(waitFor([&] { return shot(program->main, at.newsTabFace) == newsTabSelected; }, Long))
        << "НОВОСТИ does not switch to the news list\n" << program->log().toStdString();
    EXPECT_TRUE(comesToShow(*program, at.newsList, listAtStart)) << "the news list does not show";
    EXPECT_EQ(program->windows(), QStringList{program->main}) << windowTitles(*program, x->display());
}

INSTANTIATE_TEST_SUITE_P(Display, NewsEnd, ::testing::Bool(), underName);

namespace {

// Where the user clicks on the templates page with КОНСТРУКТОР on, to pick a site of the list
// and black-list or move it: found as findSpots finds its spots.
struct SiteSpots {
    QPoint firstRow;   // the middle of the list's first row
    int rowHeight = 0;
    QPoint toBlackList, moveUp, moveDown, blackListed;   // В ЧС, the arrows up and down, ЧС
    QPoint removeSite, saveSettings;   // the red cross, the floppy disk
    QPoint allSites;                   // ВСЕ САЙТЫ, beside ЧС
    QRect blackList;   // the list of ЧС
    QRect hosts;       // the refused hosts of the site's settings (an ordinary site picked)
    QPoint firstHost;  // the middle of their first row
    QPoint row(int n) const { return firstRow + QPoint(0, n * rowHeight); }
    // The first row of ЧС, where the site list's first row is.
    QPoint blackRow(int n) const { return row(n) + blackList.topLeft() - sitesTopLeft; }
    QPoint sitesTopLeft;
};

SiteSpots findSiteSpots(QSize size)
{
    LayoutView layout;
    view::QtHost& host = layout.host();
    Form1& f = layout.form();
    layout.sizeLike(size);
    auto at = [&layout](const forms::Form& form, const forms::Control& c) { return layout.placeOf(form, c).center(); };
    host.guard(f, [&f] {
        f.Command18.press();   // a new news
        f.Combo2.setListIndex(0);
        f.Option2.setValue(true);   // ШАБЛОНЫ
        f.Check20.setValue(1);      // КОНСТРУКТОР
    });
    SiteSpots s;
    s.toBlackList = at(f, f.PictCom4[5]);
    s.blackListed = at(f, f.PictCom4[4]);
    s.moveUp = at(f, f.PictCom6[2]);
    s.moveDown = at(f, f.PictCom6[3]);
    s.blackList = layout.placeOf(f, f.List8);
    host.window(f);
    auto* sites = qobject_cast<QListWidget*>(host.widget(f.List7));
    if (!sites || sites->count() < 2 || !layout.window())
        wm_test::stopTest("the site list of the program in the test process shows no two rows, to find where to click");
    const QRect first = sites->visualItemRect(sites->item(0));
    s.firstRow = sites->viewport()->mapTo(layout.window(), first.center());
    s.rowHeight = sites->visualItemRect(sites->item(1)).top() - first.top();
    if (s.rowHeight <= 0) wm_test::stopTest("the rows of the site list in the test process have no height");
    s.sitesTopLeft = layout.placeOf(f, f.List7).topLeft();
    s.removeSite = at(f, f.PictCom6[5]);
    s.saveSettings = at(f, f.PictCom6[4]);
    s.allSites = at(f, f.PictCom4[3]);
    // An ordinary site picked (the first after the templates and the home sites): its settings show.
    host.guard(f, [&f] { f.List7.setListIndex(4); });
    host.window(f);
    s.hosts = layout.placeOf(f, f.ListNoFO);
    auto* hosts = qobject_cast<QListWidget*>(host.widget(f.ListNoFO));
    if (!hosts || hosts->count() < 1 || s.hosts.isEmpty())
        wm_test::stopTest("the refused hosts of the program in the test process show no row, to find where to click");
    s.firstHost = hosts->viewport()->mapTo(layout.window(), hosts->visualItemRect(hosts->item(0)).center());
    return s;
}

// What the user does to one site of the list (КОНСТРУКТОР on): the row clicked, the button
// pressed, and whether a site is added first (the arrow up is offered from the sixth row on:
// the templates, the two home sites and the first site stay where they are).
struct SiteChange {
    const char* name;
    bool addFirst;
    int row;
    QString site;
    QPoint SiteSpots::*button;
};

const SiteChange SiteChanges[] = {
    {"blackListed", false, 4, QStringLiteral("relizy-portal.online"), &SiteSpots::toBlackList},
    {"movedUp", true, 5, QStringLiteral("newsite.ru"), &SiteSpots::moveUp},
};

// The site base's files: the sites, ЧС, each site's refused hosts, each site's statistics.
const QString SiteFiles[] = {QStringLiteral("DateKP/Baza.kpb"), QStringLiteral("DateKP/BlackBaza.kpb"),
                             QStringLiteral("DateKP/NoFO.kpb"), QStringLiteral("DateKP/Stat.kpb")};

// The sites of the table in its order: the names that begin the lines of Stat.kpb.
QStringList statNames(const QStringList& lines)
{
    QStringList names;
    for (const QString& line : lines)
        if (!line.isEmpty()) names.append(line.section(u',', 0, 0));
    return names;
}

class SiteChangeEnd : public EndFixture, public ::testing::WithParamInterface<std::tuple<bool, int>> {
protected:
    void SetUp() override { onDisplay(std::get<0>(GetParam())); }

    const SiteSpots& siteSpots(const Running& program)
    {
        if (!siteSpotsFound) {
            sites = findSiteSpots(sizeOf(x->display(), program.main));
            siteSpotsFound = true;
        }
        return sites;
    }

    // A new news with its title typed and its category chosen (the first of the list).
    ::testing::AssertionResult newsWithCategory(Running& program, const Install& install) const
    {
        if (auto typed = typeTitle(program, install, QStringLiteral("TT typed")); !typed) return typed;
        program.click(at.category);
        program.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"),
                         QStringLiteral("Down"), QStringLiteral("Return")});
        if (waitFor([&] { return program.windows() == QStringList{program.main}; }, Long))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the category's list stays open";
    }

    // The templates page (the move to it writes the news) with КОНСТРУКТОР on, and the site
    // added that the change needs, while every write succeeds.
    ::testing::AssertionResult onSitePage(Running& program, const Install& install, const SiteChange& change) const
    {
        program.click(at.templatesTab);
        if (!waitFor([&] { return session_test::holds(install.news(), "TT typed"); }, Long))
            return ::testing::AssertionFailure() << "the move to the templates does not write the news\n"
                                                 << program.log().toStdString();
        program.click(at.constructor);
        if (!change.addFirst) return ::testing::AssertionSuccess();
        const QString adding = SitePaths[0].act(program, at);
        if (adding.isEmpty()) return ::testing::AssertionFailure() << "no adding dialog\n" << program.log().toStdString();
        const QString told = newBox(program, {program.main, adding});   // "Добавлено в базу сайтов"
        if (told.isEmpty() || !program.answer(told))
            return ::testing::AssertionFailure() << "no box tells the site added\n" << program.log().toStdString();
        // The dialog goes with the box.
        if (!waitFor([&] { return program.windows() == QStringList{program.main}; }, Long))
            return ::testing::AssertionFailure() << "the adding dialog stays: " << windowTitles(program, x->display());
        if (waitFor([&] { return install.pf.readText(SiteFiles[0]).contains(change.site + u','); }, Long))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the site added is not in the site base\n" << program.log().toStdString();
    }

    // What the site base's files hold.
    static std::vector<QByteArray> siteFiles(const Install& install)
    {
        std::vector<QByteArray> bytes;
        for (const QString& file : SiteFiles) bytes.push_back(install.pf.readBytes(file));
        return bytes;
    }

    // A list of the main window (part, in the place of the site list) as it shows once its
    // first row shows selected (in the blue of a selection at its far end) and its second row
    // holds a name (the site list) or nothing (ЧС, of one site): the list asked for, not the one
    // it replaces nor the table with its header before КОНСТРУКТОР takes effect.
    QImage firstRowSelected(Running& program, const QRect& list, bool secondRow) const
    {
        pointerAway(program);
        const int top = list.top() + sites.firstRow.y() - at.siteList.top() - sites.rowHeight / 2;
        const QRect first(list.right() - 4, top + sites.rowHeight / 2, 1, 1);
        const QRect second(list.left() + 2, top + sites.rowHeight + 1, list.width() - 8, sites.rowHeight - 2);
        const QRect empty(list.right() - 4, list.bottom() - 4, 1, 1);
        waitFor([&] {
            const QRgb selected = shot(program.main, first).pixel(0, 0);
            if (qBlue(selected) - qRed(selected) < 60) return false;
            const QRgb blank = shot(program.main, empty).pixel(0, 0);
            const QImage row = shot(program.main, second);
            bool named = false;
            for (int y = 0; y < row.height() && !named; ++y)
                for (int x = 0; x < row.width() && !named; ++x) named = row.pixel(x, y) != blank;
            return named == secondRow;
        }, Long);
        return settledShot(program, program.main, list);
    }

    // The site list as it shows with its first row (a template) clicked, so that no selection
    // of the change itself is told apart.
    QImage siteList(Running& program) const
    {
        program.click(sites.row(0));
        return firstRowSelected(program, at.siteList, true);
    }

    // ЧС as it shows once chosen (its first site selected), the one site black-listed in it.
    QImage blackList(Running& program) const
    {
        program.click(sites.blackListed);
        return firstRowSelected(program, sites.blackList, false);
    }

    SiteSpots sites;
    bool siteSpotsFound = false;
};

std::string siteChangeEndName(const ::testing::TestParamInfo<std::tuple<bool, int>>& info)
{
    const auto& [windowManager, change] = info.param;
    return std::string(SiteChanges[change].name) + (windowManager ? "_openbox" : "_bare");
}

// The lines of a data file with two of them swapped.
QStringList swapped(QStringList lines, int a, int b)
{
    if (a < lines.size() && b < lines.size()) lines.swapItemsAt(a, b);
    return lines;
}

} // namespace

// A change waits for the disk already: Настройки taken while every write failed, the news typed
// unsaved, the end called off with Enter. The disk heals; the templates page (КОНСТРУКТОР on),
// a site clicked in the list, and while every write fails again В ЧС or the arrow up is pressed:
// the change waits with the other, nothing is asked, the program goes on and the list shows it.
// The disk heals, Выход ends with success, and the files and the next start hold the site where
// the list showed it: in ЧС, or at its new row with its own lines of NoFO.kpb and Stat.kpb.
TEST_P(SiteChangeEnd, TheSiteShownIsTheSiteKept)
{
    const auto& [windowManager, changeIndex] = GetParam();
    const SiteChange& change = SiteChanges[changeIndex];
    Install install;
    const auto& [baza, black, hosts, stats] = SiteFiles;
    auto program = start(install);
    siteSpots(*program);
    ASSERT_TRUE(newsWithCategory(*program, install));

    // The settings taken while the disk fails: the end asks, Enter keeps the program.
    ASSERT_TRUE(changeWaitingOnHealedDisk(*program));

    ASSERT_TRUE(onSitePage(*program, install, change));
    const QStringList bazaBefore = linesOf(install, baza);
    const QStringList hostsBefore = linesOf(install, hosts);
    const QStringList statsBefore = linesOf(install, stats);
    const QImage sitesBefore = siteList(*program);
    const QString& site = change.site;

    program->click(sites.row(change.row));
    ASSERT_TRUE(disk.fail());
    const qsizetype waitingBefore = program->log().count(QStringLiteral("the change waits with the others for the disk"));
    program->click(sites.*change.button);
    ASSERT_TRUE(waitFor([&] {
        return program->log().count(QStringLiteral("the change waits with the others for the disk")) > waitingBefore;
    }, Long)) << "the site base was not kept for the disk\n" << program->log().toStdString();
    pointerAway(*program);
    const QImage sitesShown = siteList(*program);
    EXPECT_EQ(program->windows(), QStringList{program->main})
        << "a box shows, though a change waits already: " << windowTitles(*program, x->display());
    ASSERT_EQ(program->process.state(), QProcess::Running) << program->log().toStdString();
    EXPECT_TRUE(sitesShown != sitesBefore) << "the list shows the sites as before the change";
    ASSERT_TRUE(disk.heal());
    QImage blackShown;
    if (change.button == &SiteSpots::toBlackList) {
        blackShown = blackList(*program);
    }

    const QStringList exitBoxes = exitWithDefaults(*program);
    EXPECT_TRUE(program->endsWith(0)) << program->process.exitStatus() << " " << program->process.exitCode() << " "
                                      << exitBoxes.join(u'|').toStdString() << "\n" << program->log().toStdString();
    EXPECT_EQ(linesOf(install, QStringLiteral("DateKP/Options.kpb")).value(7), QStringLiteral("NO"));
    if (change.button == &SiteSpots::toBlackList) {
        EXPECT_TRUE(linesOf(install, black).contains(site)) << install.pf.readText(black).toStdString();
        EXPECT_EQ(linesOf(install, baza), bazaBefore);
        EXPECT_EQ(linesOf(install, hosts), hostsBefore);
        EXPECT_EQ(linesOf(install, stats), statsBefore);
    } else {
        // The site and the one above it change places in the base, and their lines of the
        // per-site files with them.
        const QString base = install.pf.readText(baza);
        const QString above = QStringLiteral("relizy-portal.online");
        ASSERT_GE(base.indexOf(site + u','), 0) << base.toStdString();
        EXPECT_LT(base.indexOf(site + u','), base.indexOf(above + u',')) << base.toStdString();
        EXPECT_EQ(linesOf(install, hosts), swapped(hostsBefore, change.row - 1, change.row))
            << "NoFO.kpb does not follow the rows of the site base";
        // The site added has no line of Stat.kpb before the table is saved with it.
        QStringList table = statNames(statsBefore);
        if (!table.contains(site)) table.append(site);
        EXPECT_EQ(statNames(linesOf(install, stats)), swapped(table, change.row - 1, change.row))
            << "Stat.kpb does not follow the rows of the site base";
    }
    program.reset();

    auto next = start(install);
    next->click(at.templatesTab);
    next->click(at.constructor);
    next->click(sites.row(0));
    EXPECT_TRUE(comesToShow(*next, at.siteList, sitesShown)) << "the next start shows the sites otherwise than before Выход";
    if (!blackShown.isNull()) {
        next->click(sites.blackListed);
        EXPECT_TRUE(comesToShow(*next, sites.blackList, blackShown))
            << "the next start shows ЧС otherwise than before Выход";
    }
}

// Nothing waits for the disk, and the move to the templates page wrote the news: the end for
// the site base that cannot be written has nothing to ask. В ЧС or the arrow up while every
// write fails: the end's box, answered with Enter, and the program ends with a failure status.
// The site base's files stay as they were, and the next start shows the sites as before.
TEST_P(SiteChangeEnd, NothingWaitingTheEndLeavesTheSitesAsTheyWere)
{
    const SiteChange& change = SiteChanges[std::get<1>(GetParam())];
    Install install;
    auto program = start(install);
    siteSpots(*program);
    ASSERT_TRUE(newsWithCategory(*program, install));
    ASSERT_TRUE(onSitePage(*program, install, change));
    const std::vector<QByteArray> filesBefore = siteFiles(install);
    const QImage sitesBefore = siteList(*program);

    program->click(sites.row(change.row));
    ASSERT_TRUE(disk.fail());
    program->click(sites.*change.button);
    const QStringList boxes = answerWithDefaults(*program, x->display(), {}, true);
    endedWithItsBox(*program, boxes);
    EXPECT_FALSE(program->log().contains(QStringLiteral("the news being edited could not be saved")))
        << program->log().toStdString();
    EXPECT_TRUE(session_test::holds(install.news(), "TT typed")) << install.news().toStdString();
    EXPECT_TRUE(siteFiles(install) == filesBefore) << "the site base's files changed";
    program.reset();
    ASSERT_TRUE(disk.heal());

    auto next = start(install);
    next->click(at.templatesTab);
    next->click(at.constructor);
    next->click(sites.row(0));
    EXPECT_TRUE(comesToShow(*next, at.siteList, sitesBefore))
        << "the next start shows the sites otherwise than before the end";
}

INSTANTIATE_TEST_SUITE_P(Display, SiteChangeEnd,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, int(std::size(SiteChanges)))),
                         siteChangeEndName);

// ---- The site record ----------------------------------------------------------------------
namespace {

// Sites a1.ru, b2.ru, c3.ru after the templates and the home sites, each with its own refused
// host and statistics line.
const QStringList RecordSites{QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru")};

// The site base given sites (their own lines as above), black-listed the ones given, and then
// the sites given last with the lines the program gives a site of its own.
void writeRecordSites(const Install& install, const QStringList& sites = RecordSites,
                      const QStringList& blackListed = {}, const QStringList& last = {})
{
    QString baza, hosts = QStringLiteral("-\r\n-\r\nfayloteka.com, \r\nfayloteka.com, \r\n");
    QString stats = QStringLiteral("Vardel, 0, -,\r\nVardel (ФШ), 0, -,\r\npublikator-kr.net, 0, П,\r\n"
                                   "publikator-soft.net, 0, П,\r\n");
    for (int i = 0; i < sites.size(); ++i) {
        baza += sites[i] + QStringLiteral(", 0, ВИД UCOZ1 (Стандарт), 2, 1, 1, 1\r\n+++\r\n");
        hosts += sites[i].left(2) + QStringLiteral("-files.com, \r\n");
        stats += sites[i] + QStringLiteral(", %1, %2,\r\n").arg(i + 1).arg(QChar(u'A' + i));
    }
    for (const QString& site : last) baza += site + QStringLiteral(", 0, ВИД UCOZ1 (Стандарт), 2, 1, 0, 1\r\n+++\r\n");
    QString black;
    for (const QString& site : blackListed) black += site + QStringLiteral("\r\n");
    install.pf.writeText(QStringLiteral("DateKP/Baza.kpb"), baza);
    install.pf.writeText(QStringLiteral("DateKP/BlackBaza.kpb"), black);
    install.pf.writeText(QStringLiteral("DateKP/NoFO.kpb"), hosts + QStringLiteral("-\r\n"));
    install.pf.writeText(QStringLiteral("DateKP/Stat.kpb"), stats + QStringLiteral("relizy-portal.online, 0, П,\r\n"));
}

// Each site of the files with its own refused hosts and statistics, in the order the site base
// gives: the sites in that order.
::testing::AssertionResult pairedSites(const Install& install, QStringList& order)
{
    order.clear();
    const QStringList baza = linesOf(install, QStringLiteral("DateKP/Baza.kpb"));
    for (int i = 0; i + 1 < baza.size(); i += 2)
        if (!baza[i].isEmpty()) order.append(baza[i].section(u',', 0, 0));
    const QStringList hosts = linesOf(install, QStringLiteral("DateKP/NoFO.kpb"));
    const QStringList stats = linesOf(install, QStringLiteral("DateKP/Stat.kpb"));
    for (int k = 0; k < order.size(); ++k) {
        const QString& site = order[k];
        if (!RecordSites.contains(site)) continue;
        if (hosts.value(4 + k) != site.left(2) + QStringLiteral("-files.com, ") ||
            !stats.value(4 + k).startsWith(site + u','))
            return ::testing::AssertionFailure() << site.toStdString() << " is paired with another's lines:\n"
                                                 << install.pf.readText(QStringLiteral("DateKP/NoFO.kpb")).toStdString()
                                                 << install.pf.readText(QStringLiteral("DateKP/Stat.kpb")).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// How the program ends after the change.
enum class RecordEnd { ExitHealed, Term, Kill };

// A change of the site record while only the named files cannot be written, and its end.
struct RecordCase {
    const char* name;
    QStringList refused;
    int row;                      // the row of the site list clicked (4: a1.ru, 6: c3.ru)
    QPoint SiteSpots::*button;
    bool waitingFirst;            // a change waits already (Настройки taken, the end called off)
    RecordEnd end;
};

const RecordCase RecordCases[] = {
    {"movedDown_NoFO_exit", {QStringLiteral("NoFO.kpb")}, 4, &SiteSpots::moveDown, true, RecordEnd::ExitHealed},
    {"movedDown_Stat_exit", {QStringLiteral("Stat.kpb")}, 4, &SiteSpots::moveDown, true, RecordEnd::ExitHealed},
    {"movedDown_Baza_exit", {QStringLiteral("Baza.kpb")}, 4, &SiteSpots::moveDown, true, RecordEnd::ExitHealed},
    {"blackListed_Baza_term", {QStringLiteral("Baza.kpb")}, 6, &SiteSpots::toBlackList, true, RecordEnd::Term},
    {"movedDown_NoFO_kill", {QStringLiteral("NoFO.kpb")}, 4, &SiteSpots::moveDown, true, RecordEnd::Kill},
    {"movedDown_NoFOStat_term", {QStringLiteral("NoFO.kpb"), QStringLiteral("Stat.kpb")}, 4, &SiteSpots::moveDown, true,
     RecordEnd::Term},
    {"movedDown_Stat_nothingWaiting", {QStringLiteral("Stat.kpb")}, 4, &SiteSpots::moveDown, false, RecordEnd::Term},
};

class SiteRecordEnd : public SiteChangeEnd {};

// A case's name, under openbox or bare.
template <const auto& Cases>
std::string caseName(const ::testing::TestParamInfo<std::tuple<bool, int>>& info)
{
    const auto& [windowManager, c] = info.param;
    return std::string(Cases[c].name) + (windowManager ? "_openbox" : "_bare");
}

} // namespace

// Sites a1.ru, b2.ru, c3.ru, each with its own refused host and statistics. With only one or two
// of the site record's files refused, a site is moved with the arrow or put in ЧС. Nothing of the
// change reaches any file while one of them cannot be written (a kill now keeps every site with
// its own lines). A change waiting already, it joins it without a word; nothing waiting, a box
// tells that it waits, naming the file, and the program goes on, as the saves of the statistics
// and the refused hosts go on. Then the healed Выход writes all of it (status 0), while SIGTERM
// or a kill on the failing disk leaves all four files as they were.
TEST_P(SiteRecordEnd, TheRecordIsWrittenWholeOrLeftWhole)
{
    const RecordCase& c = RecordCases[std::get<1>(GetParam())];
    Install install;
    writeRecordSites(install);
    auto program = start(install);
    siteSpots(*program);
    ASSERT_TRUE(newsWithCategory(*program, install));
    if (c.waitingFirst) {
        ASSERT_TRUE(changeWaitingOnHealedDisk(*program));
    }
    const SiteChange onPage{c.name, false, c.row, RecordSites[c.row - 4], c.button};
    ASSERT_TRUE(onSitePage(*program, install, onPage));
    const std::vector<QByteArray> filesBefore = siteFiles(install);
    QStringList order;
    ASSERT_TRUE(pairedSites(install, order));
    ASSERT_EQ(order, RecordSites);

    program->click(sites.row(c.row));
    ASSERT_TRUE(disk.failOnly(c.refused));
    program->click(sites.*c.button);
    ASSERT_TRUE(program->logs(QStringLiteral("the site record is not written"))) << program->log().toStdString();
    if (!c.waitingFirst) {
        // The first change to wait: a box says so, naming the file, and the program goes on.
        // (The adding dialog, once its count is answered, may still be going.)
        const QString told = program->box(Caption);
        ASSERT_FALSE(told.isEmpty()) << "nothing tells that the change waits\n" << program->log().toStdString();
        ASSERT_TRUE(program->answer(told));
        ASSERT_TRUE(program->logs(QStringLiteral("the user is told that a change waits for the disk: ") +
                                  install.pf.path(QStringLiteral("DateKP/") + c.refused.first())))
            << program->log().toStdString();
    }
    pointerAway(*program);
    EXPECT_EQ(program->windows(), QStringList{program->main})
        << "a box shows, though a change waits already: " << windowTitles(*program, x->display());
    // A kill now finds every file as it was.
    EXPECT_TRUE(siteFiles(install) == filesBefore) << "a file of the site record was written ahead of the others";

    switch (c.end) {
    case RecordEnd::ExitHealed: {
        ASSERT_TRUE(disk.heal());
        const QStringList exitBoxes = exitWithDefaults(*program);
        EXPECT_TRUE(program->endsWith(0)) << program->process.exitStatus() << " " << program->process.exitCode() << " "
                                          << exitBoxes.join(u'|').toStdString() << "\n" << program->log().toStdString();
        ASSERT_TRUE(pairedSites(install, order));
        if (c.button == &SiteSpots::moveDown) {
            // (The site the program adds of itself is written after them.)
            EXPECT_EQ(order.mid(0, 3), (QStringList{RecordSites[1], RecordSites[0], RecordSites[2]}));
        } else {
            EXPECT_EQ(order.mid(0, 3), RecordSites);
            EXPECT_TRUE(linesOf(install, QStringLiteral("DateKP/BlackBaza.kpb")).contains(onPage.site));
        }
        break;
    }
    case RecordEnd::Term:
        program->signal(SIGTERM);
        EXPECT_TRUE(program->endsWith(1)) << program->log().toStdString();
        EXPECT_TRUE(siteFiles(install) == filesBefore) << "the end wrote part of the site record";
        break;
    case RecordEnd::Kill:
        program->signal(SIGKILL);
        EXPECT_TRUE(session_test::finished(program->process));
        EXPECT_TRUE(siteFiles(install) == filesBefore) << "the site record's files changed";
        break;
    }
    EXPECT_TRUE(pairedSites(install, order));
}

INSTANTIATE_TEST_SUITE_P(Display, SiteRecordEnd,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, int(std::size(RecordCases)))),
                         caseName<RecordCases>);

// ---- The site record's ends -------------------------------------------------------------
namespace {

// The record as its files hold it: the sites of the base in their order, each with its line of
// the refused hosts and of the statistics (paired by position), and ЧС.
struct Record {
    QStringList order;
    std::map<QString, std::pair<QString, QString>> lines;   // by site: refused hosts, statistics
    QStringList black;
};

Record recordOf(const Install& install)
{
    Record r;
    const QStringList baza = linesOf(install, QStringLiteral("DateKP/Baza.kpb"));
    for (int i = 0; i + 1 < baza.size(); i += 2)
        if (!baza[i].isEmpty()) r.order.append(baza[i].section(u',', 0, 0));
    const QStringList hosts = linesOf(install, QStringLiteral("DateKP/NoFO.kpb"));
    const QStringList stats = linesOf(install, QStringLiteral("DateKP/Stat.kpb"));
    // The lines of the templates and the home sites come first.
    for (int k = 0; k < r.order.size(); ++k) r.lines[r.order[k]] = {hosts.value(4 + k), stats.value(4 + k)};
    for (const QString& site : linesOf(install, QStringLiteral("DateKP/BlackBaza.kpb")))
        if (!site.isEmpty()) r.black.append(site);
    return r;
}

// The files hold the record expected: the same sites in the same order, each site expected with
// its own lines (a site added has no statistics line before the table is saved with it), and ЧС.
::testing::AssertionResult holdsRecord(const Install& install, const Record& expected)
{
    const Record r = recordOf(install);
    auto failure = [&] {
        return ::testing::AssertionFailure()
               << "\nBaza.kpb:\n" << install.pf.readText(QStringLiteral("DateKP/Baza.kpb")).toStdString()
               << "NoFO.kpb:\n" << install.pf.readText(QStringLiteral("DateKP/NoFO.kpb")).toStdString()
               << "Stat.kpb:\n" << install.pf.readText(QStringLiteral("DateKP/Stat.kpb")).toStdString()
               << "BlackBaza.kpb:\n" << install.pf.readText(QStringLiteral("DateKP/BlackBaza.kpb")).toStdString();
    };
    if (r.order != expected.order)
        return failure() << "the sites: " << r.order.join(u' ').toStdString() << ", not "
                         << expected.order.join(u' ').toStdString();
    if (r.black != expected.black)
        return failure() << "ЧС: " << r.black.join(u' ').toStdString() << ", not "
                         << expected.black.join(u' ').toStdString();
    for (const auto& [site, lines] : expected.lines) {
        const auto& [hosts, stats] = r.lines.at(site);
        // (The statistics are written with a blank after each item's comma.)
        if (hosts != lines.first || (!lines.second.isEmpty() && stats.trimmed() != lines.second.trimmed()))
            return failure() << site.toStdString() << " has the lines \"" << hosts.toStdString() << "\" and \""
                             << stats.toStdString() << "\", not its own \"" << lines.first.toStdString()
                             << "\" and \"" << lines.second.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Sites a1.ru, b2.ru, c3.ru, and d4.ru, e5.ru to be black-listed.
const QStringList EndSites{QStringLiteral("a1.ru"), QStringLiteral("b2.ru"), QStringLiteral("c3.ru"),
                           QStringLiteral("d4.ru"), QStringLiteral("e5.ru")};

// What the user does to the record on the templates page (КОНСТРУКТОР on).
enum class RecordAction { Removal, ToBlackList, FromBlackList, Adding, RefusedHosts };

// How the program ends once the change waits: the disk healed and Выход; Выход on the failing
// disk answered "Нет" (the program goes on), then the disk healed and Выход; Выход answered "Да"
// to the question whether to close without the changes; SIGTERM; a kill; the session manager's
// checkpoint on the healed disk, then a kill.
enum class RecordEndKind { ExitHealed, ExitRefusedThenHealed, ExitWithout, Term, Kill, CheckpointKill };

bool writes(RecordEndKind e)
{
    return e == RecordEndKind::ExitHealed || e == RecordEndKind::ExitRefusedThenHealed ||
           e == RecordEndKind::CheckpointKill;
}

struct RecordEndCase {
    const char* name;
    RecordAction action;
    QStringList refused;   // the files whose renames fail
    RecordEndKind end;
    // Nothing waits before the change: the first change to wait is told in a box.
    bool firstToWait = false;
};

const QString Baza = QStringLiteral("Baza.kpb"), Black = QStringLiteral("BlackBaza.kpb"),
              Hosts = QStringLiteral("NoFO.kpb"), Stats = QStringLiteral("Stat.kpb");

const RecordEndCase RecordEndCases[] = {
    {"removal_NoFO_exitHealed", RecordAction::Removal, {Hosts}, RecordEndKind::ExitHealed},
    {"removal_BazaStat_kill", RecordAction::Removal, {Baza, Stats}, RecordEndKind::Kill},
    {"toBlackList_all_checkpointKill", RecordAction::ToBlackList, {Baza, Black, Hosts, Stats},
     RecordEndKind::CheckpointKill},
    {"toBlackList_BlackBaza_term", RecordAction::ToBlackList, {Black}, RecordEndKind::Term},
    {"fromBlackList_BazaBlackBaza_exitRefused", RecordAction::FromBlackList, {Baza, Black},
     RecordEndKind::ExitRefusedThenHealed},
    {"fromBlackList_Baza_exitWithout", RecordAction::FromBlackList, {Baza}, RecordEndKind::ExitWithout},
    {"adding_NoFO_checkpointKill", RecordAction::Adding, {Hosts}, RecordEndKind::CheckpointKill},
    {"adding_BazaNoFO_term", RecordAction::Adding, {Baza, Hosts}, RecordEndKind::Term},
    {"refusedHosts_all_exitHealed", RecordAction::RefusedHosts, {Baza, Black, Hosts, Stats},
     RecordEndKind::ExitHealed},
    {"refusedHosts_NoFO_kill", RecordAction::RefusedHosts, {Hosts}, RecordEndKind::Kill},
    {"adding_NoFO_firstToWait_exitHealed", RecordAction::Adding, {Hosts}, RecordEndKind::ExitHealed, true},
    {"removal_NoFO_firstToWait_term", RecordAction::Removal, {Hosts}, RecordEndKind::Term, true},
};

// The record a disk that writes everything keeps after the action.
Record afterAction(Record r, RecordAction action)
{
    switch (action) {
    case RecordAction::Removal:
        r.order.removeAll(QStringLiteral("b2.ru"));
        r.lines.erase(QStringLiteral("b2.ru"));
        break;
    case RecordAction::ToBlackList: r.black.append(QStringLiteral("c3.ru")); break;
    case RecordAction::FromBlackList: r.black.removeAll(QStringLiteral("d4.ru")); break;
    case RecordAction::Adding:
        r.order.append(QStringLiteral("newsite.ru"));
        r.lines[QStringLiteral("newsite.ru")] = {QStringLiteral("-"), QString()};
        break;
    case RecordAction::RefusedHosts:
        // The first host of the list picked, its own one (not in the list) gone.
        r.lines[QStringLiteral("b2.ru")].first = QStringLiteral("fayloteka.com, ");
        break;
    }
    return r;
}

class SiteRecordEnds : public SiteChangeEnd {
protected:
    // The program started in a session of xsm (its address given), over the failing disk.
    std::unique_ptr<Running> startInSession(const Install& install, session_test::Xsm& xsm)
    {
        auto program = std::make_unique<Running>(Running::NotYet{}, install, x->display());
        QProcessEnvironment env = disk.env();
        if (auto address = xsm.clientEnvironment(&env); !address) wm_test::stopTest(address.message());
        program->start(env);
        if (auto joined = session_test::joined(*program); !joined) wm_test::stopTest(joined.message());
        if (!spotsFound) {
            at = findSpots(sizeOf(x->display(), program->main));
            spotsFound = true;
        }
        return program;
    }

    // ЧС as it shows once chosen, its first site selected; rows: how many sites it holds.
    QImage blackListOf(Running& program, int rows) const
    {
        program.click(sites.blackListed);
        return firstRowSelected(program, sites.blackList, rows > 1);
    }

    // The refused hosts of b2.ru as its settings show them once it is picked.
    QImage hostsOfB2(Running& program) const
    {
        program.click(sites.row(5));
        pointerAway(program);
        waitFor([&] { return showsRows(shot(program.main, sites.hosts)); }, Long);
        return settledShot(program, program.main, sites.hosts);
    }

    // Does the action as the user does, on the templates page with КОНСТРУКТОР on.
    ::testing::AssertionResult act(Running& program, RecordAction action) const
    {
        switch (action) {
        case RecordAction::Removal: {
            program.click(sites.row(5));   // b2.ru
            program.click(sites.removeSite);
            // "Точно удалить сайт из базы", Enter: Да.
            const QString question = newBox(program, {program.main});
            if (question.isEmpty()) return ::testing::AssertionFailure() << "the removal asks nothing";
            if (titleOf(x->display(), question) != Caption + QStringLiteral(" [b2.ru]"))
                return ::testing::AssertionFailure() << "the removal's question is titled "
                                                     << titleOf(x->display(), question).toStdString();
            if (!program.answer(question)) return ::testing::AssertionFailure() << "the question stays";
            return ::testing::AssertionSuccess();
        }
        case RecordAction::ToBlackList:
            program.click(sites.row(6));   // c3.ru
            program.click(sites.toBlackList);
            return ::testing::AssertionSuccess();
        case RecordAction::FromBlackList:
            program.click(sites.blackListed);
            program.click(sites.blackRow(0));   // d4.ru
            program.click(sites.toBlackList);   // Перенести в БС
            return ::testing::AssertionSuccess();
        case RecordAction::Adding: {
            const QString adding = SitePaths[0].act(program, at);
            if (adding.isEmpty()) return ::testing::AssertionFailure() << "no adding dialog";
            const QString told = newBox(program, {program.main, adding});   // "Добавлено в базу сайтов"
            if (told.isEmpty() || !program.answer(told)) return ::testing::AssertionFailure() << "no box tells the site added";
            return ::testing::AssertionSuccess();
        }
        case RecordAction::RefusedHosts:
            program.click(sites.row(5));   // b2.ru
            program.click(sites.firstHost);
            program.click(sites.saveSettings);
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure();
    }
};


} // namespace

// Sites a1.ru, b2.ru, c3.ru and, in ЧС, d4.ru and e5.ru, each with its own refused host and
// statistics. A change waits (Настройки taken while every write failed, the end called off);
// with only the named files of the site record refused, the user removes b2.ru (the red cross,
// "Да" to its question), puts c3.ru in ЧС, takes d4.ru out of it, adds a site (the green plus),
// or picks another refused host for b2.ru and saves its settings (the floppy disk): nothing asks,
// nothing of the change reaches any file, but for the site base of a change that keeps every row
// where it was (the adding, the floppy) when only the refused hosts are refused. Nothing waiting
// before, a box tells that the change waits, naming the file, and the program goes on. An end
// that writes (Выход once the disk heals, also after a Выход the user called off while it failed;
// a checkpoint of the session manager, then a kill) writes all of it, and the next start shows
// the site list, ЧС and b2.ru's refused hosts as the window showed them before the end; an end
// that drops it ("Да" to the question whether to close without the changes, SIGTERM, a kill)
// drops all that waits, and the next start shows them as before the change.
TEST_P(SiteRecordEnds, EveryEndWritesTheWholeChangeOrNoneOfIt)
{
    const RecordEndCase& c = RecordEndCases[std::get<1>(GetParam())];
    const bool windowManager = std::get<0>(GetParam());
    Install install;
    writeRecordSites(install, EndSites, {QStringLiteral("d4.ru"), QStringLiteral("e5.ru")},
                     {QStringLiteral("relizy-portal.online")});
    testing_support::TestFolder home;
    std::unique_ptr<session_test::Xsm> xsm;
    std::unique_ptr<Running> program;
    if (c.end == RecordEndKind::CheckpointKill) {
        ASSERT_TRUE(session_test::xsmInstalled()) << "xsm is not installed (scripts/setup.sh installs x11-session-utils)";
        xsm = std::make_unique<session_test::Xsm>(x->display(), home.path(), windowManager);
        ASSERT_TRUE(xsm->shows()) << xsm->log().toStdString();
        program = startInSession(install, *xsm);
    } else {
        program = start(install);
    }
    siteSpots(*program);
    ASSERT_TRUE(newsWithCategory(*program, install));
    if (!c.firstToWait) {
        ASSERT_TRUE(changeWaitingOnHealedDisk(*program));
    }
    const SiteChange page{c.name, false, 4, QString(), nullptr};
    ASSERT_TRUE(onSitePage(*program, install, page));
    const Record before = recordOf(install);
    ASSERT_EQ(before.order.mid(0, 5), EndSites) << install.pf.readText(SiteFiles[0]).toStdString();
    ASSERT_TRUE(holdsRecord(install, before));
    const std::vector<QByteArray> filesBefore = siteFiles(install);
    const bool black = c.action == RecordAction::ToBlackList || c.action == RecordAction::FromBlackList;
    const bool hosts = c.action == RecordAction::RefusedHosts;
    // What the window shows before the change.
    QImage hostsBefore, sitesBefore, blackBefore;
    if (hosts) hostsBefore = hostsOfB2(*program);
    sitesBefore = siteList(*program);
    if (black) {
        blackBefore = blackListOf(*program, 2);
        program->click(sites.allSites);
    }

    ASSERT_TRUE(disk.failOnly(c.refused));
    const qsizetype notWrittenBefore = program->log().count(QStringLiteral("the site record is not written"));
    ASSERT_TRUE(act(*program, c.action)) << program->log().toStdString();
    ASSERT_TRUE(waitFor([&] {
        return program->log().count(QStringLiteral("the site record is not written")) > notWrittenBefore;
    }, Long)) << "the change was written on a disk that refuses " << c.refused.join(u' ').toStdString() << "\n"
              << program->log().toStdString();
    if (c.firstToWait) {
        // Only the refused hosts fail: the box says that the change waits, naming the file, and
        // the program goes on once it is read.
        // (The adding dialog, once its count is answered, may still be going.)
        const QString told = program->box(Caption);
        ASSERT_FALSE(told.isEmpty()) << "nothing tells that the change waits\n" << program->log().toStdString();
        ASSERT_TRUE(program->answer(told));
        ASSERT_TRUE(program->logs(QStringLiteral("the user is told that a change waits for the disk: ") +
                                  install.pf.path(QStringLiteral("DateKP/NoFO.kpb"))))
            << program->log().toStdString();
    }
    ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long))
        << "a box shows, though a change waits already: " << windowTitles(*program, x->display());
    ASSERT_EQ(program->process.state(), QProcess::Running) << program->log().toStdString();
    // A change that keeps every row where it was (sites added, a site's settings saved) goes to
    // the site base ahead of the refused hosts that cannot be written: every site keeps its own
    // lines, those on the disk.
    const bool ahead = (c.action == RecordAction::Adding || c.action == RecordAction::RefusedHosts) &&
                       !c.refused.contains(Baza) && !c.refused.contains(Black);
    Record writtenAhead = before;
    if (c.action == RecordAction::Adding) {
        writtenAhead = afterAction(before, c.action);
        writtenAhead.lines.erase(QStringLiteral("newsite.ru"));
    }
    if (ahead) {
        EXPECT_TRUE(holdsRecord(install, writtenAhead));
    } else {
        EXPECT_TRUE(siteFiles(install) == filesBefore) << "a file of the site record was written ahead of the others"
                                                       << holdsRecord(install, before).message();
    }
    // What the window shows once the change is done.
    QImage hostsShown, sitesShown, blackShown;
    if (c.action == RecordAction::FromBlackList) program->click(sites.allSites);
    if (hosts) hostsShown = hostsOfB2(*program);
    sitesShown = siteList(*program);
    if (black) blackShown = blackListOf(*program, c.action == RecordAction::ToBlackList ? 3 : 1);
    if (hosts) {
        EXPECT_TRUE(hostsShown != hostsBefore) << "b2.ru's refused hosts show as before the change";
    } else if (black) {
        EXPECT_TRUE(blackShown != blackBefore) << "ЧС shows as before the change";
    } else {
        EXPECT_TRUE(sitesShown != sitesBefore) << "the site list shows as before the change";
    }

    switch (c.end) {
    case RecordEndKind::ExitRefusedThenHealed: {
        program->click(at.exit);
        const QString question = newBox(*program, {program->main});
        ASSERT_FALSE(question.isEmpty()) << program->log().toStdString();
        ASSERT_TRUE(program->answer(question)) << "Enter (Нет) does not close the question";
        ASSERT_TRUE(waitFor([&] { return program->windows() == QStringList{program->main}; }, Long))
            << windowTitles(*program, x->display());
        ASSERT_EQ(program->process.state(), QProcess::Running) << program->log().toStdString();
        EXPECT_TRUE(siteFiles(install) == filesBefore) << "Выход on the failing disk wrote part of the record";
        // A click elsewhere first: two clicks on Выход as close together as the test's make a
        // double click.
        program->click(sites.row(0));
        [[fallthrough]];
    }
    case RecordEndKind::ExitHealed: {
        ASSERT_TRUE(disk.heal());
        const QStringList boxes = exitWithDefaults(*program);
        EXPECT_TRUE(program->endsWith(0)) << program->process.exitStatus() << " " << program->process.exitCode() << " "
                                          << boxes.join(u'|').toStdString() << "\n" << program->log().toStdString();
        break;
    }
    case RecordEndKind::ExitWithout: {
        program->click(at.exit);
        const QString question = newBox(*program, {program->main});
        ASSERT_FALSE(question.isEmpty()) << program->log().toStdString();
        // "Да", the button before the default "Нет".
        program->xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), question});
        program->xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab"), QStringLiteral("space")});
        EXPECT_TRUE(program->endsWith(1)) << program->process.exitStatus() << " " << program->process.exitCode()
                                          << "\n" << program->log().toStdString();
        break;
    }
    case RecordEndKind::Term:
        program->signal(SIGTERM);
        EXPECT_TRUE(program->endsWith(1)) << program->log().toStdString();
        break;
    case RecordEndKind::Kill:
        program->signal(SIGKILL);
        EXPECT_TRUE(session_test::finished(program->process));
        break;
    case RecordEndKind::CheckpointKill: {
        ASSERT_TRUE(disk.heal());
        const qsizetype writtenBefore =
            program->log().count(QStringLiteral("the change that waited for the disk is written"));
        ASSERT_TRUE(xsm->checkpoint(QStringLiteral("Local")));
        ASSERT_TRUE(waitFor([&] {
            return program->log().count(QStringLiteral("the change that waited for the disk is written")) > writtenBefore &&
                   siteFiles(install) != filesBefore;
        }, Long)) << program->log().toStdString();
        EXPECT_EQ(program->windows(), QStringList{program->main}) << "the checkpoint asked: "
                                                                  << windowTitles(*program, x->display());
        program->signal(SIGKILL);
        EXPECT_TRUE(session_test::finished(program->process));
        break;
    }
    }
    if (writes(c.end)) {
        EXPECT_TRUE(holdsRecord(install, afterAction(before, c.action)));
    } else if (ahead) {
        EXPECT_TRUE(holdsRecord(install, writtenAhead));
    } else {
        EXPECT_TRUE(siteFiles(install) == filesBefore) << "the end wrote part of the site record"
                                                       << holdsRecord(install, before).message();
    }
    program.reset();
    disk.heal();

    // The next start shows what the window showed before the end (or before the change).
    auto next = start(install);
    next->click(at.templatesTab);
    next->click(at.constructor);
    if (hosts) {
        next->click(sites.row(5));
        EXPECT_TRUE(comesToShow(*next, sites.hosts, writes(c.end) ? hostsShown : hostsBefore))
            << "the next start shows b2.ru's refused hosts otherwise";
    }
    next->click(sites.row(0));
    EXPECT_TRUE(comesToShow(*next, at.siteList, writes(c.end) ? sitesShown : sitesBefore))
        << "the next start shows the sites otherwise";
    if (black) {
        next->click(sites.blackListed);
        EXPECT_TRUE(comesToShow(*next, sites.blackList, writes(c.end) ? blackShown : blackBefore))
            << "the next start shows ЧС otherwise";
    }
}

INSTANTIATE_TEST_SUITE_P(Display, SiteRecordEnds,
                         ::testing::Combine(::testing::Bool(), ::testing::Range(0, int(std::size(RecordEndCases)))),
                         caseName<RecordEndCases>);
