// The one place every modal window of the program runs through: dialogs, message boxes, file and
// colour dialogs. A modal window opens over the window the user works in (the main window or the
// view beside it) as its parent, takes the keyboard, and comes back on top when the user clicks
// another window of the program; it stays above no other program's windows.
#pragma once

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

// The parent a modal window opening now should have: the modal window already running (a dialog
// opened from a dialog), else the active window, else any visible top-level window. Null when
// nothing is shown.
QWidget *ModalParent();

// Gives ADialog its parent (when it has none), runs it modally, and returns
// QDialog::exec's result. With a hook installed the dialog is shown modally, the hook plays the
// user (fills controls, presses OK or Cancel), and a dialog the hook left open counts as
// cancelled.
int RunModal(QDialog &ADialog);

// Tests answer modal dialogs instead of a user. Returns the previous hook; an empty one runs real
// modal loops again.
using TModalHook = std::function<void(QDialog &ADialog)>;
TModalHook SetModalHook(TModalHook AHook);
