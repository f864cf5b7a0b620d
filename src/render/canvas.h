// A small drawing canvas over QPainter with the state model the drawing engine is written against:
// a pen, a brush and a font that are plain values changed between calls, a current point for
// MoveTo/LineTo, and a mapping from integer logical units to the pixels of the paint device.
// Works on every QPaintDevice: QImage, QPdfWriter, QSvgGenerator, a printer or a widget.
#pragma once

#include "model/types.h"

#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class QPainter;
class QPaintDevice;

// A coordinate or length to whole device units: halves to even (the default rounding mode), non-finite
// values to 0, and huge ones held inside 32 bits so that no later sum or cast overflows.
inline int32_t RoundDevice(double v)
{
    if (!std::isfinite(v))
        return 0;
    return int32_t(std::clamp(std::nearbyint(v), -2147483647.0, 2147483647.0));
}

// Integer points and rectangles in logical units. Rectangles of the engine have Top above Bottom
// (Top > Bottom numerically, y upward); the canvas accepts either order.
struct TPoint
{
    int32_t X = 0, Y = 0;
    bool operator==(const TPoint &) const = default;
};

struct TRect
{
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TRect &) const = default;
};

enum TPenStyle { psSolid, psDash, psDot };
// pmNotXor inverts what lies under the figure, so drawing it twice restores the picture.
enum TPenMode { pmCopy, pmNotXor };
enum TBrushStyle { bsSolid, bsClear };
enum TBkMode { bkTransparent, bkOpaque };

struct TPen
{
    TColor Color = clBlack;
    // Logical units; 0 and 1 both give the thinnest line the device can show.
    int32_t Width = 1;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    bool operator==(const TPen &) const = default;
};

struct TBrush
{
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
    bool operator==(const TBrush &) const = default;
};

struct TFont
{
    QString Name = QStringLiteral("Arial");
    // Negative: character height in logical units; positive: height of the whole text cell.
    int32_t Height = -12;
    TFontStyles Style;
    TColor Color = clBlack;
    // Tenths of a degree, clockwise as seen on the page; the text turns about the top-left corner of
    // its cell.
    int32_t Orientation = 0;
    // Chooses a generic family when Name is not installed.
    TFontType Type = ftSwiss;
    // The text is written in the classic Symbol font encoding ("a" is alpha) and is shown with the
    // Unicode characters of those symbols in this font.
    bool SymbolCharset = false;
    bool operator==(const TFont &) const = default;
};

QColor ToQColor(TColor c);
TColor FromQColor(const QColor &c);

// Classic Symbol font encoding to Unicode (Greek letters, operators, arrows); characters without a
// counterpart are kept.
QChar SymbolCharToUnicode(QChar c);
QString SymbolToUnicode(const QString &text);
// The other way: the code of a character in the classic Symbol font encoding (λ is "l", ≤ is 0xA3),
// 0 when that font does not have it. Characters that keep their code there (digits, "+") map to
// themselves.
uint8_t UnicodeToSymbolChar(QChar c);

// The Qt font for a canvas font whose character height is |Height| pixels of the painter's
// logical space. Hinting is off so that measured widths do not depend on the device.
QFont ToQFont(const TFont &font);

class TCanvas
{
public:
    // Paints on the device with a painter of its own, ended by the destructor (or End).
    explicit TCanvas(QPaintDevice *device);
    // Paints with a painter that the caller has begun and keeps owning.
    explicit TCanvas(QPainter *painter);
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    // Drawing state, read at every operation.
    TPen Pen;
    TBrush Brush;
    TFont Font;

    // For drawing beside the canvas: call Flush before; the canvas sets its pen anew afterwards.
    QPainter *Painter() const
    {
        FPenValid = false;
        return FPainter;
    }
    QPaintDevice *Device() const;
    bool Active() const;
    // Writes out a polyline still being collected; call before drawing on the painter directly.
    void Flush();
    // Flushes and ends the own painter; later drawing calls do nothing.
    void End();

    void SetBkMode(TBkMode mode) { FBkMode = mode; }
    TBkMode BkMode() const { return FBkMode; }
    void SetAntialiasing(bool on);

