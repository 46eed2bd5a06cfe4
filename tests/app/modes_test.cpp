// The four window modes entered from the main toolbar and the menu "Правка", the refusal of
// "ШАБЛОНЫ" without a category, the web items of "Помощь" and the web-search button.
#include "AppTestSupport.h"

#include "app/Faces.h"
#include "app/Modes.h"
#include "app/Shell.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using app_test::Window;

// Checks the window's four modes as entered from the toolbar and the "Правка" menu. Each test
// drives Form1 through a Window fixture whose program folder holds written news, then reads the
// controls, the fake platform's boxes, notices, clipboard and opened pages, and the news files on
// disk. ModeCase rows tie each mode to its toolbar tab and to the option, frame and menu-item
// members it must switch, and expectMode walks every row so that one mode on means the other three
// off. Other tests cover unsavable characters reported as a notice or a box, the post built in
// "ШАБЛОНЫ", selective clean-up, refusals, the menu layout and the web pages opened.
struct ModeCase {
    const char* name;
    int tab;                            // the toolbar tab that enters it
    // Member pointers read with f.*, so one table row names a mode's option button, page frame and
    // menu item without code per mode.
    forms::OptionButton Form1::*option;
    forms::Frame Form1::*page;
    forms::MenuItem Form1::*item;
    bool editorItems;                   // examples and "Очистить всё" enabled
};

// Rows follow the toolbar tabs, so Modes[i].tab is i; the tests index this table by tab number and
// expectMode's options array follows the same order.
const ModeCase Modes[] = {
    {"МОИ НОВОСТИ", 0, &Form1::Option8, &Form1::Frame10, &Form1::Edit_MyNews, false},
    {"РЕДАКТИРОВАТЬ НОВОСТЬ", 1, &Form1::Option1, &Form1::FrameNews, &Form1::Edit_News, true},
    {"ШАБЛОНЫ", 2, &Form1::Option2, &Form1::Frame7, &Form1::Edit_Shablon, false},
    {"ПРОГРАММЫ", 3, &Form1::Option9, &Form1::Frame5, &Form1::Edit_Programs, false},
};

// Asserts that m is the only mode on. For every row it checks the option value, frame visibility,
// menu check mark, back colour (ModeColor or Command1's colour) and toolbar face against whether
// that row is m.
void expectMode(Form1& f, const ModeCase& m)
{
    SCOPED_TRACE(m.name);
    // A tab's face is derived from the option button at the same position, so this array must stay
    // in the order of Modes.
    const std::array<forms::OptionButton*, 4> options = {&f.Option8, &f.Option1, &f.Option2, &f.Option9};
    for (const ModeCase& other : Modes) {
        // Rows are compared by address, so m must be a reference into Modes itself; a copied
        // ModeCase would match no row and fail every check.
        const bool on = &other == &m;
        EXPECT_EQ((f.*other.option).value(), on) << other.name;
        EXPECT_EQ((f.*other.page).visible(), on) << other.name;
        EXPECT_EQ((f.*other.item).checked(), on) << other.name;
        EXPECT_EQ((f.*other.option).backColor(), on ? app::ModeColor : f.Command1.backColor()) << other.name;
        const forms::OptionButton& twin = *options[size_t(other.tab)];
        EXPECT_EQ(f.PictCom[other.tab].picture(), on ? app::PressedFace(twin) : app::NormalFace(twin)) << other.name;
    }
    // Only the editor mode enables the examples and "Очистить всё"; editorItems is true in its row
    // alone.
    for (forms::MenuItem* item : {&f.Edit_Film, &f.Edit_Video, &f.Edit_BigGame, &f.Edit_MiniGame, &f.Edit_Program,
                                  &f.Edit_music, &f.Edit_Clear})
        EXPECT_EQ(item->enabled(), m.editorItems) << item->name().toStdString();
    // PictCom2[20] must show its disabled face after every mode change. The loop below sets it to
    // a normal face before each click so this check sees the repaint done by that click.
    EXPECT_EQ(f.PictCom2[20].picture(), app::DisabledFace(f, f.PictCom2, 20));
}

