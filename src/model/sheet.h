// The document: a sheet of paper holding stacked charts, each chart holding its items. The sheet
// owns its charts and every chart owns its items; back references are plain pointers.
//
// Fields keep their "F" names and are public where the file format, the computations or the
// renderer read or write them directly; a setter exists separately only where changing a value has
// a rule (SetPlotUnit, SetProperties).
#pragma once

#include "model/items.h"
#include "model/types.h"

#include <QString>

#include <array>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

struct zip;
typedef struct zip zip_t;
class TZipWriter;
struct TXmlDeferred;

class TSheet;

// A copy of AItem of its own class (its CreateFrom), made for AItem's chart but not in its list;
// nil for an unknown kind.
std::unique_ptr<TChartItem> CopyChartItem(const TChartItem &AItem);

class TChart
{
public:
    // A sheet is required; the chart is not appended to it (TSheet::AddChart does that).
    TChart(TSheet *ASheet, const TFloatArea &AArea);
    ~TChart();
    TChart(const TChart &) = delete;
    TChart &operator=(const TChart &) = delete;

    // A chart in the sheet's default area. Re-stacks the charts already in the sheet.
    static std::unique_ptr<TChart> CreateAsNew(TSheet *ASheet);
    // A detached copy for editing (not in the sheet's list), with a fresh identity.
    static std::unique_ptr<TChart> CreateFrom(const TChart &AChart);

    // Copies everything but the identity, which is drawn anew; items are appended as copies that
    // keep the identities of the items they copy.
    void Assign(const TChart &AChart, bool WithArea);
    void Clear();
    void ResetItems();
    void SetInnerArea();

    // File format (sheet files and templates).
    // Rows as for the items' LoadData.
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr);
    void SaveData(pugi::xml_node Node, TDataOptions Options);
    // Chart templates: a plain XML file whose root element is Id, holding one child "Chart".
    // LoadTemplate does nothing for a missing file, rejects a file whose root is not Id (letter case
    // ignored) with a message, and returns whether the template was applied. SaveTemplate replaces
    // the file only when it was written completely.
    bool LoadTemplate(const QString &AName, const QString &Id);
    bool SaveTemplate(const QString &AName, const QString &Id);

    double Scale(int AxNdx, double Value) const;
    double ScaleFromID(int AxID, double Value) const;

    int IndexOf(int AID) const;
    TChartItem *GetItemFromID(int AID) const;
    TChartItem *GetChartItem(int i) const;
    int ItemCount() const { return int(FItems.size()); }

    // The counts and first-of-a-kind lookups skip removed items, which are never saved; the axis
    // offsets still leave room for removed axes, which an undo brings back.
    int GetAxisCount(TAxisType AAxType, TAxPos AAxPos) const;
    TOffset GetAxisOffset(TAxisType AAxType) const;
    void SetAxesOffset(TAxisType AAxType, double Value);
    int GetFirstAxisID(TAxisType AAxType) const;
    TFPoint GetItemOffset() const;
    TFPoint GetCenterPos() const;
    int GetItemTypeCount(TItemType AItemType) const;
    int GetFirstItemID(TItemType AItemType) const;
    TChartItem *GetFirstItem(TItemType AItemType);
    TChartItem *GetNextItem(TItemType AItemType);

    TChartItem *AddNewItem(TItemType AItemType);
    TChartItem *AddItemByName(const QString &AItemName);
    // Takes ownership, makes this chart the item's parent and returns the item's index.
    int AddItem(std::unique_ptr<TChartItem> AItem);
    TAxisItem *AddAxis(TAxisType AAxType);
    TCurveItem *AddCurve();
    TFitItem *AddFit();
    TGraphItem *AddGraph(TGraphType AType);
    TFunctionItem *AddFunction();
    TTextItem *AddText(TTextType AType);
    TImageItem *AddImage();
    TDrawingItem *AddDrawing(TDrawingType AType);

    int CreateID(TItemType AItemType) const;
    // While SaveData runs: the number of items per item type and kind (TChartItem::SubType), which
    // the descriptions of unnamed items count; null otherwise.
    using TSiblingCounts = std::map<std::pair<int, int>, int>;
    const TSiblingCounts *SiblingCounts() const { return FSiblingCounts; }
    void ExchangeItems(int i, int j);
    void DeleteItem(int i);
    bool IsInChart(TFPoint APos) const;
    void UpdateFits(int AItemID);
    QString GetChartDesc() const;

    // Property access.
    const TFloatArea &Area() const { return FArea; }
    void SetArea(const TFloatArea &Value) { FArea = Value; }
    const TChartBorder &Border() const { return FBorder; }
    void SetBorder(const TChartBorder &Value) { FBorder = Value; }
    TColor ChartColor() const { return FBColor; }
    void SetChartColor(TColor Value) { FBColor = Value; }
    QString ChartDesc() const { return GetChartDesc(); }
    void SetChartDesc(const QString &Value) { FChartDesc = Value; }
    int ChartID() const { return FID; }
    bool Deleted() const { return FDeleted; }
    void SetDeleted(bool Value) { FDeleted = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool UserClip() const { return FUserClip; }
    void SetUserClip(bool Value) { FUserClip = Value; }
    const TFloatArea &InnerArea() const { return FInnerArea; }
    TSheet *ParentSheet() const { return FSheet; }
    int Index() const { return FIndex; }

    TSheet *FSheet;
    int32_t FIndex = 0;
    int32_t FID = 0;
    TFloatArea FInnerArea;
    TFloatArea FArea;
    TChartBorder FBorder;
    TColor FBColor = clNone;
    bool FDeleted = false;
    bool FVisible = true;
    bool FUserClip = false; // not stored in files
    TItemIndexes LastIndex;
    QString FChartDesc;
    double XChartSpace = 0, YChartSpace = 0;
    double XAxisSpace = 0, YAxisSpace = 0;

private:
    template<class T>
    T *Append(std::unique_ptr<T> AItem);

    // While LoadData runs: the identities of the items read so far and, per item type, the lowest
    // offset that may still be free, so that each new item finds its identity without a pass over
    // the whole list. Identities only get taken during loading, never freed.
    struct TLoadIDs
    {
        std::unordered_set<int64_t> Used;
        std::array<int, ItemTypeCount> Lowest{};
    };
    TLoadIDs *FLoadIDs = nullptr;
    const TSiblingCounts *FSiblingCounts = nullptr;

    std::vector<std::unique_ptr<TChartItem>> FItems;
};

