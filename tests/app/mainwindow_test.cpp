// The main sheet window with its view window, started as the program starts them, with the settings,
// documents and configuration in a temporary folder. File dialogs, message boxes, the printer dialog
// and the desktop's browser are answered by the test.
#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/controls/modal.h"
#include "app/controls/placement.h"
#include "app/dialogs/axisdialog.h"
#include "app/dialogs/chartdialog.h"
#include "app/dialogs/prefsdialog.h"
#include "app/dropsupport.h"
#include "app/helpsupport.h"
#include "app/historylist.h"
#include "app/inifile.h"
#include "app/langutils.h"
#include "app/mainwindow.h"
#include "app/msgbox.h"
#include "app/progversion.h"
#include "app/viewwindow.h"
#include "app/windowplace.h"
#include "dataio/csvimport.h"
#include "model/archive.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolTip>
#include <QTreeWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

#include "pocatalog.h"
#include "shelltest.h"

// What the platform calls for a mouse event (the toolkit's test library calls it too).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace {

const QString progData = QStringLiteral(TAVEX_PROGDATA) + QLatin1Char('/');
const QString fixtures = QStringLiteral(TAVEX_FIXTURES) + QLatin1Char('/');

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Texts(const QTreeWidget *list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(column);
    return out;
}

int SelectedRow(const QTreeWidget *list)
{
    QTreeWidgetItem *cur = list->currentItem();
    return cur && cur->isSelected() ? list->indexOfTopLevelItem(cur) : -1;
}

class MainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTmp.isValid());
        Root = FTmp.path() + QLatin1Char('/');
        TAppPaths p;
        p.ProgramFolder = p.DataFolder = progData;
        p.AppPath = Root + QStringLiteral("config/");
        p.UserPath = Root + QStringLiteral("docs/");
        p.ProgPath = Root;
        p.TmpPath = Root + QStringLiteral("tmp/");
        p.UserDataPath = p.UserPath + QStringLiteral("Tavex/");
        p.TemplatePath = p.UserDataPath + QStringLiteral("Templates");
        p.ImagePath = p.UserDataPath + QStringLiteral("Images");
        for (const QString &dir : {p.AppPath, p.UserDataPath, p.TmpPath, Root + QStringLiteral("elsewhere")})
            QDir().mkpath(dir);
        SetAppPaths(p);
        SetProgramDataFolder(progData);
        IniName = p.AppPath + QStringLiteral("test.ini");
        FPrevMessages = SetMessages(&Recorder);
        FPrevHandler =
            SetMessageBoxHandler([this](TMsgKind kind, const QString &, const QString &text, QPoint) {
                Boxes << text;
                if (!Answers.isEmpty())
                    return Answers.takeFirst();
                return kind == mkConfirmCancel ? maCancel : (kind == mkConfirm ? maNo : maOk);
            });
        FPrevFileHandler = SetFileDialogHandler([this](const TFileDialogRequest &r) {
            Requests.push_back(r);
            return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
        });
        // Dialogs are answered by the test; by default the user presses OK without editing.
        FPrevModalHook = SetModalHook([this](QDialog &d) {
            if (ModalAnswer)
                ModalAnswer(d);
            else
                d.accept();
        });
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The sample sheet, holding every item kind in one chart.
        TSheet s;
        ASSERT_TRUE(s.LoadFromSourceFile(fixtures + QStringLiteral("sheets/allitems.xml")));
        Sample = Root + QStringLiteral("elsewhere/all.xtv");
        ASSERT_TRUE(s.SaveToFile(Sample));
    }

    void TearDown() override
    {
        Stop();
        SetFileDialogHandler(FPrevFileHandler);
        SetModalHook(FPrevModalHook);
        SetMessageBoxHandler(FPrevHandler);
        SetMessages(FPrevMessages);
        SetProgramDataFolder(QString());
        SelectTranslation(QString());
        QLocale::setDefault(QLocale::c());
    }

    void Start(QStringList args = {})
    {
        args.prepend(QStringLiteral("-ini:") + IniName);
        const TCommandLine cmd = ParseCommandLine(args);
        InitLanguage(cmd, AppPaths());
        Win = std::make_unique<TfrmSheet>(cmd);
        View = std::make_unique<TfrmView>(Win.get());
        Win->SetViewWindow(View.get());
        Win->OpenUrl = [this](const QUrl &url) {
            Urls << url;
            return true;
        };
        Win->show();
        QApplication::processEvents();
    }

    // As the program ends: the view first, then the main window, which writes the settings.
    void Stop()
    {
        View.reset();
        Win.reset();
    }

    // A copy of the sample sheet under another name.
    QString CopySample(const QString &relative)
    {
        const QString name = Root + relative;
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile::remove(name);
        EXPECT_TRUE(QFile::copy(Sample, name));
        return name;
    }

    // A damaged sheet of the fixtures, copied to the folder outside the user data.
    QString CopyBroken(const QString &name)
    {
        const QString path = Root + QStringLiteral("elsewhere/") + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(fixtures + QStringLiteral("sheets/broken/") + name, path));
        return path;
    }

    void TypeDescription(const QString &text)
    {
        Win->DescriptionEdit()->setFocus();
        Win->DescriptionEdit()->selectAll();
        // Typed, so that the edit reports a change by the user.
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(Win->DescriptionEdit(), &press);
        }
    }

    QTemporaryDir FTmp;
    QString Root, IniName, Sample;
    TMessageRecorder Recorder;
    QStringList Boxes;
    QList<TMsgAnswer> Answers;
    std::vector<TFileDialogRequest> Requests;
    QStringList FileAnswers;
    QList<QUrl> Urls;
    std::function<void(QDialog &)> ModalAnswer;
    std::unique_ptr<TfrmSheet> Win;
    std::unique_ptr<TfrmView> View;

private:
    IMessages *FPrevMessages = nullptr;
    TMsgBoxHandler FPrevHandler;
    TFileDialogHandler FPrevFileHandler;
    TModalHook FPrevModalHook;
};

