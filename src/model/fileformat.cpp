#include "model/fileformat.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <fast_float/fast_float.h>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace {

// The shortest decimal digits that read back to A (> 0, finite): at most seventeen, no trailing
// zeros. Returns their count and the exponent X with A = d1.d2d3… × 10^X. When six digits suffice
// for a normal double, they are the six-digit rounding of the older rule too: the shortest text lies
// within an ulp of the exact value, far inside half a unit of the sixth digit.
int shortestDigits(double a, char *digits, int &exponent)
{
    char buf[40];
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const char *e = static_cast<const char *>(std::memchr(buf, 'e', size_t(res.ptr - buf)));
    int n = 0;
    for (const char *q = buf; q < e; ++q) {
        if (*q != '.')
            digits[n++] = *q;
    }
    while (n > 1 && digits[n - 1] == '0')
        --n;
    const char *x = e + 1;
    const bool negative = *x == '-';
    if (*x == '-' || *x == '+')
        ++x;
    int v = 0;
    for (; x < res.ptr; ++x)
        v = v * 10 + (*x - '0');
    exponent = negative ? -v : v;
    return n;
}

// Rounds |value| to six significant digits, ties away from zero on the exact value of the double.
// Returns the digits (trailing zeros dropped) and the exponent X with value = d1.d2d3… × 10^X.
int roundSix(double a, char *digits, int &exponent)
{
    // Seventeen digits identify the double; only when they show an exact half at the seventh digit
    // can the exact expansion decide, and then a longer conversion does.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 16);
    *res.ptr = 0;
    // buf: d.dddddddddddddddde±XX
    char d[17];
    d[0] = buf[0];
    std::memcpy(d + 1, buf + 2, 16);
    exponent = std::atoi(buf + 19);
    bool up;
    if (d[6] != '5') {
        up = d[6] > '5';
    } else {
        bool restZero = true;
        for (int i = 7; i < 17; ++i)
            restZero = restZero && d[i] == '0';
        if (!restZero) {
            up = true;
        } else {
            // Either an exact half (round away) or a value within rounding noise of it: the exact
            // digits settle it.
            char wide[128];
            auto r2 = std::to_chars(wide, wide + sizeof wide, a, std::chars_format::scientific, 60);
            *r2.ptr = 0;
            // wide: d.ddddd then the seventh digit at index 7. A 4 there means the seventeen digits
            // were rounded up to the half; a 5 means an exact half or more: away from zero.
            up = wide[7] != '4';
        }
    }
    int n = 6;
    if (up) {
        int i = 5;
        while (i >= 0 && d[i] == '9') {
            d[i] = '0';
            --i;
        }
        if (i < 0) {
            d[0] = '1';
            for (int k = 1; k < 6; ++k)
                d[k] = '0';
            ++exponent;
        } else {
            ++d[i];
        }
    }
    while (n > 1 && d[n - 1] == '0')
        --n;
    std::memcpy(digits, d, size_t(n));
    return n;
}

int writeInt(char *p, int v)
{
    auto r = std::to_chars(p, p + 12, v);
    return int(r.ptr - p);
}

QString fromLatin1(const char *buf, int n)
{
    return QString::fromLatin1(buf, n);
}

// Lengths read as integers of hundredths; the current value stays when the text is not one.
double hundredthsOr(const char *text, double current)
{
    int32_t v;
    return XmlTextToInt(text, v) ? v / 100.0 : current;
}

} // namespace

