/*
 * Tests polynomial fitting, the linear solver, the smoothing spline and the choice of sample
 * counts for drawn curves. Fits are held against certified reference data and against cases solved
 * by hand; splines against the properties that define them, such as continuity, natural ends and
 * the residual limit. Refused input must return its code or false and, where checked, leave the
 * outputs alone. A final round feeds extreme values in random combinations and requires that
 * accepted results are finite. All random data come from fixed seeds, so a failure can be
 * repeated.
 */
#include "numerics/fitutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// |actual - expected| <= rel * |expected| (or <= rel when expected is 0).
::testing::AssertionResult NearRel(double actual, double expected, double rel)
{
    const double tol = expected == 0 ? rel : rel * std::fabs(expected);
    // A NaN makes this comparison false and so ends in the failure branch; it cannot pass as close
    // enough.
    if (std::fabs(actual - expected) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by more than " << tol;
}

// The fit's sigma is sqrt(RSS / ((n - 1) n)); certified data give the residual standard deviation
// sqrt(RSS / (n - p)).
double SigmaFromResidualSD(double sd, int n, int params)
{
    // sd * sd * (n - params) gives back the RSS, which is then divided as the fit does it. The
    // product is formed in double, so a large n cannot overflow int.
    return std::sqrt(sd * sd * (n - params) / (double(n - 1) * n));
}

// NIST StRD "Norris": 36 observations, y = B0 + B1 x.
const double NorrisY[] = {0.1, 338.8, 118.1, 888.0, 9.2,   228.1, 668.5, 998.5, 449.1, 778.9, 559.2, 0.3,
                          0.1, 778.1, 668.8, 339.3, 448.9, 10.8,  557.7, 228.3, 998.0, 888.8, 119.6, 0.3,
                          0.6, 557.6, 339.3, 888.0, 998.5, 778.9, 10.2,  117.6, 228.9, 668.4, 449.2, 0.2};
// Paired with NorrisY by position; the two arrays must keep the same order and the same 36
// entries.
const double NorrisX[] = {0.2, 337.4, 118.2, 884.6, 10.1,  226.5, 666.3, 996.3, 448.6, 777.0, 558.2, 0.4,
                          0.6, 775.5, 666.9, 338.0, 447.5, 11.6,  556.0, 228.1, 995.8, 887.6, 120.2, 0.3,
                          0.3, 556.8, 339.1, 887.2, 999.0, 779.0, 11.1,  118.3, 229.2, 669.1, 448.9, 0.5};

// NIST StRD "Pontius": 40 observations, y = B0 + B1 x + B2 x^2; loads 150000 … 3000000, twice.
const double PontiusY[] = {0.11019, 0.21956, 0.32949, 0.43899, 0.54803, 0.65694, 0.76562, 0.87487,
                           0.98292, 1.09146, 1.20001, 1.30822, 1.41599, 1.52399, 1.63194, 1.73947,
                           1.84646, 1.95392, 2.06128, 2.16844, 0.11052, 0.22018, 0.32939, 0.43886,
                           0.54798, 0.65739, 0.76596, 0.87474, 0.98300, 1.09150, 1.20004, 1.30818,
                           1.41613, 1.52408, 1.63159, 1.73965, 1.84696, 1.95445, 2.06177, 2.16829};

TEST(PolyFitTest, NorrisCertifiedValues)
{
    const TVector x(std::begin(NorrisX), std::end(NorrisX)), y(std::begin(NorrisY), std::end(NorrisY));
    TVector c;
    double sigma = 0;
    // Fatal, because the coefficients are indexed below and c stays empty after a refused fit.
    ASSERT_TRUE(PolyFit(1, 36, x, y, c, sigma));
    ASSERT_EQ(c.size(), 2u);
    // Normal equations on mean-scaled data: 9 digits of the intercept (which is small against the
    // data), 12 of the slope.
    EXPECT_TRUE(NearRel(c[0], -0.262323073774029, 1E-9));
    EXPECT_TRUE(NearRel(c[1], 1.00211681802045, 1E-12));
    // With n = 36 and 2 parameters the factor is sqrt(34 / (35 * 36)), about 0.1643, which turns
    // the certified 0.8848 into a sigma of about 0.1453.
    EXPECT_TRUE(NearRel(sigma, SigmaFromResidualSD(0.884796396144373, 36, 2), 1E-10));
}

TEST(PolyFitTest, PontiusCertifiedValues)
{
    // The loads are not typed in: two passes over k = 1 to 20 give 150000 to 3000000 twice, in the
    // same order as the 40 observations.
    TVector x, y(std::begin(PontiusY), std::end(PontiusY));
    for (int rep = 0; rep < 2; ++rep)
        for (int k = 1; k <= 20; ++k)
            x.push_back(150000.0 * k);
    TVector c;
    double sigma = 0;
    ASSERT_TRUE(PolyFit(2, 40, x, y, c, sigma));
    ASSERT_EQ(c.size(), 3u);
    EXPECT_TRUE(NearRel(c[0], 0.673565789473684E-03, 1E-8));
    EXPECT_TRUE(NearRel(c[1], 0.732059160401003E-06, 1E-9));
    // This coefficient is tiny only because x is large: at 3000000 it contributes about -0.028 to
    // y. A fixed absolute tolerance would accept 0 here, so the comparison has to be relative.
    EXPECT_TRUE(NearRel(c[2], -0.316081871345029E-14, 1E-8));
    EXPECT_TRUE(NearRel(sigma, SigmaFromResidualSD(0.205177424076185E-03, 40, 3), 1E-7));
}

// Cases whose least-squares solution is known in closed form.
TEST(PolyFitTest, ExactSolutions)
{
    struct Case
    {
        const char *name;
        int degree;
        TVector x, y, coeffs;
        double sigma;
        // Cases that leave this out get 1E-9; the degree 6 case sets its own wider value.
        double tolerance = 1E-9;
    };
    // Sigma follows from the RSS by sqrt(RSS / ((n - 1) n)). For NoInt2 that is sqrt((1/6) / (2 *
    // 3)) = 1/6, and for the orthogonal residuals sqrt(6 / (6 * 7)), about 0.378.
    const Case cases[] = {
        {"three points on a line", 1, {1, 2, 3}, {1, 3, 5}, {-1, 2}, 0},
        // NIST NoInt1 data, fitted with an intercept: exactly y = x + 70.
        {"NoInt1 with intercept",
         1,
         {60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70},
         {130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140},
         {70, 1},
         0},
        // NIST NoInt2 data with an intercept: residuals -1/6, 1/3, -1/6, RSS 1/6.
        {"NoInt2 with intercept", 1, {4, 5, 6}, {3, 4, 4}, {7.0 / 6, 0.5}, std::sqrt((1.0 / 6) / 6)},
        // Mean of x exactly 0: the scaling falls back to 1.
        {"x symmetric about 0", 2, {-2, -1, 0, 1, 2}, {3, 2, 3, 6, 11}, {3, 2, 1}, 0},
        // Mean of y exactly 0 as well.
        {"y mean 0", 1, {-1, 0, 1}, {-2, 0, 2}, {0, 2}, 0},
        // Residuals (-1, 1, 1, 0, -1, -1, 1) are the cubic orthogonal polynomial on 7 points, so the
        // quadratic fit is exactly 1 + x + x^2 and the RSS is 6.
        {"orthogonal residuals",
         2,
         {-3, -2, -1, 0, 1, 2, 3},
         {7 - 1, 3 + 1, 1 + 1, 1, 3 - 1, 7 - 1, 13 + 1},
         {1, 1, 1},
         std::sqrt(6.0 / 42)},
        {"negative x", 1, {-30, -20, -10}, {-50, -30, -10}, {10, 2}, 0},
        {"degree 6 exact",
         6,
         {0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5},
         {},
         {1, -2, 0.5, 0.25, -0.125, 0.0625, -0.015625},
         0,
         // Normal equations of degree 6 lose about half of the digits when they are formed.
         1E-6},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        // An empty y means that the values are computed from the expected coefficients, which
        // makes the fit exact up to rounding. In the table only the degree 6 case does this.
        TVector y = cs.y;
        if (y.empty())
            for (double xv : cs.x)
                y.push_back(PolyValue(cs.coeffs, cs.degree, xv));
        TVector c;
        // Starts at an impossible value, so the 0 expected from an exact fit must have been
        // written by PolyFit.
        double sigma = -1;
        ASSERT_TRUE(PolyFit(cs.degree, int(cs.x.size()), cs.x, y, c, sigma));
        ASSERT_EQ(int(c.size()), cs.degree + 1);
        // The allowance grows with the coefficient: for 70 it is 71E-9, for one near 0 it stays
        // close to the plain tolerance. A purely relative one would allow no error at all on an
        // expected 0.
        for (int k = 0; k <= cs.degree; ++k)
            EXPECT_NEAR(c[k], cs.coeffs[k], cs.tolerance * (1 + std::fabs(cs.coeffs[k]))) << "k = " << k;
        EXPECT_NEAR(sigma, cs.sigma, cs.tolerance);
    }
}

TEST(PolyFitTest, RejectsUnusableInput)
{
    struct Case
    {
        const char *name;
        int degree, n;
        TVector x, y;
    };
    // A fit needs more points than its degree, so degree 2 with 2 points is refused. The
    // overflowing x values add up to about 0, so scaling by their mean cannot bring them down, and
    // 1E200 squared is already beyond the largest double of about 1.8E308.
    const Case cases[] = {
        {"n equals degree", 2, 2, {1, 2}, {1, 2}},
        {"single point", 1, 1, {1}, {1}},
        {"degree 0", 0, 3, {1, 2, 3}, {1, 2, 3}},
        {"degree 10", 10, 12, TVector(12, 1), TVector(12, 1)},
        {"n beyond the arrays", 1, 5, {1, 2, 3}, {1, 2, 3}},
        {"NaN in x", 1, 3, {1, NaN, 3}, {1, 2, 3}},
        {"infinity in y", 1, 3, {1, 2, 3}, {1, Inf, 3}},
        {"all x equal", 1, 4, {2, 2, 2, 2}, {1, 2, 3, 4}},
        {"power sums overflow", 2, 3, {1E200, 2E200, -3E200}, {1, 2, 3}},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        // Both outputs start at 42 and must still hold it afterwards: a refused fit does not touch
        // the caller's results.
        TVector c{42};
        double sigma = 42;
        EXPECT_FALSE(PolyFit(cs.degree, cs.n, cs.x, cs.y, c, sigma));
        EXPECT_EQ(c, TVector{42});
        EXPECT_EQ(sigma, 42);
    }
}

TEST(PolyFitTest, AMillionPoints)
{
    const int n = 1000000;
    TVector x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i * 1E-3;
        // The alternating 0.1 is almost orthogonal to a quadratic over so many points, so it
        // hardly moves the coefficients and shows up in sigma instead, at about 1E-4.
        y[i] = 4 - 0.5 * x[i] + 0.01 * x[i] * x[i] + (i % 2 ? 0.1 : -0.1);
    }
    TVector c;
    double sigma = 0;
    ASSERT_TRUE(PolyFit(2, n, x, y, c, sigma));
    EXPECT_NEAR(c[0], 4, 1E-6);
    EXPECT_NEAR(c[1], -0.5, 1E-7);
    EXPECT_NEAR(c[2], 0.01, 1E-9);
    // Residuals of +-0.1: sqrt(n * 0.01 / ((n - 1) * n)).
    EXPECT_NEAR(sigma, 0.1 / std::sqrt(n - 1.0), 1E-8);
}

