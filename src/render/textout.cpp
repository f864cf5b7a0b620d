// Text output of the drawing engine: font state, the inline markup (bold, italic, superscript,
// subscript and symbol runs), measures, alignment, rotated text, comments and text boxes.
#include "render/sheetplot.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Maps a markup character to the run kind it opens, in the numbering NextTextRun reports.
// IsMarkupChar relies on 0 meaning an ordinary character, so a new markup character needs a
// nonzero kind here.
int32_t KindOf(QChar c)
{
    switch (c.unicode()) {
    case u'*':
        return 1;
    case u'\\':
        return 2;
    case u'^':
        return 3;
    case u'_':
        return 4;
    case u'!':
        return 5;
    default:
        return 0;
    }
}

// A markup character written twice stands for itself.
QString Undouble(const QString &run)
{
    QString out;
    out.reserve(run.size());
    QChar before;
    bool haveBefore = false;
    for (QChar c : run) {
        // Forgetting the character after a dropped twin lets the next one start a fresh pair:
        // "***" gives "**", and "****" gives "**" too.
        if (haveBefore && c == before && TSheetPlot::IsMarkupChar(c)) {
            haveBefore = false;
            continue;
        }
        out += c;
        before = c;
        haveBefore = true;
    }
    return out;
}

// Script shift kind of a run kind.
int32_t ShiftKind(int32_t kind)
{
    switch (kind) {
    case 3:
        return skSuper;
    case 4:
        return skSub;
    case 5:
        return skSymbol;
    default:
        return skNone;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Font state

void TSheetPlot::SetTextFont(const TPlotFont &Value)
{
    TFont &f = FPlotCanvas->Font;
    if (f.Name != Value.FontName)
        f.Name = Value.FontName;
    // Leaving the symbol charset here is what ends a symbol run, since TextFont does not carry
    // that flag and the text loops return to their base font through this method.
    f.Type = Value.FontType;
    f.SymbolCharset = false;
    f.Style = Value.FontStyle;
    f.Orientation = RoundDevice(-10.0 * Value.FontAngle);
    f.Height = -RoundDevice(Value.FontSize * UnitToPixel);
    SetTextColor(Value.FontColor);
    // The engine's own angle is in whole degrees and has the opposite sign of the canvas
    // orientation, which is in tenths: a FontAngle of 30 gives orientation -300 and FOrientation
    // 30. Sine and cosine follow from it and must change together with it, because AlignOffset and
    // PlotText place text by them.
    FOrientation = -RoundDevice(f.Orientation / 10.0);
    const double a = FOrientation * std::numbers::pi / 180;
    SinTextRot = std::sin(a);
    CosTextRot = std::cos(a);
}

void TSheetPlot::SetTextHeight(double h)
{
    FPlotCanvas->Font.Height = -RoundDevice(h * UnitToPixel);
}

void TSheetPlot::SetTextColor(TColor c)
{
    FPlotCanvas->Font.Color = c;
}

void TSheetPlot::SetTextStyle(TFontStyles s)
{
    FPlotCanvas->Font.Style = s;
}

void TSheetPlot::SetTextOrientation(int32_t angle)
{
    FPlotCanvas->Font.Orientation = RoundDevice(-10.0 * angle);
    FOrientation = angle;
    const double a = angle * std::numbers::pi / 180;
    SinTextRot = std::sin(a);
    CosTextRot = std::cos(a);
}

void TSheetPlot::SetSymbolFont()
{
    // The symbols are shown as their Unicode characters in the current face, which every installed
    // font family covers; a separate symbol face may not exist on the system.
    FPlotCanvas->Font.SymbolCharset = true;
}

double TSheetPlot::GetScriptShift(int32_t kind)
{
    // The shift moves the top of the cell, and script runs are only 0.6 as high. With text height
    // h and the baseline at 0.9 h, a superscript baseline lies 0.18 h - 0.54 h = -0.36 h from the
    // cell top, so 0.54 h above the base line; a subscript ends at -1.08 h, so 0.18 h below it.
    switch (kind) {
    case skSuper:
        return 0.2;
    case skSub:
        return -0.6;
    default:
        // Symbol runs use the glyphs of the base face, which already sit on its baseline.
        return 0;
    }
}

void TSheetPlot::BeginText(double, double, double, double) {}

void TSheetPlot::DevTextOut(TPoint p, TPoint o, const QString &s)
{
    const auto sum = [](int32_t a, int32_t b) {
        // Device points may already sit near the 32-bit limits, so the sum is formed in 64 bits
        // and held in range instead of overflowing.
        return int32_t(std::clamp<int64_t>(int64_t(a) + b, -2147483647, 2147483647));
    };
    FPlotCanvas->TextOut(sum(p.X, o.X), sum(p.Y, o.Y), s);
}

TPlotFont TSheetPlot::TextFont() const
{
    const TFont &f = FPlotCanvas->Font;
    TPlotFont r;
    r.FontName = f.Name;
    // Dividing the whole-number height by UnitToPixel lets SetTextFont multiply it back to the
    // same value, so saving and restoring the font for every run does not make its size drift.
    r.FontSize = std::abs(f.Height) / UnitToPixel;
    r.FontAngle = -RoundDevice(f.Orientation / 10.0);
    r.FontStyle = f.Style;
    r.FontColor = f.Color;
    r.FontType = f.Type;
    return r;
}

double TSheetPlot::TextHeight() const
{
    return std::abs(FPlotCanvas->Font.Height) / UnitToPixel;
}

TColor TSheetPlot::TextColor() const
{
    return FPlotCanvas->Font.Color;
}

TFontStyles TSheetPlot::TextStyle() const
{
    return FPlotCanvas->Font.Style;
}

// ---------------------------------------------------------------------------------------------
// Markup

bool TSheetPlot::IsMarkupChar(QChar c)
{
    return KindOf(c) != 0;
}

void TSheetPlot::NextTextRun(QString &S, QString &Run, int32_t &Kind)
{
    // Each call on a non-empty S removes at least one character, which is what ends the callers'
    // loops. "a^2^b" comes off as "a" (0), "2" (3) and "b" (0).
    Run.clear();
    Kind = 0;
    if (S.isEmpty())
        return;
    const qsizetype n = S.size();
    const QChar m = S[0];
    if (IsMarkupChar(m)) {
        Kind = KindOf(m);
        qsizetype i = 1;
        qsizetype close = -1;
        while (i < n) {
            if (S[i] == m) {
                // A doubled mark inside the run is text and does not close it: "*a**b*c" gives the
                // bold run "a*b" and leaves "c". Other single marks inside are kept as plain
                // characters, so runs do not nest.
                if (i + 1 < n && S[i + 1] == m) {
                    i += 2;
                    continue;
                }
                close = i;
                break;
            }
            ++i;
        }
        // Without a closing mark the run reaches to the end of the text: "^2" is a superscript
        // "2".
        if (close < 0) {
            Run = Undouble(S.mid(1));
            S.clear();
        } else {
            Run = Undouble(S.mid(1, close - 1));
            S.remove(0, close + 1);
        }
        return;
    }
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S[i];
        if (IsMarkupChar(c)) {
            if (i + 1 < n && S[i + 1] == c) {
                i += 2;
                continue;
            }
            // The single mark stays in S, where it opens the next run: "a__b_c" gives the plain
            // run "a_b" and leaves "_c".
            break;
        }
        ++i;
    }
    Run = Undouble(S.left(i));
    S.remove(0, i);
}

void TSheetPlot::SetRunFont(int32_t Kind)
{
    // These changes start from the current font, so the caller has to restore the base font after
    // each run; otherwise a second script run would shrink to 0.36 of the height. Bold and italic
    // replace the whole style, so a bold run in an italic font is not italic.
    switch (Kind) {
    case 1:
        SetTextStyle(TFontStyles{fsBold});
        break;
    case 2:
        SetTextStyle(TFontStyles{fsItalic});
        break;
    case 3:
    case 4:
        SetTextHeight(TextHeight() * 0.6);
        break;
    case 5:
        SetSymbolFont();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Measures

double TSheetPlot::MarkupWidth(const QString &AText)
{
    const TPlotFont base = TextFont();
    QString S = AText, run;
    int32_t kind = 0;
    double w = 0;
    while (!S.isEmpty()) {
        NextTextRun(S, run, kind);
        SetRunFont(kind);
        // Each run is measured in its own font, before the base font returns.
        w += (FPlotCanvas->TextWidthF(run) - FPlotCanvas->Overhang()) / UnitToPixel;
        SetTextFont(base);
    }
    return w;
}

double TSheetPlot::MarkupHeight(const QString &AText)
{
    bool super = false, sub = false;
    QString S = AText, run;
    int32_t kind = 0;
    while (!S.isEmpty()) {
        NextTextRun(S, run, kind);
        super = super || kind == 3;
        sub = sub || kind == 4;
    }
    // Scripts enlarge the line once, however many there are. Text height 0.5 gives 0.6, with a
    // superscript 0.66, and with a subscript as well 0.693.
    double h = std::abs(FPlotCanvas->Font.Height) * 1.2 / UnitToPixel;
    if (super)
        h *= 1.1;
    if (sub)
        h *= 1.05;
    return h;
}

double TSheetPlot::PlainWidth(const QString &AText, bool Strip)
{
    QString s = AText;
    if (Strip) {
        s.remove(u'_');
        s.remove(u'^');
    }
    return FPlotCanvas->TextWidthF(s) / UnitToPixel;
}

double TSheetPlot::ScriptHeight(const QString &AText)
{
    // An empty text is measured as one letter, so that it still has a line's height.
    const QString s = AText.isEmpty() ? QStringLiteral("x") : AText;
    int32_t level = 0, highest = 0, lowest = 0;
    for (QChar c : s) {
        if (c == u'_')
            --level;
        else if (c == u'^')
            ++level;
        highest = std::max(highest, level);
        lowest = std::min(lowest, level);
    }
    return FPlotCanvas->TextHeight(s) / UnitToPixel * std::pow(1.1, highest) *
           std::pow(1.05, std::abs(lowest));
}

TFPoint TSheetPlot::AlignOffset(TTextAlign Align, double w, double b) const
{
    // The offset leads from the anchor to the top-left corner of the text, first as if unrotated:
    // dx along the baseline, dy upward. The meaning of b is the caller's: PlotText passes the
    // height above the baseline, so bottom alignment puts the baseline on the anchor, while
    // PlotComment passes the full markup height.
    double dx = 0, dy = 0;
    switch (Align) {
    case alLeftBottom:
    case alCenterBottom:
    case alRightBottom:
        dy = b;
        break;
    case alLeftCenter:
    case alCenterAll:
    case alRightCenter:
        dy = 0.55 * b;
        break;
    case alLeftTop:
    case alCenterTop:
    case alRightTop:
        dy = 0.1 * b;
        break;
    }
    switch (Align) {
    case alCenterBottom:
    case alCenterAll:
    case alCenterTop:
        dx = -0.5 * w;
        break;
    case alRightBottom:
    case alRightCenter:
    case alRightTop:
        dx = -w;
        break;
    default:
        break;
    }
    // Turned by the current text angle, so the font must be set before. For alCenterBottom with w
    // = 4 and b = 1 this is (-2, 1) at 0 degrees and (-1, -2) at 90.
    return {dx * CosTextRot - dy * SinTextRot, dx * SinTextRot + dy * CosTextRot};
}

// ---------------------------------------------------------------------------------------------
// Text operations

TFPoint TSheetPlot::PlotText(double X, double Y, const QString &AText, TTextAlign Align)
{
    const TPlotFont base = TextFont();
    const double w = MarkupWidth(AText);
    // Taken from the base font before any run changes it, so that script shifts refer to the full
    // text height and not to the reduced one.
    const double a = TextHeight() * 0.9;
    const TFPoint off = AlignOffset(Align, w, a);
    X += off.X;
    Y += off.Y;
    BeginText(X, Y, SinTextRot * a, -CosTextRot * a);
    QString S = AText, run;
    int32_t kind = 0;
    while (!S.isEmpty()) {
        NextTextRun(S, run, kind);
        SetRunFont(kind);
        const double f = GetScriptShift(ShiftKind(kind));
        FPlotCanvas->SetBkMode(FTransText ? bkTransparent : bkOpaque);
        // The shift is perpendicular to the baseline: at 90 degrees a superscript moves left. With
        // a = 0.45, f = 0.2 and 100 device units per sheet unit it is 9 units.
        const TPoint o{RoundDevice(-f * a * SinTextRot * UnitToPixel),
                       RoundDevice(f * a * CosTextRot * UnitToPixel)};
        DevTextOut(DevPoint(X, Y), o, run);
        // The advance has to be measured while the run's font is still set.
        const double m = PlainWidth(run);
        SetTextFont(base);
        X += CosTextRot * m;
        Y += SinTextRot * m;
    }
    // Taking the alignment offset out again gives the anchor moved along the baseline by the
    // advance of the runs.
    return {X - off.X, Y - off.Y};
}

void TSheetPlot::PlotComment(TFPoint APos, const QString &AText, const TTextProperties &Properties)
{
    SetTextFont(Properties.Font);
    FTransText = true;
    const TFPoint p{APos.X + PlotField.Left, APos.Y + PlotField.Bottom};
    const double w = MarkupWidth(AText);
    const double h = MarkupHeight(AText);
    const TFPoint off = AlignOffset(Properties.Align, w, h);
    const TFPoint p0{p.X + off.X, p.Y + off.Y};
    const double c = CosTextRot, s = SinTextRot;
    // Clockwise from the top-left corner when unrotated: (c, s) points along the text and (s, -c)
    // down the cell. With w = 4 and h = 1 at 90 degrees, the corners lie at (0, 0), (0, 4), (1, 4)
    // and (1, 0) from p0.
    const TFPoint corners[4] = {p0,
                                {p0.X + w * c, p0.Y + w * s},
                                {p0.X + w * c + h * s, p0.Y + w * s - h * c},
                                {p0.X + h * s, p0.Y - h * c}};
    TFRect box{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
    for (const TFPoint &q : corners) {
        box.Left = std::min(box.Left, q.X);
        box.Right = std::max(box.Right, q.X);
        box.Bottom = std::min(box.Bottom, q.Y);
        box.Top = std::max(box.Top, q.Y);
    }
    // The outline is the upright box around the turned text, moved back to the coordinates of
    // APos, relative to the lower-left corner of PlotField.
    FLastOutline = {true, OffsetRect(box, {-PlotField.Left, -PlotField.Bottom})};
    SetTextColor(Properties.Font.FontColor);
    PlotText(p, AText, Properties.Align);
}

void TSheetPlot::PlotTextLines(TFPoint APos, const QString &AText, const TTextProperties &Properties)
{
    // An empty text leaves the font and the last outline as they were.
    if (AText.isEmpty())
        return;
    QString text = AText;
    // Pairs go first; replacing a lone carriage return earlier would turn each pair into two line
    // breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    SetTextFont(Properties.Font);
    FTransText = true;
    const double b = APos.X + PlotField.Left, c = APos.Y + PlotField.Bottom;
    double W = 0, H = 0;
    for (const QString &line : lines) {
        W = std::max(W, MarkupWidth(line));
        // One pitch serves all lines, that of the highest, so a single script widens the spacing
        // of the whole block.
        H = std::max(H, MarkupHeight(line));
    }
    const qsizetype n = lines.size();
    const double f = 0.5 * TextHeight();
    // Half a text height pads the left, right and bottom; the top relies on the room within the
    // line pitch. For three lines with H = 0.6 and text height 0.5, the box runs from c - 0.25 to
    // c + 1.8.
    const TFRect box = FRect(b - f, c - f, b + W + f, c + n * H);
    if (!Properties.Transparent)
        PlotArea(box, Properties.BgColor, bsSolid);
    if (Properties.Border)
        PlotBorder(box, Properties.LWidth, Properties.LColor, lsSolid, pmCopy);
    FLastOutline = {true, OffsetRect(box, {-PlotField.Left, -PlotField.Bottom})};
    SetTextColor(Properties.Font.FontColor);
    // The position is the baseline of the last line, and earlier lines stack upward: with three
    // lines and H = 0.6 they stand at c + 1.2, c + 0.6 and c. Blank lines keep their place.
    for (qsizetype i = 0; i < n; ++i)
        PlotText(b, c + double(n - 1 - i) * H, lines[i], alLeftBottom);
}
