// The faces as the user sees them, on the pixels of the real window (offscreen Qt view): the
// news page's hidden "Перенести" and its two titled backdrops, the grey faces with their signs of the
// chooser, the add-sites dialog and the progress window, the colour and spoiler pages and the
// OK of the site-information page.
#include "RealWindow.h"

#include "app/Faces.h"
#include "app/Form3.h"
#include "programs/Form4.h"
#include "sitebase/Form5.h"
#include "web/Form6.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

namespace {

using app::HoverFace;
using app::NormalFace;
using app::PressedFace;
using Bar = forms::ControlArray<forms::PictureBox>;

// Where a control's widget lies in its window's client area.
QRect placeOf(view::QtHost& host, const forms::Control& c)
{
    QWidget* w = host.widget(c);
    if (!w) return {};
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// The picture of the window as drawn, and a part of it.
QImage windowShot(view::QtHost& host, const forms::Form& form) { return host.window(form)->grab().toImage(); }
QImage shotOf(view::QtHost& host, const forms::Control& c)
{
    QWidget* w = host.widget(c);
    return w ? w->window()->grab().toImage().copy(placeOf(host, c)) : QImage();
}

bool isRed(const QColor& c) { return c.red() > 170 && c.green() < 100 && c.blue() < 100; }
bool isGreen(const QColor& c) { return c.green() > c.red() + 40 && c.green() > c.blue() + 30; }

// The ground of a face: its mean colour along both ends, inside the rim, where neither its
// sign nor its lettering lies.
QColor groundOf(const QImage& face)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 4; y < face.height() - 4; ++y)
        for (int x : {3, 4, face.width() - 5, face.width() - 4}) {
            const QColor c = face.pixelColor(x, y);
            r += c.red(), g += c.green(), b += c.blue(), ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}
bool isGrey(const QColor& c) { return c.isValid() && c.hslSaturationF() < 0.12; }
bool isBlue(const QColor& c) { return c.blue() > c.red() + 50 && c.blue() > c.green() + 10; }

// The pixels of one colour in a part of a face: how many, and the rectangle around them.
struct Ink {
    int count = 0;
    QRect box;
};
Ink inkOf(const QImage& img, const QRect& part, const std::function<bool(const QColor&)>& is)
{
    Ink ink;
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (is(img.pixelColor(x, y))) {
                ++ink.count;
                ink.box |= QRect(x, y, 1, 1);
            }
    return ink;
}
QRect leftThird(const QImage& face) { return QRect(0, 0, face.width() / 3, face.height()); }

// Whether any pixel within two of the point shows the colour.
bool near(const QImage& img, QPoint at, const std::function<bool(const QColor&)>& is)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (img.rect().contains(p) && is(img.pixelColor(p))) return true;
        }
    return false;
}

