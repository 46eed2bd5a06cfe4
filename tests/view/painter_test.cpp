// Our own painter of picture-button faces and of pictures loaded from files.
#include "view/FacePainter.h"
#include "view/Widgets.h"

#include "ViewTestSupport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using namespace forms;
using namespace view;

namespace {

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage face(FaceKind kind, unsigned color = 0, const QString& caption = QStringLiteral("Кнопка"))
{
    view_test::app();
    QImage img = blank(100, 30);
    QPainter p(&img);
    paintFace(p, img.rect(), *makeFace(caption, 100, 30, kind, color));
    return img;
}

// The mean lightness and saturation of a band of the face without its caption.
struct Look { double lightness = 0, saturation = 0; };
Look look(const QImage& img)
{
    Look l;
    int n = 0;
    for (int y = 3; y < img.height() - 3; ++y)
        for (int x = 4; x < 12; ++x) {
            const QColor c = img.pixelColor(x, y);
            l.lightness += c.lightnessF();
            l.saturation += c.hslSaturationF();
            ++n;
        }
    l.lightness /= n;
    l.saturation /= n;
    return l;
}

bool anyInk(const QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() != 0) return true;
    return false;
}

} // namespace

TEST(FacePainter, TheFourLooksOfAButton)
{
    const Look normal = look(face(FaceKind::Normal));
    const Look hover = look(face(FaceKind::Hover));
    const Look pressed = look(face(FaceKind::Pressed));
    const Look disabled = look(face(FaceKind::Disabled));
    EXPECT_GT(hover.lightness, normal.lightness + 0.05);
    EXPECT_LT(pressed.lightness, normal.lightness - 0.05);
    EXPECT_LT(disabled.saturation, 0.05);               // greyed
    EXPECT_GT(normal.saturation, 0.2);
    // Rounded corners stay clear; the caption is drawn in the middle.
    const QImage img = face(FaceKind::Normal);
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);
    const QImage plain = face(FaceKind::Normal, 0, QString());
    bool captionInk = false;
    for (int x = 30; x < 70 && !captionInk; ++x)
        for (int y = 8; y < 22 && !captionInk; ++y)
            captionInk = img.pixelColor(x, y) != plain.pixelColor(x, y);
    EXPECT_TRUE(captionInk);
}

TEST(FacePainter, AFaceOfItsOwnColour)
{
    const QImage red = face(FaceKind::Normal, 0x0000C0);   // &H00BBGGRR: red
    const QColor c = red.pixelColor(8, 20);
    EXPECT_GT(c.red(), c.blue() + 40);
    EXPECT_GT(c.red(), c.green() + 40);
}

TEST(FacePainter, AFaceDrawsAtItsOwnSizeOrTheArea)
{
    view_test::app();
    EXPECT_EQ(pictureSize(*makeFace("a", 40, 20, FaceKind::Normal), QSize(100, 50)), QSize(40, 20));
    EXPECT_EQ(pictureSize(*makeFace("a", 0, 0, FaceKind::Normal), QSize(100, 50)), QSize(100, 50));
    QImage img = blank(100, 50);
    {
        QPainter p(&img);
        paintPicture(p, img.rect(), *makeFace("a", 40, 20, FaceKind::Normal));
    }
    EXPECT_NE(img.pixelColor(20, 10).alpha(), 0);
    EXPECT_EQ(img.pixelColor(60, 30).alpha(), 0);
}

TEST(FacePainter, PicturesFromFilesAndMissingFiles)
{
    view_test::app();
    QTemporaryDir dir;
    const QString file = dir.filePath("red.png");
    QImage red(10, 10, QImage::Format_ARGB32);
    red.fill(QColor(255, 0, 0));
    ASSERT_TRUE(red.save(file));
    PictureData pic;
    pic.kind = FaceKind::File;
    pic.file = file;
    EXPECT_EQ(pictureSize(pic, QSize(50, 50)), QSize(10, 10));

    QImage img = blank(20, 20);
    {
        QPainter p(&img);
        paintPicture(p, img.rect(), pic);
    }
    EXPECT_EQ(img.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(img.pixelColor(15, 15).alpha(), 0);          // natural size, top left
    img = blank(20, 20);
    {
        QPainter p(&img);
        paintPicture(p, img.rect(), pic, true);              // stretched
    }
    EXPECT_EQ(img.pixelColor(15, 15), QColor(255, 0, 0));

    pic.file = dir.filePath("missing.png");
    img = blank(20, 20);
    {
        QPainter p(&img);
        paintPicture(p, img.rect(), pic);
    }
    EXPECT_FALSE(anyInk(img));                               // a missing file draws nothing
    EXPECT_TRUE(pictureSize(pic, QSize(50, 50)).isEmpty());
}

TEST(FacePainter, IconsOfListViews)
{
    view_test::app();
    const QPixmap icon = iconPixmap(*makeFace("", 16, 16, FaceKind::Normal, 0x00FF00), 16);
    EXPECT_EQ(icon.size(), QSize(16, 16));
    const QColor c = icon.toImage().pixelColor(8, 12);
    EXPECT_GT(c.green(), c.red());
}

namespace {

// The share of a picture's drawn pixels whose colour leans clearly to one hue: reddish,
// greenish, or grey (no colour to speak of).
struct Hues { int inked = 0, red = 0, green = 0, grey = 0; };
Hues huesOf(const QImage& img)
{
    Hues h;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() < 128) continue;
            ++h.inked;
            if (c.red() > c.green() + 60 && c.red() > c.blue() + 60) ++h.red;
            if (c.green() > c.red() + 50 && c.green() > c.blue() + 30) ++h.green;
            if (c.hslSaturationF() < 0.08) ++h.grey;
        }
    return h;
}

} // namespace

