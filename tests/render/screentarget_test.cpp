// The window target on an image of a window's size: the mapping with zoom and scroll positions, the
// rulers, hit tests and moves, feedback rectangles, the outline mark, and snapshots of whole sheets.
// TAVEX_UPDATE_SNAPSHOTS=1 writes the reference pictures anew (look at them before committing).
#include "imagecompare.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "render/screentarget.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// A metric A4 sheet with 2 cm margins: plot field 2 … 19 cm across and 2 … 27.7 cm up. With the ruler
// band (0.6 cm left and below, 0.3 cm right and above) the screen field is 140 … 1930 × 140 … 2800
// device units, which a view of 358 × 532 pixels shows at exactly 0.2 pixels per unit.
constexpr TIntSize ViewSize{358, 532};

void MakeA4(TSheet &S)
{
    S.SetSize({21, 29.7});
    S.SetMargin(FRect(2, 2, 2, 2));
    S.SetDecimalSeparator(u'.');
}

class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeA4(S);
        W.InitSheet(&S);
        W.InitView(ViewSize, {0, 0}, 1);
    }
    TSheet S{puMetric};
    TCanvas Canvas{static_cast<QPaintDevice *>(nullptr)};
    TSheetToWindow W{&Canvas};
    TMessageRecorder Msgs;
    TScopedMessages Scope{&Msgs};
};

} // namespace

// Pixel positions of the screen field's corners at the mapping set last.
static std::pair<TPoint, TPoint> FieldCorners(const TSheetToWindow &AW)
{
    const TRect f = AW.ScreenField();
    return {AW.WindowToView({f.Left, f.Top}), AW.WindowToView({f.Right, f.Bottom})};
}

static void ExpectNear(TPoint a, TPoint b, int tolerance, const char *what)
{
    EXPECT_LE(std::abs(a.X - b.X), tolerance) << what << ": x " << a.X << " vs " << b.X;
    EXPECT_LE(std::abs(a.Y - b.Y), tolerance) << what << ": y " << a.Y << " vs " << b.Y;
}

TEST_F(Window, MapsTheScreenFieldIntoTheViewWithZoomAndScrollPositions)
{
    // At zoom 1 the whole screen field fits: it touches two opposite edges and is centred between
    // the other two.
    W.InitView(ViewSize, {0, 0}, 1);
    auto [tl, br] = FieldCorners(W);
    EXPECT_TRUE(std::abs(tl.X) <= 1 || std::abs(tl.Y) <= 1);
    EXPECT_LE(std::abs(tl.X - (ViewSize.Width - br.X)), 1);
    EXPECT_LE(std::abs(tl.Y - (ViewSize.Height - br.Y)), 1);
    // A sheet point goes to a pixel and back.
    const TPoint corner = W.UnitToView(2, 2);
    EXPECT_NEAR(W.ViewToUnit(corner).X, 2, W.GetHitDelta() / 5);
    EXPECT_NEAR(W.ViewToUnit(corner).Y, 2, W.GetHitDelta() / 5);
    const double hit1 = W.GetHitDelta();

    // At zoom 2 the field is twice the view: the scroll positions choose the part shown.
    struct TCase
    {
        const char *Name;
        TPoint Origin;
        double Left, Top; // where the view's top-left pixel lies in the field, 0 … 1
    } cases[] = {
        {"top-left quarter", {0, 0}, 0, 0},
        {"bottom-right quarter", {100, 100}, 1, 1},
        {"middle", {50, 50}, 0.5, 0.5},
        {"scroll positions held to 0 … 100", {400, -20}, 1, 0},
    };
    for (const TCase &c : cases) {
        W.InitView(ViewSize, c.Origin, 2);
        const auto [a, b] = FieldCorners(W);
        // The part hidden in each direction, in pixels.
        const int hx = (b.X - a.X) - ViewSize.Width, hy = (b.Y - a.Y) - ViewSize.Height;
        ExpectNear(a, {-int(std::lround(c.Left * hx)), -int(std::lround(c.Top * hy))}, 1, c.Name);
    }
    // The hit tolerance is five pixels at every zoom: about half as much of the sheet at zoom 2
    // (the ruler band takes a little less of the view there).
    EXPECT_NEAR(W.GetHitDelta(), hit1 / 2, hit1 / 20);
}

