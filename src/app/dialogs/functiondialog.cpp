/*
 * Carries a function item's values into the dialog's controls and back. Prepare makes the working
 * copy and fills the controls, CanClose checks the entries when the dialog is to close with OK,
 * Store writes them into the item and Finish drops the copy; Execute runs these steps in that
 * order. The numeric fields keep an exact value beside the text they showed, and ReadValueFields
 * must bring those values up to date before anything uses them. The template actions move the same
 * values through the working copy, so the edited item stays as it was until Store.
 */
#include "app/dialogs/functiondialog.h"

#include "app/controls/axisselect.h"
#include "app/controls/colorbutton.h"
#include "app/controls/numedit.h"
#include "app/controls/placement.h"
#include "app/controls/templatebuttons.h"
#include "app/dialogs/axisdialog.h"
#include "app/msgbox.h"
#include "model/alignrange.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "numerics/mathexp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Loading and saving both take this one description, so the file type and section name written by
// one are those looked for by the other.
const TTemplateKind functionTemplate{"Tavex function template",
                                     "Load Tavex function template",
                                     "Save Tavex function template",
                                     QStringLiteral("tvf"),
                                     QStringLiteral("Tavex-Function-Template"),
                                     QStringLiteral("Function")};

// The formula is checked at X = 1: a fault of the text fails at every X, so one point tells it.
constexpr double checkX = 1;

} // namespace

// Runs the evaluator itself and judges by the kind of failure: a computed value or an error that
// is not one of syntax both count as readable.
bool FormulaTextIsValid(const QString &AFormula, QChar ADecimalSeparator, TAngularUnit AUnit,
                        const TConstArr &AConstants, int *AErrorPos)
{
    // Cleared first, so a caller that gets true, or a fault without a place, finds -1 and not an
    // old position.
    if (AErrorPos)
        *AErrorPos = -1;
    if (AFormula.isEmpty())
        return true;
    TFormulaEvaluator evaluator;
    double y = 0;
    // The single-byte text has one character per character of AFormula, so positions carry over.
    if (evaluator.Evaluate(FormulaToSingleByte(AFormula, ADecimalSeparator), checkX, AUnit, AConstants, y) ||
        !IsFormulaSyntaxError(evaluator.LastError()))
        return true;
    if (AErrorPos)
        *AErrorPos = evaluator.LastErrorPos();
    return false;
}

TFunctionDialog::TFunctionDialog(QWidget *AParent) : TDialog(AParent)
{
    SetHasTemplates(true);
    BuildControls();
}

// Defined here because FFunction is a unique_ptr to a type the header merely declares; deleting it
// needs the full class from model/items.h.
TFunctionDialog::~TFunctionDialog() = default;

