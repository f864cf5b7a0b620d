// The sheet properties and preferences dialog: edits a whole TSheetProperties record (paper
// format, size and margins, colours, the default sizes, widths and font of new charts and items,
// the decimal separator). It serves three commands: Preferences edits the preferred records of
// both units for new sheets; New sheet and Sheet properties edit the current sheet's record and
// description. Records are loaded from and saved to sheet preference files (".tsh").
#pragma once

#include "app/controls/dialogbase.h"
#include "app/sheetprefs.h"
#include "model/types.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TColorButton;
class TNumEdit;
class TSheet;

// The paper size of a format in the unit, portrait or landscape ("User defined": 10 x 10 cm or
// 4 x 4 in).
TFloatSize PaperSize(TPageFormat AFormat, TPlotUnit AUnit, bool ALandscape);

// Whether the page keeps a printable area inside its margins (width and height above zero). The
// length fields allow negative values, and a page without room cannot be laid out.
bool HasPrintableArea(const TSheetProperties &AProps);

class TPreferencesDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TPreferencesDialog(QWidget *AParent = nullptr);

    // Edits both records of ASheet starting with the unit APlotUnit; on OK both records and the
    // unit shown last are returned.
    bool Preferences(QPoint APos, TPlotUnit &APlotUnit, TDefaultSheet &ASheet);
    // Edits the properties and the description of ASheet. AFileName is the sheet's own file name
    // (empty when it has none); only a new sheet (ANewSheet) may change its unit, because changing
    // the unit of a sheet converts none of its lengths.
    bool SheetProperties(QPoint APos, const QString &AFileName, bool ANewSheet, TSheet &ASheet);

    // The steps of the two entries, for tests that run the modal part themselves.
    void ShowPreferences(TPlotUnit APlotUnit, const TDefaultSheet &ASheet);
    void StorePreferences(TPlotUnit &APlotUnit, TDefaultSheet &ASheet);
    void ShowSheet(const QString &AFileName, bool ANewSheet, const TSheet &ASheet);
    void StoreSheet(TSheet &ASheet);

    // Record <-> controls for the unit shown.
    void ShowProperties(const TSheetProperties &AProps);
    TSheetProperties StoreProperties() const;

    // "Unit": stores the shown record, shows the record of the other unit.
    void ChangeUnit(TPlotUnit AUnit);
    // "Reset to program defaults", "Load preferences from file", "Save preferences to file".
    void ResetToDefaults();
    void LoadPreferencesFile();
    void SavePreferencesFile();

    TPlotUnit Unit() const { return PUnit; }

    // Controls, for tests.
    QTabWidget *Pages() const { return FPages; }
    QLineEdit *DescriptionEdit() const { return edDesc; }
    QComboBox *FormatList() const { return cbFormat; }
    QRadioButton *PortraitButton() const { return rbPortrait; }
    QRadioButton *LandscapeButton() const { return rbLandscape; }
    QRadioButton *CmButton() const { return rbCm; }
    QRadioButton *InchButton() const { return rbInch; }
    TNumEdit *WidthEdit() const { return edWidth; }
    TNumEdit *HeightEdit() const { return edHeight; }
    TNumEdit *MarginEdit(int ASide) const; // 0 left, 1 top, 2 right, 3 bottom
    TNumEdit *LabelSizeEdit() const { return edLabSize; }
    TNumEdit *FontSizeEdit() const { return edFontSize; }
    QCheckBox *ChartTransparentBox() const { return cbChartTransp; }
    TColorButton *ChartColorButton() const { return btChartColor; }
    TColorButton *BackgroundButton() const { return btBakColor; }
    QComboBox *DecimalSeparatorList() const { return cbDecSep; }
    QComboBox *FontList() const { return cbFont; }
    QCheckBox *BoldBox() const { return cbBold; }
    QCheckBox *ItalicBox() const { return cbItalic; }
    QToolButton *FontButton() const { return btFont; }
    QToolButton *FormattedTextButton() const { return btFormat; }

protected:
    bool CanClose() override;

private:
    void BuildPages();
    void SetPaperSize();
    void UpdateOrientation();
    void RefreshPreviews();
    void EditFont();
    void InsertFormattedText();
    TNumEdit *NumField(int ATag);

    TPlotUnit PUnit = puMetric;
    TDefaultSheet FSheet;
    TSheetProperties FShown; // the record as shown, so untouched controls give it back exactly
    QString FShownFontName;

    QWidget *pnDesc = nullptr;
    QLineEdit *edDesc = nullptr;
    QToolButton *btFormat = nullptr;
    QTabWidget *FPages = nullptr;
    QComboBox *cbFormat = nullptr;
    QWidget *pnOrientation = nullptr;
    QRadioButton *rbPortrait = nullptr, *rbLandscape = nullptr;
    TNumEdit *edWidth = nullptr, *edHeight = nullptr;
    TNumEdit *edMargin[4] = {};
    TColorButton *btBakColor = nullptr;
    QLabel *pvBakColor = nullptr;
    QCheckBox *cbChartTransp = nullptr;
    QWidget *pnChartColor = nullptr;
    TColorButton *btChartColor = nullptr;
    QLabel *pvChartColor = nullptr;
    TNumEdit *edChartSpace = nullptr, *edAxisSpace = nullptr;
    TNumEdit *edLabDist = nullptr, *edLabSize = nullptr, *edCapDist = nullptr, *edCapSize = nullptr;
    TNumEdit *edAxLnWidth = nullptr, *edTickLength = nullptr;
    QComboBox *cbDecSep = nullptr;
    QCheckBox *cbAxisFrame = nullptr;
    TNumEdit *edLineWidth = nullptr, *edSymSize = nullptr;
    QComboBox *cbLineStyle = nullptr, *cbSymType = nullptr;
    TColorButton *btLineColor = nullptr, *btSymColor = nullptr;
    QCheckBox *cbFillTransp = nullptr;
    QWidget *pnFillColor = nullptr;
    TColorButton *btFillColor = nullptr;
    QLabel *pvFillColor = nullptr;
    QComboBox *cbFont = nullptr;
    QToolButton *btFont = nullptr;
    TNumEdit *edFontSize = nullptr;
    QCheckBox *cbBold = nullptr, *cbItalic = nullptr;
    TColorButton *btFontColor = nullptr;
    QLineEdit *edPreview = nullptr;
    QRadioButton *rbCm = nullptr, *rbInch = nullptr;
    QToolButton *btLoad = nullptr, *btSave = nullptr, *btReset = nullptr;
};

// Each entry creates the dialog, runs it and frees it.
bool ExecutePreferences(QPoint APos, TPlotUnit &APlotUnit, TDefaultSheet &ASheet);
bool ExecuteSheetProperties(QPoint APos, const QString &AFileName, bool ANewSheet, TSheet &ASheet);
