// The drawing engine: turns drawing requests in sheet units (lines, dashed lines, marks, error bars,
// areas, borders, images, arrows, texts with markup) into a few device-level operations on integer
// device units (one hundredth of a sheet unit, y upward). Targets (screen, printer, PostScript …)
// override only the device-level operations; all drawing logic stays here.
#pragma once

#include "model/types.h"
#include "render/canvas.h"

#include <QImage>
#include <QString>

#include <memory>
#include <span>
#include <utility>
#include <vector>

class TSheet;
class TChart;
class TChartItem;
class TAxisItem;
class TCurveItem;
class TFitItem;
class TFunctionItem;
class TGraphItem;
class TTextItem;
class TImageItem;
class TDrawingItem;

struct TCurveCache;

// A device move (Line false) or line, as the pen state machine emits it.
struct TDevOp
{
    bool Line;
    TPoint P;
};

// Script shift kinds of text runs (GetScriptShift).
enum TScriptKind { skNone = 0, skSuper = 1, skSub = 2, skSymbol = 3 };

class TSheetPlot
{
public:
    explicit TSheetPlot(TCanvas *ACanvas);
    virtual ~TSheetPlot();
    TSheetPlot(const TSheetPlot &) = delete;
    TSheetPlot &operator=(const TSheetPlot &) = delete;

    // ---- Device-level operations: a target overrides these and nothing else of the drawing.
    // Font state (text.cpp)
    virtual void SetTextFont(const TPlotFont &Value);
    virtual void SetTextHeight(double h);
    virtual void SetTextColor(TColor c);
    virtual void SetTextStyle(TFontStyles s);
    virtual void SetTextOrientation(int32_t angle);
    virtual void SetSymbolFont();
    // Shift of a run's cell in units of 0.9 × the text height, positive upward.
    virtual double GetScriptShift(int32_t kind);
    // Pen and fill
    virtual void SetPenWidth(int32_t w);
    virtual void SetLineColor(TColor c);
    virtual void SetFillColor(TColor c);
    // Figures in device units
    virtual void DevMoveTo(TPoint p);
    virtual void DevLineTo(TPoint p);
    virtual void DevCircle(TPoint centre, int32_t radius, bool filled);
    virtual void DevSquare(TPoint centre, int32_t half, bool filled);
    virtual void DevPolygon(std::span<const TPoint> points, bool filled);
    virtual void DevFillRect(const TRect &r);
    // Start of a text; (x, y) is the top-left corner of its first cell in sheet units, (dx, dy) the
    // vector from there to the start of the baseline.
    virtual void BeginText(double x, double y, double dx, double dy);
    // A text run whose cell's top-left corner is p + o.
    virtual void DevTextOut(TPoint p, TPoint o, const QString &s);
    virtual void DevDrawBitmap(const TRect &r, const QImage &bitmap);
    virtual void BeginSheet();
    virtual void InitSheet(TSheet *ASheet);

    // ---- Set-up
    void InitChart(TChart *AChart);
    void SetClipWin(const TFRect &AClipWin);
    void NoClipWin() { FClip = false; }
    bool Clip() const { return FClip; }
    void SetClip(bool on) { FClip = on; }
    const TFRect &ClipWin() const { return FClipWin; }
    const TRect &SheetField() const { return FSheetField; }
    const TRect &ScreenField() const { return FScreenField; }
    TCanvas *PlotCanvas() const { return FPlotCanvas; }
    TSheet *Sheet() const { return FSheet; }
    TChart *Chart() const { return FChart; }
    double MinDist() const { return FMinDist; }

    // Sheet units to device units: round half to even, non-finite values give 0 and huge ones are held
    // inside 32 bits.
    TPoint DevPoint(double x, double y) const;
    TPoint DevPoint(TFPoint p) const { return DevPoint(p.X, p.Y); }
    int32_t DevLength(double v) const;
    TRect DevRect(const TFRect &r) const;

    double LineWidth() const;
    void SetLineWidth(double w);
    TColor LineColor() const;

    TPlotFont TextFont() const;
    double TextHeight() const;
    TColor TextColor() const;
    TFontStyles TextStyle() const;
    int32_t TextOrientation() const { return FOrientation; }
    bool TextTransparency() const { return FTransText; }
    void SetTextTransparency(bool on) { FTransText = on; }
    const TOutline &LastOutline() const { return FLastOutline; }
    void ClearLastOutline() { FLastOutline.Valid = false; }

