// Saving, loading and listing the news files; the start of the news store.
#include "NewsTestSupport.h"

#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using news_test::NewsWindow;
using news_test::fixture;

namespace {

// Fills the editor with the fields of fixture 0001.txt.
void typeFirstFixture(Form1& f)
{
    f.Text1.setText(QStringLiteral("Снежная крепость / Snow Fort (2009/Rus)"));
    f.Text8.setText(QStringLiteral("Игры, Аркада, Снежная крепость"));
    f.Combo2.setText(QStringLiteral("Игры"));
    f.Text2.setText(QStringLiteral("http://kartinkoboz.net/images/0911/snow_fort.jpg\r\n\r\nЗащитите крепость от снежной лавины."));
    f.Text3.setText(QStringLiteral("Первый абзац.\r\n\r\nВторой абзац с отступом:\r\n    - пункт\r\n"));
    f.Text4.setText(QStringLiteral("[b]Год выпуска:[/b] 2009\r\n[b]Размер:[/b] 120 MB"));
    f.Text5.setText(QStringLiteral("http://fayloteka.com/files/1/snow.rar.html\r\nhttp://gruzovik.cc/files/1/snow.rar.html"));
    f.Text9.setText(QString());
}

// The list row of a news file: the day the file was last written, then its title. Taken from
// the file itself, so that a test running over midnight compares the same day.
QString fileRow(NewsWindow& w, const QString& file, const QString& title)
{
    const QDate written = QFileInfo(w.pf.path(QStringLiteral("MyNews/") + file)).lastModified().date();
    return written.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ") + title;
}

} // namespace

TEST(NewsStore, SaveWritesTheFileExactlyAsTheProgramWritesIt)
{
    NewsWindow w;
    Form1& f = w.f();
    typeFirstFixture(f);
    news::SetCurrentNewsFile(f, QStringLiteral("0001.txt"));
    f.CurrentNewsRow = 0;
    news::ComSaveNews(f);
    EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/0001.txt")), fixture(QStringLiteral("0001.txt")));
    EXPECT_EQ(f.CurrentNewsName, QStringLiteral("0001"));
    EXPECT_EQ(f.File1.items(), QStringList{QStringLiteral("0001.txt")});
    EXPECT_EQ(f.List6.items(), QStringList{fileRow(w, QStringLiteral("0001.txt"), QStringLiteral("Снежная крепость / Snow Fort (2009/Rus)"))});
    EXPECT_EQ(f.List6.listIndex(), -1);
    EXPECT_TRUE(w.boxes().isEmpty());
}

TEST(NewsStore, LoadThenSaveGivesTheSameFieldsAndBytes)
{
    for (const char* name : {"0001.txt", "0002.txt", "0003.txt"}) {
        NewsWindow w;
        w.addNews(QStringLiteral("0007.txt"), QString::fromLatin1(name));
        Form1& f = w.f();
        news::ComLoadDirList(f);
        f.List6.setListIndex(0);
        EXPECT_EQ(f.CurrentNewsNumber, 7) << name;
        EXPECT_EQ(f.CurrentNewsName, QStringLiteral("0007")) << name;
        const QStringList loaded = w.boxTexts();
        news::ComSaveNews(f);
        EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/0007.txt")), fixture(QString::fromLatin1(name))) << name;
        f.LastLoadedRow = -1;
        f.List6.setListIndex(0);
        EXPECT_EQ(w.boxTexts(), loaded) << name;
        EXPECT_TRUE(w.boxes().isEmpty()) << name;
    }
}

