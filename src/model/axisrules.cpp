#include "model/axisrules.h"

#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool AutoInterval(double AMin, double AMax, double &AInterval)
{
    const double w = AMax - AMin;
    // log10 of a zero width would give -inf and an interval of 0.
    if (!std::isfinite(w) || w == 0)
        return false;
    const double d = std::pow(10.0, std::floor(std::log10(std::abs(w)) - 0.05));
    const double r = std::abs(w) / d;
    if (r <= 2.1)
        AInterval = 0.5 * d;
    else if (r <= 5.1)
        AInterval = d;
    else
        AInterval = 2 * d;
    return std::isfinite(AInterval) && AInterval > 0;
}

int AutoMinorSteps(double AMin, double AMax, double AInterval, double ALength, double ATickLength)
{
    const double w = AMax - AMin;
    if (!std::isfinite(w) || w == 0)
        return 0;
    const double a = ALength * AInterval / w / ATickLength;
    if (std::isnan(a) || a <= 8)
        return 2;
    if (a <= 15)
        return 5;
    return 10;
}

bool IntervalFits(double AMin, double AMax, double AInterval)
{
    if (!std::isfinite(AInterval) || AInterval <= 0)
        return false;
    const double n = std::round(std::abs(AMax - AMin) / AInterval);
    return std::isfinite(n) && n >= 1 && n <= 50;
}

int UserLabelCount(double AMin, double AMax, double AInterval)
{
    if (!std::isfinite(AInterval) || AInterval <= 0 || !std::isfinite(AMin) || !std::isfinite(AMax))
        return -1;
    const double n = std::floor(AMax / AInterval + 0.1) - std::floor((AMin + AInterval) / AInterval) + 1;
    if (!(n > 0))
        return 0;
    // Far too many to list; the caller reports "Too many tick marks" for anything above 20.
    if (n > 1e6)
        return 1000000;
    return int(n);
}

