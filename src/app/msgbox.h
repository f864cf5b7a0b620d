// The program's message boxes: error and information with OK, questions with Yes/No or
// Yes/No/Cancel. They are modal over the window they belong to (the dialog running, else the
// window the user works in) and open centred over it, moved into its monitor's work area. A caller
// that names a screen point (the corner of the button that asked) gets the box's top-left corner
// there instead; with no window shown a box is centred on the screen. A box is at least as wide
// as its caption plus 50 pixels.
#pragma once

#include "model/messages.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

enum TMsgKind { mkError, mkInformation, mkConfirm, mkConfirmCancel, mkConfirmAll };
enum TMsgAnswer { maOk, maYes, maNo, maCancel, maAll };

// Where the placement rule puts a box of the given size at a point (both coordinates negative:
// centred on the screen).
QPoint MessageBoxPosition(QSize boxSize, QPoint at, QRect workArea, QRect screen);
// Centred over the frame of the window it belongs to, moved into the work area.
QPoint CentredOverOwner(QSize boxSize, QRect owner, QRect workArea);

// The mouse position.
QPoint MousePos();

void ErrorBox(const QString &text, QPoint at = QPoint(-1, -1));
void InfoBox(const QString &text, QPoint at = QPoint(-1, -1));
// True on Yes.
bool ConfirmBox(const QString &text, QPoint at = QPoint(-1, -1));
// maYes, maNo or maCancel (also when the box is closed without a button).
TMsgAnswer ConfirmCancelBox(const QString &text, QPoint at = QPoint(-1, -1));
// maYes, maNo, maAll or maCancel: a question asked for each of a series (each replacement).
TMsgAnswer ConfirmAllBox(const QString &text, QPoint at = QPoint(-1, -1));

// The short warning sound for a command that cannot run (an empty search text). Tests count the
// beeps instead; the previous handler is returned, an empty one beeps again.
void Beep();
using TBeepHandler = std::function<void()>;
TBeepHandler SetBeepHandler(TBeepHandler handler);

// Tests answer the boxes instead of a user: the handler receives what a box would show and returns
// the button to press. Returns the previous handler; an empty one shows real boxes again.
using TMsgBoxHandler =
    std::function<TMsgAnswer(TMsgKind kind, const QString &caption, const QString &text, QPoint at)>;
TMsgBoxHandler SetMessageBoxHandler(TMsgBoxHandler handler);

// The model's messages as boxes over the window they concern.
class TBoxMessages final : public IMessages
{
public:
    void Error(const QString &text) override { ErrorBox(text); }
    void Information(const QString &text) override { InfoBox(text); }
    bool Confirm(const QString &text) override { return ConfirmBox(text); }
};
