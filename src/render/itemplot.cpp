// Drawing of the chart items: data curves with their joins, error bars and marks, best fits, sampled
// functions, bar graphs and histograms, texts, images and drawings. Every drawn item leaves its
// outline and its hit points (relative to the plot field origin) for the screen's hit testing.
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "numerics/numformat.h"
#include "render/curvecache.h"
#include "render/imagekey.h"
#include "render/pieplot.h"
#include "render/sheetplot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Smallest and largest coordinates of the points an item drew; starts empty.
struct TBounds
{
    double MinX = std::numeric_limits<double>::infinity();
    double MinY = std::numeric_limits<double>::infinity();
    double MaxX = -std::numeric_limits<double>::infinity();
    double MaxY = -std::numeric_limits<double>::infinity();

    void Add(TFPoint p)
    {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y))
            return;
        MinX = std::min(MinX, p.X);
        MaxX = std::max(MaxX, p.X);
        MinY = std::min(MinY, p.Y);
        MaxY = std::max(MaxY, p.Y);
    }
    bool Empty() const { return MinX > MaxX; }
    TFRect Relative(TFPoint origin) const
    {
        return FRect(MinX - origin.X, MinY - origin.Y, MaxX - origin.X, MaxY - origin.Y);
    }
};

bool FinitePoint(TFPoint p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

// An axis whose limits give no mapping (an empty or reversed range, or a logarithmic or inverse scale
// whose range touches zero) cannot place a value; items drawn on it show nothing rather than a
// mirrored or collapsed picture.
bool AxisUsable(const TAxisItem &a)
{
    if (!std::isfinite(a.MinVal) || !std::isfinite(a.MaxVal) || !(a.MinVal < a.MaxVal))
        return false;
    switch (a.ScaleType) {
    case stLog:
        return a.MinVal > 0;
    case stInv:
        return a.MinVal > 0 || a.MaxVal < 0;
    default:
        return true;
    }
}

// The axes of an item, found by identity in its chart; null when either is missing, is not an axis or
// cannot place values.
struct TAxes
{
    const TAxisItem *X = nullptr, *Y = nullptr;
    explicit operator bool() const { return X && Y; }
    TFPoint Scale(double x, double y) const { return {X->Scale(x), Y->Scale(y)}; }
};

TAxes FindAxes(const TChart *AChart, int32_t AXID, int32_t AYID)
{
    if (!AChart)
        return {};
    const auto *x = dynamic_cast<const TAxisItem *>(AChart->GetItemFromID(AXID));
    const auto *y = dynamic_cast<const TAxisItem *>(AChart->GetItemFromID(AYID));
    if (!x || !y || !AxisUsable(*x) || !AxisUsable(*y))
        return {};
    return {x, y};
}

// The valid samples of computed curve data, in drawn coordinates.
void ScaleSamples(const std::vector<TFuncSet> &AData, const TAxes &AAxes, std::vector<TFPoint> &APoints)
{
    APoints.clear();
    APoints.reserve(AData.size());
    for (const TFuncSet &s : AData)
        if (s.Valid)
            APoints.push_back(AAxes.Scale(s.x, s.y));
}

void SetHitPoints(THitData &AHit, const std::vector<TFPoint> &APoints, TFPoint AOrigin)
{
    AHit.Available = true;
    AHit.Data.clear();
    AHit.Data.reserve(APoints.size());
    for (const TFPoint &p : APoints)
        if (FinitePoint(p))
            AHit.Data.push_back({p.X - AOrigin.X, p.Y - AOrigin.Y});
}

} // namespace

// ---------------------------------------------------------------------------------------------

