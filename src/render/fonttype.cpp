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
struct TMetricTwins
{
    const char *Name;
    const char *Twins[3];
};

// Sheets made elsewhere name the classic faces; these families have their character widths, so a
// text keeps its size, its line breaks and its place in a frame. The PostScript names prefer the
// faces drawn after them, the others the faces made to match them.
constexpr TMetricTwins MetricTwins[] = {
    {"Arial", {"Liberation Sans", "Arimo", "Nimbus Sans"}},
    {"Times New Roman", {"Liberation Serif", "Tinos", "Nimbus Roman"}},
    {"Courier New", {"Liberation Mono", "Cousine", "Nimbus Mono PS"}},
    {"Helvetica", {"Nimbus Sans", "Liberation Sans", "Arimo"}},
    {"Times", {"Nimbus Roman", "Liberation Serif", "Tinos"}},
    {"Courier", {"Nimbus Mono PS", "Liberation Mono", "Cousine"}},
};

const TMetricTwins *FindTwins(const QString &AFamily)
{
    const QString name = AFamily.trimmed();
    for (const TMetricTwins &t : MetricTwins)
        if (name.compare(QLatin1String(t.Name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

QString FindAmong(const QStringList &AList, const QString &AName)
{
    for (const QString &s : AList)
        if (s.compare(AName, Qt::CaseInsensitive) == 0)
            return s;
    return QString();
}

// The installed families by their plain names: a family that several foundries provide is listed
// once per foundry ("Nimbus Sans [UKWN]").
QStringList InstalledFamilies()
{
    QStringList out = QFontDatabase::families();
    for (QString &f : out) {
        const qsizetype bracket = f.indexOf(QStringLiteral(" ["));
        if (bracket > 0 && f.endsWith(QLatin1Char(']')))
            f.truncate(bracket);
    }
    return out;
}
} // namespace

QStringList MetricCompatibleFamilies(const QString &AFamily)
{
    QStringList out;
    if (const TMetricTwins *t = FindTwins(AFamily))
        for (const char *twin : t->Twins)
            out << QLatin1String(twin);
    return out;
}

QString FontFaceAmong(const QString &AFamily, const QStringList &AInstalled)
{
    QString face = FindAmong(AInstalled, AFamily.trimmed());
    if (!face.isEmpty())
        return face;
    for (const QString &twin : MetricCompatibleFamilies(AFamily))
        if (face = FindAmong(AInstalled, twin); !face.isEmpty())
            return face;
    return QString();
}

QString InstalledFontFace(const QString &AFamily)
{
    return FontFaceAmong(AFamily, InstalledFamilies());
}

QString DrawingFontFamily(const QString &AFamily)
{
    // Only the classic names need the list of installed families.
    if (!FindTwins(AFamily))
        return AFamily;
    const QString face = InstalledFontFace(AFamily);
    return face.isEmpty() ? AFamily : face;
}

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
