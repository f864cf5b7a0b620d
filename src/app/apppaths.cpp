/*
 * Works out the folders the program reads and writes, and converts paths between the form a user
 * types or the settings store and the full one. DetermineAppPaths builds the whole set but only
 * returns it; SetAppPaths has to store it before AppPaths gives anything but empty fields. The
 * stored set and the data folder override live in function-local statics shared by the whole
 * process. ExpandPathPlaceholders asks the system afresh instead of reading the stored set, so
 * installing other paths does not change what a placeholder means.
 */
#include "app/apppaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace {
QString &dataFolderOverride()
{
    static QString folder;
    return folder;
}

TAppPaths &currentPaths()
{
    static TAppPaths paths;
    return paths;
}

QString configHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString userName()
{
    // The environment wins over the user database; if neither knows the user, the name stays
    // empty.
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        if (const passwd *pw = getpwuid(getuid()))
            name = QString::fromLocal8Bit(pw->pw_name);
    return name;
}

QString withoutDelimiter(QString folder)
{
    // The size check keeps the root folder: "/" stays "/", while "/a//" becomes "/a".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString envOr(const char *name, const QString &fallback)
{
    // A variable that is set but empty counts as missing.
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}
} // namespace

QString IncludeTrailingDelimiter(const QString &folder)
{
    // Empty must stay empty: a "/" added here would turn "no folder" into the root, and callers
    // test the result with isEmpty.
    if (folder.isEmpty())
        return folder;
    return withoutDelimiter(folder) + (folder == QLatin1String("/") ? QString() : QStringLiteral("/"));
}

QString ProgramFolder()
{
    // Without an application object (early start, some tests) the current folder stands in.
    const QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return IncludeTrailingDelimiter(dir);
}

QString ProgramDataFolder()
{
    if (!dataFolderOverride().isEmpty())
        return dataFolderOverride();
    const QString prog = ProgramFolder();
    if (QFileInfo::exists(prog + QStringLiteral("Language.cfg")))
        return prog;
    // From "/usr/bin/" this gives "/usr/share/tavex/". cleanPath drops a trailing "/", so it is
    // added afterwards.
    const QString shared = QDir::cleanPath(prog + QStringLiteral("../share/tavex")) + QLatin1Char('/');
    return QFileInfo::exists(shared) ? shared : prog;
}

void SetProgramDataFolder(const QString &folder)
{
    dataFolderOverride() = IncludeTrailingDelimiter(folder);
}

QString ProgramBaseName()
{
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    // Only the last extension is cut off, so "tavex.bin.1" would give "tavex.bin".
    const QString base = QFileInfo(path).completeBaseName();
    return base.isEmpty() ? QStringLiteral("tavex") : base;
}

