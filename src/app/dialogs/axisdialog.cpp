/*
 * Edits one chart axis in a dialog: type, range and scaling, position, tick marks, labels, grid
 * lines and caption. Execute runs the cycle: Prepare copies the axis to FAxis and fills the
 * controls through ShowAxis, and only OK writes them to the caller's axis with Store. A type
 * switch or a loaded template goes through the working copy: the controls are stored into FAxis,
 * it is changed there and shown again. FXMin, FXMax and FXInt hold the range and interval in full
 * precision beside the rounded texts of the fields. UpdateControls then shows the controls that
 * fit the type, scale and precision.
 */
#include "app/dialogs/axisdialog.h"

#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/numedit.h"
#include "app/controls/placement.h"
#include "app/controls/templatebuttons.h"
#include "app/dialogs/dateformatdialog.h"
#include "app/dialogs/plotfontdialog.h"
#include "app/dialogs/textformatdialog.h"
#include "app/msgbox.h"
#include "model/alignrange.h"
#include "model/axisrules.h"
#include "model/fileformat.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTextStream>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A click into a date or time field selects the section under the caret, as a double click or Tab
// does. Without it, digits typed after a click into a full section (a two-digit day, a four-digit
// year) are refused, and nothing typed takes effect until the section is selected.
class TSectionOnClick : public QObject
{
public:
    // The line edit is internal to the date or time field and is therefore looked up by type. The
    // filter is a child of the field and is deleted with it.
    explicit TSectionOnClick(QDateTimeEdit *AEdit) : QObject(AEdit), FEdit(AEdit)
    {
        if (auto *line = AEdit->findChild<QLineEdit *>())
            line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // The field is also the timer's context object, so a pending call is dropped if the field
        // is destroyed first.
        if (AEvent->type() == QEvent::MouseButtonRelease) {
            // After the field has placed its caret; a selection dragged by the user stays.
            QTimer::singleShot(0, FEdit, [edit = FEdit, line = static_cast<QLineEdit *>(AWatched)] {
                if (!line->hasSelectedText())
                    edit->setSelectedSection(edit->currentSection());
            });
        }
        // The click is only watched; returning true would keep it from the line edit.
        return false;
    }

private:
    QDateTimeEdit *FEdit;
};

// Range tags of the length fields (rows of UnitRanges).
enum { tagLineWidth = 0, tagTickLength = 1, tagSize = 3, tagCoordinate = 4 };

const TTemplateKind axisTemplate{"Tavex axis template",
                                 "Load Tavex axis template",
                                 "Save Tavex axis template",
                                 QStringLiteral("tva"),
                                 QStringLiteral("Tavex-Axis-Template"),
                                 QStringLiteral("Axis")};

// ShowUserLabels refuses to open the label list for more tick marks than this.
const int maxUserLabels = 20;
const int maxRecentLabels = 20;

// Puts a numeric field and its unit label side by side. The label is at least as wide as "inch",
// so a change of unit between short names does not shift the row. The focus proxy lets a form
// label, whose buddy is the whole box, lead to the field itself.
QWidget *WithUnit(TNumEdit *AEdit, QWidget *AParent)
{
    auto *box = new QWidget(AParent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(AEdit);
    auto *unit = new QLabel(box);
    unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(QStringLiteral("inch")) + 4);
    MarkUnitLabel(unit);
    h->addWidget(unit);
    h->addStretch();
    box->setFocusProxy(AEdit);
    return box;
}

// Date-format file lines: a "/" is meant literally, not as the locale's date separator.
QString ReadDateFormats(const QString &AFileName)
{
    QFile f(AFileName);
    // A file that cannot be opened gives an empty list, not an error.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // The slash is put in double quotes: dd/mm becomes dd"/"mm. The lines are joined with
        // semicolons into the single string that the date format dialog receives.
        line.replace(QLatin1Char('/'), QStringLiteral("\"/\""));
        lines << line;
    }
    return lines.join(QLatin1Char(';'));
}

double WholeDay(const QDate &ADate)
{
    return DateTimeFromParts(ADate);
}