void TFunctionDialog::BuildControls()
{
    auto *v = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *lbName = new QLabel(_("&Name of function:"), this);
    edName = new QLineEdit(this);
    lbName->setBuddy(edName);
    top->addWidget(lbName);
    top->addWidget(edName, 1);
    v->addLayout(top);

    auto *axes = new QGridLayout;
    auto *lbX = new QLabel(_("Select &X axis"), this);
    auto *lbY = new QLabel(_("Select &Y axis"), this);
    cbXAxis = new QComboBox(this);
    cbYAxis = new QComboBox(this);
    lbX->setBuddy(cbXAxis);
    lbY->setBuddy(cbYAxis);
    cbAlign = new QCheckBox(_("Align range"), this);
    axes->addWidget(lbX, 0, 0);
    axes->addWidget(cbXAxis, 1, 0);
    axes->addWidget(lbY, 0, 1);
    axes->addWidget(cbYAxis, 1, 1);
    axes->addWidget(cbAlign, 2, 1);
    axes->setColumnStretch(0, 1);
    axes->setColumnStretch(1, 1);
    v->addLayout(axes);

    auto *columns = new QHBoxLayout;
    v->addLayout(columns);

    auto *gbLine = new QGroupBox(_("Line properties"), this);
    auto *fl = new QFormLayout(gbLine);
    edWidth = new TNumEdit(gbLine);
    edWidth->setMaximumWidth(80);
    auto *widthRow = new QWidget(gbLine);
    auto *hw = new QHBoxLayout(widthRow);
    hw->setContentsMargins(0, 0, 0, 0);
    hw->addWidget(edWidth);
    auto *unit = new QLabel(widthRow);
    MarkUnitLabel(unit);
    hw->addWidget(unit);
    hw->addStretch();
    // The form's label takes the whole row as its buddy, so the proxy passes the focus from the
    // row on to the edit field.
    widthRow->setFocusProxy(edWidth);
    fl->addRow(_("&Width:"), widthRow);
    cbStyle = new QComboBox(gbLine);
    cbStyle->addItems({_("Solid"), _("Dashed"), _("Dotted")});
    fl->addRow(_("&Style:"), cbStyle);
    btColor = new TColorButton(gbLine);
    fl->addRow(_("Color:"), btColor);
    columns->addWidget(gbLine);

    auto *gbRange = new QGroupBox(_("X range for function"), this);
    auto *gr = new QGridLayout(gbRange);
    rbAxisRange = new QRadioButton(_("&Axis range"), gbRange);
    rbSection = new QRadioButton(_("S&ection"), gbRange);
    auto *gRange = new QButtonGroup(this);
    gRange->addButton(rbAxisRange);
    gRange->addButton(rbSection);
    gr->addWidget(rbAxisRange, 0, 0, 1, 3);
    gr->addWidget(rbSection, 1, 0, 1, 3);
    lbFrom = new QLabel(_("&from:"), gbRange);
    lbTo = new QLabel(_("&to:"), gbRange);
    edFrom = new QLineEdit(gbRange);
    edTo = new QLineEdit(gbRange);
    lbFrom->setBuddy(edFrom);
    lbTo->setBuddy(edTo);
    btMin = new QPushButton(_("Min"), gbRange);
    btMax = new QPushButton(_("Max"), gbRange);
    gr->addWidget(lbFrom, 2, 0);
    gr->addWidget(edFrom, 2, 1);
    gr->addWidget(btMin, 2, 2);
    gr->addWidget(lbTo, 3, 0);
    gr->addWidget(edTo, 3, 1);
    gr->addWidget(btMax, 3, 2);
    // The empty row below takes the spare height, which keeps the fields together at the top when
    // the neighbouring group is taller.
    gr->setRowStretch(4, 1);
    // One toggled signal covers both buttons, since choosing either one changes the state of this
    // one. The section button uses clicked, which setChecked does not emit, so filling the dialog
    // never starts SectionChosen.
    connect(rbAxisRange, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(rbSection, &QRadioButton::clicked, this, [this] { SectionChosen(); });
    connect(btMin, &QPushButton::clicked, this, [this] { SetFromAxisMin(); });
    connect(btMax, &QPushButton::clicked, this, [this] { SetToAxisMax(); });
    columns->addWidget(gbRange, 1);

    auto *angle = new QHBoxLayout;
    auto *lbAngle = new QLabel(_("A&ngular unit:"), this);
    cbAngle = new QComboBox(this);
    cbAngle->addItems({_("Radiant (rad)"), _("Degree (°)"), _("Gradian (gon)")});
    lbAngle->setBuddy(cbAngle);
    angle->addWidget(lbAngle);
    angle->addWidget(cbAngle);
    angle->addStretch();
    v->addLayout(angle);

    auto *gbFormula = new QGroupBox(_("Formula"), this);
    auto *vf = new QVBoxLayout(gbFormula);
    auto *hf = new QHBoxLayout;
    auto *lbY2 = new QLabel(QStringLiteral("y ="), gbFormula);
    edFormula = new QLineEdit(gbFormula);
    edFormula->setToolTip(_("Insert f(x), e.g. x^2+3*x+1"));
    edFormula->setPlaceholderText(_("Insert f(x), e.g. x^2+3*x+1"));
    lbY2->setBuddy(edFormula);
    hf->addWidget(lbY2);
    hf->addWidget(edFormula, 1);
    vf->addLayout(hf);
    vf->addWidget(new QLabel(_("Constants:"), gbFormula));
    auto *gc = new QGridLayout;
    for (int i = 0; i < ConstantCount; ++i) {
        lbConst[i] = new QLabel(gbFormula);
        edConst[i] = new QLineEdit(gbFormula);
        edConst[i]->setMaximumWidth(110);
        lbConst[i]->setBuddy(edConst[i]);
        // Fills downwards in two rows, with a label and a field column for each pair: constant 3
        // gets row 1, label column 2 and field column 3.
        const int row = i % 2, col = (i / 2) * 2;
        gc->addWidget(lbConst[i], row, col, Qt::AlignRight);
        gc->addWidget(edConst[i], row, col + 1);
        // ShowFunction and ReadValueFields reach the edits through these pointers, so they must be
        // set, as for FFrom and FTo below, before the first Prepare.
        FConst[i].Edit = edConst[i];
    }
    vf->addLayout(gc);
    v->addWidget(gbFormula);
    FFrom.Edit = edFrom;
    FTo.Edit = edTo;

    v->addLayout(MakeTemplateRow(cbVisible, btLoad, btSave));
    ResolveBuddies(this);
}

void TFunctionDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Function"));
}

