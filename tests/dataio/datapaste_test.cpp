// Pasted text cleaned up on its own, with the decimal separator of the system and the date and
// time characters of a time series; and the line that stops the editor's OK.
#include "dataio/datatext.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(DataPaste, PastedTextKeepsTheSeparatorAndTimeSeriesCharacters)
{
    const struct
    {
        const char *name, *in;
        char16_t sep;
        bool time;
        const char *out;
    } cases[] = {
        {"comma splits with a point system", "1,5;2", u'.', false, "1\t5\t2"},
        {"comma kept with a comma system", "1,5;2,25\r\n3;4", u',', false, "1,5\t2,25\n3\t4"},
        {"letters and blanks dropped", "x = 1.5 y=-2e3 V", u'.', false, "1.5\t-2e3"},
        {"no number gives an empty line", "abc\n\n1", u'.', false, "\n\n1"},
        {"date and time stay one field", "2024-12-13 10:00:00;5,5", u',', true, "2024-12-13 10:00:00\t5,5"},
        {"time alone", "10:30\t2", u'.', true, "10:30\t2"},
        {"a date without time", "13.12.2024  7", u'.', true, "13.12.2024\t7"},
        {"colons kept in a time series", "10:30 2", u'.', true, "10:30\t2"},
        {"ISO date and time joined by T", "2024-12-13T10:30:00.5;7", u'.', true, "2024-12-13 10:30:00.5\t7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDataText::NormalisePasted(QString::fromUtf8(c.in), QChar(c.sep), c.time),
                  QString::fromUtf8(c.out))
            << c.name;
}

TEST(DataPaste, FirstUnreadableLineIsNamedByItsNumber)
{
    TDataText t;
    t.SetColumns(TDataCols{dcValX, dcValY, dcErrSY}, false);
    EXPECT_EQ(t.FirstUnreadableLine(u"1\t2\t0.1\n\n3\t4"), 0);
    EXPECT_EQ(t.FirstUnreadableLine(u"1\t2\n\n3\tfour\n5\tx"), 3);
    EXPECT_EQ(t.FirstUnreadableLine(u"1\t2 \t 0.5\tsurplus ignored"), 0);
    EXPECT_EQ(t.FirstUnreadableLine(u"1\t2\t1e999"), 1) << "out of range is no value";
    EXPECT_EQ(t.FirstUnreadableLine(u"2k\t3m"), 0) << "unit prefixes read";

    TDataText ts;
    ts.SetColumns(TDataCols{dcTime, dcValY}, true);
    EXPECT_EQ(ts.FirstUnreadableLine(u"2024-12-13_10:00:00\t1\n2024-12-13 11:00\t2"), 0);
    EXPECT_EQ(ts.FirstUnreadableLine(u"10:00\t1\nnoon\t2"), 2);
}

// Values are read as the user sees them or reported, never read as other numbers: the minus sign
// U+2212, digit grouping within one value, and values that cleaning would cut apart.
TEST(DataPaste, MinusSignsGroupingAndUnreadableLines)
{
    const struct
    {
        const char *name, *in;
        char16_t sep, group;
        const char *out;
        int unreadable;
    } cases[] = {
        {"typeset minus", "\u22125\t\u22122.5e\u22123", u'.', u',', "-5\t-2.5e-3", 0},
        {"grouping with a point", "1,234.5\t-12,345,678", u'.', u',', "1234.5\t-12345678", 0},
        {"grouping with a comma", "1.234,5;\u22122.000.000", u',', u'.', "1234,5\t-2000000", 0},
        {"a list of values is no grouping", "1.5,2.25,3", u'.', u',', "1.5\t2.25\t3", 0},
        {"two digits after a comma are no group", "1,5;2", u'.', u',', "1\t5\t2", 0},
        {"units after a value", "5kg\t10 %", u'.', u',', "5\t10", 0},
        {"digits after letters", "Sensor1;Sensor2\n1;2", u'.', u',', "Sensor1;Sensor2\n1\t2", 1},
        {"one value cut in two",
         "3x4\t1\n10:30\t2\n2.5\xc2\xb1"
         "0.1",
         u'.', u',',
         "3x4\t1\n10:30\t2\n2.5\xc2\xb1"
         "0.1",
         3},
    };
    for (const auto &c : cases) {
        QStringList unreadable;
        EXPECT_EQ(TDataText::NormalisePasted(QString::fromUtf8(c.in), QChar(c.sep), false, &unreadable,
                                             QChar(c.group)),
                  QString::fromUtf8(c.out))
            << c.name;
        EXPECT_EQ(unreadable.size(), c.unreadable) << c.name;
    }
    // The lines left as they came are the ones OK then stops at.
    TDataText t;
    t.SetColumns(TDataCols{dcValX, dcValY}, false);
    EXPECT_EQ(t.FirstUnreadableLine(TDataText::NormalisePasted(u"1;2\n3x4;5", u'.', false)), 2);
}
