// Pie charts: the slices and their shares, the device operations of a drawn pie (fills before
// outlines, clockwise from 12 o'clock), the colours, the labels that fit, the one report of left-out
// values, hit testing, the legend of slices, and the look on an image.
#include "imagecompare.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "recorder.h"
#include "render/canvas.h"
#include "render/pieplot.h"

#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TDataArray Values(std::initializer_list<double> v)
{
    TDataArray d;
    for (double x : v)
        d.push_back({{x, 0}, {}, {}});
    return d;
}

TPlotFont Font(double size)
{
    TPlotFont f;
    f.FontName = QStringLiteral("DejaVu Sans");
    f.FontSize = size;
    return f;
}

TEST(PieSlices, SharesAnglesAndLeftOutValues)
{
    struct Case
    {
        const char *name;
        TDataArray data;
        std::vector<double> starts, sweeps;
        int skipped;
    } cases[] = {
        {"quarters", Values({1, 1, 2}), {0, 90, 180}, {90, 90, 180}, 0},
        {"one value", Values({5}), {0}, {360}, 0},
        {"bad values left out", Values({-1, 3, NaN, 1, Inf, -Inf}), {0, 270}, {270, 90}, 4},
        {"zero keeps its place", Values({1, 0, 1}), {0, 180, 180}, {180, 0, 180}, 0},
        {"all zero", Values({0, 0}), {0, 0}, {0, 0}, 0},
        {"empty", Values({}), {}, {}, 0},
        {"sum beyond doubles", Values({1e308, 1e308}), {0, 0}, {0, 0}, 0},
    };
    for (const Case &c : cases) {
        const TPieSlices s = ComputePieSlices(c.data);
        EXPECT_EQ(s.Skipped, c.skipped) << c.name;
        ASSERT_EQ(s.Slices.size(), c.starts.size()) << c.name;
        for (size_t i = 0; i < s.Slices.size(); ++i) {
            EXPECT_NEAR(s.Slices[i].Start, c.starts[i], 1e-9) << c.name << i;
            EXPECT_NEAR(s.Slices[i].Sweep, c.sweeps[i], 1e-9) << c.name << i;
        }
    }
    // Rows keep their index in the table, so the legend names the right slice.
    EXPECT_EQ(ComputePieSlices(Values({-1, 3, NaN, 1})).Slices[1].Index, 3);
}

TEST(PieSlices, ColoursAndShareText)
{
    // Shades of a dark fill lighten, of a light fill darken; the first slice has the fill itself.
    const TColor navy = 0x800000; // blue 128
    EXPECT_EQ(PieSliceColor(navy, 0, 4), navy);
    EXPECT_GT((PieSliceColor(navy, 3, 4) & 0xFF), (PieSliceColor(navy, 1, 4) & 0xFF));
    const TColor yellow = 0x00FFFF;
    EXPECT_LT((PieSliceColor(yellow, 3, 4) & 0xFF), 0xFF);
    // White or no fill: a palette whose colours all differ, also beyond its length.
    QSet<TColor> seen;
    for (int i = 0; i < 20; ++i) {
        seen.insert(PieSliceColor(clWhite, i, 20));
        EXPECT_EQ(PieSliceColor(clNone, i, 20), PieSliceColor(clWhite, i, 20));
    }
    EXPECT_EQ(seen.size(), 20);
    EXPECT_EQ(PieShareText(0.25, QLatin1Char('.')), QStringLiteral("25.0 %"));
    EXPECT_EQ(PieShareText(1.0 / 3, QLatin1Char(',')), QStringLiteral("33,3 %"));
}

// The chart of the item tests: its field runs 3 … 11 cm across and 3 … 13 cm up on the paper, so
// the pie has its centre at device point (700, 800) and a radius of 0.45 × 8 cm = 360 device units.
class Pie : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.SetSize({21, 29.7});
        S.SetMargin(FRect(2, 2, 2, 2));
        TSheetProperties sp = S.Properties();
        sp.FPlotFont = Font(0.4);
        S.SetProperties(sp);
        S.SetDecimalSeparator(QLatin1Char('.'));
        C = S.AddChart(FloatArea(0, 0, 10, 12));
        G = C->AddGraph(gtPie);
        G->Properties.LColor = 0xFF0000; // blue
        G->Properties.LWidth = 0.05;
        G->Properties.BColor = 0x000080; // dark red
        C->SetChartColor(clWhite);
        P.InitSheet(&S);
        P.LogState = true;
        Prev = SetMessages(&Recorder);
    }
    void TearDown() override { SetMessages(Prev); }
    QStringList Plot()
    {
        C->FInnerArea = FloatArea(1, 1, 8, 10);
        P.InitChart(C);
        P.Clear();
        P.PlotItem(G);
        return P.Log;
    }
    QStringList Matching(const QStringList &log, const char *pattern) const
    {
        return log.filter(QRegularExpression(QString::fromLatin1(pattern)));
    }

    TSheet S{puMetric};
    TChart *C = nullptr;
    TGraphItem *G = nullptr;
    TRecordingPlot P;
    TMessageRecorder Recorder;
    IMessages *Prev = nullptr;
};

