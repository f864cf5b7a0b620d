// The main window's undo and redo. Every command that changes the sheet reports it through
// SetChangeStatus(true); that one place records the level, so a new command is covered without a
// line of its own. The history is kept apart from the window's other code in this file.
#include "app/mainwindow.h"

#include "app/dropsupport.h"

#include "model/sheet.h"
#include "model/sheethistory.h"

#include <QAction>
#include <QTreeWidget>

#include <algorithm>

void TfrmSheet::SetViewWindow(TfrmView *AView)
{
    FView = AView;
    // Undo right after a move with the mouse, and centring the text just clicked, while the view
    // window has the focus.
    if (FView)
        FView->addActions({acUndo, acRedo, FindAction(QStringLiteral("Center on &sheet width")),
                           FindAction(QStringLiteral("Center on c&hart width"))});
    InstallViewDrops(this, FView);
}

void TfrmSheet::ResetHistory()
{
    FHistory->Reset(*FSheet);
    UpdateHistoryActions();
}

void TfrmSheet::RecordChange()
{
    FHistory->Commit(*FSheet, FMergeDescription);
    UpdateHistoryActions();
}

void TfrmSheet::UpdateHistoryActions()
{
    acUndo->setEnabled(FHistory->CanUndo());
    acRedo->setEnabled(FHistory->CanRedo());
}

void TfrmSheet::Undo()
{
    if (FHistory->CanUndo())
        RestoreLevel(FHistory->Undo(std::move(FSheet)));
}

void TfrmSheet::Redo()
{
    if (FHistory->CanRedo())
        RestoreLevel(FHistory->Redo(std::move(FSheet)));
}

void TfrmSheet::RestoreLevel(std::unique_ptr<TSheet> ASheet)
{
    // The rows selected now stay selected where the restored sheet still has them.
    QTreeWidgetItem *row = lvItems->currentItem();
    const int item = row && row->isSelected() ? lvItems->indexOfTopLevelItem(row) : 0;
    const int chart = std::min(FSelChart, ASheet->ChartCount() - 1);
    const TChart *ch = ASheet->GetChart(chart);
    if (FView)
        FView->ShowOutline(-1, -1);
    FSheet = std::move(ASheet);
    UpdateSheet(chart, ch ? std::clamp(item, 0, std::max(0, ch->ItemCount() - 1)) : 0);
    // The restored state differs from the saved file (or may), and its removals are its own.
    FRestoring = true;
    SetChangeStatus(true);
    FRestoring = false;
    DelCount = CountRemoved(*FSheet);
    UpdateHistoryActions();
    if (FView)
        FView->UpdateView();
}
