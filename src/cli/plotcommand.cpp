/*
 * Turns a delimited text file into a one-chart sheet and writes it as a picture, as a sheet file,
 * or as both. RunPlotCommand drives the work: ParsePlotArgs fills a TPlotArgs, format detection
 * completes what the command line left open, one import pass for each Y column gathers the data,
 * and BuildSheet makes the chart that is then exported or saved. The order matters, because the
 * header line and the columns can be split correctly only once the format is settled. Nothing is
 * written until every pass has succeeded. Problems go to stderr, and model errors are counted so
 * that they reach the exit code.
 */
#include "cli/plotcommand.h"

#include "dataio/csvdetect.h"
#include "dataio/csvimport.h"
#include "dataio/extstreams.h"
#include "model/alignrange.h"
#include "model/importcurves.h"
#include "model/items.h"
#include "model/messages.h"
#include "model/sheet.h"
#include "model/translate.h"
#include "numerics/numformat.h"
#include "render/printtargets.h"
#include "render/pstarget.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

// UsageError prints the "Usage:" heading itself, so this text starts directly with the command
// line. A new option needs a mention here, an entry in flags or valued, and handling in
// ParsePlotArgs.
const char *const PlotUsageText =
    "  tavex-cli plot DATA.csv [-o OUT.eps|.pdf|.svg|.png] [--save SHEET.xtv]\n"
    "      [--sep ';'|tab|space|comma|semicolon|slash|CHAR] [--quote '\"'|none|CHAR] [--dec point|comma]\n"
    "      [--first-line N] [--reduce N] [--x N] [--y N[,N...]] [--xerr N[,M]] [--yerr N[,M]] [--time]\n"
    "      [--unit cm|inch] [--page A4|A3|A5|A6|Letter|Legal] [--landscape]\n"
    "      [--join none|line|spline] [--symbol dot|circle|square|...|none] [--on-error skip|abort]\n"
    "      [--x-caption TEXT] [--y-caption TEXT]\n"
    "      one chart with an X and a Y axis fitted to the data and one curve for each --y column, each\n"
    "      with a legend when there are several; at least one of -o, --save; separator, quote, decimal\n"
    "      separator, first line, columns and --time are detected from the file unless given; the\n"
    "      curve name and the axis captions come from the line above the first line unless given\n";

