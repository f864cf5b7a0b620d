// The whole sheet file path on arbitrary bytes: the archive is written to a file and opened as the
// program opens sheets, with the document and the image entries read through libzip. Random bytes
// break the ZIP checksums, so the mutator works on the structure of a valid archive: it changes an
// entry's content, drops, duplicates or renames entries, deflates without compression, and now and
// then falsifies a stated size or CRC, then writes a consistent archive again.
#include "fuzzsheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilenceSheetRun();
    LoadSheetArchive(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

namespace {

// The entries of an archive in memory, in their order; false when it is no readable archive.
bool unpack(const uint8_t *data, size_t size, std::vector<std::pair<QString, QByteArray>> &entries)
{
    TZipArchive zip;
    if (!zip.OpenReadData(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return false;
    const zip_int64_t n = zip_get_num_entries(zip.Handle(), 0);
    for (zip_int64_t i = 0; i < n && i < 16; ++i) {
        const char *name = zip_get_name(zip.Handle(), zip_uint64_t(i), 0);
        QByteArray bytes;
        if (!name || !zip.ReadEntry(QString::fromUtf8(name), 1 << 20, bytes))
            return false;
        entries.emplace_back(QString::fromUtf8(name), bytes);
    }
    return !entries.empty();
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand rnd(seed);
    std::vector<std::pair<QString, QByteArray>> entries;
    if (rnd() % 8 == 0 || !unpack(data, size, entries))
        return LLVMFuzzerMutate(data, size, maxSize);
    auto &entry = entries[rnd() % entries.size()];
    switch (rnd() % 8) {
    case 0:
        entries.push_back(entry);
        break;
    case 1:
        if (entries.size() > 1)
            entries.erase(entries.begin() + qsizetype(rnd() % entries.size()));
        break;
    case 2:
        entry.first = rnd() % 2 ? QStringLiteral("TavexData.xml") : entry.first + QStringLiteral(".bmp");
        break;
    default: {
        QByteArray &bytes = entry.second;
        const size_t used = size_t(bytes.size());
        const size_t room = std::max<size_t>(used * 2, 64);
        bytes.resize(qsizetype(room));
        bytes.resize(qsizetype(LLVMFuzzerMutate(reinterpret_cast<uint8_t *>(bytes.data()), used, room)));
        break;
    }
    }
    TZipArchive zip;
    zip.SetCompressionLevel(rnd() % 4 == 0 ? 0 : 1);
    if (!zip.OpenWrite())
        return size;
    for (const auto &e : entries)
        zip.AddEntry(e.first, e.second);
    QByteArray archive;
    if (!zip.Finish(archive) || size_t(archive.size()) > maxSize)
        return size;
    // A lying header now and then: the stated size (22) or the CRC (14) of the first local header
    // and the matching fields (24, 16) of the first central directory entry.
    const qsizetype central = archive.indexOf("PK\x01\x02");
    if (rnd() % 4 == 0 && archive.startsWith("PK\x03\x04") && central > 0 && central + 28 <= archive.size()) {
        const bool sizeField = rnd() % 2;
        const uint32_t value = uint32_t(rnd());
        std::memcpy(archive.data() + (sizeField ? 22 : 14), &value, 4);
        std::memcpy(archive.data() + central + (sizeField ? 24 : 16), &value, 4);
    }
    std::memcpy(data, archive.constData(), size_t(archive.size()));
    return size_t(archive.size());
}
