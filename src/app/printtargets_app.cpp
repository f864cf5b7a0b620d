/*
 * Draws a sheet as SVG, PDF and bitmap for the clipboard, and on a printer. Each route opens a
 * paint device, wraps it in a TCanvas, runs InitSheet, InitPrint and PlotSheet in that order, and
 * ends the canvas before the result is used. Sizes come from the clip rectangle in logical units
 * of 0.1 mm or 0.01 in; a clip with no width or height yields an empty result. SheetMimeData
 * gathers the three formats into one object for the clipboard.
 */
#include "app/printtargets_app.h"

#include "model/sheet.h"
#include "model/translate.h"
#include "version.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSvgGenerator>

#include <cmath>

// The base call comes first, because the family that Qt resolves for the canvas font then replaces
// the name in it. The picture thus names the font found on this system, not the one asked for. An
// empty family leaves the name alone.
void TSheetToClipBoard::SetTextFont(const TPlotFont &Value)
{
    TSheetToPrinter::SetTextFont(Value);
    TFont &f = FPlotCanvas->Font;
    const QString real = QFontInfo(ToQFont(f)).family();
    if (!real.isEmpty())
        f.Name = real;
}

QSizeF ClipPictureSizeMm(TPlotUnit AUnit, const TRect &AClip)
{
    // Millimetres per logical unit: 2100 metric units are 210 mm, 850 inch units are 215.9 mm.
    const double k = AUnit == puMetric ? 0.1 : 0.254;
    return {std::abs(double(AClip.Right) - AClip.Left) * k, std::abs(double(AClip.Top) - AClip.Bottom) * k};
}

namespace {

// The clip window's plot on a device that has begun painting.
void PlotClip(TSheet &ASheet, TCanvas &canvas)
{
    TSheetToClipBoard plot(&canvas);
    plot.InitSheet(&ASheet);
    plot.InitPrint(false);
    plot.PlotSheet(false);
    canvas.Flush();
}

// Absolute values, so the result does not depend on whether Top or Bottom is the larger.
QSize LogicalSize(const TRect &AClip)
{
    return {std::abs(AClip.Right - AClip.Left), std::abs(AClip.Top - AClip.Bottom)};
}

bool Drawable(const TRect &AClip)
{
    const QSize s = LogicalSize(AClip);
    return s.width() > 0 && s.height() > 0;
}

} // namespace

QByteArray ClipboardSvg(TSheet &ASheet, const TRect &AClip)
{
    if (!Drawable(AClip))
        return {};
    const bool inch = ASheet.PlotUnit() == puInch;
    // One pixel of the drawing is one logical unit (0.1 mm or 0.01 in).
    const QSize size = LogicalSize(AClip);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the canvas and then the generator before the buffer is read
        // below.
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        // At 254 dots per inch one pixel is 0.1 mm, at 100 it is 0.01 in, which matches the
        // logical unit of the sheet.
        svg.setResolution(inch ? 100 : 254);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setDescription(QStringLiteral("Tavex %1").arg(TavexVersion()));
        TCanvas canvas(&svg);
        PlotClip(ASheet, canvas);
        canvas.End();
    }
    // The generator gives the size in mm, rounded; state it exactly, an inch sheet in its own unit.
    QString text = QString::fromUtf8(buffer.data());
    // The group captures whatever stands between the tag name and the width, so that the
    // replacement can put it back.
    static const QRegularExpression sizeAttrs(
        QStringLiteral("<svg([^>]*?) width=\"[^\"]*\" height=\"[^\"]*\""));
    // A width of 2100 becomes "210mm" on a metric sheet, and 850 becomes "8.5in" on an inch sheet.
    // The %3 stands twice in the pattern, so one unit argument fills both places.
    const double k = inch ? 0.01 : 0.1;
    const QString attrs = QStringLiteral(" width=\"%1%3\" height=\"%2%3\"")
                              .arg(size.width() * k, 0, 'g', 10)
                              .arg(size.height() * k, 0, 'g', 10)
                              .arg(inch ? QStringLiteral("in") : QStringLiteral("mm"));
    const QRegularExpressionMatch m = sizeAttrs.match(text);
    if (m.hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<svg") + m.captured(1) + attrs);
    return text.toUtf8();
}

