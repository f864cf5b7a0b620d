// Dense data drawn with less: error bars drawn as the union of their lines and the view's cache of
// large curves must leave the picture as the plain drawing leaves it, pixel for pixel at device
// resolution (one pixel per device unit, no smoothing, so that every pixel is a yes or no).
#include "model/sheet.h"
#include "recorder.h"
#include "render/canvas.h"
#include "render/screentarget.h"
#include "render/sheetplot.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

QStringList L(std::initializer_list<const char *> lines)
{
    QStringList l;
    for (const char *s : lines)
        l << QString::fromLatin1(s);
    return l;
}

// A 10 × 8 cm sheet without margins holding one chart whose field is 6 × 5 cm at (2, 1.5): the
// field spans 200 … 800 device units across and 150 … 650 up.
class DenseData : public ::testing::Test
{
protected:
    void SetUp() override
    {
        S.SetSize({10, 8});
        S.SetMargin(FRect(0, 0, 0, 0));
        C = S.AddChart(FloatArea(0, 0, 10, 8));
        X = C->AddAxis(atHorz);
        Y = C->AddAxis(atVert);
        X->MinVal = 0;
        X->MaxVal = 10;
        Y->MinVal = 0;
        Y->MaxVal = 10;
        C->SetChartColor(clWhite);
        C->FInnerArea = FloatArea(2, 1.5, 6, 5);
    }

    TCurveItem *Curve(size_t n, unsigned seed, double spread)
    {
        TCurveItem *c = C->AddCurve();
        c->XAxID = X->ItemID();
        c->YAxID = Y->ItemID();
        c->Properties.JoinMode = jmNone;
        c->Properties.SymType = stNone;
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> noise(-spread, spread);
        for (size_t i = 0; i < n; ++i) {
            const double x = 10.0 * double(i) / double(n);
            c->DataTable.Data.push_back({{x, 5 + 3 * std::sin(x) + noise(gen)}, {}, {}});
        }
        c->DataTable.Count = int32_t(n);
        return c;
    }

    // The chart prepared as the sheet run prepares it, on a plot surface of its own.
    void Prepare(TSheetPlot &P)
    {
        P.InitSheet(&S);
        Rechart(P);
    }
    // The same for a surface bound to the sheet already, which keeps its curve cache.
    void Rechart(TSheetPlot &P)
    {
        P.InitChart(C);
        X->InitScale(P.ChartField);
        Y->InitScale(P.ChartField);
        P.NoClipWin();
    }

    // One pixel per device unit, without smoothing.
    template<class F>
    QImage Render(F &&draw)
    {
        QImage img(1000, 800, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            TCanvas canvas(&img);
            canvas.SetAntialiasing(false);
            canvas.SetMapModeIsotropic({0, 800}, {1000, -800}, {0, 0}, {1000, 800});
            TSheetPlot P(&canvas);
            Prepare(P);
            draw(P);
            canvas.End();
        }
        return img;
    }

    // Ink pixels, to see that a picture shows something.
    static int64_t Ink(const QImage &img)
    {
        int64_t n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }

    TSheet S{puMetric};
    TChart *C = nullptr;
    TAxisItem *X = nullptr, *Y = nullptr;
};

// The error bars as they were drawn before they were joined: one bar after the other, each with its
// caps, clipped at the field.
void PlotBarsOneByOne(TSheetPlot &P, TCurveItem &c, const TAxisItem &X, const TAxisItem &Y)
{
    const TCurveProperties &Pr = c.Properties;
    P.SetClip(true);
    P.SetLineWidth(Pr.EWidth);
    P.SetLineColor(Pr.EColor);
    const double cap = Pr.SymSize / 2;
    const TDataCols cols = c.DataTable.DataCols;
    for (const TData &d : c.DataTable.Data) {
        if (Pr.ErrorBars.contains(ebShowX)) {
            const double m = cols.contains(dcErrAX) ? d.MErr.X : d.PErr.X;
            P.PlotErrorBar(ebHorz, Y.Scale(d.Val.Y), X.Scale(d.Val.X + d.PErr.X), X.Scale(d.Val.X - m), cap);
        }
        if (Pr.ErrorBars.contains(ebShowY)) {
            const double m = cols.contains(dcErrAY) ? d.MErr.Y : d.PErr.Y;
            P.PlotErrorBar(ebVert, X.Scale(d.Val.X), Y.Scale(d.Val.Y + d.PErr.Y), Y.Scale(d.Val.Y - m), cap);
        }
    }
}

} // namespace

