#include "dataio/csvimport.h"

#include "dataio/extstreams.h"
#include "model/fileformat.h"
#include "model/messages.h"
#include "model/progress.h"
#include "model/translate.h"
#include "numerics/numformat.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <fast_float/fast_float.h>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

TCsvFormatSettings DefaultCsvFormatSettings()
{
    TCsvFormatSettings s;
    s.QuoteChar = QLatin1Char('"');
    s.ColSeparator = QLatin1Char(';');
    const QChar sys = EffectiveSeparator(SystemSeparator);
    s.DecSeparator = sys == QLatin1Char(',') ? sys : QLatin1Char('.');
    s.Ext = QStringLiteral("csv");
    return s;
}

std::array<bool, ImportGroupCount> ImportGroupsEnabled(TDataCols cols)
{
    return {cols.contains(dcValX) || cols.contains(dcTime),
            cols.contains(dcErrSX) || cols.contains(dcErrAX),
            cols.contains(dcErrAX),
            cols.contains(dcValY),
            cols.contains(dcErrSY) || cols.contains(dcErrAY),
            cols.contains(dcErrAY)};
}

TImportSettings DefaultImportColumns(TDataCols cols, int firstLine)
{
    const auto enabled = ImportGroupsEnabled(cols);
    int next = 0;
    int nr[ImportGroupCount];
    for (int g = 0; g < ImportGroupCount; ++g)
        nr[g] = enabled[size_t(g)] ? ++next : 0;
    TImportSettings s;
    s.FirstLine = firstLine;
    s.Reduce = 1;
    s.XCols = {nr[0], nr[1], nr[2]};
    s.YCols = {nr[3], nr[4], nr[5]};
    return s;
}

int ImportGroupColumn(const TImportSettings &s, int g)
{
    const TImportCols &c = g < 3 ? s.XCols : s.YCols;
    switch (g % 3) {
    case 0:
        return c.icV;
    case 1:
        return c.icP;
    default:
        return c.icM;
    }
}

