// The program at the sizes real users reach, through the real Qt view (offscreen): the site
// lists at 500, 5,000 and 20,000 sites (all sites shown, every mark changed, a site moved and one
// removed also at 50,000), the news store at 1,000 and 10,000 news (coming back to the window
// also at 50,000), the start-up and its peak memory. Each figure is the time from the user's
// action until the view is idle again. The data is generated at run time in the program's own
// file formats (ScaleData).
//
// Peak memory is taken in a process of its own: `scale_bench --rss FOLDER` starts the program
// on a program folder and prints the peak resident size in kB (BM_StartupPeakMemory generates
// the folder and runs it). `scale_bench --make FOLDER SITES NEWS` writes such a program folder
// for a look at the program itself.
#include "ScaleData.h"

#include "app/Shell.h"
#include "news/NewsRecord.h"
#include "runtime/Runtime.h"
#include "web/Form6.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using scale::Folder;
using scale::Program;

namespace {

using scale::processCpuMs;

// Times one action (and the view catching up with it) as the iteration's time.
template <typename F>
void timed(benchmark::State& state, Program& p, F&& action)
{
    QElapsedTimer t;
    t.start();
    const double cpu0 = processCpuMs();
    p.act(action);
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    // What the process spent on all its threads, per iteration.
    benchmark::Counter& cpu = state.counters["cpu_ms"];
    cpu.flags = benchmark::Counter::kAvgIterations;
    cpu.value += processCpuMs() - cpu0;
}

void BM_Startup(benchmark::State& state)
{
    scale::ensureApp();
    Folder folder(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = processCpuMs();
        {
            Program p(folder.path());
            state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
            // What the process spent on all its threads for the start, per iteration.
            benchmark::Counter& cpu = state.counters["cpu_ms"];
            cpu.flags = benchmark::Counter::kAvgIterations;
            cpu.value += processCpuMs() - cpu0;
            if (p.f().List1.listCount() < folder.sites()) state.SkipWithError("the sites did not load");
        }
    }
}

// "ВСЕ САЙТЫ" chosen on the "ШАБЛОНЫ" page while the black list is shown.
void BM_AllSites(benchmark::State& state)
{
    Folder folder(int(state.range(0)), 100);
    Program p(folder.path());
    Form1& f = p.f();
    p.act([&] { f.Option2.setValue(true); });
    for (auto _ : state) {
        p.act([&] { f.Option11.setValue(true); });
        timed(state, p, [&] { f.Option10.setValue(true); });
    }
    if (f.ListView1.count() != f.List7.listCount()) state.SkipWithError("the list is not full");
}

// A step to the other news, whose mark differs on every site (news 1 marks every site 1, news
// 2 marks it 2): every row of the site lists is drawn anew with the same texts.
void BM_EveryMarkChanged(benchmark::State& state)
{
    Folder folder(int(state.range(0)), 2);
    Program p(folder.path());
    Form1& f = p.f();
    p.act([&] { f.Option2.setValue(true); });
    for (int n : {1, 2}) {
        QString marks;
        for (const QString& site : f.List1.items()) marks += site + QStringLiteral(", %1").arg(n) + rt::CrLf;
        p.platform().writeText(folder.path() + QStringLiteral("/MyNews/") + news::NewsFileStem(n) +
                                   QStringLiteral("_Stat.kpb"), marks);
    }
    bool back = true;
    QString before;
    for (auto _ : state) {
        before = f.ListView1.item(f.ListView1.count()).smallIcon;
        timed(state, p, [&] { (back ? f.Command7 : f.Command8).press(); });
        back = !back;
    }
    if (f.ListView1.item(f.ListView1.count()).smallIcon == before) state.SkipWithError("the marks did not change");
}

// "ЧЁРНЫЙ СПИСОК" chosen on the "ШАБЛОНЫ" page while all sites are shown.
void BM_BlackList(benchmark::State& state)
{
    Folder folder(int(state.range(0)), 100);
    Program p(folder.path());
    Form1& f = p.f();
    p.act([&] { f.Option2.setValue(true); });
    for (auto _ : state) {
        timed(state, p, [&] { f.Option11.setValue(true); });
        p.act([&] { f.Option10.setValue(true); });
    }
}

// Leaving the site-settings mode.
void BM_SettingsModeOff(benchmark::State& state)
{
    Folder folder(int(state.range(0)), 100);
    Program p(folder.path());
    Form1& f = p.f();
    p.act([&] { f.Option2.setValue(true); });
    for (auto _ : state) {
        p.act([&] { f.Check20.setValue(1); });
        timed(state, p, [&] { f.Check20.setValue(0); });
    }
}

// Moving a site of the middle of the working list one place down, in the site-settings mode
// (where the site tools are).
void BM_MoveSite(benchmark::State& state)
{
    Folder folder(int(state.range(0)), 100);
    Program p(folder.path());
    Form1& f = p.f();
    p.act([&] { f.Option2.setValue(true); f.Check20.setValue(1); });
    p.act([&] { f.List7.setListIndex(f.List7.listCount() / 2); });
    for (auto _ : state) {
        timed(state, p, [&] { f.Command37.press(); });
        p.act([&] { f.Command10.press(); });
    }
}

// Removing a site of the middle of the working list in the site-settings mode (the question
// answered with Yes).
void BM_RemoveSite(benchmark::State& state)
{
    Folder folder(int(state.range(0)), 100);
    Program p(folder.path());
    Form1& f = p.f();
    p.act([&] { f.Option2.setValue(true); f.Check20.setValue(1); });
    for (auto _ : state) {
        p.act([&] { f.List7.setListIndex(f.List7.listCount() / 2); });
        timed(state, p, [&] { f.Command28.press(); });
    }
}

// An edit in the editor, then the switch to "МОИ НОВОСТИ": the save and its relisting.
void BM_SaveAndRelist(benchmark::State& state)
{
    Folder folder(200, int(state.range(0)));
    Program p(folder.path());
    Form1& f = p.f();
    int edit = 0;
    for (auto _ : state) {
        p.act([&] { f.Option1.setValue(true); f.Text1.setText(QStringLiteral("Правка %1").arg(++edit)); });
        timed(state, p, [&] { f.Option8.setValue(true); });
    }
}

// The user coming back to the main window on the news page, with nothing changed (arg 1 = 0)
// or one news file written meanwhile through a second name of it in another folder: the
// current news, its second name made after the start (arg 1 = 1), or the first news, its second
// name made before the start (arg 1 = 2). Then the folder is listed again with its filter and
// the current news. The time is until the view is idle again; cpu_ms is what the process spent
// of it on all its threads.
void BM_ComeBack(benchmark::State& state)
{
    Folder folder(200, int(state.range(0)));
    QTemporaryDir elsewhere;
    const QString secondName = elsewhere.path() + QStringLiteral("/second.txt");
    auto link = [&](const QString& news) {
        return ::link(QFile::encodeName(folder.path() + QStringLiteral("/MyNews/") + news).constData(),
                      QFile::encodeName(secondName).constData()) == 0;
    };
    if (state.range(1) == 2 && !link(QStringLiteral("0001.txt"))) {
        state.SkipWithError("no second name");
        return;
    }
    Program p(folder.path());
    Form1& f = p.f();
    if (state.range(1) == 1 && !link(f.CurrentNewsFile)) {
        state.SkipWithError("no second name");
        return;
    }
    int edit = 0;
    double cpu = 0;
    for (auto _ : state) {
        if (state.range(1)) {
            QFile file(secondName);
            if (file.open(QIODevice::Append)) file.write(QByteArray::number(++edit));
        }
        QElapsedTimer t;
        t.start();
        const double cpu0 = processCpuMs();
        p.act([&] { f.userActivated(); });
        cpu += processCpuMs() - cpu0;
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu / double(state.iterations()));
}

// A checkpoint on the news page that finds the current news rewritten by another program with
// nothing typed (the file is written anew outside the timing, its title changed), and the
// settling once it is answered, which takes the file into the editor and relists the folder.
void BM_CheckpointTakesTheFile(benchmark::State& state)
{
    Folder folder(200, int(state.range(0)));
    Program p(folder.path());
    Form1& f = p.f();
    const QString path = folder.path() + QStringLiteral("/MyNews/") + f.CurrentNewsFile;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no current news");
        return;
    }
    QList<QByteArray> lines = in.readAll().split('\n');
    in.close();
    if (lines.size() < 3) {
        state.SkipWithError("no title line");
        return;
    }
    int edit = 0;
    for (auto _ : state) {
        lines[2] = "Outside " + QByteArray::number(++edit) + '\r';
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(lines.join('\n')) < 0) {
            state.SkipWithError("cannot write the news");
            return;
        }
        out.close();
        timed(state, p, [&] {
            app::SaveForSession(f);
            app::SettleAfterSessionSave(f);
        });
    }
}

