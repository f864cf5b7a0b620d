/*
 * Fixes the exact texts that the number formatting writes and the number reading accepts. The
 * tests climb from plain digit rounding through the fixed, scientific, engineering and prefix
 * notations to axis labels and result texts, then turn to reading, zero-padded integers, sets as
 * hexadecimal text and small numeric helpers. Two rounding rules live side by side: the basic
 * formats take ties away from zero, while the integer code and the prefix mantissas take them to
 * even. Expected values are literal texts, so a change of one digit, sign or separator fails.
 */
#include "numerics/numformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Passed explicitly in most calls so that the expected texts do not depend on the separator of the
// system.
const QChar Dot('.');
const QChar Comma(',');

struct TextCase
{
    const char *name;
    double value;
    // Digit code of the notation. In the rows below 0 is automatic and drops trailing zeros, 1
    // gives whole numbers, 3 pads to three digits as in 12.0, 103 writes one decimal and 204 two.
    int code;
    const char *expected;
};

// GoogleTest finds this overload through the namespace of TextCase, so it has to stay beside the
// type. Without it a parameter would be printed as raw bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name;
}

} // namespace

TEST(BasicFormats, TiesAwayFromZeroOnTheExactValue)
{
    struct Case
    {
        const char *name;
        double value;
        TFloatFormat format;
        // The precision counts significant digits and is held between 2 and 17: 1234 with
        // precision 0 reads 1.2E3. The meaning of digits depends on the format: decimals for
        // ffFixed, the least number of exponent digits for ffGeneral and ffExponent, so 1.5E-7
        // with 3 reads 1.5E-007.
        int precision, digits;
        const char *expected;
    };
    // Rounding can lengthen a number, and the format is chosen with that in mind. In ffFixed with
    // precision 4, 999.96 becomes 1000.0 with four integer digits and still fits, but 9999.6
    // becomes 10000 with five and falls back to 1E4. ffExponent writes a plus sign in the
    // exponent, ffGeneral does not.
    const Case cases[] = {
        // 0.125 is exact in binary: a true tie, rounded away from zero.
        {"exact tie", 0.125, ffGeneral, 2, 1, "0.13"},
        {"negative tie", -0.125, ffGeneral, 2, 1, "-0.13"},
        {"tie 2.5", 2.5, ffFixed, 15, 0, "3"},
        {"tie 0.5", 0.5, ffFixed, 15, 0, "1"},
        // 0.15 is stored as 0.1499999999999999944…: no tie, rounds down.
        {"below tie", 0.15, ffGeneral, 1, 1, "0.15"},
        {"below tie 2 digits", 0.15, ffFixed, 15, 1, "0.1"},
        // 0.35 is stored as 0.34999999999999997779…; 2.675
        // as 2.67499999999999982236431605997495353221893310546875.
        {"hidden below tie", 0.35, ffFixed, 15, 1, "0.3"},
        {"hidden below tie 2", 2.675, ffFixed, 15, 2, "2.67"},
        {"last bit dropped", 1.0000000000000002, ffGeneral, 16, 1, "1"},
        {"tie of a large value", 2073328868723882.25, ffExponent, 17, 1, "2.0733288687238823E+15"},
        {"carry through nines", 9.999, ffGeneral, 3, 1, "10"},
        {"carry into exponent", 9.9999, ffExponent, 3, 1, "1.00E+1"},
        {"exponent zero", 0, ffExponent, 3, 1, "0.00E+0"},
        {"exponent small", 0.00012345, ffExponent, 3, 2, "1.23E-04"},
        {"exponent huge", 1.7976931348623157E308, ffExponent, 17, 1, "1.7976931348623157E+308"},
        {"exponent denormal", 4.9406564584124654E-324, ffExponent, 2, 1, "4.9E-324"},
        {"general zero", 0, ffGeneral, 15, 1, "0"},
        {"general 1E-4 plain", 0.0001, ffGeneral, 15, 1, "0.0001"},
        {"general 1E-5 exponent", 0.00001, ffGeneral, 15, 1, "1E-5"},
        {"general above precision", 123456, ffGeneral, 5, 1, "1.2346E5"},
        {"general at precision", 12345, ffGeneral, 5, 1, "12345"},
        {"general exp digits", 1.5E-7, ffGeneral, 15, 3, "1.5E-007"},
        {"general 17 digits", 0.1, ffGeneral, 17, 1, "0.10000000000000001"},
        {"precision clamped low", 1234, ffGeneral, 0, 1, "1.2E3"},
        {"precision clamped high", 0.1, ffGeneral, 40, 1, "0.10000000000000001"},
        {"fixed pads decimals", 1.5, ffFixed, 15, 3, "1.500"},
        {"fixed small", 0.0004, ffFixed, 15, 3, "0.000"},
        {"fixed rounds up to first decimal", 0.0005, ffFixed, 15, 3, "0.001"},
        {"fixed negative to zero has no sign", -0.0001, ffFixed, 15, 3, "0.000"},
        {"fixed precision limits digits", 1.23456, ffFixed, 3, 4, "1.2300"},
        {"fixed too many integer digits", 123456, ffFixed, 4, 2, "1.235E5"},
        {"fixed rounding adds an integer digit", 999.96, ffFixed, 4, 1, "1000.0"},
        {"fixed rounding exceeds precision", 9999.6, ffFixed, 4, 0, "1E4"},
        {"infinite", Inf, ffFixed, 15, 2, "INF"},
        {"negative infinite", -Inf, ffGeneral, 15, 2, "-INF"},
        {"undefined", NaN, ffExponent, 15, 2, "NAN"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatFloatSep(c.value, c.format, c.precision, c.digits, Dot),
                  QString::fromUtf8(c.expected))
            << c.name;
    // The separator is replaced in the mantissa alone; exponent and sign are the same as with a
    // dot.
    EXPECT_EQ(FormatFloatSep(1.5, ffFixed, 15, 2, Comma), "1,50");
    EXPECT_EQ(FormatFloatSep(-1.5E-9, ffExponent, 3, 1, Comma), "-1,50E-9");
}

TEST(BasicFormats, AgreesWithCorrectRoundingAwayFromTies)
{
    // Away from ties the C library's correctly rounded output is a reference for the digit machinery.
    std::mt19937_64 random(20261215);
    // Counts the accepted values, not the draws, so skipped ones do not reduce the coverage.
    int compared = 0;
    while (compared < 20000) {
        // Random bit patterns, rather than random numbers, reach the whole range of exponents,
        // both signs and denormal values. The pattern is also what a failure prints, so the value
        // can be rebuilt exactly.
        const uint64_t bits = random();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x))
            continue;
        // Cycles through 2 to 17 significant digits, the range to which the formatter holds its
        // precision.
        const int p = 2 + compared % 16;
        // Large values with few fraction bits can be ties: printf breaks them to even, we do not.
        char exact[80];
        // The absolute value keeps a minus sign from shifting the character positions used next.
        std::snprintf(exact, sizeof exact, "%.60E", std::fabs(x));
        // The text has one digit, the point and then the decimals, so p significant digits end at
        // index p and the first dropped digit is at p + 1. For 1.25 and p = 2 the tail begins with
        // the 5.
        const std::string tail = std::string(exact).substr(p + 1, 60 - p);
        // A 5 followed by nothing but zeros is a tie; the search starts at 1 to step over the 5
        // itself.
        if (tail.find_first_not_of('0', 1) == std::string::npos && tail[0] == '5')
            continue;
        char reference[64];
        // With p - 1 decimals printf shows p significant digits. It writes at least two exponent
        // digits, which is why the call below asks for 2.
        std::snprintf(reference, sizeof reference, "%.*E", p - 1, x);
        ASSERT_EQ(FormatFloatSep(x, ffExponent, p, 2, Dot).toStdString(), std::string(reference)) << bits;
        ++compared;
    }
}

