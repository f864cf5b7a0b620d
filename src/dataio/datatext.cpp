#include "dataio/datatext.h"

#include "model/fileformat.h"
#include "model/translate.h"
#include "numerics/numformat.h"

#include <QLocale>

#include <algorithm>

void TDataText::SetColumns(TDataCols cols, bool timeSeries)
{
    TimeSeries = timeSeries;
    ShowDate = true;
    XCol = cols.contains(dcValX) || cols.contains(dcTime);
    YCol = cols.contains(dcValY);
    XErrors = cols.contains(dcErrAX) ? ekAsymmetric : cols.contains(dcErrSX) ? ekSymmetric : ekNone;
    YErrors = cols.contains(dcErrAY) ? ekAsymmetric : cols.contains(dcErrSY) ? ekSymmetric : ekNone;
    FHiddenDate = NAN;
}

TDataCols TDataText::DataCols() const
{
    TDataCols c;
    if (XCol)
        c.include(TimeSeries ? dcTime : dcValX);
    if (XErrors == ekSymmetric)
        c.include(dcErrSX);
    else if (XErrors == ekAsymmetric)
        c.include(dcErrAX);
    if (YCol)
        c.include(dcValY);
    if (YErrors == ekSymmetric)
        c.include(dcErrSY);
    else if (YErrors == ekAsymmetric)
        c.include(dcErrAY);
    return c;
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

// The general format with six digits, as before, for every value that six digits hold; a value that
// needs more is written with the file's real rule (the shortest text that reads back to the same
// double), so text that the user does not edit gives back the values it was made from.
QString NumberText(double v)
{
    if (FileRealDigits(v) <= 6)
        return FormatFloatSep(v, ffGeneral, 6, 1, SystemSeparator);
    QString s = FormatFileReal(v);
    s.replace(QLatin1Char('.'), EffectiveSeparator(SystemSeparator));
    return s;
}

} // namespace

QString TDataText::XText(double x) const
{
    if (!TimeSeries)
        return NumberText(x);
    // Year-month-day is read back unambiguously by the date parser in every locale; the clock
    // has a fraction only when the value has one, written so that it reads back to the same value.
    const QString t = FormatDateTimeText(x, QLatin1Char(' '), EffectiveSeparator(SystemSeparator), ShowDate);
    return t.isEmpty() ? NumberText(x) : t;
}

QString TDataText::PointText(const TData &p) const
{
    QString s;
    auto field = [&s](const QString &t) {
        if (!s.isEmpty())
            s += QLatin1Char('\t');
        s += t;
    };
    if (XCol) {
        field(XText(p.Val.X));
        if (XErrors != ekNone)
            field(NumberText(p.PErr.X));
        if (XErrors == ekAsymmetric)
            field(NumberText(p.MErr.X));
    }
    if (YCol) {
        // Without an X part the Y value leads the line; an X part is followed by one tab.
        if (XCol)
            s += QLatin1Char('\t');
        s += NumberText(p.Val.Y);
        if (YErrors != ekNone)
            s += QLatin1Char('\t') + NumberText(p.PErr.Y);
        if (YErrors == ekAsymmetric)
            s += QLatin1Char('\t') + NumberText(p.MErr.Y);
    }
    return s;
}

void TDataText::PrepareText(const TDataArray &data)
{
    FHiddenDate = NAN;
    if (TimeSeries && !data.empty()) {
        // Dates are left out only when every point lies on one calendar day, the day the texts
        // are read back on; the points need not be sorted.
        const auto [lo, hi] = std::minmax_element(
            data.begin(), data.end(), [](const TData &a, const TData &b) { return a.Val.X < b.Val.X; });
        const double first = DateTimeDay(lo->Val.X);
        ShowDate = !(first == DateTimeDay(hi->Val.X));
        FHiddenDate = ShowDate ? NAN : first;
    }
}

QString TDataText::LinesText(const TDataArray &data, size_t first, size_t last) const
{
    last = std::min(last, data.size());
    QString text;
    if (first >= last)
        return text;
    text.reserve(qsizetype(last - first) * 24);
    for (size_t i = first; i < last; ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += PointText(data[i]);
    }
    return text;
}

QString TDataText::WriteText(const TDataArray &data)
{
    PrepareText(data);
    return LinesText(data, 0, data.size());
}

// ---------------------------------------------------------------------------------------------
// Reading

