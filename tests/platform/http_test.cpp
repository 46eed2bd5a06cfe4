// The Qt HTTP client against a small server of the test's own on 127.0.0.1: pages, failures,
// and the bounds every fetch keeps against slow, endless and huge bodies.
#include "platform/QtPlatform.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "support/PrintTo.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTimer>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using Wait = platform::HttpClient::Wait;

class QtHttpClientTest : public ::testing::Test {
protected:
    QCoreApplication& application = testing_support::coreApplication();   // before the server, which needs it
    testing_support::LoopbackServer server;
    platform::QtHttpClient http;
    QString url(const char* path) const { return server.url(QString::fromLatin1(path)); }
};

// The body packed by zlib as a server packs it: gzip (windowBits 31), deflate in its zlib
// wrapping (15) or bare (-15). Without a body, count zero bytes are packed (about 1:1000).
QByteArray pack(int windowBits, const QByteArray& body, qint64 count = 0)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 9, Z_RLE);
    const QByteArray zeros(1024 * 1024, '\0');
    QByteArray out;
    char buffer[64 * 1024];
    auto run = [&](const QByteArray& in, qint64 n, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    if (!body.isEmpty()) run(body, body.size(), Z_NO_FLUSH);
    for (qint64 left = count; left > 0; left -= zeros.size()) run(zeros, std::min<qint64>(left, zeros.size()), Z_NO_FLUSH);
    run(QByteArray(), 0, Z_FINISH);
    deflateEnd(&z);
    return out;
}

} // namespace

TEST_F(QtHttpClientTest, ReadsEveryByteAsOneWindows1251CharacterWhateverTheStatus)
{
    const QByteArray okBody = QByteArray("<title>\xc4\xee\xe1\xe0\xe2\xeb\xe5\xed\xe8\xe5</title>") +
                              QStringLiteral("Файл").toUtf8();
    const QByteArray missingBody = "<html>HTTP 404 Not Found</html>";
    server.page(QStringLiteral("/ok"), okBody);
    server.page(QStringLiteral("/missing"), missingBody, 404);
    const QString ok = http.openUrl(url("/ok"));
    EXPECT_EQ(ok.size(), okBody.size());
    EXPECT_EQ(ok, platform::fromWindows1251(okBody));
    EXPECT_TRUE(ok.startsWith(QStringLiteral("<title>Добавление</title>")));
    EXPECT_EQ(http.openUrl(url("/missing")), QString::fromLatin1(missingBody));
    EXPECT_FALSE(http.stillExecuting());
}

TEST_F(QtHttpClientTest, FailuresGiveTheEmptyText)
{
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
    // A redirect that leads back to itself ends with no page, however many times it is followed.
    server.redirect(QStringLiteral("/loop"), QStringLiteral("/loop"));
    EXPECT_EQ(http.openUrl(url("/loop")), QString());
    EXPECT_GT(server.requests(QStringLiteral("/loop")), 1);
    // A redirect to a page is followed.
    server.page(QStringLiteral("/there"), "arrived");
    server.redirect(QStringLiteral("/here"), QStringLiteral("/there"));
    EXPECT_EQ(http.openUrl(url("/here")), QStringLiteral("arrived"));
    EXPECT_FALSE(http.stillExecuting());
}

// A failed fetch gives "" to its caller; the log keeps the address (without its login or query)
// and the reason.
TEST_F(QtHttpClientTest, AFailedFetchLogsTheAddressAndTheReason)
{
    quint16 closedPort;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    server.stream(QStringLiteral("/trickle"), QByteArray(100, 'x'), 100, 100000);
    http.setDeadline(300);
    testing_support::LogCapture log;
    const QString refused = QStringLiteral("http://user:secret@127.0.0.1:%1/add?key=secret").arg(closedPort);
    EXPECT_EQ(http.openUrl(refused), QString());
    EXPECT_EQ(http.openUrl(url("/trickle")), QString());
    const QStringList warnings = log.warnings(QStringLiteral("kipora.web"));
    ASSERT_EQ(warnings.size(), 2) << log.all().toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("http://127.0.0.1:%1/add").arg(closedPort))) << warnings[0].toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << warnings[0].toStdString();
    EXPECT_FALSE(log.all().contains(QStringLiteral("secret"))) << log.all().toStdString();
    EXPECT_TRUE(warnings[1].contains(url("/trickle"))) << warnings[1].toStdString();
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("timed out"))) << warnings[1].toStdString();
}

TEST_F(QtHttpClientTest, CancelStopsAnOutstandingTransfer)
{
    server.page(QStringLiteral("/ok"), "page");
    bool busyMeanwhile = false;
    server.whenRequested(QStringLiteral("/never"), [&] {
        busyMeanwhile = http.stillExecuting();
        http.cancel();
    });
    EXPECT_EQ(http.openUrl(url("/never"), Wait::Responsive), QString());
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_FALSE(http.stillExecuting());
    // The client serves the next fetch normally.
    EXPECT_EQ(http.openUrl(url("/ok")), QStringLiteral("page"));
}

