// Text markup, measures, alignment and the text boxes of the engine.
#include "model/sheet.h"
#include "numerics/numformat.h"
#include "recorder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TRunCase
{
    const char *Text;
    std::vector<std::pair<QString, int>> Runs;
};

TPlotFont Arial(double size, TFontStyles style = {})
{
    TPlotFont f;
    f.FontName = "Arial";
    f.FontSize = size;
    f.FontStyle = style;
    f.FontType = ftSwiss;
    return f;
}

class Text : public ::testing::Test
{
protected:
    void SetUp() override
    {
        P.InitA4();
        P.SetTextFont(Arial(0.4));
    }
    // Width of a text in the canvas font, sheet units.
    double Width(const QString &s) { return P.PlotCanvas()->TextWidthF(s) / 100; }
    TRecordingPlot P;
};

} // namespace

TEST(Markup, SplitsRuns)
{
    const TRunCase cases[] = {
        {"plain", {{"plain", 0}}},
        {"a_0_ =", {{"a", 0}, {"0", 4}, {" =", 0}}},
        {"!s! =", {{"s", 5}, {" =", 0}}},
        {"*bold*\\it\\x^2^", {{"bold", 1}, {"it", 2}, {"x", 0}, {"2", 3}}},
        {"2**3", {{"2*3", 0}}},
        {"50 %% of 2**3", {{"50 %% of 2*3", 0}}},
        {"**x", {{"", 1}, {"x", 0}}},
        {"**", {{"", 1}}},
        {"^2", {{"2", 3}}},
        {"*a^b*c", {{"a^b", 1}, {"c", 0}}},
        {"*a**b*", {{"a*b", 1}}},
        {"a!!b__c", {{"a!b_c", 0}}},
        {"x***", {{"x*", 0}, {"", 1}}},
    };
    for (const TRunCase &c : cases) {
        QString s = QString::fromUtf8(c.Text), run;
        int32_t kind = -1;
        std::vector<std::pair<QString, int>> got;
        while (!s.isEmpty()) {
            TSheetPlot::NextTextRun(s, run, kind);
            got.emplace_back(run, kind);
        }
        EXPECT_EQ(got, c.Runs) << c.Text;
    }
    QString empty, run;
    int32_t kind = 7;
    TSheetPlot::NextTextRun(empty, run, kind);
    EXPECT_TRUE(run.isEmpty());
    EXPECT_EQ(kind, 0);
}

// A text the program puts together is escaped before it is drawn: it comes back as one plain run.
TEST(Markup, EscapedTextsAreOnePlainRun)
{
    for (const char *text : {"No best-fit from Fit 1 available!", "k_B * T / E^2 \\ x!", "a!!b**", "plain",
                             "2024_03_05 (Tu)", "x***!!!"}) {
        QString s = EscapeMarkup(QString::fromUtf8(text)), run;
        int32_t kind = -1;
        TSheetPlot::NextTextRun(s, run, kind);
        EXPECT_EQ(run, QString::fromUtf8(text)) << text;
        EXPECT_EQ(kind, 0) << text;
        EXPECT_TRUE(s.isEmpty()) << text;
    }
}

TEST_F(Text, AnyMixOfMarkersEndsAndDraws)
{
    // Every call takes at least one character off the text, whatever the mix of markers.
    const QString alphabet = QStringLiteral("*\\^_!ab");
    uint32_t seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        QString text;
        const int len = n % 13;
        for (int i = 0; i < len; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[int((seed >> 16) % uint32_t(alphabet.size()))];
        }
        QString rest = text, run;
        int32_t kind = 0;
        while (!rest.isEmpty()) {
            const qsizetype before = rest.size();
            TSheetPlot::NextTextRun(rest, run, kind);
            ASSERT_LT(rest.size(), before) << text.toStdString();
            ASSERT_LE(run.size(), before) << text.toStdString();
        }
        P.PlotText(1, 1, text, alCenterAll);
        EXPECT_GE(P.MarkupWidth(text), 0);
    }
    EXPECT_EQ(P.TextFont(), Arial(0.4));
}