void TSheetPlot::PlotItem(TChartItem *AItem)
{
    if (!AItem)
        return;
    switch (AItem->ItemType()) {
    case itAxis:
        SetTextTransparency(true);
        PlotAxis(static_cast<TAxisItem *>(AItem));
        break;
    case itCurve:
        PlotCurve(static_cast<TCurveItem *>(AItem));
        break;
    case itFit:
        PlotFit(static_cast<TFitItem *>(AItem));
        break;
    case itGraph:
        PlotGraph(static_cast<TGraphItem *>(AItem));
        break;
    case itFunction:
        PlotFunction(static_cast<TFunctionItem *>(AItem));
        break;
    case itText:
        PlotTextItem(static_cast<TTextItem *>(AItem));
        break;
    case itImage:
        PlotImageItem(static_cast<TImageItem *>(AItem));
        break;
    case itDrawing:
        PlotDrawingItem(static_cast<TDrawingItem *>(AItem));
        break;
    case itNone:
        break;
    }
}

namespace {

// Curves with fewer points draw faster than a key is compared.
constexpr size_t CacheMinPoints = 20000;

// Everything besides the canvas mapping that what a curve leaves on the device depends on: its
// table (its place, size and a sample of its values; edits that keep all of them are caught by the
// view, which drops the cache after every change), its properties, its axes' mapping, the field,
// the clip window and the ground of its marks.
std::vector<double> CurveKey(const TCurveItem &AItem, const TAxes &AAxes, const std::vector<double> &AState)
{
    const TCurveProperties &P = AItem.Properties;
    const TDataArray &data = AItem.DataTable.Data;
    std::vector<double> k(AState);
    k.reserve(k.size() + 64 * 6 + 40);
    k.insert(k.end(), {double(reinterpret_cast<uintptr_t>(data.data())), double(data.size()),
                       double(AItem.DataTable.DataCols.bits()), double(AItem.ItemID()), double(P.JoinMode),
                       double(P.LStyle), P.LWidth, double(P.LColor), double(P.ErrorBars.bits()), P.EWidth,
                       double(P.EColor), double(P.SymType), P.SymSize, double(P.MColor)});
    for (const TAxisItem *a : {AAxes.X, AAxes.Y})
        k.insert(k.end(), {double(a->ScaleType), a->MinVal, a->MaxVal, a->Scale(a->MinVal),
                           a->Scale(a->MaxVal), a->Scale((a->MinVal + a->MaxVal) / 2)});
    if (!data.empty()) {
        for (size_t i = 0; i <= 64; ++i) {
            const TData &d = data[std::min(data.size() - 1, i * (data.size() / 64))];
            k.insert(k.end(), {d.Val.X, d.Val.Y, d.PErr.X, d.PErr.Y, d.MErr.X, d.MErr.Y});
        }
        const TData &d = data.back();
        k.insert(k.end(), {d.Val.X, d.Val.Y, d.PErr.X, d.PErr.Y, d.MErr.X, d.MErr.Y});
    }
    return k;
}

// Keys compare NaN samples as equal.
bool SameKey(const std::vector<double> &a, const std::vector<double> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]) && !(std::isnan(a[i]) && std::isnan(b[i])))
            return false;
    return true;
}

} // namespace

