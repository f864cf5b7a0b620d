#include "dataio/csvdetect.h"

#include "model/translate.h"
#include "numerics/numformat.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <map>

namespace {

// How a number field writes its decimals and digit groups.
enum TNumberForm {
    nfNone,         // not a number
    nfPlain,        // neither point nor comma: 12, -3e5
    nfPoint,        // 1.5, .5, 1.
    nfComma,        // 1,5, ,5
    nfPointOrGroup, // 1.234: a decimal point or a group of the comma
    nfCommaOrGroup, // 1,234: a decimal comma or a group of the point
    nfPointGrouped, // 1,234.5 or 1,234,567
    nfCommaGrouped, // 1.234,5 or 1.234.567
};

TNumberForm NumberForm(QStringView f)
{
    static const QRegularExpression plain(QStringLiteral("^[+-]?\\d+(?:[eE][+-]?\\d+)?$"));
    static const QRegularExpression point(QStringLiteral("^[+-]?(?:\\d+\\.\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?$"));
    static const QRegularExpression comma(QStringLiteral("^[+-]?\\d*,\\d+(?:[eE][+-]?\\d+)?$"));
    static const QRegularExpression either(QStringLiteral("^[+-]?[1-9]\\d{0,2}[.,]\\d{3}$"));
    static const QRegularExpression pointGrouped(QStringLiteral("^[+-]?\\d{1,3}(?:,\\d{3})+(?:\\.\\d+)?$"));
    static const QRegularExpression commaGrouped(QStringLiteral("^[+-]?\\d{1,3}(?:\\.\\d{3})+(?:,\\d+)?$"));
    if (f.isEmpty() || f.size() > 64)
        return nfNone;
    if (plain.match(f).hasMatch())
        return nfPlain;
    if (either.match(f).hasMatch())
        return f.contains(u'.') ? nfPointOrGroup : nfCommaOrGroup;
    if (point.match(f).hasMatch())
        return nfPoint;
    if (comma.match(f).hasMatch())
        return nfComma;
    if (pointGrouped.match(f).hasMatch())
        return nfPointGrouped;
    if (commaGrouped.match(f).hasMatch())
        return nfCommaGrouped;
    return nfNone;
}

bool IsComment(const QString &line)
{
    const QStringView t = QStringView(line).trimmed();
    return t.startsWith(u'#') || t.startsWith(u'%') || t.startsWith(u'!') || t.startsWith(u"//");
}

const std::array<QChar, 5> Separators = {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char('|'),
                                         QLatin1Char(','), QLatin1Char(' ')};

QStringList SplitLine(const QString &line, QChar sep, QChar quote)
{
    QStringList fields;
    const QString trimmed = line.trimmed();
    QStringView rest(trimmed);
    QString scratch;
    while (!rest.isEmpty())
        fields << CutQuotedField(rest, sep, quote, scratch).trimmed().toString();
    return fields;
}

struct TCandidate
{
    QChar Sep;
    int Fields = 0;               // the field count most lines have, at least 2
    double Score = 0;             // lines with that count, weighted by the share of their fields that read
    std::vector<QStringList> Cut; // the lines cut, comment lines left empty
    // The kinds of the fields of the lines with the usual count, worked out once: the column kinds
    // and the search for the first data line use them again.
    std::vector<std::vector<TColumnKind>> Kinds;
};

} // namespace

TColumnKind FieldKind(QStringView field)
{
    const QStringView f = field.trimmed();
    if (f.isEmpty())
        return ckEmpty;
    if (NumberForm(f) != nfNone)
        return ckNumber;
    double v = 0;
    // Words such as "Time" are no clock times; the date reader needs a digit to start from.
    const bool digit = std::any_of(f.begin(), f.end(), [](QChar c) { return c.isDigit(); });
    return digit && TryReadDateField(f, QLatin1Char('.'), v) ? ckDate : ckText;
}

