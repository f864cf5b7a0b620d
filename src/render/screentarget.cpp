#include "render/screentarget.h"

#include "model/items.h"
#include "model/sheet.h"
#include "numerics/numformat.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// The colour of the band around the page, as the desktop paints buttons.
TColor ButtonFace()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return FromQColor(QGuiApplication::palette().color(QPalette::Button));
    return 0xF0F0F0;
}

// Sizes of the rulers on the screen, in pixels: smaller labels cannot be read.
constexpr double RulerLabelPixels = 12;
constexpr double RulerTickPixels = 6;
// Out by one and a half ticks to the label, the label, and a gap to the window's edge.
constexpr double RulerBandPixels = 1.5 * RulerTickPixels + RulerLabelPixels + 5;

} // namespace

TSheetToWindow::TSheetToWindow(TCanvas *ACanvas) : TSheetPlot(ACanvas)
{
    FShowRulers = true;
}

void TSheetToWindow::InitView(TIntSize ASize, TPoint Origin, double Zoom)
{
    InitViewExact(ASize, {double(Origin.X), double(Origin.Y)}, Zoom);
}

void TSheetToWindow::SetRulerBand(double AS)
{
    const double U = UnitToPixel;
    FScreenField = {RoundDevice((PlotField.Left - AS) * U), RoundDevice((PlotField.Top + 0.5 * AS) * U),
                    RoundDevice((PlotField.Right + 0.5 * AS) * U), RoundDevice((PlotField.Bottom - AS) * U)};
}

double TSheetToWindow::FitBand(TIntSize ASize, double Zoom)
{
    const double bw = std::max(1, ASize.Width), bh = std::max(1, ASize.Height);
    auto scale = [&] {
        const double W = std::max<int64_t>(1, int64_t(FScreenField.Right) - FScreenField.Left);
        const double H = std::max<int64_t>(1, int64_t(FScreenField.Top) - FScreenField.Bottom);
        return Zoom * std::min(bw / W, bh / H);
    };
    if (!FShowRulers)
        return scale();
    double S = FRuler.Space;
    SetRulerBand(S);
    double s = scale();
    // The band and the scale depend on each other; a few rounds settle them well below a pixel.
    for (int i = 0; i < 6 && s > 0 && std::isfinite(s); ++i) {
        const double need = std::max(FRuler.Space, RulerBandPixels / (s * UnitToPixel));
        if (std::fabs(need - S) * UnitToPixel * s < 0.25)
            break;
        S = need;
        SetRulerBand(S);
        s = scale();
    }
    return s;
}

void TSheetToWindow::InitViewExact(TIntSize ASize, TFPoint Origin, double Zoom)
{
    if (!std::isfinite(Zoom) || Zoom <= 0)
        Zoom = 1;
    Zoom = std::clamp(Zoom, MinZoom, MaxZoom);
    const double ox = (std::isfinite(Origin.X) ? std::clamp(Origin.X, 0.0, 100.0) : 0.0) / 100.0;
    const double oy = (std::isfinite(Origin.Y) ? std::clamp(Origin.Y, 0.0, 100.0) : 0.0) / 100.0;

    const double s = FitBand(ASize, Zoom);
    FScale = s;
    const double bw = std::max(1, ASize.Width), bh = std::max(1, ASize.Height);
    const double W = double(FScreenField.Right) - FScreenField.Left;
    const double H = double(FScreenField.Top) - FScreenField.Bottom;
    // A page smaller than the box sits in its middle; a larger one shows the part the scroll
    // position chooses (half a pixel of difference counts as fitting).
    const double cw = W * s, ch = H * s;
    const double left =
        cw <= bw + 0.5 ? FScreenField.Left - (bw - cw) / 2 / s : FScreenField.Left + ox * (W - bw / s);
    const double top =
        ch <= bh + 0.5 ? FScreenField.Top + (bh - ch) / 2 / s : FScreenField.Top - oy * (H - bh / s);
    FPlotCanvas->SetMapModeScaled({left, top}, s);

    // Five pixels, measured without rounding to device units: at a high zoom they are less than one.
    const QPointF p0 = FPlotCanvas->DeviceToLogical({0, 0});
    const QPointF p5 = FPlotCanvas->DeviceToLogical({5, 0});
    HitDelta = std::fabs(p5.x() - p0.x()) / UnitToPixel;
    if (!(HitDelta > 0) || !std::isfinite(HitDelta))
        HitDelta = 0.1;
    const double paperWidth = PrintField.Width / UnitToPixel;
    HitPoints = int32_t(std::clamp(std::nearbyint(paperWidth / HitDelta), 1.0, 1.0e7));
}

