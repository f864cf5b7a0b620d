#include "model/fileformat.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "numerics/fitutils.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A chart whose plotting field is 12 wide and 10 high, at (2, 1.5) in the chart and (3.5, 3.5) on the
// page (the sheet's margins are 1.5 left and 2 bottom), with one X and one Y axis.
class ItemComputeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSheet.SetMargin(TFRect{1.5, 1, 1, 2});
        Chart = FSheet.AddChart(FloatArea(0, 0, 14.5, 12));
        Chart->XAxisSpace = 2;
        Chart->YAxisSpace = 1.5;
        Chart->XChartSpace = Chart->YChartSpace = 0.5;
        XAxis = Chart->AddAxis(atHorz);
        YAxis = Chart->AddAxis(atVert);
        XAxis->AxOffset = YAxis->AxOffset = 0;
        Chart->SetInnerArea();
        ASSERT_EQ(Chart->InnerArea(), FloatArea(2, 1.5, 12, 10));
        SetAxis(XAxis, 0, 10);
        SetAxis(YAxis, 0, 10);
    }

    void SetAxis(TAxisItem *axis, double min, double max, TScaleType type = stLin)
    {
        axis->MinVal = min;
        axis->MaxVal = max;
        axis->ScaleType = type;
        InitScales();
    }

    // What the plotting pass does before it computes: scale every axis on the field in page
    // coordinates.
    void InitScales()
    {
        const TFloatArea a = Chart->InnerArea();
        const TFRect field =
            FRect(a.Left + 1.5, a.Bottom + 2, a.Left + 1.5 + a.Width, a.Bottom + 2 + a.Height);
        XAxis->InitScale(field);
        YAxis->InitScale(field);
    }

    TCurveItem *AddCurve(const std::vector<TFPoint> &points)
    {
        TCurveItem *c = Chart->AddCurve();
        c->XAxID = XAxis->ItemID();
        c->YAxID = YAxis->ItemID();
        for (TFPoint p : points)
            c->DataTable.Data.push_back(TData{p, {}, {}});
        c->DataTable.Count = int(points.size());
        return c;
    }

    TFitItem *AddFit(TCurveItem *curve, int order)
    {
        TFitItem *f = Chart->AddFit();
        f->CurveID = curve->ItemID();
        f->Properties.FitOrder = order;
        return f;
    }

    static int ValidCount(const TFuncData &d)
    {
        int n = 0;
        for (const TFuncSet &s : d.Data)
            n += s.Valid;
        return n;
    }

    TSheet FSheet;
    TChart *Chart = nullptr;
    TAxisItem *XAxis = nullptr, *YAxis = nullptr;
    TMessageRecorder Recorder;
    TScopedMessages Scope{&Recorder};
};

// ---------------------------------------------------------------------------------------------
// Smoothing spline

TEST_F(ItemComputeTest, InterpolatingSplinePassesThroughThePoints)
{
    const std::vector<TFPoint> points{{0, 1}, {2.5, 4}, {5, 2}, {7.5, 6}, {10, 5}};
    TCurveItem *c = AddCurve(points);
    c->Properties.JoinMode = jmSpline;
    c->Properties.SmoothFactor = 0;
    // A dashed line 0.05 wide over the field's 12 units: round(12 / 0.3) = 40 intervals, so every
    // tenth sample lands on a point.
    c->Properties.LStyle = lsDashed;
    c->Properties.LWidth = 0.05;
    c->ComputeSplineFit();
    ASSERT_TRUE(c->SplineData.Computed);
    ASSERT_EQ(c->SplineData.Data.size(), 41u);
    for (int i = 0; i < 5; ++i) {
        const TFuncSet &s = c->SplineData.Data[10 * i];
        EXPECT_TRUE(s.Valid);
        EXPECT_NEAR(s.x, points[i].X, 1E-12);
        EXPECT_NEAR(s.y, points[i].Y, 1E-12);
    }
    EXPECT_TRUE(Recorder.Errors.isEmpty());

    // A solid line: 200 samples whatever the length.
    c->Properties.LStyle = lsSolid;
    c->Reset();
    c->ComputeSplineFit();
    EXPECT_EQ(c->SplineData.Data.size(), 200u);
    EXPECT_EQ(c->SplineData.Data.back().x, 10);
}

TEST_F(ItemComputeTest, SplineIgnoresTheOrderOfTheTable)
{
    TCurveItem *sorted = AddCurve({{1, 2}, {2, 5}, {4, 3}, {6, 7}, {9, 4}});
    TCurveItem *shuffled = AddCurve({{6, 7}, {1, 2}, {9, 4}, {4, 3}, {2, 5}});
    for (TCurveItem *c : {sorted, shuffled}) {
        c->Properties.SmoothFactor = 40;
        c->ComputeSplineFit();
        ASSERT_TRUE(c->SplineData.Computed);
    }
    EXPECT_EQ(sorted->SplineData.Data, shuffled->SplineData.Data);
    // The table itself keeps the user's order.
    EXPECT_EQ(shuffled->DataTable.Data[0].Val, (TFPoint{6, 7}));
}

TEST_F(ItemComputeTest, SplineOfTwoPointsIsTheSegment)
{
    TCurveItem *c = AddCurve({{2, 3}, {8, 6}});
    c->ComputeSplineFit();
    ASSERT_TRUE(c->SplineData.Computed);
    for (const TFuncSet &s : c->SplineData.Data)
        EXPECT_NEAR(s.y, 3 + (s.x - 2) * 0.5, 1E-12);
}

