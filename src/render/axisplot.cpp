// Axis drawing: line, coarse and fine ticks, grid, labels of linear, logarithmic, inverse and time
// scales, the unit label, the caption and the tick copies on the chart's edges.
#include "model/axisrules.h"
#include "model/fileformat.h"
#include "model/items.h"
#include "numerics/numformat.h"
#include "render/axistext.h"
#include "render/sheetplot.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Plain helpers

TTickRange TickRange(TTickMarks style, double size, bool bottomLeft)
{
    switch (style) {
    case tmInner:
        return bottomLeft ? TTickRange{0, size} : TTickRange{0, -size};
    case tmOuter:
        return bottomLeft ? TTickRange{0, -size} : TTickRange{0, size};
    case tmBoth:
    case tmNone:
        break;
    }
    return {-size, size};
}

QString AxisCaption(const QString &Caption, const QString &AUnit, bool unitAmongLabels)
{
    if (AUnit.isEmpty() || unitAmongLabels)
        return Caption;
    if (AUnit.startsWith(u' '))
        return Caption + AUnit;
    return Caption + QStringLiteral(" / ") + AUnit;
}

QString ScaleLabelText(double Value, int Precision, TNotation Notation, QChar Sep, int Extra)
{
    Extra = std::max(Extra, 0);
    const QString text = FormatAxisValue(Value, Precision, Notation, Sep, Extra);
    const double a = std::fabs(Value);
    if (Notation != noFixed || Precision == 1 || !text.contains(u'E') || !(a >= 1e-4 * (1 - 1e-12)) ||
        !(a <= 1e6 * (1 + 1e-12)))
        return text;
    // The value as the label rounds it, so that the plain text shows the same digits.
    const int digits = std::min((Precision == 0 ? 2 : std::clamp(Precision % 100, 2, 17)) + Extra, 17);
    const int decimals = Precision / 100 > 0 ? Precision / 100 + Extra : 0;
    const double r = FormatFloatSep(Value, ffExponent, digits, 1, u'.').toDouble();
    if (std::fabs(r) >= 1) {
        if (r != std::nearbyint(r))
            return text;
        return decimals > 0 ? FormatAxisValue(r, decimals * 100 + 17, noFixed, Sep)
                            : FormatAxisValue(r, 1, noFixed, Sep);
    }
    // A fraction keeps its significant digits: 1.0E-4 with two digits is 0.00010.
    const int lead = -int(std::floor(std::log10(std::fabs(r)) + 1e-9)); // zeros after the separator + 1
    return FormatAxisValue(r, std::max(decimals, lead + digits - 1) * 100 + 17, noFixed, Sep);
}

QString WeekdayText(int dayOfWeek)
{
    static const char *const names[7] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return QString();
    return QString::fromLatin1(names[dayOfWeek - 1]);
}

namespace {

constexpr double Second = 1.0 / 86400;
constexpr double Minute = 1.0 / 1440;
constexpr double Hour = 1.0 / 24;

} // namespace

const std::vector<TTimeStep> &TimeStepLadder()
{
    static const std::vector<TTimeStep> ladder = [] {
        std::vector<TTimeStep> l;
        for (int n : {1, 2, 5, 10, 15, 30})
            l.push_back({tuSecond, n});
        for (int n : {1, 2, 5, 10, 15, 30})
            l.push_back({tuMinute, n});
        for (int n : {1, 2, 3, 6, 12})
            l.push_back({tuHour, n});
        for (int n : {1, 2, 7, 14})
            l.push_back({tuDay, n});
        for (int n : {1, 2, 3, 6})
            l.push_back({tuMonth, n});
        // Far enough for the whole calendar range of date-time numbers (some 8000 years each way).
        for (int n : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000})
            l.push_back({tuYear, n});
        return l;
    }();
    return ladder;
}

namespace {

// Seconds of a step under a day; 0 for days and longer.
int StepSeconds(TTimeStep s)
{
    switch (s.Unit) {
    case tuSecond:
        return s.Count;
    case tuMinute:
        return 60 * s.Count;
    case tuHour:
        return 3600 * s.Count;
    default:
        return 0;
    }
}

// Weeks start on Mondays; day 2 of the date-time numbers (1 January 1900) is one.
int DayOffset(TTimeStep s)
{
    return s.Unit == tuDay && s.Count % 7 == 0 ? 2 : 0;
}

long long MonthNumber(const QDate &d)
{
    return (long long)d.year() * 12 + d.month() - 1;
}

} // namespace

double TimeStepDays(TTimeStep AStep)
{
    switch (AStep.Unit) {
    case tuDay:
        return AStep.Count;
    case tuMonth:
        return AStep.Count * 365.2425 / 12;
    case tuYear:
        return AStep.Count * 365.2425;
    default:
        return StepSeconds(AStep) / 86400.0;
    }
}

bool TimeStepNests(TTimeStep AFine, TTimeStep ACoarse)
{
    if (!(TimeStepDays(AFine) < TimeStepDays(ACoarse)))
        return false;
    const int fs = StepSeconds(AFine), cs = StepSeconds(ACoarse);
    if (fs > 0) // every sub-day step divides a day
        return cs == 0 || cs % fs == 0;
    switch (AFine.Unit) {
    case tuDay:
        // Weeks run across month boundaries, and so do pairs of days.
        if (ACoarse.Unit == tuDay)
            return ACoarse.Count % AFine.Count == 0 && DayOffset(AFine) == DayOffset(ACoarse);
        return AFine.Count == 1;
    case tuMonth:
        return ACoarse.Unit == tuYear || ACoarse.Count % AFine.Count == 0;
    case tuYear:
        return ACoarse.Count % AFine.Count == 0;
    default:
        return false;
    }
}

