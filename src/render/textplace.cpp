#include "render/textplace.h"

#include "model/items.h"
#include "model/sheet.h"
#include "render/canvas.h"
#include "render/sheetplot.h"

#include <cmath>

bool CenterTextItem(TTextItem &AText, TCenterOn AOn)
{
    TChart *chart = AText.ParentChart();
    TSheet *sheet = chart ? chart->ParentSheet() : nullptr;
    if (!sheet)
        return false;
    // A surface without a device draws nothing but measures texts with the real fonts.
    TCanvas canvas(static_cast<QPaintDevice *>(nullptr));
    TSheetPlot plot(&canvas);
    plot.InitSheet(sheet);
    plot.PlotChartItem(chart, &AText);
    if (!plot.LastOutline().Valid)
        return false;
    const TFRect &box = plot.LastOutline().Rect; // relative to the printable area, as chart areas are
    const double middle = AOn == coSheet ? (plot.PlotField.Right - plot.PlotField.Left) / 2
                                         : chart->Area().Left + chart->Area().Width / 2;
    // The file keeps hundredths: the text stands where a reloaded sheet puts it.
    const double x = std::round((AText.FPosition.X + middle - (box.Left + box.Right) / 2) * 100) / 100;
    if (!std::isfinite(x) || x == AText.FPosition.X)
        return false;
    AText.FPosition.X = x;
    return true;
}
