// News whose file names are as long as the file system allows (a number of 250 digits and more),
// made and saved on the real file system.
#include "NewsTestSupport.h"

#include "news/NewsStore.h"
#include "support/LogCapture.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using news_test::NewsWindow;

namespace {

// Starts the window on the three news and one more under the given name.
void startWithFourth(NewsWindow& w, const QString& fourth)
{
    w.addThreeNews();
    w.addNews(fourth, QStringLiteral("0003.txt"));
    w.pf.writeText(QStringLiteral("MyNews/NewsCategory.kph"), NewsWindow::ThreeCategories + QStringLiteral("Игры\r\n"));
    news::ComDir(w.f());
    news::RebuildCategoryFilter(w.f());
}

// Every entry of the news folder, hidden ones too: a leftover temporary file shows here.
QStringList newsFolder(NewsWindow& w)
{
    return QDir(w.pf.path(QStringLiteral("MyNews")))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// The last news numbered with 250 digits: the next one (250 digits and ".txt", 254 bytes) is
// made, listed, edited and saved like any other.
TEST(LongNewsNames, ANewsAfterA250DigitNumberIsMadeAndSaved)
{
    NewsWindow w;
    Form1& f = w.f();
    const QString last = QStringLiteral("1") + QString(249, u'0') + QStringLiteral(".txt");
    const QString next = QStringLiteral("1") + QString(248, u'0') + QStringLiteral("1.txt");
    startWithFourth(w, last);
    f.Command18.press();
    EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(u'|').toStdString();
    ASSERT_EQ(f.CurrentNewsFile, next);
    EXPECT_TRUE(f.File1.items().contains(next));

    f.Text1.setText(QStringLiteral("Новость с длинным номером"));
    news::ComSaveNews(f);
    EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(u'|').toStdString();
    EXPECT_TRUE(w.newsText(next).contains(QStringLiteral("Новость с длинным номером")));
    const QStringList entries = newsFolder(w);
    EXPECT_EQ(entries.size(), 6) << entries.join(u' ').toStdString();   // five news, their categories
}

// The next number no longer fits a file name (252 digits and ".txt"): error 19 once, no file
// is left behind, and the log tells the file, the system's reason and the box.
TEST(LongNewsNames, ANameTooLongForTheFileSystemIsError19WithItsReasonLogged)
{
    NewsWindow w;
    Form1& f = w.f();
    startWithFourth(w, QString(251, u'9') + QStringLiteral(".txt"));
    const QString current = f.CurrentNewsFile;
    const QStringList before = newsFolder(w);
    testing_support::LogCapture log;
    f.Command18.press();
    EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Произошла ошибка № 19")});
    EXPECT_EQ(f.CurrentNewsFile, current);
    EXPECT_EQ(newsFolder(w), before);

    const QStringList files = log.warnings(QStringLiteral("kipora.files"));
    ASSERT_EQ(files.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(files[0].contains(QStringLiteral("1") + QString(251, u'0') + QStringLiteral(".txt"))) << files[0].toStdString();
    EXPECT_TRUE(files[0].contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)))) << files[0].toStdString();
    const QStringList errors = log.warnings(QStringLiteral("kipora.errors"));
    ASSERT_EQ(errors.size(), 1) << log.all().toStdString();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("error box 19"))) << errors[0].toStdString();
}
