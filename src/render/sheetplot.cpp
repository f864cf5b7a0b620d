#include "render/sheetplot.h"

#include "render/curvecache.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Lines without clipping are still cut to this window (sheet units, far beyond any paper) so that
// device coordinates stay finite and inside 32 bits whatever the data.
constexpr double SafeLimit = 1.0e6;
// More dashes than this in the visible part of one line cannot be told apart from a solid line.
constexpr double MaxDashes = 200000;

bool Finite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// The device points of a million marks: open addressing in one flat table, which a node per point
// and its allocation would make several times slower. RoundDevice never yields INT32_MIN, so a
// point of two INT32_MIN marks a free slot. Points inside a window given beforehand take one bit
// each instead: a curve's points come column by column, and the bits of a column lie together
// where hashed slots would miss the cache at almost every point.
class TPointSet
{
public:
    // Corners inclusive; a window larger than AMaxBits is not worth its bits.
    void SetWindow(TPoint ALow, TPoint AHigh, int64_t AMaxBits)
    {
        const int64_t w = int64_t(AHigh.X) - ALow.X + 1, h = int64_t(AHigh.Y) - ALow.Y + 1;
        if (w <= 0 || h <= 0 || w > AMaxBits / h)
            return;
        FLow = ALow;
        FWidth = uint64_t(w);
        FHeight = uint64_t(h);
        FBits.assign(size_t((w * h + 63) / 64), 0);
    }

    // True when p was not in the set yet.
    bool Insert(TPoint p)
    {
        const uint64_t dx = uint64_t(int64_t(p.X) - FLow.X), dy = uint64_t(int64_t(p.Y) - FLow.Y);
        if (dx < FWidth && dy < FHeight) {
            const uint64_t bit = dx * FHeight + dy;
            uint64_t &word = FBits[size_t(bit / 64)];
            const uint64_t mask = uint64_t(1) << (bit % 64);
            if (word & mask)
                return false;
            word |= mask;
            return true;
        }
        if (2 * (FCount + 1) > FSlots.size())
            Grow();
        const uint64_t key = Key(p);
        for (size_t i = Slot(key);; i = (i + 1) & FMask) {
            if (FSlots[i] == Free) {
                FSlots[i] = key;
                ++FCount;
                return true;
            }
            if (FSlots[i] == key)
                return false;
        }
    }

private:
    static constexpr uint64_t Free = 0x8000000080000000u;
    static uint64_t Key(TPoint p) { return (uint64_t(uint32_t(p.X)) << 32) | uint32_t(p.Y); }
    size_t Slot(uint64_t key) const { return size_t((key * 0x9E3779B97F4A7C15u) >> FShift) & FMask; }
    void Grow()
    {
        std::vector<uint64_t> old(std::max<size_t>(1024, 2 * FSlots.size()), Free);
        old.swap(FSlots);
        FMask = FSlots.size() - 1;
        FShift = 64 - std::countr_zero(FSlots.size());
        for (uint64_t key : old) {
            if (key == Free)
                continue;
            size_t i = Slot(key);
            while (FSlots[i] != Free)
                i = (i + 1) & FMask;
            FSlots[i] = key;
        }
    }

    std::vector<uint64_t> FSlots;
    size_t FMask = 0;
    int FShift = 64;
    size_t FCount = 0;
    TPoint FLow{0, 0};
    uint64_t FWidth = 0, FHeight = 0;
    std::vector<uint64_t> FBits;
};

// Liang–Barsky: the parameter range [t0, t1] of the segment a + t (b - a), 0 <= t <= 1, that lies in
// the window (borders count as inside). Returns false when nothing of it does. Which border cut the
// segment is returned so that the cut point can be put exactly on it.
enum TCut { cutNone, cutLeft, cutRight, cutBottom, cutTop };

bool ClipSegment(double ax, double ay, double bx, double by, const TFRect &w, double &t0, double &t1,
                 TCut &cut0, TCut &cut1)
{
    const double dx = bx - ax, dy = by - ay;
    t0 = 0;
    t1 = 1;
    cut0 = cut1 = cutNone;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - w.Left, w.Right - ax, ay - w.Bottom, w.Top - ay};
    const TCut side[4] = {cutLeft, cutRight, cutBottom, cutTop};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1)
                return false;
            if (r > t0) {
                t0 = r;
                cut0 = side[i];
            }
        } else {
            if (r < t0)
                return false;
            if (r < t1) {
                t1 = r;
                cut1 = side[i];
            }
        }
    }
    return true;
}

TFPoint CutPoint(double ax, double ay, double bx, double by, double t, TCut cut, const TFRect &w)
{
    TFPoint p{ax + t * (bx - ax), ay + t * (by - ay)};
    switch (cut) {
    case cutLeft:
        p.X = w.Left;
        break;
    case cutRight:
        p.X = w.Right;
        break;
    case cutBottom:
        p.Y = w.Bottom;
        break;
    case cutTop:
        p.Y = w.Top;
        break;
    case cutNone:
        break;
    }
    return p;
}

} // namespace

TSheetPlot::TSheetPlot(TCanvas *ACanvas) : FPlotCanvas(ACanvas)
{
    UnitToPixel = 100;
    FShowRulers = false;
    FTransText = false;
    FClip = false;
    FVisibleWin = FRect(-SafeLimit, -SafeLimit, SafeLimit, SafeLimit);
    FLastOutline.Valid = false;
}

