/*
 * Draws each pictogram as antialiased vector shapes in a unit square, using a thin painter wrapper
 * and a few shape helpers, and scales that square to the requested side. For ordinary screen
 * painting, paintGlyph rasterises the pictogram once into an image at the device pixel ratio,
 * greys it if asked, and keeps it in a bounded cache keyed by glyph, side, ratio and grey state.
 * That image is then placed so its pixels land on whole device pixels. When the painter is scaled
 * or turned, a plain pictogram is drawn directly as vectors, and a greyed one is rasterised at the
 * painter's scale without caching.
 */
#include "view/Glyphs.h"

#include <QHash>
#include <QImage>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace view {

namespace {

using forms::Glyph;

// Colours of the pictograms.
const QColor Ink(58, 66, 78);
// SheetLine is the colour of the text lines on sheets, pages, the floppy label and the program
// window.
const QColor SheetLine(138, 150, 166);
const QColor GreenFill(46, 158, 62);
const QColor GreenEdge(22, 96, 34);
const QColor RedFill(214, 59, 47);
const QColor RedEdge(128, 28, 22);
const QColor BlueFill(47, 111, 181);
const QColor BlueEdge(26, 62, 110);
const QColor Dark(48, 52, 58);
const QColor FolderFill(240, 196, 84);
const QColor FolderEdge(150, 104, 24);

// The surface a pictogram is drawn on: shapes filled and strokes drawn in a unit square, where
// (0, 0) is the top left corner of the pictogram and (1, 1) its bottom right; outlines are one
// device pixel wide at any size.
class Canvas {
public:
    // Holds only a reference, so the painter must outlive the Canvas. Each call sets brush and pen
    // and leaves them set, so a direct QPainter call afterwards must set its own.
    explicit Canvas(QPainter& p) : p_(p) {}

    // The brush is a vertical gradient over the path's bounding box, running from the colour
    // lightened to 118% at the top to the plain colour at the bottom. An invalid (default) edge
    // colour gives no outline.
    void fill(const QPainterPath& path, const QColor& color, const QColor& edge = QColor())
    {
        QLinearGradient g(path.boundingRect().topLeft(), path.boundingRect().bottomLeft());
        g.setColorAt(0, color.lighter(118));
        g.setColorAt(1, color);
        p_.setBrush(g);
        p_.setPen(edge.isValid() ? QPen(edge, 0) : QPen(Qt::NoPen));
        p_.drawPath(path);
    }
    // Same as fill, but with a solid brush and no gradient.
    void flat(const QPainterPath& path, const QColor& color, const QColor& edge = QColor())
    {
        p_.setBrush(color);
        p_.setPen(edge.isValid() ? QPen(edge, 0) : QPen(Qt::NoPen));
        p_.drawPath(path);
    }
    // The width is in unit-square units, so strokes grow with the pictogram, unlike the one-pixel
    // outlines. Round caps reach half the width past each end point.
    void line(QPointF a, QPointF b, const QColor& color, qreal width)
    {
        p_.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.drawLine(a, b);
    }
    // Round joins keep the corners of bent strokes such as the ticks smooth.
    void polyline(const QPolygonF& points, const QColor& color, qreal width)
    {
        p_.setBrush(Qt::NoBrush);
        p_.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p_.drawPolyline(points);
    }
    // Two crossing strokes with a darker rim: both rims first, then both strokes over them,
    // so that neither rim cuts across the other stroke.
    void rimmedPair(QLineF first, QLineF second, const QColor& color, const QColor& edge, qreal width)
    {
        // Each rim is 0.05 wider than its stroke, so 0.025 shows on each side. For Cross, a stroke
        // width of 0.17 gives a rim of 0.22.
        line(first.p1(), first.p2(), edge, width + 0.05);
        line(second.p1(), second.p2(), edge, width + 0.05);
        line(first.p1(), first.p2(), color, width);
        line(second.p1(), second.p2(), color, width);
    }
    QPainter& painter() { return p_; }

private:
    QPainter& p_;
};

// The radius is in the same units as the rectangle. A radius of zero or less gives square corners.
QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal radius = 0)
{
    QPainterPath path;
    if (radius > 0) path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    else path.addRect(QRectF(x, y, w, h));
    return path;
}

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