// "Новая новость" on the news page; the new news is deleted again outside the timing.
void BM_NewNews(benchmark::State& state)
{
    Folder folder(200, int(state.range(0)));
    Program p(folder.path());
    Form1& f = p.f();
    for (auto _ : state) {
        timed(state, p, [&] { f.Command18.press(); });
        p.act([&] { f.Option8.setValue(true); f.List6.setListIndex(f.List6.listCount() - 1); f.Command19.press(); });
    }
}

// Deleting the selected news; a new one is made first outside the timing.
void BM_DeleteNews(benchmark::State& state)
{
    Folder folder(200, int(state.range(0)));
    Program p(folder.path());
    Form1& f = p.f();
    for (auto _ : state) {
        p.act([&] { f.Command18.press(); f.Option8.setValue(true); f.List6.setListIndex(f.List6.listCount() - 1); });
        timed(state, p, [&] { f.Command19.press(); });
    }
}

// Previous and next news in the "ШАБЛОНЫ" mode: the news is loaded and the post rebuilt.
void BM_StepNews(benchmark::State& state)
{
    Folder folder(200, int(state.range(0)));
    Program p(folder.path());
    Form1& f = p.f();
    p.act([&] { f.Option2.setValue(true); });
    bool back = true;
    for (auto _ : state) {
        timed(state, p, [&] { (back ? f.Command7 : f.Command8).press(); });
        back = !back;
    }
}

