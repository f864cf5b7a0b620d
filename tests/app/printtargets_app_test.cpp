// The clipboard pictures of the plot field (size, placement, the three formats on the clipboard),
// printing to a PDF file at true size, and print job titles.
#include "app/printtargets_app.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "shelltest.h"

#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The page size of a PDF in points (Qt writes whole points).
QSizeF MediaBox(const QByteArray &pdf)
{
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot disturb
    // the search.
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(pdf));
    // Without a match the size is the invalid QSizeF, -1 x -1, which fails the size checks of the
    // tests instead of passing unnoticed.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The plot field in logical units, as the view window hands it over.
TRect ClipOf(TSheet &S)
{
    // The canvas has no device, since nothing is drawn: the plot is set up only to learn its
    // field. The cast gives the null pointer its type.
    TCanvas canvas(static_cast<QPaintDevice *>(nullptr));
    TSheetToPrinter plot(&canvas);
    plot.InitSheet(&S);
    return plot.SheetField();
}

// A metric A4 sheet with 2 cm margins and a red 3 × 3 cm chart in the top-left corner of its plot
// field.
class ClipTarget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.SetSize({21, 29.7});
        S.SetMargin(FRect(2, 2, 2, 2));
        // The margins leave a field of 17 x 25.7 cm. Heights count from the bottom, so a chart 3
        // cm high that starts at 22.7 ends at the top edge, 25.7.
        TChart *c = S.AddChart(FloatArea(0, 22.7, 3, 3));
        c->FInnerArea = FloatArea(0, 22.7, 3, 3);
        // Red is the low byte here, unlike in qRgb(), where the same colour is written (255, 0,
        // 0).
        c->SetChartColor(0x0000FF);
    }
    TMessageRecorder Msgs;
    // Scope points to Msgs and so must be declared after it: members are destroyed in reverse
    // order, and the recorder outlives its use.
    TScopedMessages Scope{&Msgs};
    TSheet S{puMetric};
};

} // namespace

TEST_F(ClipTarget, PictureIsThePlotFieldAtTrueSize)
{
    const TRect clip = ClipOf(S);
    EXPECT_EQ(ClipPictureSizeMm(puMetric, clip), QSizeF(170, 257));

    TSheet inch(puInch);
    inch.SetSize({8.5, 11});
    inch.SetMargin(FRect(1, 1, 1, 1));
    const QSizeF mm = ClipPictureSizeMm(puInch, ClipOf(inch));
    // 8.5 less two margins of 1 leaves 6.5 inches, or 165.1 mm; 11 leaves 9 inches, or 228.6 mm.
    // Rounded hundredths keep floating-point noise out of the comparison.
    EXPECT_EQ(qRound(mm.width() * 100), 16510);
    EXPECT_EQ(qRound(mm.height() * 100), 22860);

    // The plot field's top-left corner is the picture's origin: the red chart fills its first 3 cm.
    const QImage img = ClipboardImage(S, clip, 100);
    // 170 mm at 100 dpi are 669.3 pixels and 257 mm are 1011.8, each rounded to the nearest whole
    // pixel.
    ASSERT_EQ(img.size(), QSize(669, 1012));
    EXPECT_EQ(img.dotsPerMeterX(), 3937);
    EXPECT_EQ(img.pixel(5, 5), qRgb(255, 0, 0));
    // The 3 cm of the chart are 118 pixels, so 110 is still inside it and 125 is already on the
    // white page.
    EXPECT_EQ(img.pixel(110, 110), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(125, 5), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(5, 125), qRgb(255, 255, 255));

    const QString svg = QString::fromUtf8(ClipboardSvg(S, clip));
    EXPECT_TRUE(svg.contains(QStringLiteral("width=\"170mm\" height=\"257mm\"")))
        << svg.left(400).toStdString();
    const QByteArray pdf = ClipboardPdf(S, clip);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // 170 × 257 mm in points.
    EXPECT_NEAR(MediaBox(pdf).width(), 481.9, 0.6);
    // 257 / 25.4 x 72 gives 728.5 points. The tolerance of 0.6 allows for rounding to a whole
    // point in either direction.
    EXPECT_NEAR(MediaBox(pdf).height(), 728.5, 0.6);

    // An empty window gives nothing and says so.
    EXPECT_TRUE(ClipboardImage(S, TRect{}, 100).isNull());
    QString error;
    EXPECT_FALSE(CopySheetToClipboard(S, TRect{}, error));
    EXPECT_FALSE(error.isEmpty());
}

