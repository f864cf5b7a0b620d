// tavex-cli run as a process, the way scripts use it: exit codes, messages, and the files it writes.
#include "model/items.h"
#include "model/sheet.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

// Readable failure messages for texts.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct TRun
{
    // Stays -1 when the tool does not start, runs into the time limit or crashes, so such a run
    // matches none of the exit codes 0, 1 and 2 that the tests expect.
    int Code = -1;
    QString Out, Err;
};

// Runs the tool without a display and without a platform chosen for it: it must pick one itself.
// A language other than the test's sets the user's locale of the run.
TRun Cli(const QStringList &args, const QString &lang = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!lang.isEmpty()) {
        // LC_ALL and LC_NUMERIC take precedence over LANG, so a value inherited from the test's
        // environment would hide the language asked for.
        env.remove(QStringLiteral("LC_ALL"));
        env.remove(QStringLiteral("LC_NUMERIC"));
        env.insert(QStringLiteral("LANG"), lang);
    }
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Pins the creation date in written files to the start of 1970, which ExportsEveryFormat looks
    // for in the EPS header.
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("0"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVEX_CLI), args);
    TRun r;
    // Two minutes at most; on a timeout or a failed start the caller gets code -1 and empty texts.
    if (!p.waitForFinished(120000))
        return r;
    // The exit code means something only after a normal exit; a crash is mapped to -1.
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

class CliTool : public ::testing::Test
{
protected:
    // Runs before each test on a new fixture object, so each test has its own directory and its
    // own sheet.xtv. The order of the Add calls matters: later tests address the X axis as item 0,
    // the Y axis as 1, and expect the curve at 2 and the text at 3.
    void SetUp() override
    {
        // A4 with one chart: two axes, a curve of five points and a text.
        TSheet s(puMetric);
        s.SetSize({21, 29.7});
        s.SetMargin(FRect(2, 2, 2, 2));
        TChart *c = s.AddChart(FloatArea(0, 0, 15, 10));
        TAxisItem *x = c->AddAxis(atHorz);
        TAxisItem *y = c->AddAxis(atVert);
        TCurveItem *curve = c->AddCurve();
        curve->SetDescription(QStringLiteral("Measured"));
        // The curve refers to its axes by item ID, so both axes must exist before it is tied to
        // them.
        curve->XAxID = x->ItemID();
        curve->YAxID = y->ItemID();
        // Gives the points (0,0), (2,1), (4,2), (6,3) and (8,4).
        // FailedComputationsAndDefaultedValuesAreReported searches the saved text for the second
        // and third, so changing them here breaks its replacements.
        for (int i = 0; i < 5; ++i)
            curve->DataTable.Data.push_back({{double(i * 2), double(i)}, {}, {}});
        // Count is a field apart from Data and has to be kept equal to the number of points
        // pushed.
        curve->DataTable.Count = 5;
        // The accented letter and the parentheses are there for the EPS export, which must encode
        // the one and escape the others.
        c->AddText(ttText)->Text = QStringLiteral("Caf\u00e9 (1)");
        ASSERT_TRUE(s.SaveToFile(Path("sheet.xtv")));
        // The serialised sheet, kept as the reference for the round trip and as the text from
        // which a damaged document is made.
        Original = s.SaveToStream();
    }
    QString Path(const char *name) const { return Dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir Dir;
    QByteArray Original;
};

TEST_F(CliTool, HelpAndVersion)
{
    const TRun help = Cli({QStringLiteral("--help")});
    EXPECT_EQ(help.Code, 0);
    EXPECT_TRUE(help.Out.contains(QLatin1String("tavex-cli export SHEET.xtv"))) << help.Out.toStdString();
    const TRun version = Cli({QStringLiteral("--version")});
    EXPECT_EQ(version.Code, 0);
    EXPECT_TRUE(version.Out.startsWith(QLatin1String("tavex-cli "))) << version.Out.toStdString();
}

TEST_F(CliTool, WrongCommandLinesExitWithTwo)
{
    const QString sheet = Path("sheet.xtv");
    // Each entry is meant to have one mistake. The two PNG cases fail on the dpi value alone,
    // since ExportsEveryFormat shows that 50 is accepted; the EPS case fails because a resolution
    // is given for a format that takes none.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("export"), sheet},
        {QStringLiteral("export"), sheet, QStringLiteral("-o")},
        {QStringLiteral("export"), sheet, QStringLiteral("-o"), Path("out.txt")},
        {QStringLiteral("export"), sheet, QStringLiteral("-o"), Path("o.png"), QStringLiteral("--dpi"),
         QStringLiteral("5")},
        {QStringLiteral("export"), sheet, QStringLiteral("-o"), Path("o.png"), QStringLiteral("--dpi=abc")},
        {QStringLiteral("export"), sheet, QStringLiteral("-o"), Path("o.eps"), QStringLiteral("--dpi=300")},
        {QStringLiteral("convert"), sheet, QStringLiteral("-o"), Path("o.eps")},
        {QStringLiteral("info"), sheet, sheet},
        {QStringLiteral("info"), sheet, QStringLiteral("-x")},
    };
    for (const QStringList &args : cases) {
        const TRun r = Cli(args);
        EXPECT_EQ(r.Code, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String("Usage:"))) << args.join(' ').toStdString();
    }
    // Both PNG cases name this file: a rejected command line must not leave output behind.
    EXPECT_FALSE(QFile::exists(Path("o.png")));
}

