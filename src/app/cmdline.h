// The command line. Only "-" and "--" start options, since a path starts with "/" here. An option
// with a value is written keyword:value (keyword=value also works); a keyword may be shortened to
// any leading part and is compared without regard to case, tried in the order lang, ini, portable.
#pragma once

#include <QString>
#include <QStringList>

struct TCommandLine
{
    QString LangCode; // the first two characters of the "lang" value; empty when none was given
    QString IniValue; // the raw "ini" value (last one given)
    bool Portable = false;
    bool Help = false;
    bool Version = false;
    QString SheetName;   // the first argument that is no option
    QStringList Unknown; // options that matched no keyword
};

// args without the program name.
TCommandLine ParseCommandLine(const QStringList &args);

// The settings file: AppPath + program base name + ".ini", or the "ini" value (placeholders
// expanded) joined to AppPath when it is relative, with ".ini" added when it contains no "." at all.
QString SettingsFileName(const TCommandLine &cmd, const QString &appPath, const QString &baseName);

// Where the language configuration lies: AppPath + base name + ".cfg", moved by "ini"/"portable".
QString LanguageConfigFileName(const TCommandLine &cmd, const QString &appPath, const QString &programFolder,
                               const QString &baseName, const QString &currentFolder);

// The text --help prints.
QString CommandLineHelp(const QString &programName);
