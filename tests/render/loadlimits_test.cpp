// A sheet whose counts lie far outside their ranges draws quickly once loaded: every count that
// sizes memory or a loop is held to its range on reading, and the drawing stays bounded.
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "render/printtargets.h"
#include "render/pstarget.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LoadLimits, SheetWithHostileCountsDraws)
{
    TMessageRecorder rec;
    TScopedMessages scope(&rec);
    QFile f(QStringLiteral(TAVEX_FIXTURES "/sheets/hostile_counts.xml"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    TSheet sheet;
    ASSERT_TRUE(sheet.LoadFromStream(f.readAll()));

    const QImage image = RenderSheetImage(sheet, 20);
    ASSERT_FALSE(image.isNull());
    // A page of at most 100 cm at 20 dpi.
    EXPECT_LE(image.width(), 800);
    EXPECT_LE(image.height(), 800);
    auto *histogram = dynamic_cast<TGraphItem *>(sheet.GetChart(0)->GetChartItem(2));
    ASSERT_NE(histogram, nullptr);
    EXPECT_TRUE(histogram->HistData.Computed);
    EXPECT_EQ(histogram->HistData.Data.size(), 100u);

    QTemporaryDir dir;
    QString error;
    EXPECT_TRUE(ExportSheetEps(sheet, dir.filePath(QStringLiteral("hostile.eps")), error))
        << error.toStdString();
}
