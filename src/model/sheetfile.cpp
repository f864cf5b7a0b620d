// Loading and saving of sheets, charts and items: the "TavexData.xml" document inside the sheet's
// ZIP archive, element by element. Every element name, encoding and default here is part of the file
// format that older files were written in; see fileformat.h for the value encodings.
#include "model/archive.h"
#include "model/fileformat.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "model/xmlutils.h"
#include "numerics/numformat.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr const char *DocumentEntry = "TavexData.xml";

QByteArray numberedName(const char *prefix, int i)
{
    return QByteArray(prefix) + IntToStrZero(i, 3).toLatin1();
}

// Names read from a file are used only as entry names; one that could mean a path, or that holds
// control characters, is replaced before it is written again.
bool isPlainEntryName(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

// The extension starts at the last dot of the last path component, as in "a.b/c" (none) or "c.bmp".
qsizetype extensionDot(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return dot > sep ? dot : -1;
}

QString withoutExtension(const QString &name)
{
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

QString extensionOf(const QString &name)
{
    const qsizetype dot = extensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The data rows of curves and graphs: one "V" per point, written without going through QString
// because a curve may hold millions of points.
void saveDataTable(TXmlNode node, const TDataTable &table)
{
    TXmlNode data = XmlAddNode(node, "Data");
    char buf[DataRowBufferSize + 1];
    for (const TData &p : table.Data) {
        buf[FormatDataRow(table.DataCols, p, buf)] = 0;
        data.append_child("V").text().set(buf);
    }
    XmlWriteSet(node, "Columns", table.DataCols);
}

// The data rows that the document being loaded left out of its tree, by the name pointer of their
// "Data" element; set only while loadDocument runs.
thread_local const TXmlRows *LoadingRows = nullptr;

const TXmlRowRun *rowRunOf(TXmlNode data)
{
    if (!LoadingRows)
        return nullptr;
    const char *name = data.name();
    const std::vector<TXmlRowRun> &runs = LoadingRows->Runs;
    const auto it = std::lower_bound(runs.begin(), runs.end(), name, [](const TXmlRowRun &r, const char *n) {
        return std::less<>()(r.Name, n);
    });
    return it != runs.end() && it->Name == name ? &*it : nullptr;
}

void loadDataRows(TXmlNode data, TDataTable &table)
{
    if (const TXmlRowRun *run = rowRunOf(data)) {
        table.Data.reserve(run->Count);
        XmlForEachRow(
            *run, [&table](const char *text) { table.Data.push_back(ParseDataRow(table.DataCols, text)); });
        table.Count = int32_t(table.Data.size());
        return;
    }
    size_t n = 0;
    for (TXmlNode v = data.first_child(); v; v = v.next_sibling())
        n += v.type() == pugi::node_element;
    table.Data.reserve(n);
    for (TXmlNode v = data.first_child(); v; v = v.next_sibling()) {
        if (v.type() == pugi::node_element)
            table.Data.push_back(ParseDataRow(table.DataCols, v.text().get()));
    }
    table.Count = int32_t(table.Data.size());
}

void clearTable(TDataTable &table, TDataCols cols)
{
    table.Data.clear();
    table.Count = 0;
    table.DataCols = cols;
}

template<class E>
void writeEnum(TXmlNode node, const char *name, E value)
{
    XmlWriteValue(node, name, int32_t(value));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Items

void TChartItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    FID = XmlReadInt(Node, "ID", FID);
    if (Options.contains(doChart)) {
        FDesc = XmlReadString(Node, "Description", QString());
        FVisible = XmlReadBool(Node, "Visible", FVisible);
    }
}

void TChartItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    XmlWriteIdentity(Node, "ID", FID, 4);
    if (Options.contains(doChart)) {
        XmlWriteValue(Node, "Description", GetDescription());
        XmlWriteValue(Node, "Visible", FVisible);
    }
}

void TAxisItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::LoadData(Node, Options);
    MinVal = XmlReadReal(Node, "Min", MinVal);
    MaxVal = XmlReadReal(Node, "Max", MaxVal);
    double grid;
    const TXmlNode g = XmlGetChild(Node, "Grid");
    const char *gt = g ? g.text().get() : "";
    GridWidth = g && ParseFileReal(gt, gt + std::strlen(gt), grid) ? grid : GetGrid();
    GridTicks = XmlReadInt(Node, "Ticks", 5);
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
    TAxisProperties &P = Properties;
    XmlReadFont(Node, "CaptionFont", P.CapFont);
    P.CapDist = XmlReadLength(Node, "CaptionDistance", P.CapDist);
    P.CapPos = XmlReadInt(Node, "CaptionPosition", P.CapPos);
    P.LabPos = XmlReadInt(Node, "LabelPosition", P.LabPos);
    P.ShowLabels = XmlReadBool(Node, "ShowLabels", P.ShowLabels);
    P.Precision = XmlReadInt(Node, "Precision", P.Precision);
    P.Notation = XmlReadEnum(Node, "Notation", P.Notation, 4);
    P.DateFormat = XmlReadString(Node, "DateFormat", P.DateFormat);
    P.LnColor = XmlReadInt(Node, "LineColor", P.LnColor);
    XmlReadFont(Node, "LabelFont", P.LabFont);
    P.LabDist = XmlReadLength(Node, "LabelDist", P.LabDist);
    P.LnWidth = XmlReadLength(Node, "LineWidth", P.LnWidth);
    P.GrWidth = XmlReadLength(Node, "GridWidth", P.GrWidth);
    P.IvWidth = XmlReadLength(Node, "TickmarkWidth", P.IvWidth);
    P.TmWidth = XmlReadLength(Node, "StepWidth", P.TmWidth);
    P.CTmSize = XmlReadLength(Node, "CoarseTickmark", P.CTmSize);
    P.FTmSize = XmlReadLength(Node, "FineTickmark", P.FTmSize);
    P.TmStyle = XmlReadEnum(Node, "TickmarkStyle", P.TmStyle, 4);
    P.GrStyle = XmlReadEnum(Node, "GridStyle", P.GrStyle, 4);
    XmlReadSet(Node, "AxisStyles", P.AxStyles);
}

void TAxisItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    XmlWriteReal(Node, "Min", MinVal);
    XmlWriteReal(Node, "Max", MaxVal);
    XmlWriteReal(Node, "Grid", GridWidth);
    XmlWriteValue(Node, "Ticks", GridTicks);
    writeEnum(Node, "Position", AxPos);
    XmlWriteLength(Node, "AxisPos", AxOffset);
    writeEnum(Node, "ScaleType", ScaleType);
    writeEnum(Node, "AxisType", AxType);
    XmlWriteValue(Node, "Caption", Caption);
    XmlWriteValue(Node, "Unit", AUnit);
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
    writeEnum(Node, "Notation", P.Notation);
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
    writeEnum(Node, "TickmarkStyle", P.TmStyle);
    writeEnum(Node, "GridStyle", P.GrStyle);
    XmlWriteSet(Node, "AxisStyles", P.AxStyles);
}

void TCurveItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::LoadData(Node, Options);
    if (Options.contains(doChart)) {
        XAxID = XmlReadInt(Node, "XAxis", XAxID);
        YAxID = XmlReadInt(Node, "YAxis", YAxID);
    }
    // Reading always starts from an empty table, also for templates.
    clearTable(DataTable, {dcValX, dcValY});
    if (Options.contains(doData)) {
        if (const TXmlNode data = XmlGetChild(Node, "Data")) {
            XmlReadSet(Node, "Columns", DataTable.DataCols);
            loadDataRows(data, DataTable);
        }
    }
    TCurveProperties &P = Properties;
    P.SymType = XmlReadEnum(Node, "SymbolStyle", P.SymType, 13);
    P.SymSize = XmlReadLength(Node, "SymbolSize", P.SymSize);
    P.MColor = XmlReadInt(Node, "SymbolColor", P.MColor);
    P.JoinMode = XmlReadEnum(Node, "JoinMode", P.JoinMode, 3);
    XmlReadSet(Node, "ErrorBars", P.ErrorBars);
    P.SmoothFactor = XmlReadInt(Node, "SplineSmooth", P.SmoothFactor);
    P.LStyle = XmlReadEnum(Node, "LineStyle", P.LStyle, 4);
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.EWidth = XmlReadLength(Node, "EBarWidth", P.EWidth);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    P.EColor = XmlReadInt(Node, "EBarColor", P.EColor);
    SplineData.Computed = false;
    HitData.Available = false;
}

void TCurveItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    if (Options.contains(doChart)) {
        XmlWriteIdentity(Node, "XAxis", XAxID, 4);
        XmlWriteIdentity(Node, "YAxis", YAxID, 4);
    }
    if (Options.contains(doData))
        saveDataTable(Node, DataTable);
    const TCurveProperties &P = Properties;
    writeEnum(Node, "SymbolStyle", P.SymType);
    XmlWriteLength(Node, "SymbolSize", P.SymSize);
    XmlWriteValue(Node, "SymbolColor", P.MColor);
    writeEnum(Node, "JoinMode", P.JoinMode);
    XmlWriteSet(Node, "ErrorBars", P.ErrorBars);
    XmlWriteValue(Node, "SplineSmooth", P.SmoothFactor);
    writeEnum(Node, "LineStyle", P.LStyle);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteLength(Node, "EBarWidth", P.EWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
    XmlWriteValue(Node, "EBarColor", P.EColor);
}

void TFitItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::LoadData(Node, Options);
    // The fitted curve is stored under "XAxis", as a plain decimal number.
    if (Options.contains(doChart))
        CurveID = XmlReadInt(Node, "XAxis", CurveID);
    TFitProperties &P = Properties;
    P.FitAll = XmlReadBool(Node, "FitAll", true);
    P.ViewAll = XmlReadBool(Node, "FitView", true);
    P.FitMin = XmlReadReal(Node, "FitLow", P.FitMin);
    P.FitMax = XmlReadReal(Node, "FitHigh", P.FitMax);
    P.FitOrder = XmlReadInt(Node, "FitOrder", P.FitOrder);
    P.XScale = XmlReadEnum(Node, "XScale", P.XScale, 4);
    P.YScale = XmlReadEnum(Node, "YScale", P.YScale, 4);
    P.LStyle = XmlReadEnum(Node, "LineStyle", P.LStyle, 4);
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    FitData.Computed = false;
}

void TFitItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    if (Options.contains(doChart))
        XmlWriteValue(Node, "XAxis", CurveID);
    const TFitProperties &P = Properties;
    XmlWriteValue(Node, "FitAll", P.FitAll);
    XmlWriteValue(Node, "FitView", P.ViewAll);
    XmlWriteReal(Node, "FitLow", P.FitMin);
    XmlWriteReal(Node, "FitHigh", P.FitMax);
    XmlWriteValue(Node, "FitOrder", P.FitOrder);
    writeEnum(Node, "XScale", P.XScale);
    writeEnum(Node, "YScale", P.YScale);
    writeEnum(Node, "LineStyle", P.LStyle);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
}

void TGraphItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::LoadData(Node, Options);
    GraphType = XmlReadEnum(Node, "SubType", GraphType, 3);
    if (Options.contains(doChart)) {
        XAxID = XmlReadInt(Node, "XAxis", XAxID);
        YAxID = XmlReadInt(Node, "YAxis", YAxID);
    }
    clearTable(DataTable, {});
    if (Options.contains(doData)) {
        if (const TXmlNode data = XmlGetChild(Node, "Data")) {
            XmlReadSet(Node, "Columns", DataTable.DataCols);
            DataTable.DataCols.include(dcValX);
            if (GraphType == gtBar)
                DataTable.DataCols.include(dcValY);
            loadDataRows(data, DataTable);
        }
    }
    TGraphProperties &P = Properties;
    P.Transparent = XmlReadBool(Node, "Transparent", P.Transparent);
    if (GraphType == gtBar) {
        P.BWidth = XmlReadLength(Node, "Width", P.BWidth);
        P.BOffset = XmlReadLength(Node, "Offset", P.BOffset);
    } else if (GraphType == gtHisto) {
        P.Stripes = XmlReadInt(Node, "Stripes", P.Stripes);
    }
    P.LWidth = XmlReadLength(Node, "LineWidth", P.LWidth);
    P.LColor = XmlReadInt(Node, "LineColor", P.LColor);
    P.BColor = XmlReadInt(Node, "Background", P.BColor);
    HistData.Computed = false;
    HitData.Available = false;
}

void TGraphItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    writeEnum(Node, "SubType", GraphType);
    if (Options.contains(doChart)) {
        XmlWriteIdentity(Node, "XAxis", XAxID, 4);
        XmlWriteIdentity(Node, "YAxis", YAxID, 4);
    }
    if (Options.contains(doData))
        saveDataTable(Node, DataTable);
    const TGraphProperties &P = Properties;
    XmlWriteValue(Node, "Transparent", P.Transparent);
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

void TFunctionItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::LoadData(Node, Options);
    if (Options.contains(doChart)) {
        XAxID = XmlReadInt(Node, "XAxis", XAxID);
        YAxID = XmlReadInt(Node, "YAxis", YAxID);
    }
    TFunctionProperties &P = Properties;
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
        const QByteArray name = "Constant" + QByteArray::number(qulonglong(i));
        P.Constants[i].ConstValue = XmlReadReal(Node, name.constData(), P.Constants[i].ConstValue);
    }
    FuncData.Computed = false;
}

void TFunctionItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    if (Options.contains(doChart)) {
        XmlWriteIdentity(Node, "XAxis", XAxID, 4);
        XmlWriteIdentity(Node, "YAxis", YAxID, 4);
    }
    const TFunctionProperties &P = Properties;
    XmlWriteValue(Node, "WholeRange", P.FuncAll);
    XmlWriteReal(Node, "Min", P.Min);
    XmlWriteReal(Node, "Max", P.Max);
    writeEnum(Node, "LineStyle", P.LStyle);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
    writeEnum(Node, "AngleUnit", P.AngularUnit);
    XmlWriteValue(Node, "Function", P.Formula);
    for (size_t i = 0; i < P.Constants.size() && i < 6; ++i) {
        const QByteArray name = "Constant" + QByteArray::number(qulonglong(i));
        XmlWriteReal(Node, name.constData(), P.Constants[i].ConstValue);
    }
}

void TTextItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::LoadData(Node, Options);
    TextType = XmlReadEnum(Node, "SubType", TextType, 4);
    Text = FileTextToText(XmlReadString(Node, "Text", QString()));
    CurveID = XmlReadInt(Node, "Curve", CurveID);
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

void TTextItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    writeEnum(Node, "SubType", TextType);
    XmlWriteValue(Node, "Text", TextToFileText(Text));
    XmlWriteIdentity(Node, "Curve", CurveID, 4);
    XmlWritePoint(Node, "Position", FPosition);
    XmlWriteSet(Node, "Options", this->Options);
    const TTextProperties &P = Properties;
    XmlWriteFont(Node, "Font", P.Font, true);
    writeEnum(Node, "Alignment", P.Align);
    XmlWriteValue(Node, "Transparent", P.Transparent);
    XmlWriteValue(Node, "Border", P.Border);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    XmlWriteValue(Node, "LineColor", P.LColor);
    XmlWriteValue(Node, "Background", P.BgColor);
}

void TImageItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::LoadData(Node, Options);
    ImgName = XmlReadString(Node, "Name", QString());
    Transparent = XmlReadBool(Node, "Transparent", Transparent);
    if (Options.contains(doData)) {
        const TSheet *sheet = Sheet();
        zip_t *zip = sheet ? sheet->ZipFile() : nullptr;
        bool loaded = false;
        if (zip && !ImgName.isEmpty()) {
            const QString ext = extensionOf(ImgName);
            const QString entry =
                withoutExtension(ImgName) + QLatin1Char('.') + (ext.isEmpty() ? QStringLiteral("bmp") : ext);
            QByteArray bytes;
            if (ZipReadEntry(zip, entry, ArchiveLimits().MaxImageSize, bytes) && !bytes.isEmpty()) {
                QBuffer buffer(&bytes);
                const bool bmp = ext.isEmpty() || ext.compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
                QImageReader reader(&buffer, bmp ? "BMP" : "JPEG");
                // The header of a crafted bitmap may claim any size; keep decoding within the cap.
                reader.setAllocationLimit(int(std::max<int64_t>(1, ArchiveLimits().MaxImageSize >> 20)));
                QImage image;
                if (reader.read(&image) && !image.isNull()) {
                    FImage = image;
                    loaded = true;
                }
            }
        }
        if (!loaded)
            ImgName.clear();
    }
    XmlReadArea(Node, "Area", FArea);
    const TXmlNode r = XmlGetChild(Node, "Ratio");
    int32_t ratio;
    if (r && XmlTextToInt(r.text().get(), ratio))
        Ratio = ratio / 1000.0;
    Border = XmlReadBool(Node, "Border", Border);
    LWidth = XmlReadLength(Node, "LineWidth", LWidth);
    LColor = XmlReadInt(Node, "LineColor", LColor);
}

void TImageItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    ImgName = withoutExtension(ImgName);
    const TSheet *sheet = Sheet();
    zip_t *zip = sheet ? sheet->ZipFile() : nullptr;
    const bool withBitmap = Options.contains(doData) && zip && !FImage.isNull();
    if (withBitmap) {
        // A name from a file may be anything; inside the archive it must be a plain, unused name.
        if (!isPlainEntryName(ImgName) || ZipHasEntry(zip, ImgName + QStringLiteral(".bmp")))
            ImgName = CreateFilename();
        const QString base = ImgName;
        for (int k = 2; ZipHasEntry(zip, ImgName + QStringLiteral(".bmp")); ++k)
            ImgName = base + QLatin1Char('-') + QString::number(k);
    }
    XmlWriteValue(Node, "Name", ImgName);
    if (withBitmap) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!FImage.save(&buffer, "BMP") || !ZipAddEntry(zip, ImgName + QStringLiteral(".bmp"), bytes))
            throw EFileWrite(QStringLiteral("image ") + ImgName);
    }
    XmlWriteArea(Node, "Area", FArea);
    const double ratio = std::round(Ratio * 1000);
    XmlWriteValue(Node, "Ratio", int32_t(std::isfinite(ratio) && std::fabs(ratio) < 2e9 ? ratio : 1000));
    XmlWriteValue(Node, "Transparent", Transparent);
    XmlWriteValue(Node, "Border", Border);
    XmlWriteLength(Node, "LineWidth", LWidth);
    XmlWriteValue(Node, "LineColor", LColor);
}

void TDrawingItem::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::LoadData(Node, Options);
    DrawingType = XmlReadEnum(Node, "SubType", DrawingType, 2);
    XmlReadPoint(Node, "StartPoint", FStartPt);
    XmlReadPoint(Node, "EndPoint", FEndPt);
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

void TDrawingItem::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    TChartItem::SaveData(Node, Options);
    writeEnum(Node, "SubType", DrawingType);
    XmlWritePoint(Node, "StartPoint", FStartPt);
    XmlWritePoint(Node, "EndPoint", FEndPt);
    const TDrawingProperties &P = Properties;
    XmlWriteLength(Node, "HeadLength", P.HdLength);
    XmlWriteLength(Node, "HeadWidth", P.HdWidth);
    XmlWriteLength(Node, "LineWidth", P.LWidth);
    writeEnum(Node, "LineStyle", P.Style);
    XmlWriteValue(Node, "Transparent", P.Transparent);
    XmlWriteValue(Node, "Border", P.Border);
    XmlWriteValue(Node, "LineColor", P.LColor);
    XmlWriteValue(Node, "Background", P.BgColor);
    writeEnum(Node, "HeadStyle", P.ArrowStyle);
}

// ---------------------------------------------------------------------------------------------
// Charts

void TChart::LoadData(pugi::xml_node Node, TDataOptions Options)
{
    Clear();
    FID = XmlReadInt(Node, "ID", FID);
    FChartDesc = XmlReadString(Node, "Description", QString());
    FVisible = XmlReadBool(Node, "Visible", FVisible);
    XmlReadArea(Node, "Area", FArea);
    // Older files hold one "ChartSpace"; it stands in for a missing "XChartSpace".
    const double chartSpace = XmlReadLength(Node, "ChartSpace", 0);
    XChartSpace = XmlReadLength(Node, "XChartSpace", chartSpace != 0 ? chartSpace : XChartSpace);
    YChartSpace = XmlReadLength(Node, "YChartSpace", YChartSpace);
    XAxisSpace = XmlReadLength(Node, "XAxisSpace", XAxisSpace);
    YAxisSpace = XmlReadLength(Node, "YAxisSpace", YAxisSpace);
    FBColor = XmlReadInt(Node, "Background", FBColor);
    FBorder.Visible = XmlReadBool(Node, "Border", FBorder.Visible);
    FBorder.LnWidth = XmlReadLength(Node, "LineWidth", FBorder.LnWidth);
    FBorder.LColor = XmlReadInt(Node, "LineColor", FBorder.LColor);
    FBorder.LStyle = XmlReadEnum(Node, "LineStyle", FBorder.LStyle, 4);
    const int count = XmlReadInt(Node, "Count", 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = numberedName("Item", i);
        const TXmlNode element = XmlGetChild(Node, name.constData());
        if (!element) {
            SetInnerArea();
            throw EFileRead(SafeFormat(_("element \"%1\" missing"), {QString::fromLatin1(name)}));
        }
        // Unknown kinds are skipped; their number is used up.
        if (TChartItem *item = AddItemByName(XmlReadString(element, "Type", QString())))
            item->LoadData(element, Options);
    }
    SetInnerArea();
}

