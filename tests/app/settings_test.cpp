// The settings file: the ini reader/writer, the preference sections and [Global], the custom
// colour list, and the start/close round trip of the settings.
#include "app/apppaths.h"
#include "app/cmdline.h"
#include "app/historylist.h"
#include "app/inifile.h"
#include "app/settings.h"
#include "model/messages.h"

#include <QFile>
#include <QFileDevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "shelltest.h"

namespace {
// Drives the settings code through real files in temporary folders: most tests write an ini text
// with writeAll, let TIniFile or the sheet preference functions work on it, and compare either the
// raw text from readAll or the values read back. The sheet records start from ProgramDefaults, so
// a field that the reader leaves alone shows up as an unchanged default. ApplyDefaultSheet changes
// defaults that the whole process shares, so the tests that change them put ProgramDefaults back
// before they end. The start test chains PrepareStart, SaveSettings and further starts over one
// file, each step relying on what the earlier ones stored.
QString readAll(const QString &name)
{
    QFile f(name);
    // A file that cannot be opened gives the same empty text as an empty one, so only a comparison
    // with non-empty text proves that it was readable.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void writeAll(const QString &name, const QString &text)
{
    QFile f(name);
    // The file is opened without text mode, so CR LF in a test string reaches the disk unchanged.
    // A failed ASSERT leaves only this helper: the calling test is marked as failed but runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// The keys of a section in the file's order.
QStringList keysOf(const QString &file, const QString &section)
{
    return TIniFile(file).ReadSection(section);
}
} // namespace

TEST(IniFile, ReadsCaseInsensitivelyAndKeepsWhatItDoesNotKnow)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.ini"));
    // The input has CR LF line ends, blanks around an equals sign and a repeated key. None of
    // these is left in the text expected after UpdateFile.
    writeAll(name, QStringLiteral("; made by hand\r\n[Global]\r\nLeft = 12 \r\nName=a=b\r\nLeft=99\r\n"
                                  "[other]\r\n# note\r\nx=1\r\n"));
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("GLOBAL"), QStringLiteral("left"), 0), 12); // first of two wins
    // Only the first equals sign separates key and value; the second one belongs to the value.
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("Name"), {}), QStringLiteral("a=b"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Global"), QStringLiteral("Name"), -5), -5); // no integer
    EXPECT_EQ(ini.ReadString(QStringLiteral("Missing"), QStringLiteral("x"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("other"), QStringLiteral("x"), false));

    // Section and key are found without regard to case, and the spelling already in the file
    // stays: the result is Left=7 under [Global], not LEFT under a new [global].
    ini.WriteInteger(QStringLiteral("global"), QStringLiteral("LEFT"), 7); // changes in place
    // A line break inside a value would start a new line of the file, so it is written as a blank.
    ini.WriteString(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("two\nlines"));
    ASSERT_TRUE(ini.UpdateFile());
    // The rewritten file keeps both comment lines in their places, ends lines with LF, puts one
    // blank line between sections and appends the new section last. The second Left, with 99, is
    // gone.
    EXPECT_EQ(readAll(name),
              QStringLiteral("; made by hand\n\n[Global]\nLeft=7\nName=a=b\n\n[other]\n# note\nx=1\n\n"
                             "[New]\nk=two lines\n"));
}

TEST(IniFile, ByteOrderMarkIsNoPartOfTheFirstSection)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("bom.ini"));
    // If the mark stayed attached to the first line, that line would not begin with the bracket of
    // a section header, and the read below would return its default 0 instead of 3.
    writeAll(name, QStringLiteral("\uFEFF[Global]\nLeft=3\n"));
    EXPECT_EQ(TIniFile(name).ReadInteger(QStringLiteral("Global"), QStringLiteral("Left"), 0), 3);
}

TEST(IniFile, NeverOverwritesAFileItCouldNotRead)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("locked.ini"));
    writeAll(name, QStringLiteral("[Keep]\nall=of this\n"));
    // The file can now be written but not read. A writer that took the failed read for an empty
    // file would be able to replace the content.
    QFile::setPermissions(name, QFileDevice::WriteOwner);
    TIniFile probe(name);
    // An account such as root reads the file in spite of its permissions. The section is then
    // visible and the case under test cannot arise.
    if (probe.SectionExists(QStringLiteral("Keep")))
        GTEST_SKIP() << "running with rights that read any file";
    probe.WriteString(QStringLiteral("Global"), QStringLiteral("Left"), QStringLiteral("1"));
    EXPECT_FALSE(probe.UpdateFile());
    EXPECT_FALSE(probe.ErrorText().isEmpty());
    // Reading must be allowed again before the comparison, since readAll would otherwise return an
    // empty text.
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(readAll(name), QStringLiteral("[Keep]\nall=of this\n"));
}

