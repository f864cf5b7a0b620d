// The eight kinds of chart items. Every item belongs to one chart (FChart, not owned) and carries an
// identity that other items use to refer to it. Positions of texts, images and drawings are stored
// relative to the bottom-left corner of the chart's plotting field, so they follow the field when the
// chart is moved or resized; their accessors add and subtract that corner.
//
// Fields are public where loading, computing or drawing reads or writes them; computed data
// (SplineData, FitData, HistData, FuncData) is filled lazily and reset by Reset.
#pragma once

#include "model/types.h"

#include <QChar>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pugi {
class xml_node;
}
struct TXmlRows;

class TChart;
class TSheet;

class TChartItem
{
public:
    // AChart may be nil; the item then has identity -1.
    TChartItem(TItemType AItemType, TChart *AChart);
    virtual ~TChartItem();
    TChartItem(const TChartItem &) = delete;
    TChartItem &operator=(const TChartItem &) = delete;

    // Copies description, visibility and the deleted flag; derived classes add their own fields
    // when the source is of their class.
    virtual void Assign(const TChartItem &ASource);

    virtual QString GetDescription();
    // The kind within the item type that the descriptions of unnamed items count apart (graph,
    // text and drawing kinds); 0 for item types without kinds.
    virtual int SubType() const { return 0; }
    virtual QString GetTypeName() const;
    virtual TFRect GetOutLine() const;
    // Rows: the data rows that the parser of the document being loaded left out of the tree (see
    // XmlParseDocumentRows); null when the tree holds them all, as in templates.
    virtual void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr);
    virtual void SaveData(pugi::xml_node Node, TDataOptions Options);
    // Item templates: a plain XML file whose root element is Id with one child Section, written and
    // read with no options (no data, no references). LoadTemplate does nothing for a missing file,
    // rejects a wrong root (letter case ignored) with a message, leaves the item alone when Section
    // is missing, and returns whether the template was applied.
    bool LoadTemplate(const QString &AName, const QString &Id, const QString &Section);
    bool SaveTemplate(const QString &AName, const QString &Id, const QString &Section);
    // Forces computed data to be computed again.
    virtual void Reset();
    virtual bool IsInItem(TFPoint APos) const;
    // APos and Delta in sheet units, APos relative to the printable area.
    virtual TItemAction HitsItem(TFPoint APos, double Delta) const;
    virtual void MovePos(TFPoint AOffset);
    virtual void MoveStart(TFPoint AOffset);
    virtual void MoveEnd(TFPoint AOffset);
    virtual void MoveStartEnd(TFPoint AOffset);
    virtual void MoveEndStart(TFPoint AOffset);

    // Property access.
    TItemType ItemType() const { return FItemType; }
    QString Description() { return GetDescription(); }
    void SetDescription(const QString &Value) { FDesc = Value; }
    QString TypeName() const { return GetTypeName(); }
    int ItemID() const { return FID; }
    void SetItemID(int Value) { FID = Value; }
    int Index() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }
    bool IsNew() const { return FDesc.isEmpty(); }
    bool IsMoveable() const;
    bool Deleted() const { return FDeleted; }
    void SetDeleted(bool Value) { FDeleted = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    TFRect OutLine() const { return GetOutLine(); }
    void SetOutLine(const TFRect &Value) { FOutline = Value; }
    TChart *ParentChart() const { return FChart; }
    void SetParentChart(TChart *Value) { FChart = Value; }
    // The sheet's decimal separator; "." without a sheet.
    QChar DecimalSeparator() const;

    QString FDesc;
    TChart *FChart;
    int32_t FIndex = 0;
    int32_t FID = -1;
    TFRect FOutline;
    bool FDeleted = false;
    bool FVisible = true;

protected:
    // The parent's sheet, or nil.
    TSheet *Sheet() const;
    // Bottom-left corner of the parent chart's plotting field; (0, 0) without a chart.
    TFPoint InnerCorner() const;
    // The parent chart's plotting field; empty without a chart.
    TFloatArea InnerArea() const;
    // Number of items in the parent chart of this item's type and SubType (this one included).
    int CountSiblings() const;

private:
    const TItemType FItemType;
};

class TAxisItem final : public TChartItem
{
public:
    TAxisItem(TChart *AChart, TAxisType AAxType, const TAxisProperties &AProps);
    ~TAxisItem() override;
    static std::unique_ptr<TAxisItem> CreateFrom(const TAxisItem &ASource);
    void Assign(const TChartItem &ASource) override;