void TChart::SaveData(pugi::xml_node Node, TDataOptions Options)
{
    XmlWriteIdentity(Node, "ID", FID, 2);
    XmlWriteValue(Node, "Description", FChartDesc);
    XmlWriteValue(Node, "Visible", FVisible);
    XmlWriteArea(Node, "Area", FArea);
    XmlWriteLength(Node, "XChartSpace", XChartSpace);
    XmlWriteLength(Node, "YChartSpace", YChartSpace);
    XmlWriteLength(Node, "XAxisSpace", XAxisSpace);
    XmlWriteLength(Node, "YAxisSpace", YAxisSpace);
    XmlWriteValue(Node, "Background", FBColor);
    XmlWriteValue(Node, "Border", FBorder.Visible);
    XmlWriteLength(Node, "LineWidth", FBorder.LnWidth);
    XmlWriteValue(Node, "LineColor", FBorder.LColor);
    writeEnum(Node, "LineStyle", FBorder.LStyle);
    int count = 0;
    for (const auto &item : FItems)
        count += !item->Deleted();
    XmlWriteValue(Node, "Count", int32_t(count));
    int n = 0;
    for (const auto &item : FItems) {
        if (item->Deleted())
            continue;
        TXmlNode element = XmlAddNode(Node, numberedName("Item", n++).constData());
        XmlWriteValue(element, "Type", ItemTypeName(item->ItemType()));
        item->SaveData(element, Options);
    }
}

// ---------------------------------------------------------------------------------------------
// Sheets

