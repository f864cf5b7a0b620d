/*
 * Edits sheet settings on five tabbed pages, either as preferences for new sheets or as the
 * properties of one sheet. ShowProperties copies a record into the controls and keeps it in
 * FShown; StoreProperties builds the result from FShown and the controls. PUnit tells which unit
 * the shown lengths are in, and FSheet holds one record per unit, so changing the unit swaps
 * records instead of converting numbers. PUnit must therefore be set before ShowProperties runs.
 * The caller's data changes only after the modal run succeeds.
 */
#include "app/dialogs/prefsdialog.h"

#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/filedialog.h"
#include "app/controls/fontlist.h"
#include "app/controls/numedit.h"
#include "app/controls/placement.h"
#include "app/dialogs/plotfontdialog.h"
#include "app/dialogs/textformatdialog.h"
#include "app/msgbox.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/canvas.h"
#include "render/fonttype.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Kept without a dot: the file dialog code adds "*." for its pattern, and saving adds the dot
// itself.
const QString prefsExt = QStringLiteral("tsh");

// Range tags of the length fields (rows of UnitRanges).
enum { tagLineWidth = 0, tagSize = 3, tagCoordinate = 4 };

// A field with its unit label, as one row of a form.
QWidget *WithUnit(TNumEdit *AEdit, QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    // The field has a largest width; the arrows must not drift away from it when the row is wide.
    QWidget *field = WithUpDown(AEdit);
    field->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    h->addWidget(field);
    auto *unit = new QLabel(box);
    // Reserves the width of "inch" plus 4 pixels, so a shorter unit text does not make the row
    // narrower.
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("inch")) + 4);
    MarkUnitLabel(unit);
    h->addWidget(unit);
    h->addStretch();
    // Focus given to the box goes on to the number field, so the form label's shortcut reaches the
    // edit rather than the container.
    box->setFocusProxy(AEdit);
    return box;
}

QLabel *Preview(QWidget *AParent)
{
    auto *l = new QLabel(AParent);
    l->setFrameShape(QFrame::Box);
    l->setFixedSize(48, 20);
    // The label paints its background from the Window colour only with this set; Fill changes just
    // that palette entry.
    l->setAutoFillBackground(true);
    return l;
}

void Fill(QLabel *APreview, TColor AColor)
{
    QPalette pal = APreview->palette();
    // A negative colour is no drawable colour, so the sample shows white for it.
    pal.setColor(QPalette::Window, AColor < 0 ? QColor(Qt::white) : ToQColor(AColor));
    APreview->setPalette(pal);
}

// A colour button that fills its preview at once.
QWidget *ColorRow(TColorButton *AButton, QLabel *APreview, QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    // The line and symbol colours pass no preview; their row then holds just the button. With a
    // preview, the label is also the context of the connection, so the connection ends when the
    // label is destroyed.
    if (APreview) {
        h->addWidget(APreview);
        QObject::connect(AButton, &TColorButton::ColorChanged, APreview,
                         [APreview](TColor c) { Fill(APreview, c); });
    }
    h->addWidget(AButton);
    h->addStretch();
    box->setFocusProxy(AButton);
    return box;
}

QString FormatName(int AIndex)
{
    return AIndex == pfUser ? _("User defined") : PaperFormat(TPageFormat(AIndex)).Name;
}

} // namespace

// The table holds one size per unit and format, and landscape swaps its sides: an entry of 20 by
// 30 comes back as 30 by 20. The user format is never swapped, since its width and height are
// entered directly.
TFloatSize PaperSize(TPageFormat AFormat, TPlotUnit AUnit, bool ALandscape)
{
    const TPapFormat &f = PaperFormat(AFormat);
    TFloatSize s = AUnit == puInch ? f.ISize : f.MSize;
    if (ALandscape && AFormat != pfUser)
        std::swap(s.Width, s.Height);
    return s;
}

// Both directions need a remainder above zero. A width of 20 with side margins of 10 and 10 leaves
// 0 and is refused; margins of 10 and 9 leave 1 and pass if the height does too.
bool HasPrintableArea(const TSheetProperties &AProps)
{
    return AProps.FSize.Width - AProps.FMargin.Left - AProps.FMargin.Right > 0 &&
           AProps.FSize.Height - AProps.FMargin.Top - AProps.FMargin.Bottom > 0;
}

