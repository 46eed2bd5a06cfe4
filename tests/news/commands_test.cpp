// The news-list toolbar: new news, clone, delete, delete all, search.
#include "NewsTestSupport.h"

#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

using news_test::NewsWindow;

namespace {

news::NewsRecordRead readNews(NewsWindow& w, const QString& name)
{
    return news::ReadNewsRecord(rt::ReadLines(w.newsText(name)));
}

// True only when all six listed controls (clone, delete, delete all, Command36 and both option
// buttons) have the enabled state `on`. A single mismatch returns false, so a test asking for
// `false` fails if even one control is still enabled.
bool selectionButtonsEnabled(Form1& f, bool on)
{
    for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Command31, &f.Command19, &f.Command20,
                                                                    &f.Command36, &f.Option1, &f.Option2})
        if (c->enabled() != on) return false;
    return true;
}

} // namespace

// From an empty folder with the selection controls off, the new-news button Command18 creates
// 0001.txt, makes it current and selected at row 0, turns the controls on and sets Option1.
TEST(NewsCommands, NewNewsInAnEmptyFolderIsNumberOne)
{
    NewsWindow w;
    Form1& f = w.f();
    news::ComDir(f);
    news::RebuildCategoryFilter(f);
    ASSERT_TRUE(selectionButtonsEnabled(f, false));
    f.Command18.press();
    EXPECT_TRUE(w.hasNews(QStringLiteral("0001.txt")));
    EXPECT_EQ(f.CurrentNewsNumber, 1);
    EXPECT_EQ(f.CurrentNewsName, QStringLiteral("0001"));
    EXPECT_EQ(f.List6.listIndex(), 0);
    EXPECT_TRUE(selectionButtonsEnabled(f, true));
    EXPECT_TRUE(f.Option1.value());
    // The filter shows all news: the new news has no category.
    EXPECT_EQ(f.Combo2.listIndex(), 0);
    // The record's category field stays empty. The per-row category list and the category file
    // still show "-" for its row.
    EXPECT_EQ(readNews(w, QStringLiteral("0001.txt")).fields[2], QString());
    EXPECT_EQ(f.ListBAZA[6].items(), QStringList{QStringLiteral("-")});
    // The category file holds one line per listed row, then an empty line. Here that is a single
    // "-" line followed by the blank terminator.
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("-\r\n\r\n"));
    // Every editor box is left empty for the new news.
    for (const QString& text : w.boxTexts()) EXPECT_TRUE(text.isEmpty());
}

TEST(NewsCommands, NewNewsNeverTakesTheNumberOfAnExistingFile)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    // A stray file after the news and a five-digit news before the four-digit ones.
    w.addNews(QStringLiteral("10000.txt"), QStringLiteral("0002.txt"));
    // readme.txt has no number, yet it is listed, so it gets a row and a category line like any
    // news.
    w.pf.writeText(QStringLiteral("MyNews/readme.txt"), QStringLiteral("x\r\n"));
    // Five category lines, one per listed file in list order: 0001, 0002, 0003, 10000 and readme.
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Игры\r\n-\r\nИгры\r\n-\r\n-\r\n\r\n"));
    news::ComLoadDirList(f);
    news::RebuildCategoryFilter(f);
    // Kept to prove that creating the next number leaves 10000.txt byte-for-byte unchanged.
    const QByteArray existing = w.pf.readBytes(QStringLiteral("MyNews/10000.txt"));
    // A marks file left by an earlier news of the number the new news takes.
    w.pf.writeText(QStringLiteral("MyNews/10001_Stat.kpb"), QStringLiteral("old.site, 2\r\n\r\n"));
    // The highest number present is 10000, so the new news is 10001. The stale 10001_Stat.kpb must
    // be removed, or the new news would show the old site marks.
    f.Command18.press();
    EXPECT_EQ(f.CurrentNewsNumber, 10001);
    EXPECT_TRUE(w.hasNews(QStringLiteral("10001.txt")));
    EXPECT_FALSE(w.hasNews(QStringLiteral("10001_Stat.kpb")));
    EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/10000.txt")), existing);
    // "10001.txt" lists before "readme.txt": its category row is in step with its row.
    const int row = int(f.File1.items().indexOf(QStringLiteral("10001.txt")));
    EXPECT_EQ(f.List6.listIndex(), row);
    EXPECT_EQ(f.CurrentNewsRow, row);
    // One category entry per list row, before and after the insertion.
    EXPECT_EQ(f.ListBAZA[6].listCount(), f.List6.listCount());
    EXPECT_EQ(f.ListBAZA[6].list(row), QStringLiteral("-"));
    EXPECT_EQ(f.ListBAZA[6].list(f.List6.listCount() - 1), QStringLiteral("-"));   // readme.txt's row
    EXPECT_EQ(f.ListBAZA[6].list(0), QStringLiteral("Игры"));
}

