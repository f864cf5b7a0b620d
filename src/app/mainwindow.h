// The main sheet window: owns the current sheet for the whole run and carries the program's
// commands (sheet files, printing and export, view commands, recent files, languages, help). It
// shows the sheet's description, the usable page area, the chart list and the item list of the
// selected chart; the sheet itself is drawn by the view window, which calls back through IViewHost.
#pragma once

#include "app/controls/filedialog.h"
#include "app/settings.h"
#include "app/viewwindow.h"
#include "model/types.h"
#include "render/textplace.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QToolButton;
class QTreeWidget;
class THistoryList;
class TLanguageList;
class TSheet;
class TSheetHistory;
class TAxisItem;
class TChart;
class TChartItem;
class TTextItem;
struct TImportedFile;
struct TCommandLine;

// The picture formats the window exports besides EPS.
enum TExportFormat { efPdf, efSvg, efPng };

class TfrmSheet : public QMainWindow, public IViewHost
{
    Q_OBJECT

public:
    // Reads the settings (file chosen by the command line), the preferred sheet properties and the
    // recent-files list, creates an empty sheet and selects the printer. InitLanguage must have run.
    explicit TfrmSheet(const TCommandLine &ACmd, QWidget *AParent = nullptr);
    // Writes the settings file: preferences, [Global], [History].
    ~TfrmSheet() override;

    // The view window; set once, before the window is shown.
    void SetViewWindow(TfrmView *AView);
    TfrmView *ViewWindow() const { return FView; }

    // ---- IViewHost
    TSheet *Sheet() override { return FSheet.get(); }
    void SelectItem(TChartItemIndex AItemIndex) override;
    QString GetItemName(TChartItemIndex AItemIndex) override;
    // The dialog of item AIndex of the selected chart; true when it was accepted.
    bool EditItem(int AIndex) override;
    void EditChart() override;
    void SetChangeStatus(bool Status) override;
    void UpdateSheet(int ChartIndex, int ObjectIndex) override;
    void ReleaseColorPicker() override;
    void BringToFront() override;

    // ---- Commands (public for the menus, the view window and tests)
    // The new sheet's properties dialog first; Cancel keeps the open sheet.
    void NewSheet();
    void EditSheetProperties();
    // The preferred properties of new sheets, both units.
    void Preferences();
    void LoadSheet();
    // Loads a file: the title, the lists and the view follow; with AddToHistory the file goes to the
    // top of the recent-files list. False when the file does not exist.
    bool LoadSheetFile(const QString &APath, bool AddToHistory = true);
    // The handler of a recent-files entry (short or long form).
    void LoadFromListClick(const QString &AFileName);
    // Both return whether the sheet was written.
    bool SaveSheet();
    bool SaveSheetAs();
    // Whether the caller may go on: the sheet is saved, or its changes may be dropped.
    bool QuerySave();
    void PrintSheet();
    bool ExportEps();
    // PDF, SVG and PNG at true size, as tavex-cli export writes them; the folder is remembered,
    // the PNG resolution asked with the last one proposed. Returns whether the file was written.
    bool ExportSheet(TExportFormat AFormat);
    // Shows the view window again (when it was closed or minimised) and brings it to the front.
    void ShowView();
    void CopyToClipboard();
    void Help();
    void About();
    void References();
    void Homepage();
    void Changelog();
    void ChangeLanguage(const QString &ACode);
    // A new X or Y axis in the selected chart through the axis dialog (a new chart first when none
    // is selected); Cancel leaves the sheet, chart areas included, as it was.
    bool EditNewAxis(TAxisType AType);
    // One step back or forward in the sheet's history of changes; nothing when there is none.
    void Undo();
    void Redo();

