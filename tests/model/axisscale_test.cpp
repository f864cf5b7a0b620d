// Axis scales: mapping and inverse for the four scale types, major and minor intervals, aligned
// limits, and the repairs of empty or impossible ranges.
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The axis gets no chart, only its own limits and scale type. GetGrid and AlignLimits are called
// on it as it is, but a test that uses Scale or InvUserScale must call InitScale first.
std::unique_ptr<TAxisItem> MakeAxis(TAxisType type, TScaleType scale, double min, double max)
{
    auto ax = std::make_unique<TAxisItem>(nullptr, type, TAxisProperties());
    ax->ScaleType = scale;
    ax->MinVal = min;
    ax->MaxVal = max;
    return ax;
}

// Field from 0 to Length along the axis's direction.
TFRect Field(TAxisType type, double from, double to)
{
    // The direction across the axis gets a filler extent of 0 to 1.
    return type == atHorz ? FRect(from, 0, to, 1) : FRect(0, from, 1, to);
}

} // namespace

TEST(AxisScale, MapsAndInvertsAllScaleTypes)
{
    struct Row
    {
        const char *name;
        TAxisType type;
        TScaleType scale;
        double min, max, from, to;
        double val, expected;
    };
    // The inverse scale is linear in 1/x: the value 2 on 1..10 lands at 9 * (1 - 1/2) / (1 - 1/10)
    // = 5. The logarithmic field gives one unit to each decade, so a position there equals log10
    // of the value; zero and negatives are placed as if they were 1.4e-45, far below the field but
    // finite.
    const Row rows[] = {
        {"linear start", atHorz, stLin, 0, 10, 2, 12, 0, 2},
        {"linear end", atHorz, stLin, 0, 10, 2, 12, 10, 12},
        {"linear vertical", atVert, stLin, -5, 5, 1, 9, 0, 5},
        {"linear reversed", atHorz, stLin, 10, 0, 0, 10, 10, 0},
        {"log decade", atVert, stLog, 1, 1000, 0, 3, 10, 1},
        {"log of zero", atVert, stLog, 1, 1000, 0, 3, 0, std::log10(1.401298464324817e-45)},
        {"log of negative", atVert, stLog, 1, 1000, 0, 3, -7, std::log10(1.401298464324817e-45)},
        {"inverse min", atHorz, stInv, 1, 10, 0, 9, 1, 0},
        {"inverse max", atHorz, stInv, 1, 10, 0, 9, 10, 9},
        {"inverse middle", atHorz, stInv, 1, 10, 0, 9, 2, 5},
        {"time", atHorz, stTime, 45000, 45002, 0, 10, 45001, 5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        auto ax = MakeAxis(r.type, r.scale, r.min, r.max);
        ax->InitScale(Field(r.type, r.from, r.to));
        EXPECT_NEAR(ax->Scale(r.val), r.expected, 1e-9);
        // Zero and -7 share one position on the logarithmic axis, so the inverse cannot give
        // either of them back.
        if (r.val > 0 || r.scale != stLog) {
            EXPECT_NEAR(ax->InvUserScale(r.expected), r.val, 1e-9 * std::max(1.0, std::abs(r.val)));
        }
    }

    auto lin = MakeAxis(atHorz, stLin, 0, 10);
    lin->InitScale(FRect(2, 0, 12, 1));
    EXPECT_DOUBLE_EQ(lin->InvUserScale(7), 5);
    auto log = MakeAxis(atVert, stLog, 1, 1000);
    log->InitScale(FRect(0, 0, 1, 3));
    EXPECT_NEAR(log->Scale(0), -44.853, 1e-3);
    EXPECT_NEAR(log->InvUserScale(2), 100, 1e-9);
}

TEST(AxisScale, RepairsImpossibleRanges)
{
    // A negative logarithmic minimum becomes 1.
    auto log = MakeAxis(atHorz, stLog, -5, 100);
    log->InitScale(FRect(0, 0, 2, 1));
    EXPECT_DOUBLE_EQ(log->MinVal, 1);
    // Two decades over two units put 10 in the middle, which shows that the mapping uses the
    // repaired minimum and not only the stored field.
    EXPECT_NEAR(log->Scale(10), 1, 1e-12);

    // An empty or reversed time range gets one hour.
    for (double max : {45000.0, 44999.0}) {
        auto t = MakeAxis(atHorz, stTime, 45000, max);
        t->InitScale(FRect(0, 0, 10, 1));
        EXPECT_DOUBLE_EQ(t->MaxVal, 45000 + 1.0 / 24);
        // Half an hour is half of the repaired range. Doubles near 45000 lie about 7e-12 days
        // apart, which at 10 units per hour of axis is roughly 2e-9, so the tolerance is wider
        // than the 1e-9 used above.
        EXPECT_NEAR(t->Scale(45000 + 1.0 / 48), 5, 1e-6);
    }

    // Ranges without a mapping keep the limits as they are and still map to finite coordinates.
    struct Row
    {
        const char *name;
        TScaleType scale;
        double min, max;
    };
    const Row rows[] = {
        {"empty linear", stLin, 3, 3},          {"log from zero", stLog, 0, 100},
        {"log up to zero", stLog, 1, 0},        {"log of equal limits", stLog, 5, 5},
        {"inverse through zero", stInv, 0, 10}, {"empty inverse", stInv, 2, 2},
        {"not a number", stLin, NAN, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        auto ax = MakeAxis(atVert, r.scale, r.min, r.max);
        ax->InitScale(FRect(0, 1, 1, 9));
        // The same comparison on MinVal would fail in the last row, because NaN never equals
        // itself.
        EXPECT_EQ(ax->MaxVal, r.max);
        for (double v : {0.5, 1.0, 7.0})
            EXPECT_TRUE(std::isfinite(ax->Scale(v))) << v;
    }
}

TEST(AxisScale, MajorInterval)
{
    // The interval is 1, 2 or 5 times a power of ten: a span of 1.1 still takes 0.2, while 1.2
    // would make six steps and goes on to 0.5. Equal or non-finite limits give 1; 1e6 + 1e-13
    // rounds to 1e6 and so counts as equal. The order of the limits matters: 10..0 gives 0.5, but
    // 0..10 gives 2.
    const struct
    {
        double min, max, grid;
    } rows[] = {
        {0, 10, 2},       {0, 4, 1},    {0, 2, 0.5},     {0, 1.05, 0.2}, {0, 0.5, 0.1}, {0, 100, 20},
        {0, 0, 1},        {10, 0, 0.5}, {0, 1.1, 0.2},   {0, 1.2, 0.5},  {-3, 3, 2},    {1e6, 1e6 + 1e-13, 1},
        {0, INFINITY, 1}, {NAN, 1, 1},  {0, 3e-5, 1e-5},
    };
    for (const auto &r : rows) {
        const auto ax = MakeAxis(atHorz, stLin, r.min, r.max);
        EXPECT_NEAR(ax->GetGrid(), r.grid, 1e-12 * std::max(1.0, r.grid)) << r.min << " .. " << r.max;
    }
}

TEST(AxisScale, MinorSteps)
{
    // Minor steps depend on the drawn length, so these axes need a chart with an inner area. The
    // deciding number is length / range * interval / FTmSize, the count of minor tick lengths that
    // fit into one major interval.
    TSheet s;
    TChart *ch = s.AddChart(FloatArea(0, 0, 10, 10));
    ch->FInnerArea = FloatArea(1, 1, 8, 4);
    TAxisItem *x = ch->AddAxis(atHorz);
    TAxisItem *y = ch->AddAxis(atVert);
    x->Properties.FTmSize = 0.1;
    EXPECT_EQ(x->GetFGrid(2), 10); // 8 / 10 * 2 / 0.1 = 16
    x->Properties.FTmSize = 0.2;
    EXPECT_EQ(x->GetFGrid(2), 2); // exactly 8
    x->Properties.FTmSize = 0.15;
    // 8 / 10 * 2 / 0.15 = 10.7 lies between the cases for 2 and 10 steps.
    EXPECT_EQ(x->GetFGrid(2), 5);
    y->Properties.FTmSize = 0.1;
    EXPECT_EQ(y->GetFGrid(2), 2); // the height counts: 4 / 10 * 2 / 0.1 = 8
    y->Properties.FTmSize = 0.07;
    EXPECT_EQ(y->GetFGrid(2), 5);
    y->Properties.FTmSize = 0.05;
    EXPECT_EQ(y->GetFGrid(2), 10);
    // Degenerate ranges and tick lengths give an answer without failing.
    x->MaxVal = x->MinVal;
    EXPECT_EQ(x->GetFGrid(2), 10);
    x->Properties.FTmSize = 0;
    EXPECT_EQ(x->GetFGrid(0), 10);
}

TEST(AxisScale, AlignLimits)
{
    // The step is GridWidth / GridTicks = 0.2. The minimum goes down to a multiple of it, -0.33 to
    // -0.4, and the maximum up to the next one, 10.5 to 10.6.
    auto ax = MakeAxis(atHorz, stLin, -0.33, 10.5);
    ax->GridWidth = 2;
    ax->GridTicks = 10;
    ax->AlignLimits();
    EXPECT_NEAR(ax->MinVal, -0.4, 1e-12);
    EXPECT_NEAR(ax->MaxVal, 10.6, 1e-12);
    ax->MinVal = 0;
    ax->MaxVal = 10;
    ax->AlignLimits();
    EXPECT_NEAR(ax->MinVal, 0, 1e-12);
    EXPECT_NEAR(ax->MaxVal, 10.2, 1e-12); // a whole step more, even when already aligned

    // Without a usable step the limits stay.
    for (auto [width, ticks] :
         {std::pair{2.0, 0}, std::pair{0.0, 5}, std::pair{-2.0, 10}, std::pair{double(NAN), 2}}) {
        // AlignLimits changes the limits in place, so each case starts from fresh ones.
        ax->MinVal = -1;
        ax->MaxVal = 7;
        ax->GridWidth = width;
        ax->GridTicks = ticks;
        ax->AlignLimits();
        EXPECT_EQ(ax->MinVal, -1);
        EXPECT_EQ(ax->MaxVal, 7);
    }
}

TEST(AxisScale, FittingAnAxisToData)
{
    // What the dialogs do: 5 % margins, then interval, minor steps and aligned limits.
    TSheet s;
    TChart *ch = s.AddChart(FloatArea(0, 0, 10, 10));
    ch->FInnerArea = FloatArea(1, 1, 8, 8);
    TAxisItem *ax = ch->AddAxis(atHorz);
    const double lo = 0, hi = 10, m = (hi - lo) * 0.05;
    ax->MinVal = lo - m;
    ax->MaxVal = hi + m;
    // The order matters: GetGrid reads the widened limits, GetFGrid needs that interval, and
    // AlignLimits needs both results.
    ax->GridWidth = ax->GetGrid();
    ax->GridTicks = ax->GetFGrid(ax->GridWidth);
    ax->AlignLimits();
    EXPECT_DOUBLE_EQ(ax->GridWidth, 2);
    EXPECT_EQ(ax->GridTicks, 5); // 8 / 11 * 2 / 0.1 = 14.5 minor tick lengths per interval
    // The step is 2 / 5 = 0.4, so -0.5 goes down to -0.8 and 10.5 up to 10.8.
    EXPECT_NEAR(ax->MinVal, -0.8, 1e-12);
    EXPECT_NEAR(ax->MaxVal, 10.8, 1e-12);
}