TPreferencesDialog::TPreferencesDialog(QWidget *AParent) : TDialog(AParent)
{
    auto *v = new QVBoxLayout(this);

    pnDesc = new QWidget(this);
    auto *d = new QHBoxLayout(pnDesc);
    d->setContentsMargins(0, 0, 0, 0);
    auto *lbDesc = new QLabel(_("&Description:"), pnDesc);
    edDesc = new QLineEdit(pnDesc);
    lbDesc->setBuddy(edDesc);
    btFormat = new QToolButton(pnDesc);
    btFormat->setText(QStringLiteral("*\u00B2"));
    btFormat->setToolTip(_("Insert formatted text"));
    connect(btFormat, &QToolButton::clicked, this, [this] { InsertFormattedText(); });
    d->addWidget(lbDesc);
    d->addWidget(edDesc, 1);
    d->addWidget(btFormat);
    v->addWidget(pnDesc);

    FPages = new QTabWidget(this);
    v->addWidget(FPages);
    BuildPages();

    auto *bottom = new QHBoxLayout;
    auto *gbUnit = new QGroupBox(_("Unit"), this);
    auto *u = new QHBoxLayout(gbUnit);
    rbCm = new QRadioButton(QStringLiteral("c&m"), gbUnit);
    rbInch = new QRadioButton(_("i&nch"), gbUnit);
    u->addWidget(rbCm);
    u->addWidget(rbInch);
    auto *units = new QButtonGroup(this);
    // The button ids are the TPlotUnit values themselves, which lets the handler cast the id
    // straight back to a unit.
    units->addButton(rbCm, puMetric);
    units->addButton(rbInch, puInch);
    // A switch reports two toggles, one button going off and the other going on; acting on the
    // second alone runs ChangeUnit once with the new unit.
    connect(units, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            ChangeUnit(TPlotUnit(id));
    });
    bottom->addWidget(gbUnit);
    auto tool = [this](QStyle::StandardPixmap icon, const char *hint) {
        auto *b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(_(hint));
        return b;
    };
    btLoad = tool(QStyle::SP_DialogOpenButton, "Load preferences from file");
    btSave = tool(QStyle::SP_DialogSaveButton, "Save preferences to file");
    btReset = tool(QStyle::SP_DialogResetButton, "Reset to program defaults");
    connect(btLoad, &QToolButton::clicked, this, [this] { LoadPreferencesFile(); });
    connect(btSave, &QToolButton::clicked, this, [this] { SavePreferencesFile(); });
    connect(btReset, &QToolButton::clicked, this, [this] { ResetToDefaults(); });
    bottom->addWidget(btLoad);
    bottom->addWidget(btSave);
    bottom->addWidget(btReset);
    bottom->addStretch();
    bottom->addWidget(MakeButtons(), 0, Qt::AlignBottom);
    v->addLayout(bottom);
    // Runs at the end, when the labels and fields of the pages and of the description row have all
    // been created.
    ResolveBuddies(this);
}

// The tag selects the limits of the field, so it has to suit the kind of length the field holds.
// The unit itself is applied later, by ShowProperties.
TNumEdit *TPreferencesDialog::NumField(int ATag)
{
    auto *e = new TNumEdit(this);
    e->SetUnitTag(ATag);
    e->setMaximumWidth(90);
    return e;
}