std::vector<double> TimeStepValues(TTimeStep AStep, double AMin, double AMax, size_t ALimit)
{
    std::vector<double> out;
    QDate d0, d1;
    QTime t;
    if (!DateTimeToParts(AMin, d0, t) || !DateTimeToParts(AMax, d1, t) || AMax < AMin || AStep.Count < 1)
        return out;
    // A tick within a millisecond of a limit belongs to the range: limits typed in the dialog or
    // computed from data carry rounding.
    const double tol = 1e-3 / 86400;
    const double estimate = (AMax - AMin) / TimeStepDays(AStep);
    if (!(estimate <= double(ALimit) + 2))
        return {};
    const auto push = [&](double v) {
        if (v >= AMin - tol && v <= AMax + tol)
            out.push_back(v);
        return v <= AMax + tol;
    };
    if (const int sec = StepSeconds(AStep); sec > 0) {
        const double k0 = std::ceil(AMin * 86400 / sec - 1e-3 / sec);
        for (double k = k0;; ++k)
            if (!push(k * sec / 86400.0))
                break;
    } else if (AStep.Unit == tuDay) {
        const int off = DayOffset(AStep);
        const double k0 = std::ceil((AMin - off - tol) / AStep.Count);
        for (double k = k0;; ++k)
            if (!push(k * AStep.Count + off))
                break;
    } else {
        const int months = AStep.Unit == tuMonth ? AStep.Count : 12 * AStep.Count;
        // From the month of the minimum to the first month on the step's grid.
        long long m = MonthNumber(d0);
        m += ((-m % months) + months) % months;
        for (;; m += months) {
            const long long y = m >= 0 ? m / 12 : -((-m + 11) / 12);
            const QDate d(int(y), int(m - y * 12) + 1, 1);
            if (!d.isValid()) // there is no year 0
                continue;
            if (!push(DateTimeFromParts(d)))
                break;
        }
    }
    if (out.size() > ALimit)
        return {};
    return out;
}

long long TimeStepIndex(TTimeStep AStep, double AValue)
{
    if (const int sec = StepSeconds(AStep); sec > 0)
        return std::llround(AValue * 86400 / sec);
    if (AStep.Unit == tuDay)
        return std::llround((AValue - DayOffset(AStep)) / AStep.Count);
    const QDate d = DateTimeDate(AValue + 1e-3 / 86400);
    if (!d.isValid())
        return 0;
    if (AStep.Unit == tuMonth)
        return MonthNumber(d) / AStep.Count;
    return d.year() / AStep.Count;
}

namespace {

// Which calendar fields a date format writes, read as FormatDateTime reads it.
struct TFormatFields
{
    bool Day = false, Month = false, YearFirst = false;
};

TFormatFields FormatFields(const QString &format)
{
    TFormatFields f;
    bool afterHour = false, first = true;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar ch = format[i];
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = format.indexOf(ch, i + 1);
            i = end < 0 ? format.size() : end;
            continue;
        }
        const QChar lc = ch.toLower();
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            i += 4;
            continue;
        }
        if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            i += 3;
            continue;
        }
        // A run of one letter is one field ("mm" after an hour is minutes).
        qsizetype end = i;
        while (end + 1 < format.size() && format[end + 1].toLower() == lc)
            ++end;
        const bool month = lc == u'm' && !afterHour;
        if (lc == u'y' || lc == u'd' || month) {
            if (first)
                f.YearFirst = lc == u'y';
            first = false;
        }
        f.Day = f.Day || lc == u'd';
        f.Month = f.Month || month;
        if (lc == u'h')
            afterHour = true;
        else if (lc == u'y' || lc == u'm' || lc == u'd' || lc == u'n' || lc == u's' || lc == u'z')
            afterHour = false;
        i = end;
    }
    return f;
}

} // namespace

QString TimeLabelFormat(TTimeStep AStep, const QString &ADateFormat)
{
    const QString date = ADateFormat.trimmed().isEmpty() ? QStringLiteral("yyyy-mm-dd") : ADateFormat;
    const TFormatFields f = FormatFields(date);
    switch (AStep.Unit) {
    case tuYear:
        return f.Day || f.Month ? QStringLiteral("yyyy") : date;
    case tuMonth:
        if (!f.Day)
            return date;
        return f.YearFirst ? QStringLiteral("yyyy-mm") : QStringLiteral("mmm yyyy");
    case tuDay:
        return date;
    case tuSecond:
        return QStringLiteral("hh:nn:ss");
    default:
        return QStringLiteral("hh:nn");
    }
}

TTimeStep FinestTimeStep(const QString &ADateFormat)
{
    const TFormatFields f =
        FormatFields(ADateFormat.trimmed().isEmpty() ? QStringLiteral("yyyy-mm-dd") : ADateFormat);
    if (f.Day)
        return TimeStepLadder().front();
    return f.Month ? TTimeStep{tuMonth, 1} : TTimeStep{tuYear, 1};
}

