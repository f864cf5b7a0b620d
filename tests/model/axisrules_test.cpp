// The axis dialog's value rules: the automatic interval as a table of ranges (including ranges
// without width), the interval a linear axis keeps, and the user-label count.
#include "model/axisrules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

TEST(AxisRules, AutoIntervalTable)
{
    struct Row
    {
        const char *name;
        double from, to, interval;
    } rows[] = {
        {"0..10", 0, 10, 2},       {"0..3", 0, 3, 1},          {"0..1.5", 0, 1.5, 0.5},
        {"0..100", 0, 100, 20},    {"-5..5", -5, 5, 2},        {"reversed 10..0", 10, 0, 2},
        {"tiny", 0, 0.003, 0.001}, {"1..1.11", 1, 1.11, 0.02}, {"huge", 0, 5e300, 1e300},
    };
    for (const Row &r : rows) {
        double i = -1;
        ASSERT_TRUE(AutoInterval(r.from, r.to, i)) << r.name;
        EXPECT_NEAR(i, r.interval, r.interval * 1e-9) << r.name;
    }
}

TEST(AxisRules, AutoIntervalRefusesRangesWithoutWidth)
{
    const double bad[][2] = {{0, 0}, {5, 5}, {0, kInf}, {kNaN, 1}, {-kInf, kInf}};
    for (const auto &b : bad) {
        double i = 7;
        EXPECT_FALSE(AutoInterval(b[0], b[1], i)) << b[0] << " " << b[1];
        EXPECT_EQ(i, 7);
    }
}

TEST(AxisRules, IntervalFits)
{
    EXPECT_TRUE(IntervalFits(0, 10, 1));
    EXPECT_TRUE(IntervalFits(0, 10, 0.2));  // 50 steps
    EXPECT_FALSE(IntervalFits(0, 10, 0.1)); // 100 steps: the automatic grid instead
    EXPECT_FALSE(IntervalFits(0, 10, 30));  // below one step
    EXPECT_FALSE(IntervalFits(0, 10, 0));
    EXPECT_FALSE(IntervalFits(0, 10, -1));
    EXPECT_FALSE(IntervalFits(0, 10, kNaN));
    EXPECT_TRUE(IntervalFits(10, 0, 2));
}

TEST(AxisRules, UserLabelCount)
{
    EXPECT_EQ(UserLabelCount(0, 10, 1), 10);
    EXPECT_EQ(UserLabelCount(0, 10, 2), 5);
    EXPECT_GT(UserLabelCount(0, 10, 0.1), 20);
    EXPECT_EQ(UserLabelCount(0, 10, 0), -1); // no division by a zero interval
    EXPECT_EQ(UserLabelCount(0, 10, -1), -1);
    EXPECT_EQ(UserLabelCount(0, 10, kNaN), -1);
    EXPECT_EQ(UserLabelCount(10, 0, 1), 0); // reversed range: no tick marks, never negative
    EXPECT_EQ(UserLabelCount(0, 0.5, 1), 0);
    EXPECT_EQ(UserLabelCount(0, 1e300, 1e-300), 1000000);
}

TEST(AxisRules, AutoMinorSteps)
{
    EXPECT_EQ(AutoMinorSteps(0, 10, 2, 10, 0.5), 2);  // a = 4
    EXPECT_EQ(AutoMinorSteps(0, 10, 2, 10, 0.2), 5);  // a = 10
    EXPECT_EQ(AutoMinorSteps(0, 10, 2, 10, 0.1), 10); // a = 20
    EXPECT_EQ(AutoMinorSteps(0, 0, 2, 10, 0.5), 0);
    EXPECT_EQ(AutoMinorSteps(0, 10, 2, 10, 0), 10);
}

TEST(AxisRules, PrecisionTexts)
{
    const struct
    {
        int Code;
        const char *Text;
    } rows[] = {
        {0, "Automatic"},
        {1, "Integer value"},
        {2, "2 significant digits"},
        {8, "8 significant digits"},
        {40, "17 significant digits"}, // what a double holds
        {-3, "2 significant digits"},
        {103, "1 decimal, at most 3 digits"},
        {217, "2 decimals"},
        {1205, "12 decimals, at most 5 digits"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(PrecisionText(r.Code), QString::fromLatin1(r.Text)) << r.Code;
}
