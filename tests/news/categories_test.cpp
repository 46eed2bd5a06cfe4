// The category file, the category filter and its counts, and the filtered list.
#include "NewsTestSupport.h"

#include "news/NewsStore.h"
#include "web/Form6.h"

#include <gtest/gtest.h>

using news_test::NewsWindow;

namespace {

// This is the all-news entry expected when the list holds three news.
const QString AllThree = QStringLiteral("ВСЕ НОВОСТИ (3)");

// Counts the progress windows shown: each modal show takes one scripted action.
struct ModalCounter {
    // Five scripted modal actions are more than any test here uses (at most two), so the counter
    // never runs out.
    explicit ModalCounter(platform::FakePlatform& p) : platform(p)
    {
        for (int i = 0; i < 5; ++i) p.modalScript().push_back([this](forms::Form&) { ++shown; });
    }
    // Clears the unused actions so that they do not run for modal shows after the counter is gone.
    ~ModalCounter() { platform.modalScript().clear(); }
    platform::FakePlatform& platform;
    int shown = 0;
};

// Loads the MyNews list first and then rebuilds the filter from it, without the other steps of
// start-up.
void listAndRebuild(NewsWindow& w)
{
    news::ComLoadDirList(w.f());
    news::RebuildCategoryFilter(w.f());
}

} // namespace

// With one file line per news ("Игры", "-", "Игры"), the counts come straight from the file: Игры
// gets 2 and "-" gets 1, and no scan is needed, so no progress window is shown.
TEST(Categories, FilterCountsFromTheFile)
{
    NewsWindow w;
    w.addThreeNews();
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Игры\r\n-\r\nИгры\r\n\r\n"));
    ModalCounter modal(w.platform());
    listAndRebuild(w);
    EXPECT_EQ(w.comboEntries(), (QStringList{AllThree, QStringLiteral("Игры (2)"), QStringLiteral("- (1)")}));
    // ListBAZA[7] holds the news numbers 3, 2, 1, and ListBAZA[8] holds each distinct category
    // once, in the order the file first names it.
    EXPECT_EQ(w.f().ListBAZA[7].items(), (QStringList{QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(w.f().ListBAZA[8].items(), (QStringList{QStringLiteral("Игры"), QStringLiteral("-")}));
    EXPECT_EQ(w.f().Combo3.listIndex(), 0);
    EXPECT_EQ(modal.shown, 0);
    // The filter was applied: all news, the newest one selected and loaded.
    EXPECT_FALSE(w.f().ListFiltrNews.visible());
    // The newest news sits in row 2 of List6, so applying the filter selects that row and loads
    // its title.
    EXPECT_EQ(w.f().List6.listIndex(), 2);
    EXPECT_EQ(w.f().Text1.text(), QStringLiteral("Гонки на льду"));
}

TEST(Categories, ReadingTheFile)
{
    struct Case { const char* what; QString file; QStringList entries; };
    // A line equal to the all-news name gets no entry of its own, and the all-news count stays
    // three.
    const Case cases[] = {
        {"blanks around a category are dropped", QStringLiteral("  Игры \r\n-\r\nИгры\r\n\r\n"),
         {AllThree, QStringLiteral("Игры (2)"), QStringLiteral("- (1)")}},
        {"letter case makes two categories", QStringLiteral("Игры\r\nигры\r\nИгры\r\n\r\n"),
         {AllThree, QStringLiteral("Игры (2)"), QStringLiteral("игры (1)")}},
        {"a category named like the all-news entry counts there", QStringLiteral("ВСЕ НОВОСТИ\r\nИгры\r\nВСЕ НОВОСТИ (x)\r\n\r\n"),
         {AllThree, QStringLiteral("Игры (1)"), QStringLiteral("ВСЕ НОВОСТИ (x) (1)")}},
    };
    for (const Case& c : cases) {
        NewsWindow w;
        w.addThreeNews();
        w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), c.file);
        listAndRebuild(w);
        EXPECT_EQ(w.comboEntries(), c.entries) << c.what;
    }
}

// With no news, the file's lines are counted as they stand and no scan runs, so the all-news count
// is 0.
TEST(Categories, NoNewsNeverScans)
{
    NewsWindow w;
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Игры\r\nВидео\r\n\r\n"));
    ModalCounter modal(w.platform());
    listAndRebuild(w);
    EXPECT_EQ(w.comboEntries(), (QStringList{QStringLiteral("ВСЕ НОВОСТИ (0)"), QStringLiteral("Игры (1)"),
                                             QStringLiteral("Видео (1)")}));
    EXPECT_EQ(modal.shown, 0);
}

// Each mismatch costs exactly one scan, which rewrites the file from the news and gives the same
// entries as a matching file.
TEST(Categories, AFileThatDoesNotMatchTheListIsPreparedAnew)
{
    struct Case { const char* what; bool present; QString file; };
    const Case cases[] = {
        {"no category file", false, QString()},
        {"one line fewer", true, QStringLiteral("Игры\r\n-\r\n\r\n")},
        {"one line more", true, QStringLiteral("Игры\r\n-\r\nИгры\r\nВидео\r\n\r\n")},
        {"an empty line counts as missing", true, QStringLiteral("Игры\r\n\r\nИгры\r\n\r\n")},
    };
    for (const Case& c : cases) {
        NewsWindow w;
        w.addThreeNews();
        if (c.present) w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), c.file);
        ModalCounter modal(w.platform());
        listAndRebuild(w);
        EXPECT_EQ(modal.shown, 1) << c.what;
        EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\n-\r\nИгры\r\n\r\n")) << c.what;
        EXPECT_EQ(w.comboEntries(), (QStringList{AllThree, QStringLiteral("Игры (2)"), QStringLiteral("- (1)")})) << c.what;
    }
}