void TSheetPlot::PlotCurve(TCurveItem *AItem)
{
    const TAxes axes = FindAxes(FChart, AItem->XAxID, AItem->YAxID);
    if (!axes) {
        // Nothing drawn: nothing to find under the mouse either.
        AItem->HitData.Available = false;
        return;
    }
    const TCurveProperties &P = AItem->Properties;
    const TDataTable &table = AItem->DataTable;
    const size_t n = table.Data.size();
    const TFPoint origin{PlotField.Left, PlotField.Bottom};
    const TColor back = FChart->ChartColor();
    const bool bars = !P.ErrorBars.isEmpty();

    // A spline has few points, and dashes set their pen on the way: neither is worth keeping.
    TCurveCacheEntry *cache = nullptr;
    bool replay = false;
    if (FCurveCache && n >= CacheMinPoints && P.JoinMode != jmSpline &&
        (P.JoinMode == jmNone || P.LStyle == lsSolid || P.LStyle == lsNone)) {
        std::vector<double> key =
            CurveKey(*AItem, axes,
                     {ChartField.Left, ChartField.Top, ChartField.Right, ChartField.Bottom, FClipWin.Left,
                      FClipWin.Top, FClipWin.Right, FClipWin.Bottom, double(FClip), FMinDist, UnitToPixel,
                      double(FLineMode), double(back), double(SheetBackground())});
        cache = &FCurveCache->Entries[AItem];
        replay = SameKey(cache->Key, key);
        if (!replay) {
            *cache = TCurveCacheEntry();
            cache->Key = std::move(key);
        }
    }

    std::vector<TFPoint> points;
    if (!replay) {
        points.reserve(n);
        for (const TData &d : table.Data)
            points.push_back(axes.Scale(d.Val.X, d.Val.Y));
    }

    SetClip(true);
    std::vector<TFPoint> spline;
    if (P.JoinMode != jmNone) {
        SetLineWidth(P.LWidth);
        SetLineColor(P.LColor);
        if (replay) {
            if (P.LStyle == lsSolid) {
                SetLineWidth(P.LWidth);
                ReplayOps(cache->Join);
                FPlotCanvas->Pen.Style = cache->JoinStyle;
                FPlotCanvas->Pen.Mode = cache->JoinMode;
            }
        } else if (P.JoinMode == jmLine) {
            FRecord = cache ? &cache->Join : nullptr;
            PlotStyledPolyline(points, P.LWidth, P.LStyle);
            FRecord = nullptr;
            if (cache) {
                cache->JoinStyle = FPlotCanvas->Pen.Style;
                cache->JoinMode = FPlotCanvas->Pen.Mode;
            }
        } else {
            ScaleSamples(AItem->SplineData.Data, axes, spline);
            PlotStyledPolyline(spline, P.LWidth, P.LStyle);
        }
    }

    // Error bars are clipped like the marks: a bar ends at the field's edge, without a cap there (on a
    // logarithmic axis an end at or below zero lies far below the paper). All bars share one pen, so
    // they are drawn as the union of their lines: where thousands fall into one device column, the
    // file gets one bar instead of thousands.
    if (bars && replay) {
        SetLineWidth(P.EWidth);
        SetLineColor(P.EColor);
        ReplayOps(cache->Bars);
        FPlotCanvas->Pen.Style = cache->BarStyle;
        FPlotCanvas->Pen.Mode = cache->BarMode;
    } else if (bars) {
        SetLineWidth(P.EWidth);
        SetLineColor(P.EColor);
        BeginLineUnion();
        const TDataCols cols = table.DataCols;
        const double cap = P.SymSize / 2;
        for (size_t i = 0; i < n; ++i) {
            const TData &d = table.Data[i];
            if (P.ErrorBars.contains(ebShowX)) {
                const double y = points[i].Y;
                if (cols.contains(dcErrSX))
                    PlotErrorBar(ebHorz, y, axes.X->Scale(d.Val.X + d.PErr.X),
                                 axes.X->Scale(d.Val.X - d.PErr.X), cap);
                else if (cols.contains(dcErrAX))
                    PlotErrorBar(ebHorz, y, axes.X->Scale(d.Val.X + d.PErr.X),
                                 axes.X->Scale(d.Val.X - d.MErr.X), cap);
            }
            if (P.ErrorBars.contains(ebShowY)) {
                const double x = points[i].X;
                if (cols.contains(dcErrSY))
                    PlotErrorBar(ebVert, x, axes.Y->Scale(d.Val.Y + d.PErr.Y),
                                 axes.Y->Scale(d.Val.Y - d.PErr.Y), cap);
                else if (cols.contains(dcErrAY))
                    PlotErrorBar(ebVert, x, axes.Y->Scale(d.Val.Y + d.PErr.Y),
                                 axes.Y->Scale(d.Val.Y - d.MErr.Y), cap);
            }
        }
        FRecord = cache ? &cache->Bars : nullptr;
        EndLineUnion();
        FRecord = nullptr;
        if (cache) {
            cache->BarStyle = FPlotCanvas->Pen.Style;
            cache->BarMode = FPlotCanvas->Pen.Mode;
        }
    }

    TBounds bounds;
    if (replay) {
        if (cache->HasBounds) {
            bounds.Add({cache->Bounds.Left, cache->Bounds.Bottom});
            bounds.Add({cache->Bounds.Right, cache->Bounds.Top});
        }
        if (P.SymType != stNone)
            DrawMarks(cache->Marks, P.SymType, P.SymSize, P.LWidth, P.MColor, back);
    } else {
        for (const TFPoint &p : points)
            bounds.Add(p);
        if (P.SymType != stNone) {
            std::vector<TPoint> marks = MarkPoints(points, P.SymSize);
            DrawMarks(marks, P.SymType, P.SymSize, P.LWidth, P.MColor, back);
            if (cache)
                cache->Marks = std::move(marks);
        }
        if (cache && !bounds.Empty()) {
            cache->HasBounds = true;
            cache->Bounds = FRect(bounds.MinX, bounds.MinY, bounds.MaxX, bounds.MaxY);
        }
    }
    if (n > 0 && !bounds.Empty())
        AItem->SetOutLine(bounds.Relative(origin));

    THitData &hit = AItem->HitData;
    if (P.JoinMode == jmSpline) {
        if (!AItem->SplineData.Data.empty())
            SetHitPoints(hit, spline, origin);
        else
            hit = THitData();
    } else if (n > 0) {
        // Large tables keep every k-th point, so that hit testing stays quick.
        const size_t limit = size_t(std::max(1, HitPoints));
        const size_t k = n > limit ? n / limit : 1;
        hit.Available = true;
        hit.Data.clear();
        hit.Data.reserve(n / k + 1);
        for (size_t i = 0; i < n; i += k) {
            const TFPoint p = replay ? axes.Scale(table.Data[i].Val.X, table.Data[i].Val.Y) : points[i];
            if (FinitePoint(p))
                hit.Data.push_back({p.X - origin.X, p.Y - origin.Y});
        }
    } else {
        hit = THitData();
    }
}

