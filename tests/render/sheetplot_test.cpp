// Drawing primitives of the engine, checked on the device operations they produce.
#include "model/sheet.h"
#include "recorder.h"

#include <QSet>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace {

QStringList L(std::initializer_list<const char *> lines)
{
    QStringList r;
    for (const char *s : lines)
        r << QString::fromLatin1(s);
    return r;
}

class Primitives : public ::testing::Test
{
protected:
    void SetUp() override
    {
        P.InitA4();
        P.SetClipWin(FRect(0, 0, 10, 10));
    }
    TRecordingPlot P;
};

struct TClipCase
{
    const char *Name;
    TFPoint From, To;
    QStringList Expected;
};

} // namespace

TEST_F(Primitives, ClipsSegmentsAgainstTheWindow)
{
    const TClipCase cases[] = {
        {"inside", {1, 1}, {9, 9}, L({"M 100 100", "L 900 900"})},
        {"leaves at the top", {5, 5}, {5, 15}, L({"M 500 500", "L 500 1000"})},
        {"leaves through the right side", {5, 5}, {15, 10}, L({"M 500 500", "L 1000 750"})},
        {"enters from the left", {-10, 0}, {10, 10}, L({"M -1000 0", "M 0 500", "L 1000 1000"})},
        // Both ends outside, the segment crosses the window: its middle is drawn.
        {"crosses left to right", {-5, 5}, {15, 5}, L({"M -500 500", "M 0 500", "L 1000 500"})},
        {"crosses a corner", {-2, 8}, {4, 14}, L({"M -200 800", "M 0 1000", "L 0 1000"})},
        {"crosses diagonally", {-1, -1}, {11, 11}, L({"M -100 -100", "M 0 0", "L 1000 1000"})},
        {"passes beside", {-5, 6}, {5, 16}, L({"M -500 600"})},
        {"outside, vertical", {12, -5}, {12, 15}, L({"M 1200 -500"})},
        {"on the border", {0, 0}, {0, 10}, L({"M 0 0", "L 0 1000"})},
    };
    for (const TClipCase &c : cases) {
        P.Clear();
        P.PlotLine(c.From, c.To);
        EXPECT_EQ(P.Log, c.Expected) << c.Name;
    }
}

TEST_F(Primitives, PolylineLeavingAndReenteringTheWindow)
{
    P.PlotLineTo(5, 5, psMove);
    P.PlotLineTo(15, 5, psDraw);
    P.PlotLineTo(15, 8, psLast);
    P.PlotLineTo(5, 8, psLast);
    EXPECT_EQ(P.Log, L({"M 500 500", "L 1000 500", "M 1000 800", "L 500 800"}));
}

TEST_F(Primitives, ThinnedPointsAreNotRemembered)
{
    P.PlotLineTo(1, 1, psMove);
    // Steps of 0.004 cm: each is below 0.01 cm from the last drawn point until the third.
    P.PlotLineTo(1.004, 1, psDraw);
    P.PlotLineTo(1.008, 1, psDraw);
    P.PlotLineTo(1.012, 1, psDraw);
    P.PlotLineTo(1.016, 1.0, psDraw);
    EXPECT_EQ(P.Log, L({"M 100 100", "L 101 100"}));

    // Without clipping nothing is thinned.
    P.Clear();
    P.NoClipWin();
    P.PlotLineTo(1, 1, psMove);
    P.PlotLineTo(1.004, 1, psDraw);
    EXPECT_EQ(P.Log, L({"M 100 100", "L 100 100"}));
}

TEST_F(Primitives, PenStates)
{
    // psLast after psMove moves again; after psDraw it draws.
    P.PlotLineTo(1, 1, psMove);
    P.PlotLineTo(2, 2, psLast);
    P.PlotLineTo(3, 3, psDraw);
    P.PlotLineTo(4, 4, psLast);
    EXPECT_EQ(P.Log, L({"M 100 100", "M 200 200", "L 300 300", "L 400 400"}));
}

