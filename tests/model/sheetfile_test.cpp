#include "model/fileformat.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>

namespace {

pugi::xml_document parse(const char *text)
{
    pugi::xml_document doc;
    EXPECT_TRUE(XmlParseDocument(doc, QByteArray(text))) << text;
    return doc;
}

} // namespace

TEST(FileEncoding, RealTexts)
{
    struct Case
    {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {1234567.8, "1.23457E6"},
        {0.0000012345, "1.2345E-6"},
        {0.000012345, "0.000012345"},
        {100, "100"},
        {0.5, "0.5"},
        {0, "0"},
        {-0.0, "0"},
        {-2.25, "-2.25"},
        {123456, "123456"},
        {999999.4, "999999"},
        {999999.7, "1E6"},
        {1e-5, "0.00001"},
        {9.999996e-6, "0.00001"},
        {9.99999e-6, "9.99999E-6"},
        {1.5e300, "1.5E300"},
        {-3e-300, "-3E-300"},
        {12345.25, "12345.3"},
        {1234565, "1.23457E6"},
        {0.1, "0.1"},
        {1.0 / 3, "0.333333"},
        {2.0 / 3, "0.666667"},
        {123.4565, "123.457"},
        {1e100, "1E100"},
        {NAN, "NAN"},
        {-INFINITY, "-INF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFileReal(c.value), QLatin1String(c.text)) << c.text;

    struct ReadCase
    {
        const char *text;
        bool ok;
        double value;
    };
    const ReadCase reads[] = {
        {"1.23457E6", true, 1234570},
        {"1.2345e-6", true, 1.2345e-6},
        {" 12 ", true, 12},
        {"+3", true, 3},
        {"-.5", true, -0.5},
        {"1E+3", true, 1000},
        {"", false, 0},
        {"1,5", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"1e400", false, 0},
        {"abc", false, 0},
        {"1.5x", false, 0},
    };
    for (const auto &c : reads) {
        double v = -99;
        EXPECT_EQ(ParseFileReal(QString::fromLatin1(c.text), v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -99) << c.text;
    }
}

TEST(FileEncoding, LengthsIdentitiesAndTokens)
{
    EXPECT_EQ(LengthToHundredths(0.125), 12); // halves to even
    EXPECT_EQ(LengthToHundredths(0.135), 14);
    EXPECT_EQ(LengthToHundredths(29.7), 2970);
    EXPECT_EQ(LengthToHundredths(-0.5), -50);
    EXPECT_EQ(LengthToHundredths(1e300), INT32_MAX);
    EXPECT_EQ(LengthToHundredths(NAN), 0);

    EXPECT_EQ(IdentityText(0, 2), "$00");
    EXPECT_EQ(IdentityText(1792, 4), "$0700");
    EXPECT_EQ(IdentityText(-1, 4), "$FFFFFFFF");
    EXPECT_EQ(IdentityText(0x12345, 4), "$12345");

    pugi::xml_document doc;
    TXmlNode root = XmlCreateDocument(doc, "r");
    XmlWriteLength(root, "L", 0.125);
    XmlWritePoint(root, "P", {1.5, -2});
    XmlWriteArea(root, "A", {0, 0, 21, 29.7});
    XmlWriteReal(root, "R", 1234567.8);
    XmlWriteIdentity(root, "I", -1, 4);
    const QByteArray out = XmlSaveDocument(doc);
    for (const char *want :
         {"<L>12</L>", "<P>150 -200</P>", "<A>0 0 2100 2970</A>", "<R>1.23457E6</R>", "<I>$FFFFFFFF</I>"})
        EXPECT_TRUE(out.contains(want)) << want << "\n" << out.constData();
    EXPECT_EQ(XmlReadInt(doc.document_element(), "I", 0), -1);
    EXPECT_DOUBLE_EQ(XmlReadLength(doc.document_element(), "L", 0), 0.12);

    // Tokens are read in order; missing or invalid ones keep the current value (in hundredths).
    struct Case
    {
        const char *text;
        TFloatArea start, want;
    };
    const Case cases[] = {
        {"100 200 300 400", {9, 9, 9, 9}, {1, 2, 3, 4}},
        {"100 200", {9, 9, 9.123, 9}, {1, 2, 9.12, 9}},
        {"100 x 300", {9, 9, 9, 9}, {1, 9, 3, 9}},
        {"  100 200 ", {9, 9, 9, 9}, {1, 2, 9, 9}},
        {"$10 -5 0 1", {9, 9, 9, 9}, {0.16, -0.05, 0, 0.01}},
        {"", {1.234, 9, 9, 9}, {1.23, 9, 9, 9}},
    };
    for (const auto &c : cases) {
        TFloatArea a = c.start;
        double *fields[] = {&a.Left, &a.Bottom, &a.Width, &a.Height};
        ReadHundredthsTokens(QString::fromLatin1(c.text), fields, 4);
        EXPECT_DOUBLE_EQ(a.Left, c.want.Left) << c.text;
        EXPECT_DOUBLE_EQ(a.Bottom, c.want.Bottom) << c.text;
        EXPECT_DOUBLE_EQ(a.Width, c.want.Width) << c.text;
        EXPECT_DOUBLE_EQ(a.Height, c.want.Height) << c.text;
    }
}

TEST(FileEncoding, Sets)
{
    pugi::xml_document doc;
    TXmlNode root = XmlCreateDocument(doc, "r");
    XmlWriteSet(root, "C", TDataCols{dcValX, dcValY, dcErrSY});
    XmlWriteSet(root, "S", TAxisStyles{asBorder});
    XmlWriteSet(root, "O", TTextOptions{});
    const QByteArray out = XmlSaveDocument(doc);
    for (const char *want : {"<C>0113</C>", "<S>024000</S>", "<O>0100</O>"})
        EXPECT_TRUE(out.contains(want)) << want;
    TAxisStyles s{asMirror};
    XmlReadSet(root, "S", s);
    EXPECT_EQ(s, TAxisStyles{asBorder});
    XmlReadSet(root, "Missing", s);
    EXPECT_EQ(s, TAxisStyles{asBorder});
}

TEST(FileEncoding, FontsAndTextLines)
{
    TPlotFont f{"Times", 0.35, 30, {fsBold, fsUnderline}, 255, ftRoman};
    pugi::xml_document doc;
    TXmlNode root = XmlCreateDocument(doc, "r");
    XmlWriteFont(root, "Font", f, false);
    XmlWriteFont(root, "LabelFont", f, true);
    const QByteArray out = XmlSaveDocument(doc);
    EXPECT_FALSE(out.contains("<Font>\n    <Name>Times</Name>\n    <Size>35</Size>\n    <Angle>"));
    EXPECT_TRUE(out.contains("<Angle>30</Angle>"));

    TPlotFont g{"Arial", 0.4, 5, {fsItalic, fsStrikeOut}, 0, ftSwiss};
    XmlReadFont(root, "Font", g);
    EXPECT_EQ(g.FontName, "Times");
    EXPECT_DOUBLE_EQ(g.FontSize, 0.35);
    EXPECT_EQ(g.FontAngle, 5);                     // not stored for this font
    EXPECT_EQ(g.FontStyle, TFontStyles({fsBold})); // style cleared, then bold and italic read
    EXPECT_EQ(g.FontColor, 255);
    EXPECT_EQ(g.FontType, ftRoman);

    // A missing element leaves the whole font alone; missing children keep their values.
    const auto partial = parse("<r><Font><Size>20</Size><Type>7</Type></Font></r>");
    TPlotFont h = g;
    XmlReadFont(partial.document_element(), "Nope", h);
    EXPECT_EQ(h, g);
    XmlReadFont(partial.document_element(), "Font", h);
    EXPECT_EQ(h.FontName, "Times");
    EXPECT_DOUBLE_EQ(h.FontSize, 0.2);
    EXPECT_TRUE(h.FontStyle.isEmpty());
    EXPECT_EQ(h.FontType, ftRoman); // ordinal out of range keeps the current type

    EXPECT_EQ(TextToFileText("A\r\nB\nC\rD"), "A|B|C|D");
    EXPECT_EQ(FileTextToText("A|B"), "A\r\nB");
}

TEST(FileEncoding, DataRows)
{
    const TDataCols xyS{dcValX, dcValY, dcErrSY};
    EXPECT_EQ(FormatDataRow(xyS, TData{{1, 2}, {0, 0.1}, {0, 0.1}}), "1 2 0.1");
    const TData back = ParseDataRow(xyS, QStringLiteral("1 2 0.1"));
    EXPECT_EQ(back, (TData{{1, 2}, {0, 0.1}, {0, 0.1}}));

    const TDataCols all{dcValX, dcValY, dcErrAX, dcErrAY};
    const TData p{{1.5, -2}, {0.25, 3}, {0.5, 4}};
    EXPECT_EQ(FormatDataRow(all, p), "1.5 0.25 0.5 -2 3 4");
    EXPECT_EQ(ParseDataRow(all, FormatDataRow(all, p)), p);
    EXPECT_EQ(FormatDataRow(TDataCols{dcValX}, p), "1.5");
    EXPECT_EQ(FormatDataRow(TDataCols{dcValY}, p), "-2");
    EXPECT_EQ(FormatDataRow(TDataCols{}, p), "");

    // Missing or invalid numbers give 0.
    EXPECT_EQ(ParseDataRow(all, QStringLiteral("7 x")), (TData{{7, 0}, {0, 0}, {0, 0}}));
    EXPECT_EQ(ParseDataRow(xyS, QStringLiteral("")), TData{});

    const TDataCols timeCols{dcTime, dcValY};
    const double t = DateTimeFromQt(QDateTime(QDate(2021, 3, 4), QTime(12, 30)));
    EXPECT_EQ(FormatDataRow(timeCols, TData{{t, 5}, {}, {}}), "2021-03-04_12:30:00 5");
    const TData r = ParseDataRow(timeCols, QStringLiteral("2021-03-04_12:30:00 5"));
    EXPECT_EQ(DateTimeToQt(r.Val.X), QDateTime(QDate(2021, 3, 4), QTime(12, 30)));
    EXPECT_EQ(r.Val.Y, 5);

    // An unreadable date-time becomes now.
    const double before = NowDateTime();
    const TData bad = ParseDataRow(timeCols, QStringLiteral("2021-13-40_xx 5"));
    EXPECT_GE(bad.Val.X, before - 1e-6);
    EXPECT_LE(bad.Val.X, NowDateTime() + 1e-6);
    EXPECT_EQ(bad.Val.Y, 5);
}

TEST(FileEncoding, ParseDateTime)
{
    const QDate today = QDate::currentDate();
    auto at = [](QDate d, QTime t = QTime(0, 0)) { return DateTimeFromQt(QDateTime(d, t)); };
    struct Case
    {
        const char *text;
        bool ok;
        double want; // NAN: now
    };
    const Case cases[] = {
        {"2021-03-04 12:30", true, at({2021, 3, 4}, {12, 30})},
        {"2021-03-04 12:30:15.5", true, at({2021, 3, 4}, {12, 30, 15, 500})},
        {"4.3.2021", true, at({2021, 3, 4})},
        {"4.3. 06:00", true, at({today.year(), 3, 4}, {6, 0})},
        {"2021-03-04 3600", true, at({2021, 3, 4}, {1, 0})},
        {"2021-03-04 90000", true, at({2021, 3, 4}, {1, 0})}, // only the fraction of a day counts
        {"10:15", true, at(today, {10, 15})},
        {"2021-02-30", false, NAN},
        {"x.3.2021", false, NAN},
        {"2021-03-04 25:00", false, NAN},
        {"2021-03-04 abc", false, NAN},
    };
    for (const auto &c : cases) {
        double v = -1;
        const double before = NowDateTime();
        EXPECT_EQ(ParseDateTime(QString::fromLatin1(c.text), v, QString(), QLatin1Char('.')), c.ok) << c.text;
        if (std::isnan(c.want)) {
            EXPECT_GE(v, before - 1e-6) << c.text;
            EXPECT_LE(v, NowDateTime() + 1e-6) << c.text;
        } else {
            EXPECT_NEAR(v, c.want, 1e-9) << c.text;
        }
    }
    double v = 0;
    EXPECT_TRUE(ParseDateTime(QStringLiteral("  "), v));
    EXPECT_NEAR(v, NowDateTime(), 1e-4);
    // Time separator and decimal separator of the caller.
    EXPECT_TRUE(
        ParseDateTime(QStringLiteral("2021-03-04 12.30.15,5"), v, QStringLiteral("."), QLatin1Char(',')));
    EXPECT_NEAR(v, at({2021, 3, 4}, {12, 30, 15, 500}), 1e-9);
}
