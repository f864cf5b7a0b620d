// Axis drawing checked on the recorded device operations: tick sets of the scales, labels, units,
// captions, grid and border copies, and the plain helpers of time axes.
#include "common/timezone.h"
#include "model/fileformat.h"
#include "model/sheet.h"
#include "recorder.h"
#include "render/axistext.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace {

struct TLine
{
    int W, X1, Y1, X2, Y2;
};

// Widths of the axis parts in device units, so that the log tells them apart.
constexpr int LineW = 5, CoarseW = 3, FineW = 1, GridW = 2;

class Axis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sheet.SetSize({21, 29.7});
        Sheet.SetMargin(FRect(2, 2, 2, 2));
        P.InitSheet(&Sheet);
        Chart = Sheet.AddChart(FloatArea(0, 0, 15, 12));
        // A plotting field 10 cm wide and 8 cm high at (3, 3) on the page.
        Chart->FInnerArea = FloatArea(1, 1, 10, 8);
        P.InitChart(Chart);
        Ax = Chart->AddAxis(atHorz);
        TAxisProperties &p = Ax->Properties;
        p.LnWidth = LineW / 100.0;
        p.IvWidth = CoarseW / 100.0;
        p.TmWidth = FineW / 100.0;
        p.GrWidth = GridW / 100.0;
        p.TmStyle = tmInner;
        p.GrStyle = lsNone;
        p.AxStyles = {};
        p.Precision = 0;
        p.Notation = noFixed;
        p.LabFont.FontName = "Arial";
        p.CapFont.FontName = "Arial";
        Ax->Caption = "Caption";
    }
    void Draw()
    {
        P.NoClipWin();
        Ax->InitScale(P.ChartField);
        P.Clear();
        P.LogState = true;
        P.PlotAxis(Ax);
    }
    std::vector<TLine> Lines(int width) const
    {
        std::vector<TLine> r;
        int w = -1, mx = 0, my = 0;
        static const QRegularExpression num(QStringLiteral("-?\\d+"));
        for (const QString &l : P.Log) {
            const QStringList f = l.split(u' ');
            if (f[0] == "W")
                w = f[1].toInt();
            else if (f[0] == "M")
                mx = f[1].toInt(), my = f[2].toInt();
            else if (f[0] == "L" && w == width)
                r.push_back({w, mx, my, f[1].toInt(), f[2].toInt()});
        }
        return r;
    }
    // x positions (device units) of the lines of a width, as axis values of the 0 … 10 field.
    std::vector<double> Xs(int width) const
    {
        std::vector<double> r;
        for (const TLine &l : Lines(width))
            r.push_back(l.X1);
        std::sort(r.begin(), r.end());
        return r;
    }
    QStringList Texts() const
    {
        QStringList r;
        for (const QString &l : P.Log)
            if (l.startsWith("T "))
                r << l.section(u'\'', 1, -2);
        return r;
    }
    QString TextLine(const QString &text) const
    {
        for (const QString &l : P.Log)
            if (l.startsWith("T ") && l.endsWith("'" + text + "'"))
                return l;
        return {};
    }

    TSheet Sheet{puMetric};
    TChart *Chart = nullptr;
    TAxisItem *Ax = nullptr;
    TRecordingPlot P;
};

std::vector<double> Dev(std::initializer_list<double> values, double origin, double perUnit)
{
    std::vector<double> r;
    for (double v : values)
        r.push_back(std::nearbyint((origin + v * perUnit) * 100));
    return r;
}

} // namespace

