// Mapping data through axis scales, as every drawn curve point is, and laying out charts with many
// items, where identities and the plotting field are searched over all items.
#include "model/sheet.h"

#include <benchmark/benchmark.h>

#include <vector>

static void BM_ScalePoints(benchmark::State &state)
{
    TSheet sheet;
    TChart *ch = sheet.AddChart();
    TAxisItem *ax = ch->AddAxis(atHorz);
    ax->ScaleType = TScaleType(state.range(0));
    ax->MinVal = 1;
    ax->MaxVal = 1000;
    ax->InitScale(FRect(0, 0, 20, 1));
    std::vector<double> values(100000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 1 + double(i) * 0.00999;
    for (auto _ : state) {
        double sum = 0;
        for (double v : values)
            sum += ax->Scale(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
}
BENCHMARK(BM_ScalePoints)->Arg(stLin)->Arg(stLog)->Arg(stInv)->Arg(stTime);

static void BM_FillChart(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        TSheet sheet;
        TChart *ch = sheet.AddChart();
        for (int i = 0; i < n; ++i) {
            ch->AddAxis(i % 2 ? atVert : atHorz);
            ch->AddCurve();
        }
        ch->SetInnerArea();
        benchmark::DoNotOptimize(ch->InnerArea());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 2 * n);
}
BENCHMARK(BM_FillChart)->Arg(10)->Arg(100)->Arg(250);

BENCHMARK_MAIN();