TEST(SolveLinearTest, SolvesAndRefines)
{
    // Needs pivoting: the first diagonal element is 0.
    TMatrix a{{0, 2, 1}, {1, 1, 1}, {2, 1, 0}};
    // The solution is (1, 2, 1): the rows give 0 + 4 + 1 = 5, 1 + 2 + 1 = 4 and 2 + 2 + 0 = 4.
    TVector b{5, 4, 4}, x;
    double det = 0;
    int passes = 0;
    SolveLinear(a, b, 3, x, det, passes);
    // At least one refinement pass is expected for an ordinary matrix. 0 would mean that
    // refinement was skipped, and -1 that the matrix was given up as singular.
    ASSERT_GE(passes, 1);
    EXPECT_NEAR(x[0], 1, 1E-15);
    EXPECT_NEAR(x[1], 2, 1E-15);
    EXPECT_NEAR(x[2], 1, 1E-15);
    // The sign of the determinant depends on the pivot order; its size does not.
    EXPECT_NEAR(std::fabs(det), 3, 1E-14);
}

TEST(SolveLinearTest, RefinesAnIllConditionedSystem)
{
    // Order 4: its determinant (1.7E-7) is still above the refinement threshold.
    const int n = 4;
    TMatrix a(n, TVector(n));
    TVector b(n, 0.0), x;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            a[i][j] = 1.0 / (i + j + 1);
            // Each right-hand side is the sum of its row, so the exact solution is 1 in every
            // place. The first one is 1 + 1/2 + 1/3 + 1/4, about 2.083.
            b[i] += a[i][j];
        }
    double det = 0;
    int passes = 0;
    SolveLinear(a, b, n, x, det, passes);
    ASSERT_GT(passes, 0);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(x[k], 1, 2E-12) << k; // condition 1.6E4 times the rounding of the entries
}