TEST(Categories, ACategoryTheFileCannotHoldScansOnlyOncePerRebuild)
{
    NewsWindow w;
    w.addThreeNews();
    // A hand-edited news whose category holds a comma: the file can never read back one item
    // per news.
    const QString text = w.newsText(QStringLiteral("0002.txt"));
    // Puts "Игры, новые" in place of news 0002's empty category line between the "++++++++++"
    // markers.
    w.pf.writeText(QStringLiteral("MyNews/0002.txt"),
                   QString(text).replace(QStringLiteral("++++++++++\r\n\r\n++++++++++\r\nКороткий"),
                                         QStringLiteral("++++++++++\r\nИгры, новые\r\n++++++++++\r\nКороткий")));
    ModalCounter modal(w.platform());
    listAndRebuild(w);
    EXPECT_EQ(modal.shown, 1);
    EXPECT_EQ(w.f().ListBAZA[6].listCount(), 4);
    // The next rebuild (the return to the news list) tries once more, and only once.
    news::RebuildCategoryFilter(w.f());
    EXPECT_EQ(modal.shown, 2);
}

// "Игры (2)" is entry 1: it lists rows 0 and 2 of List6, and ListBAZA[9] maps each filtered row to
// its List6 row, so filtered row 1 means List6 row 2, which is news 3.
TEST(Categories, ChoosingACategoryShowsItsNews)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.Combo3.setListIndex(1);
    EXPECT_TRUE(f.ListFiltrNews.visible());
    EXPECT_EQ(f.ListFiltrNews.items(), (QStringList{f.List6.list(0), f.List6.list(2)}));
    EXPECT_EQ(f.ListBAZA[9].items(), (QStringList{QStringLiteral("0"), QStringLiteral("2")}));
    EXPECT_EQ(f.ListFiltrNews.listIndex(), 1);
    EXPECT_EQ(f.CurrentFilteredRow, 1);
    EXPECT_EQ(f.CurrentNewsRow, 2);
    EXPECT_EQ(f.CurrentNewsNumber, 3);

    // A click on a filtered row loads the news its map names.
    f.ListFiltrNews.setListIndex(0);
    EXPECT_EQ(f.List6.listIndex(), 0);
    EXPECT_EQ(f.CurrentNewsNumber, 1);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Снежная крепость / Snow Fort (2009/Rus)"));
    EXPECT_FALSE(f.Command7.enabled());
    EXPECT_TRUE(f.Command8.enabled());

    // The all-news entry takes the filtered list away and selects the newest news while the
    // news-list page is shown, and nothing else while it is hidden.
    f.Combo3.setListIndex(0);
    EXPECT_FALSE(f.ListFiltrNews.visible());
    EXPECT_EQ(f.List6.listIndex(), 2);
    // "- (1)" is entry 2 and lists only List6 row 1.
    f.Combo3.setListIndex(2);
    EXPECT_EQ(f.ListFiltrNews.items(), QStringList{f.List6.list(1)});
    // Hides the news-list page and moves the selection to row 0 of List6, so the all-news entry
    // must leave that selection unchanged.
    f.Frame10.setVisible(false);
    f.List6.setListIndex(0);
    f.Combo3.setListIndex(0);
    EXPECT_EQ(f.List6.listIndex(), 0);
}

