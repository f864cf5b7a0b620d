/*
 * Runs the main window: it owns the open sheet, lists its charts and the selected chart's items,
 * and turns menus, buttons and shortcuts into edits, file work and output. An editing command
 * typically finds its target through FSelChart and SelItem, runs a dialog, refills the lists,
 * redraws the view and ends in SetChangeStatus(true), which also records the step. FChanged and
 * DelCount hold the unsaved state that loading, saving and QuerySave reset. The constructor builds
 * in a fixed order; the first show places the windows before OpenStartSheet loads a sheet. FView
 * is set from outside and may be null.
 */
#include "app/mainwindow.h"

#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/controls/modal.h"
#include "app/controls/placement.h"
#include "app/controls/progress.h"
#include "app/cursors.h"
#include "app/dialogs/axisdialog.h"
#include "app/dialogs/chartdialog.h"
#include "app/dialogs/prefsdialog.h"
#include "app/dialogs/selectaxisdialog.h"
#include "app/dropsupport.h"
#include "app/helpsupport.h"
#include "app/historylist.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "app/printtargets_app.h"
#include "app/progversion.h"
#include "app/windowplace.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/sheethistory.h"
#include "model/translate.h"
#include "render/printtargets.h"
#include "render/pstarget.h"
#include "version.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSpacerItem>
#include <QStatusBar>
#include <QStyle>
#include <QTextStream>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A file job of a large sheet on a worker thread, its bar in the view's status bar. With AFreeze the
// worker reads the open sheet, so the view shows its last picture instead of drawing the sheet
// meanwhile.
void RunSheetJob(QMainWindow *AWindow, TfrmView *AView, const QString &ACaption, bool AFreeze,
                 const std::function<void()> &AWork)
{
    // The bar goes where the user is looking: into the view's status bar while the view is
    // visible, else into that of the main window, which QMainWindow creates on first use. The
    // view's bar is found by its object name, so a new name there breaks this lookup.
    QStatusBar *bar = AView && AView->isVisible()
                          ? AView->findChild<QStatusBar *>(QStringLiteral("StatusBar"))
                          : AWindow->statusBar();
    // Ends the freeze in a destructor, so the view draws again however RunSheetJob is left, also
    // by an exception. Without AFreeze, or without a view, View stays null and nothing is frozen
    // or thawed.
    struct TThaw
    {
        TfrmView *View;
        ~TThaw()
        {
            if (View)
                View->FreezePicture(false);
        }
    } thaw{AFreeze ? AView : nullptr};
    // Frozen before the worker starts: from then on the sheet is read on another thread, and a
    // repaint must not work on it at the same time.
    if (thaw.View)
        thaw.View->FreezePicture(true);
    // Saving and exporting capture locals by reference and read their results right after this
    // call, so Run may return only when AWork has finished.
    TProgressJob::Run(bar, ACaption, false, AWork);
}

// The text is also the identity of an action: FindAction compares it letter for letter.
// Retranslate translates from it and not from the caption shown, so a second language change
// starts from the source text again.
const char *const sourceText = "tavexText"; // property: the untranslated caption or hint
const QString sheetExt = QStringLiteral("xtv");
const QString epsExt = QStringLiteral("eps");

// State images of the chart and item rows: hidden, visible, removed.
QIcon StateIcon(int AState)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    switch (AState) {
    case 0:
        p.setPen(QPen(QColor(128, 128, 128), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    case 1:
        p.setPen(QPen(QColor(0, 110, 0), 1));
        p.setBrush(QColor(40, 170, 40));
        p.drawEllipse(QRectF(3, 3, 10, 10));
        break;
    // Catches 2, the removed state, and any number outside the table as well.
    default:
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
    return QIcon(pm);
}

// Removal outranks visibility: an item that is visible and deleted gives 2, a hidden one that is
// not deleted gives 0. The numbers must stay those that StateIcon switches on.
int ItemStateImage(bool AVisible, bool ADeleted)
{
    return ADeleted ? 2 : (AVisible ? 1 : 0);
}

// A tool-bar glyph drawn as a short text in a frame.
QIcon TextIcon(const QString &AText, QColor AColor = QColor(30, 60, 140))
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QPen(AColor, 1.2));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 3, 3);
    QFont f = p.font();
    f.setBold(true);
    // Longer texts get a smaller font to stay inside the frame: "+" is drawn at 16 pixels, "as" at
    // 11 and "EPS" at 8.
    f.setPixelSize(AText.size() > 2 ? 8 : (AText.size() > 1 ? 11 : 16));
    p.setFont(f);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, AText);
    return QIcon(pm);
}

// Proposes an export name from a sheet's path. The folder is dropped, since the dialog request
// carries it in a field of its own, and just the last suffix is replaced: "/a/plot.v2.xtv" with
// "eps" gives "plot.v2.eps", and "plot" gives "plot.eps".
QString ChangeExtension(const QString &AFileName, const QString &AExt)
{
    const QFileInfo fi(AFileName);
    const QString base = fi.suffix().isEmpty() ? fi.fileName() : fi.completeBaseName();
    return base + QLatin1Char('.') + AExt;
}

// The resolution of a PNG export, asked with the last one proposed; false when cancelled.
bool AskPngResolution(int &ADpi)
{
    QInputDialog dlg;
    dlg.setInputMode(QInputDialog::IntInput);
    dlg.setWindowTitle(_("Export sheet to PNG"));
    dlg.setLabelText(_("Resolution (dots per inch):"));
    // The range comes before the value: the spin box inside starts with Qt's default range of 0 to
    // 99 and would cut a proposal such as 300 down to 99.
    dlg.setIntRange(MinPngResolution, MaxPngResolution);
    dlg.setIntStep(10);
    dlg.setIntValue(ADpi);
    // Wide enough for its title beside the title bar's buttons. The dialog sizes itself by its
    // layout alone (a minimum width of its own is overruled): a spacer in the layout widens it.
    dlg.sizeHint(); // builds the layout
    if (QLayout *layout = dlg.layout())
        layout->addItem(new QSpacerItem(std::max(320, TitleFitWidth(dlg.windowTitle())), 0,
                                        QSizePolicy::Minimum, QSizePolicy::Fixed));
    if (RunModal(dlg) != QDialog::Accepted)
        return false;
    // Written on acceptance alone, so a cancelled dialog leaves the caller's proposal as it was.
    ADpi = dlg.intValue();
    return true;
}

// The glyphs of the fit commands: a page in a frame, filling its height or its width.
QIcon FitIcon(bool AWidth)
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 60, 140);
    p.setPen(QPen(ink, 1.2));
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 3, 3);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::white);
    if (AWidth) {
        p.drawRect(QRectF(4.5, 6.5, 15, 15));
        p.drawLine(QPointF(5.5, 4), QPointF(18.5, 4));
    } else {
        p.drawRect(QRectF(7.5, 4.5, 9, 15));
    }
    return QIcon(pm);
}

// Shows a UTF-8 text file read-only in a modal window. The file is opened before the dialog is
// built, so a missing one ends in a message and no empty window appears. The dialog lives on the
// stack, and the controls made with it as parent go with it.
void ShowTextFileDialog(const QString &ATitle, const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ErrorBox(_("File not found:") + QLatin1Char('\n') + AFileName);
        return;
    }
    QDialog dlg;
    dlg.setWindowTitle(ATitle);
    auto *layout = new QVBoxLayout(&dlg);
    auto *text = new QPlainTextEdit(&dlg);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(QString::fromUtf8(file.readAll()));
    text->moveCursor(QTextCursor::Start);
    layout->addWidget(text);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dlg);
    // Close has the reject role in a button box, so rejected is the signal that a press raises;
    // accepted would not come.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);
    dlg.resize(640, 480);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Centred in the available part of the screen, which leaves out task bars and docks; move
        // then needs the corner of the centred rectangle.
        QRect r(QPoint(), dlg.size());
        r.moveCenter(screen->availableGeometry().center());
        dlg.move(r.topLeft());
    }
    RunModal(dlg);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and end

TfrmSheet::TfrmSheet(const TCommandLine &ACmd, QWidget *AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("frmSheet"));
    // The hints of the tool bar show also while the view window beside it has the focus.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    TvName = ProgVersName();
    FSheetList = std::make_unique<THistoryList>();
    // PrepareStart is given the recent list too, so that object has to exist first. Later steps of
    // the constructor read FStart: the unit, the printer and the window size.
    FStart = PrepareStart(ACmd, AppPaths(), *FSheetList);

    // The order matters: menus and tool bar look up their entries among the actions, CreatePanel
    // hangs the pop-ups made by CreateMenus on its buttons, and the language list below needs
    // mnLanguage.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreatePanel();
    InstallMainWindowDrops(this);

    FLanguages = std::make_unique<TLanguageList>(ProgramDataFolder(), QStringLiteral("Language.cfg"));
    FLanguages->SetMenu(mnLanguage);
    FLanguages->LoadLanguageNames(LanguageState().Code);
    // This calls the member ChangeLanguage, not the function of that name in langutils.h, so the
    // lists and the printer text are refreshed after the change as well.
    FLanguages->OnLanguageItemClick = [this](TLanguageList *, const TLangCodeString &code) {
        ChangeLanguage(code);
    };
    RegisterCustomCursors();
    // Installed on the application, so eventFilter sees events before the controls do, and those
    // of other windows too. It therefore has to check which object it is handed.
    qApp->installEventFilter(this);

    FSheetList->SetMenu2(miRecent);
    FSheetList->SetMenu(pmRecent);
    FSheetList->OnAutoItemClick = [this](THistoryList *, const QString &entry) { LoadFromListClick(entry); };

    FSheet = std::make_unique<TSheet>(FStart.Global.Unit);
    FHistory = std::make_unique<TSheetHistory>();
    // Follows the creation of the sheet here as in NewSheet and LoadSheetFile: the history has to
    // start from the sheet that is now open.
    ResetHistory();
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    SelectPrinter(FStart.Global.Printer);

    // Gives the window its first captions: actions, menus and buttons were made with a source text
    // as property and no visible text. As the sheet exists by now, the area text is filled in the
    // same pass.
    Retranslate();
    SetTitle(QString());
    SetChangeStatus(false);
    resize(FStart.Global.Width, FStart.Global.Height);
}

TfrmSheet::~TfrmSheet()
{
    // The settings are written at the very end, so what commands changed in FStart during the run
    // (last sheet, export folders, PNG resolution, printer) is stored with the window's place.
    // FView must not be used here: main destroys the view window before this one.
    TGlobalSettings &g = FStart.Global;
    // The frame's place, where the next start puts the frame again.
    g.Left = frameGeometry().x();
    g.Top = frameGeometry().y();
    // The position above is that of the frame, the size that of the window without it: the next
    // start hands the one to PlaceWindowFrame and the other to resize, which does not count the
    // frame.
    g.Width = width();
    g.Height = height();
    g.Unit = FStart.Global.Unit;
    g.CustomColors = CollectCustomColors();
    SaveSettings(FStart, *FSheetList);
}

