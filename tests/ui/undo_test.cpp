// The real window: what the tag row and the clean-up put into the box the user edits is one
// undo step, the typing before it stays in the box's history, another news begins it afresh,
// and an undo that would take the news past the bound is refused as a paste is.
#include "app/Form1.h"
#include "app/Form3.h"
#include "platform/Platform.h"
#include "ui/RealWindow.h"

#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using view_test::key;

struct TagCase {
    const char* name;
    int element;     // of the tag row PictCom2
    int chosen;      // the chooser page's button pressed (spoiler or colour), -1: none
    const char* open;
    const char* close;
};

void PrintTo(const TagCase& c, std::ostream* os) { *os << c.name; }

class TagRow : public real_window::Test, public ::testing::WithParamInterface<TagCase> {
protected:
    QPlainTextEdit* shortNews()
    {
        return qobject_cast<QPlainTextEdit*>(host->widget(f->Text2));
    }
    // Presses the tag row's element; a chooser's page has its button pressed once it shows.
    void press(const TagCase& c)
    {
        if (c.chosen < 0) {
            mouseDown(f->PictCom2, c.element);
            return;
        }
        bool pressed = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            Form3* d = f->Form3Slot.current();
            if (pressed || !d || !d->visible()) return;
            auto& page = c.element == 17 ? d->Pict3Com6 : d->Pict3Com5;
            QWidget* button = page.exists(c.chosen) ? host->widget(page[c.chosen]) : nullptr;
            if (!button || !button->isVisible()) return;
            pressed = true;
            poll.stop();
            QTest::mouseClick(button, Qt::LeftButton);
        });
        poll.start();
        mouseDown(f->PictCom2, c.element);
        EXPECT_TRUE(pressed) << "the chooser's page showed no button to press";
    }
    void undo(QWidget* w) { key(w, Qt::Key_Z, {}, Qt::ControlModifier); }
    void redo(QWidget* w) { key(w, Qt::Key_Z, {}, Qt::ControlModifier | Qt::ShiftModifier); }
};

// In the short news, " abc" typed at the end, "abc" selected, the element pressed: the tags
// stand around "abc"; Ctrl+Z takes them away, a second Ctrl+Z the typing; Ctrl+Shift+Z brings
// back each. The model, and with it the news saved, follows each step.
TEST_P(TagRow, AnInsertIsOneUndoStepAfterTheTyping)
{
    const TagCase& c = GetParam();
    mouseDown(f->PictCom, 1);         // the editor
    QPlainTextEdit* box = shortNews();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    const QString loaded = f->Text2.text();
    ASSERT_FALSE(loaded.isEmpty());
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    key(box, Qt::Key_End, {}, Qt::ControlModifier);
    view_test::type(box, QStringLiteral(" abc"));
    for (int i = 0; i < 3; ++i) key(box, Qt::Key_Left, {}, Qt::ShiftModifier);
    view_test::settle();
    ASSERT_EQ(box->textCursor().selectedText(), QStringLiteral("abc"));
    const QString typed = loaded + QStringLiteral(" abc");
    ASSERT_EQ(f->Text2.text(), typed);

    press(c);
    view_test::settle();
    const QString tagged = loaded + u' ' + QString::fromUtf8(c.open) + QStringLiteral("abc") + QString::fromUtf8(c.close);
    ASSERT_EQ(f->Text2.text(), tagged);
    ASSERT_EQ(box->toPlainText(), tagged);
    // (After a chooser's modal page the offscreen platform activates no window again.)
    if (c.chosen < 0) {
        EXPECT_TRUE(box->hasFocus());
    }
    EXPECT_EQ(box->textCursor().position(), loaded.size() + 1);   // before the opening tag

    const QStringList steps{typed, loaded, typed, tagged};
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        if (i < 2) undo(box);
        else redo(box);
        view_test::settle();
        seen << f->Text2.text();
        EXPECT_EQ(box->toPlainText(), f->Text2.text());
    }
    EXPECT_EQ(seen.join(u'|').toStdString(), steps.join(u'|').toStdString());
}

const TagCase TagCases[] = {
    {"Bold", 11, -1, "[b]", "[/b]"},
    {"Underline", 12, -1, "[u]", "[/u]"},
    {"Italic", 13, -1, "[i]", "[/i]"},
    {"Left", 14, -1, "[left]", "[/left]"},
    {"Center", 15, -1, "[center]", "[/center]"},
    {"Right", 16, -1, "[right]", "[/right]"},
    {"SpoilerScreenshots", 17, 1, "[spoiler=Скриншоты]", "[/spoiler]"},
    {"ColorRed", 18, 0, "[color=red]", "[/color]"},
    {"ColorGreen", 18, 5, "[color=green]", "[/color]"},
    {"Video", 19, -1, "[video]", "[/video]"},
};

INSTANTIATE_TEST_SUITE_P(RealWindow, TagRow, ::testing::ValuesIn(TagCases),
                         [](const ::testing::TestParamInfo<TagCase>& info) { return info.param.name; });

using CleanUp = real_window::Test;