void TPreferencesDialog::BuildPages()
{
    // ---- Sheet
    auto *sheet = new QWidget(FPages);
    auto *sv = new QVBoxLayout(sheet);
    auto *gbSize = new QGroupBox(_("Size"), sheet);
    auto *fs = new QFormLayout(gbSize);
    cbFormat = new QComboBox(gbSize);
    // Rows are added in the order of the enum, so a row number is also the TPageFormat value.
    // SetPaperSize and StoreProperties cast it back; sorting or inserting rows would store wrong
    // formats.
    for (int i = 0; i < PageFormatCount; ++i)
        cbFormat->addItem(FormatName(i));
    fs->addRow(_("&Format:"), cbFormat);
    pnOrientation = new QWidget(gbSize);
    auto *oh = new QHBoxLayout(pnOrientation);
    oh->setContentsMargins(0, 0, 0, 0);
    rbPortrait = new QRadioButton(_("&Portrait"), pnOrientation);
    rbLandscape = new QRadioButton(_("&Landscape"), pnOrientation);
    oh->addWidget(rbPortrait);
    oh->addWidget(rbLandscape);
    oh->addStretch();
    fs->addRow(QString(), pnOrientation);
    edWidth = NumField(tagCoordinate);
    edHeight = NumField(tagCoordinate);
    fs->addRow(_("&Width:"), WithUnit(edWidth, gbSize));
    fs->addRow(_("&Height:"), WithUnit(edHeight, gbSize));
    btBakColor = new TColorButton(gbSize);
    pvBakColor = Preview(gbSize);
    fs->addRow(_("&Background color:"), ColorRow(btBakColor, pvBakColor, gbSize));
    sv->addWidget(gbSize);
    auto *gbMargins = new QGroupBox(_("Margins"), sheet);
    auto *fm = new QFormLayout(gbMargins);
    // Indexed like edMargin: 0 left, 1 top, 2 right, 3 bottom. The loop below changes the order of
    // creation but not these indices.
    const char *sides[4] = {"L&eft:", "&Top:", "&Right:", "B&ottom:"};
    // Left, Right, Top, Bottom on the page, as the user reads a page; created in that order, so
    // the tab order follows.
    for (int i : {0, 2, 1, 3}) {
        edMargin[i] = NumField(tagCoordinate);
        fm->addRow(_(sides[i]), WithUnit(edMargin[i], gbMargins));
    }
    sv->addWidget(gbMargins);
    sv->addStretch();
    FPages->addTab(sheet, _("Sheet"));
    // The activated and clicked signals come from the user, not from setCurrentIndex or
    // setChecked. ShowProperties can thus select a format and orientation without SetPaperSize
    // replacing the record's own size and margins with defaults.
    connect(cbFormat, &QComboBox::activated, this, [this] { SetPaperSize(); });
    connect(rbPortrait, &QRadioButton::clicked, this, [this] { SetPaperSize(); });
    connect(rbLandscape, &QRadioButton::clicked, this, [this] { SetPaperSize(); });

    // ---- Charts
    auto *charts = new QWidget(FPages);
    auto *cv = new QVBoxLayout(charts);
    auto *gbBack = new QGroupBox(_("Background"), charts);
    auto *bf = new QFormLayout(gbBack);
    cbChartTransp = new QCheckBox(_("Tr&ansparent"), gbBack);
    bf->addRow(cbChartTransp);
    btChartColor = new TColorButton(gbBack);
    pvChartColor = Preview(gbBack);
    // The whole row is kept, not just the button, because RefreshPreviews hides it together with
    // its form label when the background is transparent.
    pnChartColor = ColorRow(btChartColor, pvChartColor, gbBack);
    bf->addRow(_("&Color:"), pnChartColor);
    cv->addWidget(gbBack);
    auto *cf = new QFormLayout;
    edChartSpace = NumField(tagSize);
    edAxisSpace = NumField(tagSize);
    cf->addRow(_("Default &space around chart:"), WithUnit(edChartSpace, charts));
    cf->addRow(_("Space for a&xis labeling:"), WithUnit(edAxisSpace, charts));
    cv->addLayout(cf);
    cv->addStretch();
    FPages->addTab(charts, _("Charts"));
    connect(cbChartTransp, &QCheckBox::toggled, this, [this] { RefreshPreviews(); });

    // ---- Axes
    auto *axes = new QWidget(FPages);
    auto *av = new QVBoxLayout(axes);
    auto *gbLabels = new QGroupBox(_("Labels"), axes);
    auto *lf = new QFormLayout(gbLabels);
    edLabDist = NumField(tagSize);
    // Label sizes are text sizes; the line-width limits would clamp every larger label.
    edLabSize = NumField(tagSize);
    lf->addRow(_("Dis&tance to axis:"), WithUnit(edLabDist, gbLabels));
    lf->addRow(_("&Font size:"), WithUnit(edLabSize, gbLabels));
    av->addWidget(gbLabels);
    auto *gbCaption = new QGroupBox(_("Caption"), axes);
    auto *pf = new QFormLayout(gbCaption);
    edCapDist = NumField(tagSize);
    edCapSize = NumField(tagSize);
    pf->addRow(_("D&istance to axis:"), WithUnit(edCapDist, gbCaption));
    pf->addRow(_("F&ont size:"), WithUnit(edCapSize, gbCaption));
    av->addWidget(gbCaption);
    auto *af = new QFormLayout;
    edAxLnWidth = NumField(tagLineWidth);
    edTickLength = NumField(tagSize);
    cbDecSep = new QComboBox(axes);
    // Row 0 must stay the point: ShowProperties and StoreProperties test for that row and treat
    // the other one as the comma.
    cbDecSep->addItems({_("Point"), _("Comma")});
    af->addRow(_("&Line width:"), WithUnit(edAxLnWidth, axes));
    af->addRow(_("Tic&k length:"), WithUnit(edTickLength, axes));
    af->addRow(_("Decimal s&eparator:"), cbDecSep);
    cbAxisFrame = new QCheckBox(_("Enf&rame chart with axes"), axes);
    af->addRow(cbAxisFrame);
    av->addLayout(af);
    av->addStretch();
    FPages->addTab(axes, _("Axes"));

    // ---- Lines and symbols
    auto *lines = new QWidget(FPages);
    auto *lv = new QVBoxLayout(lines);
    auto *gbLines = new QGroupBox(_("Lines"), lines);
    auto *nf = new QFormLayout(gbLines);
    edLineWidth = NumField(tagLineWidth);
    cbLineStyle = new QComboBox(gbLines);
    // The row number is the TLineStyle value minus 1, so "Solid" in row 0 stands for value 1. A
    // new style has to keep this order.
    cbLineStyle->addItems({_("Solid"), _("Dashed"), _("Dotted")});
    btLineColor = new TColorButton(gbLines);
    nf->addRow(_("&Width:"), WithUnit(edLineWidth, gbLines));
    nf->addRow(_("&Style:"), cbLineStyle);
    nf->addRow(_("&Color:"), ColorRow(btLineColor, nullptr, gbLines));
    auto *gbSymbols = new QGroupBox(_("Symbols"), lines);
    auto *yf = new QFormLayout(gbSymbols);
    edSymSize = NumField(tagSize);
    cbSymType = new QComboBox(gbSymbols);
    // Here the row number equals the TSymbolType value with no offset, so the order of the names
    // must follow the enum.
    for (const char *t : {"Dot", "Diamond - solid", "Triangle - solid", "Square - solid", "Delta - solid",
                          "Circle", "Diamond - outline", "Triangle - outline", "Square - outline",
                          "Delta - outline", "Plus", "Cross", "None"})
        cbSymType->addItem(_(t));
    btSymColor = new TColorButton(gbSymbols);
    yf->addRow(_("Si&ze:"), WithUnit(edSymSize, gbSymbols));
    yf->addRow(_("T&ype:"), cbSymType);
    yf->addRow(_("Co&lor:"), ColorRow(btSymColor, nullptr, gbSymbols));
    auto *gbFill = new QGroupBox(_("Fill color"), lines);
    auto *ff = new QFormLayout(gbFill);
    cbFillTransp = new QCheckBox(_("Tr&ansparent"), gbFill);
    btFillColor = new TColorButton(gbFill);
    pvFillColor = Preview(gbFill);
    pnFillColor = ColorRow(btFillColor, pvFillColor, gbFill);
    ff->addRow(cbFillTransp);
    ff->addRow(_("Colo&r:"), pnFillColor);
    auto *lh = new QHBoxLayout;
    lh->addWidget(gbLines);
    lh->addWidget(gbSymbols);
    lv->addLayout(lh);
    lv->addWidget(gbFill);
    lv->addStretch();
    FPages->addTab(lines, _("Lines and symbols"));
    connect(cbFillTransp, &QCheckBox::toggled, this, [this] { RefreshPreviews(); });

    // ---- Text
    auto *text = new QWidget(FPages);
    auto *tv = new QVBoxLayout(text);
    auto *tf = new QFormLayout;
    auto *fontRow = new QWidget(text);
    auto *fh = new QHBoxLayout(fontRow);
    fh->setContentsMargins(0, 0, 0, 0);
    cbFont = new QComboBox(fontRow);
    cbFont->setMinimumContentsLength(18);
    // The width follows the minimum of 18 characters instead of the longest family name, which
    // could otherwise stretch the whole dialog.
    cbFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    btFont = new QToolButton(fontRow);
    btFont->setText(QStringLiteral(".."));
    btFont->setToolTip(_("Select font"));
    fh->addWidget(cbFont, 1);
    fh->addWidget(btFont);
    fontRow->setFocusProxy(cbFont);
    tf->addRow(_("&Font:"), fontRow);
    edFontSize = NumField(tagSize);
    tf->addRow(_("Si&ze:"), WithUnit(edFontSize, text));
    cbBold = new QCheckBox(_("&Bold"), text);
    cbItalic = new QCheckBox(_("&Italic"), text);
    btFontColor = new TColorButton(text);
    btFontColor->SetCaption(_("&Color"));
    btFontColor->setToolTip(_("Select color"));
    auto *styleRow = new QHBoxLayout;
    styleRow->addWidget(cbBold);
    styleRow->addWidget(cbItalic);
    styleRow->addWidget(btFontColor);
    styleRow->addStretch();
    tf->addRow(styleRow);
    tv->addLayout(tf);
    edPreview = new QLineEdit(text);
    edPreview->setReadOnly(true);
    edPreview->setFocusPolicy(Qt::NoFocus);
    edPreview->setMinimumHeight(40);
    tv->addWidget(edPreview);
    tv->addStretch();
    FPages->addTab(text, _("Text"));
    // RefreshPreviews reads controls from the Sheet, Charts, Lines and Text pages. These
    // connections stand after the creation of edPreview, the last control it needs.
    connect(cbFont, &QComboBox::currentIndexChanged, this, [this] { RefreshPreviews(); });
    connect(cbBold, &QCheckBox::toggled, this, [this] { RefreshPreviews(); });
    connect(cbItalic, &QCheckBox::toggled, this, [this] { RefreshPreviews(); });
    connect(btFontColor, &TColorButton::ColorChanged, this, [this] { RefreshPreviews(); });
    connect(btFont, &QToolButton::clicked, this, [this] { EditFont(); });
}

