// Every window as the user meets it, on the real Qt view (offscreen): in each mode, tab, panel
// and dialog page, every control that takes input is the widget found at its own centre, and
// every caption shown lies uncovered. A failure names the state and, per fault, the control
// and what lies over it.
#include "Reach.h"

#include "RealWindow.h"

#include "app/Form3.h"
#include "installer/FolderPicker.h"
#include "installer/SetupWizard.h"
#include "fake/FakeShell.h"
#include "programs/Form4.h"
#include "sitebase/Form5.h"
#include "ui/Layout.h"
#include "web/Form6.h"

#include <QDir>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// The covers the design prescribes (one table: every pair with its reason), and the pictures
// that only decorate.
reach::Rules rules()
{
    reach::Rules r;
    r.decorations = {
        // Editor toolbar strips, field captions, the news page's backdrops, the panel picture,
        // the programs panel's group bars.
        "Form1.PictCom2(9)", "Form1.PictCom2(10)", "Form1.PictCom2(21)", "Form1.PictCom1(6)", "Form1.PictCom1(7)",
        "Form1.PictCom3(0)", "Form1.PictCom3(1)", "Form1.PictCom3(2)", "Form1.PictCom3(3)", "Form1.PictCom3(4)",
        "Form1.PictCom3(5)", "Form1.PictCom3(6)", "Form1.PictCom5(2)", "Form1.PictCom7(2)", "Form1.PictCom7(3)",
        "Form1.PictCom7(4)", "Form1.PictCom7(5)",
        // The settings page's caption picture, the button editor's page pictures.
        "Form3.Pict3Com3(3)", "Form3.Pict3Com4(4)", "Form3.Pict3Com4(5)",
    };
    r.prescribed = {
        // "В БЛОКНОТЕ" lies under the wide КОНСТРУКТОР face unless the option makes it narrow.
        {"Form1.PictCom4(1)", "Form1.PictCom4(0)"},
        // The boxes of the other editor tabs lie over the category and the tags, which only
        // the short-news tab shows.
        {"Form1.Combo2", "Form1.Text3"}, {"Form1.Text8", "Form1.Text3"},
        {"Form1.Combo2", "Form1.Text4"}, {"Form1.Text8", "Form1.Text4"},
        {"Form1.Combo2", "Form1.Text5"}, {"Form1.Text8", "Form1.Text5"},
        {"Form1.Combo2", "Form1.Text9"}, {"Form1.Text8", "Form1.Text9"},
        // The site list view covers the two list boxes while the site settings are off.
        {"Form1.List7", "Form1.ListView1"}, {"Form1.List8", "Form1.ListView1"},
        // The full site table lies over the page's lists and captions in place of the panels.
        {"Form1.List7", "Form1.ListView2"}, {"Form1.List8", "Form1.ListView2"},
        {"Form1.Text6", "Form1.ListView2"}, {"Form1.Label1", "Form1.ListView2"},
        {"Form1.LabS", "Form1.ListView2"},
        // The full table also takes the place of the site-settings panels (they keep their
        // state under it), and the site-settings frames lie over the post.
        {"Form1.Frame16", "Form1.ListView2"}, {"Form1.Frame17", "Form1.ListView2"},
        {"Form1.Text7", "Form1.Frame16"}, {"Form1.Text7", "Form1.Frame17"}, {"Form1.Text7", "Form1.Frame24"},
        // The button editor's program page lies over its web page.
        {"Form3.Pict3Com4(5)", "Form3.Pict3Com4(4)"},
        // The chooser's folder list over the list of files; the installer's folder list over
        // the empty list under it.
        {"Form4.List2", "Form4.Dir1"}, {"FolderPicker.List1", "FolderPicker.Dir1"},
        // The link check's result list over the status text.
        {"Form6.Label2", "Form6.List1"},
        // The boxes of the other editor tabs reach up over the short-news caption picture.
        {"Form1.PictCom3(2)", "Form1.Text3"}, {"Form1.PictCom3(2)", "Form1.Text4"},
        {"Form1.PictCom3(2)", "Form1.Text5"}, {"Form1.PictCom3(2)", "Form1.Text9"},
        // The title box lies on the editor toolbar's strip.
        {"Form1.PictCom2(9)", "Form1.Text1"},
        // While it is shown, the full site table spans the page from its top left corner in
        // front of the template toolbar (leaving the settings mode, the site's opener and the
        // list modes); only its own toggle at the foot of the page stays in front of it.
        {"Form1.PictCom4(0)", "Form1.ListView2"}, {"Form1.PictCom4(1)", "Form1.ListView2"},
        {"Form1.PictCom4(2)", "Form1.ListView2"}, {"Form1.PictCom4(3)", "Form1.ListView2"},
        {"Form1.PictCom4(4)", "Form1.ListView2"}, {"Form1.PictCom4(5)", "Form1.ListView2"},
        // The constructor panel covers the site settings below the view and the path (it
        // repeats them in its own lists); its top strip covers the rows scrolled up to it.
        {"Form1.Combo5", "Form1.Frame25"}, {"Form1.Combo6", "Form1.Frame25"},
        {"Form1.Combo7", "Form1.Frame25"}, {"Form1.Text10", "Form1.Frame25"},
        {"Form1.Label", "Form1.Frame26"}, {"Form1.Combo", "Form1.Frame26"},
        // Options 26 and 27 share a row: the caption of 26 lies under the caption of 27.
        {"Form1.Label(34)", "Form1.Label(35)"},
        // The shown-flag boxes keep the slot's picture name as their caption, which their
        // narrow box does not show.
        {"Form1.CheckProg", "Form1.CheckProg"},
        // The installer's step pictures stand on the globe of the first page.
        {"SetupWizard.Image3", "SetupWizard.Image4"}, {"SetupWizard.Image3", "SetupWizard.Image5"},
        {"SetupWizard.Image3", "SetupWizard.Image6"}, {"SetupWizard.Image3", "SetupWizard.Image7"},
        {"SetupWizard.Image3", "SetupWizard.Image8"},
    };
    r.scrolling = {"Form1.Frame25"};
    // The chooser's file lists only list a folder; the progress window's page holder shows
    // once the window is maximised.
    r.outOfSight = {"Form4.File1", "Form4.File3", "Form6.Text1"};
    return r;
}

