// The category job of the progress window: as many news files per tick as fit in its time
// slice (one at least), then the category file. The tests that follow the job tick by tick set
// the slice to 0, so that each tick handles exactly one file.
#include "NewsTestSupport.h"

#include "news/CategoryScan.h"
#include "news/NewsRecord.h"
#include "web/Form6.h"

#include <gtest/gtest.h>

using news_test::NewsWindow;

namespace {

// Starts the job with one file per tick and ticks Timer3 until the window unloads itself;
// returns the ticks taken.
int runScan(NewsWindow& w, Form6** window = nullptr)
{
    Form6& d = w.f().form6();
    if (window) *window = &d;
    d.ScanSliceMs = 0;
    d.ComGenCategory.press();
    int ticks = 0;
    while (d.loaded() && ticks < 1000) {
        d.Timer3.tick();
        ++ticks;
    }
    return ticks;
}

} // namespace

TEST(CategoryScan, WithNoTimeSliceOneTickPerListedFile)
{
    NewsWindow w;
    w.addThreeNews();
    w.pf.writeText(QStringLiteral("MyNews/0001_Stat.kpb"), QStringLiteral("\r\n"));
    w.pf.writeText(QStringLiteral("MyNews/0003_Stat.kpb"), QStringLiteral("site, 2\r\n\r\n"));
    ASSERT_FALSE(w.hasNews(QStringLiteral("NewsCategory.kph")));
    Form6& d = w.f().form6();
    EXPECT_EQ(d.ScanSliceMs, 20);
    d.ScanSliceMs = 0;
    d.ComGenCategory.press();
    EXPECT_EQ(d.caption(), w.f().caption() + QStringLiteral(" - Подготовка категорий"));
    EXPECT_EQ(d.width(), 5580);
    EXPECT_EQ(d.height(), 900);
    EXPECT_EQ(d.Label1.top(), 120);
    EXPECT_EQ(d.Command1.top(), 120);
    EXPECT_EQ(d.Pict6Com[0].left(), 2050);
    EXPECT_EQ(d.Pict6Com[0].top(), 5000);   // no cancel: the button is out of sight
    EXPECT_TRUE(d.Timer3.enabled());
    EXPECT_EQ(d.Timer3.interval(), 100);
    EXPECT_EQ(d.File1.listCount(), 5);      // every file of the folder, the marks files too

    QList<int> widths;
    for (int tick = 1; tick <= 5; ++tick) {
        d.Timer3.tick();
        widths.append(d.Command1.width());
        EXPECT_EQ(d.loaded(), tick < 5) << tick;
    }
    // The first tick leaves the bar at its start width, the last makes it as wide as the track.
    EXPECT_EQ(widths.first(), 915);
    EXPECT_EQ(widths.last(), d.Label1.width());
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\n-\r\nИгры\r\n\r\n"));
}

TEST(CategoryScan, ATickHandlesFilesUntilItsSliceIsUsed)
{
    NewsWindow w;
    for (int n = 1; n <= 40; ++n) {
        news::NewsFields fields;
        fields.title = QStringLiteral("T%1").arg(n);
        fields.category = n % 2 ? QStringLiteral("Игры") : QString();
        w.pf.writeText(QStringLiteral("MyNews/") + news::NewsFileStem(n) + QStringLiteral(".txt"),
                       news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
    }
    Form6& d = w.f().form6();
    d.ScanSliceMs = 60000;   // far more than 40 small files take
    d.ComGenCategory.press();
    d.Timer3.tick();
    // The whole folder in one tick: the bar full, the file written, the window closed.
    EXPECT_FALSE(d.loaded());
    QString expected;
    for (int n = 1; n <= 40; ++n) expected += (n % 2 ? QStringLiteral("Игры") : QStringLiteral("-")) + QStringLiteral("\r\n");
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), expected + QStringLiteral("\r\n"));
}

