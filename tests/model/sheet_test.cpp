// Sheet and chart containers: defaults, stacking of chart areas, the plotting field, identities,
// lookups, iteration and copies.
#include "model/sheet.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Tolerance for sizes that come from dividing the page or adding up spaces.
constexpr double Eps = 1e-9;

// Compares left, bottom, width and height. The last two are sizes, not the right and top edges.
void ExpectArea(const TFloatArea &a, double l, double b, double w, double h)
{
    EXPECT_NEAR(a.Left, l, Eps);
    EXPECT_NEAR(a.Bottom, b, Eps);
    EXPECT_NEAR(a.Width, w, Eps);
    EXPECT_NEAR(a.Height, h, Eps);
}

// A metric sheet of the given size without margins.
std::unique_ptr<TSheet> PlainSheet(double w, double h)
{
    // The properties are changed in a copy and handed back through SetProperties, because that
    // call also renews the item defaults derived from them. With the margins at zero, the area
    // shared out to charts equals the page size.
    auto s = std::make_unique<TSheet>(puMetric);
    TSheetProperties p = s->Properties();
    p.FSize = {w, h};
    p.FMargin = {};
    s->SetProperties(p);
    return s;
}

// A chart (0, 0, 10, 10) with chart spaces 0.25 and axis spaces 0.8.
TChart *SquareChart(TSheet &s)
{
    TChart *ch = s.AddChart(FloatArea(0, 0, 10, 10));
    ch->XChartSpace = ch->YChartSpace = 0.25;
    ch->XAxisSpace = ch->YAxisSpace = 0.8;
    // The spaces above are plain fields and move nothing by themselves. Without this call the
    // field would still be laid out with the sheet's default spaces.
    ch->SetInnerArea();
    return ch;
}

} // namespace

// DefObjProps is derived data: SetProperties and SetPlotUnit fill it anew from the sheet's
// properties and unit. Changes that should last belong in the properties.
TEST(Sheet, DerivesItemDefaultsFromItsUnitAndProperties)
{
    TSheet s(puMetric);
    EXPECT_EQ(s.Filename().isEmpty(), true);
    EXPECT_EQ(s.ZipFile(), nullptr);
    EXPECT_EQ(s.ChartCount(), 0);
    const TAxisProperties &ax = s.DefObjProps.AxisProps;
    EXPECT_DOUBLE_EQ(ax.LabFont.FontSize, 0.25);
    EXPECT_DOUBLE_EQ(ax.CapFont.FontSize, 0.35);
    EXPECT_DOUBLE_EQ(ax.FTmSize, 0.1);
    EXPECT_TRUE(ax.AxStyles.contains(asBorder));
    EXPECT_EQ(s.DefObjProps.CurveProps.SmoothFactor, 5);

    TSheetProperties p = s.Properties();
    p.FAxisFrame = false;
    p.FLineColor = 255;
    // Axes take half of this as tick size, so 0.4 becomes the 0.2 checked below.
    p.FTickLength = 0.4;
    p.FPlotFont.FontName = QStringLiteral("Courier");
    // The angle reaches the plot font but not the axis label font, which takes the name and stays
    // at angle 0.
    p.FPlotFont.FontAngle = 30;
    s.SetProperties(p);
    EXPECT_FALSE(s.DefObjProps.AxisProps.AxStyles.contains(asBorder));
    EXPECT_DOUBLE_EQ(s.DefObjProps.AxisProps.FTmSize, 0.2);
    EXPECT_EQ(s.DefObjProps.AxisProps.LabFont.FontName, QStringLiteral("Courier"));
    EXPECT_EQ(s.DefObjProps.AxisProps.LabFont.FontAngle, 0);
    EXPECT_EQ(s.DefObjProps.PlotFont.FontAngle, 30);
    // One sheet colour feeds the lines, symbols and error bars of curves as well as the lines of
    // fits, functions and drawings.
    for (TColor c : {s.DefObjProps.CurveProps.LColor, s.DefObjProps.CurveProps.MColor,
                     s.DefObjProps.CurveProps.EColor, s.DefObjProps.FitProps.LColor,
                     s.DefObjProps.FunctionProps.LColor, s.DefObjProps.DrawingProps.LColor})
        EXPECT_EQ(c, 255);
    // The sheet default holds no constants; the six a function has are put in when the function is
    // added.
    EXPECT_TRUE(s.DefObjProps.FunctionProps.Constants.empty());

    // Switching the unit loads the inch table and the inch item defaults; nothing is converted.
    s.SetPlotUnit(puInch);
    // The edits made above are gone: the whole set is replaced by the defaults of the new unit.
    EXPECT_EQ(s.Properties(), DefaultSheetProperties(puInch));
    EXPECT_DOUBLE_EQ(s.DefObjProps.AxisProps.LabFont.FontSize, 0.1);
    EXPECT_EQ(s.DefObjProps.CurveProps.SmoothFactor, 0);
    EXPECT_EQ(s.DecimalSeparator(), QChar(u'.'));
}

