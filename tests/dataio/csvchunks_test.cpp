// The chunked reading of large files against the line-by-line reader: the same records, statistics,
// questions (line numbers, in order) and answers, on the import fixtures and on seeded random files
// full of line-end and encoding oddities. Chunks are forced on small files by the thresholds.
#include "dataio/csvimport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Holds what one import run leaves behind, so that two runs over the same file can be compared as
// a whole. Run() fills it and ExpectSameAsLines() compares a chunked outcome with the line-by-line
// one.
struct TOutcome
{
    TImportResult Result = irFileError;
    TDataArray Data;
    TImportStats Stats;
    std::vector<int> Questions;

    // The sizes are compared before memcmp, so its length is valid for both arrays, and empty
    // arrays skip it because their data pointer may be null. The comparison is bytewise, hence
    // stricter than ==: 0.0 and -0.0 count as different. A field added to TImportStats takes part
    // only once it is listed here.
    bool operator==(const TOutcome &o) const
    {
        return Result == o.Result && Data.size() == o.Data.size() &&
               (Data.empty() || std::memcmp(Data.data(), o.Data.data(), Data.size() * sizeof(TData)) == 0) &&
               Stats.Lines == o.Stats.Lines && Stats.Records == o.Stats.Records &&
               Stats.Dropped == o.Stats.Dropped && Stats.ShortLines == o.Stats.ShortLines &&
               Questions == o.Questions;
    }
};

// Chunks 0: line by line; otherwise that many chunks whatever the size. CancelAt: the question
// (counted from 1) answered Yes; 0 answers No to all.
TOutcome Run(TColumnImport imp, const QString &file, int chunks, int cancelAt = 0)
{
    TOutcome o;
    // The importer was passed by value, so the thresholds and the callback set here do not reach
    // the caller's object. The largest qint64 puts chunking out of reach of real file sizes, while
    // 1 opens it to the smallest fixture.
    imp.ChunkedFrom = chunks == 0 ? std::numeric_limits<qint64>::max() : 1;
    imp.Chunks = chunks;
    // The question is stored before it is counted, so the size is at least 1 at the comparison:
    // cancelAt 2 gives false, then true, and cancelAt 0 never matches.
    imp.OnLineError = [&o, cancelAt](int nr) {
        o.Questions.push_back(nr);
        return int(o.Questions.size()) == cancelAt;
    };
    // Both runs start from the same three records, so a failing run that alone alters them shows
    // up as a difference.
    o.Data = {{{-1, -1}, {-1, -1}, {-1, -1}}}; // must stay unless the import succeeds
    o.Result = imp.Import(file, o.Data, &o.Stats);
    return o;
}

std::string Describe(const TColumnImport &imp, const TOutcome &a, const TOutcome &b)
{
    // Each arg() call fills the lowest-numbered marker left, so the calls must stay in marker
    // order. In each pair the first number belongs to a. Result, ShortLines and the record values
    // are not printed: if all pairs agree in a failure message, the difference lies there or in
    // the question numbers.
    return QStringLiteral("sep %1 quote %2 dec %3 first %4 reduce %5 x %6 y %7/%8/%9: lines %10/%11 "
                          "records %12/%13 dropped %14/%15 questions %16/%17")
        .arg(imp.Format.ColSeparator)
        .arg(imp.Format.QuoteChar.isNull() ? QStringLiteral("none") : QString(imp.Format.QuoteChar))
        .arg(imp.Format.DecSeparator)
        .arg(imp.Settings.FirstLine)
        .arg(imp.Settings.Reduce)
        .arg(imp.Settings.XCols.icV)
        .arg(imp.Settings.YCols.icV)
        .arg(imp.Settings.YCols.icP)
        .arg(imp.Settings.YCols.icM)
        .arg(a.Stats.Lines)
        .arg(b.Stats.Lines)
        .arg(a.Stats.Records)
        .arg(b.Stats.Records)
        .arg(a.Stats.Dropped)
        .arg(b.Stats.Dropped)
        .arg(a.Questions.size())
        .arg(b.Questions.size())
        .toStdString();
}

void ExpectSameAsLines(const TColumnImport &imp, const QString &file, const std::string &what)
{
    const TOutcome lines = Run(imp, file, 0);
    // One chunk takes the chunked path without splitting the file; the larger counts move the
    // boundaries to different places. EXPECT lets the remaining counts run after a mismatch.
    for (int chunks : {1, 2, 3, 7}) {
        const TOutcome chunked = Run(imp, file, chunks);
        EXPECT_TRUE(chunked == lines)
            << what << ", " << chunks << " chunks: " << Describe(imp, lines, chunked);
    }
    // A Yes to the second question stops both after the same questions, with the data untouched.
    if (lines.Questions.size() >= 2) {
        // The first question gets No and the second Yes, so a chunked run that asked in another
        // order or went on asking would differ. Only b is checked for irCancelled; the comparison
        // below extends that to a.
        const TOutcome a = Run(imp, file, 0, 2), b = Run(imp, file, 3, 2);
        EXPECT_EQ(b.Result, irCancelled) << what;
        EXPECT_TRUE(a == b) << what << ", cancelled: " << Describe(imp, a, b);
    }
}