TEST_F(Text, SubscriptRunIsSmallerAndLowered)
{
    const TFPoint end = P.PlotText(5, 5, "a_0_ =", alLeftBottom);
    ASSERT_EQ(P.Log.size(), 3);
    // a = 0.9 × 0.4 cm: the cell's top-left corner lies 0.36 cm above the reference point.
    EXPECT_EQ(P.Log[0], "T 500 536 0 0 h-40 'a'");
    const double wa = Width("a");
    P.SetTextHeight(0.24);
    const double w0 = Width("0");
    P.SetTextHeight(0.4);
    // Subscript: 0.6 of the height, shifted by -0.6 × 0.36 cm.
    EXPECT_EQ(P.Log[1], QString("T %1 536 0 -22 h-24 '0'").arg(std::lround((5 + wa) * 100)));
    EXPECT_EQ(P.Log[2], QString("T %1 536 0 0 h-40 ' ='").arg(std::lround((5 + wa + w0) * 100)));
    EXPECT_NEAR(end.X, 5 + wa + w0 + Width(" ="), 1e-9);
    EXPECT_NEAR(end.Y, 5, 1e-9);
    // The font is back as it was.
    EXPECT_EQ(P.TextFont(), Arial(0.4));
}

TEST_F(Text, SuperscriptAndSymbolRuns)
{
    P.PlotText(1, 1, "x^2^!s!", alLeftBottom);
    ASSERT_EQ(P.Log.size(), 3);
    EXPECT_TRUE(P.Log[1].endsWith(" 0 7 h-24 '2'")) << P.Log[1].toStdString();
    // A symbol run is written as it is typed and shown as its symbol in the same face.
    EXPECT_TRUE(P.Log[2].endsWith(" 0 0 h-40 s 's'")) << P.Log[2].toStdString();
    P.PlotCanvas()->Font.SymbolCharset = true;
    const double sigmaRun = Width("s");
    P.SetTextFont(Arial(0.4));
    EXPECT_DOUBLE_EQ(sigmaRun, Width(QString(u'σ')));
    EXPECT_NEAR(P.MarkupWidth("!s!"), sigmaRun, 1e-12);
}

TEST_F(Text, BoldRunReplacesTheStyle)
{
    P.SetTextFont(Arial(0.4, {fsItalic}));
    P.PlotText(1, 1, "a*b*", alLeftBottom);
    ASSERT_EQ(P.Log.size(), 2);
    EXPECT_TRUE(P.Log[0].endsWith("h-40 i 'a'"));
    EXPECT_TRUE(P.Log[1].endsWith("h-40 b 'b'"));
    EXPECT_EQ(P.TextStyle(), TFontStyles{fsItalic});
}

TEST_F(Text, MarkersAloneHaveNoWidth)
{
    EXPECT_EQ(P.MarkupWidth("**"), 0);
    EXPECT_NEAR(P.MarkupWidth("2**3"), Width("2*3"), 1e-12);
    EXPECT_GT(P.MarkupWidth("*abc*"), Width("abc"));
}

TEST_F(Text, AlignmentAndReturnedPoint)
{
    const double w = P.MarkupWidth("Text");
    TFPoint r = P.PlotText(5, 5, "Text", alRightTop);
    EXPECT_NEAR(r.X, 5 + w, 1e-9);
    EXPECT_NEAR(r.Y, 5, 1e-9);
    // Right and top: the cell starts one width to the left and 0.1 a above the point.
    EXPECT_EQ(P.Log[0], QString("T %1 504 0 0 h-40 'Text'").arg(std::lround((5 - w) * 100)));

    P.Clear();
    r = P.PlotText(5, 5, "Text", alCenterAll);
    EXPECT_NEAR(r.X, 5 + w, 1e-9);
    EXPECT_EQ(P.Log[0], QString("T %1 520 0 0 h-40 'Text'").arg(std::lround((5 - w / 2) * 100)));
}

