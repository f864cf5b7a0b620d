// The computations that turn item properties into drawable data: smoothing splines of data curves,
// best-fit polynomials with their result text, sampled functions and histogram counts. The plotting
// pass calls them after the axes are scaled; each does nothing while its data is computed, and a
// failed computation leaves the data uncomputed so that the next plot tries (and reports) again.

#include "model/fileformat.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "numerics/fitutils.h"
#include "numerics/mathexp.h"
#include "numerics/numformat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

TAxisItem *FindAxis(const TChart *chart, int id)
{
    if (!chart)
        return nullptr;
    TChartItem *item = chart->GetItemFromID(id);
    return item && item->ItemType() == itAxis ? static_cast<TAxisItem *>(item) : nullptr;
}

// "<description> - <what>" with the reason on a second line.
QString FailureText(const QString &description, const QString &what, const QString &reason)
{
    return description + QStringLiteral(" - ") + what + QLatin1Char('\n') + reason;
}

bool SameScale(TScaleType a, TScaleType b)
{
    auto norm = [](TScaleType t) { return t == stTime ? stLin : t; };
    return norm(a) == norm(b);
}

// Transformation of one axis into the linear working space of a spline or fit: a logarithmic axis
// maps its range onto 0…1, an inverse one takes reciprocals, linear and time axes stay as they are.
struct TAxisSpace
{
    TScaleType Type = stLin;
    double Min = 0, Max = 0, L = 1;

    TAxisSpace(TScaleType type, double min, double max) : Type(type), Min(min), Max(max)
    {
        if (Type == stLog)
            L = std::log10(Max / Min);
    }
    // False when the logarithmic range is unusable (a limit not positive, or both equal).
    bool Usable() const { return Type != stLog || (Min > 0 && Max > 0 && std::isfinite(L) && L != 0); }
    // False when the value has no image (logarithm or reciprocal of an unsuitable value).
    bool Forward(double v, double &t) const
    {
        switch (Type) {
        case stLog:
            if (!(v > 0))
                return false;
            t = std::log10(v / Min) / L;
            break;
        case stInv:
            if (v == 0)
                return false;
            t = 1 / v;
            break;
        default:
            // Undefined values are left to the fit, which refuses them.
            t = v;
            return true;
        }
        return std::isfinite(t);
    }
};

