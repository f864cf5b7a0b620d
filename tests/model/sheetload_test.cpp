// Sheet files read as they are inflated against the same files read whole: the row scanner over
// documents cut into pieces of every small size, and whole sheets (fixtures, examples, random
// tables and hand-made documents of awkward shapes) loaded both ways and compared byte for byte.
#include "model/archive.h"
#include "model/fileformat.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/xmlutils.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

struct TRecordedRows final : IXmlRowSink
{
    std::vector<std::vector<std::string>> Runs;
    void BeginRun(uint64_t) override { Runs.emplace_back(); }
    void Row(const char *text, uint64_t) override { Runs.back().emplace_back(text); }
};

// Streams Document in pieces of Piece bytes; on success returns the tree with the streamed rows put
// back as children, written out, and "-" when the stream gave up.
std::string streamed(const std::string &document, size_t piece)
{
    TRecordedRows sink;
    TXmlRowStream stream("Data", "V", sink);
    bool ok = true;
    for (size_t at = 0; ok && at < document.size(); at += piece)
        ok = stream.Feed(document.data() + at, std::min(piece, document.size() - at));
    pugi::xml_document doc;
    TXmlRows rows;
    if (!ok || !stream.Finish() || !stream.Parse(doc, rows))
        return "-";
    std::vector<const char *> names;
    for (const TXmlRowRun &run : rows.Runs)
        names.push_back(run.Name);
    EXPECT_EQ(rows.Runs.size(), sink.Runs.size());
    std::vector<pugi::xml_node> stack{doc};
    while (!stack.empty()) {
        pugi::xml_node node = stack.back();
        stack.pop_back();
        for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
            stack.push_back(c);
        for (size_t i = 0; i < names.size(); ++i) {
            if (node.name() == names[i] && i < sink.Runs.size()) {
                for (const std::string &text : sink.Runs[i])
                    node.append_child("V").text().set(text.c_str());
            }
        }
    }
    const QByteArray out = XmlSaveDocument(doc);
    return std::string(out.constData(), size_t(out.size()));
}

std::string whole(const std::string &document)
{
    pugi::xml_document doc;
    if (!XmlParseDocument(doc, QByteArray::fromStdString(document)))
        return "-";
    const QByteArray out = XmlSaveDocument(doc);
    return std::string(out.constData(), size_t(out.size()));
}

const std::string Head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<Tavex-Data>\n";

TEST(XmlRowStream, ReadsAsTheWholeTreeInPiecesOfAnySize)
{
    struct TCase
    {
        const char *name;
        std::string body;
        bool streams; // false: the caller must read the document whole
    };
    const TCase cases[] = {
        {"rows", "<Data>\n  <V>1 2</V>\n  <V>3.5 -4</V>\n</Data><Columns>3</Columns>", true},
        {"two runs and markup between",
         "<A><Data><V>1</V></Data></A><!-- <Data><V>9</V></Data> --><B><Data>\n<V>x y</V><V>2</V></Data></B>",
         true},
        {"markup that only looks like rows", "<?pi <Data><V>1</V></Data>?><![CDATA[<Data><V>2</V></Data>]]>",
         true},
        {"empty and blank data", "<Data/><Data>  </Data><Data></Data>", true},
        {"rows behind a comment stay in the tree", "<Data><!-- c --><V>1</V></Data>", true},
        {"a reference in the first row", "<Data><V>1&amp;2</V><V>3</V></Data>", true},
        {"another element first", "<Data><W>1</W><V>2</V></Data>", true},
        {"Latin-1 before the rows",
         "<Description>Gr\xfc\xdf\x65</Description><Data><V>1 2</V></Data><E>\xe9</E>", true},
        {"an attribute leaves the rest to the tree", "<E a=\"1\"/><Data><V>1</V></Data>", true},
        {"a comment after rows", "<Data><V>1</V><!-- c --><V>2</V></Data>", false},
        {"a reference after rows", "<Data><V>1</V><V>&lt;</V></Data>", false},
        {"a carriage return after rows", "<Data><V>1</V><V>2\r3</V></Data>", false},
        {"another element after rows", "<Data><V>1</V><W>2</W></Data>", false},
        {"a byte beyond ASCII in a row", "<Data><V>1\xe9</V></Data>", false},
        {"cut off inside the rows", "<Data><V>1</V><V>2", false},
    };
    for (const TCase &c : cases) {
        const bool cut = std::string(c.name).starts_with("cut");
        const std::string document = Head + "<Sheet>" + c.body + (cut ? "" : "</Sheet>\n</Tavex-Data>\n");
        const std::string expected = c.streams ? whole(document) : "-";
        ASSERT_NE(c.streams ? expected : "", "-") << c.name;
        for (size_t piece :
             {size_t(1), size_t(2), size_t(3), size_t(7), size_t(13), size_t(64), document.size()})
            EXPECT_EQ(streamed(document, piece), expected) << c.name << ", pieces of " << piece;
    }
    // Documents that do not start with "<" (a byte-order mark, UTF-16) are left to the whole reading.
    EXPECT_EQ(streamed("\xef\xbb\xbf" + Head + "<Sheet/></Tavex-Data>", 5), "-");
}

