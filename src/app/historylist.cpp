/*
 * Keeps a bounded list of recent strings and mirrors it as numbered actions in up to two menus and
 * as rows of a string list model. FItems and FObjects run in parallel and must keep the same
 * length. Methods that change the entries or their display end in rebuild, which discards the old
 * actions and makes new ones from the lists. A click returns through itemClicked, which marks the
 * entry and then calls one of the two callbacks. The strings, but not their objects, can be saved
 * to and loaded from an ini section.
 */
#include "app/historylist.h"

#include "app/inifile.h"
#include "model/messages.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStringListModel>

THistoryList::THistoryList(QObject *parent) : QObject(parent)
{
    // The group does not uncheck other items by itself; SelectMenuItem sets the state of each
    // action, and it is valid that none is checked.
    FGroup = new QActionGroup(this);
    FGroup->setExclusive(false);
}

THistoryList::~THistoryList()
{
    // The menus may outlive the list, so the actions are taken out of them while the members still
    // exist.
    removeActions();
}

void THistoryList::SetMaxLen(int value)
{
    // A value outside the range leaves the old limit in force.
    if (value < 1 || value > 100)
        return;
    FMaxLen = value;
    if (FItems.size() > FMaxLen) {
        FItems = FItems.mid(0, FMaxLen);
        FObjects = FObjects.mid(0, FMaxLen);
        rebuild();
    }
}

void THistoryList::SetMenu(QMenu *menu)
{
    // The actions must leave before FMenu changes, as removeActions works on the current menu. It
    // also keeps them out of the count below when the same menu is set again.
    removeActions();
    FMenu = menu;
    FMenuBase = menu ? int(menu->actions().size()) : 0;
    rebuild();
}

void THistoryList::SetMenu2(QMenu *menu)
{
    removeActions();
    FMenu2 = menu;
    rebuild();
}

void THistoryList::SetStrList(QStringListModel *list)
{
    // Cuts the former model back to its own rows. When the same model is bound again, this also
    // keeps the mirrored entries from being counted as its own.
    if (FStrList)
        FStrList->setStringList(FStrList->stringList().mid(0, FStrListBase));
    FStrList = list;
    FStrListBase = list ? list->rowCount() : 0;
    rebuild();
}

void THistoryList::SetShowHotKeys(bool value)
{
    FShowHotKeys = value;
    rebuild();
}

void THistoryList::SetRadioMenu(bool value)
{
    FRadioMenu = value;
    rebuild();
}

int THistoryList::IndexOf(const QString &s) const
{
    for (int i = 0; i < FItems.size(); ++i)
        if (FItems[i].compare(s, FCase) == 0)
            return i;
    return -1;
}

void THistoryList::AddString(const QString &s)
{
    AddStringObject(s, QVariant());
}

void THistoryList::AddStringObject(const QString &s, const QVariant &object)
{
    if (s.isEmpty())
        return;
    // An equal entry is removed first, so the new spelling and object replace the old ones.
    // Ignoring case, adding "B" to "A", "b" gives "B", "A".
    const int old = IndexOf(s);
    if (old >= 0) {
        FItems.removeAt(old);
        FObjects.removeAt(old);
    }
    FItems.prepend(s);
    FObjects.prepend(object);
    while (FItems.size() > FMaxLen) {
        FItems.removeLast();
        FObjects.removeLast();
    }
    rebuild();
}

void THistoryList::RemString(const QString &s)
{
    const int i = IndexOf(s);
    if (i < 0)
        return;
    FItems.removeAt(i);
    FObjects.removeAt(i);
    rebuild();
}

void THistoryList::ClearAll()
{
    FItems.clear();
    FObjects.clear();
    rebuild();
}

bool THistoryList::SelectMenuItem(const QString &s)
{
    const int i = IndexOf(s);
    if (i < 0)
        return false;
    // The mark is remembered as text, not as a position, so rebuild finds the entry again after it
    // has moved.
    FChecked = FItems[i];
    // FActions has one action per entry in the same order, so k matches i. Without a first menu it
    // is empty and only FChecked changes.
    for (int k = 0; k < FActions.size(); ++k)
        FActions[k]->setChecked(k == i);
    return true;
}

void THistoryList::AssignList(const QStringList &list)
{
    FItems = list.mid(0, FMaxLen);
    // Fills FObjects with invalid variants to match the number of entries.
    FObjects = QList<QVariant>(FItems.size());
    rebuild();
}

