#include "model/archive.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>

#include <zip.h>
#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TAVEX_FOLDED_CRC 1
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

TArchiveLimits &ArchiveLimits()
{
    static TArchiveLimits limits;
    return limits;
}

struct TZipArchive::TPrivate
{
    zip_t *Zip = nullptr;
    // The in-memory target of an archive being written; kept across zip_close to read the result.
    zip_source_t *Target = nullptr;
    // libzip reads entry data only when the archive is closed, so the buffers must live until then.
    std::vector<QByteArray> Pending;
    QByteArray ReadData;
};

namespace {

QString zipErrorText(zip_error_t *err)
{
    return QString::fromLocal8Bit(zip_error_strerror(err));
}

QString zipErrorText(int code)
{
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    QString text = zipErrorText(&err);
    zip_error_fini(&err);
    return text;
}

#ifdef TAVEX_FOLDED_CRC
// CRC-32 of Len bytes (at least 64, a multiple of 16) by folding with carry-less multiplication,
// on the register value (the caller inverts before and after). The constants are the powers of x
// modulo the reflected polynomial 0xEDB88320 for folding by 512 and 128 bits, then the Barrett
// reduction to 32 bits.
// Multiplies both halves of X by the constants in K and adds (xors) Next.
__attribute__((target("pclmul,sse4.1"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)),
                         next);
}

__attribute__((target("pclmul,sse4.1"))) uint32_t foldedCrc(const unsigned char *buf, size_t len,
                                                            uint32_t crc)
{
    alignas(16) static const uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};
    auto load = [](const unsigned char *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); };

    __m128i x1 = _mm_xor_si128(load(buf), _mm_cvtsi32_si128(int(crc)));
    __m128i x2 = load(buf + 16), x3 = load(buf + 32), x4 = load(buf + 48);
    buf += 64;
    len -= 64;
    __m128i k = _mm_load_si128(reinterpret_cast<const __m128i *>(k1k2));
    for (; len >= 64; buf += 64, len -= 64) {
        x1 = fold(x1, k, load(buf));
        x2 = fold(x2, k, load(buf + 16));
        x3 = fold(x3, k, load(buf + 32));
        x4 = fold(x4, k, load(buf + 48));
    }
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(k3k4));
    x1 = fold(x1, k, x2);
    x1 = fold(x1, k, x3);
    x1 = fold(x1, k, x4);
    for (; len >= 16; buf += 16, len -= 16)
        x1 = fold(x1, k, load(buf));

    // 128 bits to 64, then to 32 by Barrett reduction.
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k, 0x10));
    k = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(k5k0));
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x00));
    k = _mm_load_si128(reinterpret_cast<const __m128i *>(poly));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), k, 0x00);
    return uint32_t(_mm_extract_epi32(_mm_xor_si128(x1, t), 1));
}
#endif

} // namespace

uint32_t ZipCrc32(uint32_t crc, const void *data, size_t size)
{
    auto p = static_cast<const unsigned char *>(data);
#ifdef TAVEX_FOLDED_CRC
    static const bool folding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    if (folding && size >= 64) {
        const size_t bulk = size & ~size_t(15);
        crc = ~foldedCrc(p, bulk, ~crc);
        p += bulk;
        size -= bulk;
    }
#endif
    return uint32_t(crc32_z(crc, p, size));
}

