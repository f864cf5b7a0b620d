#pragma once

#include <QString>

// The program's version text, e.g. "0.1.0".
QString TavexVersion();

// The address of the program's web page, chosen when the program is built; empty when the build
// has none.
QString TavexHomepage();
