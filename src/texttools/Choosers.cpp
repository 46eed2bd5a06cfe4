// The colour and spoiler pages of the multi-page dialog: six buttons each, every one wrapping
// the saved selection of the active box in its tag pair.
#include "texttools/Editor.h"
#include "texttools/TextTools.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Form3.h"

#include <algorithm>

namespace texttools {

namespace {

struct Choice {
    forms::CommandButton Form3::*twin;
    const char* label;
    unsigned swatch;     // &H00BBGGRR; 0 for the spoiler buttons, which show none
    const char* open;
    const char* close;
};

// Left column top to bottom, then the right column.
const Choice Colours[6] = {
    {&Form3::Command22, "Red", 0x0000FF, "[color=red]", "[/color]"},
    {&Form3::Command23, "Blue", 0xFF0000, "[color=blue]", "[/color]"},
    {&Form3::Command24, "Purple", 0x800080, "[color=purple]", "[/color]"},
    {&Form3::Command25, "Yellow", 0x00FFFF, "[color=yellow]", "[/color]"},
    {&Form3::Command28, "Orange", 0x00A5FF, "[color=orange]", "[/color]"},
    {&Form3::Command27, "Green", 0x008000, "[color=green]", "[/color]"},
};

const Choice Spoilers[6] = {
    {&Form3::Command29, "spoiler", 0, "[spoiler]", "[/spoiler]"},
    {&Form3::Command31, "=Скриншоты", 0, "[spoiler=Скриншоты]", "[/spoiler]"},
    {&Form3::Command32, "=Ссылки", 0, "[spoiler=Ссылки]", "[/spoiler]"},
    {&Form3::Command33, "=Трэклист", 0, "[spoiler=Трэклист]", "[/spoiler]"},
    {&Form3::Command34, "=Картинки", 0, "[spoiler=Картинки]", "[/spoiler]"},
    {&Form3::Command35, "=Скачать", 0, "[spoiler=Скачать]", "[/spoiler]"},
};

// Buttons are 94 × 38 pixels; twips at 15 to the pixel.
constexpr int ButtonWidth = 94 * 15;
constexpr int ButtonHeight = 38 * 15;

const Choice& choice(bool spoiler, int index) { return (spoiler ? Spoilers : Colours)[index]; }

// The page's twins with their faces and clicks, and its button 0 as designed; the dialog's
// load places the page and sets out the other five buttons after button 0.
void buildPage(Form3& d, forms::Frame& page, forms::ControlArray<forms::PictureBox>& buttons, bool spoiler)
{
    page.setVisible(false);
    for (int i = 0; i < 6; ++i) {
        const Choice& c = choice(spoiler, i);
        const QString label = QString::fromUtf8(c.label);
        forms::CommandButton& twin = d.*(c.twin);
        twin.setVisible(false);
        // Grey, light blue under the pointer, darker blue pressed; a colour's square beside its
        // name, a spoiler's text alone.
        app::SetFaces(twin, app::GreyFaces(label, 94, 38, forms::Glyph::None, spoiler ? -1 : int(c.swatch)));
        twin.Click = [&d, spoiler, i] { ChooserWrap(d, spoiler, i); };
    }
    forms::PictureBox& first = buttons[0];
    first.setContainer(&page);
    first.setWidth(ButtonWidth);
    first.setHeight(ButtonHeight);
    first.setPicture(app::NormalFace(d.*(choice(spoiler, 0).twin)));
    first.setVisible(true);
    buttons.MouseDown = [&d, spoiler](int i, int, int, int, int) {
        forms::CommandButton& twin = d.*(choice(spoiler, i).twin);
        (spoiler ? d.Pict3Com6 : d.Pict3Com5)[i].setPicture(app::PressedFace(twin));
        twin.press();
    };
}

} // namespace

void wireForm3(Form3& d)
{
    buildPage(d, d.Frame12, d.Pict3Com5, false);
    buildPage(d, d.Frame13, d.Pict3Com6, true);
}

void ChooserWrap(Form3& d, bool spoiler, int index)
{
    Form1& f = d.main;
    forms::TextBox* box = EditorBox(f, f.vTextActive);
    if (!box) return;   // no active box: the dialog stays open
    const Choice& c = choice(spoiler, index);
    box->setText(WrapSelection(box->text(), f.vTextSel, f.vSelLength, f.sTextSel, QString::fromUtf8(c.open),
                               QString::fromUtf8(c.close)));
    d.unload();
    box->setSelStart(std::max(f.vTextSel, 0));
    FocusIfPossible(*box);
}

} // namespace texttools
