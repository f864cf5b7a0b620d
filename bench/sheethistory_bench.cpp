// The sheet's undo history with one data curve of 1 000 000 points (x, y and a y error): twenty axis
// edits, each reported as a change, then undo and redo. Time per step is the iteration time over the
// steps; memory per step is the growth of the resident size over the twenty steps, divided by
// twenty, next to the size of one level's own document. A level that copied the table would grow by
// about 46 MiB per step.
#include "model/items.h"
#include "model/sheet.h"
#include "model/sheethistory.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int PointCount = 1000000;
constexpr int Steps = 20;

double statusMiB(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(k, 0) == 0)
            return std::stod(line.substr(k.size())) / 1024.0;
    }
    return 0;
}

std::unique_ptr<TSheet> sheetWithCurve()
{
    auto sheet = std::make_unique<TSheet>();
    TChart *chart = sheet->AddChart();
    chart->AddAxis(atHorz);
    chart->AddAxis(atVert);
    TCurveItem *curve = chart->AddCurve();
    curve->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
    curve->DataTable.Data.resize(PointCount);
    for (int i = 0; i < PointCount; ++i)
        curve->DataTable.Data[size_t(i)] =
            TData{{i * 0.0137, 250 * std::sin(i * 1e-4)}, {0, 0.05}, {0, 0.05}};
    curve->DataTable.Count = PointCount;
    return sheet;
}

TAxisItem *firstAxis(TSheet &sheet)
{
    return static_cast<TAxisItem *>(sheet.GetChart(0)->GetChartItem(0));
}

// Twenty axis edits, each one level.
void BM_AxisEditSteps(benchmark::State &state)
{
    auto sheet = sheetWithCurve();
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TSheetHistory history;
        history.Reset(*sheet); // the one copy of the table all levels share
        const double before = statusMiB("VmRSS");
        state.ResumeTiming();
        for (int i = 0; i < Steps; ++i) {
            firstAxis(*sheet)->MaxVal = 100 + i;
            benchmark::DoNotOptimize(history.Commit(*sheet));
        }
        state.PauseTiming();
        growth = statusMiB("VmRSS") - before;
        state.counters["doc_KiB"] = history.Current()->Document().size() / 1024.0;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Steps);
    state.counters["time_per_step"] = benchmark::Counter(
        double(state.iterations() * Steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["rss_KiB_per_step"] = growth * 1024 / Steps;
}
BENCHMARK(BM_AxisEditSteps)->Unit(benchmark::kMillisecond);

// One undo and one redo of an axis edit: each builds the sheet anew from the level's document and
// moves the unchanged table over from the sheet it replaces.
void BM_UndoRedo(benchmark::State &state)
{
    auto sheet = sheetWithCurve();
    TSheetHistory history;
    history.Reset(*sheet);
    for (int i = 0; i < Steps; ++i) {
        firstAxis(*sheet)->MaxVal = 100 + i;
        history.Commit(*sheet);
    }
    for (auto _ : state) {
        sheet = history.Undo(std::move(sheet));
        benchmark::DoNotOptimize(sheet.get());
        sheet = history.Redo(std::move(sheet));
        benchmark::DoNotOptimize(sheet.get());
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UndoRedo)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