// Stacked charts share the printable height evenly from the bottom up. Asking for a default area
// makes room for one more chart by shrinking the existing ones, but just as long as they still
// form such a stack.
TEST(Sheet, DefaultChartAreaRestacksOnlyStackedCharts)
{
    auto s = PlainSheet(21, 29.7);
    ExpectArea(s->GetDefaultChartArea(), 0, 0, 21, 29.7);
    TChart *a = s->AddChart();
    TChart *b = s->AddChart();
    ExpectArea(a->Area(), 0, 0, 21, 14.85);
    EXPECT_TRUE(s->ChartsStacked());
    // This getter changes the sheet: nothing is added, yet both charts shrink from 29.7 / 2 to
    // 29.7 / 3 = 9.9 to free the slot at 2 * 9.9 = 19.8.
    ExpectArea(s->GetDefaultChartArea(), 0, 19.8, 21, 9.9);
    ExpectArea(a->Area(), 0, 0, 21, 9.9);
    ExpectArea(b->Area(), 0, 9.9, 21, 9.9);
    // The plotting field follows the new area.
    EXPECT_NEAR(b->InnerArea().Bottom, 9.9 + 0.25, Eps);

    // Charts reordered (drawing order) stay in their slots when the stack grows.
    s->AddChart();
    // Swaps the positions in the list while the areas stay put, so the list order no longer
    // matches the order on the page. Restacking has to go by the areas: a remains the lowest.
    s->ExchangeCharts(0, 1);
    EXPECT_TRUE(s->ChartsStacked());
    s->AddChart();
    ExpectArea(a->Area(), 0, 0, 21, 29.7 / 4);
    ExpectArea(b->Area(), 0, 29.7 / 4, 21, 29.7 / 4);
    // As a sheet file keeps them, in hundredths, they are still stacked.
    for (int i = 0; i < s->ChartCount(); ++i) {
        TFloatArea r = s->GetChart(i)->Area();
        // A quarter of 29.7 is 7.425, which hundredths cannot hold. Slots are then off by up to
        // about 0.005, so the check for a stack needs some slack.
        r.Bottom = std::round(r.Bottom * 100) / 100;
        r.Height = std::round(r.Height * 100) / 100;
        s->GetChart(i)->SetArea(r);
    }
    EXPECT_TRUE(s->ChartsStacked());

    // Charts the user placed stay where they are, when a chart is added and when one is deleted.
    s->Clear();
    // These overlap and differ in height, so they cannot pass for a stack.
    const TFloatArea placed[] = {FloatArea(1, 0, 18, 5), FloatArea(0, 0, 21, 5), FloatArea(0, 5, 21, 24.7)};
    for (const TFloatArea &r : placed)
        s->AddChart(r);
    EXPECT_FALSE(s->ChartsStacked());
    // The fourth slot of four is still offered, but the three placed charts are not moved to make
    // room for it.
    ExpectArea(s->GetDefaultChartArea(), 0, 3 * 29.7 / 4, 21, 29.7 / 4);
    s->DeleteChart(0);
    ASSERT_EQ(s->ChartCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // Chart 0 was deleted, so the chart now at i is the one placed as i + 1.
        const TFloatArea &r = placed[i + 1];
        ExpectArea(s->GetChart(i)->Area(), r.Left, r.Bottom, r.Width, r.Height);
    }
    // Placed by hand as a stack would place them, they stack again.
    EXPECT_FALSE(s->ChartsStacked());
    // Set in reverse order; just the resulting two halves of 14.85 matter.
    s->GetChart(1)->SetArea(FloatArea(0, 14.85, 21, 14.85));
    s->GetChart(0)->SetArea(FloatArea(0, 0, 21, 14.85));
    EXPECT_TRUE(s->ChartsStacked());

    // Margins shrink the printable area.
    TSheetProperties p = s->Properties();
    p.FMargin = {1.5, 1, 1, 1}; // left, top, right, bottom
    s->SetProperties(p);
    // The default area of an empty sheet is the whole printable area, which is what the next check
    // needs.
    s->Clear();
    // Width 21 - 1.5 - 1 and height 29.7 - 1 - 1. The origin stays at (0, 0), so chart coordinates
    // count from the margin corner, not from the paper's edge.
    ExpectArea(s->GetDefaultChartArea(), 0, 0, 18.5, 27.7);
}

