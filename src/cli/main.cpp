// tavex-cli: batch work without a window: export, convert and describe sheets, plot column data.
// Exit codes: 0 done, 1 the work failed (the reason is on stderr), 2 the command line is wrong.
#include "cli/plotcommand.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/printtargets.h"
#include "render/pstarget.h"
#include "version.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// Turns the command line into one run of one command and hands the outcome back as the exit code.
// main answers --version and --help before the application object exists, passes plot on with its
// own words, and has ParseArgs fill a TArgs for the other commands. These check their arguments
// first, then load a sheet through LoadSheet and write a file or print a listing. One
// TStderrMessages serves the whole run; LoadSheet and Export compare its error count before and
// after a step, so an error that no return value reports still gives exFailed.
enum { exOk = 0, exFailed = 1, exUsage = 2 };

// Qt's own warnings (a missing runtime folder, font fallbacks) say nothing about the sheet and would
// bury the program's messages on stderr; only the serious ones stay.
void QuietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // Debug, info and warning messages are dropped here. Qt still ends the program after a fatal
    // message once the handler returns.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

const char *const UsageText =
    "Usage:\n"
    "  tavex-cli export SHEET.xtv -o OUT.eps|OUT.pdf|OUT.svg|OUT.png [--dpi N]\n"
    "      draw the sheet at its true size; --dpi sets the PNG resolution (default 150)\n"
    "  tavex-cli convert IN.xtv|IN.xml -o OUT.xtv|OUT.xml\n"
    "      load a sheet and save it again (.xml is the plain source file without images)\n"
    "  tavex-cli info SHEET.xtv\n"
    "      list the charts and their items: index, type, ID, description, data count\n";

void PrintUsage(FILE *out)
{
    std::fputs(UsageText, out);
    std::fputs(PlotUsageText, out);
    std::fputs("  tavex-cli --help | --version\n", out);
}

// Returns the exit code so that a caller can print the reason and leave in one statement. The
// usage goes to stderr here, which keeps stdout empty for scripts that read it.
int UsageError(const QString &text)
{
    std::fprintf(stderr, "tavex-cli: %s\n", qPrintable(text));
    PrintUsage(stderr);
    return exUsage;
}

// Messages of the model go to stderr; whether any error came decides the exit code.
class TStderrMessages final : public IMessages
{
public:
    void Error(const QString &text) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        ++Errors;
    }
    void Information(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool Confirm(const QString &text) override
    {
        // Nobody is there to answer; No keeps everything as it is.
        std::fprintf(stderr, "%s\n", qPrintable(text));
        return false;
    }
    // Only counts up and is not reset between steps, so a step's own errors are the difference to
    // a value taken before it.
    int Errors = 0;
};

struct TArgs
{
    QString Command;
    QStringList Files;
    QString Output;
    // Empty when the option was not given, which is not the same as the default: export to PDF
    // with --dpi 150 is refused, without --dpi it runs.
    std::optional<int> Dpi;
};

// Parses the words after the program name; returns an error text, or an empty one.
QString ParseArgs(const QStringList &words, TArgs &args)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &w = words[i];
        // Takes the next word as the option's value and moves i onto it, so the loop does not read
        // it again as a command or file. w refers to the list's element and still names the option
        // after i has moved.
        auto value = [&](const QString &name, QString &out) -> QString {
            if (i + 1 >= words.size())
                return QStringLiteral("%1 needs a value").arg(name);
            out = words[++i];
            return {};
        };
        QString dpiText;
        bool haveDpi = false;
        if (w == QLatin1String("-o") || w == QLatin1String("--output")) {
            if (!args.Output.isEmpty())
                return QStringLiteral("only one output file");
            if (QString e = value(w, args.Output); !e.isEmpty())
                return e;
        } else if (w.startsWith(QLatin1String("--output="))) {
            // 9 is the length of "--output="; the 6 for "--dpi=" below is found the same way.
            args.Output = w.mid(9);
        } else if (w == QLatin1String("--dpi")) {
            if (QString e = value(w, dpiText); !e.isEmpty())
                return e;
            haveDpi = true;
        } else if (w.startsWith(QLatin1String("--dpi="))) {
            dpiText = w.mid(6);
            haveDpi = true;
        } else if (w.startsWith(u'-') && w.size() > 1) {
            // A lone "-" does not get here and counts as a plain word. "--" does get here, so a
            // file name with a leading dash has to be written with a path, as ./-a.xtv.
            return QStringLiteral("unknown option %1").arg(w);
        } else if (args.Command.isEmpty()) {
            // The first plain word is the command wherever the options stand: "-o a.pdf export
            // b.xtv" gives the command export and the file b.xtv.
            args.Command = w;
        } else {
            args.Files << w;
        }
        // Both spellings of --dpi meet here for one check. 10 and 2400 pass; 9, 2401, "150.5" and
        // an empty text are refused. When the option is repeated, the last value counts.
        if (haveDpi) {
            bool ok = false;
            const int dpi = dpiText.toInt(&ok);
            if (!ok || dpi < 10 || dpi > 2400)
                return QStringLiteral("--dpi takes a whole number from 10 to 2400");
            args.Dpi = dpi;
        }
    }
    return {};
}

