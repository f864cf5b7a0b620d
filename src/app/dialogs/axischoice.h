// The axis lists of the item dialogs that put data on axes (graphs, functions): "<not selected>"
// followed by the chart's horizontal or vertical axes, each standing for its identity.
#pragma once

#include "model/types.h"

class QComboBox;
class TChart;

// Fills AList with the axes of AType in AChart and selects the one with identity AAxisID (else
// "<not selected>").
void FillAxisList(QComboBox *AList, TChart *AChart, TAxisType AType, int32_t AAxisID);
// The identity of the chosen axis; -1 for "<not selected>".
int32_t ChosenAxisID(const QComboBox *AList);
// OK needs an axis in both lists: otherwise "Please select an axis for X" (or Y) at the list's
// top-right corner, which takes the focus.
bool CheckAxisChoice(QComboBox *AXList, QComboBox *AYList);
// The user's decimal separator.
QChar UserDecimalSeparator();
