// What the sheet fuzz targets share: messages go nowhere, the archive limits are small so that a
// single run stays fast (the limits themselves are what is exercised), and archive bytes are opened
// from a file the way the program opens sheets.
#pragma once

#include "model/archive.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

class TSilentMessages : public IMessages
{
public:
    void Error(const QString &) override {}
    void Information(const QString &) override {}
    bool Confirm(const QString &) override { return false; }
};

inline void SilenceSheetRun()
{
    static TSilentMessages silent;
    SetMessages(&silent);
    ArchiveLimits().MaxDocumentSize = 16 << 20;
    ArchiveLimits().MaxImageSize = 16 << 20;
}

// A scratch folder that lives as long as the fuzzing process.
inline const QTemporaryDir &FuzzFolder()
{
    static QTemporaryDir dir;
    return dir;
}

inline void LoadSheetArchive(const QByteArray &archive)
{
    const QString name = FuzzFolder().filePath(QStringLiteral("input.xtv"));
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(archive);
    }
    TSheet sheet;
    sheet.LoadFromFile(name);
}
