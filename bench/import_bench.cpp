// Column import of a 1 000 000-row CSV file (x;y;dy with a header line and decimal commas, y a
// noisy sine) against a bare lower bound: reading the file and converting its numbers with
// std::from_chars. The import engine should stay within twice the lower bound.
#include "dataio/csvimport.h"
#include "sinecsv.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 1000000;

const QString &CsvFile()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString name;
    if (name.isEmpty()) {
        dir = std::make_unique<QTemporaryDir>();
        name = dir->filePath(QStringLiteral("sine.csv"));
        WriteSineCsv(name.toStdString(), Rows);
    }
    return name;
}

// Reads the whole file and converts every field with std::from_chars after turning its decimal
// comma into a point: the least any import has to do.
void BM_FromCharsLowerBound(benchmark::State &state)
{
    const std::string path = CsvFile().toStdString();
    for (auto _ : state) {
        const TSineColumns cols = ParseSineCsv(path);
        benchmark::DoNotOptimize(cols.Cols[0].data());
        if (cols.Cols[1].size() != size_t(Rows))
            state.SkipWithError("wrong row count");
    }
}

void BM_ImportEngine(benchmark::State &state)
{
    const QString path = CsvFile();
    TColumnImport imp;
    imp.Format.ColSeparator = QLatin1Char(';');
    imp.Format.DecSeparator = QLatin1Char(',');
    imp.Format.QuoteChar = QLatin1Char('"');
    imp.Settings.FirstLine = 2;
    imp.Settings.XCols = {1, 0, 0};
    imp.Settings.YCols = {2, 3, 0};
    imp.OnLineError = [](int) { return true; };
    for (auto _ : state) {
        TDataArray data;
        if (imp.Import(path, data) != irOk || data.size() != size_t(Rows))
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(data.data());
    }
}

} // namespace

// The machine is shared: the fastest of several runs is the figure that compares.
double Fastest(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_FromCharsLowerBound)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_ImportEngine)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(5)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_MAIN();
