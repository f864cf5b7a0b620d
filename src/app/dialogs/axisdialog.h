// The axis dialog: edits an axis of a chart (name, type, range or time range, scaling, position,
// line, grid, tick marks, labels and their number format, user-defined labels, caption, fonts)
// through a working copy; axis templates (".tva") load into and save from that copy.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTimeEdit;
class QToolButton;
class QTreeWidget;
class TAxisItem;
class TColorButton;
class TNumEdit;

// The shortest text of x with at most 6 significant digits and the user's decimal separator.
QString AxisValueText(double x);

class TAxisDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TAxisDialog(QWidget *AParent = nullptr);
    ~TAxisDialog() override;

    // Remembers the settings file, reads the [Axis] section and the date format file.
    void LoadFromIni(const QString &AIniName);
    // Edits AAxis; true when OK stored the values into it (and its dependants were updated).
    bool Execute(TAxisItem &AAxis);

    // The three steps of Execute, for tests that run the modal part themselves.
    void Prepare(TAxisItem &AAxis);
    void Store(TAxisItem &AAxis);
    void Finish();

    // The actions of the buttons, for tests.
    void ComputeInterval();
    void ShowUserLabels();
    void ReplaceLabel();
    void LoadTemplate() override;
    void SaveTemplate() override;

    double XMin() const { return FXMin; }
    double XMax() const { return FXMax; }
    double XInt() const { return FXInt; }
    const QString &DateFormats() const { return FDateFormats; }

    // Controls, for tests.
    QLineEdit *NameEdit() const { return edName; }
    QRadioButton *TypeButton(int AType) const { return rbType[AType]; } // 0 horz, 1 vert, 2 time
    QLineEdit *FromEdit() const { return edFrom; }
    QLineEdit *ToEdit() const { return edTo; }
    QRadioButton *ScaleButton(int AScale) const { return rbScale[AScale]; }
    QDateEdit *DateEdit(int AEnd) const { return deDate[AEnd]; }
    QTimeEdit *TimeEdit(int AEnd) const { return teTime[AEnd]; }
    QRadioButton *PositionButton(int APos) const { return rbPos[APos]; }
    TNumEdit *OffsetEdit() const { return edOffset; }
    QLineEdit *IntervalEdit() const { return edInterval; }
    QSpinBox *StepsEdit() const { return seSteps; }
    TNumEdit *MajorTickEdit() const { return edCTmSize; }
    TNumEdit *MinorTickEdit() const { return edFTmSize; }
    TNumEdit *MajorTickWidthEdit() const { return edCTmWidth; }
    QCheckBox *LessTicksBox() const { return cbLessTicks; }
    QComboBox *PrecisionList() const { return cbPrecision; }
    QComboBox *NotationList() const { return cbNotation; }
    QPushButton *UserLabelsButton() const { return btUserLabels; }
    QCheckBox *ShowDateBox() const { return cbDate; }
    QTreeWidget *LabelList() const { return lvLabels; }
    QComboBox *LabelEdit() const { return cbLabel; }
    QStackedWidget *PropertyPages() const { return FPropPages; }
    QStackedWidget *RangePages() const { return FRangePages; }
    QLineEdit *CaptionEdit() const { return edCaption; }
    QLineEdit *UnitEdit() const { return edUnit; }
    QCheckBox *VisibleBox() const { return cbVisible; }

protected:
    bool CanClose() override;
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;

private:
    void BuildControls();
    void ShowAxis(const TAxisItem &AAxis);
    void UpdateControls();
    void ScaleChanged();
    void ChangeType(int AType);
    void FillLabelList(int n, const QStringList &ALabels);
    void ReadRangeField(QLineEdit *AEdit, double &AValue);
    void TimeChanged(int AEnd);
    void SetDateFormatHint();
    void AddRecentLabel(const QString &AText);
    TNumEdit *NumField(int ATag);

    std::unique_ptr<TAxisItem> FAxis;
    int32_t FAxisID = -1; // the edited axis's identity: its objects are found by it
    bool FIsNew = false;
    QString FDateFormats, FDateFormat;
    double FXMin = 0, FXMax = 10, FXInt = 2;
    int FPrecision = 0, FPrecisionIndex = 0; // the code shown and its entry in the list
    QString FFromShown, FToShown, FIntShown;
    double FAxBegin = 0, FAxLength = 10;
    double FAxInner = 10; // the length the axis is drawn on: its chart's plotting field
    bool FValErr = false;
    bool FShowing = false;
    TPlotFont FCFont, FLFont;
    QLineEdit *FLastEdit = nullptr;

    QLineEdit *edName = nullptr;
    QRadioButton *rbType[3] = {};
    QButtonGroup *gType = nullptr;
    QStackedWidget *FRangePages = nullptr;
    QLineEdit *edFrom = nullptr, *edTo = nullptr;
    QPushButton *btCompute = nullptr;
    QRadioButton *rbScale[3] = {};
    QButtonGroup *gScale = nullptr;
    QDateEdit *deDate[2] = {};
    QTimeEdit *teTime[2] = {};
    QPushButton *btDateFormat = nullptr;
    QRadioButton *rbPos[2] = {};
    TNumEdit *edOffset = nullptr;
    QCheckBox *cbBorder = nullptr, *cbHidden = nullptr;
    TNumEdit *edLnWidth = nullptr;
    TColorButton *btLnColor = nullptr;
    QRadioButton *rbGrid[4] = {};
    TNumEdit *edGrWidth = nullptr;
    QStackedWidget *FPropPages = nullptr;
    QRadioButton *rbTicks[4] = {};
    TNumEdit *edCTmSize = nullptr, *edCTmWidth = nullptr, *edFTmSize = nullptr, *edFTmWidth = nullptr;
    QLineEdit *edInterval = nullptr;
    QLabel *lbSteps = nullptr;
    QSpinBox *seSteps = nullptr;
    QCheckBox *cbLessTicks = nullptr;
    QLabel *lbPrecision = nullptr;
    QComboBox *cbPrecision = nullptr;
    QStackedWidget *FNotationPages = nullptr;
    QComboBox *cbNotation = nullptr;
    QPushButton *btUserLabels = nullptr;
    TNumEdit *edLabDist = nullptr, *edLabSize = nullptr;
    QToolButton *btLabFont = nullptr;
    QCheckBox *cbNoText = nullptr, *cbRotate = nullptr, *cbDate = nullptr, *cbWeekday = nullptr;
    QTreeWidget *lvLabels = nullptr;
    QSlider *slLabPos = nullptr;
    QComboBox *cbLabel = nullptr;
    QCheckBox *cbShowLabels = nullptr;
    QLineEdit *edCaption = nullptr, *edUnit = nullptr;
    QCheckBox *cbLabelUnit = nullptr;
    QSlider *slCapPos = nullptr;
    TNumEdit *edCapDist = nullptr, *edCapSize = nullptr;
    QToolButton *btCapFont = nullptr;
    QCheckBox *cbVisible = nullptr;
    QToolButton *btFormat = nullptr, *btLoad = nullptr, *btSave = nullptr;
};
