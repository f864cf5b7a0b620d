/*
 * Edits one text item of a chart: a text box, a comment, a best-fit result or a legend.
 * BuildControls creates one set of controls for all kinds, and Prepare shows the page that fits
 * the item and fills the fields from it. While the dialog is open, the controls' signals keep the
 * previews, the legend list and its edit line in step, mostly through UpdatePreviews. Store writes
 * the fields back and must follow a Prepare for the same item, because it compares the fields with
 * the text, position and font remembered there. Execute joins the two and stores only after OK.
 */
#include "app/dialogs/textdialog.h"

#include "app/controls/colorbutton.h"
#include "app/controls/fontlist.h"
#include "app/controls/numedit.h"
#include "app/controls/placement.h"
#include "app/dialogs/chartabledialog.h"
#include "app/dialogs/drawingdialog.h"
#include "app/dialogs/textformatdialog.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/canvas.h"
#include "render/fonttype.h"
#include "render/sheetplot.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Range tags of the length fields (rows of UnitRanges).
enum { tagLineWidth = 0, tagSize = 3, tagPosition = 4 };

// Roles of the object list's entries: the identity, and whether the entry is a data curve.
constexpr int roleIsCurve = Qt::UserRole + 1;
// Columns of the legend's list.
enum { colObject = 0, colText = 1 };

// The objects a legend can show, in the order the lists offer them.
const std::initializer_list<TItemType> legendKinds = {itCurve, itFit, itFunction, itGraph};

// The list's name of an object, marked when it has been removed.
QString ObjectName(TChartItem *AItem)
{
    QString name = AItem->Description();
    if (AItem->Deleted())
        name += QLatin1Char(' ') + _("(removed)");
    return name;
}

// Puts a field and its unit label in one box that can be placed in a layout as a single widget.
// With an empty AUnit the label is marked as a unit label and gets room for "inch" plus 4 pixels,
// so a change from a shorter unit does not shift the row. A given AUnit, such as the degree sign,
// stays as it is.
QWidget *WithUnit(TNumEdit *AEdit, QWidget *AParent, const QString &AUnit = QString())
{
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(AEdit);
    auto *unit = new QLabel(AUnit, box);
    if (AUnit.isEmpty()) {
        unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("inch")) + 4);
        MarkUnitLabel(unit);
    }
    h->addWidget(unit);
    h->addStretch();
    // Focus given to the box goes on to the field, since the box itself has nothing to edit.
    box->setFocusProxy(AEdit);
    return box;
}

// The nine alignment buttons stand on the corners, edge centres and middle of a rectangle drawn
// behind them: the rectangle is the text, the chosen button the point that lies at its position.
class TAlignGrid : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const auto buttons = findChildren<QToolButton *>();
        if (buttons.isEmpty())
            return;
        // The rectangle is taken from the buttons' actual places, so it follows the layout without
        // any size of its own.
        QRect r = buttons.first()->geometry();
        for (const QToolButton *b : buttons)
            r = r.united(b->geometry());
        // Half a button of inset puts the outline through the centres of the outer buttons: 10
        // pixels for buttons of 20. The further 1 taken off right and bottom is there because
        // drawRect draws its outline one pixel beyond the rectangle's width and height.
        const int h = buttons.first()->width() / 2, v = buttons.first()->height() / 2;
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        p.drawRect(r.adjusted(h, v, -h - 1, -v - 1));
    }
};

// The mark of an alignment button: a small dot, and a large one in the highlight colour on the
// chosen button, which a pressed-in frame alone shows too faintly.
QIcon DotIcon(const QPalette &APalette)
{
    // Draws a dot of the given diameter in the middle of a transparent 12 x 12 pixmap; a diameter
    // of 4 fills 4 to 8 in both directions.
    const auto dot = [](const QColor &AColor, double ASize) {
        QPixmap pm(12, 12);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AColor);
        p.drawEllipse(QRectF(6 - ASize / 2, 6 - ASize / 2, ASize, ASize));
        return pm;
    };
    QIcon icon;
    icon.addPixmap(dot(APalette.color(QPalette::WindowText), 4), QIcon::Normal, QIcon::Off);
    icon.addPixmap(dot(APalette.color(QPalette::Highlight), 10), QIcon::Normal, QIcon::On);
    return icon;
}

QString AlignHint(TTextAlign AAlign)
{
    switch (AAlign) {
    case alLeftBottom:
        return _("Left bottom");
    case alLeftCenter:
        return _("Left center");
    case alLeftTop:
        return _("Left top");
    case alCenterBottom:
        return _("Center bottom");
    case alCenterAll:
        return _("Center");
    case alCenterTop:
        return _("Center top");
    case alRightBottom:
        return _("Right bottom");
    case alRightCenter:
        return _("Right center");
    case alRightTop:
        return _("Right top");
    }
    return {};
}

// The first line of a text that is not empty.
QString FirstLine(const QString &AText)
{
    // CR LF pairs and lone CRs both become LF, so one split handles every kind of line end.
    // Trimming serves only to detect blank lines; the line found is returned with its own spaces.
    // A text of blank lines gives an empty string.
    QString text = AText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    for (const QString &line : text.split(u'\n'))
        if (!line.trimmed().isEmpty())
            return line;
    return {};
}

} // namespace

// The dial runs against the sign of the angle, and its range of −270 to 90 covers one turn. An
// angle of 45 gives 90 − 135 = −45, and 359 gives 90 − 89 = 1. For angles from −359 to 359 the
// result stays between −269 and 90.
int DialFromAngle(int AAngle)
{
    // The remainder keeps the sign of the dividend. Below −90 that alone would leave the dial's
    // range (−180 gave 180), and the dial would stop at its end: one turn back is the same place.
    const int d = 90 - (AAngle + 90) % 360;
    // Only angles below −90 get here with more than 90: −180 gives 180, which becomes −180.
    return d > 90 ? d - 360 : d;
}

