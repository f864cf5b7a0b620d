// Value types of the sheet model: geometric records, enumerations, property records with their
// metric and inch defaults, data tables and the small geometric routines shared with the renderer.
// Everything here is a plain value; enumerations keep their declared order because files store
// ordinals.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

// A colour: red in the low byte, then green, then blue. Negative values are special (-1: none).
using TColor = int32_t;
constexpr TColor clNone = -1;
constexpr TColor clBlack = 0;
constexpr TColor clWhite = 16777215;

// A set of enumeration members, held as bits (member k is bit k). N is the number of members, which
// fixes how many bytes the set takes in files.
template<class E, int N>
class TSet
{
public:
    static constexpr int Count = N;
    static constexpr int ByteCount = (N - 1) / 8 + 1;

    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members)
    {
        for (E m : members)
            include(m);
    }
    static constexpr TSet fromBits(uint32_t bits)
    {
        TSet s;
        s.FBits = bits & mask();
        return s;
    }

    constexpr bool contains(E m) const { return (FBits >> int(m)) & 1u; }
    constexpr void include(E m) { FBits |= 1u << int(m); }
    constexpr void exclude(E m) { FBits &= ~(1u << int(m)); }
    constexpr void set(E m, bool on) { on ? include(m) : exclude(m); }
    constexpr bool isEmpty() const { return FBits == 0; }
    constexpr uint32_t bits() const { return FBits; }

    // Little-endian byte image of the set, as SetToHex/HexToSet expect.
    std::array<uint8_t, ByteCount> toBytes() const
    {
        std::array<uint8_t, ByteCount> b{};
        for (int i = 0; i < ByteCount; ++i)
            b[i] = uint8_t(FBits >> (8 * i));
        return b;
    }
    void fromBytes(const std::array<uint8_t, ByteCount> &b)
    {
        uint32_t v = 0;
        for (int i = 0; i < ByteCount; ++i)
            v |= uint32_t(b[i]) << (8 * i);
        FBits = v & mask();
    }

    constexpr TSet operator+(TSet o) const { return fromBits(FBits | o.FBits); }
    constexpr TSet operator-(TSet o) const { return fromBits(FBits & ~o.FBits); }
    constexpr TSet operator*(TSet o) const { return fromBits(FBits & o.FBits); }
    constexpr bool operator==(const TSet &) const = default;

private:
    static constexpr uint32_t mask() { return N >= 32 ? 0xFFFFFFFFu : ((1u << N) - 1u); }
    uint32_t FBits = 0;
};

// ---------------------------------------------------------------------------------------------
// Geometric records (lengths in the sheet's unit, y upward)

struct TFPoint
{
    double X = 0, Y = 0;
    bool operator==(const TFPoint &) const = default;
};

// Top > Bottom for a normal rectangle.
struct TFRect
{
    double Left = 0, Top = 0, Right = 0, Bottom = 0;
    TFPoint TopLeft() const { return {Left, Top}; }
    TFPoint BottomRight() const { return {Right, Bottom}; }
    void SetTopLeft(TFPoint p)
    {
        Left = p.X;
        Top = p.Y;
    }
    void SetBottomRight(TFPoint p)
    {
        Right = p.X;
        Bottom = p.Y;
    }
    bool operator==(const TFRect &) const = default;
};

struct TFloatSize
{
    double Width = 0, Height = 0;
    bool operator==(const TFloatSize &) const = default;
};

struct TIntSize
{
    int32_t Width = 0, Height = 0;
    bool operator==(const TIntSize &) const = default;
};

struct TFloatArea
{
    double Left = 0, Bottom = 0, Width = 0, Height = 0;
    TFPoint BottomLeft() const { return {Left, Bottom}; }
    TFPoint Size() const { return {Width, Height}; }
    bool operator==(const TFloatArea &) const = default;
};

struct TOffset
{
    double BottomLeft = 0, TopRight = 0;
    bool operator==(const TOffset &) const = default;
};

struct TChartItemIndex
{
    int32_t ChartNr = 0, ItemNr = 0;
    bool operator==(const TChartItemIndex &) const = default;
};

struct TOutline
{
    bool Valid = false;
    TFRect Rect;
};

// ---------------------------------------------------------------------------------------------
// Enumerations (declared order is the stored ordinal)