// Closing the subpath makes the outline join the last point back to the first.
QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// A sheet of paper with its top right corner folded, and lines of text on it (full lines, or
// short ones that end half way).
void sheet(Canvas& canvas, qreal x, qreal y, qreal w, qreal h, int lines, bool shortLines = false)
{
    // The fold is 28% of the shorter side: for NewNews, min(0.54, 0.76) × 0.28 = 0.1512. The grey
    // corner triangle is drawn second, over the sheet's cut corner.
    const qreal fold = std::min(w, h) * 0.28;
    canvas.flat(polygon({{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}}), Qt::white, Ink);
    canvas.flat(polygon({{x + w - fold, y}, {x + w - fold, y + fold}, {x + w, y + fold}}), QColor(214, 220, 228), Ink);
    if (lines <= 0) return;
    // Lines are spaced evenly from just below the fold to 0.08 above the bottom, and a single line
    // sits at the top. For FullNews, top = 0.06 + 0.1792 + 0.05 = 0.2892 and bottom = 0.86, so 7
    // lines are about 0.095 apart.
    const qreal top = y + fold + 0.05, bottom = y + h - 0.08;
    const qreal step = lines > 1 ? (bottom - top) / (lines - 1) : 0;
    for (int i = 0; i < lines; ++i) {
        // With shortLines, odd-numbered lines end at half the width and even ones at 0.62 of it.
        // Otherwise every line stops 0.14 of the width short of the right edge, matching the left
        // margin.
        const qreal end = shortLines && i % 2 == 1 ? x + w * 0.5 : shortLines ? x + w * 0.62 : x + w - w * 0.14;
        canvas.line({x + w * 0.14, top + i * step}, {end, top + i * step}, SheetLine, 0.035);
    }
}

// A round badge with a white plus or cross on it.
void badge(Canvas& canvas, qreal cx, qreal cy, qreal r, bool plus, const QColor& fill, const QColor& edge)
{
    canvas.fill(ellipse(cx, cy, r, r), fill, edge);
    // Each arm reaches 0.52 of the radius. For the cross, each axis offset is cut to 0.85 of that,
    // so a diagonal arm is d·√2 ≈ 1.2·a long.
    const qreal a = r * 0.52;
    if (plus) {
        canvas.line({cx - a, cy}, {cx + a, cy}, Qt::white, 0.07);
        canvas.line({cx, cy - a}, {cx, cy + a}, Qt::white, 0.07);
    } else {
        const qreal d = a * 0.85;
        canvas.line({cx - d, cy - d}, {cx + d, cy + d}, Qt::white, 0.07);
        canvas.line({cx - d, cy + d}, {cx + d, cy - d}, Qt::white, 0.07);
    }
}

// The shield is symmetric about x = 0.5. Curves run from the top point down to the shoulders at y
// = 0.14, straight sides continue to 0.45, and curves meet at the bottom point at 0.97.
QPainterPath shield()
{
    QPainterPath path;
    path.moveTo(0.5, 0.04);
    path.quadTo(0.7, 0.15, 0.9, 0.14);
    path.lineTo(0.9, 0.45);
    path.cubicTo(0.9, 0.72, 0.7, 0.88, 0.5, 0.97);
    path.cubicTo(0.3, 0.88, 0.1, 0.72, 0.1, 0.45);
    path.lineTo(0.1, 0.14);
    path.quadTo(0.3, 0.15, 0.5, 0.04);
    path.closeSubpath();
    return path;
}