// Undoes DialFromAngle only up to a whole turn: 30 comes back as 30, but 359 goes to dial position
// 1 and returns as −1. Code that moves the dial to follow the field must therefore keep this
// result from being written back.
int AngleFromDial(int ADial)
{
    return -ADial;
}

// ---------------------------------------------------------------------------------------------
// Preview of a text line

TTextPreview::TTextPreview(QWidget *AParent) : QWidget(AParent)
{
    setMinimumSize(120, 30);
    // paintEvent fills the whole field with the base colour itself, so an automatic background
    // would only be painted over.
    setAutoFillBackground(false);
}

// Only keeps the values and asks for a repaint; the drawing happens later in paintEvent. Several
// calls in a row, as while the user types, can thus end in one repaint.
void TTextPreview::SetLook(const TPlotFont &AFont, const QString &AText)
{
    FFont = AFont;
    FText = AText;
    update();
}

void TTextPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.setClipRect(r.adjusted(1, 1, -1, -1));
    {
        // One device unit a pixel, y upward: a sheet unit is a hundred pixels here.
        TCanvas canvas(&painter);
        // The origin is put at the bottom left and the height is negated, because the painter
        // counts y downward while the plot code counts it upward.
        canvas.SetMapModeIsotropic({0, r.height()}, {r.width(), -r.height()}, {0, 0},
                                   {r.width(), r.height()});
        canvas.SetAntialiasing(true);
        TSheetPlot plot(&canvas);
        // A copy is changed, so FFont keeps the look that was set. Angle and size are replaced to
        // make the line lie flat and fit the field whatever the item uses; family, style and
        // colour are what the preview shows.
        TPlotFont f = FFont;
        f.FontAngle = 0;
        // The text height is 55 percent of the field. At the minimum height of 30 pixels that is
        // 0.165 sheet units, or 16.5 pixels.
        f.FontSize = r.height() * 0.55 / 100;
        // A colour that would vanish on the field's ground is shown in the text colour instead.
        if (f.FontColor < 0)
            f.FontColor = clBlack;
        plot.SetTextFont(f);
        plot.SetTextTransparency(true);
        plot.PlotText(6.0 / 100, r.height() / 2.0 / 100, FText, alLeftCenter);
        canvas.Flush();
    }
}

// ---------------------------------------------------------------------------------------------
// The dialog

TTextDialog::TTextDialog(QWidget *AParent) : TDialog(AParent)
{
    BuildControls();
    setWindowTitle(_("Text"));
}

TTextDialog::~TTextDialog() = default;

QWidget *TTextDialog::BuildTextPage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    auto *lbl = new QLabel(_("&Text:"), page);
    edText = new QPlainTextEdit(page);
    // Tab moves on to the next control as in the other fields; without this it would put a tab
    // character into the text.
    edText->setTabChangesFocus(true);
    edText->setMinimumHeight(90);
    lbl->setBuddy(edText);
    v->addWidget(lbl);
    v->addWidget(edText, 1);
    connect(edText, &QPlainTextEdit::textChanged, this, [this] { UpdatePreviews(); });
    return page;
}