// Chooses the printer by name and falls back to the default one when the name is empty or not
// accepted. The name in use goes back to the settings. With no printer on the system the name
// asked for is kept, so it is tried again at the next start.
void TfrmSheet::SelectPrinter(const QString &AName)
{
    FHasPrinter = PrinterAvailable();
    QString name = AName;
    if (FHasPrinter) {
        FPrinter->setPrinterName(name);
        // Qt ignores an unknown printer name without a report, so the name is read back and
        // compared: a stored printer that has since been removed shows up here as a difference.
        if (name.isEmpty() || FPrinter->printerName() != name)
            FPrinter->setPrinterName(DefaultPrinterName());
        name = FPrinter->printerName();
    }
    // Set after the choice above, so it applies to the printer finally in use.
    FPrinter->setPageOrientation(QPageLayout::Landscape);
    FStart.Global.Printer = name;
}

// Looks anew whether there is a printer, since one can come or go during the run. The stored name
// is overwritten only when there is one, so a passing absence does not lose the user's choice.
QString TfrmSheet::PrinterStatusText()
{
    FHasPrinter = PrinterAvailable();
    if (!FHasPrinter)
        return _(" No printer available!");
    FStart.Global.Printer = FPrinter->printerName();
    return _(" Printer: ") + FStart.Global.Printer;
}

