#include "ui/PictureButtons.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "sitebase/SiteConstants.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace ui {

namespace {

using Bar = forms::ControlArray<forms::PictureBox>;
using forms::Picture;
using forms::PictureSlots;
using app::HoverFace;
using app::NormalFace;
using app::PressedFace;

// Whether element i of a bar shows the picture object face (never true for no picture).
bool shows(const Bar& bar, int i, const Picture& face)
{
    return face && bar.exists(i) && bar[i].picture() == face;
}

void give(Bar& bar, int i, const Picture& face)
{
    if (bar.exists(i)) bar[i].setPicture(face);
}

// A disabled element receives no mouse events of its own.
bool delivered(const Bar& bar, int i) { return bar.exists(i) && bar[i].enabled(); }

// ---- Face twins ----------------------------------------------------------------------------

// The twin whose faces element i shows, from the table of the buttons and their twins (for
// PictCom4(0) and (5), the faces of their first look); none for a button missing from it.
const PictureSlots* faceTwin(const Form1& f, const Bar& bar, int i)
{
    const auto row = app::FindButtonTwin(f, bar, i);
    return row ? row->faces : nullptr;
}

// ---- The restore sweep ---------------------------------------------------------------------

// One row of the sweep: the element goes back from the hover face to the normal face unless
// it is the element under the mouse or the row's extra condition fails.
void restoreRow(Form1& f, Bar& bar, int i, int code, const Picture& hover, const Picture& normal, bool extra = true)
{
    if (f.vHoverCode != code && extra && shows(bar, i, hover)) give(bar, i, normal);
}

void restoreTwin(Form1& f, Bar& bar, int i, int code, const PictureSlots* twin, bool extra = true)
{
    if (twin) restoreRow(f, bar, i, code, HoverFace(*twin), NormalFace(*twin), extra);
}

// The hover step shared by every bar: the code first, the hover face when allowed, the sweep.
// A button missing from the table of buttons and twins, or whose twin is disabled, takes no
// hover face, whatever face it shows: its press would do nothing.
void hoverStep(Form1& f, Bar& bar, int i, int code, const Picture& hover, bool allowed)
{
    f.vHoverCode = code;
    if (allowed && hover && app::TwinEnabled(f, bar, i) && !shows(bar, i, hover)) {
        give(bar, i, hover);
        f.vHoverCode = code;
    }
    RestoreButtonFaces(f);
}

bool toBlackListLook(const Form1& f) { return f.Command21.caption() == sitebase::ToBlackListCaption; }
bool fromBlackListLook(const Form1& f) { return f.Command21.caption() == sitebase::FromBlackListCaption; }

} // namespace

void RestoreButtonFaces(Form1& f)
{
    // Each bar with the hover code of its element 0.
    const std::pair<Bar*, int> bars[] = {{&f.PictCom, 0},    {&f.PictCom1, 100}, {&f.PictCom2, 200}, {&f.PictCom4, 400},
                                         {&f.PictCom5, 500}, {&f.PictCom6, 600}, {&f.PictCom7, 700}};
    for (const app::ButtonTwin& row : app::ButtonTwins(f)) {
        const auto* of = std::find_if(std::begin(bars), std::end(bars), [&row](const auto& b) { return b.first == row.bar; });
        if (of == std::end(bars)) continue;
        Bar& bar = *of->first;
        const int code = of->second + row.index;
        if (row.bar == &f.PictCom4 && row.index == 0) {
            // The wide look of Check20, then the narrow one kept with ComLOADnews.
            restoreTwin(f, bar, 0, code, &f.Check20);
            restoreTwin(f, bar, 0, code, &f.ComLOADnews);
        } else if (row.bar == &f.PictCom4 && row.index == 5) {
            // The look that Command21's caption names.
            restoreTwin(f, bar, 5, code, &f.Command21, toBlackListLook(f));
            restoreRow(f, bar, 5, code, HoverFace(f.ComVID5678), HoverFace(f.ComVIDucoz), fromBlackListLook(f));
        } else {
            // The site tools are left alone while their twins are disabled.
            const bool extra = row.bar != &f.PictCom6 || row.twin->enabled();
            restoreTwin(f, bar, row.index, code, row.faces, extra);
        }
    }
}

void ResetHover(Form1& f)
{
    f.vHoverCode = -1;
    RestoreButtonFaces(f);
}

// ---- Main toolbar and news-list bar ------------------------------------------------------------

void PictCom_MouseMove(Form1& f, int index)
{
    if (!delivered(f.PictCom, index)) return;
    const PictureSlots* twin = faceTwin(f, f.PictCom, index);
    // The tab of the current mode keeps its selected face.
    const bool selectedTab = twin && index <= 3 && shows(f.PictCom, index, PressedFace(*twin));
    hoverStep(f, f.PictCom, index, index, twin ? HoverFace(*twin) : Picture(), !selectedTab);
}

