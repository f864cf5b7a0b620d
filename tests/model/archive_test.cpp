#include "model/archive.h"

#include <QByteArray>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

void put16(QByteArray &out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A one-entry archive written by hand, so that the headers can state what a writer of ours never
// would: a stored (uncompressed) entry, a size that is not the real one, a wrong CRC. Entries like
// these are not taken by the quick inflating path and go through libzip's reading.
QByteArray handMadeArchive(const QByteArray &name, const QByteArray &content, bool deflated,
                           uint32_t statedSize, uint32_t statedCrc)
{
    QByteArray stored = content;
    if (deflated) {
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        stored.resize(qsizetype(deflateBound(&z, uLong(content.size()))));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
        z.avail_in = uInt(content.size());
        z.next_out = reinterpret_cast<Bytef *>(stored.data());
        z.avail_out = uInt(stored.size());
        deflate(&z, Z_FINISH);
        stored.resize(qsizetype(z.total_out));
        deflateEnd(&z);
    }
    const uint16_t method = deflated ? 8 : 0;
    auto header = [&](QByteArray &out, bool central) {
        put32(out, central ? 0x02014b50 : 0x04034b50);
        if (central)
            put16(out, 20); // made by
        put16(out, 20);     // needed to extract
        put16(out, 0);      // flags
        put16(out, method);
        put16(out, 0);    // time
        put16(out, 0x21); // date
        put32(out, statedCrc);
        put32(out, uint32_t(stored.size()));
        put32(out, statedSize);
        put16(out, uint16_t(name.size()));
        put16(out, 0); // extra field
        if (central) {
            put16(out, 0); // comment
            put16(out, 0); // disk
            put16(out, 0); // internal attributes
            put32(out, 0); // external attributes
            put32(out, 0); // offset of the local header
        }
        out.append(name);
    };
    QByteArray zip;
    header(zip, false);
    zip.append(stored);
    const qsizetype centralAt = zip.size();
    header(zip, true);
    const qsizetype centralSize = zip.size() - centralAt;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, 1);
    put16(zip, 1);
    put32(zip, uint32_t(centralSize));
    put32(zip, uint32_t(centralAt));
    put16(zip, 0);
    return zip;
}

} // namespace

// The reading path beside the quick one checks the CRC as well: a damaged entry never comes back
// as data, whatever its headers make of it.
TEST(ZipArchive, EntriesOffTheQuickPathAreCheckedToo)
{
    QByteArray content;
    for (int i = 0; i < 5000; ++i)
        content += "<V>" + QByteArray::number(i * 0.25) + "</V>\n";
    const uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
    const uint32_t size = uint32_t(content.size());

    struct Case
    {
        const char *what;
        bool deflated;
        uint32_t statedSize;
        uint32_t statedCrc;
        bool readable;
    };
    const Case cases[] = {
        {"stored", false, size, crc, true},
        {"stored, wrong CRC", false, size, crc ^ 1u, false},
        {"deflated, size overstated", true, size + 100, crc, true},
        {"deflated, size overstated, wrong CRC", true, size + 100, crc ^ 0x80000000u, false},
        {"deflated, size understated", true, size - 1, crc, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TZipArchive zip;
        ASSERT_TRUE(zip.OpenReadData(
            handMadeArchive("TavexData.xml", content, c.deflated, c.statedSize, c.statedCrc)));
        QByteArray data("left over");
        EXPECT_EQ(zip.ReadEntry("TavexData.xml", 1 << 20, data), c.readable);
        if (c.readable)
            EXPECT_EQ(data, content);
        else
            EXPECT_TRUE(data.isEmpty());
    }
}