// An arrow pointing right, turned by the given number of degrees about the square's centre.
void arrow(Canvas& canvas, qreal degrees, const QColor& fill, const QColor& edge)
{
    // Translating, rotating and translating back turns the arrow about the square's centre rather
    // than the origin. Because y grows downward, 90 degrees points the arrow down and -90 points
    // it up.
    QTransform t;
    t.translate(0.5, 0.5);
    t.rotate(degrees);
    t.translate(-0.5, -0.5);
    canvas.fill(t.map(polygon({{0.1, 0.38}, {0.5, 0.38}, {0.5, 0.16}, {0.9, 0.5}, {0.5, 0.84}, {0.5, 0.62}, {0.1, 0.62}})),
             fill, edge);
}

// Each case paints in the unit square, with later shapes covering earlier ones. Cases that use the
// QPainter directly set their own pen and brush. Links also changes the transform, so it saves and
// restores; the rest rely on drawShapes restoring the painter afterwards.
void draw(Canvas& canvas, Glyph glyph)
{
    QPainter& p = canvas.painter();
    switch (glyph) {
    case Glyph::None:
    case Glyph::Blank:
        return;
    case Glyph::ShieldTick:
        canvas.fill(shield(), GreenFill, GreenEdge);
        canvas.polyline(QPolygonF({{0.3, 0.5}, {0.45, 0.66}, {0.72, 0.34}}), Qt::white, 0.12);
        return;
    case Glyph::ShieldCross:
        canvas.fill(shield(), RedFill, RedEdge);
        canvas.line({0.34, 0.34}, {0.66, 0.66}, Qt::white, 0.12);
        canvas.line({0.66, 0.34}, {0.34, 0.66}, Qt::white, 0.12);
        return;
    case Glyph::NewNews:
        sheet(canvas, 0.16, 0.04, 0.54, 0.76, 4);
        badge(canvas, 0.7, 0.72, 0.21, true, GreenFill, GreenEdge);
        return;
    case Glyph::CloneNews:
        sheet(canvas, 0.36, 0.04, 0.5, 0.64, 3);
        sheet(canvas, 0.14, 0.3, 0.5, 0.64, 3);
        return;
    case Glyph::DeleteNews:
        sheet(canvas, 0.16, 0.04, 0.54, 0.76, 4);
        badge(canvas, 0.7, 0.72, 0.21, false, RedFill, RedEdge);
        return;
    case Glyph::DeleteAllNews:
        sheet(canvas, 0.34, 0.02, 0.46, 0.6, 3);
        sheet(canvas, 0.14, 0.18, 0.46, 0.6, 3);
        badge(canvas, 0.72, 0.74, 0.21, false, RedFill, RedEdge);
        return;
    case Glyph::ShortNews:
        sheet(canvas, 0.18, 0.06, 0.64, 0.88, 3, true);
        return;
    case Glyph::FullNews:
        sheet(canvas, 0.18, 0.06, 0.64, 0.88, 7);
        return;
    case Glyph::FileInfo:
        canvas.fill(ellipse(0.5, 0.5, 0.42, 0.42), BlueFill, BlueEdge);
        canvas.flat(ellipse(0.5, 0.28, 0.075, 0.075), Qt::white);
        canvas.flat(rect(0.43, 0.41, 0.14, 0.37, 0.03), Qt::white);
        return;
    case Glyph::Links: {
        // The two rounded rectangles overlap along the rotated axis. Each is stroked twice: first
        // a wide dark pen, then a narrower light one, which leaves a dark rim on both sides of
        // each link.
        p.save();
        p.translate(0.5, 0.5);
        p.rotate(-45);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(BlueEdge, 0.13));
        p.drawRoundedRect(QRectF(-0.42, -0.13, 0.5, 0.26), 0.13, 0.13);
        p.drawRoundedRect(QRectF(-0.08, -0.13, 0.5, 0.26), 0.13, 0.13);
        p.setPen(QPen(QColor(86, 150, 222), 0.07));
        p.drawRoundedRect(QRectF(-0.42, -0.13, 0.5, 0.26), 0.13, 0.13);
        p.drawRoundedRect(QRectF(-0.08, -0.13, 0.5, 0.26), 0.13, 0.13);
        p.restore();
        return;
    }
    case Glyph::Notes: {
        canvas.fill(rect(0.12, 0.1, 0.62, 0.74), QColor(255, 220, 110), QColor(170, 132, 38));
        for (qreal y : {0.3, 0.44, 0.58})
            canvas.line({0.2, y}, {0.64, y}, QColor(176, 140, 60), 0.035);
        // The pencil is built around its own origin and then moved and turned. Its body runs from
        // y = -0.3 to 0.12, and the tip triangle spans 0.12 to 0.24, so the two meet edge to edge.
        QTransform t;
        t.translate(0.68, 0.64);
        t.rotate(-45);
        canvas.fill(t.map(rect(-0.06, -0.3, 0.12, 0.42)), QColor(238, 150, 48), QColor(140, 80, 20));
        canvas.flat(t.map(polygon({{-0.06, 0.12}, {0.06, 0.12}, {0, 0.24}})), QColor(240, 214, 170), QColor(140, 80, 20));
        return;
    }
    case Glyph::CheckLinks:
        // The handle is drawn first, and its upper end at (0.6, 0.6) lies inside the lens (about
        // 0.25 from the centre, with radius 0.27). The translucent lens therefore covers that end.
        canvas.line({0.6, 0.6}, {0.86, 0.86}, QColor(92, 60, 30), 0.15);
        canvas.flat(ellipse(0.42, 0.42, 0.27, 0.27), QColor(200, 226, 250, 200));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Ink, 0.08));
        p.drawEllipse(QPointF(0.42, 0.42), 0.27, 0.27);
        return;
    case Glyph::FileList:
        for (qreal y : {0.24, 0.5, 0.76}) {
            canvas.fill(ellipse(0.2, y, 0.075, 0.075), BlueFill, BlueEdge);
            canvas.line({0.36, y}, {0.86, y}, Ink, 0.08);
        }
        return;
    case Glyph::Examples:
        canvas.flat(polygon({{0.04, 0.22}, {0.5, 0.3}, {0.96, 0.22}, {0.96, 0.86}, {0.5, 0.94}, {0.04, 0.86}}),
                 QColor(150, 60, 50));
        canvas.flat(polygon({{0.5, 0.26}, {0.1, 0.14}, {0.1, 0.78}, {0.5, 0.88}}), Qt::white, Ink);
        canvas.flat(polygon({{0.5, 0.26}, {0.9, 0.14}, {0.9, 0.78}, {0.5, 0.88}}), Qt::white, Ink);
        // Four text lines on each page, spaced 0.13 apart, each slanting down towards the spine at
        // x = 0.5.
        for (int i = 0; i < 4; ++i) {
            const qreal dy = 0.13 * i;
            canvas.line({0.17, 0.3 + dy}, {0.43, 0.37 + dy}, SheetLine, 0.03);
            canvas.line({0.57, 0.37 + dy}, {0.83, 0.3 + dy}, SheetLine, 0.03);
        }
        return;
    case Glyph::ClearAll: {
        canvas.line({0.12, 0.88}, {0.88, 0.88}, SheetLine, 0.04);
        QTransform t;
        t.translate(0.5, 0.52);
        t.rotate(-35);
        canvas.fill(t.map(rect(-0.38, -0.16, 0.4, 0.32, 0.04)), QColor(80, 130, 210), BlueEdge);
        canvas.fill(t.map(rect(0.02, -0.16, 0.36, 0.32, 0.04)), QColor(240, 150, 170), QColor(150, 70, 90));
        return;
    }
    case Glyph::Film:
        canvas.flat(rect(0.06, 0.18, 0.88, 0.64, 0.03), Dark);
        // Six holes per row, spaced 0.14 apart from x = 0.11; the last runs from 0.81 to 0.88,
        // inside the strip's right edge at 0.94.
        for (int i = 0; i < 6; ++i) {
            canvas.flat(rect(0.11 + i * 0.14, 0.22, 0.07, 0.06), Qt::white);
            canvas.flat(rect(0.11 + i * 0.14, 0.72, 0.07, 0.06), Qt::white);
        }
        canvas.fill(rect(0.12, 0.33, 0.35, 0.34), QColor(120, 170, 230));
        canvas.fill(rect(0.53, 0.33, 0.35, 0.34), QColor(120, 170, 230));
        return;
    case Glyph::Video:
        canvas.flat(rect(0.06, 0.14, 0.88, 0.64, 0.05), Dark);
        canvas.fill(rect(0.12, 0.2, 0.76, 0.52), BlueFill);
        canvas.flat(polygon({{0.42, 0.31}, {0.42, 0.61}, {0.66, 0.46}}), Qt::white);
        canvas.line({0.36, 0.88}, {0.64, 0.88}, Dark, 0.07);
        canvas.line({0.5, 0.78}, {0.5, 0.88}, Dark, 0.07);
        return;
    case Glyph::BigGame: {
        QPainterPath body = rect(0.06, 0.28, 0.88, 0.4, 0.2);
        // Uniting the body with the two grips merges them into one outline, so the gradient and
        // edge cover a single shape with no inner seams.
        body = body.united(ellipse(0.24, 0.64, 0.17, 0.16)).united(ellipse(0.76, 0.64, 0.17, 0.16));
        canvas.fill(body, QColor(84, 90, 100), Dark);
        canvas.line({0.18, 0.47}, {0.36, 0.47}, Qt::white, 0.07);
        canvas.line({0.27, 0.38}, {0.27, 0.56}, Qt::white, 0.07);
        canvas.flat(ellipse(0.68, 0.42, 0.055, 0.055), RedFill);
        canvas.flat(ellipse(0.79, 0.52, 0.055, 0.055), GreenFill);
        return;
    }
    case Glyph::MiniGame:
        canvas.fill(rect(0.16, 0.16, 0.68, 0.68, 0.12), Qt::white, Ink);
        for (QPointF c : {QPointF(0.33, 0.33), QPointF(0.67, 0.33), QPointF(0.5, 0.5), QPointF(0.33, 0.67),
                          QPointF(0.67, 0.67)})
            canvas.flat(ellipse(c.x(), c.y(), 0.065, 0.065), Dark);
        return;
    case Glyph::Program:
        canvas.flat(rect(0.06, 0.12, 0.88, 0.76, 0.03), Qt::white, Ink);
        canvas.fill(rect(0.06, 0.12, 0.88, 0.16), BlueFill, BlueEdge);
        // Three small white squares at the right end of the blue title bar.
        for (int i = 0; i < 3; ++i) canvas.flat(rect(0.62 + i * 0.1, 0.16, 0.07, 0.08), Qt::white);
        canvas.fill(rect(0.14, 0.38, 0.22, 0.4), GreenFill);
        for (qreal y : {0.42, 0.55, 0.68}) canvas.line({0.44, y}, {0.84, y}, SheetLine, 0.04);
        return;
    case Glyph::Music:
        canvas.flat(polygon({{0.42, 0.2}, {0.86, 0.1}, {0.86, 0.22}, {0.42, 0.32}}), Dark);
        canvas.line({0.43, 0.22}, {0.43, 0.74}, Dark, 0.05);
        canvas.line({0.85, 0.12}, {0.85, 0.64}, Dark, 0.05);
        canvas.flat(ellipse(0.32, 0.76, 0.13, 0.1), Dark);
        canvas.flat(ellipse(0.74, 0.66, 0.13, 0.1), Dark);
        return;
    case Glyph::ArrowLeft: arrow(canvas, 180, GreenFill, GreenEdge); return;
    case Glyph::ArrowRight: arrow(canvas, 0, GreenFill, GreenEdge); return;
    case Glyph::ArrowUp: arrow(canvas, -90, BlueFill, BlueEdge); return;
    case Glyph::ArrowDown: arrow(canvas, 90, BlueFill, BlueEdge); return;
    case Glyph::Floppy:
        canvas.fill(polygon({{0.1, 0.08}, {0.78, 0.08}, {0.92, 0.22}, {0.92, 0.92}, {0.1, 0.92}}), BlueFill, BlueEdge);
        canvas.flat(rect(0.28, 0.08, 0.42, 0.26), QColor(200, 206, 214), BlueEdge);
        canvas.flat(rect(0.55, 0.12, 0.09, 0.18), Dark);
        canvas.flat(rect(0.2, 0.5, 0.62, 0.42), Qt::white, BlueEdge);
        for (qreal y : {0.62, 0.74}) canvas.line({0.28, y}, {0.74, y}, SheetLine, 0.035);
        return;
    case Glyph::Cross:
        canvas.rimmedPair({{0.22, 0.22}, {0.78, 0.78}}, {{0.78, 0.22}, {0.22, 0.78}}, RedFill, RedEdge, 0.17);
        return;
    case Glyph::Plus:
        canvas.rimmedPair({{0.5, 0.14}, {0.5, 0.86}}, {{0.14, 0.5}, {0.86, 0.5}}, GreenFill, GreenEdge, 0.2);
        return;
    case Glyph::Spanner: {
        QTransform t;
        t.translate(0.5, 0.5);
        t.rotate(45);
        // The head is a circle whose top slot is cut away to leave an open jaw. The handle is
        // united with it, and the whole tool is then turned 45 degrees about the square's centre.
        QPainterPath head = ellipse(0, -0.22, 0.2, 0.2);
        head = head.subtracted(rect(-0.07, -0.46, 0.14, 0.24));
        const QPainterPath tool = head.united(rect(-0.075, -0.1, 0.15, 0.52, 0.07));
        canvas.fill(t.map(tool), QColor(154, 163, 173), QColor(74, 82, 92));
        return;
    }
    case Glyph::NoEntry:
        canvas.fill(ellipse(0.5, 0.5, 0.42, 0.42), RedFill, RedEdge);
        canvas.flat(rect(0.22, 0.41, 0.56, 0.18, 0.03), Qt::white);
        return;
    case Glyph::Tick: {
        const QPolygonF tick({{0.14, 0.54}, {0.4, 0.8}, {0.88, 0.24}});
        // The dark stroke is 0.08 wider than the green one drawn over it, leaving a 0.04 rim on
        // each side.
        canvas.polyline(tick, GreenEdge, 0.25);
        canvas.polyline(tick, GreenFill, 0.17);
        return;
    }
    case Glyph::Download:
        canvas.fill(polygon({{0.06, 0.56}, {0.2, 0.56}, {0.2, 0.8}, {0.8, 0.8}, {0.8, 0.56}, {0.94, 0.56}, {0.94, 0.94},
                          {0.06, 0.94}}),
                 QColor(154, 163, 173), QColor(74, 82, 92));
        canvas.fill(polygon({{0.4, 0.04}, {0.6, 0.04}, {0.6, 0.4}, {0.78, 0.4}, {0.5, 0.72}, {0.22, 0.4}, {0.4, 0.4}}),
                 GreenFill, GreenEdge);
        return;
    case Glyph::Folder:
        // The back with its tab, and the front leaning over it.
        canvas.fill(polygon({{0.06, 0.2}, {0.38, 0.2}, {0.46, 0.3}, {0.9, 0.3}, {0.9, 0.84}, {0.06, 0.84}}),
                    FolderFill.darker(112), FolderEdge);
        canvas.fill(polygon({{0.06, 0.84}, {0.16, 0.42}, {0.98, 0.42}, {0.9, 0.84}}), FolderFill, FolderEdge);
        return;
    case Glyph::Globe: {
        canvas.fill(ellipse(0.5, 0.5, 0.42, 0.42), BlueFill, BlueEdge);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(200, 226, 250), 0.035));
        p.drawEllipse(QPointF(0.5, 0.5), 0.18, 0.42);
        p.drawLine(QPointF(0.5, 0.08), QPointF(0.5, 0.92));
        p.drawLine(QPointF(0.08, 0.5), QPointF(0.92, 0.5));
        for (qreal y : {0.29, 0.71}) {
            // The half chord comes from the circle's equation. At y = 0.29, which is 0.21 from the
            // centre, half = √(0.1764 − 0.0441) ≈ 0.364, so the line runs from about 0.136 to
            // 0.864 and ends on the outline.
            const qreal half = std::sqrt(0.42 * 0.42 - (y - 0.5) * (y - 0.5));
            p.drawLine(QPointF(0.5 - half, y), QPointF(0.5 + half, y));
        }
        return;
    }
    case Glyph::Warning:
        canvas.fill(polygon({{0.5, 0.06}, {0.96, 0.9}, {0.04, 0.9}}), QColor(250, 204, 48), QColor(150, 110, 10));
        canvas.line({0.5, 0.34}, {0.5, 0.6}, Dark, 0.1);
        canvas.flat(ellipse(0.5, 0.75, 0.055, 0.055), Dark);
        return;
    case Glyph::Install:
        // A parcel at the top left, a green arrow from it into the folder below.
        canvas.fill(rect(0.06, 0.04, 0.36, 0.3), QColor(206, 160, 100), QColor(120, 84, 40));
        canvas.line({0.24, 0.04}, {0.24, 0.34}, QColor(120, 84, 40), 0.03);
        canvas.fill(polygon({{0.12, 0.52}, {0.36, 0.52}, {0.42, 0.6}, {0.9, 0.6}, {0.9, 0.96}, {0.12, 0.96}}),
                    FolderFill.darker(112), FolderEdge);
        canvas.fill(polygon({{0.12, 0.96}, {0.2, 0.7}, {0.98, 0.7}, {0.9, 0.96}}), FolderFill, FolderEdge);
        canvas.fill(polygon({{0.56, 0.06}, {0.7, 0.06}, {0.7, 0.36}, {0.82, 0.36}, {0.63, 0.58}, {0.44, 0.36}, {0.56, 0.36}}),
                    GreenFill, GreenEdge);
        return;
    }
}

