// The start-up sequence on a copy of the data package, the missing-install checks, the exit
// command and closing the window.
#include "AppTestSupport.h"

#include "app/Faces.h"
#include "app/Options.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

namespace {

using app_test::Window;

TEST(StartUp, EndsInMyNewsWithTheFirstSiteCurrentAndTheOptionsRewritten)
{
    Window w;
    // start() runs the whole start-up sequence on the fresh data package; every check below reads
    // the form or the fake platform it left behind, so they only mean something once it has
    // returned without throwing.
    w.start();
    Form1& f = w.f;
    // Any message box shown during start-up fails the test; boxesShown puts their texts in the
    // failure message so a broken run says which box appeared.
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());

    // The mode "МОИ НОВОСТИ": its page alone, its menu item checked, its option yellow.
    EXPECT_TRUE(f.Option8.value());
    // Only one page may be visible, so the four others are checked hidden too; this catches a mode
    // switch that shows its page without hiding the one before.
    EXPECT_TRUE(f.Frame10.visible());
    EXPECT_FALSE(f.FrameNews.visible());
    EXPECT_FALSE(f.Frame7.visible());
    EXPECT_FALSE(f.Frame5.visible());
    EXPECT_FALSE(f.Frame25.visible());
    EXPECT_TRUE(f.Edit_MyNews.checked());
    EXPECT_FALSE(f.Edit_News.checked());
    EXPECT_EQ(f.Option8.backColor(), 0x0000FFFF);
    // Button 0 of the mode bar stands for Option8, so its pressed face is how the bar marks this
    // mode as the one chosen.
    EXPECT_EQ(f.PictCom[0].picture(), app::PressedFace(f.Option8));
    EXPECT_FALSE(f.Edit_Film.enabled());
    EXPECT_FALSE(f.Edit_Clear.enabled());

    // No news: the editor modes are off and their tabs greyed.
    EXPECT_EQ(f.List6.listCount(), 0);
    // With List6 empty there is no news to edit, so both editor modes stay disabled and bar
    // buttons 1 and 2 take the disabled face; the later test with two news expects Option1's
    // normal face instead.
    EXPECT_FALSE(f.Option1.enabled());
    EXPECT_FALSE(f.Option2.enabled());
    EXPECT_EQ(f.PictCom[1].picture(), app::DisabledFace(f, f.PictCom, 1));
    EXPECT_EQ(f.PictCom[2].picture(), app::DisabledFace(f, f.PictCom, 2));

    // Announcements hidden, search box empty, start values.
    EXPECT_FALSE(f.LabelR[0].visible());
    EXPECT_FALSE(f.LabelR[1].visible());
    // LabelR[1] is placed directly below LabelR[0] even while both are hidden, so showing an
    // announcement later needs no new placement.
    EXPECT_EQ(f.LabelR[1].top(), f.LabelR[0].top() + f.LabelR[0].height());
    EXPECT_EQ(f.LabelR[1].height(), 900);
    EXPECT_EQ(f.Text12.text(), "");
    EXPECT_EQ(f.sSeparator, QString(36, u'-'));
    EXPECT_EQ(f.vHoverCode, -1);
    EXPECT_EQ(f.CleanupBoxNumber, 2);
    EXPECT_EQ(f.vTextActive, 0);
    // sAdress is the program folder with a trailing slash, so data paths such as
    // DateKP/Options.kpb can be appended to it as they stand.
    EXPECT_EQ(f.sAdress, w.pf.path() + "/");

    // The site base: all sites listed, row 0 current with its post.
    EXPECT_EQ(f.SiteListMode, "ВСЕ САЙТЫ");
    EXPECT_GT(f.List7.listCount(), 0);
    // ASSERT rather than EXPECT, because the lines below read List1.list(0) and would index an
    // empty list.
    ASSERT_GT(f.List1.listCount(), 0);
    EXPECT_EQ(f.List1.listIndex(), 0);
    EXPECT_EQ(f.CurrentSiteIndex, 0);
    EXPECT_EQ(f.Text6.caption(), f.List1.list(0));
    EXPECT_FALSE(f.Text7.text().isEmpty());
    EXPECT_EQ(f.sLastPost, f.Text7.text());
    // Each of elements 1 to 14 is checked on its own so that a failure names the missing index.
    for (int i = 1; i <= 14; ++i) EXPECT_TRUE(f.ListBAZA.exists(i)) << i;

