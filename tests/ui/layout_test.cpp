// The main window's layout pass, its minimum size, the wide site table toggle and the focus
// hand-over to the constructor panel's scroll bar.
#include "app/Form1.h"
#include "support/TestSupport.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using forms::Control;

struct Place {
    const char* what;
    int actual;
    int expected;
};

void expectPlaces(const std::vector<Place>& places, int w, int h)
{
    for (const Place& p : places)
        EXPECT_EQ(p.actual, p.expected) << p.what << " at " << w << " x " << h;
}

bool overlap(const Control& a, const Control& b)
{
    return a.left() < b.left() + b.width() && b.left() < a.left() + a.width() &&
           a.top() < b.top() + b.height() && b.top() < a.top() + a.height();
}

// The main window after start-up on a copy of the data package.
class Layout : public ::testing::Test {
protected:
    testing_support::ProgramFolder pf;
    Form1 f{pf.platform()};
    void SetUp() override
    {
        f.Load();
        ASSERT_TRUE(f.PictCom.exists(8)) << "start-up did not build the picture bars";
    }
    void resize(int w, int h) { f.move(f.left(), f.top(), w, h); }
};

// Controls of panels the window does not build yet, made here under their own names so that
// the pass finds them (or the window's own ones, once it has them).
class PanelControls {
public:
    explicit PanelControls(Form1& f) : f_(f)
    {
        bar = &get<forms::ScrollBar>("VScroll1");
        tops = &get<forms::ListBox>("List");
        strip = &get<forms::Frame>("Frame26");
        for (Control* c : std::initializer_list<Control*>{bar, tops, strip}) c->setContainer(&f.Frame25);
        if (!f.find(QStringLiteral("LabProg"), 0)) {
            groupLabels = std::make_unique<forms::ControlArray<forms::Label>>(f, QStringLiteral("LabProg"));
            for (int i = 1; i <= 3; ++i) groupLabels->load(i);
        }
    }
    forms::ScrollBar* bar;
    forms::ListBox* tops;
    forms::Frame* strip;
    int groupLabelWidth(int i) const { return f_.find(QStringLiteral("LabProg"), i)->width(); }
    void setHeadingTop(const QString& top)
    {
        tops->clear();
        for (int i = 0; i < 8; ++i) tops->addItem(i == 7 ? top : QStringLiteral("0"));
    }

private:
    template <class T>
    T& get(const char* name)
    {
        if (Control* c = f_.find(QString::fromLatin1(name))) return static_cast<T&>(*c);
        auto made = std::make_unique<T>(f_, QString::fromLatin1(name));
        T& ref = *made;
        owned_.push_back(std::move(made));
        return ref;
    }
    Form1& f_;
    std::vector<std::unique_ptr<Control>> owned_;
    std::unique_ptr<forms::ControlArray<forms::Label>> groupLabels;
};

