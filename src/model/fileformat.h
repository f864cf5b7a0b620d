// Value encodings of sheet files and templates: the texts in which reals, lengths, identities,
// points, areas, fonts, sets, date-times and data rows are written, and the lenient rules by which
// they are read back. Writing is exact; reading keeps the current value for anything missing or
// invalid. Element access itself is in xmlutils.h.
#pragma once

#include "model/types.h"
#include "model/xmlutils.h"
#include "numerics/numformat.h"

#include <QChar>
#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Reals: the shortest text that reads back to the same double (at most 17 significant digits),
// with "." as decimal point; fixed notation while the value has at most six integer digits and is
// not below 0.00001 in magnitude, else "E" and the exponent without "+" or leading zeros
// (1.2345678E6, 1.2345E-6, 0.000012345). No trailing zeros. A value that six significant digits
// hold is written as the rule of older versions wrote it (0.5, 100, 1E20, 2.5E-7), and every text
// is one that readers of that rule read. This is the file's own rule and differs from the general
// format of the number texts on screen.

// Writes the text into Buf (at least FileRealBufferSize bytes, not terminated) and returns its length.
constexpr int FileRealBufferSize = 32;
int FormatFileReal(double value, char *buf);
QString FormatFileReal(double value);
// The number of significant digits of the shortest text that reads back to Value: 1…17 (1 for
// zero and for values that are not finite).
int FileRealDigits(double value);
// A decimal number with "." and an optional exponent, blanks around it allowed. False for anything
// else, including infinities and texts such as "nan".
bool ParseFileReal(const char *first, const char *last, double &value);
bool ParseFileReal(const QString &text, double &value);
// Values of the file whose text could not be read (a number beyond the range of a double, a
// missing column of a data row) and that took their default instead, as the format wants. Loading
// a sheet counts them, so that a batch conversion can tell how many there were.
int64_t &UnreadValueCount();

// Lengths are stored as hundredths of the plot unit, rounded half to even.
int32_t LengthToHundredths(double value);

// Identities: "$" and upper-case hexadecimal with at least Digits digits (2 for charts, 4 for
// items); negative values as their 32-bit pattern, so -1 is $FFFFFFFF.
QString IdentityText(int32_t id, int digits);

// Texts with line breaks: every line break is stored as "|", every "|" is read as a line break.
QString TextToFileText(const QString &text);
QString FileTextToText(const QString &text);

// ---------------------------------------------------------------------------------------------
// Element helpers. Readers take the current value and return it when the element is missing or
// its text is invalid.

void XmlWriteReal(TXmlNode node, const char *name, double value);
double XmlReadReal(TXmlNode node, const char *name, double current);
void XmlWriteLength(TXmlNode node, const char *name, double value);
double XmlReadLength(TXmlNode node, const char *name, double current);
void XmlWriteIdentity(TXmlNode node, const char *name, int32_t id, int digits);
// Enumerations are stored by ordinal; an ordinal outside 0..Count-1 keeps the current value.
template<class E>
E XmlReadEnum(TXmlNode node, const char *name, E current, int count)
{
    const int32_t v = XmlReadInt(node, name, int32_t(current));
    return (v >= 0 && v < count) ? E(v) : current;
}

template<class E>
void XmlWriteEnum(TXmlNode node, const char *name, E value)
{
    XmlWriteValue(node, name, int32_t(value));
}

// Sets: SetToHex text; reading passes the current value's text as the default, so a missing
// element leaves the set unchanged and a malformed one changes only what it validly holds.
template<class E, int N>
void XmlWriteSet(TXmlNode node, const char *name, const TSet<E, N> &set)
{
    XmlWriteValue(node, name, SetToHex(set));
}
template<class E, int N>
void XmlReadSet(TXmlNode node, const char *name, TSet<E, N> &set)
{
    HexToSet(XmlReadString(node, name, SetToHex(set)), set);
}

// Points and areas: blank-separated hundredths (x y; left bottom width height). Tokens are taken
// from the front; a missing or invalid token keeps that coordinate's current value.
QString PointText(TFPoint p);
QString AreaText(const TFloatArea &a);
void ReadHundredthsTokens(const QString &text, double *const *fields, int count);
void XmlWritePoint(TXmlNode node, const char *name, TFPoint p);
void XmlReadPoint(TXmlNode node, const char *name, TFPoint &p);
void XmlWriteArea(TXmlNode node, const char *name, const TFloatArea &a);
void XmlReadArea(TXmlNode node, const char *name, TFloatArea &a);

// Font element with "Name", "Size", "Angle" (only WithAngle), "Bold", "Italic", "Color", "Type".
// Reading starts from the current font, clears the style and leaves the whole font unchanged when
// the element is missing.
void XmlWriteFont(TXmlNode node, const char *name, const TPlotFont &font, bool withAngle);
void XmlReadFont(TXmlNode node, const char *name, TPlotFont &font);

// ---------------------------------------------------------------------------------------------
// Date-times are days since 1899-12-30 00:00 with the time of day as fraction, the value that data
// tables and time axes hold. They are calendar values without a time zone: every conversion here is
// plain day arithmetic on a QDate and a QTime, never a local or zoned QDateTime, so a clock time in
// a daylight-saving gap is as valid as any other and the machine's zone changes nothing.
// NaN for an invalid date.
double DateTimeFromParts(const QDate &date, const QTime &time = QTime(0, 0));
// The calendar date and the clock time of Value, rounded to the millisecond. False (and both
// invalid) for values that are not finite or lie beyond about 8000 years from the origin.
bool DateTimeToParts(double value, QDate &date, QTime &time);
// The calendar date alone; invalid as above.
QDate DateTimeDate(double value);
// The machine's wall clock now, read as a calendar value.
double NowDateTime();

