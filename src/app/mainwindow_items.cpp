// The main window's add commands for data curves, best-fit curves, graphs, functions, images and
// drawings, and the dialogs that edit these objects. Kept apart from the window's other code: the
// chart and axis commands they build on live in mainwindow.cpp.
#include "app/mainwindow.h"

#include "app/apppaths.h"
#include "app/controls/modal.h"
#include "app/controls/placement.h"
#include "app/controls/progress.h"
#include "app/dialogs/curvedialog.h"
#include "app/dialogs/drawingdialog.h"
#include "app/dialogs/fitdialog.h"
#include "app/dialogs/functiondialog.h"
#include "app/dialogs/graphdialog.h"
#include "app/dialogs/imagedialog.h"
#include "app/dropsupport.h"
#include "app/msgbox.h"
#include "app/viewwindow.h"
#include "dataio/csvdetect.h"
#include "dataio/csvimport.h"
#include "model/importcurves.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <QFileInfo>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

// One run of a dialog with the window's settings file: its place and options are read before and
// written after, whether it was accepted or not. It belongs to the window on top, the view: as a
// dialog of the main window it would open under the view when the view has the focus (a right
// click or a shortcut there).
template<class TDlg, class... TArgs>
bool RunWithIni(const QString &AIni, TArgs &...AArgs)
{
    TDlg d(ModalParent());
    d.LoadFromIni(AIni);
    const bool ok = d.Execute(AArgs...);
    d.SaveToIni();
    return ok;
}

} // namespace

bool TfrmSheet::RunObjectDialog(TChart &AChart, TChartItem &AItem)
{
    const QString &ini = FStart.IniName;
    switch (AItem.ItemType()) {
    case itCurve: {
        auto &curve = static_cast<TCurveItem &>(AItem);
        const bool ok = RunWithIni<TCurveDialog>(ini, curve);
        // The curve's fits follow its data, and even a cancelled dialog may have edited the data
        // table that they were computed from.
        AChart.UpdateFits(curve.ItemID());
        return ok;
    }
    case itFit:
        return RunWithIni<TFitDialog>(ini, static_cast<TFitItem &>(AItem));
    case itGraph:
        return RunWithIni<TGraphDialog>(ini, static_cast<TGraphItem &>(AItem));
    case itFunction:
        return RunWithIni<TFunctionDialog>(ini, static_cast<TFunctionItem &>(AItem));
    case itImage: {
        const QString path = AppPaths().ImagePath;
        return RunWithIni<TImageDialog>(ini, path, static_cast<TImageItem &>(AItem));
    }
    case itDrawing:
        return RunWithIni<TDrawingDialog>(ini, static_cast<TDrawingItem &>(AItem));
    default:
        return false;
    }
}

bool TfrmSheet::EnsureAxes(TChart &AChart, bool AskX, int &AXAxID, int &AYAxID)
{
    // Made axes stay even when the object's dialog is then cancelled: the user sees them drawn
    // while the dialog is open, and they are one change of their own.
    bool made = false;
    auto ensure = [&](TAxisType AType) {
        if (AChart.GetAxisCount(AType, apAll) > 0)
            return AChart.GetFirstAxisID(AType);
        const TOffset offset = AChart.GetAxisOffset(AType);
        TAxisItem *axis = AChart.AddAxis(AType);
        axis->SetDescription(AType == atHorz ? _("X axis") : _("Y axis"));
        axis->AxOffset = axis->AxPos == apBottomLeft ? offset.BottomLeft : offset.TopRight;
        made = true;
        return axis->ItemID();
    };
    if (AskX && AChart.GetAxisCount(atHorz, apAll) == 0) {
        // The range of a function is that of its X axis: the user chooses it first.
        if (!EditNewAxis(atHorz))
            return false;
    }
    AXAxID = ensure(atHorz);
    AYAxID = ensure(atVert);
    if (made) {
        AChart.SetInnerArea();
        UpdateSheet(FSelChart, AChart.ItemCount() - 1);
        SetChangeStatus(true);
    }
    if (FView)
        FView->UpdateView();
    return true;
}

bool TfrmSheet::FinishNewObject(TChart &AChart, int AIndex)
{
    TChartItem *item = AChart.GetChartItem(AIndex);
    const bool ok = item && RunObjectDialog(AChart, *item);
    if (ok) {
        UpdateSheet(FSelChart, AChart.ItemCount() - 1);
        SetChangeStatus(true);
    } else {
        AChart.DeleteItem(AIndex);
    }
    if (FView)
        FView->UpdateView();
    return ok;
}

bool TfrmSheet::AddCurve()
{
    if (!EnsureChart())
        return false;
    TChart *ch = FSheet->GetChart(FSelChart);
    int x = -1, y = -1;
    if (!ch || !EnsureAxes(*ch, false, x, y))
        return false;
    TCurveItem *curve = ch->AddCurve();
    curve->XAxID = x;
    curve->YAxID = y;
    return FinishNewObject(*ch, ch->ItemCount() - 1);
}