TSheetPlot::~TSheetPlot() = default;

void TSheetPlot::SetCurveCaching(bool AOn)
{
    if (!AOn)
        FCurveCache.reset();
    else if (!FCurveCache)
        FCurveCache = std::make_unique<TCurveCache>();
}

void TSheetPlot::ClearCurveCache()
{
    if (FCurveCache)
        FCurveCache->Entries.clear();
}

void TSheetPlot::ReplayOps(std::span<const TDevOp> AOps)
{
    for (const TDevOp &op : AOps) {
        if (op.Line)
            DevLineTo(op.P);
        else
            DevMoveTo(op.P);
    }
}

// ---------------------------------------------------------------------------------------------
// Units

TPoint TSheetPlot::DevPoint(double x, double y) const
{
    return {RoundDevice(x * UnitToPixel), RoundDevice(y * UnitToPixel)};
}

int32_t TSheetPlot::DevLength(double v) const
{
    return RoundDevice(v * UnitToPixel);
}

TRect TSheetPlot::DevRect(const TFRect &r) const
{
    return {DevLength(r.Left), DevLength(r.Top), DevLength(r.Right), DevLength(r.Bottom)};
}

// ---------------------------------------------------------------------------------------------
// Set-up

void TSheetPlot::InitGeometry(TPlotUnit AUnit, TFloatSize APaper, const TFRect &AMargin)
{
    FUnit = AUnit;
    const double U = UnitToPixel;
    if (AUnit == puInch) {
        FMinDist = 0.001;
    } else {
        FMinDist = 0.01;
    }
    FRuler = DefaultRuler(AUnit);
    PlotField =
        FRect(AMargin.Left, AMargin.Bottom, APaper.Width - AMargin.Right, APaper.Height - AMargin.Top);
    FClipWin = PlotField;
    // The border keeps what the screen shows around the paper (the rulers) inside.
    const double border = 0.1 * std::max(std::fabs(APaper.Width), std::fabs(APaper.Height));
    FVisibleWin =
        FRect(std::max(-SafeLimit, -border), std::max(-SafeLimit, -border),
              std::min(SafeLimit, APaper.Width + border), std::min(SafeLimit, APaper.Height + border));
    FSheetField = DevRect(PlotField);
    if (FShowRulers) {
        const double S = FRuler.Space;
        FScreenField = {RoundDevice((PlotField.Left - S) * U), RoundDevice((PlotField.Top + 0.5 * S) * U),
                        RoundDevice((PlotField.Right + 0.5 * S) * U),
                        RoundDevice((PlotField.Bottom - S) * U)};
    } else {
        FScreenField = FSheetField;
    }
    PrintField = {RoundDevice(APaper.Width * U), RoundDevice(APaper.Height * U)};
    HitPoints = 50;
    HitDelta = 0.1;
}

void TSheetPlot::SetClipWin(const TFRect &AClipWin)
{
    FClipWin = AClipWin;
    FClip = true;
}

// ---------------------------------------------------------------------------------------------
// Pen and fill (device level)

void TSheetPlot::SetPenWidth(int32_t w)
{
    FPlotCanvas->Pen.Width = w;
}

void TSheetPlot::SetLineColor(TColor c)
{
    FPlotCanvas->Pen.Color = c;
}

void TSheetPlot::SetFillColor(TColor c)
{
    FPlotCanvas->Brush.Color = c;
}

double TSheetPlot::LineWidth() const
{
    return FPlotCanvas->Pen.Width / UnitToPixel;
}

void TSheetPlot::SetLineWidth(double w)
{
    SetPenWidth(DevLength(w));
}

TColor TSheetPlot::LineColor() const
{
    return FPlotCanvas->Pen.Color;
}

// ---------------------------------------------------------------------------------------------
// Figures (device level)

void TSheetPlot::DevMoveTo(TPoint p)
{
    FPlotCanvas->MoveTo(p.X, p.Y);
}

void TSheetPlot::DevLineTo(TPoint p)
{
    FPlotCanvas->LineTo(p.X, p.Y);
}

void TSheetPlot::DevCircle(TPoint centre, int32_t radius, bool filled)
{
    FPlotCanvas->Brush.Style = filled ? bsSolid : bsClear;
    FPlotCanvas->Ellipse(centre.X - radius, centre.Y - radius, centre.X + radius, centre.Y + radius);
}

void TSheetPlot::DevSquare(TPoint centre, int32_t half, bool filled)
{
    FPlotCanvas->Brush.Style = filled ? bsSolid : bsClear;
    FPlotCanvas->Rectangle(centre.X - half, centre.Y - half, centre.X + half, centre.Y + half);
}

void TSheetPlot::DevPolygon(std::span<const TPoint> points, bool filled)
{
    FPlotCanvas->Brush.Style = filled ? bsSolid : bsClear;
    FPlotCanvas->Polygon(points);
}

void TSheetPlot::DevFillRect(const TRect &r)
{
    FPlotCanvas->FillRect(r);
}

void TSheetPlot::DevDrawBitmap(const TRect &r, const QImage &bitmap)
{
    FPlotCanvas->StretchDraw(r, bitmap);
}

// ---------------------------------------------------------------------------------------------
// The pen state machine

