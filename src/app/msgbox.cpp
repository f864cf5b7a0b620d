/*
 * Shows the program's message boxes and turns the pressed button into a TMsgAnswer. The public box
 * functions go through show, which asks an installed handler first and builds a real QMessageBox
 * only when there is none. A box is placed either by TKeepCentred, over its owner window, or by
 * MessageBoxPosition, at a point or in the middle of a screen. The message and beep handlers are
 * process-wide state, and their setters return the previous one so that a caller can put it back.
 */
#include "app/msgbox.h"

#include "app/controls/modal.h"
#include "model/translate.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>
#include <memory>

namespace {
// A local static is built at first use, so the handler can be set at any point of the program's
// start.
TMsgBoxHandler &handler()
{
    static TMsgBoxHandler h;
    return h;
}

QString caption(TMsgKind kind)
{
    switch (kind) {
    case mkError:
        return _("Error");
    case mkInformation:
        return _("Information");
    // The three question kinds share one caption.
    default:
        return _("Confirmation");
    }
}

// Keeps a box centred over its window: a message box settles its size only when it is shown,
// after it was placed.
class TKeepCentred final : public QObject
{
public:
    // The filter holds the box by reference, so it must be destroyed before the box; show declares
    // the box first for that reason.
    TKeepCentred(QWidget &ABox, QWidget *AOwner) : FBox(ABox), FOwner(AOwner)
    {
        Place();
        ABox.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Show)
            Place();
        // False lets the box handle the event as usual; the filter only watches.
        return false;
    }

private:
    void Place()
    {
        if (!FOwner)
            return;
        const QRect frame = FOwner->frameGeometry();
        // The monitor is the one under the centre of the owner's frame. When that centre lies off
        // every monitor, the window's own screen is used.
        QScreen *screen = QGuiApplication::screenAt(frame.center());
        if (!screen)
            screen = FOwner->screen();
        if (screen)
            FBox.move(CentredOverOwner(FBox.frameGeometry().size(), frame, screen->availableGeometry()));
    }

    QWidget &FBox;
    // Becomes null if the owner is destroyed while the box is open, and Place then leaves the box
    // where it is.
    QPointer<QWidget> FOwner;
};

TMsgAnswer show(TMsgKind kind, const QString &text, QPoint at)
{
    const QString title = caption(kind);
    // The handler answers before any widget is created, so a handled box needs no screen and opens
    // no window.
    if (handler())
        return handler()(kind, title, text, at);

    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    box.setWindowModality(Qt::ApplicationModal);
    switch (kind) {
    case mkError:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case mkInformation:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case mkConfirm:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case mkConfirmCancel:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        // With both No and Cancel present, closing the box is tied to Cancel, so that leaving the
        // question stays distinct from answering No.
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case mkConfirmAll:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll |
                               QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }

    // A message box ignores a minimum width; a spacer across its grid widens it so the caption fits.
    const int captionWidth =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(title) + 50;
    // The spacer takes a new row below the existing ones and spans all columns; its height is 0,
    // so only the width can grow.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.adjustSize();

    // One coordinate that is not negative is enough to make a point: (-200, 300) on a monitor to
    // the left counts, (-1, -1) does not.
    const bool atPoint = at.x() >= 0 || at.y() >= 0;
    QWidget *owner = ModalParent();
    // Declared outside the branch because the filter has to stay installed while RunModal runs the
    // box.
    std::unique_ptr<TKeepCentred> keep;
    if (!atPoint && owner)
        keep = std::make_unique<TKeepCentred>(box, owner);
    else {
        // A point on no monitor falls back to the primary screen, and MessageBoxPosition then
        // moves the box into that screen's work area.
        QScreen *screen = atPoint ? QGuiApplication::screenAt(at) : nullptr;
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            box.move(MessageBoxPosition(box.frameGeometry().size(), at, screen->availableGeometry(),
                                        screen->geometry()));
    }

    const int result = RunModal(box);
    switch (result) {
    case QMessageBox::Yes:
        return maYes;
    case QMessageBox::No:
        return maNo;
    case QMessageBox::Ok:
        return maOk;
    case QMessageBox::YesToAll:
        return maAll;
    default:
        // Reached on Cancel or when the box closes without a listed button. A plain Yes/No
        // question has no cancel answer, so it counts as No.
        return kind == mkConfirm ? maNo : maCancel;
    }
}
} // namespace

QPoint MessageBoxPosition(QSize boxSize, QPoint at, QRect workArea, QRect screen)
{
    // Centring uses the full screen, not the work area: a 400 x 200 box on a 1920 x 1080 screen at
    // the origin goes to (760, 440).
    if (at.x() < 0 && at.y() < 0)
        return {screen.x() + (screen.width() - boxSize.width()) / 2,
                screen.y() + (screen.height() - boxSize.height()) / 2};
    // Into the work area: first keep the right and bottom edges in, then the left and top ones,
    // so a box larger than the area shows its top-left part.
    int x = std::min(at.x(), workArea.x() + workArea.width() - boxSize.width());
    int y = std::min(at.y(), workArea.y() + workArea.height() - boxSize.height());
    // With a work area from 0 to 1920, a 400 wide box asked for at 1800 moves to 1520; a 2000 wide
    // one gets -80 above and 0 here.
    x = std::max(x, workArea.x());
    y = std::max(y, workArea.y());
    return {x, y};
}

QPoint CentredOverOwner(QSize boxSize, QRect owner, QRect workArea)
{
    // An owner at x 100 and 800 wide puts a 400 wide box at 300, before the limits below apply.
    int x = owner.x() + (owner.width() - boxSize.width()) / 2;
    int y = owner.y() + (owner.height() - boxSize.height()) / 2;
    // Inside the work area; a box larger than the area shows its top-left part.
    x = std::max(std::min(x, workArea.x() + workArea.width() - boxSize.width()), workArea.x());
    y = std::max(std::min(y, workArea.y() + workArea.height() - boxSize.height()), workArea.y());
    return {x, y};
}

QPoint MousePos()
{
    return QCursor::pos();
}

static TBeepHandler &beepHandler()
{
    static TBeepHandler h;
    return h;
}

void Beep()
{
    if (beepHandler())
        beepHandler()();
    else
        QApplication::beep();
}

TBeepHandler SetBeepHandler(TBeepHandler h)
{
    TBeepHandler previous = std::move(beepHandler());
    beepHandler() = std::move(h);
    return previous;
}

TMsgBoxHandler SetMessageBoxHandler(TMsgBoxHandler h)
{
    TMsgBoxHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

void ErrorBox(const QString &text, QPoint at)
{
    show(mkError, text, at);
}

void InfoBox(const QString &text, QPoint at)
{
    show(mkInformation, text, at);
}

bool ConfirmBox(const QString &text, QPoint at)
{
    // Any answer other than Yes, closing the box included, is false.
    return show(mkConfirm, text, at) == maYes;
}

TMsgAnswer ConfirmCancelBox(const QString &text, QPoint at)
{
    const TMsgAnswer a = show(mkConfirmCancel, text, at);
    // The real box has no OK button, so maOk can only come from a handler; it is taken as a
    // cancel.
    return a == maOk ? maCancel : a;
}

TMsgAnswer ConfirmAllBox(const QString &text, QPoint at)
{
    const TMsgAnswer a = show(mkConfirmAll, text, at);
    return a == maOk ? maCancel : a;
}
