/*
 * Edits a best-fit curve item: its data curve, function and degree, x range, scalings and line.
 * Prepare makes the working copy FFit and fills the controls, Store writes the controls into the
 * caller's item, and Finish drops the copy. Templates are loaded into and saved from FFit, so they
 * do not touch the caller's item before Store. The limits and the style are remembered as they
 * were shown, so that an untouched field gives back its exact value. Store resets the item only
 * when something its computation reads has changed.
 */
#include "app/dialogs/fitdialog.h"

#include "app/controls/colorbutton.h"
#include "app/controls/numedit.h"
#include "app/controls/placement.h"
#include "app/controls/templatebuttons.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"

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
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum { tagLineWidth = 0 };

const TTemplateKind fitTemplate{"Tavex best-fit curve template",      "Load Tavex best-fit curve template",
                                "Save Tavex best-fit curve template", QStringLiteral("tvi"),
                                QStringLiteral("Tavex-Fit-Template"), QStringLiteral("Curve")};

TCurveItem *CurveOf(TChart *AChart, int AID)
{
    return AChart && AID >= 0 ? dynamic_cast<TCurveItem *>(AChart->GetItemFromID(AID)) : nullptr;
}

// A time scale counts as linear for a fit.
QGroupBox *ScaleGroup(const QString &ATitle, QWidget *AParent, QButtonGroup *AGroup,
                      QRadioButton *AButtons[3])
{
    auto *gb = new QGroupBox(ATitle, AParent);
    auto *v = new QVBoxLayout(gb);
    const QString texts[3] = {_("Linear"), _("Logarith."), _("Inverse")};
    // The loop index becomes the button id, which StoreControls casts to TScaleType and ShowFit
    // uses as an array index; the order of the texts must therefore match the enum.
    for (int i = 0; i < 3; ++i) {
        AButtons[i] = new QRadioButton(texts[i], gb);
        AGroup->addButton(AButtons[i], i);
        v->addWidget(AButtons[i]);
    }
    return gb;
}

} // namespace

