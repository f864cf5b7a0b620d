// Chart items: construction defaults, copies, default descriptions, outlines, hit tests and moves.
#include "model/sheet.h"

#include <gtest/gtest.h>

namespace {

// Tolerance for coordinates that come out of floating-point sums. Values that are stored and read
// back unchanged are compared exactly instead.
constexpr double Eps = 1e-9;

// Takes the corners as left, bottom, right, top, the order FRect is called with in these tests. A
// braced TFRect lists left, top, right, bottom, so the arguments have to be reordered when one is
// unpacked here.
void ExpectRect(const TFRect &r, double l, double b, double rt, double t)
{
    EXPECT_NEAR(r.Left, l, Eps);
    EXPECT_NEAR(r.Bottom, b, Eps);
    EXPECT_NEAR(r.Right, rt, Eps);
    EXPECT_NEAR(r.Top, t, Eps);
}

// A sheet with one chart whose plotting field is pinned to (1, 1, 8, 8).
struct Fixture
{
    // Must stay declared before Chart: members are initialised in declaration order, and the
    // initialiser of Chart calls into this sheet.
    TSheet Sheet{puMetric};
    TChart *Chart = Sheet.AddChart(FloatArea(0, 0, 10, 10));
    // Written straight to the field after AddChart, so chart spaces and axes do not influence it.
    // The plotting field then spans 1 to 9 both ways, and the numbers below rest on that. A later
    // SetInnerArea would lay the field out anew and lose the pinned values.
    Fixture() { Chart->FInnerArea = FloatArea(1, 1, 8, 8); }
};

// Hit data marked as available, with points in sheet coordinates. It lets a hit test run on chosen
// points without anything having been drawn.
THitData Hits(std::initializer_list<TFPoint> pts)
{
    return {true, std::vector<TFPoint>(pts)};
}

} // namespace

