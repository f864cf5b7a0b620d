// Reading numbers and set texts from any input never fails badly, and every double that is written
// with 17 digits reads back unchanged.
#include "numerics/numformat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    double v = 0;
    // A failed read must set v to 0: v may still hold the value read with the other separator.
    for (QChar sep : {QChar('.'), QChar(',')})
        if (!TryStrToFloatPrefix(text, v, sep) && v != 0)
            __builtin_trap();

    uint8_t bytes[32] = {};
    HexToSet(text, std::span<uint8_t>(bytes));
    HexToSet(text, std::span<uint8_t>(bytes, 2));
    // Elements 0 to 255 take 32 bytes, so 64 hex digits, and the text is two characters longer.
    if (SetToHex(std::span<const uint8_t>(bytes), 0, 255).size() != 66)
        __builtin_trap();

    if (size >= 10) {
        double x;
        std::memcpy(&x, data, sizeof x);
        // Byte 8 is taken as signed, giving -128 to 127, or -12800 to 12700 in steps of 100 when
        // the top bit of byte 9 is set.
        const int code = int(int8_t(data[8])) * (data[9] & 0x80 ? 100 : 1);
        FormatAxisValue(x, code, TNotation(data[9] & 3));
        FormatFixed(x, code, QChar(','));
        FormatPrefix(x, code, QStringLiteral(" "), QChar('.'));
        for (TFloatFormat f : {ffGeneral, ffExponent, ffFixed})
            FormatFloatSep(x, f, data[8], data[9], QChar('.'));
        // NaN has to stay out: it never equals itself and would trap below.
        if (std::isfinite(x)) {
            double back = 0;
            if (!TryStrToFloatPrefix(FormatFloatSep(x, ffGeneral, 17, 1, QChar('.')), back, QChar('.')) ||
                back != x)
                __builtin_trap();
        }
    }
    return 0;
}
