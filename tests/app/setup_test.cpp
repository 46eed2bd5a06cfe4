// The main window's run-time set-up: the picture-button bars with their faces and places, the
// add-news paths and the lists of the editor and the site-settings panel, the stacked pages.
#include "app/Faces.h"
#include "app/Form1.h"
#include "app/Setup.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

struct SetUpWindow : ::testing::Test {
    testing_support::ProgramFolder pf;
    Form1 f{pf.platform()};
};

TEST_F(SetUpWindow, ListsHoldTheirItemsAndNoSelection)
{
    app::BuildPictureBars(f);
    app::FillEditorAndSiteLists(f);
    ASSERT_EQ(f.Combo1.listCount(), 25);
    EXPECT_EQ(f.Combo1.list(0), "-");
    EXPECT_EQ(f.Combo1.list(1), "(Не определено)");
    EXPECT_EQ(f.Combo1.list(2), "/load/0-0-0-0-1");
    EXPECT_EQ(f.Combo1.list(19), "/admin.php?mod=addnews&action=addnews");
    EXPECT_EQ(f.Combo1.list(24), "/publ/0-0-0-0-1");
    EXPECT_EQ(f.Combo2.items(), QStringList({"", "Игры", "Видео", "Программы", "Музыка", "Другое"}));
    ASSERT_EQ(f.Combo5.listCount(), 8);
    EXPECT_EQ(f.Combo5.list(1), "Картинку размещать по центру и заливать на САЙТ");
    EXPECT_TRUE(f.Combo5.list(4).endsWith(" макс. размер 250\u0445250 пикселей"));
    ASSERT_EQ(f.Combo6.listCount(), 12);
    EXPECT_EQ(f.Combo6.list(0), "(Без Подписи)");
    EXPECT_EQ(f.Combo6.list(11), "Download Links");
    ASSERT_EQ(f.Combo7.listCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(f.Combo7.list(i).endsWith(", ...")) << i;
        EXPECT_EQ(f.Combo7.list(i).count(", "), 3) << i;
    }
    EXPECT_NE(f.Combo7.list(0), f.Combo7.list(1));
    for (forms::ComboBox* c : {&f.Combo1, &f.Combo2, &f.Combo5, &f.Combo6, &f.Combo7}) EXPECT_EQ(c->listIndex(), -1);
}

