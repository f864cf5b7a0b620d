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

// The kind of one field: ckNumber for numbers with the point or the comma, with or without digit
// groups and exponent; ckDate for what TryReadDateField reads that is not a plain number.
TColumnKind FieldKind(QStringView field);
