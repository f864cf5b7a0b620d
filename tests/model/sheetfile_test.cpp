#include "model/fileformat.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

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
    // The shortest text that reads back to the same double, in the form of the older six-digit
    // rule; values that six digits hold are written exactly as that rule wrote them.
    const Case cases[] = {
        // Written as before.
        {0.0000012345, "1.2345E-6"},
        {0.000012345, "0.000012345"},
        {100, "100"},
        {0.5, "0.5"},
        {1e20, "1E20"},
        {2.5e-7, "2.5E-7"},
        {0, "0"},
        {-0.0, "0"},
        {-2.25, "-2.25"},
        {123456, "123456"},
        {1e-5, "0.00001"},
        {9.99999e-6, "9.99999E-6"},
        {1.5e300, "1.5E300"},
        {-3e-300, "-3E-300"},
        {0.1, "0.1"},
        {1e100, "1E100"},
        {1e6, "1E6"},
        {999999, "999999"},
        {-45418.5, "-45418.5"},
        {NAN, "NAN"},
        {-INFINITY, "-INF"},
        // Values that need more digits keep them all (the older rule wrote the text in brackets).
        {1234567.8, "1.2345678E6"},                // 1.23457E6
        {-1234567.8, "-1.2345678E6"},              // -1.23457E6
        {3.14159265358979, "3.14159265358979"},    // 3.14159
        {1700000000.123, "1.700000000123E9"},      // 1.7E9
        {45418 + 17.0 / 24, "45418.708333333336"}, // 45418.7: 17:00 on a day
        {999999.4, "999999.4"},                    // 999999
        {999999.5, "999999.5"},                    // 1E6
        {999999.7, "999999.7"},                    // 1E6
        {9.999996e-6, "9.999996E-6"},              // 0.00001
        {0.000010000001, "0.000010000001"},        // 0.00001
        {12345.25, "12345.25"},                    // 12345.3
        {1234565, "1.234565E6"},                   // 1.23457E6
        {1.0 / 3, "0.3333333333333333"},           // 0.333333
        {-2.0 / 3, "-0.6666666666666666"},         // -0.666667
        {123.4565, "123.4565"},                    // 123.457
        {0.1 + 0.2, "0.30000000000000004"},        // 0.3
        {5e-324, "4.94066E-324"},                  // smallest subnormal: six digits as before
        {1.23456789e-310, "1.23456789E-310"},      // 1.23457E-310
        {-2.2250738585072014e-308, "-2.2250738585072014E-308"},
        {1.7976931348623157e308, "1.7976931348623157E308"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FormatFileReal(c.value), QLatin1String(c.text)) << c.text;
        double back = 0;
        if (std::isfinite(c.value)) {
            EXPECT_TRUE(ParseFileReal(QString::fromLatin1(c.text), back)) << c.text;
            EXPECT_EQ(back, c.value) << c.text;
        }
    }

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

// Every finite double, written by the file's rule, reads back bit for bit, both as a lone real and
// inside a data row; the texts never exceed seventeen significant digits or the buffer, and values
// that six digits hold keep texts of at most six digits.
TEST(FileEncoding, RealTextsRoundTrip)
{
    uint64_t seed = 7;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return seed;
    };
    const TDataCols row{dcValX, dcValY, dcErrAY};
    for (int i = 0; i < 300000; ++i) {
        double v;
        const uint64_t r = next();
        if (i % 3 == 0) {
            std::memcpy(&v, &r, sizeof v); // any bit pattern: subnormals, huge and tiny values
            if (!std::isfinite(v))
                continue;
        } else if (i % 3 == 1) {
            v = double(r >> 11) / double(uint64_t(1) << 53) * std::pow(10.0, int(r % 31) - 12);
        } else {
            // A value typed with six significant digits.
            const QString typed = QStringLiteral("%1E%2")
                                      .arg(double((r >> 20) % 900000 + 100000) / 100000, 0, 'f', 5)
                                      .arg(int(r % 41) - 20);
            v = typed.toDouble();
            EXPECT_LE(FileRealDigits(v), 6) << typed.toStdString();
        }
        char buf[FileRealBufferSize + 1];
        const int n = FormatFileReal(v, buf);
        ASSERT_LE(n, FileRealBufferSize);
        buf[n] = 0;
        ASSERT_LE(FileRealDigits(v), 17) << buf;
        double back = 0;
        ASSERT_TRUE(ParseFileReal(buf, buf + n, back)) << buf;
        ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << buf;
        const TData d{{v, -v}, {0, v / 3}, {0, v / 2}};
        const TData e = ParseDataRow(row, FormatDataRow(row, d));
        ASSERT_EQ(e, d) << FormatDataRow(row, d).toStdString();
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
         {"<L>12</L>", "<P>150 -200</P>", "<A>0 0 2100 2970</A>", "<R>1.2345678E6</R>", "<I>$FFFFFFFF</I>"})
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
    const double t = DateTimeFromParts(QDate(2021, 3, 4), QTime(12, 30));
    EXPECT_EQ(FormatDataRow(timeCols, TData{{t, 5}, {}, {}}), "2021-03-04_12:30:00 5");
    const TData r = ParseDataRow(timeCols, QStringLiteral("2021-03-04_12:30:00 5"));
    EXPECT_EQ(r.Val.X, DateTimeFromParts(QDate(2021, 3, 4), QTime(12, 30)));
    EXPECT_EQ(r.Val.Y, 5);

    // An unreadable date-time takes the time it is given (the reader passes the previous row's),
    // never now, and counts as unread.
    const int64_t unread = UnreadValueCount();
    const TData bad = ParseDataRow(timeCols, QStringLiteral("2021-13-40_xx 5"), t);
    EXPECT_EQ(bad.Val.X, t);
    EXPECT_EQ(bad.Val.Y, 5);
    EXPECT_EQ(ParseDataRow(timeCols, QStringLiteral("nonsense 5")).Val.X, 0);
    EXPECT_EQ(UnreadValueCount() - unread, 2);
}

// Date-time rows keep fractions of a second: written only where a value has one, as the shortest
// text (at most microseconds) that reads back to the very same value.
TEST(FileEncoding, DateTimeRowsKeepFractionsOfASecond)
{
    const TDataCols cols{dcTime, dcValY};
    const double day = DateTimeFromParts(QDate(2024, 1, 1));
    const struct
    {
        double x;
        const char *row;
    } cases[] = {
        {day + 0.5, "2024-01-01_12:00:00 1"},
        {DateTimeFromParts(QDate(2024, 1, 1), QTime(12, 0, 0, 250)), "2024-01-01_12:00:00.25 1"},
        {DateTimeFromParts(QDate(2024, 1, 1), QTime(23, 59, 59, 999)), "2024-01-01_23:59:59.999 1"},
        {day + (43200 + 0.01) / 86400, "2024-01-01_12:00:00.01 1"},
        // A value a hair below midnight, as sums of steps leave it, is the next day's midnight.
        {std::nextafter(day + 1, 0.0), "2024-01-02_00:00:00 1"},
    };
    for (const auto &c : cases) {
        const QString row = FormatDataRow(cols, TData{{c.x, 1}, {}, {}});
        EXPECT_EQ(row, QLatin1String(c.row));
        // Every text the writer makes reads back to a value that gives the same text again.
        const double back = ParseDataRow(cols, row).Val.X;
        EXPECT_EQ(FormatDataRow(cols, TData{{back, 1}, {}, {}}), row);
    }
    // Data logged at 100 Hz, read from their texts, are written as those texts (without trailing
    // zeros) and read back bit for bit.
    for (int k = 0; k < 300; ++k) {
        QString fraction = QStringLiteral(".%1").arg(k % 100, 2, 10, QLatin1Char('0'));
        const QString text = QStringLiteral("2024-01-01_12:00:0%1%2 1").arg(k / 100).arg(fraction);
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        if (fraction == QLatin1String("."))
            fraction.clear();
        const double x = ParseDataRow(cols, text).Val.X;
        const QString row = FormatDataRow(cols, TData{{x, 1}, {}, {}});
        EXPECT_EQ(row, QStringLiteral("2024-01-01_12:00:0%1%2 1").arg(k / 100).arg(fraction));
        ASSERT_EQ(ParseDataRow(cols, row).Val.X, x) << row.toStdString();
    }
    // Values that computations made (averages of readings): within half a microsecond, and the
    // text is stable.
    for (int k = 0; k < 1000; ++k) {
        const double x = day + (k * 0.6180339887) + (k % 7) * 1e-7;
        const QString row = FormatDataRow(cols, TData{{x, 1}, {}, {}});
        const double back = ParseDataRow(cols, row).Val.X;
        EXPECT_LE(std::fabs(back - x) * 86400, 1e-6) << row.toStdString();
        EXPECT_EQ(FormatDataRow(cols, TData{{back, 1}, {}, {}}), row);
    }
}