namespace {
// The text format of a file and the length of its byte order mark, from its first bytes.
bool ProbeTextFormat(const QString &fileName, TTextFormat &format, qint64 &bom)
{
    try {
        TReadTextFile probe(fileName, 16);
        format = probe.TextFormat();
        bom = probe.HasBom() ? (format == tfUtf8 ? 3 : 2) : 0;
        return true;
    } catch (const EFileError &) {
        return false;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Fields

namespace {

// The field routines work on UTF-16 lines and, for plain ASCII lines of 8-bit and UTF-8 files,
// directly on their bytes: the bulk import then never widens a line. Ch is char16_t or char.
template<class Ch>
using TView = std::basic_string_view<Ch>;

template<class Ch>
inline char16_t Unit(Ch c)
{
    return char16_t(std::make_unsigned_t<Ch>(c));
}

template<class Ch>
TView<Ch> CutFieldT(TView<Ch> &rest, char16_t sep)
{
    // Fields are short: a plain loop beats a vectorised search, which pays off on long runs only.
    size_t i = 0;
    while (i < rest.size() && Unit(rest[i]) != sep)
        ++i;
    const TView<Ch> field = rest.substr(0, i);
    rest = i < rest.size() ? rest.substr(i + 1) : TView<Ch>();
    return field;
}

template<class Ch>
TView<Ch> CutQuotedFieldT(TView<Ch> &rest, char16_t sep, char16_t quote, std::basic_string<Ch> &scratch)
{
    size_t start = 0;
    while (start < rest.size() && rest[start] == Ch(' '))
        ++start;
    rest = rest.substr(start);
    if (rest.empty() || Unit(rest[0]) != quote)
        return CutFieldT(rest, sep);

    bool inside = false;
    size_t i = 0;
    for (; i < rest.size(); ++i) {
        const char16_t c = Unit(rest[i]);
        if (c == quote)
            inside = !inside;
        else if (c == sep && !inside)
            break;
    }
    TView<Ch> raw = rest.substr(0, i);
    rest = i < rest.size() ? rest.substr(i + 1) : TView<Ch>();
    while (!raw.empty() && raw.back() == Ch(' '))
        raw.remove_suffix(1);
    if (raw.size() <= 2)
        return {};
    if (Unit(raw.front()) != quote || Unit(raw.back()) != quote)
        return raw; // not closed: kept as it stands
    const TView<Ch> inner = raw.substr(1, raw.size() - 2);
    bool doubled = false;
    for (Ch c : inner)
        doubled = doubled || Unit(c) == quote;
    if (!doubled)
        return inner;
    scratch.clear();
    for (size_t k = 0; k < inner.size(); ++k) {
        scratch.push_back(inner[k]);
        if (Unit(inner[k]) == quote && k + 1 < inner.size() && Unit(inner[k + 1]) == quote)
            ++k;
    }
    return scratch;
}

inline std::u16string_view U16(QStringView v)
{
    return {v.utf16(), size_t(v.size())};
}

inline QStringView Qv(std::u16string_view v)
{
    return QStringView(v.data(), qsizetype(v.size()));
}

inline QString ToQString(std::u16string_view v)
{
    return Qv(v).toString();
}

inline QString ToQString(std::string_view v)
{
    return QString::fromLatin1(v.data(), qsizetype(v.size()));
}

} // namespace

QStringView CutField(QStringView &rest, QChar separator)
{
    std::u16string_view r = U16(rest);
    const QStringView field = Qv(CutFieldT(r, separator.unicode()));
    rest = Qv(r);
    return field;
}

QStringView CutQuotedField(QStringView &rest, QChar separator, QChar quote, QString &scratch)
{
    std::u16string_view r = U16(rest);
    std::u16string buf;
    const std::u16string_view field = CutQuotedFieldT(r, separator.unicode(), quote.unicode(), buf);
    rest = Qv(r);
    if (!buf.empty() && field.data() == buf.data()) {
        scratch = ToQString(field);
        return scratch;
    }
    return Qv(field);
}

QStringList SplitFields(QStringView line, const TCsvFormatSettings &format, int maxFields)
{
    QStringList fields;
    QString scratch;
    while (!line.isEmpty() && (maxFields < 0 || fields.size() < maxFields))
        fields << (format.QuoteChar.isNull()
                       ? CutField(line, format.ColSeparator)
                       : CutQuotedField(line, format.ColSeparator, format.QuoteChar, scratch))
                      .toString();
    return fields;
}

QString NextField(QString &line, QChar separator)
{
    QStringView rest(line);
    const QString field = CutField(rest, separator).toString();
    line = rest.toString();
    return field;
}

QString NextQuotedField(QString &line, QChar separator, QChar quote)
{
    QStringView rest(line);
    QString scratch;
    const QString field = CutQuotedField(rest, separator, quote, scratch).toString();
    line = rest.toString();
    return field;
}

namespace {

// Character classes of number fields below 128: blanks, the characters of a plain number, and
// everything else.
enum : uint8_t { ccOther, ccBlank, ccNumber, ccPoint };
constexpr std::array<uint8_t, 128> CharClasses = [] {
    std::array<uint8_t, 128> t{};
    t[' '] = t['\t'] = ccBlank;
    for (char c : {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', '+', '-', 'E', 'e'})
        t[size_t(c)] = ccNumber;
    t['.'] = ccPoint;
    return t;
}();

// Optional sign, digits with at most one separator, optional exponent with optional sign.
bool ReadPlainNumber(const char *first, const char *last, double &value)
{
    if (first < last && *first == '+') {
        ++first;
        if (first < last && (*first == '+' || *first == '-'))
            return false;
    }
    double v = 0;
    const auto r = fast_float::from_chars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

namespace {

template<class Ch>
bool TryReadNumberFieldT(TView<Ch> text, char16_t sep, double &value, char16_t group = 0)
{
    value = 0;
    char small[128];
    std::string large;
    char *buf = small;
    if (text.size() >= sizeof small) {
        large.resize(text.size());
        buf = large.data();
    }
    size_t n = 0;
    bool plain = true;
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = Unit(text[i]);
        // The decimal separator is taken here too: the prefix reader would read such a field by
        // the same grammar, only slower.
        if (c == sep) {
            buf[n++] = '.';
            continue;
        }
        // A group character between digits: "1,234.5". Elsewhere it is no number.
        if (group != 0 && c == group) {
            if (n > 0 && buf[n - 1] >= '0' && buf[n - 1] <= '9' && i + 1 < text.size() &&
                Unit(text[i + 1]) >= u'0' && Unit(text[i + 1]) <= u'9')
                continue;
            plain = false;
            break;
        }
        const uint8_t cls = c < 128 ? CharClasses[c] : uint8_t(ccOther);
        if (cls == ccBlank)
            continue;
        if (cls == ccOther) {
            plain = false;
            break;
        }
        point = point || cls == ccPoint;
        buf[n++] = char(c);
    }
    if (plain) {
        if (n == 0)
            return true;
        // A point that is not the separator makes the field unreadable.
        return (sep == u'.' || !point) && ReadPlainNumber(buf, buf + n, value);
    }
    QString cleaned = ToQString(text);
    cleaned.remove(QLatin1Char(' '));
    cleaned.remove(QLatin1Char('\t'));
    double v = 0;
    if (!TryStrToFloatPrefix(cleaned, v, QChar(sep)) || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

} // namespace

bool TryReadNumberField(QStringView text, QChar decSep, double &value, QChar groupSep)
{
    return TryReadNumberFieldT(U16(text), decSep.unicode(), value, groupSep.unicode());
}

namespace {

// Days from the origin of date-times to 1970-01-01.
constexpr double UnixEpochDay = 25569;

struct TMonthNames
{
    QString Key; // the translation of "January" the table was made with
    std::array<QString, 12> Long, Short, LongEn, ShortEn;
};

// Month names of the interface language and of English; remade when the language changes.
const TMonthNames &MonthNames()
{
    static const char *const longNames[12] = {"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    static const char *const shortNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    thread_local TMonthNames names;
    const QString key = _("January");
    if (names.Key != key || names.LongEn[0].isEmpty()) {
        names.Key = key;
        for (size_t m = 0; m < 12; ++m) {
            names.LongEn[m] = QString::fromLatin1(longNames[m]).toLower();
            names.ShortEn[m] = QString::fromLatin1(shortNames[m]).toLower();
            names.Long[m] = _(longNames[m]).toLower();
            names.Short[m] = _(shortNames[m]).toLower();
        }
    }
    return names;
}

// 1…12 for a month name, its short form or a beginning of at least three letters of the long name
// ("Sept"), in either language and any case; 0 otherwise.
int MonthOfName(QStringView word)
{
    if (word.size() < 3)
        return 0;
    const QString w = word.toString().toLower();
    const TMonthNames &n = MonthNames();
    for (int m = 0; m < 12; ++m)
        for (const auto *list : {&n.Long, &n.LongEn})
            if ((*list)[size_t(m)].startsWith(w))
                return m + 1;
    for (int m = 0; m < 12; ++m)
        if (w == n.Short[size_t(m)] || w == n.ShortEn[size_t(m)])
            return m + 1;
    return 0;
}

int ToInt(const QRegularExpressionMatch &m, int group)
{
    return m.capturedView(group).toInt();
}

// Two-digit years: 70…99 are 1970…1999, 00…69 are 2000…2069.
int FullYear(QStringView digits, int year)
{
    return digits.size() <= 2 ? (year < 70 ? 2000 + year : 1900 + year) : year;
}

// The clock time after a date, with an optional AM or PM and an optional zone, as minutes east of
// UTC. An empty text is midnight.
bool ReadClock(QStringView text, int &minutes, double &seconds, int &offset)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d+))?)?\\s*([aApP]\\.?[mM]\\.?)?\\s*"
                       "(Z|z|UTC|GMT|[+-]\\d{2}(?::?\\d{2})?)?$"));
    minutes = 0;
    seconds = 0;
    offset = 0;
    if (text.isEmpty())
        return true;
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    int h = ToInt(m, 1);
    const int min = ToInt(m, 2);
    if (m.capturedLength(5) > 0) {
        if (h < 1 || h > 12)
            return false;
        const bool pm = m.capturedView(5).front().toLower() == u'p';
        h = h % 12 + (pm ? 12 : 0);
    }
    if (h > 23 || min > 59)
        return false;
    if (m.capturedLength(3) > 0) {
        QString s = m.captured(3);
        if (m.capturedLength(4) > 0)
            s += QLatin1Char('.') + m.captured(4);
        seconds = s.toDouble();
        if (!(seconds < 60))
            return false;
    }
    minutes = h * 60 + min;
    const QStringView zone = m.capturedView(6);
    if (zone.size() >= 3 && (zone[0] == u'+' || zone[0] == u'-')) {
        const int zh = zone.mid(1, 2).toInt();
        const QStringView rest = zone.mid(3);
        const int zm = rest.isEmpty() ? 0 : rest.right(2).toInt();
        if (zh > 23 || zm > 59)
            return false;
        offset = (zone[0] == u'-' ? -1 : 1) * (zh * 60 + zm);
    }
    return true;
}

// The forms the day.month.year and year-month-day reading leaves: a date, then blanks, a "T" or a
// comma, then a clock time.
bool ReadCommonDate(QStringView text, TDateOrder order, double &value)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})(?=$|[\\sT])"));
    static const QRegularExpression slash(QStringLiteral("^(\\d{1,4})/(\\d{1,2})/(\\d{1,4})(?=$|[\\sT,])"));
    static const QRegularExpression dots(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?=$|[\\sT,])"));
    static const QRegularExpression monthFirst(QStringLiteral(
        "^(\\p{L}{3,})\\.?[\\s-]+(\\d{1,2})(?:st|nd|rd|th)?,?[\\s-]+(\\d{4}|\\d{2})(?=$|[\\sT,])"));
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})\\.?[\\s-]*(\\p{L}{3,})\\.?,?[\\s-]+(\\d{4}|\\d{2})(?=$|[\\sT,])"));

    int year = 0, month = 0, day = 0;
    QRegularExpressionMatch m;
    if ((m = iso.match(text)).hasMatch()) {
        year = ToInt(m, 1);
        month = ToInt(m, 2);
        day = ToInt(m, 3);
    } else if ((m = slash.match(text)).hasMatch()) {
        const int a = ToInt(m, 1), b = ToInt(m, 2), c = ToInt(m, 3);
        if (m.capturedLength(1) == 4) {
            year = a;
            month = b;
            day = c;
        } else {
            year = FullYear(m.capturedView(3), c);
            const bool monthFirstOrder = order == doMonthDay || (order == doAuto && b > 12 && a <= 12);
            month = monthFirstOrder ? a : b;
            day = monthFirstOrder ? b : a;
        }
    } else if ((m = dots.match(text)).hasMatch()) {
        day = ToInt(m, 1);
        month = ToInt(m, 2);
        year = ToInt(m, 3);
    } else if ((m = monthFirst.match(text)).hasMatch()) {
        month = MonthOfName(m.capturedView(1));
        day = ToInt(m, 2);
        year = FullYear(m.capturedView(3), ToInt(m, 3));
    } else if ((m = dayFirst.match(text)).hasMatch()) {
        day = ToInt(m, 1);
        month = MonthOfName(m.capturedView(2));
        year = FullYear(m.capturedView(3), ToInt(m, 3));
    } else {
        return false;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    QStringView rest = text.mid(m.capturedLength(0));
    while (!rest.isEmpty() && (rest[0].isSpace() || rest[0] == u'T' || rest[0] == u','))
        rest = rest.mid(1);
    int minutes = 0, offset = 0;
    double seconds = 0;
    if (!ReadClock(rest.trimmed(), minutes, seconds, offset))
        return false;
    // The offset is applied on whole minutes, so the clock time keeps the exact value the reader
    // of stored texts gives it.
    minutes -= offset;
    const int dayShift = minutes < 0 ? -((-minutes + 1439) / 1440) : minutes / 1440;
    minutes -= dayShift * 1440;
    value = DateTimeFromParts(date.addDays(dayShift)) +
            (minutes / 60 * 3600.0 + minutes % 60 * 60.0 + seconds) / 86400.0;
    return std::isfinite(value);
}

} // namespace

