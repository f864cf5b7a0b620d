// Undo and redo of the main window: commands of several kinds (typing the description, the sheet
// properties dialog, the axis dialog, a new axis, a move with the mouse in the view window), each
// saved on the way; undone and redone step by step, every state saves as it did.
#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/controls/filedialog.h"
#include "app/controls/modal.h"
#include "app/dialogs/axisdialog.h"
#include "app/dialogs/prefsdialog.h"
#include "app/langutils.h"
#include "app/mainwindow.h"
#include "app/msgbox.h"
#include "app/viewwindow.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/sheethistory.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shelltest.h"

namespace {

const QString progData = QStringLiteral(TAVEX_PROGDATA) + QLatin1Char('/');
const QString fixtures = QStringLiteral(TAVEX_FIXTURES) + QLatin1Char('/');

using TEntries = std::map<std::string, QByteArray>;

// Every entry of a saved sheet by name: the archive's time stamps say nothing about the sheet.
TEntries Entries(const QString &file)
{
    // A file that doesn't open fails the running test and yields an empty map, so the caller can
    // go on.
    TEntries out;
    int err = 0;
    zip_t *z = zip_open(file.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    EXPECT_NE(z, nullptr) << file.toStdString();
    if (!z)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        // The size is that of the unpacked data, so a single read fetches the whole entry.
        QByteArray data(qsizetype(st.size), 0);
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        EXPECT_EQ(zip_fread(f, data.data(), st.size), zip_int64_t(st.size));
        zip_fclose(f);
        out[st.name] = data;
    }
    zip_close(z);
    return out;
}

// Delivers the event synchronously: the widget has handled it when this returns. The argument
// button is the one that caused the event, buttons are those held afterwards, so a release passes
// LeftButton and then NoButton.
void SendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Qt keeps the current item and the selection apart, so both are checked. The result is -1 if
// there is no current item or it isn't selected.
int SelectedRow(const QTreeWidget *list)
{
    QTreeWidgetItem *cur = list->currentItem();
    return cur && cur->isSelected() ? list->indexOfTopLevelItem(cur) : -1;
}

// Gives each test its own temporary folder, a saved sample sheet, and a main window with its view
// window. Message boxes, file dialogs and modal dialogs are answered by handlers, so no test waits
// for a user. The handlers are global, which is why the previous ones are kept and put back in
// TearDown.
class Undo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTmp.isValid());
        const QString root = FTmp.path() + QLatin1Char('/');
        TAppPaths p;
        p.ProgramFolder = p.DataFolder = progData;
        p.AppPath = root + QStringLiteral("config/");
        p.UserPath = root + QStringLiteral("docs/");
        p.ProgPath = root;
        p.TmpPath = root + QStringLiteral("tmp/");
        p.UserDataPath = p.UserPath + QStringLiteral("Tavex/");
        p.TemplatePath = p.UserDataPath + QStringLiteral("Templates");
        p.ImagePath = p.UserDataPath + QStringLiteral("Images");
        for (const QString &dir : {p.AppPath, p.UserDataPath, p.TmpPath})
            QDir().mkpath(dir);
        // Set before the language is initialised and the windows are built, because InitLanguage
        // below is handed AppPaths().
        SetAppPaths(p);
        SetProgramDataFolder(progData);
        FPrevMessages = SetMessages(&Recorder);
        // Records the text of each box and answers with the choice that does least: Cancel, No, or
        // OK where nothing is asked. Tests can then check that no box appeared.
        FPrevHandler =
            SetMessageBoxHandler([this](TMsgKind kind, const QString &, const QString &text, QPoint) {
                Boxes << text;
                return kind == mkConfirmCancel ? maCancel : (kind == mkConfirm ? maNo : maOk);
            });
        FPrevFileHandler = SetFileDialogHandler([](const TFileDialogRequest &) { return QString(); });
        // Runs in place of the user for a modal dialog: ModalAnswer if a test has set one,
        // otherwise the dialog is accepted as it stands.
        FPrevModalHook = SetModalHook([this](QDialog &d) {
            if (ModalAnswer)
                ModalAnswer(d);
            else
                d.accept();
        });
        // This sheet only serves to write the sample to File. The window has its own sheet, and
        // the tests load File into it.
        TSheet s;
        ASSERT_TRUE(s.LoadFromSourceFile(fixtures + QStringLiteral("sheets/allitems.xml")));
        // The arrow of the sample reaches below its chart, where the view finds no object.
        TChart *ch = s.GetChart(0);
        for (int i = 0; i < ch->ItemCount(); ++i)
            if (auto *d = dynamic_cast<TDrawingItem *>(ch->GetChartItem(i)))
                d->FEndPt = {5, 4};
        // The folder is the UserDataPath created above, so the save finds it in place.
        File = root + QStringLiteral("docs/Tavex/steps.xtv");
        ASSERT_TRUE(s.SaveToFile(File));

        const TCommandLine cmd =
            ParseCommandLine({QStringLiteral("-ini:") + p.AppPath + QStringLiteral("t.ini")});
        InitLanguage(cmd, AppPaths());
        Win = std::make_unique<TfrmSheet>(cmd);
        // The view is built on the main window and the main window gets a plain pointer back, so
        // both must exist before SetViewWindow.
        View = std::make_unique<TfrmView>(Win.get());
        Win->SetViewWindow(View.get());
        Win->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // The view goes first because it was built on the main window. Both go before the handlers
        // are restored, so a box raised while closing still reaches the test's handler.
        View.reset();
        Win.reset();
        SetFileDialogHandler(FPrevFileHandler);
        SetModalHook(FPrevModalHook);
        // The test's handler captures the fixture, so it must not stay installed after the fixture
        // is gone.
        SetMessageBoxHandler(FPrevHandler);
        SetMessages(FPrevMessages);
        SetProgramDataFolder(QString());
    }

    void TypeDescription(const QString &text)
    {
        // Sends one key press per character to the field itself. The key code is 0, and the
        // character travels as the event's text.
        Win->DescriptionEdit()->setFocus();
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Win->DescriptionEdit(), &press);
        }
    }

    // Drags the object from the middle of its outline by the offset, in paint-box pixels.
    void DragInView(const TChartItem *AItem, QPoint AOffset)
    {
        // A repaint does nothing for a window that isn't shown yet, so this waits until the view
        // is exposed, for at most five seconds.
        QElapsedTimer t;
        t.start();
        while (!(View->windowHandle() && View->windowHandle()->isExposed()) && t.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        View->GraphArea()->repaint(); // records the outlines that hit tests use
        const TFRect r = AItem->OutLine();
        const TFRect &m = Win->Sheet()->Margin();
        // The outline is measured from the margins, so these are added to reach sheet coordinates.
        // With an outline from 2 to 4 and a left margin of 1, x is (2 + 4) / 2 + 1 = 4.
        const QPoint p1 =
            View->UnitToView({(r.Left + r.Right) / 2 + m.Left, (r.Top + r.Bottom) / 2 + m.Bottom});
        const QPoint p2 = p1 + AOffset;
        QWidget *area = View->GraphArea();
        // Imitates a real drag: hover over the object, press, move in two stages, release at the
        // target. An offset of (30, -20) passes through (15, -10).
        SendMouse(area, QEvent::MouseMove, p1, Qt::NoButton, Qt::NoButton);
        SendMouse(area, QEvent::MouseButtonPress, p1, Qt::LeftButton, Qt::LeftButton);
        SendMouse(area, QEvent::MouseMove, p1 + AOffset / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(area, QEvent::MouseMove, p2, Qt::NoButton, Qt::LeftButton);
        SendMouse(area, QEvent::MouseButtonRelease, p2, Qt::LeftButton, Qt::NoButton);
    }

    QTemporaryDir FTmp;
    QString File;
    TMessageRecorder Recorder;
    QStringList Boxes;
    // Stays in force for later dialogs until a test replaces it; nullptr means plain acceptance.
    std::function<void(QDialog &)> ModalAnswer;
    std::unique_ptr<TfrmSheet> Win;
    // Declared after Win, so it would also be destroyed before it without TearDown.
    std::unique_ptr<TfrmView> View;

private:
    IMessages *FPrevMessages = nullptr;
    TMsgBoxHandler FPrevHandler;
    TFileDialogHandler FPrevFileHandler;
    TModalHook FPrevModalHook;
};

} // namespace

