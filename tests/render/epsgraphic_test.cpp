#include "render/epsgraphic.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// An LZW decoder written from the PostScript LZWDecode description (early change), independent of
// the compressor: it is the reference the compressed output must satisfy.
struct TLzwDecoded
{
    std::optional<QByteArray> Data; // empty on a malformed stream
    int FirstTenBitCode = -1;       // index (from 0, Clear included) of the first code read with 10 bits
};

TLzwDecoded LzwDecode(const QByteArray &in)
{
    TLzwDecoded result;
    std::vector<QByteArray> dict;
    auto reset = [&] {
        dict.clear();
        for (int i = 0; i < 256; ++i)
            dict.push_back(QByteArray(1, char(i)));
        dict.emplace_back(); // Clear
        dict.emplace_back(); // End of data
    };
    reset();
    int width = 9;
    qint64 bitPos = 0;
    const qint64 totalBits = qint64(in.size()) * 8;
    auto readCode = [&]() -> int {
        if (bitPos + width > totalBits)
            return -1;
        int v = 0;
        for (int i = 0; i < width; ++i, ++bitPos)
            v = (v << 1) | ((uint8_t(in[bitPos / 8]) >> (7 - bitPos % 8)) & 1);
        return v;
    };
    QByteArray out;
    QByteArray prev;
    bool havePrev = false;
    int codeIndex = 0;
    for (;;) {
        if (width == 10 && result.FirstTenBitCode < 0)
            result.FirstTenBitCode = codeIndex;
        const int code = readCode();
        ++codeIndex;
        if (code < 0)
            return result; // ran out of bits before End of data
        if (code == 256) {
            reset();
            width = 9;
            havePrev = false;
            continue;
        }
        if (code == 257)
            break;
        QByteArray entry;
        if (code < int(dict.size()))
            entry = dict[code];
        else if (code == int(dict.size()) && havePrev)
            entry = prev + prev.left(1);
        else
            return result;
        out += entry;
        if (havePrev)
            dict.push_back(prev + entry.left(1));
        prev = entry;
        havePrev = true;
        // Early change: the width grows when the next code to be added would no longer fit.
        if (int(dict.size()) + 1 >= (1 << width) && width < 12)
            ++width;
    }
    result.Data = out;
    return result;
}

QByteArray Compress(const QByteArray &src)
{
    TLzwCompress lzw;
    EXPECT_TRUE(lzw.LzwCompress(src));
    return lzw.Data();
}

QByteArray RandomBytes(int n, quint32 seed, int alphabet = 256)
{
    QRandomGenerator rng(seed);
    QByteArray b(n, 0);
    for (auto &c : b)
        c = char(rng.bounded(alphabet));
    return b;
}

QImage MonoImage(int w, int h, QList<QRgb> palette, const std::vector<int> &indexes)
{
    QImage img(w, h, QImage::Format_Mono);
    img.setColorTable(palette);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, uint(indexes[size_t(y * w + x)]));
    return img;
}

QByteArray Document(TEpsGraphic &eps, QImage img)
{
    eps.SetCreationDate(QDateTime(QDate(2024, 12, 13), QTime(10, 30)));
    QByteArray doc;
    EXPECT_TRUE(eps.Output(doc, img));
    return doc;
}

// The data between "BeginImg" and "~>".
QByteArray DataPart(const QByteArray &doc)
{
    const qsizetype b = doc.indexOf("BeginImg\n") + 9;
    return doc.mid(b, doc.indexOf("~>") - b);
}

} // namespace

TEST(LzwCompress, EmptyStreamIsClearAndEndOfData)
{
    // 256 and 257 in nine bits each, then the zero bits that push the last byte out.
    EXPECT_EQ(Compress({}), QByteArray("\x80\x40\x40", 3));
    EXPECT_EQ(LzwDecode(Compress({})).Data, QByteArray());
}