bool TryReadDateField(QStringView text, QChar decSep, double &value, TDateOrder order)
{
    if (order == doUnixSeconds) {
        double s = 0;
        if (!text.trimmed().isEmpty() && TryReadNumberField(text, decSep, s) && std::abs(s) < 1e12) {
            value = UnixEpochDay + s / 86400.0;
            return true;
        }
        value = 0;
        return false;
    }
    QString t = text.toString();
    // ISO 8601 joins the date and the time with a "T" ("2024-12-13T10:30"): it stands for the blank
    // the date-time reader expects there.
    for (qsizetype i = 1; i + 1 < t.size(); ++i)
        if ((t[i] == u'T' || t[i] == u't') && t[i - 1].isDigit() && t[i + 1].isDigit()) {
            t[i] = u' ';
            break;
        }
    // A "/" never reaches the day.month.year reader, so an explicit order is not overruled there.
    if (!t.contains(QLatin1Char('/')) && ParseDateTime(t, value, QString(), decSep))
        return true;
    if (ReadCommonDate(QStringView(t).trimmed(), order, value))
        return true;
    // The line is not taken; a fixed value keeps everything that looks at it repeatable.
    value = 0;
    return false;
}

bool TDateOrderFinder::Add(QStringView field)
{
    if (Found != doAuto)
        return false;
    static const QRegularExpression slash(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/\\d{2,4}(?=$|[\\sT,])"));
    const QRegularExpressionMatch m = slash.match(field);
    if (!m.hasMatch())
        return true;
    const int a = ToInt(m, 1), b = ToInt(m, 2);
    if (a > 12 && b <= 12)
        Found = doDayMonth;
    else if (b > 12 && a <= 12)
        Found = doMonthDay;
    Ambiguous = Found == doAuto;
    return Found == doAuto;
}

TDateOrderFinder FindDateOrder(const QString &fileName, const TCsvFormatSettings &format,
                               const TImportSettings &settings)
{
    TDateOrderFinder finder;
    const int col = settings.XCols.icV;
    if (col < 1)
        return finder;
    try {
        TReadTextFile file(fileName, 65536);
        qint64 lineNr = 0, withoutDates = 0;
        // A column without dates of that form is given up after a while; one with them is read
        // until a date settles the order or to its end.
        QString scratch;
        while (!file.Eof() && (finder.Ambiguous || withoutDates < 1000)) {
            const QString line = file.ReadString();
            if (++lineNr < settings.FirstLine || line.isEmpty())
                continue;
            QStringView rest(line), field;
            int n = 1;
            for (; n <= col && !rest.isEmpty(); ++n)
                field = format.QuoteChar.isNull()
                            ? CutField(rest, format.ColSeparator)
                            : CutQuotedField(rest, format.ColSeparator, format.QuoteChar, scratch);
            // A short line has no field in the column: what was cut last belongs to another one.
            if (n <= col)
                field = {};
            if (!finder.Add(field))
                break;
            ++withoutDates;
        }
    } catch (const EFileError &) {
        return {};
    }
    return finder;
}

QString ShortenFileName(const QString &name, int limit)
{
    if (name.size() <= limit)
        return name;
    auto isDelim = [](QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); };
    qsizetype q = name.size() - 1;
    if (q >= 0 && isDelim(name[q]))
        --q; // a delimiter at the very end does not count
    while (q >= 0 && !isDelim(name[q]))
        --q;
    const QString ellipsis = QStringLiteral("...");
    if (q > 0) {
        const QString tail = name.mid(q);
        for (qsizetype p = q - 1; p >= 0; --p) {
            if (!isDelim(name[p]))
                continue;
            // The folders between p and q give way to "...", the delimiters on both sides stay.
            if (p + 1 + ellipsis.size() + tail.size() <= limit)
                return name.left(p + 1) + ellipsis + tail;
        }
    }
    const qsizetype keep = std::max<qsizetype>(limit - ellipsis.size(), 1);
    return ellipsis + name.right(keep);
}