TPoint TSheetToWindow::ViewToWindow(TPoint Pt) const
{
    return FPlotCanvas->DPtoLP(Pt);
}

TPoint TSheetToWindow::WindowToView(TPoint Pt) const
{
    return FPlotCanvas->LPtoDP(Pt);
}

TFPoint TSheetToWindow::ViewToUnit(TPoint Pt) const
{
    const TPoint l = ViewToWindow(Pt);
    return {l.X / UnitToPixel, l.Y / UnitToPixel};
}

void TSheetToWindow::ViewToUnit(TPoint Pt, double &X, double &Y) const
{
    const TFPoint u = ViewToUnit(Pt);
    X = u.X;
    Y = u.Y;
}

TPoint TSheetToWindow::UnitToView(TFPoint UPos) const
{
    return WindowToView(DevPoint(UPos));
}

double TSheetToWindow::FitWidthZoom(TIntSize ASize)
{
    // The band depends on the scale: the zoom that fills the width is found by a few rounds.
    double zoom = 1;
    for (int i = 0; i < 6; ++i) {
        const double s = FitBand(ASize, zoom);
        const double W = double(FScreenField.Right) - FScreenField.Left;
        if (!(s > 0) || !(W > 0))
            break;
        const double next = std::clamp(zoom * std::max(1, ASize.Width) / (W * s), MinZoom, MaxZoom);
        if (std::fabs(next - zoom) < 1e-6 * zoom)
            break;
        zoom = next;
    }
    return std::max(1.0, zoom);
}

TIntSize TSheetToWindow::PageExtent(TIntSize ASize, double Zoom)
{
    if (!std::isfinite(Zoom) || Zoom <= 0)
        Zoom = 1;
    Zoom = std::clamp(Zoom, MinZoom, MaxZoom);
    const double s = FitBand(ASize, Zoom);
    const double W = double(FScreenField.Right) - FScreenField.Left;
    const double H = double(FScreenField.Top) - FScreenField.Bottom;
    return {int32_t(std::lround(std::min(W * s, 1e9))), int32_t(std::lround(std::min(H * s, 1e9)))};
}

TPoint TSheetToWindow::UnitToView(double X, double Y) const
{
    return UnitToView(TFPoint{X, Y});
}

// ---------------------------------------------------------------------------------------------
// Page and rulers

void TSheetToWindow::BeginSheet()
{
    NoClipWin();
    if (FSheet) {
        SetPenWidth(DevLength(FSheet->DefaultLineWidth()));
        SetLineColor(FSheet->DefaultLineColor());
        SetTextFont(FSheet->DefTextFont());
    }
    FPlotCanvas->Brush.Style = bsSolid;
    if (FShowRulers) {
        SetFillColor(ButtonFace());
        DevFillRect(FScreenField);
    }
    SetFillColor(FSheet ? FSheet->SheetColor() : clWhite);
    DevFillRect(FSheetField);
    if (FShowRulers) {
        PlotRuler(true);
        PlotRuler(false);
    }
    FPenStat = psMove;
    DevMoveTo({0, 0});
}