TEST(WindowModes, EachTabEntersItsModeAndSavesTheNewsFirst)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.start();
    Form1& f = w.f;
    int edit = 0;
    // Visits every mode and re-enters ШАБЛОНЫ and the editor from other modes. Each pass writes a
    // new title ("Правка 1" to "Правка 6"), so the file check proves the save happened on that
    // very switch.
    for (const int order : {1, 2, 3, 0, 2, 1}) {
        const ModeCase& m = Modes[order];
        const QString title = QStringLiteral("Правка %1").arg(++edit);
        f.Text1.setText(title);
        f.PictCom2[20].setPicture(app::NormalFace(f.ComLoadDirList));
        f.PictCom.MouseDown(m.tab, 2, 0, 0, 0);
        expectMode(f, m);
        EXPECT_TRUE(w.pf.readText("MyNews/0001.txt").contains(title)) << m.name;
    }
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
}

// Characters the news file cannot hold, saved by the switches of the editor's tabs and of the
// modes (saves the user did not press): each is told once per news, in a notice that holds up
// no click, never in a box.
TEST(WindowModes, SwitchesSavingCharactersTheNewsCannotHoldTellThemOnceInANotice)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    app_test::addNews(w.pf, 2, "Вторая", "Игры");
    w.start();
    Form1& f = w.f;
    const auto& notices = w.fake().notices;
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    f.PictCom.MouseDown(1, 1, 0, 0, 0);   // РЕДАКТОР
    const QString edited = f.CurrentNewsFile;
    f.PictCom2.MouseDown(3, 1, 0, 0, 0);   // Ссылки
    f.Text5.setText(QStringLiteral("A") + emoji + QStringLiteral("B"));
    f.PictCom2.MouseDown(4, 1, 0, 0, 0);   // Заметки: its save tells
    // The first switch after typing gives exactly one notice and no box.
    ASSERT_EQ(notices.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_TRUE(notices[0].text.startsWith(QStringLiteral("Файл новости не может сохранить эти знаки:\r\n\r\n") + emoji))
        << notices[0].text.toStdString();
    EXPECT_EQ(notices[0].title, f.caption());
    EXPECT_TRUE(f.Option7.value());
    // Every switch after it saves the same character: nothing more is told.
    f.PictCom2.MouseDown(3, 1, 0, 0, 0);
    f.PictCom.MouseDown(2, 1, 0, 0, 0);   // ШАБЛОНЫ
    EXPECT_TRUE(f.Frame7.visible());
    // Leaving through the editor and then НОВОСТИ saves the same character twice more, and the
    // notice count must stay at 1.
    f.PictCom.MouseDown(1, 1, 0, 0, 0);
    f.PictCom.MouseDown(0, 1, 0, 0, 0);   // НОВОСТИ
    EXPECT_TRUE(f.Frame10.visible());
    EXPECT_EQ(notices.size(), 1);
    EXPECT_TRUE(w.pf.readText(QStringLiteral("MyNews/") + edited).contains(QStringLiteral("A?B")));
    // A fresh character of the same news, saved by a mode switch: told alone.
    f.PictCom.MouseDown(1, 1, 0, 0, 0);
    f.Text9.setText(QStringLiteral("한"));
    f.PictCom.MouseDown(2, 1, 0, 0, 0);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].text.contains(QStringLiteral("\r\n\r\n한\r\n\r\n"))) << notices[1].text.toStdString();
    EXPECT_FALSE(notices[1].text.contains(emoji));
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
}