TEST(BasicFormats, SystemSeparatorIsTheDefault)
{
    // The tests run in the C locale.
    EXPECT_EQ(EffectiveSeparator(SystemSeparator), Dot);
    EXPECT_EQ(EffectiveSeparator(Comma), Comma);
    // Called without a separator, so the default has to lead to the dot of the system.
    EXPECT_EQ(FormatFloatSep(0.25, ffGeneral, 15, 1), "0.25");
}

// Makes each row a test of its own, so that one row can be run by name and the others go on after
// a failure.
class FixedNotation : public testing::TestWithParam<TextCase>
{
};
TEST_P(FixedNotation, Text)
{
    EXPECT_EQ(FormatFixed(GetParam().value, GetParam().code, Dot), QString::fromUtf8(GetParam().expected));
}
INSTANTIATE_TEST_SUITE_P(
    Codes, FixedNotation,
    testing::Values(TextCase{"auto zero", 0, 0, "0"}, TextCase{"auto half", 0.5, 0, "0.5"},
                    TextCase{"auto 12", 12, 0, "12"}, TextCase{"auto 120", 120, 0, "120"},
                    TextCase{"auto 1234", 1234, 0, "1234"}, TextCase{"auto tiny", 1E-7, 0, "1E-7"},
                    TextCase{"auto negative", -0.125, 0, "-0.13"}, TextCase{"three 12", 12, 3, "12.0"},
                    TextCase{"three half", 0.5, 3, "0.500"}, TextCase{"three 0.05", 0.05, 3, "0.050"},
                    TextCase{"three 0.00012", 0.00012, 3, "0.000"}, TextCase{"three 1234", 1234, 3, "1234"},
                    TextCase{"three 12.345", 12.345, 3, "12.3"}, TextCase{"three zero", 0, 3, "0.00"},
                    TextCase{"three negative", -12.345, 3, "-12.3"},
                    TextCase{"two 0.00012", 0.00012, 2, "1.2E-4"}, TextCase{"ruler 2.5", 2.5, 103, "2.5"},
                    TextCase{"ruler 10", 10, 103, "10.0"}, TextCase{"ruler zero", 0, 103, "0.0"},
                    TextCase{"ruler negative", -1.25, 103, "-1.3"},
                    TextCase{"two decimals", 3.14159, 204, "3.14"}, TextCase{"huge", 1E300, 3, "1E300"},
                    // Fixed texts keep every integer digit (labels of an axis 150 … 400), up to the
                    // magnitudes a label cannot spell out.
                    TextCase{"auto 150", 150, 0, "150"}, TextCase{"auto -400", -400, 0, "-400"},
                    TextCase{"auto rounds up to 100", 99.96, 0, "100"},
                    TextCase{"auto 12345678", 12345678, 0, "12345678"}, TextCase{"two 1250", 1250, 2, "1250"},
                    TextCase{"ruler 1234.56", 1234.56, 103, "1234.6"}, TextCase{"auto 2E15", 2E15, 0, "2E15"},
                    TextCase{"infinite", Inf, 3, "INF"}, TextCase{"undefined", NaN, 0, "NAN"}),
    [](const auto &info) {
        // GoogleTest allows just letters, digits and underscores in test names, so "auto 0.5"
        // would become auto_0_5. Two rows whose names differ merely in such characters would
        // collide, and duplicate names are refused.
        std::string s = info.param.name;
        for (char &ch : s)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return s;
    });

