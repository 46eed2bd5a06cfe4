// A multi-line box and its editor kept in step change by change: every change of the editor's
// document told in the box's terms (CR LF two characters, lone breaks one), offsets mapped both
// ways through the editor's blocks, each checked against the whole-text mapping; the real
// editor typed into, its selection, input method, undo and redo reaching the box; a seeded run
// of random edits of every kind after which the box holds the editor's text and caret, and the
// cases such runs found. The program's own change is an undo step apart from the typing after it.
#include "view/EditorSync.h"
#include "view/QtHost.h"
#include "view/TextMapping.h"
#include "view/Widgets.h"

#include "fake/FakePlatform.h"
#include "forms/Form.h"

#include "ViewTestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>

using namespace view;
using view_test::key;
using view_test::settle;
using view_test::type;

namespace {

const QString CrLf = QStringLiteral("\r\n");

class BoxForm : public forms::Form {
public:
    explicit BoxForm(platform::Platform& p) : Form(p, QStringLiteral("BoxForm"))
    {
        setCaption(QStringLiteral("Окно"));
        move(300, 450, 9120, 7695);
        Text1.multiLine = true;
        Text1.scrollBars = 2;
        Text1.move(150, 150, 6000, 4500);
        Text1.Change = [this] { ++changes; };
    }
    forms::TextBox Text1{*this, "Text1"};
    int changes = 0;
};

// A change of the document: removed characters at position give way to text ("\n" a break).
struct Change {
    int position = 0, removed = 0;
    QString text;
};

struct SyncCase {
    const char* name;
    QString model;
    std::vector<Change> changes;
    QString expected;
    bool staysInStep = true;
};

std::vector<SyncCase> syncCases()
{
    return {
        {"a letter in a line", "ab" + CrLf + "cd", {{1, 0, "x"}}, "axb" + CrLf + "cd"},
        {"a letter after the break", "ab" + CrLf + "cd", {{3, 0, "x"}}, "ab" + CrLf + "xcd"},
        {"Enter", "ab" + CrLf + "cd", {{1, 0, "\n"}}, "a" + CrLf + "b" + CrLf + "cd"},
        {"the break deleted", "ab" + CrLf + "cd", {{2, 1, ""}}, "abcd"},
        {"a letter and the break deleted", "ab" + CrLf + "cd", {{1, 2, ""}}, "acd"},
        {"across two breaks", "a" + CrLf + "b" + CrLf + "c", {{0, 4, "X"}}, "Xc"},
        {"many lines typed at once", "ab", {{1, 0, "1\n2\n3"}}, "a1" + CrLf + "2" + CrLf + "3b"},
        {"everything replaced", "ab" + CrLf + "cd" + CrLf, {{0, 6, "z"}}, "z"},
        {"everything deleted, then typed", "ab" + CrLf + "cd", {{0, 5, ""}, {0, 0, "q\n"}}, "q" + CrLf},
        {"one change after another", "x" + CrLf + "y",
         {{3, 0, "1"}, {0, 0, "\n"}, {2, 1, ""}, {3, 1, "zz\nw"}}, CrLf + "xyzz" + CrLf + "w"},
        // Breaks the box holds as one character stay as they are beside the change.
        {"lone LF kept", "a\nb" + CrLf + "c", {{4, 0, "x"}, {1, 0, "y"}}, "ay\nb" + CrLf + "xc"},
        {"lone CR kept", "a\rb", {{3, 0, "x"}}, "a\rbx"},
        {"paragraph separator kept", QStringLiteral("a\u2029b\r\nc"), {{5, 0, "x"}}, QStringLiteral("a\u2029b\r\ncx")},
        {"a lone break deleted", "a\nb" + CrLf + "c", {{1, 1, ""}, {3, 0, "x"}}, "ab" + CrLf + "xc"},
        {"lines after lone breaks shift", "a\nb\nc" + CrLf + "d", {{0, 0, "1\n"}, {8, 0, "x"}},
         "1" + CrLf + "a\nb\nc" + CrLf + "xd"},
        // A lone CR and a lone LF brought together make one CR LF of the box: the editor has
        // two lines there, so the sync lets the whole-text comparison take over.
        {"CR and LF brought together", "a\rx\nb", {{2, 1, ""}}, "a\r\nb", false},
    };
}

} // namespace

