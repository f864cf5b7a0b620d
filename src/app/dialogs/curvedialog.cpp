/*
 * Moves a data curve's settings into controls and, once the dialog is accepted, back into the
 * curve. Prepare takes a working copy of the curve and its table and lets ShowCurve fill the
 * controls; StoreControls is the way back, used by Store for the real curve and by the template
 * commands for the copy. Store also decides whether computed results must go, by comparing the
 * curve before and after and by the flag that EditData sets. Prepare has to come first, because
 * Store relies on the table, join mode and style it recorded; Finish then releases the copy and
 * the table.
 */
#include "app/dialogs/curvedialog.h"

#include "app/controls/axisselect.h"
#include "app/controls/colorbutton.h"
#include "app/controls/numedit.h"
#include "app/controls/templatebuttons.h"
#include "app/dialogs/datadialog.h"
#include "model/alignrange.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/canvas.h"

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
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Range tags of the length fields (rows of UnitRanges).
enum { tagLineWidth = 0, tagSize = 3 };

// Loading and saving pass this same record, so a change here reaches both directions at once.
const TTemplateKind curveTemplate{
    "Tavex data curve template", "Load Tavex data curve template",       "Save Tavex data curve template",
    QStringLiteral("tvc"),       QStringLiteral("Tavex-Curve-Template"), QStringLiteral("Curve")};

// The smoothing goes in steps of 5 above 9, where single steps would take the user too long.
class TSmoothSpin final : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    // The step size follows the value before the step: 9 goes up to 10, 10 goes up to 15, and 10
    // goes down to 5. Several steps at once are multiplied, so two steps up from 20 give 30.
    // setValue keeps the result inside the range of the box.
    void stepBy(int ASteps) override { setValue(value() + ASteps * (value() > 9 ? 5 : 1)); }
};

// The glyph of a symbol button: the mark as the plot draws it, filled or open.
QIcon SymbolIcon(TSymbolType AType, const QColor &AInk)
{
    // Must agree with the icon size set on the symbol buttons in BuildControls, or the glyph gets
    // scaled.
    const int s = 16;
    QPixmap pm(s, s);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AInk, 1.4));
    // Relies on the order of TSymbolType: the filled marks come first and stDelta is the last of
    // them. A new filled type placed after it would be drawn open.
    const bool filled = AType <= stDelta;
    p.setBrush(filled ? QBrush(AInk) : Qt::NoBrush);
    const QPointF c(s / 2.0, s / 2.0);
    // Around the centre (8, 8) this reaches from 2.5 to 13.5; half the pen width of 1.4 adds 0.7
    // on each side, so the outline stays within the 16 pixels.
    const double r = 5.5;
    QPolygonF poly;
    switch (AType) {
    case stDot:
    case stCircle:
        p.drawEllipse(c, r - 1, r - 1);
        break;
    case stDiamond:
    case stODiamond:
        poly << QPointF(c.x(), c.y() - r) << QPointF(c.x() + r, c.y()) << QPointF(c.x(), c.y() + r)
             << QPointF(c.x() - r, c.y());
        break;
    case stTriangle:
    case stOTriangle:
        // Pixel y grows downward, so the tip lies at 2.5 and the base at 8 + 3.85 = 11.85. The
        // delta further down is the same shape mirrored, with its tip at the bottom.
        poly << QPointF(c.x(), c.y() - r) << QPointF(c.x() + r, c.y() + r * 0.7)
             << QPointF(c.x() - r, c.y() + r * 0.7);
        break;
    case stSquare:
    case stOSquare:
        p.drawRect(QRectF(c.x() - r + 1, c.y() - r + 1, 2 * r - 2, 2 * r - 2));
        break;
    case stDelta:
    case stODelta:
        poly << QPointF(c.x(), c.y() + r) << QPointF(c.x() + r, c.y() - r * 0.7)
             << QPointF(c.x() - r, c.y() - r * 0.7);
        break;
    case stPlus:
        p.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        break;
    case stCross:
        p.drawLine(QPointF(c.x() - r + 1, c.y() - r + 1), QPointF(c.x() + r - 1, c.y() + r - 1));
        p.drawLine(QPointF(c.x() - r + 1, c.y() + r - 1), QPointF(c.x() + r - 1, c.y() - r + 1));
        break;
    default:
        break;
    }
    // Only the diamond and triangle shapes fill the polygon; the other marks have painted
    // themselves by now and leave it empty. drawPolygon closes the outline, so the first corner
    // needs no repeating.
    if (!poly.isEmpty())
        p.drawPolygon(poly);
    return QIcon(pm);
}