void TfrmSheet::UpdatePrinterStatus()
{
    // Printing to a PDF file works without a printer, so the commands stay.
    const QString text = PrinterStatusText();
    if (FView)
        FView->ShowPrinter(text);
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TfrmSheet::CreateActions()
{
    // Builds a command: a QAction that carries its source text, runs the given function and joins
    // FActions. The text must be unique, because FindAction returns the first match; hence "&New
    // .." and "Chart:&New ..". A shortcut takes effect once the action also sits in a menu, which
    // CreateMenus sees to.
    auto make = [this](const char *text, std::function<void()> run, QKeySequence key = {}) {
        auto *a = new QAction(this);
        a->setProperty(sourceText, QString::fromUtf8(text));
        if (!key.isEmpty()) {
            // A key may belong to one command alone: Qt treats two enabled holders of the same
            // application-wide shortcut as ambiguous and triggers neither.
            a->setShortcut(key);
            // Shortcuts of the window's menus win over those of the focused edit field. They work
            // in the view window as well: it lies over this window and may hold the focus, for
            // instance when a dialog opened above it closes.
            a->setShortcutContext(Qt::ApplicationShortcut);
        }
        // The handler keeps its own copy of run, as the parameter is gone when make returns.
        connect(a, &QAction::triggered, this, [run] { run(); });
        FActions << a;
        return a;
    };
    using K = QKeySequence;
    // Menu commands.
    make("&New ..", [this] { NewSheet(); });
    make(
        "&Load ..", [this] { LoadSheet(); }, K(Qt::Key_F3));
    acSave = make(
        "&Save", [this] { SaveSheet(); }, K(Qt::Key_F2));
    make("Save &as ..", [this] { SaveSheetAs(); });
    acUndo = make(
        "&Undo", [this] { Undo(); }, K(Qt::CTRL | Qt::Key_Z));
    acRedo = make(
        "&Redo", [this] { Redo(); }, K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    make("&Properties ..", [this] { EditSheetProperties(); });
    acPrint = make("&Print ..", [this] { PrintSheet(); });
    make("as &Postscript ..", [this] { ExportEps(); });
    make("to &Clipboard", [this] { CopyToClipboard(); });
    make("&Quit", [this] { close(); });
    make(
        "Chart:&New ..", [this] { NewChart(); }, K(Qt::CTRL | Qt::Key_D));
    make("Chart:&Edit ..", [this] { EditChart(); });
    make("Chart:&Remove ..", [this] { RemoveChart(); });
    // Ctrl+X here, like Ctrl+C and Ctrl+Y below, adds an object instead of doing its usual editing
    // job. eventFilter lets these keys win even while the description field has the focus.
    make(
        "&X", [this] { EditNewAxis(atHorz); }, K(Qt::CTRL | Qt::Key_X));
    make(
        "&Y", [this] { EditNewAxis(atVert); }, K(Qt::CTRL | Qt::Key_Y));
    make(
        "&Curve ..", [this] { AddCurve(); }, K(Qt::CTRL | Qt::Key_C));
    make(
        "Best-&fit curve ..", [this] { AddFit(); }, K(Qt::CTRL | Qt::Key_F));
    make(
        "&Bar graph ..", [this] { AddGraph(gtBar); }, K(Qt::CTRL | Qt::Key_B));
    make(
        "&Histogram ..", [this] { AddGraph(gtHisto); }, K(Qt::CTRL | Qt::Key_H));
    make("&Pie chart ..", [this] { AddGraph(gtPie); });
    make(
        "F&unction ..", [this] { AddFunction(); }, K(Qt::CTRL | Qt::Key_U));
    make(
        "&Box ..", [this] { AddTextItem(ttText); }, K(Qt::CTRL | Qt::Key_T));
    make(
        "&Comment ..", [this] { AddTextItem(ttComment); }, K(Qt::CTRL | Qt::Key_M));
    make(
        "&Legend ..", [this] { AddTextItem(ttLegend); }, K(Qt::CTRL | Qt::Key_G));
    make(
        "Best-&fit result ..", [this] { AddTextItem(ttFitResult); }, K(Qt::CTRL | Qt::Key_R));
    make(
        "&Image ..", [this] { AddImage(); }, K(Qt::CTRL | Qt::Key_I));
    make(
        "&Line ..", [this] { AddDrawing(dtLine); }, K(Qt::CTRL | Qt::Key_L));
    make(
        "&Rectangle ..", [this] { AddDrawing(dtRect); }, K(Qt::CTRL | Qt::Key_O));
    make(
        "Object:&Edit ..", [this] { EditObject(); }, K(Qt::CTRL | Qt::Key_E));
    make("Object:&Remove ..", [this] { RemoveObject(); });
    make(
        "Center on &sheet width", [this] { CenterText(coSheet); }, K(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    make(
        "Center on c&hart width", [this] { CenterText(coChart); }, K(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    make("&Sheet", [this] { Preferences(); });
    make(
        "&Documentation", [this] { Help(); }, K(Qt::Key_F1));
    make("&About", [this] { About(); });
    make("&References", [this] { References(); });
    // Without an address chosen at build time the command is hidden, not left pointing nowhere.
    make("&Homepage", [this] { Homepage(); })->setVisible(!TavexHomepage().isEmpty());
    make("&Changelog", [this] { Changelog(); });
    make(
        "&View", [this] { ShowView(); }, K(Qt::Key_F4));
    make("as P&DF ..", [this] { ExportSheet(efPdf); });
    make("as S&VG ..", [this] { ExportSheet(efSvg); });
    make("as P&NG ..", [this] { ExportSheet(efPng); });
    // Tool-bar buttons: the text is the hint.
    make("New sheet", [this] { NewSheet(); });
    make("Load sheet", [this] { LoadSheet(); });
    // A second save action beside acSave: SetChangeStatus greys this one, the tool-bar button, and
    // leaves the menu entry with F2 alone.
    acSaveButton = make("Save sheet", [this] { SaveSheet(); });
    make("Save sheet as ..", [this] { SaveSheetAs(); });
    make("Align size", [this] {
        if (FView)
            FView->ZoomView(zmOrg);
    });
    make("Zoom in", [this] {
        if (FView)
            FView->ZoomView(zmIn);
    });
    make("Zoom out", [this] {
        if (FView)
            FView->ZoomView(ZmOut);
    });
    make(
        "Fit pa&ge",
        [this] {
            if (FView)
                FView->ZoomView(zmOrg);
        },
        K(Qt::CTRL | Qt::Key_0));
    make(
        "Fit &width",
        [this] {
            if (FView)
                FView->ZoomView(zmFitWidth);
        },
        K(Qt::CTRL | Qt::Key_2));
    make("Refresh graphic", [this] {
        FSheet->ResetCharts();
        if (FView)
            FView->UpdateView();
    });
    acPrintButton = make("Print sheet", [this] { PrintSheet(); });
    make("Export as EPS", [this] { ExportEps(); });
    make("Export as PDF", [this] { ExportSheet(efPdf); });
    make("Export as SVG", [this] { ExportSheet(efSvg); });
    make("Export as PNG", [this] { ExportSheet(efPng); });
    make("Copy to clipboard", [this] { CopyToClipboard(); });
    // Works through toggled instead of its empty command, so both a press and a setChecked from
    // the program reach the view's SelectColor. ReleaseColorPicker blocks the signal where that is
    // not wanted.
    acColor = make("Pick up color from sheet", [] {});
    acColor->setCheckable(true);
    connect(acColor, &QAction::toggled, this, [this](bool on) {
        if (FView)
            FView->SelectColor(on);
    });
    make("Quit program", [this] { close(); });
}

// Finds an action by its source text, with ampersand and dots as written. No match gives null. The
// tool-bar helper uses the result without a test, so a text changed in CreateActions must be
// changed in CreateMenus and CreateToolBar too.
QAction *TfrmSheet::FindAction(const QString &AName) const
{
    for (QAction *a : FActions)
        if (a->property(sourceText).toString() == AName)
            return a;
    return nullptr;
}

void TfrmSheet::CreateMenus()
{
    // Makes a menu under the menu bar or under another menu, whichever the parent turns out to be.
    // It gets no title here; FMenus keeps it so that Retranslate can set one.
    auto menu = [this](QWidget *parentMenu, const char *title) {
        auto *m = new QMenu(parentMenu);
        m->setProperty(sourceText, QString::fromUtf8(title));
        if (auto *bar = qobject_cast<QMenuBar *>(parentMenu))
            bar->addMenu(m);
        else if (auto *pm = qobject_cast<QMenu *>(parentMenu))
            pm->addMenu(m);
        FMenus << m;
        return m;
    };
    auto add = [this](QMenu *m, const char *name) { m->addAction(FindAction(QString::fromUtf8(name))); };

    mnSheet = menu(menuBar(), "&Sheet");
    add(mnSheet, "&New ..");
    add(mnSheet, "&Load ..");
    miRecent = menu(mnSheet, "&Recently used");
    add(mnSheet, "&Save");
    add(mnSheet, "Save &as ..");
    mnSheet->addSeparator();
    add(mnSheet, "&Properties ..");
    add(mnSheet, "&View");
    add(mnSheet, "Fit pa&ge");
    add(mnSheet, "Fit &width");
    mnSheet->addSeparator();
    add(mnSheet, "&Print ..");
    mnExport = menu(mnSheet, "E&xport");
    add(mnExport, "as &Postscript ..");
    add(mnExport, "as P&DF ..");
    add(mnExport, "as S&VG ..");
    add(mnExport, "as P&NG ..");
    add(mnExport, "to &Clipboard");
    mnSheet->addSeparator();
    add(mnSheet, "&Quit");

    QMenu *mnEdit = menu(menuBar(), "&Edit");
    add(mnEdit, "&Undo");
    add(mnEdit, "&Redo");

    mnChart = menu(menuBar(), "&Chart");
    add(mnChart, "Chart:&New ..");
    add(mnChart, "Chart:&Edit ..");
    add(mnChart, "Chart:&Remove ..");

    mnObject = menu(menuBar(), "&Object");
    mnAdd = menu(mnObject, "&Add");
    mnAddAxis = menu(mnAdd, "&Axis ..");
    add(mnAddAxis, "&X");
    add(mnAddAxis, "&Y");
    add(mnAdd, "&Curve ..");
    add(mnAdd, "Best-&fit curve ..");
    mnAddGraph = menu(mnAdd, "&Graph");
    add(mnAddGraph, "&Bar graph ..");
    add(mnAddGraph, "&Histogram ..");
    add(mnAddGraph, "&Pie chart ..");
    add(mnAdd, "F&unction ..");
    mnAddText = menu(mnAdd, "&Text");
    add(mnAddText, "&Box ..");
    add(mnAddText, "&Comment ..");
    add(mnAddText, "&Legend ..");
    add(mnAddText, "Best-&fit result ..");
    add(mnAdd, "&Image ..");
    mnAddOther = menu(mnAdd, "&Other");
    add(mnAddOther, "&Line ..");
    add(mnAddOther, "&Rectangle ..");
    add(mnObject, "Object:&Edit ..");
    add(mnObject, "Object:&Remove ..");
    mnObject->addSeparator();
    add(mnObject, "Center on &sheet width");
    add(mnObject, "Center on c&hart width");

    mnPrefs = menu(menuBar(), "&Preferences");
    add(mnPrefs, "&Sheet");
    // Left without entries: the constructor hands this menu to the language list, which puts its
    // radio items into it.
    mnLanguage = menu(mnPrefs, "&Language");

    mnHelp = menu(menuBar(), "&Help");
    add(mnHelp, "&Documentation");
    mnHelp->addSeparator();
    add(mnHelp, "&About");
    add(mnHelp, "&References");
    add(mnHelp, "&Homepage");
    add(mnHelp, "&Changelog");

    // Pop-up menus of the buttons.
    pmRecent = new QMenu(this);
    // Makes a pop-up whose entries start disabled; an entry becomes usable where a command is
    // connected to it below. The entries join FActions so that a language change reaches them.
    // Their texts have no ampersand and so stay distinct from the menu commands for FindAction.
    auto popup = [this](std::initializer_list<const char *> items) {
        auto *m = new QMenu(this);
        for (const char *text : items) {
            auto *a = new QAction(m);
            a->setProperty(sourceText, QString::fromUtf8(text));
            a->setEnabled(false);
            m->addAction(a);
            FActions << a;
        }
        return m;
    };
    pmAxis = popup({"X axis ..", "Y axis ..", "Copy axis .."});
    {
        const QList<QAction *> axis = pmAxis->actions();
        // The commands stand in the order of the pop-up's texts: 0 is "X axis ..", 1 "Y axis .."
        // and 2 "Copy axis ..". A text added above needs its command at the same place here and a
        // larger loop bound.
        const std::function<void()> runs[] = {[this] { EditNewAxis(atHorz); },
                                              [this] { EditNewAxis(atVert); }, [this] { CopyAxisCommand(); }};
        for (int i = 0; i < 3; ++i) {
            axis[i]->setEnabled(true);
            connect(axis[i], &QAction::triggered, this, runs[i]);
        }
    }
    // Enables the entries of a pop-up menu and connects them to their commands, in order.
    auto run = [this](QMenu *m, std::initializer_list<std::function<void()>> runs) {
        const QList<QAction *> entries = m->actions();
        // There may be no more commands than entries, since entries are taken by index without a
        // check. An entry beyond the last command stays disabled.
        int i = 0;
        for (const std::function<void()> &r : runs) {
            entries[i]->setEnabled(true);
            connect(entries[i++], &QAction::triggered, this, r);
        }
    };
    // Pie charts are drawn, so they are offered like the other graphs.
    pmGraph = popup({"Bar graph ..", "Histogram ..", "Pie chart .."});
    run(pmGraph, {[this] { AddGraph(gtBar); }, [this] { AddGraph(gtHisto); }, [this] { AddGraph(gtPie); }});
    pmText = popup({"Text box", "Comment", "Legend", "Best-fit result"});
    {
        const QList<QAction *> texts = pmText->actions();
        const TTextType types[] = {ttText, ttComment, ttLegend, ttFitResult};
        for (int i = 0; i < 4; ++i) {
            texts[i]->setEnabled(true);
            // The type is copied into the handler, because the local array is gone by the time the
            // entry is clicked.
            connect(texts[i], &QAction::triggered, this, [this, t = types[i]] { AddTextItem(t); });
        }
    }
    pmLine = popup({"Line ..", "Rectangle .."});
    run(pmLine, {[this] { AddDrawing(dtLine); }, [this] { AddDrawing(dtRect); }});
}

void TfrmSheet::CreateToolBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbSheet"));
    bar->setOrientation(Qt::Vertical);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    addToolBar(Qt::LeftToolBarArea, bar);
    QStyle *st = style();
    // Puts an existing action on the bar instead of making a second command: hint, enabled state
    // and check mark come from that one object. An icon set here shows in a menu with the same
    // action too, as with "Fit pa&ge".
    auto button = [&](const char *hint, const QIcon &icon) {
        QAction *a = FindAction(QString::fromUtf8(hint));
        a->setIcon(icon);
        bar->addAction(a);
    };
    button("New sheet", st->standardIcon(QStyle::SP_FileIcon));
    button("Load sheet", st->standardIcon(QStyle::SP_DialogOpenButton));
    sbRecent = new QToolButton(bar);
    sbRecent->setArrowType(Qt::DownArrow);
    sbRecent->setFixedSize(32, 14);
    sbRecent->setProperty(sourceText, QStringLiteral("Recently used sheets"));
    // The menu opens below the button: its local point (0, height) is turned into screen
    // coordinates, which popup expects.
    connect(sbRecent, &QToolButton::clicked, this,
            [this] { pmRecent->popup(sbRecent->mapToGlobal(QPoint(0, sbRecent->height()))); });
    bar->addWidget(sbRecent);
    // This button has no action behind it, so Retranslate reaches its hint through FButtons.
    FButtons << sbRecent;
    button("Save sheet", st->standardIcon(QStyle::SP_DialogSaveButton));
    button("Save sheet as ..", TextIcon(QStringLiteral("as")));
    // "Align size" brings back the zoom at which the whole page fits: its button is "Fit page".
    button("Fit pa&ge", FitIcon(false));
    button("Fit &width", FitIcon(true));
    button("Zoom in", TextIcon(QStringLiteral("+")));
    button("Zoom out", TextIcon(QStringLiteral("\u2212")));
    button("Refresh graphic", st->standardIcon(QStyle::SP_BrowserReload));
    button("Print sheet", TextIcon(QStringLiteral("P")));
    button("Export as EPS", TextIcon(QStringLiteral("EPS")));
    // The other picture formats wait in the EPS button's menu: the bar has no room for three more
    // buttons at the window's usual height.
    auto *exportMenu = new QMenu(this);
    for (const char *hint : {"Export as EPS", "Export as PDF", "Export as SVG", "Export as PNG"})
        exportMenu->addAction(FindAction(QString::fromUtf8(hint)));
    FindAction(QStringLiteral("Export as PDF"))->setIcon(TextIcon(QStringLiteral("PDF")));
    FindAction(QStringLiteral("Export as SVG"))->setIcon(TextIcon(QStringLiteral("SVG")));
    FindAction(QStringLiteral("Export as PNG"))->setIcon(TextIcon(QStringLiteral("PNG")));
    // The bar makes the button when the action is added, so this block has to come after the
    // button call for "Export as EPS"; before it there is no widget to find.
    if (auto *eps =
            qobject_cast<QToolButton *>(bar->widgetForAction(FindAction(QStringLiteral("Export as EPS"))))) {
        eps->setMenu(exportMenu);
        // Splits the button: a click on it still exports EPS, and the arrow beside it opens the
        // menu with the four formats.
        eps->setPopupMode(QToolButton::MenuButtonPopup);
    }
    button("Copy to clipboard", TextIcon(QStringLiteral("C")));
    button("Pick up color from sheet", TextIcon(QStringLiteral("\u25C9"), QColor(160, 40, 40)));
    // An empty widget that takes the spare height and so pushes the Quit button to the lower end
    // of the bar.
    auto *spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    bar->addWidget(spacer);
    button("Quit program", st->standardIcon(QStyle::SP_DialogCloseButton));
    // Every button stays reachable: the window is never lower than the bar, which would otherwise
    // hide its last buttons behind an extension arrow.
    bar->setMinimumHeight(bar->sizeHint().height());
}

void TfrmSheet::CreatePanel()
{
    auto *panel = new QWidget(this);
    setCentralWidget(panel);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(6, 6, 6, 6);

    // Makes a tool button that starts disabled; whoever connects it to a command enables it. Hint
    // and caption are kept as properties and shown by Retranslate. A button made without a caption
    // needs an icon, as the "Add to chart" row gives its buttons.
    auto tool = [this](QWidget *parent, const char *hint, const char *caption = nullptr) {
        auto *b = new QToolButton(parent);
        b->setProperty(sourceText, QString::fromUtf8(hint));
        if (caption)
            b->setProperty("tavexCaption", QString::fromUtf8(caption));
        b->setEnabled(false); // chart and object commands need their dialogs
        FButtons << b;
        return b;
    };

    auto *row = new QHBoxLayout;
    lbDesc = new QLabel(panel);
    edDesc = new QLineEdit(panel);
    // Qt sends textEdited for the user's typing and not for setText, so a description filled in by
    // UpdateSheet makes no history step.
    connect(edDesc, &QLineEdit::textEdited, this, &TfrmSheet::DescriptionEdited);
    // Typing is one step of the history until the field is left.
    connect(edDesc, &QLineEdit::editingFinished, this, [this] { FHistory->EndMerge(); });
    lbDesc->setBuddy(edDesc);
    row->addWidget(lbDesc);
    row->addWidget(edDesc, 1);
    auto *props = tool(panel, "Edit sheet properties", "...");
    props->setEnabled(true);
    connect(props, &QToolButton::clicked, this, [this] { EditSheetProperties(); });
    row->addWidget(props);
    v->addLayout(row);

    lbArea = new QLabel(panel);
    v->addWidget(lbArea);
    lbCharts = new QLabel(panel);
    v->addWidget(lbCharts);

    auto makeList = [panel] {
        auto *l = new QTreeWidget(panel);
        l->setColumnCount(2);
        l->setRootIsDecorated(false);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setSelectionBehavior(QAbstractItemView::SelectRows);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        l->setUniformRowHeights(true);
        l->header()->setStretchLastSection(false);
        l->header()->setSectionResizeMode(QHeaderView::Interactive);
        l->setColumnWidth(1, 110);
        // The selection stays visible while another control has the focus.
        QPalette pal = l->palette();
        pal.setColor(QPalette::Inactive, QPalette::Highlight,
                     pal.color(QPalette::Active, QPalette::Highlight));
        pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     pal.color(QPalette::Active, QPalette::HighlightedText));
        l->setPalette(pal);
        return l;
    };
    lvCharts = makeList();
    connect(lvCharts, &QTreeWidget::itemSelectionChanged, this, &TfrmSheet::ChartRowChanged);
    // A click on the row already selected changes no selection, but asks for the view as well.
    connect(lvCharts, &QTreeWidget::itemClicked, this, &TfrmSheet::RevealView);
    connect(lvCharts, &QTreeWidget::itemDoubleClicked, this, [this] { EditChart(); });
    v->addWidget(lvCharts, 2);

    // A panel button that runs its command.
    auto command = [&tool](QWidget *parent, const char *hint, const char *caption,
                           std::function<void()> run) {
        QToolButton *b = tool(parent, hint, caption);
        b->setEnabled(true);
        QObject::connect(b, &QToolButton::clicked, b, run);
        return b;
    };
    auto *chartRow = new QHBoxLayout;
    chartRow->addWidget(command(panel, "New chart", "New", [this] { NewChart(); }));
    chartRow->addWidget(
        command(panel, "Duplicate selected chart", "Duplicate", [this] { DuplicateChart(); }));
    chartRow->addWidget(command(panel, "Edit chart", "Edit", [this] { EditChart(); }));
    chartRow->addWidget(command(panel, "Send chart backward", "\u25B2", [this] { MoveChart(-1); }));
    chartRow->addWidget(command(panel, "Bring chart forward", "\u25BC", [this] { MoveChart(1); }));
    sbRemoveChart = command(panel, "Remove", "Remove", [this] { RemoveChart(); });
    chartRow->addWidget(sbRemoveChart);
    chartRow->addWidget(command(panel, "Undo removal of chart", "Undo", [this] { UndoRemoveChart(); }));
    chartRow->addStretch();
    v->addLayout(chartRow);

    auto *group = new QGroupBox(panel);
    group->setProperty(sourceText, QStringLiteral("Add to chart"));
    gbAdd = group;
    auto *g = new QHBoxLayout(group);
    g->setContentsMargins(6, 2, 6, 4);
    struct TAdd
    {
        const char *hint, *glyph;
        QMenu *menu;
        std::function<void()> run; // for the buttons without a menu
    };
    // Rows with a menu open it, the others run their command. The menu is tested first, so the
    // empty run of a menu row is not called. CreateMenus must have made the pop-ups before, or
    // such a row would have neither a menu nor a command.
    for (const TAdd &a :
         {TAdd{"Axis", "Ax", pmAxis, {}}, TAdd{"Data curve", "~", nullptr, [this] { AddCurve(); }},
          TAdd{"Best-fit curve", "Fit", nullptr, [this] { AddFit(); }},
          TAdd{"Data graph", "\u2587", pmGraph, {}}, TAdd{"Text", "T", pmText, {}},
          TAdd{"Image", "Im", nullptr, [this] { AddImage(); }},
          TAdd{"Function", "f", nullptr, [this] { AddFunction(); }}, TAdd{"Line", "/", pmLine, {}}}) {
        QToolButton *b = tool(group, a.hint);
        b->setEnabled(true);
        b->setIcon(TextIcon(QString::fromUtf8(a.glyph)));
        b->setIconSize(QSize(24, 24));
        // The handlers copy the menu pointer or the function, since the row they come from lives
        // just for this loop.
        if (a.menu)
            connect(b, &QToolButton::clicked, this,
                    [b, m = a.menu] { m->popup(b->mapToGlobal(QPoint(0, b->height()))); });
        else
            connect(b, &QToolButton::clicked, this, a.run);
        g->addWidget(b);
    }
    g->addStretch();
    v->addWidget(group);

    lbItems = new QLabel(panel);
    v->addWidget(lbItems);
    lvItems = makeList();
    connect(lvItems, &QTreeWidget::itemSelectionChanged, this, &TfrmSheet::ItemRowChanged);
    connect(lvItems, &QTreeWidget::itemClicked, this, &TfrmSheet::RevealView);
    connect(lvItems, &QTreeWidget::itemDoubleClicked, this, [this] { EditObject(); });
    v->addWidget(lvItems, 3);

    auto *itemRow = new QHBoxLayout;
    itemRow->addWidget(command(panel, "Send object backward", "\u25B2", [this] { MoveObject(-1); }));
    itemRow->addWidget(command(panel, "Bring object forward", "\u25BC", [this] { MoveObject(1); }));
    itemRow->addWidget(command(panel, "Edit", "Edit", [this] { EditObject(); }));
    itemRow->addWidget(command(panel, "Duplicate object", "Duplicate", [this] { DuplicateObject(); }));
    sbRemoveItem = command(panel, "Remove", "Remove", [this] { RemoveObject(); });
    itemRow->addWidget(sbRemoveItem);
    itemRow->addWidget(command(panel, "Undo removal of object", "Undo", [this] { UndoRemoveObject(); }));
    itemRow->addStretch();
    v->addLayout(itemRow);
}

void TfrmSheet::Retranslate()
{
    for (QAction *a : FActions) {
        QString text = a->property(sourceText).toString();
        // Equal captions of different menus carry their menu's name in front.
        const int colon = text.indexOf(QLatin1Char(':'));
        // The prefix is cut when the colon is directly followed by the ampersand: "Chart:&New .."
        // is looked up as "&New ..", so the Sheet and Chart menus share one catalogue entry. A
        // caption with a colon elsewhere stays whole.
        if (colon > 0 && text.at(colon + 1) == QLatin1Char('&'))
            text = text.mid(colon + 1);
        const QString tr = _(text);
        a->setText(tr);
        // The ampersand marks a key in a menu but has no place in a hint: "Fit pa&ge" becomes "Fit
        // page".
        a->setToolTip(QString(tr).remove(QLatin1Char('&')));
    }
    for (QMenu *m : FMenus)
        m->setTitle(_(m->property(sourceText).toString()));
    for (QToolButton *b : FButtons) {
        const QString hint = _(b->property(sourceText).toString());
        b->setToolTip(hint);
        const QString caption = b->property("tavexCaption").toString();
        // Captions that begin with a letter are words and are translated; the dots and the arrow
        // signs are shown as they are.
        if (!caption.isEmpty())
            b->setText(caption.at(0).isLetter() ? _(caption) : caption);
    }
    static_cast<QGroupBox *>(gbAdd)->setTitle(_("Add to chart"));
    lbDesc->setText(_("Description:"));
    lbCharts->setText(_("Charts:"));
    lvCharts->setHeaderLabels({_("Name"), _("Contents")});
    lvItems->setHeaderLabels({_("Name"), _("Type")});
    lbItems->setText(ItemsCaption());
    // The area text is computed from the sheet, so it waits until there is one. The title is
    // rebuilt from the stored name, since with an empty name it holds the translated "New sheet".
    if (FSheet) {
        lbArea->setText(ProvidedAreaText());
        SetTitle(FTitleName);
    }
}

void TfrmSheet::changeEvent(QEvent *AEvent)
{
    // lbDesc stands for the whole panel: until CreatePanel has run, the labels and lists that
    // Retranslate writes to do not exist.
    if (AEvent->type() == QEvent::LanguageChange && lbDesc)
        Retranslate();
    QMainWindow::changeEvent(AEvent);
}

void TfrmSheet::resizeEvent(QResizeEvent *AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    AdjustColumns();
}

void TfrmSheet::AdjustColumns()
{
    // Column 0 gets what column 1 and a reserve of 21 pixels, scaled from 96 dpi, leave over. A
    // list 400 pixels wide with a second column of 110 gives 400 - 110 - 21 = 269; at 192 dpi the
    // reserve is 42 and the result 248. With 20 or less left, the column keeps its width.
    const double scale = logicalDpiX() / 96.0;
    for (QTreeWidget *l : {lvCharts, lvItems}) {
        const int w = l->width() - l->columnWidth(1) - int(21 * scale);
        if (w > 20)
            l->setColumnWidth(0, w);
    }
}

bool TfrmSheet::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The window sees Escape before its controls do: it ends colour picking wherever the focus is.
    if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape &&
        AWatched->isWidgetType() && static_cast<QWidget *>(AWatched)->window() == this) {
        // The key is not swallowed and still goes on to the control. ReleaseColorPicker changes
        // the button without a signal, so the view is told separately; this also covers a view
        // that is picking while the button is already up.
        if (acColor->isChecked() || (FView && FView->CurrentAction() == caColor)) {
            ReleaseColorPicker();
            if (FView)
                FView->SelectColor(false);
        }
    }
    // The edit field would take Ctrl+C and the other editing keys for itself; the window's enabled
    // menu shortcuts come first.
    if (AWatched == edDesc && AEvent->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(AEvent);
        const QKeySequence key(ke->keyCombination());
        // With ShortcutOverride Qt asks the focused control whether it wants the key for itself.
        // Ignoring the event and returning true keeps the field from saying yes, so the key goes
        // on to the shortcut. A disabled action does not match here, and its key stays with the
        // field.
        for (QAction *a : FActions)
            if (a->isEnabled() && !a->shortcut().isEmpty() &&
                a->shortcut().matches(key) == QKeySequence::ExactMatch) {
                AEvent->ignore();
                return true;
            }
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------------------------
// Showing and closing

void TfrmSheet::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    // A show event comes again whenever the window is shown after being hidden, so the start work
    // is tied to the first one.
    if (!FShown) {
        FShown = true;
        FirstShow();
    }
}

void TfrmSheet::setVisible(bool AVisible)
{
    // Placed before the first show, while no window manager has framed the windows yet: a move
    // then places the frame, as the stored positions mean.
    if (AVisible && !FShown && !FPlaced) {
        FPlaced = true;
        if (FView) {
            // The view is placed first, because the main window's position is worked out from the
            // view's frame.
            FView->LoadFromIni(FStart.IniName);
            PlaceWindowFrame(this, MainWindowPosition(FView->frameGeometry(), FStart.Global));
        } else if (FStart.Global.Left >= 0 && FStart.Global.Top >= 0) {
            PlaceWindowFrame(this, {FStart.Global.Left, FStart.Global.Top});
        }
    }
    QMainWindow::setVisible(AVisible);
}

void TfrmSheet::FirstShow()
{
    if (FView)
        FView->InitWindowPlot();
    // A window whose size changed while it was being shown may have been placed by its client
    // area, with the title bar above the screen: it is moved back once it is framed.
    for (int delay : {100, 500})
        QTimer::singleShot(delay, this, [this] {
            // Checked twice, after 100 and after 500 ms, because the moment at which the frame
            // appears is up to the window manager. With the window as context, a timer that
            // outlives it calls nothing.
            KeepShownTitleBarOnScreen(this);
            KeepShownTitleBarOnScreen(FView);
        });
    // The start sheet opens once the window is on the screen: a message about a damaged file then
    // appears over the program instead of before it, and its event loop cannot run while the
    // window manager is still framing the window, which would place the client area where the
    // frame belongs.
    QMetaObject::invokeMethod(this, &TfrmSheet::OpenStartSheet, Qt::QueuedConnection);
}

void TfrmSheet::OpenStartSheet()
{
    // An empty name means there is no sheet to open, and the new sheet made in the constructor
    // stays. The start sheet is loaded with false, which keeps it from being added to the recent
    // files.
    const QString start = StartSheetName(FStart);
    if (!start.isEmpty())
        LoadSheetFile(start, false);
    else
        SetTitle(QString());
    if (FView) {
        FView->ShowWindow();
        FView->InitView();
    }
    UpdatePrinterStatus();
    UpdateSheet(-1, 0);
    // Comes last, so the run begins without an unsaved change whatever the opening did.
    SetChangeStatus(false);
}

void TfrmSheet::closeEvent(QCloseEvent *AEvent)
{
    // Asked before the view is touched: on Cancel, or when saving fails, the close is refused and
    // the view stays open too.
    if (!QuerySave()) {
        AEvent->ignore();
        return;
    }
    if (FView) {
        FView->SelectColor(false);
        FView->close();
    }
    AEvent->accept();
}

void TfrmSheet::BringToFront()
{
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void TfrmSheet::ReleaseColorPicker()
{
    // Blocked, so that releasing the button does not run the toggled handler, which would call the
    // view's SelectColor. A caller that wants the view told does so itself, as eventFilter does.
    const QSignalBlocker block(acColor);
    acColor->setChecked(false);
}

// ---------------------------------------------------------------------------------------------
// Lists

QString TfrmSheet::ObjectCountText(int ACount)
{
    // One and none have sentences of their own; the pattern with a number serves from 2 upward.
    if (ACount == 1)
        return _("1 object");
    if (ACount == 0)
        return _("no object");
    // Counts of five digits and more get the group separators of the default locale: 9999 stays
    // "9999", while 10000 reads "10,000" in US English.
    const QString n = ACount > 9999 ? QLocale().toString(ACount) : QString::number(ACount);
    return SafeFormat(_("%1 objects"), {n});
}

QString TfrmSheet::ProvidedAreaText() const
{
    const TSheet &s = *FSheet;
    const bool metric = s.PlotUnit() == puMetric;
    const QString unit = metric ? QStringLiteral("cm") : QStringLiteral("inch");
    // The page less its margins, in the sheet's unit: 29.7 cm wide with margins of 2 and 1.5 cm
    // gives 26.2 cm. Centimetres are shown with one decimal, inches with two.
    const double w = s.Size().Width - s.Margin().Left - s.Margin().Right;
    const double h = s.Size().Height - s.Margin().Top - s.Margin().Bottom;
    const QLocale loc;
    auto num = [&](double v) {
        QString t = QString::number(v, 'f', metric ? 1 : 2);
        return t.replace(QLatin1Char('.'), loc.decimalPoint());
    };
    return _("Provided area:") + QLatin1Char(' ') + num(w) + QLatin1Char(' ') + unit + QStringLiteral(" x ") +
           num(h) + QLatin1Char(' ') + unit + QStringLiteral(" (") + _("Width x Height") + QLatin1Char(')');
}

QString TfrmSheet::ItemsCaption() const
{
    QTreeWidgetItem *row = lvCharts->currentItem();
    // A tree widget can have a current row that is not selected, so both are tested; the current
    // row alone does not mean a chosen chart.
    if (!row || !row->isSelected())
        return _("No chart selected!");
    return SafeFormat(_("Objects of %1"), {row->text(0)});
}

// Refills the window from the sheet: description, area, charts, then the items of the selected
// chart. ChartIndex -1 keeps the row selected before if it still exists, else takes the first:
// with row 2 remembered and a sheet that now has one chart, row 0 is selected. ObjectIndex is
// passed on to ShowChartItems.
void TfrmSheet::UpdateSheet(int ChartIndex, int ObjectIndex)
{
    {
        const QSignalBlocker blockDesc(edDesc);
        // An unchanged text is not set again, which leaves the field's cursor and selection where
        // they are.
        if (edDesc->text() != FSheet->SheetDesc()) {
            edDesc->setText(FSheet->SheetDesc());
            edDesc->setCursorPosition(0); // the start of a long description, not its end
        }
    }
    // Every refresh may follow a new page: a loaded sheet brings its own size and margins.
    lbArea->setText(ProvidedAreaText());
    {
        // Blocked while the list is emptied and filled: ChartRowChanged would otherwise run in the
        // middle of it and bring up a closed view. The item list is therefore refilled by the
        // direct call below.
        const QSignalBlocker block(lvCharts);
        // Read before clear(), which deletes the rows.
        QTreeWidgetItem *cur = lvCharts->currentItem();
        const int remembered = cur && cur->isSelected() ? lvCharts->indexOfTopLevelItem(cur) : -1;
        lvCharts->clear();
        for (int i = 0; i < FSheet->ChartCount(); ++i) {
            const TChart *ch = FSheet->GetChart(i);
            auto *row = new QTreeWidgetItem(lvCharts, {ch->ChartDesc(), ObjectCountText(ch->ItemCount())});
            row->setIcon(0, StateIcon(ItemStateImage(ch->Visible(), ch->Deleted())));
        }
        int sel = ChartIndex >= 0 ? ChartIndex : remembered;
        if (sel < 0 || sel >= lvCharts->topLevelItemCount())
            sel = lvCharts->topLevelItemCount() > 0 ? 0 : -1;
        if (sel >= 0) {
            QTreeWidgetItem *row = lvCharts->topLevelItem(sel);
            lvCharts->setCurrentItem(row);
            lvCharts->scrollToItem(row);
        }
    }
    ShowChartItems(ObjectIndex);
    AdjustColumns();
    if (FView)
        FView->InitView();
}

// Takes over the selected chart row as the current chart: FSelChart is set here, and the chart and
// object commands work on it; -1 means no chart. Row and chart have the same index, so the chart
// list must match the sheet by now. With the item list's signals blocked, the row chosen here
// draws no outline in the view.
void TfrmSheet::ShowChartItems(int ObjectIndex)
{
    const QSignalBlocker block(lvItems);
    lvItems->clear();
    lbItems->setText(ItemsCaption());
    QTreeWidgetItem *cur = lvCharts->currentItem();
    if (!cur || !cur->isSelected()) {
        FSelChart = -1;
        return;
    }
    FSelChart = lvCharts->indexOfTopLevelItem(cur);
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch)
        return;
    for (int i = 0; i < ch->ItemCount(); ++i) {
        TChartItem *it = ch->GetChartItem(i);
        auto *row = new QTreeWidgetItem(lvItems, {it->Description(), it->TypeName()});
        row->setIcon(0, StateIcon(ItemStateImage(it->Visible(), it->Deleted())));
    }
    // An index outside the chart's items leaves the list without a chosen row: -1 asks for that,
    // and the usual 0 has the same effect on an empty chart.
    if (ObjectIndex >= 0 && ObjectIndex < ch->ItemCount()) {
        QTreeWidgetItem *row = lvItems->topLevelItem(ObjectIndex);
        lvItems->setCurrentItem(row);
        lvItems->scrollToItem(row);
    }
}

void TfrmSheet::ChartRowChanged()
{
    // Reached when the user picks another chart; the refills block the signal. The chart's first
    // item is then selected.
    ShowChartItems(0);
    RevealView();
}

void TfrmSheet::RevealView()
{
    // Only a closed or minimised view is shown again: the focus stays in the list being browsed.
    if (FView && (FView->isHidden() || FView->isMinimized()))
        FView->UpdateView();
}

void TfrmSheet::ShowView()
{
    if (!FView)
        return;
    // The command wants the view in front with the focus, which RevealView avoids.
    FView->UpdateView();
    FView->raise();
    FView->activateWindow();
}

void TfrmSheet::ItemRowChanged()
{
    // The signal also comes when a row loses its selection, and then there is no item to outline.
    QTreeWidgetItem *cur = lvItems->currentItem();
    if (!cur || !cur->isSelected())
        return;
    if (FSelChart < 0) {
        ErrorBox(_("No chart selected!"));
        return;
    }
    if (FView) {
        FView->ShowOutline(-1, -1);
        FView->ShowOutline(FSelChart, lvItems->indexOfTopLevelItem(cur));
    }
    RevealView();
}

// Selects a chart and one of its items from outside the lists. The chart list's signal is blocked
// and ShowChartItems called directly, because ChartRowChanged would select item 0 instead of the
// one asked for. A negative item number selects the chart alone; a chart number without a row
// changes nothing.
void TfrmSheet::SelectItem(TChartItemIndex AItemIndex)
{
    if (AItemIndex.ChartNr < 0 || AItemIndex.ChartNr >= lvCharts->topLevelItemCount())
        return;
    {
        const QSignalBlocker block(lvCharts);
        QTreeWidgetItem *row = lvCharts->topLevelItem(AItemIndex.ChartNr);
        lvCharts->setCurrentItem(row);
        lvCharts->scrollToItem(row);
    }
    ShowChartItems(AItemIndex.ItemNr >= 0 ? AItemIndex.ItemNr : -1);
}

// Gives chart and item name joined, the chart's name alone when no item matches, and an empty text
// without a chart: chart "Load" with item "Curve 1" gives "Load - Curve 1".
QString TfrmSheet::GetItemName(TChartItemIndex AItemIndex)
{
    if (AItemIndex.ChartNr < 0)
        return QString();
    TChart *ch = FSheet->GetChart(AItemIndex.ChartNr);
    if (!ch)
        return QString();
    TChartItem *it = AItemIndex.ItemNr >= 0 ? ch->GetChartItem(AItemIndex.ItemNr) : nullptr;
    if (!it)
        return ch->ChartDesc();
    return ch->ChartDesc() + QStringLiteral(" - ") + it->Description();
}

// The dialog is made for each call, so what it remembers between calls goes through the settings
// file: read before it runs, written afterwards even when the user cancels.
bool TfrmSheet::RunAxisDialog(TAxisItem &AAxis)
{
    TAxisDialog d(ModalParent());
    d.LoadFromIni(FStart.IniName);
    const bool ok = d.Execute(AAxis);
    d.SaveToIni();
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Chart and object commands

int TfrmSheet::SelItem() const
{
    QTreeWidgetItem *cur = lvItems->currentItem();
    return cur && cur->isSelected() ? lvItems->indexOfTopLevelItem(cur) : -1;
}

// A snapshot in chart order, for RestoreChartAreas to put back when an added chart is dropped
// again.
std::vector<TFloatArea> TfrmSheet::ChartAreas() const
{
    std::vector<TFloatArea> areas;
    for (int i = 0; i < FSheet->ChartCount(); ++i)
        areas.push_back(FSheet->GetChart(i)->Area());
    return areas;
}

// Puts back areas taken by ChartAreas. They are matched by index, so the chart added since must be
// deleted first; the loop ends with the shorter of the two lists. The inner area is worked out
// after the area it lies in.
void TfrmSheet::RestoreChartAreas(const std::vector<TFloatArea> &AAreas)
{
    for (int i = 0; i < FSheet->ChartCount() && i < int(AAreas.size()); ++i) {
        FSheet->GetChart(i)->SetArea(AAreas[size_t(i)]);
        FSheet->GetChart(i)->SetInnerArea();
    }
}

// Gives the place for a question: the lower left corner of the button that asks, or (-1, -1) when
// the button is hidden or missing.
QPoint TfrmSheet::RemovePos(QToolButton *AButton) const
{
    return AButton && AButton->isVisible() ? BottomLeftOf(AButton) : QPoint(-1, -1);
}

// Renews one row in place, without the refill and new selection that ShowChartItems brings. An
// index with no item or no row changes nothing.
void TfrmSheet::RefreshItemRow(int AIndex)
{
    TChart *ch = FSheet->GetChart(FSelChart);
    TChartItem *it = ch ? ch->GetChartItem(AIndex) : nullptr;
    QTreeWidgetItem *row = lvItems->topLevelItem(AIndex);
    if (!it || !row)
        return;
    row->setText(0, it->Description());
    row->setText(1, it->TypeName());
    row->setIcon(0, StateIcon(ItemStateImage(it->Visible(), it->Deleted())));
}

bool TfrmSheet::RunChartDialog(bool New, TChart &AChart)
{
    TChartDialog d(ModalParent());
    d.LoadFromIni(FStart.IniName);
    const bool ok = d.Execute(New, AChart);
    d.SaveToIni();
    return ok;
}

bool TfrmSheet::NewChart()
{
    // On a stacked sheet adding a chart re-stacks the others, and so does deleting it again: a
    // cancelled dialog must leave the areas exactly as they were (a sheet read from a file holds
    // them in hundredths, not as the stacking computes them).
    const std::vector<TFloatArea> areas = ChartAreas();
    TChart *chart = FSheet->AddChart();
    // AddChart appends, so the new chart has the last index: with three charts now in the sheet it
    // is 2.
    const int index = FSheet->ChartCount() - 1;
    // The dialog edits the chart in the sheet itself, so a cancel has to delete it and then
    // restore the other areas, in this order.
    if (!RunChartDialog(true, *chart)) {
        FSheet->DeleteChart(index);
        RestoreChartAreas(areas);
        if (FView)
            FView->UpdateView();
        return false;
    }
    UpdateSheet(index, 0);
    edDesc->setFocus();
    SetChangeStatus(true);
    return true;
}

bool TfrmSheet::EnsureChart()
{
    // Commands that need a chart offer to make one when none is selected. NewChart ends in
    // UpdateSheet with the new index, so FSelChart is valid whenever this returns true.
    return FSelChart >= 0 || NewChart();
}

void TfrmSheet::DuplicateChart()
{
    const TChart *source = FSheet->GetChart(FSelChart);
    if (!source)
        return;
    const std::vector<TFloatArea> areas = ChartAreas();
    TChart *copy = FSheet->AddChart();
    const int index = FSheet->ChartCount() - 1;
    const int id = copy->ChartID();
    copy->Assign(*source, false);
    // The copy keeps the identity it was made with, and the removals of its source stay behind:
    // a copy is never a removed entry.
    copy->FID = id;
    copy->SetChartDesc(QString());
    copy->SetDeleted(false);
    // Goes backwards, so a deletion does not shift items still to be checked: with items 1 and 2
    // removed, going up would delete 1, move 2 into its place and step past it.
    for (int i = copy->ItemCount() - 1; i >= 0; --i)
        if (copy->GetChartItem(i)->Deleted())
            copy->DeleteItem(i);
    copy->SetInnerArea();
    if (!RunChartDialog(false, *copy)) {
        FSheet->DeleteChart(index);
        RestoreChartAreas(areas);
        if (FView)
            FView->UpdateView();
        return;
    }
    UpdateSheet(index, 0);
    SetChangeStatus(true);
}

void TfrmSheet::EditChart()
{
    const TChart *chart = FSheet->GetChart(FSelChart);
    if (!chart)
        return;
    // The dialog edits a copy, so a cancel has nothing to undo. On OK the sheet takes ownership of
    // the copy in place of the original; the pointer chart must not be used after SetChart.
    std::unique_ptr<TChart> copy = TChart::CreateFrom(*chart);
    // The edited chart takes the place of its original: it keeps its identity and so its default
    // name ("Chart 1" stays "Chart 1").
    copy->FID = chart->ChartID();
    copy->FIndex = chart->Index();
    if (!RunChartDialog(false, *copy))
        return;
    copy->SetInnerArea();
    FSheet->SetChart(FSelChart, std::move(copy));
    FSheet->AdjustSize();
    UpdateSheet(-1, 0);
    if (FView)
        FView->UpdateView();
    SetChangeStatus(true);
}

void TfrmSheet::RemoveChart()
{
    TChart *chart = FSheet->GetChart(FSelChart);
    // A chart already removed is not counted twice.
    if (!chart || chart->Deleted())
        return;
    if (!ConfirmBox(_("Remove selected chart?"), RemovePos(sbRemoveChart)))
        return;
    // The chart is marked and stays in the sheet with its row and index, so UndoRemoveChart can
    // bring it back. DelCount counts the removals since the last save.
    chart->SetDeleted(true);
    ++DelCount;
    UpdateSheet(FSelChart, 0);
    if (FView)
        FView->UpdateView();
    SetChangeStatus(true);
}

void TfrmSheet::UndoRemoveChart()
{
    TChart *chart = FSheet->GetChart(FSelChart);
    if (!chart || !chart->Deleted())
        return;
    chart->SetDeleted(false);
    // After a save the removal is no longer counted, but the restored chart is a change to save.
    DelCount = std::max(0, DelCount - 1);
    // Nothing but the state image changes, so the row is updated in place and the selected item
    // stays selected.
    if (QTreeWidgetItem *row = lvCharts->topLevelItem(FSelChart))
        row->setIcon(0, StateIcon(ItemStateImage(chart->Visible(), false)));
    if (FView)
        FView->UpdateView();
    SetChangeStatus(true);
}

void TfrmSheet::MoveChart(int ADelta)
{
    // The chart changes places with its neighbour and stays selected at its new index. At either
    // end j falls outside the sheet and nothing happens. With no chart selected, i is -1 and stops
    // the move, although a step of +1 would make j a valid 0.
    const int i = FSelChart, j = FSelChart + ADelta;
    if (i < 0 || j < 0 || j >= FSheet->ChartCount())
        return;
    FSheet->ExchangeCharts(i, j);
    UpdateSheet(j, 0);
    SetChangeStatus(true);
}

// Finishes an axis that is already in the chart: shows it in the view, lets the user edit it and
// deletes it again on cancel. AIndex must be the chart's last item and an axis, as the cast is
// unchecked and the selection afterwards counts on that place; EditNewAxis and CopyAxis call it
// so.
bool TfrmSheet::FinishNewAxis(TChart &AChart, int AIndex)
{
    auto *axis = static_cast<TAxisItem *>(AChart.GetChartItem(AIndex));
    // The new axis is included in the count, so more than 1 means the chart already had one of
    // this type. Such a further axis goes without asBorder.
    if (AChart.GetAxisCount(axis->AxType, apAll) > 1)
        axis->Properties.AxStyles.exclude(asBorder);
    // The axis takes its room inside its own chart: no chart moves for it, neither this one nor
    // the others, which the user may have placed by hand.
    AChart.SetInnerArea();
    if (FView)
        FView->UpdateView();
    const bool ok = RunAxisDialog(*axis);
    if (ok)
        UpdateSheet(FSelChart, AChart.ItemCount() - 1);
    else
        AChart.DeleteItem(AIndex);
    // Worked out again after the dialog, because the axis may have been changed there or is now
    // gone.
    AChart.SetInnerArea();
    if (FView)
        FView->UpdateView();
    if (ok)
        SetChangeStatus(true);
    return ok;
}

bool TfrmSheet::EditNewAxis(TAxisType AType)
{
    if (!EnsureChart())
        return false;
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch)
        return false;
    // Asked before AddAxis, so that the new axis does not count in its own offset. Both sides are
    // fetched, since the side is read from the new axis's AxPos afterwards.
    const TOffset offset = ch->GetAxisOffset(AType);
    TAxisItem *axis = ch->AddAxis(AType);
    axis->AxOffset = axis->AxPos == apBottomLeft ? offset.BottomLeft : offset.TopRight;
    return FinishNewAxis(*ch, ch->ItemCount() - 1);
}

bool TfrmSheet::CopyAxisCommand()
{
    if (FSelChart < 0) {
        ErrorBox(_("No chart selected!"));
        return false;
    }
    int chartIndex = -1, id = -1;
    {
        // Made for each use: its lists belong to the sheet of the moment.
        TSelectAxisDialog d(ModalParent());
        if (!d.Execute(MousePos(), *FSheet, chartIndex, id))
            return false;
    }
    const TChart *source = FSheet->GetChart(chartIndex);
    // The dialog names the axis by chart index and item ID, and the item is looked up in the sheet
    // again. If the ID finds nothing or an item that is no axis, the command returns false and
    // changes nothing.
    const auto *axis = source ? dynamic_cast<const TAxisItem *>(source->GetItemFromID(id)) : nullptr;
    return axis && CopyAxis(*axis);
}

// Adds a copy of an axis to the selected chart, which may be another chart than the source's.
// Description, removal mark and offset are set after Assign, so they override what it brings
// along. From there the copy is treated like a new axis, dialog and cancel included.
bool TfrmSheet::CopyAxis(const TAxisItem &ASource)
{
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch)
        return false;
    const TOffset offset = ch->GetAxisOffset(ASource.AxType);
    TAxisItem *axis = ch->AddAxis(ASource.AxType);
    axis->Assign(ASource);
    axis->SetDescription(QString());
    axis->SetDeleted(false);
    axis->AxOffset = axis->AxPos == apBottomLeft ? offset.BottomLeft : offset.TopRight;
    return FinishNewAxis(*ch, ch->ItemCount() - 1);
}

bool TfrmSheet::RunItemDialog(int AIndex)
{
    TChart *ch = FSheet->GetChart(FSelChart);
    TChartItem *item = ch ? ch->GetChartItem(AIndex) : nullptr;
    if (!item)
        return false;
    // The type decides the dialog, and the unchecked casts rely on ItemType telling the item's
    // class. After an axis the inner area is computed again, as the axis takes its room inside the
    // chart.
    switch (item->ItemType()) {
    case itAxis:
        if (!RunAxisDialog(static_cast<TAxisItem &>(*item)))
            return false;
        ch->SetInnerArea();
        return true;
    case itText:
        return RunTextDialog(static_cast<TTextItem &>(*item));
    default:
        return RunObjectDialog(*ch, *item);
    }
}

// Edits an item of the selected chart and records the change. False means that nothing was
// recorded: no chart, a negative index or a cancelled dialog. EditObject passes the -1 of an empty
// selection straight in.
bool TfrmSheet::EditItem(int AIndex)
{
    if (FSelChart < 0) {
        ErrorBox(_("No chart selected!"));
        return false;
    }
    if (FView)
        FView->ShowOutline(-1, -1);
    if (AIndex < 0)
        return false;
    if (FView)
        FView->ShowOutline(FSelChart, AIndex);
    if (!RunItemDialog(AIndex))
        return false;
    UpdateSheet(FSelChart, AIndex);
    SetChangeStatus(true);
    return true;
}

void TfrmSheet::EditObject()
{
    // Read before the dialog, because an accepted edit refills the list. The view is redrawn below
    // even after a cancel.
    const int row = SelItem();
    if (EditItem(row))
        RefreshItemRow(row);
    if (FView) {
        FView->ShowOutline(-1, -1);
        FView->UpdateView();
    }
}

void TfrmSheet::DuplicateObject()
{
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch) {
        ErrorBox(_("No chart selected!"));
        return;
    }
    TChartItem *item = ch->GetChartItem(SelItem());
    if (!item)
        return;
    if (FView)
        FView->ShowOutline(-1, -1);
    // An axis needs an offset and room of its own, so it goes through CopyAxis, which runs the
    // dialog and records the change itself.
    if (auto *axis = dynamic_cast<TAxisItem *>(item)) {
        CopyAxis(*axis);
        return;
    }
    if (FView)
        FView->ShowOutline(FSelChart, SelItem());
    std::unique_ptr<TChartItem> copy = CopyChartItem(*item);
    if (!copy)
        return;
    // The source may be a removed item; its copy starts as a normal one.
    copy->SetDeleted(false);
    // Placed items would hide their source; data items keep their place on the axes.
    const TItemType type = copy->ItemType();
    if (type == itText || type == itImage || type == itDrawing)
        copy->MovePos(ch->GetItemOffset());
    // The copy joins the chart before its dialog opens, since RunItemDialog finds items by index.
    // A cancel deletes it again.
    const int index = ch->AddItem(std::move(copy));
    if (RunItemDialog(index)) {
        ShowChartItems(index);
        SetChangeStatus(true);
    } else {
        ch->DeleteItem(index);
    }
    if (FView)
        FView->UpdateView();
}

void TfrmSheet::RemoveObject()
{
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch) {
        ErrorBox(_("No chart selected!"));
        return;
    }
    const int row = SelItem();
    TChartItem *item = ch->GetChartItem(row);
    if (!item || item->Deleted())
        return;
    const QString what = item->Description() + QLatin1Char(' ') + item->TypeName();
    if (!ConfirmBox(SafeFormat(_("Remove %1?"), {what.trimmed()}), RemovePos(sbRemoveItem)))
        return;
    // The item is marked, not taken out, so UndoRemoveObject can bring it back and the other items
    // keep their indices. The inner area is computed after the mark is set, so that it can take
    // the removal into account.
    item->SetDeleted(true);
    ch->SetInnerArea();
    RefreshItemRow(row);
    ++DelCount;
    if (FView)
        FView->UpdateView();
    SetChangeStatus(true);
}

