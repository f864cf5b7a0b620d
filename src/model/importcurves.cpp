/*
 * Prepares a chart for curves that have just been put into it: finds, converts or adds a date-time
 * X axis, varies the curves' looks, fits their axes to the data and stacks their legends. The axis
 * functions share one test of whether an axis is in use, which scans the chart's undeleted curves,
 * graphs and functions for its ID. An axis in use keeps its scale type and limits. Fitting and
 * legends work on curves that already have their data, axis IDs and item IDs.
 */
#include "model/importcurves.h"

#include "model/alignrange.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "numerics/numformat.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

TAxisItem *FirstXAxis(TChart &AChart)
{
    if (AChart.GetAxisCount(atHorz, apAll) == 0)
        return nullptr;
    return dynamic_cast<TAxisItem *>(AChart.GetItemFromID(AChart.GetFirstAxisID(atHorz)));
}

// Whether an item other than those of AExcept draws on the axis.
bool AxisInUse(TChart &AChart, int AID, const std::vector<TCurveItem *> &AExcept = {})
{
    for (int i = 0; i < AChart.ItemCount(); ++i) {
        TChartItem *item = AChart.GetChartItem(i);
        if (!item || item->Deleted())
            continue;
        // Items of other types leave both at -1 and so match no axis ID but -1.
        int x = -1, y = -1;
        if (auto *c = dynamic_cast<TCurveItem *>(item)) {
            if (std::find(AExcept.begin(), AExcept.end(), c) != AExcept.end())
                continue;
            x = c->XAxID;
            y = c->YAxID;
        } else if (auto *g = dynamic_cast<TGraphItem *>(item)) {
            x = g->XAxID;
            y = g->YAxID;
        } else if (auto *f = dynamic_cast<TFunctionItem *>(item)) {
            x = f->XAxID;
            y = f->YAxID;
        }
        if (x == AID || y == AID)
            return true;
    }
    return false;
}

} // namespace

void MakeDateTimeAxis(TAxisItem &AAxis)
{
    AAxis.ScaleType = stTime;
    AAxis.Properties.AxStyles.include(asDate);
}

TAxisItem *DateTimeXAxis(TChart &AChart)
{
    TAxisItem *x = FirstXAxis(AChart);
    if (!x)
        return nullptr;
    // Tested before use, so a date-time axis that already carries items is still returned; only an
    // unused axis of another type is converted.
    if (x->ScaleType == stTime)
        return x;
    if (AxisInUse(AChart, x->ItemID()))
        return nullptr;
    MakeDateTimeAxis(*x);
    return x;
}

// When DateTimeXAxis returns null, this tells its two reasons apart: true for an axis in use with
// another scale, false for no X axis.
bool XAxisHoldsNumbers(TChart &AChart)
{
    TAxisItem *x = FirstXAxis(AChart);
    return x && x->ScaleType != stTime && AxisInUse(AChart, x->ItemID());
}

TAxisItem *AddDateTimeXAxis(TChart &AChart)
{
    // Read before the new axis joins the chart, so that axis cannot influence the offset it is
    // given.
    const TOffset offset = AChart.GetAxisOffset(atHorz);
    TAxisItem *axis = AChart.AddAxis(atHorz);
    axis->SetDescription(_("Time axis"));
    axis->AxOffset = axis->AxPos == apBottomLeft ? offset.BottomLeft : offset.TopRight;
    MakeDateTimeAxis(*axis);
    AChart.SetInnerArea();
    return axis;
}

void StyleNthCurve(TCurveProperties &AProps, int k)
{
    if (k <= 0)
        return;
    // Colours that stay apart in print and for most colour-blind readers (red in the low byte).
    static constexpr std::array<TColor, 7> colors = {0x0000D0, 0xC05000, 0x008000, 0x0080E0,
                                                     0x800080, 0x808000, 0x404040};
    static constexpr std::array<TSymbolType, 11> symbols = {stSquare, stTriangle, stDiamond,   stCircle,
                                                            stDelta,  stOSquare,  stOTriangle, stODiamond,
                                                            stODelta, stPlus,     stCross};
    // Seven colours and eleven symbols cycle separately, so a pair first recurs after 77 curves: k
    // = 8 has the colour of k = 1 again, but stODiamond instead of stSquare.
    const TColor c = colors[size_t(k - 1) % colors.size()];
    AProps.LColor = c;
    AProps.MColor = c;
    AProps.EColor = c;
    // A curve without symbols stays without them and differs by colour alone.
    if (AProps.SymType != stNone)
        AProps.SymType = symbols[size_t(k - 1) % symbols.size()];
}

void AlignFreeAxes(TChart &AChart, const std::vector<TCurveItem *> &ACurves, const QString &AXCaption,
                   const QString &AYCaption)
{
    if (ACurves.empty())
        return;
    TValueRange xs, ys;
    for (const TCurveItem *c : ACurves) {
        const TDataRange r = GetDataRange(c->DataTable.Data);
        // Ranges without valid values are skipped; X data of 0 to 5 and 3 to 9 merge into 0 to 9.
        for (const auto &[from, into] : {std::pair{&r.X, &xs}, std::pair{&r.Y, &ys}})
            if (from->Valid) {
                into->Add(from->Min);
                into->Add(from->Max);
            }
    }
    auto align = [&](int id, const TValueRange &range, const QString &caption) {
        auto *axis = dynamic_cast<TAxisItem *>(AChart.GetItemFromID(id));
        // The new curves are excepted because they already refer to the axis and would make it
        // count as used.
        if (!axis || AxisInUse(AChart, id, ACurves))
            return;
        if (range.Valid)
            AlignAxisRange(*axis, range.Min, range.Max, CurveAlignMargin);
        if (axis->Caption.isEmpty())
            axis->Caption = caption;
    };
    // Only the first curve's axes are fitted, to the merged ranges, so the curves are expected to
    // share them.
    align(ACurves.front()->XAxID, xs, AXCaption);
    align(ACurves.front()->YAxID, ys, AYCaption);
}

void AddCurveLegends(TChart &AChart, const std::vector<TCurveItem *> &ACurves)
{
    const TFloatArea field = AChart.InnerArea();
    int k = 0;
    for (TCurveItem *curve : ACurves) {
        TTextItem *legend = AChart.AddText(ttLegend);
        legend->CurveID = curve->ItemID();
        // The name is the file's header field, plain text: "temp_max" is no subscript.
        legend->Text = EscapeMarkup(curve->Description());
        legend->Options.include(toSymbol);
        legend->Properties.Align = alLeftTop;
        const double line = 1.6 * legend->Properties.Font.FontSize;
        // Y grows upwards: with a height of 10 and a font size of 0.5 the legends lie at 9.4, 8.6
        // and 7.8.
        legend->FPosition = {0.05 * field.Width, field.Height - 0.6 - k * line};
        ++k;
    }
}
