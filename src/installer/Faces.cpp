/*
 * Sets up buttons made of picture boxes whose faces live on a hidden twin command button. The
 * twin's picture, down picture and disabled picture slots hold the normal, hover and pressed
 * faces. Hover and restore switch a box between them by comparing picture objects.
 */
#include "installer/Faces.h"

namespace installer {

void makeTwinFaces(forms::CommandButton& twin, const QString& caption, forms::Glyph glyph, int width, int height)
{
    const forms::FaceSet faces = forms::greyFaces(caption, width, height, glyph);
    twin.style = 1;
    twin.setPicture(faces.normal);
    twin.setDownPicture(faces.hover);
    twin.setDisabledPicture(faces.pressed);
    twin.setVisible(false);
}

forms::Picture disabledFace(const QString& caption, forms::Glyph glyph)
{
    return forms::makeFace(caption, 94, 38, forms::FaceKind::Disabled, 0, glyph);
}

void placeButton(forms::PictureBox& box, int left, int top, const forms::Picture& face)
{
    box.autoSize = true;
    box.borderStyle = 0;
    // Faces are sized in pixels, controls in twips at 15 per pixel. A 94 × 38 face gives 1410 ×
    // 570, which is also the size used for a null or zero-sized face.
    const int w = face && face->width ? face->width * 15 : 1410;
    const int h = face && face->height ? face->height * 15 : 570;
    box.move(left, top, w, h);
    box.setPicture(face);
    box.setVisible(true);
}

void hoverFace(forms::PictureBox& box, const forms::CommandButton& twin)
{
    if (showsFace(box, twin.downPicture()) || showsFace(box, twin.disabledPicture())) return;
    box.setPicture(twin.downPicture());
}

void restoreFace(forms::PictureBox& box, const forms::CommandButton& twin, int hoverCode, int index)
{
    if (hoverCode != index && showsFace(box, twin.downPicture())) box.setPicture(twin.picture());
}

} // namespace installer
