// The Qt view on a form of its own: widgets per control, mirroring both ways, events, keys,
// modal loops and the guard. Runs on the offscreen platform.
#include "view/QtHost.h"

#include "forms/Form.h"
#include "fake/FakePlatform.h"
#include "runtime/Runtime.h"
#include "view/Widgets.h"

#include "ViewTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace forms;
using view_test::key;
using view_test::settle;
using view_test::type;
using view_test::waitFor;

namespace {

// The model's line break; the multi-line editor holds one character for each break, so offsets
// differ by one per CR LF before them.
const QString CrLf = QStringLiteral("\r\n");

// A form with one control of each kind the host maps to a widget, placed in twips; the tests'
// geometry shows 15 twips to a pixel (150 twips become 10 pixels).
class TestForm : public Form {
public:
    explicit TestForm(platform::Platform& p, const QString& name = QStringLiteral("TestForm")) : Form(p, name)
    {
        setCaption(QStringLiteral("Тестовое окно"));
        move(300, 450, 9120, 7695);                 // a client area of 600 × 480 pixels
        Text1.move(150, 150, 3000, 300);
        // multiLine makes Text2 a QPlainTextEdit where Text1, left single-line, is a QLineEdit.
        Text2.multiLine = true;
        Text2.scrollBars = 2;
        Text2.move(150, 600, 3000, 1500);
        Label1.move(3300, 150, 1500, 300);
        List1.move(150, 2250, 1500, 1500);
        Combo1.move(1800, 2250, 1500, 315);
        Check1.move(3300, 600, 1500, 300);
        Option1.move(3300, 1000, 1500, 300);
        Option2.move(3300, 1350, 1500, 300);
        Frame1.move(4950, 150, 2500, 2000);
        Frame1.setCaption(QStringLiteral("Рамка"));
        // Option3 and Option4 lie in Frame1, so their positions are relative to the frame and they
        // form an option group apart from Option1 and Option2.
        Option3.setContainer(&Frame1);
        Option3.move(150, 300, 1500, 300);
        Option4.setContainer(&Frame1);
        Option4.move(150, 700, 1500, 300);
        Command1.move(3300, 2250, 1500, 450);
        Command1.setCaption(QStringLiteral("Выход"));
        Picture1.move(4950, 2400, 1500, 750);
        // Disabled from the start, so the timer's QTimer stays inactive until a test enables it.
        Timer1.setEnabled(false);
        VScroll1.move(8000, 150, 255, 2000);
        VScroll1.max = 100;
        ListView1.move(150, 4000, 4000, 2000);
        // Only element 0 of the control array exists here; further elements come from
        // PictCom.load().
        PictCom[0].move(4950, 3300, 600, 300);
    }

    TextBox Text1{*this, "Text1"};
    TextBox Text2{*this, "Text2"};
    Label Label1{*this, "Label1"};
    ListBox List1{*this, "List1"};
    ComboBox Combo1{*this, "Combo1"};
    CheckBox Check1{*this, "Check1"};
    OptionButton Option1{*this, "Option1"};
    OptionButton Option2{*this, "Option2"};
    Frame Frame1{*this, "Frame1"};
    OptionButton Option3{*this, "Option3"};
    OptionButton Option4{*this, "Option4"};
    CommandButton Command1{*this, "Command1"};
    PictureBox Picture1{*this, "Picture1"};
    Timer Timer1{*this, "Timer1"};
    // mnuFile has no parent item and becomes the menu bar's one top-level menu; mnuOpen and
    // mnuExit, given &mnuFile, become its entries in this order.
    MenuItem mnuFile{*this, "mnuFile", nullptr, QStringLiteral("Файл")};
    MenuItem mnuOpen{*this, "mnuOpen", &mnuFile, QStringLiteral("Открыть")};
    MenuItem mnuExit{*this, "mnuExit", &mnuFile, QStringLiteral("Выход")};
    ScrollBar VScroll1{*this, "VScroll1"};
    ListView ListView1{*this, "ListView1"};
    ControlArray<PictureBox> PictCom{*this, "PictCom"};
};

// Each test gets its own platform, host and form; the host is registered with setFormHost before
// the form is made, and the form stays hidden until show().
class Host : public ::testing::Test {
protected:
    Host()
    {
        view_test::app();
        forms::setFormHost(platform, &host);
        form = std::make_unique<TestForm>(platform);
    }
    // The form goes first, then settle runs the event loop so what its destruction left pending is
    // done before the host and platform members are destroyed.
    ~Host() override
    {
        form.reset();
        settle();
    }
    void show()
    {
        form->show();
        settle();
    }
    // The widget the host made for a control, cast to W; a missing widget or one of another class
    // fails the test with the control's full name and yields null.
    template <class W>
    W* w(const Control& c)
    {
        auto* widget = qobject_cast<W*>(host.widget(c));
        EXPECT_NE(widget, nullptr) << c.fullName().toStdString();
        return widget;
    }

    platform::FakePlatform platform;
    view::QtHost host{platform};
    std::unique_ptr<TestForm> form;
    // Handlers append a line here per event; tests compare the whole list, so order and count both
    // matter.
    QStringList log;
};

// Whether a list row's icon draws nothing (a row without a picture keeps the icon's room
// empty, so that the names of a list with icons stand in one column).
bool drawsNothing(const QIcon& icon)
{
    // A null icon draws nothing; otherwise it is rendered at 16 × 16 and draws nothing only if
    // every pixel's alpha is zero.
    if (icon.isNull()) return true;
    const QImage img = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() != 0) return false;
    return true;
}

} // namespace

TEST_F(Host, ShowsTheFormAsAWindowWithItsCaptionAndSize)
{
    EXPECT_EQ(host.window(*form), nullptr);          // nothing before it is shown
    show();
    QMainWindow* win = host.window(*form);
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Тестовое окно"));
    EXPECT_EQ(win->centralWidget()->size(), QSize(600, 480));
    form->setCaption("Другое");
    EXPECT_EQ(win->windowTitle(), "Другое");
    // Each side shrinks by 3000 twips, 200 pixels, so the client area goes from 600 × 480 to 400 ×
    // 280.
    form->move(300, 450, 6120, 4695);
    settle();
    EXPECT_EQ(win->centralWidget()->size(), QSize(400, 280));
    form->hide();
    EXPECT_FALSE(win->isVisible());
}

TEST_F(Host, OneWidgetPerControlAtItsPlace)
{
    show();
    // Text1 at 150, 150 with size 3000 × 300 twips, divided by 15: 10, 10 with size 200 × 20.
    EXPECT_EQ(w<QLineEdit>(form->Text1)->geometry(), QRect(10, 10, 200, 20));
    EXPECT_NE(w<QPlainTextEdit>(form->Text2), nullptr);
    EXPECT_NE(w<QLabel>(form->Label1), nullptr);
    EXPECT_NE(w<QListWidget>(form->List1), nullptr);
    EXPECT_NE(w<QComboBox>(form->Combo1), nullptr);
    EXPECT_NE(w<QCheckBox>(form->Check1), nullptr);
    EXPECT_NE(w<QRadioButton>(form->Option1), nullptr);
    EXPECT_NE(w<view::FrameWidget>(form->Frame1), nullptr);
    EXPECT_NE(w<view::FaceButton>(form->Command1), nullptr);
    EXPECT_NE(w<view::PictureWidget>(form->Picture1), nullptr);
    EXPECT_NE(w<QScrollBar>(form->VScroll1), nullptr);
    EXPECT_NE(w<QTreeWidget>(form->ListView1), nullptr);
    // A timer has no widget, only a QTimer the host keeps for it.
    EXPECT_EQ(host.widget(form->Timer1), nullptr);
    ASSERT_NE(host.timer(form->Timer1), nullptr);
    // Controls in a frame lie in its widget, placed relative to it.
    QWidget* frame = host.widget(form->Frame1);
    QWidget* option3 = host.widget(form->Option3);
    EXPECT_EQ(option3->parentWidget(), frame);
    // Option3's 150, 300 twips inside the frame become 10, 20 pixels in the frame widget.
    EXPECT_EQ(option3->geometry(), QRect(10, 20, 100, 20));
    // A control with no container is a child of the window's central widget.
    EXPECT_EQ(host.widget(form->Option1)->parentWidget(), host.window(*form)->centralWidget());
}

