// The news folder changed by another program while the news store works on it: links made
// outside, names that are not UTF-8, copies that shift the list.
#include "NewsTestSupport.h"

#include "news/NewsRecord.h"
#include "news/NewsStore.h"
#include "runtime/Runtime.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using news_test::NewsWindow;

namespace {

// Runs a shell command in the news folder, as another program would.
void outside(NewsWindow& w, const QString& command)
{
    testing_support::runShellIn(w.pf.path(QStringLiteral("MyNews")), command);
}

QString categoryOf(NewsWindow& w, const QString& name)
{
    const news::NewsRecordRead r = news::ReadNewsRecord(rt::ReadLines(w.newsText(name)));
    return r.ok && !r.fields[2].isEmpty() ? r.fields[2] : QStringLiteral("-");
}

} // namespace

// A link made outside while its target does not exist yet is listed once the target is there,
// and the next new news neither takes its number nor writes through it; a link leading
// nowhere under the very number the next news would take keeps that name too.
TEST(NewsOutside, LinksMadeOutsideAreListedAndNeverWrittenThrough)
{
    NewsWindow w;
    Form1& f = w.f();
    w.startWithThree();
    outside(w, QStringLiteral("ln -s 0004.txt 0005.txt"));
    f.Command18.press();
    ASSERT_EQ(f.CurrentNewsFile, QStringLiteral("0004.txt"));
    f.Text1.setText(QStringLiteral("Четвёртая"));
    news::ComSaveNews(f);
    const QByteArray fourth = w.pf.readBytes(QStringLiteral("MyNews/0004.txt"));
    EXPECT_TRUE(f.File1.items().contains(QStringLiteral("0005.txt")));
    f.Command18.press();
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("0006.txt"));
    EXPECT_EQ(w.pf.readBytes(QStringLiteral("MyNews/0004.txt")), fourth);
    EXPECT_TRUE(QFileInfo(w.pf.path(QStringLiteral("MyNews/0005.txt"))).isSymLink());

    outside(w, QStringLiteral("ln -s ../nowhere.txt 0007.txt"));
    f.Option8.setValue(true);
    f.Command31.press();
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("0008.txt"));
    EXPECT_FALSE(w.pf.exists(QStringLiteral("nowhere.txt")));
    EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(u'|').toStdString();
}

// A news whose file cannot be made: error 19 once, and nothing else changes.
TEST(NewsOutside, ANewNewsThatCannotBeMadeChangesNothing)
{
    NewsWindow w;
    Form1& f = w.f();
    w.startWithThree();
    const QString current = f.CurrentNewsFile;
    const QStringList cats = f.ListBAZA[6].items();
    w.platform().failingWrites.insert(w.pf.path(QStringLiteral("MyNews/0004.txt")));
    f.Command18.press();
    EXPECT_EQ(w.boxes(), QStringList{QStringLiteral("Произошла ошибка № 19")});
    EXPECT_EQ(f.CurrentNewsFile, current);
    EXPECT_FALSE(w.hasNews(QStringLiteral("0004.txt")));
    EXPECT_EQ(f.ListBAZA[6].items(), cats);
}

// A copy whose name is in Windows-1251 bytes, beside three sound news: the three are listed
// and counted, the copy is named once in a notice, and no relisting stops at it.
TEST(NewsOutside, ANameThatIsNotUtf8HidesNoOtherNews)
{
    NewsWindow w;
    Form1& f = w.f();
    const QByteArray odd = QFile::encodeName(w.pf.path(QStringLiteral("MyNews"))) + '/' +
                           testing_support::cp1251(QStringLiteral("0002 копия.txt"));
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const QByteArray bytes = news_test::fixture(QStringLiteral("0002.txt"));
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
    w.startWithThree();
    EXPECT_EQ(f.File1.items(), (QStringList{"0001.txt", "0002.txt", "0003.txt"}));
    EXPECT_EQ(f.List6.listCount(), 3);
    EXPECT_EQ(f.Combo3.list(0), QStringLiteral("ВСЕ НОВОСТИ (3)"));
    ASSERT_EQ(w.boxes().size(), 1);
    EXPECT_TRUE(w.boxes()[0].contains(QStringLiteral("MyNews/0002 копия.txt"))) << w.boxes()[0].toStdString();
    EXPECT_EQ(w.platform().boxes[0].title, f.caption());
    f.Command18.press();
    news::ComLoadDirList(f);
    EXPECT_EQ(f.List6.listCount(), 4);
    EXPECT_EQ(w.boxes().size(), 1);
    ::unlink(odd.constData());   // out of reach of the temporary folder's own clean-up
}