TEST(NewsStore, LoadFillsEveryBoxAndTheCleanedCopies)
{
    NewsWindow w;
    w.addNews(QStringLiteral("0003.txt"), QStringLiteral("0003.txt"));
    Form1& f = w.f();
    news::ComLoadDirList(f);
    f.List6.setListIndex(0);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Гонки на льду"));
    EXPECT_EQ(f.Text8.text(), QStringLiteral("Игры, Гонки"));
    EXPECT_EQ(f.Combo2.listIndex(), 1);
    EXPECT_EQ(f.Text2.text(), QStringLiteral("Машины на льду."));
    // Plus signs inside a line are text, not a separator.
    EXPECT_EQ(f.Text3.text(), QStringLiteral("Рейтинг редакции: ++++++++++ (десять из десяти)\r\nИ ещё строка: +++++++++++"));
    EXPECT_EQ(f.Text4.text(), QStringLiteral("[b]Размер:[/b] 1 GB"));
    EXPECT_EQ(f.Text5.text(), QStringLiteral("http://skachivai.org/file/x/ice.rar"));
    EXPECT_EQ(f.Text9.text(), QStringLiteral("заметка"));
    EXPECT_EQ(f.CleanedCopies.Text2, f.Text2.text());
    EXPECT_EQ(f.CleanedCopies.Text3, f.Text3.text());
    EXPECT_EQ(f.CleanedCopies.Text4, f.Text4.text());
    // The scratch list holds the separator positions: 0, ten field ends, the length.
    EXPECT_EQ(f.ListNews.listCount(), 12);
}

TEST(NewsStore, EmptyCategoryIsStoredEmptyInTheFileAndAsDashInTheList)
{
    NewsWindow w;
    w.addNews(QStringLiteral("0001.txt"), QStringLiteral("0001.txt"));
    Form1& f = w.f();
    news::ComLoadDirList(f);
    f.List6.setListIndex(0);
    news::RebuildCategoryFilter(f);
    ASSERT_EQ(f.ListBAZA[6].items(), QStringList{QStringLiteral("Игры")});
    f.Combo2.setListIndex(0);
    news::ComSaveNews(f);
    const news::NewsRecordRead saved = news::ReadNewsRecord(rt::ReadLines(w.newsText(QStringLiteral("0001.txt"))));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.fields[2], QString());
    EXPECT_EQ(f.ListBAZA[6].items(), QStringList{QStringLiteral("-")});
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("-\r\n\r\n"));
    f.LastLoadedRow = -1;
    f.Combo2.setListIndex(2);
    f.List6.setListIndex(0);
    EXPECT_EQ(f.Combo2.listIndex(), 0);
}

TEST(NewsStore, CategoryFileHoldsOneLinePerNewsAndAnEmptyLast)
{
    NewsWindow w;
    Form1& f = w.f();
    news::ComLoadDirList(f);
    news::SaveNewsCategories(f);
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("\r\n"));

    w.addThreeNews();
    news::ComLoadDirList(f);
    for (const char* c : {"Игры", "-", "Видео"}) f.ListBAZA[6].addItem(QString::fromUtf8(c));
    news::SaveNewsCategories(f);
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\n-\r\nВидео\r\n\r\n"));
    // A column shorter than the list gives empty lines.
    f.ListBAZA[6].removeItem(2);
    news::SaveNewsCategories(f);
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\n-\r\n\r\n\r\n"));
    // The same text again needs no write, but a file changed or removed since is written anew.
    const QString expected = QStringLiteral("Игры\r\n-\r\n\r\n\r\n");
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Видео\r\n-\r\n\r\n\r\n"));
    news::SaveNewsCategories(f);
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), expected);
    w.pf.remove(QStringLiteral("MyNews/NewsCategory.kph"));
    news::SaveNewsCategories(f);
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), expected);
}

TEST(NewsStore, NoCurrentNewsSavesNothing)
{
    NewsWindow w;
    w.addThreeNews();
    Form1& f = w.f();
    f.Check21.setValue(1);
    f.Text1.setText(QStringLiteral("не сохранять"));
    news::SetCurrentNewsFile(f, QString());
    news::ComSaveNews(f);
    EXPECT_EQ(f.File1.listCount(), 0);   // not relisted
    EXPECT_EQ(f.Check21.value(), 1);
    EXPECT_FALSE(w.hasNews(QStringLiteral("0000.txt")));
    EXPECT_FALSE(w.hasNews(QStringLiteral("NewsCategory.kph")));
}