// The signs at the left of a face, told apart by their shapes.
// A red disc crossed by a white bar.
void expectNoEntry(const QImage& face, const char* what)
{
    const Ink red = inkOf(face, leftThird(face), isRed);
    ASSERT_GT(red.count, 150) << what << ": no red sign at the left";
    EXPECT_NEAR(red.box.width(), red.box.height(), 2) << what << ": the sign is no disc";
    const QPoint c = red.box.center();
    EXPECT_GT(face.pixelColor(c).lightness(), 220) << what << ": no white bar across the disc";
    EXPECT_GT(face.pixelColor(c + QPoint(red.box.width() / 4, 0)).lightness(), 220) << what;
    EXPECT_TRUE(isRed(face.pixelColor(c + QPoint(0, red.box.height() / 3)))) << what << ": the bar fills the disc";
}
// Two green bars crossing in their middles.
void expectPlus(const QImage& face, const char* what)
{
    const Ink green = inkOf(face, leftThird(face), isGreen);
    ASSERT_GT(green.count, 80) << what << ": no green sign at the left";
    const QRect b = green.box;
    EXPECT_TRUE(near(face, b.center(), isGreen)) << what << ": no plus";
    EXPECT_TRUE(near(face, QPoint(b.center().x(), b.top() + 2), isGreen)) << what << ": no plus";
    EXPECT_TRUE(near(face, QPoint(b.left() + 2, b.center().y()), isGreen)) << what << ": no plus";
    EXPECT_FALSE(near(face, b.topLeft() + QPoint(2, 2), isGreen)) << what << ": no plus";
    EXPECT_FALSE(near(face, b.bottomRight() - QPoint(2, 2), isGreen)) << what << ": no plus";
}
// A green stroke from the left down to the bottom and up to the top right corner.
void expectTick(const QImage& face, const char* what)
{
    const Ink green = inkOf(face, leftThird(face), isGreen);
    ASSERT_GT(green.count, 60) << what << ": no green sign at the left";
    const QRect b = green.box;
    EXPECT_TRUE(near(face, b.topRight() + QPoint(-2, 2), isGreen)) << what << ": no tick";
    EXPECT_TRUE(near(face, QPoint(b.left() + 2, b.center().y()), isGreen)) << what << ": no tick";
    EXPECT_FALSE(near(face, b.topLeft() + QPoint(2, 2), isGreen)) << what << ": no tick";
    EXPECT_FALSE(near(face, b.bottomLeft() + QPoint(1, -1), isGreen)) << what << ": no tick";
    EXPECT_FALSE(near(face, b.bottomRight() - QPoint(2, 2), isGreen)) << what << ": no tick";
}
// A green arrow with a tray under it, which it points into.
void expectDownload(const QImage& face, const char* what)
{
    const Ink green = inkOf(face, leftThird(face), isGreen);
    ASSERT_GT(green.count, 60) << what << ": no green arrow at the left";
    const QRect b = green.box;
    EXPECT_GT(b.height(), b.width()) << what << ": the arrow does not point down";
    const QColor ground = groundOf(face);
    const Ink tray = inkOf(face, QRect(b.left(), b.bottom() + 1, b.width(), face.height() - b.bottom() - 5),
                           [&](const QColor& c) { return std::abs(c.lightness() - ground.lightness()) > 40; });
    EXPECT_GT(tray.count, 20) << what << ": no tray under the arrow";
}

// A face's three looks as the Parts give them: grey at rest, light blue under the pointer, a
// deeper blue pressed.
void expectLooks(const QImage& normal, const QImage& hover, const QImage& pressed, const char* what)
{
    const QColor n = groundOf(normal), h = groundOf(hover), p = groundOf(pressed);
    EXPECT_TRUE(isGrey(n)) << what << ": the normal face is " << n.name().toStdString();
    EXPECT_TRUE(isBlue(h)) << what << ": the hover face is " << h.name().toStdString();
    EXPECT_TRUE(isBlue(p)) << what << ": the pressed face is " << p.name().toStdString();
    EXPECT_GT(h.lightnessF(), p.lightnessF() + 0.15) << what << ": hover " << h.name().toStdString()
                                                     << ", pressed " << p.name().toStdString();
}

class Faces : public real_window::Test {
protected:
    // The pixels of a picture button after the pointer came onto it from outside.
    QImage hovered(forms::Form& form, forms::PictureBox& b)
    {
        QWidget* w = host->widget(b);
        host->guard(form, [&] { view_test::move(w, QPoint(w->width() / 2, w->height() / 2)); });
        view_test::settle();
        return shotOf(*host, b);
    }
    // The pixels of a picture button showing a face the model gives it.
    QImage showing(forms::Form& form, forms::PictureBox& b, const forms::Picture& face)
    {
        host->guard(form, [&] { b.setPicture(face); });
        view_test::settle();
        return shotOf(*host, b);
    }
    // The widget a click at the control's centre reaches.
    bool reached(const forms::Control& c)
    {
        QWidget* w = host->widget(c);
        const QRect at = placeOf(*host, c);
        return w && w->window()->childAt(at.center()) == w;
    }
};

// With no news at start-up, then with one.
class NoNewsYet : public Faces {
protected:
    NoNewsYet() { newsAtStart = 0; }
};