TEST_F(Window, APageSmallerThanTheViewSitsInItsMiddle)
{
    // A view twice as wide: the page is as high as the view and centred across it.
    W.InitView({716, 532}, {0, 0}, 1);
    auto [tl, br] = FieldCorners(W);
    EXPECT_LE(std::abs(tl.Y), 1);
    EXPECT_LE(std::abs(br.Y - 532), 1);
    EXPECT_LE(std::abs(tl.X - (716 - br.X)), 1);
    EXPECT_GT(tl.X, 150);
    // Zoomed out it sits in the middle both ways, wherever the scroll bars were left.
    for (TPoint origin : {TPoint{0, 0}, TPoint{100, 100}}) {
        W.InitView(ViewSize, origin, 0.5);
        std::tie(tl, br) = FieldCorners(W);
        EXPECT_LE(std::abs(tl.X - (ViewSize.Width - br.X)), 1);
        EXPECT_LE(std::abs(tl.Y - (ViewSize.Height - br.Y)), 1);
        EXPECT_GT(tl.Y, 100);
    }
}

TEST_F(Window, FitWidthFillsTheViewsWidth)
{
    // A portrait page in a wide view, in a view of its own shape, and in a tall narrow view (where
    // the width limits the whole page already).
    for (TIntSize box : {TIntSize{716, 300}, ViewSize, TIntSize{300, 900}}) {
        const double zoom = W.FitWidthZoom(box);
        EXPECT_GE(zoom, 1);
        W.InitView(box, {0, 0}, zoom);
        const auto [tl, br] = FieldCorners(W);
        EXPECT_LE(std::abs(tl.X), 1) << box.Width;
        EXPECT_LE(std::abs(br.X - box.Width), 1) << box.Width;
        EXPECT_LE(std::abs(W.PageExtent(box, zoom).Width - box.Width), 1) << box.Width;
    }
    EXPECT_GT(W.FitWidthZoom({716, 300}), 3);
    EXPECT_EQ(W.FitWidthZoom({300, 900}), 1);
}

TEST_F(Window, ZoomStaysWhereTheMappingIsFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double zoom : {0.0, -3.0, nan, 1e-300, 1e300, std::numeric_limits<double>::infinity()}) {
        W.InitView(ViewSize, {50, 50}, zoom);
        const TFPoint u = W.ViewToUnit({100, 100});
        EXPECT_TRUE(std::isfinite(u.X) && std::isfinite(u.Y)) << zoom;
        EXPECT_TRUE(std::isfinite(W.GetHitDelta()) && W.GetHitDelta() > 0) << zoom;
        EXPECT_GE(W.GetHitPoints(), 1) << zoom;
        // A point of the sheet goes to a pixel and back to itself (within the pixel's size).
        const TPoint px = W.UnitToView(10, 15);
        const TFPoint back = W.ViewToUnit(px);
        EXPECT_NEAR(back.X, 10, W.GetHitDelta()) << zoom;
    }
    W.InitView({0, 0}, {0, 0}, 1); // a minimised window
    EXPECT_TRUE(std::isfinite(W.ViewToUnit({5, 5}).X));
}

TEST_F(Window, RulersMeasureFromTheCornerOfThePlotField)
{
    class TRulerLog : public TSheetToWindow
    {
    public:
        using TSheetToWindow::TSheetToWindow;
        void DevMoveTo(TPoint p) override { Last = p; }
        void DevLineTo(TPoint p) override
        {
            const int32_t len = std::abs(p.X - Last.X) + std::abs(p.Y - Last.Y);
            if (len > 0 && len <= 20)
                ++Ticks[len];
        }
        void DevTextOut(TPoint, TPoint, const QString &s) override { Labels << s; }
        TPoint Last;
        std::map<int32_t, int> Ticks;
        QStringList Labels;
    } R(&Canvas);
    R.InitSheet(&S);
    // At a zoom where the sheet's own ruler can be read, the ruler is drawn as the sheet gives it.
    R.InitView(ViewSize, {0, 0}, 3);
    R.PlotSheet(true);
    // Vertical: 25.7 cm in steps of 5 with ticks every 0.5; horizontal: 17 cm in steps of 2 with ticks
    // every 0.2, labels with one decimal.
    EXPECT_EQ(R.Labels, QStringList({"0.0", "5.0", "10.0", "15.0", "20.0", "25.0", "0.0", "2.0", "4.0", "6.0",
                                     "8.0", "10.0", "12.0", "14.0", "16.0"}));
    EXPECT_EQ(R.Ticks[20], 6 + 9);
    EXPECT_EQ(R.Ticks[10], (52 - 6) + (86 - 9));
}