void TSheetPlot::OutMove(TPoint p)
{
    if (FRecord)
        FRecord->push_back({false, p});
    DevMoveTo(p);
}

void TSheetPlot::OutLine(TPoint p)
{
    if (FRecord)
        FRecord->push_back({true, p});
    DevLineTo(p);
}

void TSheetPlot::EmitMove(TPoint p)
{
    if (FUnion.Active) {
        FUnion.Pos = p;
        return;
    }
    if (!FRun.Active) {
        OutMove(p);
        return;
    }
    FlushColumnRun();
    OutMove(p);
    FRun.Count = 1;
    FRun.X = p.X;
    FRun.Low = FRun.High = FRun.Last = p;
    FRun.LowIdx = FRun.HighIdx = 0;
}

void TSheetPlot::EmitLine(TPoint p)
{
    if (FUnion.Active) {
        const TPoint a = FUnion.Pos;
        if (a.X == p.X)
            AddSpan(FUnion.Columns, FUnion.ColumnLast, {a.X, std::min(a.Y, p.Y), std::max(a.Y, p.Y)});
        else if (a.Y == p.Y)
            AddSpan(FUnion.Rows, FUnion.RowLast, {a.Y, std::min(a.X, p.X), std::max(a.X, p.X)});
        else
            FUnion.Slanted.push_back({a, p});
        FUnion.Pos = p;
        return;
    }
    if (!FRun.Active) {
        OutLine(p);
        return;
    }
    if (FRun.Count > 0 && p.X == FRun.X) {
        // Same device column: remember the extremes and the last point, draw them when the run ends.
        if (p.Y < FRun.Low.Y) {
            FRun.Low = p;
            FRun.LowIdx = FRun.Count;
        }
        if (p.Y > FRun.High.Y) {
            FRun.High = p;
            FRun.HighIdx = FRun.Count;
        }
        FRun.Last = p;
        ++FRun.Count;
        return;
    }
    FlushColumnRun();
    OutLine(p);
    FRun.Count = 1;
    FRun.X = p.X;
    FRun.Low = FRun.High = FRun.Last = p;
    FRun.LowIdx = FRun.HighIdx = 0;
}

void TSheetPlot::FlushColumnRun()
{
    if (FRun.Count > 1) {
        // The first point of the run was drawn when it came; the others follow in drawing order.
        const int32_t lastIdx = FRun.Count - 1;
        struct
        {
            int32_t Idx;
            TPoint P;
        } keep[3] = {{FRun.LowIdx, FRun.Low}, {FRun.HighIdx, FRun.High}, {lastIdx, FRun.Last}};
        std::sort(std::begin(keep), std::end(keep),
                  [](const auto &a, const auto &b) { return a.Idx < b.Idx; });
        int32_t done = 0;
        for (const auto &k : keep) {
            if (k.Idx > done) {
                OutLine(k.P);
                done = k.Idx;
            }
        }
    }
    FRun.Count = 0;
}

void TSheetPlot::PlotLineTo(double x, double y, TPenStat APenStat)
{
    FPlotCanvas->Pen.Style = psSolid;
    FPlotCanvas->Pen.Mode = FLineMode;
    if (APenStat != psLast)
        FPenStat = APenStat;
    if (!Finite(x, y)) {
        // Nothing to draw to or from this point; the line resumes with a move at the next one.
        FLineBroken = true;
        return;
    }
    if (FPenStat == psMove || FLineBroken) {
        FLineBroken = false;
        EmitMove(DevPoint(x, y));
        FLastX = x;
        FLastY = y;
        return;
    }
    if (FClip && !FKeepPoint && std::fabs(x - FLastX) < FMinDist && std::fabs(y - FLastY) < FMinDist)
        return; // thinned: the last point stays where it was
    const TFRect safe = FRect(-SafeLimit, -SafeLimit, SafeLimit, SafeLimit);
    const TFRect &w = FClip ? FClipWin : safe;
    double t0, t1;
    TCut c0, c1;
    // A segment with both ends outside may still cross the window: its visible part is drawn.
    if (ClipSegment(FLastX, FLastY, x, y, w, t0, t1, c0, c1)) {
        if (t0 > 0)
            EmitMove(DevPoint(CutPoint(FLastX, FLastY, x, y, t0, c0, w)));
        if (t1 < 1)
            EmitLine(DevPoint(CutPoint(FLastX, FLastY, x, y, t1, c1, w)));
        else
            EmitLine(DevPoint(x, y));
    }
    FLastX = x;
    FLastY = y;
}

void TSheetPlot::PlotPolyline(std::span<const TFPoint> points)
{
    if (points.empty())
        return;
    FRun = TColumnRun{};
    FRun.Active = true;
    bool first = true;
    for (const TFPoint &p : points) {
        // The line ends where its last point is, however close the point before it lies.
        FKeepPoint = &p == &points.back();
        PlotLineTo(p.X, p.Y, first ? psMove : psDraw);
        first = false;
    }
    FKeepPoint = false;
    FlushColumnRun();
    FRun.Active = false;
}

void TSheetPlot::PlotLine(double x1, double y1, double x2, double y2)
{
    PlotLineTo(x1, y1, psMove);
    PlotLineTo(x2, y2, psDraw);
}

