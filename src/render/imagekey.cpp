#include "render/imagekey.h"

#include <array>
#include <utility>

QRgb AutoTransparentColor(const QImage &AImage)
{
    if (AImage.isNull() || AImage.width() <= 0 || AImage.height() <= 0)
        return 0;
    return AImage.pixel(0, AImage.height() - 1) | 0xFF000000u;
}

namespace {

QImage Keyed(const QImage &AImage)
{
    const QRgb key = AutoTransparentColor(AImage) & 0x00FFFFFFu;
    QImage out = AImage.convertToFormat(QImage::Format_ARGB32);
    if (out.isNull())
        return AImage; // no memory for the copy: drawn opaque rather than not at all
    const int w = out.width();
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x)
            // A pixel that is already transparent in the source stays so.
            if ((line[x] & 0x00FFFFFFu) == key && qAlpha(line[x]) == 255)
                line[x] = 0;
    }
    return out;
}

} // namespace

QImage TransparentKeyed(const QImage &AImage)
{
    if (AImage.isNull() || AImage.width() <= 0 || AImage.height() <= 0)
        return AImage;
    // One thread draws, so a plain cache will do. Few entries: a sheet rarely has many pictures,
    // and each entry holds a full copy.
    static std::array<std::pair<qint64, QImage>, 4> cache;
    static size_t next = 0;
    const qint64 id = AImage.cacheKey();
    for (const auto &[key, image] : cache)
        if (key == id && !image.isNull())
            return image;
    QImage keyed = Keyed(AImage);
    cache[next] = {id, keyed};
    next = (next + 1) % cache.size();
    return keyed;
}