TNumEdit *TPreferencesDialog::MarginEdit(int ASide) const
{
    // The sides are 0 left, 1 top, 2 right and 3 bottom; an index outside that range gives a null
    // pointer, which the caller has to expect.
    return ASide >= 0 && ASide < 4 ? edMargin[ASide] : nullptr;
}

// Rows above pfUser are standard papers: they offer the orientation and take their size from the
// table, so width and height are read-only. For the user format, or with no row selected, the
// orientation is hidden and the size can be typed.
void TPreferencesDialog::UpdateOrientation()
{
    const bool standard = cbFormat->currentIndex() > pfUser;
    pnOrientation->setVisible(standard);
    edWidth->setReadOnly(standard);
    edHeight->setReadOnly(standard);
}

// Runs on a user's choice of format or orientation and overwrites the size and all four margins,
// so margins typed earlier are lost. Picking the user format also loads the size that the table
// holds for it. With no row selected, -1 is raised to 0 before the cast.
void TPreferencesDialog::SetPaperSize()
{
    const auto format = TPageFormat(std::max(0, cbFormat->currentIndex()));
    const bool landscape = rbLandscape->isChecked();
    UpdateOrientation();
    const TFloatSize size = PaperSize(format, PUnit, landscape);
    edWidth->SetValue(size.Width);
    edHeight->SetValue(size.Height);
    const TFRect m = DefaultMargin(format, PUnit, landscape);
    edMargin[0]->SetValue(m.Left);
    edMargin[1]->SetValue(m.Top);
    edMargin[2]->SetValue(m.Right);
    edMargin[3]->SetValue(m.Bottom);
}