TEST_F(Window, RulerLabelsStayReadableApartAndTakeTheSeparatorTheyAreGiven)
{
    class TLabelLog : public TSheetToWindow
    {
    public:
        using TSheetToWindow::TSheetToWindow;
        void DevTextOut(TPoint p, TPoint, const QString &s) override
        {
            Labels << s;
            Places.push_back(p);
            Heights.push_back(-FPlotCanvas->Font.Height);
        }
        QStringList Labels;
        std::vector<TPoint> Places;
        std::vector<int32_t> Heights;
    } R(&Canvas);
    R.InitSheet(&S);
    for (double zoom : {0.25, 0.5, 1.0, 4.0}) {
        R.Labels.clear();
        R.Places.clear();
        R.Heights.clear();
        R.InitView(ViewSize, {0, 0}, zoom);
        R.PlotSheet(true);
        const double perPixel = (R.ViewToWindow({100, 0}).X - R.ViewToWindow({0, 0}).X) / 100.0;
        ASSERT_GE(R.Labels.size(), 2) << zoom;
        for (int32_t h : R.Heights)
            EXPECT_GE(h / perPixel, 11.5) << zoom;
        // The band beside the plot field holds them: at least 25 pixels wide.
        EXPECT_GE((R.SheetField().Left - R.ScreenField().Left) / perPixel, 24.5) << zoom;
        // Neighbours along the bottom ruler (one y) lie two label heights apart at least.
        const int32_t bottomY = R.Places.back().Y;
        std::vector<int32_t> xs;
        for (const TPoint &p : R.Places)
            if (p.Y == bottomY)
                xs.push_back(p.X);
        for (size_t i = 1; i < xs.size(); ++i)
            EXPECT_GE((xs[i] - xs[i - 1]) / perPixel, 24) << zoom;
    }
    // The sheet stores '.', the interface may want a comma.
    R.SetRulerSeparator(u',');
    R.Labels.clear();
    R.InitView(ViewSize, {0, 0}, 1);
    R.PlotSheet(true);
    EXPECT_TRUE(R.Labels.contains(QStringLiteral("2,0"))) << R.Labels.join(' ').toStdString();
}

