/*
 * Paints the faces of buttons and pictures with QPainter: a rounded, shaded rectangle whose
 * colours follow the face's kind, with an optional pictogram, colour square and caption. boxesOf
 * splits a face's rectangle into a room for the pictogram and a room for the caption, and layOut
 * fits the caption's font into its room. paintFace draws using both, and faceTextRects repeats the
 * same two steps to report where the lettering lands without drawing it. Picture files are read
 * through fileImage, which keeps decoded images keyed by path and modification time. vbColor turns
 * a numeric colour into a QColor, and paintPicture and iconPixmap place faces or file images in an
 * area or an icon.
 */
#include "view/FacePainter.h"

#include "view/Glyphs.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace view {

namespace {

// The painter's own base colour of a face: a calm steel blue.
const QColor DefaultFace(58, 110, 165);

// Maps a system colour index (the low byte taken by vbColor) to a role of the application's
// current palette. An index outside 0 to 24 gives an invalid QColor, which callers treat as no
// colour.
QColor systemColor(int index)
{
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0: return pal.color(QPalette::Button);          // scroll bars
    case 1: case 12: return pal.color(QPalette::Dark);   // desktop, application workspace
    case 2: case 13: return pal.color(QPalette::Highlight);
    case 3: case 11: case 16: return pal.color(QPalette::Mid);
    case 4: case 15: return pal.color(QPalette::Button);  // menu, button face
    case 5: return pal.color(QPalette::Base);             // window background
    case 6: case 21: return pal.color(QPalette::Shadow);
    case 7: case 8: return pal.color(QPalette::Text);     // menu text, window text
    case 9: case 14: return pal.color(QPalette::HighlightedText);
    case 10: case 22: return pal.color(QPalette::Midlight);
    case 17: case 19: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return pal.color(QPalette::ButtonText);
    case 20: return pal.color(QPalette::Light);
    case 23: return pal.color(QPalette::ToolTipText);
    case 24: return pal.color(QPalette::ToolTipBase);
    default: return {};
    }
}

