/*
 * Lets the user pick an axis from two lists, the charts on the left and the axes of the current
 * chart on the right. Prepare fills the chart list and makes the first chart with an axis current,
 * FillAxes rebuilds the right list whenever the current chart changes, and Chosen reads the result
 * from the keys stored in the rows. Execute runs these steps in that order and needs Prepare to
 * succeed before the dialog is shown.
 */
#include "app/dialogs/selectaxisdialog.h"

#include "app/msgbox.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Rows carry the chart's index in the sheet, or the axis's identity.
constexpr int keyRole = Qt::UserRole;

// Both the search for a first chart and the axis list use this test, so a chart that passes
// HasAxes shows at least one axis. A null item is refused.
bool Offered(const TChartItem *AItem)
{
    return AItem && AItem->ItemType() == itAxis && !AItem->Deleted();
}

bool HasAxes(const TChart &AChart)
{
    for (int i = 0; i < AChart.ItemCount(); ++i)
        if (Offered(AChart.GetChartItem(i)))
            return true;
    return false;
}
} // namespace

TSelectAxisDialog::TSelectAxisDialog(QWidget *AParent) : TDialog(AParent)
{
    setWindowTitle(_("Select axis"));
    auto *v = new QVBoxLayout(this);
    auto *g = new QGridLayout;
    auto *lbChart = new QLabel(_("&Chart:"), this);
    auto *lbAxis = new QLabel(_("&Axis"), this);
    lbCharts = new QListWidget(this);
    lbAxes = new QListWidget(this);
    lbChart->setBuddy(lbCharts);
    lbAxis->setBuddy(lbAxes);
    g->addWidget(lbChart, 0, 0);
    g->addWidget(lbAxis, 0, 1);
    g->addWidget(lbCharts, 1, 0);
    g->addWidget(lbAxes, 1, 1);
    v->addLayout(g);
    v->addWidget(MakeButtons());
    connect(lbCharts, &QListWidget::currentRowChanged, this, [this] { FillAxes(); });
    connect(lbAxes, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    resize(440, 260);
}

bool TSelectAxisDialog::Prepare(TSheet &ASheet)
{
    FSheet = &ASheet;
    // Without the block, clearing the list and setting the row would each run FillAxes; it is
    // called once by hand below instead.
    const QSignalBlocker block(lbCharts);
    lbCharts->clear();
    int first = -1;
    for (int i = 0; i < ASheet.ChartCount(); ++i) {
        const TChart *ch = ASheet.GetChart(i);
        if (ch->Deleted())
            continue;
        auto *row = new QListWidgetItem(ch->GetChartDesc(), lbCharts);
        // Removed charts are skipped, so the row number is no index: with chart 1 of 0 to 2
        // removed, row 1 carries index 2.
        row->setData(keyRole, i);
        if (first < 0 && HasAxes(*ch))
            first = lbCharts->count() - 1;
    }
    if (first < 0)
        return false;
    lbCharts->setCurrentRow(first);
    FillAxes();
    return true;
}

void TSelectAxisDialog::FillAxes()
{
    lbAxes->clear();
    QListWidgetItem *row = lbCharts->currentItem();
    const TChart *ch = row && FSheet ? FSheet->GetChart(row->data(keyRole).toInt()) : nullptr;
    if (!ch)
        return;
    for (int i = 0; i < ch->ItemCount(); ++i) {
        TChartItem *item = ch->GetChartItem(i);
        if (!Offered(item))
            continue;
        auto *axis = new QListWidgetItem(item->Description(), lbAxes);
        axis->setData(keyRole, item->ItemID());
    }
    if (lbAxes->count() > 0)
        lbAxes->setCurrentRow(0);
}

bool TSelectAxisDialog::Chosen(int &AChartItem, int &AItemID) const
{
    QListWidgetItem *chart = lbCharts->currentItem();
    QListWidgetItem *axis = lbAxes->currentItem();
    // A current item can still be deselected, with Ctrl and a click for instance, so being current
    // is not enough to count as chosen.
    if (!chart || !axis || !chart->isSelected() || !axis->isSelected())
        return false;
    AChartItem = chart->data(keyRole).toInt();
    AItemID = axis->data(keyRole).toInt();
    return true;
}

bool TSelectAxisDialog::Execute(QPoint APos, TSheet &ASheet, int &AChartItem, int &AItemID)
{
    if (!Prepare(ASheet)) {
        ErrorBox(_("No axes found on this sheet!"), QPoint(-1, -1));
        return false;
    }
    // A negative y keeps the dialog's own top.
    if (APos.x() >= 0 && APos.y() < 0)
        APos.setY(std::max(0, y()));
    return RunAt(APos) && Chosen(AChartItem, AItemID);
}