// The site lists' marks: a blank icon, a green shield with a white tick, a red one with a
// white cross; every pictogram greyed on a disabled face.
TEST(FacePainter, TheMarksOfTheSiteListsAndGreyedPictograms)
{
    view_test::app();
    EXPECT_FALSE(anyInk(iconPixmap(*makeIcon(Glyph::Blank, 16), 16).toImage()));

    const QImage tick = iconPixmap(*makeIcon(Glyph::ShieldTick, 16), 16).toImage();
    const QImage cross = iconPixmap(*makeIcon(Glyph::ShieldCross, 16), 16).toImage();
    EXPECT_NE(tick, cross);
    const Hues t = huesOf(tick), c = huesOf(cross);
    EXPECT_GT(t.inked, 16 * 16 / 3);                    // a shield, not a speck
    EXPECT_GT(t.green, t.inked / 2);
    EXPECT_EQ(t.red, 0);
    EXPECT_GT(c.red, c.inked / 2);
    EXPECT_EQ(c.green, 0);
    // The corners lie outside the shield; its middle carries the white sign.
    EXPECT_EQ(tick.pixelColor(0, 15).alpha(), 0);
    const auto whiteNearMiddle = [](const QImage& img) {
        for (int y = 5; y <= 10; ++y)
            for (int x = 5; x <= 10; ++x)
                if (img.pixelColor(x, y).lightness() > 220 && img.pixelColor(x, y).alpha() > 200) return true;
        return false;
    };
    EXPECT_TRUE(whiteNearMiddle(tick));
    EXPECT_TRUE(whiteNearMiddle(cross));

    // Every pictogram draws something of its own, and nothing coloured when greyed.
    std::vector<QImage> seen;
    for (int g = int(Glyph::ShieldTick); g <= int(Glyph::Install); ++g) {
        QImage normal = blank(40, 40), greyed = blank(40, 40);
        {
            QPainter p(&normal);
            paintFace(p, normal.rect(), *makeFace(QString(), 40, 40, FaceKind::Plain, 0, Glyph(g)));
            QPainter q(&greyed);
            paintFace(q, greyed.rect(), *makeFace(QString(), 40, 40, FaceKind::Disabled, 0, Glyph(g)));
        }
        EXPECT_GT(huesOf(normal).inked, 40) << "pictogram " << g;
        for (const QImage& other : seen) EXPECT_NE(normal, other) << "pictogram " << g << " repeats another";
        seen.push_back(normal);
        const Hues grey = huesOf(greyed);
        EXPECT_EQ(grey.grey, grey.inked) << "pictogram " << g << " keeps colour when greyed";
    }
}

// A pictogram stands above the caption: the caption moves to the face's foot, whole, and the
// pictogram takes the room above it.
TEST(FacePainter, APictogramStandsAboveTheCaption)
{
    view_test::app();
    const QRect rect(0, 0, 94, 74);
    const Picture bare = makeFace(QStringLiteral("Новая новость"), 94, 74, FaceKind::Normal);
    const Picture pictured = makeFace(QStringLiteral("Новая новость"), 94, 74, FaceKind::Normal, 0, Glyph::NewNews);
    const QList<QRect> alone = faceTextRects(rect, *bare);
    const QList<QRect> below = faceTextRects(rect, *pictured);
    ASSERT_EQ(alone.size(), 1);
    ASSERT_EQ(below.size(), 1);
    EXPECT_GT(below[0].top(), alone[0].top() + 15);
    EXPECT_TRUE(rect.contains(below[0])) << below[0].top() << "," << below[0].bottom();

    QImage withIcon = blank(94, 74), without = blank(94, 74);
    {
        QPainter p(&withIcon);
        paintFace(p, rect, *pictured);
        QPainter q(&without);
        paintFace(q, rect, *makeFace(QString(), 94, 74, FaceKind::Normal));
    }
    int changed = 0;
    for (int y = 4; y < below[0].top() - 2; ++y)
        for (int x = 4; x < 90; ++x) changed += withIcon.pixelColor(x, y) != without.pixelColor(x, y);
    EXPECT_GT(changed, 300);                               // the pictogram, above the caption
}

