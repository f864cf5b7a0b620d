// Windows are placed by their frame, the rectangle with the title bar that the user sees and that
// a window's stored Left and Top describe. A frame position handed to the client area would move
// the window down by its title bar at every start, or up out of the screen.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

// How much of a title bar, from its left end, stays on the screen at least.
constexpr int GripWidth = 100;

// The frame's top-left corner, moved as little as possible so that the title bar (the frame's top
// ATitleHeight pixels) lies on the available area with its left end and at least GripWidth pixels
// of it (all of it when the frame is narrower), where the user can take it with the mouse.
QPoint KeepTitleBarOnScreen(const QRect &AFrame, const QRect &AAvailable, int ATitleHeight);

// Moves a top-level window whose frame is not known yet (it was not shown) so that its frame's
// top-left corner goes to AFrameTopLeft, kept on the available area of the screen it lands on.
void PlaceWindowFrame(QWidget *AWindow, QPoint AFrameTopLeft);

// Once the window manager has framed a shown window: moves it so that its title bar is on the
// available area, if a late change of its size let the window manager place it by its client area.
// Returns whether it moved.
bool KeepShownTitleBarOnScreen(QWidget *AWindow);
