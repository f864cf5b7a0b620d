// The whole sheet file path on arbitrary bytes: the archive is written to a file and opened as the
// program opens sheets, with the document and the image entries read through libzip.
#include "model/archive.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QDir>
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
    // Small caps keep a single run fast; the limits themselves are what is being exercised.
    ArchiveLimits().MaxDocumentSize = 16 << 20;
    ArchiveLimits().MaxImageSize = 16 << 20;
    const QString name = dir.filePath(QStringLiteral("input.xtv"));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TSheet sheet;
    sheet.LoadFromFile(name);
    return 0;
}
