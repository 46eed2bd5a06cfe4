#include "ui/Layout.h"

#include "app/Form1.h"
#include "post/constructor/ConstructorPanel.h"
#include "runtime/Runtime.h"
#include "ui/PictureButtons.h"
#include "post/constructor/Preview.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr int ErrInvalidPropertyValue = 380;
constexpr int ErrObjectRequired = 424;

// The view the constructor panel stands for; only then does the panel come back with the
// site tools.
const QString ConstructorView = QStringLiteral("ВИД КОНСТРУКТОР");

// Runs one placement of the pass. A placement that fails is skipped without a word and its
// property keeps the value it had; the pass goes on with the next one.
template <class Placement>
void step(Placement&& placement)
{
    try {
        placement();
    } catch (const rt::RuntimeError&) {
    }
}

int twips(double v) { return int(std::lround(v)); }

// The window refuses a negative size; a negative position is applied.
void setWidth(forms::Control& c, double v)
{
    if (v < 0) rt::raise(ErrInvalidPropertyValue, c.fullName() + QStringLiteral(".Width"));
    c.setWidth(twips(v));
}

void setHeight(forms::Control& c, double v)
{
    if (v < 0) rt::raise(ErrInvalidPropertyValue, c.fullName() + QStringLiteral(".Height"));
    c.setHeight(twips(v));
}

void setLeft(forms::Control& c, double v) { c.setLeft(twips(v)); }
void setTop(forms::Control& c, double v) { c.setTop(twips(v)); }

// The editor row: the five tabs from the left, 120 apart, and the four tools anchored to the
// right edge. A window too narrow for both would lay the first tool over the last tab; there
// the nine faces share the row from the first tab to the last tool's right edge, evenly, so
// that each lies beside the next or overlaps it by no more than its own border and every tab
// and tool stays whole enough to read and click.
void fitEditorRow(Form1& f)
{
    auto& bar = f.PictCom2;
    constexpr int Tabs = 5, Faces = 9, TabGap = 120;
    double at = bar[0].left();
    for (int i = 1; i < Tabs; ++i) {
        at += bar[i - 1].width() + TabGap;
        setLeft(bar[i], at);
    }
    const double tabsEnd = bar[Tabs - 1].left() + bar[Tabs - 1].width();
    if (bar[Tabs].left() >= tabsEnd + TabGap / 2) return;
    const double rowEnd = bar[Faces - 1].left() + bar[Faces - 1].width();
    double faces = 0;
    for (int i = 0; i < Faces; ++i) faces += bar[i].width();
    const double gap = (rowEnd - bar[0].left() - faces) / (Faces - 1);
    at = bar[0].left();
    for (int i = 1; i < Faces; ++i) {
        at += bar[i - 1].width() + gap;
        setLeft(bar[i], at);
    }
}

// The site settings: the view and the add-news path with its "Авто" button along the top, the
// three lists and the notes box under them, and the refused-host list with its "Список
// хостингов" button in a column on the right. The design puts the column 8200 from the panel's
// left edge, on the panel's picture (which ends 10575 from that edge), where a window narrower
// than the design cuts it off. There the column keeps to the panel's right edge: it first
// narrows to its button's width; once it would reach the lists, it moves down level with the
// first list and the lists and the notes box narrow to stay clear of it. At the design width
// and wider nothing moves.
constexpr int HostColumnLeft = 8200;
constexpr int HostListTop = 450;
constexpr int HostListWidth = 2250;
constexpr int HostListBottom = 2850;
constexpr int PanelMargin = 120;

void fitSiteSettings(Form1& f)
{
    forms::PictureBox& button = f.PictCom5[1];
    const int right = f.Frame17.width() - PanelMargin;
    const int left = std::min(HostColumnLeft, right - button.width());
    const int listsRight = f.Text10.left() + f.Text10.width();
    forms::ListBox& hosts = f.ListNoFO;
    setLeft(button, left);
    setLeft(f.Command39, left);
    if (left >= listsRight + PanelMargin) {
        hosts.move(left, HostListTop, std::min(HostListWidth, right - left), HostListBottom - HostListTop);
        return;
    }
    const int top = f.Combo5.top();
    hosts.move(left, top, button.width(), HostListBottom - top);
    // A minimised window's width may leave no room at all: the lists then keep their widths.
    const double lists = left - PanelMargin - f.Text10.left();
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Text10, &f.Combo5, &f.Combo6, &f.Combo7})
        setWidth(*c, lists);
}

