// Fitting an axis to data: the 5 % margins, grid and aligned limits of linear axes, ranges without
// width, which must still leave two distinct limits, logarithmic and inverse axes, which must keep
// limits their scale can show, and the items on an aligned axis, which must be computed anew.
#include "model/alignrange.h"
#include "model/items.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(AlignRange, WidensAndAlignsTheAxis)
{
    struct Row
    {
        const char *Name;
        TScaleType Scale;
        double Low, High;
        double Min, Max; // expected limits
        double Tolerance;
    };
    const Row rows[] = {
        // 0.9 … 3.1, interval 1, ten steps on the 8.95 cm field: 0.9 … 3.2.
        {"linear", stLin, 1, 3, 0.9, 3.2, 1e-9},
        {"reversed arguments", stLin, 3, 1, 0.9, 3.2, 1e-9},
        // Equal values take their magnitude as span: 4.75 … 5.25, steps of 0.01; the rounding of the
        // division may move an aligned limit by one step.
        {"equal values", stLin, 5, 5, 4.75, 5.26, 0.0101},
        {"zero", stLin, 0, 0, -0.05, 0.052, 0.0021},
        // Time axes keep their margins unaligned; equal values get one hour of span.
        {"time", stTime, 45000, 45002, 44999.9, 45002.1, 1e-9},
        {"one time", stTime, 45000, 45000, 45000 - 0.05 / 24, 45000 + 0.05 / 24, 1e-9},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TSheet sheet(puMetric);
        TChart *chart = sheet.AddChart();
        TAxisItem *axis = chart->AddAxis(atHorz);
        axis->ScaleType = r.Scale;
        chart->SetInnerArea();
        AlignAxisRange(*axis, r.Low, r.High, CurveAlignMargin);
        EXPECT_NEAR(axis->MinVal, r.Min, r.Tolerance);
        EXPECT_NEAR(axis->MaxVal, r.Max, r.Tolerance);
        EXPECT_LT(axis->MinVal, axis->MaxVal);
    }

    // Beside a huge value the aligned step would vanish; the limits stay apart all the same.
    TSheet sheet(puMetric);
    TAxisItem *axis = sheet.AddChart()->AddAxis(atVert);
    AlignAxisRange(*axis, 1e20, 1e20, CurveAlignMargin);
    EXPECT_LT(axis->MinVal, 1e20);
    EXPECT_GT(axis->MaxVal, 1e20);
}

TEST(AlignRange, DataRangeSkipsValuesThatAreNotFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const TDataArray data = {{{nan, 2}, {}, {}}, {{-1, inf}, {}, {}}, {{4, -3}, {}, {}}};
    const TDataRange r = GetDataRange(data);
    ASSERT_TRUE(r.X.Valid && r.Y.Valid);
    EXPECT_EQ(r.X.Min, -1);
    EXPECT_EQ(r.X.Max, 4);
    EXPECT_EQ(r.Y.Min, -3);
    EXPECT_EQ(r.Y.Max, 2);

    EXPECT_FALSE(GetDataRange({}).X.Valid);
    EXPECT_FALSE(GetDataRange({{{nan, nan}, {}, {}}}).Y.Valid);
}

