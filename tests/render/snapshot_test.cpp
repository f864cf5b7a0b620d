// The look of the primitives on an image, compared with a reference picture with a tolerance, so that
// small differences of font rasterisation between machines pass and wrong shapes do not.
// TAVEX_UPDATE_GOLDEN=1 writes the references anew.
#include "imagecompare.h"
#include "model/fileformat.h"
#include "model/sheet.h"
#include "render/canvas.h"
#include "render/sheetplot.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

void CompareWithGolden(const QImage &img, const char *name)
{
    CompareWithReference(img, QStringLiteral(TAVEX_FIXTURES "/../render/golden"), name,
                         "TAVEX_UPDATE_GOLDEN");
}

TPlotFont Font(const char *name, double size)
{
    TPlotFont f;
    f.FontName = name;
    f.FontSize = size;
    return f;
}

} // namespace

TEST(Snapshot, Primitives)
{
    // A 6 × 4 cm page at 50 pixels per centimetre.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        TCanvas canvas(&img);
        canvas.SetMapModeIsotropic({0, 400}, {600, -400}, {0, 0}, {300, 200});
        TSheetPlot P(&canvas);
        P.InitGeometry(puMetric, {6, 4}, FRect(0.2, 0.2, 0.2, 0.2));
        P.SetClipWin(FRect(0.2, 0.2, 5.8, 3.8));

        // A row of all marks over a line, on a coloured ground.
        P.PlotArea(FRect(0.2, 3.0, 5.8, 3.7), 0xE0F0FF, bsSolid);
        P.PlotLine(0.3, 3.35, 5.7, 3.35, 0.03);
        for (int m = stDot; m <= stCross; ++m)
            P.PlotMark(0.5 + 0.45 * m, 3.35, TSymbolType(m), 0.3, 0.02, 0x0000C0, -1);

        // Dashed and dotted lines, a steep line clipped at the top and bottom, an arrow.
        P.PlotLine(0.3, 2.7, 5.7, 2.7, 0.04, lsDashed);
        P.PlotLine(0.3, 2.5, 5.7, 2.5, 0.04, lsDotted);
        P.SetLineColor(0x008000);
        P.PlotLine(4.5, -1, 5.5, 6, 0.03);
        TDrawingProperties d = DefaultDrawingProperties(puMetric);
        d.ArrowStyle = asBoth;
        d.HdLength = 0.3;
        d.HdWidth = 0.2;
        d.LWidth = 0.03;
        d.LColor = 0xC00000;
        P.PlotDrawingLine({0.4, 0.4}, {2.0, 1.2}, d);

        // Text with markup, a text box and a rotated caption.
        P.SetTextFont(Font("Arial", 0.3));
        P.SetTextTransparency(true);
        P.PlotText(2.2, 1.9, "x^2^ + a_0_ = !s!", alLeftBottom);
        TTextProperties tp;
        tp.Font = Font("Times New Roman", 0.25);
        tp.Border = true;
        tp.LWidth = 0.02;
        tp.BgColor = 0xD0FFFF;
        P.PlotTextLines({2.0, 0.2}, "*Bold* and \\italic\\\r\n2**3 = 8", tp);
        P.SetTextFont(Font("Arial", 0.25));
        P.SetTextOrientation(90);
        P.PlotText(0.5, 1.5, "Rotated", alCenterBottom);
        canvas.End();
    }
    CompareWithGolden(img, "primitives");
}

