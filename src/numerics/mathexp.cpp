/*
 * Turns the text of a formula and a value of the variable into a number, or into an error code,
 * with a position where one is known. The text runs one way through Evaluate: Prepare normalises
 * it, CheckParentheses and CheckOperators vet its shape, Tokenize resolves names and numbers, and
 * Run reduces the groups from the inside out through Reduce, CheckedOp and ApplyFunction. The
 * steps hand their work on in member buffers, and later steps index without range tests what
 * earlier ones have established, so their order must stay. The first step that fails records its
 * code through Fail and ends the chain. The free functions at the end wrap a fresh evaluator and
 * convert QString text to its single-byte form.
 */
#include "numerics/mathexp.h"

#include "numerics/numformat.h"

#include <fast_float/fast_float.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double Tolerance = 1E-7; // integer tests and poles
// Decimal exponent from which a result counts as overflow. CheckedOp compares logarithms with it
// before it calculates, so an overflow is reported instead of turning into infinity.
constexpr double MaxDecades = 307;
// The smallest divisor that counts as non-zero.
constexpr double Tiny = 1 / (1E-7 * 1.7976931348623157E308);
// Arguments of LN and LG within this distance of zero are reported as a pole (feFunctionRange),
// more negative ones as feDomain.
constexpr double LnLimit = 1E-35;

// Letter codes of the upper-case umlauts Ä, Ö, Ü and their lower-case forms in the evaluator's
// single-byte text.
constexpr unsigned char UpperAe = 142, UpperOe = 153, UpperUe = 154;
constexpr unsigned char LowerAe = 132, LowerOe = 148, LowerUe = 129;

