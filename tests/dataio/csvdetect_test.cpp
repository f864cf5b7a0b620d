// Detection of how a column file is written, on small files of the kinds users bring: what is
// found, where the data begin, and the doubts it owns up to instead of guessing silently.
#include "dataio/csvdetect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// ASSERT needs a function returning void, so a failed read is only recorded here and the caller
// goes on with whatever lines were filled in.
QStringList Lines(const QString &path)
{
    QStringList lines;
    EXPECT_TRUE(ReadPreviewLines(path, lines)) << path.toStdString();
    return lines;
}

QString Fixture(const char *name)
{
    return QStringLiteral(TAVEX_FIXTURES "/import/") + QString::fromLatin1(name);
}

} // namespace

TEST(CsvDetect, FilesOfEveryDayKinds)
{
    // Short names keep the column lists in the table below readable.
    const TColumnKind N = ckNumber, D = ckDate, T = ckText;
    const struct
    {
        QString file;
        char sep, quote, dec;
        bool blankRuns, grouping;
        int firstLine, headerLine;
        QStringList header;
        std::vector<TColumnKind> columns;
        int x, y;
        TDateOrder order;
        unsigned doubts;
    } cases[] = {
        {QStringLiteral(TAVEX_FIXTURES "/../../examples/sine.csv"),
         ';',
         '"',
         ',',
         false,
         false,
         2,
         1,
         {"t/s", "U/V", "dU/V"},
         {N, N, N},
         1,
         2,
         doAuto,
         ddNone},
        {Fixture("detect/tab_comments.txt"),
         '\t',
         '"',
         '.',
         false,
         false,
         4,
         3,
         {"hour", "T", "RH"},
         {N, N, N},
         1,
         2,
         doAuto,
         ddNone},
        {Fixture("detect/blank_runs.txt"),
         ' ',
         '"',
         '.',
         true,
         false,
         2,
         1,
         {"x", "y"},
         {N, N},
         1,
         2,
         doAuto,
         ddNone},
        {Fixture("detect/comma_grouping.csv"),
         ',',
         '"',
         '.',
         false,
         true,
         2,
         1,
         {"Year", "Revenue", "Staff"},
         {N, N, N},
         1,
         2,
         doAuto,
         ddNone},
        {Fixture("detect/pipe.txt"),
         '|',
         '"',
         '.',
         false,
         false,
         2,
         1,
         {"t", "v"},
         {N, N},
         1,
         2,
         doAuto,
         ddNone},
        {Fixture("detect/iso_zulu.csv"),
         ',',
         '"',
         '.',
         false,
         false,
         2,
         1,
         {"timestamp", "value"},
         {D, N},
         1,
         2,
         doAuto,
         ddNone},
        {Fixture("detect/us_dates.csv"),
         ',',
         '"',
         '.',
         false,
         false,
         2,
         1,
         {"Date", "Close", "Volume"},
         {D, N, N},
         1,
         2,
         doMonthDay,
         ddNone},
        {Fixture("dates_day_first.csv"),
         ';',
         '"',
         '.',
         false,
         false,
         2,
         1,
         {"Date", "Tmean"},
         {D, N},
         1,
         2,
         doDayMonth,
         ddNone},
        {Fixture("dates_ambiguous_monthly.csv"),
         ';',
         '"',
         '.',
         false,
         false,
         2,
         1,
         {"Month", "Precipitation"},
         {D, N},
         1,
         2,
         doAuto,
         ddDateOrder},
        {Fixture("detect/metadata_above.csv"),
         ';',
         '"',
         ',',
         false,
         false,
         6,
         5,
         {"date", "temp", "rain"},
         {D, N, N},
         1,
         2,
         doAuto,
         ddNone},
        {Fixture("detect/either_decimal.csv"),
         ';',
         '"',
         ',',
         false,
         false,
         2,
         1,
         {"n", "count"},
         {N, N},
         1,
         2,
         doAuto,
         ddDecimal},
        {Fixture("detect/single_quotes.csv"),
         ';',
         '\'',
         '.',
         false,
         false,
         2,
         1,
         {"name", "x", "y"},
         {T, N, N},
         2,
         3,
         doAuto,
         ddNone},
        // No header: the data begin at once; a single column is the Y of its lines.
        {Fixture("ten_records.csv"), ';', '"', '.', false, false, 1, 0, {}, {N, N}, 1, 2, doAuto, ddNone},
    };
    // Each row checks the complete finding, including what must not be reported. A doubtful file
    // still gets a definite format: detect/either_decimal.csv is given the decimal comma together
    // with ddDecimal, and the ambiguous months keep doAuto together with ddDateOrder. X need not
    // be the first column: in detect/single_quotes.csv that one is text, so X is 2 and Y is 3.
    for (const auto &c : cases) {
        // Only the part after the last slash is used, to keep failure messages short.
        const std::string name = c.file.section(QLatin1Char('/'), -1).toStdString();
        const TDetectedFormat d = DetectImportFormat(Lines(c.file));
        EXPECT_EQ(d.Format.ColSeparator, QLatin1Char(c.sep)) << name;
        EXPECT_EQ(d.Format.QuoteChar, QLatin1Char(c.quote)) << name;
        EXPECT_EQ(d.Format.DecSeparator, QLatin1Char(c.dec)) << name;
        EXPECT_EQ(d.BlankRuns, c.blankRuns) << name;
        EXPECT_EQ(d.Grouping, c.grouping) << name;
        EXPECT_EQ(d.Settings.FirstLine, c.firstLine) << name;
        EXPECT_EQ(d.HeaderLine, c.headerLine) << name;
        EXPECT_EQ(d.Header, c.header) << name;
        EXPECT_EQ(d.Columns, c.columns) << name;
        EXPECT_EQ(d.Settings.XCols.icV, c.x) << name;
        EXPECT_EQ(d.Settings.YCols.icV, c.y) << name;
        EXPECT_EQ(d.Settings.DateOrder, c.order) << name;
        EXPECT_EQ(d.Doubts, c.doubts) << name;
    }
}