class TSheet
{
public:
    explicit TSheet(TPlotUnit AUnit = puMetric);
    ~TSheet();
    TSheet(const TSheet &) = delete;
    TSheet &operator=(const TSheet &) = delete;

    // Loads the unit's default table; no length is converted.
    void SetPlotUnit(TPlotUnit Value);
    void SetProperties(const TSheetProperties &Value);
    // Fills DefObjProps from the unit's tables and the sheet properties.
    void DeriveDefaults();

    void SetSize(const TFloatSize &Value) { FProperties.FSize = Value; }
    void SetMargin(const TFRect &Value) { FProperties.FMargin = Value; }

    void Clear();
    void ResetCharts();
    int ChartCount() const { return int(FCharts.size()); }
    TChart *GetChart(int i) const;
    // Replaces and frees the chart at i; the new chart keeps its own Index.
    void SetChart(int i, std::unique_ptr<TChart> ACh);
    TChart *AddChart();
    TChart *AddChart(const TFloatArea &AArea);
    // Appends an existing chart and sets its Index.
    TChart *AppendChart(std::unique_ptr<TChart> ACh);
    void ExchangeCharts(int i, int j);
    // Frees the chart at i; stacked charts close the gap, charts the user placed stay.
    void DeleteChart(int i);

    // The area for one more chart: the top slot when the charts are stacked anew in equal slices.
    // Charts that still lie as stacking put them (ChartsStacked) are re-stacked to make room;
    // a layout of the user's own stays as it is.
    TFloatArea GetDefaultChartArea();
    void AdjustChartAreas();
    // Whether the charts, from the lowest up, have the areas of equal stacked slices (to the
    // hundredth of a unit that sheet files keep): no chart was placed by the user. True without
    // charts.
    bool ChartsStacked() const;
    void AdjustSize();
    // Width and height of the paper inside the margins.
    TFloatSize PrintableSize() const;
    // Limits and decimals of a chart's width (AHeight false) or height: at most the printable
    // size on a paper of a standard format, which a larger chart would silently enlarge.
    TUnitRange ChartSizeRange(bool AHeight) const;

