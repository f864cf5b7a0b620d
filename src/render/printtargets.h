// Targets that reproduce a sheet at its true physical size: the page mapping shared by the printer,
// PostScript, PDF and SVG outputs, and thin whole-sheet exports to PDF, SVG and PNG through Qt's
// writers. They differ from the screen only in the device and its mapping; the drawing is the engine's.
#pragma once

#include "render/sheetplot.h"

#include <QSizeF>
#include <QString>

class TSheet;

class TSheetToPrinter : public TSheetPlot
{
public:
    explicit TSheetToPrinter(TCanvas *ACanvas) : TSheetPlot(ACanvas) {}

    // Sets the canvas to 0.1 mm (metric sheets) or 0.01 in (inch sheets) per logical unit, y upward.
    // ShowMargin: the paper's top-left corner lands on the device's top-left corner; otherwise the
    // plot field's top-left corner does and the margins are cut off. Call after InitSheet.
    void InitPrint(bool ShowMargin);
};

// The paper of the sheet in millimetres (width, height).
QSizeF SheetPaperMm(const TSheet &ASheet);

// Whole-sheet exports. Each replaces AFileName only when the new file was written completely; on
// failure the file stays as it was and AError holds the program's message.
bool ExportSheetPdf(TSheet &ASheet, const QString &AFileName, QString &AError);
// Width and height in mm (metric sheets) or in (inch sheets); texts name installed font families.
bool ExportSheetSvg(TSheet &ASheet, const QString &AFileName, QString &AError);
// The paper at ADpi pixels per inch with that resolution stored in the file.
bool ExportSheetPng(TSheet &ASheet, const QString &AFileName, int ADpi, QString &AError);
// The picture of the PNG export; a null image when it would be too large to allocate.
QImage RenderSheetImage(TSheet &ASheet, int ADpi);
// A white picture of AMm at ADpi with that resolution stored; a null image when it would have more
// than AMaxPixels pixels or a side longer than AMaxSide.
QImage WhitePictureImage(const QSizeF &AMm, int ADpi, double AMaxPixels, double AMaxSide);
