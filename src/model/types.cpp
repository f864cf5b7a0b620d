/*
 * Supplies the constant tables behind the model's value types and the plain geometry on its points
 * and rectangles. The lookups take an enumeration value or index, replace one outside the table by
 * an empty name or the first entry, and return a reference to a static table built on the first
 * call. Default records exist once per unit. Of these only the sheet defaults can change at run
 * time: SetDefaultSheetProperties overwrites the record that DefaultSheetProperties hands out,
 * while the built-in records stay as they are.
 */
#include "model/types.h"

#include <cmath>

namespace {

// Bounds-checked lookup shared by the name functions. An ordinal outside the table, such as one
// cast from a damaged file, yields an empty string. That string is static because the result is a
// reference that must outlive the call.
template<size_t N>
const QString &pick(const std::array<QString, N> &table, int i)
{
    static const QString empty;
    return (i >= 0 && i < int(N)) ? table[size_t(i)] : empty;
}

// The size is a text height in the unit of the record being filled, so metric and inch records
// pass different numbers. Angle, style and colour keep the defaults of TPlotFont.
TPlotFont arial(double size)
{
    TPlotFont f;
    f.FontName = QStringLiteral("Arial");
    f.FontSize = size;
    f.FontType = ftSwiss;
    return f;
}

} // namespace

const QString &ItemTypeName(TItemType t)
{
    // Indexed by the ordinal, so the order must follow TItemType. Entry 0 is empty, which gives
    // itNone the same result as an invalid type. The strings serve as XML values, so changing a
    // spelling changes the file format.
    static const std::array<QString, 9> names = {QString(),
                                                 QStringLiteral("Axis"),
                                                 QStringLiteral("Curve"),
                                                 QStringLiteral("Fit"),
                                                 QStringLiteral("Graph"),
                                                 QStringLiteral("Function"),
                                                 QStringLiteral("Text"),
                                                 QStringLiteral("Image"),
                                                 QStringLiteral("Drawing")};
    return pick(names, t);
}

const QString &TextTypeName(TTextType t)
{
    static const std::array<QString, 4> names = {QStringLiteral("Text"), QStringLiteral("FitResult"),
                                                 QStringLiteral("Legend"), QStringLiteral("Comment")};
    return pick(names, t);
}

const QString &GraphTypeName(TGraphType t)
{
    static const std::array<QString, 3> names = {QStringLiteral("Barchart"), QStringLiteral("Histogram"),
                                                 QStringLiteral("Piechart")};
    return pick(names, t);
}

const QString &DrawingTypeName(TDrawingType t)
{
    static const std::array<QString, 2> names = {QStringLiteral("Line"), QStringLiteral("Rectangle")};
    return pick(names, t);
}

const QString &PlotUnitName(TPlotUnit u)
{
    static const std::array<QString, 2> names = {QStringLiteral("cm"), QStringLiteral("inch")};
    return pick(names, u);
}

const TPapFormat &PaperFormat(TPageFormat f)
{
    // Rows follow the order of TPageFormat. The User row repeats the sizes that
    // BuiltInSheetProperties sets as FSize, 10 x 10 cm and 4 x 4 inch.
    static const std::array<TPapFormat, PageFormatCount> table = {{
        {QStringLiteral("User"), {10, 10}, {4, 4}},
        {QStringLiteral("ISO A3"), {29.7, 42}, {11.69, 16.54}},
        {QStringLiteral("ISO A4"), {21, 29.7}, {8.27, 11.69}},
        {QStringLiteral("ISO A5"), {14.8, 21}, {5.83, 8.27}},
        {QStringLiteral("ISO A6"), {10.5, 14.8}, {4.13, 5.83}},
        {QStringLiteral("Letter"), {21.6, 27.9}, {8.5, 11}},
        {QStringLiteral("Legal"), {21.6, 35.6}, {8.5, 14}},
    }};
    // An invalid format is treated as User, so the index stays inside the table.
    int i = (f >= 0 && f < PageFormatCount) ? int(f) : 0;
    return table[size_t(i)];
}