TEST(NewsCommands, NewNewsTakesTheCategoryOfTheFilter)
{
    NewsWindow w;
    w.addThreeNews();
    // Category lines map 0001 to Игры, 0002 to Музыка and 0003 to Игры, so the Музыка filter
    // leaves exactly one row.
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Игры\r\nМузыка\r\nИгры\r\n\r\n"));
    Form1& f = w.f();
    news::ComDir(f);
    news::RebuildCategoryFilter(f);
    f.Combo3.setText(QStringLiteral("Музыка (1)"));
    ASSERT_EQ(f.ListFiltrNews.listCount(), 1);
    // The new news takes the chosen filter category. The record, Combo2, the per-row list and the
    // category file must all agree.
    f.Command18.press();
    EXPECT_EQ(f.CurrentNewsNumber, 4);
    EXPECT_EQ(readNews(w, QStringLiteral("0004.txt")).fields[2], QStringLiteral("Музыка"));
    EXPECT_EQ(f.Combo2.text(), QStringLiteral("Музыка"));
    EXPECT_EQ(f.ListBAZA[6].items(), (QStringList{QStringLiteral("Игры"), QStringLiteral("Музыка"),
                                                  QStringLiteral("Игры"), QStringLiteral("Музыка")}));
    // The new news is the last row of the filtered list, and selected; the news before keeps
    // its entry.
    EXPECT_EQ(f.ListFiltrNews.listCount(), 2);
    EXPECT_EQ(f.ListFiltrNews.listIndex(), 1);
    // ListBAZA[9] maps filtered rows to full-list rows. 0002 is full row 1 and the new 0004 is
    // full row 3.
    EXPECT_EQ(f.ListBAZA[9].items(), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(f.Combo3.text(), QStringLiteral("Музыка (1)"));   // counts wait for the next rebuild
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\nМузыка\r\nИгры\r\nМузыка\r\n\r\n"));
}

TEST(NewsCommands, NewNewsUnderTheNoCategoryEntry)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    // The "-" entry filters to news without a category, so the new news gets "-" at its row 3.
    f.Combo3.setText(QStringLiteral("- (1)"));
    f.Command18.press();
    EXPECT_EQ(f.CurrentNewsNumber, 4);
    EXPECT_EQ(f.ListBAZA[6].listCount(), 4);
    EXPECT_EQ(f.ListBAZA[6].list(3), QStringLiteral("-"));
    EXPECT_EQ(f.List6.listIndex(), 3);
    for (const QString& text : w.boxTexts()) EXPECT_TRUE(text.isEmpty());
    // The other news keep their texts.
    EXPECT_EQ(readNews(w, QStringLiteral("0002.txt")).fields[0], QStringLiteral("Заметки без категории"));
}

// Clone saves whatever the editor currently holds, not the source file. The title typed into Text1
// reaches the copy, other fields come along unchanged, and 0002.txt keeps its bytes.
TEST(NewsCommands, CloneSavesTheEditorUnderANewNumber)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.List6.setListIndex(1);   // the news without category
    const QByteArray source = w.pf.readBytes(QStringLiteral("MyNews/0002.txt"));
    f.Text1.setText(QStringLiteral("Копия"));
    f.Command31.press();
    EXPECT_EQ(f.CurrentNewsNumber, 4);
    EXPECT_EQ(f.List6.listIndex(), 3);
    EXPECT_EQ(readNews(w, QStringLiteral("0004.txt")).fields[0], QStringLiteral("Копия"));
    EXPECT_EQ(readNews(w, QStringLiteral("0004.txt")).fields[8], QStringLiteral("Напомнить себе: проверить ссылки."));
    EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/0002.txt")), source);
    EXPECT_EQ(f.ListBAZA[6].list(3), QStringLiteral("-"));
    // Filter counts are rebuilt after cloning: four in all, and two without a category because the
    // source had none.
    EXPECT_EQ(w.comboEntries().first(), QStringLiteral("ВСЕ НОВОСТИ (4)"));
    EXPECT_TRUE(w.comboEntries().contains(QStringLiteral("- (2)")));
    EXPECT_TRUE(selectionButtonsEnabled(f, true));
    // Unlike a new news, the clone leaves Option1 off.
    EXPECT_FALSE(f.Option1.value());
}

