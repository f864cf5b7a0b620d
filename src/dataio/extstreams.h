// Buffered reading of files and a line reader that recognises the text encoding by its byte-order
// mark. The column import reads its data files line by line through TReadTextFile.
//
// The line rules are part of what users see (which lines an import counts), so they are kept
// exactly: 0, LF, FF and CR end a line; line feeds directly after a line ended by CR are skipped;
// tabs are kept and other control characters dropped; the end of the file is only noticed by a
// read that finds no byte left, which ends the current line with the delimiter 0.
#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

// Single-byte text in the system's 8-bit code page, UTF-16 little-endian, UTF-8.
enum TTextFormat { tfAnsi, tfUnicode, tfUtf8 };

// A file that cannot be opened. what() holds the UTF-8 form of Message.
class EFileError : public std::runtime_error
{
public:
    explicit EFileError(const QString &message);
    QString Message;
};

class TExtFileStream
{
public:
    // Opens the file; throws EFileError with a message naming it when that fails.
    TExtFileStream(const QString &FileName, QIODevice::OpenMode Mode, int ABufSize);
    virtual ~TExtFileStream();
    TExtFileStream(const TExtFileStream &) = delete;
    TExtFileStream &operator=(const TExtFileStream &) = delete;

    // Moves the file position (from the start) and invalidates the buffer.
    void SetNewPosition(int64_t position);
    int64_t Size() const { return FFile.size(); }
    // Where the file stands, at the end of what the buffer holds (enough to tell how far a reader is).
    int64_t FilePos() const { return FFile.pos(); }
    QString FileName() const { return FFile.fileName(); }

protected:
    QFile FFile;
    int64_t FBufPos = -1; // next byte to deliver; -1: refill before the next read
    uint32_t FBufSize;
    std::vector<uint8_t> FBuffer;
};

class TReadFileStream : public TExtFileStream
{
public:
    TReadFileStream(const QString &FileName, int ABufSize);

    virtual void Reset();
    // The last refill delivered less than a full buffer and all of it has been consumed.
    bool Eof() const { return FBufRead < FBufSize && FBufPos == int64_t(FBufRead); }

    // 0 when nothing is left; reading past the end never fails.
    uint8_t ReadByte()
    {
        if (FBufPos < 0)
            Refill();
        if (FBufPos >= int64_t(FBufRead))
            return 0;
        const uint8_t b = FBuffer[size_t(FBufPos++)];
        if (FBufPos == int64_t(FBufRead) && FBufRead == FBufSize)
            FBufPos = -1;
        return b;
    }
    QChar ReadChar() { return QChar(ReadByte()); }
    uint16_t ReadWord();
    int32_t ReadInteger();
    int64_t ReadInt64();
    void ReadRecord(void *Buffer, uint32_t Count);

    // One line of single-byte text, decoded in the system's 8-bit code page.
    QString ReadAnsiString();
    // One line of UTF-16 little-endian text.
    QString ReadWideString();
    // The character that ended the last line (0 at the end of the file).
    QChar Delimiter() const { return QChar(FDelim); }

protected:
    // The raw units of one line, by the rules above, into line unless it is null; returns the
    // number of units.
    qsizetype ReadByteLine(QByteArray *line);
    void ReadWordLine(QString &line);

    uint32_t FBufRead;
    uint16_t FDelim = 0;

    // A plain ASCII line that lies wholly in the buffer, as a view into it (valid until the next
    // read); false without reading anything otherwise.
    bool InBufferLine(QByteArrayView &ascii);

private:
    void Refill();
    bool TakeByte(uint8_t &b);
    unsigned ReadTextWord();
};

class TReadTextFile : public TReadFileStream
{
public:
    // Opens the file and detects its format: FF FE is UTF-16 LE, EF BB BF is UTF-8, anything else
    // (a big-endian mark too) single-byte text. Throws EFileError when the file cannot be opened.
    explicit TReadTextFile(const QString &FileName, int ABufSize = 65536);

    // Back to the first line after the byte-order mark.
    void Reset() override;
    TTextFormat TextFormat() const { return FTxtFmt; }
    // Changes how lines are decoded, not where reading starts.
    void SetTextFormat(TTextFormat value);
    bool HasBom() const { return FHasBom; }

    QString ReadString();
    // The same line into an existing string, reusing its storage; for bulk reading.
    void ReadString(QString &line);
    // Reads a line without decoding it; returns its length in units (0 for an empty line).
    qsizetype SkipLine();
    // Reads a line. A plain ASCII line of a single-byte or UTF-8 file is left undecoded in ascii
    // (valid until the next read) and the result is true; any other line is decoded into line.
    bool ReadAsciiOrString(QByteArrayView &ascii, QString &line);

private:
    bool FHasBom = false;
    bool FIsUnicode = false;
    TTextFormat FTxtFmt = tfAnsi;
    QByteArray FLine;
    QString FWideLine;
};

// Decodes the bytes of a line of 8-bit text. Linux has no 8-bit system code page, so a line that is
// valid UTF-8 is read as UTF-8 and anything else as Windows-1252, the code page such files usually
// come from.
QString DecodeAnsiLine(const QByteArray &bytes);

// The characters of the Western 8-bit code page at 0x80…0x9F (the rest of it equals Latin-1). Its
// five unassigned codes keep their Latin-1 (control) values.
extern const char16_t Windows1252High[32];