// Data rows take the writer's plain decimals on a quick path; every token must read exactly as the
// general rules read it, to the last bit and the sign of zero.
TEST(FileEncoding, DataRowNumbersReadAsTheGeneralRules)
{
    auto general = [](const char *text) {
        double v = 0;
        return ParseFileReal(text, text + std::strlen(text), v) ? v : 0.0;
    };
    auto bits = [](double v) {
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const TDataCols x{dcValX};
    const char *tokens[] = {"0",
                            "-0",
                            "-0.0",
                            "7",
                            "1.5",
                            "-123.456",
                            "0.000012345",
                            "123456",
                            "999999.5",
                            "9007199254740992",      // 2^53, the largest integer taken as it is
                            "9007199254740993",      // beyond: the general parser rounds it
                            "1234567890123456789",   // nineteen digits
                            "12345678901234567890",  // twenty
                            "0.1234567890123456789", // 19 digits, 19 after the point
                            "0.00000000000000000000001",
                            "0.000000000000000000000001", // 22 and 23 after the point
                            "1.",
                            "-",
                            "-.5",
                            ".5",
                            "+1",
                            "1e400",
                            "1.5E-6",
                            "1E6",
                            "1.2.3",
                            "1,5",
                            "1x",
                            "00012.50",
                            "0.30000000000000004",
                            "2.2250738585072014E-308",
                            "1\n",
                            "\n2"};
    for (const char *t : tokens) {
        const double want = general(t);
        EXPECT_EQ(bits(ParseDataRow(x, t).Val.X), bits(want)) << t;
        // The same inside a row with blanks and tabs around it.
        const std::string row = std::string(" \t") + t + "\t 5";
        const TData d = ParseDataRow(TDataCols{dcValX, dcValY}, row.c_str());
        EXPECT_EQ(bits(d.Val.X), bits(want)) << row;
        EXPECT_EQ(d.Val.Y, 5) << row;
    }

    // Written values of every magnitude come back bit for bit as the general parser reads them.
    uint64_t seed = 42;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        const double mantissa = double(seed >> 11) / double(uint64_t(1) << 53);
        const double v = (i % 2 ? -1 : 1) * mantissa * std::pow(10.0, int(seed % 23) - 8);
        char buf[FileRealBufferSize + 1];
        buf[FormatFileReal(v, buf)] = 0;
        ASSERT_EQ(bits(ParseDataRow(x, buf).Val.X), bits(general(buf))) << buf;
    }
}

