/*
 * Carries the program's settings from the settings file into a TStartup record at start and back
 * into the file at the end. PrepareStart fills the record, makes the sheet preferences the
 * defaults for new sheets and loads the colour dialog's slots; StartSheetName and SaveSettings
 * work from that record. Custom colours travel as one text. ApplyCustomColors and
 * CollectCustomColors share a table of empty slots, so the list has to be applied before it is
 * collected, or empty slots come back as white.
 */
#include "app/settings.h"

#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/historylist.h"
#include "app/inifile.h"
#include "app/progversion.h"
#include "model/messages.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {
const QString globalSection = QStringLiteral("Global");
const QString historySection = QStringLiteral("History");

// Slots that were empty when the list was handed over; the dialog shows them white.
std::array<bool, 16> &emptySlots()
{
    static std::array<bool, 16> empty{};
    return empty;
}
} // namespace

// The fallback for a missing key is the initial value from TGlobalSettings, so a new default
// belongs in the struct and not here.
TGlobalSettings ReadGlobalSettings(const TIniFile &ini)
{
    TGlobalSettings g;
    g.Printer = ini.ReadString(globalSection, QStringLiteral("Printer"), g.Printer);
    g.Left = ini.ReadInteger(globalSection, QStringLiteral("Left"), g.Left);
    g.Top = ini.ReadInteger(globalSection, QStringLiteral("Top"), g.Top);
    g.Width = ini.ReadInteger(globalSection, QStringLiteral("Width"), g.Width);
    g.Height = ini.ReadInteger(globalSection, QStringLiteral("Height"), g.Height);
    g.LastSheet = ini.ReadString(globalSection, QStringLiteral("LastSheet"), g.LastSheet);
    g.EpsDirectory = ini.ReadString(globalSection, QStringLiteral("EpsDirectory"), g.EpsDirectory);
    g.ExportDirectory = ini.ReadString(globalSection, QStringLiteral("ExportDirectory"), g.ExportDirectory);
    g.PngResolution =
        std::clamp(ini.ReadInteger(globalSection, QStringLiteral("PngResolution"), g.PngResolution),
                   MinPngResolution, MaxPngResolution);
    // Only a stored 1 selects inches; any other number gives metric.
    g.Unit = ini.ReadInteger(globalSection, QStringLiteral("Unit"), 0) == 1 ? puInch : puMetric;
    g.CustomColors = ini.ReadString(globalSection, QStringLiteral("CustomColors"), g.CustomColors);
    return g;
}

void WriteGlobalSettings(TIniFile &ini, const TGlobalSettings &g)
{
    ini.WriteString(globalSection, QStringLiteral("Program"), QStringLiteral("Tavex"));
    ini.WriteString(globalSection, QStringLiteral("Version"), ProgFileVersion());
    ini.WriteString(globalSection, QStringLiteral("Printer"), g.Printer);
    ini.WriteInteger(globalSection, QStringLiteral("Left"), g.Left);
    ini.WriteInteger(globalSection, QStringLiteral("Top"), g.Top);
    ini.WriteInteger(globalSection, QStringLiteral("Width"), g.Width);
    ini.WriteInteger(globalSection, QStringLiteral("Height"), g.Height);
    ini.WriteString(globalSection, QStringLiteral("LastSheet"), g.LastSheet);
    ini.WriteString(globalSection, QStringLiteral("EpsDirectory"), g.EpsDirectory);
    ini.WriteString(globalSection, QStringLiteral("ExportDirectory"), g.ExportDirectory);
    ini.WriteInteger(globalSection, QStringLiteral("PngResolution"), g.PngResolution);
    ini.WriteInteger(globalSection, QStringLiteral("Unit"), int(g.Unit));
    ini.WriteString(globalSection, QStringLiteral("CustomColors"), g.CustomColors);
}

// All slots start as clNone, and an entry that does not fit is skipped without touching the
// others; of two valid entries for one slot the later wins. "ColorB=FF" gives slot 1 the value
// 255, which is pure red, since red is the low byte.
TCustomColors ParseCustomColors(const QString &text)
{
    TCustomColors colors;
    colors.fill(clNone);
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Eight characters are the least: "Color", the slot letter, "=" and one digit. The test
        // comes first, so that item[5] and item[6] exist.
        const QString item = part.trimmed();
        // "ColorX=hex"
        if (item.size() < 8 || !item.startsWith(QLatin1String("Color"), Qt::CaseInsensitive) ||
            item[6] != QLatin1Char('='))
            continue;
        const int slot = item[5].toUpper().unicode() - 'A';
        if (slot < 0 || slot >= 16)
            continue;
        bool ok = false;
        const qulonglong v = item.mid(7).toULongLong(&ok, 16);
        // The empty mark "FFFFFFFF" is a valid number but above 0xFFFFFF, so its slot keeps
        // clNone.
        if (ok && v <= 0xFFFFFF)
            colors[size_t(slot)] = TColor(v);
    }
    return colors;
}