// The programs grid keeps the rows the design gives it, and the page of the smallest window
// ends across its last row (the shown-flag boxes lie 360 below the page's bottom edge). A page
// too short for the grid runs on towards the bottom of the client area, never past it.
void fitProgramsPage(Form1& f)
{
    int bottom = 0;
    const auto lowest = [&bottom](const auto& elements) {
        for (int i = elements.lbound(); i <= elements.ubound(); ++i)
            if (elements.exists(i)) bottom = std::max(bottom, elements[i].top() + elements[i].height());
    };
    lowest(f.ComProg);
    lowest(f.ComProgS);
    lowest(f.CheckProg);
    const int room = f.scaleHeight() - f.Frame5.top();
    const int need = std::min(bottom + PanelMargin / 2, room);
    if (need > f.Frame5.height()) setHeight(f.Frame5, need);
}

// The left edge of a control in the window's client area.
int leftOnForm(const forms::Control& c)
{
    int x = c.left();
    for (const forms::Control* in = c.container(); in; in = in->container()) x += in->left();
    return x;
}

// Controls of the panels that the window does not make yet (the constructor panel's scroll
// bar, strip, rows and list of tops, the mock download block's lines and picture, the
// programs panel's group labels) are found by name. While one is missing, each placement that
// touches it fails and is skipped like any other failing placement.
forms::Control& control(const Form1& f, const char* name, int index = -1)
{
    forms::Control* c = f.find(QString::fromLatin1(name), index);
    if (!c) rt::raise(ErrObjectRequired, QString::fromLatin1(name));
    return *c;
}

template <class T>
T& control(const Form1& f, const char* name, forms::Kind kind)
{
    forms::Control& c = control(f, name);
    if (c.kind() != kind) rt::raise(rt::ErrTypeMismatch, c.fullName());
    return static_cast<T&>(c);
}

// A number held as text; anything else is a type mismatch.
double number(const QString& text)
{
    if (!rt::IsNumeric(text)) rt::raise(rt::ErrTypeMismatch, text);
    return rt::Val(text.trimmed());
}

// Whether the control and every container around it are shown.
bool shownWithContainers(const forms::Control& c)
{
    for (const forms::Control* p = &c; p; p = p->container())
        if (!p->visible()) return false;
    return true;
}

// The constructor panel's scroll range: at its maximum the heading Label(7) stands 1500 twips
// above the panel's bottom edge. A value lowered below the bar's position brings the position
// down with it (its Change moves the rows).
void setScrollRange(Form1& f)
{
    auto& bar = control<forms::ScrollBar>(f, "VScroll1", forms::Kind::ScrollBar);
    const auto& tops = control<forms::ListBox>(f, "List", forms::Kind::ListBox);
    const double headingTop = number(tops.list(7));
    bar.max = rt::CInt((headingTop - f.Frame25.height() + 1500) / 100);
    const int low = std::min(bar.min, bar.max), high = std::max(bar.min, bar.max);
    if (bar.value() > high) bar.setValue(high);
    else if (bar.value() < low) bar.setValue(low);
}

} // namespace

