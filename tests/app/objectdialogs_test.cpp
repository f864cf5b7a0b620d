// The image and drawing dialogs: Cancel and an untouched OK leave the sheet as it was; loading,
// pasting and downsizing work on the dialog's own bitmap; the preview scales by one factor; the
// aspect ratio couples width and height; rectangles open with their size; arrow heads; German
// texts and the small screen.
#include "app/apppaths.h"
#include "app/controls/colorbutton.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/controls/numedit.h"
#include "app/dialogs/drawingdialog.h"
#include "app/dialogs/imagedialog.h"
#include "app/inifile.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "dialogfixture.h"
#include "shelltest.h"

namespace {

// A picture on a white ground with a blue block, AW × AH pixels.
QImage Picture(int AW, int AH)
{
    // RGB32 has no alpha channel, so a bitmap made here never needs laying onto white. The block
    // covers the middle half of each side: for 400 × 200 it starts at (100, 50) and is 200 × 100.
    QImage img(AW, AH, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.fillRect(AW / 4, AH / 4, AW / 2, AH / 2, Qt::blue);
    return img;
}

// Every test gets a new sheet with one chart holding an image, a rectangle and a line. RunImage
// and RunDrawing install a modal hook that plays the user, then call Execute, which returns true
// after an accepted OK and false after Cancel. The base class supplies the queued file answers in
// FileAnswers, the file requests made in Requests and the texts of message boxes in Boxes.
class ObjectDialogs : public TDialogTest
{
protected:
    void SetUp() override
    {
        SetUpWithTemplates(FTmp.path());
        // A fatal assertion in the base set-up returns only from that function, so the failure is
        // asked for here before anything is built on it.
        if (HasFatalFailure())
            return;
        Chart = Sheet.AddChart();
        Chart->SetChartDesc(QStringLiteral("Chart 1"));
        Image = Chart->AddImage();
        Image->SetDescription(QStringLiteral("photo"));
        Image->SetImage(Picture(400, 200));
        // A fixed name, set after the bitmap, lets the tests see whether the dialog has given the
        // image a new entry.
        Image->ImgName = QStringLiteral("Image-0001");
        // Left has more digits than the two decimals a field shows. Reading the field back on an
        // untouched OK would turn it into 1.23, and the tests would notice. The line's end point
        // below has a long fraction for the same reason.
        Image->FArea = FloatArea(1.234567, 2, 6, 3);
        Rect = Chart->AddDrawing(dtRect);
        Rect->SetDescription(QStringLiteral("box"));
        // From (2, 3) to (5, 7): the dialog has to show this as left 2, bottom 3, width 3 and
        // height 4.
        Rect->SetStartPoint({2, 3});
        Rect->SetEndPoint({5, 7});
        Line = Chart->AddDrawing(dtLine);
        Line->SetDescription(QStringLiteral("arrow"));
        Line->SetStartPoint({1, 1});
        Line->SetEndPoint({4.1234567, 2});
        Line->Properties.ArrowStyle = asEnd;
        // The style list has no entry for lsNone, which makes this the value an untouched OK could
        // most easily lose.
        Line->Properties.Style = lsNone;
    }
    // Without AItem the fixture's image is edited. The hook receives a plain QDialog, so the typed
    // dialog is captured instead and handed to AUser.
    bool RunImage(const std::function<void(TImageDialog &)> &AUser, TImageItem *AItem = nullptr)
    {
        // A new dialog for each run: whatever carries over from one run to the next, such as the
        // tick for the aspect ratio, is not kept in this object.
        TImageDialog d;
        SetModalHook([&](QDialog &) { AUser(d); });
        return d.Execute(FTmp.path(), AItem ? *AItem : *Image);
    }
    bool RunDrawing(TDrawingItem &AItem, const std::function<void(TDrawingDialog &)> &AUser)
    {
        TDrawingDialog d;
        SetModalHook([&](QDialog &) { AUser(d); });
        return d.Execute(AItem);
    }
    // Returns the full path, ready to be queued in FileAnswers. A failed save is reported, but the
    // test goes on.
    QString WritePicture(const QString &AName, const QImage &AImage)
    {
        const QString path = FTmp.filePath(AName);
        EXPECT_TRUE(AImage.save(path));
        return path;
    }

    // The raw pointers below are handed out by the sheet and the chart; the fixture uses them but
    // does not delete them.
    TSheet Sheet;
    TChart *Chart = nullptr;
    TImageItem *Image = nullptr;
    TDrawingItem *Rect = nullptr, *Line = nullptr;
};

// The first pass presses OK without touching anything, the second changes many fields and presses
// Cancel. Both have to leave the saved sheet byte for byte the same, and only the return value
// tells them apart.
TEST_F(ObjectDialogs, CancelAndUntouchedOkChangeNothing)
{
    const QByteArray before = Sheet.SaveToStream();
    // Copying a QImage shares its data and keeps its cacheKey. Equal keys later prove that the
    // item still holds this very bitmap, not merely one with the same pixels.
    const QImage bitmap = Image->Image();
    for (bool ok : {true, false}) {
        EXPECT_EQ(RunImage([ok](TImageDialog &d) {
                      if (ok)
                          return d.OkButton()->click();
                      d.DownsizeBox()->setChecked(true);
                      d.TransparentBox()->click();
                      d.WidthEdit()->setText(QStringLiteral("9"));
                      // setText does not emit textEdited, the signal for typing by the user, so it
                      // is sent by hand to set off whatever the dialog does while a width is
                      // typed.
                      emit d.WidthEdit()->textEdited(QStringLiteral("9"));
                      QApplication::clipboard()->setImage(Picture(10, 10));
                      d.PasteImage();
                      d.CancelButton()->click();
                  }),
                  ok);
        for (TDrawingItem *item : {Rect, Line})
            EXPECT_EQ(RunDrawing(*item,
                                 [ok](TDrawingDialog &d) {
                                     if (ok)
                                         return d.OkButton()->click();
                                     d.WidthEdit()->setText(QStringLiteral("1"));
                                     d.EndXEdit()->setText(QStringLiteral("1"));
                                     d.StartArrowBox()->click();
                                     d.StyleList()->setCurrentIndex(2);
                                     d.CancelButton()->click();
                                 }),
                      ok);
        // Compared inside the loop, so the second pass also starts from an unchanged sheet.
        EXPECT_EQ(QString::fromUtf8(Sheet.SaveToStream()), QString::fromUtf8(before)) << ok;
        EXPECT_EQ(Image->Image().cacheKey(), bitmap.cacheKey()) << ok;
        EXPECT_EQ(Image->ImgName, QStringLiteral("Image-0001")) << ok;
        EXPECT_EQ(Line->Properties.Style, lsNone) << "a style the list cannot show stays";
    }
    // Neither way of closing may ask or report anything.
    EXPECT_TRUE(Boxes.isEmpty()) << qPrintable(Boxes.join(QLatin1Char('|')));
}

// The factor is the smaller of box width / image width and box height / image height, and never
// more than 1. For 400 × 200 in 600 × 100 that is min(1.5, 0.5) = 0.5, giving 200 × 100. An image
// of 0 × 0 has to come out as 0 × 0, without a division by zero.
TEST_F(ObjectDialogs, PreviewScalesByOneFactor)
{
    struct Case
    {
        QSize image, box, shown;
    } cases[] = {
        {{400, 200}, {342, 342}, {342, 171}},
        {{200, 400}, {342, 342}, {171, 342}}, // narrow: the height decides
        {{100, 50}, {342, 342}, {100, 50}},   // fits: unscaled
        {{400, 200}, {600, 100}, {200, 100}}, // a wide panel: the height decides, not the width
        {{400, 200}, {100, 600}, {100, 50}},
        {{0, 0}, {342, 342}, {0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewSize(c.image, c.box), c.shown)
            << c.image.width() << "x" << c.image.height() << " in " << c.box.width() << "x" << c.box.height();
    ASSERT_TRUE(RunImage([](TImageDialog &d) {
        d.Preview()->setFixedSize(342, 342);
        EXPECT_EQ(d.Preview()->ImageRect(), QRect(0, 0, 342, 171));
        // Here the height decides: min(500 / 400, 120 / 200) = 0.6, so 240 × 120. The picture
        // stays at the top left of the panel and leaves the rest of the width free.
        d.Preview()->setFixedSize(500, 120);
        EXPECT_EQ(d.Preview()->ImageRect(), QRect(0, 0, 240, 120)) << "never distorted or overflowing";
        Shoot(d, QStringLiteral("image-dialog-wide"));
        d.OkButton()->click();
    }));
}

// Percentages apply to both sides: 50 turns 1000 × 500 into 500 × 250, and 100 keeps the size. An
// empty text counts as 50. Zero, negative numbers, values above 100 and text that is no number are
// refused, and the item keeps its bitmap.
TEST_F(ObjectDialogs, DownsizingAndItsCheck)
{
    struct Case
    {
        const char *text;
        bool accepted;
        QSize result;
    } cases[] = {
        {"50", true, {500, 250}}, {"100", true, {1000, 500}}, {"", true, {500, 250}}, {"abc", false, {}},
        {"0", false, {}},         {"-5", false, {}},          {"101", false, {}},
    };
    int p = 0;
    // Blanks around the number are ignored.
    EXPECT_TRUE(ParseDownsizePercent(QStringLiteral(" 25 "), p));
    EXPECT_EQ(p, 25);
    for (const Case &c : cases) {
        // An accepted case has shrunk the item's bitmap, so each case starts again from 1000 ×
        // 500; otherwise the sizes would depend on the order of the cases.
        Image->SetImage(Picture(1000, 500));
        Boxes.clear();
        const bool ok = RunImage([&](TImageDialog &d) {
            // The dialog has to open with downsizing off and 50 in the disabled list, whatever the
            // case before it had chosen.
            EXPECT_FALSE(d.DownsizeBox()->isChecked());
            EXPECT_FALSE(d.PercentList()->isEnabled());
            EXPECT_EQ(d.PercentList()->currentText(), QStringLiteral("50"));
            EXPECT_EQ(d.SizeGroup()->title(), QStringLiteral("Original size in pixels: 1000 x 500"));
            d.DownsizeBox()->setChecked(true);
            EXPECT_TRUE(d.PercentList()->isEnabled());
            d.PercentList()->setCurrentText(QString::fromLatin1(c.text));
            d.OkButton()->click();
            // A refused OK leaves the dialog open, so being visible here means that the percentage
            // was rejected.
            if (d.isVisible()) {
                // Refused even when downsizing is off.
                d.DownsizeBox()->setChecked(false);
                d.OkButton()->click();
                EXPECT_TRUE(d.isVisible()) << c.text;
                d.CancelButton()->click();
            }
        });
        EXPECT_EQ(ok, c.accepted) << c.text;
        if (c.accepted) {
            EXPECT_EQ(Image->Image().size(), c.result) << c.text;
            EXPECT_TRUE(Boxes.isEmpty()) << c.text;
        } else {
            EXPECT_EQ(Image->Image().size(), QSize(1000, 500)) << c.text;
            // Two boxes, one for the OK with downsizing ticked and one for the OK after it was
            // unticked.
            EXPECT_EQ(Boxes, QStringList(2, QStringLiteral("Invalid value for downsizing!"))) << c.text;
        }
    }
    EXPECT_EQ(Image->ImgName, Image->CreateFilename()) << "a downsized bitmap is a new entry";
}

// A new item has no bitmap yet. The first OK brings a message and leaves the dialog open, so the
// same run can go on to paste a picture and succeed with the second OK.
TEST_F(ObjectDialogs, ANewImageNeedsAPicture)
{
    TImageItem *fresh = Chart->AddImage();
    ASSERT_TRUE(fresh->IsNew());
    const bool ok = RunImage(
        [&](TImageDialog &d) {
            d.OkButton()->click();
            EXPECT_TRUE(d.isVisible()) << "OK without a picture is refused";
            QApplication::clipboard()->setImage(Picture(10, 10));
            d.PasteImage();
            d.OkButton()->click();
        },
        fresh);
    EXPECT_TRUE(ok);
    EXPECT_EQ(Boxes, QStringList(QStringLiteral("No image loaded!")));
    EXPECT_EQ(fresh->Image().size(), QSize(10, 10));
}

// With the ratio ticked, the field being typed in drives the other one: width 6 gives height 6 / 2
// = 3.00, height 5 gives width 5 × 2 = 10.00. The driven field is written with two decimals, while
// the typed one keeps its text.
TEST_F(ObjectDialogs, AspectRatioCouplesWidthAndHeight)
{
    // The image is 400 × 200: ratio 2.
    ASSERT_TRUE(RunImage([](TImageDialog &d) {
        EXPECT_TRUE(d.RatioBox()->isChecked());
        EXPECT_EQ(d.Ratio(), 2.0);
        // Imitates typing: setText alone would change the text without the textEdited signal that
        // the coupling needs.
        const auto type = [](TNumEdit *AEdit, const char *AText) {
            AEdit->setText(QString::fromLatin1(AText));
            emit AEdit->textEdited(AEdit->text());
        };
        type(d.WidthEdit(), "6");
        EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("3.00"));
        type(d.WidthEdit(), "0.4");
        EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("3.00")) << "0.4 leaves the height alone";
        type(d.HeightEdit(), "5");
        EXPECT_EQ(d.WidthEdit()->text(), QStringLiteral("10.00"));
        d.RatioBox()->setChecked(false);
        type(d.WidthEdit(), "4");
        // Still the "5" typed before, not "5.00": with the box unticked nothing rewrites the
        // height.
        EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("5"));
        d.RatioBox()->setChecked(true);
        // The width is the side that stays when the box is ticked: 4 / 2 = 2.00.
        EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("2.00")) << "ticking it applies the ratio";
        d.OkButton()->click();
    }));
    EXPECT_EQ(Image->Area().Width, 4);
    EXPECT_EQ(Image->Area().Height, 2);
    // The box keeps its state from one use to the next, and the unticked box leaves the sizes
    // alone then.
    ASSERT_FALSE(RunImage([](TImageDialog &d) {
        // Changed in a run that ends with Cancel: the tick is remembered even though the item's
        // values are dropped.
        d.RatioBox()->setChecked(false);
        d.CancelButton()->click();
    }));
    ASSERT_TRUE(RunImage([](TImageDialog &d) {
        EXPECT_FALSE(d.RatioBox()->isChecked());
        EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("2.00"));
        // The remembered tick outlives this test, so it has to be set again or the tests that
        // count on the ratio would start unticked.
        d.RatioBox()->setChecked(true); // as the other tests expect it
        d.OkButton()->click();
    }));
    EXPECT_FALSE(RunImage([](TImageDialog &d) {
        EXPECT_TRUE(d.RatioBox()->isChecked());
        d.CancelButton()->click();
    }));
}

