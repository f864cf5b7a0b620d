// The recent-files list: order, limits, numbering, menus and the settings section.
#include "app/historylist.h"
#include "app/inifile.h"

#include <QAction>
#include <QMenu>
#include <QStringListModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shelltest.h"

namespace {
// Checks THistoryList by itself, without a main window: strings go in at the top, and the list
// passes every change on to the menus or string model bound to it. Each test builds its own list,
// binds the targets it needs and compares the resulting texts. This helper flattens a menu into
// strings, with "---" for a separator, so that whole menus can be compared at once.
QStringList captions(const QMenu &menu)
{
    QStringList r;
    for (const QAction *a : menu.actions())
        r << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return r;
}
} // namespace

TEST(HistoryList, NewestFirstWithoutDuplicatesUpToMaxLen)
{
    THistoryList h;
    h.SetMaxLen(25);
    // Thirty entries for 25 places: the five oldest fall out, leaving 30 at index 0 down to 6 at
    // index 24.
    for (int i = 1; i <= 30; ++i)
        h.AddString(QStringLiteral("/s/%1.xtv").arg(i));
    ASSERT_EQ(h.Count(), 25);
    EXPECT_EQ(h.Strings(0), QStringLiteral("/s/30.xtv"));
    EXPECT_EQ(h.Strings(24), QStringLiteral("/s/6.xtv"));

    h.AddString(QStringLiteral("/S/10.XTV")); // the same entry in other letters moves to the top
    EXPECT_EQ(h.Count(), 25);
    EXPECT_EQ(h.Strings(0), QStringLiteral("/S/10.XTV"));
    EXPECT_EQ(h.Items().filter(QStringLiteral("10.xtv"), Qt::CaseInsensitive).size(), 1);
    // An empty string is ignored and does not become an entry.
    h.AddString(QString());
    EXPECT_EQ(h.Strings(0), QStringLiteral("/S/10.XTV"));

    h.RemString(QStringLiteral("/s/30.XTV"));
    EXPECT_EQ(h.IndexOf(QStringLiteral("/s/30.xtv")), -1);
    EXPECT_EQ(h.Count(), 24);

    // Lengths 0 and 101 are refused, not clamped: the limit stays at 25.
    h.SetMaxLen(0);
    h.SetMaxLen(101);
    EXPECT_EQ(h.MaxLen(), 25);
    // Shortening cuts the oldest entries at once. 30 was removed above, so 29 and 28 follow the
    // moved 10.
    h.SetMaxLen(3);
    EXPECT_EQ(h.Items(), QStringList({"/S/10.XTV", "/s/29.xtv", "/s/28.xtv"}));

    // AssignList keeps the given order, whereas adding the strings one by one would put "d" first;
    // the limit of 3 still applies.
    h.AssignList({"a", "b", "c", "d"});
    EXPECT_EQ(h.Items(), QStringList({"a", "b", "c"}));
    h.ClearAll();
    EXPECT_EQ(h.Count(), 0);

    // With case sensitivity on, paths that differ only in case are separate entries.
    THistoryList exact;
    exact.SetCaseSensitivity(Qt::CaseSensitive);
    exact.AddString(QStringLiteral("/a/X.xtv"));
    exact.AddString(QStringLiteral("/a/x.xtv"));
    EXPECT_EQ(exact.Count(), 2);
}

TEST(HistoryList, MenuItemsAreNumberedInHexadecimal)
{
    QMenu menu, popup;
    menu.addAction(QStringLiteral("Open"));
    THistoryList h;
    h.SetMaxLen(25);
    h.SetMenu(&menu);
    h.SetMenu2(&popup);
    // Counting down adds f1 last, so it ends on top and each entry's number matches its name.
    for (int i = 25; i >= 1; --i)
        h.AddString(QStringLiteral("f%1").arg(i));

    const QStringList items = captions(menu);
    ASSERT_EQ(items.size(), 1 + 1 + 25);
    EXPECT_EQ(items[0], QStringLiteral("Open")); // what the menu had stays, then a separator
    EXPECT_EQ(items[1], QStringLiteral("---"));
    EXPECT_EQ(items[2], QStringLiteral("1 f1"));
    // Entries start at index 2, after "Open" and the separator. The tenth is A, the sixteenth 10
    // and the twenty-fifth 19 (16 + 9).
    EXPECT_EQ(items[2 + 9], QStringLiteral("A f10"));
    EXPECT_EQ(items[2 + 14], QStringLiteral("F f15"));
    EXPECT_EQ(items[2 + 15], QStringLiteral("10 f16"));
    EXPECT_EQ(items[2 + 24], QStringLiteral("19 f25"));
    EXPECT_EQ(captions(popup), items.mid(2)); // the second menu has the entries alone

    h.SetShowHotKeys(false);
    h.AddString(QStringLiteral("R&D.xtv"));
    // A single ampersand would be taken by Qt as a shortcut mark and vanish from the caption, so
    // it is doubled.
    EXPECT_EQ(captions(menu)[2], QStringLiteral("1 R&&D.xtv"));

    QMenu popup2;
    // Binding another second menu empties the old one and fills the new one straight away.
    h.SetMenu2(&popup2);
    EXPECT_TRUE(popup.actions().isEmpty());
    EXPECT_EQ(popup2.actions().size(), 25);

    // Rebinding the list leaves the old menu as it was before.
    QMenu other;
    h.SetMenu(&other);
    EXPECT_EQ(captions(menu), QStringList({"Open"}));
    // This menu was empty before, so there is no separator and the first entry is at index 0.
    EXPECT_EQ(captions(other)[0],
              QStringLiteral("1 R&D.xtv").replace(QStringLiteral("&"), QStringLiteral("&&")));
}

