// The plot surface that writes a sheet as an Encapsulated PostScript file: every line, fill, mark and
// text run of the engine becomes a PostScript operator. Text is measured on a canvas without a paint
// device, with the same fonts as the other targets, so the layout matches the screen.
//
// The output is deterministic: numbers are written by one locale-free formatter, and the creation
// date comes from the clock given to the constructor, else from SOURCE_DATE_EPOCH, else the local time.
#pragma once

#include "render/printtargets.h"

#include <QByteArray>
#include <QDateTime>
#include <QSaveFile>
#include <QString>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

enum TPsFonts { pfHelvetica, pfTimes, pfCourier, pfSymbol };
enum TPsStyle { psNormal, psBold, psItalic, psBoldItalic };

struct TPsFont
{
    TPsFonts Index = pfHelvetica;
    int32_t Size = 12; // text height, device units
    int32_t Rot = 0;   // degrees
    TPsStyle Style = psNormal;
    bool operator==(const TPsFont &) const = default;
};

// The PostScript name of a standard font ("Times-Bold", "Symbol" …).
const char *PsFontName(TPsFonts AIndex, TPsStyle AStyle);
// The standard font that stands in for a sheet font: by name for the usual faces, else by its kind.
TPsFonts PsFontIndex(const TPlotFont &AFont);
// A text as the contents of a PostScript string: backslash and parentheses escaped; characters
// outside printable ASCII as a backslash and three octal digits of their code in the text fonts'
// Western 8-bit set (Latin-1 and the typographic characters of 128…159; "?" for the others).
std::string PsString(const QString &AText);
// A text run cut into pieces of one font each, every piece as the contents of a PostScript string:
// characters of the Western set in the run's font, other characters that the symbol font has in it. In a
// symbol run (ASymbolRun) the characters are codes of the symbol encoding already. A character that neither
// encoding holds becomes "?" and is added once to AUnshown.
struct TPsPiece
{
    bool Symbol;
    std::string Text;
};
std::vector<TPsPiece> PsPieces(const QString &AText, bool ASymbolRun, QString *AUnshown = nullptr);

class TSheetToPs : public TSheetToPrinter
{
public:
    // Opens AFilename for writing and writes the header comments. The file replaces an existing one
    // only when Finish succeeds. ACreated fixes the creation date (an invalid value: see above).
    TSheetToPs(const QString &AFilename, bool AOutEps, const QDateTime &ACreated = QDateTime());
    // Finishes the file when Finish was not called.
    ~TSheetToPs() override;

    // The trailer; then the file is put in place. False when any write failed (ErrorString tells
    // why); the previous file, if any, is then left untouched.
    bool Finish();
    QString ErrorString() const { return FError; }

    // The creation date the header states.
    static QDateTime CreationTime(const QDateTime &AInjected);

    void InitSheet(TSheet *ASheet) override;

    void SetTextFont(const TPlotFont &Value) override;
    void SetTextHeight(double h) override;
    void SetTextColor(TColor c) override;
    void SetTextStyle(TFontStyles s) override;
    void SetTextOrientation(int32_t angle) override;
    void SetSymbolFont() override;
    double GetScriptShift(int32_t kind) override;
    void SetPenWidth(int32_t w) override;
    void SetLineColor(TColor c) override;
    void SetFillColor(TColor c) override;
    void DevMoveTo(TPoint p) override;
    void DevLineTo(TPoint p) override;
    void DevCircle(TPoint centre, int32_t radius, bool filled) override;
    void DevSquare(TPoint centre, int32_t half, bool filled) override;
    void DevPolygon(std::span<const TPoint> points, bool filled) override;
    void DevFillRect(const TRect &r) override;
    void BeginText(double x, double y, double dx, double dy) override;
    void DevTextOut(TPoint p, TPoint o, const QString &s) override;
    void DevDrawBitmap(const TRect &r, const QImage &bitmap) override;

    // For tests: what was selected last.
    const TPsFont &CurrentFont() const { return CurFont; }
    // The characters written as "?" so far, each once; Finish reports them.
    const QString &UnshownCharacters() const { return FUnshown; }

private:
    // The canvas is a member of this class but must exist before the base class is built.
    struct TCanvasHolder
    {
        TCanvas Canvas{static_cast<QPaintDevice *>(nullptr)};
    };
    explicit TSheetToPs(std::unique_ptr<TCanvasHolder> AHolder, const QString &AFilename, bool AOutEps,
                        const QDateTime &ACreated);

    // Output buffer, written out in large blocks. Room(n) returns where the next n bytes (at most
    // MaxRoom) may go; Advance takes the end of what was written there.
    static constexpr size_t MaxRoom = 4096;
    char *Room(size_t n)
    {
        if (FCap - FLen < n)
            Spill();
        return FBuf.get() + FLen;
    }
    void Advance(char *end) { FLen = size_t(end - FBuf.get()); }
    void Put(const char *s, size_t n);
    void Put(const char *s) { Put(s, std::strlen(s)); }
    void Put(const std::string &s) { Put(s.data(), s.size()); }
    void Put(const QByteArray &s) { Put(s.constData(), size_t(s.size())); }
    void Put(char c)
    {
        *Room(1) = c;
        ++FLen;
    }
    void PutInt(int64_t v);
    void PutFixed(double v);
    void PutPoint(TPoint p);
    void EndLine() { Put("\r\n", 2); }
    void Line(const char *s)
    {
        Put(s);
        EndLine();
    }
    // Writes the buffer to the file and empties it.
    void Spill();
    void WriteOut(const char *data, size_t n);

    void Flush(); // strokes an open path
    void WriteColor(TColor c);
    // The device state may have moved on without a Set call (a fill colour set after a line colour):
    // the operation about to be written gets the colour it is drawn with.
    void UseColor(TColor c);
    void WriteProlog();
    // A closed figure: BeginFigure writes the colour it starts with (false, with nothing written, when
    // neither its fill nor its outline shows); EndFigure paints the path that ends at o.
    bool BeginFigure(bool filled);
    void EndFigure(char *o, bool filled);
    void SelectFont();

    std::unique_ptr<TCanvasHolder> FHolder;
    bool FOutEPS;
    QString FFileName;
    QSaveFile FOutFile;
    std::unique_ptr<char[]> FBuf;
    size_t FLen = 0;
    size_t FCap = 0;
    QString FError;
    QDateTime FCreated;
    bool FFinished = false;
    bool FPrologDone = false;
    bool FIsPath = false;
    // The file has a current point (a move, a segment or a text); strokes and fills clear it.
    bool FHasPoint = false;
    TColor CurCol = -1;
    // The last two colour lines written: a component is one byte, so a line is at most 31 bytes.
    struct TColorLine
    {
        TColor Color = -1;
        uint8_t Len = 0;
        char Text[40] = {};
    };
    TColorLine FColorLines[2];
    int FColorNext = 0;
    int32_t CurWdt = -1;
    TPsFont CurFont;
    TPsFont NewFont;
    // No font has been selected in the file yet, so even the initial one must be.
    bool FFontWritten = false;
    QString FUnshown;
};

// The whole sheet as an EPS file, as the export command writes it: InitSheet, InitPrint(true),
// PlotSheet, Finish. False with the program's message in AError when the file could not be written.
bool ExportSheetEps(TSheet &ASheet, const QString &AFileName, QString &AError,
                    const QDateTime &ACreated = QDateTime());
