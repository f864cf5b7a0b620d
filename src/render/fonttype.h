// How a font family is classified (roman, swiss, fixed-pitch) and what each class stands for when
// a named family is missing: one table for the font dialogs and the canvas.
#pragma once

#include "model/types.h"

#include <QFont>
#include <QString>
#include <QStringList>

// The class of a family: known families by name (also those that are not installed, such as the
// model's default "Arial"), then a fixed-pitch family installed here, then words of the name
// ("Mono", "Serif"); anything else is swiss.
TFontType ClassifyFontFamily(const QString &AFamily);

// The style hint and the generic family that stand in for a family of the class.
QFont::StyleHint FontTypeStyleHint(TFontType AType);
QString FontTypeGenericFamily(TFontType AType);

// Families whose faces have the same character widths as AFamily, best first: Arial is drawn in
// Liberation Sans, Times New Roman in Liberation Serif, Courier New in Liberation Mono; the PostScript
// names Helvetica, Times and Courier in Nimbus Sans, Nimbus Roman and Nimbus Mono PS. Empty for any
// other name; letter case is ignored.
QStringList MetricCompatibleFamilies(const QString &AFamily);

// The family among AInstalled that shows AFamily: the family itself (as AInstalled spells it), else
// its first metric-compatible family there, else empty.
QString FontFaceAmong(const QString &AFamily, const QStringList &AInstalled);
// The same among the families installed on this system.
QString InstalledFontFace(const QString &AFamily);

// The family a canvas asks for to draw AFamily: its metric-compatible face when the family itself is
// missing, else the family as named (a name with no installed face is left to the class's fallback).
QString DrawingFontFamily(const QString &AFamily);