// What the detection finds, the import reads value for value without further settings.
TEST(CsvDetect, DetectedSettingsImportTheFile)
{
    const QString file = Fixture("detect/metadata_above.csv");
    const TDetectedFormat d = DetectImportFormat(Lines(file));
    TColumnImport imp;
    imp.Format = d.Format;
    imp.Settings = d.Settings;
    // TimeSeries is not part of the detected Settings and has to be set separately. Columns counts
    // from 0 while icV counts from 1, so Columns[0] describes the X column 1 detected for this
    // file.
    imp.TimeSeries = d.Columns[0] == ckDate;
    // A question would mean that the detected settings do not fit some line. It is recorded as a
    // failure, and true stops the import, so the ASSERT on irOk ends the test as well.
    imp.OnLineError = [](int nr) {
        ADD_FAILURE() << "line " << nr;
        return true;
    };
    TDataArray data;
    ASSERT_EQ(imp.Import(file, data), irOk);
    // The records are indexed next, so a wrong count has to end the test here.
    ASSERT_EQ(data.size(), 19u);
    // X is a floating-point value computed from a date, so the step of 1 between the first two
    // records is compared with a tolerance.
    EXPECT_NEAR(data[1].Val.X - data[0].Val.X, 1, 1e-9);
    EXPECT_DOUBLE_EQ(data[0].Val.Y, 1.2);
}

TEST(CsvDetect, NothingToDetect)
{
    // The inputs are no lines at all, blank lines, a single line of words, and a comment followed
    // by rows of words: text that splits neatly into columns is still not data.
    for (const QStringList &lines : {QStringList{}, QStringList{"", "  "}, QStringList{"Zeit;Wert"},
                                     QStringList{"# only a comment", "a;b;c", "d;e;f"}}) {
        const TDetectedFormat d = DetectImportFormat(lines);
        // The flag is tested with & because other doubts may be set beside it. Without data,
        // Sure() must be false too.
        EXPECT_TRUE(d.Doubts & ddNoData) << lines.join('|').toStdString();
        EXPECT_FALSE(d.Sure());
    }
}

