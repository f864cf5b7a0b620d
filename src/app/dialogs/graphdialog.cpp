/*
 * Serves three kinds of graph, bar graph, histogram and pie chart, with one set of controls,
 * showing the rows that fit the kind. Prepare notes the kind and the data table and fills the
 * controls, and Store writes the values into the item once OK has closed the dialog. Edited data
 * waits in FDataTable, marked by FDataEdited, until then. Last of all Store fits the ticked axes
 * to the data, which for a histogram means counting its classes on the new X axis first. Templates
 * pass through the working copy FGraph.
 */
#include "app/dialogs/graphdialog.h"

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

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Range tags of the length fields (rows of UnitRanges).
enum { tagLineWidth = 0, tagSize = 3, tagCoordinate = 4 };

// One description for all three kinds, so a file chosen on loading may hold another kind than the
// graph being edited; LoadTemplate deals with that.
const TTemplateKind graphTemplate{"Tavex graph template",
                                  "Load Tavex graph template",
                                  "Save Tavex graph template",
                                  QStringLiteral("tvg"),
                                  QStringLiteral("Tavex-Graph-Template"),
                                  QStringLiteral("Graph")};

// The fill and border of the graph as a small sample; hollow when transparent.
class TGraphPreview : public QFrame
{
public:
    using QFrame::QFrame;
    TColor Fill = clWhite, Border = clBlack;
    bool Hollow = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The 2 pixel pen is drawn astride the outline, so the rectangle is pulled in to keep the
        // border inside the widget: 48 by 28 leaves 43 by 23.
        const QRect r = rect().adjusted(2, 2, -3, -3);
        p.setPen(QPen(ToQColor(Border), 2));
        p.setBrush(Hollow ? QBrush(Qt::NoBrush) : QBrush(ToQColor(Fill)));
        p.drawRect(r);
    }
};

// Packs the edit and its unit label into one row widget. Adding the edit to the layout makes it a
// child of the row, which still lies below the dialog, so findChildren in StoreProperties reaches
// it.
QWidget *WithUnit(TNumEdit *AEdit, QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    AEdit->setMaximumWidth(80);
    h->addWidget(AEdit);
    auto *unit = new QLabel(box);
    // Reserves the width of "inch" for any unit, so the labels are not narrower when a shorter
    // unit is shown.
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("inch")) + 4);
    MarkUnitLabel(unit);
    h->addWidget(unit);
    h->addStretch();
    box->setFocusProxy(AEdit);
    return box;
}

// Has no default, so a compiler can warn when a new kind is missing here; the bar name after the
// switch also covers a value outside the enum.
QString GraphKindName(TGraphType AType)
{
    switch (AType) {
    case gtHisto:
        return _("Histogram");
    case gtPie:
        return _("Pie chart");
    case gtBar:
        break;
    }
    return _("Bar graph");
}

} // namespace

TGraphDialog::TGraphDialog(QWidget *AParent) : TDialog(AParent)
{
    SetHasTemplates(true);
    BuildControls();
}

TGraphDialog::~TGraphDialog() = default;