// The clean-up of the switch to the templates puts spaces into the short news; back in the
// editor, one Ctrl+Z takes them away and the next the typing.
TEST_F(CleanUp, IsOneUndoStepInTheBoxItCleaned)
{
    mouseDown(f->PictCom, 1);
    QPlainTextEdit* box = qobject_cast<QPlainTextEdit*>(host->widget(f->Text2));
    ASSERT_NE(box, nullptr);
    const QString loaded = f->Text2.text();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    key(box, Qt::Key_End, {}, Qt::ControlModifier);
    view_test::type(box, QStringLiteral(" a,b"));
    const QString typed = loaded + QStringLiteral(" a,b");
    ASSERT_EQ(f->Text2.text(), typed);
    mouseDown(f->PictCom, 2);         // the templates: cleaned and saved
    const QString cleaned = f->Text2.text();
    ASSERT_EQ(cleaned, loaded + QStringLiteral(" a, b"));
    mouseDown(f->PictCom, 1);
    ASSERT_TRUE(box->isVisible());
    ASSERT_EQ(box->toPlainText(), cleaned);
    box->setFocus();
    key(box, Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_EQ(f->Text2.text(), typed);
    key(box, Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_EQ(f->Text2.text(), loaded);
}

// Another news selected: nothing typed into the news before can be undone into it.
TEST_F(CleanUp, AnotherNewsBeginsTheBoxesHistoriesAfresh)
{
    mouseDown(f->PictCom, 1);
    QPlainTextEdit* box = qobject_cast<QPlainTextEdit*>(host->widget(f->Text2));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    view_test::type(box, QStringLiteral("typed "));
    ASSERT_GE(f->List6.listCount(), 2);
    const int other = f->List6.listIndex() == 0 ? 1 : 0;
    run([&] { f->List6.setListIndex(other); });
    const QString loaded = f->Text2.text();
    ASSERT_FALSE(loaded.startsWith(QStringLiteral("typed")));
    box->setFocus();
    key(box, Qt::Key_Z, {}, Qt::ControlModifier);
    view_test::settle();
    EXPECT_EQ(f->Text2.text(), loaded);
    EXPECT_EQ(box->toPlainText(), loaded);
}

using NewsSizeBound = real_window::Test;

// A news near the bound: lines taken out of the full news, as many put into the short news by a
// paste; Ctrl+Z in the full news would take the news past what a news file holds. It is refused
// with the paste's message, and every text stays as it was; once the paste is undone, it goes.
TEST_F(NewsSizeBound, AnUndoPastTheBoundIsRefusedAsAPasteIs)
{
    const QString line = QString(998, u'a') + QStringLiteral("\r\n");
    const qint64 lines = (platform::Platform::MaxReadBytes - 100 * 1024) / line.size();
    QString full;
    full.reserve(lines * line.size());
    for (qint64 i = 0; i < lines; ++i) full += line;
    run([&] {
        f->Text3.startHistory();
        f->Text3.setText(full);
    });
    mouseDown(f->PictCom, 1);
    mouseDown(f->PictCom2, 1);        // the full news
    auto* fullBox = qobject_cast<QPlainTextEdit*>(host->widget(f->Text3));
    ASSERT_NE(fullBox, nullptr);
    ASSERT_TRUE(view_test::waitFor([&] { return fullBox->isVisible(); }));
    fullBox->setFocus();
    const int taken = 1024;           // lines, about 1 MiB
    QTextCursor head(fullBox->document());
    head.setPosition(taken * int(line.size() - 1), QTextCursor::KeepAnchor);
    fullBox->setTextCursor(head);
    key(fullBox, Qt::Key_Delete);
    const QString shortened = full.mid(taken * line.size());
    ASSERT_EQ(f->Text3.text().size(), shortened.size());

    mouseDown(f->PictCom2, 0);        // the short news
    auto* shortBox = qobject_cast<QPlainTextEdit*>(host->widget(f->Text2));
    ASSERT_NE(shortBox, nullptr);
    shortBox->setFocus();
    key(shortBox, Qt::Key_End, {}, Qt::ControlModifier);
    const QString pasted(taken * int(line.size()) - 50 * 1024, u'p');
    auto* offered = new QMimeData;
    offered->setText(pasted);
    QGuiApplication::clipboard()->setMimeData(offered);
    key(shortBox, Qt::Key_V, {}, Qt::ControlModifier);
    view_test::settle();
    const QString shortNews = f->Text2.text();
    ASSERT_TRUE(shortNews.endsWith(pasted));
    ASSERT_TRUE(platform.boxes.isEmpty()) << platform.boxes.join(u'\n').toStdString();

    mouseDown(f->PictCom2, 1);
    ASSERT_TRUE(view_test::waitFor([&] { return fullBox->isVisible(); }));
    fullBox->setFocus();
    key(fullBox, Qt::Key_Z, {}, Qt::ControlModifier);
    view_test::settle();
    ASSERT_EQ(platform.boxes.size(), 1);
    EXPECT_TRUE(platform.boxes[0].contains(QStringLiteral("Текст не вставлен: с ним файл новости ")))
        << platform.boxes[0].toStdString();
    EXPECT_EQ(f->Text3.text().size(), shortened.size());
    EXPECT_EQ(fullBox->document()->characterCount() - 1, shortened.size() - (lines - taken));
    EXPECT_EQ(f->Text2.text(), shortNews);

    // The paste undone, the news has room for the lines again.
    mouseDown(f->PictCom2, 0);
    shortBox->setFocus();
    key(shortBox, Qt::Key_Z, {}, Qt::ControlModifier);
    ASSERT_FALSE(f->Text2.text().endsWith(pasted));
    mouseDown(f->PictCom2, 1);
    fullBox->setFocus();
    key(fullBox, Qt::Key_Z, {}, Qt::ControlModifier);
    view_test::settle();
    EXPECT_EQ(platform.boxes.size(), 1);
    EXPECT_EQ(f->Text3.text().size(), full.size());
    QGuiApplication::clipboard()->clear();
}

} // namespace
