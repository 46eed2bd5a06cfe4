// The link check ("Проверить" in the news editor) reading a page of one long line through the
// real HTTP client, in the real progress window (Qt view, offscreen), from a server on the
// loopback in a thread of its own. The iteration time is the whole check, from the press until
// its window has closed. The counters tell how long the event loop was held up at most while
// the page was read and judged: the longest stretch between two ticks of a 10 ms timer, on the
// wall clock (stall_wall_ms, which also counts the time a busy machine gave the program no
// processor) and in the processor time the thread spent in it (stall_cpu_ms).
#include "ScaleData.h"

#include "runtime/Runtime.h"
#include "web/Form6.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <functional>
#include <memory>

namespace {

// Answers every GET on 127.0.0.1 with one page and closes the connection. It runs in a thread
// of its own, so that sending the page takes nothing from the program's event loop.
class PageServer : public QThread {
public:
    explicit PageServer(QByteArray body) : body_(std::move(body))
    {
        start();
        ready_.acquire();
    }
    ~PageServer() override
    {
        quit();
        wait();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/page").arg(port_); }
    int requests() const { return requests_.load(); }

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port_ = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                    const bool answered = request->contains("\r\n\r\n");
                    *request += s->readAll();
                    if (answered || !request->contains("\r\n\r\n")) return;
                    ++requests_;
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                             QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        ready_.release();
        exec();
    }

private:
    const QByteArray body_;
    quint16 port_ = 0;
    std::atomic<int> requests_{0};
    QSemaphore ready_;
};

// The processor time this thread has used, in ms.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// A 10 ms timer that notes, while recording, the longest stretch between two of its ticks.
class LoopWatch {
public:
    double longestGapMs = 0, longestCpuMs = 0;
    std::function<bool()> recording;

    LoopWatch()
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const double gap = double(clock_.nsecsElapsed()) / 1e6;
            const double cpu = threadCpuMs();
            clock_.restart();
            if (recording && recording()) {
                longestGapMs = std::max(longestGapMs, gap);
                longestCpuMs = std::max(longestCpuMs, cpu - lastCpu_);
            }
            lastCpu_ = cpu;
        });
        clock_.start();
        lastCpu_ = threadCpuMs();
        timer_.start();
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    double lastCpu_ = 0;
};

// range(0): the length of the page's one line, in kB.
void BM_LinkCheckLongLinePage(benchmark::State& state)
{
    const QByteArray page = QByteArray(qsizetype(state.range(0)) * 1024, 'x') + "end";
    scale::Folder folder(20, 10);
    scale::Program p(folder.path());
    Form1& f = p.f();
    p.act([&] { f.Option1.setValue(true); });   // the news editor, where the links are
    p.platform().online = true;
    PageServer server(page);

    double worstGap = 0, worstCpu = 0, sumGap = 0, sumCpu = 0;
    int runs = 0;
    for (auto _ : state) {
        const int before = server.requests();
        LoopWatch watch;
        watch.recording = [&] { return server.requests() > before; };
        // A check that never ends (its window left open on a fault) is let go after a while.
        bool gaveUp = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            gaveUp = true;
            p.platform().http().cancel();
            if (Form6* d = f.Form6Slot.current()) p.host().guard(*d, [d] { d->Command2.press(); });
        });
        guard.start(120000);

        p.platform().lastMessage.clear();
        QElapsedTimer t;
        t.start();
        p.host().guard(f, [&] {
            f.Text5.setText(server.url());
            f.Command6.press();
        });
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        guard.stop();
        watch.recording = nullptr;
        scale::settle();

        if (gaveUp || server.requests() != before + 1 || f.Form6Slot.current() != nullptr ||
            !p.platform().lastMessage.endsWith(QStringLiteral("Все ссылки в рабочем состоянии"))) {
            state.SkipWithError("the check did not read the page to its end");
            break;
        }
        worstGap = std::max(worstGap, watch.longestGapMs);
        worstCpu = std::max(worstCpu, watch.longestCpuMs);
        sumGap += watch.longestGapMs;
        sumCpu += watch.longestCpuMs;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["stall_wall_ms"] = worstGap;
    state.counters["stall_cpu_ms"] = worstCpu;
    state.counters["stall_wall_mean_ms"] = sumGap / runs;
    state.counters["stall_cpu_mean_ms"] = sumCpu / runs;
    state.SetBytesProcessed(int64_t(runs) * page.size());
}

} // namespace

// A line of 1 MB, and one of 1.9 MB (just under the most the client reads of a page).
BENCHMARK(BM_LinkCheckLongLinePage)->Arg(1024)->Arg(1946)->Iterations(5)->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    scale::ensureApp();
    return scale::runBenchmarks(argc, argv);
}