void TSheetPlot::PlotLine(double x1, double y1, double x2, double y2, double LnWidth)
{
    SetLineWidth(LnWidth);
    PlotLine(x1, y1, x2, y2);
}

void TSheetPlot::PlotLine(double x1, double y1, double x2, double y2, double LnWidth, TLineStyle Style)
{
    switch (Style) {
    case lsNone:
        return;
    case lsSolid:
        PlotLine(x1, y1, x2, y2, LnWidth);
        return;
    case lsDashed:
    case lsDotted:
        break;
    }
    // A dash pattern is measured in line widths: without a width there is no pattern to draw.
    if (!(LnWidth > 0) || !std::isfinite(LnWidth) || !Finite(x1, y1) || !Finite(x2, y2))
        return;
    SetPenWidth(std::max(1, DevLength(LnWidth)));
    const double L = std::hypot(x2 - x1, y2 - y1);
    const double P = (Style == lsDashed ? 10 : 3) * LnWidth;
    const double f = Style == lsDashed ? 0.5 : 0.3;
    const double periods = std::nearbyint(L / P);
    if (!(periods >= 1) || !std::isfinite(periods))
        return;
    // The pattern is walked only over the periods that can be seen, so a line reaching far beyond the
    // paper (a hostile chart area, say) costs no more than its visible part; the dashes keep the places
    // they have on the whole line.
    double t0, t1;
    TCut c0, c1;
    if (!ClipSegment(x1, y1, x2, y2, FClip ? FClipWin : FVisibleWin, t0, t1, c0, c1))
        return;
    const double iFirst = std::max(0.0, std::floor(t0 * periods) - 1);
    const double iLast = std::min(periods - 1, std::ceil(t1 * periods));
    if (iLast - iFirst > MaxDashes) {
        PlotLine(x1, y1, x2, y2);
        return;
    }
    for (double i = iFirst; i <= iLast; ++i) {
        const double a = i / periods, b = (i + f) / periods;
        PlotLine(x1 + a * (x2 - x1), y1 + a * (y2 - y1), x1 + b * (x2 - x1), y1 + b * (y2 - y1));
    }
}

void TSheetPlot::PlotStyledPolyline(std::span<const TFPoint> points, double LnWidth, TLineStyle Style)
{
    switch (Style) {
    case lsNone:
        return;
    case lsSolid:
        SetLineWidth(LnWidth);
        PlotPolyline(points);
        return;
    case lsDashed:
    case lsDotted:
        break;
    }
    if (!(LnWidth > 0) || !std::isfinite(LnWidth))
        return;
    SetPenWidth(std::max(1, DevLength(LnWidth)));
    const double period = (Style == lsDashed ? 10 : 3) * LnWidth;
    const double fraction = Style == lsDashed ? 0.5 : 0.3;
    const size_t n = points.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && !Finite(points[i].X, points[i].Y))
            ++i;
        size_t j = i;
        while (j < n && Finite(points[j].X, points[j].Y))
            ++j;
        if (j - i >= 2)
            PlotDashedRun(points.subspan(i, j - i), period, fraction);
        i = j;
    }
}

void TSheetPlot::PlotDashedRun(std::span<const TFPoint> points, double Period, double Fraction)
{
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i)
        length += std::hypot(points[i].X - points[i - 1].X, points[i].Y - points[i - 1].Y);
    if (!(length > 0))
        return;
    if (!std::isfinite(length)) {
        PlotPolyline(points); // far beyond any paper: only its visible part is drawn
        return;
    }
    // Whole periods and one more dash fill the path exactly; a path shorter than a dash is one dash.
    const double periods = std::max(0.0, std::nearbyint((length - Fraction * Period) / Period));
    const double period = length / (periods + Fraction);
    const double dash = Fraction * period;
    const TFRect &w = FClip ? FClipWin : FVisibleWin;
    // Dash k covers [k period, k period + dash] of the path's length. A dash that reaches the end of
    // a segment goes on through the corner as one pen path.
    double s = 0, open = -1;
    for (size_t m = 1; m < points.size(); ++m) {
        const TFPoint a = points[m - 1], b = points[m];
        const double l = std::hypot(b.X - a.X, b.Y - a.Y);
        if (!(l > 0))
            continue;
        double t0, t1;
        TCut c0, c1;
        double next = -1;
        // Only the dashes of the visible part are walked, so a path reaching far beyond the paper
        // costs no more than what can be seen.
        if (ClipSegment(a.X, a.Y, b.X, b.Y, w, t0, t1, c0, c1)) {
            const double kFirst = std::floor((s + t0 * l) / period);
            const double kLast = std::floor((s + t1 * l) / period);
            if (kLast - kFirst > MaxDashes) {
                PlotLine(a.X, a.Y, b.X, b.Y);
            } else {
                auto at = [&](double u) {
                    const double t = (u - s) / l;
                    return TFPoint{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
                };
                for (double k = kFirst; k <= kLast; ++k) {
                    const double d0 = std::max(k * period, s), d1 = std::min(k * period + dash, s + l);
                    if (d1 < d0)
                        continue;
                    if (!(k == open && d0 == s))
                        PlotLineTo(at(d0), psMove);
                    // The end of a dash is never thinned away: every dash keeps its whole length.
                    const bool corner = d1 == s + l;
                    FKeepPoint = !corner || m + 1 == points.size();
                    PlotLineTo(corner ? b : at(d1), psDraw);
                    FKeepPoint = false;
                    if (corner)
                        next = k;
                }
            }
        }
        open = next;
        s += l;
    }
}