// The category scan in the modal progress window, until the window closes itself.
void BM_CategoryScan(benchmark::State& state)
{
    Folder folder(50, int(state.range(0)));
    Program p(folder.path());
    Form1& f = p.f();
    for (auto _ : state) {
        timed(state, p, [&] {
            Form6& d = f.form6();
            d.ComGenCategory.press();
            d.showModal();
        });
    }
}

// Peak resident memory of a start-up, in a process of its own that only starts the program.
void BM_StartupPeakMemory(benchmark::State& state)
{
    scale::ensureApp();
    Folder folder(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--rss"), folder.path()});
        child.waitForFinished(-1);
        const QByteArray out = child.readAllStandardOutput().trimmed();
        state.counters["peak_MB"] = out.toDouble() / 1024.0;
        state.SetIterationTime(1);
    }
}

// A figure in kB of this process from /proc/self/status ("VmHWM:", "VmRSS:"); -1 without one.
int statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toInt();
    return -1;
}

// The peak resident size of this process image in kB. getrusage would not do: across the
// exec its maximum keeps the forking benchmark's own size.
int peakRss(const QString& folder)
{
    {
        Program p(folder);
    }
    return statusKb("VmHWM:");
}

// Makes count temporary files in folder and removes each again at once, as editors and sync
// tools do beside the files they work on: hidden names and names of other extensions, each
// written and closed before it goes. Runs in a child process of its own (system calls only),
// which is returned; waitpid tells when it is done.
pid_t churnTemporaries(const QString& folder, int count)
{
    const QByteArray path = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (::chdir(path.constData()) != 0) ::_exit(1);
    static const char* const shapes[] = {".~%.tmp", "%.txt.part", ".sync-%", "%.swp"};
    for (int i = 0; i < count; ++i) {
        char name[32];
        char* out = name;
        for (const char* c = shapes[i % 4]; *c; ++c) {
            if (*c != '%') {
                *out++ = *c;
                continue;
            }
            for (int n = i, digits = 0; digits < 6; ++digits, n /= 10) out[5 - digits] = char('0' + n % 10);
            out += 6;
        }
        *out = 0;
        const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) ::_exit(1);
        (void)!::write(fd, "temporary text\n", 15);
        ::close(fd);
        if (::unlink(name) != 0) ::_exit(1);
    }
    ::_exit(0);
}

