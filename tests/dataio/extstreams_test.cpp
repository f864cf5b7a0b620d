/*
 * Checks how the text and binary readers split files into lines and values, on stored fixtures and
 * on files written to a temporary folder. Two larger tests generate their input from fixed seeds,
 * so a failure repeats: one runs the bulk and the plain line calls side by side, the other
 * compares the reader with a small model of the line rules. Buffers go down to 16 bytes to force
 * refills. The buffer size can add an empty line at the end, so comparisons across sizes drop
 * trailing empty lines.
 */
#include "dataio/extstreams.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString Fixture(const char *name)
{
    return QStringLiteral(TAVEX_FIXTURES "/import/") + QString::fromLatin1(name);
}

// Every line up to the end of the file, as the import reads them.
QStringList ReadAll(const QString &file, int bufSize = 65536)
{
    TReadTextFile f(file, bufSize);
    QStringList lines;
    // A bound keeps a broken reader from looping for ever.
    for (int i = 0; i < 100000 && !f.Eof(); ++i)
        lines << f.ReadString();
    EXPECT_TRUE(f.Eof());
    return lines;
}

// Drops real empty last lines as well as the extra one: {"a", "", ""} and {"a"} both become {"a"}.
// Empty lines between others stay.
QStringList WithoutTrailingEmpty(QStringList l)
{
    while (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

TEST(ReadTextFile, LinesOfFixtures)
{
    const struct
    {
        const char *file;
        TTextFormat format;
        QStringList lines;
    } cases[] = {
        // CR LF at the end gives one extra empty line; LF alone does not.
        {"utf8_bom_crlf.csv", tfUtf8, {"Zeit;Wert", "1,5;2", ""}},
        {"utf8_bom_lf.csv", tfUtf8, {"Zeit;Wert", "1,5;2"}},
        {"utf16le_bom_crlf.csv", tfUnicode, {QString::fromUtf8("x;µ"), "1;2", ""}},
        {"utf16le_odd_byte_count.csv", tfUnicode, {"1;2", "3;4"}},
        // Not recognised: its zero bytes end lines.
        {"utf16be_bom_read_as_8bit.csv", tfAnsi, {QString::fromLatin1("\xFE\xFF"), "1", ";", "2", ""}},
        {"line_ends_mixed.txt", tfAnsi, {"a", "b", "c", "d", "e", "", "f"}},
        {"crlf_then_lf_skipped.txt", tfAnsi, {"a", "b"}},
        {"tab_kept_control_dropped.txt", tfAnsi, {"1\t23"}},
        {"nul_ends_line.txt", tfAnsi, {"1;2", "3;4"}},
        {"empty.csv", tfAnsi, {""}},
        {"no_line_end.csv", tfAnsi, {"1;2"}},
        {"cp1252_text.csv", tfAnsi, {QString::fromUtf8("Wert €;µm"), "1;2"}},
        {"utf8_no_bom.csv", tfAnsi, {QString::fromUtf8("Wert €;µm"), "1;2"}},
    };
    for (const auto &c : cases) {
        {
            // No line is read here: format and mark must be known once the constructor returns.
            TReadTextFile f(Fixture(c.file));
            EXPECT_EQ(f.TextFormat(), c.format) << c.file;
            EXPECT_EQ(f.HasBom(), c.format != tfAnsi) << c.file;
        }
        EXPECT_EQ(ReadAll(Fixture(c.file)), c.lines) << c.file;
        // Small buffers split lines and marks across refills; only the end-of-file quirk may differ.
        for (int buf : {16, 17, 23})
            EXPECT_EQ(WithoutTrailingEmpty(ReadAll(Fixture(c.file), buf)), WithoutTrailingEmpty(c.lines))
                << c.file << " buffer " << buf;
    }
}

TEST(ReadTextFile, ResetStartsAfterTheMarkAgain)
{
    TReadTextFile f(Fixture("utf8_bom_crlf.csv"));
    EXPECT_EQ(f.ReadString(), "Zeit;Wert");
    // The line ended at the CR; the LF after it is skipped by the next call, which must give the
    // second line and not an empty one.
    EXPECT_EQ(f.Delimiter(), QChar(13));
    EXPECT_EQ(f.ReadString(), "1,5;2");
    f.Reset();
    EXPECT_EQ(f.ReadString(), "Zeit;Wert");
    EXPECT_EQ(f.ReadString(), "1,5;2");
    EXPECT_EQ(f.ReadString(), "");
    EXPECT_TRUE(f.Eof());
    EXPECT_EQ(f.Delimiter(), QChar(0));
    // Reading past the end keeps giving empty lines.
    EXPECT_EQ(f.ReadString(), "");
    EXPECT_EQ(f.ReadByte(), 0);
}

TEST(ReadTextFile, FileOfExactBufferSizeGivesExtraEmptyLine)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("sixteen.txt");
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("0123456789abcde\n"); // 16 bytes, one buffer of 16
    out.close();
    // With 16 the LF is the last byte of a full buffer and Eof is still false after it, so one
    // more, empty, line comes out. With 17 the file does not fill the buffer and the end is known
    // at once.
    EXPECT_EQ(ReadAll(name, 16), QStringList({"0123456789abcde", ""}));
    EXPECT_EQ(ReadAll(name, 17), QStringList({"0123456789abcde"}));
}

TEST(ReadTextFile, TextFormatCanBeOverridden)
{
    TReadTextFile f(Fixture("utf8_no_bom.csv"));
    f.SetTextFormat(tfUtf8);
    EXPECT_EQ(f.ReadString(), QString::fromUtf8("Wert €;µm"));
    EXPECT_FALSE(f.HasBom());
}

TEST(ReadTextFile, BinaryDataAndLongLines)
{
    // No crash, no endless loop; every line holds only tabs and printable units.
    for (const QString &line : ReadAll(Fixture("binary.dat")))
        for (QChar c : line)
            EXPECT_TRUE(c == QChar('\t') || c.unicode() >= 32);

    QTemporaryDir dir;
    const QString name = dir.filePath("long.txt");
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // This one line takes 48 fills of the default 65536-byte buffer and has to be joined across
    // all of them.
    out.write(QByteArray(3 * 1024 * 1024, '7'));
    out.write("\n1;2");
    out.close();
    const QStringList lines = ReadAll(name);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), 3 * 1024 * 1024);
    EXPECT_EQ(lines[1], "1;2");
}

