// Small pieces of axis drawing that are plain functions: tick extents, caption text, weekday names,
// the step table of time axes and date-time texts.
#pragma once

#include "model/types.h"

#include <QString>

// Start and end of a tick, perpendicular to the axis line (positive: up or right).
struct TTickRange
{
    double Start = 0, End = 0;
    bool operator==(const TTickRange &) const = default;
};
TTickRange TickRange(TTickMarks style, double size, bool bottomLeft);

// The caption with its unit: "Caption / unit", or "Caption unit" for a unit that starts with a
// blank; the caption alone when the unit is empty or drawn among the labels.
QString AxisCaption(const QString &Caption, const QString &AUnit, bool unitAmongLabels);

// Two-letter name of a day of the week, 1 = Monday … 7 = Sunday.
QString WeekdayText(int dayOfWeek);

// Steps of a time axis in days. Calendar steps count days or months from the first of a month.
struct TTimeSteps
{
    bool Calendar = false;
    double Coarse = 0; // days (calendar: 10 or 15 when Months is 0)
    double Fine = 0;   // days
    int Months = 0;    // calendar steps of whole months
};
TTimeSteps TimeSteps(double MinVal, double MaxVal);

// A date-time number (days since 1899-12-30, the fraction is the time of day) in a pattern of the
// classic form: d dd ddd dddd, m mm mmm mmmm (m after h is minutes), yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm, ampm, text in quotes; any other character stands for itself.
QString FormatDateTime(const QString &format, double value);