// Builds the page for comments: the text line, the rotation as a number with a dial, and the nine
// alignment buttons. The number field holds the rotation that Store reads, while FAlign holds the
// alignment.
QWidget *TTextDialog::BuildCommentPage()
{
    auto *page = new QWidget(this);
    auto *grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *lbl = new QLabel(_("&Comment:"), page);
    edComment = new QLineEdit(page);
    lbl->setBuddy(edComment);
    grid->addWidget(lbl, 0, 0);
    grid->addWidget(edComment, 0, 1, 1, 3);
    connect(edComment, &QLineEdit::textChanged, this, [this] { UpdatePreviews(); });

    auto *lbRot = new QLabel(_("&Rotation:"), page);
    edRotation = new TNumEdit(page);
    edRotation->SetRange(-359, 359, 0);
    edRotation->setMaximumWidth(60);
    lbRot->setBuddy(edRotation);
    dlRotation = new QDial(page);
    // The range is exactly one turn of 360, so with wrapping on both ends are the same place and
    // the dial can be turned past them.
    dlRotation->setRange(-270, 90);
    dlRotation->setSingleStep(5);
    dlRotation->setPageStep(30);
    dlRotation->setWrapping(true);
    dlRotation->setNotchesVisible(true);
    // The notch target is a spacing in pixels: on this fixed size it gives a mark every 15°.
    dlRotation->setNotchTarget(3);
    dlRotation->setFixedSize(72, 72);
    // The dial only follows the field; the field is what the keyboard edits.
    dlRotation->setFocusPolicy(Qt::NoFocus);
    // Turning the dial writes the angle into the field. The flag stops this when the dial is only
    // following the field: a typed 359 sets the dial to 1, and without the flag the field would
    // change to −1 under the user's hands.
    connect(dlRotation, &QDial::valueChanged, this, [this](int AValue) {
        if (!FDialFromField)
            edRotation->SetValue(AngleFromDial(AValue));
    });
    // textEdited comes only from the user's typing, so a value the dial puts into the field does
    // not start this again. The flag is raised just around setValue, which emits valueChanged
    // before it returns.
    connect(edRotation, &QLineEdit::textEdited, this, [this](const QString &AText) {
        double v = 0;
        // Half-typed or out-of-range input leaves the dial where it was until the field holds a
        // usable angle again.
        if (!ParseFieldText(AText, UserDecimalSeparator(), v) || v < -359 || v > 359)
            return;
        FDialFromField = true;
        dlRotation->setValue(DialFromAngle(int(std::lround(v))));
        FDialFromField = false;
    });
    grid->addWidget(lbRot, 1, 0);
    grid->addWidget(WithUnit(edRotation, page, QStringLiteral("°")), 1, 1);
    grid->addWidget(dlRotation, 2, 1, Qt::AlignLeft | Qt::AlignTop);

    auto *lbAlign = new QLabel(_("Alignment:"), page);
    grid->addWidget(lbAlign, 1, 2);
    auto *align = new TAlignGrid(page);
    auto *ag = new QGridLayout(align);
    ag->setSpacing(14);
    ag->setContentsMargins(0, 0, 0, 0);
    FAlignButtons = new QButtonGroup(this);
    FAlignButtons->setExclusive(true);
    const QIcon dot = DotIcon(palette());
    // The value of the alignment is also the button's id in the group, which AlignButton and the
    // click handler rely on. The place follows from the same value, so the enumeration must run
    // from bottom to top within a column and then to the next column: value 5 gives row 2 − 2 = 0
    // and column 1, the top centre.
    for (int a = alLeftBottom; a <= alRightTop; ++a) {
        auto *b = new QToolButton(align);
        b->setCheckable(true);
        b->setAutoRaise(false);
        b->setIcon(dot);
        b->setIconSize(QSize(12, 12));
        b->setFixedSize(20, 20);
        b->setToolTip(AlignHint(TTextAlign(a)));
        FAlignButtons->addButton(b, a);
        // Columns left to right, rows top to bottom.
        ag->addWidget(b, 2 - a % 3, a / 3);
    }
    // idClicked is not emitted when a button is checked by code, so SetAlign has to set FAlign
    // itself.
    connect(FAlignButtons, &QButtonGroup::idClicked, this, [this](int AId) { FAlign = TTextAlign(AId); });
    grid->addWidget(align, 2, 2, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    return page;
}

// Builds the page shared by best-fit results and legends. Both the combo box and the tree stand in
// the same group box, and Prepare shows the one that belongs to the kind, together with its
// options below.
QWidget *TTextDialog::BuildObjectPage()
{
    auto *page = new QWidget(this);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    gbObjects = new QGroupBox(page);
    auto *vg = new QVBoxLayout(gbObjects);
    cbObjects = new QComboBox(gbObjects);
    cbObjects->setMinimumWidth(220);
    vg->addWidget(cbObjects);
    // activated reports only a choice by the user, so filling the combo box in FillObjectList does
    // not refresh the previews.
    connect(cbObjects, &QComboBox::activated, this, [this] { UpdatePreviews(); });
    lvLegend = new QTreeWidget(gbObjects);
    lvLegend->setColumnCount(2);
    lvLegend->setHeaderLabels({_("Object"), _("Text")});
    lvLegend->setRootIsDecorated(false);
    lvLegend->setItemsExpandable(false);
    lvLegend->setUniformRowHeights(true);
    lvLegend->setMinimumWidth(260);
    lvLegend->setMinimumHeight(110);
    lvLegend->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lvLegend->header()->setStretchLastSection(true);
    vg->addWidget(lvLegend);
    // Another current row brings its text into the edit line. The edit line is blocked, as its
    // handler would write the same text back into the list, and so the previews are refreshed
    // here. The row is null when nothing is current.
    connect(lvLegend, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *ARow) {
        const QSignalBlocker block(edLegend);
        edLegend->setText(ARow ? ARow->text(colText) : QString());
        UpdatePreviews();
    });
    // Runs for a text edited in the list itself and for a changed tick. An edited text of the
    // current row is copied to the edit line; a tick needs only the refresh, since it can decide
    // whether the symbol box is offered.
    connect(lvLegend, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *ARow, int AColumn) {
        if (AColumn == colText && ARow == lvLegend->currentItem() &&
            edLegend->text() != ARow->text(colText)) {
            const QSignalBlocker block(edLegend);
            edLegend->setText(ARow->text(colText));
        }
        UpdatePreviews();
    });
    v->addWidget(gbObjects);

    FFitOptions = new QWidget(page);
    auto *vf = new QVBoxLayout(FFitOptions);
    vf->setContentsMargins(0, 0, 0, 0);
    cbSigma = new QCheckBox(_("Show standard &deviation"), FFitOptions);
    cbDesc = new QCheckBox(_("Show name of &curve"), FFitOptions);
    cbUnits = new QCheckBox(_("Show &units"), FFitOptions);
    cbModel = new QCheckBox(_("Show mod&el"), FFitOptions);
    vf->addWidget(cbSigma);
    vf->addWidget(cbDesc);
    vf->addWidget(cbUnits);
    vf->addWidget(cbModel);
    v->addWidget(FFitOptions);

    FLegendOptions = new QWidget(page);
    auto *fl = new QFormLayout(FLegendOptions);
    fl->setContentsMargins(0, 0, 0, 0);
    edLegend = new QLineEdit(FLegendOptions);
    // The other direction: typing in the edit line changes the text of the current row. Blocking
    // the tree holds back its itemChanged signal, but the view still repaints the row, because the
    // model behind it is not blocked.
    connect(edLegend, &QLineEdit::textChanged, this, [this](const QString &AText) {
        if (QTreeWidgetItem *row = LegendRow()) {
            const QSignalBlocker block(lvLegend);
            row->setText(colText, AText);
        }
        UpdatePreviews();
    });
    fl->addRow(_("&Text:"), edLegend);
    cbSymbol = new QCheckBox(_("Show &symbol"), FLegendOptions);
    fl->addRow(cbSymbol);
    v->addWidget(FLegendOptions);
    v->addStretch();
    return page;
}

