/*
 * Edits a data table as text in an editor, with column titles in a second, read-only editor above
 * it. ShowTable turns the table into lines, CanClose reads them back and refuses OK at a line it
 * cannot read, and StoreTable hands out the result; FText does the conversions and holds the
 * column layout. Sorting, switching error kinds and importing replace the whole text through
 * SetText. FUpdating is set while the code itself changes text or controls, so their handlers stay
 * quiet and the header is refreshed once at the end. Searches run on byte positions in the editor,
 * inside a range that is kept between repeats.
 */
#include "app/dialogs/datadialog.h"

#include "app/apppaths.h"
#include "app/controls/dataeditor.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/controls/progress.h"
#include "app/dialogs/findrepldialog.h"
#include "app/dialogs/importdialog.h"
#include "app/inifile.h"
#include "app/msgbox.h"
#include "model/messages.h"
#include "model/translate.h"
#include "numerics/numformat.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>

namespace {
// From this many points on the text is written in pieces under a progress window.
constexpr size_t LargeTable = 200000;

// The first line of the last import: an editor lives for one use, the choice for the program's
// run (files of one kind share their header lines).
int &LastFirstLine()
{
    static int line = 1;
    return line;
}
} // namespace

// Initial values are set before the matching signals are connected, so building the window
// triggers none of the handlers.
TDataDialog::TDataDialog(QWidget *AParent) : TDialog(AParent)
{
    auto *top = new QHBoxLayout;
    // The three buttons stand in the order none, symmetric, asymmetric. ShowTable uses the error
    // kind as an index into them and ErrorKindClicked translates back, so all three places must
    // agree.
    auto errorBox = [&](const QString &ACaption, QRadioButton **AButtons) {
        auto *box = new QGroupBox(ACaption, this);
        auto *l = new QHBoxLayout(box);
        const QString texts[3] = {_("No"), _("Symmetric"), _("Asymmetric")};
        for (int i = 0; i < 3; ++i) {
            AButtons[i] = new QRadioButton(texts[i], box);
            l->addWidget(AButtons[i]);
            // Switching within a group toggles two buttons, one off and one on; reacting just to
            // the one going on gives one call per change.
            connect(AButtons[i], &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    ErrorKindClicked();
            });
        }
        top->addWidget(box);
        return box;
    };
    gbXErr = errorBox(_("X error values"), rbXErr);
    gbYErr = errorBox(_("Y error values"), rbYErr);

    auto *side = new QVBoxLayout;
    auto *tabRow = new QHBoxLayout;
    auto *lbTab = new QLabel(_("&Tabwidth:"), this);
    edTabWidth = new QSpinBox(this);
    edTabWidth->setRange(5, 99);
    edTabWidth->setValue(12);
    lbTab->setBuddy(edTabWidth);
    tabRow->addWidget(lbTab);
    tabRow->addWidget(edTabWidth);
    side->addLayout(tabRow);
    cbAlign = new QCheckBox(_("&Align ranges"), this);
    side->addWidget(cbAlign);
    top->addLayout(side);
    top->addStretch();
    connect(edTabWidth, &QSpinBox::valueChanged, this, [this](int w) {
        if (!FUpdating)
            SetTabWidth(w);
    });

    // An editor serves as the title line because it lays out tabs as the data editor does, so
    // equal tab widths put the titles above their columns. It takes no focus and shows neither
    // caret nor scroll bars.
    edHeader = new QsciScintilla(this);
    SetupDataEditor(edHeader, false);
    edHeader->setReadOnly(true);
    edHeader->setFocusPolicy(Qt::NoFocus);
    edHeader->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edHeader->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edHeader->setCaretWidth(0);
    edHeader->setMarginsBackgroundColor(edHeader->paper());
    edHeader->setFixedHeight(edHeader->textHeight(0) + 2 * edHeader->frameWidth() + 4);

    edData = new TDataEditor(this);
    edData->installEventFilter(this);
    // Marks what was derived from the text as stale: the rows read by CanClose and the line count.
    // This happens during the program's own changes too, so it must not depend on FUpdating.
    connect(edData, &TDataEditor::AboutToChange, this, [this] {
        FReadValid = false;
        FCount = -1;
    });
    connect(edData, &TDataEditor::Changed, this, [this] {
        if (!FUpdating)
            UpdateHeader();
    });
    // The header depends on the line the caret is in, so it follows each move and not only changes
    // of the text.
    connect(edData, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateHeader(); });
    connect(edData, &TDataEditor::PastedUnreadable, this, &TDataDialog::ReportUnreadable);
    // The header scrolls sideways with the data, so the titles stay above their columns.
    connect(edData, &QsciScintilla::SCN_UPDATEUI, this, [this](int) {
        edHeader->SendScintilla(QsciScintilla::SCI_SETXOFFSET,
                                edData->SendScintilla(QsciScintilla::SCI_GETXOFFSET));
    });

    auto *commands = new QHBoxLayout;
    btPaste = new QPushButton(_("&Paste"), this);
    btPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    btPaste->setToolTip(_("Paste numbers from the clipboard (Ctrl+B)"));
    btSort = new QPushButton(_("&Sort"), this);
    btSort->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    btSort->setToolTip(_("Sort the lines by X (Ctrl+S)"));
    btColumn = new QPushButton(_("&Column selection"), this);
    btColumn->setCheckable(true);
    btColumn->setShortcut(QKeySequence(Qt::Key_F4));
    btColumn->setToolTip(_("Switch between line and column selection (F4)"));
    // Without this, Qt would make the focused button the one that Return presses, in place of the
    // dialog's default.
    for (QPushButton *b : {btPaste, btSort, btColumn}) {
        b->setAutoDefault(false);
        commands->addWidget(b);
    }
    connect(btPaste, &QPushButton::clicked, this, &TDataDialog::PasteText);
    connect(btSort, &QPushButton::clicked, this, &TDataDialog::SortText);
    connect(btColumn, &QPushButton::clicked, this, &TDataDialog::ToggleColumnSelection);
    btFind = new QPushButton(_("&Find..."), this);
    btFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    btFind->setToolTip(_("Find a text (Ctrl+F)"));
    btReplace = new QPushButton(_("R&eplace..."), this);
    btReplace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    btReplace->setToolTip(_("Replace a text (Ctrl+R)"));
    btFindNext = new QPushButton(_("Find ne&xt"), this);
    btFindNext->setShortcut(QKeySequence(Qt::Key_F3));
    btFindNext->setToolTip(_("Repeat the last search or replacement (F3)"));
    for (QPushButton *b : {btFind, btReplace, btFindNext}) {
        b->setAutoDefault(false);
        commands->addWidget(b);
    }
    connect(btFind, &QPushButton::clicked, this, &TDataDialog::FindText);
    connect(btReplace, &QPushButton::clicked, this, &TDataDialog::ReplaceText);
    connect(btFindNext, &QPushButton::clicked, this, &TDataDialog::FindAgain);
    // The find window holds the options and decides when to search; the searching itself is done
    // here through the two callbacks, whose result tells it whether a match was found.
    FFind = new TFindReplDialog(this);
    FFind->OnFind = [this] { return FindNextText(); };
    FFind->OnReplace = [this] { return ReplaceNextText(); };

    btImport = new QPushButton(_("&Import data"), this);
    btImport->setAutoDefault(false);
    commands->addWidget(btImport);
    connect(btImport, &QPushButton::clicked, this, &TDataDialog::ImportData);
    commands->addStretch();
    lbCount = new QLabel(this);
    commands->addWidget(lbCount);

    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(edHeader);
    main->addWidget(edData, 1);
    main->addLayout(commands);
    // Comes before the tab order below, which includes the OK and Cancel buttons.
    main->addWidget(MakeButtons());
    // Shown only while an import runs.
    sbStatus = new QStatusBar(this);
    sbStatus->setSizeGripEnabled(false);
    sbStatus->hide();
    main->addWidget(sbStatus);
    resize(760, 560);

    // Tab follows what the eye sees: the switches above, the text, the commands below it.
    QWidget *order[] = {rbXErr[0],  rbXErr[1], rbXErr[2],  rbYErr[0], rbYErr[1],  rbYErr[2],
                        edTabWidth, cbAlign,   edData,     btPaste,   btSort,     btColumn,
                        btFind,     btReplace, btFindNext, btImport,  OkButton(), CancelButton()};
    // Each call places one widget behind its predecessor, so the pairs have to be linked from
    // first to last.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// False means that the user stopped the loading; the editor then holds just part of the table and
