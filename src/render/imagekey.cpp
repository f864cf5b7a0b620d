#include "render/imagekey.h"

#include <deque>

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
    // One thread draws, so a plain cache will do. Each entry is a full copy: the cache holds no
    // more than a budget of bytes beyond the newest entry, which a 24-megapixel photo (92 MiB as
    // a keyed copy) fills on its own.
    struct TEntry
    {
        qint64 Key;
        QImage Image;
    };
    static std::deque<TEntry> cache;
    constexpr qsizetype Budget = qsizetype(128) << 20;
    const qint64 id = AImage.cacheKey();
    for (const TEntry &e : cache)
        if (e.Key == id)
            return e.Image;
    QImage keyed = Keyed(AImage);
    cache.push_front({id, keyed});
    qsizetype total = 0;
    for (size_t i = 0; i < cache.size(); ++i) {
        total += cache[i].Image.sizeInBytes();
        if (i > 0 && total > Budget) {
            cache.resize(i);
            break;
        }
    }
    return keyed;
}
