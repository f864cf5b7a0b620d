/*
 * Turns files dragged onto a widget into opened sheets or imported curves. An event filter sorts
 * the drag by its first URL, accepts it if the matching callback can take it at that point, and
 * queues Drop to do the work after the event. What happens then is left to the std::function
 * members, which the two Install functions fill in differently for the main window, its chart list
 * and the view. An unset OpenSheet refuses sheets, and an unset ChartAt refuses data files.
 */
#include "app/dropsupport.h"

#include "app/dialogs/importdialog.h"
#include "app/mainwindow.h"
#include "app/msgbox.h"
#include "app/viewwindow.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>
#include <QWidget>

TDropKind DropKind(const QMimeData *AData, QString *APath)
{
    if (!AData || !AData->hasUrls())
        return dkNone;
    const QList<QUrl> urls = AData->urls();
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return dkNone;
    const QString path = urls.first().toLocalFile();
    const QFileInfo info(path);
    // Folders and missing files stop here, so a folder named "a.csv" gives dkNone.
    if (!info.isFile())
        return dkNone;
    // Only the part after the last dot counts, in lower case: "run.2.CSV" gives "csv".
    const QString ext = info.suffix().toLower();
    TDropKind kind = dkNone;
    if (ext == QLatin1String("xtv"))
        kind = dkSheet;
    else if (QStringList{QStringLiteral("csv"), QStringLiteral("txt"), QStringLiteral("dat"),
                         QStringLiteral("tsv"), QStringLiteral("prn"), QStringLiteral("asc")}
                 .contains(ext))
        kind = dkData;
    if (kind != dkNone && APath)
        *APath = info.absoluteFilePath();
    return kind;
}

TDropSupport::TDropSupport(QWidget *AWidget) : QObject(AWidget), FWidget(AWidget)
{
    // Of() finds the object by this name among the widget's direct children, so a search on the
    // main window does not return the one on its list's viewport.
    setObjectName(QStringLiteral("DropSupport"));
    RunImport = [this](TImportedFile &AFile) { return RunImportDialog(FWidget, AFile); };
    AWidget->setAcceptDrops(true);
    AWidget->installEventFilter(this);
}

TDropSupport *TDropSupport::Of(QWidget *AWidget)
{
    return AWidget
               ? AWidget->findChild<TDropSupport *>(QStringLiteral("DropSupport"), Qt::FindDirectChildrenOnly)
               : nullptr;
}

bool TDropSupport::Accepts(const QMimeData *AData, QPoint APos) const
{
    switch (DropKind(AData)) {
    case dkSheet:
        return bool(OpenSheet);
    case dkData:
        return ChartAt && ChartAt(APos) >= 0;
    case dkNone:
        break;
    }
    return false;
}

bool TDropSupport::Drop(const QMimeData *AData, QPoint APos)
{
    // Checked again because the queued call runs after the drop event: the file or the chart under
    // the point may have changed by then.
    if (!Accepts(AData, APos))
        return false;
    QString path;
    if (DropKind(AData, &path) == dkSheet) {
        OpenSheet(path);
        return true;
    }
    TImportedFile file;
    file.Chart = ChartAt(APos);
    file.Path = path;
    if (!RunImport || !RunImport(file))
        return true; // cancelled in the dialog: the drop was still ours
    if (AddCurveFromImport)
        AddCurveFromImport(file);
    // True says that the drop was taken, not that a curve was made.
    return true;
}

