/*
 * Turns a raster image into an EPS document: the pixels become a plain byte stream, optionally
 * packed with LZW, then ASCII85 text inside a small PostScript program that decodes and draws it.
 * The byte-array Output does the work in a fixed order: flatten transparency, rotate, build the
 * stream, compress, write header, prolog and data. The device and file variants wrap it. The
 * stream builder reports the sample depth and colour model it really used, and the prolog is
 * written from those, not from the mode. Mode bits choose colour (1), inversion (2), compression
 * (4) and row order (8).
 */
#include "render/epsgraphic.h"

#include "version.h"

#include <QFile>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// LZW

TLzwCompress::TLzwCompress()
{
    InitTable();
}

// Single bytes serve as their own table index; longer strings get codes from FirstFree on. maxCode
// is the first code too big for the current width, 512 for nine bits.
void TLzwCompress::InitTable()
{
    nBits = 9;
    maxCode = 512;
    Table.fill(TEntry{});
    freeCode = FirstFree;
}

// Pending bits sit at the top of OutBuf and bitsOut counts them. At most 7 remain between calls,
// so a 12-bit code needs no more than 19 of the 32 bits. With 3 pending and a 9-bit code, the code
// is shifted left by 20, one byte leaves and 4 bits stay.
void TLzwCompress::WriteCode(uint32_t code)
{
    bitsOut += nBits;
    OutBuf |= code << (32 - bitsOut);
    while (bitsOut > 7) {
        FData.append(char(OutBuf >> 24));
        OutBuf <<= 8;
        bitsOut -= 8;
    }
}

