// Every way the user puts text into a text box of the view (Ctrl+V, Shift+Insert, the context
// menu's Paste, the middle button, a drop), in a one-line and a multi-line box: the offered
// text is read once, the model is asked once with what goes where, and a text it refuses
// leaves the box as it was.
#include "view/QtHost.h"

#include "fake/FakePlatform.h"
#include "forms/Form.h"
#include "view/Widgets.h"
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

class BoxForm : public Form {
public:
    explicit BoxForm(platform::Platform& p) : Form(p, QStringLiteral("BoxForm"))
    {
        move(300, 450, 9120, 7695);
        Text1.move(150, 150, 6000, 300);
        Text2.multiLine = true;
        Text2.scrollBars = 2;
        Text2.move(150, 600, 6000, 3000);
    }
    TextBox Text1{*this, "Text1"};
    TextBox Text2{*this, "Text2"};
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

class Pasting : public ::testing::TestWithParam<PasteCase> {
protected:
    Pasting()
    {
        view_test::app();
        forms::setFormHost(platform, &host);
        form = std::make_unique<BoxForm>(platform);
    }
    ~Pasting() override
    {
        form.reset();
        settle();
    }
    platform::FakePlatform platform;
    view::QtHost host{platform};
    std::unique_ptr<BoxForm> form;
};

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
    switch (c.way) {
    case Way::CtrlV:
        clipboard->setMimeData(offered);
        key(widget, Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        break;
    case Way::ShiftInsert:
        clipboard->setMimeData(offered);
        key(widget, Qt::Key_Insert, {}, Qt::ShiftModifier);
        break;
    case Way::Menu: {
        clipboard->setMimeData(offered);
        std::unique_ptr<QMenu> menu(c.multiLine ? static_cast<QPlainTextEdit*>(widget)->createStandardContextMenu()
                                                : static_cast<view::LineEdit*>(widget)->contextMenu());
        QAction* paste = pasteEntry(menu.get());
        ASSERT_NE(paste, nullptr);
        EXPECT_TRUE(paste->isEnabled());
        EXPECT_EQ(offered->reads(), 0);   // the menu asks only whether there is a text
        paste->trigger();
        break;
    }
    case Way::MiddleButton: {
        clipboard->setMimeData(offered, QClipboard::Selection);
        QWidget* area = c.multiLine ? static_cast<QPlainTextEdit*>(widget)->viewport() : widget;
        QTest::mouseClick(area, Qt::MiddleButton, {}, QPoint(area->width() - 3, 5));
        break;
    }
    case Way::Drop: {
        dragged.reset(offered);
        // Dropped behind the end of the text.
        QWidget* area = c.multiLine ? static_cast<QPlainTextEdit*>(widget)->viewport() : widget;
        const QPoint at = c.multiLine ? static_cast<QPlainTextEdit*>(widget)->cursorRect(
                                            [&] { QTextCursor end(static_cast<QPlainTextEdit*>(widget)->document());
                                                  end.movePosition(QTextCursor::End);
                                                  return end; }()).center()
                                      : QPoint(widget->width() - 3, widget->height() / 2);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        // Qt hands a drop only to the widget that took the drag's enter and moves.
        QDragEnterEvent enter(at, actions, offered, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(at, actions, offered, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(at, actions, offered, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::CopyAction);
        QCoreApplication::sendEvent(area, &drop);
        EXPECT_EQ(drop.isAccepted(), c.accepted);
        break;
    }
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

} // namespace
