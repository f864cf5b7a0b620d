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

namespace {

// What a legend row shows of its object: a short line, a small bar or nothing, in the object's look.
struct TLegendSample
{
    enum { smNone, smLine, smBar } Kind = smNone;
    TColor LineColor = clBlack, FillColor = clWhite;
    double Width = 0;
    TLineStyle Style = lsSolid;
    TCurveItem *Curve = nullptr; // a data curve also has its mark
};

// False for objects that have no sample (axes, texts, images, drawings).
bool LegendSampleOf(TChartItem *AItem, TLegendSample &ASample)
{
    TLegendSample &r = ASample;
    switch (AItem->ItemType()) {
    case itCurve:
        r.Curve = static_cast<TCurveItem *>(AItem);
        r.Kind = r.Curve->Properties.JoinMode != jmNone ? TLegendSample::smLine : TLegendSample::smNone;
        r.LineColor = r.Curve->Properties.LColor;
        r.Width = r.Curve->Properties.LWidth;
        r.Style = r.Curve->Properties.LStyle;
        return true;
    case itFit: {
        const TFitProperties &p = static_cast<TFitItem *>(AItem)->Properties;
        r.Kind = TLegendSample::smLine;
        r.LineColor = p.LColor;
        r.Width = p.LWidth;
        r.Style = p.LStyle;
        return true;
    }
    case itGraph: {
        const TGraphProperties &p = static_cast<TGraphItem *>(AItem)->Properties;
        r.Kind = TLegendSample::smBar;
        r.LineColor = p.LColor;
        r.Width = p.LWidth;
        r.FillColor = p.BColor;
        return true;
    }
    case itFunction: {
        const TFunctionProperties &p = static_cast<TFunctionItem *>(AItem)->Properties;
        r.Kind = TLegendSample::smLine;
        r.LineColor = p.LColor;
        r.Width = p.LWidth;
        r.Style = p.LStyle;
        return true;
    }
    default:
        return false;
    }
}

} // namespace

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
    PlotLegend(APos, {{AText, AItem}}, ShowSymbol, BColor, AProps);
}

void TSheetPlot::PlotLegend(TFPoint APos, const std::vector<TLegendRow> &ARows, bool ShowSymbol,
                            TColor BColor, const TTextProperties &AProps)
{
    std::vector<std::pair<const TLegendRow *, TLegendSample>> rows;
    for (const TLegendRow &row : ARows) {
        TLegendSample sample;
        if (row.Item && LegendSampleOf(row.Item, sample))
            rows.emplace_back(&row, sample);
    }
    if (rows.empty())
        return;

    SetTextFont(AProps.Font);
    FTransText = true;
    const double a = APos.X + PlotField.Left, y = APos.Y + PlotField.Bottom;
    const double s = PlainWidth(QStringLiteral(" "));
    // One sample width for every row, whatever its object shows, so that the texts of all rows, and
    // of legends placed at the same place, start in one column. A curve of marks alone needs at
    // least the room of its mark.
    double c = PlainWidth(QStringLiteral("XXX"));
    for (const auto &[row, sample] : rows)
        if (sample.Curve && sample.Curve->Properties.JoinMode == jmNone)
            c = std::max(c, sample.Curve->Properties.SymSize);
    double e = 0, t = 0;
    for (const auto &[row, sample] : rows) {
        e = std::max(e, ScriptHeight(row->Text));
        t = std::max(t, PlainWidth(row->Text, true));
    }
    const double g = 0.5 * TextHeight();
    // Rows as far apart as the lines of a pie's legend, or more for raised or lowered text.
    const size_t n = rows.size();
    const double step = n > 1 ? std::max(1.4 * TextHeight(), e) : 0;
    const TFRect box = FRect(a - g, y - double(n - 1) * step - g, a + 2 * s + c + t + g, y + e);
    TColor markBack = BColor;
    if (!AProps.Transparent) {
        PlotArea(box, AProps.BgColor, bsSolid);
        markBack = AProps.BgColor;
    }
    if (AProps.Border)
        PlotBorder(box, AProps.LWidth, AProps.LColor, lsSolid, pmCopy);
    FLastOutline = {true, OffsetRect(box, {-PlotField.Left, -PlotField.Bottom})};

    const double q = 0.35 * TextHeight();
    for (size_t i = 0; i < n; ++i) {
        const auto &[row, sample] = rows[i];
        // The first row on the legend's position, where a legend of that object alone stands, and
        // the others below it.
        const double ry = y - double(i) * step;
        SetLineColor(sample.LineColor);
        if (sample.Kind == TLegendSample::smBar)
            PlotRect(a + s, ry, a + s + c, ry + 2 * q, sample.Width, sample.LineColor, sample.FillColor);
        else if (sample.Kind == TLegendSample::smLine)
            PlotLine(a + s, ry + q, a + s + c, ry + q, sample.Width, sample.Style);
        // A curve without a symbol has no mark, whose ground would only blot out the line sample.
        if (ShowSymbol && sample.Curve && sample.Curve->Properties.SymType != stNone) {
            const TCurveProperties &p = sample.Curve->Properties;
            // On the left end of a line sample; a mark without a line stands in the middle of the
            // sample's room, which it now shares with the line samples of other rows.
            const double mx = sample.Kind == TLegendSample::smNone ? a + s + c / 2 : a + s;
            PlotMark(mx, ry + q, p.SymType, p.SymSize, p.LWidth, p.MColor, markBack);
        }
        SetTextColor(AProps.Font.FontColor);
        PlotText(a + 2 * s + c, ry, row->Text, alLeftBottom);
    }
}
