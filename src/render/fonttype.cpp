#include "render/fonttype.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
struct TKnownFamily
{
    const char *Name;
    TFontType Type;
};

// Families a sheet may name whether or not they are installed: the classic faces of sheets made
// elsewhere and their metric twins on this system.
constexpr TKnownFamily KnownFamilies[] = {
    {"Courier New", ftFixed},
    {"Courier", ftFixed},
    {"Liberation Mono", ftFixed},
    {"DejaVu Sans Mono", ftFixed},
    {"Nimbus Mono PS", ftFixed},
    {"Nimbus Mono L", ftFixed},
    {"FreeMono", ftFixed},
    {"Consolas", ftFixed},
    {"Lucida Console", ftFixed},
    {"Cousine", ftFixed},
    {"Monospace", ftFixed},
    {"Times New Roman", ftRoman},
    {"Times", ftRoman},
    {"Liberation Serif", ftRoman},
    {"DejaVu Serif", ftRoman},
    {"Nimbus Roman", ftRoman},
    {"Nimbus Roman No9 L", ftRoman},
    {"Georgia", ftRoman},
    {"Garamond", ftRoman},
    {"Book Antiqua", ftRoman},
    {"Palatino Linotype", ftRoman},
    {"Cambria", ftRoman},
    {"Century Schoolbook", ftRoman},
    {"FreeSerif", ftRoman},
    {"Tinos", ftRoman},
    {"Serif", ftRoman},
    {"Arial", ftSwiss},
    {"Helvetica", ftSwiss},
    {"Liberation Sans", ftSwiss},
    {"DejaVu Sans", ftSwiss},
    {"Verdana", ftSwiss},
    {"Tahoma", ftSwiss},
    {"Calibri", ftSwiss},
    {"Nimbus Sans", ftSwiss},
    {"FreeSans", ftSwiss},
    {"Arimo", ftSwiss},
    {"Sans", ftSwiss},
    {"Sans Serif", ftSwiss},
};
} // namespace

TFontType ClassifyFontFamily(const QString &AFamily)
{
    const QString name = AFamily.trimmed();
    for (const TKnownFamily &k : KnownFamilies)
        if (name.compare(QLatin1String(k.Name), Qt::CaseInsensitive) == 0)
            return k.Type;
    if (QFontDatabase::families().contains(name, Qt::CaseInsensitive) && QFontDatabase::isFixedPitch(name))
        return ftFixed;
    if (name.contains(QLatin1String("Mono"), Qt::CaseInsensitive))
        return ftFixed;
    if (name.contains(QLatin1String("Serif"), Qt::CaseInsensitive) &&
        !name.contains(QLatin1String("Sans"), Qt::CaseInsensitive))
        return ftRoman;
    return ftSwiss;
}

QFont::StyleHint FontTypeStyleHint(TFontType AType)
{
    switch (AType) {
    case ftRoman:
        return QFont::Serif;
    case ftFixed:
        return QFont::TypeWriter;
    default:
        return QFont::SansSerif;
    }
}

QString FontTypeGenericFamily(TFontType AType)
{
    switch (AType) {
    case ftRoman:
        return QStringLiteral("serif");
    case ftFixed:
        return QStringLiteral("monospace");
    default:
        return QStringLiteral("sans-serif");
    }
}