TEST_F(NoNewsYet, TransferStaysHiddenForTheWholeRunWhileItsEnabledStateFollowsTheSelection)
{
    Bar& nb = f->PictCom1;
    ASSERT_TRUE(nb.exists(4));
    forms::PictureBox& transfer = nb[4];
    // It has its face and its place, in the row of "Найти", and is never seen.
    const auto unseen = [&] {
        QWidget* w = host->widget(transfer);
        return !transfer.visible() && (!w || !w->isVisible());
    };
    EXPECT_EQ(transfer.top(), nb[5].top());
    EXPECT_EQ(transfer.left(), nb[6].left() + 450);
    EXPECT_TRUE(unseen());

    // Greyed while there is no news.
    EXPECT_FALSE(transfer.enabled());
    EXPECT_FALSE(f->Command36.enabled());
    EXPECT_EQ(transfer.picture(), app::DisabledFace(*f, nb, 4));

    // A news selected: enabled with its normal face, still unseen; the other buttons of the row
    // in the user's reach.
    mouseDown(f->PictCom1, 0);
    mouseDown(f->PictCom, 0);
    ASSERT_TRUE(f->Frame10.visible());
    ASSERT_EQ(f->List6.listCount(), 1);
    EXPECT_TRUE(transfer.enabled());
    EXPECT_TRUE(f->Command36.enabled());
    EXPECT_EQ(transfer.picture(), NormalFace(f->Command36));
    EXPECT_TRUE(unseen());
    for (forms::Control* c : std::initializer_list<forms::Control*>{&nb[5], &f->Combo3, &f->Text12})
        EXPECT_TRUE(reached(*c)) << c->fullName().toStdString();

    // A wider window lays the page out again: still unseen.
    QMainWindow* window = host->window(*f);
    window->resize(window->width() + 200, window->height());
    view_test::settle();
    EXPECT_TRUE(unseen());
    EXPECT_TRUE(reached(nb[5]));
}

// Each backdrop of the news page carries its title in its upper part, above its box and the
// button under the box; the boxes and buttons stay in the user's reach.
TEST_F(Faces, CategoryAndSearchBackdropsAreTitledAboveTheirBoxes)
{
    Bar& nb = f->PictCom1;
    const QImage shot = windowShot(*host, *f);
    // The category filter has no button under it ("Перенести" is never shown); the search box
    // has "Найти".
    struct Column { const char* what; int backdrop; forms::Control* box; forms::Control* button; };
    const Column columns[] = {{"Категории", 6, &f->Combo3, nullptr}, {"Поиск новости", 7, &f->Text12, &nb[5]}};
    std::vector<QRect> titles;
    for (const Column& c : columns) {
        const QRect backdrop = placeOf(*host, nb[c.backdrop]), box = placeOf(*host, *c.box);
        const QRect above(backdrop.left(), backdrop.top(), backdrop.width(), box.top() - backdrop.top());
        ASSERT_GT(above.height(), 8) << c.what;
        const Ink title = inkOf(shot, above, [](const QColor& x) { return x.lightness() < 90; });
        EXPECT_GT(title.count, 60) << c.what << ": no title above the box";
        EXPECT_LT(title.box.bottom(), box.top()) << c.what;
        // Centred over the backdrop and narrower than it.
        EXPECT_NEAR(title.box.center().x(), backdrop.center().x(), 3) << c.what;
        titles.push_back(title.box);
        // Nothing of the title under the box or around the button.
        const QRect below(backdrop.left(), box.bottom() + 1, backdrop.width(), backdrop.bottom() - box.bottom());
        const QRect button = c.button ? placeOf(*host, *c.button) : QRect();
        const Ink stray = inkOf(shot, below, [&](const QColor& x) {
            return x.lightness() < 90;
        });
        EXPECT_TRUE(stray.count == 0 || button.contains(stray.box)) << c.what << ": ink outside the button";
        EXPECT_TRUE(reached(*c.box)) << c.what;
        if (c.button) {
            EXPECT_TRUE(reached(*c.button)) << c.what;
        }
    }
    // Two titles of their own: the search title is the wider.
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_GT(titles[1].width(), titles[0].width() + 10);
}