TEST_F(ItemComputeTest, SplineFailuresTurnTheJoinOff)
{
    struct Case
    {
        const char *name;
        std::vector<TFPoint> points;
        int factor;
        const char *message;
    };
    const Case cases[] = {
        {"equal X",
         {{1, 1}, {1, 2}, {3, 1}},
         0,
         "Could not compute spline function:\nthe X values must be sorted in ascending order!"},
        {"single point",
         {{1, 1}},
         0,
         "Could not compute spline function:\nat least two points are required!"},
        {"factor out of range",
         {{1, 1}, {2, 2}},
         101,
         "Could not compute spline function:\nthe X values must be sorted in ascending order!"},
        {"undefined value",
         {{1, 1}, {2, NaN}, {3, 1}},
         0,
         "Could not compute spline function:\nthe X and Y values must be finite numbers!"},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        Recorder.Errors.clear();
        TCurveItem *c = AddCurve(cs.points);
        c->Properties.JoinMode = jmSpline;
        c->Properties.SmoothFactor = cs.factor;
        c->ComputeSplineFit();
        EXPECT_FALSE(c->SplineData.Computed);
        EXPECT_EQ(c->Properties.JoinMode, jmNone);
        EXPECT_EQ(Recorder.Errors, QStringList{cs.message});
    }
}

TEST_F(ItemComputeTest, SplineWithoutAxisReportsAndRetries)
{
    TCurveItem *c = AddCurve({{1, 1}, {2, 3}, {3, 2}});
    c->Properties.JoinMode = jmSpline;
    c->YAxID = -1;
    c->ComputeSplineFit();
    c->ComputeSplineFit();
    const QString msg =
        c->GetDescription() + " - Computing of spline function is impossible:\nNo Y axis specified!";
    EXPECT_EQ(Recorder.Errors, (QStringList{msg, msg}));
    EXPECT_FALSE(c->SplineData.Computed);
    EXPECT_EQ(c->Properties.JoinMode, jmSpline);

    c->XAxID = 4711;
    c->ComputeSplineFit();
    EXPECT_TRUE(Recorder.Errors.last().endsWith("No X axis specified!"));

    c->XAxID = XAxis->ItemID();
    c->YAxID = YAxis->ItemID();
    c->ComputeSplineFit();
    EXPECT_TRUE(c->SplineData.Computed);
    EXPECT_EQ(Recorder.Errors.size(), 3);
}

TEST_F(ItemComputeTest, SplineOnALogarithmicYAxis)
{
    SetAxis(YAxis, 1, 1000, stLog);
    // On the axis the points lie on a straight line; y <= 0 enters at the top of the axis.
    TCurveItem *c = AddCurve({{0, 1}, {2.5, NaN}, {5, 31.6227766016838}, {7.5, 0}, {10, 1000}});
    c->DataTable.Data[1].Val.Y = std::pow(10, 0.75);
    c->Properties.SmoothFactor = 0;
    c->Properties.LStyle = lsDashed;
    c->Properties.LWidth = 0.05;
    c->ComputeSplineFit();
    ASSERT_TRUE(c->SplineData.Computed);
    const auto &d = c->SplineData.Data;
    ASSERT_EQ(d.size(), 41u);
    // The ends land exactly on the axis limits and are drawn.
    EXPECT_TRUE(d[0].Valid);
    EXPECT_EQ(d[0].y, 1);
    EXPECT_NEAR(d[10].y, std::pow(10, 0.75), 1E-12);
    EXPECT_NEAR(d[20].y, 31.6227766016838, 1E-9);
    EXPECT_EQ(d[30].y, 1000);
    EXPECT_TRUE(d[30].Valid);
    EXPECT_TRUE(d[40].Valid);
    // Between the last two points the interpolating curve overshoots the top of the axis.
    EXPECT_FALSE(d[35].Valid);
}

TEST_F(ItemComputeTest, SplineSamplesOutsideTheAxesAreInvalid)
{
    SetAxis(XAxis, 2, 8);
    SetAxis(YAxis, 0, 15);
    TCurveItem *c = AddCurve({{0, 0}, {5, 20}, {10, 0}});
    c->Properties.SmoothFactor = 0;
    c->ComputeSplineFit();
    ASSERT_TRUE(c->SplineData.Computed);
    for (const TFuncSet &s : c->SplineData.Data)
        EXPECT_EQ(s.Valid, s.x >= 2 && s.x <= 8 && s.y >= 0 && s.y <= 15) << s.x << " " << s.y;
    EXPECT_GT(ValidCount(c->SplineData), 0);
}

// ---------------------------------------------------------------------------------------------
// Best fit

TEST_F(ItemComputeTest, LinearFitThroughThreePoints)
{
    TFitItem *f = AddFit(AddCurve({{1, 1}, {2, 3}, {3, 5}}), 1);
    XAxis->AUnit = "s";
    YAxis->AUnit = "V";
    YAxis->Properties.Precision = 4;
    f->ComputeFit();
    ASSERT_TRUE(f->FitData.Computed);
    EXPECT_EQ(f->FitResult.Degree, 1);
    ASSERT_EQ(f->FitResult.Coeffs.size(), 2u);
    EXPECT_NEAR(f->FitResult.Coeffs[0], -1, 1E-12);
    EXPECT_NEAR(f->FitResult.Coeffs[1], 2, 1E-12);
    EXPECT_NEAR(f->FitResult.Sigma, 0, 1E-12);
    EXPECT_EQ(f->XUnit, "s");
    EXPECT_EQ(f->YUnit, "V");
    EXPECT_EQ(f->Precision, 4);
    // A straight line: one segment from the smallest to the largest X.
    ASSERT_EQ(f->FitData.Data.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        EXPECT_TRUE(f->FitData.Data[j].Valid);
        EXPECT_EQ(f->FitData.Data[j].x, 1 + 2 * j);
        EXPECT_NEAR(f->FitData.Data[j].y, 1 + 4 * j, 1E-12);
    }

    // Over the whole axis.
    f->Properties.ViewAll = true;
    f->Reset();
    f->ComputeFit();
    EXPECT_EQ(f->FitData.Data.front().x, 0);
    EXPECT_EQ(f->FitData.Data.back().x, 10);
    EXPECT_TRUE(Recorder.Errors.isEmpty());
}