TEST_F(Text, RotatedText)
{
    P.SetTextOrientation(90);
    EXPECT_EQ(P.PlotCanvas()->Font.Orientation, -900);
    const double w = P.MarkupWidth("a^b^");
    const TFPoint r = P.PlotText(5, 5, "a^b^", alCenterBottom);
    // Up the page: the cell's top lies to the left of the baseline, runs follow upward and a
    // superscript moves to the left.
    ASSERT_EQ(P.Log.size(), 2);
    EXPECT_EQ(P.Log[0], QString("T 464 %1 0 0 h-40 'a'").arg(std::lround((5 - w / 2) * 100)));
    EXPECT_TRUE(P.Log[1].startsWith("T 464 ")) << P.Log[1].toStdString();
    EXPECT_TRUE(P.Log[1].contains(" -7 0 h-24 'b'")) << P.Log[1].toStdString();
    EXPECT_NEAR(r.X, 5, 1e-9);
    P.SetTextHeight(0.24);
    const double wb = Width("b");
    P.SetTextHeight(0.4);
    EXPECT_NEAR(r.Y, 5 + Width("a") + wb, 1e-9);
    EXPECT_EQ(P.TextFont().FontAngle, 90);
}

TEST_F(Text, MeasuresOfHeight)
{
    EXPECT_NEAR(P.MarkupHeight("abc"), 0.48, 1e-12);
    EXPECT_NEAR(P.MarkupHeight("x^2^"), 0.48 * 1.1, 1e-12);
    EXPECT_NEAR(P.MarkupHeight("x_0_^2^"), 0.48 * 1.1 * 1.05, 1e-12);
    EXPECT_NEAR(P.MarkupHeight("x^^2"), 0.48, 1e-12);
    const double cell = P.PlotCanvas()->TextHeight("x") / 100.0;
    EXPECT_NEAR(P.ScriptHeight(""), cell, 1e-12);
    EXPECT_NEAR(P.ScriptHeight("a_i"), cell * 1.05, 1e-12);
    EXPECT_NEAR(P.PlainWidth("a_i^2", true), Width("ai2"), 1e-12);
}

TEST_F(Text, TextBoxOfThreeLines)
{
    TTextProperties props;
    props.Font = Arial(0.4);
    props.Transparent = false;
    props.Border = true;
    props.LWidth = 0.02;
    props.BgColor = 255;
    P.LogState = true;
    P.PlotTextLines({1, 2}, "first\r\nsecond line\nthird", props);
    const TOutline &o = P.LastOutline();
    ASSERT_TRUE(o.Valid);
    // Relative to the plot field origin; three line heights above, half a font height below.
    EXPECT_NEAR(o.Rect.Bottom, 2 - 0.2, 1e-9);
    EXPECT_NEAR(o.Rect.Top, 2 + 3 * 0.48, 1e-9);
    EXPECT_NEAR(o.Rect.Left, 1 - 0.2, 1e-9);
    EXPECT_NEAR(o.Rect.Right, 1 + P.MarkupWidth("second line") + 0.2, 1e-9);
    QStringList texts;
    for (const QString &l : P.Log)
        if (l.startsWith("T "))
            texts << l;
    ASSERT_EQ(texts.size(), 3);
    // The first line is on top; the last one sits on the given point (3 + 2 cm field origin).
    const int baseTop = std::lround((4 + 0.36) * 100);
    EXPECT_TRUE(texts[0].startsWith(QString("T 300 %1 ").arg(baseTop + 96))) << texts[0].toStdString();
    EXPECT_TRUE(texts[2].startsWith(QString("T 300 %1 ").arg(baseTop))) << texts[2].toStdString();
    EXPECT_EQ(P.Log[0], "FC 255");
    EXPECT_TRUE(P.TextTransparency());

    P.Clear();
    P.ClearLastOutline();
    P.PlotTextLines({1, 2}, "", props);
    EXPECT_TRUE(P.Log.isEmpty());
    EXPECT_FALSE(P.LastOutline().Valid);
}

TEST_F(Text, CommentOutlineFollowsTheRotation)
{
    TTextProperties props;
    props.Font = Arial(0.4);
    props.Font.FontAngle = 90;
    props.Align = alLeftBottom;
    P.SetTextFont(props.Font);
    const double w = P.MarkupWidth("abc"), h = P.MarkupHeight("abc");
    P.PlotComment({1, 1}, "abc", props);
    const TOutline &o = P.LastOutline();
    ASSERT_TRUE(o.Valid);
    // Turned up the page: the box stands on its left side, its width along y.
    EXPECT_NEAR(o.Rect.Left, 1 - h, 1e-9);
    EXPECT_NEAR(o.Rect.Right, 1, 1e-9);
    EXPECT_NEAR(o.Rect.Bottom, 1, 1e-9);
    EXPECT_NEAR(o.Rect.Top, 1 + w, 1e-9);
}