TFRect DefaultMargin(TPageFormat f, TPlotUnit u, bool landscape)
{
    if (f == pfUser)
        return {};
    // TFRect fields are (Left, Top, Right, Bottom).
    if (u == puInch)
        return landscape ? TFRect{0.4, 0.6, 0.4, 0.4} : TFRect{0.6, 0.4, 0.4, 0.4};
    // The wider margin is the left one in portrait and the top one in landscape: 1.5 cm moves from
    // Left to Top.
    return landscape ? TFRect{1, 1.5, 1, 1} : TFRect{1.5, 1, 1, 1};
}

const TSheetProperties &BuiltInSheetProperties(TPlotUnit u)
{
    static const TSheetProperties metric = [] {
        TSheetProperties p;
        p.FPageFormat = pfUser;
        p.FSize = {10, 10};
        p.FMargin = {0, 0, 0, 0};
        p.FBakColor = clWhite;
        p.FChartColor = clNone;
        p.FDecSep = u',';
        p.FPlotFont = arial(0.4);
        p.FLineWidth = 0.05;
        p.FSymSize = 0.3;
        p.FChartSpace = 0.25;
        p.FAxisSpace = 0.8;
        p.FAxLnWidth = 0.025;
        p.FTickLength = 0.2;
        p.FLabSize = 0.25;
        p.FLabDist = 0.2;
        p.FCapSize = 0.35;
        p.FCapDist = 0.5;
        p.FLineStyle = lsSolid;
        p.FLineColor = clBlack;
        p.FSymColor = clBlack;
        p.FFillColor = clWhite;
        p.FSymType = stDot;
        p.FAxisFrame = true;
        return p;
    }();
    static const TSheetProperties inch = [] {
        // Starts from the metric record, so colours, styles, page format and margins are common to
        // both units. A length added to the metric record needs its own line here, or inch sheets
        // would take over the centimetre number.
        TSheetProperties p = metric;
        p.FSize = {4, 4};
        p.FDecSep = u'.';
        p.FPlotFont = arial(0.16);
        p.FLineWidth = 0.02;
        p.FSymSize = 0.12;
        p.FChartSpace = 0.1;
        p.FAxisSpace = 0.32;
        p.FAxLnWidth = 0.01;
        p.FTickLength = 0.08;
        p.FLabSize = 0.1;
        p.FLabDist = 0.08;
        p.FCapSize = 0.14;
        p.FCapDist = 0.2;
        return p;
    }();
    return u == puInch ? inch : metric;
}

namespace {
// The records new sheets start from; the application replaces them by the user's preferences.
TSheetProperties &currentSheetDefaults(TPlotUnit u)
{
    // Both records begin as copies of the built-in ones and are the only mutable state in these
    // tables. The function returns a non-const reference so that the setter can assign through it.
    static TSheetProperties metric = BuiltInSheetProperties(puMetric);
    static TSheetProperties inch = BuiltInSheetProperties(puInch);
    return u == puInch ? inch : metric;
}
} // namespace

const TSheetProperties &DefaultSheetProperties(TPlotUnit u)
{
    // The reference is to the live record: a caller that keeps it sees later changes by
    // SetDefaultSheetProperties, and one that needs a fixed state must copy.
    return currentSheetDefaults(u);
}

void SetDefaultSheetProperties(TPlotUnit u, const TSheetProperties &p)
{
    currentSheetDefaults(u) = p;
}

const TRuler &DefaultRuler(TPlotUnit u)
{
    // The values fill TRuler by position: Font, Space, LineWidth, TmLength, Precision. Reordering
    // fields of the same type there would silently swap values here.
    static const TRuler metric{arial(0.2), 0.6, 0.025, 0.2, 103};
    static const TRuler inch{arial(0.08), 0.25, 0.01, 0.08, 103};
    return u == puInch ? inch : metric;
}