TEST_F(ItemComputeTest, FitOfNegativeXSpansTheData)
{
    TFitItem *f = AddFit(AddCurve({{-9, 1}, {-4, 3}, {-6, 2}, {-1, 6}}), 2);
    SetAxis(XAxis, -10, 0);
    f->ComputeFit();
    ASSERT_TRUE(f->FitData.Computed);
    EXPECT_EQ(f->FitData.Data.size(), 200u);
    EXPECT_EQ(f->FitData.Data.front().x, -9);
    EXPECT_EQ(f->FitData.Data.back().x, -1);
}

TEST_F(ItemComputeTest, FitFailuresAreReportedAndRetried)
{
    struct Case
    {
        const char *name;
        std::vector<TFPoint> points;
        int order;
        bool fitAll;
        double fitMin, fitMax;
        TScaleType yScale;
        const char *message; // after "<description> - ", or whole when it starts with "!"
    };
    const Case cases[] = {
        {"order + 1 points",
         {{1, 1}, {2, 2}, {3, 1}},
         2,
         true,
         0,
         0,
         stLin,
         "Insufficient number of points to compute the fit!"},
        {"range holds order points",
         {{1, 1}, {2, 2}, {3, 1}, {4, 3}, {5, 2}},
         2,
         false,
         1.5,
         3.5,
         stLin,
         "!Could not compute polynomial fit!"},
        {"logarithm of zero",
         {{1, 1}, {2, 0}, {3, 1}},
         1,
         true,
         0,
         0,
         stLog,
         "Error computing nonlinear scaling!"},
        {"reciprocal of zero",
         {{1, 1}, {2, 0}, {3, 1}},
         1,
         true,
         0,
         0,
         stInv,
         "Error computing nonlinear scaling!"},
        {"undefined value",
         {{1, 1}, {2, NaN}, {3, 1}},
         1,
         true,
         0,
         0,
         stLin,
         "!Could not compute polynomial fit!"},
        {"degree 10", std::vector<TFPoint>(12, TFPoint{1, 1}), 10, true, 0, 0, stLin,
         "!Could not compute polynomial fit!"},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        Recorder.Errors.clear();
        TFitItem *f = AddFit(AddCurve(cs.points), cs.order);
        f->Properties.FitAll = cs.fitAll;
        f->Properties.FitMin = cs.fitMin;
        f->Properties.FitMax = cs.fitMax;
        f->Properties.YScale = cs.yScale;
        YAxis->MinVal = 0.1; // a usable logarithmic range
        f->ComputeFit();
        f->ComputeFit();
        const QString msg =
            cs.message[0] == '!' ? QString(cs.message + 1) : f->GetDescription() + " - " + cs.message;
        EXPECT_EQ(Recorder.Errors, (QStringList{msg, msg}));
        EXPECT_FALSE(f->FitData.Computed);
        EXPECT_EQ(f->GetFitString({toDesc, toSigma}), QString());
    }
}

TEST_F(ItemComputeTest, FitWithoutCurveOrAxes)
{
    TFitItem *f = Chart->AddFit();
    f->ComputeFit();
    const QString head = f->GetDescription() + " - Computing of polynom fit is impossible:\n";
    TCurveItem *c = AddCurve({{1, 1}, {2, 2}, {3, 4}});
    f->CurveID = c->ItemID();
    c->XAxID = -1;
    f->ComputeFit();
    c->XAxID = XAxis->ItemID();
    c->YAxID = XAxis->ItemID() + 100;
    f->ComputeFit();
    EXPECT_EQ(Recorder.Errors, (QStringList{head + "No data curve assigned!", head + "No X axis assigned!",
                                            head + "No Y axis assigned!"}));
    // The curve's own identity is no axis.
    c->YAxID = c->ItemID();
    f->ComputeFit();
    EXPECT_EQ(Recorder.Errors.size(), 4);
}

TEST_F(ItemComputeTest, FitRangeWithoutPointsDrawsNothingSilently)
{
    TFitItem *f = AddFit(AddCurve({{1, 1}, {2, 2}, {3, 4}, {4, 3}}), 1);
    f->Properties.FitAll = false;
    f->Properties.FitMin = 5;
    f->Properties.FitMax = 6;
    f->ComputeFit();
    EXPECT_FALSE(f->FitData.Computed);
    EXPECT_TRUE(Recorder.Errors.isEmpty());

    // Order 0 is no fit at all.
    f->Properties.FitAll = true;
    f->Properties.FitOrder = 0;
    f->ComputeFit();
    EXPECT_FALSE(f->FitData.Computed);
}