TEST(Notations, IntegerCodeRoundsHalfToEvenInEveryNotation)
{
    // 2.5 goes to 2 and 3.5 to 4, unlike ffFixed without decimals, which turns 2.5 into 3. A value
    // that rounds to zero loses its sign, so -0.4 is 0. 1E20 lies beyond the 64-bit integers and
    // must still come out with all its digits.
    const struct
    {
        double value;
        const char *expected;
    } cases[] = {{2.5, "2"},
                 {-2.5, "-2"},
                 {3.5, "4"},
                 {0.4, "0"},
                 {-0.4, "0"},
                 {1E20, "100000000000000000000"},
                 {-1234567.5, "-1234568"}};
    for (const auto &c : cases) {
        // The integer code writes no exponent and no prefix, which is why one expected text serves
        // all notations.
        EXPECT_EQ(FormatFixed(c.value, 1, Dot), c.expected) << c.value;
        EXPECT_EQ(FormatSci(c.value, 1, Dot), c.expected) << c.value;
        EXPECT_EQ(FormatEng(c.value, 1, Dot), c.expected) << c.value;
        EXPECT_EQ(FormatPrefix(c.value, 1, "", Dot), c.expected) << c.value;
        EXPECT_EQ(FormatAxisValue(c.value, 1, noSci), c.expected) << c.value;
    }
}