// Builds all controls once, for every kind of text. The signals are connected as the controls are
// made, and UpdatePreviews reaches controls from all parts of the dialog, so no control may be
// given a value here that would emit a signal before the rest exists. The values come with
// Prepare.
void TTextDialog::BuildControls()
{
    auto *v = new QVBoxLayout(this);
    // Makes a length field of uniform width; the tag selects its range for the unit in use.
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

    // The kind's page on the left, position and font on the right.
    auto *middle = new QHBoxLayout;
    FPages = new QStackedWidget(this);
    FTextPage = BuildTextPage();
    FCommentPage = BuildCommentPage();
    FObjectPage = BuildObjectPage();
    FPages->addWidget(FTextPage);
    FPages->addWidget(FCommentPage);
    FPages->addWidget(FObjectPage);
    FPages->setMinimumWidth(300);
    middle->addWidget(FPages, 1);

    auto *right = new QVBoxLayout;
    auto *gbPos = new QGroupBox(_("Position"), this);
    auto *fp = new QFormLayout(gbPos);
    edLeft = field(tagPosition);
    edBottom = field(tagPosition);
    fp->addRow(_("From &left:"), WithUnit(edLeft, gbPos));
    fp->addRow(_("From botto&m:"), WithUnit(edBottom, gbPos));
    right->addWidget(gbPos);

    auto *gbFont = new QGroupBox(_("Font"), this);
    auto *gf = new QGridLayout(gbFont);
    cbFont = new QComboBox(gbFont);
    cbFont->setMinimumWidth(180);
    cbFont->setToolTip(_("Font"));
    connect(cbFont, &QComboBox::activated, this, [this] { UpdatePreviews(); });
    gf->addWidget(cbFont, 0, 0, 1, 3);
    auto *lbSize = new QLabel(_("Si&ze:"), gbFont);
    edSize = field(tagSize);
    lbSize->setBuddy(edSize);
    gf->addWidget(lbSize, 1, 0);
    gf->addWidget(WithUnit(edSize, gbFont), 1, 1);
    btFontColor = new TColorButton(gbFont);
    btFontColor->SetCaption(_("Color"));
    btFontColor->setToolTip(_("Select color"));
    connect(btFontColor, &TColorButton::ColorChanged, this, [this] { UpdatePreviews(); });
    gf->addWidget(btFontColor, 1, 2, 2, 1);
    auto *styles = new QHBoxLayout;
    cbBold = new QCheckBox(_("B&old"), gbFont);
    cbItalic = new QCheckBox(_("&Italic"), gbFont);
    connect(cbBold, &QCheckBox::toggled, this, [this] { UpdatePreviews(); });
    connect(cbItalic, &QCheckBox::toggled, this, [this] { UpdatePreviews(); });
    styles->addWidget(cbBold);
    styles->addWidget(cbItalic);
    styles->addStretch();
    gf->addLayout(styles, 2, 0, 1, 2);
    FTextPreview = new TTextPreview(gbFont);
    gf->addWidget(FTextPreview, 3, 0, 1, 3);
    right->addWidget(gbFont);
    right->addStretch();
    middle->addLayout(right);
    v->addLayout(middle, 1);

    // Background and border side by side.
    auto *boxes = new QHBoxLayout;
    gbBackground = new QGroupBox(_("Background"), this);
    auto *hb = new QHBoxLayout(gbBackground);
    cbTransparent = new QCheckBox(_("Tr&ansparent"), gbBackground);
    connect(cbTransparent, &QCheckBox::toggled, this, [this] { UpdatePreviews(); });
    hb->addWidget(cbTransparent);
    // A sunken frame shows where the preview is when it is neither filled nor outlined.
    auto *frame = new QFrame(gbBackground);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *hf = new QHBoxLayout(frame);
    hf->setContentsMargins(3, 3, 3, 3);
    FBackPreview = new TRectPreview(frame);
    hf->addWidget(FBackPreview);
    hb->addWidget(frame, 1);
    btBgColor = new TColorButton(gbBackground);
    btBgColor->setToolTip(_("Background color"));
    connect(btBgColor, &TColorButton::ColorChanged, this, [this] { UpdatePreviews(); });
    hb->addWidget(btBgColor);
    boxes->addWidget(gbBackground, 1);

    gbBorder = new QGroupBox(_("Border"), this);
    auto *gbl = new QGridLayout(gbBorder);
    cbBorder = new QCheckBox(_("&Visible"), gbBorder);
    connect(cbBorder, &QCheckBox::toggled, this, [this] { UpdatePreviews(); });
    gbl->addWidget(cbBorder, 0, 0, 1, 2);
    auto *lbWidth = new QLabel(_("Border &width:"), gbBorder);
    edLnWidth = field(tagLineWidth);
    lbWidth->setBuddy(edLnWidth);
    gbl->addWidget(lbWidth, 1, 0);
    gbl->addWidget(WithUnit(edLnWidth, gbBorder), 1, 1);
    btLnColor = new TColorButton(gbBorder);
    btLnColor->setToolTip(_("Select color"));
    connect(btLnColor, &TColorButton::ColorChanged, this, [this] { UpdatePreviews(); });
    gbl->addWidget(btLnColor, 0, 2, 2, 1);
    boxes->addWidget(gbBorder, 1);
    v->addLayout(boxes);

    auto *bottom = new QHBoxLayout;
    cbVisible = new QCheckBox(_("Visi&ble"), this);
    bottom->addWidget(cbVisible);
    btFormat = new QToolButton(this);
    btFormat->setText(QStringLiteral("*\u00B2"));
    btFormat->setToolTip(_("Insert formatted text"));
    connect(btFormat, &QToolButton::clicked, this, [this] { InsertFormattedText(); });
    bottom->addWidget(btFormat);
    btChars = new QToolButton(this);
    btChars->setText(QStringLiteral("\u03A9"));
    btChars->setToolTip(_("Character table"));
    connect(btChars, &QToolButton::clicked, this, [this] { InsertCharacter(); });
    bottom->addWidget(btChars);
    bottom->addStretch();
    bottom->addWidget(MakeButtons());
    v->addLayout(bottom);
    ResolveBuddies(this);
}

void TTextDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Text"));
}

// Looks the button up by its group id, which is the alignment value. A value without a button
// gives null.
QToolButton *TTextDialog::AlignButton(TTextAlign AAlign) const
{
    return qobject_cast<QToolButton *>(FAlignButtons->button(int(AAlign)));
}

// A value outside the nine alignments falls back to left bottom; AlignButton would return null for
// it, and the call below would fail.
void TTextDialog::SetAlign(TTextAlign AAlign)
{
    if (AAlign < alLeftBottom || AAlign > alRightTop)
        AAlign = alLeftBottom;
    FAlign = AAlign;
    AlignButton(AAlign)->setChecked(true);
}

// Fills the combo box with the objects the text can refer to and selects the one it names. The
// identity is each entry's data. Without a parent chart only the "not selected" entry remains,
// which CanClose refuses for a best-fit result.
void TTextDialog::FillObjectList(TTextItem &AText)
{
    cbObjects->clear();
    // This entry must stay at index 0: CanClose and Store take an index above 0 as a real choice.
    cbObjects->addItem(_("<not selected>"), -1);
    TChart *chart = AText.ParentChart();
    const std::initializer_list<TItemType> fitKinds = {itFit};
    if (chart)
        for (TItemType kind : FType == ttLegend ? legendKinds : fitKinds)
            for (int i = 0; i < chart->ItemCount(); ++i) {
                TChartItem *it = chart->GetChartItem(i);
                if (it->ItemType() != kind)
                    continue;
                // A removed object is offered only as the one the text names: the reference stays
                // as it is until the user picks another, so undoing the removal finds it again.
                if (it->Deleted() && it->ItemID() != AText.CurveID)
                    continue;
                cbObjects->addItem(ObjectName(it), it->ItemID());
                cbObjects->setItemData(cbObjects->count() - 1, kind == itCurve, roleIsCurve);
            }
    // The first real object is the default when there is one; the object the text names replaces
    // it below if it is in the list.
    cbObjects->setCurrentIndex(cbObjects->count() >= 2 ? 1 : 0);
    // A negative CurveID is not searched for, because −1 would match the data of the "not
    // selected" entry and undo the default just set.
    const int found = AText.CurveID >= 0 ? cbObjects->findData(AText.CurveID) : -1;
    if (found >= 0)
        cbObjects->setCurrentIndex(found);
}

// Fills the tree with one row per object, ticked when the legend shows it. The rows the legend
// already has come first and the remaining objects of the chart follow by kind. Store reads the
// ticked rows from top to bottom, so the order made here becomes the order of the legend.
void TTextDialog::FillLegendList(TTextItem &AText)
{
    // Clearing and filling would otherwise emit a change for each row and run the handlers on a
    // half-built list.
    const QSignalBlocker block(lvLegend);
    lvLegend->clear();
    TChart *chart = AText.ParentChart();
    if (!chart)
        return;
    // The object column carries the tick, the identity and the curve flag, and the text column the
    // wording for the legend. Store and LegendHasCurve read the rows by these columns and roles.
    const auto addRow = [this](TChartItem *AItem, bool ATicked, const QString &AText) {
        auto *row = new QTreeWidgetItem(lvLegend);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
                      Qt::ItemIsEditable);
        row->setText(colObject, ObjectName(AItem));
        row->setText(colText, AText);
        row->setData(colObject, Qt::UserRole, AItem->ItemID());
        row->setData(colObject, roleIsCurve, AItem->ItemType() == itCurve);
        row->setCheckState(colObject, ATicked ? Qt::Checked : Qt::Unchecked);
    };
    const auto isCandidate = [](TChartItem *AItem) {
        return AItem &&
               std::find(legendKinds.begin(), legendKinds.end(), AItem->ItemType()) != legendKinds.end();
    };
    // The legend's own rows first, in their order, so that an untouched OK keeps them as they are;
    // a removed object stays listed while the legend names it, so that undoing the removal finds it.
    std::vector<int32_t> shown;
    if (!AText.IsNew()) {
        // The first entry of a legend is held in CurveID and Text, the others in MoreEntries;
        // joining them lets one loop treat all alike.
        std::vector<TTextItem::TLegendEntry> rows{{AText.CurveID, AText.Text}};
        rows.insert(rows.end(), AText.MoreEntries.begin(), AText.MoreEntries.end());
        for (const TTextItem::TLegendEntry &e : rows) {
            // An identity that leads to no object of a legend kind gets no row, and an object
            // named twice gets only one. The identities in shown keep the second pass from listing
            // these objects again.
            TChartItem *it = chart->GetItemFromID(e.ItemID);
            if (!isCandidate(it) || std::find(shown.begin(), shown.end(), e.ItemID) != shown.end())
                continue;
            addRow(it, true, e.Text);
            shown.push_back(e.ItemID);
        }
    }
    // The other objects, unticked; a new legend starts with all of them, each named as its object.
    const bool all = AText.IsNew() || shown.empty();
    // For an existing legend showing object 5 in a chart with 5, 7 and 9, this adds 7 and 9
    // unticked. If none of its entries could be listed, the objects found here are ticked as for a
    // new legend. Removed objects are left out.
    for (TItemType kind : legendKinds)
        for (int i = 0; i < chart->ItemCount(); ++i) {
            TChartItem *it = chart->GetChartItem(i);
            if (it->ItemType() != kind || it->Deleted() ||
                std::find(shown.begin(), shown.end(), it->ItemID()) != shown.end())
                continue;
            addRow(it, all, it->Description());
        }
    lvLegend->resizeColumnToContents(colObject);
    lvLegend->setCurrentItem(lvLegend->topLevelItem(0));
    // The tree's signals are still blocked, so the edit line has to be given the text of the first
    // row by hand. An empty tree has no current row and leaves the line empty.
    edLegend->setText(LegendRow() ? LegendRow()->text(colText) : QString());
}

