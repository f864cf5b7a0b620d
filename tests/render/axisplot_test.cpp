// Axis drawing checked on the recorded device operations: tick sets of the scales, labels, units,
// captions, grid and border copies, and the plain helpers of time axes.
#include "common/timezone.h"
#include "model/axisrules.h"
#include "model/fileformat.h"
#include "model/sheet.h"
#include "numerics/numformat.h"
#include "recorder.h"
#include "render/axistext.h"
#include "render/pstarget.h"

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
        // Labels are written with the sheet's separator; a metric sheet's default is the comma.
        Sheet.SetDecimalSeparator(u'.');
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

// 9.70 … 9.90 in steps of 0.05: with two significant digits the labels would read 9.7 9.8 9.8 9.8
// 9.9. The axis takes the digits that tell the neighbours apart, in every notation and precision.
TEST_F(Axis, NeighbouringLabelsNeverReadTheSame)
{
    const QStringList padded = {"9.70", "9.75", "9.80", "9.85", "9.90"};
    const struct
    {
        int Precision;
        TNotation Notation;
        QStringList Texts;
    } cases[] = {
        {0, noFixed, {"9.7", "9.75", "9.8", "9.85", "9.9"}},
        {1, noFixed, padded},
        {2, noFixed, padded},
        {3, noFixed, padded},
        {0, noSci, {"9.7", "9.75", "9.8", "9.85", "9.9"}},
        {2, noSci, padded},
        {2, noEng, padded},
        {0, noPrefix, padded},
    };
    Ax->MinVal = 9.7;
    Ax->MaxVal = 9.9;
    Ax->GridWidth = 0.05;
    Ax->GridTicks = 5;
    for (const TAxisType type : {atHorz, atVert}) {
        Ax->AxType = type;
        for (const auto &c : cases) {
            Ax->Properties.Precision = c.Precision;
            Ax->Properties.Notation = c.Notation;
            Draw();
            QStringList texts = Texts();
            texts.removeAll("Caption");
            EXPECT_EQ(texts, c.Texts) << type << " " << c.Precision << " " << c.Notation;
        }
    }
    // The digits are written with the sheet's separator.
    Sheet.SetDecimalSeparator(u',');
    Draw();
    EXPECT_EQ(Texts().first(), "9,70");
}

// Two automatic digits would label the tick 12.5 "13" between "10" and "15": an automatic label
// takes the digits its tick needs.
TEST_F(Axis, AutomaticLabelsNameTheirTick)
{
    Ax->MinVal = 0;
    Ax->MaxVal = 30;
    Ax->GridWidth = 2.5;
    Ax->GridTicks = 1;
    Ax->Properties.Precision = 0;
    Draw();
    QStringList texts = Texts();
    texts.removeAll("Caption");
    ASSERT_FALSE(texts.isEmpty());
    for (const QString &t : texts) {
        bool ok = false;
        const double v = t.toDouble(&ok);
        ASSERT_TRUE(ok) << t.toStdString();
        EXPECT_NEAR(std::remainder(v, 2.5), 0, 1e-9) << t.toStdString();
    }
    EXPECT_TRUE(texts.contains("12.5"));
}