int FormatFileReal(double value, char *buf)
{
    if (std::isnan(value)) {
        std::memcpy(buf, "NAN", 3);
        return 3;
    }
    char *p = buf;
    if (std::isinf(value)) {
        if (value < 0)
            *p++ = '-';
        std::memcpy(p, "INF", 3);
        return int(p - buf) + 3;
    }
    if (value == 0) {
        *buf = '0';
        return 1;
    }
    char d[20];
    int x;
    int n = shortestDigits(std::fabs(value), d, x);
    // Below the normal range the spacing of the doubles is wide enough that fewer digits than the
    // six of the older rule may identify a value; that rule's text still reads back exactly there.
    if (n <= 6 && std::fabs(value) < std::numeric_limits<double>::min())
        n = roundSix(std::fabs(value), d, x);
    if (value < 0)
        *p++ = '-';
    if (x > 5 || x < -5) {
        *p++ = d[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, d + 1, size_t(n - 1));
            p += n - 1;
        }
        *p++ = 'E';
        p += writeInt(p, x);
    } else if (x < 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -x - 1; ++i)
            *p++ = '0';
        std::memcpy(p, d, size_t(n));
        p += n;
    } else {
        // x + 1 integer digits, padded with zeros when the digits run out.
        for (int i = 0; i <= x; ++i)
            *p++ = i < n ? d[i] : '0';
        if (n > x + 1) {
            *p++ = '.';
            std::memcpy(p, d + x + 1, size_t(n - x - 1));
            p += n - x - 1;
        }
    }
    return int(p - buf);
}

QString FormatFileReal(double value)
{
    char buf[FileRealBufferSize];
    return fromLatin1(buf, FormatFileReal(value, buf));
}

int FileRealDigits(double value)
{
    if (!std::isfinite(value) || value == 0)
        return 1;
    char d[20];
    int x;
    return shortestDigits(std::fabs(value), d, x);
}

bool ParseFileReal(const char *first, const char *last, double &value)
{
    while (first < last && XmlIsBlank(*first))
        ++first;
    while (last > first && XmlIsBlank(last[-1]))
        --last;
    if (first < last && *first == '+')
        ++first;
    // fast_float would also take "inf" and "nan"; the file never holds them as numbers.
    const char *q = first < last && *first == '-' ? first + 1 : first;
    if (q == last || !((*q >= '0' && *q <= '9') || *q == '.'))
        return false;
    double v;
    const auto res = fast_float::from_chars(first, last, v);
    if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

int64_t &UnreadValueCount()
{
    thread_local int64_t count = 0;
    return count;
}

bool ParseFileReal(const QString &text, double &value)
{
    const QByteArray b = text.toLatin1();
    return ParseFileReal(b.constData(), b.constData() + b.size(), value);
}

int32_t LengthToHundredths(double value)
{
    const double h = std::nearbyint(value * 100); // the default rounding mode: halves to even
    if (!(h == h))
        return 0;
    if (h > 2147483647.0)
        return INT32_MAX;
    if (h < -2147483648.0)
        return INT32_MIN;
    return int32_t(h);
}

QString IdentityText(int32_t id, int digits)
{
    return QLatin1Char('$') +
           QString::number(uint32_t(id), 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

QString TextToFileText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("|"));
    s.replace(QLatin1Char('\r'), QLatin1Char('|'));
    s.replace(QLatin1Char('\n'), QLatin1Char('|'));
    return s;
}

QString FileTextToText(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('|'), QLatin1String("\r\n")); // texts hold CR LF line breaks
    return s;
}

// ---------------------------------------------------------------------------------------------

void XmlWriteReal(TXmlNode node, const char *name, double value)
{
    char buf[FileRealBufferSize + 1];
    buf[FormatFileReal(value, buf)] = 0;
    XmlWriteValue(node, name, static_cast<const char *>(buf));
}

double XmlReadReal(TXmlNode node, const char *name, double current)
{
    const TXmlNode child = node.child(name);
    if (!child)
        return current;
    const char *t = child.text().get();
    double v;
    if (ParseFileReal(t, t + std::strlen(t), v))
        return v;
    ++UnreadValueCount();
    return current;
}

void XmlWriteLength(TXmlNode node, const char *name, double value)
{
    XmlWriteValue(node, name, LengthToHundredths(value));
}

double XmlReadLength(TXmlNode node, const char *name, double current)
{
    const TXmlNode child = node.child(name);
    return child ? hundredthsOr(child.text().get(), current) : current;
}

void XmlWriteIdentity(TXmlNode node, const char *name, int32_t id, int digits)
{
    XmlWriteValue(node, name, IdentityText(id, digits));
}

