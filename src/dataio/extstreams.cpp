#include "dataio/extstreams.h"

#include "model/translate.h"

#include <algorithm>
#include <cstring>

EFileError::EFileError(const QString &message) : std::runtime_error(message.toStdString()), Message(message)
{
}

// ---------------------------------------------------------------------------------------------
// TExtFileStream

TExtFileStream::TExtFileStream(const QString &FileName, QIODevice::OpenMode Mode, int ABufSize)
    : FFile(FileName), FBufSize(uint32_t(std::max(ABufSize, 16)))
{
    // QFile buffers on its own otherwise; this class is the buffer.
    if (!FFile.open(Mode | QIODevice::Unbuffered))
        throw EFileError(SafeFormat(_("Cannot open file \"%1\". %2"), {FileName, FFile.errorString()}));
    FBuffer.resize(FBufSize);
}

TExtFileStream::~TExtFileStream() = default;

void TExtFileStream::SetNewPosition(int64_t position)
{
    FFile.seek(position);
    FBufPos = -1;
}

// ---------------------------------------------------------------------------------------------
// TReadFileStream

TReadFileStream::TReadFileStream(const QString &FileName, int ABufSize)
    : TExtFileStream(FileName, QIODevice::ReadOnly, ABufSize), FBufRead(FBufSize)
{
}

void TReadFileStream::Reset()
{
    SetNewPosition(0);
    FBufRead = FBufSize;
    FDelim = 0;
}

void TReadFileStream::Refill()
{
    const qint64 n = FFile.read(reinterpret_cast<char *>(FBuffer.data()), FBufSize);
    // A read error counts as the end of the file: reading never fails.
    FBufRead = uint32_t(std::max<qint64>(n, 0));
    FBufPos = 0;
}

uint16_t TReadFileStream::ReadWord()
{
    const uint16_t lo = ReadByte();
    return uint16_t(lo | (uint16_t(ReadByte()) << 8));
}

int32_t TReadFileStream::ReadInteger()
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(ReadByte()) << (8 * i);
    return int32_t(v);
}

int64_t TReadFileStream::ReadInt64()
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(ReadByte()) << (8 * i);
    return int64_t(v);
}

void TReadFileStream::ReadRecord(void *Buffer, uint32_t Count)
{
    auto *p = static_cast<uint8_t *>(Buffer);
    for (uint32_t i = 0; i < Count; ++i)
        p[i] = ReadByte();
}

namespace {
inline bool EndsLine(unsigned u)
{
    return u == 0 || u == 10 || u == 12 || u == 13;
}
inline bool Kept(unsigned u)
{
    return u == 9 || u >= 32;
}
// The first byte in [p, end) that is not kept. Eight bytes at a time while none of them is below
// 32 (a tab falls back to the byte loop), which makes scanning long data lines cheap.
const uint8_t *SkipKept(const uint8_t *p, const uint8_t *end)
{
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (((w - 32 * ones) & ~w & highs) != 0)
            break;
        p += 8;
    }
    while (p < end && Kept(*p))
        ++p;
    return p;
}

} // namespace

qsizetype TReadFileStream::ReadByteLine(QByteArray *line)
{
    if (line)
        line->resize(0); // keeps the storage for the next line
    qsizetype length = 0;
    unsigned unit = 0;
    for (;;) {
        if (Eof()) {
            unit = 0;
            break;
        }
        // Fast path inside the buffer: take a whole run of kept bytes at once. It consumes exactly
        // what the unit-by-unit rules below would, with the same buffer bookkeeping.
        if (FDelim == 0 && FBufPos >= 0 && FBufPos < int64_t(FBufRead)) {
            const uint8_t *begin = FBuffer.data() + FBufPos;
            const uint8_t *end = FBuffer.data() + FBufRead;
            const uint8_t *p = SkipKept(begin, end);
            if (p > begin) {
                if (line)
                    line->append(reinterpret_cast<const char *>(begin), p - begin);
                length += p - begin;
                FBufPos += p - begin;
                if (FBufPos == int64_t(FBufRead) && FBufRead == FBufSize)
                    FBufPos = -1;
                continue;
            }
        }
        unit = ReadByte();
        while (unit == 10 && FDelim == 13)
            unit = ReadByte();
        FDelim = 0;
        if (EndsLine(unit))
            break;
        if (Kept(unit)) {
            if (line)
                line->append(char(unit));
            ++length;
        }
    }
    FDelim = uint16_t(unit);
    return length;
}

bool TReadFileStream::TakeByte(uint8_t &b)
{
    if (FBufPos < 0)
        Refill();
    if (FBufPos >= int64_t(FBufRead))
        return false;
    b = ReadByte();
    return true;
}

unsigned TReadFileStream::ReadTextWord()
{
    uint8_t lo = 0, hi = 0;
    // A last byte without its partner (a file with an odd size) is no character: it would otherwise
    // be glued to the last line as a stray letter.
    if (!TakeByte(lo) || !TakeByte(hi))
        return 0;
    return unsigned(lo) | unsigned(hi) << 8;
}

