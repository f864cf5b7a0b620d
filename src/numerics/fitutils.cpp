#include "numerics/fitutils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double SingularLimit = 1E-15;
constexpr double RefineLimit = 1E-15;
constexpr int MaxRefinePasses = 50;
// Reinsch's iteration for the smoothing parameter converges in a handful of steps; the bound only
// guarantees an end for pathological data, whose last iterate is then used.
constexpr int MaxSplineIterations = 1000;

bool AllFinite(const TVector &v, int n)
{
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i]))
            return false;
    return true;
}

} // namespace

double PolyValue(const TVector &coeffs, int degree, double x)
{
    degree = std::min(degree, int(coeffs.size()) - 1);
    if (degree < 0)
        return 0;
    double r = coeffs[degree];
    for (int k = degree - 1; k >= 0; --k)
        r = r * x + coeffs[k];
    return r;
}

void SolveLinear(const TMatrix &a, const TVector &b, int n, TVector &x, double &determinant, int &passes)
{
    passes = 0;
    determinant = 1;
    x.assign(std::max(n, 0), 0.0);
    if (n <= 0)
        return;

    // Working matrix: a, the negated right-hand side in column n and a spare column n + 1. Each
    // step exchanges one variable against one equation; after n steps the matrix holds the inverse
    // in pivot order and column n the solution.
    const int cols = n + 2;
    TMatrix w(n, TVector(cols, 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            w[i][j] = a[i][j];
        w[i][n] = -b[i];
        // Undefined elements would slip through the pivot comparisons and spoil everything.
        if (!AllFinite(w[i], n + 1)) {
            passes = -1;
            return;
        }
    }
    std::vector<bool> rowUsed(n, false), colUsed(n, false);
    TIntVector pivRow(n), pivCol(n);

    for (int step = 0; step < n; ++step) {
        // Pivot: per free row its largest free element; prefer the row whose other free elements
        // are smallest relative to it, which keeps the elimination well scaled.
        int bestRow = -1, bestCol = -1;
        double bestRatio = 2;
        for (int i = 0; i < n; ++i) {
            if (rowUsed[i])
                continue;
            int col = -1;
            double largest = -1;
            for (int j = 0; j < n; ++j)
                if (!colUsed[j] && std::fabs(w[i][j]) > largest) {
                    largest = std::fabs(w[i][j]);
                    col = j;
                }
            if (largest < SingularLimit) {
                passes = -1;
                return;
            }
            double ratio = 0;
            for (int j = 0; j < n; ++j)
                if (!colUsed[j] && j != col)
                    ratio = std::max(ratio, std::fabs(w[i][j] / largest));
            if (ratio < bestRatio) {
                bestRatio = ratio;
                bestRow = i;
                bestCol = col;
            }
        }
        const int r = bestRow, c = bestCol;
        const double pivot = w[r][c];
        determinant *= pivot;
        rowUsed[r] = colUsed[c] = true;
        pivRow[step] = r;
        pivCol[step] = c;

        for (int i = 0; i < n; ++i)
            w[i][n + 1] = 0;
        w[r][n + 1] = -1;
        for (int j = 0; j < cols; ++j)
            w[r][j] /= -pivot;
        for (int i = 0; i < n; ++i) {
            if (i == r)
                continue;
            const double f = w[i][c];
            if (f == 0)
                continue;
            for (int j = 0; j < cols; ++j)
                w[i][j] += w[r][j] * f;
        }
        for (int i = 0; i < n; ++i)
            w[i][c] = w[i][n + 1];
    }

    for (int s = 0; s < n; ++s)
        x[pivCol[s]] = w[pivRow[s]][n];

    if (!(std::fabs(determinant) > SingularLimit))
        return;

    // Iterative refinement. The residual is accumulated in extended precision, which is what lets
    // a correction through the inverse recover digits lost in the elimination.
    TVector res(n), corr(n);
    double change;
    do {
        for (int i = 0; i < n; ++i) {
            long double s = -(long double)b[i];
            for (int j = 0; j < n; ++j)
                s += (long double)a[i][j] * x[j];
            res[i] = double(s);
        }
        // The inverse in pivot order: inv[pivCol[s]][pivRow[t]] = w[pivRow[s]][pivCol[t]].
        change = 0;
        for (int s = 0; s < n; ++s) {
            long double sum = 0;
            for (int t = 0; t < n; ++t)
                sum += (long double)w[pivRow[s]][pivCol[t]] * res[pivRow[t]];
            corr[pivCol[s]] = double(sum);
        }
        for (int k = 0; k < n; ++k) {
            if (corr[k] != 0) {
                const double m = std::fabs(corr[k] / x[k]);
                if (!(m <= change))
                    change = m;
            }
            x[k] -= corr[k];
        }
        ++passes;
    } while (change > RefineLimit && passes <= MaxRefinePasses);
}

bool PolyFit(int degree, int n, const TVector &x, const TVector &y, TVector &coeffs, double &sigma)
{
    if (degree < 1 || degree > MaxFitDegree || n <= degree)
        return false;
    if (int(x.size()) < n || int(y.size()) < n || !AllFinite(x, n) || !AllFinite(y, n))
        return false;

    // Scaling by the means keeps the power sums near 1 for data far from the origin.
    double d = 0, c = 0;
    for (int i = 0; i < n; ++i) {
        d += x[i];
        c += y[i];
    }
    d /= n;
    c /= n;
    if (d == 0)
        d = 1;
    if (c == 0)
        c = 1;

    const int m = degree + 1;
    TVector s(2 * degree + 1, 0.0), t(m, 0.0);
    s[0] = n;
    for (int i = 0; i < n; ++i) {
        const double xs = x[i] / d, ys = y[i] / c;
        double p = 1;
        t[0] += ys;
        for (int k = 1; k <= 2 * degree; ++k) {
            p *= xs;
            s[k] += p;
            if (k <= degree)
                t[k] += ys * p;
        }
    }
    if (!AllFinite(s, int(s.size())) || !AllFinite(t, m))
        return false;

    TMatrix a(m, TVector(m));
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            a[i][j] = s[i + j];
    TVector bsol;
    double det;
    int passes;
    SolveLinear(a, t, m, bsol, det, passes);
    if (passes < 0)
        return false;

    TVector result(m);
    double dk = 1;
    for (int k = 0; k < m; ++k) {
        result[k] = bsol[k] * c / dk;
        dk *= d;
    }
    if (!AllFinite(result, m))
        return false;

    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double r = y[i] - PolyValue(result, degree, x[i]);
        sum += r * r;
    }
    const double sig = std::sqrt(sum / (double(n - 1) * n));
    if (!std::isfinite(sig))
        return false;
    coeffs = std::move(result);
    sigma = sig;
    return true;
}