// ---------------------------------------------------------------------------------------------
// The import

QString ImportLineErrorText(const QString &fileName, int lineNr)
{
    return _("Error in") + QLatin1Char('\n') + ShortenFileName(fileName, 30) + _(" - Line:") +
           QString::number(lineNr);
}

QString ImportLineQuestion(const QString &fileName, int lineNr)
{
    return ImportLineErrorText(fileName, lineNr) + QLatin1Char('\n') + _("Cancel import?");
}

int TColumnImport::MaxColumn() const
{
    int m = 0;
    for (int g = 0; g < ImportGroupCount; ++g)
        m = std::max(m, ImportGroupColumn(Settings, g));
    return m;
}

bool TColumnImport::ReadRecord(QStringView line, TData &record) const
{
    return ReadRecordT(U16(line), record, MaxColumn());
}

template<class Ch>
bool TColumnImport::ReadRecordT(std::basic_string_view<Ch> line, TData &record, int maxCol, int *fields) const
{
    record = TData{};
    const char16_t sep = Format.ColSeparator.unicode();
    const char16_t quote = Format.QuoteChar.unicode();
    const char16_t dec = Format.DecSeparator.unicode();
    const char16_t group = Format.GroupSeparator.unicode();
    const TImportCols &xc = Settings.XCols;
    const TImportCols &yc = Settings.YCols;
    std::basic_string<Ch> scratch;
    TView<Ch> rest = line;
    int n = 1;
    for (; n <= maxCol && !rest.empty(); ++n) {
        const TView<Ch> field =
            quote == 0 ? CutFieldT(rest, sep) : CutQuotedFieldT(rest, sep, quote, scratch);
        if (field.empty())
            continue;
        if (xc.icV == n) {
            const bool ok =
                TimeSeries ? TryReadDateField(ToQString(field), QChar(dec), record.Val.X, Settings.DateOrder)
                           : TryReadNumberFieldT(field, dec, record.Val.X, group);
            if (!ok)
                return false;
        }
        // The error and Y columns are numbers; one field may feed several of them.
        double v = 0;
        bool haveNumber = false;
        for (double *target : {xc.icP == n ? &record.PErr.X : nullptr, xc.icM == n ? &record.MErr.X : nullptr,
                               yc.icV == n ? &record.Val.Y : nullptr, yc.icP == n ? &record.PErr.Y : nullptr,
                               yc.icM == n ? &record.MErr.Y : nullptr}) {
            if (!target)
                continue;
            if (!haveNumber) {
                if (!TryReadNumberFieldT(field, dec, v, group))
                    return false;
                haveNumber = true;
            }
            *target = v;
        }
    }
    if (fields)
        *fields = n - 1;
    return true;
}