void TPreferencesDialog::ShowProperties(const TSheetProperties &AProps)
{
    // Becomes the base for StoreProperties, which takes from it whatever the controls do not edit
    // and compares some choices against it.
    FShown = AProps;
    // The fields are switched to the unit of PUnit before they receive numbers, because the
    // lengths in AProps are in that unit.
    ApplyUnit(this, PUnit);
    btBakColor->SetColor(AProps.FBakColor);
    Fill(pvBakColor, AProps.FBakColor);
    // A stored format outside the list selects the nearest end of it, and StoreProperties then
    // returns that row's format.
    cbFormat->setCurrentIndex(std::clamp(int(AProps.FPageFormat), 0, PageFormatCount - 1));
    // The record keeps no orientation: a landscape page shows its size under "Portrait".
    rbPortrait->setChecked(true);
    UpdateOrientation();
    edWidth->SetValue(AProps.FSize.Width);
    edHeight->SetValue(AProps.FSize.Height);
    edMargin[0]->SetValue(AProps.FMargin.Left);
    edMargin[1]->SetValue(AProps.FMargin.Top);
    edMargin[2]->SetValue(AProps.FMargin.Right);
    edMargin[3]->SetValue(AProps.FMargin.Bottom);
    {
        // Keeps the toggle from running RefreshPreviews while later controls still show the
        // previous record; the call at the end of this method sets the row's visibility.
        const QSignalBlocker block(cbChartTransp);
        cbChartTransp->setChecked(AProps.FChartColor < 0);
    }
    // A negative chart colour means transparent. The button then gets the sheet background, so
    // that clearing the check box starts from a matching colour.
    btChartColor->SetColor(AProps.FChartColor < 0 ? AProps.FBakColor : AProps.FChartColor);
    Fill(pvChartColor, btChartColor->Color());
    edChartSpace->SetValue(AProps.FChartSpace);
    edAxisSpace->SetValue(AProps.FAxisSpace);
    edAxLnWidth->SetValue(AProps.FAxLnWidth);
    edTickLength->SetValue(AProps.FTickLength);
    cbAxisFrame->setChecked(AProps.FAxisFrame);
    edLabSize->SetValue(AProps.FLabSize);
    edLabDist->SetValue(AProps.FLabDist);
    edCapSize->SetValue(AProps.FCapSize);
    edCapDist->SetValue(AProps.FCapDist);
    edLineWidth->SetValue(AProps.FLineWidth);
    edSymSize->SetValue(AProps.FSymSize);
    // Undoes the offset of 1 between rows and values: value 3 selects row 2, "Dotted". A stored 0
    // gives -1, which is no selection, and StoreProperties turns that back into 0.
    cbLineStyle->setCurrentIndex(int(AProps.FLineStyle) - 1);
    btLineColor->SetColor(AProps.FLineColor);
    btSymColor->SetColor(AProps.FSymColor);
    cbSymType->setCurrentIndex(int(AProps.FSymType));
    {
        const QSignalBlocker block(cbFillTransp);
        cbFillTransp->setChecked(AProps.FFillColor < 0);
    }
    // A transparent fill borrows the chart button's colour, so that button must already be set. If
    // the chart is transparent as well, the sheet background is passed on through both.
    btFillColor->SetColor(AProps.FFillColor < 0 ? btChartColor->Color() : AProps.FFillColor);
    Fill(pvFillColor, btFillColor->Color());
    // Remembered so that StoreProperties can tell a new choice of family from the one that was
    // loaded.
    FShownFontName = AProps.FPlotFont.FontName;
    {
        // Filling the list changes its current row; blocked, this does not refresh the sample
        // before the size, colour and style of the new font are set.
        const QSignalBlocker block(cbFont);
        FillFontList(cbFont, AProps.FPlotFont.FontName);
    }
    edFontSize->SetValue(AProps.FPlotFont.FontSize);
    btFontColor->SetColor(AProps.FPlotFont.FontColor);
    cbBold->setChecked(AProps.FPlotFont.FontStyle.contains(fsBold));
    cbItalic->setChecked(AProps.FPlotFont.FontStyle.contains(fsItalic));
    cbDecSep->setCurrentIndex(AProps.FDecSep == u'.' ? 0 : 1);
    RefreshPreviews();
}

