// Writes whose folder cannot be synced once the new file has its name, with the real writer on
// real files: this test program runs with a stand-in for fsync preloaded (tests/preload) that
// fails a folder's sync while a file of the test is there, as a failing disk does.
#include "app/AppTestSupport.h"

#include "app/Modes.h"
#include "app/Shell.h"
#include "news/NewsStore.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using testing_support::ProgramFolder;

// The file whose presence makes the stand-in fail every folder sync of this process.
const QByteArray& flagPath()
{
    static const QByteArray path = [] {
        const QByteArray p = QFile::encodeName(QDir::tempPath()) + "/kipora-folder-sync-fails-" +
                             QByteArray::number(qint64(::getpid()));
        ::setenv("KIPORA_FOLDER_SYNC_FAILS_WHILE", p.constData(), 1);
        return p;
    }();
    return path;
}

// While on, every folder sync of this process fails with EIO.
class FolderSyncFails {
public:
    FolderSyncFails() { on(); }
    ~FolderSyncFails() { off(); }
    FolderSyncFails(const FolderSyncFails&) = delete;
    FolderSyncFails& operator=(const FolderSyncFails&) = delete;
    void on() { QFile(QString::fromLocal8Bit(flagPath())).open(QIODevice::WriteOnly); }
    void off() { ::unlink(flagPath().constData()); }
};

// Every test here needs the stand-in: ctest preloads it; run by hand without it, they skip.
class FolderSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        FolderSyncFails fails;
        QDir here(QDir::tempPath());
        const int fd = ::open(QFile::encodeName(here.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const int synced = ::fsync(fd);
        const int why = errno;
        ::close(fd);
        if (synced == 0) {
            if (!qEnvironmentVariable("LD_PRELOAD").contains(QStringLiteral("folder_sync_fails")))
                GTEST_SKIP() << "the stand-in for fsync is not preloaded (ctest preloads it)";
            FAIL() << "the preloaded stand-in for fsync let a folder's sync through";
        }
        ASSERT_EQ(why, EIO);
    }
    void TearDown() override { platform::writeHolds() = {}; }
};

QStringList writerTemporariesIn(const QString& folder)
{
    QStringList left;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (platform::isWriterTemporaryName(QFile::encodeName(name).constData())) left.append(name);
    return left;
}

} // namespace

// A whole write whose folder cannot be synced after the rename: the file holds the new bytes,
// no temporary file is left, and the error says written but not made durable, with the stamp
// and digest of what the file holds now.
TEST_F(FolderSync, AWholeWriteLeavesTheNewFileAndSaysItIsNotDurable)
{
    ProgramFolder pf(false);
    const QString path = pf.path(QStringLiteral("news.txt"));
    auto& p = pf.platform();
    platform::writeFileWhole(path, "old\r\n");
    testing_support::LogCapture log;
    FolderSyncFails fails;
    try {
        platform::writeFileWhole(path, "new\r\n");
        FAIL() << "the write said nothing of the folder's sync";
    } catch (const platform::NotDurable& e) {
        EXPECT_EQ(e.number(), rt::ErrPathAccess);
    }
    EXPECT_EQ(pf.readBytes(QStringLiteral("news.txt")), QByteArray("new\r\n"));
    EXPECT_TRUE(log.all().contains(QStringLiteral("written, but not made durable: ") + path)) << log.all().toStdString();
    try {
        p.replaceText(path, QStringLiteral("newer"), p.fileStamp(path));
        FAIL() << "the write said nothing of the folder's sync";
    } catch (const platform::NotDurable& e) {
        // The stamp replaceText gives: the new file's, taken before its rename moved its
        // change time.
        const platform::Platform::FileStamp now = p.fileStamp(path);
        EXPECT_TRUE(e.done.written);
        EXPECT_EQ(e.done.stamp.fileId, now.fileId);
        EXPECT_EQ(e.done.stamp.modifiedNs, now.modifiedNs);
        EXPECT_EQ(e.done.stamp.size, now.size);
        EXPECT_EQ(e.done.digest, p.fileDigest(path));
    }
    EXPECT_EQ(pf.readBytes(QStringLiteral("news.txt")), QByteArray("newer\r\n"));
    EXPECT_EQ(writerTemporariesIn(pf.path()), QStringList());
}