namespace {

bool TryReadNumber(QStringView field, double &v)
{
    v = 0;
    return TryStrToFloatPrefix(field.trimmed().toString(), v, SystemSeparator) && std::isfinite(v);
}

// Whether the date parser finds a date in the text: a "-", or a "." before the time separator.
bool HasDatePart(const QString &t)
{
    if (t.contains(QLatin1Char('-')))
        return true;
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    return dot >= 0 && (colon < 0 || dot < colon);
}

} // namespace

bool TDataText::ParseX(QStringView field, double &v) const
{
    QString t = field.toString();
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    t = t.trimmed();
    // A time without a date stands on the day the text was shown for, and is read on it as if the
    // date were written: so it reads back to exactly the value it was written from.
    if (!std::isnan(FHiddenDate) && !t.isEmpty() && !HasDatePart(t))
        t = DateTimeDate(FHiddenDate).toString(QStringLiteral("yyyy-MM-dd ")) + t;
    return ParseDateTime(t, v, QString(), EffectiveSeparator(SystemSeparator));
}

double TDataText::ReadX(QStringView field, bool *ok, double failedTime) const
{
    double v = 0;
    if (!TimeSeries) {
        if (!TryReadNumber(field, v) && ok)
            *ok = false;
        return v;
    }
    if (!ParseX(field, v)) {
        if (ok)
            *ok = false;
        // Not now, which would change with every reading: the point before it.
        return failedTime;
    }
    return v;
}

TData TDataText::ReadLine(QStringView line, bool *ok, double failedTime) const
{
    TData p;
    QStringView rest = line;
    bool more = true;
    // The next tab-separated field; empty once the line is used up.
    auto next = [&]() -> QStringView {
        if (!more)
            return {};
        const qsizetype tab = rest.indexOf(QLatin1Char('\t'));
        QStringView f = tab < 0 ? rest : rest.left(tab);
        if (tab < 0)
            more = false;
        else
            rest = rest.mid(tab + 1);
        while (!f.isEmpty() && f.front() == QLatin1Char(' '))
            f = f.mid(1);
        return f;
    };
    auto number = [&]() {
        const QStringView f = next();
        double v = 0;
        if (!f.isEmpty() && !TryReadNumber(f, v) && ok)
            *ok = false;
        return v;
    };
    if (XCol) {
        const QStringView f = next();
        p.Val.X = f.isEmpty() ? 0.0 : ReadX(f, ok, failedTime);
        if (XErrors == ekSymmetric) {
            p.PErr.X = p.MErr.X = number();
        } else if (XErrors == ekAsymmetric) {
            p.PErr.X = number();
            p.MErr.X = number();
        }
    }
    if (YCol) {
        p.Val.Y = number();
        if (YErrors == ekSymmetric) {
            p.PErr.Y = p.MErr.Y = number();
        } else if (YErrors == ekAsymmetric) {
            p.PErr.Y = number();
            p.MErr.Y = number();
        }
    }
    return p;
}

TDataArray TDataText::ReadText(QStringView text) const
{
    TDataArray data;
    for (QStringView line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // A line of blanks is as empty to the user as one without any, not a point at zero.
        if (!line.trimmed().isEmpty())
            data.push_back(ReadLine(line, nullptr, PreviousTime(data)));
    }
    return data;
}

bool TDataText::LineReadable(QStringView line) const
{
    int fields = 0;
    if (XCol)
        fields += 1 + (XErrors == ekSymmetric ? 1 : XErrors == ekAsymmetric ? 2 : 0);
    if (YCol)
        fields += 1 + (YErrors == ekSymmetric ? 1 : YErrors == ekAsymmetric ? 2 : 0);
    const QList<QStringView> parts = line.split(QLatin1Char('\t'));
    for (int i = 0; i < fields && i < parts.size(); ++i) {
        const QStringView f = parts[i].trimmed();
        if (f.isEmpty())
            continue; // a missing field reads as 0
        double v = 0;
        if (i == 0 && XCol && TimeSeries) {
            if (!ParseX(f, v))
                return false;
        } else if (!TryReadNumber(f, v)) {
            return false;
        }
    }
    return true;
}

qsizetype TDataText::ReadChecked(QStringView text, TDataArray &data) const
{
    data.clear();
    qsizetype number = 0;
    // Line by line without a list of all lines: a large table has a million of them.
    for (qsizetype pos = 0; pos <= text.size();) {
        ++number;
        qsizetype eol = text.indexOf(QLatin1Char('\n'), pos);
        if (eol < 0)
            eol = text.size();
        QStringView line = text.mid(pos, eol - pos);
        pos = eol + 1;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        bool ok = true;
        data.push_back(ReadLine(line, &ok, PreviousTime(data)));
        if (!ok)
            return number;
    }
    return 0;
}

