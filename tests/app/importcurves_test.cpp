// Curves made from a dropped column file, through the main window: a date column gets a date-time
// X axis (a new one, or the chart's own while nothing uses it), an X axis that carries numbers makes
// the import ask first, and several Y columns become one curve and one legend each.
#include "app/dropsupport.h"
#include "dataio/csvdetect.h"

#include "commandstest.h"

namespace {

using namespace cmdtest;

class ImportCurves : public ChartCommands
{
protected:
    // The dropped file as the import dialog leaves it, with the choices it found.
    static TImportedFile Dropped(const char *name, int chart, std::vector<int> yColumns = {})
    {
        TImportedFile f;
        f.Chart = chart;
        f.Path = fixtures + QStringLiteral("import/detect/") + QLatin1String(name);
        QStringList lines;
        EXPECT_TRUE(ReadPreviewLines(f.Path, lines, DetectLines));
        const TDetectedFormat d = DetectImportFormat(lines);
        f.Format = DefaultCsvFormatSettings();
        f.Settings = DefaultImportColumns(TDataCols{dcValX, dcValY});
        ApplyDetection(d, {}, f.Format, f.Settings, f.TimeSeries);
        f.YColumns = std::move(yColumns);
        f.Header = d.Header;
        return f;
    }
    template<class T>
    static std::vector<T *> ItemsOf(TChart &chart)
    {
        std::vector<T *> items;
        for (int i = 0; i < chart.ItemCount(); ++i)
            if (auto *t = dynamic_cast<T *>(chart.GetChartItem(i)))
                items.push_back(t);
        return items;
    }
};

TEST_F(ImportCurves, DatesGetADateTimeXAxis)
{
    Win->Sheet()->AddChart();
    Win->UpdateSheet(0, 0);
    const TImportedFile file = Dropped("us_dates.csv", 0);
    ASSERT_TRUE(file.TimeSeries);
    ASSERT_TRUE(Win->AddCurveFromImport(file));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('|').toStdString();
    TChart *ch = Win->Sheet()->GetChart(0);
    const auto axes = ItemsOf<TAxisItem>(*ch);
    const auto curves = ItemsOf<TCurveItem>(*ch);
    ASSERT_EQ(axes.size(), 2u);
    ASSERT_EQ(curves.size(), 1u);
    TAxisItem *x = axes[0];
    EXPECT_EQ(x->ScaleType, stTime);
    EXPECT_TRUE(x->Properties.AxStyles.contains(asDate));
    EXPECT_EQ(curves[0]->XAxID, x->ItemID());
    EXPECT_EQ(curves[0]->DataTable.DataCols, (TDataCols{dcTime, dcValY}));
    EXPECT_EQ(curves[0]->Description(), QStringLiteral("Close"));
    // 2 January to 31 January 2020, and the axis around them.
    const TDataArray &data = curves[0]->DataTable.Data;
    ASSERT_EQ(data.size(), 22u);
    EXPECT_EQ(data[0].Val.X, 43832);
    EXPECT_LE(x->MinVal, data.front().Val.X);
    EXPECT_GE(x->MaxVal, data.back().Val.X);
    EXPECT_GT(x->MinVal, data.front().Val.X - 5);
    // The Y axis made for the curve fits its values too.
    EXPECT_LE(axes[1]->MinVal, 74.7);
    EXPECT_GE(axes[1]->MaxVal, 76.8);
    EXPECT_GT(axes[1]->MinVal, 70);
    EXPECT_EQ(x->Caption, QStringLiteral("Date"));
    EXPECT_EQ(axes[1]->Caption, QStringLiteral("Close"));
}

TEST_F(ImportCurves, AnXAxisOfNumbersMakesTheImportAsk)
{
    LoadSample();
    const QByteArray before = Saved();
    const TImportedFile file = Dropped("iso_zulu.csv", 0);
    ASSERT_TRUE(file.TimeSeries);
    Answers = {maNo};
    EXPECT_FALSE(Win->AddCurveFromImport(file));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_TRUE(Boxes[0].startsWith(QLatin1String("The X axis of this chart is not a date-time axis\n")));
    EXPECT_EQ(Saved(), before) << "No changes nothing";
    EXPECT_EQ(Win->Marks, 0);

    TChart *ch = Win->Sheet()->GetChart(0);
    const size_t axesBefore = ItemsOf<TAxisItem>(*ch).size();
    // Axes that other objects use keep their limits.
    std::vector<std::pair<double, double>> limits;
    for (TAxisItem *a : ItemsOf<TAxisItem>(*ch))
        limits.emplace_back(a->MinVal, a->MaxVal);
    Answers = {maYes};
    ASSERT_TRUE(Win->AddCurveFromImport(file));
    const auto axes = ItemsOf<TAxisItem>(*ch);
    ASSERT_EQ(axes.size(), axesBefore + 1);
    TAxisItem *added = axes.back();
    EXPECT_EQ(added->AxType, atHorz);
    EXPECT_EQ(added->ScaleType, stTime);
    EXPECT_EQ(ItemsOf<TCurveItem>(*ch).back()->XAxID, added->ItemID());
    for (size_t k = 0; k < limits.size(); ++k)
        EXPECT_EQ(std::make_pair(axes[k]->MinVal, axes[k]->MaxVal), limits[k]) << k;
    EXPECT_GT(added->MinVal, 45351) << "the new axis fits the dates of March 2024";
}

TEST_F(ImportCurves, SeveralYColumnsGiveACurveAndALegendEach)
{
    Win->Sheet()->AddChart();
    Win->UpdateSheet(0, 0);
    Dialogs.clear();
    ASSERT_TRUE(Win->AddCurveFromImport(Dropped("comma_grouping.csv", 0, {2, 3})));
    EXPECT_TRUE(Dialogs.isEmpty()) << "no curve dialog for each";
    TChart *ch = Win->Sheet()->GetChart(0);
    const auto curves = ItemsOf<TCurveItem>(*ch);
    const auto legends = ItemsOf<TTextItem>(*ch);
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(legends.size(), 2u);
    EXPECT_EQ(curves[0]->Description(), QStringLiteral("Revenue"));
    EXPECT_EQ(curves[1]->Description(), QStringLiteral("Staff"));
    EXPECT_DOUBLE_EQ(curves[0]->DataTable.Data[0].Val.Y, 1234.5);
    EXPECT_EQ(curves[1]->DataTable.Data[0].Val.Y, 40);
    EXPECT_NE(curves[0]->Properties.LColor, curves[1]->Properties.LColor);
    // Both curves inside the axes made for them.
    const auto axes = ItemsOf<TAxisItem>(*ch);
    ASSERT_EQ(axes.size(), 2u);
    EXPECT_LE(axes[0]->MinVal, 2010);
    EXPECT_GE(axes[0]->MaxVal, 2023);
    EXPECT_LE(axes[1]->MinVal, 40);
    EXPECT_GE(axes[1]->MaxVal, 37000);
    EXPECT_EQ(axes[0]->Caption, QStringLiteral("Year"));
    EXPECT_TRUE(axes[1]->Caption.isEmpty()) << "the legends name the curves";
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(legends[k]->TextType, ttLegend);
        EXPECT_EQ(legends[k]->CurveID, curves[k]->ItemID());
    }
    // The axes, then the curves with their legends.
    EXPECT_EQ(Win->Marks, 2);
}

} // namespace
