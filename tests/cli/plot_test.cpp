// tavex-cli plot run as a process on small column files: the sheet it builds (checked by loading the
// saved sheet), the import options, unreadable lines, bad input and wrong command lines.
#include "model/items.h"
#include "model/sheet.h"
#include "numerics/numformat.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct TRun
{
    int Code = -1;
    QString Out, Err;
};

// The C locale pins the system decimal separator, which the import takes by default, to a point.
TRun Cli(const QStringList &args, const QString &workDir = QString())
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("0"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TAVEX_CLI), QStringList{QStringLiteral("plot")} + args);
    TRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.Err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

QString Fixture(const char *name)
{
    return QStringLiteral(TAVEX_FIXTURES "/plot/") + QLatin1String(name);
}

class PlotCommand : public ::testing::Test
{
protected:
    QString Path(const char *name) const { return Dir.filePath(QString::fromLatin1(name)); }
    QString Sheet() const { return Path("s.xtv"); }

    // Plots a fixture into the sheet file and loads it; null (with the failure noted) when that fails.
    std::unique_ptr<TSheet> Plot(const char *fixture, QStringList options, TRun *run = nullptr)
    {
        QFile::remove(Sheet());
        const TRun r = Cli(QStringList{Fixture(fixture), QStringLiteral("--save"), Sheet()} + options);
        if (run)
            *run = r;
        EXPECT_EQ(r.Code, 0) << fixture << " " << options.join(' ').toStdString() << ": "
                             << r.Err.toStdString();
        if (r.Code != 0)
            return nullptr;
        auto s = std::make_unique<TSheet>();
        EXPECT_TRUE(s->LoadFromFile(Sheet()));
        EXPECT_FALSE(s->LoadFailed());
        return s;
    }

    QTemporaryDir Dir;
};

// The chart the command builds: X axis, Y axis, curve, in that order.
struct TPlotted
{
    TAxisItem *X = nullptr, *Y = nullptr;
    TCurveItem *Curve = nullptr;
};

TPlotted Items(const TSheet &s)
{
    TPlotted p;
    if (s.ChartCount() != 1 || s.GetChart(0)->ItemCount() != 3)
        return p;
    TChart *c = s.GetChart(0);
    p.X = dynamic_cast<TAxisItem *>(c->GetChartItem(0));
    p.Y = dynamic_cast<TAxisItem *>(c->GetChartItem(1));
    p.Curve = dynamic_cast<TCurveItem *>(c->GetChartItem(2));
    return p;
}

TEST_F(PlotCommand, DefaultsGiveOneChartWithAxesFittedToTheData)
{
    const auto s = Plot("defaults.csv", {});
    ASSERT_TRUE(s);
    const TPlotted p = Items(*s);
    ASSERT_TRUE(p.X && p.Y && p.Curve);
    // The sheet's own page: 10 x 10 cm without margins.
    EXPECT_EQ(s->Size(), (TFloatSize{10, 10}));
    EXPECT_EQ(p.X->AxType, atHorz);
    EXPECT_EQ(p.Y->AxType, atVert);
    EXPECT_EQ(p.X->Description(), "X axis");
    EXPECT_EQ(p.Curve->XAxID, p.X->ItemID());
    EXPECT_EQ(p.Curve->YAxID, p.Y->ItemID());
    EXPECT_EQ(p.Curve->Description(), "defaults");
    EXPECT_EQ(p.Curve->Properties, s->DefObjProps.CurveProps);

    const TDataTable &t = p.Curve->DataTable;
    EXPECT_EQ(t.DataCols, (TDataCols{dcValX, dcValY}));
    ASSERT_EQ(t.Count, 3);
    EXPECT_EQ(t.Data[1].Val, (TFPoint{2, 4}));

    // x 1 … 3 widened by 5 % to 0.9 … 3.1, then interval 1 with 10 steps aligns to 0.9 … 3.2.
    EXPECT_EQ(p.X->ScaleType, stLin);
    EXPECT_DOUBLE_EQ(p.X->GridWidth, 1);
    EXPECT_EQ(p.X->GridTicks, 10);
    EXPECT_NEAR(p.X->MinVal, 0.9, 1e-9);
    EXPECT_NEAR(p.X->MaxVal, 3.2, 1e-9);
    // y 1.9 … 4.1 sits on whole steps, which the division in the rounding may move by one step.
    EXPECT_NEAR(p.Y->MinVal, 1.85, 0.05 + 1e-9);
    EXPECT_NEAR(p.Y->MaxVal, 4.15, 0.05 + 1e-9);
}

