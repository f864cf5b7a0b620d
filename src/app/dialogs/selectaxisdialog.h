// The select-axis dialog: the user picks any axis of the sheet, chart by chart, as the source of a
// copy. Removed charts and axes are not offered.
#pragma once

#include "app/controls/dialogbase.h"

class QListWidget;
class TSheet;

class TSelectAxisDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TSelectAxisDialog(QWidget *AParent = nullptr);

    // True when OK was pressed with an axis chosen: AChartItem is then its chart's index in the
    // sheet and AItemID its identity; otherwise both stay. A sheet without axes shows "No axes
    // found on this sheet!" instead of the dialog. A negative APos.x centres the dialog.
    bool Execute(QPoint APos, TSheet &ASheet, int &AChartItem, int &AItemID);

    // The steps of Execute, for tests. Prepare returns false for a sheet without axes.
    bool Prepare(TSheet &ASheet);
    bool Chosen(int &AChartItem, int &AItemID) const;

    QListWidget *ChartList() const { return lbCharts; }
    QListWidget *AxisList() const { return lbAxes; }

private:
    void FillAxes();

    TSheet *FSheet = nullptr;
    QListWidget *lbCharts = nullptr, *lbAxes = nullptr;
};