bool IsOperator(char c)
{
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '^';
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool IsLetter(char c)
{
    // The umlaut codes lie above 127 and would be negative in a signed char, so the comparison
    // needs the unsigned value.
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || u == UpperAe || u == UpperOe || u == UpperUe;
}
bool IsAllowed(char c)
{
    // strchr also finds the terminating zero of its string, so without the test for 0 a NUL byte
    // in the formula would be accepted.
    return IsDigit(c) || IsOperator(c) || IsLetter(c) || (c != 0 && std::strchr("().=_`|", c) != nullptr);
}

char UpperCase(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z')
        return char(u - 'a' + 'A');
    if (u == LowerAe)
        return char(UpperAe);
    if (u == LowerOe)
        return char(UpperOe);
    if (u == LowerUe)
        return char(UpperUe);
    return c;
}

// Yields one byte per UTF-16 unit, so a position in the single-byte text is also the index in the
// QString it came from.
char ToSingleByte(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return char(u);
    switch (u) {
    case 0xE4:
        return char(LowerAe);
    case 0xF6:
        return char(LowerOe);
    case 0xFC:
        return char(LowerUe);
    case 0xC4:
        return char(UpperAe);
    case 0xD6:
        return char(UpperOe);
    case 0xDC:
        return char(UpperUe);
    default:
        return '?';
    }
}

// Tokens and frames carry these values as plain int. fnNone must stay distinct from the real
// functions, because it marks a group that has no function before its parenthesis.
enum TFunction {
    fnNone,
    fnAsinh,
    fnAcosh,
    fnAtanh,
    fnAcoth,
    fnSwoff,
    fnSinh,
    fnCosh,
    fnTanh,
    fnCoth,
    fnAsin,
    fnAcos,
    fnAtan,
    fnAcot,
    fnSign,
    fnSqrt,
    fnSwon,
    fnSin,
    fnCos,
    fnTan,
    fnCot,
    fnAbs,
    fnExp,
    fnFak,
    fnLn,
    fnLg
};

struct TFunctionName
{
    const char *Name;
    TFunction Function;
};

// Longest names first: the text before "(" is compared with the names of 5, 4, 3 and 2 letters
// in this order.
const TFunctionName FunctionNames[] = {
    {"ASINH", fnAsinh}, {"ACOSH", fnAcosh}, {"ATANH", fnAtanh}, {"ACOTH", fnAcoth}, {"SWOFF", fnSwoff},
    {"SINH", fnSinh},   {"COSH", fnCosh},   {"TANH", fnTanh},   {"COTH", fnCoth},   {"ASIN", fnAsin},
    {"ACOS", fnAcos},   {"ATAN", fnAtan},   {"ACOT", fnAcot},   {"SIGN", fnSign},   {"SQRT", fnSqrt},
    {"SWON", fnSwon},   {"SIN", fnSin},     {"COS", fnCos},     {"TAN", fnTan},     {"COT", fnCot},
    {"ABS", fnAbs},     {"EXP", fnExp},     {"FAK", fnFak},     {"SQR", fnSqrt},    {"LN", fnLn},
    {"LG", fnLg},
};

// Compares the whole name, so SINX is not taken for SIN. The length is tested first, which keeps
// memcmp inside the table's string. The text must already be in upper case.
TFunction ExactFunction(const char *text, int length)
{
    for (const TFunctionName &f : FunctionNames)
        if (int(std::strlen(f.Name)) == length && std::memcmp(f.Name, text, length) == 0)
            return f.Function;
    return fnNone;
}

// Length of the function name that ends right before position end, 0 if none.
int FunctionBefore(const std::vector<char> &s, int end)
{
    // The longest match has to win: in "ASIN(" a search from the short end would find SIN, and the
    // A before it would then look like a misplaced operand.
    for (int length = 5; length >= 2; --length) {
        if (end < length)
            continue;
        if (ExactFunction(s.data() + end - length, length) != fnNone)
            return length;
    }
    return 0;
}

int Sign(double v)
{
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Multiplies like the original loop for the exponents formulas use, so that results keep their last
// bits; very large exponents go through pow instead of looping for ever.
double IntegerPower(double a, double count)
{
    // count is a whole number and not negative here; the caller handles the sign of the exponent
    // by taking the reciprocal.
    if (count > 1024)
        return std::pow(a, count);
    double r = 1;
    for (int i = 0; i < int(count); ++i)
        r *= a;
    return r;
}

// One operation with the checks that keep results below 1E307.
TFormulaError CheckedOp(double a, char op, double b, double &result)
{
    // Decimal magnitudes of the operands. Values up to Tiny get 0, which avoids the logarithm of
    // zero and lets them pass the overflow tests like a number of size 1.
    const double h = std::fabs(a) > Tiny ? std::log10(std::fabs(a)) : 0;
    const double l = std::fabs(b) > Tiny ? std::log10(std::fabs(b)) : 0;
    const int s = Sign(a) * Sign(b);
    switch (op) {
    case '+':
        // Operands of opposite sign, or a zero, cannot overflow in a sum, so the magnitudes matter
        // only for equal signs. Subtraction below mirrors this.
        if (s <= 0 || (h < MaxDecades && l < MaxDecades)) {
            result = a + b;
            return feNone;
        }
        return feOverflow;
    case '-':
        if (s >= 0 || (h < MaxDecades && l < MaxDecades)) {
            result = a - b;
            return feNone;
        }
        return feOverflow;
    case '*':
        // Adding the logarithms predicts the size of the product: 1E200 * 1E150 gives 200 + 150 =
        // 350, which is not below 307, so it is an overflow.
        if (h + l < MaxDecades) {
            result = a * b;
            return feNone;
        }
        return feOverflow;
    case '/':
        if (std::fabs(b) > Tiny) {
            if (h - l < MaxDecades) {
                result = a / b;
                return feNone;
            }
            return feOverflow;
        }
        return std::fabs(a) > Tiny ? feDivByZero : feZeroByZero;
    case '^': {
        // Nearest integer for exponents just beside one: 2.99999999 + 0.1 truncates to 3 and
        // differs from it by 1E-8, so it counts as 3. 2.95 also gives 3 but is 0.05 away and stays
        // a fraction.
        const double count = std::trunc(std::fabs(b) + 0.1);
        const bool integral = std::fabs(std::fabs(b) - count) < Tolerance;
        if (a < 0 && !integral)
            return feNegativeBase;
        // b * h is the decimal exponent of the result: 10^400 gives 400 and 0.1^-400 gives (-400)
        // * (-1) = 400, both overflows. 10^-400 gives -400 and passes on.
        if (b * h >= MaxDecades)
            return feOverflow;
        if (integral) {
            // Reached with a negative b, for example 10^-400. Without this exit the power 10^400
            // would overflow before its reciprocal is taken.
            if (h * std::fabs(b) >= MaxDecades) {
                result = 0; // a negative power of a huge number
                return feNone;
            }
            // A base within Tolerance of zero counts as zero here, so 1E-8^0 is an error as well,
            // not 1.
            if (count == 0 && std::fabs(a) < Tolerance)
                return feZeroPowerZero;
            double r = IntegerPower(a, count);
            if (b < 0) {
                // Zero to a negative power ends here: 0^-2 gives r = 0, which has no reciprocal.
                if (std::fabs(r) <= Tiny)
                    return feOverflow;
                r = 1 / r;
            }
            result = r;
            return feNone;
        }
        if (b < 0 && std::fabs(a) < Tolerance)
            return feOverflow;
        // The base is not negative here, since a negative one with a fractional exponent was
        // refused above. For a base of 0 the logarithm is minus infinity and exp returns 0, as for
        // 0^0.5.
        result = std::exp(b * std::log(a));
        return feNone;
    }
    default:
        return feOperator;
    }
}

// Brings an angle in radians into -pi…pi.
double ReduceAngle(double x)
{
    const double a = 2 * Pi;
    // Whole turns are removed first, then at most one more. For 3/2 pi, k is 0 and the value
    // exceeds pi, so subtracting 2 pi gives -pi/2.
    const double k = std::trunc(std::fabs(x) / a);
    if (x > 0) {
        x -= k * a;
        if (x > Pi)
            x -= a;
    } else {
        x += k * a;
        if (x < -Pi)
            x += a;
    }
    return x;
}

// Digits with at most one ".", optionally "E", an optional sign and digits.
bool ReadNumber(const char *text, int length, double &value)
{
    int i = 0, digits = 0, points = 0;
    for (; i < length && (IsDigit(text[i]) || text[i] == '.'); ++i)
        (text[i] == '.' ? points : digits)++;
    // A lone "." has no digit and "1.2.3" has two points; both are refused.
    if (digits == 0 || points > 1)
        return false;
    if (i < length) {
        if (text[i] != 'E')
            return false;
        ++i;
        if (i < length && (text[i] == '+' || text[i] == '-'))
            ++i;
        const int start = i;
        while (i < length && IsDigit(text[i]))
            ++i;
        // "1E" and "1E-" lack exponent digits, and "1E5X" has text left over.
        if (i == start || i != length)
            return false;
    }
    // fast_float wants a digit before an exponent; "12.E3" and ".5" are numbers here.
    char buf[TFormulaEvaluator::MaxFormulaLength + 4];
    int n = 0;
    if (text[0] == '.')
        buf[n++] = '0';
    for (int k = 0; k < length; ++k) {
        // Drops a point that no digit follows: "12.E3" becomes "12E3" and "5." becomes "5". With
        // the zero added above, the copy is at most one character longer than the text.
        if (text[k] == '.' && (k + 1 == length || !IsDigit(text[k + 1])))
            continue;
        buf[n++] = text[k];
    }
    double v = 0;
    const auto res = fast_float::from_chars(buf, buf + n, v);
    // The whole copy must be consumed and the value must be finite, so 1E999 is refused as a
    // malformed number.
    if (res.ec != std::errc() || res.ptr != buf + n || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// Brings the name of a constant into the form FindName compares: upper case, cut or padded with
// blanks to six bytes, without a terminating zero.
void SlotName(const QString &name, char out[6])
{
    for (int i = 0; i < 6; ++i)
        out[i] = i < name.size() ? UpperCase(ToSingleByte(name[i])) : ' ';
}

} // namespace

int TFormulaEvaluator::LastErrorPos() const
{
    if (FErrorPos < 0)
        return -1;
    // A fault at the end of the prepared text (an open parenthesis) lies at the end of the formula.
    return FErrorPos < int(FSource.size()) ? FSource[size_t(FErrorPos)] : FSourceSize;
}

// Returns false so that a check can record its error and leave in one statement. pos is an index
// into FText, which LastErrorPos translates back to the given formula.
bool TFormulaEvaluator::Fail(TFormulaError code, int pos)
{
    FError = code;
    FErrorPos = pos;
    return false;
}

bool TFormulaEvaluator::Prepare(const QByteArray &formula)
{
    if (formula.size() > MaxFormulaLength) {
        // The first character beyond the limit is the fault.
        FSource.clear();
        // With FSource empty, LastErrorPos returns this value, 1023, the index of the first excess
        // character.
        FSourceSize = MaxFormulaLength;
        return Fail(feTooLong, 0);
    }
    FText.clear();
    FSource.clear();
    FSourceSize = int(formula.size());
    for (int at = 0; at < int(formula.size()); ++at) {
        char c = formula[at];
        switch (c) {
        // The kinds of brackets are not told apart afterwards, so "[1+2)" balances.
        case '[':
        case '{':
            c = '(';
            break;
        case ']':
        case '}':
            c = ')';
            break;
        case ' ':
        case '\t':
            continue; // blanks count nowhere, not even inside numbers and names
        default:
            c = UpperCase(c);
        }
        FText.push_back(c);
        // FSource grows in step with FText. Both must be filled together, or the reported
        // positions shift.
        FSource.push_back(at);
    }
    if (FText.empty())
        return Fail(feEmpty);
    for (size_t i = 0; i < FText.size(); ++i)
        if (!IsAllowed(FText[i]))
            return Fail(feCharacter, int(i));
    return true;
}

bool TFormulaEvaluator::CheckParentheses()
{
    const std::vector<char> &s = FText;
    const int n = int(s.size());
    int opens = 0, closes = 0;
    for (char c : s) {
        opens += c == '(';
        closes += c == ')';
    }
    if (opens != closes) {
        // Point at the ")" that closes nothing, or else at the first "(" left open.
        std::vector<int> open;
        // For "(1))" the stack is empty at index 3, which is reported. For "((1)" the inner
        // parenthesis is popped and index 0 remains.
        for (int i = 0; i < n; ++i) {
            if (s[i] == '(') {
                open.push_back(i);
            } else if (s[i] == ')') {
                if (open.empty())
                    return Fail(feParenCount, i);
                open.pop_back();
            }
        }
        return Fail(feParenCount, open.empty() ? n : open.front());
    }

    int depth = 0;
    bool equalsUsed = false;
    for (int i = 0; i < n; ++i) {
        if (s[i] == '(') {
            // "(" needs a start, another "(", an operator or a complete function name before it,
            // so "2(3)" is an error and not a product.
            bool ok = i == 0 || s[i - 1] == '(' || IsOperator(s[i - 1]);
            if (!ok && s[i - 1] == '=' && !equalsUsed) {
                ok = true;
                equalsUsed = true;
            }
            if (!ok) {
                const int length = FunctionBefore(s, i);
                if (length > 0) {
                    const int start = i - length;
                    // The name must itself stand where an operand may begin; "2SIN(X)" fails here
                    // because a digit precedes SIN.
                    ok = start == 0 || IsOperator(s[start - 1]) || s[start - 1] == '(' || s[start - 1] == '=';
                }
            }
            if (!ok)
                return Fail(feParenPlace, i);
            ++depth;
        } else if (s[i] == ')') {
            // Equal counts do not prove the right order: "1)(2" has one of each and fails here.
            // Past this test a "(" precedes, so s[i - 1] exists.
            if (depth == 0)
                return Fail(feUnopenedParen, i);
            if (s[i - 1] == '(')
                return Fail(feEmptyParens, i);
            if (i + 1 < n && !IsOperator(s[i + 1]) && s[i + 1] != ')')
                return Fail(feParenPlace, i);
            --depth;
        }
    }
    return true;
}

bool TFormulaEvaluator::CheckOperators()
{
    const std::vector<char> &s = FText;
    const int n = int(s.size());
    // Prepare has refused empty text, so s[0] and s[n - 1] exist. A leading + or - is a sign and
    // may stay.
    if (s[0] == '*' || s[0] == '/' || s[0] == '^')
        return Fail(feOperator, 0);
    if (IsOperator(s[n - 1]))
        return Fail(feOperator, n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        if (IsOperator(s[i]) && IsOperator(s[i + 1])) {
            // "**" is a power; a power may be followed by one sign (x^-2, x**-2).
            const bool starStar = s[i] == '*' && s[i + 1] == '*';
            // Index of the sign that may follow a power, or -1 if none may: in "2^-3" it is 2, in
            // "2**-3" it is 3. For "2*-3" it is -1, which makes the minus an error.
            const int sign = s[i] == '^' ? i + 1 : (starStar ? i + 2 : -1);
            if (starStar && !(sign < n && IsOperator(s[sign]))) {
                // Skips the second star of a plain "**", which would otherwise be examined as an
                // operator of its own.
                ++i;
                continue;
            }
            if (sign < 0 || sign >= n || (s[sign] != '+' && s[sign] != '-'))
                return Fail(feOperator, starStar ? i + 2 : i + 1);
            // The formula does not end with an operator, so an operand or "(" may follow.
            if (IsOperator(s[sign + 1]))
                return Fail(feOperator, sign + 1);
            if (s[sign + 1] == ')')
                return Fail(feOperatorParen, sign);
            i = sign;
            continue;
        }
        if (s[i] == '(' && IsOperator(s[i + 1]) && s[i + 1] != '+' && s[i + 1] != '-')
            return Fail(feOperator, i + 1);
        if (IsOperator(s[i]) && s[i + 1] == ')')
            return Fail(feOperatorParen, i);
    }
    return true;
}

const TFormulaEvaluator::TSlot *TFormulaEvaluator::FindName(const char *text, int length) const
{
    char key[6];
    for (int i = 0; i < 6; ++i)
        key[i] = i < length ? text[i] : ' ';
    // The key holds six characters, so longer names that agree in the first six are the same name.
    // X, PI and E stand before the user constants and therefore win over constants of the same
    // name; among equal constants the first wins.
    if (std::memcmp(key, FSlots[2].Name, 6) == 0) // the variable comes first
        return &FSlots[2];
    for (int i = 0; i < FSlotCount; ++i)
        if (std::memcmp(key, FSlots[i].Name, 6) == 0)
            return &FSlots[i];
    return nullptr;
}

bool TFormulaEvaluator::Tokenize()
{
    const std::vector<char> &s = FText;
    const int n = int(s.size());
    FTokens.clear();
    bool negate = false; // a sign after a power, for the operand that follows
    // Attaches a waiting sign to the next operand, "(" or function name and clears it. Operators
    // are stored without this helper.
    auto push = [&](TToken t) {
        t.Negate = negate;
        negate = false;
        FTokens.push_back(t);
    };
    int i = 0;
    while (i < n) {
        const char c = s[i];
        // The sign after a power produces no token of its own. In X^-2 it marks the value 2 as
        // negated, so Reduce sees a single operator between two values.
        if ((c == '+' || c == '-') && !FTokens.empty() && FTokens.back().Kind == tkOperator &&
            FTokens.back().Operator == '^') {
            negate = c == '-';
            ++i;
            continue;
        }
        if (IsOperator(c)) {
            if (c == '*' && i + 1 < n && s[i + 1] == '*') {
                FTokens.push_back({tkOperator, '^', 0, i, 0});
                i += 2;
            } else {
                FTokens.push_back({tkOperator, c, 0, i, 0});
                ++i;
            }
            continue;
        }
        if (c == '(' || c == ')') {
            push({c == '(' ? tkOpen : tkClose, 0, 0, i, 0});
            ++i;
            continue;
        }
        const int start = i;
        // A number continues through the sign of its exponent: 1.5E-3 is one operand. Only numbers
        // do, so that E-1 stays Euler's number minus one.
        const bool numeric = IsDigit(c) || c == '.';
        while (i < n && !IsOperator(s[i]) && s[i] != '(' && s[i] != ')') {
            ++i;
            if (numeric && i < n && (s[i] == '+' || s[i] == '-') && s[i - 1] == 'E')
                ++i;
        }
        const int length = i - start;
        // Text right before "(" has to be a function name, so Run can rely on a tkOpen directly
        // after a tkFunction.
        if (i < n && s[i] == '(') {
            const TFunction f = ExactFunction(s.data() + start, length);
            if (f == fnNone)
                return Fail(feUnknownOperand, start);
            push({tkFunction, 0, f, start, 0});
        } else if (IsLetter(c)) {
            const TSlot *slot = FindName(s.data() + start, length);
            if (!slot)
                return Fail(feUnknownOperand, start);
            push({tkValue, 0, 0, start, slot->Value});
        } else {
            double v = 0;
            if (!ReadNumber(s.data() + start, length, v))
                return Fail(feUnknownOperand, start);
            push({tkValue, 0, 0, start, v});
        }
    }
    return true;
}

// Reduces the operands of one group by the priority table "^/*-+", leftmost first within a
// priority. alive is the number of group values held when the group is read.
bool TFormulaEvaluator::Reduce(const TFrame &frame, int alive, double &result)
{
    double *v = FValues.data() + frame.FirstValue;
    char *o = FOperators.data() + frame.FirstOperator;
    int values = int(FValues.size() - frame.FirstValue);
    int operators = int(FOperators.size() - frame.FirstOperator);
    // A group needs one value more than it has operators. "(2**)" arrives with one value and one
    // operator and ends as feSign.
    if (values != operators + 1)
        return Fail(feSign);
    // Results of closed groups are already in alive, so those inside this group are subtracted
    // again. In (1+2)*(3+4) the second group counts 1 + 2 - 0 = 3, and the whole text then 2 + 2 -
    // 2 = 2.
    if (alive + values - frame.Placeholders > MaxValues)
        return Fail(feTooManyValues);

    // One pass per operator, in this order. Division comes before multiplication, so 8*2/4 becomes
    // 8*0.5 = 4; subtraction comes before addition, so 1+5-2 becomes 1+3.
    for (const char priority : {'^', '/', '*', '-', '+'}) {
        // The leading sign belongs to the first operand once powers and products are done: -2^2 = -4.
        if (priority == '-' && frame.Negative)
            v[0] = -v[0];
        int j = 0;
        while (j < operators) {
            if (o[j] != priority) {
                ++j;
                continue;
            }
            double r = 0;
            const TFormulaError e = CheckedOp(v[j], priority, v[j + 1], r);
            if (e != feNone)
                return Fail(e);
            v[j] = r;
            // Closes the gap left by the right operand and its operator. j stays, so the result
            // becomes the left operand of the next operator: 2^3^2 goes through 8 to 64.
            std::memmove(v + j + 1, v + j + 2, sizeof(double) * (values - j - 2));
            std::memmove(o + j, o + j + 1, operators - j - 1);
            --values;
            --operators;
        }
    }
    result = v[0];
    return true;
}

TFormulaError TFormulaEvaluator::ApplyFunction(int function, double x, double &r) const
{
    if (std::isnan(x))
        return feDomain;
    const double angleFactor = FAngleUnit == auDegree ? Pi / 180 : (FAngleUnit == auGradian ? Pi / 200 : 1);
    // Inverse trigonometric results go from radians into the angle unit.
    auto toAngle = [&](double radians) {
        return angleFactor == 1 ? (r = radians, feNone) : CheckedOp(radians, '/', angleFactor, r);
    };
    // Hides the arithmetic cause of a failure: a division by zero inside a function is reported as
    // feFunctionRange.
    auto ranged = [](TFormulaError e) { return e == feNone ? feNone : feFunctionRange; };

    // e^x and e^-x only where they stay below 1E307.
    const bool huge = !(std::fabs(x) / std::log(10.0) < MaxDecades);
    const double ePlus = huge ? 0 : std::exp(x);
    const double eMinus = huge ? 0 : std::exp(-x);

    switch (function) {
    case fnAbs:
        r = std::fabs(x);
        return feNone;
    case fnSign:
        r = Sign(x);
        return feNone;
    case fnSqrt:
        if (x < 0)
            return feDomain;
        r = std::sqrt(x);
        return feNone;
    case fnExp:
        if (huge) {
            if (x > 0)
                return feFunctionRange;
            r = 0;
            return feNone;
        }
        r = ePlus;
        return feNone;
    case fnLn:
    case fnLg:
        if (x < LnLimit)
            return std::fabs(x) <= LnLimit ? feFunctionRange : feDomain;
        r = function == fnLn ? std::log(x) : std::log10(x);
        return feNone;
    case fnFak: {
        // The argument is rounded to the nearest integer, so FAK(4.2) is 24 and FAK(-0.3) is 1.
        const double n = std::nearbyint(x);
        if (n < 0)
            return feDomain;
        double f = 1;
        // Stops at 171 at the latest: 171! is above the limit.
        for (double i = 2; i <= n; ++i)
            if (CheckedOp(f, '*', i, f) != feNone)
                return feFunctionRange;
        r = f;
        return feNone;
    }
    case fnSin:
    case fnCos:
    case fnTan:
    case fnCot: {
        const double t = x * angleFactor;
        // For larger angles, removing whole turns would leave too few reliable digits.
        if (std::fabs(t) > 1E8)
            return feDomain;
        const double a = ReduceAngle(t);
        const double s = std::sin(a);
        // The cosine comes from the sine without its sign; beyond a quarter turn it is negative.
        // For 120 degrees s = 0.866 and c = 0.5, so COS gives -0.5 and TAN -(0.866 / 0.5) =
        // -1.732.
        const double c = std::sqrt(1 - s * s);
        const bool beyond = std::fabs(a) > Pi / 2;
        double q = 0;
        switch (function) {
        case fnSin:
            r = s;
            return feNone;
        case fnCos:
            r = beyond ? -c : c;
            return feNone;
        case fnTan:
            // Rounding keeps the cosine at a pole from being exactly zero, so the distance of the
            // angle from pi/2 decides. COT does the same around 0 and pi.
            if (std::fabs(std::fabs(a) - Pi / 2) < Tolerance || CheckedOp(s, '/', c, q) != feNone)
                return feFunctionRange;
            break;
        default:
            if (std::fabs(a) < Tolerance || std::fabs(std::fabs(a) - Pi) < Tolerance ||
                CheckedOp(c, '/', s, q) != feNone)
                return feFunctionRange;
        }
        r = beyond ? -q : q;
        return feNone;
    }
    case fnAsin:
    case fnAcos: {
        if (std::fabs(x) > 1)
            return feDomain;
        double q = 0, a = 0;
        // The arc sine is taken as atan(x / sqrt(1 - x^2)). At x = 1 or -1 the root is 0 and the
        // division fails, so the limit pi/2 or -pi/2 is set directly. ACOS(-1) then gives pi/2 +
        // pi/2 = pi.
        if (CheckedOp(x, '/', std::sqrt(1 - x * x), q) == feNone)
            a = std::atan(q);
        else
            a = x > 0 ? Pi / 2 : -Pi / 2;
        return ranged(toAngle(function == fnAsin ? a : Pi / 2 - a));
    }
    case fnAtan:
        return ranged(toAngle(std::atan(x)));
    case fnAcot: {
        // Gives angles from 0 to pi, so ACOT(-1) is 135 degrees and not -45. The clamp removes a
        // negative rounding error for a large x.
        double a = Pi / 2 - std::atan(x);
        if (a < 0)
            a = 0;
        return ranged(toAngle(a));
    }
    case fnSinh:
        if (huge)
            return feFunctionRange;
        r = (ePlus - eMinus) / 2;
        return feNone;
    case fnCosh:
        if (huge)
            return feFunctionRange;
        r = (ePlus + eMinus) / 2;
        return feNone;
    case fnTanh:
        // For a huge x the quotient has reached its limit of 1 or -1, and the exponentials are not
        // available.
        r = huge ? (x > 0 ? 1 : -1) : (ePlus - eMinus) / (ePlus + eMinus);
        return feNone;
    case fnCoth:
        if (huge) {
            r = x > 0 ? 1 : -1;
            return feNone;
        }
        return ranged(CheckedOp(ePlus + eMinus, '/', ePlus - eMinus, r));
    case fnAsinh: {
        double xx = 0;
        if (CheckedOp(x, '*', x, xx) != feNone)
            return feFunctionRange;
        const double root = std::sqrt(xx + 1);
        if (x < 0) {
            // root + x cancels for large negative x; the odd symmetry keeps all digits.
            r = -std::log(root - x);
            return feNone;
        }
        double u = 0;
        if (CheckedOp(root, '+', x, u) != feNone || u < LnLimit)
            return feFunctionRange;
        r = std::log(u);
        return feNone;
    }
    case fnAcosh: {
        if (x < 1)
            return feDomain;
        double xx = 0, u = 0;
        if (CheckedOp(x, '*', x, xx) != feNone || CheckedOp(std::sqrt(xx - 1), '+', x, u) != feNone)
            return feFunctionRange;
        r = std::log(u);
        return feNone;
    }
    case fnAtanh:
    case fnAcoth: {
        if (function == fnAtanh ? std::fabs(x) >= 1 : std::fabs(x) <= 1)
            return feDomain;
        // Both use half the logarithm of a quotient. ATANH(0.5) has 1.5 / 0.5 = 3 and ACOTH(2) has
        // 3 / 1 = 3, so both give 0.549.
        double q = 0;
        const TFormulaError e =
            function == fnAtanh ? CheckedOp(1 + x, '/', 1 - x, q) : CheckedOp(x + 1, '/', x - 1, q);
        if (e != feNone || !(q > 0))
            return feFunctionRange;
        r = std::log(q) / 2;
        return feNone;
    }
    case fnSwon:
        // At x = 0 SWON is 1 and SWOFF is 0, so the two add up to 1 at the switching point as
        // well.
        r = x >= 0 ? 1 : 0;
        return feNone;
    case fnSwoff:
        r = x < 0 ? 1 : 0;
        return feNone;
    default:
        return feParenPlace;
    }
}

bool TFormulaEvaluator::Run(double &result)
{
    FValues.clear();
    FOperators.clear();
    FFrames.clear();
    // The bottom frame stands for the whole text. It is not closed by a ")" but reduced after the
    // loop.
    FFrames.push_back({fnNone, 0, 0, false, 0, false});
    int alive = 0; // values of closed groups still in the text
    int pendingFunction = fnNone;
    bool pendingNegate = false;
    for (const TToken &t : FTokens) {
        switch (t.Kind) {
        case tkFunction:
            pendingFunction = t.Function;
            pendingNegate = t.Negate;
            break;
        case tkOpen:
            // The new group starts at the current ends of the shared stacks. A sign after a power
            // may sit on the function name or on the "(", hence the two flags.
            FFrames.push_back(
                {pendingFunction, FValues.size(), FOperators.size(), false, 0, pendingNegate || t.Negate});
            pendingFunction = fnNone;
            pendingNegate = false;
            break;
        case tkValue:
            FValues.push_back(t.Negate ? -t.Value : t.Value);
            break;
        case tkOperator: {
            TFrame &frame = FFrames.back();
            // No value in this group yet, so the operator is a sign. Reduce applies it after
            // powers, products and quotients, not here.
            if (FValues.size() == frame.FirstValue) {
                // A sign: only allowed at the start of a group.
                if (t.Operator == '-')
                    frame.Negative = true;
                else if (t.Operator != '+')
                    return Fail(feOperator, t.Pos);
            } else {
                FOperators.push_back(t.Operator);
            }
            break;
        }
        case tkClose: {
            if (FFrames.size() < 2)
                return Fail(feUnopenedParen, t.Pos);
            // A copy, because the frame is still read after pop_back has removed it.
            const TFrame frame = FFrames.back();
            double v = 0;
            if (!Reduce(frame, alive, v))
                return false;
            if (frame.Function != fnNone) {
                const TFormulaError e = ApplyFunction(frame.Function, v, v);
                if (e != feNone)
                    return Fail(e, t.Pos);
            }
            // The sign applies to the finished result, after the function: 2^-ABS(3) is 2^(-3).
            if (frame.NegateResult)
                v = -v;
            // The operands of the group give way to its single result, which the enclosing group
            // then sees as an ordinary value.
            FValues.resize(frame.FirstValue);
            FOperators.resize(frame.FirstOperator);
            FFrames.pop_back();
            // The new result counts as one held value, and the closed results used up inside this
            // group no longer count.
            alive += 1 - frame.Placeholders;
            FFrames.back().Placeholders++;
            FValues.push_back(v);
            break;
        }
        }
    }
    if (FFrames.size() != 1)
        return Fail(feParenCount);
    return Reduce(FFrames.back(), alive, result);
}

// Resets the error and the name table on every call; the buffers are cleared by the steps that
// fill them, so nothing of an earlier formula remains. y is written only after the final test for
// a finite value.
bool TFormulaEvaluator::Evaluate(const QByteArray &formula, double x, TAngularUnit angleUnit,
                                 const TConstArr &constants, double &y)
{
    FError = feNone;
    FErrorPos = -1;
    FAngleUnit = angleUnit;
    std::memcpy(FSlots[0].Name, "PI    ", 6);
    FSlots[0].Value = Pi;
    std::memcpy(FSlots[1].Name, "E     ", 6);
    FSlots[1].Value = std::exp(1.0);
    std::memcpy(FSlots[2].Name, "X     ", 6);
    FSlots[2].Value = x;
    FSlotCount = 3;
    for (const TConstant &c : constants) {
        if (FSlotCount == 9)
            break; // a constant beyond the sixth is ignored
        SlotName(c.ConstName, FSlots[FSlotCount].Name);
        FSlots[FSlotCount].Value = c.ConstValue;
        ++FSlotCount;
    }

    double result = 0;
    if (!Prepare(formula) || !CheckParentheses() || !CheckOperators() || !Tokenize() || !Run(result))
        return false;
    // Catches an infinite or undefined value that no operation has tested, such as the formula X
    // at an infinite x.
    if (!std::isfinite(result))
        return Fail(feOverflow);
    y = result;
    return true;
}

QByteArray FormulaToSingleByte(const QString &formula, QChar decimalSeparator)
{
    const QChar sep = EffectiveSeparator(decimalSeparator);
    QByteArray bytes;
    bytes.reserve(formula.size());
    // A point in the formula stays a point, so with a comma as separator both "1,5" and "1.5" are
    // read as 1.5.
    for (const QChar c : formula)
        bytes.push_back(c == sep ? '.' : ToSingleByte(c));
    return bytes;
}

// Builds new buffers on each call. Code that samples a formula at many values of x can keep one
// TFormulaEvaluator and reuse them.
bool EvaluateFormula(const QByteArray &formula, double x, TAngularUnit angleUnit, const TConstArr &constants,
                     double &y)
{
    TFormulaEvaluator evaluator;
    return evaluator.Evaluate(formula, x, angleUnit, constants, y);
}

bool EvaluateFormula(const QString &formula, double x, TAngularUnit angleUnit, const TConstArr &constants,
                     double &y)
{
    return EvaluateFormula(FormulaToSingleByte(formula), x, angleUnit, constants, y);
}

// A false result does not promise success at another x: 0^0 contains no variable, yet its
// feZeroPowerZero counts as an error of values.
bool IsFormulaSyntaxError(TFormulaError error)
{
    switch (error) {
    case feParenCount:
    case feUnopenedParen:
    case feEmptyParens:
    case feUnknownOperand:
    case feOperator:
    case feSign:
    case feParenPlace:
    case feOperatorParen:
    case feCharacter:
    case feTooManyValues:
    case feTooLong:
    case feEmpty:
        return true;
    default:
        return false;
    }
}

TFormulaError FormulaError(const QString &formula, double x, TAngularUnit angleUnit,
                           const TConstArr &constants)
{
    TFormulaEvaluator evaluator;
    double y = 0;
    // The Boolean result can be ignored, because LastError is feNone exactly when Evaluate
    // succeeds.
    evaluator.Evaluate(FormulaToSingleByte(formula), x, angleUnit, constants, y);
    return evaluator.LastError();
}
