// Sheet plotting and the drawing of every item kind, checked on the device operations they produce
// and on the outlines and hit points they leave behind.
#include "model/alignrange.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "recorder.h"
#include "render/textplace.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// The recorder with the hit point limit within reach.
class TPlot : public TRecordingPlot
{
public:
    using TSheetPlot::HitPoints;
};

// A metric A4 sheet with 2 cm margins holding one chart whose field is 8 × 10 cm at (1, 1) of the plot
// field, i.e. 3 … 11 cm across and 3 … 13 cm up on the paper, with axes 0 … 8 (x) and 0 … 10 (y):
// one axis unit is one centimetre and a data point (x, y) lands at device point (300 + 100x, 300 + 100y).
class Items : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.SetSize({21, 29.7});
        S.SetMargin(FRect(2, 2, 2, 2));
        S.SetSheetColor(0xEEEEEE);
        C = S.AddChart(FloatArea(0, 0, 10, 12));
        X = C->AddAxis(atHorz);
        Y = C->AddAxis(atVert);
        X->MinVal = 0;
        X->MaxVal = 8;
        Y->MinVal = 0;
        Y->MaxVal = 10;
        // Hidden axes still scale; the tests of whole sheets are not about their ticks.
        X->SetVisible(false);
        Y->SetVisible(false);
        C->SetChartColor(clWhite);
        P.InitSheet(&S);
    }
    // The chart's field is set after the items, which may have moved it.
    void Plot()
    {
        C->FInnerArea = FloatArea(1, 1, 8, 10);
        P.Clear();
        P.PlotSheet(false);
    }
    // The log from the first operation of the item at index i onwards is hard to find in a sheet run;
    // draw the item alone instead, with the chart prepared as the sheet run prepares it.
    QStringList PlotOne(TChartItem *AItem)
    {
        C->FInnerArea = FloatArea(1, 1, 8, 10);
        P.InitChart(C);
        X->InitScale(P.ChartField);
        Y->InitScale(P.ChartField);
        P.NoClipWin();
        P.Clear();
        P.PlotItem(AItem);
        return P.Log;
    }
    TCurveItem *Curve(std::initializer_list<TFPoint> pts)
    {
        TCurveItem *c = C->AddCurve();
        c->XAxID = X->ItemID();
        c->YAxID = Y->ItemID();
        for (TFPoint p : pts)
            c->DataTable.Data.push_back({p, {}, {}});
        c->DataTable.Count = int32_t(c->DataTable.Data.size());
        c->Properties.JoinMode = jmLine;
        c->Properties.SymType = stNone;
        c->Properties.LStyle = lsSolid;
        c->Properties.LWidth = 0.02;
        c->Properties.SymSize = 0.2;
        return c;
    }

    TSheet S{puMetric};
    TChart *C = nullptr;
    TAxisItem *X = nullptr, *Y = nullptr;
    TPlot P;
    TMessageRecorder Msgs;
    TScopedMessages Scope{&Msgs};
};

QStringList L(std::initializer_list<const char *> lines)
{
    QStringList r;
    for (const char *s : lines)
        r << QString::fromLatin1(s);
    return r;
}

} // namespace

TEST_F(Items, SheetRunPaintsBackgroundChartAndBorderBeforeTheItems)
{
    C->SetBorder({true, 0.05, 0x0000FF, lsDotted});
    Curve({{1, 1}, {2, 2}});
    Plot();
    // Sheet ground over the plot field, the chart's colour over its field, its border solid although
    // its stored style is dotted, then the curve.
    EXPECT_EQ(P.Log, L({"R 200 2770 1900 200", "M 0 0", "R 300 1300 1100 300", "M 300 300", "L 300 1300",
                        "M 300 1300", "L 1100 1300", "M 1100 1300", "L 1100 300", "M 1100 300", "L 300 300",
                        "M 400 400", "L 500 500"}));
    EXPECT_FALSE(P.Clip());
}

TEST_F(Items, HiddenDeletedAndTransparentThingsAreLeftOut)
{
    TCurveItem *hidden = Curve({{1, 1}, {2, 2}});
    hidden->SetVisible(false);
    TCurveItem *deleted = Curve({{1, 1}, {3, 3}});
    deleted->SetDeleted(true);
    C->SetChartColor(clNone);
    TChart *other = S.AddChart(FloatArea(0, 0, 5, 5));
    other->SetVisible(false);
    other->SetChartColor(0xFF);
    Plot();
    EXPECT_EQ(P.Log, L({"R 200 2770 1900 200", "M 0 0"}));
}

