/*
 * Wraps a piece of text in a pair of one-character marks chosen by radio button. The checked
 * button's id is the TTextStyle value itself, so the button group alone holds the style. Execute
 * fills the field, runs the dialog and, once accepted, hands back the field's text as
 * FormatMarkupText wraps it; ExecuteTextFormatDialog does the same with a temporary dialog that
 * starts at Normal.
 */
#include "app/dialogs/textformatdialog.h"

#include "app/controls/placement.h"
#include "app/dialogs/chartabledialog.h"
#include "model/translate.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

QString TextStyleMarker(TTextStyle AStyle)
{
    switch (AStyle) {
    case tsBold:
        return QStringLiteral("*");
    case tsItalic:
        return QStringLiteral("\\");
    case tsSuperscript:
        return QStringLiteral("^");
    case tsSubscript:
        return QStringLiteral("_");
    case tsSymbol:
        return QStringLiteral("!");
    default:
        return QString();
    }
}

QString FormatMarkupText(TTextStyle AStyle, const QString &AText)
{
    // The same mark opens and closes: bold "x" gives "*x*", while Normal's empty mark adds
    // nothing.
    const QString m = TextStyleMarker(AStyle);
    return m + AText + m;
}

TTextFormatDialog::TTextFormatDialog(QWidget *AParent) : TDialog(AParent)
{
    setWindowTitle(_("Insert formatted text"));
    auto *v = new QVBoxLayout(this);
    auto *group = new QGroupBox(_("Style"), this);
    auto *g = new QGridLayout(group);
    FStyles = new QButtonGroup(this);
    // The order must match TTextStyle, because the index becomes the button id that Style() casts
    // back.
    const char *names[] = {"&Normal", "&Bold", "&Italic", "Su&perscript", "S&ubscript", "S&ymbol"};
    for (int i = 0; i < 6; ++i) {
        auto *rb = new QRadioButton(_(names[i]), group);
        FStyles->addButton(rb, i);
        // Fills column by column, three rows each: i = 4 (subscript) lands in row 1, column 1.
        g->addWidget(rb, i % 3, i / 3);
    }
    FStyles->button(tsNormal)->setChecked(true);
    v->addWidget(group);

    auto *row = new QHBoxLayout;
    auto *lbl = new QLabel(_("&Text:"), this);
    edText = new QLineEdit(this);
    edText->setMinimumWidth(260);
    lbl->setBuddy(edText);
    btChars = new QPushButton(_("&Character table"), this);
    // Keeps Qt from making this the dialog's default button, which Enter in the text field would
    // press.
    btChars->setAutoDefault(false);
    row->addWidget(lbl);
    row->addWidget(edText, 1);
    row->addWidget(btChars);
    v->addLayout(row);
    v->addWidget(MakeButtons());

    // Choosing a style leads on to the text.
    connect(FStyles, &QButtonGroup::idClicked, this, [this] { edText->setFocus(); });
    connect(btChars, &QPushButton::clicked, this, [this] {
        QChar ch;
        // The character goes in at the cursor and replaces a selection.
        if (ExecuteCharTableDialog(TopRightOf(btChars), edText->font(), ch))
            edText->insert(QString(ch));
        edText->setFocus();
    });
}

TTextStyle TTextFormatDialog::Style() const
{
    const int id = FStyles->checkedId();
    // checkedId() is -1 when no button is checked.
    return id < 0 ? tsNormal : TTextStyle(id);
}

void TTextFormatDialog::SetStyle(TTextStyle AStyle)
{
    FStyles->button(AStyle)->setChecked(true);
}

void TTextFormatDialog::ShowText(const QString &AText)
{
    edText->setText(AText);
}

QString TTextFormatDialog::StoredText() const
{
    return FormatMarkupText(Style(), edText->text());
}

bool TTextFormatDialog::Execute(QPoint APos, QString &fs)
{
    ShowText(fs);
    edText->setFocus();
    if (!RunAt(APos, true))
        return false;
    fs = StoredText();
    return true;
}

bool ExecuteTextFormatDialog(QPoint APos, QString &fs)
{
    TTextFormatDialog dlg;
    return dlg.Execute(APos, fs);
}
