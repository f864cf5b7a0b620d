/*
 * Moves sheet properties between a TSheetProperties record and one section of an ini file per
 * unit. Reading goes through TReader, whose typed methods change their target only when the key
 * holds a usable value, so the caller's record supplies the fallbacks. Writing uses the same key
 * names and stores lengths as whole hundredths, which the reader divides by 100 again. A key added
 * on one side needs its counterpart on the other. The overloads with a file name wrap those
 * working on an open TIniFile.
 */
#include "app/sheetprefs.h"

#include "app/inifile.h"
#include "model/messages.h"

#include <cmath>

namespace {
// A tie goes to the even neighbour: 0.125 gives 12 and 0.375 gives 38. A length that is not finite
// or whose hundredths exceed 2.0e9 is stored as 0, because converting it to int could be
// undefined.
int hundredths(double length)
{
    // nearbyint rounds half to even in the default rounding mode.
    const double v = std::nearbyint(length * 100.0);
    if (!std::isfinite(v) || std::fabs(v) > 2.0e9)
        return 0;
    return int(v);
}

// Keeps a reference to the ini file, which therefore has to outlive the reader.
class TReader
{
public:
    TReader(const TIniFile &ini, const QString &section) : FIni(ini), FSection(section) {}

    // The key is read as text, so that a malformed number can be told from a real one: "12abc"
    // returns false and leaves value alone. The other typed methods rely on this and use their
    // uninitialised v only after true.
    bool integer(const char *key, int &value) const
    {
        const QString k = QLatin1String(key);
        if (!FIni.ValueExists(FSection, k))
            return false;
        bool ok = false;
        const int v = FIni.ReadString(FSection, k, QString()).toInt(&ok);
        if (ok)
            value = v;
        return ok;
    }
    void length(const char *key, double &value) const
    {
        int v;
        // A stored 1250 becomes 12.5. The divisor has to match the factor in hundredths.
        if (integer(key, v))
            value = v / 100.0;
    }
    void color(const char *key, TColor &value) const
    {
        int v;
        if (integer(key, v))
            value = v;
    }
    void boolean(const char *key, bool &value) const
    {
        int v;
        if (integer(key, v))
            value = v != 0;
    }
    // An ordinal outside the enumeration would later index past a table: such a value is ignored.
    template<class E>
    void ordinal(const char *key, E &value, int count) const
    {
        int v;
        if (integer(key, v) && v >= 0 && v < count)
            value = E(v);
    }
    QString text(const char *key, const QString &def) const
    {
        return FIni.ReadString(FSection, QLatin1String(key), def);
    }

private:
    const TIniFile &FIni;
    QString FSection;
};
} // namespace

const TDefaultSheet &ProgramDefaults()
{
    // The order of the struct's members counts here: metric first, then inch. The records are
    // built once, at the first call.
    static const TDefaultSheet defaults{BuiltInSheetProperties(puMetric), BuiltInSheetProperties(puInch)};
    return defaults;
}

void ApplyDefaultSheet(const TDefaultSheet &sheet)
{
    SetDefaultSheetProperties(puMetric, sheet.MetricSheet);
    SetDefaultSheetProperties(puInch, sheet.InchSheet);
}

QString PreferenceSection(bool inch)
{
    return inch ? QStringLiteral("InchPreferences") : QStringLiteral("MetricPreferences");
}

