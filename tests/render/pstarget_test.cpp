// The PostScript sheet writer and the true-size targets. Every EPS written here is also run through
// ghostscript, which must accept it without an error.
//
// Golden files live in tests/render/golden; run with TAVEX_UPDATE_GOLDEN=1 to write them anew after a
// deliberate change of the output (and read the diff before committing it).
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "render/printtargets.h"
#include "render/pstarget.h"
#include "render/recorder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// A set time in UTC makes the header predictable: the tests expect it as "2024-05-06 07:08"
// whatever the time zone or clock of the machine.
const QDateTime FixedClock(QDate(2024, 5, 6), QTime(7, 8), QTimeZone::utc());

// A family that is installed with the test dependencies, so that text measures do not change when
// another font package arrives.
TPlotFont TestFont(double size, TFontType type = ftSwiss)
{
    TPlotFont f;
    f.FontName = QStringLiteral("DejaVu Sans");
    f.FontSize = size;
    f.FontType = type;
    return f;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened and one that is empty both give an empty array. Callers for
    // whom the difference matters check for emptiness themselves, as ExpectGolden does before it
    // compares.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString GoldenDir()
{
    // The macro must expand to a string literal, because it is joined to the next literal at
    // compile time. The path climbs out of the fixtures folder, so the two folders have to keep
    // their places relative to each other.
    return QStringLiteral(TAVEX_FIXTURES "/../render/golden");
}

// Ghostscript's verdict on a file: empty when it ran the file to the end without an error.
QString GhostscriptErrors(const QString &path, const QStringList &extra = {})
{
    // A machine without ghostscript gives an error text rather than a skipped check, so every test
    // that goes through here fails there instead of passing unchecked.
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return QStringLiteral("ghostscript (gs) is not installed; scripts/deps.sh installs it");
    QProcess p;
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                        QStringLiteral("-dSAFER")};
    // The nullpage device runs the whole program but paints nothing, which is enough to find
    // errors. A caller that passes its own options must therefore name a device among them.
    if (extra.isEmpty())
        args << QStringLiteral("-sDEVICE=nullpage");
    // Ghostscript works through its arguments in order, so the device and the output options have
    // to stand before the file they apply to.
    args << extra << path;
    p.start(gs, args);
    // The limit is two minutes. The call also returns false when the process could not be started,
    // so that case ends with the same message.
    if (!p.waitForFinished(120000))
        return QStringLiteral("ghostscript did not finish");
    // Both streams are joined so that an error message is found whichever one it was written to.
    // The exit code and the word "Error" are tested separately: either one alone counts as a
    // failure.
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    if (p.exitCode() != 0 || out.contains(QLatin1String("Error")))
        return QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(out);
    return {};
}

// The lines of a file without their CR LF ends.
QStringList Lines(const QByteArray &data)
{
    // Only CR LF separates lines here. A line that ended in a bare LF would stay joined to the
    // next one, and comparisons with single expected lines would fail. Data that ends in CR LF
    // leaves one empty string at the end, which is dropped: "a\r\nb\r\n" gives two lines, not
    // three.
    QStringList l = QString::fromLatin1(data).split(QStringLiteral("\r\n"));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// Fixture for tests that write into a temporary folder of their own and collect the program's
// messages. The usual course is A4() to open a target, drawing calls on it, then Body() to finish
// it and get its lines. ExpectGolden() comes last, because it reads the finished file. A test that
// uses a file name other than t.eps must pass the same name to all of them.
class PsTarget : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return Dir.filePath(name); }

    // A target over an A4 metric page with 2 cm margins, without a sheet object.
    std::unique_ptr<TSheetToPs> A4(const QString &name = QStringLiteral("t.eps"))
    {
        // With no sheet to ask, the page size and margins come from InitGeometry. Dev… calls then
        // take device units of 0.1 mm, so the page is 2100 × 2970 units with y running upwards,
        // while Plot… calls take centimetres: 0.4 cm becomes 40 units.
        auto ps = std::make_unique<TSheetToPs>(Path(name), true, FixedClock);
        ps->InitGeometry(puMetric, {21.0, 29.7}, FRect(2, 2, 2, 2));
        ps->InitSheet(nullptr);
        return ps;
    }

    // Finishes the target, checks the file with ghostscript and returns its lines after the prolog.
    QStringList Body(std::unique_ptr<TSheetToPs> ps, const QString &name = QStringLiteral("t.eps"))
    {
        // The target is finished and destroyed before the file is read, which is why this function
        // takes ownership of it; the caller's pointer is empty afterwards. Anything to be asked of
        // the target, such as UnshownCharacters(), has to be asked before this call.
        EXPECT_TRUE(ps->Finish()) << ps->ErrorString().toStdString();
        ps.reset();
        EXPECT_EQ(GhostscriptErrors(Path(name)), QString());
        const QStringList all = Lines(ReadAll(Path(name)));
        // This line closes the prolog, and the drawing starts right after it. If it were not
        // found, indexOf would give -1 and the whole file would be returned, so the check below
        // reports that case by itself.
        const qsizetype start = all.indexOf(QStringLiteral("1 setlinejoin 1 setlinecap"));
        EXPECT_GE(start, 0);
        return all.mid(start + 1);
    }

    // Compares the file with the golden one of the same name, the date lines masked.
    void ExpectGolden(const QString &name)
    {
        // The date is masked in the text read from the target, and the golden file is stored with
        // the same mask. A golden test therefore holds whatever clock its target was given.
        static const QRegularExpression date(QStringLiteral("%%CreationDate: [^\r\n]*"));
        QString actual = QString::fromLatin1(ReadAll(Path(name)));
        actual.replace(date, QStringLiteral("%%CreationDate: (masked)"));
        const QString golden = GoldenDir() + u'/' + name;
        // In update mode the masked text replaces the golden file and nothing is compared, so such
        // a run proves nothing about the output. The value must be exactly 1.
        if (qEnvironmentVariableIntValue("TAVEX_UPDATE_GOLDEN") == 1) {
            QFile f(golden);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(actual.toLatin1());
            return;
        }
        const QByteArray expected = ReadAll(golden);
        // An absent golden file reads as an empty array, and this check turns that into a message
        // of its own. An ASSERT leaves only this function: the test that called it goes on with
        // its next step.
        ASSERT_FALSE(expected.isEmpty()) << "missing golden file " << golden.toStdString();
        EXPECT_TRUE(actual.toLatin1() == expected) << "differs from " << golden.toStdString() << ":\n"
                                                   << actual.toStdString();
    }

    // The order of these members matters. Scope is given the address of Msgs, so Msgs has to be
    // declared before it; destruction runs in reverse, and the recorder outlives the scope that
    // refers to it.
    QTemporaryDir Dir;
    TMessageRecorder Msgs;
    TScopedMessages Scope{&Msgs};
};

qsizetype CountOf(const QStringList &lines, const QString &suffix)
{
    // Each line counts once, by its end. The suffix "stroke" thus also matches a line that fills
    // and strokes in one go, and callers put a space in front of an operator name to match it as a
    // whole word.
    qsizetype n = 0;
    for (const QString &l : lines)
        n += l.endsWith(suffix);
    return n;
}

// ---------------------------------------------------------------------------------------------
// Header, prolog and trailer