TEST_F(SetUpWindow, BarsGetTheTwinsOwnFacesAndTheirPlaces)
{
    const forms::Picture panel = f.PictCom5[0].picture();
    const int panelLeft = f.PictCom5[0].left(), panelTop = f.PictCom5[0].top();
    app::BuildPictureBars(f);

    // Faces are the twins' very pictures.
    EXPECT_EQ(f.PictCom[1].picture(), app::NormalFace(f.Option1));
    EXPECT_EQ(f.PictCom[8].picture(), app::NormalFace(f.ComSaveOptions));
    EXPECT_EQ(f.PictCom2[0].picture(), app::PressedFace(f.Option3));
    EXPECT_EQ(f.PictCom2[20].picture(), app::PressedFace(f.ComLoadDirList));
    EXPECT_EQ(f.PictCom2[9].picture(), app::HoverFace(f.ComVardel));
    EXPECT_EQ(f.PictCom3[2].picture(), app::PressedFace(f.ComVID1));
    EXPECT_EQ(f.PictCom4[2].picture(), app::DisabledFace(f, f.PictCom4, 2));
    EXPECT_EQ(f.PictCom4[3].picture(), app::PressedFace(f.Option10));
    EXPECT_EQ(f.PictCom6[7].picture(), app::DisabledFace(f, f.PictCom6, 7));
    EXPECT_EQ(f.PictCom7[5].picture(), f.ComSavePROG.disabledPicture());
    EXPECT_EQ(f.Command21.caption(), "Перенести в ЧС");

    // The site panel keeps its designed picture on element 2.
    EXPECT_EQ(f.PictCom5[2].picture(), panel);
    EXPECT_EQ(f.PictCom5[2].left(), panelLeft);
    EXPECT_EQ(f.PictCom5[2].top(), panelTop);
    EXPECT_EQ(f.PictCom5[0].picture(), app::NormalFace(f.Command3));
    EXPECT_EQ(f.PictCom5[0].left(), 7150);

    // Places that later steps rely on.
    EXPECT_EQ(f.PictCom[1].left(), f.PictCom[0].left() + f.PictCom[0].width() + 120);
    EXPECT_EQ(f.PictCom1[0].top(), f.Command18.top() - 150);
    // The news-list toolbar's lower row: "Перенести" and "Найти" 610 below element 1's top,
    // the backdrops of the category filter and the search box 60 above it, the filter and the
    // box on their backdrop.
    EXPECT_EQ(f.PictCom1[4].top(), f.PictCom1[1].top() + 610);
    EXPECT_EQ(f.PictCom1[5].top(), f.PictCom1[1].top() + 610);
    EXPECT_EQ(f.PictCom1[6].top(), f.PictCom1[1].top() - 60);
    EXPECT_EQ(f.PictCom1[7].top(), f.PictCom1[1].top() - 60);
    EXPECT_EQ(f.Combo3.top(), f.PictCom1[6].top() + 450);
    EXPECT_EQ(f.Text12.top(), f.PictCom1[6].top() + 250);
    EXPECT_EQ(f.PictCom4[5].left(), f.PictCom1[0].left() + 1770);
    const int steps[] = {900, 900, 900, 1110, 1110, 1110, 1110};
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(f.PictCom6[i].left() - f.PictCom6[i - 1].left(), steps[i - 1]) << i;
    EXPECT_EQ(f.PictCom4[8].left(), f.PictCom4[6].left());
    EXPECT_EQ(f.PictCom4[8].top(), f.PictCom4[6].top());
    EXPECT_EQ(f.PictCom4[8].toolTipText(), "");
    EXPECT_EQ(f.PictCom2[12].left(), f.PictCom2[11].left() + f.PictCom2[11].width() + 50);
    EXPECT_EQ(f.PictCom2[14].left(), f.PictCom2[13].left() + f.PictCom2[13].width() + 200);
    EXPECT_EQ(f.PictCom2[11].top(), f.FrameNews.top() + 690);
    EXPECT_EQ(f.PictCom6[4].toolTipText(), "Сохранить настройки");
    EXPECT_EQ(f.Label3.left(), f.Combo2.left() - 50);
    EXPECT_EQ(f.Label3.height(), f.Combo2.height() + 100);
    // The frame lies behind the category box: the window stacks its controls in the order
    // they were made, so the label must come first.
    const auto& made = f.controls();
    EXPECT_LT(std::find(made.begin(), made.end(), &f.Label3), std::find(made.begin(), made.end(), &f.Combo2));

    // Hidden after the set-up: PictCom1(4), PictCom2(21), PictCom3(3) … (6), PictCom4(8).
    EXPECT_FALSE(f.PictCom1[4].visible());
    for (int i : {0, 1, 2, 3, 5, 6, 7}) EXPECT_TRUE(f.PictCom1[i].visible()) << i;
    EXPECT_FALSE(f.PictCom2[21].visible());
    for (int i = 3; i <= 6; ++i) EXPECT_FALSE(f.PictCom3[i].visible()) << i;
    EXPECT_FALSE(f.PictCom4[8].visible());
    for (int i : {1, 2, 3, 5, 6, 7, 8}) EXPECT_TRUE(f.PictCom[i].visible()) << i;
    for (int i = 9; i <= 20; ++i) EXPECT_TRUE(f.PictCom2[i].visible()) << i;
}

TEST_F(SetUpWindow, PagesAndEditorBoxesAreStackedAndTheFieldsEmptied)
{
    app::BuildPictureBars(f);
    f.Text1.setText("старое");
    f.Text7.setText("старое");
    f.Label1.setCaption("старое");
    f.Text6.setCaption("старое");
    app::ClearEditorAndStackPages(f);
    for (forms::TextBox* t : {&f.Text1, &f.Text2, &f.Text3, &f.Text4, &f.Text5, &f.Text7, &f.Text8, &f.Text9})
        EXPECT_EQ(t->text(), "") << t->name().toStdString();
    EXPECT_EQ(f.Label1.caption(), "");
    EXPECT_EQ(f.Text6.caption(), "");
    for (forms::Frame* fr : {&f.Frame7, &f.Frame10, &f.Frame5}) {
        EXPECT_EQ(fr->left(), 25);
        EXPECT_EQ(fr->top(), 1320);
    }
    for (forms::TextBox* t : {&f.Text3, &f.Text4, &f.Text5, &f.Text9}) {
        EXPECT_EQ(t->left(), f.Text2.left());
        EXPECT_EQ(t->top(), 250);
    }
    EXPECT_EQ(f.Text2.top(), 1000);
    EXPECT_EQ(f.ListView2.top(), f.Label1.top());
    EXPECT_EQ(f.List8.top(), f.List1.top());
}

} // namespace