bool ReadSheetPreferences(const TIniFile &ini, bool inch, TSheetProperties &p)
{
    // A file of the other unit only, or a settings file written before any inch sheet: the rule
    // for missing keys would still turn the format into "User defined" and drop Bold and Italic.
    if (!ini.SectionExists(PreferenceSection(inch)))
        return false;
    const TReader r(ini, PreferenceSection(inch));
    r.color("Background", p.FBakColor);
    // Set before the read, so that a missing or unknown format ends as user-defined and the sheet
    // keeps its width and height as a free size.
    p.FPageFormat = pfUser;
    r.ordinal("PageFormat", p.FPageFormat, PageFormatCount);
    r.length("Width", p.FSize.Width);
    r.length("Height", p.FSize.Height);
    r.length("Left", p.FMargin.Left);
    r.length("Bottom", p.FMargin.Bottom);
    r.length("Right", p.FMargin.Right);
    r.length("Top", p.FMargin.Top);
    r.color("ChartColor", p.FChartColor);
    r.length("ChartSpace", p.FChartSpace);
    r.length("AxisSpace", p.FAxisSpace);
    r.length("AxisLine", p.FAxLnWidth);
    r.length("AxisTickMark", p.FTickLength);
    r.length("LabelSize", p.FLabSize);
    r.length("CaptionSize", p.FCapSize);
    r.length("LabelDist", p.FLabDist);
    r.length("CaptionDistance", p.FCapDist);
    r.boolean("AxisFrame", p.FAxisFrame);
    p.FPlotFont.FontName = r.text("FontName", p.FPlotFont.FontName);
    r.length("FontSize", p.FPlotFont.FontSize);
    // These start as false instead of the record's own styles, so a missing key switches the style
    // off.
    bool bold = false, italic = false;
    r.boolean("Bold", bold);
    r.boolean("Italic", italic);
    // Clears the whole set first; no style from the earlier record survives.
    p.FPlotFont.FontStyle = TFontStyles();
    p.FPlotFont.FontStyle.set(fsBold, bold);
    p.FPlotFont.FontStyle.set(fsItalic, italic);
    r.color("FontColor", p.FPlotFont.FontColor);
    // The count is the last accepted enumerator plus one. An enumerator added behind ftFixed would
    // be ignored until this limit moves; the same goes for lsDotted and stNone below.
    r.ordinal("FontType", p.FPlotFont.FontType, int(ftFixed) + 1);
    r.length("LineWidth", p.FLineWidth);
    r.ordinal("LineStyle", p.FLineStyle, int(lsDotted) + 1);
    r.color("LineColor", p.FLineColor);
    r.color("FillColor", p.FFillColor);
    r.length("SymbolSize", p.FSymSize);
    r.ordinal("SymbolStyle", p.FSymType, int(stNone) + 1);
    r.color("SymbolColor", p.FSymColor);
    int sep;
    // The separator is stored as its character code, 44 for a comma. Zero and codes beyond one
    // UTF-16 unit keep the old separator.
    if (r.integer("DecSeparator", sep) && sep > 0 && sep <= 0xFFFF)
        p.FDecSep = char16_t(sep);
    return true;
}

bool ReadSheetPreferences(const QString &fileName, bool inch, TSheetProperties &props)
{
    // The temporary file object lives until the call returns, long enough for the reader's
    // reference to it.
    return ReadSheetPreferences(TIniFile(fileName), inch, props);
}

// Does not call UpdateFile; the caller does that once all its sections are written. Enumerations
// go out as their numbers, so reordering one would change the meaning of files already saved.
void WriteSheetPreferences(TIniFile &ini, bool inch, const TSheetProperties &p)
{
    const QString s = PreferenceSection(inch);
    // Anything finer than a hundredth is lost on the way: 12.346 is stored as 1235 and comes back
    // as 12.35.
    auto length = [&](const char *key, double v) { ini.WriteInteger(s, QLatin1String(key), hundredths(v)); };
    auto integer = [&](const char *key, int v) { ini.WriteInteger(s, QLatin1String(key), v); };
    integer("Background", p.FBakColor);
    integer("PageFormat", p.FPageFormat);
    length("Width", p.FSize.Width);
    length("Height", p.FSize.Height);
    length("Left", p.FMargin.Left);
    length("Bottom", p.FMargin.Bottom);
    length("Right", p.FMargin.Right);
    length("Top", p.FMargin.Top);
    integer("ChartColor", p.FChartColor);
    length("ChartSpace", p.FChartSpace);
    length("AxisSpace", p.FAxisSpace);
    length("AxisLine", p.FAxLnWidth);
    length("AxisTickMark", p.FTickLength);
    length("LabelSize", p.FLabSize);
    length("CaptionSize", p.FCapSize);
    length("LabelDist", p.FLabDist);
    length("CaptionDistance", p.FCapDist);
    ini.WriteBool(s, QStringLiteral("AxisFrame"), p.FAxisFrame);
    ini.WriteString(s, QStringLiteral("FontName"), p.FPlotFont.FontName);
    length("FontSize", p.FPlotFont.FontSize);
    ini.WriteBool(s, QStringLiteral("Bold"), p.FPlotFont.FontStyle.contains(fsBold));
    ini.WriteBool(s, QStringLiteral("Italic"), p.FPlotFont.FontStyle.contains(fsItalic));
    integer("FontColor", p.FPlotFont.FontColor);
    integer("FontType", p.FPlotFont.FontType);
    length("LineWidth", p.FLineWidth);
    length("SymbolSize", p.FSymSize);
    integer("LineStyle", p.FLineStyle);
    integer("LineColor", p.FLineColor);
    integer("FillColor", p.FFillColor);
    integer("SymbolStyle", p.FSymType);
    integer("SymbolColor", p.FSymColor);
    integer("DecSeparator", int(p.FDecSep));
}

bool WriteSheetPreferences(const QString &fileName, bool inch, const TSheetProperties &props)
{
    TIniFile ini(fileName);
    WriteSheetPreferences(ini, inch, props);
    if (ini.UpdateFile())
        return true;
    Messages().Error(ini.ErrorText());
    return false;
}