TEST_F(Axis, LinearTicksAndLabels)
{
    Ax->MinVal = 0;
    Ax->MaxVal = 10;
    Ax->GridWidth = 2;
    Ax->GridTicks = 4;
    Draw();
    EXPECT_EQ(Xs(CoarseW), Dev({0, 2, 4, 6, 8, 10}, 3, 1));
    EXPECT_EQ(Xs(FineW), Dev({0.5, 1, 1.5, 2.5, 3, 3.5, 4.5, 5, 5.5, 6.5, 7, 7.5, 8.5, 9, 9.5}, 3, 1));
    // Inner ticks of a bottom axis point up from the line at y = 3 cm.
    const TLine t = Lines(CoarseW).front();
    EXPECT_EQ(t.Y1, 300);
    EXPECT_EQ(t.Y2, 300 + std::lround(Ax->Properties.CTmSize * 100));
    // The axis line across the field, and no grid.
    ASSERT_EQ(Lines(LineW).size(), 1u);
    EXPECT_EQ(Lines(LineW)[0].X1, 300);
    EXPECT_EQ(Lines(LineW)[0].X2, 1300);
    EXPECT_TRUE(Lines(GridW).empty());
    EXPECT_EQ(Texts(), QStringList({"0", "2", "4", "6", "8", "10", "Caption"}));

    Ax->Properties.AxStyles.include(asNoEdgeText);
    Draw();
    EXPECT_EQ(Texts(), QStringList({"2", "4", "6", "8", "10", "Caption"}));
}

TEST_F(Axis, LabelsNearZeroAreZero)
{
    Ax->MinVal = -1;
    Ax->MaxVal = 1;
    Ax->GridWidth = 0.2;
    Ax->GridTicks = 2;
    Ax->Properties.Precision = 3;
    Ax->Properties.Notation = noSci;
    Draw();
    // Scientific labels come as runs with a raised exponent; none of them is a tiny number.
    const QStringList texts = Texts();
    EXPECT_TRUE(texts.contains("0.00")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("-1"));
    for (const QString &t : texts)
        EXPECT_FALSE(t == "-16" || t == "-17") << texts.join(" | ").toStdString();
    EXPECT_EQ(Xs(CoarseW).size(), 11u);
}

TEST_F(Axis, UnitAmongLabelsAndCaption)
{
    Ax->MinVal = 0;
    Ax->MaxVal = 10;
    Ax->GridWidth = 2;
    Ax->GridTicks = 1;
    Ax->AUnit = "mm";
    Draw();
    EXPECT_TRUE(Texts().contains("Caption / mm"));

    Ax->Properties.AxStyles.include(asLabelUnit);
    Draw();
    EXPECT_TRUE(Texts().contains("Caption"));
    // Half a coarse step below the last tick, with the labels' alignment and distance.
    const QString unit = TextLine("mm");
    ASSERT_FALSE(unit.isEmpty());
    P.SetTextFont(Ax->Properties.LabFont);
    const double w = P.MarkupWidth("mm");
    EXPECT_TRUE(unit.startsWith(QString("T %1 ").arg(std::lround((3 + 9 - w / 2) * 100))))
        << unit.toStdString();

    EXPECT_EQ(AxisCaption("t", " [s]", false), "t [s]");
    EXPECT_EQ(AxisCaption("t", "s", false), "t / s");
    EXPECT_EQ(AxisCaption("t", "", false), "t");
    EXPECT_EQ(AxisCaption("t", "s", true), "t");
}

TEST_F(Axis, CaptionAtBothEnds)
{
    Ax->GridTicks = 0; // no tick set: line and caption only
    P.SetTextFont(Ax->Properties.CapFont);
    const double w = P.PlainWidth("Caption");
    for (int pos : {0, 100}) {
        Ax->Properties.CapPos = pos;
        Draw();
        const QString cap = TextLine("Caption");
        const double left = pos == 0 ? 3 : 13 - w;
        EXPECT_TRUE(cap.startsWith(QString("T %1 ").arg(std::lround(left * 100)))) << cap.toStdString();
    }
    EXPECT_EQ(Lines(LineW).size(), 1u);
    EXPECT_TRUE(Lines(CoarseW).empty());
}