TEST_F(PsTarget, HeaderPrologAndTrailerFrameTheDrawing)
{
    // Nothing is drawn, so the file is only the frame. One unit is 0.1 mm, or 72/254 = 0.283465
    // points. The width of 2100 units gives 595.28 points and the height of 2970 gives 841.89,
    // which the bounding box states rounded to the nearest whole point: 595 and 842.
    auto ps = A4(QStringLiteral("page.eps"));
    ASSERT_TRUE(ps->Finish());
    ps.reset();
    const QStringList l = Lines(ReadAll(Path(QStringLiteral("page.eps"))));
    ASSERT_GE(l.size(), 10);
    EXPECT_EQ(l[0], "%!PS-Adobe-3.0 EPSF-3.0");
    EXPECT_EQ(l[1], "%%Title: page.eps");
    EXPECT_EQ(l[2], "%%CreationDate: 2024-05-06 07:08");
    EXPECT_TRUE(l[3].startsWith("%%Creator: Tavex ")) << l[3].toStdString();
    EXPECT_EQ(l[4], "%%DocumentData: Clean7Bit");
    EXPECT_EQ(l[5], "%%LanguageLevel: 2");
    EXPECT_EQ(l[6], "%%BoundingBox: 0 0 595 842");
    EXPECT_TRUE(l.contains("/plun {0.283465 mul} def"));
    EXPECT_EQ(l.last(), "showpage currentdict /pgsave get restore end");
    EXPECT_EQ(GhostscriptErrors(Path(QStringLiteral("page.eps"))), QString());
}

// On an inch sheet the unit is 1/100 inch, or 0.72 points, so 8.5 × 11 inches give 612 × 792. The
// third sheet checks rounding both ways: 14.8 cm are 419.53 points and become 420, 21 cm are
// 595.28 and become 595.
TEST_F(PsTarget, BoundingBoxAndUnitFollowTheSheet)
{
    struct Case
    {
        TPlotUnit Unit;
        TFloatSize Paper;
        const char *Box, *Plun;
    } cases[] = {
        {puMetric, {21.0, 29.7}, "%%BoundingBox: 0 0 595 842", "/plun {0.283465 mul} def"},
        {puInch, {8.5, 11.0}, "%%BoundingBox: 0 0 612 792", "/plun {0.72 mul} def"},
        {puMetric, {14.8, 21.0}, "%%BoundingBox: 0 0 420 595", "/plun {0.283465 mul} def"},
    };
    for (const Case &c : cases) {
        TSheet sheet(c.Unit);
        sheet.SetSize(c.Paper);
        sheet.SetMargin(FRect(1, 1, 1, 1));
        {
            // No Finish() is called here. The destructor completes the file at the end of this
            // block, so the block has to close before the file is read below.
            TSheetToPs ps(Path(QStringLiteral("b.eps")), true, FixedClock);
            ps.InitSheet(&sheet);
            ps.InitPrint(true);
            ps.PlotSheet(false);
        }
        const QStringList l = Lines(ReadAll(Path(QStringLiteral("b.eps"))));
        EXPECT_TRUE(l.contains(c.Box)) << c.Box;
        EXPECT_TRUE(l.contains(c.Plun)) << c.Plun;
        EXPECT_EQ(GhostscriptErrors(Path(QStringLiteral("b.eps"))), QString());
    }
}

TEST_F(PsTarget, DateComesFromSourceDateEpochWithoutAClock)
{
    // The variable belongs to the whole process. It is removed again before the first check, so
    // that no later test in this run sees it. 86400 seconds are one day after the epoch, hence 2
    // January 1970 at midnight; a valid clock, tested last, is returned as it is.
    qputenv("SOURCE_DATE_EPOCH", "86400");
    const QDateTime t = TSheetToPs::CreationTime(QDateTime());
    qunsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(t.toString(QStringLiteral("yyyy-MM-dd hh:mm")), "1970-01-02 00:00");
    EXPECT_EQ(TSheetToPs::CreationTime(FixedClock), FixedClock);
}

TEST_F(PsTarget, FileNameCannotAddLinesToTheHeader)
{
    // A line break taken over into the title would end the comment line and let "showpage" run as
    // PostScript. It has to come out as the octal escape \012, and é as its two UTF-8 bytes C3 A9,
    // which are \303\251 in octal. That the date still stands in the third line shows that no line
    // was added.
    const QString name = QStringLiteral("a\nshowpage\u00e9.eps");
    // The temporary object is destroyed at the end of this statement, so the file is closed by the
    // time it is read.
    TSheetToPs(Path(name), true, FixedClock).Finish();
    const QStringList l = Lines(ReadAll(Path(name)));
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[1], "%%Title: a\\012showpage\\303\\251.eps");
    EXPECT_EQ(l[2], "%%CreationDate: 2024-05-06 07:08");
}

