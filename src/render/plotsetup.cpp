// Binding the engine to a sheet and its charts, and the legend entries that draw samples of items.
#include "model/items.h"
#include "model/sheet.h"
#include "render/pieplot.h"
#include "render/sheetplot.h"

void TSheetPlot::InitSheet(TSheet *ASheet)
{
    FSheet = ASheet;
    // A sheet bound anew (replaced, or changed in its geometry) may hold other curves at the same
    // addresses.
    ClearCurveCache();
    if (ASheet)
        InitGeometry(ASheet->PlotUnit(), ASheet->Size(), ASheet->Margin());
}

void TSheetPlot::BeginSheet()
{
    if (FSheet) {
        SetPenWidth(DevLength(FSheet->DefaultLineWidth()));
        SetLineColor(FSheet->DefaultLineColor());
        SetTextFont(FSheet->DefTextFont());
        SetFillColor(FSheet->SheetColor());
        PlotArea(PlotField, FSheet->SheetColor(), bsSolid);
    }
    FPenStat = psMove;
    DevMoveTo({0, 0});
}

TColor TSheetPlot::SheetBackground() const
{
    return FSheet ? FSheet->SheetColor() : clWhite;
}

void TSheetPlot::InitChart(TChart *AChart)
{
    FChart = AChart;
    if (!AChart)
        return;
    const TFloatArea &a = AChart->InnerArea();
    ChartField.Left = PlotField.Left + a.Left;
    ChartField.Right = ChartField.Left + a.Width;
    ChartField.Bottom = PlotField.Bottom + a.Bottom;
    ChartField.Top = ChartField.Bottom + a.Height;
    SetClipWin(ChartField);
}

void TSheetPlot::PlotLegend(TFPoint APos, const QString &AText, bool ShowSymbol, TColor BColor,
                            const TTextProperties &AProps, TChartItem *AItem)
{
    if (!AItem)
        return;
    if (auto *graph = dynamic_cast<TGraphItem *>(AItem); graph && graph->GraphType == gtPie) {
        // A pie's legend names its slices, not the graph.
        const TFRect box =
            PlotPieLegend(*this, {APos.X - PlotField.Left, APos.Y - PlotField.Bottom}, AText, AProps, *graph);
        FLastOutline = {true, OffsetRect(box, {-PlotField.Left, -PlotField.Bottom})};
        return;
    }
    enum { smNone, smLine, smBar } sample = smNone;
    TColor lineColor = clBlack, fillColor = clWhite;
    double width = 0;
    TLineStyle style = lsSolid;
    TCurveItem *curve = nullptr;
    switch (AItem->ItemType()) {
    case itCurve:
        curve = static_cast<TCurveItem *>(AItem);
        sample = curve->Properties.JoinMode != jmNone ? smLine : smNone;
        lineColor = curve->Properties.LColor;
        width = curve->Properties.LWidth;
        style = curve->Properties.LStyle;
        break;
    case itFit: {
        const TFitProperties &p = static_cast<TFitItem *>(AItem)->Properties;
        sample = smLine;
        lineColor = p.LColor;
        width = p.LWidth;
        style = p.LStyle;
        break;
    }
    case itGraph: {
        const TGraphProperties &p = static_cast<TGraphItem *>(AItem)->Properties;
        sample = smBar;
        lineColor = p.LColor;
        width = p.LWidth;
        fillColor = p.BColor;
        break;
    }
    case itFunction: {
        const TFunctionProperties &p = static_cast<TFunctionItem *>(AItem)->Properties;
        sample = smLine;
        lineColor = p.LColor;
        width = p.LWidth;
        style = p.LStyle;
        break;
    }
    default:
        // Axes, texts, images and drawings have no sample to show.
        return;
    }

    SetTextFont(AProps.Font);
    FTransText = true;
    const double a = APos.X + PlotField.Left, y = APos.Y + PlotField.Bottom;
    const double s = PlainWidth(QStringLiteral(" "));
    double c = PlainWidth(QStringLiteral("XXX"));
    if (curve && curve->Properties.JoinMode == jmNone)
        c = curve->Properties.SymSize;
    const double e = ScriptHeight(AText);
    const double g = 0.5 * TextHeight();
    const double t = PlainWidth(AText, true);
    const TFRect box = FRect(a - g, y - g, a + 2 * s + c + t + g, y + e);
    TColor markBack = BColor;
    if (!AProps.Transparent) {
        PlotArea(box, AProps.BgColor, bsSolid);
        markBack = AProps.BgColor;
    }
    if (AProps.Border)
        PlotBorder(box, AProps.LWidth, AProps.LColor, lsSolid, pmCopy);
    FLastOutline = {true, OffsetRect(box, {-PlotField.Left, -PlotField.Bottom})};

    SetLineColor(lineColor);
    const double q = 0.35 * TextHeight();
    if (sample == smBar)
        PlotRect(a + s, y, a + s + c, y + 2 * q, width, lineColor, fillColor);
    else if (sample == smLine)
        PlotLine(a + s, y + q, a + s + c, y + q, width, style);
    if (ShowSymbol && curve)
        PlotMark(a + s, y + q, curve->Properties.SymType, curve->Properties.SymSize, curve->Properties.LWidth,
                 curve->Properties.MColor, markBack);
    SetTextColor(AProps.Font.FontColor);
    PlotText(a + 2 * s + c, y, AText, alLeftBottom);
}