enum TPageFormat { pfUser, pfA3, pfA4, pfA5, pfA6, pfLetter, pfLegal };
constexpr int PageFormatCount = 7;
enum TPlotUnit { puMetric, puInch };
enum TLineStyle { lsNone, lsSolid, lsDashed, lsDotted };
enum TSymbolType {
    stDot,
    stDiamond,
    stTriangle,
    stSquare,
    stDelta,
    stCircle,
    stODiamond,
    stOTriangle,
    stOSquare,
    stODelta,
    stPlus,
    stCross,
    stNone
};
enum TFontType { ftRoman, ftSwiss, ftFixed };
enum TTickMarks { tmInner, tmOuter, tmBoth, tmNone };
enum TAxPos { apBottomLeft, apTopRight, apZero, apAll };
// Shared by axis scales and best-fit transformations.
enum TScaleType { stLin, stLog, stInv, stTime };
enum TAxisType { atHorz, atVert };
enum TAxisStyle {
    asNoText,
    asMirror,
    asNoEdgeText,
    asDate,
    asWeekday,
    asRotate,
    asBorder,
    asHidden,
    asLessTicks,
    asLabelUnit
};
using TAxisStyles = TSet<TAxisStyle, 10>;
enum TNotation { noFixed, noSci, noEng, noPrefix };
enum TJoinMode { jmNone, jmLine, jmSpline };
enum TErrorBar { ebShowX, ebShowY };
using TErrorBars = TSet<TErrorBar, 2>;
enum TAngularUnit { auRadiant, auDegree, auGradian };
enum TTextAlign {
    alLeftBottom,
    alLeftCenter,
    alLeftTop,
    alCenterBottom,
    alCenterAll,
    alCenterTop,
    alRightBottom,
    alRightCenter,
    alRightTop
};
enum TArrowStyle { asNone, asBegin, asEnd, asBoth };
enum TPenStat { psLast, psMove, psDraw };
enum TDataCol { dcValX, dcValY, dcErrSX, dcErrAX, dcErrSY, dcErrAY, dcTime };
using TDataCols = TSet<TDataCol, 7>;
enum TErrBarDirection { ebHorz, ebVert };
// doHistory: the undo history's form of a sheet document, never a file: removed charts and items are
// written too, with their flag, and descriptions as the user typed them.
enum TDataOption { doData, doChart, doHistory };
using TDataOptions = TSet<TDataOption, 3>;
enum TItemType { itNone, itAxis, itCurve, itFit, itGraph, itFunction, itText, itImage, itDrawing };
constexpr int ItemTypeCount = 9;
enum TGraphType { gtBar, gtHisto, gtPie };
enum TTextType { ttText, ttFitResult, ttLegend, ttComment };
// toModel: a best-fit result states its model ("y = a_0_ + a_1_x") above the coefficients.
enum TTextOption { toDesc, toSigma, toSymbol, toUnits, toModel };
using TTextOptions = TSet<TTextOption, 5>;
enum TDrawingType { dtLine, dtRect };
enum TItemAction {
    iaNone,
    iaFixed,
    iaMoveRect,
    iaMoveBox,
    iaMoveLine,
    iaMoveSS,
    iaMoveSE,
    iaMoveES,
    iaMoveEE,
    iaMoveStart,
    iaMoveEnd
};

// Font style set; files store only bold and italic.
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 4>;

// Per item type the index last returned by TChart::GetFirstItem/GetNextItem; -1 means none.
using TItemIndexes = std::array<int32_t, ItemTypeCount>;

struct TChartBorder
{
    bool Visible = false;
    double LnWidth = 0;
    TColor LColor = clBlack;
    TLineStyle LStyle = lsSolid;
    bool operator==(const TChartBorder &) const = default;
};

// Type-name tables, used as XML values and in type labels.
const QString &ItemTypeName(TItemType t);
const QString &TextTypeName(TTextType t);
const QString &GraphTypeName(TGraphType t);
const QString &DrawingTypeName(TDrawingType t);
const QString &PlotUnitName(TPlotUnit u);

// ---------------------------------------------------------------------------------------------
// Paper formats

struct TPapFormat
{
    QString Name;
    TFloatSize MSize; // cm, portrait
    TFloatSize ISize; // inch, portrait
};
const TPapFormat &PaperFormat(TPageFormat f);
// Default margins (Left, Top, Right, Bottom as widths) that the sheet dialog offers.
TFRect DefaultMargin(TPageFormat f, TPlotUnit u, bool landscape);

// ---------------------------------------------------------------------------------------------
// Property records

struct TPlotFont
{
    QString FontName;
    double FontSize = 0;   // text height as a length
    int32_t FontAngle = 0; // degrees
    TFontStyles FontStyle;
    TColor FontColor = clBlack;
    TFontType FontType = ftSwiss;
    bool operator==(const TPlotFont &) const = default;
};

