/*
 * Checks the text of the data editor in both directions: TDataText writes records as lines of
 * tab-separated fields and reads such lines back. SetColumns has to come first, as it decides
 * which fields a line has, and calls such as SwitchErrorKinds and WriteText change the state of
 * the object that later reads depend on. The tests cover the column layout and header, the
 * commands that rewrite the text, the cleaning of pasted text, and time series whose date may be
 * hidden. Most of them compare a value written and read again with the original, in many places
 * bit for bit.
 */
#include "dataio/datatext.h"

#include "model/fileformat.h"

#include "common/timezone.h"

#include <QDate>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The errors come as a pair for plus and then a pair for minus, X before Y in both. A symmetric Y
// error of 0.5 is therefore given twice, as py and my.
TData Pt(double x, double y, double px = 0, double py = 0, double mx = 0, double my = 0)
{
    return {{x, y}, {px, py}, {mx, my}};
}

double Day(int y, int m, int d, int h = 0, int min = 0)
{
    return DateTimeFromParts(QDate(y, m, d), QTime(h, min));
}

} // namespace

TEST(DataText, LayoutOfColumnsAndHeader)
{
    // The six numbers all differ, so a field written from the wrong member changes the expected
    // line.
    const TData p = Pt(1.5, 2.25, 0.3, 0.1, 0.4, 0.2);
    const struct
    {
        const char *name;
        TDataCols cols;
        QString line;
        QString header; // tab width 12, caret line without tab
    } cases[] = {
        {"x y", {dcValX, dcValY}, "1.5\t2.25", "X-Values    Y-Values"},
        {"x y sym-y", {dcValX, dcValY, dcErrSY}, "1.5\t2.25\t0.1", "X-Values    Y-Values\tY-Errors"},
        {"x y asym-y",
         {dcValX, dcValY, dcErrAY},
         "1.5\t2.25\t0.1\t0.2",
         "X-Values    Y-Values\t+Y-Errors\t-Y-Errors"},
        {"asym wins",
         {dcValX, dcValY, dcErrSY, dcErrAY},
         "1.5\t2.25\t0.1\t0.2",
         "X-Values    Y-Values\t+Y-Errors\t-Y-Errors"},
        {"x sym-x y", {dcValX, dcErrSX, dcValY}, "1.5\t0.3\t2.25", "X-Values    X-Errors\tY-Values"},
        {"x asym-x y",
         {dcValX, dcErrAX, dcValY},
         "1.5\t0.3\t0.4\t2.25",
         "X-Values    +X-Errors\t-X-Errors\tY-Values"},
        {"y only", {dcValY, dcErrSY}, "2.25\t0.1", "Values\tErrors"},
        {"x only", {dcValX}, "1.5", "X-Values    "},
    };
    for (const auto &c : cases) {
        TDataText t;
        t.SetColumns(c.cols, false);
        EXPECT_EQ(t.WriteText({p}), c.line) << c.name;
        // The caret line "1.5" has no tab, so the first heading is padded to the tab width:
        // "X-Values" has 8 characters and gets 4 blanks. The further headings are separated by
        // tabs like the fields below them.
        EXPECT_EQ(t.HeaderLine(u"1.5"), c.header) << c.name;
        // Reading back gives the written columns; symmetric errors set both directions.
        const TData r = t.ReadLine(c.line);
        // Compared as text and not as records, because a record read back has 0 in the members
        // that have no column.
        EXPECT_EQ(t.WriteText({r}), c.line) << c.name;
        // When both kinds of Y error are asked for, SetColumns drops the symmetric one, so
        // DataCols may return fewer columns than were passed in.
        EXPECT_EQ(t.DataCols().contains(dcErrSY), c.cols.contains(dcErrSY) && !c.cols.contains(dcErrAY))
            << c.name;
    }
}

TEST(DataText, HeaderFollowsTheFirstTabOfTheCaretLine)
{
    TDataText t;
    t.SetColumns({dcValX, dcValY}, false);
    t.TabWidth = 8;
    // The 12 characters before the tab pass the stop at 8, so the second column begins at 16 and
    // the heading gets 8 blanks.
    EXPECT_EQ(t.HeaderLine(u"123456789012\t1"), "X-Values        Y-Values"); // w = 16
    // "X-Values" fills the 8 characters up to the first stop exactly, which leaves no room for a
    // blank between the headings.
    EXPECT_EQ(t.HeaderLine(u"1\t2"), "X-ValuesY-Values");
    t.TimeSeries = true;
    t.TabWidth = 12;
    EXPECT_EQ(t.HeaderLine(u""), "Date/Time   Y-Values");
}