void TfrmSheet::UndoRemoveObject()
{
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch) {
        ErrorBox(_("No chart selected!"));
        return;
    }
    const int row = SelItem();
    TChartItem *item = ch->GetChartItem(row);
    if (!item || !item->Deleted())
        return;
    item->SetDeleted(false);
    RefreshItemRow(row);
    ch->SetInnerArea();
    // The limit matters for a removal made before the last save: saving has set DelCount to 0, and
    // it must not become -1.
    DelCount = std::max(0, DelCount - 1);
    if (FView)
        FView->UpdateView();
    SetChangeStatus(true);
}

void TfrmSheet::MoveObject(int ADelta)
{
    TChart *ch = FSheet->GetChart(FSelChart);
    const int i = SelItem(), j = i + ADelta;
    if (!ch || i < 0 || j < 0 || j >= ch->ItemCount())
        return;
    ch->ExchangeItems(i, j);
    // The selection goes along with the item: item 3 moved by -1 is selected at row 2, ready for
    // the next step.
    ShowChartItems(j);
    if (FView)
        FView->UpdateView();
    SetChangeStatus(true);
}

// True records a history step, sets the mark and enables the Save button; false clears mark and
// button and records nothing. Call it with true after the sheet was changed, as the commands here
// do. While FRestoring is set, the mark is applied without a new step.
void TfrmSheet::SetChangeStatus(bool Status)
{
    if (Status && !FRestoring)
        RecordChange();
    FChanged = Status;
    acSaveButton->setEnabled(Status);
}