// Index is the position in the list and closes up when a chart is deleted. ChartID stays with the
// chart for life, and freed numbers are given out again, lowest first.
TEST(Sheet, AddChartStacksAndNumbersCharts)
{
    auto s = PlainSheet(10, 30);
    for (int i = 0; i < 3; ++i)
        s->AddChart();
    ASSERT_EQ(s->ChartCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s->GetChart(i)->Index(), i);
        EXPECT_EQ(s->GetChart(i)->ChartID(), i);
        ExpectArea(s->GetChart(i)->Area(), 0, 10 * i, 10, 10);
    }
    // Descriptions count from 1 while identities start at 0.
    EXPECT_EQ(s->GetChart(0)->GetChartDesc(), QStringLiteral("Chart 1"));

    // Deleting the middle one re-stacks the rest, bottom one first.
    TChart *top = s->GetChart(2);
    s->DeleteChart(1);
    ASSERT_EQ(s->ChartCount(), 2);
    ExpectArea(s->GetChart(0)->Area(), 0, 0, 10, 15);
    ExpectArea(s->GetChart(1)->Area(), 0, 15, 10, 15);
    EXPECT_EQ(s->GetChart(1), top);
    EXPECT_EQ(top->Index(), 1);
    EXPECT_EQ(top->ChartID(), 2);

    // The lowest free identity is drawn again.
    EXPECT_EQ(s->AddChart()->ChartID(), 1);
    // A freed identity is drawn again; a soft-removed chart keeps its own.
    s->GetChart(0)->SetDeleted(true);
    s->DeleteChart(2);
    EXPECT_EQ(s->AddChart()->ChartID(), 1);
    EXPECT_EQ(s->AddChart()->ChartID(), 3);
}

// An index outside the list gives a null pointer or leaves the sheet unchanged. The final check on
// the pointer shows that the one chart was not replaced either.
TEST(Sheet, BadChartIndexesAreIgnored)
{
    auto s = PlainSheet(10, 10);
    TChart *a = s->AddChart();
    EXPECT_EQ(s->GetChart(-1), nullptr);
    EXPECT_EQ(s->GetChart(1), nullptr);
    s->DeleteChart(5);
    s->DeleteChart(-1);
    s->ExchangeCharts(0, 3);
    // Setting a chart beyond the end does not append it.
    s->SetChart(2, std::make_unique<TChart>(s.get(), FloatArea(0, 0, 1, 1)));
    // A null chart must not take the place of an existing one.
    s->SetChart(0, nullptr);
    ASSERT_EQ(s->ChartCount(), 1);
    EXPECT_EQ(s->GetChart(0), a);
}

TEST(Sheet, SetChartAndExchangeKeepIndexFields)
{
    auto s = PlainSheet(10, 20);
    TChart *a = s->AddChart();
    TChart *b = s->AddChart();
    // Swaps list positions without renumbering, so afterwards Index() and the position differ: b
    // stands at 0 but still says 1.
    s->ExchangeCharts(0, 1);
    EXPECT_EQ(s->GetChart(0), b);
    EXPECT_EQ(b->Index(), 1);
    EXPECT_EQ(a->Index(), 0);

    auto copy = TChart::CreateFrom(*a);
    EXPECT_EQ(s->ChartCount(), 2); // the copy is detached
    copy->SetChartDesc(QStringLiteral("edited"));
    // Taken before the move, since copy is empty afterwards and the sheet owns the chart.
    TChart *raw = copy.get();
    // Replaces a, which stands at position 1 since the exchange, so a must not be used after this
    // call.
    s->SetChart(1, std::move(copy));
    EXPECT_EQ(s->GetChart(1), raw);
    EXPECT_EQ(s->GetChart(1)->GetChartDesc(), QStringLiteral("edited"));
}

// The page grows in width and height separately to the farthest chart edge and does not shrink:
// the first two charts end at 19.8 and the height stays 29.7.
TEST(Sheet, AdjustSizeGrowsPaperToFitCharts)
{
    auto s = PlainSheet(21, 29.7);
    s->AddChart(FloatArea(0, 0, 21, 9.9));
    s->AddChart(FloatArea(0, 9.9, 21, 9.9));
    s->AdjustSize();
    EXPECT_EQ(s->Size(), (TFloatSize{21, 29.7}));
    // Its right edge is 5 + 20 = 25, beyond the page width of 21, while its top at 10 changes
    // nothing.
    s->AddChart(FloatArea(5, 0, 20, 10));
    s->AdjustSize();
    EXPECT_DOUBLE_EQ(s->Size().Width, 25);
    EXPECT_DOUBLE_EQ(s->Size().Height, 29.7);
    // Its top edge is 25 + 10 = 35.
    s->AddChart(FloatArea(0, 25, 5, 10));
    s->AdjustSize();
    EXPECT_DOUBLE_EQ(s->Size().Height, 35);
}