TEST(SolveLinearTest, SingularAndUndefinedMatricesReportMinusOne)
{
    // The second row of the first matrix is twice the first, the next matrix is all zero, and the
    // last has an undefined element, which must be reported in the same way and not spread into x.
    const TMatrix cases[] = {
        {{1, 2}, {2, 4}},
        {{0, 0}, {0, 0}},
        {{1, NaN}, {0, 1}},
    };
    for (const TMatrix &a : cases) {
        // The upper right element differs in each case (2, 0 and NaN), so it serves as the label
        // in a failure message.
        SCOPED_TRACE(a[0][1]);
        TVector x;
        double det = 0;
        int passes = 0;
        SolveLinear(a, {1, 1}, 2, x, det, passes);
        EXPECT_EQ(passes, -1);
    }
}

TEST(SolveLinearTest, TinyDeterminantSkipsRefinement)
{
    // The determinant is 1E-16, tiny only because of the scale; the system itself is perfectly
    // conditioned and must still be solved accurately.
    TMatrix a{{1E-8, 0}, {0, 1E-8}};
    TVector x;
    double det = 0;
    // Starts at 7, so the expected 0 shows that the solver reports a skipped refinement and does
    // not just leave the variable alone.
    int passes = 7;
    SolveLinear(a, {1E-8, 2E-8}, 2, x, det, passes);
    EXPECT_EQ(passes, 0);
    EXPECT_NEAR(x[0], 1, 1E-15);
    EXPECT_NEAR(x[1], 2, 1E-15);
}

