// The plot font dialog: chooses the family, colour and bold/italic of a plot font; size and angle
// stay as they are.
#pragma once

#include "app/controls/dialogbase.h"
#include "model/types.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class TColorButton;

class TPlotFontDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TPlotFontDialog(QWidget *AParent = nullptr);

    // The three steps of Execute, for callers and tests that run the modal part themselves.
    void ShowFont(const TPlotFont &AFont);
    // Unchanged family, colour and style give back exactly the font that was shown.
    void StoreFont(TPlotFont &AFont) const;
    // Placed at APos; true when the user pressed OK, and then APlotFont holds the choice.
    bool Execute(QPoint APos, TPlotFont &APlotFont);

    QListWidget *FontList() const { return lbFonts; }
    QCheckBox *BoldBox() const { return cbBold; }
    QCheckBox *ItalicBox() const { return cbItalic; }
    TColorButton *ColorButton() const { return btColor; }
    QLineEdit *Preview() const { return edPreview; }

private:
    void UpdatePreview();

    QListWidget *lbFonts = nullptr;
    QCheckBox *cbBold = nullptr, *cbItalic = nullptr;
    TColorButton *btColor = nullptr;
    QLineEdit *edPreview = nullptr;
    QString FShownName;
};

// Creates the dialog, runs it and frees it.
bool ExecutePlotFontDialog(QPoint APos, TPlotFont &APlotFont);