TDetectedFormat DetectImportFormat(const QStringList &allLines)
{
    TDetectedFormat d;
    const QStringList lines = allLines.mid(0, DetectLines);

    // Quote: the apostrophe only where it encloses more fields than the double quote does.
    static const QRegularExpression singles(QStringLiteral("(?:^|[,;\\t| ])\\s*'[^']*'\\s*(?:$|[,;\\t| ])"));
    static const QRegularExpression doubles(
        QStringLiteral("(?:^|[,;\\t| ])\\s*\"[^\"]*\"\\s*(?:$|[,;\\t| ])"));
    int singleLines = 0, doubleLines = 0;
    for (const QString &l : lines) {
        singleLines += singles.match(l).hasMatch();
        doubleLines += doubles.match(l).hasMatch();
    }
    const QChar quote = singleLines > doubleLines ? QLatin1Char('\'') : QLatin1Char('"');

    // Separator: the one that cuts most lines into the same number of fields that read.
    std::vector<TCandidate> candidates;
    for (QChar sep : Separators) {
        TCandidate c;
        c.Sep = sep;
        std::map<int, int> counts;
        for (const QString &l : lines) {
            const bool skip = l.trimmed().isEmpty() || IsComment(l);
            c.Cut.push_back(skip ? QStringList() : SplitLine(l, sep, quote));
            if (!skip)
                ++counts[int(c.Cut.back().size())];
        }
        int best = 0;
        for (auto [n, k] : counts)
            if (n >= 2 && k > best) {
                best = k;
                c.Fields = n;
            }
        if (c.Fields == 0)
            continue;
        c.Kinds.resize(c.Cut.size());
        for (size_t l = 0; l < c.Cut.size(); ++l) {
            const QStringList &f = c.Cut[l];
            if (f.size() != c.Fields)
                continue;
            int read = 0;
            for (const QString &x : f) {
                const TColumnKind k = FieldKind(x);
                c.Kinds[l].push_back(k);
                read += k == ckNumber || k == ckDate;
            }
            c.Score += double(read) / c.Fields;
        }
        candidates.push_back(std::move(c));
    }
    // Earlier separators win ties: a tab or a semicolon is seldom there by chance.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TCandidate &a, const TCandidate &b) { return a.Score > b.Score; });
    if (candidates.empty() || candidates[0].Score <= 0) {
        d.Doubts |= ddNoData;
        d.Format.QuoteChar = quote;
        d.Format.ColSeparator = QLatin1Char(';');
        return d;
    }
    const TCandidate &c = candidates[0];
    if (candidates.size() > 1 && candidates[1].Score >= 0.9 * c.Score && candidates[1].Fields != c.Fields)
        d.Doubts |= ddSeparator;
    d.Format.ColSeparator = c.Sep;
    d.Format.QuoteChar = quote;
    d.BlankRuns = c.Sep == QLatin1Char(' ');

    // Column kinds from the lines with the usual count of fields.
    const int n = c.Fields;
    std::vector<std::array<int, 4>> votes(size_t(n), std::array<int, 4>{});
    for (const std::vector<TColumnKind> &k : c.Kinds)
        if (int(k.size()) == n)
            for (int i = 0; i < n; ++i)
                ++votes[size_t(i)][k[size_t(i)]];
    d.Columns.assign(size_t(n), ckEmpty);
    for (int i = 0; i < n; ++i) {
        const auto &v = votes[size_t(i)];
        int best = 0;
        for (int k = ckNumber; k <= ckText; ++k)
            if (v[size_t(k)] > best) {
                best = v[size_t(k)];
                d.Columns[size_t(i)] = TColumnKind(k);
            }
    }

    // The first data line: the usual count of fields, and every filled field of a number or date
    // column of its kind.
    auto isData = [&](const std::vector<TColumnKind> &kinds) {
        if (int(kinds.size()) != n)
            return false;
        bool any = false;
        for (int i = 0; i < n; ++i) {
            const TColumnKind want = d.Columns[size_t(i)];
            const TColumnKind got = kinds[size_t(i)];
            if (want != ckNumber && want != ckDate)
                continue;
            if (got != ckEmpty && got != want)
                return false;
            any = any || got == want;
        }
        return any;
    };
    int first = -1;
    for (int i = 0; i < int(c.Cut.size()) && first < 0; ++i)
        if (isData(c.Kinds[size_t(i)]))
            first = i;
    if (first < 0) {
        d.Doubts |= ddNoData;
        return d;
    }
    d.Settings.FirstLine = first + 1;
    // The header: the line right above the data, when it holds words.
    for (int i = first - 1; i >= 0; --i) {
        const QString &l = lines[i];
        if (l.trimmed().isEmpty())
            continue;
        if (IsComment(l))
            break;
        const QStringList &f = c.Cut[size_t(i)];
        if (f.size() >= 2 &&
            std::any_of(f.begin(), f.end(), [](const QString &x) { return FieldKind(x) == ckText; })) {
            d.HeaderLine = i + 1;
            d.Header = f;
        }
        break;
    }

    // Decimal separator from the numbers of the data lines.
    int point = 0, comma = 0, pointOrGroup = 0, commaOrGroup = 0;
    bool pointGroups = false, commaGroups = false;
    int dateCol = -1;
    for (int i = 0; i < n; ++i)
        if (d.Columns[size_t(i)] == ckDate && dateCol < 0)
            dateCol = i;
    TDateOrderFinder order;
    for (size_t l = size_t(first); l < c.Cut.size(); ++l) {
        const QStringList &f = c.Cut[l];
        if (f.size() != n)
            continue;
        for (int i = 0; i < n; ++i) {
            if (d.Columns[size_t(i)] != ckNumber)
                continue;
            switch (NumberForm(f[i])) {
            case nfPoint:
                ++point;
                break;
            case nfComma:
                ++comma;
                break;
            case nfPointOrGroup:
                ++pointOrGroup;
                break;
            case nfCommaOrGroup:
                ++commaOrGroup;
                break;
            case nfPointGrouped:
                ++point;
                pointGroups = true;
                break;
            case nfCommaGrouped:
                ++comma;
                commaGroups = true;
                break;
            default:
                break;
            }
        }
        if (dateCol >= 0)
            order.Add(f[dateCol]);
    }
    // Numbers such as 1,234 alone decide nothing; the more frequent of the two forms is taken as a
    // decimal separator, and the dialog says it is a guess.
    const bool settled = point > 0 || comma > 0;
    const bool useComma = settled ? comma > point : commaOrGroup > pointOrGroup;
    d.Format.DecSeparator = useComma ? QLatin1Char(',') : QLatin1Char('.');
    if (settled)
        d.Grouping = useComma ? (commaGroups || pointOrGroup > 0) : (pointGroups || commaOrGroup > 0);
    else if (pointOrGroup > 0 || commaOrGroup > 0)
        d.Doubts |= ddDecimal;
    if (order.Found != doAuto)
        d.Settings.DateOrder = order.Found;
    else if (order.Ambiguous)
        d.Doubts |= ddDateOrder;

    // Columns: X the first date column, else the first number column; Y the next number column.
    int x = dateCol;
    for (int i = 0; i < n && x < 0; ++i)
        if (d.Columns[size_t(i)] == ckNumber)
            x = i;
    int y = -1;
    for (int i = 0; i < n && y < 0; ++i)
        if (i != x && d.Columns[size_t(i)] == ckNumber)
            y = i;
    if (y < 0) {
        y = x; // a single column of numbers is the Y of its lines
        x = -1;
    }
    d.Settings.XCols.icV = x + 1;
    d.Settings.YCols.icV = y + 1;
    return d;
}