TEST(EditorSync, EachChangeOfTheDocumentIsTheBoxsChange)
{
    view_test::app();
    platform::FakePlatform platform;
    for (const SyncCase& c : syncCases()) {
        SCOPED_TRACE(c.name);
        BoxForm form(platform);
        forms::TextBox& box = form.Text1;
        box.setText(c.model);
        QTextDocument doc;
        doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
        doc.setPlainText(toWidgetText(c.model));
        EditorSync sync;
        QObject::connect(&doc, &QTextDocument::contentsChange, &doc, [&](int position, int removed, int added) {
            if (sync.inStep(box.revision())) sync.documentChanged(doc, box, position, removed, added);
            else sync.lose();
        });
        sync.reset(doc, box.text(), box.revision());
        ASSERT_TRUE(sync.inStep(box.revision()));
        bool inStep = true;
        for (const Change& change : c.changes) {
            QTextCursor cursor(&doc);
            cursor.setPosition(change.position);
            cursor.setPosition(change.position + change.removed, QTextCursor::KeepAnchor);
            cursor.insertText(change.text);
            const std::optional<EditorSync::Edit> edit = sync.takePending();
            if (!edit) {
                inStep = false;
                box.userEdited(applyWidgetEdit(box.text(), doc.toRawText().replace(QChar(0x2029), u'\n')), 0, 0);
                break;
            }
            box.userReplaced(edit->at, edit->removed, edit->text, 0, 0);
            sync.advance(box.revision());
            ASSERT_TRUE(sync.matches(doc));
            // Every offset maps as the whole-text mapping has it.
            const QString model = box.text();
            for (int w = 0; w < doc.characterCount(); ++w) {
                ASSERT_EQ(sync.toModel(doc, w), widgetToModelOffset(model, w)) << "widget offset " << w;
            }
            for (int m = 0; m <= model.size(); ++m) {
                ASSERT_EQ(sync.toWidget(doc, m), modelToWidgetOffset(model, m)) << "model offset " << m;
            }
        }
        EXPECT_EQ(box.text(), c.expected);
        EXPECT_EQ(inStep, c.staysInStep);
    }
}

TEST(EditorSync, TypedTextInPiecesReadsAsOneText)
{
    // The box keeps what the user types in pieces; whatever is read of it is the whole text.
    platform::FakePlatform platform;
    BoxForm form(platform);
    forms::TextBox& box = form.Text1;
    QString line;
    for (int i = 0; i < 2000; ++i) line += QStringLiteral("строка %1").arg(i) + CrLf;
    box.setText(line);
    box.makeRoomForTyping();
    QString expected = line;
    struct Edit { int at, removed; QString text; };
    const Edit edits[] = {{0, 0, "a"}, {int(line.size()), 0, "end"}, {5000, 0, QString(20000, u'x')},
                          {4000, 30000, "y"}, {1, 1, ""}, {100, 0, "z"}, {0, 1000, ""}};
    int changes = 0;
    box.Change = [&] { ++changes; };
    for (const Edit& e : edits) {
        expected.replace(e.at, e.removed, e.text);
        box.userReplaced(e.at, e.removed, e.text, e.at, 0);
        ASSERT_EQ(box.length(), expected.size());
        for (int i = 0; i < expected.size(); i += 997) {
            ASSERT_EQ(box.charAt(i), expected.at(i)) << i;
        }
        if (&e == &edits[3]) {
            EXPECT_EQ(box.text(), expected);   // read between two changes
        }
    }
    EXPECT_EQ(box.text(), expected);
    EXPECT_EQ(changes, int(std::size(edits)));
    box.userReplaced(3, 2, expected.mid(3, 2), 0, 0);   // the same characters again: no Change
    EXPECT_EQ(changes, int(std::size(edits)));
    box.setText("new");
    EXPECT_EQ(box.text(), "new");
    EXPECT_EQ(box.length(), 3);
}