// Draws the pictogram as vector shapes into a square of the given side at the painter's origin.
void drawShapes(QPainter& p, Glyph glyph, qreal side)
{
    // Save and restore keep the antialiasing, the scale and any pen, brush or transform set by
    // draw from reaching the caller. Scaling by side maps the unit square onto a side × side
    // square.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(side, side);
    Canvas canvas(p);
    draw(canvas, glyph);
    p.restore();
}

// Every colour turned to a pale grey of its own lightness (a greyed pictogram).
void turnGrey(QImage& img)
{
    // Maps each pixel's grey value from 0–255 onto 150–230: black becomes 150, white becomes 230
    // and mid-grey 128 becomes 190. Alpha is kept. Reading scan lines as QRgb relies on the 32-bit
    // format that rendered creates.
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int g = 150 + qGray(line[x]) * 80 / 255;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
}

// The pictogram drawn once into an image of device pixels, side × ratio square.
QImage rendered(Glyph glyph, qreal side, qreal ratio, bool greyed)
{
    // One pixel more than the scaled side leaves room for outlines drawn on the square's far
    // edges. For example, side 16 at ratio 1.5 gives 24 + 1 = 25 pixels.
    const int px = int(std::ceil(side * ratio)) + 1;
    QImage img(px, px, QImage::Format_ARGB32);
    // The image starts with undefined contents, so it is cleared to transparent first.
    img.fill(Qt::transparent);
    {
        // The painter is scoped so it finishes before turnGrey rewrites the pixels and before the
        // image is returned.
        QPainter p(&img);
        p.scale(ratio, ratio);
        drawShapes(p, glyph, side);
    }
    if (greyed) turnGrey(img);
    // With the ratio set, drawImage places the image at side logical units rather than px.
    img.setDevicePixelRatio(ratio);
    return img;
}