TEST_F(Layout, PlacesToolbarsPagesAndBoxesForTheWindowSize)
{
    struct Size { int w, h; };
    // The design size, a large window, and one below the minimum (raised to 11700 x 9945).
    const Size sizes[] = {{15360, 11520}, {25000, 16000}, {11000, 9000}};
    for (const Size s : sizes) {
        resize(s.w, s.h);
        const int W = std::max(s.w, ui::MinimumWidth), H = std::max(s.h, ui::MinimumHeight);
        ASSERT_EQ(f.width(), W);
        ASSERT_EQ(f.height(), H);
        const int header = W - 3000 < 18000 ? W - 3000 : 18000;
        expectPlaces({
            {"LabelR(0).Width", f.LabelR[0].width(), W - 11350},
            {"LabelR(1).Width", f.LabelR[1].width(), W - 11350},
            // Main toolbar: web search, settings, instruction page, exit.
            {"PictCom(8).Left", f.PictCom[8].left(), W - 5160},
            {"PictCom(5).Left", f.PictCom[5].left(), W - 3960},
            {"PictCom(6).Left", f.PictCom[6].left(), W - 2760},
            {"PictCom(7).Left", f.PictCom[7].left(), W - 1560},
            // News-list toolbar.
            {"PictCom1(6).Left", f.PictCom1[6].left(), W - 5190},
            {"PictCom1(7).Left", f.PictCom1[7].left(), W - 5190 + f.PictCom1[6].width() + 60},
            {"PictCom1(4).Left", f.PictCom1[4].left(), W - 4740},
            {"PictCom1(5).Left", f.PictCom1[5].left(), W - 5190 + f.PictCom1[6].width() + 510},
            {"Combo3.Left", f.Combo3.left(), W - 5070},
            {"Text12.Left", f.Text12.left(), W - 5190 + f.PictCom1[6].width() + 180},
            // Editor toolbar.
            {"PictCom2(5).Left", f.PictCom2[5].left(), W - 5190},
            {"PictCom2(6).Left", f.PictCom2[6].left(), W - 5190 + f.PictCom2[5].width() + 60},
            {"PictCom2(10).Left", f.PictCom2[10].left(), W - 11490},
            // Page frames.
            {"FrameNews.Width", f.FrameNews.width(), W - 360},
            {"FrameNews.Height", f.FrameNews.height(), H - 2200},
            {"Frame10.Width", f.Frame10.width(), W - 360},
            {"Frame10.Height", f.Frame10.height(), H - 2200},
            {"Frame7.Width", f.Frame7.width(), W - 310},
            {"Frame7.Height", f.Frame7.height(), H - 2200},
            {"Frame5.Width", f.Frame5.width(), W - 360},
            {"Frame5.Height", f.Frame5.height(), H - 2200},
            {"Frame3.Width", f.Frame3.width(), W - 360},
            {"Frame3.Height", f.Frame3.height(), H - 4600},
            {"Frame17.Width", f.Frame17.width(), W - 3630},
            {"Frame17.Height", f.Frame17.height(), H - 5950},
            {"Frame24.Top", f.Frame24.top(), H - 3120},
            {"Frame25.Height", f.Frame25.height(), H - 6800},
            {"PictCom4(8).Top", f.PictCom4[8].top(), H - 3120},
            {"PictCom7(0).Left", f.PictCom7[0].left(), W - 2790},
            {"PictCom7(5).Width", f.PictCom7[5].width(), header},
            // Editor boxes, the post and the lists.
            {"Text1.Width", f.Text1.width(), W - 840},
            {"Text8.Width", f.Text8.width(), W - 2490},
            {"Text2.Width", f.Text2.width(), W - 570},
            {"Text2.Height", f.Text2.height(), H - 5830},
            {"Text3.Height", f.Text3.height(), H - 5090},
            {"Text5.Width", f.Text5.width(), W - 570},
            {"Text9.Height", f.Text9.height(), H - 5090},
            {"Text7.Width", f.Text7.width(), W - 3630},
            {"Text7.Height", f.Text7.height(), H - 3630},
            {"List6.Height", f.List6.height(), H - 3650},
            {"ListFiltrNews.Width", f.ListFiltrNews.width(), W - 570},
            {"ListView1.Height", f.ListView1.height(), H - 5560},
            {"ListView2.Width", f.ListView2.width(), W - 570},
            {"ListView2.Height", f.ListView2.height(), H - 3300},
        }, s.w, s.h);
    }
}

