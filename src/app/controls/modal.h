// The one place every modal window of the program runs through: dialogs, message boxes, file and
// colour dialogs. The view window stays on top of the main window, so a modal window parented to
// the main window alone would open under it and the program would look frozen; here it gets the
// window that is really on top as its parent, keeps itself on top and takes the keyboard.
#pragma once

#include <QPointer>

#include <functional>

class QDialog;
class QWidget;

// The parent a modal window opening now should have: the modal window already running (a dialog
// opened from a dialog), else the visible window that stays on top (the view), else the active
// window, else any visible top-level window. Null when nothing is shown.
QWidget *ModalParent();

// Gives ADialog its parent (when it has none) and the on-top flag, runs it modally, and returns
// QDialog::exec's result. With a hook installed the dialog is shown modally, the hook plays the
// user (fills controls, presses OK or Cancel), and a dialog the hook left open counts as
// cancelled.
int RunModal(QDialog &ADialog);

// Tests answer modal dialogs instead of a user. Returns the previous hook; an empty one runs real
// modal loops again.
using TModalHook = std::function<void(QDialog &ADialog)>;
TModalHook SetModalHook(TModalHook AHook);
