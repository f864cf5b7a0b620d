// Loading and saving of chart items: the elements of one item inside a chart's element of the
// sheet document, and the one element of an item template. Every element name, encoding and default
// here is part of the file format that older files were written in; see fileformat.h for the value
// encodings.
#include "model/archive.h"
#include "model/fileformat.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/xmlutils.h"

#include <QBuffer>
#include <QImageReader>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Names read from a file are used only as entry names; one that could mean a path, or that holds
// control characters, is replaced before it is written again.
bool isPlainEntryName(const QString &name)
{
    // Two dots are refused wherever they stand, so "a..b" fails although it holds no separator. An
    // empty name fails too, which makes SaveData of an image create a new name.
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    // Both kinds of slash are refused on every platform, because an archive may be opened on a
    // different system than the one that wrote it.
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// The extension starts at the last dot of the last path component, as in "a.b/c" (none) or "c.bmp".
qsizetype extensionDot(const QString &name)
{
    // A missing dot or separator gives -1, so the comparison needs no special cases. For "a.b/c"
    // the dot is at 1 and the separator at 3, which gives -1; for "c.bmp" the dot at 1 is greater
    // than -1 and is returned.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return dot > sep ? dot : -1;
}

// Folder parts stay in the result: "a/c.bmp" becomes "a/c". A name that is nothing but an
// extension, such as ".bmp", becomes empty.
QString withoutExtension(const QString &name)
{
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

// The dot is left out of the result. A name that ends in a dot gives an empty string just like a
// name without one, and callers treat the two alike.
QString extensionOf(const QString &name)
{
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The data rows of curves and graphs: one "V" per point, written without going through QString
// because a curve may hold millions of points. While a sheet is written piece by piece, the rows
// are left to the writer and never stand in the tree.
void saveDataTable(TXmlNode node, const TDataTable &table, TXmlDeferred *deferred)
{
    // The element is added even for an empty table. The load methods look at "Columns" only when
    // "Data" exists, so leaving it out would also lose the column set of a table without rows.
    TXmlNode data = XmlAddNode(node, "Data");
    if (deferred && !table.Data.empty()) {
        // The run holds a row count and a formatter instead of the text. Rows are formatted on
        // demand by index, into a buffer the writer supplies.
        TXmlDeferredRows run;
        run.Count = table.Data.size();
        run.BufferSize = DataRowBufferSize;
        // The table is captured by reference, not copied. It must stay alive and unchanged until
        // the writer has fetched the last row, which happens after this function has returned.
        run.Format = [&table](size_t i, char *buf) {
            return FormatDataRow(table.DataCols, table.Data[i], buf);
        };
        XmlAddDeferredRows(data, *deferred, std::move(run));
    } else {
        // FormatDataRow returns the length and the terminator is set here, hence the one extra
        // byte beyond DataRowBufferSize. The buffer is reused for the next point, which works
        // because pugixml copies the text it is given.
        char buf[DataRowBufferSize + 1];
        for (const TData &p : table.Data) {
            buf[FormatDataRow(table.DataCols, p, buf)] = 0;
            data.append_child("V").text().set(buf);
        }
    }
    // The column set goes beside "Data", not inside it, so the children of "Data" are rows and
    // nothing else. Loading finds it by name, so its place after the rows does no harm.
    XmlWriteSet(node, "Columns", table.DataCols);
}

// The deferred rows of the sheet being written, if any.
TXmlDeferred *deferredRows(const TSheet *sheet)
{
    // An item that belongs to no sheet gets null here, and saveDataTable then puts its rows into
    // the tree.
    return sheet ? sheet->DeferredRows() : nullptr;
}

// The run of rows that the document's parser left out of the tree for this "Data" element, found
// by the element's name pointer; null when the tree holds its rows.
const TXmlRowRun *rowRunOf(const TXmlRows *rows, TXmlNode data)
{
    if (!rows)
        return nullptr;
    // Addresses are compared, not text, since the "Data" elements of several curves are spelled
    // alike. The binary search needs Runs sorted by that address, and std::less gives pointers the
    // total order that a plain < does not promise.
    const char *name = data.name();
    const std::vector<TXmlRowRun> &runs = rows->Runs;
    const auto it = std::lower_bound(runs.begin(), runs.end(), name, [](const TXmlRowRun &r, const char *n) {
        return std::less<>()(r.Name, n);
    });
    // lower_bound gives the first run that is not before the name, which may belong to another
    // element; only an exact match counts.
    return it != runs.end() && it->Name == name ? &*it : nullptr;
}

// Rows come from one of three places: a table already filled while streaming, raw row text the
// parser set aside, or child elements of the tree. DataCols must be set before the call, because
// the parsing of a row depends on it.
void loadDataRows(const TXmlRows *rows, TXmlNode data, TDataTable &table)
{
    if (const TXmlRowRun *run = rowRunOf(rows, data)) {
        // The value size_t(-1) marks a run that was not streamed and still has its text. For a
        // streamed run there is nothing to fall back on here, so a sink of another type or a
        // refused Take ends in an exception that the caller has to handle.
        if (run->Streamed != size_t(-1)) {
            auto *streamed = dynamic_cast<TStreamedRows *>(rows->Sink);
            if (!streamed || !streamed->Take(run->Streamed, table))
                throw EStreamedRowsRetry();
            return;
        }
        // Rows must be parsed in file order: PreviousTime looks at the points stored so far, so
        // each row can depend on the ones before it.
        table.Data.reserve(run->Count);
        XmlForEachRow(*run, [&table](const char *text) {
            table.Data.push_back(ParseDataRow(table.DataCols, text, PreviousTime(table.Data)));
        });
        table.Count = int32_t(table.Data.size());
        return;
    }
    // A first pass counts the elements so that the vector is allocated once. Text and comments
    // between the rows are not counted, and the second pass skips them by the same test.
    size_t n = 0;
    for (TXmlNode v = data.first_child(); v; v = v.next_sibling())
        n += v.type() == pugi::node_element;
    table.Data.reserve(n);
    for (TXmlNode v = data.first_child(); v; v = v.next_sibling()) {
        if (v.type() == pugi::node_element)
            table.Data.push_back(ParseDataRow(table.DataCols, v.text().get(), PreviousTime(table.Data)));
    }
    // Count repeats the size of Data and has to be set again whenever the rows change here.
    table.Count = int32_t(table.Data.size());
}

// Resets the rows, their count and the column set together, so that no old count or column set is
// left to describe new rows.
void clearTable(TDataTable &table, TDataCols cols)
{
    table.Data.clear();
    table.Count = 0;
    table.DataCols = cols;
}

// A count read from the file, held to the range its dialog offers; a missing or invalid element
// keeps the current value.
int32_t readCount(TXmlNode node, const char *name, int32_t current, TCountRange range)
{
    // The clamp applies to a value that was read. When the element is missing or is no number, the
    // current value is returned as it is, without being held to the range.
    const TXmlNode child = node.child(name);
    int32_t v;
    if (!child || !XmlTextToInt(child.text().get(), v))
        return current;
    return std::clamp(v, range.Min, range.Max);
}

// The axes of curves, graphs and functions: references, stored only with the chart.
void loadAxisIDs(TXmlNode node, TDataOptions options, int32_t &x, int32_t &y)
{
    // Without doChart the item keeps the axes it already refers to, even if the element happens to
    // contain axis numbers.
    if (options.contains(doChart)) {
        x = XmlReadInt(node, "XAxis", x);
        y = XmlReadInt(node, "YAxis", y);
    }
}

// Must use the same condition and element names as loadAxisIDs, or the references would be lost
// between saving and loading.
void saveAxisIDs(TXmlNode node, TDataOptions options, int32_t x, int32_t y)
{
    if (options.contains(doChart)) {
        XmlWriteIdentity(node, "XAxis", x, 4);
        XmlWriteIdentity(node, "YAxis", y, 4);
    }
}

} // namespace

// The part shared by all items; the derived classes call it first. The ID is read under any
// options, while name, visibility and the deleted mark depend on them. A missing description
// becomes empty, whereas the other values keep what the item holds.
void TChartItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *)
{
    FID = XmlReadInt(Node, "ID", FID);
    if (Options.contains(doChart)) {
        FDesc = XmlReadString(Node, "Description", QString());
        FVisible = XmlReadBool(Node, "Visible", FVisible);
    }
    if (Options.contains(doHistory))
        FDeleted = XmlReadBool(Node, "Deleted", FDeleted);
}

// The derived classes call this before writing their own elements, so the shared elements come
// first in the node.
void TChartItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    XmlWriteIdentity(Node, "ID", FID, 4);
    if (Options.contains(doChart)) {
        // A file names every item; the history keeps an unnamed item unnamed, so that its name
        // still follows its place among its siblings after an undo.
        XmlWriteValue(Node, "Description", Options.contains(doHistory) ? FDesc : GetDescription());
        XmlWriteValue(Node, "Visible", FVisible);
    }
    if (Options.contains(doHistory))
        XmlWriteValue(Node, "Deleted", FDeleted);
}

