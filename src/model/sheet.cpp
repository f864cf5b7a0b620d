#include "model/sheet.h"

#include <algorithm>
#include <cmath>

TSheet::TSheet(TPlotUnit AUnit)
{
    SetPlotUnit(AUnit);
}

TSheet::~TSheet() = default;

void TSheet::SetPlotUnit(TPlotUnit Value)
{
    FPlotUnit = Value == puInch ? puInch : puMetric;
    // Through SetProperties, so the item defaults follow the new unit as well.
    SetProperties(DefaultSheetProperties(FPlotUnit));
}

void TSheet::SetProperties(const TSheetProperties &Value)
{
    FProperties = Value;
    DeriveDefaults();
}

void TSheet::DeriveDefaults()
{
    const TSheetProperties &P = FProperties;
    TDefaultObjectProperties &D = DefObjProps;

    D.AxisProps = DefaultAxisProperties(FPlotUnit);
    D.CurveProps = DefaultCurveProperties(FPlotUnit);
    D.FitProps = DefaultFitProperties(FPlotUnit);
    D.FunctionProps = DefaultFunctionProperties(FPlotUnit);
    D.DrawingProps = DefaultDrawingProperties(FPlotUnit);

    // Axis fonts take the look of the sheet font but keep their own sizes and an upright angle.
    for (TPlotFont *f : {&D.AxisProps.CapFont, &D.AxisProps.LabFont}) {
        f->FontName = P.FPlotFont.FontName;
        f->FontColor = P.FPlotFont.FontColor;
        f->FontStyle = P.FPlotFont.FontStyle;
        f->FontType = P.FPlotFont.FontType;
    }
    D.AxisProps.LabFont.FontSize = P.FLabSize;
    D.AxisProps.LabDist = P.FLabDist;
    D.AxisProps.CapFont.FontSize = P.FCapSize;
    D.AxisProps.CapDist = P.FCapDist;

    D.AxisProps.LnWidth = P.FAxLnWidth;
    D.AxisProps.GrWidth = P.FAxLnWidth;
    D.AxisProps.IvWidth = P.FAxLnWidth;
    D.AxisProps.TmWidth = P.FAxLnWidth;
    D.AxisProps.CTmSize = P.FTickLength;
    D.AxisProps.FTmSize = P.FTickLength / 2;
    D.AxisProps.AxStyles.set(asBorder, P.FAxisFrame);

    D.DrawingProps.LWidth = P.FLineWidth;
    D.DrawingProps.Style = P.FLineStyle;
    D.DrawingProps.LColor = P.FLineColor;
    D.DrawingProps.BgColor = P.FFillColor;

    D.CurveProps.SymSize = P.FSymSize;
    D.CurveProps.SymType = P.FSymType;
    D.CurveProps.LStyle = P.FLineStyle;
    D.CurveProps.LWidth = P.FLineWidth;
    D.CurveProps.EWidth = P.FLineWidth;
    D.CurveProps.LColor = P.FLineColor;
    D.CurveProps.MColor = P.FLineColor;
    D.CurveProps.EColor = P.FLineColor;

    D.FitProps.LWidth = P.FLineWidth;
    D.FitProps.LColor = P.FLineColor;

    D.FunctionProps.LWidth = P.FLineWidth;
    D.FunctionProps.LColor = P.FLineColor;
    D.FunctionProps.Constants.clear();

    D.PlotFont = P.FPlotFont;
}

void TSheet::Clear()
{
    FCharts.clear();
}

void TSheet::ResetCharts()
{
    for (auto &ch : FCharts)
        ch->ResetItems();
}

TChart *TSheet::GetChart(int i) const
{
    return (i >= 0 && i < ChartCount()) ? FCharts[size_t(i)].get() : nullptr;
}

void TSheet::SetChart(int i, std::unique_ptr<TChart> ACh)
{
    if (i < 0 || i >= ChartCount() || !ACh)
        return;
    FCharts[size_t(i)] = std::move(ACh);
}

TChart *TSheet::AddChart()
{
    return AppendChart(TChart::CreateAsNew(this));
}

TChart *TSheet::AddChart(const TFloatArea &AArea)
{
    return AppendChart(std::make_unique<TChart>(this, AArea));
}

TChart *TSheet::AppendChart(std::unique_ptr<TChart> ACh)
{
    if (!ACh)
        return nullptr;
    ACh->FIndex = ChartCount();
    FCharts.push_back(std::move(ACh));
    return FCharts.back().get();
}

