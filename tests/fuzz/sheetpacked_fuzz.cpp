// The sheet file path with a valid container: the input becomes the document entry of a well-formed
// archive, so that every run passes the ZIP checks and reaches the document reader through the
// quick and the libzip reading path (deflated and stored).
#include "model/archive.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
class TSilent : public IMessages
{
public:
    void Error(const QString &) override {}
    void Information(const QString &) override {}
    bool Confirm(const QString &) override { return false; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static TSilent silent;
    static QTemporaryDir dir;
    SetMessages(&silent);
    ArchiveLimits().MaxDocumentSize = 16 << 20;
    ArchiveLimits().MaxImageSize = 16 << 20;
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    TZipArchive zip;
    zip.SetCompressionLevel(1);
    QByteArray archive;
    if (!zip.OpenWrite() || !zip.AddEntry(QStringLiteral("TavexData.xml"), document) || !zip.Finish(archive))
        return 0;
    const QString name = dir.filePath(QStringLiteral("packed.xtv"));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(archive);
    }
    TSheet sheet;
    sheet.LoadFromFile(name);
    return 0;
}