namespace {

// Reads a deflated entry by inflating its stored bytes with zlib straight into Data and checking
// the CRC with ZipCrc32, which is several times quicker than libzip's own reading. Only a plain
// entry whose stream ends exactly with its stored bytes, at its stated size and with its stated
// CRC, is taken; for anything else this returns false without a verdict and the caller reads the
// entry through libzip, whose checks and messages stand.
bool inflateEntry(zip_t *zip, zip_uint64_t index, const zip_stat_t &st, QByteArray &data)
{
    constexpr zip_uint64_t needed =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if ((st.valid & needed) != needed || st.comp_method != ZIP_CM_DEFLATE ||
        st.encryption_method != ZIP_EM_NONE || st.size == 0 || st.size > st.comp_size * 1100 + 65536)
        return false;
    zip_file_t *file = zip_fopen_index(zip, index, ZIP_FL_COMPRESSED);
    if (!file)
        return false;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        zip_fclose(file);
        return false;
    }
    data.resize(qsizetype(st.size));
    auto *out = reinterpret_cast<Bytef *>(data.data());
    std::vector<Bytef> in(64 * 1024);
    uint32_t crc = 0;
    int status = Z_OK;
    bool ok = false;
    for (;;) {
        if (z.avail_in == 0) {
            const zip_int64_t n = zip_fread(file, in.data(), in.size());
            if (n < 0 || (n == 0 && status != Z_STREAM_END))
                break;
            if (n == 0) {
                ok = true; // the stream ended with the stored bytes
                break;
            }
            if (status == Z_STREAM_END)
                break; // bytes after the end of the stream
            z.next_in = in.data();
            z.avail_in = uInt(n);
        }
        if (status == Z_STREAM_END)
            break;
        // In steps that stay in the cache for the CRC that follows. With the stated size reached
        // the stream may still have to read its end; wanting more room is a buffer error.
        Bytef *const from = out + z.total_out;
        z.next_out = from;
        z.avail_out = uInt(std::min<zip_uint64_t>(st.size - z.total_out, 256 * 1024));
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        crc = ZipCrc32(crc, from, size_t(z.next_out - from));
    }
    ok = ok && z.total_out == st.size && crc == st.crc;
    inflateEnd(&z);
    zip_fclose(file);
    if (!ok)
        data.clear();
    return ok;
}

} // namespace

int64_t ZipEntrySize(zip_t *zip, const QString &name)
{
    const zip_int64_t index = zip ? zip_name_locate(zip, name.toUtf8().constData(), 0) : -1;
    zip_stat_t st;
    zip_stat_init(&st);
    if (index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > zip_uint64_t(INT64_MAX))
        return -1;
    return int64_t(st.size);
}

bool ZipReadEntryPieces(zip_t *zip, const QString &name, int64_t maxSize, const TZipPieceSink &sink)
{
    if (!zip)
        return false;
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), 0);
    if (index < 0)
        return false;
    zip_stat_t st;
    zip_stat_init(&st);
    constexpr zip_uint64_t needed =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || (st.valid & needed) != needed ||
        st.comp_method != ZIP_CM_DEFLATE || st.encryption_method != ZIP_EM_NONE || st.size == 0 ||
        st.size > zip_uint64_t(maxSize) || st.size > st.comp_size * 1100 + 65536)
        return false;
    zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(index), ZIP_FL_COMPRESSED);
    if (!file)
        return false;
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        zip_fclose(file);
        return false;
    }

    // The inflating runs on a thread of its own, a few pieces ahead of the sink, so that both take
    // a core; the pieces go round between the two.
    constexpr size_t PieceSize = 1 << 20;
    constexpr int PieceCount = 4;
    struct TPiece
    {
        std::vector<char> Bytes = std::vector<char>(PieceSize);
        size_t Size = 0;
    };
    TPiece pieces[PieceCount];
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<TPiece *> full, free;
    for (TPiece &piece : pieces)
        free.push_back(&piece);
    bool done = false, stop = false, inflated = false;

    std::thread producer([&] {
        std::vector<Bytef> in(64 * 1024);
        uint32_t crc = 0;
        int status = Z_OK;
        bool ok = false;
        for (;;) {
            TPiece *piece;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stop || !free.empty(); });
                if (stop)
                    break;
                piece = free.front();
                free.pop_front();
            }
            piece->Size = 0;
            auto *out = reinterpret_cast<Bytef *>(piece->Bytes.data());
            bool end = false;
            while (piece->Size < PieceSize && !end) {
                if (z.avail_in == 0) {
                    const zip_int64_t n = zip_fread(file, in.data(), in.size());
                    if (n < 0 || (n == 0 && status != Z_STREAM_END) || (n > 0 && status == Z_STREAM_END)) {
                        end = true; // damaged, short, or bytes after the end of the stream
                        break;
                    }
                    if (n == 0) {
                        ok = true;
                        end = true;
                        break;
                    }
                    z.next_in = in.data();
                    z.avail_in = uInt(n);
                }
                if (status == Z_STREAM_END) {
                    end = true; // bytes after the end of the stream
                    break;
                }
                z.next_out = out + piece->Size;
                z.avail_out = uInt(std::min<zip_uint64_t>(st.size - z.total_out, PieceSize - piece->Size));
                // With the stated size reached the stream may still have to read its end; wanting
                // more room is a buffer error.
                const Bytef *from = z.next_out;
                status = inflate(&z, Z_NO_FLUSH);
                if (status != Z_OK && status != Z_STREAM_END) {
                    end = true;
                    break;
                }
                crc = ZipCrc32(crc, from, size_t(z.next_out - from));
                piece->Size = size_t(z.next_out - out);
            }
            std::lock_guard lock(mutex);
            if (piece->Size > 0)
                full.push_back(piece);
            else
                free.push_back(piece);
            if (end) {
                inflated = ok && z.total_out == st.size && crc == st.crc;
                done = true;
                changed.notify_all();
                break;
            }
            changed.notify_all();
        }
        std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });

    bool sunk = true;
    for (;;) {
        TPiece *piece;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return done || !full.empty(); });
            if (full.empty())
                break;
            piece = full.front();
            full.pop_front();
        }
        sunk = sink(piece->Bytes.data(), piece->Size);
        std::lock_guard lock(mutex);
        free.push_back(piece);
        changed.notify_all();
        if (!sunk) {
            stop = true;
            break;
        }
    }
    producer.join();
    inflateEnd(&z);
    zip_fclose(file);
    return sunk && inflated;
}