TEST_F(MainWindow, StartsWithAnEmptyNewSheet)
{
    Start();
    EXPECT_TRUE(Win->isVisible());
    EXPECT_TRUE(View->isVisible());
    EXPECT_EQ(Win->IniName(), IniName);
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [New sheet]")))
        << qPrintable(Win->windowTitle());
    EXPECT_EQ(View->windowTitle(), Win->windowTitle());
    // No charts: nothing selected, and the item list says so.
    EXPECT_EQ(Win->ChartList()->topLevelItemCount(), 0);
    EXPECT_EQ(Win->SelChart(), -1);
    EXPECT_EQ(Win->ItemsCaption(), QStringLiteral("No chart selected!"));
    EXPECT_EQ(Win->ProvidedAreaText(), QStringLiteral("Provided area: 10.0 cm x 10.0 cm (Width x Height)"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(Win->ProvidedAreaText(), QStringLiteral("Provided area: 10,0 cm x 10,0 cm (Width x Height)"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_FALSE(Win->Changed());
    EXPECT_FALSE(Win->FindAction(QStringLiteral("Save sheet"))->isEnabled());
    EXPECT_TRUE(Win->FindAction(QStringLiteral("&Save"))->isEnabled());
    // Every command has its dialog now.
    for (const char *name :
         {"Chart:&New ..", "Object:&Edit ..", "X axis ..", "&Curve ..", "&Image ..", "&Box ..", "Text box"})
        EXPECT_TRUE(Win->FindAction(QString::fromUtf8(name))->isEnabled()) << name;
    // The printer line of the view's status bar (the test machine has no printer).
    EXPECT_EQ(View->StatusText(0), Win->PrinterStatusText());

    // New sheets take the unit of the settings; inch sheets show two decimals.
    Stop();
    TIniFile ini(IniName);
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("Unit"), 1);
    ASSERT_TRUE(ini.UpdateFile());
    Start();
    EXPECT_EQ(Win->Sheet()->PlotUnit(), puInch);
    EXPECT_EQ(Win->ProvidedAreaText(),
              QStringLiteral("Provided area: 4.00 inch x 4.00 inch (Width x Height)"));
}

TEST_F(MainWindow, LoadedSheetFillsListsAndSelectsInTheView)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [all.xtv]")));
    EXPECT_EQ(Win->DescriptionEdit()->text(), QStringLiteral("Every item kind: café €"));
    EXPECT_EQ(Win->ProvidedAreaText(), QStringLiteral("Provided area: 18.5 cm x 27.7 cm (Width x Height)"));
    EXPECT_EQ(Texts(Win->ChartList(), 0), QStringList{QStringLiteral("Main chart")});
    EXPECT_EQ(Texts(Win->ChartList(), 1), QStringList{QStringLiteral("9 objects")});
    EXPECT_EQ(SelectedRow(Win->ChartList()), 0);
    EXPECT_EQ(Win->SelChart(), 0);
    EXPECT_EQ(Win->ItemsCaption(), QStringLiteral("Objects of Main chart"));
    const QStringList names = Texts(Win->ItemList(), 0);
    ASSERT_EQ(names.size(), 9);
    EXPECT_EQ(names[0], QStringLiteral("Time axis"));
    EXPECT_EQ(names[2], QStringLiteral("Measured"));
    EXPECT_EQ(Texts(Win->ItemList(), 1)[2], Win->Sheet()->GetChart(0)->GetChartItem(2)->TypeName());
    EXPECT_EQ(SelectedRow(Win->ItemList()), 0);
    EXPECT_FALSE(Win->Changed());

    // A row chosen in the list is marked in the view.
    Win->ItemList()->setCurrentItem(Win->ItemList()->topLevelItem(2));
    EXPECT_EQ(View->ChartIndex(), 0);
    EXPECT_EQ(View->ItemIndex(), 2);

    // The view selects in the lists; a chart alone leaves no item row selected.
    Win->SelectItem({0, 4});
    EXPECT_EQ(SelectedRow(Win->ItemList()), 4);
    Win->SelectItem({0, -1});
    EXPECT_EQ(SelectedRow(Win->ItemList()), -1);
    EXPECT_EQ(SelectedRow(Win->ChartList()), 0);
    Win->SelectItem({-1, 3}); // no chart: nothing happens
    EXPECT_EQ(SelectedRow(Win->ChartList()), 0);

    EXPECT_EQ(Win->GetItemName({0, 2}), QStringLiteral("Main chart - Measured"));
    EXPECT_EQ(Win->GetItemName({-1, 2}), QString());
    EXPECT_EQ(Win->GetItemName({0, -1}), QStringLiteral("Main chart"));

    // UpdateSheet with a chart and object index selects those rows.
    Win->UpdateSheet(0, 5);
    EXPECT_EQ(SelectedRow(Win->ItemList()), 5);
    Win->UpdateSheet(7, 0); // a chart that does not exist: the first row
    EXPECT_EQ(SelectedRow(Win->ChartList()), 0);
}

TEST(MainWindowTexts, ObjectCount)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        int n;
        const char *text;
    } cases[] = {{0, "no object"},       {1, "1 object"},           {2, "2 objects"},
                 {9999, "9999 objects"}, {10000, "10,000 objects"}, {1234567, "1,234,567 objects"}};
    for (const auto &c : cases)
        EXPECT_EQ(TfrmSheet::ObjectCountText(c.n), QString::fromUtf8(c.text)) << c.n;
    QLocale::setDefault(QLocale::c());
}

TEST_F(MainWindow, DescriptionEditMarksChangesAndSaveAndReloadKeepThem)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    TypeDescription(QStringLiteral("Renamed"));
    EXPECT_EQ(Win->Sheet()->SheetDesc(), QStringLiteral("Renamed"));
    EXPECT_TRUE(Win->Changed());
    EXPECT_TRUE(Win->FindAction(QStringLiteral("Save sheet"))->isEnabled());
    ASSERT_TRUE(Win->SaveSheet());
    EXPECT_TRUE(Requests.empty()); // a sheet with a file is saved without a dialog
    EXPECT_FALSE(Win->Changed());
    EXPECT_FALSE(Win->FindAction(QStringLiteral("Save sheet"))->isEnabled());

    // Save as: a new file, which becomes the sheet's file, the title and the top recent entry.
    const QString copy = Root + QStringLiteral("elsewhere/copy");
    FileAnswers << copy;
    ASSERT_TRUE(Win->SaveSheetAs());
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].Save);
    EXPECT_EQ(Requests[0].DefaultExt, QStringLiteral("xtv"));
    EXPECT_EQ(Requests[0].Folder, Root + QStringLiteral("elsewhere"));
    EXPECT_EQ(Requests[0].Filter, QStringLiteral("Tavex sheet|*.xtv|all|*.*"));
    EXPECT_TRUE(QFileInfo::exists(copy + QStringLiteral(".xtv")));
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [copy.xtv]")));
    EXPECT_EQ(Win->LastSheet(), copy + QStringLiteral(".xtv"));

    Win->NewSheet();
    EXPECT_EQ(Win->ChartList()->topLevelItemCount(), 0);
    EXPECT_TRUE(Win->DescriptionEdit()->text().isEmpty());
    ASSERT_TRUE(Win->LoadSheetFile(copy + QStringLiteral(".xtv")));
    EXPECT_EQ(Win->DescriptionEdit()->text(), QStringLiteral("Renamed"));
    EXPECT_EQ(Texts(Win->ItemList(), 0).size(), 9);
}

