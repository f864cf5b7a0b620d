// The mapping of an axis from its values to a sheet coordinate along the plotting field, its
// inverse, and the choice of tick intervals and aligned limits.
#include "model/items.h"
#include "model/sheet.h"

#include <cmath>

namespace {

// The smallest positive single-precision number: where a logarithmic axis puts values <= 0.
constexpr double MinLogValue = 1.401298464324817e-45;

} // namespace

void TAxisItem::InitScale(const TFRect &AField)
{
    double start, length;
    if (AxType == atVert) {
        start = AField.Bottom;
        length = AField.Top - AField.Bottom;
    } else {
        start = AField.Left;
        length = AField.Right - AField.Left;
    }
    FOffset = start;
    FFactor = length;

    switch (ScaleType) {
    case stLog:
        if (MinVal < 0)
            MinVal = 1;
        FFactor = FFactor / std::log10(MaxVal / MinVal);
        FOffset = FOffset - FFactor * std::log10(MinVal);
        break;
    case stInv:
        FFactor = FFactor / (1 / MaxVal - 1 / MinVal);
        FOffset = FOffset - FFactor / MinVal;
        break;
    case stTime:
        if (MinVal >= MaxVal)
            MaxVal = MinVal + 1.0 / 24;
        [[fallthrough]];
    case stLin:
    default:
        FFactor = FFactor / (MaxVal - MinVal);
        FOffset = FOffset - FFactor * MinVal;
        break;
    }

    // Limits without a mapping (equal limits, a zero limit of an inverse or logarithmic scale) would
    // leave infinities or NaN that spread into every coordinate drawn with this axis. A plain map of
    // the field's length keeps the drawing finite until the user corrects the limits.
    if (!std::isfinite(FFactor) || !std::isfinite(FOffset) || FFactor == 0) {
        FFactor = length != 0 ? length : 1;
        FOffset = start;
    }
}

double TAxisItem::Scale(double Val) const
{
    switch (ScaleType) {
    case stInv:
        return FFactor / Val + FOffset;
    case stLog: {
        if (Val <= 0)
            Val = MinLogValue;
        const double r = FFactor * std::log10(Val) + FOffset;
        return std::isfinite(r) ? r : FOffset;
    }
    case stLin:
    case stTime:
    default:
        return FFactor * Val + FOffset;
    }
}

double TAxisItem::InvUserScale(double Val) const
{
    switch (ScaleType) {
    case stLog:
        return std::pow(10.0, (Val - FOffset) / FFactor);
    case stInv:
        return FFactor / (Val - FOffset);
    default:
        return (Val - FOffset) / FFactor;
    }
}

double TAxisItem::GetGrid() const
{
    const double d = MaxVal - MinVal;
    if (!std::isfinite(d) || std::abs(d) <= 1e-12)
        return 1;
    // The shift by 0.05 lets a range up to about 1.12 times a power of ten use the decade below.
    const double p = std::pow(10.0, std::floor(std::log10(std::abs(d)) - 0.05));
    const double r = d / p;
    if (r <= 2.1)
        return 0.5 * p;
    if (r <= 5.1)
        return p;
    return 2 * p;
}

int TAxisItem::GetFGrid(double Grid) const
{
    const TFloatArea I = InnerArea();
    const double L = AxType == atHorz ? I.Width : I.Height;
    // How many minor tick lengths fit into one major interval on paper.
    const double n = L / (MaxVal - MinVal) * Grid / Properties.FTmSize;
    if (n <= 8)
        return 2;
    if (n <= 15)
        return 5;
    return 10;
}

void TAxisItem::AlignLimits()
{
    const double s = GridWidth / GridTicks;
    // A zero, negative or missing step would turn the limits into NaN or shrink the range.
    if (!std::isfinite(s) || s <= 0)
        return;
    const double lo = std::floor(MinVal / s) * s;
    const double hi = (std::floor(MaxVal / s) + 1) * s;
    if (std::isfinite(lo) && std::isfinite(hi)) {
        MinVal = lo;
        MaxVal = hi;
    }
}