struct TSheetProperties
{
    TPageFormat FPageFormat = pfUser;
    TFloatSize FSize;
    TFRect FMargin;
    TColor FBakColor = clWhite;
    TColor FChartColor = clNone;
    char16_t FDecSep = u',';
    TPlotFont FPlotFont;
    double FLineWidth = 0;
    double FSymSize = 0;
    double FChartSpace = 0;
    double FAxisSpace = 0;
    double FAxLnWidth = 0;
    double FTickLength = 0;
    double FLabSize = 0;
    double FLabDist = 0;
    double FCapSize = 0;
    double FCapDist = 0;
    TLineStyle FLineStyle = lsSolid;
    TColor FLineColor = clBlack;
    TColor FSymColor = clBlack;
    TColor FFillColor = clWhite;
    TSymbolType FSymType = stDot;
    bool FAxisFrame = true;
    bool operator==(const TSheetProperties &) const = default;
};

struct TRuler
{
    TPlotFont Font;
    double Space = 0, LineWidth = 0, TmLength = 0;
    int32_t Precision = 103;
};

struct TAxisProperties
{
    TPlotFont CapFont;
    TPlotFont LabFont;
    double CapDist = 0;
    int32_t CapPos = 50;
    int32_t LabPos = 0;
    bool ShowLabels = false;
    int32_t Precision = 0;
    TNotation Notation = noFixed;
    QString DateFormat;
    TColor LnColor = clBlack;
    double LabDist = 0;
    double LnWidth = 0;
    double GrWidth = 0;
    double IvWidth = 0;
    double TmWidth = 0;
    double CTmSize = 0;
    double FTmSize = 0;
    TTickMarks TmStyle = tmInner;
    TLineStyle GrStyle = lsNone;
    TAxisStyles AxStyles;
    bool operator==(const TAxisProperties &) const = default;
};

struct TCurveProperties
{
    TJoinMode JoinMode = jmLine;
    TErrorBars ErrorBars;
    int32_t SmoothFactor = 0;
    TSymbolType SymType = stDot;
    double SymSize = 0;
    TLineStyle LStyle = lsSolid;
    double LWidth = 0;
    double EWidth = 0;
    TColor LColor = clBlack;
    TColor MColor = clBlack;
    TColor EColor = clBlack;
    bool operator==(const TCurveProperties &) const = default;
};

struct TFitProperties
{
    int32_t FitOrder = 1;
    double FitMin = 0, FitMax = 10;
    bool FitAll = true;
    bool ViewAll = false;
    TScaleType XScale = stLin, YScale = stLin;
    TLineStyle LStyle = lsSolid;
    double LWidth = 0;
    TColor LColor = clBlack;
    bool operator==(const TFitProperties &) const = default;
};

// Bar graphs use BWidth/BOffset, histograms Stripes. The two are kept apart rather than overlaid so
// that switching a graph's type never reinterprets one as the other.
struct TGraphProperties
{
    bool Transparent = false;
    double LWidth = 0;
    TColor LColor = clBlack;
    TColor BColor = clWhite;
    double BWidth = 0;
    double BOffset = 0;
    int32_t Stripes = 0;
    bool operator==(const TGraphProperties &) const = default;
};

// The ranges the dialogs offer for counts that size memory or loops: histogram classes, minor
// steps per major interval, spline smoothing and fit degree (0: no fit). Values read from files are
// held to them as well, so no file makes the program allocate or loop without bound. A label
// precision code of 100 or more carries its decimals in the hundreds (the rulers use 103, the
// command line's axes 102 and the like), so only the number of decimals is bounded there.
struct TCountRange
{
    int32_t Min, Max;
};
constexpr TCountRange StripesRange{5, 100};
constexpr TCountRange GridTicksRange{0, 20};
constexpr TCountRange PrecisionRange{0, 9999};
constexpr TCountRange SmoothRange{0, 100};
constexpr TCountRange FitOrderRange{0, 6};

// A named constant of a formula; names hold at most 6 characters.
constexpr int MaxConstNameLength = 6;
struct TConstant
{
    QString ConstName;
    double ConstValue = 0;
    bool operator==(const TConstant &) const = default;
};
using TConstArr = std::vector<TConstant>;

struct TFunctionProperties
{
    bool FuncAll = true;
    double Min = 0, Max = 0;
    TLineStyle LStyle = lsSolid;
    double LWidth = 0;
    TColor LColor = clBlack;
    TAngularUnit AngularUnit = auRadiant;
    QString Formula;
    TConstArr Constants;
    bool operator==(const TFunctionProperties &) const = default;
};