// ---------------------------------------------------------------------------------------------

struct TSpline
{
    // The knots and the curve's values there have one entry per knot. The rows of bcd hold b, c
    // and d, one row per interval, so the curve at a distance dt behind knot i is a + b dt + c
    // dt^2 + d dt^3.
    TVector x, a;
    TMatrix bcd;
    double at(double t) const
    {
        // Starts as NaN, so if the evaluation fails without setting it, the caller's comparison
        // fails too.
        double s = NaN;
        EXPECT_EQ(SplineValue(int(x.size()), t, x, a, bcd, s), ssOK) << t;
        return s;
    }
};

// Builds a spline that is expected to succeed. Tests of the failure codes call SmoothSpline
// directly instead.
TSpline MakeSpline(const TVector &x, const TVector &y, int factor)
{
    TSpline sp{x, {}, {}};
    EXPECT_EQ(SmoothSpline(int(x.size()), factor, x, y, sp.a, sp.bcd), ssOK);
    return sp;
}

// The knots are unevenly spaced on purpose, from 0.5 to 1.5 apart, so a formula that wrongly
// assumes equal steps does not go unnoticed.
const TVector SampleX{0, 0.7, 1.5, 2, 3.2, 4, 5.1, 6, 7.5, 8};
const TVector SampleY{1, 2.2, 1.7, 3.1, 2.4, 4.0, 3.2, 5.5, 4.1, 4.9};

