// The interface language: the list of languages offered in the language menu, the choice of the
// language at start (command line, stored setting, system language) and the change during a run.
// Texts are looked up in gettext catalogues <data>/locale/<code>/LC_MESSAGES/tavex.mo; the
// toolkit's own texts (standard buttons and dialogs) come from its translation catalogues.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QAction;
class QActionGroup;

struct TCommandLine;
struct TAppPaths;

using TLangCodeString = QString; // at most two characters

// Language display names with their codes, shown as radio items of a menu.
class TLanguageList : public QObject
{
    Q_OBJECT

public:
    // Remembers the folder and the list file name and loads the list.
    TLanguageList(const QString &path, const QString &fileName, QObject *parent = nullptr);
    ~TLanguageList() override;

    // Reloads the list, replaces the names by their translation for langCode (from
    // <path>/locale/<code>/LC_MESSAGES/<file name>) and selects langCode. Returns whether the
    // translated names were found (false for an empty code).
    bool LoadLanguageNames(const TLangCodeString &langCode);

    TLangCodeString SelectedLanguageCode() const { return FSelected; }
    // Checks the language's item; a code that is not in the list is ignored.
    void SetSelectedLanguageCode(const TLangCodeString &code);
    QString CurrentLanguage() const { return FCurrent; }

    QMenu *Menu() const { return FMenu; }
    void SetMenu(QMenu *menu);

    // Called with the code of the language the user clicked.
    std::function<void(TLanguageList *, const TLangCodeString &)> OnLanguageItemClick;

    int Count() const { return int(FEntries.size()); }
    QString Names(int index) const { return FEntries[size_t(index)].Name; }
    TLangCodeString Codes(int index) const { return FEntries[size_t(index)].Code; }
    QList<QAction *> Actions() const { return FActions; }

private:
    struct TEntry
    {
        QString Name;
        TLangCodeString Code;
    };
    bool loadList();
    void sortEntries();
    void rebuildMenu();
    void removeActions();

    QString FPath, FFileName;
    std::vector<TEntry> FEntries;
    TLangCodeString FSelected;
    QString FCurrent;
    QPointer<QMenu> FMenu;
    int FMenuBase = 0;
    QList<QAction *> FActions;
    QAction *FSeparator = nullptr;
    QActionGroup *FGroup = nullptr;
};

// The lines "code=name # comment" of a language list file, in file order.
std::vector<std::pair<TLangCodeString, QString>> ReadLanguageFile(const QString &fileName,
                                                                  bool *found = nullptr);

struct TLanguageState
{
    TLangCodeString Code; // the current code; empty: the system's own language
    QString ConfigFile;   // where the chosen language is stored ([Language] LangID)
    bool Store = true;    // false when the command line chose the language
    bool Portable = false;
};
const TLanguageState &LanguageState();

// The decimal separator of an interface language (empty code: the system's), and of the current
// one: what the program's own numbers on the screen use, whatever a sheet stores.
QChar DecimalSeparatorOf(const TLangCodeString &code);
QChar InterfaceDecimalSeparator();

// At start, before any window: where the language setting lies, which language to use (command
// line, stored setting, system language), and the catalogues of that language. Installs the
// lookup of _() and, for each extra domain, the toolkit catalogue "<domain>_<code>".
void InitLanguage(const TCommandLine &cmd, const TAppPaths &paths,
                  const QStringList &extraDomains = {QStringLiteral("qtbase")});
// Makes code current, stores it when allowed, loads its catalogues and retranslates every window.
void ChangeLanguage(const TLangCodeString &code);
// The language menu's click: nothing when code is the current code (letter case aside); else
// selects it in the list, ChangeLanguage, and reloads the names in the new language. Returns
// whether the language changed, so the caller can refresh what it shows.
bool ChangeLanguageFromMenu(TLanguageList &list, const TLangCodeString &code);
// The two-letter code of the user's interface language when a catalogue may exist for it, else "".
TLangCodeString SystemLanguageCode();
// The same for a given locale name such as "de_DE" or "ja-JP".
TLangCodeString SystemLanguageCodeFor(const QString &localeName);

// Loads the catalogues of code (from the program's data folder) and installs them; used by
// InitLanguage and ChangeLanguage, and by tests.
void SelectTranslation(const TLangCodeString &code);
// Sends the language-change event to every window; windows retranslate in changeEvent.
void RetranslateApplication();