TDataArray TColumnImport::ReduceRecords(const TDataArray &records, int reduce)
{
    if (reduce < 2)
        return records;
    TDataArray out;
    const size_t groups = records.size() / size_t(reduce);
    out.reserve(groups);
    for (size_t g = 0; g < groups; ++g) {
        TData sum;
        for (size_t i = g * size_t(reduce); i < (g + 1) * size_t(reduce); ++i) {
            const TData &r = records[i];
            sum.Val.X += r.Val.X;
            sum.Val.Y += r.Val.Y;
            sum.PErr.X += r.PErr.X;
            sum.PErr.Y += r.PErr.Y;
            sum.MErr.X += r.MErr.X;
            sum.MErr.Y += r.MErr.Y;
        }
        const double k = reduce;
        out.push_back({{sum.Val.X / k, sum.Val.Y / k},
                       {sum.PErr.X / k, sum.PErr.Y / k},
                       {sum.MErr.X / k, sum.MErr.Y / k}});
    }
    return out;
}

bool TColumnImport::AskLineError(const QString &fileName, qint64 lineNr) const
{
    const int shownNr = int(std::min<qint64>(lineNr, std::numeric_limits<int>::max()));
    return OnLineError ? OnLineError(shownNr) : Messages().Confirm(ImportLineQuestion(fileName, shownNr));
}

namespace {

// The shortest line that gives a record: one character and its line end. No file, however
// garbled, holds more records than its size divided by this, which bounds every reservation.
constexpr qint64 ShortestRecord = 2;

// A table of many records gets huge pages where the system offers them on request: filling it then
// costs a few hundred page faults instead of a hundred thousand.
void AdviseHugePages(const TDataArray &records)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t huge = uintptr_t(2) << 20;
    const auto first = reinterpret_cast<uintptr_t>(records.data());
    const uintptr_t begin = (first + huge - 1) & ~(huge - 1);
    const uintptr_t end = (first + records.capacity() * sizeof(TData)) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)records;
#endif
}

