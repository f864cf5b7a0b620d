/*
 * Checks a formula evaluator by running short formula texts through its free functions and its
 * evaluator class. Rows of formulas with known values go through EvaluateFormula and are compared
 * with a tolerance, while rows of faulty ones must leave the output alone and report a fixed code
 * through FormulaError. Later tests cover user constants, the single-byte text form, the size
 * limits, the state kept in evaluator objects and the error positions. Much of the grammar is
 * pinned by the table rows, so a change of the rules shows up as a failing row named by its
 * formula.
 */
#include "numerics/mathexp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double Pi = 3.141592653589793;

// Relative tolerance, with an absolute floor for expected values near zero.
::testing::AssertionResult NearRelative(double actual, double expected, double tol = 1E-12)
{
    const double diff = std::fabs(actual - expected);
    // For expected 1E308 the allowed difference is 1E296, for expected 0.0625 it is the plain
    // 1E-12, because max picks 1. A NaN result makes the comparison false and so ends in the
    // failure branch.
    if (diff <= tol * std::max(1.0, std::fabs(expected)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by " << diff;
}

struct ValueCase
{
    const char *formula;
    double x;
    double expected;
    // Stands last with a default so that a row names the unit just where angles matter.
    TAngularUnit unit = auRadiant;
};

struct FailCase
{
    const char *formula;
    TFormulaError code;
    // The default of 1 is what LN(X-1) relies on to become LN(0). A row that sets the unit has to
    // spell out x as well, since the fields are filled in order.
    double x = 1;
    TAngularUnit unit = auRadiant;
};

double Eval(const QString &formula, double x = 1, TAngularUnit unit = auRadiant,
            const TConstArr &constants = {})
{
    // NaN equals no number, so if the evaluation fails and y stays as it is, the caller's
    // EXPECT_EQ fails too instead of matching by chance.
    double y = std::numeric_limits<double>::quiet_NaN();
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns double.
    EXPECT_TRUE(EvaluateFormula(formula, x, unit, constants, y)) << formula.toStdString();
    return y;
}

} // namespace

TEST(Formula, Values)
{
    // Powers group from the left, so 2^3^2 is (2^3)^2 = 64, and a leading sign binds weaker than a
    // power, so -2^2 is -4. E is Euler's number when it stands alone but the exponent mark inside
    // a number: 1E+2+1 is 100+1. FAK rounds its argument half to even: 2.5 gives 2! = 2, 3.5 gives
    // 4! = 24. SQR is the square root. ASINH(-1E10) catches the textbook logarithm formula, where
    // x + sqrt(x^2+1) cancels to 0, and TANH(1000) catches a quotient of two overflowing values.
    const ValueCase cases[] = {
        // Operators and their priority table "^/*-+"
        {"x^2+3*x+1", 2, 11},
        {"X ^ 2 + 3 * X + 1", 2, 11},
        {"1 000 + 1", 0, 1001}, // blanks vanish, also inside numbers
        {"2^3^2", 0, 64},
        {"-2^2", 0, -4},
        {"2**3", 0, 8},
        {"2*(-3)", 0, -6},
        {"2^(-1)", 0, 0.5},
        // A sign after a power belongs to the one operand that follows it
        {"50*x^-2", 10, 0.5},
        {"2**-1", 0, 0.5},
        {"2^+3", 0, 8},
        {"-2^-2", 0, -0.25},
        {"x^-2^2", 2, 1.0 / 16}, // as x^(-2)^2
        {"2^-x*3", 1, 1.5},
        {"2^-(1+1)", 0, 0.25},
        {"4^-SQRT(4)", 0, 1.0 / 16},
        {"10^-1.5E-1", 0, std::pow(10, -0.15)},
        {"x^-E", 1, 1},
        {"8*2/4", 0, 4},
        {"2-3-4", 0, -5},
        {"-2+3", 0, 1},
        {"+5", 0, 5},
        {"1+2-3", 0, 0},
        {"-x*3", 2, -6},
        {"[X+1]*{2}", 4, 10},
        {"((((x))))", 7, 7},
        {"-(-(-1))", 0, -1},
        {"2/4/2", 0, 0.25},
        {"1.5E-3*1000", 0, 1.5},
        {"1E+2+1", 0, 101},
        {".5+12.", 0, 12.5},
        {"12.E1", 0, 120},
        {"E-1", 0, std::exp(1.0) - 1},
        {"X*E+1", 2, 2 * std::exp(1.0) + 1},
        {"pi", 0, Pi},
        {"1E308", 0, 1E308},
        // Powers: integral exponents multiply, so negative bases work
        {"(-2)^3", 0, -8},
        {"(-2)^2", 0, 4},
        {"x^2.00000001", 3, 9}, // an exponent within 1E-7 of an integer is that integer
        {"x^(-2)", 2, 0.25},
        {"2^0.5", 0, std::sqrt(2.0)},
        {"0^0.5", 0, 0},
        {"0^2", 0, 0},
        {"1^1E300", 0, 1}, // huge integral exponents do not loop for ever
        {"0.5^2000", 0, std::pow(0.5, 2000)},
        {"(1E200)^(-2)", 0, 0}, // a negative power of a huge number is 0
        // Functions
        {"SQR(9)", 0, 3},
        {"SQRT(2)", 0, std::sqrt(2.0)},
        {"ABS(-3)", 0, 3},
        {"SIGN(0)", 0, 0},
        {"SIGN(-2)", 0, -1},
        {"SWON(0)", 0, 1},
        {"SWON(-1)", 0, 0},
        {"SWOFF(0)", 0, 0},
        {"SWOFF(-1)", 0, 1},
        {"FAK(2.5)", 0, 2},
        {"FAK(3.5)", 0, 24},
        {"FAK(0)", 0, 1},
        {"EXP(1)", 0, std::exp(1.0)},
        {"EXP(-1000)", 0, 0},
        {"LN(E)", 0, 1},
        {"LG(1000)", 0, 3},
        {"SIN(PI/6)", 0, 0.5},
        {"COS(PI)", 0, -1},
        {"COS(2)", 0, std::cos(2.0)},
        {"TAN(1)", 0, std::tan(1.0)},
        {"TAN(2)", 0, std::tan(2.0)},
        {"COT(1)", 0, 1 / std::tan(1.0)},
        {"COT(-2)", 0, 1 / std::tan(-2.0)},
        {"SIN(X)", 7 * Pi + 0.5, std::sin(7 * Pi + 0.5)},
        {"SIN(X)", -7 * Pi - 0.5, std::sin(-7 * Pi - 0.5)},
        {"ASIN(1)", 0, Pi / 2},
        {"ASIN(-1)", 0, -Pi / 2},
        {"ASIN(0.5)", 0, std::asin(0.5)},
        {"ACOS(0.5)", 0, std::acos(0.5)},
        {"ACOS(-1)", 0, Pi},
        {"ATAN(1)", 0, Pi / 4},
        {"ACOT(0)", 0, Pi / 2},
        {"ACOT(1E300)", 0, 0},
        {"SINH(1)", 0, std::sinh(1.0)},
        {"COSH(1)", 0, std::cosh(1.0)},
        {"TANH(0.5)", 0, std::tanh(0.5)},
        {"TANH(1000)", 0, 1},
        {"TANH(-1000)", 0, -1},
        {"COTH(2)", 0, 1 / std::tanh(2.0)},
        {"COTH(-1000)", 0, -1},
        {"ASINH(2)", 0, std::asinh(2.0)},
        {"ASINH(-2)", 0, std::asinh(-2.0)},
        {"ASINH(-1E10)", 0, std::asinh(-1E10)},
        {"ACOSH(2)", 0, std::acosh(2.0)},
        {"ACOSH(1)", 0, 0},
        {"ATANH(0.5)", 0, std::atanh(0.5)},
        {"ACOTH(2)", 0, std::atanh(0.5)},
        {"2*SIN(0)+COS(0)", 0, 1},
        {"SIN(COS(0)-1)", 0, 0},
        {"-SQR(4)^2", 0, -4},
        // Angle units
        {"SIN(90)", 0, 1, auDegree},
        {"SIN(100)", 0, 1, auGradian},
        {"COS(180)", 0, -1, auDegree},
        {"TAN(45)", 0, 1, auDegree},
        {"ASIN(1)", 0, 90, auDegree},
        {"ACOS(0)", 0, 100, auGradian},
        {"ATAN(1)", 0, 45, auDegree},
        {"ACOT(1)", 0, 45, auDegree},
    };
    for (const ValueCase &c : cases) {
        double y = std::numeric_limits<double>::quiet_NaN();
        // A row that does not evaluate ends the test, as its y would be meaningless. The message
        // evaluates the formula a second time to show the error code.
        ASSERT_TRUE(EvaluateFormula(QString(c.formula), c.x, c.unit, {}, y))
            << c.formula << " code " << FormulaError(c.formula, c.x, c.unit);
        EXPECT_TRUE(NearRelative(y, c.expected, 1E-12)) << c.formula;
    }
}

TEST(Formula, Failures)
{
    // A sign is accepted after a power but not after * or /, hence 2^-2 works and 2*-3 fails. A
    // missing operand has its own code before a closing parenthesis: 2+ is feOperator, (2+) is
    // feOperatorParen. An unknown name followed by a parenthesis, as in FOO(1), reports the
    // parenthesis and not the name. LN(0), with an infinite result, is feFunctionRange, whereas
    // LN(-1), with no real result, is feDomain. A power overflows early: 10^307 fails although the
    // literal 1E308 is accepted as a value.
    const FailCase cases[] = {
        {"", feEmpty},
        {" \t ", feEmpty},
        {"2***3", feOperator},
        {"2*-3", feOperator},
        {"2/-1", feOperator},
        {"2^--1", feOperator},
        {"2^-*1", feOperator},
        {"2^*1", feOperator},
        {"2**+-1", feOperator},
        {"(2^-)", feOperatorParen},
        {"2^-", feOperator},
        {"*2", feOperator},
        {"^2", feOperator},
        {"2+", feOperator},
        {"(*2)", feOperator},
        {"+-2", feOperator},
        {"(2+)", feOperatorParen},
        {"2(X+1)", feParenPlace},
        {"X(2)", feParenPlace},
        {"(1)(2)", feParenPlace},
        {"(1)2", feParenPlace},
        {"XSIN(1)", feParenPlace},
        {")(", feUnopenedParen},
        {"()", feEmptyParens},
        {"(1", feParenCount},
        {"1)", feParenCount},
        {"SIN X", feUnknownOperand},
        {"Y", feUnknownOperand},
        {"X2", feUnknownOperand},
        {"2X", feUnknownOperand},
        {"1D5", feUnknownOperand},
        {"1.2.3", feUnknownOperand},
        {"1E", feUnknownOperand},
        {"E5", feUnknownOperand},
        {"1E400", feUnknownOperand},
        {"Y=X", feUnknownOperand},
        {"Y=(X)", feUnknownOperand},
        {"FOO(1)", feParenPlace},
        {"_", feUnknownOperand},
        {"2#3", feCharacter},
        {"2,5", feCharacter},
        {"1/0", feDivByZero},
        {"0/0", feZeroByZero},
        {"LN(0)", feFunctionRange},
        {"LN(-1)", feDomain},
        {"LG(0)", feFunctionRange},
        {"(-8)^(1/3)", feNegativeBase},
        {"0^0", feZeroPowerZero},
        {"0^(-0.5)", feOverflow},
        {"0^(-1)", feOverflow},
        {"10^307", feOverflow},
        {"1E200*1E200", feOverflow},
        {"1E300/1E-10", feOverflow},
        {"1.7E308+1.7E308", feOverflow},
        {"SQRT(-1)", feDomain},
        {"FAK(-1)", feDomain},
        {"FAK(171)", feFunctionRange},
        {"FAK(1E300)", feFunctionRange},
        {"EXP(1000)", feFunctionRange},
        {"SINH(1000)", feFunctionRange},
        {"COSH(-1000)", feFunctionRange},
        {"COTH(0)", feFunctionRange},
        {"ASIN(1.5)", feDomain},
        {"ACOS(-1.1)", feDomain},
        {"ACOSH(0.5)", feDomain},
        {"ATANH(1)", feDomain},
        {"ACOTH(1)", feDomain},
        {"TAN(90)", feFunctionRange, 1, auDegree},
        {"TAN(-270)", feFunctionRange, 1, auDegree},
        {"COT(0)", feFunctionRange},
        {"COT(180)", feFunctionRange, 1, auDegree},
        {"SIN(1E9)", feDomain},
        {"LN(X-1)", feFunctionRange}, // the dialog's check at X = 1 fails here too
        {"X", feOverflow, std::numeric_limits<double>::quiet_NaN()}, // undefined results fail
        {"SWON(X)", feDomain, std::numeric_limits<double>::quiet_NaN()},
        {"X+1", feOverflow, std::numeric_limits<double>::infinity()},
    };
    for (const FailCase &c : cases) {
        // An arbitrary marker: a failing evaluation must not write to the output, so 42 has to
        // survive the call.
        double y = 42;
        EXPECT_FALSE(EvaluateFormula(QString(c.formula), c.x, c.unit, {}, y)) << c.formula;
        EXPECT_EQ(y, 42) << c.formula;
        EXPECT_EQ(FormulaError(c.formula, c.x, c.unit), c.code) << c.formula;
    }
}

TEST(Formula, FactorialLimit)
{
    double y = 0;
    // 170! is the largest factorial a double can hold; 171! is about 1.24E309, which is why
    // FAK(171) stands among the failures. The tolerance of 1E-13 leaves room for the rounding of
    // some 170 multiplications, at most about 2E-14 together.
    ASSERT_TRUE(EvaluateFormula(QString("FAK(170)"), 0, auRadiant, {}, y));
    EXPECT_TRUE(NearRelative(y, 7.257415615307994E306, 1E-13));
}

TEST(Formula, Constants)
{
    // Names match without regard to case, and umlauts take part in that. The entry abc comes
    // before ABCDEFGH so that a lookup satisfied by a mere beginning would return 2 for abcdefg
    // instead of 5. The entries pi and x are hidden by the built-in names.
    const TConstArr constants = {{"abc", 2}, {"ABCDEFGH", 5}, {"pi", 10}, {"x", 100}, {"k\u00e4", 3}};
    EXPECT_EQ(Eval("ABC*X", 3, auRadiant, constants), 6);
    EXPECT_EQ(Eval("abcdefg", 0, auRadiant, constants), 5);   // matched by the first six characters
    EXPECT_EQ(Eval("abcdefXYZ", 0, auRadiant, constants), 5); // however long the token is
    EXPECT_EQ(Eval("PI", 0, auRadiant, constants), Pi);       // built-in names come first
    EXPECT_EQ(Eval("X", 7, auRadiant, constants), 7);
    EXPECT_EQ(Eval("K\u00c4", 0, auRadiant, constants), 3); // umlauts are letters of names

    // Only six constants are loaded.
    TConstArr many;
    for (int i = 0; i < 7; ++i)
        many.push_back({QString("C%1").arg(i), double(i)});
    // Each constant carries its index as value, so C5 is the sixth entry and the last one that is
    // loaded, while C6 is the seventh and unknown.
    EXPECT_EQ(Eval("C5", 0, auRadiant, many), 5);
    double y = 0;
    EXPECT_FALSE(EvaluateFormula(QString("C6"), 0, auRadiant, many, y));
    // Constants do not stay behind for the next call.
    EXPECT_FALSE(EvaluateFormula(QString("ABC"), 0, auRadiant, {}, y));
}

TEST(Formula, DecimalSeparatorAndBytes)
{
    EXPECT_EQ(FormulaToSingleByte("1,5*x", QChar(',')), QByteArray("1.5*x"));
    // The superscript two becomes one question mark, so the byte text stays as long as the typed
    // text and positions in it still fit.
    EXPECT_EQ(FormulaToSingleByte("a\u00b2", QChar('.')), QByteArray("a?"));
    double y = 0;
    EXPECT_TRUE(EvaluateFormula(FormulaToSingleByte("1,5*x", QChar(',')), 2, auRadiant, {}, y));
    EXPECT_EQ(y, 3);
    // Characters outside the single-byte text are rejected, not dropped.
    EXPECT_EQ(FormulaError("x\u00b2", 1, auRadiant), feCharacter);
    // The zero character is joined on as a QChar because a string literal would end there. If the
    // evaluator stopped at it, the text would be 1+ and the code feOperator.
    EXPECT_EQ(FormulaError(QString("1+") + QChar(0) + "1", 1, auRadiant), feCharacter);
}

TEST(Formula, Limits)
{
    // 1023 characters are accepted, 1024 fail before any check.
    QString ok = "1" + QString(1022, ' ');
    EXPECT_EQ(Eval(ok), 1);
    // Blanks alone would give feEmpty, so feTooLong shows that the length is tested first and that
    // blanks count towards it.
    EXPECT_EQ(FormulaError(QString(1024, ' '), 1, auRadiant), feTooLong);

    // At most 160 values at one time.
    QString sum160 = "1" + QString("+1").repeated(159);
    // One value plus 159 more makes 160 in a text of just 319 characters, so the limit on values
    // is tested and not the one on length.
    EXPECT_EQ(Eval(sum160), 160);
    EXPECT_EQ(FormulaError(sum160 + "+1", 1, auRadiant), feTooManyValues);

    // Values of closed groups count too.
    QString groups160 = "(1)" + QString("+(1)").repeated(159);
    EXPECT_EQ(Eval(groups160), 160);
    EXPECT_EQ(FormulaError(groups160 + "+(1)", 1, auRadiant), feTooManyValues);
    // … but only while they stand in the text: nested groups fold into one value each.
    EXPECT_EQ(Eval(QString("(").repeated(400) + "1" + QString(")").repeated(400)), 1);
    // The text holds 201 values, more than the limit, yet passes: each closing parenthesis reduces
    // its sum to one value, giving 2, 3 and so on up to 201.
    EXPECT_EQ(Eval(QString("(").repeated(200) + "X" + QString("+1)").repeated(200), 1), 201);
}

TEST(Formula, EvaluatorObjectsAreIndependent)
{
    TFormulaEvaluator a, b;
    double ya = 0, yb = 0;
    ASSERT_TRUE(a.Evaluate("C*X", 2, auRadiant, {{"c", 3}}, ya));
    // The failure in b comes between the success of a and the check of its error code, so a code
    // shared by both objects would be noticed.
    ASSERT_FALSE(b.Evaluate("1/0", 2, auRadiant, {}, yb));
    EXPECT_EQ(ya, 6);
    EXPECT_EQ(a.LastError(), feNone);
    EXPECT_EQ(b.LastError(), feDivByZero);
    ASSERT_FALSE(a.Evaluate("2+Y", 2, auRadiant, {}, ya));
    EXPECT_EQ(a.LastErrorPos(), 2);
    // The same object is used again after a failure, which must leave nothing behind: 3 * 3 gives
    // 9.
    ASSERT_TRUE(a.Evaluate("C*X", 3, auRadiant, {{"c", 3}}, ya));
    EXPECT_EQ(ya, 9);
}

TEST(Formula, ErrorPositions)
{
    // Positions in the formula as typed, blanks counted, so that the field can show them.
    const struct
    {
        const char *formula;
        // Counted from 0, with -1 for no position, which covers both empty formulas and a success
        // such as x^-2. An unclosed parenthesis is reported where it opens, a malformed number at
        // its first character, and a surplus operator at itself: in 2 ^ - - 1 the second minus is
        // at 6.
        int pos;
    } cases[] = {
        {"2 + Y", 4}, {"x^2 +* 3", 5}, {"2*-3", 2}, {"a*x^-2", 0},   {"(x+1", 0},
        {"((x)", 0},  {"x+1)", 3},     {" 2#3", 2}, {"1 + 2(x)", 5}, {"2 ^ - - 1", 6},
        {"(x+ )", 2}, {"x+1.2.3", 2},  {"  ", -1},  {"", -1},        {"x^-2", -1},
    };
    for (const auto &c : cases) {
        TFormulaEvaluator e;
        double y = 0;
        // The result is ignored because the table mixes failing formulas with one that succeeds.
        e.Evaluate(FormulaToSingleByte(c.formula, QChar('.')), 1, auRadiant, {}, y);
        EXPECT_EQ(e.LastErrorPos(), c.pos) << c.formula;
    }
    TFormulaEvaluator e;
    double y = 0;
    ASSERT_FALSE(e.Evaluate(QByteArray(1024, '1'), 1, auRadiant, {}, y));
    EXPECT_EQ(e.LastErrorPos(), 1023); // the first character beyond the limit
}