TEST(NewsStore, SecondLoadOfTheSameRowReadsNothing)
{
    NewsWindow w;
    w.addThreeNews();
    Form1& f = w.f();
    news::ComLoadDirList(f);
    f.List6.setListIndex(2);
    f.Text1.setText(QStringLiteral("правка, ещё не сохранённая"));
    f.List6.setListIndex(2);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("правка, ещё не сохранённая"));
    EXPECT_EQ(f.LastLoadedRow, 2);
}

TEST(NewsStore, DamagedFileIsAFailedLoadAndIsNotSavedOver)
{
    for (const char* damaged : {"0004_damaged.txt", "0005_plusline.txt"}) {
        NewsWindow w;
        w.addNews(QStringLiteral("0001.txt"), QStringLiteral("0001.txt"));
        w.addNews(QStringLiteral("0002.txt"), QString::fromLatin1(damaged));
        Form1& f = w.f();
        news::ComLoadDirList(f);
        f.List6.setListIndex(0);
        const QStringList first = w.boxTexts();
        f.List6.setListIndex(1);
        EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Произошла ошибка № 4")}) << damaged;
        EXPECT_EQ(w.platform().lastBox().title, f.caption() + QStringLiteral(" - Критическая ошибка"));
        // Nothing of the damaged file reached the editor.
        EXPECT_EQ(w.boxTexts(), first) << damaged;
        EXPECT_EQ(f.CurrentNewsNumber, 2);
        // The editor holds the first news: saving must not write it into the damaged news' file.
        news::ComSaveNews(f);
        EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/0002.txt")), fixture(QString::fromLatin1(damaged))) << damaged;
        // A load that succeeds ends that state.
        f.List6.setListIndex(0);
        f.Text9.setText(QStringLiteral("новая заметка"));
        news::ComSaveNews(f);
        EXPECT_TRUE(w.newsText(QStringLiteral("0001.txt")).contains(QStringLiteral("новая заметка"))) << damaged;
    }
}

TEST(NewsStore, UnknownCategoryOrMissingFileIsErrorFour)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addNews(QStringLiteral("0001.txt"), QStringLiteral("0001.txt"));
    const QString withStrangeCategory =
        w.newsText(QStringLiteral("0001.txt")).replace(QStringLiteral("++++\r\nИгры\r\n++++"), QStringLiteral("++++\r\nКино\r\n++++"));
    w.pf.writeText(QStringLiteral("MyNews/0001.txt"), withStrangeCategory);
    w.addNews(QStringLiteral("0002.txt"), QStringLiteral("0002.txt"));
    news::ComLoadDirList(f);
    f.Text1.setText(QStringLiteral("прежняя"));
    f.List6.setListIndex(0);
    EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Произошла ошибка № 4")});
    EXPECT_EQ(f.Text1.text(), QStringLiteral("прежняя"));
    EXPECT_TRUE(f.NewsLoadFailed);

    // The file vanished after the listing: the same error, and the row is not read again.
    w.pf.remove(QStringLiteral("MyNews/0002.txt"));
    f.List6.setListIndex(1);
    EXPECT_EQ(w.boxes().size(), 2);
    EXPECT_EQ(f.CurrentNewsName, QStringLiteral("0002"));
    f.List6.setListIndex(1);
    EXPECT_EQ(w.boxes().size(), 2);
}