bool ZipHasEntry(zip_t *zip, const QString &name)
{
    return zip && zip_name_locate(zip, name.toUtf8().constData(), 0) >= 0;
}

bool ZipReadEntry(zip_t *zip, const QString &name, int64_t maxSize, QByteArray &data, QString *error)
{
    data.clear();
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        data.clear();
        return false;
    };
    if (!zip)
        return fail(QStringLiteral("no archive"));
    const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), 0);
    if (index < 0)
        return fail(QStringLiteral("entry not found: %1").arg(name));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0)
        return fail(zipErrorText(zip_get_error(zip)));
    if ((st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxSize))
        return fail(QStringLiteral("entry too large: %1").arg(name));
    if (inflateEntry(zip, zip_uint64_t(index), st, data))
        return true;
    zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file)
        return fail(zipErrorText(zip_get_error(zip)));
    // An entry never honestly inflates beyond the size it states, so reading stops there: a bomb that
    // understates its size ends after that size instead of at the cap. A stated size larger than
    // what arrives is tolerated (old writers got it wrong), but it only bounds the buffer as far as
    // the stored bytes can inflate (deflate gives at most about 1:1032).
    const bool stated = (st.valid & ZIP_STAT_SIZE) != 0;
    const int64_t limit = stated ? std::min<int64_t>(int64_t(st.size), maxSize) : maxSize;
    QString problem;
    qsizetype used = 0;
    if (stated && st.size > 0) {
        zip_uint64_t size = st.size;
        if (st.valid & ZIP_STAT_COMP_SIZE)
            size = std::min<zip_uint64_t>(size, st.comp_size * 1100 + 65536);
        data.resize(qsizetype(size));
    }
    uint32_t crc = 0;
    for (;;) {
        zip_int64_t n;
        const qsizetype from = used;
        if (used < data.size()) {
            // In steps that stay in the cache for the CRC that follows.
            const zip_uint64_t step = std::min<zip_uint64_t>(zip_uint64_t(data.size() - used), 256 * 1024);
            n = zip_fread(file, data.data() + used, step);
        } else {
            // Beyond the buffer: small steps, and one byte past the limit is enough to know.
            char more[65536];
            n = zip_fread(file, more, sizeof more);
            if (n > 0 && int64_t(used) + n <= limit)
                data.append(more, qsizetype(n));
        }
        if (n < 0) {
            problem = zipErrorText(zip_file_get_error(file));
            break;
        }
        if (n == 0)
            break;
        used += qsizetype(n);
        if (int64_t(used) > limit) {
            problem = stated && int64_t(st.size) <= maxSize
                          ? QStringLiteral("entry larger than its stated size: %1").arg(name)
                          : QStringLiteral("entry too large: %1").arg(name);
            break;
        }
        crc = ZipCrc32(crc, data.constData() + from, size_t(used - from));
    }
    data.resize(used);
    zip_fclose(file);
    // libzip checks the CRC only where it knows one and reached the end; checking here as the quick
    // path does makes both paths agree.
    if (problem.isEmpty() && (st.valid & ZIP_STAT_CRC) && crc != st.crc)
        problem = QStringLiteral("CRC error: %1").arg(name);
    if (!problem.isEmpty())
        return fail(problem);
    return true;
}