namespace {

void loadSheet(TSheet &sheet, TXmlNode node)
{
    TSheetProperties &P = sheet.FProperties;
    sheet.FSheetDesc = XmlReadString(node, "Description", QString());
    // The unit is taken as it is: the properties that follow are stored in it.
    sheet.FPlotUnit = XmlReadEnum(node, "Unit", puMetric, 2);
    {
        double *fields[] = {&P.FSize.Width, &P.FSize.Height};
        const QString size = XmlReadString(node, "Size", QString());
        ReadHundredthsTokens(size, fields, 2);
        const QStringList tokens = size.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        int32_t format = pfUser;
        if (tokens.size() < 3 || !XmlTextToInt(tokens[2].toLatin1().constData(), format) || format < 0 ||
            format >= PageFormatCount)
            format = pfUser;
        P.FPageFormat = TPageFormat(format);
    }
    {
        double *fields[] = {&P.FMargin.Left, &P.FMargin.Bottom, &P.FMargin.Right, &P.FMargin.Top};
        ReadHundredthsTokens(XmlReadString(node, "Margin", QString()), fields, 4);
    }
    P.FBakColor = XmlReadInt(node, "Background", P.FBakColor);
    P.FChartColor = XmlReadInt(node, "ChartColor", P.FChartColor);
    const int32_t sep = XmlReadInt(node, "DecSeparator", P.FDecSep);
    if (sep > 0 && sep <= 0xFFFF)
        P.FDecSep = char16_t(sep);
    P.FLineWidth = XmlReadLength(node, "LineWidth", P.FLineWidth);
    P.FLineStyle = XmlReadEnum(node, "LineStyle", P.FLineStyle, 4);
    P.FLineColor = XmlReadInt(node, "LineColor", P.FLineColor);
    P.FSymSize = XmlReadLength(node, "SymbolSize", P.FSymSize);
    P.FChartSpace = XmlReadLength(node, "ChartSpace", P.FChartSpace);
    P.FAxisSpace = XmlReadLength(node, "AxisSpace", P.FAxisSpace);
    P.FAxLnWidth = XmlReadLength(node, "AxisLine", P.FAxLnWidth);
    P.FTickLength = XmlReadLength(node, "AxisTickMark", P.FTickLength);
    P.FAxisFrame = XmlReadBool(node, "AxisFrame", P.FAxisFrame);
    P.FLabDist = XmlReadLength(node, "LabelDist", P.FLabDist);
    P.FCapDist = XmlReadLength(node, "CaptionDistance", P.FCapDist);
    XmlReadFont(node, "Font", P.FPlotFont);
    const int count = XmlReadInt(node, "Count", 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = numberedName("Chart", i);
        const TXmlNode element = XmlGetChild(node, name.constData());
        if (!element)
            throw EFileRead(SafeFormat(_("element \"%1\" missing"), {QString::fromLatin1(name)}));
        auto chart = std::make_unique<TChart>(&sheet, FloatArea(0, 0, 10, 10));
        TChart *c = chart.get();
        // A chart that breaks off part-way is kept with what it read, like the charts before it.
        sheet.AppendChart(std::move(chart));
        c->LoadData(element, {doData, doChart});
    }
}

void saveSheet(TSheet &sheet, TXmlNode node)
{
    const TSheetProperties &P = sheet.FProperties;
    XmlWriteValue(node, "Description", sheet.FSheetDesc);
    XmlWriteValue(node, "Unit", int32_t(sheet.FPlotUnit));
    XmlWriteValue(node, "Size",
                  QStringLiteral("%1 %2 %3")
                      .arg(LengthToHundredths(P.FSize.Width))
                      .arg(LengthToHundredths(P.FSize.Height))
                      .arg(int(P.FPageFormat)));
    XmlWriteValue(node, "Margin",
                  QStringLiteral("%1 %2 %3 %4")
                      .arg(LengthToHundredths(P.FMargin.Left))
                      .arg(LengthToHundredths(P.FMargin.Bottom))
                      .arg(LengthToHundredths(P.FMargin.Right))
                      .arg(LengthToHundredths(P.FMargin.Top)));
    XmlWriteValue(node, "Background", P.FBakColor);
    XmlWriteValue(node, "ChartColor", P.FChartColor);
    XmlWriteValue(node, "DecSeparator", int32_t(P.FDecSep));
    XmlWriteLength(node, "LineWidth", P.FLineWidth);
    writeEnum(node, "LineStyle", P.FLineStyle);
    XmlWriteValue(node, "LineColor", P.FLineColor);
    XmlWriteLength(node, "SymbolSize", P.FSymSize);
    XmlWriteLength(node, "ChartSpace", P.FChartSpace);
    XmlWriteLength(node, "AxisSpace", P.FAxisSpace);
    XmlWriteLength(node, "AxisLine", P.FAxLnWidth);
    XmlWriteLength(node, "AxisTickMark", P.FTickLength);
    XmlWriteValue(node, "AxisFrame", P.FAxisFrame);
    XmlWriteLength(node, "LabelDist", P.FLabDist);
    XmlWriteLength(node, "CaptionDistance", P.FCapDist);
    XmlWriteFont(node, "Font", P.FPlotFont, false);
    int count = 0;
    for (int i = 0; i < sheet.ChartCount(); ++i)
        count += !sheet.GetChart(i)->Deleted();
    XmlWriteValue(node, "Count", int32_t(count));
    int n = 0;
    for (int i = 0; i < sheet.ChartCount(); ++i) {
        TChart *chart = sheet.GetChart(i);
        if (!chart->Deleted())
            chart->SaveData(XmlAddNode(node, numberedName("Chart", n++).constData()), {doData, doChart});
    }
}

// The reason goes on a line of its own: the user must learn what is wrong, not only where.
void reportReadError(const QString &name, const QString &reason)
{
    Messages().Error(_("Error reading file: ") + name +
                     (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
}

// Where the document stops being XML. Asked only after a failed parse, on the bytes as they were
// read: the parser works in place and leaves its buffer changed.
QString xmlErrorReason(const QByteArray &document)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result res = doc.load_buffer(document.constData(), size_t(document.size()),
                                                       pugi::parse_default, pugi::encoding_auto);
    if (res)
        return _("the document cannot be read");
    const qsizetype end = std::clamp<qsizetype>(qsizetype(res.offset), 0, document.size());
    const qsizetype line = 1 + std::count(document.constData(), document.constData() + end, '\n');
    return SafeFormat(_("XML error at line %1"), {QString::number(line)});
}

// Why the archive or its document entry could not be read.
QString archiveErrorReason(const QString &fileName, const TZipArchive &zip, bool opened)
{
    const QString entry = QString::fromLatin1(DocumentEntry);
    if (!opened) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return _("the file cannot be opened");
        return _("not a ZIP archive");
    }
    if (!zip.HasEntry(entry))
        return SafeFormat(_("entry \"%1\" missing"), {entry});
    if (zip.ErrorString().startsWith(QLatin1String("entry too large")))
        return SafeFormat(_("entry \"%1\" too large"), {entry});
    return SafeFormat(_("entry \"%1\" damaged"), {entry});
}

void reportWriteError(const QString &name, const QString &reason)
{
    Messages().Error(_("Error writing file: ") + name +
                     (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason));
}

} // namespace