TEST_F(PsTarget, FailedWriteIsReportedAndLeavesNoFile)
{
    // The folder does not exist, so the file cannot be created there. The failure has to come back
    // as the return value of Finish() together with an error text, and no part of a file may be
    // left at the path.
    const QString path = Path(QStringLiteral("missing/folder/x.eps"));
    TSheetToPs ps(path, true, FixedClock);
    ps.InitSheet(nullptr);
    EXPECT_FALSE(ps.Finish());
    EXPECT_TRUE(ps.ErrorString().startsWith("Error writing file: ")) << ps.ErrorString().toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(PsTarget, ExistingFileStaysUntilTheNewOneIsComplete)
{
    const QString path = Path(QStringLiteral("keep.eps"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        // While the target lives, the path must still hold the old content, so the new output
        // cannot be going straight into that file. The destructor then puts the complete file in
        // its place, again without a call of Finish().
        TSheetToPs ps(path, true, FixedClock);
        ps.InitSheet(nullptr);
        EXPECT_EQ(ReadAll(path), "old");
    }
    EXPECT_TRUE(ReadAll(path).startsWith("%!PS-Adobe-3.0"));
}

// ---------------------------------------------------------------------------------------------
// Device operations

TEST_F(PsTarget, PolylineIsOnePathStrokedBeforeTheNextOperator)
{
    auto ps = A4();
    // Colours hold red in their lowest byte, so 0x0000FF is red and 0xFF0000 is blue. Line and
    // fill have the same colour here, which lets the circle be filled and stroked without a second
    // colour line.
    ps->SetPenWidth(5);
    ps->SetLineColor(0x0000FF);
    ps->SetFillColor(0x0000FF);
    ps->DevMoveTo({100, 200});
    ps->DevLineTo({300, 200});
    ps->DevLineTo({300, 400});
    ps->DevCircle({500, 500}, 20, true);
    const QStringList b = Body(std::move(ps));
    const QStringList expected = {
        "5 linewidth",
        "1.000 0.000 0.000 setrgbcolor",
        "100 200 move",
        "300 200 plot",
        "300 400 plot",
        "stroke",
        "500 500 20 circle gsave fill grestore stroke", // trailer follows
        "showpage currentdict /pgsave get restore end",
    };
    // Only the end of the body is compared, since InitSheet may have written settings of its own
    // before it. The lone "stroke" shows that the open path is ended before the circle begins its
    // own.
    EXPECT_EQ(b.mid(b.size() - expected.size()), expected);
}

TEST_F(PsTarget, RepeatedColourAndWidthAreWrittenOnce)
{
    auto ps = A4();
    // The second round sets the same width and colour again, and neither may be written twice. Its
    // DevMoveTo starts a new path, however, so the first line is stroked by itself and two strokes
    // are expected.
    for (int i = 0; i < 2; ++i) {
        ps->SetPenWidth(7);
        ps->SetLineColor(0x00FF00);
        ps->DevMoveTo({100, 100 + 50 * i});
        ps->DevLineTo({900, 100 + 50 * i});
    }
    const QStringList b = Body(std::move(ps));
    EXPECT_EQ(CountOf(b, " setrgbcolor"), 1);
    EXPECT_EQ(CountOf(b, " linewidth"), 1);
    EXPECT_EQ(CountOf(b, "stroke"), 2);
}

TEST_F(PsTarget, EveryFigureIsDrawnInItsOwnColour)
{
    auto ps = A4();
    // The fill colour was set after the line colour: the line must still come out red.
    ps->SetLineColor(0x0000FF);
    // PostScript has one current colour for lines and fills alike. Setting the fill to blue
    // replaces the red set before it, so the target has to write red again before the line is
    // drawn.
    ps->SetFillColor(0xFF0000);
    ps->DevMoveTo({0, 0});
    ps->DevLineTo({100, 100});
    // A clear brush and "no colour" fill nothing.
    ps->PlotCanvas()->Brush.Style = bsClear;
    ps->DevFillRect({0, 100, 100, 0});
    ps->PlotCanvas()->Brush.Style = bsSolid;
    ps->SetFillColor(clNone);
    ps->DevFillRect({0, 100, 100, 0});
    const QStringList b = Body(std::move(ps));
    // The first blue and the last red are compared, because red may well stand in front of blue
    // too. What counts is that a red line lies between the blue one and the plotted point.
    const qsizetype blue = b.indexOf("0.000 0.000 1.000 setrgbcolor");
    const qsizetype red = b.lastIndexOf("1.000 0.000 0.000 setrgbcolor");
    const qsizetype plot = b.indexOf("100 100 plot");
    ASSERT_GE(blue, 0);
    EXPECT_TRUE(blue < red && red < plot) << b.join('\n').toStdString();
    EXPECT_EQ(CountOf(b, "closepath fill"), 0);
}

TEST_F(PsTarget, NumbersAreWrittenAsPlainDecimals)
{
    // Every digit count and both extremes of 32 bits, as a polygon, a circle and a square; then a
    // polygon whose one line is several times the size of the output buffer.
    const int32_t values[] = {0,    7,     9,     10,     99,        100,         999,      1000,
                              9999, 10000, 99999, 100000, 123456789, 2147483647,  -1,       -9,
                              -10,  -999,  -1000, -10000, -98765,    -2147483647, INT32_MIN};
    // Builds the points and, beside them, the text they should give. The first point ends in
    // "move", the others in "plot", and a space separates them: (1, 2) and (3, 4) give "1 2 move 3
    // 4 plot". The point is stored last, since the empty list is what marks the first one.
    const auto add = [](std::vector<TPoint> &points, std::string &line, TPoint p) {
        if (!points.empty())
            line += ' ';
        line += std::to_string(p.X);
        line += ' ';
        line += std::to_string(p.Y);
        line += points.empty() ? " move" : " plot";
        points.push_back(p);
    };
    std::vector<TPoint> pts;
    std::string poly;
    // Each value is paired with its mirror image in the table, so every number is written once as
    // x and once as y. INT32_MIN is among them because its positive counterpart does not fit into
    // 32 bits, which breaks a conversion that simply negates.
    for (size_t i = 0; i < std::size(values); ++i)
        add(pts, poly, {values[i], values[std::size(values) - 1 - i]});
    std::vector<TPoint> longPts;
    std::string longPoly;
    // The x values wrap round at 100003 and the y values run down to -19999, so the lengths of the
    // numbers vary along the line. Buffer ends then do not keep falling at the same place within a
    // number. The largest product, 19999 × 37 = 739963, is far from overflowing.
    for (int32_t i = 0; i < 20000; ++i)
        add(longPts, longPoly, {i * 37 % 100003, -i});
    auto ps = A4();
    ps->SetFillColor(clBlack);
    ps->SetLineColor(clBlack);
    ps->DevPolygon(pts, false);
    ps->DevCircle({-5, 12}, 9999, true);
    // The second argument is half the side: around (100, -100) with 100, the square spans 0 to 200
    // across and -200 to 0 up. It starts at the lower left corner and goes up first.
    ps->DevSquare({100, -100}, 100, false);
    ps->DevPolygon(longPts, true);
    const QStringList b = Body(std::move(ps));
    EXPECT_TRUE(b.contains(QString::fromStdString(poly + " closepath stroke")));
    EXPECT_TRUE(b.contains("-5 12 9999 circle gsave fill grestore stroke"));
    EXPECT_TRUE(b.contains("newpath 0 -200 move 0 0 plot 200 0 plot 200 -200 plot closepath stroke"));
    EXPECT_TRUE(b.contains(QString::fromStdString(longPoly + " closepath gsave fill grestore stroke")));
}

TEST_F(PsTarget, EveryColourComponentHasItsThreeDecimals)
{
    // Three colours in turn, so that remembered colour lines are both reused and replaced, through all
    // 256 values of each component.
    auto ps = A4();
    QStringList expected;
    // The expected text comes from printf's own rounding, with red taken from the lowest byte. For
    // example 0x80 gives 128 / 255 = 0.50196, so "0.502 0.000 0.000 setrgbcolor".
    const auto text = [](TColor c) {
        char s[64];
        std::snprintf(s, sizeof s, "%.3f %.3f %.3f setrgbcolor", (c & 0xFF) / 255.0,
                      ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
        return QString::fromLatin1(s);
    };
    for (TColor b = 0; b < 256; ++b) {
        // The last two entries repeat the first two after another colour has come between, so they
        // must be written again and exactly as before. For b = 0 the sequence is black, full
        // green, half red, black, full green.
        const TColor colours[] = {b, (255 - b) << 8, b << 16 | 0x80, b, (255 - b) << 8};
        for (TColor c : colours) {
            ps->SetLineColor(c);
            // Setting the colour that is already current writes nothing, so the list of expected
            // lines takes no direct repeats either. No figure is drawn in this test: the colour
            // lines come from SetLineColor itself.
            if (expected.isEmpty() || expected.last() != text(c))
                expected << text(c);
        }
    }
    const QStringList b = Body(std::move(ps));
    QStringList written;
    for (const QString &l : b)
        if (l.endsWith(QLatin1String(" setrgbcolor")))
            written << l;
    EXPECT_EQ(written, expected);
}

// A closed figure is painted as the canvas paints it: filled with the brush, then outlined with the pen,
// so that a filled mark has the same size on paper as on the screen and in PDF.
TEST_F(PsTarget, FiguresAreFilledAndOutlinedLikeOnTheCanvas)
{
    struct Case
    {
        TColor Fill, Pen;
        bool Filled;
        QStringList Lines; // after the width line
    };
    const QString red = "1.000 0.000 0.000 setrgbcolor", blue = "0.000 0.000 1.000 setrgbcolor";
    // A fill uses up the current path. Where an outline follows, the fill therefore stands between
    // gsave and grestore, and the path is still there for the stroke. With different colours the
    // pen's colour is written between the two; with the same colour all of it fits on one line.
    // Without a pen a plain fill is enough, and with neither nothing is written at all, not even a
    // colour.
    const Case cases[] = {
        {0x0000FF, 0x0000FF, true, {red, "50 60 8 circle gsave fill grestore stroke"}},
        {0x0000FF, 0xFF0000, true, {red, "50 60 8 circle gsave fill grestore", blue, "stroke"}},
        {0x0000FF, clNone, true, {red, "50 60 8 circle fill"}},
        {clNone, 0xFF0000, true, {blue, "50 60 8 circle stroke"}},
        {0x0000FF, 0xFF0000, false, {blue, "50 60 8 circle stroke"}},
        {clNone, clNone, true, {}},
        {0x0000FF, clNone, false, {}},
    };
    for (const Case &c : cases) {
        auto ps = A4();
        ps->SetPenWidth(4);
        // Straight on the canvas: the figure itself must write the colours it is painted in.
        ps->PlotCanvas()->Pen.Color = c.Pen;
        ps->PlotCanvas()->Brush.Color = c.Fill;
        ps->DevCircle({50, 60}, 8, c.Filled);
        QStringList b = Body(std::move(ps));
        b.removeLast(); // the trailer
        // The width line serves as a marker. It is set before the figure is drawn, so whatever
        // stands after it was written by the figure, and earlier settings do not disturb the
        // comparison.
        const qsizetype width = b.indexOf("4 linewidth");
        ASSERT_GE(width, 0);
        EXPECT_EQ(b.mid(width + 1), c.Lines) << c.Fill << " " << c.Pen << " " << c.Filled;
    }
}

TEST_F(PsTarget, ShapesAndImages)
{
    auto ps = A4();
    ps->SetFillColor(0x808080);
    // The polygon is not filled, so the grey set above must not show in its line. The square after
    // it is filled: grey inside, then black for the outline, which is the pen colour of a fresh
    // target.
    const TPoint tri[3] = {{0, 0}, {10, 20}, {20, 0}};
    ps->DevPolygon(tri, false);
    ps->DevSquare({50, 60}, 5, true);
    QImage img(2, 1, QImage::Format_RGB32);
    img.fill(Qt::red);
    ps->DevDrawBitmap({100, 300, 300, 200}, img);
    const QStringList b = Body(std::move(ps));
    EXPECT_TRUE(b.contains("0 0 move 10 20 plot 20 0 plot closepath stroke"));
    const qsizetype square =
        b.indexOf("newpath 45 55 move 45 65 plot 55 65 plot 55 55 plot closepath gsave fill grestore");
    ASSERT_GE(square, 0);
    EXPECT_EQ(b.mid(square + 1, 2), QStringList({"0.000 0.000 0.000 setrgbcolor", "stroke"}));
    // This looks for a line that is exactly "save", not for one that contains the word. The
    // picture is drawn between it and the closing "restore", with the page operators disabled in
    // between, so that nothing inside can put out or erase the page.
    const qsizetype save = b.indexOf("save");
    ASSERT_GE(save, 0);
    EXPECT_EQ(b[save + 1], "/copypage {} bind def /showpage {} bind def /erasepage {} bind def");
    EXPECT_EQ(b[save + 2], "100 200 trans");
    // The frame is 200 units wide and 100 high, and the picture has 2 × 1 pixels, so a pixel
    // measures 100 units each way. The origin has been moved to the lower left corner of the
    // frame, (100, 200), by the line before.
    EXPECT_EQ(b[save + 3], "100.000 plun 100.000 plun scale");
    EXPECT_EQ(b[b.size() - 2], "restore");
}

// The scale of a picture has all the digits it needs: with three decimals, 3000 pixels in 1000 units
// came out as 0.333 per pixel, 999 units wide.
TEST_F(PsTarget, LargePicturesFillTheirFrameExactly)
{
    // The frame is 1000 units wide and 1100 high. The widths give scales of 0.333…, 142.857… and
    // 0.244140625 units per pixel, and the three rows give 366.666…; none of these can be written
    // exactly with three decimals.
    for (const int w : {3000, 7, 4096}) {
        auto ps = A4();
        QImage img(w, 3, QImage::Format_RGB32);
        img.fill(Qt::gray);
        ps->DevDrawBitmap({100, 1300, 1100, 200}, img);
        const QStringList scale = Body(std::move(ps)).filter(QStringLiteral(" plun scale"));
        ASSERT_EQ(scale.size(), 1) << w;
        // A line reads "<x> plun <y> plun scale", so the two numbers are the parts 0 and 2.
        // Multiplied by the pixel counts they must give back the size of the frame.
        const QStringList f = scale[0].split(u' ');
        EXPECT_NEAR(f[0].toDouble() * w, 1000, 1e-9) << scale[0].toStdString();
        EXPECT_NEAR(f[2].toDouble() * 3, 1100, 1e-9) << scale[0].toStdString();
    }
}

TEST_F(PsTarget, ImageArrivesOnThePageWithItsColours)
{
    // Ghostscript decodes the ASCII85 and LZW data: the middle of the image must show its colour.
    auto ps = A4(QStringLiteral("img.eps"));
    // The left half is red and the right half blue, so a picture that arrives mirrored, shifted or
    // with red and blue exchanged fails the check of the two halves.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 30; ++y)
            img.setPixel(x, y, qRgb(255, 0, 0));
    ps->DevDrawBitmap({0, 2970, 2100, 0}, img); // the whole page
    Body(std::move(ps), QStringLiteral("img.eps"));
    const QString png = Path(QStringLiteral("img.png"));
    ASSERT_EQ(GhostscriptErrors(Path(QStringLiteral("img.eps")),
                                {QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r20"),
                                 QStringLiteral("-sOutputFile=") + png}),
              QString());
    const QImage out(png);
    ASSERT_FALSE(out.isNull());
    // The points lie at a quarter and three quarters of the width, well away from the border
    // between the colours and from the page edge, where rounding at this low resolution could
    // change a pixel.
    EXPECT_EQ(out.pixelColor(out.width() / 4, out.height() / 2), QColor(255, 0, 0));
    EXPECT_EQ(out.pixelColor(out.width() * 3 / 4, out.height() / 2), QColor(0, 0, 255));
}

// PostScript images are opaque: the transparent part of a picture shows the sheet's ground (white
// without a sheet colour), as on the other targets, not the black its hidden pixels hold.
TEST_F(PsTarget, TransparentPicturesShowTheSheetGround)
{
    QImage img(40, 30, QImage::Format_ARGB32_Premultiplied);
    // In a premultiplied format a fully transparent pixel has all its components at zero. A writer
    // that just dropped the alpha channel would print the left half black.
    img.fill(Qt::transparent);
    for (int x = 20; x < 40; ++x)
        for (int y = 0; y < 30; ++y)
            img.setPixel(x, y, qRgba(255, 0, 0, 255));
    for (const TColor sheetColour : {TColor(0x80FFFF), clNone}) {
        // A real sheet is needed here, since the ground colour is taken from it. It has to outlive
        // the target, which goes on referring to it until Body() destroys it.
        TSheet sheet(puMetric);
        sheet.SetSize({21, 29.7});
        sheet.SetSheetColor(sheetColour);
        auto ps = std::make_unique<TSheetToPs>(Path(QStringLiteral("alpha.eps")), true, FixedClock);
        ps->InitSheet(&sheet);
        ps->DevDrawBitmap({0, 2970, 2100, 0}, img); // the whole page
        Body(std::move(ps), QStringLiteral("alpha.eps"));
        const QString png = Path(QStringLiteral("alpha.png"));
        ASSERT_EQ(GhostscriptErrors(Path(QStringLiteral("alpha.eps")),
                                    {QStringLiteral("-sDEVICE=png16m"), QStringLiteral("-r20"),
                                     QStringLiteral("-sOutputFile=") + png}),
                  QString());
        const QImage out(png);
        ASSERT_FALSE(out.isNull());
        // clNone is negative, and for it the ground is white. The other colour, 0x80FFFF, reads as
        // red 255, green 255, blue 128.
        const QColor ground = sheetColour < 0 ? QColor(255, 255, 255) : QColor(255, 255, 128);
        EXPECT_EQ(out.pixelColor(out.width() / 4, out.height() / 2), ground) << sheetColour;
        EXPECT_EQ(out.pixelColor(out.width() * 3 / 4, out.height() / 2), QColor(255, 0, 0)) << sheetColour;
    }
}

// ---------------------------------------------------------------------------------------------
// Text

TEST_F(PsTarget, StringsEscapeParenthesesBackslashesAndNonAscii)
{
    // The results are the contents of a PostScript string, without the parentheses around it.
    // Unescaped, a parenthesis in the text could end the string early, and a backslash would
    // swallow the character after it. Codes beyond ASCII are written in octal: ° is B0 and becomes
    // \260. A character without a code in the set becomes a single "?".
    struct Case
    {
        QString In;
        const char *Out;
    } cases[] = {
        {QStringLiteral("(a)"), "\\(a\\)"},
        {QStringLiteral("a\\b"), "a\\\\b"},
        {QStringLiteral("20 \u00b0C \u00b5m"), "20 \\260C \\265m"},
        // The typographic characters of the Western set have codes 128…159 in the text fonts.
        {QStringLiteral("\u20ac \u2013\u2014 \u201e\u201c\u201d \u2018\u2019 \u2026 \u2030 \u2022 \u2122"),
         "\\200 \\226\\227 \\204\\223\\224 \\221\\222 \\205 \\211 \\225 \\231"},
        {QStringLiteral("\u0152\u0153\u0160\u0161\u017d\u017e\u0178\u0192"),
         "\\214\\234\\212\\232\\216\\236\\237\\203"},
        // C1 controls are no characters of any font, whatever their byte means in the Western set.
        {QStringLiteral("\u0080\u009f"), "??"},
        {QStringLiteral("\u4e2d"), "?"},
        {QStringLiteral("tab\t"), "tab\\011"},
        {QString(), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PsString(c.In), c.Out) << c.In.toStdString();
}

TEST_F(PsTarget, FontNamesByFaceStyleAndKind)
{
    // A known face name decides the font, in any case of letters and against the stated type:
    // "arial" marked as Roman still gives Helvetica. For unknown names the type chooses between
    // Courier, Times and Helvetica. The Symbol font has no bold form, so the style is ignored
    // there.
    struct Case
    {
        const char *Name;
        TFontType Type;
        bool Bold, Italic;
        const char *Ps;
    } cases[] = {
        {"Times New Roman", ftSwiss, true, false, "Times-Bold"},
        {"arial", ftRoman, false, true, "Helvetica-Oblique"},
        {"Courier New", ftSwiss, true, true, "Courier-BoldOblique"},
        {"Some Unknown Mono", ftFixed, false, false, "Courier"},
        {"Some Unknown Serif", ftRoman, false, false, "Times-Roman"},
        {"DejaVu Sans", ftSwiss, false, false, "Helvetica"},
        {"Symbol", ftSwiss, true, false, "Symbol"},
    };
    for (const Case &c : cases) {
        auto ps = A4();
        TPlotFont f = TestFont(0.4, c.Type);
        f.FontName = QString::fromLatin1(c.Name);
        if (c.Bold)
            f.FontStyle.include(fsBold);
        if (c.Italic)
            f.FontStyle.include(fsItalic);
        ps->SetTextFont(f);
        ps->PlotText(5, 5, QStringLiteral("x"), alLeftBottom);
        const QStringList b = Body(std::move(ps));
        const QStringList sel = b.filter(QStringLiteral("selfont"));
        ASSERT_EQ(sel.size(), 1) << c.Name;
        // The comparison is by the end of the line because a change of encoding may stand in front
        // of the font name, as in "SyEnc enc /Symbol 40 selfont".
        EXPECT_TRUE(sel[0].endsWith(QStringLiteral("/%1 40 selfont").arg(c.Ps)))
            << c.Name << ": " << sel[0].toStdString();
    }
}

TEST_F(PsTarget, RunsSwitchEncodingAndShiftScripts)
{
    auto ps = A4();
    ps->SetTextFont(TestFont(0.4));
    // In the markup, ! encloses symbol letters, ^ a superscript and _ a subscript, and the marks
    // themselves are not printed.
    ps->PlotText(5, 5, QStringLiteral("(a)!a!^2^_i_"), alLeftBottom);
    const QStringList b = Body(std::move(ps));
    // The script runs are 0.6 of the height; superscripts rise 0.5 and subscripts sink 0.3 of 0.9 × the
    // text height (0.36 cm = 36 device units).
    const QStringList runs = b.filter(QRegularExpression(QStringLiteral("selfont|text$|rmove$")));
    // Every shift before a run is taken back after it, so the shifts do not add up along the text.
    // The scripts have a size of 0.6 × 40 = 24; they rise by 0.5 × 36 = 18 and sink by 0.3 × 36 =
    // 10.8, rounded to 11. The subscript has the font and size of the superscript before it, so no
    // font is selected again.
    const QStringList expected = {
        "/Helvetica 40 selfont",
        "5 0 rmove",
        "0 (\\(a\\)) text",
        "-5 0 rmove",
        "SyEnc enc /Symbol 40 selfont",
        "5 0 rmove",
        "0 (a) text",
        "-5 0 rmove",
        "StEnc enc /Helvetica 24 selfont",
        "5 18 rmove",
        "0 (2) text",
        "-5 -18 rmove",
        "5 -11 rmove",
        "0 (i) text",
        "-5 11 rmove",
    };
    EXPECT_EQ(runs, expected);
}

// Characters beyond Latin-1 that the symbol font has are written in it, as a symbol run is; only
// those that neither encoding holds become "?", and the export names them once.
TEST_F(PsTarget, CharactersBeyondLatin1GoToTheSymbolFont)
{
    auto ps = A4();
    ps->SetTextFont(TestFont(0.4));
    ps->PlotText(5, 5, QStringLiteral("\u03bb / nm \u2248 5\u00b5m \u4e2d\u2264\u4e2d \U0001F600"),
                 alLeftBottom);
    // In a symbol run of the markup the letters are symbol codes, and the Unicode ones join them.
    ps->PlotText(5, 8, QStringLiteral("!a\u03b2!"), alLeftBottom);
    // The Chinese character occurs twice in the text but is listed once, in the order of first
    // appearance. The emoji takes two QChars in the string and must still count as one character,
    // here and as a single "?" in the output. This has to be read before Body() takes the target
    // away.
    EXPECT_EQ(ps->UnshownCharacters(), QStringLiteral("\u4e2d\U0001F600"));
    const QStringList b = Body(std::move(ps));
    const QStringList runs = b.filter(QRegularExpression(QStringLiteral("selfont|text$")));
    // The µ has a Latin-1 code and stays in the text font, while λ, ≈ and ≤ each force a change to
    // Symbol and back. In the last run the plain "a" is already a symbol code and β becomes "b",
    // so both fit into one string without a further change.
    const QStringList expected = {
        "SyEnc enc /Symbol 40 selfont",    "0 (l) text",
        "StEnc enc /Helvetica 40 selfont", "0 ( / nm ) text",
        "SyEnc enc /Symbol 40 selfont",    "0 (\\273) text",
        "StEnc enc /Helvetica 40 selfont", "0 ( 5\\265m ?) text",
        "SyEnc enc /Symbol 40 selfont",    "0 (\\243) text",
        "StEnc enc /Helvetica 40 selfont", "0 (? ?) text",
        "SyEnc enc /Symbol 40 selfont",    "0 (ab) text",
    };
    EXPECT_EQ(runs, expected);
    EXPECT_EQ(Msgs.Infos.size(), 1);
    EXPECT_TRUE(Msgs.Infos.value(0).endsWith(QStringLiteral(": \u4e2d\U0001F600")))
        << Msgs.Infos.value(0).toStdString();
}

// The standard text fonts hold the whole Western set: ghostscript's text extraction reads every
// character back, in both faces, and nothing is reported as missing. A hyphen stays a hyphen (ISO
// Latin-1 puts the minus sign at its code) and the straight quote stays straight.
TEST_F(PsTarget, WesternCharactersPrintInTheTextFonts)
{
    const QString western =
        QStringLiteral("\u20ac \u2013 \u2014 \u201e \u201c \u201d \u2018 \u2019 \u2026 \u2030 \u2022 \u2122 "
                       "\u0152 \u0153 \u0160 \u0161 \u017d \u017e \u0178 \u0192 \u00e9\u00df\u00b0");
    const QString ascii = QStringLiteral("2011-12-01 it's `a`");
    auto ps = A4();
    TPlotFont f = TestFont(0.4);
    ps->SetTextFont(f);
    ps->PlotText(2, 20, western, alLeftBottom);
    ps->PlotText(2, 18, ascii, alLeftBottom);
    f.FontName = QStringLiteral("Times New Roman");
    ps->SetTextFont(f);
    ps->PlotText(2, 16, western, alLeftBottom);
    EXPECT_EQ(ps->UnshownCharacters(), QString());
    const QStringList b = Body(std::move(ps));
    // None of the strings contains a question mark, so any that is found in the body stands for a
    // character that was replaced.
    EXPECT_FALSE(b.join('\n').contains(u'?'));
    EXPECT_TRUE(Msgs.Infos.isEmpty());

    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    ASSERT_FALSE(gs.isEmpty()) << "ghostscript (gs) is not installed";
    QProcess p;
    // Ghostscript is run directly here, because its output is the result to be compared and not
    // merely an error message. The option -q keeps its start-up text out of that output.
    p.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                 QStringLiteral("-dSAFER"), QStringLiteral("-sDEVICE=txtwrite"),
                 QStringLiteral("-sOutputFile=-"), Path(QStringLiteral("t.eps"))});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QString found;
    for (const QChar c : text)
        if (!c.isSpace())
            found += c;
    // The three lines were placed at heights 20, 18 and 16 cm, so they are extracted from the top
    // down in the order they were drawn. Spaces are left out on both sides, because the extraction
    // works them out from the distances between characters.
    QString expected = western + ascii + western;
    expected.remove(u' ');
    EXPECT_EQ(found, expected) << text.toStdString();
}

TEST_F(PsTarget, FirstTextSelectsItsFontEvenInTheInitialState)
{
    auto ps = A4();
    // 0.12 cm are 12 device units. The font has to be selected before the first text even if it
    // equals the values a new target starts with, since PostScript has no current font until one
    // is set.
    TPlotFont f = TestFont(0.12);
    ps->SetTextFont(f);
    ps->PlotText(5, 5, QStringLiteral("tiny"), alLeftBottom);
    const QStringList b = Body(std::move(ps));
    EXPECT_TRUE(b.contains("/Helvetica 12 selfont"));
}

TEST_F(PsTarget, RotatedTextCarriesItsAngle)
{
    auto ps = A4();
    TPlotFont f = TestFont(0.3);
    // The angle is in degrees and becomes the first operand of the text operator, which is 0 for
    // level text.
    f.FontAngle = 90;
    ps->SetTextFont(f);
    ps->PlotText(5, 5, QStringLiteral("up"), alLeftBottom);
    const QStringList b = Body(std::move(ps));
    EXPECT_TRUE(b.contains("90 (up) text"));
}

TEST_F(PsTarget, HostileValuesStillGiveValidPostScript)
{
    auto ps = A4();
    const double inf = std::numeric_limits<double>::infinity();
    // The main check is the ghostscript run in Body(); the drawing itself is not looked at. A size
    // of 1e-6 cm is 0.0001 units and would round to 0, and 1e9 cm is beyond 32 bits once
    // multiplied by 100. NaN compares false with everything, so a simple test against a lower
    // limit can let it through.
    for (double size : {0.0, 1.0e-6, -0.3, 1.0e9, std::nan("")}) {
        TPlotFont f = TestFont(size);
        ps->SetTextFont(f);
        ps->PlotText(5, 5, QStringLiteral("x^2^ !a!"), alLeftBottom);
    }
    ps->SetTextFont(TestFont(0.3));
    ps->PlotText(inf, -inf, QStringLiteral("far"), alCenterAll);
    ps->PlotText(1.0e12, 1.0e12, QStringLiteral("far"), alLeftBottom);
    ps->SetLineWidth(-1);
    // 1e12 cm are 1e14 device units, while 32 bits end near 2.1e9. The coordinates have to be
    // limited before they are converted, as converting such a value to an integer is undefined in
    // C++.
    ps->PlotLine(-1.0e12, 0, 1.0e12, 5);
    ps->PlotMark(std::nan(""), 1, stDot, 0.2, 0.01, clBlack, clWhite);
    ps->PlotMark(3, 3, stSquare, 1.0e9, 1.0e9, clBlack, clWhite);
    ps->SetLineColor(0x7FFFFFFF);
    ps->DevMoveTo({0, 0});
    ps->DevLineTo({2147483647, -2147483647});
    // A null picture has no pixels to divide the frame by, and the one after it has 16 bits per
    // pixel in a format of its own. The pixels of that second picture are never set, so only the
    // validity of the file matters.
    ps->DevDrawBitmap({0, 100, 100, 0}, QImage());
    ps->DevDrawBitmap({0, 100, 100, 0}, QImage(3, 3, QImage::Format_Grayscale16));
    const QStringList b = Body(std::move(ps));
    // The space before the 0 is needed: without it, an ordinary size such as 40 would match as
    // well.
    EXPECT_FALSE(b.join('\n').contains(QLatin1String(" 0 selfont")));
}

// ---------------------------------------------------------------------------------------------
// Golden files

TEST_F(PsTarget, GoldenPrimitives)
{
    {
        // Each group has a target and a golden file of its own, so a change in one kind of output
        // shows up in one file. Body() must come before ExpectGolden(), since it completes the
        // file that is compared.
        auto ps = A4(QStringLiteral("line.eps"));
        ps->SetLineColor(0x2040C0);
        ps->SetLineWidth(0.05);
        const std::vector<TFPoint> pts = {{3, 3}, {5, 8}, {7, 4}, {9, 9.5}};
        ps->PlotPolyline(pts);
        Body(std::move(ps), QStringLiteral("line.eps"));
        ExpectGolden(QStringLiteral("line.eps"));
    }
    {
        auto ps = A4(QStringLiteral("marks.eps"));
        // The twelve marks stand 1 cm apart from x = 3 to 14, inside the plot field that runs from
        // 2 to 19 cm, so none is lost at the margin. A mark added to this list changes the golden
        // file.
        const TSymbolType marks[] = {stDot,      stCircle,    stSquare, stOSquare, stDiamond, stODiamond,
                                     stTriangle, stOTriangle, stDelta,  stODelta,  stPlus,    stCross};
        double x = 3;
        for (TSymbolType m : marks) {
            ps->PlotMark(x, 5, m, 0.4, 0.02, 0x0000C0, clWhite);
            x += 1;
        }
        Body(std::move(ps), QStringLiteral("marks.eps"));
        ExpectGolden(QStringLiteral("marks.eps"));
    }
    {
        auto ps = A4(QStringLiteral("dashed.eps"));
        ps->SetLineColor(clBlack);
        ps->PlotLine(3, 3, 12, 3, 0.05, lsDashed);
        ps->PlotLine(3, 4, 12, 6, 0.03, lsDotted);
        Body(std::move(ps), QStringLiteral("dashed.eps"));
        ExpectGolden(QStringLiteral("dashed.eps"));
    }
    {
        auto ps = A4(QStringLiteral("text.eps"));
        TPlotFont f = TestFont(0.5);
        f.FontColor = 0x008000;
        ps->SetTextFont(f);
        // One string takes in bold, italic, both scripts, a symbol run, parentheses and a Latin-1
        // character, so the changes between them are held fixed too.
        ps->PlotText(3, 10, QStringLiteral("*Bold* \\it\\ x^2^ c_n_ !abg! (a) 20 \u00b0C"), alLeftBottom);
        f.FontName = QStringLiteral("DejaVu Serif");
        f.FontType = ftRoman;
        f.FontAngle = 30;
        ps->SetTextFont(f);
        // Centring depends on the measured width of the text, which is why a family from the test
        // dependencies is used here as well.
        ps->PlotText(3, 14, QStringLiteral("Times, turned"), alCenterAll);
        Body(std::move(ps), QStringLiteral("text.eps"));
        ExpectGolden(QStringLiteral("text.eps"));
    }
    {
        auto ps = A4(QStringLiteral("image.eps"));
        QImage img(3, 2, QImage::Format_RGB32);
        const QRgb px[6] = {qRgb(255, 0, 0), qRgb(0, 255, 0),     qRgb(0, 0, 255),
                            qRgb(0, 0, 0),   qRgb(255, 255, 255), qRgb(128, 128, 0)};
        // The colours fill the picture row by row: index 4 goes to column 1 of row 1 and is white.
        // All six differ, so a swapped row or column changes the file.
        for (int i = 0; i < 6; ++i)
            img.setPixel(i % 3, i / 3, px[i]);
        ps->PlotImage(FloatArea(3, 3, 6, 4), img);
        Body(std::move(ps), QStringLiteral("image.eps"));
        ExpectGolden(QStringLiteral("image.eps"));
    }
}

// A 12 x 9 cm sheet with a horizontal axis (ticks, labels, caption) and a curve with square marks.
void SmallSheet(TSheet &sheet)
{
    // The margins of 1 cm leave a field of 10 × 7 cm, which the chart below fills completely.
    sheet.SetSize({12, 9});
    sheet.SetMargin(FRect(1, 1, 1, 1));
    TSheetProperties props = sheet.Properties();
    props.FPlotFont = TestFont(0.35);
    sheet.SetProperties(props);
    TChart *chart = sheet.AddChart(FloatArea(0, 0, 10, 7));
    TAxisItem *x = chart->AddAxis(atHorz);
    TAxisItem *y = chart->AddAxis(atVert);
    for (TAxisItem *a : {x, y}) {
        a->MinVal = 0;
        a->MaxVal = 10;
        a->GridWidth = 2;
        a->GridTicks = 2;
        a->Properties.LabFont = TestFont(0.3);
        a->Properties.CapFont = TestFont(0.35);
        a->Properties.ShowLabels = false;
    }
    x->Caption = QStringLiteral("Time");
    x->AUnit = QStringLiteral("s");
    // The vertical axis is hidden, but the curve still refers to it for its scale, so it has to
    // exist with its range set.
    y->SetVisible(false);
    TCurveItem *c = chart->AddCurve();
    c->XAxID = x->ItemID();
    c->YAxID = y->ItemID();
    for (int i = 0; i <= 10; ++i)
        c->DataTable.Data.push_back({{double(i), double(i * i) / 10}, {}, {}});
    // Count is a field of its own that the pushes above do not touch, so it is set by hand once
    // the eleven points are in. The last point is (10, 10), the upper end of both axes.
    c->DataTable.Count = int32_t(c->DataTable.Data.size());
    c->Properties.JoinMode = jmLine;
    c->Properties.SymType = stSquare;
    c->Properties.SymSize = 0.2;
    c->Properties.LWidth = 0.03;
    c->Properties.LColor = 0x0000FF;
    // What the program does after adding items: the axes take their room from the chart.
    chart->SetInnerArea();
}

TEST_F(PsTarget, GoldenSheetWithAxisAndCurve)
{
    TSheet sheet(puMetric);
    SmallSheet(sheet);
    QString error;
    ASSERT_TRUE(ExportSheetEps(sheet, Path(QStringLiteral("axis.eps")), error, FixedClock))
        << error.toStdString();
    EXPECT_EQ(GhostscriptErrors(Path(QStringLiteral("axis.eps"))), QString());
    EXPECT_TRUE(Msgs.Errors.isEmpty()) << Msgs.Errors.join('\n').toStdString();
    ExpectGolden(QStringLiteral("axis.eps"));
}

TEST_F(PsTarget, SavedAndReloadedSheetExportsTheSameFile)
{
    TSheet sheet(puMetric);
    SmallSheet(sheet);
    // The header carries the file name as its title, so both exports use the name s.eps and need
    // separate folders to differ only in their content.
    QDir(Dir.path()).mkdir(QStringLiteral("a"));
    QDir(Dir.path()).mkdir(QStringLiteral("b"));
    QString error;
    ASSERT_TRUE(ExportSheetEps(sheet, Path(QStringLiteral("a/s.eps")), error, FixedClock));
    ASSERT_TRUE(sheet.SaveToFile(Path(QStringLiteral("s.xtv"))));
    TSheet back;
    ASSERT_TRUE(back.LoadFromFile(Path(QStringLiteral("s.xtv"))));
    ASSERT_TRUE(ExportSheetEps(back, Path(QStringLiteral("b/s.eps")), error, FixedClock));
    const QByteArray first = ReadAll(Path(QStringLiteral("a/s.eps")));
    // Without this check, two files that could not be read would compare as equal.
    EXPECT_FALSE(first.isEmpty());
    const QStringList a = Lines(first), b = Lines(ReadAll(Path(QStringLiteral("b/s.eps"))));
    // Comparing line by line names the first line that differs. The loop stops at the end of the
    // shorter file, and the sizes checked afterwards catch lines that only one of them has.
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        ASSERT_EQ(a[i], b[i]) << "line " << i;
    EXPECT_EQ(a.size(), b.size());
}

// ---------------------------------------------------------------------------------------------
// True-size targets

TEST(PrintTargets, InitPrintPutsPaperOrPlotFieldAtTheDeviceCorner)
{
    QImage img(100, 100, QImage::Format_RGB32);
    // 254 dots per inch are 10000 per metre. The quotient may come out just below that as a
    // double, and a plain conversion to int would then cut it to 9999, so it is rounded.
    const int dpm = int(std::lround(254 / 0.0254)); // 254 dpi: one pixel per 0.1 mm
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    TCanvas canvas(&img);
    TSheetToPrinter plot(&canvas);
    plot.InitGeometry(puMetric, {21.0, 29.7}, FRect(2, 2, 2, 2));
    plot.InitPrint(true);
    // The plot field's top-left corner (2 cm, 27.7 cm up) lies 2 cm right of and 2 cm below the paper's.
    EXPECT_EQ(canvas.LPtoDP({200, 2770}), (TPoint{200, 200}));
    EXPECT_EQ(canvas.LPtoDP({0, 2970}), (TPoint{0, 0}));
    plot.InitPrint(false);
    EXPECT_EQ(canvas.LPtoDP({200, 2770}), (TPoint{0, 0}));
    // With the plot field at the corner, the lower right corner of the field lands at 1900 - 200 =
    // 1700 across and 2770 - 200 = 2570 down. Logical y runs upwards and device y downwards.
    EXPECT_EQ(canvas.LPtoDP({1900, 200}), (TPoint{1700, 2570}));
}

// Fixture for the export functions, with two sheets in different units. The metric one holds a
// text so that there is something to look for in the output; the inch one is empty and serves to
// check sizes.
class Exports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sheet.SetSize({21, 29.7});
        Sheet.SetMargin(FRect(2, 2, 2, 2));
        TSheetProperties props = Sheet.Properties();
        props.FPlotFont = TestFont(0.5);
        Sheet.SetProperties(props);
        TChart *chart = Sheet.AddChart(FloatArea(0, 0, 17, 25.7));
        TTextItem *t = chart->AddText(ttText);
        t->Text = QStringLiteral("Hello");
        Inch.SetSize({8.5, 11});
        Inch.SetMargin(FRect(1, 1, 1, 1));
    }
    TSheet Sheet{puMetric};
    TSheet Inch{puInch};
    QTemporaryDir Dir;
    TMessageRecorder Msgs;
    TScopedMessages Scope{&Msgs};
};