TEST_F(Pie, SlicesRunClockwiseFromTwelveFilledFirstThenOutlined)
{
    G->DataTable.Data = Values({1, 3});
    const QStringList log = Plot();
    const QStringList polys = Matching(log, "^P ");
    ASSERT_EQ(polys.size(), 4) << log.join(QLatin1Char('\n')).toStdString();
    // Two fills, then two outlines of the same figures.
    EXPECT_TRUE(polys[0].endsWith(" F"));
    EXPECT_TRUE(polys[1].endsWith(" F"));
    EXPECT_EQ(polys[2].chopped(2), polys[0].chopped(2));
    EXPECT_EQ(polys[3].chopped(2), polys[1].chopped(2));
    // The first slice: the centre, 12 o'clock, then to the right, ending at 3 o'clock.
    const QStringList p0 = polys[0].split(QLatin1Char(' '));
    EXPECT_EQ(p0.mid(1, 4), (QStringList{"700", "800", "700", "1160"}));
    EXPECT_GT(p0[5].toInt(), 700);
    EXPECT_EQ(p0.mid(p0.size() - 3, 2), (QStringList{"1060", "800"}));
    // The second starts there and goes round to 12 o'clock again.
    const QStringList p1 = polys[1].split(QLatin1Char(' '));
    EXPECT_EQ(p1.mid(1, 4), (QStringList{"700", "800", "1060", "800"}));
    EXPECT_EQ(p1.mid(p1.size() - 3, 2), (QStringList{"700", "1160"}));
    // Fill colours: the fill itself, then a lighter shade; outlines in the line colour and width.
    const int firstFill = int(log.indexOf(polys[0]));
    EXPECT_EQ(log.mid(0, firstFill).filter(QStringLiteral("FC ")).last(), QStringLiteral("FC 128"));
    EXPECT_TRUE(log.contains(QStringLiteral("FC %1").arg(PieSliceColor(0x000080, 1, 2))));
    const int firstOutline = int(log.indexOf(polys[2]));
    const QStringList before = log.mid(0, firstOutline);
    EXPECT_EQ(before.filter(QStringLiteral("LC ")).last(), QStringLiteral("LC %1").arg(0xFF0000));
    EXPECT_EQ(before.filter(QRegularExpression(QStringLiteral("^W "))).last(), QStringLiteral("W 5"));
    // Both shares are labelled, and the pie is its outline and hit area (relative to the plot
    // field, where the centre lies at (5, 6)).
    EXPECT_EQ(Matching(log, "^T .*'25.0 %'$").size(), 1);
    EXPECT_EQ(Matching(log, "^T .*'75.0 %'$").size(), 1);
    const TFRect o = G->GetOutLine();
    EXPECT_NEAR(o.Left, 1.4, 1e-9);
    EXPECT_NEAR(o.Right, 8.6, 1e-9);
    EXPECT_NEAR(o.Top, 9.6, 1e-9);
    EXPECT_EQ(G->HitsItem({5, 5}, 0.1), iaFixed);
    EXPECT_EQ(G->HitsItem({5, 9.5}, 0.1), iaFixed);
    EXPECT_EQ(G->HitsItem({8.5, 9.5}, 0.1), iaNone);
    EXPECT_TRUE(Recorder.Errors.isEmpty());
}

TEST_F(Pie, SmallSlicesGoWithoutLabelAndTransparentPiesAreOutlinesOnly)
{
    G->DataTable.Data = Values({1, 1000});
    QStringList log = Plot();
    EXPECT_EQ(Matching(log, "^T ").size(), 1) << "only the big slice holds its label";
    EXPECT_EQ(Matching(log, "^T .*'99.9 %'$").size(), 1);

    G->Properties.Transparent = true;
    log = Plot();
    EXPECT_EQ(Matching(log, "^P .* F$").size(), 0);
    EXPECT_EQ(Matching(log, "^P .* O$").size(), 2);

    // A single value is a whole circle, without a radius in its outline.
    G->DataTable.Data = Values({4});
    log = Plot();
    const QStringList polys = Matching(log, "^P ");
    ASSERT_EQ(polys.size(), 1);
    EXPECT_FALSE(polys[0].contains(QStringLiteral(" 700 800 "))) << "no centre point";
    EXPECT_EQ(Matching(log, "^T .*'100.0 %'$").size(), 1);
}

