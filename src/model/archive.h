// The ZIP container of sheet files, over libzip. Entries are read by exact name into memory, with a
// cap on their uncompressed size, and are never extracted to disk. A new archive is built in memory
// and written to its file in one step that replaces the old file only when everything succeeded.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QSaveFile;

struct zip;
typedef struct zip zip_t;

// Upper bounds for the uncompressed size of the entries of an archive being read, so that a crafted
// archive ends with a read error instead of exhausting memory. Generous by default; a setting.
struct TArchiveLimits
{
    int64_t MaxDocumentSize = int64_t(1) << 30; // 1 GiB for the XML document
    int64_t MaxImageSize = int64_t(256) << 20;  // 256 MiB per image
};
TArchiveLimits &ArchiveLimits();

// Operations on an open libzip archive, for the code that only holds the handle (image items reach
// the archive of the sheet being loaded or saved this way).
bool ZipHasEntry(zip_t *zip, const QString &name);
// Reads the entry with exactly this name into memory; fails when it is missing, damaged, encrypted
// or larger than MaxSize bytes once inflated.
bool ZipReadEntry(zip_t *zip, const QString &name, int64_t maxSize, QByteArray &data,
                  QString *error = nullptr);
// Inflates the entry with exactly this name piece by piece (some MiB at a time, on a thread of its
// own a few pieces ahead) into Sink, which runs on the calling thread. True when Sink took every
// piece and the entry, a deflated one of stated size and CRC, proved whole; false as soon as
// anything else shows, also after pieces were handed on. The caller then reads the entry with
// ZipReadEntry, whose checks and messages stand.
// The size the entry with exactly this name states for itself once inflated; -1 when there is none.
int64_t ZipEntrySize(zip_t *zip, const QString &name);
using TZipPieceSink = std::function<bool(const char *data, size_t size)>;
bool ZipReadEntryPieces(zip_t *zip, const QString &name, int64_t maxSize, const TZipPieceSink &sink);
// CRC-32 as zlib's crc32 computes it (start with 0), using carry-less multiplication where the
// processor has it.
uint32_t ZipCrc32(uint32_t crc, const void *data, size_t size);
// Adds a deflated entry holding a copy of Data.
bool ZipAddEntry(zip_t *zip, const QString &name, const QByteArray &data, int level = 6,
                 QString *error = nullptr);

class TZipArchive
{
public:
    TZipArchive();
    ~TZipArchive();
    TZipArchive(const TZipArchive &) = delete;
    TZipArchive &operator=(const TZipArchive &) = delete;

    // Reading. OpenRead opens a file, OpenReadData an archive held in memory (the bytes are copied).
    bool OpenRead(const QString &fileName);
    bool OpenReadData(const QByteArray &data);
    bool HasEntry(const QString &name) const;
    // Reads the entry with exactly this name. Fails when it is missing, damaged, encrypted or larger
    // than MaxSize bytes once inflated.
    bool ReadEntry(const QString &name, int64_t maxSize, QByteArray &data) const;

    // Writing. Entries are deflated; their names must be unique.
    bool OpenWrite();
    bool AddEntry(const QString &name, const QByteArray &data);
    // Compression level of the entries added from now on (zlib levels 1..9).
    void SetCompressionLevel(int level) { FLevel = level; }
    // Finishes the archive and returns its bytes.
    bool Finish(QByteArray &archive);
    // Finishes the archive and writes it to FileName through a temporary file in the same folder,
    // which is renamed over the target only after everything was written; on any failure the old
    // file is left as it was.
    bool CommitTo(const QString &fileName);

    bool IsOpen() const;
    zip_t *Handle() const;
    bool IsWriting() const { return FWriting; }
    void Close();
    QString ErrorString() const { return FError; }

private:
    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    bool FWriting = false;
    int FLevel = 6;
    mutable QString FError;
};

// Writes a ZIP archive straight to its file, entry after entry: a temporary file in the target's
// folder replaces the target only when Commit succeeds, so a failure at any point leaves the old
// file as it was. Entries are deflated while they are written, in pieces, so an entry of any size
// passes through a bounded buffer; each local header gets its sizes and CRC afterwards, as in an
// archive written in one piece. Entries and the archive stay below 4 GiB (no ZIP64).
class TZipWriter
{
public:
    // The level all sheet files are deflated with: chosen by measurement (README, Performance).
    static constexpr int DefaultLevel = 1;

    explicit TZipWriter(const QString &fileName, int level = DefaultLevel);
    ~TZipWriter();
    TZipWriter(const TZipWriter &) = delete;
    TZipWriter &operator=(const TZipWriter &) = delete;

    bool Open();
    bool HasEntry(const QString &name) const;
    // An entry in one call.
    bool AddEntry(const QString &name, const QByteArray &data);
    // An entry in pieces: BeginEntry, any number of Write, EndEntry.
    bool BeginEntry(const QString &name);
    bool Write(const char *data, size_t size);
    bool EndEntry();
    // Writes the central directory and puts the file in place.
    bool Commit();
    QString ErrorString() const { return FError; }

private:
    struct TEntry
    {
        QByteArray Name;
        uint32_t Crc = 0;
        uint64_t CompSize = 0, Size = 0, Offset = 0;
        uint16_t Flags = 0;
    };
    bool Fail(const QString &error);
    bool Put(const void *data, size_t size);
    bool Deflate(const char *data, size_t size, bool finish);

    std::unique_ptr<QSaveFile> FFile;
    struct TStream;
    std::unique_ptr<TStream> FStream;
    std::vector<TEntry> FEntries;
    std::vector<char> FOut;
    int FLevel;
    uint16_t FTime = 0, FDate = 0;
    bool FInEntry = false;
    bool FFailed = false;
    QString FError;
};