TEST_F(Host, PropertyChangesAreMirrored)
{
    show();
    QLabel* label = w<QLabel>(form->Label1);
    // A doubled ampersand in a caption shows as one "&".
    form->Label1.setCaption(QStringLiteral("Сайты && новости"));
    EXPECT_EQ(label->text(), QStringLiteral("Сайты & новости"));
    form->Label1.move(1500, 300, 3000, 600);
    EXPECT_EQ(label->geometry(), QRect(100, 20, 200, 40));
    form->Label1.setVisible(false);
    EXPECT_TRUE(label->isHidden());
    form->Label1.setVisible(true);
    EXPECT_FALSE(label->isHidden());
    form->Label1.setEnabled(false);
    EXPECT_FALSE(label->isEnabled());
    form->Label1.setToolTipText("Подсказка");
    EXPECT_EQ(label->toolTip(), "Подсказка");
    form->Label1.setFontBold(true);
    form->Label1.setFontSize(12);
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pointSize(), 12);
    // The colour values read with red in the low byte: 0x0000FF gives QColor(255, 0, 0) and
    // 0xFF0000 gives blue.
    form->Label1.setBackColor(0x0000FF);
    form->Label1.setForeColor(0xFF0000);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    // The label fills its background, so the back colour is painted.
    EXPECT_TRUE(label->autoFillBackground());
    // Into the frame and out again.
    form->Label1.setContainer(&form->Frame1);
    EXPECT_EQ(label->parentWidget(), host.widget(form->Frame1));
    // A null container takes the label out of the frame and back into the central widget.
    form->Label1.setContainer(nullptr);
    EXPECT_EQ(label->parentWidget(), host.window(*form)->centralWidget());
    form->Frame1.setCaption("Новая");
    EXPECT_EQ(w<view::FrameWidget>(form->Frame1)->title(), "Новая");
}

TEST_F(Host, ChangesOfHiddenControlsAreAppliedWhenShown)
{
    show();
    // Everything below happens while the list is hidden; the checks after it is shown again need
    // no settle.
    form->List1.setVisible(false);
    for (int i = 0; i < 50; ++i) form->List1.addItem(QString::number(i));
    form->List1.move(300, 300, 1500, 1500);
    form->List1.setVisible(true);
    QListWidget* list = w<QListWidget>(form->List1);
    EXPECT_EQ(list->count(), 50);
    // 300 twips each way: 20, 20 pixels.
    EXPECT_EQ(list->geometry().topLeft(), QPoint(20, 20));
}

TEST_F(Host, SingleLineTextBothWays)
{
    int changes = 0;
    form->Text1.Change = [&] { ++changes; };
    show();
    QLineEdit* edit = w<QLineEdit>(form->Text1);
    form->Text1.setText("Заголовок");
    EXPECT_EQ(edit->text(), "Заголовок");
    form->Text1.setSelStart(2);
    form->Text1.setSelLength(3);
    EXPECT_EQ(edit->selectionStart(), 2);
    EXPECT_EQ(edit->selectedText(), "гол");
    changes = 0;
    // The caret after the ninth character, so typing appends; "Заголовок" plus "ab" puts the
    // model's caret at 11.
    edit->setCursorPosition(int(edit->text().size()));
    type(edit, "ab");
    EXPECT_EQ(form->Text1.text(), "Заголовокab");
    EXPECT_EQ(form->Text1.selStart(), 11);
    EXPECT_EQ(form->Text1.selLength(), 0);
    // Change is raised once per typed character, two here.
    EXPECT_EQ(changes, 2);
    // A selection made in the widget reaches the model's selStart and selLength at once.
    edit->setSelection(1, 4);
    EXPECT_EQ(form->Text1.selStart(), 1);
    EXPECT_EQ(form->Text1.selLength(), 4);
}

