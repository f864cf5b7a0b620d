/*
 * Works out screen positions for dialogs and moves them there. The corner helpers turn a widget's
 * corner into a global point, PlaceDialog picks the monitor and measures the window, and
 * DialogPosition does the arithmetic on plain rectangles.
 */
#include "app/controls/placement.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint DialogPosition(QSize AFrame, QPoint APos, QRect AWorkArea, QRect AScreen, bool AtBottomLeft)
{
    if (APos.x() < 0 || APos.y() < 0)
        return {AScreen.x() + (AScreen.width() - AFrame.width()) / 2,
                AScreen.y() + (AScreen.height() - AFrame.height()) / 2};
    int x = APos.x();
    int y = AtBottomLeft ? APos.y() - AFrame.height() : APos.y();
    const int right = AWorkArea.x() + AWorkArea.width();
    const int bottom = AWorkArea.y() + AWorkArea.height();
    if (x + AFrame.width() > right)
        x = right - AFrame.width() - 20;
    // Tested after the right edge so that the left one wins: at x 0, a window 2000 wide in an area
    // from 0 to 1920 goes to -100, then to 20.
    if (x < AWorkArea.x())
        x = AWorkArea.x() + 20;
    if (y + AFrame.height() > bottom)
        y = bottom - AFrame.height() - 30;
    if (y < AWorkArea.y())
        y = AWorkArea.y() + 20;
    return {x, y};
}

void PlaceDialog(QWidget *AWindow, QPoint APos, bool AtBottomLeft)
{
    QScreen *screen = (APos.x() >= 0 && APos.y() >= 0) ? QGuiApplication::screenAt(APos) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Must come before the size is read, or the position would be computed from an outdated size.
    AWindow->adjustSize();
    // The frame is known only once the window was shown; until then the client size stands in.
    const QSize frame = AWindow->isVisible() ? AWindow->frameGeometry().size() : AWindow->size();
    AWindow->move(DialogPosition(frame, APos, screen->availableGeometry(), screen->geometry(), AtBottomLeft));
}

int TitleFitWidth(const QString &ATitle)
{
    // A copy, so making it bold leaves the application's font alone.
    QFont font = QGuiApplication::font();
    font.setBold(true);
    // Title fonts run somewhat larger than the interface's; the icon and three buttons take the rest.
    return int(QFontMetrics(font).horizontalAdvance(ATitle) * 1.2) + 140;
}

QPoint BottomLeftOf(const QWidget *AWidget)
{
    // The height is one past the last pixel row, so a dialog placed here starts just below the
    // widget.
    return AWidget->mapToGlobal(QPoint(0, AWidget->height()));
}

QPoint BottomRightOf(const QWidget *AWidget)
{
    return AWidget->mapToGlobal(QPoint(AWidget->width(), AWidget->height()));
}

QPoint TopRightOf(const QWidget *AWidget)
{
    return AWidget->mapToGlobal(QPoint(AWidget->width(), 0));
}

QPoint TopLeftOf(const QWidget *AWidget)
{
    return AWidget->mapToGlobal(QPoint(0, 0));
}