// For most elements the value the item already holds is the default, so a file that lacks one
// leaves it alone. Ticks, AxisPos, Caption and Unit differ: they fall back to 5, 0 and empty
// strings whatever the axis held before.
void TAxisItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *)
{
    TChartItem::LoadData(Node, Options);
    MinVal = XmlReadReal(Node, "Min", MinVal);
    MaxVal = XmlReadReal(Node, "Max", MaxVal);
    // The grid has no fixed default, so a missing element must be told apart from a readable one.
    // GetGrid() is called only when there is no usable number, and by then Min and Max have their
    // loaded values.
    double grid;
    const TXmlNode g = XmlGetChild(Node, "Grid");
    const char *gt = g ? g.text().get() : "";
    GridWidth = g && ParseFileReal(gt, gt + std::strlen(gt), grid) ? grid : GetGrid();
    GridTicks = readCount(Node, "Ticks", 5, GridTicksRange);
    AxPos = XmlReadEnum(Node, "Position", AxPos, 4);
    AxOffset = XmlReadLength(Node, "AxisPos", 0);
    ScaleType = XmlReadEnum(Node, "ScaleType", ScaleType, 4);
    AxType = XmlReadEnum(Node, "AxisType", AxType, 2);
    Caption = XmlReadString(Node, "Caption", QString());
    AUnit = XmlReadString(Node, "Unit", QString());
    if (const TXmlNode labels = XmlGetChild(Node, "Labels")) {
        for (TXmlNode l = labels.first_child(); l; l = l.next_sibling()) {
            if (l.type() == pugi::node_element)
                Labels.append(QString::fromUtf8(l.text().get()));
        }
    }
    // The appearance settings are read under any options, so a template carries them as well as a
    // chart does.
    TAxisProperties &P = Properties;
    XmlReadFont(Node, "CaptionFont", P.CapFont);
    P.CapDist = XmlReadLength(Node, "CaptionDistance", P.CapDist);
    P.CapPos = XmlReadInt(Node, "CaptionPosition", P.CapPos);
    P.LabPos = XmlReadInt(Node, "LabelPosition", P.LabPos);
    P.ShowLabels = XmlReadBool(Node, "ShowLabels", P.ShowLabels);
    P.Precision = readCount(Node, "Precision", P.Precision, PrecisionRange);
    P.Notation = XmlReadEnum(Node, "Notation", P.Notation, 4);
    P.DateFormat = XmlReadString(Node, "DateFormat", P.DateFormat);
    P.LnColor = XmlReadInt(Node, "LineColor", P.LnColor);
    XmlReadFont(Node, "LabelFont", P.LabFont);
    P.LabDist = XmlReadLength(Node, "LabelDist", P.LabDist);
    P.LnWidth = XmlReadLength(Node, "LineWidth", P.LnWidth);
    P.GrWidth = XmlReadLength(Node, "GridWidth", P.GrWidth);
    // The member names and element names do not pair up as one might expect: IvWidth belongs to
    // "TickmarkWidth" and TmWidth to "StepWidth". SaveData uses the same pairing; changing it on
    // one side would swap the two widths in existing files.
    P.IvWidth = XmlReadLength(Node, "TickmarkWidth", P.IvWidth);
    P.TmWidth = XmlReadLength(Node, "StepWidth", P.TmWidth);
    P.CTmSize = XmlReadLength(Node, "CoarseTickmark", P.CTmSize);
    P.FTmSize = XmlReadLength(Node, "FineTickmark", P.FTmSize);
    P.TmStyle = XmlReadEnum(Node, "TickmarkStyle", P.TmStyle, 4);
    P.GrStyle = XmlReadEnum(Node, "GridStyle", P.GrStyle, 4);
    XmlReadSet(Node, "AxisStyles", P.AxStyles);
}

