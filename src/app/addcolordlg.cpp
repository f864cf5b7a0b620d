/*
 * Lets the user put one new colour on any of sixteen slots and hands the slots back as text.
 * Execute calls Init, which parses the list into FColors and paints the sample and the buttons; a
 * click then overwrites one entry of FColors and has ShowSlot repaint that button. The caller's
 * string is written after acceptance alone, so Cancel needs no undo, and the Init of the next
 * Execute replaces whatever clicks left behind.
 */
#include "app/addcolordlg.h"

#include "app/controls/dialogbase.h"
#include "app/controls/modal.h"
#include "model/translate.h"
#include "render/canvas.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int SwatchSize = 22;

QPixmap Swatch(TColor c, int size)
{
    QPixmap pm(size, size);
    if (c < 0) {
        // An empty slot: a grey cross on the ground, so it is not taken for white.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setPen(Qt::gray);
        // The strokes run from 2 to size - 3, which leaves two free pixels at each edge: 2 to 19
        // for a size of 22.
        p.drawLine(2, 2, size - 3, size - 3);
        p.drawLine(2, size - 3, size - 3, 2);
        return pm;
    }
    pm.fill(ToQColor(c));
    return pm;
}

} // namespace

TAddColorDialog::TAddColorDialog(QWidget *AParent) : QDialog(AParent)
{
    setWindowTitle(_("Add new color to list of user defined colors"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    FSample = new QLabel(this);
    FSample->setFixedSize(2 * SwatchSize, 2 * SwatchSize);
    FSample->setFrameShape(QFrame::Box);
    top->addWidget(FSample);
    top->addStretch();
    layout->addLayout(top);

    auto *grid = new QGridLayout;
    for (int i = 0; i < 16; ++i) {
        auto *b = new QToolButton(this);
        b->setIconSize(QSize(SwatchSize, SwatchSize));
        b->setAutoRaise(false);
        // The index is captured by value because the loop variable is gone by the time of a click;
        // FNew is read at the click, so it is the colour the latest Init set.
        connect(b, &QToolButton::clicked, this, [this, i] {
            FColors[size_t(i)] = FNew;
            ShowSlot(i);
        });
        FButtons[i] = b;
        grid->addWidget(b, i / 8, i % 8);
    }
    layout->addLayout(grid);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    AddAcceptKeys(this, buttons->button(QDialogButtonBox::Ok));
    layout->addWidget(buttons);
}

void TAddColorDialog::Init(TColor AColor, const QString &AColors)
{
    FNew = AColor;
    // Missing or unreadable entries come back as empty slots.
    FColors = ParseCustomColors(AColors);
    FSample->setPixmap(Swatch(FNew, 2 * SwatchSize));
    for (int i = 0; i < 16; ++i)
        ShowSlot(i);
}

void TAddColorDialog::ShowSlot(int AIndex)
{
    const TColor c = FColors[size_t(AIndex)];
    FButtons[AIndex]->setIcon(QIcon(Swatch(c, SwatchSize)));
    // Red is the lowest byte: 0x0080FF reads as R: 255, G: 128, B: 0.
    FButtons[AIndex]->setToolTip(
        c < 0
            ? QString()
            : QStringLiteral("R: %1, G: %2, B: %3").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF));
}

bool TAddColorDialog::Execute(TColor AColor, QString &AColors)
{
    Init(AColor, AColors);
    if (RunModal(*this) != QDialog::Accepted)
        return false;
    AColors = ColorList();
    return true;
}
