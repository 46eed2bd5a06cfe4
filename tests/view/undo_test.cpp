// Undo and redo in the view's text boxes as in Qt's own: a change the program makes to a box
// is one step of its history, a paste into a box a deletion emptied is a step of its own, an
// undo is checked as a paste is, a word an input method composes is committed before an undo
// or redo, and a long line dropped lands where it was let go.
#include "view/QtHost.h"

#include "fake/FakePlatform.h"
#include "forms/Form.h"
#include "view/TextMapping.h"
#include "view/Widgets.h"
#include "TwoBoxes.h"
#include "ViewTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <memory>

using namespace forms;
using view_test::key;
using view_test::settle;

namespace {

const QString CrLf = QStringLiteral("\r\n");

class UndoBoxes : public view_test::TwoBoxes {
protected:
    UndoBoxes()
    {
        form->show();
        settle();
    }
    TextBox& box(bool multiLine) { return multiLine ? form->Text2 : form->Text1; }
    QWidget* widget(bool multiLine) { return host.widget(box(multiLine)); }
    // What the box's widget shows, its line breaks as the model holds them.
    QString shown(bool multiLine)
    {
        if (multiLine) return static_cast<QPlainTextEdit*>(widget(true))->toPlainText().replace(u'\n', CrLf);
        return static_cast<QLineEdit*>(widget(false))->text();
    }
};

void undo(QWidget* w) { key(w, Qt::Key_Z, {}, Qt::ControlModifier); }
void redo(QWidget* w, bool withY = false)
{
    if (withY) key(w, Qt::Key_Y, {}, Qt::ControlModifier);
    else key(w, Qt::Key_Z, {}, Qt::ControlModifier | Qt::ShiftModifier);
}

// A change of the program: the text before and after it, and the selection it leaves.
struct ProgramCase {
    const char* name;
    bool multiLine;
    const char* typed;      // by the user first
    const char* changed;    // then by the program
    int selStart = 0, selLength = 0;
};

void PrintTo(const ProgramCase& c, std::ostream* os) { *os << c.name; }

class ProgramChange : public UndoBoxes, public ::testing::WithParamInterface<ProgramCase> {};

// Typed, then changed by the program: one Ctrl+Z takes the program's change back, the next the
// typing; Ctrl+Shift+Z and Ctrl+Y bring each back. The model follows every step, and the
// selection the program set shows.
TEST_P(ProgramChange, IsOneUndoStepAndKeepsTheTypingBeforeIt)
{
    const ProgramCase& c = GetParam();
    TextBox& b = box(c.multiLine);
    QWidget* w = widget(c.multiLine);
    ASSERT_NE(w, nullptr);
    w->setFocus();
    const QString typed = QString::fromUtf8(c.typed);
    view_test::type(w, QString(typed).replace(CrLf, QStringLiteral("\n")));
    ASSERT_EQ(b.text(), typed);
    const QString changed = QString::fromUtf8(c.changed);
    b.setText(changed);
    b.setSelStart(c.selStart);
    b.setSelLength(c.selLength);
    settle();
    ASSERT_EQ(shown(c.multiLine), changed);
    if (c.multiLine) {
        const QTextCursor cur = static_cast<QPlainTextEdit*>(w)->textCursor();
        EXPECT_EQ(cur.selectionStart(), c.selStart);
        EXPECT_EQ(cur.selectionEnd(), c.selStart + c.selLength);
    } else {
        auto* line = static_cast<QLineEdit*>(w);
        EXPECT_EQ(line->hasSelectedText() ? line->selectionStart() : line->cursorPosition(), c.selStart);
        EXPECT_EQ(int(line->selectedText().size()), c.selLength);
    }
    undo(w);
    EXPECT_EQ(shown(c.multiLine), typed);
    EXPECT_EQ(b.text(), typed);
    undo(w);
    EXPECT_EQ(shown(c.multiLine), QString());
    EXPECT_EQ(b.text(), QString());
    redo(w);
    EXPECT_EQ(b.text(), typed);
    redo(w, true);
    EXPECT_EQ(shown(c.multiLine), changed);
    EXPECT_EQ(b.text(), changed);
}

const ProgramCase ProgramCases[] = {
    {"TagsAroundASelection", true, " abc", " [b]abc[/b]", 1, 0},
    {"TagsAtTheCaret", true, "ab", "a[u][/u]b", 1, 0},
    {"LineBreaksPutIn", true, "x yz", "[center]x\r\n[/center]yz", 0, 0},
    {"SpacesPutIn", true, "a,b.c", "a, b. c", 7, 0},
    {"AllEmptied", true, "abc def", "", 0, 0},
    {"AllReplaced", true, "abc", "xyz\r\nuvw", 0, 3},
    {"OneLineTrimmed", false, "  title  ", "title", 0, 0},
    {"OneLineReplaced", false, "abc", "xyz", 1, 2},
    {"OneLineEmptied", false, "abc", "", 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Boxes, ProgramChange, ::testing::ValuesIn(ProgramCases),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return info.param.name; });

class FreshHistory : public UndoBoxes, public ::testing::WithParamInterface<bool> {};

// Another news in the box (the model begins its history afresh): nothing typed before can be
// undone into it, whether the text differs or not.
TEST_P(FreshHistory, BeginsAtTheTextSetAfterIt)
{
    const bool multiLine = GetParam();
    TextBox& b = box(multiLine);
    QWidget* w = widget(multiLine);
    ASSERT_NE(w, nullptr);
    w->setFocus();
    for (const QString& next : {QStringLiteral("other news"), QStringLiteral("other news")}) {
        view_test::type(w, QStringLiteral("abc"));
        b.startHistory();
        b.setText(next);
        settle();
        undo(w);
        EXPECT_EQ(shown(multiLine), next);
        EXPECT_EQ(b.text(), next);
        // The program's change after it is a step of the new history.
        b.setText(next + QStringLiteral(" more"));
        settle();
        undo(w);
        EXPECT_EQ(b.text(), next);
        undo(w);
        EXPECT_EQ(b.text(), next);
        b.setText(next);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, FreshHistory, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "MultiLine" : "OneLine"; });

// How the one-line box is emptied before the paste.
enum class Emptied { Delete, Backspace, CtrlX };

struct EmptiedCase {
    const char* name;
    Emptied how;
    bool dropped;   // the text put in by a drop, else by Ctrl+V
};

void PrintTo(const EmptiedCase& c, std::ostream* os) { *os << c.name; }

class EmptiedBox : public UndoBoxes, public ::testing::WithParamInterface<EmptiedCase> {};

// The one-line box: "abc" typed, all selected and taken out, "XY" put in: one Ctrl+Z leaves the
// box empty, as Qt's own box does, the next brings "abc" back, the redo keys go the other way.
TEST_P(EmptiedBox, APasteIntoItIsAStepOfItsOwn)
{
    const EmptiedCase& c = GetParam();
    auto steps = [&](QLineEdit* line) {
        QStringList seen;
        line->setFocus();
        view_test::type(line, QStringLiteral("abc"));
        key(line, Qt::Key_A, {}, Qt::ControlModifier);
        switch (c.how) {
        case Emptied::Delete: key(line, Qt::Key_Delete); break;
        case Emptied::Backspace: key(line, Qt::Key_Backspace); break;
        case Emptied::CtrlX: key(line, Qt::Key_X, {}, Qt::ControlModifier); break;
        }
        seen << line->text();
        auto* offered = new QMimeData;
        offered->setText(QStringLiteral("XY"));
        if (c.dropped) {
            std::unique_ptr<QMimeData> owned(offered);
            const QPoint at(line->width() / 2, line->height() / 2);
            const Qt::DropActions actions = Qt::CopyAction;
            QDragEnterEvent enter(at, actions, offered, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(line, &enter);
            QDragMoveEvent move(at, actions, offered, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(line, &move);
            QDropEvent drop(at, actions, offered, Qt::LeftButton, Qt::NoModifier);
            drop.setDropAction(Qt::CopyAction);
            QCoreApplication::sendEvent(line, &drop);
        } else {
            QGuiApplication::clipboard()->setMimeData(offered);
            key(line, Qt::Key_V, {}, Qt::ControlModifier);
        }
        settle();
        seen << line->text();
        undo(line);
        seen << line->text();
        undo(line);
        seen << line->text();
        redo(line);
        seen << line->text();
        redo(line, true);
        seen << line->text();
        return seen.join(u'|');
    };
    auto* ours = static_cast<QLineEdit*>(widget(false));
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(steps(ours), QStringLiteral("|XY||abc||XY"));
    EXPECT_EQ(form->Text1.text(), QStringLiteral("XY"));
    if (!c.dropped) {
        QLineEdit qts;
        qts.show();
        ASSERT_TRUE(view_test::exposed(&qts));
        EXPECT_EQ(steps(&qts), QStringLiteral("|XY||abc||XY"));
    }
    QGuiApplication::clipboard()->clear();
}

const EmptiedCase EmptiedCases[] = {
    {"DeletePasted", Emptied::Delete, false},
    {"BackspacePasted", Emptied::Backspace, false},
    {"CtrlXPasted", Emptied::CtrlX, false},
    {"DeleteDropped", Emptied::Delete, true},
};

INSTANTIATE_TEST_SUITE_P(OneLine, EmptiedBox, ::testing::ValuesIn(EmptiedCases),
                         [](const ::testing::TestParamInfo<EmptiedCase>& info) { return info.param.name; });

struct CheckedCase {
    const char* name;
    bool multiLine;
    bool redo;
    bool byMenu;
    bool accepted;
};

void PrintTo(const CheckedCase& c, std::ostream* os) { *os << c.name; }

class CheckedUndo : public UndoBoxes, public ::testing::WithParamInterface<CheckedCase> {};

// The entry of a context menu named name ("edit-undo", "edit-redo").
QAction* entry(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

// "abc", then "def" at its place of "b" pasted over a line break; its undo (or the redo of it
// once undone) is asked about as a paste is: what it puts in, and in place of what. Refused,
// the box and the model stay as they were, and the step is still there to take.
TEST_P(CheckedUndo, IsAskedAboutAsAPasteIsAndARefusalLeavesTheTexts)
{
    const CheckedCase& c = GetParam();
    TextBox& b = box(c.multiLine);
    QWidget* w = widget(c.multiLine);
    ASSERT_NE(w, nullptr);
    w->setFocus();
    view_test::type(w, QStringLiteral("abc"));
    b.setText(c.multiLine ? "a" + CrLf + "xyz" + CrLf + "c" : QStringLiteral("axyzc"));   // the program's step
    settle();
    const QString before = b.text();
    if (c.redo) undo(w);
    const QString start = b.text();
    const QString other = c.redo ? before : QStringLiteral("abc");
    std::vector<TextBox::Insertion> asked;
    b.Pasting = [&](const TextBox::Insertion& in) {
        asked.push_back(in);
        return c.accepted;
    };
    if (c.byMenu) {
        std::unique_ptr<QMenu> menu;
        if (c.multiLine) {
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
            QCoreApplication::sendEvent(static_cast<QPlainTextEdit*>(w)->viewport(), &event);
            auto* shownMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(shownMenu, nullptr);
            menu.reset(shownMenu);
        } else {
            menu.reset(static_cast<view::LineEdit*>(w)->contextMenu());
        }
        QAction* step = entry(menu.get(), c.redo ? QStringLiteral("edit-redo") : QStringLiteral("edit-undo"));
        ASSERT_NE(step, nullptr);
        ASSERT_TRUE(step->isEnabled());
        step->trigger();
        menu->close();
    } else if (c.redo) {
        redo(w);
    } else {
        undo(w);
    }
    settle();
    ASSERT_EQ(asked.size(), 1u);
    // In the model's terms: "xyz" with its breaks gives way to "b", or back.
    const QString gone = c.multiLine ? CrLf + "xyz" + CrLf : QStringLiteral("xyz");
    EXPECT_EQ(asked[0].text, c.redo ? gone : QStringLiteral("b"));
    EXPECT_EQ(asked[0].start, 1);
    EXPECT_EQ(asked[0].replaced, c.redo ? 1 : gone.size());
    EXPECT_EQ(b.text(), c.accepted ? other : start);
    EXPECT_EQ(shown(c.multiLine), c.accepted ? other : start);
    if (!c.accepted) {
        // Still there to take once the model takes it.
        b.Pasting = nullptr;
        if (c.redo) redo(w);
        else undo(w);
        EXPECT_EQ(b.text(), other);
    }
}

const CheckedCase CheckedCases[] = {
    {"UndoMultiLine", true, false, false, true},
    {"UndoMultiLineRefused", true, false, false, false},
    {"RedoMultiLineRefused", true, true, false, false},
    {"MenuUndoMultiLineRefused", true, false, true, false},
    {"MenuRedoMultiLine", true, true, true, true},
    {"UndoOneLine", false, false, false, true},
    {"UndoOneLineRefused", false, false, false, false},
    {"RedoOneLineRefused", false, true, false, false},
    {"MenuUndoOneLineRefused", false, false, true, false},
    {"MenuRedoOneLine", false, true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Boxes, CheckedUndo, ::testing::ValuesIn(CheckedCases),
                         [](const ::testing::TestParamInfo<CheckedCase>& info) { return info.param.name; });

// Lines of words ("w0001 w0002 ..."), each of count words, joined by the break given.
QString lines(int lineCount, int count, const QString& joint)
{
    QStringList out;
    for (int l = 0; l < lineCount; ++l) {
        QString line;
        for (int i = 1; i <= count; ++i) line += QStringLiteral("w%1 ").arg(l * count + i, 4, 10, QLatin1Char('0'));
        out << line;
    }
    return out.join(joint);
}

// A text split into lines below the long-line bound by any break the editor makes keeps the
// box breaking its lines at spaces.
TEST_F(UndoBoxes, ATextSplitByAnyBreakKeepsTheBreaksAtSpaces)
{
    auto* edit = qobject_cast<view::TextEdit*>(widget(true));
    ASSERT_NE(edit, nullptr);
    const int words = int(view::TextEdit::LongLine / 6 / 2);   // two lines make one long line
    for (const QChar joint : {QChar(u'\r'), QChar(0xFDD0), QChar(0xFDD1), QChar(u'\n'), QChar(0x2029)}) {
        SCOPED_TRACE(int(joint.unicode()));
        const QString text = lines(2, words, QString(joint));
        ASSERT_GT(text.size(), view::TextEdit::LongLine);
        edit->fitWrapping(text, true);
        EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    }
    edit->fitWrapping(lines(1, 2 * words, QString()), true);
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
}

// A text of ordinary wrapped lines; a line of 70,000 characters dropped onto its eighth line
// lands at the place the user saw under the point, though the drop breaks the lines anew.
TEST_F(UndoBoxes, ALongLineDroppedLandsAtThePlaceUnderThePoint)
{
    auto* edit = qobject_cast<view::TextEdit*>(widget(true));
    ASSERT_NE(edit, nullptr);
    const QString text = lines(12, 40, CrLf);
    form->Text2.setText(text);
    settle();
    ASSERT_EQ(edit->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextBlock eighth = edit->document()->findBlockByNumber(7);
    ASSERT_TRUE(eighth.isValid());
    QTextCursor onIt(eighth);
    onIt.setPosition(eighth.position() + 37);   // within a word of its first row
    const QPoint at = edit->cursorRect(onIt).center() + QPoint(1, 0);
    const int k = edit->cursorForPosition(at).position();
    ASSERT_GT(k, eighth.position());
    QString put;
    while (put.size() < 70000) put += QStringLiteral("dropped ");
    QMimeData offered;
    offered.setText(put);
    QWidget* area = edit->viewport();
    const Qt::DropActions actions = Qt::CopyAction;
    QDragEnterEvent enter(at, actions, &offered, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    QDragMoveEvent move(at, actions, &offered, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    QDropEvent drop(at, actions, &offered, Qt::LeftButton, Qt::NoModifier);
    drop.setDropAction(Qt::CopyAction);
    QCoreApplication::sendEvent(area, &drop);
    settle();
    ASSERT_TRUE(drop.isAccepted());
    EXPECT_EQ(edit->wordWrapMode(), QTextOption::WrapAnywhere);
    const QString widgetText = QString(text).replace(CrLf, QStringLiteral("\n"));
    const QString after = QString(widgetText).insert(k, put);
    EXPECT_EQ(edit->toPlainText() == after, true) << "landed at "
                                                << edit->toPlainText().indexOf(put.left(20)) << ", not at " << k;
    EXPECT_EQ(edit->textCursor().position(), k + put.size());
    EXPECT_EQ(form->Text2.text(), QString(after).replace(u'\n', CrLf));
    undo(edit);
    EXPECT_EQ(form->Text2.text(), text);
}

// The ways an undo or redo is asked for.
enum class Ask { CtrlZ, CtrlShiftZ, CtrlY, MenuUndo, MenuRedo };

struct ComposingCase {
    const char* name;
    bool multiLine;
    Ask ask;
};

void PrintTo(const ComposingCase& c, std::ostream* os) { *os << c.name; }

class Composing : public UndoBoxes, public ::testing::WithParamInterface<ComposingCase> {
protected:
    // The box after the run: its text, what its widget shows, and the caret of each.
    struct After {
        QString text, shown;
        int selStart = -1, selLength = -1, widgetStart = -1, widgetLength = -1;
        QString composed;
        bool operator==(const After&) const = default;
    };
    // "abc" typed, the program's "abc" + line break + "de" (or "abcde"), the caret at its end;
    // for a redo that change undone first. Then an input method composes "пр" there, and commits
    // it when committed is set, before the undo or redo is asked for.
    After run(const ComposingCase& c, bool committed)
    {
        TextBox& b = box(c.multiLine);
        QWidget* w = widget(c.multiLine);
        w->setFocus();
        b.startHistory();
        b.setText(QString());
        settle();
        view_test::type(w, QStringLiteral("abc"));
        b.setText(c.multiLine ? "abc" + CrLf + "de" : QStringLiteral("abcde"));
        b.setSelStart(b.length());
        settle();
        const bool redoing = c.ask == Ask::CtrlShiftZ || c.ask == Ask::CtrlY || c.ask == Ask::MenuRedo;
        if (redoing) undo(w);
        QInputMethodEvent compose(QStringLiteral("пр"), {});
        QCoreApplication::sendEvent(w, &compose);
        if (committed) {
            QInputMethodEvent commit;
            commit.setCommitString(QStringLiteral("пр"));
            QCoreApplication::sendEvent(w, &commit);
        }
        switch (c.ask) {
        case Ask::CtrlZ: undo(w); break;
        case Ask::CtrlShiftZ: redo(w); break;
        case Ask::CtrlY: redo(w, true); break;
        case Ask::MenuUndo:
        case Ask::MenuRedo: {
            // The context menu, asked for as a right click asks (which leaves the word open).
            std::unique_ptr<QMenu> menu;
            if (c.multiLine) {
                QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
                QCoreApplication::sendEvent(static_cast<QPlainTextEdit*>(w)->viewport(), &event);
                menu.reset(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            } else {
                menu.reset(static_cast<view::LineEdit*>(w)->contextMenu());
            }
            EXPECT_NE(menu, nullptr);
            if (!menu) break;
            QAction* step = entry(menu.get(), redoing ? QStringLiteral("edit-redo") : QStringLiteral("edit-undo"));
            EXPECT_NE(step, nullptr);
            if (step) step->trigger();
            menu->close();
            break;
        }
        }
        settle();
        After after;
        after.text = b.text();
        after.shown = shown(c.multiLine);
        after.selStart = b.selStart();
        after.selLength = b.selLength();
        if (c.multiLine) {
            auto* edit = static_cast<view::TextEdit*>(w);
            const QTextCursor cursor = edit->textCursor();
            const view::ModelSelection sel = view::toModelSelection(b.text(), cursor.anchor(), cursor.position());
            after.widgetStart = sel.start;
            after.widgetLength = sel.length;
            after.composed = edit->composed();
        } else {
            auto* edit = static_cast<view::LineEdit*>(w);
            after.widgetStart = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            after.widgetLength = int(edit->selectedText().size());
            after.composed = edit->composed();
        }
        return after;
    }
};

std::string describe(const QString& text) { return QString(text).replace(CrLf, QStringLiteral("\\r\\n")).toStdString(); }

// Ctrl+Z, its redo keys and the context menu's Undo and Redo, asked for while an input method
// composes a word at the caret: the word is committed first, as the input methods do before
// they let such a key through, and the step is taken after it. The box, its widget and the
// caret of each end as after the word committed by the input method, then the same key.
TEST_P(Composing, AWordBeingComposedIsCommittedBeforeTheStep)
{
    const ComposingCase& c = GetParam();
    ASSERT_NE(widget(c.multiLine), nullptr);
    const After open = run(c, false);
    const After committed = run(c, true);
    const bool redoing = c.ask == Ask::CtrlShiftZ || c.ask == Ask::CtrlY || c.ask == Ask::MenuRedo;
    const QString program = c.multiLine ? "abc" + CrLf + "de" : QStringLiteral("abcde");
    // An undo takes the committed word back; a redo has nothing left to redo after it.
    const QString expected = redoing ? QStringLiteral("abc") + QStringLiteral("пр") : program;
    EXPECT_EQ(describe(open.text), describe(expected));
    EXPECT_EQ(describe(open.shown), describe(open.text));
    EXPECT_EQ(open.selStart, int(open.text.size()));
    EXPECT_EQ(open.selLength, 0);
    EXPECT_EQ(open.widgetStart, open.selStart);
    EXPECT_EQ(open.widgetLength, open.selLength);
    EXPECT_EQ(open.composed.toStdString(), "");
    EXPECT_TRUE(open == committed) << "left open: \"" << describe(open.text) << "\" at " << open.selStart
                                   << "; committed: \"" << describe(committed.text) << "\" at " << committed.selStart;
}

const ComposingCase ComposingCases[] = {
    {"CtrlZMultiLine", true, Ask::CtrlZ},
    {"CtrlShiftZMultiLine", true, Ask::CtrlShiftZ},
    {"CtrlYMultiLine", true, Ask::CtrlY},
    {"MenuUndoMultiLine", true, Ask::MenuUndo},
    {"MenuRedoMultiLine", true, Ask::MenuRedo},
    {"CtrlZOneLine", false, Ask::CtrlZ},
    {"CtrlShiftZOneLine", false, Ask::CtrlShiftZ},
    {"CtrlYOneLine", false, Ask::CtrlY},
    {"MenuUndoOneLine", false, Ask::MenuUndo},
    {"MenuRedoOneLine", false, Ask::MenuRedo},
};

INSTANTIATE_TEST_SUITE_P(Boxes, Composing, ::testing::ValuesIn(ComposingCases),
                         [](const ::testing::TestParamInfo<ComposingCase>& info) { return info.param.name; });

} // namespace