void PictCom_MouseUp(Form1& f, int index)
{
    // The tabs keep the face of their press; the web search ends its press with its normal face.
    if (index >= 5 && index <= 7 && delivered(f.PictCom, index))
        give(f.PictCom, index, NormalFace(*faceTwin(f, f.PictCom, index)));
}

void PictCom1_MouseMove(Form1& f, int index)
{
    if (!delivered(f.PictCom1, index)) return;
    const PictureSlots* twin = faceTwin(f, f.PictCom1, index);
    // A pressed button keeps its pressed face until the release; the frame pictures 6 and 7
    // have no hover face.
    const bool allowed = twin && !shows(f.PictCom1, index, PressedFace(*twin));
    hoverStep(f, f.PictCom1, index, 100 + index, twin ? HoverFace(*twin) : Picture(), allowed);
}

void PictCom1_MouseUp(Form1& f, int index)
{
    if (!delivered(f.PictCom1, index)) return;
    if (const PictureSlots* twin = faceTwin(f, f.PictCom1, index)) give(f.PictCom1, index, NormalFace(*twin));
}

// ---- Editor bar -------------------------------------------------------------------------------

void PictCom2_MouseMove(Form1& f, int index)
{
    if (!delivered(f.PictCom2, index)) return;
    const PictureSlots* twin = faceTwin(f, f.PictCom2, index);
    bool allowed = twin != nullptr;
    if (twin && index <= 4)   // a selected tab never takes a hover face
        allowed = !shows(f.PictCom2, index, PressedFace(*twin));
    else if (twin && index == 20)   // only the enabled revert button lights up
        allowed = shows(f.PictCom2, index, NormalFace(*twin));
    hoverStep(f, f.PictCom2, index, 200 + index, twin ? HoverFace(*twin) : Picture(), allowed);
}

void PictCom2_MouseUp(Form1& f, int index)
{
    // Tools and tag buttons; the tabs keep their selected face, the revert button its look.
    if ((index >= 5 && index <= 8) || (index >= 11 && index <= 19))
        give(f.PictCom2, index, NormalFace(*faceTwin(f, f.PictCom2, index)));
}

// ---- Template-mode, site-panel and programs bars -------------------------------------------------

void PictCom4_MouseMove(Form1& f, int index)
{
    if (!delivered(f.PictCom4, index)) return;
    Bar& bar = f.PictCom4;
    const int code = 400 + index;
    Picture hover;
    bool allowed = false;
    switch (index) {
    case 0:
        // Whichever look the element shows, from its normal face only.
        if (shows(bar, 0, NormalFace(f.Check20))) {
            hover = HoverFace(f.Check20);
            allowed = true;
        } else if (shows(bar, 0, NormalFace(f.ComLOADnews))) {
            hover = HoverFace(f.ComLOADnews);
            allowed = true;
        }
        break;
    case 1:   // from any face but its hover face, the pressed face included
        hover = HoverFace(f.Command17);
        allowed = true;
        break;
    case 3:
    case 4: {
        const PictureSlots& twin = *faceTwin(f, bar, index);
        hover = HoverFace(twin);
        allowed = !shows(bar, index, PressedFace(twin));
        break;
    }
    case 5:
        if (toBlackListLook(f) && shows(bar, 5, NormalFace(f.Command21))) {
            hover = HoverFace(f.Command21);
            allowed = true;
        } else if (fromBlackListLook(f) && shows(bar, 5, HoverFace(f.ComVIDucoz))) {
            hover = HoverFace(f.ComVID5678);
            allowed = true;
        }
        break;
    case 2:
    case 6:
    case 7:
    case 8: {   // from the normal face only: a disabled or pressed face stays
        const PictureSlots& twin = *faceTwin(f, bar, index);
        hover = HoverFace(twin);
        allowed = shows(bar, index, NormalFace(twin));
        break;
    }
    default:
        break;
    }
    hoverStep(f, bar, index, code, hover, allowed);
}

void PictCom5_MouseMove(Form1& f, int index)
{
    if (!delivered(f.PictCom5, index)) return;
    const PictureSlots* twin = faceTwin(f, f.PictCom5, index);
    const bool allowed = twin && !shows(f.PictCom5, index, PressedFace(*twin));
    hoverStep(f, f.PictCom5, index, 500 + index, twin ? HoverFace(*twin) : Picture(), allowed);
}

void PictCom5_MouseUp(Form1& f, int index)
{
    // The twin's enabled state plays no part here.
    if (!delivered(f.PictCom5, index)) return;
    if (const PictureSlots* twin = faceTwin(f, f.PictCom5, index)) give(f.PictCom5, index, NormalFace(*twin));
}