bool TfrmSheet::AddCurveFromImport(const TImportedFile &AFile)
{
    TChart *target = FSheet->GetChart(AFile.Chart);
    if (!target)
        return false;
    ChartList()->setCurrentItem(ChartList()->topLevelItem(AFile.Chart));
    // Dates need a date-time X axis. One that carries numeric items cannot take them: the user is
    // asked before anything is read, and No leaves the chart as it was.
    bool addTimeAxis = false;
    if (AFile.TimeSeries && XAxisHoldsNumbers(*target)) {
        if (!ConfirmBox(_("The X axis of this chart is not a date-time axis") + QLatin1Char('\n') +
                            _("Add a date-time X axis for the dates?"),
                        MousePos()))
            return false;
        addTimeAxis = true;
    }
    std::vector<int> columns = AFile.YColumns;
    if (columns.empty())
        columns.push_back(AFile.Settings.YCols.icV);
    // The worker owns what it reads: a cancelled import goes on alone and changes nothing here.
    struct TJob
    {
        TColumnImport Import;
        std::vector<int> Columns;
        std::vector<TDataArray> Data;
        TImportResult Result = irCancelled;
    };
    auto job = std::make_shared<TJob>();
    job->Import.Format = AFile.Format;
    job->Import.Settings = AFile.Settings;
    job->Import.TimeSeries = AFile.TimeSeries;
    job->Columns = columns;
    QStatusBar *bar = FView && FView->isVisible()
                          ? FView->findChild<QStatusBar *>(QStringLiteral("StatusBar"))
                          : statusBar();
    const QString path = AFile.Path;
    const bool finished = TProgressJob::Run(bar, SafeFormat(_("Importing %1"), {QFileInfo(path).fileName()}),
                                            true, [job, path] {
                                                // One pass for each Y column; the first unreadable line the
                                                // user cancels at ends them all.
                                                for (const int column : job->Columns) {
                                                    job->Import.Settings.YCols.icV = column;
                                                    TDataArray data;
                                                    job->Result = job->Import.Import(path, data);
                                                    if (job->Result != irOk)
                                                        return;
                                                    job->Data.push_back(std::move(data));
                                                }
                                            });
    if (!finished || job->Result != irOk)
        return false;
    for (const TDataArray &data : job->Data)
        if (data.empty()) {
            Messages().Error(ImportFileContentText(icNoDataLines));
            return false;
        }
    TChart *ch = FSheet->GetChart(FSelChart);
    int x = -1, y = -1;
    if (!ch || !EnsureAxes(*ch, false, x, y))
        return false;
    if (AFile.TimeSeries) {
        TAxisItem *axis = addTimeAxis ? nullptr : DateTimeXAxis(*ch);
        if (!axis)
            axis = AddDateTimeXAxis(*ch);
        x = axis->ItemID();
    }
    const TDataCols cols{AFile.TimeSeries ? dcTime : dcValX, dcValY};
    std::vector<TCurveItem *> curves;
    for (size_t k = 0; k < job->Data.size(); ++k) {
        TCurveItem *curve = ch->AddCurve();
        curve->XAxID = x;
        curve->YAxID = y;
        curve->DataTable.DataCols = cols;
        curve->DataTable.Count = int32_t(job->Data[k].size());
        curve->DataTable.Data = std::move(job->Data[k]);
        const int column = columns[k];
        if (!HeaderText(AFile.Header, column, AFile.Format.DecSeparator).isEmpty())
            curve->SetDescription(AFile.Header[column - 1].trimmed());
        else if (columns.size() > 1)
            curve->SetDescription(
                QStringLiteral("%1:%2").arg(QFileInfo(path).completeBaseName()).arg(column));
        StyleNthCurve(curve->Properties, int(k));
        curves.push_back(curve);
    }
    // Axes that only the new curves use (made for them, or left empty so far) fit their data.
    const QChar dec = AFile.Format.DecSeparator;
    AlignFreeAxes(*ch, curves, HeaderText(AFile.Header, AFile.Settings.XCols.icV, dec),
                  curves.size() == 1 ? HeaderText(AFile.Header, columns.front(), dec) : QString());
    if (curves.size() == 1)
        return FinishNewObject(*ch, ch->ItemCount() - 1);
    // Several curves at once are one change, without a dialog for each.
    AddCurveLegends(*ch, curves);
    UpdateSheet(FSelChart, ch->ItemCount() - 1);
    SetChangeStatus(true);
    if (FView)
        FView->UpdateView();
    return true;
}

bool TfrmSheet::AddFit()
{
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch) {
        ErrorBox(_("No chart selected!"));
        return false;
    }
    if (ch->GetItemTypeCount(itCurve) == 0) {
        ErrorBox(_("No curve defined yet!"));
        return false;
    }
    TFitItem *fit = ch->AddFit();
    fit->CurveID = ch->GetFirstItemID(itCurve);
    fit->TakeCurveScales();
    return FinishNewObject(*ch, ch->ItemCount() - 1);
}

bool TfrmSheet::AddGraph(TGraphType AType)
{
    if (!EnsureChart())
        return false;
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch)
        return false;
    int x = -1, y = -1;
    // A pie chart is drawn in the plotting field alone: it makes no axes.
    if (AType != gtPie && !EnsureAxes(*ch, false, x, y))
        return false;
    TGraphItem *graph = ch->AddGraph(AType);
    graph->XAxID = x;
    graph->YAxID = y;
    return FinishNewObject(*ch, ch->ItemCount() - 1);
}

bool TfrmSheet::AddFunction()
{
    if (!EnsureChart())
        return false;
    TChart *ch = FSheet->GetChart(FSelChart);
    int x = -1, y = -1;
    if (!ch || !EnsureAxes(*ch, true, x, y))
        return false;
    TFunctionItem *function = ch->AddFunction();
    function->XAxID = x;
    function->YAxID = y;
    return FinishNewObject(*ch, ch->ItemCount() - 1);
}

bool TfrmSheet::AddImage()
{
    if (!EnsureChart())
        return false;
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch)
        return false;
    ch->AddImage();
    return FinishNewObject(*ch, ch->ItemCount() - 1);
}

bool TfrmSheet::AddDrawing(TDrawingType AType)
{
    if (!EnsureChart())
        return false;
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch)
        return false;
    ch->AddDrawing(AType);
    return FinishNewObject(*ch, ch->ItemCount() - 1);
}
