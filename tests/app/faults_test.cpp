// The user's work under faults, on real files: a really full disk (a small tmpfs) during the
// start-up and the saves, data files that cannot be read, and news files that cannot be loaded.
#include "AppTestSupport.h"

#include "app/FileMessages.h"
#include "app/Shell.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "sitebase/SiteBase.h"
#include "support/LogCapture.h"
#include "support/SmallDisk.h"
#include "texttools/TextTools.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using app_test::Window;
using testing_support::SmallDisk;

QString damagedText(const QString& shown)
{
    return QStringLiteral("ВНИМАНИЕ!!!\r\n\r\nФайл: [") + shown + QStringLiteral("]\r\nповреждён или защищён от записи.");
}

// The folder's entries besides the filler: a leftover temporary file would show here.
QStringList entries(const Window& w, const QString& folder)
{
    QStringList names = QDir(w.pf.path(folder)).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    names.removeAll(QStringLiteral(".filler"));
    return names;
}

TEST(FullDisk, StartUpKeepsTheOptionsFileAndSaysWhichFileItCannotWrite)
{
    Window w;
    const QByteArray options = w.pf.readBytes("DateKP/Options.kpb");
    SmallDisk disk(w.pf.path());
    KIPORA_REQUIRE_SMALL_DISK(disk);
    const QStringList before = entries(w, "DateKP");
    disk.fill();
    EXPECT_THROW(w.start(), platform::ProgramEnded);
    EXPECT_EQ(w.fake().lastBox().text, damagedText("...DateKP\\Options.kpb"));
    EXPECT_EQ(w.fake().lastBox().icon(), rt::vbCritical);
    EXPECT_EQ(w.pf.readBytes("DateKP/Options.kpb"), options);
    EXPECT_EQ(entries(w, "DateKP"), before);
}

// The box of a failed save keeps only its number; the log says which procedure failed, on which
// file, and why.
TEST(FullDisk, ANumberedErrorBoxLogsTheProcedureTheFileAndTheReason)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    SmallDisk disk(w.pf.path());
    KIPORA_REQUIRE_SMALL_DISK(disk);
    w.start();
    disk.fill();
    testing_support::LogCapture log;
    w.f.Text1.setText(QStringLiteral("правка на полном диске"));
    news::ComSaveNews(w.f);
    EXPECT_EQ(w.fake().lastBox().text, QStringLiteral("Произошла ошибка № 19"));
    const QString file = w.pf.path("MyNews/0001.txt");
    const QStringList errors = log.warnings(QStringLiteral("kipora.errors"));
    ASSERT_EQ(errors.size(), 1) << log.all().toStdString();
    for (const char* part : {"19", "ComSaveNews", "run-time error 75"})
        EXPECT_TRUE(errors[0].contains(QString::fromUtf8(part))) << part << " not in: " << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(file)) << errors[0].toStdString();
    const QStringList files = log.warnings(QStringLiteral("kipora.files"));
    ASSERT_FALSE(files.isEmpty()) << log.all().toStdString();
    EXPECT_TRUE(files[0].contains(file)) << files[0].toStdString();
    EXPECT_TRUE(files[0].contains(QStringLiteral("No space left on device"))) << files[0].toStdString();
}

TEST(FullDisk, SavingTheSitesAndTheNewsKeepsTheirFiles)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    SmallDisk disk(w.pf.path());
    KIPORA_REQUIRE_SMALL_DISK(disk);
    w.start();
    ASSERT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
    const QByteArray news = w.pf.readBytes("MyNews/0001.txt");
    const QByteArray categories = w.pf.readBytes("MyNews/NewsCategory.kph");
    const QByteArray baza = w.pf.readBytes("DateKP/Baza.kpb");
    disk.fill();

    // The news: error 19, the file as it was, the list untouched.
    w.f.Text1.setText(QStringLiteral("правка на полном диске"));
    news::ComSaveNews(w.f);
    EXPECT_EQ(w.fake().lastBox().text, QStringLiteral("Произошла ошибка № 19"));
    EXPECT_EQ(w.pf.readBytes("MyNews/0001.txt"), news);
    EXPECT_EQ(w.pf.readBytes("MyNews/NewsCategory.kph"), categories);
    EXPECT_EQ(entries(w, "MyNews"), (QStringList{"0001.txt", "0001_Stat.kpb", "NewsCategory.kph"}));

    // The category list: the end's damaged-file message, asked as the exit asks since the edit
    // typed cannot be saved either; "Нет", the default, goes on, the file as it was and the list
    // kept for it. Then the sites: while that change waits, their write asks nothing and waits
    // too, the file as it was.
    const QString unsaved = QStringLiteral("\r\n\r\nНовость не сохранена: её файл записать не удалось. Всё набранное "
                                           "осталось в редакторе.\r\n\r\nЕсли программа продолжит работу, она запишет "
                                           "изменение в этот файл, как только его удастся записать (не позже выхода)."
                                           "\r\n\r\nЗакрыть программу без сохранения новости?");
    w.fake().answers = {rt::vbOK, rt::vbNo};
    EXPECT_NO_THROW(news::SaveNewsCategories(w.f));
    EXPECT_EQ(w.fake().lastBox().text, damagedText("...\\MyNews\\NewsCategory.kph") + unsaved);
    EXPECT_EQ(w.pf.readBytes("MyNews/NewsCategory.kph"), categories);
    const auto shown = w.fake().boxes.size();
    EXPECT_NO_THROW(sitebase::Command29(w.f));
    EXPECT_EQ(w.fake().boxes.size(), shown) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.pf.readBytes("DateKP/Baza.kpb"), baza);
    EXPECT_FALSE(entries(w, "DateKP").join(' ').contains(QStringLiteral("Baza.kpb.")));
    EXPECT_FALSE(w.fake().programEnded());
    EXPECT_EQ(w.f.PendingFiles.size(), 3);   // the category list, the site base, the black list

    // The disk with room again: the edit typed on the full disk is saved, with the category list;
    // the site files are written at the end.
    disk.release();
    news::ComSaveNews(w.f);
    EXPECT_TRUE(w.pf.readText("MyNews/0001.txt").contains(QStringLiteral("\r\nправка на полном диске\r\n")));
    EXPECT_EQ(w.f.PendingFiles.size(), 2);
    EXPECT_TRUE(app::WritePendingFiles(w.f).isEmpty());
    EXPECT_TRUE(w.f.PendingFiles.isEmpty());
    EXPECT_EQ(w.pf.readBytes("DateKP/Baza.kpb"), baza);
}

