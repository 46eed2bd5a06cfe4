// A key in the full news of a news of short lines, in the real Qt view (offscreen): what one
// caret key (Down), one typed letter, Backspace, Delete and Ctrl+Z cost, from the key's press
// until the view is idle again, in a small news and in one near the most a news file may hold.
// The first argument is the full news' length in KiB of characters (16383: as large as the
// rest of the news lets it be), the second the key (Keys below). The iteration time is the
// processor time of the whole program (all its threads) for one key; a key should cost about
// the same at every size. first_ms is the first key's (a letter typed far from where the last
// one went moves the room kept for typing there), most_ms the most any key took. Ctrl+Z takes
// back a letter typed before it (4) or a Backspace (5), untimed.
//
// BM_UndoInOneLine: Ctrl+Z after a few words pasted into the middle of a full news that is one
// long line (the first argument its length in KiB): what taking the paste back costs, which
// should be what the paste cost.
#include "ScaleData.h"

#include "news/NewsInternal.h"
#include "view/Widgets.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using scale::shortLines;

// The editor of the full news, shown.
view::TextEdit* fullNews(scale::Program& program)
{
    Form1& f = program.f();
    program.act([&] {
        f.Option1.setValue(true);   // the news editor
        f.Option4.setValue(true);   // its full news
    });
    return qobject_cast<view::TextEdit*>(program.host().widget(f.Text3));
}

void BM_KeyInFullNews(benchmark::State& state)
{
    scale::ensureApp();
    scale::Folder folder(2, 1);
    scale::Program program(folder.path());
    Form1& f = program.f();
    view::TextEdit* edit = fullNews(program);
    if (!edit) {
        state.SkipWithError("no editor");
        return;
    }
    const qint64 wanted = state.range(0) * 1024;
    program.act([&] {
        f.Text3.setText(QString());
        // Room left for the letters typed, within what a news file may hold.
        const qint64 room = platform::Platform::MaxReadBytes -
                            news::detail::NewsFileSize(news::detail::DraftRecord(f)) - 4096;
        f.Text3.setText(shortLines(std::min(wanted, room)));
    });
    edit->setFocus();
    // The caret in the middle of the text, at a line's start.
    program.act([&] {
        const int middle = int(f.Text3.text().size() / 2);
        f.Text3.setSelStart(int(f.Text3.text().lastIndexOf(u'\n', middle)) + 1);
    });
    static const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_A, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Z, Qt::Key_Z};
    const Qt::Key key = keys[state.range(1)];
    const bool undo = key == Qt::Key_Z;
    const Qt::Key undone = state.range(1) == 5 ? Qt::Key_Backspace : Qt::Key_A;
    double first = -1, most = 0;
    for (auto _ : state) {
        if (undo) {
            QTest::keyClick(edit, undone);
            scale::settle();
        }
        const double before = scale::processCpuMs();
        QTest::keyClick(edit, key, undo ? Qt::ControlModifier : Qt::NoModifier);
        scale::settle();
        const double ms = scale::processCpuMs() - before;
        state.SetIterationTime(ms / 1e3);
        if (first < 0) first = ms;
        most = std::max(most, ms);
    }
    state.counters["first_ms"] = first;
    state.counters["most_ms"] = most;
    state.counters["length"] = double(f.Text3.text().size());
}
BENCHMARK(BM_KeyInFullNews)
    ->ArgsProduct({{16, 16383}, {0, 1, 2, 3, 4, 5}})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_UndoInOneLine(benchmark::State& state)
{
    scale::ensureApp();
    scale::Folder folder(2, 1);
    scale::Program program(folder.path());
    Form1& f = program.f();
    view::TextEdit* edit = fullNews(program);
    if (!edit) {
        state.SkipWithError("no editor");
        return;
    }
    // A line of words.
    QString text(state.range(0) * 1024, u'x');
    for (qsizetype i = 7; i < text.size(); i += 8) text[i] = u' ';
    program.act([&] {
        f.Text3.setText(QString());
        f.Text3.setText(text);
        f.Text3.setSelStart(int(text.size() / 2));
    });
    edit->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("a few words pasted"));
    double paste = 0;
    for (auto _ : state) {
        const double before = scale::processCpuMs();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        scale::settle();
        const double between = scale::processCpuMs();
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        scale::settle();
        paste = between - before;
        state.SetIterationTime((scale::processCpuMs() - between) / 1e3);
    }
    state.counters["paste_ms"] = paste;
    state.counters["length"] = double(f.Text3.text().size());
}
BENCHMARK(BM_UndoInOneLine)
    ->Arg(1024)
    ->Arg(4096)
    ->Arg(8192)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    scale::ensureApp();
    return scale::runBenchmarks(argc, argv);
}
