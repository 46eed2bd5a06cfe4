/*
 * Builds the shared, immutable picture records that controls compare by identity. Each derived
 * face (styled, headed, with a swatch) copies the given record into a new object rather than
 * changing it, so a control still holding the original keeps recognising it. A null picture passes
 * through unchanged.
 */
#include "forms/Picture.h"

#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <QImageReader>

namespace forms {

Picture makeFace(const QString& caption, int width, int height, FaceKind kind, unsigned color, Glyph glyph)
{
    auto p = std::make_shared<PictureData>();
    p->caption = caption;
    p->width = width;
    p->height = height;
    p->kind = kind;
    p->color = color;
    p->glyph = glyph;
    return p;
}

FaceSet greyFaces(const QString& caption, int width, int height, Glyph glyph)
{
    // Only the resting face gets RestingFaceColor; hover and pressed keep 0, so the painter uses
    // its own blues.
    return {makeFace(caption, width, height, FaceKind::Normal, RestingFaceColor, glyph),
            makeFace(caption, width, height, FaceKind::Hover, 0, glyph),
            makeFace(caption, width, height, FaceKind::Pressed, 0, glyph)};
}

Picture makeIcon(Glyph glyph, int size) { return makeFace(QString(), size, size, FaceKind::Plain, 0, glyph); }

Picture styledFace(const Picture& face, bool italic, bool underline)
{
    if (!face) return face;
    auto p = std::make_shared<PictureData>(*face);
    p->italic = italic;
    p->underline = underline;
    return p;
}

Picture headedFace(const Picture& face)
{
    if (!face) return face;
    auto p = std::make_shared<PictureData>(*face);
    p->heading = true;
    return p;
}

Picture swatchFace(const Picture& face, unsigned color)
{
    if (!face) return face;
    auto p = std::make_shared<PictureData>(*face);
    // Keeps the low 24 bits, the BBGGRR part: 0x01FF0000 gives 0xFF0000, and the result is never
    // -1, the no-swatch marker.
    p->swatch = int(color & 0xFFFFFF);
    return p;
}

Picture loadPicture(platform::Platform& platform, const QString& file)
{
    if (file.isEmpty()) return {};
    if (!platform.isNormalFile(file)) rt::raise(rt::ErrFileNotFound, file);
    auto p = std::make_shared<PictureData>();
    p->kind = FaceKind::File;
    p->file = file;
    // A file no reader understands gives an invalid size, so width and height stay 0.
    const QSize size = QImageReader(file).size();
    if (size.isValid()) {
        p->width = size.width();
        p->height = size.height();
    }
    return p;
}

} // namespace forms