TEST_F(Host, MultiLineTextKeepsCrLfInTheModel)
{
    show();
    QPlainTextEdit* edit = w<QPlainTextEdit>(form->Text2);
    form->Text2.setText("один" + CrLf + "два" + CrLf + "три");
    EXPECT_EQ(edit->toPlainText(), "один\nдва\nтри");
    // The model's offsets count CR LF as two characters; the editor's as one.
    form->Text2.setSelStart(6);     // the start of "два"
    form->Text2.setSelLength(3);
    // "один" and CR LF are 6 model characters but 5 editor ones, so model offset 6 is editor
    // offset 5.
    EXPECT_EQ(edit->textCursor().selectionStart(), 5);
    EXPECT_EQ(edit->textCursor().selectedText(), "два");
    // Typing: a line break goes in as CR LF, the caret lands after it.
    QTextCursor cur = edit->textCursor();
    cur.setPosition(8);             // after "два"
    edit->setTextCursor(cur);
    // Editor 8 is "один", a break and "два": 4 + 1 + 3; the model counts the break twice, 9.
    EXPECT_EQ(form->Text2.selStart(), 9);
    type(edit, "\nX");
    EXPECT_EQ(form->Text2.text(), "один" + CrLf + "два" + CrLf + "X" + CrLf + "три");
    // The model's caret: 9, then CR LF (2) and "X" (1), 12.
    EXPECT_EQ(form->Text2.selStart(), 12);
    EXPECT_EQ(form->Text2.selLength(), 0);
    // 4 + 2 + 3 + 2 + 1 + 2 + 3 characters: 17.
    EXPECT_EQ(rt::Len(form->Text2.text()), 17);
    // Selecting with the mouse or keys reaches the model in its counting.
    cur.setPosition(5);
    // Editor 5 to 11 becomes model 6 to 14: "два", CR LF, "X", CR LF, 8 characters.
    cur.setPosition(11, QTextCursor::KeepAnchor);
    edit->setTextCursor(cur);
    EXPECT_EQ(form->Text2.selStart(), 6);
    EXPECT_EQ(form->Text2.selLength(), 8);
    EXPECT_EQ(form->Text2.selText(), "два" + CrLf + "X" + CrLf);
    // Backspace before "X" removes the whole pair.
    cur.setPosition(9);
    edit->setTextCursor(cur);
    key(edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(form->Text2.text(), "один" + CrLf + "дваX" + CrLf + "три");
    EXPECT_EQ(form->Text2.selStart(), 9);
}

TEST_F(Host, ATextChangedByItsOwnChangeHandlerIsShownAfterwards)
{
    // A Change handler that itself sets the box's text, while the typed change is still being
    // handled.
    form->Text1.Change = [&] {
        if (form->Text1.text().contains("!")) form->Text1.setText(QString(form->Text1.text()).replace("!", "."));
    };
    show();
    QLineEdit* edit = w<QLineEdit>(form->Text1);
    type(edit, "a!");
    // The model holds the handler's text at once; the line edit is checked only after settle, once
    // the event loop has shown it.
    EXPECT_EQ(form->Text1.text(), "a.");
    settle();
    EXPECT_EQ(edit->text(), "a.");
}

TEST_F(Host, AHandlerThatWritesABoxManyTimesShowsTheEnd)
{
    QString seenInHandler;
    QPlainTextEdit* box = nullptr;
    // Fifty appends, each at the end of the text, then a selection of the first line with its
    // break.
    form->Command1.Click = [&] {
        form->Text2.setText("");
        for (int i = 0; i < 50; ++i) {
            form->Text2.setSelStart(rt::Len(form->Text2.text()));
            form->Text2.setSelText(QString::number(i) + CrLf);
        }
        form->Text2.setSelStart(0);
        form->Text2.setSelLength(3);                 // "0", CR, LF
        // What the widget shows while the handler still runs; the 50 writes are not shown one by
        // one on the way.
        seenInHandler = box->toPlainText();
    };
    show();
    box = w<QPlainTextEdit>(form->Text2);
    QTest::mouseClick(host.widget(form->Command1), Qt::LeftButton);
    auto* edit = w<QPlainTextEdit>(form->Text2);
    // 50 lines, each ending in a break, make 51 blocks, the last empty.
    EXPECT_EQ(edit->document()->blockCount(), 51);
    EXPECT_EQ(edit->textCursor().selectionStart(), 0);
    // Three model characters ("0", CR, LF) are two editor characters.
    EXPECT_EQ(edit->textCursor().selectionEnd(), 2);
    EXPECT_LT(seenInHandler.size(), 10);              // not redrawn 100 times on the way
}

TEST_F(Host, ListBoxRowsAndClicks)
{
    int clicks = 0;
    form->List1.Click = [&] { ++clicks; };
    show();
    QListWidget* list = w<QListWidget>(form->List1);
    for (const char* s : {"first", "second", "third"}) form->List1.addItem(s);
    EXPECT_EQ(list->count(), 0);                     // the rows wait for the event loop
    settle();
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "second");
    // Setting the index raises Click at once; the widget's current row follows only after settle.
    form->List1.setListIndex(1);
    EXPECT_EQ(clicks, 1);
    settle();
    EXPECT_EQ(list->currentRow(), 1);
    form->List1.removeItem(0);
    settle();
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "second");
    form->List1.setList(1, "changed");
    settle();
    EXPECT_EQ(list->item(1)->text(), "changed");
    // The user picks a row.
    clicks = 0;
    // A row the user picks reaches the model's listIndex and raises one Click, without waiting for
    // the event loop.
    list->setCurrentRow(1);
    EXPECT_EQ(form->List1.listIndex(), 1);
    EXPECT_EQ(clicks, 1);
    settle();
    // A click on the row already selected is a click too.
    const QPoint at = list->visualItemRect(list->item(1)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(clicks, 2);
    // A click on another row: one click.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(form->List1.listIndex(), 0);
    EXPECT_EQ(clicks, 3);
    form->List1.clear();
    settle();
    EXPECT_EQ(list->count(), 0);
}

TEST_F(Host, ComboBoxItemsAndChoice)
{
    int clicks = 0;
    form->Combo1.Click = [&] { ++clicks; };
    show();
    QComboBox* combo = w<QComboBox>(form->Combo1);
    for (const char* s : {"Игры", "Видео", "Музыка"}) form->Combo1.addItem(QString::fromUtf8(s));
    settle();
    EXPECT_EQ(combo->count(), 3);
    // The combo box's widget does not take typed text.
    EXPECT_FALSE(combo->isEditable());
    // Setting the text to an item's text selects that item and raises Click.
    form->Combo1.setText(QStringLiteral("Видео"));
    settle();
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(clicks, 1);
    // The signal stands for the user choosing the third item: listIndex follows at once, the
    // widget's current index after settle.
    emit combo->activated(2);
    EXPECT_EQ(form->Combo1.listIndex(), 2);
    settle();
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(clicks, 2);
    emit combo->activated(2);                        // the same choice again: no click
    EXPECT_EQ(clicks, 2);
}

TEST_F(Host, CheckBoxAndOptionGroups)
{
    int checks = 0, options = 0;
    form->Check1.Click = [&] { ++checks; };
    form->Option2.Click = [&] { ++options; };
    show();
    QCheckBox* check = w<QCheckBox>(form->Check1);
    auto box = [](QWidget* b) { return QPoint(6, b->height() / 2); };   // on the indicator
    QTest::mouseClick(check, Qt::LeftButton, {}, box(check));
    // Each click on the indicator turns the value over between 1 and 0 and raises Click.
    EXPECT_EQ(form->Check1.value(), 1);
    EXPECT_TRUE(check->isChecked());
    QTest::mouseClick(check, Qt::LeftButton, {}, box(check));
    EXPECT_EQ(form->Check1.value(), 0);
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(checks, 2);
    // Value 2 shows as partially checked.
    form->Check1.setValue(2);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);

    QRadioButton* o1 = w<QRadioButton>(form->Option1);
    QRadioButton* o2 = w<QRadioButton>(form->Option2);
    QRadioButton* o3 = w<QRadioButton>(form->Option3);
    QRadioButton* o4 = w<QRadioButton>(form->Option4);
    form->Option1.setValue(true);
    form->Option3.setValue(true);
    EXPECT_TRUE(o1->isChecked());
    EXPECT_TRUE(o3->isChecked());
    // Option2's click unchecks Option1, in the same group, and raises Option2's Click once.
    QTest::mouseClick(o2, Qt::LeftButton, {}, box(o2));
    EXPECT_TRUE(form->Option2.value());
    EXPECT_FALSE(form->Option1.value());
    EXPECT_TRUE(o2->isChecked());
    EXPECT_FALSE(o1->isChecked());
    EXPECT_TRUE(o3->isChecked());                    // the frame's group is its own
    EXPECT_EQ(options, 1);
    QTest::mouseClick(o2, Qt::LeftButton, {}, box(o2));   // already selected: stays, no click
    EXPECT_TRUE(o2->isChecked());
    EXPECT_TRUE(form->Option2.value());
    EXPECT_EQ(options, 1);
    // Option4 unchecks Option3 in the frame while Option2 outside it stays checked.
    QTest::mouseClick(o4, Qt::LeftButton, {}, box(o4));
    EXPECT_TRUE(form->Option4.value());
    EXPECT_FALSE(o3->isChecked());
    EXPECT_TRUE(o2->isChecked());
}

TEST_F(Host, CommandButtonsClickAndShowTheirFaces)
{
    int clicks = 0;
    form->Command1.Click = [&] { ++clicks; };
    show();
    auto* button = w<view::FaceButton>(form->Command1);
    EXPECT_EQ(button->text(), "Выход");
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->showsPicture());
    // With style 1 and a picture set, the button paints the picture instead of its text.
    form->Command1.style = 1;
    form->Command1.setPicture(makeFace("Выход", 100, 30, FaceKind::Normal));
    EXPECT_TRUE(button->showsPicture());
    const QImage shot = button->grab().toImage();
    const QColor mid = shot.pixelColor(shot.width() / 2, 3);
    EXPECT_GT(mid.blue(), mid.red());                // the painter's blue face
}

