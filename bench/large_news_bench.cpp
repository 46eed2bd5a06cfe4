// A news near the most a news file may hold, worked on in the real Qt view (offscreen) as the
// user works on it: its full news loaded into the editor from its file, a letter typed into
// it, the switch to "МОИ НОВОСТИ" (which saves it) and another news selected there.
//
// BM_LargeNewsPeakMemory: the peak resident size of the program through those steps, in a
// process of its own (`large_news_bench --peak FOLDER [0]` runs them on a program folder and
// prints the peak in kB after each step, then the resident size once the program, idle after
// the switch, has given the heap back (it waits for that), in kB, and the processor time of the
// switch, in ms; with 0 no letter is typed). The first argument is the full news' length in KiB of characters (16383: as large as
// the rest of the news lets it be), the second 1 to type the letter, 0 not to. The counters are
// the peaks after the load, the letter, the save and the switch, the resident size at rest
// once the heap has been given back after the switch (rest_MB), in MB, and the processor time of the whole program (all its
// threads) from the switch until it is idle (switch_ms). `large_news_bench --make FOLDER KIB`
// writes such a program folder, for a look at the steps with a memory profiler.
//
// BM_EditorToTemplates: "ШАБЛОНЫ" chosen in the news editor after a letter typed into the full
// news (the clean-up of the changed box, the save, the post laid out). The argument is the full
// news' length in KiB of characters. The iteration time is the processor time of the whole
// program (all its threads) from the choice until the view is idle again; "faults" counts the
// pages touched for the first time per switch (on a virtual machine each costs microseconds).
#include "ScaleData.h"

#include "news/NewsRecord.h"
#include "platform/Memory.h"
#include "view/Widgets.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

namespace {

using scale::makeLargeNews;
using scale::statusKb;

// The row of the news list that shows the file.
int rowOf(Form1& f, const QString& fileName) { return int(f.File1.items().indexOf(fileName)); }

// The program on the folder: the large news (the first one) selected in the news list, shown
// in the editor with its full news, the caret in the middle of it.
view::TextEdit* openLargeNews(scale::Program& program)
{
    Form1& f = program.f();
    program.act([&] {
        f.Option8.setValue(true);
        f.List6.setListIndex(rowOf(f, news::NewsFileStem(1) + QStringLiteral(".txt")));
    });
    program.act([&] {
        f.Option1.setValue(true);   // the news editor
        f.Option4.setValue(true);   // its full news
    });
    auto* edit = qobject_cast<view::TextEdit*>(program.host().widget(f.Text3));
    if (!edit) return nullptr;
    edit->setFocus();
    program.act([&] {
        const int middle = int(f.Text3.text().size() / 2);
        f.Text3.setSelStart(int(f.Text3.text().lastIndexOf(u'\n', middle)) + 1);
    });
    return edit;
}

// The steps of BM_LargeNewsPeakMemory in this process; prints the peak after each.
int peakSteps(const QString& folder, bool typed)
{
    scale::ensureApp();
    long load = 0, letter = 0, save = 0, other = 0, rest = 0;
    double switchMs = 0;
    {
        scale::Program program(folder);
        Form1& f = program.f();
        view::TextEdit* edit = openLargeNews(program);
        if (!edit || f.Text3.text().size() < 65536) {
            std::fprintf(stderr, "the large news is not in the editor (%lld characters)\n", qint64(f.Text3.text().size()));
            return 1;
        }
        load = statusKb("VmHWM:");
        if (typed) QTest::keyClick(edit, Qt::Key_A);
        scale::settle();
        letter = statusKb("VmHWM:");
        program.act([&] { f.Option8.setValue(true); });   // "МОИ НОВОСТИ": the save
        save = statusKb("VmHWM:");
        const double before = scale::processCpuMs();
        const int given = platform::freeHeapGiveBacks();
        program.act([&] { f.List6.setListIndex(rowOf(f, news::NewsFileStem(2) + QStringLiteral(".txt"))); });
        program.act([&] { f.Option1.setValue(true); });
        switchMs = scale::processCpuMs() - before;
        other = statusKb("VmHWM:");
        if (!scale::idleUntilGivenBack(given)) {
            std::fprintf(stderr, "the heap was not given back after the switch\n");
            return 1;
        }
        rest = statusKb("VmRSS:");
        if (f.Text3.text().size() > 65536) {
            std::fprintf(stderr, "the other news is not in the editor\n");
            return 1;
        }
    }
    std::printf("%ld %ld %ld %ld %ld %.1f\n", load, letter, save, other, rest, switchMs);
    return 0;
}

void BM_LargeNewsPeakMemory(benchmark::State& state)
{
    scale::ensureApp();
    for (auto _ : state) {
        state.PauseTiming();
        scale::Folder folder(2, 2);
        if (!makeLargeNews(folder.path(), state.range(0))) {
            state.SkipWithError("cannot write the news");
            return;
        }
        state.ResumeTiming();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--peak"), folder.path(), QString::number(state.range(1))});
        child.waitForFinished(-1);
        const QList<QByteArray> kb = child.readAllStandardOutput().trimmed().split(' ');
        if (child.exitCode() != 0 || kb.size() != 6) {
            state.SkipWithError("the steps did not run");
            return;
        }
        const char* const names[] = {"load_MB", "letter_MB", "save_MB", "switch_MB", "rest_MB"};
        for (int i = 0; i < 5; ++i) state.counters[names[i]] = kb[i].toDouble() / 1024.0;
        state.counters["switch_ms"] = kb[5].toDouble();
        state.SetIterationTime(1);
    }
}
BENCHMARK(BM_LargeNewsPeakMemory)->Args({16383, 1})->Args({16383, 0})->Iterations(1)->UseManualTime();

void BM_EditorToTemplates(benchmark::State& state)
{
    scale::ensureApp();
    scale::Folder folder(200, 2);
    if (!makeLargeNews(folder.path(), state.range(0))) {
        state.SkipWithError("cannot write the news");
        return;
    }
    scale::Program program(folder.path());
    Form1& f = program.f();
    view::TextEdit* edit = openLargeNews(program);
    if (!edit) {
        state.SkipWithError("no editor");
        return;
    }
    double faults = 0;
    for (auto _ : state) {
        program.act([&] { f.Option1.setValue(true); f.Option4.setValue(true); });
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A);
        scale::settle();
        rusage r0{};
        ::getrusage(RUSAGE_SELF, &r0);
        const double before = scale::processCpuMs();
        program.act([&] { f.Option2.setValue(true); });
        state.SetIterationTime((scale::processCpuMs() - before) / 1e3);
        rusage r1{};
        ::getrusage(RUSAGE_SELF, &r1);
        faults += double(r1.ru_minflt - r0.ru_minflt);
        if (!f.Frame7.visible()) {
            state.SkipWithError("the templates page is not shown");
            return;
        }
    }
    state.counters["length"] = double(f.Text3.text().size());
    // Pages first touched during the switches (each costs a fault), per switch.
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EditorToTemplates)
    ->Arg(1024)->Arg(4096)->Arg(16383)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--peak") == 0)
        return peakSteps(QString::fromLocal8Bit(argv[2]), argc == 3 || std::strcmp(argv[3], "0") != 0);
    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        scale::writeFolder(folder, 2, 2);
        return makeLargeNews(folder, std::atoll(argv[3])) ? 0 : 1;
    }
    scale::ensureApp();
    return scale::runBenchmarks(argc, argv);
}
