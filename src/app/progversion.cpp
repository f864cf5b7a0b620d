/*
 * Builds the program's name, version and date texts on request and keeps no state: the longer
 * texts are composed from the shorter ones, and the date comes from the program file on disk.
 */
#include "app/progversion.h"

#include "model/translate.h"
#include "version.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

QString ProgDisplayName()
{
    return QStringLiteral("Tavex");
}

QString ProgFileVersion()
{
    // The release number has three parts; the fourth (build) part is 0.
    QStringList parts = TavexVersion().split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.mid(0, 4).join(QLatin1Char('.'));
}

QString ProgVersionText()
{
    QString v = ProgFileVersion();
    v.truncate(v.lastIndexOf(QLatin1Char('.')));
    return _("Version") + QLatin1Char(' ') + v;
}

QString ProgVersName()
{
    return ProgDisplayName() + QStringLiteral(" (") + ProgVersionText() + QLatin1Char(')');
}

QString ProgVersDate()
{
    // applicationFilePath needs an application object; without one the date stays empty.
    const QString file = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QFileInfo info(file);
    if (file.isEmpty() || !info.exists())
        return QString();
    return QLocale().toString(info.lastModified().date(), QLocale::ShortFormat);
}