TAppPaths DetermineAppPaths()
{
    TAppPaths p;
    p.ProgramFolder = ProgramFolder();
    p.DataFolder = ProgramDataFolder();
    const QString config = configHome();
    // An empty config folder is caught before joining, since it would otherwise give "/Tavex/" at
    // the root. mkpath also succeeds when the folder already exists, so the fallback below is for
    // real failures.
    p.AppPath = config.isEmpty() ? QString() : IncludeTrailingDelimiter(config + QStringLiteral("/Tavex"));
    if (p.AppPath.isEmpty() || !QDir().mkpath(p.AppPath))
        p.AppPath = p.ProgramFolder;
    p.UserPath =
        IncludeTrailingDelimiter(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (p.UserPath.isEmpty())
        p.UserPath = IncludeTrailingDelimiter(QDir::homePath());
    p.ProgPath = IncludeTrailingDelimiter(QDir::cleanPath(p.ProgramFolder + QStringLiteral("..")));
    p.TmpPath = IncludeTrailingDelimiter(QDir::tempPath());
    // The names are simply appended, which relies on UserPath ending in "/".
    p.UserDataPath = p.UserPath + QStringLiteral("Tavex/");
    QDir().mkpath(p.UserDataPath);
    p.TemplatePath = p.UserDataPath + QStringLiteral("Templates");
    p.ImagePath = p.UserDataPath + QStringLiteral("Images");
    QDir().mkpath(p.TemplatePath);
    return p;
}

const TAppPaths &AppPaths()
{
    // This is a reference to the shared set, so a later SetAppPaths changes what a holder of it
    // sees.
    return currentPaths();
}

void SetAppPaths(const TAppPaths &paths)
{
    currentPaths() = paths;
}

QString ExpandPathPlaceholders(const QString &value)
{
    const QString home = QDir::homePath();
    const QString prog = withoutDelimiter(ProgramFolder());
    const QString progFiles = withoutDelimiter(QDir::cleanPath(ProgramFolder() + QStringLiteral("..")));
    QString systemConfig = QStringLiteral("/etc/xdg");
    // Takes the first configuration folder that is not the user's own; "/etc/xdg" stays if there
    // is none.
    for (const QString &dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        if (dir != configHome()) {
            systemConfig = dir;
            break;
        }
    const QString host = QSysInfo::machineHostName();
    const std::pair<const char *, QString> first[] = {
        {"%perspath%", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)},
        {"%apppath%", configHome()},
        {"%profile%", home},
        {"%desktop%", QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)},
        {"%favorites%", home},
        {"%progfiles%", progFiles},
        {"%progpath%", prog},
        {"%username%", userName()},
        {"%computername%", host},
        {"%user%", userName()},
        {"%computer%", host},
    };
    // Unlike its neighbours, %public% has no fallback: with the variable unset it is replaced by
    // nothing.
    const std::pair<const char *, QString> second[] = {
        {"%appdata%", configHome()},
        {"%localappdata%", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)},
        {"%allusersprofile%", envOr("ALLUSERSPROFILE", systemConfig)},
        {"%programdata%", envOr("PROGRAMDATA", systemConfig)},
        {"%public%", qEnvironmentVariable("PUBLIC")},
        {"%programfiles%", envOr("PROGRAMFILES", QStringLiteral("/usr"))},
        {"%commonprogramfiles%", envOr("COMMONPROGRAMFILES", QStringLiteral("/usr/share"))},
        {"%programfiles(x86)%", envOr("PROGRAMFILES(X86)", QStringLiteral("/usr"))},
        {"%commonprogramfiles(x86)%", envOr("COMMONPROGRAMFILES(X86)", QStringLiteral("/usr/share"))},
        {"%userprofile%", home},
    };
    QString r = value;
    // The shell leaves "~" alone after "-ini:", so it is done here.
    if (r == QLatin1String("~") || r.startsWith(QLatin1String("~/")))
        r = home + r.mid(1);
    if (!r.contains(QLatin1Char('%')))
        return r;
    // Each entry works on the result of the one before, so the order of the tables counts if a
    // folder name itself contains a placeholder. Delimiters are stripped so that "%profile%/a"
    // does not get a double "/".
    for (const auto &[key, folder] : first)
        r.replace(QLatin1String(key), withoutDelimiter(folder), Qt::CaseInsensitive);
    for (const auto &[key, folder] : second)
        r.replace(QLatin1String(key), withoutDelimiter(folder), Qt::CaseInsensitive);
    return r;
}

QString HistoryShortName(const QString &path, const QString &userDataPath)
{
    // File names on this system are case-sensitive, so the folder must match exactly.
    const QString folder = IncludeTrailingDelimiter(userDataPath);
    if (folder.isEmpty())
        return path;
    // The folder itself, with or without its "/", is stored as an empty entry, which
    // HistoryLongName turns back into the folder.
    if (IncludeTrailingDelimiter(path) == folder)
        return QString();
    // The trailing "/" in folder keeps siblings out: with "/home/u/Tavex/", the path
    // "/home/u/Tavex/run/a" becomes "run/a", but "/home/u/Tavex2/a" stays whole.
    if (path.startsWith(folder))
        return path.mid(folder.size());
    return path;
}

QString HistoryLongName(const QString &entry, const QString &userDataPath)
{
    if (entry.startsWith(QLatin1Char('/')))
        return entry;
    return IncludeTrailingDelimiter(userDataPath) + entry;
}
