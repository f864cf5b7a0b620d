// Drawing a dense noisy line (1 000 000 points, y = sin x + noise) on an A4 page image at screen
// resolution: the whole page, and at zoom 4 scrolled into the middle.
#include "model/fileformat.h"
#include "model/items.h"
#include "model/sheet.h"
#include "render/canvas.h"
#include "render/pstarget.h"
#include "render/screentarget.h"
#include "render/sheetplot.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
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
    // ACount points of the noisy line; beyond the million of NoisyLine the same kind of line, longer.
    explicit TDenseSheet(bool symbols, size_t ACount = 1000000)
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
        if (ACount == 1000000) {
            const auto &pts = NoisyLine();
            c->DataTable.Data.resize(pts.size());
            for (size_t i = 0; i < pts.size(); ++i) {
                c->DataTable.Data[i].Val = {(pts[i].X - 3) * 20 / 15, (pts[i].Y - 15) / 4};
            }
        } else {
            std::mt19937 gen(42);
            std::normal_distribution<double> noise(0, 0.15);
            c->DataTable.Data.resize(ACount);
            for (size_t i = 0; i < ACount; ++i) {
                const double x = 20.0 * double(i) / double(ACount);
                c->DataTable.Data[i].Val = {x, std::sin(x) + noise(gen)};
            }
        }
        c->DataTable.Count = int32_t(c->DataTable.Data.size());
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
// The view's redraws while it scrolls at zoom 4 through a sheet with a 10 000 000-point line: one
// target for all of them, as the view keeps it, with its curve cache (as the view has it) and
// without (every point scaled, clipped and reduced at every redraw). Each iteration is one scroll
// step; the picture before them (which builds the cache) is not timed.
void ScrollSheet(benchmark::State &state, bool cached)
{
    static TDenseSheet dense(false, 10000000);
    QImage img(794, 1123, QImage::Format_ARGB32_Premultiplied);
    TCanvas map(static_cast<QPaintDevice *>(nullptr));
    TSheetToWindow view(&map);
    view.SetCurveCaching(cached);
    view.InitSheet(&dense.sheet);
    int step = 0;
    const auto draw = [&] {
        img.fill(Qt::white);
        TCanvas canvas(&img);
        view.SetCanvas(&canvas);
        view.InitViewExact({794, 1123}, {double(step++ % 101), 50}, 4);
        view.PlotSheet(true);
        canvas.End();
        view.SetCanvas(&map);
        benchmark::DoNotOptimize(img.constBits());
    };
    // The first picture at this zoom: the cache is built here, outside the timing.
    draw();
    for (auto _ : state)
        draw();
}

void BM_Scroll10MZoom4(benchmark::State &state)
{
    ScrollSheet(state, false);
}
void BM_Scroll10MZoom4Cached(benchmark::State &state)
{
    ScrollSheet(state, true);
}

// The EPS export of a million points with y error bars and nothing else, as `tavex-cli plot
// --yerr 3 --symbol none --join none` draws them (a noisy sine, errors of 0.05).
void BM_EpsErrorBars1M(benchmark::State &state)
{
    TSheet sheet(puMetric);
    sheet.SetSize({21.0, 29.7});
    sheet.SetMargin(FRect(2, 2, 2, 2));
    TChart *chart = sheet.AddChart(FloatArea(0, 0, 17, 12));
    TAxisItem *x = chart->AddAxis(atHorz);
    x->MinVal = 0;
    x->MaxVal = 1000;
    TAxisItem *y = chart->AddAxis(atVert);
    y->MinVal = -1.5;
    y->MaxVal = 1.5;
    TCurveItem *c = chart->AddCurve();
    c->XAxID = x->ItemID();
    c->YAxID = y->ItemID();
    c->Properties.JoinMode = jmNone;
    c->Properties.SymType = stNone;
    c->Properties.ErrorBars = {ebShowY};
    c->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
    std::mt19937 gen(42);
    std::normal_distribution<double> noise(0, 0.05);
    c->DataTable.Data.resize(1000000);
    for (size_t i = 0; i < c->DataTable.Data.size(); ++i) {
        const double v = double(i) * 0.001;
        c->DataTable.Data[i].Val = {v, std::sin(v) + noise(gen)};
        c->DataTable.Data[i].PErr = {0, 0.05};
    }
    c->DataTable.Count = int32_t(c->DataTable.Data.size());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bars.eps"));
    for (auto _ : state) {
        QString error;
        if (!ExportSheetEps(sheet, file, error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["eps_MB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

// Time axes measure their label texts to choose a calendar step: one axis drawn on a screen-size
// page image, over two days, a year and six decades.
void BM_TimeAxis(benchmark::State &state)
{
    QImage img(794, 1123, QImage::Format_ARGB32_Premultiplied);
    TSheet sheet(puMetric);
    sheet.SetSize({21.0, 29.7});
    sheet.SetMargin(FRect(2, 2, 2, 2));
    TChart *chart = sheet.AddChart(FloatArea(0, 0, 17, 12));
    TAxisItem *x = chart->AddAxis(atHorz);
    x->ScaleType = stTime;
    x->Properties.AxStyles.include(asDate);
    const double spans[] = {2, 365, 62 * 365.25};
    x->MinVal = DateTimeFromParts(QDate(1958, 3, 1));
    x->MaxVal = x->MinVal + spans[state.range(0)];
    for (auto _ : state) {
        TCanvas canvas(&img);
        canvas.SetMapModeIsotropic({0, 2970}, {2100, -2970}, {0, 0}, {794, 1123});
        TSheetPlot plot(&canvas);
        plot.InitSheet(&sheet);
        plot.InitChart(chart);
        x->InitScale(plot.ChartField);
        plot.PlotAxis(x);
    }
}

BENCHMARK(BM_TimeAxis)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SheetCurveZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCurveZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCurveSymbolsZoom1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SheetCurveSymbolsZoom4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scroll10MZoom4)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Scroll10MZoom4Cached)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EpsErrorBars1M)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
