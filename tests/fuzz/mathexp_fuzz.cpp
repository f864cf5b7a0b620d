// Any formula text, of any length and any bytes, gives a value or false.
#include "numerics/mathexp.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const TConstArr constants = {{"a", 1.5}, {"Abcdefgh", -2}, {"k1", 1E300}};
    TFormulaEvaluator evaluator;
    double y = 0;
    for (TAngularUnit unit : {auRadiant, auDegree, auGradian})
        evaluator.Evaluate(bytes, 0.5, unit, constants, y);
    evaluator.Evaluate(bytes, -1E300, auRadiant, {}, y);
    EvaluateFormula(QString::fromUtf8(bytes), 2, auDegree, constants, y);
    return 0;
}
