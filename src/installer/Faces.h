#pragma once
// Picture buttons of the installer's windows: a picture box shows one face of a hidden twin
// button (slots: normal, hover, pressed), recognised by the picture object itself.
#include "forms/Controls.h"

namespace installer {

inline bool showsFace(const forms::PictureBox& box, const forms::Picture& face)
{
    return face && box.picture() == face;
}

// Gives the twin its normal, hover and pressed faces: the caption word with its pictogram, grey
// at rest, light blue under the pointer, a deeper blue pressed.
void makeTwinFaces(forms::CommandButton& twin, const QString& caption, forms::Glyph glyph, int width = 94,
                   int height = 38);
// The greyed face of a caption and its pictogram.
forms::Picture disabledFace(const QString& caption, forms::Glyph glyph);
// A picture button at its place, borderless, sized to its face, showing face.
void placeButton(forms::PictureBox& box, int left, int top, const forms::Picture& face);

// Hover: the twin's hover face unless the button shows its hover or pressed face already.
void hoverFace(forms::PictureBox& box, const forms::CommandButton& twin);
// Restore: the twin's normal face when another button (or none) is under the mouse and this
// one still shows its hover face.
void restoreFace(forms::PictureBox& box, const forms::CommandButton& twin, int hoverCode, int index);

// Colours (&H00BBGGRR).
constexpr long long WindowColour = 0x00EFEFEF;   // RGB 239, 239, 239
constexpr long long FolderColour = 0x00E0E0E0;   // RGB 224, 224, 224
constexpr long long Black = 0x00000000;
constexpr long long Red = 0x000000FF;
constexpr long long Blue = 0x00FF0000;
constexpr long long White = 0x00FFFFFF;

} // namespace installer