    // The options file now carries today's date; the hot keys are those of the file.
    const QStringList options = rt::ReadLines(w.pf.readText("DateKP/Options.kpb"));
    // The rewrite leaves exactly 14 lines; the next test shows a fifteenth line being dropped by
    // the same rewrite.
    ASSERT_EQ(options.size(), 14);
    EXPECT_EQ(options[0], "12-12-2026");
    EXPECT_EQ(f.vOptionsDate, "12-12-2026");
    EXPECT_EQ(f.vHotKeys1, 116);
    EXPECT_EQ(f.HotKeys5.caption(), "Копировать ССЫЛКИ  (F9)");

    // The missing category list was prepared.
    EXPECT_TRUE(w.pf.exists("MyNews/NewsCategory.kph"));
}

// Even when the first line already holds the value start-up would write there, the file is
// rewritten rather than left alone; the trailing fifteenth line is the evidence, since only a
// rewrite drops it.
TEST(StartUp, SecondStartOnTheSameDayStillRewritesTheOptionsFile)
{
    Window w;
    // Written today by another program: a fifteenth line, which the rewrite drops.
    w.pf.writeText("DateKP/Options.kpb",
                   "12-12-2026\r\nF5\r\nF6\r\nF7\r\nF8\r\nF9\r\nF1\r\nYES\r\nNO\r\n\r\nNO\r\nYES\r\nYES\r\n0\r\nNO\r\n");
    w.start();
    // Besides the dropped line, the thirteenth line comes back as NO where the file held YES, and
    // sDopOption3 below holds that same NO.
    EXPECT_EQ(rt::ReadLines(w.pf.readText("DateKP/Options.kpb")),
              QStringList({"12-12-2026", "F5", "F6", "F7", "F8", "F9", "F1", "YES", "NO", "", "NO", "YES", "NO", "0"}));
    EXPECT_EQ(w.f.sDopOption3, "NO");
}

// Two news are written before start-up; start-up selects the last row, index 1, loads it into the
// editor and enables both editor modes.
TEST(StartUp, LoadsTheLastNewsAndEnablesTheEditorModes)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    app_test::addNews(w.pf, 2, "Вторая", "Видео");
    w.start();
    Form1& f = w.f;
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    EXPECT_EQ(f.List6.listCount(), 2);
    EXPECT_EQ(f.List6.listIndex(), 1);
    EXPECT_EQ(f.CurrentNewsNumber, 2);
    EXPECT_EQ(f.Text1.text(), "Вторая");
    EXPECT_EQ(f.Combo2.text(), "Видео");
    EXPECT_TRUE(f.Option1.enabled());
    EXPECT_TRUE(f.Option2.enabled());
    EXPECT_EQ(f.PictCom[1].picture(), app::NormalFace(f.Option1));
    EXPECT_TRUE(f.Frame10.visible());
    // Only the first two lines are compared, so the category file may hold more lines after the
    // categories of the two news.
    EXPECT_EQ(rt::ReadLines(w.pf.readText("MyNews/NewsCategory.kph")).mid(0, 2), QStringList({"Игры", "Видео"}));
}