// Draws the same text upright and turned by 90 degrees; both must stay text in the SVG and name
// the font really used.
TEST_F(ClipTarget, TextsNameTheFamilyThatDrewThemAlsoWhenTurned)
{
    TChart *c = S.GetChart(0);
    for (int angle : {0, 90}) {
        TTextItem *t = c->AddText(ttText);
        t->Text = QStringLiteral("Turned%1").arg(angle);
        t->Properties.Font.FontName = QStringLiteral("Arial");
        t->Properties.Font.FontSize = 0.5;
        t->Properties.Font.FontAngle = angle;
        t->FPosition = {1, 1};
    }
    TFont f;
    f.Name = QStringLiteral("Arial");
    // The family that Qt finds for Arial on this machine, which may be a substitute.
    const QString real = QFontInfo(ToQFont(f)).family();
    const QString svg = QString::fromUtf8(ClipboardSvg(S, ClipOf(S)));
    EXPECT_TRUE(svg.contains(QStringLiteral(">Turned0<")));
    EXPECT_TRUE(svg.contains(QStringLiteral(">Turned90<")));
    EXPECT_TRUE(svg.contains(QStringLiteral("font-family=\"%1\"").arg(real))) << real.toStdString();
    // Where Arial is installed the second half is false and the check passes; elsewhere the name
    // Arial must not appear in the picture.
    EXPECT_FALSE(svg.contains(QStringLiteral("font-family=\"Arial\"")) && real != QStringLiteral("Arial"));
}

TEST_F(ClipTarget, ClipboardHoldsSvgPdfAndImage)
{
    QString error;
    ASSERT_TRUE(CopySheetToClipboard(S, ClipOf(S), error));
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    EXPECT_TRUE(mime->data(QStringLiteral("image/svg+xml")).startsWith("<?xml"));
    EXPECT_TRUE(mime->data(QStringLiteral("application/pdf")).startsWith("%PDF"));
    ASSERT_TRUE(mime->hasImage());
    const QImage img = qvariant_cast<QImage>(mime->imageData());
    // 170 mm are 2007.9 pixels at this resolution and 257 mm are 3035.4.
    EXPECT_EQ(img.size(), QSize(2008, 3035)); // 300 dpi
}

TEST_F(ClipTarget, PrintsToAPdfFileOnTheSheetsPaper)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    // Set against the sheet on purpose: PrintSheet() has to turn the printer to portrait itself,
    // as checked below.
    printer.setPageOrientation(QPageLayout::Landscape);
    QString error;
    ASSERT_TRUE(PrintSheet(printer, S, PrintJobTitle(QStringLiteral("folder.d/My sheet.xtv")), error));
    EXPECT_EQ(printer.docName(), "folder.d/My sheet");
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    // The paper is the whole A4 page, 21 x 29.7 cm or 595.3 x 841.9 points, not just the plot
    // field that the clipboard gets.
    EXPECT_NEAR(MediaBox(pdf).width(), 595.3, 0.6);
    EXPECT_NEAR(MediaBox(pdf).height(), 841.9, 0.6);
}

// A dot counts only in the last part of the path, after a slash or a backslash: "a.b/c" stays
// whole. Of several extensions only the last goes, so "x.tar.gz" becomes "x.tar".
TEST(PrintJobTitle, DropsOnlyATrailingExtension)
{
    struct
    {
        const char *In, *Out;
    } cases[] = {
        {"sheet.xtv", "sheet"},
        {"data/run 1.xtv", "data/run 1"},
        {"a.b/c", "a.b/c"},
        {"C:\\x.y\\chart", "C:\\x.y\\chart"},
        {"x.tar.gz", "x.tar"},
        {"", ""},
        {"no extension", "no extension"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintJobTitle(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}
