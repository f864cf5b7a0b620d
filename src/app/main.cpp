#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/controls/progress.h"
#include "app/cursors.h"
#include "app/langutils.h"
#include "app/mainwindow.h"
#include "app/msgbox.h"
#include "app/progversion.h"
#include "app/viewwindow.h"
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
    int result;
    {
        // The main window first (it reads the settings and owns the sheet), then the view window,
        // which draws the main window's sheet. Showing the main window places both and opens the
        // start sheet; the view goes first at the end, as it paints the sheet the main window frees.
        TfrmSheet frmSheet(cmd);
        TfrmView frmView(&frmSheet);
        frmSheet.SetViewWindow(&frmView);
        frmSheet.show();
        result = app.exec();
    }
    // A cancelled import may still be reading; it ends before the program does.
    TProgressJob::WaitForCancelled();
    SetMessages(nullptr);
    return result;
}