TEST_F(ItemComputeTest, FitInTransformedSpaces)
{
    struct Case
    {
        const char *name;
        TScaleType xScale, yScale;
        double xMin, xMax, yMin, yMax;
        int order;
        std::vector<double> xs;
        double (*model)(double);
        std::vector<double> coeffs; // as displayed
    };
    const std::vector<double> lin{1, 2, 3, 5, 8, 9}, log{10, 20, 30, 50, 80, 90};
    const Case cases[] = {
        // log10 y = a_0 + a_1 x
        {"exponential",
         stLin,
         stLog,
         0,
         10,
         1,
         1E5,
         1,
         lin,
         [](double x) { return std::pow(10, 0.5 * x); },
         {0, 0.5}},
        {"exponential, Y axis from 10",
         stLin,
         stLog,
         0,
         10,
         10,
         1E5,
         1,
         lin,
         [](double x) { return 3 * std::pow(10, 0.25 * x); },
         {std::log10(3.0), 0.25}},
        // y = a_0 x^a_1: a_0 is the prefactor whatever the X axis starts at
        {"power law", stLog, stLog, 1, 100, 1, 1E5, 1, log, [](double x) { return 5 * x * x; }, {5, 2}},
        {"power law, X axis from 2",
         stLog,
         stLog,
         2,
         100,
         1,
         1E5,
         1,
         log,
         [](double x) { return 5 * x * x; },
         {5, 2}},
        // log10 y = log10 a_0 + a_1 log10 x + a_2 (log10 x)^2
        {"log-log quadratic",
         stLog,
         stLog,
         3,
         1E3,
         0.1,
         1E6,
         2,
         log,
         [](double x) { return 0.5 * std::pow(x, 1.5 - 0.25 * std::log10(x)); },
         {0.5, 1.5, -0.25}},
        // y = a_0 + a_1 log10 x + a_2 (log10 x)^2, with the X axis starting at 10
        {"logarithmic quadratic",
         stLog,
         stLin,
         10,
         1E4,
         0,
         100,
         2,
         log,
         [](double x) { return 1 + 2 * std::log10(x) + 3 * std::pow(std::log10(x), 2); },
         {1, 2, 3}},
        // Inverse scales: the coefficients refer to 1/x and 1/y
        {"hyperbola", stInv, stLin, 1, 10, 0, 10, 1, lin, [](double x) { return 2 + 4 / x; }, {2, 4}},
        {"inverse y",
         stLin,
         stInv,
         0,
         10,
         0.01,
         10,
         1,
         lin,
         [](double x) { return 1 / (1 + 2 * x); },
         {1, 2}},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        SetAxis(XAxis, cs.xMin, cs.xMax, cs.xScale);
        SetAxis(YAxis, cs.yMin, cs.yMax, cs.yScale);
        std::vector<TFPoint> points;
        for (double x : cs.xs)
            points.push_back({x, cs.model(x)});
        TFitItem *f = AddFit(AddCurve(points), cs.order);
        f->Properties.XScale = cs.xScale;
        f->Properties.YScale = cs.yScale;
        f->ComputeFit();
        ASSERT_TRUE(f->FitData.Computed);
        ASSERT_EQ(f->FitResult.Coeffs.size(), cs.coeffs.size());
        for (size_t k = 0; k < cs.coeffs.size(); ++k)
            EXPECT_NEAR(f->FitResult.Coeffs[k], cs.coeffs[k], 1E-9 * (1 + std::fabs(cs.coeffs[k]))) << k;
        // The sampled curve lies on the model wherever it is drawn.
        for (const TFuncSet &s : f->FitData.Data) {
            if (s.Valid) {
                EXPECT_NEAR(s.y, cs.model(s.x), 1E-8 * (1 + std::fabs(s.y))) << s.x;
            }
        }
        EXPECT_TRUE(Recorder.Errors.isEmpty());
    }
}

// Measurement scatter in [-0.5, 0.5): deterministic, but without the regularity of a tidy curve.
double Jitter(int i)
{
    const double s = std::sin(i * 12.9898 + 0.5) * 43758.5453;
    return s - std::floor(s) - 0.5;
}

// Least squares by plain normal equations in the coordinates (u, v) the result is written in,
// independent of the fit item: coefficients of v = sum b_k u^k and sqrt(sum r^2 / ((n - 1) n)).
struct TReferenceFit
{
    std::vector<double> Coeffs;
    double Sigma = 0;
};

TReferenceFit ReferenceFit(const std::vector<double> &u, const std::vector<double> &v, int degree)
{
    const int m = degree + 1;
    std::vector<std::vector<long double>> A(m, std::vector<long double>(m + 1, 0));
    for (size_t i = 0; i < u.size(); ++i)
        for (int r = 0; r < m; ++r) {
            for (int c = 0; c < m; ++c)
                A[r][c] += std::pow((long double)u[i], r + c);
            A[r][m] += v[i] * std::pow((long double)u[i], r);
        }
    for (int k = 0; k < m; ++k) { // Gauss-Jordan with partial pivoting
        int p = k;
        for (int r = k + 1; r < m; ++r)
            if (std::fabs(A[r][k]) > std::fabs(A[p][k]))
                p = r;
        std::swap(A[k], A[p]);
        for (int r = 0; r < m; ++r)
            if (r != k)
                for (int c = m; c >= k; --c)
                    A[r][c] -= A[r][k] / A[k][k] * A[k][c];
    }
    TReferenceFit f;
    for (int k = 0; k < m; ++k)
        f.Coeffs.push_back(double(A[k][m] / A[k][k]));
    long double ss = 0;
    for (size_t i = 0; i < u.size(); ++i)
        ss += std::pow(v[i] - PolyValue(f.Coeffs, degree, u[i]), 2);
    const double n = double(u.size());
    f.Sigma = double(std::sqrt(ss / ((n - 1) * n)));
    return f;
}

