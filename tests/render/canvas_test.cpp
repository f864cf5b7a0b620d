// The canvas on real paint devices: font matching, mappings, text placement, inverting pens.
#include "render/canvas.h"
#include "render/fonttype.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// GoogleTest calls this to show a QString when a check fails. It looks the function up through the
// type's own namespace, so it has to stay in the global one beside QString; inside the unnamed
// namespace below it would not be found.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A new QImage holds uninitialised pixels, so the fill is needed before anything is probed. RGB32
// keeps alpha at 255, which lets pixels compare equal to plain qRgb values.
QImage White(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// The match is exact, so probe points have to lie clear of blended edges.
bool IsColour(const QImage &img, int x, int y, QRgb c)
{
    return img.pixel(x, y) == c;
}

} // namespace

// QFontInfo reports the face the system really resolved, not the one asked for, so this test
// passes only where the Liberation fonts are installed.
TEST(CanvasFonts, ClassicNamesMatchMetricCompatibleFaces)
{
    struct
    {
        const char *Name;
        TFontType Type;
        const char *Family;
    } cases[] = {
        {"Arial", ftSwiss, "Liberation Sans"},
        {"Times New Roman", ftRoman, "Liberation Serif"},
        {"Courier New", ftFixed, "Liberation Mono"},
    };
    for (const auto &c : cases) {
        TFont f;
        f.Name = c.Name;
        f.Type = c.Type;
        EXPECT_EQ(QFontInfo(ToQFont(f)).family(), c.Family) << c.Name;
    }
    // Unknown names fall back to a family of the font's type.
    TFont f;
    f.Name = "No Such Face";
    f.Type = ftFixed;
    EXPECT_TRUE(QFontInfo(ToQFont(f)).fixedPitch());
    f.Type = ftRoman;
    EXPECT_TRUE(QFontInfo(ToQFont(f)).family().contains("Serif"))
        << QFontInfo(ToQFont(f)).family().toStdString();
    // Character height in logical units.
    f.Height = -40;
    // The minus sign of Height does not carry over: -40 arrives as a pixel size of 40.
    EXPECT_EQ(ToQFont(f).pixelSize(), 40);
}

// The installed families are passed in as a list, so the table part gives the same result on every
// machine. Preference follows the table and not the list: "Times" picks Liberation Serif although
// Tinos is listed first.
TEST(CanvasFonts, MissingClassicFamiliesDrawInTheirMetricTwins)
{
    struct Case
    {
        const char *Family;
        QStringList Installed;
        const char *Face; // "" when nothing installed shows it
    } cases[] = {
        {"Arial", {"DejaVu Sans", "Liberation Sans"}, "Liberation Sans"},
        {"Arial", {"Arial", "Liberation Sans"}, "Arial"}, // an installed family draws itself
        {"ARIAL", {"arimo"}, "arimo"},                    // second choice, any letter case
        {"Times New Roman", {"Liberation Sans", "Liberation Serif"}, "Liberation Serif"},
        {"Times", {"Tinos", "Liberation Serif"}, "Liberation Serif"},
        {"Courier", {"Liberation Mono", "Nimbus Mono PS"}, "Nimbus Mono PS"},
        {"Courier New", {"Liberation Mono"}, "Liberation Mono"},
        {"Courier New", {"DejaVu Sans Mono"}, ""},
        {"Liberation Sans", {"Arial"}, ""}, // the table runs one way only
        {"Tavex Missing Face", {"Liberation Sans"}, ""},
    };
    // A QString equals "" whether it is null or merely empty, so the rows without a face accept
    // either.
    for (const Case &c : cases)
        EXPECT_EQ(FontFaceAmong(c.Family, c.Installed), QString::fromLatin1(c.Face)) << c.Family;
    EXPECT_TRUE(MetricCompatibleFamilies("Verdana").isEmpty());

    // What the canvas asks for keeps any other name as it is.
    EXPECT_EQ(DrawingFontFamily("Tavex Missing Face"), "Tavex Missing Face");
    // This part asks the real system. It is skipped where Arial itself is installed or Liberation
    // Sans is absent, because another answer would then be right.
    if (!InstalledFontFace("Liberation Sans").isEmpty() && InstalledFontFace("Arial") == "Liberation Sans") {
        EXPECT_EQ(DrawingFontFamily("Arial"), "Liberation Sans");
    }
}

