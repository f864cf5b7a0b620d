/*
 * Builds the controls of the csv import dialog, fills them from the caller's settings and then
 * from what the file's first lines show, and reads them back as settings. The controls hold the
 * choices: Format and Settings compute their results from them at each call, so the preview, the
 * checks before closing and Store work from the same values. Changing a choice runs UpdatePreview,
 * which shows one line split into its fields and ends with UpdateDoubts. FShowing silences these
 * signals while code fills the controls. ShowFile must come before the other steps, since it sets
 * the lines, file name and detection they use.
 */
#include "app/dialogs/importdialog.h"

#include "app/controls/placement.h"
#include "app/msgbox.h"
#include "model/messages.h"
#include "model/translate.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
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
#include <QTextBlock>

namespace {

// The order is that of the first five separator buttons: Format, ShowFile and ShowDetected use one
// index for both arrays. Index 5 has no entry here, as it stands for the typed character.
const QChar sepChars[5] = {QLatin1Char('\t'), QLatin1Char(' '), QLatin1Char(';'), QLatin1Char(','),
                           QLatin1Char('/')};

} // namespace

TImportDialog::TImportDialog(QWidget *AParent) : TDialog(AParent)
{
    setWindowTitle(_("Import csv data"));
    // Filling the controls emits the same signals as the user does. Without the FShowing test each
    // of the many changes in ShowFile would compute a preview from half-filled choices.
    auto preview = [this] {
        if (!FShowing)
            UpdatePreview(false);
    };

    lbFile = new QLabel(this);
    meFile = new QPlainTextEdit(this);
    meFile->setReadOnly(true);
    // Without wrapping, one line of the file is one row of the view, and the fixed font keeps
    // columns aligned by blanks readable.
    meFile->setLineWrapMode(QPlainTextEdit::NoWrap);
    meFile->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    lbLines = new QLabel(this);
    lbDetected = new QLabel(this);
    lbDetected->setWordWrap(true);
    lbDoubts = new QLabel(this);
    lbDoubts->setWordWrap(true);
    lbDoubts->setStyleSheet(QStringLiteral("color: #a00000"));
    lbDoubts->hide();

    auto *gbSep = new QGroupBox(_("Column separator"), this);
    auto *lSep = new QGridLayout(gbSep);
    const QString sepTexts[6] = {_("&Tab"),   _("S&pace"), _("Se&micolon"),
                                 _("&Comma"), _("S&lash"), _("&Other:")};
    for (int i = 0; i < 6; ++i) {
        rbSep[i] = new QRadioButton(sepTexts[i], gbSep);
        // Two columns of three buttons, with a grid column left free after each: button 5 lands in
        // row 2, column 2, and the edit for the other separator goes beside it in column 3.
        lSep->addWidget(rbSep[i], i % 3, i / 3 * 2);
        // A change of choice toggles two buttons, the old one off and the new one on. Reacting to
        // the second alone gives one preview per change.
        connect(rbSep[i], &QRadioButton::toggled, this, [preview](bool on) {
            if (on)
                preview();
        });
    }
    edSepOther = new QLineEdit(gbSep);
    edSepOther->setMaxLength(1);
    edSepOther->setMaximumWidth(40);
    lSep->addWidget(edSepOther, 2, 3);
    // textEdited comes from typing and not from setText, so filling the box in ShowFile does not
    // select Other. The preview is called here as well because setChecked emits nothing when the
    // button is already on.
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
    cbGroups = new QCheckBox(_("&Groups of digits"), gbDec);
    cbGroups->setToolTip(_("Numbers such as 1,234.5 or 1.234,5"));
    lDec->addWidget(rbPoint);
    lDec->addWidget(rbComma);
    lDec->addWidget(cbGroups);
    lDec->addStretch();
    connect(cbGroups, &QCheckBox::toggled, this, preview);
    for (QRadioButton *b : {rbPoint, rbComma})
        connect(b, &QRadioButton::toggled, this, [preview](bool on) {
            if (on)
                preview();
        });
    // Separate groups: the radio buttons of one box must not switch those of another.
    for (QGroupBox *g : {gbSep, gbQuote, gbDec}) {
        auto *group = new QButtonGroup(g);
        // The buttons are found as children of their box, so a radio button must be created with
        // the box as its parent to join the group.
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
    // Settings casts the index of this list straight to TDateOrder, so an entry added or moved
    // here needs the same change in the enum.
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
        // Groups 0 to 2 (X and its errors) fill the left half and 3 to 5 (Y and its errors) the
        // right, each with four grid columns. Group 4 gives row 1, column 4.
        const int row = g % 3, col = g / 3 * 4;
        lCols->addWidget(l, row, col);
        lCols->addWidget(edCol[g], row, col + 1);
        lCols->addWidget(edPreview[g], row, col + 2);
        lCols->addWidget(lbState[g], row, col + 3);
        connect(edCol[g], &QSpinBox::valueChanged, this, preview);
    }
    edMoreY = new QLineEdit(gbCols);
    edMoreY->setPlaceholderText(_("e.g. 3,4"));
    lbMoreY = new QLabel(_("More Y col&umns:"), gbCols);
    lbMoreY->setBuddy(edMoreY);
    lCols->addWidget(lbMoreY, 3, 4);
    lCols->addWidget(edMoreY, 3, 5, 1, 2);
    // ShowFile shows these two again when SetNewCurves is on.
    lbMoreY->hide();
    edMoreY->hide();

    auto *choices = new QHBoxLayout;
    choices->addWidget(gbSep);
    choices->addWidget(gbQuote);
    choices->addWidget(gbDec);
    choices->addWidget(gbLines);
    auto *main = new QVBoxLayout(this);
    main->addWidget(lbFile);
    main->addWidget(meFile, 1);
    main->addWidget(lbLines);
    main->addWidget(lbDetected);
    main->addWidget(lbDoubts);
    main->addLayout(choices);
    main->addWidget(gbCols);
    main->addWidget(MakeButtons());
    resize(820, 600);
}