// The coefficients and sigma describe the data in the coordinates of the model line (log10 for a
// logarithmic scaling, reciprocals for an inverse one), and do not depend on the axis ranges: the
// same data under two different pairs of axes give the same numbers as an independent fit.
TEST_F(ItemComputeTest, FitResultsAgreeWithAnIndependentFit)
{
    struct Axes
    {
        double xMin, xMax, yMin, yMax;
    };
    struct Case
    {
        const char *name;
        TScaleType xScale, yScale;
        int order;
        std::vector<TFPoint> points;
        Axes first, second;
    };
    std::vector<TFPoint> monthly, arrhenius, power, decay, response;
    // Thirty years of monthly mean temperatures: a slow trend under the seasons.
    for (int m = 0; m < 360; ++m) {
        const double year = 1991 + (m + 0.5) / 12;
        monthly.push_back({year, 8.9 + 0.025 * (year - 1991) +
                                     7.5 * std::sin(2 * M_PI * (m % 12 - 3.5) / 12) + 1.2 * Jitter(m)});
    }
    // Rate constants from 295 to 455 K (Ea = 80 kJ/mol), a few per cent scatter.
    for (int i = 0; i <= 16; ++i) {
        const double T = 295 + 10 * i;
        arrhenius.push_back({T, 1E13 * std::exp(-80000 / (8.314 * T)) * (1 + 0.08 * Jitter(i))});
    }
    // y = 50 x^-2 over three decades.
    for (int i = 0; i <= 24; ++i) {
        const double x = 0.1 * std::pow(10.0, i / 8.0);
        power.push_back({x, 50 / (x * x) * (1 + 0.1 * Jitter(i + 40))});
    }
    // Hourly counts of a decaying source (half-life 3.8 d) over twenty days, with counting noise.
    for (int h = 0; h < 480; ++h) {
        const double n = 2E4 * std::pow(2.0, -h / (3.8 * 24));
        decay.push_back({double(h), n + 2 * std::sqrt(n) * Jitter(h + 100)});
    }
    // A response over frequency, quadratic in log10 f.
    for (int i = 0; i <= 30; ++i) {
        const double f = 20 * std::pow(10.0, i / 10.0), l = std::log10(f);
        response.push_back({f, 3 + 10 * l - 2 * l * l + 0.4 * Jitter(i + 700)});
    }
    const Case cases[] = {
        {"linear trend", stLin, stLin, 1, monthly, {1990, 2021, -5, 25}, {1980, 2030, -20, 40}},
        {"Arrhenius", stInv, stLog, 1, arrhenius, {290, 460, 1E-2, 1E4}, {280, 500, 1E-3, 1E5}},
        {"power law", stLog, stLog, 1, power, {0.1, 100, 1E-3, 1E4}, {1, 1000, 1E-4, 1E5}},
        {"quadratic power law", stLog, stLog, 2, power, {0.1, 100, 1E-3, 1E4}, {0.05, 200, 1E-4, 1E7}},
        {"decay", stLin, stLog, 1, decay, {0, 500, 10, 1E5}, {-100, 500, 1, 1E7}},
        {"decay, quadratic", stLin, stLog, 2, decay, {0, 500, 10, 1E5}, {-100, 500, 1, 1E7}},
        {"logarithmic X", stLog, stLin, 2, response, {10, 1E5, 0, 25}, {1, 1E5, -10, 40}},
    };
    auto coordinate = [](TScaleType scale, double v) {
        return scale == stLog ? std::log10(v) : scale == stInv ? 1 / v : v;
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        std::vector<double> u, v;
        for (TFPoint p : cs.points) {
            u.push_back(coordinate(cs.xScale, p.X));
            v.push_back(coordinate(cs.yScale, p.Y));
        }
        TReferenceFit ref = ReferenceFit(u, v, cs.order);
        if (cs.xScale == stLog && cs.yScale == stLog)
            ref.Coeffs[0] = std::pow(10.0, ref.Coeffs[0]); // the prefactor of y = a_0 x^a_1
        TFitItem *f = AddFit(AddCurve(cs.points), cs.order);
        f->Properties.XScale = cs.xScale;
        f->Properties.YScale = cs.yScale;
        for (const Axes &ax : {cs.first, cs.second}) {
            SCOPED_TRACE(ax.yMax);
            SetAxis(XAxis, ax.xMin, ax.xMax, cs.xScale);
            SetAxis(YAxis, ax.yMin, ax.yMax, cs.yScale);
            f->Reset();
            f->ComputeFit();
            ASSERT_TRUE(f->FitData.Computed);
            ASSERT_EQ(f->FitResult.Coeffs.size(), size_t(cs.order + 1));
            for (int k = 0; k <= cs.order; ++k)
                EXPECT_NEAR(f->FitResult.Coeffs[k], ref.Coeffs[k], 1E-8 * std::fabs(ref.Coeffs[k])) << k;
            EXPECT_NEAR(f->FitResult.Sigma, ref.Sigma, 1E-8 * ref.Sigma);
        }
    }
    EXPECT_TRUE(Recorder.Errors.isEmpty());
}

TEST_F(ItemComputeTest, StraightFitOnACurvedAxisIsSampled)
{
    // A first-degree fit in linear space is a curve on a logarithmic Y axis.
    SetAxis(YAxis, 1, 100, stLog);
    TFitItem *f = AddFit(AddCurve({{1, 2}, {2, 4}, {3, 6}, {4, 8}}), 1);
    f->ComputeFit();
    ASSERT_TRUE(f->FitData.Computed);
    EXPECT_EQ(f->FitData.Data.size(), 200u);

    f->Properties.YScale = stLog;
    f->Reset();
    f->ComputeFit();
    EXPECT_EQ(f->FitData.Data.size(), 2u);
}