class Reach : public real_window::Test {
protected:
    reach::Rules r = rules();
    // State → faults, in the order the states were visited.
    std::vector<std::pair<QString, QStringList>> found;

    // Looks at a window in its current state.
    void look(const QString& state, forms::Form& form)
    {
        view_test::settle();
        found.emplace_back(state, reach::faults(*host, form, r));
        // For a look at what the test saw: REACH_SHOTS=<folder> keeps a picture of each state.
        const QString shots = qEnvironmentVariable("REACH_SHOTS");
        if (!shots.isEmpty())
            if (QMainWindow* w = host->window(form))
                w->grab().save(QStringLiteral("%1/%2.png").arg(shots).arg(found.size(), 2, 10, QChar(u'0')));
    }

    void page(const QString& state, const std::function<void()>& open)
    {
        whileOpen<Form3>([this] { return f->Form3Slot.current(); }, open,
                         [&](Form3& d) { look(state, d); });
    }

    void report()
    {
        int total = 0;
        QStringList text;
        for (const auto& [state, faults] : found) {
            total += faults.size();
            if (faults.isEmpty()) continue;
            text << QStringLiteral("%1 (%2):").arg(state).arg(faults.size());
            for (const QString& x : faults) text << QStringLiteral("    ") + x;
        }
        EXPECT_EQ(total, 0) << "covered or hidden controls in " << found.size() << " states:\n"
                            << text.join(u'\n').toStdString();
    }
};