// A chart fits the printable area of a paper of standard size; a page of the user's own size
// grows with its charts instead.
TEST(Sheet, ChartSizeRangeFollowsTheUsablePaper)
{
    // The largest size is the paper minus both margins, as in 21 - 1.5 - 1 = 18.5 or 11 - 0.4 -
    // 0.4 = 10.2. A6 leaves 10.5 - 5 - 5 = 0.5, which is below the smallest chart, so the maximum
    // is raised to that minimum of 2.5. The user format ignores its margins and allows 100.
    const struct
    {
        TPlotUnit unit;
        TPageFormat format;
        TFloatSize size;
        TFRect margin; // left, top, right, bottom
        double maxWidth, maxHeight;
    } table[] = {
        {puMetric, pfA4, {21, 29.7}, {1.5, 1, 1, 1}, 18.5, 27.7},
        {puMetric, pfA4, {29.7, 21}, {1, 1.5, 1, 1}, 27.7, 18.5},
        {puMetric, pfUser, {21, 29.7}, {1.5, 1, 1, 1}, 100, 100},
        {puMetric, pfA6, {10.5, 14.8}, {5, 6.5, 5, 6.5}, 2.5, 2.5}, // no room: the minimum
        {puInch, pfLetter, {8.5, 11}, {0.6, 0.4, 0.4, 0.4}, 7.5, 10.2},
    };
    for (const auto &row : table) {
        TSheet s(row.unit);
        TSheetProperties p = s.Properties();
        p.FPageFormat = row.format;
        p.FSize = row.size;
        p.FMargin = row.margin;
        s.SetProperties(p);
        // The flag chooses the direction: false is the width, true the height.
        EXPECT_EQ(s.ChartSizeRange(false).Max, row.maxWidth) << row.format;
        EXPECT_EQ(s.ChartSizeRange(true).Max, row.maxHeight) << row.format;
        // The minimum follows from the unit alone, whatever the paper and margins are.
        EXPECT_EQ(s.ChartSizeRange(true).Min, UnitRanges(row.unit, 5).Min);
    }
}

TEST(Chart, NewChartTakesSheetDefaults)
{
    auto s = PlainSheet(10, 10);
    TSheetProperties p = s->Properties();
    p.FChartColor = 123;
    // Must come before AddChart, as the chart takes its colour and border width from the sheet
    // when it is created.
    s->SetProperties(p);
    TChart *ch = s->AddChart();
    EXPECT_EQ(ch->ChartColor(), 123);
    EXPECT_FALSE(ch->Border().Visible);
    // The width is set although the border is hidden, so it can be switched on without further
    // settings.
    EXPECT_DOUBLE_EQ(ch->Border().LnWidth, p.FLineWidth);
    EXPECT_EQ(ch->Border().LStyle, lsSolid);
    EXPECT_TRUE(ch->Visible());
    EXPECT_FALSE(ch->Deleted());
    EXPECT_FALSE(ch->UserClip());
    // -1 says that no iteration is running for that item type.
    for (int v : ch->LastIndex)
        EXPECT_EQ(v, -1);
    // Without axes each side keeps the chart space alone: 10 - 2 * 0.25 = 9.5.
    ExpectArea(ch->InnerArea(), 0.25, 0.25, 9.5, 9.5);
}

// Each side of the field keeps the chart space of 0.25, or the axis space of 0.8 plus the largest
// outward offset once a visible side has an axis. SetInnerArea has to be called after every change
// to axes or offsets, since the fields are written directly.
TEST(Chart, InnerAreaMakesRoomForAxes)
{
    TSheet s;
    TChart *ch = SquareChart(s);
    TAxisItem *x = ch->AddAxis(atHorz);
    TAxisItem *y = ch->AddAxis(atVert);
    ch->SetInnerArea();
    // Left and bottom have an axis, right and top do not: 10 - 0.8 - 0.25 = 8.95.
    ExpectArea(ch->InnerArea(), 0.8, 0.8, 8.95, 8.95);

    TAxisItem *y2 = ch->AddAxis(atVert);
    y2->AxOffset = -0.8;
    ch->SetInnerArea();
    // The second axis lies 0.8 further out, so the left side needs 0.8 + 0.8 = 1.6 and the width
    // drops to 10 - 1.6 - 0.25 = 8.15.
    ExpectArea(ch->InnerArea(), 1.6, 0.8, 8.15, 8.95);

    // A deleted axis leaves the field alone and is not counted, but keeps its room for offsets.
    y2->SetDeleted(true);
    ch->SetInnerArea();
    ExpectArea(ch->InnerArea(), 0.8, 0.8, 8.95, 8.95);
    EXPECT_EQ(ch->GetAxisCount(atVert, apBottomLeft), 1);
    EXPECT_EQ(ch->GetAxisCount(atVert, apAll), 1);
    // Still counts both left axes: 2 * -0.8. This keeps a new axis from landing where the removed
    // one would reappear.
    EXPECT_DOUBLE_EQ(ch->GetAxisOffset(atVert).BottomLeft, -1.6);
    EXPECT_DOUBLE_EQ(ch->GetAxisOffset(atVert).TopRight, 0);

    // Top and right sides collect the largest non-negative offset.
    TAxisItem *top = ch->AddAxis(atHorz);
    top->AxPos = apTopRight;
    top->AxOffset = 0.5;
    TAxisItem *right = ch->AddAxis(atVert);
    right->AxPos = apTopRight;
    ch->SetInnerArea();
    // The top needs 0.8 + 0.5 = 1.3; the right axis has no offset and needs 0.8.
    ExpectArea(ch->InnerArea(), 0.8, 0.8, 10 - 0.8 - 0.8, 10 - 0.8 - 1.3);

    // Offsets pointing into the field do not count for their side.
    x->AxOffset = 0.3;
    y->AxOffset = 0.3;
    top->AxOffset = -0.3;
    right->AxOffset = -0.3;
    ch->SetInnerArea();
    ExpectArea(ch->InnerArea(), 0.25, 0.25, 9.5, 9.5);
}