TEST_F(ItemComputeTest, FitResultText)
{
    TFitItem *f = Chart->AddFit();
    f->FitData.Computed = true;
    f->FitResult.Degree = 1;
    f->FitResult.Coeffs = {0.125, 0.002};
    f->FitResult.Sigma = 4.1E-4;
    f->Precision = 3;
    f->XUnit = "s";
    f->YUnit = "V";
    // The numbers take the sheet's decimal separator, whatever the system's is.
    FSheet.SetDecimalSeparator(u'.');
    EXPECT_EQ(f->GetFitString({toDesc, toSigma, toUnits}),
              "Best-fit curve 1:\r\na_0_ = 1.25·10^-1^ V\r\na_1_ = 2.00·10^-3^ V/s\r\n"
              "!s! = 4.10·10^-4^ V");
    EXPECT_EQ(f->GetFitString({toSymbol}), f->GetFitString({}));
    FSheet.SetDecimalSeparator(u',');
    EXPECT_EQ(f->GetFitString({}), "a_0_ = 1,25·10^-1^\r\na_1_ = 2,00·10^-3^\r\n");
    FSheet.SetDecimalSeparator(u'.');

    // An X unit without a Y unit: per-X units with powers.
    f->FitResult.Degree = 3;
    f->FitResult.Coeffs = {1, 2, 3, 1000};
    f->Precision = 0;
    f->YUnit.clear();
    EXPECT_EQ(f->GetFitString({toUnits}),
              "a_0_ = 1 \r\na_1_ = 2 1/s\r\na_2_ = 3 1/s^2^\r\na_3_ = 10^3^ 1/s^3^\r\n");

    // Logarithmic scales take away the units they would distort; sigma is then one of log10 y too.
    f->FitResult.Degree = 1;
    f->YUnit = "V";
    f->Properties.YScale = stLog;
    EXPECT_EQ(f->GetFitString({toUnits, toSigma}), "a_0_ = 1\r\na_1_ = 2 1/s\r\n!s! = 4.1·10^-4^");
    f->Properties.YScale = stLin;
    f->Properties.XScale = stLog;
    EXPECT_EQ(f->GetFitString({toUnits}), "a_0_ = 1 V\r\na_1_ = 2 V\r\n");

    // Inverse scalings turn their unit over: a_1_ of log10 k = a_0_ + a_1_/T is in kelvin.
    f->FitResult.Degree = 2;
    f->FitResult.Coeffs = {1, 2, 3};
    f->XUnit = "K";
    f->Properties.XScale = stInv;
    f->Properties.YScale = stLog;
    EXPECT_EQ(f->GetFitString({toUnits, toSigma}),
              "a_0_ = 1\r\na_1_ = 2 K\r\na_2_ = 3 K^2^\r\n!s! = 4.1·10^-4^");
    f->Properties.YScale = stLin;
    EXPECT_EQ(f->GetFitString({toUnits}), "a_0_ = 1 V\r\na_1_ = 2 V·K\r\na_2_ = 3 V·K^2^\r\n");
    f->XUnit = "s";
    f->Properties.XScale = stLin;
    f->Properties.YScale = stInv;
    EXPECT_EQ(f->GetFitString({toUnits, toSigma}),
              "a_0_ = 1 1/V\r\na_1_ = 2 1/(V·s)\r\na_2_ = 3 1/(V·s^2^)\r\n!s! = 4.1·10^-4^ 1/V");

    f->FitData.Computed = false;
    EXPECT_EQ(f->GetFitString({toDesc, toSigma, toUnits}), QString());
}

// The model line says what the coefficients mean, in the coordinates of the fit's scalings.
TEST_F(ItemComputeTest, FitResultModelLine)
{
    struct Case
    {
        TScaleType xScale, yScale;
        int degree;
        const char *model;
    };
    const Case cases[] = {
        {stLin, stLin, 1, "y = a_0_ + a_1_x"},
        {stTime, stLin, 3, "y = a_0_ + a_1_x + a_2_x^2^ + a_3_x^3^"},
        {stInv, stLog, 1, "log_10_ y = a_0_ + a_1_/x"},
        {stInv, stLin, 2, "y = a_0_ + a_1_/x + a_2_/x^2^"},
        {stLin, stInv, 1, "1/y = a_0_ + a_1_x"},
        {stLin, stLog, 2, "log_10_ y = a_0_ + a_1_x + a_2_x^2^"},
        {stLog, stLin, 2, "y = a_0_ + a_1_ log_10_ x + a_2_ (log_10_ x)^2^"},
        {stLog, stLog, 1, "y = a_0_·x^^a_1_"},
        {stLog, stLog, 2, "log_10_ y = log_10_ a_0_ + a_1_ log_10_ x + a_2_ (log_10_ x)^2^"},
    };
    TFitItem *f = Chart->AddFit();
    f->FitData.Computed = true;
    f->Precision = 3;
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.model);
        f->Properties.XScale = cs.xScale;
        f->Properties.YScale = cs.yScale;
        f->FitResult.Degree = cs.degree;
        f->FitResult.Coeffs.assign(cs.degree + 1, 0.5);
        EXPECT_EQ(f->ModelText(), QString::fromUtf8(cs.model));
        // Below the name and above the coefficients; the rest stays as it is without the line.
        const QString plain = f->GetFitString({toDesc, toSigma});
        const QString desc = QStringLiteral("Best-fit curve 1:\r\n");
        EXPECT_EQ(f->GetFitString({toDesc, toSigma, toModel}),
                  desc + QString::fromUtf8(cs.model) + "\r\n" + plain.mid(desc.size()));
    }
}

// The value of a number in the result text's markup ("2.2·10^-3^", "10^5^", "315").
double MarkupNumber(QString t)
{
    t.replace(u',', u'.'); // the sheet's decimal separator
    if (t.startsWith(QStringLiteral("10^")))
        t.prepend(QStringLiteral("1·"));
    t.replace(QStringLiteral("·10^"), QStringLiteral("E")).remove(u'^');
    bool ok = false;
    const double v = t.toDouble(&ok);
    EXPECT_TRUE(ok) << t.toStdString();
    return v;
}