    // ---- Chart and object commands. Each marks the sheet changed once its change is complete,
    // and never when it was cancelled.
    // A new chart through the chart dialog; Cancel leaves the other charts where they were.
    bool NewChart();
    // The first step of the add commands: a new chart when none is selected. False when there is
    // still none (the chart dialog was cancelled).
    bool EnsureChart();
    void DuplicateChart();
    void RemoveChart();
    void UndoRemoveChart();
    // Backward (ADelta -1) or forward (+1) in the drawing order.
    void MoveChart(int ADelta);
    // "Copy axis": an axis of any chart, chosen in the select-axis dialog, into the selected chart.
    bool CopyAxisCommand();
    // A copy of ASource in the selected chart through the axis dialog; Cancel leaves the sheet as
    // it was.
    bool CopyAxis(const TAxisItem &ASource);
    // "Text box", "Comment", "Legend" or "Best-fit result" in the selected chart (a new chart first
    // when none is selected) through the text dialog; Cancel removes the new text again.
    bool AddTextItem(TTextType AType);
    // Moves the selected text so that it stands in the middle of the sheet's usable width or of
    // its chart's width; one step of the history. Nothing without a selected text.
    void CenterText(TCenterOn AOn);
    void EditObject();
    void DuplicateObject();
    void RemoveObject();
    void UndoRemoveObject();
    void MoveObject(int ADelta);
    // Number of removals not yet saved.
    int PendingRemovals() const { return DelCount; }

    // ---- Add commands of the data and drawn objects (mainwindow_items.cpp). Each makes a chart
    // first when none is selected, opens the object's dialog and keeps the object only on OK; the
    // result is whether it was added.
    bool AddCurve();
    // A data curve on chart AFile.Chart from the file the import dialog has set up (a dropped data
    // file); the file is read on a worker, cancellable, and the curve dialog then shows its data.
    bool AddCurveFromImport(const TImportedFile &AFile);
    // Needs a selected chart with a data curve; the fit belongs to the chart's first curve.
    bool AddFit();
    bool AddGraph(TGraphType AType);
    // A missing X axis is made through its dialog first; cancelling it adds nothing.
    bool AddFunction();
    bool AddImage();
    bool AddDrawing(TDrawingType AType);

    // ---- State, for the view window and tests
    bool Changed() const { return FChanged; }
    bool HasUnsavedChanges() const { return FChanged || DelCount > 0; }
    int SelChart() const { return FSelChart; }
    QString LastSheet() const { return FStart.Global.LastSheet; }
    QString LastEps() const { return FStart.Global.EpsDirectory; }
    QString LastExportFolder() const { return FStart.Global.ExportDirectory; }
    int PngResolution() const { return FStart.Global.PngResolution; }
    QString IniName() const { return FStart.IniName; }
    QString PrinterStatusText();
    QString ProvidedAreaText() const;
    QString ItemsCaption() const;
    QTreeWidget *ChartList() const { return lvCharts; }
    QTreeWidget *ItemList() const { return lvItems; }
    QLineEdit *DescriptionEdit() const { return edDesc; }
    THistoryList *SheetList() const { return FSheetList.get(); }
    TSheetHistory *History() const { return FHistory.get(); }
    int RemovedCount() const { return DelCount; }
    TLanguageList *Languages() const { return FLanguages.get(); }
    QMenu *RecentMenu() const { return miRecent; }
    QMenu *RecentPopup() const { return pmRecent; }
    // The window's actions by their untranslated caption or hint ("&Save", "Zoom in"), for tests.
    QAction *FindAction(const QString &AName) const;

    // Hooks for the platform services; tests replace them. File dialogs are answered through
    // SetFileDialogHandler, like those of every dialog.
    // Shows the printer dialog for APrinter; false when cancelled.
    std::function<bool(QPrinter &APrinter)> PrintDialog;
    // Opens a document or web page in the desktop's program for it.
    std::function<bool(const QUrl &AUrl)> OpenUrl;
    // Shows a text file modally from its first line.
    std::function<void(const QString &ATitle, const QString &AFileName)> ShowTextFile;
    // Asks the PNG resolution, proposing ADpi; false when cancelled.
    std::function<bool(int &ADpi)> AskResolution;

