// The link check in the real progress window (Qt view, offscreen) with the real HTTP client
// against a server of the test's own: a page of one 1 MB line reaches the checks whole while the
// window shows only its head, Cancel ends a slow fetch, and so does closing the window by its
// title bar. How long the event loop is held up by such a page is measured in
// bench/live_window_bench.cpp, not here.
#include "app/Faces.h"
#include "app/Form1.h"
#include "platform/QtPlatform.h"
#include "runtime/Runtime.h"
#include "support/LoopbackServer.h"
#include "support/TestSupport.h"
#include "view/QtHost.h"
#include "view/ViewTestSupport.h"
#include "web/Form6.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The program's own platform in a copied program folder, with the real windows and the real
// HTTP client. Message boxes are noted and answered with their first button; nothing is opened.
// The start-up runs without a network, so that the daily check asks nothing of the outside.
class WindowPlatform : public platform::QtPlatform {
public:
    QString folder;
    QStringList messages;
    bool online = false;
    QString programFolder() override { return folder; }
    int msgBox(const QString& text, int, const QString& title) override
    {
        messages << title + QStringLiteral(": ") + text;
        return rt::vbOK;
    }
    bool openPage(const QString&, std::function<void()>) override { return true; }
    bool startProgram(const QString&, const QStringList&) override { return true; }
    platform::HttpClient& http() override { return online ? QtPlatform::http() : Platform::http(); }
};

// A 10 ms timer that runs a step of the test's own each time the event loop turns, as a user
// acting on the window while the check runs.
class LoopWatch {
public:
    std::function<void()> step;

    LoopWatch()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { if (step) step(); });
        timer_.start();
    }

private:
    QTimer timer_;
};

class LiveWindowTest : public ::testing::Test {
protected:
    QApplication& application = view_test::app();
    testing_support::ProgramFolder pf;
    testing_support::LoopbackServer server;
    WindowPlatform platform;
    view::QtHost host{platform};
    std::unique_ptr<Form1> window;

    Form1& f() { return *window; }
    Form6* progress() { return f().Form6Slot.current(); }
    QString url(const char* path) const { return server.url(QString::fromLatin1(path)); }

    void SetUp() override
    {
        platform.folder = pf.path();
        forms::setFormHost(platform, &host);
        window = std::make_unique<Form1>(platform);
        host.guard(f(), [this] { if (f().Load) f().Load(); });
        ASSERT_FALSE(host.ended()) << platform.messages.join("\n").toStdString();
        host.guard(f(), [this] {
            f().show();
            f().Option1.setValue(true);   // the news editor, where the links are
        });
        (void)view_test::exposed(host.window(f()));
        platform.messages.clear();
        platform.online = true;
    }
    void TearDown() override
    {
        window.reset();
        view_test::settle();
    }

    // The user fills the links box and presses the check; returns when its window has closed.
    void check(const QStringList& links)
    {
        host.guard(f(), [&] {
            f().Text5.setText(links.join(rt::CrLf));
            f().Command6.press();
        });
    }
};

TEST_F(LiveWindowTest, AOneMegabyteLinePageKeepsTheWindowLiveAndCancelEndsTheNextFetch)
{
    const QByteArray line = QByteArray(1024 * 1024, 'x') + "end";
    server.page(QStringLiteral("/mega"), line);
    // 10 bytes every 50 ms: a page that would take well over an hour.
    server.stream(QStringLiteral("/slow"), QByteArray(10, 's'), 50, 1000000);

    LoopWatch watch;
    qsizetype heldInModel = 0, shownInWidget = -1;
    bool pressed = false;
    watch.step = [&] {
        Form6* d = progress();
        if (!d || pressed) return;
        if (server.sent(QStringLiteral("/slow")) < 30) return;   // the slow page is under way
        pressed = true;
        heldInModel = d->Text1.text().size();
        if (auto* page = qobject_cast<QPlainTextEdit*>(host.widget(d->Text1)))
            shownInWidget = page->toPlainText().size();
        QWidget* cancel = host.widget(d->Pict6Com[0]);
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(cancel->isVisible());
        QTest::mouseClick(cancel, Qt::LeftButton);
    };
    check({url("/mega"), url("/slow")});

    // The click reached Cancel while the slow page was under way.
    EXPECT_TRUE(pressed);
    // The checks had the whole page; the window showed only a head of it.
    EXPECT_EQ(heldInModel, line.size());
    EXPECT_GE(shownInWidget, 0);
    EXPECT_LE(shownInWidget, 16 * 1024);
    // Cancel closed the window without a message and dropped the transfer.
    EXPECT_EQ(progress(), nullptr);
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join("\n").toStdString();
    EXPECT_EQ(server.waitForDrop(QStringLiteral("/slow")), 1);
    EXPECT_FALSE(platform.http().stillExecuting());
}

// Closing the window by its title bar ends the check at once: the fetch under way is dropped,
// "Проверить" gets its normal face back, and the next check runs to its end.
TEST_F(LiveWindowTest, ClosingTheWindowByItsTitleBarDuringAFetchEndsTheCheckAtOnce)
{
    server.stream(QStringLiteral("/slow"), QByteArray(10, 's'), 50, 1000000);
    server.page(QStringLiteral("/ok"), "<html>download</html>");

    LoopWatch watch;
    bool closed = false;
    // A check that never ends is let go after a while, so that the test fails instead of hanging.
    bool gaveUp = false;
    QTimer::singleShot(testing_support::OutsideWaitMs, [&] {
        gaveUp = true;
        platform.http().cancel();
        if (Form6* d = progress()) host.guard(*d, [d] { d->Command2.press(); });
    });
    watch.step = [&] {
        if (!closed && progress() && server.requests(QStringLiteral("/slow")) == 1) {
            closed = true;
            host.window(*progress())->close();   // the close button of the title bar
        }
    };
    check({url("/slow")});
    watch.step = nullptr;

    ASSERT_TRUE(closed);
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(progress(), nullptr);
    EXPECT_TRUE(f().PictCom2[5].picture() == app::NormalFace(f().Command6));
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join("\n").toStdString();
    // The transfer the closed window left behind was dropped, not left to run out.
    EXPECT_EQ(server.waitForDrop(QStringLiteral("/slow")), 1);
    EXPECT_FALSE(platform.http().stillExecuting());

    check({url("/ok")});   // the user checks again
    EXPECT_EQ(server.requests(QStringLiteral("/ok")), 1);
    EXPECT_EQ(platform.messages,
              QStringList{f().caption() + QStringLiteral(" - Проверка ссылок: ПРОВЕРКА ЗАВЕРШЕНА!\r\n\r\n"
                                                         "Все ссылки в рабочем состоянии")});
    EXPECT_EQ(progress(), nullptr);
}

} // namespace
