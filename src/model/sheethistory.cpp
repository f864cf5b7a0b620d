/*
 * Keeps the undo and redo levels of a sheet as whole snapshots, not as commands to reverse. A
 * snapshot holds the sheet's history document and properties, with curve and graph tables and
 * images recorded beside them by position, so that levels can share equal tables. The current
 * state is held apart from both stacks: a commit moves it to the undo stack, while undo and redo
 * push it onto the opposite stack and build a new sheet from the level taken. Reset or a first
 * commit must have set that current state before undo or redo has any effect.
 */
#include "model/sheethistory.h"

#include "model/items.h"
#include "model/sheet.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {

// Tables are compared as bytes: a million points are compared in milliseconds, and a NaN compares
// equal to itself, so a table holding one is still shared.
static_assert(std::is_trivially_copyable_v<TData> && sizeof(TData) == 6 * sizeof(double),
              "TData is compared as plain bytes");

bool sameTable(const TDataTable &a, const TDataTable &b)
{
    // Equal sizes must be established first, as memcmp reads that many rows from both. Bytes also
    // tell 0.0 from -0.0, so such tables count as different.
    return a.DataCols == b.DataCols && a.Count == b.Count && a.Data.size() == b.Data.size() &&
           (a.Data.empty() || std::memcmp(a.Data.data(), b.Data.data(), a.Data.size() * sizeof(TData)) == 0);
}

// A null item gives null too, as dynamic_cast does, so a failed lookup can be passed straight in.
TDataTable *tableOf(TChartItem *item)
{
    if (auto *curve = dynamic_cast<TCurveItem *>(item))
        return &curve->DataTable;
    if (auto *graph = dynamic_cast<TGraphItem *>(item))
        return &graph->DataTable;
    return nullptr;
}

