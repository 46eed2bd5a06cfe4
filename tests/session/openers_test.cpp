// The program's page and file openers in the real window, on a display of the test's own, where
// nothing opens a page or a file: a stand-in xdg-open first in PATH that says it could not open
// (status 3 or 4), or no opener at all. The window comes back as it was (a maximised window
// maximised) with one box naming what was not opened.
#include "SessionTestSupport.h"

#include "app/Form1.h"
#include "news/NewsRecord.h"
#include "view/QtHost.h"

#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTreeWidget>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

using session_test::app;
using session_test::LayoutView;
using session_test::Long;
using wm_test::waitFor;

namespace {

const QString Caption = QStringLiteral("Kipora KR v 2.7.1");

// A program folder with one news of the category "Игры" and the "В БЛОКНОТЕ" button shown
// (option 2 of the settings page).
void prepare(testing_support::ProgramFolder& pf)
{
    QStringList options = rt::ReadLines(pf.readText(QStringLiteral("DateKP/Options.kpb")));
    options[8] = QStringLiteral("YES");
    pf.writeText(QStringLiteral("DateKP/Options.kpb"), options.join(rt::CrLf) + rt::CrLf);
    news::NewsFields fields;
    fields.title = QStringLiteral("Новость");
    fields.category = QStringLiteral("Игры");
    fields.shortNews = QStringLiteral("Краткая новость");
    pf.writeText(QStringLiteral("MyNews/0001.txt"), news::BuildNewsRecord(fields) + rt::CrLf);
}

// Where the user clicks in the main window, from its top-left corner, for the window's size
// (the layout places the buttons by the window's width).
struct Spots {
    QPoint help, templatesTab, notepad, site, openSite;
};

// The site the ↗ step selects in the site list, and the page ↗ opens for it (its home page:
// the package gives it no add-news path).
const QString Site = QStringLiteral("publikator-kr.net");

// Found on the program's own view in this process, laid out at the size of the window on the
// display.
Spots spotsAt(QSize size)
{
    static std::map<std::pair<int, int>, Spots> found;
    const auto key = std::make_pair(size.width(), size.height());
    if (auto it = found.find(key); it != found.end()) return it->second;
    LayoutView layout(prepare);
    view::QtHost& host = layout.host();
    Form1& f = layout.form();
    QMainWindow* w = layout.window();
    // The window's outer size in twips holds its frame; the view's window is the rest.
    for (int tries = 0; tries < 3 && w->size() != size; ++tries) {
        const QSize more = size - w->size();
        host.guard(f, [&f, more] { f.move(f.left(), f.top(), f.width() + more.width() * 15, f.height() + more.height() * 15); });
        wm_test::mustWaitFor([&] { host.window(f); return w->size() == size; }, "the window in the test process at the size", Long);
    }
    auto at = [&](const forms::Control& c) {
        host.window(f);
        QWidget* x = host.widget(c);
        return x && w ? x->mapTo(w, x->rect().center()) : QPoint();
    };
    Spots s;
    s.help = at(f.PictCom[6]);
    s.templatesTab = at(f.PictCom[2]);
    host.guard(f, [&f] { f.Option2.setValue(true); });
    s.notepad = at(f.PictCom4[1]);
    s.openSite = at(f.PictCom4[2]);
    host.window(f);
    auto* sites = qobject_cast<QTreeWidget*>(host.widget(f.ListView1));
    const QList<QTreeWidgetItem*> rows = sites ? sites->findItems(Site, Qt::MatchExactly) : QList<QTreeWidgetItem*>();
    if (rows.size() != 1) wm_test::stopTest("the site is not in the list of the layout");
    s.site = sites->viewport()->mapTo(w, sites->visualItemRect(rows[0]).center());
    found[key] = s;
    return s;
}

// How the desktop fails to open: its xdg-open says so with a status, or there is none.
struct OpenerCase {
    const char* name;
    bool windowManager;
    bool maximised;
    const char* opener;   // the stand-in's body; null: no opener on the PATH at all
};

void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }

// KiporaKR started on the display from a prepared program folder, with a PATH of its own.
class Program {
public:
    Program(const QString& display, const char* opener) : display_(display)
    {
        app();
        prepare(pf);
        const QString exe = pf.path(QStringLiteral("KiporaKR"));
        if (::link(KIPORA_PROGRAM, QFile::encodeName(exe).constData()) != 0) QFile::copy(QStringLiteral(KIPORA_PROGRAM), exe);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("SESSION_MANAGER"));
        env.remove(QStringLiteral("BROWSER"));
        // Nothing of the desktop's own that opens pages: the stand-in, or nothing at all.
        env.insert(QStringLiteral("PATH"), bin_.path());
        env.insert(QStringLiteral("XDG_DATA_DIRS"), bin_.path());
        if (opener) {
            QFile script(bin_.filePath(QStringLiteral("xdg-open")));
            if (!script.open(QIODevice::WriteOnly)) wm_test::stopTest("no stand-in opener");
            script.write(QByteArray("#!/bin/sh\necho \"xdg-open stand-in: $1\" >&2\n") + opener + "\n");
            script.close();
            script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        }
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(pf.path());
        process.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        process.setReadChannel(QProcess::StandardError);
        process.setChildProcessModifier([] {
            for (int s : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) std::signal(s, SIG_DFL);
        });
        process.start(exe, {});
        if (!process.waitForStarted(Long)) wm_test::stopTest("KiporaKR could not be started");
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
    QStringList windows() const { return wm_test::visibleWindowsOf(display_, process.processId()); }
    bool started()
    {
        return waitFor([&] {
            for (const QString& id : windows())
                if (wm_test::widthOf(display_, id) >= 600) {
                    main = id;
                    return true;
                }
            return false;
        }, Long);
    }
    QString tool(const QString& name, const QStringList& arguments) const
    {
        return wm_test::runTool(display_, name, arguments, Long);
    }
    void click(QPoint at) const
    {
        tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--window"), main,
                                         QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                                         QStringLiteral("1"), QStringLiteral("mousemove"), QStringLiteral("--window"),
                                         main, QStringLiteral("--sync"), QString::number(at.x() + 1),
                                         QString::number(at.y())});
    }
    QString title(const QString& window) const
    {
        return tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
    }
    // The program's boxes titled title that show now.
    QStringList boxes(const QString& title) const
    {
        QStringList found;
        for (const QString& w : windows())
            if (w != main && this->title(w) == title) found << w;
        return found;
    }
    QString log()
    {
        if (process.state() == QProcess::Running)
            while (process.waitForReadyRead(0)) {
            }
        log_ += QString::fromUtf8(process.readAllStandardError());
        return log_;
    }
    bool maximised(wm_test::XSession& x) const
    {
        return x.property(main.toULongLong(), QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("MAXIMIZED_VERT"));
    }

    testing_support::ProgramFolder pf;
    QProcess process;
    QString main;

private:
    testing_support::TestFolder bin_;
    QString display_;
    QString log_;
};

class NothingOpens : public ::testing::TestWithParam<OpenerCase> {};

} // namespace

// Помощь (the online instruction: the window minimised for the page), В БЛОКНОТЕ (the post
// handed to the text editor, then the window minimised) and ↗ on a site of the list (its page,
// the window minimised): each brings the window back as it was, under one box that names the
// page or the file.
TEST_P(NothingOpens, EachOpenerBringsTheWindowBackAsItWasWithOneBox)
{
    WM_SESSION(x);
    if (GetParam().windowManager) ASSERT_TRUE(x->startWindowManager());
    else x->stopWindowManager();
    Program program(x->display(), GetParam().opener);
    ASSERT_TRUE(program.started()) << program.log().toStdString();
    if (GetParam().maximised) {
        program.tool(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-r"), program.main,
                                                QStringLiteral("-b"), QStringLiteral("add,maximized_vert,maximized_horz")});
        ASSERT_TRUE(waitFor([&] { return program.maximised(*x); }, Long));
        ASSERT_TRUE(x->windowManagerCaughtUp(program.main.toULongLong()));
    }
    const Spots spots = spotsAt(x->frameOf(program.main.toULongLong()).size());
    const QString errorTitle = Caption + QStringLiteral(" - Ошибка");
    struct Step {
        const char* name;
        std::function<void()> press;
        QString named;   // the end of the box's text
    };
    const Step steps[] = {
        {"Помощь", [&] { program.click(spots.help); }, QStringLiteral("http://publikator-kr.net/forum/9-11-1")},
        {"В БЛОКНОТЕ", [&] {
             program.click(spots.templatesTab);
             program.click(spots.notepad);
         }, QStringLiteral("/DateKP/News.txt")},
        {"↗", [&] {
             program.click(spots.site);
             program.click(spots.openSite);
         }, Site},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const int toldBefore = int(program.log().count(QStringLiteral("not opened")));
        step.press();
        ASSERT_TRUE(waitFor([&] { return program.log().count(QStringLiteral("not opened")) > toldBefore; }, Long))
            << program.log().toStdString();
        QStringList boxes;
        ASSERT_TRUE(waitFor([&] { return !(boxes = program.boxes(errorTitle)).isEmpty(); }, Long))
            << program.log().toStdString();
        // One box, over the window back on the screen in the state it had.
        ASSERT_TRUE(waitFor([&] { return program.windows().contains(program.main); }, Long));
        EXPECT_EQ(boxes.size(), 1);
        if (GetParam().maximised) {
            EXPECT_TRUE(waitFor([&] { return program.maximised(*x); }, Long)) << program.log().toStdString();
        }
        // The line that says so names what was not opened.
        const QString said = program.log().section(QStringLiteral("not opened"), -1).section(u'\n', 0, 0);
        EXPECT_TRUE(said.contains(step.named)) << said.toStdString();
        program.tool(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), boxes[0]});
        program.tool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        ASSERT_TRUE(waitFor([&] { return program.boxes(errorTitle).isEmpty(); }, Long));
        EXPECT_TRUE(program.windows().contains(program.main));
        if (GetParam().maximised) {
            EXPECT_TRUE(program.maximised(*x));
        }
    }
    EXPECT_EQ(program.process.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, NothingOpens,
    ::testing::Values(OpenerCase{"Status4_openbox", true, false, "exit 4"},
                      OpenerCase{"Status4_maximised_openbox", true, true, "exit 4"},
                      OpenerCase{"Status3_maximised_openbox", true, true, "exit 3"},
                      OpenerCase{"Status4_bare", false, false, "exit 4"},
                      OpenerCase{"NoOpener_maximised_openbox", true, true, nullptr},
                      OpenerCase{"NoOpener_bare", false, false, nullptr}),
    [](const ::testing::TestParamInfo<OpenerCase>& info) { return std::string(info.param.name); });