QString FormatCustomColors(const TCustomColors &colors)
{
    QStringList parts;
    for (int i = 0; i < 16; ++i) {
        const TColor c = colors[size_t(i)];
        // Three digits are the minimum, not the full length: red 255 becomes "0FF", pure blue
        // "FF0000". ParseCustomColors takes either.
        const QString hex =
            c < 0 ? QStringLiteral("FFFFFFFF")
                  : QStringLiteral("%1").arg(uint(c) & 0xFFFFFFu, 3, 16, QLatin1Char('0')).toUpper();
        parts << QStringLiteral("Color") + QChar(u'A' + i) + QLatin1Char('=') + hex;
    }
    return parts.join(QLatin1Char(','));
}

void ApplyCustomColors(const QString &text)
{
    const TCustomColors colors = ParseCustomColors(text);
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i) {
        const TColor c = colors[size_t(i)];
        // The dialog has no empty slot, so the flag remembers that the white set here stands for
        // none.
        emptySlots()[size_t(i)] = c < 0;
        QColorDialog::setCustomColor(i, c < 0 ? QColor(Qt::white)
                                              : QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
}

QString CollectCustomColors()
{
    TCustomColors colors;
    for (int i = 0; i < 16; ++i) {
        const QColor q = i < QColorDialog::customCount() ? QColorDialog::customColor(i) : QColor(Qt::white);
        const TColor c = TColor(q.red() | (q.green() << 8) | (q.blue() << 16));
        // White in a slot that was empty counts as still empty, even if the user picked white
        // there. Once another colour is found in the slot its flag is cleared, and a later white
        // is stored as a real colour.
        colors[size_t(i)] = (emptySlots()[size_t(i)] && c == clWhite) ? clNone : c;
        if (c != clWhite)
            emptySlots()[size_t(i)] = false;
    }
    return FormatCustomColors(colors);
}

QPoint MainWindowPosition(const QRect &viewFrame, const TGlobalSettings &g)
{
    int left = g.Left, top = g.Top;
    const QPoint topLeft(left, top);
    // With the stored place 50, 60 and the size 471 by 451 this corner is 521, 511. A view frame
    // at 100, 100 of 622 by 563 covers it, so the window goes to 732, 100.
    const QPoint bottomRight(left + g.Width, top + g.Height);
    if (left < 0 || viewFrame.contains(topLeft) || viewFrame.contains(bottomRight)) {
        left = viewFrame.x() + viewFrame.width() + 10;
        top = viewFrame.y();
    }
    if (top < 0)
        top = viewFrame.y();
    return {left, top};
}

TStartup PrepareStart(const TCommandLine &cmd, const TAppPaths &paths, THistoryList &history)
{
    TStartup s;
    // The built-in records come first because the reads below replace only what the file holds.
    s.UserSheet = ProgramDefaults();
    s.IniName = SettingsFileName(cmd, paths.AppPath, ProgramBaseName());
    const TIniFile ini(s.IniName);
    s.Global = ReadGlobalSettings(ini);
    ReadSheetPreferences(ini, false, s.UserSheet.MetricSheet);
    ReadSheetPreferences(ini, true, s.UserSheet.InchSheet);
    // A folder or a missing file is ignored. The absolute path keeps the name valid if the current
    // folder changes later.
    if (!cmd.SheetName.isEmpty() && QFileInfo(cmd.SheetName).isFile())
        s.CmdName = QFileInfo(cmd.SheetName).absoluteFilePath();
    history.SetMaxLen(25);
    history.LoadFromIni(ini, historySection);
    // Has to follow both reads, or new sheets would start from the built-in values.
    ApplyDefaultSheet(s.UserSheet);
    ApplyCustomColors(s.Global.CustomColors);
    return s;
}

QString StartSheetName(const TStartup &start)
{
    // PrepareStart has already checked this name; LastSheet comes straight from the settings and
    // is checked here.
    if (!start.CmdName.isEmpty())
        return start.CmdName;
    if (!start.Global.LastSheet.isEmpty() && QFileInfo(start.Global.LastSheet).isFile())
        return start.Global.LastSheet;
    return QString();
}

// Writes the record as it stands and gathers nothing itself: the caller first puts the current
// window place, last sheet and the text of CollectCustomColors into start. IniName is the file
// PrepareStart read.
bool SaveSettings(const TStartup &start, const THistoryList &history)
{
    TIniFile ini(start.IniName);
    WriteSheetPreferences(ini, false, start.UserSheet.MetricSheet);
    WriteSheetPreferences(ini, true, start.UserSheet.InchSheet);
    WriteGlobalSettings(ini, start.Global);
    history.SaveToIni(ini, historySection, true);
    if (ini.UpdateFile())
        return true;
    Messages().Error(ini.ErrorText());
    return false;
}
