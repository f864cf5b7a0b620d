/*
 * Fills the axis lists of a dialog and reads the choice back by axis identity, not by row. Row 0
 * stands for "no axis"; FillAxisList puts it there, and ChosenAxisID and CheckAxisChoice rely on
 * it.
 */
#include "app/dialogs/axischoice.h"

#include "app/controls/placement.h"
#include "app/msgbox.h"
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <QComboBox>
#include <QLocale>

void FillAxisList(QComboBox *AList, TChart *AChart, TAxisType AType, int32_t AAxisID)
{
    AList->clear();
    AList->addItem(_("<not selected>"), -1);
    if (AChart)
        for (int i = 0; i < AChart->ItemCount(); ++i) {
            auto *axis = dynamic_cast<TAxisItem *>(AChart->GetChartItem(i));
            if (axis && !axis->Deleted() && axis->AxType == AType)
                AList->addItem(axis->Description(), axis->ItemID());
        }
    // A negative identity is not looked up, since findData(-1) would hit row 0. An axis that is
    // deleted or of the other type is not in the list and ends at row 0 too.
    const int at = AAxisID >= 0 ? AList->findData(AAxisID) : -1;
    AList->setCurrentIndex(at > 0 ? at : 0);
}

int32_t ChosenAxisID(const QComboBox *AList)
{
    return AList->currentIndex() > 0 ? AList->currentData().toInt() : -1;
}

bool CheckAxisChoice(QComboBox *AXList, QComboBox *AYList)
{
    for (auto [list, name] : {std::pair{AXList, "X"}, std::pair{AYList, "Y"}})
        if (ChosenAxisID(list) < 0) {
            ErrorBox(FormatOne(_("Please select an axis for %s"), QString::fromLatin1(name)),
                     TopRightOf(list));
            list->setFocus();
            return false;
        }
    return true;
}

QChar UserDecimalSeparator()
{
    const QString dp = QLocale().decimalPoint();
    return dp.isEmpty() ? QLatin1Char('.') : dp.at(0);
}