TEST_F(Axis, LogarithmicDecadesOnTenCentimetres)
{
    Ax->ScaleType = stLog;
    Ax->MinVal = 1;
    Ax->MaxVal = 100;
    Ax->Properties.Precision = 1;
    Draw();
    const auto pos = [](double v) { return std::nearbyint((3 + 5 * std::log10(v)) * 100); };
    std::vector<double> coarse, fine;
    for (int d : {1, 10}) {
        for (int k = 1; k <= 9; ++k)
            coarse.push_back(pos(k * d));
        for (int k = 1; k <= 24; ++k)
            if (k % 5 != 0)
                fine.push_back(pos(d * (1 + 0.2 * k)));
        for (double k : {6.5, 7.5, 8.5, 9.5})
            fine.push_back(pos(k * d));
    }
    coarse.push_back(pos(100));
    std::sort(coarse.begin(), coarse.end());
    std::sort(fine.begin(), fine.end());
    EXPECT_EQ(Xs(CoarseW), coarse);
    EXPECT_EQ(Xs(FineW), fine);
    // Label candidates only at 1 … 5 of each decade and at 100; those too close are left out.
    const std::set<QString> allowed = {"1", "2", "3", "4", "5", "10", "20", "30", "40", "50", "100"};
    const QStringList texts = Texts();
    ASSERT_GE(texts.size(), 4);
    for (const QString &t : texts.mid(0, texts.size() - 1))
        EXPECT_TRUE(allowed.count(t)) << t.toStdString();
    EXPECT_TRUE(texts.contains("100")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("10"));

    Ax->MaxVal = 1000;
    Draw();
    const auto pos3 = [](double v) { return std::nearbyint((3 + 10.0 / 3 * std::log10(v)) * 100); };
    std::vector<double> expected;
    for (double v : {1., 5., 10., 50., 100., 500., 1000.})
        expected.push_back(pos3(v));
    EXPECT_EQ(Xs(CoarseW), expected);
}

TEST_F(Axis, LogarithmicWithoutPositiveRangeDrawsLineAndCaption)
{
    Ax->ScaleType = stLog;
    Ax->MinVal = 10;
    Ax->MaxVal = 10;
    Draw();
    EXPECT_TRUE(Lines(CoarseW).empty());
    EXPECT_EQ(Lines(LineW).size(), 1u);
    EXPECT_EQ(Texts(), QStringList({"Caption"}));
}

TEST_F(Axis, InverseRuns)
{
    Ax->ScaleType = stInv;
    Ax->MinVal = 1;
    Ax->MaxVal = 3;
    Ax->Properties.Precision = 102;
    Draw();
    // Coarse: 1, 1.1 … 1.9 in tenths, 2.0 … 2.8 in fifths, 3; fine: quarters of the first two tenths,
    // halves of the next two, and the odd tenths between 2 and 3.
    EXPECT_EQ(Lines(CoarseW).size(), 16u);
    EXPECT_EQ(Lines(FineW).size(), 13u);
    // 1/x runs right to left: 1 at the far end.
    EXPECT_EQ(Xs(CoarseW).front(), 300);
    EXPECT_EQ(Xs(CoarseW).back(), 1300);
    // Labels at the first four tenths, the even tenths after them, the first four fifths and at 3,
    // drawn from the largest value down.
    EXPECT_EQ(Texts(), QStringList({"3.0", "2.6", "2.4", "2.2", "2.0", "1.8", "1.6", "1.4", "1.3", "1.2",
                                    "1.1", "1.0", "Caption"}));
}

