// Line splitting with and without quotes, number and date fields, the record reader and the
// preview on arbitrary text. The first bytes choose separator, quote, decimal separator and
// columns; the rest is the line.
#include "dataio/csvimport.h"
#include "dataio/datatext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    static const char seps[] = {';', ',', '\t', ' ', '/', '"'};
    TColumnImport imp;
    imp.Format.ColSeparator = QLatin1Char(seps[data[0] % 6]);
    imp.Format.QuoteChar = (data[1] & 1) ? QChar() : QChar(data[1] & 2 ? '"' : '\'');
    imp.Format.DecSeparator = QLatin1Char(data[1] & 4 ? ',' : '.');
    imp.TimeSeries = data[1] & 8;
    imp.Settings.XCols = {data[2] % 5, (data[2] >> 3) % 5, 0};
    imp.Settings.YCols = {data[3] % 7, (data[3] >> 3) % 4, (data[3] >> 5) % 4};
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

    TData record;
    imp.ReadRecord(line, record);
    PreviewImportLine(line, imp.Format, imp.Settings, imp.TimeSeries);
    double v = 0;
    TryReadNumberField(line, imp.Format.DecSeparator, v);

    TDataText text;
    text.SetColumns({dcValX, dcValY, dcErrAY}, imp.TimeSeries);
    text.ReadText(line);
    TDataText::NormaliseText(line);
    return 0;
}