// Faults in the pages of Count records of reserved storage at Data.
void TouchPages(TData *data, size_t count)
{
    if (count == 0)
        return;
    auto *first = reinterpret_cast<char *>(data);
    char *const last = first + count * sizeof(TData);
#ifdef MADV_POPULATE_WRITE
    constexpr uintptr_t page = 4096;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(first) & ~(page - 1);
    if (madvise(reinterpret_cast<void *>(begin), uintptr_t(last) - begin, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    for (volatile char *p = first; p < last; p += 4096)
        *p = 0;
}

void ReserveRecords(TDataArray &records, qint64 count, qint64 fileSize)
{
    count = std::min(count, fileSize / ShortestRecord + 1);
    try {
        records.reserve(size_t(count));
    } catch (const std::bad_alloc &) {
        return; // the table then grows as it fills, as far as memory lasts
    }
    AdviseHugePages(records);
}

} // namespace

TImportResult TColumnImport::Import(const QString &fileName, TDataArray &data, TImportStats *stats) const
{
    // Dates such as 03/04/2024 are read in one order for the whole column, the one its fields settle.
    if (TimeSeries && Settings.DateOrder == doAuto) {
        const TDateOrderFinder order = FindDateOrder(fileName, Format, Settings);
        if (order.Found != doAuto || order.Ambiguous) {
            TColumnImport settled = *this;
            settled.Settings.DateOrder = order.Found != doAuto ? order.Found : doDayMonth;
            return settled.Import(fileName, data, stats);
        }
    }
    if (QFileInfo(fileName).size() >= std::max<qint64>(ChunkedFrom, 1)) {
        const TImportResult r = ImportChunks(fileName, data, stats);
        if (r != irFileError)
            return r;
    }
    return ImportLines(fileName, data, stats);
}

TImportResult TColumnImport::ImportLines(const QString &fileName, TDataArray &data, TImportStats *stats) const
{
    TImportStats st;
    std::unique_ptr<TReadTextFile> file;
    try {
        file = std::make_unique<TReadTextFile>(fileName, 65536);
    } catch (const EFileError &e) {
        Messages().Error(e.Message);
        return irFileError;
    }
    const qint64 firstLine = std::max(Settings.FirstLine, 1);

    // First pass: count the lines that will be read, so the records are allocated once.
    // The bar of the window counts the bytes of both passes.
    const qint64 size = file->Size();
    auto report = [&file, size](qint64 pass) {
        ReportProgress(pass * size + std::min<qint64>(file->FilePos(), size), 2 * size);
    };
    qint64 lineNr = 0, count = 0;
    while (!file->Eof()) {
        ++lineNr;
        if (file->SkipLine() > 0 && lineNr >= firstLine)
            ++count;
        if ((lineNr & 0xfff) == 0)
            report(0);
    }
    report(0);
    TDataArray records;
    ReserveRecords(records, count, file->Size());
    file->Reset();

    lineNr = 0;
    QString line;
    QByteArrayView ascii;
    const int maxCol = MaxColumn();
    while (!file->Eof()) {
        ++lineNr;
        if ((lineNr & 0xfff) == 0)
            report(1);
        if (lineNr < firstLine) {
            file->SkipLine();
            continue;
        }
        TData record;
        bool read;
        int fields = 0;
        if (file->ReadAsciiOrString(ascii, line)) {
            if (ascii.isEmpty())
                continue;
            read = ReadRecordT(std::string_view(ascii.data(), size_t(ascii.size())), record, maxCol, &fields);
        } else {
            if (line.isEmpty())
                continue;
            read = ReadRecordT(U16(line), record, maxCol, &fields);
        }
        if (read) {
            records.push_back(record);
            if (fields < maxCol)
                ++st.ShortLines;
            continue;
        }
        ++st.Dropped;
        if (AskLineError(fileName, lineNr))
            return irCancelled;
    }
    report(1);
    st.Lines = lineNr;
    st.Records = qint64(records.size());
    if (stats)
        *stats = st;
    data = Settings.Reduce < 2 ? std::move(records) : ReduceRecords(records, Settings.Reduce);
    return irOk;
}

// ---------------------------------------------------------------------------------------------
// Chunked reading of 8-bit and UTF-8 files held in memory. The line rules are those of the line
// reader: 0, LF, FF and CR end a line, line feeds right after a CR belong to that line end, tabs and
// characters from 32 on are kept and other control characters dropped.

namespace {

inline bool EndsLine(uint8_t b)
{
    return b == 0 || b == 10 || b == 12 || b == 13;
}

// The first byte from p on that is a control character or above 127, eight at a time.
const uint8_t *NextSpecial(const uint8_t *p, const uint8_t *end)
{
    constexpr uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if ((((w - 32 * ones) & ~w) | w) & highs)
            break;
        p += 8;
    }
    while (p < end && *p >= 32 && *p < 128)
        ++p;
    return p;
}

// One line from p: its bytes up to the line end in [p, lineEnd), whether all of them are kept plain
// ASCII; returns where the next line starts.
const uint8_t *CutLine(const uint8_t *p, const uint8_t *end, const uint8_t *&lineEnd, bool &plain)
{
    plain = true;
    for (;;) {
        p = NextSpecial(p, end);
        if (p == end || EndsLine(*p))
            break;
        if (*p != 9)
            plain = false;
        ++p;
    }
    lineEnd = p;
    if (p == end)
        return p;
    if (*p++ == 13)
        while (p < end && *p == 10)
            ++p;
    return p;
}

// The start of the first line that begins at or after p, within [begin, end).
const uint8_t *LineStartFrom(const uint8_t *begin, const uint8_t *p, const uint8_t *end)
{
    if (p <= begin)
        return begin;
    if (p >= end)
        return end;
    const uint8_t *r = p;
    while (r > begin && r[-1] == 10)
        --r;
    if (r > begin && r[-1] == 13) {
        // Inside or right after a CR and its line feeds, which all end one line.
        while (p < end && *p == 10)
            ++p;
        return p;
    }
    if (EndsLine(p[-1]))
        return p;
    const uint8_t *lineEnd;
    bool plain;
    return CutLine(p, end, lineEnd, plain);
}

struct TChunk
{
    const uint8_t *Begin = nullptr, *End = nullptr;
    qint64 Lines = 0;       // line ends, plus a last line without one
    qint64 Candidates = 0;  // non-empty lines from the first line read on
    std::vector<int> Early; // non-empty lines among the first ones, cumulated, while they may precede it
    qint64 FirstLineNr = 1;
    size_t Offset = 0; // where its records go in the table
    size_t Written = 0;
    qint64 ShortLines = 0;
    std::vector<qint64> ErrorLines;
    bool Failed = false;
};

// Whether the line holds anything once its dropped control characters are gone.
bool HasKept(const uint8_t *p, const uint8_t *end)
{
    for (; p < end; ++p)
        if (*p == 9 || *p >= 32)
            return true;
    return false;
}

// Lets go of the pages of the file mapping between from and to that a pass has read: they stay in
// the system's cache, but no longer count towards the program's memory, so an import holds little
// more than its table however large the file. A page read again comes back from the cache.
class TPageRelease
{
public:
    explicit TPageRelease(const uint8_t *from) : FFrom(from) {}
    void Upto(const uint8_t *to, bool last = false)
    {
#ifdef MADV_DONTNEED
        constexpr uintptr_t page = 4096, step = uintptr_t(4) << 20;
        if (!last && uintptr_t(to - FFrom) < step)
            return;
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(FFrom) + page - 1) & ~(page - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(to) & ~(page - 1);
        if (end > begin)
            madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
        FFrom = to;
#else
        (void)to;
        (void)last;
#endif
    }

private:
    const uint8_t *FFrom;
};

void CountChunk(TChunk &c, qint64 earlyLines)
{
    TPageRelease release(c.Begin);
    c.Early.reserve(size_t(std::min<qint64>(earlyLines, 1 << 20)));
    qint64 nonEmpty = 0;
    for (const uint8_t *p = c.Begin; p < c.End;) {
        const uint8_t *lineEnd;
        bool plain;
        const uint8_t *next = CutLine(p, c.End, lineEnd, plain);
        nonEmpty += lineEnd > p && (plain || HasKept(p, lineEnd));
        ++c.Lines;
        if (c.Lines <= earlyLines)
            c.Early.push_back(int(nonEmpty));
        p = next;
        release.Upto(p);
    }
    release.Upto(c.End, true);
    c.Candidates = nonEmpty;
}

} // namespace

