/*
 * Parses a compiled gettext catalogue into a hash from source text to translation. LoadFromFile
 * reads the whole file and hands its bytes to LoadFromData, which takes the byte order from the
 * magic number, then pairs the entries of the two string tables by index. The tables are read
 * through TMoReader, which checks each position against the data size, so a truncated file gives
 * false. A failed load leaves the catalogue empty, whatever it held before.
 */
#include "app/mocatalog.h"

#include <QFile>

#include <cstdint>

namespace {
class TMoReader
{
public:
    explicit TMoReader(const QByteArray &data) : FData(data) {}

    bool word(qint64 offset, uint32_t &value) const
    {
        if (offset < 0 || offset + 4 > FData.size())
            return false;
        const auto *p = reinterpret_cast<const uint8_t *>(FData.constData() + offset);
        value = FBigEndian ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
                           : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        return true;
    }
    // String i of the table at tableOffset: its bytes up to the first NUL (plural forms follow it).
    bool string(uint32_t tableOffset, uint32_t i, QByteArray &out) const
    {
        uint32_t length, offset;
        // An entry is two words, length then offset: with the table at 28, entry 2 starts at 44
        // and its offset word is at 48.
        const qint64 entry = qint64(tableOffset) + qint64(i) * 8;
        if (!word(entry, length) || !word(entry + 4, offset))
            return false;
        // Summed in 64 bits, because two large 32-bit values would wrap round and pass the check.
        if (qint64(offset) + qint64(length) > FData.size())
            return false;
        out = FData.mid(offset, length);
        const int nul = out.indexOf('\0');
        if (nul >= 0)
            out.truncate(nul);
        return true;
    }

    bool FBigEndian = false;

private:
    // A reference, not a copy: the byte array must outlive the reader.
    const QByteArray &FData;
};
} // namespace

bool TMoCatalog::LoadFromFile(const QString &fileName)
{
    Clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return LoadFromData(f.readAll());
}

bool TMoCatalog::LoadFromData(const QByteArray &data)
{
    Clear();
    TMoReader r(data);
    uint32_t magic = 0;
    if (!r.word(0, magic))
        return false;
    // The magic is read as little-endian first; the swapped value means a big-endian file, and the
    // words after it are read that way.
    if (magic == 0xde120495u)
        r.FBigEndian = true;
    else if (magic != 0x950412deu)
        return false;
    uint32_t revision, count, origTable, transTable;
    if (!r.word(4, revision) || !r.word(8, count) || !r.word(12, origTable) || !r.word(16, transTable))
        return false;
    // The count is bounded before reserve uses it: 1000 bytes of data allow at most 125 entries,
    // so a corrupt count cannot demand a huge table.
    if ((revision >> 16) > 1 || qint64(count) * 8 > data.size())
        return false;
    QHash<QString, QString> texts;
    texts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        QByteArray id, str;
        if (!r.string(origTable, i, id) || !r.string(transTable, i, str))
            return false;
        // The header (empty id) and untranslated entries add nothing.
        if (id.isEmpty() || str.isEmpty())
            continue;
        texts.insert(QString::fromUtf8(id), QString::fromUtf8(str));
    }
    // Reached only when each entry was readable; an earlier return leaves FTexts as Clear left it.
    FTexts = std::move(texts);
    return true;
}