void PictCom6_MouseMove(Form1& f, int index)
{
    if (!delivered(f.PictCom6, index)) return;
    const PictureSlots* twin = faceTwin(f, f.PictCom6, index);
    const bool allowed = twin && shows(f.PictCom6, index, NormalFace(*twin));   // the hover step tests the twin
    hoverStep(f, f.PictCom6, index, 600 + index, twin ? HoverFace(*twin) : Picture(), allowed);
}

void PictCom6_MouseUp(Form1& f, int index)
{
    // Element 7 gets its normal face back from its twin's click.
    if (!delivered(f.PictCom6, index) || index < 0 || index > 6) return;
    if (app::TwinEnabled(f, f.PictCom6, index)) give(f.PictCom6, index, NormalFace(*faceTwin(f, f.PictCom6, index)));
}

void PictCom7_MouseMove(Form1& f, int index)
{
    if (!delivered(f.PictCom7, index)) return;
    Picture hover;
    bool allowed = false;
    if (index == 0) {
        hover = HoverFace(f.Check21);
        allowed = shows(f.PictCom7, 0, NormalFace(f.Check21));
    } else if (index == 1) {
        hover = HoverFace(f.Command38);
        allowed = !shows(f.PictCom7, 1, PressedFace(f.Command38));
    }
    hoverStep(f, f.PictCom7, index, 700 + index, hover, allowed);
}

void PictCom7_MouseUp(Form1& f, int index)
{
    if (index == 1 && delivered(f.PictCom7, 1)) give(f.PictCom7, 1, NormalFace(f.Command38));
}

// ---- Wiring -------------------------------------------------------------------------------------

void wirePictureButtons(Form1& f)
{
    f.PictCom.MouseMove = [&f](int i, int, int, int, int) { PictCom_MouseMove(f, i); };
    f.PictCom.MouseUp = [&f](int i, int, int, int, int) { PictCom_MouseUp(f, i); };
    f.PictCom1.MouseMove = [&f](int i, int, int, int, int) { PictCom1_MouseMove(f, i); };
    f.PictCom1.MouseUp = [&f](int i, int, int, int, int) { PictCom1_MouseUp(f, i); };
    f.PictCom2.MouseMove = [&f](int i, int, int, int, int) { PictCom2_MouseMove(f, i); };
    f.PictCom2.MouseUp = [&f](int i, int, int, int, int) { PictCom2_MouseUp(f, i); };
    f.PictCom4.MouseMove = [&f](int i, int, int, int, int) { PictCom4_MouseMove(f, i); };
    f.PictCom5.MouseMove = [&f](int i, int, int, int, int) { PictCom5_MouseMove(f, i); };
    f.PictCom5.MouseUp = [&f](int i, int, int, int, int) { PictCom5_MouseUp(f, i); };
    f.PictCom6.MouseMove = [&f](int i, int, int, int, int) { PictCom6_MouseMove(f, i); };
    f.PictCom6.MouseUp = [&f](int i, int, int, int, int) { PictCom6_MouseUp(f, i); };
    f.PictCom7.MouseMove = [&f](int i, int, int, int, int) { PictCom7_MouseMove(f, i); };
    f.PictCom7.MouseUp = [&f](int i, int, int, int, int) { PictCom7_MouseUp(f, i); };

    // The reset surfaces: the window's background and the plain controls named here; a
    // movement over any other control leaves the hover look as it is.
    const auto reset = [&f](int, int, int, int) { ResetHover(f); };
    f.MouseMove = reset;
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &f.FrameNews, &f.Frame3,   &f.Frame5,  &f.Frame7,  &f.Frame10,        &f.Frame16,  &f.Frame17,
             &f.Frame24,   &f.Frame25,  &f.Label1,  &f.LabS,    &f.Text6,          &f.List6,    &f.List7,
             &f.List8,     &f.ListFiltrNews,        &f.ListNoFO, &f.Text2,         &f.Text3,    &f.Text4,
             &f.Text5,     &f.Text7,    &f.Text8,   &f.Text9,   &f.Text11,         &f.Text12,   &f.Image2,
             &f.Label6,    &f.Label7,   &f.Label8,  &f.Label9,  &f.Label10})
        c->MouseMove = reset;
    // Arrays: the caption pictures of the editor (they have no hover code), the constructor
    // panel's labels and the programs panel's three arrays.
    const auto resetElement = [&f](int, int, int, int, int) { ResetHover(f); };
    f.PictCom3.MouseMove = resetElement;
    f.Label_.MouseMove = resetElement;
    f.ComProg.MouseMove = resetElement;
    f.ComProgS.MouseMove = resetElement;
    f.CheckProg.MouseMove = resetElement;
}

} // namespace ui
