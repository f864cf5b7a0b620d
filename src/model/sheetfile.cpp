// Loading and saving of sheets and charts: the "TavexData.xml" document inside the sheet's ZIP
// archive, element by element, down to the items' own elements (itemfile.cpp). Every element name,
// encoding and default here is part of the file format that older files were written in; see
// fileformat.h for the value encodings.
#include "model/archive.h"
#include "model/fileformat.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/progress.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "model/xmlutils.h"
#include "numerics/numformat.h"

#include <QFile>
#include <QFileInfo>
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

} // namespace

// ---------------------------------------------------------------------------------------------
// Charts

void TChart::LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows)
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
    if (Options.contains(doHistory)) {
        FDeleted = XmlReadBool(Node, "Deleted", FDeleted);
        FUserClip = XmlReadBool(Node, "UserClip", FUserClip);
    }
    // Elements are found through one index of the children, and each new item takes the lowest free
    // identity from the identities read so far: loading stays linear in the number of items.
    const TXmlChildIndex children(Node);
    TLoadIDs ids;
    FLoadIDs = &ids;
    struct TReset
    {
        TLoadIDs *&ids;
        ~TReset() { ids = nullptr; }
    } reset{FLoadIDs};
    const int count = XmlReadInt(Node, "Count", 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = numberedName("Item", i);
        const TXmlNode element = children.Child(name.constData());
        if (!element) {
            SetInnerArea();
            throw EFileRead(SafeFormat(_("element \"%1\" missing"), {QString::fromLatin1(name)}));
        }
        // Unknown kinds are skipped; their number is used up.
        if (TChartItem *item = AddItemByName(XmlReadString(element, "Type", QString()))) {
            item->LoadData(element, Options, Rows);
            ids.Used.insert(item->FID);
        }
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
    XmlWriteEnum(Node, "LineStyle", FBorder.LStyle);
    // The history keeps removed items, so that their removal can be undone after an undo.
    const bool all = Options.contains(doHistory);
    if (all) {
        XmlWriteValue(Node, "Deleted", FDeleted);
        XmlWriteValue(Node, "UserClip", FUserClip);
    }
    int count = 0;
    TSiblingCounts siblings;
    for (const auto &item : FItems) {
        count += all || !item->Deleted();
        ++siblings[{int(item->ItemType()), item->SubType()}];
    }
    FSiblingCounts = &siblings;
    struct TReset
    {
        const TSiblingCounts *&counts;
        ~TReset() { counts = nullptr; }
    } reset{FSiblingCounts};
    XmlWriteValue(Node, "Count", int32_t(count));
    int n = 0;
    for (const auto &item : FItems) {
        if (item->Deleted() && !all)
            continue;
        TXmlNode element = XmlAddNode(Node, numberedName("Item", n++).constData());
        XmlWriteValue(element, "Type", ItemTypeName(item->ItemType()));
        item->SaveData(element, Options);
    }
}

// ---------------------------------------------------------------------------------------------
// Sheets

