// The colour button of the dialogs: its glyph is a bar of the colour it holds; a click opens the
// colour dialog with that colour and the program's sixteen custom colours, and accepting takes
// the new colour.
#pragma once

#include "model/types.h"

#include <QToolButton>

class TColorButton : public QToolButton
{
    Q_OBJECT

public:
    explicit TColorButton(QWidget *AParent = nullptr);

    TColor Color() const { return FColor; }
    void SetColor(TColor AColor);
    // A caption under the bar ("Color"); the bar takes its width.
    void SetCaption(const QString &AText);
    // Opens the colour dialog; true when the user took a colour.
    bool SelectColor();

signals:
    void ColorChanged(TColor AColor);

protected:
    void changeEvent(QEvent *AEvent) override;

private:
    void UpdateGlyph();
    TColor FColor = clBlack;
};
