/*
 * Turns the X values of a data table into pie slices and draws the pie and its legend. Both
 * drawing functions compute the slices afresh and colour slice i from the same fill, index and
 * count, which keeps legend samples and slices matched. One angle convention, clockwise from 12
 * o'clock, runs through the slice sizes, the polygon points and the label test. Drawing uses
 * absolute sheet units, while the outline and hit points go to the item relative to the plot
 * field.
 */
#include "render/pieplot.h"

#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/sheetplot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double fullCircle = 360;

// Packs red into the lowest byte, then green, then blue. Red, Green and Blue below unpack the same
// layout, so the four must change together.
TColor Rgb(int r, int g, int b)
{
    return TColor(r | (g << 8) | (b << 16));
}

int Red(TColor c)
{
    return c & 0xFF;
}
int Green(TColor c)
{
    return (c >> 8) & 0xFF;
}
int Blue(TColor c)
{
    return (c >> 16) & 0xFF;
}

// Perceived brightness from 0 (black) to 1 (white). The weights add up to 1 and green counts most:
// Rgb(0, 114, 178) gives about 0.34, so it counts as dark against the 0.5 used below.
double Luminance(TColor c)
{
    return (0.299 * Red(c) + 0.587 * Green(c) + 0.114 * Blue(c)) / 255;
}

// c moved the fraction t of the way towards target.
TColor Mix(TColor c, TColor target, double t)
{
    // Each channel moves on its own and is rounded, not cut off: from 100 towards 200 with t =
    // 0.25 gives 125. b - a may be negative, which moves the channel down.
    auto m = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return Rgb(m(Red(c), Red(target)), m(Green(c), Green(target)), m(Blue(c), Blue(target)));
}

// A point on the circle at the angle a (degrees clockwise from 12 o'clock).
TFPoint OnCircle(TFPoint c, double r, double a)
{
    const double rad = a * std::numbers::pi / 180;
    // Sine goes with X and cosine with Y, the reverse of the usual order, because the angle starts
    // at the top and runs clockwise: 0 gives the point above the centre, 90 the point to its
    // right.
    return {c.X + r * std::sin(rad), c.Y + r * std::cos(rad)};
}

// Whether p lies in the slice: inside the circle and within its angles.
bool InSlice(TFPoint p, TFPoint c, double r, const TPieSlice &s)
{
    const double dx = p.X - c.X, dy = p.Y - c.Y;
    if (std::hypot(dx, dy) > r)
        return false;
    if (s.Sweep >= fullCircle)
        return true;
    // atan2 takes dx first to match OnCircle and returns -180 to 180. Measured from the slice's
    // start and brought into 0 to 360, the angle compares directly with the sweep. For Start 270,
    // Sweep 90 and a point at 315 degrees: -45 - 270 = -315, plus 360 is 45, so it is inside.
    double a = std::atan2(dx, dy) * 180 / std::numbers::pi - s.Start;
    a = std::fmod(a, fullCircle);
    if (a < 0)
        a += fullCircle;
    return a <= s.Sweep;
}

} // namespace

// Works in two passes, since a share needs the complete sum. The values 3, -1, 1 give Skipped = 1
// and two slices with shares 0.75 and 0.25, starting at 0 and 270 degrees.
TPieSlices ComputePieSlices(const TDataArray &AData)
{
    TPieSlices r;
    double sum = 0;
    for (size_t i = 0; i < AData.size(); ++i) {
        const double v = AData[i].Val.X;
        // Zero passes this test and keeps its slice, so it still takes a legend row and a colour
        // although nothing is drawn for it.
        if (!std::isfinite(v) || v < 0) {
            ++r.Skipped;
            continue;
        }
        TPieSlice s;
        // The table row, which differs from the position in Slices once a row before it was
        // skipped.
        s.Index = int(i);
        s.Value = v;
        r.Slices.push_back(s);
        sum += v;
    }
    // Written as a negation so that an empty table, whose sum stays 0, ends here too and the
    // division below never sees 0.
    if (!(sum > 0) || !std::isfinite(sum)) {
        // Nothing to share out (all zero), or a sum beyond the doubles: no slice has a size.
        for (TPieSlice &s : r.Slices)
            s.Start = s.Sweep = s.Share = 0;
        return r;
    }
    double start = 0;
    for (TPieSlice &s : r.Slices) {
        s.Share = s.Value / sum;
        s.Start = start;
        s.Sweep = s.Share * fullCircle;
        start += s.Sweep;
    }
    return r;
}