// ---------------------------------------------------------------------------------------------
// Marks and error bars

TSheetPlot::TMarkSize TSheetPlot::MarkSize(double MarkSz, double LnWidth) const
{
    const double U = UnitToPixel;
    return {std::max(1, RoundDevice(U * LnWidth)), RoundDevice(U * 0.6 * MarkSz),
            RoundDevice(U * 0.5 * MarkSz), RoundDevice(U * 0.333 * MarkSz), RoundDevice(U * 0.577 * MarkSz)};
}

void TSheetPlot::PlotMark(double x, double y, TSymbolType Mark, double MarkSz, double LnWidth, TColor AColor,
                          TColor BColor)
{
    // Far beyond any paper a mark cannot be seen, and its corners would leave 32 bits.
    if (!Finite(x, y) || !std::isfinite(MarkSz) || std::fabs(x) > SafeLimit || std::fabs(y) > SafeLimit ||
        std::fabs(MarkSz) > SafeLimit)
        return;
    if (FClip && (x < FClipWin.Left || x > FClipWin.Right || y < FClipWin.Bottom || y > FClipWin.Top))
        return;
    DrawMark(DevPoint(x, y), Mark, MarkSize(MarkSz, LnWidth), AColor,
             BColor < 0 ? SheetBackground() : BColor);
}

void TSheetPlot::DrawMark(TPoint P, TSymbolType Mark, const TMarkSize &S, TColor AColor, TColor Ground)
{
    SetPenWidth(S.Pen);
    const int32_t X = P.X, Y = P.Y;
    SetFillColor(Ground);
    SetLineColor(Ground);
    DevCircle(P, S.Ground, true);
    SetFillColor(AColor);
    SetLineColor(AColor);
    const int32_t c = S.C, d = S.D, e = S.E;
    switch (Mark) {
    case stDot:
        DevCircle(P, c, true);
        break;
    case stDiamond:
    case stODiamond: {
        const TPoint diamond[4] = {{X - c, Y}, {X, Y - c}, {X + c, Y}, {X, Y + c}};
        DevPolygon(diamond, Mark == stDiamond);
        break;
    }
    case stTriangle:
    case stOTriangle: {
        const TPoint triangle[3] = {{X - e, Y - d}, {X, Y + 2 * d}, {X + e, Y - d}};
        DevPolygon(triangle, Mark == stTriangle);
        break;
    }
    case stSquare:
        DevSquare(P, c, true);
        break;
    case stDelta:
    case stODelta: {
        const TPoint delta[3] = {{X - e, Y + d}, {X, Y - 2 * d}, {X + e, Y + d}};
        DevPolygon(delta, Mark == stDelta);
        break;
    }
    case stCircle:
        DevCircle(P, c, false);
        break;
    case stOSquare:
        DevSquare(P, c, false);
        break;
    case stPlus:
        DevMoveTo({X - c, Y});
        DevLineTo({X + c, Y});
        DevMoveTo({X, Y + c});
        DevLineTo({X, Y - c});
        break;
    case stCross:
        DevMoveTo({X - c, Y - c});
        DevLineTo({X + c, Y + c});
        DevMoveTo({X - c, Y + c});
        DevLineTo({X + c, Y - c});
        break;
    case stNone:
        break;
    }
    DevMoveTo(P);
}

void TSheetPlot::PlotMarks(std::span<const TFPoint> points, TSymbolType Mark, double MarkSz, double LnWidth,
                           TColor AColor, TColor BColor)
{
    const std::vector<TPoint> marks = MarkPoints(points, MarkSz);
    DrawMarks(marks, Mark, MarkSz, LnWidth, AColor, BColor);
}

std::vector<TPoint> TSheetPlot::MarkPoints(std::span<const TFPoint> points, double MarkSz) const
{
    // What PlotMark refuses for every point.
    if (!std::isfinite(MarkSz) || std::fabs(MarkSz) > SafeLimit)
        return {};
    // Only marks that PlotMark would draw take part, so that a hidden mark never hides a visible one.
    const auto drawn = [&](const TFPoint &p) {
        if (!Finite(p.X, p.Y) || std::fabs(p.X) > SafeLimit || std::fabs(p.Y) > SafeLimit)
            return false;
        return !(FClip && (p.X < FClipWin.Left || p.X > FClipWin.Right || p.Y < FClipWin.Bottom ||
                           p.Y > FClipWin.Top));
    };
    // From the last point backward: a device point already seen is covered by a later mark.
    std::vector<TPoint> marks;
    TPointSet later;
    if (FClip) {
        // Every mark drawn lies in the window; bits up to the size of a table of slots.
        const TPoint a = DevPoint(FClipWin.Left, FClipWin.Bottom), b = DevPoint(FClipWin.Right, FClipWin.Top);
        later.SetWindow({std::min(a.X, b.X), std::min(a.Y, b.Y)}, {std::max(a.X, b.X), std::max(a.Y, b.Y)},
                        64 * int64_t(points.size()));
    }
    for (size_t i = points.size(); i-- > 0;) {
        if (!drawn(points[i]))
            continue;
        const TPoint d = DevPoint(points[i]);
        if (later.Insert(d))
            marks.push_back(d);
    }
    std::reverse(marks.begin(), marks.end());
    return marks;
}

