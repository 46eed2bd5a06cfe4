// Large news left and picked again in the real Qt view (offscreen), as the user does it in the
// news list of "МОИ НОВОСТИ" with the editor on its full news: the two large news of the folder
// (the first and the second, of the argument's KiB each) and a short one (the third).
//
// BM_LeaveLargeNews: the short news picked after a large one. BM_ReturnToLargeNews: a large
// news picked again after the short one. BM_SwitchLargeNews: the one large news picked after
// the other, back and forth. BM_TemplatesThenOtherNews: the short news picked after a large
// one's post was shown in "ШАБЛОНЫ".
//
// The iteration time is the processor time of the whole program (all its threads) from the
// pick until the program is idle again, the heap given back included; "faults" counts the
// pages touched for the first time per pick (on a virtual machine each costs microseconds);
// "rest_MB" is the resident size once the program is idle after the short news was picked (with
// the second argument 1, once it has also given the heap back; the return is then counted alone).
// Each benchmark is best run in a process of its own (--benchmark_filter): the heap one leaves
// is the next one's start.
#include "ScaleData.h"

#include "news/NewsRecord.h"
#include "platform/Memory.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

long minorFaults()
{
    rusage r{};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// The program on a folder of two large news and a short one, in "МОИ НОВОСТИ", the editor on
// its full news.
class TwoLargeNews {
public:
    explicit TwoLargeNews(qint64 kib) : folder_(200, 3)
    {
        ok_ = scale::makeLargeNews(folder_.path(), kib, 1) && scale::makeLargeNews(folder_.path(), kib, 2);
        if (!ok_) return;
        program_ = std::make_unique<scale::Program>(folder_.path());
        Form1& f = program_->f();
        program_->act([&] { f.Option1.setValue(true); });
        program_->act([&] { f.Option4.setValue(true); });
        program_->act([&] { f.Option8.setValue(true); });
    }
    bool ok() const { return ok_; }
    Form1& f() { return program_->f(); }
    scale::Program& program() { return *program_; }

    // Picks news number n in the news list; false when its full news is not in the editor then.
    bool pick(int n)
    {
        Form1& f = program_->f();
        const int row = int(f.File1.items().indexOf(news::NewsFileStem(n) + QStringLiteral(".txt")));
        program_->act([&] { f.List6.setListIndex(row); });
        return f.CurrentNewsNumber == n;
    }

    // Picks news n as pick does, and adds its processor time and faults.
    bool timedPick(int n)
    {
        const long faults0 = minorFaults();
        const double cpu0 = scale::processCpuMs();
        const bool picked = pick(n);
        ms += scale::processCpuMs() - cpu0;
        faults += minorFaults() - faults0;
        return picked;
    }

    // With wait, lets the program sit idle until the heap has been given back since `since`
    // (platform::freeHeapGiveBacks() then), its processor time and faults counted.
    void idleUntilGivenBack(bool wait, int since)
    {
        if (!wait) return;
        const long faults0 = minorFaults();
        const double cpu0 = scale::processCpuMs();
        scale::idleUntilGivenBack(since);
        ms += scale::processCpuMs() - cpu0;
        faults += minorFaults() - faults0;
    }

    double ms = 0;
    long faults = 0;

private:
    scale::Folder folder_;
    bool ok_ = false;
    std::unique_ptr<scale::Program> program_;
};

constexpr int Large = 1, OtherLarge = 2, Short = 3;

void report(benchmark::State& state, const TwoLargeNews& w, double restKb)
{
    state.counters["faults"] = benchmark::Counter(double(w.faults), benchmark::Counter::kAvgIterations);
    if (restKb > 0) state.counters["rest_MB"] = benchmark::Counter(restKb / 1024.0, benchmark::Counter::kAvgIterations);
}

// The timed step of leaving a large news for the short one: the pick, and with range(1) the
// wait for the heap's give-back; rest adds the memory at rest after it. False when the pick fails.
bool leaveForShort(benchmark::State& state, TwoLargeNews& w, double& rest)
{
    const double before = w.ms;
    const int given = platform::freeHeapGiveBacks();
    if (!w.timedPick(Short)) return false;
    w.idleUntilGivenBack(state.range(1), given);
    state.SetIterationTime((w.ms - before) / 1e3);
    rest += double(scale::statusKb("VmRSS:"));
    return true;
}

void BM_LeaveLargeNews(benchmark::State& state)
{
    scale::ensureApp();
    TwoLargeNews w(state.range(0));
    if (!w.ok() || !w.pick(Large) || !w.pick(Short)) return state.SkipWithError("cannot pick the news");
    double rest = 0;
    for (auto _ : state) {
        w.pick(Large);
        if (!leaveForShort(state, w, rest)) return state.SkipWithError("the short news is not picked");
    }
    report(state, w, rest);
}

void BM_ReturnToLargeNews(benchmark::State& state)
{
    scale::ensureApp();
    TwoLargeNews w(state.range(0));
    if (!w.ok() || !w.pick(Large)) return state.SkipWithError("cannot pick the news");
    double rest = 0;
    for (auto _ : state) {
        const int given = platform::freeHeapGiveBacks();
        w.pick(Short);
        const double idleMs = w.ms;
        const long idleFaults = w.faults;
        w.idleUntilGivenBack(state.range(1), given);
        w.ms = idleMs, w.faults = idleFaults;   // the return alone is counted
        rest += double(scale::statusKb("VmRSS:"));
        const double before = w.ms;
        if (!w.timedPick(Large)) return state.SkipWithError("the large news is not picked");
        state.SetIterationTime((w.ms - before) / 1e3);
    }
    report(state, w, rest);
}

void BM_SwitchLargeNews(benchmark::State& state)
{
    scale::ensureApp();
    TwoLargeNews w(state.range(0));
    if (!w.ok() || !w.pick(Large) || !w.pick(OtherLarge)) return state.SkipWithError("cannot pick the news");
    int next = Large;
    for (auto _ : state) {
        const double before = w.ms;
        if (!w.timedPick(next)) return state.SkipWithError("the other large news is not picked");
        state.SetIterationTime((w.ms - before) / 1e3);
        next = next == Large ? OtherLarge : Large;
    }
    report(state, w, 0);
}

void BM_TemplatesThenOtherNews(benchmark::State& state)
{
    scale::ensureApp();
    TwoLargeNews w(state.range(0));
    if (!w.ok()) return state.SkipWithError("cannot write the news");
    Form1& f = w.f();
    double rest = 0;
    for (auto _ : state) {
        w.pick(Large);
        w.program().act([&] { f.Option2.setValue(true); });   // "ШАБЛОНЫ": its post laid out
        if (!f.Frame7.visible()) return state.SkipWithError("the templates page is not shown");
        w.program().act([&] { f.Option8.setValue(true); });
        if (!leaveForShort(state, w, rest)) return state.SkipWithError("the short news is not picked");
    }
    report(state, w, rest);
}

} // namespace

// The first argument is the large news' size in KiB; the second 0 to go on at once, 1 to let the
// program sit idle after the short news was picked until it has given the heap back.
#define KIPORA_RETURN_BENCH(name) \
    BENCHMARK(name)->ArgsProduct({{1024, 16383}, {0, 1}})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond)
KIPORA_RETURN_BENCH(BM_LeaveLargeNews);
KIPORA_RETURN_BENCH(BM_ReturnToLargeNews);
KIPORA_RETURN_BENCH(BM_TemplatesThenOtherNews);
BENCHMARK(BM_SwitchLargeNews)->Arg(1024)->Arg(16383)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // `news_return_bench --make FOLDER KIB` writes such a program folder, for a look at the steps
    // in the real window.
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        scale::writeFolder(folder, 200, 3);
        const qint64 kib = std::atoll(argv[3]);
        return scale::makeLargeNews(folder, kib, Large) && scale::makeLargeNews(folder, kib, OtherLarge) ? 0 : 1;
    }
    scale::ensureApp();
    return scale::runBenchmarks(argc, argv);
}
