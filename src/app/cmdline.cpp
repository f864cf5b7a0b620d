/*
 * Turns the arguments into a TCommandLine and derives from it the names of the settings file and
 * the language configuration file. Parsing only records what was typed; placeholders are expanded
 * later, when a file name is asked for. The two name functions read the same "ini" value
 * differently: a relative one is joined to appPath for the settings, while the language
 * configuration also depends on "portable" and on whether the value has a folder part. Folders
 * passed in as appPath and programFolder must end in "/", because names are appended directly.
 */
#include "app/cmdline.h"

#include "app/apppaths.h"
#include "model/translate.h"

#include <QDir>
#include <QFileInfo>

namespace {
// A typed keyword means a full one when it is a non-empty leading part of it.
bool matches(const QString &typed, const char *keyword)
{
    // The empty check matters because every text starts with an empty one, so "-:x" would
    // otherwise count as "lang".
    return !typed.isEmpty() && QString::fromLatin1(keyword).startsWith(typed, Qt::CaseInsensitive);
}

// "name.ext" -> "name.cfg", "name" -> "name.cfg".
QString withCfgExtension(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot in first place does not start an extension: ".tavex" becomes ".tavex.cfg", not ".cfg".
    return (dot > 0 ? fileName.left(dot) : fileName) + QStringLiteral(".cfg");
}
} // namespace

TCommandLine ParseCommandLine(const QStringList &args)
{
    TCommandLine cmd;
    bool optionsEnded = false;
    for (const QString &arg : args) {
        // A lone "-" counts as a file name, as does everything after "--". Only the first name is
        // kept; later ones are dropped without going to Unknown.
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            if (cmd.SheetName.isEmpty())
                cmd.SheetName = arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const QString body = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        if (body == QLatin1String("help") || body == QLatin1String("h") || body == QLatin1String("?")) {
            cmd.Help = true;
            continue;
        }
        if (body == QLatin1String("version")) {
            cmd.Version = true;
            continue;
        }
        int sep = body.indexOf(QLatin1Char(':'));
        const int eq = body.indexOf(QLatin1Char('='));
        // The earlier of the two separators splits the option, so the value may contain the other
        // one: "ini=/a:b" gives the keyword "ini" and the value "/a:b".
        if (sep < 0 || (eq >= 0 && eq < sep))
            sep = eq;
        const QString keyword = sep < 0 ? body : body.left(sep);
        const QString value = sep < 0 ? QString() : body.mid(sep + 1);
        // "lang" and "ini" need a separator and "portable" must not have one, so "-ini" and
        // "-portable:x" both end up in Unknown. An empty value, as in "-lang:", is accepted but
        // changes nothing.
        if (sep >= 0 && matches(keyword, "lang")) {
            if (!value.isEmpty())
                cmd.LangCode = value.left(2);
        } else if (sep >= 0 && matches(keyword, "ini")) {
            if (!value.isEmpty())
                cmd.IniValue = value;
        } else if (sep < 0 && matches(keyword, "portable")) {
            cmd.Portable = true;
        } else {
            cmd.Unknown << arg;
        }
    }
    return cmd;
}

QString SettingsFileName(const TCommandLine &cmd, const QString &appPath, const QString &baseName)
{
    if (cmd.IniValue.isEmpty())
        return appPath + baseName + QStringLiteral(".ini");
    // Expansion comes first because "~/my" or "%profile%/my" is absolute only afterwards. With
    // neither, "work" becomes appPath + "work.ini".
    QString value = ExpandPathPlaceholders(cmd.IniValue);
    if (!value.contains(QLatin1Char('.')))
        value += QStringLiteral(".ini");
    return QDir::isAbsolutePath(value) ? value : appPath + value;
}

QString LanguageConfigFileName(const TCommandLine &cmd, const QString &appPath, const QString &programFolder,
                               const QString &baseName, const QString &currentFolder)
{
    const QString usual = baseName + QStringLiteral(".cfg");
    // "portable" alone means the program folder; an "ini" value wins wherever it stands.
    QString value = cmd.IniValue.isEmpty() ? QString() : ExpandPathPlaceholders(cmd.IniValue);
    if (value.isEmpty() && cmd.Portable)
        value = programFolder;
    if (value.isEmpty())
        return appPath + usual;

    // A trailing "/" marks a folder, which then gets the usual file name; the program folder put
    // in for "portable" alone takes this way too. "cfg/" with the current folder "/home/u" gives
    // "/home/u/cfg/tavex.cfg" for the base name "tavex".
    if (value.endsWith(QLatin1Char('/'))) {
        const QString folder = QDir::isAbsolutePath(value) ? value
                               : cmd.Portable              ? programFolder + value
                                                           : IncludeTrailingDelimiter(currentFolder) + value;
        return QDir::cleanPath(folder) + QLatin1Char('/') + usual;
    }
    const QFileInfo info(value);
    // "/data/my.ini" gives "/data/my.cfg" when portable, else "/data/tavex.cfg".
    if (QDir::isAbsolutePath(value))
        return IncludeTrailingDelimiter(info.path()) +
               (cmd.Portable ? withCfgExtension(info.fileName()) : usual);
    // A bare name such as "my.ini" moves the configuration only when portable; otherwise it stays
    // in appPath under its usual name.
    if (!value.contains(QLatin1Char('/')))
        return cmd.Portable ? programFolder + withCfgExtension(value) : appPath + usual;
    if (cmd.Portable) // relative with a folder: below the program folder, named like the settings
        return QDir::cleanPath(programFolder + info.path()) + QLatin1Char('/') +
               withCfgExtension(info.fileName());
    return QDir::cleanPath(IncludeTrailingDelimiter(currentFolder) + info.path()) + QLatin1Char('/') + usual;
}

QString CommandLineHelp(const QString &programName)
{
    // The option words stay outside the translated texts since the parser knows only these
    // spellings; each is padded to 16 characters to align the descriptions.
    return SafeFormat(_("Usage: %1 [options] [sheet file]"), {programName}) + QLatin1Char('\n') +
           QLatin1Char('\n') + _("Options:") + QLatin1Char('\n') + QStringLiteral("  -ini:FILE     ") +
           _("use FILE as the settings file (relative to the settings folder)") + QLatin1Char('\n') +
           QStringLiteral("  -lang:CODE    ") +
           _("use the interface language CODE (for example de) for this run") + QLatin1Char('\n') +
           QStringLiteral("  -portable     ") + _("keep the language setting in the program folder") +
           QLatin1Char('\n') + QStringLiteral("  --help        ") + _("show this help and exit") +
           QLatin1Char('\n') + QStringLiteral("  --version     ") + _("show the version and exit") +
           QLatin1Char('\n');
}