TEST_F(Window, FindsTheItemWithTheStrongestActionTopmostFirst)
{
    TChart *c = S.AddChart(FloatArea(0, 0, 10, 10));
    c->FInnerArea = FloatArea(0, 0, 10, 10);
    TChart *over = S.AddChart(FloatArea(5, 5, 10, 10));
    over->FInnerArea = FloatArea(5, 5, 10, 10);
    const TFPoint origin{2, 2};
    auto at = [&](double x, double y, TChartItemIndex &ix) { return W.GetItemFromPos({x + 2, y + 2}, ix); };
    TChartItemIndex ix;

    // An end of a line below a filled rectangle wins over the rectangle's body.
    TDrawingItem *line = c->AddDrawing(dtLine);
    line->FStartPt = {2, 2};
    line->FEndPt = {4, 4};
    TDrawingItem *rect = c->AddDrawing(dtRect);
    rect->FStartPt = {1, 1};
    rect->FEndPt = {5, 5};
    rect->Properties.Transparent = false;
    EXPECT_EQ(at(2, 2, ix), iaMoveStart);
    EXPECT_EQ(ix, (TChartItemIndex{0, 0}));
    EXPECT_EQ(at(3, 2, ix), iaMoveRect);
    EXPECT_EQ(ix, (TChartItemIndex{0, 1}));

    // Of two text boxes the later one wins.
    TTextItem *t1 = c->AddText(ttText);
    TTextItem *t2 = c->AddText(ttText);
    t1->SetOutLine(FRect(6, 6, 9, 9));
    t2->SetOutLine(FRect(7, 7, 9.5, 9.5));
    EXPECT_EQ(at(8, 8, ix), iaMoveBox);
    EXPECT_EQ(ix, (TChartItemIndex{0, 3}));
    // Hidden and deleted items are not found.
    t2->SetVisible(false);
    EXPECT_EQ(at(8, 8, ix), iaMoveBox);
    EXPECT_EQ(ix.ItemNr, 2);
    t1->SetDeleted(true);
    EXPECT_EQ(at(3, 8, ix), iaNone);
    EXPECT_EQ(ix, (TChartItemIndex{0, -1}));

    // Overlapping charts: the later one is drawn on top, so its empty space wins.
    EXPECT_EQ(at(7, 7, ix), iaNone);
    EXPECT_EQ(ix, (TChartItemIndex{1, -1}));
    EXPECT_EQ(at(12, 12, ix), iaNone);
    EXPECT_EQ(ix, (TChartItemIndex{1, -1}));
    c->SetVisible(false);
    at(7, 7, ix);
    EXPECT_EQ(ix.ChartNr, 1);
    at(1, 1, ix);
    EXPECT_EQ(ix, (TChartItemIndex{-1, -1}));
    c->SetVisible(true);
    (void)origin;

    // A text lies over the other chart: the text is found, whichever chart holds it, unless a chart
    // with a background is drawn over it.
    TTextItem *above = over->AddText(ttText);
    above->SetOutLine(FRect(2, 7, 4, 8)); // over chart 0's empty space, outside its own chart
    TTextItem *below = c->AddText(ttText);
    below->SetOutLine(FRect(6, 6.5, 7.5, 7.5)); // inside the overlap of the two charts
    EXPECT_EQ(at(3, 7.5, ix), iaMoveBox);
    EXPECT_EQ(ix, (TChartItemIndex{1, 0}));
    EXPECT_EQ(at(7, 7, ix), iaMoveBox);
    EXPECT_EQ(ix, (TChartItemIndex{0, 4}));
    over->SetChartColor(clWhite);
    EXPECT_EQ(at(7, 7, ix), iaNone);
    EXPECT_EQ(ix, (TChartItemIndex{1, -1}));
    EXPECT_EQ(at(3, 7.5, ix), iaMoveBox);
    EXPECT_EQ(ix, (TChartItemIndex{1, 0}));
    above->SetDeleted(true);
    below->SetDeleted(true);
    over->SetChartColor(clNone);

    // The tolerance is five pixels: it follows the zoom.
    c->SetVisible(true);
    W.InitView(ViewSize, {0, 0}, 1); // 0.25 cm
    EXPECT_EQ(at(2.2, 2, ix), iaMoveStart);
    W.InitView(ViewSize, {0, 0}, 4); // 0.0625 cm
    EXPECT_EQ(at(2.2, 2, ix), iaMoveRect);
}

TEST_F(Window, MovesOnlyMovableItems)
{
    TChart *c = S.AddChart(FloatArea(0, 0, 10, 10));
    c->FInnerArea = FloatArea(0, 0, 10, 10);
    TTextItem *t = c->AddText(ttText);
    t->FPosition = {1, 1};
    TDrawingItem *line = c->AddDrawing(dtLine);
    line->FStartPt = {1, 1};
    line->FEndPt = {3, 3};
    TDrawingItem *rect = c->AddDrawing(dtRect);
    rect->FStartPt = {1, 1};
    rect->FEndPt = {3, 3};
    TCurveItem *curve = c->AddCurve();
    curve->SetOutLine(FRect(0, 0, 1, 1));

    W.MoveItem({5, 5}, {5.5, 4}, {0, 0}, iaMoveBox);
    EXPECT_EQ(t->FPosition, (TFPoint{1.5, 0}));
    W.MoveItem({0, 0}, {1, 1}, {0, 1}, iaMoveEnd);
    EXPECT_EQ(line->FStartPt, (TFPoint{1, 1}));
    EXPECT_EQ(line->FEndPt, (TFPoint{4, 4}));
    W.MoveItem({0, 0}, {1, 1}, {0, 1}, iaMoveLine);
    EXPECT_EQ(line->FStartPt, (TFPoint{2, 2}));
    W.MoveItem({0, 0}, {1, 2}, {0, 2}, iaMoveSE);
    EXPECT_EQ(rect->FStartPt, (TFPoint{2, 1}));
    EXPECT_EQ(rect->FEndPt, (TFPoint{3, 5}));

    TRect frame{1, 2, 3, 4};
    EXPECT_FALSE(W.GetFrame({0, 3}, frame));
    EXPECT_EQ(frame, (TRect{1, 2, 3, 4}));
    W.MoveItem({0, 0}, {1, 1}, {0, 3}, iaMoveBox);
    EXPECT_EQ(curve->OutLine(), FRect(0, 0, 1, 1));
    // Indexes of nothing are ignored.
    W.MoveItem({0, 0}, {1, 1}, {0, 9}, iaMoveBox);
    W.MoveItem({0, 0}, {1, 1}, {4, 0}, iaMoveBox);
    EXPECT_FALSE(W.GetLine({-1, 0}, frame));

    t->SetOutLine(FRect(1, 2, 3, 4));
    ASSERT_TRUE(W.GetFrame({0, 0}, frame));
    EXPECT_EQ(frame, (TRect{300, 600, 500, 400}));
    // A line from its start (left, bottom) to its end (right, top), whichever way it points.
    line->FStartPt = {4, 1};
    line->FEndPt = {1, 3};
    ASSERT_TRUE(W.GetLine({0, 1}, frame));
    EXPECT_EQ(frame, (TRect{600, 500, 300, 300}));
    EXPECT_FALSE(W.GetRect({0, 1}, frame));
    ASSERT_TRUE(W.GetRect({0, 2}, frame));
    EXPECT_EQ(frame, (TRect{400, 700, 500, 300}));
    EXPECT_FALSE(W.GetLine({0, 2}, frame));
}