TEST_F(Primitives, DeviceUnitsRoundHalvesToEven)
{
    EXPECT_EQ(P.DevPoint(0.125, 0.375), (TPoint{12, 38}));
    EXPECT_EQ(P.DevPoint(-0.125, 0.625), (TPoint{-12, 62}));
    EXPECT_EQ(P.DevPoint(std::nan(""), 1e300), (TPoint{0, 2147483647}));
}

TEST_F(Primitives, NonFiniteValuesLeaveGaps)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    P.PlotLineTo(1, 1, psMove);
    P.PlotLineTo(2, nan, psDraw);
    P.PlotLineTo(3, 3, psDraw);
    P.PlotLineTo(4, 4, psDraw);
    P.PlotLineTo(inf, 4, psDraw);
    P.PlotLineTo(5, 5, psDraw);
    EXPECT_EQ(P.Log, L({"M 100 100", "M 300 300", "L 400 400", "M 500 500"}));

    P.Clear();
    P.PlotMark(nan, 1, stDot, 0.2, 0.02, clBlack, clWhite);
    P.PlotArea(nan, 0, 1, 1, clBlack, bsSolid);
    P.PlotLine(0, 0, inf, 1, 0.02, lsDashed);
    P.PlotDrawingLine({0, 0}, {nan, 1}, DefaultDrawingProperties(puMetric));
    EXPECT_TRUE(P.Log.isEmpty()) << P.Log.join(" | ").toStdString();
}

TEST_F(Primitives, HugeValuesStayFiniteWithoutClipping)
{
    P.NoClipWin();
    P.PlotLine(0, 0, 1e300, 1e300);
    ASSERT_EQ(P.Log.size(), 2);
    EXPECT_EQ(P.Log[0], "M 0 0");
    // The line keeps its direction up to a limit far beyond the paper.
    EXPECT_EQ(P.Log[1], "L 100000000 100000000");

    // Marks and dots that far away are not drawn at all.
    P.Clear();
    P.PlotMark(1e300, 1, stCross, 0.5, 0.02, 0, 0);
    P.PlotMark(1, 1, stCross, 1e300, 0.02, 0, 0);
    P.PlotDot(-1e300, 1, 0);
    EXPECT_TRUE(P.Log.isEmpty());

    // A dashed line of astronomic length finishes at once and draws only what can be seen.
    P.Clear();
    P.SetClipWin(FRect(0, 0, 10, 10));
    const auto t0 = std::chrono::steady_clock::now();
    P.PlotLine(-1e12, 5, 1e12, 5, 0.01, lsDashed);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_FALSE(P.Log.isEmpty());

    // Without a clip window a dashed line reaching far beyond the paper (a chart area kilometres
    // high, as a damaged file may hold) draws its dashes only about the paper, each where it lies on
    // the whole line.
    P.NoClipWin();
    P.Clear();
    P.PlotLine(1, 0, 1, 20, 0.1, lsDashed);
    const QStringList onPaper = P.Log;
    P.Clear();
    P.PlotLine(1, 0, 1, 250000, 0.1, lsDashed);
    ASSERT_GE(P.Log.size(), onPaper.size());
    EXPECT_EQ(P.Log.mid(0, onPaper.size()), onPaper);
    EXPECT_LT(P.Log.size(), 2 * 40) << "dashes beyond 1.1 paper heights";
}

