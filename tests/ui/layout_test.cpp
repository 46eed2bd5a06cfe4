// The main window's layout pass, its minimum size, the wide site table toggle and the focus
// hand-over to the constructor panel's scroll bar.
#include "app/Form1.h"
#include "support/TestSupport.h"
#include "ui/Layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using forms::Control;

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

// What the layout pass must keep at every size, checked as properties rather than restated
// numbers: which edge of a control follows the window, that it stays inside its container, and
// that a size below the minimum lays out as the minimum.
class LayoutProperties : public Layout {
protected:
    struct Size { int w, h; };
    // The design size, a large window, and one below the minimum (raised to 11700 x 9945).
    static constexpr Size Sizes[] = {{15360, 11520}, {25000, 16000}, {11000, 9000}};

    // Stretch across or down with the window: the width or height grows as the window does.
    std::vector<Control*> across()
    {
        return {&f.LabelR[0], &f.LabelR[1], &f.FrameNews, &f.Frame10, &f.Frame7, &f.Frame5, &f.Frame3,
                &f.Frame17, &f.Frame24, &f.Text1, &f.Text8, &f.Text2, &f.Text3, &f.Text5, &f.Text7, &f.Text9,
                &f.List6, &f.ListFiltrNews, &f.ListView2};
    }
    std::vector<Control*> down()
    {
        return {&f.FrameNews, &f.Frame10, &f.Frame7, &f.Frame5, &f.Frame3, &f.Frame17, &f.Frame25, &f.Text2,
                &f.Text3, &f.Text5, &f.Text9, &f.Text7, &f.List6, &f.ListFiltrNews, &f.ListView1, &f.ListView2};
    }
    // Held to the right or the bottom edge: the place moves as the window grows.
    std::vector<Control*> right()
    {
        return {&f.PictCom[8], &f.PictCom[5], &f.PictCom[6], &f.PictCom[7], &f.PictCom1[4], &f.PictCom1[5],
                &f.PictCom1[6], &f.PictCom1[7], &f.Combo3, &f.Text12, &f.PictCom2[5], &f.PictCom2[6],
                &f.PictCom2[10], &f.PictCom7[0]};
    }
    std::vector<Control*> bottom() { return {&f.Frame24, &f.PictCom4[8]}; }

    struct Box {
        int left, top, width, height;
        bool operator==(const Box&) const = default;
    };
    static Box box(const Control& c) { return {c.left(), c.top(), c.width(), c.height()}; }
    std::vector<Control*> all()
    {
        std::vector<Control*> out;
        for (const auto& group : {across(), down(), right(), bottom()}) out.insert(out.end(), group.begin(), group.end());
        return out;
    }
    std::vector<Box> boxes()
    {
        std::vector<Box> out;
        for (Control* c : all()) out.push_back(box(*c));
        return out;
    }
};

TEST_F(LayoutProperties, EachControlFollowsTheWindowWithItsOwnEdge)
{
    resize(15360, 11520);
    const std::vector<Box> before = boxes();
    const int dw = 25000 - 15360, dh = 16000 - 11520;
    resize(25000, 16000);
    const std::vector<Box> after = boxes();
    const std::vector<Control*> controls = all();
    auto in = [](const std::vector<Control*>& group, Control* c) {
        return std::find(group.begin(), group.end(), c) != group.end();
    };
    for (size_t i = 0; i < controls.size(); ++i) {
        Control* c = controls[i];
        const std::string name = c->fullName().toStdString();
        const Box b = before[i], a = after[i];
        EXPECT_EQ(a.width - b.width, in(across(), c) ? dw : 0) << name << " width";
        EXPECT_EQ(a.height - b.height, in(down(), c) ? dh : 0) << name << " height";
        EXPECT_EQ(a.left - b.left, in(right(), c) ? dw : 0) << name << " left";
        EXPECT_EQ(a.top - b.top, in(bottom(), c) ? dh : 0) << name << " top";
    }
}

// A control shows whole when it lies inside the window and inside every frame around it. A frame
// may run past its own container (the editor frame ends below its page) as long as what it
// holds does not.
TEST_F(LayoutProperties, EveryControlShowsWholeInsideTheWindowAndItsFrames)
{
    struct Rect {
        int left, top, right, bottom;
    };
    auto onForm = [](const Control& c) {
        Rect r{c.left(), c.top(), c.left() + c.width(), c.top() + c.height()};
        for (const Control* in = c.container(); in; in = in->container()) {
            r.left += in->left(), r.right += in->left();
            r.top += in->top(), r.bottom += in->top();
        }
        return r;
    };
    for (const Size s : Sizes) {
        resize(s.w, s.h);
        ASSERT_EQ(f.width(), std::max(s.w, ui::MinimumWidth));
        ASSERT_EQ(f.height(), std::max(s.h, ui::MinimumHeight));
        for (Control* c : all()) {
            const std::string name = c->fullName().toStdString() + " at " + std::to_string(s.w) + " x " +
                                     std::to_string(s.h);
            const Rect r = onForm(*c);
            EXPECT_GE(r.left, 0) << name;
            EXPECT_GE(r.top, 0) << name;
            EXPECT_LE(r.right, f.scaleWidth()) << name;
            EXPECT_LE(r.bottom, f.scaleHeight()) << name;
            if (dynamic_cast<forms::Frame*>(c)) continue;
            for (const Control* in = c->container(); in; in = in->container()) {
                const Rect frame = onForm(*in);
                EXPECT_TRUE(r.left >= frame.left && r.top >= frame.top && r.right <= frame.right &&
                            r.bottom <= frame.bottom)
                    << name << " runs out of " << in->fullName().toStdString();
            }
        }
    }
}