// The time as part of a day, to be added to a whole day number: 06:00 is 21600000 ms and gives
// 0.25.
double DayFraction(const QTime &ATime)
{
    return ATime.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace

// Six significant digits with the user's decimal separator: 1/3 shows as 0.333333 and 1234567 as
// 1.23457e+06, with a comma where the locale has one. The text may therefore hold less than the
// value, which is why the dialog remembers the text it showed and parses a field only when its
// text has changed.
QString AxisValueText(double x)
{
    QString s = QString::number(x, 'g', 6);
    const QChar sep = UserDecimalSeparator();
    if (sep != QLatin1Char('.'))
        s.replace(QLatin1Char('.'), sep);
    return s;
}

TAxisDialog::TAxisDialog(QWidget *AParent) : TDialog(AParent)
{
    SetHasTemplates(true);
    BuildControls();
}

TAxisDialog::~TAxisDialog() = default;

// The field starts as a child of the dialog and moves into its group when WithUnit adds it to a
// layout. Store still finds it there, as findChildren searches all levels.
TNumEdit *TAxisDialog::NumField(int ATag)
{
    auto *e = new TNumEdit(this);
    e->SetUnitTag(ATag);
    e->setMinimumWidth(64);
    e->setMaximumWidth(80);
    return e;
}

// Builds the controls once, from the constructor; their values come later from ShowAxis. Button
// ids and list positions set here serve as codes elsewhere (type, scaling, grid style, precision,
// notation), so a changed order of entries changes what Store writes.
void TAxisDialog::BuildControls()
{
    auto *v = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    auto *lbName = new QLabel(_("&Name of axis:"), this);
    edName = new QLineEdit(this);
    lbName->setBuddy(edName);
    top->addWidget(lbName);
    top->addWidget(edName, 1);
    v->addLayout(top);

    auto *columns = new QHBoxLayout;
    v->addLayout(columns);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right, 1);

    // Type
    auto *gbType = new QGroupBox(_("Type"), this);
    auto *ht = new QHBoxLayout(gbType);
    gType = new QButtonGroup(this);
    const QString typeTexts[3] = {_("Hori&zontal"), _("&Vertical"), _("&Date/Time")};
    for (int i = 0; i < 3; ++i) {
        rbType[i] = new QRadioButton(typeTexts[i], gbType);
        gType->addButton(rbType[i], i);
        ht->addWidget(rbType[i]);
    }
    // The ids 0, 1 and 2 reach ChangeType as horizontal, vertical and time. idClicked reports
    // clicks of the user only, so the setChecked calls in ShowAxis do not start another switch.
    connect(gType, &QButtonGroup::idClicked, this, [this](int id) { ChangeType(id); });
    left->addWidget(gbType);

    // Range and scaling, or the time range
    FRangePages = new QStackedWidget(this);
    // Page 0 holds the numeric range with its scaling, page 1 the time range; ShowAxis picks the
    // page by the scale type of the axis.
    auto *rangePage = new QWidget(FRangePages);
    auto *hr = new QHBoxLayout(rangePage);
    hr->setContentsMargins(0, 0, 0, 0);
    auto *gbRange = new QGroupBox(_("Range"), rangePage);
    auto *fr = new QFormLayout(gbRange);
    edFrom = new QLineEdit(gbRange);
    edTo = new QLineEdit(gbRange);
    fr->addRow(_("&from:"), edFrom);
    fr->addRow(_("&to:"), edTo);
    btCompute = new QPushButton(_("&Compute interval settings"), gbRange);
    fr->addRow(btCompute);
    connect(btCompute, &QPushButton::clicked, this, [this] { ComputeInterval(); });
    // editingFinished comes when a field loses the focus or Enter is pressed. CanClose and Store
    // read both fields again, so they do not depend on this signal having come.
    connect(edFrom, &QLineEdit::editingFinished, this, [this] { ReadRangeField(edFrom, FXMin); });
    connect(edTo, &QLineEdit::editingFinished, this, [this] { ReadRangeField(edTo, FXMax); });
    hr->addWidget(gbRange, 1);
    auto *gbScale = new QGroupBox(_("Scaling"), rangePage);
    auto *vs = new QVBoxLayout(gbScale);
    gScale = new QButtonGroup(this);
    const QString scaleTexts[3] = {_("&Linear"), _("Lo&garith."), _("&Inverse")};
    // The ids are used as TScaleType values: Store casts checkedId() straight to the type, and
    // ShowAxis uses the scale as an index into rbScale.
    for (int i = 0; i < 3; ++i) {
        rbScale[i] = new QRadioButton(scaleTexts[i], gbScale);
        gScale->addButton(rbScale[i], i);
        vs->addWidget(rbScale[i]);
    }
    connect(gScale, &QButtonGroup::idClicked, this, [this] { ScaleChanged(); });
    hr->addWidget(gbScale);
    FRangePages->addWidget(rangePage);

    auto *gbTime = new QGroupBox(_("Time range"), FRangePages);
    auto *gt = new QGridLayout(gbTime);
    const QString endTexts[2] = {_("&from:"), _("&to:")};
    for (int i = 0; i < 2; ++i) {
        auto *lb = new QLabel(endTexts[i], gbTime);
        deDate[i] = new QDateEdit(gbTime);
        deDate[i]->setCalendarPopup(true);
        {
            // Years in full: a year typed as it is written fits its section, and no century is
            // guessed for a date decades away.
            QString format = QLocale().dateFormat(QLocale::ShortFormat);
            // Only a format without a four-digit year is changed: "dd.MM.yy" becomes "dd.MM.yyyy".
            // Without the test, "yyyy" would be matched twice and doubled to eight letters.
            if (!format.contains(QStringLiteral("yyyy")))
                format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
            deDate[i]->setDisplayFormat(format);
        }
        teTime[i] = new QTimeEdit(gbTime);
        teTime[i]->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        new TSectionOnClick(deDate[i]);
        new TSectionOnClick(teTime[i]);
        lb->setBuddy(deDate[i]);
        gt->addWidget(lb, i, 0);
        gt->addWidget(deDate[i], i, 1);
        gt->addWidget(teTime[i], i, 2);
        connect(deDate[i], &QDateEdit::dateChanged, this, [this, i] { TimeChanged(i); });
        connect(teTime[i], &QTimeEdit::timeChanged, this, [this, i] { TimeChanged(i); });
    }
    auto *btBegin = new QPushButton(_("Set to begin of day"), gbTime);
    auto *btEnd = new QPushButton(_("Set to end of day"), gbTime);
    btDateFormat = new QPushButton(_("Select date format"), gbTime);
    // A changed time emits timeChanged, so FXMin or FXMax follows through TimeChanged. The fields
    // show whole seconds, which makes 23:59:59 the last time of a day they can name.
    connect(btBegin, &QPushButton::clicked, this, [this] { teTime[0]->setTime(QTime(0, 0, 0)); });
    connect(btEnd, &QPushButton::clicked, this, [this] { teTime[1]->setTime(QTime(23, 59, 59)); });
    connect(btDateFormat, &QPushButton::clicked, this, [this] {
        // The dialog works on a copy, so the format in use stays when it is not confirmed.
        // FDateFormats offers the entries read by LoadFromIni.
        QString f = FDateFormat;
        if (ExecuteDateFormatDialog(BottomRightOf(btDateFormat), f, FDateFormats)) {
            FDateFormat = f;
            SetDateFormatHint();
        }
    });
    auto *hb = new QHBoxLayout;
    hb->addWidget(btBegin);
    hb->addWidget(btEnd);
    gt->addLayout(hb, 2, 0, 1, 3);
    gt->addWidget(btDateFormat, 3, 0, 1, 3);
    FRangePages->addWidget(gbTime);
    left->addWidget(FRangePages);

    // Position
    auto *gbPos = new QGroupBox(_("Position"), this);
    auto *fp = new QFormLayout(gbPos);
    auto *hp = new QHBoxLayout;
    rbPos[0] = new QRadioButton(gbPos);
    rbPos[1] = new QRadioButton(gbPos);
    hp->addWidget(rbPos[0]);
    hp->addWidget(rbPos[1]);
    fp->addRow(hp);
    // The offset counts away from the chart on either side, so a change of side mirrors it.
    for (QRadioButton *rb : rbPos)
        connect(rb, &QRadioButton::toggled, this, [this, rb](bool on) {
            // toggled comes from both buttons, once for the one going off and once for the one
            // going on; acting only on the latter mirrors the offset once, 2 to -2. While ShowAxis
            // fills the controls nothing is mirrored, as it sets the stored offset itself.
            if (on && !FShowing) {
                edOffset->Check(false);
                edOffset->SetValue(-edOffset->Value());
            }
        });
    edOffset = NumField(tagCoordinate);
    fp->addRow(_("&Offset:"), WithUnit(edOffset, gbPos));
    cbBorder = new QCheckBox(_("&Enframe with axes"), gbPos);
    cbHidden = new QCheckBox(_("&Hide"), gbPos);
    auto *hc = new QHBoxLayout;
    hc->addWidget(cbBorder);
    hc->addWidget(cbHidden);
    fp->addRow(hc);
    left->addWidget(gbPos);

    // Line and grid
    auto *gbLine = new QGroupBox(_("Line"), this);
    auto *fl = new QFormLayout(gbLine);
    edLnWidth = NumField(tagLineWidth);
    btLnColor = new TColorButton(gbLine);
    auto *lnRow = new QWidget(gbLine);
    auto *hl = new QHBoxLayout(lnRow);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(WithUnit(edLnWidth, lnRow));
    hl->addWidget(btLnColor);
    lnRow->setFocusProxy(edLnWidth);
    fl->addRow(_("&Width:"), lnRow);
    left->addWidget(gbLine);

    auto *gbGrid = new QGroupBox(_("Grid lines"), this);
    auto *fg = new QFormLayout(gbGrid);
    auto *hg = new QHBoxLayout;
    const QString gridTexts[4] = {_("No"), _("Solid"), _("Dashed"), _("Dotted")};
    auto *gGrid = new QButtonGroup(this);
    // Button i stands for TLineStyle(i) in both ShowAxis and Store.
    for (int i = 0; i < 4; ++i) {
        rbGrid[i] = new QRadioButton(gridTexts[i], gbGrid);
        gGrid->addButton(rbGrid[i], i);
        hg->addWidget(rbGrid[i]);
    }
    fg->addRow(hg);
    edGrWidth = NumField(tagLineWidth);
    fg->addRow(_("Line width:"), WithUnit(edGrWidth, gbGrid));
    left->addStretch();

    // Properties page and the page of user-defined labels
    FPropPages = new QStackedWidget(this);
    auto *propPage = new QWidget(FPropPages);
    auto *vp = new QVBoxLayout(propPage);
    vp->setContentsMargins(0, 0, 0, 0);
    auto *gbTicks = new QGroupBox(_("Tick marks"), propPage);
    auto *ftk = new QFormLayout(gbTicks);
    auto *gTicks = new QButtonGroup(this);
    auto *htk = new QGridLayout;
    const QString tickTexts[4] = {_("No tick marks"), _("On inner side"), _("On outer side"),
                                  _("On both sides")};
    // These buttons run none, inner, outer, both, which is not the order of the stored style
    // values. ShowAxis and Store each have a small table to translate, and both must change with
    // the order here.
    for (int i = 0; i < 4; ++i) {
        rbTicks[i] = new QRadioButton(tickTexts[i], gbTicks);
        gTicks->addButton(rbTicks[i], i);
        htk->addWidget(rbTicks[i], i / 2, i % 2);
    }
    ftk->addRow(htk);
    edCTmSize = NumField(tagTickLength);
    edCTmWidth = NumField(tagLineWidth);
    edFTmSize = NumField(tagTickLength);
    edFTmWidth = NumField(tagLineWidth);
    // Major and minor ticks side by side: the same two fields for each.
    auto *gtm = new QGridLayout;
    gtm->addWidget(new QLabel(_("Major ticks:"), gbTicks), 0, 1);
    gtm->addWidget(new QLabel(_("Minor ticks:"), gbTicks), 0, 2);
    auto *lbLen = new QLabel(_("Length at each side:"), gbTicks);
    auto *lbWidth = new QLabel(_("Line width:"), gbTicks);
    gtm->addWidget(lbLen, 1, 0);
    gtm->addWidget(lbWidth, 2, 0);
    gtm->addWidget(WithUnit(edCTmSize, gbTicks), 1, 1);
    gtm->addWidget(WithUnit(edFTmSize, gbTicks), 1, 2);
    gtm->addWidget(WithUnit(edCTmWidth, gbTicks), 2, 1);
    gtm->addWidget(WithUnit(edFTmWidth, gbTicks), 2, 2);
    ftk->addRow(gtm);
    edInterval = new QLineEdit(gbTicks);
    edInterval->setMaximumWidth(100);
    lbSteps = new QLabel(_("&Steps:"), gbTicks);
    seSteps = new QSpinBox(gbTicks);
    // ShowAxis clamps the stored number of steps to these same limits.
    seSteps->setRange(0, 20);
    lbSteps->setBuddy(seSteps);
    auto *intRow = new QWidget(gbTicks);
    auto *hi = new QHBoxLayout(intRow);
    hi->setContentsMargins(0, 0, 0, 0);
    hi->addWidget(edInterval);
    hi->addWidget(lbSteps);
    hi->addWidget(seSteps);
    hi->addStretch();
    intRow->setFocusProxy(edInterval);
    ftk->addRow(_("Ma&jor interval:"), intRow);
    cbLessTicks = new QCheckBox(_("Reduced number of steps"), gbTicks);
    ftk->addRow(cbLessTicks);
    vp->addWidget(gbTicks);

    auto *gbLabels = new QGroupBox(_("Labels at tick marks"), propPage);
    auto *flb = new QFormLayout(gbLabels);
    lbPrecision = new QLabel(_("&Precision:"), gbLabels);
    cbPrecision = new QComboBox(gbLabels);
    cbPrecision->addItem(_("Automatic"));
    cbPrecision->addItem(_("Integer value"));
    // An entry's position equals its precision code: 0 is automatic, 1 integer and 2 to 8 follow.
    // Store can therefore write the index as the code. The blank entry after them has index 9.
    for (int i = 2; i <= 8; ++i)
        cbPrecision->addItem(PrecisionText(i));
    cbPrecision->addItem(QString()); // names a stored code the entries above do not
    lbPrecision->setBuddy(cbPrecision);
    connect(cbPrecision, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    flb->addRow(lbPrecision, cbPrecision);
    // Two controls share one place in the form: "Integer value" brings up the button for
    // user-defined labels, the other precisions the notation list. UpdateControls switches between
    // them.
    FNotationPages = new QStackedWidget(gbLabels);
    auto *pnNotation = new QWidget(FNotationPages);
    auto *hn = new QHBoxLayout(pnNotation);
    hn->setContentsMargins(0, 0, 0, 0);
    auto *lbNotation = new QLabel(_("Notation:"), pnNotation);
    cbNotation = new QComboBox(pnNotation);
    cbNotation->addItems({_("Fixed"), _("Scientific"), _("Engineering"), _("Unit prefixes")});
    lbNotation->setBuddy(cbNotation);
    hn->addWidget(lbNotation);
    hn->addWidget(cbNotation, 1);
    FNotationPages->addWidget(pnNotation);
    btUserLabels = new QPushButton(_("&User defined labels"), FNotationPages);
    connect(btUserLabels, &QPushButton::clicked, this, [this] { ShowUserLabels(); });
    FNotationPages->addWidget(btUserLabels);
    FNotationPages->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    flb->addRow(FNotationPages);
    edLabDist = NumField(tagSize);
    edLabSize = NumField(tagSize);
    flb->addRow(_("Distance from axis:"), WithUnit(edLabDist, gbLabels));
    btLabFont = new QToolButton(gbLabels);
    btLabFont->setText(_("Font"));
    connect(btLabFont, &QToolButton::clicked, this,
            [this] { ExecutePlotFontDialog(BottomLeftOf(btLabFont), FLFont); });
    auto *hls = new QHBoxLayout;
    hls->addWidget(WithUnit(edLabSize, gbLabels));
    hls->addWidget(btLabFont);
    flb->addRow(_("Text size:"), hls);
    cbNoText = new QCheckBox(_("No labels"), gbLabels);
    cbRotate = new QCheckBox(_("Rotate"), gbLabels);
    cbDate = new QCheckBox(_("Show date"), gbLabels);
    cbWeekday = new QCheckBox(_("Show day of week"), gbLabels);
    auto *gc = new QGridLayout;
    gc->addWidget(cbNoText, 0, 0);
    gc->addWidget(cbRotate, 0, 1);
    gc->addWidget(cbDate, 1, 0);
    gc->addWidget(cbWeekday, 1, 1);
    flb->addRow(gc);
    vp->addWidget(gbLabels);
    FPropPages->addWidget(propPage);

    auto *gbUser = new QGroupBox(_("User defined labels"), FPropPages);
    auto *vu = new QVBoxLayout(gbUser);
    lvLabels = new QTreeWidget(gbUser);
    lvLabels->setHeaderLabels({_("Nr."), _("Label")});
    lvLabels->setRootIsDecorated(false);
    lvLabels->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The current item is null when the list is cleared, as FillLabelList does; the text being
    // edited is then left alone.
    connect(lvLabels, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *cur) {
        if (cur)
            cbLabel->setEditText(cur->text(1));
    });
    vu->addWidget(lvLabels, 1);
    auto *fu = new QFormLayout;
    slLabPos = new QSlider(Qt::Horizontal, gbUser);
    slLabPos->setRange(0, 100);
    fu->addRow(_("Position between tick marks"), slLabPos);
    cbLabel = new QComboBox(gbUser);
    cbLabel->setEditable(true);
    // Enter adds no entry by itself. Prepare fills the list, and AddRecentLabel keeps the newest
    // on top and the length within its limit.
    cbLabel->setInsertPolicy(QComboBox::NoInsert);
    cbLabel->installEventFilter(this);
    fu->addRow(_("Label:"), cbLabel);
    vu->addLayout(fu);
    auto *hu = new QHBoxLayout;
    cbShowLabels = new QCheckBox(_("Show"), gbUser);
    auto *btDone = new QPushButton(_("Done"), gbUser);
    auto *btReplace = new QPushButton(_("Re&place"), gbUser);
    connect(btDone, &QPushButton::clicked, this, [this] { FPropPages->setCurrentIndex(0); });
    connect(btReplace, &QPushButton::clicked, this, [this] { ReplaceLabel(); });
    hu->addWidget(cbShowLabels);
    hu->addStretch();
    hu->addWidget(btReplace);
    hu->addWidget(btDone);
    vu->addLayout(hu);
    FPropPages->addWidget(gbUser);
    right->addWidget(FPropPages, 1);
    right->addWidget(gbGrid);

    // Caption
    auto *gbCaption = new QGroupBox(_("Caption"), this);
    auto *fc = new QFormLayout(gbCaption);
    edCaption = new QLineEdit(gbCaption);
    edUnit = new QLineEdit(gbCaption);
    fc->addRow(_("Te&xt:"), edCaption);
    fc->addRow(_("Unit"), edUnit);
    cbLabelUnit = new QCheckBox(_("Show between tick marks"), gbCaption);
    fc->addRow(cbLabelUnit);
    slCapPos = new QSlider(Qt::Horizontal, gbCaption);
    slCapPos->setRange(0, 100);
    auto *hcp = new QHBoxLayout;
    hcp->addWidget(new QLabel(_("Left"), gbCaption));
    hcp->addWidget(slCapPos, 1);
    hcp->addWidget(new QLabel(_("Right"), gbCaption));
    fc->addRow(_("Position:"), hcp);
    edCapDist = NumField(tagSize);
    edCapSize = NumField(tagSize);
    btCapFont = new QToolButton(gbCaption);
    btCapFont->setText(_("Font"));
    connect(btCapFont, &QToolButton::clicked, this,
            [this] { ExecutePlotFontDialog(BottomLeftOf(btCapFont), FCFont); });
    fc->addRow(_("Distance from axis:"), WithUnit(edCapDist, gbCaption));
    auto *hcs = new QHBoxLayout;
    hcs->addWidget(WithUnit(edCapSize, gbCaption));
    hcs->addWidget(btCapFont);
    fc->addRow(_("Text size:"), hcs);
    // The format button inserts into whichever of these two had the focus last; eventFilter
    // records it in FLastEdit.
    for (QLineEdit *e : {edCaption, edUnit})
        e->installEventFilter(this);
    // The last entry of the left column is the stretch added above, so count() - 1 puts the
    // caption group in front of it and the free space stays at the bottom.
    left->insertWidget(left->count() - 1, gbCaption);

    // Bottom row, with the format button after "Visible"
    auto *bottom = MakeTemplateRow(cbVisible, btLoad, btSave);
    btFormat = new QToolButton(this);
    btFormat->setText(QStringLiteral("*\u00B2"));
    btFormat->setToolTip(_("Insert formatted text"));
    connect(btFormat, &QToolButton::clicked, this, [this] {
        // The selected text is what the format dialog starts from, and insert() replaces the
        // selection with the result. Without a selection the result goes in at the caret.
        // FLastEdit is null until a field has been noted, hence the fallback to the caption.
        QLineEdit *e = FLastEdit ? FLastEdit : edCaption;
        QString text = e->selectedText();
        if (!ExecuteTextFormatDialog(BottomRightOf(btFormat), text))
            return;
        e->insert(text);
        e->setFocus();
    });
    bottom->insertWidget(1, btFormat);
    // The button is created after the rest of the row, so the tab order has to be set by hand to
    // match its place on the screen.
    setTabOrder(cbVisible, btFormat);
    setTabOrder(btFormat, btLoad);
    v->addLayout(bottom);
    ResolveBuddies(this);
}