void TSheetPlot::PlotFit(TFitItem *AItem)
{
    const auto *curve = dynamic_cast<const TCurveItem *>(FChart->GetItemFromID(AItem->CurveID));
    const TAxes axes = curve ? FindAxes(FChart, curve->XAxID, curve->YAxID) : TAxes();
    if (!AItem->FitData.Computed || !axes) {
        AItem->HitData.Available = false;
        return;
    }
    const TFitProperties &P = AItem->Properties;
    const TFPoint origin{PlotField.Left, PlotField.Bottom};
    SetClip(true);
    std::vector<TFPoint> points;
    ScaleSamples(AItem->FitData.Data, axes, points);
    SetLineColor(P.LColor);
    PlotStyledPolyline(points, P.LWidth, P.LStyle);
    TBounds bounds;
    for (const TFPoint &p : points)
        bounds.Add(p);
    if (!bounds.Empty())
        AItem->SetOutLine(bounds.Relative(origin));
    SetHitPoints(AItem->HitData, points, origin);
    AItem->HitData.Available = !AItem->FitData.Data.empty();
}

void TSheetPlot::PlotFunction(TFunctionItem *AItem)
{
    const TAxes axes = FindAxes(FChart, AItem->XAxID, AItem->YAxID);
    if (!AItem->FuncData.Computed || !axes) {
        AItem->HitData.Available = false;
        return;
    }
    const TFunctionProperties &P = AItem->Properties;
    const TFPoint origin{PlotField.Left, PlotField.Bottom};
    SetClip(true);
    SetLineColor(P.LColor);
    SetLineWidth(P.LWidth);
    // Where the formula is undefined the line breaks: joining the defined pieces across the gap
    // would draw the function where it has no value.
    std::vector<TFPoint> points;
    points.reserve(AItem->FuncData.Data.size());
    constexpr double gap = std::numeric_limits<double>::quiet_NaN();
    for (const TFuncSet &s : AItem->FuncData.Data)
        points.push_back(s.Valid ? axes.Scale(s.x, s.y) : TFPoint{gap, gap});
    PlotStyledPolyline(points, P.LWidth, P.LStyle);
    TBounds bounds;
    for (const TFPoint &p : points)
        bounds.Add(p);
    if (!bounds.Empty())
        AItem->SetOutLine(bounds.Relative(origin));
    SetHitPoints(AItem->HitData, points, origin);
    AItem->HitData.Available = !AItem->FuncData.Data.empty();
}

