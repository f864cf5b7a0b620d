// The preferred sheet properties: one record per unit, kept in the settings file and in sheet
// preference files (".tsh") in the sections [MetricPreferences] and [InchPreferences].
#pragma once

#include "model/types.h"

#include <QString>

class TIniFile;

struct TDefaultSheet
{
    TSheetProperties MetricSheet;
    TSheetProperties InchSheet;

    TSheetProperties &operator[](TPlotUnit u) { return u == puInch ? InchSheet : MetricSheet; }
    const TSheetProperties &operator[](TPlotUnit u) const { return u == puInch ? InchSheet : MetricSheet; }
    bool operator==(const TDefaultSheet &) const = default;
};

// The program's built-in records of both units, whatever the user has made the defaults since.
const TDefaultSheet &ProgramDefaults();

// Makes both records the defaults that new sheets start from.
void ApplyDefaultSheet(const TDefaultSheet &sheet);

QString PreferenceSection(bool inch);

// Reads the section of the unit into props; keys that are missing (or hold no valid value) keep
// what props holds, except PageFormat (user-defined) and Bold/Italic (off). Without the section
// nothing changes and the result is false.
bool ReadSheetPreferences(const TIniFile &ini, bool inch, TSheetProperties &props);
bool ReadSheetPreferences(const QString &fileName, bool inch, TSheetProperties &props);

// Writes the section of the unit; other sections and keys stay. Lengths are stored as whole
// hundredths of the unit, rounded half to even.
void WriteSheetPreferences(TIniFile &ini, bool inch, const TSheetProperties &props);
// Returns false, after reporting the reason through Messages(), when the file cannot be written.
bool WriteSheetPreferences(const QString &fileName, bool inch, const TSheetProperties &props);