namespace {

class Editor : public ::testing::Test {
public:
    Editor()
    {
        view_test::app();
        forms::setFormHost(platform, &host);
        form = std::make_unique<BoxForm>(platform);
        form->show();
        view_test::settle();
        edit = qobject_cast<QPlainTextEdit*>(host.widget(form->Text1));
    }
    ~Editor() override
    {
        form.reset();
        view_test::settle();
    }
    void select(int anchor, int position)
    {
        QTextCursor cur = edit->textCursor();
        cur.setPosition(anchor);
        cur.setPosition(position, QTextCursor::KeepAnchor);
        edit->setTextCursor(cur);
    }
    // The box holds what the editor shows, and its selection is the editor's.
    void expectBox(const QString& text, int selStart, int selLength)
    {
        EXPECT_EQ(form->Text1.text(), text);
        EXPECT_EQ(form->Text1.selStart(), selStart);
        EXPECT_EQ(form->Text1.selLength(), selLength);
        EXPECT_EQ(toWidgetText(form->Text1.text()), edit->document()->toPlainText());
    }

    platform::FakePlatform platform;
    view::QtHost host{platform};
    std::unique_ptr<BoxForm> form;
    QPlainTextEdit* edit = nullptr;
};

} // namespace

TEST_F(Editor, TypingAndSelectingReachTheBoxInItsCounting)
{
    ASSERT_NE(edit, nullptr);
    form->Text1.setText("один" + CrLf + "два" + CrLf + "три");
    view_test::settle();
    edit->setFocus();
    // A selection across lines: each CR LF counts two.
    select(2, 9);                                   // "ин", break, "два", break
    expectBox("один" + CrLf + "два" + CrLf + "три", 2, 9);
    select(9, 2);                                   // the same, made backwards
    expectBox("один" + CrLf + "два" + CrLf + "три", 2, 9);
    // Typed over the selection.
    type(edit, "X");
    expectBox("одXтри", 3, 0);
    // Enter, and Backspace at a line's start takes the whole pair.
    type(edit, "\nY");
    expectBox("одX" + CrLf + "Yтри", 6, 0);
    key(edit, Qt::Key_Left);
    key(edit, Qt::Key_Backspace, "\b");
    expectBox("одXYтри", 3, 0);
    // Delete before a break takes the pair too.
    form->Text1.setText("ab" + CrLf + "cd");
    view_test::settle();
    select(2, 2);
    expectBox("ab" + CrLf + "cd", 2, 0);
    QTest::keyClick(edit, Qt::Key_Delete);
    expectBox("abcd", 2, 0);
    // The caret keys move the box's caret, a line down counting the pair.
    form->Text1.setText("ab" + CrLf + "cd" + CrLf + "ef");
    view_test::settle();
    select(1, 1);
    key(edit, Qt::Key_Down);
    expectBox("ab" + CrLf + "cd" + CrLf + "ef", 5, 0);
    key(edit, Qt::Key_Down, {}, Qt::ShiftModifier);
    expectBox("ab" + CrLf + "cd" + CrLf + "ef", 5, 4);
}

TEST_F(Editor, InputMethodSelectAllUndoAndRedoReachTheBox)
{
    ASSERT_NE(edit, nullptr);
    // The text of a news loaded: the box's history begins at it.
    form->Text1.startHistory();
    form->Text1.setText("ab" + CrLf + "cd");
    view_test::settle();
    edit->setFocus();
    select(4, 4);                                   // after "c"
    // An input method composes, then commits several characters at once.
    QInputMethodEvent compose(QStringLiteral("пр"), {});
    QCoreApplication::sendEvent(edit, &compose);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("привет"));
    QCoreApplication::sendEvent(edit, &commit);
    expectBox("ab" + CrLf + "cприветd", 11, 0);
    // Select all and type: everything replaced.
    key(edit, Qt::Key_A, {}, Qt::ControlModifier);
    expectBox("ab" + CrLf + "cприветd", 0, 12);
    type(edit, "z\nw");
    expectBox("z" + CrLf + "w", 4, 0);
    // A multi-line change undone and done again.
    select(1, 1);
    edit->insertPlainText(QStringLiteral("1\n2\n3"));
    expectBox("z1" + CrLf + "2" + CrLf + "3" + CrLf + "w", 8, 0);
    edit->undo();
    EXPECT_EQ(form->Text1.text(), "z" + CrLf + "w");
    EXPECT_EQ(toWidgetText(form->Text1.text()), edit->document()->toPlainText());
    edit->redo();
    EXPECT_EQ(form->Text1.text(), "z1" + CrLf + "2" + CrLf + "3" + CrLf + "w");
    const QTextCursor cur = edit->textCursor();
    EXPECT_EQ(form->Text1.selStart(), widgetToModelOffset(form->Text1.text(), cur.position()));
    // Undone back to the text loaded, which the box then holds again.
    while (edit->document()->isUndoAvailable()) edit->undo();
    EXPECT_EQ(form->Text1.text(), "ab" + CrLf + "cd");
    // The program's text, set afterwards, is not taken for the user's edit.
    form->Text1.setText("x" + CrLf + "y");
    view_test::settle();
    select(3, 3);
    type(edit, "!");
    expectBox("x" + CrLf + "y!", 5, 0);
}

