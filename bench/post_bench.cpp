// The site selection building each classic view for a large news: 300 lines of full news and
// 60 links; and the build at 30/6, 300/60 and 3,000/600 lines/links beside the floor, the
// plain concatenation of the same post's lines.
#include "app/Form1.h"
#include "fake/FakePlatform.h"
#include "post/core/PostCore.h"
#include "post/core/ViewTables.h"
#include "sitebase/SiteBase.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The line break of every generated text, and the separator BM_ConcatFloor splits the built post
// on.
const QString CrLf = QStringLiteral("\r\n");

// For 300 lines: picture links at i = 0, 50, …, 250 (6 lines), empty lines at the other multiples
// of 7 (7 through 294, so 42 lines), and 252 lines of text.
QString fullNews(int count = 300)
{
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // Checked first, so i = 0, a multiple of both 50 and 7, gives a link, not an empty line.
        if (i % 50 == 0) lines << QStringLiteral("http://kartinkin.net/i/shot%1.jpg").arg(i);
        else if (i % 7 == 0) lines << QString();
        else lines << QStringLiteral("Строка полной новости номер %1: описание релиза, особенности и требования.").arg(i);
    }
    return lines.join(CrLf);
}

QString links(int count = 60)
{
    const QString hosts[] = {"gruzovik.cc", "megasklad.org", "www.fayloteka.com", "dl1.shkatulka.net",
                             "depozitarium.net", "pereliv.cc"};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // A "Зеркало:" line goes before links 10, 20, 30 and so on, so 60 links take 65 lines.
        if (i % 10 == 0 && i > 0) lines << QStringLiteral("Зеркало:");
        // The host changes every four links and cycles through the six hosts: i = 0..3 take the
        // first, 20..23 the sixth, and 24 the first again. Part numbers run from 1 to count.
        lines << QStringLiteral("http://%1/files/release.part%2.rar").arg(hosts[(i / 4) % 6]).arg(i + 1);
    }
    return lines.join(CrLf);
}

// The main form on a fake platform in a temporary folder, filled as a site and a draft news before
// any selection.
struct Window {
    QTemporaryDir dir;
    platform::FakePlatform platform;
    // Declared last, so the form is destroyed before the platform and the folder it uses.
    std::unique_ptr<Form1> f;

    explicit Window(const QString& view, int lines = 300, int linkCount = 60)
    {
        // Set before the form is made, so the form is built on the temporary folder.
        platform.folder = dir.path();
        f = std::make_unique<Form1>(platform);
        Form1& w = *f;
        w.sSeparator = QString(36, u'-');
        w.List1.Click = nullptr;
        for (int i = 1; i <= 14; ++i)
            if (!w.ListBAZA.exists(i)) w.ListBAZA.load(i);
        w.List1.addItem(QStringLiteral("site.test"));
        // Entry i goes to ListBAZA[i]; the view name sits at 2, index 0 is unused, and 11 is
        // skipped below.
        const QString columns[15] = {{}, "0", view, "1", "2", "1", {}, {}, {}, {}, "pereliv.cc, ", {}, {}, {}, {}};
        for (int i = 1; i <= 14; ++i)
            if (i != 11) w.ListBAZA[i].addItem(columns[i]);
        w.ListBIG.addItem(QStringLiteral(" 1"));
        w.ListCOMMENT.addItem(QString());
        // The settings panel's lists, which the selection loads with the site's settings.
        for (int i = 0; i < 25; ++i) w.Combo1.addItem(QStringLiteral("/path%1").arg(i));
        for (const QString& name : post::SettingsViewNames()) w.Combo4.addItem(name);
        for (const QString& item : post::PictureModeItems()) w.Combo5.addItem(item);
        for (const QString& item : post::DownloadHeadingItems()) w.Combo6.addItem(item);
        for (int i = 0; i < 4; ++i) w.Combo7.addItem(QStringLiteral("style %1").arg(i));
        w.List1.setListIndex(0);
        // A category is added only when the form has none; the last one is then selected either
        // way.
        if (w.Combo2.listCount() == 0) w.Combo2.addItem(QStringLiteral("Игры"));
        w.Combo2.setListIndex(w.Combo2.listCount() - 1);
        w.Text1.setText(QStringLiteral("Большой релиз"));
        w.Text8.setText(QStringLiteral("игры, экшен, гонки"));
        w.Text2.setText(QStringLiteral("http://kartinkin.net/i/cover.jpg\r\nКраткое описание релиза.\r\nВторая строка."));
        w.Text3.setText(fullNews(lines));
        w.Text4.setText(QStringLiteral("Год: 2026\r\nЖанр: Гонки\r\nРазмер: 4,2 ГБ\r\n\r\nЯзык: русский"));
        w.Text5.setText(links(linkCount));
        w.Text9.setText(QStringLiteral("Заметка"));
        // Runs after every text is set, so the index covers the full news and links given.
        post::IndexDraftLines(w);
    }