// Options matter only to the base class here. Range, captions and appearance are written for
// charts, templates and history alike.
void TAxisItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    XmlWriteReal(Node, "Min", MinVal);
    XmlWriteReal(Node, "Max", MaxVal);
    XmlWriteReal(Node, "Grid", GridWidth);
    XmlWriteValue(Node, "Ticks", GridTicks);
    XmlWriteEnum(Node, "Position", AxPos);
    XmlWriteLength(Node, "AxisPos", AxOffset);
    XmlWriteEnum(Node, "ScaleType", ScaleType);
    XmlWriteEnum(Node, "AxisType", AxType);
    XmlWriteValue(Node, "Caption", Caption);
    XmlWriteValue(Node, "Unit", AUnit);
    // An axis without labels of its own writes no "Labels" element at all, rather than an empty
    // one.
    if (!Labels.isEmpty()) {
        TXmlNode labels = XmlAddNode(Node, "Labels");
        for (const QString &l : Labels)
            XmlWriteValue(labels, "L", l);
    }
    const TAxisProperties &P = Properties;
    XmlWriteFont(Node, "CaptionFont", P.CapFont, true);
    XmlWriteLength(Node, "CaptionDistance", P.CapDist);
    XmlWriteValue(Node, "CaptionPosition", P.CapPos);
    XmlWriteValue(Node, "LabelPosition", P.LabPos);
    XmlWriteValue(Node, "ShowLabels", P.ShowLabels);
    XmlWriteValue(Node, "Precision", P.Precision);
    XmlWriteEnum(Node, "Notation", P.Notation);
    XmlWriteValue(Node, "DateFormat", P.DateFormat);
    XmlWriteValue(Node, "LineColor", P.LnColor);
    XmlWriteFont(Node, "LabelFont", P.LabFont, true);
    XmlWriteLength(Node, "LabelDist", P.LabDist);
    XmlWriteLength(Node, "LineWidth", P.LnWidth);
    XmlWriteLength(Node, "GridWidth", P.GrWidth);
    XmlWriteLength(Node, "TickmarkWidth", P.IvWidth);
    XmlWriteLength(Node, "StepWidth", P.TmWidth);
    XmlWriteLength(Node, "CoarseTickmark", P.CTmSize);
    XmlWriteLength(Node, "FineTickmark", P.FTmSize);
    XmlWriteEnum(Node, "TickmarkStyle", P.TmStyle);
    XmlWriteEnum(Node, "GridStyle", P.GrStyle);
    XmlWriteSet(Node, "AxisStyles", P.AxStyles);
}

