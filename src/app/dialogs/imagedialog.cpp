/*
 * Runs the dialog that edits one picture item: its name, bitmap, position, size, border and
 * visibility. Prepare copies the item into the controls and FImage, and the buttons replace only
 * that working image, through SetWorkImage. Store writes everything back, and Execute calls it
 * only after the dialog was accepted. Decoding and downsizing go through RunBusy on a worker
 * thread, so those functions touch no widgets and hand their results back through captured
 * variables. FImageReplaced links the steps: it decides whether Store gives the item a new bitmap
 * and entry name. FRatio, width divided by height of the current image, couples the two size
 * fields.
 */
#include "app/dialogs/imagedialog.h"

#include "app/controls/colorbutton.h"
#include "app/controls/filedialog.h"
#include "app/controls/numedit.h"
#include "app/inifile.h"
#include "app/msgbox.h"
#include "model/archive.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/imagekey.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace {

// Range tags of the length fields (rows of UnitRanges).
enum { tagLineWidth = 0, tagPosition = 4 };

// "Retain aspect ratio" as the user left it: the dialog is made for each use, the choice holds for
// the program's run.
bool &RetainRatio()
{
    // Handed out by reference, so the check box handler writes the choice straight into the
    // static, and the next dialog starts from it.
    static bool retain = true;
    return retain;
}

// The designed preview box; the panel grows with the window.
constexpr int PreviewBox = 342;

// Decoding, scaling or keying a photo of many megapixels takes a noticeable time: the work runs on
// a worker thread while the dialog stays painted, and a busy indication appears when it takes
// longer than a moment. The dialog takes no input meanwhile.
void RunBusy(QWidget *AParent, const QString &AText, const std::function<void()> &AWork)
{
    // Without a thread object the work simply runs here and blocks the caller, so the result is
    // there on return either way.
    std::unique_ptr<QThread> worker(QThread::create(AWork));
    if (!worker) {
        AWork();
        return;
    }
    QEventLoop loop;
    // Connected before the start. The signal comes from the worker's thread and is queued for the
    // loop, so a worker that finishes between the isFinished test and exec still ends the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QProgressDialog progress(AText, QString(), 0, 0, AParent);
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.hide();
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, &progress, [&progress] { progress.show(); });
    // The earlier state is restored at the end, so a parent that was already disabled does not
    // come back enabled.
    const bool wasEnabled = AParent && AParent->isEnabled();
    if (AParent)
        AParent->setEnabled(false);
    // Work that ends within 400 ms leaves the loop before this timer fires.
    show.start(400);
    worker->start();
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // AWork writes to variables of the caller; only after this wait may the caller read them.
    worker->wait();
    if (AParent)
        AParent->setEnabled(wasEnabled);
}

// Puts a field and its unit label into one box that a form row can hold. The label is at least as
// wide as "inch" plus 4 pixels, so a shorter unit text does not narrow it. The focus proxy passes
// the focus on to the field when the row's label shortcut addresses the box.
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
    box->setFocusProxy(AEdit);
    return box;
}

