/*
 * Edits a chart's name, area, spacing, border, background and visibility in a modal dialog.
 * Execute runs the sequence: Prepare sets units and limits and fills the controls through
 * ShowChart, Store writes them back after OK, and Finish ends the run either way. UpdateControls
 * keeps dependent controls and the small preview in step with the check boxes and the background
 * colour. Templates reuse the same two paths: loading ends in ShowChart, and saving runs Store on
 * a copy of the chart.
 */
#include "app/dialogs/chartdialog.h"

#include "app/controls/colorbutton.h"
#include "app/controls/numedit.h"
#include "app/controls/templatebuttons.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/canvas.h"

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
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Range tags of the length fields (rows of UnitRanges).
enum { tagLineWidth = 0, tagSpace = 2, tagCoordinate = 4, tagSize = 5 };

// Loading and saving share this descriptor, so a change to one of its strings affects both
// directions and may matter for templates already on disk.
const TTemplateKind chartTemplate{"Tavex chart template",
                                  "Load Tavex chart template",
                                  "Save Tavex chart template",
                                  QStringLiteral("tvd"),
                                  QStringLiteral("Tavex-Chart-Template"),
                                  QStringLiteral("Chart")};

// The look of the chart's background and border in small.
class TChartPreview : public QWidget
{
public:
    explicit TChartPreview(QWidget *AParent) : QWidget(AParent) { setFixedSize(64, 40); }
    TColor Fill = clWhite;
    bool Outline = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // A negative colour has no paintable value, so it is drawn as white.
        p.fillRect(rect(), ToQColor(Fill < 0 ? clWhite : Fill));
        if (Outline) {
            p.setPen(QPen(Qt::black, 2));
            // The two-pixel pen straddles the rectangle's edge, so the inset of 1 keeps the whole
            // outline inside the widget instead of clipping its outer half.
            p.drawRect(rect().adjusted(1, 1, -1, -1));
        }
    }
};

// Puts a length field, its up/down control and a unit label into one widget, so that a form row
// can hold them as a single field.
QWidget *WithUnit(TNumEdit *AEdit, QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(WithUpDown(AEdit));
    auto *unit = new QLabel(box);
    // The label is still empty here; reserving the width of "inch" keeps the row from shifting
    // when the unit text changes.
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("inch")) + 4);
    MarkUnitLabel(unit);
    h->addWidget(unit);
    h->addStretch();
    // The form layout makes this box the buddy of the row's label, so the box must pass the focus
    // on to the edit for the label's shortcut to reach it.
    box->setFocusProxy(AEdit);
    return box;
}

} // namespace

TChartDialog::TChartDialog(QWidget *AParent) : TDialog(AParent)
{
    SetHasTemplates(true);
    BuildControls();
}

TChartDialog::~TChartDialog() = default;

// Creates a length field whose tag picks its row of limits. The dialog is only its first parent:
// placing it in a layout moves it into a group, where Store still finds it by a recursive child
// search.
TNumEdit *TChartDialog::Field(int ATag)
{
    auto *e = new TNumEdit(this);
    e->SetUnitTag(ATag);
    e->setMinimumWidth(64);
    e->setMaximumWidth(80);
    return e;
}

