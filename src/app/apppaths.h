// Where the program finds its own data and keeps the user's files. Folder paths end with "/".
#pragma once

#include <QString>

struct TAppPaths
{
    QString ProgramFolder; // the folder of the program file
    QString DataFolder;    // Language.cfg, locale/, help and change log; the program folder in the build tree
    QString AppPath;       // settings and language configuration: the user's config folder for "Tavex"
    QString UserPath;      // the user's documents folder
    QString ProgPath;      // the installation prefix (the program folder's parent)
    QString TmpPath;
    QString UserDataPath; // UserPath + "Tavex/"
    QString TemplatePath; // UserDataPath + "Templates", no trailing delimiter
    QString ImagePath;    // UserDataPath + "Images", no trailing delimiter
};

// Determines every folder and creates AppPath, UserDataPath and TemplatePath when they are missing.
// An AppPath that cannot be created falls back to the program folder.
TAppPaths DetermineAppPaths();

// The folders of this run, as DetermineAppPaths found them (or a test installed).
const TAppPaths &AppPaths();
void SetAppPaths(const TAppPaths &paths);

// The folder of the program file, and the folder that holds the program's data files: the
// program folder when "Language.cfg" lies there (build tree, portable copy), else
// <prefix>/share/tavex/ of an installed program.
QString ProgramFolder();
QString ProgramDataFolder();
// Overrides the data folder (tests, unusual installations); an empty text restores the search.
void SetProgramDataFolder(const QString &folder);

// The program file's name without folder and extension ("tavex").
QString ProgramBaseName();

// Replaces the placeholders of a path typed by the user (case-insensitive), each by its folder
// or name without a trailing delimiter: %perspath% documents, %apppath% and %appdata% the config
// folder, %profile% and %userprofile% home, %desktop%, %favorites% (home), %progfiles% the
// installation prefix, %progpath% the program folder, %username% and %user% the user name,
// %computername% and %computer% the host name, %localappdata% the data folder, %allusersprofile%
// and %programdata% the system configuration folder, %public%, %programfiles%,
// %commonprogramfiles% and their (x86) forms from the environment variable of that name, else a
// system folder.
QString ExpandPathPlaceholders(const QString &value);

// Recent-file entries are stored relative to UserDataPath when the file lies inside it.
QString HistoryShortName(const QString &path, const QString &userDataPath);
QString HistoryLongName(const QString &entry, const QString &userDataPath);

// Ensures exactly one trailing "/".
QString IncludeTrailingDelimiter(const QString &folder);