void TSheetPlot::PlotGraph(TGraphItem *AItem)
{
    if (AItem->GraphType == gtPie) {
        PlotPieChart(*this, *AItem); // fills the chart's field, needs no axis
        return;
    }
    const TAxes axes = FindAxes(FChart, AItem->XAxID, AItem->YAxID);
    if (!axes) {
        AItem->HitData.Available = false;
        return;
    }
    const TGraphProperties &P = AItem->Properties;
    const TFPoint origin{PlotField.Left, PlotField.Bottom};
    THitData &hit = AItem->HitData;
    SetClip(false);

    if (AItem->GraphType == gtBar) {
        std::vector<TFPoint> points;
        points.reserve(AItem->DataTable.Data.size());
        TBounds bounds;
        // Bars rise from the chart's bottom edge, whatever value lies there.
        const double bottom = ChartField.Bottom + P.LWidth / 2;
        for (const TData &d : AItem->DataTable.Data) {
            const TFPoint p = axes.Scale(d.Val.X, d.Val.Y);
            if (!FinitePoint(p))
                continue;
            points.push_back(p);
            bounds.Add(p);
            const double left = p.X - P.BWidth / 2 + P.BOffset, right = p.X + P.BWidth / 2 + P.BOffset;
            if (P.Transparent)
                PlotBorder(left, bottom, right, p.Y, P.LWidth, P.LColor);
            else
                PlotRect(left, bottom, right, p.Y, P.LWidth, P.LColor, P.BColor);
        }
        if (!bounds.Empty())
            AItem->SetOutLine(
                FRect(bounds.MinX - P.BWidth / 2 + P.BOffset - origin.X, ChartField.Bottom - origin.Y,
                      bounds.MaxX + P.BWidth / 2 + P.BOffset - origin.X, bounds.MaxY - origin.Y));
        SetHitPoints(hit, points, origin);
        return;
    }
    if (AItem->GraphType != gtHisto)
        return;

    const int32_t S = P.Stripes;
    const std::vector<int32_t> &counts = AItem->HistData.Data;
    if (!AItem->HistData.Computed || S <= 0 || counts.size() < size_t(S)) {
        hit.Available = false;
        return;
    }
    // The classes divide the chart's width; the x axis does not place them.
    const double L = ChartField.Left, W = ChartField.Right - ChartField.Left;
    const double y0 = std::max(axes.Y->Scale(0), ChartField.Bottom);
    auto edge = [&](int32_t i) { return L + double(i) * W / double(S); };
    std::vector<double> heights(static_cast<size_t>(S));
    for (int32_t i = 0; i < S; ++i)
        heights[size_t(i)] = axes.Y->Scale(counts[size_t(i)]);

    // The staircase: up at the left edge, across each class, down at the right edge.
    std::vector<TFPoint> stairs;
    stairs.reserve(size_t(2 * S + 2));
    stairs.push_back({L, y0});
    for (int32_t i = 0; i < S; ++i) {
        stairs.push_back({edge(i), heights[size_t(i)]});
        stairs.push_back({edge(i + 1), heights[size_t(i)]});
    }
    stairs.push_back({L + W, y0});

    // All classes are filled as one area under the staircase. Touching rectangles, one per class,
    // leave a faint seam on every smoothing device (screen, PDF, SVG, PNG) where their common edge falls
    // inside a pixel, and rounding to device units takes away any small overlap.
    if (!P.Transparent && std::all_of(stairs.begin(), stairs.end(), FinitePoint)) {
        std::vector<TPoint> area;
        area.reserve(stairs.size());
        for (const TFPoint &p : stairs)
            area.push_back(DevPoint(p));
        FPlotCanvas->Brush.Style = bsSolid;
        SetFillColor(P.BColor);
        SetLineColor(clNone);
        DevPolygon(area, true);
    }
    SetLineColor(P.LColor);
    if (y0 > ChartField.Bottom)
        PlotLine(L, y0, L + W, y0, P.LWidth);

    for (size_t i = 1; i < stairs.size(); ++i)
        PlotLine(stairs[i - 1].X, stairs[i - 1].Y, stairs[i].X, stairs[i].Y, P.LWidth);

    hit.Available = true;
    hit.Data.clear();
    for (const TFPoint &p : stairs)
        hit.Data.push_back({p.X - origin.X, p.Y - origin.Y});
    double top = y0;
    for (double h : heights)
        if (std::isfinite(h))
            top = std::max(top, h);
    AItem->SetOutLine(FRect(L - origin.X, y0 - origin.Y, L + W - origin.X, top - origin.Y));
}

