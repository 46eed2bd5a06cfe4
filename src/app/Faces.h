#pragma once
// The faces of the picture buttons. A hidden twin button keeps its three faces in its three
// picture slots: the normal face in Picture, the hover face in DownPicture and the pressed
// face (the selected face of an option or check twin) in DisabledPicture. A picture button
// shows a face by taking that very picture object, so faces are told apart by identity.
// Some hidden buttons only lend their slots as stores for faces of other buttons.
#include "forms/Controls.h"
#include "forms/Form.h"

#include <array>
#include <optional>

class Form1;
class Form3;

namespace app {

inline const forms::Picture& NormalFace(const forms::PictureSlots& twin) { return twin.picture(); }
inline const forms::Picture& HoverFace(const forms::PictureSlots& twin) { return twin.downPicture(); }
inline const forms::Picture& PressedFace(const forms::PictureSlots& twin) { return twin.disabledPicture(); }

// The greyed face a picture button of the main window shows while its command cannot act
// (PictCom(1), (2); PictCom1(1) … (4); PictCom2(20); PictCom4(2), (5), (6), (7);
// PictCom6(0) … (5), (7)); no picture for a button that has none.
forms::Picture DisabledFace(const Form1& f, const forms::ControlArray<forms::PictureBox>& bar, int index);

// One picture button of the main window's bars and its twins: the hidden button its press runs
// (a command, option or check button; none for the tag buttons, which act by themselves) and the
// one whose faces it shows (for PictCom4(0) and (5), the faces of their first look).
struct ButtonTwin {
    const forms::ControlArray<forms::PictureBox>* bar = nullptr;
    int index = -1;
    const forms::Control* twin = nullptr;
    const forms::PictureSlots* faces = nullptr;
};

// Every picture button of the main window that a press can make act, with its twins. The
// hover step, the press step of every bar and the tests read this table: a button missing
// from it is inert.
inline constexpr int ButtonTwinCount = 54;
using ButtonTwinTable = std::array<ButtonTwin, ButtonTwinCount>;
ButtonTwinTable ButtonTwins(const Form1& f);

// The row of a picture button; none for a button missing from the table.
std::optional<ButtonTwin> FindButtonTwin(const Form1& f, const forms::ControlArray<forms::PictureBox>& bar, int index);

// The twin a picture button of the main window runs when pressed; none for a button without
// one. PictCom(8) shows ComSaveOptions' faces and runs Command2.
const forms::Control* PressTwin(const Form1& f, const forms::ControlArray<forms::PictureBox>& bar, int index);

// Whether the user's press on the button may act: a button missing from the table is inert,
// and a greyed (disabled) twin does nothing and takes no hover face. A tag button, which runs
// no twin, always acts. Code that presses a twin itself is not held back: a disabled command
// pressed from code still runs.
bool TwinEnabled(const Form1& f, const forms::ControlArray<forms::PictureBox>& bar, int index);

// The light-blue ground of the programs panel's group header bars (&H00BBGGRR).
inline constexpr unsigned GroupBarColor = 0x00FFE0C0;

// The three faces of a twin that are grey at rest, light blue under the pointer and a darker
// blue when pressed or selected (the editor toolbar, the colour and spoiler pages, the chooser,
// the add-sites dialog and the progress window), w × h pixels, each with the same caption and
// pictogram, or with a square of the colour swatch (&H00BBGGRR; -1: none).
using FaceSet = forms::FaceSet;
FaceSet GreyFaces(const QString& caption, int w, int h, forms::Glyph glyph = forms::Glyph::None, int swatch = -1);

// Puts the faces into a twin's three picture slots.
template <class Twin>
void SetFaces(Twin& twin, const FaceSet& set)
{
    twin.setPicture(set.normal);
    twin.setDownPicture(set.hover);
    twin.setDisabledPicture(set.pressed);
}

// The pictures of the window's design: every twin's faces, the picture stores and the
// designed pictures of the bars' element 0.
void DesignFaces(Form1& f);
void DesignFaces(Form3& d);

} // namespace app
