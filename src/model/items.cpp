/*
 * Implements the items a chart holds, from axes, curves and fits to texts, images and drawings, on
 * top of a common base that answers for identity, description, outline and hit testing. A copy is
 * made in two steps: a constructor call attaches a new item to the source's chart, then Assign
 * carries the content over and marks derived data as stale. Curves, fits, graphs and functions
 * test the mouse against recorded HitData and report no hit while it is unavailable. Texts, images
 * and drawings store their place relative to the lower left corner of the chart's inner area, so
 * they follow the chart when it moves.
 */
#include "model/items.h"
#include "model/sheet.h"
#include "model/translate.h"

#include <algorithm>
#include <cmath>

namespace {

QString numbered(const char *word, int number)
{
    // Only the word is translated. QString::number ignores the locale, so the digits stay plain.
    return _(word) + QLatin1Char(' ') + QString::number(number);
}

// Default description of the kinds that number their items per type: the word alone without a
// parent chart.
QString countedName(const char *word, int count)
{
    // A count of 0 comes from CountSiblings when the item has no chart. With a count of 2, "Text"
    // becomes "Text 2".
    return count > 0 ? numbered(word, count) : _(word);
}

// Tests each segment between neighbouring points. Starting at index 1 means that an empty list or
// a single point has no segment and gives false, without computing size() - 1 on an unsigned
// value.
bool nearPolyline(const std::vector<TFPoint> &pts, TFPoint p, double delta)
{
    for (size_t i = 1; i < pts.size(); ++i)
        if (PointNearLine(p, pts[i - 1], pts[i], delta))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TChartItem

TChartItem::TChartItem(TItemType AItemType, TChart *AChart)
    : FChart(AChart), FID(AChart ? AChart->CreateID(AItemType) : -1), FOutline(FRect(0, 0, 2, 2)),
      FItemType(AItemType)
{
}

TChartItem::~TChartItem() = default;

// Copies content only. Chart, ID and item type stay those of the receiving item, which lets
// CreateFrom give the copy an ID of its own. The overrides call this first and then add their own
// fields if the source is of the same kind.
void TChartItem::Assign(const TChartItem &ASource)
{
    FDesc = ASource.FDesc;
    FVisible = ASource.FVisible;
    FDeleted = ASource.FDeleted;
}

bool TChartItem::IsMoveable() const
{
    return FItemType == itText || FItemType == itImage || FItemType == itDrawing;
}

// An item without a chart or sheet falls back to a point.
QChar TChartItem::DecimalSeparator() const
{
    const TSheet *s = Sheet();
    return s ? s->DecimalSeparator() : QChar(u'.');
}

TSheet *TChartItem::Sheet() const
{
    return FChart ? FChart->ParentSheet() : nullptr;
}

// Origin of the stored coordinates of texts, images and drawings. Without a chart it is a default
// point, and the same default must serve for storing and reading back.
TFPoint TChartItem::InnerCorner() const
{
    return FChart ? FChart->InnerArea().BottomLeft() : TFPoint();
}

TFloatArea TChartItem::InnerArea() const
{
    return FChart ? FChart->InnerArea() : TFloatArea();
}

// Gives the number used in default descriptions: how many items of the same type and subtype the
// chart has, this one included. It is a count, not a position, so two listed texts of one subtype
// both get 2, while a third that is not listed yet gets 3.
int TChartItem::CountSiblings() const
{
    if (!FChart)
        return 0;
    // While the chart is being saved every item is in its list and the counts are taken once.
    if (const TChart::TSiblingCounts *counts = FChart->SiblingCounts()) {
        // The key pairs type and subtype, the same two values the loop below compares. A kind
        // missing from the table counts as 1, for this item alone.
        const auto it = counts->find({int(FItemType), SubType()});
        return it == counts->end() ? 1 : it->second;
    }
    int n = 0;
    // Remembers whether the loop met this very object, since that decides if the item is already
    // part of n.
    bool self = false;
    for (int i = 0; i < FChart->ItemCount(); ++i) {
        const TChartItem *item = FChart->GetChartItem(i);
        if (item == this)
            self = true;
        if (item->FItemType == FItemType && item->SubType() == SubType())
            ++n;
    }
    // A copy that is not in the list yet counts as the next one.
    return self ? n : n + 1;
}

QString TChartItem::GetDescription()
{
    if (!FDesc.isEmpty())
        return FDesc;
    // FIndex counts from zero, the shown number from one.
    return numbered("Chart object", FIndex + 1);
}

QString TChartItem::GetTypeName() const
{
    return QLatin1Char('[') + ItemTypeName(FItemType) + QLatin1String("] ");
}

// The base takes the whole inner area of the chart as its outline; kinds with a shape of their own
// override this.
TFRect TChartItem::GetOutLine() const
{
    return AreaToRect(InnerArea());
}

// Nothing to discard here. Kinds that keep computed data override this to mark it stale.
void TChartItem::Reset() {}

bool TChartItem::IsInItem(TFPoint APos) const
{
    return PointInRect(APos, GetOutLine());
}

// Works on the outline alone and ignores the tolerance. Items with a finer shape override it.
TItemAction TChartItem::HitsItem(TFPoint APos, double) const
{
    if (!IsInItem(APos))
        return iaNone;
    return (FItemType == itText || FItemType == itImage) ? iaMoveBox : iaFixed;
}

// The move handlers do nothing by default, so an item reacts only to those it overrides: texts and
// images to MovePos, drawings to all five.
void TChartItem::MovePos(TFPoint) {}
void TChartItem::MoveStart(TFPoint) {}
void TChartItem::MoveEnd(TFPoint) {}
void TChartItem::MoveStartEnd(TFPoint) {}
void TChartItem::MoveEndStart(TFPoint) {}

// ---------------------------------------------------------------------------------------------
// TAxisItem

TAxisItem::TAxisItem(TChart *AChart, TAxisType AAxType, const TAxisProperties &AProps)
    : TChartItem(itAxis, AChart), AxType(AAxType), Properties(AProps)
{
    if (AChart)
        FSpace = AAxType == atVert ? AChart->XAxisSpace : AChart->YAxisSpace;
}

TAxisItem::~TAxisItem() = default;

std::unique_ptr<TAxisItem> TAxisItem::CreateFrom(const TAxisItem &ASource)
{
    // The constructor asks the source's chart for a new ID, and Assign leaves that ID alone. The
    // copy is not put into the chart's item list here; the caller receives sole ownership.
    auto item = std::make_unique<TAxisItem>(ASource.FChart, ASource.AxType, ASource.Properties);
    item->Assign(ASource);
    return item;
}

void TAxisItem::Assign(const TChartItem &ASource)
{
    TChartItem::Assign(ASource);
    // A source of another kind yields null, and then only the base fields have been copied.
    const auto *src = dynamic_cast<const TAxisItem *>(&ASource);
    if (!src)
        return;
    MinVal = src->MinVal;
    MaxVal = src->MaxVal;
    GridWidth = src->GridWidth;
    GridTicks = src->GridTicks;
    AxPos = src->AxPos;
    AxOffset = src->AxOffset;
    ScaleType = src->ScaleType;
    Caption = src->Caption;
    AUnit = src->AUnit;
    Labels = src->Labels;
    Properties = src->Properties;
}

QString TAxisItem::GetDescription()
{
    // The low byte of the ID counts from zero, so a low byte of 2 gives "Axis 3". Unlike graphs,
    // texts and drawings, the generated name is not stored in FDesc.
    return FDesc.isEmpty() ? numbered("Axis", (FID & 255) + 1) : FDesc;
}

// Returns an X value for a vertical axis and a Y value for any other. With Left 20, Width 100 and
// an offset of -5, a vertical axis stands at 15 for apBottomLeft and at 115 for other positions.
double TAxisItem::AxisPosition() const
{
    const TFloatArea I = InnerArea();
    const bool low = AxPos == apBottomLeft;
    if (AxType == atVert)
        return (low ? I.Left : I.Left + I.Width) + AxOffset;
    return (low ? I.Bottom : I.Bottom + I.Height) + AxOffset;
}

// The outline is a strip along the axis, as thick as label distance plus font size, lying on one
// side of the axis line and spanning the inner area in the other direction.
TFRect TAxisItem::GetOutLine() const
{
    const TFloatArea I = InnerArea();
    const double w = Properties.LabDist + Properties.LabFont.FontSize;
    const double p = AxisPosition();
    const bool mirror = Properties.AxStyles.contains(asMirror);
    // True when the strip lies left of or below the axis. That is the normal side unless the axis
    // is at apTopRight, and asMirror swaps the sides. For an axis at 20 with a thickness of 6, an
    // unmirrored apBottomLeft axis covers 14 to 20 and a mirrored one 20 to 26.
    const bool negative = AxPos == apTopRight ? mirror : !mirror;
    const double lo = negative ? p - w : p;
    const double hi = negative ? p : p + w;
    if (AxType == atVert)
        return FRect(lo, I.Bottom, hi, I.Bottom + I.Height);
    return FRect(I.Left, lo, I.Left + I.Width, hi);
}

// ---------------------------------------------------------------------------------------------
// TCurveItem

TCurveItem::TCurveItem(TChart *AChart, const TCurveProperties &AProps)
    : TChartItem(itCurve, AChart), Properties(AProps)
{
    // A new curve starts with one X and one Y column; Assign replaces the whole table.
    DataTable.DataCols = TDataCols{dcValX, dcValY};
}

std::unique_ptr<TCurveItem> TCurveItem::CreateFrom(const TCurveItem &ASource)
{
    auto item = std::make_unique<TCurveItem>(ASource.FChart, ASource.Properties);
    item->Assign(ASource);
    return item;
}

void TCurveItem::Assign(const TChartItem &ASource)
{
    TChartItem::Assign(ASource);
    if (const auto *src = dynamic_cast<const TCurveItem *>(&ASource)) {
        XAxID = src->XAxID;
        YAxID = src->YAxID;
        Properties = src->Properties;
        DataTable = src->DataTable;
    }
    // Spline and hit points belong to the previous data. They are dropped even if the source was
    // no curve.
    SplineData.Computed = false;
    HitData.Available = false;
}

QString TCurveItem::GetDescription()
{
    return FDesc.isEmpty() ? numbered("Data curve", (FID & 255) + 1) : FDesc;
}

TFRect TCurveItem::GetOutLine() const
{
    return FOutline;
}

void TCurveItem::Reset()
{
    // Only the spline is marked stale. Unlike Assign, this leaves HitData alone, so hit tests go
    // on with the recorded points.
    SplineData.Computed = false;
}

TItemAction TCurveItem::HitsItem(TFPoint APos, double Delta) const
{
    if (!HitData.Available)
        return iaNone;
    const auto &pts = HitData.Data;
    switch (Properties.JoinMode) {
    // For splines only the recorded points can be hit, not the line between them. The test is a
    // square, not a circle: with a Delta of 2, a click 1.9 away in both directions still hits,
    // although its distance is about 2.7.
    case jmSpline:
        for (const TFPoint &p : pts)
            if (std::abs(APos.X - p.X) <= Delta && std::abs(APos.Y - p.Y) <= Delta)
                return iaFixed;
        return iaNone;
    // Here the connecting segments count too, so a click between two points hits.
    case jmLine:
        return nearPolyline(pts, APos, Delta) ? iaFixed : iaNone;
    case jmNone:
    default:
        for (const TFPoint &p : pts)
            if (PointNearPoint(APos, p, Delta))
                return iaFixed;
        return iaNone;
    }
}

// ---------------------------------------------------------------------------------------------
// TFitItem

TFitItem::TFitItem(TChart *AChart, const TFitProperties &AProps)
    : TChartItem(itFit, AChart), Properties(AProps)
{
}

std::unique_ptr<TFitItem> TFitItem::CreateFrom(const TFitItem &ASource)
{
    auto item = std::make_unique<TFitItem>(ASource.FChart, ASource.Properties);
    item->Assign(ASource);
    return item;
}

void TFitItem::Assign(const TChartItem &ASource)
{
    TChartItem::Assign(ASource);
    if (const auto *src = dynamic_cast<const TFitItem *>(&ASource)) {
        CurveID = src->CurveID;
        Properties = src->Properties;
    }
    // The result depends on the curve and the properties just taken over, so it has to be computed
    // again.
    FitData.Computed = false;
}

QString TFitItem::GetDescription()
{
    return FDesc.isEmpty() ? numbered("Best-fit curve", (FID & 255) + 1) : FDesc;
}

TFRect TFitItem::GetOutLine() const
{
    return FOutline;
}

void TFitItem::Reset()
{
    FitData.Computed = false;
}

TItemAction TFitItem::HitsItem(TFPoint APos, double Delta) const
{
    if (!HitData.Available)
        return iaNone;
    return nearPolyline(HitData.Data, APos, Delta) ? iaFixed : iaNone;
}

// A fit distinguishes only logarithmic, inverse and linear scales. A missing axis or any other
// scale type counts as linear.
TScaleType FitScaleOf(const TAxisItem *AAxis)
{
    return AAxis && (AAxis->ScaleType == stLog || AAxis->ScaleType == stInv) ? AAxis->ScaleType : stLin;
}

// Takes the scales of the fitted curve's axes into the fit. Both axes are looked up before
// anything is written, so if the curve or either axis is missing the old pair stays complete and
// the computed fit remains valid.
void TFitItem::TakeCurveScales()
{
    // The cast gives null both for an ID that finds nothing and for one that belongs to another
    // kind of item. A curve found here also proves that FChart is set for the lookups below.
    const auto *curve = FChart ? dynamic_cast<const TCurveItem *>(FChart->GetItemFromID(CurveID)) : nullptr;
    if (!curve)
        return;
    const auto *xAxis = dynamic_cast<const TAxisItem *>(FChart->GetItemFromID(curve->XAxID));
    const auto *yAxis = dynamic_cast<const TAxisItem *>(FChart->GetItemFromID(curve->YAxID));
    if (!xAxis || !yAxis)
        return;
    Properties.XScale = FitScaleOf(xAxis);
    Properties.YScale = FitScaleOf(yAxis);
    // Must follow the change of scales, because a fit computed with the old ones no longer
    // applies.
    Reset();
}

// ---------------------------------------------------------------------------------------------
// TGraphItem

TGraphItem::TGraphItem(TChart *AChart, const TCurveProperties &AProps, TGraphType AType)
    : TChartItem(itGraph, AChart), GraphType(AType)
{
    // Only line width, line colour and symbol size are taken from the curve properties; the fill
    // colour comes from the sheet.
    Properties.Transparent = false;
    Properties.LWidth = AProps.LWidth;
    Properties.LColor = AProps.LColor;
    Properties.BColor = SheetPropertiesOf(Sheet()).FFillColor;
    if (AType == gtHisto) {
        Properties.Stripes = 20;
    } else if (AType == gtBar) {
        // Bars start twice as wide as a symbol: a SymSize of 1.5 gives a width of 3.
        Properties.BWidth = 2 * AProps.SymSize;
        Properties.BOffset = 0;
    }
    // Bars need a height for each position, while histograms and pies start with a single column
    // of values.
    DataTable.DataCols = AType == gtBar ? TDataCols{dcValX, dcValY} : TDataCols{dcValX};
}

std::unique_ptr<TGraphItem> TGraphItem::CreateFrom(const TGraphItem &ASource)
{
    // The default curve properties are only a filler for the constructor, since Assign overwrites
    // everything derived from them.
    auto item = std::make_unique<TGraphItem>(ASource.FChart, TCurveProperties(), ASource.GraphType);
    item->Assign(ASource);
    return item;
}

void TGraphItem::Assign(const TChartItem &ASource)
{
    TChartItem::Assign(ASource);
    if (const auto *src = dynamic_cast<const TGraphItem *>(&ASource)) {
        GraphType = src->GraphType;
        XAxID = src->XAxID;
        YAxID = src->YAxID;
        Properties = src->Properties;
        DataTable = src->DataTable;
    }
    HistData.Computed = false;
    HitData.Available = false;
}

// Builds the default name once and keeps it in FDesc. The number therefore does not change when
// siblings are added or removed later, and Assign passes the finished name on to copies.
QString TGraphItem::GetDescription()
{
    if (FDesc.isEmpty()) {
        static const char *const words[] = {"Bar graph", "Histogram", "Pie chart"};
        // Keeps the index within the three words, whatever value the type holds.
        const int t = std::clamp(int(GraphType), 0, 2);
        FDesc = countedName(words[t], CountSiblings());
    }
    return FDesc;
}

QString TGraphItem::GetTypeName() const
{
    return QLatin1Char('[') + GraphTypeName(GraphType) + QLatin1String("] ");
}

TFRect TGraphItem::GetOutLine() const
{
    return FOutline;
}

void TGraphItem::Reset()
{
    HistData.Computed = false;
    PieSkipReported = false;
}

TItemAction TGraphItem::HitsItem(TFPoint APos, double Delta) const
{
    if (!HitData.Available)
        return iaNone;
    const auto &pts = HitData.Data;
    if (GraphType == gtPie) {
        // The drawn pie records its centre and a point on its circle.
        if (pts.size() < 2)
            return iaNone;
        // The distance between the two recorded points is the radius. With the centre at (50, 50)
        // and a circle point at (50, 80) it is 30, so with a Delta of 2 clicks up to 32 from the
        // centre hit.
        const double r = std::hypot(pts[1].X - pts[0].X, pts[1].Y - pts[0].Y);
        return std::hypot(APos.X - pts[0].X, APos.Y - pts[0].Y) <= r + Delta ? iaFixed : iaNone;
    }
    if (GraphType != gtHisto) {
        // Bars are rebuilt from their recorded points, with the foot half a line width above the
        // lower edge of the inner area. Delta is not used for them.
        const double bottom = InnerArea().Bottom + Properties.LWidth / 2;
        for (const TFPoint &q : pts) {
            // The point marks the middle of the bar before the offset. With X 40, width 6 and
            // offset 1, the bar runs from 38 to 44.
            const double left = q.X - Properties.BWidth / 2 + Properties.BOffset;
            const TFRect bar = FRect(left, bottom, left + Properties.BWidth, q.Y);
            if (PointInRect(APos, bar))
                return iaFixed;
        }
        return iaNone;
    }
    // A transparent histogram has no filled area to click into, so only its outline counts.
    if (Properties.Transparent)
        return nearPolyline(pts, APos, Delta) ? iaFixed : iaNone;
    // The outline of an opaque histogram runs over two points per class; a class is the box from
    // its left edge point to the next class's, standing on the base line of the first point.
    const int n = std::max(0, Properties.Stripes);
    // Class i needs points 2i and 2i + 2, and the second one supplies both the right edge and the
    // height. The size check ends the loop when fewer points were recorded than Stripes asks for:
    // five points allow classes 0 and 1 only.
    for (int i = 0; i < n && size_t(2 * i + 2) < pts.size(); ++i) {
        const TFPoint &l = pts[size_t(2 * i)];
        const TFPoint &r = pts[size_t(2 * i + 2)];
        if (PointInRect(APos, FRect(l.X, pts[0].Y, r.X, r.Y)))
            return iaFixed;
    }
    return iaNone;
}

// ---------------------------------------------------------------------------------------------
// TFunctionItem

TFunctionItem::TFunctionItem(TChart *AChart, const TFunctionProperties &AProps)
    : TChartItem(itFunction, AChart), Properties(AProps)
{
    // Constants handed in with the properties are dropped, so a new function starts with these six
    // at zero. In CreateFrom the source's values return when Assign copies Properties.
    Properties.Constants.clear();
    for (const char *name : {"a", "b", "c", "d", "u", "v"})
        Properties.Constants.push_back({QString::fromLatin1(name), 0.0});
}

std::unique_ptr<TFunctionItem> TFunctionItem::CreateFrom(const TFunctionItem &ASource)
{
    auto item = std::make_unique<TFunctionItem>(ASource.FChart, ASource.Properties);
    item->Assign(ASource);
    return item;
}

void TFunctionItem::Assign(const TChartItem &ASource)
{
    TChartItem::Assign(ASource);
    if (const auto *src = dynamic_cast<const TFunctionItem *>(&ASource)) {
        XAxID = src->XAxID;
        YAxID = src->YAxID;
        Properties = src->Properties;
    }
    FuncData.Computed = false;
}

QString TFunctionItem::GetDescription()
{
    return FDesc.isEmpty() ? numbered("Function", (FID & 255) + 1) : FDesc;
}

TFRect TFunctionItem::GetOutLine() const
{
    return FOutline;
}

void TFunctionItem::Reset()
{
    FuncData.Computed = false;
}

TItemAction TFunctionItem::HitsItem(TFPoint APos, double Delta) const
{
    if (!HitData.Available)
        return iaNone;
    return nearPolyline(HitData.Data, APos, Delta) ? iaFixed : iaNone;
}

// ---------------------------------------------------------------------------------------------
// TTextItem

TTextItem::TTextItem(TChart *AChart, const TPlotFont &AFont, TTextType AType)
    : TChartItem(itText, AChart), TextType(AType)
{
    const TSheetProperties &P = SheetPropertiesOf(Sheet());
    // A new text starts in the middle of its chart.
    if (AChart)
        SetPosition(AChart->GetCenterPos());
    Properties.Font = AFont;
    Properties.Transparent = true;
    Properties.Align = alCenterAll;
    Properties.Border = false;
    Properties.LWidth = P.FLineWidth;
    Properties.LColor = P.FLineColor;
    Properties.BgColor = P.FBakColor;
    // A new result text says what its coefficients mean; a loaded one keeps the options it was
    // stored with (items are loaded as plain texts and take their kind from the file).
    if (AType == ttFitResult)
        Options = {toModel};
}

std::unique_ptr<TTextItem> TTextItem::CreateFrom(const TTextItem &ASource)
{
    auto item = std::make_unique<TTextItem>(ASource.FChart, ASource.Properties.Font, ASource.TextType);
    item->Assign(ASource);
    return item;
}

void TTextItem::Assign(const TChartItem &ASource)
{
    TChartItem::Assign(ASource);
    const auto *src = dynamic_cast<const TTextItem *>(&ASource);
    if (!src)
        return;
    TextType = src->TextType;
    Text = src->Text;
    CurveID = src->CurveID;
    MoreEntries = src->MoreEntries;
    // Replaces the preset the constructor gives to result texts, so a copy has exactly the options
    // of its source.
    Options = src->Options;
    // Goes through the absolute position, so the text keeps its place on the sheet even if the two
    // charts have different corners. A stored (10, 10) with corner (20, 20) is (30, 30) absolute,
    // and is stored as (5, 10) in a chart with corner (25, 20). Images and drawings copy their
    // relative coordinates instead.
    SetPosition(src->Position());
    Properties = src->Properties;
}

QString TTextItem::GetDescription()
{
    if (FDesc.isEmpty()) {
        static const char *const words[] = {"Text", "Best-fit result", "Legend", "Comment"};
        const int t = std::clamp(int(TextType), 0, 3);
        FDesc = countedName(words[t], CountSiblings());
    }
    return FDesc;
}

QString TTextItem::GetTypeName() const
{
    return QLatin1Char('[') + TextTypeName(TextType) + QLatin1String("] ");
}

TFRect TTextItem::GetOutLine() const
{
    return FOutline;
}

// An offset is a difference, so it is added to the stored relative position without regard to the
// corner.
void TTextItem::MovePos(TFPoint AOffset)
{
    FPosition = AddPoints(FPosition, AOffset);
}

TFPoint TTextItem::Position() const
{
    return AddPoints(FPosition, InnerCorner());
}

// Inverse of Position(): takes absolute coordinates and removes the corner before storing. FChart
// must be set already, which holds in the constructor because the base is built first.
void TTextItem::SetPosition(TFPoint Value)
{
    const TFPoint c = InnerCorner();
    FPosition = FPoint(Value.X - c.X, Value.Y - c.Y);
}

// ---------------------------------------------------------------------------------------------
// TImageItem

TImageItem::TImageItem(TChart *AChart) : TChartItem(itImage, AChart), FArea(FloatArea(0, 0, 5, 5))
{
    LWidth = SheetPropertiesOf(Sheet()).FLineWidth;
}

TImageItem::~TImageItem() = default;

std::unique_ptr<TImageItem> TImageItem::CreateFrom(const TImageItem &ASource)
{
    auto item = std::make_unique<TImageItem>(ASource.FChart);
    item->Assign(ASource);
    return item;
}

void TImageItem::Assign(const TChartItem &ASource)
{
    TChartItem::Assign(ASource);
    const auto *src = dynamic_cast<const TImageItem *>(&ASource);
    if (!src)
        return;
    FArea = src->FArea;
    ImgName = src->ImgName;
    // QImage detaches on the first change, so each item owns its bitmap.
    FImage = src->FImage;
    Ratio = src->Ratio;
    Transparent = src->Transparent;
    Border = src->Border;
    LWidth = src->LWidth;
    LColor = src->LColor;
}

QString TImageItem::GetDescription()
{
    return FDesc.isEmpty() ? numbered("Image", (FID & 255) + 1) : FDesc;
}

TFRect TImageItem::GetOutLine() const
{
    return AreaToRect(Area());
}

void TImageItem::MovePos(TFPoint AOffset)
{
    FArea.Left += AOffset.X;
    FArea.Bottom += AOffset.Y;
}

// FArea is relative to the inner corner; this gives the absolute area, and SetArea converts back.
TFloatArea TImageItem::Area() const
{
    return OffsetArea(FArea, InnerCorner());
}

void TImageItem::SetArea(const TFloatArea &Value)
{
    const TFPoint c = InnerCorner();
    FArea = OffsetArea(Value, FPoint(-c.X, -c.Y));
}

// Builds the name from chart ID and the low byte of the item ID, each as at least two upper-case
// hex digits. Chart 3 and item 26 give "Image-031A". Padding never shortens, so a chart ID above
// 255 adds digits.
QString TImageItem::CreateFilename() const
{
    const int chartID = FChart ? FChart->ChartID() : 0;
    auto hex = [](uint32_t v) {
        return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char('0'));
    };
    return QStringLiteral("Image-") + hex(uint32_t(chartID)) + hex(uint32_t(FID & 255));
}

// ---------------------------------------------------------------------------------------------
// TDrawingItem

TDrawingItem::TDrawingItem(TChart *AChart, const TDrawingProperties &AProps, TDrawingType AType)
    : TChartItem(itDrawing, AChart), DrawingType(AType), Properties(AProps)
{
    // A new drawing is a square around the middle of its chart, a fifth of the field wide each way.
    if (AChart) {
        // This is half the side: with a field 100 wide, a is 20 and the square measures 40 each
        // way.
        const double a = AChart->InnerArea().Width / 5;
        const TFPoint c = AChart->GetCenterPos();
        // Points 0 and 2 are opposite corners and the only ones stored, so setting these two
        // defines the whole shape.
        SetPoint(0, FPoint(c.X - a, c.Y - a));
        SetPoint(2, FPoint(c.X + a, c.Y + a));
    }
}

std::unique_ptr<TDrawingItem> TDrawingItem::CreateFrom(const TDrawingItem &ASource)
{
    auto item = std::make_unique<TDrawingItem>(ASource.FChart, ASource.Properties, ASource.DrawingType);
    item->Assign(ASource);
    return item;
}

void TDrawingItem::Assign(const TChartItem &ASource)
{
    TChartItem::Assign(ASource);
    const auto *src = dynamic_cast<const TDrawingItem *>(&ASource);
    if (!src)
        return;
    DrawingType = src->DrawingType;
    FStartPt = src->FStartPt;
    FEndPt = src->FEndPt;
    Properties = src->Properties;
}

QString TDrawingItem::GetDescription()
{
    if (FDesc.isEmpty()) {
        const char *word = DrawingType == dtRect ? "Rectangle" : "Line";
        FDesc = countedName(word, CountSiblings());
    }
    return FDesc;
}

// Corners are numbered around the rectangle: 0 is the start, 2 the end, and 1 and 3 are put
// together from one coordinate of each. Any other index gives the start point.
TFPoint TDrawingItem::GetPoint(int Index) const
{
    TFPoint p;
    switch (Index) {
    case 1:
        p = FPoint(FEndPt.X, FStartPt.Y);
        break;
    case 2:
        p = FEndPt;
        break;
    case 3:
        p = FPoint(FStartPt.X, FEndPt.Y);
        break;
    default:
        p = FStartPt;
    }
    return AddPoints(p, InnerCorner());
}

// Inverse of GetPoint. Setting corner 1 or 3 changes one coordinate of each stored point, which
// leaves the opposite corner where it was and the sides parallel to the axes.
void TDrawingItem::SetPoint(int Index, TFPoint P)
{
    const TFPoint c = InnerCorner();
    const TFPoint r = FPoint(P.X - c.X, P.Y - c.Y);
    switch (Index) {
    case 1:
        FEndPt.X = r.X;
        FStartPt.Y = r.Y;
        break;
    case 2:
        FEndPt = r;
        break;
    case 3:
        FStartPt.X = r.X;
        FEndPt.Y = r.Y;
        break;
    default:
        FStartPt = r;
    }
}

TFRect TDrawingItem::Rectangle() const
{
    return OffsetRect(FRect(FStartPt, FEndPt), InnerCorner());
}

TFRect TDrawingItem::GetOutLine() const
{
    const TFPoint a = GetPoint(0);
    const TFPoint b = GetPoint(2);
    // Start and end may lie in any order after moving, so the edges are sorted here.
    TFRect r = FRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
    // A line along an axis would have no area to click into: widen it to the arrow head width.
    const double w = Properties.HdWidth;
    if (r.Right - r.Left < w) {
        // Widens evenly around the middle: with both edges at 10 and a width of 4, the right edge
        // becomes 12 and the left 8. The right edge has to be set first because the left is
        // derived from it.
        r.Right = (r.Left + r.Right + w) / 2;
        r.Left = r.Right - w;
    }
    if (r.Top - r.Bottom < w) {
        r.Top = (r.Bottom + r.Top + w) / 2;
        r.Bottom = r.Top - w;
    }
    return r;
}

// Corners are tested before edges and interior, since a corner also lies on its edges and would
// otherwise be reported as a move of the whole shape.
TItemAction TDrawingItem::HitsItem(TFPoint APos, double Delta) const
{
    const TFPoint p0 = GetPoint(0), p1 = GetPoint(1), p2 = GetPoint(2), p3 = GetPoint(3);
    if (DrawingType != dtRect) {
        if (PointNearPoint(APos, p0, Delta))
            return iaMoveStart;
        if (PointNearPoint(APos, p2, Delta))
            return iaMoveEnd;
        if (PointNearLine(APos, p0, p2, Delta))
            return iaMoveLine;
        return iaNone;
    }
    if (PointNearPoint(APos, p0, Delta))
        return iaMoveSS;
    // The actions name the stored points that supply X and Y: corner 3 has the X of the start and
    // the Y of the end, which is what MoveStartEnd shifts. Corner 1 is the reverse and matches
    // MoveEndStart.
    if (PointNearPoint(APos, p3, Delta))
        return iaMoveSE;
    if (PointNearPoint(APos, p2, Delta))
        return iaMoveEE;
    if (PointNearPoint(APos, p1, Delta))
        return iaMoveES;
    // An opaque rectangle can be grasped anywhere inside its outline, a transparent one only near
    // its four edges.
    if (!Properties.Transparent)
        return IsInItem(APos) ? iaMoveRect : iaNone;
    if (PointNearLine(APos, p0, p3, Delta) || PointNearLine(APos, p3, p2, Delta) ||
        PointNearLine(APos, p2, p1, Delta) || PointNearLine(APos, p1, p0, Delta))
        return iaMoveRect;
    return iaNone;
}

// Shifting both stored points equally keeps size and direction.
void TDrawingItem::MovePos(TFPoint AOffset)
{
    FStartPt = AddPoints(FStartPt, AOffset);
    FEndPt = AddPoints(FEndPt, AOffset);
}

void TDrawingItem::MoveStart(TFPoint AOffset)
{
    FStartPt = AddPoints(FStartPt, AOffset);
}

void TDrawingItem::MoveEnd(TFPoint AOffset)
{
    FEndPt = AddPoints(FEndPt, AOffset);
}

// Drags corner 3 while corner 1 stays fixed, as neither the end's X nor the start's Y changes.
void TDrawingItem::MoveStartEnd(TFPoint AOffset)
{
    FStartPt.X += AOffset.X;
    FEndPt.Y += AOffset.Y;
}

// Counterpart of MoveStartEnd: drags corner 1 and leaves corner 3 fixed.
void TDrawingItem::MoveEndStart(TFPoint AOffset)
{
    FStartPt.Y += AOffset.Y;
    FEndPt.X += AOffset.X;
}