    QString GetDescription() override;
    TFRect GetOutLine() const override;
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr) override;
    void SaveData(pugi::xml_node Node, TDataOptions Options) override;

    // Sheet coordinate of the axis line: x for a vertical axis, y for a horizontal one.
    double AxisPosition() const;

    // Scale: InitScale sets the mapping for a plotting field in absolute sheet units and may repair
    // MinVal (logarithmic) or MaxVal (time).
    void InitScale(const TFRect &AField);
    double Scale(double Val) const;
    double InvUserScale(double Val) const;
    double GetGrid() const;
    int GetFGrid(double Grid) const;
    void AlignLimits();

    TAxisType AxType;
    double FSpace = 0;
    double MinVal = 0, MaxVal = 10;
    double GridWidth = 2;   // major interval in axis values
    int32_t GridTicks = 10; // minor steps per major interval
    TAxPos AxPos = apBottomLeft;
    double AxOffset = 0;
    TScaleType ScaleType = stLin;
    QString Caption, AUnit;
    QStringList Labels; // user-defined labels
    TAxisProperties Properties;

private:
    double FFactor = 1, FOffset = 0;
};

class TCurveItem final : public TChartItem
{
public:
    TCurveItem(TChart *AChart, const TCurveProperties &AProps);
    static std::unique_ptr<TCurveItem> CreateFrom(const TCurveItem &ASource);
    void Assign(const TChartItem &ASource) override;

    QString GetDescription() override;
    TFRect GetOutLine() const override;
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr) override;
    void SaveData(pugi::xml_node Node, TDataOptions Options) override;
    void Reset() override;
    TItemAction HitsItem(TFPoint APos, double Delta) const override;

    void ComputeSplineFit();

    int32_t XAxID = -1, YAxID = -1;
    TDataTable DataTable;
    THitData HitData;
    TFuncData SplineData;
    TCurveProperties Properties;
};

// The fit scaling that matches an axis: logarithmic and inverse axes give their own, every other axis
// (linear, date and time, none) gives linear.
TScaleType FitScaleOf(const TAxisItem *AAxis);

class TFitItem final : public TChartItem
{
public:
    TFitItem(TChart *AChart, const TFitProperties &AProps);
    static std::unique_ptr<TFitItem> CreateFrom(const TFitItem &ASource);
    void Assign(const TChartItem &ASource) override;

    QString GetDescription() override;
    TFRect GetOutLine() const override;
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr) override;
    void SaveData(pugi::xml_node Node, TDataOptions Options) override;
    void Reset() override;
    TItemAction HitsItem(TFPoint APos, double Delta) const override;

    void ComputeFit();
    QString GetFitString(TTextOptions Options) const;
    // The fitted model in the coordinates the coefficients are written in, in text markup.
    QString ModelText() const;
    // Sets both scalings to those of the axes of the fit's curve, so that a new fit is computed in the
    // coordinates its curve is seen in. Nothing changes without a curve with its axes.
    void TakeCurveScales();

    int32_t CurveID = -1;
    // Taken from the axes each time the fit is computed; not stored.
    QString XUnit, YUnit;
    int32_t Precision = 0;
    // On a date-time X axis the polynomial counts x in days from XOrigin (the start of the day of the
    // first fitted point), so that its coefficients stay readable; set with the fit, not stored.
    bool XTime = false;
    double XOrigin = 0;
    THitData HitData;
    TFuncData FitData;
    TFitResult FitResult;
    TFitProperties Properties;
};

class TGraphItem final : public TChartItem
{
public:
    TGraphItem(TChart *AChart, const TCurveProperties &AProps, TGraphType AType);
    static std::unique_ptr<TGraphItem> CreateFrom(const TGraphItem &ASource);
    void Assign(const TChartItem &ASource) override;

    QString GetDescription() override;
    int SubType() const override { return int(GraphType); }
    QString GetTypeName() const override;
    TFRect GetOutLine() const override;
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr) override;
    void SaveData(pugi::xml_node Node, TDataOptions Options) override;
    void Reset() override;
    TItemAction HitsItem(TFPoint APos, double Delta) const override;

    void ComputeHistogram();

    TGraphType GraphType;
    int32_t XAxID = -1, YAxID = -1;
    TDataTable DataTable;
    THistData HistData;
    THitData HitData;
    TGraphProperties Properties;
    // A pie chart tells once which values it leaves out; Reset (an edit) lets it tell again.
    bool PieSkipReported = false;
};

class TFunctionItem final : public TChartItem
{
public:
    TFunctionItem(TChart *AChart, const TFunctionProperties &AProps);
    static std::unique_ptr<TFunctionItem> CreateFrom(const TFunctionItem &ASource);
    void Assign(const TChartItem &ASource) override;