// Watches the caption and unit fields for focus, and the label box for the Insert key, which
// replaces the current label and goes on to the next row. That lets a series of labels be typed
// without the mouse.
bool TAxisDialog::eventFilter(QObject *AObject, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::FocusIn && (AObject == edCaption || AObject == edUnit))
        FLastEdit = static_cast<QLineEdit *>(AObject);
    if (AObject == cbLabel && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Insert) {
        ReplaceLabel();
        if (lvLabels->topLevelItemCount() > 0) {
            // After the last row the selection wraps to the first: with 3 rows, row 2 leads to (2
            // + 1) % 3 = 0. Without a current item the index is -1, which also leads to row 0.
            const int row = lvLabels->indexOfTopLevelItem(lvLabels->currentItem());
            lvLabels->setCurrentItem(lvLabels->topLevelItem((row + 1) % lvLabels->topLevelItemCount()));
        }
        return true;
    }
    return TDialog::eventFilter(AObject, AEvent);
}

// The base class reads the settings in the "Axis" section. The date formats come from a file of
// their own in the program's data folder and are the same for every axis edited.
void TAxisDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Axis"));
    FDateFormats = ReadDateFormats(ProgramDataFolder() + QStringLiteral("DateFormats.cfg"));
}

// Makes the dialog ready for AAxis without showing it: takes the working copy, fills the controls
// and adjusts them to type and scale. AAxis itself is not changed here. ShowAxis has to come
// before UpdateControls, which reads the buttons and the precision that ShowAxis sets.
void TAxisDialog::Prepare(TAxisItem &AAxis)
{
    FAxis = TAxisItem::CreateFrom(AAxis);
    FAxisID = AAxis.ItemID();
    FIsNew = AAxis.IsNew();
    ShowItemHead(AAxis, AAxis.AxType == atVert ? _("Y axis") : _("X axis"), QStringLiteral("Axis"));

    cbLabel->clear();
    // The axis's own labels are offered for reuse, each text once and without blank ones.
    for (const QString &l : AAxis.Labels)
        if (!l.trimmed().isEmpty() && cbLabel->findText(l) < 0)
            cbLabel->addItem(l);
    FLastEdit = edCaption;
    FValErr = false;
    ShowAxis(AAxis);
    UpdateControls();
}