// must not be offered for editing.
bool TDataDialog::ShowTable(const QString &ATitle, bool ShowErrors, bool TimeSeries, const TDataTable &ATable)
{
    setWindowTitle(SafeFormat(_("Edit data for %1"), {ATitle}));
    // Kept so that Untouched can compare the column layout later.
    FShown = ATable;
    FTitle = ATitle;
    // Comes before the buttons are checked, since their state is read from the error kinds set
    // here.
    FText.SetColumns(ATable.DataCols, TimeSeries);
    FText.TabWidth = edTabWidth->value();
    edData->SetPasteRule(SystemSeparator, TimeSeries);
    gbYErr->setVisible(ShowErrors);
    gbXErr->setVisible(ShowErrors && !TimeSeries);
    // Checking a button would otherwise run ErrorKindClicked, which converts the text still in the
    // editor from the previous use.
    FUpdating = true;
    rbXErr[FText.XErrors]->setChecked(true);
    rbYErr[FText.YErrors]->setChecked(true);
    FUpdating = false;
    cbAlign->setChecked(ATable.Data.empty());
    if (!WriteText(ATable.Data, true))
        return false;
    edData->setFocus();
    return true;
}

// The text alone is not enough: with an empty table, switching to symmetric errors leaves the text
// empty but changes the columns, and that is a change to store.
bool TDataDialog::Untouched() const
{
    return edData->HoldsText(FShownText) && FText.DataCols() == FShown.DataCols;
}

