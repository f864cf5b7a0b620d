// The main window's text items: the four add commands, the text dialog that edits, adds and
// duplicates them, and centring a text across the sheet or its chart.
#include "app/dialogs/textdialog.h"
#include "app/mainwindow.h"
#include "model/items.h"
#include "model/sheet.h"
#include "render/textplace.h"

bool TfrmSheet::RunTextDialog(TTextItem &AText)
{
    TTextDialog d(this);
    d.LoadFromIni(FStart.IniName);
    const bool ok = d.Execute(AText);
    d.SaveToIni();
    return ok;
}

bool TfrmSheet::AddTextItem(TTextType AType)
{
    if (!EnsureChart())
        return false;
    TChart *ch = FSheet->GetChart(FSelChart);
    if (!ch)
        return false;
    TTextItem *text = ch->AddText(AType);
    const int index = ch->ItemCount() - 1;
    const bool ok = RunTextDialog(*text);
    if (ok) {
        UpdateSheet(FSelChart, index);
        SetChangeStatus(true);
    } else {
        ch->DeleteItem(index);
    }
    if (FView)
        FView->UpdateView();
    return ok;
}

void TfrmSheet::CenterText(TCenterOn AOn)
{
    TChart *ch = FSheet->GetChart(FSelChart);
    const int row = SelItem();
    auto *text = ch ? dynamic_cast<TTextItem *>(ch->GetChartItem(row)) : nullptr;
    if (!text || text->Deleted() || !CenterTextItem(*text, AOn))
        return;
    SetChangeStatus(true);
    if (FView) {
        FView->UpdateView();
        FView->ShowOutline(FSelChart, row);
    }
}