TEST_F(Reach, MainWindowInEveryModeTabAndPanel)
{
    // Every mode, tab and panel of the main window, named with the size it is seen at.
    const auto walk = [&](const QString& size) {
        const auto state = [&](const QString& name) {
            return size.isEmpty() ? name : name + QStringLiteral(", ") + size;
        };
        mouseDown(f->PictCom, 0);
        look(state(QStringLiteral("МОИ НОВОСТИ")), *f);

        mouseDown(f->PictCom, 1);
        ASSERT_TRUE(f->FrameNews.visible());
        const char* tabs[] = {"short news", "full news", "file information", "links", "notes"};
        for (int k = 0; k < 5; ++k) {
            mouseDown(f->PictCom2, k);
            look(state(QStringLiteral("РЕДАКТИРОВАТЬ НОВОСТЬ, tab %1").arg(QLatin1String(tabs[k]))), *f);
        }

        mouseDown(f->PictCom, 2);
        ASSERT_TRUE(f->Frame7.visible()) << platform.boxes.join("\n").toStdString();
        look(state(QStringLiteral("ШАБЛОНЫ")), *f);
        selectSite(QStringLiteral("relizy-portal.online"));
        look(state(QStringLiteral("ШАБЛОНЫ, a site selected")), *f);

        mouseDown(f->PictCom4, 0);
        ASSERT_EQ(f->Check20.value(), 1);
        look(state(QStringLiteral("ШАБЛОНЫ, site settings just ticked")), *f);
        selectSite(QStringLiteral("relizy-portal.online"));
        ASSERT_NE(f->Combo4.text(), QStringLiteral("ВИД КОНСТРУКТОР"));
        look(state(QStringLiteral("ШАБЛОНЫ, site settings of a site")), *f);
        mouseDown(f->PictCom4, 8);
        look(state(QStringLiteral("ШАБЛОНЫ, site settings, extended table")), *f);
        mouseDown(f->PictCom4, 8);
        run([&] { f->Combo4.setText(QStringLiteral("ВИД КОНСТРУКТОР")); });
        ASSERT_TRUE(f->Frame25.visible());
        look(state(QStringLiteral("ШАБЛОНЫ, constructor panel")), *f);
        // Every row of the panel, a page at a time.
        const int page = std::max(1, f->Frame25.height() / 100 - 3);
        for (int v = page; v < f->VScroll1.max + page; v += page) {
            const int at = std::min(v, int(f->VScroll1.max));
            run([&] { f->VScroll1.setValue(at); });
            look(state(QStringLiteral("ШАБЛОНЫ, constructor panel scrolled to %1").arg(at)), *f);
        }
        run([&] { f->VScroll1.setValue(0); });
        mouseDown(f->PictCom4, 0);
        ASSERT_EQ(f->Check20.value(), 0);

        mouseDown(f->PictCom, 3);
        ASSERT_TRUE(f->Frame5.visible());
        look(state(QStringLiteral("ПРОГРАММЫ")), *f);
        mouseDown(f->PictCom7, 0);
        look(state(QStringLiteral("ПРОГРАММЫ, edit mode")), *f);
        mouseDown(f->PictCom7, 0);
    };
    // At its design size, as on a screen large enough for it, then in the smallest window the
    // layout allows (the only size an 800 x 600 screen gives it).
    run([&] { f->move(f->left(), f->top(), 15360, 11520); });
    walk(QString());
    run([&] { f->move(f->left(), f->top(), 11000, 9000); });
    ASSERT_EQ(f->width(), ui::MinimumWidth);
    ASSERT_EQ(f->height(), ui::MinimumHeight);
    walk(QStringLiteral("smallest window"));
    report();
}

TEST_F(Reach, EveryPageOfTheMultiPageDialog)
{
    mouseDown(f->PictCom, 1);
    page(QStringLiteral("Form3 examples"), [&] { f->Command34.press(); });
    page(QStringLiteral("Form3 settings"), [&] { f->Command4.press(); });
    page(QStringLiteral("Form3 description"), [&] { f->Help_Instruction.Click(); });
    page(QStringLiteral("Form3 about"), [&] { f->Help_O.Click(); });
    run([&] { f->Text2.setFocus(); });
    page(QStringLiteral("Form3 colour"), [&] { f->PictCom2.MouseDown(18, 1, 0, 0, 0); });
    page(QStringLiteral("Form3 spoiler"), [&] { f->PictCom2.MouseDown(17, 1, 0, 0, 0); });
    mouseDown(f->PictCom, 2);
    selectSite(QStringLiteral("relizy-portal.online"));
    ASSERT_TRUE(f->Command40.enabled());
    page(QStringLiteral("Form3 site information"), [&] { f->Command40.press(); });
    mouseDown(f->PictCom, 3);
    mouseDown(f->PictCom7, 0);
    page(QStringLiteral("Form3 button editor, program slot"), [&] { f->ComProgS[0].press(); });
    page(QStringLiteral("Form3 button editor, web slot"), [&] { f->ComProgS[47].press(); });
    report();
}

} // namespace

