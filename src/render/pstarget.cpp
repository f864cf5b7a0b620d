#include "render/pstarget.h"

#include "dataio/extstreams.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "render/epsgraphic.h"
#include "version.h"

#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Blocks of this size go to the file at once.
constexpr size_t DrainSize = size_t(1) << 16;
// The longest bounded piece a device operation writes in one go (a square: four points and its words).
constexpr size_t OpRoom = 256;

// A million marks write several million numbers: they are formatted straight into the output buffer,
// two digits per step, with neither a temporary nor a bounds check per number.
constexpr char DigitPairs[] = "00010203040506070809"
                              "10111213141516171819"
                              "20212223242526272829"
                              "30313233343536373839"
                              "40414243444546474849"
                              "50515253545556575859"
                              "60616263646566676869"
                              "70717273747576777879"
                              "80818283848586878889"
                              "90919293949596979899";

template<typename U>
char *FormatUnsigned(char *p, U u)
{
    // Coordinates on paper have at most four digits.
    if (u < 100) {
        if (u < 10) {
            *p = char('0' + u);
            return p + 1;
        }
        std::memcpy(p, DigitPairs + 2 * u, 2);
        return p + 2;
    }
    if (u < 10000) {
        if (u < 1000) {
            *p = char('0' + u / 100);
            std::memcpy(p + 1, DigitPairs + 2 * (u % 100), 2);
            return p + 3;
        }
        std::memcpy(p, DigitPairs + 2 * (u / 100), 2);
        std::memcpy(p + 2, DigitPairs + 2 * (u % 100), 2);
        return p + 4;
    }
    int n = 1;
    for (U t = u; t >= 10; t /= 10)
        ++n;
    char *const end = p + n;
    char *q = end;
    while (u >= 100) {
        q -= 2;
        std::memcpy(q, DigitPairs + 2 * (u % 100), 2);
        u /= 100;
    }
    if (u >= 10) {
        q -= 2;
        std::memcpy(q, DigitPairs + 2 * u, 2);
    } else {
        *--q = char('0' + u);
    }
    return end;
}

// At most 20 bytes: plain decimal digits, "-" for negatives.
char *FormatInt(char *p, int64_t v)
{
    uint64_t u = uint64_t(v);
    if (v < 0) {
        *p++ = '-';
        u = 0 - u;
    }
    // Device coordinates fit 32 bits, whose division by 100 is the cheaper one.
    if (u <= UINT32_MAX)
        return FormatUnsigned(p, uint32_t(u));
    return FormatUnsigned(p, u);
}

// At most 41 bytes.
char *FormatPoint(char *p, TPoint pt)
{
    p = FormatInt(p, pt.X);
    *p++ = ' ';
    return FormatInt(p, pt.Y);
}

// At most 25 bytes: three decimals and a point, whatever the locale.
char *FormatFixed(char *p, double v)
{
    if (!std::isfinite(v))
        v = 0;
    v = std::clamp(v, -1.0e15, 1.0e15);
    int64_t m = std::llround(v * 1000);
    if (m < 0) {
        *p++ = '-';
        m = -m;
    }
    p = FormatInt(p, m / 1000);
    *p++ = '.';
    const int frac = int(m % 1000);
    *p++ = char('0' + frac / 100);
    *p++ = char('0' + frac / 10 % 10);
    *p++ = char('0' + frac % 10);
    return p;
}

// At most 400 bytes: the shortest decimal text that reads back as v, with at least three decimals.
// Scale factors need all their digits: three decimals would make a picture of thousands of pixels
// smaller than its frame by up to one unit per thousandth of a unit per pixel.
char *FormatExact(char *p, double v)
{
    if (!std::isfinite(v))
        v = 0;
    v = std::clamp(v, -1.0e15, 1.0e15);
    const auto r = std::to_chars(p, p + 400, v, std::chars_format::fixed);
    char *end = r.ptr;
    const char *dot = static_cast<const char *>(std::memchr(p, '.', size_t(end - p)));
    const ptrdiff_t decimals = dot ? end - dot - 1 : 0;
    if (!dot)
        *end++ = '.';
    for (ptrdiff_t i = decimals; i < 3; ++i)
        *end++ = '0';
    return end;
}