TEST(FileEncoding, ParseDateTime)
{
    const QDate today = QDate::currentDate();
    auto at = [](QDate d, QTime t = QTime(0, 0)) { return DateTimeFromParts(d, t); };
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

// ---------------------------------------------------------------------------------------------
// Sheets, charts and items

#include "model/archive.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include "common/timezone.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace {

QByteArray readFixture(const char *name)
{
    QFile f(QStringLiteral(TAVEX_FIXTURES "/sheets/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

template<class T>
T *itemAt(TSheet &sheet, int chart, int item)
{
    auto *p = dynamic_cast<T *>(sheet.GetChart(chart)->GetChartItem(item));
    EXPECT_NE(p, nullptr) << "chart " << chart << " item " << item;
    return p;
}

QByteArray entry(const QString &file, const QString &name)
{
    TZipArchive zip;
    QByteArray data;
    EXPECT_TRUE(zip.OpenRead(file));
    EXPECT_TRUE(zip.ReadEntry(name, 1 << 30, data)) << name.toStdString();
    return data;
}

QImage testImage()
{
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setPixel(1, 1, qRgb(0, 0, 255));
    return img;
}

} // namespace

TEST(SheetFile, HandWrittenFixtureOfEveryItemKind)
{
    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    TSheet sheet(puInch);
    ASSERT_TRUE(sheet.LoadFromStream(readFixture("allitems.xml")));
    EXPECT_TRUE(rec.Errors.isEmpty());

    EXPECT_EQ(sheet.SheetDesc(), QString::fromUtf8("Every item kind: café €"));
    EXPECT_EQ(sheet.PlotUnit(), puMetric);
    const TSheetProperties &P = sheet.Properties();
    EXPECT_EQ(P.FSize, (TFloatSize{21, 29.7}));
    EXPECT_EQ(P.FPageFormat, pfA4);
    EXPECT_DOUBLE_EQ(P.FMargin.Left, 1.5);
    EXPECT_DOUBLE_EQ(P.FMargin.Bottom, 1);
    EXPECT_EQ(P.FDecSep, u'.');
    EXPECT_DOUBLE_EQ(P.FLineWidth, 0.04);
    EXPECT_EQ(P.FLineStyle, lsDashed);
    EXPECT_EQ(P.FLineColor, 255);
    EXPECT_FALSE(P.FAxisFrame);
    EXPECT_EQ(P.FPlotFont.FontName, "Times New Roman");
    EXPECT_DOUBLE_EQ(P.FPlotFont.FontSize, 0.45);
    EXPECT_EQ(P.FPlotFont.FontStyle, TFontStyles{fsBold});
    EXPECT_EQ(P.FPlotFont.FontType, ftRoman);
    // Properties that are not stored keep the values the sheet had (here: the inch table).
    EXPECT_DOUBLE_EQ(P.FLabSize, DefaultSheetProperties(puInch).FLabSize);
    // Derived defaults follow the loaded properties.
    EXPECT_DOUBLE_EQ(sheet.DefObjProps.CurveProps.LWidth, 0.04);

    ASSERT_EQ(sheet.ChartCount(), 1);
    TChart *c = sheet.GetChart(0);
    EXPECT_EQ(c->ChartID(), 5);
    EXPECT_EQ(c->ChartDesc(), "Main chart");
    EXPECT_EQ(c->Area(), FloatArea(0, 0, 18.5, 27.7));
    EXPECT_DOUBLE_EQ(c->XChartSpace, 0.4); // from the old single "ChartSpace"
    EXPECT_DOUBLE_EQ(c->YChartSpace, 0.35);
    EXPECT_DOUBLE_EQ(c->XAxisSpace, 1);
    EXPECT_DOUBLE_EQ(c->YAxisSpace, 1.1);
    EXPECT_EQ(c->ChartColor(), 65280);
    EXPECT_EQ(c->Border(), (TChartBorder{true, 0.06, 16711680, lsDotted}));
    // Ten elements, one of an unknown kind that is skipped.
    ASSERT_EQ(c->ItemCount(), 9);

    auto *ax = itemAt<TAxisItem>(sheet, 0, 0);
    EXPECT_EQ(ax->ItemID(), 0x100);
    EXPECT_EQ(ax->Description(), "Time axis");
    EXPECT_DOUBLE_EQ(ax->MinVal, -2.5);
    EXPECT_DOUBLE_EQ(ax->MaxVal, 1500);
    EXPECT_DOUBLE_EQ(ax->GridWidth, 500);
    EXPECT_EQ(ax->GridTicks, 4);
    EXPECT_EQ(ax->AxPos, apTopRight);
    EXPECT_DOUBLE_EQ(ax->AxOffset, -0.8);
    EXPECT_EQ(ax->ScaleType, stLog);
    EXPECT_EQ(ax->AxType, atHorz);
    EXPECT_EQ(ax->Caption, "Length");
    EXPECT_EQ(ax->AUnit, "mm");
    EXPECT_EQ(ax->Labels, (QStringList{"one", "two", "three"}));
    const TAxisProperties &AP = ax->Properties;
    EXPECT_EQ(AP.CapFont, (TPlotFont{"Courier", 0.3, 90, {fsItalic}, 0, ftFixed}));
    EXPECT_DOUBLE_EQ(AP.CapDist, 0.55);
    EXPECT_EQ(AP.CapPos, 40);
    EXPECT_EQ(AP.LabPos, 10);
    EXPECT_TRUE(AP.ShowLabels);
    EXPECT_EQ(AP.Precision, 3);
    EXPECT_EQ(AP.Notation, noEng);
    EXPECT_EQ(AP.DateFormat, "dd.mm.yy");
    EXPECT_EQ(AP.LnColor, 8421504);
    EXPECT_DOUBLE_EQ(AP.LabDist, 0.22);
    EXPECT_DOUBLE_EQ(AP.LnWidth, 0.03);
    EXPECT_DOUBLE_EQ(AP.GrWidth, 0.02);
    EXPECT_DOUBLE_EQ(AP.IvWidth, 0.04);
    EXPECT_DOUBLE_EQ(AP.TmWidth, 0.01);
    EXPECT_DOUBLE_EQ(AP.CTmSize, 0.25);
    EXPECT_DOUBLE_EQ(AP.FTmSize, 0.12);
    EXPECT_EQ(AP.TmStyle, tmBoth);
    EXPECT_EQ(AP.GrStyle, lsDotted);
    EXPECT_EQ(AP.AxStyles, (TAxisStyles{asMirror, asBorder}));

    // The second axis has almost nothing: defaults of the format.
    auto *ay = itemAt<TAxisItem>(sheet, 0, 1);
    EXPECT_EQ(ay->AxType, atVert);
    EXPECT_EQ(ay->GridTicks, 5);
    EXPECT_DOUBLE_EQ(ay->AxOffset, 0);
    EXPECT_DOUBLE_EQ(ay->GridWidth, 2); // GetGrid of 0..10

    auto *cu = itemAt<TCurveItem>(sheet, 0, 2);
    EXPECT_EQ(cu->Description(), "Measured");
    EXPECT_FALSE(cu->Visible());
    EXPECT_EQ(cu->XAxID, 0x100);
    EXPECT_EQ(cu->YAxID, 0x101);
    EXPECT_EQ(cu->DataTable.DataCols, (TDataCols{dcValX, dcValY, dcErrSY}));
    ASSERT_EQ(cu->DataTable.Count, 3);
    EXPECT_EQ(cu->DataTable.Data[1], (TData{{2.5, 3.5}, {0, 0.25}, {0, 0.25}}));
    EXPECT_EQ(cu->DataTable.Data[2].Val, (TFPoint{1000, -4e-6})); // any element name counts
    EXPECT_EQ(
        cu->Properties,
        (TCurveProperties{jmSpline, {ebShowY}, 7, stCircle, 0.35, lsDashed, 0.08, 0.03, 65535, 255, 32768}));

    auto *fit = itemAt<TFitItem>(sheet, 0, 3);
    EXPECT_EQ(fit->CurveID, 512);
    EXPECT_FALSE(fit->Properties.FitAll);
    EXPECT_TRUE(fit->Properties.ViewAll); // missing "FitView" reads true
    EXPECT_DOUBLE_EQ(fit->Properties.FitMin, 1.5);
    EXPECT_DOUBLE_EQ(fit->Properties.FitMax, 2.25);
    EXPECT_EQ(fit->Properties.FitOrder, 2);
    EXPECT_EQ(fit->Properties.XScale, stLog);
    EXPECT_EQ(fit->Properties.YScale, stInv);
    EXPECT_EQ(fit->Properties.LStyle, lsDotted);
    EXPECT_DOUBLE_EQ(fit->Properties.LWidth, 0.07);
    EXPECT_EQ(fit->Properties.LColor, 4);

    auto *gr = itemAt<TGraphItem>(sheet, 0, 4);
    EXPECT_EQ(gr->GraphType, gtBar);
    EXPECT_EQ(gr->DataTable.DataCols, (TDataCols{dcValX, dcValY})); // y added for bar graphs
    ASSERT_EQ(gr->DataTable.Count, 2);
    EXPECT_EQ(gr->DataTable.Data[1].Val, (TFPoint{2, 20}));
    EXPECT_TRUE(gr->Properties.Transparent);
    EXPECT_DOUBLE_EQ(gr->Properties.BWidth, 0.45);
    EXPECT_DOUBLE_EQ(gr->Properties.BOffset, -0.05);
    EXPECT_DOUBLE_EQ(gr->Properties.LWidth, 0.02);
    EXPECT_EQ(gr->Properties.LColor, 5);
    EXPECT_EQ(gr->Properties.BColor, 6);

    auto *fn = itemAt<TFunctionItem>(sheet, 0, 5);
    EXPECT_FALSE(fn->Properties.FuncAll);
    EXPECT_DOUBLE_EQ(fn->Properties.Min, -1);
    EXPECT_DOUBLE_EQ(fn->Properties.Max, 2.5);
    EXPECT_EQ(fn->Properties.AngularUnit, auDegree);
    EXPECT_EQ(fn->Properties.Formula, "a*sin(x)+b");
    ASSERT_EQ(fn->Properties.Constants.size(), 6u);
    EXPECT_EQ(fn->Properties.Constants[0], (TConstant{"a", 1.5}));
    EXPECT_EQ(fn->Properties.Constants[1], (TConstant{"b", -2}));
    EXPECT_EQ(fn->Properties.Constants[2], (TConstant{"c", 0}));
    EXPECT_EQ(fn->Properties.Constants[5], (TConstant{"v", 1e-7}));

    auto *tx = itemAt<TTextItem>(sheet, 0, 6);
    EXPECT_EQ(tx->TextType, ttComment);
    EXPECT_EQ(tx->Text, "First line\r\nsecond & last");
    EXPECT_EQ(tx->CurveID, 0x200);
    EXPECT_EQ(tx->FPosition, (TFPoint{1.5, -2.5}));
    EXPECT_EQ(tx->Options, (TTextOptions{toDesc, toSymbol}));
    EXPECT_EQ(tx->Properties.Font, (TPlotFont{"Arial", 0.3, 45, {fsItalic}, 9, ftSwiss}));
    EXPECT_EQ(tx->Properties.Align, alRightBottom);
    EXPECT_FALSE(tx->Properties.Transparent);
    EXPECT_TRUE(tx->Properties.Border);
    EXPECT_EQ(tx->Properties.BgColor, 11);

    auto *im = itemAt<TImageItem>(sheet, 0, 7);
    EXPECT_TRUE(im->ImgName.isEmpty()); // no archive, no bitmap
    EXPECT_EQ(im->FArea, FloatArea(1, 2, 3, 4));
    EXPECT_DOUBLE_EQ(im->Ratio, 1.5);
    EXPECT_FALSE(im->Transparent);
    EXPECT_TRUE(im->Border);
    EXPECT_EQ(im->LColor, 12);

    auto *dr = itemAt<TDrawingItem>(sheet, 0, 8);
    EXPECT_EQ(dr->DrawingType, dtLine);
    EXPECT_EQ(dr->FStartPt, (TFPoint{1, 1}));
    EXPECT_EQ(dr->FEndPt, (TFPoint{5, -3}));
    EXPECT_EQ(dr->Properties, (TDrawingProperties{0.2, 0.4, 0.06, asBoth, lsSolid, false, false, 13, 14}));
}

TEST(SheetFile, RoundTripThroughTheArchive)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("a.xtv");
    TMessageRecorder rec;
    TScopedMessages scope(&rec);

    TSheet sheet(puMetric);
    TSheetProperties props = sheet.Properties();
    props.FPageFormat = pfA4;
    props.FSize = {21, 29.7};
    props.FMargin = {0, 0, 0, 0};
    props.FLineWidth = 0.125; // halves to even: stored as 12
    sheet.SetProperties(props);
    sheet.SetSheetDesc(QString::fromUtf8("Ω-sheet"));

    TChart *c0 = sheet.AddChart();
    TChart *deleted = sheet.AddChart();
    TChart *c2 = sheet.AddChart();
    deleted->SetDeleted(true);
    c0->AddAxis(atHorz);
    TCurveItem *curve = c0->AddCurve();
    curve->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
    curve->DataTable.Data = {TData{{1, 2}, {0, 0.1}, {0, 0.1}}, TData{{1234567.8, 0.000012345}, {}, {}}};
    curve->DataTable.Count = 2;
    TCurveItem *series = c0->AddCurve();
    series->DataTable.DataCols = {dcTime, dcValY};
    series->DataTable.Data = {TData{{DateTimeFromParts(QDate(2021, 3, 4), QTime(12, 30)), 7}, {}, {}}};
    series->DataTable.Count = 1;
    c0->AddText(ttText)->Text = "A\r\nB";
    TChartItem *gone = c0->AddDrawing(dtRect);
    gone->SetDeleted(true);
    TImageItem *img = c2->AddImage();
    img->SetImage(testImage());
    img->ImgName = "../../etc/evil\x01.jpg"; // must not become an entry name
    TImageItem *empty = c2->AddImage();      // no bitmap: no entry

    ASSERT_TRUE(sheet.SaveToFile(name));
    EXPECT_TRUE(rec.Errors.isEmpty()) << rec.Errors.join("; ").toStdString();
    EXPECT_EQ(sheet.Filename(), name);
    EXPECT_EQ(img->ImgName, img->CreateFilename());

    const QByteArray xml = entry(name, "TavexData.xml");
    for (const char *want :
         {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "<Tavex-Data>", "<Size>2100 2970 2</Size>",
          "<Margin>0 0 0 0</Margin>", "<LineWidth>12</LineWidth>", "<Count>2</Count>", "<Chart001>",
          "<Columns>0113</Columns>", "<V>1 2 0.1</V>", "<V>1.2345678E6 0.000012345 0</V>",
          "<V>2021-03-04_12:30:00 7</V>", "<Text>A|B</Text>", "<Description>&#937;-sheet</Description>"})
        EXPECT_TRUE(xml.contains(want)) << want;
    EXPECT_FALSE(xml.contains("<Chart002>"));
    EXPECT_FALSE(xml.contains("evil"));
    EXPECT_FALSE(xml.contains("<Type>Drawing</Type>")); // deleted item left out
    const QByteArray bmp = entry(name, img->ImgName + ".bmp");
    EXPECT_TRUE(bmp.startsWith("BM"));

    TSheet back(puInch);
    ASSERT_TRUE(back.LoadFromFile(name));
    EXPECT_FALSE(back.LoadFailed());
    EXPECT_TRUE(rec.Errors.isEmpty());
    EXPECT_EQ(back.Filename(), name);
    EXPECT_EQ(back.SheetDesc(), QString::fromUtf8("Ω-sheet"));
    EXPECT_DOUBLE_EQ(back.Properties().FLineWidth, 0.12);
    EXPECT_EQ(back.Properties().FPageFormat, pfA4);
    ASSERT_EQ(back.ChartCount(), 2);
    EXPECT_EQ(back.GetChart(1)->ChartID(), c2->ChartID());
    ASSERT_EQ(back.GetChart(0)->ItemCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(back.GetChart(0)->GetChartItem(i)->IsNew()) << i;
    auto *cb = itemAt<TCurveItem>(back, 0, 1);
    EXPECT_EQ(cb->DataTable.Data[0], curve->DataTable.Data[0]);
    EXPECT_EQ(cb->DataTable.Data[1].Val, (TFPoint{1234567.8, 0.000012345}));
    auto *sb = itemAt<TCurveItem>(back, 0, 2);
    EXPECT_EQ(sb->DataTable.Data[0].Val.X, DateTimeFromParts(QDate(2021, 3, 4), QTime(12, 30)));
    EXPECT_EQ(itemAt<TTextItem>(back, 0, 3)->Text, "A\r\nB");
    auto *ib = itemAt<TImageItem>(back, 1, 0);
    EXPECT_EQ(ib->ImgName, img->ImgName);
    EXPECT_EQ(ib->Image().convertToFormat(QImage::Format_RGB32), testImage());
    EXPECT_TRUE(itemAt<TImageItem>(back, 1, 1)->ImgName.isEmpty());
    (void)empty;

    // Saving the reloaded sheet gives the same document.
    EXPECT_EQ(back.SaveToStream(), sheet.SaveToStream());
}

// The model line of a best-fit result is one more bit of its options: a new result text has it, a
// text stored without it (as every older file has) reads and writes back as it was.
TEST(SheetFile, ResultTextModelLineIsAnOption)
{
    TSheet sheet;
    TChart *c = sheet.AddChart();
    TTextItem *fresh = c->AddText(ttFitResult);
    EXPECT_EQ(fresh->Options, TTextOptions{toModel});
    EXPECT_EQ(c->AddText(ttLegend)->Options, TTextOptions{});
    TTextItem *older = c->AddText(ttFitResult);
    older->Options = {toDesc, toSigma, toUnits};

    const QByteArray saved = sheet.SaveToStream();
    EXPECT_TRUE(saved.contains("<Options>0110</Options>"));
    EXPECT_TRUE(saved.contains("<Options>010B</Options>"));
    TSheet back;
    ASSERT_TRUE(back.LoadFromStream(saved));
    EXPECT_EQ(itemAt<TTextItem>(back, 0, 0)->Options, TTextOptions{toModel});
    EXPECT_EQ(itemAt<TTextItem>(back, 0, 2)->Options, (TTextOptions{toDesc, toSigma, toUnits}));
    EXPECT_EQ(back.SaveToStream(), saved);
}

TEST(SheetFile, ImagesWithTheSameNameGetTheirOwnEntries)
{
    QTemporaryDir dir;
    TSheet sheet;
    TChart *c = sheet.AddChart();
    TImageItem *a = c->AddImage();
    TImageItem *b = c->AddImage();
    a->SetImage(testImage());
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(Qt::green);
    b->SetImage(other);
    a->ImgName = b->ImgName = "Logo.bmp"; // the extension is dropped on writing
    ASSERT_TRUE(sheet.SaveToFile(dir.filePath("b.xtv")));
    EXPECT_EQ(a->ImgName, "Logo");
    EXPECT_NE(b->ImgName, a->ImgName);
    TSheet back;
    ASSERT_TRUE(back.LoadFromFile(dir.filePath("b.xtv")));
    EXPECT_EQ(itemAt<TImageItem>(back, 0, 1)->Image().size(), QSize(4, 4));
    EXPECT_EQ(itemAt<TImageItem>(back, 0, 0)->Image().size(), QSize(3, 2));
}

TEST(SheetFile, MissingFileAndFailedSave)
{
    QTemporaryDir dir;
    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    TSheet sheet;
    sheet.AddChart();
    sheet.SetFilename("kept.xtv");
    EXPECT_FALSE(sheet.LoadFromFile(dir.filePath("none.xtv")));
    EXPECT_EQ(sheet.ChartCount(), 1);
    EXPECT_EQ(sheet.Filename(), "kept.xtv");
    EXPECT_FALSE(sheet.LoadFromSourceFile(dir.filePath("none.xml")));
    EXPECT_TRUE(rec.Errors.isEmpty());

    // A save that cannot be written reports it and leaves the name as it was.
    EXPECT_FALSE(sheet.SaveToFile(dir.filePath("missing/folder.xtv")));
    EXPECT_EQ(sheet.Filename(), "kept.xtv");
    ASSERT_EQ(rec.Errors.size(), 1);
    EXPECT_TRUE(rec.Errors[0].startsWith("Error writing file: ")) << rec.Errors[0].toStdString();
    EXPECT_FALSE(sheet.SaveToSourceFile(dir.path())); // a folder
    EXPECT_EQ(rec.Errors.size(), 2);
}

TEST(SheetFile, SourceFilesArePlainXml)
{
    QTemporaryDir dir;
    TSheet sheet;
    TChart *c = sheet.AddChart();
    c->AddImage()->SetImage(testImage());
    c->AddAxis(atVert)->Caption = "y";
    const QString name = dir.filePath("s.xml");
    ASSERT_TRUE(sheet.SaveToSourceFile(name));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    TSheet back;
    ASSERT_TRUE(back.LoadFromSourceFile(name));
    EXPECT_EQ(back.Filename(), name);
    ASSERT_EQ(back.ChartCount(), 1);
    EXPECT_EQ(itemAt<TAxisItem>(back, 0, 1)->Caption, "y");
    EXPECT_TRUE(itemAt<TImageItem>(back, 0, 0)->ImgName.isEmpty());
}

TEST(SheetFile, BrokenAndHostileFiles)
{
    struct Case
    {
        const char *file;
        bool failed;        // "Error reading file: " shown, LoadFailed set
        bool replaced;      // the previous sheet was cleared (the document was reached)
        int charts;         // charts after loading
        const char *reason; // the second line of the message
    };
    const Case cases[] = {
        {"valid.xtv", false, true, 1, ""},
        {"not-a-zip.xtv", true, false, 1, "not a ZIP archive"},
        {"empty.xtv", true, false, 1, "not a ZIP archive"},
        {"truncated.xtv", true, false, 1, "not a ZIP archive"},
        {"no-document.xtv", true, false, 1, "entry \"TavexData.xml\" missing"},
        {"corrupt-deflate.xtv", true, false, 1, "entry \"TavexData.xml\" damaged"},
        {"bad-xml.xtv", true, true, 0, "XML error at line 2"},
        {"missing-chart.xtv", true, true, 1, "element \"Chart001\" missing"},
        {"missing-item.xtv", true, true, 1, "element \"Item001\" missing"},
        {"no-sheet.xtv", false, true, 0, ""},
        {"entities.xtv", false, true, 0, ""},
        {"hostile-image.xtv", false, true, 1, ""},
        {"utf8.xtv", false, true, 0, ""},
        {"lying-size.xtv", false, true, 1, ""},
        {"truncated-tag.xtv", true, true, 0, "XML error"},
        // Stated 26 KB, inflates to 8 MiB of valid XML: reading stops at the stated size.
        {"understated-bomb.xtv", true, false, 1, "entry \"TavexData.xml\" damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TMessageRecorder rec;
        TScopedMessages scope(&rec);
        const QString name = QStringLiteral(TAVEX_FIXTURES "/sheets/broken/") + QLatin1String(c.file);
        TSheet sheet;
        sheet.AddChart()->AddText(ttText);
        sheet.SetFilename("previous.xtv");
        EXPECT_TRUE(sheet.LoadFromFile(name));
        EXPECT_EQ(sheet.LoadFailed(), c.failed);
        EXPECT_EQ(rec.Errors.size(), c.failed ? 1 : 0);
        if (c.failed) {
            // The file on the first line, what is wrong with it on the second.
            const QStringList lines = rec.Errors.value(0).split('\n');
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[0], "Error reading file: " + name);
            EXPECT_TRUE(lines[1].startsWith(QLatin1String(c.reason))) << lines[1].toStdString();
        }
        // A damaged file never stays attached to the sheet as if it had been read.
        EXPECT_EQ(sheet.Filename(), c.failed ? (c.replaced ? QString() : QString("previous.xtv")) : name);
        EXPECT_EQ(sheet.ChartCount(), c.charts);
        if (c.replaced && c.charts > 0) {
            // Whatever was read before the damage stays.
            auto *axis = dynamic_cast<TAxisItem *>(sheet.GetChart(0)->GetChartItem(0));
            if (axis) {
                EXPECT_EQ(axis->Caption, "kept");
            }
        }
        EXPECT_EQ(sheet.ZipFile(), nullptr);
    }
}

TEST(SheetFile, HostileContentIsDefused)
{
    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    TSheet sheet;
    ASSERT_TRUE(sheet.LoadFromFile(TAVEX_FIXTURES "/sheets/broken/entities.xtv"));
    EXPECT_EQ(sheet.SheetDesc(), "&a;&e;");
    ASSERT_TRUE(sheet.LoadFromFile(TAVEX_FIXTURES "/sheets/broken/utf8.xtv"));
    EXPECT_EQ(sheet.SheetDesc(), QString::fromUtf8("é€"));

    ASSERT_TRUE(sheet.LoadFromFile(TAVEX_FIXTURES "/sheets/broken/hostile-image.xtv"));
    ASSERT_EQ(sheet.GetChart(0)->ItemCount(), 4);
    // The entry is read by its name inside the archive, nothing is written outside it.
    auto *evil = itemAt<TImageItem>(sheet, 0, 0);
    EXPECT_EQ(evil->ImgName, "../../../tmp/evil");
    EXPECT_EQ(evil->Image().size(), QSize(1, 1));
    // Bitmaps that cannot be decoded leave the image empty, without a message.
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(itemAt<TImageItem>(sheet, 0, i)->ImgName.isEmpty()) << i;
        EXPECT_TRUE(itemAt<TImageItem>(sheet, 0, i)->Image().isNull()) << i;
    }
    EXPECT_TRUE(rec.Errors.isEmpty());
    // On saving the hostile name is replaced by a fresh one.
    QTemporaryDir dir;
    ASSERT_TRUE(sheet.SaveToFile(dir.filePath("clean.xtv")));
    EXPECT_EQ(evil->ImgName, evil->CreateFilename());
    TZipArchive zip;
    ASSERT_TRUE(zip.OpenRead(dir.filePath("clean.xtv")));
    EXPECT_TRUE(zip.HasEntry(evil->ImgName + ".bmp"));

    // An archive whose document inflates beyond the cap ends with the read error.
    const TArchiveLimits saved = ArchiveLimits();
    ArchiveLimits().MaxDocumentSize = 1 << 20;
    EXPECT_TRUE(sheet.LoadFromFile(TAVEX_FIXTURES "/sheets/broken/bomb.xtv"));
    EXPECT_TRUE(sheet.LoadFailed());
    ArchiveLimits() = saved;
    EXPECT_TRUE(sheet.LoadFromFile(TAVEX_FIXTURES "/sheets/broken/bomb.xtv"));
    EXPECT_FALSE(sheet.LoadFailed());
}

TEST(SheetFile, SheetElementDefaults)
{
    TSheet sheet(puInch);
    TSheetProperties p = sheet.Properties();
    p.FSize = {8.5, 11.004};
    p.FPageFormat = pfLetter;
    p.FMargin = {0.6, 0.4, 0.4, 0.4};
    sheet.SetProperties(p);
    sheet.AddChart();
    ASSERT_TRUE(sheet.LoadFromStream("<Tavex-Data><Sheet><Size>1000 x</Size><Margin>10</Margin>"
                                     "<DecSeparator>0</DecSeparator><LineStyle>9</LineStyle>"
                                     "<Count>$1</Count><Chart000/></Sheet></Tavex-Data>"));
    const TSheetProperties &q = sheet.Properties();
    EXPECT_EQ(sheet.PlotUnit(), puMetric); // a missing unit is metric, the values stay as they are
    EXPECT_DOUBLE_EQ(q.FSize.Width, 10);
    EXPECT_DOUBLE_EQ(q.FSize.Height, 11); // current value, in whole hundredths
    EXPECT_EQ(q.FPageFormat, pfUser);     // no third token
    EXPECT_DOUBLE_EQ(q.FMargin.Left, 0.1);
    EXPECT_DOUBLE_EQ(q.FMargin.Bottom, 0.4);
    EXPECT_DOUBLE_EQ(q.FMargin.Top, 0.4);
    EXPECT_EQ(q.FDecSep, u'.'); // 0 is no character
    EXPECT_EQ(q.FLineStyle, lsSolid);
    ASSERT_EQ(sheet.ChartCount(), 1);
    EXPECT_EQ(sheet.GetChart(0)->ItemCount(), 0);

    // The sheet count is the number of charts not deleted.
    TSheet three;
    three.AddChart();
    three.AddChart()->SetDeleted(true);
    three.AddChart()->AddAxis(atHorz);
    pugi::xml_document doc;
    const QByteArray xml = three.SaveToStream();
    ASSERT_TRUE(XmlParseDocument(doc, xml));
    const TXmlNode s = doc.child("Tavex-Data").child("Sheet");
    EXPECT_EQ(XmlReadInt(s, "Count", -1), 2);
    EXPECT_TRUE(s.child("Chart001").child("Item000"));
    EXPECT_FALSE(s.child("Chart002"));
}

TEST(SheetFile, FixtureSurvivesSaveAndReload)
{
    TSheet first;
    ASSERT_TRUE(first.LoadFromStream(readFixture("allitems.xml")));
    const QByteArray saved = first.SaveToStream();
    TSheet second;
    ASSERT_TRUE(second.LoadFromStream(saved));
    EXPECT_EQ(second.SaveToStream(), saved);
    EXPECT_EQ(second.GetChart(0)->ItemCount(), 9);
}

TEST(SheetFile, ImageEntriesWithOtherExtensionsAreReadAsJpeg)
{
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::white);
        ASSERT_TRUE(img.save(&buffer, "JPEG"));
    }
    QTemporaryDir dir;
    const QString name = dir.filePath("photo.xtv");
    TZipArchive zip;
    ASSERT_TRUE(zip.OpenWrite());
    ASSERT_TRUE(zip.AddEntry("photo.jpg", jpeg));
    ASSERT_TRUE(
        zip.AddEntry("TavexData.xml",
                     "<Tavex-Data><Sheet><Count>1</Count><Chart000><Count>1</Count><Item000>"
                     "<Type>Image</Type><Name>photo.jpg</Name></Item000></Chart000></Sheet></Tavex-Data>"));
    ASSERT_TRUE(zip.CommitTo(name));
    TSheet sheet;
    ASSERT_TRUE(sheet.LoadFromFile(name));
    auto *img = itemAt<TImageItem>(sheet, 0, 0);
    EXPECT_EQ(img->ImgName, "photo.jpg");
    EXPECT_EQ(img->Image().size(), QSize(8, 6));
    // Saved again, it becomes a bitmap entry under the name without extension.
    ASSERT_TRUE(sheet.SaveToFile(name));
    EXPECT_EQ(img->ImgName, "photo");
    EXPECT_TRUE(entry(name, "photo.bmp").startsWith("BM"));
}