// Ten significant digits: 1/3 becomes 0.3333333333, or 0,3333333333 for a user with a decimal
// comma. The text is rounded, which is why the exact limits are kept in FFrom and FTo.
QString FitRangeText(double x)
{
    QString s = QString::number(x, 'g', 10);
    const QChar sep = UserDecimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

TFitDialog::TFitDialog(QWidget *AParent) : TDialog(AParent)
{
    SetHasTemplates(true);
    BuildControls();
}

TFitDialog::~TFitDialog() = default;

void TFitDialog::BuildControls()
{
    auto *v = new QVBoxLayout(this);

    auto *fTop = new QFormLayout;
    edName = new QLineEdit(this);
    fTop->addRow(_("&Name of best-fit curve:"), edName);
    cbCurve = new QComboBox(this);
    cbCurve->setMinimumContentsLength(18);
    cbCurve->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The activated signal comes only from the user's choice, so filling the list or showing a fit
    // does not run CurveChosen and replace the fit's own scales.
    connect(cbCurve, &QComboBox::activated, this, [this] { CurveChosen(); });
    fTop->addRow(_("Select &data curve"), cbCurve);
    v->addLayout(fTop);

    auto *grid = new QGridLayout;
    v->addLayout(grid);

    // Function
    auto *gbFunc = new QGroupBox(_("Best-fit function"), this);
    auto *ff = new QFormLayout(gbFunc);
    rbLinear = new QRadioButton(_("&Linear"), gbFunc);
    rbPoly = new QRadioButton(_("&Polynomial"), gbFunc);
    ff->addRow(rbLinear);
    ff->addRow(rbPoly);
    seDegree = new QSpinBox(gbFunc);
    seDegree->setRange(1, FitOrderRange.Max);
    lbDegree = new QLabel(_("D&egree:"), gbFunc);
    lbDegree->setBuddy(seDegree);
    ff->addRow(lbDegree, seDegree);
    connect(rbLinear, &QRadioButton::clicked, this, [this] {
        seDegree->setValue(1);
        UpdateControls();
    });
    // Linear leaves the degree at 1, which the valueChanged handler maps to Linear, so a
    // polynomial starts at 2.
    connect(rbPoly, &QRadioButton::clicked, this, [this] {
        if (seDegree->value() <= 1)
            seDegree->setValue(2);
        UpdateControls();
        seDegree->setFocus();
    });
    connect(seDegree, &QSpinBox::valueChanged, this, [this](int d) {
        (d == 1 ? rbLinear : rbPoly)->setChecked(true);
        UpdateControls();
    });
    grid->addWidget(gbFunc, 0, 0);

    // Points used
    auto *gbRange = new QGroupBox(_("X values for fit"), this);
    auto *vr = new QVBoxLayout(gbRange);
    auto *hr = new QHBoxLayout;
    rbFitAll = new QRadioButton(_("Data  range"), gbRange);
    rbSection = new QRadioButton(_("&Section"), gbRange);
    hr->addWidget(rbFitAll);
    hr->addWidget(rbSection);
    vr->addLayout(hr);
    FSection = new QWidget(gbRange);
    auto *gsec = new QGridLayout(FSection);
    gsec->setContentsMargins(0, 0, 0, 0);
    edFrom = new QLineEdit(FSection);
    edTo = new QLineEdit(FSection);
    // Room for ten significant digits with sign and exponent.
    for (QLineEdit *e : {edFrom, edTo})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-0.000000000e-00")) + 8);
    btMin = new QPushButton(_("Min"), FSection);
    btMax = new QPushButton(_("Max"), FSection);
    auto *lbFrom = new QLabel(_("&from:"), FSection);
    auto *lbTo = new QLabel(_("&to:"), FSection);
    lbFrom->setBuddy(edFrom);
    lbTo->setBuddy(edTo);
    gsec->addWidget(lbFrom, 0, 0);
    gsec->addWidget(edFrom, 0, 1);
    gsec->addWidget(btMin, 0, 2);
    gsec->addWidget(lbTo, 1, 0);
    gsec->addWidget(edTo, 1, 1);
    gsec->addWidget(btMax, 1, 2);
    vr->addWidget(FSection);
    vr->addStretch();
    connect(btMin, &QPushButton::clicked, this, [this] { SetFromAxis(false); });
    connect(btMax, &QPushButton::clicked, this, [this] { SetFromAxis(true); });
    connect(rbFitAll, &QRadioButton::clicked, this, [this] { UpdateControls(); });
    connect(rbSection, &QRadioButton::clicked, this, [this] {
        UpdateControls();
        edFrom->setFocus();
    });
    grid->addWidget(gbRange, 0, 1);

    // Scalings and the range the result is drawn over
    auto *hs = new QHBoxLayout;
    gXScale = new QButtonGroup(this);
    gYScale = new QButtonGroup(this);
    hs->addWidget(ScaleGroup(_("X scaling"), this, gXScale, rbXScale));
    hs->addWidget(ScaleGroup(_("Y scaling"), this, gYScale, rbYScale));
    for (QButtonGroup *g : {gXScale, gYScale})
        connect(g, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
    grid->addLayout(hs, 1, 0);

    gbView = new QGroupBox(_("Show best-fit function for"), this);
    auto *vv = new QVBoxLayout(gbView);
    rbViewData = new QRadioButton(_("Data ran&ge"), gbView);
    rbViewAxis = new QRadioButton(_("A&xis range"), gbView);
    vv->addWidget(rbViewData);
    vv->addWidget(rbViewAxis);
    vv->addStretch();
    grid->addWidget(gbView, 1, 1);

    // Line
    auto *gbLine = new QGroupBox(_("Line properties"), this);
    auto *hl = new QHBoxLayout(gbLine);
    edWidth = new TNumEdit(gbLine);
    edWidth->SetUnitTag(tagLineWidth);
    edWidth->setMaximumWidth(76);
    auto *lbWidth = new QLabel(_("&Width:"), gbLine);
    lbWidth->setBuddy(edWidth);
    auto *unit = new QLabel(gbLine);
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("inch")) + 4);
    MarkUnitLabel(unit);
    cbStyle = new QComboBox(gbLine);
    cbStyle->addItems({_("Solid"), _("Dashed"), _("Dotted")});
    auto *lbStyle = new QLabel(_("St&yle:"), gbLine);
    lbStyle->setBuddy(cbStyle);
    btColor = new TColorButton(gbLine);
    hl->addWidget(lbWidth);
    hl->addWidget(edWidth);
    hl->addWidget(unit);
    hl->addSpacing(8);
    hl->addWidget(lbStyle);
    hl->addWidget(cbStyle);
    hl->addSpacing(8);
    hl->addWidget(btColor);
    hl->addStretch();
    grid->addWidget(gbLine, 2, 0, 1, 2);

    v->addLayout(MakeTemplateRow(cbVisible, btLoad, btSave));
    ResolveBuddies(this);
}

void TFitDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Fit"));
}

void TFitDialog::Prepare(TFitItem &AFit)
{
    FFit = TFitItem::CreateFrom(AFit);
    FChart = AFit.ParentChart();
    ShowItemHead(AFit, _("Best-fit curve"), QStringLiteral("Fit"));

    cbCurve->clear();
    // Index 0 is reserved for no curve, with -1 as its data; ChosenCurveID and ShowFit rely on
    // this position.
    cbCurve->addItem(_("<not selected>"), -1);
    if (FChart)
        for (int i = 0; i < FChart->ItemCount(); ++i) {
            auto *c = dynamic_cast<TCurveItem *>(FChart->GetChartItem(i));
            // Items marked deleted can still be in the chart's list and must not be offered. A fit
            // whose curve is missing here shows as not selected.
            if (c && !c->Deleted())
                cbCurve->addItem(c->Description(), c->ItemID());
        }
    ShowFit(AFit);
}

