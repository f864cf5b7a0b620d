// Command line, folders and the names of the settings and language files.
#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/progversion.h"

#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include "shelltest.h"

// Feeds tables of inputs to the functions that interpret the command line, derive file names and
// expand paths, and compares the plain results. ParseCommandLine only sorts the arguments into a
// TCommandLine; SettingsFileName and LanguageConfigFileName later turn its raw IniValue into
// paths, so their tests fill the record directly. Most cases use invented folders that need not
// exist, while the placeholder test asks the real system and environment.
TEST(CommandLine, OptionsMatchLeadingPartsOfTheirKeywords)
{
    struct Case
    {
        // A double hyphen alone ends the options, so an argument such as -ini:odd-name.xtv after
        // it is a sheet name. A single hyphen alone is taken as a sheet name too.
        QStringList args;
        // An empty text means that the argument was not given. Repeats are treated differently:
        // the last -ini wins, but of two sheets the first is kept.
        QString lang, ini, sheet;
        bool portable;
        // Counts the rejected arguments. A second sheet name is dropped without being counted, and
        // so is -lang: with an empty value.
        int unknown;
    } cases[] = {
        {{"-lang:de"}, "de", "", "", false, 0},
        {{"-L:german"}, "ge", "", "", false, 0}, // first two characters
        {{"--la=fr", "sheet.xtv"}, "fr", "", "sheet.xtv", false, 0},
        {{"-INI:work"}, "", "work", "", false, 0},
        {{"-i:/tmp/x.ini"}, "", "/tmp/x.ini", "", false, 0}, // i alone means ini
        {{"-p"}, "", "", "", true, 0},
        {{"-Portable"}, "", "", "", true, 0},
        {{"-portable:x"}, "", "", "", false, 1}, // portable takes no value
        {{"-ini"}, "", "", "", false, 1},        // ini needs one
        {{"-lang:"}, "", "", "", false, 0},      // an empty value is no value
        {{"-x:1", "-"}, "", "", "-", false, 1},
        {{"/home/u/a.xtv", "/home/u/b.xtv"}, "", "", "/home/u/a.xtv", false, 0}, // a path, not an option
        {{"-lang:de", "a.xtv"}, "de", "", "a.xtv", false, 0},
        {{"--", "-ini:odd-name.xtv"}, "", "", "-ini:odd-name.xtv", false, 0},
        {{"-ini:a", "-ini:b"}, "", "b", "", false, 0},
    };
    for (const Case &c : cases) {
        const TCommandLine cmd = ParseCommandLine(c.args);
        const QString name = c.args.join(QLatin1Char(' '));
        EXPECT_EQ(cmd.LangCode, c.lang) << qPrintable(name);
        EXPECT_EQ(cmd.IniValue, c.ini) << qPrintable(name);
        EXPECT_EQ(cmd.SheetName, c.sheet) << qPrintable(name);
        EXPECT_EQ(cmd.Portable, c.portable) << qPrintable(name);
        EXPECT_EQ(cmd.Unknown.size(), c.unknown) << qPrintable(name);
    }
    EXPECT_TRUE(ParseCommandLine({"--help"}).Help);
    EXPECT_TRUE(ParseCommandLine({"--version"}).Version);
    EXPECT_TRUE(CommandLineHelp(QStringLiteral("tavex")).contains(QStringLiteral("-ini:FILE")));
}

TEST(CommandLine, SettingsFileName)
{
    // The folder ends with a slash, because relative names are appended to it directly.
    const QString app = QStringLiteral("/home/u/.config/Tavex/");
    struct Case
    {
        // For example, work becomes work.ini in the settings folder, while work.cfg keeps its own
        // extension and an absolute path ignores the folder.
        const char *value, *expected;
    } cases[] = {
        {"", "/home/u/.config/Tavex/tavex.ini"},
        {"work", "/home/u/.config/Tavex/work.ini"},
        {"work.cfg", "/home/u/.config/Tavex/work.cfg"},
        {"sub/work", "/home/u/.config/Tavex/sub/work.ini"},
        {"/data/set.ini", "/data/set.ini"},
        {"/data/v1.2/set", "/data/v1.2/set"}, // a dot anywhere: no extension added
    };
    for (const Case &c : cases) {
        TCommandLine cmd;
        cmd.IniValue = QString::fromUtf8(c.value);
        EXPECT_EQ(SettingsFileName(cmd, app, QStringLiteral("tavex")), QString::fromUtf8(c.expected))
            << c.value;
    }
    TCommandLine cmd;
    // The placeholder is expanded before the name is completed. The result is absolute, so the
    // settings folder is not put in front, but .ini is still added.
    cmd.IniValue = QStringLiteral("%perspath%/tv");
    EXPECT_EQ(SettingsFileName(cmd, app, QStringLiteral("tavex")),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                  QStringLiteral("/tv.ini"));
}

