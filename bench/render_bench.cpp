// Drawing a dense noisy line (1 000 000 points, y = sin x + noise) on an A4 page image at screen
// resolution: the whole page, and at zoom 4 scrolled into the middle.
#include "model/items.h"
#include "model/sheet.h"
#include "render/canvas.h"
#include "render/screentarget.h"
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
enum TWhat { wPolyline, wPointByPoint, wMarks, wMarkRun };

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
        } else if (what == wMarkRun) {
            plot.PlotMarks(pts, stCircle, 0.1, 0.01, 0, clNone);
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
// The same marks as one run, of which only the last mark on each device point is drawn.
void BM_NoisyMarkRunZoom1(benchmark::State &state)
{
    DrawPage(state, 1, wMarkRun);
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
BENCHMARK(BM_NoisyMarkRunZoom1)->Unit(benchmark::kMillisecond);

// A whole A4 sheet with one chart, two axes and a curve through the same million points (in axis
// values x 0 … 20, y around 0), drawn by the view's target into a window-sized image.
struct TDenseSheet
{
    TDenseSheet(bool symbols)
    {
        sheet.SetSize({21.0, 29.7});
        sheet.SetMargin(FRect(2, 2, 2, 2));
        TChart *chart = sheet.AddChart(FloatArea(0, 0, 17, 12));
        TAxisItem *x = chart->AddAxis(atHorz);
        x->MinVal = 0;
        x->MaxVal = 20;
        x->GridWidth = 5;
        x->GridTicks = 5;
        TAxisItem *y = chart->AddAxis(atVert);
        y->MinVal = -2;
        y->MaxVal = 2;
        y->GridWidth = 1;
        y->GridTicks = 5;
        TCurveItem *c = chart->AddCurve();
        c->XAxID = x->ItemID();
        c->YAxID = y->ItemID();
        c->Properties.JoinMode = jmLine;
        c->Properties.SymType = symbols ? stCircle : stNone;
        c->Properties.SymSize = 0.1;
        const auto &pts = NoisyLine();
        c->DataTable.Data.resize(pts.size());
        for (size_t i = 0; i < pts.size(); ++i) {
            c->DataTable.Data[i].Val = {(pts[i].X - 3) * 20 / 15, (pts[i].Y - 15) / 4};
        }
        c->DataTable.Count = int32_t(pts.size());
    }
    TSheet sheet{puMetric};
};

void DrawSheet(benchmark::State &state, double zoom, bool symbols)
{
    TDenseSheet dense(symbols);
    QImage img(794, 1123, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        img.fill(Qt::white);
        TCanvas canvas(&img);
        TSheetToWindow view(&canvas);
        view.InitSheet(&dense.sheet);
        view.InitView({794, 1123}, {50, 50}, zoom);
        view.PlotSheet(true);
        canvas.End();
        benchmark::DoNotOptimize(img.constBits());
    }
}

void BM_SheetCurveZoom1(benchmark::State &state)
{
    DrawSheet(state, 1, false);
}
void BM_SheetCurveZoom4(benchmark::State &state)
{
    DrawSheet(state, 4, false);
}
void BM_SheetCurveSymbolsZoom1(benchmark::State &state)
{
    DrawSheet(state, 1, true);
}
void BM_SheetCurveSymbolsZoom4(benchmark::State &state)
{
    DrawSheet(state, 4, true);
}
BENCHMARK(BM_SheetCurveZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCurveZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCurveSymbolsZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCurveSymbolsZoom4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