bool TFitDialog::Execute(TFitItem &AFit)
{
    Prepare(AFit);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    // Store has to run before Finish, because StoreControls still reads the style and the degree
    // from FFit.
    if (ok)
        Store(AFit);
    Finish();
    return ok;
}

void TFitDialog::Finish()
{
    FFit.reset();
}

void TFitDialog::ShowFit(const TFitItem &AFit)
{
    TFitItem &f = const_cast<TFitItem &>(AFit);
    const TFitProperties &p = f.Properties;
    edName->setText(f.IsNew() ? QString() : f.Description());
    cbVisible->setChecked(f.Visible());
    rbXScale[std::clamp(int(p.XScale), 0, 2)]->setChecked(true);
    rbYScale[std::clamp(int(p.YScale), 0, 2)]->setChecked(true);
    // The list starts at style 1, so style 2 shows as index 1. Style 0 is clamped to index 0, and
    // while the index stays there StoreControls keeps the 0.
    FShownStyle = std::clamp(int(p.LStyle) - 1, 0, 2);
    cbStyle->setCurrentIndex(FShownStyle);
    (p.FitAll ? rbFitAll : rbSection)->setChecked(true);
    FFrom = p.FitMin;
    FTo = p.FitMax;
    FFromShown = FitRangeText(FFrom);
    FToShown = FitRangeText(FTo);
    edFrom->setText(FFromShown);
    edTo->setText(FToShown);
    (p.ViewAll ? rbViewAxis : rbViewData)->setChecked(true);
    {
        // Blocked so that the valueChanged handler does not switch buttons and visibility halfway
        // through loading; the radio button is set just below, also when the degree did not
        // change.
        const QSignalBlocker block(seDegree);
        seDegree->setValue(std::clamp(int(p.FitOrder), 1, FitOrderRange.Max));
    }
    (seDegree->value() == 1 ? rbLinear : rbPoly)->setChecked(true);
    edWidth->SetValue(p.LWidth);
    btColor->SetColor(p.LColor);
    const int at = f.CurveID >= 0 ? cbCurve->findData(f.CurveID) : -1;
    cbCurve->setCurrentIndex(at > 0 ? at : 0);
    UpdateControls();
}

// Changes visibility only: a hidden control keeps its value and StoreControls still stores it, for
// instance the section limits while the whole data range is used.
void TFitDialog::UpdateControls()
{
    const bool poly = rbPoly->isChecked();
    lbDegree->setVisible(poly);
    seDegree->setVisible(poly);
    FSection->setVisible(rbSection->isChecked());
    gbView->setVisible(gXScale->checkedId() == stLin && gYScale->checkedId() == stLin);
}

int TFitDialog::ChosenCurveID() const
{
    return cbCurve->currentIndex() > 0 ? cbCurve->currentData().toInt() : -1;
}

// Takes the scales from the axes of the chosen curve, replacing what was selected before. Calling
// setChecked does not send idClicked, so UpdateControls has to be called here.
void TFitDialog::CurveChosen()
{
    TCurveItem *c = CurveOf(FChart, ChosenCurveID());
    if (!c)
        return;
    auto axis = [this](int AID) {
        return FChart ? dynamic_cast<TAxisItem *>(FChart->GetItemFromID(AID)) : nullptr;
    };
    rbXScale[FitScaleOf(axis(c->XAxID))]->setChecked(true);
    rbYScale[FitScaleOf(axis(c->YAxID))]->setChecked(true);
    UpdateControls();
}

// Only the text of the field changes; the limit is read from it later by ReadLimit. A curve found
// by CurveOf implies that FChart is not null, so the axis lookup needs no test of its own.
void TFitDialog::SetFromAxis(bool AMax)
{
    TCurveItem *c = CurveOf(FChart, ChosenCurveID());
    if (!c) {
        ErrorBox(_("No assigned curve data found!"));
        return;
    }
    auto *x = dynamic_cast<TAxisItem *>(FChart->GetItemFromID(c->XAxID));
    if (!x) {
        ErrorBox(_("No assigned axis found!"));
        return;
    }
    (AMax ? edTo : edFrom)->setText(FitRangeText(AMax ? x->MaxVal : x->MinVal));
}

