#include "render/canvas.h"

#include "render/fonttype.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

QColor ToQColor(TColor c)
{
    if (c < 0)
        return QColor(Qt::transparent);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TColor FromQColor(const QColor &c)
{
    if (!c.isValid() || c.alpha() == 0)
        return clNone;
    return TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QChar SymbolCharToUnicode(QChar c)
{
    // Letters a..z and A..Z of the Symbol encoding, in alphabetical order of the Latin letter.
    static const char16_t lower[26] = {u'α', u'β', u'χ', u'δ', u'ε', u'φ', u'γ', u'η', u'ι',
                                       u'ϕ', u'κ', u'λ', u'μ', u'ν', u'ο', u'π', u'θ', u'ρ',
                                       u'σ', u'τ', u'υ', u'ϖ', u'ω', u'ξ', u'ψ', u'ζ'};
    static const char16_t upper[26] = {u'Α', u'Β', u'Χ', u'Δ', u'Ε', u'Φ', u'Γ', u'Η', u'Ι',
                                       u'ϑ', u'Κ', u'Λ', u'Μ', u'Ν', u'Ο', u'Π', u'Θ', u'Ρ',
                                       u'Σ', u'Τ', u'Υ', u'ς', u'Ω', u'Ξ', u'Ψ', u'Ζ'};
    // 0xA0..0xFF of the Symbol encoding; 0 keeps the character.
    static const char16_t high[96] = {
        0,         u'ϒ',      u'′',      u'≤',      u'⁄',      u'∞',      u'ƒ',      u'♣',      // A0
        u'♦',      u'♥',      u'♠',      u'↔',      u'←',      u'↑',      u'→',      u'↓',      // A8
        u'°',      u'±',      u'″',      u'≥',      u'×',      u'∝',      u'∂',      u'•',      // B0
        u'÷',      u'≠',      u'≡',      u'≈',      u'…',      u'\u23D0', u'\u23AF', u'↵',      // B8
        u'ℵ',      u'ℑ',      u'ℜ',      u'℘',      u'⊗',      u'⊕',      u'∅',      u'∩',      // C0
        u'∪',      u'⊃',      u'⊇',      u'⊄',      u'⊂',      u'⊆',      u'∈',      u'∉',      // C8
        u'∠',      u'∇',      u'®',      u'©',      u'™',      u'∏',      u'√',      u'⋅',      // D0
        u'¬',      u'∧',      u'∨',      u'⇔',      u'⇐',      u'⇑',      u'⇒',      u'⇓',      // D8
        u'◊',      u'〈',     u'®',      u'©',      u'™',      u'∑',      u'\u239B', u'\u239C', // E0
        u'\u239D', u'\u23A1', u'\u23A2', u'\u23A3', u'\u23A7', u'\u23A8', u'\u23A9', u'\u23AA', // E8
        0,         u'〉',     u'∫',      u'⌠',      u'\u23AE', u'⌡',      u'\u239E', u'\u239F', // F0
        u'\u23A0', u'\u23A4', u'\u23A5', u'\u23A6', u'\u23AB', u'\u23AC', u'\u23AD', 0,         // F8
    };
    const char16_t u = c.unicode();
    if (u >= u'a' && u <= u'z')
        return QChar(lower[u - u'a']);
    if (u >= u'A' && u <= u'Z')
        return QChar(upper[u - u'A']);
    if (u >= 0xA0 && u <= 0xFF)
        return high[u - 0xA0] ? QChar(high[u - 0xA0]) : c;
    switch (u) {
    case u'"':
        return QChar(u'∀');
    case u'$':
        return QChar(u'∃');
    case u'\'':
        return QChar(u'∋');
    case u'*':
        return QChar(u'∗');
    case u'-':
        return QChar(u'−');
    case u'@':
        return QChar(u'≅');
    case u'\\':
        return QChar(u'∴');
    case u'^':
        return QChar(u'⊥');
    case u'~':
        return QChar(u'∼');
    default:
        return c;
    }
}

QString SymbolToUnicode(const QString &text)
{
    QString s = text;
    for (QChar &c : s)
        c = SymbolCharToUnicode(c);
    return s;
}

uint8_t UnicodeToSymbolChar(QChar c)
{
    // The inverse of the table above, built once; the first code of a character wins (the registered
    // sign is both serif and sans serif there).
    static const std::unordered_map<char16_t, uint8_t> codes = [] {
        std::unordered_map<char16_t, uint8_t> m;
        for (int b = 0x20; b <= 0xFE; ++b) {
            if (b == 0x7F || (b >= 0x80 && b < 0xA0))
                continue;
            m.emplace(SymbolCharToUnicode(QChar(b)).unicode(), uint8_t(b));
        }
        // Characters that look the same as one of the font's: the Ohm and increment signs, the micro
        // sign, the mathematical angle brackets.
        m.emplace(u'\u2126', uint8_t('W'));
        m.emplace(u'\u2206', uint8_t('D'));
        m.emplace(u'\u00B5', uint8_t('m'));
        m.emplace(u'\u27E8', uint8_t(0xE1));
        m.emplace(u'\u27E9', uint8_t(0xF1));
        m.emplace(u'\u2329', uint8_t(0xE1));
        m.emplace(u'\u232A', uint8_t(0xF1));
        return m;
    }();
    const auto it = codes.find(c.unicode());
    return it == codes.end() ? 0 : it->second;
}

namespace {

constexpr int MaxPixelSize = 200000;
// Larger figures are cheap enough to paint one by one, and a copy of them would cost memory.
constexpr double MaxStampReach = 64;

// Texts set in the classic symbol face are shown through the Unicode mapping in an ordinary face.
bool IsSymbolFace(const QString &name)
{
    return name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

QFont BaseQFont(const TFont &font, int pixelSize)
{
    // A classic family that is missing here is drawn in a face with its character widths, so that a
    // text measures the same on every system that has one, whatever the font configuration says.
    const QString family =
        IsSymbolFace(font.Name) ? FontTypeGenericFamily(font.Type) : DrawingFontFamily(font.Name);
    QFont f(family);
    f.setStyleHint(FontTypeStyleHint(font.Type));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPixelSize(std::clamp(pixelSize, 1, MaxPixelSize));
    f.setBold(font.Style.contains(fsBold));
    f.setItalic(font.Style.contains(fsItalic));
    f.setUnderline(font.Style.contains(fsUnderline));
    f.setStrikeOut(font.Style.contains(fsStrikeOut));
    return f;
}

} // namespace

QFont ToQFont(const TFont &font)
{
    if (font.Height <= 0)
        return BaseQFont(font, int(std::min<int64_t>(-int64_t(font.Height), MaxPixelSize)));
    // A positive height is the cell height; find the character height that gives it.
    QFont probe = BaseQFont(font, 100);
    QFontMetricsF fm(probe);
    const double cell = fm.ascent() + fm.descent();
    const double px = cell > 0 ? font.Height * 100.0 / cell : font.Height;
    return BaseQFont(font, int(std::lround(std::min<double>(px, MaxPixelSize))));
}

TCanvas::TCanvas(QPaintDevice *device) : FOwnPainter(std::make_unique<QPainter>())
{
    FPainter = FOwnPainter.get();
    if (device)
        FPainter->begin(device);
    Init();
}

TCanvas::TCanvas(QPainter *painter) : FPainter(painter)
{
    Init();
}

TCanvas::~TCanvas()
{
    End();
}

void TCanvas::Init()
{
    if (FPainter && FPainter->isActive())
        FBase = FPainter->worldTransform();
    SetAntialiasing(true);
    UpdateView();
}

void TCanvas::UpdateView()
{
    FPenValid = false;
    FView = QRectF();
    QPaintDevice *d = Device();
    if (!d || d->width() <= 0 || d->height() <= 0)
        return;
    // Only raster devices show exactly their pixel rectangle; a vector device may have a view box of
    // its own, and there nothing is left out.
    const int type = d->devType();
    if (type != QInternal::Image && type != QInternal::Pixmap && type != QInternal::Widget)
        return;
    bool invertible = false;
    const QTransform inv = (FMapping * FBase).inverted(&invertible);
    if (invertible)
        FView = inv.mapRect(QRectF(0, 0, d->width(), d->height()));
}

bool TCanvas::Shows(const QRectF &r) const
{
    if (FView.isNull())
        return true;
    // Room for the pen and a pixel of antialiasing.
    const double m = std::max<double>(Pen.Width, 0) + (FView.width() / std::max(1, Device()->width())) * 2;
    return r.adjusted(-m, -m, m, m).intersects(FView);
}

QPaintDevice *TCanvas::Device() const
{
    return FPainter ? FPainter->device() : nullptr;
}

bool TCanvas::Active() const
{
    return FPainter && FPainter->isActive();
}

void TCanvas::End()
{
    if (!Active())
        return;
    Flush();
    if (FOwnPainter)
        FOwnPainter->end();
}

void TCanvas::SetAntialiasing(bool on)
{
    FAntialias = on;
    FPenValid = false;
    if (Active()) {
        FPainter->setRenderHint(QPainter::Antialiasing, on);
        FPainter->setRenderHint(QPainter::TextAntialiasing, on);
        FPainter->setRenderHint(QPainter::SmoothPixmapTransform, on);
    }
}

// ---------------------------------------------------------------------------------------------
// Mapping

void TCanvas::SetMapping(const QTransform &t)
{
    Flush();
    FMapping = t;
    UpdateView();
}

void TCanvas::SetMapModeText()
{
    SetMapping(QTransform());
}

void TCanvas::SetMapModeIsotropic(TPoint windowOrg, TPoint windowExt, TPoint viewportOrg, TPoint viewportExt)
{
    auto ratio = [](int32_t v, int32_t w) { return w == 0 ? 1.0 : double(v) / double(w); };
    const double rx = ratio(viewportExt.X, windowExt.X);
    const double ry = ratio(viewportExt.Y, windowExt.Y);
    double s = std::min(std::fabs(rx), std::fabs(ry));
    if (s == 0 || !std::isfinite(s))
        s = 1;
    const double sx = rx < 0 ? -s : s;
    const double sy = ry < 0 ? -s : s;
    SetMapping(QTransform(sx, 0, 0, sy, viewportOrg.X - windowOrg.X * sx, viewportOrg.Y - windowOrg.Y * sy));
}

void TCanvas::SetMapModeFixed(bool metric, TPoint windowOrg)
{
    double dpiX = 96, dpiY = 96;
    if (QPaintDevice *d = Device()) {
        dpiX = d->logicalDpiX();
        dpiY = d->logicalDpiY();
    }
    const double per = metric ? 254.0 : 100.0; // logical units per inch
    const double sx = dpiX / per, sy = -dpiY / per;
    SetMapping(QTransform(sx, 0, 0, sy, -windowOrg.X * sx, -windowOrg.Y * sy));
}

void TCanvas::SetMapModeScaled(QPointF windowOrg, double AScale)
{
    if (!(AScale > 0) || !std::isfinite(AScale))
        AScale = 1;
    SetMapping(QTransform(AScale, 0, 0, -AScale, -windowOrg.x() * AScale, windowOrg.y() * AScale));
}

QPointF TCanvas::LogicalToDevice(QPointF p) const
{
    return FMapping.map(p);
}

QPointF TCanvas::DeviceToLogical(QPointF p) const
{
    bool invertible = false;
    const QTransform inv = FMapping.inverted(&invertible);
    return invertible ? inv.map(p) : p;
}

TPoint TCanvas::LPtoDP(TPoint p) const
{
    const QPointF d = LogicalToDevice(QPointF(p.X, p.Y));
    return {RoundDevice(d.x()), RoundDevice(d.y())};
}

TPoint TCanvas::DPtoLP(TPoint p) const
{
    const QPointF l = DeviceToLogical(QPointF(p.X, p.Y));
    return {RoundDevice(l.x()), RoundDevice(l.y())};
}

// ---------------------------------------------------------------------------------------------
// Painter state

bool TCanvas::NotXorPossible() const
{
    return FPainter->paintEngine() && FPainter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

double TCanvas::PenWidthLogical(const TPen &pen) const
{
    const double scale = std::sqrt(std::fabs((FMapping * FBase).determinant()));
    const double onePixel = scale > 0 ? 1 / scale : 1;
    return pen.Width <= 1 || pen.Width * scale < 1 ? onePixel : pen.Width;
}

void TCanvas::ApplyPen(const TPen &pen)
{
    // Marks come by the million: the painter state is only touched when the pen changes.
    if (FPenValid && pen == FAppliedPen)
        return;
    FPenValid = true;
    FAppliedPen = pen;
    FPainter->setWorldTransform(FMapping * FBase);
    const double scale = std::sqrt(std::fabs((FMapping * FBase).determinant()));
    QPen qp(ToQColor(pen.Color));
    if (pen.Width <= 1 || pen.Width * scale < 1) {
        // The thinnest line of the device, whatever the mapping.
        qp.setCosmetic(true);
        qp.setWidthF(pen.Width <= 0 ? 0 : 1);
    } else {
        qp.setWidthF(pen.Width);
    }
    qp.setCapStyle(Qt::RoundCap);
    qp.setJoinStyle(Qt::RoundJoin);
    switch (pen.Style) {
    case psSolid:
        qp.setStyle(Qt::SolidLine);
        break;
    case psDash:
        qp.setStyle(Qt::DashLine);
        qp.setCapStyle(Qt::FlatCap);
        break;
    case psDot:
        qp.setStyle(Qt::DotLine);
        qp.setCapStyle(Qt::FlatCap);
        break;
    }
    if (pen.Color < 0)
        qp = QPen(Qt::NoPen);
    FPainter->setPen(qp);
    const bool xorMode = pen.Mode == pmNotXor && NotXorPossible();
    FPainter->setCompositionMode(xorMode ? QPainter::RasterOp_NotSourceXorDestination
                                         : QPainter::CompositionMode_SourceOver);
    // Partial coverage would not cancel out when the figure is drawn a second time.
    FPainter->setRenderHint(QPainter::Antialiasing, FAntialias && !xorMode);
}

void TCanvas::ApplyBrush(bool fill)
{
    if (fill && Brush.Style == bsSolid && Brush.Color >= 0)
        FPainter->setBrush(ToQColor(Brush.Color));
    else
        FPainter->setBrush(Qt::NoBrush);
}

// ---------------------------------------------------------------------------------------------
// Lines and shapes

void TCanvas::Flush()
{
    if (FPolyline.size() >= 2 && Active()) {
        ApplyPen(FPolyPen);
        FPainter->setBrush(Qt::NoBrush);
        // A wide pen strokes a polyline into one outline whose every scanline crosses all of its
        // edges, so a long dense zigzag costs far more than the same segments drawn one by one, which
        // look the same with round caps.
        if (FPolyline.size() <= 64 || FPainter->pen().isCosmetic() || FPolyPen.Style != psSolid ||
            FPolyPen.Mode != pmCopy) {
            FPainter->drawPolyline(FPolyline);
        } else {
            QList<QLineF> lines;
            lines.reserve(FPolyline.size() - 1);
            for (qsizetype i = 1; i < FPolyline.size(); ++i)
                lines.append(QLineF(FPolyline[i - 1], FPolyline[i]));
            FPainter->drawLines(lines);
        }
    }
    FPolyline.clear();
}

void TCanvas::MoveTo(int32_t x, int32_t y)
{
    Flush();
    FPenPos = {x, y};
}

void TCanvas::LineTo(int32_t x, int32_t y)
{
    if (FPolyline.isEmpty() || !(FPolyPen == Pen)) {
        Flush();
        FPolyPen = Pen;
        FPolyline << QPointF(FPenPos.X, FPenPos.Y);
    }
    // A segment of length zero shows nothing, as the end point of a line is not painted.
    if (TPoint{x, y} != FPenPos)
        FPolyline << QPointF(x, y);
    FPenPos = {x, y};
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    Flush();
    if (!Active() || points.empty())
        return;
    QPolygonF poly;
    poly.reserve(qsizetype(points.size()));
    for (const TPoint &p : points)
        poly << QPointF(p.X, p.Y);
    ApplyPen(Pen);
    ApplyBrush(true);
    if (Shows(poly.boundingRect()))
        FPainter->drawPolygon(poly);
}

static QRectF NormRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized();
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Flush();
    if (!Active())
        return;
    const QRectF r = NormRect(x1, y1, x2, y2);
    if (!Shows(r))
        return;
    const bool plainPen = Pen.Color >= 0 && Pen.Style == psSolid && Pen.Mode == pmCopy;
    const bool filled = Brush.Style == bsSolid && Brush.Color >= 0;
    const bool widePen = Pen.Width > 1 && PenWidthLogical(Pen) == Pen.Width;
    if (plainPen && r.width() == r.height() && (widePen || (filled && Brush.Color == Pen.Color))) {
        // The outline of a circle is a ring: filling shapes instead of stroking a wide outline gives
        // the same picture for a fraction of the work, which matters for marks by the million.
        const double half = 0.5 * PenWidthLogical(Pen);
        const QRectF outer = r.adjusted(-half, -half, half, half);
        ApplyPen(TPen{clNone, 0, psSolid, pmCopy});
        FPainter->setBrush(ToQColor(Pen.Color));
        if (filled && Brush.Color == Pen.Color) {
            FPainter->drawEllipse(outer);
            return;
        }
        if (filled) {
            FPainter->setBrush(ToQColor(Brush.Color));
            FPainter->drawEllipse(r);
            FPainter->setBrush(ToQColor(Pen.Color));
        }
        QPainterPath ring;
        ring.addEllipse(outer);
        if (r.width() > 2 * half)
            ring.addEllipse(r.adjusted(half, half, -half, -half));
        FPainter->drawPath(ring);
        return;
    }
    ApplyPen(Pen);
    ApplyBrush(true);
    FPainter->drawEllipse(r);
}

void TCanvas::Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    Flush();
    if (!Active())
        return;
    const QRectF r = NormRect(x1, y1, x2, y2);
    if (!Shows(r))
        return;
    ApplyPen(Pen);
    ApplyBrush(true);
    FPainter->drawRect(r);
}

void TCanvas::FillRect(const TRect &r)
{
    Flush();
    if (!Active() || Brush.Style != bsSolid || Brush.Color < 0)
        return;
    FPenValid = false;
    FPainter->setWorldTransform(FMapping * FBase);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->fillRect(NormRect(r.Left, r.Top, r.Right, r.Bottom), ToQColor(Brush.Color));
}

void TCanvas::StretchDraw(const TRect &r, const QImage &image)
{
    Flush();
    if (!Active() || image.isNull())
        return;
    // Drawn in device space: the mapping may turn y over, the picture must stay upright.
    const QRectF target = FMapping.mapRect(NormRect(r.Left, r.Top, r.Right, r.Bottom));
    FPenValid = false;
    FPainter->setWorldTransform(FBase);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->drawImage(target, image);
}

bool TCanvas::DrawStamped(std::span<const TPoint> points, int32_t reach,
                          const std::function<void(TCanvas &)> &draw)
{
    Flush();
    if (!Active() || reach < 0)
        return false;
    QPaintDevice *d = Device();
    const int type = d->devType();
    if (type != QInternal::Image && type != QInternal::Pixmap && type != QInternal::Widget)
        return false;
    // Other engines (and a scaled device) would resample the copies.
    if (!FPainter->paintEngine() || FPainter->paintEngine()->type() != QPaintEngine::Raster ||
        d->devicePixelRatioF() != 1)
        return false;
    // An inverting pen undoes where copies overlap, a partly opaque painter would show the figure's
    // own layers through each other, and without antialiasing the rasteriser snaps edges to whole
    // pixels, which a copy placed to a quarter pixel does not repeat.
    if (!FAntialias || Pen.Mode != pmCopy || FPainter->opacity() != 1 ||
        FPainter->combinedTransform() != FPainter->worldTransform())
        return false;
    const QTransform t = FMapping * FBase;
    if (t.type() > QTransform::TxScale)
        return false;
    const double sx = t.m11(), sy = t.m22();
    // Room for antialiasing and the rounding to a quarter pixel.
    const double reachPx = std::max(std::fabs(sx), std::fabs(sy)) * reach + 2;
    if (!(reachPx <= MaxStampReach))
        return false;
    const int half = int(std::ceil(reachPx));
    const int side = 2 * half + 1;

    // The rasteriser is the same for every whole-pixel shift, so a figure drawn at a quarter-pixel
    // offset differs from one drawn in place by at most an eighth of a pixel at its edges.
    constexpr int Phases = 4;
    std::array<QImage, Phases * Phases> stamps;
    TPen endPen = Pen;
    TBrush endBrush = Brush;
    const auto stamp = [&](int fx, int fy) -> const QImage & {
        QImage &img = stamps[fy * Phases + fx];
        if (!img.isNull())
            return img;
        img = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        TCanvas c(&img);
        c.Pen = Pen;
        c.Brush = Brush;
        c.Font = Font;
        c.FBkMode = FBkMode;
        c.SetAntialiasing(FAntialias);
        c.SetMapping(QTransform(sx, 0, 0, sy, half + double(fx) / Phases, half + double(fy) / Phases));
        draw(c);
        c.End();
        endPen = c.Pen;
        endBrush = c.Brush;
        return img;
    };
    if (!points.empty())
        stamp(0, 0);

    FPenValid = false;
    FPainter->setWorldTransform(QTransform());
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const double w = d->width(), h = d->height();
    for (const TPoint &p : points) {
        const double x = std::round((sx * p.X + t.dx()) * Phases) / Phases;
        const double y = std::round((sy * p.Y + t.dy()) * Phases) / Phases;
        // Also drops non-finite places.
        if (!(x + half >= 0 && x - half < w + 1 && y + half >= 0 && y - half < h + 1))
            continue;
        const double ix = std::floor(x), iy = std::floor(y);
        const QImage &img = stamp(int((x - ix) * Phases), int((y - iy) * Phases));
        FPainter->drawImage(QPoint(int(ix) - half, int(iy) - half), img);
    }
    Pen = endPen;
    Brush = endBrush;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Text

QFont TCanvas::CurrentQFont() const
{
    if (!FFontValid || !(FFontKey == Font)) {
        FFontKey = Font;
        FQFont = ToQFont(Font);
        FFontValid = true;
    }
    return FQFont;
}

QString TCanvas::ShownText(const QString &text) const
{
    return Font.SymbolCharset || IsSymbolFace(Font.Name) ? SymbolToUnicode(text) : text;
}

double TCanvas::TextWidthF(const QString &text) const
{
    return QFontMetricsF(CurrentQFont()).horizontalAdvance(ShownText(text));
}

int32_t TCanvas::TextWidth(const QString &text) const
{
    return RoundDevice(TextWidthF(text));
}

int32_t TCanvas::TextHeight(const QString &) const
{
    const QFontMetricsF fm(CurrentQFont());
    return RoundDevice(fm.ascent() + fm.descent());
}

double TCanvas::Ascent() const
{
    return QFontMetricsF(CurrentQFont()).ascent();
}

void TCanvas::TextOut(int32_t x, int32_t y, const QString &text)
{
    Flush();
    if (!Active() || text.isEmpty())
        return;
    const QFont qf = CurrentQFont();
    const QFontMetricsF fm(qf);
    const QString shown = ShownText(text);
    // Local frame of the text: origin at the cell's top-left corner, y downward on the page, turned by
    // the orientation.
    QTransform local;
    local.rotate(Font.Orientation / 10.0);
    if (FMapping.determinant() < 0)
        local *= QTransform(1, 0, 0, -1, 0, 0);
    local *= QTransform::fromTranslate(x, y);
    FPenValid = false;
    FPainter->setWorldTransform(local * FMapping * FBase);
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FPainter->setRenderHint(QPainter::Antialiasing, FAntialias);
    if (FBkMode == bkOpaque && Brush.Color >= 0)
        FPainter->fillRect(QRectF(0, 0, fm.horizontalAdvance(shown), fm.ascent() + fm.descent()),
                           ToQColor(Brush.Color));
    FPainter->setFont(qf);
    FPainter->setPen(ToQColor(Font.Color));
    FPainter->drawText(QPointF(0, fm.ascent()), shown);
}

TColor TCanvas::Pixel(int32_t x, int32_t y)
{
    Flush();
    QPaintDevice *d = Device();
    if (!d || d->devType() != QInternal::Image)
        return clNone;
    const QImage *img = static_cast<const QImage *>(d);
    const QPointF p = (FMapping * FBase).map(QPointF(x, y));
    const int px = int(std::floor(p.x())), py = int(std::floor(p.y()));
    if (px < 0 || py < 0 || px >= img->width() || py >= img->height())
        return clNone;
    const QRgb c = img->pixel(px, py);
    return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}
