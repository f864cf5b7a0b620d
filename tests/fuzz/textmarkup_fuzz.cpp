// The markup of texts (bold, italic, scripts, symbol runs, line breaks) on any characters: split into
// runs, measured and drawn on the recording target and through the EPS writer.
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
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString rest = text, run;
    int32_t kind = 0;
    // Every call takes at least one character, or the text is done.
    for (int guard = 0; !rest.isEmpty() && guard <= text.size(); ++guard)
        TSheetPlot::NextTextRun(rest, run, kind);

    TRecordingPlot plot;
    plot.InitA4();
    plot.MarkupWidth(text);
    plot.MarkupHeight(text);
    plot.PlotText(5, 5, text, alLeftBottom);
    plot.PlotText(5, 5, text, alCenterAll);

    TSheetToPs ps(dir.filePath(QStringLiteral("text.eps")), true, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    ps.InitGeometry(puMetric, {21.0, 29.7}, FRect(2, 2, 2, 2));
    ps.InitSheet(nullptr);
    ps.PlotText(5, 5, text, alLeftBottom);
    ps.Finish();
    return 0;
}