bool TDropSupport::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched != FWidget)
        return false;
    switch (AEvent->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. The answer is
        // worked out anew at each move, since it can change between a chart and the space beside
        // it.
        auto *e = static_cast<QDragMoveEvent *>(AEvent);
        if (Accepts(e->mimeData(), e->position().toPoint()))
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(AEvent);
        const QPoint pos = e->position().toPoint();
        if (!Accepts(e->mimeData(), pos)) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        // The questions and dialogs come after the drop has ended, so the program the file came
        // from is not kept waiting; the event's data lives only as long as the event.
        auto copy = std::make_shared<QMimeData>();
        // The URLs are enough, as DropKind looks at nothing else.
        copy->setUrls(e->mimeData()->urls());
        // The lambda shares ownership of the copy until it has run; with this as context, Qt
        // discards the call if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, copy, pos] { Drop(copy.get(), pos); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

// AFile.Path must be set on entry. Format and Settings are overwritten even on cancel; the last
// three fields are filled only on acceptance.
bool RunImportDialog(QWidget *AParent, TImportedFile &AFile)
{
    const QFileInfo info(AFile.Path);
    AFile.Format = DefaultCsvFormatSettings();
    // "/data/run.csv" gives Path "/data/" and Ext "csv".
    AFile.Format.Path = info.absolutePath() + QLatin1Char('/');
    AFile.Format.Ext = info.suffix();
    AFile.Settings = DefaultImportColumns(TDataCols{dcValX, dcValY});
    TImportDialog dlg(AParent);
    // A dropped file makes new curves: dates in X make a time series, further Y columns more curves.
    dlg.SetNewCurves(true);
    if (!dlg.Execute(AFile.Path, false, AFile.Format, TDataCols{dcValX, dcValY}, AFile.Settings))
        return false;
    AFile.TimeSeries = dlg.TimeSeries();
    AFile.YColumns = dlg.YColumns();
    AFile.Header = dlg.HeaderFields();
    return true;
}

namespace {
void openDroppedSheet(TfrmSheet *AMain, const QString &APath)
{
    if (AMain->QuerySave())
        AMain->LoadSheetFile(APath);
}
} // namespace

void InstallMainWindowDrops(TfrmSheet *AMain)
{
    // No ChartAt here, so data files are refused outside the list's rows.
    auto *sheets = new TDropSupport(AMain);
    sheets->OpenSheet = [AMain](const QString &path) { openDroppedSheet(AMain, path); };
    // The list's viewport receives the drag over the rows; a sheet dropped there opens as well.
    QTreeWidget *list = AMain->ChartList();
    // Watching the viewport gives positions in the coordinates itemAt() expects.
    auto *rows = new TDropSupport(list->viewport());
    rows->OpenSheet = sheets->OpenSheet;
    rows->AddCurveFromImport = [AMain](const TImportedFile &file) { return AMain->AddCurveFromImport(file); };
    rows->ChartAt = [list](QPoint pos) {
        QTreeWidgetItem *row = list->itemAt(pos);
        // The row number is used as the chart index, so the top-level rows must follow the sheet's
        // chart order.
        return row ? list->indexOfTopLevelItem(row) : -1;
    };
}

void InstallViewDrops(TfrmSheet *AMain, TfrmView *AView)
{
    // A view that already has drop support keeps it; Qt would let a second filter answer before
    // the first.
    if (!AView || TDropSupport::Of(AView))
        return;
    auto *drops = new TDropSupport(AView);
    drops->OpenSheet = [AMain](const QString &path) { openDroppedSheet(AMain, path); };
    drops->AddCurveFromImport = [AMain](const TImportedFile &file) {
        return AMain->AddCurveFromImport(file);
    };
    drops->ChartAt = [AMain, AView](QPoint pos) {
        TSheet *sheet = AMain->Sheet();
        QWidget *area = AView->GraphArea();
        // The position is relative to the view, so it is mapped into the graph area before the
        // test and the conversion.
        if (!sheet || !AView->ViewPlot() || !area || !area->rect().contains(area->mapFrom(AView, pos)))
            return -1;
        const TFPoint at = AView->ViewToUnit(area->mapFrom(AView, pos));
        // Runs from the last chart down, so the highest index wins where charts overlap: with 0
        // and 2 under the point the result is 2, or 0 if chart 2 is marked deleted.
        for (int i = sheet->ChartCount() - 1; i >= 0; --i) {
            const TChart *chart = sheet->GetChart(i);
            if (chart && !chart->Deleted() && chart->IsInChart(at))
                return i;
        }
        return -1;
    };
}