TEST(CanvasFonts, SymbolEncoding)
{
    EXPECT_EQ(SymbolToUnicode("abgpsW"), QString::fromUtf8("αβγπσΩ"));
    // fromLatin1 turns each byte into one character of the same value. Passed as a plain literal,
    // these bytes would be read as UTF-8, which they are not.
    EXPECT_EQ(SymbolToUnicode(QString::fromLatin1("\xB0\xB1\xA5\xB4\xD6")), QString::fromUtf8("°±∞×√"));
    EXPECT_EQ(SymbolToUnicode("1+2=3"), "1+2=3");
    EXPECT_EQ(SymbolCharToUnicode(u'-'), QChar(u'−'));
}

// Equal widths for "a" in Symbol and α in sans-serif show that text is translated before it is
// measured, and that it is measured in the substitute face. The image is never painted or read, so
// it needs no fill.
TEST(CanvasFonts, SymbolFaceShowsGreekInAnOrdinaryFace)
{
    QImage img(10, 10, QImage::Format_RGB32);
    TCanvas c(&img);
    c.Font.Height = -40;
    c.Font.Name = "Symbol";
    EXPECT_FALSE(QFontInfo(ToQFont(c.Font)).family().contains("Symbol"));
    const double alpha = c.TextWidthF("a");
    c.Font.Name = "sans-serif";
    EXPECT_DOUBLE_EQ(alpha, c.TextWidthF(QString(u'α')));
    c.End();
}

TEST(CanvasMapping, IsotropicKeepsTheAspectAndTurnsYOver)
{
    QImage img = White(200, 100);
    TCanvas c(&img);
    // 1000 × 1000 logical units with y upward into 200 × 100 pixels: scale 0.1, top-left aligned.
    c.SetMapModeIsotropic({0, 1000}, {1000, -1000}, {0, 0}, {200, 100});
    EXPECT_EQ(c.LPtoDP({0, 1000}), (TPoint{0, 0}));
    // The smaller of 200/1000 and 100/1000 gives the scale for both axes. x is 1000 × 0.1 = 100,
    // leaving the right half of the image unused; y is (1000 - 0) × 0.1 = 100, the bottom edge.
    EXPECT_EQ(c.LPtoDP({1000, 0}), (TPoint{100, 100}));
    EXPECT_EQ(c.DPtoLP({50, 50}), (TPoint{500, 500}));
}

TEST(CanvasMapping, FixedMetricFollowsTheDeviceResolution)
{
    QImage img = White(300, 300);
    img.setDotsPerMeterX(10000); // 254 dpi: one pixel per 0.1 mm
    img.setDotsPerMeterY(10000);
    TCanvas c(&img);
    c.SetMapModeFixed(true, {0, 1000});
    EXPECT_EQ(c.LPtoDP({0, 1000}), (TPoint{0, 0}));
    EXPECT_EQ(c.LPtoDP({100, 900}), (TPoint{100, 100}));
    // Here 100 units make 254 pixels, one inch at this resolution, so a unit is 0.01 inch. The
    // origin is the top left corner and y still points up, hence the negative y for a point
    // further down.
    c.SetMapModeFixed(false, {0, 0});
    EXPECT_EQ(c.LPtoDP({100, -100}), (TPoint{254, 254}));
}