TEST_F(MainWindow, QuerySaveAnswers)
{
    Start();
    // Unchanged: no question.
    EXPECT_TRUE(Win->QuerySave());
    EXPECT_TRUE(Boxes.isEmpty());

    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    const QByteArray original = ReadAll(Sample);

    TypeDescription(QStringLiteral("Cancelled"));
    Answers << maCancel;
    EXPECT_FALSE(Win->QuerySave());
    EXPECT_EQ(Boxes.takeLast(), QStringLiteral("Save changed sheet to all.xtv?"));
    EXPECT_TRUE(Win->Changed());

    Answers << maNo;
    EXPECT_TRUE(Win->QuerySave());
    EXPECT_FALSE(Win->Changed());
    EXPECT_EQ(ReadAll(Sample), original);

    TypeDescription(QStringLiteral("Saved"));
    Answers << maYes;
    EXPECT_TRUE(Win->QuerySave());
    EXPECT_FALSE(Win->Changed());
    TSheet reread;
    reread.LoadFromFile(Sample);
    EXPECT_EQ(reread.SheetDesc(), QStringLiteral("Saved"));

    // A new sheet: Yes opens the save-as dialog; cancelling it keeps the sheet and stops the command.
    Win->NewSheet();
    TypeDescription(QStringLiteral("Fresh"));
    Answers << maYes;
    EXPECT_FALSE(Win->QuerySave());
    EXPECT_EQ(Boxes.takeLast(), QStringLiteral("Save new sheet?"));
    EXPECT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Win->Changed());
    // ... and so does the command that asked: Load shows no open dialog, New keeps the sheet.
    Answers << maYes;
    Win->LoadSheet();
    EXPECT_EQ(Requests.size(), 2u);
    EXPECT_TRUE(Requests.back().Save);
    EXPECT_EQ(Win->Sheet()->SheetDesc(), QStringLiteral("Fresh"));

    // Yes with a name: saved, and the command goes on.
    FileAnswers << Root + QStringLiteral("elsewhere/fresh.xtv");
    Answers << maYes;
    EXPECT_TRUE(Win->QuerySave());
    EXPECT_TRUE(QFileInfo::exists(Root + QStringLiteral("elsewhere/fresh.xtv")));
    EXPECT_FALSE(Win->Changed());

    // Closing the window asks too; Cancel keeps it open.
    TypeDescription(QStringLiteral("Again"));
    Answers << maCancel;
    EXPECT_FALSE(Win->close());
    EXPECT_TRUE(Win->isVisible());
    Answers << maNo;
    EXPECT_TRUE(Win->close());
    EXPECT_FALSE(View->isVisible());
}

TEST_F(MainWindow, SheetThatFailedToLoadIsNotSavedOverItsFile)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    TypeDescription(QStringLiteral("Edited"));
    // Nothing could be read: the open sheet stays with its name, its changes and its lists.
    const QString notZip = CopyBroken(QStringLiteral("not-a-zip.xtv"));
    ASSERT_TRUE(Win->LoadSheetFile(notZip));
    // The windows keep painting while the file is read, and drawing the open sheet may add
    // computation messages: the read error is what counts.
    EXPECT_EQ(Recorder.Errors.filter(QStringLiteral("Error reading file")).size(), 1)
        << Recorder.Errors.join(QStringLiteral(" || ")).toStdString();
    EXPECT_FALSE(Win->Sheet()->LoadFailed());
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [all.xtv]")));
    EXPECT_EQ(Win->DescriptionEdit()->text(), QStringLiteral("Edited"));
    EXPECT_TRUE(Win->Changed());
    EXPECT_EQ(Win->ChartList()->topLevelItemCount(), 1);
    Answers << maNo;
    Win->NewSheet();

    // Read part-way: the rest stays for rescue, under no name.
    const QString partial = CopyBroken(QStringLiteral("missing-item.xtv"));
    const QByteArray original = ReadAll(partial);
    Requests.clear();
    ASSERT_TRUE(Win->LoadSheetFile(partial));
    // Drawing what was read may add computation messages (its fit lost its curve); one more read
    // error is what counts here.
    EXPECT_EQ(Recorder.Errors.filter(QStringLiteral("Error reading file")).size(), 2);
    EXPECT_TRUE(Win->Sheet()->LoadFailed());
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [New sheet]")));
    EXPECT_EQ(Win->ChartList()->topLevelItemCount(), 1);
    TypeDescription(QStringLiteral("Rescued"));
    // A plain Save asks for a name; cancelling it writes nothing.
    EXPECT_FALSE(Win->SaveSheet());
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].Save);
    EXPECT_EQ(ReadAll(partial), original);
    EXPECT_TRUE(Win->Changed());
}