void TfrmSheet::DescriptionEdited(const QString &AText)
{
    // The text reaches the sheet before the step is recorded. FMergeDescription is set just around
    // that call to tell typing from other changes; clearing it at once keeps the next command a
    // step of its own.
    FSheet->SetSheetDesc(AText);
    FMergeDescription = true;
    SetChangeStatus(true);
    FMergeDescription = false;
}

// Takes the bare file name and keeps it in FTitleName, from which Retranslate builds the title
// again; an empty name stands for a new sheet. "plot.xtv" gives TvName followed by " [plot.xtv]",
// the same in both windows.
void TfrmSheet::SetTitle(const QString &AName)
{
    FTitleName = AName;
    const QString title =
        TvName + QStringLiteral(" [") + (AName.isEmpty() ? _("New sheet") : AName) + QLatin1Char(']');
    setWindowTitle(title);
    if (FView)
        FView->setWindowTitle(title);
}

// ---------------------------------------------------------------------------------------------
// Sheet files

QString TfrmSheet::SheetFileFilter() const
{
    // Text and pattern alternate, separated by bars: in English "Tavex sheet|*.xtv|all|*.*". The
    // export commands build their filters in the same form.
    return _("Tavex sheet") + QStringLiteral("|*.") + sheetExt + QLatin1Char('|') + _("all") +
           QStringLiteral("|*.*");
}