TEST_F(Primitives, PolylineReducesPointsWithinOneDeviceColumn)
{
    P.NoClipWin();
    // Five points in column 100 (first, low, high, last and one more in between), then two columns
    // of a single point each, which stay untouched.
    const std::vector<TFPoint> pts = {{1.0, 1.0},   {1.001, 3.0}, {1.002, 0.5}, {1.003, 2.0},
                                      {1.004, 1.5}, {2.0, 2.0},   {3.0, 1.0}};
    P.PlotPolyline(pts);
    EXPECT_EQ(P.Log, L({"M 100 100", "L 100 300", "L 100 50", "L 100 150", "L 200 200", "L 300 100"}));

    // An ordinary curve draws exactly as point by point.
    const std::vector<TFPoint> curve = {{0, 0}, {1, 2}, {2, 1}, {3, 3}};
    P.Clear();
    P.PlotPolyline(curve);
    const QStringList viaPolyline = P.Log;
    P.Clear();
    P.PlotLineTo(curve[0], psMove);
    for (size_t i = 1; i < curve.size(); ++i)
        P.PlotLineTo(curve[i], psDraw);
    EXPECT_EQ(viaPolyline, P.Log);
}

TEST_F(Primitives, PolylineReductionKeepsClippingAndThinning)
{
    // Clipped at x = 10 and thinned below 0.01 cm: the reduction only sees what survives.
    const std::vector<TFPoint> pts = {{9.0, 5.0},   {9.001, 5.0}, {9.002, 9.0},
                                      {9.003, 1.0}, {12, 1},      {9.5, 5}};
    P.PlotPolyline(pts);
    EXPECT_EQ(P.Log, L({"M 900 500", "L 900 900", "L 900 100", "L 1000 100", "M 1000 420", "L 950 500"}));
}

TEST_F(Primitives, DashedAndDottedLines)
{
    P.NoClipWin();
    // Width 0.1: period 1 cm, dashes of 0.5 cm.
    P.PlotLine(0, 0, 3, 0, 0.1, lsDashed);
    EXPECT_EQ(P.Log, L({"M 0 0", "L 50 0", "M 100 0", "L 150 0", "M 200 0", "L 250 0"}));
    EXPECT_EQ(P.PlotCanvas()->Pen.Width, 10);

    // Dotted: period 0.3 cm, dots of 0.09 cm.
    P.Clear();
    P.PlotLine(0, 0, 0, 0.6, 0.1, lsDotted);
    EXPECT_EQ(P.Log, L({"M 0 0", "L 0 9", "M 0 30", "L 0 39"}));

    struct
    {
        const char *Name;
        double Length, Width;
        TLineStyle Style;
    } nothing[] = {
        {"dashed below half a period", 0.49, 0.1, lsDashed},
        {"dashed of exactly half a period (rounds to even)", 0.5, 0.1, lsDashed},
        {"dotted below 1.5 widths", 0.149, 0.1, lsDotted},
        {"dashed of width 0", 5, 0, lsDashed},
        {"dotted of negative width", 5, -1, lsDotted},
        {"style none", 5, 0.1, lsNone},
    };
    for (const auto &c : nothing) {
        P.Clear();
        P.PlotLine(0, 0, c.Length, 0, c.Width, c.Style);
        EXPECT_TRUE(P.Log.isEmpty()) << c.Name;
    }
    P.Clear();
    P.PlotLine(0, 0, 0.6, 0, 0.1, lsDashed);
    EXPECT_EQ(P.Log, L({"M 0 0", "L 30 0"}));
}

struct TMarkCase
{
    TSymbolType Mark;
    QStringList Shape; // after the background disk
};