void TReadFileStream::ReadWordLine(QString &line)
{
    line.resize(0); // keeps the storage for the next line
    unsigned unit = 0;
    for (;;) {
        if (Eof()) {
            unit = 0;
            break;
        }
        // Fast path inside the buffer, as for bytes: a run of kept units whose two bytes are both
        // in the buffer is taken at once.
        if (FDelim == 0 && FBufPos >= 0) {
            const uint8_t *b = FBuffer.data();
            int64_t pos = FBufPos;
            while (pos + 1 < int64_t(FBufRead) && Kept(unsigned(b[pos]) | unsigned(b[pos + 1]) << 8))
                pos += 2;
            if (pos > FBufPos) {
                const qsizetype old = line.size();
                line.resize(old + qsizetype((pos - FBufPos) / 2));
                char16_t *d = reinterpret_cast<char16_t *>(line.data()) + old;
                for (int64_t i = FBufPos; i < pos; i += 2)
                    *d++ = char16_t(b[i] | b[i + 1] << 8);
                FBufPos = pos;
                if (FBufPos == int64_t(FBufRead) && FBufRead == FBufSize)
                    FBufPos = -1;
                continue;
            }
        }
        unit = ReadTextWord();
        while (unit == 10 && FDelim == 13)
            unit = ReadTextWord();
        FDelim = 0;
        if (EndsLine(unit))
            break;
        if (Kept(unit))
            line.append(QChar(char16_t(unit)));
    }
    FDelim = uint16_t(unit);
}

QString TReadFileStream::ReadAnsiString()
{
    QByteArray bytes;
    ReadByteLine(&bytes);
    return DecodeAnsiLine(bytes);
}

QString TReadFileStream::ReadWideString()
{
    QString line;
    ReadWordLine(line);
    return line;
}

// ---------------------------------------------------------------------------------------------
// TReadTextFile

TReadTextFile::TReadTextFile(const QString &FileName, int ABufSize) : TReadFileStream(FileName, ABufSize)
{
    uint8_t mark[3] = {0, 0, 0};
    const qint64 n = FFile.read(reinterpret_cast<char *>(mark), 3);
    if (n >= 2 && mark[0] == 0xFF && mark[1] == 0xFE)
        FTxtFmt = tfUnicode;
    else if (n >= 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF)
        FTxtFmt = tfUtf8;
    else
        FTxtFmt = tfAnsi;
    FHasBom = FTxtFmt != tfAnsi;
    FIsUnicode = FTxtFmt == tfUnicode;
    Reset();
}

void TReadTextFile::Reset()
{
    if (!FHasBom)
        SetNewPosition(0);
    else
        SetNewPosition(FTxtFmt == tfUtf8 ? 3 : 2);
    FBufRead = FBufSize;
    FDelim = 0;
}

void TReadTextFile::SetTextFormat(TTextFormat value)
{
    FTxtFmt = value;
    FIsUnicode = value == tfUnicode;
}

QString TReadTextFile::ReadString()
{
    QString line;
    ReadString(line);
    return line;
}

void TReadTextFile::ReadString(QString &line)
{
    if (FIsUnicode) {
        ReadWordLine(line);
        return;
    }
    ReadByteLine(&FLine);
    const qsizetype n = FLine.size();
    const auto *src = reinterpret_cast<const uint8_t *>(FLine.constData());
    // Widened at once, reusing the string's storage; right for plain ASCII, the common case of data
    // files, and redone below for anything else.
    line.resize(n);
    char16_t *dst = reinterpret_cast<char16_t *>(line.data());
    uint8_t high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        dst[i] = src[i];
        high |= src[i];
    }
    if (high < 0x80) {
        return;
    } else if (FTxtFmt == tfUtf8) {
        line = QString::fromUtf8(FLine);
    } else {
        line = DecodeAnsiLine(FLine);
    }
}

bool TReadTextFile::ReadAsciiOrString(QByteArrayView &ascii, QString &line)
{
    if (FIsUnicode) {
        ReadWordLine(line);
        return false;
    }
    if (InBufferLine(ascii))
        return true;
    ReadByteLine(&FLine);
    uint8_t high = 0;
    for (char c : std::as_const(FLine))
        high |= uint8_t(c);
    if (high < 0x80) {
        ascii = FLine;
        return true;
    }
    line = FTxtFmt == tfUtf8 ? QString::fromUtf8(FLine) : DecodeAnsiLine(FLine);
    return false;
}

bool TReadFileStream::InBufferLine(QByteArrayView &ascii)
{
    // Only a plain ASCII line that lies wholly in the buffer, ended by a line end and without
    // dropped control characters, is taken here; the state is changed only on success, so every
    // other case simply goes the general way.
    if (Eof() || FBufPos < 0 || FBufPos >= int64_t(FBufRead))
        return false;
    const uint8_t *buf = FBuffer.data();
    const uint8_t *end = buf + FBufRead;
    const uint8_t *start = buf + FBufPos;
    if (FDelim == 13)
        while (start < end && *start == 10)
            ++start;
    const uint8_t *p = SkipKept(start, end);
    if (p == end || !EndsLine(*p))
        return false;
    uint8_t high = 0;
    for (const uint8_t *q = start; q < p; ++q)
        high |= *q;
    if (high >= 0x80)
        return false;
    ascii = QByteArrayView(start, p - start);
    FDelim = *p;
    FBufPos = p + 1 - buf;
    if (FBufPos == int64_t(FBufRead) && FBufRead == FBufSize)
        FBufPos = -1;
    return true;
}

qsizetype TReadTextFile::SkipLine()
{
    if (FIsUnicode) {
        ReadWordLine(FWideLine);
        return FWideLine.size();
    }
    return ReadByteLine(nullptr);
}

const char16_t Windows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeAnsiLine(const QByteArray &bytes)
{
    if (QUtf8StringView(bytes).isValidUtf8())
        return QString::fromUtf8(bytes);
    QString s(bytes.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(s.data());
    for (char c : bytes) {
        const auto b = uint8_t(c);
        *d++ = (b >= 0x80 && b < 0xA0) ? Windows1252High[b - 0x80] : char16_t(b);
    }
    return s;
}