// Values of a file that could not be read (here a date-time) are told once, not hidden; a clean
// file says nothing.
TEST_F(MainWindow, ValuesThatCouldNotBeReadAreToldOnce)
{
    Start();
    QFile source(fixtures + QStringLiteral("sheets/timeseries_dst.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray doc = source.readAll();
    doc.replace("<V>2024-10-27_02:30:00 3</V>", "<V>2024-10-27_99:99 3</V>");
    TZipArchive zip;
    QByteArray bytes;
    ASSERT_TRUE(zip.OpenWrite());
    ASSERT_TRUE(zip.AddEntry(QStringLiteral("TavexData.xml"), doc));
    ASSERT_TRUE(zip.Finish(bytes));
    const QString name = Root + QStringLiteral("elsewhere/baddate.xtv");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    Boxes.clear();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(u'|').toStdString();
    ASSERT_TRUE(Win->LoadSheetFile(name));
    ASSERT_EQ(Boxes.filter(QStringLiteral("could not be read")).size(), 1) << Boxes.join(u'|').toStdString();
    EXPECT_EQ(Boxes.filter(QStringLiteral("could not be read"))[0],
              QStringLiteral("1 value(s) in ") + name +
                  QStringLiteral(" could not be read and were read as defaults"));
    EXPECT_FALSE(Win->Sheet()->LoadFailed());
}

TEST_F(MainWindow, ADamagedSheetNeverBecomesTheLastSheet)
{
    Start({QStringLiteral("-lang:de")});
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    const QString broken = CopyBroken(QStringLiteral("bad-xml.xtv"));
    ASSERT_TRUE(Win->LoadSheetFile(broken));
    // The file and what is wrong with it, in the interface language (besides what drawing the open
    // sheet meanwhile may have said).
    const QStringList readErrors = Recorder.Errors.filter(QStringLiteral("Fehler beim Lesen der Datei"));
    ASSERT_EQ(readErrors.size(), 1) << Recorder.Errors.join(QStringLiteral(" || ")).toStdString();
    EXPECT_EQ(readErrors[0], QStringLiteral("Fehler beim Lesen der Datei: ") + broken +
                                 QStringLiteral("\nXML-Fehler in Zeile 2"));
    EXPECT_EQ(Win->LastSheet(), Sample);
    EXPECT_FALSE(Win->SheetList()->Items().join(QLatin1Char('|')).contains(QStringLiteral("bad-xml")));

    // A last sheet that became damaged since is tried once at the next start, then forgotten.
    Stop();
    TIniFile ini(IniName);
    ini.WriteString(QStringLiteral("Global"), QStringLiteral("LastSheet"), broken);
    ASSERT_TRUE(ini.UpdateFile());
    Recorder.Errors.clear();
    Start();
    EXPECT_EQ(Recorder.Errors.size(), 1);
    EXPECT_TRUE(Win->LastSheet().isEmpty());
    Stop();
    Start();
    EXPECT_EQ(Recorder.Errors.size(), 1);
}

TEST_F(MainWindow, ProvidedAreaLabelFollowsEverySheetChange)
{
    Start();
    QLabel *area = nullptr;
    for (QLabel *l : Win->findChildren<QLabel *>())
        if (l->text().startsWith(QStringLiteral("Provided area:")))
            area = l;
    ASSERT_NE(area, nullptr);
    const QString small = QStringLiteral("Provided area: 10.0 cm x 10.0 cm (Width x Height)");
    const QString a4 = QStringLiteral("Provided area: 18.5 cm x 27.7 cm (Width x Height)");
    EXPECT_EQ(area->text(), small);
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    EXPECT_EQ(area->text(), a4);
    Win->NewSheet();
    EXPECT_EQ(area->text(), small);
    Win->LoadFromListClick(Win->SheetList()->Items().value(0));
    EXPECT_EQ(area->text(), a4);
    // A file of which nothing could be read leaves the sheet, and so the label, as they were.
    ASSERT_TRUE(Win->LoadSheetFile(CopyBroken(QStringLiteral("not-a-zip.xtv"))));
    EXPECT_EQ(area->text(), a4);
    // What was read of a damaged file shows its own page.
    ASSERT_TRUE(Win->LoadSheetFile(CopyBroken(QStringLiteral("missing-item.xtv"))));
    EXPECT_EQ(area->text(), Win->ProvidedAreaText());
    EXPECT_NE(area->text(), a4);
}

TEST_F(MainWindow, SelectingOrTheViewCommandShowsTheClosedView)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    QAction *view = Win->FindAction(QStringLiteral("&View"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_TRUE(Win->findChildren<QMenu *>().size() > 0);
    const std::function<void()> ways[] = {
        [&] { Win->ItemList()->setCurrentItem(Win->ItemList()->topLevelItem(3)); },
        [&] {
            Win->ChartList()->clearSelection();
            Win->ChartList()->setCurrentItem(Win->ChartList()->topLevelItem(0));
        },
        [&] { view->trigger(); },
    };
    for (const auto &way : ways) {
        View->close();
        ASSERT_FALSE(View->isVisible());
        way();
        EXPECT_TRUE(View->isVisible());
    }
    View->showMinimized();
    view->trigger();
    EXPECT_FALSE(View->isMinimized());
}

TEST_F(MainWindow, WindowsArePlacedByTheirFrameWithTheTitleBarOnTheScreen)
{
    // Places stored by an older version with the title bars above and left of the screen.
    TIniFile ini(IniName);
    ini.WriteInteger(QStringLiteral("View"), QStringLiteral("Left"), -3000);
    ini.WriteInteger(QStringLiteral("View"), QStringLiteral("Top"), -20);
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("Left"), 700);
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("Top"), -20);
    ASSERT_TRUE(ini.UpdateFile());
    Start();
    const QRect avail = Win->screen()->availableGeometry();
    for (QWidget *w : {static_cast<QWidget *>(Win.get()), static_cast<QWidget *>(View.get())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_GE(w->frameGeometry().top(), avail.top());
        EXPECT_GE(w->frameGeometry().left(), avail.left());
        EXPECT_LE(w->frameGeometry().left(), avail.right());
    }
    const QPoint frame = Win->frameGeometry().topLeft();
    Stop();
    // The frame's place is stored, and comes back as the frame's place.
    const TIniFile back(IniName);
    EXPECT_EQ(back.ReadInteger(QStringLiteral("Global"), QStringLiteral("Left"), -1), frame.x());
    EXPECT_EQ(back.ReadInteger(QStringLiteral("Global"), QStringLiteral("Top"), -1), frame.y());
    Start();
    EXPECT_EQ(Win->frameGeometry().topLeft(), frame);
}

TEST_F(MainWindow, FitCommandsAndTheZoomALoadedSheetStartsWith)
{
    Start();
    EXPECT_EQ(View->ZoomFit(), zfPage); // a fresh start shows the whole page
    const struct
    {
        const char *Name;
        QKeySequence Key;
        TZoomFit Fit;
    } fits[] = {{"Fit pa&ge", QKeySequence(Qt::CTRL | Qt::Key_0), zfPage},
                {"Fit &width", QKeySequence(Qt::CTRL | Qt::Key_2), zfWidth}};
    for (const auto &f : fits) {
        QAction *a = Win->FindAction(QString::fromUtf8(f.Name));
        ASSERT_NE(a, nullptr) << f.Name;
        EXPECT_EQ(a->shortcut(), f.Key) << f.Name;
        // In the sheet menu and on the tool bar, the keys also while the view has the focus.
        bool inMenu = false, onBar = false;
        for (QObject *o : a->associatedObjects()) {
            inMenu = inMenu || qobject_cast<QMenu *>(o);
            onBar = onBar || qobject_cast<QToolBar *>(o);
        }
        EXPECT_TRUE(inMenu && onBar) << f.Name;
        EXPECT_EQ(a->shortcutContext(), Qt::ApplicationShortcut);
    }

    // The fit chosen stays for the next sheet; so does a factor of the user's.
    Win->FindAction(QStringLiteral("Fit &width"))->trigger();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    EXPECT_EQ(View->ZoomFit(), zfWidth);
    Win->FindAction(QStringLiteral("Fit pa&ge"))->trigger();
    EXPECT_EQ(View->Zoom(), 1);
    Win->FindAction(QStringLiteral("Zoom in"))->trigger();
    const double zoom = View->Zoom();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    EXPECT_EQ(View->ZoomFit(), zfFactor);
    EXPECT_EQ(View->Zoom(), zoom);
    Win->FindAction(QStringLiteral("Fit pa&ge"))->trigger();
    Stop();
    Start();
    EXPECT_EQ(View->ZoomFit(), zfPage);
}

TEST_F(MainWindow, ToolTipsShowWhileTheViewHasTheFocusAndTitlesFit)
{
    Start();
    View->activateWindow();
    QApplication::setActiveWindow(View.get());
    QApplication::processEvents();
    auto *bar = Win->findChild<QToolBar *>(QStringLiteral("tbSheet"));
    ASSERT_NE(bar, nullptr);
    QWidget *button = bar->widgetForAction(Win->FindAction(QStringLiteral("Zoom in")));
    ASSERT_NE(button, nullptr);
    // The mouse rests on a tool button of the main window: moves as the platform reports them.
    QWindow *handle = Win->windowHandle();
    ASSERT_NE(handle, nullptr);
    int stamp = 1;
    for (QPoint p : {QPoint(5, 5), QPoint(6, 6)}) {
        const QPoint inWindow = button->mapTo(Win.get(), p);
        qt_handleMouseEvent(handle, QPointF(inWindow), QPointF(Win->mapToGlobal(inWindow)), Qt::NoButton,
                            Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, stamp++);
    }
    QElapsedTimer wait;
    wait.start();
    while (!QToolTip::isVisible() && wait.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Zoom in"));
    QToolTip::hideText();

    // The PNG export's question is wide enough for its title beside the title bar's buttons.
    FileAnswers << Root + QStringLiteral("elsewhere/page.png");
    QString title;
    int width = 0;
    ModalAnswer = [&](QDialog &d) {
        title = d.windowTitle();
        width = d.width();
        d.reject();
    };
    EXPECT_FALSE(Win->ExportSheet(efPng));
    EXPECT_EQ(title, QStringLiteral("Export sheet to PNG"));
    EXPECT_GE(width, TitleFitWidth(title));
}

TEST_F(MainWindow, EveryCaptionHintAndMenuTitleHasAGermanEntry)
{
    // The window keeps these texts untranslated in a property and translates them at every
    // language change, so they pass _() without a literal the source check could see.
    Start();
    const QHash<QString, QString> german =
        ReadPoFile(SourceRoot + QStringLiteral("locale/de/LC_MESSAGES/tavex.po"));
    QStringList missing;
    int checked = 0;
    for (QObject *o : Win->findChildren<QObject *>()) {
        for (const char *property : {"tavexText", "tavexCaption"}) {
            QString text = o->property(property).toString();
            // Equal captions of different menus carry their menu's name in front.
            const qsizetype colon = text.indexOf(u':');
            if (colon > 0 && colon + 1 < text.size() && text[colon + 1] == u'&')
                text = text.mid(colon + 1);
            if (text.isEmpty() || !text.at(0).isLetter())
                continue;
            ++checked;
            if (!german.contains(text))
                missing << text;
        }
    }
    EXPECT_GT(checked, 60);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'|').toStdString();
}

TEST(WindowPlace, TitleBarStaysOnTheAvailableArea)
{
    const QRect avail(0, 30, 1920, 1050); // a panel at the top
    struct Case
    {
        QRect frame;
        QPoint expected;
    };
    const Case cases[] = {
        {{100, 100, 600, 500}, {100, 100}},        // inside: unchanged
        {{100, -20, 600, 500}, {100, 30}},         // title bar above the area
        {{-5000, 200, 600, 500}, {0, 200}},        // a monitor that is gone, on the left
        {{1850, 200, 600, 500}, {1820, 200}},      // mostly beyond the right edge: its grip stays
        {{1500, 200, 600, 500}, {1500, 200}},      // partly beyond, grip on the screen: unchanged
        {{300, 2000, 600, 500}, {300, 1080 - 25}}, // below the screen: the title bar comes up
        {{50, 50, 100, 80}, {50, 50}},             // smaller than the grip
        {{1900, 50, 80, 80}, {1840, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.frame.topLeft().x()) + "," +
                     testing::PrintToString(c.frame.topLeft().y()));
        EXPECT_EQ(KeepTitleBarOnScreen(c.frame, avail, 25), c.expected);
    }
}

TEST_F(MainWindow, ExportsPdfSvgAndPngBesideEps)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    QList<int> asked;
    Win->AskResolution = [&](int &dpi) {
        asked << dpi;
        dpi = 72;
        return true;
    };
    struct Case
    {
        TExportFormat format;
        const char *name, *filter;
        QByteArray magic;
    };
    const Case cases[] = {
        {efPdf, "as P&DF ..", "PDF files|*.pdf|all|*.*", "%PDF-"},
        {efSvg, "as S&VG ..", "SVG files|*.svg|all|*.*", "<?xml"},
        {efPng, "as P&NG ..", "PNG pictures|*.png|all|*.*", "\x89PNG"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Requests.clear();
        const QString out = Root + QStringLiteral("tmp/out/picture");
        QDir().mkpath(Root + QStringLiteral("tmp/out"));
        FileAnswers << out;
        Win->FindAction(QString::fromLatin1(c.name))->trigger();
        ASSERT_EQ(Requests.size(), 1u);
        const QString ext =
            QString::fromLatin1(c.filter).section(QLatin1Char('.'), 1, 1).section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(Requests[0].FileName, QStringLiteral("all.") + ext);
        EXPECT_EQ(Requests[0].Filter, QString::fromLatin1(c.filter));
        EXPECT_TRUE(ReadAll(out + QLatin1Char('.') + ext).startsWith(c.magic));
        EXPECT_EQ(Win->LastExportFolder(), Root + QStringLiteral("tmp/out"));
        // The next export of any of the three starts in that folder.
        Win->ExportSheet(c.format);
        EXPECT_EQ(Requests[1].Folder, Root + QStringLiteral("tmp/out"));
    }
    // The resolution was asked for the PNG export alone, and its answer is kept for next time.
    EXPECT_EQ(asked, QList<int>{150});
    EXPECT_EQ(Win->PngResolution(), 72);
    const QImage png(Root + QStringLiteral("tmp/out/picture.png"));
    EXPECT_EQ(png.width(), qRound(21 / 2.54 * 72));
    Stop();
    Start();
    EXPECT_EQ(Win->PngResolution(), 72);
    // The same true-size output as the batch tool's.
    EXPECT_TRUE(Win->FindAction(QStringLiteral("Export as PDF")) != nullptr);
}

TEST_F(MainWindow, RecentFilesOrderNumberingAndMissingEntries)
{
    Start();
    const QString a = CopySample(QStringLiteral("elsewhere/a.xtv"));
    const QString b = CopySample(QStringLiteral("docs/Tavex/sub/b.xtv"));
    const QString c = CopySample(QStringLiteral("docs/Tavex/c.xtv"));
    for (const QString &f : {a, b, c})
        ASSERT_TRUE(Win->LoadSheetFile(f));
    // Inside the user data folder entries are relative; the newest comes first.
    EXPECT_EQ(Win->SheetList()->Items(),
              (QStringList{QStringLiteral("c.xtv"), QStringLiteral("sub/b.xtv"), a}));
    // Loading a listed file again moves it to the top, also in other letter case.
    FileAnswers << a;
    Win->LoadSheet();
    EXPECT_EQ(Win->SheetList()->Items(),
              (QStringList{a, QStringLiteral("c.xtv"), QStringLiteral("sub/b.xtv")}));
    // Both menus show the numbered entries.
    QStringList captions;
    for (QAction *act : Win->RecentMenu()->actions())
        if (!act->isSeparator())
            captions << act->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("1 ") + a, QStringLiteral("2 c.xtv"),
                                     QStringLiteral("3 sub/b.xtv")}));
    EXPECT_EQ(Win->RecentPopup()->actions().size(), Win->RecentMenu()->actions().size());

    // A relative entry opens from the user data folder.
    Win->LoadFromListClick(QStringLiteral("sub/b.xtv"));
    EXPECT_EQ(Win->LastSheet(), b);
    EXPECT_EQ(Win->SheetList()->Strings(0), QStringLiteral("sub/b.xtv"));
    // Clicking the menu item does the same.
    Win->RecentMenu()->actions().at(1)->trigger();
    EXPECT_EQ(Win->LastSheet(), a);

    // A file that is gone: an error, and the entry leaves the list.
    QFile::remove(c);
    Win->LoadFromListClick(QStringLiteral("c.xtv"));
    EXPECT_EQ(Boxes.takeLast(), QStringLiteral("File not found:\n") + c);
    EXPECT_EQ(Win->SheetList()->IndexOf(QStringLiteral("c.xtv")), -1);
    EXPECT_EQ(Win->LastSheet(), a);
}