// A new file whose folder cannot be synced once it has its name is not made after all: its name
// goes while the file holds just what the writer put there; a file another program has written
// into meanwhile (through the new name, the same file) keeps its name and that program's text.
TEST_F(FolderSync, ANewFileGoesUnlessAnotherProgramWroteIntoIt)
{
    struct Case {
        const char* name;
        const char* other;   // what another program does through the new name; none: nothing
        QByteArray left;     // the file left under the name; empty: none
        bool writtenInto;    // the file made, written into by the other program
    };
    const Case cases[] = {
        {"nobody", nullptr, {}, false},
        {"the same bytes written again", "printf 'made\\r\\n' > new.txt", {}, false},
        {"written in place, as long", "printf 'edit\\r\\n' 1<> new.txt", "edit\r\n", true},
        {"written in place, shorter", "printf 'ed' > new.txt", "ed", true},
        {"added to", "printf 'more' >> new.txt", "made\r\nmore", true},
        {"another file renamed onto the name", "printf 'theirs' > t && mv t new.txt", "theirs", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder pf(false);
        const QString path = pf.path(QStringLiteral("new.txt"));
        if (c.other) {
            platform::writeHolds().beforeFolderSync = [&pf, &c, path](const QString& written) {
                if (written == path) testing_support::runShellIn(pf.path(), QString::fromLatin1(c.other));
            };
        }
        testing_support::LogCapture log;
        FolderSyncFails fails;
        try {
            platform::writeFileNew(path, "made\r\n");
            ADD_FAILURE() << "made, though its folder could not be synced";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), rt::ErrPathAccess);
        }
        platform::writeHolds() = {};
        EXPECT_EQ(pf.exists(QStringLiteral("new.txt")), !c.left.isEmpty());
        if (!c.left.isEmpty()) {
            EXPECT_EQ(pf.readBytes(QStringLiteral("new.txt")), c.left);
        }
        EXPECT_EQ(log.all().contains(QStringLiteral("another program has written into it")), c.writtenInto)
            << log.all().toStdString();
        EXPECT_EQ(writerTemporariesIn(pf.path()), QStringList());
    }
}

namespace {

const QString NewsFile = QStringLiteral("MyNews/0002.txt");

// Three news, the second open in the editor.
struct Editing : app_test::Window {
    Editing()
    {
        for (int n = 1; n <= 3; ++n)
            app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
        start();
        f.List6.setListIndex(1);
        app::PictCom_MouseDown(f, 1);
        fake().boxes.clear();
    }
    void type(const QString& text) { f.Text2.setText(f.Text2.text() + text); }
    // Another page of the editor: its save keeps the news in the editor.
    void save() { (f.Option4.value() ? f.Option3 : f.Option4).setValue(true); }
    QString file() const { return pf.readText(NewsFile); }
    QString notDurable() const
    {
        return QStringLiteral("Новость записана в файл, но система не подтвердила, что запись сохранена на диске: папку "
                              "с файлом синхронизировать не удалось.\r\n\r\n") +
               pf.path(NewsFile) +
               QStringLiteral("\r\n\r\nПри сбое питания файл может вернуться к прежнему виду. Набранное осталось в "
                              "редакторе: сохраните новость ещё раз, когда диск будет в порядке.");
    }
};

} // namespace