// Loads File both ways and compares everything a user could tell apart.
void expectSameLoad(const QString &file, const char *what)
{
    TMessageRecorder streamedMessages, wholeMessages;
    TSheet streamedSheet, wholeSheet;
    {
        TScopedMessages scoped(&streamedMessages);
        streamedSheet.LoadFromFile(file);
    }
    {
        TScopedMessages scoped(&wholeMessages);
        wholeSheet.LoadFromFileWhole(file);
    }
    EXPECT_EQ(streamedSheet.SaveToStreamWhole(), wholeSheet.SaveToStreamWhole()) << what;
    EXPECT_EQ(streamedSheet.SaveHistoryDocument(), wholeSheet.SaveHistoryDocument()) << what;
    EXPECT_EQ(streamedSheet.LoadFailed(), wholeSheet.LoadFailed()) << what;
    EXPECT_EQ(streamedSheet.UnreadValues(), wholeSheet.UnreadValues()) << what;
    EXPECT_EQ(streamedSheet.Filename(), wholeSheet.Filename()) << what;
    EXPECT_EQ(streamedMessages.Errors, wholeMessages.Errors) << what;
}

TEST(SheetLoad, FixturesAndExamplesLoadAsWhenReadWhole)
{
    int count = 0;
    for (const QString &folder : {QStringLiteral(TAVEX_FIXTURES "/sheets/broken"),
                                  QStringLiteral(TAVEX_FIXTURES "/../../examples")}) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.xtv")}, QDir::Files)) {
            expectSameLoad(dir.filePath(name), name.toUtf8().constData());
            ++count;
        }
    }
    EXPECT_GE(count, 10);
}

// Tables of every layout with random and special values, saved and loaded back both ways.
TEST(SheetLoad, RandomTablesLoadAsWhenReadWhole)
{
    const TDataCols layouts[] = {{dcValX, dcValY},
                                 {dcValX, dcValY, dcErrSY},
                                 {dcValX, dcValY, dcErrAY},
                                 {dcValX, dcErrSX, dcValY},
                                 {dcValX, dcErrAX, dcValY, dcErrAY},
                                 {dcValX, dcErrSX, dcValY, dcErrSY},
                                 {dcTime, dcValY},
                                 {dcTime, dcValY, dcErrAY},
                                 {dcValY},
                                 {dcValX},
                                 {}};
    const double special[] = {0.0,
                              -0.0,
                              1.5,
                              -2.25e-300,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              45678.5};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::mt19937 rng(11);
    for (int round = 0; round < 4; ++round) {
        TSheet sheet;
        TChart *chart = sheet.AddChart();
        chart->AddAxis(atHorz);
        chart->AddAxis(atVert);
        for (const TDataCols &cols : layouts) {
            TCurveItem *curve = chart->AddCurve();
            curve->DataTable.DataCols = cols;
            const int rows = round == 3 ? 6000 : int(rng() % 200);
            for (int i = 0; i < rows; ++i) {
                auto v = [&] {
                    return rng() % 4 == 0 ? special[rng() % std::size(special)]
                                          : std::ldexp(double(rng()) - 2e9, int(rng() % 60) - 30);
                };
                TData d{{v(), v()}, {v(), v()}, {v(), v()}};
                if (cols.contains(dcTime))
                    d.Val.X = 40000 + double(rng() % 86400) / 86400;
                curve->DataTable.Data.push_back(d);
            }
            curve->DataTable.Count = int32_t(curve->DataTable.Data.size());
        }
        const QString file = dir.filePath(QStringLiteral("random%1.xtv").arg(round));
        ASSERT_TRUE(sheet.SaveToFile(file));
        expectSameLoad(file, "random tables");
    }
}