// The row the edit line belongs to. Null for other kinds, even if the tree still holds rows from
// an earlier Prepare, so the edit line cannot change them.
QTreeWidgetItem *TTextDialog::LegendRow() const
{
    return FType == ttLegend ? lvLegend->currentItem() : nullptr;
}

// Only ticked rows count, so the answer can change with every tick. It decides both whether the
// symbol box is shown and whether Store may set its option.
bool TTextDialog::LegendHasCurve() const
{
    for (int i = 0; i < lvLegend->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = lvLegend->topLevelItem(i);
        if (row->checkState(colObject) == Qt::Checked && row->data(colObject, roleIsCurve).toBool())
            return true;
    }
    return false;
}

// Fills the dialog from the item and adapts it to the item's kind. The unit is applied before any
// length is shown, and FType is set before the lists are filled, because LegendRow, FillObjectList
// and UpdatePreviews choose by it. The same dialog can be prepared again for a text of another
// kind.
void TTextDialog::Prepare(TTextItem &AText)
{
    TChart *chart = AText.ParentChart();
    TSheet *sheet = chart ? chart->ParentSheet() : nullptr;
    ApplyUnit(this, sheet ? sheet->PlotUnit() : puMetric);
    FType = AText.TextType;
    const TTextProperties &p = AText.Properties;
    // These may have been hidden for the previous item, so they are shown first and the kinds
    // below hide what they do not use.
    gbBackground->setVisible(true);
    gbBorder->setVisible(true);
    btChars->setVisible(true);
    QString kind;
    // Kept with its original line ends, so that Store can tell whether the user changed the text.
    FShownText = AText.Text;
    switch (FType) {
    case ttComment:
        FPages->setCurrentWidget(FCommentPage);
        gbBackground->setVisible(false);
        gbBorder->setVisible(false);
        edComment->setText(AText.Text);
        edComment->setFocus();
        SetAlign(p.Align);
        {
            // The angle is brought into the field's range first: 400 becomes 359. The dial is then
            // set with its signals blocked, or its handler would replace 359 in the field by the
            // equivalent −1.
            const int angle = std::clamp(p.Font.FontAngle, -359, 359);
            edRotation->SetValue(angle);
            const QSignalBlocker block(dlRotation);
            dlRotation->setValue(DialFromAngle(angle));
        }
        lbName->setText(_("&Name of comment:"));
        kind = _("Comment");
        break;
    case ttFitResult:
    case ttLegend:
        FPages->setCurrentWidget(FObjectPage);
        cbObjects->setVisible(FType == ttFitResult);
        lvLegend->setVisible(FType == ttLegend);
        if (FType == ttLegend)
            FillLegendList(AText);
        else
            FillObjectList(AText);
        FFitOptions->setVisible(FType == ttFitResult);
        FLegendOptions->setVisible(FType == ttLegend);
        if (FType == ttFitResult) {
            gbObjects->setTitle(_("Select best-fit curve"));
            cbObjects->setFocus();
            cbDesc->setChecked(AText.Options.contains(toDesc));
            cbSigma->setChecked(AText.Options.contains(toSigma));
            cbUnits->setChecked(AText.Options.contains(toUnits));
            cbModel->setChecked(AText.Options.contains(toModel));
            // A best-fit result has no text field to insert into; KindField returns null for it.
            btChars->setVisible(false);
            lbName->setText(_("&Name of best-fit result:"));
            kind = _("Best-fit result");
        } else {
            gbObjects->setTitle(_("Show in legend"));
            edLegend->setFocus();
            cbSymbol->setChecked(AText.Options.contains(toSymbol));
            lbName->setText(_("&Name of legend:"));
            kind = _("Legend");
        }
        break;
    case ttText:
    default:
        FPages->setCurrentWidget(FTextPage);
        {
            // The editor works with LF line ends, so CR LF pairs are folded before the text is
            // shown. Store applies the same change before comparing.
            QString shown = AText.Text;
            shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            edText->setPlainText(shown);
        }
        edText->setFocus();
        lbName->setText(_("&Name of text box:"));
        kind = _("Text box");
        break;
    }
    // Only the current page counts for the dialog's size.
    for (int i = 0; i < FPages->count(); ++i)
        FPages->widget(i)->setSizePolicy(
            i == FPages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored,
            i == FPages->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);

    const QString chartDesc = chart ? chart->ChartDesc() : QString();
    if (AText.IsNew())
        setWindowTitle(CreateTitle(kind, chartDesc));
    else
        setWindowTitle(EditTitle(TextTypeName(FType), AText.Description(), chartDesc));
    edName->setText(AText.IsNew() ? QString() : AText.Description());
    // The format button follows the character button. isVisibleTo is used because the dialog
    // itself may not be on screen yet, and isVisible would then be false for every control in it.
    btFormat->setVisible(btChars->isVisibleTo(this));
    // Store compares the fields with this position and calls SetPosition only when one of them
    // differs.
    FShownPos = AText.Position();
    edLeft->SetValue(FShownPos.X);
    edBottom->SetValue(FShownPos.Y);
    cbVisible->setChecked(AText.Visible());

    // Remembered so that Store can leave the name and class alone when the same family is still
    // selected.
    FShownFont = p.Font.FontName;
    FillFontList(cbFont, p.Font.FontName);
    {
        // A missing font carries a "not installed" note that must stay readable; the cap keeps a
        // long family name from stretching the dialog.
        QStyleOptionComboBox opt;
        opt.initFrom(cbFont);
        const int text = cbFont->fontMetrics().horizontalAdvance(cbFont->currentText());
        // The style adds the frame and arrow to the width of the text. The minimum then lies
        // between 180 and 320: a need of 140 gives 180, and one of 400 gives 320.
        const int need =
            cbFont->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text, 0), cbFont).width();
        cbFont->setMinimumWidth(std::clamp(need, 180, 320));
    }
    edSize->SetValue(p.Font.FontSize);
    btFontColor->SetColor(p.Font.FontColor);
    {
        // Each changed box would otherwise refresh the previews while other fields still hold the
        // last item's values. The single call below does it once all are filled.
        const QSignalBlocker b1(cbBold), b2(cbItalic), b3(cbTransparent), b4(cbBorder);
        cbBold->setChecked(p.Font.FontStyle.contains(fsBold));
        cbItalic->setChecked(p.Font.FontStyle.contains(fsItalic));
        cbTransparent->setChecked(p.Transparent);
        cbBorder->setChecked(p.Border);
    }
    edLnWidth->SetValue(p.LWidth);
    btLnColor->SetColor(p.LColor);
    btBgColor->SetColor(p.BgColor);
    UpdatePreviews();
    // Comes last, as the size depends on which page and groups are visible and on the width of the
    // font list.
    adjustSize();
}

