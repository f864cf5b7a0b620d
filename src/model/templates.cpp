// Item and chart templates: small XML files holding the look of one item or of a whole chart, in the
// element format of the sheet file. The root element names the kind of template.
#include "model/fileformat.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "model/xmlutils.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Reads and checks a template file. Returns the root's child Section, or a null node when nothing is
// to be applied (missing file, wrong root, unreadable file, missing child); the messages for a
// wrong root and an unreadable file are shown here.
TXmlNode openTemplate(pugi::xml_document &doc, const QString &name, const QString &id, const QString &section)
{
    if (!QFileInfo(name).isFile())
        return {};
    QFile file(name);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly) && file.size() <= (int64_t(64) << 20))
        data = file.readAll();
    if (data.isEmpty() || !XmlParseDocument(doc, data)) {
        Messages().Error(_("Error reading file: ") + name);
        return {};
    }
    const QString root = QString::fromUtf8(doc.document_element().name());
    if (root.compare(id, Qt::CaseInsensitive) != 0) {
        Messages().Error(SafeFormat(_("Invalid template file: %1"), {name}));
        return {};
    }
    return XmlGetChild(doc.document_element(), section.toUtf8().constData());
}

template<class Fill>
bool writeTemplate(const QString &name, const QString &id, const QString &section, Fill fill)
{
    pugi::xml_document doc;
    const TXmlNode root = XmlCreateDocument(doc, id.toUtf8().constData());
    fill(XmlAddNode(root, section.toUtf8().constData()));
    const QByteArray bytes = XmlSaveDocument(doc);
    // An existing template is replaced only once the new one is complete.
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    const QString reason = file.errorString();
    file.cancelWriting();
    Messages().Error(_("Error writing file: ") + name + QStringLiteral("\n") + reason);
    return false;
}

} // namespace

bool TChartItem::LoadTemplate(const QString &AName, const QString &Id, const QString &Section)
{
    pugi::xml_document doc;
    const TXmlNode node = openTemplate(doc, AName, Id, Section);
    if (!node)
        return false;
    LoadData(node, {});
    return true;
}

bool TChartItem::SaveTemplate(const QString &AName, const QString &Id, const QString &Section)
{
    return writeTemplate(AName, Id, Section, [this](TXmlNode node) { SaveData(node, {}); });
}

bool TChart::LoadTemplate(const QString &AName, const QString &Id)
{
    pugi::xml_document doc;
    const TXmlNode node = openTemplate(doc, AName, Id, QStringLiteral("Chart"));
    if (!node)
        return false;
    try {
        LoadData(node, {doChart});
    } catch (const EFileRead &) {
        // The items read so far stay, as with a damaged sheet file.
        Messages().Error(_("Error reading file: ") + AName);
        return false;
    }
    return true;
}

bool TChart::SaveTemplate(const QString &AName, const QString &Id)
{
    return writeTemplate(AName, Id, QStringLiteral("Chart"),
                         [this](TXmlNode node) { SaveData(node, {doChart}); });
}