// The main window's picture buttons, every bar: grey at rest, light blue under the pointer, a
// darker blue pressed or selected; the site list's tabs selected white and black.
TEST_F(Faces, TheMainWindowsButtonsAreGreyAtRestLightBlueUnderThePointerAndDarkerPressed)
{
    struct Case {
        int mode;   // the main toolbar's tab that shows the bar
        const char* what;
        Bar& bar;
        int index;
        const forms::PictureSlots& twin;
    };
    const Case cases[] = {
        {0, "ПРОГРАММЫ", f->PictCom, 3, f->Option9},         {0, "Выход", f->PictCom, 7, f->Command1},
        {0, "Google", f->PictCom, 8, f->ComSaveOptions},     {0, "Новая новость", f->PictCom1, 0, f->Command18},
        {0, "Найти", f->PictCom1, 5, f->Command33},          {2, "КОНСТРУКТОР", f->PictCom4, 0, f->Check20},
        {2, "◄ Назад", f->PictCom4, 6, f->Command7},
        {3, "Редактировать", f->PictCom7, 0, f->Check21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mouseDown(f->PictCom, c.mode);
        view_test::settle();
        ASSERT_TRUE(c.bar.exists(c.index));
        ASSERT_TRUE(host->widget(c.bar[c.index]) && host->widget(c.bar[c.index])->isVisible());
        forms::PictureBox& b = c.bar[c.index];
        const forms::Picture before = b.picture();
        expectLooks(showing(*f, b, NormalFace(c.twin)), showing(*f, b, HoverFace(c.twin)),
                    showing(*f, b, PressedFace(c.twin)), c.what);
        showing(*f, b, before);
    }
    mouseDown(f->PictCom, 2);
    forms::PictureBox& tab = f->PictCom4[3];
    const forms::Picture before = tab.picture();
    const QColor all = groundOf(showing(*f, tab, PressedFace(f->Option10)));
    EXPECT_GT(all.lightness(), 240) << all.name().toStdString();
    const QImage blackList = showing(*f, tab, PressedFace(f->Option11));
    EXPECT_LT(groundOf(blackList).lightness(), 20) << groundOf(blackList).name().toStdString();
    EXPECT_GT(inkOf(blackList, blackList.rect(), [](const QColor& c) { return c.lightness() > 200; }).count, 10)
        << "no white caption on the black face";
    showing(*f, tab, before);
}

// The button editor's picture tools: a red cross and a green plus drawn on grey faces, and the
// cross greyed while there is no picture to delete.
TEST_F(Faces, TheButtonEditorsCrossIsRedItsPlusGreenAndTheDisabledCrossGrey)
{
    mouseDown(f->PictCom, 3);
    whileOpen<Form3>([this] { return f->Form3Slot.current(); }, [&] { f->ComProgS[0].press(); }, [&](Form3& d) {
        forms::PictureBox& remove = d.Pict3Com4[2];
        forms::PictureBox& add = d.Pict3Com4[3];
        const QImage cross = showing(d, remove, NormalFace(d.Command17));
        EXPECT_GT(inkOf(cross, cross.rect(), isRed).count, 20) << "no red cross";
        EXPECT_TRUE(isGrey(groundOf(cross)));
        const QImage plus = shotOf(*host, add);
        EXPECT_GT(inkOf(plus, plus.rect(), isGreen).count, 20) << "no green plus";
        const QImage greyed = showing(d, remove, NormalFace(d.ComLoadSoft));
        EXPECT_EQ(inkOf(greyed, greyed.rect(), isRed).count, 0) << "a red cross while there is nothing to delete";
        EXPECT_GT(inkOf(greyed, greyed.rect(), [](const QColor& c) { return c.lightness() < 200; }).count, 10)
            << "no cross at all";
    });
}

TEST_F(Faces, ProgressWindowCancelIsANoEntrySignOnGreyInEveryState)
{
    mouseDown(f->PictCom, 1);
    bool results = false;
    whileOpen<Form6>([this] { return f->Form6Slot.current(); }, [&] { f->Command6.press(); }, [&](Form6& d) {
        // The link check's result view, where the same button says "Отмена" as well.
        results = view_test::waitFor([&] { return d.List1.visible(); });
        forms::PictureBox& cancel = d.Pict6Com[0];
        const QImage first = shotOf(*host, cancel);
        expectNoEntry(first, "Отмена, first face");
        EXPECT_TRUE(isGrey(groundOf(first)));
        const QImage hover = hovered(d, cancel);
        ASSERT_EQ(cancel.picture(), HoverFace(d.Command2));
        expectNoEntry(hover, "Отмена, hover face");
        const QImage pressed = showing(d, cancel, PressedFace(d.Command2));
        expectNoEntry(pressed, "Отмена, pressed face");
        const QImage normal = showing(d, cancel, NormalFace(d.Command2));
        expectNoEntry(normal, "Отмена, normal face");
        expectLooks(normal, hover, pressed, "Отмена");
    });
    EXPECT_TRUE(results) << "the link check showed no results";
}

TEST_F(Faces, AddSitesOkIsAGreenPlusAndCancelANoEntrySignOnGrey)
{
    mouseDown(f->PictCom, 2);
    selectSite(QStringLiteral("relizy-portal.online"));
    mouseDown(f->PictCom4, 0);
    ASSERT_TRUE(f->Command27.enabled());
    whileOpen<Form5>([this] { return f->Form5Slot.current(); }, [&] { f->Command27.press(); }, [&](Form5& d) {
        ASSERT_TRUE(d.Text1.text().isEmpty());
        const QImage cancel = shotOf(*host, d.Pict5Com[0]);
        expectNoEntry(cancel, "Отмена");
        EXPECT_TRUE(isGrey(groundOf(cancel)));
        forms::PictureBox& ok = d.Pict5Com[1];
        const QImage normal = shotOf(*host, ok);
        expectPlus(normal, "OK");
        const QImage hover = hovered(d, ok);
        expectPlus(hover, "OK, hover face");
        // Pressed with no address typed: the dialog stays, showing the pressed face until the
        // release.
        QWidget* w = host->widget(ok);
        host->guard(d, [&] { QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center()); });
        view_test::settle();
        ASSERT_TRUE(d.visible());
        ASSERT_EQ(ok.picture(), PressedFace(d.Command2));
        const QImage pressed = shotOf(*host, ok);
        expectPlus(pressed, "OK, pressed face");
        expectLooks(normal, hover, pressed, "OK");
        host->guard(d, [&] { QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center()); });
        view_test::settle();
        EXPECT_EQ(shotOf(*host, ok), normal);
    });
}

