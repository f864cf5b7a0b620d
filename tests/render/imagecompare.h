// Comparison of rendered pictures with reference PNGs, tolerant enough that font rasterisation
// differences between machines pass while wrong shapes and places do not.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

// Share of pixels whose colour differs by more than a quarter of the range in any channel.
inline double DiffShare(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 1;
    int64_t bad = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                std::abs(qBlue(p) - qBlue(q)) > 64)
                ++bad;
        }
    return double(bad) / double(a.width() * a.height());
}

// Compares img with AFolder/name.png (at most 1 % of the pixels may differ); with the environment
// variable AUpdateVar set the reference is written instead. A failing picture is kept in the
// temporary folder for a look.
inline void CompareWithReference(const QImage &img, const QString &AFolder, const char *name,
                                 const char *AUpdateVar)
{
    const QString path = AFolder + QStringLiteral("/%1.png").arg(QLatin1String(name));
    if (qEnvironmentVariableIsSet(AUpdateVar)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(img.save(path));
        return;
    }
    QImage ref(path);
    ASSERT_FALSE(ref.isNull()) << "missing reference " << path.toStdString();
    const double share =
        DiffShare(img.convertToFormat(QImage::Format_RGB32), ref.convertToFormat(QImage::Format_RGB32));
    if (share > 0.01)
        img.save(QDir::tempPath() + QStringLiteral("/%1-actual.png").arg(QLatin1String(name)));
    EXPECT_LE(share, 0.01) << name << ": " << share * 100 << " % of the pixels differ";
}