TEST(ReadFileStream, BinaryReads)
{
    TReadFileStream f(Fixture("utf16le_bom_crlf.csv"), 16);
    EXPECT_EQ(f.ReadWord(), 0xFEFF);
    EXPECT_EQ(f.ReadInteger(), int32_t(0x003B0078)); // "x;"
    // Unlike in the text reader, Reset goes back to byte 0, so the mark is read again as the low
    // word: FF FE 78 00 3B 00 B5 00, lowest byte first, is 0x00B5003B0078FEFF.
    f.Reset();
    EXPECT_EQ(f.ReadInt64(), int64_t(0x00B5003B0078FEFFLL));
    char rec[3];
    f.ReadRecord(rec, 3);
    EXPECT_EQ(QByteArray(rec, 3), QByteArray("\r\0\n", 3));
}

TEST(ReadTextFile, MissingFileThrowsWithItsName)
{
    // Caught by hand because the message is checked too; EXPECT_THROW looks at the type only.
    try {
        TReadTextFile f(Fixture("does_not_exist.csv"));
        FAIL() << "no error";
    } catch (const EFileError &e) {
        EXPECT_TRUE(e.Message.contains("does_not_exist.csv"));
    }
    EXPECT_THROW(TReadTextFile(QDir::tempPath()), EFileError);
}

