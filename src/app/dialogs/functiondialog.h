// The function dialog: edits a function item (name, axes, line, X range, angular unit, formula and
// its six constants) through a working copy; function templates (".tvf") load into and save from
// that copy. OK refuses a formula only for a fault of its text: a formula undefined at some X (LN(X-1)
// at X = 1) is valid and drawn where it is defined.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TAxisItem;
class TColorButton;
class TFunctionItem;
class TNumEdit;

// Whether the formula as typed (with the user's decimal separator) can be read: true also when it
// is undefined at some X. An empty text counts as readable, since an empty formula may be stored.
// For an unreadable text AErrorPos receives the position of the fault in AFormula (0-based, -1 when
// the fault has no place, as for a text of blanks).
bool FormulaTextIsValid(const QString &AFormula, QChar ADecimalSeparator, TAngularUnit AUnit,
                        const TConstArr &AConstants, int *AErrorPos = nullptr);

class TFunctionDialog : public TDialog
{
    Q_OBJECT

public:
    static constexpr int ConstantCount = 6;

    explicit TFunctionDialog(QWidget *AParent = nullptr);
    ~TFunctionDialog() override;

    // Remembers the settings file and reads the [Function] section.
    void LoadFromIni(const QString &AIniName);
    // Edits AFunction; true when OK stored the values into it.
    bool Execute(TFunctionItem &AFunction);

    // The three steps of Execute, for tests that run the modal part themselves.
    void Prepare(TFunctionItem &AFunction);
    void Store(TFunctionItem &AFunction);
    void Finish();

    // The actions of the buttons, for tests.
    void LoadTemplate() override;
    void SaveTemplate() override;
    void SetFromAxisMin();
    void SetToAxisMax();

    // Controls, for tests.
    QLineEdit *NameEdit() const { return edName; }
    QComboBox *XAxisList() const { return cbXAxis; }
    QComboBox *YAxisList() const { return cbYAxis; }
    QCheckBox *AlignBox() const { return cbAlign; }
    TNumEdit *WidthEdit() const { return edWidth; }
    QComboBox *StyleList() const { return cbStyle; }
    TColorButton *ColorButton() const { return btColor; }
    QRadioButton *AxisRangeButton() const { return rbAxisRange; }
    QRadioButton *SectionButton() const { return rbSection; }
    QLineEdit *FromEdit() const { return edFrom; }
    QLineEdit *ToEdit() const { return edTo; }
    QComboBox *AngleList() const { return cbAngle; }
    QLineEdit *FormulaEdit() const { return edFormula; }
    QLabel *ConstantLabel(int i) const { return lbConst[i]; }
    QLineEdit *ConstantEdit(int i) const { return edConst[i]; }
    QCheckBox *VisibleBox() const { return cbVisible; }

protected:
    bool CanClose() override;

private:
    void BuildControls();
    void ShowFunction(const TFunctionItem &AFunction);
    void StoreProperties(TFunctionItem &AFunction);
    void UpdateControls();
    void SectionChosen();
    bool ReadValueFields(bool AReport);
    TConstArr EnteredConstants() const;
    const TAxisItem *ChosenXAxis() const;

    std::unique_ptr<TFunctionItem> FFunction;
    // Texts the value fields showed, with the exact values behind them: an untouched field keeps
    // its value whatever digits it showed.
    struct TValueField
    {
        QLineEdit *Edit = nullptr;
        double Value = 0;
        QString Shown;
    };
    TValueField FFrom, FTo, FConst[ConstantCount];
    bool FShowing = false;

    QLineEdit *edName = nullptr;
    QComboBox *cbXAxis = nullptr, *cbYAxis = nullptr;
    QCheckBox *cbAlign = nullptr;
    TNumEdit *edWidth = nullptr;
    QComboBox *cbStyle = nullptr;
    TColorButton *btColor = nullptr;
    QRadioButton *rbAxisRange = nullptr, *rbSection = nullptr;
    QLineEdit *edFrom = nullptr, *edTo = nullptr;
    QPushButton *btMin = nullptr, *btMax = nullptr;
    QLabel *lbFrom = nullptr, *lbTo = nullptr;
    QComboBox *cbAngle = nullptr;
    QLineEdit *edFormula = nullptr;
    QLabel *lbConst[ConstantCount] = {};
    QLineEdit *edConst[ConstantCount] = {};
    QCheckBox *cbVisible = nullptr;
    QToolButton *btLoad = nullptr, *btSave = nullptr;
};
