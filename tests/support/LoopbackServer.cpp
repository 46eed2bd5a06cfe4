/*
 * Serves HTTP on a loopback port from the test's event loop. Each accepted socket collects bytes
 * until the header block ends, and then answer() parses the path. answer() counts the request,
 * releases actions queued by whenRequested(), and replies from the route that page(), redirect()
 * or stream() stored. Streams send chunks from a timer or whenever written bytes drain, and record
 * bytes sent and early client disconnects per path.
 */
#include "support/LoopbackServer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

namespace testing_support {

namespace {

QByteArray statusLine(int status)
{
    switch (status) {
    case 200: return "HTTP/1.1 200 OK\r\n";
    case 302: return "HTTP/1.1 302 Found\r\n";
    case 404: return "HTTP/1.1 404 Not Found\r\n";
    case 500: return "HTTP/1.1 500 Internal Server Error\r\n";
    // Unknown codes get a generic phrase: 418 gives "HTTP/1.1 418 Status\r\n".
    default: return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
    }
}

} // namespace

LoopbackServer::LoopbackServer()
{
    // Port 0 lets the system choose a free port, which port() reads back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            // Each connection has its own buffer; the lambda's copy of the shared pointer keeps it
            // alive as long as the socket's connection.
            auto request = std::make_shared<QByteArray>();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                // Once the blank line ending the headers has arrived, later bytes are thrown away,
                // so answer() runs at most once per connection.
                if (request->contains("\r\n\r\n")) {   // answered already: ignore the rest
                    s->readAll();
                    return;
                }
                *request += s->readAll();
                if (request->contains("\r\n\r\n")) answer(s, *request);
            });
            // The socket is deleted after the client disconnects, and its lambdas go with it.
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

LoopbackServer::~LoopbackServer()
{
    // Connections still open close as the server goes: nothing may count them any more.
    server_.close();
    for (QTcpSocket* s : server_.findChildren<QTcpSocket*>()) {
        // Cutting the socket's links to this first keeps the disconnected handler in startStream
        // from touching dropped_ while the sockets are deleted.
        QObject::disconnect(s, nullptr, this, nullptr);
        delete s;
    }
}

QString LoopbackServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

int LoopbackServer::waitForDrop(const QString& path, int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Polls every 10 ms through a nested event loop, so sockets keep being served while it waits.
    // It returns 0 on timeout.
    while (dropped(path) == 0 && clock.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return dropped(path);
}

void LoopbackServer::whenRequested(const QString& path, std::function<void()> action)
{
    // Queued so that the action runs later from the event loop, never inside this call.
    if (requests(path) > 0) QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
    else waiting_[path].push_back(std::move(action));
}

void LoopbackServer::page(const QString& path, const QByteArray& body, int status, const QByteArray& headers)
{
    Route r;
    r.status = status;
    r.body = body;
    r.headers = headers;
    // Registering a path again replaces its earlier route.
    routes_[path] = r;
}

void LoopbackServer::redirect(const QString& path, const QString& location)
{
    Route r;
    r.status = 302;
    r.location = location;
    routes_[path] = r;
}

void LoopbackServer::stream(const QString& path, const QByteArray& chunk, int intervalMs, qint64 totalBytes,
                            qint64 declaredLength)
{
    Route r;
    r.streams = true;
    r.chunk = chunk;
    r.intervalMs = intervalMs;
    r.total = totalBytes;
    r.declared = declaredLength;
    routes_[path] = r;
}

void LoopbackServer::answer(QTcpSocket* s, const QByteArray& request)
{
    // "GET /x?q HTTP/1.1" gives path "/x?q", so a query stays part of the path; a request line
    // without a space gives an empty path.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() > 1 ? QString::fromLatin1(words[1]) : QString();
    // Counting and releasing waiting actions happen before the route lookup, so unanswered paths
    // are counted too.
    requests_[path] += 1;
    for (auto& action : waiting_.take(path)) QMetaObject::invokeMethod(this, std::move(action), Qt::QueuedConnection);
    const auto it = routes_.constFind(path);
    // The socket stays open with no reply, which the client sees as a hang.
    if (it == routes_.constEnd()) return;   // never answered
    const Route& r = *it;
    if (r.streams) {
        startStream(s, path, r);
        return;
    }
    QByteArray head = statusLine(r.status) + "Content-Type: text/html\r\nConnection: close\r\n" + r.headers;
    if (!r.location.isEmpty()) head += "Location: " + r.location.toLatin1() + "\r\n";
    // A redirect has an empty body, so it gets Content-Length 0.
    head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n\r\n";
    s->write(head + r.body);
    // disconnectFromHost closes only after the queued bytes are written.
    s->disconnectFromHost();
}

void LoopbackServer::startStream(QTcpSocket* s, const QString& path, const Route& r)
{
    // A stream always answers 200, whatever status the route holds.
    QByteArray head = statusLine(200) + "Content-Type: text/html\r\nConnection: close\r\n";
    if (r.declared >= 0) head += "Content-Length: " + QByteArray::number(r.declared) + "\r\n";
    s->write(head + "\r\n");

    struct State {
        qint64 sent = 0;
        bool done = false;
    };
    auto st = std::make_shared<State>();
    // A copy, so that the lambdas keep working if page() or stream() later replaces the routes_
    // entry.
    const Route route = r;
    // Sends one more chunk; false once the body is complete (the connection is then closed).
    auto more = [this, s, st, route, path]() {
        if (st->done) return false;
        if (route.total >= 0 && st->sent >= route.total) {
            st->done = true;
            s->disconnectFromHost();
            return false;
        }
        QByteArray c = route.chunk;
        // With chunk 1000 and total 2500, the third chunk goes out cut to 500 bytes, and the next
        // call closes the connection.
        if (route.total >= 0 && st->sent + c.size() > route.total) c.truncate(int(route.total - st->sent));
        s->write(c);
        st->sent += c.size();
        // sent_ adds up across every request for the path.
        sent_[path] += c.size();
        return true;
    };
    QObject::connect(s, &QTcpSocket::disconnected, this, [this, st, path] {
        // The server's own close after the total sets done first, so only a disconnect before the
        // end counts as dropped.
        if (!st->done) dropped_[path] += 1;
        st->done = true;
    });
    if (route.intervalMs > 0) {
        // Parented to the socket, so the timer dies with it.
        auto* timer = new QTimer(s);
        QObject::connect(timer, &QTimer::timeout, s, [more, timer] {
            if (!more()) timer->stop();
        });
        timer->start(route.intervalMs);
        return;
    }
    // As fast as the client reads: keep some data queued.
    auto fill = [s, more] {
        // Keeps up to 512 KiB queued; when total is -1, this goes on until the client disconnects.
        while (s->state() == QAbstractSocket::ConnectedState && s->bytesToWrite() < 512 * 1024 && more()) {
        }
    };
    QObject::connect(s, &QTcpSocket::bytesWritten, s, fill);
    // A first fill is needed, since bytesWritten fires only after something has been written.
    fill();
}

} // namespace testing_support