// Data rows of the shape the writer makes are read without building their elements; every other
// shape must read exactly as through the element tree. A Latin-1 byte ahead of the document
// element sends the same document through the tree alone, which is the reference.
TEST(SheetFile, DataRowsReadTheSameWithAndWithoutTheTree)
{
    struct Case
    {
        const char *prolog;
        const char *description;
        const char *data;
        size_t taken; // Data elements read without the tree (the second curve's is plain)
    };
    const Case cases[] = {
        {"", "", "\n      <V>1 2 0.5</V>\n      <V>-3.5 4E-3 7</V>\n    ", 2},
        {"", "", "\r\n      <V>1 2</V>\r\n      <V>3\t4 5</V>\r\n    ", 2},
        {"", "", "\n      <V></V>\n      <V>  </V>\n      <V>5</V>\n    ", 2},
        {"", "", "<V>1 2</V><V>3 4</V>", 2},
        {"", "", "\n      <V>1 2</V>\n    <V>3</V>  ", 2},
        {"", "", "\n      <V>1 &#50; 3</V>\n    ", 1},
        {"", "", "\n      <V><![CDATA[5 6]]></V>\n    ", 1},
        {"", "", "\n      <V>7<!-- x -->8</V>\n    ", 1},
        {"", "", "\n      <V>1\r2 3</V>\n    ", 1},
        {"", "", "\n      <V>1 -->2</V>\n    ", 2},
        {"", "", "\n      <V/>\n      <V>1 2</V>\n    ", 1},
        {"", "", "\n      <W>1 2</W>\n      <V>3 4</V>\n    ", 1},
        {"", "", "\n      <V>1 2</V> junk <V>3 4</V>\n    ", 1},
        {"", "", "\n      <V>1 2</V >\n    ", 1},
        {"", "", "\n      <V><V>1</V></V>\n    ", 1},
        {"", "", "\n      <V>9 8</V>\n      <Data>\n        <V>1</V>\n      </Data>\n    ", 2},
        // Tags the scan does not read end it; what follows goes through the tree.
        {"", "", "\n      <V a=\"1\">9 10</V>\n    ", 0},
        {"<!DOCTYPE x [ <!ENTITY e \"<Data>\"> ]>", "", "\n      <V>1 2</V>\n    ", 0},
        // Look-alikes inside comments, sections and instructions stay as they are.
        {"<!-- <Data>\n  <V>1</V>\n  </Data> -->", "<![CDATA[<Data>\n    <V>1 2</V>\n    </Data>]]>",
         "\n      <V>1 2</V>\n    ", 2},
        {"<?pi <Data>\n    <V>1</V>\n    </Data>?>", "a &lt;Data&gt; b", "\n      <V>1 2</V>\n    ", 2},
    };
    // Rows are left out of the tree only when they are most of the document.
    QByteArray second;
    for (int k = 0; k < 300; ++k)
        second += "\n          <V>" + QByteArray::number(k * 0.37) + " " + QByteArray::number(-k) + "</V>";
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.prolog << "|" << c.description << "|" << c.data);
        const QByteArray body = QByteArray(c.prolog) + "\n<Tavex-Data>\n  <Sheet>\n    <Description>" +
                                c.description +
                                "</Description>\n    <Count>1</Count>\n    <Chart000>\n"
                                "      <Count>2</Count>\n"
                                "      <Item000>\n        <Type>Curve</Type>\n        <Data>" +
                                c.data +
                                "</Data>\n        <Columns>0113</Columns>\n      </Item000>\n"
                                "      <Item001>\n        <Type>Curve</Type>\n        <Data>" +
                                second +
                                "\n        </Data>\n      </Item001>\n"
                                "    </Chart000>\n  </Sheet>\n</Tavex-Data>\n";
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
        QByteArray plain = declaration + body;
        TXmlRows rows;
        pugi::xml_document doc;
        ASSERT_TRUE(XmlParseDocumentRows(doc, plain, "Data", "V", rows));
        EXPECT_EQ(rows.Runs.size(), c.taken);

        TSheet fast, tree;
        ASSERT_TRUE(fast.LoadFromStream(declaration + body));
        ASSERT_TRUE(tree.LoadFromStream(declaration + "<!-- \xE9 -->" + body));
        EXPECT_EQ(fast.SheetDesc(), tree.SheetDesc());
        ASSERT_EQ(fast.ChartCount(), 1);
        ASSERT_EQ(fast.GetChart(0)->ItemCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const TDataTable &a = itemAt<TCurveItem>(fast, 0, i)->DataTable;
            const TDataTable &b = itemAt<TCurveItem>(tree, 0, i)->DataTable;
            EXPECT_EQ(a.DataCols, b.DataCols);
            ASSERT_EQ(a.Count, b.Count) << i;
            ASSERT_EQ(a.Data.size(), b.Data.size()) << i;
            for (size_t k = 0; k < a.Data.size(); ++k) {
                EXPECT_EQ(std::memcmp(&a.Data[k], &b.Data[k], sizeof(TData)), 0) << i << " " << k;
            }
        }
        EXPECT_EQ(fast.SaveToStream(), tree.SaveToStream());
    }
}