// An axis lies at its edge of the field plus its offset, and its outline is the label band beside
// that line. The band lies outside the field, or on the inner side when the axis is mirrored.
TEST(Items, AxisPositionAndOutline)
{
    struct Row
    {
        const char *name;
        TAxisType type;
        TAxPos pos;
        double offset;
        bool mirror;
        double pos_expected;
        TFRect outline; // left, top, right, bottom
    };
    // The band is LabDist + label font size = 0.2 + 0.25 = 0.45 wide. Left axis: 1 - 0.5 = 0.5, so
    // the band runs from 0.05 to 0.5, or mirrored from 0.5 to 0.95. Right axis: 9 + 0.5 = 9.5,
    // band up to 9.95. Along the axis the outline covers the field, 1 to 9.
    const Row rows[] = {
        {"left", atVert, apBottomLeft, -0.5, false, 0.5, {0.05, 9, 0.5, 1}},
        {"left mirrored", atVert, apBottomLeft, -0.5, true, 0.5, {0.5, 9, 0.95, 1}},
        {"right", atVert, apTopRight, 0.5, false, 9.5, {9.5, 9, 9.95, 1}},
        {"right mirrored", atVert, apTopRight, 0.5, true, 9.5, {9.05, 9, 9.5, 1}},
        {"bottom", atHorz, apBottomLeft, -0.5, false, 0.5, {1, 0.5, 9, 0.05}},
        {"top mirrored", atHorz, apTopRight, 0, true, 9, {1, 9, 9, 8.55}},
        // A stored position outside the two edges is treated like the top/right edge.
        {"zero position", atHorz, apZero, 0, false, 9, {1, 9, 9, 8.55}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f;
        TAxisItem *ax = f.Chart->AddAxis(r.type);
        ax->AxPos = r.pos;
        ax->AxOffset = r.offset;
        // Both parts of the band are set here so that the expected outlines do not depend on the
        // sheet's defaults.
        ax->Properties.LabDist = 0.2;
        ax->Properties.LabFont.FontSize = 0.25;
        ax->Properties.AxStyles.set(asMirror, r.mirror);
        EXPECT_NEAR(ax->AxisPosition(), r.pos_expected, Eps);
        ExpectRect(ax->OutLine(), r.outline.Left, r.outline.Bottom, r.outline.Right, r.outline.Top);
        // With a tolerance of 0 the corner itself still counts as inside the band. The next point,
        // in the middle of the field, is clear of every band in the table.
        EXPECT_EQ(ax->HitsItem(FPoint(r.outline.Left, r.outline.Bottom), 0), iaFixed);
        EXPECT_EQ(ax->HitsItem(FPoint(5, 5), 0), iaNone);
    }
}

// New items get their look from the sheet's DefObjProps and the rest from fixed start values. The
// items go into one chart one after another, so each check also shows that earlier items leave
// these defaults alone.
TEST(Items, NewItemDefaults)
{
    Fixture f;
    TSheet &s = f.Sheet;
    TAxisItem *ax = f.Chart->AddAxis(atVert);
    EXPECT_DOUBLE_EQ(ax->MinVal, 0);
    EXPECT_DOUBLE_EQ(ax->MaxVal, 10);
    EXPECT_DOUBLE_EQ(ax->GridWidth, 2);
    EXPECT_EQ(ax->GridTicks, 10);
    EXPECT_EQ(ax->ScaleType, stLin);
    // The horizontal space is used although this axis is vertical.
    EXPECT_DOUBLE_EQ(ax->FSpace, f.Chart->XAxisSpace);
    EXPECT_EQ(ax->Properties, s.DefObjProps.AxisProps);
    EXPECT_NEAR(ax->OutLine().Left, ax->AxisPosition() - 0.45, Eps); // label band of the metric defaults
    // New means that no description has been stored yet; adding the item to a chart does not
    // change that.
    EXPECT_TRUE(ax->IsNew());
    EXPECT_TRUE(ax->Visible());
    EXPECT_FALSE(ax->IsMoveable());

    TCurveItem *cu = f.Chart->AddCurve();
    // The axis added above is not picked up: a new curve starts with -1 for its axis identity.
    EXPECT_EQ(cu->XAxID, -1);
    EXPECT_EQ(cu->DataTable.DataCols, (TDataCols{dcValX, dcValY}));
    // Without any data the outline is a fixed 2 by 2 box at the origin, not an empty rectangle.
    EXPECT_EQ(cu->OutLine(), FRect(0, 0, 2, 2));

    TGraphItem *bar = f.Chart->AddGraph(gtBar);
    // The bar width follows the symbol size of the curve defaults, so changing that default also
    // changes new bar graphs.
    EXPECT_DOUBLE_EQ(bar->Properties.BWidth, 2 * s.DefObjProps.CurveProps.SymSize);
    EXPECT_EQ(bar->Properties.BColor, s.Properties().FFillColor);
    EXPECT_FALSE(bar->Properties.Transparent);
    EXPECT_EQ(bar->DataTable.DataCols, (TDataCols{dcValX, dcValY}));
    TGraphItem *histo = f.Chart->AddGraph(gtHisto);
    EXPECT_EQ(histo->Properties.Stripes, 20);
    // A histogram starts with a single value column, where the bar graph above has an X and a Y
    // column.
    EXPECT_EQ(histo->DataTable.DataCols, TDataCols{dcValX});

    // Whatever the defaults hold, a new function gets exactly six zero constants.
    s.DefObjProps.FunctionProps.Constants = {{QStringLiteral("k"), 3}};
    TFunctionItem *fn = f.Chart->AddFunction();
    // Has to stop the test on failure, because the loop below indexes six entries.
    ASSERT_EQ(fn->Properties.Constants.size(), 6u);
    const char *names[] = {"a", "b", "c", "d", "u", "v"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fn->Properties.Constants[size_t(i)].ConstName, QString::fromLatin1(names[i]));
        EXPECT_EQ(fn->Properties.Constants[size_t(i)].ConstValue, 0);
    }

    // Texts and drawings start in the middle of the chart.
    TTextItem *tx = f.Chart->AddText(ttLegend);
    EXPECT_EQ(tx->Position(), f.Chart->GetCenterPos());
    EXPECT_EQ(tx->Properties.Font, s.DefObjProps.PlotFont);
    EXPECT_EQ(tx->Properties.Align, alCenterAll);
    EXPECT_TRUE(tx->Properties.Transparent);
    // The background colour is filled in even though the text starts out transparent, so switching
    // transparency off shows the sheet's colour.
    EXPECT_EQ(tx->Properties.BgColor, s.SheetColor());
    EXPECT_TRUE(tx->IsMoveable());
    TDrawingItem *dr = f.Chart->AddDrawing(dtRect);
    // The rectangle reaches 1.6 to each side of the chart's centre (5, 5): 5 - 1.6 = 3.4 and 5 +
    // 1.6 = 6.6.
    EXPECT_NEAR(dr->StartPoint().X, 3.4, Eps);
    EXPECT_NEAR(dr->StartPoint().Y, 3.4, Eps);
    EXPECT_NEAR(dr->EndPoint().X, 6.6, Eps);
    EXPECT_NEAR(dr->EndPoint().Y, 6.6, Eps);

    TImageItem *im = f.Chart->AddImage();
    // FloatArea takes left, bottom, width and height, so the image covers 1 to 6 both ways and
    // starts at the lower left corner of the field, not in the middle of the chart.
    EXPECT_EQ(im->Area(), FloatArea(1, 1, 5, 5));
    EXPECT_TRUE(im->Image().isNull());
    EXPECT_DOUBLE_EQ(im->Ratio, 1.0);
    EXPECT_DOUBLE_EQ(im->LWidth, s.DefaultLineWidth());
}

