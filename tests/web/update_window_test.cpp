// The update notice in the real windows (Qt view, offscreen) with the real HTTP client: the
// notice host is reached through a proxy that is a server of the test's own, which answers with
// a notice of nearly 2 MB. The message box shows its beginning and stays on the screen, its OK
// button in reach.
#include "app/Form1.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"
#include "view/ViewTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString NoticeStart = QStringLiteral("Доступна новая версия!!!");
const QString NoticeCut = QStringLiteral("… (текст сокращён)");

// The program's own platform with its real message boxes and HTTP client; nothing is opened
// and the end of the program is only noted.
class NoticePlatform : public platform::QtPlatform {
public:
    QString folder;
    QStringList opened;
    QString programFolder() override { return folder; }
    bool openPage(const QString& target, std::function<void()>) override
    {
        opened << target;
        return true;
    }
    bool startProgram(const QString&, const QStringList&) override { return true; }

protected:
    void onProgramEnded() override {}
};

// What a message box showed, seen while it was open; the box is then answered with OK.
struct SeenBox {
    bool seen = false;
    QString text;
    QRect box, ok, screen;
};

// Watches for the next application-modal message box, notes it and presses its OK button as
// the user would.
class BoxWatch {
public:
    SeenBox seen;
    BoxWatch()
    {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->buttons().isEmpty()) return;
            timer_.stop();
            QAbstractButton* ok = box->buttons().front();
            seen.seen = true;
            seen.text = box->text();
            seen.box = box->frameGeometry();
            seen.ok = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            seen.screen = box->screen()->availableGeometry();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

class UpdateWindowTest : public ::testing::Test {
protected:
    QApplication& application = view_test::app();
    testing_support::ProgramFolder pf;
    testing_support::LoopbackServer server;
    NoticePlatform platform;
    view::QtHost host{platform};

    void SetUp() override
    {
        platform.folder = pf.path();
        forms::setFormHost(platform, &host);
        // Every fetch goes through the test's server, which answers the notice's full address.
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server.port()));
    }
    void TearDown() override
    {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        view_test::settle();
    }
};

TEST_F(UpdateWindowTest, AHugeNoticeShowsItsBeginningInABoxThatFitsTheScreen)
{
    // Nearly 2 MB in Windows-1251, short lines and one long line among them.
    QByteArray notice = testing_support::cp1251(NoticeStart + QStringLiteral("\r\nВерсия 2.8: что нового"));
    notice += "\r\n" + QByteArray(3000, 'x');
    while (notice.size() < 1900000) notice += testing_support::cp1251(QStringLiteral("\r\nИсправлено многое"));
    server.page(QStringLiteral("http://publikator-kr.net/Kipora/Kipora-2.7.1.txt"), notice);

    BoxWatch watch;
    Form1 f(platform);
    host.guard(f, [&f] { if (f.Load) f.Load(); });   // the start-up's daily check

    ASSERT_TRUE(watch.seen.seen);
    const SeenBox& b = watch.seen;
    EXPECT_TRUE(b.text.startsWith(NoticeStart + QStringLiteral("\r\nВерсия 2.8: что нового\r\nxxx")));
    EXPECT_LE(b.text.size(), 2000 + 2 + NoticeCut.size());
    EXPECT_TRUE(b.text.endsWith(NoticeCut) || b.text.endsWith(QStringLiteral("\n…")));
    // The box and its OK button lie within the screen.
    EXPECT_TRUE(b.screen.contains(b.box)) << b.box.x() << "," << b.box.y() << " " << b.box.width() << "x" << b.box.height() << " of " << b.screen.width() << "x" << b.screen.height();
    EXPECT_TRUE(b.screen.contains(b.ok));
    // OK leads on to the new version's page, and the program ends.
    EXPECT_EQ(platform.opened, QStringList{QStringLiteral("http://publikator-kr.net/forum/9-7-1")});
    EXPECT_TRUE(host.ended());
    EXPECT_EQ(server.requests(QStringLiteral("http://publikator-kr.net/Kipora/Kipora-2.7.1.txt")), 1);
}

// Any message too tall for the screen keeps the lines that fit and ends with a line "…", so its
// buttons stay in reach; a short one is shown whole.
TEST_F(UpdateWindowTest, AMessageBoxIsNeverTallerThanTheScreen)
{
    QString lines;
    for (int i = 1; i <= 200; ++i) lines += QStringLiteral("Строка %1\r\n").arg(i);
    struct Case {
        const char* what;
        QString text;
        bool whole;
    };
    const Case cases[] = {
        {"short", QStringLiteral("Файл сохранён.\r\n\r\nВсё в порядке."), true},
        {"200 lines", lines, false},
        {"one line of 1.9 MB", QString(1900000, u'я'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxWatch watch;
        EXPECT_EQ(platform.msgBox(c.text, rt::vbOKCancel + rt::vbExclamation, QStringLiteral("Заголовок")), rt::vbOK);
        const SeenBox& b = watch.seen;
        ASSERT_TRUE(b.seen);
        EXPECT_TRUE(b.screen.contains(b.box)) << b.box.x() << "," << b.box.y() << " " << b.box.width() << "x" << b.box.height() << " of " << b.screen.width() << "x" << b.screen.height();
        EXPECT_TRUE(b.screen.contains(b.ok));
        if (c.whole) {
            EXPECT_EQ(b.text, c.text);
        } else {
            EXPECT_TRUE(b.text.endsWith(QStringLiteral("\n…")));
            EXPECT_TRUE(c.text.startsWith(b.text.chopped(2)));
        }
    }
}

} // namespace
