#include "ui/DialogButtons.h"

#include "app/Faces.h"
#include "app/Form3.h"
#include "programs/Form4.h"
#include "sitebase/Form5.h"
#include "web/Form6.h"

#include <initializer_list>
#include <vector>

namespace ui {

namespace {

using Bar = forms::ControlArray<forms::PictureBox>;

// A picture button of a dialog with the twin whose faces it shows. live is false while the
// button must be left alone (the button editor's delete button with its twin disabled).
struct DialogButton {
    Bar* bar;
    int index;
    int code;
    const forms::PictureSlots* twin;
    bool live = true;
};

bool shows(const Bar& bar, int i, const forms::Picture& face)
{
    return face && bar.exists(i) && bar[i].picture() == face;
}

void restore(int hoverCode, const std::vector<DialogButton>& buttons)
{
    for (const DialogButton& b : buttons)
        if (hoverCode != b.code && b.live && shows(*b.bar, b.index, app::HoverFace(*b.twin)))
            (*b.bar)[b.index].setPicture(app::NormalFace(*b.twin));
}

// The hover step of a dialog: the code first and always; the hover face for a button that
// shows neither its hover nor its pressed face; then the window's sweep.
void hover(int& hoverCode, const std::vector<DialogButton>& buttons, Bar& bar, int index, int code)
{
    hoverCode = code;
    for (const DialogButton& b : buttons) {
        if (b.bar != &bar || b.index != index || !b.live) continue;
        if (shows(bar, index, app::HoverFace(*b.twin)) || shows(bar, index, app::PressedFace(*b.twin))) continue;
        if (bar.exists(index)) bar[index].setPicture(app::HoverFace(*b.twin));
        hoverCode = code;
    }
    restore(hoverCode, buttons);
}

// The multi-page dialog's buttons, in the order of its sweep.
std::vector<DialogButton> buttons(Form3& d)
{
    std::vector<DialogButton> all = {
        {&d.Pict3Com, 0, 0, &d.Command2},     {&d.Pict3Com, 2, 2, &d.Command1},
        {&d.Pict3Com1, 0, 100, &d.Command5},
    };
    const forms::CommandButton* examples[] = {&d.Command6, &d.Command7, &d.Command8,
                                              &d.Command9, &d.Command10, &d.Command11};
    for (int i = 0; i < 6; ++i) all.push_back({&d.Pict3Com2, i, 200 + i, examples[i]});
    all.push_back({&d.Pict3Com3, 0, 300, &d.Command14});
    all.push_back({&d.Pict3Com3, 1, 301, &d.Command15});
    all.push_back({&d.Pict3Com3, 2, 302, &d.Command15});   // presses Command21, which has no faces
    all.push_back({&d.Pict3Com4, 0, 400, &d.Command20});
    all.push_back({&d.Pict3Com4, 1, 401, &d.Command16});
    all.push_back({&d.Pict3Com4, 2, 402, &d.Command17, d.Command17.enabled()});
    all.push_back({&d.Pict3Com4, 3, 403, &d.Command18});
    const forms::CommandButton* colours[] = {&d.Command22, &d.Command23, &d.Command24,
                                             &d.Command25, &d.Command28, &d.Command27};
    for (int i = 0; i < 6; ++i) all.push_back({&d.Pict3Com5, i, 500 + i, colours[i]});
    const forms::CommandButton* spoilers[] = {&d.Command29, &d.Command31, &d.Command32,
                                              &d.Command33, &d.Command34, &d.Command35};
    for (int i = 0; i < 6; ++i) all.push_back({&d.Pict3Com6, i, 600 + i, spoilers[i]});
    all.push_back({&d.Pict3Com7, 0, 700, &d.Command12});
    return all;
}

Bar& dialogArray(Form3& d, int array)
{
    Bar* arrays[] = {&d.Pict3Com,  &d.Pict3Com1, &d.Pict3Com2, &d.Pict3Com3,
                     &d.Pict3Com4, &d.Pict3Com5, &d.Pict3Com6, &d.Pict3Com7};
    return *arrays[array];
}

std::vector<DialogButton> buttons(Form4& d)
{
    // Element 2 is the file-list options panel: no twin.
    return {{&d.Pict4Com, 0, 0, &d.Command1}, {&d.Pict4Com, 1, 1, &d.Command3}, {&d.Pict4Com, 3, 3, &d.Command2}};
}

std::vector<DialogButton> buttons(Form5& d)
{
    return {{&d.Pict5Com, 0, 0, &d.Command1}, {&d.Pict5Com, 1, 1, &d.Command2}};
}

std::vector<DialogButton> buttons(Form6& d) { return {{&d.Pict6Com, 0, 0, &d.Command2}}; }

// The hover handling of a window with one picture-button array and its reset controls.
template <class Window>
void wireSingleArray(Window& d, Bar& bar, std::initializer_list<forms::Control*> resets)
{
    bar.MouseMove = [&d, &bar](int i, int, int, int, int) { hover(d.vHoverCode, buttons(d), bar, i, i); };
    const auto reset = [&d](int, int, int, int) {
        d.vHoverCode = -1;
        RestoreButtonFaces(d);
    };
    d.MouseMove = reset;
    for (forms::Control* c : resets) c->MouseMove = reset;
}

} // namespace

void RestoreButtonFaces(Form3& d) { restore(d.vHoverCode, buttons(d)); }
void RestoreButtonFaces(Form4& d) { restore(d.vHoverCode, buttons(d)); }
void RestoreButtonFaces(Form5& d) { restore(d.vHoverCode, buttons(d)); }
void RestoreButtonFaces(Form6& d) { restore(d.vHoverCode, buttons(d)); }

void ResetDialogHover(Form3& d)
{
    d.vHoverCode = -1;
    RestoreButtonFaces(d);
}

void Pict3Com_MouseMove(Form3& d, int array, int index)
{
    hover(d.vHoverCode, buttons(d), dialogArray(d, array), index, array * 100 + index);
}

void wireForm3(Form3& d)
{
    for (int n = 0; n < 8; ++n)
        dialogArray(d, n).MouseMove = [&d, n](int i, int, int, int, int) { Pict3Com_MouseMove(d, n, i); };
    // Only the close button has a release: it shows its normal face again.
    d.Pict3Com.MouseUp = [&d](int i, int, int, int, int) {
        if (i == 0) d.Pict3Com[0].setPicture(app::NormalFace(d.Command2));
    };

    // The dialog itself and the plain controls of its pages; combo boxes and the hidden twins
    // leave the hover look as it is.
    const auto reset = [&d](int, int, int, int) { ResetDialogHover(d); };
    d.MouseMove = reset;
    for (forms::Control* c : std::initializer_list<forms::Control*>{
             &d.Frame1, &d.Picture1, &d.Check1, &d.Check2, &d.Check3,                      // settings
             &d.Frame2, &d.FrameEngine, &d.FramePath, &d.FrameSiteState, &d.FrameUserState, // site
             &d.Frame3, &d.Label4, &d.Image2,                                               // description
             &d.Frame4,                                                                     // examples
             &d.Label1, &d.Image1,                                                          // about
             &d.Frame6, &d.ComProg0, &d.Label9, &d.Text1, &d.Text2, &d.Text3,                // button editor
             &d.Frame12, &d.Frame13})
        c->MouseMove = reset;
}

void wireForm4(Form4& d)
{
    // The program or picture list and the drive list have no movement handling.
    wireSingleArray(d, d.Pict4Com,
                    {&d.Check1, &d.Check2, &d.Dir1, &d.File1, &d.File2, &d.File3, &d.Frame2, &d.Image1, &d.Label1,
                     &d.Label2, &d.Text1});
}

void wireForm5(Form5& d)
{
    wireSingleArray(d, d.Pict5Com, {&d.Command3, &d.Label1, &d.Label2, &d.Label3, &d.Text1});
}

void wireForm6(Form6& d)
{
    wireSingleArray(d, d.Pict6Com, {&d.Command1, &d.Label1, &d.Label2, &d.Label3, &d.List1});
    // Cancel or back: the pressed face, then the twin, which closes the window.
    d.Pict6Com.MouseDown = [&d](int i, int, int, int, int) {
        if (i != 0) return;
        d.Pict6Com[0].setPicture(app::PressedFace(d.Command2));
        d.Command2.press();
    };
}

} // namespace ui
