// Fitting axes to data, as the item dialogs' "Align range" does: the axis limits become the data's
// smallest and largest value widened on each side; a linear axis then takes its automatic grid,
// minor steps and aligned limits.
//
// A linear or time axis is widened by a fraction of the span. Logarithmic and inverse axes are
// widened by a factor instead (the same fraction of the span in decades), because subtracting a
// part of the span can cross zero: data 1…100 would give −3.95, a limit these scales cannot show.
// A logarithmic axis therefore aligns to the positive values only, and an inverse axis to the
// values of its own sign (positive unless both its limits are negative).
#pragma once

#include "model/types.h"

class TAxisItem;
class TChart;

// Smallest and largest finite values of a set of values, in all and per sign.
struct TValueRange
{
    double Min = 0, Max = 0;
    bool Valid = false; // at least one finite value was seen
    double PosMin = 0, PosMax = 0;
    bool HasPositive = false;
    double NegMin = 0, NegMax = 0;
    bool HasNegative = false;
    void Add(double v);
};

struct TDataRange
{
    TValueRange X, Y;
};

// The ranges of the X and Y values of the points (errors are not included).
TDataRange GetDataRange(const TDataArray &AData);

// The limits an axis with scale AScale gets for the values of ARange and the margin AMargin (a
// fraction of the span, or of the span in decades for logarithmic and inverse scales). ANegative
// chooses the negative values for an inverse scale. A range without width takes the value's
// magnitude as its span (1 for zero, one decade on a logarithmic or inverse axis, one hour on a
// time axis), because a scale needs two distinct limits. False, with AMin and AMax untouched, when
// the range holds no value the scale can show or the limits would not be finite.
bool AlignedLimits(TScaleType AScale, bool ANegative, const TValueRange &ARange, double AMargin, double &AMin,
                   double &AMax);

// Sets the axis limits by AlignedLimits; for a linear axis then GridWidth := GetGrid, GridTicks :=
// GetFGrid(GridWidth) and AlignLimits. Every item drawn on the axis drops its computed data (its
// spline, fit, histogram or function depends on the limits). The axis's chart must have its inner
// area set, since the minor steps depend on the length of the field. False when the axis was left
// as it was (see AlignedLimits).
bool AlignAxisRange(TAxisItem &AAxis, const TValueRange &ARange, double AMargin);
// The same for the two values ALow and AHigh (in either order).
bool AlignAxisRange(TAxisItem &AAxis, double ALow, double AHigh, double AMargin);

// "Align range" of a bar graph's X axis: the axis takes whole bars with the margin beyond them. Each
// bar reaches out from its value by half its width ABarWidth, shifted by ABarOffset (sheet units on
// the axis's field), and at least by half the smallest distance between neighbouring values, so
// that the first and last bars get the room the others have. On a linear axis the grid and aligned
// limits follow, and still hold the whole bars. The chart's inner area must be set. False when the
// axis was left as it was.
bool AlignBarAxisRange(TAxisItem &AAxis, const TDataArray &AData, double ABarWidth, double ABarOffset,
                       double AMargin);

// "Align range" of the value axis of bars (bar graphs and histograms): bars stand on zero, so a
// linear axis over values none of which is negative starts at zero; otherwise as AlignAxisRange.
bool AlignBarValueRange(TAxisItem &AAxis, const TValueRange &ARange, double AMargin);

// Margins of the curve, bar graph, pie chart and function alignment; histograms use 1 % in X.
constexpr double CurveAlignMargin = 0.05;
constexpr double HistogramAlignMargin = 0.01;

// The values the objects of AChart show on its axis AAxisID: the X values of the data curves and graphs
// whose X axis it is, and the Y values of the data curves and bar graphs whose Y axis it is (a
// histogram's heights are counts, not its values). Removed objects and pie charts do not count.
TValueRange AxisDataRange(const TChart &AChart, int32_t AAxisID);
