/*
 * Maps menu captions and dialog class names to section anchors of an HTML manual, and puts that
 * manual on screen. A subject goes through HelpAnchor to its anchor, and ShowManual joins the
 * anchor to the manual's file address and offers it to an opener function. If the opener returns
 * false, HelpWindow supplies a window with a text browser that shows the same address. The default
 * opener and the help window live in function-local statics, reached through functions that return
 * references.
 */
#include "app/helpsupport.h"

#include "app/apppaths.h"
#include "model/translate.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

const std::vector<THelpAnchor> &CommandHelpAnchors()
{
    // Subjects include their ampersands and dots. A prefix separates captions that would otherwise
    // be equal: "Chart:&Edit .." leads to "chart-edit", "Object:&Edit .." to "object-edit".
    // Several subjects may share an anchor, as "&X" and "&Y" do.
    static const std::vector<THelpAnchor> anchors = {
        {"&New ..", "sheet-new"},
        {"&Load ..", "sheet-load"},
        {"&Save", "sheet-save"},
        {"Save &as ..", "sheet-save-as"},
        {"&Properties ..", "sheet-properties"},
        {"&View", "sheet-view"},
        {"Fit pa&ge", "sheet-fit-page"},
        {"Fit &width", "sheet-fit-width"},
        {"&Print ..", "sheet-print"},
        {"as &Postscript ..", "export-eps"},
        {"as P&DF ..", "export-pdf"},
        {"as S&VG ..", "export-svg"},
        {"as P&NG ..", "export-png"},
        {"to &Clipboard", "export-clipboard"},
        {"&Quit", "sheet-quit"},
        {"&Undo", "edit-undo"},
        {"&Redo", "edit-redo"},
        {"Chart:&New ..", "chart-new"},
        {"Chart:&Edit ..", "chart-edit"},
        {"Chart:&Remove ..", "chart-remove"},
        {"&X", "add-axis"},
        {"&Y", "add-axis"},
        {"&Curve ..", "add-curve"},
        {"Best-&fit curve ..", "add-fit"},
        {"&Bar graph ..", "add-graph"},
        {"&Histogram ..", "add-graph"},
        {"&Pie chart ..", "add-graph"},
        {"F&unction ..", "add-function"},
        {"&Box ..", "add-text"},
        {"&Comment ..", "add-text"},
        {"&Legend ..", "add-text"},
        {"Best-&fit result ..", "add-text"},
        {"&Image ..", "add-image"},
        {"&Line ..", "add-drawing"},
        {"&Rectangle ..", "add-drawing"},
        {"Object:&Edit ..", "object-edit"},
        {"Object:&Remove ..", "object-remove"},
        {"Center on &sheet width", "object-center"},
        {"Center on c&hart width", "object-center"},
        {"&Sheet", "preferences"},
        {"&Documentation", "help-documentation"},
        {"&About", "help-about"},
        {"&References", "help-about"},
        {"&Homepage", "help-homepage"},
        {"&Changelog", "help-changelog"},
    };
    return anchors;
}

const std::vector<THelpAnchor> &DialogHelpAnchors()
{
    static const std::vector<THelpAnchor> anchors = {
        {"TAxisDialog", "dlg-axis"},
        {"TChartDialog", "dlg-chart"},
        {"TCurveDialog", "dlg-curve"},
        {"TDataDialog", "dlg-data"},
        {"TDateFormatDialog", "dlg-dateformat"},
        {"TDrawingDialog", "dlg-drawing"},
        {"TFindReplDialog", "dlg-data"},
        {"TFitDialog", "dlg-fit"},
        {"TFunctionDialog", "dlg-function"},
        {"TGraphDialog", "dlg-graph"},
        {"TImageDialog", "dlg-image"},
        {"TImportDialog", "dlg-import"},
        {"TPlotFontDialog", "dlg-font"},
        {"TPreferencesDialog", "dlg-sheet"},
        {"TSelectAxisDialog", "dlg-selectaxis"},
        {"TTextDialog", "dlg-text"},
        {"TTextFormatDialog", "markup"},
        {"TAddColorDialog", "dlg-color"},
    };
    return anchors;
}

QString HelpAnchor(const QString &ASubject)
{
    // Commands are searched before dialogs and the first exact match wins. Case and ampersands
    // count: "&Save" gives "sheet-save", while "Save" gives an empty string.
    for (const auto *list : {&CommandHelpAnchors(), &DialogHelpAnchors()})
        for (const THelpAnchor &a : *list)
            if (ASubject == QLatin1String(a.Subject))
                return QString::fromLatin1(a.Anchor);
    return {};
}

QString ManualFile()
{
    // A translation names the manual of its own language.
    return ProgramDataFolder() + QStringLiteral("help/") + _("tv-help-en.html");
}

std::function<bool(const QUrl &)> &ManualUrlOpener()
{
    // Because a reference is returned, a function assigned to it serves each later ShowManual call
    // that brings no opener of its own.
    static std::function<bool(const QUrl &)> opener = [](const QUrl &url) {
        return QDesktopServices::openUrl(url);
    };
    return opener;
}

namespace {
QPointer<QWidget> &helpWindow()
{
    // The guarded pointer turns null by itself when the window is destroyed, whether by closing,
    // by its parent or by HelpWindow, so a non-null value is a live window.
    static QPointer<QWidget> window;
    return window;
}
} // namespace

QWidget *HelpWindow()
{
    // Over a modal dialog the window must belong to the dialog, or the dialog would block it.
    QWidget *modal = QApplication::activeModalWidget();
    // The delete also empties the guarded pointer, so the next block builds a new window under the
    // right parent. This applies too when the dialog is gone and modal is null.
    if (helpWindow() && helpWindow()->parentWidget() != modal)
        delete helpWindow().data();
    if (!helpWindow()) {
        // A window of its own, not a dialog: it stays open beside the sheet while the user works.
        auto *w = new QWidget(modal, Qt::Window);
        // Closing destroys the window, so callers should ask HelpWindow again instead of keeping
        // the pointer. Without a modal dialog there is no parent, and closing is what frees it.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->setObjectName(QStringLiteral("HelpWindow"));
        auto *browser = new QTextBrowser(w);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        browser->setOpenExternalLinks(true);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(browser);
        w->resize(720, 640);
        helpWindow() = w;
    }
    return helpWindow();
}

bool ShowManual(const QString &AAnchor, const std::function<bool(const QUrl &)> &AOpenUrl)
{
    const QString file = ManualFile();
    // Tested before the opener runs, because an opener's success only means that the request was
    // passed on, not that a page was found.
    if (!QFileInfo(file).isFile())
        return false;
    QUrl url = QUrl::fromLocalFile(file);
    // The anchor becomes the fragment: "dlg-axis" makes the address end in "#dlg-axis".
    if (!AAnchor.isEmpty())
        url.setFragment(AAnchor);
    // An empty AOpenUrl must not be called, since an empty std::function throws; the shared opener
    // takes its place.
    if (AOpenUrl ? AOpenUrl(url) : ManualUrlOpener()(url))
        return true;
    // A bare machine without a registered browser still shows the manual.
    QWidget *w = HelpWindow();
    // Set on each call, so a window left open takes the title in the current language.
    w->setWindowTitle(_("Tavex manual"));
    w->findChild<QTextBrowser *>()->setSource(url);
    w->show();
    w->raise();
    return true;
}
