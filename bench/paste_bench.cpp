// One long line in the news editor, in the real Qt view (offscreen): what a paste of it into the
// short news costs (read from the clipboard once, checked against what a news file may hold,
// inserted and drawn), and what the editor's taking a loaded news of it costs. The iteration
// time runs until the view is idle again: the event loop is held up that long. The first
// argument is the line's length in KiB of characters; the second 1 for a line of words (a space
// every eighth character), 0 for one word. A paste past the bound is refused (boxes counts the
// box shown) and costs the check only. cpu_ms is the processor time of all the program's
// threads over the paste, peak_MB how far it raised the process's peak of memory.
//
// BM_PasteIntoLargeNews: a few words pasted into the short news of a news whose full news
// holds the rest of what a news file may take, the paste past the bound by a little (refused)
// or within it (taken). The first argument: 1 when the news was checked once before (a paste
// into it refused), 0 for the first paste after the news came into the editor.
//
// BM_PasteRefusedBoxShown: a refused paste with the program's own box shown and closed.
#include "ScaleData.h"

#include "news/NewsInternal.h"
#include "view/Widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

// Processor time and peak memory of the process, from one moment to another.
class Usage {
public:
    Usage() { ::getrusage(RUSAGE_SELF, &start_); }
    void report(benchmark::State& state) const
    {
        rusage now{};
        ::getrusage(RUSAGE_SELF, &now);
        auto ms = [](const rusage& u) {
            return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
        };
        state.counters["cpu_ms"] = ms(now) - ms(start_);
        state.counters["peak_MB"] = double(now.ru_maxrss - start_.ru_maxrss) / 1024;
    }
private:
    rusage start_{};
};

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
    // The timed paste of what the clipboard holds (into: another editor of the program's), its
    // processor time and memory reported.
    void paste(benchmark::State& state, view::TextEdit* into = nullptr)
    {
        state.ResumeTiming();
        const Usage usage;
        (into ? into : edit)->paste();
        scale::settle();
        usage.report(state);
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
        e.paste(state);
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

void BM_PasteIntoLargeNews(benchmark::State& state)
{
    scale::ensureApp();
    Editor e;
    if (!e.edit) {
        state.SkipWithError("no editor");
        return;
    }
    const bool checkedBefore = state.range(0) != 0;
    const bool fits = state.range(1) != 0;
    const QString words = QStringLiteral("a few words pasted into the short news of a large news, sixty");
    Form1& f = e.program.f();
    for (auto _ : state) {
        state.PauseTiming();
        // The full news takes what a news file has left, less the words' length or less one byte more.
        e.program.act([&] {
            f.Text2.setText(QString());
            f.Text3.setText(QString());
            const qint64 record = news::detail::NewsFileSize(news::detail::DraftRecord(f));
            const qint64 rest = platform::Platform::MaxReadBytes - record - words.size() + (fits ? 0 : 1);
            f.Text3.setText(line(rest / 1024, true) + QString(rest % 1024, u'y'));
        });
        QGuiApplication::clipboard()->setText(words);
        e.edit->setFocus();
        if (checkedBefore) {
            e.edit->moveCursor(QTextCursor::End);
            e.edit->insertPlainText(QStringLiteral("x"));   // over the bound: the next paste is refused
            e.edit->paste();
            scale::settle();
            e.edit->undo();
            e.program.platform().boxes = 0;
        }
        e.paste(state);
    }
    state.counters["boxes"] = e.program.platform().boxes;
    state.counters["length"] = double(f.Text2.text().size());
}
BENCHMARK(BM_PasteIntoLargeNews)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// A paste refused at the bound with its box shown as the program shows it (closed as soon as
// it is up), the box included in the time: the argument 0 for a line of 17 MiB pasted into the
// empty short news, 1 for a few words pasted into the short news of a news whose full news
// holds all a news file may, 2 for those words pasted into that full news itself just after
// the user typed in it (a letter typed and taken back).
void BM_PasteRefusedBoxShown(benchmark::State& state)
{
    scale::ensureApp();
    Editor e;
    if (!e.edit) {
        state.SkipWithError("no editor");
        return;
    }
    Form1& f = e.program.f();
    const bool intoLarge = state.range(0) != 0;
    const bool typedInto = state.range(0) == 2;
    const QString words = QStringLiteral("a few words pasted into the short news of a large news");
    const QString pasted = intoLarge ? words : line(17408, true);
    e.program.act([&] {
        f.Text2.setText(QString());
        f.Text3.setText(QString());
        if (!intoLarge) return;
        const qint64 record = news::detail::NewsFileSize(news::detail::DraftRecord(f));
        const qint64 rest = platform::Platform::MaxReadBytes - record - words.size() + 1;
        f.Text3.setText(line(rest / 1024, true) + QString(rest % 1024, u'y'));
    });
    view::TextEdit* edit = e.edit;
    if (typedInto) {
        e.program.act([&] { f.Option4.setValue(true); });   // the full news
        edit = qobject_cast<view::TextEdit*>(e.program.host().widget(f.Text3));
        if (!edit) {
            state.SkipWithError("no editor");
            return;
        }
        edit->setFocus();
        e.program.act([&] { f.Text3.setSelStart(int(f.Text3.text().size() / 2)); });
    }
    // Whatever box comes up is closed (its Escape answer).
    QTimer closer;
    closer.setInterval(1);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* box = QApplication::activeModalWidget()) box->close();
    });
    e.program.platform().shownBoxes = true;
    for (auto _ : state) {
        state.PauseTiming();
        QGuiApplication::clipboard()->setText(pasted);
        edit->setFocus();
        if (typedInto) {
            edit->insertPlainText(QStringLiteral("x"));
            edit->textCursor().deletePreviousChar();
            scale::settle();
        }
        closer.start();
        e.paste(state, edit);
        closer.stop();
    }
    e.program.platform().shownBoxes = false;
    state.counters["boxes"] = e.program.platform().boxes;
    state.counters["length"] = double(f.Text2.text().size());
}
BENCHMARK(BM_PasteRefusedBoxShown)
    ->Arg(0)->Arg(1)->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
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
