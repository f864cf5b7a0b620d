// Modal windows open above the view window, which stays on top of the main window, and take the
// keyboard: dialogs, message boxes and file dialogs all run through the same place.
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
        View->setWindowFlag(Qt::WindowStaysOnTopHint);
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

TEST_F(Modal, DialogsOpenOverTheViewWindowAndTakeTheKeyboard)
{
    // The main window is active, but the view stays on top of it: the dialog must go above the view.
    EXPECT_EQ(ModalParent(), View.get());
    QDialog dlg;
    const TSeen seen = WhileRunning([&dlg] { RunModal(dlg); });
    EXPECT_EQ(seen.Modal, &dlg);
    EXPECT_EQ(seen.Parent, View.get());
    EXPECT_TRUE(seen.OnTop);
    EXPECT_TRUE(seen.ApplicationModal);
    EXPECT_TRUE(seen.Active);
    // The parent was lent for the run only.
    EXPECT_EQ(dlg.parentWidget(), nullptr);
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::Dialog));

    // Without the view (closed by the user) the main window is the parent.
    View->hide();
    QApplication::processEvents();
    Main->activateWindow();
    QDialog second;
    EXPECT_EQ(WhileRunning([&second] { RunModal(second); }).Parent, Main.get());
}

TEST_F(Modal, ADialogOpenedFromADialogGoesAboveIt)
{
    QDialog outer;
    QDialog inner;
    TSeen seen;
    TModalHook prev = SetModalHook([&](QDialog &d) {
        EXPECT_EQ(&d, &outer);
        EXPECT_EQ(d.parentWidget(), View.get());
        SetModalHook(prev);
        seen = WhileRunning([&inner] { RunModal(inner); });
        d.accept();
    });
    EXPECT_EQ(RunModal(outer), QDialog::Accepted);
    EXPECT_EQ(seen.Parent, &outer);
    EXPECT_TRUE(seen.OnTop);
}

TEST_F(Modal, MessageBoxesAndFileDialogsToo)
{
    const TSeen box = WhileRunning([] { ErrorBox(QStringLiteral("broken"), QPoint(10, 10)); });
    EXPECT_EQ(box.Class, QStringLiteral("QMessageBox"));
    EXPECT_EQ(box.Parent, View.get());
    EXPECT_TRUE(box.OnTop);

    TFileDialogRequest r;
    r.Title = QStringLiteral("Load");
    r.Filter = QStringLiteral("Sheets|*.xtv|all|*.*");
    QString chosen = QStringLiteral("unchanged");
    const TSeen file = WhileRunning([&] { chosen = RunFileDialog(r); });
    EXPECT_EQ(file.Class, QStringLiteral("QFileDialog"));
    EXPECT_EQ(file.Parent, View.get());
    EXPECT_TRUE(file.OnTop);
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
