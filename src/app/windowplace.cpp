#include "app/windowplace.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QPoint KeepTitleBarOnScreen(const QRect &AFrame, const QRect &AAvailable, int ATitleHeight)
{
    // Beside the view a window may reach over the right edge of a small screen, as long as the
    // start of its title bar can be taken.
    const int grip = std::min({AFrame.width(), GripWidth, AAvailable.width()});
    const int x = std::clamp(AFrame.x(), AAvailable.left(), AAvailable.right() + 1 - grip);
    int y = AFrame.y();
    const int title = std::clamp(ATitleHeight, 1, std::max(1, AAvailable.height()));
    y = std::clamp(y, AAvailable.top(), AAvailable.bottom() + 1 - title);
    return {x, y};
}

namespace {

// The screen the frame lies on the most; the primary one when it lies on none.
const QScreen *ScreenOf(const QRect &AFrame)
{
    const QScreen *best = QGuiApplication::primaryScreen();
    qint64 bestArea = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry().intersected(AFrame);
        const qint64 area = qint64(common.width()) * common.height();
        if (area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

} // namespace

void PlaceWindowFrame(QWidget *AWindow, QPoint AFrameTopLeft)
{
    // The window takes its final size first. One that grows to its layout's minimum only when it is
    // shown (longer texts in another language) is then placed by its client area instead of its
    // frame, which leaves the title bar above the screen.
    AWindow->ensurePolished();
    if (QLayout *layout = AWindow->layout())
        layout->activate();
    AWindow->resize(
        AWindow->size().expandedTo(AWindow->minimumSizeHint()).expandedTo(AWindow->minimumSize()));
    // Before the window manager framed the window its margins are unknown; the style's title bar
    // height stands in for them.
    QMargins margins;
    if (const QWindow *handle = AWindow->windowHandle())
        margins = handle->frameMargins();
    const int title = std::max(margins.top(), AWindow->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize frameSize(AWindow->width() + margins.left() + margins.right(),
                          AWindow->height() + std::max(title, margins.top()) + margins.bottom());
    const QRect frame(AFrameTopLeft, frameSize);
    QPoint place = AFrameTopLeft;
    if (const QScreen *screen = ScreenOf(frame))
        place = KeepTitleBarOnScreen(frame, screen->availableGeometry(), title);
    // A window that was never shown takes a move as the place of its frame once it gets one.
    AWindow->move(place);
}

bool KeepShownTitleBarOnScreen(QWidget *AWindow)
{
    if (!AWindow || !AWindow->isVisible() || AWindow->isMaximized() || AWindow->isFullScreen())
        return false;
    const QRect frame = AWindow->frameGeometry();
    const QScreen *screen = ScreenOf(frame);
    if (!screen)
        return false;
    const int title = std::max(1, AWindow->geometry().top() - frame.top());
    const QPoint place = KeepTitleBarOnScreen(frame, screen->availableGeometry(), title);
    if (place == frame.topLeft())
        return false;
    AWindow->move(place);
    return true;
}