TEST_F(Items, CurveJoinsErrorBarsAndMarks)
{
    TCurveItem *c = Curve({{1, 1}, {2, 3}, {3, 2}});
    c->Properties.SymType = stSquare;
    c->Properties.ErrorBars = {ebShowY};
    c->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
    c->DataTable.Data[1].PErr = {0, 0.5};
    P.LogState = true;
    const QStringList log = PlotOne(c);
    P.LogState = false;
    const QStringList expected =
        L({// the join, one polyline
           "W 2", "LC 0", "W 2", "M 400 400", "L 500 600", "L 600 500",
           // error bars of +-0.5 with caps of half the mark size, before the marks, as the union of
           // their lines: columns, then rows, each from left and bottom; the bars of no length are
           // thinned away as every clipped line shorter than the smallest distance, and their two
           // caps on one row are one line
           "W 5", "LC 0", "M 500 550", "L 500 650", "M 390 400", "L 410 400", "M 590 500", "L 610 500",
           "M 490 550", "L 510 550", "M 490 650", "L 510 650",
           // marks on the chart's white, each leaving the pen at its centre
           "W 2", "FC 16777215", "LC 16777215", "C 400 400 12 F", "FC 0", "LC 0", "S 400 400 10 F",
           "M 400 400", "W 2", "FC 16777215", "LC 16777215", "C 500 600 12 F", "FC 0", "LC 0",
           "S 500 600 10 F", "M 500 600", "W 2", "FC 16777215", "LC 16777215", "C 600 500 12 F", "FC 0",
           "LC 0", "S 600 500 10 F", "M 600 500"});
    EXPECT_EQ(log, expected);
    EXPECT_EQ(c->OutLine(), FRect(2, 2, 4, 4));
    ASSERT_TRUE(c->HitData.Available);
    EXPECT_EQ(c->HitData.Data, (std::vector<TFPoint>{{2, 2}, {3, 4}, {4, 3}}));
}

// Error bars are clipped to the field like the marks: a bar ends at the field's edge without a cap
// there, and the bar of a point outside the field is not drawn.
TEST_F(Items, ErrorBarsEndAtTheFieldEdgeWithoutTheirCap)
{
    struct Case
    {
        const char *Name;
        TFPoint Point, Error;
        TErrorBars Bars;
        TScaleType YScale;
        QStringList Log;
    };
    const Case cases[] = {
        {"inside",
         {2, 5},
         {0, 1},
         {ebShowY},
         stLin,
         L({"M 500 700", "L 500 900", "M 490 700", "L 510 700", "M 490 900", "L 510 900"})},
        {"beyond the top",
         {2, 9},
         {0, 3},
         {ebShowY},
         stLin,
         L({"M 500 900", "L 500 1300", "M 490 900", "L 510 900"})},
        {"beyond both ends", {2, 5}, {0, 20}, {ebShowY}, stLin, L({"M 500 300", "L 500 1300"})},
        {"left of the field",
         {1, 5},
         {3, 0},
         {ebShowX},
         stLin,
         L({"M 700 790", "L 700 810", "M 300 800", "L 700 800"})},
        {"point outside the range", {9, 5}, {0, 1}, {ebShowY}, stLin, {}},
        // 10 - 20 has no logarithm: the bar goes down to the field's bottom, not to the paper's.
        {"logarithmic end below zero",
         {2, 10},
         {0, 20},
         {ebShowY},
         stLog,
         L({"M 500 300", "L 500 792", "M 490 792", "L 510 792"})},
    };
    for (const Case &c : cases) {
        Y->ScaleType = c.YScale;
        Y->MinVal = c.YScale == stLog ? 1 : 0;
        Y->MaxVal = c.YScale == stLog ? 1000 : 10;
        TCurveItem *curve = Curve({c.Point});
        curve->Properties.JoinMode = jmNone;
        curve->Properties.ErrorBars = c.Bars;
        curve->DataTable.DataCols = {dcValX, dcValY, dcErrSX, dcErrSY};
        curve->DataTable.Data[0].PErr = c.Error;
        EXPECT_EQ(PlotOne(curve), c.Log) << c.Name;
        curve->SetDeleted(true);
    }
}

TEST_F(Items, TransparentChartGivesMarksTheSheetColour)
{
    C->SetChartColor(clNone);
    TCurveItem *c = Curve({{1, 1}});
    c->Properties.SymType = stDot;
    P.LogState = true;
    const QStringList log = PlotOne(c);
    EXPECT_TRUE(log.contains("FC 15658734")) << log.join(" | ").toStdString();
    EXPECT_FALSE(log.contains("FC 16777215"));
}

