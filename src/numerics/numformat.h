// Number texts of the sheet: axis label notations, best-fit result numbers, exponent markup, unit
// prefixes, the integer and set texts of sheet files, reading numbers with a unit prefix, and a few
// numeric helpers. Every routine is a pure function without state.
//
// Rounding of the basic formats works on the exact binary value of the double and breaks ties away
// from zero (0.125 with two digits is 0.13), independent of the C library's printf rounding.
#pragma once

#include "model/types.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <span>

// The decimal separator argument: QChar() (code 0) stands for the separator of the user's system
// number settings.
constexpr QChar SystemSeparator = QChar();

// The separator in effect for an argument: sep itself, or the system's separator for QChar().
QChar EffectiveSeparator(QChar sep);

// ---------------------------------------------------------------------------------------------
// Basic formats

enum TFloatFormat { ffGeneral, ffExponent, ffFixed };

// Formats value in one of the basic formats. precision is the number of significant digits (clamped
// to 2…17); digits is the minimum number of exponent digits (general, exponent) or the number of
// decimals (fixed). Infinite values give "INF"/"-INF", undefined ones "NAN".
QString FormatFloatSep(double value, TFloatFormat format, int precision, int digits,
                       QChar sep = SystemSeparator);

// ---------------------------------------------------------------------------------------------
// Notations. The precision code is 0 (automatic), 1 (integer value), 2…8 (significant digits) or,
// for fixed notation only, decimals * 100 + significant digits.

QString FormatFixed(double value, int code, QChar sep = SystemSeparator);
// Mantissa, "E" and exponent without "+"; no exponent for 10^0.
QString FormatSci(double value, int code, QChar sep = SystemSeparator);
// Like FormatSci, with an exponent that is a multiple of 3.
QString FormatEng(double value, int code, QChar sep = SystemSeparator);
// Mantissa, then between, then the prefix letter (no letter for index 6).
QString FormatPrefix(double value, int code, const QString &between, QChar sep = SystemSeparator);

// A computed result (a best-fit coefficient or sigma) in scientific markup, with the precision code
// of the axis the result belongs to. Unlike FormatSci a value that is not zero never reads as 0: the
// integer code writes whole numbers only from 100 on and the significant digits elsewhere; a fixed
// code with decimals gives its significant digits.
QString FormatResultValue(double value, int code, QChar sep = SystemSeparator);

// Label text of an axis; noSci and noEng give markup. The renderer passes the sheet's separator.
// extra asks for that many more digits than the code gives (more significant digits, more decimals
// where the code fixes them, decimals after the integer code), for labels that would otherwise read
// the same as their neighbours.
QString FormatAxisValue(double value, int code, TNotation notation, QChar sep = SystemSeparator,
                        int extra = 0);

// Replaces "E" by the markup power of ten: 1.5E-3 -> 1.5·10^-3^, 1E3 -> 10^3^.
QString ExpToMarkup(const QString &text);

// A plain text made safe for the text markup of sheets: each of the markers * \ ^ _ ! is doubled, so
// that the markup shows it as it is. For texts the program puts together (a message, a description,
// a date) before they are drawn. (A text that begins with a marker still opens an empty run there:
// the markup reads a doubled marker at the start of a run that way.)
QString EscapeMarkup(const QString &text);

// ---------------------------------------------------------------------------------------------
// Unit prefixes f p n µ m (none) k M G T, index 1…10.

// Position = index (1-based); position 6 is a blank.
extern const QString PrefixLetters;
constexpr int NoPrefixIndex = 6;

// Factor that scales a value into the range of prefix index (1…10): 10^(18 - 3 * index).
double PrefixFactor(int index);
// Decimal exponent of a prefix index: 3 * index - 18.
constexpr int PrefixExponent(int index)
{
    return 3 * index - 18;
}

struct TPrefixChoice
{
    int Index = NoPrefixIndex;
    double Factor = 1;
    double Scaled = 0; // value * Factor
};
TPrefixChoice SelectPrefix(double value);

struct TPrefixMantissa
{
    QString Text;
    int Index = NoPrefixIndex;
};
// The value scaled into its prefix range and written with digits (clamped to 2…8) significant digits.
TPrefixMantissa PrefixMantissa(double value, int digits, QChar sep = SystemSeparator);

// Reads a number with an optional trailing prefix letter ("5k", "2.2 µ"). Blanks around the text are
// ignored; an empty text reads as 0. On failure value is 0 and the result false.
bool TryStrToFloatPrefix(const QString &text, double &value, QChar sep = SystemSeparator);

// ---------------------------------------------------------------------------------------------
// Integer and set texts of sheet files

// Value of a hexadecimal digit (either letter case), or -1.
constexpr int HexDigit(char16_t c)
{
    return c >= u'0' && c <= u'9'   ? c - u'0'
           : c >= u'A' && c <= u'F' ? c - u'A' + 10
           : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                    : -1;
}

// Decimal text with at least minDigits digits: IntToStrZero(4, 3) = "004", IntToStrZero(-4, 3) = "-004".
QString IntToStrZero(int64_t value, int minDigits);

// Byte count (two hex digits) followed by the bytes, lowest first, of a set over the elements
// low…high. Bytes beyond the given span are written as 00.
QString SetToHex(std::span<const uint8_t> bytes, int low, int high);
// Reads a text of SetToHex into bytes. Returns false and changes nothing when the text is too short
// or its count is not hexadecimal; a byte pair that is not hexadecimal leaves its byte unchanged.
// Bytes beyond the span are skipped.
bool HexToSet(const QString &text, std::span<uint8_t> bytes);

template<class E, int N>
QString SetToHex(const TSet<E, N> &set)
{
    const auto bytes = set.toBytes();
    return SetToHex(std::span<const uint8_t>(bytes), 0, N - 1);
}

template<class E, int N>
bool HexToSet(const QString &text, TSet<E, N> &set)
{
    auto bytes = set.toBytes();
    const bool read = HexToSet(text, std::span<uint8_t>(bytes));
    set.fromBytes(bytes);
    return read;
}

// ---------------------------------------------------------------------------------------------
// Numeric helpers

// Largest integral value not above x.
double FloorValue(double x);
// FloorValue as an integer, saturated to the int range (0 for NaN).
int FloorInt(double x);
// -a if b < 0, a if b > 0, 0 if b = 0.
double SignTransfer(double a, double b);
// a - trunc(a * 1.000001 / b) * b: a value a millionth below a multiple of b gives about 0, not b.
double ModTolerant(double a, double b);
// Decimal logarithm; x > 0.
double Log10(double x);
// a to the power b; a > 0.
double Power(double a, double b);