void TFunctionDialog::Prepare(TFunctionItem &AFunction)
{
    // The axis lookups and template actions work on this copy; they do nothing while it is null,
    // so it has to exist before the dialog runs.
    FFunction = TFunctionItem::CreateFrom(AFunction);
    TChart *chart = AFunction.ParentChart();
    const TPlotUnit unit = ShowItemHead(AFunction, _("Function"), QStringLiteral("Function"));
    // Function lines have their own limits; a file keeps hundredths, so no finer ones.
    edWidth->SetRange(0.01, unit == puMetric ? 0.5 : 0.2, 2);
    FillAxisList(cbXAxis, chart, atHorz, AFunction.XAxID);
    FillAxisList(cbYAxis, chart, atVert, AFunction.YAxID);
    ShowFunction(AFunction);
    // Aligning is offered by default for a function that has no formula yet. One that already has
    // a formula leaves the Y axis range alone unless the user ticks the box.
    cbAlign->setChecked(AFunction.Properties.Formula.isEmpty() && SelectedAxisID(cbYAxis) >= 0);
}

bool TFunctionDialog::Execute(TFunctionItem &AFunction)
{
    Prepare(AFunction);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    if (ok)
        Store(AFunction);
    // Runs after Cancel as well, so no working copy outlives the modal run.
    Finish();
    return ok;
}

void TFunctionDialog::Finish()
{
    FFunction.reset();
}

void TFunctionDialog::ShowFunction(const TFunctionItem &AFunction)
{
    // Holds SectionChosen back from changing the limits while the fields are being filled one
    // after another.
    FShowing = true;
    // The cast serves reading alone; nothing below assigns to f.
    TFunctionItem &f = const_cast<TFunctionItem &>(AFunction);
    const TFunctionProperties &p = f.Properties;
    edName->setText(f.IsNew() ? QString() : f.Description());
    cbVisible->setChecked(f.Visible());
    (p.FuncAll ? rbAxisRange : rbSection)->setChecked(true);
    // Sets the value, its text and the field together. ReadValueFields takes a field whose text
    // equals Shown as untouched, so the three must not drift apart.
    auto show = [](TValueField &AField, double AValue) {
        AField.Value = AValue;
        AField.Shown = AxisValueText(AValue);
        AField.Edit->setText(AField.Shown);
    };
    show(FFrom, p.Min);
    show(FTo, p.Max);
    edWidth->SetValue(p.LWidth);
    // Styles 1 to 3 stand at list rows 0 to 2, and the clamp keeps other numbers inside the list:
    // 0 would give row -1 and shows as row 0. StoreProperties adds the 1 again.
    cbStyle->setCurrentIndex(std::clamp(int(p.LStyle) - 1, 0, 2));
    btColor->SetColor(p.LColor);
    cbAngle->setCurrentIndex(std::clamp(int(p.AngularUnit), 0, 2));
    edFormula->setText(p.Formula);
    // An item may hold fewer constants than there are fields. With two, fields 2 to 5 show an
    // empty name and 0.
    for (int i = 0; i < ConstantCount; ++i) {
        const bool has = i < int(p.Constants.size());
        lbConst[i]->setText((has ? p.Constants[size_t(i)].ConstName : QString()) + QStringLiteral(" ="));
        show(FConst[i], has ? p.Constants[size_t(i)].ConstValue : 0);
    }
    // Needed even after the setChecked above, because toggled is not emitted when the button
    // already had that state.
    UpdateControls();
    FShowing = false;
}

