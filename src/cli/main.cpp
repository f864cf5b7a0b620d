#include "version.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

static void PrintUsage(FILE *out)
{
    std::fputs("Usage: tavex-cli COMMAND [ARGS]\n"
               "  --help       show this text\n"
               "  --version    show the program's version\n",
               out);
}

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tavex-cli %s\n", qPrintable(TavexVersion()));
        return 0;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        PrintUsage(stdout);
        return 0;
    }
    PrintUsage(stderr);
    return 2;
}