TEST_F(Items, CurveWithoutItsAxisDrawsNothingAndKeepsItsOutline)
{
    TCurveItem *c = Curve({{1, 1}, {2, 2}});
    Plot();
    const TFRect before = c->OutLine();
    ASSERT_TRUE(c->HitData.Available);
    c->XAxID = 0x7777;
    EXPECT_TRUE(PlotOne(c).isEmpty());
    EXPECT_EQ(c->OutLine(), before);
    EXPECT_FALSE(c->HitData.Available);
    // An identity that names an item which is no axis is as good as none.
    c->XAxID = c->ItemID();
    EXPECT_TRUE(PlotOne(c).isEmpty());
}

TEST_F(Items, LargeTablesKeepEveryKthPointForHitTests)
{
    TCurveItem *c = Curve({});
    for (int i = 0; i < 1000; ++i)
        c->DataTable.Data.push_back({{i * 0.008, 5}, {}, {}});
    P.HitPoints = 50;
    PlotOne(c);
    ASSERT_EQ(c->HitData.Data.size(), 50u);
    for (size_t j = 0; j < 50; ++j)
        EXPECT_NEAR(c->HitData.Data[j].X, 1 + double(20 * j) * 0.008, 1e-9) << j;
}

TEST_F(Items, BadValuesAndBadAxesDrawNothingForTheirPoints)
{
    TCurveItem *c = Curve({{1, 1}, {2, NaN}, {3, 3}, {Inf, 4}, {5, 5}, {6, 6}});
    c->Properties.SymType = stDot;
    const QStringList log = PlotOne(c);
    // The line breaks around every bad point; no mark stands for one.
    EXPECT_EQ(log.filter(QRegularExpression("^[ML] [0-9]+ [0-9]+$")).mid(0, 4),
              L({"M 400 400", "M 600 600", "M 800 800", "L 900 900"}));
    EXPECT_EQ(log.filter(QRegularExpression("^C .* 10 F$")).size(), 4);
    EXPECT_EQ(c->OutLine(), FRect(2, 2, 7, 7));
    EXPECT_EQ(c->HitData.Data.size(), 4u);

    struct TAxisCase
    {
        const char *Name;
        double Min, Max;
        TScaleType Scale;
    } cases[] = {
        {"empty", 3, 3, stLin},
        {"reversed", 8, 0, stLin},
        {"not finite", 0, Inf, stLin},
        {"log from zero", 0, 10, stLog},
        {"inverse across zero", -1, 1, stInv},
    };
    for (const TAxisCase &a : cases) {
        X->MinVal = a.Min;
        X->MaxVal = a.Max;
        X->ScaleType = a.Scale;
        EXPECT_TRUE(PlotOne(c).isEmpty()) << a.Name;
        EXPECT_FALSE(c->HitData.Available) << a.Name;
    }
}

TEST_F(Items, SplineJoinsTheValidSamplesAcrossGaps)
{
    TCurveItem *c = Curve({{1, 1}, {3, 3}});
    c->Properties.JoinMode = jmSpline;
    c->SplineData.Computed = true;
    c->SplineData.Data = {{true, 1, 1}, {false, 2, 2}, {false, 2.5, 2}, {true, 3, 3}, {true, 4, 1}};
    Plot();
    EXPECT_EQ(P.Log.mid(3), L({"M 400 400", "L 600 600", "L 700 400"}));
    EXPECT_EQ(c->HitData.Data, (std::vector<TFPoint>{{2, 2}, {4, 4}, {5, 2}}));
    EXPECT_TRUE(Msgs.Errors.isEmpty());
}

TEST_F(Items, BestFitsAndFunctionsFollowTheirData)
{
    TCurveItem *c = Curve({{1, 1}, {2, 2}, {3, 3}});
    c->Properties.JoinMode = jmNone;
    TFitItem *fit = C->AddFit();
    fit->CurveID = c->ItemID();
    fit->Properties.LStyle = lsSolid;
    fit->Properties.LColor = 0x00FF00;
    Plot();
    ASSERT_TRUE(fit->FitData.Computed) << Msgs.Errors.join("; ").toStdString();
    EXPECT_TRUE(fit->HitData.Available);
    EXPECT_NEAR(fit->OutLine().Left, 2, 1e-6);
    EXPECT_NEAR(fit->OutLine().Top, 4, 1e-6);

    // Dashed: the pattern (a period of 1 cm, half of it ink) is stretched to begin and end with
    // ink: 2 cm hold two periods and a dash of 0.8 cm each.
    fit->FitData.Data = {{true, 0, 0}, {false, 1, 1}, {true, 2, 0}};
    fit->Properties.LStyle = lsDashed;
    fit->Properties.LWidth = 0.1;
    EXPECT_EQ(PlotOne(fit),
              L({"M 300 300", "L 340 300", "M 380 300", "L 420 300", "M 460 300", "L 500 300"}));

    // A fit of an item that is not a curve draws nothing; so does one not yet computed.
    fit->CurveID = Y->ItemID();
    EXPECT_TRUE(PlotOne(fit).isEmpty());
    fit->CurveID = c->ItemID();
    fit->FitData.Computed = false;
    EXPECT_TRUE(PlotOne(fit).isEmpty());
    EXPECT_FALSE(fit->HitData.Available);

    TFunctionItem *f = C->AddFunction();
    f->XAxID = X->ItemID();
    f->YAxID = Y->ItemID();
    f->Properties.Formula = "X/2";
    f->Properties.LStyle = lsSolid;
    Plot();
    ASSERT_TRUE(f->FuncData.Computed) << Msgs.Errors.join("; ").toStdString();
    EXPECT_NEAR(f->OutLine().Left, 1, 1e-9);
    EXPECT_NEAR(f->OutLine().Right, 9, 1e-9);
    EXPECT_NEAR(f->OutLine().Top, 5, 1e-9);
    EXPECT_TRUE(f->HitData.Available);
}

