/*
 * Imports one generated file three times, with the line reader and with one and three chunks, and
 * checks the progress reported on the way. A recorder is installed for the length of each import,
 * and its list is examined only after the import has returned.
 */
#include "dataio/csvimport.h"

#include "model/progress.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

class TRecorder final : public IProgress
{
public:
    void Step(int64_t done, int64_t total) override
    {
        // With three chunks, reports may come from several threads at once, and push_back must not
        // run concurrently.
        std::lock_guard lock(FMutex);
        Fractions.push_back(double(done) / double(total));
    }
    std::vector<double> Fractions;

private:
    std::mutex FMutex;
};

// Both readers report their bytes as they go: fractions in [0, 1] that end at 1, and from the line
// reader (one thread) never falling.
TEST(ImportProgress, FractionsRiseToOne)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 20000; ++i)
            f.write(QByteArray::number(i) + ';' + QByteArray::number(i * 2) + '\n');
    }
    struct TCase
    {
        qint64 ChunkedFrom;
        int Chunks;
        bool Ordered;
    };
    // 2^40 is far above the size of this file (under 240,000 bytes) and keeps it on the line
    // reader; 0 selects the chunked one.
    for (const TCase c : {TCase{qint64(1) << 40, 0, true}, TCase{0, 1, true}, TCase{0, 3, false}}) {
        TColumnImport import;
        import.Settings.XCols.icV = 1;
        import.Settings.YCols.icV = 2;
        import.ChunkedFrom = c.ChunkedFrom;
        import.Chunks = c.Chunks;
        TRecorder rec;
        IProgress *before = SetThreadProgress(&rec);
        TDataArray data;
        const TImportResult r = import.Import(name, data);
        // Put back before the first ASSERT, which leaves the function on failure and would destroy
        // rec while it is still installed.
        SetThreadProgress(before);
        ASSERT_EQ(r, irOk);
        ASSERT_EQ(data.size(), 20000u);
        ASSERT_GE(rec.Fractions.size(), 2u) << c.Chunks;
        double top = 0;
        for (size_t k = 0; k < rec.Fractions.size(); ++k) {
            EXPECT_GE(rec.Fractions[k], 0.0);
            EXPECT_LE(rec.Fractions[k], 1.0);
            if (c.Ordered && k > 0) {
                EXPECT_GE(rec.Fractions[k], rec.Fractions[k - 1]) << k;
            }
            top = std::max(top, rec.Fractions[k]);
        }
        // With three chunks the last report need not be the largest, so the maximum is checked.
        EXPECT_EQ(top, 1.0);
        if (c.Ordered) {
            EXPECT_EQ(rec.Fractions.back(), 1.0);
        }
    }
}

} // namespace
