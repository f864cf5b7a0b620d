/*
 * Decides the language of the interface, loads its translations and offers the available languages
 * in a menu. InitLanguage settles the code and must run first, since it fills the shared state
 * that the other functions read: the settings file, whether to store changes, and the extra
 * domains. SelectTranslation then installs the catalogue and the toolkit translators. A menu click
 * leaves TLanguageList through its callback; ChangeLanguageFromMenu takes a code, stores it,
 * switches the translations, notifies the windows and renames the menu entries.
 */
#include "app/langutils.h"

#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/inifile.h"
#include "app/mocatalog.h"
#include "model/messages.h"
#include "model/translate.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QRegularExpression>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {
// One instance, reached through state(), holds what must last between language changes. Catalog
// shares ownership with the installed translation function. Toolkit owns the QTranslator objects,
// to which the application only keeps pointers.
struct TTranslationState
{
    TLanguageState Language;
    QStringList ExtraDomains;
    std::shared_ptr<TMoCatalog> Catalog;
    std::vector<std::unique_ptr<QTranslator>> Toolkit;
};

TTranslationState &state()
{
    static TTranslationState s;
    return s;
}

// InitLanguage reads and ChangeLanguage writes under these same names, so a choice is found again
// at the next start.
const QString languageSection = QStringLiteral("Language");
const QString langIdKey = QStringLiteral("LangID");
} // namespace

// ---------------------------------------------------------------------------------------------
// Language list

std::vector<std::pair<TLangCodeString, QString>> ReadLanguageFile(const QString &fileName, bool *found)
{
    // An empty result can mean an empty file or one that did not open; found tells the two apart
    // and may be null.
    std::vector<std::pair<TLangCodeString, QString>> lines;
    QFile f(fileName);
    const bool ok = f.open(QIODevice::ReadOnly);
    if (found)
        *found = ok;
    if (!ok)
        return lines;
    QString text = QString::fromUtf8(f.readAll());
    // A mark left in front would become part of the first line, hiding a leading "#" or spoiling
    // the two-letter code.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The code is cut to two letters and the name ends at a "#": "de_DE = Deutsch # German"
        // gives "de" and "Deutsch".
        const TLangCodeString code = line.left(eq).trimmed().left(2);
        QString name = line.mid(eq + 1);
        const int hash = name.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            name.truncate(hash);
        lines.emplace_back(code, name.trimmed());
    }
    return lines;
}

TLanguageList::TLanguageList(const QString &path, const QString &fileName, QObject *parent)
    : QObject(parent), FPath(IncludeTrailingDelimiter(path)), FFileName(fileName)
{
    FGroup = new QActionGroup(this);
    FGroup->setExclusive(true);
    if (loadList())
        rebuildMenu();
}

TLanguageList::~TLanguageList()
{
    removeActions();
}

bool TLanguageList::loadList()
{
    bool found = false;
    const auto lines = ReadLanguageFile(FPath + FFileName, &found);
    // Returning before the clear keeps the earlier entries when the file cannot be opened.
    if (!found)
        return false;
    FEntries.clear();
    // An empty code stands for the system's language. Lines without a code are skipped below, so
    // no other entry has one.
    FEntries.push_back({_("&System default"), QString()});
    for (const auto &[code, name] : lines)
        if (!code.isEmpty() && !name.isEmpty())
            FEntries.push_back({name, code});
    sortEntries();
    return true;
}

void TLanguageList::sortEntries()
{
    // "System default" leads; the languages follow in the user's alphabetical order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    auto first = FEntries.begin();
    if (first != FEntries.end() && first->Code.isEmpty())
        ++first;
    // Equal names keep their order from the file.
    std::stable_sort(first, FEntries.end(),
                     [&](const TEntry &a, const TEntry &b) { return collator.compare(a.Name, b.Name) < 0; });
}

bool TLanguageList::LoadLanguageNames(const TLangCodeString &langCode)
{
    // Starts again from the base names, so a language missing from the translated file does not
    // keep its name from the former language.
    loadList();
    bool found = false;
    if (!langCode.isEmpty()) {
        // The translated names are in a file of the same name in the language's own folder. If it
        // is missing, the base names stay and the result is false.
        const auto lines = ReadLanguageFile(FPath + QStringLiteral("locale/") + langCode.toLower() +
                                                QStringLiteral("/LC_MESSAGES/") + FFileName,
                                            &found);
        for (const auto &[code, name] : lines) {
            if (name.isEmpty())
                continue;
            for (TEntry &e : FEntries)
                if (!e.Code.isEmpty() && e.Code.compare(code, Qt::CaseInsensitive) == 0)
                    e.Name = name;
        }
        sortEntries();
    }
    // The names may have changed the sort order, so the actions are made anew before the selection
    // looks one up by position.
    rebuildMenu();
    SetSelectedLanguageCode(langCode);
    return found;
}