// The program made three news; another program copies the first under a name that lists
// before it; the user makes a new news and gives it a category. Every category stays on its
// own file, and no error is shown: the news was written.
TEST(NewsOutside, AnOutsideCopyShiftsNoCategory)
{
    NewsWindow w;
    Form1& f = w.f();
    news::ComDir(f);
    news::RebuildCategoryFilter(f);
    for (const char* category : {"Игры", "Видео", "Музыка"}) {
        f.Command18.press();
        f.Combo2.setText(QString::fromUtf8(category));
        news::ComSaveNews(f);
    }
    f.Option8.setValue(true);
    news::RebuildCategoryFilter(f);
    outside(w, QStringLiteral("cp 0001.txt '0001 - копия.txt'"));
    f.Command18.press();
    f.Combo2.setText(QStringLiteral("Программы"));
    news::ComSaveNews(f);
    EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(u'|').toStdString();
    const QStringList names{"0001 - копия.txt", "0001.txt", "0002.txt", "0003.txt", "0004.txt"};
    ASSERT_EQ(f.File1.items(), names);
    QString expected;
    for (const QString& name : names) expected += categoryOf(w, name) + QStringLiteral("\r\n");
    EXPECT_EQ(expected, QStringLiteral("Игры\r\nИгры\r\nВидео\r\nМузыка\r\nПрограммы\r\n"));
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")), expected + QStringLiteral("\r\n"));
    EXPECT_EQ(f.ListBAZA[6].items(), expected.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    // And the other way: the copy is removed outside, the next delete takes the right row.
    outside(w, QStringLiteral("rm '0001 - копия.txt'"));
    f.Option8.setValue(true);
    f.List6.setListIndex(int(f.File1.items().indexOf(QStringLiteral("0002.txt"))));
    w.platform().answers.push_back(rt::vbYes);
    f.Command19.press();
    EXPECT_EQ(w.newsText(QStringLiteral("NewsCategory.kph")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("Игры"), QStringLiteral("Музыка"), QStringLiteral("Программы")}));
    EXPECT_EQ(f.Combo3.items(), (QStringList{QStringLiteral("ВСЕ НОВОСТИ (3)"), QStringLiteral("Игры (1)"),
                                             QStringLiteral("Музыка (1)"), QStringLiteral("Программы (1)")}));
}

