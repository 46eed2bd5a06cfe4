// What drawing a picture button's face costs, as a button's paint draws it (offscreen, into an
// image of the face's size at the device's pixel ratio): an editor tab's face (a pictogram over
// its caption) normal, greyed and without a pictogram, and a list's 16 × 16 mark. The first
// argument is the device pixel ratio (1 or 2).
#include "ScaleData.h"

#include "forms/Picture.h"
#include "view/FacePainter.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

enum Face { Normal, Greyed, NoPictogram };

void BM_PaintFace(benchmark::State& state, Face which)
{
    scale::ensureApp();
    const qreal ratio = qreal(state.range(0));
    const forms::Picture face =
        forms::makeFace(QStringLiteral("Краткая новость"), 94, 60,
                        which == Greyed ? forms::FaceKind::Disabled : forms::FaceKind::Normal, 0,
                        which == NoPictogram ? forms::Glyph::None : forms::Glyph::ShortNews);
    QImage surface(QSize(94, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    surface.setDevicePixelRatio(ratio);
    for (auto _ : state) {
        QPainter p(&surface);
        view::paintFace(p, QRect(0, 0, 94, 60), *face);
    }
}
BENCHMARK_CAPTURE(BM_PaintFace, normal, Normal)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintFace, greyed, Greyed)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaintFace, no_pictogram, NoPictogram)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// A site list's mark, as a list row's icon is made.
void BM_ListMark(benchmark::State& state)
{
    scale::ensureApp();
    const forms::Picture mark = forms::makeIcon(forms::Glyph::ShieldTick, 16);
    for (auto _ : state) benchmark::DoNotOptimize(view::iconPixmap(*mark, 16));
}
BENCHMARK(BM_ListMark)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
