// One long line in the news editor, in the real Qt view (offscreen): what a paste of it into the
// short news costs (read from the clipboard once, checked against what a news file may hold,
// inserted and drawn), and what the editor's taking a loaded news of it costs. The iteration
// time runs until the view is idle again: the event loop is held up that long. The first
// argument is the line's length in KiB of characters; the second 1 for a line of words (a space
// every eighth character), 0 for one word. A paste past the bound is refused (boxes counts the
// box shown) and costs the check only.
#include "ScaleData.h"

#include "view/Widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

QString line(qsizetype kib, bool words)
{
    QString text(kib * 1024, u'x');
    if (words)
        for (qsizetype i = 7; i < text.size(); i += 8) text[i] = u' ';
    return text;
}

// A program with one news loaded into the editor, the short news shown.
struct Editor {
    Editor() : folder(2, 1), program(folder.path())
    {
        program.act([this] { program.f().Option1.setValue(true); });
        edit = qobject_cast<view::TextEdit*>(program.host().widget(program.f().Text2));
    }
    scale::Folder folder;
    scale::Program program;
    view::TextEdit* edit = nullptr;
};

void BM_PasteOneLine(benchmark::State& state)
{
    scale::ensureApp();
    Editor e;
    if (!e.edit) {
        state.SkipWithError("no editor");
        return;
    }
    const QString text = line(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        e.program.act([&e] { e.program.f().Text2.setText(QString()); });
        QGuiApplication::clipboard()->setText(text);
        e.edit->setFocus();
        state.ResumeTiming();
        e.edit->paste();
        scale::settle();
    }
    state.counters["boxes"] = e.program.platform().boxes;
    state.counters["length"] = double(e.program.f().Text2.text().size());
}
BENCHMARK(BM_PasteOneLine)
    ->ArgsProduct({{64, 256, 1024, 4096, 16383, 17408}, {1}})
    ->ArgsProduct({{16, 64, 256}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_LoadOneLine(benchmark::State& state)
{
    scale::ensureApp();
    Editor e;
    const QString text = line(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        e.program.act([&e] { e.program.f().Text2.setText(QString()); });
        state.ResumeTiming();
        e.program.act([&e, &text] { e.program.f().Text2.setText(text); });
    }
}
BENCHMARK(BM_LoadOneLine)
    ->ArgsProduct({{64, 256, 1024, 4096, 16383}, {1}})
    ->ArgsProduct({{16, 64, 256}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