bool ZipAddEntry(zip_t *zip, const QString &name, const QByteArray &data, int level, QString *error)
{
    if (!zip) {
        if (error)
            *error = QStringLiteral("no archive");
        return false;
    }
    // libzip reads the data only when the archive is closed and frees this copy itself.
    void *copy = std::malloc(size_t(data.size()) + 1);
    if (!copy) {
        if (error)
            *error = QStringLiteral("out of memory");
        return false;
    }
    std::memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t *src = zip_source_buffer(zip, copy, zip_uint64_t(data.size()), 1);
    if (!src) {
        std::free(copy);
        if (error)
            *error = zipErrorText(zip_get_error(zip));
        return false;
    }
    const zip_int64_t index = zip_file_add(zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(src);
        if (error)
            *error = zipErrorText(zip_get_error(zip));
        return false;
    }
    if (zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(level)) != 0) {
        if (error)
            *error = zipErrorText(zip_get_error(zip));
        return false;
    }
    return true;
}

TZipArchive::TZipArchive() : d(std::make_unique<TPrivate>()) {}

TZipArchive::~TZipArchive()
{
    Close();
}

bool TZipArchive::IsOpen() const
{
    return d->Zip != nullptr;
}

void TZipArchive::Close()
{
    if (d->Zip)
        zip_discard(d->Zip);
    d->Zip = nullptr;
    if (d->Target)
        zip_source_free(d->Target);
    d->Target = nullptr;
    d->Pending.clear();
    d->ReadData.clear();
    FWriting = false;
}

bool TZipArchive::OpenRead(const QString &fileName)
{
    Close();
    int code = 0;
    d->Zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &code);
    if (!d->Zip) {
        FError = zipErrorText(code);
        return false;
    }
    return true;
}

bool TZipArchive::OpenReadData(const QByteArray &data)
{
    Close();
    d->ReadData = data;
    d->ReadData.detach();
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src =
        zip_source_buffer_create(d->ReadData.constData(), zip_uint64_t(d->ReadData.size()), 0, &err);
    if (src)
        d->Zip = zip_open_from_source(src, ZIP_RDONLY, &err);
    if (!d->Zip) {
        FError = zipErrorText(&err);
        if (src)
            zip_source_free(src);
        zip_error_fini(&err);
        d->ReadData.clear();
        return false;
    }
    zip_error_fini(&err);
    return true;
}

bool TZipArchive::HasEntry(const QString &name) const
{
    return d->Zip && ZipHasEntry(d->Zip, name);
}

bool TZipArchive::ReadEntry(const QString &name, int64_t maxSize, QByteArray &data) const
{
    data.clear();
    if (!d->Zip || FWriting) {
        FError = QStringLiteral("archive not open for reading");
        return false;
    }
    return ZipReadEntry(d->Zip, name, maxSize, data, &FError);
}

zip_t *TZipArchive::Handle() const
{
    return d->Zip;
}

bool TZipArchive::OpenWrite()
{
    Close();
    zip_error_t err;
    zip_error_init(&err);
    d->Target = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (d->Target) {
        // Keep the buffer alive after zip_close so that the finished archive can be read back.
        zip_source_keep(d->Target);
        d->Zip = zip_open_from_source(d->Target, ZIP_TRUNCATE, &err);
        if (!d->Zip)
            zip_source_free(d->Target); // drops the reference the failed open did not take over
    }
    if (!d->Zip) {
        FError = zipErrorText(&err);
        zip_error_fini(&err);
        Close();
        return false;
    }
    zip_error_fini(&err);
    FWriting = true;
    return true;
}

bool TZipArchive::AddEntry(const QString &name, const QByteArray &data)
{
    if (!d->Zip || !FWriting) {
        FError = QStringLiteral("archive not open for writing");
        return false;
    }
    d->Pending.push_back(data);
    const QByteArray &kept = d->Pending.back();
    zip_source_t *src = zip_source_buffer(d->Zip, kept.constData(), zip_uint64_t(kept.size()), 0);
    if (!src) {
        FError = zipErrorText(zip_get_error(d->Zip));
        return false;
    }
    const zip_int64_t index = zip_file_add(d->Zip, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        FError = zipErrorText(zip_get_error(d->Zip));
        zip_source_free(src);
        return false;
    }
    if (zip_set_file_compression(d->Zip, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(FLevel)) != 0) {
        FError = zipErrorText(zip_get_error(d->Zip));
        return false;
    }
    return true;
}