// Monthly CO2-like concentrations from March 1958 to December 2020 on a date axis, whose labels are
// whole numbers (as the command-line tool sets them): the quadratic trend grows by a few thousandths
// of a ppm per day, which the result text once rounded to "0 ppm".
TEST_F(ItemComputeTest, FitOnADateAxisReadsAsAUsablePolynomial)
{
    auto trend = [](double t) { return 315.2 + 2.2E-3 * t + 9.6E-8 * t * t; };
    std::vector<TFPoint> points;
    const QDate first(1958, 3, 15);
    for (QDate d = first; d <= QDate(2020, 12, 15); d = d.addMonths(1)) {
        const double t = first.daysTo(d);
        const double season = 3.2 * std::sin(2 * M_PI * (d.month() - 2.5) / 12);
        const double noise = 0.3 * std::sin(12.9898 * t); // deterministic, looks random month to month
        points.push_back({DateTimeFromParts(d), trend(t) + season + noise});
    }
    TCurveItem *curve = AddCurve(points);
    SetAxis(XAxis, points.front().X - 200, points.back().X + 200, stTime);
    SetAxis(YAxis, 300, 420);
    YAxis->AUnit = "ppm";
    YAxis->Properties.Precision = 1;
    TFitItem *f = AddFit(curve, 2);
    f->ComputeFit();
    ASSERT_TRUE(f->FitData.Computed);
    EXPECT_TRUE(Recorder.Errors.isEmpty());

    const QString text = f->GetFitString({toSigma, toUnits});
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5) << text.toStdString();
    // Per-day units with the power of each coefficient, and what x counts from.
    const QRegularExpression coeff(QStringLiteral("^a_(\\d)_ = (\\S+) (ppm|ppm/d|ppm/d\\^2\\^)$"));
    const char *units[] = {"ppm", "ppm/d", "ppm/d^2^"};
    TVector a;
    for (int k = 0; k <= 2; ++k) {
        const auto m = coeff.match(lines[k]);
        ASSERT_TRUE(m.hasMatch()) << lines[k].toStdString();
        EXPECT_EQ(m.captured(3), units[k]);
        a.push_back(MarkupNumber(m.captured(2)));
        EXPECT_NE(a.back(), 0) << lines[k].toStdString();
    }
    EXPECT_EQ(lines[3], "x: days since 1958-03-15");
    ASSERT_TRUE(lines[4].startsWith("!s! = ") && lines[4].endsWith(" ppm")) << lines[4].toStdString();
    EXPECT_GT(MarkupNumber(lines[4].mid(6).chopped(4)), 0);
    // With the model line the origin belongs to it and comes right below it, once.
    const QStringList withModel = f->GetFitString({toSigma, toUnits, toModel}).split(QStringLiteral("\r\n"));
    EXPECT_EQ(withModel,
              QStringList({"y = a_0_ + a_1_x + a_2_x^2^", lines[3], lines[0], lines[1], lines[2], lines[4]}));

    // A reader who evaluates the printed polynomial gets the drawn curve (the integer precision
    // of the axis rounds a_0 to the ppm).
    const double origin = DateTimeFromParts(first);
    for (const TFuncSet &e : f->FitData.Data) {
        ASSERT_TRUE(e.Valid);
        const double x = e.x - origin;
        EXPECT_NEAR(a[0] + a[1] * x + a[2] * x * x, e.y, 0.6) << x;
        // ... which follows the trend of the data.
        EXPECT_NEAR(e.y, trend(x), 0.5) << x;
    }

    // On a numeric X axis the same data keep their unit-less x and the coefficients carry the Y
    // unit alone; nothing is said about an origin.
    XAxis->ScaleType = stLin;
    f->Reset();
    f->ComputeFit();
    const QString numeric = f->GetFitString({toUnits});
    EXPECT_FALSE(numeric.contains("since")) << numeric.toStdString();
    EXPECT_TRUE(numeric.contains(QRegularExpression("a_2_ = \\S+ ppm\r\n$"))) << numeric.toStdString();
    EXPECT_FALSE(numeric.contains(QRegularExpression(" 0 ppm"))) << numeric.toStdString();
}

// ---------------------------------------------------------------------------------------------
// Histogram

TEST_F(ItemComputeTest, HistogramClasses)
{
    SetAxis(XAxis, 0, 100);
    TGraphItem *g = Chart->AddGraph(gtHisto);
    ASSERT_EQ(g->Properties.Stripes, 20);
    g->XAxID = XAxis->ItemID();
    for (double x : {0.0, 0.1, 4.9, 5.5, 99.9, 100.0, 100.5, -0.1, NaN})
        g->DataTable.Data.push_back(TData{{x, 0}, {}, {}});
    g->ComputeHistogram();
    ASSERT_TRUE(g->HistData.Computed);
    std::vector<int32_t> expected(20, 0);
    expected[0] = 3; // the minimum belongs to the first class
    expected[1] = 1;
    expected[19] = 2; // the maximum to the last
    EXPECT_EQ(g->HistData.Data, expected);

    // Equal classes in sheet width are equal in log10 on a logarithmic axis.
    SetAxis(XAxis, 1, 1E4, stLog);
    g->Properties.Stripes = 4;
    g->DataTable.Data.clear();
    for (double x : {1.0, 9.99, 10.0, 150.0, 999.0, 1000.0, 9999.0, 1E4, 0.0, -5.0})
        g->DataTable.Data.push_back(TData{{x, 0}, {}, {}});
    g->Reset();
    g->ComputeHistogram();
    EXPECT_EQ(g->HistData.Data, (std::vector<int32_t>{2, 1, 2, 3}));

    // No classes at all.
    g->Properties.Stripes = 0;
    g->Reset();
    g->ComputeHistogram();
    EXPECT_TRUE(g->HistData.Computed);
    EXPECT_TRUE(g->HistData.Data.empty());
    EXPECT_TRUE(Recorder.Errors.isEmpty());
}

// A value on a class limit belongs to the class that starts there, whatever the chart's place and
// width: the classes are counted from the values, not from where the axis puts them on the sheet.
TEST_F(ItemComputeTest, HistogramClassLimitsDoNotDependOnTheField)
{
    struct Case
    {
        const char *Name;
        TScaleType Scale;
        double Min, Max;
        int Stripes;
        std::vector<double> Values;
        std::vector<int32_t> Counts;
    };
    const std::vector<double> tens = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const Case cases[] = {
        {"tens in ten classes", stLin, 0, 100, 10, tens, std::vector<int32_t>(10, 1)},
        {"tenths a hair below their limit",
         stLin,
         0,
         1,
         10,
         {0.1, 0.3, 0.6, 0.7, 0.9, 1},
         {0, 1, 0, 1, 0, 0, 1, 1, 0, 2}},
        {"minimum and maximum", stLin, -3, 7, 5, {-3, 7, -3.0000001, 7.0000001}, {1, 0, 0, 0, 1}},
        {"decades of a logarithmic axis",
         stLog,
         0.001,
         1000,
         6,
         {0.001, 0.01, 0.1, 1, 10, 100, 1000},
         {1, 1, 1, 1, 1, 2}},
        {"hours of a day",
         stTime,
         45000,
         45001,
         24,
         {45000 + 5.0 / 24, 45000 + 6.0 / 24, 45001},
         [] {
             std::vector<int32_t> c(24, 0);
             c[5] = c[6] = c[23] = 1;
             return c;
         }()},
    };
    TGraphItem *g = Chart->AddGraph(gtHisto);
    g->XAxID = XAxis->ItemID();
    for (const Case &c : cases) {
        for (double left : {0.0, 0.37, 2.0}) {
            for (double width : {8.0, 10.0, 11.3}) {
                Chart->FInnerArea = FloatArea(left, 1.5, width, 10);
                SetAxis(XAxis, c.Min, c.Max, c.Scale);
                g->Properties.Stripes = c.Stripes;
                g->DataTable.Data.clear();
                for (double x : c.Values)
                    g->DataTable.Data.push_back(TData{{x, 0}, {}, {}});
                g->Reset();
                g->ComputeHistogram();
                EXPECT_EQ(g->HistData.Data, c.Counts) << c.Name << ", field " << left << " + " << width;
            }
        }
    }
}