// A body that keeps coming a little at a time does not keep the fetch alive: the deadline
// counts from the request. The trickle here would deliver its whole body after about 100 s.
TEST_F(QtHttpClientTest, TheDeadlineEndsATricklingBody)
{
    server.stream(QStringLiteral("/trickle"), QByteArray(100, 'x'), 100, 100000);
    server.page(QStringLiteral("/ok"), "page");
    http.setDeadline(400);
    for (Wait wait : {Wait::Quiet, Wait::Responsive}) {
        EXPECT_EQ(http.openUrl(url("/trickle"), wait), QString());
        EXPECT_FALSE(http.stillExecuting());
    }
    EXPECT_EQ(server.requests(QStringLiteral("/trickle")), 2);
    // A server that never answers at all ends the same way.
    EXPECT_EQ(http.openUrl(url("/never")), QString());
    EXPECT_EQ(http.openUrl(url("/ok")), QStringLiteral("page"));
}

// Beyond the cap nothing more is read: the transfer is dropped and the first bytes are the page.
TEST_F(QtHttpClientTest, ABodyBeyondTheCapGivesItsFirstBytes)
{
    const QByteArray chunk = QByteArray("<html>") + QByteArray(64 * 1024 - 6, 'a');
    struct Case {
        const char* path;
        qint64 total, declared;   // bytes sent (-1 without end); Content-Length (-1 none)
    };
    const Case cases[] = {
        {"/endless", -1, -1},
        {"/huge", -1, qint64(1536) * 1024 * 1024},   // announced as 1.5 GB
    };
    EXPECT_EQ(http.maxBytes(), platform::HttpClient::MaxPageBytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.stream(QString::fromLatin1(c.path), chunk, 0, c.total, c.declared);
        const QString page = http.openUrl(url(c.path), Wait::Responsive);
        ASSERT_EQ(page.size(), platform::HttpClient::MaxPageBytes);
        EXPECT_TRUE(page.startsWith(QStringLiteral("<html>aaa")));
        EXPECT_FALSE(http.stillExecuting());
        // The server sees the client go before its body is done.
        EXPECT_EQ(server.waitForDrop(QString::fromLatin1(c.path)), 1);
    }
}

TEST_F(QtHttpClientTest, TheCapCutsOnlyWhatLiesBeyondIt)
{
    http.setMaxBytes(1000);
    for (int size : {999, 1000, 1001, 250000}) {
        SCOPED_TRACE(size);
        const QString path = QStringLiteral("/p%1").arg(size);
        server.page(path, QByteArray(size, 'b'));
        EXPECT_EQ(http.openUrl(server.url(path)).size(), std::min(size, 1000));
    }
    // A one-line page of 1 MB lies well within the program's own cap and comes back whole.
    http.setMaxBytes(platform::HttpClient::MaxPageBytes);
    server.page(QStringLiteral("/mega"), QByteArray(1024 * 1024, 'c') + "end");
    EXPECT_TRUE(http.openUrl(url("/mega")).endsWith(QStringLiteral("cend")));
}

// A fetch left waiting by its caller (a window closed meanwhile) does not make the next fetch
// fail: the next one is served, and the one left behind ends with no page.
TEST_F(QtHttpClientTest, AFetchLeftBehindDoesNotHoldUpTheNextOne)
{
    server.stream(QStringLiteral("/slow"), QByteArray(10, 's'), 50, 100000);
    server.page(QStringLiteral("/ok"), "page");
    QString later;
    bool laterBusy = true;
    server.whenRequested(QStringLiteral("/slow"), [&] {
        later = http.openUrl(url("/ok"), Wait::Responsive);
        laterBusy = http.stillExecuting();
    });
    EXPECT_EQ(http.openUrl(url("/slow"), Wait::Responsive), QString());
    EXPECT_EQ(later, QStringLiteral("page"));
    EXPECT_FALSE(laterBusy);
    EXPECT_FALSE(http.stillExecuting());
    EXPECT_EQ(server.waitForDrop(QStringLiteral("/slow")), 1);
}