TSheetProperties TPreferencesDialog::StoreProperties() const
{
    // Starts from the record shown: what no control edits (the font angle, style bits other than
    // bold and italic) stays as it was.
    TSheetProperties p = FShown;
    p.FBakColor = btBakColor->Color();
    p.FPageFormat = TPageFormat(std::max(0, cbFormat->currentIndex()));
    p.FSize = {edWidth->Value(), edHeight->Value()};
    p.FMargin = {edMargin[0]->Value(), edMargin[1]->Value(), edMargin[2]->Value(), edMargin[3]->Value()};
    // Transparent keeps a negative value exactly as it was shown: -5 stays -5. If the shown colour
    // was 255 and the box is now ticked, the result is clNone. Unticked, the button's colour is
    // taken.
    p.FChartColor = cbChartTransp->isChecked() ? (FShown.FChartColor < 0 ? FShown.FChartColor : clNone)
                                               : btChartColor->Color();
    p.FChartSpace = edChartSpace->Value();
    p.FAxisSpace = edAxisSpace->Value();
    p.FAxLnWidth = edAxLnWidth->Value();
    p.FTickLength = edTickLength->Value();
    p.FAxisFrame = cbAxisFrame->isChecked();
    p.FLabSize = edLabSize->Value();
    p.FLabDist = edLabDist->Value();
    p.FCapSize = edCapSize->Value();
    p.FCapDist = edCapDist->Value();
    p.FLineWidth = edLineWidth->Value();
    p.FSymSize = edSymSize->Value();
    p.FLineStyle = TLineStyle(cbLineStyle->currentIndex() + 1);
    p.FLineColor = btLineColor->Color();
    p.FSymColor = btSymColor->Color();
    // A symbol type without a row in the list leaves the box with no selection; the type from
    // FShown then stays in the result.
    if (cbSymType->currentIndex() >= 0)
        p.FSymType = TSymbolType(cbSymType->currentIndex());
    p.FFillColor = cbFillTransp->isChecked() ? (FShown.FFillColor < 0 ? FShown.FFillColor : clNone)
                                             : btFillColor->Color();
    const QString font = SelectedFontName(cbFont);
    // The font class is worked out again only for a different family. With the same family, or
    // none selected, the stored name and class both survive.
    if (!font.isEmpty() && font != FShownFontName) {
        p.FPlotFont.FontName = font;
        p.FPlotFont.FontType = ClassifyFontFamily(font);
    }
    p.FPlotFont.FontSize = edFontSize->Value();
    p.FPlotFont.FontColor = btFontColor->Color();
    p.FPlotFont.FontStyle.set(fsBold, cbBold->isChecked());
    p.FPlotFont.FontStyle.set(fsItalic, cbItalic->isChecked());
    // An unusual stored separator shows as "Comma" and stays itself unless the choice changes.
    const bool point = cbDecSep->currentIndex() == 0;
    if (point != (FShown.FDecSep == u'.'))
        p.FDecSep = point ? u'.' : u',';
    return p;
}

// Brings what depends on other controls up to date: the colour samples, the visibility of the two
// colour rows, and the font sample. It changes none of the stored choices, so it can be called
// repeatedly.
void TPreferencesDialog::RefreshPreviews()
{
    Fill(pvBakColor, btBakColor->Color());
    // The colour rows, label included, show only when their colour is used.
    for (auto [row, transparent] : {std::pair{pnChartColor, cbChartTransp}, {pnFillColor, cbFillTransp}}) {
        row->setVisible(!transparent->isChecked());
        // The row's parent is its group box, whose layout is the form that knows the matching
        // label. Hiding the row alone would leave that label standing.
        if (auto *form = qobject_cast<QFormLayout *>(row->parentWidget()->layout()))
            if (QWidget *label = form->labelForField(row))
                label->setVisible(!transparent->isChecked());
    }
    Fill(pvChartColor, btChartColor->Color());
    Fill(pvFillColor, btFillColor->Color());
    // Built like the sample in TPlotFontDialog::UpdatePreview: the dialog's own family when no
    // font is selected, black for a negative colour, and a fixed 14 points whatever the size field
    // says.
    const QString name = SelectedFontName(cbFont);
    QFont f(name.isEmpty() ? font().family() : DrawingFontFamily(name));
    f.setStyleHint(FontTypeStyleHint(ClassifyFontFamily(name)));
    f.setPointSize(14);
    f.setBold(cbBold->isChecked());
    f.setItalic(cbItalic->isChecked());
    edPreview->setFont(f);
    QPalette pal = edPreview->palette();
    const TColor c = btFontColor->Color();
    pal.setColor(QPalette::Text, c < 0 ? QColor(Qt::black) : ToQColor(c));
    edPreview->setPalette(pal);
    edPreview->setText(_("The quick brown fox jumps .."));
    edPreview->setCursorPosition(0);
}