// Returns true when the user confirmed. Only then does AAxis change; after Cancel the edits, type
// switches and loaded templates are gone with the working copy that Finish releases.
bool TAxisDialog::Execute(TAxisItem &AAxis)
{
    Prepare(AAxis);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    if (ok)
        Store(AAxis);
    Finish();
    return ok;
}

// Without a working copy, ChangeType, LoadTemplate and SaveTemplate return at once, so they have
// an effect only between Prepare and Finish.
void TAxisDialog::Finish()
{
    FAxis.reset();
}

// Fills the controls from an axis, either the caller's or the working copy after a type switch or
// a template. FShowing is set meanwhile, so that the offset is not mirrored and TimeChanged does
// not take the values being shown for input. Store is the counterpart: a property added to one
// usually needs its line in the other.
void TAxisDialog::ShowAxis(const TAxisItem &AAxis)
{
    FShowing = true;
    TAxisItem &a = const_cast<TAxisItem &>(AAxis);
    edName->setText(a.IsNew() ? QString() : a.Description());
    cbVisible->setChecked(a.Visible());
    FXMin = a.MinVal;
    FXMax = a.MaxVal;
    FValErr = false;
    const bool time = a.ScaleType == stTime;
    if (time) {
        rbType[2]->setChecked(true);
        FRangePages->setCurrentIndex(1);
        for (int i = 0; i < 2; ++i) {
            QDate d;
            QTime t;
            // Limits that cannot be turned into a date show as today at midnight. FXMin and FXMax
            // keep their values until the user changes a field.
            if (!DateTimeToParts(i == 0 ? FXMin : FXMax, d, t)) {
                d = QDate::currentDate();
                t = QTime(0, 0);
            }
            // The signals are blocked because setting the date before the time would report a
            // mixture of the new date and the old time.
            const QSignalBlocker b1(deDate[i]), b2(teTime[i]);
            deDate[i]->setDate(d);
            teTime[i]->setTime(t);
        }
    } else {
        rbType[a.AxType == atVert ? 1 : 0]->setChecked(true);
        FRangePages->setCurrentIndex(0);
        rbScale[std::clamp(int(a.ScaleType), 0, 2)]->setChecked(true);
        // The shown texts are kept to tell later whether the user has edited a field; while text
        // and copy agree, the unrounded FXMin and FXMax count.
        FFromShown = AxisValueText(FXMin);
        FToShown = AxisValueText(FXMax);
        edFrom->setText(FFromShown);
        edTo->setText(FToShown);
    }
    // The lengths run along the axis, width for a horizontal and height for a vertical one.
    // ComputeInterval uses the length of the whole area for the minor steps, ShowUserLabels that
    // of the inner area to count the ticks of an inverse axis.
    if (TChart *chart = a.ParentChart()) {
        const TFloatArea &r = chart->Area();
        FAxBegin = a.AxType == atHorz ? r.Left : r.Bottom;
        FAxLength = a.AxType == atHorz ? r.Width : r.Height;
        const TFloatArea &inner = chart->InnerArea();
        FAxInner = a.AxType == atHorz ? inner.Width : inner.Height;
    }
    rbPos[a.AxPos == apTopRight ? 1 : 0]->setChecked(true);
    edOffset->SetValue(a.AxOffset);
    edCaption->setText(a.Caption);
    edUnit->setText(a.AUnit);
    FXInt = a.GridWidth;
    FIntShown = AxisValueText(FXInt);
    edInterval->setText(FIntShown);
    seSteps->setValue(std::clamp(int(a.GridTicks), 0, 20));
    FillLabelList(int(a.Labels.size()), a.Labels);

    const TAxisProperties &p = a.Properties;
    FCFont = p.CapFont;
    FLFont = p.LabFont;
    edCapSize->SetValue(p.CapFont.FontSize);
    edLabSize->SetValue(p.LabFont.FontSize);
    edCapDist->SetValue(p.CapDist);
    slCapPos->setValue(p.CapPos);
    slLabPos->setValue(p.LabPos);
    cbShowLabels->setChecked(p.ShowLabels);
    // Codes the list cannot name (decimals in the hundreds, as the rulers use) show as its empty
    // entry and are kept unless the user picks another one.
    FPrecision = p.Precision;
    // Example: code 3 selects entry 3 and leaves the blank entry empty. Code 200 is beyond the
    // list, selects the last entry, index 9, and gives it the text for 200. FPrecisionIndex
    // remembers the selection, so that Store can tell an untouched list from a new choice.
    FPrecisionIndex =
        p.Precision >= 0 && p.Precision < cbPrecision->count() ? int(p.Precision) : cbPrecision->count() - 1;
    cbPrecision->setItemText(cbPrecision->count() - 1, FPrecisionIndex == cbPrecision->count() - 1
                                                           ? PrecisionText(FPrecision)
                                                           : QString());
    cbPrecision->setCurrentIndex(FPrecisionIndex);
    cbNotation->setCurrentIndex(std::clamp(int(p.Notation), 0, 3));
    FDateFormat = p.DateFormat;
    SetDateFormatHint();
    btLnColor->SetColor(p.LnColor);
    edLabDist->SetValue(p.LabDist);
    edLnWidth->SetValue(p.LnWidth);
    edGrWidth->SetValue(p.GrWidth);
    // The axis stores the tick length over both sides, the fields show it for one side: a stored 4
    // shows as 2, and Store doubles it again.
    edCTmSize->SetValue(p.CTmSize / 2);
    edFTmSize->SetValue(p.FTmSize / 2);
    edCTmWidth->SetValue(p.IvWidth);
    edFTmWidth->SetValue(p.TmWidth);
    // Indexed by the stored style, giving the button: style 0 checks button 1 and style 3 checks
    // button 0.
    const int tick[4] = {1, 2, 3, 0}; // inner, outer, both, none -> button
    rbTicks[tick[std::clamp(int(p.TmStyle), 0, 3)]]->setChecked(true);
    rbGrid[std::clamp(int(p.GrStyle), 0, 3)]->setChecked(true);
    const TAxisStyles &s = p.AxStyles;
    cbNoText->setChecked(s.contains(asNoText));
    cbRotate->setChecked(s.contains(asRotate));
    cbBorder->setChecked(s.contains(asBorder));
    cbDate->setChecked(s.contains(asDate));
    cbWeekday->setChecked(s.contains(asWeekday));
    cbHidden->setChecked(s.contains(asHidden));
    cbLessTicks->setChecked(s.contains(asLessTicks));
    cbLabelUnit->setChecked(s.contains(asLabelUnit));
    FPropPages->setCurrentIndex(0);
    FShowing = false;
}