// The pattern runs on along the path, through corners and over segments much shorter than a dash,
// and restarts after a gap; the dashes reach both ends of every piece.
TEST_F(Items, DashesCoverThePathOfASolidLine)
{
    TFunctionItem *f = C->AddFunction();
    f->XAxID = X->ItemID();
    f->YAxID = Y->ItemID();
    f->Properties.LWidth = 0.02; // dashes of 0.1 cm every 0.2 cm
    f->FuncData.Computed = true;
    // 401 samples 0.02 cm apart from 0 to 8 along y = 1, a gap at x = 4, and a corner at x = 6 where
    // the line turns up to y = 3.
    for (int i = 0; i <= 400; ++i) {
        const double x = i * 0.02;
        f->FuncData.Data.push_back({i != 200, x, x <= 6 ? 1 : 1 + (x - 6)});
    }
    struct TPiece
    {
        int x0, y0, x1, y1;
    };
    std::map<TLineStyle, int> moves;
    auto pieces = [&](TLineStyle AStyle) {
        f->Properties.LStyle = AStyle;
        std::vector<TPiece> r;
        const QStringList log = PlotOne(f);
        moves[AStyle] = int(log.filter(QRegularExpression("^M ")).size());
        for (int i = 0; i + 1 < log.size(); ++i) {
            const QStringList a = log[i].split(' '), b = log[i + 1].split(' ');
            if (b[0] == "L")
                r.push_back({a[1].toInt(), a[2].toInt(), b[1].toInt(), b[2].toInt()});
        }
        return r;
    };
    const std::vector<TPiece> solid = pieces(lsSolid), dashed = pieces(lsDashed), dotted = pieces(lsDotted);
    ASSERT_FALSE(solid.empty());
    // 3.98 cm of path before the gap and 1.98 + 2√2 = 4.81 cm after it hold 19 and 24 periods of
    // about 0.2 cm and one more dash each.
    EXPECT_EQ(moves[lsDashed], 20 + 25);
    EXPECT_GT(moves[lsDotted], moves[lsDashed]);
    // Both pieces of the path start and end where the solid line does.
    for (const std::vector<TPiece> *p : {&dashed, &dotted}) {
        EXPECT_EQ(p->front().x0, 300);
        EXPECT_EQ(p->back().x1, solid.back().x1);
        EXPECT_EQ(p->back().y1, solid.back().y1);
        EXPECT_EQ(p->back().y1, 300 + 300);
        bool left = false, right = false;
        for (const TPiece &q : *p) {
            EXPECT_FALSE(q.x0 < 698 && q.x1 > 702) << "no dash crosses the gap";
            left |= q.x1 == 698;  // the last sample before the gap
            right |= q.x0 == 702; // the first one after it
        }
        EXPECT_TRUE(left && right);
    }
    // Half of each period is ink: L (n + 1) / 2 / (n + 1/2) for n periods on a length L.
    double ink = 0;
    for (const TPiece &q : dashed)
        ink += std::hypot(q.x1 - q.x0, q.y1 - q.y0);
    const double second = 198 + 200 * std::sqrt(2.0);
    EXPECT_NEAR(ink, 398 * 20 / 2 / 19.5 + second * 25 / 2 / 24.5, 5);

    // A power law on log-log axes: its samples, even in x, crowd together at the right end, where
    // each segment is far shorter than a dash. The dashed line still reaches the axis end.
    X->ScaleType = Y->ScaleType = stLog;
    X->MinVal = 0.1;
    X->MaxVal = 100;
    Y->MinVal = 0.001;
    Y->MaxVal = 10000;
    f->Properties.Formula = QStringLiteral("50*x^-2");
    f->Properties.LWidth = 0.03;
    f->FuncData = TFuncData();
    for (TLineStyle style : {lsSolid, lsDashed}) {
        f->Properties.LStyle = style;
        f->Reset();
        Plot();
        ASSERT_TRUE(f->FuncData.Computed) << style;
        const QStringList log = PlotOne(f);
        ASSERT_FALSE(log.isEmpty()) << style;
        // x = 100 lies at the field's right edge, 1100; y = 0.005 at 300 + 1000 (log 0.005 + 3) / 7.
        EXPECT_EQ(log.back(),
                  QStringLiteral("L 1100 %1").arg(std::lround(300 + 1000 * (std::log10(0.005) + 3) / 7)))
            << style;
    }
}

