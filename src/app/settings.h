// The settings file's [Global] section, the shared custom colour list, and the start-up and
// closing work of the main window that needs no window.
//
// The order at start: QApplication; ParseCommandLine; SetAppPaths(DetermineAppPaths());
// InitLanguage; SetMessages(a TBoxMessages); RegisterCustomCursors; then the main window creates its
// TLanguageList(ProgramDataFolder(), "Language.cfg") and THistoryList, calls PrepareStart, shows
// itself at MainWindowPosition and opens StartSheetName. At its end: SaveSettings.
#pragma once

#include "app/sheetprefs.h"
#include "model/types.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>

class TIniFile;
class THistoryList;
struct TCommandLine;
struct TAppPaths;

// The resolutions the PNG export offers: enough for a screen preview up to print shops' plates.
constexpr int MinPngResolution = 30, MaxPngResolution = 2400;

struct TGlobalSettings
{
    QString Printer;
    int Left = -1, Top = -1;
    int Width = 471, Height = 451; // client size of the main window
    QString LastSheet;
    QString EpsDirectory;
    QString ExportDirectory; // folder of the last PDF, SVG or PNG export
    int PngResolution = 150; // dots per inch of the PNG export, as last chosen
    TPlotUnit Unit = puMetric;
    QString CustomColors;
};

TGlobalSettings ReadGlobalSettings(const TIniFile &ini);
// Also writes Program and Version first.
void WriteGlobalSettings(TIniFile &ini, const TGlobalSettings &g);

// The custom colour list "ColorA=…,ColorB=…,…,ColorP=…": sixteen colours in upper-case
// hexadecimal of the colour value (blue in the high digits), "FFFFFFFF" for an empty slot
// (clNone here).
using TCustomColors = std::array<TColor, 16>;
TCustomColors ParseCustomColors(const QString &text);
QString FormatCustomColors(const TCustomColors &colors);
// Hands the list to every colour dialog that opens afterwards, and takes it back after one closed.
void ApplyCustomColors(const QString &text);
QString CollectCustomColors();

// Where the main window goes beside the view window (frame rectangle of the view window): when the
// stored Left is negative or the view covers the stored top-left or bottom-right corner, right of
// the view plus 10 pixels, top-aligned with it; a negative Top becomes the view's top.
QPoint MainWindowPosition(const QRect &viewFrame, const TGlobalSettings &g);

// What the main window prepares at its creation before any sheet or window work.
struct TStartup
{
    QString IniName; // the settings file of this run
    TGlobalSettings Global;
    TDefaultSheet UserSheet; // the user's preferred properties for new sheets
    QString CmdName;         // the sheet named on the command line, when it exists
};

// Settings file name, [Global], the preferred properties of both units (which then become the
// defaults of new sheets), the command-line sheet and the recent-files list (section [History],
// at most 25 entries).
TStartup PrepareStart(const TCommandLine &cmd, const TAppPaths &paths, THistoryList &history);

// CmdName, else LastSheet when that file exists, else empty.
QString StartSheetName(const TStartup &start);

// The closing write: both preference sections, [Global], then [History] (erased first). Returns
// false, after reporting the reason through Messages(), when the file cannot be written.
bool SaveSettings(const TStartup &start, const THistoryList &history);