// A copy whose file would be too large to be read back is not made: told, no file, nothing
// changed.
TEST(NewsCommands, CloneOfANewsTooLargeForItsFileMakesNone)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.List6.setListIndex(1);
    const QStringList files = f.File1.items();
    const QByteArray categories = w.pf.readBytes(QStringLiteral("MyNews/NewsCategory.kph"));
    // Text3 alone holds as many characters as the read limit has bytes. With the other fields
    // added, the copy's file would exceed what can be read back.
    f.Text3.setText(QString(int(platform::Platform::MaxReadBytes), u'ж'));
    f.Command31.press();
    // Exactly one message is expected. On failure, the first 300 characters of all messages are
    // printed to show what appeared instead.
    ASSERT_EQ(w.boxes().size(), 1) << w.boxes().join(u'|').left(300).toStdString();
    EXPECT_TRUE(w.boxes()[0].startsWith(QStringLiteral("Копия новости не создана: её файл занял бы 16,1 МБ, "
                                                       "а файл новости не может быть больше 16 МБ")))
        << w.boxes()[0].toStdString();
    // Neither the folder nor the list gains a file, 0002 stays current, and the category file is
    // not rewritten.
    EXPECT_EQ(w.platform().listFiles(w.pf.path(QStringLiteral("MyNews")), QStringLiteral("*.txt")), files);
    EXPECT_EQ(f.File1.items(), files);
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("0002.txt"));
    EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/NewsCategory.kph")), categories);
}

TEST(NewsCommands, AnsweringNoChangesNothing)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.List6.setListIndex(1);
    // One queued "No" per command answers its confirmation question. Each question must use Yes/No
    // with the information icon and the window caption as title.
    for (forms::CommandButton* command : {&f.Command19, &f.Command20}) {
        w.platform().answers.push_back(rt::vbNo);
        command->press();
        EXPECT_EQ(w.platform().lastBox().style, rt::vbYesNo + rt::vbInformation);
        EXPECT_EQ(w.platform().lastBox().title, f.caption());
    }
    EXPECT_EQ(w.boxes(), (QStringList{QStringLiteral("Точно удалить выбранную новость?"),
                                      QStringLiteral("Точно удалить все новости?")}));
    // Nothing was deleted, the selection and control states survive, and the category file matches
    // the setup.
    EXPECT_EQ(f.File1.listCount(), 3);
    EXPECT_EQ(f.List6.listIndex(), 1);
    EXPECT_TRUE(selectionButtonsEnabled(f, true));
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), NewsWindow::ThreeCategories);
}

TEST(NewsCommands, DeleteTheSelectedNews)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    // Two marks files, so the test can show that only the deleted news' marks go.
    w.pf.writeText(QStringLiteral("MyNews/0002_Stat.kpb"), QStringLiteral("site.ru, 2\r\n\r\n"));
    w.pf.writeText(QStringLiteral("MyNews/0003_Stat.kpb"), QStringLiteral("\r\n"));
    f.List6.setListIndex(1);
    w.platform().answers.push_back(rt::vbYes);
    // The queued "Yes" confirms deleting row 1, which is 0002.txt.
    f.Command19.press();
    EXPECT_FALSE(w.hasNews(QStringLiteral("0002.txt")));
    EXPECT_FALSE(w.hasNews(QStringLiteral("0002_Stat.kpb")));
    EXPECT_TRUE(w.hasNews(QStringLiteral("0003_Stat.kpb")));
    EXPECT_EQ(f.File1.items(), (QStringList{QStringLiteral("0001.txt"), QStringLiteral("0003.txt")}));
    // Written while the list still showed the deleted row: its line stays empty.
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\nИгры\r\n\r\n\r\n"));
    // Counts are rebuilt from the two remaining news, both in Игры.
    EXPECT_EQ(w.comboEntries(), (QStringList{QStringLiteral("ВСЕ НОВОСТИ (2)"), QStringLiteral("Игры (2)")}));
    // After deleting, no row is selected, the selection controls are off and no news number is
    // current.
    EXPECT_EQ(f.List6.listIndex(), -1);
    EXPECT_TRUE(selectionButtonsEnabled(f, false));
    EXPECT_EQ(f.CurrentNewsNumber, 0);
    EXPECT_EQ(f.CurrentNewsName, QString());
    // The news the filter selected on the way was really loaded, not left as the deleted
    // news' text under its number.
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Гонки на льду"));
    // Only the confirmation question was shown.
    EXPECT_EQ(w.boxes().size(), 1);
    // With number 0 current, loading marks must neither create 0000_Stat.kpb nor bring back the
    // deleted news' marks file.
    news::LoadNewsMarks(f);
    EXPECT_FALSE(w.hasNews(QStringLiteral("0000_Stat.kpb")));
    EXPECT_FALSE(w.hasNews(QStringLiteral("0002_Stat.kpb")));
}