TEST(Snapshot, Axes)
{
    // A 12 × 9 cm sheet at 40 pixels per centimetre with one chart and three axes.
    TSheet sheet(puMetric);
    sheet.SetSize({12, 9});
    sheet.SetMargin(FRect(0.5, 0.5, 0.5, 0.5));
    TChart *chart = sheet.AddChart(FloatArea(0, 0, 11, 8));
    chart->FInnerArea = FloatArea(1.5, 1.5, 8, 5.5);
    TAxisItem *x = chart->AddAxis(atHorz);
    x->MinVal = 0;
    x->MaxVal = 10;
    x->GridWidth = 2;
    x->GridTicks = 4;
    x->Caption = "Time";
    x->AUnit = "s";
    x->Properties.GrStyle = lsDotted;
    x->Properties.AxStyles = {asBorder};
    TAxisItem *y = chart->AddAxis(atVert);
    y->ScaleType = stLog;
    y->MinVal = 1;
    y->MaxVal = 1000;
    y->Properties.Precision = 1;
    y->Properties.Notation = noSci;
    y->Properties.AxStyles = {asRotate};
    y->Caption = "Count";
    TAxisItem *t = chart->AddAxis(atHorz);
    t->AxPos = apTopRight;
    t->ScaleType = stTime;
    t->MinVal = DateTimeFromParts(QDate(2024, 3, 4), QTime(0, 0));
    t->MaxVal = t->MinVal + 2;
    t->Properties.DateFormat = "dd.mm.";
    t->Properties.AxStyles = {asDate};

    QImage img(480, 360, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        TCanvas canvas(&img);
        canvas.SetMapModeIsotropic({0, 900}, {1200, -900}, {0, 0}, {480, 360});
        TSheetPlot P(&canvas);
        P.InitSheet(&sheet);
        P.BeginSheet();
        P.InitChart(chart);
        P.NoClipWin();
        for (TAxisItem *a : {x, y, t}) {
            a->InitScale(P.ChartField);
            P.PlotAxis(a);
        }
        canvas.End();
    }
    CompareWithGolden(img, "axes");
}

TEST(Snapshot, MarkRunLooksLikeEveryMarkDrawn)
{
    // Dense marks, many on the same device points: leaving out the covered ones changes no pixel
    // beyond the faint edges that antialiasing would have darkened a little more.
    std::vector<TFPoint> pts;
    uint32_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double noise = double((seed >> 16) % 200) / 1000.0;
        pts.push_back({0.5 + 5.0 * i / 20000, 2 + std::sin(i / 2000.0) + noise});
    }
    QImage images[2];
    for (int k = 0; k < 2; ++k) {
        QImage &img = images[k];
        img = QImage(300, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        TCanvas canvas(&img);
        canvas.SetMapModeIsotropic({0, 400}, {600, -400}, {0, 0}, {300, 200});
        TSheetPlot P(&canvas);
        P.InitGeometry(puMetric, {6, 4}, FRect(0.2, 0.2, 0.2, 0.2));
        if (k == 0) {
            for (const TFPoint &p : pts)
                P.PlotMark(p, stOTriangle, 0.12, 0.02, 0xC00000, 0xFFFFFF);
        } else {
            P.PlotMarks(pts, stOTriangle, 0.12, 0.02, 0xC00000, 0xFFFFFF);
        }
        canvas.End();
    }
    EXPECT_LT(DiffShare(images[0], images[1]), 0.002);
}

// Touching histogram classes show no seam, wherever their common edges fall in the pixels.
TEST(Snapshot, HistogramClassesShowNoSeam)
{
    TSheet sheet(puMetric);
    sheet.SetSize({6, 4});
    sheet.SetMargin(FRect(0.2, 0.2, 0.2, 0.2));
    TChart *chart = sheet.AddChart(FloatArea(0, 0, 5.6, 3.6));
    chart->FInnerArea = FloatArea(0.3, 0.3, 5.0, 3.0);
    TAxisItem *x = chart->AddAxis(atHorz);
    TAxisItem *y = chart->AddAxis(atVert);
    x->MinVal = 0;
    x->MaxVal = 7;
    y->MinVal = 0;
    y->MaxVal = 10;
    x->SetVisible(false);
    y->SetVisible(false);
    TGraphItem *h = chart->AddGraph(gtHisto);
    h->XAxID = x->ItemID();
    h->YAxID = y->ItemID();
    h->Properties.Stripes = 7;
    h->Properties.LWidth = 0;
    h->Properties.LColor = 0x0000C0;
    h->Properties.BColor = 0x0000C0;
    for (int k = 0; k < 7; ++k)
        for (int n = 0; n < 5; ++n)
            h->DataTable.Data.push_back({{k + 0.5, 0}, {}, {}});

    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        TCanvas canvas(&img);
        canvas.SetMapModeIsotropic({0, 400}, {600, -400}, {0, 0}, {300, 200});
        TSheetPlot P(&canvas);
        P.InitSheet(&sheet);
        P.PlotSheet(false);
        canvas.End();
    }
    ASSERT_EQ(h->HistData.Data, std::vector<int32_t>(7, 5));
    // A row through the lower half of the bars, 50 pixels a centimetre: the field runs from x = 25
    // to 275 pixels, the bars up from y = 175 to 100.
    const int row = 150;
    for (int px = 27; px < 273; ++px)
        EXPECT_EQ(img.pixel(px, row), qRgb(0xC0, 0, 0)) << px;
}
