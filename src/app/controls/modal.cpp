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

bool Shown(const QWidget *w)
{
    return w->isVisible() && !w->isMinimized() && w->windowType() != Qt::Popup &&
           w->windowType() != Qt::ToolTip;
}

// While a modal window runs, the user may click another window of the program, which the window
// manager then raises over it: the modal window comes back on top, so the program never looks
// frozen behind a window that takes no input.
class TKeepModalOnTop final : public QObject
{
public:
    explicit TKeepModalOnTop(QDialog &ADialog) : FDialog(&ADialog) { qApp->installEventFilter(this); }
    ~TKeepModalOnTop() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::WindowActivate && FDialog && FDialog->isVisible() &&
            AWatched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(AWatched);
            if (w->isWindow() && w != FDialog && QApplication::activeModalWidget() == FDialog &&
                !FDialog->isAncestorOf(w)) {
                QPointer<QDialog> d = FDialog;
                QTimer::singleShot(0, d, [d] {
                    if (d && d->isVisible()) {
                        d->raise();
                        d->activateWindow();
                    }
                });
            }
        }
        return false;
    }

private:
    QPointer<QDialog> FDialog;
};
} // namespace

QWidget *ModalParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow(); active && Shown(active))
        return active;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (Shown(w))
            return w;
    return nullptr;
}

namespace {
int Run(QDialog &ADialog)
{
    ADialog.setWindowModality(Qt::ApplicationModal);
    const TKeepModalOnTop keep(ADialog);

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