// Date-times are calendar values without a zone: the same sheet saved under any TZ gives the same
// bytes, and clock times in a daylight-saving gap or fold stay date texts that read back unchanged.
TEST(SheetFile, DateTimesDoNotDependOnTheTimeZone)
{
    const double want[] = {DateTimeFromParts(QDate(2024, 3, 10), QTime(2, 15)),
                           DateTimeFromParts(QDate(2024, 3, 31), QTime(2, 30)),
                           DateTimeFromParts(QDate(2024, 10, 27), QTime(2, 30)),
                           DateTimeFromParts(QDate(2024, 11, 3), QTime(1, 30)),
                           DateTimeFromParts(QDate(2024, 1, 1))};
    QByteArray first;
    for (const char *zone : TestTimeZones) {
        const TScopedTimeZone tz(zone);
        TSheet sheet;
        ASSERT_TRUE(sheet.LoadFromStream(readFixture("timeseries_dst.xml"))) << zone;
        const TDataTable &table = itemAt<TCurveItem>(sheet, 0, 2)->DataTable;
        ASSERT_EQ(table.Data.size(), std::size(want)) << zone;
        for (size_t i = 0; i < std::size(want); ++i)
            EXPECT_EQ(table.Data[i].Val.X, want[i]) << zone << " row " << i;
        // 17:00 on the last working day stays the axis maximum, not 45418.7.
        EXPECT_EQ(itemAt<TAxisItem>(sheet, 0, 0)->MaxVal, DateTimeFromParts(QDate(2024, 5, 6), QTime(17, 0)))
            << zone;
        const QByteArray saved = sheet.SaveToStream();
        for (const char *row :
             {"<V>2024-03-10_02:15:00 1</V>", "<V>2024-03-31_02:30:00 2</V>", "<V>2024-10-27_02:30:00 3</V>",
              "<V>2024-11-03_01:30:00 4</V>", "<Max>45418.708333333336</Max>"})
            EXPECT_TRUE(saved.contains(row)) << zone << ": " << row;
        if (first.isEmpty())
            first = saved;
        else
            EXPECT_EQ(saved, first) << zone;
        TSheet again;
        ASSERT_TRUE(again.LoadFromStream(saved)) << zone;
        EXPECT_EQ(again.SaveToStream(), saved) << zone;
    }
}