TEST(IniFile, ReportsAFolderThatCannotBeWritten)
{
    // Folders cannot be made under /proc, not even by root, so the write fails whatever rights the
    // tests run with.
    TIniFile ini(QStringLiteral("/proc/no/such/folder/a.ini"));
    ini.WriteString(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    EXPECT_FALSE(ini.UpdateFile());
}

TEST(SheetPreferences, LengthsAreWholeHundredthsRoundedHalfToEven)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("p.tsh"));
    TSheetProperties p = ProgramDefaults().MetricSheet;
    // In hundredths this default is the tie 2.5, which goes down to the even 2. The 0.015 set
    // below is the tie 1.5, which goes up to 2. Rounding halves up would give 3 for the first.
    ASSERT_DOUBLE_EQ(p.FAxLnWidth, 0.025);
    p.FLineWidth = 0.015;
    p.FSymSize = 0.035; // 3.5 in binary lies a little below: 3
    // The flag chooses the section: false stands for MetricPreferences, true for InchPreferences.
    ASSERT_TRUE(WriteSheetPreferences(name, false, p));
    const TIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("MetricPreferences"), QStringLiteral("AxisLine"), {}),
              QStringLiteral("2"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("MetricPreferences"), QStringLiteral("LineWidth"), {}),
              QStringLiteral("2"));

    TSheetProperties back = ProgramDefaults().MetricSheet;
    ReadSheetPreferences(name, false, back);
    // Reading divides by 100, so what was rounded away in writing is lost: 0.025 was stored as 2
    // and returns as 0.02.
    EXPECT_DOUBLE_EQ(back.FAxLnWidth, 0.02);
    EXPECT_DOUBLE_EQ(back.FLineWidth, 0.02);
}

TEST(SheetPreferences, RoundTripKeepsEveryStoredFieldAndTheKeyOrder)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("p.tsh"));
    writeAll(name, QStringLiteral("[Other]\nkeep=1\n"));
    TSheetProperties p = ProgramDefaults().InchSheet;
    p.FPageFormat = pfLetter;
    // The sizes and margins are whole hundredths, so storing them loses nothing and the records
    // can be compared for equality.
    p.FSize = {8.5, 11};
    p.FMargin = {0.5, 0.25, 0.75, 1};
    p.FBakColor = 0x123456;
    p.FChartColor = clNone;
    p.FDecSep = u'.';
    p.FPlotFont.FontName = QStringLiteral("DejaVu Serif");
    p.FPlotFont.FontSize = 0.17;
    p.FPlotFont.FontStyle = {fsBold, fsItalic};
    p.FPlotFont.FontType = ftRoman;
    p.FPlotFont.FontColor = 255;
    p.FLineStyle = lsDotted;
    p.FSymType = stCross;
    p.FAxisFrame = false;
    p.FFillColor = 0xFF00;
    ASSERT_TRUE(WriteSheetPreferences(name, true, p));

    // The record read into starts with metric values. A field that the reader did not fill would
    // keep its metric value and differ from p wherever the two defaults differ.
    TSheetProperties back = ProgramDefaults().MetricSheet;
    ReadSheetPreferences(name, true, back);
    EXPECT_EQ(back, p);
    EXPECT_EQ(TIniFile(name).ReadString(QStringLiteral("Other"), QStringLiteral("keep"), {}),
              QStringLiteral("1"));
    // The font style, a set in the record, is stored as the two separate keys Bold and Italic.
    const QStringList expected = {
        "Background",  "PageFormat",      "Width",        "Height",     "Left",
        "Bottom",      "Right",           "Top",          "ChartColor", "ChartSpace",
        "AxisSpace",   "AxisLine",        "AxisTickMark", "LabelSize",  "CaptionSize",
        "LabelDist",   "CaptionDistance", "AxisFrame",    "FontName",   "FontSize",
        "Bold",        "Italic",          "FontColor",    "FontType",   "LineWidth",
        "SymbolSize",  "LineStyle",       "LineColor",    "FillColor",  "SymbolStyle",
        "SymbolColor", "DecSeparator"};
    EXPECT_EQ(keysOf(name, QStringLiteral("InchPreferences")), expected);
}