// The save of an end the user pressed and waits on (Выход, the title bar's close) tells the
// characters the news file cannot hold in a box, read before the program ends: a notice would
// go with the program unread.
TEST(WindowModes, EndsTheUserPressesTellCharactersTheNewsCannotHoldInABox)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Each way out runs in a fresh Window, so boxes, notices and the told characters do not carry
    // over.
    for (const bool titleBar : {false, true}) {
        SCOPED_TRACE(titleBar ? "the title bar's close" : "Выход");
        Window w;
        app_test::addNews(w.pf, 1, "Первая", "Игры");
        w.start();
        Form1& f = w.f;
        f.PictCom.MouseDown(1, 1, 0, 0, 0);   // РЕДАКТОР
        const QString edited = f.CurrentNewsFile;
        f.PictCom2.MouseDown(4, 1, 0, 0, 0);   // Заметки
        f.Text9.setText(QStringLiteral("N") + emoji);
        auto& fake = w.fake();
        fake.boxes.clear();
        if (titleBar) {
            int cancel = 0;
            // cancel left at 0 lets the close go on; the box must still appear before that.
            app::Form_QueryUnload(f, cancel, 0);
            EXPECT_EQ(cancel, 0);
            ASSERT_EQ(fake.boxes.size(), 1) << app_test::boxesShown(fake);
        } else {
            // The fake consumes answers in order: OK for the character box, then No to the exit
            // question, so the program does not end and the calls below still run.
            fake.answers = {rt::vbOK, rt::vbNo};   // the box, then "Вы точно хотите выйти?"
            f.Command1.press();
            ASSERT_EQ(fake.boxes.size(), 2) << app_test::boxesShown(fake);
            EXPECT_EQ(fake.boxes[1].text, QStringLiteral("Вы точно хотите выйти?"));
        }
        EXPECT_TRUE(fake.boxes[0].text.startsWith(QStringLiteral("Файл новости не может сохранить эти знаки:\r\n\r\n") +
                                                  emoji))
            << fake.boxes[0].text.toStdString();
        // An OK-only exclamation box, unlike the notices of ordinary switches.
        EXPECT_EQ(fake.boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
        EXPECT_TRUE(fake.notices.isEmpty());
        EXPECT_TRUE(w.pf.readText(QStringLiteral("MyNews/") + edited).contains(QStringLiteral("N?")));
        if (!titleBar) {
            // Called off, the program goes on: a switch afterwards tells nothing again.
            f.PictCom2.MouseDown(3, 1, 0, 0, 0);
            EXPECT_TRUE(fake.notices.isEmpty());
        }
    }
}

// Menu clicks must give exactly the state the toolbar gives, checked with the same expectMode.
TEST(WindowModes, MenuItemsEnterTheSameModes)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.start();
    Form1& f = w.f;
    f.Edit_News.Click();
    expectMode(f, Modes[1]);
    f.Edit_Shablon.Click();
    expectMode(f, Modes[2]);
    f.Edit_Programs.Click();
    expectMode(f, Modes[3]);
    f.Edit_MyNews.Click();
    expectMode(f, Modes[0]);
}

TEST(WindowModes, TemplatesBuildThePostOfTheCurrentSite)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.start();
    Form1& f = w.f;
    // Emptied first, so any text found after entering proves the post was built again.
    f.Text7.setText(QString());
    f.Text2.setText("Новая краткая новость\r\nвторая строка");
    f.sDopOption3 = "NO";   // no clean-up: the boxes stay as typed
    // Sets the option directly rather than clicking the tab; entering the mode must still build
    // the post.
    f.Option2.setValue(true);
    EXPECT_TRUE(f.Frame7.visible());
    EXPECT_TRUE(f.Text7.text().contains("Первая"));
    EXPECT_EQ(f.sLastPost, f.Text7.text());
    // The line indexes were rebuilt from the edited short news.
    ASSERT_GT(f.List22.listCount(), 1);
    // "Новая краткая новость" has 21 characters, so indexOf gives 21 and row 1 must hold 23, the
    // start of the second line.
    EXPECT_EQ(f.List22.list(1), QString::number(f.Text2.text().indexOf("\r\n") + 2));
    // The cleaned copies follow the boxes, so a second entry has nothing to clean.
    EXPECT_EQ(f.CleanedCopies.Text2, f.Text2.text());
}