TEST(NewsCommands, DeleteWhileACategoryIsChosen)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.Combo3.setText(QStringLiteral("Игры (2)"));
    // Filtered row 1 under Игры is 0003, the second news of that category.
    f.ListFiltrNews.setListIndex(1);
    w.platform().answers.push_back(rt::vbYes);
    f.Command19.press();
    EXPECT_FALSE(w.hasNews(QStringLiteral("0003.txt")));
    // The deleted news is subtracted from the entry's count, so the filter text drops from (2) to
    // (1).
    EXPECT_EQ(f.Combo3.text(), QStringLiteral("Игры (1)"));
    EXPECT_EQ(f.ListFiltrNews.listCount(), 1);
    EXPECT_EQ(f.ListFiltrNews.listIndex(), -1);
    EXPECT_EQ(f.List6.listIndex(), -1);
}

TEST(NewsCommands, DeleteAll)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    // 0009_Stat.kpb belongs to no news file; delete all must remove it too.
    w.pf.writeText(QStringLiteral("MyNews/0001_Stat.kpb"), QStringLiteral("\r\n"));
    w.pf.writeText(QStringLiteral("MyNews/0009_Stat.kpb"), QStringLiteral("\r\n"));
    // A category entry is chosen first, so deleting all must fall back to the all-news entry.
    f.Combo3.setListIndex(1);
    w.platform().answers.push_back(rt::vbYes);
    f.Command20.press();
    EXPECT_TRUE(w.platform().listFiles(w.pf.path(QStringLiteral("MyNews")), QStringLiteral("*.txt")).isEmpty());
    EXPECT_TRUE(w.platform().listFiles(w.pf.path(QStringLiteral("MyNews")), QStringLiteral("*.kpb")).isEmpty());
    // Only the empty terminator line remains in the category file.
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("\r\n"));
    EXPECT_EQ(w.comboEntries(), QStringList{QStringLiteral("ВСЕ НОВОСТИ (0)")});
    EXPECT_EQ(f.List6.listCount(), 0);
    EXPECT_FALSE(f.ListFiltrNews.visible());
    EXPECT_EQ(f.CurrentNewsNumber, 0);
    EXPECT_EQ(f.CurrentNewsName, QString());
    EXPECT_TRUE(selectionButtonsEnabled(f, false));
    // No news is current: showing or storing the site marks writes no marks file.
    news::LoadNewsMarks(f);
    news::SaveNewsMarks(f);
    EXPECT_TRUE(w.platform().listFiles(w.pf.path(QStringLiteral("MyNews")), QStringLiteral("*.kpb")).isEmpty());
}

TEST(NewsCommands, DeleteFailureIsReported)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.List6.setListIndex(1);
    // The file is removed behind the list's back, so deleting the selected row fails.
    w.pf.remove(QStringLiteral("MyNews/0002.txt"));
    w.platform().answers.push_back(rt::vbYes);
    f.Command19.press();
    // The failure gets its own box: the title adds " - Ошибка" to the caption and uses OK with the
    // critical icon.
    EXPECT_EQ(w.platform().lastBox().text, QStringLiteral("Произошла ошибка удаления файла"));
    EXPECT_EQ(w.platform().lastBox().title, f.caption() + QStringLiteral(" - Ошибка"));
    EXPECT_EQ(w.platform().lastBox().style, rt::vbOKOnly + rt::vbCritical);
    // A failed delete leaves the category file as set up.
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), NewsWindow::ThreeCategories);
}