namespace {

// The editor with the keyboard's focus, and what the box is compared with.
class EditorBox : public Editor {
public:
    EditorBox()
    {
        if (edit) edit->setFocus();
    }
    forms::TextBox& box() { return form->Text1; }
    // The program's change at the box's caret, shown as the program shows it.
    void programTypes(const QString& text)
    {
        box().setSelText(text);
        settle();
    }
    void undo() { key(edit, Qt::Key_Z, {}, Qt::ControlModifier); }
    void redo() { key(edit, Qt::Key_Z, {}, Qt::ControlModifier | Qt::ShiftModifier); }
    void compose(const QString& preedit)
    {
        QInputMethodEvent e(preedit, {});
        QCoreApplication::sendEvent(edit, &e);
    }
    void commit(const QString& text)
    {
        QInputMethodEvent e;
        e.setCommitString(text);
        QCoreApplication::sendEvent(edit, &e);
    }
    // Empty when the box holds the editor's text and its caret; else what differs.
    std::string differs()
    {
        const QString shown = edit->document()->toPlainText();
        const QString held = box().text();
        std::ostringstream out;
        if (toWidgetText(held) != shown) {
            out << "text: box \"" << held.toStdString() << "\", editor \"" << shown.toStdString() << "\"";
            return out.str();
        }
        const QTextCursor cur = edit->textCursor();
        const ModelSelection sel = toModelSelection(held, cur.anchor(), cur.position());
        if (box().selStart() != sel.start || box().selLength() != sel.length)
            out << "caret: box " << box().selStart() << "+" << box().selLength() << ", editor " << sel.start << "+"
                << sel.length << " (editor " << cur.anchor() << " to " << cur.position() << ") in \"" << held.toStdString()
                << "\"";
        return out.str();
    }
};

// One run of random edits from seed: every step one of the ways text gets into the editor or
// out of it, then the box compared with the editor.
class RandomRun {
public:
    // loneBreak: the lone CR or LF the box holds, which the program's texts hold too; never
    // both, as the two brought together make one CR LF of the box where the editor shows two
    // lines.
    RandomRun(EditorBox& t, QPlainTextEdit* edit, forms::TextBox& box, unsigned seed, const QString& loneBreak)
        : t_(t), edit_(edit), box_(box), random_(seed), breaks_{CrLf, QStringLiteral("\u2029"), loneBreak}
    {
    }
    // The step done, described.
    std::string step()
    {
        const int length = edit_->document()->characterCount() - 1;
        switch (pick(17)) {
        case 0:
        case 1:
        case 2: {
            const QString c = letter();
            type(c);
            return "type " + c.toStdString();
        }
        case 3:
            QTest::keyClick(edit_, Qt::Key_Return);
            return "Enter";
        case 4:
            QTest::keyClick(edit_, Qt::Key_Backspace);
            return "Backspace";
        case 5:
            QTest::keyClick(edit_, Qt::Key_Delete);
            return "Delete";
        case 6: {
            static const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                                           Qt::Key_End};
            const Qt::Key k = keys[pick(6)];
            const bool shift = pick(3) == 0;
            QTest::keyClick(edit_, k, shift ? Qt::ShiftModifier : Qt::NoModifier);
            return "caret key " + std::to_string(int(k)) + (shift ? " with Shift" : "");
        }
        case 7: {
            const int a = pick(length + 1), p = pick(length + 1);
            t_.select(a, p);
            return "select " + std::to_string(a) + " to " + std::to_string(p);
        }
        case 8: {
            const QString text = someText();
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
            return "paste \"" + text.toStdString() + "\"";
        }
        case 9: {
            const QString text = someText();
            t_.commit(text);
            return "input method commits \"" + text.toStdString() + "\"";
        }
        case 10: {
            const QString preedit = QStringLiteral("пр").left(1 + pick(2));
            t_.compose(preedit);
            const std::string composed = "input method composes \"" + preedit.toStdString() + "\"";
            if (const std::string d = t_.differs(); !d.empty()) return composed + ": " + d;
            // Ended before the next key, as an input method ends what it composes; or left open
            // for an undo or redo, which commits it first.
            switch (pick(4)) {
            case 0:
                t_.commit(QStringLiteral("ы"));
                return composed + ", then commits";
            case 1:
                t_.compose(QString());
                return composed + ", then gives up";
            case 2:
                t_.undo();
                return composed + ", Ctrl+Z while it is open";
            default:
                t_.redo();
                return composed + ", Ctrl+Shift+Z while it is open";
            }
        }
        case 11: {
            // Several changes as one step of the history.
            QTextCursor cur = edit_->textCursor();
            cur.beginEditBlock();
            const QString first = someText();
            cur.insertText(first);
            cur.setPosition(pick(edit_->document()->characterCount()));
            cur.deleteChar();
            const QString second = letter();
            cur.insertText(second);
            cur.endEditBlock();
            return "edit block \"" + first.toStdString() + "\", a deletion, \"" + second.toStdString() + "\"";
        }
        case 12:
        case 13:
            t_.undo();
            return "Ctrl+Z";
        case 14:
            t_.redo();
            return "Ctrl+Shift+Z";
        case 15: {
            const QString text = programText();
            t_.programTypes(text);
            return "the program puts \"" + text.toStdString() + "\" at the caret";
        }
        default: {
            // The program's change of a part of the text, the caret where it leaves it.
            const int total = box_.length();
            const int start = offPair(pick(total + 1));
            const int gone = offPair(start + pick(std::min(total - start, 6) + 1)) - start;
            const QString text = programText();
            box_.setSelStart(start);
            box_.setSelLength(gone);
            box_.setSelText(text);
            if (pick(2)) {
                const int from = offPair(pick(box_.length() + 1));
                box_.setSelStart(from);
                box_.setSelLength(offPair(std::min(from + pick(3), box_.length())) - from);
            }
            settle();
            return "the program puts \"" + text.toStdString() + "\" at " + std::to_string(start) + " for " +
                   std::to_string(gone);
        }
        }
    }

private:
    // An offset of the box, moved off the middle of a CR LF pair or of a surrogate pair (where
    // the editor has no place for a caret).
    int offPair(int at)
    {
        const QString& text = box_.text();
        if (at <= 0 || at >= text.size()) return at;
        const bool crLf = text.at(at - 1) == u'\r' && text.at(at) == u'\n';
        return crLf || (text.at(at - 1).isHighSurrogate() && text.at(at).isLowSurrogate()) ? at - 1 : at;
    }
    int pick(int n) { return std::uniform_int_distribution<int>(0, std::max(n, 1) - 1)(random_); }
    QString letter()
    {
        static const QString letters[] = {"a", "b", " ", "ж", "Я", QStringLiteral("\U0001F600"), "[", "1"};
        return letters[pick(int(std::size(letters)))];
    }
    void type(const QString& c)
    {
        // A character beyond the basic plane comes as one key with its two halves as text.
        view_test::key(edit_, c.size() > 1 || c.at(0).unicode() >= 0x80 ? int(Qt::Key_unknown) : int(c.at(0).toUpper().unicode()),
                       c);
    }
    // A text of letters and line breaks of every kind the editor takes.
    QString someText()
    {
        static const QString breaks[] = {"\n", "\r", CrLf, QStringLiteral("\u2029")};
        QString text;
        for (int n = 1 + pick(5); n > 0; --n) text += pick(3) ? letter() : breaks[pick(int(std::size(breaks)))];
        return text;
    }
    QString programText()
    {
        QString text;
        for (int n = 1 + pick(4); n > 0; --n) text += pick(3) ? QStringLiteral("[b]") : breaks_[pick(int(breaks_.size()))];
        return text;
    }

