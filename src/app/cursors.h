// The view window's own mouse cursors, drawn in code and registered under numbers 1 to 5.
#pragma once

#include <QCursor>
#include <QPixmap>

enum TCursorId {
    crEyeDrop = 1, // picking a colour from the sheet
    crFill = 2,
    crMoveObject = 3,
    crMovePoint = 4,
    crArrowCheck = 5 // an object that can be selected but not moved
};
constexpr int CustomCursorCount = 5;

// Draws the five cursors; called once at start (needs a GUI application). Later calls do nothing.
void RegisterCustomCursors();
// The registered cursor of that number; the arrow for an unknown number or before registration.
QCursor CustomCursor(int id);
// The image of a cursor and its hot spot, as drawn (also for tests).
QPixmap CustomCursorImage(int id, QPoint *hotSpot = nullptr);