TEST(Chart, AxisCountsOffsetsAndFirstAxis)
{
    TSheet s;
    TChart *ch = SquareChart(s);
    // 0 means no such axis; real axis identities start at 256.
    EXPECT_EQ(ch->GetFirstAxisID(atHorz), 0);
    EXPECT_EQ(ch->GetAxisOffset(atHorz), TOffset());
    ch->AddCurve();
    // The third bottom axis is added after the top one, so axes of one side are not neighbours in
    // the list and each side has to be counted on its own.
    TAxisItem *b[3] = {ch->AddAxis(atHorz), ch->AddAxis(atHorz), nullptr};
    TAxisItem *t = ch->AddAxis(atHorz);
    t->AxPos = apTopRight;
    b[2] = ch->AddAxis(atHorz);
    TAxisItem *v = ch->AddAxis(atVert);
    for (TAxisItem *a : b)
        a->AxOffset = 7;
    t->AxOffset = 7;
    // Spreads the axes of one direction outward in list order, starting at 0 on each side: 0,
    // -0.8, -1.6 at the bottom. The vertical axis is not touched.
    ch->SetAxesOffset(atHorz, 0.8);
    EXPECT_DOUBLE_EQ(b[0]->AxOffset, 0);
    EXPECT_DOUBLE_EQ(b[1]->AxOffset, -0.8);
    EXPECT_DOUBLE_EQ(b[2]->AxOffset, -1.6);
    EXPECT_DOUBLE_EQ(t->AxOffset, 0);
    EXPECT_DOUBLE_EQ(v->AxOffset, 0);

    EXPECT_EQ(ch->GetAxisCount(atHorz, apAll), 4);
    EXPECT_EQ(ch->GetAxisCount(atHorz, apTopRight), 1);
    EXPECT_EQ(ch->GetAxisCount(atVert, apAll), 1);
    // This is the offset the next axis would get: three at the bottom give -2.4, one at the top
    // gives +0.8.
    EXPECT_DOUBLE_EQ(ch->GetAxisOffset(atHorz).BottomLeft, -3 * 0.8);
    EXPECT_DOUBLE_EQ(ch->GetAxisOffset(atHorz).TopRight, 0.8);
    EXPECT_EQ(ch->GetFirstAxisID(atHorz), b[0]->ItemID());
    EXPECT_EQ(ch->GetFirstAxisID(atVert), v->ItemID());

    // A removed axis is never the one a new item is bound to.
    b[0]->SetDeleted(true);
    v->SetDeleted(true);
    EXPECT_EQ(ch->GetFirstAxisID(atHorz), b[1]->ItemID());
    EXPECT_EQ(ch->GetFirstAxisID(atVert), 0);
    EXPECT_EQ(ch->GetAxisCount(atHorz, apAll), 3);
}

