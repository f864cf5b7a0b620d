// The program's message boxes: error and information with OK, questions with Yes/No or
// Yes/No/Cancel. They are modal and stay on top; their top-left corner goes to a screen point
// (usually the mouse position), moved into that monitor's work area, or they are centred on the
// screen when both coordinates are negative; a box is at least as wide as its caption plus 50
// pixels.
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

// Where the placement rule puts a box of the given size.
QPoint MessageBoxPosition(QSize boxSize, QPoint at, QRect workArea, QRect screen);

// The mouse position, for callers that open a box where the user clicked.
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

// The model's messages as boxes at the mouse position.
class TBoxMessages final : public IMessages
{
public:
    void Error(const QString &text) override { ErrorBox(text, MousePos()); }
    void Information(const QString &text) override { InfoBox(text, MousePos()); }
    bool Confirm(const QString &text) override { return ConfirmBox(text, MousePos()); }
};
