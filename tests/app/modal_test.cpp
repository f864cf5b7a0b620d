// Modal windows open over the window the user works in (the main window or the view beside it),
// take the keyboard and come back on top when another window of the program is activated, but stay
// above no other program: dialogs, message boxes and file dialogs all run through the same place.
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

struct TSeen
{
    QWidget *Modal = nullptr;
    QWidget *Parent = nullptr;
    bool OnTop = false;
    bool ApplicationModal = false;
    bool Active = false;
    QString Class; // the window is gone when the test looks
};

// Runs AOpen and records what the modal window looked like while it ran, then closes it.
TSeen WhileRunning(const std::function<void()> &AOpen)
{
    TSeen seen;
    QTimer::singleShot(50, [&seen] {
        QWidget *w = QApplication::activeModalWidget();
        seen.Modal = w;
        if (!w)
            return;
        seen.Class = w->metaObject()->className();
        seen.Parent = w->parentWidget();
        seen.OnTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        seen.ApplicationModal = w->windowModality() == Qt::ApplicationModal;
        seen.Active = QApplication::activeWindow() == w;
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->button(QMessageBox::Ok)->click();
        else if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
    });
    AOpen();
    return seen;
}

class Modal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Main = std::make_unique<QMainWindow>();
        Main->setWindowTitle(QStringLiteral("main"));
        Main->show();
        View = std::make_unique<QWidget>();
        View->setWindowTitle(QStringLiteral("view"));
        View->show();
        Main->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        View.reset();
        Main.reset();
    }
    std::unique_ptr<QMainWindow> Main;
    std::unique_ptr<QWidget> View;
};

TEST_F(Modal, DialogsOpenOverTheActiveWindowAndTakeTheKeyboard)
{
    EXPECT_EQ(ModalParent(), Main.get());
    QDialog dlg;
    const TSeen seen = WhileRunning([&dlg] { RunModal(dlg); });
    EXPECT_EQ(seen.Modal, &dlg);
    EXPECT_EQ(seen.Parent, Main.get());
    EXPECT_FALSE(seen.OnTop);
    EXPECT_TRUE(seen.ApplicationModal);
    EXPECT_TRUE(seen.Active);
    // The parent was lent for the run only.
    EXPECT_EQ(dlg.parentWidget(), nullptr);
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::Dialog));

    // From the view (a right click on an object) the dialog opens over the view.
    View->activateWindow();
    QApplication::processEvents();
    QDialog second;
    EXPECT_EQ(WhileRunning([&second] { RunModal(second); }).Parent, View.get());
}

TEST_F(Modal, TheRunningDialogComesBackWhenTheUserClicksAnotherWindow)
{
    QDialog dlg;
    bool activeAgain = false;
    TModalHook prev = SetModalHook([&](QDialog &d) {
        // The window manager raises and activates the view the user clicked.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(View.get(), &activate);
        QApplication::processEvents();
        QApplication::processEvents();
        activeAgain = QApplication::activeWindow() == &d;
        d.accept();
    });
    EXPECT_EQ(RunModal(dlg), QDialog::Accepted);
    SetModalHook(prev);
    EXPECT_TRUE(activeAgain);
}

TEST_F(Modal, ADialogOpenedFromADialogGoesAboveIt)
{
    QDialog outer;
    QDialog inner;
    TSeen seen;
    TModalHook prev = SetModalHook([&](QDialog &d) {
        EXPECT_EQ(&d, &outer);
        EXPECT_EQ(d.parentWidget(), Main.get());
        SetModalHook(prev);
        seen = WhileRunning([&inner] { RunModal(inner); });
        d.accept();
    });
    EXPECT_EQ(RunModal(outer), QDialog::Accepted);
    EXPECT_EQ(seen.Parent, &outer);
}

TEST_F(Modal, MessageBoxesAndFileDialogsToo)
{
    const TSeen box = WhileRunning([] { ErrorBox(QStringLiteral("broken"), QPoint(10, 10)); });
    EXPECT_EQ(box.Class, QStringLiteral("QMessageBox"));
    EXPECT_EQ(box.Parent, Main.get());
    EXPECT_FALSE(box.OnTop);

    TFileDialogRequest r;
    r.Title = QStringLiteral("Load");
    r.Filter = QStringLiteral("Sheets|*.xtv|all|*.*");
    QString chosen = QStringLiteral("unchanged");
    // Back in the main window, as the window manager leaves it when the box closes.
    Main->activateWindow();
    QApplication::processEvents();
    const TSeen file = WhileRunning([&] { chosen = RunFileDialog(r); });
    EXPECT_EQ(file.Class, QStringLiteral("QFileDialog"));
    EXPECT_EQ(file.Parent, Main.get());
    EXPECT_FALSE(file.OnTop);
    EXPECT_TRUE(chosen.isEmpty()); // cancelled

    // The shared hook answers every file dialog of the program.
    TFileDialogHandler prev =
        SetFileDialogHandler([](const TFileDialogRequest &q) { return q.Title + QStringLiteral(".xtv"); });
    EXPECT_EQ(RunFileDialog(r), QStringLiteral("Load.xtv"));
    SetFileDialogHandler(prev);
}

TEST(FileFilter, ToQtForm)
{
    EXPECT_EQ(QtFileFilter(QStringLiteral("Tavex sheet|*.xtv|all|*.*")),
              QStringLiteral("Tavex sheet (*.xtv);;all (*.*)"));
    EXPECT_EQ(KindFilter(QStringLiteral("Tavex axis template"), QStringLiteral("tva")),
              QStringLiteral("Tavex axis template|*.tva|all|*.*"));
}

} // namespace
