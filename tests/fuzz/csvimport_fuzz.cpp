// Line splitting with and without quotes, number and date fields in every date order, the record
// reader, the preview and the detection of the format on arbitrary text. The first bytes choose separator,
// quote, decimal separator and columns; the rest is the line. The same bytes as a file check that the bulk
// line reader of the import gives exactly the lines of the plain line reader, with buffers that cut lines
// anywhere.
#include "dataio/csvdetect.h"
#include "dataio/csvimport.h"
#include "dataio/datatext.h"
#include "dataio/extstreams.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void CompareReaders(const uint8_t *data, size_t size, int bufSize)
{
    static QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("input.txt"));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    TReadTextFile a(name, bufSize), b(name, bufSize);
    QString line, wide;
    QByteArrayView ascii;
    while (!a.Eof()) {
        if (b.Eof())
            std::abort();
        a.ReadString(line);
        const QString bulk = b.ReadAsciiOrString(ascii, wide) ? QString::fromLatin1(ascii) : wide;
        if (bulk != line || a.Delimiter() != b.Delimiter())
            std::abort();
    }
    if (!b.Eof())
        std::abort();
}

} // namespace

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
    imp.Settings.DateOrder = TDateOrder((data[0] >> 3) % 4);
    imp.Settings.XCols = {data[2] % 5, (data[2] >> 3) % 5, 0};
    imp.Settings.YCols = {data[3] % 7, (data[3] >> 3) % 4, (data[3] >> 5) % 4};
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data + 4), qsizetype(size - 4));

    TData record;
    imp.ReadRecord(line, record);
    PreviewImportLine(line, imp.Format, imp.Settings, imp.TimeSeries);
    double v = 0;
    TryReadNumberField(line, imp.Format.DecSeparator, v);
    TryReadDateField(line, imp.Format.DecSeparator, v, imp.Settings.DateOrder);
    const QStringList lines = line.split(QLatin1Char('\n'));
    // What detection fills in is read as the import reads it; digit groups in every field.
    TColumnImport detected = imp;
    ApplyDetection(DetectImportFormat(lines), {}, detected.Format, detected.Settings, detected.TimeSeries);
    detected.ReadRecord(line, record);
    TryReadNumberField(line, QLatin1Char('.'), v, QLatin1Char(','));
    ImportFileContent(lines, imp.Format);

    TDataText text;
    text.SetColumns({dcValX, dcValY, dcErrAY}, imp.TimeSeries);
    text.ReadText(line);
    TDataText::NormaliseText(line);

    // Files are slow to write: one input in eight goes through the readers.
    if ((data[0] & 0xE0) == 0xE0)
        CompareReaders(data, size, 16 + data[2] % 13);
    return 0;
}
