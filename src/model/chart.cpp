/*
 * Keeps a chart as an ordered list of owned items placed in an area of a sheet. The Add methods
 * build an item with the sheet's defaults and pass it through Append to AddItem, which takes
 * ownership and sets the back pointer and index. Items refer to each other by numeric ID, so
 * lookups turn an ID into a list position first and then into an item. The inner area is derived
 * from the chart area and the axis offsets. Adding, deleting or shifting axes does not refresh it,
 * so SetInnerArea has to run afterwards.
 */
#include "model/sheet.h"
#include "model/translate.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// The lowest n >= 0 that none of the Count offsets equals. Only offsets up to Count can matter, so
// one pass over a flag per candidate finds it in linear time.
template<class OffsetAt>
int lowestFreeOffset(size_t count, OffsetAt offsetAt)
{
    // Count offsets cannot occupy all Count + 1 candidates, so one flag stays clear and the search
    // below ends without a bounds check. Offsets 0, 1 and 3 give 2; offsets 0, 1 and 2 give 3.
    std::vector<bool> used(count + 1);
    for (size_t i = 0; i < count; ++i) {
        const int64_t d = offsetAt(i);
        // Offsets outside the candidates are dropped before indexing. Items of other types usually
        // land here: for base 512, an ID of 256 gives -256.
        if (d >= 0 && d <= int64_t(count))
            used[size_t(d)] = true;
    }
    size_t n = 0;
    while (used[n])
        ++n;
    return int(n);
}

int lowestFreeChartID(const TSheet *sheet)
{
    if (!sheet)
        return 0;
    return lowestFreeOffset(size_t(sheet->ChartCount()),
                            [&](size_t i) { return int64_t(sheet->GetChart(int(i))->ChartID()); });
}

template<class T>
std::unique_ptr<TChartItem> copyAs(const TChartItem &src)
{
    // The checked cast guards against an item whose type code does not match its class; that
    // yields no copy instead of a wrong conversion.
    const auto *typed = dynamic_cast<const T *>(&src);
    return typed ? T::CreateFrom(*typed) : nullptr;
}