TEST(LzwCompress, RoundTripsThroughIndependentDecoder)
{
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"one byte", QByteArray("A")},
        {"repeated byte (KwKwK codes)", QByteArray(5000, 'x')},
        {"text", QByteArray("TOBEORNOTTOBEORTOBEORNOT#").repeated(200)},
        {"random, several table resets", RandomBytes(60000, 1)},
        {"small alphabet, long matches and resets", RandomBytes(200000, 2, 3)},
        {"zeros then random", QByteArray(10000, 0) + RandomBytes(9000, 3)},
    };
    for (const auto &c : cases) {
        const TLzwDecoded d = LzwDecode(Compress(c.data));
        ASSERT_TRUE(d.Data.has_value()) << c.name;
        EXPECT_EQ(*d.Data, c.data) << c.name;
    }
}

TEST(LzwCompress, SwitchesToTenBitsAfterCode511IsAdded)
{
    // 600 pairs of bytes that never repeat: every written code adds one entry, so the code written
    // when entry 511 is added is the 254th after Clear, and the one after it is the first of 10 bits.
    QByteArray src;
    for (int i = 0; i < 600; ++i) {
        src += char(i % 256);
        src += char((i / 256) * 37 + 1);
    }
    const QByteArray out = Compress(src);
    const TLzwDecoded d = LzwDecode(out);
    ASSERT_TRUE(d.Data.has_value());
    EXPECT_EQ(*d.Data, src);
    EXPECT_EQ(d.FirstTenBitCode, 255);
}

