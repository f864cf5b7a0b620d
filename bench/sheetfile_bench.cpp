// Saving and loading a sheet with one data curve of 1 000 000 points with symmetric y errors,
// measured next to zlib deflating and inflating the same document bytes in the same run. The values
// either carry all the digits of their doubles (argument 0) or six significant digits, as typed or
// imported data do (argument 1). The file
// path should cost no more than about twice the bare compression.
//
// Peak memory: the kernel's high-water mark is reset before each timed batch (clear_refs 5), and
// peak_MiB reports it afterwards; base_MiB is the resident size before the batch.
#include "model/archive.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/xmlutils.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PointCount = 1000000;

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

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct TFixture
{
    QTemporaryDir dir;
    QString file;
    QByteArray document;
    QByteArray deflated;

    // Typed: the values as a data file with six significant digits gives them (the texts of the
    // older real rule); otherwise every value carries all the digits of its double, which the file
    // keeps.
    explicit TFixture(bool typed)
    {
        TSheet sheet;
        TChart *chart = sheet.AddChart();
        chart->AddAxis(atHorz);
        chart->AddAxis(atVert);
        TCurveItem *curve = chart->AddCurve();
        curve->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
        curve->DataTable.Data.resize(PointCount);
        // Measured-looking values: six significant digits rarely collapse to short texts.
        uint32_t seed = 12345;
        auto noise = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / double(1u << 24);
        };
        for (int i = 0; i < PointCount; ++i) {
            TData &d = curve->DataTable.Data[size_t(i)];
            d.Val.X = i * 0.0137 + noise() * 1e-3;
            d.Val.Y = 250 * std::sin(i * 1e-4) + noise();
            d.PErr.Y = d.MErr.Y = 0.05 + noise() * 0.01;
            if (typed) {
                for (double *v : {&d.Val.X, &d.Val.Y, &d.PErr.Y}) {
                    char text[32];
                    std::snprintf(text, sizeof text, "%.6g", *v);
                    *v = std::strtod(text, nullptr);
                }
                d.MErr.Y = d.PErr.Y;
            }
        }
        curve->DataTable.Count = PointCount;
        file = dir.filePath(QStringLiteral("bench.xtv"));
        sheet.SaveToFile(file);
        document = sheet.SaveToStream();
        uLongf size = compressBound(uLong(document.size()));
        deflated.resize(qsizetype(size));
        compress2(reinterpret_cast<Bytef *>(deflated.data()), &size,
                  reinterpret_cast<const Bytef *>(document.constData()), uLong(document.size()), 6);
        deflated.resize(qsizetype(size));
    }
};

// Argument 0: full-precision values (the figures kept over time); 1: typed values.
TFixture &fixture(int64_t typed = 0)
{
    if (typed) {
        static TFixture f(true);
        return f;
    }
    static TFixture f(false);
    return f;
}

void report(benchmark::State &state, double base, int64_t typed = 0)
{
    state.counters["base_MiB"] = base;
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["doc_MiB"] = fixture(typed).document.size() / 1048576.0;
}

void BM_SaveSheet(benchmark::State &state)
{
    TFixture &f = fixture(state.range(0));
    TSheet sheet;
    sheet.LoadFromFile(f.file);
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.SaveToFile(f.file));
    report(state, base, state.range(0));
}

void BM_LoadSheet(benchmark::State &state)
{
    TFixture &f = fixture(state.range(0));
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        TSheet sheet;
        benchmark::DoNotOptimize(sheet.LoadFromFile(f.file));
    }
    report(state, base, state.range(0));
}

// The same file read as before its rows were taken while inflating: the whole document first.
void BM_LoadSheetWhole(benchmark::State &state)
{
    TFixture &f = fixture(state.range(0));
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        TSheet sheet;
        benchmark::DoNotOptimize(sheet.LoadFromFileWhole(f.file));
    }
    report(state, base, state.range(0));
}

void BM_ZlibDeflate(benchmark::State &state)
{
    TFixture &f = fixture(state.range(0));
    QByteArray out(qsizetype(compressBound(uLong(f.document.size()))), Qt::Uninitialized);
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(f.document.constData()), uLong(f.document.size()), 6);
        benchmark::DoNotOptimize(size);
    }
    report(state, base, state.range(0));
}

void BM_ZlibInflate(benchmark::State &state)
{
    TFixture &f = fixture(state.range(0));
    QByteArray out(f.document.size(), Qt::Uninitialized);
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef *>(out.data()), &size,
                   reinterpret_cast<const Bytef *>(f.deflated.constData()), uLong(f.deflated.size()));
        benchmark::DoNotOptimize(size);
    }
    report(state, base, state.range(0));
}