// Leaves the table unwritten when nothing was touched, so the caller has to pass the one that was
// shown, as Execute does.
void TDataDialog::StoreTable(bool &AutoAlign, TDataTable &ATable) const
{
    AutoAlign = cbAlign->isChecked();
    // An untouched text gives the table back as it came, not values read back from their texts.
    if (Untouched())
        return;
    // The rows read by CanClose are used again unless the text changed since; only then is it read
    // here, without a check for bad lines.
    if (!FReadValid) {
        FText.ToTable(edData->FullText(), ATable);
        return;
    }
    ATable.DataCols = FText.DataCols();
    ATable.Data = FRead;
    // Count is stored beside the array and has to match its size.
    ATable.Count = int32_t(FRead.size());
}

// A stopped load skips the modal part altogether, and like Cancel it leaves both output arguments
// as they were.
bool TDataDialog::Execute(const QString &ATitle, bool ShowErrors, bool TimeSeries, bool &AutoAlign,
                          TDataTable &ADataTable)
{
    if (!ShowTable(ATitle, ShowErrors, TimeSeries, ADataTable) || !RunAt(QPoint(-1, -1)))
        return false;
    StoreTable(AutoAlign, ADataTable);
    return true;
}

// Besides guarding OK, this fills FRead for StoreTable, so a large table is not read twice.
bool TDataDialog::CanClose()
{
    if (Untouched())
        return true;
    const qsizetype bad = FText.ReadChecked(edData->FullText(), FRead);
    FReadValid = bad == 0;
    if (bad == 0)
        return true;
    edData->SelectLine(int(bad - 1));
    edData->setFocus();
    ErrorBox(
        SafeFormat(_("Line %1 cannot be read.\nCorrect it, or press Cancel to keep the table as it was."),
                   {QString::number(bad)}));
    return false;
}