void TGraphDialog::BuildControls()
{
    auto *v = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    lbName = new QLabel(this);
    edName = new QLineEdit(this);
    edName->setMinimumWidth(200);
    lbName->setBuddy(edName);
    btData = new QPushButton(_("&Edit data"), this);
    connect(btData, &QPushButton::clicked, this, [this] { EditData(); });
    top->addWidget(lbName);
    top->addWidget(edName, 1);
    top->addWidget(btData);
    v->addLayout(top);

    FAxes = new QWidget(this);
    auto *axes = new QGridLayout(FAxes);
    axes->setContentsMargins(0, 0, 0, 0);
    auto *lbX = new QLabel(_("Select &X axis"), FAxes);
    auto *lbY = new QLabel(_("Select &Y axis"), FAxes);
    cbXAxis = new QComboBox(FAxes);
    cbYAxis = new QComboBox(FAxes);
    lbX->setBuddy(cbXAxis);
    lbY->setBuddy(cbYAxis);
    cbAlignX = new QCheckBox(_("Align range"), FAxes);
    cbAlignY = new QCheckBox(_("Align range"), FAxes);
    axes->addWidget(lbX, 0, 0);
    axes->addWidget(cbXAxis, 1, 0);
    axes->addWidget(cbAlignX, 2, 0);
    axes->addWidget(lbY, 0, 1);
    axes->addWidget(cbYAxis, 1, 1);
    axes->addWidget(cbAlignY, 2, 1);
    axes->setColumnStretch(0, 1);
    axes->setColumnStretch(1, 1);
    v->addWidget(FAxes);

    gbDesign = new QGroupBox(_("Design"), this);
    auto *fd = new QFormLayout(gbDesign);
    edLnWidth = new TNumEdit(gbDesign);
    edLnWidth->SetUnitTag(tagLineWidth);
    fd->addRow(_("Line &width:"), WithUnit(edLnWidth, gbDesign));
    cbTransparent = new QCheckBox(_("&Transparent"), gbDesign);
    fd->addRow(cbTransparent);
    auto *colours = new QHBoxLayout;
    btFill = new TColorButton(gbDesign);
    btFill->setToolTip(_("Background color"));
    auto *preview = new TGraphPreview(gbDesign);
    preview->setFixedSize(48, 28);
    FPreview = preview;
    colours->addWidget(btFill);
    colours->addWidget(FPreview);
    colours->addStretch();
    fd->addRow(_("Colors:"), colours);
    btBorder = new TColorButton(gbDesign);
    fd->addRow(_("Border:"), btBorder);
    // The check box changes the fill button as well as the sample and so goes through
    // UpdateControls; the two colours below affect the sample alone.
    connect(cbTransparent, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(btFill, &TColorButton::ColorChanged, this, [this] { UpdatePreview(); });
    connect(btBorder, &TColorButton::ColorChanged, this, [this] { UpdatePreview(); });

    FBarRows = new QWidget(gbDesign);
    auto *fb = new QFormLayout(FBarRows);
    fb->setContentsMargins(0, 0, 0, 0);
    edBarWidth = new TNumEdit(FBarRows);
    edBarWidth->SetUnitTag(tagSize);
    edBarOffset = new TNumEdit(FBarRows);
    edBarOffset->SetUnitTag(tagCoordinate);
    fb->addRow(_("Bar w&idth:"), WithUnit(edBarWidth, FBarRows));
    fb->addRow(_("Bar &offset:"), WithUnit(edBarOffset, FBarRows));
    fd->addRow(FBarRows);

    FHistoRow = new QWidget(gbDesign);
    auto *fh = new QFormLayout(FHistoRow);
    fh->setContentsMargins(0, 0, 0, 0);
    // A count of a few digits; stretched across the group it reads like a text field.
    fh->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    seStripes = new QSpinBox(FHistoRow);
    seStripes->setRange(StripesRange.Min, StripesRange.Max);
    fh->addRow(_("&Number of stripes for histogram:"), seStripes);
    fd->addRow(FHistoRow);
    v->addWidget(gbDesign);

    v->addLayout(MakeTemplateRow(cbVisible, btLoad, btSave));
    ResolveBuddies(this);
}

void TGraphDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Curve"));
}

void TGraphDialog::Prepare(TGraphItem &AGraph)
{
    FGraph = TGraphItem::CreateFrom(AGraph);
    // Kept apart from the working copy because loading a template may overwrite the copy's kind.
    FType = AGraph.GraphType;
    FDataTable = AGraph.DataTable;
    // Must be cleared for each graph, or Store would write the table and drop computed data
    // although nothing was edited.
    FDataEdited = false;
    TChart *chart = AGraph.ParentChart();
    ShowItemHead(AGraph, GraphKindName(FType), QStringLiteral("Graph"));
    switch (FType) {
    case gtBar:
        lbName->setText(_("&Name of bar graph:"));
        break;
    case gtHisto:
        lbName->setText(_("&Name of histogram:"));
        break;
    case gtPie:
        lbName->setText(_("&Name of pie chart:"));
        break;
    }
    // A pie chart fills the chart's field and uses no axis; its design keeps line and fill colours.
    FAxes->setVisible(FType != gtPie);
    gbDesign->setTitle(FType == gtPie ? _("Pie chart") : _("Design"));
    FBarRows->setVisible(FType == gtBar);
    FHistoRow->setVisible(FType == gtHisto);
    FillAxisList(cbXAxis, chart, atHorz, AGraph.XAxID);
    FillAxisList(cbYAxis, chart, atVert, AGraph.YAxID);
    // Both boxes start clear, so OK leaves the axis ranges alone unless the user, or the data
    // editor through EditData, ticks one.
    cbAlignX->setChecked(false);
    cbAlignY->setChecked(false);
    ShowGraph(AGraph);
    // Comes after the rows were shown or hidden, so the dialog takes the size this kind of graph
    // needs.
    adjustSize();
}

bool TGraphDialog::Execute(TGraphItem &AGraph)
{
    Prepare(AGraph);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    if (ok)
        Store(AGraph);
    // Drops the working copy after OK and Cancel alike.
    Finish();
    return ok;
}