// Tests the values as they would be stored, so the size and margins typed last count. The Sheet
// page is brought forward first, because the message is placed at its width field and the focus
// goes there.
bool TPreferencesDialog::CanClose()
{
    if (HasPrintableArea(StoreProperties()))
        return true;
    FPages->setCurrentIndex(0);
    ErrorBox(_("The margins leave no room on the page."), BottomLeftOf(edWidth));
    edWidth->setFocus();
    return false;
}

// Puts the present input into the record of the old unit and then shows the record of the new one.
// No length is converted: a width of 21 typed in centimetres stays in the metric record, and
// switching back shows it again.
void TPreferencesDialog::ChangeUnit(TPlotUnit AUnit)
{
    // PUnit is updated before its radio button is checked from code, so a call caused by that
    // check finds equal units and ends here without storing or reloading anything.
    if (AUnit == PUnit)
        return;
    if (!CheckNumEdits(this)) {
        // The shown values cannot be kept: the unit stays.
        const QSignalBlocker a(rbCm), b(rbInch);
        (PUnit == puInch ? rbInch : rbCm)->setChecked(true);
        return;
    }
    // Has to come before the change of PUnit; afterwards the values of the old unit would land in
    // the record of the new one.
    FSheet[PUnit] = StoreProperties();
    PUnit = AUnit;
    {
        const QSignalBlocker a(rbCm), b(rbInch);
        (PUnit == puInch ? rbInch : rbCm)->setChecked(true);
    }
    ShowProperties(FSheet[PUnit]);
}

void TPreferencesDialog::ResetToDefaults()
{
    // Only the unit on display is reset; the other record in FSheet stays. FShown becomes the
    // defaults as well, so settings without a control, such as the font angle, are reset too.
    ShowProperties(ProgramDefaults()[PUnit]);
}

void TPreferencesDialog::LoadPreferencesFile()
{
    TFileDialogRequest r;
    r.Title = _("Load Tavex sheet preferences");
    r.Folder = AppPaths().TemplatePath;
    r.FileName = QStringLiteral("*.") + prefsExt;
    r.Filter = KindFilter(_("Tavex sheet preferences"), prefsExt);
    r.DefaultExt = prefsExt;
    const QString name = RunFileDialog(r);
    // The fields are checked as well as the name, because StoreProperties is about to read them.
    if (name.isEmpty() || !CheckNumEdits(this))
        return;
    // The file is read into a copy of the present input. If that fails, the copy is dropped and
    // the controls keep what they showed.
    TSheetProperties work = StoreProperties();
    if (!ReadSheetPreferences(name, PUnit == puInch, work)) {
        const QString text =
            PUnit == puInch ? _("%1 holds no inch preferences.") : _("%1 holds no centimetre preferences.");
        InfoBox(SafeFormat(text, {QFileInfo(name).fileName()}), BottomLeftOf(btLoad));
        return;
    }
    ShowProperties(work);
}

void TPreferencesDialog::SavePreferencesFile()
{
    TFileDialogRequest r;
    r.Save = true;
    r.Title = _("Save Tavex sheet preferences");
    r.Folder = AppPaths().TemplatePath;
    r.Filter = KindFilter(_("Tavex sheet preferences"), prefsExt);
    r.DefaultExt = prefsExt;
    QString name = RunFileDialog(r);
    if (name.isEmpty() || !CheckNumEdits(this))
        return;
    // The extension is added only when the name has none: "report" becomes "report.tsh", while
    // "report.old" is written under that name.
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + prefsExt;
    // Writes the input as it stands for the current unit only; the record of the other unit is not
    // part of this call.
    WriteSheetPreferences(name, PUnit == puInch, StoreProperties());
}

void TPreferencesDialog::EditFont()
{
    // Starts from the present input rather than the loaded record, so font changes not yet
    // confirmed carry over into the font dialog.
    TPlotFont f = StoreProperties().FPlotFont;
    if (!ExecutePlotFontDialog(BottomLeftOf(btFont), f))
        return;
    // Family, colour, bold and italic are taken back into the controls. The class in f is not
    // needed, since StoreProperties derives it again from a changed name.
    const QString name = f.FontName;
    if (name.compare(SelectedFontName(cbFont), Qt::CaseSensitive) != 0) {
        int row = cbFont->findData(name);
        // A family missing from the list is added by filling the list again around it. The rows
        // may have moved by then, so the row is looked up a second time.
        if (row < 0) {
            FillFontList(cbFont, name);
            row = cbFont->findData(name);
        }
        cbFont->setCurrentIndex(row);
    }
    btFontColor->SetColor(f.FontColor);
    cbBold->setChecked(f.FontStyle.contains(fsBold));
    cbItalic->setChecked(f.FontStyle.contains(fsItalic));
    RefreshPreviews();
}

