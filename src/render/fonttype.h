// How a font family is classified (roman, swiss, fixed-pitch) and what each class stands for when
// a named family is missing: one table for the font dialogs and the canvas.
#pragma once

#include "model/types.h"

#include <QFont>
#include <QString>

// The class of a family: known families by name (also those that are not installed, such as the
// model's default "Arial"), then a fixed-pitch family installed here, then words of the name
// ("Mono", "Serif"); anything else is swiss.
TFontType ClassifyFontFamily(const QString &AFamily);

// The style hint and the generic family that stand in for a family of the class.
QFont::StyleHint FontTypeStyleHint(TFontType AType);
QString FontTypeGenericFamily(TFontType AType);