TEST(DataText, ReadingBackKeepsEveryDigitAndSkipsEmptyLines)
{
    TDataText t;
    t.SetColumns({dcValX, dcValY, dcErrSY}, false);
    TDataTable table;
    // The text appended to the written line holds runs of line ends, an unreadable field, a
    // missing one and a surplus one. Just the three lines with content may become records.
    t.ToTable(t.WriteText({Pt(3.14159265, 1234567.8, 0, 0.5, 0, 0.5)}) + "\n\n\n  7\tx\n\n8\t9\t1\t99\n",
              table);
    ASSERT_EQ(table.Count, 3);
    ASSERT_EQ(table.Data.size(), 3u);
    EXPECT_EQ(table.Data[0].Val.X, 3.14159265);
    EXPECT_EQ(table.Data[0].Val.Y, 1234567.8);
    // One symmetric column sets both directions, so the minus error is there although a single
    // number was written.
    EXPECT_DOUBLE_EQ(table.Data[0].MErr.Y, 0.5);
    // Leading blanks ignored, unreadable and missing fields are 0, surplus fields ignored.
    EXPECT_EQ(table.Data[1], Pt(7, 0));
    EXPECT_EQ(table.Data[2], Pt(8, 9, 0, 1, 0, 1));
    EXPECT_EQ(table.DataCols, TDataCols({dcValX, dcValY, dcErrSY}));
    // CR LF line ends of pasted text.
    EXPECT_EQ(t.ReadText(u"1\t2\r\n3\t4\r\n").size(), 2u);
}

TEST(DataText, SwitchingErrorKindsAndSorting)
{
    TDataText t;
    t.SetColumns({dcValX, dcValY, dcErrSY}, false);
    // The kinds are given for X and then for Y. The symmetric error 0.1 becomes both the plus and
    // the minus error, so the values keep their meaning.
    EXPECT_EQ(t.SwitchErrorKinds(u"1\t2.25\t0.1", ekNone, ekAsymmetric), "1\t2.25\t0.1\t0.1");
    EXPECT_EQ(t.DataCols(), TDataCols({dcValX, dcValY, dcErrAY}));
    // Builds on the columns left by the call before: the line is read with asymmetric Y errors,
    // which are dropped, and the new X error is filled with 0.
    EXPECT_EQ(t.SwitchErrorKinds(u"1\t2.25\t0.1\t0.3", ekSymmetric, ekNone), "1\t0\t2.25");
    // Lines with the same X keep their order, so the two lines for X = 1 stay as 2 and then 4. The
    // columns are still X, its error and Y from the switch above.
    EXPECT_EQ(t.SortText(u"3\t0\t1\n1\t0\t2\n2\t0\t3\n1\t0\t4"), "1\t0\t2\n1\t0\t4\n2\t0\t3\n3\t0\t1");
    // The tab width affects the header and not the text, which comes back as it was.
    EXPECT_EQ(t.ChangeTabWidth(u"1\t0\t2", 20), "1\t0\t2");
    EXPECT_EQ(t.TabWidth, 20);
}