// Writes the controls into an axis: the caller's after OK, or the working copy before a type
// switch or template action. Only the latter may come with a range that CanClose has not checked;
// a range field that cannot be read then leaves the last good value in force. Interval and steps
// are written for a linear scale only, so another scale leaves the ones in the axis as they are.
void TAxisDialog::Store(TAxisItem &a)
{
    a.SetDescription(edName->text());
    a.SetVisible(cbVisible->isChecked());
    if (rbType[2]->isChecked()) {
        // A file may hold a vertical time axis; only a switch to the time type makes it horizontal.
        if (a.ScaleType != stTime)
            a.AxType = atHorz;
        // Must follow the test above, which needs the scale the axis had before.
        a.ScaleType = stTime;
        a.MinVal = FXMin;
        a.MaxVal = FXMax;
    } else {
        ReadRangeField(edFrom, FXMin);
        ReadRangeField(edTo, FXMax);
        // Both flags compare with the axis as it was and so have to be worked out before the new
        // values are assigned.
        const bool rangeChanged = a.MinVal != FXMin || a.MaxVal != FXMax;
        const TScaleType scale = TScaleType(std::max(0, gScale->checkedId()));
        // The interval of another scale means nothing here (10 on a log axis to 10000 would give
        // a thousand major steps).
        const bool scaleChanged = a.ScaleType != scale;
        a.AxType = rbType[1]->isChecked() ? atVert : atHorz;
        a.ScaleType = scale;
        a.MinVal = FXMin;
        a.MaxVal = FXMax;
        if (a.ScaleType == stLin) {
            double interval = FXInt;
            bool number = true;
            // A text that is still the one shown stands for FXInt with all its digits: an interval
            // of 1/3 stays 1/3 and does not become 0.333333. Only an edited text is parsed.
            if (edInterval->text() != FIntShown)
                number = ParseFieldText(edInterval->text(), UserDecimalSeparator(), interval);
            // An untouched interval over an untouched range and scale stays as it was loaded.
            if (edInterval->text() != FIntShown || rangeChanged || scaleChanged) {
                // An interval that is not a number or does not suit the range is replaced by the
                // axis's own choice. GetGrid is called only now, when the new type, scale and
                // range are in place.
                if (!number || !IntervalFits(a.MinVal, a.MaxVal, interval))
                    interval = a.GetGrid();
            }
            a.GridWidth = interval;
            a.GridTicks = seSteps->value();
        }
    }
    a.AxPos = rbPos[1]->isChecked() ? apTopRight : apBottomLeft;
    edOffset->Check(false);
    a.AxOffset = edOffset->Value();
    a.Caption = edCaption->text();
    a.AUnit = edUnit->text();
    QStringList labels;
    for (int i = 0; i < lvLabels->topLevelItemCount(); ++i)
        labels << lvLabels->topLevelItem(i)->text(1);
    a.Labels = labels;

    // Takes in every numeric field of the dialog, whatever group it sits in, before the values are
    // read below.
    for (TNumEdit *e : findChildren<TNumEdit *>())
        e->Check(false);
    TAxisProperties &p = a.Properties;
    p.CapFont = FCFont;
    // The font comes from the font dialog, but the size from the field beside the button. The size
    // has to be set after the font, which would otherwise overwrite it; the label font further
    // down follows the same order.
    p.CapFont.FontSize = edCapSize->Value();
    p.CapDist = edCapDist->Value();
    p.CapPos = slCapPos->value();
    p.LabPos = slLabPos->value();
    p.ShowLabels = cbShowLabels->isChecked();
    // An unchanged selection writes back the code as loaded, so that 200 survives although the
    // list has no position for it. A newly picked entry is stored as its index.
    p.Precision = cbPrecision->currentIndex() == FPrecisionIndex ? FPrecision : cbPrecision->currentIndex();
    p.Notation = TNotation(cbNotation->currentIndex());
    p.DateFormat = FDateFormat;
    p.LabFont = FLFont;
    p.LabFont.FontSize = edLabSize->Value();
    p.LnColor = btLnColor->Color();
    p.LabDist = edLabDist->Value();
    p.LnWidth = edLnWidth->Value();
    p.GrWidth = edGrWidth->Value();
    p.CTmSize = edCTmSize->Value() * 2;
    p.FTmSize = edFTmSize->Value() * 2;
    p.IvWidth = edCTmWidth->Value();
    p.TmWidth = edFTmWidth->Value();
    // Indexed by the button, the reverse of the table in ShowAxis.
    const TTickMarks tick[4] = {tmNone, tmInner, tmOuter, tmBoth};
    for (int i = 0; i < 4; ++i)
        if (rbTicks[i]->isChecked())
            p.TmStyle = tick[i];
    for (int i = 0; i < 4; ++i)
        if (rbGrid[i]->isChecked())
            p.GrStyle = TLineStyle(i);
    const std::pair<QCheckBox *, TAxisStyle> boxes[] = {
        {cbNoText, asNoText},   {cbRotate, asRotate}, {cbBorder, asBorder},       {cbDate, asDate},
        {cbWeekday, asWeekday}, {cbHidden, asHidden}, {cbLessTicks, asLessTicks}, {cbLabelUnit, asLabelUnit}};
    // Only the styles that have a check box here are set or cleared; others the axis may carry are
    // not touched.
    for (const auto &[box, style] : boxes)
        p.AxStyles.set(style, box->isChecked());
    // The working copy belongs to the dialog alone, so the update of dependants is kept for the
    // caller's axis.
    if (&a != FAxis.get())
        UpdateAxisDependants(a);
}