void TGraphDialog::Finish()
{
    FGraph.reset();
}

void TGraphDialog::ShowGraph(const TGraphItem &AGraph)
{
    // The cast serves reading alone; nothing below assigns to g.
    TGraphItem &g = const_cast<TGraphItem &>(AGraph);
    const TGraphProperties &p = g.Properties;
    edName->setText(g.IsNew() ? QString() : g.Description());
    cbVisible->setChecked(g.Visible());
    edLnWidth->SetValue(p.LWidth);
    btBorder->SetColor(p.LColor);
    cbTransparent->setChecked(p.Transparent);
    btFill->SetColor(p.BColor);
    edBarWidth->SetValue(p.BWidth);
    edBarOffset->SetValue(p.BOffset);
    // A count from a file outside what the field offers stays while the field is untouched.
    FStripesStored = p.Stripes;
    // Both numbers are kept. If the field ended at 100, a stored 250 would show as 100, and
    // StoreProperties would write back 250 as long as the field still says 100.
    FStripesShown = std::clamp(p.Stripes, StripesRange.Min, StripesRange.Max);
    seStripes->setValue(FStripesShown);
    UpdateControls();
}

void TGraphDialog::UpdateControls()
{
    // A transparent graph has no fill, so its colour cannot be chosen, but btFill keeps it for
    // when the box is cleared again.
    btFill->setEnabled(!cbTransparent->isChecked());
    UpdatePreview();
}

void TGraphDialog::UpdatePreview()
{
    // The cast holds because BuildControls puts a TGraphPreview into FPreview.
    auto *preview = static_cast<TGraphPreview *>(FPreview);
    preview->Fill = btFill->Color();
    preview->Border = btBorder->Color();
    preview->Hollow = cbTransparent->isChecked();
    preview->update();
}

// Edits FDataTable and leaves the graph alone; Store passes the table on after OK, so Cancel in
// this dialog also discards the data changes.
void TGraphDialog::EditData()
{
    // An editor already set is used as it is. Otherwise one is made at the first call and kept for
    // the following ones.
    if (!FDataDialog) {
        if (!FOwnDataDialog) {
            FOwnDataDialog = std::make_unique<TDataDialog>(this);
            // The editor's place and its import choices (folder, separators) are the settings
            // the curve's data editor uses too; without a settings file the folder is UserPath.
            FOwnDataDialog->LoadFromIni(IniName());
        }
        FDataDialog = FOwnDataDialog.get();
    }
    bool autoAlign = false;
    // A local text for the editor; a change to it would not reach the name of the graph.
    QString title = FGraph ? FGraph->Description() : QString();
    const bool ok = FDataDialog->Execute(title, false, false, autoAlign, FDataTable);
    // Saved before the result is looked at, so the editor's settings are kept after Cancel too. An
    // editor that is not the dialog's own is left to its owner.
    if (FDataDialog == FOwnDataDialog.get())
        FOwnDataDialog->SaveToIni();
    if (!ok)
        return;
    FDataEdited = true;
    if (FType != gtPie) {
        // Sets the boxes in both directions: an editor closed without the align option clears a
        // box ticked earlier. An axis that is not selected cannot be aligned.
        cbAlignX->setChecked(autoAlign && SelectedAxisID(cbXAxis) >= 0);
        cbAlignY->setChecked(autoAlign && SelectedAxisID(cbYAxis) >= 0);
    }
}

bool TGraphDialog::CanClose()
{
    // A pie chart has its axis lists hidden, so a missing axis must not keep the dialog open.
    return FType == gtPie || CheckAxisLists(cbXAxis, cbYAxis);
}

void TGraphDialog::StoreProperties(TGraphItem &g)
{
    g.SetDescription(edName->text());
    g.SetVisible(cbVisible->isChecked());
    // Finds the edits at any depth, including those in the hidden bar rows, before the values are
    // read below.
    for (TNumEdit *e : findChildren<TNumEdit *>())
        e->Check(false);
    TGraphProperties &p = g.Properties;
    p.LWidth = edLnWidth->Value();
    p.LColor = btBorder->Color();
    p.Transparent = cbTransparent->isChecked();
    p.BColor = btFill->Color();
    if (g.GraphType == gtHisto) {
        // An untouched field gives back the stored count, even one outside the limits of the
        // field.
        const int32_t stripes = seStripes->value() == FStripesShown ? FStripesStored : seStripes->value();
        // Classes already counted stay valid while the number of stripes is the same, so they are
        // dropped on a change alone.
        if (p.Stripes != stripes)
            g.Reset();
        p.Stripes = stripes;
    } else if (g.GraphType == gtBar) {
        p.BWidth = edBarWidth->Value();
        p.BOffset = edBarOffset->Value();
    }
    // A negative ID means no selection, and the item keeps its axis.
    if (SelectedAxisID(cbXAxis) >= 0)
        g.XAxID = SelectedAxisID(cbXAxis);
    if (SelectedAxisID(cbYAxis) >= 0)
        g.YAxID = SelectedAxisID(cbYAxis);
}