    EditorBox& t_;
    QPlainTextEdit* edit_;
    forms::TextBox& box_;
    std::mt19937 random_;
    std::vector<QString> breaks_;
};

} // namespace

// Every step of a run of random edits leaves the box holding the editor's text and caret; a
// failure names its seed (KIPORA_EDIT_SEED runs that one alone) and the steps up to it.
TEST_F(EditorBox, HoldsWhatTheEditorShowsAfterEveryRandomEdit)
{
    ASSERT_NE(edit, nullptr);
    unsigned first = 1, last = 60;
    if (const QByteArray only = qgetenv("KIPORA_EDIT_SEED"); !only.isEmpty()) first = last = only.toUInt();
    for (unsigned seed = first; seed <= last; ++seed) {
        box().startHistory();
        const QString loneBreak = seed % 2 ? QStringLiteral("\n") : QStringLiteral("\r");
        box().setText("ab" + CrLf + "cd" + loneBreak + QStringLiteral("ef\u2029gh"));
        settle();
        RandomRun run(*this, edit, box(), seed, loneBreak);
        std::vector<std::string> steps;
        for (int i = 0; i < 250; ++i) {
            steps.push_back(run.step());
            std::string d = differs();
            // Every step ends the word an input method composed in it.
            if (d.empty() && !static_cast<view::TextEdit*>(edit)->composed().isEmpty()) d = "a word left composed";
            if (d.empty()) continue;
            std::string told;
            for (size_t k = steps.size() > 12 ? steps.size() - 12 : 0; k < steps.size(); ++k)
                told += "\n  " + std::to_string(k) + ": " + steps[k];
            FAIL() << "seed " << seed << ", step " << i << ": " << d << "\nthe last steps:" << told;
        }
    }
}

