#include "model/sheet.h"

#include <algorithm>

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
    FCharts.erase(FCharts.begin() + i);
    // Keep Index equal to the list position, as DeleteItem does for items.
    for (int k = i; k < ChartCount(); ++k)
        --FCharts[size_t(k)]->FIndex;
    AdjustChartAreas();
}

TFloatSize TSheet::PrintableSize() const
{
    const TSheetProperties &P = FProperties;
    return {P.FSize.Width - P.FMargin.Left - P.FMargin.Right,
            P.FSize.Height - P.FMargin.Top - P.FMargin.Bottom};
}

// Gives the charts equal slices of the printable height, chart 0 at the bottom, out of ASlots.
void TSheet::StackCharts(int ASlots)
{
    const double h = PrintableSize().Height / ASlots;
    for (int i = 0; i < ChartCount(); ++i) {
        TChart *ch = FCharts[size_t(i)].get();
        ch->FArea.Bottom = i * h;
        ch->FArea.Height = h;
        ch->SetInnerArea();
    }
}

TFloatArea TSheet::GetDefaultChartArea()
{
    const TFloatSize ps = PrintableSize();
    const int n = ChartCount();
    if (n == 0)
        return FloatArea(0, 0, ps.Width, ps.Height);
    StackCharts(n + 1);
    const double h = ps.Height / (n + 1);
    return FloatArea(0, n * h, ps.Width, h);
}

void TSheet::AdjustChartAreas()
{
    if (ChartCount() > 0)
        StackCharts(ChartCount());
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