// Reads text that is still being typed, with the user's decimal separator; false means it is no
// number yet.
bool ParseTyped(const QString &AText, double &AValue)
{
    return ParseFieldText(AText, UserDecimalSeparator(), AValue);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rules

QSize PreviewSize(QSize AImage, QSize ABox)
{
    // Fits an image into the box without enlarging it; any side that is zero or less gives an
    // empty size. A 4000 x 2000 image in a 342 x 342 box gets s = 0.0855 and becomes 342 x 171,
    // while 100 x 50 stays as it is. The clamp keeps a very flat image visible: 10000 x 5 would
    // round to a height of 0 and gets 1.
    if (AImage.width() <= 0 || AImage.height() <= 0 || ABox.width() <= 0 || ABox.height() <= 0)
        return QSize(0, 0);
    if (AImage.width() <= ABox.width() && AImage.height() <= ABox.height())
        return AImage;
    const double s = std::min(double(ABox.width()) / AImage.width(), double(ABox.height()) / AImage.height());
    return QSize(std::clamp(int(std::lround(AImage.width() * s)), 1, ABox.width()),
                 std::clamp(int(std::lround(AImage.height() * s)), 1, ABox.height()));
}

// Accepts whole numbers from 1 to 100 with blanks around them, and takes an empty text as 50. "0",
// "101" and "12.5" fail and leave APercent untouched.
bool ParseDownsizePercent(const QString &AText, int &APercent)
{
    const QString t = AText.trimmed();
    if (t.isEmpty()) {
        APercent = 50;
        return true;
    }
    bool ok = false;
    const int p = t.toInt(&ok);
    if (!ok || p < 1 || p > 100)
        return false;
    APercent = p;
    return true;
}

// Returns the image itself unless both sides really shrink. 1000 x 600 at 40 percent gives 400 x
// 240; 100 percent changes nothing. A 10 x 1 image also stays at 50 percent, because its height of
// 0.5 rounds back up to 1. If scaling fails, the caller gets the original instead of a null image.
QImage DownsizedImage(const QImage &AImage, int APercent)
{
    const int w = int(std::lround(APercent / 100.0 * AImage.width()));
    const int h = int(std::lround(APercent / 100.0 * AImage.height()));
    if (AImage.isNull() || w < 1 || h < 1 || w >= AImage.width() || h >= AImage.height())
        return AImage;
    QImage out = AImage.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out.isNull() ? AImage : out;
}

// Builds the filter as names and patterns in turn, separated by "|", with "All" first. Only
// formats that the installed Qt image plugins can read are listed.
QString PictureFileFilter()
{
    QStringList formats;
    for (const QByteArray &f : QImageReader::supportedImageFormats())
        formats << QString::fromLatin1(f).toLower();
    // Formats that go by several extensions share one entry.
    struct Known
    {
        // Untranslated text; it goes through _() when the entry is made.
        const char *Name;
        QStringList Exts;
    };
    const Known known[] = {
        {"GIF image", {QStringLiteral("gif")}},
        {"Portable Network Graphics", {QStringLiteral("png")}},
        {"JPEG image", {QStringLiteral("jpg"), QStringLiteral("jpeg")}},
        {"Windows bitmap", {QStringLiteral("bmp")}},
        {"TIFF image", {QStringLiteral("tif"), QStringLiteral("tiff")}},
        {"WebP image", {QStringLiteral("webp")}},
        {"SVG drawing", {QStringLiteral("svg"), QStringLiteral("svgz")}},
    };
    QStringList all, entries;
    const auto patterns = [](const QStringList &AExts) {
        QStringList p;
        for (const QString &e : AExts)
            p << QStringLiteral("*.") + e;
        return p.join(QLatin1Char(' '));
    };
    for (const Known &k : known) {
        QStringList exts;
        // removeAll does two jobs: its count tells whether the format is readable, and taking the
        // extension out keeps the loop over the remaining formats from listing it a second time.
        for (const QString &e : k.Exts)
            if (formats.removeAll(e) > 0)
                exts << e;
        if (exts.isEmpty())
            continue;
        all << exts;
        entries << _(k.Name) << patterns(exts);
    }
    // What is left has no name in the table and is called after its extension: "ico" would give
    // "ICO image" with the pattern "*.ico".
    for (const QString &f : formats) {
        all << f;
        entries << SafeFormat(_("%1 image"), {f.toUpper()}) << patterns({f});
    }
    return (QStringList{_("All"), patterns(all)} + entries).join(QLatin1Char('|'));
}

// Runs on the worker thread, called by LoadFile. ABitmap is set only on success and AError only on
// failure, so a failed load leaves the caller's bitmap alone.
bool LoadPictureFile(const QString &AFileName, QSize ANeed, QImage &ABitmap, QString &AError)
{
    QImageReader reader(AFileName);
    // Applies the orientation stored in a photo, so that width and height are those of the upright
    // picture.
    reader.setAutoTransform(true);
    // Nothing larger than a sheet file could hold again.
    reader.setAllocationLimit(int(std::max<int64_t>(1, ArchiveLimits().MaxImageSize >> 20)));
    const QByteArray format = reader.format().toLower();
    // A vector drawing is rendered directly at the wanted size instead of being enlarged later
    // from its nominal one. The proportions stay: a 200 x 100 drawing with a need of 1200 x 1200
    // is read as 1200 x 600.
    if ((format == "svg" || format == "svgz") && ANeed.width() > 0 && ANeed.height() > 0 &&
        reader.size().isValid())
        reader.setScaledSize(reader.size().scaled(ANeed, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        AError = reader.errorString();
        return false;
    }
    // The working image carries no alpha channel: see-through pixels are painted over white.
    if (image.hasAlphaChannel()) {
        QImage flat(image.size(), QImage::Format_RGB32);
        if (flat.isNull()) {
            AError = _("Not enough memory");
            return false;
        }
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        // The painter has to let go of the bitmap before it is passed on.
        p.end();
        image = flat;
    }
    ABitmap = image;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Preview

TImagePreview::TImagePreview(QWidget *AParent) : QWidget(AParent)
{
    setMinimumSize(120, 120);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TImagePreview::SetImage(const QImage &AImage, bool ATransparent)
{
    FImage = AImage;
    FTransparent = ATransparent;
    // Dropping the cached picture is essential: paintEvent compares sizes only and would keep
    // showing the old pixels after a change of transparency or a new image of the same size.
    FScaled = QImage();
    update();
}

QSize TImagePreview::sizeHint() const
{
    return QSize(PreviewBox, PreviewBox);
}

// The picture sits in the top left corner. Without an image the rectangle is empty, and paintEvent
// draws just the background and the frame.
QRect TImagePreview::ImageRect() const
{
    return QRect(QPoint(0, 0), PreviewSize(FImage.size(), size()));
}

void TImagePreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const QRect r = ImageRect();
    if (!r.isEmpty()) {
        // Scaling a photo of many megapixels at every paint would make resizing sluggish.
        if (FScaled.size() != r.size()) {
            // Keying works on the full-size pixels, before smooth scaling mixes neighbouring
            // colours.
            const QImage shown = FTransparent ? TransparentKeyed(FImage) : FImage;
            FScaled = shown.size() == r.size()
                          ? shown
                          : shown.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        p.drawImage(r.topLeft(), FScaled);
    }
    p.setPen(palette().color(QPalette::Mid));
    // One pixel less on each side, since drawRect puts its right and bottom lines just outside the
    // rectangle's size.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------------------------
// Dialog

TImageDialog::TImageDialog(QWidget *AParent) : TDialog(AParent)
{
    BuildControls();
    setWindowTitle(_("Image"));
}

TImageDialog::~TImageDialog() = default;

// Creates the controls and their connections once; the values come later from Prepare. The left
// column with the preview takes all extra width, the right one keeps its own.
void TImageDialog::BuildControls()
{
    auto *main = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    FPreview = new TImagePreview(this);
    left->addWidget(FPreview, 1);
    cbTransparent = new QCheckBox(_("&Transparent"), this);
    connect(cbTransparent, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
    // Its right edge stays on the preview's right edge when the window is resized.
    left->addWidget(cbTransparent, 0, Qt::AlignRight);
    main->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *lbName = new QLabel(_("&Name of image:"), this);
    edName = new QLineEdit(this);
    lbName->setBuddy(edName);
    right->addWidget(lbName);
    right->addWidget(edName);

    auto *buttons = new QHBoxLayout;
    btLoad = new QPushButton(_("&Load image"), this);
    btPaste = new QPushButton(_("&Paste image"), this);
    connect(btLoad, &QPushButton::clicked, this, [this] { LoadImage(); });
    connect(btPaste, &QPushButton::clicked, this, [this] { PasteImage(); });
    buttons->addWidget(btLoad);
    buttons->addWidget(btPaste);
    right->addLayout(buttons);

    auto *gbPos = new QGroupBox(_("Position and size"), this);
    auto *fp = new QFormLayout(gbPos);
    // The tag ties a field to its range row; position and size share one, the border width has
    // another.
    const auto field = [this](int ATag) {
        auto *e = new TNumEdit(this);
        e->SetUnitTag(ATag);
        e->setMinimumWidth(60);
        e->setMaximumWidth(76);
        return e;
    };
    edX = field(tagPosition);
    edY = field(tagPosition);
    edWidth = field(tagPosition);
    edHeight = field(tagPosition);
    fp->addRow(_("&X:"), WithUnit(edX, gbPos));
    fp->addRow(_("&Y:"), WithUnit(edY, gbPos));
    fp->addRow(_("&Width:"), WithUnit(edWidth, gbPos));
    fp->addRow(_("&Height:"), WithUnit(edHeight, gbPos));
    cbRatio = new QCheckBox(_("&Retain aspect ratio"), gbPos);
    // Set before the handler below is connected, so restoring the choice does not recalculate the
    // height.
    cbRatio->setChecked(RetainRatio());
    fp->addRow(cbRatio);
    // textEdited is sent for typing only, not for text set by code. With textChanged, the two
    // fields would keep setting each other.
    connect(edWidth, &QLineEdit::textEdited, this, &TImageDialog::WidthEdited);
    connect(edHeight, &QLineEdit::textEdited, this, &TImageDialog::HeightEdited);
    connect(cbRatio, &QCheckBox::toggled, this, [this](bool on) {
        RetainRatio() = on;
        if (!on)
            return;
        // Switching the box on keeps the width and adapts the height: width 6 at a ratio of 1.5
        // gives height 4.
        edWidth->Check(false);
        edHeight->SetValue(edWidth->Value() / FRatio);
    });
    right->addWidget(gbPos);

    gbSize = new QGroupBox(this);
    auto *hs = new QHBoxLayout(gbSize);
    cbDownsize = new QCheckBox(_("&Downsize image to"), gbSize);
    cbPercent = new QComboBox(gbSize);
    cbPercent->setEditable(true);
    // The blank last entry counts as 50, see ParseDownsizePercent.
    cbPercent->addItems({QStringLiteral("80"), QStringLiteral("75"), QStringLiteral("60"),
                         QStringLiteral("50"), QStringLiteral("40"), QStringLiteral("25"),
                         QStringLiteral("10"), QStringLiteral("5"), QString()});
    cbPercent->setMinimumContentsLength(4);
    connect(cbDownsize, &QCheckBox::toggled, cbPercent, &QWidget::setEnabled);
    hs->addWidget(cbDownsize);
    hs->addWidget(cbPercent);
    hs->addWidget(new QLabel(QStringLiteral("%"), gbSize));
    hs->addStretch();
    right->addWidget(gbSize);

    auto *gbBorder = new QGroupBox(_("Border"), this);
    auto *fb = new QFormLayout(gbBorder);
    cbBorder = new QCheckBox(_("&Visible"), gbBorder);
    fb->addRow(cbBorder);
    edBorder = field(tagLineWidth);
    fb->addRow(_("Border &width:"), WithUnit(edBorder, gbBorder));
    btBorderColor = new TColorButton(gbBorder);
    fb->addRow(_("Color:"), btBorderColor);
    right->addWidget(gbBorder);

    cbVisible = new QCheckBox(_("Visi&ble"), this);
    right->addWidget(cbVisible);
    right->addStretch();
    right->addWidget(MakeButtons());
    main->addLayout(right);
    ResolveBuddies(this);
}

void TImageDialog::LoadFromIni(const QString &AIniName)
{
    TDialog::LoadFromIni(AIniName, QStringLiteral("Image"));
    if (!AIniName.isEmpty())
        FLastPath =
            TIniFile(AIniName).ReadString(QStringLiteral("Image"), QStringLiteral("Directory"), QString());
}

// A failure in the base class ends the saving before the folder is written. Without a settings
// file there is nothing more to store, and that counts as success.
bool TImageDialog::SaveToIni()
{
    if (!TDialog::SaveToIni())
        return false;
    if (IniName().isEmpty())
        return true;
    TIniFile ini(IniName());
    ini.WriteString(QStringLiteral("Image"), QStringLiteral("Directory"), FLastPath);
    return ini.UpdateFile();
}

// Loads the item into the controls and resets the state of the previous use. It must run before
// Store, which relies on FImage and FImageReplaced.
void TImageDialog::Prepare(const QString &APath, TImageItem &AImage)
{
    FPath = APath;
    // The unit is kept because NeededPixels converts the size fields to pixels with it.
    metr = ShowItemHead(AImage, _("Image"), QStringLiteral("Image")) == puMetric;
    {
        const QSignalBlocker block(cbDownsize);
        cbDownsize->setChecked(false);
    }
    // With its signals blocked, the check box above did not disable the list, so it is done by
    // hand.
    cbPercent->setEnabled(false);
    cbPercent->setCurrentText(QStringLiteral("50"));

    edName->setText(AImage.IsNew() ? QString() : AImage.Description());
    FImage = AImage.Image();
    FImageReplaced = false;
    FNew = AImage.IsNew();
    const TFloatArea a = AImage.Area();
    edX->SetValue(a.Left);
    // Y is the bottom edge of the area, not the top.
    edY->SetValue(a.Bottom);
    edWidth->SetValue(a.Width);
    edHeight->SetValue(a.Height);
    // Falls back to 1 without a picture, so the divisions by FRatio stay defined.
    FRatio = FImage.width() > 0 && FImage.height() > 0 ? double(FImage.width()) / FImage.height() : 1.0;
    {
        // Blocked so that the preview is not refreshed halfway; the call at the end does it once,
        // with all values in place.
        const QSignalBlocker block(cbTransparent);
        cbTransparent->setChecked(AImage.Transparent);
    }
    cbBorder->setChecked(AImage.Border);
    edBorder->SetValue(AImage.LWidth);
    btBorderColor->SetColor(AImage.LColor);
    cbVisible->setChecked(AImage.Visible());
    UpdateSizeCaption();
    UpdatePreview();
}

// Store runs only after OK and still needs FImage, so the image is released after it. The preview
// holds its own reference to the pixels and has to be emptied too.
bool TImageDialog::Execute(const QString &APath, TImageItem &AImage)
{
    Prepare(APath, AImage);
    const bool ok = RunAt(QPoint(Settings().Left, Settings().Top));
    if (ok)
        Store(AImage);
    FImage = QImage(); // a photo's pixels are not kept between uses
    FPreview->SetImage(QImage(), false);
    return ok;
}

void TImageDialog::Store(TImageItem &AImage)
{
    AImage.SetDescription(edName->text());
    QImage image = FImage;
    int percent = 50;
    // An unreadable percentage or a missing image skips the downsizing; the rest is stored all the
    // same.
    if (cbDownsize->isChecked() && ParseDownsizePercent(cbPercent->currentText(), percent) &&
        !image.isNull()) {
        QImage smaller;
        RunBusy(this, _("Downsizing the image ..."), [&] { smaller = DownsizedImage(image, percent); });
        // DownsizedImage returns the original when nothing shrinks. Comparing the sizes keeps a
        // choice of 100 percent from counting as a new bitmap.
        if (smaller.size() != image.size()) {
            image = smaller;
            FImageReplaced = true;
        }
    }
    // A bitmap that stayed as it was keeps the entry name it was read from.
    if (FImageReplaced || AImage.ImgName.isEmpty())
        AImage.ImgName = AImage.CreateFilename();
    // An untouched bitmap is not set again; only a loaded, pasted or downsized one is.
    if (FImageReplaced)
        AImage.SetImage(image);
    // The fields are checked before Value() is read below, for the comparison as well as for
    // storing.
    for (TNumEdit *e : {edX, edY, edWidth, edHeight, edBorder})
        e->Check(false);
    const TFloatArea a = AImage.Area();
    // Shifting the area to the plot field and back could change its last bit: only an edited area
    // is written.
    if (edX->Value() != a.Left || edY->Value() != a.Bottom || edWidth->Value() != a.Width ||
        edHeight->Value() != a.Height)
        AImage.SetArea(FloatArea(edX->Value(), edY->Value(), edWidth->Value(), edHeight->Value()));
    AImage.Transparent = cbTransparent->isChecked();
    AImage.Border = cbBorder->isChecked();
    AImage.LWidth = edBorder->Value();
    AImage.LColor = btBorderColor->Color();
    AImage.SetVisible(cbVisible->isChecked());
}

// The picture is demanded of new items only; an existing item without one can still be edited. The
// percentage must be readable, where an empty field passes as 50. Each refusal puts the focus on
// the control to correct.
bool TImageDialog::CanClose()
{
    // A new item without a picture would be an invisible frame that catches clicks on the chart.
    if (FNew && FImage.isNull()) {
        ErrorBox(_("No image loaded!"));
        btLoad->setFocus();
        return false;
    }
    int percent = 0;
    if (ParseDownsizePercent(cbPercent->currentText(), percent))
        return true;
    ErrorBox(_("Invalid value for downsizing!"));
    cbPercent->setFocus();
    return false;
}

QSize TImageDialog::NeededPixels() const
{
    // A drawing is rasterised for print: 300 dots per inch of the area it fills.
    const double perUnit = metr ? 300 / 2.54 : 300;
    // For example, 4 inches give 1200 pixels and 10 cm give 1181. The limits keep a tiny area from
    // yielding no pixels and a huge one from asking for an enormous bitmap: 0 becomes 16, and 100
    // inches become 8000 instead of 30000.
    const auto px = [perUnit](double v) { return std::clamp(int(std::lround(v * perUnit)), 16, 8000); };
    return QSize(px(edWidth->Value()), px(edHeight->Value()));
}

void TImageDialog::LoadImage()
{
    TFileDialogRequest r;
    r.Title = _("Load image");
    // The folder of the last successful load comes first, then the path given to Prepare. A file
    // that fails to load does not change the remembered folder.
    r.Folder = FLastPath.isEmpty() ? FPath : FLastPath;
    r.Filter = PictureFileFilter();
    const QString name = RunFileDialog(r);
    if (name.isEmpty())
        return;
    if (LoadFile(name))
        FLastPath = QFileInfo(name).absolutePath();
}

// Reports its own errors and returns false, leaving the current working image in place. Only a
// complete load reaches SetWorkImage.
bool TImageDialog::LoadFile(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return false;
    if (!QFileInfo(AFileName).isFile()) {
        ErrorBox(_("Image file not found:") + QLatin1Char('\n') + AFileName);
        return false;
    }
    QImage image;
    QString error;
    bool ok = false;
    // Worked out before the worker starts, because it reads edit fields, which belong to the GUI
    // thread.
    const QSize need = NeededPixels();
    RunBusy(this, _("Loading the image ..."), [&] { ok = LoadPictureFile(AFileName, need, image, error); });
    if (!ok) {
        ErrorBox(_("Error loading image:") + QLatin1Char('\n') + AFileName +
                 (error.isEmpty() ? QString() : QStringLiteral("\n") + error));
        return false;
    }
    SetWorkImage(image);
    return true;
}

void TImageDialog::PasteImage()
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        InfoBox(_("The clipboard holds no image."));
        return;
    }
    QImage bitmap = image;
    // Flattened over white as in LoadPictureFile, so pasted and loaded pictures reach SetWorkImage
    // alike. The painter ends with this block, before the bitmap is used.
    if (image.hasAlphaChannel()) {
        bitmap = QImage(image.size(), QImage::Format_RGB32);
        bitmap.fill(Qt::white);
        QPainter p(&bitmap);
        p.drawImage(0, 0, image);
    }
    SetWorkImage(bitmap);
}

// Both loading and pasting end here. The flag makes Store write the bitmap under a new entry name.
// With the ratio retained, the width stays and the height follows: a 3000 x 2000 picture gives
// 1.5, so a width of 6 gets a height of 4.
void TImageDialog::SetWorkImage(const QImage &AImage)
{
    FImage = AImage;
    FImageReplaced = true;
    FRatio = FImage.width() > 0 && FImage.height() > 0 ? double(FImage.width()) / FImage.height() : 1.0;
    if (cbRatio->isChecked()) {
        edWidth->Check(false);
        edHeight->SetValue(edWidth->Value() / FRatio);
    }
    UpdateSizeCaption();
    UpdatePreview();
}

// Shows 0 x 0 while there is no image. The numbers are those of the working image, before any
// downsizing, which takes place only in Store.
void TImageDialog::UpdateSizeCaption()
{
    gbSize->setTitle(_("Original size in pixels:") + QLatin1Char(' ') + QString::number(FImage.width()) +
                     QStringLiteral(" x ") + QString::number(FImage.height()));
}

void TImageDialog::UpdatePreview()
{
    FPreview->SetImage(FImage, cbTransparent->isChecked());
}

void TImageDialog::WidthEdited(const QString &AText)
{
    double v = 0;
    // Values up to 0.5 are passed over, so the beginnings of a number such as "0" do not collapse
    // the other side. Typing 12 at a ratio of 1.5 sets the height to 8.
    if (cbRatio->isChecked() && ParseTyped(AText, v) && v > 0.5)
        edHeight->SetValue(v / FRatio);
}

void TImageDialog::HeightEdited(const QString &AText)
{
    double v = 0;
    // The reverse of WidthEdited, hence the multiplication: a height of 4 at a ratio of 1.5 gives
    // a width of 6.
    if (cbRatio->isChecked() && ParseTyped(AText, v) && v > 0.5)
        edWidth->SetValue(v * FRatio);
}