// Coefficients of p(s) = q((s - shift) / scale) from those of q: the fit runs on
// t = (log10 x - log10 XMin) / Lx, the display shows a polynomial in log10 x.
TVector SubstituteLinear(const TVector &q, double shift, double scale)
{
    const int m = int(q.size());
    TVector p(m, 0.0);
    // Horner's scheme on polynomials: p := p * (s - shift) / scale + q_k.
    for (int k = m - 1; k >= 0; --k) {
        TVector next(m, 0.0);
        for (int j = 0; j + 1 < m; ++j) {
            next[j + 1] += p[j] / scale;
            next[j] -= p[j] * shift / scale;
        }
        next[0] += q[k];
        p = std::move(next);
    }
    return p;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Smoothing spline of a data curve

void TCurveItem::ComputeSplineFit()
{
    if (SplineData.Computed || DataTable.Data.empty())
        return;
    const QString what = _("Computing of spline function is impossible:");
    TAxisItem *xAxis = FindAxis(FChart, XAxID);
    if (!xAxis) {
        Messages().Error(FailureText(GetDescription(), what, _("No X axis specified!")));
        return;
    }
    TAxisItem *yAxis = FindAxis(FChart, YAxID);
    if (!yAxis) {
        Messages().Error(FailureText(GetDescription(), what, _("No Y axis specified!")));
        return;
    }
    const TAxisSpace xs(xAxis->ScaleType, xAxis->MinVal, xAxis->MaxVal);
    const TAxisSpace ys(yAxis->ScaleType, yAxis->MinVal, yAxis->MaxVal);

    // The table itself keeps the user's order. Undefined X values sort last (a plain a < b would
    // not be an ordering with them) and are then refused by the spline.
    TDataArray sorted = DataTable.Data;
    std::sort(sorted.begin(), sorted.end(), [](const TData &a, const TData &b) {
        return !std::isnan(a.Val.X) && (std::isnan(b.Val.X) || a.Val.X < b.Val.X);
    });
    const int n = int(sorted.size());
    // A value whose logarithm cannot be taken enters at the top of the axis; anything else that
    // has no image is refused by the spline.
    auto forward = [](const TAxisSpace &s, double v) {
        switch (s.Type) {
        case stLog:
            return v > 0 ? std::log10(v / s.Min) / s.L : 1.0;
        case stInv:
            return 1 / v;
        default:
            return v;
        }
    };
    TVector x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[i] = forward(xs, sorted[i].Val.X);
        y[i] = forward(ys, sorted[i].Val.Y);
    }

    TVector a;
    TMatrix bcd;
    const int rc = SmoothSpline(n, Properties.SmoothFactor, x, y, a, bcd);
    if (rc != ssOK) {
        const QString reason = rc == ssTooFewPoints ? _("at least two points are required!")
                               : rc == ssNotFinite  ? _("the X and Y values must be finite numbers!")
                                                    : _("the X values must be sorted in ascending order!");
        Messages().Error(_("Could not compute spline function:") + QLatin1Char('\n') + reason);
        // The curve is drawn without a line from now on instead of failing at every plot.
        Properties.JoinMode = jmNone;
        return;
    }

    const double tFirst = x.front(), tLast = x.back();
    const double length = std::fabs(xAxis->Scale(sorted.front().Val.X) - xAxis->Scale(sorted.back().Val.X));
    const int w = CurveSampleCount(length, Properties.LWidth, Properties.LStyle);

    // Back to data units. On a logarithmic axis a value outside 0…1 lies outside the axis range and
    // becomes a marker value that the range test below rejects; the ends map exactly onto the limits.
    auto back = [](const TAxisSpace &s, double t) {
        switch (s.Type) {
        case stLog:
            if (t > 1)
                return s.Max + 1;
            if (!(t >= 0))
                return s.Min - 1;
            if (t == 0)
                return s.Min;
            if (t == 1)
                return s.Max;
            return s.Min * std::pow(10.0, t * s.L);
        case stInv:
            return 1 / t;
        default:
            return t;
        }
    };
    auto inRange = [](const TAxisItem *ax, double v) { return v >= ax->MinVal && v <= ax->MaxVal; };

    SplineData.Data.assign(std::max(w, 0) + 1, TFuncSet());
    if (w > 0) {
        for (int j = 0; j <= w; ++j) {
            const double t = j == w ? tLast : tFirst + (tLast - tFirst) * j / w;
            double s = 0;
            TFuncSet &e = SplineData.Data[j];
            if (SplineValue(n, t, x, a, bcd, s) != ssOK)
                continue;
            e.x = back(xs, t);
            e.y = back(ys, s);
            e.Valid = inRange(xAxis, e.x) && inRange(yAxis, e.y);
        }
    }
    SplineData.Computed = w > 1;
}

// ---------------------------------------------------------------------------------------------
// Polynomial best fit

