// The plot surface of the view window: maps the sheet into a paint box of some pixels with a zoom
// factor and scroll positions, draws rulers beside the plot field, finds the item under a position,
// moves items by mouse offsets and gives the rectangles for rubber-band feedback. It draws on any
// paint device, so a QImage of the window's size stands in for the window in tests.
#pragma once

#include "render/sheetplot.h"

class TSheetToWindow : public TSheetPlot
{
public:
    // Rulers are on.
    explicit TSheetToWindow(TCanvas *ACanvas);

    // Zoom factors are held inside this range, where the mapping still has whole device units to
    // scale and every coordinate stays finite.
    static constexpr double MinZoom = 0.01;
    static constexpr double MaxZoom = 100;

    // The window paints with a new painter each time: the canvas of the current paint. InitView must
    // follow, because the mapping lives in the canvas.
    void SetCanvas(TCanvas *ACanvas) { FPlotCanvas = ACanvas; }

    // Mapping for a paint box of ASize pixels, scroll positions Origin (0 … 100 each) and Zoom (1: the
    // whole sheet with its rulers fits). Call before drawing and before every conversion. A page
    // narrower or lower than the box is centred in that direction, where the scroll position then
    // has no effect. The ruler band widens where the sheet's own would be too narrow for labels that
    // can be read at this scale.
    void InitView(TIntSize ASize, TPoint Origin, double Zoom);
    // The same with scroll positions between the whole steps: a pan leaves the sheet there so that
    // it follows the mouse to the pixel even where one step is many pixels wide.
    void InitViewExact(TIntSize ASize, TFPoint Origin, double Zoom);

    // The zoom at which the page with its rulers fills the width of a box of ASize pixels (1 when
    // the width already limits the whole page).
    double FitWidthZoom(TIntSize ASize);
    // The pixel size of the page with its rulers in a box of ASize pixels at Zoom: where it exceeds
    // the box, the view scrolls.
    TIntSize PageExtent(TIntSize ASize, double Zoom);
    // The decimal separator of the ruler labels; a null character takes the sheet's.
    void SetRulerSeparator(QChar ASeparator) { FRulerSeparator = ASeparator; }

    // Paint-box pixels (origin top-left, y down) to logical device units and back.
    TPoint ViewToWindow(TPoint Pt) const;
    TPoint WindowToView(TPoint Pt) const;
    // Pixels to absolute sheet units and back.
    TFPoint ViewToUnit(TPoint Pt) const;
    void ViewToUnit(TPoint Pt, double &X, double &Y) const;
    TPoint UnitToView(TFPoint UPos) const;
    TPoint UnitToView(double X, double Y) const;
    void UnitToView(TFPoint UPos, TPoint &Pt) const { Pt = UnitToView(UPos); }

    void BeginSheet() override;

    // Marks an item (or, with ItemNdx not an item, the chart's field) with an inverting dashed frame;
    // drawing it again takes it away.
    void PlotOutline(int ChartNdx, int ItemNdx);
    // The object under an absolute sheet position, topmost first: the last visible chart with an
    // item there (of its items the one offering the strongest action, the topmost among equals), or
    // else the topmost chart that holds the position (one with a background hides items below it).
    // ItemNr -1 is the chart itself, ChartNr -1 no chart.
    TItemAction GetItemFromPos(TFPoint APos, TChartItemIndex &AItemIndex) const;
    // Applies a mouse move from Pos1 to Pos2 (sheet units) as ItemAction says.
    void MoveItem(TFPoint Pos1, TFPoint Pos2, TChartItemIndex AItemIndex, TItemAction ItemAction);
    // Logical rectangles for the feedback figures: the outline of a movable item, the two ends of a
    // line (Left/Bottom the start, Right/Top the end) and the corners of a rectangle drawing.
    bool GetFrame(TChartItemIndex AItemIndex, TRect &AFrame) const;
    bool GetLine(TChartItemIndex AItemIndex, TRect &AFrame) const;
    bool GetRect(TChartItemIndex AItemIndex, TRect &AFrame) const;

    // Hit tolerance (5 pixels in sheet units) and hit point limit of the last InitView.
    double GetHitDelta() const { return HitDelta; }
    int32_t GetHitPoints() const { return HitPoints; }
    bool ShowRulers() const { return FShowRulers; }

private:
    void PlotRuler(bool AVertical);
    // The screen field with a ruler band of AS sheet units (left and below; half of it right and
    // above).
    void SetRulerBand(double AS);
    // Widens the band as the scale (pixels per device unit) for a box of ASize at Zoom needs it, and
    // returns that scale.
    double FitBand(TIntSize ASize, double Zoom);

    double FScale = 0; // pixels per device unit of the last InitView
    QChar FRulerSeparator;
    TChartItem *ItemAt(TChartItemIndex AItemIndex) const;
};