// The deflate level of sheet files: time and size of the document deflated at each level, as the
// archive writer does it (raw deflate in 256 KiB output pieces). ratio is the compressed size as a
// fraction of the document.
void BM_DeflateLevel(benchmark::State &state)
{
    TFixture &f = fixture(state.range(1));
    const int level = int(state.range(0));
    std::vector<Bytef> out(256 * 1024);
    uint64_t compressed = 0;
    for (auto _ : state) {
        z_stream z{};
        deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        z.next_in = reinterpret_cast<Bytef *>(f.document.data());
        z.avail_in = uInt(f.document.size());
        int status;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            status = deflate(&z, Z_FINISH);
        } while (status == Z_OK);
        compressed = z.total_out;
        deflateEnd(&z);
    }
    state.counters["ratio"] = double(compressed) / double(f.document.size());
    state.counters["out_MiB"] = double(compressed) / 1048576.0;
}

// The parts of loading: the archive entry alone, the XML parse alone, the document into a sheet.
void BM_LoadParts(benchmark::State &state)
{
    TFixture &f = fixture();
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        if (state.range(0) == 0) {
            TZipArchive zip;
            QByteArray data;
            zip.OpenRead(f.file);
            benchmark::DoNotOptimize(zip.ReadEntry("TavexData.xml", int64_t(1) << 30, data));
        } else if (state.range(0) == 1) {
            QByteArray data = f.document;
            pugi::xml_document doc;
            benchmark::DoNotOptimize(XmlParseDocumentInPlace(doc, data));
        } else {
            TSheet sheet;
            benchmark::DoNotOptimize(sheet.LoadFromStream(f.document));
        }
    }
    report(state, base);
}

// A sheet of many small items: one chart with ManyItems curves and texts. Loading and saving must
// grow linearly with the item count (the goal: 30 000 items well under a second each way).
constexpr int ManyItems = 30000;

QByteArray manyItemsDocument(int items)
{
    TSheet sheet;
    TChart *chart = sheet.AddChart();
    chart->AddAxis(atHorz);
    chart->AddAxis(atVert);
    for (int i = 0; i < items; ++i) {
        if (i % 2 == 0) {
            TCurveItem *curve = chart->AddCurve();
            curve->DataTable.Data.resize(3);
            for (int k = 0; k < 3; ++k)
                curve->DataTable.Data[size_t(k)].Val = {double(k), double(i + k)};
            curve->DataTable.Count = 3;
        } else {
            chart->AddText(ttText)->Text = QStringLiteral("Text %1").arg(i);
        }
    }
    return sheet.SaveToStream();
}

void BM_LoadManyItems(benchmark::State &state)
{
    const QByteArray document = manyItemsDocument(int(state.range(0)));
    for (auto _ : state) {
        TSheet sheet;
        benchmark::DoNotOptimize(sheet.LoadFromStream(document));
    }
    state.counters["items"] = double(state.range(0));
}

void BM_SaveManyItems(benchmark::State &state)
{
    const QByteArray document = manyItemsDocument(int(state.range(0)));
    TSheet sheet;
    sheet.LoadFromStream(document);
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.SaveToStream());
    state.counters["items"] = double(state.range(0));
}

} // namespace

// A document of 256 MiB in ISO-8859-1 whose bulk is a comment (the model stays tiny): the file is
// small, the document is honest. Goal: peak no more than 1.2 x the document beyond the base.
constexpr qsizetype Latin1DocumentSize = qsizetype(256) << 20;

const QString &latin1File()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Tavex-Data><Sheet>"
                                "<Description>Gr\xF6\xDF"
                                "e</Description></Sheet><!--";
        const QByteArray tail = "--></Tavex-Data>";
        QByteArray document = head;
        document.append(QByteArray(Latin1DocumentSize - head.size() - tail.size(), ' '));
        document.append(tail);
        TZipArchive zip;
        zip.SetCompressionLevel(1);
        const QString name = dir.filePath(QStringLiteral("latin1.xtv"));
        zip.OpenWrite();
        zip.AddEntry(QStringLiteral("TavexData.xml"), document);
        zip.CommitTo(name);
        return name;
    }();
    return file;
}

void BM_LoadLatin1Document(benchmark::State &state)
{
    const QString &file = latin1File();
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        TSheet sheet;
        benchmark::DoNotOptimize(sheet.LoadFromFile(file));
    }
    state.counters["base_MiB"] = base;
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["doc_MiB"] = Latin1DocumentSize / 1048576.0;
}

BENCHMARK(BM_LoadManyItems)->Arg(ManyItems / 3)->Arg(ManyItems)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveManyItems)->Arg(ManyItems / 3)->Arg(ManyItems)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_LoadParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_DeflateLevel)
    ->ArgsProduct({{1, 2, 3, 4, 6, 9}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);
BENCHMARK(BM_ZlibDeflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SaveSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_LoadSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2)->MeasureProcessCPUTime();
BENCHMARK(BM_LoadSheetWhole)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->MeasureProcessCPUTime();
BENCHMARK(BM_LoadLatin1Document)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