TEST(CanvasText, CellTopLeftLiesAtThePoint)
{
    QImage img = White(300, 200);
    {
        TCanvas c(&img);
        c.SetMapModeIsotropic({0, 200}, {300, -200}, {0, 0}, {300, 200}); // y upward, one pixel a unit
        c.Font.Height = -40;
        // The low byte of a colour number is red, so 255 is pure red and 65280, used further down,
        // is pure green.
        c.Brush.Color = 255; // red cell background
        c.SetBkMode(bkOpaque);
        c.TextOut(50, 150, "Hx");
        const int w = c.TextWidth("Hx"), h = c.TextHeight("Hx");
        EXPECT_GT(w, 30);
        EXPECT_NEAR(h, 45, 2); // ascent + descent of the face
        // Painting has to be finished before the pixels are read directly from the image.
        c.End();
        const QRgb red = qRgb(255, 0, 0);
        // Logical (50, 150) is pixel (50, 50); the cell extends right and down on the image.
        EXPECT_TRUE(IsColour(img, 52, 52, red));
        // The probes keep two pixels away from the cell's borders, so rounding there cannot decide
        // the result.
        EXPECT_TRUE(IsColour(img, 50 + w - 2, 50 + h - 2, red));
        EXPECT_TRUE(IsColour(img, 48, 52, qRgb(255, 255, 255)));
        EXPECT_TRUE(IsColour(img, 52, 48, qRgb(255, 255, 255)));
        EXPECT_TRUE(IsColour(img, 50 + w + 2, 52, qRgb(255, 255, 255)));
    }
    // Turned a quarter counter-clockwise on the page: the text runs upward, its cell lies right of
    // the point.
    img = White(300, 200);
    TCanvas c(&img);
    c.SetMapModeIsotropic({0, 200}, {300, -200}, {0, 0}, {300, 200});
    c.Font.Height = -40;
    // Angles are in tenths of a degree: 900 is a quarter turn.
    c.Font.Orientation = -900;
    c.Brush.Color = 255;
    // No background mode is set here, yet a red cell is expected, so the test also relies on a new
    // canvas filling text cells.
    c.TextOut(100, 20, "Hx");
    const int w = c.TextWidth("Hx");
    c.End();
    // Logical (100, 20) is pixel (100, 180). The cell spans y from 180 - w up to 180, so 178 lies
    // inside it and 182 below its start.
    EXPECT_TRUE(IsColour(img, 102, 178, qRgb(255, 0, 0)));
    EXPECT_TRUE(IsColour(img, 102, 180 - w + 2, qRgb(255, 0, 0)));
    EXPECT_TRUE(IsColour(img, 98, 178, qRgb(255, 255, 255)));
    EXPECT_TRUE(IsColour(img, 102, 182, qRgb(255, 255, 255)));
}

TEST(CanvasPen, NotXorTwiceRestoresThePicture)
{
    QImage img = White(120, 120);
    {
        // The block ends this painter before the canvas opens the image, since a QImage takes only
        // one active painter at a time.
        QPainter p(&img);
        p.fillRect(10, 10, 60, 60, QColor(30, 120, 200));
    }
    const QImage before = img.copy();
    TCanvas c(&img);
    c.Pen = TPen{255, 3, psDash, pmNotXor};
    // Inverting twice restores a pixel only if both rounds touch the same ones, so each round
    // starts again at (5, 5). The path crosses white and the filled square, which tests both
    // backgrounds.
    for (int round = 0; round < 2; ++round) {
        c.MoveTo(5, 5);
        c.LineTo(100, 5);
        c.LineTo(100, 100);
        c.LineTo(5, 5);
        c.Flush();
        // Without this check a pen that draws nothing would pass as well.
        if (round == 0) {
            EXPECT_NE(img, before);
        }
    }
    c.End();
    EXPECT_EQ(img, before);
}