TEST(ReadTextFile, BulkReadingMatchesLineReading)
{
    // Random lines with every kind of line end, tabs, dropped control characters and bytes beyond
    // ASCII, read with buffers that cut them anywhere: the bulk path must give the same lines.
    QTemporaryDir dir;
    const QString name = dir.filePath("mixed.txt");
    QByteArray bytes;
    QRandomGenerator rng(11);
    const char *ends[] = {"\n", "\r", "\r\n", "\f", "\r\n\n", "\0"};
    for (int i = 0; i < 3000; ++i) {
        const int len = int(rng.bounded(40));
        for (int k = 0; k < len; ++k) {
            const int r = int(rng.bounded(100));
            bytes += r < 2 ? char(1) : r < 4 ? '\t' : r < 6 ? char(0xE4) : char('0' + rng.bounded(10));
        }
        const char *e = ends[rng.bounded(6)];
        // strlen gives 0 for the NUL entry, so its one byte is counted by hand.
        bytes.append(e, e[0] == 0 ? 1 : qsizetype(strlen(e)));
    }
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    for (int buf : {16, 61, 4096, 65536}) {
        // Equal buffers give both readers the same extra line at the end, if there is one, so Eof
        // can be compared without trimming.
        TReadTextFile a(name, buf), b(name, buf);
        QString line, wide;
        QByteArrayView ascii;
        int n = 0;
        while (!a.Eof() && n < 100000) {
            ASSERT_FALSE(b.Eof()) << "buffer " << buf << " line " << n;
            a.ReadString(line);
            // True means the line is in ascii, false that it is in wide. ascii is only a view, so
            // it is copied into a QString before the next read.
            const QString bulk = b.ReadAsciiOrString(ascii, wide) ? QString::fromLatin1(ascii) : wide;
            ASSERT_EQ(bulk, line) << "buffer " << buf << " line " << n;
            ASSERT_EQ(a.Delimiter(), b.Delimiter()) << "buffer " << buf << " line " << n;
            ++n;
        }
        EXPECT_TRUE(b.Eof());
        // Each of the 3000 rounds writes a line end and few of them merge (an LF right after a
        // CR), so a much lower count means that reading stopped early.
        EXPECT_GT(n, 2500);
    }
}

TEST(ReadTextFile, Utf16LinesAcrossBufferBoundaries)
{
    // Random UTF-16 lines against the reading rules applied to the units directly.
    QTemporaryDir dir;
    const QString name = dir.filePath("wide.txt");
    QRandomGenerator rng(12);
    std::u16string units;
    const char16_t pool[] = {u'1', u'2', u';', u'\t', u'\u00B5', u'\u20AC', 1, 10, 12, 13, 0};
    for (int i = 0; i < 20000; ++i)
        units += pool[rng.bounded(int(std::size(pool)))];
    QByteArray bytes("\xFF\xFE", 2);
    for (char16_t u : units) {
        // Low byte first, as the FF FE mark says: U+20AC is written as AC 20.
        bytes += char(u & 0xFF);
        bytes += char(u >> 8);
    }
    QFile out(name);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();

    QStringList expected;
    QString cur;
    char16_t delim = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // delim stays 13 here, so CR LF LF is one line end. A unit in between clears it: CR, 1, LF
        // ends two lines, although the 1 itself is dropped.
        if (u == 10 && delim == 13)
            continue;
        delim = 0;
        if (u == 0 || u == 10 || u == 12 || u == 13) {
            expected << cur;
            cur.clear();
            delim = u;
        } else if (u == 9 || u >= 32) {
            cur += QChar(u);
        }
    }
    if (!cur.isEmpty())
        expected << cur;
    // With 17 or 4097 bytes a refill can fall between the two bytes of a unit.
    for (int buf : {16, 17, 4097, 65536}) {
        const QStringList got = ReadAll(name, buf);
        EXPECT_EQ(WithoutTrailingEmpty(got), WithoutTrailingEmpty(expected)) << "buffer " << buf;
    }
}