void TLanguageList::SetSelectedLanguageCode(const TLangCodeString &code)
{
    // Actions follow the order of FEntries, but there are none without a menu, hence the range
    // check. An unknown code leaves the selection alone; an empty one selects the system entry.
    for (size_t i = 0; i < FEntries.size(); ++i) {
        if (FEntries[i].Code.compare(code, Qt::CaseInsensitive) != 0)
            continue;
        FSelected = FEntries[i].Code;
        FCurrent = FEntries[i].Name;
        if (int(i) < FActions.size())
            FActions[int(i)]->setChecked(true);
        return;
    }
}

void TLanguageList::SetMenu(QMenu *menu)
{
    // Done before the count below, or setting the same menu again would take the list's own items
    // for items of the menu.
    removeActions();
    FMenu = menu;
    FMenuBase = menu ? int(menu->actions().size()) : 0;
    rebuildMenu();
}

void TLanguageList::removeActions()
{
    // A click on an entry may rebuild the list while the clicked action is still signalling, so
    // old actions leave the menus now and are deleted later.
    if (FSeparator)
        FActions << FSeparator;
    for (QAction *a : std::as_const(FActions)) {
        if (FMenu)
            FMenu->removeAction(a);
        FGroup->removeAction(a);
        // Cuts the link to this list, so an action awaiting deletion no longer calls the handler.
        a->disconnect(this);
        a->deleteLater();
    }
    FActions.clear();
    FSeparator = nullptr;
}

void TLanguageList::rebuildMenu()
{
    removeActions();
    if (!FMenu)
        return;
    // The separator is needed only between items the menu already had and the languages.
    if (FMenuBase > 0 && !FEntries.empty()) {
        FSeparator = new QAction(this);
        FSeparator->setSeparator(true);
        FMenu->addAction(FSeparator);
    }
    for (const TEntry &e : FEntries) {
        auto *a = new QAction(e.Name, this);
        a->setCheckable(true);
        // FSelected outlives the actions, so the mark returns after each rebuild.
        a->setChecked(e.Code.compare(FSelected, Qt::CaseInsensitive) == 0);
        a->setData(e.Code);
        FGroup->addAction(a);
        connect(a, &QAction::triggered, this, [this, a] {
            a->setChecked(true);
            // Copied before the handler runs, because a handler that calls ChangeLanguageFromMenu
            // rebuilds the menu and retires this action.
            const TLangCodeString code = a->data().toString();
            if (OnLanguageItemClick)
                OnLanguageItemClick(this, code);
        });
        FMenu->addAction(a);
        FActions << a;
    }
}

// ---------------------------------------------------------------------------------------------
// Choosing and changing the language

