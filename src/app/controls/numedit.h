// The numeric field of every dialog: a Double in fixed notation with the field's decimals and the
// user's decimal separator, limited to a range (for lengths taken from UnitRanges by the field's
// tag and the sheet's unit), with an optional up-down pair.
//
// A value set by the program is shown rounded to the field's decimals but kept exactly: reading a
// field the user did not edit gives back the value that was set, so OK without an edit changes
// nothing. Edited text is read when the user leaves the field or the dialog closes with OK and is
// kept rounded to the field's decimals, which for lengths are the hundredths a file keeps: what the
// user reads in the field is what comes back after saving or undoing. A text that is no number or
// lies outside the range is reported with the field's name and the focus goes back into the field.
#pragma once

#include "model/types.h"

#include <QLineEdit>
#include <QString>

class QToolButton;

// The user's decimal separator.
QChar UserDecimalSeparator();
// The text of a field value: fixed notation, ADecimals digits, ASeparator as decimal separator.
QString FormatFieldValue(double AValue, int ADecimals, QChar ASeparator);
// Reads a field text (surrounding blanks allowed, exponent allowed). "." and "," both stand for the
// decimal separator whatever the user's one is (ASeparator, read as well), and a number has at
// most one of them: there is no digit grouping in input. False for anything that is not a finite
// number.
bool ParseFieldText(const QString &AText, QChar ASeparator, double &AValue);
// Whether a typed character belongs in a numeric field.
bool IsNumericFieldChar(QChar AChar, QChar ASeparator);
// AValue rounded to ADecimals as a person rounds the decimal text (halves away from zero), so that
// the value is exactly what the field shows.
double RoundToDecimals(double AValue, int ADecimals);
// "<name>: range min … max" with both limits in the field's format; without a name "Range check
// error (min .. max)".
QString RangeCheckMessage(const QString &AName, double AMin, double AMax, int ADecimals, QChar ASeparator);
// What a field says under itself when it refuses a key.
QString RefusedKeyHint();
// The name of a field for messages: the text of its label without its mnemonic and its colon.
QString FieldName(const QWidget *AField);
// The step of the up-down arrows for a field of that range: about a twentieth of the range on a
// 1-2-5 scale, at least one unit of the last shown decimal and at most 1; 1 without a range.
double FieldStep(double AMin, double AMax, int ADecimals);

class TNumEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TNumEdit(QWidget *AParent = nullptr);

    // Limits and decimals; AMin == AMax means no limit.
    void SetRange(double AMin, double AMax, int ADecimals);
    // A length field: its limits come from UnitRanges(unit, tag) at every ApplyUnit.
    void SetUnitTag(int ATag) { FUnitTag = ATag; }
    int UnitTag() const { return FUnitTag; }
    void ApplyUnit(TPlotUnit AUnit);

    double Minimum() const { return FMin; }
    double Maximum() const { return FMax; }
    int Decimals() const { return FDecimals; }
    // The field's own step when one was set, else FieldStep of its range.
    double Step() const;
    void SetStep(double AStep) { FStep = AStep; }

    // The value set by the program, or the last edit that was read successfully.
    double Value() const { return FValue; }
    void SetValue(double AValue);
    // Whether the text differs from what the field showed for its value.
    bool Edited() const { return text() != FShown; }
    // Reads an edited text into the value. A text that is no number or out of range returns false;
    // with AReport the user hears a beep, reads the message and the focus returns to the field.
    bool Check(bool AReport = true);
    // One step up (positive) or down, clamped into the range.
    void StepBy(int ASteps);

signals:
    void ValueChanged(double AValue);

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;

private:
    void ShowValue();
    QChar Separator() const;

    double FValue = 0;
    double FMin = 0, FMax = 0;
    int FDecimals = 2;
    double FStep = 0; // 0: follows the range
    int FUnitTag = -1;
    QString FShown;
    bool FChecking = false; // the message box of a failed check takes the focus: no second check
};

// A field with its up-down pair beside it, as one widget for a layout.
QWidget *WithUpDown(TNumEdit *AEdit);

// Every numeric field below ARoot takes its unit range, and every label marked as a unit label
// (MarkUnitLabel) shows "cm" or "inch".
void ApplyUnit(QWidget *ARoot, TPlotUnit AUnit);
void MarkUnitLabel(QWidget *ALabel);
// Checks the edited fields below ARoot in tab order; false at the first that fails (it has the
// focus and the user read why).
bool CheckNumEdits(QWidget *ARoot);