TEST_F(Faces, ChooserCancelOkAndDownloadFacesAreGreyWithTheirSigns)
{
    mouseDown(f->PictCom, 3);
    mouseDown(f->PictCom7, 0);
    whileOpen<Form3>([this] { return f->Form3Slot.current(); }, [&] { f->ComProgS[0].press(); }, [&](Form3& slot) {
        whileOpen<Form4>([this] { return f->Form4Slot.current(); },
                         [&] { host->guard(slot, [&] { slot.Command16.press(); }); }, [&](Form4& d) {
            struct Case { const char* what; int index; forms::CommandButton* twin; void (*sign)(const QImage&, const char*); };
            const Case cases[] = {{"Отмена", 0, &d.Command1, expectNoEntry},
                                  {"OK", 1, &d.Command3, expectTick},
                                  {"Скачать", 3, &d.Command2, expectDownload}};
            for (const Case& c : cases) {
                forms::PictureBox& b = d.Pict4Com[c.index];
                ASSERT_TRUE(b.visible()) << c.what;
                const QImage first = shotOf(*host, b);
                c.sign(first, c.what);
                EXPECT_TRUE(isGrey(groundOf(first))) << c.what;
                const QImage hover = hovered(d, b);
                ASSERT_EQ(b.picture(), HoverFace(*c.twin)) << c.what;
                c.sign(hover, c.what);
                const QImage pressed = showing(d, b, PressedFace(*c.twin));
                c.sign(pressed, c.what);
                const QImage normal = showing(d, b, NormalFace(*c.twin));
                expectLooks(normal, hover, pressed, c.what);
            }
            // The download press opens its page and leaves the face normal at once.
            QWidget* w = host->widget(d.Pict4Com[3]);
            host->guard(d, [&] { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); });
            view_test::settle();
            EXPECT_TRUE(d.visible());
            EXPECT_TRUE(isGrey(groundOf(shotOf(*host, d.Pict4Com[3]))));
        });
    });
}