TEST_F(PlotCommand, DecimalCommaHeaderAndErrorColumns)
{
    const QStringList comma = {QStringLiteral("--dec"), QStringLiteral("comma"),
                               QStringLiteral("--first-line"), QStringLiteral("2")};
    struct TCase
    {
        const char *Name;
        QStringList Options;
        TDataCols Cols;
        TErrorBars Bars;
        TData Second; // the second record as the sheet holds it
    };
    const TCase cases[] = {
        {"no errors", {}, {dcValX, dcValY}, {}, {{2.5, 3.25}, {}, {}}},
        {"symmetric Y",
         {"--yerr", "3"},
         {dcValX, dcValY, dcErrSY},
         {ebShowY},
         {{2.5, 3.25}, {0, 0.1}, {0, 0.1}}},
        {"asymmetric Y",
         {"--yerr=3,4"},
         {dcValX, dcValY, dcErrAY},
         {ebShowY},
         {{2.5, 3.25}, {0, 0.1}, {0, 0.3}}},
        {"symmetric X",
         {"--xerr", "4"},
         {dcValX, dcValY, dcErrSX},
         {ebShowX},
         {{2.5, 3.25}, {0.3, 0}, {0.3, 0}}},
        {"both",
         {"--xerr", "3,4", "--yerr", "4"},
         {dcValX, dcValY, dcErrAX, dcErrSY},
         {ebShowX, ebShowY},
         {{2.5, 3.25}, {0.1, 0.3}, {0.3, 0.3}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TRun run;
        const auto s = Plot("header_decimal_comma.csv", comma + c.Options, &run);
        ASSERT_TRUE(s);
        EXPECT_TRUE(run.Err.isEmpty()) << run.Err.toStdString();
        const TPlotted p = Items(*s);
        ASSERT_TRUE(p.Curve);
        EXPECT_EQ(p.Curve->DataTable.DataCols, c.Cols);
        EXPECT_EQ(p.Curve->Properties.ErrorBars, c.Bars);
        ASSERT_EQ(p.Curve->DataTable.Count, 3);
        const TData &d = p.Curve->DataTable.Data[1];
        EXPECT_DOUBLE_EQ(d.Val.X, c.Second.Val.X);
        EXPECT_DOUBLE_EQ(d.Val.Y, c.Second.Val.Y);
        EXPECT_DOUBLE_EQ(d.PErr.X, c.Second.PErr.X);
        EXPECT_DOUBLE_EQ(d.MErr.X, c.Second.MErr.X);
        EXPECT_DOUBLE_EQ(d.PErr.Y, c.Second.PErr.Y);
        EXPECT_DOUBLE_EQ(d.MErr.Y, c.Second.MErr.Y);
    }
}

TEST_F(PlotCommand, UnreadableLinesAreSkippedOrStopTheCommand)
{
    // The header of a decimal-comma file read from line 1, and a point separator on commas.
    TRun run;
    auto s = Plot("header_decimal_comma.csv",
                  {QStringLiteral("--dec"), QStringLiteral("comma"), QStringLiteral("--first-line=1")}, &run);
    ASSERT_TRUE(s);
    // The file name shortened to 30 characters, on one line.
    EXPECT_EQ(run.Err, "Error in /.../header_decimal_comma.csv - Line:1\n");
    EXPECT_EQ(Items(*s).Curve->DataTable.Count, 3);

    s = Plot("unreadable_lines.csv", {}, &run);
    ASSERT_TRUE(s);
    EXPECT_EQ(run.Err.count(QLatin1String("Error in")), 2) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String(" - Line:2\n")));
    EXPECT_TRUE(run.Err.contains(QLatin1String(" - Line:4\n")));
    EXPECT_EQ(Items(*s).Curve->DataTable.Count, 3);

    // Without --first-line the header would be detected and skipped: given, it is read as data.
    const std::pair<const char *, QStringList> aborts[] = {
        {"unreadable_lines.csv", {}}, {"header_decimal_comma.csv", {QStringLiteral("--first-line=1")}}};
    for (const auto &[fixture, options] : aborts) {
        const TRun r =
            Cli(QStringList{Fixture(fixture), QStringLiteral("--on-error"), QStringLiteral("abort"),
                            QStringLiteral("-o"), Path("a.eps"), QStringLiteral("--save"), Path("a.xtv")} +
                options);
        EXPECT_EQ(r.Code, 1) << fixture;
        EXPECT_EQ(r.Err.count(QLatin1String("Error in")), 1) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String("nothing written"))) << r.Err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(Path("a.eps")));
    EXPECT_FALSE(QFile::exists(Path("a.xtv")));
}