void TSheetPlot::DrawMarks(std::span<const TPoint> marks, TSymbolType Mark, double MarkSz, double LnWidth,
                           TColor AColor, TColor BColor)
{
    if (!std::isfinite(MarkSz) || std::fabs(MarkSz) > SafeLimit)
        return;
    const TMarkSize size = MarkSize(MarkSz, LnWidth);
    const TColor ground = BColor < 0 ? SheetBackground() : BColor;
    const int64_t reach = std::max({std::abs(int64_t(size.Ground)), std::abs(int64_t(size.C)),
                                    2 * std::abs(int64_t(size.D)), std::abs(int64_t(size.E))}) +
                          size.Pen;
    const auto drawOne = [&](TCanvas &c) {
        TCanvas *own = std::exchange(FPlotCanvas, &c);
        DrawMark({0, 0}, Mark, size, AColor, ground);
        FPlotCanvas = own;
    };
    // Lines of the thinnest pen are stepped pixel by pixel, and which pixels a step takes jumps with
    // the smallest shift, so copies of open outlines made at a rounded offset would not match them.
    // Fills, curves and wide pens change smoothly with the offset.
    const QTransform &m = FPlotCanvas->Mapping();
    const bool thinPen = size.Pen <= 1 || size.Pen * std::sqrt(std::fabs(m.determinant())) < 1;
    const bool openOutline = Mark == stODiamond || Mark == stOTriangle || Mark == stOSquare ||
                             Mark == stODelta || Mark == stPlus || Mark == stCross;
    if (!marks.empty() && reach <= INT32_MAX && !(thinPen && openOutline) &&
        FPlotCanvas->DrawStamped(marks, int32_t(reach), drawOne)) {
        DevMoveTo(marks.back());
        return;
    }
    for (const TPoint &p : marks)
        DrawMark(p, Mark, size, AColor, ground);
}

void TSheetPlot::PlotDot(double x, double y, TColor AColor)
{
    if (!Finite(x, y) || std::fabs(x) > SafeLimit || std::fabs(y) > SafeLimit)
        return;
    SetLineColor(AColor);
    const TPoint p = DevPoint(x, y);
    DevMoveTo(p);
    DevLineTo({p.X + 1, p.Y});
}

void TSheetPlot::PlotErrorBar(TErrBarDirection Dir, double Position, double PError, double MError,
                              double Size)
{
    const bool vert = Dir == ebVert;
    // With clipping on, a bar ends at the window's edge; an end beyond it has no cap there. A cap whose
    // end lies inside is drawn whole, as marks are.
    const auto capShown = [&](double end) {
        if (!FClip)
            return true;
        return vert ? end >= FClipWin.Bottom && end <= FClipWin.Top
                    : end >= FClipWin.Left && end <= FClipWin.Right;
    };
    if (FClip && !(vert ? Position >= FClipWin.Left && Position <= FClipWin.Right
                        : Position >= FClipWin.Bottom && Position <= FClipWin.Top))
        return;
    if (vert)
        PlotLine(Position, PError, Position, MError);
    else
        PlotLine(PError, Position, MError, Position);
    const bool caps[2] = {capShown(PError), capShown(MError)};
    const bool clip = FClip;
    FClip = false;
    for (int i = 0; i < 2; ++i) {
        if (!caps[i])
            continue;
        const double end = i == 0 ? PError : MError;
        if (vert)
            PlotLine(Position - Size, end, Position + Size, end);
        else
            PlotLine(end, Position - Size, end, Position + Size);
    }
    FClip = clip;
}

void TSheetPlot::PlotErrorBar(TErrBarDirection Dir, double Position, double PError, double MError,
                              double Size, double LnWidth)
{
    SetPenWidth(std::max(1, DevLength(LnWidth)));
    PlotErrorBar(Dir, Position, PError, MError, Size);
}

namespace {

// Keys remembered for joining spans at once (see TUnion).
constexpr size_t UnionSlots = 4096;

// Spans in order of their key and then their start. Keys of one picture lie within a few thousand
// device units, so a counting pass by key and small sorts within each key beat one sort of a
// million spans.
template<class TSpan>
void SortSpans(std::vector<TSpan> &ASpans)
{
    const auto byStart = [](const TSpan &a, const TSpan &b) {
        return a.Lo < b.Lo || (a.Lo == b.Lo && a.Hi < b.Hi);
    };
    if (ASpans.size() < 2)
        return;
    int32_t lo = ASpans.front().Key, hi = lo;
    for (const TSpan &s : ASpans) {
        lo = std::min(lo, s.Key);
        hi = std::max(hi, s.Key);
    }
    const uint64_t range = uint64_t(int64_t(hi) - lo) + 1;
    if (range > 4 * uint64_t(ASpans.size()) + 65536) {
        std::sort(ASpans.begin(), ASpans.end(), [&](const TSpan &a, const TSpan &b) {
            return a.Key < b.Key || (a.Key == b.Key && byStart(a, b));
        });
        return;
    }
    std::vector<uint32_t> start(size_t(range) + 1, 0);
    for (const TSpan &s : ASpans)
        ++start[size_t(int64_t(s.Key) - lo) + 1];
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<TSpan> sorted(ASpans.size());
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (const TSpan &s : ASpans)
        sorted[next[size_t(int64_t(s.Key) - lo)]++] = s;
    for (size_t k = 0; k + 1 < start.size(); ++k)
        if (start[k + 1] - start[k] > 1)
            std::sort(sorted.begin() + start[k], sorted.begin() + start[k + 1], byStart);
    ASpans.swap(sorted);
}

} // namespace