TEST_F(Reach, ChooserAddSitesAndProgressWindows)
{
    const auto form4 = [this] { return f->Form4Slot.current(); };
    const auto form5 = [this] { return f->Form5Slot.current(); };
    const auto form6 = [this] { return f->Form6Slot.current(); };
    const auto lookAt = [this](const QString& state) { return [this, state](forms::Form& d) { look(state, d); }; };

    mouseDown(f->PictCom, 1);
    whileOpen<Form4>(form4, [&] { f->Command5.press(); }, lookAt(QStringLiteral("Form4 file list")));
    // The progress window while the links are tested, then with the results.
    whileOpen<Form6>(form6, [&] { f->Command6.press(); }, [&](Form6& d) {
        look(QStringLiteral("Form6 link check"), d);
        view_test::waitFor([&] { return d.List1.visible(); });
        look(QStringLiteral("Form6 link check results"), d);
    });

    mouseDown(f->PictCom, 2);
    selectSite(QStringLiteral("relizy-portal.online"));
    mouseDown(f->PictCom4, 0);
    whileOpen<Form5>(form5, [&] { f->Command27.press(); }, lookAt(QStringLiteral("Form5 add sites")));
    whileOpen<Form5>(form5, [&] { f->Command39.press(); }, lookAt(QStringLiteral("Form5 file hosts")));
    whileOpen<Form6>(form6, [&] { f->Command3.press(); }, [&](Form6& d) {
        look(QStringLiteral("Form6 add-news path"), d);
        view_test::waitFor([&] { return d.List1.visible() || !d.visible(); });
        if (d.visible()) look(QStringLiteral("Form6 add-news path results"), d);
    });

    // The chooser opened from the button editor, in its two modes.
    mouseDown(f->PictCom, 3);
    mouseDown(f->PictCom7, 0);
    for (const auto& [slot, command, state] : {std::tuple{0, 16, "Form4 choose a program"},
                                               std::tuple{0, 18, "Form4 add a picture"}}) {
        whileOpen<Form3>([this] { return f->Form3Slot.current(); }, [&, slot = slot] { f->ComProgS[slot].press(); },
                         [&, command = command, state = state](Form3& d) {
                             forms::CommandButton& twin = command == 16 ? d.Command16 : d.Command18;
                             whileOpen<Form4>(form4, [&] { host->guard(d, [&] { twin.press(); }); },
                                              lookAt(QString::fromUtf8(state)));
                         });
    }
    report();
}

TEST_F(Reach, EveryPageOfTheInstaller)
{
    platform::FakeShell shell;
    shell.driveRoots = {pf.path("drive")};
    shell.folders.insert(QStringLiteral("Desktop"), pf.path("desktop"));
    QDir().mkpath(pf.path("drive"));
    QDir().mkpath(pf.path("desktop"));
    installer::SetupWizard w(platform, shell);
    host->guard(w, [&] { if (w.Load) w.Load(); w.show(); });
    (void)view_test::exposed(host->window(w));
    view_test::settle();
    using Page = installer::SetupWizard::Page;
    const std::pair<Page, const char*> pages[] = {
        {Page::Intro, "intro"}, {Page::Warning, "warning"}, {Page::Folder, "folder"},
        {Page::Installing, "installing"}, {Page::ManualOcx, "manual OCX"}, {Page::Finish, "finish"}};
    for (const auto& [p, name] : pages) {
        host->guard(w, [&, p = p] { w.showPage(p); });
        look(QStringLiteral("installer, %1 page").arg(QLatin1String(name)), w);
        if (p == Page::Folder)
            whileOpen<installer::FolderPicker>([&] { return w.folderPicker(); },
                                               [&] { host->guard(w, [&] { w.Command13.press(); }); },
                                               [&](installer::FolderPicker& d) { look(QStringLiteral("installer, folder picker"), d); });
    }
    host->guard(w, [&] { w.hide(); });
    report();
}