// Loads the preview lines and sets the controls in two passes: first the caller's settings and
// default columns, then what the detection found. False means that the file could not be read or
// holds no data; the controls then keep their earlier contents. AFormat and ImpSet are read here
// and never written.
bool TImportDialog::ShowFile(const QString &AFilename, bool TimeSeries, const TCsvFormatSettings &AFormat,
                             TDataCols ADataCols, const TImportSettings &ImpSet)
{
    if (!ReadPreviewLines(AFilename, FLines, PreviewLines))
        return false;
    // Nothing to choose in a file without data: one message, and the caller's data stay. Only a
    // file the preview holds whole is judged: a longer one may have its data further down.
    const bool whole = FLines.size() < PreviewLines;
    const QString nothing = whole ? ImportFileContentText(ImportFileContent(FLines, AFormat)) : QString();
    if (!nothing.isEmpty()) {
        Messages().Error(nothing);
        return false;
    }
    FFileName = AFilename;
    // From here until the flag is cleared the controls change without a preview; a single one
    // follows at the end.
    FShowing = true;
    FTimeSeries = TimeSeries;
    lbFile->setText(ShortenFileName(AFilename, 85));
    meFile->setPlainText(FLines.join(QLatin1Char('\n')));
    // Only a file longer than the preview is counted: a pass over its bytes, no lines kept.
    const qint64 count = FLines.size() < PreviewLines ? FLines.size() : CountFileLines(AFilename);
    lbLines->setText(PreviewLineCountText(std::max<qint64>(count, FLines.size())));

    // Starts at Other and stays there when no fixed separator matches. A tab gives 0; a vertical
    // bar leaves 5 and is shown in the edit.
    int sep = 5;
    for (int i = 0; i < 5; ++i)
        if (AFormat.ColSeparator == sepChars[i])
            sep = i;
    rbSep[sep]->setChecked(true);
    edSepOther->setText(sep == 5 ? QString(AFormat.ColSeparator) : QString());
    // A null quote character means none (0), the double quote is 1, and another character selects
    // Other and fills its edit.
    const int quote = AFormat.QuoteChar.isNull() ? 0 : AFormat.QuoteChar == QLatin1Char('"') ? 1 : 2;
    rbQuote[quote]->setChecked(true);
    edQuoteOther->setText(quote == 2 ? QString(AFormat.QuoteChar) : QString());
    (AFormat.DecSeparator == QLatin1Char(',') ? rbComma : rbPoint)->setChecked(true);
    cbGroups->setChecked(!AFormat.GroupSeparator.isNull());

    const TImportSettings cols = DefaultImportColumns(ADataCols, ImpSet.FirstLine);
    const auto enabled = ImportGroupsEnabled(ADataCols);
    for (int g = 0; g < ImportGroupCount; ++g) {
        // The minimum comes before the value because a spin box clamps what it is given: with a
        // minimum of 1, a column of 0 for a disabled group would turn into 1.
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
    // The first line is brought into the range of the spin box; a stored 0 becomes 1.
    edFirst->setValue(std::clamp(ImpSet.FirstLine, 1, 99999));
    lbMoreY->setVisible(FNewCurves);
    edMoreY->setVisible(FNewCurves);
    edMoreY->clear();
    // This must follow the filling above: ShowDetected takes the current controls as its starting
    // values, and with no data found they stay as they are.
    FDetected = DetectImportFormat(FLines);
    ShowDetected(ADataCols);
    FShowing = false;
    // Without a detection the decimal separator is guessed from the shown line once; after that it
    // is the user's choice.
    UpdatePreview(FDetected.Doubts & ddNoData);
    return true;
}

// Reads the controls into settings, lets ApplyDetection change these, and writes them back. It
// then assigns the error columns, marks lines in the view and composes the summary. It runs inside
// ShowFile while FShowing is set, so these changes trigger no preview.
void TImportDialog::ShowDetected(TDataCols ADataCols)
{
    const TDetectedFormat &d = FDetected;
    QList<QTextEdit::ExtraSelection> marks;
    if (d.Doubts & ddNoData) {
        lbDetected->setText(
            _("Nothing in the file looks like data: the choices are those of the last import."));
        // Setting the empty list removes the marks left from a file shown before.
        meFile->setExtraSelections(marks);
        return;
    }
    TCsvFormatSettings f = Format();
    TImportSettings s = Settings();
    bool time = FTimeSeries;
    TGivenSettings given;
    // A table for the data editor is a time series or not; a new curve follows its X column.
    given.Time = !FNewCurves;
    // "Automatic" reads every file in the order its own column settles.
    given.DateOrder = true;
    ApplyDetection(d, given, f, s, time);

    int sep = 5;
    for (int i = 0; i < 5; ++i)
        if (f.ColSeparator == sepChars[i])
            sep = i;
    rbSep[sep]->setChecked(true);
    edSepOther->setText(sep == 5 ? QString(f.ColSeparator) : QString());
    rbQuote[f.QuoteChar.isNull() ? 0 : f.QuoteChar == QLatin1Char('"') ? 1 : 2]->setChecked(true);
    edQuoteOther->setText(f.QuoteChar.isNull() || f.QuoteChar == QLatin1Char('"') ? QString()
                                                                                  : QString(f.QuoteChar));
    (f.DecSeparator == QLatin1Char(',') ? rbComma : rbPoint)->setChecked(true);
    cbGroups->setChecked(!f.GroupSeparator.isNull());
    edFirst->setValue(s.FirstLine);

    // X and Y as found; the error columns take the number columns after them, where there are any.
    const auto enabled = ImportGroupsEnabled(ADataCols);
    std::vector<int> used;
    // Sets the column of an enabled group and records it as used, so that the search below cannot
    // give it to an error group too. A column of 0 or less means none was found, and the default
    // from ShowFile stays.
    auto setGroup = [&](int g, int column) {
        if (enabled[size_t(g)] && column > 0) {
            edCol[g]->setValue(column);
            used.push_back(column);
        }
    };
    setGroup(0, s.XCols.icV);
    setGroup(3, s.YCols.icV);
    int next = 1;
    // Each enabled error group takes the next number column not yet used. With four number
    // columns, X in 1 and Y in 2, group 1 gets 3 and group 2 gets 4; then next passes the end and
    // the loop stops, leaving groups 4 and 5 at their defaults. next need not be advanced after a
    // hit, as the used list makes the following search step over it.
    for (int g : {1, 2, 4, 5}) {
        if (!enabled[size_t(g)])
            continue;
        while (next <= int(d.Columns.size()) && (d.Columns[size_t(next - 1)] != ckNumber ||
                                                 std::find(used.begin(), used.end(), next) != used.end()))
            ++next;
        if (next > int(d.Columns.size()))
            break;
        setGroup(g, next);
    }
    if (FNewCurves)
        FTimeSeries = time;

    // The header and the first data line are marked in the file.
    auto mark = [&](int line, const QColor &color) {
        // Lines count from 1 and text blocks from 0. A line beyond the preview has no block and
        // gets no mark.
        const QTextBlock block = meFile->document()->findBlockByNumber(line - 1);
        if (!block.isValid())
            return;
        QTextEdit::ExtraSelection m;
        m.cursor = QTextCursor(block);
        m.format.setBackground(color);
        // The cursor selects no text, so this property is what makes the colour cover the whole
        // row.
        m.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks << m;
    };
    if (d.HeaderLine > 0)
        mark(d.HeaderLine, QColor(0xd6, 0xe4, 0xff));
    mark(s.FirstLine, QColor(0xd8, 0xf3, 0xd8));
    meFile->setExtraSelections(marks);

    // Tab and blank are named in words, since they could not be told apart between quotation
    // marks.
    auto sepName = [](QChar c) {
        if (c == QLatin1Char('\t'))
            return _("tab");
        if (c == QLatin1Char(' '))
            return _("blanks");
        return QStringLiteral("\"%1\"").arg(c);
    };
    QString text = SafeFormat(_("Found in the file: separator %1, decimal separator %2, data from line %3"),
                              {sepName(d.Format.ColSeparator), QStringLiteral("\"%1\"").arg(f.DecSeparator),
                               QString::number(s.FirstLine)});
    if (d.Grouping)
        text += _(", digit groups");
    if (d.HeaderLine > 0)
        text += SafeFormat(_(", header in line %1"), {QString::number(d.HeaderLine)});
    const int x = s.XCols.icV;
    if (x > 0 && size_t(x) <= d.Columns.size() && d.Columns[size_t(x - 1)] == ckDate)
        text += SafeFormat(_(", dates in column %1"), {QString::number(x)});
    lbDetected->setText(text + QLatin1Char('.'));
}

// For new curves the answer follows the X column now chosen, so it can change with each edit of
// that box; otherwise it is the value given to ShowFile. Columns count from 1, hence the index x -
// 1, and a column beyond those detected counts as no date.
bool TImportDialog::TimeSeries() const
{
    if (!FNewCurves)
        return FTimeSeries;
    const int x = edCol[0]->value();
    return x > 0 && size_t(x) <= FDetected.Columns.size() && FDetected.Columns[size_t(x - 1)] == ckDate;
}

// A disabled X group counts as column 0 and gives false. With SetNewCurves the result is false as
// well, because a date column in X then makes TimeSeries true.
bool TImportDialog::DatesInNumberColumn() const
{
    const int x = edCol[0]->isEnabled() ? edCol[0]->value() : 0;
    return !TimeSeries() && x > 0 && size_t(x) <= FDetected.Columns.size() &&
           FDetected.Columns[size_t(x - 1)] == ckDate;
}

// The chosen Y column comes first, followed by the typed ones in their order without a repeat of
// it: Y column 2 with 3,2,4 typed gives 2, 3, 4. An empty result means unreadable text, since a
// valid one holds at least the Y column; CanClose relies on this.
std::vector<int> TImportDialog::YColumns() const
{
    std::vector<int> columns{edCol[3]->value()};
    const QString more = edMoreY->text().trimmed();
    if (!FNewCurves || more.isEmpty())
        return columns;
    std::vector<int> extra;
    if (!ReadColumnList(more, extra))
        return {};
    for (int c : extra)
        if (c != columns.front())
            columns.push_back(c);
    return columns;
}

QStringList TImportDialog::HeaderFields() const
{
    const int line = edFirst->value() - 1;
    if (line < 1 || line > FLines.size())
        return {};
    return SplitFields(FLines[line - 1], Format());
}

// Runs after each preview, because the doubts that apply depend on the chosen X column. The
// missing-data flag is masked out, as ShowDetected already reports it in its own label, and the
// doubt about the date order matters for a time series alone.
void TImportDialog::UpdateDoubts()
{
    unsigned doubts = FDetected.Doubts & ~unsigned(ddNoData);
    if (!TimeSeries())
        doubts &= ~unsigned(ddDateOrder);
    QStringList texts = DetectDoubtTexts(doubts);
    if (DatesInNumberColumn())
        texts << _("The X axis of this chart is not a date-time axis") + QLatin1Char('\n') +
                     _("Choose a date-time X axis for the curve first, or drop the file on the chart.");
    lbDoubts->setText(texts.join(QLatin1Char('\n')));
    lbDoubts->setVisible(!texts.isEmpty());
}

// Turns the buttons into characters. Other with an empty edit still yields a usable format: a
// comma as separator, an apostrophe as quote.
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
    // The group separator is derived from the decimal one so that the two never coincide: a
    // decimal comma gives groups with a point, as in 1.234,5.
    if (cbGroups->isChecked())
        f.GroupSeparator = f.DecSeparator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    return f;
}