QChar DecimalSeparatorOf(const TLangCodeString &code)
{
    // An empty code asks the system's locale. Only the first character of the separator is used:
    // "de" gives a comma, "en" a point.
    const QLocale loc = code.isEmpty() ? QLocale::system() : QLocale(code);
    const QString point = loc.decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

QChar InterfaceDecimalSeparator()
{
    return DecimalSeparatorOf(LanguageState().Code);
}

const TLanguageState &LanguageState()
{
    return state().Language;
}

TLangCodeString SystemLanguageCodeFor(const QString &localeName)
{
    static const QStringList known = {
        QStringLiteral("bg"), QStringLiteral("cs"), QStringLiteral("da"), QStringLiteral("de"),
        QStringLiteral("el"), QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("fi"),
        QStringLiteral("fr"), QStringLiteral("hu"), QStringLiteral("it"), QStringLiteral("nl"),
        QStringLiteral("no"), QStringLiteral("pl"), QStringLiteral("pt"), QStringLiteral("ro"),
        QStringLiteral("ru"), QStringLiteral("hr"), QStringLiteral("sk"), QStringLiteral("sq"),
        QStringLiteral("sv"), QStringLiteral("tr"), QStringLiteral("uk"), QStringLiteral("sl"),
        QStringLiteral("et"), QStringLiteral("lv"), QStringLiteral("lt")};
    // Keeps what precedes the first separator: "pt_BR" becomes "pt". Without a separator indexOf
    // gives -1, and left(-1) returns the whole string.
    QString code =
        localeName.left(localeName.indexOf(QRegularExpression(QStringLiteral("[_.@-]")))).toLower();
    if (code == QLatin1String("nb") || code == QLatin1String("nn"))
        code = QStringLiteral("no"); // both Norwegian written forms share one catalogue
    // A language outside the list gives an empty code, as the locale name "C" does.
    return known.contains(code) ? code : QString();
}

TLangCodeString SystemLanguageCode()
{
    // The user's list of interface languages comes first, because the locale's name can follow the
    // regional formats instead.
    const QStringList ui = QLocale::system().uiLanguages();
    return SystemLanguageCodeFor(ui.isEmpty() ? QLocale::system().name() : ui.first());
}

void SelectTranslation(const TLangCodeString &code)
{
    TTranslationState &s = state();
    // An empty code means the system's own language.
    QString lang = code.toLower();
    if (lang.isEmpty()) {
        const QStringList ui = QLocale::system().uiLanguages();
        lang = (ui.isEmpty() ? QLocale::system().name() : ui.first()).left(2).toLower();
    }
    const QString folder =
        ProgramDataFolder() + QStringLiteral("locale/") + lang + QStringLiteral("/LC_MESSAGES/");

    // A new catalogue is made for each change, so no text of the former language remains in it.
    auto catalog = std::make_shared<TMoCatalog>();
    if (!lang.isEmpty())
        catalog->LoadFromFile(folder + QStringLiteral("tavex.mo"));
    s.Catalog = catalog;
    // The function holds its own share of the catalogue, which therefore lives as long as the
    // function does. Without entries an empty function takes the place of the former language's.
    if (catalog->Count() > 0)
        SetTranslator([catalog](const QString &text) { return catalog->Translate(text); });
    else
        SetTranslator({});

    // The former translators are taken out before they are destroyed, and before the early return,
    // so a change to English leaves none of them installed.
    for (auto &t : s.Toolkit)
        QCoreApplication::removeTranslator(t.get());
    s.Toolkit.clear();
    // The toolkit's built-in texts are English already, and translators can be installed only in
    // an existing application object.
    if (!QCoreApplication::instance() || lang.isEmpty() || lang == QLatin1String("en"))
        return;
    for (const QString &domain : std::as_const(s.ExtraDomains)) {
        auto t = std::make_unique<QTranslator>();
        const QString name = domain + QLatin1Char('_') + lang;
        // The program's own folder is tried before the toolkit's. Domain "qtbase" with language
        // "de" looks for "qtbase_de".
        if (t->load(name, folder) || t->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(t.get());
            // Moving the owner does not move the translator, so the pointer given to the
            // application stays valid.
            s.Toolkit.push_back(std::move(t));
        }
    }
}

void InitLanguage(const TCommandLine &cmd, const TAppPaths &paths, const QStringList &extraDomains)
{
    TTranslationState &s = state();
    // Must be set before SelectTranslation, which loads a translator for each of these domains.
    s.ExtraDomains = extraDomains;
    TLanguageState &l = s.Language;
    l.Portable = cmd.Portable;
    l.ConfigFile = LanguageConfigFileName(cmd, paths.AppPath, paths.ProgramFolder, ProgramBaseName(),
                                          QDir::currentPath());
    // A language given on the command line holds for this run: the settings file is not asked for
    // it, and later changes are not written there.
    l.Store = cmd.LangCode.isEmpty();
    l.Code = cmd.LangCode;
    if (l.Store)
        l.Code = TIniFile(l.ConfigFile).ReadString(languageSection, langIdKey, QString()).left(2);
    // Reached on a first start, and also after "System default" was chosen, since that stores an
    // empty code.
    if (l.Code.isEmpty())
        l.Code = SystemLanguageCode();
    SelectTranslation(l.Code);
}

void ChangeLanguage(const TLangCodeString &code)
{
    TLanguageState &l = state().Language;
    l.Code = code;
    if (l.Store) {
        // Loading the file first keeps its other settings when it is written back.
        TIniFile ini(l.ConfigFile);
        ini.WriteString(languageSection, langIdKey, code);
        if (!ini.UpdateFile())
            Messages().Error(ini.ErrorText());
    }
    // The language changes for this run even if it could not be stored.
    SelectTranslation(code);
    // Comes after the new catalogue is in place, so windows that fetch their texts on this event
    // get the new ones.
    RetranslateApplication();
}

bool ChangeLanguageFromMenu(TLanguageList &list, const TLangCodeString &code)
{
    // Choosing the language already in use writes nothing and leaves the windows alone.
    if (code.compare(state().Language.Code, Qt::CaseInsensitive) == 0)
        return false;
    list.SetSelectedLanguageCode(code);
    ChangeLanguage(code);
    // Runs after the change because the caption of the system entry is translated while the list
    // is loaded.
    list.LoadLanguageNames(state().Language.Code);
    return true;
}

void RetranslateApplication()
{
    // Widgets exist only under a QApplication; with a plain core application or none there is
    // nothing to tell.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Top-level widgets are enough, since QWidget hands a language change on to its children. The
    // catalogue is not a QTranslator, so loading it sends no such event by itself.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        QEvent e(QEvent::LanguageChange);
        QCoreApplication::sendEvent(w, &e);
    }
}
