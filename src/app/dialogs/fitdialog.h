// The best-fit dialog: name, data curve, degree, the X range of the points used, the range the
// result is drawn over, the X and Y scalings and the line of a best-fit curve, edited through a
// working copy; best-fit templates (".tvi") load into and save from that copy. The computed fit is
// dropped only when something it depends on changed.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TChart;
class TColorButton;
class TFitItem;
class TNumEdit;

// The text of a fit range limit: the shortest text with up to 10 significant digits and the user's
// decimal separator.
QString FitRangeText(double x);

class TFitDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TFitDialog(QWidget *AParent = nullptr);
    ~TFitDialog() override;

    // Remembers the settings file and reads the [Fit] section.
    void LoadFromIni(const QString &AIniName);
    // Edits AFit; true when OK stored the values into it.
    bool Execute(TFitItem &AFit);

    // The three steps of Execute, for tests that run the modal part themselves.
    void Prepare(TFitItem &AFit);
    void Store(TFitItem &AFit);
    void Finish();

    // The actions of the buttons, for tests.
    void SetFromAxis(bool AMax);
    void LoadTemplate() override;
    void SaveTemplate() override;

    // Controls, for tests.
    QLineEdit *NameEdit() const { return edName; }
    QComboBox *CurveList() const { return cbCurve; }
    QRadioButton *LinearButton() const { return rbLinear; }
    QRadioButton *PolynomialButton() const { return rbPoly; }
    QSpinBox *DegreeEdit() const { return seDegree; }
    QRadioButton *DataRangeButton() const { return rbFitAll; }
    QRadioButton *SectionButton() const { return rbSection; }
    QLineEdit *FromEdit() const { return edFrom; }
    QLineEdit *ToEdit() const { return edTo; }
    QPushButton *MinButton() const { return btMin; }
    QPushButton *MaxButton() const { return btMax; }
    QGroupBox *ViewGroup() const { return gbView; }
    QRadioButton *AxisRangeButton() const { return rbViewAxis; }
    QRadioButton *XScaleButton(int AScale) const { return rbXScale[AScale]; }
    QRadioButton *YScaleButton(int AScale) const { return rbYScale[AScale]; }
    TNumEdit *WidthEdit() const { return edWidth; }
    QComboBox *StyleList() const { return cbStyle; }
    TColorButton *ColorButton() const { return btColor; }
    QCheckBox *VisibleBox() const { return cbVisible; }

protected:
    bool CanClose() override;

private:
    void BuildControls();
    void ShowFit(const TFitItem &AFit);
    // The controls into AFit, without the decision about its computed fit.
    void StoreControls(TFitItem &AFit);
    void UpdateControls();
    void CurveChosen();
    bool ReadLimit(QLineEdit *AEdit, const QString &AShown, double &AValue, bool AReport);
    int ChosenCurveID() const;

    std::unique_ptr<TFitItem> FFit;
    TChart *FChart = nullptr;
    QString FFromShown, FToShown;
    double FFrom = 0, FTo = 0;
    int FShownStyle = 0;

    QLineEdit *edName = nullptr;
    QComboBox *cbCurve = nullptr;
    QRadioButton *rbLinear = nullptr, *rbPoly = nullptr;
    QLabel *lbDegree = nullptr;
    QSpinBox *seDegree = nullptr;
    QRadioButton *rbFitAll = nullptr, *rbSection = nullptr;
    QWidget *FSection = nullptr;
    QLineEdit *edFrom = nullptr, *edTo = nullptr;
    QPushButton *btMin = nullptr, *btMax = nullptr;
    QGroupBox *gbView = nullptr;
    QRadioButton *rbViewData = nullptr, *rbViewAxis = nullptr;
    QButtonGroup *gXScale = nullptr, *gYScale = nullptr;
    QRadioButton *rbXScale[3] = {}, *rbYScale[3] = {};
    TNumEdit *edWidth = nullptr;
    QComboBox *cbStyle = nullptr;
    TColorButton *btColor = nullptr;
    QCheckBox *cbVisible = nullptr;
    QToolButton *btLoad = nullptr, *btSave = nullptr;
};
