// The text dialog: the four kinds of text item (text box, comment, legend, best-fit result) with
// their position, font, background and border. A comment also has its rotation (a field coupled
// with a dial) and the point of the text that lies at its position (a 3 × 3 grid); a legend or a
// best-fit result names the object it describes.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDial;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TColorButton;
class TNumEdit;
class TRectPreview;
class TTextItem;

// The dial position that shows the text angle AAngle (degrees, −359 … 359): the dial runs from
// −270 to 90 and points where the text's baseline points.
int DialFromAngle(int AAngle);
// The text angle a dial position stands for.
int AngleFromDial(int ADial);

// A line of sheet text drawn by the plot engine, so that its markup looks as it will on the sheet.
class TTextPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TTextPreview(QWidget *AParent = nullptr);
    void SetLook(const TPlotFont &AFont, const QString &AText);
    const QString &Text() const { return FText; }
    const TPlotFont &PlotFont() const { return FFont; }
    QSize sizeHint() const override { return QSize(220, 34); }

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    TPlotFont FFont;
    QString FText;
};

class TTextDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TTextDialog(QWidget *AParent = nullptr);
    ~TTextDialog() override;

    // Remembers the settings file and reads the section [Text].
    void LoadFromIni(const QString &AIniName);
    // Edits AText; true when OK stored the values into it.
    bool Execute(TTextItem &AText);

    // The steps of Execute, for tests that run the modal part themselves.
    void Prepare(TTextItem &AText);
    void Store(TTextItem &AText);

    // The alignment chosen for a comment.
    TTextAlign Align() const { return FAlign; }

    // Controls, for tests.
    QLabel *NameLabel() const { return lbName; }
    QLineEdit *NameEdit() const { return edName; }
    QStackedWidget *Pages() const { return FPages; }
    QPlainTextEdit *TextEdit() const { return edText; }
    QLineEdit *CommentEdit() const { return edComment; }
    TNumEdit *RotationEdit() const { return edRotation; }
    QDial *RotationDial() const { return dlRotation; }
    QToolButton *AlignButton(TTextAlign AAlign) const;
    QGroupBox *ObjectGroup() const { return gbObjects; }
    QComboBox *ObjectList() const { return cbObjects; }
    // A legend's objects: ticked ones are its rows, in the list's order; the second column is the
    // text of each row, which "Text:" edits for the current one.
    QTreeWidget *LegendList() const { return lvLegend; }
    QLineEdit *LegendEdit() const { return edLegend; }
    QCheckBox *SymbolBox() const { return cbSymbol; }
    QCheckBox *SigmaBox() const { return cbSigma; }
    QCheckBox *DescBox() const { return cbDesc; }
    QCheckBox *UnitsBox() const { return cbUnits; }
    QCheckBox *ModelBox() const { return cbModel; }
    TNumEdit *LeftEdit() const { return edLeft; }
    TNumEdit *BottomEdit() const { return edBottom; }
    QComboBox *FontList() const { return cbFont; }
    TNumEdit *SizeEdit() const { return edSize; }
    TColorButton *FontColorButton() const { return btFontColor; }
    QCheckBox *BoldBox() const { return cbBold; }
    QCheckBox *ItalicBox() const { return cbItalic; }
    TTextPreview *TextPreview() const { return FTextPreview; }
    QGroupBox *BackgroundGroup() const { return gbBackground; }
    QCheckBox *TransparentBox() const { return cbTransparent; }
    TRectPreview *BackgroundPreview() const { return FBackPreview; }
    TColorButton *BackgroundButton() const { return btBgColor; }
    QGroupBox *BorderGroup() const { return gbBorder; }
    QCheckBox *BorderBox() const { return cbBorder; }
    TNumEdit *BorderWidthEdit() const { return edLnWidth; }
    TColorButton *BorderColorButton() const { return btLnColor; }
    QCheckBox *VisibleBox() const { return cbVisible; }
    QToolButton *FormatButton() const { return btFormat; }
    QToolButton *CharTableButton() const { return btChars; }

    // The two buttons' actions, also for tests.
    void InsertFormattedText();
    void InsertCharacter();

protected:
    bool CanClose() override;

private:
    void BuildControls();
    QWidget *BuildTextPage();
    QWidget *BuildCommentPage();
    QWidget *BuildObjectPage();
    void FillObjectList(TTextItem &AText);
    void FillLegendList(TTextItem &AText);
    QTreeWidgetItem *LegendRow() const;
    // A data curve is among the legend's ticked objects.
    bool LegendHasCurve() const;
    void SetAlign(TTextAlign AAlign);
    void UpdatePreviews();
    // The edit field of the current kind that the two insert buttons work on.
    QWidget *KindField() const;

    TTextAlign FAlign = alLeftBottom;
    TTextType FType = ttText;
    bool FDialFromField = false; // the field is setting the dial: no echo back into the field
    // What the fields showed: an untouched value is stored exactly as it was.
    QString FShownText, FShownFont;
    TFPoint FShownPos;

    QLabel *lbName = nullptr;
    QLineEdit *edName = nullptr;
    QStackedWidget *FPages = nullptr;
    QWidget *FTextPage = nullptr, *FCommentPage = nullptr, *FObjectPage = nullptr;
    QPlainTextEdit *edText = nullptr;
    QLineEdit *edComment = nullptr;
    TNumEdit *edRotation = nullptr;
    QDial *dlRotation = nullptr;
    QButtonGroup *FAlignButtons = nullptr;
    QGroupBox *gbObjects = nullptr;
    QComboBox *cbObjects = nullptr;
    QTreeWidget *lvLegend = nullptr;
    QWidget *FFitOptions = nullptr, *FLegendOptions = nullptr;
    QLineEdit *edLegend = nullptr;
    QCheckBox *cbSymbol = nullptr, *cbSigma = nullptr, *cbDesc = nullptr, *cbUnits = nullptr,
              *cbModel = nullptr;
    TNumEdit *edLeft = nullptr, *edBottom = nullptr;
    QComboBox *cbFont = nullptr;
    TNumEdit *edSize = nullptr;
    TColorButton *btFontColor = nullptr;
    QCheckBox *cbBold = nullptr, *cbItalic = nullptr;
    TTextPreview *FTextPreview = nullptr;
    QGroupBox *gbBackground = nullptr;
    QCheckBox *cbTransparent = nullptr;
    TRectPreview *FBackPreview = nullptr;
    TColorButton *btBgColor = nullptr;
    QGroupBox *gbBorder = nullptr;
    QCheckBox *cbBorder = nullptr;
    TNumEdit *edLnWidth = nullptr;
    TColorButton *btLnColor = nullptr;
    QCheckBox *cbVisible = nullptr;
    QToolButton *btFormat = nullptr, *btChars = nullptr;
};
