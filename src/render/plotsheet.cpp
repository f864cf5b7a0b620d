// The sheet traversal shared by every target: background, charts in list order, the compute pass
// that fills missing item data, and the draw pass over the items.
#include "model/items.h"
#include "model/sheet.h"
#include "render/sheetplot.h"

namespace {

// Every axis of the chart is scaled before anything is computed: histograms, sampled functions and
// splines or fits on dashed lines measure their data on the axes, wherever those stand in the list.
// Computed data is made only where it is missing (an edit resets it).
void ComputeItems(TChart &AChart, const TFRect &AField)
{
    for (int i = 0; i < AChart.ItemCount(); ++i) {
        TChartItem *item = AChart.GetChartItem(i);
        if (item->ItemType() == itAxis)
            static_cast<TAxisItem *>(item)->InitScale(AField);
    }
    for (int i = 0; i < AChart.ItemCount(); ++i) {
        TChartItem *item = AChart.GetChartItem(i);
        switch (item->ItemType()) {
        case itCurve: {
            auto *curve = static_cast<TCurveItem *>(item);
            if (curve->Properties.JoinMode == jmSpline)
                curve->ComputeSplineFit();
            break;
        }
        case itFit:
            static_cast<TFitItem *>(item)->ComputeFit();
            break;
        case itGraph: {
            auto *graph = static_cast<TGraphItem *>(item);
            if (graph->GraphType == gtHisto)
                graph->ComputeHistogram();
            break;
        }
        case itFunction:
            static_cast<TFunctionItem *>(item)->ComputeFunction();
            break;
        default:
            break;
        }
    }
}

} // namespace

void TSheetPlot::PlotSheet(bool AScreen)
{
    (void)AScreen;
    BeginSheet();
    if (FSheet) {
        for (int c = 0; c < FSheet->ChartCount(); ++c) {
            TChart *chart = FSheet->GetChart(c);
            if (!chart || !chart->Visible() || chart->Deleted())
                continue;
            InitChart(chart);
            // A negative colour leaves the chart transparent over the sheet.
            if (chart->ChartColor() >= 0)
                PlotArea(ChartField, chart->ChartColor(), bsSolid);
            const TChartBorder &border = chart->Border();
            if (border.Visible)
                PlotBorder(ChartField, border.LnWidth, border.LColor, lsSolid, pmCopy);
            ComputeItems(*chart, ChartField);
            for (int i = 0; i < chart->ItemCount(); ++i) {
                TChartItem *item = chart->GetChartItem(i);
                if (!item->Visible() || item->Deleted())
                    continue;
                NoClipWin();
                PlotItem(item);
            }
        }
    }
    NoClipWin();
}

void TSheetPlot::PlotChartItem(TChart *AChart, TChartItem *AItem)
{
    if (!AChart || !AItem)
        return;
    InitChart(AChart);
    ComputeItems(*AChart, ChartField);
    NoClipWin();
    ClearLastOutline();
    PlotItem(AItem);
}