void TPreferencesDialog::InsertFormattedText()
{
    // The selected part of the description is the starting text. On OK the insert replaces that
    // selection, or goes in at the cursor if nothing was selected; on cancel the description stays
    // unchanged.
    QString text = edDesc->selectedText();
    if (!ExecuteTextFormatDialog(BottomRightOf(btFormat), text))
        return;
    edDesc->insert(text);
    edDesc->setFocus();
}

void TPreferencesDialog::ShowPreferences(TPlotUnit APlotUnit, const TDefaultSheet &ASheet)
{
    setWindowTitle(_("Preferred settings for new sheets"));
    FPages->setCurrentIndex(0);
    pnDesc->hide();
    // Set before the radio button and ShowProperties, which both follow it. FSheet then receives
    // both records, so that a later switch finds the other unit's preferences.
    PUnit = APlotUnit;
    {
        const QSignalBlocker a(rbCm), b(rbInch);
        (PUnit == puInch ? rbInch : rbCm)->setChecked(true);
    }
    rbCm->setEnabled(true);
    rbInch->setEnabled(true);
    FSheet = ASheet;
    ShowProperties(FSheet[PUnit]);
    cbFormat->setFocus();
}

void TPreferencesDialog::StorePreferences(TPlotUnit &APlotUnit, TDefaultSheet &ASheet)
{
    APlotUnit = PUnit;
    // ChangeUnit saves a record only when the unit is left, so the one on display is still missing
    // here. After this step ASheet gets both, including edits made before a switch.
    FSheet[PUnit] = StoreProperties();
    ASheet = FSheet;
}

void TPreferencesDialog::ShowSheet(const QString &AFileName, bool ANewSheet, const TSheet &ASheet)
{
    if (ANewSheet)
        setWindowTitle(_("Create new sheet"));
    else
        setWindowTitle(
            SafeFormat(_("Edit sheet properties [%1]"), {AFileName.isEmpty() ? _("New sheet") : AFileName}));
    FPages->setCurrentIndex(0);
    pnDesc->show();
    PUnit = ASheet.PlotUnit();
    {
        const QSignalBlocker a(rbCm), b(rbInch);
        (PUnit == puInch ? rbInch : rbCm)->setChecked(true);
    }
    // An existing sheet keeps its unit, so the switch is usable only while a sheet is being
    // created.
    rbCm->setEnabled(ANewSheet);
    rbInch->setEnabled(ANewSheet);
    // These defaults are what a new sheet shows after a first switch to the other unit. The
    // sheet's own properties are displayed directly below and enter FSheet only when ChangeUnit
    // stores them.
    FSheet.MetricSheet = DefaultSheetProperties(puMetric);
    FSheet.InchSheet = DefaultSheetProperties(puInch);
    ShowProperties(ASheet.Properties());
    edDesc->setText(ASheet.SheetDesc());
    edDesc->setCursorPosition(0);
    edDesc->setFocus();
}

void TPreferencesDialog::StoreSheet(TSheet &ASheet)
{
    // Only a new sheet reaches another unit here (the switch is off otherwise).
    if (PUnit != ASheet.PlotUnit())
        ASheet.SetPlotUnit(PUnit);
    if (ASheet.SheetDesc() != edDesc->text())
        ASheet.SetSheetDesc(edDesc->text());
    // Read and compared after the unit has been set, because these lengths are in PUnit.
    // Description and properties are each written only if they differ, so equal values cause no
    // setter call.
    const TSheetProperties p = StoreProperties();
    if (!(p == ASheet.Properties()))
        ASheet.SetProperties(p);
}

bool TPreferencesDialog::Preferences(QPoint APos, TPlotUnit &APlotUnit, TDefaultSheet &ASheet)
{
    // Both arguments are only read at this point; a cancelled run returns before StorePreferences
    // writes to them.
    ShowPreferences(APlotUnit, ASheet);
    if (!RunAt(APos))
        return false;
    StorePreferences(APlotUnit, ASheet);
    return true;
}

bool TPreferencesDialog::SheetProperties(QPoint APos, const QString &AFileName, bool ANewSheet,
                                         TSheet &ASheet)
{
    // Showing takes the sheet as const, so on cancel ASheet is as it was, even if the unit was
    // switched in the dialog.
    ShowSheet(AFileName, ANewSheet, ASheet);
    if (!RunAt(APos))
        return false;
    StoreSheet(ASheet);
    return true;
}

bool ExecutePreferences(QPoint APos, TPlotUnit &APlotUnit, TDefaultSheet &ASheet)
{
    // The dialog has no parent and lives for this one call; the results are in the caller's
    // variables before it is destroyed.
    TPreferencesDialog dlg;
    return dlg.Preferences(APos, APlotUnit, ASheet);
}

bool ExecuteSheetProperties(QPoint APos, const QString &AFileName, bool ANewSheet, TSheet &ASheet)
{
    TPreferencesDialog dlg;
    return dlg.SheetProperties(APos, AFileName, ANewSheet, ASheet);
}