TEST(CanvasPen, ThinnestLineIsVisibleAtAnyScale)
{
    QImage img = White(100, 100);
    TCanvas c(&img);
    // 0.01 pixel per logical unit: a pen of one unit would vanish without a device minimum.
    c.SetMapModeIsotropic({0, 10000}, {10000, -10000}, {0, 0}, {100, 100});
    c.Pen.Width = 1;
    c.Pen.Color = 0;
    c.MoveTo(0, 5050);
    // y 5050 maps to (10000 - 5050) × 0.01 = 49.5, so the line may fall on row 49, row 50 or both.
    // Two white rows would add up to 510; a sum below 400 demands a clearly visible line.
    c.LineTo(10000, 5050);
    c.Flush();
    EXPECT_LT(qRed(img.pixel(50, 49)) + qRed(img.pixel(50, 50)), 400);
    // This is pixel (50, 10), far from the line, and shows that the minimum width does not spread
    // over the picture.
    EXPECT_EQ(c.Pixel(5000, 9000), clWhite);
    c.End();
}

TEST(CanvasImage, StretchDrawKeepsPicturesUpright)
{
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.setPixel(0, 0, qRgb(255, 0, 0));
    pic.setPixel(1, 0, qRgb(255, 0, 0));
    pic.setPixel(0, 1, qRgb(0, 0, 255));
    pic.setPixel(1, 1, qRgb(0, 0, 255));
    QImage img = White(100, 100);
    TCanvas c(&img);
    c.SetAntialiasing(false);
    c.SetMapModeIsotropic({0, 100}, {100, -100}, {0, 0}, {100, 100});
    // Logical y 90 to 10 becomes pixel rows 10 to 90, with the two colours meeting at row 50. If
    // the upward y axis also flipped the picture, red and blue would change places.
    c.StretchDraw({10, 90, 90, 10}, pic); // Top above Bottom
    c.End();
    EXPECT_EQ(img.pixel(50, 20), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(50, 80), qRgb(0, 0, 255));
}

TEST(CanvasShapes, FiguresAtTheDeviceEdgeAreDrawn)
{
    QImage img = White(40, 40);
    TCanvas c(&img);
    c.SetMapModeIsotropic({0, 400}, {400, -400}, {0, 0}, {40, 40});
    c.Brush = TBrush{255, bsSolid};
    c.Pen.Color = 255;
    // Centres outside the picture, the disks reaching into it; and one wholly outside.
    c.Ellipse(-100, 150, 60, 250);
    c.Ellipse(350, -60, 450, 40);
    c.Ellipse(500, 500, 600, 600);
    const TPoint tri[3] = {{300, 300}, {600, 200}, {600, 400}};
    c.Polygon(tri);
    c.End();
    EXPECT_EQ(img.pixel(1, 20), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(38, 38), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(39, 10), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(20, 20), qRgb(255, 255, 255));
}

TEST(CanvasShapes, WideOutlinesOfCircles)
{
    QImage img = White(100, 50);
    TCanvas c(&img);
    // Unsmoothed edges let the ring be checked for exact colours close to its borders.
    c.SetAntialiasing(false);
    c.Pen = TPen{0, 6, psSolid, pmCopy};
    c.Brush = TBrush{65280, bsSolid};
    c.Ellipse(5, 5, 45, 45); // green disk, black ring 6 pixels wide around the outline
    c.Brush.Style = bsClear;
    c.Ellipse(55, 5, 95, 45); // ring only
    c.End();
    // The outline has radius 20 and the pen reaches 3 pixels to either side, so black runs from 17
    // to 23 pixels from the centre: 18, 20 and 22 are inside, 24 is not.
    for (int cx : {25, 75}) {
        EXPECT_EQ(img.pixel(cx - 20, 25), qRgb(0, 0, 0)) << cx; // on the outline
        EXPECT_EQ(img.pixel(cx - 22, 25), qRgb(0, 0, 0)) << cx; // outside half of the pen
        EXPECT_EQ(img.pixel(cx - 18, 25), qRgb(0, 0, 0)) << cx; // inside half of the pen
        EXPECT_NE(img.pixel(cx - 24, 25), qRgb(0, 0, 0)) << cx; // beyond the pen
    }
    EXPECT_EQ(img.pixel(25, 25), qRgb(0, 255, 0));
    // The clear brush leaves the middle of the second circle untouched, although its colour is
    // still green.
    EXPECT_EQ(img.pixel(75, 25), qRgb(255, 255, 255));
}