QString FormatDateTime(const QString &format, double value)
{
    QDate d;
    QTime t;
    if (!DateTimeToParts(value, d, t))
        return QString();
    const QLocale locale;
    QString out;
    const qsizetype n = format.size();
    bool afterHour = false; // an "m" right after an hour is minutes
    auto run = [&](qsizetype i, QChar c) {
        qsizetype k = i;
        while (k < n && format[k].toLower() == c)
            ++k;
        return k - i;
    };
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    for (qsizetype i = 0; i < n;) {
        const QChar ch = format[i];
        const QChar lc = ch.toLower();
        if (ch == u'"' || ch == u'\'') {
            const qsizetype end = format.indexOf(ch, i + 1);
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? locale.amText() : locale.pmText();
            i += 4;
            continue;
        }
        const qsizetype len = run(i, lc);
        switch (lc.unicode()) {
        case u'y':
            out += len <= 2 ? two(d.year() % 100) : QString::number(d.year()).rightJustified(4, u'0');
            afterHour = false;
            break;
        case u'm':
            if (afterHour && len <= 2) {
                out += len == 1 ? QString::number(t.minute()) : two(t.minute());
            } else if (len >= 4) {
                out += locale.monthName(d.month(), QLocale::LongFormat);
            } else if (len == 3) {
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += len == 1 ? QString::number(d.month()) : two(d.month());
            }
            afterHour = false;
            break;
        case u'd':
            if (len >= 4)
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (len == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += len == 1 ? QString::number(d.day()) : two(d.day());
            afterHour = false;
            break;
        case u'h':
            out += len == 1 ? QString::number(t.hour()) : two(t.hour());
            afterHour = true;
            break;
        case u'n':
            out += len == 1 ? QString::number(t.minute()) : two(t.minute());
            afterHour = false;
            break;
        case u's':
            out += len == 1 ? QString::number(t.second()) : two(t.second());
            afterHour = false;
            break;
        case u'z':
            out += len >= 3 ? QString::number(t.msec()).rightJustified(3, u'0') : QString::number(t.msec());
            afterHour = false;
            break;
        default:
            out += format.mid(i, len);
            break;
        }
        i += len;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Label spacing

namespace {

// Labels of logarithmic and inverse axes by the value u in units of the axis's base: powers of ten
// (every 5th, 10th … decade when even they crowd), then 2 and 5, the other whole numbers, halves,
// the rest.
double ValueStrength(double u)
{
    u = std::fabs(u);
    if (!(u > 0) || !std::isfinite(u))
        return 1;
    const double e = std::floor(std::log10(u) + 1e-9);
    const double m = u / std::pow(10.0, e);
    const auto whole = [](double x) { return std::fabs(x - std::nearbyint(x)) < 1e-6 * std::max(1.0, x); };
    if (whole(m) && std::nearbyint(m) == 1) {
        if (e == 0)
            return 1e18;
        double d = 1;
        for (double k = 10; k < 1e6; k *= 10)
            for (double f : {1.0, 2.0, 5.0})
                if (std::fmod(std::fabs(e), f * k / 10) == 0)
                    d = f * k / 10;
        return 20 * d;
    }
    if (whole(m) && (std::nearbyint(m) == 2 || std::nearbyint(m) == 5))
        return 10;
    if (whole(m))
        return 5;
    if (whole(2 * m))
        return 2;
    return 1;
}

} // namespace

std::vector<bool> SpacedLabels(const std::vector<TLabelSlot> &ASlots, double AGap)
{
    const size_t n = ASlots.size();
    std::vector<bool> keep(n, true);
    if (n == 0)
        return keep;
    const auto touch = [&](size_t i, size_t j) {
        return ASlots[j].Row == ASlots[i].Row && ASlots[i].Lo < ASlots[j].Hi + AGap &&
               ASlots[j].Lo < ASlots[i].Hi + AGap;
    };
    // Whether label i would touch a kept label.
    const auto collides = [&](size_t i) {
        for (size_t j = 0; j < n; ++j)
            if (j != i && keep[j] && touch(i, j))
                return true;
        return false;
    };

    if (!ASlots.front().Regular) {
        // Logarithmic and inverse axes keep the labels at both ends of their rules (the largest
        // value, drawn first, wins over the smallest). Their labels crowd in parts of the axis
        // only: from the roundest values down, the labels of one strength between two kept labels
        // come all or none, so that a stretch shows all its labels or its round ones only; powers of
        // ten stay wherever they have room.
        std::vector<bool> fixed(n, false);
        fixed.front() = true;
        if (n > 1 && !touch(0, n - 1))
            fixed.back() = true;
        keep = fixed;
        std::vector<double> levels;
        for (size_t i = 0; i < n; ++i)
            if (!fixed[i])
                levels.push_back(ASlots[i].Strength);
        std::sort(levels.begin(), levels.end(), std::greater<>());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        for (double level : levels) {
            std::vector<size_t> members;
            for (size_t i = 0; i < n; ++i)
                if (!fixed[i] && ASlots[i].Strength == level)
                    members.push_back(i);
            std::sort(members.begin(), members.end(),
                      [&](size_t a, size_t b) { return ASlots[a].Lo < ASlots[b].Lo; });
            for (size_t g = 0; g < members.size();) {
                // A group ends where a kept label stands between two members.
                size_t e = g + 1;
                for (; e < members.size(); ++e) {
                    const double lo = ASlots[members[e - 1]].Lo, hi = ASlots[members[e]].Lo;
                    bool between = false;
                    for (size_t j = 0; j < n && !between; ++j)
                        between = keep[j] && ASlots[j].Lo > lo && ASlots[j].Lo < hi;
                    if (between)
                        break;
                }
                for (size_t k = g; k < e; ++k)
                    keep[members[k]] = true;
                bool room = true;
                for (size_t k = g; k < e && room; ++k)
                    room = !collides(members[k]);
                if (!room) {
                    for (size_t k = g; k < e; ++k)
                        keep[members[k]] = false;
                    if (level >= 20) {
                        std::vector<size_t> drawn(members.begin() + long(g), members.begin() + long(e));
                        std::sort(drawn.begin(), drawn.end());
                        for (size_t i : drawn)
                            keep[i] = !collides(i);
                    }
                }
                g = e;
            }
        }
        return keep;
    }

    // A regular row: every 1st, 2nd, 5th, 10th … label, counted from the origin of the scale.
    const auto clear = [&] {
        // Per row, in order along the axis, every kept label starts a gap past the ends of those
        // before it.
        std::vector<size_t> order;
        for (size_t i = 0; i < n; ++i)
            if (keep[i])
                order.push_back(i);
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return ASlots[a].Row != ASlots[b].Row ? ASlots[a].Row < ASlots[b].Row
                                                  : ASlots[a].Lo < ASlots[b].Lo;
        });
        double end = -HUGE_VAL;
        for (size_t k = 0; k < order.size(); ++k) {
            const TLabelSlot &b = ASlots[order[k]];
            if (k > 0 && ASlots[order[k - 1]].Row != b.Row)
                end = -HUGE_VAL;
            if (b.Lo < end + AGap)
                return false;
            end = std::max(end, b.Hi);
        }
        return true;
    };
    bool ok = false;
    for (long long m = 1; !ok && m <= 100000000000000000LL; m *= 10) {
        for (long long k : {m, 2 * m, 5 * m}) {
            for (size_t i = 0; i < n; ++i)
                keep[i] = ASlots[i].Index % k == 0;
            if ((ok = clear()))
                break;
        }
    }
    if (!ok) {
        // Even the sparsest pattern collides (labels far wider than the axis): first come, first
        // drawn.
        for (size_t i = 0; i < n; ++i)
            if (keep[i] && collides(i))
                keep[i] = false;
    }
    // The first and last labels come back where they have room.
    for (size_t i : {size_t(0), n - 1})
        if (!keep[i] && !collides(i))
            keep[i] = true;
    return keep;
}

// ---------------------------------------------------------------------------------------------
// The axis painter

namespace {

// The ticks and labels of a time axis, chosen once per axis so that the main axis and its border
// copies agree.
struct TTimeLabel
{
    size_t Tick;
    int Row; // 0: the step's label, 1: the date under a time of day
    TFPoint At;
    QString Text;
    long long Index; // in the row's pattern
};
struct TTimePlan
{
    TTimeStep Step;
    std::vector<double> Coarse, Fine;
    std::vector<TTimeLabel> Labels;
};

class TAxisPainter
{
public:
    TAxisPainter(TSheetPlot &plot, TAxisItem &axis, double minDist)
        : P(plot), A(axis), Pr(axis.Properties), MinDist(minDist)
    {
    }
    void Draw();

private:
    // One pass of ticks along the line at Pos.
    void Ticks();
    void ScaleTicks();
    void LinTicks();
    void LogTicks();
    void InvTicks();
    void TimeTicks();
    void PlanTime();
    std::vector<TTimeLabel> TimeLabels(TTimeStep step, const std::vector<double> &values);

    bool InRange(double v) const;
    void CoarseTick(double v);
    void FineTick(double v);
    void AxisLine();
    // The point of a label at the axis coordinate s (x of a horizontal axis, y of a vertical one).
    TFPoint LabelPoint(double s) const;
    double Along(TFPoint p) const { return Vert ? p.Y : p.X; }
    // The room a label takes along the axis.
    double Extent(const QString &text);
    TLabelSlot Slot(TFPoint at, const QString &text, TLabelSlot pattern, int row);
    // Whether a label is drawn: the first pass only gathers the labels, the second draws those that
    // keep their distance.
    bool Offer(TFPoint at, const QString &text, TLabelSlot pattern, int row = 0, bool number = false,
               double value = 0);
    // Whether two neighbouring number labels that are drawn read the same, or an automatic label
    // reads a value its neighbours would not round to (13 at the tick 12.5).
    bool RepeatedNeighbours() const;
    void Label(TFPoint at, const QString &text);
    // A label of logarithmic and inverse axes, with the unit among the labels.
    void SpacedLabel(double v, bool edge, double strength);
    static TLabelSlot Nth(long long n) { return {0, 0, 0, true, n, 1}; }
    static TLabelSlot Valued(double strength) { return {0, 0, 0, false, 0, strength}; }
    // Time labels, moved back so that they do not pass the chart's far edge.
    TFPoint ClampedLabelPoint(TFPoint at, const QString &text);
    QString DateText(const QString &format, double v, bool weekday) const;

    TSheetPlot &P;
    TAxisItem &A;
    const TAxisProperties &Pr;
    const double MinDist;
    bool Vert = false, Far = false, Mirror = false, Rotated = false, UnitAmongLabels = false;
    QChar Sep;     // the sheet's decimal separator, the same on every target
    int Extra = 0; // digits beyond the axis's precision, so that neighbours read differently
    TTextAlign LabAlign = alCenterTop;
    double LabOffset = 0;
    double E = 0;
    // Current pass
    double Pos = 0;
    TTickRange Coarse, Fine;
    bool Labels = false, Grid = false;
    bool Gathering = false;
    std::vector<TLabelSlot> Slots;
    std::vector<QString> SlotNumbers; // the text of each number label, empty for other labels
    std::vector<double> SlotValues;   // the value each number label stands for
    std::vector<bool> Keep;
    size_t NextSlot = 0;
    TTimePlan Time;
    bool DateRow = false; // dates drawn in a second row beside the times
    double LabelEdge = 0; // the outer edge of the drawn labels, from the axis line
    // The unit among the labels of logarithmic and inverse axes
    enum { lbNone, lbOne, lbUnit } LabelState = lbNone;
    bool HavePrev = false;
    TFPoint Prev, Cand;
};

void TAxisPainter::Draw()
{
    const TAxisStyles st = Pr.AxStyles;
    Vert = A.AxType == atVert;
    Far = A.AxPos == apTopRight;
    Mirror = st.contains(asMirror);
    Rotated = Vert && st.contains(asRotate);
    UnitAmongLabels = st.contains(asLabelUnit) && !A.AUnit.isEmpty();
    Sep = A.DecimalSeparator();
    P.SetTextTransparency(true);

    P.SetLineColor(Pr.LnColor);
    // Time axes measure their labels to choose their step, also when they draw none.
    if (!st.contains(asNoText) || A.ScaleType == stTime) {
        P.SetTextFont(Pr.LabFont);
        P.SetTextOrientation(Rotated ? 90 : 0);
    }
    // Labels on the low side (left or below) unless far xor mirrored.
    const bool low = Far == Mirror;
    if (Vert) {
        if (Rotated)
            LabAlign = low ? alCenterBottom : alCenterTop;
        else
            LabAlign = low ? alRightCenter : alLeftCenter;
    } else {
        LabAlign = low ? alCenterTop : alCenterBottom;
    }
    LabOffset = low ? -Pr.LabDist : Pr.LabDist;

    const TFRect &cf = P.ChartField;
    const double h = Vert ? cf.Left : cf.Bottom;
    const double g = Vert ? cf.Right : cf.Top;
    E = (A.AxPos == apBottomLeft ? h : g) + A.AxOffset;
    const bool bottomLeft = A.AxPos == apBottomLeft;
    const TTickRange coarse = TickRange(Pr.TmStyle, Pr.CTmSize, bottomLeft);
    const TTickRange fine = TickRange(Pr.TmStyle, Pr.FTmSize, bottomLeft);
    if (A.ScaleType == stTime)
        PlanTime();

    if (!st.contains(asHidden)) {
        Pos = E;
        Coarse = coarse;
        Fine = fine;
        Labels = !st.contains(asNoText);
        Grid = Pr.GrStyle != lsNone;
        Ticks();
    }
    if (st.contains(asBorder)) {
        const bool lin = A.ScaleType == stLin;
        const bool onH = A.AxPos != apBottomLeft || (lin && A.AxOffset > A.FSpace);
        const bool onG = A.AxPos != apTopRight || (lin && -A.AxOffset > A.FSpace);
        const auto copy = [&](double at, bool negate) {
            Pos = at;
            Coarse = negate ? TTickRange{-coarse.Start, -coarse.End} : coarse;
            Fine = negate ? TTickRange{-fine.Start, -fine.End} : fine;
            Labels = false;
            Grid = false;
            Ticks();
        };
        if (onH)
            copy(h, A.AxPos == apTopRight);
        if (onG)
            copy(g, A.AxPos == apBottomLeft || A.AxPos == apAll);
    }

    // The caption, also for hidden axes; a second row of labels on its side moves it out by a line.
    P.SetTextFont(Pr.CapFont);
    const double w = P.PlainWidth(A.Caption, true);
    const QString caption = AxisCaption(A.Caption, A.AUnit, st.contains(asLabelUnit));
    double capDist = Pr.CapDist + (DateRow && !Mirror && (!Vert || Rotated) ? 1.2 * Pr.LabFont.FontSize : 0);
    // The caption stays clear of the labels on its side: wide labels of a vertical axis ("10⁻³",
    // "0.0025") reach past the usual distance. It keeps the gap that separates labels from each
    // other; a caption set further out stays where it was set. Pushed out, it stops at the edge of
    // the printable area: a caption close to its labels reads better than one cut off the page.
    if (!Mirror && LabelEdge > 0) {
        const TFRect &pf = P.PlotField;
        const double room = Vert ? (Far ? pf.Right - E : E - pf.Left) : (Far ? pf.Top - E : E - pf.Bottom);
        const double clear = std::min(LabelEdge + 0.25 * Pr.LabFont.FontSize, room - 0.9 * P.TextHeight());
        capDist = std::max(capDist, clear);
    }
    if (Vert) {
        P.SetTextOrientation(90);
        const double s = cf.Bottom + w / 2 + Pr.CapPos * 0.01 * ((cf.Top - cf.Bottom) - w);
        if (Far)
            P.PlotText(E + capDist, s, caption, alCenterTop);
        else
            P.PlotText(E - capDist, s, caption, alCenterBottom);
    } else {
        P.SetTextOrientation(0);
        const double s = cf.Left + w / 2 + Pr.CapPos * 0.01 * ((cf.Right - cf.Left) - w);
        if (Far)
            P.PlotText(s, E + capDist, caption, alCenterBottom);
        else
            P.PlotText(s, E - capDist, caption, alCenterTop);
    }
    P.SetTextOrientation(0);
}

void TAxisPainter::Ticks()
{
    if (std::isfinite(A.MinVal) && std::isfinite(A.MaxVal) && A.MinVal < A.MaxVal) {
        if (Labels) {
            // A dry run gathers the labels; the drawing run leaves out those that would touch.
            // Two neighbours that read the same (9.8 at 9.75 and at 9.8) would put one number at
            // two places: the whole axis then takes one more digit, until the labels differ or
            // a double has no more digits to give.
            for (Extra = 0;; ++Extra) {
                Gathering = true;
                Slots.clear();
                SlotNumbers.clear();
                SlotValues.clear();
                ScaleTicks();
                Gathering = false;
                Keep = SpacedLabels(Slots, 0.25 * Pr.LabFont.FontSize);
                if (Extra >= 15 || !RepeatedNeighbours())
                    break;
            }
            NextSlot = 0;
        }
        LabelState = lbNone;
        HavePrev = false;
        ScaleTicks();
    }
    AxisLine();
}

void TAxisPainter::ScaleTicks()
{
    switch (A.ScaleType) {
    case stLin:
        LinTicks();
        break;
    case stLog:
        LogTicks();
        break;
    case stInv:
        InvTicks();
        break;
    case stTime:
        TimeTicks();
        break;
    }
}

bool TAxisPainter::InRange(double v) const
{
    // A hair of tolerance: the last tick of 0 … 1 in steps of 0.1 lands on 1.0000000000000002.
    const double eps = 1e-9 * std::max(std::fabs(A.MaxVal - A.MinVal), 1e-300);
    return v >= A.MinVal - eps && v <= A.MaxVal + eps;
}

void TAxisPainter::CoarseTick(double v)
{
    if (Gathering)
        return;
    P.SetLineColor(Pr.LnColor);
    const double s = A.Scale(v);
    const TFRect &cf = P.ChartField;
    if (Grid) {
        const double lo = Vert ? cf.Bottom : cf.Left, hi = Vert ? cf.Top : cf.Right;
        // A grid line on the chart's border would only thicken the border.
        if (std::fabs(s - lo) >= MinDist && std::fabs(s - hi) >= MinDist) {
            if (Vert)
                P.PlotLine(cf.Left, s, cf.Right, s, Pr.GrWidth, Pr.GrStyle);
            else
                P.PlotLine(s, cf.Bottom, s, cf.Top, Pr.GrWidth, Pr.GrStyle);
        }
    }
    if (Pr.TmStyle != tmNone) {
        if (Vert)
            P.PlotLine(Pos + Coarse.Start, s, Pos + Coarse.End, s, Pr.IvWidth);
        else
            P.PlotLine(s, Pos + Coarse.Start, s, Pos + Coarse.End, Pr.IvWidth);
    }
}

void TAxisPainter::FineTick(double v)
{
    if (Pr.TmStyle == tmNone || Gathering)
        return;
    P.SetLineColor(Pr.LnColor);
    const double s = A.Scale(v);
    if (Vert)
        P.PlotLine(Pos + Fine.Start, s, Pos + Fine.End, s, Pr.TmWidth);
    else
        P.PlotLine(s, Pos + Fine.Start, s, Pos + Fine.End, Pr.TmWidth);
}

void TAxisPainter::AxisLine()
{
    P.SetLineColor(Pr.LnColor);
    const TFRect &cf = P.ChartField;
    if (Vert)
        P.PlotLine(Pos, cf.Bottom, Pos, cf.Top, Pr.LnWidth);
    else
        P.PlotLine(cf.Left, Pos, cf.Right, Pos, Pr.LnWidth);
}

TFPoint TAxisPainter::LabelPoint(double s) const
{
    return Vert ? TFPoint{E + LabOffset, s} : TFPoint{s, E + LabOffset};
}

double TAxisPainter::Extent(const QString &text)
{
    // Labels of horizontal axes and rotated ones follow each other along their width, the others
    // along their height (without the line spacing).
    if (!Vert || Rotated)
        return P.MarkupWidth(text);
    return P.MarkupHeight(text) / 1.2;
}

TLabelSlot TAxisPainter::Slot(TFPoint at, const QString &text, TLabelSlot pattern, int row)
{
    // Every label is centred on its point along the axis.
    const double half = Extent(text) / 2, s = Along(at);
    pattern.Lo = s - half;
    pattern.Hi = s + half;
    pattern.Row = row;
    return pattern;
}

bool TAxisPainter::Offer(TFPoint at, const QString &text, TLabelSlot pattern, int row, bool number,
                         double value)
{
    if (Gathering) {
        Slots.push_back(Slot(at, text, pattern, row));
        SlotNumbers.push_back(number ? text : QString());
        SlotValues.push_back(value);
        return false;
    }
    return NextSlot < Keep.size() ? bool(Keep[NextSlot++]) : true;
}

bool TAxisPainter::RepeatedNeighbours() const
{
    std::vector<size_t> drawn;
    for (size_t i = 0; i < Slots.size(); ++i)
        if (i < Keep.size() && Keep[i] && !SlotNumbers[i].isEmpty())
            drawn.push_back(i);
    std::sort(drawn.begin(), drawn.end(),
              [&](size_t a, size_t b) { return Slots[a].Lo + Slots[a].Hi < Slots[b].Lo + Slots[b].Hi; });
    for (size_t k = 1; k < drawn.size(); ++k)
        if (SlotNumbers[drawn[k]] == SlotNumbers[drawn[k - 1]])
            return true;
    // The automatic precision keeps two digits, which reads the tick 12.5 between 10 and 15 as
    // "13": a label must stay nearer to its own tick than to a tenth of the step. An explicit
    // precision is the user's rounding and stays as chosen.
    if (Pr.Precision != 0 || drawn.size() < 2)
        return false;
    double step = HUGE_VAL;
    for (size_t k = 1; k < drawn.size(); ++k) {
        const double d = std::fabs(SlotValues[drawn[k]] - SlotValues[drawn[k - 1]]);
        if (d > 0)
            step = std::min(step, d);
    }
    if (!std::isfinite(step))
        return false;
    for (size_t i : drawn) {
        double read = 0;
        // Exponent texts are not read back; their digits follow the same rule.
        if (TryStrToFloatPrefix(SlotNumbers[i], read, Sep) && std::fabs(read - SlotValues[i]) > 0.1 * step)
            return true;
    }
    return false;
}

void TAxisPainter::Label(TFPoint at, const QString &text)
{
    if (Gathering)
        return;
    P.SetTextColor(Pr.LabFont.FontColor);
    P.PlotText(at, text, LabAlign);
    // How far the label reaches out from the axis line: its width beside a vertical axis, the
    // height PlotText aligns by otherwise.
    const double off = std::fabs(Vert ? at.X - E : at.Y - E);
    LabelEdge = std::max(LabelEdge, off + (Vert && !Rotated ? P.MarkupWidth(text) : 0.9 * P.TextHeight()));
}

// ---- Linear

void TAxisPainter::LinTicks()
{
    const double c = A.GridWidth;
    const double f = c / std::abs(A.GridTicks);
    // No tick set without a positive step; a step so fine that the ticks merge draws none either.
    if (A.GridTicks == 0 || !(c > 0) || !std::isfinite(f) || !(f > 0))
        return;
    const double k0 = std::floor(A.MinVal / f - 0.01);
    const double k1 = std::floor(A.MaxVal / f + 0.1);
    const double count = std::nearbyint(std::fabs(k1 - k0));
    if (!(count <= 100000))
        return;
    int userLabel = 0;
    for (double i = 0; i <= count; ++i) {
        const double v = k0 * f + i * f;
        if (!InRange(v))
            continue;
        const bool coarse = std::fabs(v - std::trunc(v * 1.000001 / c) * c) < f / 2;
        if (!coarse) {
            FineTick(v);
            continue;
        }
        CoarseTick(v);
        if (!Labels)
            continue;
        const double v1 = std::fabs(v) < 0.1 * f ? 0 : v;
        // Thinned labels keep the multiples of 2, 5, 10 … steps: 0, 10, 20 rather than 2, 12, 22.
        const double n = v1 / c;
        const TLabelSlot strength = Nth(std::fabs(n) < 1e15 ? std::llround(n) : 1);
        if (!(Pr.AxStyles.contains(asNoEdgeText) && std::fabs(v1) < f)) {
            if (Pr.ShowLabels) {
                if (userLabel < A.Labels.size()) {
                    const TFPoint at = LabelPoint(A.Scale(v1 + c * Pr.LabPos / 100.0));
                    const QString &text = A.Labels[userLabel++];
                    if (Offer(at, text, strength))
                        Label(at, text);
                }
            } else {
                const TFPoint at = LabelPoint(A.Scale(v1));
                const QString text = FormatAxisValue(v1, Pr.Precision, Pr.Notation, Sep, Extra);
                if (Offer(at, text, strength, 0, true, v1))
                    Label(at, text);
            }
        }
        if (UnitAmongLabels && v1 + c > A.MaxVal)
            Label(LabelPoint(A.Scale(v1 - c / 2)), A.AUnit);
    }
}

// ---- Logarithmic and inverse

void TAxisPainter::SpacedLabel(double v, bool edge, double strength)
{
    if (edge && Pr.AxStyles.contains(asNoEdgeText))
        return;
    const QString text = ScaleLabelText(v, Pr.Precision, Pr.Notation, Sep, Extra);
    const TFPoint at = LabelPoint(A.Scale(v));
    if (!Offer(at, text, Valued(strength), 0, true, v))
        return;
    Prev = Cand;
    const bool havePrev = HavePrev;
    Cand = at;
    HavePrev = true;
    const double dist = havePrev ? std::fabs(Along(Cand) - Along(Prev)) : HUGE_VAL;
    const bool across = !Vert || Rotated; // labels follow each other along their own width
    bool drawLabel = true;
    if (UnitAmongLabels && LabelState == lbOne && havePrev) {
        LabelState = lbUnit;
        const double uw = P.MarkupWidth(A.AUnit);
        if (across && uw > dist - P.MarkupWidth(text)) {
            Label(Cand, A.AUnit);
            drawLabel = false;
        } else {
            Label({(Cand.X + Prev.X) / 2, (Cand.Y + Prev.Y) / 2}, A.AUnit);
        }
    }
    if (drawLabel)
        Label(Cand, text);
    if (LabelState == lbNone)
        LabelState = lbOne;
}

void TAxisPainter::LogTicks()
{
    if (!(A.MinVal > 0))
        return;
    const double ratio = A.MaxVal / A.MinVal;
    const int N = int(std::trunc(std::log10(ratio) - 0.01)) + 1;
    const int E0 = int(std::nearbyint(std::floor(std::log10(A.MinVal) + 0.001)));
    if (N < 0 || N > 2000)
        return;
    const TFRect &cf = P.ChartField;
    const double L = Vert ? cf.Top - cf.Bottom : cf.Right - cf.Left;
    const double r = ratio * 15 / L;
    int cls = r <= 2 ? 0 : r <= 5 ? 1 : r <= 50 ? 2 : r <= 200 ? 3 : r <= 500000 ? 4 : 5;
    if (Pr.AxStyles.contains(asLessTicks))
        ++cls;
    static const struct
    {
        int K;
        double t;
    } table[7] = {{89, 0.1}, {44, 0.2}, {17, 0.5}, {8, 1.0}, {1, 4.0}, {0, 9.0}, {0, 9.0}};
    const int K = table[cls].K;
    const double t = table[cls].t;
    for (int d = N; d >= 0; --d) {
        const double decade = std::pow(10.0, d + E0);
        for (int o = K; o >= 0; --o) {
            int S = 0;
            double s = 0;
            bool lambda = true;
            switch (K) {
            case 89:
                o > 24 ? (S = 1, s = 0.05, lambda = o % 2 == 0) : (S = 3, s = 0.025);
                break;
            case 44:
                o > 11 ? (S = 1, s = 0.1, lambda = o % 5 == 0) : (S = 3, s = 0.05);
                break;
            case 17:
                o > 4 ? (S = 1, s = 0.25, lambda = o % 2 == 0) : (S = 4, s = 0.1);
                break;
            case 8:
                if (N == 2)
                    o > 4 ? (S = 1, s = 0.5, lambda = false) : (S = 4, s = 0.2);
                else
                    o > 4 ? (S = 4, s = 0.2) : (S = 9, s = 0.1);
                break;
            case 1:
                o == 1 ? (S = 4, s = 1) : (S = 7, s = 0.5);
                break;
            default:
                S = cls == 5 ? 2 : 0;
                break;
            }
            lambda = lambda && Labels;
            for (int j = 0; j <= S; ++j) {
                double a = s * j;
                if (K == 0 && cls == 5)
                    a = j == 0 ? 0 : j == 1 ? 1 : 4;
                const double v = decade * (t * o + a + 1);
                if (!InRange(v))
                    continue;
                if (j > 0) {
                    FineTick(v);
                    continue;
                }
                CoarseTick(v);
                if (lambda)
                    SpacedLabel(v, d == 0 && o == 0, ValueStrength(v));
            }
        }
    }
}

void TAxisPainter::InvTicks()
{
    const double length = std::fabs(A.Scale(A.MaxVal) - A.Scale(A.MinVal));
    const TInverseTicks ticks = InverseTicks(A.MinVal, A.MaxVal, length, InverseTickGap(Pr.LabFont.FontSize),
                                             std::max(Pr.FTmSize, MinDist));
    const std::vector<double> &coarse = ticks.Coarse;
    // User labels go to the coarse ticks from the smallest value up (left to right, bottom to top),
    // shifted towards the next tick by LabPos percent of the way.
    std::vector<int> userLabel(coarse.size(), -1);
    if (Pr.ShowLabels) {
        std::vector<size_t> order(coarse.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return coarse[x] < coarse[y]; });
        for (size_t k = 0; k < order.size() && k < size_t(A.Labels.size()); ++k)
            userLabel[order[k]] = int(k);
    }
    const auto userLabelAt = [&](size_t i) {
        // The neighbour on the side of larger values; beyond the last tick the step before it.
        const double v = coarse[i];
        double next = HUGE_VAL, prev = -HUGE_VAL;
        for (double w : coarse) {
            if (w > v && w < next)
                next = w;
            if (w < v && w > prev)
                prev = w;
        }
        const double s0 = A.Scale(v);
        double s1 = s0;
        if (std::isfinite(next))
            s1 = A.Scale(next);
        else if (std::isfinite(prev))
            s1 = 2 * s0 - A.Scale(prev);
        return LabelPoint(s0 + (s1 - s0) * Pr.LabPos / 100.0);
    };
    // From the largest magnitude down, as on logarithmic axes.
    for (size_t k = coarse.size(); k-- > 0;) {
        const double v = coarse[k];
        CoarseTick(v);
        if (!Labels)
            continue;
        if (!Pr.ShowLabels) {
            SpacedLabel(v, false, ValueStrength(v));
        } else if (userLabel[k] >= 0) {
            const TFPoint at = userLabelAt(k);
            const QString &text = A.Labels[userLabel[k]];
            if (Offer(at, text, Valued(ValueStrength(v))))
                Label(at, text);
        }
    }
    for (double v : ticks.Fine)
        FineTick(v);
}

// ---- Time

QString TAxisPainter::DateText(const QString &format, double v, bool weekday) const
{
    // Dates are written with the hyphen, never with the minus sign a device may print for "-".
    QString text = FormatDateTime(format, v);
    text.replace(u'-', QChar(0x2010));
    if (weekday && Pr.AxStyles.contains(asWeekday))
        text += QStringLiteral(" (") + WeekdayText(DateTimeDate(v).dayOfWeek()) + u')';
    // A date format may hold any character (an underscore, an exclamation mark): the label shows it.
    return EscapeMarkup(text);
}

TFPoint TAxisPainter::ClampedLabelPoint(TFPoint at, const QString &text)
{
    const double half = Extent(text) / 2;
    if (Vert)
        at.Y = std::min(at.Y, P.ChartField.Top - half);
    else
        at.X = std::min(at.X, P.ChartField.Right - half);
    return at;
}

std::vector<TTimeLabel> TAxisPainter::TimeLabels(TTimeStep step, const std::vector<double> &values)
{
    std::vector<TTimeLabel> out;
    if (values.empty())
        return out;
    const QString form = TimeLabelFormat(step, Pr.DateFormat);
    const bool underDay = step.Unit < tuDay;
    // Times of day alone read alike on every day: the date goes under the first time of each day
    // when asked for, and always once the axis passes midnight.
    const bool dates = underDay && (Pr.AxStyles.contains(asDate) ||
                                    DateTimeDate(values.front()) != DateTimeDate(values.back()));
    const QString dateFormat = TimeLabelFormat({tuDay, 1}, Pr.DateFormat);
    QDate lastDate;
    for (size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        const long long index = TimeStepIndex(step, v);
        TFPoint at = LabelPoint(A.Scale(v));
        if (!underDay) {
            const QString text = DateText(form, v, step.Unit == tuDay);
            out.push_back({i, 0, ClampedLabelPoint(at, text), text, index});
            continue;
        }
        const QString time = EscapeMarkup(FormatDateTime(form, v));
        out.push_back({i, 0, ClampedLabelPoint(at, time), time, index});
        const QDate day = DateTimeDate(v);
        if (!dates || day == lastDate)
            continue;
        lastDate = day;
        // The date stands beside the time, on the side away from the axis line.
        const double shift = 1.2 * Pr.LabFont.FontSize;
        const double away = LabOffset < 0 ? -shift : shift;
        if (Rotated)
            at.X += away;
        else if (Vert)
            at.Y -= shift;
        else
            at.Y += away;
        const QString text = DateText(dateFormat, v, true);
        out.push_back({i, 1, ClampedLabelPoint(at, text), text, TimeStepIndex({tuDay, 1}, v)});
    }
    return out;
}

void TAxisPainter::PlanTime()
{
    Time = {};
    if (!(std::isfinite(A.MinVal) && std::isfinite(A.MaxVal) && A.MinVal < A.MaxVal))
        return;
    const double span = A.MaxVal - A.MinVal;
    const double length = std::fabs(A.Scale(A.MaxVal) - A.Scale(A.MinVal));
    const double font = Pr.LabFont.FontSize > 0 ? Pr.LabFont.FontSize : 0.25;
    if (!(length > 0))
        return;
    // The finest step whose labels leave room to read them: a label's width (at least one and a half
    // font heights) between two, so that a row of labels reads as a scale and not as a band of text.
    const auto readable = [&](const std::vector<TTimeLabel> &labels) {
        std::vector<TLabelSlot> boxes;
        for (const TTimeLabel &l : labels)
            boxes.push_back(Slot(l.At, l.Text, Nth(l.Index), l.Row));
        std::sort(boxes.begin(), boxes.end(), [](const TLabelSlot &a, const TLabelSlot &b) {
            return a.Row != b.Row ? a.Row < b.Row : a.Lo < b.Lo;
        });
        for (size_t k = 1; k < boxes.size(); ++k) {
            const TLabelSlot &a = boxes[k - 1], &b = boxes[k];
            const double gap = std::max(1.5 * font, 0.5 * ((a.Hi - a.Lo) + (b.Hi - b.Lo)));
            if (a.Row == b.Row && b.Lo < a.Hi + gap)
                return false;
        }
        return true;
    };
    const TTimeStep finest = FinestTimeStep(Pr.DateFormat);
    bool chosen = false;
    for (const TTimeStep &step : TimeStepLadder()) {
        if (TimeStepDays(step) < TimeStepDays(finest) * 0.999)
            continue;
        // Steps whose labels would get less than a character's room each are not worth measuring.
        const double perTick = length * TimeStepDays(step) / span;
        if (perTick < 0.5 * font)
            continue;
        std::vector<double> values = TimeStepValues(step, A.MinVal, A.MaxVal, 2000);
        if (values.empty())
            continue;
        std::vector<TTimeLabel> labels = TimeLabels(step, values);
        const bool fits = readable(labels);
        Time.Step = step;
        Time.Coarse = std::move(values);
        Time.Labels = std::move(labels);
        chosen = true;
        if (fits)
            break;
    }
    if (!chosen)
        return;
    // Minor ticks on the finest nested step that keeps them apart on paper.
    const double minGap = std::max(Pr.FTmSize, MinDist);
    for (const TTimeStep &fine : TimeStepLadder()) {
        if (!TimeStepNests(fine, Time.Step) || length * TimeStepDays(fine) / span < minGap)
            continue;
        std::vector<double> values = TimeStepValues(fine, A.MinVal, A.MaxVal, 20000);
        for (double v : values) {
            const auto near = std::lower_bound(Time.Coarse.begin(), Time.Coarse.end(), v - 1e-6);
            if (near == Time.Coarse.end() || std::fabs(*near - v) > 1e-6)
                Time.Fine.push_back(v);
        }
        break;
    }
}

void TAxisPainter::TimeTicks()
{
    size_t label = 0;
    for (size_t i = 0; i < Time.Coarse.size(); ++i) {
        CoarseTick(Time.Coarse[i]);
        for (; label < Time.Labels.size() && Time.Labels[label].Tick == i; ++label) {
            const TTimeLabel &l = Time.Labels[label];
            if (Labels && Offer(l.At, l.Text, Nth(l.Index), l.Row)) {
                Label(l.At, l.Text);
                DateRow = DateRow || (l.Row == 1 && !Gathering);
            }
        }
    }
    for (double v : Time.Fine)
        FineTick(v);
}

} // namespace

void TSheetPlot::PlotAxis(TAxisItem *AAxis)
{
    if (!AAxis)
        return;
    TAxisPainter(*this, *AAxis, FMinDist).Draw();
}