// News files with a second name in another folder, written through it: the news folder hears
// nothing of it. When the user comes back to the window the list shows the folder as it is,
// the current news read anew; with the list page hidden, the next relisting does. A return with
// nothing changed lists nothing and reads no file.
TEST(NewsOutside, AFileWrittenThroughANameElsewhereIsListedAsItIsOnceTheWindowIsActiveAgain)
{
    NewsWindow w;
    Form1& f = w.f();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    w.addThreeNews();
    for (const char* file : {"0001.txt", "0002.txt"})
        outside(w, QStringLiteral("ln %1 '%2/%1'").arg(QString::fromLatin1(file), elsewhere.path()));
    w.startOnThree();
    f.List6.setListIndex(0);
    ASSERT_EQ(f.CurrentNewsFile, QStringLiteral("0001.txt"));
    auto writeThroughSecondName = [&](const QString& file, const QString& title) {
        news::NewsFields fields;
        fields.title = title;
        fields.category = QStringLiteral("Игры");
        // Written in place, as an editor that keeps the file's other names does.
        QFile out(elsewhere.path() + QStringLiteral("/") + file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(testing_support::cp1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n")));
    };
    writeThroughSecondName(QStringLiteral("0001.txt"), QStringLiteral("Правка под другим именем"));

    f.userActivated();
    EXPECT_TRUE(f.List6.list(0).endsWith(QStringLiteral(" - Правка под другим именем"))) << f.List6.list(0).toStdString();
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("0001.txt"));
    EXPECT_EQ(f.List6.listIndex(), 0);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Правка под другим именем"));
    // Nothing changed since: the window's activation lists nothing, reads no file and changes
    // no selection.
    const int listings = w.platform().listings;
    f.Text1.setText(QStringLiteral("не из файла"));
    f.userActivated();
    EXPECT_EQ(f.Text1.text(), QStringLiteral("не из файла"));
    EXPECT_EQ(w.platform().listings, listings);

    // The list page hidden (the editor shown): the next relisting shows the folder.
    f.Frame10.setVisible(false);
    writeThroughSecondName(QStringLiteral("0002.txt"), QStringLiteral("Вторая правка"));
    f.userActivated();
    EXPECT_EQ(w.platform().listings, listings);
    news::ComLoadDirList(f);
    EXPECT_TRUE(f.List6.list(1).endsWith(QStringLiteral(" - Вторая правка"))) << f.List6.list(1).toStdString();
    EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(u'|').toStdString();
}

// Another program changes the news folder while the user is away: on coming back the list
// shows the folder as a listing of it does, whether the notices told of the change (also when
// another listing of the folder took them meanwhile) or the folder had to be listed whole (the
// notices were lost).
TEST(NewsOutside, AFolderChangedByAnotherProgramIsListedAsItIsOnceTheWindowIsActiveAgain)
{
    struct Case {
        const char* what;
        const char* command;
        bool listedMeanwhile;
        bool noticesLost;
    };
    const Case cases[] = {
        {"a news rewritten", "sed -i 's/^/x/' 0002.txt", false, false},
        {"a news added", "cp 0001.txt 0004.txt", false, false},
        {"a news removed", "rm 0003.txt", false, false},
        {"a news renamed", "mv 0001.txt 0000.txt", false, false},
        {"a news rewritten, the folder listed meanwhile", "sed -i 's/^/x/' 0002.txt", true, false},
        {"a news rewritten in place, the folder listed meanwhile",
         "cp 0002.txt ../copy && sed 's/^/x/' ../copy > 0002.txt", true, false},
        {"a news rewritten, the notices lost", "sed -i 's/^/x/' 0002.txt", false, true},
        {"a news added, the notices lost", "cp 0001.txt 0004.txt", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewsWindow w;
        Form1& f = w.f();
        w.startWithThree();
        const QStringList before = f.File1.items() + f.List6.items();
        outside(w, QString::fromLatin1(c.command));
        // As the search for a new news' number lists the folder, the list left as it was.
        if (c.listedMeanwhile) w.platform().listFiles(f.File1.path(), f.File1.pattern(), Qt::CaseInsensitive);
        // More changes than the system queues notices of: they are lost, and only a whole
        // look at the folder tells what it holds.
        if (c.noticesLost)
            outside(w, QStringLiteral("n=$(($(cat /proc/sys/fs/inotify/max_queued_events) / 2 + 100)); "
                                      "seq $n | xargs touch && seq $n | xargs rm"));
        const auto told =
            w.platform().changedSinceStampedListing(f.File1.path(), f.File1.pattern(), Qt::CaseInsensitive);
        ASSERT_EQ(told.has_value(), !c.noticesLost);
        f.userActivated();
        const QStringList rows = f.List6.items(), names = f.File1.items();
        EXPECT_NE(names + rows, before);
        news::ComLoadDirList(f);
        EXPECT_EQ(rows, f.List6.items());
        EXPECT_EQ(names, f.File1.items());
        EXPECT_TRUE(w.boxes().isEmpty()) << w.boxes().join(u'|').toStdString();
    }
}

// The same with the second names made while the program runs, after the folder was listed:
// then the files had one name each, and the folder's notices tell nothing of a name made
// elsewhere nor of a write through it. Coming back with the list page shown, the current news
// shows what its file holds, row and text, and keeps showing it through later listings; a news
// the user selects shows its file as it is now, row and text. A second name inside the folder
// whose bytes are not UTF-8 counts as any second name.
TEST(NewsOutside, ASecondNameMadeAfterTheStartShowsWhatItsFileHolds)
{
    NewsWindow w;
    Form1& f = w.f();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    w.startWithThree();
    f.List6.setListIndex(0);
    ASSERT_EQ(f.CurrentNewsFile, QStringLiteral("0001.txt"));
    const QByteArray odd = testing_support::cp1251(QStringLiteral("0003 копия.txt"));
    outside(w, QStringLiteral("ln 0001.txt '%1/0001.txt' && ln 0002.txt '%1/0002.txt'").arg(elsewhere.path()));
    ASSERT_EQ(::link(QFile::encodeName(w.pf.path(QStringLiteral("MyNews/0003.txt"))).constData(),
                     (QFile::encodeName(w.pf.path(QStringLiteral("MyNews"))) + '/' + odd).constData()),
              0);
    auto writeThrough = [](const QByteArray& path, const QString& title) {
        news::NewsFields fields;
        fields.title = title;
        fields.category = QStringLiteral("Игры");
        // Written in place, as an editor that keeps the file's other names does.
        const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0) << path.constData();
        const QByteArray bytes = testing_support::cp1251(news::BuildNewsRecord(fields) + QStringLiteral("\r\n"));
        EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    };
    const QByteArray there = QFile::encodeName(elsewhere.path()) + '/';
    writeThrough(there + "0001.txt", QStringLiteral("Правка под другим именем"));

    f.userActivated();
    EXPECT_TRUE(f.List6.list(0).endsWith(QStringLiteral(" - Правка под другим именем"))) << f.List6.list(0).toStdString();
    EXPECT_EQ(f.List6.listIndex(), 0);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Правка под другим именем"));
    // Nothing changed since: no listing, and the editor keeps what it holds.
    const int listings = w.platform().listings;
    f.Text1.setText(QStringLiteral("не из файла"));
    f.userActivated();
    EXPECT_EQ(f.Text1.text(), QStringLiteral("не из файла"));
    EXPECT_EQ(w.platform().listings, listings);
    news::ComLoadDirList(f);
    EXPECT_TRUE(f.List6.list(0).endsWith(QStringLiteral(" - Правка под другим именем"))) << f.List6.list(0).toStdString();

    // Another news written through its second name: selected, it shows its file, row and text.
    writeThrough(there + "0002.txt", QStringLiteral("Вторая правка"));
    f.List6.setListIndex(1);
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Вторая правка"));
    EXPECT_TRUE(f.List6.list(1).endsWith(QStringLiteral(" - Вторая правка"))) << f.List6.list(1).toStdString();
    news::ComLoadDirList(f);
    EXPECT_TRUE(f.List6.list(1).endsWith(QStringLiteral(" - Вторая правка"))) << f.List6.list(1).toStdString();

    // The current news written through a name in the folder that is not UTF-8.
    f.List6.setListIndex(2);
    writeThrough(QFile::encodeName(w.pf.path(QStringLiteral("MyNews"))) + '/' + odd, QStringLiteral("Третья правка"));
    f.userActivated();
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Третья правка"));
    EXPECT_TRUE(f.List6.list(2).endsWith(QStringLiteral(" - Третья правка"))) << f.List6.list(2).toStdString();
    ::unlink((QFile::encodeName(w.pf.path(QStringLiteral("MyNews"))) + '/' + odd).constData());
}