TEST(StartUp, MissingInstallationItemIsNamedAndEndsTheProgram)
{
    // Where a second item is missing too, the first in table order is named.
    struct Case { const char* remove; const char* alsoRemove; const char* kind; const char* named; };
    // Each alsoRemove item comes later in the check order, or is empty, so the named item is
    // always the first field; for example removing Pict and MyNews names Pict, which shows Pict is
    // checked before MyNews. Folders are reported as Каталог, files as Файл.
    const Case cases[] = {
        {"DateKP", "", "Каталог", "DateKP"},
        {"Pict", "MyNews", "Каталог", "Pict"},
        {"MyNews", "DateKP/Date.kpb", "Каталог", "MyNews"},
        {"DateKP/Date.kpb", "Pict/DownLoad3.jpg", "Файл", "DateKP/Date.kpb"},
        {"DateKP/Programs.kpb", "", "Файл", "DateKP/Programs.kpb"},
        {"DateKP/Options.kpb", "Pict/DownLoad1.jpg", "Файл", "DateKP/Options.kpb"},
        {"Pict/DownLoad1.jpg", "", "Файл", "Pict/DownLoad1.jpg"},
        {"Pict/DownLoad2.jpg", "Pict/DownLoad3.jpg", "Файл", "Pict/DownLoad2.jpg"},
        {"Pict/DownLoad3.jpg", "", "Файл", "Pict/DownLoad3.jpg"},
    };
    for (const Case& c : cases) {
        // A fresh Window for each case, so one removal cannot carry over into the next.
        Window w;
        w.pf.remove(c.remove);
        // An empty alsoRemove means only one item is missing; *c.alsoRemove tests its first
        // character.
        if (*c.alsoRemove) w.pf.remove(c.alsoRemove);
        // Ending the program throws ProgramEnded from the fake platform, which lets the loop go on
        // to inspect the window left behind.
        EXPECT_THROW(w.start(), platform::ProgramEnded) << c.remove;
        EXPECT_EQ(w.fake().exitStatus(), 1) << c.remove;   // the process reports the failure
        ASSERT_EQ(w.fake().boxes.size(), 1) << c.remove;
        const auto& box = w.fake().boxes[0];
        EXPECT_EQ(box.text, QString("ВНИМАНИЕ!!!\r\n\r\n") + c.kind + "\r\n" + w.pf.path() + "/" + c.named +
                                "\r\nне найден или повреждён.\r\n\r\nПереустановка программы решит эту проблему!!!")
            << c.remove;
        EXPECT_EQ(box.title, "Kipora KR v 2.7.1 - Критическая ошибка");
        EXPECT_EQ(box.icon(), rt::vbCritical);
        EXPECT_EQ(box.buttons(), rt::vbOKOnly);
        // The steps before the checks ran, nothing after them: no options read, no mode entered.
        EXPECT_EQ(w.f.SiteListMode, "ВСЕ САЙТЫ");
        EXPECT_EQ(w.f.Combo3.text(), "ВСЕ НОВОСТИ");
        EXPECT_TRUE(w.f.ListBAZA.exists(14));
        EXPECT_EQ(w.f.ListNoFO.left(), 8200);
        EXPECT_TRUE(w.f.sHotKeys1.isEmpty());
        EXPECT_FALSE(w.f.Option8.value());
    }
}

// The program's file could not be found (no /proc, a name that finds nothing): nothing is
// looked for under "/" or the current folder; the box says why the folder is not known.
TEST(StartUp, AProgramFolderNotKnownIsToldWithItsReasonAndEndsTheProgram)
{
    // An empty folder and a relative name are both treated as unknown; folderUnknownWhy supplies
    // the reason that the box quotes after the colon.
    for (const QString& folder : {QString(), QStringLiteral("relative")}) {
        Window w;
        w.fake().folder = folder;
        w.fake().folderUnknownWhy = QStringLiteral("причина");
        EXPECT_THROW(w.start(), platform::ProgramEnded);
        EXPECT_EQ(w.fake().exitStatus(), 1);
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        const auto& box = w.fake().boxes[0];
        EXPECT_EQ(box.text, "ВНИМАНИЕ!!!\r\n\r\nКаталог программы не найден: причина\r\n\r\nБез него программа не "
                            "найдёт свои данные. Запустите её по полному пути к её файлу.");
        EXPECT_EQ(box.title, "Kipora KR v 2.7.1 - Критическая ошибка");
        EXPECT_EQ(box.icon(), rt::vbCritical);
        EXPECT_TRUE(w.f.sAdress.isEmpty());   // no path was built from it
    }
}