void TSheetToWindow::PlotRuler(bool AVertical)
{
    // The sheet's ruler in sheet units, but never smaller on the screen than can be read.
    TPlotFont font = FRuler.Font;
    double T = FRuler.TmLength;
    if (FScale > 0 && std::isfinite(FScale)) {
        const double unitPx = FScale * UnitToPixel;
        font.FontSize = std::max(font.FontSize, RulerLabelPixels / unitPx);
        T = std::max(T, RulerTickPixels / unitPx);
    }
    SetTextFont(font);
    SetTextColor(FRuler.Font.FontColor);
    SetLineWidth(FRuler.LineWidth);
    SetTextTransparency(true);
    const double c = AVertical ? PlotField.Left : PlotField.Bottom;
    const double start = AVertical ? PlotField.Bottom : PlotField.Left;
    const double R = AVertical ? PlotField.Top - PlotField.Bottom : PlotField.Right - PlotField.Left;
    const QChar sep =
        !FRulerSeparator.isNull() ? FRulerSeparator : (FSheet ? FSheet->DecimalSeparator() : QChar(u'.'));
    SetTextOrientation(AVertical ? 90 : 0);

    // A step of 1, 2 or 5 times a power of ten gives five to twenty labels.
    if (R > 0 && std::isfinite(R) && T > 0) {
        const double p = std::pow(10.0, std::floor(std::log10(R) - 0.05));
        const double d = R / p <= 2.1 ? 0.2 * p : (R / p <= 5.1 ? 0.5 * p : p);
        const double q = d / T;
        const int e = q <= 4.4 ? 2 : (q <= 9.9 ? 5 : 10);
        const double f = d / e;
        const int n = RoundDevice(std::floor(R / f + 0.1));
        // Labels that would run into each other are written on every second, fifth, tenth … major
        // tick only.
        const double labelWidth = PlainWidth(FormatFixed(R, FRuler.Precision, sep)) * 1.4;
        int every = 1;
        for (int k : {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000}) {
            every = k;
            if (d * k >= labelWidth)
                break;
        }
        for (int i = 0; i <= n; ++i) {
            const double h = i * f;
            if (h > R + 0.01 * f)
                break;
            const double s = start + h;
            const bool major = std::fabs(h - std::trunc(h * 1.000001 / d) * d) < f / 2;
            const double len = major ? T : 0.5 * T;
            if (AVertical)
                PlotLine(c, s, c - len, s);
            else
                PlotLine(s, c, s, c - len);
            if (!major || std::lround(h / d) % every != 0)
                continue;
            const double v = std::fabs(h) < 0.1 * f ? 0 : h;
            const QString label = FormatFixed(v, FRuler.Precision, sep);
            if (AVertical)
                PlotText(c - 1.5 * T, s, label, alCenterBottom);
            else
                PlotText(s, c - 1.5 * T, label, alCenterTop);
        }
    }
    if (AVertical)
        PlotLine(c, start, c, start + R);
    else
        PlotLine(start, c, start + R, c);
    SetTextOrientation(0);
}

// ---------------------------------------------------------------------------------------------
// Items under the mouse

TChartItem *TSheetToWindow::ItemAt(TChartItemIndex AItemIndex) const
{
    if (!FSheet || AItemIndex.ChartNr < 0 || AItemIndex.ChartNr >= FSheet->ChartCount())
        return nullptr;
    const TChart *chart = FSheet->GetChart(AItemIndex.ChartNr);
    return chart ? chart->GetChartItem(AItemIndex.ItemNr) : nullptr;
}

void TSheetToWindow::PlotOutline(int ChartNdx, int ItemNdx)
{
    if (!FSheet || ChartNdx < 0 || ChartNdx >= FSheet->ChartCount())
        return;
    const TChart *chart = FSheet->GetChart(ChartNdx);
    const TChartItem *item = chart->GetChartItem(ItemNdx);
    const TFRect r = item ? item->OutLine() : AreaToRect(chart->InnerArea());
    // The mark lies over the finished page: no chart's clip window applies.
    NoClipWin();
    PlotBorder(OffsetRect(r, {PlotField.Left, PlotField.Bottom}), FSheet->DefaultLineWidth(), 0x0000FF,
               lsDashed, pmNotXor);
}