// ---------------------------------------------------------------------------------------------
// On images

namespace {

void CompareWithSnapshot(const QImage &img, const char *name)
{
    CompareWithReference(img, QStringLiteral(TAVEX_FIXTURES "/../render/snapshots"), name,
                         "TAVEX_UPDATE_SNAPSHOTS");
}

QImage Draw(TSheet &S, TIntSize size, TPoint origin = {0, 0}, double zoom = 1)
{
    QImage img(size.Width, size.Height, QImage::Format_RGB32);
    img.fill(Qt::darkGray);
    TCanvas canvas(&img);
    TSheetToWindow W(&canvas);
    W.InitSheet(&S);
    W.InitView(size, origin, zoom);
    W.PlotSheet(true);
    canvas.End();
    return img;
}

TPlotFont Font(double size, TColor color = clBlack)
{
    TPlotFont f;
    f.FontName = QStringLiteral("DejaVu Sans");
    f.FontSize = size;
    f.FontColor = color;
    return f;
}

// A chart with axes 0 … 10, a measured curve with error bars, its straight best fit, a function, a
// legend and a text with markup; below it a chart of bars and one of a histogram with drawings.
void ExampleSheet(TSheet &S)
{
    MakeA4(S);
    TSheetProperties p = S.Properties();
    p.FPlotFont = Font(0.4);
    S.SetProperties(p);
    S.SetSheetColor(0xF8F8FF);

    TChart *c = S.AddChart(FloatArea(0, 13, 17, 12.7));
    c->SetChartColor(clWhite);
    c->SetBorder({true, 0.03, 0x404040, lsSolid});
    TAxisItem *x = c->AddAxis(atHorz);
    TAxisItem *y = c->AddAxis(atVert);
    for (TAxisItem *a : {x, y}) {
        a->MinVal = 0;
        a->MaxVal = 10;
        a->Properties.LabFont = Font(0.35);
        a->Properties.CapFont = Font(0.4);
        a->Properties.GrStyle = lsDotted;
        a->Properties.GrWidth = 0.02;
    }
    x->Caption = QStringLiteral("Time");
    x->AUnit = QStringLiteral("s");
    y->Caption = QStringLiteral("Height");
    c->SetInnerArea();
    TCurveItem *curve = c->AddCurve();
    curve->XAxID = x->ItemID();
    curve->YAxID = y->ItemID();
    curve->SetDescription(QStringLiteral("Measured"));
    curve->Properties.JoinMode = jmNone;
    curve->Properties.SymType = stODiamond;
    curve->Properties.SymSize = 0.3;
    curve->Properties.MColor = 0x0000C0;
    curve->Properties.ErrorBars = {ebShowY};
    curve->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
    for (int i = 0; i <= 9; ++i) {
        const double xv = 0.5 + i, yv = 1 + 0.8 * xv + 0.6 * std::sin(3.0 * i);
        curve->DataTable.Data.push_back({{xv, yv}, {0, 0.4}, {0, 0.4}});
    }
    curve->DataTable.Count = 10;
    TFitItem *fit = c->AddFit();
    fit->CurveID = curve->ItemID();
    fit->Properties.LColor = 0x00A000;
    fit->Properties.LWidth = 0.04;
    fit->Properties.LStyle = lsSolid;
    TFunctionItem *f = c->AddFunction();
    f->XAxID = x->ItemID();
    f->YAxID = y->ItemID();
    f->Properties.Formula = QStringLiteral("5+3*SIN(X)");
    f->Properties.LColor = 0xC00000;
    f->Properties.LWidth = 0.03;
    f->Properties.LStyle = lsDashed;
    TTextItem *legend = c->AddText(ttLegend);
    legend->CurveID = curve->ItemID();
    legend->Text = QStringLiteral("Measured");
    legend->Options = {toSymbol};
    legend->Properties.Font = Font(0.4);
    legend->Properties.Border = true;
    legend->Properties.Transparent = false;
    legend->FPosition = {1, 9};
    TTextItem *text = c->AddText(ttText);
    text->Text = QStringLiteral("y = a_0_ + a_1_x\r\n!s!^2^ small");
    text->Properties.Font = Font(0.4, 0x800000);
    text->FPosition = {8, 1.5};

    TChart *bars = S.AddChart(FloatArea(0, 0, 8, 12));
    bars->SetChartColor(0xE0FFFF);
    TAxisItem *bx = bars->AddAxis(atHorz);
    TAxisItem *by = bars->AddAxis(atVert);
    bx->MinVal = 0;
    bx->MaxVal = 5;
    by->MinVal = 0;
    by->MaxVal = 10;
    bx->GridWidth = 1;
    bx->GridTicks = 2;
    for (TAxisItem *a : {bx, by})
        a->Properties.LabFont = Font(0.35);
    bars->SetInnerArea();
    TGraphItem *g = bars->AddGraph(gtBar);
    g->XAxID = bx->ItemID();
    g->YAxID = by->ItemID();
    g->Properties.BWidth = 0.8;
    g->Properties.BColor = 0xFFA040;
    g->Properties.LWidth = 0.02;
    for (int i = 1; i <= 4; ++i)
        g->DataTable.Data.push_back({{double(i), 2.0 * i - 0.5}, {}, {}});

    TChart *histo = S.AddChart(FloatArea(9, 0, 8, 12));
    histo->SetChartColor(clNone);
    TAxisItem *hx = histo->AddAxis(atHorz);
    TAxisItem *hy = histo->AddAxis(atVert);
    hx->MinVal = 0;
    hx->MaxVal = 1;
    hx->GridWidth = 0.2;
    hy->MinVal = 0;
    hy->MaxVal = 20;
    hy->GridWidth = 5;
    for (TAxisItem *a : {hx, hy})
        a->Properties.LabFont = Font(0.35);
    histo->SetInnerArea();
    TGraphItem *h = histo->AddGraph(gtHisto);
    h->XAxID = hx->ItemID();
    h->YAxID = hy->ItemID();
    h->Properties.Stripes = 8;
    h->Properties.BColor = 0xA0D0A0;
    h->Properties.LWidth = 0.03;
    for (int i = 0; i < 80; ++i)
        h->DataTable.Data.push_back({{0.5 + 0.45 * std::sin(i * 0.7) * std::cos(i * 0.13), 0}, {}, {}});
    TDrawingItem *arrow = histo->AddDrawing(dtLine);
    arrow->FStartPt = {1, 9};
    arrow->FEndPt = {3.5, 6};
    arrow->Properties.ArrowStyle = asEnd;
    arrow->Properties.LWidth = 0.03;
    arrow->Properties.HdLength = 0.4;
    arrow->Properties.HdWidth = 0.25;
    TDrawingItem *box = histo->AddDrawing(dtRect);
    box->FStartPt = {0.5, 9.5};
    box->FEndPt = {2, 8.5};
    box->Properties.Transparent = false;
    box->Properties.BgColor = 0xC0C0FF;
    TTextItem *comment = histo->AddText(ttComment);
    comment->Text = QStringLiteral("peak");
    comment->Properties.Font = Font(0.4);
    comment->FPosition = {4.2, 5.6};
}

} // namespace