// The load names the current site's file hosts for the post; a site whose row cannot be read
// (its columns out of step) is the post's trouble, not the news': the news loads, unlocked.
TEST(NewsStore, ASiteThePostCannotReadLeavesTheLoadAlone)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addNews(QStringLiteral("0001.txt"), QStringLiteral("0001.txt"));
    w.addNews(QStringLiteral("0002.txt"), QStringLiteral("0002.txt"));
    if (!f.ListBAZA.exists(2)) f.ListBAZA.load(2);
    f.List1.addItem(QStringLiteral("site.test"));
    f.ListBAZA[2].addItem(QStringLiteral("ВИД1 (Стандарт)"));   // ListBIG holds no row for it
    f.List1.setListIndex(0);   // its post fails, under the post's own numbers
    ASSERT_FALSE(w.boxes().isEmpty());
    w.platform().boxes.clear();
    news::ComLoadDirList(f);
    for (int row : {0, 1}) {
        f.List6.setListIndex(row);
        EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(u'|').toStdString();
        EXPECT_FALSE(f.NewsLoadFailed) << row;
        const QString file = testing_support::fromCp1251(fixture(QStringLiteral("000%1.txt").arg(row + 1)));
        EXPECT_EQ(f.Text1.text(), file.split(QStringLiteral("\r\n")).value(2)) << row;
        EXPECT_TRUE(f.Option1.enabled() && f.Option2.enabled() && f.Command31.enabled()) << row;
    }
    // The editor holds the loaded news, so a save writes it.
    f.Text9.setText(QStringLiteral("заметка"));
    news::ComSaveNews(f);
    EXPECT_TRUE(w.newsText(QStringLiteral("0002.txt")).contains(QStringLiteral("заметка")));
}

TEST(NewsStore, ListingRows)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    w.pf.writeText(QStringLiteral("MyNews/readme.txt"), QStringLiteral("одна строка\r\n"));
    w.pf.writeText(QStringLiteral("MyNews/0001_Stat.kpb"), QStringLiteral("\r\n"));
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Игры\r\n"));
    news::ComLoadDirList(f);
    EXPECT_EQ(f.File1.items(), (QStringList{QStringLiteral("0001.txt"), QStringLiteral("0002.txt"),
                                            QStringLiteral("0003.txt"), QStringLiteral("readme.txt")}));
    // A file of fewer than three lines is listed with an empty title; the others show their
    // title's first line after the date.
    EXPECT_EQ(f.List6.items(), (QStringList{fileRow(w, QStringLiteral("0001.txt"), QStringLiteral("Снежная крепость / Snow Fort (2009/Rus)")),
                                            fileRow(w, QStringLiteral("0002.txt"), QStringLiteral("Заметки без категории")),
                                            fileRow(w, QStringLiteral("0003.txt"), QStringLiteral("Гонки на льду")),
                                            fileRow(w, QStringLiteral("readme.txt"), QString())}));
    EXPECT_TRUE(w.boxes().isEmpty());
}

// A relisting reads again only the files that changed since they were last read: one saved by
// the program at once (same size, same moment), one changed by hand; an unchanged file keeps
// its title without being opened.
TEST(NewsStore, RelistingReadsOnlyChangedFiles)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    news::ComLoadDirList(f);
    f.List6.setListIndex(0);
    f.Text1.setText(QStringLiteral("Снежная крепость / Snow Fort (2009/Rus)").replace(u'С', u'Т'));   // same length
    f.CurrentNewsRow = 0;
    news::ComSaveNews(f);
    news::NewsFields edited;
    edited.title = QStringLiteral("Правка вне программы");
    w.pf.writeText(QStringLiteral("MyNews/0003.txt"), news::BuildNewsRecord(edited) + QStringLiteral("\r\n"));
    w.platform().failingReads.insert(w.pf.path(QStringLiteral("MyNews/0002.txt")));
    news::ComLoadDirList(f);
    EXPECT_EQ(f.List6.items(), (QStringList{fileRow(w, QStringLiteral("0001.txt"), QStringLiteral("Тнежная крепость / Snow Fort (2009/Rus)")),
                                            fileRow(w, QStringLiteral("0002.txt"), QStringLiteral("Заметки без категории")),
                                            fileRow(w, QStringLiteral("0003.txt"), QStringLiteral("Правка вне программы"))}));
    EXPECT_TRUE(w.boxes().isEmpty());
}