TEST_F(Items, FailingComputationIsReportedAndTriedAgainAtTheNextPlot)
{
    TFunctionItem *f = C->AddFunction();
    f->XAxID = X->ItemID();
    f->YAxID = 0x7777;
    Plot();
    Plot();
    EXPECT_EQ(Msgs.Errors.size(), 2);
    EXPECT_FALSE(f->FuncData.Computed);
}

// Items listed before their axes are computed on axes already scaled for the field: a dashed line
// takes its number of samples from its length on the sheet, 8 cm here, not from the unscaled range.
TEST_F(Items, ItemsListedBeforeTheirAxesComputeOnScaledAxes)
{
    X->MaxVal = 100;
    TFunctionItem *f = C->AddFunction();
    f->XAxID = X->ItemID();
    f->YAxID = Y->ItemID();
    f->Properties.Formula = "X/10";
    TCurveItem *spline = Curve({{0, 0}, {30, 3}, {60, 6}, {100, 10}});
    spline->Properties.JoinMode = jmSpline;
    TFitItem *fit = C->AddFit();
    fit->CurveID = spline->ItemID();
    fit->Properties.FitOrder = 2;
    for (TLineStyle *style : {&f->Properties.LStyle, &spline->Properties.LStyle, &fit->Properties.LStyle})
        *style = lsDashed;
    f->Properties.LWidth = spline->Properties.LWidth = fit->Properties.LWidth = 0.02;
    // The axes go to the end of the list.
    C->ExchangeItems(0, C->ItemCount() - 1);
    C->ExchangeItems(1, C->ItemCount() - 2);
    ASSERT_EQ(C->GetChartItem(C->ItemCount() - 1), X);
    ASSERT_EQ(C->GetChartItem(C->ItemCount() - 2), Y);
    Plot();
    // round(8 / (6 × 0.02)) = 67 intervals, 68 samples.
    EXPECT_EQ(f->FuncData.Data.size(), 68u);
    EXPECT_EQ(spline->SplineData.Data.size(), 68u);
    EXPECT_EQ(fit->FitData.Data.size(), 68u);
    EXPECT_TRUE(Msgs.Errors.isEmpty()) << Msgs.Errors.join(" | ").toStdString();
}

TEST_F(Items, BarsRiseFromTheChartBottomWhateverTheirValue)
{
    TGraphItem *g = C->AddGraph(gtBar);
    g->XAxID = X->ItemID();
    g->YAxID = Y->ItemID();
    g->DataTable.Data = {{{2, 4}, {}, {}}, {{4, -2}, {}, {}}};
    g->Properties.BWidth = 1;
    g->Properties.BOffset = 0.5;
    g->Properties.LWidth = 0.1;
    g->Properties.BColor = 0xFF;
    const QStringList log = PlotOne(g);
    EXPECT_EQ(log.filter("R "), L({"R 500 700 600 305", "R 700 100 800 305"}));
    EXPECT_EQ(g->OutLine(), FRect(3, 1, 6, 5));
    EXPECT_EQ(g->HitData.Data, (std::vector<TFPoint>{{3, 5}, {5, -1}}));

    g->Properties.Transparent = true;
    EXPECT_TRUE(PlotOne(g).filter("R ").isEmpty());
}

TEST_F(Items, HistogramClassesShareTheChartWidth)
{
    TGraphItem *h = C->AddGraph(gtHisto);
    h->XAxID = X->ItemID();
    h->YAxID = Y->ItemID();
    h->Properties.Stripes = 4;
    h->Properties.LWidth = 0;
    h->HistData = {true, {1, 3, 0, 2}};
    // The x axis range plays no part in where the classes go.
    X->MinVal = 100;
    X->MaxVal = 5000;
    const QStringList log = PlotOne(h);
    // All classes filled as one area under the staircase, so that no seam shows between them.
    EXPECT_TRUE(log.filter("R ").isEmpty());
    EXPECT_EQ(log.filter("P "),
              L({"P 300 300 300 400 500 400 500 600 700 600 700 300 900 300 900 500 1100 500 "
                 "1100 300 F"}));
    const std::vector<TFPoint> stairs = {{1, 1}, {1, 2}, {3, 2}, {3, 4}, {5, 4},
                                         {5, 1}, {7, 1}, {7, 3}, {9, 3}, {9, 1}};
    EXPECT_EQ(h->HitData.Data, stairs);
    EXPECT_EQ(h->OutLine(), FRect(1, 1, 9, 4));
    // No base line while the zero lies on the chart's bottom; one when it lies above.
    EXPECT_EQ(log.filter("L ").size(), 9);
    Y->MinVal = -2;
    EXPECT_EQ(PlotOne(h).filter("L ").size(), 10);
    EXPECT_NEAR(h->HitData.Data[0].Y, 1 + 10.0 * 2 / 12, 1e-9);

    // Counts for fewer classes than the graph has (an edit not yet computed) draw nothing.
    h->Properties.Stripes = 6;
    EXPECT_TRUE(PlotOne(h).isEmpty());
}

