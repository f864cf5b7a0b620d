#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/cursors.h"
#include "app/historylist.h"
#include "app/langutils.h"
#include "app/msgbox.h"
#include "app/progversion.h"
#include "app/settings.h"
#include "model/translate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {
void print(FILE *to, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), to);
}
} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const TCommandLine cmd = ParseCommandLine(args);

    // Help and version work without a display, so they need no GUI application.
    if (cmd.Help || cmd.Version) {
        QCoreApplication core(argc, argv);
        SetAppPaths(DetermineAppPaths());
        InitLanguage(cmd, AppPaths());
        if (cmd.Help)
            print(stdout, ProgVersName() + QStringLiteral("\n\n") +
                              CommandLineHelp(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
        else
            print(stdout, ProgVersName() + QLatin1Char('\n'));
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavex"));
    QApplication::setApplicationVersion(ProgFileVersion());
    SetAppPaths(DetermineAppPaths());
    InitLanguage(cmd, AppPaths());
    for (const QString &option : cmd.Unknown)
        print(stderr, SafeFormat(_("Unknown option ignored: %1"), {option}) + QLatin1Char('\n'));

    TBoxMessages messages;
    SetMessages(&messages);
    RegisterCustomCursors();
    THistoryList sheetList;
    const TStartup start = PrepareStart(cmd, AppPaths(), sheetList);

    // Until the program's windows exist, the start stops after reading the settings.
    print(stdout, ProgVersName() + QLatin1Char('\n') + SafeFormat(_("Settings file: %1"), {start.IniName}) +
                      QLatin1Char('\n') +
                      SafeFormat(_("Language: %1"), {LanguageState().Code.isEmpty() ? _("System default")
                                                                                    : LanguageState().Code}) +
                      QLatin1Char('\n') + _("The main window is not built yet.") + QLatin1Char('\n'));
    const QString sheet = StartSheetName(start);
    if (!sheet.isEmpty())
        print(stdout, SafeFormat(_("Sheet to open: %1"), {sheet}) + QLatin1Char('\n'));
    SetMessages(nullptr);
    return 0;
}