void TFitItem::ComputeFit()
{
    if (FitData.Computed || Properties.FitOrder == 0)
        return;
    const QString what = _("Computing of polynom fit is impossible:");
    TChartItem *curveItem = FChart ? FChart->GetItemFromID(CurveID) : nullptr;
    if (!curveItem || curveItem->ItemType() != itCurve) {
        Messages().Error(FailureText(GetDescription(), what, _("No data curve assigned!")));
        return;
    }
    const auto *curve = static_cast<const TCurveItem *>(curveItem);
    const TDataArray &data = curve->DataTable.Data;
    const TAxisItem *xAxis = FindAxis(FChart, curve->XAxID);
    if (!xAxis) {
        Messages().Error(FailureText(GetDescription(), what, _("No X axis assigned!")));
        return;
    }
    const TAxisItem *yAxis = FindAxis(FChart, curve->YAxID);
    if (!yAxis) {
        Messages().Error(FailureText(GetDescription(), what, _("No Y axis assigned!")));
        return;
    }
    XUnit = xAxis->AUnit;
    YUnit = yAxis->AUnit;
    Precision = yAxis->Properties.Precision;

    const int order = Properties.FitOrder;
    const QString dash = QStringLiteral(" - ");
    if (int(data.size()) <= order + 1) {
        Messages().Error(GetDescription() + dash + _("Insufficient number of points to compute the fit!"));
        return;
    }
    const TAxisSpace xs(Properties.XScale, xAxis->MinVal, xAxis->MaxVal);
    const TAxisSpace ys(Properties.YScale, yAxis->MinVal, yAxis->MaxVal);
    const QString scalingError = GetDescription() + dash + _("Error computing nonlinear scaling!");
    if (!xs.Usable() || !ys.Usable()) {
        Messages().Error(scalingError);
        return;
    }

    auto selected = [this](const TData &d) {
        return Properties.FitAll || (d.Val.X >= Properties.FitMin && d.Val.X <= Properties.FitMax);
    };
    // Dates are tens of thousands of days: counted from the first fitted day, x gives coefficients a
    // reader can use (and better conditioned normal equations); the fitted curve is the same.
    XTime = xAxis->ScaleType == stTime && (Properties.XScale == stLin || Properties.XScale == stTime);
    XOrigin = 0;
    if (XTime) {
        double first = INFINITY;
        for (const TData &d : data)
            if (selected(d) && std::isfinite(d.Val.X))
                first = std::min(first, d.Val.X);
        if (std::isfinite(first))
            XOrigin = std::floor(first);
    }
    TVector x, y;
    for (const TData &d : data) {
        if (!selected(d))
            continue;
        double tx, ty;
        if (!xs.Forward(d.Val.X, tx) || !ys.Forward(d.Val.Y, ty)) {
            Messages().Error(scalingError);
            return;
        }
        x.push_back(tx - XOrigin);
        y.push_back(ty);
    }
    if (x.empty())
        return;

    TVector c;
    double sigma = 0;
    if (!PolyFit(order, int(x.size()), x, y, c, sigma)) {
        Messages().Error(_("Could not compute polynomial fit!"));
        return;
    }
    FitResult.Degree = order;
    FitResult.Coeffs = c;
    // Fit space divides log10 y by the decades of the axis; sigma is reported in log10 y, like the
    // coefficients, so that it depends on the data and the model only.
    FitResult.Sigma = Properties.YScale == stLog ? sigma * ys.L : sigma;

    // Sampling range over all points of the curve, also those outside the fit range. On a
    // logarithmic X scale only positive values have a place.
    double minX = INFINITY, maxX = -INFINITY;
    for (const TData &d : data) {
        const double v = d.Val.X;
        if (std::isnan(v) || (Properties.XScale == stLog && !(v > 0)))
            continue;
        minX = std::min(minX, v);
        maxX = std::max(maxX, v);
    }
    // A straight line in fit space is straight on the sheet only when the fit scales are those of
    // the axes; otherwise a first-degree fit is sampled like any curve.
    const bool straight = order == 1 && SameScale(Properties.XScale, xAxis->ScaleType) &&
                          SameScale(Properties.YScale, yAxis->ScaleType);
    double t0, t1;
    int m;
    switch (Properties.XScale) {
    case stLog:
        t0 = std::log10(minX / xs.Min) / xs.L;
        t1 = std::log10(maxX / xs.Min) / xs.L;
        m = straight ? 1 : CurveSampleCount(InnerArea().Width, Properties.LWidth, Properties.LStyle);
        break;
    case stInv:
        t0 = 1 / minX;
        t1 = 1 / maxX;
        m = straight ? 1 : 199;
        break;
    default:
        if (Properties.ViewAll) {
            t0 = xAxis->MinVal;
            t1 = xAxis->MaxVal;
        } else {
            t0 = minX;
            t1 = maxX;
        }
        m = straight ? 1
                     : CurveSampleCount(std::fabs(xAxis->Scale(t0) - xAxis->Scale(t1)), Properties.LWidth,
                                        Properties.LStyle);
    }

    FitData.Data.assign(std::max(m, 0) + 1, TFuncSet());
    if (m >= 1) {
        for (int j = 0; j <= m; ++j) {
            const double t = j == m ? t1 : t0 + (t1 - t0) * j / m;
            double fy = PolyValue(c, order, t - XOrigin);
            TFuncSet &e = FitData.Data[j];
            e.Valid = true;
            switch (Properties.XScale) {
            case stLog:
                e.x = xs.Min * std::pow(10.0, t * xs.L);
                break;
            case stInv:
                e.Valid = t != 0;
                e.x = e.Valid ? 1 / t : 0;
                break;
            default:
                e.x = t;
            }
            switch (Properties.YScale) {
            case stLog:
                fy = ys.Min * std::pow(10.0, fy * ys.L);
                break;
            case stInv:
                if (fy == 0)
                    e.Valid = false;
                else
                    fy = 1 / fy;
                break;
            default:
                break;
            }
            e.y = fy;
            // Overflowing values have no place on the sheet.
            if (!std::isfinite(e.x) || !std::isfinite(e.y))
                e.Valid = false;
        }
    }
    FitData.Computed = m > 0;

    // Coefficients for display, in the units of the axes.
    TVector &a = FitResult.Coeffs;
    const bool xLog = Properties.XScale == stLog, yLog = Properties.YScale == stLog;
    if (yLog && xLog) {
        // log10 y = log10 a_0 + sum of a_k (log10 x)^k, which for degree 1 is the power law
        // y = a_0 * x^a_1: a_0 is the prefactor, not the value at the start of the X axis.
        a = SubstituteLinear(c, std::log10(xs.Min), xs.L);
        for (double &v : a)
            v *= ys.L;
        a[0] = std::pow(10.0, a[0] + std::log10(ys.Min));
    } else if (yLog) {
        // log10 y = sum of a_k x^k
        for (int k = 0; k <= order; ++k)
            a[k] = c[k] * ys.L;
        a[0] += std::log10(ys.Min);
    } else if (xLog) {
        // y = sum of a_k (log10 x)^k. For degree 1 this is a_0 = P(-log10(XMin) / Lx), a_1 = c_1 / Lx;
        // higher degrees need the full expansion of the shifted powers.
        a = SubstituteLinear(c, std::log10(xs.Min), xs.L);
    }
}

