// Least-squares polynomials, a linear solver with iterative refinement and the smoothing spline
// after Reinsch (1967). Pure routines on plain arrays: the best-fit and curve items transform their
// data into fit space and call these.
#pragma once

#include "model/types.h"

#include <vector>

using TVector = std::vector<double>;
using TMatrix = std::vector<TVector>;
using TIntVector = std::vector<int>;

// The largest polynomial degree PolyFit accepts.
constexpr int MaxFitDegree = 9;

// Result codes of SmoothSpline and SplineValue.
constexpr int ssOK = 0;
constexpr int ssTooFewPoints = 81;
constexpr int ssNotAscending = 82;
constexpr int ssBadFactor = 83;
constexpr int ssBelowRange = 84;
constexpr int ssAboveRange = 85;
// Infinite or undefined coordinates, or knots so close that the spline overflows.
constexpr int ssNotFinite = 86;

// The largest number of intervals CurveSampleCount hands out; it keeps a dotted line of a
// vanishing width from asking for an unbounded number of samples.
constexpr int MaxCurveSamples = 100000;

// Value at x of the polynomial sum coeffs[k] * x^k, k = 0 … degree (Horner's scheme).
double PolyValue(const TVector &coeffs, int degree, double x);
inline double PolyValue(const TFitResult &fit, double x)
{
    return PolyValue(fit.Coeffs, fit.Degree, x);
}

// Least-squares polynomial of the given degree (1 … MaxFitDegree) through the first n points.
// coeffs receives degree + 1 values (coeffs[k] for x^k); sigma is
// sqrt(sum of squared residuals / ((n - 1) * n)). False when n <= degree, the degree is out of range,
// a value is not finite or the normal equations are singular; coeffs and sigma are then unchanged.
bool PolyFit(int degree, int n, const TVector &x, const TVector &y, TVector &coeffs, double &sigma);

// Solves a * x = b for n variables by Gauss-Jordan elimination with scaled complete pivoting, then
// refines the solution iteratively while |determinant| > 1E-15. passes is the number of refinement
// passes made, 0 without refinement and -1 when the matrix is singular (x is then undefined).
void SolveLinear(const TMatrix &a, const TVector &b, int n, TVector &x, double &determinant, int &passes);

// Smoothing spline of n points with strictly increasing x; factor 0 … 100 (0 interpolates).
// a receives n knot values, bcd n - 1 rows {b, c, d}: on [x_i, x_i+1] the spline is
// a_i + b_i dt + c_i dt^2 + d_i dt^3 with dt = x - x_i. Returns ssOK or an error code; the outputs
// are written only on success.
int SmoothSpline(int n, int factor, const TVector &x, const TVector &y, TVector &a, TMatrix &bcd);

// Value s of the spline at t; s is written only on success (ssOK).
int SplineValue(int n, double t, const TVector &x, const TVector &a, const TMatrix &bcd, double &s);

// Number of sampling intervals for a computed curve of the given length on the sheet: dotted and
// dashed lines get about one dash period per interval so that their pattern stays regular, any
// other style 199.
int CurveSampleCount(double length, double width, TLineStyle style);