TEST_F(Items, FitResultTextWithoutAResultSaysSo)
{
    TCurveItem *c = Curve({{1, 1}});
    TFitItem *fit = C->AddFit();
    fit->CurveID = c->ItemID();
    // The message and the description are plain text, drawn as they read.
    fit->SetDescription("k_B*T fit");
    TTextItem *t = C->AddText(ttFitResult);
    t->CurveID = fit->ItemID();
    t->Properties.Font.FontName = "DejaVu Sans";
    t->Properties.Font.FontSize = 0.4;
    t->SetOutLine(FRect(0, 0, 0, 0));
    const QStringList log = PlotOne(t);
    ASSERT_EQ(log.filter("T ").size(), 1) << log.join(" | ").toStdString();
    EXPECT_TRUE(log.filter("T ")[0].endsWith("'No best-fit from k_B*T fit available!'"))
        << log.join(" | ").toStdString();
    EXPECT_NE(t->OutLine(), FRect(0, 0, 0, 0));

    // A result with its description: the description as it reads, the coefficients in markup.
    c->DataTable.Data = {{{1, 1}, {}, {}}, {{2, 3}, {}, {}}, {{3, 5}, {}, {}}};
    fit->Properties.FitOrder = 1;
    fit->Reset();
    fit->ComputeFit();
    ASSERT_TRUE(fit->FitData.Computed);
    t->Options = {toDesc};
    const QStringList result = PlotOne(t).filter("T ");
    ASSERT_FALSE(result.isEmpty());
    EXPECT_TRUE(result[0].endsWith("'k_B*T fit:'")) << result.join(" | ").toStdString();
    EXPECT_TRUE(result.join('|').contains("'a'")) << result.join(" | ").toStdString();

    // A result text naming no fit draws nothing and keeps its outline.
    t->CurveID = c->ItemID();
    const TFRect before = t->OutLine();
    EXPECT_TRUE(PlotOne(t).isEmpty());
    EXPECT_EQ(t->OutLine(), before);
}

// "Align range" on data from 150 to 400 gives a Y axis whose automatic labels in fixed notation once
// read 1.5E2 … 4E2; fixed notation writes fixed texts.
TEST_F(Items, FixedLabelsOfAnAlignedAxisHaveNoExponent)
{
    Curve({{0, 150}, {4, 275}, {8, 400}});
    Y->SetVisible(true);
    ASSERT_EQ(Y->Properties.Notation, noFixed);
    ASSERT_EQ(Y->Properties.Precision, 0);
    C->FInnerArea = FloatArea(1, 1, 8, 10);
    ASSERT_TRUE(AlignAxisRange(*Y, 150, 400, CurveAlignMargin));
    QStringList labels;
    static const QRegularExpression text(QStringLiteral("^T .* '(.*)'$"));
    for (const QString &line : PlotOne(Y))
        if (const auto m = text.match(line); m.hasMatch())
            labels << m.captured(1);
    ASSERT_GE(labels.size(), 3) << labels.join(" | ").toStdString();
    for (const QString &l : labels) {
        bool whole = false;
        const int v = l.toInt(&whole);
        EXPECT_TRUE(whole && v >= 100 && v <= 450) << l.toStdString();
    }
    EXPECT_TRUE(labels.contains("400")) << labels.join(" | ").toStdString();
}

