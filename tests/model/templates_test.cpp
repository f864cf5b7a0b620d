/*
 * Saves axes, curves, graphs, fits, functions and whole charts as template files, loads them into
 * other objects, and compares what travelled with what stayed behind. Every test starts with an
 * empty temporary folder, one sheet holding one chart, and a recorder that collects the reported
 * messages. A template is addressed by its root element and, for single items, by a child element
 * below it, so the same names go to SaveTemplate and LoadTemplate. Checks on the recorder tell
 * silent refusals from reported ones.
 */
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The local QFile closes when the function returns, so the text is flushed to disk before a caller
// loads the file. A failed ASSERT_TRUE leaves only this helper; the calling test runs on.
void writeFile(const QString &name, const QByteArray &text)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// ASSERT_TRUE needs a function returning void, hence EXPECT_TRUE here. After a failed open the
// result is empty, so a later check that some text is absent would pass, but the test is already
// marked as failed.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

class Templates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        chart = sheet.AddChart();
        // GoogleTest skips the test body after a fatal failure in SetUp, so no test runs without
        // its folder.
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    // Order matters for these members: scope is given the address of rec, so rec has to come first
    // and is destroyed after it. The sheet comes later still, so it is built and torn down while
    // the scope exists.
    TMessageRecorder rec;
    TScopedMessages scope{&rec};
    TSheet sheet;
    TChart *chart = nullptr;
};

} // namespace

TEST_F(Templates, AxisTemplateCopiesTheLookButNotDescriptionOrVisibility)
{
    // The source is a horizontal axis and the target further down a vertical one, so a horizontal
    // type after loading can only have come from the file.
    TAxisItem *a = chart->AddAxis(atHorz);
    a->MinVal = 1;
    a->MaxVal = 1000;
    a->GridWidth = 10;
    a->GridTicks = 3;
    a->ScaleType = stLog;
    a->AxPos = apTopRight;
    a->AxOffset = 0.4;
    a->Caption = "Time";
    a->AUnit = "s";
    a->Labels = QStringList{"x", "y"};
    a->Properties.AxStyles = {asMirror, asDate};
    a->Properties.LabFont.FontAngle = 30;
    a->SetDescription("My axis");
    a->SetVisible(false);
    ASSERT_TRUE(a->SaveTemplate(path("a.tva"), "Tavex-Axis-Template", "Axis"));

    const QByteArray text = readFile(path("a.tva"));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // The ID is written in hexadecimal with a dollar sign: $0100 is 256. The line breaks and the
    // two-space indentation are part of the comparison.
    EXPECT_TRUE(text.contains("<Tavex-Axis-Template>\n  <Axis>\n    <ID>$0100</ID>"));
    for (const char *absent : {"<Type>Axis", "<Description>", "<Visible>"})
        EXPECT_FALSE(text.contains(absent)) << absent;

    TAxisItem *b = chart->AddAxis(atVert);
    // One label is present before loading, which is what shows whether the list is replaced or
    // extended.
    b->Labels = QStringList{"old"};
    b->SetDescription("Other");
    ASSERT_TRUE(b->LoadTemplate(path("a.tva"), "Tavex-Axis-Template", "Axis"));
    EXPECT_EQ(b->ItemID(), a->ItemID()); // the identity comes along
    EXPECT_EQ(b->AxType, atHorz);
    EXPECT_DOUBLE_EQ(b->MinVal, 1);
    EXPECT_DOUBLE_EQ(b->MaxVal, 1000);
    EXPECT_DOUBLE_EQ(b->GridWidth, 10);
    EXPECT_EQ(b->GridTicks, 3);
    EXPECT_EQ(b->ScaleType, stLog);
    EXPECT_EQ(b->AxPos, apTopRight);
    EXPECT_DOUBLE_EQ(b->AxOffset, 0.4);
    EXPECT_EQ(b->Caption, "Time");
    EXPECT_EQ(b->AUnit, "s");
    EXPECT_EQ(b->Labels, (QStringList{"old", "x", "y"})); // added to the existing labels
    // Lengths travel in hundredths: the default 0.025 line widths come back halved to even.
    TAxisProperties want = a->Properties;
    // 0.025 * 100 = 2.5 rounds to the even 2, which reads back as 0.02. Only these four widths are
    // adjusted in the copy, so any other property lost on the way still fails the comparison of
    // the whole record.
    want.LnWidth = want.GrWidth = want.IvWidth = want.TmWidth = 0.02;
    EXPECT_EQ(b->Properties, want);
    // The source was named "My axis" and hidden, yet the target keeps its own name and stays
    // visible, because neither value is in the file.
    EXPECT_EQ(b->Description(), "Other");
    EXPECT_TRUE(b->Visible());
    EXPECT_TRUE(rec.Errors.isEmpty());
}