TEST(CommandLine, LanguageConfigurationFollowsIniAndPortable)
{
    // The three base folders differ, so a wrong choice of base shows in the result. For example,
    // sub/work.ini leads to /home/u/work/sub without portable and to /opt/tavex/bin/sub with it.
    const QString app = QStringLiteral("/home/u/.config/Tavex/");
    const QString prog = QStringLiteral("/opt/tavex/bin/");
    const QString cwd = QStringLiteral("/home/u/work");
    struct Case
    {
        const char *value;
        bool portable;
        // Portable changes the file name as well as the folder: it takes the base name of the
        // settings file, as in set.cfg, where the other mode keeps tavex.cfg.
        const char *expected;
    } cases[] = {
        {"", false, "/home/u/.config/Tavex/tavex.cfg"},
        {"", true, "/opt/tavex/bin/tavex.cfg"},             // portable alone: the program folder
        {"/data/cfg/", false, "/data/cfg/tavex.cfg"},       // a folder
        {"/data/set.ini", false, "/data/tavex.cfg"},        // a file: its folder, the usual name
        {"/data/set.ini", true, "/data/set.cfg"},           // portable: named after the settings
        {"work", false, "/home/u/.config/Tavex/tavex.cfg"}, // nothing moves
        {"work.ini", true, "/opt/tavex/bin/work.cfg"},
        {"sub/work.ini", false, "/home/u/work/sub/tavex.cfg"}, // against the current folder
        {"sub/work.ini", true, "/opt/tavex/bin/sub/work.cfg"},
        {"cfg/", true, "/opt/tavex/bin/cfg/tavex.cfg"},
    };
    for (const Case &c : cases) {
        TCommandLine cmd;
        cmd.IniValue = QString::fromUtf8(c.value);
        cmd.Portable = c.portable;
        EXPECT_EQ(LanguageConfigFileName(cmd, app, prog, QStringLiteral("tavex"), cwd),
                  QString::fromUtf8(c.expected))
            << c.value << (c.portable ? " portable" : "");
    }
}

TEST(Paths, PlaceholdersAndFolders)
{
    const QString home = QDir::homePath();
    // Placeholders match in any case, and one text may hold several of them.
    EXPECT_EQ(ExpandPathPlaceholders(QStringLiteral("%PROFILE%/a;%UserProfile%/b")),
              home + QStringLiteral("/a;") + home + QStringLiteral("/b"));
    EXPECT_EQ(ExpandPathPlaceholders(QStringLiteral("~/x.ini")), home + QStringLiteral("/x.ini"));
    // A placeholder expands without a closing slash, so that text like /x can follow it;
    // ProgramFolder itself ends with one.
    EXPECT_EQ(ExpandPathPlaceholders(QStringLiteral("%progpath%")) + QLatin1Char('/'), ProgramFolder());
    EXPECT_FALSE(ExpandPathPlaceholders(QStringLiteral("%username%")).isEmpty());
    EXPECT_FALSE(ExpandPathPlaceholders(QStringLiteral("%apppath%")).endsWith(QLatin1Char('/')));
    // The variable stays set for the rest of the process.
    qputenv("PUBLIC", "/srv/public");
    EXPECT_EQ(ExpandPathPlaceholders(QStringLiteral("%public%/x")), QStringLiteral("/srv/public/x"));
    // A lone percent sign opens no placeholder and is left in the text.
    EXPECT_EQ(ExpandPathPlaceholders(QStringLiteral("50%off")), QStringLiteral("50%off"));

    const TAppPaths p = DetermineAppPaths();
    EXPECT_TRUE(p.AppPath.endsWith(QStringLiteral("/Tavex/")));
    EXPECT_TRUE(QDir(p.AppPath).exists());
    EXPECT_EQ(p.UserDataPath, p.UserPath + QStringLiteral("Tavex/"));
    EXPECT_EQ(p.TemplatePath, p.UserDataPath + QStringLiteral("Templates"));
    EXPECT_EQ(p.ImagePath, p.UserDataPath + QStringLiteral("Images"));
    EXPECT_TRUE(QDir(p.TemplatePath).exists());
    // The call creates the template folder but not the image folder, so this check needs a user
    // folder without Images.
    EXPECT_FALSE(QDir(p.ImagePath).exists());
}

TEST(Paths, RecentEntriesAreShortInsideTheUserFolder)
{
    const QString user = QStringLiteral("/home/u/Documents/Tavex/");
    EXPECT_EQ(HistoryShortName(QStringLiteral("/home/u/Documents/Tavex/a/b.xtv"), user),
              QStringLiteral("a/b.xtv"));
    // The folder itself has no name relative to itself and gives an empty text.
    EXPECT_EQ(HistoryShortName(QStringLiteral("/home/u/Documents/Tavex"), user), QString());
    // TavexOld begins with the same letters but is another folder. The comparison has to include
    // the separator, or the name would be cut wrongly.
    EXPECT_EQ(HistoryShortName(QStringLiteral("/home/u/Documents/TavexOld/b.xtv"), user),
              QStringLiteral("/home/u/Documents/TavexOld/b.xtv"));
    EXPECT_EQ(HistoryLongName(QStringLiteral("a/b.xtv"), user),
              QStringLiteral("/home/u/Documents/Tavex/a/b.xtv"));
    // An absolute name stays as it is, so names from outside the folder survive the way to the
    // short form and back.
    EXPECT_EQ(HistoryLongName(QStringLiteral("/x/b.xtv"), user), QStringLiteral("/x/b.xtv"));
}

TEST(Version, NameAndVersionTexts)
{
    EXPECT_EQ(ProgDisplayName(), QStringLiteral("Tavex"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"))
                    .match(ProgFileVersion())
                    .hasMatch());
    QString v = ProgFileVersion();
    v.truncate(v.lastIndexOf(QLatin1Char('.')));
    EXPECT_EQ(ProgVersName(), QStringLiteral("Tavex (Version ") + v + QLatin1Char(')'));
    EXPECT_FALSE(ProgVersDate().isEmpty());
}