void ApplyDetection(const TDetectedFormat &detected, const TGivenSettings &given, TCsvFormatSettings &format,
                    TImportSettings &settings, bool &timeSeries)
{
    if (detected.Doubts & ddNoData)
        return;
    const TDetectedFormat &d = detected;
    if (!given.Separator)
        format.ColSeparator = d.Format.ColSeparator;
    if (!given.Quote)
        format.QuoteChar = d.Format.QuoteChar;
    if (!given.Decimal) {
        format.DecSeparator = d.Format.DecSeparator;
        format.GroupSeparator = !d.Grouping                               ? QChar()
                                : format.DecSeparator == QLatin1Char('.') ? QLatin1Char(',')
                                                                          : QLatin1Char('.');
    }
    if (!given.FirstLine)
        settings.FirstLine = d.Settings.FirstLine;
    if (!given.XColumn)
        settings.XCols.icV = d.Settings.XCols.icV;
    auto kind = [&d](int column) {
        return column >= 1 && size_t(column) <= d.Columns.size() ? d.Columns[size_t(column - 1)] : ckEmpty;
    };
    if (!given.YColumn) {
        int y = d.Settings.YCols.icV;
        // The detected Y may be the column the user made X: the next number column then.
        if (y == settings.XCols.icV || (given.XColumn && kind(y) != ckNumber)) {
            y = 0;
            for (int c = 1; c <= int(d.Columns.size()) && y == 0; ++c)
                if (c != settings.XCols.icV && kind(c) == ckNumber)
                    y = c;
        }
        if (y > 0)
            settings.YCols.icV = y;
    }
    if (!given.Time)
        timeSeries = kind(settings.XCols.icV) == ckDate;
    if (!given.DateOrder && timeSeries)
        settings.DateOrder = d.Settings.DateOrder;
}

QStringList DetectDoubtTexts(unsigned doubts)
{
    QStringList texts;
    if (doubts & ddNoData)
        texts << _("No line of the file looks like data: choose how to read it.");
    if (doubts & ddSeparator)
        texts << _("Another column separator cuts the lines nearly as well: check the separator.");
    if (doubts & ddDecimal)
        texts << _("Numbers such as 1,234 read with either decimal separator: check the decimal separator.");
    if (doubts & ddDateOrder)
        texts << _("The dates can be read day first or month first: choose the order.");
    return texts;
}

QString HeaderText(const QStringList &header, int column, QChar decSep)
{
    const QString text = header.value(column - 1).trimmed();
    double number = 0;
    if (text.isEmpty() || TryReadNumberField(text, decSep, number))
        return {};
    return EscapeMarkup(text);
}