QString PointText(TFPoint p)
{
    return QStringLiteral("%1 %2").arg(LengthToHundredths(p.X)).arg(LengthToHundredths(p.Y));
}

QString AreaText(const TFloatArea &a)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(LengthToHundredths(a.Left))
        .arg(LengthToHundredths(a.Bottom))
        .arg(LengthToHundredths(a.Width))
        .arg(LengthToHundredths(a.Height));
}

void ReadHundredthsTokens(const QString &text, double *const *fields, int count)
{
    const QByteArray b = text.toLatin1();
    const char *p = b.constData();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ')
            ++p;
        const char *start = p;
        while (*p && *p != ' ')
            ++p;
        const std::string token(start, p);
        // A missing token keeps the current value, which is then held in whole hundredths.
        int32_t v;
        if (XmlTextToInt(token.c_str(), v))
            *fields[i] = v / 100.0;
        else
            *fields[i] = LengthToHundredths(*fields[i]) / 100.0;
    }
}

void XmlWritePoint(TXmlNode node, const char *name, TFPoint p)
{
    XmlWriteValue(node, name, PointText(p));
}

void XmlReadPoint(TXmlNode node, const char *name, TFPoint &p)
{
    double *fields[] = {&p.X, &p.Y};
    ReadHundredthsTokens(XmlReadString(node, name, QString()), fields, 2);
}

void XmlWriteArea(TXmlNode node, const char *name, const TFloatArea &a)
{
    XmlWriteValue(node, name, AreaText(a));
}

void XmlReadArea(TXmlNode node, const char *name, TFloatArea &a)
{
    double *fields[] = {&a.Left, &a.Bottom, &a.Width, &a.Height};
    ReadHundredthsTokens(XmlReadString(node, name, QString()), fields, 4);
}

void XmlWriteFont(TXmlNode node, const char *name, const TPlotFont &font, bool withAngle)
{
    TXmlNode f = XmlAddNode(node, name);
    XmlWriteValue(f, "Name", font.FontName);
    XmlWriteLength(f, "Size", font.FontSize);
    if (withAngle)
        XmlWriteValue(f, "Angle", font.FontAngle);
    XmlWriteValue(f, "Bold", font.FontStyle.contains(fsBold));
    XmlWriteValue(f, "Italic", font.FontStyle.contains(fsItalic));
    XmlWriteValue(f, "Color", font.FontColor);
    XmlWriteValue(f, "Type", int32_t(font.FontType));
}

void XmlReadFont(TXmlNode node, const char *name, TPlotFont &font)
{
    const TXmlNode f = XmlGetChild(node, name);
    if (!f)
        return;
    font.FontName = XmlReadString(f, "Name", font.FontName);
    font.FontSize = XmlReadLength(f, "Size", font.FontSize);
    font.FontAngle = XmlReadInt(f, "Angle", font.FontAngle);
    font.FontStyle = {};
    font.FontStyle.set(fsBold, XmlReadBool(f, "Bold", false));
    font.FontStyle.set(fsItalic, XmlReadBool(f, "Italic", false));
    font.FontColor = XmlReadInt(f, "Color", font.FontColor);
    font.FontType = XmlReadEnum(f, "Type", font.FontType, 3);
}

// ---------------------------------------------------------------------------------------------
// Date-times