// Items may be built with a null chart. They then have identity -1 and each call below must fall
// back to something usable instead of going through the chart pointer.
TEST(Items, ItemWithoutChart)
{
    TTextItem tx(nullptr, TPlotFont(), ttComment);
    EXPECT_EQ(tx.ItemID(), -1);
    EXPECT_EQ(tx.GetDescription(), QStringLiteral("Comment"));
    EXPECT_EQ(tx.DecimalSeparator(), QChar(u'.'));
    TAxisItem ax(nullptr, atHorz, TAxisProperties());
    // The number is the low byte of the identity plus 1: -1 has the low byte 255, which gives 256.
    EXPECT_EQ(ax.GetDescription(), QStringLiteral("Axis 256")); // identity -1
    // The result is not checked; the call merely has to return when there is no field to measure
    // against.
    ax.OutLine();
    ax.Properties.FTmSize = 0.1;
    // The tick distance is handed back unchanged.
    EXPECT_EQ(ax.GetFGrid(2), 2); // no field to put ticks on
    TDrawingItem dr(nullptr, TDrawingProperties(), dtLine);
    EXPECT_EQ(dr.GetDescription(), QStringLiteral("Line"));
    TImageItem im(nullptr);
    // The two hex pairs stand for chart and item: without a chart the first is 00, and the low
    // byte of identity -1 gives FF.
    EXPECT_EQ(im.CreateFilename(), QStringLiteral("Image-00FF"));
}