TEST(NewsCommands, Search)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.List6.setListIndex(0);

    f.Text12.setText(QStringLiteral("   "));
    f.Command33.press();
    EXPECT_EQ(f.Text12.text(), QStringLiteral("   "));
    EXPECT_EQ(f.List6.listIndex(), 0);

    // Capitals and blanks: the text is shown in small letters without them.
    f.Text12.setText(QStringLiteral("  ГОНКИ "));
    // The search starts after the selected row 0 and finds the first hit at row 2.
    f.Command33.press();
    EXPECT_EQ(f.Text12.text(), QStringLiteral("гонки"));
    EXPECT_EQ(f.List6.listIndex(), 2);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Гонки на льду"));
    // Its only hit is the selected row: the wrap-around selects it again.
    f.Command33.press();
    EXPECT_EQ(f.List6.listIndex(), 2);

    // Two hits ("Снежная", "Гонки на льду") with the first selected: the second, then around
    // to the first.
    f.List6.setListIndex(0);
    // "Н" is lowered to "н" and matches rows 0 and 2. From row 0 the next hit is 2, then the
    // search wraps back to 0.
    f.Text12.setText(QStringLiteral("Н"));
    f.Command33.press();
    EXPECT_EQ(f.List6.listIndex(), 2);
    f.Command33.press();
    EXPECT_EQ(f.List6.listIndex(), 0);
    // None of the searches so far showed a box, the blank one included.
    EXPECT_TRUE(w.boxes().isEmpty());

    f.Text12.setText(QStringLiteral("нет такого"));
    f.Command33.press();
    // No hit in any row gives an information box titled with the caption.
    EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Текст не найден")});
    EXPECT_EQ(w.platform().lastBox().style, rt::vbOKOnly + rt::vbInformation);
    EXPECT_EQ(w.platform().lastBox().title, f.caption());
}

TEST(NewsCommands, SearchTheFilteredListOnly)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.Combo3.setText(QStringLiteral("Игры (2)"));
    f.Text12.setText(QStringLiteral("заметки"));
    // Only the two Игры rows are searched, so text from 0002's title is not found.
    f.Command33.press();
    EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Текст не найден")});
    f.Text12.setText(QStringLiteral("snow"));
    // "snow" hits filtered row 0, and the press also loads that row's news, number 1.
    f.Command33.press();
    EXPECT_EQ(f.ListFiltrNews.listIndex(), 0);
    EXPECT_EQ(f.CurrentNewsNumber, 1);
}

TEST(NewsCommands, SearchMatchesTheDateToo)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    // Each row begins with its ten-character date. All three rows match it, so each press moves
    // one row down and the third press wraps from 2 to 0.
    const QString date = f.List6.list(0).left(10);    // every row begins with today's date
    f.List6.setListIndex(0);
    f.Text12.setText(date);
    f.Command33.press();
    EXPECT_EQ(f.List6.listIndex(), 1);
    f.Command33.press();
    EXPECT_EQ(f.List6.listIndex(), 2);
    f.Command33.press();
    EXPECT_EQ(f.List6.listIndex(), 0);
}

TEST(NewsCommands, ToolbarPressShowsThePressedFaceAndRunsTheCommand)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    // Toolbar picture 5 is loaded and enabled if absent, so pressing it reaches Command33.
    if (!f.PictCom1.exists(5)) f.PictCom1.load(5).setEnabled(true);
    f.Command33.setPicture(forms::makeFace(QStringLiteral("Найти"), 94, 23, forms::FaceKind::Normal));
    // The pressed face is kept as the command's disabled picture, and the toolbar picture must
    // switch to it during the click.
    f.Command33.setDisabledPicture(forms::makeFace(QStringLiteral("Найти"), 94, 23, forms::FaceKind::Pressed));
    // The pressed face is on show while the command runs.
    f.Command33.Click = [&f] {
        EXPECT_EQ(f.PictCom1[5].picture(), f.Command33.disabledPicture());
        news::Command33_Click(f);
    };
    f.Text12.setText(QStringLiteral("нет такого"));
    // No modal scripts are queued, so the "not found" box just closes.
    w.platform().modalScript().clear();
    f.PictCom1.MouseDown(5, 1, 0, 0, 0);
    EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Текст не найден")});
    // After the message the button shows its normal face again.
    EXPECT_EQ(f.PictCom1[5].picture(), f.Command33.picture());
    // A disabled toolbar picture ignores the press: no second search runs and no second box
    // appears.
    f.PictCom1[5].setEnabled(false);
    f.PictCom1.MouseDown(5, 1, 0, 0, 0);
    EXPECT_EQ(w.boxes().size(), 1);
}