TEST_F(Templates, CurveTemplateEmptiesTheDataAndKeepsReferences)
{
    TCurveItem *c = chart->AddCurve();
    c->Properties.SymType = stCross;
    c->Properties.ErrorBars = {ebShowX};
    c->XAxID = 300;
    c->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
    // One row is stored and Count is set to match by hand, so there is real data that the template
    // has to leave out.
    c->DataTable.Data = {TData{{1, 2}, {0, 1}, {0, 1}}};
    c->DataTable.Count = 1;
    ASSERT_TRUE(c->SaveTemplate(path("c.tvc"), "Tavex-Curve-Template", "Curve"));
    EXPECT_FALSE(readFile(path("c.tvc")).contains("<Data>"));

    TCurveItem *d = chart->AddCurve();
    // The file comes from a curve whose X axis is 300. The target must still refer to 257 after
    // loading.
    d->XAxID = 257;
    // The target gets the same filled table, so an empty one after loading is the work of
    // LoadTemplate and not its starting state.
    d->DataTable = c->DataTable;
    ASSERT_TRUE(d->LoadTemplate(path("c.tvc"), "Tavex-Curve-Template", "Curve"));
    EXPECT_EQ(d->Properties, c->Properties);
    EXPECT_EQ(d->XAxID, 257);
    EXPECT_EQ(d->DataTable.Count, 0);
    EXPECT_TRUE(d->DataTable.Data.empty());
    // The column set goes back to plain X and Y: the dcErrSY column that both curves had is gone.
    // The graph below ends with no columns at all.
    EXPECT_EQ(d->DataTable.DataCols, (TDataCols{dcValX, dcValY}));

    TGraphItem *g = chart->AddGraph(gtBar);
    g->DataTable = c->DataTable;
    g->Properties.BWidth = 0.7;
    ASSERT_TRUE(g->SaveTemplate(path("g.tvg"), "Tavex-Graph-Template", "Graph"));
    // Created as a histogram on purpose: the graph type belongs to the template and turns it into
    // a bar graph.
    TGraphItem *h = chart->AddGraph(gtHisto);
    ASSERT_TRUE(h->LoadTemplate(path("g.tvg"), "Tavex-Graph-Template", "Graph"));
    EXPECT_EQ(h->GraphType, gtBar);
    EXPECT_DOUBLE_EQ(h->Properties.BWidth, 0.7);
    EXPECT_TRUE(h->DataTable.DataCols.isEmpty());
}

TEST_F(Templates, WrongRootMissingChildAndMissingFile)
{
    TFitItem *fit = chart->AddFit();
    fit->Properties.FitOrder = 3;
    // The fit is saved under the child name "Curve", the same one a data curve asks for, so the
    // root is the only thing that can tell the two files apart.
    ASSERT_TRUE(fit->SaveTemplate(path("f.tvi"), "Tavex-Fit-Template", "Curve"));

    // A best-fit template offered to a data curve is rejected by its root.
    TCurveItem *curve = chart->AddCurve();
    const TCurveProperties before = curve->Properties;
    const int id = curve->ItemID();
    EXPECT_FALSE(curve->LoadTemplate(path("f.tvi"), "Tavex-Curve-Template", "Curve"));
    // Fatal, because the next line indexes the list. The counts further down build on this one
    // error and go from 1 to 3.
    ASSERT_EQ(rec.Errors.size(), 1);
    EXPECT_EQ(rec.Errors[0], "Invalid template file: " + path("f.tvi"));
    EXPECT_EQ(curve->Properties, before);
    EXPECT_EQ(curve->ItemID(), id);

    // The root is matched without regard to letter case.
    TFitItem *other = chart->AddFit();
    writeFile(path("upper.tvi"), "<?xml version=\"1.0\"?><TAVEX-FIT-TEMPLATE><Curve><FitOrder>4</FitOrder>"
                                 "<LineColor>99</LineColor></Curve></TAVEX-FIT-TEMPLATE>");
    // Set to the opposite of the default, so the true expected after loading shows that a missing
    // element overwrites the old value instead of leaving it alone.
    other->Properties.ViewAll = false;
    EXPECT_TRUE(other->LoadTemplate(path("upper.tvi"), "Tavex-Fit-Template", "Curve"));
    EXPECT_EQ(other->Properties.FitOrder, 4);
    EXPECT_EQ(other->Properties.LColor, 99);
    EXPECT_TRUE(other->Properties.ViewAll); // the format's default for a missing "FitView"

    // Matching root without the child: nothing changes, nothing is said.
    writeFile(path("nochild.tvi"),
              "<?xml version=\"1.0\"?><Tavex-Fit-Template><Other/></Tavex-Fit-Template>");
    EXPECT_FALSE(other->LoadTemplate(path("nochild.tvi"), "Tavex-Fit-Template", "Curve"));
    EXPECT_EQ(other->Properties.FitOrder, 4);

    // A missing file is no error.
    EXPECT_FALSE(other->LoadTemplate(path("none.tvi"), "Tavex-Fit-Template", "Curve"));
    // Still the one error from the wrong root: neither the missing child nor the missing file has
    // added a message, although both loads returned false.
    EXPECT_EQ(rec.Errors.size(), 1);

    // Unreadable files are reported.
    writeFile(path("bad.tvi"), "<Tavex-Fit-Template><Curve>");
    EXPECT_FALSE(other->LoadTemplate(path("bad.tvi"), "Tavex-Fit-Template", "Curve"));
    EXPECT_EQ(rec.Errors.size(), 2);
    // The folder "no/such" does not exist, so the file cannot be created; saving reports this just
    // as loading reports a broken file.
    EXPECT_FALSE(fit->SaveTemplate(path("no/such/folder.tvi"), "Tavex-Fit-Template", "Curve"));
    EXPECT_EQ(rec.Errors.size(), 3);
}

