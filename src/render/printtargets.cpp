/*
 * Draws a sheet at true size for PDF, SVG and PNG files, or into an image in memory. Each export
 * sets up a canvas on its device, runs PlotOn and ends the canvas before the result is used. Files
 * go through QSaveFile, so an existing file is replaced only when Commit succeeds. Failures come
 * back as false with a message in AError, or as a null image.
 */
#include "render/printtargets.h"

#include "model/sheet.h"
#include "model/translate.h"
#include "version.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cmath>

// Sets the fixed scale for the sheet's unit and the device origin. With the margin shown, the
// origin lies at the left edge, one print field height down; otherwise it comes from the sheet
// field's left and top.
void TSheetToPrinter::InitPrint(bool ShowMargin)
{
    const TPoint origin =
        ShowMargin ? TPoint{0, PrintField.Height} : TPoint{FSheetField.Left, FSheetField.Top};
    FPlotCanvas->SetMapModeFixed(FUnit == puMetric, origin);
}

QSizeF SheetPaperMm(const TSheet &ASheet)
{
    // Metric sheets are measured in centimetres, others in inches: a metric 21 by 29.7 sheet gives
    // 210 by 297 mm.
    const double k = ASheet.PlotUnit() == puMetric ? 10.0 : 25.4;
    return {ASheet.Size().Width * k, ASheet.Size().Height * k};
}

namespace {

QString WriteError(const QString &AFileName, const QString &reason)
{
    return _("Error writing file: ") + AFileName +
           (reason.isEmpty() ? QString() : QStringLiteral("\n") + reason);
}

// Draws the whole sheet at true size on a device that has begun painting.
void PlotOn(TSheet &ASheet, TSheetToPrinter &plot)
{
    // The order matters: InitSheet passes on unit, size and margins, InitPrint then sets the
    // mapping, and only after that can PlotSheet draw. Flush comes last, while the canvas is still
    // active.
    plot.InitSheet(&ASheet);
    plot.InitPrint(true);
    plot.PlotSheet(false);
    plot.PlotCanvas()->Flush();
}

// QSaveFile writes to a temporary file and renames it here. Callers that return earlier never get
// here, and their partial output is dropped.
bool Commit(QSaveFile &file, const QString &AFileName, QString &AError)
{
    if (!file.commit()) {
        AError = WriteError(AFileName, file.errorString());
        return false;
    }
    return true;
}

// The SVG writer puts the requested family into the file, which may not exist on the reader's
// system either; the family that actually drew the text on this system is the better promise.
class TSheetToSvg final : public TSheetToPrinter
{
public:
    using TSheetToPrinter::TSheetToPrinter;

    void SetTextFont(const TPlotFont &Value) override
    {
        // The base call goes first, since the family is looked up from the canvas font and then
        // replaced in it. Only the name changes.
        TSheetToPrinter::SetTextFont(Value);
        TFont &f = FPlotCanvas->Font;
        const QString real = QFontInfo(ToQFont(f)).family();
        if (!real.isEmpty())
            f.Name = real;
    }
};

} // namespace