// The table is rebuilt before the properties are read. Rows are given only to this class and to
// TGraphItem in practice, since the other items ignore the parameter and have no data table to
// fill.
void TCurveItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows)
{
    TChartItem::LoadData(Node, Options);
    loadAxisIDs(Node, Options, XAxID, YAxID);
    // Reading always starts from an empty table, also for templates.
    clearTable(DataTable, {dcValX, dcValY});
    // Without doData, or without a "Data" element, the curve ends up with no points and the
    // columns X and Y.
    if (Options.contains(doData)) {
        if (const TXmlNode data = XmlGetChild(Node, "Data")) {
            // The column set has to be known before the first row is parsed. If "Columns" is
            // missing, the X and Y set above stays in force.
            XmlReadSet(Node, "Columns", DataTable.DataCols);
            loadDataRows(Rows, data, DataTable);
        }
    }
    TCurveProperties &P = Properties;
    P.SymType = XmlReadEnum(Node, "SymbolStyle", P.SymType, 13);
    P.SymSize = XmlReadLength(Node, "SymbolSize", P.SymSize);
    P.MColor = XmlReadInt(Node, "SymbolColor", P.MColor);
    P.JoinMode = XmlReadEnum(Node, "JoinMode", P.JoinMode, 3);
    XmlReadSet(Node, "ErrorBars", P.ErrorBars);
    P.SmoothFactor = readCount(Node, "SplineSmooth", P.SmoothFactor, SmoothRange);
    P.LStyle = XmlReadEnum(Node, "LineStyle", P.LStyle, 4);
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.EWidth = XmlReadLength(Node, "EBarWidth", P.EWidth);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    P.EColor = XmlReadInt(Node, "EBarColor", P.EColor);
    // Spline and hit data were derived from the former points and settings. Clearing the flags
    // keeps results of the old table from being taken for those of the new one.
    SplineData.Computed = false;
    HitData.Available = false;
}

// When the sheet is being written piece by piece, the rows are not yet formatted when this
// returns; DataTable has to stay untouched until the writer is done.
void TCurveItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    saveAxisIDs(Node, Options, XAxID, YAxID);
    if (Options.contains(doData))
        saveDataTable(Node, DataTable, deferredRows(Sheet()));
    const TCurveProperties &P = Properties;
    XmlWriteEnum(Node, "SymbolStyle", P.SymType);
    XmlWriteLength(Node, "SymbolSize", P.SymSize);
    XmlWriteValue(Node, "SymbolColor", P.MColor);
    XmlWriteEnum(Node, "JoinMode", P.JoinMode);
    XmlWriteSet(Node, "ErrorBars", P.ErrorBars);
    XmlWriteValue(Node, "SplineSmooth", P.SmoothFactor);
    XmlWriteEnum(Node, "LineStyle", P.LStyle);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteLength(Node, "EBarWidth", P.EWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
    XmlWriteValue(Node, "EBarColor", P.EColor);
}

