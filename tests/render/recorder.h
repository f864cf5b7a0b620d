// A drawing target that writes every device-level operation as one line of text, so that tests can
// state exactly what the engine sends to a device.
#pragma once

#include "render/sheetplot.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure messages for texts and logs.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

class TRecordingPlot : public TSheetPlot
{
public:
    // Without a paint device the canvas still measures text with real font metrics.
    TRecordingPlot() : TSheetPlot(&FCanvas) {}

    QStringList Log;
    // Also record pen and font changes (off: only figures and texts).
    bool LogState = false;

    void Clear() { Log.clear(); }

    void SetPenWidth(int32_t w) override
    {
        TSheetPlot::SetPenWidth(w);
        if (LogState)
            Log << QStringLiteral("W %1").arg(w);
    }
    void SetLineColor(TColor c) override
    {
        TSheetPlot::SetLineColor(c);
        if (LogState)
            Log << QStringLiteral("LC %1").arg(c);
    }
    void SetFillColor(TColor c) override
    {
        TSheetPlot::SetFillColor(c);
        if (LogState)
            Log << QStringLiteral("FC %1").arg(c);
    }
    void DevMoveTo(TPoint p) override { Log << QStringLiteral("M %1 %2").arg(p.X).arg(p.Y); }
    void DevLineTo(TPoint p) override { Log << QStringLiteral("L %1 %2").arg(p.X).arg(p.Y); }
    void DevCircle(TPoint c, int32_t r, bool filled) override
    {
        Log << QStringLiteral("C %1 %2 %3 %4").arg(c.X).arg(c.Y).arg(r).arg(filled ? "F" : "O");
    }
    void DevSquare(TPoint c, int32_t h, bool filled) override
    {
        Log << QStringLiteral("S %1 %2 %3 %4").arg(c.X).arg(c.Y).arg(h).arg(filled ? "F" : "O");
    }
    void DevPolygon(std::span<const TPoint> points, bool filled) override
    {
        QString s = QStringLiteral("P");
        for (const TPoint &p : points)
            s += QStringLiteral(" %1 %2").arg(p.X).arg(p.Y);
        Log << s + (filled ? " F" : " O");
    }
    void DevFillRect(const TRect &r) override
    {
        Log << QStringLiteral("R %1 %2 %3 %4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
    }
    void DevTextOut(TPoint p, TPoint o, const QString &s) override
    {
        const TFont &f = FCanvas.Font;
        QString style;
        if (f.Style.contains(fsBold))
            style += u'b';
        if (f.Style.contains(fsItalic))
            style += u'i';
        if (f.SymbolCharset)
            style += u's';
        Log << QStringLiteral("T %1 %2 %3 %4 h%5%6 '%7'")
                   .arg(p.X)
                   .arg(p.Y)
                   .arg(o.X)
                   .arg(o.Y)
                   .arg(f.Height)
                   .arg(style.isEmpty() ? QString() : " " + style)
                   .arg(s);
    }
    void DevDrawBitmap(const TRect &r, const QImage &b) override
    {
        Log << QStringLiteral("B %1 %2 %3 %4 %5x%6")
                   .arg(r.Left)
                   .arg(r.Top)
                   .arg(r.Right)
                   .arg(r.Bottom)
                   .arg(b.width())
                   .arg(b.height());
    }

    // Geometry of a metric A4 sheet with 2 cm margins, without a sheet object.
    void InitA4() { InitGeometry(puMetric, {21.0, 29.7}, FRect(2, 2, 2, 2)); }

    TCanvas FCanvas{static_cast<QPaintDevice *>(nullptr)};
};
