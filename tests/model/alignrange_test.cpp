// Fitting an axis to data: the 5 % margins, grid and aligned limits of linear axes, and ranges
// without width, which must still leave two distinct limits.
#include "model/alignrange.h"
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