void TSheet::ExchangeCharts(int i, int j)
{
    if (i < 0 || j < 0 || i >= ChartCount() || j >= ChartCount())
        return;
    std::swap(FCharts[size_t(i)], FCharts[size_t(j)]);
}

void TSheet::DeleteChart(int i)
{
    if (i < 0 || i >= ChartCount())
        return;
    const bool stacked = ChartsStacked();
    FCharts.erase(FCharts.begin() + i);
    // Keep Index equal to the list position, as DeleteItem does for items.
    for (int k = i; k < ChartCount(); ++k)
        --FCharts[size_t(k)]->FIndex;
    if (stacked && ChartCount() > 0)
        StackCharts(ChartCount(), StackOrder());
}

TFloatSize TSheet::PrintableSize() const
{
    const TSheetProperties &P = FProperties;
    return {P.FSize.Width - P.FMargin.Left - P.FMargin.Right,
            P.FSize.Height - P.FMargin.Top - P.FMargin.Bottom};
}

TUnitRange TSheet::ChartSizeRange(bool AHeight) const
{
    TUnitRange r = UnitRanges(FPlotUnit, 5);
    // A page of the user's own size grows with its charts (AdjustSize).
    if (FProperties.FPageFormat == pfUser)
        return r;
    const TFloatSize usable = PrintableSize();
    const double extent = AHeight ? usable.Height : usable.Width;
    // Downwards to hundredths: the field shows and keeps no more, and its maximum must fit.
    const double limit = std::floor(extent * 100 + 1e-6) / 100;
    if (std::isfinite(limit))
        r.Max = std::clamp(limit, r.Min, r.Max);
    return r;
}

// Gives the charts equal slices of the printable height out of ASlots, bottom up in AOrder (chart
// indexes; list order when empty).
void TSheet::StackCharts(int ASlots, const std::vector<int> &AOrder)
{
    const double h = PrintableSize().Height / ASlots;
    for (int r = 0; r < ChartCount(); ++r) {
        TChart *ch = FCharts[size_t(AOrder.empty() ? r : AOrder[size_t(r)])].get();
        ch->FArea.Bottom = r * h;
        ch->FArea.Height = h;
        ch->SetInnerArea();
    }
}

// The charts from the lowest to the highest; charts sent backward or brought forward are stacked
// out of list order, and stay in their slots.
std::vector<int> TSheet::StackOrder() const
{
    std::vector<int> order(static_cast<size_t>(ChartCount()));
    for (int i = 0; i < ChartCount(); ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return FCharts[size_t(a)]->FArea.Bottom < FCharts[size_t(b)]->FArea.Bottom;
    });
    return order;
}

bool TSheet::ChartsStacked() const
{
    const int n = ChartCount();
    if (n == 0)
        return true;
    const TFloatSize ps = PrintableSize();
    const double h = ps.Height / n;
    // Sheet files keep lengths in hundredths: a stacked sheet read back is still stacked.
    const auto near = [](double a, double b) { return std::abs(a - b) <= 0.0051; };
    const std::vector<int> order = StackOrder();
    for (int r = 0; r < n; ++r) {
        const TFloatArea &a = FCharts[size_t(order[size_t(r)])]->FArea;
        if (!near(a.Left, 0) || !near(a.Width, ps.Width) || !near(a.Bottom, r * h) || !near(a.Height, h))
            return false;
    }
    return true;
}

TFloatArea TSheet::GetDefaultChartArea()
{
    const TFloatSize ps = PrintableSize();
    const int n = ChartCount();
    if (n == 0)
        return FloatArea(0, 0, ps.Width, ps.Height);
    // Charts the user placed (in the chart dialog, or by a right click there from the view) keep
    // their place; the new chart's dialog shows where it goes.
    if (ChartsStacked())
        StackCharts(n + 1, StackOrder());
    const double h = ps.Height / (n + 1);
    return FloatArea(0, n * h, ps.Width, h);
}

void TSheet::AdjustChartAreas()
{
    if (ChartCount() > 0)
        StackCharts(ChartCount(), {});
}

void TSheet::AdjustSize()
{
    if (FCharts.empty())
        return;
    double right = 0, top = 0;
    bool first = true;
    for (const auto &ch : FCharts) {
        const double r = ch->FArea.Left + ch->FArea.Width;
        const double t = ch->FArea.Bottom + ch->FArea.Height;
        right = first ? r : std::max(right, r);
        top = first ? t : std::max(top, t);
        first = false;
    }
    if (right > FProperties.FSize.Width)
        FProperties.FSize.Width = right;
    if (top > FProperties.FSize.Height)
        FProperties.FSize.Height = top;
}