TEST(CsvDetect, FieldKinds)
{
    // A field is judged alone, without a known decimal sign, so both 0,25 and 1.234,5 must pass as
    // numbers. 1,234,567 passes as digit groups, whereas 1,2,3 fits neither reading and is text. A
    // time of day alone, such as 10:30, counts as a date, and blanks alone count as empty.
    const struct
    {
        const char16_t *text;
        TColumnKind kind;
    } cases[] = {
        {u"", ckEmpty},          {u"  ", ckEmpty},        {u"12", ckNumber},        {u"-3.5e-4", ckNumber},
        {u".5", ckNumber},       {u"0,25", ckNumber},     {u"1,234,567", ckNumber}, {u"1.234,5", ckNumber},
        {u"2024-01-31", ckDate}, {u"31.01.2024", ckDate}, {u"10:30", ckDate},       {u"Jan 5 2024", ckDate},
        {u"Time", ckText},       {u"x1", ckText},         {u"1,2,3", ckText},       {u"n/a", ckText},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FieldKind(QString::fromUtf16(c.text)), c.kind) << QString::fromUtf16(c.text).toStdString();
}

// Separators that a second character could be mistaken for.
TEST(CsvDetect, SeparatorsBesideOtherCharacters)
{
    // In the second case a split at the comma would turn "0,5 1,25" into 0, "5 1" and 25, so the
    // blank must win and the comma stay the decimal sign. In the third, the blank belongs to the
    // date and time. In the last, the tab at the line end must not add a third, empty column.
    const struct
    {
        QStringList lines;
        char sep, dec;
        std::vector<TColumnKind> columns;
    } cases[] = {
        {{"x, y", "1, 2.5", "2, 3.5", "3, 4.25"}, ',', '.', {ckNumber, ckNumber}},
        {{"0,5 1,25", "1,0 1,5", "1,5 1,75"}, ' ', ',', {ckNumber, ckNumber}},
        {{"2015/01/01 01:00:00,5.3", "2015/01/01 02:00:00,5.1", "2015/01/01 03:00:00,4.9"},
         ',',
         '.',
         {ckDate, ckNumber}},
        {{"Jan 1 2000;3,5", "Jan 2 2000;3,75"}, ';', ',', {ckDate, ckNumber}},
        {{"1\t2\t", "3\t4\t"}, '\t', '.', {ckNumber, ckNumber}},
    };
    for (const auto &c : cases) {
        const TDetectedFormat d = DetectImportFormat(c.lines);
        const std::string name = c.lines.first().toStdString();
        EXPECT_EQ(d.Format.ColSeparator, QLatin1Char(c.sep)) << name;
        EXPECT_EQ(d.Format.DecSeparator, QLatin1Char(c.dec)) << name;
        EXPECT_EQ(d.Columns, c.columns) << name;
        EXPECT_EQ(d.Settings.FirstLine, c.lines.first().startsWith('x') ? 2 : 1) << name;
    }
}

// What the user gave stays; the rest comes from the detection. A given X makes the detected Y the
// next number column when the two would meet, and only a date column in X makes a time series.
TEST(CsvDetect, DetectionFillsOnlyWhatWasNotGiven)
{
    const TDetectedFormat d = DetectImportFormat(Lines(Fixture("detect/metadata_above.csv")));
    ASSERT_TRUE(d.Sure());
    // The separator, decimal sign, first line, X and Y set here each differ from the detected
    // value, so the expectations below show which source won.
    TCsvFormatSettings userFormat;
    userFormat.ColSeparator = QLatin1Char('\t');
    userFormat.QuoteChar = QChar();
    userFormat.DecSeparator = QLatin1Char('.');
    TImportSettings userSettings;
    userSettings.FirstLine = 3;
    userSettings.XCols.icV = 2;
    userSettings.YCols.icV = 9;
    // The designated initialisers name only what the user gave; they must follow the declaration
    // order of TGivenSettings. With X given as 2, the detected Y 2 collides and moves to 3, the
    // next number column. If Y is given as well, its 9 stays.
    const struct
    {
        TGivenSettings given;
        char sep, dec;
        int firstLine, x, y;
        bool time;
    } cases[] = {
        {{}, ';', ',', 6, 1, 2, true},
        {{.Separator = true, .Decimal = true}, '\t', '.', 6, 1, 2, true},
        {{.FirstLine = true}, ';', ',', 3, 1, 2, true},
        // X given as the detected Y: Y moves on to the next number column, and X holds no dates.
        {{.XColumn = true}, ';', ',', 6, 2, 3, false},
        {{.XColumn = true, .YColumn = true}, ';', ',', 6, 2, 9, false},
        {{.Time = true}, ';', ',', 6, 1, 2, false},
    };
    for (const auto &c : cases) {
        // ApplyDetection() changes its arguments in place, so each case needs fresh copies. As
        // time starts out false, true can only come from the detection; with .Time given, false
        // stays although column 1 holds dates.
        TCsvFormatSettings f = userFormat;
        TImportSettings s = userSettings;
        bool time = false;
        ApplyDetection(d, c.given, f, s, time);
        EXPECT_EQ(f.ColSeparator, QLatin1Char(c.sep));
        EXPECT_EQ(f.DecSeparator, QLatin1Char(c.dec));
        EXPECT_EQ(s.FirstLine, c.firstLine);
        EXPECT_EQ(s.XCols.icV, c.x);
        EXPECT_EQ(s.YCols.icV, c.y);
        EXPECT_EQ(time, c.time);
    }

    // Nothing found: nothing changed.
    TCsvFormatSettings f = userFormat;
    TImportSettings s = userSettings;
    // Here time starts out true, so a detection without data that reset it to false would be
    // noticed.
    bool time = true;
    ApplyDetection(DetectImportFormat({QStringLiteral("just words")}), {}, f, s, time);
    EXPECT_EQ(f.ColSeparator, QLatin1Char('\t'));
    EXPECT_EQ(s, userSettings);
    EXPECT_TRUE(time);
}