// Adapts captions and visibility to the chosen type, scale and precision. It reads the buttons,
// not the axis, and so has to run after they are set. The enabled state of edInterval doubles as
// memory: it tells whether the previous call found a linear scale, which decides below whether the
// interval is put aside or brought back.
void TAxisDialog::UpdateControls()
{
    const bool vert = rbType[1]->isChecked();
    const bool time = rbType[2]->isChecked();
    rbPos[0]->setText(vert ? _("&At left") : _("At botto&m"));
    rbPos[1]->setText(vert ? _("At &right") : _("&At top"));
    // The German "Lin&ks" takes the letter OK had for a horizontal axis.
    UpdateOkMnemonic();
    cbRotate->setVisible(vert);
    // As long as no numeric axis has been shown, no scaling button is checked; checkedId() is then
    // -1 and counts as linear. For a time axis the scaling buttons are ignored, whatever they
    // still show.
    const int scale = time ? int(stTime) : std::max(0, gScale->checkedId());
    const bool linear = scale == stLin;
    // Leaving the linear scale: an interval the user typed is kept in FXInt before "<auto>"
    // replaces the text. A text still as shown is skipped, since FXInt holds its digits already.
    if (!linear && edInterval->isEnabled()) {
        double x = 0;
        if (ParseFieldText(edInterval->text(), UserDecimalSeparator(), x) && edInterval->text() != FIntShown)
            FXInt = x;
    }
    // Coming back to linear: the interval put aside is shown again, and FIntShown is renewed with
    // it so that the field counts as untouched.
    if (linear && !edInterval->isEnabled()) {
        FIntShown = AxisValueText(FXInt);
        edInterval->setText(FIntShown);
    } else if (!linear) {
        edInterval->setText(_("<auto>"));
    }
    edInterval->setEnabled(linear);
    edInterval->setReadOnly(!linear);
    // Time axes take no typed interval: their calendar step is chosen where they are drawn.
    edInterval->setToolTip(
        time ? _("A time axis chooses its calendar step from its span and the room its labels need")
             : QString());
    lbSteps->setVisible(linear);
    seSteps->setVisible(linear);
    btCompute->setVisible(linear);
    // Only the logarithmic ticks have density classes to thin out.
    cbLessTicks->setVisible(scale == stLog);
    lbPrecision->setVisible(!time);
    cbPrecision->setVisible(!time);
    FNotationPages->setVisible(!time);
    // Index 1 is "Integer value", the one precision that offers user-defined labels in place of a
    // notation.
    FNotationPages->setCurrentIndex(cbPrecision->currentIndex() == 1 ? 1 : 0);
    cbDate->setVisible(time);
    cbWeekday->setVisible(time);
}