// The side and ratio are compared exactly, so sizes that differ only by floating-point rounding
// get separate entries.
struct CacheKey {
    Glyph glyph;
    qreal side, ratio;
    bool greyed;
    bool operator==(const CacheKey& o) const
    {
        return glyph == o.glyph && side == o.side && ratio == o.ratio && greyed == o.greyed;
    }
};
size_t qHash(const CacheKey& k, size_t seed = 0)
{
    // Hashes exactly the fields that operator== compares, so equal keys always hash alike.
    return qHashMulti(seed, int(k.glyph), k.side, k.ratio, k.greyed);
}

// The pictograms drawn so far, each per size, pixel ratio and grey state: a face is painted
// again at every hover and press, the pictogram drawn once. The faces of the program come in a
// few dozen sizes; a cache that grows past a bound starts afresh.
const QImage& cached(Glyph glyph, qreal side, qreal ratio, bool greyed)
{
    // The returned reference points into this hash and must be used before the next call, because
    // an insert or a clear can move or drop entries.
    static QHash<CacheKey, QImage> cache;
    const CacheKey key{glyph, side, ratio, greyed};
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    // When 256 entries are reached, the whole cache is dropped, and later requests render afresh.
    if (cache.size() >= 256) cache.clear();
    return *cache.insert(key, rendered(glyph, side, ratio, greyed));
}

} // namespace