// Inverse axes are ticked and labelled over their whole range, decade after decade, in both signs.
TEST_F(Axis, InverseAxesCoverTheirWholeRange)
{
    struct
    {
        double Min, Max;
        QString Low, High;
    } cases[] = {
        {1, 100, "1", "100"},   {0.1, 10, "0.1", "10"},         {1, 1000, "1", "1000"},
        {-10, -1, "-10", "-1"}, {-1000, -0.1, "-1000", "-0.1"},
    };
    Ax->ScaleType = stInv;
    Ax->Properties.Precision = 0;
    for (const auto &c : cases) {
        Ax->MinVal = c.Min;
        Ax->MaxVal = c.Max;
        Draw();
        const std::vector<double> coarse = Xs(CoarseW);
        ASSERT_FALSE(coarse.empty()) << c.Min << " … " << c.Max;
        EXPECT_EQ(coarse.front(), 300) << c.Min << " … " << c.Max;
        EXPECT_EQ(coarse.back(), 1300) << c.Min << " … " << c.Max;
        const QStringList texts = Texts();
        EXPECT_TRUE(texts.contains(c.Low) && texts.contains(c.High))
            << c.Min << " … " << c.Max << ": " << texts.join(" | ").toStdString();
        for (const TLine &t : Lines(FineW))
            EXPECT_TRUE(t.X1 >= 300 && t.X1 <= 1300) << c.Min << " … " << c.Max;
    }
    // Labels never overlap along the axis: each keeps more than its width from the next.
    Ax->MinVal = 1;
    Ax->MaxVal = 1e6;
    Draw();
    P.SetTextFont(Ax->Properties.LabFont);
    std::vector<std::pair<int, double>> spans;
    for (const QString &l : P.Log)
        if (l.startsWith("T ") && !l.endsWith("'Caption'"))
            spans.emplace_back(l.section(u' ', 1, 1).toInt(), P.MarkupWidth(l.section(u'\'', 1, -2)) * 100);
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
        EXPECT_GE(spans[i].first, spans[i - 1].first + spans[i - 1].second) << i;
    EXPECT_TRUE(Texts().contains("1000000")) << Texts().join(" | ").toStdString();
}

TEST_F(Axis, UnusableRangesDrawLineAndCaptionOnly)
{
    struct
    {
        const char *Name;
        TScaleType Scale;
        double Min, Max, Grid;
    } cases[] = {
        {"reversed", stLin, 10, 0, 2},
        {"empty", stLin, 5, 5, 1},
        {"too many ticks", stLin, 0, 1e12, 1e-3},
        {"not finite", stLin, 0, std::numeric_limits<double>::infinity(), 1},
        {"time of ages", stTime, -1e9, 1e9, 1},
    };
    for (const auto &c : cases) {
        Ax->ScaleType = c.Scale;
        Ax->MinVal = c.Min;
        Ax->MaxVal = c.Max;
        Ax->GridWidth = c.Grid;
        Ax->GridTicks = 2;
        Draw();
        EXPECT_TRUE(Lines(CoarseW).empty()) << c.Name;
        EXPECT_EQ(Lines(LineW).size(), 1u) << c.Name;
        EXPECT_TRUE(Texts().contains("Caption")) << c.Name;
    }
    // A logarithmic axis over the whole range of numbers keeps to a few ticks a decade.
    Ax->ScaleType = stLog;
    Ax->MinVal = 1e-300;
    Ax->MaxVal = 1e300;
    Draw();
    EXPECT_LE(Lines(CoarseW).size(), 3u * 601u);
}

TEST_F(Axis, GridSparesTheBordersAndHiddenAxesKeepTheirCaption)
{
    Ax->MinVal = 0;
    Ax->MaxVal = 10;
    Ax->GridWidth = 5;
    Ax->GridTicks = 1;
    Ax->Properties.GrStyle = lsSolid;
    Draw();
    const auto grid = Lines(GridW);
    ASSERT_EQ(grid.size(), 1u);
    EXPECT_EQ(grid[0].X1, 800);
    EXPECT_EQ(grid[0].Y1, 300);
    EXPECT_EQ(grid[0].Y2, 1100);

    Ax->Properties.AxStyles.include(asHidden);
    Draw();
    EXPECT_TRUE(Lines(LineW).empty());
    EXPECT_EQ(Texts(), QStringList({"Caption"}));
}

TEST_F(Axis, BorderCopiesOnTheOtherEdge)
{
    Ax->MinVal = 0;
    Ax->MaxVal = 10;
    Ax->GridWidth = 5;
    Ax->GridTicks = 1;
    Ax->Properties.AxStyles.include(asBorder);
    Draw();
    // The main axis at the bottom and a copy at the top (y = 11 cm) with ticks pointing down.
    const auto lines = Lines(LineW);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Y1, 300);
    EXPECT_EQ(lines[1].Y1, 1100);
    const auto ticks = Lines(CoarseW);
    ASSERT_EQ(ticks.size(), 6u);
    EXPECT_EQ(ticks[3].Y1, 1100);
    EXPECT_LT(ticks[3].Y2, 1100);
    EXPECT_EQ(Texts().count("5"), 1);
}