// A table of ASheet equal to ATable: the one at the item's own place first, where it is unless a
// command changed or moved it.
TDataTable *equalTableIn(const TSheet &ASheet, int AChart, int AItem, const TDataTable &ATable)
{
    if (const TChart *chart = ASheet.GetChart(AChart))
        if (TDataTable *t = tableOf(chart->GetChartItem(AItem)); t && sameTable(*t, ATable))
            return t;
    for (int c = 0; c < ASheet.ChartCount(); ++c) {
        const TChart *chart = ASheet.GetChart(c);
        for (int i = 0; i < chart->ItemCount(); ++i)
            if (TDataTable *t = tableOf(chart->GetChartItem(i)); t && sameTable(*t, ATable))
                return t;
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Snapshots

TSheetSnapshot::TSheetSnapshot(TSheet &ASheet, const TSheetSnapshot *APrevious)
    : FDocument(ASheet.SaveHistoryDocument()), FProperties(ASheet.Properties())
{
    // A table is first compared with the one at the same place in the snapshot before, which is
    // the one it equals unless a command changed it; only then with the others of its size
    // (a duplicated curve, a new order).
    const std::vector<TItemData> none;
    const std::vector<TItemData> &previous = APrevious ? APrevious->FItems : none;
    auto shared = [&](const TDataTable &table, size_t slot) -> std::shared_ptr<const TDataTable> {
        if (slot < previous.size() && previous[slot].Table && sameTable(*previous[slot].Table, table))
            return previous[slot].Table;
        // Searching the records taken so far lets two equal curves within one sheet share a table
        // as well.
        const std::vector<TItemData> &taken = FItems;
        for (const std::vector<TItemData> *list : {&previous, &taken})
            for (const TItemData &d : *list)
                if (d.Table && d.Table->Data.size() == table.Data.size() && sameTable(*d.Table, table))
                    return d.Table;
        return std::make_shared<const TDataTable>(table);
    };
    for (int c = 0; c < ASheet.ChartCount(); ++c) {
        const TChart *chart = ASheet.GetChart(c);
        for (int i = 0; i < chart->ItemCount(); ++i) {
            TChartItem *item = chart->GetChartItem(i);
            TItemData d;
            d.Chart = c;
            d.Item = i;
            d.Type = item->ItemType();
            if (const TDataTable *table = tableOf(item)) {
                // The slot is the index this record is about to get, not the item's place in its
                // chart: after a curve and an item without a record, a graph has Item 2 but slot
                // 1.
                d.Table = shared(*table, FItems.size());
            } else if (auto *image = dynamic_cast<TImageItem *>(item)) {
                d.Image = image->FImage;
            } else {
                continue;
            }
            FItems.push_back(std::move(d));
        }
    }
}

// Uses up AOld: matching tables are moved out of it, so the caller must discard that sheet
// afterwards.
std::unique_ptr<TSheet> TSheetSnapshot::Restore(TSheet &AOld) const
{
    auto sheet = std::make_unique<TSheet>();
    sheet->LoadHistoryDocument(FDocument);
    // The document holds the properties a file holds; the rest (the default sizes and colours of
    // new items) comes with the record.
    sheet->SetProperties(FProperties);
    // The name comes from the sheet being replaced, so undoing past a save under a new name keeps
    // the new name.
    sheet->SetFilename(AOld.Filename());
    for (const TItemData &d : FItems) {
        const TChart *chart = sheet->GetChart(d.Chart);
        // Positions still fit because the history document also writes deleted charts and items.
        TChartItem *item = chart ? chart->GetChartItem(d.Item) : nullptr;
        if (!item || item->ItemType() != d.Type)
            continue;
        if (TDataTable *table = tableOf(item); table && d.Table) {
            if (TDataTable *old = equalTableIn(AOld, d.Chart, d.Item, *d.Table)) {
                *table = std::move(*old);
                // Emptied explicitly so that a later record with the same rows cannot match this
                // table again and copies its own instead.
                old->Data.clear();
                old->Count = 0;
            } else {
                *table = *d.Table;
            }
            item->Reset();
        } else if (auto *image = dynamic_cast<TImageItem *>(item)) {
            image->FImage = d.Image;
        }
    }
    return sheet;
}

bool TSheetSnapshot::SameState(const TSheetSnapshot &AOther) const
{
    // The size test also keeps the indexing of the other list below in range.
    if (FDocument != AOther.FDocument || !(FProperties == AOther.FProperties) ||
        FItems.size() != AOther.FItems.size())
        return false;
    for (size_t k = 0; k < FItems.size(); ++k) {
        const TItemData &a = FItems[k], &b = AOther.FItems[k];
        if (a.Chart != b.Chart || a.Item != b.Item || a.Type != b.Type)
            return false;
        // Equal tables are shared, so a different pointer means a different table.
        if (a.Table != b.Table && !(a.Table && b.Table && sameTable(*a.Table, *b.Table)))
            return false;
        if (!(a.Image == b.Image))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Levels

TSheetHistory::TSheetHistory(int ALimit) : FLimit(std::max(1, ALimit)) {}

void TSheetHistory::Reset(TSheet &ASheet)
{
    FUndo.clear();
    FRedo.clear();
    FMerging = false;
    FCurrent = std::make_unique<TSheetSnapshot>(ASheet, nullptr);
}

// Call it after a change, as FCurrent still holds the state before. With A current, merging
// commits of B and then C push A once and drop B, so one undo leads from C to A. An unchanged
// sheet returns early, leaving the redo levels and the merge run intact.
bool TSheetHistory::Commit(TSheet &ASheet, bool AMerge)
{
    auto next = std::make_unique<TSheetSnapshot>(ASheet, FCurrent.get());
    if (FCurrent && next->SameState(*FCurrent))
        return false;
    if (FCurrent && !(AMerge && FMerging)) {
        FUndo.push_back(std::move(FCurrent));
        while (int(FUndo.size()) > FLimit)
            FUndo.pop_front();
    }
    FRedo.clear();
    FCurrent = std::move(next);
    FMerging = AMerge;
    return true;
}

// With nothing to undo the same sheet comes back; otherwise it is destroyed, and pointers into it
// die with it. Changes not yet committed are lost.
std::unique_ptr<TSheet> TSheetHistory::Undo(std::unique_ptr<TSheet> ASheet)
{
    if (FUndo.empty() || !FCurrent || !ASheet)
        return ASheet;
    // Ends the merge run, so the next merging commit opens a new level instead of replacing the
    // restored state.
    FMerging = false;
    FRedo.push_back(std::move(FCurrent));
    FCurrent = std::move(FUndo.back());
    FUndo.pop_back();
    return FCurrent->Restore(*ASheet);
}

std::unique_ptr<TSheet> TSheetHistory::Redo(std::unique_ptr<TSheet> ASheet)
{
    if (FRedo.empty() || !FCurrent || !ASheet)
        return ASheet;
    FMerging = false;
    FUndo.push_back(std::move(FCurrent));
    // Needed when the limit was lowered after undoing: with three redo levels and a limit of 2,
    // the third redo drops the oldest undo level.
    while (int(FUndo.size()) > FLimit)
        FUndo.pop_front();
    FCurrent = std::move(FRedo.back());
    FRedo.pop_back();
    return FCurrent->Restore(*ASheet);
}

void TSheetHistory::SetLimit(int ALimit)
{
    FLimit = std::max(1, ALimit);
    while (int(FUndo.size()) > FLimit)
        FUndo.pop_front();
}

// A removed chart counts in addition to its removed items: one with two removed items adds 3.
int CountRemoved(const TSheet &ASheet)
{
    int n = 0;
    for (int c = 0; c < ASheet.ChartCount(); ++c) {
        const TChart *chart = ASheet.GetChart(c);
        n += chart->Deleted();
        for (int i = 0; i < chart->ItemCount(); ++i)
            n += chart->GetChartItem(i)->Deleted();
    }
    return n;
}