QString TfrmSheet::InitialSheetFolder() const
{
    // LastSheet holds a full path, so its folder is where a sheet was last loaded or saved. Until
    // there is one, the user's data folder is proposed.
    const QString last = FStart.Global.LastSheet;
    if (last.isEmpty())
        return AppPaths().UserDataPath;
    return QFileInfo(last).absolutePath();
}

QString TfrmSheet::RunFileDialog(const TFileDialogRequest &ARequest)
{
    // The leading :: picks the free function; without it the member would call itself without end.
    return ::RunFileDialog(ARequest);
}

// Asks about unsaved changes before a command replaces or closes the sheet. True lets the command
// go on: nothing to save, saved, or "No"; false means Cancel or a save that did not happen. After
// a question, true also clears the mark and DelCount, so the same changes are not asked about
// twice.
bool TfrmSheet::QuerySave()
{
    if (!HasUnsavedChanges())
        return true;
    const QString question =
        FSheet->Filename().isEmpty()
            ? _("Save new sheet?")
            : SafeFormat(_("Save changed sheet to %1?"), {QFileInfo(FSheet->Filename()).fileName()});
    switch (ConfirmCancelBox(question)) {
    case maCancel:
        return false;
    case maYes:
        // A cancelled or failed save keeps the sheet and its changes; the command must stop.
        if (!SaveSheet())
            return false;
        break;
    default:
        break;
    }
    SetChangeStatus(false);
    DelCount = 0;
    return true;
}