void TFunctionDialog::UpdateControls()
{
    const bool section = rbSection->isChecked();
    // The casts give the list a single element type, which the range loop cannot deduce from
    // labels, edits and buttons mixed.
    for (QWidget *w :
         {static_cast<QWidget *>(lbFrom), static_cast<QWidget *>(lbTo), static_cast<QWidget *>(edFrom),
          static_cast<QWidget *>(edTo), static_cast<QWidget *>(btMin), static_cast<QWidget *>(btMax)})
        w->setVisible(section);
}

void TFunctionDialog::SectionChosen()
{
    UpdateControls();
    // A section that has no width yet starts with the whole axis to its right.
    if (FShowing || !ReadValueFields(false))
        return;
    // Reads the values just refreshed by ReadValueFields. With from 2 and to 2 on an axis ending
    // at 10, the section becomes 2 to 10; a section of 2 to 5 stays.
    if (FTo.Value <= FFrom.Value)
        SetToAxisMax();
    edFrom->setFocus();
}

// Looks up the axis selected in the list, not the one stored in the copy, so Min and Max follow a
// choice not yet confirmed. Null without a working copy, a chart or a matching axis.
const TAxisItem *TFunctionDialog::ChosenXAxis() const
{
    TChart *chart = FFunction ? FFunction->ParentChart() : nullptr;
    return chart ? dynamic_cast<const TAxisItem *>(chart->GetItemFromID(SelectedAxisID(cbXAxis))) : nullptr;
}

void TFunctionDialog::SetFromAxisMin()
{
    if (const TAxisItem *axis = ChosenXAxis()) {
        // The exact limit goes into Value and the displayed text into Shown, so the field counts
        // as untouched and the axis limit is stored without rounding.
        FFrom.Value = axis->MinVal;
        FFrom.Shown = AxisValueText(axis->MinVal);
        edFrom->setText(FFrom.Shown);
    }
}

void TFunctionDialog::SetToAxisMax()
{
    if (const TAxisItem *axis = ChosenXAxis()) {
        FTo.Value = axis->MaxVal;
        FTo.Shown = AxisValueText(axis->MaxVal);
        edTo->setText(FTo.Shown);
    }
}

// Stops at the first text that cannot be parsed; fields before it have their new values by then.
// AReport decides whether the user is told by a beep and the selected text.
bool TFunctionDialog::ReadValueFields(bool AReport)
{
    std::vector<TValueField *> fields{&FFrom, &FTo};
    for (TValueField &c : FConst)
        fields.push_back(&c);
    for (TValueField *f : fields) {
        // A field showing a rounded 1/3 thus still stores the full 1/3 when the user never touched
        // it.
        if (f->Edit->text() == f->Shown)
            continue; // shown rounded, kept exact
        double x = 0;
        if (ParseFieldText(f->Edit->text(), UserDecimalSeparator(), x)) {
            f->Value = x;
            // The accepted text becomes the new reference, so a second call skips the field until
            // it is edited again.
            f->Shown = f->Edit->text();
            continue;
        }
        if (AReport) {
            QApplication::beep();
            f->Edit->setFocus();
            f->Edit->selectAll();
        }
        return false;
    }
    return true;
}

// Always returns ConstantCount entries. The values come from FConst, not from the edits, so
// ReadValueFields has to run before.
TConstArr TFunctionDialog::EnteredConstants() const
{
    TConstArr result;
    for (int i = 0; i < ConstantCount; ++i) {
        // The label shows the name followed by " =".
        const QString text = lbConst[i]->text();
        // The name ends at the first blank: "a =" gives "a", and a label without a name, " =",
        // gives an empty one.
        const int blank = text.indexOf(QLatin1Char(' '));
        result.push_back({(blank < 0 ? text : text.left(blank)).left(MaxConstNameLength), FConst[i].Value});
    }
    return result;
}

