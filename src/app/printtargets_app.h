// The printer and the clipboard as targets of a sheet at its true size. The printer gets the whole
// paper with its margins, the paper's corner on the corner of the printable area; the clipboard gets
// the plot field alone as SVG, PDF and a PNG picture, where other programs paste a vector drawing.
#pragma once

#include "render/printtargets.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

class QMimeData;
class QPrinter;
class TSheet;

// The clipboard target. Texts name the family that really drew them, so that a vector picture
// pasted on another system asks for the same font.
class TSheetToClipBoard : public TSheetToPrinter
{
public:
    using TSheetToPrinter::TSheetToPrinter;
    void SetTextFont(const TPlotFont &Value) override;
};

// The size of a clip window (logical units, Top above Bottom) in millimetres: a logical unit is
// 0.1 mm on metric sheets and 0.01 in on inch sheets.
QSizeF ClipPictureSizeMm(TPlotUnit AUnit, const TRect &AClip);

// The clip window of the sheet (the view window's plot field), its top-left corner at the picture's
// origin, margins left out.
QByteArray ClipboardSvg(TSheet &ASheet, const TRect &AClip);
QByteArray ClipboardPdf(TSheet &ASheet, const TRect &AClip);
// At ADpi pixels per inch, stored in the picture; null when it would be too large.
QImage ClipboardImage(TSheet &ASheet, const TRect &AClip, int ADpi);
// All three, for the clipboard ("image/svg+xml", "application/pdf", the image as PNG).
QMimeData *SheetMimeData(TSheet &ASheet, const TRect &AClip);
// Puts the sheet's clip window on the system clipboard; false (with a reason) for an empty window.
bool CopySheetToClipboard(TSheet &ASheet, const TRect &AClip, QString &AError);

// Whether the system knows a printer at all (printing to a PDF file works without one).
bool PrinterAvailable();
// The system's default printer, else the first one, else empty.
QString DefaultPrinterName();

// The job title of a print: the sheet's description without a trailing extension (from the last
// "." after the last path delimiter).
QString PrintJobTitle(const QString &ADescription);

// Prints the sheet at true size, portrait, as one job named ATitle. A printer writing a PDF file
// gets the sheet's paper without unprintable margins, so the file shows the page as designed.
// False with a reason when the printer cannot start the job.
bool PrintSheet(QPrinter &APrinter, TSheet &ASheet, const QString &ATitle, QString &AError);