QString TFitItem::ModelText() const
{
    const int degree = FitResult.Degree;
    const TScaleType xScale = Properties.XScale, yScale = Properties.YScale;
    // The power law is the one model with a closed form; a caret stands for the power because a
    // superscript run cannot hold the subscript of a_1_.
    if (xScale == stLog && yScale == stLog && degree == 1)
        return QStringLiteral("y = a_0_\u00B7x^^a_1_");
    QString s = yScale == stLog   ? QStringLiteral("log_10_ y = ")
                : yScale == stInv ? QStringLiteral("1/y = ")
                                  : QStringLiteral("y = ");
    s += xScale == stLog && yScale == stLog ? QStringLiteral("log_10_ a_0_") : QStringLiteral("a_0_");
    for (int k = 1; k <= degree; ++k) {
        const QString power = k > 1 ? QStringLiteral("^%1^").arg(k) : QString();
        s += QStringLiteral(" + a_%1_").arg(k);
        switch (xScale) {
        case stLog:
            s += k > 1 ? QStringLiteral(" (log_10_ x)") + power : QStringLiteral(" log_10_ x");
            break;
        case stInv:
            s += QStringLiteral("/x") + power;
            break;
        default:
            s += QStringLiteral("x") + power;
        }
    }
    return s;
}