// Sees the keys before the editor does. Returning true swallows a key; the others go on to the
// base class and then to the editor.
bool TDataDialog::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AObject == edData && AEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        // The editor would take Escape for itself; in this window it means Cancel.
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        // Tab is text here, as in every editor; Ctrl+Tab and Ctrl+Shift+Tab leave it.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            key->modifiers().testFlag(Qt::ControlModifier)) {
            const bool back = key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
    }
    return TDialog::eventFilter(AObject, AEvent);
}

// Fills the editor from scratch and returns false if the user stopped it, leaving the pieces
// written so far.
bool TDataDialog::WriteText(const TDataArray &AData, bool AWithProgress)
{
    // Sees the whole data before the first piece is formatted, so each piece is written on the
    // same basis.
    FText.PrepareText(AData);
    FUpdating = true;
    edData->setTabWidth(FText.TabWidth);
    edHeader->setTabWidth(FText.TabWidth);
    // Undo is off while loading, so a large table does not also fill the undo memory.
    edData->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0);
    edData->SendScintilla(QsciScintilla::SCI_CLEARALL);
    FShownText.clear();
    // A large table is written in pieces under a progress window that keeps the program painting
    // and lets the user stop; a small one at once.
    const size_t n = AData.size();
    // Up to 200000 points go in one piece. With 250000 there are ten pieces of 25000, and the bar
    // runs from 0 to 10. The lower limit of 1 keeps the step from being zero.
    const size_t piece = AWithProgress && n > LargeTable ? 25000 : std::max<size_t>(n, 1);
    std::unique_ptr<QProgressDialog> progress;
    if (piece < n) {
        progress = std::make_unique<QProgressDialog>(
            SafeFormat(_("Loading %1 data sets..."), {QLocale().toString(qlonglong(n))}), _("Cancel"), 0,
            int(n / piece), ModalParent());
        progress->setWindowTitle(windowTitle());
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    bool stopped = false;
    for (size_t first = 0; first < n; first += piece) {
        const QByteArray bytes = FText.LinesText(AData, first, first + piece).toUtf8();
        edData->AppendRaw(bytes);
        // Collects exactly the bytes given to the editor, which is what Untouched compares
        // against.
        FShownText += bytes;
        if (progress) {
            // For a modal progress window, setValue also processes waiting events, so a click on
            // Cancel has arrived by the time of the test below.
            progress->setValue(int(first / piece) + 1);
            if (progress->wasCanceled()) {
                stopped = true;
                break;
            }
        }
    }
    // Loading is no edit: it cannot be undone and leaves the text unmodified.
    edData->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1);
    edData->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    edData->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
    edData->setCursorPosition(0, 0);
    FUpdating = false;
    UpdateHeader();
    return !stopped;
}

// The one way for commands to exchange the whole text. FText must already have the new layout when
// this is called, because the header is built from it at the end.
void TDataDialog::SetText(const QString &AText)
{
    // Through the selection rather than setText, so the command can be undone.
    FUpdating = true;
    edData->selectAll();
    edData->replaceSelectedText(AText);
    edData->setCursorPosition(0, 0);
    FUpdating = false;
    UpdateHeader();
}

void TDataDialog::UpdateHeader()
{
    int line = 0, index = 0;
    edData->getCursorPosition(&line, &index);
    QString current = edData->text(line);
    // The editor returns the line with its end, which would give the header a second line.
    current.remove(QLatin1Char('\n'));
    edHeader->setText(FText.HeaderLine(current));
    // Counted once per change, not at every caret move: a large table's text is long. Blank lines
    // give no point, so they are not counted either.
    if (FCount < 0) {
        // The count is -1 after a change; storing it here keeps later caret moves cheap.
        FCount = edData->FilledLines();
        lbCount->setText(TDataText::LineCountText(FCount));
    }
}

