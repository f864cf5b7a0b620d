/*
 * Turns doubles into the label, result and file texts of a sheet and reads typed numbers back. The
 * basic formats first expand a value into a TDecimal digit string, round that string once at the
 * wanted position and then only place digits, separator and exponent. On top of them the notation
 * helpers interpret a precision code and an extra digit count, and the public axis, result and
 * fixed/scientific functions are thin layers over these helpers. Prefix and engineering texts
 * share one path, which picks a prefix index, scales the value and writes the mantissa. No mutable
 * state is kept, so calls may come in any order.
 */
#include "numerics/numformat.h"

#include <QLocale>

#include <fast_float/fast_float.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

// The order of the letters must match the factor table in PrefixFactor, because a letter's
// position plus one is used as its index in both directions. The blank is a placeholder for the
// unscaled range and keeps the later letters in step.
const QString PrefixLetters = QStringLiteral("fpn\u00B5m kMGT");

namespace {

// Decimal digits of a non-negative value: value = 0.d1d2d3… × 10^Exp, d1 != 0, no trailing zeros.
// An empty digit string is zero.
struct TDecimal
{
    // ASCII digits without a separator. With Exp this reads 1.5 as "15" and 1, and 0.00123 as
    // "123" and -2.
    std::string Digits;
    int Exp = 0;
    bool Exact = false; // Digits hold the complete expansion of the double
};

// Expects a finite value that is not negative, since only digits are collected and a sign would be
// lost. Callers pass the magnitude and add the minus themselves.
TDecimal ToDecimal(double a, int significant)
{
    // std::to_chars is exact and locale-free; asking for few digits rounds (half to even), which is
    // why ties are re-examined on the complete expansion below.
    char buf[820];
    // Scientific form has one digit before the point, so a precision of significant - 1 yields the
    // wanted count. The buffer has room for the longest request, 770 digits plus the point and an
    // exponent such as e-308. The output has no terminating zero, hence the use of res.ptr as its
    // end.
    const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, significant - 1);
    const char *end = res.ptr;
    const char *e = std::find(static_cast<const char *>(buf), end, 'e');
    TDecimal d;
    for (const char *p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits.push_back(*p);
    int exp10 = 0;
    // from_chars does not accept a leading plus, so "e+05" must be entered after the sign, while
    // "e-05" keeps its minus.
    std::from_chars(e + 1 + (e[1] == '+'), end, exp10);
    // The printed mantissa is d1.d2d3…, whereas Exp counts from a point in front of d1, hence one
    // more.
    d.Exp = exp10 + 1;
    // RoundDecimal depends on this trimming: after it, any digit that follows a 5 proves that the
    // rest is more than half a unit. Zero loses all its digits here and becomes the empty string.
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty())
        d.Exp = 0;
    return d;
}

// Enough digits for a first look at every rounding position up to 17 digits.
TDecimal RoughDecimal(double a)
{
    return ToDecimal(a, 31);
}

// Every double has at most 767 significant decimal digits.
TDecimal ExactDecimal(double a)
{
    TDecimal d = ToDecimal(a, 770);
    d.Exact = true;
    return d;
}