// Runs when the user clicks a scaling button. UpdateControls does the switching; what remains is
// to check the interval when the scale has just become linear again.
void TAxisDialog::ScaleChanged()
{
    // Has to be read before UpdateControls, which changes the enabled state.
    const bool wasLinear = edInterval->isEnabled();
    UpdateControls();
    if (wasLinear || !edInterval->isEnabled())
        return;
    // Back to linear: an interval kept from the other scale that gives no sensible number of
    // major steps over the range as typed is replaced now, so that the field shows what OK stores.
    double lo = FXMin, hi = FXMax, interval = 0;
    // The range is parsed into local variables, so this check changes neither FXMin and FXMax nor
    // the error flag, and does not beep at a half-typed number.
    ParseFieldText(edFrom->text(), UserDecimalSeparator(), lo);
    ParseFieldText(edTo->text(), UserDecimalSeparator(), hi);
    if (IntervalFits(lo, hi, FXInt) || !AutoInterval(lo, hi, interval))
        return;
    // Value, shown text and field change together; otherwise Store would take the new text for an
    // entry of the user and parse the rounded digits.
    FXInt = interval;
    FIntShown = AxisValueText(FXInt);
    edInterval->setText(FIntShown);
}

// Switches the working copy to horizontal (0), vertical (1) or time (2) and shows it again.
// Numbers and dates do not translate into each other, so a change between a numeric and a time
// axis brings a new range, while a change between horizontal and vertical keeps it.
void TAxisDialog::ChangeType(int AType)
{
    if (!FAxis)
        return;
    // Keep what the user changed elsewhere in the dialog; only the type and range follow the switch.
    const bool wasTime = FAxis->ScaleType == stTime;
    // The clicked button is already checked, so Store writes the new type into FAxis, and a time
    // axis for a moment holds the old numeric limits. That is why wasTime is taken before this
    // call and the limits are replaced after it.
    Store(*FAxis);
    if (AType == 2) {
        FAxis->AxType = atHorz;
        FAxis->ScaleType = stTime;
        if (!wasTime) {
            // The dates the axis's curves and graphs already hold, widened as "Align range" does;
            // today to tomorrow only for an axis that shows no data yet.
            const TChart *chart = FAxis->ParentChart();
            double lo = 0, hi = 0;
            // The data is looked up under FAxisID, which Prepare took from the caller's axis, as
            // FAxis is only the copy being edited.
            if (chart &&
                AlignedLimits(stTime, false, AxisDataRange(*chart, FAxisID), CurveAlignMargin, lo, hi)) {
                FAxis->MinVal = lo;
                FAxis->MaxVal = hi;
            } else {
                FAxis->MinVal = DateTimeFromParts(QDate::currentDate());
                FAxis->MaxVal = FAxis->MinVal + 1;
            }
        }
    } else {
        FAxis->AxType = AType == 1 ? atVert : atHorz;
        // Either numeric type starts with a linear scale.
        FAxis->ScaleType = stLin;
        if (wasTime) {
            // Day numbers make no useful numeric range, so the axis starts at 0 to 10. The limits
            // have to be set before GetGrid works out an interval for them.
            FAxis->MinVal = 0;
            FAxis->MaxVal = 10;
            // A time step (a day is 1) means nothing on the new range.
            FAxis->GridWidth = FAxis->GetGrid();
        }
    }
    // Brings type, limits and interval back into the fields, and with them FXMin, FXMax, FXInt and
    // the shown texts.
    ShowAxis(*FAxis);
    UpdateControls();
}

// Takes a range field into AValue if its text was edited. On a text that is no number AValue keeps
// its last good value and FValErr is set; the next text read successfully clears it. Callers that
// need a valid range have to test FValErr right after the call.
void TAxisDialog::ReadRangeField(QLineEdit *AEdit, double &AValue)
{
    QString &shown = AEdit == edFrom ? FFromShown : FToShown;
    // While FValErr is set, even a text equal to the shown one is parsed, because within this
    // method only a successful parse clears the flag.
    if (AEdit->text() == shown && !FValErr)
        return; // a value shown rounded keeps its digits until it is edited
    double x = 0;
    if (ParseFieldText(AEdit->text(), UserDecimalSeparator(), x)) {
        AValue = x;
        shown = AEdit->text();
        FValErr = false;
        return;
    }
    // The beep and the jump back to the field make sense only on an open dialog; a Store on a
    // hidden one just records the error.
    if (isVisible()) {
        QApplication::beep();
        AEdit->setFocus();
        AEdit->selectAll();
    }
    FValErr = true;
}

// Decides whether OK may close the dialog. A range needs its end above its start, and a
// logarithmic or inverse axis also a start above 0, which makes both limits positive: 0 to 100
// passes as linear but is refused as logarithmic. After a refusal the focus goes to the start of
// the range.
bool TAxisDialog::CanClose()
{
    if (rbType[2]->isChecked()) {
        // Text typed into a field that still has the focus counts as the user sees it.
        for (QDateTimeEdit *e :
             std::initializer_list<QDateTimeEdit *>{deDate[0], teTime[0], deDate[1], teTime[1]})
            e->interpretText();
        // A text taken over just now has already passed through TimeChanged, so FXMin and FXMax
        // are current here.
        if (FXMax > FXMin)
            return true;
    } else {
        // The second field is read only if the first was good; a valid second field would
        // otherwise clear the error of the first. An unreadable field has already beeped and taken
        // the focus, so no message follows.
        ReadRangeField(edFrom, FXMin);
        if (!FValErr)
            ReadRangeField(edTo, FXMax);
        if (FValErr)
            return false;
        const int scale = std::max(0, gScale->checkedId());
        const bool positive = scale == stLog || scale == stInv;
        if ((!positive || FXMin > 0) && FXMax > FXMin)
            return true;
    }
    ErrorBox(_("Invalid range selection"));
    (rbType[2]->isChecked() ? static_cast<QWidget *>(deDate[0]) : edFrom)->setFocus();
    return false;
}

