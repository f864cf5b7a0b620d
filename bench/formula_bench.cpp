// Sampling a function item: one formula evaluated at 200 x values, as the plot does for a curve.
#include "numerics/mathexp.h"
#include "numerics/numformat.h"

#include <benchmark/benchmark.h>

namespace {

const TConstArr Constants = {{"c1", 0.25}};
constexpr int Samples = 200;

void BM_Formula200Samples(benchmark::State &state)
{
    const QString formula = QStringLiteral("sin(x)*exp(-x/5)+c1");
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < Samples; ++i) {
            double y = 0;
            if (EvaluateFormula(formula, 10.0 * i / (Samples - 1), auRadiant, Constants, y))
                sum += y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Samples);
}
BENCHMARK(BM_Formula200Samples);

// The same with one evaluator and the single-byte text prepared once.
void BM_Formula200SamplesReused(benchmark::State &state)
{
    const QByteArray formula = FormulaToSingleByte(QStringLiteral("sin(x)*exp(-x/5)+c1"));
    TFormulaEvaluator evaluator;
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < Samples; ++i) {
            double y = 0;
            if (evaluator.Evaluate(formula, 10.0 * i / (Samples - 1), auRadiant, Constants, y))
                sum += y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Samples);
}
BENCHMARK(BM_Formula200SamplesReused);

// Axis labels and sheet files format many numbers.
void BM_FormatNumbers(benchmark::State &state)
{
    for (auto _ : state) {
        for (int i = 0; i < Samples; ++i) {
            const double v = (i - 100) * 0.0125;
            benchmark::DoNotOptimize(FormatAxisValue(v, 3, noFixed));
            benchmark::DoNotOptimize(FormatFloatSep(v * 1E5, ffGeneral, 15, 1, QChar('.')));
        }
    }
    state.SetItemsProcessed(state.iterations() * Samples * 2);
}
BENCHMARK(BM_FormatNumbers);

} // namespace

BENCHMARK_MAIN();