qsizetype TDataText::FirstUnreadableLine(QStringView text) const
{
    qsizetype number = 0;
    for (QStringView line : text.split(QLatin1Char('\n'))) {
        ++number;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty() && !LineReadable(line))
            return number;
    }
    return 0;
}

void TDataText::ToTable(QStringView text, TDataTable &table) const
{
    table.DataCols = DataCols();
    table.Data = ReadText(text);
    table.Count = int32_t(table.Data.size());
}

// ---------------------------------------------------------------------------------------------
// Header and line count

QString TDataText::HeaderLine(QStringView currentLine) const
{
    const int tw = std::max(TabWidth, 1);
    const qsizetype tab = currentLine.indexOf(QLatin1Char('\t'));
    const qsizetype p = tab < 0 ? 0 : tab;
    const qsizetype w = (p / tw + 1) * tw;
    QString h;
    if (XCol) {
        h = (TimeSeries ? _("Date/Time") : _("X-Values")).leftJustified(w);
        const QString err = _("X-Errors");
        if (XErrors == ekSymmetric)
            h += err;
        else if (XErrors == ekAsymmetric)
            h += QLatin1Char('+') + err + QStringLiteral("\t-") + err;
    }
    if (YCol) {
        const QString value = XCol ? _("Y-Values") : _("Values");
        const QString err = XCol ? _("Y-Errors") : _("Errors");
        if (XCol && XErrors != ekNone)
            h += QLatin1Char('\t');
        h += value;
        if (YErrors == ekSymmetric)
            h += QLatin1Char('\t') + err;
        else if (YErrors == ekAsymmetric)
            h += QStringLiteral("\t+") + err + QStringLiteral("\t-") + err;
    }
    return h;
}

QString TDataText::LineCountText(qsizetype lines)
{
    if (lines <= 0)
        return _("No data sets");
    if (lines == 1)
        return _("1 data set");
    const QString n = lines > 9999 ? QLocale::system().toString(qlonglong(lines)) : QString::number(lines);
    return SafeFormat(_("%1 data sets"), {n});
}

// ---------------------------------------------------------------------------------------------
// Commands

QString TDataText::NormaliseLine(QStringView line)
{
    auto kept = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u'E' || u == u'e';
    };
    QString out;
    bool inRun = false;
    for (QChar c : line) {
        if (kept(c)) {
            if (!inRun && !out.isEmpty())
                out += QLatin1Char('\t');
            out += c;
            inRun = true;
        } else {
            inRun = false;
        }
    }
    return out;
}

QString TDataText::NormaliseText(QStringView text)
{
    QStringList lines;
    for (QStringView line : text.split(QLatin1Char('\n')))
        lines << NormaliseLine(line);
    return lines.join(QLatin1Char('\n'));
}

QChar TDataText::GroupSeparator(QChar decSep)
{
    const QChar dec = EffectiveSeparator(decSep);
    const QString g = QLocale::system().groupSeparator();
    if (g.size() == 1 && g.at(0) != dec)
        return g.at(0);
    return dec == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Whether the whole of T is a number with digit grouping: sign, one to three digits, groups of
// "G" and three digits, optionally the decimal separator and digits, and an exponent.
bool IsGroupedNumber(QStringView t, QChar group, QChar dec)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    const qsizetype lead = i;
    while (i < n && IsDigit(t[i]))
        ++i;
    if (i == lead || i - lead > 3)
        return false;
    int groups = 0;
    while (i + 3 < n && t[i] == group && IsDigit(t[i + 1]) && IsDigit(t[i + 2]) && IsDigit(t[i + 3]) &&
           (i + 4 == n || !IsDigit(t[i + 4]))) {
        i += 4;
        ++groups;
    }
    if (groups == 0)
        return false;
    if (i < n && t[i] == dec) {
        ++i;
        while (i < n && IsDigit(t[i]))
            ++i;
    }
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            ++i;
        const qsizetype exp = i;
        while (i < n && IsDigit(t[i]))
            ++i;
        if (i == exp)
            return false;
    }
    return i == n;
}

} // namespace