    QString GetDescription() override;
    TFRect GetOutLine() const override;
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr) override;
    void SaveData(pugi::xml_node Node, TDataOptions Options) override;
    void Reset() override;
    TItemAction HitsItem(TFPoint APos, double Delta) const override;

    void ComputeFunction();

    int32_t XAxID = -1, YAxID = -1;
    THitData HitData;
    TFuncData FuncData;
    TFunctionProperties Properties;

private:
    // The formula whose syntax error was last reported, so that replotting does not repeat it.
    QString FReportedFormula;
};

class TTextItem final : public TChartItem
{
public:
    TTextItem(TChart *AChart, const TPlotFont &AFont, TTextType AType);
    static std::unique_ptr<TTextItem> CreateFrom(const TTextItem &ASource);
    void Assign(const TChartItem &ASource) override;

    QString GetDescription() override;
    int SubType() const override { return int(TextType); }
    QString GetTypeName() const override;
    TFRect GetOutLine() const override;
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr) override;
    void SaveData(pugi::xml_node Node, TDataOptions Options) override;
    void MovePos(TFPoint AOffset) override;

    // Relative to the printable area.
    TFPoint Position() const;
    void SetPosition(TFPoint Value);

    // One further row of a legend: the object it shows and the text beside its sample.
    struct TLegendEntry
    {
        int32_t ItemID = -1;
        QString Text;
        bool operator==(const TLegendEntry &) const = default;
    };

    TFPoint FPosition; // relative to the plotting field
    TTextType TextType;
    QString Text;         // lines separated by CR LF
    int32_t CurveID = -1; // the described item; a legend's first row
    // A legend's rows after the first (CurveID with Text), top to bottom. Kept apart from CurveID so
    // that a file keeps naming the first object where readers of single-object legends look.
    std::vector<TLegendEntry> MoreEntries;
    TTextOptions Options;
    TTextProperties Properties;
};

class TImageItem final : public TChartItem
{
public:
    explicit TImageItem(TChart *AChart);
    ~TImageItem() override;
    static std::unique_ptr<TImageItem> CreateFrom(const TImageItem &ASource);
    void Assign(const TChartItem &ASource) override;

    QString GetDescription() override;
    TFRect GetOutLine() const override;
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr) override;
    void SaveData(pugi::xml_node Node, TDataOptions Options) override;
    void MovePos(TFPoint AOffset) override;

    // Relative to the printable area; width and height pass unchanged.
    TFloatArea Area() const;
    void SetArea(const TFloatArea &Value);
    const QImage &Image() const { return FImage; }
    void SetImage(const QImage &Value) { FImage = Value; }
    // Name of the bitmap inside the sheet file, from the chart's and this item's identities.
    QString CreateFilename() const;

    TFloatArea FArea; // Left and Bottom relative to the plotting field
    QImage FImage;
    QString ImgName;
    bool Transparent = true;
    bool Border = false;
    double Ratio = 1.0; // only kept and stored
    double LWidth = 0;
    TColor LColor = 0;
};

class TDrawingItem final : public TChartItem
{
public:
    TDrawingItem(TChart *AChart, const TDrawingProperties &AProps, TDrawingType AType);
    static std::unique_ptr<TDrawingItem> CreateFrom(const TDrawingItem &ASource);
    void Assign(const TChartItem &ASource) override;

    QString GetDescription() override;
    int SubType() const override { return int(DrawingType); }
    TFRect GetOutLine() const override;
    void LoadData(pugi::xml_node Node, TDataOptions Options, const TXmlRows *Rows = nullptr) override;
    void SaveData(pugi::xml_node Node, TDataOptions Options) override;
    TItemAction HitsItem(TFPoint APos, double Delta) const override;
    void MovePos(TFPoint AOffset) override;
    void MoveStart(TFPoint AOffset) override;
    void MoveEnd(TFPoint AOffset) override;
    void MoveStartEnd(TFPoint AOffset) override;
    void MoveEndStart(TFPoint AOffset) override;

    // Corners relative to the printable area: 0 start, 1 (end x, start y), 2 end, 3 (start x, end y);
    // any other index is the start point.
    TFPoint GetPoint(int Index) const;
    void SetPoint(int Index, TFPoint P);
    TFPoint StartPoint() const { return GetPoint(0); }
    void SetStartPoint(TFPoint P) { SetPoint(0, P); }
    TFPoint EndPoint() const { return GetPoint(2); }
    void SetEndPoint(TFPoint P) { SetPoint(2, P); }
    // Not normalised.
    TFRect Rectangle() const;

    TFPoint FStartPt, FEndPt; // relative to the plotting field
    TDrawingType DrawingType;
    TDrawingProperties Properties;
};
