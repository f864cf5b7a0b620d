#include "model/alignrange.h"

#include "model/axisrules.h"
#include "model/items.h"
#include "model/sheet.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {
void Extend(double v, double &AMin, double &AMax, bool &AValid)
{
    if (!AValid) {
        AMin = AMax = v;
        AValid = true;
    } else if (v < AMin) {
        AMin = v;
    } else if (v > AMax) {
        AMax = v;
    }
}

// Widens the positive range ALow..AHigh by a factor: AMargin of its span in decades on each side.
bool WidenByFactor(double ALow, double AHigh, double AMargin, double &AMin, double &AMax)
{
    double decades = std::log10(AHigh / ALow);
    if (!(decades > 0) || !std::isfinite(decades))
        decades = 1;
    const double f = std::pow(10.0, AMargin * decades);
    const double lo = ALow / f, hi = AHigh * f;
    if (!(lo > 0) || !std::isfinite(hi) || !(hi > lo))
        return false;
    AMin = lo;
    AMax = hi;
    return true;
}
} // namespace

void TValueRange::Add(double v)
{
    if (!std::isfinite(v))
        return;
    Extend(v, Min, Max, Valid);
    if (v > 0)
        Extend(v, PosMin, PosMax, HasPositive);
    else if (v < 0)
        Extend(v, NegMin, NegMax, HasNegative);
}

TDataRange GetDataRange(const TDataArray &AData)
{
    TDataRange r;
    for (const TData &d : AData) {
        r.X.Add(d.Val.X);
        r.Y.Add(d.Val.Y);
    }
    return r;
}

bool AlignedLimits(TScaleType AScale, bool ANegative, const TValueRange &ARange, double AMargin, double &AMin,
                   double &AMax)
{
    switch (AScale) {
    case stLog:
        return ARange.HasPositive && WidenByFactor(ARange.PosMin, ARange.PosMax, AMargin, AMin, AMax);
    case stInv:
        if (!ANegative)
            return ARange.HasPositive && WidenByFactor(ARange.PosMin, ARange.PosMax, AMargin, AMin, AMax);
        // Mirrored: the magnitudes widen, the limits stay below zero.
        if (ARange.HasNegative && WidenByFactor(-ARange.NegMax, -ARange.NegMin, AMargin, AMax, AMin)) {
            AMin = -AMin;
            AMax = -AMax;
            return true;
        }
        return false;
    default:
        break;
    }
    if (!ARange.Valid)
        return false;
    double low = ARange.Min, high = ARange.Max;
    double span = high - low;
    if (!(span > 0) || !std::isfinite(span)) {
        // Equal limits leave the linear mapping undefined; AlignLimits alone cannot always part
        // them (its step can vanish beside a huge value).
        if (AScale == stTime)
            span = 1.0 / 24;
        else
            span = low != 0 ? std::fabs(low) : 1.0;
        high = low;
    }
    const double lo = low - AMargin * span, hi = high + AMargin * span;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return false;
    AMin = lo;
    AMax = hi;
    return true;
}

bool AlignAxisRange(TAxisItem &AAxis, const TValueRange &ARange, double AMargin)
{
    const bool negative = AAxis.ScaleType == stInv && AAxis.MinVal < 0 && AAxis.MaxVal < 0;
    if (!AlignedLimits(AAxis.ScaleType, negative, ARange, AMargin, AAxis.MinVal, AAxis.MaxVal))
        return false;
    if (AAxis.ScaleType == stLin) {
        AAxis.GridWidth = AAxis.GetGrid();
        AAxis.GridTicks = AAxis.GetFGrid(AAxis.GridWidth);
        AAxis.AlignLimits();
    }
    UpdateAxisDependants(AAxis);
    return true;
}

bool AlignAxisRange(TAxisItem &AAxis, double ALow, double AHigh, double AMargin)
{
    TValueRange r;
    r.Add(ALow);
    r.Add(AHigh);
    return AlignAxisRange(AAxis, r, AMargin);
}

namespace {
// The measure along which an axis is linear on paper, growing with the value: the value, its
// logarithm, or minus its reciprocal.
double ToMeasure(TScaleType AScale, double v)
{
    switch (AScale) {
    case stLog:
        return std::log10(v);
    case stInv:
        return -1 / v;
    default:
        return v;
    }
}

double FromMeasure(TScaleType AScale, double t)
{
    switch (AScale) {
    case stLog:
        return std::pow(10.0, t);
    case stInv:
        return -1 / t;
    default:
        return t;
    }
}

// Whether the scale shows the value: a logarithmic axis the positive ones, an inverse axis those of
// its sign.
bool Shows(TScaleType AScale, bool ANegative, double v)
{
    if (!std::isfinite(v))
        return false;
    switch (AScale) {
    case stLog:
        return v > 0;
    case stInv:
        return ANegative ? v < 0 : v > 0;
    default:
        return true;
    }
}

void SetLimits(TAxisItem &AAxis, double AMin, double AMax)
{
    AAxis.MinVal = AMin;
    AAxis.MaxVal = AMax;
}
} // namespace