    // Sheet files: a ZIP archive holding "TavexData.xml" and one bitmap per image.
    // LoadFromFile returns false, changing nothing, when the file does not exist. Otherwise it
    // returns true; when reading failed it has shown "Error reading file: ", keeps what was read,
    // sets LoadFailed and drops the file name, so that a plain Save cannot overwrite the damaged
    // file with the partial sheet.
    bool LoadFromFile(const QString &AName);
    // The same, inflating the whole document before reading it, as files were read before their
    // rows were taken while inflating; the streamed reading is tested against it.
    bool LoadFromFileWhole(const QString &AName);
    // Replaces the file only after the new archive was written completely; on failure shows the
    // error, keeps the old file and the old file name, and returns false.
    bool SaveToFile(const QString &AName);
    // The XML document alone. LoadFromStream returns false when the document cannot be parsed or a
    // chart or item element is missing; what was read up to there stays.
    bool LoadFromStream(const QByteArray &AData);
    // Written piece by piece: the data rows of curves and graphs never stand in memory as text.
    QByteArray SaveToStream();
    // The undo history's form of the document (sheethistory.h): every chart and item, removed ones
    // with their flag, and no data rows or bitmaps, which the history keeps beside it.
    QByteArray SaveHistoryDocument();
    bool LoadHistoryDocument(const QByteArray &AData);
    // The same document built whole as one tree, the way it was written before it was streamed;
    // the streamed writer is tested against it.
    QByteArray SaveToStreamWhole();
    // Plain XML source files (no archive, no bitmaps). LoadFromSourceFile returns whether the file
    // existed and reports read errors like LoadFromFile.
    bool LoadFromSourceFile(const QString &AName);
    bool SaveToSourceFile(const QString &AName);
    // True after the last load failed part-way; cleared by every successful load or save.
    bool LoadFailed() const { return FLoadFailed; }
    // How many values of the last loaded file could not be read and took their defaults.
    int64_t UnreadValues() const { return FUnreadValues; }

    // Property access.
    TPlotUnit PlotUnit() const { return FPlotUnit; }
    const TSheetProperties &Properties() const { return FProperties; }
    TColor SheetColor() const { return FProperties.FBakColor; }
    void SetSheetColor(TColor Value) { FProperties.FBakColor = Value; }
    QChar DecimalSeparator() const { return QChar(FProperties.FDecSep); }
    void SetDecimalSeparator(QChar Value) { FProperties.FDecSep = Value.unicode(); }
    double DefaultLineWidth() const { return FProperties.FLineWidth; }
    TLineStyle DefaultLineStyle() const { return FProperties.FLineStyle; }
    TColor DefaultLineColor() const { return FProperties.FLineColor; }
    double DefaultSymbolSize() const { return FProperties.FSymSize; }
    TColor DefFillColor() const { return FProperties.FFillColor; }
    const TPlotFont &DefTextFont() const { return FProperties.FPlotFont; }
    const QString &Filename() const { return FFileName; }
    void SetFilename(const QString &Value) { FFileName = Value; }
    const QString &SheetDesc() const { return FSheetDesc; }
    void SetSheetDesc(const QString &Value) { FSheetDesc = Value; }
    const TFloatSize &Size() const { return FProperties.FSize; }
    const TFRect &Margin() const { return FProperties.FMargin; }
    zip_t *ZipFile() const { return FZipFile; }
    TZipWriter *ZipWriter() const { return FZipWriter; }
    TXmlDeferred *DeferredRows() const { return FDeferredRows; }

    TPlotUnit FPlotUnit = puMetric;
    // Written directly only by loading, which runs DeriveDefaults afterwards.
    TSheetProperties FProperties;
    QString FSheetDesc;
    QString FFileName;
    // Open only while a sheet file is loaded or saved; image items read and write their bitmaps
    // through it.
    zip_t *FZipFile = nullptr;
    // Set only while a sheet file is saved: image items add their bitmaps to it.
    TZipWriter *FZipWriter = nullptr;
    // Set only while the document is written piece by piece: curves and graphs leave their rows
    // to the writer.
    TXmlDeferred *FDeferredRows = nullptr;
    bool FLoadFailed = false;
    int64_t FUnreadValues = 0;
    TDefaultObjectProperties DefObjProps;

private:
    void StackCharts(int ASlots, const std::vector<int> &AOrder);
    std::vector<int> StackOrder() const;
    bool loadFile(const QString &AName, bool streamed);

    std::vector<std::unique_ptr<TChart>> FCharts;
};

// The properties of a sheet, or the program's metric defaults without one: charts and items are
// always made for a sheet, but without one they still get sane spaces, widths and colours.
inline const TSheetProperties &SheetPropertiesOf(const TSheet *sheet)
{
    return sheet ? sheet->Properties() : DefaultSheetProperties(puMetric);
}