void paintGlyph(QPainter& painter, const QRectF& box, forms::Glyph glyph, bool greyed)
{
    // An empty box or a pictogram with nothing to draw returns early, before any image of zero
    // size could be made.
    if (glyph == Glyph::None || glyph == Glyph::Blank || box.width() <= 0 || box.height() <= 0) return;
    // The pictogram is a square as large as the shorter side, centred in the box. For a 40×24 box
    // at (0, 0), side = 24 and origin = (8, 0).
    const qreal side = std::min(box.width(), box.height());
    const QPointF origin(box.center().x() - side / 2, box.center().y() - side / 2);
    const QTransform& world = painter.worldTransform();
    // Without a paint device, one pixel per unit is assumed.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Anything beyond a plain translation would stretch a cached bitmap, so the pictogram is drawn
    // again instead.
    if (world.type() > QTransform::TxTranslate) {
        // Scaled or turned: drawn afresh at the painter's own scale.
        if (!greyed) {
            painter.save();
            painter.translate(origin);
            drawShapes(painter, glyph, side);
            painter.restore();
            return;
        }
        // Greying works on pixels, so a greyed pictogram is rasterised at the painter's scale,
        // taken as the longer of the transformed unit axes. With a 2× scale and ratio 1, the image
        // has 2·side pixels and a ratio of 2, so it covers side units before the transform doubles
        // it.
        const qreal scale = std::max(std::hypot(world.m11(), world.m12()), std::hypot(world.m21(), world.m22()));
        painter.drawImage(origin, rendered(glyph, side, ratio * scale, true));
        return;
    }
    // Drawn from the cache at a whole device pixel, the picture's pixels onto the device's.
    const QPointF device = (origin + QPointF(world.dx(), world.dy())) * ratio;
    const QPointF snapped = QPointF(std::round(device.x()), std::round(device.y())) / ratio -
                            QPointF(world.dx(), world.dy());
    painter.drawImage(snapped, cached(glyph, side, ratio, greyed));
}

} // namespace view