// The user coming back to the main window on the news page after another program made and
// removed 60,000 temporary files beside the news while the window was away (the event loop
// running, nothing else changed). Each iteration is one such round and the return after it;
// the time is the return's. cpu_ms is what the return took of the processor on all threads,
// start_cpu_ms what a return took before any temporary was made, churn_cpu_ms what the program
// spent while the temporaries came and went (churn_ms on the wall clock); rss_growth_kb is how much more memory the program
// holds after the rounds than before them, hwm_kb its peak.
void BM_ComeBackAfterTemporaries(benchmark::State& state)
{
    Folder folder(200, int(state.range(0)));
    Program p(folder.path());
    Form1& f = p.f();
    const QString news = folder.path() + QStringLiteral("/MyNews");
    double startCpu = processCpuMs();
    p.act([&] { f.userActivated(); });
    startCpu = processCpuMs() - startCpu;
    const int rssBefore = statusKb("VmRSS:");
    double cpu = 0, churnCpu = 0, churnMs = 0;
    for (auto _ : state) {
        QElapsedTimer churnTime;
        churnTime.start();
        const double churn0 = processCpuMs();
        const pid_t child = churnTemporaries(news, 60000);
        // The event loop waits, as the program does while the user is away, until the child
        // has ended (its descriptor becomes readable) and a moment more.
        const int ended = int(::syscall(SYS_pidfd_open, child, 0));
        if (ended < 0) {
            state.SkipWithError("no process descriptor");
            return;
        }
        QEventLoop loop;
        QSocketNotifier end(ended, QSocketNotifier::Read);
        QObject::connect(&end, &QSocketNotifier::activated, &loop, [&] {
            end.setEnabled(false);
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
        });
        loop.exec();
        ::close(ended);
        int status = -1;
        ::waitpid(child, &status, 0);
        churnCpu += processCpuMs() - churn0;
        churnMs += double(churnTime.elapsed());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the temporaries could not be made");
            return;
        }
        const double cpu0 = processCpuMs();
        timed(state, p, [&] { f.userActivated(); });
        cpu += processCpuMs() - cpu0;
    }
    const auto perRound = [&](double total) { return benchmark::Counter(total / double(state.iterations())); };
    state.counters["cpu_ms"] = perRound(cpu);
    state.counters["churn_cpu_ms"] = perRound(churnCpu);
    state.counters["churn_ms"] = perRound(churnMs);
    state.counters["start_cpu_ms"] = benchmark::Counter(startCpu);
    state.counters["rss_growth_kb"] = benchmark::Counter(statusKb("VmRSS:") - rssBefore);
    state.counters["hwm_kb"] = benchmark::Counter(statusKb("VmHWM:"));
}

void sites(benchmark::internal::Benchmark* b)
{
    b->Arg(500)->Arg(5000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

void newsSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_Startup)->Args({500, 1000})->Args({5000, 10000})->Args({20000, 10000})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllSites)->Apply(sites)->Arg(50000)->Iterations(3);
BENCHMARK(BM_EveryMarkChanged)->Arg(50000)->Iterations(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlackList)->Apply(sites)->Iterations(3);
BENCHMARK(BM_SettingsModeOff)->Apply(sites)->Iterations(3);
BENCHMARK(BM_MoveSite)->Apply(sites)->Arg(50000)->Iterations(3);
BENCHMARK(BM_RemoveSite)->Apply(sites)->Arg(50000)->Iterations(3);
BENCHMARK(BM_SaveAndRelist)->Apply(newsSizes)->Arg(50000)->Iterations(5);
BENCHMARK(BM_ComeBack)->ArgsProduct({{1000, 10000, 50000}, {0, 1, 2}})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckpointTakesTheFile)->Apply(newsSizes)->Arg(50000)->Iterations(5);
BENCHMARK(BM_NewNews)->Apply(newsSizes)->Iterations(5);
BENCHMARK(BM_DeleteNews)->Apply(newsSizes)->Iterations(5);
BENCHMARK(BM_StepNews)->Apply(newsSizes)->Iterations(10);
BENCHMARK(BM_CategoryScan)->Apply(newsSizes)->Iterations(1);
BENCHMARK(BM_StartupPeakMemory)->Args({500, 1000})->Args({20000, 10000})->Iterations(1)->UseManualTime();
BENCHMARK(BM_ComeBackAfterTemporaries)->Arg(50000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--make") == 0) {
        scale::writeFolder(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--rss") == 0) {
        std::printf("%d\n", peakRss(QString::fromLocal8Bit(argv[2])));
        return 0;
    }
    return scale::runBenchmarks(argc, argv);
}
