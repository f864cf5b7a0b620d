// Where a dialog opens: at a point the caller chose (a button's corner, the mouse), kept inside the
// work area of the monitor that holds the point, or centred on the screen.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// A point with a negative coordinate centres the window (frame size AFrame) on the screen.
// Otherwise its top-left corner (bottom-left with AtBottomLeft) goes to the point, and a window
// that passes an edge of the work area is pulled back inside: 20 pixels from the right, left and
// top edges, 30 pixels from the bottom edge.
QPoint DialogPosition(QSize AFrame, QPoint APos, QRect AWorkArea, QRect AScreen, bool AtBottomLeft = false);

// Moves AWindow there, on the monitor that holds APos (the primary one when none does).
void PlaceDialog(QWidget *AWindow, QPoint APos, bool AtBottomLeft = false);

// The width a window needs for its title to show whole in the title bar, beside the window's icon
// and buttons, which the window manager draws in a font and size of its own.
int TitleFitWidth(const QString &ATitle);

// Corners of a widget in screen coordinates, for dialogs that open beside their button.
QPoint BottomLeftOf(const QWidget *AWidget);
QPoint BottomRightOf(const QWidget *AWidget);
QPoint TopRightOf(const QWidget *AWidget);
QPoint TopLeftOf(const QWidget *AWidget);
