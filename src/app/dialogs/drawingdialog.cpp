/*
 * Edits one drawing item, either a line with arrow heads or a rectangle, in a single window with a
 * page for each shape. BuildControls creates both pages once; Prepare shows the fitting one, fills
 * it from the item and remembers the values shown; Store writes the fields back after OK. Prepare
 * has to run before Store, because Store relies on the remembered shape, coordinates and style
 * index to tell what the user changed. Changes to colors, border and transparency go through
 * UpdatePreview, which repaints the small sample and adjusts the dependent controls.
 */
#include "app/dialogs/drawingdialog.h"

#include "app/controls/colorbutton.h"
#include "app/controls/numedit.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Range tags of the length fields (rows of UnitRanges).
enum { tagLineWidth = 0, tagSize = 3, tagPosition = 4 };

// Puts a number field and its unit label into one widget, so that a form row can hold both.
QWidget *WithUnit(TNumEdit *AEdit, QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(AEdit);
    auto *unit = new QLabel(box);
    // Reserves the width of "inch" plus 4 pixels, so a shorter unit text does not make the column
    // narrower.
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("inch")) + 4);
    MarkUnitLabel(unit);
    h->addWidget(unit);
    // The form row's label has this box as its buddy; the proxy passes the focus on to the number
    // field.
    box->setFocusProxy(AEdit);
    return box;
}

} // namespace

TRectPreview::TRectPreview(QWidget *AParent) : QWidget(AParent)
{
    setMinimumSize(48, 32);
}

void TRectPreview::SetLook(TColor AFill, TColor ALine, bool ABorder)
{
    FFill = AFill;
    FLine = ALine;
    FBorder = ABorder;
    update();
}

void TRectPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Leaves room for the 2 pixel pen, which straddles the outline: a 48 by 32 widget gives a
    // rectangle of 45 by 29 at (1, 1).
    const QRect r = rect().adjusted(1, 1, -2, -2);
    // A negative color is no paintable color here; the window background stands in for it.
    p.fillRect(r, FFill < 0 ? palette().color(QPalette::Window) : ToQColor(FFill));
    if (FBorder) {
        p.setPen(QPen(ToQColor(FLine), 2));
        p.drawRect(r);
    }
}

TDrawingDialog::TDrawingDialog(QWidget *AParent) : TDialog(AParent)
{
    BuildControls();
    setWindowTitle(_("Drawing"));
}

TDrawingDialog::~TDrawingDialog() = default;