TEST_F(Templates, FunctionTemplateKeepsConstantNames)
{
    TFunctionItem *f = chart->AddFunction();
    f->Properties.Formula = "a*x^2";
    f->Properties.Constants[0].ConstValue = 2.5;
    f->Properties.FuncAll = false;
    ASSERT_TRUE(f->SaveTemplate(path("f.tvf"), "Tavex-Function-Template", "Function"));
    TFunctionItem *g = chart->AddFunction();
    ASSERT_TRUE(g->LoadTemplate(path("f.tvf"), "Tavex-Function-Template", "Function"));
    EXPECT_EQ(g->Properties, f->Properties);
}

// Reals that need more than six digits come back from a template unchanged.
TEST_F(Templates, RealsKeepEveryDigit)
{
    TFunctionItem *f = chart->AddFunction();
    // 17/24 is 0.708333..., which has no exact binary form. With six digits the sum would shrink
    // to 45418.7; the text checked below has seventeen.
    f->Properties.Min = 45418 + 17.0 / 24;
    f->Properties.Max = 1700000000.123;
    f->Properties.Constants[0].ConstValue = 3.14159265358979;
    f->Properties.Constants[1].ConstValue = -1234567.8;
    ASSERT_TRUE(f->SaveTemplate(path("r.tvf"), "Tavex-Function-Template", "Function"));
    EXPECT_TRUE(readFile(path("r.tvf")).contains("<Min>45418.708333333336</Min>"));
    TFunctionItem *g = chart->AddFunction();
    ASSERT_TRUE(g->LoadTemplate(path("r.tvf"), "Tavex-Function-Template", "Function"));
    EXPECT_EQ(g->Properties, f->Properties);
}

TEST_F(Templates, ChartTemplateReplacesTheItems)
{
    TChart *src = chart;
    src->AddAxis(atHorz)->Caption = "x";
    src->AddAxis(atVert);
    TCurveItem *c = src->AddCurve();
    // The curve holds a row, so the missing "<Data>" in the file and the zero count after loading
    // both mean something.
    c->DataTable.Data = {TData{{1, 2}, {}, {}}};
    c->DataTable.Count = 1;
    // A deleted item stays out of the file: four items are added to the source, and three arrive
    // in the target.
    src->AddText(ttLegend)->SetDeleted(true);
    src->SetChartDesc("Template chart");
    src->SetArea(FloatArea(1, 2, 8, 6));
    src->XChartSpace = 0.33;
    ASSERT_TRUE(src->SaveTemplate(path("c.tvd"), "Tavex-Chart-Template"));
    const QByteArray text = readFile(path("c.tvd"));
    EXPECT_TRUE(text.contains("<Type>Curve</Type>"));
    EXPECT_FALSE(text.contains("<Data>"));
    EXPECT_FALSE(text.contains("Legend"));

    // The target starts with five drawings. Appending would give 8 items; replacing gives the 3
    // expected below.
    TChart *dst = sheet.AddChart();
    for (int i = 0; i < 5; ++i)
        dst->AddDrawing(dtLine);
    ASSERT_TRUE(dst->LoadTemplate(path("c.tvd"), "tavex-chart-template"));
    // Fatal, because the following lines fetch items by position and cast them. The order is that
    // of the source: two axes, then the curve.
    ASSERT_EQ(dst->ItemCount(), 3);
    EXPECT_EQ(dst->GetChartItem(0)->ItemType(), itAxis);
    EXPECT_EQ(static_cast<TAxisItem *>(dst->GetChartItem(0))->Caption, "x");
    auto *dc = static_cast<TCurveItem *>(dst->GetChartItem(2));
    EXPECT_EQ(dc->DataTable.Count, 0);
    // Here the axes travel together with the curve, so its axis reference is expected to equal the
    // source's, unlike a single curve's template, where the target keeps its own.
    EXPECT_EQ(dc->XAxID, c->XAxID);
    EXPECT_EQ(dst->ChartDesc(), "Template chart");
    EXPECT_EQ(dst->ChartID(), src->ChartID());
    EXPECT_EQ(dst->Area(), FloatArea(1, 2, 8, 6));
    EXPECT_DOUBLE_EQ(dst->XChartSpace, 0.33);
    EXPECT_NE(dst->InnerArea(), TFloatArea()); // recomputed
    EXPECT_TRUE(rec.Errors.isEmpty());
}