TEST(WindowSnapshot, WholeSheetWithEveryKindOfItem)
{
    TMessageRecorder msgs;
    TScopedMessages scope(&msgs);
    TSheet S(puMetric);
    ExampleSheet(S);
    const QImage img = Draw(S, {358, 532});
    EXPECT_TRUE(msgs.Errors.isEmpty()) << msgs.Errors.join("; ").toStdString();
    CompareWithSnapshot(img, "sheet-zoom1");
    // Zoomed into the curve chart's middle: the same items, larger.
    CompareWithSnapshot(Draw(S, {358, 266}, {40, 30}, 3), "sheet-zoom3");
}

TEST(WindowSnapshot, OutlineDrawnTwiceLeavesThePictureAsItWas)
{
    TSheet S(puMetric);
    ExampleSheet(S);
    QImage img(358, 532, QImage::Format_RGB32);
    img.fill(Qt::darkGray);
    TCanvas canvas(&img);
    TSheetToWindow W(&canvas);
    W.InitSheet(&S);
    W.InitView({358, 532}, {0, 0}, 1);
    W.PlotSheet(true);
    canvas.Flush();
    const QImage before = img.copy();
    W.PlotOutline(0, 4); // the legend
    canvas.Flush();
    EXPECT_NE(img, before);
    W.PlotOutline(0, 4);
    W.PlotOutline(7, 0); // no such chart: nothing
    canvas.Flush();
    EXPECT_EQ(img, before);
}

