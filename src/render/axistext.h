// Small pieces of axis drawing that are plain functions: tick extents, caption text, weekday names,
// the calendar steps of time axes and date-time texts.
#pragma once

#include "model/types.h"

#include <QString>

#include <vector>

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

// The label of a value on a logarithmic or inverse axis: FormatAxisValue, except that in fixed
// notation a value from 1E-4 to 1E6 is written out ("100" rather than "1E2") where that shows the
// digits of the label: whole numbers, and fractions with their significant digits. Sep and Extra as
// for FormatAxisValue.
QString ScaleLabelText(double Value, int Precision, TNotation Notation, QChar Sep = QChar(), int Extra = 0);

// Two-letter name of a day of the week, 1 = Monday … 7 = Sunday.
QString WeekdayText(int dayOfWeek);

// Calendar steps of time axes: a count of seconds, minutes, hours, days, months or years. Ticks of a
// step sit on calendar boundaries: multiples of the step from midnight, Mondays for weeks, the
// first of every n-th month counted from January, 1 January of years divisible by n.
enum TTimeUnit { tuSecond, tuMinute, tuHour, tuDay, tuMonth, tuYear };
struct TTimeStep
{
    TTimeUnit Unit = tuDay;
    int Count = 1;
    bool operator==(const TTimeStep &) const = default;
};

// The steps an axis chooses from, finest first: 1, 2, 5, 10, 15, 30 s and min; 1, 2, 3, 6, 12 h;
// 1, 2, 7, 14 days; 1, 2, 3, 6 months; 1, 2, 5, 10, 20, 50 … 5000 years.
const std::vector<TTimeStep> &TimeStepLadder();
// The mean length of a step in days.
double TimeStepDays(TTimeStep AStep);
// Whether every tick of AFine is also a tick of ACoarse's calendar, so that AFine can serve as
// minor step under ACoarse.
bool TimeStepNests(TTimeStep AFine, TTimeStep ACoarse);
// The ticks of a step from AMin to AMax (both included), ascending; empty when there would be more
// than ALimit or the range holds no calendar date.
std::vector<double> TimeStepValues(TTimeStep AStep, double AMin, double AMax, size_t ALimit);
// The position of the tick at AValue in the endless row of ticks of its step (0 at the calendar's
// origin), so that every n-th tick can be told apart.
long long TimeStepIndex(TTimeStep AStep, double AValue);
// The label pattern for ticks of AStep when ADateFormat is the axis's date format: years "yyyy",
// months "yyyy-mm" when the date format starts with the year and "mmm yyyy" otherwise, days the
// date format, hours and minutes "hh:nn", seconds "hh:nn:ss". A date format without a day (or
// without a month) is the user's choice of a coarser label and is kept for months (years).
QString TimeLabelFormat(TTimeStep AStep, const QString &ADateFormat);
// The finest step a date format can label: a month for a format without a day, a year for one
// without a month either; the finest step of the ladder otherwise.
TTimeStep FinestTimeStep(const QString &ADateFormat);

// A date-time number (days since 1899-12-30, the fraction is the time of day) in a pattern of the
// classic form: d dd ddd dddd, m mm mmm mmmm (m after h is minutes), yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm, ampm, text in quotes; any other character stands for itself.
QString FormatDateTime(const QString &format, double value);

// A label's room along its axis (from Lo to Hi), its row (labels of different rows never meet) and
// its place in the pattern of the axis: the Index-th label of a regular row (0 at the origin of
// the scale), or else a Strength of 1, 2, 5, 10 … by how round its value is.
struct TLabelSlot
{
    double Lo = 0, Hi = 0;
    int Row = 0;
    bool Regular = true;
    long long Index = 0;
    double Strength = 1;
};
// Which labels are drawn so that no two of a row come closer than AGap. A regular row keeps the
// densest pattern that fits: every 1st, 2nd, 5th, 10th, 20th … label by Index, then the first and
// the last label where they have room. Labels by Strength (logarithmic and inverse axes, whose
// labels crowd in parts of the axis only) keep the first and last label and then, from the
// strongest down, the labels of one strength between two kept ones all or none; powers of ten
// (Strength 20 and more) stay one by one wherever they have room.
std::vector<bool> SpacedLabels(const std::vector<TLabelSlot> &ASlots, double AGap);
