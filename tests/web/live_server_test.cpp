// The web checks through the real HTTP client against a server of the test's own on 127.0.0.1:
// pages that never come, come too slowly, never end or are huge each end within the client's
// bounds with the verdict the checks give an empty or a read page.
#include "WebFixture.h"

#include "platform/QtPlatform.h"
#include "support/LoopbackServer.h"
#include "view/ViewTestSupport.h"

#include <QHostAddress>
#include <QTcpServer>

using namespace webtest;

namespace {

class LiveServerTest : public WebTest {
protected:
    testing_support::LoopbackServer* server = nullptr;
    platform::QtHttpClient client;

    void SetUp() override
    {
        view_test::app();
        server = new testing_support::LoopbackServer;
        // Short enough to keep the trickling page below from ending in time, long enough for
        // a loaded machine to read the cap of an endless page well within it.
        client.setDeadline(5000);
        p.liveNet = &client;
        start();
        f().Option1.setValue(true);
    }
    void TearDown() override { delete server; }
    QString url(const char* path) const { return server->url(QString::fromLatin1(path)); }
};

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

TEST_F(LiveServerTest, EveryLinkEndsWithinItsBoundsAndGetsTheVerdictOfWhatWasRead)
{
    server->page(QStringLiteral("/ok"), "<html>download</html>");
    server->page(QStringLiteral("/gone"), "<html>File Not found</html>", 404);
    server->redirect(QStringLiteral("/loop"), QStringLiteral("/loop"));
    // 100 bytes every 100 ms: the whole body would take 100 s, the deadline here is 5 s.
    server->stream(QStringLiteral("/trickle"), QByteArray(100, 't'), 100, 100000);
    // A page that never ends, and a file announced as 1.5 GB: judged from their first bytes.
    server->stream(QStringLiteral("/endless"), QByteArray("<html>not found</html>") + QByteArray(65000, ' '), 0);
    server->stream(QStringLiteral("/file"), QByteArray(65536, 'Z'), 0, -1, qint64(1536) * 1024 * 1024);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/ok").arg(closedPort());
    const QStringList links = {url("/ok"), url("/gone"), url("/loop"), closed, url("/trickle"), url("/endless"),
                               url("/file")};

    f().Text5.setText(links.join(rt::CrLf));
    f().Command6.press();

    Form6& d = *f().Form6Slot.current();
    EXPECT_EQ(d.List1.items(), (QStringList{
                                   QStringLiteral("УДАЛЁН: ") + url("/gone"),
                                   QStringLiteral("НЕТ СВЯЗИ: ") + url("/loop"),
                                   QStringLiteral("НЕТ СВЯЗИ: ") + closed,
                                   QStringLiteral("НЕТ СВЯЗИ: ") + url("/trickle"),
                                   QStringLiteral("УДАЛЁН: ") + url("/endless"),
                               }));
    EXPECT_EQ(d.vWorkingCount, 2);
    EXPECT_EQ(d.vBrokenCount, 2);
    EXPECT_EQ(d.vNoConnectCount, 3);
    EXPECT_EQ(p.lastBox().text, QStringLiteral("ПРОВЕРКА ЗАВЕРШЕНА!\r\n\r\nНайдены битые ссылки"));
    // The last page read is the file's first bytes, no more than the cap.
    EXPECT_EQ(d.Text1.text().size(), platform::HttpClient::MaxPageBytes);
    EXPECT_FALSE(client.stillExecuting());
}

// The path detection takes an endless or huge candidate page for a page like any other: its
// first bytes are read, no title is found in them, and the next candidate follows.
TEST_F(LiveServerTest, PathDetectionGoesOnPastEndlessAndHugePages)
{
    const QString site = QStringLiteral("127.0.0.1:%1").arg(server->port());
    // The candidate paths of the list, in order; the first two stream without end, the third
    // is the add-news page.
    const QString first = f().Combo1.list(2), second = f().Combo1.list(3), third = f().Combo1.list(4);
    server->stream(first, QByteArray("<html><head>") + QByteArray(65000, ' '), 0);
    server->stream(second, QByteArray(65536, 'Z'), 0, -1, qint64(1536) * 1024 * 1024);
    server->page(third, testing_support::cp1251(QStringLiteral("<title>Добавление новости</title>")));
    // Pick the site, then put its address on the loopback server.
    selectSite(SiteA);
    f().List1.setList(f().List1.listIndex(), site);
    f().Command3.press();
    EXPECT_EQ(f().Combo1.listIndex(), 4);
    EXPECT_TRUE(p.boxes.isEmpty());
    EXPECT_EQ(server->waitForDrop(first), 1);
    EXPECT_EQ(server->waitForDrop(second), 1);
}

} // namespace
