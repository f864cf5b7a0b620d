// The chart dialog: a chart's name, place, size, boundary areas, border and background. It edits
// the chart it is given (the main window passes a copy when an existing chart is edited); chart
// templates (".tvd") load into and save from that chart.
#pragma once

#include "app/controls/dialogbase.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class QWidget;
class TChart;
class TColorButton;
class TNumEdit;

class TChartDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TChartDialog(QWidget *AParent = nullptr);
    ~TChartDialog() override;

    // Remembers the settings file and reads the [Chart] section.
    void LoadFromIni(const QString &AIniName);
    // Edits AChart itself; true when OK stored the values into it.
    bool Execute(bool New, TChart &AChart);

    // The steps of Execute, for tests that run the modal part themselves.
    void Prepare(bool New, TChart &AChart);
    void Store(TChart &AChart);
    void Finish() { FChart = nullptr; }

    // The template buttons' actions, for tests. A loaded template keeps the chart's own identity:
    // the template's would give two charts of the sheet one number.
    void LoadTemplate() override;
    void SaveTemplate() override;

    // Controls, for tests.
    QLineEdit *NameEdit() const { return edName; }
    TNumEdit *LeftEdit() const { return edLeft; }
    TNumEdit *BottomEdit() const { return edBottom; }
    TNumEdit *WidthEdit() const { return edWidth; }
    TNumEdit *HeightEdit() const { return edHeight; }
    TNumEdit *XChartSpaceEdit() const { return edXChart; }
    TNumEdit *YChartSpaceEdit() const { return edYChart; }
    TNumEdit *XAxisSpaceEdit() const { return edXAxis; }
    TNumEdit *YAxisSpaceEdit() const { return edYAxis; }
    QCheckBox *BorderBox() const { return cbBorder; }
    TNumEdit *BorderWidthEdit() const { return edBorderWidth; }
    QComboBox *BorderStyleList() const { return cbBorderStyle; }
    TColorButton *BorderColorButton() const { return btBorderColor; }
    QCheckBox *TransparentBox() const { return cbTransparent; }
    TColorButton *BackgroundButton() const { return btBackground; }
    QWidget *PreviewBox() const { return FPreview; }
    QCheckBox *VisibleBox() const { return cbVisible; }
    // The colour the preview is filled with and whether it has an outline.
    TColor PreviewColor() const;
    bool PreviewOutlined() const;

private:
    void BuildControls();
    void ShowChart(const TChart &AChart);
    void UpdateControls();
    TNumEdit *Field(int ATag);

    TChart *FChart = nullptr;
    TColor FSheetColor = clWhite;

    QLineEdit *edName = nullptr;
    TNumEdit *edLeft = nullptr, *edBottom = nullptr, *edWidth = nullptr, *edHeight = nullptr;
    TNumEdit *edXChart = nullptr, *edYChart = nullptr, *edXAxis = nullptr, *edYAxis = nullptr;
    QCheckBox *cbBorder = nullptr;
    QWidget *FBorderRows = nullptr;
    TNumEdit *edBorderWidth = nullptr;
    QComboBox *cbBorderStyle = nullptr;
    TColorButton *btBorderColor = nullptr;
    QCheckBox *cbTransparent = nullptr;
    TColorButton *btBackground = nullptr;
    QWidget *FPreview = nullptr;
    QCheckBox *cbVisible = nullptr;
    QToolButton *btLoad = nullptr, *btSave = nullptr;
};