QByteArray ClipboardPdf(TSheet &ASheet, const TRect &AClip)
{
    if (!Drawable(AClip))
        return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        // ExactMatch keeps the page at the clip's own size instead of snapping it to a standard
        // size that is nearly the same.
        pdf.setPageSize(QPageSize(ClipPictureSizeMm(ASheet.PlotUnit(), AClip), QPageSize::Millimeter,
                                  QString(), QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(1200);
        pdf.setCreator(QStringLiteral("Tavex %1").arg(TavexVersion()));
        TCanvas canvas(&pdf);
        if (!canvas.Active())
            return {};
        PlotClip(ASheet, canvas);
        canvas.End();
    }
    // Read only after the block has closed the canvas and the writer, when the PDF is complete.
    return buffer.data();
}

QImage ClipboardImage(TSheet &ASheet, const TRect &AClip, int ADpi)
{
    if (!Drawable(AClip))
        return {};
    QImage image = WhitePictureImage(ClipPictureSizeMm(ASheet.PlotUnit(), AClip), ADpi, 2.0e8, 50000);
    // A null image tells SheetMimeData to try the next lower resolution.
    if (image.isNull())
        return {};
    TCanvas canvas(&image);
    PlotClip(ASheet, canvas);
    canvas.End();
    return image;
}

// The caller owns the returned object until it passes it on; the clipboard takes it over in
// CopySheetToClipboard.
QMimeData *SheetMimeData(TSheet &ASheet, const TRect &AClip)
{
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), ClipboardSvg(ASheet, AClip));
    mime->setData(QStringLiteral("application/pdf"), ClipboardPdf(ASheet, AClip));
    // Enough for print quality of a page-sized picture; a huge sheet falls back to fewer dots.
    for (int dpi : {300, 150, 72}) {
        // Each attempt that gets an image draws the sheet anew at that resolution. If none
        // succeeds, the object carries the SVG and PDF data alone.
        const QImage image = ClipboardImage(ASheet, AClip, dpi);
        if (!image.isNull()) {
            mime->setImageData(image);
            break;
        }
    }
    return mime;
}

bool CopySheetToClipboard(TSheet &ASheet, const TRect &AClip, QString &AError)
{
    // Checked before the clipboard is touched, so its former content survives a failed copy.
    if (!Drawable(AClip)) {
        AError = _("The sheet has no area to copy.");
        return false;
    }
    QGuiApplication::clipboard()->setMimeData(SheetMimeData(ASheet, AClip));
    return true;
}

bool PrinterAvailable()
{
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString DefaultPrinterName()
{
    // Without a default the first printer in the list is taken; an empty result means there is
    // none.
    const QString name = QPrinterInfo::defaultPrinterName();
    if (!name.isEmpty())
        return name;
    const QStringList all = QPrinterInfo::availablePrinterNames();
    return all.isEmpty() ? QString() : all.first();
}

QString PrintJobTitle(const QString &ADescription)
{
    const qsizetype dot = ADescription.lastIndexOf(QLatin1Char('.'));
    const qsizetype delim =
        std::max(ADescription.lastIndexOf(QLatin1Char('/')), ADescription.lastIndexOf(QLatin1Char('\\')));
    // Only a dot after the last separator starts an extension: "plot.dat" gives "plot", while
    // "C:\data.v2\plot" stays whole, its dot at 7 being before the separator at 10. With neither,
    // both are -1 and the text is kept.
    return dot > delim ? ADescription.left(dot) : ADescription;
}

bool PrintSheet(QPrinter &APrinter, TSheet &ASheet, const QString &ATitle, QString &AError)
{
    // Orientation, title and page size are set before the canvas is made, since a running job no
    // longer takes such changes.
    APrinter.setPageOrientation(QPageLayout::Portrait);
    APrinter.setDocName(ATitle);
    // Only PDF output gets a page cut to the sheet without margins; another printer keeps the page
    // size and margins it came with.
    if (APrinter.outputFormat() == QPrinter::PdfFormat) {
        const bool inch = ASheet.PlotUnit() == puInch;
        // An inch sheet passes its size in inches, which avoids rounding through millimetres.
        const QSizeF size = inch ? QSizeF(ASheet.Size().Width, ASheet.Size().Height) : SheetPaperMm(ASheet);
        APrinter.setPageSize(QPageSize(size, inch ? QPageSize::Inch : QPageSize::Millimeter, QString(),
                                       QPageSize::ExactMatch));
        APrinter.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    TCanvas canvas(&APrinter);
    // An inactive canvas means that painting could not begin on the printer, so nothing is
    // plotted.
    if (!canvas.Active()) {
        AError = _("The printer could not start the job.");
        return false;
    }
    TSheetToPrinter plot(&canvas);
    plot.InitSheet(&ASheet);
    plot.InitPrint(true);
    plot.PlotSheet(false);
    // Ending the canvas finishes the job, so it follows the whole plot.
    canvas.End();
    return true;
}
