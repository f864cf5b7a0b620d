/*
 * Lets the user choose the family, colour and bold or italic style of a plot font, with a sample
 * line that follows each choice. ShowFont loads the controls from a font, their change signals
 * lead to UpdatePreview, and StoreFont writes the choice back. ShowFont has to come before
 * StoreFont, which compares the selected family with the name remembered there.
 */
#include "app/dialogs/plotfontdialog.h"

#include "app/controls/colorbutton.h"
#include "app/controls/fontlist.h"
#include "model/translate.h"
#include "render/canvas.h"
#include "render/fonttype.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

TPlotFontDialog::TPlotFontDialog(QWidget *AParent) : TDialog(AParent)
{
    setWindowTitle(_("Select font"));
    auto *grid = new QGridLayout(this);
    auto *lbl = new QLabel(_("&Font:"), this);
    lbFonts = new QListWidget(this);
    lbFonts->setMinimumWidth(240);
    lbFonts->setMinimumHeight(200);
    lbl->setBuddy(lbFonts);
    grid->addWidget(lbl, 0, 0);
    grid->addWidget(lbFonts, 1, 0, 4, 1);
    cbBold = new QCheckBox(_("&Bold"), this);
    cbItalic = new QCheckBox(_("&Italic"), this);
    btColor = new TColorButton(this);
    btColor->SetCaption(_("&Color"));
    btColor->setToolTip(_("Select color"));
    grid->addWidget(cbBold, 1, 1);
    grid->addWidget(cbItalic, 2, 1);
    grid->addWidget(btColor, 3, 1);
    grid->setRowStretch(4, 1);
    edPreview = new QLineEdit(this);
    edPreview->setReadOnly(true);
    edPreview->setFocusPolicy(Qt::NoFocus);
    edPreview->setMinimumHeight(40);
    grid->addWidget(edPreview, 5, 0, 1, 2);
    grid->addWidget(MakeButtons(), 6, 0, 1, 2);

    // Connected last, since UpdatePreview reads the list, both boxes, the colour button and the
    // preview field, which must exist by then.
    connect(lbFonts, &QListWidget::currentRowChanged, this, [this] { UpdatePreview(); });
    connect(cbBold, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
    connect(cbItalic, &QCheckBox::toggled, this, [this] { UpdatePreview(); });
    connect(btColor, &TColorButton::ColorChanged, this, [this] { UpdatePreview(); });
}

void TPlotFontDialog::ShowFont(const TPlotFont &AFont)
{
    FShownName = AFont.FontName;
    FillFontList(lbFonts, AFont.FontName);
    btColor->SetColor(AFont.FontColor);
    cbBold->setChecked(AFont.FontStyle.contains(fsBold));
    cbItalic->setChecked(AFont.FontStyle.contains(fsItalic));
    // Called directly because the check boxes signal only a real change; a font equal to the
    // present state would otherwise leave the sample as it was.
    UpdatePreview();
}

void TPlotFontDialog::StoreFont(TPlotFont &AFont) const
{
    const QString name = SelectedFontName(lbFonts);
    // A family the user did not change keeps its name and class as they were stored.
    if (!name.isEmpty() && name != FShownName) {
        AFont.FontName = name;
        AFont.FontType = ClassifyFontFamily(name);
    }
    AFont.FontColor = btColor->Color();
    AFont.FontStyle.set(fsBold, cbBold->isChecked());
    AFont.FontStyle.set(fsItalic, cbItalic->isChecked());
}

void TPlotFontDialog::UpdatePreview()
{
    // Without a selected family the sample uses the dialog's own font. A negative colour is drawn
    // black here, but StoreFont still returns the button's value as it is.
    const QString name = SelectedFontName(lbFonts);
    QFont f(name.isEmpty() ? font().family() : DrawingFontFamily(name));
    f.setStyleHint(FontTypeStyleHint(ClassifyFontFamily(name)));
    f.setPointSize(14);
    f.setBold(cbBold->isChecked());
    f.setItalic(cbItalic->isChecked());
    edPreview->setFont(f);
    QPalette pal = edPreview->palette();
    const TColor c = btColor->Color();
    pal.setColor(QPalette::Text, c < 0 ? QColor(Qt::black) : ToQColor(c));
    edPreview->setPalette(pal);
    edPreview->setText(_("The quick brown fox jumps .."));
    edPreview->setCursorPosition(0);
}

bool TPlotFontDialog::Execute(QPoint APos, TPlotFont &APlotFont)
{
    // StoreFont runs only after RunAt succeeds, so a cancelled dialog leaves APlotFont untouched.
    ShowFont(APlotFont);
    lbFonts->setFocus();
    if (!RunAt(APos))
        return false;
    StoreFont(APlotFont);
    return true;
}

bool ExecutePlotFontDialog(QPoint APos, TPlotFont &APlotFont)
{
    TPlotFontDialog dlg;
    return dlg.Execute(APos, APlotFont);
}