TEST(HistoryList, ClickReportsTheEntryAndRadioMarkSurvivesRebuilds)
{
    QMenu menu;
    THistoryList h;
    h.SetMenu(&menu);
    h.SetRadioMenu(true);
    h.AddString(QStringLiteral("b"));
    h.AddString(QStringLiteral("a"));
    QStringList clicked;
    QList<int> indexes;
    h.OnAutoItemClickIndex = [&](THistoryList *, int i) { indexes << i; };
    // The newest entry is first, so index 1 is "b".
    h.Actions()[1]->trigger();
    EXPECT_EQ(indexes, QList<int>({1})); // without a text handler, the index
    h.OnAutoItemClick = [&](THistoryList *list, const QString &s) {
        clicked << s;
        list->AddString(s); // what the main window does: the list is rebuilt under the click
    };
    h.Actions()[1]->trigger();
    EXPECT_EQ(clicked, QStringList({"b"}));
    // Once the text handler is set it is called instead of the index handler, whose count stays at
    // one.
    EXPECT_EQ(indexes.size(), 1);
    EXPECT_TRUE(h.Actions()[0]->isChecked()); // "b", now on top, keeps the check mark
    h.AddString(QStringLiteral("c"));
    // The mark belongs to the entry and not to the position: "c" pushes "b" down to index 1 and
    // the mark goes with it.
    EXPECT_TRUE(h.Actions()[1]->isChecked());
    EXPECT_FALSE(h.Actions()[0]->isChecked());
    // The search ignores case and moves the mark; an unknown text returns false.
    EXPECT_TRUE(h.SelectMenuItem(QStringLiteral("C")));
    EXPECT_TRUE(h.Actions()[0]->isChecked());
    EXPECT_FALSE(h.SelectMenuItem(QStringLiteral("zz")));
}

TEST(HistoryList, MirrorListKeepsItsOwnFirstRows)
{
    QStringListModel model({"(choose)"});
    THistoryList h;
    h.SetStrList(&model);
    // Each addition refreshes the model, yet the row it had before binding stays on top and no
    // entry appears twice.
    h.AddString(QStringLiteral("x"));
    h.AddString(QStringLiteral("y"));
    EXPECT_EQ(model.stringList(), QStringList({"(choose)", "y", "x"}));
}

TEST(HistoryList, SettingsSection)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.ini"));
    {
        TIniFile ini(name);
        ini.WriteString(QStringLiteral("History"), QStringLiteral("History0"), QStringLiteral("a"));
        ini.WriteString(QStringLiteral("History"), QStringLiteral("History1"), QStringLiteral("?"));
        // History2 is left out on purpose: reading must go on past a missing key.
        ini.WriteString(QStringLiteral("History"), QStringLiteral("History3"), QStringLiteral("after a gap"));
        ini.WriteString(QStringLiteral("History"), QStringLiteral("Stale"), QStringLiteral("x"));
        ASSERT_TRUE(ini.UpdateFile());
    }
    THistoryList h;
    h.LoadFromIni(name, QStringLiteral("History"));
    // The stored "?" comes back as a single space, and saving turns it into "?" again.
    EXPECT_EQ(h.Items(), QStringList({"a", " ", "after a gap"}));

    ASSERT_TRUE(h.SaveToIni(name, QStringLiteral("History"), true));
    const TIniFile ini(name);
    // Saving numbers the entries without the gap, and the unrelated key "Stale" is gone from the
    // section.
    EXPECT_EQ(ini.ReadSection(QStringLiteral("History")), QStringList({"History0", "History1", "History2"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("History"), QStringLiteral("History1"), {}), QStringLiteral("?"));

    h.SetMaxLen(2); // only MaxLen keys are read
    h.LoadFromIni(name, QStringLiteral("History"));
    EXPECT_EQ(h.Count(), 2);
}

// The list outlives the menu bound to it. The second AddString would rebuild that menu, so the
// list must no longer use it once it is destroyed.
TEST(HistoryList, SurvivesItsMenuBeingDeletedFirst)
{
    THistoryList h;
    {
        QMenu menu;
        menu.addAction(QStringLiteral("x"));
        h.SetMenu(&menu);
        h.AddString(QStringLiteral("a"));
    }
    h.AddString(QStringLiteral("b"));
    EXPECT_EQ(h.Count(), 2);
}