// Saves whose folder sync fails: each says written but not made durable; the next save takes
// the file as the program's own write (no question about another program), so no text typed
// in between is lost; once the disk syncs again, saves go quietly.
TEST_F(FolderSync, ANewsSavedButNotDurableIsToldAndTheNextSaveAsksNothing)
{
    Editing w;
    FolderSyncFails fails;
    const QStringList typed = {QStringLiteral(" и моё"), QStringLiteral(" и ещё"), QStringLiteral(" и третье")};
    for (int i = 0; i < typed.size(); ++i) {
        SCOPED_TRACE(i);
        const bool failing = i < 2;
        if (!failing) fails.off();
        w.fake().boxes.clear();
        w.type(typed[i]);
        w.save();
        if (failing) {
            ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
            EXPECT_EQ(w.fake().boxes[0].text, w.notDurable());
            EXPECT_EQ(w.fake().boxes[0].style, rt::vbOKOnly + rt::vbExclamation);
        } else {
            EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        }
        EXPECT_TRUE(w.file().contains(QStringLiteral("Новость 2") + typed.mid(0, i + 1).join(QString())))
            << w.file().toStdString();
    }
}

// At the end of the session: the news is in its file, the log says written but not made
// durable (not "could not be saved"), and the status is a failure; a checkpoint says the same.
TEST_F(FolderSync, TheEndOfTheSessionTellsTheNewsIsWrittenButNotDurable)
{
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "end" : "checkpoint");
        Editing w;
        w.type(QStringLiteral(" и моё"));
        testing_support::LogCapture log;
        FolderSyncFails fails;
        if (atEnd) {
            EXPECT_THROW(app::EndWithSession(w.f), platform::ProgramEnded);
            EXPECT_EQ(w.fake().exitStatus(), 1);
        } else {
            EXPECT_EQ(app::SaveForSession(w.f), news::NewsSaved::WrittenNotDurable);
        }
        EXPECT_TRUE(log.all().contains(
            QStringLiteral("the news being edited is written, but not made durable - its folder could not be synced: 0002.txt")))
            << log.all().toStdString();
        EXPECT_FALSE(log.all().contains(QStringLiteral("could not be saved"))) << log.all().toStdString();
        EXPECT_TRUE(w.file().contains(QStringLiteral("Новость 2 и моё")));
    }
}

// A new news whose folder cannot be synced is not made: error 19, and its file goes, unless
// another program has written into it meanwhile: that text stays.
TEST_F(FolderSync, ANewNewsAnotherProgramWroteIntoStays)
{
    for (const bool written : {false, true}) {
        SCOPED_TRACE(written ? "written into" : "nobody");
        Editing w;
        const QString made = w.pf.path(QStringLiteral("MyNews/0004.txt"));
        if (written) {
            platform::writeHolds().beforeFolderSync = [&w, made](const QString& path) {
                if (path == made) testing_support::runShellIn(w.pf.path(QStringLiteral("MyNews")), "printf 'other' >> 0004.txt");
            };
        }
        FolderSyncFails fails;
        news::PictCom1_MouseDown(w.f, 0);   // Новая новость
        platform::writeHolds() = {};
        ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
        EXPECT_EQ(w.fake().boxes[0].text, QStringLiteral("Произошла ошибка № 19"));
        EXPECT_EQ(w.pf.exists(QStringLiteral("MyNews/0004.txt")), written);
        if (written) {
            EXPECT_TRUE(w.pf.readBytes(QStringLiteral("MyNews/0004.txt")).endsWith("other"));
        }
        EXPECT_EQ(w.f.CurrentNewsFile, QStringLiteral("0002.txt"));
    }
}

// A save that changes the news' category writes the category file too, in the same folder:
// written but not made durable, that file is sound, and the program goes on (it ends only for a
// category file it cannot write).
TEST_F(FolderSync, TheCategoryFileWrittenButNotDurableEndsNothing)
{
    Editing w;
    FolderSyncFails fails;
    w.f.Combo2.setListIndex(2);   // Видео
    w.save();
    EXPECT_FALSE(w.fake().programEnded());
    ASSERT_EQ(w.fake().boxes.size(), 1) << app_test::boxesShown(w.fake());
    EXPECT_EQ(w.fake().boxes[0].text, w.notDurable());
    EXPECT_EQ(w.pf.readText(QStringLiteral("MyNews/NewsCategory.kph")).split(QStringLiteral("\r\n")).value(1),
              QStringLiteral("Видео"));
}