template<size_t N>
char *Literal(char *p, const char (&s)[N])
{
    std::memcpy(p, s, N - 1);
    return p + N - 1;
}

TPsStyle StyleOf(TFontStyles s)
{
    const bool bold = s.contains(fsBold), italic = s.contains(fsItalic);
    if (bold && italic)
        return psBoldItalic;
    if (bold)
        return psBold;
    return italic ? psItalic : psNormal;
}

} // namespace

const char *PsFontName(TPsFonts AIndex, TPsStyle AStyle)
{
    static const char *const names[4][4] = {
        {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
        {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
        {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
        {"Symbol", "Symbol", "Symbol", "Symbol"},
    };
    return names[std::clamp(int(AIndex), 0, 3)][std::clamp(int(AStyle), 0, 3)];
}

TPsFonts PsFontIndex(const TPlotFont &AFont)
{
    const QString &n = AFont.FontName;
    if (n.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return pfHelvetica;
    if (n.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return pfTimes;
    if (n.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return pfCourier;
    if (n.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return pfSymbol;
    switch (AFont.FontType) {
    case ftRoman:
        return pfTimes;
    case ftFixed:
        return pfCourier;
    case ftSwiss:
        break;
    }
    return pfHelvetica;
}

namespace {

// The text fonts are re-encoded with the Western 8-bit set: Latin-1 in 160…255, the typographic
// characters (euro, dashes, quotes, ellipsis, per mille, bullet, trade mark, Œ œ Š š Ž ž Ÿ ƒ …) in
// 128…159 as the code page has them (Windows1252High). The code of a character in that encoding;
// 0 when it has none. C1 controls have no glyph, whatever a byte of that value means in the set.
unsigned WesternCode(char16_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    if (u <= 0x9F)
        return 0;
    for (unsigned i = 0; i < 32; ++i)
        if (Windows1252High[i] == u)
            return 0x80 + i;
    return 0;
}

// One byte of a PostScript string.
void AppendPsByte(std::string &out, unsigned b)
{
    if (b == '\\' || b == '(' || b == ')') {
        out += '\\';
        out += char(b);
    } else if (b < 32 || b > 126) {
        // The header promises 7-bit clean data; the re-encoded fonts still show the glyph of the code.
        out += '\\';
        out += char('0' + (b >> 6));
        out += char('0' + ((b >> 3) & 7));
        out += char('0' + (b & 7));
    } else {
        out += char(b);
    }
}

} // namespace

std::string PsString(const QString &AText)
{
    std::string out;
    out.reserve(size_t(AText.size()));
    for (QChar qc : AText) {
        const unsigned code = WesternCode(qc.unicode());
        AppendPsByte(out, code != 0 || qc.unicode() == 0 ? code : unsigned('?'));
    }
    return out;
}

std::vector<TPsPiece> PsPieces(const QString &AText, bool ASymbolRun, QString *AUnshown)
{
    std::vector<TPsPiece> pieces;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        const char16_t u = c.unicode();
        bool symbol = ASymbolRun;
        unsigned code = u;
        // A symbol run is written in the symbol encoding already; elsewhere the text font's set comes
        // first and the symbol font stands in for what it lacks.
        if (u == 0x2010 || u == 0x2011) {
            // The hyphen of dates prints as the re-encoded fonts' hyphen at "-".
            code = '-';
        } else if (u > 0x7F && !(u >= 0xA0 && u <= 0xFF)) {
            if (const unsigned w = WesternCode(u)) {
                symbol = false;
                code = w;
            } else if (const uint8_t s = UnicodeToSymbolChar(c)) {
                symbol = true;
                code = s;
            } else {
                // A character outside both encodings, told once; a surrogate pair is one character.
                qsizetype n = 1;
                if (c.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate())
                    n = 2;
                const QString ch = AText.mid(i, n);
                if (AUnshown && !AUnshown->contains(ch))
                    *AUnshown += ch;
                i += n - 1;
                code = '?';
            }
        }
        if (pieces.empty() || pieces.back().Symbol != symbol)
            pieces.push_back({symbol, {}});
        AppendPsByte(pieces.back().Text, code);
    }
    return pieces;
}

// ---------------------------------------------------------------------------------------------
// Life cycle

TSheetToPs::TSheetToPs(const QString &AFilename, bool AOutEps, const QDateTime &ACreated)
    : TSheetToPs(std::make_unique<TCanvasHolder>(), AFilename, AOutEps, ACreated)
{
}

TSheetToPs::TSheetToPs(std::unique_ptr<TCanvasHolder> AHolder, const QString &AFilename, bool AOutEps,
                       const QDateTime &ACreated)
    : TSheetToPrinter(&AHolder->Canvas), FHolder(std::move(AHolder)), FOutEPS(AOutEps), FFileName(AFilename),
      FOutFile(AFilename), FCreated(CreationTime(ACreated))
{
    if (!FOutFile.open(QIODevice::WriteOnly))
        FError = _("Error writing file: ") + AFilename + QStringLiteral("\n") + FOutFile.errorString();
    FCap = DrainSize + MaxRoom;
    FBuf = std::make_unique_for_overwrite<char[]>(FCap);
    Line("%!PS-Adobe-3.0 EPSF-3.0");
    Put("%%Title: ");
    Put(DscText(QFileInfo(AFilename).fileName()));
    EndLine();
    Put("%%CreationDate: ");
    Put(FCreated.toString(QStringLiteral("yyyy-MM-dd hh:mm")).toStdString());
    EndLine();
    Put("%%Creator: ");
    Put(DscText(QStringLiteral("Tavex %1").arg(TavexVersion())));
    EndLine();
    Line("%%DocumentData: Clean7Bit");
    Line("%%LanguageLevel: 2");
    CurCol = -1;
    CurWdt = -1;
    NewFont = CurFont = TPsFont{pfHelvetica, 12, 0, psNormal};
}

TSheetToPs::~TSheetToPs()
{
    Finish();
}

QDateTime TSheetToPs::CreationTime(const QDateTime &AInjected)
{
    if (AInjected.isValid())
        return AInjected;
    bool ok = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").trimmed().toLongLong(&ok);
    if (ok && epoch >= 0)
        return QDateTime::fromSecsSinceEpoch(epoch, QTimeZone::utc());
    return QDateTime::currentDateTime();
}

bool TSheetToPs::Finish()
{
    if (FFinished)
        return FError.isEmpty();
    FFinished = true;
    // Even a target that never saw a sheet leaves a file an interpreter can run.
    if (!FPrologDone)
        WriteProlog();
    Flush();
    Line("showpage currentdict /pgsave get restore end");
    Spill();
    if (!FError.isEmpty()) {
        FOutFile.cancelWriting();
        return false;
    }
    if (!FOutFile.commit()) {
        FError = _("Error writing file: ") + FFileName + QStringLiteral("\n") + FOutFile.errorString();
        return false;
    }
    if (!FUnshown.isEmpty())
        Messages().Information(SafeFormat(
            _("The EPS file shows \"?\" for these characters, which its fonts do not have: %1"), {FUnshown}));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Output

void TSheetToPs::WriteOut(const char *data, size_t n)
{
    if (!FError.isEmpty() || n == 0)
        return;
    const qint64 written = FOutFile.write(data, qint64(n));
    if (written != qint64(n))
        FError = _("Error writing file: ") + FFileName + QStringLiteral("\n") + FOutFile.errorString();
}

void TSheetToPs::Spill()
{
    WriteOut(FBuf.get(), FLen);
    FLen = 0;
}

void TSheetToPs::Put(const char *s, size_t n)
{
    if (n <= MaxRoom) {
        std::memcpy(Room(n), s, n);
        FLen += n;
        return;
    }
    // An embedded image may be larger than the buffer: it goes to the file as it is.
    Spill();
    WriteOut(s, n);
}

void TSheetToPs::PutInt(int64_t v)
{
    Advance(FormatInt(Room(24), v));
}

void TSheetToPs::PutFixed(double v)
{
    Advance(FormatFixed(Room(32), v));
}

void TSheetToPs::PutPoint(TPoint p)
{
    Advance(FormatPoint(Room(48), p));
}

void TSheetToPs::Flush()
{
    if (FIsPath) {
        Put("stroke\r\n", 8);
        FIsPath = false;
        FHasPoint = false;
    }
}

void TSheetToPs::UseColor(TColor c)
{
    // "None" has no PostScript colour; operations in it are not written at all.
    if (c == CurCol || c < 0)
        return;
    Flush();
    CurCol = c;
    // Every mark switches between its ground and its own colour: both lines are kept as written.
    for (const TColorLine &l : FColorLines) {
        if (l.Color == c) {
            std::memcpy(Room(sizeof l.Text), l.Text, sizeof l.Text);
            FLen += l.Len;
            return;
        }
    }
    TColorLine &l = FColorLines[FColorNext];
    FColorNext ^= 1;
    char *p = l.Text;
    p = FormatFixed(p, (c & 0xFF) / 255.0);
    *p++ = ' ';
    p = FormatFixed(p, ((c >> 8) & 0xFF) / 255.0);
    *p++ = ' ';
    p = FormatFixed(p, ((c >> 16) & 0xFF) / 255.0);
    p = Literal(p, " setrgbcolor\r\n");
    l.Color = c;
    l.Len = uint8_t(p - l.Text);
    std::memcpy(Room(sizeof l.Text), l.Text, sizeof l.Text);
    FLen += l.Len;
}

void TSheetToPs::WriteProlog()
{
    FPrologDone = true;
    const bool metric = FUnit == puMetric;
    const double k = metric ? 28.3465 : 72.0;
    const double w = FSheet ? FSheet->Size().Width : PrintField.Width / UnitToPixel;
    const double h = FSheet ? FSheet->Size().Height : PrintField.Height / UnitToPixel;
    Put("%%BoundingBox: 0 0 ");
    PutInt(RoundDevice(w * k));
    Put(' ');
    PutInt(RoundDevice(h * k));
    EndLine();
    Line("%%EndComments");
    Line("%%BeginProlog");
    Line("/TvDict 200 dict def");
    Line("TvDict begin");
    Line("currentdict /pgsave save put");
    Line("/StEnc ISOLatin1Encoding 256 array copy def");
    // The Western set: a plain hyphen and straight quote and accent where ISO Latin-1 has the minus
    // and curly quotes, and the typographic characters above 127.
    Line("StEnc dup 39 /quotesingle put dup 45 /hyphen put dup 96 /grave put 128 [\r\n"
         "  /Euro /.notdef /quotesinglbase /florin /quotedblbase /ellipsis /dagger /daggerdbl\r\n"
         "  /circumflex /perthousand /Scaron /guilsinglleft /OE /.notdef /Zcaron /.notdef\r\n"
         "  /.notdef /quoteleft /quoteright /quotedblleft /quotedblright /bullet /endash /emdash\r\n"
         "  /tilde /trademark /scaron /guilsinglright /oe /.notdef /zcaron /Ydieresis] putinterval");
    Line("/SyEnc SymbolEncoding 256 array copy def");
    Line("/TvEnc StEnc def");
    Line("/Inifont {/tvf exch def findfont dup length dict /nf exch def\r\n"
         "  {1 index /FID ne {nf 3 1 roll put} {pop pop} ifelse } forall\r\n"
         "  nf /Encoding TvEnc put tvf nf definefont pop} def");
    Line("/selfont {exch /TvFont Inifont /TvFont /tvf exch def\r\n"
         "  plun tvf findfont exch scalefont setfont} def");
    Line("/enc {/TvEnc exch def} def");
    Line(metric ? "/plun {0.283465 mul} def" : "/plun {0.72 mul} def");
    Line("/linewidth {plun setlinewidth} def");
    Line("/move {newpath plun exch plun exch moveto} def");
    Line("/rmove {plun exch plun exch rmoveto} def");
    Line("/plot {plun exch plun exch lineto} def");
    Line("/trans {plun exch plun exch translate} def");
    Line("/circle {newpath /rad exch def plun exch plun exch rad plun 0 360 arc closepath} def");
    Line("/text {/t exch def /w exch def w rotate t show w neg rotate} def");
    Line("%%EndProlog");
    Line("%%Page: 0 1");
    Line("1 setlinejoin 1 setlinecap");
    FIsPath = false;
    FHasPoint = false;
}

void TSheetToPs::InitSheet(TSheet *ASheet)
{
    TSheetToPrinter::InitSheet(ASheet);
    // A second sheet on the same target draws over the first; the prolog exists once.
    if (!FPrologDone)
        WriteProlog();
}

// ---------------------------------------------------------------------------------------------
// Font state: remembered here, written with the next text run that needs it

void TSheetToPs::SetTextFont(const TPlotFont &Value)
{
    TSheetToPrinter::SetTextFont(Value);
    NewFont.Index = PsFontIndex(Value);
    NewFont.Style = StyleOf(Value.FontStyle);
    NewFont.Rot = Value.FontAngle;
    NewFont.Size = RoundDevice(Value.FontSize * UnitToPixel);
}

void TSheetToPs::SetTextHeight(double h)
{
    TSheetToPrinter::SetTextHeight(h);
    NewFont.Size = RoundDevice(h * UnitToPixel);
}

void TSheetToPs::SetTextColor(TColor c)
{
    TSheetToPrinter::SetTextColor(c);
    UseColor(c);
}

void TSheetToPs::SetTextStyle(TFontStyles s)
{
    TSheetToPrinter::SetTextStyle(s);
    NewFont.Style = StyleOf(s);
}

void TSheetToPs::SetTextOrientation(int32_t angle)
{
    TSheetToPrinter::SetTextOrientation(angle);
    NewFont.Rot = angle;
}

void TSheetToPs::SetSymbolFont()
{
    TSheetToPrinter::SetSymbolFont();
    NewFont.Index = pfSymbol;
}

double TSheetToPs::GetScriptShift(int32_t kind)
{
    // From the baseline, where PostScript puts its text.
    switch (kind) {
    case skSuper:
        return 0.5;
    case skSub:
        return -0.3;
    default:
        return 0;
    }
}

void TSheetToPs::SelectFont()
{
    if (NewFont.Index != CurFont.Index && (NewFont.Index == pfSymbol || CurFont.Index == pfSymbol))
        Put(NewFont.Index == pfSymbol ? "SyEnc enc " : "StEnc enc ");
    if (!FFontWritten || NewFont.Index != CurFont.Index || NewFont.Size != CurFont.Size ||
        NewFont.Style != CurFont.Style) {
        Put('/');
        Put(PsFontName(NewFont.Index, NewFont.Style));
        Put(' ');
        PutInt(NewFont.Size);
        Put(" selfont");
        EndLine();
        FFontWritten = true;
    }
    CurFont = NewFont;
}

// ---------------------------------------------------------------------------------------------
// Pen and colours

void TSheetToPs::SetPenWidth(int32_t w)
{
    TSheetToPrinter::SetPenWidth(w);
    if (w == CurWdt)
        return;
    Flush();
    PutInt(w);
    Put(" linewidth");
    EndLine();
    CurWdt = w;
}

void TSheetToPs::SetLineColor(TColor c)
{
    TSheetToPrinter::SetLineColor(c);
    UseColor(c);
}

void TSheetToPs::SetFillColor(TColor c)
{
    TSheetToPrinter::SetFillColor(c);
    UseColor(c);
}

// ---------------------------------------------------------------------------------------------
// Figures

void TSheetToPs::DevMoveTo(TPoint p)
{
    TSheetToPrinter::DevMoveTo(p);
    Flush();
    Advance(Literal(FormatPoint(Room(OpRoom), p), " move\r\n"));
    FHasPoint = true;
}

void TSheetToPs::DevLineTo(TPoint p)
{
    // The canvas only keeps the pen position: there is nothing to paint on.
    const TPoint from = FPlotCanvas->PenPos();
    FPlotCanvas->MoveTo(p.X, p.Y);
    const TColor c = FPlotCanvas->Pen.Color;
    if (c < 0) {
        // An invisible segment; what follows starts from its end.
        Flush();
        FHasPoint = false;
        return;
    }
    UseColor(c);
    if (!FHasPoint) {
        // The path was stroked on the way (or never begun): continue where the pen stands.
        Flush();
        Advance(Literal(FormatPoint(Room(OpRoom), from), " move\r\n"));
    }
    Advance(Literal(FormatPoint(Room(OpRoom), p), " plot\r\n"));
    FIsPath = true;
    FHasPoint = true;
}

bool TSheetToPs::BeginFigure(bool filled)
{
    Flush();
    const TColor fill = filled ? FPlotCanvas->Brush.Color : clNone;
    const TColor pen = FPlotCanvas->Pen.Color;
    if (fill < 0 && pen < 0)
        return false;
    UseColor(fill >= 0 ? fill : pen);
    return true;
}

void TSheetToPs::EndFigure(char *o, bool filled)
{
    // The canvas fills a figure with the brush and then strokes its outline with the pen, so a filled
    // mark reaches half a pen width beyond its path. Filling alone made every filled mark smaller
    // than on the screen and in PDF, with a wider ring of its ground around it.
    const TColor fill = filled ? FPlotCanvas->Brush.Color : clNone;
    const TColor pen = FPlotCanvas->Pen.Color;
    if (fill < 0) {
        Advance(Literal(o, " stroke\r\n"));
    } else if (pen < 0) {
        Advance(Literal(o, " fill\r\n"));
    } else if (pen == fill) {
        Advance(Literal(o, " gsave fill grestore stroke\r\n"));
    } else {
        Advance(Literal(o, " gsave fill grestore\r\n"));
        UseColor(pen);
        Line("stroke");
    }
    FHasPoint = false;
}

void TSheetToPs::DevCircle(TPoint centre, int32_t radius, bool filled)
{
    TSheetToPrinter::DevCircle(centre, radius, filled);
    if (!BeginFigure(filled))
        return;
    char *o = FormatPoint(Room(OpRoom), centre);
    *o++ = ' ';
    o = FormatInt(o, radius);
    EndFigure(Literal(o, " circle"), filled);
}

void TSheetToPs::DevSquare(TPoint centre, int32_t half, bool filled)
{
    TSheetToPrinter::DevSquare(centre, half, filled);
    if (!BeginFigure(filled))
        return;
    const int32_t x = centre.X, y = centre.Y;
    char *o = Literal(Room(OpRoom), "newpath ");
    o = Literal(FormatPoint(o, {x - half, y - half}), " move ");
    o = Literal(FormatPoint(o, {x - half, y + half}), " plot ");
    o = Literal(FormatPoint(o, {x + half, y + half}), " plot ");
    o = FormatPoint(o, {x + half, y - half});
    EndFigure(Literal(o, " plot closepath"), filled);
}

void TSheetToPs::DevPolygon(std::span<const TPoint> points, bool filled)
{
    TSheetToPrinter::DevPolygon(points, filled);
    if (points.empty() || !BeginFigure(filled))
        return;
    // Any number of points on one line: room is asked for point by point.
    Advance(Literal(FormatPoint(Room(OpRoom), points[0]), " move"));
    for (size_t i = 1; i < points.size(); ++i) {
        char *o = Room(OpRoom);
        *o++ = ' ';
        Advance(Literal(FormatPoint(o, points[i]), " plot"));
    }
    EndFigure(Literal(Room(OpRoom), " closepath"), filled);
}

void TSheetToPs::DevFillRect(const TRect &r)
{
    TSheetToPrinter::DevFillRect(r);
    Flush();
    // A clear brush paints nothing on any other target either.
    const TColor c = FPlotCanvas->Brush.Color;
    if (FPlotCanvas->Brush.Style != bsSolid || c < 0)
        return;
    UseColor(c);
    char *o = Literal(Room(OpRoom), "newpath ");
    o = Literal(FormatPoint(o, {r.Left, r.Bottom}), " move ");
    o = Literal(FormatPoint(o, {r.Left, r.Top}), " plot ");
    o = Literal(FormatPoint(o, {r.Right, r.Top}), " plot ");
    o = FormatPoint(o, {r.Right, r.Bottom});
    Advance(Literal(o, " plot closepath fill\r\n"));
    FHasPoint = false;
}

// ---------------------------------------------------------------------------------------------
// Text

void TSheetToPs::BeginText(double x, double y, double dx, double dy)
{
    TSheetToPrinter::BeginText(x, y, dx, dy);
    DevMoveTo(DevPoint(x + dx, y + dy));
}

void TSheetToPs::DevTextOut(TPoint p, TPoint o, const QString &s)
{
    TSheetToPrinter::DevTextOut(p, o, s);
    Flush();
    // A font of no size shows nothing, and an interpreter refuses to show with it.
    if (NewFont.Size <= 0)
        return;
    UseColor(FPlotCanvas->Font.Color);
    if (!FHasPoint) {
        // A run without BeginText: start at its cell rather than fail for want of a current point.
        PutPoint(p);
        Put(" move");
        EndLine();
    }
    // Characters beyond Latin-1 that the symbol font has are shown in it, as in a symbol run of the
    // markup; the text flows on from piece to piece.
    const TPsFont base = NewFont;
    const std::vector<TPsPiece> pieces = PsPieces(s, base.Index == pfSymbol, &FUnshown);
    const auto pieceFont = [&](const TPsPiece &piece) {
        NewFont = base;
        if (piece.Symbol)
            NewFont.Index = pfSymbol;
    };
    if (!pieces.empty())
        pieceFont(pieces.front());
    SelectFont();
    const int64_t ox = int64_t(o.X) + 5, oy = o.Y;
    PutInt(ox);
    Put(' ');
    PutInt(oy);
    Put(" rmove");
    EndLine();
    for (const TPsPiece &piece : pieces) {
        pieceFont(piece);
        SelectFont();
        PutInt(NewFont.Rot);
        Put(" (");
        Put(piece.Text);
        Put(") text");
        EndLine();
    }
    NewFont = base;
    PutInt(-ox);
    Put(' ');
    PutInt(-oy);
    Put(" rmove");
    EndLine();
    FHasPoint = true;
}

// ---------------------------------------------------------------------------------------------
// Images

void TSheetToPs::DevDrawBitmap(const TRect &r, const QImage &bitmap)
{
    TSheetToPrinter::DevDrawBitmap(r, bitmap);
    Flush();
    Line("save");
    Line("/copypage {} bind def /showpage {} bind def /erasepage {} bind def");
    PutPoint({r.Left, r.Bottom});
    Put(" trans");
    EndLine();
    if (!bitmap.isNull() && bitmap.width() > 0 && bitmap.height() > 0) {
        // PostScript images are opaque: a picture with transparency is laid onto the sheet's ground
        // (white without one), as the other targets show it. Pictures of any other pixel format the
        // model can load are converted to one the encoder takes.
        const TColor ground = SheetBackground() < 0 ? clWhite : SheetBackground();
        QImage img = bitmap.hasAlphaChannel() ? TEpsGraphic::Flattened(bitmap, ToQColor(ground).rgb())
                     : TEpsGraphic::IsSupported(bitmap) ? bitmap
                                                        : bitmap.convertToFormat(QImage::Format_RGB32);
        TEpsGraphic eps(5, trNone);
        eps.SetCreator(QStringLiteral("Tavex image encoder %1").arg(TavexVersion()));
        eps.SetCreationDate(FCreated);
        QByteArray doc;
        if (eps.Output(doc, img)) {
            Advance(FormatExact(Room(512), double(r.Right - r.Left) / img.width()));
            Put(" plun ");
            Advance(FormatExact(Room(512), double(r.Top - r.Bottom) / img.height()));
            Put(" plun scale");
            EndLine();
            // One line end convention for the whole file.
            const char *q = doc.constData(), *const end = q + doc.size();
            while (q < end) {
                const auto *nl = static_cast<const char *>(std::memchr(q, '\n', size_t(end - q)));
                Put(q, size_t((nl ? nl : end) - q));
                if (!nl)
                    break;
                EndLine();
                q = nl + 1;
            }
            if (!doc.endsWith('\n'))
                EndLine();
        }
    }
    Line("restore");
    FHasPoint = false;
}

bool ExportSheetEps(TSheet &ASheet, const QString &AFileName, QString &AError, const QDateTime &ACreated)
{
    TSheetToPs ps(AFileName, true, ACreated);
    ps.InitSheet(&ASheet);
    ps.InitPrint(true);
    ps.PlotSheet(false);
    if (ps.Finish())
        return true;
    AError = ps.ErrorString();
    return false;
}
