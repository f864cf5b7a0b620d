// The document written piece by piece against the same document built whole as one tree: byte for
// byte on the fixtures, the examples and tables of every column kind with awkward values; and the
// sheet file written through the streaming archive writer holds that document and loads.
#include "model/archive.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

QStringList SheetFiles()
{
    QStringList files;
    for (const QString &folder :
         {QStringLiteral(TAVEX_FIXTURES "/sheets"), QStringLiteral(TAVEX_FIXTURES "/sheets/broken"),
          QStringLiteral(TAVEX_FIXTURES "/../../examples"),
          QStringLiteral(TAVEX_FIXTURES "/../../examples/src")}) {
        const QDir dir(folder);
        for (const QString &name :
             dir.entryList({QStringLiteral("*.xml"), QStringLiteral("*.xtv")}, QDir::Files))
            files << dir.filePath(name);
    }
    return files;
}

void Load(TSheet &sheet, const QString &file)
{
    if (file.endsWith(QLatin1String(".xml")))
        sheet.LoadFromSourceFile(file);
    else
        sheet.LoadFromFile(file);
}

TEST(SheetStream, FixturesWriteAsTheWholeTree)
{
    TMessageRecorder quiet;
    TScopedMessages scoped(&quiet);
    const QStringList files = SheetFiles();
    ASSERT_GE(files.size(), 4);
    for (const QString &file : files) {
        TSheet sheet;
        Load(sheet, file);
        EXPECT_EQ(sheet.SaveToStream(), sheet.SaveToStreamWhole()) << file.toStdString();
    }
}

// Tables of every column layout, with values that stress the number texts: NaN, infinities, the
// extremes of double, negative zero, dates; and an empty table next to them.
TEST(SheetStream, AwkwardTablesWriteAsTheWholeTree)
{
    const TDataCols layouts[] = {{dcValX, dcValY},
                                 {dcValX, dcValY, dcErrSY},
                                 {dcValX, dcValY, dcErrAY},
                                 {dcValX, dcErrSX, dcValY},
                                 {dcValX, dcErrAX, dcValY, dcErrAY},
                                 {dcTime, dcValY},
                                 {dcValY},
                                 {}};
    const double special[] = {0.0,
                              -0.0,
                              1.5,
                              -2.25e-300,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              45678.5};
    std::mt19937 rng(7);
    TSheet sheet;
    TChart *chart = sheet.AddChart();
    chart->AddAxis(atHorz);
    chart->AddAxis(atVert);
    for (const TDataCols &cols : layouts) {
        TCurveItem *curve = chart->AddCurve();
        curve->DataTable.DataCols = cols;
        for (int i = 0; i < 500; ++i) {
            auto v = [&] {
                return rng() % 3 == 0 ? special[rng() % std::size(special)]
                                      : std::ldexp(double(rng()) - 2e9, int(rng() % 80) - 40);
            };
            curve->DataTable.Data.push_back({{v(), v()}, {v(), v()}, {v(), v()}});
        }
        curve->DataTable.Count = int32_t(curve->DataTable.Data.size());
    }
    chart->AddCurve(); // no rows at all
    EXPECT_EQ(sheet.SaveToStream(), sheet.SaveToStreamWhole());
}

TEST(SheetStream, SheetFileHoldsTheDocument)
{
    TMessageRecorder quiet;
    TScopedMessages scoped(&quiet);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString &file : SheetFiles()) {
        TSheet sheet;
        Load(sheet, file);
        const QString saved = dir.filePath(QStringLiteral("saved.xtv"));
        ASSERT_TRUE(sheet.SaveToFile(saved)) << file.toStdString();
        const QByteArray written = sheet.SaveToStreamWhole();
        TZipArchive zip;
        ASSERT_TRUE(zip.OpenRead(saved));
        QByteArray document;
        ASSERT_TRUE(zip.ReadEntry(QStringLiteral("TavexData.xml"), int64_t(1) << 30, document));
        EXPECT_EQ(document, written) << file.toStdString();
        TSheet back;
        back.LoadFromFile(saved);
        EXPECT_FALSE(back.LoadFailed()) << file.toStdString();
    }
}

// Entries written in many pieces read back whole, beside one written at once and a name beyond
// ASCII; the target changes only on Commit, and a name is taken once.
TEST(ZipWriter, StreamsEntriesAndReplacesOnlyOnCommit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("a.xtv"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("keep");
    }
    QByteArray text;
    std::mt19937 rng(3);
    for (int i = 0; i < 200000; ++i)
        text += QByteArray::number(rng() % 100000) + (i % 7 ? ' ' : '\n');
    {
        TZipWriter zip(name);
        ASSERT_TRUE(zip.Open());
        EXPECT_TRUE(zip.AddEntry(QStringLiteral("one.bmp"), QByteArray("xyz")));
        EXPECT_FALSE(zip.AddEntry(QStringLiteral("one.bmp"), QByteArray("again")));
        EXPECT_TRUE(zip.ErrorString().contains(QLatin1String("one.bmp")));
        EXPECT_FALSE(zip.Commit()); // a writer that failed never replaces the file
    }
    {
        TZipWriter zip(name);
        ASSERT_TRUE(zip.Open());
        ASSERT_TRUE(zip.AddEntry(QStringLiteral("Bild-\u00fc.bmp"), QByteArray("bmp")));
        ASSERT_TRUE(zip.BeginEntry(QStringLiteral("TavexData.xml")));
        for (qsizetype at = 0; at < text.size(); at += 1000)
            ASSERT_TRUE(
                zip.Write(text.constData() + at, size_t(std::min<qsizetype>(1000, text.size() - at))));
        ASSERT_TRUE(zip.EndEntry());
        QFile unchanged(name);
        ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
        EXPECT_EQ(unchanged.readAll(), QByteArray("keep"));
        // Leaving without Commit keeps the old file.
    }
    QFile unchanged(name);
    ASSERT_TRUE(unchanged.open(QIODevice::ReadOnly));
    EXPECT_EQ(unchanged.readAll(), QByteArray("keep"));
    unchanged.close();

    TZipWriter zip(name);
    ASSERT_TRUE(zip.Open());
    ASSERT_TRUE(zip.AddEntry(QStringLiteral("Bild-\u00fc.bmp"), QByteArray("bmp")));
    ASSERT_TRUE(zip.BeginEntry(QStringLiteral("TavexData.xml")));
    for (qsizetype at = 0; at < text.size(); at += 1000)
        ASSERT_TRUE(zip.Write(text.constData() + at, size_t(std::min<qsizetype>(1000, text.size() - at))));
    ASSERT_TRUE(zip.EndEntry());
    ASSERT_TRUE(zip.Commit());
    TZipArchive in;
    ASSERT_TRUE(in.OpenRead(name));
    QByteArray back;
    ASSERT_TRUE(in.ReadEntry(QStringLiteral("TavexData.xml"), int64_t(1) << 30, back));
    EXPECT_EQ(back, text);
    ASSERT_TRUE(in.ReadEntry(QStringLiteral("Bild-\u00fc.bmp"), 100, back));
    EXPECT_EQ(back, QByteArray("bmp"));
}

} // namespace
