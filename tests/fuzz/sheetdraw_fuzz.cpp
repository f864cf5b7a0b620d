// A fuzzed sheet document drawn through the whole engine: onto the recording target and through the
// EPS writer, so that hostile areas, undefined limits and huge counts reach the drawing code.
#include "fuzzsheet.h"
#include "render/pstarget.h"
#include "render/recorder.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Text metrics need a GUI application, not a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    SilenceSheetRun();
    TSheet sheet;
    if (!sheet.LoadFromStream(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))))
        return 0;
    {
        TRecordingPlot plot;
        plot.InitSheet(&sheet);
        plot.PlotSheet(false);
    }
    sheet.ResetCharts();
    QString error;
    ExportSheetEps(sheet, FuzzFolder().filePath(QStringLiteral("out.eps")), error,
                   QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    return 0;
}
