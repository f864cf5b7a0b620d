// The formatted-text dialog: wraps a piece of text in the markup characters of the plot texts
// (bold, italic, superscript, subscript, symbol).
#pragma once

#include "app/controls/dialogbase.h"

#include <QString>

class QButtonGroup;
class QLineEdit;
class QPushButton;

enum TTextStyle { tsNormal, tsBold, tsItalic, tsSuperscript, tsSubscript, tsSymbol };

// The marker of a style ("" for Normal, "*", "\", "^", "_", "!").
QString TextStyleMarker(TTextStyle AStyle);
// The text between two markers of the style; Normal leaves it as it is.
QString FormatMarkupText(TTextStyle AStyle, const QString &AText);

class TTextFormatDialog : public TDialog
{
    Q_OBJECT

public:
    explicit TTextFormatDialog(QWidget *AParent = nullptr);

    void ShowText(const QString &AText);
    QString StoredText() const;
    // The dialog's bottom-left corner goes to APos. fs holds the text on entry and the formatted
    // text on return; unchanged when cancelled.
    bool Execute(QPoint APos, QString &fs);

    TTextStyle Style() const;
    void SetStyle(TTextStyle AStyle);
    QLineEdit *TextEdit() const { return edText; }
    QPushButton *CharTableButton() const { return btChars; }

private:
    QButtonGroup *FStyles = nullptr;
    QLineEdit *edText = nullptr;
    QPushButton *btChars = nullptr;
};

bool ExecuteTextFormatDialog(QPoint APos, QString &fs);