// Rounds to n significant digits (n <= 0 allowed: rounding happens before the first digit), ties away
// from zero on the exact value.
void RoundDecimal(TDecimal &d, int n, double a)
{
    // Digits that already fit stay as they are. Formatters pad with zeros on output, so a shorter
    // string is no special case for them.
    if (d.Digits.empty() || n >= int(d.Digits.size()))
        return;
    // The rounding position lies at least one place above the first digit, so the value is below a
    // tenth of that unit and becomes zero. For example 0.004 to one decimal has Exp -2 and n = -1.
    // With n = 0 the first digit still decides: 0.06 to one decimal becomes 0.1.
    if (n < 0) {
        d.Digits.clear();
        d.Exp = 0;
        return;
    }
    const char next = d.Digits[n];
    bool up = next > '5' || (next == '5' && int(d.Digits.size()) > n + 1);
    if (next == '5' && int(d.Digits.size()) == n + 1) {
        // Looks like a tie; a rough expansion may have been rounded up from …4999…
        if (!d.Exact) {
            d = ExactDecimal(a);
            // Recurses at most once, because the exact expansion has Exact set and then takes the
            // path below.
            RoundDecimal(d, n, a);
            return;
        }
        up = true;
    }
    // Carries run leftwards through nines. 9.99 to two digits is cut to "99", turns into "00",
    // gains a leading 1 and raises Exp from 1 to 2; trimming then leaves "1", which is 10.
    d.Digits.resize(n);
    if (up) {
        int i = n - 1;
        while (i >= 0 && d.Digits[i] == '9')
            d.Digits[i--] = '0';
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exp;
        } else {
            ++d.Digits[i];
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    if (d.Digits.empty())
        d.Exp = 0;
}

// The standard route to n significant digits: the cheap expansion first, with a handed along so
// that RoundDecimal can fetch the exact one for an apparent tie.
TDecimal Rounded(double a, int n)
{
    TDecimal d = RoughDecimal(a);
    RoundDecimal(d, n, a);
    return d;
}

QString NonFinite(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString ExponentDigits(int e, int minDigits)
{
    QString s = QString::number(std::abs(e));
    if (s.size() < minDigits)
        s.prepend(QString(minDigits - s.size(), QLatin1Char('0')));
    return s;
}

QString ExponentFormat(double value, int p, int m, QChar sep)
{
    const double a = std::fabs(value);
    const TDecimal d = Rounded(a, p);
    QString s;
    if (value < 0 && !d.Digits.empty())
        s += QLatin1Char('-');
    const std::string digits = d.Digits.empty() ? std::string("0") : d.Digits;
    s += QLatin1Char(digits[0]);
    s += sep;
    for (int i = 1; i < p; ++i)
        s += QLatin1Char(i < int(digits.size()) ? digits[i] : '0');
    // One digit stands before the separator, so the written exponent is one less than Exp. Zero is
    // given exponent 0 rather than -1.
    const int e = d.Digits.empty() ? 0 : d.Exp - 1;
    s += QLatin1Char('E');
    s += QLatin1Char(e < 0 ? '-' : '+');
    s += ExponentDigits(e, m);
    return s;
}

// Takes a value already rounded to p digits and writes no trailing zeros after the separator.
QString GeneralFromDecimal(const TDecimal &d, bool negative, int p, int m, QChar sep)
{
    if (d.Digits.empty())
        return QStringLiteral("0");
    QString s;
    if (negative)
        s += QLatin1Char('-');
    const int len = int(d.Digits.size());
    // An exponent is used when the integer part needs more than p digits or when more than three
    // zeros would follow the separator. 12345 with p = 3 gives 1.23E4; 0.0001234 (Exp -3) is still
    // written out, while 0.00001234 (Exp -4) becomes 1.234E-5.
    if (d.Exp > p || d.Exp < -3) {
        s += QLatin1Char(d.Digits[0]);
        if (len > 1) {
            s += sep;
            s += QLatin1String(d.Digits.data() + 1, len - 1);
        }
        s += QLatin1Char('E');
        if (d.Exp - 1 < 0)
            s += QLatin1Char('-');
        s += ExponentDigits(d.Exp - 1, m);
    } else if (d.Exp <= 0) {
        s += QLatin1Char('0');
        s += sep;
        s += QString(-d.Exp, QLatin1Char('0'));
        s += QLatin1String(d.Digits.data(), len);
    } else {
        // Integer places beyond the kept digits are filled with zeros, so "12" with Exp 3 reads
        // 120.
        for (int i = 0; i < d.Exp; ++i)
            s += QLatin1Char(i < len ? d.Digits[i] : '0');
        if (len > d.Exp) {
            s += sep;
            s += QLatin1String(d.Digits.data() + d.Exp, len - d.Exp);
        }
    }
    return s;
}

QString GeneralFormat(double value, int p, int m, QChar sep)
{
    return GeneralFromDecimal(Rounded(std::fabs(value), p), value < 0, p, m, sep);
}

// More decimals than a double can carry only add zeros; the cap keeps absurd codes harmless.
constexpr int MaxDecimals = 18;

// Writes exactly dec decimals, but no more than p significant digits carry information; places
// after those are zeros.
QString FixedFormat(double value, int p, int decimals, QChar sep)
{
    const double a = std::fabs(value);
    const int dec = std::clamp(decimals, 0, MaxDecimals);
    TDecimal d = RoughDecimal(a);
    // Exp + dec is the number of significant digits that reach the last decimal. Taking the
    // smaller of this and p lets the value be rounded once; rounding to p digits and then to
    // decimals could round up twice.
    if (!d.Digits.empty())
        RoundDecimal(d, std::min(p, d.Exp + dec), a);
    // Tested after rounding because a carry can lengthen the integer part. 999.6 with p = 3 and no
    // decimals becomes 1000, needs four digits and is written as 1E3. The general form starts
    // again from the unrounded value.
    if (d.Exp > p)
        return GeneralFromDecimal(Rounded(a, p), value < 0, p, 0, sep);
    QString s;
    // A negative value that rounds to nothing loses its sign: -0.001 with two decimals is 0.00,
    // not -0.00.
    if (value < 0 && !d.Digits.empty())
        s += QLatin1Char('-');
    const int len = int(d.Digits.size());
    if (d.Exp <= 0)
        s += QLatin1Char('0');
    for (int i = 0; i < d.Exp; ++i)
        s += QLatin1Char(i < len ? d.Digits[i] : '0');
    if (dec > 0) {
        s += sep;
        for (int k = 0; k < dec; ++k) {
            // For small values i starts below zero, which yields the zeros right after the
            // separator. 0.05 with three decimals has Exp -1, so i runs -1, 0, 1 and the text is
            // 0.050.
            const int i = d.Exp + k; // digit position of this decimal
            s += QLatin1Char(i >= 0 && i < len ? d.Digits[i] : '0');
        }
    }
    return s;
}

// The integer code: rounds half to even, unlike the basic formats.
QString IntegerText(double value)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    const double r = std::nearbyint(value);
    // Also catches negative zero, which nearbyint returns for -0.3 and which would otherwise print
    // with a minus sign.
    if (r == 0)
        return QStringLiteral("0");
    // The largest double has 309 integer digits, so the buffer holds any finite value with its
    // sign.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, 0);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

// Rounds the exact value v + error (error: the part of the exact result that v could not hold) to
// an integer, ties to even.
double RoundHalfEvenExact(double v, double error)
{
    const double r = std::nearbyint(v);
    // Rounding a result to double cannot carry it past a representable half, so v lies on the
    // correct side unless it sits exactly on the half. Only then does the sign of error tell on
    // which side the true result was.
    if (std::fabs(v - r) == 0.5 && error != 0)
        return error > 0 ? std::floor(v) + 1 : std::floor(v);
    return r;
}

// A code may ask for fewer digits than 2, such as the 0 in code 100; it is raised here. At the
// upper end 17 digits are enough to tell any two doubles apart.
int ClampPrecision(int p)
{
    return std::clamp(p, 2, 17);
}

// Removes trailing zeros of the mantissa (the text before "E", if any) and then a trailing separator.
QString TrimMantissa(const QString &text, QChar sep)
{
    int e = text.indexOf(QLatin1Char('E'));
    if (e < 0)
        e = int(text.size());
    QString mantissa = text.left(e);
    if (!mantissa.contains(sep))
        return text;
    while (mantissa.endsWith(QLatin1Char('0')))
        mantissa.chop(1);
    if (mantissa.endsWith(sep))
        mantissa.chop(1);
    return mantissa + text.mid(e);
}

// The caller must make sure that at and at + 1 lie inside the text. -1 reports that either
// character is not hexadecimal.
int HexPair(const QString &text, int at)
{
    const int hi = HexDigit(text[at].unicode());
    const int lo = HexDigit(text[at + 1].unicode());
    return hi < 0 || lo < 0 ? -1 : hi * 16 + lo;
}

// Control characters such as tabs and line ends count as blanks too.
bool IsBlank(QChar c)
{
    return c.unicode() <= ' ';
}

// Optional sign, digits with at most one separator, optional exponent with optional sign.
bool ReadDecimal(const QString &text, QChar sep, double &value)
{
    std::string ascii;
    ascii.reserve(text.size());
    int i = 0;
    const int n = int(text.size());
    // U+2212 is the minus sign of typeset text (web pages, documents), read as "-".
    auto minus = [](QChar c) { return c == QLatin1Char('-') || c == QChar(0x2212); };
    if (i < n && (text[i] == QLatin1Char('+') || minus(text[i]))) {
        if (minus(text[i]))
            ascii.push_back('-');
        ++i;
    }
    int digits = 0;
    bool separator = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ascii.push_back(char(c.unicode()));
            ++digits;
        } else if (c == sep && !separator) {
            ascii.push_back('.');
            separator = true;
        } else {
            break;
        }
    }
    // At least one mantissa digit is required, on either side of the separator, so ".5" passes but
    // "-" and "." do not.
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e'))) {
        ascii.push_back('e');
        ++i;
        // The index advances inside the argument, so the sign is consumed in the same step that
        // copies it.
        if (i < n && (text[i] == QLatin1Char('+') || minus(text[i])))
            ascii.push_back(minus(text[i++]) ? '-' : '+');
        int expDigits = 0;
        for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i, ++expDigits)
            ascii.push_back(char(text[i].unicode()));
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    double v = 0;
    const auto res = fast_float::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size())
        return false;
    value = v;
    return true;
}

} // namespace