void TDrawingDialog::BuildControls()
{
    auto *v = new QVBoxLayout(this);
    // Creates a length field whose tag picks its row of unit ranges; the width limits keep the
    // fields of both pages alike.
    const auto field = [this](int ATag) {
        auto *e = new TNumEdit(this);
        e->SetUnitTag(ATag);
        e->setMinimumWidth(60);
        e->setMaximumWidth(76);
        return e;
    };

    auto *top = new QHBoxLayout;
    lbName = new QLabel(this);
    edName = new QLineEdit(this);
    lbName->setBuddy(edName);
    top->addWidget(lbName);
    top->addWidget(edName, 1);
    v->addLayout(top);

    // Line: two end points and the arrow head.
    FLinePage = new QWidget(this);
    auto *hl = new QHBoxLayout(FLinePage);
    hl->setContentsMargins(0, 0, 0, 0);
    // Builds the group for one end of the line. The pointers are taken by reference, so each call
    // fills in the dialog's own members.
    const auto pointGroup = [&](const QString &ACaption, TNumEdit *&AX, TNumEdit *&AY, QCheckBox *&AArrow) {
        auto *g = new QGroupBox(ACaption, FLinePage);
        auto *f = new QFormLayout(g);
        AX = field(tagPosition);
        AY = field(tagPosition);
        f->addRow(_("X:"), WithUnit(AX, g));
        f->addRow(_("Y:"), WithUnit(AY, g));
        AArrow = new QCheckBox(_("With arrow head"), g);
        f->addRow(AArrow);
        hl->addWidget(g);
    };
    pointGroup(_("Start point"), edStartX, edStartY, cbStartArrow);
    pointGroup(_("End point"), edEndX, edEndY, cbEndArrow);
    auto *gbHead = new QGroupBox(_("Arrow head"), FLinePage);
    auto *fh = new QFormLayout(gbHead);
    edHdLength = field(tagSize);
    edHdWidth = field(tagSize);
    fh->addRow(_("&Length:"), WithUnit(edHdLength, gbHead));
    fh->addRow(_("W&idth:"), WithUnit(edHdWidth, gbHead));
    hl->addWidget(gbHead);
    v->addWidget(FLinePage);

    // Rectangle: area, border switch and background.
    FRectPage = new QWidget(this);
    auto *hr = new QHBoxLayout(FRectPage);
    hr->setContentsMargins(0, 0, 0, 0);
    auto *gbPos = new QGroupBox(_("Position and size"), FRectPage);
    auto *fp = new QFormLayout(gbPos);
    edLeft = field(tagPosition);
    edBottom = field(tagPosition);
    edWidth = field(tagPosition);
    edHeight = field(tagPosition);
    fp->addRow(_("From &left:"), WithUnit(edLeft, gbPos));
    fp->addRow(_("From botto&m:"), WithUnit(edBottom, gbPos));
    fp->addRow(_("W&idth:"), WithUnit(edWidth, gbPos));
    fp->addRow(_("&Height:"), WithUnit(edHeight, gbPos));
    cbBorder = new QCheckBox(_("Visible b&order"), gbPos);
    fp->addRow(cbBorder);
    // UpdatePreview also uses controls created further down, such as btLnColor and gbLine, so
    // nothing may toggle this box until BuildControls has finished.
    connect(cbBorder, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
    hr->addWidget(gbPos);
    auto *gbBack = new QGroupBox(_("Background"), FRectPage);
    auto *vb = new QVBoxLayout(gbBack);
    cbTransparent = new QCheckBox(_("&Transparent"), gbBack);
    connect(cbTransparent, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
    vb->addWidget(cbTransparent);
    FPreview = new TRectPreview(gbBack);
    vb->addWidget(FPreview, 1);
    btBgColor = new TColorButton(gbBack);
    btBgColor->setToolTip(_("Background color"));
    connect(btBgColor, &TColorButton::ColorChanged, this, [this] { UpdatePreview(); });
    vb->addWidget(btBgColor);
    hr->addWidget(gbBack);
    v->addWidget(FRectPage);

    // Line or border properties.
    auto *bottom = new QHBoxLayout;
    // Shared by both shapes: it describes the line itself or the border of the rectangle, and
    // Prepare sets the title to match.
    gbLine = new QGroupBox(this);
    auto *fl = new QFormLayout(gbLine);
    edLnWidth = field(tagLineWidth);
    fl->addRow(_("&Width:"), WithUnit(edLnWidth, gbLine));
    cbStyle = new QComboBox(gbLine);
    cbStyle->addItems({_("Solid"), _("Dashed"), _("Dotted")});
    fl->addRow(_("St&yle:"), cbStyle);
    btLnColor = new TColorButton(gbLine);
    connect(btLnColor, &TColorButton::ColorChanged, this, [this] { UpdatePreview(); });
    fl->addRow(_("Color:"), btLnColor);
    bottom->addWidget(gbLine);
    bottom->addStretch();
    auto *right = new QVBoxLayout;
    cbVisible = new QCheckBox(_("Visi&ble"), this);
    right->addStretch();
    right->addWidget(cbVisible);
    right->addWidget(MakeButtons());
    bottom->addLayout(right);
    v->addLayout(bottom);
    ResolveBuddies(this);
}

void TDrawingDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Image"));
}

// Fills the controls from the item without changing it. FRect, FShown and FShownStyle are set here
// as the reference for Store.
void TDrawingDialog::Prepare(TDrawingItem &ADrawing)
{
    TChart *chart = ADrawing.ParentChart();
    TSheet *sheet = chart ? chart->ParentSheet() : nullptr;
    // An item without a chart or sheet is shown in metric units.
    ApplyUnit(this, sheet ? sheet->PlotUnit() : puMetric);
    const TDrawingProperties &p = ADrawing.Properties;
    edLnWidth->SetValue(p.LWidth);
    // The list rows 0 to 2 stand for the style values 1 to 3. A value outside them shows the
    // nearest row, for example 0 shows row 0, and the remembered row lets Store keep the real
    // value.
    FShownStyle = std::clamp(int(p.Style) - 1, 0, 2);
    cbStyle->setCurrentIndex(FShownStyle);
    btLnColor->SetColor(p.LColor);
    // The color behind a transparent rectangle: the chart's, or the sheet's when the chart's is
    // negative, or white without a sheet.
    ChColor = chart ? chart->ChartColor() : clNone;
    if (ChColor < 0)
        ChColor = sheet ? sheet->SheetColor() : clWhite;

    FRect = ADrawing.DrawingType == dtRect;
    FRectPage->setVisible(FRect);
    FLinePage->setVisible(!FRect);
    const TFPoint s = ADrawing.StartPoint(), e = ADrawing.EndPoint();
    QString kind;
    if (FRect) {
        // A rectangle is shown as corner and size: start (2, 3) and end (7, 5) give 2, 3, 5, 2.
        FShown[0] = s.X;
        FShown[1] = s.Y;
        FShown[2] = e.X - s.X;
        FShown[3] = e.Y - s.Y;
        edLeft->SetValue(FShown[0]);
        edBottom->SetValue(FShown[1]);
        edWidth->SetValue(FShown[2]);
        edHeight->SetValue(FShown[3]);
        // Keeps the two boxes from triggering UpdatePreview while the page is half filled; the
        // call at the end does it once.
        const QSignalBlocker b1(cbTransparent), b2(cbBorder);
        cbTransparent->setChecked(p.Transparent);
        cbBorder->setChecked(p.Border);
        btBgColor->SetColor(p.BgColor);
        gbLine->setTitle(_("Border"));
        lbName->setText(_("&Name of rectangle:"));
        kind = _("Rectangle");
    } else {
        FShown[0] = s.X;
        FShown[1] = s.Y;
        FShown[2] = e.X;
        FShown[3] = e.Y;
        edStartX->SetValue(s.X);
        edStartY->SetValue(s.Y);
        edEndX->SetValue(e.X);
        edEndY->SetValue(e.Y);
        edHdLength->SetValue(p.HdLength);
        edHdWidth->SetValue(p.HdWidth);
        cbStartArrow->setChecked(p.ArrowStyle == asBegin || p.ArrowStyle == asBoth);
        cbEndArrow->setChecked(p.ArrowStyle == asEnd || p.ArrowStyle == asBoth);
        gbLine->setTitle(_("Line properties"));
        lbName->setText(_("&Name of line:"));
        kind = _("Line");
    }
    cbVisible->setChecked(ADrawing.Visible());
    const QString chartDesc = chart ? chart->ChartDesc() : QString();
    if (ADrawing.IsNew())
        setWindowTitle(CreateTitle(kind, chartDesc));
    else
        setWindowTitle(EditTitle(QStringLiteral("Drawing"), ADrawing.Description(), chartDesc));
    // A new item starts with an empty name field instead of its current description.
    edName->setText(ADrawing.IsNew() ? QString() : ADrawing.Description());
    UpdatePreview();
    adjustSize();
}

// The item is written only after OK, so cancelling leaves it as it was.
bool TDrawingDialog::Execute(TDrawingItem &ADrawing)
{
    Prepare(ADrawing);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    if (ok)
        Store(ADrawing);
    return ok;
}

// Writes the controls back to the item. Coordinates and style are written only where they differ
// from what Prepare showed, so an untouched field does not alter the stored value; the other
// properties are always written.
void TDrawingDialog::Store(TDrawingItem &ADrawing)
{
    // Runs before the first Value() is read and covers the number fields of both pages, the hidden
    // one included.
    for (TNumEdit *e : findChildren<TNumEdit *>())
        e->Check(false);
    ADrawing.SetDescription(edName->text());
    TDrawingProperties &p = ADrawing.Properties;
    p.LWidth = edLnWidth->Value();
    if (cbStyle->currentIndex() != FShownStyle)
        p.Style = TLineStyle(cbStyle->currentIndex() + 1);
    p.LColor = btLnColor->Color();
    if (FRect) {
        const double v[4] = {edLeft->Value(), edBottom->Value(), edWidth->Value(), edHeight->Value()};
        // Both points are copied before either setter runs, so the new end is computed from the
        // old state.
        const TFPoint s = ADrawing.StartPoint(), e = ADrawing.EndPoint();
        const TFPoint start{v[0] != FShown[0] ? v[0] : s.X, v[1] != FShown[1] ? v[1] : s.Y};
        TFPoint end = e;
        // The end follows a change of position or size. With left 2 and width 5, changing left to
        // 4 moves the end from 7 to 9 and keeps the width; changing only the width to 6 puts it at
        // 8. If neither changed, the stored end stays exact, without a rounding error from
        // subtracting and adding again.
        if (v[0] != FShown[0] || v[2] != FShown[2])
            end.X = start.X + v[2];
        if (v[1] != FShown[1] || v[3] != FShown[3])
            end.Y = start.Y + v[3];
        if (start.X != s.X || start.Y != s.Y)
            ADrawing.SetStartPoint(start);
        if (end.X != e.X || end.Y != e.Y)
            ADrawing.SetEndPoint(end);
        p.Transparent = cbTransparent->isChecked();
        p.Border = cbBorder->isChecked();
        p.BgColor = btBgColor->Color();
    } else {
        const double v[4] = {edStartX->Value(), edStartY->Value(), edEndX->Value(), edEndY->Value()};
        // Each end of a line stands alone: moving the start leaves the end where it is. A change
        // in one coordinate writes both of that point.
        if (v[0] != FShown[0] || v[1] != FShown[1])
            ADrawing.SetStartPoint({v[0], v[1]});
        if (v[2] != FShown[2] || v[3] != FShown[3])
            ADrawing.SetEndPoint({v[2], v[3]});
        p.HdLength = edHdLength->Value();
        p.HdWidth = edHdWidth->Value();
        const bool b = cbStartArrow->isChecked(), e = cbEndArrow->isChecked();
        // Joins the two boxes into one value, the reverse of what Prepare does: both checked give
        // asBoth, none gives asNone.
        p.ArrowStyle = b && e ? asBoth : b ? asBegin : e ? asEnd : asNone;
    }
    ADrawing.SetVisible(cbVisible->isChecked());
}

// Brings the sample and the dependent controls in line with the current choices. It reads FRect
// and ChColor, so Prepare sets these before calling it.
void TDrawingDialog::UpdatePreview()
{
    const bool transparent = cbTransparent->isChecked();
    btBgColor->setEnabled(!transparent);
    // A transparent rectangle is painted in the color behind it, and the background color button
    // keeps its color while disabled.
    FPreview->SetLook(transparent ? ChColor : btBgColor->Color(), btLnColor->Color(), cbBorder->isChecked());
    // The border properties disappear for a rectangle without border; for a line the group stays
    // visible whatever the hidden border box says.
    gbLine->setVisible(!FRect || cbBorder->isChecked());
}