TEST_F(PlotCommand, TimeSeriesGetsATimeAxis)
{
    const auto s = Plot("time_series.csv", {QStringLiteral("--time"), QStringLiteral("--dec=comma")});
    ASSERT_TRUE(s);
    const TPlotted p = Items(*s);
    ASSERT_TRUE(p.Curve);
    const TDataTable &t = p.Curve->DataTable;
    EXPECT_EQ(t.DataCols, (TDataCols{dcTime, dcValY}));
    ASSERT_EQ(t.Count, 3);
    EXPECT_NEAR(t.Data[1].Val.X - t.Data[0].Val.X, 1, 1e-9);
    EXPECT_NEAR(t.Data[0].Val.X - std::floor(t.Data[0].Val.X), 10.5 / 24, 1e-6);
    EXPECT_DOUBLE_EQ(t.Data[2].Val.Y, 1.5);
    EXPECT_EQ(p.X->ScaleType, stTime);
    EXPECT_TRUE(p.X->Properties.AxStyles.contains(asDate));
    // Two days widened by 5 % on each side; a time axis keeps its limits unaligned. The sheet file
    // holds axis limits with six significant digits, a tenth of a day at these dates.
    EXPECT_NEAR(p.X->MinVal, t.Data[0].Val.X - 0.1, 0.05);
    EXPECT_NEAR(p.X->MaxVal, t.Data[2].Val.X + 0.1, 0.05);
}