// Runs six commands and keeps the saved entries after each, then walks back through the undo
// levels and forward again, comparing each new save with the kept one. Saving between the steps
// also shows that a save neither adds a level nor discards levels that can be redone.
TEST_F(Undo, CommandsUndoneAndRedoneSaveAsTheyDidStepByStep)
{
    QAction *undo = Win->FindAction(QStringLiteral("&Undo"));
    QAction *redo = Win->FindAction(QStringLiteral("&Redo"));
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(redo->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_TRUE(View->actions().contains(undo)); // also while the view window has the focus
    EXPECT_TRUE(View->actions().contains(Win->FindAction(QStringLiteral("Center on &sheet width"))));
    ASSERT_TRUE(Win->LoadSheetFile(File));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    TSheetHistory &history = *Win->History();
    // Element k is the state after k commands, with element 0 the sheet as loaded.
    std::vector<TEntries> saves;
    auto save = [&] {
        EXPECT_TRUE(Win->SaveSheet());
        EXPECT_FALSE(Win->Changed());
        return Entries(File);
    };
    saves.push_back(save());
    // Each command is one level; the sheet is saved after it.
    auto step = [&](const char *name, const std::function<void()> &run) {
        // The count must rise by exactly one. Typing " and more" sends nine key presses that
        // together make one level.
        const int levels = history.UndoCount();
        run();
        EXPECT_TRUE(Win->Changed()) << name;
        EXPECT_EQ(history.UndoCount(), levels + 1) << name;
        saves.push_back(save());
        // A command that left the file unchanged would make the later undo comparison pass without
        // proving anything.
        EXPECT_NE(saves.back(), saves[saves.size() - 2]) << name;
    };
    step("description typed", [&] { TypeDescription(QStringLiteral(" and more")); });
    step("sheet properties", [&] {
        ModalAnswer = [](QDialog &d) {
            // The cast to a reference throws if another dialog opens, so a wrong dialog can't go
            // unnoticed.
            auto &p = dynamic_cast<TPreferencesDialog &>(d);
            p.LandscapeButton()->click();
            p.OkButton()->click();
        };
        Win->FindAction(QStringLiteral("&Properties .."))->trigger();
    });
    step("axis edited", [&] {
        ModalAnswer = [](QDialog &d) {
            // This cast is unchecked: the test relies on row 0 of the sample being an axis.
            auto &a = static_cast<TAxisDialog &>(d);
            a.NameEdit()->setText(QStringLiteral("Renamed axis"));
            a.OkButton()->click();
        };
        EXPECT_TRUE(Win->EditItem(0));
    });
    step("new axis", [&] {
        ModalAnswer = nullptr;
        Win->FindAction(QStringLiteral("&Y"))->trigger();
    });
    // The pointers into the sheet are taken here and used only before the first undo.
    TChart *ch = Win->Sheet()->GetChart(0);
    TDrawingItem *drawing = nullptr;
    for (int i = 0; i < ch->ItemCount() && !drawing; ++i)
        drawing = dynamic_cast<TDrawingItem *>(ch->GetChartItem(i));
    ASSERT_TRUE(drawing);
    // A copy, so that it still holds the old position after the drag.
    const TFPoint start = drawing->FStartPt;
    step("drawing moved in the view", [&] { DragInView(drawing, QPoint(30, -20)); });
    EXPECT_FALSE(drawing->FStartPt == start);
    // The index of an item within its chart also serves as its row in SelectItem.
    int textRow = -1;
    for (int i = 0; i < ch->ItemCount() && textRow < 0; ++i)
        if (dynamic_cast<TTextItem *>(ch->GetChartItem(i)))
            textRow = i;
    ASSERT_GE(textRow, 0);
    step("text centred on the sheet", [&] {
        Win->SelectItem({0, textRow});
        Win->FindAction(QStringLiteral("Center on &sheet width"))->trigger();
        // Once in the middle, a second time is no step of its own.
        Win->FindAction(QStringLiteral("Center on &sheet width"))->trigger();
    });

    // Commands that change nothing add no level: OK without an edit, Cancel.
    const int levels = history.UndoCount();
    ModalAnswer = nullptr;
    Win->FindAction(QStringLiteral("&Properties .."))->trigger();
    ModalAnswer = [](QDialog &d) { d.reject(); };
    Win->FindAction(QStringLiteral("&X"))->trigger();
    EXPECT_EQ(history.UndoCount(), levels);
    ModalAnswer = nullptr;

    // Six commands give seven saves, so n is 6. The history must agree, which also confirms that
    // the saves added no levels.
    const int n = int(saves.size()) - 1;
    ASSERT_EQ(history.UndoCount(), n);
    EXPECT_TRUE(undo->isEnabled());
    // Ctrl+Z in the description field goes to the sheet's undo.
    QKeyEvent key(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier, QStringLiteral("z"));
    // Qt events start out accepted. If the field accepted this one, Qt would treat Ctrl+Z as the
    // field's own key and the shortcut wouldn't fire.
    key.ignore();
    QApplication::sendEvent(Win->DescriptionEdit(), &key);
    EXPECT_FALSE(key.isAccepted());

    // Row 4 of chart 0 is selected beforehand, so the loop can check that an undo keeps the
    // selection.
    Win->SelectItem({0, 4});
    // With n = 6 the first undo must reproduce saves[5] and the last saves[0], after which nothing
    // is left to undo.
    for (int k = n - 1; k >= 0; --k) {
        undo->trigger();
        // Undone past a save, the sheet is changed again.
        EXPECT_TRUE(Win->Changed()) << k;
        EXPECT_EQ(Win->SelChart(), 0);
        EXPECT_EQ(SelectedRow(Win->ItemList()), 4) << k;
        EXPECT_EQ(Win->DescriptionEdit()->text(), Win->Sheet()->SheetDesc());
        EXPECT_EQ(save(), saves[size_t(k)]) << "undo to the state before step " << k;
    }
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_TRUE(redo->isEnabled());
    // The way forward mirrors this: the first redo gives saves[1], the last saves[6].
    for (int k = 1; k <= n; ++k) {
        redo->trigger();
        EXPECT_TRUE(Win->Changed());
        EXPECT_EQ(save(), saves[size_t(k)]) << "redo to the state after step " << k;
    }
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join("; ").toStdString();

    // A new change drops the redo levels; loading a sheet forgets the history.
    undo->trigger();
    // The undo just before left one level to redo, so the disabled action below results from this
    // key press.
    TypeDescription(QStringLiteral("!"));
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_TRUE(undo->isEnabled());
    ASSERT_TRUE(Win->SaveSheet());
    ASSERT_TRUE(Win->LoadSheetFile(File));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(Win->Changed());
}

// Undoes a new axis and then a removal made before a save. Checks the deleted flag, the count of
// removed items and the selected row at each stage.
TEST_F(Undo, RemovalsComeBackWithTheirCountAndListsKeepTheirSelection)
{
    ASSERT_TRUE(Win->LoadSheetFile(File));
    // Used only up to the removal. The later checks ask the window for its sheet again.
    TSheet *sheet = Win->Sheet();
    const int items = sheet->GetChart(0)->ItemCount();
    // A removal as the object commands make it: the flag, one count, one change report.
    Win->SelectItem({0, items - 1});
    sheet->GetChart(0)->GetChartItem(items - 1)->SetDeleted(true);
    Win->SetChangeStatus(true);
    ASSERT_TRUE(Win->SaveSheet());
    // Saving resets the count, which makes its return after the undo worth checking.
    EXPECT_EQ(Win->RemovedCount(), 0);
    // A new axis after the removal, selected as the last row.
    ModalAnswer = nullptr;
    Win->FindAction(QStringLiteral("&X"))->trigger();
    // The removed item still counts here, as it is only flagged. With 8 items at the start there
    // are now 9, and the new axis is in row 8.
    ASSERT_EQ(Win->Sheet()->GetChart(0)->ItemCount(), items + 1);
    EXPECT_EQ(SelectedRow(Win->ItemList()), items);

    Win->Undo();
    // The row of the undone axis is gone: the last row is selected instead.
    EXPECT_EQ(SelectedRow(Win->ItemList()), items - 1);
    EXPECT_TRUE(Win->Sheet()->GetChart(0)->GetChartItem(items - 1)->Deleted());
    // The undo goes back behind the save, so the removal counts as unsaved again although the save
    // had set the count to 0.
    EXPECT_EQ(Win->RemovedCount(), 1);
    EXPECT_TRUE(Win->HasUnsavedChanges());
    Win->Undo();
    EXPECT_FALSE(Win->Sheet()->GetChart(0)->GetChartItem(items - 1)->Deleted());
    EXPECT_EQ(Win->RemovedCount(), 0);
    Win->Redo();
    EXPECT_EQ(Win->RemovedCount(), 1);
    // The redone removal keeps its row in the list, so the number of rows equals the count from
    // before the removal.
    EXPECT_EQ(Win->ItemList()->topLevelItemCount(), items);
}