void TfrmSheet::NewSheet()
{
    // The new sheet starts from the preferred properties of the unit. Its properties come first:
    // asked before, a "No" to saving would drop the open sheet's change mark although Cancel in
    // the properties dialog keeps that sheet open.
    auto sheet = std::make_unique<TSheet>(FStart.Global.Unit);
    if (!ExecuteSheetProperties(CommandPos("New sheet"), QString(), true, *sheet) || !QuerySave())
        return;
    // Reached only after both answers: until here the new sheet is a local object that vanishes on
    // return, and the open one is untouched.
    FSheet = std::move(sheet);
    ResetHistory();
    SetTitle(QString());
    UpdateSheet(-1, 0);
    if (FView)
        FView->InitView();
    SetChangeStatus(false);
    DelCount = 0;
}

void TfrmSheet::EditSheetProperties()
{
    const QString name = FSheet->Filename().isEmpty() ? QString() : QFileInfo(FSheet->Filename()).fileName();
    if (!ExecuteSheetProperties(CommandPos("New chart"), name, false, *FSheet))
        return;
    UpdateSheet(-1, 0);
    SetChangeStatus(true);
}

QPoint TfrmSheet::CommandPos(const char *AButton) const
{
    // The new-sheet dialog opens at the bottom-right corner of its tool button, the properties
    // dialog at the top-left corner of the "New chart" button; hidden buttons leave the mouse.
    const QString hint = QString::fromUtf8(AButton);
    if (auto *bar = findChild<QToolBar *>(QStringLiteral("tbSheet")))
        if (QAction *a = FindAction(hint))
            if (QWidget *b = bar->widgetForAction(a); b && b->isVisible())
                return b->mapToGlobal(QPoint(b->width(), b->height()));
    // Panel buttons are no actions, so a hint such as "New chart" is found by its property here.
    for (QToolButton *b : FButtons)
        if (b->property(sourceText).toString() == hint && b->isVisible())
            return b->mapToGlobal(QPoint(0, 0));
    return MousePos();
}

void TfrmSheet::Preferences()
{
    if (!ExecutePreferences(MousePos(), FStart.Global.Unit, FStart.UserSheet))
        return;
    // Both records were edited: new sheets of either unit start from them at once.
    ApplyDefaultSheet(FStart.UserSheet);
}

void TfrmSheet::LoadSheet()
{
    if (!QuerySave())
        return;
    TFileDialogRequest r;
    r.Title = _("Load Tavex sheet");
    r.Folder = InitialSheetFolder();
    r.FileName = QStringLiteral("*.") + sheetExt;
    r.Filter = SheetFileFilter();
    r.DefaultExt = sheetExt;
    const QString name = RunFileDialog(r);
    if (!name.isEmpty())
        LoadSheetFile(name);
}

// Reads a file into a new sheet and puts that in place of the open one. It asks nothing about
// unsaved changes; LoadSheet and LoadFromListClick call QuerySave first. AddToHistory false, as
// for the start sheet, leaves the recent files alone.
bool TfrmSheet::LoadSheetFile(const QString &APath, bool AddToHistory)
{
    const QFileInfo fi(APath);
    if (!fi.isFile()) {
        ErrorBox(_("File not found:") + QLatin1Char('\n') + APath);
        return false;
    }
    const QString path = fi.absoluteFilePath();
    // Read into a sheet of its own: when nothing of the file could be read, the open sheet stays
    // with its name and its changes.
    auto sheet = std::make_unique<TSheet>(FStart.Global.Unit);
    // No freeze here: the worker fills a sheet the view does not know, so the open one can be
    // drawn meanwhile.
    RunSheetJob(this, FView, SafeFormat(_("Loading %1"), {fi.fileName()}), false,
                [target = sheet.get(), path] { target->LoadFromFile(path); });
    // A failed load may still have given some charts. With none, the function ends and the open
    // sheet stays; with some, they are shown like a loaded sheet, though the path becomes neither
    // LastSheet nor a recent entry.
    if (sheet->LoadFailed()) {
        // A damaged file is neither the sheet to open at the next start nor a recent file.
        if (FStart.Global.LastSheet == path)
            FStart.Global.LastSheet.clear();
        if (sheet->ChartCount() == 0)
            return true;
    } else {
        // The exports take their proposed file name from this path too, and InitialSheetFolder its
        // folder.
        FStart.Global.LastSheet = path;
        if (AddToHistory)
            FSheetList->AddString(HistoryShortName(path, AppPaths().UserDataPath));
    }
    // This frees the old sheet. The steps after it bring history, title, lists, change mark and
    // view over to the new one.
    FSheet = std::move(sheet);
    ResetHistory();
    // What was read of a damaged file has no name: a plain Save must not write over the file.
    SetTitle(FSheet->Filename().isEmpty() ? QString() : QFileInfo(FSheet->Filename()).fileName());
    // 0 and not -1: a row remembered from the old sheet means nothing in the new one.
    UpdateSheet(0, 0);
    SetChangeStatus(false);
    DelCount = 0;
    // The view keeps the zoom the user chose; fitted zooms fit the new page (InitView).
    if (FView)
        FView->InitView();
    // Values the file holds but that could not be read took stand-ins (numbers their defaults,
    // date-times the row before them): the user hears so once, as from the command-line tool.
    if (FSheet->UnreadValues() > 0)
        InfoBox(SafeFormat(_("%1 value(s) in %2 could not be read and were read as defaults"),
                           {QString::number(FSheet->UnreadValues()), path}));
    return true;
}