TEST_F(Host, MouseOnPicturesInTwipsThenClick)
{
    form->Picture1.MouseDown = [&](int b, int s, int x, int y) { log << QString("down %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y); };
    form->Picture1.MouseMove = [&](int b, int s, int x, int y) { log << QString("move %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y); };
    form->Picture1.MouseUp = [&](int b, int s, int x, int y) { log << QString("up %1 %2 %3 %4").arg(b).arg(s).arg(x).arg(y); };
    form->Picture1.Click = [&] { log << "click"; };
    form->MouseMove = [&](int, int, int x, int y) { log << QString("form move %1 %2").arg(x).arg(y); };
    show();
    QWidget* pic = host.widget(form->Picture1);
    // The pointer moves onto the picture at 4, 5 pixels, which MouseMove gets as 60, 75 twips with
    // no button.
    view_test::move(pic, QPoint(4, 5));
    QTest::mousePress(pic, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 3));
    QTest::mouseRelease(pic, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 3));
    // Right button reports 2, and Ctrl with Alt give the shift value 6 at 1, 1 pixels, 15, 15
    // twips.
    QTest::mousePress(pic, Qt::RightButton, Qt::ControlModifier | Qt::AltModifier, QPoint(1, 1));
    QTest::mouseRelease(pic, Qt::RightButton, {}, QPoint(500, 1));   // outside: no click
    QWidget* client = host.window(*form)->centralWidget();
    // The form's own MouseMove gets 590, 470 pixels as 8850, 7050 twips.
    view_test::move(client, QPoint(590, 470));
    // The release outside the picture still reaches its MouseUp, at 500 pixels (7500 twips) and
    // with no modifiers, but raises no Click.
    EXPECT_EQ(log, (QStringList{"move 0 0 60 75", "down 1 1 30 45", "up 1 1 30 45", "click", "down 2 6 15 15",
                                "up 2 0 7500 15", "form move 8850 7050"}));
}

TEST_F(Host, TimersTickFromTheEventLoopWithoutNesting)
{
    int ticks = 0, depth = 0, deepest = 0;
    // depth counts handlers running at once; deepest above 1 would mean a tick delivered inside
    // another.
    form->Timer1.TimerEvent = [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        // qWait runs the event loop for 60 ms inside the handler, longer than the 10 ms interval,
        // so a nested tick would show up here.
        if (ticks == 1) QTest::qWait(60);             // a tick that waits holds back the next
        --depth;
    };
    show();
    QTimer* timer = host.timer(form->Timer1);
    EXPECT_FALSE(timer->isActive());
    // Interval and enabled state reach the QTimer as soon as they are set.
    form->Timer1.setInterval(10);
    form->Timer1.setEnabled(true);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10);
    view_test::waitFor([&] { return ticks >= 3; });
    EXPECT_GE(ticks, 3);
    EXPECT_EQ(deepest, 1);
    form->Timer1.setEnabled(false);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(Host, MenusBecomeTheMenuBar)
{
    int opened = 0;
    form->mnuOpen.Click = [&] { ++opened; };
    show();
    QMainWindow* win = host.window(*form);
    // The window has a menu bar because the form has menu items.
    ASSERT_NE(win->menuWidget(), nullptr);
    const QList<QAction*> top = win->menuBar()->actions();
    ASSERT_EQ(top.size(), 1);
    EXPECT_EQ(top[0]->text(), "Файл");
    QAction* open = host.action(form->mnuOpen);
    ASSERT_NE(open, nullptr);
    // The top-level menu holds the two entries' actions in their declaration order.
    EXPECT_EQ(top[0]->menu()->actions(), (QList<QAction*>{open, host.action(form->mnuExit)}));
    open->trigger();
    EXPECT_EQ(opened, 1);
    form->mnuOpen.setCaption("Открыть…");
    form->mnuOpen.setChecked(true);
    form->mnuExit.setEnabled(false);
    form->mnuExit.setVisible(false);
    EXPECT_EQ(open->text(), "Открыть…");
    EXPECT_TRUE(open->isChecked());
    EXPECT_FALSE(host.action(form->mnuExit)->isEnabled());
    EXPECT_FALSE(host.action(form->mnuExit)->isVisible());
    // The window's client area keeps the form's size below the menu bar, with or without it.
    EXPECT_EQ(win->centralWidget()->size(), QSize(600, 480));
    // Hiding the only top-level item hides the whole menu bar.
    form->mnuFile.setVisible(false);
    settle();
    EXPECT_TRUE(win->menuWidget()->isHidden());
    EXPECT_EQ(win->centralWidget()->size(), QSize(600, 480));
}

// An item the program checks and unchecks shows its check box from the start, checked or not;
// another shows one only while checked, and looks unchecked as it did before it ever was. A
// click leaves the check the model holds after it, where Qt would turn it over.
TEST_F(Host, AnItemTheProgramChecksShowsItsCheckBoxCheckedOrNot)
{
    // Declared checkable, mnuOpen shows its check box from the start, unchecked; its Click changes
    // nothing, so a trigger must leave it unchecked.
    form->mnuOpen.checkable = true;
    form->mnuOpen.Click = [] {};                                     // checks nothing
    // mnuExit is not declared checkable; its Click checks it, which gives it a check box.
    form->mnuExit.Click = [this] { form->mnuExit.setChecked(true); };
    show();
    QAction* open = host.action(form->mnuOpen);
    QAction* exit = host.action(form->mnuExit);
    ASSERT_NE(open, nullptr);
    ASSERT_NE(exit, nullptr);
    EXPECT_TRUE(open->isCheckable());
    EXPECT_FALSE(open->isChecked());
    EXPECT_FALSE(exit->isCheckable());
    open->trigger();
    EXPECT_TRUE(open->isCheckable());
    EXPECT_FALSE(open->isChecked());
    form->mnuOpen.setChecked(true);
    EXPECT_TRUE(open->isChecked());
    open->trigger();
    // Triggering a checked item leaves it checked, since the model still holds it so.
    EXPECT_TRUE(open->isChecked());
    form->mnuOpen.setChecked(false);
    EXPECT_TRUE(open->isCheckable());
    EXPECT_FALSE(open->isChecked());
    exit->trigger();
    EXPECT_TRUE(exit->isCheckable());
    EXPECT_TRUE(exit->isChecked());
    // Unchecked again, mnuExit drops its check box.
    form->mnuExit.setChecked(false);
    EXPECT_FALSE(exit->isCheckable());
    EXPECT_FALSE(exit->isChecked());
}

TEST_F(Host, ADisabledControlLeavesTheMouseToWhatLiesBeneath)
{
    form->Picture1.MouseMove = [&](int, int, int, int) { log << "picture"; };
    form->MouseMove = [&](int, int, int x, int y) { log << QString("form %1 %2").arg(x).arg(y); };
    show();
    QWidget* pic = host.widget(form->Picture1);
    // While disabled, a move over the picture is the form's; enabled again, the picture gets it.
    form->Picture1.setEnabled(false);
    view_test::move(pic, QPoint(2, 3));
    form->Picture1.setEnabled(true);
    view_test::move(pic, QPoint(2, 3));
    // Picture1 lies at 4950, 2400 twips: (330, 160) pixels.
    EXPECT_EQ(log, (QStringList{"form 4980 2445", "picture"}));
}

TEST_F(Host, KeysReachTheFormFirstAsVirtualKeyCodes)
{
    // With keyPreview the form's KeyDown and KeyUp come before the text box's.
    form->keyPreview = true;
    form->KeyDown = [&](int& k, int s) { log << QString("form down %1 %2").arg(k).arg(s); };
    // Setting the key to 0 for F5 stops it there, so Text1's KeyUp never logs 116.
    form->KeyUp = [&](int& k, int s) { log << QString("form up %1 %2").arg(k).arg(s); if (k == rt::vk::F5) k = 0; };
    form->Text1.KeyUp = [&](int& k, int) { log << QString("text up %1").arg(k); };
    form->Text1.KeyPress = [&](int& a) {
        log << QString("press %1").arg(a);
        // A zeroed character is not typed; a changed one is typed as changed.
        if (a == 'x') a = 0;                         // cancelled
        if (a == 'a') a = 'b';                       // changed
    };
    show();
    QLineEdit* edit = w<QLineEdit>(form->Text1);
    // F5 raises KeyDown and KeyUp with code 116 but no KeyPress, as it carries no text.
    key(edit, Qt::Key_F5);
    // Shift+A gives key code 65 with shift 1 and the character 97, which KeyPress turns into "b".
    key(edit, Qt::Key_A, "a", Qt::ShiftModifier);
    key(edit, Qt::Key_X, "x");
    EXPECT_EQ(log, (QStringList{"form down 116 0", "form up 116 0", "form down 65 1", "press 97", "form up 65 1",
                                "text up 65", "form down 88 0", "press 120", "form up 88 0", "text up 88"}));
    // Only "b" is typed; the "x" was cancelled.
    EXPECT_EQ(form->Text1.text(), "b");
    EXPECT_EQ(edit->text(), "b");
}

TEST_F(Host, DefaultAndCancelButtons)
{
    int pressed = 0;
    // isCancel makes Escape in any control of the form press the button.
    form->Command1.isCancel = true;
    form->Command1.Click = [&] { ++pressed; };
    show();
    // One Escape in Text1 presses Command1 once.
    key(w<QLineEdit>(form->Text1), Qt::Key_Escape, "\x1b");
    EXPECT_EQ(pressed, 1);
}

TEST_F(Host, FocusBothWays)
{
    form->Text1.GotFocus = [&] { log << "got 1"; };
    form->Text1.LostFocus = [&] { log << "lost 1"; };
    form->Text2.GotFocus = [&] { log << "got 2"; };
    show();
    QWidget* t1 = host.widget(form->Text1);
    QWidget* t2 = host.widget(form->Text2);
    host.window(*form)->activateWindow();
    settle();
    form->Text1.setFocus();
    settle();
    EXPECT_EQ(form->activeControl(), &form->Text1);
    // Either Text1 reports focus itself or it is the window's focus widget.
    EXPECT_TRUE(t1->hasFocus() || host.window(*form)->focusWidget() == t1);
    log.clear();
    t2->setFocus(Qt::MouseFocusReason);
    settle();
    EXPECT_EQ(form->activeControl(), &form->Text2);
    // Text1 loses focus before Text2 gains it.
    EXPECT_EQ(log, (QStringList{"lost 1", "got 2"}));
}

TEST_F(Host, AHiddenOrDisabledFocusedBoxPassesTheKeysToNoOtherBox)
{
    // The focused box goes while a handler runs (a tab shows another box): the focus must not
    // move on to the next box of the chain, where a line edit would select all its text and
    // the next key would replace it.
    for (bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        // The boxes are reset at the top of each pass, since the first pass leaves Text2 hidden or
        // disabled and then shown again holding "Z".
        form->Text1.setText(QStringLiteral("Заголовок"));
        form->Text2.setVisible(true);
        form->Text2.setEnabled(true);
        form->Text2.setText(QString());
        show();
        QMainWindow* win = host.window(*form);
        win->activateWindow();
        settle();
        QWidget* t2 = host.widget(form->Text2);
        QWidget::setTabOrder(t2, host.widget(form->Text1));   // the title follows, as in the editor
        t2->setFocus(Qt::MouseFocusReason);
        settle();
        ASSERT_EQ(form->activeControl(), &form->Text2);
        // The click's handler hides or disables Text2, the box with focus.
        form->Command1.Click = [&] {
            if (hide) form->Text2.setVisible(false);
            else form->Text2.setEnabled(false);
        };
        // A real click gives a push button the focus; this one takes none, so the focus stays
        // where the handler leaves it.
        host.widget(form->Command1)->setFocusPolicy(Qt::NoFocus);
        QTest::mouseClick(host.widget(form->Command1), Qt::LeftButton);
        settle();
        // With no focus widget in the application, the keys go to the window.
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : win;
        for (auto* box : {host.widget(form->Text1), host.widget(form->Text2)})
            EXPECT_NE(focused, box);
        // The "Y" typed must reach neither box.
        type(focused, QStringLiteral("Y"));
        settle();
        EXPECT_EQ(form->Text1.text(), QStringLiteral("Заголовок"));
        EXPECT_EQ(form->Text2.text(), QString());
        // Text1 never took the focus: a line edit given the focus from the tab chain would have
        // selected its text.
        EXPECT_FALSE(w<QLineEdit>(form->Text1)->hasSelectedText());

        // Shown (or enabled) again, the box the model holds active takes the keys again.
        if (hide) form->Text2.setVisible(true);
        else form->Text2.setEnabled(true);
        settle();
        // Shown or enabled again, Text2 gets the focus back, with no click needed.
        EXPECT_EQ(QApplication::focusWidget(), t2);
        type(QApplication::focusWidget() ? QApplication::focusWidget() : win, QStringLiteral("Z"));
        settle();
        EXPECT_EQ(form->Text1.text(), QStringLiteral("Заголовок"));
        EXPECT_EQ(form->Text2.text(), QStringLiteral("Z"));
    }
}

TEST_F(Host, AClickOnAPictureBoxTakesTheKeysFromTheBoxesButNotFromTheForm)
{
    // keyPreview lets the form see keys that reach the picture.
    form->keyPreview = true;
    form->Text1.setText(QStringLiteral("Заголовок"));
    form->Text1.LostFocus = [&] { log << "lost 1"; };
    form->PictCom[0].GotFocus = [&] { log << "got picture"; };
    form->PictCom[0].MouseDown = [&](int, int, int, int) { log << "down"; };
    form->KeyUp = [&](int& k, int) { log << QString("form up %1").arg(k); };
    show();
    QMainWindow* win = host.window(*form);
    win->activateWindow();
    settle();
    auto* title = w<QLineEdit>(form->Text1);
    QTest::mouseClick(title, Qt::LeftButton);
    settle();
    ASSERT_EQ(form->activeControl(), &form->Text1);
    // Ctrl+A selects all of the title, so a key reaching it afterwards would replace "Заголовок".
    QTest::keyClick(title, Qt::Key_A, Qt::ControlModifier);
    log.clear();

    // The picture button takes the focus before its press is told, and holds it.
    QWidget* picture = host.widget(form->PictCom[0]);
    QTest::mouseClick(picture, Qt::LeftButton);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), picture);
    EXPECT_EQ(form->activeControl(), &form->PictCom[0]);
    EXPECT_EQ(log, (QStringList{"lost 1", "got picture", "down"}));
    log.clear();
    // Typing "x" and pressing F5 on the picture reach only the form's KeyUp, with codes 88 and
    // 116; the title keeps its text.
    type(QApplication::focusWidget(), QStringLiteral("x"));
    key(QApplication::focusWidget(), Qt::Key_F5);
    settle();
    EXPECT_EQ(form->Text1.text(), QStringLiteral("Заголовок"));
    EXPECT_EQ(log, (QStringList{"form up 88", "form up 116"}));

    // Labels and frames take no focus.
    for (const Control* c : {static_cast<const Control*>(&form->Label1), static_cast<const Control*>(&form->Frame1)})
        EXPECT_EQ(host.widget(*c)->focusPolicy(), Qt::NoFocus) << c->fullName().toStdString();
}

