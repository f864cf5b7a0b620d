/*
 * Turns two build-time macros into QStrings; a value defined beforehand replaces the default here.
 */
#include "version.h"

#ifndef TAVEX_VERSION
#define TAVEX_VERSION "0.1.0"
#endif

QString TavexVersion()
{
    return QStringLiteral(TAVEX_VERSION);
}

#ifndef TAVEX_HOMEPAGE
#define TAVEX_HOMEPAGE ""
#endif

QString TavexHomepage()
{
    return QStringLiteral(TAVEX_HOMEPAGE);
}