QString TfrmSheet::AbsoluteHistoryName(const QString &AEntry) const
{
    return HistoryLongName(AEntry, AppPaths().UserDataPath);
}

void TfrmSheet::LoadFromListClick(const QString &AFileName)
{
    // Entries may be stored shortened against the user's data folder, so the full path is rebuilt
    // first. The file is looked for before QuerySave, so a dead entry raises no question about
    // saving. It is then dropped by its text in the list, not by the path.
    const QString path = AbsoluteHistoryName(AFileName);
    if (QFileInfo(path).isFile()) {
        if (QuerySave())
            LoadSheetFile(path);
        return;
    }
    ErrorBox(_("File not found:") + QLatin1Char('\n') + path);
    FSheetList->RemString(AFileName);
}

bool TfrmSheet::SaveSheet()
{
    // A sheet without a file name, whether new or read from a damaged file, goes to SaveSheetAs,
    // where the user picks the file.
    if (FSheet->Filename().isEmpty())
        return SaveSheetAs();
    bool saved = false;
    RunSheetJob(this, FView, SafeFormat(_("Saving %1"), {QFileInfo(FSheet->Filename()).fileName()}), true,
                [&] { saved = FSheet->SaveToFile(QString()); });
    // On failure the mark and DelCount stay, so QuerySave stops the command that asked and the
    // changes can still be saved.
    if (!saved)
        return false;
    SetChangeStatus(false);
    DelCount = 0;
    return true;
}

bool TfrmSheet::SaveSheetAs()
{
    TFileDialogRequest r;
    r.Save = true;
    r.Title = _("Save Tavex sheet");
    r.Folder = InitialSheetFolder();
    r.Filter = SheetFileFilter();
    r.DefaultExt = sheetExt;
    QString name = RunFileDialog(r);
    if (name.isEmpty())
        return false;
    // A suffix the user typed is kept, whatever it is: "plot" becomes "plot.xtv", while "plot.old"
    // stays.
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + sheetExt;
    const QString path = QFileInfo(name).absoluteFilePath();
    bool saved = false;
    RunSheetJob(this, FView, SafeFormat(_("Saving %1"), {QFileInfo(path).fileName()}), true,
                [&] { saved = FSheet->SaveToFile(path); });
    if (!saved)
        return false;
    // Done after the file is written, so a failed save leaves last sheet, recent files and title
    // as they were.
    FStart.Global.LastSheet = path;
    FSheetList->AddString(HistoryShortName(path, AppPaths().UserDataPath));
    SetTitle(QFileInfo(path).fileName());
    SetChangeStatus(false);
    DelCount = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Output

void TfrmSheet::PrintSheet()
{
    bool accepted;
    // When set, PrintDialog takes the place of the system's dialog; it gets the same printer to
    // change and returns whether to print.
    if (PrintDialog) {
        accepted = PrintDialog(*FPrinter);
    } else {
        QPrintDialog dlg(FPrinter.get());
        accepted = RunModal(dlg) == QDialog::Accepted;
    }
    if (!accepted)
        return;
    // Another printer may have been picked in the dialog, so its name is stored and shown before
    // printing starts.
    UpdatePrinterStatus();
    QString error;
    // The :: is needed, because the member of the same name hides the free function that does the
    // printing.
    if (!::PrintSheet(*FPrinter, *FSheet, PrintJobTitle(FSheet->SheetDesc()), error))
        ErrorBox(error);
}

bool TfrmSheet::ExportEps()
{
    const QString last = FStart.Global.LastSheet;
    TFileDialogRequest r;
    r.Save = true;
    r.Title = _("Export sheet to EPS");
    // A remembered folder that no longer exists is passed over, and the dialog starts where the
    // last sheet lies.
    if (!FStart.Global.EpsDirectory.isEmpty() && QFileInfo(FStart.Global.EpsDirectory).isDir())
        r.Folder = FStart.Global.EpsDirectory;
    else
        r.Folder = InitialSheetFolder();
    r.FileName = last.isEmpty() ? QString() : ChangeExtension(last, epsExt);
    r.Filter = _("EPS files") + QStringLiteral("|*.") + epsExt + QLatin1Char('|') + _("all") +
               QStringLiteral("|*.*");
    r.DefaultExt = epsExt;
    QString name = RunFileDialog(r);
    if (name.isEmpty())
        return false;
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + epsExt;
    // Stored before the export runs, so the folder is remembered even when writing fails.
    FStart.Global.EpsDirectory = QFileInfo(name).absolutePath();
    bool ok = false;
    QString error;
    // Success and error text leave the worker in locals, and the message box opens after the job
    // on the calling thread: Qt allows widgets on the GUI thread alone.
    RunSheetJob(this, FView, SafeFormat(_("Exporting %1"), {QFileInfo(name).fileName()}), true, [&] {
        TSheetToPs ps(name, true);
        ps.InitSheet(FSheet.get());
        ps.InitPrint(true);
        ps.PlotSheet(false);
        ok = ps.Finish();
        error = ps.ErrorString();
    });
    if (!ok)
        ErrorBox(error);
    return ok;
}

// Takes three formats along one path: propose folder and name, let the user choose, ask the
// resolution for PNG, then run the format's writer on the worker. False means cancelled or failed,
// and a failure also shows the writer's message.
bool TfrmSheet::ExportSheet(TExportFormat AFormat)
{
    // Indexed by the format itself, so the order must be that of the TExportFormat values.
    static const char *const exts[] = {"pdf", "svg", "png"};
    const QString ext = QString::fromLatin1(exts[AFormat]);
    const QString last = FStart.Global.LastSheet;
    TFileDialogRequest r;
    r.Save = true;
    r.Title = AFormat == efPdf   ? _("Export sheet to PDF")
              : AFormat == efSvg ? _("Export sheet to SVG")
                                 : _("Export sheet to PNG");
    if (!FStart.Global.ExportDirectory.isEmpty() && QFileInfo(FStart.Global.ExportDirectory).isDir())
        r.Folder = FStart.Global.ExportDirectory;
    else
        r.Folder = InitialSheetFolder();
    r.FileName = last.isEmpty() ? QString() : ChangeExtension(last, ext);
    const QString kind = AFormat == efPdf   ? _("PDF files")
                         : AFormat == efSvg ? _("SVG files")
                                            : _("PNG pictures");
    r.Filter = kind + QStringLiteral("|*.") + ext + QLatin1Char('|') + _("all") + QStringLiteral("|*.*");
    r.DefaultExt = ext;
    QString name = RunFileDialog(r);
    if (name.isEmpty())
        return false;
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1Char('.') + ext;
    int dpi = FStart.Global.PngResolution;
    if (AFormat == efPng) {
        // AskResolution, when set, replaces the dialog, and its answer need not lie in the allowed
        // range; hence the limits below. The limited value is both used now and proposed next
        // time. A cancel returns before the resolution or the folder is stored.
        const bool accepted = AskResolution ? AskResolution(dpi) : AskPngResolution(dpi);
        if (!accepted)
            return false;
        FStart.Global.PngResolution = std::clamp(dpi, MinPngResolution, MaxPngResolution);
        dpi = FStart.Global.PngResolution;
    }
    FStart.Global.ExportDirectory = QFileInfo(name).absolutePath();
    QString error;
    bool ok = false;
    RunSheetJob(this, FView, SafeFormat(_("Exporting %1"), {QFileInfo(name).fileName()}), true, [&] {
        switch (AFormat) {
        case efPdf:
            ok = ExportSheetPdf(*FSheet, name, error);
            break;
        case efSvg:
            ok = ExportSheetSvg(*FSheet, name, error);
            break;
        case efPng:
            ok = ExportSheetPng(*FSheet, name, dpi, error);
            break;
        }
    });
    if (!ok)
        ErrorBox(error);
    return ok;
}

void TfrmSheet::CopyToClipboard()
{
    // Without a view there is no clip window, and a default rectangle is passed instead.
    const TRect clip = FView ? FView->GetClipWindow() : TRect{};
    QString error;
    if (!CopySheetToClipboard(*FSheet, clip, error))
        ErrorBox(error);
}

// ---------------------------------------------------------------------------------------------
// Help, languages

void TfrmSheet::Help()
{
    // Passes on the OpenUrl hook that Homepage uses in place of the desktop's browser call; it may
    // be unset.
    if (!ShowManual(QString(), OpenUrl))
        ErrorBox(_("Help file not found!"));
}

void TfrmSheet::About()
{
    InfoBox(ProgVersName() + QStringLiteral(" - ") + ProgVersDate() + QLatin1Char('\n') +
            _("Made by the Tavex developers, 2026") + QLatin1Char('\n') +
            _("Questions and reports: see the project's homepage"));
}

void TfrmSheet::References()
{
    // Only what the program links and uses: a credit goes in with the library, not before it.
    InfoBox(_("Sheet files: libzip and pugixml\n"
              "Formula parser: the Tavex developers\n"
              "Translations: GNU gettext catalogues\n"
              "Data table editor: QScintilla, Riverbank Computing\n"
              "Build and installation: CMake, Kitware"));
}

void TfrmSheet::Homepage()
{
    const QUrl url(TavexHomepage());
    if (url.isEmpty())
        return;
    // The hook decides when it is set, else the desktop service; a false from either leads to the
    // message.
    if (!(OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url)))
        ErrorBox(_("No web browser could be started."));
}

void TfrmSheet::Changelog()
{
    // The file name itself goes through the translation, so a catalogue can name a changelog in
    // its own language. Without an entry gettext hands back the text it was given,
    // "changelog-e.txt".
    const QString file = ProgramDataFolder() + _("changelog-e.txt");
    if (!QFileInfo(file).isFile()) {
        ErrorBox(_("File not found:") + QLatin1Char('\n') + file);
        return;
    }
    const QString title = _("Changelog");
    if (ShowTextFile)
        ShowTextFile(title, file);
    else
        ShowTextFileDialog(title, file);
}

// Answers a click in the language menu; the code already in use ends it at once. Captions are
// renewed through changeEvent, but type names, object counts and the printer text were written
// into the lists and the view in the old language, so they are made again here.
void TfrmSheet::ChangeLanguage(const QString &ACode)
{
    if (!ChangeLanguageFromMenu(*FLanguages, ACode))
        return;
    UpdateSheet(-1, 0);
    UpdatePrinterStatus();
}
