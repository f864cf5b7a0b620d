#include "version.h"

#include <cstdio>

int main(int, char **)
{
    std::printf("Tavex %s\n"
                "The main window is not built yet. The sheet model, numerics and file formats are being\n"
                "built first; see README.md for what works today.\n",
                qPrintable(TavexVersion()));
    return 0;
}
