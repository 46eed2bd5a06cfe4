// News files the list leaves out: one that cannot be read, one far larger than any news. Each
// is told once, left as it is, and hides no other news; its category comes back from the file
// itself once it can be read again.
#include "NewsTestSupport.h"

#include "news/NewsStore.h"
#include "platform/Platform.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using news_test::NewsWindow;

namespace {

enum class Bad { InjectedRead, NoRights, TooLarge };

struct LeftOutCase {
    const char* name;
    Bad bad;
};

void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }

const QString Second = QStringLiteral("MyNews/0002.txt");

// Makes the second news file unreadable the way the case says.
void spoil(NewsWindow& w, Bad bad)
{
    switch (bad) {
    case Bad::InjectedRead:
        w.platform().failingReads.insert(w.pf.path(Second));
        break;
    case Bad::NoRights:
        ASSERT_EQ(::chmod(QFile::encodeName(w.pf.path(Second)).constData(), 0), 0);
        break;
    case Bad::TooLarge:
        // 2 GiB, sparse: nothing of it may be read, or memory runs out.
        ASSERT_EQ(::truncate(QFile::encodeName(w.pf.path(Second)).constData(), qint64(2) << 30), 0);
        break;
    }
}

// Makes it a sound news again: its own bytes, written anew.
void mend(NewsWindow& w, Bad bad)
{
    w.platform().failingReads.clear();
    if (bad == Bad::NoRights) {
        ASSERT_EQ(::chmod(QFile::encodeName(w.pf.path(Second)).constData(), 0644), 0);
    }
    w.pf.writeBytes(Second, news_test::fixture(QStringLiteral("0002.txt")));
}

class LeftOut : public testing::TestWithParam<LeftOutCase> {};

} // namespace

TEST_P(LeftOut, TheOtherNewsAreListedWithTheirCategoriesAndTheFileIsToldOnce)
{
    const LeftOutCase c = GetParam();
    if (c.bad == Bad::NoRights && ::geteuid() == 0)
        GTEST_SKIP() << "root reads a file whatever its rights: run the suite as another user for this case";
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), NewsWindow::ThreeCategories);
    spoil(w, c.bad);
    const QFileInfo spoiled(w.pf.path(Second));
    const qint64 size = spoiled.size();
    const QDateTime written = spoiled.lastModified();

    news::ComDir(f);
    news::RebuildCategoryFilter(f);
    EXPECT_EQ(f.File1.items(), (QStringList{"0001.txt", "0003.txt"}));
    EXPECT_EQ(f.List6.listCount(), 2);
    EXPECT_EQ(f.ListBAZA[6].items(), (QStringList{"Игры", "Игры"}));
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("0003.txt"));
    EXPECT_FALSE(f.NewsLoadFailed);
    ASSERT_EQ(w.boxes().size(), 1) << w.boxes().join(u'|').toStdString();
    if (c.bad == Bad::TooLarge) {
        EXPECT_TRUE(w.boxes()[0].contains(w.pf.path(Second) + QStringLiteral(" (2048 МБ)"))) << w.boxes()[0].toStdString();
        EXPECT_TRUE(w.boxes()[0].contains(QStringLiteral("не может быть больше 16 МБ")));
    } else {
        EXPECT_EQ(w.boxes()[0], QStringLiteral("Произошла ошибка № 3"));
    }

    // Saves and a new news: listed, with its category; nothing told again.
    news::ComSaveNews(f);
    f.Command18.press();
    f.Combo2.setText(QStringLiteral("Видео"));
    news::ComSaveNews(f);
    EXPECT_EQ(f.File1.items(), (QStringList{"0001.txt", "0003.txt", "0004.txt"}));
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\nИгры\r\nВидео\r\n\r\n"));
    news::RebuildCategoryFilter(f);
    EXPECT_EQ(f.Combo3.list(0), QStringLiteral("ВСЕ НОВОСТИ (3)"));
    EXPECT_EQ(w.boxes().size(), 1) << w.boxes().join(u'|').toStdString();
    // The file is as it was.
    EXPECT_EQ(QFileInfo(w.pf.path(Second)).size(), size);
    EXPECT_EQ(QFileInfo(w.pf.path(Second)).lastModified(), written);

    // Readable again: listed in its place, with the category the file holds.
    mend(w, c.bad);
    news::ComSaveNews(f);
    EXPECT_EQ(f.File1.items(), (QStringList{"0001.txt", "0002.txt", "0003.txt", "0004.txt"}));
    EXPECT_EQ(f.List6.listCount(), 4);
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("Игры\r\n-\r\nИгры\r\nВидео\r\n\r\n"));
    f.List6.setListIndex(1);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Заметки без категории"));
    EXPECT_EQ(w.boxes().size(), 1) << w.boxes().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(NewsFiles, LeftOut,
                         testing::Values(LeftOutCase{"InjectedRead", Bad::InjectedRead},
                                         LeftOutCase{"NoRights", Bad::NoRights},
                                         LeftOutCase{"TooLarge", Bad::TooLarge}),
                         [](const testing::TestParamInfo<LeftOutCase>& info) { return std::string(info.param.name); });