// The caret an undo leaves, where the undo moved it away and back: the text put back lies before
// the caret, which ends where it was.
TEST_F(EditorBox, TheCaretAfterAnUndoIsTheEditors)
{
    ASSERT_NE(edit, nullptr);
    box().setText("abcdef");
    settle();
    select(1, 3);
    QTest::keyClick(edit, Qt::Key_Delete);          // "adef"
    select(3, 3);
    undo();
    ASSERT_EQ(box().text(), "abcdef");
    EXPECT_EQ(differs(), "");
    redo();
    EXPECT_EQ(differs(), "");
}

// A composition of the input method changes nothing in the box until it is committed.
TEST_F(EditorBox, AComposedWordChangesNothingUntilCommitted)
{
    ASSERT_NE(edit, nullptr);
    box().setText("ab\ncd");
    settle();
    select(1, 1);
    const int before = form->changes;
    compose(QStringLiteral("пр"));
    EXPECT_EQ(box().text(), "ab\ncd");
    EXPECT_EQ(form->changes, before);
    commit(QStringLiteral("x"));
    EXPECT_EQ(box().text(), "axb\ncd");
    EXPECT_EQ(form->changes, before + 1);
    EXPECT_EQ(differs(), "");
}

// Typing right after the program's change and undone is undone alone: the program's change stays,
// and the next Ctrl+Z takes it, the typing before it left.
TEST_F(EditorBox, TypingAfterTheProgramsChangeIsAStepOfItsOwn)
{
    ASSERT_NE(edit, nullptr);
    box().startHistory();
    box().setText(QString());
    settle();
    type(edit, "helloa");
    box().setSelStart(6);
    programTypes("[b]");
    ASSERT_EQ(edit->toPlainText(), "helloa[b]");
    type(edit, "x");
    ASSERT_EQ(box().text(), "helloa[b]x");
    undo();
    EXPECT_EQ(box().text(), "helloa[b]");
    EXPECT_EQ(edit->toPlainText(), "helloa[b]");
    undo();
    EXPECT_EQ(box().text(), "helloa");
    undo();
    EXPECT_EQ(box().text(), "");
    EXPECT_EQ(differs(), "");
}
