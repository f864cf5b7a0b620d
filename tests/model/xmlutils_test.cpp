/*
 * Exercises the XML reading and writing helpers and the ZIP archive class together with its CRC
 * routine. The XML tests parse small literal documents and check how defaults, number texts,
 * encodings and broken input are handled, then write a document and read it back. The archive
 * tests build an archive in memory or on disk, reopen it with a second object and read entries by
 * name under a size limit. An archive object is opened for writing, filled, and then finished or
 * committed, in that order.
 */
#include "model/archive.h"
#include "model/xmlutils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The caller must keep the returned document in a variable, because node handles point into it and
// do not keep it alive. A parse failure is recorded together with the text, but the calling test
// goes on.
pugi::xml_document parse(const QByteArray &text)
{
    pugi::xml_document doc;
    EXPECT_TRUE(XmlParseDocument(doc, text)) << text.constData();
    return doc;
}

} // namespace

TEST(XmlUtils, ReadsChildrenWithDefaults)
{
    // The root has six children, at positions 0 to 5. Each one stands for a case: a repeated name,
    // an empty element, a number after a blank, a hexadecimal number, and blanks only.
    const auto doc = parse("<r><A>x</A><B></B><A>second</A><N> 12</N><H>$FFFFFFFF</H><S>  </S></r>");
    const TXmlNode r = doc.document_element();
    EXPECT_EQ(XmlReadString(r, "A", "d"), "x");  // first of two
    EXPECT_EQ(XmlReadString(r, "B", "d"), "");   // existing empty child is not missing
    EXPECT_EQ(XmlReadString(r, "a", "d"), "d");  // names are case-sensitive
    EXPECT_EQ(XmlReadString(r, "S", "d"), "  "); // blanks-only text survives
    // Positions count children of every name, so 2 is the second A, which the lookup by name does
    // not reach.
    EXPECT_EQ(XmlReadStringAt(r, 2, "d"), "second");
    EXPECT_EQ(XmlReadStringAt(r, -1, "d"), "d");
    EXPECT_EQ(XmlReadStringAt(r, 6, "d"), "d");
    EXPECT_EQ(XmlReadInt(r, "N", 0), 12);
    // Eight hexadecimal digits fill all 32 bits and are taken as two's complement, so $FFFFFFFF is
    // -1.
    EXPECT_EQ(XmlReadInt(r, "H", 0), -1);
    // A text that is no number counts like a missing child: the default comes back, not 0.
    EXPECT_EQ(XmlReadInt(r, "A", 7), 7);
    EXPECT_EQ(XmlReadInt(r, "B", 7), 7);
    EXPECT_EQ(XmlReadInt(r, "Missing", 7), 7);
    EXPECT_FALSE(XmlGetChild(r, "Missing"));
    EXPECT_TRUE(XmlGetChild(r, "N"));
}