TEST(CanvasShapes, FilledPolygonUsesTheBrush)
{
    QImage img = White(50, 50);
    TCanvas c(&img);
    c.Brush = TBrush{65280, bsSolid};
    c.Pen.Color = 0;
    const TPoint tri[3] = {{5, 5}, {45, 5}, {25, 45}};
    c.Polygon(tri);
    c.Brush.Style = bsClear;
    c.Ellipse(0, 0, 10, 10);
    c.End();
    EXPECT_EQ(img.pixel(25, 20), qRgb(0, 255, 0));
}

TEST(CanvasStamps, CopiesOnlyWhereTheyLookLikeTheFigure)
{
    const TPoint points[] = {{10, 10}, {30, 12}, {-100, 5}, {45, 40}};
    // The figure is drawn around (0, 0) and placed at each point by DrawStamped. The 5 passed as
    // its extent leaves one unit beyond the radius of 4.
    const auto disk = [](TCanvas &c) {
        c.Pen.Color = 255;
        c.Brush = TBrush{255, bsSolid};
        c.Ellipse(-4, -4, 4, 4);
    };
    struct TCase
    {
        const char *Name;
        bool Stamped;
        // Setup gets both objects because opacity is set on the painter, while mapping, pen mode
        // and smoothing are set on the canvas.
        std::function<void(TCanvas &, QPainter &)> Setup;
    };
    const TCase cases[] = {
        {"plain image", true, [](TCanvas &, QPainter &) {}},
        {"scaled mapping", true,
         [](TCanvas &c, QPainter &) {
             c.SetMapModeIsotropic({0, 0}, {200, -200}, {0, 50}, {50, -50});
         }},
        {"inverting pen", false, [](TCanvas &c, QPainter &) { c.Pen.Mode = pmNotXor; }},
        {"no antialiasing", false, [](TCanvas &c, QPainter &) { c.SetAntialiasing(false); }},
        {"half opaque", false, [](TCanvas &, QPainter &p) { p.setOpacity(0.5); }},
    };
    for (const TCase &k : cases) {
        QImage img = White(50, 50);
        // The order of declaration matters: canvas, painter and image are destroyed in reverse, so
        // each outlives what draws on it.
        QPainter painter(&img);
        TCanvas c(&painter);
        k.Setup(c, painter);
        EXPECT_EQ(c.DrawStamped(points, 5, disk), k.Stamped) << k.Name;
        if (k.Stamped) {
            EXPECT_EQ(c.Pen.Color, 255) << k.Name << ": the pen the figure left";
        }
    }
    // A turned painter, and figures too large for a copy.
    QImage img = White(50, 50);
    QPainter painter(&img);
    painter.rotate(30);
    TCanvas turned(&painter);
    EXPECT_FALSE(turned.DrawStamped(points, 5, disk));
    // With the rotation removed, only the extent of 1000 is left as a reason to refuse.
    painter.resetTransform();
    TCanvas plain(&painter);
    EXPECT_FALSE(plain.DrawStamped(points, 1000, disk));
    // A refusal must leave the image untouched, so that a caller can still draw the figures one by
    // one.
    EXPECT_EQ(img, White(50, 50));
    QPicture vector;
    // A QPicture records drawing commands and not pixels, so stamping is refused here too.
    TCanvas recorded(&vector);
    EXPECT_FALSE(recorded.DrawStamped(points, 5, disk));
}
