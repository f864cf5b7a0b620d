// The sheet's undo and redo levels. A level is a snapshot of the whole sheet: its document in the
// history form (every chart and item, removed ones with their flag, no data rows and no bitmaps),
// its properties as they are in memory, and beside them the data tables and bitmaps of its curves,
// graphs and images. A table equal to one of the snapshot before is shared with it, so every level
// holds the same copy of a table that no command changed: an axis edit on a sheet with a
// million-point curve costs one comparison of the table and a few kilobytes of document, not a
// copy of the table. Restoring goes through the sheet's own loader, so a restored sheet saves
// exactly as the sheet it was taken from.
#pragma once

#include "model/types.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <deque>
#include <memory>
#include <vector>

class TSheet;

class TSheetSnapshot
{
public:
    // The data a snapshot keeps beside its document, one entry per curve, graph and image in the
    // order of charts and items.
    struct TItemData
    {
        int Chart = 0, Item = 0;
        TItemType Type = itNone;
        std::shared_ptr<const TDataTable> Table; // curves and graphs
        QImage Image;                            // images; shares the pixels with the item's
    };

    // The state of ASheet; tables equal to a table of APrevious (or to one taken before in this
    // snapshot) are shared instead of copied.
    TSheetSnapshot(TSheet &ASheet, const TSheetSnapshot *APrevious);

    // A new sheet in this state, named as AOld. AOld is being replaced: a table of it that equals
    // one of the snapshot moves over instead of being copied (undoing an axis edit on a sheet with
    // a large curve then allocates nothing for the curve), leaving AOld's table empty.
    std::unique_ptr<TSheet> Restore(TSheet &AOld) const;

    // The same state: equal document and properties, the same tables and equal bitmaps.
    bool SameState(const TSheetSnapshot &AOther) const;

    const QByteArray &Document() const { return FDocument; }
    const std::vector<TItemData> &Items() const { return FItems; }

private:
    QByteArray FDocument;
    TSheetProperties FProperties;
    std::vector<TItemData> FItems;
};

class TSheetHistory
{
public:
    static constexpr int DefaultLimit = 50;

    explicit TSheetHistory(int ALimit = DefaultLimit);

    // Forgets every level; ASheet becomes the current state (a new or loaded sheet).
    void Reset(TSheet &ASheet);
    // A command reported a change of ASheet: the state before it becomes an undo level and the
    // redo levels are dropped. A report that changed nothing adds no level. A change with AMerge
    // that follows a merged one joins its level (typing in an edit field is one step, not one per
    // key) until EndMerge, another change, an undo or a redo. Returns whether the state changed.
    bool Commit(TSheet &ASheet, bool AMerge = false);
    void EndMerge() { FMerging = false; }

    bool CanUndo() const { return !FUndo.empty(); }
    bool CanRedo() const { return !FRedo.empty(); }
    // The sheet one level back (or forward) in place of ASheet, whose file name it takes and whose
    // tables it may take over (see TSheetSnapshot::Restore). Without such a level, ASheet itself.
    std::unique_ptr<TSheet> Undo(std::unique_ptr<TSheet> ASheet);
    std::unique_ptr<TSheet> Redo(std::unique_ptr<TSheet> ASheet);

    int UndoCount() const { return int(FUndo.size()); }
    int RedoCount() const { return int(FRedo.size()); }
    // The number of undo levels kept; the oldest go first. At least 1.
    int Limit() const { return FLimit; }
    void SetLimit(int ALimit);

    const TSheetSnapshot *Current() const { return FCurrent.get(); }
    // Undo level i, 0 the oldest; for tests and measurements.
    const TSheetSnapshot &UndoLevel(int i) const { return *FUndo[size_t(i)]; }

private:
    int FLimit;
    bool FMerging = false;
    std::unique_ptr<TSheetSnapshot> FCurrent;
    std::deque<std::unique_ptr<TSheetSnapshot>> FUndo;
    std::vector<std::unique_ptr<TSheetSnapshot>> FRedo;
};

// The charts and items of ASheet marked removed, removed charts and their items each counted once.
int CountRemoved(const TSheet &ASheet);