    // Selects the site again: the site selection builds its view.
    void select() { sitebase::Command15(*f); }
};

// One selection runs before the loop and must show no box and fill ListHK with 8 entries. Only the
// later selections are timed.
void buildView(benchmark::State& state, const char* view)
{
    Window window(QString::fromUtf8(view));
    window.select();
    if (!window.platform.boxes.isEmpty() || window.f->ListHK.listCount() != 8) {
        state.SkipWithError("the selection did not build the post");
        return;
    }
    for (auto _ : state) {
        window.select();
        // Reading the post's size keeps the build's result in use.
        benchmark::DoNotOptimize(window.f->Text7.text().size());
    }
}

void BM_ComVID1(benchmark::State& s) { buildView(s, "ВИД1 (Стандарт)"); }
void BM_ComVID2(benchmark::State& s) { buildView(s, "ВИД2 (Hide)"); }
void BM_ComVID3(benchmark::State& s) { buildView(s, "ВИД3 (Ссылки слева)"); }
void BM_ComVID4(benchmark::State& s) { buildView(s, "ВИД4 (Hide Ссылки слева)"); }

// Times the draft's indexing alone, on the default 300 lines and 60 links.
void BM_IndexDraftLines(benchmark::State& state)
{
    Window window(QStringLiteral("ВИД1 (Стандарт)"));
    for (auto _ : state) post::IndexDraftLines(*window.f);
}

// The site selection building "ВИД1 (Стандарт)" for a news of range(0) lines and range(1) links.
void BM_SiteSelection(benchmark::State& state)
{
    Window window(QStringLiteral("ВИД1 (Стандарт)"), int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        window.select();
        benchmark::DoNotOptimize(window.f->Text7.text().size());
    }
}

// The floor of the same build: its post put together by plain concatenation of its lines.
void BM_ConcatFloor(benchmark::State& state)
{
    Window window(QStringLiteral("ВИД1 (Стандарт)"), int(state.range(0)), int(state.range(1)));
    window.select();
    // The post from one real selection, cut into its lines once, outside the timing.
    const QStringList lines = window.f->Text7.text().split(QStringLiteral("\r\n"));
    for (auto _ : state) {
        QString post;
        // Each line is followed by CRLF, so the result holds one more CRLF than the split removed.
        for (const QString& line : lines) post += line + CrLf;
        benchmark::DoNotOptimize(post.size());
    }
}

} // namespace

// Lines and links grow together at 5:1, tenfold per step.
BENCHMARK(BM_SiteSelection)->Args({30, 6})->Args({300, 60})->Args({3000, 600});
BENCHMARK(BM_ConcatFloor)->Args({30, 6})->Args({300, 60})->Args({3000, 600});
// These take the default 300 lines and 60 links and the library's own iteration count.
BENCHMARK(BM_ComVID1);
BENCHMARK(BM_ComVID2);
BENCHMARK(BM_ComVID3);
BENCHMARK(BM_ComVID4);
BENCHMARK(BM_IndexDraftLines);

BENCHMARK_MAIN();