void TSheetPlot::BeginLineUnion()
{
    FUnion = TUnion{};
    FUnion.Active = true;
    FUnion.ColumnLast.assign(UnionSlots, 0);
    FUnion.RowLast.assign(UnionSlots, 0);
}

void TSheetPlot::AddSpan(std::vector<TSpan> &ASpans, std::vector<uint32_t> &ALast, TSpan ASpan)
{
    uint32_t &last = ALast[size_t(uint32_t(ASpan.Key) % UnionSlots)];
    if (last > 0) {
        TSpan &s = ASpans[last - 1];
        if (s.Key == ASpan.Key && ASpan.Lo <= s.Hi && ASpan.Hi >= s.Lo) {
            s.Lo = std::min(s.Lo, ASpan.Lo);
            s.Hi = std::max(s.Hi, ASpan.Hi);
            return;
        }
    }
    ASpans.push_back(ASpan);
    last = uint32_t(ASpans.size());
}

void TSheetPlot::EndLineUnion()
{
    if (!FUnion.Active)
        return;
    FUnion.Active = false;
    // A stroke is its line widened by the pen: strokes of overlapping or touching lines on one column
    // (or row) together are the stroke of the joined line, whatever the pen's ends look like.
    const auto drawUnion = [&](std::vector<TSpan> &spans, bool column) {
        SortSpans(spans);
        const auto draw = [&](const TSpan &s) {
            OutMove(column ? TPoint{s.Key, s.Lo} : TPoint{s.Lo, s.Key});
            OutLine(column ? TPoint{s.Key, s.Hi} : TPoint{s.Hi, s.Key});
        };
        size_t i = 0;
        while (i < spans.size()) {
            TSpan cur = spans[i++];
            while (i < spans.size() && spans[i].Key == cur.Key && spans[i].Lo <= cur.Hi)
                cur.Hi = std::max(cur.Hi, spans[i++].Hi);
            draw(cur);
        }
    };
    drawUnion(FUnion.Columns, true);
    drawUnion(FUnion.Rows, false);
    for (const auto &[a, b] : FUnion.Slanted) {
        OutMove(a);
        OutLine(b);
    }
    FUnion = TUnion{};
}

// ---------------------------------------------------------------------------------------------
// Areas, borders, rectangles, images

void TSheetPlot::PlotArea(double x1, double y1, double x2, double y2, TColor AColor, TBrushStyle AStyle)
{
    if (!Finite(x1, y1) || !Finite(x2, y2))
        return;
    FPlotCanvas->Brush.Style = AStyle;
    SetFillColor(AColor);
    TRect r;
    r.Left = DevLength(x1);
    r.Bottom = DevLength(y1);
    r.Right = DevLength(x2);
    r.Top = DevLength(y2);
    DevFillRect(r);
}

void TSheetPlot::PlotArea(const TFRect &ARect, TColor AColor, TBrushStyle AStyle)
{
    PlotArea(ARect.Left, ARect.Bottom, ARect.Right, ARect.Top, AColor, AStyle);
}

void TSheetPlot::PlotArea(const TFloatArea &AArea, TColor AColor, TBrushStyle AStyle)
{
    PlotArea(AArea.Left, AArea.Bottom, AArea.Left + AArea.Width, AArea.Bottom + AArea.Height, AColor, AStyle);
}

void TSheetPlot::PlotBorder(const TFRect &ARect)
{
    PlotLineTo(ARect.Left, ARect.Bottom, psMove);
    PlotLineTo(ARect.Left, ARect.Top, psDraw);
    PlotLineTo(ARect.Right, ARect.Top, psDraw);
    PlotLineTo(ARect.Right, ARect.Bottom, psDraw);
    PlotLineTo(ARect.Left, ARect.Bottom, psDraw);
}

void TSheetPlot::PlotBorder(const TFloatArea &AArea)
{
    PlotBorder(AreaToRect(AArea));
}

void TSheetPlot::PlotBorder(const TFloatArea &AArea, TColor AColor)
{
    SetLineColor(AColor);
    PlotBorder(AArea);
}

void TSheetPlot::PlotBorder(const TFloatArea &AArea, double ALnWidth, TColor AColor)
{
    SetPenWidth(DevLength(ALnWidth));
    SetLineColor(AColor);
    PlotBorder(AArea);
}

void TSheetPlot::PlotBorder(const TFRect &ARect, TColor AColor)
{
    SetLineColor(AColor);
    PlotBorder(ARect);
}

void TSheetPlot::PlotBorder(double x1, double y1, double x2, double y2, double ALnWidth, TColor AColor)
{
    SetPenWidth(DevLength(ALnWidth));
    SetLineColor(AColor);
    PlotBorder(FRect(x1, y1, x2, y2));
}