// The program ending stops every event loop, the fetch's own wait among them: the transfer is
// dropped and what came of its body is no page.
TEST_F(QtHttpClientTest, AWaitEndedByTheProgramsEndDropsTheTransfer)
{
    server.stream(QStringLiteral("/slow"), QByteArray(10, 's'), 20, 100000);
    QString page = QStringLiteral("(not fetched)");
    QTimer::singleShot(0, [&] { page = http.openUrl(url("/slow"), Wait::Responsive); });
    server.whenRequested(QStringLiteral("/slow"), [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();   // the program's own loop, as it runs and ends
    EXPECT_EQ(page, QString());
    EXPECT_FALSE(http.stillExecuting());
    EXPECT_EQ(server.waitForDrop(QStringLiteral("/slow")), 1);
}


// A packed body counts by what it unpacks to: a page comes back unpacked and whole, and a
// small body that unpacks to far more than the cap (a gzip bomb) ends as soon as its unpacked
// bytes reach the cap, with the first of them as the page, like any other body beyond it.
TEST_F(QtHttpClientTest, APackedBodyIsCappedByWhatItUnpacksTo)
{
    QByteArray text;
    for (int i = 0; i < 4000; ++i) text += "<p>\xc4\xee\xe1\xe0\xe2\xeb\xe5\xed\xe8\xe5 " + QByteArray::number(i) + "</p>\r\n";
    const QByteArray twoTexts = pack(31, text) + pack(31, "<end>");
    const QString page = platform::fromWindows1251(text);
    struct Case {
        const char* path;
        QByteArray encoding, body;
        QString expected;   // the page; a null text for one cut at the cap
    };
    const qint64 MiB = 1024 * 1024;
    const Case cases[] = {
        {"/gzip", "gzip", pack(31, text), page},
        {"/deflate", "deflate", pack(15, text), page},
        {"/bare-deflate", "deflate", pack(-15, text), page},
        {"/x-gzip", "X-GZIP", pack(31, text), page},
        {"/members", "gzip", twoTexts, page + QStringLiteral("<end>")},
        {"/not-packed", "", pack(31, text), platform::fromWindows1251(pack(31, text))},
        {"/broken", "gzip", pack(31, text).left(20) + QByteArray(200, 'x'), QString()},
        {"/bomb-16M", "gzip", pack(31, "<html>", 16 * MiB), QString()},
        {"/bomb-64M", "deflate", pack(15, "<html>", 64 * MiB), QString()},
        {"/bomb-1G", "gzip", pack(31, "<html>", 1024 * MiB), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        server.page(path, c.body, 200, c.encoding.isEmpty() ? QByteArray() : "Content-Encoding: " + c.encoding + "\r\n");
        const QString got = http.openUrl(server.url(path));
        EXPECT_FALSE(http.stillExecuting());
        if (QByteArray(c.path).startsWith("/bomb")) {
            ASSERT_EQ(got.size(), platform::HttpClient::MaxPageBytes);
            EXPECT_TRUE(got.startsWith(QStringLiteral("<html>")));
            EXPECT_EQ(got.count(QChar(u'\0')), got.size() - 6);
        } else if (QByteArray(c.path) == "/broken") {
            EXPECT_EQ(got, QString());   // a body that does not unpack is no page
        } else {
            EXPECT_EQ(got, c.expected);
        }
    }
    // With a small cap the unpacked size is what is cut.
    http.setMaxBytes(1000);
    server.page(QStringLiteral("/small"), pack(31, text), 200, "Content-Encoding: gzip\r\n");
    const QString small = http.openUrl(url("/small"));
    EXPECT_EQ(small.size(), 1000);
    EXPECT_EQ(small, page.left(1000));
}

// A redirect the client does not follow (to another scheme than the web's) gives the redirect's
// own answer as before, and the log tells it apart from a page: a warning that it was refused
// and where it pointed (without a login or query), however the address is written.
TEST_F(QtHttpClientTest, ARefusedRedirectIsAWarningThatSaysWhereItPointed)
{
    struct Case {
        QString location;
        QString pointed;   // as the log shows it
    } cases[] = {
        {QStringLiteral("file:///etc/hostname"), QStringLiteral("file:///etc/hostname")},
        {QStringLiteral("ftp://user:secret@127.0.0.1/pub/file.txt?key=secret"), QStringLiteral("ftp://127.0.0.1/pub/file.txt")},
        {QStringLiteral("data:text/plain,hello"), QStringLiteral("data:text/plain,hello")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        const QString path = QStringLiteral("/away%1").arg(++n);
        server.redirect(path, c.location);
        testing_support::LogCapture log;
        EXPECT_EQ(http.openUrl(server.url(path)), QString());
        const QStringList warnings = log.warnings(QStringLiteral("kipora.web"));
        ASSERT_EQ(warnings.size(), 1) << log.all().toStdString();
        for (const QString& part : {QStringLiteral("refused"), server.url(path), QStringLiteral("302"), c.pointed})
            EXPECT_TRUE(warnings[0].contains(part)) << part.toStdString() << " not in: " << warnings[0].toStdString();
        EXPECT_FALSE(log.all().contains(QStringLiteral("secret"))) << log.all().toStdString();
    }
    // A redirect that is followed is no warning.
    server.page(QStringLiteral("/there"), "arrived");
    server.redirect(QStringLiteral("/here"), QStringLiteral("/there"));
    testing_support::LogCapture log;
    EXPECT_EQ(http.openUrl(url("/here")), QStringLiteral("arrived"));
    EXPECT_TRUE(log.warnings(QStringLiteral("kipora.web")).isEmpty()) << log.all().toStdString();
}
