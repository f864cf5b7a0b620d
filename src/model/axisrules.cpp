#include "model/axisrules.h"

#include "model/items.h"
#include "model/sheet.h"

#include <cmath>
#include <limits>

bool AutoInterval(double AMin, double AMax, double &AInterval)
{
    const double w = AMax - AMin;
    // log10 of a zero width would give -inf and an interval of 0.
    if (!std::isfinite(w) || w == 0)
        return false;
    const double d = std::pow(10.0, std::floor(std::log10(std::abs(w)) - 0.05));
    const double r = std::abs(w) / d;
    if (r <= 2.1)
        AInterval = 0.5 * d;
    else if (r <= 5.1)
        AInterval = d;
    else
        AInterval = 2 * d;
    return std::isfinite(AInterval) && AInterval > 0;
}

int AutoMinorSteps(double AMin, double AMax, double AInterval, double ALength, double ATickLength)
{
    const double w = AMax - AMin;
    if (!std::isfinite(w) || w == 0)
        return 0;
    const double a = ALength * AInterval / w / ATickLength;
    if (std::isnan(a) || a <= 8)
        return 2;
    if (a <= 15)
        return 5;
    return 10;
}

bool IntervalFits(double AMin, double AMax, double AInterval)
{
    if (!std::isfinite(AInterval) || AInterval <= 0)
        return false;
    const double n = std::round(std::abs(AMax - AMin) / AInterval);
    return std::isfinite(n) && n >= 1 && n <= 50;
}

int UserLabelCount(double AMin, double AMax, double AInterval)
{
    if (!std::isfinite(AInterval) || AInterval <= 0 || !std::isfinite(AMin) || !std::isfinite(AMax))
        return -1;
    const double n = std::floor(AMax / AInterval + 0.1) - std::floor((AMin + AInterval) / AInterval) + 1;
    if (!(n > 0))
        return 0;
    // Far too many to list; the caller reports "Too many tick marks" for anything above 20.
    if (n > 1e6)
        return 1000000;
    return int(n);
}

namespace {
bool OnAxis(int AX, int AY, int AId)
{
    return AX == AId || AY == AId;
}
} // namespace

void UpdateAxisDependants(TAxisItem &AAxis)
{
    TChart *chart = AAxis.ParentChart();
    if (!chart)
        return;
    const int id = AAxis.ItemID();
    for (int i = 0; i < chart->ItemCount(); ++i) {
        TChartItem *item = chart->GetChartItem(i);
        if (auto *c = dynamic_cast<TCurveItem *>(item)) {
            if (OnAxis(c->XAxID, c->YAxID, id))
                c->Reset();
        } else if (auto *g = dynamic_cast<TGraphItem *>(item)) {
            if (OnAxis(g->XAxID, g->YAxID, id))
                g->Reset();
        } else if (auto *f = dynamic_cast<TFunctionItem *>(item)) {
            if (OnAxis(f->XAxID, f->YAxID, id))
                f->Reset();
        } else if (auto *fit = dynamic_cast<TFitItem *>(item)) {
            for (int j = 0; j < chart->ItemCount(); ++j) {
                auto *c = dynamic_cast<TCurveItem *>(chart->GetChartItem(j));
                if (!c || c->ItemID() != fit->CurveID)
                    continue;
                if (c->XAxID == id && AAxis.AxType == atHorz)
                    fit->XUnit = AAxis.AUnit;
                if (c->YAxID == id && AAxis.AxType == atVert) {
                    fit->YUnit = AAxis.AUnit;
                    fit->Precision = AAxis.Properties.Precision;
                }
                if (OnAxis(c->XAxID, c->YAxID, id))
                    fit->Reset();
                break;
            }
        }
    }
}