// Two faults at once: MyNews is replaced by a plain file of that name, and Date.kpb exists only as
// a hidden dot-file. The single box names Date.kpb, so MyNews, checked earlier, passed, while the
// hidden file did not count.
TEST(StartUp, HiddenFileIsMissingAndPlainFileNamedLikeAFolderPasses)
{
    {
        Window w;
        w.pf.remove("MyNews");
        w.pf.writeText("MyNews", "");
        w.pf.remove("DateKP/Date.kpb");
        w.pf.writeText("DateKP/.Date.kpb", "");
        EXPECT_THROW(w.start(), platform::ProgramEnded);
        ASSERT_EQ(w.fake().boxes.size(), 1);
        EXPECT_TRUE(w.fake().boxes[0].text.contains("Файл\r\n" + w.pf.path() + "/DateKP/Date.kpb\r\n"));
    }
}

// Answers are queued on the fake platform before the click and handed out in order to the boxes
// shown; here the only box gets vbNo.
TEST(ExitCommand, SavesTheNewsAsksAndGoesOnAfterNo)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.start();
    Form1& f = w.f;
    f.Text1.setText("Исправленная");
    w.fake().answers.push_back(rt::vbNo);
    // Button 7 of the mode bar is the exit command; after the click its face goes back to
    // Command1's normal face.
    f.PictCom.MouseDown(7, 1, 0, 0, 0);

    ASSERT_EQ(w.fake().boxes.size(), 1);
    const auto& box = w.fake().boxes[0];
    EXPECT_EQ(box.text, "Вы точно хотите выйти?");
    EXPECT_EQ(box.title, "Kipora KR v 2.7.1");
    // The style is the sum of the button and icon constants, as the box call takes them.
    EXPECT_EQ(box.style, rt::vbYesNo + rt::vbInformation);
    EXPECT_FALSE(w.fake().programEnded());
    // The edit is on disk although the user declined to exit, so the save runs before the
    // question.
    EXPECT_TRUE(w.pf.readText("MyNews/0001.txt").contains("Исправленная"));
    EXPECT_EQ(f.List6.listIndex(), 0);
    EXPECT_EQ(f.PictCom[7].picture(), app::NormalFace(f.Command1));
}

TEST(ExitCommand, YesEndsTheProgram)
{
    Window w;
    w.start();
    w.fake().answers.push_back(rt::vbYes);
    // The File_Exit menu item takes the same path as bar button 7; answering yes ends the program
    // with status 0.
    EXPECT_THROW(w.f.File_Exit.Click(), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 0);
    EXPECT_TRUE(w.fake().programEnded());
}

TEST(CloseWindow, TitleBarCloseSavesTheNewsThenEnds)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.start();
    w.f.Text1.setText("Правка перед закрытием");
    // Closing by the title bar asks nothing: no box is shown, the edit is saved and the status is
    // 0.
    EXPECT_THROW(w.f.userClosed(), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 0);
    EXPECT_TRUE(w.fake().boxes.isEmpty());
    EXPECT_TRUE(w.pf.readText("MyNews/0001.txt").contains("Правка перед закрытием"));
}

TEST(MinimiseCommand, LeavesPagesAndFieldsAsTheyWere)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.start();
    Form1& f = w.f;
    const QString text7 = f.Text7.text();
    // Minimising changes only windowState; the page, the fields and the list selection stay as
    // they were.
    f.Vid_Min.Click();
    EXPECT_EQ(f.windowState(), forms::vbMinimized);
    EXPECT_TRUE(f.Frame10.visible());
    EXPECT_EQ(f.Text1.text(), "Первая");
    EXPECT_EQ(f.Text7.text(), text7);
    EXPECT_EQ(f.List6.listIndex(), 0);
}

} // namespace
