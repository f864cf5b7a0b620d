/*
 * Checks the text import from single fields up to whole files. Lines are split and their fields
 * read as numbers or dates, then fixture files run through TColumnImport, whose records, questions
 * about bad lines and statistics are compared with fixed expectations. Further tests cover what
 * surrounds an import: the preview, line counts, the test for files without data and the search
 * for the date order of a column. Columns and Format build the settings that most of these calls
 * share. The translator, the message receiver and the time zone are state outside the tests, so a
 * test that changes one sets it back or holds it in a scope object.
 */
#include "dataio/csvimport.h"

#include <QDir>

#include "model/fileformat.h"
#include "model/messages.h"
#include "model/translate.h"

#include "common/timezone.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

QString Fixture(const char *name)
{
    // TAVEX_FIXTURES has to be defined as a string literal by the build, because it is joined with
    // "/import/" at compile time. The name goes through Latin-1, so fixture names have to stay
    // within that range.
    return QStringLiteral(TAVEX_FIXTURES "/import/") + QString::fromLatin1(name);
}

// Column and line numbers count from 1, and 0 stands for a column that is not used. The error
// columns keep the defaults of TImportSettings; a test that needs them sets icP and icM
// afterwards.
TImportSettings Columns(int x, int y, int firstLine = 1, int reduce = 1)
{
    TImportSettings s;
    s.FirstLine = firstLine;
    s.Reduce = reduce;
    s.XCols.icV = x;
    s.YCols.icV = y;
    return s;
}

// Leaving out the quote gives a null QChar, which means that quoting is off. A blank is a valid
// separator, so it cannot serve as the mark for "none".
TCsvFormatSettings Format(QChar sep, QChar dec, QChar quote = QChar())
{
    TCsvFormatSettings f;
    f.ColSeparator = sep;
    f.DecSeparator = dec;
    f.QuoteChar = quote;
    return f;
}

// Takes a line apart the way a reader of columns does: both functions get the rest by reference
// and cut the field and its separator off the front. The loop ends when nothing is left, so "1;"
// gives one field and an empty line gives none. It relies on the functions shortening the rest at
// each call; otherwise it would not end.
QStringList SplitAll(const QString &line, QChar sep, QChar quote)
{
    QStringList fields;
    QString rest = line;
    while (!rest.isEmpty())
        fields << (quote.isNull() ? NextField(rest, sep) : NextQuotedField(rest, sep, quote));
    return fields;
}

// Date-times are day numbers with the clock time as the fraction, so rounding down gives midnight
// of the current day.
double Today()
{
    return std::floor(NowDateTime());
}

} // namespace

