// Guessing how a column text file is written, from its first few hundred lines: the column
// separator, the quote character, the decimal separator, where the data begin, the header above
// them and which columns hold numbers and which dates or times. Free of widgets: the import dialog
// and the command-line tool fill their settings from it, and say so where it is not sure.
#pragma once

#include "dataio/csvimport.h"

#include <QStringList>

#include <vector>

enum TColumnKind { ckEmpty, ckNumber, ckDate, ckText };

// What the detection could not settle; a set of these bits.
enum TDetectDoubt : unsigned {
    ddNone = 0,
    ddSeparator = 1, // another separator cuts the lines nearly as well
    ddDecimal = 2,   // only numbers such as 1,234 or 1.234, readable either way
    ddDateOrder = 4, // dates such as 03/04/2024 in a column that never settles the order
    ddNoData = 8,    // no line that looks like data
};

struct TDetectedFormat
{
    // Separator, quote and decimal separator; runs of blanks are the blank with a quote character,
    // which makes the import drop the blanks before every field.
    TCsvFormatSettings Format;
    bool BlankRuns = false;
    bool Grouping = false; // digit groups such as 1,234.5 (with the point) or 1.234,5 (with the comma)
    // FirstLine: the first data line; XCols: the first date column, else the first number column;
    // YCols: the next number column. DateOrder as the date column settles it.
    TImportSettings Settings;
    int HeaderLine = 0; // 1-based line of the column names, 0 when there is none
    QStringList Header; // its fields
    std::vector<TColumnKind> Columns;
    unsigned Doubts = ddNone;
    bool Sure() const { return Doubts == ddNone; }
};

// How many lines the detection looks at.
constexpr int DetectLines = 500;

// Lines as ReadPreviewLines gives them, numbered from 1; only the first DetectLines are looked at.
TDetectedFormat DetectImportFormat(const QStringList &lines);

// Which settings the user gave: they keep the user's value, the others come from a detection.
struct TGivenSettings
{
    bool Separator = false, Quote = false, Decimal = false, FirstLine = false;
    bool XColumn = false, YColumn = false, Time = false, DateOrder = false;
};

// Fills what was not given from the detection: separator, quote, decimal separator (with its digit
// groups), first line, X
// and Y columns (Y is never the given X), the date order, and a time series where X holds dates. A
// detection that found no data changes nothing.
void ApplyDetection(const TDetectedFormat &detected, const TGivenSettings &given, TCsvFormatSettings &format,
                    TImportSettings &settings, bool &timeSeries);

// One sentence for each doubt of the detection, translated; empty when it is sure.
QStringList DetectDoubtTexts(unsigned doubts);

// The header field of a column (1-based) as a text of the sheet: its markup characters escaped, so
// that "temp_max" stays as written. Empty for no header, no such field, or a field that reads as a
// number (data the user chose to skip, not a name).
QString HeaderText(const QStringList &header, int column, QChar decSep);

// The kind of one field: ckNumber for numbers with the point or the comma, with or without digit
// groups and exponent; ckDate for what TryReadDateField reads that is not a plain number.
TColumnKind FieldKind(QStringView field);
