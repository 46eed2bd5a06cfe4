// The real window's menu "Правка" as the user opens it from the menu bar: its four mode items
// show their check boxes from the start, the mode shown checked; choosing one moves the check to
// it, and choosing the mode shown, or one that cannot be entered, leaves the checks as they were.
#include "app/Form1.h"
#include "ui/RealWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <array>

namespace {

struct ModeItem {
    const char* caption;
    forms::MenuItem Form1::*item;
};

const std::array<ModeItem, 4> ModeItems = {{
    {"Режим - МОИ НОВОСТИ", &Form1::Edit_MyNews},
    {"Режим - РЕДАКТИРОВАТЬ НОВОСТЬ", &Form1::Edit_News},
    {"Режим - ШАБЛОНЫ", &Form1::Edit_Shablon},
    {"Режим - ПРОГРАММЫ", &Form1::Edit_Programs},
}};

class EditMenu : public real_window::Test {
protected:
    // Opens "Правка" with a click on the menu bar and clicks the item in it.
    void choose(forms::MenuItem Form1::*item)
    {
        QMenuBar* bar = host->window(*f)->menuBar();
        QAction* title = host->action(f->Edit);
        ASSERT_NE(title, nullptr);
        QMenu* menu = title->menu();
        ASSERT_NE(menu, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
        ASSERT_TRUE(view_test::waitFor([&] { return menu->isVisible(); })) << "\"Правка\" did not open";
        QAction* entry = host->action(f.get()->*item);
        ASSERT_NE(entry, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        ASSERT_TRUE(view_test::waitFor([&] { return !menu->isVisible(); })) << "\"Правка\" stayed open";
        view_test::settle();
    }
    // Chooses item; then option's mode is shown and checked alone is checked.
    void chooseAndExpect(forms::MenuItem Form1::*item, forms::OptionButton Form1::*option,
                         forms::MenuItem Form1::*checked)
    {
        SCOPED_TRACE((f.get()->*item).caption().toStdString());
        choose(item);
        EXPECT_TRUE((f.get()->*option).value());
        expectChecked(checked);
    }
    // Every mode item shows its check box, checked for the mode given only, as the model holds.
    void expectChecked(forms::MenuItem Form1::*on)
    {
        for (const ModeItem& m : ModeItems) {
            SCOPED_TRACE(m.caption);
            QAction* a = host->action(f.get()->*m.item);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->text(), QString::fromUtf8(m.caption));
            EXPECT_TRUE(a->isCheckable());
            EXPECT_EQ(a->isChecked(), m.item == on);
            EXPECT_EQ((f.get()->*m.item).checked(), m.item == on);
        }
    }
};

class EditMenuNoNews : public EditMenu {
protected:
    EditMenuNoNews() { newsAtStart = 0; }
};

} // namespace

TEST_F(EditMenu, ModeItemsShowTheirCheckBoxesFromTheStart)
{
    expectChecked(&Form1::Edit_MyNews);
    // The other items of "Правка" are no modes: no check box.
    for (forms::MenuItem* other : {&f->Edit_Film, &f->Edit_Video, &f->Edit_BigGame, &f->Edit_MiniGame,
                                   &f->Edit_Program, &f->Edit_music, &f->Edit_Clear, &f->Edit_Options}) {
        QAction* a = host->action(*other);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isCheckable()) << other->caption().toStdString();
    }
    chooseAndExpect(&Form1::Edit_Programs, &Form1::Option9, &Form1::Edit_Programs);
    chooseAndExpect(&Form1::Edit_Programs, &Form1::Option9, &Form1::Edit_Programs);   // the mode shown, again
    chooseAndExpect(&Form1::Edit_News, &Form1::Option1, &Form1::Edit_News);
    chooseAndExpect(&Form1::Edit_MyNews, &Form1::Option8, &Form1::Edit_MyNews);
}

// Without a news, "ШАБЛОНЫ" and "РЕДАКТИРОВАТЬ НОВОСТЬ" cannot be entered: their items stay
// unchecked when chosen, and the mode shown keeps its check.
TEST_F(EditMenuNoNews, AModeThatCannotBeEnteredStaysUnchecked)
{
    ASSERT_FALSE(f->Option2.enabled());
    expectChecked(&Form1::Edit_MyNews);
    chooseAndExpect(&Form1::Edit_Shablon, &Form1::Option8, &Form1::Edit_MyNews);
    chooseAndExpect(&Form1::Edit_News, &Form1::Option8, &Form1::Edit_MyNews);
}