TEST(SmoothSplineTest, FactorZeroInterpolatesWithANaturalSpline)
{
    const TSpline sp = MakeSpline(SampleX, SampleY, 0);
    ASSERT_EQ(sp.a.size(), SampleX.size());
    ASSERT_EQ(sp.bcd.size(), SampleX.size() - 1);
    for (size_t i = 0; i < SampleX.size(); ++i)
        EXPECT_NEAR(sp.at(SampleX[i]), SampleY[i], 1E-12) << i;
    // Value, slope and curvature are continuous at the inner knots.
    for (size_t i = 1; i + 1 < SampleX.size(); ++i) {
        const double h = SampleX[i] - SampleX[i - 1];
        const TVector &l = sp.bcd[i - 1], &r = sp.bcd[i];
        // The left cubic is differentiated at its end, dt = h, and the right one at its start,
        // where only b is left.
        EXPECT_NEAR(l[0] + 2 * l[1] * h + 3 * l[2] * h * h, r[0], 1E-10) << i;
        // The same for the second derivative, 2c + 6d dt: at its start the right interval
        // contributes just 2c.
        EXPECT_NEAR(2 * l[1] + 6 * l[2] * h, 2 * r[1], 1E-10) << i;
    }
    // Natural ends: no curvature at the first and last knots.
    const double hn = SampleX.back() - SampleX[SampleX.size() - 2];
    // c is half the second derivative at the start of an interval, and c + 3dh is half of it at
    // the end, so both expressions must vanish at the outer knots.
    EXPECT_NEAR(sp.bcd.front()[1], 0, 1E-12);
    EXPECT_NEAR(sp.bcd.back()[1] + 3 * sp.bcd.back()[2] * hn, 0, 1E-12);
}

TEST(SmoothSplineTest, TwoPointsGiveTheStraightLine)
{
    // Two points determine the line y = 2x and leave no residual, so the factor has nothing to act
    // on.
    for (int factor : {0, 50, 100}) {
        const TSpline sp = MakeSpline({1, 3}, {2, 6}, factor);
        EXPECT_NEAR(sp.at(1), 2, 1E-15);
        EXPECT_NEAR(sp.at(2), 4, 1E-15);
        EXPECT_NEAR(sp.at(3), 6, 1E-15);
    }
}

TEST(SmoothSplineTest, SmoothingMeetsTheResidualLimitAndLowersCurvature)
{
    // The limit: factor thousandths of the residual sum of squares of the regression line.
    const int n = int(SampleX.size());
    double xm = 0, ym = 0;
    for (int i = 0; i < n; ++i) {
        xm += SampleX[i] / n;
        ym += SampleY[i] / n;
    }
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        sxx += (SampleX[i] - xm) * (SampleX[i] - xm);
        sxy += (SampleX[i] - xm) * (SampleY[i] - ym);
        syy += (SampleY[i] - ym) * (SampleY[i] - ym);
    }
    // The residual sum of squares of a regression line without fitting it explicitly: the scatter
    // of y minus the part that x explains.
    const double lineRss = syy - sxy * sxy / sxx;

    // Infinity lets the first factor pass. The factors must stay in ascending order, since each
    // curve has to be smoother than the one before it.
    double previousRoughness = Inf;
    for (int factor : {0, 10, 50, 100}) {
        SCOPED_TRACE(factor);
        const TSpline sp = MakeSpline(SampleX, SampleY, factor);
        double rss = 0, roughness = 0;
        for (int i = 0; i < n; ++i)
            rss += (SampleY[i] - sp.a[i]) * (SampleY[i] - sp.a[i]);
        // Integral of s''^2 over each interval, where s'' = 2c + 6d dt.
        for (int i = 0; i + 1 < n; ++i) {
            const double h = SampleX[i + 1] - SampleX[i], c = sp.bcd[i][1], d = sp.bcd[i][2];
            // The square of 2c + 6d dt integrated from 0 to h: 4c^2 h, then 24cd h^2 / 2 = 12cd
            // h^2, then 36d^2 h^3 / 3 = 12d^2 h^3.
            roughness += 4 * c * c * h + 12 * c * d * h * h + 12 * d * d * h * h * h;
        }
        // The limit is met exactly and not merely respected: factor 50 gives 0.05 of the line's
        // RSS. Factor 0 gives 0, which is interpolation.
        EXPECT_NEAR(rss, factor / 1000.0 * lineRss, 1E-6 * lineRss);
        EXPECT_LT(roughness, previousRoughness);
        previousRoughness = roughness;
    }
}