void FormResize(Form1& f)
{
    // The window's outer size, read afresh by every placement.
    const auto W = [&f] { return double(f.width()); };
    const auto H = [&f] { return double(f.height()); };

    // Announcement labels.
    step([&] { setWidth(f.LabelR[0], W() - 11350); });
    step([&] { setWidth(f.LabelR[1], f.LabelR[0].width()); });
    step([&] { setLeft(f.Command3, 7200); });
    step([&] { setWidth(f.Combo1, 3950); });

    // Main toolbar: web search, settings, instruction page and exit from the right edge.
    step([&] { setLeft(f.Command1, W() - f.Command1.width() - 250); });
    step([&] { setLeft(f.Command32, W() - 2500); });
    step([&] { setLeft(f.Command4, W() - 3660); });
    step([&] { setLeft(f.PictCom[8], W() - 5160); });
    step([&] { setLeft(f.PictCom[5], f.PictCom[8].left() + f.PictCom[8].width() + 60); });
    step([&] { setLeft(f.PictCom[6], f.PictCom[5].left() + f.PictCom[5].width() + 60); });
    step([&] { setLeft(f.PictCom[7], f.PictCom[6].left() + f.PictCom[6].width() + 60); });

    // News-list toolbar: the category filter and the search box on their backgrounds, left
    // of the exit face.
    step([&] { setLeft(f.PictCom1[6], f.PictCom[7].left() - 3630); });
    step([&] { setLeft(f.PictCom1[7], f.PictCom1[6].left() + f.PictCom1[6].width() + 60); });
    step([&] { setLeft(f.PictCom1[4], f.PictCom1[6].left() + 450); });
    step([&] { setLeft(f.PictCom1[5], f.PictCom1[7].left() + 450); });
    step([&] { setLeft(f.Combo3, f.PictCom1[6].left() + 120); });
    step([&] { setLeft(f.Text12, f.PictCom1[7].left() + 120); });

    // Editor toolbar: link check, file list, examples and clear-all; the strip behind the
    // title and its end picture, shown only while it fits.
    step([&] { setLeft(f.PictCom2[5], W() - 5190); });
    for (int i = 6; i <= 8; ++i)
        step([&] { setLeft(f.PictCom2[i], f.PictCom2[i - 1].left() + f.PictCom2[i - 1].width() + 60); });
    step([&] { fitEditorRow(f); });
    step([&] { setLeft(f.PictCom2[10], W() - 11490); });
    const auto stripEnd = [&f] {
        return double(f.PictCom2[9].left()) + f.PictCom2[9].width() + f.PictCom2[21].width();
    };
    step([&] { if (stripEnd() <= W()) f.PictCom2[21].setVisible(true); });
    step([&] { if (stripEnd() > W()) f.PictCom2[21].setVisible(false); });

    // Previous-news, next-news and site-table faces at the foot of the "ШАБЛОНЫ" page.
    step([&] { setTop(f.PictCom4[6], H() - 3120); });
    step([&] { setTop(f.PictCom4[7], f.PictCom4[6].top()); });
    step([&] { setTop(f.PictCom4[8], f.PictCom4[6].top()); });

    // Programs page: its two faces under the instruction face, the group headers as wide as
    // the window allows, but no wider than 18000.
    step([&] { setLeft(f.PictCom7[0], f.PictCom[6].left() - 30); });
    step([&] { setLeft(f.PictCom7[1], f.PictCom7[0].left()); });
    for (int i = 2; i <= 5; ++i)
        step([&] {
            if (W() > 3000 && W() - 3000 < 18000)
                setWidth(f.PictCom7[i], i == 2 ? W() - 3000 : f.PictCom7[2].width());
        });
    for (int i = 2; i <= 5; ++i)
        step([&] { if (W() > 3000 && W() - 3000 >= 18000) setWidth(f.PictCom7[i], 18000); });

    // Editor page.
    step([&] { setWidth(f.FrameNews, f.Command1.left() + f.Command1.width() - 110); });
    step([&] { setHeight(f.FrameNews, H() - 2200); });
    step([&] { setWidth(f.Text1, f.FrameNews.width() - 480); });
    step([&] { setLeft(f.Command9, W() - f.Command9.width() - 440); });
    step([&] { setLeft(f.Command34, W() - 3360 + 640); });
    step([&] { setLeft(f.Command5, W() - 4500 + 640); });
    step([&] { setLeft(f.Command6, W() - 5640 + 640); });
    step([&] { setWidth(f.Frame3, f.FrameNews.width()); });
    step([&] { setHeight(f.Frame3, H() - 4600); });
    step([&] { setWidth(f.Text2, f.FrameNews.width() - 210); });
    step([&] { setHeight(f.Text2, H() - 5830); });
    step([&] { setWidth(f.Text8, f.FrameNews.width() - 2130); });
    for (forms::TextBox* box : {&f.Text3, &f.Text4, &f.Text5}) {
        step([&] { setWidth(*box, f.Text2.width()); });
        step([&] { setHeight(*box, f.Text2.height() + 740); });
    }

    // "ШАБЛОНЫ" page: the description, the mock download block, the settings panel and the
    // site tools right of the site lists.
    step([&] { setWidth(f.Frame7, f.FrameNews.width() + 50); });
    step([&] { setHeight(f.Frame7, f.FrameNews.height()); });
    step([&] { setWidth(f.Label1, f.FrameNews.width() - 3270); });
    step([&] { setWidth(f.Frame16, f.Label1.width()); });
    step([&] { setWidth(f.Frame17, f.Label1.width()); });
    step([&] { setHeight(f.Frame17, H() - 5950); });
    step([&] { setWidth(f.Frame24, f.Frame17.width()); });
    step([&] { setTop(f.Frame24, H() - 3120); });
    step([&] { setWidth(f.Text10, 7580); });
    for (forms::ComboBox* list : {&f.Combo5, &f.Combo6, &f.Combo7})
        step([&] { setWidth(*list, f.Text10.width()); });
    step([&] { fitSiteSettings(f); });
    // The mock download block's lines and picture (made with the constructor panel).
    step([&] { setWidth(control(f, "Label6"), f.FrameNews.width() - 3520); });
    for (const char* line : {"Label7", "Label8", "Label9", "Label10"})
        step([&] { setWidth(control(f, line), control(f, "Label6").width()); });
    step([&] {
        forms::Control& picture = control(f, "Image2");
        setLeft(picture, (f.Frame16.width() - double(picture.width())) / 2);
    });
    step([&] { setHeight(f.List1, H() - 5560); });
    step([&] { setTop(f.Command7, f.Frame7.height() - 900); });
    step([&] { setTop(f.Command8, f.Command7.top()); });
    step([&] { setWidth(f.Text7, W() - f.List1.width() - 690); });
    step([&] { setHeight(f.Text7, H() - 3630); });
    step([&] { setWidth(f.Text9, f.Text2.width()); });
    step([&] { setHeight(f.Text9, f.Text2.height() + 740); });

    // "МОИ НОВОСТИ" page.
    step([&] { setWidth(f.Frame10, f.FrameNews.width()); });
    step([&] { setHeight(f.Frame10, f.FrameNews.height()); });
    step([&] { setWidth(f.List6, f.Frame10.width() - 210); });
    step([&] { setHeight(f.List6, f.Frame10.height() - 1450); });
    step([&] { setWidth(f.ListFiltrNews, f.List6.width()); });
    step([&] { setHeight(f.ListFiltrNews, f.List6.height()); });

    // "ПРОГРАММЫ" page and the programs panel's group labels (made with the panel's slots).
    step([&] { setWidth(f.Frame5, f.FrameNews.width()); });
    step([&] { setHeight(f.Frame5, f.FrameNews.height()); });
    step([&] { fitProgramsPage(f); });
    step([&] { setLeft(f.Check21, W() - f.Check21.width() - 460); });
    step([&] { setWidth(control(f, "LabProg", 0), W() - 3000); });
    step([&] { if (f.windowState() == forms::vbMinimized) setWidth(control(f, "LabProg", 0), W()); });
    for (int i = 1; i <= 3; ++i)
        step([&] { setWidth(control(f, "LabProg", i), control(f, "LabProg", 0).width()); });

    // The site lists take the size of the hidden name column; the full table spans the page.
    step([&] { setWidth(f.List7, f.List1.width()); });
    step([&] { setHeight(f.List7, f.List1.height()); });
    step([&] { setWidth(f.List8, f.List1.width()); });
    step([&] { setHeight(f.List8, f.List7.height()); });
    step([&] { setWidth(f.ListView1, f.List1.width()); });
    step([&] { setHeight(f.ListView1, f.List1.height()); });
    step([&] { setWidth(f.ListView2, W() - 570); });
    step([&] { setHeight(f.ListView2, f.List1.height() + 2260); });

    // Constructor panel: its scroll bar on the right, a borderless strip across its top edge.
    // It lies over the site settings' lists; a window too narrow for both narrows it, so that
    // it ends short of the refused-host column beside it.
    step([&] {
        setWidth(f.Frame25, std::min(7850, leftOnForm(f.ListNoFO) - PanelMargin - leftOnForm(f.Frame25)));
    });
    step([&] { setHeight(f.Frame25, H() - 6800); });
    step([&] { setLeft(control(f, "VScroll1"), f.Frame25.width() - 300); });
    step([&] { setHeight(control(f, "VScroll1"), f.Frame25.height() - 170); });
    step([&] { setWidth(f.Text11, f.Frame25.width() - 500); });
    step([&] { setTop(control(f, "Frame26"), -99); });
    step([&] { setHeight(control(f, "Frame26"), 200); });
    step([&] { setLeft(control(f, "Frame26"), 0); });
    step([&] { setWidth(control(f, "Frame26"), f.Frame25.width()); });
    step([&] { control<forms::Frame>(f, "Frame26", forms::Kind::Frame).borderStyle = 0; });
    step([&] { setScrollRange(f); });

    step([&] { FitProgramsPanel(f); });

    // Minimum size, in the normal state only. Each change resizes the window at once and so
    // runs a nested pass for the new size; this pass then goes on reading the new size.
    step([&] { if (f.windowState() == forms::vbNormal && H() < MinimumHeight) f.setHeight(MinimumHeight); });
    step([&] { if (f.windowState() == forms::vbNormal && W() < MinimumWidth) f.setWidth(MinimumWidth); });
}