// Qt keeps page sizes in whole points: an A4 page is 595 x 842 pt, within 0.1 mm of the paper.
TEST_F(Exports, PdfPageIsThePaper)
{
    const struct
    {
        TSheet *S;
        const char *Box;
    } cases[] = {{&Sheet, "0 0 595.000000 842.000000"}, {&Inch, "0 0 612.000000 792.000000"}};
    for (const auto &c : cases) {
        QString error;
        const QString path = Dir.filePath(QStringLiteral("p.pdf"));
        ASSERT_TRUE(ExportSheetPdf(*c.S, path, error)) << error.toStdString();
        const QByteArray pdf = ReadAll(path);
        // The numbers are compared in the form in which Qt writes them, with six decimals. The
        // inch page is exact: 8.5 × 72 = 612 and 11 × 72 = 792 points.
        EXPECT_TRUE(pdf.contains(QByteArray("/MediaBox [") + c.Box + "]")) << c.Box;
    }
}

TEST_F(Exports, SvgStatesPhysicalSizeAndRealFamilies)
{
    QString error;
    const QString path = Dir.filePath(QStringLiteral("s.svg"));
    ASSERT_TRUE(ExportSheetSvg(Sheet, path, error)) << error.toStdString();
    const QByteArray svg = ReadAll(path);
    // The viewBox counts in units of 0.1 mm over a width of 210 mm, so drawing coordinates go in
    // unchanged. The family keeps its real name here, where the EPS output replaces it with a
    // standard font, and "Hello" has to be stored as text and not as outlines.
    EXPECT_TRUE(svg.contains("width=\"210mm\" height=\"297mm\""));
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 2100 2970\""));
    EXPECT_TRUE(svg.contains("font-family=\"DejaVu Sans\""));
    EXPECT_TRUE(svg.contains(">Hello<"));

    ASSERT_TRUE(ExportSheetSvg(Inch, path, error));
    EXPECT_TRUE(ReadAll(path).contains("width=\"8.5in\" height=\"11in\""));
}

