#pragma once
// The pictograms of the program's pictures, drawn by our own code as vector shapes, so that
// they stay sharp at any size: 16 pixels in a list, some 40 on a toolbar face.
#include "forms/Picture.h"

#include <QRectF>

class QPainter;

namespace view {

// Paints the pictogram centred in box, as large as the box's shorter side allows. A greyed
// pictogram (on a disabled face) is drawn in pale greys. Glyph::None and Glyph::Blank draw
// nothing.
void paintGlyph(QPainter& painter, const QRectF& box, forms::Glyph glyph, bool greyed = false);

} // namespace view