TEST_F(DenseData, ErrorBarsJoinedLookAsDrawnOneByOne)
{
    struct Case
    {
        const char *Name;
        size_t Points;
        double Spread, Error, Width;
        TErrorBars Bars;
        bool Asymmetric;
        TScaleType YScale;
        int Gain; // at least this many times fewer device operations
    };
    // Hundreds of bars per device column, bars running out at the top and bottom of the field and,
    // on a logarithmic axis, down to no value at all; horizontal bars beyond the sides; thin and
    // wide pens.
    const Case cases[] = {
        {"dense vertical", 20000, 0.3, 0.4, 0.01, {ebShowY}, false, stLin, 20},
        {"wide pen, out of the field", 5000, 1.5, 3.0, 0.05, {ebShowY}, false, stLin, 2},
        {"logarithmic, ends at or below zero", 8000, 2.0, 4.0, 0.02, {ebShowY}, false, stLog, 2},
        {"asymmetric both ways over the edges", 3000, 1.0, 1.5, 0.02, {ebShowX, ebShowY}, true, stLin, 2},
    };
    for (const Case &k : cases) {
        Y->ScaleType = k.YScale;
        Y->MinVal = k.YScale == stLog ? 1 : 0;
        TCurveItem *c = Curve(k.Points, 7, k.Spread);
        c->Properties.ErrorBars = k.Bars;
        c->Properties.EWidth = k.Width;
        c->Properties.SymSize = 0.15;
        c->Properties.EColor = 0x0000FF;
        c->DataTable.DataCols = k.Asymmetric ? TDataCols{dcValX, dcValY, dcErrAX, dcErrAY}
                                             : TDataCols{dcValX, dcValY, dcErrSX, dcErrSY};
        std::mt19937 gen(3);
        std::uniform_real_distribution<double> err(0, k.Error);
        for (TData &d : c->DataTable.Data) {
            d.PErr = {err(gen) / 10, err(gen)};
            d.MErr = {err(gen) / 10, err(gen)};
        }
        const QImage joined = Render([&](TSheetPlot &P) { P.PlotItem(c); });
        const QImage single = Render([&](TSheetPlot &P) { PlotBarsOneByOne(P, *c, *X, *Y); });
        EXPECT_GT(Ink(joined), 1000) << k.Name;
        EXPECT_TRUE(joined == single) << k.Name;

        // And it is less to write, much less where many bars share a column.
        TRecordingPlot joinedLog, singleLog;
        Prepare(joinedLog);
        joinedLog.PlotItem(c);
        Prepare(singleLog);
        PlotBarsOneByOne(singleLog, *c, *X, *Y);
        EXPECT_LT(joinedLog.Log.size() * k.Gain, singleLog.Log.size()) << k.Name;
        c->SetDeleted(true);
    }
}

TEST_F(DenseData, LinesOfOneColumnOrRowJoinOnlyWhereTheyMeet)
{
    TRecordingPlot P;
    P.InitA4();
    P.NoClipWin();
    P.BeginLineUnion();
    P.PlotLine(1, 1, 1, 2);     // column 100: 100 … 200
    P.PlotLine(1, 3, 1, 2);     // touches it: 100 … 300
    P.PlotLine(1, 3.5, 1, 4);   // apart
    P.PlotLine(2, 1, 3, 1);     // row 100: 200 … 300
    P.PlotLine(2.5, 1, 2.6, 1); // inside it
    P.PlotLine(0, 0, 1, 1);     // slanted, as it is
    P.EndLineUnion();
    EXPECT_EQ(P.Log, L({"M 100 100", "L 100 300", "M 100 350", "L 100 400", "M 200 100", "L 300 100", "M 0 0",
                        "L 100 100"}));
    // Outside a union lines are drawn as they come.
    P.Clear();
    P.PlotLine(1, 1, 1, 2);
    EXPECT_EQ(P.Log, L({"M 100 100", "L 100 200"}));
}

