#include "app/controls/modal.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

namespace {
TModalHook &hook()
{
    static TModalHook h;
    return h;
}

bool StaysOnTop(const QWidget *w)
{
    return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}
} // namespace

QWidget *ModalParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *onTop = nullptr, *anyShown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->isMinimized() || w->windowType() == Qt::Popup ||
            w->windowType() == Qt::ToolTip)
            continue;
        if (!onTop && StaysOnTop(w))
            onTop = w;
        if (!anyShown)
            anyShown = w;
    }
    if (onTop)
        return onTop;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return anyShown;
}

namespace {
int Run(QDialog &ADialog)
{
    // A transient of the on-top view alone is not enough for every window manager: the dialog
    // keeps itself above both windows.
    ADialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    ADialog.setWindowModality(Qt::ApplicationModal);

    if (hook()) {
        ADialog.setResult(QDialog::Rejected);
        ADialog.show();
        ADialog.raise();
        ADialog.activateWindow();
        QApplication::processEvents();
        // A hook may install another one while it runs; the copy keeps the running one alive.
        const TModalHook play = hook();
        play(ADialog);
        if (ADialog.isVisible()) {
            ADialog.reject();
            return QDialog::Rejected;
        }
        return ADialog.result();
    }
    // Once shown, the dialog takes the keyboard even when the window manager kept the focus on
    // the window the user clicked last.
    QPointer<QDialog> guard(&ADialog);
    QTimer::singleShot(0, &ADialog, [guard] {
        if (guard && guard->isVisible()) {
            guard->raise();
            guard->activateWindow();
        }
    });
    return ADialog.exec();
}
} // namespace

int RunModal(QDialog &ADialog)
{
    // A parent given here only for the run is taken back afterwards: a dialog that lives longer
    // than the window it opened over must not be deleted with that window.
    bool adopted = false;
    if (!ADialog.parentWidget()) {
        QWidget *parent = ModalParent();
        if (parent && parent != &ADialog) {
            // setParent resets the flags; the dialog stays a dialog window.
            ADialog.setParent(parent, ADialog.windowFlags() | Qt::Dialog);
            adopted = true;
        }
    }
    const int result = Run(ADialog);
    if (adopted)
        ADialog.setParent(nullptr, ADialog.windowFlags());
    return result;
}

TModalHook SetModalHook(TModalHook AHook)
{
    TModalHook previous = std::move(hook());
    hook() = std::move(AHook);
    return previous;
}