// Red is in the lowest byte, then green, then blue: 0x0000FF gives pure red and 0xFF0000 pure
// blue. Bits above the third byte are dropped.
QColor fromBgr(unsigned value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

// CRLF is replaced first so that it makes one break rather than an empty line between two;
// "A\r\nB\rC" gives A, B, C. An empty caption gives a list of one empty line.
QStringList captionLines(const QString& caption)
{
    QString c = caption;
    c.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    c.replace(u'\r', u'\n');
    return c.split(u'\n');
}

// The lettering of a face laid out in a box: the font and each piece of text with the box it
// is drawn in and its alignment there.
struct Lettering {
    QFont font;
    struct Piece { QRectF box; QString text; int align; };
    QList<Piece> pieces;
};

// Fixed texts are placed at their own offsets. Otherwise the pixel size starts at 62% of the box
// height per line, capped at 11 for a narrow face or 13 otherwise and raised to at least 6. It
// then shrinks by one until the widest line fits in the width less 4 and all lines fit in the
// height. Example: a 40-high box with 2 lines starts at 12. An empty caption with no texts gives
// no pieces.
Lettering layOut(const QRectF& box, const forms::PictureData& face)
{
    Lettering out;
    QFont font = QGuiApplication::font();
    font.setBold(true);
    font.setItalic(face.italic);
    font.setUnderline(face.underline);
    if (!face.texts.empty()) {
        // Fixed lettering labels controls: the controls' own weight and size, each piece at its
        // own point.
        font.setBold(false);
        // Each piece's box starts 2 pixels left of and 1 above its offset inside the box, and is
        // one pixel wider than its text.
        font.setPixelSize(11);
        const QFontMetrics fm(font);
        out.font = font;
        for (const forms::FaceText& t : face.texts)
            out.pieces.append({QRectF(box.left() - 2 + t.x, box.top() - 1 + t.y, fm.horizontalAdvance(t.text) + 1,
                                      fm.height()),
                               t.text, int(Qt::AlignLeft | Qt::AlignTop)});
        return out;
    }
    if (face.caption.isEmpty()) return out;
    const QStringList lines = captionLines(face.caption);
    const int n = int(lines.size());
    int px = int(std::min(box.height() * 0.62 / n, face.narrow ? 11.0 : 13.0));
    px = std::max(px, 6);
    // The loop stops at 6 pixels even when the text still does not fit, so it always ends.
    for (;; --px) {
        font.setPixelSize(px);
        const QFontMetrics fm(font);
        int widest = 0;
        for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
        if (px <= 6 || (widest <= box.width() - 4 && fm.height() * n <= box.height())) break;
    }
    out.font = font;
    const QFontMetrics fm(font);
    const qreal lineH = fm.height();
    // A heading starts at the top of the box; other captions are centred vertically as one block
    // of n lines.
    qreal y = face.heading ? box.top() : box.center().y() - lineH * n / 2.0;
    for (const QString& l : lines) {
        out.pieces.append({QRectF(box.left(), y, box.width(), lineH), l, int(Qt::AlignCenter)});
        y += lineH;
    }
    return out;
}

// The shadow is drawn one pixel down and right before the text, so the text covers it. An invalid
// shadow colour, as set for Disabled and Plain faces, skips it.
void drawCaption(QPainter& p, const QRectF& box, const forms::PictureData& face, const QColor& color,
                 const QColor& shadow)
{
    const Lettering lettering = layOut(box, face);
    if (lettering.pieces.isEmpty()) return;
    p.setFont(lettering.font);
    for (const Lettering::Piece& piece : lettering.pieces) {
        if (shadow.isValid()) {
            p.setPen(shadow);
            p.drawText(piece.box.translated(1, 1), piece.align, piece.text);
        }
        p.setPen(color);
        p.drawText(piece.box, piece.align, piece.text);
    }
}

// Where a face's pictogram (or colour square) and its caption stand inside the face's
// rectangle: the caption alone fills the face; on a face at least twice as wide as high the
// pictogram stands at the left, the caption beside it; on another face the pictogram stands
// above, the caption in a band along the foot; a pictogram alone fills a plain picture, or a
// face inside its rim.
struct FaceBoxes {
    QRectF glyph, caption;
};
FaceBoxes boxesOf(const QRect& rect, const forms::PictureData& face)
{
    // A half-pixel inset keeps one-pixel lines on pixel centres, then 2 more on each side and 1 at
    // top and bottom. A 100 × 30 rect gives a 95 × 27 inner box.
    const QRectF inner = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5).adjusted(2, 1, -2, -1);
    if (face.glyph == forms::Glyph::None && face.swatch < 0) return {{}, inner};
    const bool captioned = !face.caption.isEmpty() || !face.texts.empty();
    if (captioned && rect.width() >= 2 * rect.height()) {
        // On that 100 × 30 face the pictogram is 18.9 square, 4 pixels in from the inner left; the
        // caption takes the rest of the width after a 2-pixel gap.
        const qreal side = std::max(0.0, inner.height() * 0.7);
        const QRectF symbol(inner.left() + 4, inner.center().y() - side / 2, side, side);
        return {symbol, QRectF(symbol.right() + 2, inner.top(), inner.right() - symbol.right() - 2, inner.height())};
    }
    if (!captioned) {
        if (face.kind == forms::FaceKind::Plain) return {QRectF(rect), {}};
        // The margin is 14% of the shorter side, at least 2: a 30 × 30 face keeps 4.2 on each
        // side.
        const qreal margin = std::max(2.0, std::min(rect.width(), rect.height()) * 0.14);
        return {QRectF(rect).adjusted(margin, margin, -margin, -margin), {}};
    }
    // The band is 30% of the inner height, kept between 12 and 22. An inner height of 27 gives 12,
    // leaving the pictogram 12 high under a 3-pixel top gap.
    const qreal band = std::clamp(inner.height() * 0.3, 12.0, 22.0);
    return {QRectF(inner.left(), inner.top() + 3, inner.width(), inner.height() - band - 3),
            QRectF(inner.left(), inner.bottom() - band, inner.width(), band)};
}

} // namespace

QColor vbColor(long long value)
{
    // Negative values and values above 0xFFFFFF outside the system range give an invalid colour.
    // Values from 0x80000000 to 0x800000FF pick a palette colour by their low byte.
    if (value < 0) return {};
    if (value >= 0x80000000LL && value <= 0x800000FFLL) return systemColor(int(value & 0xFF));
    if (value > 0xFFFFFF) return {};
    return fromBgr(unsigned(value));
}

