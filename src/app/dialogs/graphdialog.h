// The graph dialog: edits a bar graph, histogram or pie chart (name, data, axes, line and fill
// colours, bar width and offset or the number of histogram classes) through a working copy; graph
// templates (".tvg") load into and save from that copy. The data go through the data table editor.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;
class TColorButton;
class TDataDialog;
class TGraphItem;
class TNumEdit;

class TGraphDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TGraphDialog(QWidget *AParent = nullptr);
    ~TGraphDialog() override;

    // Remembers the settings file and reads the [Curve] section, which the curve dialog shares.
    void LoadFromIni(const QString &AIniName);
    // The data editor that "Edit data" opens; without one the dialog makes its own.
    void SetDataDialog(TDataDialog *ADialog) { FDataDialog = ADialog; }
    // Edits AGraph; true when OK stored the values into it.
    bool Execute(TGraphItem &AGraph);

    // The three steps of Execute, for tests that run the modal part themselves.
    void Prepare(TGraphItem &AGraph);
    void Store(TGraphItem &AGraph);
    void Finish();

    // The actions of the buttons, for tests.
    void EditData();
    void LoadTemplate() override;
    void SaveTemplate() override;

    // The data table being edited.
    const TDataTable &DataTable() const { return FDataTable; }

    // Controls, for tests.
    QLabel *NameLabel() const { return lbName; }
    QLineEdit *NameEdit() const { return edName; }
    QPushButton *EditDataButton() const { return btData; }
    QComboBox *XAxisList() const { return cbXAxis; }
    QComboBox *YAxisList() const { return cbYAxis; }
    QCheckBox *AlignXBox() const { return cbAlignX; }
    QCheckBox *AlignYBox() const { return cbAlignY; }
    QWidget *AxesBox() const { return FAxes; }
    TNumEdit *LineWidthEdit() const { return edLnWidth; }
    QCheckBox *TransparentBox() const { return cbTransparent; }
    TColorButton *FillButton() const { return btFill; }
    TColorButton *BorderButton() const { return btBorder; }
    QFrame *Preview() const { return FPreview; }
    TNumEdit *BarWidthEdit() const { return edBarWidth; }
    TNumEdit *BarOffsetEdit() const { return edBarOffset; }
    QSpinBox *StripesEdit() const { return seStripes; }
    QCheckBox *VisibleBox() const { return cbVisible; }

protected:
    bool CanClose() override;

private:
    void BuildControls();
    void ShowGraph(const TGraphItem &AGraph);
    void StoreProperties(TGraphItem &AGraph);
    void UpdateControls();
    void UpdatePreview();
    void AlignAxes(TGraphItem &AGraph);

    std::unique_ptr<TGraphItem> FGraph;
    TDataTable FDataTable;
    bool FDataEdited = false;
    TGraphType FType = gtBar;
    int32_t FStripesShown = 0, FStripesStored = 0;
    TDataDialog *FDataDialog = nullptr;
    std::unique_ptr<TDataDialog> FOwnDataDialog;

    QLabel *lbName = nullptr;
    QLineEdit *edName = nullptr;
    QPushButton *btData = nullptr;
    QWidget *FAxes = nullptr;
    QComboBox *cbXAxis = nullptr, *cbYAxis = nullptr;
    QCheckBox *cbAlignX = nullptr, *cbAlignY = nullptr;
    QGroupBox *gbDesign = nullptr;
    TNumEdit *edLnWidth = nullptr;
    QCheckBox *cbTransparent = nullptr;
    TColorButton *btFill = nullptr, *btBorder = nullptr;
    QFrame *FPreview = nullptr;
    QWidget *FBarRows = nullptr, *FHistoRow = nullptr;
    TNumEdit *edBarWidth = nullptr, *edBarOffset = nullptr;
    QSpinBox *seStripes = nullptr;
    QCheckBox *cbVisible = nullptr;
    QToolButton *btLoad = nullptr, *btSave = nullptr;
};