TEST(Categories, RebuildKeepsTheChosenCategoryOnlyWhereItStillIs)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.Combo3.setListIndex(2);   // "- (1)"
    news::RebuildCategoryFilter(f);
    EXPECT_EQ(f.Combo3.text(), QStringLiteral("- (1)"));
    EXPECT_TRUE(f.ListFiltrNews.visible());
    // The entries shift: the first news no longer has a category of its own.
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Видео\r\n-\r\nИгры\r\n\r\n"));
    // The new file's entries still have "- (1)" at index 2, so the chosen category is kept.
    news::RebuildCategoryFilter(f);
    EXPECT_EQ(f.Combo3.text(), QStringLiteral("- (1)"));   // "-" is still entry 2
    // The entry at the kept index no longer reads "- (1)", so the filter returns to all news and
    // hides the filtered list.
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("-\r\nВидео\r\nИгры\r\n\r\n"));
    news::RebuildCategoryFilter(f);
    EXPECT_EQ(f.Combo3.listIndex(), 0);   // index 2 is "Игры" now
    EXPECT_FALSE(f.ListFiltrNews.visible());
}

TEST(Categories, ChoosingACategoryWhileEditingResetsTheFilter)
{
    NewsWindow w;
    w.startWithThree();
    Form1& f = w.f();
    f.Combo3.setListIndex(1);
    // Option1 is off, so changing Combo2 keeps the filter; with Option1 set (its Click handler
    // cleared by the fixture), the next change resets the filter to all news.
    f.Combo2.setText(QStringLiteral("Видео"));       // not editing: the filter stays
    EXPECT_EQ(f.Combo3.listIndex(), 1);
    f.Option1.setValue(true);
    f.Combo2.setText(QStringLiteral("Музыка"));
    EXPECT_EQ(f.Combo3.listIndex(), 0);
    EXPECT_FALSE(f.ListFiltrNews.visible());
}

TEST(Categories, UnreadableCategoryFileEndsTheProgram)
{
    NewsWindow w;
    w.addThreeNews();
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Игры\r\n\r\n"));
    // Reads of the category file are made to fail, so the rebuild shows a box naming the file by
    // its relative path and then ends the program.
    w.platform().failingReads.insert(w.pf.path(QStringLiteral("MyNews/NewsCategory.kph")));
    news::ComLoadDirList(w.f());
    EXPECT_THROW(news::RebuildCategoryFilter(w.f()), platform::ProgramEnded);
    EXPECT_TRUE(w.platform().lastBox().text.contains(QStringLiteral("Файл: [...\\MyNews\\NewsCategory.kph]")));
}