TImportResult TColumnImport::ImportChunks(const QString &fileName, TDataArray &data,
                                          TImportStats *stats) const
{
    TTextFormat format;
    qint64 bom;
    if (!ProbeTextFormat(fileName, format, bom))
        return irFileError; // the line reader reports it
    if (format == tfUnicode)
        return irFileError;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return irFileError;
    const qint64 size = file.size();
    const uchar *map = size > 0 ? file.map(0, size) : nullptr;
    if (!map)
        return irFileError;
    const uint8_t *begin = map + bom;
    const uint8_t *end = map + size;
    const qint64 n = size - bom;

    const int threads = Chunks > 0 ? Chunks : int(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<TChunk> chunks(static_cast<size_t>(threads));
    const uint8_t *at = begin;
    for (int k = 0; k < threads; ++k) {
        TChunk &c = chunks[size_t(k)];
        c.Begin = at;
        at = k + 1 == threads ? end : LineStartFrom(at, begin + n / threads * (k + 1), end);
        c.End = at;
    }
    auto onAll = [&chunks](const std::function<void(TChunk &)> &fn) {
        std::vector<std::thread> workers;
        for (size_t k = 1; k < chunks.size(); ++k)
            workers.emplace_back([&fn, &c = chunks[k]] {
                try {
                    fn(c);
                } catch (...) {
                    c.Failed = true;
                }
            });
        try {
            fn(chunks[0]);
        } catch (...) {
            chunks[0].Failed = true;
        }
        for (std::thread &w : workers)
            w.join();
        return std::none_of(chunks.begin(), chunks.end(), [](const TChunk &c) { return c.Failed; });
    };

    // First pass: lines and the records they can give, per chunk.
    const qint64 firstLine = std::max(Settings.FirstLine, 1);
    // The bar of the window counts the bytes of both passes, a chunk at a time; the chunks finish on
    // their own threads, which report to this thread's receiver.
    IProgress *const progress = ThreadProgress();
    std::atomic<qint64> bytesDone{0};
    auto chunkDone = [progress, &bytesDone, n](const TChunk &c) {
        const qint64 done = bytesDone += qint64(c.End - c.Begin);
        if (progress)
            progress->Step(done, 2 * n);
    };
    if (!onAll([firstLine, &chunkDone](TChunk &c) {
            CountChunk(c, firstLine - 1);
            chunkDone(c);
        }))
        return irFileError;
    qint64 lineNr = 1, total = 0;
    for (TChunk &c : chunks) {
        c.FirstLineNr = lineNr;
        // Non-empty lines before the first line read do not count.
        const qint64 early = std::min<qint64>(firstLine - lineNr, c.Lines);
        if (early > 0)
            c.Candidates -= c.Early[size_t(early - 1)];
        c.Offset = size_t(total);
        total += c.Candidates;
        lineNr += c.Lines;
    }
    TDataArray records;
    try {
        ReserveRecords(records, total, size);
        // The kernel clears every fresh page it hands out, hundreds of megabytes for a large table:
        // each chunk takes in the pages of its own part first, so that this happens on all cores.
        // The storage holds no records yet; the resize below puts them in.
        if (records.capacity() >= size_t(total) && total > 0)
            onAll([&records](TChunk &c) { TouchPages(records.data() + c.Offset, size_t(c.Candidates)); });
        records.resize(size_t(total));
    } catch (const std::bad_alloc &) {
        return irFileError;
    }

    // Second pass: every chunk fills its part of the table.
    const int maxCol = MaxColumn();
    const bool utf8 = format == tfUtf8;
    auto read = [&](TChunk &c) {
        TData *out = records.data() + c.Offset;
        QByteArray kept;
        QString wide;
        qint64 nr = c.FirstLineNr - 1;
        TPageRelease release(c.Begin);
        for (const uint8_t *p = c.Begin; p < c.End;) {
            const uint8_t *lineEnd;
            bool plain;
            const uint8_t *next = CutLine(p, c.End, lineEnd, plain);
            const uint8_t *line = p;
            p = next;
            release.Upto(line);
            if (++nr < firstLine || lineEnd == line)
                continue;
            std::string_view ascii(reinterpret_cast<const char *>(line), size_t(lineEnd - line));
            bool isAscii = plain;
            if (!plain) {
                kept.resize(0);
                uint8_t high = 0;
                for (const uint8_t *q = line; q < lineEnd; ++q)
                    if (*q == 9 || *q >= 32) {
                        kept.append(char(*q));
                        high |= *q;
                    }
                if (kept.isEmpty())
                    continue;
                ascii = std::string_view(kept.constData(), size_t(kept.size()));
                isAscii = high < 0x80;
                if (!isAscii)
                    wide = utf8 ? QString::fromUtf8(kept) : DecodeAnsiLine(kept);
            }
            TData record;
            int fields = 0;
            const bool ok = isAscii ? ReadRecordT(ascii, record, maxCol, &fields)
                                    : ReadRecordT(U16(wide), record, maxCol, &fields);
            if (!ok) {
                c.ErrorLines.push_back(nr);
                continue;
            }
            out[c.Written++] = record;
            c.ShortLines += fields < maxCol;
        }
    };
    if (!onAll([&read, &chunkDone](TChunk &c) {
            read(c);
            chunkDone(c);
        }))
        return irFileError;

    // The questions, in file order, once all is read: the answers only decide whether the import
    // goes on, and the lines they drop are left out either way.
    TImportStats st;
    for (const TChunk &c : chunks)
        for (const qint64 nr : c.ErrorLines) {
            ++st.Dropped;
            if (AskLineError(fileName, nr))
                return irCancelled;
        }
    // Parts short of unreadable lines close up.
    size_t filled = 0;
    for (const TChunk &c : chunks) {
        if (c.Offset != filled && c.Written > 0)
            std::memmove(records.data() + filled, records.data() + c.Offset, c.Written * sizeof(TData));
        filled += c.Written;
        st.ShortLines += c.ShortLines;
    }
    records.resize(filled);

    // The line reader counts one more, empty line where the file ends in a CR and line feeds, where
    // its last buffer ends exactly with a line end, and for an empty file.
    st.Lines = lineNr - 1;
    const uint8_t *r = end;
    while (r > begin && r[-1] == 10)
        --r;
    const bool crRun = r < end && r > begin && r[-1] == 13;
    if (n == 0 || crRun || (EndsLine(end[-1]) && n % 65536 == 0))
        ++st.Lines;
    st.Records = qint64(records.size());
    if (stats)
        *stats = st;
    data = Settings.Reduce < 2 ? std::move(records) : ReduceRecords(records, Settings.Reduce);
    return irOk;
}

// ---------------------------------------------------------------------------------------------
// Preview

TImportPreview PreviewImportLine(const QString &line, const TCsvFormatSettings &format,
                                 const TImportSettings &settings, bool timeSeries)
{
    TImportPreview preview;
    int maxCol = 0;
    for (int g = 0; g < ImportGroupCount; ++g)
        maxCol = std::max(maxCol, ImportGroupColumn(settings, g));
    const QStringList fields = SplitFields(line, format, maxCol);
    for (int g = 0; g < ImportGroupCount; ++g) {
        const int col = ImportGroupColumn(settings, g);
        TPreviewField &f = preview.Fields[size_t(g)];
        if (col < 1 || col > fields.size())
            continue;
        f.Text = fields[col - 1];
        if (f.Text.isEmpty())
            continue;
        double v = 0;
        f.Readable = (g == 0 && timeSeries)
                         ? TryReadDateField(f.Text, format.DecSeparator, v, settings.DateOrder)
                         : TryReadNumberField(f.Text, format.DecSeparator, v, format.GroupSeparator);
    }
    const bool pointShown = (!timeSeries && preview.Fields[0].Text.contains(QLatin1Char('.'))) ||
                            preview.Fields[3].Text.contains(QLatin1Char('.'));
    preview.SwitchToPoint = pointShown && format.DecSeparator != QLatin1Char('.');
    return preview;
}

bool ReadPreviewLines(const QString &fileName, QStringList &lines, qsizetype maxLines)
{
    lines.clear();
    try {
        TReadTextFile file(fileName, 65536);
        while (!file.Eof() && (maxLines < 0 || lines.size() < maxLines))
            lines << file.ReadString();
        // Empty lines are dropped only at the end of the file; lines may follow those of a part.
        if (!file.Eof())
            return true;
    } catch (const EFileError &e) {
        Messages().Error(e.Message);
        return false;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

qint64 CountFileLines(const QString &fileName)
{
    TTextFormat format;
    qint64 bom;
    if (!ProbeTextFormat(fileName, format, bom))
        return -1;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(bom))
        return -1;
    // The line rules of the text reader: 0, LF, FF and CR end a line, line feeds right after a CR
    // belong to its line end, and a line of dropped control characters only is empty.
    const bool wide = format == tfUnicode;
    qint64 lineNr = 1, lastFilled = 0;
    bool filled = false, afterCr = false;
    auto take = [&](char16_t u) {
        if (afterCr && u == 10)
            return;
        afterCr = false;
        if (u == 0 || u == 10 || u == 12 || u == 13) {
            if (filled)
                lastFilled = lineNr;
            ++lineNr;
            filled = false;
            afterCr = u == 13;
        } else if (u == 9 || u >= 32) {
            filled = true;
        }
    };
    QByteArray block;
    uchar pendingLow = 0;
    bool pending = false;
    for (;;) {
        block = file.read(1 << 20);
        if (block.isEmpty())
            break;
        const auto *p = reinterpret_cast<const uchar *>(block.constData());
        const qsizetype n = block.size();
        if (!wide) {
            for (qsizetype i = 0; i < n; ++i) {
                const uchar b = p[i];
                // Most bytes are plain characters of a filled line.
                if (b >= 32 && !afterCr) {
                    filled = true;
                    continue;
                }
                take(b);
            }
            continue;
        }
        for (qsizetype i = 0; i < n; ++i) {
            if (!pending) {
                pendingLow = p[i];
                pending = true;
                continue;
            }
            pending = false;
            take(char16_t(pendingLow | (p[i] << 8)));
        }
    }
    if (filled)
        lastFilled = lineNr;
    return lastFilled;
}

bool ReadColumnList(const QString &text, std::vector<int> &columns)
{
    columns.clear();
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int c = part.trimmed().toInt(&ok);
        if (!ok || c < 1 || c > 99 || std::find(columns.begin(), columns.end(), c) != columns.end()) {
            columns.clear();
            return false;
        }
        columns.push_back(c);
    }
    return !columns.empty();
}

TImportFileContent ImportFileContent(const QStringList &lines, const TCsvFormatSettings &format)
{
    const QString *only = nullptr;
    for (const QString &line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (only)
            return icData;
        only = &line;
    }
    if (!only)
        return icNoDataLines;
    QStringView rest(*only);
    QString scratch;
    while (!rest.isEmpty()) {
        const QStringView field =
            (format.QuoteChar.isNull() ? CutField(rest, format.ColSeparator)
                                       : CutQuotedField(rest, format.ColSeparator, format.QuoteChar, scratch))
                .trimmed();
        double v = 0;
        if (!field.isEmpty() &&
            (TryReadNumberField(field, QLatin1Char('.'), v) ||
             TryReadNumberField(field, QLatin1Char(','), v) || TryReadDateField(field, QLatin1Char('.'), v)))
            return icData;
    }
    // A number line cut with the wrong separator reads no better, but it holds no words.
    const bool words = std::any_of(only->begin(), only->end(), [](QChar c) {
        return c.isLetter() && c != QLatin1Char('e') && c != QLatin1Char('E');
    });
    return words ? icHeaderOnly : icData;
}

QString ImportFileContentText(TImportFileContent content)
{
    switch (content) {
    case icNoDataLines:
        return _("The file holds no data lines.");
    case icHeaderOnly:
        return _("The file holds only a header line.");
    default:
        return {};
    }
}

QString PreviewLineText(const QStringList &lines, int lineNr)
{
    if (lines.isEmpty())
        return {};
    return lines[std::clamp<qsizetype>(lineNr, 1, lines.size()) - 1];
}

QString PreviewLineCountText(qsizetype lines)
{
    return SafeFormat(_("%1 lines of data"), {QString::number(lines)});
}
