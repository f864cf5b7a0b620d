// The axis lists of the curve, graph and function dialogs: "<not selected>" followed by the chart's
// horizontal (X list) or vertical (Y list) axes by their descriptions, each entry standing for the
// axis identity. Removed axes are not offered, so an item can never be put on one.
#pragma once

#include "model/types.h"

class QComboBox;
class TChart;

// Fills AList and selects the entry of AID, else "<not selected>".
void FillAxisList(QComboBox *AList, TChart *AChart, TAxisType AType, int AID);
// The identity of the chosen axis; -1 for "<not selected>".
int SelectedAxisID(const QComboBox *AList);
// The check before OK: false when a list has no axis chosen, after the error "Please select an
// axis for X" (or "Y") at the top-right corner of that list, which gets the focus.
bool CheckAxisLists(QComboBox *AXList, QComboBox *AYList);