TEST_F(Host, ClosingByTheTitleBarAsksTheModel)
{
    int cancelNext = 1;
    // mode 0 is what the title bar's close passes; cancelNext decides whether the close is
    // refused.
    form->QueryUnload = [&](int& cancel, int mode) { log << QString("query %1").arg(mode); cancel = cancelNext; };
    form->Unload = [&] { log << "unload"; };
    show();
    QMainWindow* win = host.window(*form);
    win->close();
    // Refused: the window and the model's form both stay visible and Unload is not raised.
    EXPECT_TRUE(win->isVisible());                   // the model said no
    EXPECT_TRUE(form->visible());
    cancelNext = 0;
    win->close();
    EXPECT_FALSE(form->visible());
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(log, (QStringList{"query 0", "query 0", "unload"}));
}

TEST_F(Host, WindowStateFollowsTheModel)
{
    show();
    QMainWindow* win = host.window(*form);
    // Minimized and normal states reach the window's state flags at once.
    form->setWindowState(vbMinimized);
    EXPECT_TRUE(win->windowState().testFlag(Qt::WindowMinimized));
    form->setWindowState(vbNormal);
    EXPECT_FALSE(win->windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(Host, UserResizeReachesTheModel)
{
    int resizes = 0;
    form->Resize = [&] { ++resizes; };
    show();
    QMainWindow* win = host.window(*form);
    // 100 × 50 pixels more, 1500 × 750 twips more on the form's size, and one Resize.
    win->resize(win->width() + 100, win->height() + 50);
    settle();
    EXPECT_EQ(form->width(), 9120 + 1500);
    EXPECT_EQ(form->height(), 7695 + 750);
    EXPECT_EQ(resizes, 1);
}

TEST_F(Host, ControlArrayElementsGetWidgetsWhenLoaded)
{
    show();
    // Element 3 is loaded after the form is shown; the host makes its widget at once.
    PictureBox& e = form->PictCom.load(3);
    e.move(6000, 3300, 600, 300);
    e.setVisible(true);
    QWidget* widget = host.widget(e);
    ASSERT_NE(widget, nullptr);
    // 6000, 3300 twips with size 600 × 300: 400, 220 with size 40 × 20 pixels.
    EXPECT_EQ(widget->geometry(), QRect(400, 220, 40, 20));
    EXPECT_TRUE(widget->isVisibleTo(host.window(*form)));
    QPointer<QWidget> gone(widget);
    // Unloading the element deletes its widget once the event loop has run.
    form->PictCom.unload(3);
    settle();
    EXPECT_TRUE(gone.isNull());
    // An element loaded and shown before the event loop runs is made with all it holds.
    PictureBox& f = form->PictCom.load(4);
    // Element 4 gets its picture and is shown before the event loop runs, so its widget must be
    // made with both.
    f.setPicture(makeFace("x", 10, 10, FaceKind::Hover));
    f.setVisible(true);
    settle();
    auto* pic = qobject_cast<view::PictureWidget*>(host.widget(f));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->picture(), f.picture());
    EXPECT_TRUE(pic->isVisibleTo(host.window(*form)));
}

TEST_F(Host, ScrollBarAndListView)
{
    int changes = 0, itemClicks = 0;
    form->VScroll1.Change = [&] { ++changes; };
    form->ListView1.ItemClick = [&](int) { ++itemClicks; };
    form->ListView1.columnHeaders = {"Сайт", "Движок"};
    // Only the mark "ok" has an icon; the row added without one gets an empty one.
    form->ListView1.smallIcons["ok"] = makeFace("", 16, 16, FaceKind::Normal, 0x00FF00);
    show();
    auto* bar = w<QScrollBar>(form->VScroll1);
    EXPECT_EQ(bar->maximum(), 100);
    // Setting the value from the program raises Change, as does a value set on the widget.
    form->VScroll1.setValue(40);
    EXPECT_EQ(bar->value(), 40);
    EXPECT_EQ(changes, 1);
    bar->setValue(60);
    EXPECT_EQ(form->VScroll1.value(), 60);
    EXPECT_EQ(changes, 2);

    auto* tree = w<QTreeWidget>(form->ListView1);
    form->ListView1.add("a", "site.ru", "ok");
    const int i = form->ListView1.add("b", "other.ru");
    form->ListView1.setSubItem(i, 1, "DLE");
    settle();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->headerItem()->text(0), "Сайт");
    EXPECT_FALSE(drawsNothing(tree->topLevelItem(0)->icon(0)));
    EXPECT_TRUE(drawsNothing(tree->topLevelItem(1)->icon(0)));
    EXPECT_EQ(tree->topLevelItem(1)->text(1), "DLE");
    tree->setCurrentItem(tree->topLevelItem(1));
    // The model counts list view rows from 1, so the second widget row is index 2.
    EXPECT_EQ(form->ListView1.selectedIndex(), 2);
    EXPECT_EQ(itemClicks, 1);
}