void TSheetPlot::PlotBorder(const TFRect &ARect, double ALnWidth, TColor AColor, TLineStyle AStyle,
                            TPenMode AMode)
{
    // The mode holds for the four edges: PlotLineTo would otherwise reset it to copy at every point, and
    // an inverted outline could then not be taken away by drawing it again.
    FLineMode = AMode;
    FPlotCanvas->Pen.Mode = AMode;
    SetLineColor(AColor);
    PlotLine(ARect.Left, ARect.Bottom, ARect.Left, ARect.Top, ALnWidth, AStyle);
    PlotLine(ARect.Left, ARect.Top, ARect.Right, ARect.Top, ALnWidth, AStyle);
    PlotLine(ARect.Right, ARect.Top, ARect.Right, ARect.Bottom, ALnWidth, AStyle);
    PlotLine(ARect.Right, ARect.Bottom, ARect.Left, ARect.Bottom, ALnWidth, AStyle);
    FLineMode = pmCopy;
    FPlotCanvas->Pen.Mode = pmCopy;
}

void TSheetPlot::PlotRect(double x1, double y1, double x2, double y2, double ALnWidth, TColor AColor,
                          TColor BColor)
{
    PlotArea(x1, y1, x2, y2, BColor, bsSolid);
    PlotBorder(x1, y1, x2, y2, ALnWidth, AColor);
}

void TSheetPlot::PlotRect(const TFRect &ARect, double ALnWidth, TColor AColor, TColor BColor)
{
    PlotArea(ARect, BColor, bsSolid);
    PlotBorder(ARect, ALnWidth, AColor, lsSolid, pmCopy);
}

void TSheetPlot::PlotImage(const TFloatArea &AArea, const QImage &AImage)
{
    if (!Finite(AArea.Left, AArea.Bottom) || !Finite(AArea.Width, AArea.Height))
        return;
    DevDrawBitmap(DevRect(AreaToRect(AArea)), AImage);
}

TFPoint TSheetPlot::PlotArrowHead(TFPoint T, TFPoint S, const TDrawingProperties &P)
{
    const double len = PointDistance(T, S);
    const TFPoint u{(T.X - S.X) / len, (T.Y - S.Y) / len};
    const TFPoint n{-u.Y, u.X};
    const TFPoint B{T.X - P.HdLength * u.X, T.Y - P.HdLength * u.Y};
    const double h = P.HdWidth / 2;
    const TPoint head[3] = {DevPoint(T), DevPoint(B.X + h * n.X, B.Y + h * n.Y),
                            DevPoint(B.X - h * n.X, B.Y - h * n.Y)};
    DevPolygon(head, true);
    return B;
}

void TSheetPlot::PlotDrawingLine(TFPoint AStart, TFPoint AEnd, const TDrawingProperties &AProperties)
{
    const TDrawingProperties &P = AProperties;
    // A line without length has no direction for its heads, and nothing to show.
    if (!Finite(AStart.X, AStart.Y) || !Finite(AEnd.X, AEnd.Y) || !(PointDistance(AStart, AEnd) > 0))
        return;
    FPlotCanvas->Brush.Style = bsSolid;
    SetFillColor(P.LColor);
    SetLineColor(P.LColor);
    SetPenWidth(5);
    TFPoint start = AStart, end = AEnd;
    if (P.ArrowStyle == asEnd || P.ArrowStyle == asBoth)
        end = PlotArrowHead(AEnd, AStart, P);
    if (P.ArrowStyle == asBegin || P.ArrowStyle == asBoth)
        start = PlotArrowHead(AStart, AEnd, P);
    NoClipWin();
    SetPenWidth(DevLength(P.LWidth));
    PlotLine(start.X, start.Y, end.X, end.Y, P.LWidth, P.Style);
}

void TSheetPlot::PlotDrawingRect(const TFRect &ARect, const TDrawingProperties &AProperties)
{
    if (!AProperties.Transparent)
        PlotArea(ARect, AProperties.BgColor, bsSolid);
    if (AProperties.Border)
        PlotBorder(ARect, AProperties.LWidth, AProperties.LColor, AProperties.Style, pmCopy);
}

// ---------------------------------------------------------------------------------------------
// Feedback figures

void TSheetPlot::PlotFrame(const TRect &ABorder, TColor ACol, TPenStyle AStyle, TPenMode AMode)
{
    TCanvas &c = *FPlotCanvas;
    const TPen saved = c.Pen;
    c.Pen = TPen{ACol, 1, AStyle, AMode};
    c.MoveTo(ABorder.Left, ABorder.Top);
    c.LineTo(ABorder.Right, ABorder.Top);
    c.LineTo(ABorder.Right, ABorder.Bottom);
    c.MoveTo(ABorder.Left, ABorder.Top);
    c.LineTo(ABorder.Left, ABorder.Bottom);
    c.LineTo(ABorder.Right, ABorder.Bottom);
    c.Flush();
    c.Pen = saved;
}

void TSheetPlot::PlotWay(const TRect &ABorder, TColor ACol, TPenStyle AStyle, TPenMode AMode)
{
    TCanvas &c = *FPlotCanvas;
    const TPen saved = c.Pen;
    c.Pen = TPen{ACol, 1, AStyle, AMode};
    c.MoveTo(ABorder.Left, ABorder.Bottom);
    c.LineTo(ABorder.Right, ABorder.Top);
    c.Flush();
    c.Pen = saved;
}