TEST(NewsStore, TheSelectedFileIsLoadedAndSavedByItsName)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addNews(QStringLiteral("0012.txt"), QStringLiteral("0003.txt"));
    w.addNews(QStringLiteral("00012.txt"), QStringLiteral("0002.txt"));
    w.addNews(QStringLiteral("12abc.txt"), QStringLiteral("0001.txt"));
    news::ComLoadDirList(f);
    ASSERT_EQ(f.File1.items(), (QStringList{"00012.txt", "0012.txt", "12abc.txt"}));
    // Three names of number 12: each row is its own file.
    f.List6.setListIndex(2);
    EXPECT_EQ(f.CurrentNewsNumber, 12);
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("12abc.txt"));
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Снежная крепость / Snow Fort (2009/Rus)"));
    f.List6.setListIndex(0);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Заметки без категории"));
    EXPECT_EQ(f.CurrentNewsName, QStringLiteral("00012"));
    f.Text9.setText(QStringLiteral("правка пятизначной"));
    news::ComSaveNews(f);
    EXPECT_TRUE(w.newsText(QStringLiteral("00012.txt")).contains(QStringLiteral("правка пятизначной")));
    EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/0012.txt")), fixture(QStringLiteral("0003.txt")));
    EXPECT_TRUE(w.boxes().isEmpty());
}

TEST(NewsStore, AFileThatIsNoNewsIsToldAndCannotBeEdited)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addNews(QStringLiteral("0001.txt"), QStringLiteral("0001.txt"));
    w.pf.writeText(QStringLiteral("MyNews/readme.txt"), QStringLiteral("не новость\r\nвторая\r\nтретья\r\n"));
    // As at start-up: the last row, readme.txt, is selected.
    news::ComDir(f);
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("readme.txt"));
    EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Произошла ошибка № 4")});
    // Neither the editor nor the templates can be reached, so nothing can be typed in vain;
    // the stray file can still be deleted.
    EXPECT_FALSE(f.Option1.enabled());
    EXPECT_FALSE(f.Option2.enabled());
    EXPECT_FALSE(f.Command31.enabled());
    EXPECT_TRUE(f.Command19.enabled());
    news::ComSaveNews(f);
    EXPECT_EQ(w.newsText(QStringLiteral("readme.txt")), QStringLiteral("не новость\r\nвторая\r\nтретья\r\n"));
    // A news that loads opens them again.
    f.List6.setListIndex(0);
    EXPECT_TRUE(f.Option1.enabled());
    EXPECT_TRUE(f.Option2.enabled());
    EXPECT_TRUE(f.Command31.enabled());
}

TEST(NewsStore, RelistingThatChangesTheLoadedRowForgetsIt)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    news::ComLoadDirList(f);
    f.List6.setListIndex(1);
    ASSERT_EQ(f.LastLoadedRow, 1);
    news::ComLoadDirList(f);
    EXPECT_EQ(f.LastLoadedRow, 1);                  // same files: kept
    w.pf.remove(QStringLiteral("MyNews/0001.txt"));
    news::ComLoadDirList(f);
    EXPECT_EQ(f.LastLoadedRow, -1);                 // row 1 is another news now
    // So selecting that row really loads the news it shows.
    f.List6.setListIndex(1);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Гонки на льду"));
}

TEST(NewsStore, SaveStoresTheCategoryInTheCurrentRow)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    news::ComLoadDirList(f);
    news::RebuildCategoryFilter(f);   // no file yet: the scan prepares it
    ASSERT_EQ(f.ListBAZA[6].items(), (QStringList{QStringLiteral("Игры"), QStringLiteral("-"), QStringLiteral("Игры")}));
    f.List6.setListIndex(1);
    f.Check21.setValue(1);
    f.Combo2.setText(QStringLiteral("Музыка"));
    news::ComSaveNews(f);
    EXPECT_EQ(f.ListBAZA[6].items(), (QStringList{QStringLiteral("Игры"), QStringLiteral("Музыка"), QStringLiteral("Игры")}));
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\nМузыка\r\nИгры\r\n\r\n"));
    EXPECT_EQ(f.Check21.value(), 0);
}