// Runs the dialog at the position held in its settings. Nothing is written back unless it was
// closed with OK, and the result tells the caller whether the item was stored.
bool TTextDialog::Execute(TTextItem &AText)
{
    Prepare(AText);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    if (ok)
        Store(AText);
    return ok;
}

// A best-fit result needs a chosen curve and a legend at least one ticked row; otherwise an error
// is shown beside the list, which then gets the focus. Text boxes and comments pass even when
// empty.
bool TTextDialog::CanClose()
{
    if (FType == ttFitResult && cbObjects->currentIndex() <= 0) {
        ErrorBox(_("Please select a curve!"), TopRightOf(cbObjects));
        cbObjects->setFocus();
        return false;
    }
    if (FType == ttLegend) {
        bool any = false;
        for (int i = 0; i < lvLegend->topLevelItemCount() && !any; ++i)
            any = lvLegend->topLevelItem(i)->checkState(colObject) == Qt::Checked;
        if (!any) {
            ErrorBox(_("Please select a curve!"), TopRightOf(lvLegend));
            lvLegend->setFocus();
            return false;
        }
    }
    return true;
}

// Writes the fields back into the item that Prepare showed. Only the part that belongs to the kind
// is stored in the switch; position, visibility, font, background and border follow for every
// kind, and for a comment the hidden groups give back the values Prepare loaded.
void TTextDialog::Store(TTextItem &AText)
{
    // Each number field goes through its check before a value is read from it below.
    for (TNumEdit *e : findChildren<TNumEdit *>())
        e->Check(false);
    AText.SetDescription(edName->text());
    TChart *chart = AText.ParentChart();
    TTextProperties &p = AText.Properties;
    switch (FType) {
    case ttComment:
        AText.Text = edComment->text();
        p.Align = FAlign;
        p.Font.FontAngle = int32_t(std::lround(edRotation->Value()));
        break;
    case ttFitResult:
        // Without a real choice the stored reference stays as it is.
        if (cbObjects->currentIndex() > 0)
            AText.CurveID = cbObjects->currentData().toInt();
        // The set is rebuilt from nothing, so options not offered for this kind do not remain.
        AText.Options = {};
        AText.Options.set(toDesc, cbDesc->isChecked());
        AText.Options.set(toSigma, cbSigma->isChecked());
        AText.Options.set(toUnits, cbUnits->isChecked());
        AText.Options.set(toModel, cbModel->isChecked());
        // The cast gives null for an identity that is not a fit, and a text without a chart has no
        // fit to look up, so Reset is called only on a fit that was found.
        if (auto *fit = chart ? dynamic_cast<TFitItem *>(chart->GetItemFromID(AText.CurveID)) : nullptr)
            fit->Reset();
        break;
    case ttLegend: {
        std::vector<TTextItem::TLegendEntry> rows;
        for (int i = 0; i < lvLegend->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = lvLegend->topLevelItem(i);
            if (row->checkState(colObject) == Qt::Checked)
                rows.push_back({row->data(colObject, Qt::UserRole).toInt(), row->text(colText)});
        }
        // The first ticked row goes to CurveID and Text, the rest to MoreEntries: ticks on objects
        // 5, 7 and 9 store 5 with its text and a list of 7 and 9. Without a ticked row the old
        // entries stay, as front would not be valid on an empty vector.
        if (!rows.empty()) {
            AText.CurveID = rows.front().ItemID;
            AText.Text = rows.front().Text;
            AText.MoreEntries.assign(rows.begin() + 1, rows.end());
        }
        AText.Options = {};
        // The symbol box is hidden when no ticked object is a curve but keeps its tick, so the
        // tick alone must not set the option.
        AText.Options.set(toSymbol, LegendHasCurve() && cbSymbol->isChecked());
        break;
    }
    case ttText:
    default: {
        // Lines are stored with CR LF; a text the user left alone keeps its own line ends.
        QString shown = FShownText;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const QString typed = edText->toPlainText();
        if (typed != shown) {
            QString text = typed;
            // The editor returns plain LF line ends, so this replacement cannot double a CR.
            text.replace(u'\n', QStringLiteral("\r\n"));
            AText.Text = text;
        }
        break;
    }
    }
    const TFPoint pos{edLeft->Value(), edBottom->Value()};
    // An exact comparison is meant here: the fields are measured against the very position they
    // were filled from.
    if (pos.X != FShownPos.X || pos.Y != FShownPos.Y)
        AText.SetPosition(pos);
    AText.SetVisible(cbVisible->isChecked());
    const QString name = SelectedFontName(cbFont);
    // A family the user did not change keeps its name and class as they were stored.
    if (!name.isEmpty() && name != FShownFont) {
        p.Font.FontName = name;
        p.Font.FontType = ClassifyFontFamily(name);
    }
    p.Font.FontSize = edSize->Value();
    p.Font.FontColor = btFontColor->Color();
    p.Font.FontStyle.set(fsBold, cbBold->isChecked());
    p.Font.FontStyle.set(fsItalic, cbItalic->isChecked());
    p.Transparent = cbTransparent->isChecked();
    p.Border = cbBorder->isChecked();
    p.LWidth = edLnWidth->Value();
    p.LColor = btLnColor->Color();
    p.BgColor = btBgColor->Color();
}