// A fit has no points of its own, just a reference to a curve and its settings, so the row runs
// are ignored.
void TFitItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *)
{
    TChartItem::LoadData(Node, Options);
    // The fitted curve is stored under "XAxis", as a plain decimal number.
    if (Options.contains(doChart))
        CurveID = XmlReadInt(Node, "XAxis", CurveID);
    TFitProperties &P = Properties;
    // These two flags become true when their elements are missing, even if the item had them off.
    // The limits below keep their current values instead.
    P.FitAll = XmlReadBool(Node, "FitAll", true);
    P.ViewAll = XmlReadBool(Node, "FitView", true);
    P.FitMin = XmlReadReal(Node, "FitLow", P.FitMin);
    P.FitMax = XmlReadReal(Node, "FitHigh", P.FitMax);
    P.FitOrder = readCount(Node, "FitOrder", P.FitOrder, FitOrderRange);
    P.XScale = XmlReadEnum(Node, "XScale", P.XScale, 4);
    P.YScale = XmlReadEnum(Node, "YScale", P.YScale, 4);
    P.LStyle = XmlReadEnum(Node, "LineStyle", P.LStyle, 4);
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    // Curve, range and order may all have changed, so an earlier fit result no longer counts.
    FitData.Computed = false;
}

void TFitItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    // Written with XmlWriteValue, unlike the axis references of the other items, to match the
    // plain number that LoadData expects under this name.
    if (Options.contains(doChart))
        XmlWriteValue(Node, "XAxis", CurveID);
    const TFitProperties &P = Properties;
    XmlWriteValue(Node, "FitAll", P.FitAll);
    XmlWriteValue(Node, "FitView", P.ViewAll);
    XmlWriteReal(Node, "FitLow", P.FitMin);
    XmlWriteReal(Node, "FitHigh", P.FitMax);
    XmlWriteValue(Node, "FitOrder", P.FitOrder);
    XmlWriteEnum(Node, "XScale", P.XScale);
    XmlWriteEnum(Node, "YScale", P.YScale);
    XmlWriteEnum(Node, "LineStyle", P.LStyle);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
}

// The subtype has to be read first: it decides which columns are forced into the table and which
// properties are looked for.
void TGraphItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows)
{
    TChartItem::LoadData(Node, Options);
    GraphType = XmlReadEnum(Node, "SubType", GraphType, 3);
    loadAxisIDs(Node, Options, XAxID, YAxID);
    clearTable(DataTable, {});
    if (Options.contains(doData)) {
        if (const TXmlNode data = XmlGetChild(Node, "Data")) {
            XmlReadSet(Node, "Columns", DataTable.DataCols);
            // X is added even if the file does not list it, and Y as well for bars. This happens
            // before parsing, so the rows are read with the completed set: a bar graph that lists
            // only Y is parsed with X and Y.
            DataTable.DataCols.include(dcValX);
            if (GraphType == gtBar)
                DataTable.DataCols.include(dcValY);
            loadDataRows(Rows, data, DataTable);
        }
    }
    TGraphProperties &P = Properties;
    P.Transparent = XmlReadBool(Node, "Transparent", P.Transparent);
    // Just the elements of the graph's own subtype are read; the settings of the other subtypes
    // keep their current values.
    if (GraphType == gtBar) {
        P.BWidth = XmlReadLength(Node, "Width", P.BWidth);
        P.BOffset = XmlReadLength(Node, "Offset", P.BOffset);
    } else if (GraphType == gtHisto) {
        P.Stripes = readCount(Node, "Stripes", P.Stripes, StripesRange);
    }
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    P.BColor = XmlReadInt(Node, "Background", P.BColor);
    // Both flags guard results derived from the old rows, so they are dropped with them.
    HistData.Computed = false;
    HitData.Available = false;
}

// The subtype is written whatever the options are, because LoadData needs it to interpret the
// rest.
void TGraphItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    XmlWriteEnum(Node, "SubType", GraphType);
    saveAxisIDs(Node, Options, XAxID, YAxID);
    if (Options.contains(doData))
        saveDataTable(Node, DataTable, deferredRows(Sheet()));
    const TGraphProperties &P = Properties;
    XmlWriteValue(Node, "Transparent", P.Transparent);
    // The same branches as in LoadData. A graph that is neither a bar graph nor a histogram writes
    // none of these three elements.
    if (GraphType == gtBar) {
        XmlWriteLength(Node, "Width", P.BWidth);
        XmlWriteLength(Node, "Offset", P.BOffset);
    } else if (GraphType == gtHisto) {
        XmlWriteValue(Node, "Stripes", P.Stripes);
    }
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
    XmlWriteValue(Node, "Background", P.BColor);
}