// Each item type has its own block of 256 numbers, and a new item takes the lowest free one in its
// block.
TEST(Chart, IdentitiesAreLowestFreePerType)
{
    TSheet s;
    TChart *ch = SquareChart(s);
    TAxisItem *a0 = ch->AddAxis(atHorz);
    TAxisItem *a1 = ch->AddAxis(atVert);
    ch->AddAxis(atVert);
    EXPECT_EQ(a0->ItemID(), 256);
    EXPECT_EQ(a1->ItemID(), 257);
    // Removes the item with identity 257, so a1 is no longer valid from here on.
    ch->DeleteItem(1);
    // CreateID suggests a number without reserving it, which is why the same call below gives 257
    // again.
    EXPECT_EQ(ch->CreateID(itAxis), 257);
    // Soft removal keeps the identity taken.
    a0->SetDeleted(true);
    EXPECT_EQ(ch->CreateID(itAxis), 257);

    // The items are created while this table is filled, each the first of its type in this chart.
    const std::pair<TChartItem *, int> firsts[] = {{ch->AddCurve(), 512},         {ch->AddFit(), 768},
                                                   {ch->AddGraph(gtPie), 1024},   {ch->AddFunction(), 1280},
                                                   {ch->AddText(ttLegend), 1536}, {ch->AddImage(), 1792},
                                                   {ch->AddDrawing(dtRect), 2048}};
    for (const auto &[item, id] : firsts)
        EXPECT_EQ(item->ItemID(), id);
    EXPECT_EQ(ch->AddCurve()->ItemID(), 513);
}

TEST(Chart, LookupsAndDeletion)
{
    TSheet s;
    TChart *ch = SquareChart(s);
    TAxisItem *ax = ch->AddAxis(atHorz);
    TCurveItem *cu = ch->AddCurve();
    TTextItem *tx = ch->AddText(ttText);
    EXPECT_EQ(ch->IndexOf(512), 1);
    EXPECT_EQ(ch->IndexOf(999), -1);
    EXPECT_EQ(ch->GetItemFromID(1536), tx);
    EXPECT_EQ(ch->GetItemFromID(4), nullptr);
    // One past the last item, as the chart holds three.
    EXPECT_EQ(ch->GetChartItem(3), nullptr);
    EXPECT_EQ(ch->GetChartItem(-1), nullptr);
    EXPECT_EQ(ch->GetItemTypeCount(itCurve), 1);
    EXPECT_EQ(ch->GetFirstItemID(itText), 1536);
    EXPECT_EQ(ch->GetFirstItemID(itFit), 0);
    // An item marked as deleted is skipped by counts and by the search for the first of its type,
    // but it stays in the list.
    cu->SetDeleted(true);
    EXPECT_EQ(ch->GetItemTypeCount(itCurve), 0);
    EXPECT_EQ(ch->GetFirstItemID(itCurve), 0);
    cu->SetDeleted(false);

    // Scale through index and identity; anything that is not an axis gives 0.
    ax->InitScale(FRect(2, 0, 12, 1));
    EXPECT_DOUBLE_EQ(ch->Scale(0, 10), 12);
    EXPECT_DOUBLE_EQ(ch->ScaleFromID(256, 0), 2);
    EXPECT_DOUBLE_EQ(ch->Scale(-1, 5), 0);
    // Index 1 is the curve. Since 0 is also a possible position, a caller cannot tell from the
    // result that the axis was wrong.
    EXPECT_DOUBLE_EQ(ch->Scale(1, 5), 0);
    EXPECT_DOUBLE_EQ(ch->Scale(17, 5), 0);
    EXPECT_DOUBLE_EQ(ch->ScaleFromID(512, 5), 0);
    EXPECT_DOUBLE_EQ(ch->ScaleFromID(300, 5), 0);

    ch->DeleteItem(7);
    ch->DeleteItem(-1);
    ch->ExchangeItems(0, 9);
    EXPECT_EQ(ch->ItemCount(), 3);
    // Removes the axis, and the items behind it are renumbered. ExchangeItems below swaps without
    // renumbering, so Index() can then differ from the position.
    ch->DeleteItem(0);
    ASSERT_EQ(ch->ItemCount(), 2);
    EXPECT_EQ(cu->Index(), 0);
    EXPECT_EQ(tx->Index(), 1);
    ch->ExchangeItems(0, 1);
    EXPECT_EQ(ch->GetChartItem(0), tx);
    EXPECT_EQ(tx->Index(), 1); // not renumbered
}

// LastIndex keeps one cursor per item type inside the chart. Loops over different types can
// therefore be mixed, as done here, but two loops over the same type would disturb each other.
TEST(Chart, IteratesPerItemType)
{
    TSheet s;
    TChart *ch = SquareChart(s);
    TCurveItem *c1 = ch->AddCurve();
    ch->AddAxis(atHorz);
    TCurveItem *c2 = ch->AddCurve();
    TAxisItem *a = ch->AddAxis(atVert);
    EXPECT_EQ(ch->GetFirstItem(itCurve), c1);
    EXPECT_EQ(ch->GetFirstItem(itAxis), ch->GetChartItem(1));
    EXPECT_EQ(ch->GetNextItem(itCurve), c2);
    // The position in the chart's item list, not a count of curves.
    EXPECT_EQ(ch->LastIndex[itCurve], 2);
    EXPECT_EQ(ch->GetNextItem(itAxis), a);
    // Running off the end resets the cursor.
    EXPECT_EQ(ch->GetNextItem(itCurve), nullptr);
    EXPECT_EQ(ch->LastIndex[itCurve], -1);
    EXPECT_EQ(ch->GetFirstItem(itFit), nullptr);
    EXPECT_EQ(ch->LastIndex[itFit], -1);
    // Values outside the known types must be turned away before they are used as an index into
    // LastIndex.
    EXPECT_EQ(ch->GetFirstItem(TItemType(42)), nullptr);
    EXPECT_EQ(ch->GetNextItem(TItemType(-3)), nullptr);
}

