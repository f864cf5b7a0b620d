// A file of 1 000 000 lines (x;y;dy with a header and decimal commas) opened in the import dialog,
// and the import it then runs, as a user meets them: the dialog shows its first lines and what it
// found in under 0.3 s, and the import peaks at no more than 1.5 times the table it fills.
#include "app/dialogs/importdialog.h"
#include "dataio/csvimport.h"
#include "sinecsv.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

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

// The resident set and its peak since the last reset, in bytes.
qint64 StatusBytes(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

bool ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

void BM_OpenInDialog(benchmark::State &state)
{
    const QString path = CsvFile();
    for (auto _ : state) {
        TImportDialog d;
        const TCsvFormatSettings format = DefaultCsvFormatSettings();
        if (!d.ShowFile(path, false, format, TDataCols{dcValX, dcValY}, TImportSettings()))
            state.SkipWithError("the file did not open");
        if (d.LineCountLabel()->text() != QStringLiteral("1000001 lines of data") ||
            d.Format().DecSeparator != QLatin1Char(','))
            state.SkipWithError("the dialog did not count or detect the file");
    }
}

// The import as the dialog chose it, on the worker's code path; the peak of the resident set over
// the import, against the size of the table it fills.
void BM_ImportPeakMemory(benchmark::State &state)
{
    const QString path = CsvFile();
    TImportDialog d;
    TCsvFormatSettings format = DefaultCsvFormatSettings();
    TImportSettings settings;
    if (!d.ShowFile(path, false, format, TDataCols{dcValX, dcValY, dcErrSY}, settings))
        state.SkipWithError("the file did not open");
    d.Store(format, settings);
    TColumnImport imp;
    imp.Format = format;
    imp.Settings = settings;
    imp.OnLineError = [](int) { return true; };
    double ratio = 0;
    for (auto _ : state) {
        TDataArray data;
        const qint64 before = StatusBytes("VmRSS:");
        if (!ResetPeak())
            state.SkipWithError("the peak of the resident set cannot be reset here");
        if (imp.Import(path, data) != irOk || data.size() != size_t(Rows))
            state.SkipWithError("import failed");
        const qint64 peak = StatusBytes("VmHWM:");
        const double table = double(data.size() * sizeof(TData));
        ratio = std::max(ratio, double(peak - before) / table);
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["peak_per_table"] = ratio;
}

} // namespace

BENCHMARK(BM_OpenInDialog)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