// Puts an edit and its unit label into one row widget. The layout makes the row the parent of the
// edit, so hiding the row hides both, which UpdateControls uses for the symbol size.
QWidget *WithUnit(TNumEdit *AEdit, QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(AEdit);
    auto *unit = new QLabel(box);
    // Reserves room for "inch" so that a shorter unit text does not make the row narrower.
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("inch")) + 4);
    MarkUnitLabel(unit);
    h->addWidget(unit);
    // A label's buddy can be the whole row: focus given to the row by the shortcut is handed on to
    // the edit.
    box->setFocusProxy(AEdit);
    return box;
}

// Gives null for a missing chart, for the negative ID of an empty axis choice, and for an ID that
// belongs to an item other than an axis, so callers need just one test.
TAxisItem *AxisOf(TChart *AChart, int AID)
{
    return AChart && AID >= 0 ? dynamic_cast<TAxisItem *>(AChart->GetItemFromID(AID)) : nullptr;
}

} // namespace

TCurveDialog::TCurveDialog(QWidget *AParent) : TDialog(AParent)
{
    SetHasTemplates(true);
    BuildControls();
    setWindowTitle(_("Properties of data curve"));
}

// Defined here because the header knows TCurveItem only by a forward declaration, while destroying
// the unique_ptr to it needs the complete type.
TCurveDialog::~TCurveDialog() = default;

// The edit starts as a child of the dialog and may move into a row later. Either way it stays a
// descendant, which is how StoreControls finds it. The tag selects the length range.
TNumEdit *TCurveDialog::NumField(int ATag)
{
    auto *e = new TNumEdit(this);
    e->SetUnitTag(ATag);
    e->setMinimumWidth(60);
    e->setMaximumWidth(76);
    return e;
}

