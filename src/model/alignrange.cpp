#include "model/alignrange.h"

#include "model/items.h"

#include <cmath>
#include <utility>

void TValueRange::Add(double v)
{
    if (!std::isfinite(v))
        return;
    if (!Valid) {
        Min = Max = v;
        Valid = true;
    } else if (v < Min) {
        Min = v;
    } else if (v > Max) {
        Max = v;
    }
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

void AlignAxisRange(TAxisItem &AAxis, double ALow, double AHigh, double AMargin)
{
    if (AHigh < ALow)
        std::swap(ALow, AHigh);
    double span = AHigh - ALow;
    if (!(span > 0) || !std::isfinite(span)) {
        // Equal limits leave the linear mapping undefined; AlignLimits alone cannot always part
        // them (its step can vanish beside a huge value).
        if (AAxis.ScaleType == stTime)
            span = 1.0 / 24;
        else
            span = ALow != 0 ? std::fabs(ALow) : 1.0;
        AHigh = ALow;
    }
    AAxis.MinVal = ALow - AMargin * span;
    AAxis.MaxVal = AHigh + AMargin * span;
    if (AAxis.ScaleType == stLin) {
        AAxis.GridWidth = AAxis.GetGrid();
        AAxis.GridTicks = AAxis.GetFGrid(AAxis.GridWidth);
        AAxis.AlignLimits();
    }
}
