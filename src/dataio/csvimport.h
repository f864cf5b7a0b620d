// Column data import from CSV and other column text files: cutting lines into fields with and
// without quotes, reading number and date-time fields, and the two-pass import with first line,
// reduction and error columns. Free of widgets: the import dialog and the data editor drive it, and
// the question asked for an unreadable line goes to a callback.
#pragma once

#include "model/types.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

struct TCsvFormatSettings
{
    QChar QuoteChar; // QChar() (code 0): no quoting
    QChar ColSeparator = QLatin1Char(';');
    QChar DecSeparator = QLatin1Char('.'); // "." or ","
    // The digit group character of numbers such as 1,234.5, dropped where it stands between
    // digits; QChar() for none. Not kept in the settings: every file is looked at anew.
    QChar GroupSeparator;
    QString Path;                        // folder of the last import file, ending in a path delimiter
    QString Ext = QStringLiteral("csv"); // extension of the last import file, without the dot
    int ColWidth = 0;                    // not used
};

// Semicolon, double quote, the system decimal separator, extension "csv".
TCsvFormatSettings DefaultCsvFormatSettings();

// 1-based column numbers of a value and its plus and minus errors; 0 = not imported.
struct TImportCols
{
    int icV = 0, icP = 0, icM = 0;
    bool operator==(const TImportCols &) const = default;
};

// How the dates of a time series are read where their form alone does not tell: numbers with "/"
// day first or month first, or the whole field as seconds since 1970-01-01 00:00 (UTC).
// doAuto decides day or month first from the column: a first number above 12 is a day, a second one
// above 12 a month; a column that settles nothing reads day first.
enum TDateOrder { doAuto, doDayMonth, doMonthDay, doUnixSeconds };

struct TImportSettings
{
    int FirstLine = 1; // 1-based number of the first line read
    int Reduce = 1;    // n > 1: average groups of n records
    TImportCols XCols, YCols;
    TDateOrder DateOrder = doAuto;
    bool operator==(const TImportSettings &) const = default;
};

// The column groups in the order X, +X error, -X error, Y, +Y error, -Y error.
constexpr int ImportGroupCount = 6;
// Which groups a table with these columns can take.
std::array<bool, ImportGroupCount> ImportGroupsEnabled(TDataCols cols);
// Enabled groups numbered 1, 2, 3 … in group order, the others 0; Reduce 1, FirstLine kept.
TImportSettings DefaultImportColumns(TDataCols cols, int firstLine = 1);
// Column number of group g (0…5) of the settings.
int ImportGroupColumn(const TImportSettings &s, int g);

// ---------------------------------------------------------------------------------------------
// Fields. Fields are numbered from 1 in the order they are cut off; empty fields count.

// Cuts the text before the first separator (all of the line when there is none); line keeps the
// rest after the separator.
QString NextField(QString &line, QChar separator);
// Drops blanks at the start of line first. A field starting with the quote character runs to the
// first separator outside quotes; it is dequoted (doubled quotes inside stand for one), and empty
// when it holds two characters or fewer. Other fields are cut as by NextField.
QString NextQuotedField(QString &line, QChar separator, QChar quote);

// The same on views, for bulk reading: the field is a view into rest or, when dequoting changed
// it, into scratch.
QStringView CutField(QStringView &rest, QChar separator);
QStringView CutQuotedField(QStringView &rest, QChar separator, QChar quote, QString &scratch);

// The fields of a line cut as the import cuts them (quoted fields when the format has a quote
// character), at most maxFields of them (all for a negative number).
QStringList SplitFields(QStringView line, const TCsvFormatSettings &format, int maxFields = -1);

// Blanks are removed at both ends and inside. Empty reads as 0. A field of only + - . 0-9 E e is
// a decimal number with decSep; anything else is read with a unit prefix letter ("2,5k"). A
// groupSep (the other of point and comma) is dropped between digits, as in 1,234.5.
// False (value 0) when unreadable or outside the double range.
bool TryReadNumberField(QStringView text, QChar decSep, double &value, QChar groupSep = QChar());
// A date and time of a time series (day.month.year or year-month-day, a time of day, or a number
// of seconds of today). On failure value is 0 and the result false.
// What that reading does not take is then tried in the other common forms: year/month/day;
// day/month/year or month/day/year as Order says; ISO 8601 with "T", "Z" or an offset from UTC
// (applied, so the value is the UTC clock time) and fractions of a second; month names in English
// or in the interface language ("Jan 1 2000", "1 Jan 2000", "01-Jan-2000", "1. Januar 2000");
// clock times with AM or PM. With doUnixSeconds the field is a number of seconds since 1970.
bool TryReadDateField(QStringView text, QChar decSep, double &value, TDateOrder order = doAuto);

// What the dates of a column say about their order: doDayMonth or doMonthDay once a field settles
// it (the first field that does wins), else doAuto. Ambiguous is true when the column holds dates
// of numbers with "/" that could be read either way.
struct TDateOrderFinder
{
    TDateOrder Found = doAuto;
    bool Ambiguous = false;
    // Takes one field; false once the order is settled, as further fields change nothing.
    bool Add(QStringView field);
};
// Reads the X column of the file from the first line on, up to the line that settles the order or
// up to 1000 lines that hold no date with "/". doAuto when the file cannot be read.
TDateOrderFinder FindDateOrder(const QString &fileName, const TCsvFormatSettings &format,
                               const TImportSettings &settings);