// Suggests a major interval and a number of minor steps for the range as typed. If the range
// cannot be read or gives no interval, it beeps and leaves both fields alone. The results are only
// shown; the axis gets them with Store.
void TAxisDialog::ComputeInterval()
{
    ReadRangeField(edFrom, FXMin);
    ReadRangeField(edTo, FXMax);
    double interval = 0;
    if (FValErr || !AutoInterval(FXMin, FXMax, interval)) {
        QApplication::beep();
        return;
    }
    // Set before the steps are worked out, as AutoMinorSteps divides this new interval.
    FXInt = interval;
    edInterval->setText(AxisValueText(interval));
    edFTmSize->Check(false);
    // The length as the field shows it, at each side: on paper the minor tick spans twice that.
    seSteps->setValue(AutoMinorSteps(FXMin, FXMax, FXInt, FAxLength, edFTmSize->Value()));
}

// Opens the page of user-defined labels with one row for each tick mark that the current settings
// give. With no ticks, or more than maxUserLabels of them, a message appears and the list stays as
// it was.
void TAxisDialog::ShowUserLabels()
{
    ReadRangeField(edFrom, FXMin);
    ReadRangeField(edTo, FXMax);
    // The typed interval counts, not the one the dialog opened with.
    double interval = 0;
    // An untouched text stands for the full FXInt, a newly typed number replaces FXInt, and any
    // other text that is no number counts as an interval of 0.
    if (!ParseFieldText(edInterval->text(), UserDecimalSeparator(), interval))
        interval = edInterval->text() == FIntShown ? FXInt : 0;
    else if (edInterval->text() == FIntShown)
        interval = FXInt;
    else
        FXInt = interval;
    // An inverse axis chooses its ticks itself: one label per coarse tick it draws on this length.
    const bool inverse = !rbType[2]->isChecked() && gScale->checkedId() == stInv;
    const int n =
        inverse
            ? int(InverseTicks(FXMin, FXMax, FAxInner, InverseTickGap(edLabSize->Value()), 0.1).Coarse.size())
            : UserLabelCount(FXMin, FXMax, interval);
    if (n > maxUserLabels) {
        ErrorBox(_("Too many tick marks"));
        return;
    }
    if (n <= 0) {
        ErrorBox(_("No tick marks found"));
        return;
    }
    // Rows come and go at the end, so labels already typed keep their tick marks: from 5 rows to
    // 3, rows 4 and 5 are dropped; from 5 to 7, empty rows 6 and 7 are added. takeTopLevelItem
    // hands the row to the caller, who has to delete it.
    while (lvLabels->topLevelItemCount() > n)
        delete lvLabels->takeTopLevelItem(lvLabels->topLevelItemCount() - 1);
    while (lvLabels->topLevelItemCount() < n) {
        const int count = lvLabels->topLevelItemCount();
        const int nr = count ? lvLabels->topLevelItem(count - 1)->text(0).toInt() + 1 : 1;
        new QTreeWidgetItem(lvLabels, {QString::number(nr), QString()});
    }
    FPropPages->setCurrentIndex(1);
    lvLabels->setCurrentItem(lvLabels->topLevelItem(0));
    // Needed although currentItemChanged copies the text too: the signal does not come when row 0
    // is the current one already.
    cbLabel->setEditText(lvLabels->topLevelItem(0)->text(1));
    cbLabel->setFocus();
}

// Gives the current row the text of the label box and remembers it for reuse. The row gets the
// text as typed, spaces included, while the list of recent labels gets it trimmed. An empty text
// clears the row and is not remembered.
void TAxisDialog::ReplaceLabel()
{
    QTreeWidgetItem *row = lvLabels->currentItem();
    if (!row)
        return;
    const QString text = cbLabel->currentText();
    row->setText(1, text);
    lvLabels->scrollToItem(row);
    AddRecentLabel(text.trimmed());
}

// Keeps the label box as a list with the latest text first. A text already there moves to the top
// and does not appear twice; when a new one makes 21 entries, the oldest at the end goes.
void TAxisDialog::AddRecentLabel(const QString &AText)
{
    if (AText.isEmpty())
        return;
    const int at = cbLabel->findText(AText);
    if (at >= 0)
        cbLabel->removeItem(at);
    cbLabel->insertItem(0, AText);
    while (cbLabel->count() > maxRecentLabels)
        cbLabel->removeItem(cbLabel->count() - 1);
    // Removing and inserting entries can change the text in the edit field, so it is set again at
    // the end.
    cbLabel->setEditText(AText);
}

// Rebuilds the list with n rows numbered from 1. If there are fewer labels than rows, the rest
// stay empty; labels beyond n are left out.
void TAxisDialog::FillLabelList(int n, const QStringList &ALabels)
{
    lvLabels->clear();
    for (int i = 0; i < n; ++i)
        new QTreeWidgetItem(lvLabels, {QString::number(i + 1), i < ALabels.size() ? ALabels[i] : QString()});
}

// Takes over a date or time changed by the user; AEnd is 0 for the start and 1 for the end. Date
// and time of that end are always combined, whichever of the two fields reported the change.
void TAxisDialog::TimeChanged(int AEnd)
{
    if (FShowing)
        return;
    const double v = WholeDay(deDate[AEnd]->date()) + DayFraction(teTime[AEnd]->time());
    (AEnd == 0 ? FXMin : FXMax) = v;
    // Values count in days, so the date is switched on for a span of more than 48 hours and off
    // for a shorter one. This also overrides a choice made by hand, but not the stored style while
    // ShowAxis is running.
    cbDate->setChecked(FXMax - FXMin > 2);
}

// The tool tip is the place where the dialog shows the format in use, so this has to be called
// after each change of FDateFormat.
void TAxisDialog::SetDateFormatHint()
{
    btDateFormat->setToolTip(_("Select date format") + QStringLiteral(" (") + FDateFormat + QLatin1Char(')'));
}

// The controls are stored first, so that edits which the template does not replace are still there
// when FAxis is shown again. If no file is chosen or it cannot be read, the controls are left as
// the user sees them.
void TAxisDialog::LoadTemplate()
{
    if (!FAxis)
        return;
    Store(*FAxis);
    if (!LoadTemplateInto(*FAxis, axisTemplate, Settings().Template))
        return;
    ShowAxis(*FAxis);
    UpdateControls();
}

// Stores the controls first, so the template holds what the dialog shows now and not the axis as
// it was opened. The caller's axis is not involved. Settings().Template is passed by reference and
// names the file after a successful save.
void TAxisDialog::SaveTemplate()
{
    if (!FAxis)
        return;
    Store(*FAxis);
    SaveTemplateFrom(*FAxis, axisTemplate, Settings().Template);
}