TEST_F(Items, TextsImagesAndDrawingsSitRelativeToTheirChart)
{
    TTextItem *t = C->AddText(ttText);
    t->Text = "A";
    t->Properties.Font.FontName = "DejaVu Sans";
    t->Properties.Font.FontSize = 0.5;
    t->FPosition = {1, 2};
    const QStringList text = PlotOne(t);
    ASSERT_EQ(text.filter("T ").size(), 1);
    EXPECT_TRUE(text.filter("T ")[0].startsWith("T 400 ")) << text.join(" | ").toStdString();
    EXPECT_NEAR(t->OutLine().Left, 2 - 0.25, 1e-9);
    EXPECT_NEAR(t->OutLine().Bottom, 3 - 0.25, 1e-9);

    TImageItem *img = C->AddImage();
    img->FImage = QImage(4, 3, QImage::Format_RGB32);
    img->FArea = FloatArea(1, 1, 2, 1.5);
    img->Border = true;
    img->LWidth = 0.05;
    EXPECT_EQ(PlotOne(img),
              L({"B 400 550 600 400 4x3", "M 400 400", "L 400 550", "L 600 550", "L 600 400", "L 400 400"}));

    TDrawingItem *d = C->AddDrawing(dtRect);
    d->FStartPt = {1, 1};
    d->FEndPt = {2, 3};
    d->Properties.Transparent = false;
    d->Properties.Border = false;
    EXPECT_EQ(PlotOne(d), L({"R 400 600 500 400"}));
    TDrawingItem *line = C->AddDrawing(dtLine);
    line->FStartPt = {1, 1};
    line->FEndPt = {2, 1};
    line->Properties.ArrowStyle = asNone;
    line->Properties.Style = lsSolid;
    EXPECT_EQ(PlotOne(line), L({"M 400 400", "L 500 400"}));
}

TEST_F(Items, LaterItemsAreDrawnOverEarlierOnes)
{
    TDrawingItem *a = C->AddDrawing(dtRect);
    TDrawingItem *b = C->AddDrawing(dtRect);
    for (TDrawingItem *d : {a, b}) {
        d->Properties.Transparent = false;
        d->Properties.Border = false;
    }
    a->FStartPt = {0, 0};
    a->FEndPt = {1, 1};
    a->Properties.BgColor = 0xFF;
    b->FStartPt = {0, 0};
    b->FEndPt = {2, 2};
    Plot();
    EXPECT_EQ(P.Log.mid(3), L({"R 300 400 400 300", "R 300 500 500 300"}));

    // An axis listed after them is drawn over them.
    X->SetVisible(true);
    C->ExchangeItems(X->Index(), C->ItemCount() - 1);
    Plot();
    ASSERT_GT(P.Log.size(), 6);
    // (the exchange also put the large rectangle first)
    EXPECT_EQ(P.Log.mid(3, 2), L({"R 300 500 500 300", "R 300 400 400 300"}));
    EXPECT_TRUE(P.Log.last().startsWith("L ")) << P.Log.last().toStdString();
    EXPECT_EQ(P.Log.filter("T ").size(), 5); // the labels 0, 2, 4, 6 and 8
}