TEST_F(Axis, VerticalRotatedLabels)
{
    Ax = Chart->AddAxis(atVert);
    Ax->MinVal = 0;
    Ax->MaxVal = 8;
    Ax->GridWidth = 4;
    Ax->GridTicks = 1;
    Ax->Properties.AxStyles.include(asRotate);
    Ax->Properties.LabFont.FontName = "Arial";
    Ax->Caption = "Height";
    Draw();
    // Rotated labels stand left of the line at x = 3 cm, centred on their tick, reading upward.
    const QString four = TextLine("4");
    ASSERT_FALSE(four.isEmpty());
    const double a = 0.9 * Ax->Properties.LabFont.FontSize;
    EXPECT_TRUE(four.startsWith(QString("T %1 ").arg(std::lround((3 - Ax->Properties.LabDist - a) * 100))))
        << four.toStdString();
    EXPECT_EQ(P.TextOrientation(), 0);
}

TEST(TimeAxis, StepTable)
{
    const double jan1 = DateTimeFromParts(QDate(2024, 1, 1), QTime(0, 0));
    struct
    {
        double From, To;
        bool Calendar;
        double Coarse, Fine;
        int Months;
    } cases[] = {
        {jan1, jan1 + 31, true, 10, 1, 0},
        {jan1, jan1 + 60, true, 15, 1, 0},
        {jan1, jan1 + 120, true, 0, 2, 1},
        {jan1, jan1 + 365, true, 0, 5, 2},
        {jan1, jan1 + 30, false, 5, 0.5, 0},
        {jan1, jan1 + 1, false, 0.25, 1.0 / 48, 0},
        {jan1, jan1 + 1.5 / 24, false, 15.0 / 1440, 1.0 / 1440, 0},
        {jan1, jan1 + 30.0 / 86400, false, 15.0 / 86400, 1.0 / 86400, 0},
    };
    for (const auto &c : cases) {
        const TTimeSteps s = TimeSteps(c.From, c.To);
        EXPECT_EQ(s.Calendar, c.Calendar) << c.To - c.From;
        EXPECT_NEAR(s.Coarse, c.Coarse, 1e-12) << c.To - c.From;
        EXPECT_NEAR(s.Fine, c.Fine, 1e-12) << c.To - c.From;
        EXPECT_EQ(s.Months, c.Months) << c.To - c.From;
    }
}

TEST(TimeAxis, DateTexts)
{
    const double t = DateTimeFromParts(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", t), "2024-03-05");
    EXPECT_EQ(FormatDateTime("d.m.yy hh:nn:ss", t), "5.3.24 07:08:09");
    EXPECT_EQ(FormatDateTime("hh:mm", t), "07:08");
    EXPECT_EQ(FormatDateTime("hh:00", t), "07:00");
    EXPECT_EQ(FormatDateTime("'day' d", t), "day 5");
    EXPECT_EQ(WeekdayText(QDate(2024, 3, 5).dayOfWeek()), "Tu");
    EXPECT_EQ(WeekdayText(7), "Su");
}

// Axis labels are calendar texts without a zone: a clock time in a daylight-saving gap is labelled
// like any other under every time zone.
TEST(TimeAxis, DateTextsDoNotDependOnTheTimeZone)
{
    for (const char *zone : TestTimeZones) {
        const TScopedTimeZone tz(zone);
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", DateTimeFromParts(QDate(2024, 3, 31), QTime(2, 30))),
                  "2024-03-31 02:30")
            << zone;
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", DateTimeFromParts(QDate(2024, 3, 10), QTime(2, 15))),
                  "2024-03-10 02:15")
            << zone;
    }
}