QString TFitItem::GetFitString(TTextOptions Options) const
{
    if (!FitData.Computed)
        return QString();
    const QString crlf = QStringLiteral("\r\n");
    // Numbers are drawn with the sheet's separator, as the axis labels are, on every target.
    auto M = [this](double v) { return FormatResultValue(v, Precision, DecimalSeparator()); };
    const bool units = Options.contains(toUnits);
    // x of a date axis counts days, whatever the axis names as its unit.
    const QString xUnitText = XTime ? QStringLiteral("d") : XUnit;
    // The coefficients of a logarithmic Y scale are those of log10 y and have no unit.
    const bool yUnit = units && Properties.YScale != stLog && !YUnit.isEmpty();
    const bool xUnit = units && Properties.XScale != stLog && !xUnitText.isEmpty();

    QString s;
    // A fit's default description is not stored, so asking for it changes nothing.
    if (Options.contains(toDesc))
        s += EscapeMarkup(const_cast<TFitItem *>(this)->GetDescription()) + QLatin1Char(':') + crlf;
    const TVector &a = FitResult.Coeffs;
    const int degree = std::min(FitResult.Degree, int(a.size()) - 1);
    // Without its origin a polynomial in days cannot be evaluated.
    const QString origin =
        XTime && degree >= 1
            ? EscapeMarkup(SafeFormat(_("x: days since %1"),
                                      {DateTimeDate(XOrigin).toString(QStringLiteral("yyyy-MM-dd"))})) +
                  crlf
            : QString();
    const bool model = Options.contains(toModel) && degree >= 1;
    if (model)
        s += ModelText() + crlf + origin;
    // The unit of the coefficient of x^k: the Y unit over the X unit to the power k. An inverse
    // scaling turns its side over (the coefficients of 1/x carry the X unit, those of 1/y the
    // reciprocal Y unit); a logarithmic side has none.
    auto unitOf = [&](int k) {
        QStringList num, den;
        if (yUnit)
            (Properties.YScale == stInv ? den : num) << YUnit;
        if (xUnit && k > 0)
            (Properties.XScale == stInv ? num : den)
                << xUnitText + (k > 1 ? QStringLiteral("^%1^").arg(k) : QString());
        const QChar dot(0x00B7);
        QString u = num.isEmpty() ? QStringLiteral("1") : num.join(dot);
        if (!den.isEmpty())
            u += QLatin1Char('/') +
                 (den.size() > 1 ? QLatin1Char('(') + den.join(dot) + QLatin1Char(')') : den[0]);
        return num.isEmpty() && den.isEmpty() ? QString() : QLatin1Char(' ') + u;
    };
    if (degree >= 0) {
        s += QStringLiteral("a_0_ = ") + M(a[0]);
        // A blank stands for an empty Y unit, as it always has.
        if (units && Properties.YScale != stLog)
            s += yUnit ? unitOf(0) : QStringLiteral(" ");
        s += crlf;
    }
    for (int k = 1; k <= degree; ++k)
        s += QStringLiteral("a_%1_ = ").arg(k) + M(a[k]) + unitOf(k) + crlf;
    if (!model)
        s += origin;
    if (Options.contains(toSigma))
        s += QStringLiteral("!s! = ") + M(FitResult.Sigma) + unitOf(0);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Histogram

void TGraphItem::ComputeHistogram()
{
    if (HistData.Computed)
        return;
    const int stripes = std::max(0, Properties.Stripes);
    HistData.Data.assign(stripes, 0);
    const TAxisItem *xAxis = FindAxis(FChart, XAxID);
    if (!xAxis) {
        Messages().Error(FailureText(GetDescription(), _("Computing of histogram is impossible:"),
                                     _("No X axis assigned!")));
        return;
    }
    // Classes are equal steps of the axis's own measure (the value, its logarithm or its reciprocal)
    // between the axis limits, which the renderer spreads evenly over the field. Counting by value
    // keeps a value on a class limit in one class whatever the chart's place and width.
    const auto measure = [type = xAxis->ScaleType](double v) {
        switch (type) {
        case stLog:
            return v > 0 ? std::log10(v) : NAN;
        case stInv:
            return 1 / v;
        default:
            return v;
        }
    };
    const double t0 = measure(xAxis->MinVal), t1 = measure(xAxis->MaxVal);
    const double span = t1 - t0;
    if (stripes > 0 && std::isfinite(span) && span != 0) {
        // A value within a few rounding steps of a limit lies on it: 0.3 of 0 … 1 in ten classes
        // is 2.9999999999999996 class widths, and belongs to the fourth class as it reads.
        // The tolerance is a few units in the last place of the numbers involved, as class widths.
        const double ulps = 4 * std::numeric_limits<double>::epsilon();
        for (const TData &d : DataTable.Data) {
            const double t = measure(d.Val.X);
            double q = (t - t0) / span * stripes;
            const double nearest = std::nearbyint(q);
            const double magnitude = std::max({std::fabs(t), std::fabs(t0), std::fabs(t1)});
            const double tolerance =
                std::min(1e-6, ulps * (magnitude / std::fabs(span) * stripes + std::fabs(q)));
            if (std::fabs(q - nearest) <= tolerance)
                q = nearest;
            // The maximum closes the last class. Written so that NaN counts nowhere.
            if (q == stripes)
                q = stripes - 1;
            if (q >= 0 && q < stripes)
                ++HistData.Data[size_t(q)];
        }
    }
    HistData.Computed = true;
}

// ---------------------------------------------------------------------------------------------
// Function sampling

void TFunctionItem::ComputeFunction()
{
    if (FuncData.Computed)
        return;
    const QString what = _("Computing of function is impossible:");
    const TAxisItem *xAxis = FindAxis(FChart, XAxID);
    if (!xAxis) {
        Messages().Error(FailureText(GetDescription(), what, _("No X axis assigned!")));
        return;
    }
    if (!FindAxis(FChart, YAxID)) {
        Messages().Error(FailureText(GetDescription(), what, _("No Y axis assigned!")));
        return;
    }

    // A limit outside the axis range falls back to the axis limit, a reversed pair to the whole axis.
    double start = xAxis->MinVal, end = xAxis->MaxVal;
    const double lo = Properties.Min, hi = Properties.Max;
    if (!Properties.FuncAll) {
        if (lo < hi && xAxis->MinVal < lo && lo < xAxis->MaxVal)
            start = lo;
        if (lo < hi && start < hi && hi < xAxis->MaxVal)
            end = hi;
    }
    const int n = CurveSampleCount(std::fabs(xAxis->Scale(start) - xAxis->Scale(end)), Properties.LWidth,
                                   Properties.LStyle);

    FuncData.Data.assign(std::max(n, 0) + 1, TFuncSet());
    bool anyValid = false;
    if (n > 0) {
        const QByteArray formula = FormulaToSingleByte(Properties.Formula, SystemSeparator);
        // A formula that cannot be read fails at every X: the item would silently draw nothing.
        // Said once per formula text, not at every plot.
        TFormulaEvaluator evaluator;
        double probe = 0;
        if (!evaluator.Evaluate(formula, start, Properties.AngularUnit, Properties.Constants, probe) &&
            IsFormulaSyntaxError(evaluator.LastError())) {
            if (FReportedFormula != Properties.Formula) {
                FReportedFormula = Properties.Formula;
                Messages().Error(FailureText(GetDescription(), what,
                                             evaluator.LastError() == feTooLong
                                                 ? _("The formula is too long!")
                                                 : _("The formula has a syntax error!")));
            }
            FuncData.Data.clear();
            return;
        }
        for (int j = 0; j <= n; ++j) {
            TFuncSet &e = FuncData.Data[j];
            e.x = j == n ? end : start + (end - start) * j / n;
            double y = 0;
            e.Valid = evaluator.Evaluate(formula, e.x, Properties.AngularUnit, Properties.Constants, y) &&
                      std::isfinite(y) && e.x >= std::min(start, end) && e.x <= std::max(start, end);
            e.y = e.Valid ? y : 0;
            anyValid = anyValid || e.Valid;
        }
    }
    FuncData.Computed = n > 1 && anyValid;
}