// Returns true with AValue untouched when the text is the one shown, so the caller must preset
// AValue with the exact number. With 1/3 shown as 0.3333333333 an unedited field keeps 1/3, while
// editing it to 0.33 gives 0.33. A text that does not parse returns false and also leaves AValue
// alone.
bool TFitDialog::ReadLimit(QLineEdit *AEdit, const QString &AShown, double &AValue, bool AReport)
{
    if (AEdit->text() == AShown)
        return true; // a value shown rounded keeps its digits until it is edited
    double x = 0;
    if (ParseFieldText(AEdit->text(), UserDecimalSeparator(), x)) {
        AValue = x;
        return true;
    }
    if (AReport) {
        QApplication::beep();
        AEdit->setFocus();
        AEdit->selectAll();
    }
    return false;
}

// Writes the controls into f, which is either the caller's item or FFit itself. For the caller's
// item an unchanged style comes from FFit, so one brought in by a template arrives even if the
// list cannot show it.
void TFitDialog::StoreControls(TFitItem &f)
{
    f.SetDescription(edName->text());
    f.SetVisible(cbVisible->isChecked());
    TFitProperties &p = f.Properties;
    // A style the list cannot show (none) stays unless the user picks one.
    if (cbStyle->currentIndex() != FShownStyle)
        p.LStyle = TLineStyle(cbStyle->currentIndex() + 1);
    else if (FFit && &f != FFit.get())
        p.LStyle = FFit->Properties.LStyle;
    p.FitAll = rbFitAll->isChecked();
    // Preset for ReadLimit: an unedited or unreadable text leaves the earlier limit. Unreadable
    // text can get here because CanClose checks the limits only for a section, and the template
    // methods do not check them.
    double from = FFrom, to = FTo;
    ReadLimit(edFrom, FFromShown, from, false);
    ReadLimit(edTo, FToShown, to, false);
    p.FitMin = from;
    p.FitMax = to;
    p.ViewAll = rbViewAxis->isChecked();
    p.XScale = TScaleType(std::max(0, gXScale->checkedId()));
    p.YScale = TScaleType(std::max(0, gYScale->checkedId()));
    // A fit without degree (none computed) keeps it until the user chooses one.
    const int shownDegree =
        std::clamp(int(FFit ? FFit->Properties.FitOrder : p.FitOrder), 1, FitOrderRange.Max);
    // A degree of 0 is shown as 1; if the box still holds 1, the 0 is written back, and with 3 in
    // the box 3 is stored.
    if (seDegree->value() != shownDegree || !FFit)
        p.FitOrder = seDegree->value();
    else
        p.FitOrder = FFit->Properties.FitOrder;
    edWidth->Check(false);
    p.LWidth = edWidth->Value();
    p.LColor = btColor->Color();
    if (ChosenCurveID() >= 0)
        f.CurveID = ChosenCurveID();
}

void TFitDialog::Store(TFitItem &AFit)
{
    const TFitProperties old = AFit.Properties;
    const int oldCurve = AFit.CurveID;
    StoreControls(AFit);
    // Everything the computation reads; colour, name and visibility are not among it.
    const TFitProperties &p = AFit.Properties;
    // The limits are compared exactly. This works because ReadLimit leaves the unrounded number
    // for an untouched field, so pressing OK without edits does not count a limit as changed.
    if (p.FitMin != old.FitMin || p.FitMax != old.FitMax || p.LWidth != old.LWidth ||
        p.LStyle != old.LStyle || p.XScale != old.XScale || p.YScale != old.YScale ||
        p.FitAll != old.FitAll || p.ViewAll != old.ViewAll || p.FitOrder != old.FitOrder ||
        AFit.CurveID != oldCurve)
        AFit.Reset();
}

bool TFitDialog::CanClose()
{
    if (ChosenCurveID() < 0) {
        ErrorBox(_("Please select the data curve!"), TopRightOf(cbCurve));
        cbCurve->setFocus();
        return false;
    }
    // The limit fields are hidden unless a section is used, so they are checked only then. The
    // test stops at the first bad one, which gets the focus. The value in x is dropped, since
    // StoreControls reads the fields again.
    if (rbSection->isChecked()) {
        double x = 0;
        if (!ReadLimit(edFrom, FFromShown, x, true) || !ReadLimit(edTo, FToShown, x, true))
            return false;
    }
    return true;
}

void TFitDialog::LoadTemplate()
{
    if (!FFit)
        return;
    // The current entries go into the copy first, so whatever the template leaves alone shows the
    // user's entries again and not the values from Prepare.
    StoreControls(*FFit);
    if (!LoadTemplateInto(*FFit, fitTemplate, Settings().Template))
        return;
    ShowFit(*FFit);
}

void TFitDialog::SaveTemplate()
{
    if (!FFit)
        return;
    // The template is written from the copy, so saving one and then cancelling the dialog leaves
    // the caller's item unchanged.
    StoreControls(*FFit);
    SaveTemplateFrom(*FFit, fitTemplate, Settings().Template);
}