// Two ways of numbering are covered. Axes, curves, fits, functions and images derive their number
// from the identity on each call, while texts, graphs and drawings count items of their own kind
// and store the result.
TEST(Items, DefaultDescriptions)
{
    Fixture f;
    TChart *ch = f.Chart;
    // Lives on the stack and is not added to the chart, so it does not disturb the counts below.
    TChartItem base(itNone, ch);
    EXPECT_EQ(base.GetDescription(), QStringLiteral("Chart object 1"));
    EXPECT_EQ(base.GetTypeName(), QStringLiteral("[] "));

    // Takes identity 256, so the next axis gets 257 and is described as number 1 + 1 = 2.
    // Horizontal and vertical axes share one numbering.
    ch->AddAxis(atHorz);
    TAxisItem *ax = ch->AddAxis(atVert);
    EXPECT_EQ(ax->GetDescription(), QStringLiteral("Axis 2"));
    EXPECT_TRUE(ax->IsNew()); // numbered by identity, not stored
    EXPECT_EQ(ax->GetTypeName(), QStringLiteral("[Axis] "));
    EXPECT_EQ(ch->AddCurve()->GetDescription(), QStringLiteral("Data curve 1"));
    EXPECT_EQ(ch->AddFit()->GetDescription(), QStringLiteral("Best-fit curve 1"));
    EXPECT_EQ(ch->AddFunction()->GetDescription(), QStringLiteral("Function 1"));
    EXPECT_EQ(ch->AddImage()->GetDescription(), QStringLiteral("Image 1"));

    // Texts, graphs and drawings count their own kind at the first call and keep the text.
    ch->AddText(ttText);
    ch->AddText(ttLegend);
    // The legend in between is not counted, so this third text item becomes Text 2.
    TTextItem *t2 = ch->AddText(ttText);
    EXPECT_TRUE(t2->IsNew());
    // This getter has a side effect: the first call stores the text it makes up. The two IsNew
    // checks around it depend on that order.
    EXPECT_EQ(t2->GetDescription(), QStringLiteral("Text 2"));
    EXPECT_FALSE(t2->IsNew());
    // One more text of the same kind must not alter the description already stored.
    ch->AddText(ttText);
    EXPECT_EQ(t2->GetDescription(), QStringLiteral("Text 2"));
    EXPECT_EQ(ch->AddText(ttFitResult)->GetDescription(), QStringLiteral("Best-fit result 1"));
    EXPECT_EQ(ch->AddText(ttComment)->GetTypeName(), QStringLiteral("[Comment] "));

    ch->AddGraph(gtBar);
    TGraphItem *h = ch->AddGraph(gtHisto);
    // The bar graph added before is of another kind, so the histogram starts at 1. The next bar
    // graph becomes number 2 although the first one was not asked for its description.
    EXPECT_EQ(h->GetDescription(), QStringLiteral("Histogram 1"));
    EXPECT_EQ(h->GetTypeName(), QStringLiteral("[Histogram] "));
    EXPECT_EQ(ch->AddGraph(gtBar)->GetDescription(), QStringLiteral("Bar graph 2"));
    EXPECT_EQ(ch->AddGraph(gtPie)->GetDescription(), QStringLiteral("Pie chart 1"));
    EXPECT_EQ(ch->AddDrawing(dtRect)->GetDescription(), QStringLiteral("Rectangle 1"));
    EXPECT_EQ(ch->AddDrawing(dtLine)->GetDescription(), QStringLiteral("Line 1"));

    // A user description wins.
    h->SetDescription(QStringLiteral("Weights"));
    EXPECT_EQ(h->Description(), QStringLiteral("Weights"));
}