TEST(CsvFields, Splitting)
{
    const QChar q('"');
    // Quoting changes how blanks count. With a blank as separator, "1  2" without quoting has an
    // empty field between the two blanks. With quoting, the first call takes "1" and one blank,
    // and the next drops the blank that now leads the rest, so "2" follows directly. An unquoted
    // field loses its leading blanks in this mode but keeps the trailing ones, as in "7 ".
    const struct
    {
        const char *name;
        QString line;
        QChar sep, quote;
        QStringList fields;
    } cases[] = {
        {"plain", "1;2;3", ';', QChar(), {"1", "2", "3"}},
        {"empty fields count", "1;;3", ';', QChar(), {"1", "", "3"}},
        {"two blanks give an empty field", "1  2", ' ', QChar(), {"1", "", "2"}},
        {"quoting drops blanks at each rest", "1  2", ' ', q, {"1", "2"}},
        {"separator inside quotes", "\"a;b\";3", ';', q, {"a;b", "3"}},
        {"doubled quote inside", "\"say \"\"hi\"\"\";x", ';', q, {"say \"hi\"", "x"}},
        {"two quotes are an empty field", "\"\";5", ';', q, {"", "5"}},
        {"trailing blanks of a quoted field", "\"ab\"   ;c", ';', q, {"ab", "c"}},
        {"unclosed quote runs to the end", "\"a;b", ';', q, {"\"a;b"}},
        {"unquoted field with quoting on", " 7 ;\"8\"", ';', q, {"7 ", "8"}},
        {"trailing separator", "1;", ';', QChar(), {"1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitAll(c.line, c.sep, c.quote), c.fields) << c.name;

    // The separator goes with the field: "b;c" remains and not ";b;c", which a second call would
    // read as an empty field.
    QString line = "a;b;c";
    EXPECT_EQ(NextField(line, ';'), "a");
    EXPECT_EQ(line, "b;c");
}

TEST(CsvFields, NumberFields)
{
    // An empty or blank field is readable and counts as 0, whereas a bare sign or an exponent
    // without digits is an error. Blanks and tabs within a number are dropped, so "1\t2" is 12. A
    // unit prefix scales the number: "2,5k" is 2.5 * 1000 = 2500. A number beyond the range of
    // double is refused and not read as infinity.
    const struct
    {
        const char *text;
        char dec;
        bool ok;
        double value;
    } cases[] = {
        {"", '.', true, 0},           {"   ", ',', true, 0},      {" 1 234,5 ", ',', true, 1234.5},
        {"1,5", ',', true, 1.5},      {"1.5", ',', false, 0}, // a point is no decimal separator here
        {"2,25", '.', false, 0},      {"2,5k", ',', true, 2500},  {"3m", '.', true, 0.003},
        {"4.7 n", '.', true, 4.7e-9}, {"1e3", '.', true, 1000},   {"-2.5E-2", '.', true, -0.025},
        {"+5", '.', true, 5},         {".5", '.', true, 0.5},     {"+-5", '.', false, 0},
        {"-", '.', false, 0},         {"1e", '.', false, 0},      {"1.5.3", '.', false, 0},
        {"1e400", '.', false, 0},     {"-1e400k", '.', false, 0}, {"5x", '.', false, 0},
        {"abc", '.', false, 0},       {"1\t2", '.', true, 12},    {"\u22121,5", ',', true, -1.5},
    };
    for (const auto &c : cases) {
        // No case expects -99, so a call that fails without writing to v shows up: an unreadable
        // field has to set the value to 0.
        double v = -99;
        EXPECT_EQ(TryReadNumberField(QString::fromUtf8(c.text), QChar(c.dec), v), c.ok) << c.text;
        // Scaling by a prefix can round in the last digit, so the comparison allows a few units in
        // the last place.
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
}

TEST(CsvFields, DateFields)
{
    double a = 0, b = 0;
    // ASSERT ends the test here if a text is not read, so the differences below are taken between
    // values that were really parsed.
    ASSERT_TRUE(TryReadDateField(u"13.12.2024 10:30:00", '.', a));
    ASSERT_TRUE(TryReadDateField(u"14.12.2024 10:30:00", '.', b));
    // One calendar day is a difference of exactly 1 and 10:30 is the fraction 10.5 / 24 = 0.4375.
    // The tolerance of 1e-9 days is less than a tenth of a millisecond.
    EXPECT_NEAR(b - a, 1.0, 1e-9);
    EXPECT_NEAR(a - std::floor(a), 10.5 / 24, 1e-9);

    double s = 0;
    ASSERT_TRUE(TryReadDateField(u"90", '.', s)); // seconds of today
    // A bare number is a clock time counted from midnight: 90 is 00:01:30, or 90 / 86400 of a day
    // after Today().
    EXPECT_NEAR(s - Today(), 90.0 / 86400, 1e-9);

    double may = 0;
    // With a point between them, two numbers are day and month of the current year and not 12.5
    // seconds, although "." is also the decimal separator here.
    ASSERT_TRUE(TryReadDateField(u"12.5", '.', may));
    const QDate d = DateTimeDate(may);
    EXPECT_EQ(d, QDate(QDate::currentDate().year(), 5, 12));

    // Fractions of a second are kept, with either decimal separator of the file.
    double f1 = 0, f2 = 0;
    ASSERT_TRUE(TryReadDateField(u"2024-12-13 10:30:00.25", '.', f1));
    ASSERT_TRUE(TryReadDateField(u"13.12.2024 10:30:00,5", ',', f2));
    // The two times differ by a quarter of a second. Near day 45639 neighbouring doubles lie about
    // 0.6 microseconds apart, so a tolerance of one microsecond is close to the finest this
    // representation can hold.
    EXPECT_NEAR((f2 - f1) * 86400, 0.25, 1e-6);
    EXPECT_EQ(FormatDateTimeText(f1, u' ', u'.'), "2024-12-13 10:30:00.25");

    double bad = 0;
    EXPECT_FALSE(TryReadDateField(u"yesterday", '.', bad));
    EXPECT_EQ(bad, 0) << "a fixed value, not today";
}

// The forms besides day.month.year and year-month-day, each read to the calendar value it names.
TEST(CsvFields, CommonDateForms)
{
    // Seconds are added as a fraction of a day and not passed to QTime, so that values such as
    // 20.5 can be given directly.
    auto at = [](int y, int mo, int d, int h = 0, int mi = 0, double s = 0) {
        return DateTimeFromParts(QDate(y, mo, d), QTime(h, mi)) + s / 86400;
    };
    // Month names of the interface language come from the catalogue.
    SetTranslator([](const QString &t) {
        // Names without an entry come back unchanged, so "Foo" stays unknown and "Sept" has to be
        // recognised without the catalogue. The table is static and is built at the first call.
        static const QHash<QString, QString> de = {
            {"January", "Januar"},  {"March", "März"}, {"Mar", "Mär"},           {"May", "Mai"},
            {"October", "Oktober"}, {"Oct", "Okt"},    {"December", "Dezember"}, {"Dec", "Dez"}};
        return de.value(t, t);
    });
    const struct
    {
        const char16_t *text;
        // A given order is binding. "13/12/2024" fails under doMonthDay because there is no month
        // 13, while doAuto takes the 13 as the day. With doAuto, "03/04/2024" settles nothing and
        // is read day first, as 3 April.
        TDateOrder order;
        bool ok;
        // The zone offset is subtracted, which can change the day and even the year: 00:15 at
        // +01:30 on 1 January 2024 is 22:45 on 31 December 2023. Refused texts expect 0.
        double value;
    } cases[] = {
        {u"2015/01/01 01:00:00", doAuto, true, at(2015, 1, 1, 1)},
        {u"2015/1/2", doMonthDay, true, at(2015, 1, 2)},
        // ISO 8601: the zone is applied, the result is the UTC clock time.
        {u"2024-12-13T10:30:00Z", doAuto, true, at(2024, 12, 13, 10, 30)},
        {u"2024-12-13T10:30:00+01:00", doAuto, true, at(2024, 12, 13, 9, 30)},
        {u"2024-12-13T23:30:00-05:00", doAuto, true, at(2024, 12, 14, 4, 30)},
        {u"2024-01-01T00:15+0130", doAuto, true, at(2023, 12, 31, 22, 45)},
        {u"2024-12-13T10:30:00.125Z", doAuto, true, at(2024, 12, 13, 10, 30, 0.125)},
        {u"2024-12-13 10:30:00,5+00:00", doAuto, true, at(2024, 12, 13, 10, 30, 0.5)},
        // Month names, English and German, long, short and cut.
        {u"Jan 1 2000", doAuto, true, at(2000, 1, 1)},
        {u"January 15, 2000 1:30 PM", doAuto, true, at(2000, 1, 15, 13, 30)},
        {u"1 Jan 2000", doAuto, true, at(2000, 1, 1)},
        {u"01-Jan-2000 12:05 am", doAuto, true, at(2000, 1, 1, 0, 5)},
        {u"15-Sept-99", doAuto, true, at(1999, 9, 15)},
        {u"1. März 2000", doAuto, true, at(2000, 3, 1)},
        {u"24. Dez. 2020 18:00", doAuto, true, at(2020, 12, 24, 18)},
        {u"okt 3 2021", doAuto, true, at(2021, 10, 3)},
        {u"13.12.2024 10:30 PM", doAuto, true, at(2024, 12, 13, 22, 30)},
        // Numbers with "/": a part above 12 settles the order unless an order is given.
        {u"13/12/2024", doAuto, true, at(2024, 12, 13)},
        {u"12/13/2024 08:00", doAuto, true, at(2024, 12, 13, 8)},
        {u"03/04/2024", doAuto, true, at(2024, 4, 3)},
        {u"03/04/2024", doDayMonth, true, at(2024, 4, 3)},
        {u"03/04/2024", doMonthDay, true, at(2024, 3, 4)},
        {u"13/12/2024", doMonthDay, false, 0},
        // Seconds since 1970, only when chosen.
        {u"0", doUnixSeconds, true, at(1970, 1, 1)},
        {u"1700000000.5", doUnixSeconds, true, at(2023, 11, 14, 22, 13, 20.5)},
        {u"2024-12-13", doUnixSeconds, false, 0},
        // Not dates.
        {u"Foo 1 2000", doAuto, false, 0},
        {u"2024/02/30", doAuto, false, 0},
        {u"2024-12-13T25:00Z", doAuto, false, 0},
        {u"2024-12-13T10:30+25:00", doAuto, false, 0},
        {u"13:30 PM", doAuto, false, 0},
        {u"Jan 1 2000 noon", doAuto, false, 0},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // Starts at -1 so that a refused text which leaves v untouched is noticed.
        double v = -1;
        // The decimal separator is "." for all cases, yet "10:30:00,5+00:00" has to be read as
        // well: the ISO form takes a comma before the fraction whatever the file uses.
        EXPECT_EQ(TryReadDateField(text, '.', v, c.order), c.ok) << text.toStdString();
        EXPECT_NEAR(v, c.value, 1e-9) << text.toStdString();
    }
    // The translator outlives this test, so it is removed here; otherwise the following tests
    // would run with German names. The check after it also proves that "März" was known through
    // the translator alone.
    SetTranslator({});
    double v = 0;
    EXPECT_FALSE(TryReadDateField(u"1. März 2000", '.', v)) << "German names follow the interface language";
}

TEST(CsvFields, ShortenedFileNames)
{
    // As many leading directories stay as fit together with "..." and the file name.
    // "C:\Users\me\...\file.csv" has 24 characters, and "Documents\" would make it 34, above the
    // limit of 30. If even the file name is too long, its end is kept: for a limit of 20 that is
    // "..." and the last 17 characters. A name within the limit is not changed.
    const struct
    {
        const char *name;
        int limit;
        const char *shown;
    } cases[] = {
        {"C:\\Users\\me\\Documents\\data\\file.csv", 30, "C:\\Users\\me\\...\\file.csv"},
        {"/home/me/data/file.csv", 30, "/home/me/data/file.csv"},
        {"/home/someone/projects/2024/measurements/file.csv", 30, "/home/someone/.../file.csv"},
        {"/a/averyveryveryverylongfilename_without_end.csv", 20, "...e_without_end.csv"},
        {"no_delimiter_but_a_long_name_here.csv", 20, "...ong_name_here.csv"},
    };
    for (const auto &c : cases) {
        const QString shown = ShortenFileName(c.name, c.limit);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_LE(shown.size(), c.limit) << c.name;
    }
}

TEST(CsvImport, DefaultColumnsFollowTheTable)
{
    EXPECT_EQ(DefaultImportColumns({dcValX, dcValY}, 3), Columns(1, 2, 3));
    // Columns are numbered in the order of the table, and asymmetric errors take two. Time is 1,
    // the X errors are 2 and 3, Y is 4 and its symmetric error is 5. The last entry for Y stays 0,
    // because a symmetric error has no second column.
    TImportSettings all = DefaultImportColumns({dcTime, dcErrAX, dcValY, dcErrSY});
    EXPECT_EQ(all.XCols, (TImportCols{1, 2, 3}));
    EXPECT_EQ(all.YCols, (TImportCols{4, 5, 0}));
    // Without an X column the Y values move up to column 1.
    EXPECT_EQ(DefaultImportColumns({dcValY}).YCols, (TImportCols{1, 0, 0}));
}

TEST(CsvImport, Fixtures)
{
    const TData none{};
    auto pt = [](double x, double y) { return TData{{x, y}, {}, {}}; };
    // X gets a plus error from column 3 but no minus error, so MErr.X has to stay 0 in the
    // expected records. Y uses columns 2, 4 and 5 for its value, plus and minus errors.
    TImportSettings errorCols = Columns(1, 2, 2);
    errorCols.XCols.icP = 3;
    errorCols.YCols = {2, 4, 5};
    // One column may serve several purposes: the 10 in column 2 becomes the Y value and both of
    // its errors.
    TImportSettings sameColumnTwice = Columns(1, 2);
    sameColumnTwice.YCols.icP = 2;
    sameColumnTwice.YCols.icM = 2;

    const struct
    {
        const char *file;
        TCsvFormatSettings format;
        // The fourth argument of Columns, where given, is the reduction. With 3, one record stands
        // for three, giving the points 2, 5 and 8. The files of nine and of ten records expect the
        // same result, so a group left incomplete at the end adds nothing.
        TImportSettings settings;
        // With this set, X is read as a date and becomes a day number, with 10:30 as the fraction
        // 10.5 / 24.
        bool timeSeries;
        // The answer of the line error handler: true cancels the import, false drops the line and
        // reads on.
        bool cancelOnError;
        TImportResult result;
        std::vector<int> questions; // line numbers asked about
        // For a cancelled import this is the record that was in the array before. Columns beyond
        // the end of a line give zeros without a question, so Columns(7, 9) yields empty records
        // and not errors.
        TDataArray data;
    } cases[] = {
        {"header_decimal_comma.csv",
         Format(';', ','),
         Columns(1, 2, 2),
         false,
         false,
         irOk,
         {},
         {pt(1.5, 2.25), pt(3, 4.5)}},
        {"header_decimal_comma.csv", Format(';', '.'), Columns(1, 2, 2), false, false, irOk, {2, 3}, {}},
        // Without FirstLine the header is just another unreadable line.
        {"header_decimal_comma.csv",
         Format(';', ','),
         Columns(1, 2, 1),
         false,
         false,
         irOk,
         {1},
         {pt(1.5, 2.25), pt(3, 4.5)}},
        {"utf8_bom_crlf.csv", Format(';', ','), Columns(1, 2, 2), false, false, irOk, {}, {pt(1.5, 2)}},
        {"utf16le_bom_crlf.csv", Format(';', '.'), Columns(1, 2, 2), false, false, irOk, {}, {pt(1, 2)}},
        {"quoted_numbers.csv", Format(';', ',', '"'), Columns(1, 2), false, false, irOk, {}, {pt(1.5, 2)}},
        {"ten_records.csv",
         Format(';', '.'),
         Columns(1, 2, 1, 3),
         false,
         false,
         irOk,
         {},
         {pt(2, 20), pt(5, 50), pt(8, 80)}},
        {"nine_records.csv",
         Format(';', '.'),
         Columns(1, 2, 1, 3),
         false,
         false,
         irOk,
         {},
         {pt(2, 20), pt(5, 50), pt(8, 80)}},
        {"blank_separator.txt", Format(' ', '.'), Columns(1, 3), false, false, irOk, {}, {pt(1, 2)}},
        {"blank_separator.txt", Format(' ', '.', '"'), Columns(1, 2), false, false, irOk, {}, {pt(1, 2)}},
        {"bad_line_in_middle.csv",
         Format(';', '.'),
         Columns(1, 2),
         false,
         false,
         irOk,
         {2},
         {pt(1, 2), pt(5, 6)}},
        {"bad_line_in_middle.csv", Format(';', '.'), Columns(1, 2), false, true, irCancelled, {2}, {none}},
        {"columns_beyond_line.csv",
         Format(';', '.'),
         Columns(1, 2),
         false,
         false,
         irOk,
         {},
         {pt(1, 2), pt(4, 0)}},
        {"columns_beyond_line.csv", Format(';', '.'), Columns(7, 9), false, false, irOk, {}, {none, none}},
        {"unit_prefix.csv",
         Format(';', ','),
         Columns(1, 2),
         false,
         false,
         irOk,
         {},
         {pt(1, 2500), pt(2, 0.003)}},
        {"blank_lines_and_padding.csv",
         Format(';', '.'),
         Columns(1, 2, 4),
         false,
         false,
         irOk,
         {},
         {pt(3, 4)}},
        {"error_columns.csv",
         Format(';', ','),
         errorCols,
         false,
         false,
         irOk,
         {},
         {{{1, 10}, {0.1, 0.2}, {0, 0.3}}, {{2, 20}, {0.4, 0.5}, {0, 0.6}}}},
        {"same_column_twice.csv",
         Format(';', '.'),
         sameColumnTwice,
         false,
         false,
         irOk,
         {},
         {{{1, 10}, {0, 10}, {0, 10}}}},
        {"time_series.csv",
         Format(';', '.'),
         Columns(1, 2),
         true,
         false,
         irOk,
         {},
         {pt(45639 + 10.5 / 24, 1), pt(45640 + 10.5 / 24, 2)}},
        {"empty.csv", Format(';', '.'), Columns(1, 2), false, false, irOk, {}, {}},
        // Lines beyond ASCII: decoded first, UTF-8 or the 8-bit code page.
        {"utf8_no_bom.csv", Format(';', '.'), Columns(1, 2), false, false, irOk, {1}, {pt(1, 2)}},
        {"utf8_micro_prefix.csv", Format(';', '.'), Columns(1, 2), false, false, irOk, {}, {pt(1, 2e-6)}},
        {"cp1252_micro_prefix.csv", Format(';', '.'), Columns(1, 2), false, false, irOk, {}, {pt(1, 2e-6)}},
        {"no_line_end.csv", Format(';', '.'), Columns(1, 2), false, false, irOk, {}, {pt(1, 2)}},
    };
    for (const auto &c : cases) {
        TColumnImport imp;
        imp.Format = c.format;
        imp.Settings = c.settings;
        imp.TimeSeries = c.timeSeries;
        std::vector<int> asked;
        // The handler refers to asked and c, so both have to live until Import returns.
        imp.OnLineError = [&](int nr) {
            asked.push_back(nr);
            return c.cancelOnError;
        };
        // Starts with one record so that the two outcomes can be told apart: a completed import
        // replaces the content, even by nothing for "empty.csv", while a cancelled one leaves the
        // record in place.
        TDataArray data{none};
        EXPECT_EQ(imp.Import(Fixture(c.file), data), c.result) << c.file;
        EXPECT_EQ(asked, c.questions) << c.file;
        // Has to be an ASSERT, because the loop below indexes both arrays with the same i.
        ASSERT_EQ(data.size(), c.data.size()) << c.file;
        for (size_t i = 0; i < data.size(); ++i) {
            const TData &g = data[i], &w = c.data[i];
            // The first std::pair sets the element type of the list, which lets the other rows be
            // bare braces. A tolerance of 1e-9 still tells the 2e-6 of the micro prefix from 0.
            for (auto [got, want] : {std::pair{g.Val.X, w.Val.X},
                                     {g.Val.Y, w.Val.Y},
                                     {g.PErr.X, w.PErr.X},
                                     {g.PErr.Y, w.PErr.Y},
                                     {g.MErr.X, w.MErr.X},
                                     {g.MErr.Y, w.MErr.Y}})
                EXPECT_NEAR(got, want, 1e-9) << c.file << " record " << i;
        }
    }
}

TEST(CsvImport, CancelKeepsDataAndMessagesGoThroughTheReceiver)
{
    TMessageRecorder rec;
    // Declared after rec and therefore destroyed before it, so the recorder outlives the scope
    // that refers to it. OnLineError is not set in this test, which is why the question reaches
    // the receiver.
    TScopedMessages scope(&rec);
    TColumnImport imp;
    imp.Format = Format(';', '.');
    imp.Settings = Columns(1, 2);
    const TDataArray before{{{7, 7}, {}, {}}};

    TDataArray data = before;
    rec.Answer = true; // Yes: cancel
    EXPECT_EQ(imp.Import(Fixture("bad_line_in_middle.csv"), data), irCancelled);
    EXPECT_EQ(data, before);
    // The sizes are checked with ASSERT before element 0 is used, here and for the errors below.
    ASSERT_EQ(rec.Questions.size(), 1);
    // The full path of the fixture differs between machines, so the message is compared at its
    // beginning and its end and not as a whole.
    EXPECT_TRUE(rec.Questions[0].startsWith("Error in\n"));
    EXPECT_TRUE(rec.Questions[0].endsWith("bad_line_in_middle.csv - Line:2\nCancel import?"));

    // A file that cannot be opened is reported as an error and not as a question, and it leaves
    // the data alone just as cancelling does.
    EXPECT_EQ(imp.Import(Fixture("missing_file.csv"), data), irFileError);
    EXPECT_EQ(data, before);
    ASSERT_EQ(rec.Errors.size(), 1);
    EXPECT_TRUE(rec.Errors[0].contains("missing_file.csv"));
}

TEST(CsvImport, BinaryFileNeitherCrashesNorHangs)
{
    TColumnImport imp;
    imp.Format = Format(';', '.');
    imp.Settings = Columns(1, 2);
    int asked = 0;
    imp.OnLineError = [&](int) {
        ++asked;
        // Answering false each time makes the import go through the whole file, however many lines
        // are unreadable. The number of records is left open; what counts is that the call returns
        // with irOk after at least one question.
        return false;
    };
    TDataArray data;
    EXPECT_EQ(imp.Import(Fixture("binary.dat"), data), irOk);
    EXPECT_GT(asked, 0);
}

TEST(CsvImport, PreviewOfOneLine)
{
    const TImportSettings cols = Columns(1, 2);
    // Fields[0] is the X value and Fields[3] the Y value. With "." as decimal separator, "1,5" and
    // "2,25" are both unreadable, while a field whose column is not chosen counts as readable.
    TImportPreview p = PreviewImportLine("1,5;2,25", Format(';', '.'), cols, false);
    EXPECT_EQ(p.Fields[0].Text, "1,5");
    EXPECT_FALSE(p.Fields[0].Readable);
    EXPECT_FALSE(p.Fields[3].Readable);
    EXPECT_TRUE(p.Fields[1].Readable); // not chosen
    EXPECT_FALSE(p.SwitchToPoint);

    p = PreviewImportLine("1.5;2.25", Format(';', ','), cols, false);
    // Both fields fail with a comma but would be numbers with a point, so the switch is suggested.
    // In the first preview the point was already in use and there was nothing to switch to.
    EXPECT_TRUE(p.SwitchToPoint);
    // A time series X with "." is a date and does not switch.
    p = PreviewImportLine("13.12.2024;2", Format(';', ','), cols, true);
    EXPECT_TRUE(p.Fields[0].Readable);
    EXPECT_FALSE(p.SwitchToPoint);
    // A column beyond the line shows nothing and is not an error.
    p = PreviewImportLine("1", Format(';', '.'), Columns(1, 5), false);
    EXPECT_TRUE(p.Fields[3].Text.isEmpty());
    EXPECT_TRUE(p.Fields[3].Readable);
}

TEST(CsvImport, PreviewLines)
{
    QStringList lines;
    ASSERT_TRUE(ReadPreviewLines(Fixture("utf8_bom_crlf.csv"), lines));
    // The byte order mark and the CR of each line end must be gone, and the line end after the
    // last line must not add an empty line.
    EXPECT_EQ(lines, QStringList({"Zeit;Wert", "1,5;2"}));
    // Line numbers count from 1. A number past the end shows the last line, and an empty list
    // gives an empty text, so the caller need not check the range.
    EXPECT_EQ(PreviewLineText(lines, 2), "1,5;2");
    EXPECT_EQ(PreviewLineText(lines, 99), "1,5;2");
    EXPECT_EQ(PreviewLineText({}, 1), "");
    EXPECT_EQ(PreviewLineCountText(120), "120 lines of data");

    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    EXPECT_FALSE(ReadPreviewLines(Fixture("missing_file.csv"), lines));
    EXPECT_EQ(rec.Errors.size(), 1);
}

// The dialog counts the lines of a file without reading them into the preview: the count is the
// preview's whatever the encoding and line ends, and the preview stops where it is told.
TEST(CsvImport, LinesCountedAsThePreviewReadsThem)
{
    const QDir dir(QStringLiteral(TAVEX_FIXTURES "/import"));
    const QStringList files = dir.entryList(QDir::Files);
    // Without this a wrong or empty directory would let the loop pass without having checked
    // anything.
    ASSERT_GT(files.size(), 20);
    for (const QString &name : files) {
        QStringList lines;
        ASSERT_TRUE(ReadPreviewLines(dir.filePath(name), lines));
        EXPECT_EQ(CountFileLines(dir.filePath(name)), lines.size()) << name.toStdString();
        // The limit of two lines has an effect just in files that are longer, so shorter ones are
        // left out of this part.
        if (lines.size() > 2) {
            QStringList first;
            ASSERT_TRUE(ReadPreviewLines(dir.filePath(name), first, 2));
            EXPECT_EQ(first, lines.mid(0, 2)) << name.toStdString();
        }
    }
    // A count cannot be negative, so -1 tells a file that cannot be read from one without lines.
    EXPECT_EQ(CountFileLines(Fixture("missing_file.csv")), -1);

    std::vector<int> cols;
    EXPECT_TRUE(ReadColumnList(QStringLiteral(" 2, 3 ,4"), cols));
    EXPECT_EQ(cols, (std::vector<int>{2, 3, 4}));
    // A list is refused as a whole for an empty entry, a number out of range such as 0 or 100, a
    // repeated column or another separator than the comma.
    for (const char *bad : {"", "2,", "0", "100", "2,2", "x", "2;3"}) {
        EXPECT_FALSE(ReadColumnList(QString::fromLatin1(bad), cols)) << bad;
        // The valid list above left three columns in cols, so a refused text has to clear them and
        // not just return false.
        EXPECT_TRUE(cols.empty());
    }
}

TEST(CsvImport, FilesWithoutDataLines)
{
    const struct
    {
        // Blank lines count neither as header nor as data. A number has to fill a field to make a
        // line data: "Station 12" is text, but "1,2" is data even with ";" as separator.
        QStringList lines;
        QChar sep;
        TImportFileContent content;
    } cases[] = {
        {{}, ';', icNoDataLines},
        {{"", "   ", "\t"}, ';', icNoDataLines},
        {{"Zeit;Wert"}, ';', icHeaderOnly},
        {{"\"Date\";\"Speed (m/s)\""}, ';', icHeaderOnly},
        {{"", "x1,y1", ""}, ',', icHeaderOnly},
        // One line that holds a number or a date is data, whatever the separator chosen.
        {{"1,5;2"}, ';', icData},
        {{"1,2"}, ';', icData},
        {{"Station 12;Wert"}, ';', icHeaderOnly},
        {{"0.5 1.25"}, ';', icData},
        {{"2024-01-01;Temperatur"}, ';', icData},
        {{"Zeit;Wert", "1;2"}, ';', icData},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ImportFileContent(c.lines, Format(c.sep, '.', '"')), c.content)
            << c.lines.join('|').toStdString();
    }
    EXPECT_EQ(ImportFileContentText(icNoDataLines), "The file holds no data lines.");
    EXPECT_EQ(ImportFileContentText(icHeaderOnly), "The file holds only a header line.");
    // Data gives an empty text, as there is nothing to tell the user.
    EXPECT_EQ(ImportFileContentText(icData), "");
}

TEST(CsvImport, StatisticsCountShortAndDroppedLines)
{
    TColumnImport imp;
    imp.Format = Format(';', '.');
    imp.Settings = Columns(1, 2);
    imp.OnLineError = [](int) { return false; };
    TDataArray data;
    TImportStats st;
    // A short line still becomes a record, with 0 for the missing column: two lines, two records,
    // one of them short and none dropped.
    ASSERT_EQ(imp.Import(Fixture("columns_beyond_line.csv"), data, &st), irOk);
    EXPECT_EQ(st.Lines, 2);
    EXPECT_EQ(st.Records, 2);
    EXPECT_EQ(st.ShortLines, 1);
    EXPECT_EQ(st.Dropped, 0);
    ASSERT_EQ(imp.Import(Fixture("bad_line_in_middle.csv"), data, &st), irOk);
    EXPECT_EQ(st.Records, 2);
    EXPECT_EQ(st.Dropped, 1);
    // The same st is passed again, so the short line counted in the first import must not be left
    // over: Import starts its counts afresh.
    EXPECT_EQ(st.ShortLines, 0);
}

// A column of numbers with "/" is read in one order, the one its first field above 12 settles; a
// column that settles nothing is ambiguous and reads day first unless an order is chosen.
// A line too short to reach the date column says nothing about its order, whatever the columns it
// has hold.
TEST(CsvImport, DateOrderIgnoresShortLines)
{
    const TDateOrderFinder order =
        FindDateOrder(Fixture("dates_short_line.csv"), Format(';', '.'), Columns(2, 3, 2));
    EXPECT_EQ(order.Found, doAuto);
    EXPECT_TRUE(order.Ambiguous);
}

TEST(CsvImport, DateOrderOfTheColumn)
{
    const struct
    {
        const char *file;
        TDateOrder chosen;
        // What the finder makes of the file alone: the monthly file gives doAuto and ambiguous
        // even where doMonthDay is chosen.
        TDateOrder found;
        bool ambiguous;
        // The step shows which order was used. Dates such as 01/01 and 01/02 lie 31 days apart
        // when read day first, from 1 January to 1 February, but one day apart when read month
        // first.
        double step; // days between the records
    } cases[] = {
        {"dates_day_first.csv", doAuto, doDayMonth, false, 1},
        {"dates_month_first.csv", doAuto, doMonthDay, false, 1},
        {"dates_ambiguous_monthly.csv", doAuto, doAuto, true, 31}, // first step: January
        {"dates_ambiguous_monthly.csv", doMonthDay, doAuto, true, 1},
        {"time_series.csv", doAuto, doAuto, false, 1}, // no header line: FirstLine 2 leaves one record
    };
    for (const auto &c : cases) {
        TColumnImport imp;
        imp.Format = Format(';', '.');
        imp.Settings = Columns(1, 2, 2);
        imp.Settings.DateOrder = c.chosen;
        imp.TimeSeries = true;
        // No line may be unreadable here: an order that does not fit the column would fail at the
        // first part above 12 in the place of the month.
        imp.OnLineError = [&](int nr) {
            ADD_FAILURE() << c.file << " line " << nr;
            return false;
        };
        // The result is compared but not handed to the import, which therefore has to arrive at
        // the same order by itself from DateOrder doAuto.
        const TDateOrderFinder order = FindDateOrder(Fixture(c.file), imp.Format, imp.Settings);
        EXPECT_EQ(order.Found, c.found) << c.file;
        EXPECT_EQ(order.Ambiguous, c.ambiguous) << c.file;
        TDataArray data;
        ASSERT_EQ(imp.Import(Fixture(c.file), data), irOk) << c.file;
        ASSERT_GE(data.size(), 1u) << c.file;
        if (data.size() > 1) {
            EXPECT_NEAR(data[1].Val.X - data[0].Val.X, c.step, 1e-9) << c.file;
        }
        // Where the file settles its order, all records are one day apart, so a single line read
        // the other way round would break the chain. The ambiguous file is left out, as its months
        // differ in length.
        if (c.chosen == doAuto && c.found != doAuto) {
            for (size_t i = 1; i < data.size(); ++i)
                EXPECT_NEAR(data[i].Val.X - data[i - 1].Val.X, 1, 1e-9) << c.file << " record " << i;
        }
    }
}

// Imported date-times are calendar values: clock times in a daylight-saving gap read the same under
// every time zone.
TEST(CsvImport, DateFieldsDoNotDependOnTheTimeZone)
{
    for (const char *zone : TestTimeZones) {
        // Lives for one pass of the loop, so the zone applies to the three readings below and ends
        // before the next zone is set.
        const TScopedTimeZone tz(zone);
        double v = 0;
        ASSERT_TRUE(TryReadDateField(u"31.03.2024 02:30", '.', v)) << zone;
        // Compared exactly and not within a tolerance: 02:30 does not exist on this day in central
        // Europe, and a detour through local time would move it by an hour.
        EXPECT_EQ(v, DateTimeFromParts(QDate(2024, 3, 31), QTime(2, 30))) << zone;
        ASSERT_TRUE(TryReadDateField(u"2024-03-10 02:15:00", '.', v)) << zone;
        EXPECT_EQ(v, DateTimeFromParts(QDate(2024, 3, 10), QTime(2, 15))) << zone;
        // 03:30 at +01:00 is 02:30 in UTC, which falls into the same gap. Applying the offset must
        // not bring in the local zone either.
        ASSERT_TRUE(TryReadDateField(u"2024-03-31T03:30:00+01:00", '.', v)) << zone;
        EXPECT_EQ(v, DateTimeFromParts(QDate(2024, 3, 31), QTime(2, 30))) << zone;
    }
}