TEST(SheetPreferences, MissingSectionKeepsTheRecordMissingKeysClearFormatAndStyle)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tavex.ini"));
    writeAll(name,
             QStringLiteral("[MetricPreferences]\nWidth=2100\nLineStyle=9\nSymbolStyle=-1\nFontType=x\n"));
    TSheetProperties inch = ProgramDefaults().InchSheet;
    // Page format and style get values that the second read has to clear, so the clearing can be
    // seen.
    inch.FPageFormat = pfA4;
    inch.FPlotFont.FontStyle = {fsBold};
    const TSheetProperties before = inch;
    // The file has only the metric section here, so reading the inch one reports false and must
    // not touch the record.
    EXPECT_FALSE(ReadSheetPreferences(name, true, inch));
    EXPECT_EQ(inch, before);

    // A section without those keys: the format becomes "User defined" and the style plain.
    writeAll(name, QStringLiteral("[InchPreferences]\nWidth=850\n"));
    EXPECT_TRUE(ReadSheetPreferences(name, true, inch));
    // Only the width comes from the file, 850 hundredths giving 8.5. Fields other than format and
    // style keep what they held before.
    TSheetProperties expected = before;
    expected.FSize.Width = 8.5;
    expected.FPageFormat = pfUser;
    expected.FPlotFont.FontStyle = {};
    EXPECT_EQ(inch, expected);
    writeAll(name,
             QStringLiteral("[MetricPreferences]\nWidth=2100\nLineStyle=9\nSymbolStyle=-1\nFontType=x\n"));

    // Ordinals outside their enumeration and values that are no numbers are ignored.
    TSheetProperties metric = ProgramDefaults().MetricSheet;
    ReadSheetPreferences(name, false, metric);
    // The valid key in the same section is still taken, 2100 giving 21, although its neighbours
    // are rejected.
    EXPECT_DOUBLE_EQ(metric.FSize.Width, 21);
    EXPECT_EQ(metric.FLineStyle, ProgramDefaults().MetricSheet.FLineStyle);
    EXPECT_EQ(metric.FSymType, ProgramDefaults().MetricSheet.FSymType);
    EXPECT_EQ(metric.FPlotFont.FontType, ProgramDefaults().MetricSheet.FPlotFont.FontType);
}

TEST(SheetPreferences, UserRecordsBecomeTheDefaultsWhileProgramDefaultsStay)
{
    TDefaultSheet user = ProgramDefaults();
    user.MetricSheet.FSize = {30, 20};
    user.InchSheet.FDecSep = u',';
    ApplyDefaultSheet(user);
    EXPECT_EQ(DefaultSheetProperties(puMetric), user.MetricSheet);
    EXPECT_EQ(DefaultSheetProperties(puInch), user.InchSheet);
    // ProgramDefaults must not follow the user's records, or there would be nothing left to reset
    // to.
    EXPECT_DOUBLE_EQ(ProgramDefaults().MetricSheet.FSize.Width, 10);
    ApplyDefaultSheet(ProgramDefaults());
    EXPECT_EQ(DefaultSheetProperties(puMetric), BuiltInSheetProperties(puMetric));
}

TEST(CustomColors, ParseAndFormat)
{
    const QString text = QStringLiteral(
        "ColorA=FF,ColorB=FFFFFFFF,ColorC=FF00,ColorD=123,ColorE=FFFFFFFF,ColorF=FFFFFFFF,"
        "ColorG=FFFFFFFF,ColorH=FFFFFFFF,ColorI=FFFFFFFF,ColorJ=FFFFFFFF,ColorK=FFFFFFFF,ColorL=FFFFFFFF,"
        "ColorM=FFFFFFFF,ColorN=FFFFFFFF,ColorO=FFFFFFFF,ColorP=ABCDEF");
    // The letters A to P stand for slots 0 to 15, and the values are hexadecimal. FFFFFFFF marks
    // an empty slot.
    const TCustomColors c = ParseCustomColors(text);
    EXPECT_EQ(c[0], 0xFF); // red
    EXPECT_EQ(c[1], clNone);
    EXPECT_EQ(c[2], 0xFF00);
    EXPECT_EQ(c[3], 0x123);
    EXPECT_EQ(c[15], 0xABCDEF);
    // Formatting pads to at least three digits, so FF comes back as 0FF while 123 and longer
    // values are unchanged.
    EXPECT_EQ(FormatCustomColors(c),
              QString(text).replace(QStringLiteral("ColorA=FF,"), QStringLiteral("ColorA=0FF,")));
    // Garbage and an empty text give sixteen empty slots.
    for (const TColor x : ParseCustomColors(QStringLiteral("ColorZ=12,Colour=1,ColorA=xyz")))
        EXPECT_EQ(x, clNone);

    // The colour dialog keeps them for every dialog that opens; empty slots stay empty.
    ApplyCustomColors(QStringLiteral("ColorA=FF,ColorC=FFFFFF"));
    // ColorB was not named, so its slot is empty, while the white in ColorC is a real colour and
    // must not be taken for an empty slot.
    const TCustomColors back = ParseCustomColors(CollectCustomColors());
    EXPECT_EQ(back[0], 0xFF);
    EXPECT_EQ(back[1], clNone);
    EXPECT_EQ(back[2], clWhite);
}