// Real-looking series over decades and years: the date axis of the picture carries a few year
// labels on calendar boundaries, not a label every second month.
TEST_F(PlotCommand, LongTimeSeriesGetYearLabels)
{
    struct
    {
        const char *Name;
        QDate First, Last;
        int Months; // between two values; 0: daily
        QStringList Years;
    } cases[] = {
        {"monthly.csv",
         QDate(1958, 3, 15),
         QDate(2020, 12, 15),
         1,
         {"1960", "1970", "1980", "1990", "2000", "2010", "2020"}},
        {"daily.csv", QDate(2016, 1, 1), QDate(2019, 12, 31), 0, {"2016", "2017", "2018", "2019", "2020"}},
    };
    for (const auto &c : cases) {
        // A seasonal wave on a slow rise, with a little scatter.
        QFile f(Path(c.Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("date;value\n");
        int i = 0;
        for (QDate d = c.First; d <= c.Last; d = c.Months ? d.addMonths(c.Months) : d.addDays(1), ++i) {
            const double v = 315 + 0.1 * i + 3 * std::sin(d.dayOfYear() / 58.1) + 0.3 * std::sin(i * 7.3);
            f.write(QStringLiteral("%1;%2\n").arg(d.toString(Qt::ISODate)).arg(v, 0, 'f', 2).toUtf8());
        }
        f.close();
        const TRun r = Cli({Path(c.Name), QStringLiteral("--time"), QStringLiteral("--first-line=2"),
                            QStringLiteral("-o"), Path("o.svg")});
        ASSERT_EQ(r.Code, 0) << c.Name << ": " << r.Err.toStdString();
        QFile svg(Path("o.svg"));
        ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
        // The values stay between 300 and 500: four digits are years.
        static const QRegularExpression year(QStringLiteral(">\\s*(\\d{4})</text>"));
        QStringList years;
        for (const auto &m : year.globalMatch(QString::fromUtf8(svg.readAll())))
            years << m.captured(1);
        EXPECT_EQ(years, c.Years) << c.Name;
    }
}

TEST_F(PlotCommand, IsoDatesWithTReadLikeDatesWithABlank)
{
    const auto s = Plot("time_iso.csv", {QStringLiteral("--time")});
    ASSERT_TRUE(s);
    const TPlotted p = Items(*s);
    ASSERT_TRUE(p.Curve);
    const TDataTable &t = p.Curve->DataTable;
    ASSERT_EQ(t.Count, 3);
    // "2024-12-13T10:30", "…T10:30:00" and "2024-12-15 10:30": a day apart, at half past ten.
    EXPECT_NEAR(t.Data[1].Val.X - t.Data[0].Val.X, 1, 1e-9);
    EXPECT_NEAR(t.Data[2].Val.X - t.Data[1].Val.X, 1, 1e-9);
    EXPECT_NEAR(t.Data[0].Val.X - std::floor(t.Data[0].Val.X), 10.5 / 24, 1e-6);
}

TEST_F(PlotCommand, AxesAreLabelledInPlainFixedNotation)
{
    // Every major label of the axes the command makes, as the axis draws it: no "1E2" for 100, the
    // decimals of the step for fractional steps, integers as integers.
    struct TCase
    {
        const char *name;
        QByteArray data;
        bool integers; // the X labels are whole numbers
    };
    const TCase cases[] = {
        {"hundred", "0;0\n50;5\n100;10\n", true},
        {"quarters", "0;0.25\n0.5;0.5\n1;0.75\n", false},
        {"small", "0.0001;1\n0.0005;2\n0.001;3\n", false},
        {"millions", "1000000;-20\n5000000;10\n9000000;20\n", true},
        {"negative", "-0.35;-100\n-0.1;-50\n0.05;-1\n", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(Path("axes.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        QFile::remove(Sheet());
        const TRun r = Cli({Path("axes.csv"), QStringLiteral("--save"), Sheet()});
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
        TSheet s;
        ASSERT_TRUE(s.LoadFromFile(Sheet()));
        const TPlotted p = Items(s);
        ASSERT_TRUE(p.X && p.Y);
        EXPECT_EQ(p.X->Properties.Precision == 1, c.integers);
        for (const TAxisItem *axis : {p.X, p.Y}) {
            const double step = axis->GridWidth;
            ASSERT_GT(step, 0);
            QStringList labels;
            for (double v = std::ceil(axis->MinVal / step - 1e-9) * step; v <= axis->MaxVal + step * 1e-9;
                 v += step) {
                const QString text = FormatAxisValue(std::fabs(v) < step * 1e-9 ? 0 : v,
                                                     axis->Properties.Precision, axis->Properties.Notation);
                labels << text;
                EXPECT_FALSE(text.contains(u'E') || text.contains(u'<')) << text.toStdString();
                EXPECT_NEAR(text.toDouble(), v, step * 1e-6) << text.toStdString();
            }
            EXPECT_GE(labels.size(), 2);
            // Labels of one axis carry the same number of decimals.
            const qsizetype decimals =
                labels[0].contains(u'.') ? labels[0].size() - labels[0].indexOf(u'.') : 0;
            for (const QString &l : labels)
                EXPECT_EQ(l.contains(u'.') ? l.size() - l.indexOf(u'.') : 0, decimals) << l.toStdString();
        }
    }
}

TEST_F(PlotCommand, CaptionsFromTheHeaderLineOrTheCommandLine)
{
    const QString skip = QStringLiteral("--first-line=2");
    struct TCase
    {
        const char *fixture;
        QStringList options;
        const char *x, *y;
    };
    const TCase cases[] = {
        // The header's fields of the chosen columns, dequoted.
        {"header_captions.csv", {skip}, "Time t/s", "Signal U/mV"},
        {"header_captions.csv",
         {skip, QStringLiteral("--x=2"), QStringLiteral("--y=1")},
         "Signal U/mV",
         "Time t/s"},
        // A field that reads as a number is skipped data, not a caption.
        {"header_captions.csv", {skip, QStringLiteral("--y=3")}, "Time t/s", ""},
        {"header_captions.csv",
         {skip, QStringLiteral("--x-caption"), QStringLiteral("t in s"), QStringLiteral("--y-caption=")},
         "t in s",
         ""},
        {"header_decimal_comma.csv", {skip, QStringLiteral("--dec=comma")}, "Zeit", "Wert"},
        // A header is plain text: its markup characters are escaped, so that "temp_max" is drawn
        // as written and not as "temp" with a subscript.
        {"header_markup.csv", {skip}, "day", "temp__max"},
        {"header_markup.csv", {skip, QStringLiteral("--y=3")}, "day", "rain**wind^^2 \\\\ !!x!!"},
        // Captions typed on the command line are the user's markup.
        {"header_markup.csv", {skip, QStringLiteral("--y-caption=T_max_")}, "day", "T_max_"},
        // No header line: no captions, unless given.
        {"defaults.csv", {}, "", ""},
        {"defaults.csv", {QStringLiteral("--y-caption"), QStringLiteral("Signal U/mV")}, "", "Signal U/mV"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const auto s = Plot(c.fixture, c.options);
        ASSERT_TRUE(s);
        const TPlotted p = Items(*s);
        ASSERT_TRUE(p.X && p.Y);
        EXPECT_EQ(p.X->Caption, QString::fromUtf8(c.x));
        EXPECT_EQ(p.Y->Caption, QString::fromUtf8(c.y));
    }
}

TEST_F(PlotCommand, PageUnitJoinSymbolAndReduction)
{
    auto s = Plot("defaults.csv",
                  {QStringLiteral("--unit"), QStringLiteral("inch"), QStringLiteral("--page"),
                   QStringLiteral("letter"), QStringLiteral("--landscape"), QStringLiteral("--join"),
                   QStringLiteral("spline"), QStringLiteral("--symbol"), QStringLiteral("open-square")});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->PlotUnit(), puInch);
    EXPECT_EQ(s->Size(), (TFloatSize{11, 8.5}));
    EXPECT_EQ(s->Margin(), DefaultMargin(pfLetter, puInch, true));
    EXPECT_EQ(Items(*s).Curve->Properties.JoinMode, jmSpline);
    EXPECT_EQ(Items(*s).Curve->Properties.SymType, stOSquare);

    s = Plot("unreadable_lines.csv", {QStringLiteral("--reduce"), QStringLiteral("2"),
                                      QStringLiteral("--page"), QStringLiteral("A4")});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Size(), (TFloatSize{21, 29.7}));
    EXPECT_EQ(s->Margin(), DefaultMargin(pfA4, puMetric, false));
    // Records 1, 3, 5: one pair averaged, the last one dropped.
    const TDataTable &t = Items(*s).Curve->DataTable;
    ASSERT_EQ(t.Count, 1);
    EXPECT_EQ(t.Data[0].Val, (TFPoint{2, 2}));
}

TEST_F(PlotCommand, ExportsPicturesThatGhostscriptReads)
{
    for (const char *name : {"o.eps", "o.pdf", "o.svg", "o.png"}) {
        const TRun r = Cli({Fixture("header_decimal_comma.csv"), QStringLiteral("--dec=comma"),
                            QStringLiteral("--first-line=2"), QStringLiteral("--yerr=3,4"),
                            QStringLiteral("-o"), Path(name)});
        EXPECT_EQ(r.Code, 0) << name << ": " << r.Err.toStdString();
        EXPECT_TRUE(QFileInfo(Path(name)).size() > 0) << name;
    }
    // 10 cm at 150 dpi.
    EXPECT_EQ(QImage(Path("o.png")).size(), QSize(591, 591));

    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    ASSERT_FALSE(gs.isEmpty()) << "ghostscript (gs) is not installed";
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                 QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=nullpage"), Path("o.eps")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    EXPECT_TRUE(p.readAll().isEmpty());

    const TRun r = Cli({Fixture("defaults.csv"), QStringLiteral("-o"), Path("no/dir/o.eps")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains(QLatin1String("Error writing file: "))) << r.Err.toStdString();
}

TEST_F(PlotCommand, BadInputNeverCrashesAndWritesNothingWithoutData)
{
    // A line of megabytes, binary garbage (zero bytes, control characters, high bytes).
    {
        QFile f(Path("long_line.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1;2\n");
        f.write(QByteArray(3 << 20, '7') + ";1\n");
        f.write("3;4\n");
    }
    {
        QFile f(Path("binary.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(200000, 0);
        uint32_t v = 12345;
        for (char &b : bytes) {
            v = v * 1103515245u + 12345u;
            b = char(v >> 24);
        }
        f.write(bytes);
    }
    TRun run;
    auto s = Plot("no_line_end.csv", {}, &run);
    ASSERT_TRUE(s);
    EXPECT_EQ(Items(*s).Curve->DataTable.Count, 2);
    s = Plot("utf16_odd_bytes.csv", {}, &run);
    ASSERT_TRUE(s);
    EXPECT_EQ(Items(*s).Curve->DataTable.Data.back().Val, (TFPoint{3, 4}));

    // The 3-megabyte number is beyond the double range: its line is unreadable.
    QFile::remove(Sheet());
    run = Cli({Path("long_line.csv"), QStringLiteral("--save"), Sheet()});
    EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String(" - Line:2\n"))) << run.Err.left(300).toStdString();

    run = Cli({Path("binary.dat"), QStringLiteral("-o"), Path("b.eps")});
    EXPECT_TRUE(run.Code == 0 || run.Code == 1) << run.Code;
    EXPECT_FALSE(run.Err.isEmpty());

    struct TFail
    {
        QString File;
        QStringList Options;
        const char *Message;
    };
    const TFail fails[] = {
        {Fixture("empty.csv"), {}, "no data read from"},
        {Fixture("short_line.csv"), {QStringLiteral("--y"), QStringLiteral("3")}, "no line of"},
        {Fixture("defaults.csv"), {QStringLiteral("--reduce"), QStringLiteral("4")}, "fewer records"},
        {Path("missing.csv"), {}, "missing.csv"},
    };
    for (const TFail &f : fails) {
        const TRun r = Cli(QStringList{f.File, QStringLiteral("-o"), Path("f.eps")} + f.Options);
        EXPECT_EQ(r.Code, 1) << f.File.toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String(f.Message))) << r.Err.toStdString();
        EXPECT_FALSE(QFile::exists(Path("f.eps")));
    }
    // Some short lines: their missing values read as 0, which the user is told.
    run = Cli({Fixture("short_line.csv"), QStringLiteral("-o"), Path("w.eps")});
    EXPECT_EQ(run.Code, 0);
    EXPECT_TRUE(run.Err.contains(QLatin1String("warning: in "))) << run.Err.toStdString();
}

QString DetectFixture(const char *name)
{
    return QStringLiteral(TAVEX_FIXTURES "/import/detect/") + QLatin1String(name);
}

// Without options the file tells how to read it: separator, decimal separator, header, first line,
// columns and dates; the header names the curve and the axes. What the command line gives wins.
TEST_F(PlotCommand, DetectsWhatTheCommandLineLeavesOpen)
{
    const QString sine = QStringLiteral(TAVEX_FIXTURES "/../../examples/sine.csv");
    const struct
    {
        QString file;
        QStringList options;
        int count;
        double x1, y1; // the second point
        TScaleType xScale;
        const char *name, *xCaption, *yCaption;
    } cases[] = {
        {sine, {}, 41, 0.25, 0.595, stLin, "U/V", "t/s", "U/V"},
        // The third column is the Y of the user's choice; the header still names it.
        {sine, {QStringLiteral("--y=3")}, 41, 0.25, 0.112, stLin, "dU/V", "t/s", "dU/V"},
        {DetectFixture("comma_grouping.csv"), {}, 14, 2011, 1604.9, stLin, "Revenue", "Year", "Revenue"},
        {DetectFixture("tab_comments.txt"), {}, 30, 1, 274.44, stLin, "T", "hour", "T"},
        // 2 January 2020, month first as the column settles it.
        {DetectFixture("us_dates.csv"), {}, 22, 43833, 74.8, stTime, "Close", "Date", "Close"},
        // Zulu times are UTC: 1 March 2024, 01:00.
        {DetectFixture("iso_zulu.csv"),
         {},
         40,
         45352 + 1 / 24.0,
         10.2,
         stTime,
         "value",
         "timestamp",
         "value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.options.join(' ').toStdString());
        QFile::remove(Sheet());
        const TRun r = Cli(QStringList{c.file, QStringLiteral("--save"), Sheet()} + c.options);
        ASSERT_EQ(r.Code, 0) << r.Err.toStdString();
        EXPECT_TRUE(r.Err.isEmpty()) << r.Err.toStdString();
        TSheet s;
        ASSERT_TRUE(s.LoadFromFile(Sheet()));
        const TPlotted p = Items(s);
        ASSERT_TRUE(p.Curve);
        const TDataTable &t = p.Curve->DataTable;
        ASSERT_EQ(t.Count, c.count);
        EXPECT_NEAR(t.Data[1].Val.X, c.x1, 1e-6);
        EXPECT_NEAR(t.Data[1].Val.Y, c.y1, 1e-9);
        EXPECT_EQ(p.X->ScaleType, c.xScale);
        EXPECT_EQ(t.DataCols.contains(dcTime), c.xScale == stTime);
        EXPECT_EQ(p.Curve->Description(), QString::fromUtf8(c.name));
        EXPECT_EQ(p.X->Caption, QString::fromUtf8(c.xCaption));
        EXPECT_EQ(p.Y->Caption, QString::fromUtf8(c.yCaption));
    }

    // An explicit decimal point keeps the import's rules: every line of decimal commas is unreadable.
    const TRun r = Cli({sine, QStringLiteral("--dec=point"), QStringLiteral("-o"), Path("p.eps")});
    EXPECT_EQ(r.Code, 1);
    EXPECT_TRUE(r.Err.contains(QLatin1String("- Line:2"))) << r.Err.toStdString();
    // A doubt is told, not hidden: 1,234 reads either way.
    const TRun either = Cli({DetectFixture("either_decimal.csv"), QStringLiteral("-o"), Path("e.eps")});
    EXPECT_EQ(either.Code, 0);
    EXPECT_TRUE(either.Err.contains(QLatin1String("note: Numbers such as 1,234")))
        << either.Err.toStdString();
}

// Several Y columns: one curve each on the same X, named from the header, in colours and symbols of
// their own, and one legend for each.
TEST_F(PlotCommand, SeveralYColumnsGiveACurveAndALegendEach)
{
    const auto s = Plot("header_captions.csv", {QStringLiteral("--first-line=2"), QStringLiteral("--y=2,3")});
    ASSERT_TRUE(s);
    const TChart *chart = s->GetChart(0);
    std::vector<TCurveItem *> curves;
    std::vector<TTextItem *> legends;
    for (int i = 0; i < chart->ItemCount(); ++i) {
        if (auto *c = dynamic_cast<TCurveItem *>(chart->GetChartItem(i)))
            curves.push_back(c);
        if (auto *t = dynamic_cast<TTextItem *>(chart->GetChartItem(i)); t && t->TextType == ttLegend)
            legends.push_back(t);
    }
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(legends.size(), 2u);
    // The third header field is a number: that curve takes the file's name and its column.
    EXPECT_EQ(curves[0]->Description(), "Signal U/mV");
    EXPECT_EQ(curves[1]->Description(), "header_captions:3");
    EXPECT_EQ(curves[0]->Properties, s->DefObjProps.CurveProps);
    EXPECT_NE(curves[1]->Properties.LColor, curves[0]->Properties.LColor);
    EXPECT_NE(curves[1]->Properties.SymType, curves[0]->Properties.SymType);
    EXPECT_EQ(curves[0]->XAxID, curves[1]->XAxID);
    EXPECT_EQ(curves[0]->DataTable.Count, curves[1]->DataTable.Count);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(curves[0]->DataTable.Data[k].Val.X, curves[1]->DataTable.Data[k].Val.X);
        EXPECT_EQ(legends[k]->CurveID, curves[k]->ItemID());
        EXPECT_TRUE(legends[k]->Options.contains(toSymbol));
    }
    EXPECT_EQ(legends[0]->Text, "Signal U/mV");
    // The legends stack downwards.
    EXPECT_GT(legends[0]->FPosition.Y, legends[1]->FPosition.Y);
}

TEST_F(PlotCommand, WrongCommandLinesExitWithTwo)
{
    const QString data = Fixture("defaults.csv");
    const QString eps = Path("o.eps");
    const QList<QStringList> cases = {
        {},
        {data},
        {QStringLiteral("-o"), eps},
        {data, data, QStringLiteral("-o"), eps},
        {data, QStringLiteral("-o"), Path("o.txt")},
        {data, QStringLiteral("--save"), Path("o.eps")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--sep")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--sep"), QStringLiteral("ab")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--quote=;")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--dec"), QStringLiteral("dot")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--x"), QStringLiteral("0")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--y=100")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--y=2,2")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--y=2,")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--y=2,3"), QStringLiteral("--yerr=4")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--yerr"), QStringLiteral("1,2,3")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--first-line"), QStringLiteral("x")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--reduce=0")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--page"), QStringLiteral("B5")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--unit"), QStringLiteral("mm")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--join"), QStringLiteral("curvy")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--symbol"), QStringLiteral("star")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--on-error"), QStringLiteral("ask")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--time"), QStringLiteral("--xerr"),
         QStringLiteral("3")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--time=yes")},
        {data, QStringLiteral("-o"), eps, QStringLiteral("--dpi"), QStringLiteral("300")},
    };
    for (const QStringList &args : cases) {
        const TRun r = Cli(args);
        EXPECT_EQ(r.Code, 2) << args.join(' ').toStdString() << ": " << r.Err.toStdString();
        EXPECT_TRUE(r.Err.contains(QLatin1String("Usage:"))) << args.join(' ').toStdString();
    }
    // A mistyped option is named as unknown wherever it stands, and takes no value along.
    for (const QStringList &args :
         {QStringList{data, QStringLiteral("--bogus"), QStringLiteral("-o"), eps},
          QStringList{data, QStringLiteral("-o"), eps, QStringLiteral("--bogus")},
          QStringList{data, QStringLiteral("-o"), eps, QStringLiteral("--bogus=1")}}) {
        const TRun r = Cli(args);
        EXPECT_EQ(r.Code, 2);
        EXPECT_TRUE(r.Err.startsWith(QLatin1String("tavex-cli: unknown option --bogus\n")))
            << r.Err.toStdString();
    }
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());

    // A file name that starts with "-" follows "--".
    ASSERT_TRUE(QFile::copy(data, Path("-d.csv")));
    const TRun r =
        Cli({QStringLiteral("-o"), QStringLiteral("d.eps"), QStringLiteral("--"), QStringLiteral("-d.csv")},
            Dir.path());
    EXPECT_EQ(r.Code, 0) << r.Err.toStdString();
    EXPECT_TRUE(QFile::exists(Path("d.eps")));
}

} // namespace