    // The object-count text of the chart list.
    static QString ObjectCountText(int ACount);

protected:
    void setVisible(bool AVisible) override;
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreatePanel();
    // Every caption, hint and title anew in the current language.
    void Retranslate();
    void SetTitle(const QString &AName);
    void ShowChartItems(int ObjectIndex);
    void ChartRowChanged();
    void RevealView();
    void ItemRowChanged();
    void DescriptionEdited(const QString &AText);
    void FirstShow();
    void OpenStartSheet();
    void SelectPrinter(const QString &AName);
    void UpdatePrinterStatus();
    void AdjustColumns();
    QString SheetFileFilter() const;
    QString InitialSheetFolder() const;
    QString RunFileDialog(const TFileDialogRequest &ARequest);
    bool RunAxisDialog(TAxisItem &AAxis);
    bool RunChartDialog(bool New, TChart &AChart);
    bool RunTextDialog(TTextItem &AText);
    // The dialog of item AIndex of the selected chart; whether it was accepted. Marks nothing.
    bool RunItemDialog(int AIndex);
    // RunItemDialog for curves, fits, graphs, functions, images and drawings.
    bool RunObjectDialog(TChart &AChart, TChartItem &AItem);
    // The axes a new curve, graph or function is drawn on: the chart's first X and Y axis, made
    // when missing. With AskX a missing X axis goes through its dialog; false when it is cancelled.
    bool EnsureAxes(TChart &AChart, bool AskX, int &AXAxID, int &AYAxID);
    // The last step of the add commands: the dialog of the new object at AIndex, kept on OK.
    bool FinishNewObject(TChart &AChart, int AIndex);
    // Steps shared by new and copied axes: the axis dialog, and on Cancel the axis removed again.
    // No chart area changes either way.
    bool FinishNewAxis(TChart &AChart, int AIndex);
    std::vector<TFloatArea> ChartAreas() const;
    void RestoreChartAreas(const std::vector<TFloatArea> &AAreas);
    int SelItem() const;
    void RefreshItemRow(int AIndex);
    QPoint RemovePos(QToolButton *AButton) const;
    QString AbsoluteHistoryName(const QString &AEntry) const;
    // Where the dialog of a command opens, beside the button named by its hint.
    QPoint CommandPos(const char *AButton) const;
    // The sheet's history (mainwindow_history.cpp): every reported change becomes a level.
    void ResetHistory();
    void RecordChange();
    void RestoreLevel(std::unique_ptr<TSheet> ASheet);
    void UpdateHistoryActions();

    QPointer<TfrmView> FView;
    std::unique_ptr<TSheet> FSheet;
    std::unique_ptr<TSheetHistory> FHistory;
    bool FRestoring = false;        // a level is being restored: its change mark records nothing
    bool FMergeDescription = false; // the change comes from typing in the description
    TStartup FStart; // settings file, [Global] values, preferred properties, command-line sheet
    QString TvName;
    std::unique_ptr<THistoryList> FSheetList;
    std::unique_ptr<TLanguageList> FLanguages;
    std::unique_ptr<QPrinter> FPrinter;
    bool FHasPrinter = false;
    int FSelChart = -1;
    int DelCount = 0;
    bool FChanged = false;
    bool FShown = false;
    bool FPlaced = false;
    QString FTitleName; // file-name part shown in the title, empty for a new sheet

    // Widgets and actions (children of the window).
    QLineEdit *edDesc = nullptr;
    QLabel *lbDesc = nullptr, *lbArea = nullptr, *lbCharts = nullptr, *lbItems = nullptr;
    QTreeWidget *lvCharts = nullptr, *lvItems = nullptr;
    QToolButton *sbRecent = nullptr, *sbColor = nullptr;
    QToolButton *sbRemoveChart = nullptr, *sbRemoveItem = nullptr;
    QWidget *gbAdd = nullptr;
    QMenu *mnSheet = nullptr, *mnExport = nullptr, *mnChart = nullptr, *mnObject = nullptr, *mnAdd = nullptr,
          *mnAddAxis = nullptr, *mnAddGraph = nullptr, *mnAddText = nullptr, *mnAddOther = nullptr,
          *mnPrefs = nullptr, *mnLanguage = nullptr, *mnHelp = nullptr;
    QMenu *miRecent = nullptr, *pmRecent = nullptr;
    QMenu *pmAxis = nullptr, *pmGraph = nullptr, *pmText = nullptr, *pmLine = nullptr;
    QList<QAction *> FActions; // every action with its source text in data()
    QAction *acSave = nullptr, *acSaveButton = nullptr, *acPrint = nullptr, *acPrintButton = nullptr;
    QAction *acColor = nullptr;
    QAction *acUndo = nullptr, *acRedo = nullptr;
    QList<QToolButton *> FButtons; // buttons of the panel, with their source hint in a property
    QList<QMenu *> FMenus;         // menus with their source title in a property
};