void TChartDialog::BuildControls()
{
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *lbName = new QLabel(_("&Name of chart:"), this);
    edName = new QLineEdit(this);
    lbName->setBuddy(edName);
    top->addWidget(lbName);
    top->addWidget(edName, 1);
    v->addLayout(top);

    auto *grid = new QGridLayout;
    v->addLayout(grid);
    // A group of two length fields, one form row each.
    auto pair = [this](const QString &ATitle, const QString &AFirst, TNumEdit *&AEdit1,
                       const QString &ASecond, TNumEdit *&AEdit2, int ATag) {
        auto *g = new QGroupBox(ATitle, this);
        auto *f = new QFormLayout(g);
        // The edits are passed as references to pointers, so these assignments set the dialog's
        // own members.
        AEdit1 = Field(ATag);
        AEdit2 = Field(ATag);
        f->addRow(AFirst, WithUnit(AEdit1, g));
        f->addRow(ASecond, WithUnit(AEdit2, g));
        return g;
    };
    grid->addWidget(pair(_("Position"), _("&Left:"), edLeft, _("Botto&m:"), edBottom, tagCoordinate), 0, 0);
    grid->addWidget(pair(_("Size"), _("&Width:"), edWidth, _("&Height:"), edHeight, tagSize), 0, 1);
    grid->addWidget(pair(_("Default boundary area"), _("Left and &right:"), edXChart, _("Bottom and &top:"),
                         edYChart, tagSpace),
                    1, 0);
    grid->addWidget(pair(_("Boundary area for axis labeling"), _("L&eft and right:"), edXAxis,
                         _("B&ottom and top:"), edYAxis, tagSpace),
                    1, 1);

    auto *gbBorder = new QGroupBox(_("Border"), this);
    auto *vb = new QVBoxLayout(gbBorder);
    cbBorder = new QCheckBox(_("Vi&sible"), gbBorder);
    vb->addWidget(cbBorder);
    // The three border rows share this container so that UpdateControls can hide or show them,
    // labels included, with one call.
    FBorderRows = new QWidget(gbBorder);
    auto *fb = new QFormLayout(FBorderRows);
    fb->setContentsMargins(0, 0, 0, 0);
    edBorderWidth = Field(tagLineWidth);
    fb->addRow(_("Wi&dth:"), WithUnit(edBorderWidth, FBorderRows));
    cbBorderStyle = new QComboBox(FBorderRows);
    cbBorderStyle->addItems({_("Solid"), _("Dashed"), _("Dotted")});
    fb->addRow(_("St&yle:"), cbBorderStyle);
    btBorderColor = new TColorButton(FBorderRows);
    fb->addRow(_("&Color:"), btBorderColor);
    vb->addWidget(FBorderRows);
    vb->addStretch();
    grid->addWidget(gbBorder, 2, 0);

    auto *gbBack = new QGroupBox(_("Background color"), this);
    auto *vg = new QVBoxLayout(gbBack);
    cbTransparent = new QCheckBox(_("Tr&ansparent"), gbBack);
    vg->addWidget(cbTransparent);
    auto *hg = new QHBoxLayout;
    btBackground = new TColorButton(gbBack);
    btBackground->setToolTip(_("Background color"));
    FPreview = new TChartPreview(gbBack);
    hg->addWidget(btBackground);
    hg->addWidget(FPreview);
    hg->addStretch();
    vg->addLayout(hg);
    vg->addStretch();
    grid->addWidget(gbBack, 2, 1);

    connect(cbBorder, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(cbTransparent, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(btBackground, &TColorButton::ColorChanged, this, [this] { UpdateControls(); });

    // The call also creates the visibility box and the two template buttons, so the tool tips can
    // only be set after it.
    v->addLayout(MakeTemplateRow(cbVisible, btLoad, btSave));
    btLoad->setToolTip(_("Load chart settings from template"));
    btSave->setToolTip(_("Save chart settings as template"));
    ResolveBuddies(this);
}

void TChartDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Chart"));
}

// Readies the dialog for one chart without running it. The chart is borrowed, not owned, and has
// to stay alive while the dialog works on it, because the template actions use FChart too.
void TChartDialog::Prepare(bool New, TChart &AChart)
{
    FChart = &AChart;
    setWindowTitle(New ? _("Create new chart") : _("Edit chart"));
    TSheet *sheet = AChart.ParentSheet();
    // A chart without a sheet is edited in metric units, with a white sheet colour and without the
    // sheet's size limits.
    ApplyUnit(this, sheet ? sheet->PlotUnit() : puMetric);
    if (sheet)
        for (auto [edit, height] : {std::pair{edWidth, false}, {edHeight, true}}) {
            const TUnitRange r = sheet->ChartSizeRange(height);
            edit->SetRange(r.Min, r.Max, r.Decimals);
        }
    // Has to be set before ShowChart, which uses it for a transparent chart's colour button and
    // preview.
    FSheetColor = sheet ? sheet->SheetColor() : clWhite;
    ShowChart(AChart);
    edName->setFocus();
}

bool TChartDialog::Execute(bool New, TChart &AChart)
{
    Prepare(New, AChart);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    // Store must come before Finish and only after OK, so that a cancelled dialog writes none of
    // its control values to the chart.
    if (ok)
        Store(AChart);
    Finish();
    return ok;
}

// Fills the controls from a chart, both when the dialog is prepared and after a template has been
// loaded.
void TChartDialog::ShowChart(const TChart &AChart)
{
    edName->setText(AChart.FChartDesc);
    const TFloatArea &a = AChart.Area();
    edLeft->SetValue(a.Left);
    edBottom->SetValue(a.Bottom);
    edWidth->SetValue(a.Width);
    edHeight->SetValue(a.Height);
    edXChart->SetValue(AChart.XChartSpace);
    edYChart->SetValue(AChart.YChartSpace);
    edXAxis->SetValue(AChart.XAxisSpace);
    edYAxis->SetValue(AChart.YAxisSpace);
    cbVisible->setChecked(AChart.Visible());
    const TColor back = AChart.ChartColor();
    // Keeps SetColor from triggering UpdateControls halfway through. The check boxes are not
    // blocked and may still trigger it, so the call at the end is what settles the final state.
    const QSignalBlocker block(btBackground);
    cbTransparent->setChecked(back < 0);
    // A transparent chart has no colour of its own, so the button starts from the sheet colour,
    // which is then the first choice when the user clears the Transparent box.
    btBackground->SetColor(back < 0 ? FSheetColor : back);
    const TChartBorder &b = AChart.Border();
    cbBorder->setChecked(b.Visible);
    edBorderWidth->SetValue(b.LnWidth);
    btBorderColor->SetColor(b.LColor);
    // The list index is the style value minus one, and Store adds the one back: style 3 selects
    // index 2, Dotted. Values outside 1 to 3 are clamped to the nearest entry, so 0 shows as Solid
    // and would be stored as 1.
    cbBorderStyle->setCurrentIndex(std::clamp(int(b.LStyle) - 1, 0, 2));
    UpdateControls();
}

void TChartDialog::UpdateControls()
{
    FBorderRows->setVisible(cbBorder->isChecked());
    // Must come before PreviewColor, which takes the button's enabled state as the sign that the
    // chart is not transparent.
    btBackground->setEnabled(!cbTransparent->isChecked());
    // The cast relies on BuildControls having put a TChartPreview into FPreview.
    auto *preview = static_cast<TChartPreview *>(FPreview);
    preview->Fill = PreviewColor();
    preview->Outline = PreviewOutlined();
    preview->update();
}

TColor TChartDialog::PreviewColor() const
{
    return btBackground->isEnabled() ? btBackground->Color() : FSheetColor;
}

bool TChartDialog::PreviewOutlined() const
{
    return cbBorder->isChecked();
}

// Writes the controls into the given chart and touches no other, which lets SaveTemplate use it on
// a copy.
void TChartDialog::Store(TChart &AChart)
{
    // Every numeric field is checked before the first value is read, including those nested in
    // group boxes.
    for (TNumEdit *e : findChildren<TNumEdit *>())
        e->Check(false);
    AChart.SetChartDesc(edName->text());
    AChart.SetArea(FloatArea(edLeft->Value(), edBottom->Value(), edWidth->Value(), edHeight->Value()));
    // Compared before the assignments below overwrite the old spaces; afterwards the two sides
    // would always look equal.
    const bool axisSpaces = AChart.XAxisSpace != edXAxis->Value() || AChart.YAxisSpace != edYAxis->Value();
    AChart.XChartSpace = edXChart->Value();
    AChart.YChartSpace = edYChart->Value();
    AChart.XAxisSpace = edXAxis->Value();
    AChart.YAxisSpace = edYAxis->Value();
    // Transparency is stored as the colour clNone rather than as a flag of its own; ShowChart
    // reads a negative colour back as transparent.
    AChart.SetChartColor(cbTransparent->isChecked() ? clNone : btBackground->Color());
    AChart.SetVisible(cbVisible->isChecked());
    TChartBorder b;
    b.Visible = cbBorder->isChecked();
    b.LnWidth = edBorderWidth->Value();
    b.LColor = btBorderColor->Color();
    b.LStyle = TLineStyle(cbBorderStyle->currentIndex() + 1);
    AChart.SetBorder(b);
    // The axes are stacked anew by the labelling space only when that space changed: an untouched
    // OK keeps offsets the user gave single axes.
    if (axisSpaces) {
        // The spaces cross over: horizontal axes are stacked below or above the plot and so use
        // the Y space, vertical axes the X space.
        AChart.SetAxesOffset(atHorz, AChart.YAxisSpace);
        AChart.SetAxesOffset(atVert, AChart.XAxisSpace);
    }
    // Comes last, once the area and all four spaces have their new values.
    AChart.SetInnerArea();
}

void TChartDialog::LoadTemplate()
{
    if (!FChart)
        return;
    // A template may carry the identity of the chart it was saved from, so the chart's own ID is
    // kept here and put back after loading.
    const int id = FChart->ChartID();
    const bool loaded = LoadTemplateInto(*FChart, chartTemplate, Settings().Template);
    // Also after a file that broke off part-way: its identity may have been read already.
    FChart->FID = id;
    // The controls are refilled only after a successful load; otherwise they keep what the user
    // had entered.
    if (loaded)
        ShowChart(*FChart);
}

void TChartDialog::SaveTemplate()
{
    if (!FChart)
        return;
    // The template holds what the dialog shows; the chart itself changes only with OK.
    std::unique_ptr<TChart> copy = TChart::CreateFrom(*FChart);
    copy->FID = FChart->ChartID();
    // Puts the current entries into the copy, so the template includes edits that have not been
    // confirmed with OK.
    Store(*copy);
    SaveTemplateFrom(*copy, chartTemplate, Settings().Template);
}
