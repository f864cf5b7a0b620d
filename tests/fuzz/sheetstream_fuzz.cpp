// The sheet document reader on arbitrary bytes: parse, read every element, then write the result and
// read it back, so that values which survived a hostile file also pass through the writers.
#include "model/messages.h"
#include "model/sheet.h"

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
    SetMessages(&silent);
    TSheet sheet;
    if (sheet.LoadFromStream(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)))) {
        TSheet again;
        again.LoadFromStream(sheet.SaveToStream());
    }
    return 0;
}
