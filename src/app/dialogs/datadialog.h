// The data table editor: the points of a data curve or graph as text, one line per point with
// tab-separated values under a header line. Typing, pasting, sorting and column selection work on
// the text; switching the error kinds or the tab width rewrites it; OK reads it back into the
// table. The text rules live in TDataText; this window only moves text between it and the editor.
#pragma once

#include "app/controls/dialogbase.h"
#include "dataio/csvimport.h"
#include "dataio/datatext.h"
#include "model/types.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QRadioButton;
class QSpinBox;
class QsciScintilla;
class TDataEditor;
class TFindReplDialog;

class TDataDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TDataDialog(QWidget *AParent = nullptr);

    // Edits ADataTable of the item ATitle. On OK the table holds the points of the text (a text
    // left as it was shown leaves the table untouched) and AutoAlign the "Align ranges" wish.
    bool Execute(const QString &ATitle, bool ShowErrors, bool TimeSeries, bool &AutoAlign,
                 TDataTable &ADataTable);

    // The steps of Execute, for tests that run the modal part themselves.
    // A large table is written piece by piece under a progress window; false when the user
    // stopped that.
    bool ShowTable(const QString &ATitle, bool ShowErrors, bool TimeSeries, const TDataTable &ATable);
    void StoreTable(bool &AutoAlign, TDataTable &ATable) const;

    // The editor's position and the import choices live in the section "Import".
    void LoadFromIni(const QString &AIniName);
    bool SaveToIni();
    const TCsvFormatSettings &ImportFormat() const { return FoImp; }

    // Commands.
    void PasteText();
    // Pasted lines that cannot be read are named in a message; they stay in the text for the user
    // to correct.
    void ReportUnreadable(const QStringList &ALines);
    void SortText();
    void ToggleColumnSelection();
    void SetErrorKinds(TErrorKind AX, TErrorKind AY);
    void SetTabWidth(int AWidth);
    // Find (Ctrl+F) and Replace (Ctrl+R) open the find and replace dialog; F3 repeats its last
    // search.
    void FindText();
    void ReplaceText();
    void FindAgain();
    // The handlers the find and replace dialog calls: the next match of its search is selected,
    // or replaced (after a question when it asks for confirmation). False when nothing was found.
    bool FindNextText();
    bool ReplaceNextText();
    TFindReplDialog *FindDialog() const { return FFind; }

    // "Import data": a file chosen, its columns chosen in the import dialog, its points replacing
    // the text.
    void ImportData();

    // Controls, for tests.
    TDataEditor *Editor() const { return edData; }
    QsciScintilla *HeaderEditor() const { return edHeader; }
    QRadioButton *XErrorButton(TErrorKind AKind) const { return rbXErr[AKind]; }
    QRadioButton *YErrorButton(TErrorKind AKind) const { return rbYErr[AKind]; }
    QWidget *XErrorBox() const { return gbXErr; }
    QWidget *YErrorBox() const { return gbYErr; }
    QSpinBox *TabWidthEdit() const { return edTabWidth; }
    QCheckBox *AlignBox() const { return cbAlign; }
    QLabel *LineCountLabel() const { return lbCount; }
    QPushButton *PasteButton() const { return btPaste; }
    QPushButton *SortButton() const { return btSort; }
    QPushButton *ColumnButton() const { return btColumn; }
    QPushButton *ImportButton() const { return btImport; }
    QPushButton *FindButton() const { return btFind; }
    QPushButton *ReplaceButton() const { return btReplace; }
    QPushButton *FindNextButton() const { return btFindNext; }

protected:
    // A line that cannot be read keeps the editor open with that line selected.
    bool CanClose() override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    bool WriteText(const TDataArray &AData, bool AWithProgress = false);
    bool Untouched() const;
    void SetText(const QString &AText);
    void UpdateHeader();
    void ErrorKindClicked();
    bool CheckText();
    void TakeSearchRange();
    long SearchStart() const;
    bool FindMatch(long AFrom, long &AStart, long &AEnd);
    void ShowMatch(long AStart, long AEnd);
    void NotFound();

    TDataText FText;
    TDataTable FShown;     // the table as shown
    QByteArray FShownText; // its text as the editor holds it, to tell an untouched editor
    // The points CanClose read, until the text changes again: OK reads a large text only once.
    TDataArray FRead;
    bool FReadValid = false;
    qsizetype FCount = -1; // the filled lines shown, -1 after a change
    bool FUpdating = false;
    QString FTitle;
    QString FIniName;
    TCsvFormatSettings FoImp = DefaultCsvFormatSettings();
    TImportSettings FImpSet;
    TFindReplDialog *FFind = nullptr;
    long FRangeStart = 0, FRangeEnd = 0; // the range of the running search, in editor positions

    QWidget *gbXErr = nullptr, *gbYErr = nullptr;
    QRadioButton *rbXErr[3] = {}, *rbYErr[3] = {};
    QSpinBox *edTabWidth = nullptr;
    QCheckBox *cbAlign = nullptr;
    QsciScintilla *edHeader = nullptr;
    TDataEditor *edData = nullptr;
    QLabel *lbCount = nullptr;
    QPushButton *btPaste = nullptr, *btSort = nullptr, *btColumn = nullptr, *btImport = nullptr;
    QStatusBar *sbStatus = nullptr;
    QPushButton *btFind = nullptr, *btReplace = nullptr, *btFindNext = nullptr;
};
