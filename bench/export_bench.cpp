// EPS export of a saved sheet with one 1 000 000-point noisy curve, the way `tavex-cli export` does it
// (load the file, draw the sheet into the PostScript writer), drawn as a line and as symbols. Beside
// them: loading the same sheet alone (parsing its numbers), and writing the same number of marks with
// plain fprintf, the floor for the symbol export.
//
// Peak memory (PeakRSS_MB) is the process's high-water mark: run one benchmark per process
// (--benchmark_filter) to read it for that case.
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "render/pstarget.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

constexpr int PointCount = 1000000;

double PeakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// TAVEX_BENCH_DIR keeps the sheets in that folder, to time `tavex-cli export` on them as a process.
QDir Dir()
{
    static QTemporaryDir temp;
    const QString kept = qEnvironmentVariable("TAVEX_BENCH_DIR");
    return QDir(kept.isEmpty() ? temp.path() : kept);
}

// A saved A4 sheet with one chart, two axes and the noisy curve, drawn as a line or as dots.
QString SheetFile(bool symbols)
{
    const QString path = Dir().filePath(symbols ? QStringLiteral("symbols.xtv") : QStringLiteral("line.xtv"));
    if (QFileInfo::exists(path))
        return path;
    TSheet s(puMetric);
    s.SetSize({21, 29.7});
    s.SetMargin(FRect(2, 2, 2, 2));
    TChart *c = s.AddChart(FloatArea(0, 0, 17, 12));
    TAxisItem *x = c->AddAxis(atHorz);
    TAxisItem *y = c->AddAxis(atVert);
    x->MinVal = 0;
    x->MaxVal = 10;
    y->MinVal = -2;
    y->MaxVal = 2;
    TCurveItem *curve = c->AddCurve();
    curve->XAxID = x->ItemID();
    curve->YAxID = y->ItemID();
    std::mt19937 rng(42);
    std::normal_distribution<double> noise(0, 0.2);
    curve->DataTable.Data.resize(PointCount);
    for (int i = 0; i < PointCount; ++i) {
        const double t = 10.0 * i / (PointCount - 1);
        curve->DataTable.Data[size_t(i)] = {{t, std::sin(t) + noise(rng)}, {}, {}};
    }
    curve->DataTable.Count = PointCount;
    curve->Properties.JoinMode = symbols ? jmNone : jmLine;
    curve->Properties.SymType = symbols ? stDot : stNone;
    curve->Properties.SymSize = 0.05;
    curve->Properties.LWidth = 0.02;
    if (!s.SaveToFile(path))
        std::abort();
    return path;
}

void ExportOnce(const QString &sheetFile, const QString &out)
{
    TSheet sheet;
    sheet.LoadFromFile(sheetFile);
    QString error;
    if (!ExportSheetEps(sheet, out, error))
        std::abort();
}

void Export(benchmark::State &state, bool symbols)
{
    TMessageRecorder msgs;
    TScopedMessages scope(&msgs);
    const QString in = SheetFile(symbols);
    const QString out = Dir().filePath(QStringLiteral("out.eps"));
    for (auto _ : state)
        ExportOnce(in, out);
    state.counters["EPS_MB"] = double(QFileInfo(out).size()) / 1.0e6;
    state.counters["PeakRSS_MB"] = PeakRssMb();
}

void BM_ExportLine(benchmark::State &state)
{
    Export(state, false);
}
BENCHMARK(BM_ExportLine)->Unit(benchmark::kMillisecond);

void BM_ExportSymbols(benchmark::State &state)
{
    Export(state, true);
}
BENCHMARK(BM_ExportSymbols)->Unit(benchmark::kMillisecond);

// Reading the sheet file alone: the archive, the XML and the two million numbers of the curve.
void BM_LoadSheetNumbers(benchmark::State &state)
{
    TMessageRecorder msgs;
    TScopedMessages scope(&msgs);
    const QString in = SheetFile(false);
    for (auto _ : state) {
        TSheet sheet;
        sheet.LoadFromFile(in);
        benchmark::DoNotOptimize(sheet.ChartCount());
    }
    state.counters["PeakRSS_MB"] = PeakRssMb();
}
BENCHMARK(BM_LoadSheetNumbers)->Unit(benchmark::kMillisecond);

// The lines the writer produces for one dot mark (background disc, mark, move), with fprintf.
void BM_FprintfMarks(benchmark::State &state)
{
    const QByteArray out =
        QDir::toNativeSeparators(Dir().filePath(QStringLiteral("marks.txt"))).toLocal8Bit();
    for (auto _ : state) {
        FILE *f = std::fopen(out.constData(), "wb");
        for (int i = 0; i < PointCount; ++i) {
            const int x = 200 + i % 1700, y = 1500 + (i * 7) % 1200;
            std::fprintf(f, "1.000 1.000 1.000 setrgbcolor\r\n%d %d %d circle fill\r\n", x, y, 3);
            std::fprintf(f, "0.000 0.000 0.000 setrgbcolor\r\n%d %d %d circle fill\r\n", x, y, 3);
            std::fprintf(f, "%d %d move\r\n", x, y);
        }
        std::fclose(f);
    }
}
BENCHMARK(BM_FprintfMarks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