TEST(Chart, AddsItemsByTypeAndName)
{
    TSheet s;
    TChart *ch = SquareChart(s);
    // The order matters: the casts further down expect each item at its row's position.
    const std::pair<const char *, TItemType> names[] = {
        {"Axis", itAxis},         {"Curve", itCurve}, {"Fit", itFit},     {"Graph", itGraph},
        {"Function", itFunction}, {"Text", itText},   {"Image", itImage}, {"Drawing", itDrawing}};
    for (const auto &[name, type] : names) {
        TChartItem *item = ch->AddItemByName(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->ItemType(), type);
        EXPECT_EQ(item->ParentChart(), ch);
        EXPECT_EQ(item->Index(), ch->ItemCount() - 1);
    }
    // Adding by name gives no way to choose a kind, so each type has a fixed one: horizontal axis,
    // bar graph, plain text and line.
    EXPECT_EQ(static_cast<TAxisItem *>(ch->GetChartItem(0))->AxType, atHorz);
    EXPECT_EQ(static_cast<TGraphItem *>(ch->GetChartItem(3))->GraphType, gtBar);
    EXPECT_EQ(static_cast<TTextItem *>(ch->GetChartItem(5))->TextType, ttText);
    EXPECT_EQ(static_cast<TDrawingItem *>(ch->GetChartItem(7))->DrawingType, dtLine);
    // Names are matched with upper and lower case.
    EXPECT_EQ(ch->AddItemByName(QStringLiteral("curve")), nullptr);
    EXPECT_EQ(ch->AddItemByName(QString()), nullptr);
    EXPECT_EQ(ch->AddNewItem(itNone), nullptr);
    EXPECT_EQ(ch->ItemCount(), 8);
    // -1 takes the place of an index when nothing was added.
    EXPECT_EQ(ch->AddItem(nullptr), -1);
}

TEST(Chart, GeometryHelpers)
{
    TSheet s;
    TChart *ch = s.AddChart(FloatArea(2, 4, 10, 20));
    // Left plus half the width, 2 + 5, and bottom plus half the height, 4 + 10.
    EXPECT_EQ(ch->GetCenterPos(), FPoint(7, 14));
    // A twentieth of the chart's width and height: 10 / 20 and 20 / 20.
    EXPECT_EQ(ch->GetItemOffset(), FPoint(0.5, 1));
    EXPECT_TRUE(ch->IsInChart(FPoint(2, 4)));
    // The edges belong to the chart, here the upper right corner 2 + 10, 4 + 20.
    EXPECT_TRUE(ch->IsInChart(FPoint(12, 24)));
    EXPECT_FALSE(ch->IsInChart(FPoint(12.01, 10)));
    EXPECT_FALSE(ch->IsInChart(FPoint(5, 3.99)));
}

TEST(Chart, ResetsAndUpdatesComputedData)
{
    TSheet s;
    TChart *ch = SquareChart(s);
    TCurveItem *cu = ch->AddCurve();
    TFitItem *f1 = ch->AddFit();
    TFitItem *f2 = ch->AddFit();
    TGraphItem *g = ch->AddGraph(gtHisto);
    TFunctionItem *fn = ch->AddFunction();
    // Just f1 is tied to the curve. The second fit must keep its result when that curve changes,
    // and loses it below when the whole sheet is reset.
    f1->CurveID = cu->ItemID();
    f1->FitData.Computed = f2->FitData.Computed = true;
    ch->UpdateFits(cu->ItemID());
    EXPECT_FALSE(f1->FitData.Computed);
    EXPECT_TRUE(f2->FitData.Computed);

    cu->SplineData.Computed = g->HistData.Computed = fn->FuncData.Computed = true;
    s.ResetCharts();
    EXPECT_FALSE(cu->SplineData.Computed);
    EXPECT_FALSE(f2->FitData.Computed);
    EXPECT_FALSE(g->HistData.Computed);
    EXPECT_FALSE(fn->FuncData.Computed);
}