// Reads a date ("day.month.year" or "year-month-day", missing parts from today) optionally followed
// by a blank and a time of day (with TimeSep, empty for the locale's) or a number of seconds (with
// DecSep, a null character for the locale's). An empty text gives now. On failure Value is now and
// the result false.
bool ParseDateTime(const QString &text, double &value, const QString &timeSep = QString(),
                   QChar decSep = QChar());

// The text of a date-time: "yyyy-mm-dd", Between, "hh:nn:ss" (without the date when WithDate is
// false) and, only when the value does not lie on a whole second, DecSep and the shortest fraction
// (at most microseconds) that ParseDateTime reads back to the same value, so whole-second data keep
// the text they always had and 10 or 100 Hz data keep their fractions. Returns the length (not
// terminated), 0 for a value DateTimeToParts cannot place.
constexpr int DateTimeTextBufferSize = 48;
int FormatDateTimeText(double value, char *buf, char between, char decSep, bool withDate);
QString FormatDateTimeText(double value, QChar between, QChar decSep, bool withDate = true);
// The day (days since the origin) of the date FormatDateTimeText writes for Value, which may be
// the next one for a value a hair below midnight; NaN where it writes nothing.
double DateTimeDay(double value);

// ---------------------------------------------------------------------------------------------
// Data rows, the "V" elements of curves and graphs: the values of the columns in the set,
// separated by single blanks; a date-time x as yyyy-mm-dd_hh:nn:ss with a fraction of a second
// when it has one (2024-01-01_12:00:00.25).
QString FormatDataRow(TDataCols cols, const TData &point);
// Buf must hold at least DataRowBufferSize bytes; returns the length written (not terminated).
constexpr int DataRowBufferSize = 8 * FileRealBufferSize;
int FormatDataRow(TDataCols cols, const TData &point, char *buf);
// Missing or invalid numbers give 0; an unreadable date-time gives FailedTime (the callers pass
// the previous row's date-time, or the date origin 0 for the first row), so that loading a file
// twice gives the same values. Both count in UnreadValueCount.
TData ParseDataRow(TDataCols cols, const QString &text, double failedTime = 0);
TData ParseDataRow(TDataCols cols, const char *text, double failedTime = 0);
// The failed time for the row after Data: the last point's date-time, or 0.
inline double PreviousTime(const TDataArray &data)
{
    return data.empty() ? 0.0 : data.back().Val.X;
}
// The same in two steps, for rows read before their columns are known (the "Columns" element
// follows "Data"): ReadDataRowTokens reads the first DataRowTokens numbers of a row by position and
// returns a bit for each that is missing or unreadable (then 0); PlaceDataRowTokens turns points
// that hold the tokens of a row in the order Val.X, Val.Y, PErr.X, PErr.Y, MErr.X, MErr.Y into the
// points ParseDataRow would read, and UnreadDataTokens tells how many of the unread tokens
// ParseDataRow would have counted. Date-time rows need their text: DataRowTokensApply is false for
// their columns.
constexpr int DataRowTokens = 6;
unsigned ReadDataRowTokens(const char *text, double tokens[DataRowTokens]);
bool DataRowTokensApply(TDataCols cols);
void PlaceDataRowTokens(TDataCols cols, TData *points, size_t count);
int64_t UnreadDataTokens(TDataCols cols, unsigned unread);

// The rows of the "Data" elements of a document streamed through TXmlRowStream, each read by
// position (ReadDataRowTokens) into a point until the columns of its table are known, then put in
// place. A run whose first row does not start with a number is taken for date-time rows and keeps
// its texts instead. With the document's size known, a run's table is reserved from the size of
// its first rows and what is left of the document, so that it rarely grows by copying.
class TStreamedRows final : public IXmlRowSink
{
public:
    void SetDocumentSize(uint64_t size) { FSize = size; }
    void BeginRun(uint64_t offset) override;
    void Row(const char *text, uint64_t offset) override;
    // Moves the points of run I into Table, whose columns are set; false, taking nothing, when the
    // rows need the texts the run did not keep.
    bool Take(size_t i, TDataTable &table);

private:
    struct TRun
    {
        TDataArray Data; // the tokens of each row in the order of the fields of a point
        uint64_t Start = 0;
        int64_t Unread[1 << DataRowTokens] = {}; // rows by the tokens they could not read
        bool Texts = false;
        std::string Text; // the row texts, each ended by a zero byte
        size_t Count = 0;
    };
    void Grow(TRun &run, uint64_t offset);
    std::vector<TRun> FRuns;
    uint64_t FSize = 0;
};
// Thrown by the item loaders when streamed rows cannot be read as the whole document would read
// them; the file is then read whole.
struct EStreamedRowsRetry
{
};

// Thrown inside the loaders when a required element is missing, and inside the savers when an entry
// cannot be stored; the file operations catch them and report "Error reading file: " or the write
// error.
class EFileFormat : public std::runtime_error
{
public:
    explicit EFileFormat(const QString &detail) : std::runtime_error(detail.toStdString()), FDetail(detail) {}
    const QString &Detail() const { return FDetail; }

private:
    QString FDetail;
};
class EFileRead : public EFileFormat
{
public:
    using EFileFormat::EFileFormat;
};
class EFileWrite : public EFileFormat
{
public:
    using EFileFormat::EFileFormat;
};