TColumnImport Importer(QChar sep, QChar dec, QChar quote, int firstLine, int reduce, TImportCols x,
                       TImportCols y)
{
    TColumnImport imp;
    imp.Format.ColSeparator = sep;
    imp.Format.DecSeparator = dec;
    imp.Format.QuoteChar = quote;
    imp.Settings.FirstLine = firstLine;
    imp.Settings.Reduce = reduce;
    imp.Settings.XCols = x;
    imp.Settings.YCols = y;
    return imp;
}

TEST(ChunkedImport, FixturesReadAsLineByLine)
{
    // TAVEX_FIXTURES must be a string literal, since it is joined with the path at compile time.
    // QDir::Files leaves out subfolders, and the check for an empty list keeps a wrong path from
    // passing with no file read.
    const QDir dir(QStringLiteral(TAVEX_FIXTURES "/import"));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        const QString file = dir.filePath(name);
        for (const QChar sep : {QChar(u';'), QChar(u','), QChar(u' '), QChar(u'\t')})
            for (const QChar dec : {QChar(u'.'), QChar(u',')})
                for (const int first : {1, 2, 4}) {
                    const TColumnImport imp =
                        Importer(sep, dec, QChar(u'"'), first, first == 4 ? 2 : 1, {1, 0, 0}, {2, 3, 0});
                    ExpectSameAsLines(imp, file, name.toStdString());
                }
    }
}

// Random bytes drawn mostly from what data files hold, with every line end, dropped control
// characters, 8-bit and UTF-8 letters, a byte-order mark now and then, and sizes that end exactly
// at the line reader's buffer.
QByteArray RandomFile(std::mt19937 &rng)
{
    // The loop below recognises the zero byte by its position, 21, so an entry inserted or removed
    // before it means changing that index too.
    static const char *const pieces[] = {"0",
                                         "1",
                                         "2",
                                         "5",
                                         "9",
                                         ",",
                                         ".",
                                         ";",
                                         " ",
                                         "\t",
                                         "\"",
                                         "e",
                                         "-",
                                         "+",
                                         "k",
                                         "\r",
                                         "\n",
                                         "\r\n",
                                         "\n\n",
                                         "\r\n\n",
                                         "\f",
                                         std::string("\0", 1).c_str(),
                                         "\x01",
                                         "\x1f",
                                         "\x85",
                                         "\xe9",
                                         "\xc3\xa9",
                                         "\xc2\xb5",
                                         "m",
                                         "12,5;3,25\n",
                                         "1.5;2.25;0.5\r\n",
                                         "x;y\n",
                                         "\"1;5\";2\n"};
    QByteArray bytes;
    if (rng() % 5 == 0)
        bytes = "\xEF\xBB\xBF";
    // The length is a lower limit from 0 to 399 that includes the mark; the last piece may run
    // past it. Without a mark, 0 gives an empty file.
    const int length = int(rng() % 400);
    std::uniform_int_distribution<int> pick(0, int(std::size(pieces)) - 1);
    while (bytes.size() < length) {
        // Appending a C string stops at its first zero byte, so the zero byte has to be added as a
        // single character.
        const int i = pick(rng);
        if (i == 21)
            bytes.append('\0');
        else
            bytes.append(pieces[i]);
    }
    if (rng() % 6 == 0) {
        // Exactly one or two buffers of the line reader after the mark, ending in a line end.
        const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        // The target is 65536 or 131072 bytes, plus 3 with a mark, and has to follow the line
        // reader's buffer size.
        const qsizetype target = bom + 65536 * qsizetype(1 + rng() % 2);
        while (bytes.size() < target)
            bytes.append("3,5;4,75;1\n");
        // Truncating can cut the 11-byte filler row anywhere, so the last byte is then overwritten
        // to fix how the file ends.
        bytes.truncate(target);
        bytes[target - 1] = "\n\r\f"[rng() % 3];
    }
    return bytes;
}

TEST(ChunkedImport, RandomFilesReadAsLineByLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("random.csv"));
    // The fixed seed makes a round repeatable with the same build, so the round number in a
    // failure leads back to its file. An added or removed draw changes the rounds after it.
    std::mt19937 rng(20261215);
    for (int round = 0; round < 300; ++round) {
        const QByteArray bytes = RandomFile(rng);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // QFile buffers its writes; closing puts the bytes on disk before the importer opens the
        // same path.
        f.close();
        const QChar seps[] = {u';', u',', u' '};
        const QChar quotes[] = {QChar(), QChar(u'"')};
        // The value column of Y runs from 1 to 3, so it can coincide with X, which stays at column
        // 1. A null quote character stands for a file read without quoting.
        const TColumnImport imp = Importer(
            seps[rng() % 3], rng() % 2 ? QChar(u',') : QChar(u'.'), quotes[rng() % 2], int(1 + rng() % 4),
            int(1 + rng() % 3), {1, int(rng() % 4), 0}, {int(1 + rng() % 3), int(rng() % 4), int(rng() % 3)});
        ExpectSameAsLines(imp, file, "round " + std::to_string(round));
        // The first failing round ends the test, which keeps one defect from being reported up to
        // 300 times.
        if (HasFailure())
            break;
    }
}

} // namespace