TEST(XmlUtils, IntegerAndBooleanTexts)
{
    struct IntCase
    {
        const char *text;
        bool ok;
        int32_t value;
    };
    // Decimal texts must fit the signed range, so 2147483648 fails. Hexadecimal ones may use all
    // 32 bits: $80000000 is accepted as INT32_MIN, while $100000000 needs a 33rd bit and fails.
    // The whole text has to be used up, which rules out "12a" and "1.5".
    const IntCase ints[] = {
        {"0", true, 0},
        {"-5", true, -5},
        {"+7", true, 7},
        {"  42", true, 42},
        {"$1F", true, 31},
        {"$80000000", true, INT32_MIN},
        {"-$10", true, -16},
        {"0x10", true, 16},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"$100000000", false, 0},
        {"", false, 0},
        {"$", false, 0},
        {"1.5", false, 0},
        {"12a", false, 0},
        {"-", false, 0},
    };
    for (const auto &c : ints) {
        int32_t v = 0;
        EXPECT_EQ(XmlTextToInt(c.text, v), c.ok) << c.text;
        // The value is compared only after a success; what a failed conversion leaves in v is not
        // fixed here.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    struct BoolCase
    {
        const char *text;
        bool ok;
        bool value;
    };
    // The words are matched without regard to case; otherwise the text is read as a number, and
    // anything but zero is true. "0.0" shows that reals count too, although the integer reader
    // refuses "1.5".
    const BoolCase bools[] = {{"true", true, true}, {"FALSE", true, false}, {"True", true, true},
                              {"-1", true, true},   {"0", true, false},     {"2", true, true},
                              {"0.0", true, false}, {"yes", false, false},  {"", false, false}};
    for (const auto &c : bools) {
        bool v = false;
        EXPECT_EQ(XmlTextToBool(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
    // Each default is the opposite of a plausible wrong answer: "TRUE" must win over false, and
    // the unreadable "maybe" must give way to true.
    const auto doc = parse("<r><T>TRUE</T><X>maybe</X></r>");
    EXPECT_TRUE(XmlReadBool(doc.document_element(), "T", false));
    EXPECT_TRUE(XmlReadBool(doc.document_element(), "X", true));
    EXPECT_FALSE(XmlReadBool(doc.document_element(), "Missing", false));
}

TEST(XmlUtils, WritesLatin1WithCharacterReferences)
{
    pugi::xml_document doc;
    const TXmlNode root = XmlCreateDocument(doc, "Root");
    // The first letter exists in Latin-1, the euro sign and alpha do not, and the last three
    // characters are markup, so all three ways of writing a character occur in one text.
    XmlWriteValue(root, "Text", QString::fromUtf8("é € α <&>"));
    XmlWriteValue(root, "Int", int32_t(-3));
    XmlWriteValue(root, "Bool", true);
    // In C++ a string literal converts to bool before it converts to QString. Without an overload
    // that takes it, this would be written as "true".
    XmlWriteValue(root, "Lit", "abc");
    XmlAddNode(root, "Empty");
    const QByteArray out = XmlSaveDocument(doc);
    EXPECT_TRUE(out.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << out.constData();
    // The first letter becomes the single byte E9. Characters outside Latin-1 become decimal
    // references: U+20AC is 8364 and U+03B1 is 945.
    EXPECT_TRUE(out.contains("<Text>\xE9 &#8364; &#945; &lt;&amp;&gt;</Text>")) << out.constData();
    EXPECT_TRUE(out.contains("<Int>-3</Int>"));
    EXPECT_TRUE(out.contains("<Bool>true</Bool>"));
    EXPECT_TRUE(out.contains("<Lit>abc</Lit>"));
    EXPECT_TRUE(out.contains("\n  <Int>")); // indented

    pugi::xml_document back;
    ASSERT_TRUE(XmlParseDocument(back, out));
    EXPECT_EQ(XmlReadString(back.document_element(), "Text", ""), QString::fromUtf8("é € α <&>"));
    // The element was written without text, so it is found and gives an empty string; the default
    // "d" would mean it got lost.
    EXPECT_EQ(XmlReadString(back.document_element(), "Empty", "d"), "");
}

TEST(XmlUtils, ReadsDeclaredEncodings)
{
    const QString e = QString::fromUtf8("é");
    // The same letter is one byte (E9) in Latin-1 and two (C3 A9) in UTF-8. The encoding name
    // works in either case, and the last text has no declaration, only a byte order mark.
    for (const QByteArray &text :
         {QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><A>\xE9</A></r>"),
          QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r><A>\xE9</A></r>"),
          QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r><A>\xC3\xA9</A></r>"),
          QByteArray("\xEF\xBB\xBF<r><A>\xC3\xA9</A></r>")}) {
        const auto doc = parse(text);
        EXPECT_EQ(XmlReadString(doc.document_element(), "A", ""), e) << text.constData();
    }
}

// Parsing in place skips the conversion only for pure ASCII; the scan for other bytes goes in blocks,
// so one Latin-1 byte must be found in every lane of a block and in the tail.
TEST(XmlUtils, InPlaceParsingFindsALatin1ByteAnywhere)
{
    // Each round moves the byte one place further, through 40 neighbouring positions, so it meets
    // different places in a block and in the remainder behind the last full block.
    for (int pad = 0; pad < 40; ++pad) {
        QByteArray text =
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r><A>" + QByteArray(pad, 'x') + "\xE9</A></r>";
        // Declared after the text and therefore destroyed before it: a document parsed in place
        // may point into that buffer.
        pugi::xml_document doc;
        ASSERT_TRUE(XmlParseDocumentInPlace(doc, text)) << pad;
        EXPECT_EQ(XmlReadString(doc.document_element(), "A", ""), QString(pad, 'x') + QChar(0xE9)) << pad;
    }
}

TEST(XmlUtils, RowScanReadsTruncatedTagsAsTheParser)
{
    // Plain documents that end inside a tag: the quick row scan must come to the parser's verdict
    // (and the parser's tree where there is one).
    const char *const texts[] = {"</",
                                 "<",
                                 "</ ",
                                 "</a",
                                 "<a/",
                                 "<r></",
                                 "<r><Data><V>1</V></",
                                 "<r><Data><V>1</V></Data",
                                 "<r><Data><V>1</V></Data></r>",
                                 "<r><Data><V>1</V><V>2</V></Data></r>"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        pugi::xml_document plain, scanned;
        // The ordinary parser supplies the expected verdict, so the table needs none of its own
        // and the two readers cannot drift apart unnoticed.
        const bool expected = XmlParseDocument(plain, QByteArray(text));
        // The row scan gets its own copy, because it takes the buffer by reference and the
        // ordinary parser must not see any change to it.
        QByteArray data(text);
        TXmlRows rows;
        EXPECT_EQ(XmlParseDocumentRows(scanned, data, "Data", "V", rows), expected);
    }
}

TEST(XmlUtils, NoEntityExpansionAndBrokenInput)
{
    // Entities declared in a DTD are neither expanded nor fetched.
    const auto doc = parse("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x \"boom\"><!ENTITY e SYSTEM "
                           "\"file:///etc/passwd\">]><r><A>&x;&e;</A></r>");
    // Both references stay in the text as they were written, so neither the declared word nor the
    // content of the named file turns up.
    EXPECT_EQ(XmlReadString(doc.document_element(), "A", ""), "&x;&e;");

    // The cases are no input at all, a wrong closing tag, control bytes and a closing tag cut
    // short. The byte case passes its length, since a plain string would end at the leading zero
    // byte. The number in the last one is just above U+10FFFF, the end of Unicode.
    for (const QByteArray &bad : {QByteArray(""), QByteArray("<r><A></r>"), QByteArray("\x00\x01\x02", 3),
                                  QByteArray("<r>&#x110000;</r")}) {
        pugi::xml_document d;
        QString error;
        EXPECT_FALSE(XmlParseDocument(d, bad, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(ZipArchive, WritesDeflatedEntriesAndReadsByName)
{
    TZipArchive zip;
    ASSERT_TRUE(zip.OpenWrite());
    const QByteArray big(100000, 'a');
    ASSERT_TRUE(zip.AddEntry("one.bmp", "BMdata"));
    ASSERT_TRUE(zip.AddEntry("TavexData.xml", big));
    EXPECT_FALSE(zip.AddEntry("one.bmp", "again")); // names are unique
    // Through the bare handle, as image items do it.
    EXPECT_TRUE(ZipAddEntry(zip.Handle(), "two.bmp", QByteArray("second")));
    EXPECT_TRUE(ZipHasEntry(zip.Handle(), "two.bmp"));
    // Names are unique through the bare handle too, not just through the class. Both refused
    // additions leave the first content in place, as reading it back shows.
    EXPECT_FALSE(ZipAddEntry(zip.Handle(), "two.bmp", QByteArray("again")));
    QByteArray bytes;
    ASSERT_TRUE(zip.Finish(bytes));
    EXPECT_LT(bytes.size(), 2000); // deflated

    TZipArchive in;
    ASSERT_TRUE(in.OpenReadData(bytes));
    QByteArray data;
    // The number is the largest size the caller accepts, not the expected one: the entry has just
    // 6 bytes.
    EXPECT_TRUE(in.ReadEntry("one.bmp", 100, data));
    EXPECT_EQ(data, "BMdata");
    EXPECT_FALSE(in.ReadEntry("ONE.bmp", 100, data)); // exact names only
    // The limit is inclusive: "second" has exactly 6 bytes and is read.
    EXPECT_TRUE(ZipReadEntry(in.Handle(), "two.bmp", 6, data));
    EXPECT_EQ(data, "second");
    EXPECT_TRUE(in.ReadEntry("TavexData.xml", big.size(), data));
    EXPECT_EQ(data, big);
    // The cap stops an entry that inflates beyond it.
    EXPECT_FALSE(in.ReadEntry("TavexData.xml", big.size() - 1, data));
    // The buffer still held the whole entry from the previous read; a failed read empties it, so
    // no stale or partial content remains.
    EXPECT_TRUE(data.isEmpty());
    EXPECT_FALSE(in.ErrorString().isEmpty());

    TZipArchive broken;
    // The directory of a ZIP file stands at its end, so the first half alone cannot be opened. A
    // leading signature is not enough either.
    EXPECT_FALSE(broken.OpenReadData(bytes.left(bytes.size() / 2)));
    EXPECT_FALSE(broken.OpenReadData("PK\x03\x04 not really"));
}

TEST(ZipArchive, ChecksEntriesByTheirCrc)
{
    // zlib's CRC, bit by bit.
    auto reference = [](uint32_t crc, const unsigned char *p, size_t n) {
        // The value is inverted on entry and again on return, so a finished CRC can be passed in
        // to continue with the next piece of data.
        crc = ~crc;
        for (size_t i = 0; i < n; ++i) {
            crc ^= p[i];
            // 0 - 1 in unsigned arithmetic is all ones and 0 - 0 is zero, so the polynomial is
            // applied exactly when the lowest bit is set, without a branch.
            for (int k = 0; k < 8; ++k)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    uint32_t seed = 1;
    auto next = [&seed] {
        // A fixed seed and wrapping unsigned arithmetic give the same bytes in every run. The top
        // byte is used because the low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        return seed >> 24;
    };
    // This is the published check value of the common CRC-32 for these nine digits; it ties the
    // routine to the standard and not just to the reference above.
    EXPECT_EQ(ZipCrc32(0, "123456789", 9), 0xCBF43926u);
    std::vector<unsigned char> bytes(700);
    for (auto &b : bytes)
        b = static_cast<unsigned char>(next());
    // Every alignment, lengths below and above the folded blocks, continuing from a previous value
    // as the reader does step by step.
    for (size_t offset = 0; offset < 16; ++offset) {
        // Lengths start at 0. As 13 and 16 have no common factor, steps of 13 reach every
        // remainder of a 16-byte block.
        for (size_t n = 0; offset + n <= bytes.size(); n += 13)
            ASSERT_EQ(ZipCrc32(0x12345678u, bytes.data() + offset, n),
                      reference(0x12345678u, bytes.data() + offset, n))
                << offset << " " << n;
    }

    // An entry that takes several reading steps comes back whole; a wrong stored CRC fails it.
    QByteArray doc(700000, Qt::Uninitialized);
    // Random letters from a set of four carry 2 bits each, so the 700000 bytes still take roughly
    // 175000 when compressed and do not collapse like a run of one letter.
    for (char &c : doc)
        c = char('a' + next() % 4);
    TZipArchive zip;
    ASSERT_TRUE(zip.OpenWrite());
    ASSERT_TRUE(zip.AddEntry("TavexData.xml", doc));
    QByteArray archive;
    ASSERT_TRUE(zip.Finish(archive));
    TZipArchive in;
    ASSERT_TRUE(in.OpenReadData(archive));
    QByteArray data;
    EXPECT_TRUE(in.ReadEntry("TavexData.xml", doc.size(), data));
    EXPECT_EQ(data, doc);

    // The CRC sits 14 bytes into the local header and 16 into the central directory entry.
    const qsizetype central = archive.indexOf("PK\x01\x02");
    ASSERT_TRUE(archive.startsWith("PK\x03\x04") && central > 0);
    // Both stored copies get the same flipped bit, so they still agree with each other and the
    // mismatch shows only against the data itself.
    archive[14] = char(archive[14] ^ 1);
    archive[central + 16] = char(archive[central + 16] ^ 1);
    // Opening still succeeds, because the directory is intact; the wrong CRC comes to light when
    // the entry is read.
    ASSERT_TRUE(in.OpenReadData(archive));
    EXPECT_FALSE(in.ReadEntry("TavexData.xml", doc.size(), data));
    EXPECT_TRUE(data.isEmpty());
}

TEST(ZipArchive, CommitReplacesOnlyOnSuccess)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("a.xtv");
    {
        // The inner block closes the file before the archive is committed over it, so the old text
        // is really on disk by then.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    TZipArchive zip;
    ASSERT_TRUE(zip.OpenWrite());
    ASSERT_TRUE(zip.AddEntry("TavexData.xml", "<x/>"));
    ASSERT_TRUE(zip.CommitTo(name));
    TZipArchive in;
    // Reading goes through a second archive object, so the content comes from the file and not
    // from the writer's memory.
    ASSERT_TRUE(in.OpenRead(name));
    QByteArray data;
    EXPECT_TRUE(in.ReadEntry("TavexData.xml", 100, data));
    EXPECT_EQ(data, "<x/>");

    // A target in a folder that does not exist fails and leaves nothing behind.
    TZipArchive z2;
    ASSERT_TRUE(z2.OpenWrite());
    ASSERT_TRUE(z2.AddEntry("TavexData.xml", "<x/>"));
    EXPECT_FALSE(z2.CommitTo(dir.filePath("missing/a.xtv")));
    // The folder still lists just the file from the first commit, so the failed one has left no
    // temporary file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"a.xtv"});
}