// CreateFrom returns a new item that the caller owns. Settings and data are copied, while results
// worked out from them (spline, fit, histogram, hit points) are marked as not available, so the
// copy has to compute its own.
TEST(Items, CopiesAreIndependentAndClearComputedData)
{
    Fixture f;
    TChart *ch = f.Chart;
    TCurveItem *cu = ch->AddCurve();
    // No axis with this identity exists yet. The copy takes the number over as it stands, without
    // looking it up.
    cu->XAxID = 256;
    cu->DataTable.Data = {{{1, 2}, {}, {}}};
    cu->DataTable.Count = 1;
    cu->SplineData.Computed = true;
    cu->HitData = Hits({{1, 1}});
    cu->SetDescription(QStringLiteral("c"));
    cu->SetVisible(false);
    auto cc = TCurveItem::CreateFrom(*cu);
    // The source is 512, so 513 is the lowest free curve identity. The copy itself is not put into
    // the chart's list.
    EXPECT_EQ(cc->ItemID(), 513); // fresh identity until a chart copy gives it the source's
    EXPECT_EQ(cc->XAxID, 256);
    EXPECT_EQ(cc->DataTable, cu->DataTable);
    EXPECT_FALSE(cc->SplineData.Computed);
    EXPECT_FALSE(cc->HitData.Available);
    EXPECT_EQ(cc->Description(), QStringLiteral("c"));
    EXPECT_FALSE(cc->Visible());

    TFitItem *fit = ch->AddFit();
    fit->CurveID = 512;
    fit->FitData.Computed = true;
    auto fc = TFitItem::CreateFrom(*fit);
    EXPECT_EQ(fc->CurveID, 512);
    EXPECT_FALSE(fc->FitData.Computed);

    // Assigning across kinds copies the common fields only.
    fc->Assign(*cu);
    EXPECT_EQ(fc->CurveID, 512);
    EXPECT_EQ(fc->Description(), QStringLiteral("c"));

    TAxisItem *ax = ch->AddAxis(atVert);
    ax->Labels = QStringList{QStringLiteral("a"), QStringLiteral("b")};
    ax->ScaleType = stLog;
    ax->Caption = QStringLiteral("Mass");
    auto ac = TAxisItem::CreateFrom(*ax);
    EXPECT_EQ(ac->AxType, atVert);
    EXPECT_EQ(ac->Labels, ax->Labels);
    EXPECT_EQ(ac->ScaleType, stLog);
    EXPECT_EQ(ac->Caption, QStringLiteral("Mass"));

    TImageItem *im = ch->AddImage();
    QImage img(2, 2, QImage::Format_RGB32);
    img.fill(Qt::red);
    im->SetImage(img);
    im->ImgName = QStringLiteral("Image-0000");
    auto ic = TImageItem::CreateFrom(*im);
    // QImage shares its pixels until one side writes. This write gives the copy its own pixels, so
    // the source must still be red.
    ic->FImage.setPixel(0, 0, qRgb(0, 0, 255));
    EXPECT_EQ(im->Image().pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(ic->ImgName, im->ImgName);

    TTextItem *tx = ch->AddText(ttLegend);
    // The line break has to survive copying in exactly this form.
    tx->Text = QStringLiteral("a\r\nb");
    tx->Options = TTextOptions{toSigma};
    tx->SetPosition(FPoint(3, 4));
    auto tc = TTextItem::CreateFrom(*tx);
    EXPECT_EQ(tc->TextType, ttLegend);
    EXPECT_EQ(tc->Position(), FPoint(3, 4));
    EXPECT_EQ(tc->Options, tx->Options);
    EXPECT_EQ(tc->Text, tx->Text);

    TGraphItem *g = ch->AddGraph(gtPie);
    g->HistData.Computed = true;
    auto gc = TGraphItem::CreateFrom(*g);
    EXPECT_EQ(gc->GraphType, gtPie);
    EXPECT_EQ(gc->Properties, g->Properties);
    EXPECT_FALSE(gc->HistData.Computed);

    TDrawingItem *dr = ch->AddDrawing(dtRect);
    // A value set by hand, so that the comparison of Properties below does not rest on defaults
    // that both items would have anyway.
    dr->Properties.HdWidth = 0.7;
    auto dc = TDrawingItem::CreateFrom(*dr);
    EXPECT_EQ(dc->DrawingType, dtRect);
    EXPECT_EQ(dc->Rectangle(), dr->Rectangle());
    EXPECT_EQ(dc->Properties, dr->Properties);
}

// The name holds the chart's identity and the item's number in its chart as two hex digits each.
// The second image of chart 1 gives 0101, and the third one with chart identity 0x1A gives 1A02.
TEST(Items, ImageFileNames)
{
    TSheet s;
    TChart *c0 = s.AddChart();
    TChart *c1 = s.AddChart();
    EXPECT_EQ(c0->AddImage()->CreateFilename(), QStringLiteral("Image-0000"));
    c1->AddImage();
    EXPECT_EQ(c1->AddImage()->CreateFilename(), QStringLiteral("Image-0101"));
    // The name is built from the current identity at the call, so changing the field shows up at
    // once.
    c1->FID = 0x1A;
    EXPECT_EQ(c1->AddImage()->CreateFilename(), QStringLiteral("Image-1A02"));
}

// FStartPt and FEndPt are stored relative to the lower left corner of the field, here (1, 1).
// GetPoint, SetPoint, SetEndPoint and the outlines work in sheet coordinates, so numbers differ by
// 1 depending on which side is checked. The steps build on each other.
TEST(Items, DrawingPointsOutlineAndMoves)
{
    Fixture f;
    TDrawingItem *dr = f.Chart->AddDrawing(dtLine);
    // The line lies at y = 1, so half of 0.15 to each side gives 0.925 to 1.075.
    dr->Properties.HdWidth = 0.15;
    dr->FStartPt = FPoint(0, 0);
    dr->FEndPt = FPoint(5, 0);
    // A horizontal line gets an outline as high as the arrow head is wide, centred on it.
    ExpectRect(dr->OutLine(), 1, 0.925, 6, 1.075);

    dr->FEndPt = FPoint(4, 2);
    // The points go round the rectangle: start, end x with start y, end, start x with end y. An
    // index outside 0 to 3 means the start; it does not wrap, or 7 would give (1, 3).
    EXPECT_EQ(dr->GetPoint(0), FPoint(1, 1));
    EXPECT_EQ(dr->GetPoint(1), FPoint(5, 1));
    EXPECT_EQ(dr->GetPoint(2), FPoint(5, 3));
    EXPECT_EQ(dr->GetPoint(3), FPoint(1, 3));
    EXPECT_EQ(dr->GetPoint(7), FPoint(1, 1));
    ExpectRect(dr->Rectangle(), 1, 1, 5, 3);

    // Minus the field corner this is (5, -1): 5 goes to the end's x and -1 to the start's y. The
    // other two coordinates stay.
    dr->SetPoint(1, FPoint(6, 0)); // end x, start y
    EXPECT_EQ(dr->FEndPt, FPoint(5, 2));
    EXPECT_EQ(dr->FStartPt, FPoint(0, -1));
    dr->SetPoint(3, FPoint(2, 4)); // start x, end y
    EXPECT_EQ(dr->FStartPt, FPoint(1, -1));
    EXPECT_EQ(dr->FEndPt, FPoint(5, 3));
    // A negative index sets the start as well.
    dr->SetPoint(-4, FPoint(1, 1));
    EXPECT_EQ(dr->FStartPt, FPoint(0, 0));
    // The outline is ordered even when the end lies left of and below the start.
    dr->SetEndPoint(FPoint(-1, -2));
    ExpectRect(dr->OutLine(), -1, -2, 1, 1);

    dr->FStartPt = FPoint(0, 0);
    dr->FEndPt = FPoint(4, 2);
    // Moves are distances, so the field corner plays no part and the stored points change by just
    // the amount given.
    dr->MovePos(FPoint(1, 1));
    EXPECT_EQ(dr->FStartPt, FPoint(1, 1));
    EXPECT_EQ(dr->FEndPt, FPoint(5, 3));
    dr->MoveStart(FPoint(-1, 0));
    dr->MoveEnd(FPoint(0, 1));
    EXPECT_EQ(dr->FStartPt, FPoint(0, 1));
    EXPECT_EQ(dr->FEndPt, FPoint(5, 4));
    // The distance is split: x goes to the start, y to the end. From (0, 1) and (5, 4) this gives
    // (2, 1) and (5, 7).
    dr->MoveStartEnd(FPoint(2, 3));
    EXPECT_EQ(dr->FStartPt, FPoint(2, 1));
    EXPECT_EQ(dr->FEndPt, FPoint(5, 7));
    // The opposite split, x to the end and y to the start, gives (2, 4) and (7, 7).
    dr->MoveEndStart(FPoint(2, 3));
    EXPECT_EQ(dr->FStartPt, FPoint(2, 4));
    EXPECT_EQ(dr->FEndPt, FPoint(7, 7));

    TTextItem *tx = f.Chart->AddText(ttText);
    tx->FPosition = FPoint(1, 1);
    tx->MovePos(FPoint(0.5, -2));
    EXPECT_EQ(tx->FPosition, FPoint(1.5, -1));
    tx->MoveStart(FPoint(9, 9)); // not a drawing: nothing happens
    EXPECT_EQ(tx->FPosition, FPoint(1.5, -1));

    TImageItem *im = f.Chart->AddImage();
    im->SetArea(FloatArea(2, 3, 4, 5));
    // The position loses the field corner, (2, 3) becoming (1, 2), while width and height are
    // stored as given.
    EXPECT_EQ(im->FArea, FloatArea(1, 2, 4, 5));
    im->MovePos(FPoint(1, 1));
    // Left and bottom are 2 + 1 and 3 + 1; adding the size 4 by 5 gives 7 and 9.
    ExpectRect(im->OutLine(), 3, 4, 7, 9);
}

// A hit test tells what dragging from that point would change. Corners and ends are preferred over
// edges, and the inside counts just for a filled rectangle.
TEST(Items, DrawingHitTests)
{
    Fixture f;
    TDrawingItem *rc = f.Chart->AddDrawing(dtRect);
    rc->FStartPt = FPoint(0, 0); // absolute (1, 1)
    rc->FEndPt = FPoint(4, 2);   // absolute (5, 3)
    struct Row
    {
        const char *name;
        TFPoint at;
        bool transparent;
        TItemAction expected;
    };
    // The last two letters of a corner action name which point owns the x and which the y: SE is
    // start x with end y. Edges answer even when the rectangle is hollow; 5.05 is outside the
    // right edge at 5 but within the tolerance of 0.1.
    const Row rows[] = {
        {"start corner", {1.05, 1}, true, iaMoveSS},  {"start x end y", {1, 3}, true, iaMoveSE},
        {"end corner", {5, 3}, true, iaMoveEE},       {"end x start y", {5, 1.05}, true, iaMoveES},
        {"middle, hollow", {3, 2}, true, iaNone},     {"middle, filled", {3, 2}, false, iaMoveRect},
        {"bottom edge", {3, 1.05}, true, iaMoveRect}, {"right edge", {5.05, 2}, true, iaMoveRect},
        {"outside", {7, 2}, false, iaNone},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        rc->Properties.Transparent = r.transparent;
        EXPECT_EQ(rc->HitsItem(r.at, 0.1), r.expected);
    }

    TDrawingItem *ln = f.Chart->AddDrawing(dtLine);
    ln->FStartPt = FPoint(0, 0);
    ln->FEndPt = FPoint(0.05, 0.05); // ends closer than the tolerance: the start wins
    // The ends lie at (1, 1) and (1.05, 1.05), both within 0.1 of the tested point.
    EXPECT_EQ(ln->HitsItem(FPoint(1.03, 1.03), 0.1), iaMoveStart);
    ln->FEndPt = FPoint(4, 0);
    EXPECT_EQ(ln->HitsItem(FPoint(1, 1.05), 0.1), iaMoveStart);
    EXPECT_EQ(ln->HitsItem(FPoint(5, 1), 0.1), iaMoveEnd);
    // 0.08 above the line is within the tolerance of 0.1, while 0.2 in the next check is not.
    EXPECT_EQ(ln->HitsItem(FPoint(3, 1.08), 0.1), iaMoveLine);
    EXPECT_EQ(ln->HitsItem(FPoint(3, 1.2), 0.1), iaNone);
}

// These items answer iaFixed or iaNone, as they cannot be dragged. What counts as a hit depends on
// the join mode for curves; fits and functions are tested along the joined points.
TEST(Items, CurveFitFunctionHitTests)
{
    Fixture f;
    TCurveItem *cu = f.Chart->AddCurve();
    cu->HitData = Hits({{1, 1}, {2, 2}});
    struct Row
    {
        TJoinMode mode;
        TFPoint at;
        TItemAction expected;
    };
    // (1.08, 1.08) is about 0.113 from the first point, so plain points miss it with tolerance
    // 0.1, while the spline mode still accepts it. The middle (1.5, 1.5) is hit just when a
    // straight line joins the points. (1.5, 1.8) is about 0.21 off that line.
    const Row rows[] = {
        {jmNone, {1.05, 1}, iaFixed},      {jmNone, {1.5, 1.5}, iaNone},   {jmNone, {1.08, 1.08}, iaNone},
        {jmSpline, {1.08, 1.08}, iaFixed}, {jmSpline, {1.5, 1.5}, iaNone}, {jmLine, {1.5, 1.5}, iaFixed},
        {jmLine, {1.5, 1.8}, iaNone},
    };
    for (const Row &r : rows) {
        cu->Properties.JoinMode = r.mode;
        EXPECT_EQ(cu->HitsItem(r.at, 0.1), r.expected) << r.mode << " " << r.at.X << "," << r.at.Y;
    }
    // The points are still there; the flag alone must stop them from being used.
    cu->HitData.Available = false;
    EXPECT_EQ(cu->HitsItem(FPoint(1, 1), 0.1), iaNone);

    TFitItem *fit = f.Chart->AddFit();
    TFunctionItem *fn = f.Chart->AddFunction();
    // The casts give the list a single element type. The hit data is not reachable through the
    // base class, so the loop picks it from the concrete item.
    for (TChartItem *item : {static_cast<TChartItem *>(fit), static_cast<TChartItem *>(fn)}) {
        THitData &hd = item == fit ? fit->HitData : fn->HitData;
        hd = Hits({{1, 1}});
        EXPECT_EQ(item->HitsItem(FPoint(1, 1), 0.1), iaNone); // a single point is never hit
        hd = Hits({{1, 1}, {3, 1}});
        EXPECT_EQ(item->HitsItem(FPoint(2, 1.05), 0.1), iaFixed);
        EXPECT_EQ(item->HitsItem(FPoint(2, 1.5), 0.1), iaNone);
        hd.Available = false;
        EXPECT_EQ(item->HitsItem(FPoint(2, 1), 0.1), iaNone);
    }
}

// Bars are tested as rectangles standing on the bottom of the field, histograms as stairs
// described by their outline points.
TEST(Items, GraphHitTests)
{
    Fixture f;
    TGraphItem *bar = f.Chart->AddGraph(gtBar);
    bar->Properties.BWidth = 1;
    bar->Properties.BOffset = 0.5;
    bar->Properties.LWidth = 0.1;
    // Width 1 and offset 0.5 put the bar for x = 3 between 3 and 4, with its top at 5.
    bar->HitData = Hits({{3, 5}});
    EXPECT_EQ(bar->HitsItem(FPoint(3.5, 3), 0), iaFixed);
    EXPECT_EQ(bar->HitsItem(FPoint(2.9, 3), 0), iaNone);    // left of the shifted bar
    // 1.02 is above the field's bottom at 1 and still misses the bar.
    EXPECT_EQ(bar->HitsItem(FPoint(3.5, 1.02), 0), iaNone); // below the base line
    EXPECT_EQ(bar->HitsItem(FPoint(3.5, 5.1), 0), iaNone);

    TGraphItem *h = f.Chart->AddGraph(gtHisto);
    h->Properties.Stripes = 2;
    // Two classes: the first from 1 to 2 with height 3, the second from 2 to 3 with height 4, both
    // standing on y = 1. Hence (2.5, 3.5) lies in the second class, while (1.5, 3.5) is above the
    // first.
    h->HitData = Hits({{1, 1}, {1, 3}, {2, 3}, {2, 4}, {3, 4}, {3, 1}});
    EXPECT_EQ(h->HitsItem(FPoint(2.5, 3.5), 0), iaFixed);
    EXPECT_EQ(h->HitsItem(FPoint(1.5, 3.5), 0), iaNone);
    EXPECT_EQ(h->HitsItem(FPoint(1.5, 2), 0), iaFixed);
    // More classes than hit points never read past them.
    h->Properties.Stripes = 50;
    EXPECT_EQ(h->HitsItem(FPoint(9, 9), 0), iaNone);
    // With a negative class count there is no class to test, so even the point that was hit before
    // gives nothing.
    h->Properties.Stripes = -3;
    EXPECT_EQ(h->HitsItem(FPoint(2.5, 3.5), 0), iaNone);
    // A transparent histogram answers on its outline: 3.05 is within 0.1 of the first class's top,
    // the inside is not. The class count is still -3 here, so this path must work from the points
    // alone.
    h->Properties.Transparent = true;
    EXPECT_EQ(h->HitsItem(FPoint(1.5, 3.05), 0.1), iaFixed);
    EXPECT_EQ(h->HitsItem(FPoint(1.5, 2), 0.1), iaNone);
}

TEST(Items, TextAndImageBoxesAreMovable)
{
    Fixture f;
    TTextItem *tx = f.Chart->AddText(ttText);
    // The box of a text is set from outside here, and the hit test works on this stored box.
    tx->SetOutLine(FRect(1, 1, 3, 2));
    EXPECT_EQ(tx->HitsItem(FPoint(2, 1.5), 0), iaMoveBox);
    EXPECT_EQ(tx->HitsItem(FPoint(4, 1.5), 0), iaNone);
    TImageItem *im = f.Chart->AddImage();
    // The default image area ends at 1 + 5 = 6, so this is its outermost corner, hit with no
    // tolerance.
    EXPECT_EQ(im->HitsItem(FPoint(6, 6), 0), iaMoveBox);
    EXPECT_EQ(im->HitsItem(FPoint(6.1, 6), 0), iaNone);
}