TEST_F(Primitives, MarksDrawTheirShapeOnABackgroundDisk)
{
    // Size 0.6: c = 30, d = 20, e = 35 device units; disk radius 36.
    const TMarkCase cases[] = {
        {stDot, L({"C 500 500 30 F"})},
        {stDiamond, L({"P 470 500 500 470 530 500 500 530 F"})},
        {stTriangle, L({"P 465 480 500 540 535 480 F"})},
        {stSquare, L({"S 500 500 30 F"})},
        {stDelta, L({"P 465 520 500 460 535 520 F"})},
        {stCircle, L({"C 500 500 30 O"})},
        {stODiamond, L({"P 470 500 500 470 530 500 500 530 O"})},
        {stOTriangle, L({"P 465 480 500 540 535 480 O"})},
        {stOSquare, L({"S 500 500 30 O"})},
        {stODelta, L({"P 465 520 500 460 535 520 O"})},
        {stPlus, L({"M 470 500", "L 530 500", "M 500 530", "L 500 470"})},
        {stCross, L({"M 470 470", "L 530 530", "M 470 530", "L 530 470"})},
        {stNone, {}},
    };
    for (const TMarkCase &c : cases) {
        P.Clear();
        P.PlotMark(5, 5, c.Mark, 0.6, 0.02, 255, 65280);
        QStringList expected = L({"C 500 500 36 F"});
        expected << c.Shape << "M 500 500";
        EXPECT_EQ(P.Log, expected) << int(c.Mark);
    }
}

TEST_F(Primitives, MarkColoursAndClipping)
{
    P.LogState = true;
    P.PlotMark(5, 5, stNone, 0.6, 0.001, 255, -1);
    // Pen at least one device unit; a negative background is the sheet's colour (white here).
    EXPECT_EQ(P.Log,
              L({"W 1", "FC 16777215", "LC 16777215", "C 500 500 36 F", "FC 255", "LC 255", "M 500 500"}));

    P.LogState = false;
    P.Clear();
    P.PlotMark(10.01, 5, stDot, 0.6, 0.02, 0, 0); // centre outside: nothing
    EXPECT_TRUE(P.Log.isEmpty());
    P.PlotMark(10, 5, stDot, 0.6, 0.02, 0, 0); // on the border: drawn whole
    EXPECT_EQ(P.Log, L({"C 1000 500 36 F", "C 1000 500 30 F", "M 1000 500"}));
}

TEST_F(Primitives, MarksOnOneDevicePointAreDrawnOnce)
{
    // 1.001 and 1.004 round to the same device point as 1.0; 10.004 lies outside the window on the
    // device point of 10.0 and must not hide the mark at 9.996.
    const std::vector<TFPoint> pts = {{1.0, 1.0}, {5, 5},      {1.004, 1.001},
                                      {9.996, 2}, {10.004, 2}, {1.001, 1}};
    P.PlotMarks(pts, stNone, 0.2, 0.02, 0, 0);
    EXPECT_EQ(P.Log, L({"C 500 500 12 F", "M 500 500", "C 1000 200 12 F", "M 1000 200", "C 100 100 12 F",
                        "M 100 100"}));
}

TEST_F(Primitives, ManyMarksLeaveOutExactlyTheCoveredOnes)
{
    // Thousands of marks on a grid finer than the device's, some below zero, some beyond the window
    // and some not numbers: the run draws what PlotMark draws for each point no later point covers,
    // with the window and without.
    P.SetClipWin(FRect(-1, -1, 1, 1));
    std::vector<TFPoint> pts;
    uint32_t seed = 12345;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 500) / 200.0 - 1.25;
    };
    for (int i = 0; i < 6000; ++i)
        pts.push_back({next(), next()});
    pts.push_back({std::nan(""), 0.5});
    TRecordingPlot one;
    one.InitA4();
    one.SetClipWin(P.ClipWin());
    for (auto [clip, size] : {std::pair(true, 0.2), std::pair(true, std::nan("")), std::pair(false, 0.2)}) {
        P.SetClip(clip);
        one.SetClip(clip);
        std::vector<QStringList> drawn; // last point first
        QSet<QString> later;
        for (size_t i = pts.size(); i-- > 0;) {
            one.Clear();
            one.PlotMark(pts[i], stDot, size, 0.02, 0, 0);
            if (one.Log.isEmpty() || later.contains(one.Log.last()))
                continue;
            later << one.Log.last();
            drawn.push_back(one.Log);
        }
        QStringList expected;
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
            expected += *it;
        P.Clear();
        P.PlotMarks(pts, stDot, size, 0.02, 0, 0);
        EXPECT_EQ(P.Log, expected) << clip << ' ' << size;
        EXPECT_EQ(std::isnan(size), expected.isEmpty());
    }
}