// The colour page: a colour's square at the left and its name at the right on grey; the
// spoiler page: grey faces with their text; light blue under the pointer.
TEST_F(Faces, ColourAndSpoilerFacesAreGreyWithTheColoursSquareAtTheLeft)
{
    mouseDown(f->PictCom, 1);
    run([&] { f->Text2.setFocus(); });
    whileOpen<Form3>([this] { return f->Form3Slot.current(); }, [&] { f->PictCom2.MouseDown(18, 1, 0, 0, 0); },
                     [&](Form3& d) {
        ASSERT_TRUE(d.Frame12.visible());
        forms::PictureBox& red = d.Pict3Com5[0];
        const QImage face = shotOf(*host, red);
        const Ink square = inkOf(face, leftThird(face), isRed);
        EXPECT_GT(square.count, 100) << "no red square at the left";
        EXPECT_NEAR(square.box.width(), square.box.height(), 2);
        EXPECT_EQ(inkOf(face, QRect(face.width() / 3, 0, face.width() - face.width() / 3, face.height()), isRed).count, 0)
            << "red beyond the square";
        EXPECT_TRUE(isGrey(groundOf(face)));
        // The name stands at the right of the square.
        const Ink name = inkOf(face, QRect(square.box.right() + 1, 4, face.width() - square.box.right() - 5, face.height() - 8),
                               [](const QColor& c) { return c.lightness() > 235; });
        EXPECT_GT(name.count, 20) << "no name beside the square";
        const QImage hover = hovered(d, red);
        EXPECT_TRUE(isBlue(groundOf(hover)));
        EXPECT_GT(inkOf(hover, leftThird(hover), isRed).count, 100);
        const QImage pressed = showing(d, red, PressedFace(d.Command22));
        const QImage normal = showing(d, red, NormalFace(d.Command22));
        expectLooks(normal, hover, pressed, "Red");
        // Each colour its own square.
        for (int i = 1; i < 6; ++i) {
            const QImage other = shotOf(*host, d.Pict3Com5[i]);
            EXPECT_TRUE(isGrey(groundOf(other))) << "colour " << i;
            EXPECT_EQ(inkOf(other, leftThird(other), isRed).count, 0) << "colour " << i;
        }
    });
    whileOpen<Form3>([this] { return f->Form3Slot.current(); }, [&] { f->PictCom2.MouseDown(17, 1, 0, 0, 0); },
                     [&](Form3& d) {
        ASSERT_TRUE(d.Frame13.visible());
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(isGrey(groundOf(shotOf(*host, d.Pict3Com6[i])))) << "spoiler " << i;
        const QImage hover = hovered(d, d.Pict3Com6[3]);
        EXPECT_TRUE(isBlue(groundOf(hover)));
        EXPECT_TRUE(isGrey(groundOf(shotOf(*host, d.Pict3Com6[0]))));
    });
}

TEST_F(Faces, SiteInformationOkCarriesAGreenTick)
{
    mouseDown(f->PictCom, 2);
    selectSite(QStringLiteral("relizy-portal.online"));
    ASSERT_TRUE(f->Command40.enabled());
    whileOpen<Form3>([this] { return f->Form3Slot.current(); }, [&] { f->Command40.press(); }, [&](Form3& d) {
        ASSERT_TRUE(d.Pict3Com7[0].visible());
        expectTick(shotOf(*host, d.Pict3Com7[0]), "OK");
        expectTick(hovered(d, d.Pict3Com7[0]), "OK, hover face");
    });
}

} // namespace

// The site settings (КОНСТРУКТОР pressed, a site selected): the refused-host list stands 8200
// from the panel's left edge, and it, its button and the boxes of the settings under the view's
// lie on the panel's lighter picture, none of them across its edges; at the window's design size
// and wider.
TEST_F(Faces, TheSiteSettingsLieOnThePanelsPicture)
{
    mouseDown(f->PictCom, 2);
    mouseDown(f->PictCom4, 0);
    ASSERT_EQ(f->Check20.value(), 1);
    selectSite(QStringLiteral("relizy-portal.online"));
    ASSERT_TRUE(f->Frame17.visible());
    QMainWindow* window = host->window(*f);
    for (int width : {15360 / 15, 15360 / 15 + 300}) {
        SCOPED_TRACE(width);
        window->resize(width, std::max(window->height(), 11520 / 15 - 40));
        view_test::settle();
        EXPECT_EQ(f->ListNoFO.left(), 8200);
        EXPECT_EQ(f->PictCom5[1].left(), f->ListNoFO.left());
        const QRect panel = placeOf(*host, f->PictCom5[2]);
        ASSERT_FALSE(panel.isEmpty());
        for (forms::Control* c : std::initializer_list<forms::Control*>{&f->ListNoFO, &f->PictCom5[1], &f->Combo1,
                                                                       &f->PictCom5[0], &f->Combo5, &f->Combo6,
                                                                       &f->Combo7, &f->Text10}) {
            const QRect at = placeOf(*host, *c);
            EXPECT_TRUE(panel.adjusted(2, 2, -2, -2).contains(at))
                << c->fullName().toStdString() << " at " << at.x() << "," << at.y() << " " << at.width() << " x "
                << at.height() << " on a picture at " << panel.x() << "," << panel.y() << " " << panel.width()
                << " x " << panel.height();
            // Nothing lies over it: a click at its centre reaches it (a list's rows, or itself).
            QWidget* w = host->widget(*c);
            QWidget* hit = w->window()->childAt(w->mapTo(w->window(), w->rect().center()));
            EXPECT_TRUE(hit && (hit == w || w->isAncestorOf(hit))) << c->fullName().toStdString();
        }
    }
}