TEST_F(Axis, TimeAxisOfOneDay)
{
    Ax->ScaleType = stTime;
    Ax->MinVal = DateTimeFromParts(QDate(2024, 3, 4), QTime(0, 0));
    Ax->MaxVal = Ax->MinVal + 1;
    Ax->Properties.DateFormat = "dd.mm.";
    Ax->Properties.AxStyles.include(asDate);
    Ax->Properties.AxStyles.include(asWeekday);
    Draw();
    // Coarse every 6 hours up to the maximum, which falls on a step, fine every 30 minutes; the first
    // coarse tick gets a date below its time, and so does the midnight at the end.
    EXPECT_EQ(Xs(CoarseW), Dev({0, 2.5, 5, 7.5, 10}, 3, 1));
    EXPECT_EQ(Xs(FineW).size(), 49u - 5u);
    EXPECT_EQ(Texts(), QStringList({"00:00", "04.03. (Mo)", "06:00", "12:00", "18:00", "00:00", "05.03. (Tu)",
                                    "Caption"}));
    const QString date = TextLine("04.03. (Mo)"), time = TextLine("00:00");
    EXPECT_EQ(date.section(u' ', 2, 2).toInt(), time.section(u' ', 2, 2).toInt() - 30);
}

TEST_F(Axis, CalendarAxisOfAMonth)
{
    Ax->ScaleType = stTime;
    Ax->MinVal = DateTimeFromParts(QDate(2024, 1, 1), QTime(0, 0));
    Ax->MaxVal = Ax->MinVal + 31;
    Ax->Properties.DateFormat = "d.m.";
    Draw();
    EXPECT_EQ(Texts().mid(0, 4), QStringList({"1.1.", "11.1.", "21.1.", "31.1."}));
    // Every day up to the last (1 February, the maximum) gets a fine tick.
    EXPECT_EQ(Xs(FineW).size(), 31u);

    // A date format's own markers are shown as they are.
    Ax->Properties.DateFormat = "d_m!";
    Draw();
    EXPECT_EQ(Texts().mid(0, 2), QStringList({"1_1!", "11_1!"}));

    // Half a year in months: the first of July, the maximum, gets its label.
    Ax->MaxVal = DateTimeFromParts(QDate(2024, 7, 1), QTime(0, 0));
    Ax->Properties.DateFormat = "d.m.";
    Draw();
    EXPECT_EQ(Texts().last(1), QStringList({"Caption"}));
    EXPECT_TRUE(Texts().contains("1.7.")) << Texts().join(" | ").toStdString();
}

// Time labels of short axes show seconds where the step is under a minute, so that no two read alike,
// and the maximum gets its tick and label when it falls on a step.
TEST_F(Axis, TimeLabelsOfShortAxes)
{
    const double noon = DateTimeFromParts(QDate(2024, 3, 4), QTime(12, 0));
    struct
    {
        const char *Name;
        double Length;
        QStringList Labels;
    } cases[] = {
        {"45 seconds", 45.0 / 86400, {"12:00:00", "12:00:15", "12:00:30", "12:00:45"}},
        {"3 minutes",
         180.0 / 86400,
         {"12:00:00", "12:00:30", "12:01:00", "12:01:30", "12:02:00", "12:02:30", "12:03:00"}},
        {"20 minutes",
         1200.0 / 86400,
         {"12:00", "12:02", "12:04", "12:06", "12:08", "12:10", "12:12", "12:14", "12:16", "12:18", "12:20"}},
        {"one hour", 1.0 / 24, {"12:00", "12:15", "12:30", "12:45", "13:00"}},
    };
    Ax->ScaleType = stTime;
    Ax->Caption.clear();
    for (const auto &c : cases) {
        Ax->MinVal = noon;
        Ax->MaxVal = noon + c.Length;
        Draw();
        QStringList texts = Texts();
        texts.removeAll(QString());
        EXPECT_EQ(texts, c.Labels) << c.Name;
        EXPECT_EQ(Xs(CoarseW).back(), 1300) << c.Name;
    }
}