QString TDataText::NormalisePasted(QStringView text, QChar decSep, bool timeSeries, QStringList *unreadable,
                                   QChar groupSep)
{
    const QChar sep = EffectiveSeparator(decSep);
    const QChar group = groupSep.isNull() ? GroupSeparator(decSep) : groupSep;
    auto kept = [&](QChar c) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'+' || u == u'-' || u == u'.' || u == u'E' || u == u'e' ||
            c == sep)
            return true;
        return timeSeries && (u == u':' || u == u'/');
    };
    // Characters that end a value in a pasted table: blanks, tabs, semicolons, and the comma of a
    // list of values when it is not the decimal separator.
    auto splits = [&](QChar c) {
        return c.isSpace() || c == QLatin1Char(';') || (c == QLatin1Char(',') && c != sep);
    };
    QStringList lines;
    for (QStringView pasted : text.split(QLatin1Char('\n'))) {
        if (pasted.endsWith(QLatin1Char('\r')))
            pasted.chop(1);
        QString line = pasted.toString();
        // The minus sign of typesetting, as web pages and documents have it.
        line.replace(QChar(0x2212), QLatin1Char('-'));
        // ISO 8601 joins a date and its time with a "T".
        if (timeSeries) {
            for (qsizetype i = 1; i + 1 < line.size(); ++i)
                if ((line[i] == u'T' || line[i] == u't') && IsDigit(line[i - 1]) && IsDigit(line[i + 1]))
                    line[i] = u' ';
        }
        // A value written with digit grouping is one value: its group separators go. Runs of the
        // characters a number is made of are looked at whole, so "1,234.5" is one value while
        // "1,5" stays two.
        {
            QString out;
            qsizetype i = 0;
            while (i < line.size()) {
                if (!(kept(line[i]) || line[i] == group)) {
                    out += line[i++];
                    continue;
                }
                qsizetype j = i;
                while (j < line.size() && (kept(line[j]) || line[j] == group))
                    ++j;
                const QStringView run = QStringView(line).mid(i, j - i);
                if (IsGroupedNumber(run, group, sep))
                    out += run.toString().remove(group);
                else
                    out += run;
                i = j;
            }
            line = out;
        }
        // A value that the cleaning would cut into several numbers, or whose digits follow a
        // letter (Sensor1, CO2, 3x4, 12:30 outside a time series), cannot be read as it stands:
        // the line is left as it came and reported, rather than read as other numbers.
        bool readable = true;
        int digitRuns = 0;
        bool inRun = false, runDigits = false;
        QChar before; // the character in front of the current run, within its value
        for (qsizetype i = 0; i <= line.size() && readable; ++i) {
            const QChar c = i < line.size() ? line[i] : QChar(u' ');
            if (kept(c)) {
                if (!inRun)
                    runDigits = false;
                inRun = true;
                if (IsDigit(c) && !runDigits) {
                    runDigits = true;
                    readable = ++digitRuns < 2 && !before.isLetter();
                }
                continue;
            }
            inRun = false;
            before = c;
            if (splits(c)) {
                digitRuns = 0;
                before = QChar();
            }
        }
        if (!readable) {
            if (unreadable)
                unreadable->append(pasted.toString());
            lines << pasted.toString();
            continue;
        }
        QStringList runs;
        QString gap; // what lay between the last run and the current one
        inRun = false;
        for (QChar c : line) {
            if (kept(c)) {
                if (!inRun) {
                    // A date and its time, separated by blanks only, are one value.
                    const bool joinTime = timeSeries && runs.size() == 1 && !gap.isEmpty() &&
                                          gap.trimmed().isEmpty() && !runs[0].contains(QLatin1Char(':'));
                    if (joinTime)
                        runs[0] += QLatin1Char(' ');
                    else
                        runs << QString();
                    gap.clear();
                }
                runs.last() += c;
                inRun = true;
            } else {
                if (!runs.isEmpty())
                    gap += c;
                inRun = false;
            }
        }
        // A joined date whose second part is no time after all is split again.
        if (timeSeries && !runs.isEmpty() && runs[0].contains(QLatin1Char(' ')) &&
            !runs[0].contains(QLatin1Char(':'))) {
            const QStringList parts = runs[0].split(QLatin1Char(' '));
            runs.removeFirst();
            for (qsizetype i = parts.size() - 1; i >= 0; --i)
                runs.prepend(parts[i]);
        }
        lines << runs.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n'));
}

void TDataText::SortByX(TDataArray &data)
{
    std::stable_sort(data.begin(), data.end(),
                     [](const TData &a, const TData &b) { return a.Val.X < b.Val.X; });
}

QString TDataText::SortText(QStringView text)
{
    TDataArray data = ReadText(text);
    SortByX(data);
    return WriteText(data);
}

QString TDataText::SwitchErrorKinds(QStringView text, TErrorKind x, TErrorKind y)
{
    const TDataArray data = ReadText(text);
    XErrors = x;
    YErrors = y;
    return WriteText(data);
}

QString TDataText::ChangeTabWidth(QStringView text, int tabWidth)
{
    const TDataArray data = ReadText(text);
    TabWidth = tabWidth;
    return WriteText(data);
}