// With seven unreadable lines the message names 7, lists the first five and ends with "...".
void TDataDialog::ReportUnreadable(const QStringList &ALines)
{
    // A few lines show what is meant; OK stops at each of them anyway.
    constexpr qsizetype shown = 5;
    QString list = ALines.mid(0, shown).join(QLatin1Char('\n'));
    if (ALines.size() > shown)
        list += QStringLiteral("\n...");
    InfoBox(SafeFormat(_("%1 pasted line(s) cannot be read as numbers and were left as they are:\n%2"),
                       {QString::number(ALines.size()), list}));
}

void TDataDialog::PasteText()
{
    edData->paste();
    edData->setFocus();
}

// Uses the same check as OK, including the message and the selected line, so a command simply
// gives up when this returns false.
bool TDataDialog::CheckText()
{
    // Commands that read the text and write it again would turn an unreadable line into zeros.
    return CanClose();
}

void TDataDialog::SortText()
{
    if (!CheckText())
        return;
    SetText(FText.SortText(edData->FullText()));
}

// A click has already flipped the button by itself; setting it from the editor's state keeps the
// two from drifting apart.
void TDataDialog::ToggleColumnSelection()
{
    edData->SetColumnSelection(!edData->ColumnSelection());
    btColumn->setChecked(edData->ColumnSelection());
    edData->setFocus();
}

// If the text cannot be read, the old kinds are put back into the arguments, so the code at the
// end returns the buttons to what the text still contains.
void TDataDialog::SetErrorKinds(TErrorKind AX, TErrorKind AY)
{
    if (AX == FText.XErrors && AY == FText.YErrors)
        return;
    if (!CheckText()) {
        AX = FText.XErrors;
        AY = FText.YErrors;
    } else {
        SetText(FText.SwitchErrorKinds(edData->FullText(), AX, AY));
    }
    // Checking the buttons would otherwise call ErrorKindClicked and come back here.
    FUpdating = true;
    rbXErr[AX]->setChecked(true);
    rbYErr[AY]->setChecked(true);
    FUpdating = false;
}

// Both groups are read although one was clicked, because the conversion needs the complete layout.
void TDataDialog::ErrorKindClicked()
{
    if (FUpdating)
        return;
    auto kind = [](QRadioButton *const *AButtons) {
        return AButtons[2]->isChecked() ? ekAsymmetric : AButtons[1]->isChecked() ? ekSymmetric : ekNone;
    };
    SetErrorKinds(kind(rbXErr), kind(rbYErr));
}

// Keeps four holders of the width equal: FText, the two editors and the spin box. Called from the
// spin box, the last assignment changes nothing; for other callers it brings the box along.
void TDataDialog::SetTabWidth(int AWidth)
{
    if (AWidth == FText.TabWidth)
        return;
    // The width only changes how the tabs look: the text stays as typed, unreadable lines included.
    FText.TabWidth = AWidth;
    edData->setTabWidth(AWidth);
    edHeader->setTabWidth(AWidth);
    UpdateHeader();
    FUpdating = true;
    edTabWidth->setValue(AWidth);
    FUpdating = false;
}