// Documents no writer of the program makes, but a file may hold: rows with missing, extra and
// unreadable numbers under every layout, "Columns" before "Data", date-time rows whose first row is
// a plain number, rows beyond ASCII, a description in Latin-1.
TEST(SheetLoad, HandMadeDocumentsLoadAsWhenReadWhole)
{
    const char *rows[] = {"<V>1 2</V>",       "<V>1.5 -2 3 4 5 6 7 8</V>",
                          "<V></V>",          "<V>  7\t8 </V>",
                          "<V>x 2</V>",       "<V>1e400 2</V>",
                          "<V>0x10 1,5</V>",  "<V>2024-02-29_12:00:00 5 1 2</V>",
                          "<V>3 nan inf</V>", "<V>-0 .5 5. 1e-5</V>"};
    // Column sets in hexadecimal: x y; with a symmetric, an asymmetric y error; a symmetric x error;
    // both errors; y alone; none; date-time and y; with an asymmetric y error; x alone.
    const char *columns[] = {"3", "13", "23", "7", "1B", "2", "0", "42", "62", "1"};
    // Date-time rows keep to texts that read the same at any moment of a day: an unreadable one
    // reads as now.
    const char *timeRows[] = {"<V>2024-02-29_12:00:00 5 1 2</V>", "<V>5 2</V>", "<V>12:30:00 4 x</V>",
                              "<V>2020-01-01_00:00:00</V>"};
    struct TShape
    {
        const char *name;
        bool columnsFirst;
        int firstRow; // index into rows of the first row
    };
    const TShape shapes[] = {{"columns after data", false, 0},
                             {"columns before data", true, 0},
                             {"a date first", false, 7},
                             {"an unreadable first", false, 4},
                             {"nothing first", false, 2}};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const TShape &shape : shapes) {
        for (const char *cols : columns) {
            const bool time = cols[0] == '4' || cols[0] == '6';
            std::string data = "<Data>\n";
            data +=
                std::string("      ") + (time ? timeRows[shape.firstRow % 2] : rows[shape.firstRow]) + "\n";
            for (const char *row : time ? std::vector<const char *>(std::begin(timeRows), std::end(timeRows))
                                        : std::vector<const char *>(std::begin(rows), std::end(rows)))
                data += std::string("      ") + row + "\n";
            data += "    </Data>\n";
            const std::string columnsElement = std::string("<Columns>") + cols + "</Columns>\n";
            const std::string document =
                Head +
                "<Sheet><Description>Gr\xfc\xdf\x65</Description><Count>1</Count><Chart000><Count>3</Count>"
                "<Item000><Type>Axis</Type><ID>$100</ID></Item000>"
                "<Item001><Type>Axis</Type><ID>$101</ID><SubType>1</SubType></Item001>"
                "<Item002><Type>Curve</Type><XAxis>$100</XAxis><YAxis>$101</YAxis>" +
                (shape.columnsFirst ? columnsElement + data : data + columnsElement) +
                "</Item002></Chart000></Sheet></Tavex-Data>\n";
            const QString file = dir.filePath(QStringLiteral("hand%1.xtv").arg(n++));
            {
                TZipWriter zip(file);
                ASSERT_TRUE(zip.Open());
                ASSERT_TRUE(
                    zip.AddEntry(QStringLiteral("TavexData.xml"), QByteArray::fromStdString(document)));
                ASSERT_TRUE(zip.Commit());
            }
            expectSameLoad(file, (std::string(shape.name) + ", columns " + cols).c_str());
        }
    }
}

} // namespace