namespace {

// Reads a sheet document that the caller hands over; it is parsed in place. On failure Reason
// names a missing element, and stays empty when the document is no XML (the caller knows the bytes).
bool loadDocument(TSheet &sheet, QByteArray &data, QString *reason = nullptr)
{
    sheet.Clear();
    bool ok = true;
    pugi::xml_document doc;
    TXmlRows rows;
    if (!XmlParseDocumentRows(doc, data, "Data", "V", rows)) {
        ok = false;
    } else if (const TXmlNode node = XmlGetChild(doc.document_element(), "Sheet")) {
        struct TRowsScope
        {
            explicit TRowsScope(const TXmlRows *rows) { LoadingRows = rows; }
            ~TRowsScope() { LoadingRows = nullptr; }
        } scope(&rows);
        try {
            loadSheet(sheet, node);
        } catch (const EFileRead &e) {
            ok = false;
            if (reason)
                *reason = e.Detail();
        }
    }
    sheet.DeriveDefaults();
    sheet.FLoadFailed = !ok;
    return ok;
}

} // namespace

bool TSheet::LoadFromStream(const QByteArray &AData)
{
    QByteArray data = AData;
    return loadDocument(*this, data);
}

QByteArray TSheet::SaveToStream()
{
    pugi::xml_document doc;
    saveSheet(*this, XmlAddNode(XmlCreateDocument(doc, "Tavex-Data"), "Sheet"));
    return XmlSaveDocument(doc);
}

bool TSheet::LoadFromFile(const QString &AName)
{
    if (!QFileInfo(AName).isFile())
        return false;
    TZipArchive zip;
    QByteArray document;
    const bool opened = zip.OpenRead(AName);
    if (!opened ||
        !zip.ReadEntry(QString::fromLatin1(DocumentEntry), ArchiveLimits().MaxDocumentSize, document)) {
        // Nothing of the sheet was touched yet: it stays as it was, under its own name.
        FLoadFailed = true;
        reportReadError(AName, archiveErrorReason(AName, zip, opened));
        return true;
    }
    FFileName = AName;
    FZipFile = zip.Handle();
    QString reason;
    const bool ok = loadDocument(*this, document, &reason);
    FZipFile = nullptr;
    document.clear();
    if (!ok) {
        // What was read stays for the user to rescue, but not under the damaged file's name.
        FFileName.clear();
        if (reason.isEmpty() &&
            zip.ReadEntry(QString::fromLatin1(DocumentEntry), ArchiveLimits().MaxDocumentSize, document))
            reason = xmlErrorReason(document);
        reportReadError(AName, reason);
    }
    return true;
}

bool TSheet::SaveToFile(const QString &AName)
{
    const QString previous = FFileName;
    if (!AName.isEmpty())
        FFileName = AName;
    TZipArchive zip;
    QString reason;
    bool ok = zip.OpenWrite();
    if (ok) {
        FZipFile = zip.Handle();
        try {
            const QByteArray document = SaveToStream();
            ok = zip.AddEntry(QString::fromLatin1(DocumentEntry), document) && zip.CommitTo(FFileName);
        } catch (const EFileWrite &e) {
            ok = false;
            reason = e.Detail();
        }
        FZipFile = nullptr;
    }
    if (!ok) {
        if (reason.isEmpty())
            reason = zip.ErrorString();
        const QString target = FFileName;
        FFileName = previous;
        reportWriteError(target, reason);
        return false;
    }
    FLoadFailed = false;
    return true;
}

bool TSheet::LoadFromSourceFile(const QString &AName)
{
    QFile file(AName);
    if (!QFileInfo(AName).isFile())
        return false;
    QByteArray document;
    if (!file.open(QIODevice::ReadOnly) || file.size() > ArchiveLimits().MaxDocumentSize) {
        FLoadFailed = true;
        reportReadError(AName, file.isOpen() ? _("the file is too large") : _("the file cannot be opened"));
        return true;
    }
    document = file.readAll();
    FFileName = AName;
    QString reason;
    const bool ok = loadDocument(*this, document, &reason);
    if (!ok) {
        FFileName.clear();
        if (reason.isEmpty() && file.seek(0))
            reason = xmlErrorReason(file.readAll());
        reportReadError(AName, reason);
    }
    return true;
}

bool TSheet::SaveToSourceFile(const QString &AName)
{
    const QString previous = FFileName;
    FFileName = AName;
    const QByteArray document = SaveToStream();
    QSaveFile file(AName);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        FFileName = previous;
        reportWriteError(AName, reason);
        return false;
    }
    FLoadFailed = false;
    return true;
}