// A start on a folder whose category file still counts a news that cannot be read: the rows
// are taken anew from the files that can, so each keeps its own category.
TEST(NewsFilesLeftOut, AStartAfterAFileBecameUnreadableKeepsEveryOtherCategory)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    w.addNews(QStringLiteral("0004.txt"), QStringLiteral("0002.txt"));
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), QStringLiteral("Игры\r\n-\r\nИгры\r\n-\r\n\r\n"));
    w.platform().failingReads.insert(w.pf.path(QStringLiteral("MyNews/0001.txt")));
    news::ComDir(f);
    news::RebuildCategoryFilter(f);
    EXPECT_EQ(f.File1.items(), (QStringList{"0002.txt", "0003.txt", "0004.txt"}));
    EXPECT_EQ(f.ListBAZA[6].items(), (QStringList{"-", "Игры", "-"}));
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), QStringLiteral("-\r\nИгры\r\n-\r\n\r\n"));
    EXPECT_EQ(f.Combo3.items(), (QStringList{"ВСЕ НОВОСТИ (3)", "- (2)", "Игры (1)"}));
    EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Произошла ошибка № 3")});
}

// A file one byte over the limit is left out; one at the limit is a news like any other.
TEST(NewsFilesLeftOut, TheSizeLimitIsSixteenMebibytes)
{
    NewsWindow w;
    Form1& f = w.f();
    w.addThreeNews();
    const QByteArray record = news_test::fixture(QStringLiteral("0002.txt"));
    for (const auto& [name, size] : {std::pair{"0002.txt", platform::Platform::MaxReadBytes},
                                     std::pair{"0003.txt", platform::Platform::MaxReadBytes + 1}}) {
        const QString path = w.pf.path(QStringLiteral("MyNews/") + QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(record), record.size());
        ASSERT_TRUE(file.resize(size));
    }
    news::ComLoadDirList(f);
    EXPECT_EQ(f.File1.items(), (QStringList{"0001.txt", "0002.txt"}));
    ASSERT_EQ(w.boxes().size(), 1);
    // Its size beside the limit says it is over it.
    EXPECT_TRUE(w.boxes()[0].contains(QStringLiteral("0003.txt (16,1 МБ)"))) << w.boxes()[0].toStdString();
    EXPECT_TRUE(w.boxes()[0].contains(QStringLiteral("не может быть больше 16 МБ")));
    f.List6.setListIndex(1);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Заметки без категории"));
    EXPECT_FALSE(f.NewsLoadFailed);
}

// The size shown for a file left out is rounded up to a tenth of a megabyte: never the limit
// itself, never less than the file.
TEST(NewsFilesLeftOut, TheSizeShownIsRoundedUp)
{
    constexpr qint64 MiB = 1 << 20;
    const struct {
        qint64 size;
        const char* shown;
    } cases[] = {
        {16 * MiB + MiB / 10, "16,1 МБ"},       // 16.09999… MB
        {16 * MiB + MiB / 10 + 1, "16,2 МБ"},   // a byte over 16.1
        {20 * MiB, "20 МБ"},
        {20 * MiB + 1, "20,1 МБ"},
    };
    for (const auto& c : cases) {
        NewsWindow w;
        QFile file(w.pf.path(QStringLiteral("MyNews/0001.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        news::ComLoadDirList(w.f());
        ASSERT_EQ(w.boxes().size(), 1) << c.size;
        EXPECT_TRUE(w.boxes()[0].contains(QStringLiteral("0001.txt (") + QString::fromUtf8(c.shown) + u')'))
            << w.boxes()[0].toStdString();
    }
}