bool ExportSheetPdf(TSheet &ASheet, const QString &AFileName, QString &AError)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly)) {
        AError = WriteError(AFileName, file.errorString());
        return false;
    }
    {
        // Writer and canvas live in this block so that both are finished with the file before it
        // is committed.
        QPdfWriter pdf(&file);
        const bool inch = ASheet.PlotUnit() == puInch;
        const QSizeF size = inch ? QSizeF(ASheet.Size().Width, ASheet.Size().Height) : SheetPaperMm(ASheet);
        // ExactMatch keeps Qt from swapping the sheet's size for a similar standard one. The page
        // margins are zero because PlotOn already draws the sheet with its own margin.
        pdf.setPageSize(QPageSize(size, inch ? QPageSize::Inch : QPageSize::Millimeter, QString(),
                                  QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(1200);
        pdf.setCreator(QStringLiteral("Tavex %1").arg(TavexVersion()));
        pdf.setTitle(QFileInfo(AFileName).fileName());
        TCanvas canvas(&pdf);
        if (!canvas.Active()) {
            // Marks the file as cancelled, so what the writer may have put out cannot replace an
            // existing file.
            file.cancelWriting();
            AError = WriteError(AFileName, QString());
            return false;
        }
        TSheetToPrinter plot(&canvas);
        PlotOn(ASheet, plot);
        canvas.End();
    }
    return Commit(file, AFileName, AError);
}

bool ExportSheetSvg(TSheet &ASheet, const QString &AFileName, QString &AError)
{
    const bool inch = ASheet.PlotUnit() == puInch;
    // One pixel of the drawing is one device unit (0.1 mm or 0.01 in).
    const int dpi = inch ? 100 : 254;
    // A metric width of 21 gives 2100 pixels, which at 254 dpi are 210 mm; 8.5 inches give 850
    // pixels at 100 dpi.
    const QSize size(int(std::lround(ASheet.Size().Width * 100)),
                     int(std::lround(ASheet.Size().Height * 100)));
    // The drawing goes to memory first because its size attributes are rewritten before anything
    // reaches the file.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setResolution(dpi);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QFileInfo(AFileName).fileName());
        svg.setDescription(QStringLiteral("Tavex %1").arg(TavexVersion()));
        TCanvas canvas(&svg);
        TSheetToSvg plot(&canvas);
        PlotOn(ASheet, plot);
        canvas.End();
    }
    // Read after the block, as QSvgGenerator writes its document when painting ends.
    QByteArray data = buffer.data();
    // The generator states the size in mm; an inch sheet keeps its own unit.
    static const QRegularExpression sizeAttrs(
        QStringLiteral("<svg([^>]*?) width=\"[^\"]*\" height=\"[^\"]*\""));
    const QString unitText = inch ? QStringLiteral("in") : QStringLiteral("mm");
    const double k = inch ? 1.0 : 10.0;
    const QString attrs = QStringLiteral(" width=\"%1%3\" height=\"%2%3\"")
                              .arg(ASheet.Size().Width * k, 0, 'g', 10)
                              .arg(ASheet.Size().Height * k, 0, 'g', 10)
                              .arg(unitText);
    QString text = QString::fromUtf8(data);
    // Replaces the size in the first svg tag and keeps the attributes before it through
    // captured(1). Without a match the text stays as generated. A 21 by 29.7 metric sheet gets
    // width 210mm and height 297mm.
    const QRegularExpressionMatch m = sizeAttrs.match(text);
    if (m.hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("<svg") + m.captured(1) + attrs);
    data = text.toUtf8();

    QSaveFile file(AFileName);
    // A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        AError = WriteError(AFileName, file.errorString());
        return false;
    }
    return Commit(file, AFileName, AError);
}

// Returns a null image for a resolution of zero or less, a side under one pixel, or a size beyond
// the limits. A 210 by 297 mm sheet at 300 dpi becomes 2480 by 3508 pixels.
QImage WhitePictureImage(const QSizeF &AMm, int ADpi, double AMaxPixels, double AMaxSide)
{
    if (ADpi <= 0)
        return {};
    const double w = std::round(AMm.width() / 25.4 * ADpi), h = std::round(AMm.height() / 25.4 * ADpi);
    // Checked in doubles before the casts to int, so a huge size cannot overflow. The negated
    // comparison also rejects NaN.
    if (!(w >= 1 && h >= 1) || w * h > AMaxPixels || w > AMaxSide || h > AMaxSide)
        return {};
    QImage image(int(w), int(h), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Qt stores the resolution in dots per metre: 300 dpi become 11811. A saved PNG carries it, so
    // the picture keeps its true size.
    const int dpm = int(std::lround(ADpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    return image;
}

QImage RenderSheetImage(TSheet &ASheet, int ADpi)
{
    // Beyond this QImage cannot address the pixels (and the memory would be gigabytes). The margins
    // lie outside the sheet's background: white paper.
    QImage image = WhitePictureImage(SheetPaperMm(ASheet), ADpi, 1.0e9, 100000);
    if (image.isNull())
        return {};
    {
        // The canvas must be gone before the image is handed out, as it paints directly into it.
        TCanvas canvas(&image);
        TSheetToPrinter plot(&canvas);
        PlotOn(ASheet, plot);
        canvas.End();
    }
    return image;
}

bool ExportSheetPng(TSheet &ASheet, const QString &AFileName, int ADpi, QString &AError)
{
    // Rendered before the file is opened, so a picture that cannot be made touches no file.
    const QImage image = RenderSheetImage(ASheet, ADpi);
    if (image.isNull()) {
        AError = WriteError(AFileName, _("The picture is too large."));
        return false;
    }
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG")) {
        AError = WriteError(AFileName, file.errorString());
        return false;
    }
    return Commit(file, AFileName, AError);
}