void FitProgramsPanel(Form1& f)
{
    // The slots of each row that may lie beyond the right edge: the first of them, the row's
    // last slot and the margin (the button's width and 300; 200 for the row's last slot).
    struct FitRow {
        int first, last, margin;
    };
    constexpr FitRow rows[] = {{4, 11, 1200}, {16, 23, 1200}, {26, 29, 2580},
                               {32, 35, 2580}, {38, 41, 2580}, {44, 47, 2580}};
    auto fits = [&f](const FitRow& row, int i) {
        const int margin = i == row.last ? row.margin - 100 : row.margin;
        return f.ComProg[i].left() + margin <= f.LabProg[1].width();
    };
    auto showSlot = [&f](int i, bool shown) {
        f.ComProg[i].setVisible(shown);
        f.ComProgS[i].setVisible(shown);
        f.CheckProg[i].setVisible(shown);
    };
    for (const FitRow& row : rows)
        for (int i = row.first; i <= row.last; ++i)
            step([&] {
                if (!fits(row, i)) return;
                if (f.CheckProg[i].value() == 1) f.ComProg[i].setVisible(true);
                if (f.Check21.value() == 1) showSlot(i, true);
            });
    for (const FitRow& row : rows)
        for (int i = row.first; i <= row.last; ++i)
            step([&] { if (!fits(row, i)) showSlot(i, false); });
}

