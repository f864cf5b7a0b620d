// The drawing dialog: a line with its end points and arrow heads, or a rectangle with its area,
// border and background; width, style and colour of the line or border. It shares its remembered
// position with the image dialog.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TColorButton;
class TDrawingItem;
class TNumEdit;

// The rectangle of the dialog: its fill (or the chart's colour when transparent) and its outline
// when the border is visible.
class TRectPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TRectPreview(QWidget *AParent = nullptr);
    void SetLook(TColor AFill, TColor ALine, bool ABorder);
    TColor Fill() const { return FFill; }
    bool Outlined() const { return FBorder; }
    QSize sizeHint() const override { return QSize(64, 40); }

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TColor FFill = clWhite, FLine = clBlack;
    bool FBorder = true;
};

class TDrawingDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TDrawingDialog(QWidget *AParent = nullptr);
    ~TDrawingDialog() override;

    // Remembers the settings file and reads the image dialog's section, whose position it shares.
    void LoadFromIni(const QString &AIniName);
    // Edits ADrawing; true when OK stored the values into it.
    bool Execute(TDrawingItem &ADrawing);

    // The steps of Execute, for tests that run the modal part themselves.
    void Prepare(TDrawingItem &ADrawing);
    void Store(TDrawingItem &ADrawing);

    TColor ChartColor() const { return ChColor; }

    // Controls, for tests.
    QLabel *NameLabel() const { return lbName; }
    QLineEdit *NameEdit() const { return edName; }
    QWidget *LinePage() const { return FLinePage; }
    QWidget *RectPage() const { return FRectPage; }
    TNumEdit *StartXEdit() const { return edStartX; }
    TNumEdit *StartYEdit() const { return edStartY; }
    TNumEdit *EndXEdit() const { return edEndX; }
    TNumEdit *EndYEdit() const { return edEndY; }
    QCheckBox *StartArrowBox() const { return cbStartArrow; }
    QCheckBox *EndArrowBox() const { return cbEndArrow; }
    TNumEdit *HeadLengthEdit() const { return edHdLength; }
    TNumEdit *HeadWidthEdit() const { return edHdWidth; }
    TNumEdit *LeftEdit() const { return edLeft; }
    TNumEdit *BottomEdit() const { return edBottom; }
    TNumEdit *WidthEdit() const { return edWidth; }
    TNumEdit *HeightEdit() const { return edHeight; }
    QCheckBox *BorderBox() const { return cbBorder; }
    QCheckBox *TransparentBox() const { return cbTransparent; }
    TColorButton *BackgroundButton() const { return btBgColor; }
    TRectPreview *Preview() const { return FPreview; }
    QGroupBox *LineGroup() const { return gbLine; }
    TNumEdit *LineWidthEdit() const { return edLnWidth; }
    QComboBox *StyleList() const { return cbStyle; }
    TColorButton *LineColorButton() const { return btLnColor; }
    QCheckBox *VisibleBox() const { return cbVisible; }

private:
    void BuildControls();
    void UpdatePreview();

    TColor ChColor = clWhite;
    bool FRect = false;
    // What the fields showed: a value the user left alone is stored exactly as it was (a point
    // rebuilt from start + size could differ in its last bit, a style the list cannot show stays).
    double FShown[4] = {};
    int FShownStyle = 0;

    QLabel *lbName = nullptr;
    QLineEdit *edName = nullptr;
    QWidget *FLinePage = nullptr, *FRectPage = nullptr;
    TNumEdit *edStartX = nullptr, *edStartY = nullptr, *edEndX = nullptr, *edEndY = nullptr;
    QCheckBox *cbStartArrow = nullptr, *cbEndArrow = nullptr;
    TNumEdit *edHdLength = nullptr, *edHdWidth = nullptr;
    TNumEdit *edLeft = nullptr, *edBottom = nullptr, *edWidth = nullptr, *edHeight = nullptr;
    QCheckBox *cbBorder = nullptr, *cbTransparent = nullptr;
    TColorButton *btBgColor = nullptr;
    TRectPreview *FPreview = nullptr;
    QGroupBox *gbLine = nullptr;
    TNumEdit *edLnWidth = nullptr;
    QComboBox *cbStyle = nullptr;
    TColorButton *btLnColor = nullptr;
    QCheckBox *cbVisible = nullptr;
};