TEST_F(LayoutProperties, ASizeBelowTheMinimumLaysOutAsTheMinimum)
{
    resize(ui::MinimumWidth, ui::MinimumHeight);
    const std::vector<Box> minimum = boxes();
    resize(15360, 11520);
    resize(11000, 9000);
    EXPECT_TRUE(boxes() == minimum);
    // The right-hand faces of the main toolbar keep their order, web search to exit.
    for (const Size s : Sizes) {
        resize(s.w, s.h);
        const int order[] = {8, 5, 6, 7};
        for (int k = 1; k < 4; ++k)
            EXPECT_LE(f.PictCom[order[k - 1]].left() + f.PictCom[order[k - 1]].width(), f.PictCom[order[k]].left())
                << order[k - 1] << " before " << order[k] << " at width " << s.w;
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

// The left and top edges of a control in the window's client area.
std::pair<int, int> onForm(const Control& c)
{
    int x = c.left(), y = c.top();
    for (const Control* in = c.container(); in; in = in->container()) x += in->left(), y += in->top();
    return {x, y};
}

bool whollyInside(const Control& c, const Control& frame)
{
    return c.left() >= 0 && c.top() >= 0 && c.left() + c.width() <= frame.width() &&
           c.top() + c.height() <= frame.height();
}

// The site settings at every width the window allows, a pixel at a time: the refused-host list
// and its button stay whole inside the panel, clear of the panel's other controls and of the
// constructor panel, which lies over the panel's lists; that panel's rows stay clear of its
// scroll bar. At the design width and wider everything keeps the design's place.
TEST_F(Layout, SiteSettingsKeepTheRefusedHostsInsideThePanelAtEveryWidth)
{
    const std::vector<Control*> others = {&f.Combo4, &f.Combo1, &f.PictCom5[0], &f.Combo5,
                                          &f.Combo6, &f.Combo7, &f.Text10};
    Control& list = f.ListNoFO;
    Control& button = f.PictCom5[1];
    for (int w = ui::MinimumWidth; w <= 15360 + 300; w += 15) {
        resize(w, ui::MinimumHeight);
        const std::string at = " at width " + std::to_string(w);
        for (Control* c : {&list, &button}) {
            const std::string name = c->fullName().toStdString();
            EXPECT_TRUE(whollyInside(*c, f.Frame17)) << name << " runs out of Frame17" << at;
            for (Control* o : others)
                EXPECT_FALSE(overlap(*c, *o)) << name << " over " << o->fullName().toStdString() << at;
            EXPECT_GE(onForm(*c).first, onForm(f.Frame25).first + f.Frame25.width()) << name << " under Frame25" << at;
        }
        for (Control* o : others) EXPECT_TRUE(whollyInside(*o, f.Frame17)) << o->fullName().toStdString() << at;
        EXPECT_EQ(button.left(), list.left()) << at;
        EXPECT_EQ(f.Command39.left(), list.left()) << at;
        EXPECT_GE(list.width(), button.width()) << at;
        EXPECT_LT(list.top() + list.height(), button.top()) << at;
        const int rowsEnd = std::max(f.Combo[0].left() + f.Combo[0].width(), f.Label_[0].left() + f.Label_[0].width());
        EXPECT_GT(f.VScroll1.left(), rowsEnd) << at;
        EXPECT_TRUE(whollyInside(f.VScroll1, f.Frame25)) << at;
    }
    for (int w : {15360, 25000}) {
        resize(w, 11520);
        const std::string at = " at width " + std::to_string(w);
        EXPECT_EQ(std::vector<int>({list.left(), list.top(), list.width(), list.height()}),
                  std::vector<int>({8200, 450, 2250, 2400})) << at;
        EXPECT_EQ(button.left(), 8200) << at;
        EXPECT_EQ(button.top(), 2930) << at;
        for (Control* c : std::initializer_list<Control*>{&f.Combo5, &f.Combo6, &f.Combo7, &f.Text10})
            EXPECT_EQ(c->width(), 7580) << at;
        EXPECT_EQ(f.Frame25.width(), 7850) << at;
        EXPECT_EQ(f.VScroll1.left(), 7850 - 300) << at;
    }
}

// The programs grid keeps its rows at every height the window allows: in edit mode every slot
// shows its button, "..." button and shown-flag box, each whole inside the page, and the page
// stays inside the window. At the design height the page keeps its size.
TEST_F(Layout, ProgramsGridShowsWholeAtEveryHeight)
{
    f.Check21.setValue(1);
    ASSERT_EQ(f.ComProg.ubound(), 47);
    for (int h = ui::MinimumHeight; h <= 11520; h += 15) {
        resize(ui::MinimumWidth, h);
        const std::string at = " at height " + std::to_string(h);
        EXPECT_LE(f.Frame5.top() + f.Frame5.height(), f.scaleHeight()) << at;
        // The slots of the last row, and every slot the narrow window leaves on show.
        ASSERT_TRUE(f.CheckProg[42].visible()) << at;
        for (int i = 0; i <= 47; ++i)
            for (Control* c : std::initializer_list<Control*>{&f.ComProg[i], &f.ComProgS[i], &f.CheckProg[i]})
                if (c->visible()) {
                    EXPECT_TRUE(whollyInside(*c, f.Frame5)) << c->fullName().toStdString() << at;
                }
    }
    EXPECT_EQ(f.Frame5.height(), 11520 - 2200);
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