// The short news' lines in the post: every site's layout joins its text lines with nothing
// between them, with the clean-up off too (the editor and the file keep both lines then); the
// two templates keep its lines. With the clean-up on, the editor's lines are joined first.
TEST(WindowModes, ThePostJoinsTheShortNewsLinesWithTheCleanUpOnOrOff)
{
    const QString Lines = QStringLiteral("Short text one\r\nsecond line");
    // Lines with the "\r\n" removed.
    const QString Joined = QStringLiteral("Short text onesecond line");
    for (const bool cleanUp : {false, true}) {
        SCOPED_TRACE(cleanUp ? "clean-up on" : "clean-up off");
        Window w;
        app_test::addNews(w.pf, 1, "Первая", "Игры");
        w.start();
        Form1& f = w.f;
        f.sDopOption3 = cleanUp ? "YES" : "NO";
        f.Text2.setText(Lines);
        f.PictCom.MouseDown(2, 1, 0, 0, 0);   // ШАБЛОНЫ
        ASSERT_TRUE(f.Option2.value());
        EXPECT_EQ(f.Text2.text(), cleanUp ? Joined : Lines);
        // Rows below FirstSiteRow are the templates and the rest are sites, so at least one site
        // row is required.
        ASSERT_GT(f.List7.listCount(), f.FirstSiteRow);
        for (int row = 0; row < f.List7.listCount(); ++row) {
            f.List7.setListIndex(row);
            const bool site = row >= f.FirstSiteRow;
            SCOPED_TRACE(f.List7.text().toStdString());
            // The joined text appears for every site row, and in the templates only when clean-up
            // already joined the editor's lines.
            EXPECT_EQ(f.Text7.text().contains(Joined), site || cleanUp);
            // What the keys copy of the short news.
            QStringList copied;
            // Not every key copies the short news. Only clipboards holding "second line" are
            // collected, and at least one must be.
            for (const int key : {rt::vk::F6, rt::vk::F7, rt::vk::F8}) {
                w.fake().clipboard = QString();
                f.keyUp(&f.Text7, key, 0);
                if (w.fake().clipboard.contains(QStringLiteral("second line"))) copied << w.fake().clipboard;
            }
            ASSERT_FALSE(copied.isEmpty()) << "no key copied the short news";
            for (const QString& copy : copied)
                EXPECT_TRUE(copy.contains(site || cleanUp ? Joined : Lines)) << copy.toStdString();
        }
        f.PictCom.MouseDown(0, 1, 0, 0, 0);   // НОВОСТИ saves the news
        // The file keeps the line break only with clean-up off, because clean-up rewrote Text2.
        EXPECT_EQ(w.pf.readText("MyNews/0001.txt").contains(Lines), !cleanUp);
    }
}

TEST(WindowModes, TemplatesCleanOnlyTheBoxesChangedSinceTheLastCleaning)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.start();
    Form1& f = w.f;
    // changed lists the edited boxes by digit and lastBox the expected CleanupBoxNumber. The
    // highest changed box wins: "24" gives 4 and "23" gives 3. An empty list leaves the sentinel
    // 9.
    struct Case { const char* changed; int lastBox; };
    const Case cases[] = {{"4", 4}, {"24", 4}, {"3", 3}, {"23", 3}, {"", 9}};
    for (const Case& c : cases) {
        // Leaving ШАБЛОНЫ first makes the Option2 below a fresh entry each pass.
        f.Option8.setValue(true);
        const QString tag = QStringLiteral("правка ") + c.changed;
        if (QString(c.changed).contains('2')) f.Text2.setText("Краткая " + tag);
        if (QString(c.changed).contains('3')) f.Text3.setText("Полная " + tag);
        if (QString(c.changed).contains('4')) f.Text4.setText("Файл " + tag);
        // Sentinel: a value other than 9 afterwards means some box was cleaned.
        f.CleanupBoxNumber = 9;   // untouched unless a box is cleaned
        f.Option2.setValue(true);
        EXPECT_EQ(f.CleanupBoxNumber, c.lastBox) << c.changed;
        EXPECT_EQ(f.CleanedCopies.Text2, f.Text2.text());
        EXPECT_EQ(f.CleanedCopies.Text3, f.Text3.text());
        EXPECT_EQ(f.CleanedCopies.Text4, f.Text4.text());
    }
}

TEST(WindowModes, TemplatesWithoutCategoryReturnToTheEditor)
{
    Window w;
    app_test::addNews(w.pf, 1, "Без категории", "");
    w.start();
    Form1& f = w.f;
    f.Option4.setValue(true);   // another editor tab than the short news
    f.Text1.setText("Сохранённая");
    f.PictCom.MouseDown(2, 1, 0, 0, 0);

    // Exactly one critical OK-only box, with the window title as shown.
    ASSERT_EQ(w.fake().boxes.size(), 1);
    const auto& box = w.fake().boxes[0];
    EXPECT_EQ(box.text, "ВНИМАНИЕ!\r\n\r\nНе выбрана категория");
    EXPECT_EQ(box.title, "Kipora KR v 2.7.1 - Ошибка");
    EXPECT_EQ(box.icon(), rt::vbCritical);
    EXPECT_EQ(box.buttons(), rt::vbOKOnly);
    // The refusal lands back in the editor mode, on the Option3 tab rather than the Option4 tab
    // chosen before.
    expectMode(f, Modes[1]);
    EXPECT_TRUE(f.Option3.value());
    EXPECT_FALSE(f.Label3.visible());
    EXPECT_EQ(f.Label3.backColor(), 0x00C0C0FF);
    // The news was saved before the refusal.
    EXPECT_TRUE(w.pf.readText("MyNews/0001.txt").contains("Сохранённая"));
}

