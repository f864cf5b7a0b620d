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
    void ShowTable(const QString &ATitle, bool ShowErrors, bool TimeSeries, const TDataTable &ATable);
    void StoreTable(bool &AutoAlign, TDataTable &ATable) const;

    // The editor's position and the import choices live in the section "Import".
    void LoadFromIni(const QString &AIniName);
    bool SaveToIni();
    const TCsvFormatSettings &ImportFormat() const { return FoImp; }

    // Commands.
    void PasteText();
    void SortText();
    void ToggleColumnSelection();
    void SetErrorKinds(TErrorKind AX, TErrorKind AY);
    void SetTabWidth(int AWidth);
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

protected:
    // A line that cannot be read keeps the editor open with that line selected.
    bool CanClose() override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    void WriteText(const TDataArray &AData);
    void ReplaceText(const QString &AText);
    void UpdateHeader();
    void ErrorKindClicked();
    bool CheckText();

    TDataText FText;
    TDataTable FShown;  // the table as shown
    QString FShownText; // its text, to tell an untouched editor
    bool FUpdating = false;
    QString FTitle;
    QString FIniName;
    TCsvFormatSettings FoImp = DefaultCsvFormatSettings();
    TImportSettings FImpSet;

    QWidget *gbXErr = nullptr, *gbYErr = nullptr;
    QRadioButton *rbXErr[3] = {}, *rbYErr[3] = {};
    QSpinBox *edTabWidth = nullptr;
    QCheckBox *cbAlign = nullptr;
    QsciScintilla *edHeader = nullptr;
    TDataEditor *edData = nullptr;
    QLabel *lbCount = nullptr;
    QPushButton *btPaste = nullptr, *btSort = nullptr, *btColumn = nullptr, *btImport = nullptr;
    QStatusBar *sbStatus = nullptr;
};