TEST_F(Layout, FirstScreenHasNoFacesOverEachOther)
{
    // Start-up has laid the window out for its size: the right-hand faces of the main toolbar
    // stand clear of the mode tabs and of each other, and the news list's category filter,
    // search box and their faces clear of its first four buttons ("Новая новость" …).
    std::vector<std::pair<Control*, Control*>> apart;
    for (int a : {0, 1, 2, 3, 5, 6, 7, 8})
        for (int b : {5, 6, 7, 8})
            if (a < b) apart.emplace_back(&f.PictCom[a], &f.PictCom[b]);
    for (int a = 0; a <= 3; ++a) {
        for (int b = 4; b <= 7; ++b) apart.emplace_back(&f.PictCom1[a], &f.PictCom1[b]);
        apart.emplace_back(&f.PictCom1[a], &f.Combo3);
        apart.emplace_back(&f.PictCom1[a], &f.Text12);
    }
    for (int w : {f.width(), ui::MinimumWidth}) {
        resize(w, f.height());
        for (auto [a, b] : apart) EXPECT_FALSE(overlap(*a, *b)) << a->fullName().toStdString() << " over "
                                                               << b->fullName().toStdString() << " at width " << w;
    }
}

TEST_F(Layout, HeaderBarsAndStripEndFollowTheirThresholds)
{
    resize(20999, 12000);
    EXPECT_EQ(f.PictCom7[2].width(), 17999);
    EXPECT_EQ(f.PictCom7[4].width(), 17999);
    resize(21000, 12000);
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(f.PictCom7[i].width(), 18000) << i;

    // The end picture of the title strip shows only while the strip ends within the window
    // (the strip is wider than the design size, so its end shows on wide windows only).
    const int stripEnd = f.PictCom2[9].left() + f.PictCom2[9].width() + f.PictCom2[21].width();
    resize(stripEnd, 12000);
    EXPECT_TRUE(f.PictCom2[21].visible());
    resize(stripEnd - 1, 12000);
    EXPECT_FALSE(f.PictCom2[21].visible());
}

TEST_F(Layout, MinimumSizeRaisesHeightThenWidthThroughNestedPasses)
{
    std::vector<std::pair<int, int>> passes;
    forms::Handler layout = f.Resize;
    f.Resize = [&] { passes.emplace_back(f.width(), f.height()); layout(); };
    resize(11000, 9000);
    const std::vector<std::pair<int, int>> expected = {{11000, 9000}, {11000, 9945}, {11700, 9945}};
    EXPECT_EQ(passes, expected);
    EXPECT_EQ(f.FrameNews.width(), 11700 - 360);

    // Maximised or minimised, a small window keeps its size.
    for (forms::WindowState state : {forms::vbMaximized, forms::vbMinimized}) {
        f.setWindowState(state);
        resize(8000, 6000);
        EXPECT_EQ(f.width(), 8000) << state;
        EXPECT_EQ(f.height(), 6000) << state;
        f.setWindowState(forms::vbNormal);
        EXPECT_EQ(f.width(), 11700) << state;
        EXPECT_EQ(f.height(), 9945) << state;
    }
}

TEST_F(Layout, MinimisedWindowSkipsNegativeSizesAndAppliesNegativePlaces)
{
    PanelControls panel(f);
    resize(15360, 11520);
    const int labelWidth = f.LabelR[0].width(), pageHeight = f.FrameNews.height(),
              header = f.PictCom7[2].width();
    f.setWindowState(forms::vbMinimized);
    resize(2400, 450);
    EXPECT_EQ(f.LabelR[0].width(), labelWidth);        // 2400 - 11350 is refused
    EXPECT_EQ(f.FrameNews.height(), pageHeight);       // 450 - 2200 is refused
    EXPECT_EQ(f.PictCom7[2].width(), header);          // narrower than 3000: headers kept
    EXPECT_EQ(f.PictCom[8].left(), 2400 - 5160);       // negative places are applied
    EXPECT_EQ(f.FrameNews.width(), 2400 - 360);        // later steps still run
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(panel.groupLabelWidth(i), 2400) << i;

    f.setWindowState(forms::vbNormal);
    EXPECT_EQ(f.width(), ui::MinimumWidth);
    EXPECT_EQ(f.FrameNews.height(), ui::MinimumHeight - 2200);
    for (int i = 0; i <= 3; ++i) EXPECT_EQ(panel.groupLabelWidth(i), ui::MinimumWidth - 3000) << i;
}