// Nothing is tabulated in the file: a function is stored as formula, range and constants, and its
// points have to be computed again after loading.
void TFunctionItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *)
{
    TChartItem::LoadData(Node, Options);
    loadAxisIDs(Node, Options, XAxID, YAxID);
    TFunctionProperties &P = Properties;
    // A missing element turns the whole range on, regardless of the current setting; Min and Max
    // are read in either case.
    P.FuncAll = XmlReadBool(Node, "WholeRange", true);
    P.Min = XmlReadReal(Node, "Min", P.Min);
    P.Max = XmlReadReal(Node, "Max", P.Max);
    P.LStyle = XmlReadEnum(Node, "LineStyle", P.LStyle, 4);
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    P.AngularUnit = XmlReadEnum(Node, "AngleUnit", P.AngularUnit, 3);
    P.Formula = XmlReadString(Node, "Function", P.Formula);
    // Only the values are stored; the names stay those of the constructor.
    for (size_t i = 0; i < P.Constants.size() && i < 6; ++i) {
        // The index becomes part of the element name, from "Constant0" up to "Constant5". With
        // four constants the loop stops after "Constant3", and an element that is missing leaves
        // its constant as it is.
        const QByteArray name = "Constant" + QByteArray::number(qulonglong(i));
        P.Constants[i].ConstValue = XmlReadReal(Node, name.constData(), P.Constants[i].ConstValue);
    }
    // The formula, range or constants may differ now, so points computed earlier must not be used.
    FuncData.Computed = false;
}

void TFunctionItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    saveAxisIDs(Node, Options, XAxID, YAxID);
    const TFunctionProperties &P = Properties;
    XmlWriteValue(Node, "WholeRange", P.FuncAll);
    XmlWriteReal(Node, "Min", P.Min);
    XmlWriteReal(Node, "Max", P.Max);
    XmlWriteEnum(Node, "LineStyle", P.LStyle);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
    XmlWriteEnum(Node, "AngleUnit", P.AngularUnit);
    XmlWriteValue(Node, "Function", P.Formula);
    // Bound and element names must stay the same as in LoadData, or constants would be written
    // that are not read back.
    for (size_t i = 0; i < P.Constants.size() && i < 6; ++i) {
        const QByteArray name = "Constant" + QByteArray::number(qulonglong(i));
        XmlWriteReal(Node, name.constData(), P.Constants[i].ConstValue);
    }
}

// Text passes through FileTextToText on reading and TextToFileText on saving, for the main text
// and for the further legend entries; both sides have to be kept in step.
void TTextItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *)
{
    TChartItem::LoadData(Node, Options);
    TextType = XmlReadEnum(Node, "SubType", TextType, 4);
    Text = FileTextToText(XmlReadString(Node, "Text", QString()));
    CurveID = XmlReadInt(Node, "Curve", CurveID);
    // The list is emptied even when the file has no "MoreCurves", so that loading into an existing
    // item does not keep or double its old entries.
    MoreEntries.clear();
    if (const TXmlNode more = XmlGetChild(Node, "MoreCurves")) {
        for (TXmlNode e = more.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element)
                continue;
            TLegendEntry entry;
            // The -1 stands for a missing or unreadable reference and is tested below, before the
            // entry is kept.
            entry.ItemID = XmlReadInt(e, "Curve", -1);
            entry.Text = FileTextToText(XmlReadString(e, "Text", QString()));
            // A row that names no object could never be drawn or chosen again.
            if (entry.ItemID != -1)
                MoreEntries.push_back(std::move(entry));
        }
    }
    XmlReadPoint(Node, "Position", FPosition);
    XmlReadSet(Node, "Options", this->Options); // the parameter hides the member
    TTextProperties &P = Properties;
    XmlReadFont(Node, "Font", P.Font);
    P.Align = XmlReadEnum(Node, "Alignment", P.Align, 9);
    P.Transparent = XmlReadBool(Node, "Transparent", P.Transparent);
    P.Border = XmlReadBool(Node, "Border", P.Border);
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    P.BgColor = XmlReadInt(Node, "Background", P.BgColor);
}

