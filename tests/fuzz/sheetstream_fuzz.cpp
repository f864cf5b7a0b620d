// The sheet document reader on arbitrary bytes: parse, read every element, then write the result and
// read it back, so that values which survived a hostile file also pass through the writers.
#include "fuzzsheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilenceSheetRun();
    TSheet sheet;
    if (sheet.LoadFromStream(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        TSheet again;
        again.LoadFromStream(sheet.SaveToStream());
    }
    return 0;
}