TEST_F(Primitives, ErrorBarsAndDots)
{
    P.NoClipWin();
    P.LogState = true;
    P.PlotErrorBar(ebVert, 1, 3, 2, 0.1, 0.02);
    EXPECT_EQ(P.Log, L({"W 2", "M 100 300", "L 100 200", "M 90 300", "L 110 300", "M 90 200", "L 110 200"}));
    P.Clear();
    P.PlotErrorBar(ebHorz, 1, 3, 2, 0.1);
    EXPECT_EQ(P.Log, L({"M 300 100", "L 200 100", "M 300 90", "L 300 110", "M 200 90", "L 200 110"}));
    P.Clear();
    P.PlotDot(1, 2, 255);
    EXPECT_EQ(P.Log, L({"LC 255", "M 100 200", "L 101 200"}));
}

TEST_F(Primitives, AreasBordersAndRectangles)
{
    P.NoClipWin();
    P.LogState = true;
    P.PlotArea(FloatArea(1, 2, 3, 4), 255, bsSolid);
    EXPECT_EQ(P.Log, L({"FC 255", "R 100 600 400 200"}));
    P.Clear();
    P.PlotRect(1, 2, 3, 4, 0.05, 0, 65280);
    EXPECT_EQ(P.Log, L({"FC 65280", "R 100 400 300 200", "W 5", "LC 0", "M 100 200", "L 100 400", "L 300 400",
                        "L 300 200", "L 100 200"}));
    // The styled border draws four separate edges, round the rectangle.
    P.Clear();
    P.PlotBorder(FRect(1, 2, 3, 4), 0.05, 0, lsSolid, pmCopy);
    EXPECT_EQ(P.Log, L({"LC 0", "W 5", "M 100 200", "L 100 400", "W 5", "M 100 400", "L 300 400", "W 5",
                        "M 300 400", "L 300 200", "W 5", "M 300 200", "L 100 200"}));
}

// Records the canvas pen mode at every line.
class TModeRecorder : public TRecordingPlot
{
public:
    void DevLineTo(TPoint p) override
    {
        TRecordingPlot::DevLineTo(p);
        Modes.push_back(FCanvas.Pen.Mode);
    }
    std::vector<TPenMode> Modes;
};

TEST(PenMode, InvertingBorderKeepsItsModeForAllEdges)
{
    TModeRecorder P;
    P.InitA4();
    P.PlotBorder(FRect(1, 1, 5, 5), 0.02, 255, lsDashed, pmNotXor);
    ASSERT_FALSE(P.Modes.empty());
    for (TPenMode m : P.Modes)
        EXPECT_EQ(m, pmNotXor);
    EXPECT_EQ(P.FCanvas.Pen.Mode, pmCopy);
    P.Modes.clear();
    P.PlotLine(0, 0, 1, 1);
    EXPECT_EQ(P.Modes, std::vector<TPenMode>{pmCopy});
}

TEST_F(Primitives, ArrowHeads)
{
    TDrawingProperties d = DefaultDrawingProperties(puMetric);
    d.HdLength = 0.5;
    d.HdWidth = 0.4;
    d.LWidth = 0.05;
    d.Style = lsSolid;
    d.LColor = 255;
    d.ArrowStyle = asBoth;
    P.PlotDrawingLine({1, 1}, {5, 1}, d);
    // Heads at both ends, then the line between their bases, unclipped.
    EXPECT_EQ(P.Log,
              L({"P 500 100 450 120 450 80 F", "P 100 100 150 80 150 120 F", "M 150 100", "L 450 100"}));
    EXPECT_FALSE(P.Clip());

    P.Clear();
    d.ArrowStyle = asEnd;
    P.PlotDrawingLine({1, 1}, {1, 1}, d);
    EXPECT_TRUE(P.Log.isEmpty());

    P.Clear();
    d.ArrowStyle = asBegin;
    d.Style = lsDashed;
    P.PlotDrawingLine({1, 1}, {1, 3}, d);
    EXPECT_EQ(P.Log.first(), "P 100 100 120 150 80 150 F");
    EXPECT_EQ(P.Log[1], "M 100 150");
}