namespace {

// The smallest step of 1, 2 or 5 times a power of ten that is at least x (x > 0).
double RoundStepAtLeast(double x)
{
    const double p = std::pow(10.0, std::floor(std::log10(x)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= x * (1 - 1e-9))
            return m * p;
    return 10 * p;
}

bool IsMultiple(double t, double step)
{
    const double q = t / step;
    return std::fabs(q - std::nearbyint(q)) < 1e-6;
}

// The first multiple of step above t (t itself excluded).
double NextMultiple(double t, double step)
{
    return (std::floor(t / step + 1e-6) + 1) * step;
}

} // namespace

double InverseTickGap(double ALabelSize)
{
    const double size = std::isfinite(ALabelSize) && ALabelSize > 0 ? ALabelSize : 0.25;
    return 2.4 * size;
}

TInverseTicks InverseTicks(double AMin, double AMax, double ALength, double ACoarseGap, double AFineGap)
{
    TInverseTicks out;
    const bool negative = AMax < 0;
    if (!std::isfinite(AMin) || !std::isfinite(AMax) || !(AMin < AMax) || (!(AMin > 0) && !negative) ||
        !(ALength > 0) || !(ACoarseGap > 0) || !std::isfinite(ACoarseGap))
        return out;
    // Magnitudes from B to Top; the sign comes back at the end.
    const double sign = negative ? -1 : 1;
    const double B = negative ? -AMax : AMin, Top = negative ? -AMin : AMax;
    const double F = ALength / (1 / B - 1 / Top); // paper per unit of 1/x
    if (!std::isfinite(F) || !(F > 0))
        return out;
    const auto paper = [&](double a, double b) { return F * (1 / a - 1 / b); };
    const double top = Top * (1 + 1e-9);
    // The step that keeps the coarse gap after a tick at t; 0 where none does.
    const auto wanted = [&](double t) {
        const double room = F - ACoarseGap * t;
        return room > 0 ? RoundStepAtLeast(ACoarseGap * t * t / room) : 0.0;
    };
    const auto power = [](double t) { return std::pow(10.0, std::floor(std::log10(t) + 1e-9) + 1); };
    // Far too many ticks (a gap far below the axis length) would only blacken the axis.
    constexpr size_t limit = 5000;

    double c = wanted(B);
    double t = c > 0 ? std::ceil(B / c - 1e-6) * c : NextMultiple(B * (1 - 1e-9), power(B) / 10);
    while (t <= top && out.Coarse.size() < limit) {
        out.Coarse.push_back(t);
        double d = wanted(t), next;
        if (d > 0) {
            // The step only grows; a larger one starts at its first multiple, unless that would
            // come closer than half the gap (1.8, 2.0, 2.5 keeps the 2; 1.4, 1.5 would crowd).
            d = std::max(c, d);
            next = NextMultiple(t, d);
            if (paper(t, next) < ACoarseGap / 2)
                next += d;
            next = std::nearbyint(next / d) * d;
        } else {
            d = power(t);
            next = NextMultiple(t, d);
        }
        c = d;
        t = next;
    }
    if (out.Coarse.size() >= limit)
        return {};

    // Fine ticks: the finest round part of each interval that divides both its ends and keeps the
    // fine gap at the interval's crowded end.
    double firstStep = 0, lastStep = 0;
    for (size_t i = 0; i + 1 < out.Coarse.size(); ++i) {
        const double a = out.Coarse[i], b = out.Coarse[i + 1], g = b - a;
        double step = 0;
        for (double f = RoundStepAtLeast(g / 10); f < g * (1 - 1e-9); f = RoundStepAtLeast(f * 1.5)) {
            if (!IsMultiple(a, f) || !IsMultiple(g, f))
                continue;
            if (!(paper(b - f, b) >= AFineGap))
                continue;
            const long long n = std::llround(g / f);
            for (long long k = 1; k < n && out.Fine.size() < limit; ++k)
                out.Fine.push_back(a + double(k) * f);
            step = f;
            break;
        }
        if (i == 0)
            firstStep = step;
        lastStep = step;
    }
    // The ends of the range beyond the first and last coarse tick go on in the same parts.
    if (firstStep > 0) {
        std::vector<double> before;
        for (double v = out.Coarse.front() - firstStep; v >= B * (1 - 1e-9) && before.size() < 20;
             v -= firstStep)
            before.push_back(v);
        out.Fine.insert(out.Fine.begin(), before.rbegin(), before.rend());
    }
    if (lastStep > 0 && paper(Top - lastStep, Top) >= AFineGap)
        for (double v = out.Coarse.back() + lastStep; v <= top && out.Fine.size() < limit; v += lastStep)
            out.Fine.push_back(v);
    for (double &v : out.Coarse)
        v *= sign;
    for (double &v : out.Fine)
        v *= sign;
    return out;
}

namespace {
bool OnAxis(int AX, int AY, int AId)
{
    return AX == AId || AY == AId;
}
} // namespace

void UpdateAxisDependants(TAxisItem &AAxis)
{
    TChart *chart = AAxis.ParentChart();
    if (!chart)
        return;
    const int id = AAxis.ItemID();
    for (int i = 0; i < chart->ItemCount(); ++i) {
        TChartItem *item = chart->GetChartItem(i);
        if (auto *c = dynamic_cast<TCurveItem *>(item)) {
            if (OnAxis(c->XAxID, c->YAxID, id))
                c->Reset();
        } else if (auto *g = dynamic_cast<TGraphItem *>(item)) {
            if (OnAxis(g->XAxID, g->YAxID, id))
                g->Reset();
        } else if (auto *f = dynamic_cast<TFunctionItem *>(item)) {
            if (OnAxis(f->XAxID, f->YAxID, id))
                f->Reset();
        } else if (auto *fit = dynamic_cast<TFitItem *>(item)) {
            for (int j = 0; j < chart->ItemCount(); ++j) {
                auto *c = dynamic_cast<TCurveItem *>(chart->GetChartItem(j));
                if (!c || c->ItemID() != fit->CurveID)
                    continue;
                if (c->XAxID == id && AAxis.AxType == atHorz)
                    fit->XUnit = AAxis.AUnit;
                if (c->YAxID == id && AAxis.AxType == atVert) {
                    fit->YUnit = AAxis.AUnit;
                    fit->Precision = AAxis.Properties.Precision;
                }
                if (OnAxis(c->XAxID, c->YAxID, id))
                    fit->Reset();
                break;
            }
        }
    }
}

QString PrecisionText(int ACode)
{
    if (ACode == 0)
        return _("Automatic");
    if (ACode == 1)
        return _("Integer value");
    // The formats clamp the significant digits to 2 … 17, negative codes included.
    const int digits = std::clamp(ACode % 100, 2, 17);
    if (ACode < 100)
        return SafeFormat(_("%1 significant digits"), {QString::number(digits)});
    const int decimals = ACode / 100;
    const QString places =
        decimals == 1 ? _("1 decimal") : SafeFormat(_("%1 decimals"), {QString::number(decimals)});
    if (digits >= 17)
        return places;
    return SafeFormat(_("%1, at most %2 digits"), {places, QString::number(digits)});
}
