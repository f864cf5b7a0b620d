#include "app/dialogs/importdialog.h"

#include "app/msgbox.h"
#include "model/messages.h"
#include "model/translate.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>

namespace {

const QChar sepChars[5] = {QLatin1Char('\t'), QLatin1Char(' '), QLatin1Char(';'), QLatin1Char(','),
                           QLatin1Char('/')};

} // namespace

TImportDialog::TImportDialog(QWidget *AParent) : TDialog(AParent)
{
    setWindowTitle(_("Import csv data"));
    auto preview = [this] {
        if (!FShowing)
            UpdatePreview(false);
    };

    lbFile = new QLabel(this);
    meFile = new QPlainTextEdit(this);
    meFile->setReadOnly(true);
    meFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    meFile->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lbLines = new QLabel(this);

    auto *gbSep = new QGroupBox(_("Column separator"), this);
    auto *lSep = new QGridLayout(gbSep);
    const QString sepTexts[6] = {_("&Tab"),   _("S&pace"), _("Se&micolon"),
                                 _("&Comma"), _("S&lash"), _("&Other:")};
    for (int i = 0; i < 6; ++i) {
        rbSep[i] = new QRadioButton(sepTexts[i], gbSep);
        lSep->addWidget(rbSep[i], i % 3, i / 3 * 2);
        connect(rbSep[i], &QRadioButton::toggled, this, [preview](bool on) {
            if (on)
                preview();
        });
    }
    edSepOther = new QLineEdit(gbSep);
    edSepOther->setMaxLength(1);
    edSepOther->setMaximumWidth(40);
    lSep->addWidget(edSepOther, 2, 3);
    connect(edSepOther, &QLineEdit::textEdited, this, [this, preview] {
        rbSep[5]->setChecked(true);
        preview();
    });

    auto *gbQuote = new QGroupBox(_("Quote character"), this);
    auto *lQuote = new QGridLayout(gbQuote);
    const QString quoteTexts[3] = {_("No&ne"), _("&Double quote"), _("Ot&her:")};
    for (int i = 0; i < 3; ++i) {
        rbQuote[i] = new QRadioButton(quoteTexts[i], gbQuote);
        lQuote->addWidget(rbQuote[i], i, 0);
        connect(rbQuote[i], &QRadioButton::toggled, this, [preview](bool on) {
            if (on)
                preview();
        });
    }
    edQuoteOther = new QLineEdit(gbQuote);
    edQuoteOther->setMaxLength(1);
    edQuoteOther->setMaximumWidth(40);
    lQuote->addWidget(edQuoteOther, 2, 1);
    connect(edQuoteOther, &QLineEdit::textEdited, this, [this, preview] {
        rbQuote[2]->setChecked(true);
        preview();
    });

    auto *gbDec = new QGroupBox(_("Decimal separator"), this);
    auto *lDec = new QVBoxLayout(gbDec);
    rbPoint = new QRadioButton(_("Po&int"), gbDec);
    rbComma = new QRadioButton(_("Comm&a"), gbDec);
    lDec->addWidget(rbPoint);
    lDec->addWidget(rbComma);
    lDec->addStretch();
    for (QRadioButton *b : {rbPoint, rbComma})
        connect(b, &QRadioButton::toggled, this, [preview](bool on) {
            if (on)
                preview();
        });
    // Separate groups: the radio buttons of one box must not switch those of another.
    for (QGroupBox *g : {gbSep, gbQuote, gbDec}) {
        auto *group = new QButtonGroup(g);
        for (QRadioButton *b : g->findChildren<QRadioButton *>())
            group->addButton(b);
    }

    auto *gbLines = new QGroupBox(_("Rows"), this);
    auto *lLines = new QGridLayout(gbLines);
    edFirst = new QSpinBox(gbLines);
    edFirst->setRange(1, 99999);
    edReduce = new QSpinBox(gbLines);
    edReduce->setRange(1, 1000);
    auto *lbFirst = new QLabel(_("&First line:"), gbLines);
    auto *lbReduce = new QLabel(_("&Reduce by:"), gbLines);
    lbFirst->setBuddy(edFirst);
    lbReduce->setBuddy(edReduce);
    lLines->addWidget(lbFirst, 0, 0);
    lLines->addWidget(edFirst, 0, 1);
    lLines->addWidget(lbReduce, 1, 0);
    lLines->addWidget(edReduce, 1, 1);
    connect(edFirst, &QSpinBox::valueChanged, this, preview);
    connect(edReduce, &QSpinBox::valueChanged, this, preview);
    // In the order of TDateOrder.
    cbDates = new QComboBox(gbLines);
    cbDates->addItems({_("Automatic"), _("Day first (dd/mm/yyyy)"), _("Month first (mm/dd/yyyy)"),
                       _("Seconds since 1970")});
    lbDates = new QLabel(_("Dat&es:"), gbLines);
    lbDates->setBuddy(cbDates);
    lLines->addWidget(lbDates, 2, 0);
    lLines->addWidget(cbDates, 2, 1);
    connect(cbDates, &QComboBox::currentIndexChanged, this, preview);

    auto *gbCols = new QGroupBox(_("Columns"), this);
    auto *lCols = new QGridLayout(gbCols);
    const QString colTexts[ImportGroupCount] = {_("&X:"), _("+X-Err.:"), _("-X-Err.:"),
                                                _("&Y:"), _("+Y-Err.:"), _("-Y-Err.:")};
    for (int g = 0; g < ImportGroupCount; ++g) {
        auto *l = new QLabel(colTexts[g], gbCols);
        edCol[g] = new QSpinBox(gbCols);
        edCol[g]->setRange(1, 99);
        l->setBuddy(edCol[g]);
        edPreview[g] = new QLineEdit(gbCols);
        edPreview[g]->setReadOnly(true);
        edPreview[g]->setFocusPolicy(Qt::NoFocus);
        lbState[g] = new QLabel(gbCols);
        const int row = g % 3, col = g / 3 * 4;
        lCols->addWidget(l, row, col);
        lCols->addWidget(edCol[g], row, col + 1);
        lCols->addWidget(edPreview[g], row, col + 2);
        lCols->addWidget(lbState[g], row, col + 3);
        connect(edCol[g], &QSpinBox::valueChanged, this, preview);
    }

    auto *choices = new QHBoxLayout;
    choices->addWidget(gbSep);
    choices->addWidget(gbQuote);
    choices->addWidget(gbDec);
    choices->addWidget(gbLines);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lbFile);
    main->addWidget(meFile, 1);
    main->addWidget(lbLines);
    main->addLayout(choices);
    main->addWidget(gbCols);
    main->addWidget(MakeButtons());
    resize(820, 600);
}

