#include "app/controls/fontlist.h"

#include "model/translate.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QListWidget>

#include <algorithm>

namespace {
// The entry text of a family this system does not have.
QString MissingEntry(const QString &AName)
{
    return AName + QStringLiteral(" ") + _("(not installed)");
}

int FindName(const QStringList &AList, const QString &AName)
{
    for (int i = 0; i < AList.size(); ++i)
        if (AList[i].compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
} // namespace

QStringList PlotFontFamilies()
{
    QStringList out;
    for (const QString &family : QFontDatabase::families(QFontDatabase::Latin)) {
        if (family.startsWith(QLatin1Char('@')) || QFontDatabase::isPrivateFamily(family) ||
            !QFontDatabase::isScalable(family))
            continue;
        // A family that several foundries provide is listed once per foundry ("C059 [URW]"); a
        // sheet names the family alone.
        QString f = family;
        const int bracket = f.indexOf(QStringLiteral(" ["));
        if (bracket > 0 && f.endsWith(QLatin1Char(']')))
            f.truncate(bracket);
        if (FindName(out, f) < 0)
            out << f;
    }
    std::sort(out.begin(), out.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

void FillFontList(QListWidget *AList, const QString &AName)
{
    AList->clear();
    const QStringList families = PlotFontFamilies();
    for (const QString &f : families) {
        auto *item = new QListWidgetItem(f, AList);
        item->setData(Qt::UserRole, f);
    }
    if (AName.isEmpty()) {
        AList->setCurrentRow(-1);
        return;
    }
    int row = FindName(families, AName);
    if (row < 0) {
        auto *item = new QListWidgetItem(MissingEntry(AName));
        item->setData(Qt::UserRole, AName);
        QFont f = item->font();
        f.setItalic(true);
        item->setFont(f);
        item->setToolTip(_("This font is not installed; a similar one is used."));
        AList->insertItem(0, item);
        row = 0;
    }
    AList->setCurrentRow(row);
    AList->scrollToItem(AList->item(row));
}

void FillFontList(QComboBox *ACombo, const QString &AName)
{
    ACombo->clear();
    const QStringList families = PlotFontFamilies();
    for (const QString &f : families)
        ACombo->addItem(f, f);
    if (AName.isEmpty()) {
        ACombo->setCurrentIndex(-1);
        return;
    }
    int row = FindName(families, AName);
    if (row < 0) {
        ACombo->insertItem(0, MissingEntry(AName), AName);
        QFont f = ACombo->font();
        f.setItalic(true);
        ACombo->setItemData(0, f, Qt::FontRole);
        ACombo->setItemData(0, _("This font is not installed; a similar one is used."), Qt::ToolTipRole);
        row = 0;
    }
    ACombo->setCurrentIndex(row);
}

QString SelectedFontName(const QListWidget *AList)
{
    const QListWidgetItem *item = AList->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

QString SelectedFontName(const QComboBox *ACombo)
{
    return ACombo->currentIndex() < 0 ? QString() : ACombo->currentData().toString();
}