TEST(NewsStore, SaveFailures)
{
    {   // A current row that no longer names the news is no failure: the news is written,
        // its category goes to its file's own row, and no error is shown.
        NewsWindow w;
        Form1& f = w.f();
        w.addThreeNews();
        w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Игры\r\n-\r\nИгры\r\n\r\n"));
        news::ComLoadDirList(f);
        news::RebuildCategoryFilter(f);
        f.List6.setListIndex(1);
        f.CurrentNewsRow = 7;
        f.Combo2.setText(QStringLiteral("Видео"));
        f.Text9.setText(QStringLiteral("записано"));
        news::ComSaveNews(f);
        EXPECT_TRUE(w.boxes().isEmpty());
        EXPECT_EQ(f.CurrentNewsRow, 1);
        EXPECT_TRUE(w.newsText(QStringLiteral("0002.txt")).contains(QStringLiteral("записано")));
        EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\nВидео\r\nИгры\r\n\r\n"));
    }
    {   // A write-protected news file: error 19, nothing relisted.
        NewsWindow w;
        Form1& f = w.f();
        news::SetCurrentNewsFile(f, QStringLiteral("0003.txt"));
        w.platform().failingWrites.insert(w.pf.path(QStringLiteral("MyNews/0003.txt")));
        news::ComSaveNews(f);
        EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Произошла ошибка № 19")});
        EXPECT_EQ(f.CurrentNewsName, QStringLiteral("0003"));
        EXPECT_FALSE(w.hasNews(QStringLiteral("NewsCategory.kph")));
    }
    {   // A write-protected category file ends the program after its message.
        NewsWindow w;
        Form1& f = w.f();
        news::SetCurrentNewsFile(f, QStringLiteral("0001.txt"));
        w.platform().failingWrites.insert(w.pf.path(QStringLiteral("MyNews/NewsCategory.kph")));
        EXPECT_THROW(news::ComSaveNews(f), platform::ProgramEnded);
        EXPECT_EQ(w.platform().lastBox().text, QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [...\\MyNews\\NewsCategory.kph]\r\n"
                                                             "повреждён или защищён от записи."));
        EXPECT_EQ(w.platform().lastBox().style, rt::vbOKOnly + rt::vbCritical);
        EXPECT_TRUE(w.hasNews(QStringLiteral("0001.txt")));
    }
}

TEST(NewsStore, StartSelectsTheNewestNews)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    news::ComDir(f);
    EXPECT_EQ(f.List6.listIndex(), 2);
    EXPECT_EQ(f.CurrentNewsNumber, 3);
    EXPECT_EQ(f.CurrentNewsRow, 2);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Гонки на льду"));
    EXPECT_TRUE(f.Option1.enabled());
    EXPECT_TRUE(f.Command19.enabled());
    EXPECT_FALSE(f.Command8.enabled());   // the last news: no next one
    EXPECT_TRUE(f.Command7.enabled());
}

TEST(NewsStore, StartWithoutNews)
{
    {   // An empty folder: no news, and the buttons that need one are disabled.
        NewsWindow w;
        Form1& f = w.f();
        news::ComDir(f);
        EXPECT_EQ(f.List6.listCount(), 0);
        EXPECT_EQ(f.CurrentNewsNumber, 0);
        EXPECT_EQ(f.CurrentNewsName, QString());
        for (forms::Control* c : std::initializer_list<forms::Control*>{&f.Option1, &f.Option2, &f.Command31,
                                                                        &f.Command19, &f.Command20, &f.Command36})
            EXPECT_FALSE(c->enabled()) << c->name().toStdString();
        EXPECT_TRUE(f.Command18.enabled());
        EXPECT_TRUE(w.boxes().isEmpty());
    }
    {   // A missing folder is created.
        NewsWindow w;
        w.pf.remove(QStringLiteral("MyNews"));
        news::ComDir(w.f());
        EXPECT_TRUE(w.platform().isFolder(w.pf.path(QStringLiteral("MyNews"))));
        EXPECT_TRUE(w.boxes().isEmpty());
    }
    {   // A folder that cannot be created: error 16, and the start goes on without news.
        NewsWindow w;
        w.pf.remove(QStringLiteral("MyNews"));
        w.pf.writeText(QStringLiteral("MyNews"), QStringLiteral("не папка"));
        news::ComDir(w.f());
        EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Произошла ошибка № 16")});
        EXPECT_EQ(w.f().CurrentNewsNumber, 0);
        EXPECT_FALSE(w.f().Option1.enabled());
    }
}