// Asks for a file, then for its format, and reads it in a worker. The editor is not changed before
// the last two statements, so every earlier return leaves the text as it was.
void TDataDialog::ImportData()
{
    TFileDialogRequest req;
    req.Title = SafeFormat(_("Import data for: %1"), {FTitle});
    req.Folder = FoImp.Path;
    req.FileName = QStringLiteral("*.") + FoImp.Ext;
    req.Filter = _("CSV files") + QStringLiteral("|*.csv|") + _("Text files") + QStringLiteral("|*.txt|") +
                 _("all") + QStringLiteral("|*.*");
    const QString file = RunFileDialog(req);
    if (file.isEmpty())
        return;
    const QFileInfo info(file);
    // Remembered as soon as a file is chosen, so the next file window starts there even if this
    // import is cancelled.
    FoImp.Path = info.absolutePath() + QLatin1Char('/');
    FoImp.Ext = info.suffix();
    TImportDialog dlg(this);
    FImpSet.FirstLine = LastFirstLine();
    if (!dlg.Execute(file, FText.TimeSeries, FoImp, FText.DataCols(), FImpSet))
        return;
    // Taken over only after the format window was accepted; a cancelled one leaves the remembered
    // line alone.
    LastFirstLine() = FImpSet.FirstLine;
    // Reading and writing the text go to a worker, which owns all it works on: a cancelled import
    // finishes (or stops at its next question) on its own and leaves the editor as it was.
    struct TImportJob
    {
        TColumnImport Import;
        TDataText Text;
        TImportResult Result = irCancelled;
        QString Output;
        size_t Read = 0;
    };
    // The worker's function holds its own reference, so the job outlives this method when the user
    // cancels and the worker is still running.
    auto job = std::make_shared<TImportJob>();
    job->Import.Format = FoImp;
    job->Import.Settings = FImpSet;
    job->Import.TimeSeries = FText.TimeSeries;
    // A copy, so the worker never shares FText with the window, which goes on using it for the
    // header.
    job->Text = FText;
    const bool finished =
        TProgressJob::Run(sbStatus, SafeFormat(_("Importing %1"), {info.fileName()}), true, [job, file] {
            TDataArray data;
            job->Result = job->Import.Import(file, data);
            job->Read = data.size();
            if (job->Result == irOk)
                job->Output = job->Text.WriteText(data);
        });
    // The order of the tests matters: after a cancel the worker may still be writing to the job,
    // so its result is read only once the run has finished.
    if (!finished || job->Result != irOk)
        return;
    // Lines that all fell before the first line or were left out: the editor keeps its data.
    if (job->Read == 0) {
        Messages().Error(ImportFileContentText(icNoDataLines));
        return;
    }
    // Taken over before the text is set, because SetText ends by building the header from FText.
    FText = job->Text;
    SetText(job->Output);
}

void TDataDialog::FindText()
{
    FFind->Execute(TFindReplDialog::fmFind);
    edData->setFocus();
}

void TDataDialog::ReplaceText()
{
    FFind->Execute(TFindReplDialog::fmReplace);
    edData->setFocus();
}

void TDataDialog::FindAgain()
{
    FFind->SearchAgain();
    edData->setFocus();
}

// Fixes the byte range for the next search. Options that are not restricted to the selection get
// the whole text each time.
void TDataDialog::TakeSearchRange()
{
    const TFindOptions &o = FFind->Search();
    const long len = edData->SendScintilla(QsciScintilla::SCI_GETLENGTH);
    // A range taken from the selection stays while the search is repeated; a later edit may have
    // shortened the text.
    if (o.Selected && !o.Fresh) {
        // The end is limited first because the start is then limited by it. A range of 100 to 400
        // in a text now 250 long becomes 100 to 250; with a length of 50 both ends become 50 and
        // nothing is found.
        FRangeEnd = std::min(FRangeEnd, len);
        FRangeStart = std::min(FRangeStart, FRangeEnd);
        return;
    }
    FRangeStart = 0;
    FRangeEnd = len;
    if (o.Selected) {
        const long s = edData->SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
        const long e = edData->SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
        // Without a selection the whole text is searched.
        if (s < e) {
            FRangeStart = s;
            FRangeEnd = e;
        }
    }
}

// A repeated search starts behind the selection, or before it when going backward, so the match
// selected last is not found again.
long TDataDialog::SearchStart() const
{
    const TFindOptions &o = FFind->Search();
    // A selected range is searched from its edge: the caret stands at the end of the selection.
    if (o.Fresh && (o.FromBeginning || o.Selected))
        return o.Backward ? FRangeEnd : FRangeStart;
    const long pos = edData->SendScintilla(o.Backward ? QsciScintilla::SCI_GETSELECTIONSTART
                                                      : QsciScintilla::SCI_GETSELECTIONEND);
    // The caret may have been moved outside the range since, and a target beginning there would
    // search text that was excluded.
    return std::clamp(pos, FRangeStart, FRangeEnd);
}