bool TZipArchive::Finish(QByteArray &archive)
{
    archive.clear();
    if (!d->Zip || !FWriting) {
        FError = QStringLiteral("archive not open for writing");
        return false;
    }
    if (zip_close(d->Zip) != 0) {
        FError = zipErrorText(zip_get_error(d->Zip));
        Close();
        return false;
    }
    d->Zip = nullptr;
    d->Pending.clear();
    bool ok = false;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_stat(d->Target, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        zip_source_open(d->Target) == 0) {
        archive.resize(qsizetype(st.size));
        ok = zip_source_read(d->Target, archive.data(), st.size) == zip_int64_t(st.size);
        zip_source_close(d->Target);
    }
    if (!ok) {
        FError = zipErrorText(zip_source_error(d->Target));
        archive.clear();
    }
    Close();
    return ok;
}

bool TZipArchive::CommitTo(const QString &fileName)
{
    QByteArray bytes;
    if (!Finish(bytes))
        return false;
    // QSaveFile writes next to the target and renames only on commit(): a full disk or a failed
    // write leaves the previous file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        FError = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TZipWriter

namespace {

void putLE(std::vector<char> &out, uint64_t value, int bytes)
{
    // Fields wider than the value (a run of zero bytes) are filled with zeros.
    for (int i = 0; i < bytes; ++i)
        out.push_back(i < 8 ? char((value >> (8 * i)) & 0xFF) : char(0));
}

constexpr uint64_t ZipLimit = 0xFFFFFFFFull;

} // namespace

struct TZipWriter::TStream
{
    z_stream Z{};
    bool Active = false;
    ~TStream()
    {
        if (Active)
            deflateEnd(&Z);
    }
};

TZipWriter::TZipWriter(const QString &fileName, int level)
    : FFile(std::make_unique<QSaveFile>(fileName)), FStream(std::make_unique<TStream>()),
      FLevel(std::clamp(level, 0, 9))
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    FDate = uint16_t(((std::clamp(d.year(), 1980, 2107) - 1980) << 9) | (d.month() << 5) | d.day());
    FTime = uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
}

TZipWriter::~TZipWriter()
{
    if (FFile->isOpen())
        FFile->cancelWriting();
}

bool TZipWriter::Fail(const QString &error)
{
    if (!FFailed)
        FError = error;
    FFailed = true;
    return false;
}

bool TZipWriter::Open()
{
    if (!FFile->open(QIODevice::WriteOnly))
        return Fail(FFile->errorString());
    return true;
}

bool TZipWriter::Put(const void *data, size_t size)
{
    if (FFailed)
        return false;
    if (FFile->write(static_cast<const char *>(data), qint64(size)) != qint64(size))
        return Fail(FFile->errorString());
    return true;
}

bool TZipWriter::HasEntry(const QString &name) const
{
    const QByteArray n = name.toUtf8();
    return std::any_of(FEntries.begin(), FEntries.end(), [&n](const TEntry &e) { return e.Name == n; });
}

bool TZipWriter::AddEntry(const QString &name, const QByteArray &data)
{
    return BeginEntry(name) && Write(data.constData(), size_t(data.size())) && EndEntry();
}