TEST(NewsStore, CharactersTheFileCannotHoldAreToldOncePerNewsInANoticeAndStoredVisibly)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    news::ComLoadDirList(f);
    f.List6.setListIndex(0);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");   // outside the basic plane
    f.Text1.setText(QStringLiteral("Игра ") + emoji + QStringLiteral(" 游戏 ") + emoji);
    news::ComSaveNews(f);
    // Told in a notice, which holds nothing up; never in a box, which would hold every click.
    const auto& notices = w.platform().notices;
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].text, QStringLiteral("Файл новости не может сохранить эти знаки:\r\n\r\n") + emoji +
                                   QStringLiteral(" 游 戏\r\n\r\nВ файле они сохранены как знак \"?\"."));
    EXPECT_EQ(notices[0].style, rt::vbOKOnly + rt::vbExclamation);
    EXPECT_EQ(notices[0].title, f.caption());
    EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(' ').toStdString();
    // Each character became one visible "?" in Windows-1251; no control character is stored.
    const QByteArray bytes = w.pf.readBytes(QStringLiteral("MyNews/0001.txt"));
    EXPECT_TRUE(bytes.contains(testing_support::cp1251(QStringLiteral("Игра ? ?? ?\r\n"))));
    EXPECT_FALSE(bytes.contains('\x1A'));
    // The list and a reload show the question marks.
    EXPECT_EQ(f.List6.list(0), fileRow(w, QStringLiteral("0001.txt"), QStringLiteral("Игра ? ?? ?")));

    // Saved again, or with only characters already told of: no second notice.
    news::ComSaveNews(f);
    f.Text9.setText(QStringLiteral("游"));
    news::ComSaveNews(f);
    EXPECT_EQ(notices.size(), 1);
    // A character not told of yet is told of, alone.
    f.Text9.setText(QStringLiteral("한"));
    news::ComSaveNews(f);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_TRUE(notices[1].text.contains(QStringLiteral("\r\n\r\n한\r\n\r\n")));
    // Another news is told afresh.
    f.List6.setListIndex(1);
    f.Text1.setText(QStringLiteral("游"));
    news::ComSaveNews(f);
    EXPECT_EQ(notices.size(), 3);
    EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(' ').toStdString();
}

TEST(NewsStore, AFieldLineOfPlusesSurvivesSaveLoadAndScan)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), NewsWindow::ThreeCategories);
    news::ComLoadDirList(f);
    f.List6.setListIndex(0);
    const QString plus = QString(10, u'+');
    f.Text1.setText(plus);
    f.Text3.setText(QStringLiteral("Полная\r\n") + plus + QStringLiteral("\r\n") + plus + QStringLiteral("+\r\nконец"));
    const QStringList typed = w.boxTexts();
    news::ComSaveNews(f);
    EXPECT_EQ(f.List6.list(0), fileRow(w, QStringLiteral("0001.txt"), plus));
    f.LastLoadedRow = -1;
    f.Text1.setText(QString());
    f.Text3.setText(QString());
    f.List6.setListIndex(0);
    EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(' ').toStdString();
    EXPECT_EQ(w.boxTexts(), typed);
    // Later edits still reach the file, whose category stays in its place for the scan.
    f.Text9.setText(QStringLiteral("после"));
    news::ComSaveNews(f);
    const news::NewsRecordRead r = news::ReadNewsRecord(rt::ReadLines(w.newsText(QStringLiteral("0001.txt"))));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.fields[2], QStringLiteral("Игры"));
    EXPECT_EQ(r.fields[8], QStringLiteral("после"));
}
