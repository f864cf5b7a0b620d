#pragma once

#include <QString>

// The program's version text, e.g. "0.1.0".
QString TavexVersion();