TEST_F(MainWindow, SettingsAreWrittenAtTheEndAndReadAtTheNextStart)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    const QString epsDir = Root + QStringLiteral("eps");
    QDir().mkpath(epsDir);
    FileAnswers << epsDir + QStringLiteral("/sheet.eps");
    ASSERT_TRUE(Win->ExportEps());
    Win->resize(520, 480);
    Stop();

    const TIniFile ini(IniName);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("Program"), QString()),
              QStringLiteral("Tavex"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("LastSheet"), QString()), Sample);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("EpsDirectory"), QString()), epsDir);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Global"), QStringLiteral("Width"), 0), 520);
    EXPECT_EQ(ini.ReadString(QStringLiteral("History"), QStringLiteral("History0"), QString()), Sample);
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("View")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("MetricPreferences")));

    // The next start opens the last sheet (without adding it to the list again) and remembers the
    // EPS folder.
    Start();
    EXPECT_EQ(Win->Sheet()->Filename(), Sample);
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [all.xtv]")));
    EXPECT_EQ(Win->ChartList()->topLevelItemCount(), 1);
    EXPECT_FALSE(Win->Changed());
    EXPECT_EQ(Win->SheetList()->Items(), QStringList{Sample});
    ASSERT_FALSE(Win->RecentPopup()->actions().isEmpty());
    EXPECT_EQ(Win->RecentPopup()->actions().last()->text(), QStringLiteral("1 ") + Sample);
    EXPECT_EQ(Win->RecentMenu()->actions().size(), Win->RecentPopup()->actions().size());
    EXPECT_EQ(Win->width(), 520);
    EXPECT_EQ(Win->LastEps(), epsDir);

    // A sheet named on the command line wins over the last one.
    Stop();
    const QString other = CopySample(QStringLiteral("elsewhere/other.xtv"));
    Start({other});
    EXPECT_EQ(Win->Sheet()->Filename(), other);
}