TEST(SmoothSplineTest, PointsOnALineStayOnItWhateverTheFactor)
{
    // The points follow y = 1 + 2x, so the regression line leaves no residual and the limit is 0
    // even at the highest factor.
    const TVector x{0, 1, 2.5, 4, 7}, y{1, 3, 6, 9, 15};
    const TSpline sp = MakeSpline(x, y, 100);
    for (double t : {0.0, 0.5, 2.0, 3.3, 7.0})
        EXPECT_NEAR(sp.at(t), 1 + 2 * t, 1E-12) << t;
}

TEST(SmoothSplineTest, ResultCodes)
{
    struct Case
    {
        const char *name;
        int n, factor;
        TVector x, y;
        int code;
    };
    // Equal neighbours count as not ascending, and a count larger than the arrays is reported as
    // too few points. In the last case the knots do ascend, but 5E-324 is the smallest positive
    // double, and dividing by such a step overflows to infinity.
    const Case cases[] = {
        {"no point", 0, 0, {}, {}, ssTooFewPoints},
        {"single point", 1, 0, {1}, {1}, ssTooFewPoints},
        {"n beyond the arrays", 4, 0, {1, 2}, {1, 2}, ssTooFewPoints},
        {"equal x", 3, 0, {1, 2, 2}, {1, 2, 3}, ssNotAscending},
        {"decreasing x", 3, 0, {3, 2, 1}, {1, 2, 3}, ssNotAscending},
        {"factor below 0", 3, -1, {1, 2, 3}, {1, 2, 3}, ssBadFactor},
        {"factor above 100", 3, 101, {1, 2, 3}, {1, 2, 3}, ssBadFactor},
        {"NaN x", 3, 0, {1, NaN, 3}, {1, 2, 3}, ssNotFinite},
        {"infinite y", 3, 10, {1, 2, 3}, {1, -Inf, 3}, ssNotFinite},
        {"knots closer than the spline can resolve", 3, 0, {0, 5E-324, 1}, {0, 1, 0}, ssNotFinite},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        // A marker value: every refused call must leave the caller's vector as it was.
        TVector a{42};
        TMatrix bcd;
        EXPECT_EQ(SmoothSpline(cs.n, cs.factor, cs.x, cs.y, a, bcd), cs.code);
        EXPECT_EQ(a, TVector{42});
    }
}

TEST(SmoothSplineTest, ValueOutsideTheKnotsAndAtThem)
{
    const TSpline sp = MakeSpline({0, 1, 2}, {0, 1, 0}, 0);
    double s = 42;
    EXPECT_EQ(SplineValue(3, -0.001, sp.x, sp.a, sp.bcd, s), ssBelowRange);
    EXPECT_EQ(SplineValue(3, 2.001, sp.x, sp.a, sp.bcd, s), ssAboveRange);
    // NaN compares false with everything, so it needs a defined answer; it is reported as below
    // the range.
    EXPECT_EQ(SplineValue(3, NaN, sp.x, sp.a, sp.bcd, s), ssBelowRange);
    // None of the three refused calls has written to s.
    EXPECT_EQ(s, 42);
    // The middle knot starts the second interval: its value there is a_2 exactly.
    EXPECT_EQ(SplineValue(3, 1, sp.x, sp.a, sp.bcd, s), ssOK);
    EXPECT_EQ(s, sp.a[1]);
    // The last knot still belongs to the range, although no interval starts there.
    EXPECT_NEAR(sp.at(2), 0, 1E-15);
    // Symmetric data give a symmetric curve.
    EXPECT_NEAR(sp.at(0.3), sp.at(1.7), 1E-14);
}

TEST(SmoothSplineTest, LongInputEndsQuickly)
{
    const int n = 200000;
    TVector x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = i * 0.01;
        // Adds a repeating disturbance of up to 0.06 either way. The product i * 7919 fits into
        // int up to i = 271181, so a much larger n would need a wider type.
        y[i] = std::sin(x[i]) + ((i * 7919) % 13 - 6) * 0.01;
    }
    TVector a;
    TMatrix bcd;
    ASSERT_EQ(SmoothSpline(n, 1, x, y, a, bcd), ssOK);
    // One value from the middle is enough to show that the smoothed curve still follows the sine
    // and did not drift over 200000 points.
    EXPECT_NEAR(a[n / 2], std::sin(x[n / 2]), 0.05);
}