// An unreadable date-time in a data row is read the same at every load, whichever reader takes the
// rows: as the row before it, the first row as the date origin; each counts as a value not read.
TEST(SheetFile, UnreadableDateTimesLoadTheSameEveryTime)
{
    QByteArray doc = readFixture("timeseries_dst.xml");
    doc.replace("<V>2024-03-10_02:15:00 1</V>", "<V>someday 1</V>");
    doc.replace("<V>2024-10-27_02:30:00 3</V>", "<V>2024-10-27_99:99 3</V>");
    const double second = DateTimeFromParts(QDate(2024, 3, 31), QTime(2, 30));
    auto check = [&](TSheet &sheet, const char *how) {
        const TDataTable &table = itemAt<TCurveItem>(sheet, 0, 2)->DataTable;
        ASSERT_EQ(table.Data.size(), 5u) << how;
        EXPECT_EQ(table.Data[0].Val.X, 0) << how;
        EXPECT_EQ(table.Data[1].Val.X, second) << how;
        EXPECT_EQ(table.Data[2].Val.X, second) << how;
        EXPECT_EQ(table.Data[2].Val.Y, 3) << how;
        EXPECT_EQ(sheet.UnreadValues(), 2) << how;
    };
    TSheet fromText;
    ASSERT_TRUE(fromText.LoadFromStream(doc));
    check(fromText, "document");

    QTemporaryDir dir;
    TZipArchive zip;
    QByteArray bytes;
    ASSERT_TRUE(zip.OpenWrite());
    ASSERT_TRUE(zip.AddEntry(QStringLiteral("TavexData.xml"), doc));
    ASSERT_TRUE(zip.Finish(bytes));
    const QString name = dir.filePath(QStringLiteral("t.xtv"));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    for (int load = 0; load < 2; ++load) {
        TSheet fromFile;
        ASSERT_TRUE(fromFile.LoadFromFile(name));
        check(fromFile, "archive");
        EXPECT_EQ(fromFile.SaveToStream(), fromText.SaveToStream());
    }
}