TColor PieSliceColor(TColor AFill, int AIndex, int ACount)
{
    // A negative colour means no fill. The mask drops the bits above the three channels before the
    // comparison with white.
    if (AFill < 0 || (AFill & 0xFFFFFF) == clWhite) {
        static const TColor palette[] = {Rgb(0, 114, 178),   Rgb(230, 159, 0),   Rgb(0, 158, 115),
                                         Rgb(204, 121, 167), Rgb(86, 180, 233),  Rgb(213, 94, 0),
                                         Rgb(240, 228, 66),  Rgb(120, 120, 120), Rgb(153, 79, 0)};
        const int n = int(std::size(palette));
        // Beyond the palette the colours come round again, lighter each time.
        const int round = std::max(0, AIndex) / n;
        // With nine colours, index 9 is the first colour moved 30 % towards white and index 18 the
        // same colour moved 60 %. The cap holds from there on, so later rounds repeat and never
        // fade into white.
        return Mix(palette[std::max(0, AIndex) % n], clWhite, std::min(0.6, 0.3 * round));
    }
    const TColor fill = AFill & 0xFFFFFF;
    // Dividing by ACount, not ACount - 1, keeps t below 1. Of four slices the last has t = 0.75,
    // which moves a dark fill 0.6 of the way to white. A single slice keeps the fill itself.
    const double t = ACount > 1 ? double(std::clamp(AIndex, 0, ACount - 1)) / ACount : 0;
    return Luminance(fill) < 0.5 ? Mix(fill, clWhite, 0.8 * t) : Mix(fill, clBlack, 0.7 * t);
}

QString PieShareText(double AShare, QChar ASeparator)
{
    // QString::number writes a point whatever the locale, so the replacement below has one known
    // character to look for. Each share is rounded alone: three equal slices read 33.3 % and add
    // up to 99.9.
    QString s = QString::number(AShare * 100, 'f', 1);
    if (!ASeparator.isNull() && ASeparator != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), ASeparator);
    return s + QStringLiteral(" %");
}