QChar EffectiveSeparator(QChar sep)
{
    // A separator that is already resolved passes through unchanged, so nested helpers may resolve
    // it again without harm.
    if (!sep.isNull())
        return sep;
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

QString FormatFloatSep(double value, TFloatFormat format, int precision, int digits, QChar sep)
{
    if (!std::isfinite(value))
        return NonFinite(value);
    sep = EffectiveSeparator(sep);
    const int p = ClampPrecision(precision);
    switch (format) {
    case ffExponent:
        // A negative digit count means no minimum for the exponent. FixedFormat clamps its number
        // of decimals itself.
        return ExponentFormat(value, p, std::max(digits, 0), sep);
    case ffFixed:
        return FixedFormat(value, p, digits, sep);
    case ffGeneral:
    default:
        return GeneralFormat(value, p, std::max(digits, 0), sep);
    }
}

namespace {
QString FixedByCode(double value, int code, QChar sep)
{
    if (code == 0)
        return GeneralFormat(value, 2, 1, sep);
    // Splits a code such as 203 into three significant digits and two decimals. Below 100 no
    // decimals are fixed and they follow from the magnitude.
    const int p = code % 100;
    const int d = code / 100;
    if (d > 0)
        return FixedFormat(value, ClampPrecision(p), d, sep);
    const double a = std::fabs(value);
    // k is the number of digits before the separator: 3 for 150, 0 for 0.5 and -1 for 0.05. Zero
    // is treated like a one-digit number, since its logarithm is infinite and could not be
    // converted to int.
    const int k = a == 0 ? 1 : int(std::floor(std::log10(a))) + 1;
    // The digits left after the integer part become decimals: with code 3, 1.5 reads 1.50 and 0.5
    // reads 0.500. If the integer part alone exceeds p, no decimals remain and FixedFormat may
    // answer with an exponent.
    if (k >= 0)
        return FixedFormat(value, ClampPrecision(p), p >= k ? p - k : 0, sep);
    if (p + k >= 0)
        return FixedFormat(value, ClampPrecision(p + 1), p, sep);
    // Reached when the value starts beyond the p-th decimal, where fixed notation would show zeros
    // only. 0.00012 with code 2 has k = -3 and reads 1.2E-4.
    return ExponentFormat(value, ClampPrecision(p), 1, sep);
}
} // namespace

namespace {

// The code with extra more digits: more significant digits, more decimals where the code fixes
// them, and decimals after the integer code. Automatic codes (0) are left to the callers.
int WiderCode(int code, int extra)
{
    if (extra <= 0)
        return code;
    // The integer code turns into decimals with the full 17 significant digits, so the digit limit
    // does not cut into the integer part. One extra digit gives 117, that is one decimal.
    if (code == 1)
        return extra * 100 + 17;
    // Both halves of the code grow together: 203 with one extra digit becomes 304. Raising the
    // decimals alone would let the significant digits limit the text as before.
    if (code >= 100)
        return (code / 100 + extra) * 100 + std::min(ClampPrecision(code % 100) + extra, 17);
    return std::min(ClampPrecision(code) + extra, 17);
}

// Significant digits of the mantissa of scientific, engineering and prefix texts: the automatic
// count, or the code's, with extra more.
int MantissaDigits(int code, int automatic, int extra)
{
    if (code == 0)
        return automatic + extra;
    // The text callers send code 1 to IntegerText unless extra is positive, so this counts the one
    // digit plus the additional ones.
    if (code == 1)
        return 1 + extra;
    return ClampPrecision(code) + std::max(extra, 0);
}

QString FixedText(double value, int code, int extra, QChar sep)
{
    // Comes before the test for finite values because IntegerText handles infinities and NaN
    // itself.
    if (code == 1 && extra <= 0)
        return IntegerText(value);
    if (!std::isfinite(value))
        return NonFinite(value);
    sep = EffectiveSeparator(sep);
    const int c = code == 0 ? 0 : WiderCode(code, extra);
    const QString s = c == 0 ? GeneralFormat(value, ClampPrecision(2 + std::max(extra, 0)), 1, sep)
                             : FixedByCode(value, c, sep);
    // Fixed notation writes every integer digit: an axis from 150 to 400 reads 150 … 400, not
    // 1.5E2 … 4E2, whatever number of significant digits the code asks for. Only magnitudes beyond
    // what a label can sensibly spell out keep their exponent.
    const double a = std::fabs(value);
    // 150 with code 2 first comes back as 1.5E2 and is written again as 150. With 17 significant
    // digits a magnitude below 1E15 cannot fall back to an exponent a second time; c / 100 keeps
    // the decimals that the code fixes.
    if (a >= 1 && a < 1E15 && s.contains(QLatin1Char('E')))
        return FixedFormat(value, 17, c / 100, sep);
    return s;
}

QString SciText(double value, int code, int extra, QChar sep)
{
    if (code == 1 && extra <= 0)
        return IntegerText(value);
    if (!std::isfinite(value))
        return NonFinite(value);
    sep = EffectiveSeparator(sep);
    const int p = std::min(ClampPrecision(MantissaDigits(code, 4, extra)), 17);
    QString s = ExponentFormat(value, p, 1, sep);
    // Only the automatic count drops trailing zeros; a count chosen by the code is shown in full.
    // 1500 goes from 1.500E+3 to 1.5E+3, and the step below removes the plus.
    if (code == 0)
        s = TrimMantissa(s, sep);
    const int e = s.indexOf(QLatin1Char('E'));
    if (e >= 0) {
        if (e + 1 < s.size() && s[e + 1] == QLatin1Char('+'))
            s.remove(e + 1, 1);
        // The exponent was requested with at least one digit, so a power of zero is exactly "0"
        // and the comparison is sufficient.
        if (s.mid(e + 1) == QLatin1String("0"))
            s.truncate(e);
    }
    return s;
}

QString EngText(double value, int code, int extra, QChar sep)
{
    if (code == 1 && extra <= 0)
        return IntegerText(value);
    if (!std::isfinite(value))
        return NonFinite(value);
    sep = EffectiveSeparator(sep);
    TPrefixMantissa m = PrefixMantissa(value, MantissaDigits(code, 4, extra), sep);
    // The separator test protects integer zeros: 150.0 is shortened to 150, but a text without
    // separator is left alone.
    if (code == 0 && m.Text.contains(sep)) {
        while (m.Text.endsWith(QLatin1Char('0')))
            m.Text.chop(1);
        if (m.Text.endsWith(sep))
            m.Text.chop(1);
    }
    if (m.Index == NoPrefixIndex)
        return m.Text;
    // The index gives the power directly: 15000 is scaled to 15 with index 7, and 3 * 7 - 18 makes
    // it 15E3.
    return m.Text + QLatin1Char('E') + QString::number(PrefixExponent(m.Index));
}

QString PrefixText(double value, int code, int extra, const QString &between, QChar sep)
{
    if (code == 1 && extra <= 0)
        return IntegerText(value);
    if (!std::isfinite(value))
        return NonFinite(value);
    // sep is passed on unresolved because PrefixMantissa resolves it.
    const TPrefixMantissa m = PrefixMantissa(value, MantissaDigits(code, 2, extra), sep);
    if (m.Index == NoPrefixIndex)
        return m.Text;
    return m.Text + between + PrefixLetters.at(m.Index - 1);
}

} // namespace

QString FormatFixed(double value, int code, QChar sep)
{
    return FixedText(value, code, 0, sep);
}

QString FormatSci(double value, int code, QChar sep)
{
    return SciText(value, code, 0, sep);
}

// The code is reduced before the integer test, so a code like 301 also becomes 1 and is subject to
// the magnitude limit. With code 1 a value of 150 reads 150, while 1.4 switches to the automatic
// digits and reads 1.4.
QString FormatResultValue(double value, int code, QChar sep)
{
    // A fixed code with decimals keeps its significant digits.
    if (code >= 100)
        code %= 100;
    // Whole numbers only where rounding leaves at least three significant digits: a rate of a few
    // thousandths per day must not read as 0, nor 1.4 as 1.
    if (code == 1 && !(std::fabs(value) >= 100 && std::fabs(value) < 1E15))
        code = 0;
    return ExpToMarkup(FormatSci(value, code, sep));
}

TPrefixChoice SelectPrefix(double value)
{
    // Each limit reached moves the index up by one. The limits sit just below the powers of 1000,
    // so 999 already counts as k. The exception is 0.0999, which keeps tenths unscaled: 0.5 has
    // index 6, whereas 0.05 has index 5 and scales to 50.
    static constexpr double Limits[] = {9.99E-14, 9.99E-11, 9.99E-8, 9.99E-5, 0.0999,
                                        999,      999000,   9.99E8,  9.99E11};
    const double a = std::fabs(value);
    TPrefixChoice c;
    // Zero, NaN and magnitudes outside the prefix range stay unscaled with factor 1.
    if (a < 1E-15 || a > 1E15 || std::isnan(a)) {
        c.Index = NoPrefixIndex;
    } else {
        c.Index = 1;
        for (double limit : Limits)
            if (a >= limit)
                ++c.Index;
    }
    c.Factor = PrefixFactor(c.Index);
    c.Scaled = value * c.Factor;
    return c;
}

double PrefixFactor(int index)
{
    static constexpr double Factors[] = {1E15, 1E12, 1E9, 1E6, 1E3, 1, 1E-3, 1E-6, 1E-9, 1E-12};
    return index >= 1 && index <= 10 ? Factors[index - 1] : 1;
}

TPrefixMantissa PrefixMantissa(double value, int digits, QChar sep)
{
    // Powers of ten up to 1E22 are exact in a double. The rounding below relies on that, because
    // its error term is measured against the stored power.
    static constexpr double Pow10[] = {1,    1E1,  1E2,  1E3,  1E4,  1E5,  1E6,  1E7,  1E8,  1E9,  1E10, 1E11,
                                       1E12, 1E13, 1E14, 1E15, 1E16, 1E17, 1E18, 1E19, 1E20, 1E21, 1E22};
    auto pow10 = [](int k) { return k <= 22 ? Pow10[k] : std::pow(10.0, k); };

    sep = EffectiveSeparator(sep);
    const TPrefixChoice choice = SelectPrefix(value);
    TPrefixMantissa result;
    result.Index = choice.Index;
    const double s = std::fabs(choice.Scaled);
    if (!std::isfinite(s)) {
        result.Text = NonFinite(choice.Scaled);
        return result;
    }
    const int n = std::clamp(digits, 2, 8);
    // Only the exponent of this rounding is used. It counts the integer digits after a possible
    // carry: 9.99 with two digits has e = 2 and so becomes 10 instead of 10.0.
    const TDecimal r = Rounded(s, n);
    const int e = r.Digits.empty() ? 0 : std::max(r.Exp, 0);

    // f as the digits of an integer, followed by trailing zeros when n < e. The scaling is rounded
    // half to even on its exact result: 9.95 (stored as 9.9499999…) times 10 is 99.5 in doubles but
    // must still round down.
    double f;
    int zeros = 0;
    if (n >= e) {
        const double m = pow10(n - e);
        const double product = s * m;
        // fma computes s * m - product without intermediate rounding, which is the part the
        // product lost.
        f = RoundHalfEvenExact(product, std::fma(s, m, -product));
    } else {
        const double dv = pow10(e - n);
        const double quotient = s / dv;
        // Here the remainder s - quotient * dv serves as error. It is not scaled to the quotient,
        // but dv is positive and only its sign matters.
        f = RoundHalfEvenExact(quotient, std::fma(-quotient, dv, s));
        // More integer places than digits: 150 with n = 2 is divided by 10, rounded to 15 and gets
        // one zero back.
        zeros = e - n;
    }
    // Zero is written with n decimals and without a sign; EngText shortens it to 0 for the
    // automatic code.
    if (f == 0) {
        result.Text = QStringLiteral("0") + sep + QString(n, QLatin1Char('0'));
        return result;
    }
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed, 0);
    QString text = QString::fromLatin1(buf, int(res.ptr - buf)) + QString(zeros, QLatin1Char('0'));
    if (e >= 1 && n > e && e < text.size())
        text.insert(e, sep);
    else if (e == 0)
        text = QStringLiteral("0") + sep + text;
    if (value < 0)
        text.prepend(QLatin1Char('-'));
    result.Text = text;
    return result;
}