TEST(WindowSnapshot, ExampleFileWithEveryItemKind)
{
    TMessageRecorder msgs;
    TScopedMessages scope(&msgs);
    TSheet S(puMetric);
    ASSERT_TRUE(S.LoadFromSourceFile(QStringLiteral(TAVEX_FIXTURES "/sheets/allitems.xml")));
    const QImage img = Draw(S, {240, 330});
    // Its fit covers a range with too few points: reported, and the rest is drawn.
    EXPECT_EQ(msgs.Errors.join("; ").toStdString(),
              "Linear fit - Insufficient number of points to compute the fit!");
    CompareWithSnapshot(img, "allitems");
}

namespace {

// Marks on a window of the given zoom, all at once as a run or one by one.
QImage DrawMarks(const std::vector<TFPoint> &pts, TSymbolType mark, double size, double width, TColor colour,
                 TColor ground, double zoom, bool asRun)
{
    TSheet S(puMetric);
    MakeA4(S);
    QImage img(358, 532, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCanvas canvas(&img);
    TSheetToWindow W(&canvas);
    W.InitSheet(&S);
    W.InitView({358, 532}, {0, 100}, zoom);
    if (asRun)
        W.PlotMarks(pts, mark, size, width, colour, ground);
    else
        for (const TFPoint &p : pts)
            W.PlotMark(p, mark, size, width, colour, ground);
    canvas.End();
    return img;
}

// The part of both pictures where either differs from white.
QRect InkedRect(const QImage &a, const QImage &b)
{
    QRect r;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != qRgb(255, 255, 255) || b.pixel(x, y) != qRgb(255, 255, 255))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

TEST(WindowMarks, RunOfMarksLooksLikeMarksDrawnOneByOne)
{
    struct TStyle
    {
        TColor Colour, Ground;
    };
    const TStyle styles[] = {{clBlack, -1}, {0x2060E0, 0xC0E0FF}};
    const double zooms[] = {1, 2.7};
    for (double zoom : zooms)
        for (double size : {0.12, 0.4, 1.1})
            for (double width : {0.01, 0.07})
                for (int m = stDot; m <= stCross; ++m) {
                    const TStyle &style = styles[m % 2];
                    // Overlapping neighbours at uneven places: the order of drawing and every
                    // sub-pixel offset show.
                    std::vector<TFPoint> pts;
                    const double step = (0.9 * size + 0.05) / zoom + 0.013;
                    for (int i = 0; i < 9; ++i)
                        for (int j = 0; j < 9; ++j)
                            pts.push_back({4.03 + i * step + 0.11 * j * step, 5.17 + j * step * 0.93});
                    const auto mark = TSymbolType(m);
                    const QImage run =
                        DrawMarks(pts, mark, size, width, style.Colour, style.Ground, zoom, true);
                    const QImage each =
                        DrawMarks(pts, mark, size, width, style.Colour, style.Ground, zoom, false);
                    const QRect inked = InkedRect(run, each);
                    EXPECT_GT(inked.width() * inked.height(), 400);
                    const double share = DiffShare(run.copy(inked), each.copy(inked));
                    EXPECT_LE(share, 0.01) << "mark " << m << " size " << size << " width " << width
                                           << " zoom " << zoom << ": " << share * 100 << " %";
                }
}