    // ---- Lines
    void PlotLineTo(double x, double y, TPenStat APenStat);
    void PlotLineTo(TFPoint pt, TPenStat APenStat) { PlotLineTo(pt.X, pt.Y, APenStat); }
    // A polyline through all points with the current pen (the first moves, the rest draw), with
    // clipping and thinning as in PlotLineTo. Points that fall into one device column are reduced to
    // the first, lowest, highest and last of each run, which leaves the picture as it is and keeps a
    // million-point curve cheap. Non-finite points leave a gap.
    void PlotPolyline(std::span<const TFPoint> points);
    // A polyline in a line style. Dashed and dotted lines walk one pattern along the whole path, its
    // period stretched a little so that the path starts and ends with ink: the dashes cover the path
    // a solid line covers, however short its segments are. Non-finite points leave a gap, after
    // which the pattern starts anew.
    void PlotStyledPolyline(std::span<const TFPoint> points, double LnWidth, TLineStyle Style);
    void PlotLine(double x1, double y1, double x2, double y2);
    void PlotLine(TFPoint Pt1, TFPoint Pt2) { PlotLine(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y); }
    void PlotLine(double x1, double y1, double x2, double y2, double LnWidth);
    void PlotLine(double x1, double y1, double x2, double y2, double LnWidth, TLineStyle Style);
    void PlotLine(TFPoint Pt1, TFPoint Pt2, double LnWidth, TLineStyle Style)
    {
        PlotLine(Pt1.X, Pt1.Y, Pt2.X, Pt2.Y, LnWidth, Style);
    }

    // ---- Marks and error bars
    void PlotMark(double x, double y, TSymbolType Mark, double MarkSz, double LnWidth, TColor AColor,
                  TColor BColor);
    void PlotMark(TFPoint pt, TSymbolType Mark, double MarkSz, double LnWidth, TColor AColor, TColor BColor)
    {
        PlotMark(pt.X, pt.Y, Mark, MarkSz, LnWidth, AColor, BColor);
    }
    // The same mark at every point, in order. Of marks that fall on one device point only the last is
    // drawn: it covers the earlier ones whole, so the picture stays the same with less to draw.
    void PlotMarks(std::span<const TFPoint> points, TSymbolType Mark, double MarkSz, double LnWidth,
                   TColor AColor, TColor BColor);
    // The two steps of PlotMarks: the device points whose marks are drawn, in drawing order, and
    // drawing them.
    std::vector<TPoint> MarkPoints(std::span<const TFPoint> points, double MarkSz) const;
    void DrawMarks(std::span<const TPoint> marks, TSymbolType Mark, double MarkSz, double LnWidth,
                   TColor AColor, TColor BColor);
    void PlotDot(double x, double y, TColor AColor);
    // A bar from PError to MError at Position across, with caps Size long to either side. With
    // clipping on, the bar ends at the window's edge and an end outside has no cap; a bar whose
    // position lies outside is not drawn.
    void PlotErrorBar(TErrBarDirection Dir, double Position, double PError, double MError, double Size);
    void PlotErrorBar(TErrBarDirection Dir, double Position, double PError, double MError, double Size,
                      double LnWidth);
    // Between these two, the straight lines drawn with the current pen are collected instead of drawn
    // and at the end drawn as their union: lines on one device column (or row) that overlap or touch
    // become one line, so a line that a later one covers is left out. The lines must share one pen
    // and colour; then the picture is the same at device resolution, and ten thousand error bars in
    // one device column cost one line.
    void BeginLineUnion();
    void EndLineUnion();

    // ---- Areas, borders, rectangles, images
    void PlotArea(double x1, double y1, double x2, double y2, TColor AColor, TBrushStyle AStyle);
    void PlotArea(const TFRect &ARect, TColor AColor, TBrushStyle AStyle);
    void PlotArea(const TFloatArea &AArea, TColor AColor, TBrushStyle AStyle);
    void PlotBorder(const TFloatArea &AArea);
    void PlotBorder(const TFloatArea &AArea, TColor AColor);
    void PlotBorder(const TFloatArea &AArea, double ALnWidth, TColor AColor);
    void PlotBorder(const TFRect &ARect);
    void PlotBorder(const TFRect &ARect, TColor AColor);
    void PlotBorder(double x1, double y1, double x2, double y2, double ALnWidth, TColor AColor);
    void PlotBorder(const TFRect &ARect, double ALnWidth, TColor AColor, TLineStyle AStyle, TPenMode AMode);
    void PlotRect(double x1, double y1, double x2, double y2, double ALnWidth, TColor AColor, TColor BColor);
    void PlotRect(const TFRect &ARect, double ALnWidth, TColor AColor, TColor BColor);
    void PlotImage(const TFloatArea &AArea, const QImage &AImage);
    void PlotDrawingLine(TFPoint AStart, TFPoint AEnd, const TDrawingProperties &AProperties);
    void PlotDrawingRect(const TFRect &ARect, const TDrawingProperties &AProperties);