TEST_F(Pie, LeftOutValuesAreReportedOncePerEdit)
{
    G->DataTable.Data = Values({2, -1, NaN, 2});
    const QStringList log = Plot();
    EXPECT_EQ(Matching(log, "^P .* F$").size(), 2);
    Plot();
    // A note, not an error: the pie of the other values is drawn, and an export succeeds.
    EXPECT_TRUE(Recorder.Errors.isEmpty());
    ASSERT_EQ(Recorder.Infos.size(), 1);
    EXPECT_TRUE(Recorder.Infos[0].contains(QStringLiteral("2 values"))) << Recorder.Infos[0].toStdString();
    G->Reset(); // as an edit does
    Plot();
    EXPECT_EQ(Recorder.Infos.size(), 2);
    // Nothing to draw is no fault.
    G->DataTable.Data = Values({0, 0});
    EXPECT_TRUE(Matching(Plot(), "^P ").isEmpty());
    G->DataTable.Data.clear();
    EXPECT_TRUE(Matching(Plot(), "^P ").isEmpty());
    EXPECT_EQ(Recorder.Infos.size(), 2);
}

TEST_F(Pie, LegendListsTheSlicesByTheLinesOfItsText)
{
    G->DataTable.Data = Values({1, -5, 2, 3.5});
    G->Reset();
    TTextItem *legend = C->AddText(ttLegend);
    legend->CurveID = G->ItemID();
    legend->Text = QStringLiteral("Apples\r\nPears");
    legend->Properties.Font = Font(0.4);
    legend->FPosition = {1, 1};
    C->FInnerArea = FloatArea(1, 1, 8, 10);
    P.InitChart(C);
    P.Clear();
    P.PlotItem(legend);
    const QStringList texts = Matching(P.Log, "^T ");
    ASSERT_EQ(texts.size(), 3) << P.Log.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral("'Apples'")));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("'Pears'")));
    EXPECT_TRUE(texts[2].endsWith(QStringLiteral("'3.5'"))) << "a slice without a name shows its value";
    // Rows from the top: the first slice's sample lies highest.
    auto y = [](const QString &t) { return t.split(QLatin1Char(' '))[2].toInt(); };
    EXPECT_GT(y(texts[0]), y(texts[1]));
    EXPECT_GT(y(texts[1]), y(texts[2]));
    EXPECT_TRUE(P.Log.contains(QStringLiteral("FC %1").arg(PieSliceColor(0x000080, 2, 3))));
    EXPECT_GT(legend->GetOutLine().Top, legend->GetOutLine().Bottom);
}

TEST(PieSnapshot, PieAndLegendOnAnImage)
{
    TSheet sheet(puMetric);
    sheet.SetSize({8, 5});
    sheet.SetMargin(FRect(0.2, 0.2, 0.2, 0.2));
    TSheetProperties sp = sheet.Properties();
    sp.FPlotFont = Font(0.3);
    sheet.SetProperties(sp);
    TChart *chart = sheet.AddChart(FloatArea(0, 0, 7.6, 4.6));
    chart->SetChartColor(clWhite);
    TGraphItem *g = chart->AddGraph(gtPie);
    g->Properties.LColor = clBlack;
    g->Properties.LWidth = 0.03;
    g->Properties.BColor = clWhite; // the palette
    g->DataTable.Data = Values({40, 25, 15, 12, 5, 3});
    TTextItem *legend = chart->AddText(ttLegend);
    legend->CurveID = g->ItemID();
    legend->Text = QStringLiteral("North\r\nEast\r\nSouth\r\nWest\r\nCentre\r\nOther");
    legend->Properties.Font = Font(0.25);
    legend->Properties.Border = true;
    legend->Properties.LWidth = 0.02;
    legend->FPosition = {0.4, 0.6};
    chart->FInnerArea = FloatArea(0.2, 0.2, 7.2, 4.2);

    QImage img(400, 250, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        TCanvas canvas(&img);
        canvas.SetMapModeIsotropic({0, 500}, {800, -500}, {0, 0}, {400, 250});
        TSheetPlot P(&canvas);
        P.InitSheet(&sheet);
        P.PlotSheet(false);
        canvas.End();
    }
    CompareWithReference(img, QStringLiteral(TAVEX_FIXTURES "/../render/golden"), "pie",
                         "TAVEX_UPDATE_GOLDEN");
}

} // namespace