void TSheetPlot::PlotTextItem(TTextItem *AItem)
{
    ClearLastOutline();
    const TFPoint pos = AItem->Position();
    switch (AItem->TextType) {
    case ttText:
        PlotTextLines(pos, AItem->Text, AItem->Properties);
        break;
    case ttComment:
        PlotComment(pos, AItem->Text, AItem->Properties);
        break;
    case ttLegend:
        if (AItem->MoreEntries.empty()) {
            if (TChartItem *target = FChart->GetItemFromID(AItem->CurveID))
                PlotLegend(pos, AItem->Text, AItem->Options.contains(toSymbol), FChart->ChartColor(),
                           AItem->Properties, target);
        } else {
            // A removed object loses its row; undoing the removal brings it back.
            const auto present = [this](int32_t AID) {
                TChartItem *it = FChart->GetItemFromID(AID);
                return it && !it->Deleted() ? it : nullptr;
            };
            std::vector<TLegendRow> rows{{AItem->Text, present(AItem->CurveID)}};
            for (const TTextItem::TLegendEntry &e : AItem->MoreEntries)
                rows.push_back({e.Text, present(e.ItemID)});
            PlotLegend(pos, rows, AItem->Options.contains(toSymbol), FChart->ChartColor(), AItem->Properties);
        }
        break;
    case ttFitResult:
        if (auto *fit = dynamic_cast<TFitItem *>(FChart->GetItemFromID(AItem->CurveID))) {
            // The message is plain text: its "!" and the markers of a description are not markup.
            const QString text =
                fit->FitData.Computed
                    ? fit->GetFitString(AItem->Options)
                    : EscapeMarkup(FormatOne(_("No best-fit from %s available!"), fit->GetDescription()));
            PlotTextLines(pos, text, AItem->Properties);
        }
        break;
    }
    if (LastOutline().Valid)
        AItem->SetOutLine(LastOutline().Rect);
}

void TSheetPlot::PlotImageItem(TImageItem *AItem)
{
    const TFloatArea area = OffsetArea(AItem->Area(), {PlotField.Left, PlotField.Bottom});
    PlotImage(area, AItem->Transparent ? TransparentKeyed(AItem->Image()) : AItem->Image());
    if (AItem->Border)
        PlotBorder(area, AItem->LWidth, AItem->LColor);
}

void TSheetPlot::PlotDrawingItem(TDrawingItem *AItem)
{
    const TFPoint origin{PlotField.Left, PlotField.Bottom};
    if (AItem->DrawingType == dtRect)
        PlotDrawingRect(OffsetRect(AItem->Rectangle(), origin), AItem->Properties);
    else
        PlotDrawingLine(AddPoints(AItem->StartPoint(), origin), AddPoints(AItem->EndPoint(), origin),
                        AItem->Properties);
}
