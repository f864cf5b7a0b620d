// Binding the engine to a sheet and its charts.
#include "render/sheetplot.h"

void TSheetPlot::InitSheet(TSheet *ASheet)
{
    FSheet = ASheet;
}

void TSheetPlot::BeginSheet()
{
    FPenStat = psMove;
    DevMoveTo({0, 0});
}

void TSheetPlot::InitChart(TChart *AChart)
{
    FChart = AChart;
}

void TSheetPlot::PlotLegend(TFPoint, const QString &, bool, TColor, const TTextProperties &, TChartItem *) {}