    // ---- Feedback figures for the screen, device rectangles, straight on the canvas
    void PlotFrame(const TRect &ABorder, TColor ACol, TPenStyle AStyle, TPenMode AMode);
    void PlotWay(const TRect &ABorder, TColor ACol, TPenStyle AStyle, TPenMode AMode);

    // ---- Text with markup (text.cpp)
    // Splits the next run off S: Kind 0 plain, 1 bold, 2 italic, 3 superscript, 4 subscript,
    // 5 symbol.
    static void NextTextRun(QString &S, QString &Run, int32_t &Kind);
    static bool IsMarkupChar(QChar c);
    TFPoint PlotText(double X, double Y, const QString &AText, TTextAlign Align);
    TFPoint PlotText(TFPoint APos, const QString &AText, TTextAlign Align)
    {
        return PlotText(APos.X, APos.Y, AText, Align);
    }
    void PlotComment(TFPoint APos, const QString &AText, const TTextProperties &Properties);
    void PlotTextLines(TFPoint APos, const QString &AText, const TTextProperties &Properties);
    void PlotLegend(TFPoint APos, const QString &AText, bool ShowSymbol, TColor BColor,
                    const TTextProperties &AProps, TChartItem *AItem);
    // A legend of several objects: one row each, top to bottom, in one frame. Rows whose object is
    // missing or has nothing to show are left out.
    struct TLegendRow
    {
        QString Text;
        TChartItem *Item = nullptr;
    };
    void PlotLegend(TFPoint APos, const std::vector<TLegendRow> &ARows, bool ShowSymbol, TColor BColor,
                    const TTextProperties &AProps);
    double MarkupWidth(const QString &AText);
    double MarkupHeight(const QString &AText);
    double PlainWidth(const QString &AText, bool Strip = false);
    double ScriptHeight(const QString &AText);
    TFPoint AlignOffset(TTextAlign Align, double w, double b) const;

    // ---- Sheet and items (plotsheet.cpp, itemplot.cpp)
    // Draws the bound sheet (InitSheet first): the background, then every visible chart with its items
    // in list order. Missing item data is computed on the way; every drawn item records its outline and
    // hit points. AScreen tells the window target apart; the picture does not depend on it.
    void PlotSheet(bool AScreen);
    // One item of the current chart (InitChart first), by its kind.
    void PlotItem(TChartItem *AItem);
    // One item of AChart as the sheet run draws it, after computing what the chart's items miss;
    // on a surface that draws nothing this measures the item (its outline, LastOutline).
    void PlotChartItem(TChart *AChart, TChartItem *AItem);

    // ---- Axes (axisplot.cpp): line, ticks, grid, labels and caption of an axis of the current chart,
    // whose scale has been set up for ChartField.
    void PlotAxis(TAxisItem *AAxis);

    // A target that draws the same sheet again and again (the view) keeps, per large data curve,
    // what the curve left on the device after the reduction of its points: its lines, error bars and
    // mark positions in device units, and its bounding box. A redraw with the same data, axes,
    // field and properties replays them instead of going through every point; zoom and scrolling
    // only change the canvas mapping, so they keep it. ClearCurveCache drops it (after an edit).
    void SetCurveCaching(bool AOn);
    bool CurveCaching() const { return FCurveCache != nullptr; }
    void ClearCurveCache();

    // Field geometry without a sheet object: what InitSheet derives from the sheet's unit, paper size
    // and margins (margins as widths: Left, Top, Right, Bottom).
    void InitGeometry(TPlotUnit AUnit, TFloatSize APaper, const TFRect &AMargin);