TEST_F(MainWindow, EpsExportProposesTheSheetsNameAndRemembersTheFolder)
{
    Start();
    // Without a sheet file: no name, the user data folder.
    EXPECT_FALSE(Win->ExportEps());
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].FileName.isEmpty());
    EXPECT_EQ(Requests[0].Folder, AppPaths().UserDataPath);

    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    const QString out = Root + QStringLiteral("tmp/picture");
    FileAnswers << out;
    ASSERT_TRUE(Win->ExportEps());
    EXPECT_EQ(Requests[1].FileName, QStringLiteral("all.eps"));
    EXPECT_EQ(Requests[1].Folder, Root + QStringLiteral("elsewhere"));
    EXPECT_EQ(Requests[1].DefaultExt, QStringLiteral("eps"));
    EXPECT_EQ(Requests[1].Filter, QStringLiteral("EPS files|*.eps|all|*.*"));
    EXPECT_TRUE(ReadAll(out + QStringLiteral(".eps")).startsWith("%!PS-Adobe-3.0 EPSF-3.0"));
    EXPECT_EQ(Win->LastEps(), Root + QStringLiteral("tmp"));
    Win->ExportEps();
    EXPECT_EQ(Requests[2].Folder, Root + QStringLiteral("tmp"));
    // A folder that has gone falls back to the sheet's folder.
    QDir(Root + QStringLiteral("tmp")).removeRecursively();
    Win->ExportEps();
    EXPECT_EQ(Requests[3].Folder, Root + QStringLiteral("elsewhere"));
}

TEST_F(MainWindow, PrintsThroughThePrinterDialog)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    const QString pdf = Root + QStringLiteral("printed.pdf");
    int dialogs = 0;
    Win->PrintDialog = [&](QPrinter &printer) {
        ++dialogs;
        if (dialogs == 1)
            return false; // cancelled: nothing printed
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    Win->PrintSheet();
    EXPECT_FALSE(QFileInfo::exists(pdf));
    Win->PrintSheet();
    EXPECT_TRUE(ReadAll(pdf).startsWith("%PDF"));
    EXPECT_TRUE(Win->FindAction(QStringLiteral("Print sheet"))->isEnabled());
}

TEST_F(MainWindow, HelpAndChangelogFiles)
{
    Start();
    QString shown;
    Win->ShowTextFile = [&](const QString &, const QString &file) { shown = file; };
    Win->Help();
    ASSERT_EQ(Urls.size(), 1);
    EXPECT_EQ(Urls[0], QUrl::fromLocalFile(progData + QStringLiteral("help/tv-help-en.html")));
    EXPECT_TRUE(QFileInfo(Urls[0].toLocalFile()).isFile());
    Win->Changelog();
    EXPECT_EQ(shown, progData + QStringLiteral("changelog-e.txt"));
    // Without a web browser the program's own help window shows the manual.
    Win->OpenUrl = [](const QUrl &) { return false; };
    const qsizetype boxes = Boxes.size();
    Win->Help();
    EXPECT_EQ(Boxes.size(), boxes);
    ASSERT_TRUE(HelpWindow()->isVisible());
    EXPECT_EQ(HelpWindow()->findChild<QTextBrowser *>()->source(), Urls[0]);
    HelpWindow()->close();

    // A build without a homepage hides the command instead of pointing at a placeholder.
    if (TavexHomepage().isEmpty()) {
        EXPECT_FALSE(Win->FindAction(QStringLiteral("&Homepage"))->isVisible());
        Win->Homepage();
        EXPECT_EQ(Urls.size(), 1);
    }

    // A program without its data files.
    SetProgramDataFolder(Root + QStringLiteral("tmp/"));
    Win->Help();
    EXPECT_EQ(Boxes.takeLast(), QStringLiteral("Help file not found!"));
    shown.clear();
    Win->Changelog();
    EXPECT_EQ(Boxes.takeLast(),
              QStringLiteral("File not found:\n") + Root + QStringLiteral("tmp/changelog-e.txt"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MainWindow, LanguageFromTheCommandLineAndFromTheMenu)
{
    Start({QStringLiteral("-lang:de")});
    EXPECT_FALSE(LanguageState().Store);
    const QMenu *sheetMenu = Win->menuBar()->actions().at(0)->menu();
    EXPECT_EQ(sheetMenu->title(), QStringLiteral("&Blatt"));
    EXPECT_EQ(Win->ItemsCaption(), QStringLiteral("Kein Diagramm gewählt!"));
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [Neues Blatt]")))
        << qPrintable(Win->windowTitle());
    EXPECT_TRUE(Win->ProvidedAreaText().startsWith(QStringLiteral("Nutzbare Fläche:")));

    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    Win->ChangeLanguage(QStringLiteral("en"));
    EXPECT_EQ(sheetMenu->title(), QStringLiteral("&Sheet"));
    EXPECT_EQ(Win->ItemsCaption(), QStringLiteral("Objects of Main chart"));
    EXPECT_EQ(Texts(Win->ChartList(), 1), QStringList{QStringLiteral("9 objects")});
    EXPECT_EQ(Win->FindAction(QStringLiteral("Zoom in"))->toolTip(), QStringLiteral("Zoom in"));
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [all.xtv]")));

    Win->ChangeLanguage(QStringLiteral("de"));
    EXPECT_EQ(Texts(Win->ChartList(), 1), QStringList{QStringLiteral("9 Objekte")});
    EXPECT_EQ(Win->FindAction(QStringLiteral("Zoom in"))->toolTip(), QStringLiteral("Vergrößern"));
    // A language given on the command line is not remembered.
    EXPECT_FALSE(QFileInfo::exists(LanguageState().ConfigFile));
}

TEST_F(MainWindow, KeysOfTheWindowComeBeforeTheEditField)
{
    Start();
    QAction *pick = Win->FindAction(QStringLiteral("Pick up color from sheet"));
    pick->trigger();
    EXPECT_TRUE(pick->isChecked());
    EXPECT_EQ(View->CurrentAction(), caColor);
    // Escape in any control of the window ends colour picking and releases the button.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Win->DescriptionEdit(), &esc);
    EXPECT_FALSE(pick->isChecked());
    EXPECT_NE(View->CurrentAction(), caColor);

    // Ctrl+C belongs to the edit field only while no enabled command of the window claims it.
    auto overridden = [&] {
        QKeyEvent e(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
        e.ignore();
        QApplication::sendEvent(Win->DescriptionEdit(), &e);
        return e.isAccepted();
    };
    QAction *addCurve = Win->FindAction(QStringLiteral("&Curve .."));
    EXPECT_FALSE(overridden());
    addCurve->setEnabled(false);
    EXPECT_TRUE(overridden());
    addCurve->setEnabled(true);
}

TEST_F(MainWindow, MovesBesideAViewThatCoversItsStoredPlace)
{
    TIniFile ini(IniName);
    for (auto [key, value] : {std::pair{"Left", 50}, {"Top", 40}, {"Width", 600}, {"Height", 700}})
        ini.WriteInteger(QStringLiteral("View"), QString::fromUtf8(key), value);
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("Left"), 100);
    ini.WriteInteger(QStringLiteral("Global"), QStringLiteral("Top"), 100);
    ASSERT_TRUE(ini.UpdateFile());
    Start();
    // 10 pixels right of the view's stored place, top-aligned with it.
    EXPECT_EQ(Win->x(), 50 + 600 + 10);
    EXPECT_EQ(Win->y(), 40);
}

TEST_F(MainWindow, ClipboardAboutAndReferences)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    QApplication::clipboard()->clear();
    Win->CopyToClipboard();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/svg+xml")));
    EXPECT_TRUE(data->hasImage());

    Win->About();
    ASSERT_FALSE(Boxes.isEmpty());
    EXPECT_TRUE(Boxes.takeLast().startsWith(ProgVersName() + QStringLiteral(" - ") + ProgVersDate() +
                                            QLatin1Char('\n')));
    Win->References();
    const QString refs = Boxes.takeLast();
    EXPECT_EQ(refs.count(QLatin1Char('\n')), 4);
    EXPECT_TRUE(refs.contains(QLatin1String("QScintilla")));
}

TEST_F(MainWindow, IniOptionNamesTheSettingsFileInTheSettingsFolder)
{
    const TCommandLine cmd = ParseCommandLine({QStringLiteral("-INI:work")});
    InitLanguage(cmd, AppPaths());
    {
        TfrmSheet win(cmd);
        EXPECT_EQ(win.IniName(), AppPaths().AppPath + QStringLiteral("work.ini"));
    }
    EXPECT_TRUE(QFileInfo::exists(AppPaths().AppPath + QStringLiteral("work.ini")));
}

} // namespace

