// The news folder on a FUSE file system (bindfs over a folder of the test), where a name's stamp
// may be told late and differ from what the file's own descriptor gave: making a news or a copy
// writes it and logs no change that did not happen.
#include "AppTestSupport.h"

#include "app/Modes.h"
#include "news/NewsStore.h"
#include "support/LogCapture.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

constexpr unsigned long FuseType = 0x65735546UL;

// Three news, the second open in the editor, with MyNews a bindfs mount of a folder beside it.
// why says what kept the mount from being made.
struct OnFuse : app_test::Window {
    QString why;
    OnFuse()
    {
        for (int n = 1; n <= 3; ++n)
            app_test::addNews(pf, n, QStringLiteral("Новость %1").arg(n), QStringLiteral("Игры"));
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty()) {
            why = QStringLiteral("bindfs is not installed");
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            why = QStringLiteral("/dev/fuse cannot be opened here");
            return;
        }
        const QString news = pf.path(QStringLiteral("MyNews")), real = pf.path(QStringLiteral("MyNews.real"));
        if (!QDir().rename(news, real) || !QDir().mkdir(news)) {
            why = QStringLiteral("the news folder cannot be moved aside");
            return;
        }
        QProcess bindfs;
        bindfs.start(QStringLiteral("bindfs"), {real, news});
        const bool ended = bindfs.waitForFinished(testing_support::OutsideWaitMs);
        struct statfs fs {};
        if (!ended || bindfs.exitCode() != 0 || ::statfs(QFile::encodeName(news).constData(), &fs) != 0 ||
            static_cast<unsigned long>(fs.f_type) != FuseType) {
            why = QStringLiteral("bindfs could not mount the news folder: ") +
                  QString::fromLocal8Bit(bindfs.readAllStandardError());
            return;
        }
        mounted_ = news;
        start();
        f.List6.setListIndex(1);
        app::PictCom_MouseDown(f, 1);
        fake().boxes.clear();
    }
    ~OnFuse()
    {
        if (mounted_.isEmpty()) return;
        for (const char* tool : {"fusermount3", "fusermount", "umount"}) {
            const QString found = QStandardPaths::findExecutable(QString::fromLatin1(tool));
            if (found.isEmpty()) continue;
            const QStringList arguments = QByteArray(tool) == "umount" ? QStringList{mounted_} : QStringList{QStringLiteral("-u"), mounted_};
            if (QProcess::execute(found, arguments) == 0) break;
        }
    }

private:
    QString mounted_;
};

} // namespace

TEST(FuseNewsFolder, ANewNewsOrACopyIsWrittenAndNoChangeIsLogged)
{
    struct Way {
        const char* name;
        int button;
    };
    for (const Way way : {Way{"Новая новость", 0}, Way{"Клонировать", 1}}) {
        SCOPED_TRACE(way.name);
        OnFuse w;
        if (!w.why.isEmpty()) GTEST_SKIP() << "no FUSE file system to test on: " << w.why.toStdString();
        testing_support::LogCapture log;
        news::PictCom1_MouseDown(w.f, way.button);
        ASSERT_EQ(w.f.CurrentNewsFile, QStringLiteral("0004.txt"));
        // Typed and saved again: the program's own writes are no one else's.
        w.f.Text1.setText(QStringLiteral("Набрано"));
        app::PictCom_MouseDown(w.f, 0);
        EXPECT_TRUE(w.fake().boxes.isEmpty()) << app_test::boxesShown(w.fake());
        EXPECT_FALSE(log.all().contains(QStringLiteral("it changed while the new file was written"))) << log.all().toStdString();
        EXPECT_FALSE(log.all().contains(QStringLiteral("was changed by another program"))) << log.all().toStdString();
        EXPECT_TRUE(w.pf.readText(QStringLiteral("MyNews/0004.txt")).contains(QStringLiteral("Набрано")));
    }
}
