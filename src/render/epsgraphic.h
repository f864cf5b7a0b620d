// Turns a bitmap into a self-contained Encapsulated PostScript image: DSC header, a prolog that
// defines the image procedure, and the pixels as ASCII85 text, optionally LZW-compressed so that a
// level 2 interpreter decodes them with its standard filters. The sheet writer embeds one such
// document per image item; WriteToFile makes a stand-alone file.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;

enum TRotate { trNone, trLeft, trTurn, trRight };

// A text for a DSC comment (title, creator) of this encoder's documents and of the sheet writer's:
// comments must stay 7-bit clean and on one line, so every other byte of the UTF-8 text, and the
// backslash itself, becomes a backslash and three octal digits. A file name can thus never add a line
// of code.
QByteArray DscText(const QString &s);

// LZW compressor in the variant the PostScript LZWDecode filter reads with its default parameters:
// 9 to 12 bit codes packed most significant bit first, Clear = 256, End of data = 257, and the code
// width grows one code early ("early change").
class TLzwCompress
{
public:
    TLzwCompress();

    // Compresses size bytes at src and appends the result to the content. Always succeeds.
    bool LzwCompress(const uint8_t *src, size_t size);
    bool LzwCompress(const QByteArray &src)
    {
        return LzwCompress(reinterpret_cast<const uint8_t *>(src.constData()), size_t(src.size()));
    }

    // The compressed bytes.
    const QByteArray &Data() const { return FData; }

private:
    static constexpr int16_t NoCode = -1;
    static constexpr uint16_t ClearCode = 256;
    static constexpr uint16_t EndCode = 257;
    static constexpr uint16_t FirstFree = 258;

    // A string of the dictionary is its parent's string plus Value; the children of one string are
    // chained through Sibling, which gives a lookup without hashing.
    struct TEntry
    {
        int16_t Child = NoCode;
        int16_t Sibling = NoCode;
        uint8_t Value = 0;
    };

    void InitTable();
    void WriteCode(uint32_t code);

    QByteArray FData;
    uint16_t freeCode = FirstFree;
    int nBits = 9;
    uint32_t maxCode = 512;
    int bitsOut = 0;
    uint32_t OutBuf = 0;
    std::array<TEntry, 8194> Table;
};

class TEpsGraphic
{
public:
    // AMode bits: 1 colour, 2 invert grey and 1-bit values, 4 LZW compression, 8 rows top down.
    explicit TEpsGraphic(int AMode = 5, TRotate ARot = trNone);

    // Writes the document; false (and nothing written) for an image it cannot encode. With a
    // rotation, Bitmap is replaced by the rotated image.
    bool Output(QIODevice &F, QImage &Bitmap);
    bool Output(QByteArray &F, QImage &Bitmap);
    // Creates (replaces) the file; ImageName becomes Filename when it is empty. False when the
    // image cannot be encoded or the file cannot be written.
    bool WriteToFile(const QString &Filename, QImage &Bitmap);

    QString Creator() const { return FCreator; }
    void SetCreator(const QString &s) { FCreator = s; }
    QString ImageName() const { return FImgName; }
    void SetImageName(const QString &s) { FImgName = s; }
    // The time written as creation date; an invalid value (the default) means the current local time.
    // Golden-file tests and reproducible builds set a fixed one.
    void SetCreationDate(const QDateTime &t) { FCreationDate = t; }

    // Whether Output accepts an image of this format: 1-bit and 8-bit indexed images and 24/32-bit
    // RGB images. PostScript images are opaque: Output lays an image with an alpha channel onto white
    // first (see Flattened).
    static bool IsSupported(const QImage &img);
    // An image with an alpha channel (also a palette with transparent entries) painted onto an opaque
    // ground of the colour AGround; any other image as it is.
    static QImage Flattened(const QImage &img, QRgb AGround);
    // The pixel stream of the document before compression; sets bitsPerComponent and colour
    // (a 1-bit image is never colour). Empty for an unsupported image.
    QByteArray PixelStream(const QImage &img, int &bitsPerComponent, bool &colour) const;
    // ASCII85 text of data, lines ended after more than 79 characters, closed by "~>".
    static QByteArray Ascii85(const QByteArray &data);
    static QImage Rotated(const QImage &img, TRotate rot);

private:
    bool FColor;
    bool FCompress;
    bool FSwap;
    bool FInvert;
    TRotate FRotate;
    QString FCreator;
    QString FImgName;
    QDateTime FCreationDate;
};
