/*
 * Fills the axis lists of a dialog, reads the choice back and checks it. The functions share one
 * convention: row 0 is "<not selected>" with data -1, and a higher row is an axis whose ItemID is
 * carried as the row's data, so its position does not matter.
 */
#include "app/controls/axisselect.h"

#include "app/controls/placement.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <QComboBox>

void FillAxisList(QComboBox *AList, TChart *AChart, TAxisType AType, int AID)
{
    AList->clear();
    AList->addItem(_("<not selected>"), -1);
    if (AChart)
        for (int i = 0; i < AChart->ItemCount(); ++i) {
            auto *axis = dynamic_cast<TAxisItem *>(AChart->GetChartItem(i));
            if (axis && !axis->Deleted() && axis->AxType == AType)
                AList->addItem(axis->Description(), axis->ItemID());
        }
    // findData gives -1 for an axis that is not in the list, and the choice then falls back to row
    // 0.
    const int at = AID >= 0 ? AList->findData(AID) : -1;
    AList->setCurrentIndex(at > 0 ? at : 0);
}

int SelectedAxisID(const QComboBox *AList)
{
    if (AList->currentIndex() <= 0)
        return -1;
    return AList->currentData().toInt();
}

bool CheckAxisLists(QComboBox *AXList, QComboBox *AYList)
{
    // X is tested first, so with both lists unset only X is reported.
    QComboBox *missing = SelectedAxisID(AXList) < 0 ? AXList : SelectedAxisID(AYList) < 0 ? AYList : nullptr;
    if (!missing)
        return true;
    // The axis letters are the same in every language.
    ErrorBox(FormatOne(_("Please select an axis for %s"),
                       missing == AXList ? QStringLiteral("X") : QStringLiteral("Y")),
             TopRightOf(missing));
    missing->setFocus();
    return false;
}
