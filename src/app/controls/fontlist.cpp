/*
 * Collects the font families a text can use and shows them in a list or a combo box.
 * PlotFontFamilies gives the installed names, FontListEntries adds entries for families that are
 * missing and finds the current one, and the two FillFontList functions display the result. The
 * shown text can differ from the family name, so the name is kept in Qt::UserRole, and
 * SelectedFontName reads it from there.
 */
#include "app/controls/fontlist.h"

#include "model/translate.h"
#include "render/fonttype.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>

#include <algorithm>

namespace {
// Families that sheets name most, new sheets included: offered through their metric-compatible faces
// when they are missing here, so that a text can go back to them after another family was tried.
const char *const ClassicFamilies[] = {"Arial", "Times New Roman", "Courier New"};

int FindName(const QStringList &AList, const QString &AName)
{
    for (int i = 0; i < AList.size(); ++i)
        if (AList[i].compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool LessByName(const TFontListEntry &a, const TFontListEntry &b)
{
    return a.Family.compare(b.Family, Qt::CaseInsensitive) < 0;
}
} // namespace

QStringList PlotFontFamilies()
{
    QStringList out;
    for (const QString &family : QFontDatabase::families(QFontDatabase::Latin)) {
        // Leaves out names starting with "@" (on Windows the variants for vertical writing), the
        // system's private families and fonts that do not scale.
        if (family.startsWith(QLatin1Char('@')) || QFontDatabase::isPrivateFamily(family) ||
            !QFontDatabase::isScalable(family))
            continue;
        // A family that several foundries provide is listed once per foundry ("C059 [URW]"); a
        // sheet names the family alone.
        QString f = family;
        const int bracket = f.indexOf(QStringLiteral(" ["));
        // "C059 [URW]" has its bracket at 4 and is cut to "C059". A name that begins with the
        // bracket part is not cut, as nothing would be left.
        if (bracket > 0 && f.endsWith(QLatin1Char(']')))
            f.truncate(bracket);
        // Compared after the cut, because only then do the entries of several foundries become the
        // same name.
        if (FindName(out, f) < 0)
            out << f;
    }
    std::sort(out.begin(), out.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

std::vector<TFontListEntry> FontListEntries(const QStringList &AInstalled, const QString &AName,
                                            int &ASelected)
{
    std::vector<TFontListEntry> out;
    for (const QString &f : AInstalled)
        out.push_back({f, f, QString(), false});
    // Returns true when the family is installed, already listed or now added with its substitute
    // face, and false only when no installed face can stand in for it.
    const auto addTwin = [&](const QString &AFamily) {
        if (FindName(AInstalled, AFamily) >= 0)
            return true;
        const QString face = FontFaceAmong(AFamily, AInstalled);
        if (face.isEmpty())
            return false;
        // Keeps a classic family from being listed twice: with "arial" as the current family, the
        // later call for "Arial" finds that entry and adds nothing.
        for (const TFontListEntry &e : out)
            if (e.Family.compare(AFamily, Qt::CaseInsensitive) == 0)
                return true;
        out.push_back({AFamily + QStringLiteral(" (") + face + QLatin1Char(')'), AFamily,
                       FormatOne(_("This font is not installed; it is shown and drawn in %s, which has the "
                                   "same character widths."),
                                 face),
                       false});
        return true;
    };
    // The current family first, so that its entry keeps the letter case it is stored with.
    const bool shown = AName.isEmpty() || addTwin(AName);
    for (const char *f : ClassicFamilies)
        addTwin(QLatin1String(f));
    // Sorted by family and not by shown text. The entry for a missing family is inserted after the
    // sort, which keeps it at the top.
    std::stable_sort(out.begin(), out.end(), LessByName);
    if (!shown)
        out.insert(out.begin(), {AName + QStringLiteral(" ") + _("(not installed)"), AName,
                                 _("This font is not installed; a similar one is used."), true});
    // A name that is not empty always finds its entry, since it is installed, was added by addTwin
    // or was just inserted at the top. For "arial" with only "Arial" listed, the first pass finds
    // nothing and the second one matches.
    ASelected = -1;
    if (!AName.isEmpty()) {
        // The stored spelling first, then any letter case.
        for (int pass = 0; pass < 2 && ASelected < 0; ++pass)
            for (size_t i = 0; i < out.size() && ASelected < 0; ++i)
                if (pass == 0 ? out[i].Family == AName
                              : out[i].Family.compare(AName, Qt::CaseInsensitive) == 0)
                    ASelected = int(i);
    }
    return out;
}

void FillFontList(QListWidget *AList, const QString &AName)
{
    AList->clear();
    int row = -1;
    // FontListEntries sets row before the first pass of the loop, and no entry is inserted ahead
    // of others here, so row stays valid as a list row.
    for (const TFontListEntry &e : FontListEntries(PlotFontFamilies(), AName, row)) {
        auto *item = new QListWidgetItem(e.Text, AList);
        item->setData(Qt::UserRole, e.Family);
        if (!e.Hint.isEmpty())
            item->setToolTip(e.Hint);
        if (e.Missing) {
            QFont f = item->font();
            f.setItalic(true);
            item->setFont(f);
        }
    }
    AList->setCurrentRow(row);
    if (row >= 0)
        AList->scrollToItem(AList->item(row));
}

void FillFontList(QComboBox *ACombo, const QString &AName)
{
    ACombo->clear();
    int row = -1;
    for (const TFontListEntry &e : FontListEntries(PlotFontFamilies(), AName, row)) {
        const int i = ACombo->count();
        ACombo->addItem(e.Text, e.Family);
        if (!e.Hint.isEmpty())
            ACombo->setItemData(i, e.Hint, Qt::ToolTipRole);
        if (e.Missing) {
            QFont f = ACombo->font();
            f.setItalic(true);
            ACombo->setItemData(i, f, Qt::FontRole);
        }
    }
    // Qt makes the first item added to an empty combo box current, so the index is set even when
    // it is -1, which leaves nothing selected.
    ACombo->setCurrentIndex(row);
}

QString SelectedFontName(const QListWidget *AList)
{
    const QListWidgetItem *item = AList->currentItem();
    // A list can have a current item that is not selected, so both are checked.
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

QString SelectedFontName(const QComboBox *ACombo)
{
    return ACombo->currentIndex() < 0 ? QString() : ACombo->currentData().toString();
}