QImage fileImage(const QString& path)
{
    // Shared by all calls. An entry is reused only while the file's modification time matches, so
    // a changed file is read again. A file that fails to load is stored as a null image. The whole
    // cache is emptied once it holds more than 256 entries.
    static QHash<QString, QPair<QDateTime, QImage>> cache;
    const QFileInfo fi(path);
    if (!fi.isFile()) return {};
    const QDateTime stamp = fi.lastModified();
    auto it = cache.find(path);
    if (it != cache.end() && it->first == stamp) return it->second;
    QImage img(path);
    if (cache.size() > 256) cache.clear();
    cache.insert(path, {stamp, img});
    return img;
}

// A file picture reports its image's own size, or an invalid size if the file cannot be read.
// Otherwise each dimension falls back to the area's when it is not positive.
QSize pictureSize(const forms::PictureData& pic, const QSize& area)
{
    if (pic.kind == forms::FaceKind::File) {
        const QImage img = fileImage(pic.file);
        return img.isNull() ? QSize() : img.size();
    }
    return QSize(pic.width > 0 ? pic.width : area.width(), pic.height > 0 ? pic.height : area.height());
}

void paintFace(QPainter& p, const QRect& rect, const forms::PictureData& face)
{
    if (rect.width() <= 0 || rect.height() <= 0) return;
    // Each return after this point goes through restore, so the caller's painter comes back with
    // its hints, pen, brush and clip unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QColor base = face.color ? fromBgr(face.color) : DefaultFace;
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const FaceBoxes boxes = boxesOf(rect, face);
    // One fifth of the shorter side, kept between 1.5 and 6: a 29-high face gets 5.8.
    const qreal radius = std::clamp(std::min(r.width(), r.height()) / 5.0, 1.5, 6.0);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);

    QColor top, bottom, border, text, shadow;
    QPointF textShift(0, 0);
    switch (face.kind) {
    case forms::FaceKind::Hover:
        top = base.lighter(175); bottom = base.lighter(118); border = base.lighter(205);
        text = Qt::white; shadow = base.darker(160);
        break;
    case forms::FaceKind::Pressed:
        top = base.darker(175); bottom = base.darker(112); border = base.darker(230);
        text = QColor(235, 235, 235); shadow = base.darker(260);
        // The one-pixel shift moves the pictogram, colour square and caption with the inset look.
        textShift = QPointF(1, 1);
        break;
    case forms::FaceKind::Disabled: {
        const int g = qGray(base.rgb());
        // The grey is the base colour's grey level raised by 70 and capped at 255.
        const QColor grey(std::min(255, g + 70), std::min(255, g + 70), std::min(255, g + 70));
        top = grey.lighter(112); bottom = grey.darker(108); border = grey.darker(135);
        text = grey.darker(150); shadow = QColor();
        break;
    }
    case forms::FaceKind::Plain:
        // A plain face with no colour, text or pictogram draws nothing.
        if (!face.color && face.caption.isEmpty() && face.texts.empty() && face.glyph == forms::Glyph::None) {
            p.restore();
            return;
        }
        top = bottom = face.color ? base : QColor(Qt::transparent);
        border = QColor();
        // On a coloured plain face the caption is black when the colour's grey level is above 140
        // and white otherwise.
        text = face.color ? (qGray(base.rgb()) > 140 ? QColor(Qt::black) : QColor(Qt::white)) : QColor(Qt::black);
        break;
    default:   // Normal
        top = base.lighter(140); bottom = base.darker(118); border = base.darker(165);
        text = Qt::white; shadow = base.darker(190);
        break;
    }

    // A light face takes a dark caption.
    if (face.kind != forms::FaceKind::Disabled && face.kind != forms::FaceKind::Plain && top.isValid() &&
        (qGray(top.rgb()) + qGray(bottom.rgb())) / 2 > 170) {
        text = base.darker(260);
        shadow = QColor(255, 255, 255, 120);
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.fillPath(path, g);
    if (face.kind == forms::FaceKind::Pressed) {
        // The inset look: a shadow along the top and left edges inside the face.
        p.setClipPath(path);
        QPen inner(QColor(0, 0, 0, 90), 2);
        p.setPen(inner);
        p.drawLine(r.topLeft() + QPointF(0, 1), r.topRight() + QPointF(0, 1));
        p.drawLine(r.topLeft() + QPointF(1, 0), r.bottomLeft() + QPointF(1, 0));
        p.setClipping(false);
    } else if (face.kind == forms::FaceKind::Normal || face.kind == forms::FaceKind::Hover) {
        // A gloss over the upper half.
        QPainterPath gloss;
        const QRectF upper(r.left() + 1, r.top() + 1, r.width() - 2, r.height() / 2.0 - 1);
        gloss.addRoundedRect(upper, radius, radius);
        p.fillPath(gloss, QColor(255, 255, 255, face.kind == forms::FaceKind::Hover ? 60 : 40));
    }
    if (border.isValid()) {
        p.setPen(QPen(border, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    if (face.glyph != forms::Glyph::None)
        paintGlyph(p, boxes.glyph.translated(textShift), face.glyph, face.kind == forms::FaceKind::Disabled);
    if (face.swatch >= 0) {
        // A colour button's square: its colour with a darker rim, a little inside the
        // pictogram's room.
        const QColor colour = fromBgr(unsigned(face.swatch));
        const QRectF room = boxes.glyph.translated(textShift);
        // The side is 75% of the room's shorter side, floored; a 18.9 room gives 14. The corner is
        // rounded and offset by 0.5 so the one-pixel rim falls on pixel centres.
        const qreal side = std::floor(std::min(room.width(), room.height()) * 0.75);
        const QRectF square(std::round(room.center().x() - side / 2) + 0.5, std::round(room.center().y() - side / 2) + 0.5,
                            side, side);
        p.setPen(QPen(colour.darker(170), 1));
        p.setBrush(colour);
        p.drawRect(square);
    }
    if (!boxes.caption.isEmpty()) drawCaption(p, boxes.caption.translated(textShift), face, text, shadow);
    p.restore();
}

// Uses the same boxesOf and layOut steps as paintFace, so the rectangles follow the lettering as
// laid out. File pictures have none, and whitespace-only pieces are skipped.
QList<QRect> faceTextRects(const QRect& rect, const forms::PictureData& face)
{
    QList<QRect> out;
    if (face.kind == forms::FaceKind::File) return out;
    const Lettering lettering = layOut(boxesOf(rect, face).caption, face);
    const QFontMetrics fm(lettering.font);
    for (const Lettering::Piece& piece : lettering.pieces) {
        const QString text = piece.text.trimmed();
        if (text.isEmpty()) continue;
        out.append(fm.boundingRect(piece.box.toAlignedRect(), piece.align, piece.text));
    }
    return out;
}

// A file image is drawn at its own size from the area's top-left, or scaled to fill the area when
// stretch is set. Other faces are painted at their picture size, or over the whole area when
// stretch is set.
void paintPicture(QPainter& p, const QRect& area, const forms::PictureData& pic, bool stretch)
{
    if (pic.kind == forms::FaceKind::File) {
        const QImage img = fileImage(pic.file);
        if (img.isNull()) return;
        if (stretch) p.drawImage(area, img);
        else p.drawImage(area.topLeft(), img);
        return;
    }
    const QSize size = stretch ? area.size() : pictureSize(pic, area.size());
    paintFace(p, QRect(area.topLeft(), size), pic);
}

QPixmap iconPixmap(const forms::PictureData& pic, int size)
{
    // In the screen's own pixels: a screen of pixel ratio 2 shows the icon's 16 × 16 in 32 × 32.
    const qreal ratio = std::max<qreal>(1.0, qApp ? qApp->devicePixelRatio() : 1.0);
    // A ratio of 1.5 and a size of 16 give a 24-pixel square.
    const int px = int(std::ceil(size * ratio));
    QPixmap pm(px, px);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    if (pic.kind == forms::FaceKind::File) {
        const QImage img = fileImage(pic.file);
        if (!img.isNull()) {
            const QImage s = img.scaled(px, px, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            // The image is already scaled to device pixels, so the painter undoes the pixmap's
            // ratio. Without this it would be enlarged a second time; the image is centred in the
            // square.
            p.scale(1 / ratio, 1 / ratio);
            p.drawImage(QPoint((px - s.width()) / 2, (px - s.height()) / 2), s);
        }
    } else {
        paintFace(p, QRect(0, 0, size, size), pic);
    }
    return pm;
}

} // namespace view
