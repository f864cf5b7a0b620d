// Axis drawing: line, coarse and fine ticks, grid, labels of linear, logarithmic, inverse and time
// scales, the unit label, the caption and the tick copies on the chart's edges.
#include "model/fileformat.h"
#include "model/items.h"
#include "numerics/numformat.h"
#include "render/axistext.h"
#include "render/sheetplot.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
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

TTimeSteps TimeSteps(double MinVal, double MaxVal)
{
    double r = MaxVal - MinVal + 0.5 * Second;
    if (r < 0)
        r = 1;
    const QDate first = DateTimeDate(MinVal);
    if (first.isValid() && std::trunc(r) == first.daysInMonth())
        return {true, 10, 1, 0};
    if (r > 35 && r <= 93)
        return {true, 15, 1, 0};
    if (r > 93 && r <= 189)
        return {true, 0, 2, 1};
    if (r > 189)
        return {true, 0, 5, 2};
    struct
    {
        double Above, Coarse, Fine;
    } const rows[] = {
        {20, 5, 12 * Hour},
        {10, 2, 6 * Hour},
        {5, 1, 2 * Hour},
        {2, 12 * Hour, Hour},
        {1, 6 * Hour, 30 * Minute},
        {12 * Hour, 3 * Hour, 15 * Minute},
        {6 * Hour, Hour, 5 * Minute},
        {3 * Hour, 30 * Minute, 2 * Minute},
        {Hour, 15 * Minute, Minute},
        {30 * Minute, 5 * Minute, 30 * Second},
        {15 * Minute, 2 * Minute, 15 * Second},
        {5 * Minute, Minute, 5 * Second},
        {2 * Minute, 30 * Second, 2 * Second},
        {Minute, 15 * Second, Second},
    };
    for (const auto &row : rows)
        if (r > row.Above)
            return {false, row.Coarse, row.Fine, 0};
    // A minute or less: the finest row.
    return {false, 15 * Second, Second, 0};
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
// The axis painter

namespace {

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
    void LinTicks();
    void LogTicks();
    void InvTicks();
    void TimeTicks();
    void CalendarTicks(const TTimeSteps &steps);

    bool InRange(double v) const;
    void CoarseTick(double v);
    void FineTick(double v);
    void AxisLine();
    // The point of a label at the axis coordinate s (x of a horizontal axis, y of a vertical one).
    TFPoint LabelPoint(double s) const;
    double Along(TFPoint p) const { return Vert ? p.Y : p.X; }
    void Label(TFPoint at, const QString &text);
    // A label with the spacing rules of logarithmic and inverse axes.
    void SpacedLabel(double v, bool edge);
    // Time labels, moved back so that they do not pass the chart's far edge.
    TFPoint ClampedLabelPoint(TFPoint at, const QString &text);
    void DateTimeLabels(double v, double coarseStep, bool first);
    QString DateLabelText(double v) const;

    TSheetPlot &P;
    TAxisItem &A;
    const TAxisProperties &Pr;
    const double MinDist;
    bool Vert = false, Far = false, Mirror = false, Rotated = false, UnitAmongLabels = false;
    TTextAlign LabAlign = alCenterTop;
    double LabOffset = 0;
    double E = 0;
    // Current pass
    double Pos = 0;
    TTickRange Coarse, Fine;
    bool Labels = false, Grid = false;
    // Label spacing of logarithmic and inverse axes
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
    P.SetTextTransparency(true);

    P.SetLineColor(Pr.LnColor);
    if (!st.contains(asNoText)) {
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

    // The caption, also for hidden axes.
    P.SetTextFont(Pr.CapFont);
    const double w = P.PlainWidth(A.Caption, true);
    const QString caption = AxisCaption(A.Caption, A.AUnit, st.contains(asLabelUnit));
    if (Vert) {
        P.SetTextOrientation(90);
        const double s = cf.Bottom + w / 2 + Pr.CapPos * 0.01 * ((cf.Top - cf.Bottom) - w);
        if (Far)
            P.PlotText(E + Pr.CapDist, s, caption, alCenterTop);
        else
            P.PlotText(E - Pr.CapDist, s, caption, alCenterBottom);
    } else {
        P.SetTextOrientation(0);
        const double s = cf.Left + w / 2 + Pr.CapPos * 0.01 * ((cf.Right - cf.Left) - w);
        if (Far)
            P.PlotText(s, E + Pr.CapDist, caption, alCenterBottom);
        else
            P.PlotText(s, E - Pr.CapDist, caption, alCenterTop);
    }
    P.SetTextOrientation(0);
}

void TAxisPainter::Ticks()
{
    LabelState = lbNone;
    HavePrev = false;
    if (std::isfinite(A.MinVal) && std::isfinite(A.MaxVal) && A.MinVal < A.MaxVal) {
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
    AxisLine();
}

bool TAxisPainter::InRange(double v) const
{
    // A hair of tolerance: the last tick of 0 … 1 in steps of 0.1 lands on 1.0000000000000002.
    const double eps = 1e-9 * std::max(std::fabs(A.MaxVal - A.MinVal), 1e-300);
    return v >= A.MinVal - eps && v <= A.MaxVal + eps;
}

void TAxisPainter::CoarseTick(double v)
{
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
    if (Pr.TmStyle == tmNone)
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

void TAxisPainter::Label(TFPoint at, const QString &text)
{
    P.SetTextColor(Pr.LabFont.FontColor);
    P.PlotText(at, text, LabAlign);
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
        if (!(Pr.AxStyles.contains(asNoEdgeText) && std::fabs(v1) < f)) {
            if (Pr.ShowLabels) {
                if (userLabel < A.Labels.size())
                    Label(LabelPoint(A.Scale(v1 + c * Pr.LabPos / 100.0)), A.Labels[userLabel++]);
            } else {
                Label(LabelPoint(A.Scale(v1)), FormatAxisValue(v1, Pr.Precision, Pr.Notation));
            }
        }
        if (UnitAmongLabels && v1 + c > A.MaxVal)
            Label(LabelPoint(A.Scale(v1 - c / 2)), A.AUnit);
    }
}

// ---- Logarithmic and inverse

void TAxisPainter::SpacedLabel(double v, bool edge)
{
    const QString text = FormatAxisValue(v, Pr.Precision, Pr.Notation);
    const double w = P.MarkupWidth(text);
    Prev = Cand;
    const bool havePrev = HavePrev;
    Cand = LabelPoint(A.Scale(v));
    HavePrev = true;
    const double dist = havePrev ? std::fabs(Along(Cand) - Along(Prev)) : HUGE_VAL;
    const bool across = !Vert || Rotated; // labels follow each other along their own width
    if (LabelState != lbNone && across && dist <= w)
        return;
    if (edge && Pr.AxStyles.contains(asNoEdgeText))
        return;
    bool drawLabel = true;
    if (UnitAmongLabels && LabelState == lbOne && havePrev) {
        LabelState = lbUnit;
        const double uw = P.MarkupWidth(A.AUnit);
        if (across && uw > dist - w) {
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
                    SpacedLabel(v, d == 0 && o == 0);
            }
        }
    }
}

void TAxisPainter::InvTicks()
{
    // An all-negative range is ticked as its mirror image with negative values; a range across zero
    // has no mapping.
    const bool negative = A.MaxVal < 0;
    if (!(A.MinVal > 0) && !negative)
        return;
    const double sign = negative ? -1 : 1;
    const double B = negative ? -A.MaxVal : A.MinVal; // the smallest magnitude
    const double top = negative ? -A.MinVal : A.MaxVal;
    // Decades above the first, as many as the range reaches (a double has about 630 of them).
    const double reach = std::log10(top / B);
    if (!std::isfinite(reach) || reach > 700)
        return;
    const int N = std::max(0, int(std::floor(reach + 1e-9)));

    struct TTick
    {
        double U; // magnitude
        bool Coarse, Label;
    };
    std::vector<TTick> ticks;
    double u = B;
    // A run of values: j = 0 is coarse (labelled when asked), the S values after it fine; every value
    // moves on by the step.
    const auto step = [&](int S, double s, bool label) {
        for (int j = 0; j <= S; ++j) {
            ticks.push_back({u, j == 0, j == 0 && label});
            u += s;
        }
    };
    // The first decade, B … 9 B, in runs that keep the ticks about evenly spread on the 1/x scale.
    for (int i = 0; i < 10; ++i) {
        if (i < 2)
            step(3, 0.025 * B, true);
        else if (i < 4)
            step(1, 0.05 * B, true);
        else
            step(0, 0.1 * B, i % 2 == 0);
    }
    for (int i = 0; i < 5; ++i)
        step(1, 0.1 * B, i < 4);
    for (int i = 0; i < 7; ++i) {
        if (i < 2)
            step(1, 0.5 * B, true);
        else
            step(0, B, i < 3);
    }
    // Every further decade shrinks tenfold on paper: a labelled tick at each power of ten, and fine
    // ticks at its multiples while they stay a tick length apart.
    const double minGap = std::max(Pr.FTmSize, MinDist);
    const auto at = [&](double m) { return A.Scale(sign * m); };
    for (int d = 1; d <= N; ++d) {
        const double p = B * std::pow(10.0, d);
        ticks.push_back({p, true, true});
        for (int k = 2; k <= 9; ++k) {
            if (!(std::fabs(at(k * p) - at((k - 1) * p)) >= minGap))
                break;
            ticks.push_back({k * p, false, false});
        }
    }
    // From the largest magnitude down, as on logarithmic axes: where labels crowd (at the large
    // magnitudes of a 1/x scale) the end of the range keeps its label.
    std::stable_sort(ticks.begin(), ticks.end(), [](const TTick &a, const TTick &b) { return a.U > b.U; });
    for (const TTick &t : ticks) {
        const double v = sign * t.U;
        if (!InRange(v))
            continue;
        if (!t.Coarse) {
            FineTick(v);
            continue;
        }
        CoarseTick(v);
        if (t.Label && Labels)
            SpacedLabel(v, false);
    }
}

// ---- Time

QString TAxisPainter::DateLabelText(double v) const
{
    // A date format may hold any character (an underscore, an exclamation mark): the label shows it.
    QString text = FormatDateTime(Pr.DateFormat, v);
    if (Pr.AxStyles.contains(asWeekday))
        text += QStringLiteral(" (") + WeekdayText(DateTimeDate(v).dayOfWeek()) + u')';
    return EscapeMarkup(text);
}

TFPoint TAxisPainter::ClampedLabelPoint(TFPoint at, const QString &text)
{
    const double half = P.MarkupWidth(text) / 2;
    if (Vert)
        at.Y = std::min(at.Y, P.ChartField.Top - half);
    else
        at.X = std::min(at.X, P.ChartField.Right - half);
    return at;
}

void TAxisPainter::DateTimeLabels(double v, double coarseStep, bool first)
{
    TFPoint at = LabelPoint(A.Scale(v));
    bool timeDrawn = false;
    if (coarseStep < 1) {
        // Steps under a minute need the seconds, or neighbouring labels read alike. A hair of
        // tolerance: steps are sums of fractions of a day.
        const double tol = 1e-9 * Second;
        const QString fmt = coarseStep >= Hour - tol     ? QStringLiteral("hh:00")
                            : coarseStep >= Minute - tol ? QStringLiteral("hh:nn")
                                                         : QStringLiteral("hh:nn:ss");
        const QString text = EscapeMarkup(FormatDateTime(fmt, v));
        Label(ClampedLabelPoint(at, text), text);
        timeDrawn = true;
    }
    if (timeDrawn) {
        // The date goes beside the time, on the side away from the axis line.
        const double shift = 1.2 * Pr.LabFont.FontSize;
        const double away = LabOffset < 0 ? -shift : shift;
        if (Rotated)
            at.X += away;
        else if (Vert)
            at.Y -= shift;
        else
            at.Y += away;
    }
    if (!Pr.AxStyles.contains(asDate))
        return;
    const double frac = v - std::floor(v);
    const bool midnight = Vert ? frac < Second : std::fabs(v - std::nearbyint(v)) < Minute;
    if (!first && !midnight)
        return;
    const QString text = DateLabelText(v);
    Label(ClampedLabelPoint(at, text), text);
}

void TAxisPainter::TimeTicks()
{
    const TTimeSteps steps = TimeSteps(A.MinVal, A.MaxVal);
    if (steps.Calendar) {
        CalendarTicks(steps);
        return;
    }
    const double C = steps.Coarse, F = steps.Fine;
    const double m = A.MinVal - 0.5 * Second;
    double c = std::floor(m / C + 1) * C;
    const double f0 = std::floor(m / F + 1) * F;
    // Up to a step on the maximum itself, as on linear axes; a step beyond it fails the range test.
    const double n = std::nearbyint(std::fabs(std::floor(A.MaxVal / F + 0.1) - std::floor(m / F + 1)));
    if (!(n <= 100000))
        return;
    std::vector<double> coarseValues;
    bool first = true;
    for (double i = 0; i <= n; ++i) {
        const double v = f0 + i * F;
        while ((v - c) / F > 0.5)
            c += C;
        if (std::fabs((v - c) / F) > 0.5)
            continue;
        c += C;
        if (!InRange(v))
            continue;
        coarseValues.push_back(v);
        CoarseTick(v);
        if (Labels) {
            DateTimeLabels(v, C, first);
            first = false;
        }
    }
    for (double i = n; i >= 0; --i) {
        const double v = f0 + i * F;
        if (!InRange(v))
            continue;
        const bool onCoarse = std::any_of(coarseValues.begin(), coarseValues.end(),
                                          [&](double cv) { return std::fabs(cv - v) < F / 2; });
        if (!onCoarse)
            FineTick(v);
    }
}

void TAxisPainter::CalendarTicks(const TTimeSteps &steps)
{
    const double F = steps.Fine;
    const double start = std::trunc(A.MinVal) + F;
    if ((A.MaxVal - start) / F > 100000)
        return;
    const auto next = [&](double cd) {
        if (steps.Months == 0)
            return cd + steps.Coarse;
        QDate d;
        QTime t;
        DateTimeToParts(cd, d, t);
        return DateTimeFromParts(d.addMonths(steps.Months), t);
    };
    const QDate firstDay = DateTimeDate(start);
    if (!firstDay.isValid())
        return;
    double cd = DateTimeFromParts(QDate(firstDay.year(), firstDay.month(), 1));
    const auto drawCoarse = [&](double value) {
        if (!InRange(value))
            return;
        CoarseTick(value);
        if (Labels) {
            const QString text = DateLabelText(value);
            Label(ClampedLabelPoint(LabelPoint(A.Scale(value)), text), text);
        }
    };
    if (cd >= A.MinVal)
        drawCoarse(cd);
    cd = next(cd);
    while (cd < A.MinVal)
        cd = next(cd);
    for (double v = start; v >= A.MinVal && InRange(v); v += F) {
        while (v >= cd - F / 2) {
            drawCoarse(cd);
            cd = next(cd);
        }
        FineTick(v);
    }
    // A coarse date on the maximum that no fine value reached.
    if (InRange(cd))
        drawCoarse(cd);
}

} // namespace

void TSheetPlot::PlotAxis(TAxisItem *AAxis)
{
    if (!AAxis)
        return;
    TAxisPainter(*this, *AAxis, FMinDist).Draw();
}
