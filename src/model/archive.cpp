#include "model/archive.h"

#include <QFile>
#include <QSaveFile>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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

} // namespace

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
    zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file)
        return fail(zipErrorText(zip_get_error(zip)));
    // The stated size is only a hint: the cap is enforced on what actually inflates. Inflating
    // straight into a buffer of the stated size saves a copy of the whole entry.
    QString problem;
    qsizetype used = 0;
    if ((st.valid & ZIP_STAT_SIZE) && st.size > 0) {
        // A stated size beyond what deflate can produce from the stored bytes (about 1:1032) is a
        // lie; it must not make us reserve memory up front.
        zip_uint64_t size = st.size;
        if (st.valid & ZIP_STAT_COMP_SIZE)
            size = std::min<zip_uint64_t>(size, st.comp_size * 1100 + 65536);
        data.resize(qsizetype(size));
    }
    for (;;) {
        zip_int64_t n;
        if (used < data.size()) {
            // In steps that stay in the cache, so that libzip's CRC runs over bytes just inflated.
            const zip_uint64_t step = std::min<zip_uint64_t>(zip_uint64_t(data.size() - used), 256 * 1024);
            n = zip_fread(file, data.data() + used, step);
        } else {
            // Beyond the stated size (or without one): continue in small steps, within the cap.
            char more[65536];
            n = zip_fread(file, more, sizeof more);
            if (n > 0 && int64_t(used) + n <= maxSize)
                data.append(more, qsizetype(n));
        }
        if (n < 0) {
            problem = zipErrorText(zip_file_get_error(file));
            break;
        }
        if (n == 0)
            break;
        used += qsizetype(n);
        if (int64_t(used) > maxSize) {
            problem = QStringLiteral("entry too large: %1").arg(name);
            break;
        }
    }
    data.resize(used);
    zip_fclose(file);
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