TEST_F(CliTool, UnreadableSheetsFailWithTheProgramsMessage)
{
    {
        QFile f(Path("broken.xtv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first four bytes are the signature of a zip entry, so the file looks like an archive
        // at its start but cannot be unpacked.
        f.write("PK\x03\x04 not really a zip archive");
    }
    for (const char *name : {"missing.xtv", "broken.xtv"}) {
        const TRun r = Cli({QStringLiteral("export"), Path(name), QStringLiteral("-o"), Path("o.eps")});
        EXPECT_EQ(r.Code, 1) << name;
        EXPECT_TRUE(r.Err.contains(QStringLiteral("Error reading file: ") + Path(name)))
            << r.Err.toStdString();
        EXPECT_FALSE(QFile::exists(Path("o.eps")));
    }
    // The sheet is readable here but the target directory does not exist: a failure while running
    // gives 1, not the 2 of a wrong command line.
    const TRun r =
        Cli({QStringLiteral("export"), Path("sheet.xtv"), QStringLiteral("-o"), Path("no/dir/o.eps")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains(QLatin1String("Error writing file: "))) << r.Err.toStdString();
}

TEST_F(CliTool, ExportsEveryFormat)
{
    for (const char *name : {"o.eps", "o.pdf", "o.svg", "o.png"}) {
        QStringList args = {QStringLiteral("export"), Path("sheet.xtv"), QStringLiteral("-o"), Path(name)};
        if (QByteArray(name).endsWith("png"))
            args << QStringLiteral("--dpi") << QStringLiteral("50");
        const TRun r = Cli(args);
        EXPECT_EQ(r.Code, 0) << name << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
    }
    QFile eps(Path("o.eps"));
    ASSERT_TRUE(eps.open(QIODevice::ReadOnly));
    const QByteArray ps = eps.readAll();
    EXPECT_TRUE(ps.startsWith("%!PS-Adobe-3.0 EPSF-3.0\r\n"));
    EXPECT_TRUE(ps.contains("%%CreationDate: 1970-01-01 00:00\r\n"));
    // 351 is the octal Latin-1 code of the accented e (233), and the parentheses carry backslashes
    // because bare ones delimit a PostScript string.
    EXPECT_TRUE(ps.contains("(Caf\\351 \\(1\\)) text"));
    // 21 cm / 2.54 * 50 dpi = 413.4 and 29.7 cm / 2.54 * 50 dpi = 584.6, rounded to the nearest
    // pixel.
    EXPECT_EQ(QImage(Path("o.png")).size(), QSize(413, 585));

    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    // A missing Ghostscript fails the test instead of skipping it.
    ASSERT_FALSE(gs.isEmpty()) << "ghostscript (gs) is not installed";
    QProcess p;
    // The nullpage device draws nothing, so this only checks that the PostScript runs without an
    // error; -dBATCH makes gs quit after the file instead of waiting for input.
    p.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                 QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), Path("o.eps")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

TEST_F(CliTool, ConvertRoundTripKeepsTheSheet)
{
    EXPECT_EQ(
        Cli({QStringLiteral("convert"), Path("sheet.xtv"), QStringLiteral("-o"), Path("plain.xml")}).Code, 0);
    EXPECT_EQ(
        Cli({QStringLiteral("convert"), Path("plain.xml"), QStringLiteral("-o"), Path("back.xtv")}).Code, 0);
    TSheet back;
    ASSERT_TRUE(back.LoadFromFile(Path("back.xtv")));
    EXPECT_FALSE(back.LoadFailed());
    // Compares the serialised bytes, so a change to anything the stream holds shows up, not just
    // to the chart's data.
    EXPECT_EQ(back.SaveToStream(), Original);
}

TEST_F(CliTool, FailedComputationsAndDefaultedValuesAreReported)
{
    // A formula that can never be evaluated fails the export as a failed spline does: message, exit 1.
    {
        TSheet s;
        ASSERT_TRUE(s.LoadFromFile(Path("sheet.xtv")));
        TChart *c = s.GetChart(0);
        TFunctionItem *fn = c->AddFunction();
        fn->XAxID = c->GetChartItem(0)->ItemID();
        fn->YAxID = c->GetChartItem(1)->ItemID();
        // The closing parenthesis is missing. Saving accepts the formula as it is; the error comes
        // up only on export.
        fn->Properties.Formula = QStringLiteral("a*sin(x");
        ASSERT_TRUE(s.SaveToFile(Path("formula.xtv")));
    }
    const TRun bad =
        Cli({QStringLiteral("export"), Path("formula.xtv"), QStringLiteral("-o"), Path("f.eps")});
    EXPECT_EQ(bad.Code, 1);
    EXPECT_TRUE(bad.Err.contains(QLatin1String("The formula has a syntax error!"))) << bad.Err.toStdString();

    // Values the file cannot hold read as their defaults; convert still succeeds and says so once.
    QByteArray doc = Original;
    // Both numbers overflow a double, whose largest value is about 1.8e308. One is an X with a
    // small e, the other a Y with a capital E. Original keeps its content, as the replacement
    // works on a copy.
    doc.replace("<V>2 1</V>", "<V>1e999999 1</V>").replace("<V>4 2</V>", "<V>4 1E999999</V>");
    {
        QFile f(Path("huge.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(doc);
    }
    const TRun conv = Cli({QStringLiteral("convert"), Path("huge.xml"), QStringLiteral("-o"), Path("h.xtv")});
    EXPECT_EQ(conv.Code, 0) << conv.Err.toStdString();
    // One message has to cover both damaged values, hence a single match here and the count of 2
    // in the next check.
    EXPECT_EQ(conv.Err.count(QLatin1String("could not be read")), 1) << conv.Err.toStdString();
    EXPECT_TRUE(conv.Err.contains(QLatin1String("2 value(s) in "))) << conv.Err.toStdString();
    // The counterpart: an undamaged sheet converts without any message.
    const TRun clean =
        Cli({QStringLiteral("convert"), Path("sheet.xtv"), QStringLiteral("-o"), Path("c.xtv")});
    EXPECT_EQ(clean.Code, 0);
    EXPECT_TRUE(clean.Err.isEmpty()) << clean.Err.toStdString();
}

TEST_F(CliTool, NumbersTakeTheSheetsSeparatorWhateverTheLocale)
{
    // Y labels 9.7, 9.8, 9.9; the same sheet drawn in the window shows the sheet's separator too.
    for (const auto &[sep, lang, shown, other] :
         {std::tuple{u',', "C.UTF-8", "9,8", "9.8"}, std::tuple{u'.', "de_DE.UTF-8", "9.8", "9,8"}}) {
        {
            TSheet s;
            ASSERT_TRUE(s.LoadFromFile(Path("sheet.xtv")));
            s.SetDecimalSeparator(QChar(sep));
            // The cast is unchecked and relies on SetUp having added the Y axis as the second
            // item.
            auto *y = static_cast<TAxisItem *>(s.GetChart(0)->GetChartItem(1));
            // With a step of 0.1 from 9.7 to 9.9 the label 9.8 lies in the middle, away from both
            // limits.
            y->MinVal = 9.7;
            y->MaxVal = 9.9;
            y->GridWidth = 0.1;
            y->GridTicks = 2;
            ASSERT_TRUE(s.SaveToFile(Path("sep.xtv")));
        }
        for (const char *name : {"sep.eps", "sep.svg"}) {
            // Each separator is paired with a locale that uses the other one, so a tool that
            // followed the locale would write the wrong label.
            const TRun r = Cli({QStringLiteral("export"), Path("sep.xtv"), QStringLiteral("-o"), Path(name)},
                               QString::fromLatin1(lang));
            ASSERT_EQ(r.Code, 0) << lang << " " << name << ": " << r.Err.toStdString();
            QFile f(Path(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray out = f.readAll();
            // The characters around the number tie the match to a whole label, such as (9,8) text
            // in EPS; a bare 9.8 could also turn up among the coordinates and upset the negative
            // check below.
            const QByteArray text = QByteArray(name).endsWith("eps") ? "(%1) text" : ">%1</text>";
            EXPECT_TRUE(out.contains(QString::fromLatin1(text).arg(QLatin1String(shown)).toLatin1()))
                << lang << " " << name;
            EXPECT_FALSE(out.contains(QString::fromLatin1(text).arg(QLatin1String(other)).toLatin1()))
                << lang << " " << name;
        }
    }
}

TEST_F(CliTool, InfoListsChartsAndItems)
{
    const TRun r = Cli({QStringLiteral("info"), Path("sheet.xtv")});
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    const QStringList lines = r.Out.split(u'\n', Qt::SkipEmptyParts);
    // One line for the sheet, one for the chart and four for its items; the check is fatal because
    // the lines are indexed below.
    ASSERT_EQ(lines.size(), 6) << r.Out.toStdString();
    // The sheet is named without its directory, although the full path was passed.
    EXPECT_EQ(lines[0], "Sheet sheet.xtv: 21 x 29.7 cm");
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("Chart 0\tID "))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("4 items")));
    EXPECT_EQ(lines[4], "  2\tCurve\t512\tMeasured\t5");
    EXPECT_TRUE(lines[5].startsWith(QLatin1String("  3\tText\t"))) << lines[5].toStdString();
}

} // namespace
