// The text of the data table editor: one line per point with tab-separated values, the header
// line above it, reading the text back into points, sorting, the normalisation of pasted text and
// the switches of the error kinds. Free of widgets; the editor dialog only moves text between this
// engine and its editor control.
#pragma once

#include "model/types.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cmath>

enum TErrorKind { ekNone, ekSymmetric, ekAsymmetric };

class TDataText
{
public:
    bool TimeSeries = false; // X holds date-time values
    bool ShowDate = true;    // time-series X values are written with their date
    bool XCol = true;        // the table has an X column
    bool YCol = true;        // the table has a Y column
    TErrorKind XErrors = ekNone;
    TErrorKind YErrors = ekNone;
    int TabWidth = 12;

    // Takes the columns and error kinds of a table; asymmetric wins when both kinds are set.
    void SetColumns(TDataCols cols, bool timeSeries);
    // The columns the text has with the current choices.
    TDataCols DataCols() const;

    // The text of the points, lines separated by "\n". For a time series, dates are left out
    // only when all points lie on one calendar day.
    QString WriteText(const TDataArray &data);
    // WriteText in parts, for a large table written piece by piece: PrepareText decides how
    // time-series values are shown, LinesText gives the lines of the points first..last-1 (each
    // after a line break, except the table's first).
    void PrepareText(const TDataArray &data);
    QString LinesText(const TDataArray &data, size_t first, size_t last) const;
    QString PointText(const TData &p) const;
    // One point per non-empty line; missing fields read as 0, surplus fields are ignored.
    TDataArray ReadText(QStringView text) const;
    // ok (when given) turns false when a field of the layout cannot be read; an unreadable
    // date-time reads as failedTime (ReadText passes the previous point's).
    TData ReadLine(QStringView line, bool *ok = nullptr, double failedTime = 0) const;
    // ReadText and FirstUnreadableLine in one pass: 0 with data filled, or the 1-based number of
    // the first line that cannot be read (data then incomplete).
    qsizetype ReadChecked(QStringView text, TDataArray &data) const;

    // The header over the data; currentLine is the editor's line with the caret, whose first tab
    // decides where the second title starts.
    QString HeaderLine(QStringView currentLine) const;
    // "No data sets", "1 data set", "%1 data sets" (above 9999 with group separators).
    static QString LineCountText(qsizetype lines);

    // Pasted text: every line becomes its runs of + - . 0-9 E e joined by tabs.
    static QString NormaliseText(QStringView text);
    static QString NormaliseLine(QStringView line);
    // Text pasted into the editor, cleaned up on its own (the lines already there stay as they
    // are): runs of + - . 0-9 E e and the decimal separator decSep, joined by tabs. A time series
    // also keeps ":" and "/", and a date followed by blanks and a time stays one field. A minus
    // sign U+2212 is a minus; a value with digit grouping (groupSep, by default the locale's) is
    // one value. A line with a value that would be cut into several numbers or whose digits
    // follow a letter is left as it came and added to unreadable.
    static QString NormalisePasted(QStringView text, QChar decSep, bool timeSeries,
                                   QStringList *unreadable = nullptr, QChar groupSep = QChar());
    // The group separator of the user's locale; when that is the decimal separator, the other of
    // "." and ",".
    static QChar GroupSeparator(QChar decSep);

    // The 1-based number of the first non-empty line with a field that cannot be read with the
    // current choices (surplus fields are not looked at); 0 when every line reads.
    qsizetype FirstUnreadableLine(QStringView text) const;

    // Stable, ascending by X.
    static void SortByX(TDataArray &data);
    // Reads the text with the current choices, sorts and writes it again.
    QString SortText(QStringView text);
    // Reads the text with the current error kinds and writes it with the new ones.
    QString SwitchErrorKinds(QStringView text, TErrorKind x, TErrorKind y);
    // A new tab width: the text is read back and written again.
    QString ChangeTabWidth(QStringView text, int tabWidth);

    // Fills a table from the text: columns from the choices, points from the text.
    void ToTable(QStringView text, TDataTable &table) const;

private:
    QString XText(double x) const;
    double ReadX(QStringView field, bool *ok, double failedTime) const;
    bool ParseX(QStringView field, double &v) const;
    bool LineReadable(QStringView line) const;
    // The day of all points when the text was written without dates; a time typed without a
    // date is read on that day rather than today, so that confirming the editor keeps the data.
    double FHiddenDate = NAN;
};