namespace {

void loadSheet(TSheet &sheet, TXmlNode node, const TXmlRows *rows, TDataOptions options)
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
    // The page and its margins size the pictures drawn of it: held to the lengths the sheet dialog
    // offers for them.
    {
        const double limit = UnitRanges(sheet.FPlotUnit, 4).Max;
        for (double *v : {&P.FSize.Width, &P.FSize.Height, &P.FMargin.Left, &P.FMargin.Bottom,
                          &P.FMargin.Right, &P.FMargin.Top})
            *v = std::clamp(*v, -limit, limit);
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
    const TXmlChildIndex children(node);
    const int count = XmlReadInt(node, "Count", 0);
    for (int i = 0; i < count; ++i) {
        const QByteArray name = numberedName("Chart", i);
        const TXmlNode element = children.Child(name.constData());
        if (!element)
            throw EFileRead(SafeFormat(_("element \"%1\" missing"), {QString::fromLatin1(name)}));
        auto chart = std::make_unique<TChart>(&sheet, FloatArea(0, 0, 10, 10));
        TChart *c = chart.get();
        // A chart that breaks off part-way is kept with what it read, like the charts before it.
        sheet.AppendChart(std::move(chart));
        c->LoadData(element, options, rows);
    }
}

void saveSheet(TSheet &sheet, TXmlNode node, TDataOptions options)
{
    const bool all = options.contains(doHistory);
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
    XmlWriteEnum(node, "LineStyle", P.FLineStyle);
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
        count += all || !sheet.GetChart(i)->Deleted();
    XmlWriteValue(node, "Count", int32_t(count));
    int n = 0;
    for (int i = 0; i < sheet.ChartCount(); ++i) {
        TChart *chart = sheet.GetChart(i);
        if (all || !chart->Deleted())
            chart->SaveData(XmlAddNode(node, numberedName("Chart", n++).constData()), options);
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
// Reads the sheet from a parsed document; Parsed false stands for a document that is no XML.
bool loadTree(TSheet &sheet, bool parsed, const pugi::xml_document &doc, const TXmlRows &rows,
              QString *reason, TDataOptions options)
{
    bool ok = true;
    const int64_t unreadBefore = UnreadValueCount();
    if (!parsed) {
        ok = false;
    } else if (const TXmlNode node = XmlGetChild(doc.document_element(), "Sheet")) {
        try {
            loadSheet(sheet, node, &rows, options);
        } catch (const EFileRead &e) {
            ok = false;
            if (reason)
                *reason = e.Detail();
        } catch (const EStreamedRowsRetry &) {
            UnreadValueCount() = unreadBefore;
            throw;
        }
    }
    sheet.DeriveDefaults();
    sheet.FLoadFailed = !ok;
    sheet.FUnreadValues = UnreadValueCount() - unreadBefore;
    return ok;
}

bool loadDocument(TSheet &sheet, QByteArray &data, QString *reason = nullptr,
                  TDataOptions options = {doData, doChart})
{
    sheet.Clear();
    pugi::xml_document doc;
    TXmlRows rows;
    const bool parsed = XmlParseDocumentRows(doc, data, "Data", "V", rows);
    return loadTree(sheet, parsed, doc, rows, reason, options);
}

// The document entry read as it is inflated, the rows of curves and graphs kept as numbers by
// position: memory holds the values and the markup, never the document's text. Read is false when
// this way cannot give exactly what loadDocument would (an entry that is not plainly deflated or
// proves damaged, markup that is no XML, rows of a shape that needs their text); the caller then
// reads the entry whole, which also finds the reason of a failure.
class TStreamedDocument
{
public:
    bool Read(zip_t *zip)
    {
        TXmlRowStream stream("Data", "V", FStore);
        const int64_t size = std::max<int64_t>(0, ZipEntrySize(zip, QString::fromLatin1(DocumentEntry)));
        FStore.SetDocumentSize(uint64_t(size));
        // The inflated bytes are what the bar of the window shows of a load.
        int64_t inflated = 0;
        return ZipReadEntryPieces(zip, QString::fromLatin1(DocumentEntry), ArchiveLimits().MaxDocumentSize,
                                  [&stream, &inflated, size](const char *data, size_t count) {
                                      inflated += int64_t(count);
                                      ReportProgress(std::min(inflated, size), size);
                                      return stream.Feed(data, count);
                                  }) &&
               stream.Finish() && stream.Parse(FDoc, FRows);
    }
    // Moves what was read into Sheet; false, with the sheet cleared, when rows need the text after all.
    bool Load(TSheet &sheet, bool &ok, QString *reason)
    {
        sheet.Clear();
        try {
            ok = loadTree(sheet, true, FDoc, FRows, reason, {doData, doChart});
        } catch (const EStreamedRowsRetry &) {
            sheet.Clear();
            return false;
        }
        return true;
    }

private:
    TStreamedRows FStore;
    pugi::xml_document FDoc;
    TXmlRows FRows;
};

} // namespace

bool TSheet::LoadFromStream(const QByteArray &AData)
{
    QByteArray data = AData;
    return loadDocument(*this, data);
}

namespace {

// Writes the sheet's document to Sink in pieces, its data rows formatted only as they are written.
// Start runs once the tree is built (image items have added their bitmaps to the archive by then)
// and before the first piece.
bool writeDocument(TSheet &sheet, const TXmlSink &sink, const std::function<bool()> &start = {})
{
    pugi::xml_document doc;
    TXmlDeferred deferred;
    sheet.FDeferredRows = &deferred;
    struct TReset
    {
        TXmlDeferred *&rows;
        ~TReset() { rows = nullptr; }
    } reset{sheet.FDeferredRows};
    saveSheet(sheet, XmlAddNode(XmlCreateDocument(doc, "Tavex-Data"), "Sheet"), {doData, doChart});
    return (!start || start()) && XmlWriteDocument(doc, deferred, sink);
}

} // namespace

QByteArray TSheet::SaveToStream()
{
    QByteArray out;
    writeDocument(*this, [&out](const char *data, size_t size) {
        out.append(data, qsizetype(size));
        return true;
    });
    return out;
}

QByteArray TSheet::SaveToStreamWhole()
{
    pugi::xml_document doc;
    saveSheet(*this, XmlAddNode(XmlCreateDocument(doc, "Tavex-Data"), "Sheet"), {doData, doChart});
    return XmlSaveDocument(doc);
}

QByteArray TSheet::SaveHistoryDocument()
{
    pugi::xml_document doc;
    saveSheet(*this, XmlAddNode(XmlCreateDocument(doc, "Tavex-Data"), "Sheet"), {doChart, doHistory});
    return XmlSaveDocument(doc);
}

bool TSheet::LoadHistoryDocument(const QByteArray &AData)
{
    QByteArray data = AData;
    return loadDocument(*this, data, nullptr, {doChart, doHistory});
}

bool TSheet::LoadFromFile(const QString &AName)
{
    return loadFile(AName, true);
}

bool TSheet::LoadFromFileWhole(const QString &AName)
{
    return loadFile(AName, false);
}

bool TSheet::loadFile(const QString &AName, bool streamed)
{
    if (!QFileInfo(AName).isFile())
        return false;
    TZipArchive zip;
    QByteArray document;
    const bool opened = zip.OpenRead(AName);
    // The streamed reading has the whole entry checked before the sheet is touched; anything it
    // cannot take falls back to reading the entry whole.
    TStreamedDocument prepared;
    const bool isStreamed = opened && streamed && prepared.Read(zip.Handle());
    if (!isStreamed && (!opened || !zip.ReadEntry(QString::fromLatin1(DocumentEntry),
                                                  ArchiveLimits().MaxDocumentSize, document))) {
        // Nothing of the sheet was touched yet: it stays as it was, under its own name.
        FLoadFailed = true;
        reportReadError(AName, archiveErrorReason(AName, zip, opened));
        return true;
    }
    FFileName = AName;
    FZipFile = zip.Handle();
    QString reason;
    bool ok = false;
    if (!isStreamed || !prepared.Load(*this, ok, &reason)) {
        reason.clear();
        if (document.isEmpty())
            zip.ReadEntry(QString::fromLatin1(DocumentEntry), ArchiveLimits().MaxDocumentSize, document);
        ok = loadDocument(*this, document, &reason);
    }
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
    // The archive goes straight to a temporary file beside the target, the document deflated as it
    // is written: memory holds the sheet and a few buffers, whatever the size of its tables.
    TZipWriter zip(FFileName);
    QString reason;
    bool ok = zip.Open();
    if (ok) {
        FZipWriter = &zip;
        try {
            ok = writeDocument(
                     *this, [&zip](const char *data, size_t size) { return zip.Write(data, size); },
                     [&zip] { return zip.BeginEntry(QString::fromLatin1(DocumentEntry)); }) &&
                 zip.EndEntry() && zip.Commit();
        } catch (const EFileWrite &e) {
            ok = false;
            reason = e.Detail();
        }
        FZipWriter = nullptr;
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
    QSaveFile file(AName);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    writeDocument(*this,
                                  [&file](const char *data, size_t size) {
                                      return file.write(data, qint64(size)) == qint64(size);
                                  }) &&
                    file.commit();
    if (!ok) {
        const QString reason = file.errorString();
        file.cancelWriting();
        FFileName = previous;
        reportWriteError(AName, reason);
        return false;
    }
    FLoadFailed = false;
    return true;
}
