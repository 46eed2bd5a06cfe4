// The Qt HTTP client against a small server of the test's own on 127.0.0.1.
#include "platform/FakePlatform.h"
#include "platform/QtPlatform.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "test_platform";
    static char* argv[] = {name, nullptr};
    // Made once and never destroyed: Qt's own globals may be gone by the time statics end.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
}

// Answers "GET /ok" with 200, "GET /missing" with 404 (both with a body), and never answers
// anything else.
class PageServer {
public:
    const QByteArray okBody = QByteArray("<title>\xc4\xee\xe1\xe0\xe2\xeb\xe5\xed\xe8\xe5</title>") +
                              QStringLiteral("Файл").toUtf8();
    const QByteArray missingBody = "<html>HTTP 404 Not Found</html>";

    PageServer()
    {
        app();
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
            }
        });
    }
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
    }

private:
    void answer(QTcpSocket* s)
    {
        request_ += s->readAll();
        if (!request_.contains("\r\n\r\n")) return;
        const bool ok = request_.startsWith("GET /ok ");
        const bool missing = request_.startsWith("GET /missing ");
        request_.clear();
        if (!ok && !missing) return;
        const QByteArray& body = ok ? okBody : missingBody;
        s->write((ok ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                 QByteArray("Content-Type: text/html; charset=utf-8\r\nContent-Length: ") +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer server_;
    QByteArray request_;
};

} // namespace

TEST(QtHttpClient, ReadsEveryByteAsOneWindows1251CharacterWhateverTheStatus)
{
    PageServer server;
    platform::QtHttpClient http;
    const QString ok = http.openUrl(server.url("/ok"));
    EXPECT_EQ(ok.size(), server.okBody.size());
    EXPECT_EQ(ok, platform::fromWindows1251(server.okBody));
    EXPECT_TRUE(ok.startsWith(QStringLiteral("<title>Добавление</title>")));
    EXPECT_EQ(http.openUrl(server.url("/missing")), QString::fromLatin1(server.missingBody));
    EXPECT_FALSE(http.stillExecuting());
}

TEST(QtHttpClient, FailuresGiveTheEmptyText)
{
    PageServer server;
    platform::QtHttpClient http;
    // Nothing listens on the port a closed server had.
    quint16 closedPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    EXPECT_EQ(http.openUrl(QStringLiteral("http://127.0.0.1:%1/ok").arg(closedPort)), QString());
    // Pages only: other schemes are not fetched.
    EXPECT_EQ(http.openUrl(QStringLiteral("file:///etc/hostname")), QString());
    EXPECT_EQ(http.openUrl(QStringLiteral("not an address")), QString());
}

TEST(QtHttpClient, CancelStopsAnOutstandingTransfer)
{
    PageServer server;
    platform::QtHttpClient http;
    bool busyMeanwhile = false;
    QTimer::singleShot(50, [&] {
        busyMeanwhile = http.stillExecuting();
        http.cancel();
    });
    EXPECT_EQ(http.openUrl(server.url("/never"), platform::HttpClient::Wait::Responsive), QString());
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(http.stillExecuting());
    // The client serves the next fetch normally.
    EXPECT_FALSE(http.openUrl(server.url("/ok")).isEmpty());
}