int SmoothSpline(int n, int factor, const TVector &x, const TVector &y, TVector &aOut, TMatrix &bcdOut)
{
    if (n < 2 || int(x.size()) < n || int(y.size()) < n)
        return ssTooFewPoints;
    if (!AllFinite(x, n) || !AllFinite(y, n))
        return ssNotFinite;
    for (int i = 1; i < n; ++i)
        if (x[i - 1] >= x[i])
            return ssNotAscending;
    if (factor < 0 || factor > 100)
        return ssBadFactor;

    // Smoothing limit: factor thousandths of the residual sum of squares of the regression line.
    double xm = 0, ym = 0;
    for (int i = 0; i < n; ++i) {
        xm += x[i];
        ym += y[i];
    }
    xm /= n;
    ym /= n;
    double sxx = 0, sxy = 0, syy = 0;
    for (int i = 0; i < n; ++i) {
        const double dx = x[i] - xm, dy = y[i] - ym;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    double S = 0;
    if (factor > 0 && sxx > 0)
        S = std::max(0.0, (factor / 1000.0) * (syy - sxy * sxy / sxx));

    // 1-based indices as in Reinsch's description; the work arrays run from 0 to n + 1 so that the
    // neighbours of the first and last knots read as 0.
    auto X = [&](int i) { return x[i - 1]; };
    auto Y = [&](int i) { return y[i - 1]; };
    const int sz = n + 2;
    TVector r(sz, 0.0), r1(sz, 0.0), r2(sz, 0.0), u(sz, 0.0), v(sz, 0.0), t(sz, 0.0), t1(sz, 0.0);
    TVector a(sz, 0.0), b(sz, 0.0), c(sz, 0.0), d(sz, 0.0);

    double e, f, g, h;
    for (int i = 2; i <= n - 1; ++i) {
        g = X(i) - X(i - 1);
        h = X(i + 1) - X(i);
        e = (Y(i) - Y(i - 1)) / g;
        f = (Y(i + 1) - Y(i)) / h;
        a[i] = f - e;
        t[i] = 2 * (g + h) / 3;
        t1[i] = h / 3;
        r2[i] = 1 / g;
        r[i] = 1 / h;
        r1[i] = -1 / g - 1 / h;
    }
    for (int i = 2; i <= n - 1; ++i) {
        b[i] = r[i] * r[i] + r1[i] * r1[i] + r2[i] * r2[i];
        c[i] = r[i] * r1[i + 1] + r1[i] * r2[i + 1];
        d[i] = r[i] * r2[i + 2];
    }

    double p = 0, f2 = -S;
    // Every exit follows a solve for u and v with the current p, as the end step needs.
    for (int iteration = 1;; ++iteration) {
        // Factorise Q'Q + p T and solve for u.
        f = g = h = 0;
        for (int i = 2; i <= n - 1; ++i) {
            r1[i - 1] = f * r[i - 1];
            r2[i - 2] = g * r[i - 2];
            r[i] = 1 / (p * b[i] + t[i] - f * r1[i - 1] - g * r2[i - 2]);
            u[i] = a[i] - r1[i - 1] * u[i - 1] - r2[i - 2] * u[i - 2];
            f = p * c[i] + t1[i] - h * r1[i - 1];
            g = h;
            h = d[i] * p;
        }
        for (int i = n - 1; i >= 2; --i)
            u[i] = r[i] * u[i] - r1[i] * u[i + 1] - r2[i] * u[i + 2];

        double E = 0;
        h = 0;
        for (int i = 1; i <= n - 1; ++i) {
            g = h;
            h = (u[i + 1] - u[i]) / (X(i + 1) - X(i));
            v[i] = h - g;
            E += v[i] * (h - g);
        }
        v[n] = -h;
        E += h * h;

        const double fOld = f2;
        f2 = E * p * p;
        if (!(f2 < S) || f2 <= fOld || !std::isfinite(f2) || iteration == MaxSplineIterations)
            break;

        f = 0;
        h = (v[2] - v[1]) / (X(2) - X(1));
        for (int i = 2; i <= n - 1; ++i) {
            g = h;
            h = (v[i + 1] - v[i]) / (X(i + 1) - X(i));
            g = h - g - r1[i - 1] * r[i - 1] - r2[i - 2] * r[i - 2];
            f += g * r[i] * g;
            r[i] = g;
        }
        const double H = E - p * f;
        if (!(H > 0))
            break;
        const double pNew = p + (S - f2) / ((std::sqrt(S / E) + p) * H);
        if (!std::isfinite(pNew))
            break;
        p = pNew;
    }

    TVector aRes(n);
    TMatrix bcd(n - 1, TVector(3));
    for (int i = 1; i <= n; ++i) {
        a[i] = Y(i) - p * v[i];
        c[i] = u[i];
        aRes[i - 1] = a[i];
    }
    for (int i = 1; i <= n - 1; ++i) {
        h = X(i + 1) - X(i);
        d[i] = (c[i + 1] - c[i]) / (3 * h);
        b[i] = (a[i + 1] - a[i]) / h - (h * d[i] + c[i]) * h;
        bcd[i - 1] = {b[i], c[i], d[i]};
        if (!std::isfinite(b[i]) || !std::isfinite(c[i]) || !std::isfinite(d[i]))
            return ssNotFinite;
    }
    if (!AllFinite(aRes, n))
        return ssNotFinite;
    aOut = std::move(aRes);
    bcdOut = std::move(bcd);
    return ssOK;
}

int SplineValue(int n, double t, const TVector &x, const TVector &a, const TMatrix &bcd, double &s)
{
    n = std::min({n, int(x.size()), int(a.size()), int(bcd.size()) + 1});
    // NaN compares false and counts as below the range.
    if (n < 2 || !(t >= x[0]))
        return ssBelowRange;
    if (t > x[n - 1])
        return ssAboveRange;
    // A knot belongs to the interval that starts at it; the last knot to the last interval.
    const int i = int(std::upper_bound(x.begin(), x.begin() + (n - 1), t) - x.begin()) - 1;
    const TVector &q = bcd[i];
    if (q.size() < 3)
        return ssBelowRange;
    const double dt = t - x[i];
    s = ((q[2] * dt + q[1]) * dt + q[0]) * dt + a[i];
    return ssOK;
}

int CurveSampleCount(double length, double width, TLineStyle style)
{
    double period;
    switch (style) {
    case lsDotted:
        period = 3 * width;
        break;
    case lsDashed:
        period = 6 * width;
        break;
    default:
        return 199;
    }
    if (!(period > 0) || !std::isfinite(length))
        return 199;
    const double q = std::fabs(length) / period;
    if (!(q < MaxCurveSamples))
        return MaxCurveSamples;
    return int(std::nearbyint(q)); // the default rounding mode: ties to even
}