TEST(NewsCommands, DeleteRemovesTheSelectedFileByItsName)
{
    // Names that stand for the same number: the one selected goes, with its own marks.
    struct Case { QStringList names; int selected; };
    // Marks files are named from each file's stem. Deleting must pick the selected file by its
    // exact name, not by the number it stands for.
    const Case cases[] = {
        {{"00001.txt", "0001.txt", "0002.txt"}, 0},
        {{"0012.txt", "12abc.txt"}, 1},
        {{"0001.TXT", "0001.txt"}, 0},
    };
    for (const Case& c : cases) {
        NewsWindow w;
        Form1& f = w.f();
        for (const QString& name : c.names) {
            w.addNews(name, QStringLiteral("0001.txt"));
            w.pf.writeText(QStringLiteral("MyNews/") + news::NewsStemOfFile(name) + QStringLiteral("_Stat.kpb"),
                           name + QStringLiteral(", 2\r\n\r\n"));
        }
        news::ComLoadDirList(f);
        // The list must follow the case's order, or the selected index would point at another
        // file.
        ASSERT_EQ(f.File1.items(), c.names);
        f.List6.setListIndex(c.selected);
        const QString gone = c.names[c.selected];
        w.platform().answers.push_back(rt::vbYes);
        f.Command19.press();
        for (const QString& name : c.names) {
            EXPECT_EQ(w.hasNews(name), name != gone) << name.toStdString();
            if (news::NewsStemOfFile(name) != news::NewsStemOfFile(gone)) {
                EXPECT_TRUE(w.hasNews(news::NewsStemOfFile(name) + QStringLiteral("_Stat.kpb"))) << name.toStdString();
            }
        }
        EXPECT_FALSE(w.hasNews(news::NewsStemOfFile(gone) + QStringLiteral("_Stat.kpb")));
    }
}

TEST(NewsCommands, NumbersBeyondNineDigitsAndCapitalisedNamesAreNeverTakenAgain)
{
    struct Case { QStringList names; const char* made; };
    // 999999999 and 1000000000 give 1000000001. A lone 999999999 gives 1000000000. 0002.TXT counts
    // as number 2, so the next news is 0003.
    const Case cases[] = {
        {{"999999999.txt", "1000000000.txt"}, "1000000001.txt"},
        {{"999999999.txt"}, "1000000000.txt"},
        {{"0001.txt", "0002.TXT"}, "0003.txt"},
    };
    for (const Case& c : cases) {
        NewsWindow w;
        Form1& f = w.f();
        for (const QString& name : c.names) w.addNews(name, QStringLiteral("0002.txt"));
        news::ComDir(f);
        news::RebuildCategoryFilter(f);
        // Every file of the folder is listed, whatever the case of its ".txt".
        EXPECT_EQ(f.File1.listCount(), c.names.size());
        f.Command18.press();
        const QString made = QString::fromLatin1(c.made);
        EXPECT_EQ(f.CurrentNewsFile, made);
        // Making the new news leaves every existing file byte-identical to the fixture it was
        // copied from.
        for (const QString& name : c.names)
            EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/") + name), news_test::fixture(QStringLiteral("0002.txt")));
        // The new news is current: what is typed into it reaches its file.
        f.Text1.setText(QStringLiteral("набрано в новой"));
        // Saving writes into the new file, which shows that CurrentNewsFile points to it.
        news::ComSaveNews(f);
        EXPECT_TRUE(w.newsText(made).contains(QStringLiteral("набрано в новой"))) << c.made;
        // The list gains exactly one row.
        EXPECT_EQ(f.List6.listCount(), c.names.size() + 1);
    }
}