// The view keeps what a large curve drew; the replay is the same drawing, and the same picture as
// the plain point-by-point line.
TEST_F(DenseData, CachedCurveDrawsAsTheCurveItself)
{
    TCurveItem *c = Curve(40000, 11, 1.0);
    c->Properties.JoinMode = jmLine;
    c->Properties.LWidth = 0.02;
    c->Properties.SymType = stCircle;
    c->Properties.SymSize = 0.1;
    c->Properties.ErrorBars = {ebShowY};
    c->DataTable.DataCols = {dcValX, dcValY, dcErrSY};
    for (TData &d : c->DataTable.Data)
        d.PErr = {0, 0.2};

    TRecordingPlot plain;
    plain.LogState = true;
    Prepare(plain);
    plain.PlotItem(c);
    const THitData plainHit = c->HitData;
    const TFRect plainOutline = c->OutLine();

    TRecordingPlot cached;
    cached.LogState = true;
    cached.SetCurveCaching(true);
    Prepare(cached);
    for (int run = 0; run < 3; ++run) {
        Rechart(cached);
        cached.Clear();
        cached.PlotItem(c);
        EXPECT_EQ(cached.Log, plain.Log) << "run " << run;
        EXPECT_EQ(c->HitData.Data, plainHit.Data);
        EXPECT_EQ(c->OutLine(), plainOutline);
        c->SetOutLine(FRect(0, 0, 0, 0));
        c->HitData = THitData();
    }

    const auto drawBoth = [&] {
        plain.Clear();
        Rechart(plain);
        plain.PlotItem(c);
        cached.Clear();
        Rechart(cached);
        cached.PlotItem(c);
    };
    // A value between the samples of the key changes nothing the cache sees: the replay shows the
    // old line, which is why the view drops the cache after every change. Dropped, it draws anew.
    c->DataTable.Data[12345].Val.Y = 9.5;
    const QStringList before = cached.Log;
    drawBoth();
    EXPECT_EQ(cached.Log, before);
    EXPECT_NE(plain.Log, before);
    cached.ClearCurveCache();
    drawBoth();
    EXPECT_EQ(cached.Log, plain.Log);
    // A changed axis range is part of the key.
    Y->MaxVal = 8;
    drawBoth();
    EXPECT_EQ(cached.Log, plain.Log);
    // So is the table's size.
    c->DataTable.Data.pop_back();
    drawBoth();
    EXPECT_EQ(cached.Log, plain.Log);
}

TEST_F(DenseData, CachedLineIsThePlainLineAtDeviceResolution)
{
    TCurveItem *c = Curve(60000, 5, 2.0);
    c->Properties.JoinMode = jmLine;
    c->Properties.LWidth = 0.01;
    c->Properties.LColor = 0x800000;
    // The line point by point, without the reduction of device columns and without a cache.
    const QImage plain = Render([&](TSheetPlot &P) {
        P.SetClip(true);
        P.SetLineWidth(0.01);
        P.SetLineColor(0x800000);
        bool first = true;
        for (const TData &d : c->DataTable.Data) {
            P.PlotLineTo(X->Scale(d.Val.X), Y->Scale(d.Val.Y), first ? psMove : psDraw);
            first = false;
        }
    });
    // Drawn twice by the view's surface, the second time from its cache.
    QImage img(1000, 800, QImage::Format_RGB32);
    TCanvas map(static_cast<QPaintDevice *>(nullptr));
    TSheetToWindow view(&map);
    view.SetCurveCaching(true);
    Prepare(view);
    for (int run = 0; run < 2; ++run) {
        img.fill(Qt::white);
        TCanvas canvas(&img);
        canvas.SetAntialiasing(false);
        canvas.SetMapModeIsotropic({0, 800}, {1000, -800}, {0, 0}, {1000, 800});
        view.SetCanvas(&canvas);
        Rechart(view);
        view.PlotItem(c);
        canvas.End();
        view.SetCanvas(&map);
    }
    EXPECT_GT(Ink(plain), 1000);
    EXPECT_TRUE(img == plain);
}