TEST_F(MainWindow, NewSheetPropertiesAndPreferencesGoThroughTheSheetDialog)
{
    Start();
    for (const char *name : {"&New ..", "New sheet", "&Properties ..", "&Sheet"})
        EXPECT_TRUE(Win->FindAction(QString::fromUtf8(name))->isEnabled()) << name;
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    const int charts = Win->ChartList()->topLevelItemCount();
    ASSERT_GT(charts, 0);

    // A new sheet asks for its properties first; Cancel keeps the open sheet, and its changes
    // stay marked (nothing asked whether to drop them).
    TypeDescription(QStringLiteral("Edited"));
    ModalAnswer = [](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Create new sheet"));
        d.reject();
    };
    Win->FindAction(QStringLiteral("New sheet"))->trigger();
    EXPECT_EQ(Win->ChartList()->topLevelItemCount(), charts);
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [all.xtv]")));
    EXPECT_TRUE(Win->Changed());
    EXPECT_TRUE(Boxes.isEmpty());

    // The sheet's own properties, titled with its file; the unit is not offered.
    ModalAnswer = [](QDialog &d) {
        auto &p = dynamic_cast<TPreferencesDialog &>(d);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Edit sheet properties [all.xtv]"));
        EXPECT_FALSE(p.InchButton()->isEnabled());
        p.FormatList()->setCurrentIndex(pfA4);
        emit p.FormatList()->activated(pfA4);
        p.PortraitButton()->click();
        p.OkButton()->click();
    };
    Win->FindAction(QStringLiteral("&Properties .."))->trigger();
    EXPECT_TRUE(Win->Changed());
    EXPECT_EQ(Win->ProvidedAreaText(), QStringLiteral("Provided area: 18.5 cm x 27.7 cm (Width x Height)"));

    // Preferences: inch becomes the unit of new sheets at once.
    ModalAnswer = [](QDialog &d) {
        auto &p = dynamic_cast<TPreferencesDialog &>(d);
        EXPECT_EQ(p.windowTitle(), QStringLiteral("Preferred settings for new sheets"));
        EXPECT_FALSE(p.DescriptionEdit()->isVisibleTo(&p));
        p.InchButton()->click();
        p.OkButton()->click();
    };
    Win->FindAction(QStringLiteral("&Sheet"))->trigger();
    Answers << maNo; // do not save the changed sheet
    ModalAnswer = nullptr;
    Win->NewSheet();
    EXPECT_EQ(Win->Sheet()->PlotUnit(), puInch);
    EXPECT_EQ(Win->ChartList()->topLevelItemCount(), 0);
    EXPECT_TRUE(Win->windowTitle().endsWith(QStringLiteral(" [New sheet]")));
    EXPECT_EQ(Win->ProvidedAreaText(),
              QStringLiteral("Provided area: 4.00 inch x 4.00 inch (Width x Height)"));
}

TEST_F(MainWindow, NewAxesAndAxisEditing)
{
    Start();
    ASSERT_TRUE(Win->LoadSheetFile(Sample));
    TSheet *sheet = Win->Sheet();
    TChart *ch = sheet->GetChart(0);
    // A layout of the user's own, which making room for a new axis re-stacks.
    TFloatArea custom = ch->Area();
    custom.Height /= 2;
    custom.Bottom += 1;
    ch->SetArea(custom);
    ch->SetInnerArea();
    // Drawing repairs the sample's logarithmic axis that starts below zero: compare after it.
    View->UpdateView();
    View->grab();
    const QByteArray before = sheet->SaveToStream();
    const int count = ch->ItemCount();

    ModalAnswer = [](QDialog &d) { d.reject(); };
    Win->FindAction(QStringLiteral("&X"))->trigger();
    EXPECT_EQ(QString::fromUtf8(sheet->SaveToStream()), QString::fromUtf8(before));
    EXPECT_FALSE(Win->Changed());

    ModalAnswer = nullptr; // OK without an edit
    Win->FindAction(QStringLiteral("&Y"))->trigger();
    ASSERT_EQ(ch->ItemCount(), count + 1);
    auto *axis = dynamic_cast<TAxisItem *>(ch->GetChartItem(count));
    ASSERT_TRUE(axis);
    EXPECT_EQ(axis->AxType, atVert);
    EXPECT_TRUE(Win->Changed());
    EXPECT_EQ(Texts(Win->ItemList(), 0).size(), count + 1);

    // Edit object on an axis goes through the axis dialog (the other kinds: itemcommands_test).
    ModalAnswer = [](QDialog &d) {
        auto &a = static_cast<TAxisDialog &>(d);
        a.NameEdit()->setText(QStringLiteral("Renamed axis"));
        a.OkButton()->click();
    };
    EXPECT_TRUE(Win->EditItem(0));
    EXPECT_EQ(Texts(Win->ItemList(), 0)[0], QStringLiteral("Renamed axis"));
}

