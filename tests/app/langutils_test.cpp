// Languages: the catalogue reader, the language list and menu, choosing the language at start
// and changing it during a run.
#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/inifile.h"
#include "app/langutils.h"
#include "app/mocatalog.h"
#include "model/translate.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "shelltest.h"

namespace {
// Checks the path of a language from file to screen: the reader of .mo catalogues, the list of
// languages with its menu, the choice at program start and the change during a run. The plain
// tests need no set-up, while the Language fixture points the program at the built catalogues and
// keeps its settings in a temporary folder. InitLanguage sets the state that LanguageState
// reports, and ChangeLanguageFromMenu updates that state, the settings file and the list together.
// Since the chosen language holds for the whole process, the fixture puts it back after each test.
const QString progData = QStringLiteral(TAVEX_PROGDATA) + QLatin1Char('/');

void writeAll(const QString &name, const QByteArray &text)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is closed when f goes out of scope, so the content is complete for whoever reads it
    // next.
    f.write(text);
}

// Flattens the list to "name=code" strings, so that order, names and codes are compared in one go.
QStringList names(const TLanguageList &l)
{
    QStringList r;
    for (int i = 0; i < l.Count(); ++i)
        r << l.Names(i) + QLatin1Char('=') + l.Codes(i);
    return r;
}

// A window that counts its language-change events, as real windows retranslate on them.
class TCountingWidget : public QWidget
{
public:
    int Changes = 0;

protected:
    void changeEvent(QEvent *e) override
    {
        // Qt sends this event to widgets when a translator is installed or removed; the window
        // need not be shown for it.
        if (e->type() == QEvent::LanguageChange)
            ++Changes;
        QWidget::changeEvent(e);
    }
};

class Language : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetProgramDataFolder(progData);
        // Both paths end in a slash because file names are appended to them directly.
        paths.AppPath = dir.path() + QStringLiteral("/app/");
        paths.ProgramFolder = dir.path() + QStringLiteral("/prog/");
    }
    void TearDown() override
    {
        // Language and data folder are global to the process and would otherwise carry over into
        // later tests.
        SelectTranslation(QStringLiteral("en"));
        SetProgramDataFolder(QString());
    }
    QTemporaryDir dir;
    TAppPaths paths;
};
} // namespace

TEST(MoCatalog, ReadsTheBuiltGermanCatalogue)
{
    TMoCatalog cat;
    ASSERT_TRUE(cat.LoadFromFile(progData + QStringLiteral("locale/de/LC_MESSAGES/tavex.mo")));
    EXPECT_GT(cat.Count(), 10);
    EXPECT_EQ(cat.Translate(QStringLiteral("Error")), QStringLiteral("Fehler"));
    EXPECT_EQ(cat.Translate(QStringLiteral("Confirmation")), QStringLiteral("Bestätigung"));
    // A text without a translation comes back unchanged, so a gap in a catalogue shows the English
    // text.
    EXPECT_EQ(cat.Translate(QStringLiteral("not in there")), QStringLiteral("not in there"));
}