TItemAction TSheetToWindow::GetItemFromPos(TFPoint APos, TChartItemIndex &AItemIndex) const
{
    AItemIndex = {-1, -1};
    if (!FSheet)
        return iaNone;
    const TFPoint p{APos.X - PlotField.Left, APos.Y - PlotField.Bottom};
    // Charts are drawn in list order, each with its items, and items are not clipped to their chart:
    // the topmost object is looked for first, from the last chart down. A chart with a background
    // hides what lies below it; the empty space of a transparent chart is taken only when nothing
    // below shows an item there.
    TChartItemIndex space{-1, -1};
    for (int c = FSheet->ChartCount() - 1; c >= 0; --c) {
        const TChart *chart = FSheet->GetChart(c);
        if (!chart->Visible() || chart->Deleted())
            continue;
        TItemAction result = iaNone;
        int found = -1;
        // Topmost first: an item drawn later must offer a stronger action to lose its place.
        for (int i = chart->ItemCount() - 1; i >= 0; --i) {
            const TChartItem *item = chart->GetChartItem(i);
            if (!item->Visible() || item->Deleted())
                continue;
            const TItemAction a = item->HitsItem(p, HitDelta);
            if (a > result) {
                found = i;
                result = a;
            }
        }
        if (found >= 0) {
            AItemIndex = {c, found};
            return result;
        }
        if (!chart->IsInChart(p))
            continue;
        if (chart->ChartColor() >= 0) {
            AItemIndex = {c, -1};
            return iaNone;
        }
        if (space.ChartNr < 0)
            space = {c, -1};
    }
    AItemIndex = space;
    return iaNone;
}

void TSheetToWindow::MoveItem(TFPoint Pos1, TFPoint Pos2, TChartItemIndex AItemIndex, TItemAction ItemAction)
{
    TChartItem *item = ItemAt(AItemIndex);
    if (!item || !item->IsMoveable())
        return;
    const TFPoint offset{Pos2.X - Pos1.X, Pos2.Y - Pos1.Y};
    if (!std::isfinite(offset.X) || !std::isfinite(offset.Y))
        return;
    switch (ItemAction) {
    case iaMoveSS:
    case iaMoveStart:
        item->MoveStart(offset);
        break;
    case iaMoveSE:
        item->MoveStartEnd(offset);
        break;
    case iaMoveES:
        item->MoveEndStart(offset);
        break;
    case iaMoveEE:
    case iaMoveEnd:
        item->MoveEnd(offset);
        break;
    default:
        item->MovePos(offset);
        break;
    }
}

bool TSheetToWindow::GetFrame(TChartItemIndex AItemIndex, TRect &AFrame) const
{
    const TChartItem *item = ItemAt(AItemIndex);
    if (!item || !item->IsMoveable())
        return false;
    AFrame = DevRect(OffsetRect(item->OutLine(), {PlotField.Left, PlotField.Bottom}));
    return true;
}

bool TSheetToWindow::GetLine(TChartItemIndex AItemIndex, TRect &AFrame) const
{
    const auto *drawing = dynamic_cast<const TDrawingItem *>(ItemAt(AItemIndex));
    if (!drawing || drawing->DrawingType != dtLine)
        return false;
    const TFPoint origin{PlotField.Left, PlotField.Bottom};
    const TPoint s = DevPoint(AddPoints(drawing->StartPoint(), origin));
    const TPoint e = DevPoint(AddPoints(drawing->EndPoint(), origin));
    AFrame = {s.X, e.Y, e.X, s.Y};
    return true;
}

bool TSheetToWindow::GetRect(TChartItemIndex AItemIndex, TRect &AFrame) const
{
    const auto *drawing = dynamic_cast<const TDrawingItem *>(ItemAt(AItemIndex));
    if (!drawing || drawing->DrawingType != dtRect)
        return false;
    const TFPoint origin{PlotField.Left, PlotField.Bottom};
    const TPoint s = DevPoint(AddPoints(drawing->StartPoint(), origin));
    const TPoint e = DevPoint(AddPoints(drawing->EndPoint(), origin));
    AFrame = {s.X, e.Y, e.X, s.Y};
    return true;
}
