// The bundled example sheets are what a new user opens first: they must load cleanly and match the
// XML sources they are made from (scripts/make-examples.sh).
#include "model/archive.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
QString examplesDir()
{
    return QStringLiteral(TAVEX_FIXTURES "/../../examples");
}
} // namespace

TEST(Examples, LoadCleanlyAndMatchTheirSources)
{
    const QStringList sheets = QDir(examplesDir()).entryList({QStringLiteral("*.xtv")}, QDir::Files);
    ASSERT_GE(sheets.size(), 2);
    for (const QString &name : sheets) {
        SCOPED_TRACE(name.toStdString());
        TMessageRecorder messages;
        TScopedMessages scope(&messages);

        TSheet sheet(puMetric);
        ASSERT_TRUE(sheet.LoadFromFile(examplesDir() + QLatin1Char('/') + name));
        EXPECT_FALSE(sheet.LoadFailed());
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        EXPECT_GT(sheet.ChartCount(), 0);

        TSheet source(puMetric);
        const QString xml = examplesDir() + QStringLiteral("/src/") + QFileInfo(name).completeBaseName() +
                            QStringLiteral(".xml");
        ASSERT_TRUE(source.LoadFromSourceFile(xml));
        EXPECT_EQ(sheet.SaveToStream(), source.SaveToStream()) << "run scripts/make-examples.sh";
    }
}

// Time series whose rows hold no fractions of a second are written as they always were: the
// example, saved by an older version, saves again to the very same document.
TEST(Examples, TimeSeriesWithoutFractionsSaveByteForByte)
{
    const QString file = examplesDir() + QStringLiteral("/TimeSeries.xtv");
    TZipArchive zip;
    ASSERT_TRUE(zip.OpenRead(file));
    QByteArray stored;
    ASSERT_TRUE(zip.ReadEntry(QStringLiteral("TavexData.xml"), int64_t(1) << 30, stored));
    ASSERT_TRUE(stored.contains("<V>2026-03-01_12:00:00 3.74412</V>"));

    TSheet sheet(puMetric);
    ASSERT_TRUE(sheet.LoadFromFile(file));
    EXPECT_EQ(sheet.UnreadValues(), 0);
    EXPECT_EQ(sheet.SaveToStream(), stored);
}