const TAxisProperties &DefaultAxisProperties(TPlotUnit u)
{
    static const TAxisProperties metric = [] {
        TAxisProperties p;
        p.CapFont = arial(0.35);
        p.LabFont = arial(0.25);
        p.CapDist = 0.5;
        p.CapPos = 50;
        p.LabPos = 0;
        p.ShowLabels = false;
        p.Precision = 0;
        p.Notation = noFixed;
        p.DateFormat = QStringLiteral("yyyy-mm-dd");
        p.LnColor = clBlack;
        p.LabDist = 0.2;
        p.LnWidth = 0.025;
        p.GrWidth = 0.025;
        p.IvWidth = 0.025;
        p.TmWidth = 0.025;
        p.CTmSize = 0.2;
        p.FTmSize = 0.1;
        p.TmStyle = tmInner;
        p.GrStyle = lsNone;
        return p;
    }();
    static const TAxisProperties inch = [] {
        // Colours, notation, date format, tick style and the caption and label positions come from
        // the metric record; fonts and lengths are replaced below.
        TAxisProperties p = metric;
        p.CapFont = arial(0.14);
        p.LabFont = arial(0.1);
        p.CapDist = 0.2;
        p.LabDist = 0.08;
        p.LnWidth = 0.01;
        p.GrWidth = 0.01;
        p.IvWidth = 0.01;
        p.TmWidth = 0.01;
        p.CTmSize = 0.08;
        p.FTmSize = 0.04;
        return p;
    }();
    return u == puInch ? inch : metric;
}

const TCurveProperties &DefaultCurveProperties(TPlotUnit u)
{
    // Positional again, in the field order of TCurveProperties: the 0.3 is SymSize, the two 0.05
    // are LWidth and EWidth, and the last three zeros are the black line, marker and error bar
    // colours.
    static const TCurveProperties metric{jmLine, {}, 5, stDot, 0.3, lsSolid, 0.05, 0.05, 0, 0, 0};
    static const TCurveProperties inch{jmLine, {}, 0, stDot, 0.12, lsSolid, 0.02, 0.02, 0, 0, 0};
    return u == puInch ? inch : metric;
}

const TFitProperties &DefaultFitProperties(TPlotUnit u)
{
    // The two units differ only in LWidth, 0.05 cm against 0.02 inch.
    static const TFitProperties metric{1, 0, 10, true, false, stLin, stLin, lsSolid, 0.05, 0};
    static const TFitProperties inch{1, 0, 10, true, false, stLin, stLin, lsSolid, 0.02, 0};
    return u == puInch ? inch : metric;
}

const TFunctionProperties &DefaultFunctionProperties(TPlotUnit u)
{
    static const TFunctionProperties metric{true, 0, 0, lsSolid, 0.05, 0, auRadiant, {}, {}};
    static const TFunctionProperties inch{true, 0, 0, lsSolid, 0.02, 0, auRadiant, {}, {}};
    return u == puInch ? inch : metric;
}

const TDrawingProperties &DefaultDrawingProperties(TPlotUnit u)
{
    // The first three values are the lengths HdWidth, HdLength and LWidth; the others are the same
    // for both units.
    static const TDrawingProperties metric{0.15, 0.3, 0.05, asNone, lsSolid, true, true, 0, clWhite};
    static const TDrawingProperties inch{0.06, 0.12, 0.02, asNone, lsSolid, true, true, 0, clWhite};
    return u == puInch ? inch : metric;
}

const TUnitRange &UnitRanges(TPlotUnit u, int index)
{
    // Sheet files, templates and preference files keep lengths in hundredths of the unit, so a
    // field offers no third decimal (0.025 came back as 0.02 after saving or undoing) and no
    // minimum below a hundredth (0.004 inch was stored as a line width of 0).
    static const TUnitRange metric[UnitRangeCount] = {{0.01, 0.5, 2}, {0.02, 1, 2},   {-100, 100, 2},
                                                      {0.1, 2, 2},    {-100, 100, 2}, {2.5, 100, 2}};
    static const TUnitRange inch[UnitRangeCount] = {{0.01, 0.2, 2}, {0.01, 0.4, 2}, {-40, 40, 2},
                                                    {0.08, 0.8, 2}, {-40, 40, 2},   {1, 400, 2}};
    // An index outside 0 to 5 gets the first range instead of reading past the array.
    if (index < 0 || index >= UnitRangeCount)
        index = 0;
    return u == puInch ? inch[index] : metric[index];
}

// ---------------------------------------------------------------------------------------------

TFPoint FPoint(double x, double y)
{
    return {x, y};
}

