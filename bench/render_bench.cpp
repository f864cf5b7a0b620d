// Drawing a dense noisy line (1 000 000 points, y = sin x + noise) on an A4 page image at screen
// resolution: the whole page, and at zoom 4 scrolled into the middle.
#include "render/canvas.h"
#include "render/sheetplot.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

const std::vector<TFPoint> &NoisyLine()
{
    static const std::vector<TFPoint> pts = [] {
        std::vector<TFPoint> v(1000000);
        std::mt19937 gen(42);
        std::normal_distribution<double> noise(0, 0.15);
        for (size_t i = 0; i < v.size(); ++i) {
            const double x = 20.0 * double(i) / double(v.size());
            // Chart field 3..18 cm wide, 5..25 cm high.
            v[i] = {3 + 15 * x / 20, 15 + 4 * (std::sin(x) + noise(gen))};
        }
        return v;
    }();
    return pts;
}

// An A4 page (2100 × 2970 device units) on an image of 794 × 1123 pixels, zoomed and scrolled like
// the view window: zoom 1 shows the whole page.
enum TWhat { wPolyline, wPointByPoint, wMarks };

void DrawPage(benchmark::State &state, double zoom, TWhat what)
{
    QImage img(794, 1123, QImage::Format_ARGB32_Premultiplied);
    const auto &pts = NoisyLine();
    for (auto _ : state) {
        img.fill(Qt::white);
        TCanvas canvas(&img);
        const int32_t w = int32_t(std::lround(2100 / zoom)), h = int32_t(std::lround(2970 / zoom));
        const int32_t ox = (2100 - w) / 2, oy = 2970 - (2970 - h) / 2;
        canvas.SetMapModeIsotropic({ox, oy}, {w, -h}, {0, 0}, {794, 1123});
        TSheetPlot plot(&canvas);
        plot.InitGeometry(puMetric, {21.0, 29.7}, FRect(2, 2, 2, 2));
        plot.SetClipWin(FRect(3, 5, 18, 25));
        plot.SetLineWidth(0.02);
        plot.SetLineColor(0);
        if (what == wPolyline) {
            plot.PlotPolyline(pts);
        } else if (what == wMarks) {
            for (const TFPoint &p : pts)
                plot.PlotMark(p, stCircle, 0.1, 0.01, 0, clNone);
        } else {
            plot.PlotLineTo(pts[0], psMove);
            for (size_t i = 1; i < pts.size(); ++i)
                plot.PlotLineTo(pts[i], psDraw);
        }
        canvas.End();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(pts.size()));
}

void BM_NoisyLineZoom1(benchmark::State &state)
{
    DrawPage(state, 1, wPolyline);
}
void BM_NoisyLineZoom4(benchmark::State &state)
{
    DrawPage(state, 4, wPolyline);
}
// A mark on every point.
void BM_NoisyMarksZoom1(benchmark::State &state)
{
    DrawPage(state, 1, wMarks);
}
void BM_NoisyMarksZoom4(benchmark::State &state)
{
    DrawPage(state, 4, wMarks);
}
// The same line point by point, without the reduction of device columns.
void BM_NoisyLinePointByPoint(benchmark::State &state)
{
    DrawPage(state, 1, wPointByPoint);
}

BENCHMARK(BM_NoisyLineZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoisyLineZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoisyLinePointByPoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoisyMarksZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoisyMarksZoom4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