QString FormatEng(double value, int code, QChar sep)
{
    return EngText(value, code, 0, sep);
}

QString FormatPrefix(double value, int code, const QString &between, QChar sep)
{
    return PrefixText(value, code, 0, between, sep);
}

// Expects the exponent to end the text, because the closing marker is simply appended.
QString ExpToMarkup(const QString &text)
{
    const int e = text.indexOf(QLatin1Char('E'));
    if (e < 0)
        return text;
    QString s = text;
    s.replace(QLatin1Char('E'), QStringLiteral("\u00B710^"));
    s += QLatin1Char('^');
    // A mantissa of exactly 1 is dropped together with the dot. The position test leaves 1.5E3 and
    // -1E3 with their mantissas.
    if (e == 1 && text[0] == QLatin1Char('1'))
        s.remove(0, 2);
    return s;
}

QString FormatAxisValue(double value, int code, TNotation notation, QChar sep, int extra)
{
    switch (notation) {
    case noPrefix:
        return PrefixText(value, code, extra, QString(), sep);
    case noEng:
        return ExpToMarkup(EngText(value, code, extra, sep));
    case noSci:
        return ExpToMarkup(SciText(value, code, extra, sep));
    case noFixed:
    default:
        return FixedText(value, code, extra, sep);
    }
}

