// The sheet file path with a valid container: the input becomes the document entry of a well-formed
// archive, so that every run passes the ZIP checks and reaches the document reader through the
// quick and the libzip reading path (deflated and stored).
#include "fuzzsheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilenceSheetRun();
    const QByteArray document(reinterpret_cast<const char *>(data), qsizetype(size));
    TZipArchive zip;
    zip.SetCompressionLevel(1);
    QByteArray archive;
    if (!zip.OpenWrite() || !zip.AddEntry(QStringLiteral("TavexData.xml"), document) || !zip.Finish(archive))
        return 0;
    LoadSheetArchive(archive);
    return 0;
}
