// Every way the user puts text into a text box of the view (Ctrl+V, Shift+Insert, the context
// menu's Paste, the middle button, a drop), in a one-line and a multi-line box: the offered
// text is read once, the model is asked once with what goes where, and a text it refuses
// leaves the box as it was.
#include "view/QtHost.h"

#include "fake/FakePlatform.h"
#include "forms/Form.h"
#include "view/Widgets.h"
#include "TwoBoxes.h"
#include "ViewTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace forms;
using view_test::key;
using view_test::settle;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A text offered by a clipboard or a drag that counts how often its text is read.
class CountedText : public QMimeData {
public:
    explicit CountedText(const QString& text) { setText(text); }
    int reads() const { return reads_; }
protected:
    QVariant retrieveData(const QString& type, QMetaType metaType) const override
    {
        if (type == QLatin1String("text/plain")) ++reads_;
        return QMimeData::retrieveData(type, metaType);
    }
private:
    mutable int reads_ = 0;
};

enum class Way { CtrlV, ShiftInsert, Menu, MiddleButton, Drop };

struct PasteCase {
    const char* name;
    Way way;
    bool multiLine;
    bool accepted;
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

// The entry of a context menu whose caption (up to its shortcut) reads "&Paste".
QAction* pasteEntry(QMenu* menu)
{
    for (QAction* action : menu->actions())
        if (action->text().section(u'\t', 0, 0) == QStringLiteral("&Paste")) return action;
    return nullptr;
}

using Boxes = view_test::TwoBoxes;

class Pasting : public Boxes, public ::testing::WithParamInterface<PasteCase> {};

// The text offered goes into a box's widget the given way, as the user puts it there: from the
// clipboard (the selection for the middle button), or dragged from elsewhere and dropped at
// dropAt of the box (of its viewport for a multi-line box). A text dragged is the test's own.
// Whether a drop was taken.
bool insertBy(Way way, QWidget* widget, CountedText* offered, QPoint dropAt = {})
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* multi = qobject_cast<QPlainTextEdit*>(widget);
    QWidget* area = multi ? multi->viewport() : widget;
    switch (way) {
    case Way::CtrlV:
        clipboard->setMimeData(offered);
        key(widget, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        return true;
    case Way::ShiftInsert:
        clipboard->setMimeData(offered);
        key(widget, Qt::Key_Insert, {}, Qt::ShiftModifier);
        return true;
    case Way::Menu: {
        clipboard->setMimeData(offered);
        auto* ours = qobject_cast<view::LineEdit*>(widget);
        auto* line = qobject_cast<QLineEdit*>(widget);
        std::unique_ptr<QMenu> menu(multi  ? multi->createStandardContextMenu()
                                    : ours ? ours->contextMenu()
                                           : line->createStandardContextMenu());
        QAction* paste = pasteEntry(menu.get());
        if (!paste || !paste->isEnabled()) {
            ADD_FAILURE() << "the menu has no Paste to choose";
            return false;
        }
        paste->trigger();
        return true;
    }
    case Way::MiddleButton:
        clipboard->setMimeData(offered, QClipboard::Selection);
        QTest::mouseClick(area, Qt::MiddleButton, {}, QPoint(area->width() - 3, 5));
        return true;
    case Way::Drop: {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Qt hands a drop only to the widget that took the drag's enter and moves.
        QDragEnterEvent enter(dropAt, actions, offered, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        if (!enter.isAccepted()) return false;
        QDragMoveEvent move(dropAt, actions, offered, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &move);
        if (!move.isAccepted()) return false;
        QDropEvent drop(dropAt, actions, offered, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::CopyAction);
        QCoreApplication::sendEvent(area, &drop);
        return drop.isAccepted();
    }
    }
    return false;
}

// Where a drop behind the end of a box's text falls (in its viewport for a multi-line box).
QPoint behindTheEnd(QWidget* widget)
{
    if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
        QTextCursor end(multi->document());
        end.movePosition(QTextCursor::End);
        return multi->cursorRect(end).center();
    }
    return QPoint(widget->width() - 3, widget->height() / 2);
}

TEST_P(Pasting, TheTextIsReadOnceCheckedOnceAndARefusalLeavesTheBox)
{
    const PasteCase& c = GetParam();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (c.way == Way::MiddleButton && !clipboard->supportsSelection())
        GTEST_SKIP() << "this platform has no selection to paste with the middle button";
    TextBox& box = c.multiLine ? form->Text2 : form->Text1;
    const QString before = c.multiLine ? "abc" + CrLf + "def" : QStringLiteral("abc def");
    std::vector<TextBox::Insertion> asked;
    box.Pasting = [&](const TextBox::Insertion& in) {
        asked.push_back(in);
        return c.accepted;
    };
    form->show();
    settle();
    QWidget* widget = host.widget(box);
    ASSERT_NE(widget, nullptr);
    box.setText(before);
    box.setSelStart(int(before.size()) - 3);   // "def"
    box.setSelLength(3);
    widget->setFocus();
    settle();

    auto* offered = new CountedText(QStringLiteral("XY"));   // the clipboard's, or the drag's
    std::unique_ptr<CountedText> dragged;
    if (c.way == Way::Drop) dragged.reset(offered);
    // Dropped behind the end of the text.
    const bool taken = insertBy(c.way, widget, offered, behindTheEnd(widget));
    if (c.way == Way::Drop) {
        EXPECT_EQ(taken, c.accepted);
    }
    settle();

    EXPECT_EQ(offered->reads(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, QStringLiteral("XY"));
    EXPECT_EQ(asked[0].movedFrom, nullptr);
    // A paste takes the place of the selection ("def"); a drop goes in where it falls.
    const bool drop = c.way == Way::Drop;
    const bool middle = c.way == Way::MiddleButton;   // its press moved the caret
    if (!middle) {
        EXPECT_EQ(asked[0].start, drop ? before.size() : before.size() - 3);
        EXPECT_EQ(asked[0].replaced, drop ? 0 : 3);
    }
    if (!c.accepted) {
        EXPECT_EQ(box.text(), before);
    } else if (drop) {
        EXPECT_EQ(box.text(), before + "XY");
    } else if (!middle) {
        EXPECT_EQ(box.text(), before.chopped(3) + "XY");
    }
    if (!dragged) clipboard->clear();
}

const PasteCase Cases[] = {
    {"CtrlVOneLine", Way::CtrlV, false, true},
    {"CtrlVOneLineRefused", Way::CtrlV, false, false},
    {"CtrlVMultiLine", Way::CtrlV, true, true},
    {"CtrlVMultiLineRefused", Way::CtrlV, true, false},
    {"ShiftInsertOneLineRefused", Way::ShiftInsert, false, false},
    {"ShiftInsertMultiLineRefused", Way::ShiftInsert, true, false},
    {"MenuOneLine", Way::Menu, false, true},
    {"MenuOneLineRefused", Way::Menu, false, false},
    {"MenuMultiLine", Way::Menu, true, true},
    {"MenuMultiLineRefused", Way::Menu, true, false},
    {"MiddleButtonOneLineRefused", Way::MiddleButton, false, false},
    {"MiddleButtonMultiLineRefused", Way::MiddleButton, true, false},
    {"DropOneLine", Way::Drop, false, true},
    {"DropOneLineRefused", Way::Drop, false, false},
    {"DropMultiLine", Way::Drop, true, true},
    {"DropMultiLineRefused", Way::Drop, true, false},
};

INSTANTIATE_TEST_SUITE_P(Ways, Pasting, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<PasteCase>& info) { return info.param.name; });

// Ctrl+Z and its redo keys (Ctrl+Shift+Z, Ctrl+Y).
void undo(QWidget* w) { key(w, Qt::Key_Z, {}, Qt::ControlModifier); }
void redo(QWidget* w, bool withY = false)
{
    if (withY) key(w, Qt::Key_Y, {}, Qt::ControlModifier);
    else key(w, Qt::Key_Z, {}, Qt::ControlModifier | Qt::ShiftModifier);
}

QString textOf(QWidget* w)
{
    if (auto* multi = qobject_cast<QPlainTextEdit*>(w)) return multi->toPlainText();
    return static_cast<QLineEdit*>(w)->text();
}

// Typed "abc", "XY" put in behind it the given way, then undone and redone, "d" typed, undone
// twice, redone: the box's text after each step.
QStringList undoSteps(Way way, QWidget* widget)
{
    QStringList steps;
    widget->setFocus();
    view_test::type(widget, QStringLiteral("abc"));
    steps << textOf(widget);
    auto* offered = new CountedText(QStringLiteral("XY"));
    std::unique_ptr<CountedText> dragged(way == Way::Drop ? offered : nullptr);
    EXPECT_TRUE(insertBy(way, widget, offered, behindTheEnd(widget)));
    settle();
    steps << textOf(widget);
    undo(widget);
    steps << textOf(widget);
    redo(widget);
    steps << textOf(widget);
    view_test::type(widget, QStringLiteral("d"));
    steps << textOf(widget);
    undo(widget);
    steps << textOf(widget);
    undo(widget);
    steps << textOf(widget);
    redo(widget, true);
    steps << textOf(widget);
    if (!dragged) QGuiApplication::clipboard()->clear();
    return steps;
}

struct UndoCase {
    const char* name;
    Way way;
    bool multiLine;
};

void PrintTo(const UndoCase& c, std::ostream* os) { *os << c.name; }

class UndoSteps : public Boxes, public ::testing::WithParamInterface<UndoCase> {};

// Every way of putting text in makes an undo step apart from the typing before it, in a
// one-line and a multi-line box, step for step as in Qt's own boxes; the model follows. Typing
// right after it is a step of its own in the one-line box, and joins the paste's step in the
// multi-line box, whose document joins an insertion typed where the one before it ended.
TEST_P(UndoSteps, APasteIsUndoneApartFromTheTypingBeforeItAsInQtsOwnBoxes)
{
    const UndoCase& c = GetParam();
    if (c.way == Way::MiddleButton && !QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "this platform has no selection to paste with the middle button";
    TextBox& box = c.multiLine ? form->Text2 : form->Text1;
    form->show();
    settle();
    QWidget* widget = host.widget(box);
    ASSERT_NE(widget, nullptr);
    const QStringList ours = undoSteps(c.way, widget);
    EXPECT_EQ(box.text(), ours.last());
    std::unique_ptr<QWidget> plain;
    if (c.multiLine) plain = std::make_unique<QPlainTextEdit>();
    else plain = std::make_unique<QLineEdit>();
    plain->resize(widget->size());
    plain->show();
    ASSERT_TRUE(view_test::exposed(plain.get()));
    const QStringList qts = undoSteps(c.way, plain.get());
    // Qt's own one-line box joins a drop that falls at its caret to the typing before it, and
    // the typing after it to the drop; a drop anywhere else is a step of its own there too.
    if (c.way != Way::Drop || c.multiLine) EXPECT_EQ(ours.join(u'|').toStdString(), qts.join(u'|').toStdString());
    else EXPECT_EQ(ours.join(u'|'), QStringLiteral("abc|abcXY|abc|abcXY|abcXYd|abcXY|abc|abcXY"));
    // As the user sees it: typed, pasted, one Ctrl+Z leaves the typing.
    ASSERT_EQ(ours.size(), 8);
    EXPECT_EQ(ours[1], QStringLiteral("abcXY"));
    EXPECT_EQ(ours[2], QStringLiteral("abc"));
    EXPECT_EQ(ours[3], QStringLiteral("abcXY"));
    // "d" typed after it, then one Ctrl+Z.
    EXPECT_EQ(ours[5], c.multiLine ? QStringLiteral("abc") : QStringLiteral("abcXY"));
}

const UndoCase UndoCases[] = {
    {"CtrlVOneLine", Way::CtrlV, false},
    {"CtrlVMultiLine", Way::CtrlV, true},
    {"ShiftInsertOneLine", Way::ShiftInsert, false},
    {"ShiftInsertMultiLine", Way::ShiftInsert, true},
    {"MenuOneLine", Way::Menu, false},
    {"MenuMultiLine", Way::Menu, true},
    {"MiddleButtonOneLine", Way::MiddleButton, false},
    {"MiddleButtonMultiLine", Way::MiddleButton, true},
    {"DropOneLine", Way::Drop, false},
    {"DropMultiLine", Way::Drop, true},
};

INSTANTIATE_TEST_SUITE_P(Ways, UndoSteps, ::testing::ValuesIn(UndoCases),
                         [](const ::testing::TestParamInfo<UndoCase>& info) { return info.param.name; });

// A line of count words ("w0001 w0002 ..." for prefix w) with no line break: a long paragraph.
QString longLine(char prefix, int count)
{
    QString line;
    for (int i = 1; i <= count; ++i)
        line += QLatin1Char(prefix) + QStringLiteral("%1 ").arg(i, 4, 10, QLatin1Char('0'));
    return line;
}

enum class Where { Start, Middle, End };

struct LongCase {
    const char* name;
    Way way;
    Where where;
};

void PrintTo(const LongCase& c, std::ostream* os) { *os << c.name; }

class LongLines : public Boxes, public ::testing::WithParamInterface<LongCase> {};

// A multi-line box holding a line of 6,000 characters; a line as long pasted or dropped at its
// start, in its middle (the view scrolled down the line) or at its end: it lands there, one
// Ctrl+Z takes it away, a redo brings it back.
TEST_P(LongLines, ALongLineLandsOnALongLineAndIsOneUndoStep)
{
    const LongCase& c = GetParam();
    TextBox& box = form->Text2;
    const QString line = longLine('a', 1000);
    const QString put = longLine('d', 1000);
    form->show();
    settle();
    auto* edit = qobject_cast<QPlainTextEdit*>(host.widget(box));
    ASSERT_NE(edit, nullptr);
    box.setText(line);
    edit->setFocus();
    // In the middle of the line with the view scrolled down it, its start out of sight.
    key(edit, c.where == Where::Start ? Qt::Key_Home : Qt::Key_End, {}, Qt::ControlModifier);
    settle();
    QPoint at;
    if (c.where == Where::Middle) {
        at = edit->viewport()->rect().center();
        if (c.way != Way::Drop) QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, at);
    } else {
        at = edit->cursorRect().center();
    }
    const int k = c.way == Way::Drop ? edit->cursorForPosition(at).position() : edit->textCursor().position();
    switch (c.where) {
    case Where::Start: EXPECT_EQ(k, 0); break;
    case Where::End: EXPECT_EQ(k, line.size()); break;
    case Where::Middle:
        EXPECT_GT(k, 0);
        EXPECT_LT(k, line.size());
        break;
    }
    auto* offered = new CountedText(put);
    std::unique_ptr<CountedText> dragged(c.way == Way::Drop ? offered : nullptr);
    EXPECT_TRUE(insertBy(c.way, edit, offered, at));
    settle();
    const QString after = QString(line).insert(k, put);
    EXPECT_EQ(box.text(), after);
    EXPECT_EQ(edit->textCursor().position(), k + put.size());   // the caret behind what came in
    undo(edit);
    EXPECT_EQ(box.text(), line);
    redo(edit);
    EXPECT_EQ(box.text(), after);
    if (!dragged) QGuiApplication::clipboard()->clear();
}

const LongCase LongCases[] = {
    {"PastedAtTheStart", Way::CtrlV, Where::Start},
    {"PastedInTheMiddle", Way::CtrlV, Where::Middle},
    {"PastedAtTheEnd", Way::CtrlV, Where::End},
    {"DroppedAtTheStart", Way::Drop, Where::Start},
    {"DroppedInTheMiddle", Way::Drop, Where::Middle},
    {"DroppedAtTheEnd", Way::Drop, Where::End},
};

INSTANTIATE_TEST_SUITE_P(Ways, LongLines, ::testing::ValuesIn(LongCases),
                         [](const ::testing::TestParamInfo<LongCase>& info) { return info.param.name; });

// The editor makes a line break of U+FDD0 and U+FDD1 as of CR, LF and U+2029: the model is
// asked about the text it will hold, each break a CR LF, and holds it.
TEST_F(Boxes, BreaksOfEveryKindAreAskedAboutAsTheBoxHoldsThem)
{
    std::vector<TextBox::Insertion> asked;
    form->Text2.Pasting = [&](const TextBox::Insertion& in) {
        asked.push_back(in);
        return true;
    };
    form->show();
    settle();
    QWidget* widget = host.widget(form->Text2);
    ASSERT_NE(widget, nullptr);
    widget->setFocus();
    const QString offered = QStringLiteral("a") + QChar(0xFDD0) + "b" + QChar(0xFDD1) + "c" + QChar(0x2029) + "d\re\r\nf\ng";
    insertBy(Way::CtrlV, widget, new CountedText(offered));
    settle();
    const QString held = "a" + CrLf + "b" + CrLf + "c" + CrLf + "d" + CrLf + "e" + CrLf + "f" + CrLf + "g";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, held);
    EXPECT_EQ(form->Text2.text(), held);
    QGuiApplication::clipboard()->clear();
}

// An empty text on the clipboard leaves Paste of the one-line box's menu disabled, as in Qt's own.
TEST_F(Boxes, AnEmptyTextOnTheClipboardIsNothingToPaste)
{
    form->show();
    settle();
    auto* ours = qobject_cast<view::LineEdit*>(host.widget(form->Text1));
    ASSERT_NE(ours, nullptr);
    QLineEdit plain;
    for (const QString& text : {QString(), QStringLiteral("x")}) {
        QGuiApplication::clipboard()->setMimeData(new CountedText(text));
        std::unique_ptr<QMenu> menu(ours->contextMenu());
        std::unique_ptr<QMenu> qts(plain.createStandardContextMenu());
        ASSERT_NE(pasteEntry(menu.get()), nullptr);
        ASSERT_NE(pasteEntry(qts.get()), nullptr);
        EXPECT_EQ(pasteEntry(menu.get())->isEnabled(), !text.isEmpty());
        EXPECT_EQ(pasteEntry(qts.get())->isEnabled(), !text.isEmpty());
    }
    QGuiApplication::clipboard()->clear();
}

} // namespace