bool TryStrToFloatPrefix(const QString &text, double &value, QChar sep)
{
    // Set first, so that each failing return below leaves 0 behind.
    value = 0;
    int begin = 0, end = int(text.size());
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    if (begin == end)
        return true;

    double factor = 1;
    // Any final character other than a digit must be a prefix letter, so "5." and "5E" are
    // rejected here. Case matters, as m and M are different prefixes.
    const QChar last = text[end - 1];
    if (!(last >= QLatin1Char('0') && last <= QLatin1Char('9'))) {
        const int pos = PrefixLetters.indexOf(last);
        if (pos < 0 || pos + 1 == NoPrefixIndex)
            return false;
        factor = PrefixFactor(pos + 1);
        --end;
        while (end > begin && IsBlank(text[end - 1]))
            --end;
    }
    double v = 0;
    if (!ReadDecimal(text.mid(begin, end - begin), EffectiveSeparator(sep), v))
        return false;
    // PrefixFactor scales a value into its prefix range, so reading divides by it: "5k" is 5 /
    // 1E-3 = 5000.
    v /= factor;
    // The division can overflow for a huge number with a large prefix.
    if (!std::isfinite(v))
        return false;
    value = v;
    return true;
}

QString IntToStrZero(int64_t value, int minDigits)
{
    // Through the unsigned magnitude, so the most negative value has a text too.
    const uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
    QString digits = QString::number(magnitude);
    if (digits.size() < minDigits)
        digits.prepend(QString(minDigits - digits.size(), QLatin1Char('0')));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString SetToHex(std::span<const uint8_t> bytes, int low, int high)
{
    // A set holds at most 256 elements, that is 32 bytes.
    const int count = std::clamp((high - low) / 8 + 1, 0, 32);
    QString s;
    s.reserve(2 + 2 * count);
    auto hex2 = [&s](unsigned v) {
        static const char Hex[] = "0123456789ABCDEF";
        s += QLatin1Char(Hex[(v >> 4) & 15]);
        s += QLatin1Char(Hex[v & 15]);
    };
    hex2(unsigned(count));
    // For low 0 and high 9 the count is 2; a span holding the single byte 5 then gives 020500.
    for (int i = 0; i < count; ++i)
        hex2(i < int(bytes.size()) ? bytes[i] : 0);
    return s;
}

bool HexToSet(const QString &text, std::span<uint8_t> bytes)
{
    // The shortest accepted text is a count and one byte, so "00" alone is refused.
    if (text.size() < 4)
        return false;
    int count = HexPair(text, 0);
    // The length is checked against the stated count before that count is capped, so a text cut
    // short is refused as a whole. Characters after the last byte are ignored.
    if (count < 0 || text.size() < 2 + 2 * count)
        return false;
    count = std::min(count, 32);
    for (int i = 0; i < count && i < int(bytes.size()); ++i) {
        const int v = HexPair(text, 2 + 2 * i);
        if (v >= 0)
            bytes[i] = uint8_t(v);
    }
    return true;
}

double FloorValue(double x)
{
    return std::floor(x);
}

int FloorInt(double x)
{
    if (std::isnan(x))
        return 0;
    const double f = std::floor(x);
    // Converting a double outside the int range is undefined behaviour, so both ends are settled
    // before the cast. Infinities end up here as well.
    if (f <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (f >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(f);
}

double SignTransfer(double a, double b)
{
    if (b < 0)
        return -a;
    if (b > 0)
        return a;
    return 0;
}

double ModTolerant(double a, double b)
{
    // The result can be slightly negative: for a = 2.9999999 and b = 1 the quotient 3.0000029 is
    // cut to 3, leaving about -0.0000001.
    return a - std::trunc(a * 1.000001 / b) * b;
}

double Log10(double x)
{
    return std::log10(x);
}

double Power(double a, double b)
{
    if (a > 0)
        return std::pow(a, b);
    // A zero base gives 0 for a positive exponent, and a negative base gives NaN even when the
    // exponent is a whole number.
    return std::exp(b * std::log(a));
}

QString EscapeMarkup(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        out += c;
        if (c == u'*' || c == u'\\' || c == u'^' || c == u'_' || c == u'!')
            out += c;
    }
    return out;
}