bool TZipWriter::BeginEntry(const QString &name)
{
    if (FFailed || FInEntry || !FFile->isOpen())
        return Fail(QStringLiteral("archive not open for writing"));
    if (HasEntry(name))
        return Fail(QStringLiteral("entry exists: %1").arg(name));
    TEntry e;
    e.Name = name.toUtf8();
    // Names beyond ASCII are marked as UTF-8.
    e.Flags = std::any_of(e.Name.begin(), e.Name.end(), [](char c) { return uchar(c) >= 0x80; }) ? 0x0800 : 0;
    e.Offset = uint64_t(FFile->pos());
    if (e.Offset > ZipLimit || FEntries.size() >= 0xFFFF)
        return Fail(QStringLiteral("archive too large"));
    std::vector<char> h;
    putLE(h, 0x04034b50, 4);
    putLE(h, 20, 2); // version needed: deflate
    putLE(h, e.Flags, 2);
    putLE(h, 8, 2);
    putLE(h, FTime, 2);
    putLE(h, FDate, 2);
    putLE(h, 0, 12); // CRC and sizes follow the data
    putLE(h, uint64_t(e.Name.size()), 2);
    putLE(h, 0, 2);
    h.insert(h.end(), e.Name.begin(), e.Name.end());
    if (!Put(h.data(), h.size()))
        return false;
    FStream->Z = z_stream{};
    if (deflateInit2(&FStream->Z, FLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return Fail(QStringLiteral("deflate cannot start"));
    FStream->Active = true;
    FEntries.push_back(e);
    FInEntry = true;
    FOut.resize(256 * 1024);
    return true;
}

bool TZipWriter::Deflate(const char *data, size_t size, bool finish)
{
    z_stream &z = FStream->Z;
    TEntry &e = FEntries.back();
    while (size > 0 || finish) {
        // zlib counts in 32 bits: large pieces go in parts.
        const size_t part = std::min<size_t>(size, 1u << 30);
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z.avail_in = uInt(part);
        const bool last = finish && part == size;
        int status;
        do {
            z.next_out = reinterpret_cast<Bytef *>(FOut.data());
            z.avail_out = uInt(FOut.size());
            status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_ERROR)
                return Fail(QStringLiteral("deflate failed"));
            const size_t produced = FOut.size() - z.avail_out;
            e.CompSize += produced;
            if (produced > 0 && !Put(FOut.data(), produced))
                return false;
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
        data += part;
        size -= part;
        if (last)
            break;
    }
    return true;
}

bool TZipWriter::Write(const char *data, size_t size)
{
    if (FFailed || !FInEntry)
        return Fail(QStringLiteral("no entry open"));
    TEntry &e = FEntries.back();
    e.Crc = ZipCrc32(e.Crc, data, size);
    e.Size += size;
    if (e.Size > ZipLimit)
        return Fail(QStringLiteral("entry too large: %1").arg(QString::fromUtf8(e.Name)));
    return size == 0 || Deflate(data, size, false);
}

bool TZipWriter::EndEntry()
{
    if (FFailed || !FInEntry)
        return Fail(QStringLiteral("no entry open"));
    FInEntry = false;
    const bool ok = Deflate(nullptr, 0, true);
    deflateEnd(&FStream->Z);
    FStream->Active = false;
    if (!ok)
        return false;
    const TEntry &e = FEntries.back();
    if (e.CompSize > ZipLimit)
        return Fail(QStringLiteral("entry too large: %1").arg(QString::fromUtf8(e.Name)));
    // Now that they are known, CRC and sizes go into the local header.
    const qint64 end = FFile->pos();
    std::vector<char> h;
    putLE(h, e.Crc, 4);
    putLE(h, e.CompSize, 4);
    putLE(h, e.Size, 4);
    if (!FFile->seek(qint64(e.Offset) + 14) || !Put(h.data(), h.size()) || !FFile->seek(end))
        return Fail(FFile->errorString());
    return true;
}

bool TZipWriter::Commit()
{
    if (FFailed || FInEntry || !FFile->isOpen())
        return Fail(QStringLiteral("archive not open for writing"));
    const uint64_t start = uint64_t(FFile->pos());
    std::vector<char> d;
    for (const TEntry &e : FEntries) {
        putLE(d, 0x02014b50, 4);
        putLE(d, 0x0314, 2); // made by: Unix, 2.0
        putLE(d, 20, 2);
        putLE(d, e.Flags, 2);
        putLE(d, 8, 2);
        putLE(d, FTime, 2);
        putLE(d, FDate, 2);
        putLE(d, e.Crc, 4);
        putLE(d, e.CompSize, 4);
        putLE(d, e.Size, 4);
        putLE(d, uint64_t(e.Name.size()), 2);
        putLE(d, 0, 6);              // extra field, comment, disk
        putLE(d, 0, 2);              // internal attributes
        putLE(d, 0100644u << 16, 4); // a plain file, rw-r--r--
        putLE(d, e.Offset, 4);
        d.insert(d.end(), e.Name.begin(), e.Name.end());
    }
    const uint64_t directorySize = d.size();
    if (start + directorySize > ZipLimit)
        return Fail(QStringLiteral("archive too large"));
    putLE(d, 0x06054b50, 4);
    putLE(d, 0, 4);
    putLE(d, FEntries.size(), 2);
    putLE(d, FEntries.size(), 2);
    putLE(d, directorySize, 4);
    putLE(d, start, 4);
    putLE(d, 0, 2);
    if (!Put(d.data(), d.size()))
        return false;
    if (!FFile->commit())
        return Fail(FFile->errorString());
    return true;
}