void PlotPieChart(TSheetPlot &APlot, TGraphItem &AItem)
{
    const TGraphProperties &P = AItem.Properties;
    const TPieSlices pie = ComputePieSlices(AItem.DataTable.Data);
    // The flag is kept on the item, so repeated drawing of the same data does not repeat the
    // message.
    if (pie.Skipped > 0 && !AItem.PieSkipReported) {
        AItem.PieSkipReported = true;
        Messages().Information(
            SafeFormat(_("%1: %2 values that are negative or not numbers are left out of the pie chart."),
                       {AItem.GetDescription(), QString::number(pie.Skipped)}));
    }
    const TFRect &field = APlot.ChartField;
    const TFPoint origin{APlot.PlotField.Left, APlot.PlotField.Bottom};
    const TFPoint c{(field.Left + field.Right) / 2, (field.Bottom + field.Top) / 2};
    // A margin around the pie keeps its outline and the chart's border apart.
    const double r =
        0.45 * std::min(std::fabs(field.Right - field.Left), std::fabs(field.Top - field.Bottom));
    // Cleared before the early return, so a field too small for a pie does not keep the hit points
    // of an earlier drawing.
    AItem.HitData.Available = false;
    AItem.HitData.Data.clear();
    if (!(r > 0) || !std::isfinite(r))
        return;
    APlot.SetClip(false);

    // Arcs are polygons with chords of about 0.8 device units of height 8; the sagitta stays far
    // below one device unit at every size.
    const int32_t rDev = std::max<int32_t>(1, APlot.DevLength(r));
    // A radius of 100 device units gives 79 chords for the circle. The lower limit keeps tiny pies
    // round; the upper one bounds the point count, so chords grow longer than 8 units beyond a
    // radius of about 917.
    const int perCircle = std::clamp(int(std::ceil(2 * std::numbers::pi * rDev / 8.0)), 32, 720);
    std::vector<std::vector<TPoint>> polygons;
    for (const TPieSlice &s : pie.Slices) {
        if (!(s.Sweep > 0))
            continue;
        std::vector<TPoint> poly;
        // The tolerance catches a slice that rounding leaves just short of 360 degrees. A whole
        // pie gets no centre point, which would draw a radius into its outline.
        const bool whole = s.Sweep >= fullCircle - 1e-9;
        if (!whole)
            poly.push_back(APlot.DevPoint(c));
        // A slice takes its part of the chords, rounded up: a quarter of 79 gives 20. At least one
        // step leaves even a sliver a triangle of centre and two arc points.
        const int steps = std::max(1, int(std::ceil(s.Sweep / fullCircle * perCircle)));
        for (int k = 0; k <= steps; ++k) {
            if (whole && k == steps)
                break; // the closing point is the first
            poly.push_back(APlot.DevPoint(OnCircle(c, r, s.Start + s.Sweep * k / steps)));
        }
        polygons.push_back(std::move(poly));
    }

    // All fills first, then all outlines: a later fill would cover half of an earlier outline.
    const int count = int(pie.Slices.size());
    // One colour per slice, zeros included, unlike polygons, which has entries just for slices
    // with a sweep. The fill loop therefore needs its own counter k beside i.
    std::vector<TColor> colours;
    for (int i = 0; i < count; ++i)
        colours.push_back(PieSliceColor(P.BColor, i, count));
    if (!P.Transparent) {
        size_t k = 0;
        APlot.SetLineColor(clNone);
        for (int i = 0; i < count; ++i) {
            if (!(pie.Slices[size_t(i)].Sweep > 0))
                continue;
            APlot.PlotCanvas()->Brush.Style = bsSolid;
            APlot.SetFillColor(colours[size_t(i)]);
            APlot.DevPolygon(polygons[k++], true);
        }
    }
    // A negative line colour means no outline.
    if (P.LColor >= 0) {
        APlot.SetLineColor(P.LColor);
        APlot.SetLineWidth(P.LWidth);
        APlot.PlotCanvas()->Pen.Style = psSolid;
        for (const std::vector<TPoint> &poly : polygons)
            APlot.DevPolygon(poly, false);
    }

    // The share of each slice where its label fits inside it.
    const TSheet *sheet = APlot.Sheet();
    TPlotFont font = sheet ? sheet->DefTextFont() : TPlotFont();
    if (!(font.FontSize > 0))
        font.FontSize = r / 6;
    // Labels stay level because the fit test below checks an upright rectangle.
    font.FontAngle = 0;
    APlot.SetTextFont(font);
    APlot.SetTextTransparency(true);
    const QChar sep = sheet ? sheet->DecimalSeparator() : QLatin1Char('.');
    const double h = APlot.TextHeight();
    for (int i = 0; i < count; ++i) {
        const TPieSlice &s = pie.Slices[size_t(i)];
        if (!(s.Sweep > 0))
            continue;
        const QString text = PieShareText(s.Share, sep);
        const double w = APlot.PlainWidth(text);
        const double pad = 0.15 * h;
        // Tries the label at 0.6 of the radius, then further out at 0.75, where a narrow slice is
        // wider. If neither place holds all four padded corners, the slice stays without a label.
        for (double f : {0.6, 0.75}) {
            const TFPoint at = s.Sweep >= fullCircle - 1e-9 ? c : OnCircle(c, f * r, s.Start + s.Sweep / 2);
            const double hx = w / 2 + pad, hy = h / 2 + pad;
            const TFPoint corners[4] = {{at.X - hx, at.Y - hy},
                                        {at.X + hx, at.Y - hy},
                                        {at.X - hx, at.Y + hy},
                                        {at.X + hx, at.Y + hy}};
            if (!std::all_of(std::begin(corners), std::end(corners),
                             [&](TFPoint p) { return InSlice(p, c, r, s); }))
                continue;
            const TColor ground = P.Transparent ? clWhite : colours[size_t(i)];
            // On a filled slice the text is white or black, whichever contrasts with the fill.
            // Without fills it takes the outline colour, or black if there is none.
            APlot.SetTextColor(P.Transparent ? (P.LColor >= 0 ? P.LColor : clBlack)
                                             : (Luminance(ground) < 0.5 ? clWhite : clBlack));
            APlot.PlotText(at, text, alCenterAll);
            break;
        }
    }

    AItem.SetOutLine(FRect(c.X - r - origin.X, c.Y - r - origin.Y, c.X + r - origin.X, c.Y + r - origin.Y));
    // The centre and a point on the circle: the pie is hit anywhere inside.
    AItem.HitData.Data = {{c.X - origin.X, c.Y - origin.Y}, {c.X - origin.X, c.Y + r - origin.Y}};
    AItem.HitData.Available = true;
}