TEST_F(ItemComputeTest, HistogramWithoutAxis)
{
    TGraphItem *g = Chart->AddGraph(gtHisto);
    g->DataTable.Data.push_back(TData{{1, 0}, {}, {}});
    g->ComputeHistogram();
    g->ComputeHistogram();
    const QString msg = g->GetDescription() + " - Computing of histogram is impossible:\nNo X axis assigned!";
    EXPECT_EQ(Recorder.Errors, (QStringList{msg, msg}));
    EXPECT_FALSE(g->HistData.Computed);
}

// ---------------------------------------------------------------------------------------------
// Function sampling

TEST_F(ItemComputeTest, FunctionSampling)
{
    TFunctionItem *fn = Chart->AddFunction();
    fn->XAxID = XAxis->ItemID();
    fn->YAxID = YAxis->ItemID();
    fn->Properties.Formula = "2*X+a";
    fn->Properties.Constants = {{"a", 1}};
    fn->ComputeFunction();
    ASSERT_TRUE(fn->FuncData.Computed);
    ASSERT_EQ(fn->FuncData.Data.size(), 200u);
    EXPECT_EQ(fn->FuncData.Data.front(), (TFuncSet{true, 0, 1}));
    EXPECT_EQ(fn->FuncData.Data.back(), (TFuncSet{true, 10, 21}));
    EXPECT_EQ(ValidCount(fn->FuncData), 200);

    // Dotted, 0.02 wide, over 10 of the field's 12 units: round(10 / 0.06) = 167 intervals.
    struct Case
    {
        const char *name;
        bool all;
        double min, max;
        double start, end;
        int intervals;
    };
    const Case cases[] = {
        {"range inside the axis", false, 1, 9, 1, 9, 160},
        {"min below the axis", false, -5, 25.0 / 3, 0, 25.0 / 3, 167},
        {"max beyond the axis", false, 5, 20, 5, 10, 100},
        {"reversed pair", false, 9, 1, 0, 10, 200},
        {"equal pair", false, 4, 4, 0, 10, 200},
        {"whole axis", true, 1, 9, 0, 10, 200},
    };
    fn->Properties.LStyle = lsDotted;
    fn->Properties.LWidth = 0.02;
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        fn->Properties.FuncAll = cs.all;
        fn->Properties.Min = cs.min;
        fn->Properties.Max = cs.max;
        fn->Reset();
        fn->ComputeFunction();
        ASSERT_TRUE(fn->FuncData.Computed);
        EXPECT_EQ(int(fn->FuncData.Data.size()), cs.intervals + 1);
        EXPECT_NEAR(fn->FuncData.Data.front().x, cs.start, 1E-12);
        EXPECT_EQ(fn->FuncData.Data.back().x, cs.end);
    }
}

TEST_F(ItemComputeTest, FunctionGapsAndFailures)
{
    SetAxis(XAxis, -1, 1);
    TFunctionItem *fn = Chart->AddFunction();
    fn->XAxID = XAxis->ItemID();
    fn->YAxID = YAxis->ItemID();
    fn->Properties.Formula = "LN(X)";
    fn->ComputeFunction();
    ASSERT_TRUE(fn->FuncData.Computed);
    for (const TFuncSet &s : fn->FuncData.Data) {
        EXPECT_EQ(s.Valid, s.x > 0) << s.x;
        if (s.Valid) {
            EXPECT_NEAR(s.y, std::log(s.x), 1E-12);
        }
    }

    // Values outside the domain everywhere on the axis leave nothing to draw, without a message.
    fn->Properties.Formula = "SQRT(-1-X*X)";
    fn->Reset();
    fn->ComputeFunction();
    EXPECT_FALSE(fn->FuncData.Computed);
    EXPECT_TRUE(Recorder.Errors.isEmpty());
    // A formula that cannot be read fails at every X: said once per formula, not at every plot.
    const QString head = fn->GetDescription() + " - Computing of function is impossible:\n";
    for (const char *formula : {"2*(X", "2*(X", "a*sin(x", "X+X+X"}) {
        fn->Properties.Formula = formula;
        if (QByteArray(formula) == "X+X+X")
            fn->Properties.Formula = "X" + QString("+X").repeated(600);
        fn->Reset();
        fn->ComputeFunction();
        EXPECT_FALSE(fn->FuncData.Computed) << formula;
    }
    EXPECT_EQ(Recorder.Errors,
              (QStringList{head + "The formula has a syntax error!", head + "The formula has a syntax error!",
                           head + "The formula is too long!"}));
    Recorder.Errors.clear();

    fn->YAxID = -1;
    fn->ComputeFunction();
    fn->XAxID = -1;
    fn->ComputeFunction();
    EXPECT_EQ(Recorder.Errors, (QStringList{head + "No Y axis assigned!", head + "No X axis assigned!"}));
}

} // namespace