TEST(Notations, Scientific)
{
    // An exponent of zero is left out, so 1 reads 1 and not 1E0. The automatic code drops trailing
    // zeros, code 3 keeps them: 1 becomes 1.00. The exact tie 1.125 goes away from zero to 1.13.
    const TextCase cases[] = {
        {"auto 1234", 1234, 0, "1.234E3"},     {"three 1234", 1234, 3, "1.23E3"},
        {"auto 1000", 1000, 0, "1E3"},         {"auto small", 0.00012, 0, "1.2E-4"},
        {"two small", 0.00012, 2, "1.2E-4"},   {"auto one", 1, 0, "1"},
        {"three one", 1, 3, "1.00"},           {"auto zero", 0, 0, "0"},
        {"auto negative", -1000, 0, "-1E3"},   {"three tie", 1.125, 3, "1.13"},
        {"eight", 1.0 / 3, 8, "3.3333333E-1"}, {"huge", -1E300, 2, "-1.0E300"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(FormatSci(c.value, c.code, Dot), c.expected) << c.name;
    EXPECT_EQ(FormatSci(1.5, 0, Comma), "1,5");
    // No separator may be left hanging when the decimals are dropped.
    EXPECT_EQ(FormatSci(2, 0, Comma), "2");
}

TEST(Notations, PrefixMantissaAndIndex)
{
    const struct
    {
        double value;
        // Held between 2 and 8 significant digits: asking for 1 writes 0.5 as 0.50, asking for 9
        // writes 123.456 as 123.45600.
        int digits;
        const char *text;
        // Counts from 1, and the exponent is 3 * index - 18: index 6 means no prefix, 7 is 10^3, 5
        // is 10^-3. Values too small or too large for the table also get 6 and are written
        // unscaled, so 1E16 shows all its digits and 2E-16 reads 0.00.
        int index;
    } cases[] = {
        {1234, 3, "1.23", 7},
        {999, 2, "1.0", 7},
        {9.97, 2, "10", 6},
        {0.05, 2, "50", 5},
        {12345678, 3, "12.3", 8},
        {4.7E-9, 2, "4.7", 3},
        {0, 2, "0.00", 6},
        {2E-16, 2, "0.00", 6},
        {-33000, 2, "-33", 7},
        {0.0999, 2, "0.10", 6},
        {1E15, 3, "1000", 10},
        {1E-15, 2, "1.0", 1},
        {1E16, 3, "10000000000000000", 6},
        {998.9, 2, "1000", 6},
        {0.5, 1, "0.50", 6},
        {123.456, 9, "123.45600", 6},
        {9.95, 2, "9.9", 6},   // 9.9499999… although 9.95 * 10 is 99.5 in doubles
        {0.125, 2, "0.12", 6}, // the mantissa rounds half to even
        {0.375, 2, "0.38", 6},
    };
    for (const auto &c : cases) {
        // The range is chosen from the value before the mantissa is rounded. 999 moves on to index
        // 7 as 0.999 and reads 1.0, while 998.9 stays at index 6 and reads 1000.
        const TPrefixMantissa m = PrefixMantissa(c.value, c.digits, Dot);
        EXPECT_EQ(m.Text, c.text) << c.value;
        EXPECT_EQ(m.Index, c.index) << c.value;
    }
    // The lower limit of each range is 0.999 of its power of 1000.
    EXPECT_EQ(SelectPrefix(998.99).Index, 6);
    // The magnitude selects the range and the sign stays with the scaled value.
    EXPECT_EQ(SelectPrefix(-999).Index, 7);
    EXPECT_DOUBLE_EQ(SelectPrefix(-999).Scaled, -0.999);
    EXPECT_EQ(SelectPrefix(9.99E11).Index, 10);
    EXPECT_EQ(SelectPrefix(1.0000001E15).Index, 6);
    EXPECT_EQ(SelectPrefix(NaN).Index, 6);
    EXPECT_EQ(PrefixExponent(1), -15);
    EXPECT_EQ(PrefixExponent(10), 12);
    EXPECT_EQ(PrefixLetters.size(), 10);
    // The letters are counted from 0 but the index from 1, so micro, 10^-6 at index 4, is letter
    // 3. Mixing up the two would shift a label by a factor of 1000.
    EXPECT_EQ(PrefixLetters.at(3), QChar(0xB5));
}

TEST(Notations, EngineeringAndPrefix)
{
    // Exponents are multiples of 3, with the same ranges as the prefixes: 999 already counts as
    // thousands and reads 0.999E3, and 1E16 falls outside and is written without an exponent.
    const TextCase eng[] = {
        {"auto 1234", 1234, 0, "1.234E3"},
        {"three 1234", 1234, 3, "1.23E3"},
        {"auto 0.05", 0.05, 0, "50E-3"},
        {"auto 1000", 1000, 0, "1E3"},
        {"three 1000", 1000, 3, "1.00E3"},
        {"auto 2.5", 2.5, 0, "2.5"},
        {"three 0.05", 0.05, 3, "50.0E-3"},
        {"three 999", 999, 3, "0.999E3"},
        {"outside range", 1E16, 3, "10000000000000000"},
        {"auto zero", 0, 0, "0"},
        {"negative", -4.7E-9, 0, "-4.7E-9"},
    };
    for (const TextCase &c : eng)
        EXPECT_EQ(FormatEng(c.value, c.code, Dot), c.expected) << c.name;

    // The automatic code gives two significant digits here, 1.2k for 1234, whereas FormatEng keeps
    // 1.234E3. 0.00047 stays with milli as 0.47m.
    const TextCase prefix[] = {
        {"auto 1234", 1234, 0, "1.2k"},    {"three 1234", 1234, 3, "1.23k"},
        {"small", 0.00047, 0, "0.47m"},    {"negative", -33000, 0, "-33k"},
        {"half", 0.5, 0, "0.50"},          {"two 999", 999, 2, "1.0k"},
        {"two 9.97", 9.97, 2, "10"},       {"two zero", 0, 2, "0.00"},
        {"below range", 2E-16, 2, "0.00"}, {"micro", 2.2E-6, 2, "2.2\u00B5"},
        {"tera", 5E12, 2, "5.0T"},
    };
    for (const TextCase &c : prefix)
        EXPECT_EQ(FormatPrefix(c.value, c.code, "", Dot), QString::fromUtf8(c.expected)) << c.name;
    // The third argument goes between the mantissa and the letter.
    EXPECT_EQ(FormatPrefix(1500, 2, " ", Comma), "1,5 k");
}

// Labels that would read the same as a neighbour ask for extra digits: more significant digits,
// more decimals where the code fixes them, decimals after the integer code; each notation stops at
// the digits it can write.
TEST(Notations, AxisLabelsWithExtraDigits)
{
    const struct
    {
        const char *name;
        double value;
        int code;
        TNotation notation;
        // Added to what the code asks for: code 2 alone writes 9.75 as 9.8, one extra digit makes
        // it 9.75. An automatic label gains nothing it does not need, so 1050 stays 1050. Large
        // requests are cut, to 17 significant digits in fixed notation and 8 in engineering.
        int extra;
        const char *expected;
    } cases[] = {
        {"no extra", 9.75, 2, noFixed, 0, "9.8"},
        {"automatic", 9.75, 0, noFixed, 1, "9.75"},
        {"automatic, whole", 1050, 0, noFixed, 1, "1050"},
        {"significant", 9.75, 2, noFixed, 1, "9.75"},
        {"integer", 9.75, 1, noFixed, 1, "9.8"},
        {"decimals", 9.75, 101, noFixed, 1, "9.75"},
        {"fixed at its end", 0.1, 3, noFixed, 40, "0.10000000000000001"},
        {"scientific", 9750, 0, noSci, 1, "9.75·10^3^"},
        {"scientific code", 9750, 2, noSci, 1, "9.75·10^3^"},
        {"scientific integer", 9750, 1, noSci, 1, "9.8·10^3^"},
        {"engineering", 9750, 2, noEng, 1, "9.75·10^3^"},
        {"engineering at its end", 1.0 / 3000, 2, noEng, 20, "0.33333333·10^-3^"},
        {"prefix", 9750, 0, noPrefix, 1, "9.75k"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatAxisValue(c.value, c.code, c.notation, Dot, c.extra), QString::fromUtf8(c.expected))
            << c.name;
    EXPECT_EQ(FormatAxisValue(9.75, 0, noFixed, Comma, 1), "9,75");
    EXPECT_EQ(FormatAxisValue(NaN, 1, noFixed, Dot, 2), "NAN");
}

TEST(Notations, NonFiniteValuesInEveryNotation)
{
    // Codes 0, 1 and 3 stand for the automatic, integer and digit-counting ways of writing. Since
    // NaN and infinity have no digits, exponent or prefix, each combination must give the same
    // bare word.
    for (TNotation n : {noFixed, noSci, noEng, noPrefix})
        for (int code : {0, 1, 3}) {
            EXPECT_EQ(FormatAxisValue(NaN, code, n), "NAN") << n << " " << code;
            EXPECT_EQ(FormatAxisValue(Inf, code, n), "INF") << n << " " << code;
            EXPECT_EQ(FormatAxisValue(-Inf, code, n), "-INF") << n << " " << code;
        }
    EXPECT_EQ(PrefixMantissa(Inf, 3, Dot).Text, "INF");
}

TEST(Notations, MarkupAndAxisDispatch)
{
    const struct
    {
        // The carets open and close the superscript. A mantissa of exactly 1 is dropped, so 1E3
        // becomes 10^3^, but -1 is kept because its sign would be lost with it. Text without an
        // exponent passes unchanged.
        const char *in, *out;
    } markup[] = {
        {"12", "12"},
        {"1E-6", "10^-6^"},
        {"1E3", "10^3^"},
        {"1.5E-3", "1.5\u00B710^-3^"},
        {"-1E3", "-1\u00B710^3^"},
        {"2E5", "2\u00B710^5^"},
        {"", ""},
    };
    for (const auto &c : markup)
        EXPECT_EQ(ExpToMarkup(c.in), QString::fromUtf8(c.out)) << c.in;

    EXPECT_EQ(FormatAxisValue(1000, 0, noSci), "10^3^");
    EXPECT_EQ(FormatAxisValue(1, 0, noSci), "1");
    EXPECT_EQ(FormatAxisValue(0, 0, noSci), "0");
    EXPECT_EQ(FormatAxisValue(0.05, 0, noEng), QString::fromUtf8("50\u00B710^-3^"));
    EXPECT_EQ(FormatAxisValue(1234, 0, noPrefix), "1.2k");
    EXPECT_EQ(FormatAxisValue(1234, 0, noFixed), "1234"); // no exponent in fixed notation
    // A number that is none of the notations above gives the same text as fixed notation.
    EXPECT_EQ(FormatAxisValue(1234, 0, TNotation(17)), "1234");
    EXPECT_EQ(FormatAxisValue(2E15, 0, noFixed), "2E15"); // nor markup
}

// Best-fit results: a value that is not zero never reads as 0, whatever the axis precision.
TEST(Notations, ResultValues)
{
    // With the integer code 0.0022346 would round to 0, so it turns to four digits in scientific
    // form, 2.235·10^-3^. 315.4 can afford whole numbers, 1.4 cannot and keeps its decimal. 1E20
    // is given as a power of ten instead of 21 digits.
    const TextCase cases[] = {
        {"integer code, per-day rate", 0.0022346, 1, "2.235·10^-3^"},
        {"integer code, large", 315.4, 1, "315"},
        {"integer code, small", 1.4, 1, "1.4"},
        {"integer code, negative", -0.004, 1, "-4·10^-3^"},
        {"integer code, zero", 0, 1, "0"},
        {"integer code, beyond integers", 1E20, 1, "10^20^"},
        {"automatic", 2.725E-5, 0, "2.725·10^-5^"},
        {"significant digits", 0.125, 3, "1.25·10^-1^"},
        {"ruler code keeps its digits", 0.00012, 103, "1.20·10^-4^"},
        {"decimals code with integer digits", 0.5, 201, "5·10^-1^"},
    };
    for (const TextCase &c : cases)
        EXPECT_EQ(FormatResultValue(c.value, c.code, Dot), QString::fromUtf8(c.expected)) << c.name;
}

TEST(Reading, NumbersWithPrefix)
{
    // Blanks around the number and before the letter are skipped, and an empty text counts as 0
    // and succeeds. Case matters in the letters: 3m is 0.003, 3M is 3000000. A number too small
    // for a double reads as 0, while one too large is refused in the next test.
    const struct
    {
        const char *name, *text;
        QChar sep;
        double value;
    } cases[] = {
        {"comma and kilo", "1,5k", Comma, 1500},
        {"blanks around", "  12 ", Dot, 12},
        {"empty", "", Dot, 0},
        {"only blanks", " \t ", Dot, 0},
        {"exponent", "1e3", Dot, 1000},
        {"exponent with sign", "-2.5E-3", Dot, -0.0025},
        {"blank before letter", "4.7 n", Dot, 4.7E-9},
        {"micro", "2.2 \u00B5", Dot, 2.2E-6},
        {"milli", "3m", Dot, 0.003},
        {"mega", "3M", Dot, 3E6},
        {"femto", "1f", Dot, 1E-15},
        {"tera", "2T", Dot, 2E12},
        {"plus sign", "+7", Dot, 7},
        {"leading separator", ".5", Dot, 0.5},
        {"huge but finite", "1.7976931348623157E308", Dot, 1.7976931348623157E308},
        {"underflow to zero", "1E-400", Dot, 0},
        {"typeset minus signs", "\u22122.5e\u22123", Dot, -0.0025},
    };
    for (const auto &c : cases) {
        // Neither 0 nor an expected value, so the rows that expect 0 prove that the function wrote
        // it.
        double v = -1;
        EXPECT_TRUE(TryStrToFloatPrefix(QString::fromUtf8(c.text), v, c.sep)) << c.name;
        // Allows a few units in the last place, since scaling by a prefix such as n can round.
        EXPECT_DOUBLE_EQ(v, c.value) << c.name;
    }
    double v = -1;
    EXPECT_TRUE(TryStrToFloatPrefix("2.5", v));
    EXPECT_EQ(v, 2.5);
}

TEST(Reading, InputsThatFail)
{
    // The prefix is part of the range check: 1E300T would be 1E312. The typeset minus counts as a
    // full sign, so a plain minus after it makes two. A separator may lead, as in .5 above, but
    // not trail, although the formula evaluator accepts 12. as a number.
    const struct
    {
        const char *name, *text;
        QChar sep;
    } cases[] = {
        {"unknown letter", "5x", Dot},
        {"letter only", "k", Dot},
        {"wrong separator", "1.5", Comma},
        {"two separators", "1.2.3", Dot},
        {"group separator", "1,000", Dot},
        {"inner blank", "1 000", Dot},
        {"trailing separator", "12.", Dot},
        {"exponent without digits", "1E", Dot},
        {"exponent sign only", "1E+", Dot},
        {"sign only", "-", Dot},
        {"separator only", ".", Dot},
        {"two signs", "--1", Dot},
        {"typeset and plain minus", "\u2212-1", Dot},
        {"overflow", "1E309", Dot},
        {"overflow by prefix", "1E300T", Dot},
        {"greek mu is not the micro sign", "2\u03BC", Dot},
        {"hex", "0x10", Dot},
        {"inf word", "inf", Dot},
        {"nan word", "nan", Dot},
    };
    for (const auto &c : cases) {
        double v = -1;
        const bool ok = TryStrToFloatPrefix(QString::fromUtf8(c.text), v, c.sep);
        EXPECT_FALSE(ok) << c.name;
        // A failed read sets the output to 0, unlike EvaluateFormula, which leaves it alone.
        // Callers must go by the return value, since 0 is also a valid result.
        EXPECT_EQ(v, 0) << c.name;
    }
}

TEST(FileTexts, IntToStrZero)
{
    EXPECT_EQ(IntToStrZero(4, 3), "004");
    // The width counts digits without the sign. Longer numbers are not cut, and a width below 1
    // still gives one digit.
    EXPECT_EQ(IntToStrZero(-4, 3), "-004");
    EXPECT_EQ(IntToStrZero(1234, 3), "1234");
    EXPECT_EQ(IntToStrZero(0, 0), "0");
    EXPECT_EQ(IntToStrZero(7, -5), "7");
    // The smallest 64-bit integer has no positive counterpart in its type, so a plain negation
    // would overflow.
    EXPECT_EQ(IntToStrZero(std::numeric_limits<int64_t>::min(), 1), "-9223372036854775808");
}

TEST(FileTexts, SetHexRoundTrip)
{
    TAxisStyles styles{asNoText, asNoEdgeText, asLabelUnit}; // elements 0, 2 and 9 of ten
    const std::array<uint8_t, 2> raw{0x09, 0x02};
    // The first pair is the number of bytes, then the bytes follow with the lowest elements first.
    // Ten elements need two bytes: 02, then 09 for elements 0 and 3, then 02 for element 9.
    EXPECT_EQ(SetToHex(std::span<const uint8_t>(raw), 0, 9), "020902");
    EXPECT_EQ(SetToHex(TAxisStyles::fromBits(0x209)), "020902");
    EXPECT_EQ(SetToHex(styles), "020502");
    EXPECT_EQ(SetToHex(TErrorBars{ebShowY}), "0102");
    // An empty set still writes its byte, so the length of the text depends on the type and not on
    // the content.
    EXPECT_EQ(SetToHex(TFontStyles()), "0100");

    TAxisStyles back;
    EXPECT_TRUE(HexToSet(SetToHex(styles), back));
    EXPECT_EQ(back, styles);
    // The low byte ff and the high byte 03 join to 0x3FF, all ten elements.
    EXPECT_TRUE(HexToSet("02ff03", back)); // lower case is hexadecimal too; bits beyond the set are dropped
    EXPECT_EQ(back.bits(), 0x3FFu);
}

TEST(FileTexts, HexToSetIgnoresMalformedInput)
{
    struct Case
    {
        const char *name, *text;
        std::array<uint8_t, 3> expected;
        // Tells whether the count was usable and the text long enough for it, not whether each
        // pair was valid: 02zz05 returns true although its first byte was skipped.
        bool read;
    };
    const Case cases[] = {
        {"too short", "010", {0xAA, 0xBB, 0xCC}, false},
        {"count needs more text", "0201", {0xAA, 0xBB, 0xCC}, false},
        {"count not hex", "zz0102", {0xAA, 0xBB, 0xCC}, false},
        {"bad pair keeps its byte", "02zz05", {0xAA, 0x05, 0xCC}, true},
        {"one byte", "0112", {0x12, 0xBB, 0xCC}, true},
        {"extra text ignored", "011234", {0x12, 0xBB, 0xCC}, true},
        {"more bytes than the target", "0401020304", {0x01, 0x02, 0x03}, true},
        {"zero count", "00xx", {0xAA, 0xBB, 0xCC}, true},
    };
    for (const Case &c : cases) {
        // Three different presets make it visible which bytes were left alone.
        std::array<uint8_t, 3> bytes{0xAA, 0xBB, 0xCC};
        EXPECT_EQ(HexToSet(c.text, std::span<uint8_t>(bytes)), c.read) << c.name;
        EXPECT_EQ(bytes, c.expected) << c.name;
    }
    // A count above 32 is cut to 32 bytes.
    QString big = "FF" + QString(2 * 255, 'A');
    // Longer than 32 bytes on purpose, so that byte 32 staying 0 shows the cut of the count and
    // not the end of the target.
    std::array<uint8_t, 40> bytes{};
    EXPECT_TRUE(HexToSet(big, std::span<uint8_t>(bytes)));
    EXPECT_EQ(bytes[31], 0xAA);
    EXPECT_EQ(bytes[32], 0);
}

// These helpers have edge cases that plain library calls handle differently. The loop over the
// decades matters because a logarithm just below a whole number, such as 2.9999999999999996 for
// 1000, would be floored to 2 and shift the decade by one.
TEST(Helpers, FloorSignModLogPower)
{
    EXPECT_EQ(FloorValue(2.7), 2);
    EXPECT_EQ(FloorValue(-2.7), -3);
    EXPECT_EQ(FloorValue(-3), -3);
    EXPECT_EQ(FloorInt(-0.5), -1);
    // Converting a double outside the range of int is undefined in C++, so FloorInt stops at the
    // limits and gives 0 for NaN.
    EXPECT_EQ(FloorInt(1E300), std::numeric_limits<int>::max());
    EXPECT_EQ(FloorInt(-1E300), std::numeric_limits<int>::min());
    EXPECT_EQ(FloorInt(NaN), 0);

    EXPECT_EQ(SignTransfer(3, -1), -3);
    EXPECT_EQ(SignTransfer(3, 2), 3);
    // A zero sign gives 0, where std::copysign would return 3.
    EXPECT_EQ(SignTransfer(3, 0), 0);

    EXPECT_NEAR(ModTolerant(7, 3), 1, 1E-12);
    // The quotient is about 2.999999999, so a plain remainder would be almost 0.1. Taking the
    // quotient as 3 leaves about -1E-10.
    EXPECT_NEAR(ModTolerant(0.3 - 1E-10, 0.1), 0, 1E-9); // just below a multiple: about 0, not 0.1
    // The remainder has the sign of the dividend, as with std::fmod, so it is -1 and not 2.
    EXPECT_NEAR(ModTolerant(-7, 3), -1, 1E-12);

    // Decades of a log axis must come out as whole numbers.
    for (int k = -300; k <= 300; ++k)
        EXPECT_EQ(FloorValue(Log10(std::pow(10.0, k))), k) << k;
    EXPECT_DOUBLE_EQ(Power(2, 10), 1024);
    EXPECT_DOUBLE_EQ(Power(10, -2), 0.01);
    EXPECT_DOUBLE_EQ(Power(0.5, 0.5), std::sqrt(0.5));
}