void Command41_Click(Form1& f)
{
    if (f.ListView2.visible()) {
        f.ListView2.setVisible(false);
        f.Frame24.setVisible(true);
        if (f.Combo4.text() == ConstructorView) post::ShowConstructorPanel(f, true);
    } else {
        f.ListView2.setVisible(true);
        f.Frame24.setVisible(false);
        post::ShowConstructorPanel(f, false);
        // The table spans the page from its top left corner: while it is shown it lies in
        // front of the page's buttons and captions, so that every row reads whole, and its
        // toggle at the foot of the page lies in front of it, so that it can be hidden again.
        f.ListView2.zOrder(0);
        if (f.PictCom4.exists(8)) f.PictCom4[8].zOrder(0);
    }
}

void FocusSettingsScroll(Form1& f)
{
    step([&] {
        forms::Control& bar = control(f, "VScroll1");
        if (!bar.visible()) return;
        // A bar in a hidden panel cannot take the focus.
        if (!shownWithContainers(bar)) rt::raise(rt::ErrInvalidCall, bar.fullName() + QStringLiteral(".SetFocus"));
        bar.setFocus();
    });
}

void wire(Form1& f)
{
    f.minimumWidth = MinimumWidth;
    f.minimumHeight = MinimumHeight;
    forms::Handler resizeBefore = f.Resize;
    f.Resize = [&f, resizeBefore] {
        if (resizeBefore) resizeBefore();
        FormResize(f);
    };
    f.Command41.Click = [&f] { Command41_Click(f); };
    wirePictureButtons(f);
    // The focus leaving the constructor panel's scroll bar places the rows once more, as its
    // change and its thumb drag do.
    f.VScroll1.LostFocus = [&f] { post::VScroll1_Change(f); };
    // Start-up places the controls for the design size; the first pass then lays the window
    // out for its size before it is shown.
    forms::Handler loadBefore = f.Load;
    f.Load = [&f, loadBefore] {
        if (loadBefore) loadBefore();
        FormResize(f);
    };
}

} // namespace ui
