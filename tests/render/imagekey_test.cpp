// An image marked transparent shows what lies under it wherever it has the colour of its bottom-left
// pixel: in what the engine hands every target, and in a rendered picture. The item's bitmap stays
// as it was loaded.
#include "model/items.h"
#include "model/sheet.h"
#include "render/imagekey.h"
#include "render/printtargets.h"
#include "render/pstarget.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "render/recorder.h"

namespace {

constexpr QRgb Ground = 0xFFFFFFFF, Ink = 0xFF0000FF, ChartRed = 0xFFFF0000;

// A white picture with a blue square in its middle: white is its key colour.
QImage Picture()
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Ground);
    for (int y = 5; y < 15; ++y)
        for (int x = 15; x < 25; ++x)
            img.setPixel(x, y, Ink);
    return img;
}

class RecordBitmap : public TRecordingPlot
{
public:
    QImage Last;
    void DevDrawBitmap(const TRect &r, const QImage &b) override
    {
        TRecordingPlot::DevDrawBitmap(r, b);
        Last = b;
    }
};

class ImageKey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C = S.AddChart(FloatArea(0, 0, 12, 12));
        C->SetChartColor(0x0000FF); // red: colours keep red in the low byte
        Img = C->AddImage();
        Img->SetImage(Picture());
        Img->FArea = FloatArea(1, 1, 8, 4);
    }
    int Count(const QImage &AImage, QRgb AColour)
    {
        int n = 0;
        for (int y = 0; y < AImage.height(); ++y)
            for (int x = 0; x < AImage.width(); ++x)
                n += AImage.pixel(x, y) == AColour;
        return n;
    }
    TSheet S;
    TChart *C = nullptr;
    TImageItem *Img = nullptr;
};

TEST_F(ImageKey, KeyColourIsTheBottomLeftPixel)
{
    QImage img = Picture();
    img.setPixel(0, img.height() - 1, 0xFF123456);
    EXPECT_EQ(AutoTransparentColor(img), 0xFF123456u);
    const QImage keyed = TransparentKeyed(img);
    ASSERT_EQ(keyed.size(), img.size());
    EXPECT_EQ(qAlpha(keyed.pixel(0, img.height() - 1)), 0);
    EXPECT_EQ(keyed.pixel(1, 1), Ground) << "other colours stay opaque";
    EXPECT_EQ(keyed.pixel(20, 10), Ink);
    EXPECT_EQ(img.pixel(0, img.height() - 1), 0xFF123456u) << "the source is not changed";
    EXPECT_EQ(TransparentKeyed(img).cacheKey(), keyed.cacheKey()) << "a second plot reuses the keyed copy";
    EXPECT_TRUE(TransparentKeyed(QImage()).isNull());
}

TEST_F(ImageKey, TheEngineHandsTargetsTheKeyedBitmap)
{
    RecordBitmap rec;
    rec.InitSheet(&S);
    const qint64 stored = Img->Image().cacheKey();
    for (bool transparent : {true, false}) {
        Img->Transparent = transparent;
        rec.Clear();
        rec.PlotSheet(false);
        ASSERT_FALSE(rec.Last.isNull());
        ASSERT_EQ(rec.Last.size(), QSize(40, 20));
        EXPECT_EQ(qAlpha(rec.Last.pixel(1, 1)), transparent ? 0 : 255) << transparent;
        EXPECT_EQ(rec.Last.pixel(20, 10), Ink) << transparent;
    }
    EXPECT_EQ(Img->Image().cacheKey(), stored) << "the item's bitmap is never replaced";
    EXPECT_EQ(Img->Image(), Picture());
}

TEST_F(ImageKey, RenderedPictureShowsTheChartThroughTheKeyColour)
{
    int red[2] = {}, blue[2] = {};
    for (bool transparent : {false, true}) {
        Img->Transparent = transparent;
        const QImage png = RenderSheetImage(S, 50);
        ASSERT_FALSE(png.isNull());
        red[transparent] = Count(png, ChartRed);
        blue[transparent] = Count(png, Ink);
        if (!qEnvironmentVariableIsEmpty("TAVEX_SHOTS"))
            png.save(qEnvironmentVariable("TAVEX_SHOTS") +
                     QStringLiteral("/image-transparent-%1.png").arg(transparent));
    }
    // The image covers 8 × 4 cm, a quarter of it blue; at 50 dpi that is about 620 pixels of white
    // ground that turn red.
    EXPECT_GT(blue[false], 100);
    EXPECT_NEAR(blue[true], blue[false], blue[false] / 10);
    EXPECT_GT(red[true] - red[false], 400);
    EXPECT_EQ(Img->Image(), Picture());
}

TEST_F(ImageKey, EveryExportTargetTakesAKeyedImage)
{
    Img->Transparent = true;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    EXPECT_TRUE(ExportSheetPdf(S, dir.filePath(QStringLiteral("a.pdf")), error)) << error.toStdString();
    EXPECT_TRUE(ExportSheetSvg(S, dir.filePath(QStringLiteral("a.svg")), error)) << error.toStdString();
    EXPECT_TRUE(ExportSheetPng(S, dir.filePath(QStringLiteral("a.png")), 50, error)) << error.toStdString();
    // PostScript images are opaque: the keyed pixels take the sheet's ground there.
    EXPECT_TRUE(ExportSheetEps(S, dir.filePath(QStringLiteral("a.eps")), error,
                               QDateTime(QDate(2024, 1, 1), QTime(0, 0))))
        << error.toStdString();
    EXPECT_EQ(Img->Image(), Picture());
}

} // namespace
