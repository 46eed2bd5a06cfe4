#pragma once
// The pictograms of the program's pictures, drawn by our own code as vector shapes, so that
// they stay sharp at any size: 16 pixels in a list, some 40 on a toolbar face.
#include "forms/Picture.h"

#include <QRectF>

class QPainter;

namespace view {

// Paints the pictogram centred in box, as large as the box's shorter side allows, in the
// device's own pixels (a screen of pixel ratio 2 gets twice the detail), its top left corner
// on a whole device pixel. A greyed pictogram (on a disabled face) is drawn in pale greys.
// Each pictogram is drawn once per size, pixel ratio and grey state and kept for the paints
// after. Glyph::None and Glyph::Blank draw nothing.
void paintGlyph(QPainter& painter, const QRectF& box, forms::Glyph glyph, bool greyed = false);

} // namespace view
