// A function undefined on part of its range is drawn where it is defined: the line breaks at the
// gap instead of joining its pieces, for solid and dashed lines alike.
#include "model/messages.h"
#include "model/sheet.h"
#include "recorder.h"

#include <gtest/gtest.h>

namespace {

// Chart field 3 … 11 cm across on the paper, X axis 0 … 8: x lands at device x = 300 + 100x.
TEST(FunctionGap, LineBreaksWhereTheFormulaIsUndefined)
{
    TMessageRecorder recorder;
    TScopedMessages scope(&recorder);
    TSheet s(puMetric);
    s.SetSize({21, 29.7});
    s.SetMargin(FRect(2, 2, 2, 2));
    TChart *c = s.AddChart(FloatArea(0, 0, 10, 12));
    TAxisItem *x = c->AddAxis(atHorz);
    TAxisItem *y = c->AddAxis(atVert);
    x->MinVal = 0;
    x->MaxVal = 8;
    y->MinVal = 0;
    y->MaxVal = 10;
    x->SetVisible(false);
    y->SetVisible(false);
    TFunctionItem *f = c->AddFunction();
    f->XAxID = x->ItemID();
    f->YAxID = y->ItemID();
    f->Properties.LWidth = 0.02;
    // Undefined between 3 and 5.
    f->Properties.Formula = QStringLiteral("SQRT((X-3)*(X-5))");
    for (TLineStyle style : {lsSolid, lsDashed}) {
        f->Properties.LStyle = style;
        f->Reset();
        TRecordingPlot p;
        p.InitSheet(&s);
        c->FInnerArea = FloatArea(1, 1, 8, 10);
        p.PlotSheet(false);
        ASSERT_TRUE(f->FuncData.Computed);
        // No drawn segment crosses the gap: every line ends on the side where it started.
        int prevX = -1, left = 0, right = 0;
        for (const QString &op : p.Log) {
            const QStringList v = op.split(QLatin1Char(' '));
            if (v[0] != QLatin1String("M") && v[0] != QLatin1String("L"))
                continue;
            const int px = v[1].toInt();
            if (v[0] == QLatin1String("L")) {
                EXPECT_FALSE((prevX <= 600 && px >= 800) || (prevX >= 800 && px <= 600))
                    << style << ": " << prevX << " to " << px;
                (px <= 600 ? left : right)++;
            }
            prevX = px;
        }
        EXPECT_GT(left, 0) << style;
        EXPECT_GT(right, 0) << style;
    }
    EXPECT_TRUE(recorder.Errors.isEmpty());
}

} // namespace
