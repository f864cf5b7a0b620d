// The date format dialog: chooses the label format of a date/time axis from the user's formats or
// the built-in ones, each shown with today's date.
#pragma once

#include "app/controls/dialogbase.h"

#include <QString>
#include <QStringList>

class QListWidget;

const QStringList &BuiltInDateFormats();
// The formats offered: the ";"-separated parts of AUserFormats (empty parts left out), or the
// built-in ones when there is none.
QStringList DateFormatChoices(const QString &AUserFormats);
// Today's date (ADate: days since 1899-12-30) in the format, " (", the format without its double
// quotes, ")".
QString DateFormatEntry(const QString &AFormat, double ADate);
// The entry whose format equals AFormat (letter case ignored; the last of several), else 0.
int DateFormatIndex(const QStringList &AFormats, const QString &AFormat);

class TDateFormatDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TDateFormatDialog(QWidget *AParent = nullptr);

    void ShowFormats(const QString &AFormat, const QString &AUserFormats);
    QString StoredFormat() const;
    bool Execute(QPoint APos, QString &AFormat, const QString &UserFormats);

    QListWidget *FormatList() const { return lbFormats; }

private:
    QListWidget *lbFormats = nullptr;
    QStringList FFormats;
};

bool ExecuteDateFormatDialog(QPoint APos, QString &AFormat, const QString &UserFormats);