TEST_F(MainWindow, DroppedFiles)
{
    Start();
    auto urls = [](const QString &path) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(path)});
        return data;
    };
    TDropSupport *mainDrops = TDropSupport::Of(Win.get());
    TDropSupport *rowDrops = TDropSupport::Of(Win->ChartList()->viewport());
    TDropSupport *viewDrops = TDropSupport::Of(View.get());
    ASSERT_TRUE(mainDrops && rowDrops && viewDrops);

    // A sheet dropped onto a changed sheet asks first, as Load does: Cancel keeps the open sheet.
    TypeDescription(QStringLiteral("typed"));
    ASSERT_TRUE(Win->Changed());
    Answers << maCancel;
    EXPECT_TRUE(mainDrops->Drop(urls(Sample).get(), {5, 5}));
    EXPECT_TRUE(Win->Changed());
    EXPECT_TRUE(Win->Sheet()->Filename().isEmpty());
    Answers << maNo;
    EXPECT_TRUE(viewDrops->Drop(urls(Sample).get(), {5, 5}));
    EXPECT_EQ(Win->Sheet()->Filename(), Sample);
    EXPECT_FALSE(Win->Changed());

    // A data file goes to the import for the chart under the drop: a chart row, or the chart's
    // place in the view window.
    const QString csv = Root + QStringLiteral("elsewhere/data.csv");
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1;2\n");
    f.close();
    std::vector<int> charts;
    for (TDropSupport *d : {rowDrops, viewDrops}) {
        d->RunImport = [&](TImportedFile &file) { return charts.push_back(file.Chart), false; };
    }
    const QRect row = Win->ChartList()->visualItemRect(Win->ChartList()->topLevelItem(0));
    EXPECT_TRUE(rowDrops->Drop(urls(csv).get(), row.center()));
    const TFloatArea a = Win->Sheet()->GetChart(0)->Area();
    const QPoint inChart = View->GraphArea()->mapTo(
        View.get(), View->UnitToView(TFPoint{a.Left + a.Width / 2, a.Bottom + a.Height / 2}));
    EXPECT_TRUE(viewDrops->Drop(urls(csv).get(), inChart));
    EXPECT_EQ(charts, (std::vector<int>{0, 0}));
    // Below the last row there is no chart to add to.
    EXPECT_FALSE(
        rowDrops->Drop(urls(csv).get(), {row.center().x(), Win->ChartList()->viewport()->height() - 2}));

    // An accepted import reads the file into a new data curve of that chart, through the curve
    // dialog: Cancel there adds nothing, OK keeps the curve with the file's points.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("1;2\n2;4\n3;8\n");
    f.close();
    rowDrops->RunImport = [](TImportedFile &file) {
        file.Format = DefaultCsvFormatSettings();
        file.Settings = DefaultImportColumns(TDataCols{dcValX, dcValY});
        return true;
    };
    TChart *ch = Win->Sheet()->GetChart(0);
    const int count = ch->ItemCount();
    QStringList titles;
    ModalAnswer = [&](QDialog &d) {
        titles << d.windowTitle();
        d.reject();
    };
    EXPECT_TRUE(rowDrops->Drop(urls(csv).get(), row.center()));
    EXPECT_EQ(ch->ItemCount(), count);
    ModalAnswer = [&](QDialog &d) {
        titles << d.windowTitle();
        d.accept();
    };
    EXPECT_TRUE(rowDrops->Drop(urls(csv).get(), row.center()));
    ASSERT_EQ(ch->ItemCount(), count + 1);
    auto *curve = dynamic_cast<TCurveItem *>(ch->GetChartItem(count));
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->DataTable.Count, 3);
    EXPECT_EQ(curve->DataTable.Data.at(2).Val.Y, 8);
    EXPECT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles.value(0).startsWith(QStringLiteral("Create"))) << titles.value(0).toStdString();
}

// Every command of the menus and every dialog has its section in both manuals.
TEST_F(MainWindow, ManualsDescribeEveryCommandAndDialog)
{
    Start();
    QStringList anchors;
    std::function<void(QMenu *)> visit = [&](QMenu *menu) {
        for (QAction *a : menu->actions()) {
            if (a->menu())
                visit(a->menu());
            else if (const QString text = a->property("tavexText").toString(); !text.isEmpty()) {
                const QString anchor = HelpAnchor(text);
                EXPECT_FALSE(anchor.isEmpty()) << "no section for " << text.toStdString();
                anchors << anchor;
            }
        }
    };
    for (QAction *a : Win->menuBar()->actions())
        visit(a->menu());
    EXPECT_GE(anchors.size(), 30);
    for (const THelpAnchor &d : DialogHelpAnchors())
        anchors << QString::fromLatin1(d.Anchor);
    for (const char *file : {"tv-help-en.html", "tv-help-de.html"}) {
        const QByteArray html = ReadAll(progData + QStringLiteral("help/") + QString::fromLatin1(file));
        ASSERT_FALSE(html.isEmpty()) << file;
        for (const QString &anchor : anchors)
            EXPECT_TRUE(html.contains("id=\"" + anchor.toLatin1() + "\""))
                << file << ": " << anchor.toStdString();
    }
    // The German catalogue names the German manual.
    SelectTranslation(QStringLiteral("de"));
    EXPECT_TRUE(ManualFile().endsWith(QStringLiteral("help/tv-help-de.html")));
    SelectTranslation(QString());

    // F1 in a dialog opens the manual at the dialog's page.
    const auto previous = ManualUrlOpener();
    ManualUrlOpener() = [this](const QUrl &url) { return Urls << url, true; };
    {
        TChartDialog dlg;
        QShortcut *f1 = nullptr;
        for (QShortcut *sc : dlg.findChildren<QShortcut *>())
            if (sc->key() == QKeySequence(Qt::Key_F1))
                f1 = sc;
        ASSERT_TRUE(f1);
        emit f1->activated();
    }
    ManualUrlOpener() = previous;
    ASSERT_FALSE(Urls.isEmpty());
    EXPECT_EQ(Urls.last().fragment(), QStringLiteral("dlg-chart"));
    EXPECT_TRUE(Urls.last().path().endsWith(QStringLiteral("help/tv-help-en.html")));

    // With TAVEX_SHOTS set, the two windows as the manuals show them (scripts/make-screenshots.sh).
    const QString shots = qEnvironmentVariable("TAVEX_SHOTS");
    if (shots.isEmpty())
        return;
    ASSERT_TRUE(Win->LoadSheetFile(QStringLiteral(TAVEX_FIXTURES "/../../examples/Example.xtv")));
    View->resize(640, 560);
    for (const char *lang : {"en", "de"}) {
        Win->ChangeLanguage(QString::fromLatin1(lang));
        QApplication::processEvents();
        Win->grab().save(shots + QStringLiteral("/main-%1.png").arg(QLatin1String(lang)));
        View->grab().save(shots + QStringLiteral("/view-%1.png").arg(QLatin1String(lang)));
    }
}