TEST(CategoryScan, WhatEachFileAdds)
{
    NewsWindow w;
    w.addNews(QStringLiteral("0001.txt"), QStringLiteral("0001.txt"));
    w.addNews(QStringLiteral("0002.txt"), QStringLiteral("0002.txt"));           // no category
    w.addNews(QStringLiteral("0003.txt"), QStringLiteral("0004_damaged.txt"));   // its last separator missing
    w.addNews(QStringLiteral("0004.TXT"), QStringLiteral("0001.txt"));           // counted as the list counts it
    w.pf.writeText(QStringLiteral("MyNews/0005.txt"),                             // cut after field 2
                   QStringLiteral("\r\n++++++++++\r\nЗаголовок\r\n++++++++++\r\nтеги\r\n"));
    w.addNews(QStringLiteral("0006.txt"), QStringLiteral("0003.txt"));
    w.addNews(QStringLiteral("0007.txt"), QStringLiteral("0001.txt"));
    w.platform().failingReads.insert(w.pf.path(QStringLiteral("MyNews/0007.txt")));   // unreadable: no row
    w.pf.writeText(QStringLiteral("MyNews/0008.txt"), QStringLiteral("заметка\r\n++++++++++\r\n"));   // no news
    EXPECT_EQ(runScan(w), 8);
    // The category is read from a file's start: a file cut after it keeps it. A file the news
    // list leaves out (it cannot be read) gets no row, so the rows stay the list's.
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")),
              QStringLiteral("Игры\r\n-\r\nВидео\r\nИгры\r\n-\r\nИгры\r\n-\r\n\r\n"));
}

// A news file cut short: with its third separator line in it, field 3 runs to the file's end,
// so the category is what is left of it; cut before, the file has none.
TEST(CategoryScan, AFileCutInOrRightAfterItsCategoryKeepsWhatIsLeftOfIt)
{
    const QString head = QStringLiteral("\r\n++++++++++\r\nЗаголовок\r\n++++++++++\r\nтеги\r\n++++++++++\r\n");
    struct Case {
        const char* what;
        QString text;
        QString row;
    };
    const Case cases[] = {
        {"cut right after the category", head + QStringLiteral("Видео"), QStringLiteral("Видео")},
        {"cut after the category's line end", head + QStringLiteral("Видео\r\n"), QStringLiteral("Видео")},
        {"cut inside the category", head + QStringLiteral("Прогр"), QStringLiteral("Прогр")},
        {"a category of two lines cut in its second", head + QStringLiteral("Игры\r\nМуз"),
         QStringLiteral("Игры\r\nМуз")},
        {"cut right after the third separator", head, QStringLiteral("-")},
        {"cut inside the third separator", head.chopped(6), QStringLiteral("-")},
    };
    for (const Case& c : cases) {
        NewsWindow w;
        w.pf.writeText(QStringLiteral("MyNews/0001.txt"), QStringLiteral("\r\n++++++++++\r\nT\r\n++++++++++\r\n\r\n"
                                                                         "++++++++++\r\nИгры\r\n++++++++++\r\n"));
        w.pf.writeBytes(QStringLiteral("MyNews/0002.txt"), platform::toWindows1251(c.text));
        EXPECT_EQ(runScan(w), 2) << c.what;
        EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")),
                  QStringLiteral("Игры\r\n") + c.row + QStringLiteral("\r\n\r\n")) << c.what;
    }
}

TEST(CategoryScan, FolderWithoutNewsOrCategoryFile)
{
    NewsWindow w;
    ASSERT_FALSE(w.hasNews(QStringLiteral("NewsCategory.kph")));
    EXPECT_EQ(runScan(w), 1);
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("\r\n"));
    // Loaded again, the window starts from its design.
    Form6& again = w.f().form6();
    EXPECT_EQ(again.width(), 5580);
    EXPECT_EQ(again.height(), 1860);
    EXPECT_FALSE(again.Timer3.enabled());
    EXPECT_EQ(again.Pict6Com[0].left(), 2000);
}

TEST(CategoryScan, MultiLineCategoryIsWrittenAsItStands)
{
    NewsWindow w;
    news::NewsFields fields;
    fields.title = QStringLiteral("T");
    fields.category = QStringLiteral("Игры\r\nВидео");   // only a file edited by hand holds this
    w.pf.writeText(QStringLiteral("MyNews/0001.txt"), news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
    runScan(w);
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\nВидео\r\n\r\n"));
}

TEST(CategoryScan, WriteProtectedCategoryFileEndsTheProgram)
{
    NewsWindow w;
    w.addThreeNews();
    w.platform().failingWrites.insert(w.pf.path(QStringLiteral("MyNews/NewsCategory.kph")));
    EXPECT_THROW(runScan(w), platform::ProgramEnded);
    EXPECT_EQ(w.platform().lastBox().title, w.f().caption() + QStringLiteral(" - Критическая ошибка"));
}

TEST(CategoryScan, ShownModalItRunsToItsEnd)
{
    NewsWindow w;
    w.addThreeNews();
    Form6& d = w.f().form6();
    d.ComGenCategory.press();
    d.showModal();
    EXPECT_FALSE(d.loaded());
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\n-\r\nИгры\r\n\r\n"));
}
