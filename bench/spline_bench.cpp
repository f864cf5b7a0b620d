// Smoothing spline of noisy data: the time per point must stay flat from 10k to 1M points, since
// every pass of Reinsch's iteration is a banded solve.
#include "numerics/fitutils.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void MakeData(int n, TVector &x, TVector &y)
{
    x.resize(n);
    y.resize(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i * 0.01;
        // Deterministic noise keeps runs comparable.
        y[i] = std::sin(x[i] * 0.1) + ((i * 7919) % 13 - 6) * 0.02;
    }
}

void RunSpline(benchmark::State &state, int factor)
{
    const int n = int(state.range(0));
    TVector x, y, a;
    TMatrix bcd;
    MakeData(n, x, y);
    for (auto _ : state) {
        const int rc = SmoothSpline(n, factor, x, y, a, bcd);
        benchmark::DoNotOptimize(rc);
        benchmark::DoNotOptimize(a.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.SetComplexityN(n);
}

// Factor 0: a single pass (the interpolating spline).
void BM_InterpolatingSpline(benchmark::State &state)
{
    RunSpline(state, 0);
}

// Factor 10: the iteration for the smoothing parameter runs several passes.
void BM_SmoothingSpline(benchmark::State &state)
{
    RunSpline(state, 10);
}

void BM_SplineSampling(benchmark::State &state)
{
    // Sampling 200 points of a spline over 100 000 knots, as a curve is drawn.
    const int n = 100000;
    TVector x, y, a;
    TMatrix bcd;
    MakeData(n, x, y);
    SmoothSpline(n, 10, x, y, a, bcd);
    for (auto _ : state) {
        double sum = 0;
        for (int j = 0; j <= 199; ++j) {
            double s = 0;
            SplineValue(n, x.front() + (x.back() - x.front()) * j / 199, x, a, bcd, s);
            sum += s;
        }
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(BM_InterpolatingSpline)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SmoothingSpline)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SplineSampling)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