// Digit groups are read where detected, and only between digits.
TEST(CsvDetect, DetectedDigitGroupsAreRead)
{
    const QString path = Fixture("detect/comma_grouping.csv");
    TColumnImport imp;
    bool time = false;
    // With nothing marked as given, the detection supplies everything, including the group
    // separator, which the importer needs to read the grouped numbers. In this file it is the same
    // character as the column separator.
    ApplyDetection(DetectImportFormat(Lines(path)), {}, imp.Format, imp.Settings, time);
    EXPECT_EQ(imp.Format.GroupSeparator, QLatin1Char(','));
    TDataArray data;
    ASSERT_EQ(imp.Import(path, data), irOk);
    ASSERT_EQ(data.size(), 14u);
    EXPECT_EQ(data[0].Val.X, 2010);
    EXPECT_DOUBLE_EQ(data[0].Val.Y, 1234.5);

    // A group separator is skipped wherever it stands between two digits, without a check for
    // groups of three: 12,5 reads as 125. At the start, at the end or doubled, it makes the field
    // invalid. This is looser than FieldKind(), which takes 1,2,3 as text.
    const struct
    {
        const char *text;
        bool ok;
        double value;
    } fields[] = {{"1,234,567.25", true, 1234567.25},
                  {"12,5", true, 125},
                  {",5", false, 0},
                  {"5,", false, 0},
                  {"1,,2", false, 0},
                  {"-1,000", true, -1000}};
    for (const auto &f : fields) {
        // Starting from 0 lets the same comparison cover the rejected fields, which must leave 0
        // behind.
        double v = 0;
        EXPECT_EQ(TryReadNumberField(QString::fromLatin1(f.text), QLatin1Char('.'), v, QLatin1Char(',')),
                  f.ok)
            << f.text;
        EXPECT_EQ(v, f.value) << f.text;
    }
}

TEST(CsvDetect, DoubtsAreToldInWords)
{
    EXPECT_TRUE(DetectDoubtTexts(ddNone).isEmpty());
    // Doubts are bit flags, and each of the two set here yields its own text.
    EXPECT_EQ(DetectDoubtTexts(ddDecimal | ddDateOrder).size(), 2);
    // The column counts from 1. Blanks around the name are removed and an underscore is doubled,
    // so " temp_max " becomes "temp__max".
    EXPECT_EQ(HeaderText({QStringLiteral(" temp_max "), QStringLiteral("3")}, 1, QLatin1Char('.')),
              QStringLiteral("temp__max"));
    // A heading that is itself a number gives no text, and neither does a column beyond the
    // header, as the empty list below shows.
    EXPECT_TRUE(HeaderText({QStringLiteral("a"), QStringLiteral("3")}, 2, QLatin1Char('.')).isEmpty());
    EXPECT_TRUE(HeaderText({}, 1, QLatin1Char('.')).isEmpty());
}
