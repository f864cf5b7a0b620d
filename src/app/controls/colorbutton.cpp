#include "app/controls/colorbutton.h"

#include "app/controls/modal.h"
#include "model/translate.h"
#include "render/canvas.h"

#include <QColorDialog>
#include <QEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

TColorButton::TColorButton(QWidget *AParent) : QToolButton(AParent)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QToolButton::clicked, this, [this] { SelectColor(); });
    UpdateGlyph();
}

void TColorButton::SetColor(TColor AColor)
{
    if (AColor == FColor)
        return;
    FColor = AColor;
    UpdateGlyph();
    emit ColorChanged(FColor);
}

bool TColorButton::SelectColor()
{
    // The dialog's custom colours are the program's list (taken from the settings at start and
    // written back at the end), so every colour dialog shares them.
    QColorDialog dlg(FColor < 0 ? QColor(Qt::white) : ToQColor(FColor));
    dlg.setWindowTitle(_("Select color"));
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    if (RunModal(dlg) != QDialog::Accepted)
        return false;
    const QColor c = dlg.selectedColor().isValid() ? dlg.selectedColor() : dlg.currentColor();
    SetColor(TColor(c.red() | (c.green() << 8) | (c.blue() << 16)));
    return true;
}

void TColorButton::changeEvent(QEvent *AEvent)
{
    QToolButton::changeEvent(AEvent);
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::LanguageChange)
        UpdateGlyph();
}

void TColorButton::SetCaption(const QString &AText)
{
    setText(AText);
    UpdateGlyph();
}

void TColorButton::UpdateGlyph()
{
    // The bar spans the button less its margins: as wide as the caption, or a short bar alone.
    const int textWidth =
        text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(QString(text()).remove(QLatin1Char('&')));
    const QSize size(std::max(36, textWidth + 6), 8);
    QPixmap pm(size);
    if (FColor < 0) {
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    } else {
        pm.fill(ToQColor(FColor));
        QPainter p(&pm);
        p.setPen(QColor(0, 0, 0, 90));
        p.drawRect(0, 0, size.width() - 1, size.height() - 1);
    }
    setIconSize(size);
    setIcon(QIcon(pm));
}