// On a face at least twice as wide as high the sign (a pictogram or a colour's square) stands
// at the left, whole, and the caption beside it, whole and clear of it; a taller face keeps the
// pictogram above.
TEST(FacePainter, OnALowFaceTheSignStandsAtTheCaptionsLeft)
{
    view_test::app();
    const QRect rect(0, 0, 94, 38);
    const Picture cancel = makeFace(QStringLiteral("Отмена"), 94, 38, FaceKind::Normal, 0, Glyph::NoEntry);
    const Picture red = swatchFace(makeFace(QStringLiteral("Orange"), 94, 38, FaceKind::Hover), 0x0000FF);
    const auto isRed = [](const QColor& c) { return c.red() > 170 && c.green() < 100 && c.blue() < 100; };
    for (const Picture& face : {cancel, red}) {
        SCOPED_TRACE(face->caption.toStdString());
        QImage img = blank(94, 38);
        {
            QPainter p(&img);
            paintFace(p, rect, *face);
        }
        QRect sign;
        for (int y = 0; y < 38; ++y)
            for (int x = 0; x < 94; ++x)
                if (isRed(img.pixelColor(x, y))) sign |= QRect(x, y, 1, 1);
        ASSERT_FALSE(sign.isEmpty());
        EXPECT_LT(sign.right(), 94 / 3);
        EXPECT_GT(sign.height(), 38 / 3);
        EXPECT_TRUE(rect.adjusted(2, 2, -2, -2).contains(sign));
        const QList<QRect> text = faceTextRects(rect, *face);
        ASSERT_EQ(text.size(), 1);
        EXPECT_GT(text[0].left(), sign.right());
        EXPECT_TRUE(rect.contains(text[0])) << text[0].left() << "," << text[0].right();
        EXPECT_NEAR(text[0].center().y(), sign.center().y(), 3);
    }
    // A tall face: the pictogram above its caption.
    const Picture tall = makeFace(QStringLiteral("Отмена"), 94, 74, FaceKind::Normal, 0, Glyph::NoEntry);
    const QList<QRect> below = faceTextRects(QRect(0, 0, 94, 74), *tall);
    ASSERT_EQ(below.size(), 1);
    EXPECT_GT(below[0].top(), 74 / 2);
}

TEST(FacePainter, LetteringInItalicsOrUnderlinedIsDrawnSo)
{
    view_test::app();
    auto paint = [](const Picture& pic) {
        QImage img = blank(35, 23);
        QPainter p(&img);
        paintFace(p, img.rect(), *pic);
        return img;
    };
    const Picture plain = makeFace(QStringLiteral("Ч"), 35, 23, FaceKind::Normal);
    const QImage upright = paint(plain);
    const QImage underlined = paint(styledFace(plain, false, true));
    const QImage italic = paint(styledFace(plain, true, false));
    EXPECT_NE(upright, underlined);
    EXPECT_NE(upright, italic);
    EXPECT_NE(underlined, italic);
    // The styled face is a picture of its own; the plain one is left as it was.
    EXPECT_FALSE(plain->underline);
    EXPECT_TRUE(styledFace(plain, false, true)->underline);
}

namespace {

// Where the dark lettering of an image stands between columns left and right: its first and
// last rows, and whether any of it touches the first or last of those columns (cut there).
struct Ink {
    int top = -1, bottom = -1;
    bool atEdge = false;
    int height() const { return top < 0 ? 0 : bottom - top + 1; }
};

Ink inkOf(const QImage& image, int left, int right, int top, int bottom)
{
    Ink ink;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            if (QColor(image.pixel(x, y)).lightness() >= 90) continue;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
            if (x == left || x == right) ink.atEdge = true;
        }
    }
    return ink;
}

} // namespace

TEST(FaceButton, ACaptionWiderThanTheButtonWrapsInsteadOfBeingCut)
{
    view_test::app();
    view::FaceButton button;
    button.setText(QStringLiteral("Кнопка ёж"));
    const QFontMetrics fm = button.fontMetrics();
    const int oneLine = fm.horizontalAdvance(button.text());
    const int word = fm.horizontalAdvance(QStringLiteral("Кнопка"));
    struct Case { int width; bool wrapped; };
    for (const Case c : {Case{oneLine + 40, false}, Case{word + 24, true}}) {
        SCOPED_TRACE(c.width);
        button.resize(c.width, 4 * fm.height());
        const QImage image = button.grab().toImage();
        const Ink ink = inkOf(image, 4, image.width() - 5, 4, image.height() - 5);
        ASSERT_GT(ink.height(), 0);
        EXPECT_EQ(ink.height() > fm.height(), c.wrapped) << ink.height() << " of a line's " << fm.height();
        EXPECT_FALSE(ink.atEdge);
    }
}