// Strings form a tree: Child leads to the first one-byte extension, Sibling to the next
// alternative, Value is the added byte. "AAA" gives 65, then FirstFree for the pair. Output is
// appended to FData, which is not emptied here, so use a new object for each stream.
bool TLzwCompress::LzwCompress(const uint8_t *src, size_t size)
{
    InitTable();
    bitsOut = 0;
    OutBuf = 0;
    // Typical pictures shrink; reserving half the input avoids most reallocations.
    FData.reserve(FData.size() + qsizetype(size / 2) + 16);
    WriteCode(ClearCode);

    size_t pos = 0;
    if (size > 0) {
        int omega = src[pos++];
        size_t start = pos; // just after the first byte of the string being matched
        for (;;) {
            if (pos >= size) {
                WriteCode(uint32_t(omega));
                break;
            }
            const uint8_t k = src[pos++];
            int last = NoCode;
            int c = Table[omega].Child;
            while (c != NoCode && Table[c].Value != k) {
                last = c;
                c = Table[c].Sibling;
            }
            if (c != NoCode) {
                omega = c;
                continue;
            }
            // omega followed by k is a new string. It joins the end of the sibling chain, or
            // becomes the first child when the search found no children and last is still NoCode.
            const int code = freeCode++;
            Table[code] = TEntry{NoCode, NoCode, k};
            if (last == NoCode)
                Table[omega].Child = int16_t(code);
            else
                Table[last].Sibling = int16_t(code);
            if (freeCode < maxCode) {
                WriteCode(uint32_t(omega));
                omega = k;
            } else if (nBits < 12) {
                // The entry just added took the last code of this width, so omega still goes out
                // in the old width and the next code is one bit wider. Adding 511 makes freeCode
                // 512 and starts ten bits, the early change that LZWDecode expects by default.
                WriteCode(uint32_t(omega));
                ++nBits;
                maxCode *= 2;
                omega = k;
            } else {
                // The table is full: start a new one and encode the pending string again from its
                // first byte, so that no code refers to an entry the decoder never saw.
                WriteCode(ClearCode);
                InitTable();
                // omega has not been written yet, so stepping back to the string's first byte
                // loses nothing.
                pos = start - 1;
                omega = src[pos++];
            }
            start = pos;
        }
    }
    WriteCode(EndCode);
    // Nine zero bits push out the up to 7 bits still pending; without them the end code could be
    // cut off.
    nBits = 9;
    WriteCode(0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Encoder

TEpsGraphic::TEpsGraphic(int AMode, TRotate ARot)
    : FColor(AMode & 1), FCompress(AMode & 4), FSwap(AMode & 8), FInvert(AMode & 2), FRotate(ARot),
      FCreator(QStringLiteral("Tavex EPS image encoder %1").arg(TavexVersion()))
{
}

namespace {

bool IsRgbFormat(QImage::Format f)
{
    switch (f) {
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        return true;
    default:
        return false;
    }
}

inline int Brightness(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

// Palette entry i, black beyond the palette's end.
inline QRgb PaletteEntry(const QList<QRgb> &pal, int i)
{
    return i < pal.size() ? pal[i] : qRgb(0, 0, 0);
}

// Swaps nibbles, then bit pairs, then neighbouring bits: 0x01 becomes 0x10, 0x40, 0x80.
uint8_t ReverseBits(uint8_t b)
{
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

} // namespace

// Keeps a header comment on one line of printable ASCII: a line feed becomes \012, and "ä" its two
// UTF-8 bytes \303\244.
QByteArray DscText(const QString &s)
{
    QByteArray out;
    for (char ch : s.toUtf8()) {
        const auto b = uint8_t(ch);
        if (b < 32 || b > 126 || b == '\\')
            out += '\\' + QByteArray::number(b, 8).rightJustified(3, '0');
        else
            out += ch;
    }
    return out;
}

bool TEpsGraphic::IsSupported(const QImage &img)
{
    if (img.isNull())
        return false;
    const QImage::Format f = img.format();
    return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8 ||
           f == QImage::Format_Grayscale8 || IsRgbFormat(f);
}

QImage TEpsGraphic::Rotated(const QImage &img, TRotate rot)
{
    if (rot == trNone || img.isNull())
        return img;
    const int w = img.width(), h = img.height();
    // Quarter turns exchange width and height, and with them the two resolutions.
    const bool quarter = rot != trTurn;
    QImage out(quarter ? h : w, quarter ? w : h, img.format());
    out.setColorTable(img.colorTable());
    out.setDotsPerMeterX(quarter ? img.dotsPerMeterY() : img.dotsPerMeterX());
    out.setDotsPerMeterY(quarter ? img.dotsPerMeterX() : img.dotsPerMeterY());
    // Where a source pixel lands. In a 3 by 2 image, pixel (0, 0) goes to (1, 0) for trLeft, (2,
    // 1) for trTurn and (0, 2) otherwise.
    auto target = [&](int x, int y) -> QPoint {
        switch (rot) {
        case trLeft:
            return {h - 1 - y, x};
        case trTurn:
            return {w - 1 - x, h - 1 - y};
        default:
            return {y, w - 1 - x};
        }
    };
    // Pixels narrower than a byte cannot be copied with memcpy; pixelIndex and setPixel handle
    // either bit order.
    if (img.depth() == 1) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out.setPixel(target(x, y), uint(img.pixelIndex(x, y)));
        return out;
    }
    const int bpp = img.depth() / 8;
    for (int y = 0; y < h; ++y) {
        const uchar *s = img.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const QPoint t = target(x, y);
            std::memcpy(out.scanLine(t.y()) + t.x() * bpp, s + x * bpp, size_t(bpp));
        }
    }
    return out;
}

// Rows are packed without QImage's scan line padding. bitsPerComponent and colour are results: a
// 1-bit image is never sent as colour, whatever FColor says. An unsupported image gives an empty
// stream.
QByteArray TEpsGraphic::PixelStream(const QImage &img, int &bitsPerComponent, bool &colour) const
{
    bitsPerComponent = 8;
    colour = FColor;
    QByteArray out;
    if (!IsSupported(img))
        return out;
    const int w = img.width(), h = img.height();
    // The image matrix puts the first row sent at the bottom of the page, so the last row goes
    // first unless FSwap is set.
    auto rowAt = [&](int i) { return FSwap ? i : h - 1 - i; };

    if (img.depth() == 1) {
        bitsPerComponent = 1;
        colour = false;
        const QList<QRgb> pal = img.colorTable();
        // In the stream 1 must be the brighter colour, whatever order the palette has.
        const bool brighterFirst = Brightness(PaletteEntry(pal, 0)) > Brightness(PaletteEntry(pal, 1));
        // Two inversions cancel: with a brighter entry 0 and FInvert set, the bits go out as they
        // are.
        const bool invert = FInvert != brighterFirst;
        const bool lsb = img.format() == QImage::Format_MonoLSB;
        const int rowBytes = (w + 7) / 8;
        // Keeps only the used bits of a row's last byte: width 10 gives 0xC0, width 16 gives 0xFF.
        // The mask comes before inversion, so unused bits are uniform either way.
        const uint8_t lastMask = uint8_t(0xFF << ((8 - w % 8) % 8));
        out.resize(qsizetype(rowBytes) * h);
        auto *d = reinterpret_cast<uint8_t *>(out.data());
        for (int i = 0; i < h; ++i) {
            const uchar *s = img.constScanLine(rowAt(i));
            for (int b = 0; b < rowBytes; ++b) {
                uint8_t v = lsb ? ReverseBits(s[b]) : s[b];
                if (b == rowBytes - 1)
                    v &= lastMask;
                *d++ = invert ? uint8_t(255 - v) : v;
            }
        }
        return out;
    }

    const int perPixel = colour ? 3 : 1;
    out.resize(qsizetype(w) * h * perPixel);
    auto *d = reinterpret_cast<uint8_t *>(out.data());
    auto put = [&](int r, int g, int b) {
        if (colour) {
            *d++ = uint8_t(r);
            *d++ = uint8_t(g);
            *d++ = uint8_t(b);
        } else {
            // Plain mean, rounded down: (255, 128, 0) gives 127, or 128 inverted.
            const int grey = (r + g + b) / 3;
            *d++ = uint8_t(FInvert ? 255 - grey : grey);
        }
    };

    if (img.format() == QImage::Format_Indexed8 || img.format() == QImage::Format_Grayscale8) {
        const bool grey = img.format() == QImage::Format_Grayscale8;
        const QList<QRgb> pal = img.colorTable();
        for (int i = 0; i < h; ++i) {
            const uchar *s = img.constScanLine(rowAt(i));
            for (int x = 0; x < w; ++x) {
                const QRgb c = grey ? qRgb(s[x], s[x], s[x]) : PaletteEntry(pal, s[x]);
                put(qRed(c), qGreen(c), qBlue(c));
            }
        }
        return out;
    }

    const QImage rgb =
        img.format() == QImage::Format_RGB888 ? img : img.convertToFormat(QImage::Format_RGB888);
    for (int i = 0; i < h; ++i) {
        const uchar *s = rgb.constScanLine(rowAt(i));
        for (int x = 0; x < w; ++x, s += 3)
            put(s[0], s[1], s[2]);
    }
    return out;
}

// Each four bytes, read as a big-endian number, become five base-85 digits starting at "!".
QByteArray TEpsGraphic::Ascii85(const QByteArray &data)
{
    const auto *p = reinterpret_cast<const uint8_t *>(data.constData());
    const qsizetype n = data.size();
    QByteArray out;
    out.reserve(n / 4 * 5 + n / 64 + 8);
    int lineChars = 0;
    for (qsizetype i = 0; i < n; i += 4) {
        const int count = int(std::min<qsizetype>(4, n - i));
        uint32_t v = 0;
        for (int j = 0; j < 4; ++j)
            v = (v << 8) | (j < count ? p[i + j] : 0u);
        // The short form "z" stands for four real zero bytes only; a single trailing zero byte is
        // written as "!!".
        if (count == 4 && v == 0) {
            out += 'z';
            ++lineChars;
        } else {
            char digits[5];
            for (int j = 4; j >= 0; --j) {
                digits[j] = char(v % 85 + 33);
                v /= 85;
            }
            // A short last group is padded with zeros and sends one digit more than it has bytes,
            // which tells the decoder its length: the byte 0x41 becomes "5l".
            out.append(digits, count + 1);
            lineChars += count + 1;
        }
        if (lineChars > 79) {
            out += '\n';
            lineChars = 0;
        }
    }
    out += "~>\n";
    return out;
}

QImage TEpsGraphic::Flattened(const QImage &img, QRgb AGround)
{
    if (img.isNull() || !img.hasAlphaChannel())
        return img;
    QImage out(img.size(), QImage::Format_RGB32);
    out.setDotsPerMeterX(img.dotsPerMeterX());
    out.setDotsPerMeterY(img.dotsPerMeterY());
    out.fill(QColor::fromRgb(AGround));
    QPainter p(&out);
    p.drawImage(0, 0, img);
    return out;
}

// Bitmap is replaced by its flattened and rotated form, so a second call with the same image
// rotates it again. F is appended to, and left alone on failure.
bool TEpsGraphic::Output(QByteArray &F, QImage &Bitmap)
{
    if (!IsSupported(Bitmap))
        return false;
    // Transparent pixels would come out as whatever colour they hide, mostly black.
    if (Bitmap.hasAlphaChannel())
        Bitmap = Flattened(Bitmap, qRgb(255, 255, 255));
    if (FRotate != trNone)
        Bitmap = Rotated(Bitmap, FRotate);
    const int w = Bitmap.width(), h = Bitmap.height();
    int bits = 8;
    bool colour = FColor;
    QByteArray stream = PixelStream(Bitmap, bits, colour);
    if (FCompress) {
        TLzwCompress lzw;
        lzw.LzwCompress(stream);
        stream = lzw.Data();
    }
    const QDateTime now = FCreationDate.isValid() ? FCreationDate : QDateTime::currentDateTime();

    QByteArray doc;
    doc.reserve(stream.size() * 5 / 4 + 1024);
    doc += "%!PS-Adobe-3.0 EPSF-3.0\n";
    // One pixel is drawn as one point, whatever the image's resolution; 100 by 50 pixels give a
    // box of 101 by 51.
    doc += "%%BoundingBox: 0 0 " + QByteArray::number(w + 1) + ' ' + QByteArray::number(h + 1) + '\n';
    if (!FImgName.isEmpty()) {
        // Names from sheets made on other systems may use backslashes as folder delimiters.
        const qsizetype cut =
            std::max(FImgName.lastIndexOf(QLatin1Char('/')), FImgName.lastIndexOf(QLatin1Char('\\')));
        // Without a delimiter both searches give -1, and the whole name is kept.
        doc += "%%Title: " + DscText(FImgName.mid(cut + 1)) + '\n';
    }
    doc += "%%CreationDate: " + now.toString(QStringLiteral("yyyy-MM-dd hh:mm")).toLatin1() + '\n';
    doc += "%%Creator: " + DscText(FCreator) + '\n';
    doc += "%%DocumentData: Clean7Bit\n";
    doc += "%%LanguageLevel: 2\n";
    doc += "%%EndComments\n";
    doc += "%%BeginProlog\n";
    // The saved state is stored under pgsave, and the closing line fetches it from there; change
    // both together.
    doc += "200 dict begin\rcurrentdict /pgsave save put\n";
    // Decoding runs in reverse order of encoding: ASCII85 first, then LZW.
    if (FCompress)
        doc += "/imgstream currentfile /ASCII85Decode filter /LZWDecode filter def\n";
    else
        doc += "/imgstream currentfile /ASCII85Decode filter def\n";
    doc += "/IWidth " + QByteArray::number(w) + " def /IHeight " + QByteArray::number(h) + " def /IBits " +
           QByteArray::number(bits) + " def\n";
    doc += "/IScale {" + QByteArray::number(w) + ' ' + QByteArray::number(h) + " scale} def\n";
    doc += "/ImgMatrix{[IWidth 0 0 IHeight 0 0]}bind def\n";
    if (colour)
        doc += "/BeginImg{IScale IWidth IHeight IBits ImgMatrix imgstream false 3 colorimage} bind def\n";
    else
        doc += "/BeginImg{IScale IWidth IHeight IBits ImgMatrix imgstream image} bind def\n";
    doc += "%%EndProlog\n";
    // The image operator reads its samples from the file right after this line, so nothing may
    // come between it and the data.
    doc += "BeginImg\n";
    doc += Ascii85(stream);
    doc += "showpage currentdict /pgsave get restore end\n";
    F += doc;
    return true;
}

bool TEpsGraphic::Output(QIODevice &F, QImage &Bitmap)
{
    QByteArray doc;
    if (!Output(doc, Bitmap))
        return false;
    // A partial write counts as failure.
    return F.write(doc) == doc.size();
}

bool TEpsGraphic::WriteToFile(const QString &Filename, QImage &Bitmap)
{
    if (FImgName.isEmpty())
        FImgName = Filename;
    // Checked before opening, so an unsupported image does not touch the disk.
    if (!IsSupported(Bitmap))
        return false;
    // Written under a temporary name and renamed, so a failed write never leaves half a file.
    QSaveFile file(Filename);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!Output(file, Bitmap))
        return false;
    // Only commit puts the new file in place; the earlier returns drop the temporary file and
    // leave an existing target as it was.
    return file.commit();
}
