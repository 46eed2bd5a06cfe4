#pragma once
// A small HTTP server of a test's own on 127.0.0.1 (a free port), running on the test's event
// loop: fixed pages, redirects, and bodies that trickle, stream without end or are huge. A path
// it was not told about is never answered.
#include "support/Waits.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <vector>

class QTcpSocket;

namespace testing_support {

class LoopbackServer : public QObject {
public:
    LoopbackServer();
    ~LoopbackServer() override;

    QString url(const QString& path) const;
    quint16 port() const { return server_.serverPort(); }

    // GET path answers status with body and closes the connection; headers, when given, are
    // more header lines, each ended by CR LF ("Content-Encoding: gzip\r\n").
    void page(const QString& path, const QByteArray& body, int status = 200, const QByteArray& headers = {});
    // GET path answers 302 with the given Location.
    void redirect(const QString& path, const QString& location);
    // GET path answers 200, then sends chunk every intervalMs (0: as fast as the client takes
    // it) until totalBytes are sent (-1: never ends). declaredLength, when not -1, is sent as
    // the Content-Length; without it the body ends when the connection closes.
    void stream(const QString& path, const QByteArray& chunk, int intervalMs, qint64 totalBytes = -1,
                qint64 declaredLength = -1);

    // How many requests for path came in, and how many of their connections the client
    // closed before the server was done.
    int requests(const QString& path) const { return requests_.value(path); }
    int dropped(const QString& path) const { return dropped_.value(path); }
    // How many bytes of streamed bodies for path have been sent so far.
    qint64 sent(const QString& path) const { return sent_.value(path); }
    // Runs the event loop until a connection for path has been dropped or ms have passed;
    // the number dropped.
    int waitForDrop(const QString& path, int ms = testing_support::OutsideWaitMs);
    // Runs action from the event loop once a request for path has come in (soon, if one has
    // come already): a step taken while a fetch of it is under way.
    void whenRequested(const QString& path, std::function<void()> action);

private:
    struct Route {
        int status = 200;
        QByteArray body;
        QByteArray headers;
        QString location;
        bool streams = false;
        QByteArray chunk;
        int intervalMs = 0;
        qint64 total = -1;
        qint64 declared = -1;
    };
    void answer(QTcpSocket* s, const QByteArray& request);
    void startStream(QTcpSocket* s, const QString& path, const Route& r);

    QTcpServer server_;
    QHash<QString, Route> routes_;
    QHash<QString, int> requests_;
    QHash<QString, int> dropped_;
    QHash<QString, qint64> sent_;
    QHash<QString, std::vector<std::function<void()>>> waiting_;
};

} // namespace testing_support
