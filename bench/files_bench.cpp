// The news folder's file work at the sizes users reach: the first lines of a huge news file
// with LF line ends (what a list row needs of it), beside reading that file whole (what its
// row once cost), a whole look at a folder of up to 50,000 news files (the listing at start-up
// and after a lost change notice), the start-up's sweep of that folder for the temporary
// files of writes cut short, and a save's whole write of one news in that folder.
#include "ScaleData.h"
#include "fake/FakePlatform.h"
#include "runtime/Runtime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A folder holding one 300 MB news file whose lines end in LF only.
struct HugeFile {
    QTemporaryDir dir;
    QString path;
    HugeFile()
    {
        path = dir.path() + QStringLiteral("/0001.txt");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return;
        const QByteArray line = QByteArray(99, 'x') + '\n';
        QByteArray block;
        for (int i = 0; i < 10000; ++i) block += line;
        for (int i = 0; i < 300; ++i) f.write(block);   // 300 × 1,000,000 bytes
    }
};

HugeFile& hugeFile()
{
    static HugeFile file;
    return file;
}

void BM_FirstLinesOfHugeLfFile(benchmark::State& state)
{
    platform::FakePlatform p;
    const QString path = hugeFile().path;
    for (auto _ : state) benchmark::DoNotOptimize(p.readFirstLines(path, 3));
}

// The file read whole and split, as its list row was made before the read was bounded. A file
// past the bound is refused by the read (its run-time error), which ends the case.
void BM_WholeHugeLfFile(benchmark::State& state)
{
    platform::FakePlatform p;
    const QString path = hugeFile().path;
    try {
        for (auto _ : state) benchmark::DoNotOptimize(rt::ReadLines(p.readText(path)).mid(0, 3));
    } catch (const rt::RuntimeError& e) {
        state.SkipWithError(e.what());
    }
}

// A folder of n small news files.
struct NewsFolder {
    QTemporaryDir dir;
    explicit NewsFolder(int n)
    {
        for (int i = 0; i < n; ++i) {
            QFile f(dir.path() + QStringLiteral("/%1.txt").arg(i, 4, 10, QLatin1Char('0')));
            if (f.open(QIODevice::WriteOnly)) f.write("\r\n++++++++++\r\ntitle\r\n");
        }
    }
};

// The sweep at start-up over a folder of n news files holding no temporary file (the usual
// case): one pass over the names, no look at any file.
void BM_LeftoverSweep(benchmark::State& state)
{
    NewsFolder folder(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(platform::removeLeftoverTemporaries(folder.dir.path()));
}

// A whole look at a folder of n news files with their stamps (a fresh platform each time, so
// no kept listing answers).
void BM_WholeLook(benchmark::State& state)
{
    NewsFolder folder(int(state.range(0)));
    for (auto _ : state) {
        platform::FakePlatform p;
        benchmark::DoNotOptimize(p.listStampedFiles(folder.dir.path(), QStringLiteral("*.txt"), Qt::CaseInsensitive));
    }
}

using scale::processCpuMs;

// A news of n bytes written whole over itself in a folder of 50,000 news files, as a save
// writes it (temporary file, its sync, the rename, the folder's sync); cpu_ms is what the
// process spent on all its threads.
void BM_WholeWrite(benchmark::State& state)
{
    static NewsFolder folder(50000);
    const QString path = folder.dir.path() + QStringLiteral("/0001.txt");
    const QByteArray bytes(qsizetype(state.range(0)), 'x');
    double cpu = 0;
    for (auto _ : state) {
        const double cpu0 = processCpuMs();
        platform::writeFileWhole(path, bytes);
        cpu += processCpuMs() - cpu0;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
}

} // namespace

BENCHMARK(BM_WholeWrite)->Arg(2048)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeftoverSweep)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLinesOfHugeLfFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeHugeLfFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeLook)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