// One run tries three files, a missing one, an unreadable one and a good one, then cancels. Later
// runs load a vector drawing and use the clipboard. WorkImage is the dialog's own bitmap; the item
// changes only with OK.
TEST_F(ObjectDialogs, LoadingAndPasting)
{
    const QImage before = Image->Image();
    // A picture with an alpha channel is laid onto white; the folder is remembered.
    QImage alpha(300, 100, QImage::Format_ARGB32);
    alpha.fill(Qt::transparent);
    // One opaque red pixel on a transparent ground: after flattening the red must survive and the
    // rest must be white.
    alpha.setPixel(150, 50, qRgba(255, 0, 0, 255));
    const QString png = WritePicture(QStringLiteral("alpha.png"), alpha);
    QFile broken(FTmp.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    QFile svg(FTmp.filePath(QStringLiteral("drawing.svg")));
    ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
    svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
              "<rect x='0' y='0' width='20' height='10' fill='#00ff00'/></svg>");
    svg.close();

    // The answers are used up in this order, one for each LoadImage call.
    FileAnswers << FTmp.filePath(QStringLiteral("missing.png")) << broken.fileName() << png;
    ASSERT_FALSE(RunImage([&](TImageDialog &d) {
        d.LoadImage();
        EXPECT_EQ(Boxes.value(0), QStringLiteral("Image file not found:\n") + FTmp.filePath("missing.png"));
        d.LoadImage();
        EXPECT_TRUE(Boxes.value(1).startsWith(QStringLiteral("Error loading image:\n") + broken.fileName()));
        EXPECT_EQ(d.WorkImage().cacheKey(), before.cacheKey()) << "a failed load keeps the image";
        // Only a successful load sets the folder; the two failures before this leave it empty.
        EXPECT_TRUE(d.LastPath().isEmpty());
        d.LoadImage();
        EXPECT_EQ(d.WorkImage().size(), QSize(300, 100));
        EXPECT_FALSE(d.WorkImage().hasAlphaChannel());
        EXPECT_EQ(d.WorkImage().pixel(0, 0), qRgb(255, 255, 255));
        EXPECT_EQ(d.WorkImage().pixel(150, 50), qRgb(255, 0, 0));
        EXPECT_EQ(d.SizeGroup()->title(), QStringLiteral("Original size in pixels: 300 x 100"));
        // The new picture brings its own ratio, 300 / 100 = 3. The width of 6 stays and the height
        // becomes 6 / 3 = 2.00.
        EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("2.00")) << "width 6 at ratio 3";
        EXPECT_EQ(d.LastPath(), FTmp.path());
        d.CancelButton()->click();
    }));
    // Requests keeps each file dialog's request, so the first entry shows what the dialog offered
    // before any folder was remembered.
    EXPECT_EQ(Requests.value(0).Folder, FTmp.path()) << "the image folder before any load";
    EXPECT_TRUE(Requests.value(0).Filter.startsWith(QStringLiteral("All|")))
        << qPrintable(Requests.value(0).Filter);
    EXPECT_TRUE(Requests.value(0).Filter.contains(QStringLiteral("*.png")));
    EXPECT_FALSE(Requests.value(0).Filter.contains(QStringLiteral("*.wmf")));
    EXPECT_EQ(Image->Image().cacheKey(), before.cacheKey()) << "Cancel after loading";

    // An SVG drawing is rasterised at the size the item needs (6 × 3 cm at 300 dpi: 709 × 354 pixels, its own
    // proportions kept).
    if (PictureFileFilter().contains(QStringLiteral("*.svg"))) {
        // Runs only where the file filter offers SVG, since reading it depends on the image
        // formats installed.
        FileAnswers << svg.fileName();
        ASSERT_TRUE(RunImage([&](TImageDialog &d) {
            d.LoadImage();
            // The drawing is 20 × 10. The height allows a factor of 354 / 10 = 35.4 and the width
            // 709 / 20 = 35.45; the smaller one wins, so the width is 708, not 709.
            EXPECT_EQ(d.WorkImage().size(), QSize(708, 354));
            d.OkButton()->click();
        }));
        EXPECT_EQ(Image->Image().size(), QSize(708, 354));
        EXPECT_EQ(Image->ImgName, Image->CreateFilename());
    }

    // Pasting: an empty clipboard keeps the image and says so; an image replaces it.
    const QImage current = Image->Image();
    // The clipboard is shared by the whole program and may still hold a picture from another test.
    QApplication::clipboard()->clear();
    Boxes.clear();
    ASSERT_TRUE(RunImage([&](TImageDialog &d) {
        d.PasteImage();
        EXPECT_EQ(Boxes, QStringList{QStringLiteral("The clipboard holds no image.")});
        EXPECT_EQ(d.WorkImage().cacheKey(), current.cacheKey());
        QApplication::clipboard()->setImage(Picture(80, 20));
        d.PasteImage();
        EXPECT_EQ(d.SizeGroup()->title(), QStringLiteral("Original size in pixels: 80 x 20"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(Image->Image().size(), QSize(80, 20));
}

// The dialog is driven directly here, because the settings have to be read before Execute and
// written after it, on the same object.
TEST_F(ObjectDialogs, ImageFieldsAndSettings)
{
    const QString ini = FTmp.filePath(QStringLiteral("tavex.ini"));
    // 40 × 20 has the same ratio as the fixture's picture, so loading it asks for no other height:
    // 6 / 2 = 3, as before.
    const QString png = WritePicture(QStringLiteral("small.png"), Picture(40, 20));
    {
        TImageDialog d;
        d.LoadFromIni(ini);
        FileAnswers << png;
        SetModalHook([&](QDialog &) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("[Image] Edit photo of Chart 1"));
            EXPECT_EQ(d.NameEdit()->text(), QStringLiteral("photo"));
            EXPECT_EQ(d.XEdit()->text(), FormatFieldValue(Image->Area().Left, 2, QLatin1Char('.')));
            d.LoadImage();
            d.TransparentBox()->setChecked(false);
            d.BorderBox()->setChecked(true);
            d.BorderColorButton()->SetColor(0x00FF00);
            d.VisibleBox()->setChecked(false);
            d.NameEdit()->setText(QStringLiteral("logo"));
            d.OkButton()->click();
        });
        ASSERT_TRUE(d.Execute(FTmp.path(), *Image));
        EXPECT_TRUE(d.SaveToIni());
    }
    EXPECT_EQ(Image->Description(), QStringLiteral("logo"));
    EXPECT_EQ(Image->Image().size(), QSize(40, 20));
    EXPECT_FALSE(Image->Transparent);
    EXPECT_TRUE(Image->Border);
    EXPECT_EQ(Image->LColor, 0x00FF00);
    EXPECT_FALSE(Image->Visible());
    // The field showed Left with two decimals. The area may only be read back from fields that
    // were changed, or the digits after 1.23 would be lost.
    EXPECT_EQ(Image->FArea.Left, 1.234567) << "an area left alone keeps every digit";
    EXPECT_EQ(TIniFile(ini).ReadString(QStringLiteral("Image"), QStringLiteral("Directory"), QString()),
              FTmp.path());

    // The next dialog starts in that folder; a new image gets the title of a new item.
    TImageItem *fresh = Chart->AddImage();
    TImageDialog d;
    d.LoadFromIni(ini);
    // The folder from the settings wins over the image folder passed here; "/nowhere" would show
    // up in LastPath otherwise. Prepare fills the dialog without running it.
    d.Prepare(QStringLiteral("/nowhere"), *fresh);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Create Image for Chart 1"));
    EXPECT_EQ(d.LastPath(), FTmp.path());
    EXPECT_EQ(d.SizeGroup()->title(), QStringLiteral("Original size in pixels: 0 x 0"));
}

// The item stores two corner points, but the dialog shows the lower left corner and the size, so
// both directions of that conversion are checked.
TEST_F(ObjectDialogs, RectangleOpensWithItsSize)
{
    Chart->SetChartColor(clNone);
    Sheet.SetSheetColor(0x123456);
    Rect->Properties.Transparent = true;
    ASSERT_TRUE(RunDrawing(*Rect, [](TDrawingDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("[Drawing] Edit box of Chart 1"));
        EXPECT_EQ(d.NameLabel()->text(), QStringLiteral("&Name of rectangle:"));
        // isVisibleTo asks whether the page would show when the dialog does, so the answer does
        // not depend on the dialog being on the screen.
        EXPECT_TRUE(d.RectPage()->isVisibleTo(&d));
        EXPECT_FALSE(d.LinePage()->isVisibleTo(&d));
        EXPECT_EQ(d.LeftEdit()->text(), QStringLiteral("2.00"));
        EXPECT_EQ(d.BottomEdit()->text(), QStringLiteral("3.00"));
        EXPECT_EQ(d.WidthEdit()->text(), QStringLiteral("3.00"));
        EXPECT_EQ(d.HeightEdit()->text(), QStringLiteral("4.00"));
        EXPECT_EQ(d.LineGroup()->title(), QStringLiteral("Border"));
        // The chart has no colour of its own: the sheet's shows behind a transparent rectangle.
        EXPECT_EQ(d.ChartColor(), 0x123456);
        EXPECT_EQ(d.Preview()->Fill(), 0x123456);
        EXPECT_FALSE(d.BackgroundButton()->isEnabled());
        // Leaving transparency needs a fill colour: the button is enabled and the preview changes
        // from the sheet's colour to white.
        d.TransparentBox()->click();
        EXPECT_TRUE(d.BackgroundButton()->isEnabled());
        EXPECT_EQ(d.Preview()->Fill(), clWhite);
        d.BorderBox()->click();
        EXPECT_FALSE(d.LineGroup()->isVisibleTo(&d)) << "no border, no border properties";
        EXPECT_FALSE(d.Preview()->Outlined());
        Shoot(d, QStringLiteral("drawing-rect"));
        d.WidthEdit()->setText(QStringLiteral("1.5"));
        d.BottomEdit()->setText(QStringLiteral("1"));
        d.OkButton()->click();
    }));
    // The end point is worked out again from corner and size: x = 2 + 1.5 = 3.5 and y = 1 + 4 = 5.
    // Keeping the old end point would have stretched the height to 6.
    EXPECT_EQ(Rect->StartPoint(), FPoint(2, 1));
    EXPECT_EQ(Rect->EndPoint(), FPoint(3.5, 5)) << "the height of 4 goes with the new bottom";
    EXPECT_FALSE(Rect->Properties.Transparent);
    EXPECT_FALSE(Rect->Properties.Border);
}

// The two boxes together make one style value: both, only the end, only the start, or none. All
// four combinations are stored and read back from the item.
TEST_F(ObjectDialogs, LineArrowHeads)
{
    struct Case
    {
        bool start, end;
        TArrowStyle style;
    } cases[] = {{true, true, asBoth}, {false, true, asEnd}, {true, false, asBegin}, {false, false, asNone}};
    for (const Case &c : cases) {
        ASSERT_TRUE(RunDrawing(*Line, [&](TDrawingDialog &d) {
            EXPECT_EQ(d.NameLabel()->text(), QStringLiteral("&Name of line:"));
            EXPECT_TRUE(d.LinePage()->isVisibleTo(&d));
            EXPECT_FALSE(d.RectPage()->isVisibleTo(&d));
            EXPECT_TRUE(d.LineGroup()->isVisibleTo(&d));
            EXPECT_EQ(d.LineGroup()->title(), QStringLiteral("Line properties"));
            d.StartArrowBox()->setChecked(c.start);
            d.EndArrowBox()->setChecked(c.end);
            d.OkButton()->click();
        }));
        EXPECT_EQ(Line->Properties.ArrowStyle, c.style);
    }
    ASSERT_TRUE(RunDrawing(*Line, [](TDrawingDialog &d) {
        // The last case above left the line without arrow heads, so the dialog has to open with
        // this box unticked.
        EXPECT_FALSE(d.StartArrowBox()->isChecked());
        d.EndXEdit()->setText(QStringLiteral("7"));
        // Entry 1 of the list is lsDashed. Choosing it replaces lsNone, which stays only as long
        // as the list is left alone.
        d.StyleList()->setCurrentIndex(1);
        d.LineColorButton()->SetColor(0x0000FF);
        d.HeadLengthEdit()->setText(QStringLiteral("0.5"));
        Shoot(d, QStringLiteral("drawing-line"));
        d.OkButton()->click();
    }));
    // Only the x of the end point was edited, so its y of 2 and the whole start point stay.
    EXPECT_EQ(Line->EndPoint(), FPoint(7, 2));
    EXPECT_EQ(Line->StartPoint(), FPoint(1, 1));
    EXPECT_EQ(Line->Properties.Style, lsDashed);
    EXPECT_EQ(Line->Properties.LColor, 0x0000FF);
    EXPECT_EQ(Line->Properties.HdLength, 0.5);

    TDrawingItem *fresh = Chart->AddDrawing(dtLine);
    TDrawingDialog d;
    d.Prepare(*fresh);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Create Line for Chart 1"));
}

// Texts and numbers are switched separately: SelectTranslation changes the wording, the default
// locale the decimal comma. Without the second, "7,5" would not be read as 7.5.
TEST_F(ObjectDialogs, GermanTextsAndTheSmallScreen)
{
    SelectTranslation(QStringLiteral("de"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The dialog has to fit a 1366 × 768 screen with 40 pixels taken off the height, which leaves
    // 728. The larger of the real frame and the size hint is measured, so a dialog squeezed below
    // the size its texts need fails too.
    auto fits = [](QWidget &d, const char *name) {
        QApplication::processEvents();
        const QSize s = d.frameGeometry().size().expandedTo(d.sizeHint());
        EXPECT_LE(s.width(), 1366) << name;
        EXPECT_LE(s.height(), 768 - 40) << name;
    };
    ASSERT_TRUE(RunImage([&](TImageDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("[Image] photo von Chart 1 bearbeiten"));
        EXPECT_EQ(d.LoadButton()->text(), QStringLiteral("Bild &laden"));
        EXPECT_EQ(d.SizeGroup()->title(), QStringLiteral("Originalgröße in Pixeln: 400 x 200"));
        Shoot(d, QStringLiteral("image-dialog-de"));
        fits(d, "image");
        // An invalid percentage is refused even with downsizing unticked, which brings up the
        // German message. The dialog stays open, and a valid 50 lets the second OK through.
        d.PercentList()->setCurrentText(QStringLiteral("x"));
        d.OkButton()->click();
        EXPECT_EQ(Boxes, QStringList{QStringLiteral("Ungültiger Wert für die Verkleinerung!")});
        d.PercentList()->setCurrentText(QStringLiteral("50"));
        d.WidthEdit()->setText(QStringLiteral("7,5"));
        d.OkButton()->click();
    }));
    EXPECT_EQ(Image->Area().Width, 7.5);
    // The rectangle and the line use different pages and labels of the same dialog, so both have
    // to be translated and both have to fit.
    for (TDrawingItem *item : {Rect, Line})
        ASSERT_TRUE(RunDrawing(*item, [&](TDrawingDialog &d) {
            Shoot(d, item == Rect ? QStringLiteral("drawing-rect-de") : QStringLiteral("drawing-line-de"));
            fits(d, "drawing");
            if (item == Rect)
                EXPECT_EQ(d.NameLabel()->text(), QStringLiteral("&Name des Rechtecks:"));
            else
                EXPECT_EQ(d.NameLabel()->text(), QStringLiteral("&Name der Linie:"));
            d.OkButton()->click();
        }));
}

} // namespace