TEST_F(Layout, ConstructorPanelScrollRange)
{
    PanelControls panel(f);
    panel.setHeadingTop(QStringLiteral("17100"));
    struct Case { int h, max; };
    // (17100 - (H - 6800) + 1500) / 100, halves to the even neighbour.
    for (const Case c : {Case{9945, 155}, Case{9950, 154}, Case{10050, 154}, Case{11520, 139}}) {
        resize(15360, c.h);
        EXPECT_EQ(panel.bar->max, c.max) << c.h;
    }
    EXPECT_EQ(panel.bar->left(), 7850 - 300);
    EXPECT_EQ(panel.bar->height(), 11520 - 6800 - 170);
    EXPECT_EQ(panel.strip->top(), -99);
    EXPECT_EQ(panel.strip->width(), 7850);
    EXPECT_EQ(panel.strip->borderStyle, 0);

    // A bar standing beyond the new range comes down to it, through its Change.
    int changes = 0;
    panel.bar->Change = [&] { ++changes; };
    resize(15360, 9945);
    panel.bar->setValue(150);
    changes = 0;
    resize(15360, 12000);
    EXPECT_EQ(panel.bar->max, 134);
    EXPECT_EQ(panel.bar->value(), 134);
    EXPECT_EQ(changes, 1);

    // A heading top that is not a number leaves the range alone; the rest of the pass runs.
    panel.setHeadingTop(QString());
    resize(15360, 10000);
    EXPECT_EQ(panel.bar->max, 134);
    EXPECT_EQ(panel.bar->height(), 10000 - 6800 - 170);
}

// The wide site table toggle, on the window as designed (no start-up needed).
class SiteTableToggle : public ::testing::Test {
protected:
    testing_support::ProgramFolder pf;
    Form1 f{pf.platform()};
    void view(const QString& name)
    {
        f.Combo4.clear();
        f.Combo4.addItem(name);
        f.Combo4.setText(name);
    }
};

TEST_F(SiteTableToggle, SwapsTheTableWithTheSiteTools)
{
    const QString constructor = QStringLiteral("ВИД КОНСТРУКТОР");
    struct Case { QString view; bool panel; };
    for (const Case& c : {Case{constructor, true}, Case{constructor + u' ', false},
                          Case{QStringLiteral("ВИД1 (Стандарт)"), false}}) {
        view(c.view);
        // Whatever the frames showed before, two presses from the hidden table give the tools.
        for (bool before : {false, true}) {
            f.ListView2.setVisible(false);
            f.Frame24.setVisible(before);
            f.Frame25.setVisible(before);
            f.Command41.press();
            EXPECT_TRUE(f.ListView2.visible());
            EXPECT_FALSE(f.Frame24.visible());
            EXPECT_FALSE(f.Frame25.visible());
            f.Command41.press();
            EXPECT_FALSE(f.ListView2.visible());
            EXPECT_TRUE(f.Frame24.visible());
            EXPECT_EQ(f.Frame25.visible(), c.panel) << c.view.toStdString();
        }
    }
}

TEST_F(SiteTableToggle, FocusGoesToTheScrollBarOnlyWhenItCanTakeIt)
{
    forms::ScrollBar own{f, QStringLiteral("VScroll1")};
    forms::ScrollBar& bar = *static_cast<forms::ScrollBar*>(f.find(QStringLiteral("VScroll1")));
    bar.setContainer(&f.Frame25);
    f.Text1.setFocus();

    f.Frame25.setVisible(false);
    ui::FocusSettingsScroll(f);
    EXPECT_EQ(f.activeControl(), &f.Text1);

    f.Frame25.setVisible(true);
    bar.setVisible(false);
    ui::FocusSettingsScroll(f);
    EXPECT_EQ(f.activeControl(), &f.Text1);

    bar.setVisible(true);
    ui::FocusSettingsScroll(f);
    EXPECT_EQ(f.activeControl(), &bar);
}

} // namespace