TFRect PlotPieLegend(TSheetPlot &APlot, TFPoint APos, const QString &AText, const TTextProperties &AProps,
                     TGraphItem &AItem)
{
    const TGraphProperties &P = AItem.Properties;
    const TPieSlices pie = ComputePieSlices(AItem.DataTable.Data);
    // Lines are matched to slices, not to table rows, so a skipped value uses up no line. The loop
    // below strips the carriage return of Windows line ends.
    QStringList names = AText.split(QLatin1Char('\n'));
    for (QString &n : names)
        if (n.endsWith(QLatin1Char('\r')))
            n.chop(1);
    const TSheet *sheet = APlot.Sheet();
    const QChar sep = sheet ? sheet->DecimalSeparator() : QLatin1Char('.');
    const int count = int(pie.Slices.size());
    QStringList rows;
    for (int i = 0; i < count; ++i) {
        QString name = i < names.size() ? names[i] : QString();
        // A missing or blank line falls back to the value with six significant digits: 1234567
        // becomes 1.23457e+06.
        if (name.trimmed().isEmpty()) {
            name = QString::number(pie.Slices[size_t(i)].Value, 'g', 6);
            if (sep != QLatin1Char('.'))
                name.replace(QLatin1Char('.'), sep);
        }
        rows << name;
    }

    APlot.SetTextFont(AProps.Font);
    APlot.SetTextTransparency(true);
    const double a = APos.X + APlot.PlotField.Left, y = APos.Y + APlot.PlotField.Bottom;
    const double s = APlot.PlainWidth(QStringLiteral(" "));
    const double c = APlot.PlainWidth(QStringLiteral("XX"));
    const double g = 0.5 * APlot.TextHeight();
    const double step = 1.4 * APlot.TextHeight();
    double t = 0, e = APlot.TextHeight();
    for (const QString &row : rows) {
        t = std::max(t, APlot.PlainWidth(row, true));
        e = std::max(e, APlot.ScriptHeight(row));
    }
    // Counts at least one row, so a pie without slices still gives a box one row high.
    const int n = std::max(1, count);
    // From left to right the box holds a margin, a space, the sample, a space and the widest text.
    // Rows go up from y, so four rows put the top one at y + 3 * step.
    const TFRect box = FRect(a - g, y - g, a + 2 * s + c + t + g, y + (n - 1) * step + e);
    if (!AProps.Transparent)
        APlot.PlotArea(box, AProps.BgColor, bsSolid);
    if (AProps.Border)
        APlot.PlotBorder(box, AProps.LWidth, AProps.LColor, lsSolid, pmCopy);

    // Half the sample's height: the sample is 0.7 of the text height, standing on the row's base.
    const double q = 0.35 * APlot.TextHeight();
    for (int i = 0; i < count; ++i) {
        // The first slice on top, as the pie starts at the top.
        const double ry = y + (count - 1 - i) * step;
        const TColor fill = P.Transparent ? clWhite : PieSliceColor(P.BColor, i, count);
        APlot.PlotRect(a + s, ry, a + s + c, ry + 2 * q, P.LWidth, P.LColor >= 0 ? P.LColor : clBlack, fill);
        APlot.SetTextColor(AProps.Font.FontColor);
        APlot.PlotText(a + 2 * s + c, ry, rows[i], alLeftBottom);
    }
    return box;
}
