// The data curve dialog: name, axes, symbol, joining line or smoothing spline, error bars and the
// data table (through the data table editor) of a data curve, edited through a working copy; curve
// templates (".tvc") load into and save from that copy. What the curve has computed (its spline,
// the fits made from it) is dropped only when something it depends on changed.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TChart;
class TColorButton;
class TCurveItem;
class TNumEdit;

class TCurveDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TCurveDialog(QWidget *AParent = nullptr);
    ~TCurveDialog() override;

    // Remembers the settings file and reads the [Curve] section.
    void LoadFromIni(const QString &AIniName);
    // Edits ACurve; true when OK stored the values into it.
    bool Execute(TCurveItem &ACurve);

    // The three steps of Execute, for tests that run the modal part themselves.
    void Prepare(TCurveItem &ACurve);
    void Store(TCurveItem &ACurve);
    void Finish();

    // The actions of the buttons, for tests.
    void EditData();
    void LoadTemplate() override;
    void SaveTemplate() override;

    const QString &DataTitle() const { return FDataTitle; }
    bool TimeSeries() const { return FTimeSeries; }
    bool DataChanged() const { return FDataChanged; }
    const TDataTable &EditedTable() const { return FDataTable; }

    // Controls, for tests.
    QLineEdit *NameEdit() const { return edName; }
    QPushButton *EditDataButton() const { return btData; }
    QComboBox *XAxisList() const { return cbXAxis; }
    QComboBox *YAxisList() const { return cbYAxis; }
    QCheckBox *AlignXBox() const { return cbAlignX; }
    QCheckBox *AlignYBox() const { return cbAlignY; }
    // 0..11 the symbols in TSymbolType order, 12 "No symbol".
    QToolButton *SymbolButton(int ASymbol) const { return btSymbol[ASymbol]; }
    TNumEdit *SymbolSizeEdit() const { return edSymSize; }
    TColorButton *SymbolColorButton() const { return btSymColor; }
    QRadioButton *JoinButton(TJoinMode AMode) const { return rbJoin[AMode]; }
    TNumEdit *LineWidthEdit() const { return edLnWidth; }
    QComboBox *StyleList() const { return cbStyle; }
    TColorButton *LineColorButton() const { return btLnColor; }
    QSpinBox *SmoothingEdit() const { return seSmooth; }
    QCheckBox *XErrorBox() const { return cbErrX; }
    QCheckBox *YErrorBox() const { return cbErrY; }
    TNumEdit *ErrorWidthEdit() const { return edErrWidth; }
    TColorButton *ErrorColorButton() const { return btErrColor; }
    QCheckBox *VisibleBox() const { return cbVisible; }

protected:
    bool CanClose() override;

private:
    void BuildControls();
    void ShowCurve(const TCurveItem &ACurve);
    // The controls' look settings, name and axes into ACurve; nothing else of it is touched.
    void StoreControls(TCurveItem &ACurve);
    void UpdateControls();
    void XAxisChanged();
    void AlignAxes(TCurveItem &ACurve);
    TNumEdit *NumField(int ATag);

    std::unique_ptr<TCurveItem> FCurve;
    TChart *FChart = nullptr;
    TDataTable FDataTable;
    QString FDataTitle;
    TJoinMode FJoinMode = jmLine;
    bool FTimeSeries = false;
    bool FDataChanged = false;
    // The style list's entry as shown and the style it stood for: a style the list cannot show
    // (lines of other joins, no line) stays as it was unless the user picks another.
    int FShownStyle = 0;
    TLineStyle FShownLStyle = lsSolid;

    QLineEdit *edName = nullptr;
    QPushButton *btData = nullptr;
    QComboBox *cbXAxis = nullptr, *cbYAxis = nullptr;
    QCheckBox *cbAlignX = nullptr, *cbAlignY = nullptr;
    QButtonGroup *gSymbol = nullptr;
    QToolButton *btSymbol[13] = {};
    QLabel *lbSymSize = nullptr, *lbSymColor = nullptr;
    QWidget *FSymSizeRow = nullptr;
    TNumEdit *edSymSize = nullptr;
    TColorButton *btSymColor = nullptr;
    QButtonGroup *gJoin = nullptr;
    QRadioButton *rbJoin[3] = {};
    TNumEdit *edLnWidth = nullptr;
    QComboBox *cbStyle = nullptr;
    TColorButton *btLnColor = nullptr;
    QLabel *lbSmooth = nullptr;
    QSpinBox *seSmooth = nullptr;
    QCheckBox *cbErrX = nullptr, *cbErrY = nullptr;
    TNumEdit *edErrWidth = nullptr;
    TColorButton *btErrColor = nullptr;
    QCheckBox *cbVisible = nullptr;
    QToolButton *btLoad = nullptr, *btSave = nullptr;
};