TEST_F(Text, LegendOfACurveShowsLineAndMark)
{
    TSheet sheet(puMetric);
    TChart *chart = sheet.AddChart(FloatArea(1, 1, 10, 8));
    TCurveItem *curve = chart->AddCurve();
    curve->Properties.JoinMode = jmLine;
    curve->Properties.LStyle = lsSolid;
    curve->Properties.LWidth = 0.03;
    curve->Properties.LColor = 255;
    curve->Properties.SymType = stSquare;
    curve->Properties.SymSize = 0.2;
    curve->Properties.MColor = 65280;
    TTextProperties props;
    props.Font = Arial(0.4);
    props.Transparent = true;
    P.PlotLegend({1, 1}, "data", true, 16711680, props, curve);

    const double s = Width(" "), c = Width("XXX"), q = 0.35 * 0.4;
    const TOutline &o = P.LastOutline();
    ASSERT_TRUE(o.Valid);
    EXPECT_NEAR(o.Rect.Left, 1 - 0.2, 1e-9);
    EXPECT_NEAR(o.Rect.Right, 1 + 2 * s + c + Width("data") + 0.2, 1e-9);
    EXPECT_NEAR(o.Rect.Top, 1 + P.PlotCanvas()->TextHeight("data") / 100.0, 1e-9);
    // The sample line, then the mark on its left end over the given background, then the text.
    const auto dev = [](double v) { return std::lround(v * 100); };
    const int yq = dev(3 + q);
    ASSERT_GE(P.Log.size(), 6);
    EXPECT_EQ(P.Log[0], QString("M %1 %2").arg(dev(3 + s)).arg(yq));
    EXPECT_EQ(P.Log[1], QString("L %1 %2").arg(dev(3 + s + c)).arg(yq));
    EXPECT_EQ(P.Log[2], QString("C %1 %2 12 F").arg(dev(3 + s)).arg(yq));
    EXPECT_EQ(P.Log[3], QString("S %1 %2 10 F").arg(dev(3 + s)).arg(yq));
    EXPECT_TRUE(P.Log.last().startsWith(QString("T %1 ").arg(dev(3 + 2 * s + c))));
}

TEST_F(Text, LegendOfAGraphShowsABarAndOtherItemsNothing)
{
    TSheet sheet(puMetric);
    TChart *chart = sheet.AddChart(FloatArea(1, 1, 10, 8));
    TGraphItem *graph = chart->AddGraph(gtBar);
    graph->Properties.LColor = 255;
    graph->Properties.BColor = 65280;
    graph->Properties.LWidth = 0.02;
    TTextProperties props;
    props.Font = Arial(0.4);
    props.Transparent = false;
    props.BgColor = 16777215;
    P.PlotLegend({1, 1}, "bars", false, clNone, props, graph);
    const double s = Width(" "), c = Width("XXX"), q = 0.35 * 0.4;
    const auto dev = [](double v) { return std::lround(v * 100); };
    // The box background first, then the bar from the baseline up to 2q.
    ASSERT_GE(P.Log.size(), 2);
    EXPECT_TRUE(P.Log[0].startsWith("R "));
    EXPECT_EQ(P.Log[1], QString("R %1 %2 %3 300").arg(dev(3 + s)).arg(dev(3 + 2 * q)).arg(dev(3 + s + c)));

    for (TChartItem *item :
         {static_cast<TChartItem *>(chart->AddAxis(atHorz)), static_cast<TChartItem *>(chart->AddImage())}) {
        P.Clear();
        P.ClearLastOutline();
        P.PlotLegend({1, 1}, "x", true, clNone, props, item);
        EXPECT_TRUE(P.Log.isEmpty());
        EXPECT_FALSE(P.LastOutline().Valid);
    }
}