TEST(StartUpFaults, UnreadableRefusedHostsFileIsNamedNotSkippedSilently)
{
    Window w;
    // A folder where the file should be: it exists, and reading it fails.
    w.pf.remove("DateKP/NoFO.kpb");
    QDir().mkpath(w.pf.path("DateKP/NoFO.kpb"));
    EXPECT_THROW(w.start(), platform::ProgramEnded);
    EXPECT_EQ(w.fake().exitStatus(), 1);
    ASSERT_FALSE(w.fake().boxes.isEmpty());
    EXPECT_EQ(w.fake().lastBox().text, damagedText("...\\DateKP\\NoFO.kpb"));
    EXPECT_EQ(w.fake().lastBox().title, w.f.caption() + QStringLiteral(" - Критическая ошибка"));
}

TEST(EditorFaults, AStrayFileLastInTheListIsToldAndTheEditorCannotBeOpened)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    w.pf.writeText("MyNews/readme.txt", QStringLiteral("Прочти меня\r\n\r\nтретья строка\r\n"));
    w.start();
    EXPECT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().lastBox().text, QStringLiteral("Произошла ошибка № 4"));
    EXPECT_FALSE(w.f.Option1.enabled());
    w.f.Edit_News.Click();
    EXPECT_FALSE(w.f.FrameNews.visible());
    EXPECT_TRUE(w.f.Frame10.visible());
    // The news above it opens the editor, and what is typed there reaches its file.
    w.f.List6.setListIndex(0);
    w.f.Edit_News.Click();
    ASSERT_TRUE(w.f.FrameNews.visible());
    w.f.Text3.setText(QStringLiteral("набрано в редакторе"));
    w.f.Option8.setValue(true);
    EXPECT_TRUE(w.pf.readText("MyNews/0001.txt").contains(QStringLiteral("набрано в редакторе")));
    EXPECT_EQ(w.pf.readText("MyNews/readme.txt"), QStringLiteral("Прочти меня\r\n\r\nтретья строка\r\n"));
}

TEST(EditorFaults, ANewsThatFailsToLoadInTheEditorTakesTheWindowBackToTheList)
{
    Window w;
    app_test::addNews(w.pf, 1, "Первая", "Игры");
    app_test::addNews(w.pf, 2, "Вторая", "Видео");
    w.start();
    ASSERT_EQ(w.f.CurrentNewsFile, QStringLiteral("0002.txt"));
    w.f.Option1.setValue(true);
    ASSERT_TRUE(w.f.FrameNews.visible());
    w.f.Text3.setText(QStringLiteral("правка"));
    // Damaged behind the program's back, then reverted to: it cannot be loaded.
    w.pf.writeText("MyNews/0002.txt", QStringLiteral("не новость\r\n"));
    texttools::PictCom2_MouseDown(w.f, 20);
    EXPECT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().lastBox().text, QStringLiteral("Произошла ошибка № 4"));
    EXPECT_TRUE(w.f.Option8.value());
    EXPECT_TRUE(w.f.Frame10.visible());
    EXPECT_FALSE(w.f.FrameNews.visible());
    EXPECT_FALSE(w.f.Option1.enabled());
    EXPECT_FALSE(w.f.Option2.enabled());
    EXPECT_EQ(w.pf.readText("MyNews/0002.txt"), QStringLiteral("не новость\r\n"));
}

} // namespace