// A list view rebuilt whole with the same rows keeps its widget rows; only a row that differs
// is written.
TEST_F(Host, ListViewWritesOnlyTheRowsThatDiffer)
{
    form->ListView1.columnHeaders = {"Сайт", "Статус"};
    form->ListView1.smallIcons["2"] = makeFace("", 16, 16, FaceKind::Normal, 0x00FF00);
    show();
    auto* tree = w<QTreeWidget>(form->ListView1);
    // Clears the list and adds rows a, b and c, each with "П" in column 1; b takes the given mark,
    // and extra, if not empty, adds one row after them.
    auto fill = [&](const QString& iconOfB, const QString& extra) {
        form->ListView1.clear();
        for (const QString& k : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            const int row = form->ListView1.add(k, k + ".ru", k == "b" ? iconOfB : QStringLiteral("0"));
            form->ListView1.setSubItem(row, 1, "П");
        }
        if (!extra.isEmpty()) form->ListView1.add(extra, extra + ".ru");
        settle();
    };
    fill("0", {});
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    QTreeWidgetItem* const rows[] = {tree->topLevelItem(0), tree->topLevelItem(1), tree->topLevelItem(2)};
    fill("2", {});
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    // A rebuild that changes only b's mark keeps all three widget rows, the same items.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tree->topLevelItem(i), rows[i]) << i;
    EXPECT_FALSE(drawsNothing(tree->topLevelItem(1)->icon(0)));
    EXPECT_TRUE(drawsNothing(tree->topLevelItem(0)->icon(0)));
    fill("2", "d");
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(2), rows[2]);
    EXPECT_EQ(tree->topLevelItem(3)->text(0), "d.ru");
    // The row "d" had no subitem set, so its second column is empty.
    EXPECT_EQ(tree->topLevelItem(3)->text(1), "");
    // Index 2 from 1 is row b; rows a and c keep their widget items.
    form->ListView1.remove(2);
    settle();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0), rows[0]);
    EXPECT_EQ(tree->topLevelItem(1), rows[2]);
    EXPECT_EQ(tree->topLevelItem(1)->text(1), "П");
}