// A file name shown within limit characters: whole folders are replaced by "..." from the last
// one leftwards until it fits, else "..." and the end of the name.
QString ShortenFileName(const QString &name, int limit);

// ---------------------------------------------------------------------------------------------
// The import

enum TImportResult { irOk, irCancelled, irFileError };

// Asked for every line that cannot be read, with its 1-based number; true cancels the import.
using TImportLineHandler = std::function<bool(int lineNr)>;

// "Error in", line break, the file name within 30 characters, " - Line:" and the number.
QString ImportLineErrorText(const QString &fileName, int lineNr);
// The question of the import: the error text, a line break and "Cancel import?".
QString ImportLineQuestion(const QString &fileName, int lineNr);

// What an import met, for callers that report more than the data (the command-line tool warns
// about short lines, whose missing values read as 0).
struct TImportStats
{
    qint64 Lines = 0;      // lines of the file
    qint64 Records = 0;    // records read, before any reduction
    qint64 Dropped = 0;    // unreadable lines left out
    qint64 ShortLines = 0; // records whose line ended before the last chosen column
};

class TColumnImport
{
public:
    TCsvFormatSettings Format;
    TImportSettings Settings;
    bool TimeSeries = false;
    // Without a handler the question goes to Messages().Confirm.
    TImportLineHandler OnLineError;
    // Byte-encoded files of at least this size are read in chunks split at line ends, one thread
    // per chunk, with the same records, line numbers and questions (in the same order) as the
    // line-by-line reader; smaller files and UTF-16 files are read line by line.
    qint64 ChunkedFrom = qint64(4) << 20;
    // Chunks of a chunked read; 0: one per core.
    int Chunks = 0;

    // Reads the file into data. Only irOk changes data; a file that cannot be opened is reported
    // through Messages().Error and gives irFileError; a Yes to the line question gives irCancelled.
    TImportResult Import(const QString &fileName, TDataArray &data, TImportStats *stats = nullptr) const;

    // One line into a record that starts with all values 0. False when a chosen field is
    // unreadable; fields after it are then left unread.
    bool ReadRecord(QStringView line, TData &record) const;

    // Averages of consecutive groups of Reduce records; an incomplete last group is dropped.
    static TDataArray ReduceRecords(const TDataArray &records, int reduce);

private:
    int MaxColumn() const;
    TImportResult ImportLines(const QString &fileName, TDataArray &data, TImportStats *stats) const;
    // irFileError when the file is not fit for chunks; the caller then reads it line by line.
    TImportResult ImportChunks(const QString &fileName, TDataArray &data, TImportStats *stats) const;
    bool AskLineError(const QString &fileName, qint64 lineNr) const;
    // Lines are cut only up to the highest chosen column. Ch is char16_t, or char for the bytes of
    // a plain ASCII line.
    template<class Ch>
    bool ReadRecordT(std::basic_string_view<Ch> line, TData &record, int maxCol, int *fields = nullptr) const;
};

// ---------------------------------------------------------------------------------------------
// Live preview of one line in the import dialog

struct TPreviewField
{
    QString Text;
    bool Readable = true; // false only for a chosen column whose field cannot be read
};

struct TImportPreview
{
    std::array<TPreviewField, ImportGroupCount> Fields; // X, +X, -X, Y, +Y, -Y
    // The shown X (not for a time series) or Y field holds ".": the dialog switches to Point.
    bool SwitchToPoint = false;
};

// The lines of the file for the dialog's preview, numbered as the import numbers them, at most
// maxLines of them (all for a negative number); empty lines at the end are dropped. False (reported
// through Messages().Error) when the file cannot be opened.
bool ReadPreviewLines(const QString &fileName, QStringList &lines, qsizetype maxLines = -1);
// The lines ReadPreviewLines would give for the whole file, counted without keeping them: fast
// enough for the dialog to show the count of a file of millions of lines. -1 when it cannot be read.
qint64 CountFileLines(const QString &fileName);

// Column numbers such as "2,3,4" (1…99, blanks allowed, no repeats); false with an empty list for
// anything else.
bool ReadColumnList(const QString &text, std::vector<int> &columns);
// What a file offers to import, judged from its lines as ReadPreviewLines gives them: no line with
// anything but blanks, or a single line that holds words and none of whose fields (cut with the
// format's separator and quote) reads as a number with either decimal separator or as a date.
enum TImportFileContent { icData, icNoDataLines, icHeaderOnly };
TImportFileContent ImportFileContent(const QStringList &lines, const TCsvFormatSettings &format);
// "The file holds no data lines.", "The file holds only a header line."; empty for icData.
QString ImportFileContentText(TImportFileContent content);

// The line the preview shows for a first line number: that line, or the last one when the number
// is larger; empty for no lines.
QString PreviewLineText(const QStringList &lines, int lineNr);
// "%1 lines of data".
QString PreviewLineCountText(qsizetype lines);

TImportPreview PreviewImportLine(const QString &line, const TCsvFormatSettings &format,
                                 const TImportSettings &settings, bool timeSeries);