bool AlignBarAxisRange(TAxisItem &AAxis, const TDataArray &AData, double ABarWidth, double ABarOffset,
                       double AMargin)
{
    const TScaleType scale = AAxis.ScaleType;
    const bool negative = scale == stInv && AAxis.MinVal < 0 && AAxis.MaxVal < 0;
    TValueRange range;
    std::vector<double> t; // the values the axis shows, as measures
    for (const TData &d : AData) {
        range.Add(d.Val.X);
        if (Shows(scale, negative, d.Val.X))
            t.push_back(ToMeasure(scale, d.Val.X));
    }
    double lo = 0, hi = 0;
    if (t.empty() || !AlignedLimits(scale, negative, range, AMargin, lo, hi))
        return false;

    // Half the smallest distance between neighbouring values.
    std::sort(t.begin(), t.end());
    double slot = INFINITY;
    for (size_t i = 1; i < t.size(); ++i)
        if (t[i] > t[i - 1])
            slot = std::min(slot, (t[i] - t[i - 1]) / 2);
    if (!std::isfinite(slot))
        slot = 0;
    // How far the bars reach beyond their values, as parts of the field; bars that would fill most of
    // the field cannot be made whole by any range.
    const TChart *chart = AAxis.ParentChart();
    const double field = !chart                   ? 0
                         : AAxis.AxType == atHorz ? chart->InnerArea().Width
                                                  : chart->InnerArea().Height;
    double kl = 0, kr = 0;
    if (field > 0 && std::isfinite(ABarWidth) && std::isfinite(ABarOffset)) {
        kl = std::max(0.0, std::fabs(ABarWidth) / 2 - ABarOffset) / field;
        kr = std::max(0.0, std::fabs(ABarWidth) / 2 + ABarOffset) / field;
        if (!(kl + kr < 0.9))
            kl = kr = 0;
    }
    // The limits: the data's limits with their margin, moved out by the reach of the bars. With the
    // span D of the result each side moves by max(slot, k × D); D is the fixed point of
    // D = B + max(slot, kl D) + max(slot, kr D), the largest of the fixed points of its four pieces.
    const double t0 = ToMeasure(scale, lo), t1 = ToMeasure(scale, hi);
    const double B = t1 - t0;
    const auto reach = [&](double k, double D) { return std::max(slot, k * D); };
    const double D =
        std::max({B + 2 * slot, (B + slot) / (1 - kl), (B + slot) / (1 - kr), B / (1 - kl - kr)});
    double newLo = FromMeasure(scale, t0 - reach(kl, D));
    double newHi = FromMeasure(scale, t1 + reach(kr, D));
    // Minus a reciprocal must stay on its side of zero.
    const bool valid = std::isfinite(newLo) && std::isfinite(newHi) && newHi > newLo &&
                       (scale != stInv || (newLo > 0) == (newHi > 0)) && (scale != stLog || newLo > 0);
    if (!valid) {
        newLo = lo;
        newHi = hi;
    }
    SetLimits(AAxis, newLo, newHi);
    if (scale == stLin) {
        AAxis.GridWidth = AAxis.GetGrid();
        AAxis.GridTicks = AAxis.GetFGrid(AAxis.GridWidth);
        AAxis.AlignLimits();
        // Aligning widens the range, and with it the share of the field a bar takes: widen again
        // until the bars fit. Each round adds at least one minor step.
        for (int round = 0; round < 16 && valid; ++round) {
            const double span = AAxis.MaxVal - AAxis.MinVal;
            const double needLo = t0 - reach(kl, span), needHi = t1 + reach(kr, span);
            if (AAxis.MinVal <= needLo && AAxis.MaxVal >= needHi)
                break;
            SetLimits(AAxis, std::min(AAxis.MinVal, needLo), std::max(AAxis.MaxVal, needHi));
            AAxis.AlignLimits();
        }
    }
    UpdateAxisDependants(AAxis);
    return true;
}

bool AlignBarValueRange(TAxisItem &AAxis, const TValueRange &ARange, double AMargin)
{
    if (AAxis.ScaleType != stLin || !ARange.Valid || ARange.Min < 0)
        return AlignAxisRange(AAxis, ARange, AMargin);
    TValueRange fromZero;
    fromZero.Add(0);
    fromZero.Add(ARange.Max);
    double lo = 0, hi = 0;
    if (!AlignedLimits(stLin, false, fromZero, AMargin, lo, hi))
        return false;
    SetLimits(AAxis, 0, hi);
    AAxis.GridWidth = AAxis.GetGrid();
    AAxis.GridTicks = AAxis.GetFGrid(AAxis.GridWidth);
    AAxis.AlignLimits();
    UpdateAxisDependants(AAxis);
    return true;
}

TValueRange AxisDataRange(const TChart &AChart, int32_t AAxisID)
{
    TValueRange r;
    const TChart *chart = &AChart;
    const int32_t id = AAxisID;
    const auto add = [&](const TDataTable &ATable, bool AX, bool AY) {
        for (const TData &d : ATable.Data) {
            if (AX)
                r.Add(d.Val.X);
            if (AY)
                r.Add(d.Val.Y);
        }
    };
    for (int i = 0; i < chart->ItemCount(); ++i) {
        const TChartItem *item = chart->GetChartItem(i);
        if (item->Deleted())
            continue;
        if (const auto *curve = dynamic_cast<const TCurveItem *>(item))
            add(curve->DataTable, curve->XAxID == id, curve->YAxID == id);
        else if (const auto *graph = dynamic_cast<const TGraphItem *>(item);
                 graph && graph->GraphType != gtPie)
            add(graph->DataTable, graph->XAxID == id, graph->GraphType == gtBar && graph->YAxID == id);
    }
    return r;
}
