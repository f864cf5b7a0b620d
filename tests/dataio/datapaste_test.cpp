// Pasted text cleaned up on its own, with the decimal separator of the system and the date and
// time characters of a time series; and the line that stops the editor's OK.
#include "dataio/datatext.h"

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
        {"colons dropped outside a time series", "10:30 2", u'.', false, "10\t30\t2"},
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