void TGraphDialog::Store(TGraphItem &AGraph)
{
    StoreProperties(AGraph);
    // The working copy takes the properties and nothing else; new data and aligned axes belong to
    // the real graph.
    if (&AGraph == FGraph.get())
        return;
    if (FDataEdited) {
        AGraph.DataTable = FDataTable;
        // New data: a histogram counts again, a pie chart says again what it skips.
        AGraph.Reset();
    }
    // Last, because it reads the axis IDs, bar sizes and data table stored above.
    AlignAxes(AGraph);
}

// Fits the ticked axes to the data. Bars need their data and sizes alone, while a histogram needs
// its X axis settled before the heights for the Y axis are known.
void TGraphDialog::AlignAxes(TGraphItem &g)
{
    if (g.GraphType == gtPie || !(cbAlignX->isChecked() || cbAlignY->isChecked()) ||
        g.DataTable.Data.size() < 2)
        return;
    TChart *chart = g.ParentChart();
    if (!chart)
        return;
    auto *xAxis = cbAlignX->isChecked() ? dynamic_cast<TAxisItem *>(chart->GetItemFromID(g.XAxID)) : nullptr;
    auto *yAxis = cbAlignY->isChecked() ? dynamic_cast<TAxisItem *>(chart->GetItemFromID(g.YAxID)) : nullptr;
    const TDataRange r = GetDataRange(g.DataTable.Data);
    // Brings the inner area up to date before it is read below as the field the axes are scaled
    // to.
    chart->SetInnerArea();
    if (g.GraphType != gtHisto) {
        // Whole bars, standing on zero.
        if (xAxis)
            AlignBarAxisRange(*xAxis, g.DataTable.Data, g.Properties.BWidth, g.Properties.BOffset,
                              CurveAlignMargin);
        if (yAxis && r.Y.Valid)
            AlignBarValueRange(*yAxis, r.Y, CurveAlignMargin);
        return;
    }
    const TFRect field = AreaToRect(chart->InnerArea());
    if (xAxis && r.X.Valid) {
        AlignAxisRange(*xAxis, r.X.Min, r.X.Max, HistogramAlignMargin);
        // The scale depends on the limits, so it is set up again after aligning has changed them.
        xAxis->InitScale(field);
    }
    if (!yAxis)
        return;
    // The Y axis follows the largest class, which the classes on the new X axis decide.
    if (auto *x = dynamic_cast<TAxisItem *>(chart->GetItemFromID(g.XAxID)))
        x->InitScale(field);
    // Forces a fresh count, since classes from before would belong to the old X range.
    g.Reset();
    g.ComputeHistogram();
    // The tallest class sets the top: counts of 3, 8 and 5 give h = 8, and the Y axis is aligned
    // to 0 to 8 with the margin. With no counts above 0 it keeps its range.
    int32_t h = 0;
    for (int32_t count : g.HistData.Data)
        h = std::max(h, count);
    if (h > 0) {
        // Aligning drops the computed data of every item on the axis, but the classes depend on
        // the X axis only: they stay as just counted.
        const auto classes = g.HistData;
        TValueRange counts;
        counts.Add(0);
        counts.Add(h);
        AlignBarValueRange(*yAxis, counts, CurveAlignMargin);
        g.HistData = classes;
    }
}

void TGraphDialog::LoadTemplate()
{
    if (!FGraph)
        return;
    // Stores the current entries first, so whatever the template does not set comes back as the
    // user left it.
    StoreProperties(*FGraph);
    if (!LoadTemplateInto(*FGraph, graphTemplate, Settings().Template))
        return;
    // A template of another kind must not turn this graph into it.
    FGraph->GraphType = FType;
    ShowGraph(*FGraph);
}

void TGraphDialog::SaveTemplate()
{
    if (!FGraph)
        return;
    // Brings the copy up to the controls, so the template holds what is on screen while the graph
    // itself stays unchanged.
    StoreProperties(*FGraph);
    SaveTemplateFrom(*FGraph, graphTemplate, Settings().Template);
}