bool TImportDialog::ShowFile(const QString &AFilename, bool TimeSeries, const TCsvFormatSettings &AFormat,
                             TDataCols ADataCols, const TImportSettings &ImpSet)
{
    if (!ReadPreviewLines(AFilename, FLines))
        return false;
    // Nothing to choose in a file without data: one message, and the caller's data stay.
    const QString nothing = ImportFileContentText(ImportFileContent(FLines, AFormat));
    if (!nothing.isEmpty()) {
        Messages().Error(nothing);
        return false;
    }
    FFileName = AFilename;
    FShowing = true;
    FTimeSeries = TimeSeries;
    lbFile->setText(ShortenFileName(AFilename, 85));
    meFile->setPlainText(FLines.join(QLatin1Char('\n')));
    lbLines->setText(PreviewLineCountText(FLines.size()));

    int sep = 5;
    for (int i = 0; i < 5; ++i)
        if (AFormat.ColSeparator == sepChars[i])
            sep = i;
    rbSep[sep]->setChecked(true);
    edSepOther->setText(sep == 5 ? QString(AFormat.ColSeparator) : QString());
    const int quote = AFormat.QuoteChar.isNull() ? 0 : AFormat.QuoteChar == QLatin1Char('"') ? 1 : 2;
    rbQuote[quote]->setChecked(true);
    edQuoteOther->setText(quote == 2 ? QString(AFormat.QuoteChar) : QString());
    (AFormat.DecSeparator == QLatin1Char(',') ? rbComma : rbPoint)->setChecked(true);

    const TImportSettings cols = DefaultImportColumns(ADataCols, ImpSet.FirstLine);
    const auto enabled = ImportGroupsEnabled(ADataCols);
    for (int g = 0; g < ImportGroupCount; ++g) {
        edCol[g]->setMinimum(enabled[g] ? 1 : 0);
        edCol[g]->setValue(ImportGroupColumn(cols, g));
        edCol[g]->setEnabled(enabled[g]);
        edPreview[g]->setEnabled(enabled[g]);
    }
    edReduce->setValue(1);
    // Every file is read in the order its own dates settle, unless the user picks one for it.
    cbDates->setCurrentIndex(doAuto);
    lbDates->setVisible(TimeSeries);
    cbDates->setVisible(TimeSeries);
    edFirst->setValue(std::clamp(ImpSet.FirstLine, 1, 99999));
    FShowing = false;
    // The decimal separator is guessed from the file once; after that it is the user's choice.
    UpdatePreview(true);
    return true;
}