// The copy needs its own chart identity, because it may stand beside the source in one sheet. Item
// identities are kept, because items refer to each other by them.
TEST(Chart, CopyKeepsItemIdentitiesAndDrawsNewChartIdentity)
{
    auto s = PlainSheet(10, 20);
    TChart *ch = s->AddChart();
    ch->XAxisSpace = 1.2;
    ch->SetBorder({true, 0.1, 255, lsDashed});
    ch->SetUserClip(true);
    TAxisItem *ax = ch->AddAxis(atVert);
    ax->Labels << QStringLiteral("one");
    TCurveItem *cu = ch->AddCurve();
    cu->DataTable.Data.push_back({{1, 2}, {}, {}});
    cu->DataTable.Count = 1;
    // Deletes the axis, so ax is no longer valid. The list becomes the curve 512 followed by the
    // new axis 256, which means the order in the list differs from the order of the identities.
    ch->DeleteItem(0);
    ch->AddAxis(atHorz); // gets 256 again, behind the curve
    ch->SetInnerArea();

    auto copy = TChart::CreateFrom(*ch);
    EXPECT_NE(copy->ChartID(), ch->ChartID());
    EXPECT_NE(copy->GetChartDesc(), ch->GetChartDesc());
    EXPECT_EQ(copy->Area(), ch->Area());
    EXPECT_EQ(copy->InnerArea(), ch->InnerArea());
    EXPECT_EQ(copy->Border(), ch->Border());
    EXPECT_TRUE(copy->UserClip());
    EXPECT_DOUBLE_EQ(copy->XAxisSpace, 1.2);
    ASSERT_EQ(copy->ItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(copy->GetChartItem(i)->ItemID(), ch->GetChartItem(i)->ItemID());
        // Copied items must point to the new chart, or they would take their positions from the
        // source.
        EXPECT_EQ(copy->GetChartItem(i)->ParentChart(), copy.get());
        EXPECT_EQ(copy->GetChartItem(i)->Index(), i);
    }
    // The copy's data is its own.
    auto *cc = static_cast<TCurveItem *>(copy->GetChartItem(0));
    cc->DataTable.Data[0].Val.X = 9;
    EXPECT_DOUBLE_EQ(cu->DataTable.Data[0].Val.X, 1);

    // Assign without area keeps the target's area; existing items stay.
    TChart *other = s->AddChart(FloatArea(0, 0, 3, 3));
    other->AddText(ttComment);
    other->Assign(*ch, false);
    EXPECT_EQ(other->Area(), FloatArea(0, 0, 3, 3));
    // The comment text it had plus the two items copied from ch.
    EXPECT_EQ(other->ItemCount(), 3);

    // Assigning a chart to itself appends one copy of each item, no more.
    ch->Assign(*ch, true);
    EXPECT_EQ(ch->ItemCount(), 4);
}

// Texts, images and drawings store their place relative to the plotting field, so they follow the
// chart without being changed themselves.
TEST(Chart, MovingTheChartCarriesPositionedItems)
{
    TSheet s;
    TChart *ch = SquareChart(s);
    TTextItem *tx = ch->AddText(ttText);
    TImageItem *im = ch->AddImage();
    TDrawingItem *dr = ch->AddDrawing(dtLine);
    // These are copies of the sheet coordinates before the move; the chart then goes from (0, 0)
    // to (3, 4) with its size unchanged.
    const TFPoint tp = tx->Position();
    const TFloatArea ia = im->Area();
    const TFPoint ds = dr->StartPoint();
    ch->SetArea(FloatArea(3, 4, 10, 10));
    ch->SetInnerArea();
    EXPECT_EQ(tx->Position(), AddPoints(tp, FPoint(3, 4)));
    EXPECT_EQ(im->Area(), OffsetArea(ia, FPoint(3, 4)));
    EXPECT_EQ(dr->StartPoint(), AddPoints(ds, FPoint(3, 4)));
}

TEST(Chart, ItemOfNoKnownClassIsSkipped)
{
    // A bare item that only claims to be an axis is neither scaled, laid out nor copied.
    TSheet s;
    TChart *ch = SquareChart(s);
    // The type tag says axis but the object is not a TAxisItem. Code that cast on the tag alone
    // would read and write fields that are not there.
    ch->AddItem(std::make_unique<TChartItem>(itAxis, ch));
    ch->AddItem(std::make_unique<TChartItem>(itNone, ch));
    ch->SetInnerArea();
    // No room is made for an axis, so each side keeps the chart space of 0.25.
    ExpectArea(ch->InnerArea(), 0.25, 0.25, 9.5, 9.5);
    EXPECT_DOUBLE_EQ(ch->Scale(0, 3), 0);
    EXPECT_EQ(ch->GetAxisCount(atHorz, apAll), 0);
    ch->SetAxesOffset(atHorz, 1);
    auto copy = TChart::CreateFrom(*ch);
    // Neither item has a class that the copy could be created from, so both are left out.
    EXPECT_EQ(copy->ItemCount(), 0);
}