// The last column of a list view is as wide as its widest cell (or fills the room, or shows its
// title whole) after every change of the rows, the font or the columns: seeded random edits,
// each followed by a look at the width against Qt's own measure of every cell of the column.
TEST_F(Host, ListViewLastColumnFitsItsWidestCellAfterEveryChange)
{
    struct Row {
        QString key, status, mark;
        bool third = false;   // has a cell in a third column
    };
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // A new form per seed, replacing the one the fixture made, so no seed starts from
        // another's rows.
        form = std::make_unique<TestForm>(platform);
        ListView& lv = form->ListView1;
        lv.columnHeaders = {"Сайт", "Статус"};
        lv.smallIcons["2"] = makeFace("", 16, 16, FaceKind::Normal, 0x00FF00);
        show();
        auto* tree = w<QTreeWidget>(lv);
        ASSERT_NE(tree, nullptr);
        std::mt19937 random(seed);
        // below(n) picks from 0 to n - 1.
        auto below = [&](int n) { return int(random() % unsigned(n)); };
        // Texts that repeat, and now and then one never seen; some wider than the list.
        QStringList pool;
        // Text i is i × 3 copies of one letter followed by i, so later texts are wider; text 0 is
        // just "0".
        for (int i = 0; i < 24; ++i) pool.append(QString(i * 3, QChar(u'а' + i % 32)) + QString::number(i));
        auto someText = [&] {
            // One time in eight a text never seen before, up to 60 letters longer.
            return below(8) == 0 ? QStringLiteral("новый текст %1").arg(QString(below(60), u'ш'))
                                 : pool[below(int(pool.size()))];
        };
        std::vector<Row> rows;
        int made = 0;
        // Keys s0, s1 and on never repeat; mark "2" has an icon in smallIcons, "0" has none.
        auto newRow = [&] { return Row{QStringLiteral("s%1").arg(made++), someText(), below(2) ? "2" : "0"}; };
        auto addRow = [&](const Row& r) {
            const int i = lv.add(r.key, r.key + ".ru", r.mark);
            lv.setSubItem(i, 1, r.status);
            // A row with a third cell holds its status twice there, adding the third column.
            if (r.third) lv.setSubItem(i, 2, r.status + r.status);
        };
        // The program rebuilds its site lists whole: the view finds what differs.
        auto rebuild = [&] {
            lv.clear();
            for (const Row& r : rows) addRow(r);
        };
        // The row whose status is widest in the tree's font, the first such row on a tie; rows
        // must not be empty.
        auto widest = [&] {
            int at = 0;
            for (int i = 1; i < int(rows.size()); ++i)
                if (tree->fontMetrics().horizontalAdvance(rows[size_t(i)].status) >
                    tree->fontMetrics().horizontalAdvance(rows[size_t(at)].status))
                    at = i;
            return at;
        };
        for (int step = 0; step < 250; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            for (int edits = 1 + below(3); edits > 0; --edits) {
                const int n = int(rows.size());
                // With no rows only cases 0 and 1, adding rows, can be chosen.
                switch (below(n == 0 ? 2 : 12)) {
                case 0: case 1:   // rows added at the end
                    for (int k = 1 + below(4); k > 0; --k) {
                        rows.push_back(newRow());
                        addRow(rows.back());
                    }
                    break;
                case 2:           // a row put in the middle
                    rows.insert(rows.begin() + below(n + 1), newRow());
                    rebuild();
                    break;
                case 3: {         // a row removed
                    const int i = below(n);
                    rows.erase(rows.begin() + i);
                    // The model's list view counts from 1, rows from 0.
                    lv.remove(i + 1);
                    break;
                }
                case 4: {         // the widest row removed
                    const int i = widest();
                    rows.erase(rows.begin() + i);
                    lv.remove(i + 1);
                    break;
                }
                case 5: {         // the widest row's text made short
                    const int i = widest();
                    rows[size_t(i)].status = pool[0];
                    lv.setSubItem(i + 1, 1, pool[0]);
                    break;
                }
                case 6: {         // a row's text changed
                    const int i = below(n);
                    rows[size_t(i)].status = someText();
                    lv.setSubItem(i + 1, 1, rows[size_t(i)].status);
                    break;
                }
                case 7: {         // a mark changed: the text stays
                    const int i = below(n);
                    rows[size_t(i)].mark = rows[size_t(i)].mark == "2" ? "0" : "2";
                    lv.setSmallIcon(i + 1, rows[size_t(i)].mark);
                    break;
                }
                case 8:           // every mark changed
                    for (Row& r : rows) r.mark = r.mark == "2" ? "0" : "2";
                    rebuild();
                    break;
                case 9:           // all rows gone, now and then others in their place
                    rows.clear();
                    for (int k = below(3) * below(10); k > 0; --k) rows.push_back(newRow());
                    rebuild();
                    break;
                case 10: {        // a third column comes with one row, or goes with them all
                    const bool any = std::any_of(rows.begin(), rows.end(), [](const Row& r) { return r.third; });
                    for (Row& r : rows) r.third = false;
                    // Turns the third column on for one row when no row had it, or off for all; n
                    // is above zero here, as the case is only chosen with rows.
                    if (!any) rows[size_t(below(n))].third = true;
                    rebuild();
                    break;
                }
                case 11:          // the font changes
                    lv.setFontBold(!lv.fontBold());
                    break;
                }
            }
            settle();
            // With no rows there is no width to check.
            if (rows.empty()) continue;
            QHeaderView* header = tree->header();
            const int last = header->count() - 1;
            // Rows always have at least the key and status columns.
            ASSERT_GE(last, 1);
            int before = 0;
            for (int i = 0; i < last; ++i) before += header->sectionSize(i);
            // The call goes through the base class, where sizeHintForColumn is public; being
            // virtual, it still measures with the tree's own override.
            const int cells = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(last);
            const int room = tree->viewport()->width() - before;
            // The last column is exactly as wide as the largest of its title, its widest cell and
            // the room left beside the other columns.
            ASSERT_EQ(header->sectionSize(last), std::max({header->sectionSizeHint(last), cells, room}))
                << "cells " << cells << ", room " << room;
        }
    }
}

// A list in a hidden frame gets its rows when the frame shows, not before.
TEST_F(Host, AListInAHiddenFrameIsFilledWhenItShows)
{
    form->List1.setContainer(&form->Frame1);
    form->List1.move(150, 1100, 1500, 800);
    form->Frame1.setVisible(false);
    show();
    auto* list = static_cast<QListWidget*>(host.widget(form->List1));
    for (const char* s : {"first", "second"}) form->List1.addItem(s);
    // The index is set while the frame is hidden; it must still select the second row when the
    // rows arrive.
    form->List1.setListIndex(1);
    settle();
    EXPECT_EQ(list->count(), 0);
    form->Frame1.setVisible(true);
    // The rows arrive as the frame shows, with no settle needed.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(list->item(1)->text(), "second");
}

TEST_F(Host, RuntimeErrorsAreShownAndTheProgramGoesOn)
{
    // A run-time error raised from a click's handler.
    form->Command1.Click = [&] { rt::raise(13); };
    show();
    QTest::mouseClick(host.widget(form->Command1), Qt::LeftButton);
    ASSERT_EQ(platform.boxes.size(), 1);
    // The box shows the numbered error text, with the form's caption as title and the critical
    // icon.
    EXPECT_EQ(platform.boxes[0].text, rt::numberedErrorText(13));
    EXPECT_EQ(platform.boxes[0].title, form->caption());
    EXPECT_EQ(platform.boxes[0].icon(), rt::vbCritical);
    EXPECT_FALSE(host.ended());
}

TEST_F(Host, ProgramEndedStopsEverything)
{
    int clicks = 0;
    // The handler ends the program; a second click must not run it again.
    form->Command1.Click = [&] { ++clicks; platform.endProgram(); };
    show();
    QWidget* button = host.widget(form->Command1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);                            // nothing of the model runs any more
}