TCsvFormatSettings TImportDialog::Format() const
{
    TCsvFormatSettings f;
    f.ColSeparator = QLatin1Char(',');
    for (int i = 0; i < 5; ++i)
        if (rbSep[i]->isChecked())
            f.ColSeparator = sepChars[i];
    if (rbSep[5]->isChecked() && !edSepOther->text().isEmpty())
        f.ColSeparator = edSepOther->text().at(0);
    if (rbQuote[1]->isChecked())
        f.QuoteChar = QLatin1Char('"');
    else if (rbQuote[2]->isChecked())
        f.QuoteChar = edQuoteOther->text().isEmpty() ? QLatin1Char('\'') : edQuoteOther->text().at(0);
    f.DecSeparator = rbComma->isChecked() ? QLatin1Char(',') : QLatin1Char('.');
    return f;
}

TImportSettings TImportDialog::Settings() const
{
    TImportSettings s;
    s.FirstLine = edFirst->value();
    s.Reduce = edReduce->value();
    auto col = [this](int g) { return edCol[g]->isEnabled() ? edCol[g]->value() : 0; };
    s.XCols = {col(0), col(1), col(2)};
    s.YCols = {col(3), col(4), col(5)};
    s.DateOrder = TDateOrder(cbDates->currentIndex());
    return s;
}

bool TImportDialog::CanClose()
{
    if (!FTimeSeries || cbDates->currentIndex() != doAuto)
        return true;
    if (!FindDateOrder(FFileName, Format(), Settings()).Ambiguous)
        return true;
    switch (ConfirmCancelBox(_("The dates of the X column can be read day first or month first.") +
                             QLatin1Char('\n') + _("Read them day first (dd/mm/yyyy)?"))) {
    case maYes:
        cbDates->setCurrentIndex(doDayMonth);
        return true;
    case maNo:
        cbDates->setCurrentIndex(doMonthDay);
        return true;
    default:
        return false;
    }
}

void TImportDialog::Store(TCsvFormatSettings &AFormat, TImportSettings &ImpSet) const
{
    const TCsvFormatSettings f = Format();
    AFormat.QuoteChar = f.QuoteChar;
    AFormat.ColSeparator = f.ColSeparator;
    AFormat.DecSeparator = f.DecSeparator;
    ImpSet = Settings();
}

bool TImportDialog::Execute(const QString &AFilename, bool TimeSeries, TCsvFormatSettings &AFormat,
                            TDataCols ADataCols, TImportSettings &ImpSet)
{
    if (!ShowFile(AFilename, TimeSeries, AFormat, ADataCols, ImpSet) || !RunAt(QPoint(-1, -1)))
        return false;
    Store(AFormat, ImpSet);
    return true;
}

void TImportDialog::UpdatePreview(bool ADetectDecimal)
{
    TImportPreview p =
        PreviewImportLine(PreviewLineText(FLines, edFirst->value()), Format(), Settings(), FTimeSeries);
    if (ADetectDecimal && p.SwitchToPoint && !rbPoint->isChecked()) {
        FShowing = true;
        rbPoint->setChecked(true);
        FShowing = false;
        p = PreviewImportLine(PreviewLineText(FLines, edFirst->value()), Format(), Settings(), FTimeSeries);
    }
    const QPixmap good = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
    const QPixmap bad = style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16);
    for (int g = 0; g < ImportGroupCount; ++g) {
        const bool shown = edCol[g]->isEnabled();
        edPreview[g]->setText(shown ? p.Fields[g].Text : QString());
        FReadable[g] = !shown || p.Fields[g].Readable;
        lbState[g]->setPixmap(shown ? (FReadable[g] ? good : bad) : QPixmap());
    }
}
