// The column import dialog: the first lines of the file, the separator, quote and decimal choices,
// the first line, the reduction and which column holds which value, with a live preview of one line
// that marks the fields it cannot read. Opening a file fills the choices from what the file shows
// (DetectImportFormat), marks the header and the first data line, and says where it is not sure.
// The reading itself is TColumnImport's.
#pragma once

#include "app/controls/dialogbase.h"
#include "dataio/csvdetect.h"
#include "dataio/csvimport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;

class TImportDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TImportDialog(QWidget *AParent = nullptr);

    // How many lines of the file the dialog reads: it shows and looks at these only, so that a file
    // of millions of lines opens at once.
    static constexpr int PreviewLines = DetectLines;

    // For a new curve made from the file (a drop): a date column in X makes a time series, and
    // further Y columns may be chosen. Set before ShowFile or Execute.
    void SetNewCurves(bool AOn) { FNewCurves = AOn; }

    // Shows AFilename; on OK AFormat and ImpSet take the dialog's choices.
    bool Execute(const QString &AFilename, bool TimeSeries, TCsvFormatSettings &AFormat, TDataCols ADataCols,
                 TImportSettings &ImpSet);

    // The steps of Execute, for tests that run the modal part themselves.
    bool ShowFile(const QString &AFilename, bool TimeSeries, const TCsvFormatSettings &AFormat,
                  TDataCols ADataCols, const TImportSettings &ImpSet);
    void Store(TCsvFormatSettings &AFormat, TImportSettings &ImpSet) const;

    // The choices as they stand.
    TCsvFormatSettings Format() const;
    TImportSettings Settings() const;
    // A time series: the caller's, or with SetNewCurves a date column chosen as X.
    bool TimeSeries() const;
    // The Y column and, with SetNewCurves, the further ones typed; empty when these cannot be read.
    std::vector<int> YColumns() const;
    // The fields of the line above the first line: the names a header gives the columns.
    QStringList HeaderFields() const;
    // What opening the file found.
    const TDetectedFormat &Detected() const { return FDetected; }

    // Controls, for tests.
    QLabel *FileLabel() const { return lbFile; }
    QLabel *LineCountLabel() const { return lbLines; }
    QPlainTextEdit *FileView() const { return meFile; }
    QRadioButton *SeparatorButton(int AIndex) const { return rbSep[AIndex]; } // Tab … Slash, Other
    QLineEdit *OtherSeparatorEdit() const { return edSepOther; }
    QRadioButton *QuoteButton(int AIndex) const { return rbQuote[AIndex]; } // None, Double, Other
    QLineEdit *OtherQuoteEdit() const { return edQuoteOther; }
    QRadioButton *PointButton() const { return rbPoint; }
    QRadioButton *CommaButton() const { return rbComma; }
    QSpinBox *FirstLineEdit() const { return edFirst; }
    QSpinBox *ReduceEdit() const { return edReduce; }
    // Automatic, day first, month first, Unix seconds (TDateOrder); shown for a time series.
    QComboBox *DateOrderBox() const { return cbDates; }
    QSpinBox *ColumnEdit(int AGroup) const { return edCol[AGroup]; }
    QLineEdit *PreviewField(int AGroup) const { return edPreview[AGroup]; }
    QLineEdit *MoreYEdit() const { return edMoreY; }
    QCheckBox *GroupsBox() const { return cbGroups; }
    // What was found, and the doubts (hidden when there are none).
    QLabel *DetectedLabel() const { return lbDetected; }
    QLabel *DoubtLabel() const { return lbDoubts; }
    // Whether the indicator of a group shows a readable field.
    bool PreviewReadable(int AGroup) const { return FReadable[AGroup]; }

protected:
    // Dates such as 03/04/2024 that the whole column leaves open are asked about before OK.
    bool CanClose() override;

private:
    void UpdatePreview(bool ADetectDecimal);
    // Fills the choices from FDetected; the caller's stay where it found no data.
    void ShowDetected(TDataCols ADataCols);
    // The X column holds dates where the table takes numbers.
    bool DatesInNumberColumn() const;
    void UpdateDoubts();

    QString FFileName;
    QStringList FLines;
    bool FTimeSeries = false;
    bool FShowing = false;
    bool FNewCurves = false;
    TDetectedFormat FDetected;
    std::array<bool, ImportGroupCount> FReadable{};

    QLabel *lbFile = nullptr, *lbLines = nullptr;
    QPlainTextEdit *meFile = nullptr;
    QRadioButton *rbSep[6] = {};
    QLineEdit *edSepOther = nullptr;
    QRadioButton *rbQuote[3] = {};
    QLineEdit *edQuoteOther = nullptr;
    QRadioButton *rbPoint = nullptr, *rbComma = nullptr;
    QCheckBox *cbGroups = nullptr;
    QLabel *lbDetected = nullptr, *lbDoubts = nullptr;
    QLabel *lbMoreY = nullptr;
    QLineEdit *edMoreY = nullptr;
    QSpinBox *edFirst = nullptr, *edReduce = nullptr;
    QLabel *lbDates = nullptr;
    QComboBox *cbDates = nullptr;
    QSpinBox *edCol[ImportGroupCount] = {};
    QLineEdit *edPreview[ImportGroupCount] = {};
    QLabel *lbState[ImportGroupCount] = {};
};