    // Mapping from logical units to device pixels.
    // Logical units are device pixels, y downward.
    void SetMapModeText();
    // Window rectangle onto viewport rectangle, one scale for both axes (the smaller one), the signs of
    // the extents kept: a negative y extent turns an upward logical y into the downward pixel y.
    void SetMapModeIsotropic(TPoint windowOrg, TPoint windowExt, TPoint viewportOrg, TPoint viewportExt);
    // 0.1 mm (metric) or 0.01 in per logical unit at the device's resolution, y upward; windowOrg is the
    // logical point at the device's top-left corner.
    void SetMapModeFixed(bool metric, TPoint windowOrg);
    // AScale pixels per logical unit on both axes, y upward; windowOrg is the logical point at the
    // device's top-left corner. Neither is rounded, so a view can sit between whole units.
    void SetMapModeScaled(QPointF windowOrg, double AScale);
    const QTransform &Mapping() const { return FMapping; }
    QPointF LogicalToDevice(QPointF p) const;
    QPointF DeviceToLogical(QPointF p) const;
    TPoint LPtoDP(TPoint p) const;
    TPoint DPtoLP(TPoint p) const;

    // Lines: LineTo draws from the current point and makes its end the current point.
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    TPoint PenPos() const { return FPenPos; }
    // Closed polygon, filled with the brush and outlined with the pen.
    void Polygon(std::span<const TPoint> points);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // Brush only, no outline.
    void FillRect(const TRect &r);
    // The image upright, stretched to the rectangle.
    void StretchDraw(const TRect &r, const QImage &image);
    // The figure that draw paints about the logical origin (within reach logical units of it, pen
    // included), once at every point, in order. On a raster device the figure is painted once for each
    // quarter-pixel offset into a small picture that is then copied, which is many times faster than
    // painting it anew for marks by the million. False, with nothing drawn, where a copy would not look
    // like the figure painted in place: vector devices, turned pictures, inverting pens, large figures.
    // Afterwards the pen and brush are those that draw left.
    bool DrawStamped(std::span<const TPoint> points, int32_t reach,
                     const std::function<void(TCanvas &)> &draw);

    // The top-left corner of the text cell lies at (x, y).
    void TextOut(int32_t x, int32_t y, const QString &text);
    // Advance of the text in the current font, logical units.
    double TextWidthF(const QString &text) const;
    int32_t TextWidth(const QString &text) const;
    // Height of the text cell (ascent + descent), logical units.
    int32_t TextHeight(const QString &text) const;
    double Ascent() const;
    // Extra width of synthesised bold or italic glyphs; outline fonts have none.
    int32_t Overhang() const { return 0; }

    // Colour under a logical point; clNone when the device cannot be read back (only images can).
    TColor Pixel(int32_t x, int32_t y);

private:
    void Init();
    void SetMapping(const QTransform &t);
    void ApplyPen(const TPen &pen);
    // Width of the line a pen draws, in logical units (at least one device pixel).
    double PenWidthLogical(const TPen &pen) const;
    // The part of the logical plane that the device shows, after a change of mapping.
    void UpdateView();
    // Whether a figure with this logical bounding box can touch the device at all.
    bool Shows(const QRectF &r) const;
    void ApplyBrush(bool fill);
    bool NotXorPossible() const;
    QString ShownText(const QString &text) const;
    QFont CurrentQFont() const;

    std::unique_ptr<QPainter> FOwnPainter;
    QPainter *FPainter = nullptr;
    // The painter's own transform when the canvas was made (a widget may draw the page offset);
    // the mapping applies on top of it.
    QTransform FBase;
    QTransform FMapping;
    QRectF FView;
    // The pen last given to the painter; valid until something else changed the painter's state.
    mutable bool FPenValid = false;
    TPen FAppliedPen;
    mutable TFont FFontKey;
    mutable QFont FQFont;
    mutable bool FFontValid = false;
    TPoint FPenPos;
    TBkMode FBkMode = bkOpaque;
    bool FAntialias = true;
    // Consecutive LineTo calls become one polyline, drawn with one pen (joins, speed).
    QPolygonF FPolyline;
    TPen FPolyPen;
};