TImportSettings TImportDialog::Settings() const
{
    TImportSettings s;
    s.FirstLine = edFirst->value();
    s.Reduce = edReduce->value();
    // Disabled groups report column 0, whatever their box shows.
    auto col = [this](int g) { return edCol[g]->isEnabled() ? edCol[g]->value() : 0; };
    s.XCols = {col(0), col(1), col(2)};
    s.YCols = {col(3), col(4), col(5)};
    s.DateOrder = TDateOrder(cbDates->currentIndex());
    return s;
}

// Checks from the cheapest to the costliest: the typed Y columns, the type of the X column, then
// the order of the dates, which needs the file itself. False keeps the dialog open.
bool TImportDialog::CanClose()
{
    if (YColumns().empty()) {
        ErrorBox(_("Type the further Y columns as numbers separated by commas, such as 3,4."),
                 TopRightOf(edMoreY));
        edMoreY->setFocus();
        return false;
    }
    // Every line would be unreadable: say why once instead of asking about each line.
    if (DatesInNumberColumn()) {
        ErrorBox(_("The X axis of this chart is not a date-time axis") + QLatin1Char('\n') +
                     _("Choose a date-time X axis for the curve first, or drop the file on the chart."),
                 TopRightOf(edCol[0]));
        return false;
    }
    // An order picked by the user is taken as it is; the question is for Automatic on a time
    // series.
    if (!TimeSeries() || cbDates->currentIndex() != doAuto)
        return true;
    // The file is searched by name and not through FLines, because a date that settles the order,
    // such as 25/04/2024, may stand below the preview lines.
    if (!FindDateOrder(FFileName, Format(), Settings()).Ambiguous)
        return true;
    switch (ConfirmCancelBox(_("The dates of the X column can be read day first or month first.") +
                             QLatin1Char('\n') + _("Read them day first (dd/mm/yyyy)?"))) {
    // The answer is put into the list, from where Store reads it through Settings. Any answer but
    // yes or no leaves the list at Automatic and the dialog open.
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

// Writes just these four fields of AFormat but replaces ImpSet as a whole, including the reduction
// and the date order.
void TImportDialog::Store(TCsvFormatSettings &AFormat, TImportSettings &ImpSet) const
{
    const TCsvFormatSettings f = Format();
    AFormat.QuoteChar = f.QuoteChar;
    AFormat.ColSeparator = f.ColSeparator;
    AFormat.DecSeparator = f.DecSeparator;
    AFormat.GroupSeparator = f.GroupSeparator;
    ImpSet = Settings();
}

bool TImportDialog::Execute(const QString &AFilename, bool TimeSeries, TCsvFormatSettings &AFormat,
                            TDataCols ADataCols, TImportSettings &ImpSet)
{
    // When ShowFile fails the dialog is not run. The caller's settings change only after it has
    // been accepted.
    if (!ShowFile(AFilename, TimeSeries, AFormat, ADataCols, ImpSet) || !RunAt(QPoint(-1, -1)))
        return false;
    Store(AFormat, ImpSet);
    return true;
}

// Reads one line with the current choices and shows each group's field with a good or bad icon.
// ADetectDecimal allows a single switch to the decimal point; the handlers of the controls pass
// false, so a later choice of the user is not overruled.
void TImportDialog::UpdatePreview(bool ADetectDecimal)
{
    const bool time = TimeSeries();
    lbDates->setVisible(time);
    cbDates->setVisible(time);
    TImportPreview p =
        PreviewImportLine(PreviewLineText(FLines, edFirst->value()), Format(), Settings(), time);
    if (ADetectDecimal && p.SwitchToPoint && !rbPoint->isChecked()) {
        // Checking the button would call UpdatePreview again through its signal. The flag prevents
        // that, and the line is read once more here with the new decimal separator.
        FShowing = true;
        rbPoint->setChecked(true);
        FShowing = false;
        p = PreviewImportLine(PreviewLineText(FLines, edFirst->value()), Format(), Settings(), time);
    }
    const QPixmap good = style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(16, 16);
    const QPixmap bad = style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16);
    for (int g = 0; g < ImportGroupCount; ++g) {
        const bool shown = edCol[g]->isEnabled();
        edPreview[g]->setText(shown ? p.Fields[g].Text : QString());
        // A disabled group counts as readable, so it cannot look like an error to a caller of
        // PreviewReadable; its icon is cleared below.
        FReadable[g] = !shown || p.Fields[g].Readable;
        lbState[g]->setPixmap(shown ? (FReadable[g] ? good : bad) : QPixmap());
    }
    UpdateDoubts();
}
