// The editor toolbar PictCom2: tabs, commands, BB-code tag buttons, the spoiler and colour
// choosers and the revert button.
#include "texttools/Editor.h"
#include "texttools/TextTools.h"

#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Form3.h"

namespace texttools {

namespace {

// The twin button whose faces element index shows; null for the decorative elements and
// the tabs (whose twins are option buttons).
forms::CommandButton* commandTwin(Form1& f, int index)
{
    switch (index) {
    case 5: return &f.Command6;
    case 6: return &f.Command5;
    case 7: return &f.Command34;
    case 8: return &f.Command9;
    case 11: return &f.ComMyBaza;
    case 12: return &f.ComVIDEO;
    case 13: return &f.ComFOvid;
    case 14: return &f.Command22;
    case 15: return &f.ComLINKvid;
    case 16: return &f.ComText;
    case 17: return &f.ComDir;
    case 18: return &f.ComNewDir;
    case 19: return &f.ComSaveNews;
    default: return nullptr;
    }
}

struct TagPair {
    int index;
    const char* open;
    const char* close;
};

const TagPair TagButtons[] = {
    {11, "[b]", "[/b]"},         {12, "[u]", "[/u]"},           {13, "[i]", "[/i]"},
    {14, "[left]", "[/left]"},   {15, "[center]", "[/center]"}, {16, "[right]", "[/right]"},
    {19, "[video]", "[/video]"},
};

// The chooser pages of the multi-page dialog, by the frames' names.
const char* const OtherPages[] = {"Frame1", "Frame2", "Frame3", "Frame4", "Frame6"};

void openChooser(Form1& f, bool spoiler)
{
    Form3& d = f.form3();
    d.setCaption(spoiler ? QStringLiteral("Выбор споилера") : QStringLiteral("Выбор цвета"));
    if (forms::TextBox* box = EditorBox(f, f.vTextActive)) {
        f.vTextSel = box->selStart();
        f.sTextSel = box->selText();
        f.vSelLength = box->selLength();
    }
    for (const char* name : OtherPages)
        if (forms::Control* page = d.find(QString::fromLatin1(name))) page->setVisible(false);
    (spoiler ? d.Frame12 : d.Frame13).setVisible(false);
    (spoiler ? d.Frame13 : d.Frame12).setVisible(true);
    d.move(d.left(), d.top(), 3250, 3390);
    if (forms::Control* close = d.find(QStringLiteral("Pict3Com"), 0)) close->move(850, 2300);
    d.showModal();
}

// Reloads the news from its file, throwing the edits since the last save away.
void revert(Form1& f, forms::PictureBox& button)
{
    const forms::Picture disabled = app::DisabledFace(f, f.PictCom2, 20);
    if (button.picture() == disabled) return;
    // Forget the row loaded last, or the load would take the news for loaded already.
    f.LastLoadedRow = -1;
    f.ComLOADnews.press();
    button.setPicture(disabled);
}

} // namespace

void PictCom2_MouseDown(Form1& f, int index)
{
    if (!app::TwinEnabled(f, f.PictCom2, index)) return;   // a greyed button does nothing
    forms::PictureBox& element = f.PictCom2[index];
    if (index >= 0 && index <= 4) {
        ShowTabFaces(f, index);
        EditorTabOption(f, index).setValue(true);
        return;
    }
    if (index == 20) {
        revert(f, element);
        return;
    }
    forms::CommandButton* twin = commandTwin(f, index);
    if (!twin) return;   // decorative pictures
    element.setPicture(app::PressedFace(*twin));
    if (index >= 5 && index <= 8) {
        twin->press();
        return;
    }
    if (index == 17 || index == 18) {
        openChooser(f, index == 17);
        element.setPicture(app::NormalFace(*twin));
        return;
    }
    for (const TagPair& tag : TagButtons) {
        if (tag.index != index) continue;
        if (forms::TextBox* box = EditorBox(f, f.vTextActive))
            WrapBoxSelection(f, *box, QString::fromLatin1(tag.open), QString::fromLatin1(tag.close));
    }
}

} // namespace texttools