// Counts that size memory or loops are held to the ranges the dialogs offer, whatever the file says;
// so are the page and its margins, which size the pictures drawn of it.
TEST(SheetFile, HostileCountsAreHeldToTheirRanges)
{
    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    TSheet sheet;
    ASSERT_TRUE(sheet.LoadFromStream(readFixture("hostile_counts.xml")));
    const struct
    {
        const char *what;
        int32_t got, want;
    } cases[] = {
        {"ticks above", itemAt<TAxisItem>(sheet, 0, 0)->GridTicks, GridTicksRange.Max},
        {"precision above", itemAt<TAxisItem>(sheet, 0, 0)->Properties.Precision, PrecisionRange.Max},
        {"ticks below", itemAt<TAxisItem>(sheet, 0, 1)->GridTicks, GridTicksRange.Min},
        {"precision below", itemAt<TAxisItem>(sheet, 0, 1)->Properties.Precision, PrecisionRange.Min},
        {"classes above", itemAt<TGraphItem>(sheet, 0, 2)->Properties.Stripes, 100},
        {"classes below", itemAt<TGraphItem>(sheet, 0, 3)->Properties.Stripes, 5},
        {"smoothing", itemAt<TCurveItem>(sheet, 0, 4)->Properties.SmoothFactor, 100},
        {"fit degree", itemAt<TFitItem>(sheet, 0, 5)->Properties.FitOrder, 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(sheet.Size().Width, 100);
    EXPECT_EQ(sheet.Size().Height, 100);
    EXPECT_EQ(sheet.Margin().Left, -100);
    EXPECT_EQ(sheet.Margin().Bottom, 100);
    EXPECT_EQ(sheet.Margin().Right, 1);
    // Values within their ranges are read as they are.
    TSheet plain;
    ASSERT_TRUE(plain.LoadFromStream(readFixture("allitems.xml")));
    EXPECT_EQ(itemAt<TCurveItem>(plain, 0, 2)->Properties.SmoothFactor, 7);
    EXPECT_EQ(itemAt<TFitItem>(plain, 0, 3)->Properties.FitOrder, 2);
}

// Items without an identity in the file take the lowest free one of their type, as items added one
// by one do, also when the identities read before them are scattered.
TEST(SheetFile, ItemsWithoutIdentityTakeTheLowestFreeOne)
{
    static_assert(int(itText) * 256 == 0x600);
    QByteArray xml = "<Tavex-Data><Sheet><Count>1</Count><Chart000><Count>5</Count>";
    const char *ids[] = {"$0601", "", "$0603", "", ""};
    for (int i = 0; i < 5; ++i) {
        const QByteArray n = QByteArray::number(i);
        xml += "<Item00" + n + "><Type>Text</Type>" + (*ids[i] ? "<ID>" + QByteArray(ids[i]) + "</ID>" : "") +
               "</Item00" + n + ">";
    }
    xml += "</Chart000></Sheet></Tavex-Data>";
    TSheet sheet;
    ASSERT_TRUE(sheet.LoadFromStream(xml));
    TChart *chart = sheet.GetChart(0);
    ASSERT_EQ(chart->ItemCount(), 5);
    const int want[] = {0x601, 0x600, 0x603, 0x602, 0x604};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(chart->GetChartItem(i)->ItemID(), want[i]) << i;
    EXPECT_EQ(chart->CreateID(itText), 0x605);
}

TEST(SheetFile, LegendOfSeveralObjectsKeepsItsFirstWhereSingleLegendsAre)
{
    TSheet sheet;
    ASSERT_TRUE(sheet.LoadFromStream(readFixture("allitems.xml")));
    TChart *chart = sheet.GetChart(0);
    const QByteArray plain = sheet.SaveToStream();
    TTextItem *legend = chart->AddText(ttLegend);
    legend->CurveID = chart->GetFirstItemID(itCurve);
    legend->Text = QStringLiteral("Measured");
    legend->MoreEntries = {{chart->GetFirstItemID(itFit), QStringLiteral("Fit a_0_")},
                           {chart->GetFirstItemID(itFunction), QStringLiteral("Sine\r\nwave")}};
    const QByteArray saved = sheet.SaveToStream();

    // The first object stays in "Curve" and "Text"; the others come after it in their own element.
    pugi::xml_document doc;
    ASSERT_TRUE(XmlParseDocument(doc, saved));
    const pugi::xml_node chartNode = doc.first_child().child("Sheet").child("Chart000");
    pugi::xml_node item;
    for (pugi::xml_node n : chartNode.children())
        if (XmlReadInt(n, "SubType", -1) == ttLegend)
            item = n;
    ASSERT_TRUE(item);
    EXPECT_EQ(XmlReadInt(item, "Curve", 0), legend->CurveID);
    EXPECT_EQ(XmlReadString(item, "Text", {}), QStringLiteral("Measured"));
    const pugi::xml_node more = item.child("MoreCurves");
    ASSERT_TRUE(more);
    EXPECT_EQ(std::distance(more.children().begin(), more.children().end()), 2);
    EXPECT_EQ(XmlReadString(more.last_child(), "Text", {}), QStringLiteral("Sine|wave"));

    // Read back whole, and saved again to the same bytes.
    TSheet again;
    ASSERT_TRUE(again.LoadFromStream(saved));
    auto *read = dynamic_cast<TTextItem *>(again.GetChart(0)->GetChartItem(chart->ItemCount() - 1));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->MoreEntries, legend->MoreEntries);
    EXPECT_EQ(again.SaveToStream(), saved);

    // A reader that does not know the element finds a legend of the first object.
    item.remove_child("MoreCurves");
    std::string older;
    struct : pugi::xml_writer
    {
        std::string *Out;
        void write(const void *data, size_t size) override
        {
            Out->append(static_cast<const char *>(data), size);
        }
    } writer;
    writer.Out = &older;
    doc.save(writer);
    TSheet old;
    ASSERT_TRUE(old.LoadFromStream(QByteArray::fromStdString(older)));
    auto *single = dynamic_cast<TTextItem *>(old.GetChart(0)->GetChartItem(chart->ItemCount() - 1));
    ASSERT_TRUE(single);
    EXPECT_EQ(single->CurveID, legend->CurveID);
    EXPECT_EQ(single->Text, QStringLiteral("Measured"));
    EXPECT_TRUE(single->MoreEntries.empty());

    // Without further objects nothing new is written: the sheet reads as before.
    legend->SetDeleted(true);
    EXPECT_EQ(sheet.SaveToStream(), plain);

    // Rows that name no object are dropped; the entries are read by position, whatever their name.
    const char *hand = R"(<Tavex-Data><Sheet><Count>1</Count><Chart000><Count>1</Count><Item000>
        <Type>Text</Type><SubType>2</SubType><Curve>$0100</Curve><MoreCurves>
        <Entry><Text>no object</Text></Entry><X><Curve>$0300</Curve><Text>t</Text></X>
        </MoreCurves></Item000></Chart000></Sheet></Tavex-Data>)";
    TSheet handSheet;
    ASSERT_TRUE(handSheet.LoadFromStream(QByteArray(hand)));
    auto *h = dynamic_cast<TTextItem *>(handSheet.GetChart(0)->GetChartItem(0));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->MoreEntries, (std::vector<TTextItem::TLegendEntry>{{0x300, QStringLiteral("t")}}));
}