namespace {

const QDate &dateOrigin()
{
    static const QDate origin(1899, 12, 30);
    return origin;
}

// Splits Text at the first occurrence of Sep: the part before it is returned, Text keeps the rest.
QString takeUpTo(QString &text, QChar sep)
{
    const qsizetype i = text.indexOf(sep);
    QString head;
    if (i < 0) {
        head = text;
        text.clear();
    } else {
        head = text.left(i);
        text = text.mid(i + 1);
    }
    return head;
}

bool datePart(const QString &token, int today, int &value)
{
    const QString t = token.trimmed();
    if (t.isEmpty()) {
        value = today;
        return true;
    }
    bool ok = false;
    value = t.toInt(&ok);
    return ok;
}

// The fraction of a day of a clock time; the one formula of the reader and the writer, so that
// a written text reads back to the value it was made from.
double dayFraction(int hours, int minutes, double seconds)
{
    return (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
}

bool parseTimeOfDay(const QString &text, const QString &timeSep, QChar decSep, double &fraction)
{
    const QStringList parts = text.split(timeSep);
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    bool ok = false;
    const int h = parts[0].trimmed().toInt(&ok);
    if (!ok || h < 0 || h > 23)
        return false;
    const int m = parts[1].trimmed().toInt(&ok);
    if (!ok || m < 0 || m > 59)
        return false;
    double s = 0;
    if (parts.size() == 3) {
        QString sec = parts[2].trimmed();
        sec.replace(decSep, QLatin1Char('.'));
        if (!ParseFileReal(sec, s) || s < 0 || s >= 60 || sec.startsWith(QLatin1Char('-')))
            return false;
    }
    fraction = dayFraction(h, m, s);
    return true;
}

constexpr double TimePowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
constexpr int MaxTimeDecimals = 6;

// The clock parts of a date-time text: its day, hours, minutes and the seconds as an integer of
// units of 10^-Decimals seconds.
struct TClockText
{
    double Days = 0;
    int Hour = 0, Minute = 0;
    int64_t Units = 0;
    int Decimals = 0;
};

// The value the parts read back to, computed as the reader computes it: the seconds text is read
// into the nearest double, which Units / 10^Decimals is (both are exact, so one rounding).
double clockValue(const TClockText &c)
{
    const double s = double(c.Units) / TimePowers[c.Decimals];
    const double f = dayFraction(c.Hour, c.Minute, s);
    return c.Days + (f - std::floor(f));
}

// The shortest clock text (whole seconds, else up to microseconds) that reads back to Value
// exactly; for a value no such text reaches (one a computation left between two of them), the
// shortest of those that read back nearest to it.
bool clockText(double value, TClockText &c)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        return false;
    const double days = std::floor(value);
    const double seconds = (value - days) * 86400.0;
    double bestError = INFINITY;
    for (int d = 0; d <= MaxTimeDecimals; ++d) {
        const int64_t scale = int64_t(TimePowers[d]);
        int64_t units = std::llround(seconds * TimePowers[d]);
        TClockText t;
        t.Days = days;
        if (units >= 86400 * scale) {
            units -= 86400 * scale;
            t.Days += 1;
        }
        t.Hour = int(units / (3600 * scale));
        t.Minute = int(units / (60 * scale) % 60);
        t.Units = units % (60 * scale);
        t.Decimals = d;
        const double error = std::fabs(clockValue(t) - value);
        if (error < bestError) {
            bestError = error;
            c = t;
            if (error == 0)
                break;
        }
    }
    return true;
}

// Writes "hh:nn:ss" and, with decimals, the separator and the fraction; returns the end.
char *putClock(char *p, const TClockText &c, char decSep)
{
    const int64_t scale = int64_t(TimePowers[c.Decimals]);
    p += std::snprintf(p, 16, "%02d:%02d:%02d", c.Hour, c.Minute, int(c.Units / scale));
    if (c.Decimals > 0) {
        *p++ = decSep;
        p += std::snprintf(p, 16, "%0*lld", c.Decimals, static_cast<long long>(c.Units % scale));
    }
    return p;
}

} // namespace

double DateTimeFromParts(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return NAN; // compares false with everything: loops that step through dates end
    const double days = double(dateOrigin().daysTo(date));
    return days + (time.isValid() ? time.msecsSinceStartOfDay() : 0) / 86400000.0;
}

bool DateTimeToParts(double value, QDate &date, QTime &time)
{
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6) {
        date = QDate();
        time = QTime();
        return false;
    }
    double days = std::floor(value);
    int64_t ms = std::llround((value - days) * 86400000.0);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += 1;
    }
    date = dateOrigin().addDays(int64_t(days));
    time = QTime::fromMSecsSinceStartOfDay(int(ms));
    return true;
}