// Awkward values in every combination the generator reaches: the routines must end, and whatever
// they accept must come out finite.
TEST(RobustnessTest, HostileDataEndsWithAResultOrAnError)
{
    // Two entries lie one and two representable steps above 1, which gives knots that ascend but
    // almost coincide. The others bring in zeros of both signs, the smallest positive double,
    // squares that overflow or underflow, infinities and NaN.
    const double values[] = {0,   -0.0,    5E-324, 1E-308, 1E-300,    1,      1 + 2.3E-16, 2,
                             -1,  1E15,    1E150,  1E300,  1E308,     -1E308, Inf,         -Inf,
                             NaN, 3.14159, 1E-8,   -7.5,   1 + 4E-16, 1E-150, 1e200,       -1E200};
    const int nv = int(std::size(values));
    // Fixed, so the round number printed by a failure leads back to the same data.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + int(next() % 8);
        TVector x(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = values[next() % nv];
            y[i] = values[next() % nv];
        }
        TVector c;
        double sigma = 0;
        // Degrees 1 to 4 meet 1 to 8 points, so some rounds have too few points and must be
        // refused. A refusal is a valid outcome here.
        const int degree = 1 + int(next() % 4);
        if (PolyFit(degree, n, x, y, c, sigma)) {
            for (double v : c)
                ASSERT_TRUE(std::isfinite(v)) << "round " << round;
            ASSERT_TRUE(std::isfinite(sigma)) << "round " << round;
        }

        // Ascending (undefined values last) so that most rounds reach the iteration.
        std::sort(x.begin(), x.end(),
                  [](double a, double b) { return !std::isnan(a) && (std::isnan(b) || a < b); });
        TVector a;
        TMatrix bcd;
        // The factor is always between 0 and 100, which is why ssBadFactor is missing from the
        // accepted codes below.
        const int rc = SmoothSpline(n, int(next() % 101), x, y, a, bcd);
        ASSERT_TRUE(rc == ssOK || rc == ssTooFewPoints || rc == ssNotAscending || rc == ssNotFinite)
            << "round " << round;
        if (rc == ssOK) {
            for (int i = 0; i < n; ++i)
                ASSERT_TRUE(std::isfinite(a[i])) << "round " << round;
            double s = 0;
            // The code is ignored on purpose: for very large knots the sum can overflow, as 1E308
            // + 1E308 does, and the midpoint then lies outside the range. The call only has to
            // end.
            SplineValue(n, (x[0] + x[n - 1]) / 2, x, a, bcd, s);
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(CurveSampleCountTest, Table)
{
    struct Case
    {
        double length, width;
        TLineStyle style;
        int count;
    };
    // The expected counts follow the dash period, 3 line widths for dotted and 6 for dashed: 12 /
    // (6 * 0.05) = 40. Solid and invisible lines, unusable widths and undefined lengths get the
    // fixed 199. The last case would give about 3.3E17 samples and is cut off at MaxCurveSamples.
    const Case cases[] = {
        {12, 0.05, lsSolid, 199},   {0, 0.05, lsSolid, 199},
        {12, 0.05, lsNone, 199},    {12, 0.05, lsDashed, 40}, // 12 / 0.3
        {10, 0.02, lsDotted, 167},                            // 10 / 0.06 = 166.7
        {7.5, 1, lsDotted, 2},                                // 2.5: ties to even
        {10.5, 1, lsDotted, 4},                               // 3.5
        {15, 1, lsDashed, 2},                                 // 2.5
        {0, 0.05, lsDotted, 0},                               // nothing to sample
        {10, 0, lsDotted, 199},                               // a zero width has no dash period
        {10, -1, lsDashed, 199},    {Inf, 0.05, lsDotted, 199},
        {NaN, 0.05, lsDashed, 199}, {1E9, 1E-9, lsDotted, MaxCurveSamples},
    };
    for (const Case &cs : cases)
        EXPECT_EQ(CurveSampleCount(cs.length, cs.width, cs.style), cs.count)
            << cs.length << " " << cs.width << " " << cs.style;
}

} // namespace