TEST(WindowModes, WithoutNewsTheEditorModesAreRefusedAndStayGreyed)
{
    Window w;
    w.start();
    Form1& f = w.f;
    // With no news both menu items are refused silently and МОИ НОВОСТИ stays.
    f.Edit_News.Click();
    f.Edit_Shablon.Click();
    EXPECT_TRUE(f.Option8.value());
    EXPECT_TRUE(f.Frame10.visible());
    // Leaving to ПРОГРАММЫ and back repaints the toolbar, but tabs 1 and 2 keep their disabled
    // faces.
    for (const int tab : {3, 0}) {
        f.PictCom.MouseDown(tab, 1, 0, 0, 0);
        EXPECT_EQ(f.PictCom[1].picture(), app::DisabledFace(f, f.PictCom, 1)) << tab;
        EXPECT_EQ(f.PictCom[2].picture(), app::DisabledFace(f, f.PictCom, 2)) << tab;
    }
    EXPECT_TRUE(f.Option8.value());
    EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
}

TEST(WindowModes, MyNewsSelectsTheCurrentNewsAgain)
{
    Window w;
    app_test::addNews(w.pf, 1, "Игра один", "Игры");
    app_test::addNews(w.pf, 2, "Фильм", "Видео");
    app_test::addNews(w.pf, 3, "Игра два", "Игры");
    w.start();
    Form1& f = w.f;
    // Selects the first news as a user click does, making it the current news.
    f.List6.userSelected(0);
    ASSERT_EQ(f.CurrentNewsNumber, 1);
    // Saving on the way refreshes the news list; coming back selects the news again.
    f.PictCom.MouseDown(3, 1, 0, 0, 0);
    f.PictCom.MouseDown(0, 1, 0, 0, 0);
    EXPECT_EQ(f.CurrentNewsNumber, 1);
    EXPECT_EQ(f.File1.listIndex(), 0);
    EXPECT_EQ(f.List6.listIndex(), 0);

    // With a category filtered the filtered list shows the current news too.
    int games = -1;
    // games ends at the last Combo3 item starting with "Игры".
    for (int i = 0; i < f.Combo3.listCount(); ++i)
        if (f.Combo3.list(i).startsWith("Игры")) games = i;
    ASSERT_GE(games, 0);
    f.Combo3.setListIndex(games);
    // Two of the three news are in Игры.
    ASSERT_EQ(f.ListFiltrNews.listCount(), 2);
    f.PictCom.MouseDown(3, 1, 0, 0, 0);
    f.PictCom.MouseDown(0, 1, 0, 0, 0);
    // List6 rows follow File1 rows, so the current news' file row is where List6 must point.
    const int row = int(f.File1.items().indexOf(f.CurrentNewsName + ".txt"));
    EXPECT_EQ(f.List6.listIndex(), row);
    EXPECT_EQ(f.ListFiltrNews.listIndex(), f.CurrentFilteredRow);
    EXPECT_TRUE(f.ListFiltrNews.text() == f.List6.text());
}

TEST(WindowModes, ExtendedSiteTableKeepsTheConstructorPanelHidden)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.start();
    Form1& f = w.f;
    // Puts the extended site table on, with its tab pressed and Frame25 shown, before entering
    // ШАБЛОНЫ.
    f.PictCom4[8].setVisible(true);
    f.PictCom4[8].setPicture(app::PressedFace(f.Command41));
    f.Frame25.setVisible(true);
    f.Option2.setValue(true);
    EXPECT_TRUE(f.Frame7.visible());
    EXPECT_FALSE(f.Frame25.visible());
}