namespace {

// exUsage is kept for arguments that ParsePlotArgs refuses; whatever goes wrong after that, from
// reading the data to saving the sheet, gives exFailed.
enum { exOk = 0, exFailed = 1, exUsage = 2 };

void Print(const QString &text)
{
    // The text is passed as an argument and not as the format, so a percent sign in a file name or
    // message is printed as it stands.
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

int UsageError(const QString &text)
{
    Print(QStringLiteral("tavex-cli: ") + text);
    std::fputs("Usage:\n", stderr);
    std::fputs(PlotUsageText, stderr);
    return exUsage;
}

// Holds the command line's choices. After detection, Format, Import, YColumns and Time hold the
// settings the import really uses. The optional members stay empty when their option is absent,
// which leaves the sheet's, chart's or curve's own default in place.
struct TPlotArgs
{
    QString Data, Output, Save;
    TCsvFormatSettings Format = DefaultCsvFormatSettings();
    TImportSettings Import;
    // The list that decides how many import passes and curves there are. Its first entry must
    // agree with Import.YCols.icV, so whoever changes one has to change the other.
    std::vector<int> YColumns{2};
    TGivenSettings Given; // the import options on the command line; detection fills the others
    bool Time = false;
    bool ErrorsX = false, ErrorsY = false;
    TPlotUnit Unit = puMetric;
    std::optional<TPageFormat> Page;
    bool Landscape = false;
    std::optional<TJoinMode> Join;
    std::optional<TSymbolType> Symbol;
    bool Abort = false;
    // Optional rather than plain strings, so that a caption given as empty text differs from one
    // not given: the first leaves the axis without a caption, the second falls back to the header.
    std::optional<QString> XCaption, YCaption;
};

template<class T>
struct TName
{
    const char *Name;
    T Value;
};

// Compares without regard to case and returns the first match. An empty result means an unknown
// name, which the caller may report or, as --sep does, try to read in another way.
template<class T, size_t N>
std::optional<T> Lookup(const std::array<TName<T>, N> &names, const QString &text)
{
    for (const TName<T> &n : names)
        if (text.compare(QLatin1String(n.Name), Qt::CaseInsensitive) == 0)
            return n.Value;
    return std::nullopt;
}

// Builds the list for error messages from the same table Lookup searches, in table order, so the
// message cannot drift from what is accepted.
template<class T, size_t N>
QString Choices(const std::array<TName<T>, N> &names)
{
    QStringList list;
    for (const TName<T> &n : names)
        list << QLatin1String(n.Name);
    return list.join(QStringLiteral(", "));
}

constexpr std::array<TName<TPageFormat>, 6> PageNames = {
    {{"A3", pfA3}, {"A4", pfA4}, {"A5", pfA5}, {"A6", pfA6}, {"Letter", pfLetter}, {"Legal", pfLegal}}};
constexpr std::array<TName<TJoinMode>, 3> JoinNames = {
    {{"none", jmNone}, {"line", jmLine}, {"spline", jmSpline}}};
// In the order of the curve dialog's symbol buttons.
constexpr std::array<TName<TSymbolType>, 13> SymbolNames = {{{"dot", stDot},
                                                             {"diamond", stDiamond},
                                                             {"triangle", stTriangle},
                                                             {"square", stSquare},
                                                             {"delta", stDelta},
                                                             {"circle", stCircle},
                                                             {"open-diamond", stODiamond},
                                                             {"open-triangle", stOTriangle},
                                                             {"open-square", stOSquare},
                                                             {"open-delta", stODelta},
                                                             {"plus", stPlus},
                                                             {"cross", stCross},
                                                             {"none", stNone}}};

// A whole number within the range the import dialog's fields allow.
QString ReadCount(const QString &name, const QString &text, int low, int high, int &out)
{
    // The readers here share one convention: an empty string means success, other text is the
    // error to show. The output is written only after the range check, so a refused value leaves
    // the earlier setting untouched.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < low || v > high)
        return QStringLiteral("%1 takes a whole number from %2 to %3").arg(name).arg(low).arg(high);
    out = v;
    return {};
}

// "N" (symmetric errors) or "N,M" (plus and minus errors).
QString ReadErrorColumns(const QString &name, const QString &text, TImportCols &cols)
{
    const QStringList parts = text.split(QLatin1Char(','));
    // Splitting gives at least one part even for empty text, so parts[0] exists; an empty part is
    // then refused by ReadCount, as in "3,".
    if (parts.size() > 2)
        return QStringLiteral("%1 takes one column or two separated by a comma").arg(name);
    if (QString e = ReadCount(name, parts[0], 1, 99, cols.icP); !e.isEmpty())
        return e;
    // Zero marks symmetric errors, which TableColumns tests for. The reset matters when an option
    // is repeated: "--yerr 3,4 --yerr 5" must end with plus column 5 and no minus column, not with
    // the 4 left over.
    cols.icM = 0;
    if (parts.size() == 2)
        return ReadCount(name, parts[1], 1, 99, cols.icM);
    return {};
}

QString ReadChar(const QString &name, const QString &text, QChar &out)
{
    // The size counts UTF-16 units, so a character that needs a surrogate pair is refused as well
    // as longer text.
    if (text.size() != 1)
        return QStringLiteral("%1 takes a name or a single character").arg(name);
    out = text[0];
    return {};
}

// Walks the words once and stops at the first error, whose text it returns; an empty result means
// success. Rules that involve several options are checked after the loop, so the order in which
// the options are given does not affect them.
QString ParsePlotArgs(const QStringList &words, TPlotArgs &a)
{
    // Columns count from 1, and 0 stands for an error column that is not used. Detection may later
    // replace those values that no option has marked in Given.
    a.Import.FirstLine = 1;
    a.Import.Reduce = 1;
    a.Import.XCols = {1, 0, 0};
    a.Import.YCols = {2, 0, 0};
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        QString w = words[i];
        // After "--" every word is a file name, so that names starting with "-" can be given.
        if (w == QLatin1String("--") && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        // A lone "-" has no option letter and is taken as a file name.
        if (optionsEnded || !w.startsWith(u'-') || w.size() == 1) {
            if (!a.Data.isEmpty())
                return QStringLiteral("plot reads one data file");
            a.Data = w;
            continue;
        }
        QString v;
        bool inlineValue = false;
        // Only long options may carry their value after "=". The split is at the first one, so
        // "--x-caption=a=b" gives the value "a=b". A word such as "-o=x.pdf" stays whole and is
        // refused below as unknown.
        if (w.startsWith(QLatin1String("--")) && w.contains(u'=')) {
            const qsizetype eq = w.indexOf(u'=');
            v = w.mid(eq + 1);
            w = w.left(eq);
            inlineValue = true;
        }
        static const QStringList flags = {QStringLiteral("--time"), QStringLiteral("--landscape")};
        if (flags.contains(w)) {
            if (inlineValue)
                return QStringLiteral("%1 takes no value").arg(w);
            (w == flags[0] ? a.Time : a.Landscape) = true;
            // --time also settles the question for detection, while --landscape must leave
            // Given.Time as it was.
            a.Given.Time = a.Given.Time || w == flags[0];
            continue;
        }
        static const QStringList valued = {
            QStringLiteral("-o"),           QStringLiteral("--output"),   QStringLiteral("--save"),
            QStringLiteral("--sep"),        QStringLiteral("--quote"),    QStringLiteral("--dec"),
            QStringLiteral("--first-line"), QStringLiteral("--reduce"),   QStringLiteral("--x"),
            QStringLiteral("--y"),          QStringLiteral("--xerr"),     QStringLiteral("--yerr"),
            QStringLiteral("--unit"),       QStringLiteral("--page"),     QStringLiteral("--join"),
            QStringLiteral("--symbol"),     QStringLiteral("--on-error"), QStringLiteral("--x-caption"),
            QStringLiteral("--y-caption")};
        // Named before its value is looked for: a mistyped option must not take the data file along.
        if (!valued.contains(w))
            return QStringLiteral("unknown option %1").arg(w);
        // The next word is taken whatever it looks like, so a value may begin with "-", as in
        // "--x-caption -dT". The increment makes the loop skip the word that was used up.
        if (!inlineValue) {
            if (i + 1 >= words.size())
                return QStringLiteral("%1 needs a value").arg(w);
            v = words[++i];
        }
        QString e;
        if (w == QLatin1String("-o") || w == QLatin1String("--output")) {
            if (!a.Output.isEmpty())
                return QStringLiteral("only one output file");
            a.Output = v;
        } else if (w == QLatin1String("--save")) {
            if (!a.Save.isEmpty())
                return QStringLiteral("only one sheet file");
            a.Save = v;
        } else if (w == QLatin1String("--sep")) {
            static const std::array<TName<char>, 5> seps = {
                {{"tab", '\t'}, {"space", ' '}, {"comma", ','}, {"semicolon", ';'}, {"slash", '/'}}};
            // The names are tried first and any other text must be a single character. The two
            // cannot clash, as each name is longer than one character.
            if (const auto s = Lookup(seps, v))
                a.Format.ColSeparator = QLatin1Char(*s);
            else
                e = ReadChar(w, v, a.Format.ColSeparator);
            a.Given.Separator = true;
        } else if (w == QLatin1String("--quote")) {
            // A null character means that no quoting is used; the comparisons with the separator
            // test for it first.
            if (v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
                a.Format.QuoteChar = QChar();
            else
                e = ReadChar(w, v, a.Format.QuoteChar);
            a.Given.Quote = true;
        } else if (w == QLatin1String("--dec")) {
            if (v == QLatin1String("point") || v == QLatin1String("."))
                a.Format.DecSeparator = QLatin1Char('.');
            else if (v == QLatin1String("comma") || v == QLatin1String(","))
                a.Format.DecSeparator = QLatin1Char(',');
            else
                e = QStringLiteral("--dec takes point or comma");
            a.Given.Decimal = true;
        } else if (w == QLatin1String("--first-line")) {
            e = ReadCount(w, v, 1, 99999, a.Import.FirstLine);
            a.Given.FirstLine = true;
        } else if (w == QLatin1String("--reduce")) {
            e = ReadCount(w, v, 1, 1000, a.Import.Reduce);
        } else if (w == QLatin1String("--x")) {
            e = ReadCount(w, v, 1, 99, a.Import.XCols.icV);
            a.Given.XColumn = true;
        } else if (w == QLatin1String("--y")) {
            // The first column is copied into the import settings to keep them in step with the
            // list. RunPlotCommand puts each column of the list in that place in turn.
            if (!ReadColumnList(v, a.YColumns))
                e = QStringLiteral("--y takes column numbers from 1 to 99, several separated by commas");
            else
                a.Import.YCols.icV = a.YColumns.front();
            a.Given.YColumn = true;
        } else if (w == QLatin1String("--xerr")) {
            e = ReadErrorColumns(w, v, a.Import.XCols);
            a.ErrorsX = true;
            // X errors are numbers about numbers: no time axis is detected for them.
            a.Given.Time = true;
        } else if (w == QLatin1String("--yerr")) {
            e = ReadErrorColumns(w, v, a.Import.YCols);
            a.ErrorsY = true;
        } else if (w == QLatin1String("--unit")) {
            if (v == QLatin1String("cm"))
                a.Unit = puMetric;
            else if (v == QLatin1String("inch") || v == QLatin1String("in"))
                a.Unit = puInch;
            else
                e = QStringLiteral("--unit takes cm or inch");
        } else if (w == QLatin1String("--page")) {
            a.Page = Lookup(PageNames, v);
            if (!a.Page)
                e = QStringLiteral("--page takes one of %1").arg(Choices(PageNames));
        } else if (w == QLatin1String("--join")) {
            a.Join = Lookup(JoinNames, v);
            if (!a.Join)
                e = QStringLiteral("--join takes one of %1").arg(Choices(JoinNames));
        } else if (w == QLatin1String("--symbol")) {
            a.Symbol = Lookup(SymbolNames, v);
            if (!a.Symbol)
                e = QStringLiteral("--symbol takes one of %1").arg(Choices(SymbolNames));
        } else if (w == QLatin1String("--x-caption")) {
            a.XCaption = v;
        } else if (w == QLatin1String("--y-caption")) {
            a.YCaption = v;
        } else if (w == QLatin1String("--on-error")) {
            if (v == QLatin1String("skip") || v == QLatin1String("abort"))
                a.Abort = v == QLatin1String("abort");
            else
                e = QStringLiteral("--on-error takes skip or abort");
        } else {
            // Reached only by a name that is listed in valued but has no branch above.
            return QStringLiteral("unknown option %1").arg(w);
        }
        if (!e.isEmpty())
            return e;
    }
    if (a.Data.isEmpty())
        return QStringLiteral("plot needs a data file");
    if (a.Output.isEmpty() && a.Save.isEmpty())
        return QStringLiteral("plot needs -o OUT and/or --save SHEET.xtv");
    // The kinds of output file are checked before any data is read, so a wrong ending costs no
    // import. Case is ignored, so "OUT.PDF" passes. WritePicture depends on this list: it treats
    // whatever is not eps, pdf or svg as png.
    static const QStringList pictures = {QStringLiteral("eps"), QStringLiteral("pdf"), QStringLiteral("svg"),
                                         QStringLiteral("png")};
    if (!a.Output.isEmpty() && !pictures.contains(QFileInfo(a.Output).suffix().toLower()))
        return QStringLiteral("the output file must end in .eps, .pdf, .svg or .png");
    if (!a.Save.isEmpty()) {
        const QString kind = QFileInfo(a.Save).suffix().toLower();
        if (kind != QLatin1String("xtv") && kind != QLatin1String("xml"))
            return QStringLiteral("the sheet file must end in .xtv or .xml");
    }
    // The time scale has no room for X errors: the program neither edits nor draws them there.
    if (a.Time && a.ErrorsX)
        return QStringLiteral("--xerr cannot be used with --time");
    // The error columns belong to the one set of import settings that each pass copies, so several
    // curves would all be given the same errors.
    if (a.YColumns.size() > 1 && a.ErrorsY)
        return QStringLiteral("--yerr cannot be used with several --y columns");
    // This compares the values known so far. Detection can still change either character, so
    // RunPlotCommand compares them again afterwards.
    if (!a.Format.QuoteChar.isNull() && a.Format.QuoteChar == a.Format.ColSeparator)
        return QStringLiteral("the quote character must differ from the separator");
    return {};
}

// Names the kinds of column a curve's table holds, which must match what the import was told to
// read. A minus column selects separate plus and minus errors: "--yerr 3" gives dcErrSY, "--yerr
// 3,4" gives dcErrAY.
TDataCols TableColumns(const TPlotArgs &a)
{
    TDataCols cols{a.Time ? dcTime : dcValX, dcValY};
    if (a.ErrorsX)
        cols.include(a.Import.XCols.icM > 0 ? dcErrAX : dcErrSX);
    if (a.ErrorsY)
        cols.include(a.Import.YCols.icM > 0 ? dcErrAY : dcErrSY);
    return cols;
}

// A precision code that writes every major label of a linear axis in plain fixed notation: whole
// numbers as integers, other steps with their own decimals (0.25 gives 0.00, 0.25, …, 1.00). The
// automatic code writes only two significant digits (1.25 as 1.3). Automatic stays where fixed
// notation would need more digits than a label can show.
int32_t PlainLabelPrecision(const TAxisItem &axis)
{
    const double step = axis.GridWidth;
    const double largest = std::max(std::fabs(axis.MinVal), std::fabs(axis.MaxVal));
    // Written as !(step > 0) so that a NaN step is turned away along with zero and negative ones.
    // A result of 0 is the automatic code.
    if (axis.ScaleType != stLin || !(step > 0) || !std::isfinite(step) || !std::isfinite(largest))
        return 0;
    // Finds the smallest number of decimals, up to 8, that makes the step whole. For 0.25 the
    // scaled values are 0.25, 2.5 and 25, so the result is 2. The tolerance absorbs binary
    // rounding, and -1 means that no count fitted.
    int decimals = -1;
    for (int d = 0; d <= 8 && decimals < 0; ++d) {
        const double scaled = step * std::pow(10.0, d);
        if (std::fabs(scaled - std::nearbyint(scaled)) <= 1e-6 * std::max(1.0, scaled))
            decimals = d;
    }
    // Digits before the decimal point of the largest label: 250 has a logarithm of about 2.4,
    // which gives 3. Below 1 the leading zero counts as one digit, and the logarithm of 0 is
    // avoided.
    const int integerDigits = largest < 1 ? 1 : int(std::floor(std::log10(largest))) + 1;
    if (decimals < 0 || integerDigits + decimals > 15)
        return 0;
    if (decimals == 0)
        return 1;
    // The hundreds hold the decimals and the rest holds the total number of digits. A step of 0.25
    // on an axis up to 1 gives 2 * 100 + 1 + 2 = 203. The limit of 15 digits above keeps the total
    // from running into the hundreds.
    return decimals * 100 + integerDigits + decimals;
}

// The fields of the line above the first data line: the names a header gives the columns.
QStringList HeaderFields(const TPlotArgs &a)
{
    if (a.Import.FirstLine < 2)
        return {};
    QString header;
    try {
        TReadTextFile file(a.Data, 65536);
        int n = 1;
        for (; n < a.Import.FirstLine && !file.Eof(); ++n)
            header = file.ReadString();
        // A file that ends before the line above its data has no header.
        if (n < a.Import.FirstLine)
            return {};
    } catch (const EFileError &) {
        return {}; // the import reports the file
    }
    // Split by the same rules as the data, so that field k names column k + 1. This is why
    // detection must have settled the format before BuildSheet runs.
    return SplitFields(header, a.Format);
}

// The curve of one Y column: its data and its name.
struct TPlotCurve
{
    // Counted from 1 as in the file; it finds the header field and also appears in the fallback
    // name.
    int Column = 0;
    TDataArray Data;
};

// The sheet a user builds for the data: page, one chart, the X and Y axes the curve command adds,
// a curve for each Y column with the sheet's defaults (further curves in colours and symbols of
// their own, with a legend each) and the curve dialog's range alignment.
void BuildSheet(TSheet &sheet, const TPlotArgs &a, std::vector<TPlotCurve> &&curves)
{
    if (a.Page) {
        const TPapFormat &paper = PaperFormat(*a.Page);
        // A copy, so that the swap for landscape leaves the shared paper description as it is.
        TFloatSize size = a.Unit == puInch ? paper.ISize : paper.MSize;
        if (a.Landscape)
            std::swap(size.Width, size.Height);
        sheet.FProperties.FPageFormat = *a.Page;
        sheet.SetSize(size);
        sheet.SetMargin(DefaultMargin(*a.Page, a.Unit, a.Landscape));
    } else if (a.Landscape) {
        // Without --page the size the sheet was created with is turned on its side, and page
        // format and margins stay as they are.
        TFloatSize size = sheet.Size();
        std::swap(size.Width, size.Height);
        sheet.SetSize(size);
    }
    TChart *chart = sheet.AddChart();
    TAxisItem *x = chart->AddAxis(atHorz);
    x->SetDescription(_("X axis"));
    TAxisItem *y = chart->AddAxis(atVert);
    y->SetDescription(_("Y axis"));
    if (a.Time) {
        MakeDateTimeAxis(*x);
        // Times of day carry their dates in a second row, which moves the caption down by a line.
        chart->YAxisSpace += 1.2 * x->Properties.LabFont.FontSize;
    }
    chart->SetInnerArea();

    // A header's fields are plain text: captions escape their markup, names are kept as written.
    const QStringList header = HeaderFields(a);
    const QChar dec = a.Format.DecSeparator;
    // One set serves all curves, since --yerr is refused with several Y columns and the X column
    // is common to them.
    const TDataCols cols = TableColumns(a);
    const QString base = QFileInfo(a.Data).completeBaseName();
    TDataRange range;
    std::vector<TCurveItem *> made;
    for (TPlotCurve &c : curves) {
        TCurveItem *curve = chart->AddCurve();
        // HeaderText decides whether the column has a usable heading, but the name itself is the
        // unescaped field. The field is looked up only when HeaderText returned something, and 1
        // is subtracted because columns count from 1.
        QString name =
            HeaderText(header, c.Column, dec).isEmpty() ? QString() : header[c.Column - 1].trimmed();
        // Without a heading the file name serves. For data.csv with columns 2 and 3 the curves
        // become "data:2" and "data:3"; a single curve is just "data".
        if (name.isEmpty())
            name = curves.size() > 1 ? QStringLiteral("%1:%2").arg(base).arg(c.Column) : base;
        curve->SetDescription(name);
        curve->XAxID = x->ItemID();
        curve->YAxID = y->ItemID();
        if (a.Join)
            curve->Properties.JoinMode = *a.Join;
        if (a.Symbol)
            curve->Properties.SymType = *a.Symbol;
        // The curve is added to made only at the end of the loop body, so the first curve gets
        // number 0.
        StyleNthCurve(curve->Properties, int(made.size()));
        if (a.ErrorsX)
            curve->Properties.ErrorBars.include(ebShowX);
        if (a.ErrorsY)
            curve->Properties.ErrorBars.include(ebShowY);
        // A symmetric error is one value for both sides, as a loaded sheet holds it.
        if (cols.contains(dcErrSX) || cols.contains(dcErrSY))
            for (TData &d : c.Data) {
                // The axes are tested separately because one may be symmetric and the other not:
                // with "--xerr 3 --yerr 4,5" only X is copied, and Y keeps the minus values it
                // read.
                if (cols.contains(dcErrSX))
                    d.MErr.X = d.PErr.X;
                if (cols.contains(dcErrSY))
                    d.MErr.Y = d.PErr.Y;
            }
        curve->DataTable.DataCols = cols;
        // The count has to be taken before the data is moved out. From then on only the curve's
        // table may be read, as the range computation below does; Column and the size of curves
        // remain valid for the captions.
        curve->DataTable.Count = int32_t(c.Data.size());
        curve->DataTable.Data = std::move(c.Data);
        const TDataRange r = GetDataRange(curve->DataTable.Data);
        for (const TValueRange *v : {&r.X, &r.Y}) {
            TValueRange &into = v == &r.X ? range.X : range.Y;
            // The axes are shared, so their range has to cover every curve: Y values of 0 to 5 and
            // 3 to 9 together need 0 to 9. Curves without a valid range are passed over, so their
            // limits cannot distort the result.
            if (v->Valid) {
                into.Add(v->Min);
                into.Add(v->Max);
            }
        }
        made.push_back(curve);
    }

    // If no curve gave a valid range, the axis keeps the limits it was created with.
    if (range.X.Valid)
        AlignAxisRange(*x, range.X.Min, range.X.Max, CurveAlignMargin);
    if (range.Y.Valid)
        AlignAxisRange(*y, range.Y.Min, range.Y.Max, CurveAlignMargin);
    // Must follow the alignment, because the precision is worked out from the axis limits and the
    // grid width. Axes with another scale are left out, since PlainLabelPrecision would set them
    // to 0.
    for (TAxisItem *axis : {x, y})
        if (axis->ScaleType == stLin)
            axis->Properties.Precision = PlainLabelPrecision(*axis);
    x->Caption = a.XCaption.value_or(HeaderText(header, a.Import.XCols.icV, dec));
    // Several curves are named by their legends; one Y caption would name only the first.
    y->Caption =
        a.YCaption.value_or(curves.size() == 1 ? HeaderText(header, curves[0].Column, dec) : QString());
    if (made.size() > 1)
        AddCurveLegends(*chart, made);
}

// Prints the model's messages and counts the errors: a computation that fails on the way (a spline)
// leaves its item out of the picture, which the exit code must tell.
class TCountingMessages final : public IMessages
{
public:
    void Error(const QString &text) override
    {
        Print(text);
        ++Errors;
    }
    void Information(const QString &text) override { Print(text); }
    // Nobody is there to answer, so the question is printed and the answer is no.
    bool Confirm(const QString &text) override
    {
        Print(text);
        return false;
    }
    int Errors = 0;
};

bool WritePicture(TSheet &sheet, const QString &out)
{
    const QString kind = QFileInfo(out).suffix().toLower();
    QString error;
    bool ok;
    if (kind == QLatin1String("eps"))
        ok = ExportSheetEps(sheet, out, error);
    else if (kind == QLatin1String("pdf"))
        ok = ExportSheetPdf(sheet, out, error);
    else if (kind == QLatin1String("svg"))
        ok = ExportSheetSvg(sheet, out, error);
    else
        ok = ExportSheetPng(sheet, out, 150, error);
    // Reported through the model's message interface and not by Print, so that a failed export is
    // counted like other errors.
    if (!ok)
        Messages().Error(error);
    return ok;
}

} // namespace

// The words must not include the command's own name, since the first word that is not an option is
// taken as the data file.
int RunPlotCommand(const QStringList &words)
{
    TPlotArgs a;
    if (const QString e = ParsePlotArgs(words, a); !e.isEmpty())
        return UsageError(e);

    // Declared before scoped so that it is destroyed after it: the scope object holds a pointer to
    // it.
    TCountingMessages msgs;
    TScopedMessages scoped(&msgs);
    const TGivenSettings &g = a.Given;
    // The preview is read only if something is left to detect. --xerr counts as an answer to the
    // time question, which keeps the ban on X errors with a time axis in force after detection.
    if (!(g.Separator && g.Quote && g.Decimal && g.FirstLine && g.XColumn && g.YColumn && g.Time)) {
        QStringList lines;
        if (!ReadPreviewLines(a.Data, lines, DetectLines))
            return exFailed;
        const TDetectedFormat detected = DetectImportFormat(lines);
        ApplyDetection(detected, g, a.Format, a.Import, a.Time);
        // Detection fills in the import settings, but the passes below run over YColumns, so the
        // detected column has to be copied there.
        if (!g.YColumn)
            a.YColumns = {a.Import.YCols.icV};
        // Only the doubts about what the command line left open.
        unsigned doubts = detected.Doubts;
        if (g.Separator)
            doubts &= ~unsigned(ddSeparator);
        if (g.Decimal)
            doubts &= ~unsigned(ddDecimal);
        // The order of day and month makes no difference when the X column is read as plain
        // numbers.
        if (!a.Time)
            doubts &= ~unsigned(ddDateOrder);
        for (const QString &text : DetectDoubtTexts(doubts))
            Print(QStringLiteral("tavex-cli: note: ") + text);
        // Detection may settle on the character that serves as quote. ParsePlotArgs treats such a
        // clash as an error, but here it comes from the detected values, so quoting is switched
        // off and the run goes on.
        if (!a.Format.QuoteChar.isNull() && a.Format.QuoteChar == a.Format.ColSeparator)
            a.Format.QuoteChar = QChar();
    }

    int maxCol = 0;
    std::vector<TPlotCurve> curves;
    // Each Y column is read on its own pass; a line is reported once, however many passes drop it.
    std::vector<int> reported;
    for (const int column : a.YColumns) {
        TColumnImport importer;
        importer.Format = a.Format;
        importer.Settings = a.Import;
        // Changes the importer's own copy of the settings; a.Import keeps its column for the X
        // caption and the next pass.
        importer.Settings.YCols.icV = column;
        importer.TimeSeries = a.Time;
        importer.OnLineError = [&](int lineNr) {
            if (std::find(reported.begin(), reported.end(), lineNr) == reported.end()) {
                reported.push_back(lineNr);
                // One line per message, so that scripts can count and filter them.
                Print(ImportLineErrorText(a.Data, lineNr).replace(u'\n', u' '));
            }
            // True stops the import, which then ends as irCancelled; false drops the line and
            // continues.
            return a.Abort;
        };
        TDataArray data;
        TImportStats stats;
        switch (importer.Import(a.Data, data, &stats)) {
        case irOk:
            break;
        case irCancelled:
            Print(QStringLiteral("tavex-cli: import stopped at the first unreadable line; nothing written"));
            return exFailed;
        case irFileError:
            return exFailed;
        }
        // The highest column this pass reads, needed for the messages. It starts again at 0 each
        // time: with "--x 1 --y 8,2" the second pass would otherwise still name column 8.
        maxCol = 0;
        for (int k = 0; k < ImportGroupCount; ++k)
            maxCol = std::max(maxCol, ImportGroupColumn(importer.Settings, k));
        // If each record is too short, the column does not exist, and missing values read as 0
        // would draw a false curve. When only some are short, the import is kept and a warning
        // follows below.
        if (stats.Records > 0 && stats.ShortLines == stats.Records) {
            Print(QStringLiteral("tavex-cli: no line of %1 reaches column %2; nothing written")
                      .arg(a.Data)
                      .arg(maxCol));
            return exFailed;
        }
        // Records were read but none came out when a reduction group was not filled, for example 5
        // records with "--reduce 10".
        if (data.empty()) {
            Print(stats.Records > 0
                      ? QStringLiteral("tavex-cli: fewer records in %1 than --reduce %2; nothing written")
                            .arg(a.Data)
                            .arg(a.Import.Reduce)
                      : QStringLiteral("tavex-cli: no data read from %1; nothing written").arg(a.Data));
            return exFailed;
        }
        if (stats.ShortLines > 0)
            Print(QStringLiteral("tavex-cli: warning: in %1, %2 line(s) end before column %3; their missing "
                                 "values read as 0")
                      .arg(a.Data)
                      .arg(stats.ShortLines)
                      .arg(maxCol));
        // Curves keep the order of the --y list, which decides their numbering, styles and
        // legends.
        curves.push_back({column, std::move(data)});
    }

    TSheet sheet(a.Unit);
    BuildSheet(sheet, a, std::move(curves));
    bool ok = true;
    if (!a.Output.isEmpty())
        ok = WritePicture(sheet, a.Output);
    if (!a.Save.isEmpty()) {
        const bool xml = QFileInfo(a.Save).suffix().toLower() == QLatin1String("xml");
        // The save stands before && ok so that it is carried out even if the picture failed; the
        // other way round, the short circuit would skip it.
        ok = (xml ? sheet.SaveToSourceFile(a.Save) : sheet.SaveToFile(a.Save)) && ok;
    }
    // A picture can be written and still lack an item that could not be computed, so the error
    // count is tested as well as the results of writing.
    return ok && msgs.Errors == 0 ? exOk : exFailed;
}
