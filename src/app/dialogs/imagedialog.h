// The image dialog: name, area, border and transparency of an image item, and its bitmap, which
// the user loads from a picture file, pastes from the clipboard or downsizes. The dialog works on
// its own copy of the bitmap, which the item receives only on OK.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TColorButton;
class TImageItem;
class TNumEdit;

// Where the preview draws an image of AImage pixels in a box of ABox pixels: unscaled when it fits,
// else scaled by one factor, min(box width / w, box height / h), so it is never distorted and never
// leaves the box.
QSize PreviewSize(QSize AImage, QSize ABox);

// The downsizing percentage typed or chosen: an integer from 1 to 100; an empty text means 50.
// False for anything else (a percentage of 0 or below would leave no pixels).
bool ParseDownsizePercent(const QString &AText, int &APercent);

// AImage at APercent of its size (rounded), smoothly scaled; the image itself when the new size
// would not be smaller in both directions.
QImage DownsizedImage(const QImage &AImage, int APercent);

// The filter of the open-picture dialog: "All" and one entry per format the platform reads. Vector
// metafiles are not offered: nothing on this platform reads them.
QString PictureFileFilter();

// Reads a picture file into ABitmap. An SVG drawing is rasterised at ANeed pixels (its own
// proportions kept); a picture with an alpha channel is laid onto white, as a bitmap of the sheet
// has none. On failure AError holds the message and ABitmap is unchanged.
bool LoadPictureFile(const QString &AFileName, QSize ANeed, QImage &ABitmap, QString &AError);

// The preview panel: the working bitmap at the top-left corner, scaled down to fit, with the
// transparent colour keyed out when the image is marked transparent.
class TImagePreview : public QWidget
{
    Q_OBJECT

public:
    explicit TImagePreview(QWidget *AParent = nullptr);
    void SetImage(const QImage &AImage, bool ATransparent);
    // Where the image is drawn in the panel now.
    QRect ImageRect() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QImage FImage;
    QImage FScaled; // what was drawn last, at its size on the panel
    bool FTransparent = false;
};

class TImageDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TImageDialog(QWidget *AParent = nullptr);
    ~TImageDialog() override;

    // Remembers the settings file and reads the [Image] section (position and the last folder).
    void LoadFromIni(const QString &AIniName);
    bool SaveToIni();

    // Edits AImage; APath is the image folder. True when OK stored the values into it.
    bool Execute(const QString &APath, TImageItem &AImage);

    // The three steps of Execute, for tests that run the modal part themselves.
    void Prepare(const QString &APath, TImageItem &AImage);
    void Store(TImageItem &AImage);
    void Finish() {}

    // The actions of the buttons, for tests.
    void LoadImage();
    void PasteImage();
    // Loads a picture file into the working bitmap; false (with a message) when it cannot.
    bool LoadFile(const QString &AFileName);

    const QImage &WorkImage() const { return FImage; }
    double Ratio() const { return FRatio; }
    const QString &LastPath() const { return FLastPath; }

    // Controls, for tests.
    QLineEdit *NameEdit() const { return edName; }
    QPushButton *LoadButton() const { return btLoad; }
    QPushButton *PasteButton() const { return btPaste; }
    TNumEdit *XEdit() const { return edX; }
    TNumEdit *YEdit() const { return edY; }
    TNumEdit *WidthEdit() const { return edWidth; }
    TNumEdit *HeightEdit() const { return edHeight; }
    QCheckBox *RatioBox() const { return cbRatio; }
    QGroupBox *SizeGroup() const { return gbSize; }
    QCheckBox *DownsizeBox() const { return cbDownsize; }
    QComboBox *PercentList() const { return cbPercent; }
    QCheckBox *BorderBox() const { return cbBorder; }
    TNumEdit *BorderWidthEdit() const { return edBorder; }
    TColorButton *BorderColorButton() const { return btBorderColor; }
    QCheckBox *VisibleBox() const { return cbVisible; }
    QCheckBox *TransparentBox() const { return cbTransparent; }
    TImagePreview *Preview() const { return FPreview; }

protected:
    bool CanClose() override;

private:
    void BuildControls();
    void SetWorkImage(const QImage &AImage);
    void UpdateSizeCaption();
    void UpdatePreview();
    void WidthEdited(const QString &AText);
    void HeightEdited(const QString &AText);
    QSize NeededPixels() const;

    QString FPath, FLastPath;
    QImage FImage;
    double FRatio = 1;
    bool metr = true;
    bool FImageReplaced = false;
    bool FNew = false; // a new item, which has no picture until one is loaded or pasted

    TImagePreview *FPreview = nullptr;
    QLineEdit *edName = nullptr;
    QPushButton *btLoad = nullptr, *btPaste = nullptr;
    TNumEdit *edX = nullptr, *edY = nullptr, *edWidth = nullptr, *edHeight = nullptr;
    QCheckBox *cbRatio = nullptr;
    QGroupBox *gbSize = nullptr;
    QCheckBox *cbDownsize = nullptr;
    QComboBox *cbPercent = nullptr;
    QCheckBox *cbBorder = nullptr;
    TNumEdit *edBorder = nullptr;
    TColorButton *btBorderColor = nullptr;
    QCheckBox *cbVisible = nullptr, *cbTransparent = nullptr;
};
