// The plot fonts the dialogs offer: the installed scalable families for Western text, each name
// once, sorted. A family a sheet names but this system lacks stays selectable as a marked entry,
// so that it is kept unless the user picks another.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

QStringList PlotFontFamilies();

// Fills the list and selects AName (letter case ignored); a name that is not installed is added
// as a marked entry and selected. Every entry holds its family name in Qt::UserRole.
void FillFontList(QListWidget *AList, const QString &AName);
void FillFontList(QComboBox *ACombo, const QString &AName);
// The family of the selected entry, empty when none is selected.
QString SelectedFontName(const QListWidget *AList);
QString SelectedFontName(const QComboBox *ACombo);