TEST_F(Primitives, DrawingRectangle)
{
    TDrawingProperties d = DefaultDrawingProperties(puMetric);
    d.Transparent = false;
    d.Border = false;
    d.BgColor = 255;
    P.PlotDrawingRect(FRect(1, 1, 2, 2), d);
    EXPECT_EQ(P.Log, L({"R 100 200 200 100"}));
    P.Clear();
    d.Transparent = true;
    P.PlotDrawingRect(FRect(1, 1, 2, 2), d);
    EXPECT_TRUE(P.Log.isEmpty());
}

TEST(Geometry, FieldsOfAnA4Sheet)
{
    TRecordingPlot P;
    P.InitA4();
    EXPECT_DOUBLE_EQ(P.PlotField.Left, 2);
    EXPECT_DOUBLE_EQ(P.PlotField.Right, 19);
    EXPECT_NEAR(P.PlotField.Top, 27.7, 1e-12);
    EXPECT_EQ(P.SheetField(), (TRect{200, 2770, 1900, 200}));
    EXPECT_EQ(P.ScreenField(), P.SheetField());
    EXPECT_DOUBLE_EQ(P.MinDist(), 0.01);
    P.InitGeometry(puInch, {8.5, 11}, FRect(1, 1, 1, 1));
    EXPECT_DOUBLE_EQ(P.MinDist(), 0.001);
    EXPECT_EQ(P.SheetField(), (TRect{100, 1000, 750, 100}));
}

TEST(SheetBinding, InitSheetBeginSheetAndInitChart)
{
    TSheet sheet(puMetric);
    sheet.SetSize({21.0, 29.7});
    sheet.SetMargin(FRect(2.5, 2, 2, 3)); // widths: left 2.5, bottom 2, right 2, top 3
    sheet.SetSheetColor(65535);
    TRecordingPlot P;
    P.InitSheet(&sheet);
    EXPECT_EQ(P.SheetField(), (TRect{250, 2670, 1900, 200}));
    EXPECT_EQ(P.ClipWin(), P.PlotField);
    EXPECT_FALSE(P.Clip());

    P.LogState = true;
    P.BeginSheet();
    ASSERT_GE(P.Log.size(), 5);
    EXPECT_EQ(P.Log[0], QString("W %1").arg(std::lround(sheet.DefaultLineWidth() * 100)));
    EXPECT_EQ(P.Log.mid(P.Log.size() - 4), L({"FC 65535", "FC 65535", "R 250 2670 1900 200", "M 0 0"}));
    EXPECT_EQ(P.TextFont().FontName, sheet.DefTextFont().FontName);

    TChart *chart = sheet.AddChart(FloatArea(1, 1, 10, 8));
    P.InitChart(chart);
    const TFloatArea &in = chart->InnerArea();
    EXPECT_DOUBLE_EQ(P.ChartField.Left, 2.5 + in.Left);
    EXPECT_DOUBLE_EQ(P.ChartField.Top, 2 + in.Bottom + in.Height);
    EXPECT_TRUE(P.Clip());
    EXPECT_EQ(P.ClipWin(), P.ChartField);

    // A mark without background of its own stands on the sheet's colour.
    P.Clear();
    P.NoClipWin();
    P.PlotMark(5, 5, stNone, 0.2, 0.02, 0, clNone);
    EXPECT_TRUE(P.Log.contains("FC 65535"));
}
