// The cost of a 24-megapixel photo (6000 × 4000) on a sheet: the bitmap in memory, the BMP entry
// the sheet file stores, the file on disk, and the time to save, load, key out the transparent
// colour for drawing and downsize it. The photo is a smooth picture with sensor-like noise, which
// compresses about as badly as a real one.
//
// Counters: bitmap_MiB (the decoded bitmap in memory), bmp_MiB (the entry before compression),
// file_MiB (the sheet file), peak_MiB (the kernel's high-water mark during the batch, reset before
// it), base_MiB (resident size before the batch).
#include "model/items.h"
#include "model/sheet.h"
#include "render/imagekey.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace {

constexpr int PhotoWidth = 6000, PhotoHeight = 4000;

double statusMiB(const char *key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(in, line))
        if (line.rfind(k, 0) == 0)
            return std::stod(line.substr(k.size())) / 1024.0;
    return 0;
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

QImage Photo()
{
    QImage img(PhotoWidth, PhotoHeight, QImage::Format_RGB32);
    uint32_t seed = 4711;
    for (int y = 0; y < PhotoHeight; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < PhotoWidth; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int((seed >> 24) & 15) - 8;
            const auto c = [n](double v) { return std::clamp(int(v) + n, 0, 255); };
            line[x] = qRgb(c(128 + 100 * std::sin(x * 0.002)), c(128 + 90 * std::cos(y * 0.003)),
                           c(80 + 60 * std::sin((x + y) * 0.001)));
        }
    }
    return img;
}

struct TFixture
{
    QTemporaryDir dir;
    QString file;
    QImage photo = Photo();
    qint64 bmpBytes = 0;

    TFixture()
    {
        TSheet sheet;
        TImageItem *item = sheet.AddChart()->AddImage();
        item->SetImage(photo);
        item->ImgName = item->CreateFilename();
        file = dir.filePath(QStringLiteral("photo.xtv"));
        sheet.SaveToFile(file);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "BMP");
        bmpBytes = bmp.size();
    }
};

TFixture &fixture()
{
    static TFixture f;
    return f;
}

void report(benchmark::State &state, double base)
{
    TFixture &f = fixture();
    state.counters["base_MiB"] = base;
    state.counters["peak_MiB"] = statusMiB("VmHWM");
    state.counters["bitmap_MiB"] = f.photo.sizeInBytes() / 1048576.0;
    state.counters["bmp_MiB"] = f.bmpBytes / 1048576.0;
    state.counters["file_MiB"] = QFileInfo(f.file).size() / 1048576.0;
}

void BM_SavePhotoSheet(benchmark::State &state)
{
    TFixture &f = fixture();
    TSheet sheet;
    sheet.LoadFromFile(f.file);
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(sheet.SaveToFile(f.file));
    report(state, base);
}

void BM_LoadPhotoSheet(benchmark::State &state)
{
    TFixture &f = fixture();
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        TSheet sheet;
        benchmark::DoNotOptimize(sheet.LoadFromFile(f.file));
    }
    report(state, base);
}

void BM_EncodeBmp(benchmark::State &state)
{
    TFixture &f = fixture();
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        benchmark::DoNotOptimize(f.photo.save(&buffer, "BMP"));
    }
    report(state, base);
}

// Keying the transparent colour out once; later plots take the kept copy.
void BM_KeyTransparentColour(benchmark::State &state)
{
    TFixture &f = fixture();
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state) {
        QImage fresh = f.photo.copy(); // a new cache key each round
        benchmark::DoNotOptimize(TransparentKeyed(fresh));
    }
    report(state, base);
}

void BM_Downsize50(benchmark::State &state)
{
    TFixture &f = fixture();
    const double base = statusMiB("VmRSS");
    resetPeak();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            f.photo.scaled(PhotoWidth / 2, PhotoHeight / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    report(state, base);
}

BENCHMARK(BM_SavePhotoSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadPhotoSheet)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncodeBmp)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyTransparentColour)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Downsize50)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