TFRect FRect(double left, double bottom, double right, double top)
{
    // Assigned by name because TFRect declares Top second and Bottom last, while the arguments
    // come as left, bottom, right, top. A braced list in argument order would exchange the two.
    TFRect r;
    r.Left = left;
    r.Bottom = bottom;
    r.Right = right;
    r.Top = top;
    return r;
}

TFRect FRect(TFPoint p1, TFPoint p2)
{
    // Takes p1 as the bottom left and p2 as the top right corner. Passing (3, 4) and (1, 2) gives
    // Left 3 and Right 1, a rectangle in which PointInRect finds no point.
    return FRect(p1.X, p1.Y, p2.X, p2.Y);
}

TFloatArea FloatArea(double left, double bottom, double width, double height)
{
    return {left, bottom, width, height};
}

TFRect AreaToRect(const TFloatArea &a)
{
    // An area at (1, 2) with width 3 and height 4 becomes Left 1, Bottom 2, Right 4, Top 6.
    return FRect(a.Left, a.Bottom, a.Left + a.Width, a.Bottom + a.Height);
}

TFPoint AddPoints(TFPoint p, TFPoint q)
{
    return {p.X + q.X, p.Y + q.Y};
}

TFRect OffsetRect(const TFRect &r, TFPoint p)
{
    return FRect(r.Left + p.X, r.Bottom + p.Y, r.Right + p.X, r.Top + p.Y);
}

TFloatArea OffsetArea(const TFloatArea &a, TFPoint p)
{
    // Only the corner moves; width and height are extents and must not be shifted.
    return {a.Left + p.X, a.Bottom + p.Y, a.Width, a.Height};
}

double PointDistance(TFPoint p, TFPoint q)
{
    return std::sqrt((q.X - p.X) * (q.X - p.X) + (q.Y - p.Y) * (q.Y - p.Y));
}

bool PointNearPoint(TFPoint p, TFPoint q, double d)
{
    // A distance of exactly d still counts as near.
    return PointDistance(p, q) <= d;
}

double LineDistance(TFPoint p, TFPoint a, TFPoint b)
{
    // Coefficients of the line equation ca * x + cb * y + cc = 0. For a = (0, 0) and b = (4, 0)
    // they are 0, 4 and 0, so p = (1, 2) gives 8 / 4 = 2. The sign is positive to the left of the
    // direction from a to b and negative to the right.
    const double ca = a.Y - b.Y;
    const double cb = b.X - a.X;
    const double cc = a.X * b.Y - a.Y * b.X;
    // Coinciding points define no line, and the division below would be 0 / 0.
    if (ca == 0 && cb == 0)
        return 0;
    return (ca * p.X + cb * p.Y + cc) / std::sqrt(ca * ca + cb * cb);
}

// Tests the stretch between a and b, not the endless line. First p must lie within the extent of
// that stretch along one axis, then within d of the line. With a = (0, 0), b = (10, 0) and d =
// 0.5, (5, 0.4) is near, but (10.2, 0) is not.
bool PointNearLine(TFPoint p, TFPoint a, TFPoint b, double d)
{
    const double e = std::fabs(a.X - b.X);
    // For a steep line the x extent would reject good hits: with a = (0, 0), b = (0.1, 10) and d =
    // 0.3, the point (0.25, 5) is only about 0.2 away but lies outside 0 to 0.1 in x.
    if (d > e) {
        // Narrower in x than the tolerance: judge the extent along y instead.
        const double ey = std::fabs(a.Y - b.Y);
        // Being no farther from either end than the ends are from each other means lying between
        // them.
        if (ey < std::fabs(p.Y - a.Y) || ey < std::fabs(p.Y - b.Y))
            return false;
    } else if (e < std::fabs(p.X - a.X) || e < std::fabs(p.X - b.X)) {
        return false;
    }
    // LineDistance is signed, so without fabs any point on its negative side would pass.
    return std::fabs(LineDistance(p, a, b)) <= d;
}

bool PointInRect(TFPoint p, const TFRect &r)
{
    return r.Left <= p.X && p.X <= r.Right && r.Bottom <= p.Y && p.Y <= r.Top;
}