QDate DateTimeDate(double value)
{
    QDate date;
    QTime time;
    DateTimeToParts(value, date, time);
    return date;
}

namespace {

// The local clock as a date-time value. Asking the system for the local time reads the zone file
// each time: a column of a few hundred thousand dates, each of which wants today's date for the
// parts it leaves out, spent seconds there. The local value is taken anew once a second, and in
// between moved on by the UTC clock, which costs nothing.
double localNow(QDate &today)
{
    thread_local bool taken = false;
    thread_local qint64 takenAt = 0;
    thread_local double takenValue = 0;
    thread_local QDate takenDay;
    const qint64 utc = QDateTime::currentMSecsSinceEpoch();
    const qint64 since = taken ? utc - takenAt : 0;
    double value = takenValue + double(since) / 86400000.0;
    if (!taken || since < 0 || since >= 1000 || std::floor(value) != std::floor(takenValue)) {
        taken = true;
        const QDateTime now = QDateTime::currentDateTime();
        takenAt = utc;
        takenDay = now.date();
        takenValue = DateTimeFromParts(now.date(), now.time());
        value = takenValue;
    }
    today = takenDay;
    return value;
}

} // namespace

double NowDateTime()
{
    QDate today;
    return localNow(today);
}

bool ParseDateTime(const QString &text, double &value, const QString &timeSepArg, QChar decSepArg)
{
    const QLocale locale;
    const QString timeSep = timeSepArg.isEmpty() ? QStringLiteral(":") : timeSepArg;
    const QChar decSep = decSepArg.isNull() ? locale.decimalPoint().at(0) : decSepArg;
    QDate today;
    value = localNow(today);

    QString rest = text.trimmed();
    if (rest.isEmpty())
        return true;

    int day = today.day(), month = today.month(), year = today.year();
    QString timePart;
    if (!rest.contains(QLatin1Char('-'))) {
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        const qsizetype sep = rest.indexOf(timeSep);
        if (dot >= 0 && (sep < 0 || dot < sep)) {
            if (!datePart(takeUpTo(rest, QLatin1Char('.')), today.day(), day) ||
                !datePart(takeUpTo(rest, QLatin1Char('.')), today.month(), month) ||
                !datePart(takeUpTo(rest, QLatin1Char(' ')), today.year(), year))
                return false;
            timePart = rest;
        } else {
            timePart = rest;
        }
    } else {
        if (!datePart(takeUpTo(rest, QLatin1Char('-')), today.year(), year) ||
            !datePart(takeUpTo(rest, QLatin1Char('-')), today.month(), month) ||
            !datePart(takeUpTo(rest, QLatin1Char(' ')), today.day(), day))
            return false;
        timePart = rest;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        return false;
    double result = double(dateOrigin().daysTo(date));
    timePart = timePart.trimmed();
    if (!timePart.isEmpty()) {
        double fraction = 0;
        if (!timePart.contains(timeSep)) {
            QString seconds = timePart;
            seconds.replace(decSep, QLatin1Char('.'));
            double s;
            if (!ParseFileReal(seconds, s))
                return false;
            fraction = s / 86400.0;
        } else if (!parseTimeOfDay(timePart, timeSep, decSep, fraction)) {
            return false;
        }
        result += fraction - std::floor(fraction);
    }
    value = result;
    return true;
}

int FormatDateTimeText(double value, char *buf, char between, char decSep, bool withDate)
{
    TClockText c;
    if (!clockText(value, c))
        return 0;
    char *p = buf;
    if (withDate) {
        const QDate d = dateOrigin().addDays(int64_t(c.Days));
        p += std::snprintf(p, 24, "%04d-%02d-%02d", d.year(), d.month(), d.day());
        *p++ = between;
    }
    return int(putClock(p, c, decSep) - buf);
}

QString FormatDateTimeText(double value, QChar between, QChar decSep, bool withDate)
{
    char buf[DateTimeTextBufferSize];
    // "_" and "." occur nowhere else in the text.
    QString t = QString::fromLatin1(buf, FormatDateTimeText(value, buf, '_', '.', withDate));
    t.replace(QLatin1Char('_'), between);
    t.replace(QLatin1Char('.'), decSep);
    return t;
}

double DateTimeDay(double value)
{
    TClockText c;
    return clockText(value, c) ? c.Days : NAN;
}

// ---------------------------------------------------------------------------------------------
// Data rows

namespace {

char *putReal(char *p, double v)
{
    return p + FormatFileReal(v, p);
}

char *putDateTime(char *p, double v)
{
    const int n = FormatDateTimeText(v, p, '_', '.', true);
    return n > 0 ? p + n : putReal(p, v);
}

// Next blank-delimited token of the row; runs of blanks between tokens count as one.
bool nextToken(const char *&p, const char *&start, const char *&end)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    start = p;
    while (*p && *p != ' ' && *p != '\t')
        ++p;
    end = p;
    return end > start;
}

// The numbers the writer makes: an optional "-", digits, and optionally "." and more digits, with
// no exponent, ended by a blank or the end of the row. When all digits form an integer M of at most
// 2^53 and F of them follow the point (F <= 22), M and 10^F are exact doubles and the one rounding
// of M / 10^F is the correctly rounded value, the same that the general parser gives. Returns the
// end of the token, or null to leave the token to the general rules.
const char *plainDecimal(const char *s, double &value)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr int maxDigits = 19; // an integer of nineteen digits cannot overflow 64 bits
    const bool negative = *s == '-';
    const char *p = s + negative;
    const char *first = p;
    uint64_t m = 0;
    for (; unsigned(*p - '0') < 10; ++p)
        m = m * 10 + unsigned(*p - '0');
    if (p == first)
        return nullptr;
    int digits = int(p - first);
    int fraction = 0;
    if (*p == '.') {
        const char *point = ++p;
        for (; unsigned(*p - '0') < 10; ++p)
            m = m * 10 + unsigned(*p - '0');
        fraction = int(p - point);
        if (fraction == 0)
            return nullptr;
        digits += fraction;
    }
    if ((*p != ' ' && *p != '\t' && *p != 0) || digits > maxDigits || fraction > 22 ||
        m > (uint64_t(1) << 53))
        return nullptr;
    const double v = double(m) / powers[fraction];
    value = negative ? -v : v;
    return p;
}

