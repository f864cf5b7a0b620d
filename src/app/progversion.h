// The program's display name and version texts.
#pragma once

#include <QString>

// "Tavex".
QString ProgDisplayName();
// The full four-part file version, "0.1.0.0"; stored in the settings as [Global] Version.
QString ProgFileVersion();
// The translated word "Version", a space and the file version without its last part.
QString ProgVersionText();
// Display name, " (", version text, ")".
QString ProgVersName();
// The modification date of the program file in the user's short date format.
QString ProgVersDate();