// A copy of Source of its own class, made for Source's chart; nil for an unknown kind.
std::unique_ptr<TChartItem> copyItem(const TChartItem &src)
{
    switch (src.ItemType()) {
    case itAxis:
        return copyAs<TAxisItem>(src);
    case itCurve:
        return copyAs<TCurveItem>(src);
    case itFit:
        return copyAs<TFitItem>(src);
    case itGraph:
        return copyAs<TGraphItem>(src);
    case itFunction:
        return copyAs<TFunctionItem>(src);
    case itText:
        return copyAs<TTextItem>(src);
    case itImage:
        return copyAs<TImageItem>(src);
    case itDrawing:
        return copyAs<TDrawingItem>(src);
    case itNone:
        break;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<TChartItem> CopyChartItem(const TChartItem &AItem)
{
    return copyItem(AItem);
}

TChart::TChart(TSheet *ASheet, const TFloatArea &AArea) : FSheet(ASheet)
{
    const TSheetProperties &P = SheetPropertiesOf(ASheet);
    // The ID is chosen among the charts the sheet holds at this moment, and the constructor does
    // not add the new chart to it. Two charts built before either is added would get the same ID.
    FID = lowestFreeChartID(ASheet);
    FArea = AArea;
    XChartSpace = YChartSpace = P.FChartSpace;
    XAxisSpace = YAxisSpace = P.FAxisSpace;
    // Reads FArea and the four spaces, so it must follow their assignment. Without items, each
    // side gets the plain chart space.
    SetInnerArea();
    FBColor = P.FChartColor;
    FBorder.Visible = false;
    FBorder.LnWidth = P.FLineWidth;
    FBorder.LColor = P.FLineColor;
    FBorder.LStyle = lsSolid;
    LastIndex.fill(-1);
}

TChart::~TChart() = default;

std::unique_ptr<TChart> TChart::CreateAsNew(TSheet *ASheet)
{
    const TFloatArea area = ASheet ? ASheet->GetDefaultChartArea() : FloatArea(0, 0, 10, 10);
    return std::make_unique<TChart>(ASheet, area);
}

std::unique_ptr<TChart> TChart::CreateFrom(const TChart &AChart)
{
    // The area given here is only a placeholder; Assign replaces it because WithArea is true. The
    // copy belongs to the same sheet as its source.
    auto ch = std::make_unique<TChart>(AChart.FSheet, FloatArea(0, 0, 10, 10));
    ch->Assign(AChart, true);
    return ch;
}

// Takes over the settings of AChart and appends copies of its items. Items already in this chart
// stay in front of them, so a caller that wants a replacement calls Clear first. The chart ID is
// not copied but chosen anew in this chart's own sheet.
void TChart::Assign(const TChart &AChart, bool WithArea)
{
    FChartDesc = AChart.FChartDesc;
    FID = lowestFreeChartID(FSheet);
    if (WithArea)
        FArea = AChart.FArea;
    XChartSpace = AChart.XChartSpace;
    YChartSpace = AChart.YChartSpace;
    XAxisSpace = AChart.XAxisSpace;
    YAxisSpace = AChart.YAxisSpace;
    FBColor = AChart.FBColor;
    FBorder = AChart.FBorder;
    FUserClip = AChart.FUserClip;
    FVisible = AChart.FVisible;
    FDeleted = AChart.FDeleted;
    LastIndex = AChart.LastIndex;
    // Counted first: assigning a chart to itself must not copy the copies.
    const int n = AChart.ItemCount();
    for (int i = 0; i < n; ++i) {
        const TChartItem &src = *AChart.FItems[size_t(i)];
        std::unique_ptr<TChartItem> copy = copyItem(src);
        if (!copy)
            continue;
        // Curves name their axes and fits their curve by ID, so the copies keep the source IDs for
        // these references to resolve in the new chart.
        copy->FID = src.FID;
        AddItem(std::move(copy));
    }
    // Runs last because the margins depend on the axes just copied.
    SetInnerArea();
}

void TChart::Clear()
{
    FItems.clear();
}

void TChart::ResetItems()
{
    for (auto &item : FItems)
        item->Reset();
}

// Derives the plotting field by taking a margin off each side of the chart area. Removed axes are
// skipped, and so are offsets pointing inwards from their side.
void TChart::SetInnerArea()
{
    // Left and bottom collect the most negative offset, right and top the largest; the start values
    // mark a side without axes.
    double left = 1, bottom = 1, right = -1, top = -1;
    for (const auto &item : FItems) {
        const auto *axp = dynamic_cast<const TAxisItem *>(item.get());
        if (!axp || axp->FDeleted)
            continue;
        const TAxisItem &ax = *axp;
        const double off = ax.AxOffset;
        const bool low = ax.AxPos == apBottomLeft;
        double &lowSide = ax.AxType == atVert ? left : bottom;
        double &highSide = ax.AxType == atVert ? right : top;
        if (low) {
            if (off <= 0 && off < lowSide)
                lowSide = off;
        } else if (off >= 0 && off > highSide) {
            highSide = off;
        }
    }
    // A side still at its start value has no axis and gets the chart space. Otherwise the margin
    // is the outermost offset plus one axis space: left axes at 0 and -1.5 with an XAxisSpace of
    // 1.5 give 3.
    left = left > 0 ? XChartSpace : -left + XAxisSpace;
    bottom = bottom > 0 ? YChartSpace : -bottom + YAxisSpace;
    right = right < 0 ? XChartSpace : right + XAxisSpace;
    top = top < 0 ? YChartSpace : top + YAxisSpace;
    FInnerArea = FloatArea(FArea.Left + left, FArea.Bottom + bottom, FArea.Width - left - right,
                           FArea.Height - bottom - top);
}

double TChart::Scale(int AxNdx, double Value) const
{
    // AxNdx is a list position, not an ID. A position out of range or an item that is no axis
    // gives 0, which also covers the -1 that ScaleFromID passes on for an unknown ID.
    const auto *ax = dynamic_cast<const TAxisItem *>(GetChartItem(AxNdx));
    return ax ? ax->Scale(Value) : 0;
}

double TChart::ScaleFromID(int AxID, double Value) const
{
    return Scale(IndexOf(AxID), Value);
}

int TChart::IndexOf(int AID) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (FItems[size_t(i)]->FID == AID)
            return i;
    return -1;
}

TChartItem *TChart::GetItemFromID(int AID) const
{
    return GetChartItem(IndexOf(AID));
}

TChartItem *TChart::GetChartItem(int i) const
{
    return (i >= 0 && i < ItemCount()) ? FItems[size_t(i)].get() : nullptr;
}

namespace {
int countAxes(const std::vector<std::unique_ptr<TChartItem>> &items, TAxisType type, TAxPos pos,
              bool withDeleted)
{
    int n = 0;
    for (const auto &item : items) {
        const auto *ax = dynamic_cast<const TAxisItem *>(item.get());
        if (ax && (withDeleted || !ax->FDeleted) && ax->AxType == type && (pos == apAll || ax->AxPos == pos))
            ++n;
    }
    return n;
}
} // namespace

int TChart::GetAxisCount(TAxisType AAxType, TAxPos AAxPos) const
{
    // A removed axis is neither offered nor bound to a new item: it is not saved.
    return countAxes(FItems, AAxType, AAxPos, false);
}

// Finds the offset one step beyond the axes on each side, assuming they stand one axis space
// apart. Two left axes at 0 and -1.5 give -3; an empty side gives 0. Vertical axes are stacked
// sideways and therefore step by XAxisSpace.
TOffset TChart::GetAxisOffset(TAxisType AAxType) const
{
    // Removed axes keep their room: undoing the removal must not put two axes on one place.
    const double s = AAxType == atVert ? XAxisSpace : YAxisSpace;
    TOffset r;
    const int low = countAxes(FItems, AAxType, apBottomLeft, true);
    const int high = countAxes(FItems, AAxType, apTopRight, true);
    r.BottomLeft = low ? -low * s : 0;
    r.TopRight = high ? high * s : 0;
    return r;
}

// Spreads the axes of one direction outwards in list order, separately for each side and starting
// at 0. With a Value of 1.5, three left axes get 0, -1.5 and -3. Removed axes take a step too, in
// line with GetAxisOffset.
void TChart::SetAxesOffset(TAxisType AAxType, double Value)
{
    int low = 0, high = 0;
    for (auto &item : FItems) {
        auto *ax = dynamic_cast<TAxisItem *>(item.get());
        if (!ax || ax->AxType != AAxType)
            continue;
        if (ax->AxPos == apBottomLeft)
            ax->AxOffset = -(low++) * Value;
        else if (ax->AxPos == apTopRight)
            ax->AxOffset = (high++) * Value;
    }
}

int TChart::GetFirstAxisID(TAxisType AAxType) const
{
    for (const auto &item : FItems) {
        const auto *ax = dynamic_cast<const TAxisItem *>(item.get());
        if (ax && !ax->FDeleted && ax->AxType == AAxType)
            return ax->FID;
    }
    return 0;
}

TFPoint TChart::GetItemOffset() const
{
    return FPoint(FArea.Width / 20, FArea.Height / 20);
}

TFPoint TChart::GetCenterPos() const
{
    return FPoint(FArea.Left + FArea.Width / 2, FArea.Bottom + FArea.Height / 2);
}

int TChart::GetItemTypeCount(TItemType AItemType) const
{
    int n = 0;
    for (const auto &item : FItems)
        if (item->ItemType() == AItemType && !item->FDeleted)
            ++n;
    return n;
}

int TChart::GetFirstItemID(TItemType AItemType) const
{
    for (const auto &item : FItems)
        if (item->ItemType() == AItemType && !item->FDeleted)
            return item->FID;
    return 0;
}

TChartItem *TChart::GetFirstItem(TItemType AItemType)
{
    if (AItemType < 0 || AItemType >= ItemTypeCount)
        return nullptr;
    // Restarts the walk that GetNextItem continues. The position is kept in the chart, one per
    // type, so two nested walks over the same type would disturb each other.
    LastIndex[AItemType] = -1;
    return GetNextItem(AItemType);
}

TChartItem *TChart::GetNextItem(TItemType AItemType)
{
    if (AItemType < 0 || AItemType >= ItemTypeCount)
        return nullptr;
    int32_t &last = LastIndex[AItemType];
    // Removed items are returned as well, unlike in GetFirstItemID and GetItemTypeCount, so a
    // caller that wants only present ones has to test for it.
    for (int i = std::max(last + 1, 0); i < ItemCount(); ++i) {
        if (FItems[size_t(i)]->ItemType() == AItemType) {
            last = i;
            return FItems[size_t(i)].get();
        }
    }
    // The reset makes the next call start over from the first item.
    last = -1;
    return nullptr;
}

TChartItem *TChart::AddNewItem(TItemType AItemType)
{
    switch (AItemType) {
    case itAxis:
        return AddAxis(atHorz);
    case itCurve:
        return AddCurve();
    case itFit:
        return AddFit();
    case itGraph:
        return AddGraph(gtBar);
    case itFunction:
        return AddFunction();
    case itText:
        return AddText(ttText);
    case itImage:
        return AddImage();
    case itDrawing:
        return AddDrawing(dtLine);
    case itNone:
        break;
    }
    return nullptr;
}

TChartItem *TChart::AddItemByName(const QString &AItemName)
{
    for (int t = itAxis; t < ItemTypeCount; ++t)
        if (ItemTypeName(TItemType(t)) == AItemName)
            return AddNewItem(TItemType(t));
    return nullptr;
}

int TChart::AddItem(std::unique_ptr<TChartItem> AItem)
{
    if (!AItem)
        return -1;
    // Set here for copies as well, which were made for the chart of their source.
    AItem->FChart = this;
    AItem->FIndex = ItemCount();
    FItems.push_back(std::move(AItem));
    return FItems.back()->FIndex;
}

template<class T>
T *TChart::Append(std::unique_ptr<T> AItem)
{
    // The pointer is taken before ownership moves. It stays valid while the list grows, since only
    // the owning pointers are relocated, and ends with DeleteItem or Clear.
    T *p = AItem.get();
    AddItem(std::move(AItem));
    return p;
}

namespace {
const TDefaultObjectProperties &objDefaults(const TSheet *sheet)
{
    // A chart without a sheet takes its defaults from a temporary metric sheet, built on first
    // use. The static copy outlives that sheet, so the returned reference stays valid.
    static const TDefaultObjectProperties fallback = [] {
        TSheet s(puMetric);
        return s.DefObjProps;
    }();
    return sheet ? sheet->DefObjProps : fallback;
}
} // namespace

TAxisItem *TChart::AddAxis(TAxisType AAxType)
{
    return Append(std::make_unique<TAxisItem>(this, AAxType, objDefaults(FSheet).AxisProps));
}

TCurveItem *TChart::AddCurve()
{
    return Append(std::make_unique<TCurveItem>(this, objDefaults(FSheet).CurveProps));
}

TFitItem *TChart::AddFit()
{
    return Append(std::make_unique<TFitItem>(this, objDefaults(FSheet).FitProps));
}

TGraphItem *TChart::AddGraph(TGraphType AType)
{
    return Append(std::make_unique<TGraphItem>(this, objDefaults(FSheet).CurveProps, AType));
}

TFunctionItem *TChart::AddFunction()
{
    return Append(std::make_unique<TFunctionItem>(this, objDefaults(FSheet).FunctionProps));
}

TTextItem *TChart::AddText(TTextType AType)
{
    return Append(std::make_unique<TTextItem>(this, objDefaults(FSheet).PlotFont, AType));
}

TImageItem *TChart::AddImage()
{
    return Append(std::make_unique<TImageItem>(this));
}

TDrawingItem *TChart::AddDrawing(TDrawingType AType)
{
    return Append(std::make_unique<TDrawingItem>(this, objDefaults(FSheet).DrawingProps, AType));
}

int TChart::CreateID(TItemType AItemType) const
{
    // Each type numbers its items from its code times 256. For type code 2 with 512, 513 and 515
    // in use, the result is 514.
    const int base = int(AItemType) * 256;
    if (FLoadIDs) {
        // The same lowest free offset as the pass below: identities are only taken while loading.
        int &k = FLoadIDs->Lowest[size_t(AItemType)];
        while (FLoadIDs->Used.count(int64_t(base) + k))
            ++k;
        return base + k;
    }
    return base + lowestFreeOffset(FItems.size(), [&](size_t i) { return FItems[i]->FID - int64_t(base); });
}

void TChart::ExchangeItems(int i, int j)
{
    if (i < 0 || j < 0 || i >= ItemCount() || j >= ItemCount())
        return;
    std::swap(FItems[size_t(i)], FItems[size_t(j)]);
}

void TChart::DeleteItem(int i)
{
    if (i < 0 || i >= ItemCount())
        return;
    FItems.erase(FItems.begin() + i);
    for (int k = i; k < ItemCount(); ++k)
        --FItems[size_t(k)]->FIndex;
}

bool TChart::IsInChart(TFPoint APos) const
{
    return FArea.Left <= APos.X && APos.X <= FArea.Left + FArea.Width && FArea.Bottom <= APos.Y &&
           APos.Y <= FArea.Bottom + FArea.Height;
}

void TChart::UpdateFits(int AItemID)
{
    for (auto &item : FItems) {
        auto *fit = dynamic_cast<TFitItem *>(item.get());
        if (fit && fit->CurveID == AItemID)
            fit->FitData.Computed = false;
    }
}

QString TChart::GetChartDesc() const
{
    if (!FChartDesc.isEmpty())
        return FChartDesc;
    return _("Chart") + QLatin1Char(' ') + QString::number((FID & 255) + 1);
}