// As in LoadData, the parameter hides the member of the same name: the base class gets the
// parameter, and the "Options" element is written from this->Options.
void TTextItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    XmlWriteEnum(Node, "SubType", TextType);
    XmlWriteValue(Node, "Text", TextToFileText(Text));
    XmlWriteIdentity(Node, "Curve", CurveID, 4);
    // Only legends of several objects write this, so every other text is stored as it always was.
    if (TextType == ttLegend && !MoreEntries.empty()) {
        // The first object of a legend is not repeated here; it stays in "Curve" and "Text" of the
        // item itself, and these entries come in addition.
        TXmlNode more = XmlAddNode(Node, "MoreCurves");
        for (const TLegendEntry &e : MoreEntries) {
            TXmlNode entry = XmlAddNode(more, "Entry");
            XmlWriteIdentity(entry, "Curve", e.ItemID, 4);
            XmlWriteValue(entry, "Text", TextToFileText(e.Text));
        }
    }
    XmlWritePoint(Node, "Position", FPosition);
    XmlWriteSet(Node, "Options", this->Options);
    const TTextProperties &P = Properties;
    XmlWriteFont(Node, "Font", P.Font, true);
    XmlWriteEnum(Node, "Alignment", P.Align);
    XmlWriteValue(Node, "Transparent", P.Transparent);
    XmlWriteValue(Node, "Border", P.Border);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
    XmlWriteValue(Node, "Background", P.BgColor);
}

// Reads the name, then fetches the picture of that name from the archive the sheet has open.
// Without doData the archive is not touched and the name stays as read.
void TImageItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *)
{
    TChartItem::LoadData(Node, Options);
    ImgName = XmlReadString(Node, "Name", QString());
    Transparent = XmlReadBool(Node, "Transparent", Transparent);
    if (Options.contains(doData)) {
        const TSheet *sheet = Sheet();
        zip_t *zip = sheet ? sheet->ZipFile() : nullptr;
        bool loaded = false;
        if (zip && !ImgName.isEmpty()) {
            // A name without an extension means a bitmap: "pic" and "pic." both lead to the entry
            // "pic.bmp", while "pic.jpg" is looked up unchanged. SaveData relies on this when it
            // writes names without an extension.
            const QString ext = extensionOf(ImgName);
            const QString entry =
                withoutExtension(ImgName) + QLatin1Char('.') + (ext.isEmpty() ? QStringLiteral("bmp") : ext);
            QByteArray bytes;
            // The read is capped at MaxImageSize, and an entry that exists but is empty counts as
            // not loaded.
            if (ZipReadEntry(zip, entry, ArchiveLimits().MaxImageSize, bytes) && !bytes.isEmpty()) {
                QBuffer buffer(&bytes);
                const bool bmp = ext.isEmpty() || ext.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
                // Any extension other than bmp is announced to Qt as JPEG. The limit set below is
                // in megabytes, so the byte count is shifted by 20: 5242880 gives 5. A cap below
                // one megabyte would shift to 0, which Qt takes as no limit, hence the minimum of
                // 1.
                QImageReader reader(&buffer, bmp ? "BMP" : "JPEG");
                // The header of a crafted bitmap may claim any size; keep decoding within the cap.
                reader.setAllocationLimit(int(std::max<int64_t>(1, ArchiveLimits().MaxImageSize >> 20)));
                QImage image;
                // FImage is replaced only after a complete decode, so a damaged entry does not
                // overwrite it with a null image.
                if (reader.read(&image) && !image.isNull()) {
                    FImage = image;
                    loaded = true;
                }
            }
        }
        // A name whose picture could not be loaded is dropped, whether the sheet, the archive or
        // the entry was missing or the decoding failed.
        if (!loaded)
            ImgName.clear();
    }
    XmlReadArea(Node, "Area", FArea);
    // The ratio is stored as a whole number of thousandths: 1500 gives 1.5. A missing or
    // unreadable element leaves the current ratio.
    const TXmlNode r = XmlGetChild(Node, "Ratio");
    int32_t ratio;
    if (r && XmlTextToInt(r.text().get(), ratio))
        Ratio = ratio / 1000.0;
    Border = XmlReadBool(Node, "Border", Border);
    LWidth = XmlReadLength(Node, "LineWidth", LWidth);
    LColor = XmlReadInt(Node, "LineColor", LColor);
}