// Brings everything that depends on other controls up to date: the background and text previews,
// the enabled state of the background colour and border width, and the symbol box. It only reads
// the controls and never the item, so it can run at any time after Prepare has set FType.
void TTextDialog::UpdatePreviews()
{
    const bool transparent = cbTransparent->isChecked(), border = cbBorder->isChecked();
    btBgColor->setEnabled(!transparent);
    // clNone stands for no fill; the colour button keeps its colour, which returns when the
    // transparent box is cleared.
    FBackPreview->SetLook(transparent ? clNone : btBgColor->Color(), btLnColor->Color(), border);
    edLnWidth->setEnabled(border);

    // The preview shows the wording of the current kind, for a text box its first line that is not
    // blank. A best-fit result has no wording to edit, so it gets the sample sentence, as does an
    // empty field.
    QString text;
    switch (FType) {
    case ttText:
        text = FirstLine(edText->toPlainText());
        break;
    case ttComment:
        text = edComment->text();
        break;
    case ttLegend:
        text = edLegend->text();
        break;
    case ttFitResult:
        break;
    }
    if (text.isEmpty())
        text = _("The quick brown fox jumps ..");
    // Size and angle are not filled in, because the preview sets its own.
    TPlotFont f;
    const QString name = SelectedFontName(cbFont);
    f.FontName = name;
    f.FontType = ClassifyFontFamily(name);
    f.FontColor = btFontColor->Color();
    f.FontStyle.set(fsBold, cbBold->isChecked());
    f.FontStyle.set(fsItalic, cbItalic->isChecked());
    FTextPreview->SetLook(f, text);
    cbSymbol->setVisible(FType == ttLegend && LegendHasCurve());
}

// The field that inserted text goes to. The result is null for a best-fit result, and both insert
// methods then do nothing.
QWidget *TTextDialog::KindField() const
{
    switch (FType) {
    case ttComment:
        return edComment;
    case ttLegend:
        return edLegend;
    case ttText:
        return edText;
    default:
        return nullptr;
    }
}

// Hands the selected text to the format dialog and puts the result in its place; with nothing
// selected the result is inserted at the cursor. When that dialog is cancelled, the field stays
// unchanged.
void TTextDialog::InsertFormattedText()
{
    QWidget *field = KindField();
    if (!field)
        return;
    auto *line = qobject_cast<QLineEdit *>(field);
    // Text and comment fields share this code: a null line means the field is the multi-line
    // editor.
    QString text = line ? line->selectedText() : edText->textCursor().selectedText();
    // A selection in the multi-line editor marks its line breaks with the paragraph separator
    // character instead of LF.
    text.replace(QChar::ParagraphSeparator, u'\n');
    if (!ExecuteTextFormatDialog(BottomRightOf(btFormat), text))
        return;
    if (line)
        line->insert(text);
    else
        edText->insertPlainText(text);
    field->setFocus();
}

// Opens the character table in the font chosen for the text and inserts the character picked,
// replacing a selection. A cancelled table or a null character changes nothing.
void TTextDialog::InsertCharacter()
{
    QWidget *field = KindField();
    if (!field)
        return;
    QFont f(DrawingFontFamily(SelectedFontName(cbFont)));
    QChar c;
    if (!ExecuteCharTableDialog(TopRightOf(btChars), f, c) || c.isNull())
        return;
    if (auto *line = qobject_cast<QLineEdit *>(field))
        line->insert(QString(c));
    else
        edText->insertPlainText(QString(c));
    // The click on the button may have taken the focus, so it is returned and typing can go on
    // behind the new character.
    field->setFocus();
}
