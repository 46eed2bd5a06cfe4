// The real window as the user meets it: which widget takes the mouse where controls overlap,
// every property of the model reaching its widget when it changes, the window's own size
// through a resize sequence, its icon and where it opens.
#include "view/QtHost.h"

#include "forms/Form.h"
#include "fake/FakePlatform.h"
#include "view/Widgets.h"

#include "ViewTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>

using namespace forms;
using view_test::settle;

namespace {

// The widget the mouse reaches at the centre of a control's widget.
QWidget* widgetAtCentreOf(QWidget* w)
{
    QWidget* top = w->window();
    const QPoint centre = w->mapTo(top, w->rect().center());
    return top->childAt(centre);
}

bool reaches(QWidget* hit, QWidget* w) { return hit && (hit == w || w->isAncestorOf(hit)); }

// Overlapping controls, each cover made the way the windows make theirs: a caption or an
// image made after the control it lies over, run-time elements of a picture array over
// controls of the window (in front, unless ZOrder sends them back), and a wide face that
// ZOrder brings in front of a loaded neighbour.
class Overlaps : public Form {
public:
    explicit Overlaps(platform::Platform& p) : Form(p, QStringLiteral("Overlaps"))
    {
        move(300, 450, 9120, 7770);
        Text1.move(150, 150, 3000, 300);
        Caption1.move(100, 100, 3200, 400);            // made later, over Text1
        Check1.move(150, 700, 1500, 300);
        Back1.move(100, 650, 1800, 400);               // an image made later, over Check1
        Frame1.move(4000, 150, 4000, 3000);
        Text2.setContainer(&Frame1);
        Text2.move(150, 300, 3000, 300);
        Frame1Caption.setContainer(&Frame1);
        Frame1Caption.move(0, 0, 4000, 3000);          // a caption picture over the whole frame
        Combo1.move(150, 1300, 2000, 315);
        Wide[0].move(4000, 3500, 3000, 450);           // made with the window
        Pict[0].setVisible(false);
        Button1.move(150, 2000, 1500, 450);
        Text3.move(150, 2700, 1500, 300);
    }
    TextBox Text1{*this, "Text1"};
    Label Caption1{*this, "Caption1"};
    CheckBox Check1{*this, "Check1"};
    Image Back1{*this, "Back1"};
    Frame Frame1{*this, "Frame1"};
    TextBox Text2{*this, "Text2"};
    ComboBox Combo1{*this, "Combo1"};
    CommandButton Button1{*this, "Button1"};
    TextBox Text3{*this, "Text3"};
    ControlArray<PictureBox> Wide{*this, "Wide"};
    ControlArray<PictureBox> Pict{*this, "Pict"};
    Label Frame1Caption{*this, "Frame1Caption"};
};

class Window : public ::testing::Test {
protected:
    Window()
    {
        view_test::app();
        forms::setFormHost(platform, &host);
    }
    ~Window() override { settle(); }
    platform::FakePlatform platform;
    view::QtHost host{platform};
};

TEST_F(Window, TheControlTheUserWorksWithLiesAboveWhatCoversIt)
{
    Overlaps f(platform);
    // Run-time elements of a picture array, one of them a page picture loaded into the frame
    // before the window is shown, another the neighbour the wide face is meant to cover.
    PictureBox& pagePicture = f.Pict.load(1);
    pagePicture.setContainer(&f.Frame1);
    pagePicture.move(0, 0, 4000, 3000);
    pagePicture.setVisible(true);
    pagePicture.zOrder(1);
    PictureBox& neighbour = f.Wide.load(1);
    neighbour.move(5500, 3500, 1500, 450);
    neighbour.setVisible(true);
    f.Wide[0].zOrder(0);
    f.show();
    settle();
    // While the window is up: a backdrop loaded over the combo box and sent back, an element
    // loaded over a text box, and a label moved over the command button.
    PictureBox& backdrop = f.Pict.load(2);
    backdrop.move(100, 1250, 2100, 415);
    backdrop.setVisible(true);
    settle();
    backdrop.zOrder(1);
    PictureBox& cover = f.Pict.load(3);
    cover.move(100, 2650, 1600, 400);
    cover.setVisible(true);
    f.Caption1.move(100, 1950, 1600, 550);
    settle();

    struct Case {
        const char* what;
        const Control* under;
        const Control* expected;   // the widget the mouse reaches at the centre of `under`
    } cases[] = {
        {"a caption made after a text box", &f.Text1, &f.Text1},
        {"an image made after a check box", &f.Check1, &f.Check1},
        {"a page picture loaded into a frame and sent back", &f.Text2, &f.Text2},
        {"a backdrop sent back while the window is up", &f.Combo1, &f.Combo1},
        {"a caption moved over a button", &f.Button1, &f.Button1},
        {"an element loaded over a text box lies in front", &f.Text3, &cover},
        {"the wide face brought in front of its loaded neighbour", &neighbour, &f.Wide[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* under = host.widget(*c.under);
        ASSERT_NE(under, nullptr);
        ASSERT_TRUE(under->isVisible());
        EXPECT_TRUE(reaches(widgetAtCentreOf(under), host.widget(*c.expected)))
            << "found " << (widgetAtCentreOf(under) ? widgetAtCentreOf(under)->objectName().toStdString() : "nothing");
    }

    // A caption moved into a container is still beneath the container's windowed controls.
    f.Caption1.setContainer(&f.Frame1);
    f.Caption1.move(100, 250, 3200, 400);
    settle();
    EXPECT_TRUE(reaches(widgetAtCentreOf(host.widget(f.Text2)), host.widget(f.Text2)));
    // Where no windowed control lies, the image still takes the mouse.
    QWidget* back = host.widget(f.Back1);
    const QPoint free = back->mapTo(back->window(), QPoint(back->width() - 3, back->height() / 2));
    EXPECT_EQ(back->window()->childAt(free), back);
}

TEST_F(Window, AClickIntoACoveredTextBoxTypesIntoIt)
{
    Overlaps f(platform);
    f.show();
    settle();
    QWidget* text = host.widget(f.Text1);
    QWidget* hit = widgetAtCentreOf(text);
    ASSERT_NE(hit, nullptr);
    QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(text->window(), text->mapTo(text->window(), text->rect().center())));
    settle();
    EXPECT_EQ(f.activeControl(), &f.Text1);
}

// A frame in front of a text box, as a settings panel lies over the post it replaces.
class PanelOverText : public Form {
public:
    explicit PanelOverText(platform::Platform& p) : Form(p, QStringLiteral("PanelOverText"))
    {
        move(300, 450, 6000, 4000);
        Text1.move(150, 150, 4000, 3000);
        Text1.multiLine = true;
        Frame1.move(600, 600, 3000, 2000);   // made later, so in front
    }
    TextBox Text1{*this, "Text1"};
    Frame Frame1{*this, "Frame1"};
};

// A frame is opaque, with a colour of its own or without: what lies behind it does not show
// through where it holds no control.
TEST_F(Window, AFrameHidesWhatLiesBehindIt)
{
    PanelOverText f(platform);
    f.show();
    settle();
    QWidget* frame = host.widget(f.Frame1);
    ASSERT_NE(frame, nullptr);
    // The colour at the frame's centre with the text box behind it full of black blocks.
    auto inside = [&](const QString& behind) {
        f.Text1.setText(behind);
        settle();
        const QImage shot = frame->window()->grab().toImage();
        return shot.pixelColor(frame->mapTo(frame->window(), frame->rect().center()));
    };
    const QString blocks(3000, u'█');
    EXPECT_EQ(inside(blocks), inside(QString()));
    f.Frame1.setBackColor(0x00FFFF);   // yellow, as the model writes colours
    const QColor yellow = inside(blocks);
    EXPECT_GT(yellow.red(), 200);
    EXPECT_GT(yellow.green(), 200);
    EXPECT_LT(yellow.blue(), 64);
    f.Frame1.setBackColor(-1);
    EXPECT_EQ(inside(blocks), inside(QString()));
}

// A form with one control of each kind whose look the view draws.
class Looks : public Form {
public:
    explicit Looks(platform::Platform& p) : Form(p, QStringLiteral("Looks"))
    {
        move(300, 450, 9120, 7770);
        Label1.move(150, 150, 3000, 300);
        Label1.setCaption(QStringLiteral("Скачать"));
        Image1.move(150, 600, 1500, 300);
        Picture1.move(150, 1000, 1500, 300);
        Frame1.move(3300, 150, 3000, 2000);
        Text1.move(150, 1400, 3000, 300);
        VScroll1.move(8000, 150, 255, 2000);
        Button1.move(150, 1800, 1500, 450);
        Button1.setCaption(QStringLiteral("OK"));
    }
    Label Label1{*this, "Label1"};
    Image Image1{*this, "Image1"};
    PictureBox Picture1{*this, "Picture1"};
    Frame Frame1{*this, "Frame1"};
    TextBox Text1{*this, "Text1"};
    ScrollBar VScroll1{*this, "VScroll1"};
    CommandButton Button1{*this, "Button1"};
};

TEST_F(Window, EveryPropertyReachesItsWidgetWhenItChanges)
{
    Looks f(platform);
    f.show();
    settle();
    auto label = [&] { return qobject_cast<QLabel*>(host.widget(f.Label1)); };
    auto image = [&] { return qobject_cast<view::PictureWidget*>(host.widget(f.Image1)); };
    auto picture = [&] { return qobject_cast<view::PictureWidget*>(host.widget(f.Picture1)); };
    auto frame = [&] { return qobject_cast<view::FrameWidget*>(host.widget(f.Frame1)); };
    auto text = [&] { return qobject_cast<QLineEdit*>(host.widget(f.Text1)); };
    auto bar = [&] { return qobject_cast<QScrollBar*>(host.widget(f.VScroll1)); };
    auto button = [&] { return host.widget(f.Button1); };
    const Picture face = makeFace(QStringLiteral("x"), 20, 10, FaceKind::Normal);

    struct Case {
        const char* kind;
        std::function<void()> change;
        std::function<bool()> shown;
    } cases[] = {
        {"alignment: centre", [&] { f.Label1.alignment = 2; },
         [&] { return label()->alignment().testFlag(Qt::AlignHCenter); }},
        {"alignment: right", [&] { f.Label1.alignment = 1; },
         [&] { return label()->alignment().testFlag(Qt::AlignRight); }},
        {"alignment: left again", [&] { f.Label1.alignment = 0; },
         [&] { return label()->alignment().testFlag(Qt::AlignLeft); }},
        {"word wrap off for an auto-sized label", [&] { f.Label1.autoSize = true; },
         [&] { return !label()->wordWrap(); }},
        {"bold", [&] { f.Label1.setFontBold(true); }, [&] { return label()->font().bold(); }},
        {"italic", [&] { f.Label1.setFontItalic(true); }, [&] { return label()->font().italic(); }},
        {"underline", [&] { f.Button1.setFontUnderline(true); }, [&] { return button()->font().underline(); }},
        {"back colour", [&] { f.Label1.setBackColor(0x00C0E0FF); },
         [&] { return label()->palette().color(QPalette::Window) == QColor(255, 224, 192) && label()->autoFillBackground(); }},
        {"transparent", [&] { f.Label1.transparent = true; }, [&] { return !label()->autoFillBackground(); }},
        {"fore colour", [&] { f.Label1.setForeColor(0x00FF0000); },
         [&] { return label()->palette().color(QPalette::WindowText) == QColor(0, 0, 255); }},
        {"picture", [&] { f.Picture1.setPicture(face); }, [&] { return picture()->picture() == face; }},
        {"picture box border", [&] { f.Picture1.borderStyle = 1; }, [&] { return picture()->border(); }},
        {"stretch", [&] { f.Image1.stretch = true; }, [&] { return image()->stretch(); }},
        {"frame border off", [&] { f.Frame1.borderStyle = 0; }, [&] { return !frame()->border(); }},
        {"frame caption", [&] { f.Frame1.setCaption(QStringLiteral("Рамка")); },
         [&] { return frame()->title() == QStringLiteral("Рамка"); }},
        {"locked", [&] { f.Text1.locked = true; }, [&] { return text()->isReadOnly(); }},
        {"scroll range", [&] { f.VScroll1.max = 155; }, [&] { return bar()->maximum() == 155; }},
        {"visibility", [&] { f.Button1.setVisible(false); }, [&] { return button()->isHidden(); }},
        {"enabled", [&] { f.Text1.setEnabled(false); }, [&] { return !text()->isEnabled(); }},
        {"geometry", [&] { f.Label1.move(300, 450, 1500, 600); },
         [&] { return label()->geometry() == QRect(20, 30, 100, 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        c.change();
        EXPECT_TRUE(c.shown());
    }
}

TEST_F(Window, AnImageWithoutStretchTakesItsPicturesSize)
{
    Looks f(platform);
    f.Image1.setPicture(makeFace(QString(), 468, 60, FaceKind::Plain));
    EXPECT_EQ(f.Image1.width(), 468 * 15);
    EXPECT_EQ(f.Image1.height(), 60 * 15);
    f.Image1.stretch = true;
    f.Image1.move(150, 600, 1500, 300);
    f.Image1.setPicture(makeFace(QString(), 468, 60, FaceKind::Plain));
    EXPECT_EQ(f.Image1.width(), 1500);
    f.show();
    settle();
    EXPECT_EQ(host.widget(f.Image1)->size(), QSize(100, 20));
}

// The main window's rule: a layout pass on every size change, the window held at a minimum.
class Sized : public Form {
public:
    explicit Sized(platform::Platform& p) : Form(p, QStringLiteral("Sized"))
    {
        move(300, 450, 9120, 7770);
        Resize = [this] {
            ++passes;
            Text1.setWidth(width() - 1000);
            if (windowState() != vbNormal) return;
            if (height() < MinHeight) setHeight(MinHeight);
            if (width() < MinWidth) setWidth(MinWidth);
        };
    }
    static constexpr int MinWidth = 7500, MinHeight = 6000;
    TextBox Text1{*this, "Text1"};
    int passes = 0;
};

TEST_F(Window, ResizingBelowTheMinimumAndBackLaysTheWindowOutForEachSize)
{
    Sized f(platform);
    f.show();
    settle();
    QMainWindow* win = host.window(f);
    const QSize a = win->size() + QSize(60, 40);
    const int clientWidthTwips = a.width() * 15;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        f.passes = 0;
        win->resize(a);
        settle();
        EXPECT_EQ(f.scaleWidth(), clientWidthTwips);
        EXPECT_EQ(f.Text1.width(), f.width() - 1000);
        EXPECT_EQ(f.passes, 1);

        win->resize(200, 150);   // below the minimum: the model holds the window at it
        settle();
        EXPECT_EQ(f.width(), Sized::MinWidth);
        EXPECT_EQ(f.height(), Sized::MinHeight);
        EXPECT_EQ(win->size(), QSize(f.scaleWidth() / 15, f.scaleHeight() / 15));
        EXPECT_EQ(f.Text1.width(), Sized::MinWidth - 1000);
    }
}

TEST_F(Window, WindowsCarryTheProgramsIconAndDialogsOpenCentredOnTheirOwner)
{
    Looks main(platform);
    main.show();
    settle();
    QMainWindow* mainWindow = host.window(main);
    EXPECT_FALSE(mainWindow->windowIcon().isNull());

    // A dialog its code does not place opens centred on the main window.
    Form dialog(platform, QStringLiteral("Dialog"));
    dialog.borderStyle = 3;
    dialog.setWidth(4500);
    dialog.setHeight(3000);
    EXPECT_FALSE(dialog.placed());
    dialog.show();
    settle();
    QMainWindow* dialogWindow = host.window(dialog);
    EXPECT_FALSE(dialogWindow->windowIcon().isNull());
    const QPoint ownerCentre = mainWindow->frameGeometry().center();
    const QRect placedAt(dialogWindow->pos(), QSize(dialog.width() / 15, dialog.height() / 15));
    EXPECT_LE((placedAt.center() - ownerCentre).manhattanLength(), 2);
    EXPECT_EQ(QPoint(dialog.left() / 15, dialog.top() / 15), dialogWindow->pos());

    // A window its code places stays there.
    EXPECT_EQ(mainWindow->pos(), QPoint(20, 30));
}

TEST_F(Window, AFixedBorderWindowGetsTheClientSizeOfItsDesign)
{
    // A fixed dialog of 5595 × 6960 twips with its buttons at the bottom (top 5850, 570 high).
    Form dialog(platform, QStringLiteral("Dialog"));
    dialog.borderStyle = 3;
    dialog.move(600, 600, 5595, 6960);
    PictureBox button(dialog, QStringLiteral("Button"));
    button.move(120, 5850, 1410, 570);
    dialog.show();
    settle();
    QWidget* client = host.window(dialog)->centralWidget();
    EXPECT_EQ(client->size(), QSize((5595 - 90) / 15, (6960 - 465) / 15));
    EXPECT_TRUE(client->rect().contains(host.widget(button)->geometry()));
    // A sizable window keeps its thicker frame.
    dialog.borderStyle = 2;
    EXPECT_EQ(dialog.scaleHeight(), 6960 - 495);
}

// A fixed window whose title is wider than its content grows to show the whole title, and its
// content stands in the middle of the added width: the margins at both sides are equal, a
// control's click lands on it, and the window's own surface tells the model's places.
TEST_F(Window, AFixedWindowWidenedForItsTitleKeepsItsContentInTheMiddle)
{
    Form dialog(platform, QStringLiteral("Dialog"));
    dialog.borderStyle = 3;
    dialog.setCaption(QStringLiteral("Заголовок окна, который много шире всего, что в окне лежит"));
    dialog.move(600, 600, 2400, 1500);
    PictureBox panel(dialog, QStringLiteral("Panel"));
    panel.move(0, 0, dialog.scaleWidth(), 600);
    PictureBox button(dialog, QStringLiteral("Button"));
    button.move(dialog.scaleWidth() - 900, 750, 900, 300);
    int clicks = 0;
    button.MouseDown = [&](int, int, int, int) { ++clicks; };
    int seenX = -1, seenY = -1;
    dialog.MouseMove = [&](int, int, int x, int y) { seenX = x, seenY = y; };
    dialog.show();
    settle();
    QMainWindow* window = host.window(dialog);
    QWidget* client = window->centralWidget();
    const int content = dialog.scaleWidth() / 15;
    ASSERT_GT(client->width(), content + 40) << "the title did not widen the window";
    EXPECT_EQ(dialog.scaleWidth(), 2400 - 90);   // the model keeps its size

    const QRect p = host.widget(panel)->geometry();
    EXPECT_EQ(p.width(), content);
    EXPECT_NEAR(p.left(), client->width() - 1 - p.right(), 1) << p.left() << " of " << client->width();
    const QRect b = host.widget(button)->geometry();
    EXPECT_NEAR(b.right(), p.right(), 1);
    EXPECT_EQ(widgetAtCentreOf(host.widget(button)), host.widget(button));
    QTest::mouseClick(host.widget(button), Qt::LeftButton, {}, host.widget(button)->rect().center());
    settle();
    EXPECT_EQ(clicks, 1);
    // The surface beside the button, 30 pixels right of the content's left edge and 60 down.
    QTest::mouseMove(client, QPoint(p.left() + 30, 60));
    ASSERT_TRUE(view_test::waitFor([&] { return seenX >= 0; }));
    EXPECT_EQ(seenX, 30 * 15);
    EXPECT_EQ(seenY, 60 * 15);

    // A window wide enough for its title: no margin.
    dialog.setCaption(QStringLiteral("Окно"));
    dialog.setWidth(6000);
    settle();
    EXPECT_EQ(client->width(), dialog.scaleWidth() / 15);
    EXPECT_EQ(host.widget(panel)->geometry().left(), 0);
}

} // namespace