bool TFunctionDialog::CanClose()
{
    // Comes first because the formula check below uses the constants this call reads.
    if (!ReadValueFields(true))
        return false;
    const TAngularUnit unit = TAngularUnit(cbAngle->currentIndex());
    int at = -1;
    if (!FormulaTextIsValid(edFormula->text(), UserDecimalSeparator(), unit, EnteredConstants(), &at)) {
        const int length = int(edFormula->text().size());
        // Limits the position to the text length, so a fault past the last character points to the
        // end. Position 3 is reported as character 4, as users count from 1.
        at = std::min(at, length);
        ErrorBox(at < 0
                     ? _("Syntax error in formula!")
                     : SafeFormat(_("Syntax error in formula at character %1!"), {QString::number(at + 1)}),
                 BottomLeftOf(edFormula));
        edFormula->setFocus();
        // The field shows where: the faulty character selected, or the cursor at the end.
        if (at >= 0 && at < length)
            edFormula->setSelection(at, 1);
        else if (at >= 0)
            edFormula->setCursorPosition(length);
        return false;
    }
    return CheckAxisLists(cbXAxis, cbYAxis);
}

void TFunctionDialog::StoreProperties(TFunctionItem &f)
{
    // Does nothing new after CanClose, but the template actions get here without it and need the
    // typed values.
    ReadValueFields(false);
    f.SetDescription(edName->text());
    f.SetVisible(cbVisible->isChecked());
    TFunctionProperties &p = f.Properties;
    p.FuncAll = rbAxisRange->isChecked();
    p.Min = FFrom.Value;
    p.Max = FTo.Value;
    edWidth->Check(false);
    p.LWidth = edWidth->Value();
    p.LStyle = TLineStyle(cbStyle->currentIndex() + 1);
    p.LColor = btColor->Color();
    p.AngularUnit = TAngularUnit(cbAngle->currentIndex());
    p.Formula = edFormula->text();
    p.Constants = EnteredConstants();
    // With no axis selected the ID is negative, and the item keeps the axis it had.
    f.XAxID = SelectedAxisID(cbXAxis) >= 0 ? SelectedAxisID(cbXAxis) : f.XAxID;
    f.YAxID = SelectedAxisID(cbYAxis) >= 0 ? SelectedAxisID(cbYAxis) : f.YAxID;
}

void TFunctionDialog::Store(TFunctionItem &AFunction)
{
    StoreProperties(AFunction);
    // For the working copy the values are all that is wanted; the steps below would change an axis
    // of the chart before OK.
    if (&AFunction == FFunction.get())
        return;
    // Drops the samples of the former formula and range, so ComputeFunction below works from the
    // values just stored.
    AFunction.Reset();
    TChart *chart = AFunction.ParentChart();
    auto *yAxis = chart ? dynamic_cast<TAxisItem *>(chart->GetItemFromID(AFunction.YAxID)) : nullptr;
    auto *xAxis = chart ? dynamic_cast<TAxisItem *>(chart->GetItemFromID(AFunction.XAxID)) : nullptr;
    if (!cbAlign->isChecked() || !yAxis || !xAxis)
        return;
    // The samples need the X axis mapped onto the chart, as the next plot will map it.
    chart->SetInnerArea();
    const TFloatArea &inner = chart->InnerArea();
    xAxis->InitScale(AreaToRect(inner));
    AFunction.ComputeFunction();
    if (!AFunction.FuncData.Computed)
        return;
    TValueRange y;
    // Points where the function is undefined carry no usable y and are left out; if none is valid,
    // the Y axis keeps its range.
    for (const TFuncSet &s : AFunction.FuncData.Data)
        if (s.Valid)
            y.Add(s.y);
    if (y.Valid)
        AlignAxisRange(*yAxis, y.Min, y.Max, CurveAlignMargin);
}

void TFunctionDialog::LoadTemplate()
{
    if (!FFunction)
        return;
    // Takes over what the user has typed, so that whatever the template does not set is shown
    // again as entered, not as it was at Prepare.
    StoreProperties(*FFunction);
    if (!LoadTemplateInto(*FFunction, functionTemplate, Settings().Template))
        return;
    ShowFunction(*FFunction);
}

void TFunctionDialog::SaveTemplate()
{
    if (!FFunction)
        return;
    // Saves what the controls show now, through the copy, so a template can be written without
    // changing the item.
    StoreProperties(*FFunction);
    SaveTemplateFrom(*FFunction, functionTemplate, Settings().Template);
}