TEST_F(Exports, PngHasThePixelsAndResolutionOfItsDpi)
{
    QString error;
    const QString path = Dir.filePath(QStringLiteral("i.png"));
    ASSERT_TRUE(ExportSheetPng(Inch, path, 100, error)) << error.toStdString();
    const QImage img(path);
    EXPECT_EQ(img.size(), QSize(850, 1100));
    // PNG stores its resolution per metre: 100 / 0.0254 = 3937.0. At 150 dpi the A4 sheet has
    // 1240.16 × 1753.94 pixels, rounded to the nearest whole numbers, 1240 × 1754.
    EXPECT_EQ(img.dotsPerMeterX(), 3937);
    ASSERT_TRUE(ExportSheetPng(Sheet, path, 150, error));
    EXPECT_EQ(QImage(path).size(), QSize(1240, 1754));
}

TEST_F(Exports, UnwritableTargetsReportTheProgramsError)
{
    QString error;
    const QString path = Dir.filePath(QStringLiteral("no/such/x"));
    EXPECT_FALSE(ExportSheetPdf(Sheet, path + ".pdf", error));
    EXPECT_TRUE(error.startsWith("Error writing file: "));
    EXPECT_FALSE(ExportSheetSvg(Sheet, path + ".svg", error));
    EXPECT_TRUE(error.startsWith("Error writing file: "));
    EXPECT_FALSE(ExportSheetPng(Sheet, path + ".png", 150, error));
    EXPECT_TRUE(error.startsWith("Error writing file: "));
    // At a million dpi the page would be more than eight million pixels wide and eleven million
    // high. The function has to answer with a null image, which callers need to test for.
    EXPECT_TRUE(RenderSheetImage(Sheet, 1000000).isNull());
}

} // namespace