// Labels that already differ from their neighbours keep the axis's precision.
TEST_F(Axis, DistinctLabelsKeepTheirPrecision)
{
    const struct
    {
        double Min, Max, Step;
        int Precision;
        TNotation Notation;
    } cases[] = {
        {0, 10, 2, 3, noFixed},   {0, 1, 0.1, 0, noFixed},      {1000, 1100, 20, 0, noFixed},
        {-1, 1, 0.5, 2, noFixed}, {0, 5000, 1000, 0, noPrefix}, {9.7, 9.9, 0.1, 2, noFixed},
    };
    for (const auto &c : cases) {
        Ax->MinVal = c.Min;
        Ax->MaxVal = c.Max;
        Ax->GridWidth = c.Step;
        Ax->GridTicks = 1;
        Ax->Properties.Precision = c.Precision;
        Ax->Properties.Notation = c.Notation;
        Draw();
        QStringList expected;
        for (double v = c.Min; v <= c.Max + c.Step / 2; v += c.Step)
            expected << FormatAxisValue(std::fabs(v) < c.Step / 10 ? 0 : v, c.Precision, c.Notation, u'.');
        expected << "Caption";
        EXPECT_EQ(Texts(), expected) << c.Min << " " << c.Precision;
    }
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

// A vertical axis's caption keeps clear of its labels however wide they are, on both sides; set
// further out, it stays at its distance from the axis line.
TEST_F(Axis, CaptionClearOfWideLabels)
{
    TAxisItem *ax = Chart->AddAxis(atVert);
    ax->Properties = Ax->Properties;
    ax->Properties.Precision = 1;
    ax->MinVal = 0;
    ax->MaxVal = 100000;
    ax->GridWidth = 20000;
    ax->GridTicks = 2;
    ax->Caption = "k / s^-1^";
    // A plotting field from 6 to 12 cm on the page, with room on both sides.
    Chart->FInnerArea = FloatArea(4, 1, 6, 8);
    P.InitChart(Chart);
    // x of the caption and the reach of the labels from the axis line (device units).
    const auto draw = [&](TAxPos pos, double capDist, double &reach) {
        ax->AxPos = pos;
        ax->Properties.CapDist = capDist;
        P.NoClipWin();
        ax->InitScale(P.ChartField);
        P.Clear();
        P.PlotAxis(ax);
        P.SetTextFont(ax->Properties.LabFont);
        double capX = 0;
        reach = 0;
        for (const QString &l : P.Log) {
            if (!l.startsWith("T "))
                continue;
            const double x = l.section(u' ', 1, 1).toInt();
            const QString text = l.section(u'\'', 1, -2);
            if (text == "k / s")
                capX = x;
            else if (text != "-1")
                reach = std::max(reach, pos == apBottomLeft ? 600 - x : x + P.MarkupWidth(text) * 100 - 1200);
        }
        return capX;
    };
    for (TAxPos pos : {apBottomLeft, apTopRight}) {
        double reach = 0;
        // Far out, the caption keeps its distance: a reference for where a distance puts it.
        const double far = draw(pos, 3.0, reach);
        const double near = draw(pos, 0.5, reach);
        ASSERT_GT(reach, 80); // "100000" reaches past the usual distance
        const double dist = 300 - std::fabs(far - near);
        EXPECT_NEAR(dist, reach + 0.25 * 25, 1.5) << pos;
        EXPECT_NEAR(std::fabs(draw(pos, 2.0, reach) - far), 100, 1) << pos;
    }
    // Beside the printable area's edge (2 cm), the caption goes no further than the edge.
    Chart->FInnerArea = FloatArea(1, 1, 6, 8);
    P.InitChart(Chart);
    double reach = 0;
    EXPECT_EQ(draw(apBottomLeft, 0.5, reach), 200);
    Chart->FInnerArea = FloatArea(1, 1, 10, 8);
    P.InitChart(Chart);

    // Horizontal labels of the usual size leave the caption where it always was.
    Draw();
    const QString withLabels = TextLine("Caption");
    Ax->Properties.AxStyles.set(asNoText, true);
    Draw();
    EXPECT_EQ(withLabels, TextLine("Caption"));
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

// A temperature axis 295 … 455 K on 1/T: ticks at round temperatures, every tenth kelvin where they
// have room and every twentieth where 1/T squeezes them, and a label at every one of them.
TEST_F(Axis, InverseTicksAtRoundValues)
{
    Ax->ScaleType = stInv;
    Ax->MinVal = 295;
    Ax->MaxVal = 455;
    Draw();
    const auto pos = [](double v) {
        return std::nearbyint((3 + 10 * (1 / 295. - 1 / v) / (1 / 295. - 1 / 455.)) * 100);
    };
    const std::set<double> ticks = {300, 310, 320, 330, 340, 350, 360, 370, 380, 400, 420, 440};
    std::vector<double> coarse, fine;
    for (double v : ticks)
        coarse.push_back(pos(v));
    EXPECT_EQ(Xs(CoarseW), coarse);
    // Fine ticks every 2 K, every 5 K where those would crowd, also beyond the first and last coarse
    // tick.
    for (double v = 296; v <= 400; v += 2)
        if (!ticks.count(v))
            fine.push_back(pos(v));
    for (double v : {405, 410, 415, 425, 430, 435, 445, 450, 455})
        fine.push_back(pos(v));
    EXPECT_EQ(Xs(FineW), fine);
    QStringList texts = Texts();
    texts.removeAll("Caption");
    EXPECT_EQ(texts, QStringList({"440", "420", "400", "380", "370", "360", "350", "340", "330", "320", "310",
                                  "300"}));

    // The same ticks, on any range: ascending, inside the range, a round step apart on paper
    // (at least half the gap), only powers of ten where no step has room any more.
    const double gap = InverseTickGap(0.25);
    for (auto [lo, hi] : std::vector<std::pair<double, double>>{
             {1, 3}, {1, 100}, {0.1, 10}, {-1000, -0.1}, {1000, 1001}, {1, 1e6}, {0.5e-3, 2e-3}}) {
        const TInverseTicks t = InverseTicks(lo, hi, 10, gap, 0.1);
        ASSERT_GE(t.Coarse.size(), 3u) << lo << " … " << hi;
        const auto at = [&](double v) { return 10 * (1 / lo - 1 / v) / (1 / lo - 1 / hi); };
        for (size_t i = 0; i < t.Coarse.size(); ++i) {
            const double v = t.Coarse[i];
            EXPECT_TRUE(v >= lo && v <= hi) << v;
            if (i == 0)
                continue;
            // Round: a multiple of a step of 1, 2 or 5 times a power of ten at least half the way
            // from the tick before (1.8, 2, 2.5; 1000.3; never 324.6 after 295).
            const double w = t.Coarse[i - 1], half = std::fabs(v - w) / 2;
            const double p = std::pow(10.0, std::floor(std::log10(half)));
            bool round = false;
            for (double k : {1, 2, 5, 10})
                round = round || (k * p >= half * (1 - 1e-9) &&
                                  std::fabs(v / (k * p) - std::nearbyint(v / (k * p))) < 1e-6);
            EXPECT_TRUE(round) << w << ", " << v;
            EXPECT_GT(std::fabs(v), std::fabs(w));
            const double e = std::log10(std::fabs(v));
            EXPECT_TRUE(std::fabs(at(v) - at(w)) >= gap / 2 || std::fabs(e - std::nearbyint(e)) < 1e-9)
                << lo << " … " << hi << ": " << w << ", " << v;
        }
        for (double f : t.Fine)
            EXPECT_TRUE(f > lo && f < hi && !std::count(t.Coarse.begin(), t.Coarse.end(), f)) << f;
    }
    EXPECT_TRUE(InverseTicks(0, 10, 10, gap, 0.1).Coarse.empty());
    EXPECT_TRUE(InverseTicks(-1, 10, 10, gap, 0.1).Coarse.empty());
}

// User labels take the coarse ticks of an inverse axis from the smallest value up.
TEST_F(Axis, UserLabelsOnInverseAxes)
{
    Ax->ScaleType = stInv;
    Ax->MinVal = 295;
    Ax->MaxVal = 455;
    Ax->Properties.ShowLabels = true;
    Ax->Labels = {"a", "b", "c"};
    Draw();
    const auto pos = [](double v) {
        return std::lround((3 + 10 * (1 / 295. - 1 / v) / (1 / 295. - 1 / 455.)) * 100);
    };
    EXPECT_EQ(Texts(), QStringList({"c", "b", "a", "Caption"}));
    EXPECT_TRUE(TextLine("a").startsWith("T " + QString::number(pos(300) - 0)) ||
                std::abs(TextLine("a").section(u' ', 1, 1).toInt() - pos(300)) < 30)
        << TextLine("a").toStdString();
    // Halfway to the next tick with LabPos 50.
    Ax->Properties.LabPos = 50;
    Draw();
    P.SetTextFont(Ax->Properties.LabFont);
    const double centre = TextLine("b").section(u' ', 1, 1).toInt() + P.MarkupWidth("b") * 50;
    EXPECT_NEAR(centre, (pos(310) + pos(320)) / 2.0, 2);
}

// Round labels of logarithmic and inverse axes are written out from 1E-4 to 1E6 in fixed notation;
// the other notations, and values beyond, keep their form.
TEST(ScaleLabels, PlainWhereTheDigitsFit)
{
    struct
    {
        double Value;
        int Precision;
        TNotation Notation;
        QString Text;
    } cases[] = {
        {100, 0, noFixed, "100"},
        {150, 0, noFixed, "150"},
        {5000, 0, noFixed, "5000"},
        {1e6, 0, noFixed, "1000000"},
        {0.5, 0, noFixed, "0.5"},
        {1e-4, 0, noFixed, "0.0001"},
        {1000, 3, noFixed, "1000"},
        {1e-4, 2, noFixed, "0.00010"},
        {1000, 102, noFixed, "1000.0"},
        {2e6, 0, noFixed, FormatAxisValue(2e6, 0, noFixed)},
        {1e-5, 0, noFixed, FormatAxisValue(1e-5, 0, noFixed)},
        {1.5e4, 2, noFixed, "15000"},
        {100, 0, noSci, FormatAxisValue(100, 0, noSci)},
        {1000, 0, noPrefix, FormatAxisValue(1000, 0, noPrefix)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScaleLabelText(c.Value, c.Precision, c.Notation), c.Text) << c.Value << " " << c.Precision;
    EXPECT_EQ(ScaleLabelText(-1000, 0, noFixed), FormatAxisValue(-1000, 1, noFixed));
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

// Ticks of calendar steps sit on calendar boundaries, whatever the limits.
TEST(TimeAxis, CalendarSteps)
{
    const auto at = [](int y, int m, int d, int h = 0, int n = 0, int sec = 0) {
        return DateTimeFromParts(QDate(y, m, d), QTime(h, n, sec));
    };
    struct
    {
        const char *Name;
        TTimeStep Step;
        double From, To;
        std::vector<double> Ticks;
    } cases[] = {
        {"15 s",
         {tuSecond, 15},
         at(2024, 3, 4, 23, 59, 20),
         at(2024, 3, 5, 0, 0, 10),
         {at(2024, 3, 4, 23, 59, 30), at(2024, 3, 4, 23, 59, 45), at(2024, 3, 5)}},
        {"6 h",
         {tuHour, 6},
         at(2024, 3, 4, 1),
         at(2024, 3, 5, 6),
         {at(2024, 3, 4, 6), at(2024, 3, 4, 12), at(2024, 3, 4, 18), at(2024, 3, 5), at(2024, 3, 5, 6)}},
        {"weeks start on Mondays",
         {tuDay, 7},
         at(2024, 2, 26, 12),
         at(2024, 3, 12),
         {at(2024, 3, 4), at(2024, 3, 11)}},
        {"quarters from January",
         {tuMonth, 3},
         at(2023, 11, 20),
         at(2024, 8, 1),
         {at(2024, 1, 1), at(2024, 4, 1), at(2024, 7, 1)}},
        {"half years",
         {tuMonth, 6},
         at(2019, 6, 2),
         at(2020, 7, 1),
         {at(2019, 7, 1), at(2020, 1, 1), at(2020, 7, 1)}},
        {"decades",
         {tuYear, 10},
         at(1955, 1, 1, 12),
         at(1990, 1, 1),
         {at(1960, 1, 1), at(1970, 1, 1), at(1980, 1, 1), at(1990, 1, 1)}},
        {"centuries before the common era",
         {tuYear, 100},
         at(-250, 6, 1),
         at(150, 1, 1),
         {at(-200, 1, 1), at(-100, 1, 1), at(100, 1, 1)}},
        {"outside the calendar", {tuYear, 1}, -1e9, 1e9, {}},
    };
    for (const auto &c : cases) {
        const std::vector<double> ticks = TimeStepValues(c.Step, c.From, c.To, 1000);
        ASSERT_EQ(ticks.size(), c.Ticks.size()) << c.Name;
        for (size_t i = 0; i < ticks.size(); ++i)
            EXPECT_NEAR(ticks[i], c.Ticks[i], 1e-9) << c.Name << " #" << i;
    }
    // Too many ticks give none rather than a flood.
    EXPECT_TRUE(TimeStepValues({tuSecond, 1}, at(2024, 1, 1), at(2024, 2, 1), 1000).empty());

    EXPECT_TRUE(TimeStepNests({tuMonth, 1}, {tuYear, 1}));
    EXPECT_TRUE(TimeStepNests({tuDay, 1}, {tuMonth, 1}));
    EXPECT_TRUE(TimeStepNests({tuDay, 7}, {tuDay, 14}));
    EXPECT_FALSE(TimeStepNests({tuDay, 7}, {tuMonth, 1}));
    EXPECT_FALSE(TimeStepNests({tuMonth, 2}, {tuMonth, 3}));
    EXPECT_TRUE(TimeStepNests({tuYear, 10}, {tuYear, 50}));
}

// Labels take the form of their step; the date format decides how dates read and, without a day
// or month in it, is the user's own coarser choice.
TEST(TimeAxis, LabelForms)
{
    struct
    {
        TTimeStep Step;
        const char *DateFormat, *Form;
    } cases[] = {
        {{tuYear, 10}, "yyyy-mm-dd", "yyyy"},     {{tuMonth, 3}, "yyyy-mm-dd", "yyyy-mm"},
        {{tuMonth, 1}, "dd.mm.yyyy", "mmm yyyy"}, {{tuMonth, 1}, "mmm yyyy", "mmm yyyy"},
        {{tuYear, 1}, "'FY' yy", "'FY' yy"},      {{tuDay, 7}, "d. mmmm yyyy", "d. mmmm yyyy"},
        {{tuHour, 3}, "yyyy-mm-dd", "hh:nn"},     {{tuSecond, 10}, "yyyy-mm-dd", "hh:nn:ss"},
        {{tuDay, 1}, "", "yyyy-mm-dd"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TimeLabelFormat(c.Step, c.DateFormat), c.Form) << c.DateFormat;
    EXPECT_EQ(FinestTimeStep("mmm yyyy"), (TTimeStep{tuMonth, 1}));
    EXPECT_EQ(FinestTimeStep("yyyy"), (TTimeStep{tuYear, 1}));
    // Minutes after an hour are no month.
    EXPECT_EQ(FinestTimeStep("hh:mm"), (TTimeStep{tuYear, 1}));
    // "ampm" is the locale's morning/afternoon marker, not a month.
    EXPECT_EQ(FinestTimeStep("yyyy hh:nn ampm"), (TTimeStep{tuYear, 1}));
    EXPECT_EQ(FinestTimeStep("dd.mm. hh:mm"), (TTimeStep{tuSecond, 1}));
}

namespace {

// A drawn label: its row (device y), its box along the axis (device x) and its text.
struct TBox
{
    int Y;
    double X0, X1;
    QString Text;
};

std::vector<TBox> LabelBoxes(TRecordingPlot &P, const TAxisItem &ax)
{
    P.SetTextFont(ax.Properties.LabFont);
    std::vector<TBox> r;
    for (const QString &l : P.Log) {
        if (!l.startsWith("T ") || l.endsWith("'" + ax.Caption + "'"))
            continue;
        const QString text = l.section(u'\'', 1, -2);
        const double x = l.section(u' ', 1, 1).toInt();
        r.push_back({l.section(u' ', 2, 2).toInt(), x, x + P.MarkupWidth(text) * 100, text});
    }
    return r;
}

// Whether each label keeps a quarter of the font height from its neighbours in the same row.
QString Overlaps(std::vector<TBox> boxes, double fontHeight)
{
    std::sort(boxes.begin(), boxes.end(),
              [](const TBox &a, const TBox &b) { return a.Y != b.Y ? a.Y < b.Y : a.X0 < b.X0; });
    QString out;
    for (size_t i = 1; i < boxes.size(); ++i)
        if (boxes[i].Y == boxes[i - 1].Y && boxes[i].X0 < boxes[i - 1].X1 + fontHeight * 25 - 0.5)
            out += boxes[i - 1].Text + " / " + boxes[i].Text + "; ";
    return out;
}

} // namespace

// Real series from 45 seconds to 300 years, with the limits the data alignment gives them (5 %
// beyond the data): a readable number of labels in the form of the step, none touching another.
TEST_F(Axis, TimeAxesOverAnySpan)
{
    const auto at = [](int y, int m, int d, int h = 0, int n = 0, int sec = 0) {
        return DateTimeFromParts(QDate(y, m, d), QTime(h, n, sec));
    };
    const QChar hy(0x2010);
    struct
    {
        const char *Name;
        double First, Last; // of the data
        QString Pattern;    // of the step labels
        int MinLabels, MaxLabels;
    } cases[] = {
        {"45 s of readings", at(2024, 3, 4, 12), at(2024, 3, 4, 12, 0, 45), "^\\d\\d:\\d\\d:\\d\\d$", 3, 8},
        {"an hour in minutes", at(2024, 3, 4, 12), at(2024, 3, 4, 13), "^\\d\\d:\\d\\d$", 3, 8},
        {"two days", at(2024, 3, 4), at(2024, 3, 6), "^\\d\\d:\\d\\d$", 3, 10},
        {"five months of days", at(2024, 1, 1), at(2024, 5, 31), QString("^\\d{4}%1\\d\\d$").arg(hy), 3, 8},
        {"a year of hourly readings", at(2023, 1, 1), at(2023, 12, 31, 23),
         QString("^\\d{4}%1\\d\\d$").arg(hy), 3, 8},
        {"four years of days", at(2016, 1, 1), at(2019, 12, 31), "^\\d{4}$", 3, 8},
        {"62 years of months", at(1958, 3, 15), at(2020, 12, 15), "^\\d{4}$", 3, 8},
        {"300 years", at(1721, 7, 1), at(2020, 7, 1), "^\\d{4}$", 3, 8},
    };
    Ax->ScaleType = stTime;
    for (const auto &c : cases) {
        const double margin = 0.05 * (c.Last - c.First);
        Ax->MinVal = c.First - margin;
        Ax->MaxVal = c.Last + margin;
        Draw();
        const std::vector<TBox> boxes = LabelBoxes(P, *Ax);
        EXPECT_EQ(Overlaps(boxes, Ax->Properties.LabFont.FontSize), "") << c.Name;
        // The step labels stand in the row next to the line; dates of the day go below them.
        const QRegularExpression form(c.Pattern);
        int steps = 0;
        QStringList texts;
        for (const TBox &b : boxes) {
            texts << b.Text;
            if (b.Y == boxes.front().Y) {
                ++steps;
                EXPECT_TRUE(form.match(b.Text).hasMatch()) << c.Name << ": " << b.Text.toStdString();
            }
        }
        EXPECT_GE(steps, c.MinLabels) << c.Name << ": " << texts.join(" | ").toStdString();
        EXPECT_LE(steps, c.MaxLabels) << c.Name << ": " << texts.join(" | ").toStdString();
        EXPECT_EQ(Lines(CoarseW).size(), size_t(steps)) << c.Name;
    }
}

// The fine steps of long axes are the calendar units under the step; the ticks of a decade step fall
// on 1 January of the decade's years.
TEST_F(Axis, DecadesWithYearsBetween)
{
    Ax->ScaleType = stTime;
    Ax->MinVal = DateTimeFromParts(QDate(1955, 2, 1));
    Ax->MaxVal = DateTimeFromParts(QDate(2024, 1, 20));
    Draw();
    QStringList labels = Texts();
    labels.removeAll("Caption");
    EXPECT_EQ(labels, QStringList({"1960", "1970", "1980", "1990", "2000", "2010", "2020"}));
    const double perDay = 10 / (Ax->MaxVal - Ax->MinVal);
    std::vector<double> coarse, fine;
    for (int y = 1956; y <= 2024; ++y) {
        const double x =
            std::nearbyint((3 + (DateTimeFromParts(QDate(y, 1, 1)) - Ax->MinVal) * perDay) * 100);
        (y % 10 == 0 ? coarse : fine).push_back(x);
    }
    EXPECT_EQ(Xs(CoarseW), coarse);
    EXPECT_EQ(Xs(FineW), fine);
}

// Times of day carry the date under the first time of each day; a date format the user chose is
// kept for the dates.
TEST_F(Axis, TimesOfDayWithTheirDates)
{
    Ax->ScaleType = stTime;
    Ax->MinVal = DateTimeFromParts(QDate(2024, 3, 4), QTime(0, 0));
    Ax->MaxVal = Ax->MinVal + 2;
    Ax->Properties.DateFormat = "dd.mm.";
    Ax->Properties.AxStyles.include(asWeekday);
    Draw();
    QStringList texts = Texts();
    texts.removeAll("Caption");
    EXPECT_EQ(texts, QStringList({"00:00", "04.03. (Mo)", "12:00", "00:00", "05.03. (Tu)", "12:00", "00:00",
                                  "06.03. (We)"}));
    // The date stands a line below its time.
    const QString date = TextLine("04.03. (Mo)"), time = TextLine("00:00");
    EXPECT_EQ(date.section(u' ', 2, 2).toInt(), time.section(u' ', 2, 2).toInt() - 30);

    // Within one day the date shows only when asked for.
    Ax->MaxVal = Ax->MinVal + 0.5;
    Draw();
    EXPECT_FALSE(Texts().contains("04.03. (Mo)")) << Texts().join(" | ").toStdString();
    Ax->Properties.AxStyles.include(asDate);
    Draw();
    EXPECT_TRUE(Texts().contains("04.03. (Mo)")) << Texts().join(" | ").toStdString();
}

// A month format chosen by the user keeps the axis to whole months, and its labels stay apart.
TEST_F(Axis, ChosenMonthFormatOnAShortAxis)
{
    Ax->ScaleType = stTime;
    Ax->MinVal = DateTimeFromParts(QDate(2024, 1, 1));
    Ax->MaxVal = DateTimeFromParts(QDate(2024, 7, 1));
    Ax->Properties.DateFormat = "mmmm yyyy";
    Draw();
    QStringList texts = Texts();
    texts.removeAll("Caption");
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.removeDuplicates(), 0) << texts.join(" | ").toStdString();
    const QLocale locale;
    EXPECT_EQ(texts.front(), locale.monthName(1) + " 2024");
    EXPECT_EQ(Overlaps(LabelBoxes(P, *Ax), Ax->Properties.LabFont.FontSize), "");
}

// Dates are written with hyphens, which the PostScript writer prints as the fonts' hyphen, not as a minus.
TEST_F(Axis, DatesWithHyphens)
{
    Ax->ScaleType = stTime;
    Ax->MinVal = DateTimeFromParts(QDate(2011, 11, 20));
    Ax->MaxVal = DateTimeFromParts(QDate(2011, 12, 10));
    Draw();
    const QString hyphen(QChar(0x2010));
    EXPECT_EQ(Texts().front(), "2011" + hyphen + "11" + hyphen + "21");
    const std::vector<TPsPiece> pieces = PsPieces("2011" + hyphen + "12", false);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].Text, "2011-12");
    EXPECT_EQ(PsPieces("-1", false)[0].Text, "-1");
}

// Labels that would touch are left out on every scale, keeping every 2nd, 5th … label.
TEST_F(Axis, LabelsNeverTouch)
{
    struct
    {
        const char *Name;
        TAxisType Type;
        bool Rotate;
        TScaleType Scale;
        double Min, Max, Grid;
        int Precision;
        double Length; // of the axis, cm
    } cases[] = {
        {"inverse 1…100", atHorz, false, stInv, 1, 100, 0, 0, 10},
        {"linear in steps of 1 on 4 cm", atHorz, false, stLin, 0, 100, 1, 0, 4},
        {"linear, vertical, 0.1 on 2 cm", atVert, false, stLin, 0, 10, 0.1, 1, 2},
        {"logarithmic, vertical, short", atVert, false, stLog, 1, 100, 0, 0, 1.5},
        {"inverse, vertical, short", atVert, false, stInv, 1, 10, 0, 1, 2},
        {"logarithmic, rotated, short", atVert, true, stLog, 1, 1000, 0, 0, 2},
        {"a year of days, vertical", atVert, false, stTime, 44927, 44927 + 365, 0, 0, 4},
        {"a year of days, rotated", atVert, true, stTime, 44927, 44927 + 365, 0, 0, 4},
    };
    const double font = Ax->Properties.LabFont.FontSize;
    for (const auto &c : cases) {
        Chart->FInnerArea =
            FloatArea(1, 1, c.Type == atHorz ? c.Length : 10, c.Type == atVert ? c.Length : 8);
        P.InitChart(Chart);
        TAxisItem *ax = c.Type == atHorz ? Ax : Chart->AddAxis(atVert);
        ax->Properties = Ax->Properties;
        ax->Properties.AxStyles.set(asRotate, c.Rotate);
        ax->Properties.Precision = c.Precision;
        ax->ScaleType = c.Scale;
        ax->MinVal = c.Min;
        ax->MaxVal = c.Max;
        ax->GridWidth = c.Grid;
        ax->GridTicks = 1;
        ax->Caption = "Caption";
        P.NoClipWin();
        ax->InitScale(P.ChartField);
        P.Clear();
        P.PlotAxis(ax);
        // Boxes along the axis: x and width on horizontal and rotated axes, y and height otherwise.
        P.SetTextFont(ax->Properties.LabFont);
        std::vector<std::pair<double, double>> spans;
        QStringList texts;
        for (const QString &l : P.Log) {
            if (!l.startsWith("T ") || l.endsWith("'Caption'"))
                continue;
            const QString text = l.section(u'\'', 1, -2);
            texts << text;
            if (c.Type == atHorz) {
                const double x = l.section(u' ', 1, 1).toInt();
                spans.emplace_back(x, x + P.MarkupWidth(text) * 100);
            } else if (c.Rotate) {
                const double y = l.section(u' ', 2, 2).toInt();
                spans.emplace_back(y, y + P.MarkupWidth(text) * 100);
            } else {
                const double y = l.section(u' ', 2, 2).toInt();
                spans.emplace_back(y - font * 100, y);
            }
        }
        std::sort(spans.begin(), spans.end());
        ASSERT_GE(spans.size(), 2u) << c.Name;
        for (size_t i = 1; i < spans.size(); ++i)
            EXPECT_GE(spans[i].first, spans[i - 1].second + font * 25 - 1)
                << c.Name << ": " << texts.join(" | ").toStdString();
    }
}

// Where an inverse axis crowds its labels, it keeps the round values of that stretch and all the
// others where they have room.
TEST_F(Axis, InverseLabelsThinnedStretchByStretch)
{
    Ax->ScaleType = stInv;
    Ax->MinVal = 1;
    Ax->MaxVal = 100;
    Draw();
    QStringList texts = Texts();
    texts.removeAll("Caption");
    // 20 would run into 10 and 100: it goes, the rest has room.
    EXPECT_EQ(texts, QStringList({"100", "10", "6", "4", "3", "2.5", "2", "1.8", "1.6", "1.4", "1.3", "1.2",
                                  "1.1", "1"}));
    // Narrower, the tenths crowd: the round values of their stretch stay, not a ragged pick.
    Chart->FInnerArea = FloatArea(1, 1, 5, 8);
    P.InitChart(Chart);
    Draw();
    texts = Texts();
    texts.removeAll("Caption");
    EXPECT_EQ(texts, QStringList({"100", "10", "4", "3", "2", "1.4", "1.2", "1"}));
}

// A linear interval far too fine for its axis keeps every 5th label: the multiples of five.
TEST_F(Axis, ThinnedLabelsFollowARegularPattern)
{
    Ax->MinVal = 0;
    Ax->MaxVal = 100;
    Ax->GridWidth = 1;
    Ax->GridTicks = 1;
    Draw();
    QStringList texts = Texts(), fifths;
    texts.removeAll("Caption");
    for (int v = 0; v <= 100; v += 5)
        fifths << FormatAxisValue(v, 0, noFixed);
    EXPECT_EQ(texts, fifths);
    EXPECT_EQ(Lines(CoarseW).size(), 101u);

    // Labels 1 … 9, one apart and nearly as wide: every 2nd; 1 and 9 cannot come back beside 2 and 8.
    std::vector<TLabelSlot> labels;
    for (int n = 1; n <= 9; ++n)
        labels.push_back({n - 0.475, n + 0.475, 0, true, n, 1});
    const std::vector<bool> keep = SpacedLabels(labels, 0.1);
    EXPECT_EQ(keep, std::vector<bool>({false, true, false, true, false, true, false, true, false}));
}
