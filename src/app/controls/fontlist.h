// The plot fonts the dialogs offer: the installed scalable families for Western text, each name
// once, sorted. A classic family this system lacks is offered through its metric-compatible face
// ("Arial (Liberation Sans)"), under its own name; any other family a sheet names but this system
// lacks stays selectable as a marked entry, so that it is kept unless the user picks another.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QComboBox;
class QListWidget;

QStringList PlotFontFamilies();

struct TFontListEntry
{
    QString Text;   // what the list shows
    QString Family; // what a font stores when the entry is chosen
    QString Hint;   // tool tip, empty for an installed family
    bool Missing;   // no face of this system shows it
};
// The entries of a font list over the installed families AInstalled (sorted), with the current family
// AName; ASelected is the entry of AName, -1 when AName is empty.
std::vector<TFontListEntry> FontListEntries(const QStringList &AInstalled, const QString &AName,
                                            int &ASelected);

// Fills the list with FontListEntries and selects AName. Every entry holds its family name in
// Qt::UserRole.
void FillFontList(QListWidget *AList, const QString &AName);
void FillFontList(QComboBox *ACombo, const QString &AName);
// The family of the selected entry, empty when none is selected.
QString SelectedFontName(const QListWidget *AList);
QString SelectedFontName(const QComboBox *ACombo);