TEST_F(Host, ModalFormsRunUntilHidden)
{
    show();
    TestForm dialog(platform, "Dialog");
    // From inside the modal loop, 20 ms on: the dialog is visible, application-modal, and then
    // hidden, which ends showModal.
    QTimer::singleShot(20, [&] {
        EXPECT_TRUE(host.window(dialog)->isVisible());
        EXPECT_EQ(host.window(dialog)->windowModality(), Qt::ApplicationModal);
        dialog.hide();
    });
    dialog.showModal();
    EXPECT_FALSE(dialog.visible());
    EXPECT_FALSE(host.window(dialog)->isVisible());
}

// A call for idle time waits for the handler that asks for it, also while the event loop runs
// inside that handler, and for a modal window opened meanwhile; then it runs once.
TEST_F(Host, AnIdleCallWaitsForTheRunningHandlerAndForAModalWindow)
{
    show();
    QStringList order;
    form->Command1.Click = [&] {
        // The idle call is asked for while the handler runs, then the handler waits 120 ms with
        // the event loop running.
        host.whenIdle(*form, [&] { order << "idle"; });
        QTest::qWait(120);                           // as a fetch waiting in the handler
        order << "handler";
    };
    QTest::mouseClick(host.widget(form->Command1), Qt::LeftButton);
    // After the click returns the handler has finished and the idle call has not yet run.
    EXPECT_EQ(order, QStringList{"handler"});
    EXPECT_TRUE(waitFor([&] { return order.size() > 1; }));
    EXPECT_EQ(order, (QStringList{"handler", "idle"}));

    order.clear();
    TestForm dialog(platform, "Dialog");
    // Asked for while the modal dialog is open; the dialog closes at 200 ms.
    QTimer::singleShot(0, [&] { host.whenIdle(*form, [&] { order << "idle"; }); });
    QTimer::singleShot(200, [&] {
        order << "closing";
        dialog.hide();
    });
    dialog.showModal();
    EXPECT_TRUE(waitFor([&] { return order.size() > 1; }));
    EXPECT_EQ(order, (QStringList{"closing", "idle"}));
    // 100 ms more, and still only one run.
    QTest::qWait(100);
    EXPECT_EQ(order.size(), 2);
}

// Counts the timer events that reach the application's objects while it lives, but for those
// of one timer (the test's own): each is a wake-up of a program that has nothing else to do.
class TimerEvents : public QObject {
public:
    // An event filter on the application sees the events of every object; it only counts them and
    // returns false, so each event goes on as usual.
    explicit TimerEvents(const QObject* except) : except_(except) { view_test::app().installEventFilter(this); }
    ~TimerEvents() override { view_test::app().removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The test's own stop timer is left out of the count.
        if (e->type() == QEvent::Timer && o != except_) ++count;
        return false;
    }
    int count = 0;

private:
    const QObject* except_;
};

// A call for idle time that waits (for a handler whose event loop runs, a modal form, a message
// box) wakes nothing meanwhile: once the windows just shown have laid themselves out, no timer
// fires while the event loop runs 300 ms with nothing else to do. Once the wait ends it runs,
// once.
TEST_F(Host, AnIdleCallWaitsWithoutWakingTheProgram)
{
    show();
    int runs = 0, timers = -1, runsMeanwhile = -1;
    // The event loop runs while the call waits: 300 ms for what the windows do once shown, then
    // 300 ms more, whose timer events are counted.
    auto meanwhile = [&] {
        // The same single-shot timer ends both 300 ms loops; its events are not counted.
        QTimer stop;
        stop.setSingleShot(true);
        QEventLoop loop;
        QObject::connect(&stop, &QTimer::timeout, &loop, &QEventLoop::quit);
        stop.start(300);
        loop.exec();
        // The counting starts only for the second 300 ms, after the windows have laid themselves
        // out.
        TimerEvents counted(&stop);
        stop.start(300);
        loop.exec();
        timers = counted.count;
        // How many times the idle call had run by the end of the wait: it must be 0.
        runsMeanwhile = runs;
    };
    const char* const waits[] = {"a handler", "a modal form", "a message box"};
    for (const char* wait : waits) {
        SCOPED_TRACE(wait);
        runs = 0;
        timers = runsMeanwhile = -1;
        const QString what = QString::fromLatin1(wait);
        if (what == QStringLiteral("a handler")) {
            form->Command1.Click = [&] {
                host.whenIdle(*form, [&] { ++runs; });
                meanwhile();
            };
            QTest::mouseClick(host.widget(form->Command1), Qt::LeftButton);
        } else if (what == QStringLiteral("a modal form")) {
            // A box with a button (a text box would blink its caret).
            Form dialog(platform, QStringLiteral("Dialog"));
            // The modal form holds only a button, whose widget raises no timer of its own while
            // the loop runs.
            dialog.move(0, 0, 3000, 2000);
            CommandButton ok{dialog, "Command1"};
            ok.move(150, 150, 1500, 450);
            // At 0 ms, from inside the modal loop: ask, wait, then hide the dialog, which ends
            // showModal.
            QTimer::singleShot(0, [&] {
                host.whenIdle(*form, [&] { ++runs; });
                meanwhile();
                dialog.hide();
            });
            dialog.showModal();
        } else {
            QMessageBox box;
            box.setWindowModality(Qt::ApplicationModal);
            box.setText(QStringLiteral("Проверка"));
            box.show();
            // The message box must be the application's active modal widget for this case to test
            // the wait.
            ASSERT_EQ(QApplication::activeModalWidget(), &box);
            host.whenIdle(*form, [&] { ++runs; });
            meanwhile();
            box.hide();
        }
        EXPECT_EQ(runsMeanwhile, 0);
        EXPECT_EQ(timers, 0);
        EXPECT_TRUE(waitFor([&] { return runs > 0; }));
        settle();
        // One settle later the call has still run only once.
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(Host, ProgramEndedInsideAModalLoopUnwindsIt)
{
    show();
    TestForm dialog(platform, "Dialog");
    // Ending the program from inside the dialog's modal loop, 20 ms after it opens.
    dialog.Command1.Click = [&] { platform.endProgram(); };
    QTimer::singleShot(20, [&] { QTest::mouseClick(host.widget(dialog.Command1), Qt::LeftButton); });
    bool after = false;
    form->Command1.Click = [&] {
        dialog.showModal();
        // showModal must not return to this handler after the program ends.
        after = true;                                // never reached
    };
    QTest::mouseClick(host.widget(form->Command1), Qt::LeftButton);
    EXPECT_TRUE(host.ended());
    EXPECT_FALSE(after);
}

TEST_F(Host, UnloadedFormsLoseTheirWindow)
{
    show();
    {
        TestForm dialog(platform, "Dialog");
        dialog.show();
        settle();
        QPointer<QMainWindow> win(host.window(dialog));
        ASSERT_FALSE(win.isNull());
        // unload removes the window once the event loop has run, and the host no longer knows one
        // for the form.
        dialog.unload();
        settle();
        EXPECT_EQ(host.window(dialog), nullptr);
        EXPECT_TRUE(win.isNull());
    }
    {
        QPointer<QMainWindow> win;
        {
            TestForm dialog(platform, "Dialog");
            dialog.show();
            win = host.window(dialog);
        }
        settle();
        // The window of a form destroyed while shown is deleted too, once the event loop has run.
        EXPECT_TRUE(win.isNull());                    // a destroyed form's window goes too
    }
}