    // Inner area of the current chart and the area inside the margins, absolute sheet units.
    TFRect ChartField;
    TFRect PlotField;
    double SinTextRot = 0, CosTextRot = 1;

protected:
    // The run of one font change of the markup table; restores nothing.
    void SetRunFont(int32_t Kind);
    // Emits a device move or line of the pen state machine, through the column reduction while a
    // polyline is drawn.
    void EmitMove(TPoint p);
    void EmitLine(TPoint p);
    void FlushColumnRun();
    // The device moves and lines of the pen state machine go through these, so that they can be
    // collected for a union or recorded for a cache.
    void OutMove(TPoint p);
    void OutLine(TPoint p);
    // The sheet's colour (white without a sheet): the ground of marks without a background of their own.
    TColor SheetBackground() const;
    // The head of an arrow with its tip at T, pointing away from S; returns the base point.
    TFPoint PlotArrowHead(TFPoint T, TFPoint S, const TDrawingProperties &P);
    // The item kinds of PlotItem (itemplot.cpp).
    void PlotCurve(TCurveItem *AItem);
    void PlotFit(TFitItem *AItem);
    void PlotFunction(TFunctionItem *AItem);
    void PlotGraph(TGraphItem *AItem);
    void PlotTextItem(TTextItem *AItem);
    void PlotImageItem(TImageItem *AItem);
    void PlotDrawingItem(TDrawingItem *AItem);

    TChart *FChart = nullptr;
    TCanvas *FPlotCanvas = nullptr;
    TRect FSheetField;
    TRect FScreenField;
    bool FShowRulers = false;
    TRuler FRuler;
    TPenStat FPenStat = psMove;
    int32_t FOrientation = 0;
    TFRect FClipWin;
    // Where anything drawn can still be seen without a clip window: the paper and a wide border.
    TFRect FVisibleWin;
    bool FClip = false;
    double FMinDist = 0.01;
    double FLastX = 0, FLastY = 0;
    bool FTransText = false;
    TOutline FLastOutline;
    TSheet *FSheet = nullptr;
    int32_t HitPoints = 50;
    double HitDelta = 0.1;
    double UnitToPixel = 100;
    TIntSize PrintField;
    TPlotUnit FUnit = puMetric;

    // Pen mode of PlotLineTo: copy, except while PlotBorder draws in another mode.
    TPenMode FLineMode = pmCopy;
    // A non-finite point broke the line: the next point starts a new one.
    bool FLineBroken = false;
    // The next point of PlotLineTo is drawn even when it lies within the thinning distance.
    bool FKeepPoint = false;

private:
    // The device sizes of a mark, shared by all marks of one kind and size.
    struct TMarkSize
    {
        int32_t Pen;    // outline width
        int32_t Ground; // radius of the disc that clears the ground
        int32_t C, D, E;
    };
    TMarkSize MarkSize(double MarkSz, double LnWidth) const;
    void DrawMark(TPoint P, TSymbolType Mark, const TMarkSize &S, TColor AColor, TColor Ground);
    // One unbroken run of finite points of PlotStyledPolyline, with the pattern's period and its drawn
    // fraction.
    void PlotDashedRun(std::span<const TFPoint> points, double Period, double Fraction);

    // Column reduction state (see PlotPolyline).
    struct TColumnRun
    {
        bool Active = false; // a polyline is being drawn
        int32_t Count = 0;   // points in the current run, the first one already emitted
        int32_t X = 0;
        TPoint Low, High, Last;
        int32_t LowIdx = 0, HighIdx = 0;
    } FRun;

    // Lines collected for EndLineUnion: on one device column (Key = x, Lo/Hi = y), on one device row
    // (Key = y, Lo/Hi = x), or slanted.
    struct TSpan
    {
        int32_t Key, Lo, Hi;
    };
    struct TUnion
    {
        bool Active = false;
        TPoint Pos;
        std::vector<TSpan> Columns, Rows;
        std::vector<std::pair<TPoint, TPoint>> Slanted;
        // The last span of a key (by its low bits), plus one: a span that overlaps it is joined to it
        // at once, so that a dense curve keeps few spans in memory.
        std::vector<uint32_t> ColumnLast, RowLast;
    } FUnion;
    void AddSpan(std::vector<TSpan> &ASpans, std::vector<uint32_t> &ALast, TSpan ASpan);

    // Device moves and lines are also appended here while it is set (for the curve cache).
    std::vector<TDevOp> *FRecord = nullptr;
    std::unique_ptr<TCurveCache> FCurveCache;
    // Replays recorded moves and lines.
    void ReplayOps(std::span<const TDevOp> AOps);
};