struct TTextProperties
{
    TPlotFont Font;
    TTextAlign Align = alLeftBottom;
    bool Transparent = false;
    bool Border = false;
    double LWidth = 0;
    TColor LColor = clBlack;
    TColor BgColor = clWhite;
    bool operator==(const TTextProperties &) const = default;
};

struct TDrawingProperties
{
    double HdWidth = 0;
    double HdLength = 0;
    double LWidth = 0;
    TArrowStyle ArrowStyle = asNone;
    TLineStyle Style = lsSolid;
    bool Transparent = true;
    bool Border = true;
    TColor LColor = clBlack;
    TColor BgColor = clWhite;
    bool operator==(const TDrawingProperties &) const = default;
};

struct TDefaultObjectProperties
{
    TAxisProperties AxisProps;
    TCurveProperties CurveProps;
    TFitProperties FitProps;
    TFunctionProperties FunctionProps;
    TDrawingProperties DrawingProps;
    TPlotFont PlotFont;
    TColor FillColor = 0; // not filled by the sheet
};

// Default tables, chosen per unit (the inch values are their own, not converted).
const TSheetProperties &DefaultSheetProperties(TPlotUnit u);
// The user's preferred properties become the defaults of new sheets of that unit.
void SetDefaultSheetProperties(TPlotUnit u, const TSheetProperties &p);
// The program's own records, which SetDefaultSheetProperties leaves alone.
const TSheetProperties &BuiltInSheetProperties(TPlotUnit u);
const TRuler &DefaultRuler(TPlotUnit u);
const TAxisProperties &DefaultAxisProperties(TPlotUnit u);
const TCurveProperties &DefaultCurveProperties(TPlotUnit u);
const TFitProperties &DefaultFitProperties(TPlotUnit u);
const TFunctionProperties &DefaultFunctionProperties(TPlotUnit u);
const TDrawingProperties &DefaultDrawingProperties(TPlotUnit u);

// ---------------------------------------------------------------------------------------------
// Data records

struct TData
{
    TFPoint Val;  // value
    TFPoint PErr; // plus errors in x and y
    TFPoint MErr; // minus errors in x and y
    bool operator==(const TData &) const = default;
};
using TDataArray = std::vector<TData>;

// Count equals Data.size(); it is kept as a field because files and callers use it by name.
struct TDataTable
{
    TDataCols DataCols;
    int32_t Count = 0;
    TDataArray Data;
    bool operator==(const TDataTable &) const = default;
};

struct THitData
{
    bool Available = false;
    std::vector<TFPoint> Data;
};

struct TFuncSet
{
    bool Valid = false;
    double x = 0, y = 0;
    bool operator==(const TFuncSet &) const = default;
};

struct TFuncData
{
    bool Computed = false;
    std::vector<TFuncSet> Data;
};

struct THistData
{
    bool Computed = false;
    std::vector<int32_t> Data;
};

struct TFitResult
{
    int32_t Degree = 0;
    double Sigma = 0;
    std::vector<double> Coeffs;
};

// ---------------------------------------------------------------------------------------------
// Value entry ranges of the dialogs' length fields, per unit and range index 0..5.

struct TUnitRange
{
    double Min, Max;
    int Decimals;
};
constexpr int UnitRangeCount = 6;
const TUnitRange &UnitRanges(TPlotUnit u, int index);

// ---------------------------------------------------------------------------------------------
// Geometric routines

TFPoint FPoint(double x, double y);
// Argument order: bottom before right, top last.
TFRect FRect(double left, double bottom, double right, double top);
// Not normalised.
TFRect FRect(TFPoint p1, TFPoint p2);
TFloatArea FloatArea(double left, double bottom, double width, double height);
TFRect AreaToRect(const TFloatArea &a);
TFPoint AddPoints(TFPoint p, TFPoint q);
TFRect OffsetRect(const TFRect &r, TFPoint p);
TFloatArea OffsetArea(const TFloatArea &a, TFPoint p);
double PointDistance(TFPoint p, TFPoint q);
bool PointNearPoint(TFPoint p, TFPoint q, double d);
// Signed distance of p from the line through a and b; 0 when a and b coincide.
double LineDistance(TFPoint p, TFPoint a, TFPoint b);
bool PointNearLine(TFPoint p, TFPoint a, TFPoint b, double d);
// Inclusive; a rectangle with Top < Bottom contains nothing.
bool PointInRect(TFPoint p, const TFRect &r);
