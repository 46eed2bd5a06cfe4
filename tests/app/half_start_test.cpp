// A start-up that meets a news file too large to read, or an error no step handles: the data
// files stay byte for byte as they were, whatever the user does next, and no window is shown
// with data that was never read.
#include "AppTestSupport.h"

#include "app/Shell.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "sitebase/SiteBase.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <new>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString Large = QStringLiteral("MyNews/0004.txt");

// Every data file's bytes, by its path in the program folder; the large file by its size only.
QMap<QString, QByteArray> dataFiles(const testing_support::ProgramFolder& pf)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(pf.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(pf.path()).relativeFilePath(path);
        files.insert(relative, relative == Large ? QByteArray::number(QFileInfo(path).size()) : pf.readBytes(relative));
    }
    return files;
}

// A folder with three news that has been started once today (the options carry today's date,
// the site files are made), and a fourth, newest news of 2 GiB (sparse: it takes no disk).
void prepare(testing_support::ProgramFolder& pf)
{
    for (int n = 1; n <= 3; ++n) app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
    {
        Form1 first(pf.platform());
        app::StartUp(first);
    }
    pf.platform().boxes.clear();
    QFile large(pf.path(Large));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(qint64(2) << 30));
}

// Lowers the address-space limit of this process to what it uses now and a little more for
// as long as it lives; a 2 GiB allocation then fails as it does for a user with less memory.
class MemoryLimit {
public:
    explicit MemoryLimit(qint64 moreBytes)
    {
        ::getrlimit(RLIMIT_AS, &old_);
        QFile status(QStringLiteral("/proc/self/status"));
        qint64 usedKb = 0;
        if (status.open(QIODevice::ReadOnly))
            for (const QByteArray& line : status.readAll().split('\n'))
                if (line.startsWith("VmSize:")) usedKb = line.mid(7).trimmed().split(' ').value(0).toLongLong();
        rlimit lower = old_;
        lower.rlim_cur = rlim_t(usedKb * 1024 + moreBytes);
        set_ = usedKb > 0 && ::setrlimit(RLIMIT_AS, &lower) == 0;
    }
    ~MemoryLimit() { ::setrlimit(RLIMIT_AS, &old_); }
    bool set() const { return set_; }

private:
    rlimit old_ {};
    bool set_ = false;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryLimitPossible = false;   // the sanitizer reserves terabytes of address space
#else
constexpr bool MemoryLimitPossible = true;
#endif

} // namespace

// The newest news is a 2 GiB file, and memory is short: the user is told once which file and
// why, the start-up reaches the site base, and neither the close of the window nor a save of
// the site base changes a byte of any data file.
TEST(HalfStart, ANewsTooLargeToReadIsToldOnceAndEveryDataFileStaysAsItWas)
{
    testing_support::ProgramFolder pf;
    prepare(pf);
    const QMap<QString, QByteArray> before = dataFiles(pf);
    Form1 f(pf.platform());
    {
        std::unique_ptr<MemoryLimit> limit;
        if (MemoryLimitPossible) {
            limit = std::make_unique<MemoryLimit>(qint64(1) << 30);
            EXPECT_TRUE(limit->set());
        }
        app::StartUp(f);
    }
    auto& boxes = pf.platform().boxes;
    ASSERT_EQ(boxes.size(), 1) << app_test::boxesShown(pf.platform());
    EXPECT_TRUE(boxes[0].text.contains(pf.path(Large) + QStringLiteral(" (2048 МБ)"))) << boxes[0].text.toStdString();
    EXPECT_EQ(f.CurrentNewsFile, QStringLiteral("0003.txt"));
    EXPECT_EQ(f.Text1.text(), QStringLiteral("Новость 3"));
    EXPECT_EQ(f.List6.listCount(), 3);
    EXPECT_GT(f.List1.listCount(), 4);   // the sites of Baza.kpb besides the fixed rows
    EXPECT_EQ(f.Text6.caption(), f.List1.list(0));
    EXPECT_EQ(dataFiles(pf), before);

    sitebase::Command29(f);
    EXPECT_EQ(dataFiles(pf), before);
    EXPECT_THROW(app::Form_Unload(f), platform::ProgramEnded);
    EXPECT_EQ(dataFiles(pf), before);
    EXPECT_EQ(boxes.size(), 1) << app_test::boxesShown(pf.platform());
}

// A load that runs out of memory on a file within the limit (14 MiB, with 24 MiB to spare):
// the news counts as not loaded, so nothing saves over it.
TEST(HalfStart, ANewsLoadThatRunsOutOfMemoryIsNeverSavedOver)
{
    if (!MemoryLimitPossible) GTEST_SKIP() << "the sanitizer reserves terabytes of address space: no memory limit can be set";
    testing_support::ProgramFolder pf;
    for (int n = 1; n <= 2; ++n) app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
    const QString second = QStringLiteral("MyNews/0002.txt");
    QByteArray bytes = pf.readBytes(second);
    bytes.insert(bytes.indexOf("++++++++++\r\n-\r\n") - 2, QByteArray(14 << 20, 'x'));
    pf.writeBytes(second, bytes);
    Form1 f(pf.platform());
    f.sAdress = pf.path() + u'/';
    f.Combo2.clear();
    f.Combo2.addItem(QString());
    f.Combo2.addItem(QStringLiteral("Игры"));
    news::ComLoadDirList(f);
    f.List6.setListIndex(0);
    f.Text9.setText(QStringLiteral("в редакторе"));
    {
        MemoryLimit limit(qint64(24) << 20);
        ASSERT_TRUE(limit.set());
        f.List6.setListIndex(1);
    }
    EXPECT_TRUE(f.NewsLoadFailed);
    ASSERT_EQ(pf.platform().boxes.size(), 1) << app_test::boxesShown(pf.platform());
    EXPECT_EQ(pf.platform().boxes[0].text, QStringLiteral("Произошла ошибка № 4"));
    news::ComSaveNews(f);
    EXPECT_EQ(pf.readBytes(second), bytes);
}

// An error that no step of the start-up handles (memory running out while the news list is
// selected): the user is told, the program ends with a failure status, and nothing is written.
TEST(HalfStart, AnErrorNoStepHandlesEndsTheProgramBeforeAnythingIsWritten)
{
    testing_support::ProgramFolder pf;
    prepare(pf);
    pf.remove(Large);
    const QMap<QString, QByteArray> before = dataFiles(pf);
    Form1 f(pf.platform());
    f.List6.Click = [] { throw std::bad_alloc(); };
    EXPECT_THROW(app::StartUp(f), platform::ProgramEnded);
    EXPECT_EQ(pf.platform().exitStatus(), 1);
    ASSERT_EQ(pf.platform().boxes.size(), 1) << app_test::boxesShown(pf.platform());
    EXPECT_TRUE(pf.platform().boxes[0].text.startsWith(QStringLiteral("Запуск программы прерван: не хватило памяти.")))
        << pf.platform().boxes[0].text.toStdString();
    EXPECT_EQ(pf.platform().boxes[0].title, f.caption() + QStringLiteral(" - Критическая ошибка"));
    EXPECT_EQ(f.List1.listCount(), 0);   // the site base was never read
    EXPECT_EQ(dataFiles(pf), before);
}
