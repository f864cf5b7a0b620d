// A list of recently used entries (sheet files) shown as numbered items of one or two menus.
// The newest entry is at the top; lookups ignore letter case unless told otherwise.
#pragma once

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QStringListModel>
#include <QVariant>

#include <functional>

class QAction;
class QActionGroup;

class TIniFile;

class THistoryList : public QObject
{
    Q_OBJECT

public:
    explicit THistoryList(QObject *parent = nullptr);
    ~THistoryList() override;

    // Maximum number of entries (1..100, default 15); lowering it drops entries from the end.
    int MaxLen() const { return FMaxLen; }
    void SetMaxLen(int value);

    // The menu whose items show the entries. The items it already has stay in front, followed by a
    // separator.
    QMenu *Menu() const { return FMenu; }
    void SetMenu(QMenu *menu);
    // A second menu that is cleared and then shows the same entries.
    QMenu *Menu2() const { return FMenu2; }
    void SetMenu2(QMenu *menu);
    // A list model that mirrors the entries after its own first rows.
    QStringListModel *StrList() const { return FStrList; }
    void SetStrList(QStringListModel *list);

    // When false, "&" in an entry shows as itself instead of marking a shortcut letter.
    bool ShowHotKeys() const { return FShowHotKeys; }
    void SetShowHotKeys(bool value);
    // Entries as radio items; the checked entry keeps its mark across rebuilds.
    bool RadioMenu() const { return FRadioMenu; }
    void SetRadioMenu(bool value);
    Qt::CaseSensitivity CaseSensitivity() const { return FCase; }
    void SetCaseSensitivity(Qt::CaseSensitivity cs) { FCase = cs; }

    // Called with the entry's text when its item is clicked; without it, OnAutoItemClickIndex with
    // the entry's index.
    std::function<void(THistoryList *, const QString &)> OnAutoItemClick;
    std::function<void(THistoryList *, int)> OnAutoItemClickIndex;

    int Count() const { return int(FItems.size()); }
    QString Strings(int index) const { return FItems.value(index); }
    QVariant Objects(int index) const { return FObjects.value(index); }
    QStringList Items() const { return FItems; }
    int IndexOf(const QString &s) const;

    // Moves s (or an equal entry) to the top; an empty s is ignored.
    void AddString(const QString &s);
    void AddStringObject(const QString &s, const QVariant &object);
    void RemString(const QString &s);
    void ClearAll();
    // Checks the entry's item; returns whether s is in the list.
    bool SelectMenuItem(const QString &s);
    // Takes at most MaxLen entries from the front of list.
    void AssignList(const QStringList &list);

    // Entry i is stored under "History<i>"; an entry of one space is stored as "?".
    void SaveToIni(TIniFile &ini, const QString &section, bool erase) const;
    bool SaveToIni(const QString &iniName, const QString &section, bool erase) const;
    void LoadFromIni(const TIniFile &ini, const QString &section);
    void LoadFromIni(const QString &iniName, const QString &section);

    // The caption of entry i: its number (1…F, then 10, 11, … in hexadecimal), a space, the text.
    QString Caption(int index) const;
    // The entry's items in Menu (also shown in Menu2); for tests and for the window's tool tips.
    QList<QAction *> Actions() const { return FActions; }

private:
    void rebuild();
    void removeActions();
    void itemClicked(QAction *action);

    QStringList FItems;
    QList<QVariant> FObjects;
    int FMaxLen = 15;
    QPointer<QMenu> FMenu;
    QPointer<QMenu> FMenu2;
    QPointer<QStringListModel> FStrList;
    int FMenuBase = 0; // items the menu had before it was bound
    int FStrListBase = 0;
    bool FShowHotKeys = true;
    bool FRadioMenu = false;
    Qt::CaseSensitivity FCase = Qt::CaseInsensitive;
    QString FChecked; // the entry whose item carries the check mark
    QList<QAction *> FActions;
    QAction *FSeparator = nullptr;
    QActionGroup *FGroup = nullptr;
};