TEST(AlignRange, LimitsKeepWhatTheScaleCanShow)
{
    struct Row
    {
        const char *Name;
        TScaleType Scale;
        bool Negative; // an inverse axis below zero
        std::vector<double> Values;
        bool Aligned;
        double Min, Max;
    };
    const double f = std::pow(10.0, 0.1); // 5 % of two decades
    const Row rows[] = {
        {"linear 1..100", stLin, false, {1, 100}, true, -3.95, 104.95},
        {"histogram count 40", stLin, false, {0, 40}, true, -2, 42},
        {"log 1..100", stLog, false, {1, 100}, true, 1 / f, 100 * f},
        {"log skips zero and negatives", stLog, false, {-5, 0, 1, 100}, true, 1 / f, 100 * f},
        {"log one value: one decade",
         stLog,
         false,
         {10, 10},
         true,
         std::pow(10.0, 0.95),
         std::pow(10.0, 1.05)},
        {"log nothing positive", stLog, false, {-3, 0}, false, 0, 0},
        {"inverse 1..100", stInv, false, {1, 100}, true, 1 / f, 100 * f},
        {"inverse below zero", stInv, true, {-100, -1, 5}, true, -100 * f, -1 / f},
        {"inverse without its sign", stInv, true, {1, 100}, false, 0, 0},
        {"nothing finite", stLin, false, {NAN, INFINITY}, false, 0, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TValueRange range;
        for (double v : r.Values)
            range.Add(v);
        double lo = 0, hi = 0;
        ASSERT_EQ(AlignedLimits(r.Scale, r.Negative, range, CurveAlignMargin, lo, hi), r.Aligned);
        EXPECT_NEAR(lo, r.Min, 1e-9 * std::max(1.0, std::fabs(r.Min)));
        EXPECT_NEAR(hi, r.Max, 1e-9 * std::max(1.0, std::fabs(r.Max)));
    }
}

TEST(AlignRange, AlignedAxisKeepsItsSignAndResetsTheItemsOnIt)
{
    TSheet sheet(puMetric);
    TChart *chart = sheet.AddChart();
    TAxisItem *x = chart->AddAxis(atHorz);
    TAxisItem *y = chart->AddAxis(atVert);
    TAxisItem *y2 = chart->AddAxis(atVert);
    chart->SetInnerArea();
    TCurveItem *onY = chart->AddCurve();
    onY->XAxID = x->ItemID();
    onY->YAxID = y->ItemID();
    TCurveItem *onY2 = chart->AddCurve();
    onY2->XAxID = x->ItemID();
    onY2->YAxID = y2->ItemID();
    TFunctionItem *func = chart->AddFunction();
    func->XAxID = x->ItemID();
    func->YAxID = y->ItemID();
    for (TCurveItem *c : {onY, onY2})
        c->SplineData.Computed = true;
    func->FuncData.Computed = true;

    y->ScaleType = stLog;
    y->GridWidth = 3;
    ASSERT_TRUE(AlignAxisRange(*y, 1, 100, CurveAlignMargin));
    EXPECT_GT(y->MinVal, 0);
    EXPECT_LT(y->MinVal, 1);
    EXPECT_GT(y->MaxVal, 100);
    EXPECT_EQ(y->GridWidth, 3); // only linear axes take the automatic grid
    EXPECT_FALSE(onY->SplineData.Computed);
    EXPECT_FALSE(func->FuncData.Computed);
    EXPECT_TRUE(onY2->SplineData.Computed);

    // Nothing to show: the axis and its items stay as they were.
    onY->SplineData.Computed = true;
    const double min = y->MinVal;
    EXPECT_FALSE(AlignAxisRange(*y, -1, 0, CurveAlignMargin));
    EXPECT_EQ(y->MinVal, min);
    EXPECT_TRUE(onY->SplineData.Computed);

    y2->ScaleType = stInv;
    y2->MinVal = -10;
    y2->MaxVal = -1;
    ASSERT_TRUE(AlignAxisRange(*y2, -50, -2, CurveAlignMargin));
    EXPECT_LT(y2->MinVal, -50);
    EXPECT_LT(y2->MaxVal, 0);
    EXPECT_GT(y2->MaxVal, -2);
}

// A bar graph's X axis takes whole bars: each reaches out by half its width (sheet units, shifted by its
// offset) and at least by half the distance to its neighbour, with the margin beyond.
TEST(AlignRange, BarAxisTakesWholeBars)
{
    struct Row
    {
        const char *Name;
        TScaleType Scale;
        std::vector<double> X;
        double Width, Offset;      // cm
        double MinBelow, MaxAbove; // the limits lie beyond these
    };
    const Row rows[] = {
        {"bars at 1 … 5, half a step each side", stLin, {1, 2, 3, 4, 5}, 0.4, 0, 0.5, 5.5},
        {"wide bars", stLin, {1, 2, 3, 4, 5}, 3, 0, 0.5, 5.5},
        {"shifted bars", stLin, {1, 2, 3}, 1, 0.8, 0.5, 3.5},
        {"one bar", stLin, {3}, 1, 0, 3, 3},
        {"monthly bars", stTime, {45000, 45031, 45059, 45090}, 0.2, 0, 45000 - 14, 45090 + 14},
        {"decades", stLog, {1, 10, 100}, 0.4, 0, std::sqrt(0.1), std::sqrt(10) * 100},
        {"inverse", stInv, {1, 2, 4}, 0.4, 0, 1, 4},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TSheet sheet(puMetric);
        TChart *chart = sheet.AddChart();
        TAxisItem *axis = chart->AddAxis(atHorz);
        axis->ScaleType = r.Scale;
        chart->SetInnerArea();
        TDataArray data;
        for (double x : r.X)
            data.push_back({{x, 1}, {}, {}});
        ASSERT_TRUE(AlignBarAxisRange(*axis, data, r.Width, r.Offset, CurveAlignMargin));
        EXPECT_LT(axis->MinVal, r.MinBelow);
        EXPECT_GT(axis->MaxVal, r.MaxAbove);
        // On paper every bar lies whole inside the field, with room to spare.
        const TFRect field = AreaToRect(chart->InnerArea());
        axis->InitScale(field);
        for (double x : r.X) {
            const double c = axis->Scale(x) + r.Offset;
            EXPECT_GT(c - r.Width / 2, field.Left) << x;
            EXPECT_LT(c + r.Width / 2, field.Right) << x;
        }
    }

    // Nothing the axis can show: left as it was.
    TSheet sheet(puMetric);
    TAxisItem *axis = sheet.AddChart()->AddAxis(atHorz);
    axis->ScaleType = stLog;
    EXPECT_FALSE(AlignBarAxisRange(*axis, {{{-1, 1}, {}, {}}}, 0.4, 0, CurveAlignMargin));
    EXPECT_FALSE(AlignBarAxisRange(*axis, {}, 0.4, 0, CurveAlignMargin));
    EXPECT_EQ(axis->MinVal, 0);
    EXPECT_EQ(axis->MaxVal, 10);
}

// Bars stand on zero: a linear value axis over values none of which is negative starts there.
TEST(AlignRange, BarValuesStartAtZero)
{
    struct Row
    {
        const char *Name;
        TScaleType Scale;
        std::vector<double> Values;
        double Min, MaxAtLeast;
    };
    const double f = std::pow(10.0, 0.1);
    const Row rows[] = {
        {"counts", stLin, {2, 42}, 0, 42 * 1.05},
        {"zero and up", stLin, {0, 9.5}, 0, 9.5 * 1.05},
        {"all zero", stLin, {0, 0}, 0, 0.01},
        {"below zero: as for curves", stLin, {-3, 5}, -3.4, 5.4},
        {"logarithmic: as for curves", stLog, {1, 100}, 1 / f, 100 * f},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.Name);
        TSheet sheet(puMetric);
        TChart *chart = sheet.AddChart();
        TAxisItem *axis = chart->AddAxis(atVert);
        axis->ScaleType = r.Scale;
        chart->SetInnerArea();
        TValueRange range;
        for (double v : r.Values)
            range.Add(v);
        ASSERT_TRUE(AlignBarValueRange(*axis, range, CurveAlignMargin));
        if (r.Scale == stLin && r.Min < 0)
            EXPECT_LE(axis->MinVal, r.Min);
        else
            EXPECT_NEAR(axis->MinVal, r.Min, 1e-9);
        EXPECT_GE(axis->MaxVal, r.MaxAtLeast * (1 - 1e-9));
    }
}
