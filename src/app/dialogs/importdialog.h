// The column import dialog: the file shown whole, the separator, quote and decimal choices, the
// first line, the reduction and which column holds which value, with a live preview of one line
// that marks the fields it cannot read. The reading itself is TColumnImport's.
#pragma once

#include "app/controls/dialogbase.h"
#include "dataio/csvimport.h"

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
    // Whether the indicator of a group shows a readable field.
    bool PreviewReadable(int AGroup) const { return FReadable[AGroup]; }

protected:
    // Dates such as 03/04/2024 that the whole column leaves open are asked about before OK.
    bool CanClose() override;

private:
    void UpdatePreview(bool ADetectDecimal);

    QString FFileName;
    QStringList FLines;
    bool FTimeSeries = false;
    bool FShowing = false;
    std::array<bool, ImportGroupCount> FReadable{};

    QLabel *lbFile = nullptr, *lbLines = nullptr;
    QPlainTextEdit *meFile = nullptr;
    QRadioButton *rbSep[6] = {};
    QLineEdit *edSepOther = nullptr;
    QRadioButton *rbQuote[3] = {};
    QLineEdit *edQuoteOther = nullptr;
    QRadioButton *rbPoint = nullptr, *rbComma = nullptr;
    QSpinBox *edFirst = nullptr, *edReduce = nullptr;
    QLabel *lbDates = nullptr;
    QComboBox *cbDates = nullptr;
    QSpinBox *edCol[ImportGroupCount] = {};
    QLineEdit *edPreview[ImportGroupCount] = {};
    QLabel *lbState[ImportGroupCount] = {};
};
