// A size the window system reports for the main window (a user's drag, another program's request),
// answered by the real view (offscreen): without a notice (arg 0) and with the notice bar showing a
// notice of several lines (arg 1). Each iteration is one size, alternately narrower and wider, from
// the report until the view is idle; its time is the whole process's processor time. Counters: the
// layout passes of the main window per size (passes) and the sizes the window went through per
// size reported (sizes): one each where the strip is laid out in the same pass.
#include "ScaleData.h"

#include "runtime/Runtime.h"

#include <QEvent>
#include <QMainWindow>
#include <QResizeEvent>
#include <benchmark/benchmark.h>

namespace {

// Counts the window's changes of size (not Qt's resize to the same size that tells of a change of
// the contents margins).
class SizeCount : public QObject {
public:
    int sizes = 0;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Resize) return false;
        const auto* r = static_cast<QResizeEvent*>(e);
        if (r->size() != r->oldSize()) ++sizes;
        return false;
    }
};

void BM_SizeReported(benchmark::State& state)
{
    scale::ensureApp();
    scale::Folder folder(50, 20);
    scale::Program program(folder.path());
    Form1& f = program.f();
    QMainWindow* window = program.host().window(f);
    if (!window) {
        state.SkipWithError("no window");
        return;
    }
    if (state.range(0) == 1)
        program.act([&] {
            f.platform().notice(QStringLiteral("Файлы базы сайтов ведут (по ссылкам) в разные папки: "
                                               "/home/user/Synchronised/Kipora/site-base/Baza.kpb, "
                                               "/home/user/Synchronised/Kipora/site-base/Stat.kpb.") +
                                    rt::CrLf + rt::CrLf +
                                    QStringLiteral("Поэтому программа записывает каждый из них отдельно, а не все "
                                                   "вместе: если запись прервётся, часть файлов может остаться "
                                                   "прежней."),
                                rt::vbOKOnly + rt::vbExclamation, f.caption());
        });
    scale::settle();
    int passes = 0;
    const forms::Handler before = f.Resize;
    f.Resize = [&] {
        ++passes;
        before();
    };
    SizeCount count;
    window->installEventFilter(&count);
    const QSize least = window->minimumSize().expandedTo(QSize(780, 600));
    const QSize sizes[] = {QSize(least.width() + 40, least.height() + 30), QSize(least.width() + 320, least.height() + 5)};
    int n = 0;
    for (auto _ : state) {
        const double cpu = scale::processCpuMs();
        window->resize(sizes[n++ % 2]);
        scale::settle();
        state.SetIterationTime((scale::processCpuMs() - cpu) / 1000.0);
    }
    window->removeEventFilter(&count);
    f.Resize = before;
    state.counters["passes"] = double(passes) / double(n);
    state.counters["sizes"] = double(count.sizes) / double(n);
}

} // namespace

BENCHMARK(BM_SizeReported)->Arg(0)->Arg(1)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    platform::QtPlatform::keepLargeBlocks();
    return scale::runBenchmarks(argc, argv);
}