TEST(MoCatalog, RejectsDamagedFilesWithoutReadingOutside)
{
    QFile f(progData + QStringLiteral("locale/de/LC_MESSAGES/tavex.mo"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    TMoCatalog cat;
    EXPECT_FALSE(cat.LoadFromData(QByteArray()));
    EXPECT_FALSE(cat.LoadFromData(QByteArray("not a catalogue at all")));
    EXPECT_FALSE(cat.LoadFromData(good.left(good.size() / 2))); // strings cut off
    QByteArray huge = good;
    // Bytes 8 to 11 of a .mo file hold the number of strings. Two bytes of 0xFF make it at least
    // 65535, whichever the byte order.
    huge[8] = char(0xFF); // string count far beyond the file
    huge[9] = char(0xFF);
    EXPECT_FALSE(cat.LoadFromData(huge));
    // After the refused loads the catalogue is empty and holds no partly read entries.
    EXPECT_EQ(cat.Count(), 0);
    for (int cut = 0; cut < good.size(); cut += 7) // no prefix of a catalogue may crash the reader
        cat.LoadFromData(good.left(cut));
    // The header has seven words of four bytes, 28 in all. Each byte is set to three values, which
    // gives 84 damaged files; as with the prefixes, the result does not matter, only that the
    // reader returns.
    for (int at = 0; at < 28; ++at) // nor any damaged header word
        for (const char b : {'\x00', '\x7F', '\xFF'}) {
            QByteArray bad = good;
            bad[at] = b;
            cat.LoadFromData(bad);
        }
}

TEST_F(Language, ListSortsNamesAndTranslatesThem)
{
    const QString folder = dir.path() + QStringLiteral("/data/");
    QDir().mkpath(folder + QStringLiteral("locale/de/LC_MESSAGES"));
    // Covers the forms a line may take: a byte order mark, comments, blank lines and spaces around
    // the parts. "english" is shortened to the code en, and entries without a name or without a
    // code are dropped.
    writeAll(folder + QStringLiteral("Language.cfg"),
             "\xEF\xBB\xBF# list\n\n  fr = Francais # "
             "French\nde=Deutsch\nenglish=English\nxx=\n=Nobody\nnl=nederlands\n");
    // zz is not in the main list and must not be added; nl has no translated name and keeps the
    // one it had.
    writeAll(folder + QStringLiteral("locale/de/LC_MESSAGES/Language.cfg"),
             "en=Englisch\nfr=Französisch\nzz=Unbekannt\nnl=\n");

    QMenu menu;
    menu.addAction(QStringLiteral("Before"));
    TLanguageList list(folder, QStringLiteral("Language.cfg"));
    list.SetMenu(&menu);
    EXPECT_EQ(names(list),
              QStringList({"&System default=", "Deutsch=de", "English=en", "Francais=fr", "nederlands=nl"}));
    // Five entries: the system default and the four valid languages.
    ASSERT_EQ(menu.actions().size(), 2 + 5); // what the menu had, a separator, the languages
    EXPECT_TRUE(menu.actions()[1]->isSeparator());

    // The code is accepted in capitals and stored in small letters. The result is true because
    // translated names were found.
    EXPECT_TRUE(list.LoadLanguageNames(QStringLiteral("DE")));
    EXPECT_EQ(names(list), QStringList({"&System default=", "Deutsch=de", "Englisch=en", "Französisch=fr",
                                        "nederlands=nl"}));
    EXPECT_EQ(list.SelectedLanguageCode(), QStringLiteral("de"));
    EXPECT_EQ(list.CurrentLanguage(), QStringLiteral("Deutsch"));
    EXPECT_EQ(menu.actions().size(), 2 + 5);
    // Index 0 is the old entry, 1 the separator, 2 the system default and 3 Deutsch.
    EXPECT_TRUE(menu.actions()[3]->isChecked());

    list.SetSelectedLanguageCode(QStringLiteral("ja")); // not in the list: ignored
    EXPECT_EQ(list.SelectedLanguageCode(), QStringLiteral("de"));
    EXPECT_FALSE(list.LoadLanguageNames(QString()));
    EXPECT_EQ(list.CurrentLanguage(), QStringLiteral("&System default"));
    EXPECT_FALSE(list.LoadLanguageNames(QStringLiteral("fr"))); // no translated names: list names stay
    EXPECT_EQ(list.CurrentLanguage(), QStringLiteral("Francais"));

    QString clicked;
    list.OnLanguageItemClick = [&](TLanguageList *, const QString &code) { clicked = code; };
    // The first language entry is at index 2, so this is the third one, English, after the system
    // default and Deutsch.
    menu.actions()[2 + 2]->trigger();
    EXPECT_EQ(clicked, QStringLiteral("en"));

    QMenu empty;
    empty.addAction(QStringLiteral("Before"));
    TLanguageList missing(dir.path() + QStringLiteral("/none"), QStringLiteral("Language.cfg"));
    missing.SetMenu(&empty);
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_EQ(empty.actions().size(), 1); // no languages: no separator either
}

TEST(LanguageCodes, SystemLanguageMapsToKnownCatalogues)
{
    struct Case
    {
        const char *locale, *code;
    } cases[] = {{"de_DE.UTF-8", "de"}, {"de-AT", "de"},    {"en_US", "en"}, {"nb_NO", "no"}, {"pt_BR", "pt"},
                 {"ja_JP", ""},         {"zh-Hans-CN", ""}, {"C", ""},       {"", ""}};
    // Only the language part counts, whether a hyphen or an underscore follows. Norwegian nb
    // becomes no, and languages without a known catalogue give an empty code.
    for (const Case &c : cases)
        EXPECT_EQ(SystemLanguageCodeFor(QString::fromUtf8(c.locale)), QString::fromUtf8(c.code)) << c.locale;
}

TEST_F(Language, CommandLineLanguageIsUsedButNeverStored)
{
    InitLanguage(ParseCommandLine({QStringLiteral("-lang:de")}), paths);
    EXPECT_EQ(LanguageState().Code, QStringLiteral("de"));
    // The program's own numbers on the screen (the view's rulers) follow the interface.
    EXPECT_EQ(InterfaceDecimalSeparator(), u',');
    EXPECT_EQ(DecimalSeparatorOf(QStringLiteral("en")), u'.');
    EXPECT_EQ(DecimalSeparatorOf(QStringLiteral("fr")), u',');
    EXPECT_FALSE(LanguageState().Store);
    EXPECT_EQ(_("Error"), QStringLiteral("Fehler"));
    ChangeLanguage(QStringLiteral("en"));
    EXPECT_EQ(_("Error"), QStringLiteral("Error"));
    // Neither the start nor the later change may create the settings file, since a language from
    // the command line holds for this run only.
    EXPECT_FALSE(QFile::exists(LanguageState().ConfigFile));
}

TEST_F(Language, StoredLanguageIsReadAndAChangeIsStoredAtOnce)
{
    const QString cfg = paths.AppPath + ProgramBaseName() + QStringLiteral(".cfg");
    {
        TIniFile ini(cfg);
        ini.WriteString(QStringLiteral("Language"), QStringLiteral("LangID"), QStringLiteral("de"));
        // The settings reach the disk with UpdateFile, which has to happen before InitLanguage
        // reads them.
        ASSERT_TRUE(ini.UpdateFile());
    }
    InitLanguage(TCommandLine(), paths);
    EXPECT_EQ(LanguageState().ConfigFile, cfg);
    EXPECT_TRUE(LanguageState().Store);
    EXPECT_EQ(LanguageState().Code, QStringLiteral("de"));
    EXPECT_EQ(_("Confirmation"), QStringLiteral("Bestätigung"));

    // Created before the change, as only a window that already exists receives the event.
    TCountingWidget window;
    TLanguageList list(progData, QStringLiteral("Language.cfg"));
    list.LoadLanguageNames(LanguageState().Code);
    EXPECT_EQ(list.CurrentLanguage(), QStringLiteral("Deutsch"));

    // The language already in use: nothing happens, nothing is written.
    QFile::remove(cfg);
    // The file was removed first, so any write would bring it back. "DE" counts as the language in
    // use despite the capitals.
    EXPECT_FALSE(ChangeLanguageFromMenu(list, QStringLiteral("DE")));
    EXPECT_FALSE(QFile::exists(cfg));
    EXPECT_EQ(window.Changes, 0);

    EXPECT_TRUE(ChangeLanguageFromMenu(list, QStringLiteral("en")));
    EXPECT_EQ(TIniFile(cfg).ReadString(QStringLiteral("Language"), QStringLiteral("LangID"), {}),
              QStringLiteral("en"));
    EXPECT_EQ(_("Confirmation"), QStringLiteral("Confirmation"));
    // At least one event rather than exactly one, as Qt sends one for each translator removed or
    // installed.
    EXPECT_GE(window.Changes, 1);
    EXPECT_EQ(list.SelectedLanguageCode(), QStringLiteral("en"));
    EXPECT_EQ(list.CurrentLanguage(), QStringLiteral("English")); // names now in English

    // "System default" stores an empty code; the next start falls back to the system language.
    EXPECT_TRUE(ChangeLanguageFromMenu(list, QString()));
    // Asks for the key itself, because reading it with an empty default could not tell an empty
    // entry from a missing one.
    EXPECT_TRUE(TIniFile(cfg).ValueExists(QStringLiteral("Language"), QStringLiteral("LangID")));
    InitLanguage(TCommandLine(), paths);
    EXPECT_EQ(LanguageState().Code, SystemLanguageCode());
}

TEST_F(Language, ToolkitTextsFollowTheLanguage)
{
    InitLanguage(ParseCommandLine({QStringLiteral("-lang:de")}), paths);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Cancel);
    // The caption comes from Qt's own translation and not from the program's catalogue. The
    // shortcut mark is removed, as its place is not the point here.
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Abbrechen"));
}

TEST_F(Language, PortableKeepsTheLanguageInTheProgramFolder)
{
    InitLanguage(ParseCommandLine({QStringLiteral("-portable")}), paths);
    // With -portable the settings file lies in the program folder instead of AppPath.
    EXPECT_EQ(LanguageState().ConfigFile, paths.ProgramFolder + ProgramBaseName() + QStringLiteral(".cfg"));
    EXPECT_TRUE(LanguageState().Portable);
}