// The next number of a row; false, with Value 0, when the token is missing or unreadable.
bool readRealToken(const char *&p, double &value)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    if (const char *end = plainDecimal(p, value)) {
        p = end;
        return true;
    }
    value = 0;
    const char *s, *e;
    if (!nextToken(p, s, e))
        return false;
    // Other numbers without the general checks when they start like one.
    if ((*s >= '0' && *s <= '9') || (*s == '-' && e - s > 1 && s[1] >= '0' && s[1] <= '9')) {
        const auto res = fast_float::from_chars(s, e, value);
        if (res.ec == std::errc() && res.ptr == e && std::isfinite(value))
            return true;
    }
    value = 0;
    if (ParseFileReal(s, e, value))
        return true;
    value = 0;
    return false;
}

double realToken(const char *&p)
{
    double v;
    if (!readRealToken(p, v))
        ++UnreadValueCount();
    return v;
}

// The fields of a point that each token of a row of these columns goes to, in the order of the
// row, as in ParseDataRow: bits 0..5 stand for Val.X, Val.Y, PErr.X, PErr.Y, MErr.X, MErr.Y.
struct TRowLayout
{
    uint8_t Fields[DataRowTokens] = {};
    int Count = 0;
};

TRowLayout rowLayout(TDataCols cols)
{
    enum : uint8_t { VX = 1, VY = 2, PX = 4, PY = 8, MX = 16, MY = 32 };
    TRowLayout l;
    auto add = [&l](uint8_t fields) { l.Fields[l.Count++] = fields; };
    if (cols.contains(dcValX)) {
        add(VX);
        if (cols.contains(dcErrSX)) {
            add(PX | MX);
        } else if (cols.contains(dcErrAX)) {
            add(PX);
            add(MX);
        }
    }
    if (cols.contains(dcValY)) {
        add(VY);
        if (cols.contains(dcErrSY)) {
            add(PY | MY);
        } else if (cols.contains(dcErrAY)) {
            add(PY);
            add(MY);
        }
    }
    return l;
}

} // namespace