QString THistoryList::Caption(int index) const
{
    // Numbers start at one: index 14 gives "F", index 15 gives "10", and the highest possible
    // index, 99, gives "64".
    const int width = index < 15 ? 1 : 2;
    QString text = FItems.value(index);
    if (!FShowHotKeys)
        text.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QString::number(index + 1, 16).toUpper().rightJustified(width, QLatin1Char('0')) +
           QLatin1Char(' ') + text;
}

void THistoryList::removeActions()
{
    // A click on an entry may rebuild the list while the clicked action is still signalling, so
    // old actions leave the menus now and are deleted later.
    if (FSeparator)
        FActions << FSeparator;
    // The separator has joined the list above, so it leaves by the same path as the entries.
    for (QAction *a : std::as_const(FActions)) {
        if (FMenu)
            FMenu->removeAction(a);
        if (FMenu2)
            FMenu2->removeAction(a);
        FGroup->removeAction(a);
        // An action waiting for its deletion can no longer reach itemClicked with an index from
        // the former list.
        a->disconnect(this);
        a->deleteLater();
    }
    FActions.clear();
    FSeparator = nullptr;
}

void THistoryList::rebuild()
{
    removeActions();
    if (FMenu) {
        if (FMenuBase > 0 && !FItems.isEmpty()) {
            // Owned by the list, not the menu, so that either may go first.
            FSeparator = new QAction(this);
            FSeparator->setSeparator(true);
            FMenu->addAction(FSeparator);
        }
        for (int i = 0; i < FItems.size(); ++i) {
            auto *a = new QAction(Caption(i), this);
            a->setData(i);
            a->setCheckable(FRadioMenu);
            a->setChecked(FRadioMenu && !FChecked.isEmpty() && FItems[i].compare(FChecked, FCase) == 0);
            if (FRadioMenu)
                FGroup->addAction(a);
            connect(a, &QAction::triggered, this, [this, a] { itemClicked(a); });
            FMenu->addAction(a);
            FActions << a;
        }
    }
    if (FMenu2) {
        // The second menu shows the same action objects, so marks and clicks are common to both.
        // Actions are made only for the first menu, so without it this one ends up empty.
        FMenu2->clear();
        FMenu2->addActions(FActions);
    }
    // The mirrored rows are replaced as a whole: with 2 rows of its own and 3 entries the model
    // has 5 rows.
    if (FStrList)
        FStrList->setStringList(FStrList->stringList().mid(0, FStrListBase) + FItems);
}

void THistoryList::itemClicked(QAction *action)
{
    const int index = action->data().toInt();
    if (index < 0 || index >= FItems.size())
        return;
    // The item may be deleted by what the handler does (the list is rebuilt), so copy first.
    const QString text = FItems[index];
    SelectMenuItem(text);
    if (OnAutoItemClick)
        OnAutoItemClick(this, text);
    else if (OnAutoItemClickIndex)
        OnAutoItemClickIndex(this, index);
}

void THistoryList::SaveToIni(TIniFile &ini, const QString &section, bool erase) const
{
    // Without erase, keys beyond the present count survive: saving 2 entries over 4 leaves
    // History2 and History3, which a later load would bring back.
    if (erase)
        ini.EraseSection(section);
    // Values are trimmed when the file is parsed, so a single space would come back empty and be
    // dropped on loading; "?" stands in for it.
    for (int i = 0; i < FItems.size(); ++i)
        ini.WriteString(section, QStringLiteral("History%1").arg(i),
                        FItems[i] == QLatin1String(" ") ? QStringLiteral("?") : FItems[i]);
}

bool THistoryList::SaveToIni(const QString &iniName, const QString &section, bool erase) const
{
    // Reads the existing file first, so its other sections are written back unchanged.
    TIniFile ini(iniName);
    SaveToIni(ini, section, erase);
    if (ini.UpdateFile())
        return true;
    Messages().Error(ini.ErrorText());
    return false;
}

void THistoryList::LoadFromIni(const TIniFile &ini, const QString &section)
{
    FItems.clear();
    FObjects.clear();
    // Missing numbers leave no gaps: History0 and History2 become entries 0 and 1. Numbers from
    // FMaxLen on are not read.
    for (int i = 0; i < FMaxLen; ++i) {
        QString v = ini.ReadString(section, QStringLiteral("History%1").arg(i), QString());
        if (v == QLatin1String("?"))
            v = QStringLiteral(" ");
        if (!v.isEmpty()) {
            FItems << v;
            FObjects << QVariant();
        }
    }
    rebuild();
}

void THistoryList::LoadFromIni(const QString &iniName, const QString &section)
{
    LoadFromIni(TIniFile(iniName), section);
}