TEST(DataText, PasteNormalisation)
{
    // Without a separator given, a comma splits values, so "1,5;2" is three fields. Names and
    // signs of equality are dropped, and an empty line between others stays.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"1,5;2", "1\t5\t2"}, {"x = -1.5e3 ; y = 2", "-1.5e3\t2"}, {"  12  ", "12"},
        {"abc", ""},          {"1\t2\n\n3 4", "1\t2\n\n3\t4"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDataText::NormaliseText(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(DataText, LineCounts)
{
    EXPECT_EQ(TDataText::LineCountText(0), "No data sets");
    EXPECT_EQ(TDataText::LineCountText(1), "1 data set");
    EXPECT_EQ(TDataText::LineCountText(9999), "9999 data sets");
    // From five digits on the number is grouped, with a character that depends on the locale. So
    // the end is compared, and the text must differ from the ungrouped one.
    EXPECT_TRUE(TDataText::LineCountText(12345).endsWith("345 data sets"));
    EXPECT_NE(TDataText::LineCountText(12345), "12345 data sets");
}

TEST(DataText, TimeSeries)
{
    TDataText t;
    t.SetColumns({dcTime, dcValY}, true);
    // Less than a day: times only; the hidden date is kept when the text is read back.
    const TDataArray sameDay = {Pt(Day(2020, 1, 2, 10, 0), 1), Pt(Day(2020, 1, 2, 12, 30), 2)};
    const QString text = t.WriteText(sameDay);
    // WriteText sets ShowDate from the data it is given, and ReadText then relies on it.
    EXPECT_FALSE(t.ShowDate);
    EXPECT_EQ(text, "10:00:00\t1\n12:30:00\t2");
    // The times without a date get 2 January 2020, which the object remembers from WriteText. The
    // appended line names its own date, and that one wins.
    TDataArray back = t.ReadText(text + "\n2024-12-13 10:00\t3");
    ASSERT_EQ(back.size(), 3u);
    EXPECT_NEAR(back[0].Val.X, sameDay[0].Val.X, 1e-9);
    EXPECT_NEAR(back[1].Val.X, sameDay[1].Val.X, 1e-9);
    EXPECT_NEAR(back[2].Val.X, Day(2024, 12, 13, 10, 0), 1e-9);

    // More than a day: with dates; "_" reads as a blank; unreadable is the point before it, or
    // the date origin for the first, never the changing today.
    const TDataArray days = {Pt(Day(2021, 3, 4, 12, 30), 1), Pt(Day(2021, 3, 6), 2)};
    EXPECT_EQ(t.WriteText(days), "2021-03-04 12:30:00\t1\n2021-03-06 00:00:00\t2");
    EXPECT_TRUE(t.ShowDate);
    back = t.ReadText(u"nonsense\t0\n2021-03-04_12:30:00\t1\nnonsense\t2");
    ASSERT_EQ(back.size(), 3u);
    // The first line has no point before it, so it falls back to 0, while the last one repeats the
    // X of the line above it.
    EXPECT_EQ(back[0].Val.X, 0);
    EXPECT_NEAR(back[1].Val.X, Day(2021, 3, 4, 12, 30), 1e-9);
    EXPECT_EQ(back[2].Val.X, back[1].Val.X);
}

// The editor's text of a time series reads back to exactly the values it was written from, however
// the points lie around midnight, and through the commands that rewrite it.
TEST(DataText, TimeSeriesRoundTripOverDayBoundaries)
{
    // Uses EXPECT because ASSERT returns without a value and does not compile in a lambda that
    // returns a double.
    auto at = [](const char *text) {
        double v = 0;
        EXPECT_TRUE(ParseDateTime(QString::fromLatin1(text), v, QString(), QLatin1Char('.'))) << text;
        return v;
    };
    const struct
    {
        const char *name;
        TDataArray data;
        // What matters is whether the points share a calendar day, not how far apart they are: two
        // milliseconds across midnight need the date, nearly 24 hours within one day do not. The
        // order of the points must not matter either.
        bool showDate;
    } cases[] = {
        {"overnight",
         {Pt(at("2024-12-13 22:00"), 1), Pt(at("2024-12-13 23:30"), 2), Pt(at("2024-12-14 01:00"), 3),
          Pt(at("2024-12-14 02:00"), 4)},
         true},
        {"unsorted, first equals last",
         {Pt(at("2024-12-13 08:00"), 1), Pt(at("2024-12-20 08:00"), 2), Pt(at("2024-12-13 09:00"), 3)},
         true},
        {"exactly one day apart", {Pt(at("13.12.2024 10:30"), 1), Pt(at("14.12.2024 10:30"), 2)}, true},
        {"one calendar day, unsorted",
         {Pt(at("2024-12-13 23:59:59"), 1), Pt(at("2024-12-13 00:00"), 2)},
         false},
        {"10 Hz on one day",
         {Pt(at("2024-12-13 12:00:00.1"), 1), Pt(at("2024-12-13 12:00:00.2"), 2),
          Pt(at("2024-12-13 12:00:00.3"), 3)},
         false},
        {"milliseconds over midnight",
         {Pt(at("2024-12-13 23:59:59.999"), 1), Pt(at("2024-12-14 00:00:00.001"), 2)},
         true},
        {"a year of hourly readings",
         [&] {
             TDataArray d;
             const double start = at("2023-01-01 00:00");
             // Most multiples of 1/24 have no exact binary form, so these 8760 points show whether
             // the text of a time leads back to the very same double.
             for (int h = 0; h < 24 * 365; ++h)
                 d.push_back(Pt(start + h / 24.0, std::sin(h * 0.01) * 12.5 + 4));
             return d;
         }(),
         true},
    };
    for (const auto &c : cases) {
        TDataText t;
        t.SetColumns({dcTime, dcValY}, true);
        const QString text = t.WriteText(c.data);
        EXPECT_EQ(t.ShowDate, c.showDate) << c.name;
        // Read back as shown, bit for bit; a blank line changes nothing either.
        TDataArray back = t.ReadText(text + QStringLiteral("\n\n"));
        ASSERT_EQ(back.size(), c.data.size()) << c.name;
        // An ASSERT stops at the first difference; otherwise one fault could print thousands of
        // messages for the year of readings. The section call picks the line that belongs to the
        // point.
        for (size_t i = 0; i < back.size(); ++i)
            ASSERT_EQ(back[i].Val.X, c.data[i].Val.X)
                << c.name << " point " << i << ": " << text.section(u'\n', int(i), int(i)).toStdString();
        // Sorted, every point keeps its value.
        TDataArray sorted = c.data;
        // The expected order comes from sorting the records themselves, so that sorting the text
        // and sorting the data have to agree.
        TDataText::SortByX(sorted);
        back = t.ReadText(t.SortText(text));
        ASSERT_EQ(back.size(), sorted.size()) << c.name;
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(back[i].Val.X, sorted[i].Val.X) << c.name << " sorted point " << i;
        // So do switches of the error kinds.
        back = t.ReadText(t.SwitchErrorKinds(text, ekNone, ekSymmetric));
        // The switch has also added an error column to t, so the new text is read with the new
        // layout. It comes after the sorting check, which still needs the old one.
        ASSERT_EQ(back.size(), c.data.size()) << c.name;
        for (size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(back[i].Val.X, c.data[i].Val.X) << c.name << " switched point " << i;
    }
    TDataText t;
    t.SetColumns({dcTime, dcValY}, true);
    // Fractions are written per point: the first time shows ".25", the second, a whole second,
    // shows none.
    EXPECT_EQ(t.WriteText({Pt(at("2024-12-13 12:00:00.25"), 1), Pt(at("2024-12-13 12:00:01"), 2)}),
              "12:00:00.25\t1\n12:00:01\t2");
}

// Values the user does not edit come back unchanged: six-digit values keep the general format they
// had, longer ones are written with the file's real rule (shortest round-trip text).
TEST(DataText, NumbersKeepEveryDigit)
{
    TDataText t;
    // With Y as the single column, PointText returns nothing but the number, and the X passed as 0
    // does not appear.
    t.SetColumns({dcValY}, false);
    const struct
    {
        double value;
        const char *text;
    } cases[] = {
        {0.5, "0.5"},
        {100, "100"},
        {1e20, "1E20"},
        {2.5e-7, "2.5E-7"},
        {0.00005, "5E-5"},
        {-2.25, "-2.25"},
        {123456, "123456"},
        {1234567.8, "1.2345678E6"},                // was 1.23457E6
        {-3.14159265358979, "-3.14159265358979"},  // was -3.14159
        {1700000000.123, "1.700000000123E9"},      // was 1.7E9
        {45418 + 17.0 / 24, "45418.708333333336"}, // was 45418.7
        {999999.5, "999999.5"},                    // was 1E6
        {0.1 + 0.2, "0.30000000000000004"},        // was 0.3
        {5e-324, "4.94066E-324"},                  // subnormal: six digits as before
    };
    for (const auto &c : cases) {
        const QString text = t.PointText(Pt(0, c.value));
        EXPECT_EQ(text, QLatin1String(c.text)) << c.text;
        const TDataArray back = t.ReadText(text);
        ASSERT_EQ(back.size(), 1u) << c.text;
        // Compared exactly, as the rule is that a value goes through the text without change. This
        // holds for 5e-324 too, whose six digits still lie closest to the smallest double.
        EXPECT_EQ(back[0].Val.Y, c.value) << c.text;
    }
}

// Clock times in a daylight-saving gap are date texts like any other, under every time zone.
TEST(DataText, TimeSeriesDoNotDependOnTheTimeZone)
{
    for (const char *zone : TestTimeZones) {
        const TScopedTimeZone tz(zone);
        TDataText t;
        t.SetColumns({dcTime, dcValY}, true);
        // 02:15 on 10 March is skipped in zones with the North American change of clocks and 02:30
        // on 31 March in central European ones. The dates are weeks apart, so the text shows them.
        const TDataArray data = {Pt(Day(2024, 3, 10, 2, 15), 1), Pt(Day(2024, 3, 31, 2, 30), 2)};
        const QString text = t.WriteText(data);
        // The text has to be the same in all zones; a conversion through local time would show
        // 03:15 or 03:30 in the zone concerned.
        EXPECT_EQ(text, "2024-03-10 02:15:00\t1\n2024-03-31 02:30:00\t2") << zone;
        const TDataArray back = t.ReadText(text);
        ASSERT_EQ(back.size(), 2u) << zone;
        EXPECT_NEAR(back[0].Val.X, data[0].Val.X, 1e-9) << zone;
        EXPECT_NEAR(back[1].Val.X, data[1].Val.X, 1e-9) << zone;
    }
}