// Saving can change the item: outside the history ImgName loses its extension, and it may be
// replaced by an unused name. The name must be settled before it is written, and the bitmap must
// be stored under that same name.
void TImageItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    // The history holds the bitmap itself and the name as it is; only an archive decides names.
    if (Options.contains(doHistory))
        XmlWriteValue(Node, "Name", ImgName);
    else
        ImgName = withoutExtension(ImgName);
    const TSheet *sheet = Sheet();
    // Sheet files are written through the writer; an archive built in memory is still served.
    TZipWriter *writer = sheet ? sheet->ZipWriter() : nullptr;
    // The open archive is used only if there is no writer, so a picture goes to exactly one of the
    // two, and hasEntry asks the same one.
    zip_t *zip = sheet && !writer ? sheet->ZipFile() : nullptr;
    auto hasEntry = [&](const QString &name) {
        return writer ? writer->HasEntry(name) : ZipHasEntry(zip, name);
    };
    // If any of these conditions fails, the item is still written with its name and settings, but
    // no picture is stored and the name is not checked.
    const bool withBitmap = Options.contains(doData) && (writer || zip) && !FImage.isNull();
    if (withBitmap) {
        // A name from a file may be anything; inside the archive it must be a plain, unused name.
        if (!isPlainEntryName(ImgName) || hasEntry(ImgName + QStringLiteral(".bmp")))
            ImgName = CreateFilename();
        // The base is kept so that the numbers do not pile up: if "pic.bmp" and "pic-2.bmp" are
        // taken, the next try is "pic-3", not "pic-2-3".
        const QString base = ImgName;
        for (int k = 2; hasEntry(ImgName + QStringLiteral(".bmp")); ++k)
            ImgName = base + QLatin1Char('-') + QString::number(k);
    }
    // The name goes out without ".bmp"; LoadData adds it again when it finds no extension.
    if (!Options.contains(doHistory))
        XmlWriteValue(Node, "Name", ImgName);
    if (withBitmap) {
        // The picture is encoded in memory first, because both ways of adding an entry take the
        // complete bytes. A failure to encode or to add throws, so that no file is finished with a
        // name that leads to no picture.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const QString entry = ImgName + QStringLiteral(".bmp");
        if (!FImage.save(&buffer, "BMP") ||
            !(writer ? writer->AddEntry(entry, bytes) : ZipAddEntry(zip, entry, bytes)))
            throw EFileWrite(QStringLiteral("image ") + ImgName);
    }
    XmlWriteArea(Node, "Area", FArea);
    // Rounded to thousandths, so 1.5 becomes 1500. Converting a double that does not fit into
    // int32_t is undefined, so infinities, NaN and values from 2e9 up are written as 1000, a ratio
    // of 1.
    const double ratio = std::round(Ratio * 1000);
    XmlWriteValue(Node, "Ratio", int32_t(std::isfinite(ratio) && std::fabs(ratio) < 2e9 ? ratio : 1000));
    XmlWriteValue(Node, "Transparent", Transparent);
    XmlWriteValue(Node, "Border", Border);
    XmlWriteLength(Node, "LineWidth", LWidth);
    XmlWriteValue(Node, "LineColor", LColor);
}

// The two points and the appearance are read under any options; only the base class looks at them.
void TDrawingItem::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *)
{
    TChartItem::LoadData(Node, Options);
    DrawingType = XmlReadEnum(Node, "SubType", DrawingType, 2);
    XmlReadPoint(Node, "StartPoint", FStartPt);
    XmlReadPoint(Node, "EndPoint", FEndPt);
    // The head settings are read whatever the subtype is, so a drawing without a visible head
    // keeps them too.
    TDrawingProperties &P = Properties;
    P.HdLength = XmlReadLength(Node, "HeadLength", P.HdLength);
    P.HdWidth = XmlReadLength(Node, "HeadWidth", P.HdWidth);
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.Style = XmlReadEnum(Node, "LineStyle", P.Style, 4);
    P.Transparent = XmlReadBool(Node, "Transparent", P.Transparent);
    P.Border = XmlReadBool(Node, "Border", P.Border);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    P.BgColor = XmlReadInt(Node, "Background", P.BgColor);
    P.ArrowStyle = XmlReadEnum(Node, "HeadStyle", P.ArrowStyle, 4);
}

// Writes the same elements as LoadData reads, again without regard to the subtype, so no setting
// is lost when a drawing is saved and loaded.
void TDrawingItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    XmlWriteEnum(Node, "SubType", DrawingType);
    XmlWritePoint(Node, "StartPoint", FStartPt);
    XmlWritePoint(Node, "EndPoint", FEndPt);
    const TDrawingProperties &P = Properties;
    XmlWriteLength(Node, "HeadLength", P.HdLength);
    XmlWriteLength(Node, "HeadWidth", P.HdWidth);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteEnum(Node, "LineStyle", P.Style);
    XmlWriteValue(Node, "Transparent", P.Transparent);
    XmlWriteValue(Node, "Border", P.Border);
    XmlWriteValue(Node, "LineColor", P.LColor);
    XmlWriteValue(Node, "Background", P.BgColor);
    XmlWriteEnum(Node, "HeadStyle", P.ArrowStyle);
}
