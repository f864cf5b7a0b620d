// The data table editor on large tables: opening it (the text written and shown) and OK, both
// untouched and after an edit, for 100 000 and 1 000 000 points of X, Y and a symmetric Y error
// with full double precision (the longest texts the editor writes). Opening and an untouched OK on
// 100 000 points should each stay well under a second.
#include "app/controls/dataeditor.h"
#include "app/dialogs/datadialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

TDataTable &Table(int64_t ACount)
{
    static std::map<int64_t, TDataTable> tables;
    TDataTable &t = tables[ACount];
    if (t.Data.empty()) {
        t.DataCols = TDataCols{dcValX, dcValY, dcErrSY};
        t.Data.resize(size_t(ACount));
        for (int64_t i = 0; i < ACount; ++i) {
            const double x = double(i) * 0.001;
            const double e = 0.01 + 0.001 * std::fabs(std::cos(x));
            t.Data[size_t(i)] = {{x, std::sin(x)}, {0, e}, {0, e}};
        }
        t.Count = int32_t(ACount);
    }
    return t;
}

// Opening: the dialog built, the text written, the window shown and painted once.
void BM_Open(benchmark::State &state)
{
    const TDataTable &t = Table(state.range(0));
    for (auto _ : state) {
        TDataDialog d;
        d.ShowTable(QStringLiteral("c"), true, false, t);
        d.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(d.Editor()->lines());
        state.PauseTiming();
        d.hide();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// OK: the check of every line and the table read back; untouched, the table is not rewritten.
void OkBench(benchmark::State &state, bool AEdit)
{
    const TDataTable &orig = Table(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<TDataDialog>();
        d->ShowTable(QStringLiteral("c"), true, false, orig);
        if (AEdit) {
            d->Editor()->setCursorPosition(0, 0);
            d->Editor()->insert(QStringLiteral("1"));
        }
        TDataTable t = orig;
        bool align = false;
        state.ResumeTiming();
        d->OkButton()->click();
        d->StoreTable(align, t);
        benchmark::DoNotOptimize(t.Data.data());
        state.PauseTiming();
        if (d->result() != QDialog::Accepted || t.Count != orig.Count)
            state.SkipWithError("OK did not close with the table");
        d.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OkUntouched(benchmark::State &state)
{
    OkBench(state, false);
}

void BM_OkEdited(benchmark::State &state)
{
    OkBench(state, true);
}

// A keystroke on the last line of a large table, painted: the editor must stay responsive.
void BM_KeyOnLastLine(benchmark::State &state)
{
    const TDataTable &t = Table(state.range(0));
    TDataDialog d;
    d.ShowTable(QStringLiteral("c"), true, false, t);
    d.show();
    QApplication::processEvents();
    d.Editor()->setCursorPosition(d.Editor()->lines() - 1, 0);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QApplication::sendEvent(d.Editor(), &press);
        QApplication::processEvents();
    }
    if (!d.Editor()->text(d.Editor()->lines() - 1).startsWith(QLatin1Char('1')))
        state.SkipWithError("the key did not reach the editor");
}

} // namespace

BENCHMARK(BM_KeyOnLastLine)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Open)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OkUntouched)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OkEdited)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
