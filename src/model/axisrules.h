// The value rules of the axis dialog, kept apart from its controls: the automatic major interval,
// the minor steps that suit it on paper, the interval a linear axis keeps, and the number of
// user-defined labels a range holds.
#pragma once

// The automatic major interval of the range AMin..AMax: 0.5, 1 or 2 times a power of ten. False
// (AInterval untouched) when the range has no width or is not finite.
bool AutoInterval(double AMin, double AMax, double &AInterval);

// Minor steps per major interval: 2, 5 or 10 by how many minor tick lengths (ATickLength) fit
// into one interval on an axis ALength long; 0 for a range without width or bad input.
int AutoMinorSteps(double AMin, double AMax, double AInterval, double ALength, double ATickLength);

// Whether AInterval may be kept for a linear axis over AMin..AMax: a finite positive number that
// gives between 1 and 50 major steps. Otherwise the automatic grid is used.
bool IntervalFits(double AMin, double AMax, double AInterval);

// Number of intervals between tick marks, one user label each (linear axes; an inverse axis has one
// per coarse tick of InverseTicks). -1 when AInterval is no positive
// finite number or the range is not finite; 0 (or less, returned as 0) means no tick marks.
int UserLabelCount(double AMin, double AMax, double AInterval);

#include <vector>

// The ticks of an inverse axis over AMin..AMax (both positive, or both negative) drawn ALength long:
// round values, multiples of a step of 1, 2 or 5 times a power of ten. As 1/x squeezes the axis
// towards its larger magnitudes the step grows, so that coarse ticks stay ACoarseGap apart on
// paper; where no step keeps that gap any more, the powers of ten carry on. Fine ticks divide each
// coarse interval into equal round parts at least AFineGap apart. Both lists ascend by magnitude;
// they are empty for a range without a mapping.
struct TInverseTicks
{
    std::vector<double> Coarse, Fine;
};
TInverseTicks InverseTicks(double AMin, double AMax, double ALength, double ACoarseGap, double AFineGap);

// The room between coarse ticks of an inverse axis whose labels are ALabelSize high: about two
// and a half label heights.
double InverseTickGap(double ALabelSize);

class TAxisItem;

// After an axis was edited: every item of its chart drawn on it (curves with their splines, the
// fits of those curves, histograms and bar charts, functions) drops its computed data. A fit also
// takes the axis unit (x or y by the axis type) and, from a vertical axis, its precision choice.
void UpdateAxisDependants(TAxisItem &AAxis);

#include <QString>

// What a label precision code means, as the axis dialog names it: "Automatic", "Integer value",
// "3 significant digits", or for the decimals of fixed notation (code = decimals * 100 + significant
// digits) "1 decimal, at most 3 digits" or "2 decimals". Translated.
QString PrecisionText(int ACode);
