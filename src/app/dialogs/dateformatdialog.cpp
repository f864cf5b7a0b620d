/*
 * Offers date formats in a list and hands back the one picked. The formats come from the user's
 * string or the built-in list; ShowFormats keeps them in FFormats and adds one row for each, in
 * the same order, so a row number is also the index into FFormats. Execute fills the list, runs
 * the dialog and, once it is accepted, writes the choice through its reference argument.
 */
#include "app/dialogs/dateformatdialog.h"

#include "model/translate.h"
#include "render/axistext.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

const QStringList &BuiltInDateFormats()
{
    static const QStringList formats = {
        QStringLiteral("yyyy-mm-dd"),
        QStringLiteral("mm-dd"),
        QStringLiteral("d.m.yyyy"),
        QStringLiteral("d.m.yy"),
        QStringLiteral("dd.mm.yyyy"),
        QStringLiteral("dd.mm"),
        QStringLiteral("d. mmm yyyy"),
        QStringLiteral("d. mmmm yyyy"),
        QStringLiteral("d mmm yyyy"),
        QStringLiteral("d. mmm"),
        QStringLiteral("m\"/\"d\"/\"yyyy"),
        QStringLiteral("m\"/\"d\"/\"yy"),
        QStringLiteral("mm\"/\"dd\"/\"yyyy"),
        QStringLiteral("mmm d yyyy"),
        QStringLiteral("mmm d"),
    };
    return formats;
}

QStringList DateFormatChoices(const QString &AUserFormats)
{
    QStringList out;
    // Blank parts are dropped but the others keep their spaces: "dd.mm; ;mm-dd" gives "dd.mm" and
    // "mm-dd".
    for (const QString &part : AUserFormats.split(QLatin1Char(';')))
        if (!part.trimmed().isEmpty())
            out << part;
    return out.isEmpty() ? BuiltInDateFormats() : out;
}

QString DateFormatEntry(const QString &AFormat, double ADate)
{
    // Only the copy in brackets loses its quotes: m"/"d"/"yyyy is listed as m/d/yyyy.
    return FormatDateTime(AFormat, ADate) + QStringLiteral(" (") + QString(AFormat).remove(QLatin1Char('"')) +
           QLatin1Char(')');
}

int DateFormatIndex(const QStringList &AFormats, const QString &AFormat)
{
    // Starting at 0 makes an unknown format select the first row.
    int found = 0;
    for (int i = 0; i < AFormats.size(); ++i)
        if (AFormats[i].compare(AFormat, Qt::CaseInsensitive) == 0)
            found = i;
    return found;
}

TDateFormatDialog::TDateFormatDialog(QWidget *AParent) : TDialog(AParent)
{
    setWindowTitle(_("Date format settings"));
    auto *v = new QVBoxLayout(this);
    auto *lbl = new QLabel(_("&Select format:"), this);
    lbFormats = new QListWidget(this);
    lbFormats->setMinimumSize(280, 260);
    lbl->setBuddy(lbFormats);
    v->addWidget(lbl);
    v->addWidget(lbFormats);
    v->addWidget(MakeButtons());
    connect(lbFormats, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

void TDateFormatDialog::ShowFormats(const QString &AFormat, const QString &AUserFormats)
{
    FFormats = DateFormatChoices(AUserFormats);
    // Day number of today, counted so that 1900-01-01 is 2.
    const double today = QDate(1899, 12, 30).daysTo(QDate::currentDate());
    lbFormats->clear();
    for (const QString &f : FFormats)
        lbFormats->addItem(DateFormatEntry(f, today));
    lbFormats->setCurrentRow(DateFormatIndex(FFormats, AFormat));
}

QString TDateFormatDialog::StoredFormat() const
{
    // The row is -1 when nothing is selected; the empty result tells Execute to leave AFormat as
    // it was.
    const int row = lbFormats->currentRow();
    return row >= 0 && row < FFormats.size() ? FFormats[row] : QString();
}

bool TDateFormatDialog::Execute(QPoint APos, QString &AFormat, const QString &UserFormats)
{
    ShowFormats(AFormat, UserFormats);
    lbFormats->setFocus();
    if (!RunAt(APos))
        return false;
    const QString f = StoredFormat();
    if (!f.isEmpty())
        AFormat = f;
    return true;
}

bool ExecuteDateFormatDialog(QPoint APos, QString &AFormat, const QString &UserFormats)
{
    TDateFormatDialog dlg;
    return dlg.Execute(APos, AFormat, UserFormats);
}
