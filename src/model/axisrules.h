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

// Number of intervals between tick marks, one user label each. -1 when AInterval is no positive
// finite number or the range is not finite; 0 (or less, returned as 0) means no tick marks.
int UserLabelCount(double AMin, double AMax, double AInterval);

class TAxisItem;

// After an axis was edited: every item of its chart drawn on it (curves with their splines, the
// fits of those curves, histograms and bar charts, functions) drops its computed data. A fit also
// takes the axis unit (x or y by the axis type) and, from a vertical axis, its precision choice.
void UpdateAxisDependants(TAxisItem &AAxis);