TEST(EpsAscii85, GroupsAndZeroRuns)
{
    const struct
    {
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {QByteArray(), "~>\n"},
        {QByteArray(4, 0), "z~>\n"},
        {QByteArray(8, 0), "zz~>\n"},
        // A last group of zeros is written in digits, never as "z".
        {QByteArray(2, 0), "!!!~>\n"},
        {QByteArray("\x00\x00\x00\x00\x00", 5), "z!!~>\n"},
        {QByteArray("Man "), "9jqo^~>\n"},
        {QByteArray("Man a"), "9jqo^@/~>\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TEpsGraphic::Ascii85(c.in), c.out) << c.in.toHex().constData();
}

TEST(EpsAscii85, LinesEndAfterMoreThan79Characters)
{
    // 320 bytes are 80 groups of five characters: five full lines, then the end mark alone.
    const QList<QByteArray> lines = TEpsGraphic::Ascii85(RandomBytes(320, 7)).split('\n');
    ASSERT_EQ(lines.size(), 7);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lines[i].size(), 80);
    EXPECT_EQ(lines[5], "~>");
}

TEST(EpsGraphic, TwoPixelColourBitmapUncompressed)
{
    QImage img(2, 1, QImage::Format_RGB888);
    img.setPixel(0, 0, qRgb(1, 2, 3));
    img.setPixel(1, 0, qRgb(250, 251, 252));
    TEpsGraphic eps(1);
    const QByteArray doc = Document(eps, img);
    // One full group of four bytes and a last group of two, which writes three characters.
    const QByteArray bytes("\x01\x02\x03\xFA\xFB\xFC", 6);
    EXPECT_EQ(DataPart(doc), TEpsGraphic::Ascii85(bytes).chopped(3));
    EXPECT_EQ(DataPart(doc).size(), 8);
    EXPECT_TRUE(doc.contains("imgstream false 3 colorimage"));
    EXPECT_TRUE(doc.contains("/imgstream currentfile /ASCII85Decode filter def\n"));
}

TEST(EpsGraphic, DocumentLines)
{
    QImage img(3, 2, QImage::Format_Indexed8);
    img.setColorTable({qRgb(30, 60, 90)});
    img.fill(0);
    img.scanLine(1)[2] = 7; // beyond the palette: black
    TEpsGraphic eps(4 | 2); // grey, inverted, compressed
    // Sheets from other systems may hold names with backslashes.
    eps.SetImageName(QStringLiteral("C:\\pictures\\/home/user/pictures/photo é.bmp"));
    eps.SetCreator(QStringLiteral("Test"));
    const QByteArray doc = Document(eps, img);
    const QList<QByteArray> lines = doc.split('\n');
    const QList<QByteArray> expected = {
        "%!PS-Adobe-3.0 EPSF-3.0",
        "%%BoundingBox: 0 0 4 3",
        "%%Title: photo \\303\\251.bmp",
        "%%CreationDate: 2024-12-13 10:30",
        "%%Creator: Test",
        "%%DocumentData: Clean7Bit",
        "%%LanguageLevel: 2",
        "%%EndComments",
        "%%BeginProlog",
        "200 dict begin\rcurrentdict /pgsave save put",
        "/imgstream currentfile /ASCII85Decode filter /LZWDecode filter def",
        "/IWidth 3 def /IHeight 2 def /IBits 8 def",
        "/IScale {3 2 scale} def",
        "/ImgMatrix{[IWidth 0 0 IHeight 0 0]}bind def",
        "/BeginImg{IScale IWidth IHeight IBits ImgMatrix imgstream image} bind def",
        "%%EndProlog",
        "BeginImg",
    };
    ASSERT_GT(lines.size(), expected.size() + 1);
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(lines[lines.size() - 2], "showpage currentdict /pgsave get restore end");
    EXPECT_TRUE(lines.last().isEmpty());

    int bits = 0;
    bool colour = true;
    const QByteArray stream = eps.PixelStream(img, bits, colour);
    // Bottom row first; grey 60 inverted is 195; the black pixel inverted is 255.
    EXPECT_EQ(stream, QByteArray("\xC3\xC3\xFF\xC3\xC3\xC3", 6));
    EXPECT_FALSE(colour);
}

TEST(EpsGraphic, MonoBitmapIsInvertedSoThatBrighterIsOne)
{
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    const std::vector<int> pixels = {0, 1, 0}; // one row of three pixels
    const struct
    {
        const char *name;
        QList<QRgb> palette;
        int mode;
        uint8_t expected;
    } cases[] = {
        {"white first: inverted", {white, black}, 0, 0xBF}, // 101 then padding bits, inverted
        {"black first: as stored", {black, white}, 0, 0x40},
        {"white first, invert asked: as stored", {white, black}, 2, 0x40},
        {"black first, invert asked", {black, white}, 2, 0xBF},
    };
    for (const auto &c : cases) {
        TEpsGraphic eps(c.mode | 1); // colour is ignored for 1-bit images
        int bits = 0;
        bool colour = true;
        const QByteArray s = eps.PixelStream(MonoImage(3, 1, c.palette, pixels), bits, colour);
        EXPECT_EQ(bits, 1) << c.name;
        EXPECT_FALSE(colour) << c.name;
        ASSERT_EQ(s.size(), 1) << c.name;
        EXPECT_EQ(uint8_t(s[0]), c.expected) << c.name;
    }
    // The LSB-first variant packs the same stream.
    QImage lsb = MonoImage(3, 1, {black, white}, pixels).convertToFormat(QImage::Format_MonoLSB);
    int bits = 0;
    bool colour = false;
    EXPECT_EQ(TEpsGraphic(0).PixelStream(lsb, bits, colour), QByteArray("\x40", 1));
}

TEST(EpsGraphic, RowOrderAndRotation)
{
    // 2 wide, 3 high; pixel value = 10 * row + column (rows from the top).
    QImage img(2, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            img.scanLine(y)[x] = uchar(10 * y + x);
    auto stream = [](int mode, TRotate rot, QImage im) {
        TEpsGraphic eps(mode, rot);
        QByteArray doc;
        EXPECT_TRUE(eps.Output(doc, im));
        int bits = 0;
        bool colour = false;
        return std::make_pair(eps.PixelStream(im, bits, colour), im.size());
    };
    const struct
    {
        const char *name;
        int mode;
        TRotate rot;
        QSize size;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"bottom-up", 0, trNone, {2, 3}, {20, 21, 10, 11, 0, 1}},
        {"top-down", 8, trNone, {2, 3}, {0, 1, 10, 11, 20, 21}},
        // Quarter turn clockwise on screen: the new top row is the old left column, bottom first.
        {"left", 8, trLeft, {3, 2}, {20, 10, 0, 21, 11, 1}},
        {"turn", 8, trTurn, {2, 3}, {21, 20, 11, 10, 1, 0}},
        {"right", 8, trRight, {3, 2}, {1, 11, 21, 0, 10, 20}},
    };
    for (const auto &c : cases) {
        const auto [s, size] = stream(c.mode, c.rot, img);
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(s, QByteArray(reinterpret_cast<const char *>(c.bytes.data()), qsizetype(c.bytes.size())))
            << c.name;
    }
    // A 1-bit image turns as well, palette kept.
    QImage mono = MonoImage(3, 1, {qRgb(0, 0, 0), qRgb(255, 255, 255)}, {1, 0, 0});
    QImage turned = TEpsGraphic::Rotated(mono, trLeft);
    ASSERT_EQ(turned.size(), QSize(1, 3));
    EXPECT_EQ(turned.pixelIndex(0, 0), 1);
    EXPECT_EQ(turned.pixelIndex(0, 2), 0);
    EXPECT_EQ(turned.colorTable(), mono.colorTable());
}

TEST(EpsGraphic, UnsupportedImagesWriteNothing)
{
    for (QImage img : {QImage(), QImage(4, 4, QImage::Format_RGB16), QImage(4, 4, QImage::Format_RGBA64)}) {
        TEpsGraphic eps(5, trLeft);
        QByteArray doc;
        EXPECT_FALSE(eps.Output(doc, img));
        EXPECT_TRUE(doc.isEmpty());
    }
}

TEST(EpsGraphic, CompressedColourStreamDecodesToPixels)
{
    QImage img(37, 23, QImage::Format_RGB32);
    QRandomGenerator rng(5);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, rng.bounded(4) ? qRgb(x * 6, y * 11, 99) : rng.generate());
    TEpsGraphic plain(1), packed(5);
    int bits = 0;
    bool colour = false;
    const QByteArray stream = plain.PixelStream(img, bits, colour);
    EXPECT_EQ(stream.size(), 37 * 23 * 3);
    const QByteArray doc = Document(packed, img);
    // Decode the ASCII85 part back and then the LZW stream.
    QByteArray a85 = DataPart(doc);
    a85.replace('\n', "");
    QByteArray bin;
    uint32_t v = 0;
    int n = 0;
    for (char ch : a85) {
        if (ch == 'z') {
            bin.append(4, '\0');
            continue;
        }
        v = v * 85 + uint32_t(ch - 33);
        if (++n == 5) {
            for (int i = 3; i >= 0; --i)
                bin += char(v >> (8 * i));
            v = 0;
            n = 0;
        }
    }
    if (n > 0) {
        for (int i = n; i < 5; ++i)
            v = v * 85 + 84;
        for (int i = 3; i >= 5 - n; --i)
            bin += char(v >> (8 * i));
    }
    const TLzwDecoded d = LzwDecode(bin);
    ASSERT_TRUE(d.Data.has_value());
    EXPECT_EQ(*d.Data, stream);
}