// Creates the controls once; values come later from ShowCurve. The button groups are wired to
// idClicked, which reports clicks and not changes made by code, so ShowCurve has to call
// UpdateControls itself.
void TCurveDialog::BuildControls()
{
    auto *v = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *lbName = new QLabel(_("&Name of curve:"), this);
    edName = new QLineEdit(this);
    lbName->setBuddy(edName);
    btData = new QPushButton(_("&Edit data"), this);
    connect(btData, &QPushButton::clicked, this, [this] { EditData(); });
    top->addWidget(lbName);
    top->addWidget(edName, 1);
    top->addWidget(btData);
    v->addLayout(top);

    // Axes
    auto *gbAxes = new QGroupBox(this);
    auto *ga = new QGridLayout(gbAxes);
    cbXAxis = new QComboBox(gbAxes);
    cbYAxis = new QComboBox(gbAxes);
    // The width of the lists follows the fixed minimum of 14 characters and not their entries, so
    // a long axis name cannot widen the dialog.
    for (QComboBox *cb : {cbXAxis, cbYAxis}) {
        cb->setMinimumContentsLength(14);
        cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    cbAlignX = new QCheckBox(_("Align range"), gbAxes);
    cbAlignY = new QCheckBox(_("Align range"), gbAxes);
    auto *lbX = new QLabel(_("Select &X axis"), gbAxes);
    auto *lbY = new QLabel(_("Select &Y axis"), gbAxes);
    lbX->setBuddy(cbXAxis);
    lbY->setBuddy(cbYAxis);
    ga->addWidget(lbX, 0, 0);
    ga->addWidget(cbXAxis, 1, 0);
    ga->addWidget(cbAlignX, 2, 0);
    ga->addWidget(lbY, 0, 1);
    ga->addWidget(cbYAxis, 1, 1);
    ga->addWidget(cbAlignY, 2, 1);
    // Only the X list is watched, since the time-series state and the X error box depend on that
    // axis alone.
    connect(cbXAxis, &QComboBox::currentIndexChanged, this, [this] { XAxisChanged(); });
    v->addWidget(gbAxes);

    auto *columns = new QHBoxLayout;
    v->addLayout(columns);

    // Symbol
    auto *gbSymbol = new QGroupBox(_("Symbol"), this);
    auto *vs = new QVBoxLayout(gbSymbol);
    auto *gs = new QGridLayout;
    gs->setSpacing(2);
    gSymbol = new QButtonGroup(this);
    const QColor ink = palette().color(QPalette::WindowText);
    // The button IDs equal the TSymbolType values, so a checked ID can be cast straight back to a
    // symbol. Two rows of six: symbol 7 lands in row 1, column 1.
    for (int i = 0; i < 12; ++i) {
        auto *b = new QToolButton(gbSymbol);
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setIcon(SymbolIcon(TSymbolType(i), ink));
        b->setIconSize(QSize(16, 16));
        btSymbol[i] = b;
        gSymbol->addButton(b, i);
        gs->addWidget(b, i / 6, i % 6);
    }
    vs->addLayout(gs);
    btSymbol[stNone] = new QToolButton(gbSymbol);
    btSymbol[stNone]->setCheckable(true);
    btSymbol[stNone]->setText(_("No symbol"));
    btSymbol[stNone]->setToolButtonStyle(Qt::ToolButtonTextOnly);
    gSymbol->addButton(btSymbol[stNone], stNone);
    vs->addWidget(btSymbol[stNone]);
    connect(gSymbol, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
    auto *fs = new QFormLayout;
    edSymSize = NumField(tagSize);
    FSymSizeRow = WithUnit(edSymSize, gbSymbol);
    lbSymSize = new QLabel(_("Si&ze:"), gbSymbol);
    lbSymSize->setBuddy(FSymSizeRow);
    fs->addRow(lbSymSize, FSymSizeRow);
    btSymColor = new TColorButton(gbSymbol);
    lbSymColor = new QLabel(_("Color:"), gbSymbol);
    fs->addRow(lbSymColor, btSymColor);
    vs->addLayout(fs);
    vs->addStretch();
    columns->addWidget(gbSymbol);

    // Joining line
    auto *gbJoin = new QGroupBox(_("Connect points"), this);
    auto *fj = new QFormLayout(gbJoin);
    gJoin = new QButtonGroup(this);
    const QString joinTexts[3] = {_("N&o connections"), _("&Linear connections"), _("S&pline function")};
    // Here too the ID is the value itself, a TJoinMode; the texts must stay in the order of that
    // enum.
    for (int i = 0; i < 3; ++i) {
        rbJoin[i] = new QRadioButton(joinTexts[i], gbJoin);
        gJoin->addButton(rbJoin[i], i);
        fj->addRow(rbJoin[i]);
    }
    // The controls are updated first so that the smoothing box is visible when it gets the focus.
    // The box is created further down, which is fine because the member is read at the click.
    connect(gJoin, &QButtonGroup::idClicked, this, [this](int id) {
        UpdateControls();
        if (id == jmSpline)
            seSmooth->setFocus();
    });
    edLnWidth = NumField(tagLineWidth);
    fj->addRow(_("Line &width:"), WithUnit(edLnWidth, gbJoin));
    cbStyle = new QComboBox(gbJoin);
    // The order is part of the mapping: a line style is the entry's index plus one, so "Dashed" at
    // index 1 stands for style value 2.
    cbStyle->addItems({_("Solid"), _("Dashed"), _("Dotted")});
    fj->addRow(_("St&yle:"), cbStyle);
    btLnColor = new TColorButton(gbJoin);
    fj->addRow(_("Color:"), btLnColor);
    seSmooth = new TSmoothSpin(gbJoin);
    seSmooth->setRange(SmoothRange.Min, SmoothRange.Max);
    lbSmooth = new QLabel(_("S&moothing:"), gbJoin);
    lbSmooth->setBuddy(seSmooth);
    fj->addRow(lbSmooth, seSmooth);
    columns->addWidget(gbJoin);

    // Error bars
    auto *gbErr = new QGroupBox(_("Show error bars"), this);
    auto *fe = new QFormLayout(gbErr);
    cbErrX = new QCheckBox(_("X e&rror bars"), gbErr);
    cbErrY = new QCheckBox(_("Y error b&ars"), gbErr);
    fe->addRow(cbErrX);
    fe->addRow(cbErrY);
    edErrWidth = NumField(tagLineWidth);
    fe->addRow(_("Line w&idth:"), WithUnit(edErrWidth, gbErr));
    btErrColor = new TColorButton(gbErr);
    fe->addRow(_("Color:"), btErrColor);
    columns->addWidget(gbErr);

    v->addLayout(MakeTemplateRow(cbVisible, btLoad, btSave));
    ResolveBuddies(this);
}

void TCurveDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Curve"));
}

// The chart must be known before ShowCurve, which fills the axis lists from it. The table is
// copied as well, so edited data stays in the dialog until Store and a Cancel leaves the curve
// alone.
void TCurveDialog::Prepare(TCurveItem &ACurve)
{
    FCurve = TCurveItem::CreateFrom(ACurve);
    FChart = ACurve.ParentChart();
    ShowItemHead(ACurve, _("Curve"), QStringLiteral("Curve"));
    FDataTitle = SafeFormat(_("%1 of %2"), {ACurve.Description(), FChart ? FChart->ChartDesc() : QString()});
    FDataTable = ACurve.DataTable;
    FDataChanged = false;
    cbAlignX->setChecked(false);
    cbAlignY->setChecked(false);
    ShowCurve(ACurve);
}

// Finish runs after OK and Cancel alike; the curve is written only in between, after OK.
bool TCurveDialog::Execute(TCurveItem &ACurve)
{
    Prepare(ACurve);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    if (ok)
        Store(ACurve);
    Finish();
    return ok;
}

// With the working copy gone, the template commands return at once until the next Prepare.
void TCurveDialog::Finish()
{
    FCurve.reset();
    FDataTable = TDataTable();
}

// Runs for the real curve in Prepare and for the working copy after a template was loaded, so it
// must set every control that StoreControls reads.
void TCurveDialog::ShowCurve(const TCurveItem &ACurve)
{
    // The cast is for reading only; nothing below assigns to the curve.
    TCurveItem &c = const_cast<TCurveItem &>(ACurve);
    edName->setText(c.IsNew() ? QString() : c.Description());
    cbVisible->setChecked(c.Visible());
    {
        // The time-series check follows below, once for the final choice.
        const QSignalBlocker block(cbXAxis);
        FillAxisList(cbXAxis, FChart, atHorz, c.XAxID);
    }
    FillAxisList(cbYAxis, FChart, atVert, c.YAxID);
    XAxisChanged();

    const TCurveProperties &p = c.Properties;
    // The value indexes a fixed array of 13 buttons, so a number outside it is limited first: 15
    // would check "No symbol".
    btSymbol[std::clamp(int(p.SymType), 0, int(stNone))]->setChecked(true);
    edSymSize->SetValue(p.SymSize);
    FJoinMode = TJoinMode(std::clamp(int(p.JoinMode), 0, 2));
    rbJoin[FJoinMode]->setChecked(true);
    // For lines, style value 2 shows entry 1; a value of 5 is limited to entry 2. The true value
    // is kept beside it, so StoreControls can write 5 back when the user leaves the list alone.
    FShownStyle = FJoinMode == jmLine ? std::clamp(int(p.LStyle) - 1, 0, 2) : 0;
    FShownLStyle = p.LStyle;
    cbStyle->setCurrentIndex(FShownStyle);
    cbErrX->setChecked(p.ErrorBars.contains(ebShowX));
    cbErrY->setChecked(p.ErrorBars.contains(ebShowY));
    seSmooth->setValue(std::clamp(int(p.SmoothFactor), SmoothRange.Min, SmoothRange.Max));
    edLnWidth->SetValue(p.LWidth);
    edErrWidth->SetValue(p.EWidth);
    btLnColor->SetColor(p.LColor);
    btSymColor->SetColor(p.MColor);
    btErrColor->SetColor(p.EColor);
    UpdateControls();
}

// Derives what is visible and enabled from the checked buttons alone, so it can be called at any
// time after a change to them.
void TCurveDialog::UpdateControls()
{
    const bool symbol = gSymbol->checkedId() >= 0 && gSymbol->checkedId() != stNone;
    for (QWidget *w : std::initializer_list<QWidget *>{lbSymSize, FSymSizeRow, lbSymColor, btSymColor})
        w->setVisible(symbol);
    // No checked button gives -1, which is treated as 0, no connections.
    const int join = std::max(0, gJoin->checkedId());
    // Leaving the line join resets the list to "Solid", and coming back does not bring an earlier
    // choice such as "Dashed" back.
    if (join != jmLine)
        cbStyle->setCurrentIndex(0);
    cbStyle->setEnabled(join == jmLine);
    lbSmooth->setVisible(join == jmSpline);
    seSmooth->setVisible(join == jmSpline);
}

// The flag is also handed to the data editor, which leaves out X errors for a time axis. Hiding
// the box keeps its check mark, so the choice reappears when another axis is selected.
void TCurveDialog::XAxisChanged()
{
    const TAxisItem *x = AxisOf(FChart, SelectedAxisID(cbXAxis));
    FTimeSeries = x && x->ScaleType == stTime;
    cbErrX->setVisible(!FTimeSeries);
}

void TCurveDialog::StoreControls(TCurveItem &c)
{
    c.SetDescription(edName->text());
    c.SetVisible(cbVisible->isChecked());
    // The search covers nested widgets, so edits inside unit rows are included. It comes before
    // the first Value is read below.
    for (TNumEdit *e : findChildren<TNumEdit *>())
        e->Check(false);
    TCurveProperties &p = c.Properties;
    if (gSymbol->checkedId() >= 0)
        p.SymType = TSymbolType(gSymbol->checkedId());
    p.SymSize = edSymSize->Value();
    // Set before the style, whose test reads it. A spline with style 2 shows entry 0: left a
    // spline it keeps 2, but switched to lines it gets style 1, the "Solid" the user saw.
    p.JoinMode = TJoinMode(std::max(0, gJoin->checkedId()));
    // The list shows "Solid" for joins other than lines; a style it could not show stays as it was.
    if (cbStyle->currentIndex() != FShownStyle || (p.JoinMode == jmLine && FJoinMode != jmLine))
        p.LStyle = TLineStyle(cbStyle->currentIndex() + 1);
    else
        p.LStyle = FShownLStyle;
    p.ErrorBars.set(ebShowX, cbErrX->isChecked());
    p.ErrorBars.set(ebShowY, cbErrY->isChecked());
    p.SmoothFactor = seSmooth->value();
    p.LWidth = edLnWidth->Value();
    p.EWidth = edErrWidth->Value();
    p.LColor = btLnColor->Color();
    p.MColor = btSymColor->Color();
    p.EColor = btErrColor->Color();
    // "<not selected>" keeps what the curve had; OK is refused before that can matter.
    if (SelectedAxisID(cbXAxis) >= 0)
        c.XAxID = SelectedAxisID(cbXAxis);
    if (SelectedAxisID(cbYAxis) >= 0)
        c.YAxID = SelectedAxisID(cbYAxis);
}

// The old values are taken before StoreControls overwrites them. Changes of colour, width or name
// alone cause no Reset, so an expensive spline survives them.
void TCurveDialog::Store(TCurveItem &ACurve)
{
    const TJoinMode oldJoin = ACurve.Properties.JoinMode;
    const int oldSmooth = ACurve.Properties.SmoothFactor;
    const int oldX = ACurve.XAxID, oldY = ACurve.YAxID;
    StoreControls(ACurve);
    // The spline lies in the coordinates of the curve's axes, so moving the curve to another axis
    // counts as a change of its data; the decision to drop the spline comes after that.
    if (ACurve.XAxID != oldX || ACurve.YAxID != oldY)
        FDataChanged = true;
    if (ACurve.Properties.JoinMode != oldJoin || ACurve.Properties.SmoothFactor != oldSmooth || FDataChanged)
        ACurve.Reset();
    // After a mere change of axis the table is the unedited copy from Prepare, so assigning it
    // changes nothing, but the fits made from this curve are still updated.
    if (FDataChanged) {
        ACurve.DataTable = FDataTable;
        if (TChart *chart = ACurve.ParentChart())
            chart->UpdateFits(ACurve.ItemID());
    }
    AlignAxes(ACurve);
}

// Runs last in Store, so it sees the axes and the table just stored. Fewer than two points are
// left out because they span no range.
void TCurveDialog::AlignAxes(TCurveItem &ACurve)
{
    const bool alignX = cbAlignX->isChecked(), alignY = cbAlignY->isChecked();
    TChart *chart = ACurve.ParentChart();
    if (!chart || (!alignX && !alignY) || ACurve.DataTable.Data.size() < 2)
        return;
    chart->SetInnerArea();
    const TDataRange range = GetDataRange(ACurve.DataTable.Data);
    if (TAxisItem *x = alignX ? AxisOf(chart, ACurve.XAxID) : nullptr)
        AlignAxisRange(*x, range.X, CurveAlignMargin);
    if (TAxisItem *y = alignY ? AxisOf(chart, ACurve.YAxID) : nullptr)
        AlignAxisRange(*y, range.Y, CurveAlignMargin);
}

// Store counts on this check for OK. The template commands do not pass through it, so there an
// unselected axis can occur and leaves the copy's axis as it was.
bool TCurveDialog::CanClose()
{
    return CheckAxisLists(cbXAxis, cbYAxis);
}

void TCurveDialog::EditData()
{
    TDataDialog d(this);
    if (!IniName().isEmpty())
        d.LoadFromIni(IniName());
    bool align = false;
    // Kept for comparison: closing the editor with OK but without a real change must not count as
    // new data and cost the curve its spline.
    const TDataTable before = FDataTable;
    const bool ok = d.Execute(FDataTitle, true, FTimeSeries, align, FDataTable);
    // Saved after Cancel too, so the editor's settings outlive a discarded edit.
    d.SaveToIni();
    if (!ok)
        return;
    if (FDataTable != before)
        FDataChanged = true;
    cbAlignX->setChecked(align && SelectedAxisID(cbXAxis) >= 0);
    cbAlignY->setChecked(align && SelectedAxisID(cbYAxis) >= 0);
}

// The controls go into the copy first, because ShowCurve afterwards refills all of them from it; a
// name typed but not stored would be lost. If loading fails, the controls stay as they are.
void TCurveDialog::LoadTemplate()
{
    if (!FCurve)
        return;
    StoreControls(*FCurve);
    if (!LoadTemplateInto(*FCurve, curveTemplate, Settings().Template))
        return;
    ShowCurve(*FCurve);
}

// The template matches what the controls show. Edited data is not part of it, since StoreControls
// leaves the copy's table alone.
void TCurveDialog::SaveTemplate()
{
    if (!FCurve)
        return;
    StoreControls(*FCurve);
    SaveTemplateFrom(*FCurve, curveTemplate, Settings().Template);
}
