#include "model/alignrange.h"

#include "model/axisrules.h"
#include "model/items.h"
#include "model/sheet.h"

#include <cmath>
#include <utility>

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