TEST_F(Items, LegendRowsShareOneFrameAndOneTextColumn)
{
    TCurveItem *line = Curve({{1, 1}, {2, 2}});
    TCurveItem *marks = Curve({{1, 2}, {2, 3}});
    marks->Properties.JoinMode = jmNone;
    marks->Properties.SymType = stCircle;
    TCurveItem *gone = Curve({{1, 3}});
    gone->SetDeleted(true);
    TFunctionItem *f = C->AddFunction();
    f->Properties.LColor = 0xFF;
    f->Properties.LStyle = lsSolid;
    const auto legend = [&](int32_t AFirst, const char *AText) {
        TTextItem *t = C->AddText(ttLegend);
        t->CurveID = AFirst;
        t->Text = AText;
        t->Properties.Font.FontName = "DejaVu Sans";
        t->Properties.Font.FontSize = 0.4;
        t->Properties.Border = true;
        t->Properties.LWidth = 0.02;
        t->FPosition = {1, 2};
        return t;
    };
    const auto texts = [](const QStringList &ALog) {
        std::vector<std::pair<int, int>> at;
        for (const QString &l : ALog.filter(QRegularExpression("^T ")))
            at.push_back({l.section(' ', 1, 1).toInt(), l.section(' ', 2, 2).toInt()});
        return at;
    };

    // Rows top to bottom in the order stored; removed objects and objects without a sample have none.
    TTextItem *all = legend(line->ItemID(), "Line");
    all->Options = TTextOptions{toSymbol};
    all->MoreEntries = {
        {marks->ItemID(), "Marks"}, {gone->ItemID(), "Gone"}, {X->ItemID(), "Axis"}, {f->ItemID(), "Sine"}};
    const QStringList log = PlotOne(all);
    const auto rows = texts(log);
    ASSERT_EQ(rows.size(), 3u) << log.join(" | ").toStdString();
    EXPECT_TRUE(log.filter("'Line'").size() == 1 && log.filter("'Gone'").isEmpty() &&
                log.filter("'Axis'").isEmpty());
    EXPECT_EQ(rows[0].first, rows[1].first);
    EXPECT_EQ(rows[1].first, rows[2].first);
    EXPECT_GT(rows[0].second, rows[1].second) << "the first row on top";
    EXPECT_EQ(rows[0].second - rows[1].second, rows[1].second - rows[2].second);
    // Samples at the height of their rows' texts: lines for the line curve and the function, the
    // mark alone for the curve of marks; the line curve shows no mark of its own, and nothing of a
    // mark blots out its line.
    const auto at = [&](const char *AOp, int AY) {
        return log.filter(QRegularExpression(QStringLiteral("^%1 \\d+ %2\\b").arg(AOp).arg(AY))).size();
    };
    const QStringList lines = log.filter(QRegularExpression("^L "));
    ASSERT_EQ(lines.size(), 4 + 2) << "the frame and two line samples";
    const int lineY = lines[4].section(' ', 2, 2).toInt(), sineY = lines[5].section(' ', 2, 2).toInt();
    EXPECT_EQ(rows[0].second - lineY, rows[2].second - sineY);
    EXPECT_EQ(at("C", lineY), 0);
    const int marksY = lineY - (rows[0].second - rows[1].second);
    EXPECT_GE(at("C", marksY), 1);
    const int sampleStart = log.filter(QRegularExpression(QStringLiteral("^M \\d+ %1$").arg(lineY)))
                                .value(0)
                                .section(' ', 1, 1)
                                .toInt();
    const int sampleEnd = lines[4].section(' ', 1, 1).toInt();
    const QString mark = log.filter(QRegularExpression(QStringLiteral("^C \\d+ %1 ").arg(marksY))).value(0);
    EXPECT_NEAR(mark.section(' ', 1, 1).toInt(), (sampleStart + sampleEnd) / 2.0, 1)
        << "a mark without a line stands in the middle of the sample's room";
    const TFRect box = all->OutLine();
    // The frame holds the three rows: the first on the legend's position, the others below.
    EXPECT_LT(box.Bottom, 3 - 2 * 1.4 * 0.4);
    EXPECT_NEAR(box.Top, 3 + 0.4, 0.1);

    // A legend of the first object alone (as an older reader shows the file) stands where the first
    // row stands, and single legends placed at the same value start their texts in one column,
    // whatever they show.
    all->SetDeleted(true);
    const auto single = [&](TChartItem *AItem) { return texts(PlotOne(legend(AItem->ItemID(), "x")))[0]; };
    EXPECT_EQ(single(line), rows[0]);
    EXPECT_EQ(single(marks).first, rows[0].first);
    EXPECT_EQ(single(f).first, rows[0].first);
}

TEST_F(Items, TextsCenterOnTheSheetOrTheirChart)
{
    C->SetArea(FloatArea(3, 1, 10, 12));
    Plot();
    TCurveItem *curve = Curve({{1, 1}, {2, 2}});
    const auto text = [&](TTextType AType, const char *AText) {
        TTextItem *t = C->AddText(AType);
        t->Text = AText;
        t->CurveID = curve->ItemID();
        t->Properties.Font.FontName = "DejaVu Sans";
        t->Properties.Font.FontSize = 0.5;
        t->FPosition = {0.3, 7};
        return t;
    };
    TTextItem *comment = text(ttComment, "Turned");
    comment->Properties.Font.FontAngle = 30;
    TTextItem *legend = text(ttLegend, "Measured");
    legend->MoreEntries = {{curve->ItemID(), "twice, wider than the first"}};
    const struct
    {
        TTextItem *Item;
        TCenterOn On;
        double Middle; // of the printable width 17 or of the chart's area 3 … 13
    } table[] = {
        {text(ttText, "A title_0_\r\nover two lines"), coSheet, 8.5},
        {comment, coChart, 8},
        {legend, coSheet, 8.5},
        {legend, coChart, 8},
    };
    for (const auto &row : table) {
        const double y = row.Item->FPosition.Y;
        EXPECT_TRUE(CenterTextItem(*row.Item, row.On)) << row.Item->TextType;
        PlotOne(row.Item);
        const TFRect box = row.Item->OutLine();
        EXPECT_NEAR((box.Left + box.Right) / 2, row.Middle, 0.006) << row.Item->TextType;
        EXPECT_EQ(row.Item->FPosition.Y, y);
        EXPECT_EQ(std::round(row.Item->FPosition.X * 100), row.Item->FPosition.X * 100)
            << "stored as it is kept";
        EXPECT_FALSE(CenterTextItem(*row.Item, row.On)) << "already there";
    }
    // A text that draws nothing has no middle to move.
    TTextItem *orphan = text(ttLegend, "gone");
    orphan->CurveID = -1;
    const TFPoint before = orphan->FPosition;
    EXPECT_FALSE(CenterTextItem(*orphan, coSheet));
    EXPECT_TRUE(orphan->FPosition == before);
}