// Leaves the two results unchanged when nothing is found. Positions count bytes of UTF-8, not
// characters, as the text is searched in the form in which it was written.
bool TDataDialog::FindMatch(long AFrom, long &AStart, long &AEnd)
{
    const TFindOptions &o = FFind->Search();
    const QByteArray what = o.FindText.toUtf8();
    const int flags = (o.CaseSensitive ? QsciScintilla::SCFIND_MATCHCASE : 0) |
                      (o.WholeWords ? QsciScintilla::SCFIND_WHOLEWORD : 0);
    edData->SendScintilla(QsciScintilla::SCI_SETSEARCHFLAGS, flags);
    // A target whose start lies behind its end is searched backward.
    edData->SendScintilla(QsciScintilla::SCI_SETTARGETSTART, AFrom);
    edData->SendScintilla(QsciScintilla::SCI_SETTARGETEND, o.Backward ? FRangeStart : FRangeEnd);
    if (edData->SendScintilla(QsciScintilla::SCI_SEARCHINTARGET, what.size(), what.constData()) < 0)
        return false;
    AStart = edData->SendScintilla(QsciScintilla::SCI_GETTARGETSTART);
    AEnd = edData->SendScintilla(QsciScintilla::SCI_GETTARGETEND);
    return true;
}

// The selection is more than display: the next SearchStart continues from it.
void TDataDialog::ShowMatch(long AStart, long AEnd)
{
    edData->SendScintilla(QsciScintilla::SCI_SETSEL, AStart, AEnd);
    edData->SendScintilla(QsciScintilla::SCI_SCROLLCARET);
}

void TDataDialog::NotFound()
{
    Beep();
    InfoBox(SafeFormat(_("\"%1\" not found!"), {FFind->Search().FindText}));
}

bool TDataDialog::FindNextText()
{
    // An empty text is turned away before the remembered range is touched.
    if (FFind->Search().FindText.isEmpty()) {
        Beep();
        return false;
    }
    TakeSearchRange();
    long s = 0, e = 0;
    if (!FindMatch(SearchStart(), s, e)) {
        NotFound();
        return false;
    }
    ShowMatch(s, e);
    return true;
}

// Replaces one match, or all of them in one loop. The options are copied at the start, so they
// stay the same while the loop runs and confirmation windows are open.
bool TDataDialog::ReplaceNextText()
{
    const TFindOptions o = FFind->Search();
    if (o.FindText.isEmpty()) {
        Beep();
        return false;
    }
    TakeSearchRange();
    const QByteArray repl = o.ReplaceText.toUtf8();
    // Answering "all" changes these local flags only: the rest is replaced without asking, and the
    // stored options keep their values.
    bool confirm = o.Confirm, all = o.ReplaceAll, found = false;
    long pos = SearchStart(), lastStart = -1, lastEnd = -1;
    // One undo step for the whole command; the header follows once at the end.
    edData->beginUndoAction();
    FUpdating = true;
    long s = 0, e = 0;
    while (FindMatch(pos, s, e)) {
        found = true;
        TMsgAnswer answer = maYes;
        if (confirm) {
            ShowMatch(s, e);
            answer = ConfirmAllBox(SafeFormat(_("Replace this occurrence of \"%1\"?"), {o.FindText}));
            // Replacements made before the cancel stay, and the last one handled is selected
            // below.
            if (answer == maCancel)
                break;
            if (answer == maAll)
                confirm = false, all = true;
        }
        // A refused match still counts as handled, so the search goes on behind it.
        if (answer == maNo) {
            lastStart = s;
            lastEnd = e;
        } else {
            edData->SendScintilla(QsciScintilla::SCI_SETTARGETSTART, s);
            edData->SendScintilla(QsciScintilla::SCI_SETTARGETEND, e);
            edData->SendScintilla(QsciScintilla::SCI_REPLACETARGET, repl.size(), repl.constData());
            lastStart = s;
            lastEnd = s + long(repl.size());
            // Keeps the range end on the same text: replacing bytes 10 to 13 by five bytes ends at
            // 15, so the range end moves by 2. A shorter replacement moves it back.
            FRangeEnd += lastEnd - e;
        }
        // The replacement is never searched again, even when it contains the search text.
        pos = o.Backward ? lastStart : lastEnd;
        if (!all)
            break;
    }
    FUpdating = false;
    edData->endUndoAction();
    // Still -1 when nothing matched or the first question was cancelled; then the selection stays
    // as it is.
    if (lastStart >= 0)
        ShowMatch(lastStart, lastEnd);
    UpdateHeader();
    // Depends on matches, not replacements: refusing every match gives no message.
    if (!found)
        NotFound();
    return found;
}

