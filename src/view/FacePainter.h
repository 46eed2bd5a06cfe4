#pragma once
// Our own painter of the program's pictures: picture-button faces (a rounded gradient with
// its caption, looking different when normal, hovered, pressed or disabled) and pictures
// loaded from files. No picture comes from anywhere else.
#include "forms/Picture.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;

namespace view {

// A colour of the model (&H00BBGGRR, or a system colour &H800000nn) as Qt's; an invalid
// colour for -1 (the default) and for values that are no colour.
QColor vbColor(long long value);

// The size a picture is drawn at: a face's own size (its width or height 0: the area's),
// a file's natural size (an empty size when the file cannot be read).
QSize pictureSize(const forms::PictureData& picture, const QSize& area);

// Paints a picture with its top-left corner at the area's; stretched over the whole area
// when stretch is set. A file that cannot be read draws nothing.
void paintPicture(QPainter& painter, const QRect& area, const forms::PictureData& picture, bool stretch = false);

// Paints a face (FaceKind Normal, Hover, Pressed, Disabled; Plain: a flat one) into rect.
void paintFace(QPainter& painter, const QRect& rect, const forms::PictureData& face);

// Where a face's lettering stands when the face is painted into rect: one rectangle per line
// of its caption (or per piece of fixed lettering), as wide as the text.
QList<QRect> faceTextRects(const QRect& rect, const forms::PictureData& face);

// The picture of a file (cached by path and modification time); null when unreadable.
QImage fileImage(const QString& path);

// A small square pixmap of a picture (list-view icons), size × size logical pixels drawn at the
// screen's pixel ratio.
QPixmap iconPixmap(const forms::PictureData& picture, int size = 16);

} // namespace view
