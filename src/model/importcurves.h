// What curves made from a column file need around them in their chart: a date-time X axis for a
// time series, distinct colours and symbols when one file gives several curves, and a legend for
// each of them.
#pragma once

#include "model/types.h"

#include <QString>

#include <vector>

class TAxisItem;
class TChart;
class TCurveItem;

// The chart's X axis a time series can go on: its first X axis when that is a date-time axis, or
// when no item uses it yet (it is then made one). Null when there is no X axis, or when the first
// one carries numeric items: the caller then asks before it adds one with AddDateTimeXAxis.
TAxisItem *DateTimeXAxis(TChart &AChart);
// The first X axis carries items and is not a date-time axis.
bool XAxisHoldsNumbers(TChart &AChart);
// Turns the axis into a date-time axis that labels dates too: short series would otherwise show
// times of day only.
void MakeDateTimeAxis(TAxisItem &AAxis);
// A new date-time X axis, offset like every further axis the chart gets.
TAxisItem *AddDateTimeXAxis(TChart &AChart);

// The look of the k-th curve (from 0) of one file: the first keeps the defaults it was made with,
// the others take colours and symbols of their own, lines and marks alike.
void StyleNthCurve(TCurveProperties &AProps, int k);

// Fits the X and Y axes of new curves to their data, as the curve dialog's range alignment does, where
// no other object uses the axis: an axis made for them has the limits of no data yet. Such an axis
// without a caption takes the one given (a text of the sheet, such as a header field escaped).
void AlignFreeAxes(TChart &AChart, const std::vector<TCurveItem *> &ACurves, const QString &AXCaption = {},
                   const QString &AYCaption = {});

// One legend for each curve, stacked from the top left of the plotting field down, with the
// curve's name as plain text and its symbol, as the legend command makes them.
void AddCurveLegends(TChart &AChart, const std::vector<TCurveItem *> &ACurves);
