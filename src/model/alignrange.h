// Fitting axes to data, as the item dialogs' "Align range" does: the axis limits become the data's
// smallest and largest value widened by a fraction of their span on each side; a linear axis then
// takes its automatic grid, minor steps and aligned limits.
#pragma once

#include "model/types.h"

class TAxisItem;

// Smallest and largest finite values of a set of points.
struct TValueRange
{
    double Min = 0, Max = 0;
    bool Valid = false; // at least one finite value was seen
    void Add(double v);
};

struct TDataRange
{
    TValueRange X, Y;
};

// The ranges of the X and Y values of the points (errors are not included).
TDataRange GetDataRange(const TDataArray &AData);

// Sets the axis limits to ALow − AMargin × span and AHigh + AMargin × span; for a linear axis then
// GridWidth := GetGrid, GridTicks := GetFGrid(GridWidth) and AlignLimits. The axis's chart must
// have its inner area set, since the minor steps depend on the length of the field. A range
// without width (one point, equal values) takes the value's magnitude as its span (1 for zero, one
// hour on a time axis), because a scale needs two distinct limits.
void AlignAxisRange(TAxisItem &AAxis, double ALow, double AHigh, double AMargin);

// Margins of the curve, bar graph, pie chart and function alignment; histograms use 1 % in X.
constexpr double CurveAlignMargin = 0.05;
constexpr double HistogramAlignMargin = 0.01;