namespace {

} // namespace

int FormatDataRow(TDataCols cols, const TData &point, char *buf)
{
    char *p = buf;
    if (cols.contains(dcValX)) {
        p = putReal(p, point.Val.X);
        if (cols.contains(dcErrSX)) {
            *p++ = ' ';
            p = putReal(p, point.PErr.X);
        } else if (cols.contains(dcErrAX)) {
            *p++ = ' ';
            p = putReal(p, point.PErr.X);
            *p++ = ' ';
            p = putReal(p, point.MErr.X);
        }
    } else if (cols.contains(dcTime)) {
        p = putDateTime(p, point.Val.X);
    }
    if (cols.contains(dcValY)) {
        if (p != buf)
            *p++ = ' ';
        p = putReal(p, point.Val.Y);
        if (cols.contains(dcErrSY)) {
            *p++ = ' ';
            p = putReal(p, point.PErr.Y);
        } else if (cols.contains(dcErrAY)) {
            *p++ = ' ';
            p = putReal(p, point.PErr.Y);
            *p++ = ' ';
            p = putReal(p, point.MErr.Y);
        }
    }
    return int(p - buf);
}

QString FormatDataRow(TDataCols cols, const TData &point)
{
    char buf[DataRowBufferSize];
    return fromLatin1(buf, FormatDataRow(cols, point, buf));
}

TData ParseDataRow(TDataCols cols, const char *text, double failedTime)
{
    TData d;
    const char *p = text;
    if (cols.contains(dcValX)) {
        d.Val.X = realToken(p);
        if (cols.contains(dcErrSX)) {
            d.PErr.X = d.MErr.X = realToken(p);
        } else if (cols.contains(dcErrAX)) {
            d.PErr.X = realToken(p);
            d.MErr.X = realToken(p);
        }
    } else if (cols.contains(dcTime)) {
        const char *s, *e;
        nextToken(p, s, e);
        QString token = QString::fromUtf8(s, e - s);
        token.replace(QLatin1Char('_'), QLatin1Char(' '));
        double v;
        if (!ParseDateTime(token, v, QStringLiteral(":"))) {
            v = failedTime;
            ++UnreadValueCount();
        }
        d.Val.X = v;
    }
    if (cols.contains(dcValY)) {
        d.Val.Y = realToken(p);
        if (cols.contains(dcErrSY)) {
            d.PErr.Y = d.MErr.Y = realToken(p);
        } else if (cols.contains(dcErrAY)) {
            d.PErr.Y = realToken(p);
            d.MErr.Y = realToken(p);
        }
    }
    return d;
}

unsigned ReadDataRowTokens(const char *text, double tokens[DataRowTokens])
{
    unsigned unread = 0;
    const char *p = text;
    for (int i = 0; i < DataRowTokens; ++i) {
        if (!readRealToken(p, tokens[i]))
            unread |= 1u << i;
    }
    return unread;
}

bool DataRowTokensApply(TDataCols cols)
{
    return cols.contains(dcValX) || !cols.contains(dcTime);
}

void PlaceDataRowTokens(TDataCols cols, TData *points, size_t count)
{
    // The token each field comes from; fields no token fills read a zero behind the row's tokens.
    const TRowLayout l = rowLayout(cols);
    int from[6] = {6, 6, 6, 6, 6, 6};
    for (int i = 0; i < l.Count; ++i) {
        for (int f = 0; f < 6; ++f) {
            if (l.Fields[i] & (1u << f))
                from[f] = i;
        }
    }
    bool same = true;
    for (int f = 0; f < 6; ++f)
        same = same && from[f] == (f < l.Count ? f : 6);
    double row[DataRowTokens + 1] = {};
    for (size_t r = 0; r < count; ++r) {
        TData &d = points[r];
        row[0] = d.Val.X;
        row[1] = d.Val.Y;
        row[2] = d.PErr.X;
        row[3] = d.PErr.Y;
        row[4] = d.MErr.X;
        row[5] = d.MErr.Y;
        if (same && l.Count == 2) {
            d.PErr = {};
            d.MErr = {};
            continue;
        }
        d.Val = {row[from[0]], row[from[1]]};
        d.PErr = {row[from[2]], row[from[3]]};
        d.MErr = {row[from[4]], row[from[5]]};
    }
}