QString Suffix(const QString &name)
{
    // Only the part after the last dot, in lower case: "Plot.PDF" gives "pdf". A name without a
    // dot gives an empty text, which export and convert refuse as an output.
    return QFileInfo(name).suffix().toLower();
}

// Loads a sheet file (.xml: the plain source file). False after the error was shown.
bool LoadSheet(TSheet &sheet, const QString &name, TStderrMessages &msgs)
{
    const int before = msgs.Errors;
    const bool exists =
        Suffix(name) == QLatin1String("xml") ? sheet.LoadFromSourceFile(name) : sheet.LoadFromFile(name);
    if (!exists) {
        msgs.Error(_("Error reading file: ") + name);
        return false;
    }
    // A load can return true and still have reported errors on the way; these count as a failed
    // load too.
    return !sheet.LoadFailed() && msgs.Errors == before;
}

int Export(const TArgs &args, TStderrMessages &msgs)
{
    if (args.Files.size() != 1 || args.Output.isEmpty())
        return UsageError(QStringLiteral("export needs one sheet file and -o OUT"));
    const QString out = args.Output;
    const QString kind = Suffix(out);
    static const QStringList kinds = {QStringLiteral("eps"), QStringLiteral("pdf"), QStringLiteral("svg"),
                                      QStringLiteral("png")};
    if (!kinds.contains(kind))
        return UsageError(QStringLiteral("the output file must end in .eps, .pdf, .svg or .png"));
    if (args.Dpi && kind != QLatin1String("png"))
        return UsageError(QStringLiteral("--dpi applies to PNG output only"));
    TSheet sheet;
    if (!LoadSheet(sheet, args.Files[0], msgs))
        return exFailed;
    // Taken after the load, so that only errors from drawing count. The picture may already be
    // written when such an error turns the exit code into 1.
    const int before = msgs.Errors;
    QString error;
    bool ok = true;
    if (kind == QLatin1String("eps")) {
        ok = ExportSheetEps(sheet, out, error);
    } else if (kind == QLatin1String("pdf")) {
        ok = ExportSheetPdf(sheet, out, error);
    } else if (kind == QLatin1String("svg")) {
        ok = ExportSheetSvg(sheet, out, error);
    } else {
        // UsageText names the same default of 150; change both together.
        ok = ExportSheetPng(sheet, out, args.Dpi.value_or(150), error);
    }
    if (!ok) {
        msgs.Error(error);
        return exFailed;
    }
    // A computation that failed on the way (a fit, a formula) leaves its item out of the picture.
    return msgs.Errors == before ? exOk : exFailed;
}

int Convert(const TArgs &args, TStderrMessages &msgs)
{
    if (args.Files.size() != 1 || args.Output.isEmpty())
        return UsageError(QStringLiteral("convert needs one sheet file and -o OUT"));
    const QString kind = Suffix(args.Output);
    if (kind != QLatin1String("xtv") && kind != QLatin1String("xml"))
        return UsageError(QStringLiteral("the output file must end in .xtv or .xml"));
    TSheet sheet;
    if (!LoadSheet(sheet, args.Files[0], msgs))
        return exFailed;
    // The format reads such values as defaults, so converting is no failure; but the output then
    // holds the defaults, which the user has to hear about, once and not once per value.
    if (sheet.UnreadValues() > 0)
        msgs.Information(SafeFormat(_("%1 value(s) in %2 could not be read and were read as defaults"),
                                    {QString::number(sheet.UnreadValues()), args.Files[0]}));
    // The output's suffix alone picks the format, so .xml to .xtv, the reverse and the same format
    // again all work.
    const bool ok =
        kind == QLatin1String("xml") ? sheet.SaveToSourceFile(args.Output) : sheet.SaveToFile(args.Output);
    return ok ? exOk : exFailed;
}