TEST(MainWindowPlacement, MovesBesideTheViewWindowWhenCoveredOrUnset)
{
    // The window goes 10 to the right of this edge, hence x = 510, and takes the view's top, 50.
    const QRect view(100, 50, 400, 300); // right edge at 500
    struct Case
    {
        const char *name;
        // A left of -1 means that no place is stored, whatever the top says. A negative top alone
        // replaces just the top.
        int left, top;
        QPoint expected;
    } cases[] = {
        {"no stored position", -1, -1, {510, 50}},
        {"stored left only", -1, 200, {510, 50}},
        {"top-left under the view", 150, 100, {510, 50}},
        {"bottom-right under the view", 0, 0, {510, 50}},
        {"free place kept", 600, 400, {600, 400}},
        {"negative top becomes the view's", 600, -1, {600, 50}},
    };
    for (const Case &c : cases) {
        TGlobalSettings g;
        g.Left = c.left;
        g.Top = c.top;
        // With this size a window at 0, 0 reaches to about 200, 100 and so lies partly under the
        // view, which begins at 100, 50.
        g.Width = 200;
        g.Height = 100;
        EXPECT_EQ(MainWindowPosition(view, g), c.expected) << c.name;
    }
}

TEST(Startup, SettingsAreReadAtStartAndWrittenAtTheEnd)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("docs")));
    const QString sheet = dir.filePath(QStringLiteral("a.xtv"));
    writeAll(sheet, QStringLiteral("x"));
    TCommandLine cmd = ParseCommandLine({QStringLiteral("-INI:") + dir.filePath(QStringLiteral("work.ini"))});
    TAppPaths paths;
    paths.AppPath = dir.path() + QLatin1Char('/');

    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    {
        // The inner block ends the life of the first start's history and settings, so the second
        // start can know them only from the file.
        THistoryList history;
        TStartup s = PrepareStart(cmd, paths, history);
        EXPECT_EQ(s.IniName, dir.filePath(QStringLiteral("work.ini")));
        // -1 is the unset place that MainWindowPosition looks for.
        EXPECT_EQ(s.Global.Left, -1);
        EXPECT_EQ(s.Global.Width, 471);
        EXPECT_EQ(s.Global.Height, 451);
        EXPECT_EQ(s.UserSheet, ProgramDefaults());
        EXPECT_TRUE(StartSheetName(s).isEmpty());
        s.Global.Left = 20;
        s.Global.LastSheet = sheet;
        s.Global.Unit = puInch;
        s.UserSheet.InchSheet.FSize = {5, 7};
        history.AddString(sheet);
        // A blank entry is added after the sheet and therefore stands before it in the list.
        history.AddString(QStringLiteral(" "));
        ASSERT_TRUE(SaveSettings(s, history));
    }
    const TIniFile ini(dir.filePath(QStringLiteral("work.ini")));
    EXPECT_EQ(ini.Sections(), QStringList({"MetricPreferences", "InchPreferences", "Global", "History"}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Global")).mid(0, 3),
              QStringList({"Program", "Version", "Printer"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Global"), QStringLiteral("Program"), {}),
              QStringLiteral("Tavex"));
    // The blank entry is stored as a question mark, and the next start turns it back into a blank.
    EXPECT_EQ(ini.ReadString(QStringLiteral("History"), QStringLiteral("History0"), {}), QStringLiteral("?"));

    THistoryList history;
    const TStartup again = PrepareStart(cmd, paths, history);
    EXPECT_EQ(again.Global.Left, 20);
    EXPECT_EQ(again.Global.Unit, puInch);
    EXPECT_EQ(again.UserSheet.InchSheet.FSize.Height, 7);
    // PrepareStart does more than return the stored sheets: it also makes them the defaults of the
    // process.
    EXPECT_EQ(DefaultSheetProperties(puInch).FSize.Height, 7);
    EXPECT_EQ(history.Items(), QStringList({" ", sheet}));
    EXPECT_EQ(StartSheetName(again), sheet); // LastSheet exists
    EXPECT_TRUE(rec.Errors.isEmpty());
    ApplyDefaultSheet(ProgramDefaults());

    // A sheet named on the command line wins; one that does not exist is ignored.
    cmd.SheetName = dir.filePath(QStringLiteral("missing.xtv"));
    // This start reads work.ini again and so applies the user's sheets once more, which is why the
    // defaults are reset a second time at the end.
    EXPECT_TRUE(PrepareStart(cmd, paths, history).CmdName.isEmpty());
    // With LastSheet's file gone as well, neither the command line nor the settings offer a sheet
    // that exists.
    QFile::remove(sheet);
    EXPECT_TRUE(StartSheetName(PrepareStart(cmd, paths, history)).isEmpty());
    ApplyDefaultSheet(ProgramDefaults());
}
