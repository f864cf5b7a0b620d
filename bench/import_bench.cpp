// Column import of a 1 000 000-row CSV file (x;y;dy with a header line and decimal commas, y a
// noisy sine) against a bare lower bound: reading the file and converting its numbers with
// std::from_chars. The import engine should stay within twice the lower bound.
#include "dataio/csvimport.h"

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
    if (!name.isEmpty())
        return name;
    dir = std::make_unique<QTemporaryDir>();
    name = dir->filePath(QStringLiteral("sine.csv"));
    FILE *f = std::fopen(name.toLocal8Bit().constData(), "wb");
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::fputs("x;y;dy\n", f);
    char line[96];
    for (int i = 0; i < Rows; ++i) {
        const double x = i * 0.001;
        const double y = std::sin(x) + noise(rng);
        int n = std::snprintf(line, sizeof line, "%.3f;%.6f;%.3f\n", x, y, 0.05);
        for (int k = 0; k < n; ++k)
            if (line[k] == '.')
                line[k] = ',';
        std::fwrite(line, 1, size_t(n), f);
    }
    std::fclose(f);
    return name;
}

// Reads the whole file and converts every field with std::from_chars after turning its decimal
// comma into a point: the least any import has to do.
void BM_FromCharsLowerBound(benchmark::State &state)
{
    const QByteArray path = CsvFile().toLocal8Bit();
    for (auto _ : state) {
        FILE *f = std::fopen(path.constData(), "rb");
        std::fseek(f, 0, SEEK_END);
        const long size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        std::string text(size_t(size), '\0');
        if (std::fread(text.data(), 1, text.size(), f) != text.size())
            state.SkipWithError("short read");
        std::fclose(f);
        std::vector<double> cols[3];
        const char *p = text.data();
        const char *end = p + text.size();
        p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p))) + 1; // header
        char buf[64];
        while (p < end) {
            for (int c = 0; c < 3 && p < end; ++c) {
                size_t n = 0;
                while (p < end && *p != ';' && *p != '\n' && n < sizeof buf)
                    buf[n++] = *p == ',' ? '.' : *p, ++p;
                double v = 0;
                std::from_chars(buf, buf + n, v);
                cols[c].push_back(v);
                ++p;
            }
        }
        benchmark::DoNotOptimize(cols[0].data());
        if (cols[1].size() != size_t(Rows))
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