QString DataCount(TChartItem *item)
{
    // The casts rely on ItemType matching the object's class. A type without a case of its own
    // shows "-".
    switch (item->ItemType()) {
    case itCurve:
        return QString::number(static_cast<TCurveItem *>(item)->DataTable.Count);
    case itGraph:
        return QString::number(static_cast<TGraphItem *>(item)->DataTable.Count);
    case itImage: {
        const QImage &img = static_cast<TImageItem *>(item)->Image();
        return QStringLiteral("%1x%2").arg(img.width()).arg(img.height());
    }
    default:
        return QStringLiteral("-");
    }
}

int Info(const TArgs &args, TStderrMessages &msgs)
{
    // The listing goes to stdout, so an output file or a resolution is refused instead of being
    // ignored.
    if (args.Files.size() != 1 || !args.Output.isEmpty() || args.Dpi)
        return UsageError(QStringLiteral("info needs one sheet file and no options"));
    TSheet sheet;
    if (!LoadSheet(sheet, args.Files[0], msgs))
        return exFailed;
    const bool inch = sheet.PlotUnit() == puInch;
    QString text = QStringLiteral("Sheet %1: %2 x %3 %4\n")
                       .arg(QFileInfo(args.Files[0]).fileName())
                       .arg(sheet.Size().Width, 0, 'g', 6)
                       .arg(sheet.Size().Height, 0, 'g', 6)
                       .arg(inch ? QStringLiteral("in") : QStringLiteral("cm"));
    // Counts only the charts that are listed, while c also runs over deleted ones: with chart 0
    // deleted, the chart at c = 1 is printed as "Chart 0". itemIndex does the same for items.
    int chartIndex = 0;
    for (int c = 0; c < sheet.ChartCount(); ++c) {
        TChart *chart = sheet.GetChart(c);
        if (!chart || chart->Deleted())
            continue;
        text +=
            QStringLiteral("Chart %1\tID %2\t%3 items\n").arg(chartIndex++).arg(chart->ChartID()).arg([&] {
                int n = 0;
                // Adds 1 for each item not deleted, the same test as in the loop below, so the
                // count equals the number of rows that follow.
                for (int i = 0; i < chart->ItemCount(); ++i)
                    n += !chart->GetChartItem(i)->Deleted();
                return n;
            }());
        int itemIndex = 0;
        for (int i = 0; i < chart->ItemCount(); ++i) {
            TChartItem *item = chart->GetChartItem(i);
            if (item->Deleted())
                continue;
            QString desc = item->Description();
            // Tabs separate the columns and a line break ends the row, so neither may remain
            // inside a description.
            desc.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
            text += QStringLiteral("  %1\t%2\t%3\t%4\t%5\n")
                        .arg(itemIndex++)
                        .arg(ItemTypeName(item->ItemType()))
                        .arg(item->ItemID())
                        .arg(desc)
                        .arg(DataCount(item));
        }
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return exOk;
}

} // namespace

int main(int argc, char **argv)
{
    // Both words are recognised only in first place; "export --help" ends in ParseArgs as an
    // unknown option.
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tavex-cli %s\n", qPrintable(TavexVersion()));
        return exOk;
    }
    if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
        PrintUsage(stdout);
        return exOk;
    }
    // Fonts and metrics need a GUI application, a window system does not.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object, whose construction can already produce such
    // warnings.
    qInstallMessageHandler(QuietQtMessages);
    QGuiApplication app(argc, argv);
    TStderrMessages msgs;
    TScopedMessages scoped(&msgs);

    // Taken from the application and not from argv, because Qt removes the options it handles
    // itself, such as -platform, which ParseArgs would refuse.
    const QStringList words = app.arguments().mid(1);
    // plot has options of its own.
    if (!words.isEmpty() && words[0] == QLatin1String("plot"))
        return RunPlotCommand(words.mid(1));
    TArgs args;
    if (const QString e = ParseArgs(words, args); !e.isEmpty())
        return UsageError(e);
    if (args.Command.isEmpty())
        return UsageError(QStringLiteral("no command given"));
    if (args.Command == QLatin1String("export"))
        return Export(args, msgs);
    if (args.Command == QLatin1String("convert"))
        return Convert(args, msgs);
    if (args.Command == QLatin1String("info"))
        return Info(args, msgs);
    return UsageError(QStringLiteral("unknown command %1").arg(args.Command));
}