TEST(EpsGraphic, GhostscriptRendersEncodedImages)
{
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        GTEST_SKIP() << "ghostscript not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QImage colour(40, 30, QImage::Format_RGB32);
    QRandomGenerator rng(9);
    for (int y = 0; y < colour.height(); ++y)
        for (int x = 0; x < colour.width(); ++x)
            colour.setPixel(x, y, (x / 8 + y / 6) % 2 ? qRgb(200, 30, 40) : qRgb(rng.bounded(256), 90, 250));
    QImage mono = MonoImage(19, 5, {qRgb(255, 255, 255), qRgb(0, 0, 0)}, std::vector<int>(95, 0));
    mono.setPixel(3, 2, 1);
    // Noise fills the LZW table many times over, so the decoder meets Clear codes mid-stream.
    QImage noise(90, 70, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng.generate() | 0xFF000000u);
    QImage indexed(9, 7, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128)});
    indexed.fill(2);

    const struct
    {
        const char *name;
        QImage img;
        int mode;
    } cases[] = {
        {"colour lzw", colour, 5}, {"noise lzw", noise, 5}, {"colour plain, top down", colour, 9},
        {"grey lzw", colour, 4},   {"mono lzw", mono, 4},   {"indexed plain", indexed, 0},
    };
    for (const auto &c : cases) {
        const QString eps = dir.filePath(QStringLiteral("img.eps"));
        const QString png = dir.filePath(QStringLiteral("img.png"));
        QFile::remove(png);
        QImage img = c.img;
        TEpsGraphic enc(c.mode);
        enc.SetCreationDate(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        ASSERT_TRUE(enc.WriteToFile(eps, img)) << c.name;
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(gs, {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r72", "-sDEVICE=png16m",
                     "-sOutputFile=" + png, eps});
        ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
        const QByteArray log = p.readAll();
        EXPECT_EQ(p.exitCode(), 0) << c.name << log.constData();
        EXPECT_FALSE(log.contains("Error")) << c.name << log.constData();
        QImage out(png);
        ASSERT_FALSE(out.isNull()) << c.name;
        // The page is one unit larger than the image; its top row is blank, then the image follows.
        ASSERT_EQ(out.size(), c.img.size() + QSize(1, 1)) << c.name;
        int wrong = 0;
        for (int y = 0; y < c.img.height(); ++y)
            for (int x = 0; x < c.img.width(); ++x) {
                QRgb want = c.img.pixel(x, y);
                if (c.mode == 4 && c.img.depth() > 1) {
                    const int g = (qRed(want) + qGreen(want) + qBlue(want)) / 3;
                    want = qRgb(g, g, g);
                }
                // Rows written top down show the picture upside down, as the prolog expects bottom-up.
                const int row = (c.mode & 8) ? c.img.height() - y : y + 1;
                const QRgb got = out.pixel(x, row);
                if (std::abs(qRed(got) - qRed(want)) > 2 || std::abs(qGreen(got) - qGreen(want)) > 2 ||
                    std::abs(qBlue(got) - qBlue(want)) > 2)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(EpsGraphic, CommentTextsCannotBreakOutOfTheirLine)
{
    // A line end in a file name would otherwise start a PostScript line of the name's choosing.
    QImage img(1, 1, QImage::Format_RGB888);
    img.fill(Qt::white);
    TEpsGraphic eps(0);
    eps.SetImageName(QStringLiteral("a\n(x) print.bmp"));
    eps.SetCreator(QStringLiteral("me\r\nquit"));
    const QByteArray doc = Document(eps, img);
    EXPECT_TRUE(doc.contains("%%Title: a\\012(x) print.bmp\n"));
    EXPECT_TRUE(doc.contains("%%Creator: me\\015\\012quit\n"));
}

// PostScript images are opaque: transparency is laid onto a ground before encoding, also for a palette
// with a transparent entry; opaque images pass unchanged.
TEST(EpsGraphic, TransparencyIsFlattenedOntoTheGround)
{
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(0, 0, 0, 0));
    argb.setPixel(1, 0, qRgba(255, 0, 0, 255));
    argb.setPixel(2, 0, qRgba(0, 0, 255, 128));
    const QImage flat = TEpsGraphic::Flattened(argb, qRgb(0, 255, 0));
    EXPECT_FALSE(flat.hasAlphaChannel());
    EXPECT_EQ(flat.pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(flat.pixel(1, 0), qRgb(255, 0, 0));
    EXPECT_NEAR(qGreen(flat.pixel(2, 0)), 127, 1);
    EXPECT_NEAR(qBlue(flat.pixel(2, 0)), 128, 1);

    QImage indexed(2, 1, QImage::Format_Indexed8);
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(10, 20, 30)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    const QImage flatIndexed = TEpsGraphic::Flattened(indexed, qRgb(255, 255, 255));
    EXPECT_EQ(flatIndexed.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(flatIndexed.pixel(1, 0), qRgb(10, 20, 30));

    QImage rgb(1, 1, QImage::Format_RGB888);
    rgb.fill(Qt::black);
    EXPECT_EQ(TEpsGraphic::Flattened(rgb, qRgb(255, 255, 255)), rgb);
}