TEST(Menus, TitlesAndItemsInTheirOrderWithTheKeysInTheCaptions)
{
    Window w;
    w.start();
    QStringList menus;
    // Only menu controls, in the order controls() gives; a child item is prefixed with its
    // parent's name.
    for (const forms::Control* c : w.f.controls()) {
        if (c->kind() != forms::Kind::Menu) continue;
        const auto* m = static_cast<const forms::MenuItem*>(c);
        menus << (m->parentMenu() ? m->parentMenu()->name() + " / " : QString()) + m->name() + " " + m->caption();
    }
    // The hot keys live only in the captions, for example "(F5)"; the expected list fixes both
    // order and text.
    EXPECT_EQ(menus, QStringList({
                         "File Файл",
                         "File / space1 -",
                         "File / File_Exit Выход",
                         "Vid Вид",
                         "Vid / Vid_Min Свернуть окно",
                         "Edit Правка",
                         "Edit / Edit_MyNews Режим - МОИ НОВОСТИ",
                         "Edit / Edit_News Режим - РЕДАКТИРОВАТЬ НОВОСТЬ",
                         "Edit / Edit_Shablon Режим - ШАБЛОНЫ",
                         "Edit / Edit_Programs Режим - ПРОГРАММЫ",
                         "Edit / space2 -",
                         "Edit / Edit_Film Пример - ФИЛМЫ",
                         "Edit / Edit_Video Пример - ВИДЕО РОЛИКИ",
                         "Edit / Edit_BigGame Пример - БОЛЬШИЕ ИГРЫ",
                         "Edit / Edit_MiniGame Пример - МИНИ ИГРЫ",
                         "Edit / Edit_Program Пример - ПРОГРАММЫ",
                         "Edit / Edit_music Пример - МУЗЫКА",
                         "Edit / space3 -",
                         "Edit / Edit_Clear Очистить всё",
                         "Edit / space7 -",
                         "Edit / Edit_Options НАСТРОЙКИ",
                         "HotKeys Горячие Кнопки",
                         "HotKeys / HotKeys1 Копировать НАЗВАНИЕ  (F5)",
                         "HotKeys / HotKeys2 Копировать ТЕГИ  (F6)",
                         "HotKeys / HotKeys3 Копировать КРАТКУЮ НОВОСТЬ  (F7)",
                         "HotKeys / HotKeys4 Копировать ПОЛНУЮ НОВОСТЬ  (F8)",
                         "HotKeys / HotKeys5 Копировать ССЫЛКИ  (F9)",
                         "Help Помощь",
                         "Help / Help_O О программе",
                         "Help / Help_Instruction Описание",
                         "Help / space5 -",
                         "Help / Help_NEW Проверить обновление",
                         "Help / Help_ERROR Сообщить об ошибке",
                         "Help / space4 -",
                         "Help / Help_Forum Официальный ФОРУМ программы",
                         "Help / Help_Sait Официальный САЙТ программы",
                         "Help / space6 -",
                         "Help / Help_Help Инструкция по работе с программой Kipora KR  (F1)",
                     }));
}

TEST(HelpMenu, WebItemsMinimiseAndOpenTheProgramsPages)
{
    struct Case { forms::MenuItem Form1::*item; QString path; };
    const Case cases[] = {
        {&Form1::Help_NEW, "/forum/9-7-1"},
        {&Form1::Help_ERROR, "/forum/9-8-1"},
        {&Form1::Help_Forum, "/forum/9"},
        {&Form1::Help_Sait, "/"},
        {&Form1::Help_Help, "/forum/9-11-1"},
    };
    Window w;
    w.start();
    Form1& f = w.f;
    // The window is reset to normal and the opened list cleared for each item, so each check sees
    // a single page.
    for (const Case& c : cases) {
        f.setWindowState(forms::vbNormal);
        w.fake().opened.clear();
        (f.*c.item).Click();
        EXPECT_EQ(f.windowState(), forms::vbMinimized) << c.path.toStdString();
        EXPECT_EQ(w.fake().opened, QStringList({app::ProgramSitePage(c.path)}));
    }
    // The program's pages are built on plain http.
    EXPECT_TRUE(app::ProgramSitePage("/forum/9").startsWith("http://"));
}

TEST(MainToolbar, WebSearchMinimisesOpensAndShowsItsNormalFaceAgain)
{
    Window w;
    w.start();
    Form1& f = w.f;
    // Tab 8 is the web-search button; it minimises the window and opens the search page.
    f.PictCom.MouseDown(8, 1, 0, 0, 0);
    EXPECT_EQ(f.windowState(), forms::vbMinimized);
    EXPECT_EQ(w.fake().opened, QStringList({app::SearchEnginePage}));
    // After the click the tab shows its normal face again, taken from ComSaveOptions.
    EXPECT_EQ(f.PictCom[8].picture(), app::NormalFace(f.ComSaveOptions));
}

} // namespace
