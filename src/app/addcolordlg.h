// The dialog that adds a colour picked from the sheet to the sixteen user colours: the new colour
// and the sixteen slots as buttons; a click puts the new colour on a slot, OK takes the list over.
#pragma once

#include "app/settings.h"
#include "model/types.h"

#include <QDialog>
#include <QString>

class QToolButton;
class QLabel;

class TAddColorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TAddColorDialog(QWidget *AParent = nullptr);

    // Shows the dialog modally with AColor and the list AColors (settings form); true when
    // accepted, and then AColors holds the new list. Cancel leaves it unchanged.
    bool Execute(TColor AColor, QString &AColors);

    // Fills the dialog without showing it; ColorList is the list as the buttons show it.
    void Init(TColor AColor, const QString &AColors);
    QString ColorList() const { return FormatCustomColors(FColors); }
    QToolButton *ColorButton(int AIndex) const { return FButtons[AIndex]; }

private:
    void ShowSlot(int AIndex);

    TColor FNew = clBlack;
    TCustomColors FColors{};
    QToolButton *FButtons[16] = {};
    QLabel *FSample = nullptr;
};