int64_t UnreadDataTokens(TDataCols cols, unsigned unread)
{
    const unsigned used = (1u << rowLayout(cols).Count) - 1;
    return std::popcount(unread & used);
}

TData ParseDataRow(TDataCols cols, const QString &text, double failedTime)
{
    return ParseDataRow(cols, text.toUtf8().constData(), failedTime);
}

namespace {

// Tables of millions of points are faulted in 2 MiB at a time where the system allows it: their
// pages are touched once, in order, and the small pages cost most of the reading.
void adviseHugePages(void *data, size_t size)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t huge = uintptr_t(2) << 20;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(data) + huge - 1) & ~(huge - 1);
    const uintptr_t to = (reinterpret_cast<uintptr_t>(data) + size) & ~(huge - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

} // namespace

void TStreamedRows::BeginRun(uint64_t offset)
{
    FRuns.emplace_back().Start = offset;
}

void TStreamedRows::Grow(TRun &run, uint64_t offset)
{
    // Small tables grow as usual and keep little room; from a thousand rows on the estimate holds.
    const size_t n = run.Data.size();
    size_t want = n < 1024 ? std::max<size_t>(64, 2 * n) : n + n / 8;
    if (n >= 1024 && FSize > offset && offset > run.Start) {
        // As many rows again as the rest of the document holds at the length of these.
        const double length = double(offset - run.Start) / double(n);
        want = std::max(want, n + size_t(double(FSize - offset) / length * 1.03) + 1024);
    }
    run.Data.reserve(want);
    adviseHugePages(run.Data.data(), run.Data.capacity() * sizeof(TData));
}

void TStreamedRows::Row(const char *text, uint64_t offset)
{
    TRun &run = FRuns.back();
    ++run.Count;
    if (run.Texts) {
        run.Text.append(text);
        run.Text.push_back(0);
        return;
    }
    if (run.Data.size() == run.Data.capacity())
        Grow(run, offset);
    double tokens[DataRowTokens];
    const unsigned unread = ReadDataRowTokens(text, tokens);
    if (run.Count == 1 && (unread & 1u)) {
        // A first token that is no number: a date-time, read once the columns are known.
        TDataArray().swap(run.Data);
        run.Texts = true;
        run.Text.append(text);
        run.Text.push_back(0);
        return;
    }
    ++run.Unread[unread];
    run.Data.push_back({{tokens[0], tokens[1]}, {tokens[2], tokens[3]}, {tokens[4], tokens[5]}});
}

bool TStreamedRows::Take(size_t i, TDataTable &table)
{
    if (i >= FRuns.size())
        return false;
    TRun &run = FRuns[i];
    table.Data.clear();
    if (run.Texts) {
        table.Data.reserve(run.Count);
        for (const char *p = run.Text.c_str(), *end = p + run.Text.size(); p < end; p += std::strlen(p) + 1)
            table.Data.push_back(ParseDataRow(table.DataCols, p, PreviousTime(table.Data)));
        std::string().swap(run.Text);
    } else {
        if (!DataRowTokensApply(table.DataCols))
            return false;
        table.Data = std::move(run.Data);
        PlaceDataRowTokens(table.DataCols, table.Data.data(), table.Data.size());
        int64_t unread = 0;
        for (unsigned m = 0; m < std::size(run.Unread); ++m)
            unread += run.Unread[m] * UnreadDataTokens(table.DataCols, m);
        UnreadValueCount() += unread;
    }
    table.Count = int32_t(table.Data.size());
    run = TRun();
    return true;
}
