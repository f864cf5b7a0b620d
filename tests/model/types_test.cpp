/*
 * Checks the geometry helpers, the default tables for metric and inch units, the paper and name
 * tables, and the byte form of the set types. Expected values are written out by hand, so a
 * changed default or a reordered enumeration shows up here. The tests share no state and can run
 * in any order.
 */
#include "model/types.h"

#include <gtest/gtest.h>

TEST(Geometry, RecordsAndRectangles)
{
    const TFRect r = FRect(1, 2, 3, 4);
    EXPECT_EQ(r.Left, 1);
    EXPECT_EQ(r.Bottom, 2);
    EXPECT_EQ(r.Right, 3);
    EXPECT_EQ(r.Top, 4);

    // An area is a corner plus a size, a rectangle two corners: right = 1 + 3 = 4 and top = 2 + 4
    // = 6.
    const TFRect a = AreaToRect(FloatArea(1, 2, 3, 4));
    EXPECT_EQ(a, FRect(1, 2, 4, 6));

    // Edges and corners are inside; an upside-down rectangle contains nothing.
    EXPECT_TRUE(PointInRect({4, 6}, a));
    EXPECT_TRUE(PointInRect({1, 4}, a));
    EXPECT_FALSE(PointInRect({4.001, 6}, a));
    EXPECT_FALSE(PointInRect({2, 3}, FRect(1, 4, 3, 2)));

    // Moving a rectangle shifts all four edges, while moving an area shifts its corner and leaves
    // the size 3 by 4 alone.
    EXPECT_EQ(OffsetRect(a, {1, -1}), FRect(2, 1, 5, 5));
    EXPECT_EQ(OffsetArea(FloatArea(1, 2, 3, 4), {1, 1}), FloatArea(2, 3, 3, 4));
}

TEST(Geometry, PointNearLine)
{
    struct Case
    {
        TFPoint p, a, b;
        double d;
        bool near;
    };
    // The point must lie within d of the line and also within the extent of the segment along its
    // longer direction. At x = 10.05 the first line has already ended at 10, although the gap is
    // smaller than d.
    const Case cases[] = {
        {{5, 0.05}, {0, 0}, {10, 0}, 0.1, true},        {{5, 0.2}, {0, 0}, {10, 0}, 0.1, false},
        {{10.05, 0}, {0, 0}, {10, 0}, 0.1, false},  // on the line but beyond the end
        {{0.03, 5}, {0, 0}, {0.05, 10}, 0.1, true}, // steep: the y extent decides
        {{0.03, 10.5}, {0, 0}, {0.05, 10}, 0.1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointNearLine(c.p, c.a, c.b, c.d), c.near) << c.p.X << "," << c.p.Y;

    EXPECT_EQ(LineDistance({3, 3}, {1, 1}, {1, 1}), 0); // coinciding ends
    // The sign of the distance is left open here, so only its size is compared.
    EXPECT_DOUBLE_EQ(std::abs(LineDistance({0, 2}, {0, 0}, {10, 0})), 2);
    EXPECT_TRUE(PointNearPoint({0, 0}, {3, 4}, 5));
    EXPECT_FALSE(PointNearPoint({0, 0}, {3, 4}, 4.99));
}

TEST(Defaults, UnitTablesAreSeparate)
{
    // Both references are held at the same time. If the two calls filled one common record, the
    // metric checks would see the inch values.
    const TSheetProperties &m = DefaultSheetProperties(puMetric);
    const TSheetProperties &i = DefaultSheetProperties(puInch);
    EXPECT_EQ(m.FDecSep, u',');
    EXPECT_EQ(i.FDecSep, u'.');
    EXPECT_DOUBLE_EQ(m.FLineWidth, 0.05);
    EXPECT_DOUBLE_EQ(i.FLineWidth, 0.02); // chosen, not 0.05 / 2.54
    EXPECT_DOUBLE_EQ(i.FAxisSpace, 0.32);
    EXPECT_EQ(DefaultCurveProperties(puMetric).SmoothFactor, 5);
    EXPECT_EQ(DefaultCurveProperties(puInch).SmoothFactor, 0);
    EXPECT_DOUBLE_EQ(DefaultAxisProperties(puInch).FTmSize, 0.04);
    EXPECT_EQ(DefaultAxisProperties(puMetric).DateFormat, QStringLiteral("yyyy-mm-dd"));
    EXPECT_DOUBLE_EQ(DefaultDrawingProperties(puInch).HdLength, 0.12);
    EXPECT_DOUBLE_EQ(UnitRanges(puInch, 5).Max, 400);
}

TEST(Defaults, PaperFormatsAndNames)
{
    EXPECT_EQ(PaperFormat(pfA4).Name, QStringLiteral("ISO A4"));
    EXPECT_DOUBLE_EQ(PaperFormat(pfLegal).ISize.Height, 14);
    // With the last argument true, the larger margin moves from the first value to the second. A
    // user-defined format has no margins at all.
    EXPECT_EQ(DefaultMargin(pfA4, puMetric, false), (TFRect{1.5, 1, 1, 1}));
    EXPECT_EQ(DefaultMargin(pfA4, puInch, true), (TFRect{0.4, 0.6, 0.4, 0.4}));
    EXPECT_EQ(DefaultMargin(pfUser, puMetric, false), TFRect{});
    EXPECT_EQ(ItemTypeName(itNone), QString());
    EXPECT_EQ(ItemTypeName(itDrawing), QStringLiteral("Drawing"));
    EXPECT_EQ(GraphTypeName(gtHisto), QStringLiteral("Histogram"));
}

TEST(Sets, BytesFollowMemberOrdinals)
{
    TAxisStyles s{asBorder};
    const auto b = s.toBytes();
    ASSERT_EQ(b.size(), 2u);
    // 0x40 is bit 6, so asBorder is the seventh member. Ten members need two bytes, lowest bits
    // first. Reordering the enumeration would change the stored bytes.
    EXPECT_EQ(b[0], 0x40);
    EXPECT_EQ(b[1], 0x00);
    TAxisStyles t;
    t.fromBytes({0xFF, 0xFF});
    EXPECT_EQ(t.bits(), 0x3FFu); // bits beyond the tenth member are dropped
    TDataCols c{dcValX, dcValY};
    // The first two members occupy bits 0 and 1: 1 + 2 = 3.
    EXPECT_EQ(c.toBytes()[0], 0x03);
}