// Sets defaults first and then lets the file override them one by one, so missing entries, or an
// empty file name, leave usable values.
void TDataDialog::LoadFromIni(const QString &AIniName)
{
    const QString sec = QStringLiteral("Import");
    TDialog::LoadFromIni(AIniName, sec);
    FFind->LoadFromIni(AIniName);
    FIniName = AIniName;
    FoImp = DefaultCsvFormatSettings();
    FoImp.Path = AppPaths().UserPath;
    if (AIniName.isEmpty())
        return;
    const TIniFile ini(AIniName);
    FoImp.Path = ini.ReadString(sec, QStringLiteral("Directory"), FoImp.Path);
    FoImp.Ext = ini.ReadString(sec, QStringLiteral("Extension"), FoImp.Ext);
    // Separators are stored as character codes, so 44 gives a comma. A code outside a single
    // UTF-16 unit, or 0, falls back to the default.
    auto ch = [&](const char *key, QChar def) {
        const int code = ini.ReadInteger(sec, QString::fromLatin1(key), def.unicode());
        return code > 0 && code < 0x10000 ? QChar(char16_t(code)) : def;
    };
    FoImp.ColSeparator = ch("ColSeparator", FoImp.ColSeparator);
    const int quote = ini.ReadInteger(sec, QStringLiteral("QuoteCharacter"), FoImp.QuoteChar.unicode());
    // Read apart from the separators because 0 has a meaning here: no quote character, where the
    // function above would bring the default back.
    FoImp.QuoteChar = quote > 0 && quote < 0x10000 ? QChar(char16_t(quote)) : QChar();
    const QChar dec = ch("DecSeparator", FoImp.DecSeparator);
    // Anything but a comma becomes a point, so a damaged entry cannot produce a third kind of
    // decimal separator.
    FoImp.DecSeparator = dec == QLatin1Char(',') ? dec : QLatin1Char('.');
}

// Stops at the first part that fails to save. Without a settings file there is nothing to write,
// which counts as success.
bool TDataDialog::SaveToIni()
{
    if (!TDialog::SaveToIni() || !FFind->SaveToIni())
        return false;
    if (FIniName.isEmpty())
        return true;
    const QString sec = QStringLiteral("Import");
    TIniFile ini(FIniName);
    ini.WriteString(sec, QStringLiteral("Directory"), FoImp.Path);
    ini.WriteString(sec, QStringLiteral("Extension"), FoImp.Ext);
    ini.WriteInteger(sec, QStringLiteral("ColSeparator"), FoImp.ColSeparator.unicode());
    // A missing quote character is written as 0, which LoadFromIni turns back into none.
    ini.WriteInteger(sec, QStringLiteral("QuoteCharacter"), FoImp.QuoteChar.unicode());
    ini.WriteInteger(sec, QStringLiteral("DecSeparator"), FoImp.DecSeparator.unicode());
    return ini.UpdateFile();
}
