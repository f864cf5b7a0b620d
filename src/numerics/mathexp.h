// The formula evaluator of function items: the right-hand side of "y =" with the variable X, the
// constants PI and E, up to six user constants, the operators + - * / ^ (also **), parentheses and
// the functions ABS SIGN SQRT SQR EXP LN LG FAK SIN COS TAN COT ASIN ACOS ATAN ACOT SINH COSH TANH
// COTH ASINH ACOSH ATANH ACOTH SWON SWOFF.
//
// Stored formulas depend on the evaluator's rules, which differ from school arithmetic in places:
// a sign stands only at the start, right after "(" or right after a power (2*-3 is an error, 2*(-3)
// and x^-2 are not; the sign after a power belongs to the one operand that follows it); operators
// are reduced by the priority table "^/*-+" left to right within one priority, so 2^3^2 = 64,
// 8*2/4 = 8*(2/4) and -2^2 = -4; names are matched by their first six characters; and an exponent
// within 1E-7 of an integer is used as that integer.
#pragma once

#include "model/types.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

// Why an evaluation failed; only kept for diagnostics, callers see a Boolean.
enum TFormulaError {
    feNone = 0,
    feParenCount = 1,     // unequal numbers of "(" and ")"
    feUnopenedParen = 2,  // ")" without an open "("
    feEmptyParens = 3,    // "()"
    feDivByZero = 4,      // division by zero
    feDomain = 5,         // argument outside the domain of a function
    feOverflow = 6,       // overflow of an operation
    feUnknownOperand = 7, // name not in the table, or malformed number
    feOperator = 8,       // misplaced operator
    feSign = 9,           // sign without an operand
    feParenPlace = 10,    // misplaced parenthesis or function name
    feNegativeBase = 11,  // negative base with a non-integer exponent
    feZeroPowerZero = 12, // zero to the power zero
    feZeroByZero = 13,    // zero divided by zero
    feOperatorParen = 14, // operator before ")"
    feCharacter = 15,     // character not allowed
    feFunctionRange = 19, // result of a function too large, or a pole
    feTooManyValues = 20, // more than 160 operand values
    feTooLong = 30,       // formula longer than 1023 characters
    feEmpty = 100         // empty formula
};

// True for the errors that depend on the text of the formula alone, so that it fails at every X;
// false for those of particular values (domain, overflow, division by zero).
bool IsFormulaSyntaxError(TFormulaError error);

// Evaluates formulas one at a time. An object keeps only reusable buffers and the diagnostics of
// its last call, so separate objects may run in parallel.
class TFormulaEvaluator
{
public:
    static constexpr int MaxFormulaLength = 1023;
    static constexpr int MaxValues = 160;

    // formula is the single-byte text of FormulaToSingleByte. On success y receives the value; on
    // failure y is unchanged.
    bool Evaluate(const QByteArray &formula, double x, TAngularUnit angleUnit, const TConstArr &constants,
                  double &y);

    TFormulaError LastError() const { return FError; }
    // Position (0-based, in the formula as given, blanks counted) of the offending text, -1 if none.
    int LastErrorPos() const;

private:
    enum TTokenKind : uint8_t { tkValue, tkOperator, tkOpen, tkClose, tkFunction };
    struct TToken
    {
        TTokenKind Kind;
        char Operator; // "^" also for "**"
        int Function;
        int Pos;
        double Value;
        bool Negate = false; // a sign after a power: x^-2
    };
    // One open parenthesis (or the whole text) while the tokens are reduced.
    struct TFrame
    {
        int Function;
        size_t FirstValue, FirstOperator;
        bool Negative;
        int Placeholders;  // values of closed groups inside this one
        bool NegateResult; // the group follows a sign after a power: x^-(1+1)
    };
    struct TSlot
    {
        char Name[6];
        double Value;
    };

    bool Fail(TFormulaError code, int pos = -1);
    bool Prepare(const QByteArray &formula);
    bool CheckParentheses();
    bool CheckOperators();
    bool Tokenize();
    bool Run(double &result);
    bool Reduce(const TFrame &frame, int alive, double &result);
    TFormulaError ApplyFunction(int function, double x, double &result) const;
    const TSlot *FindName(const char *text, int length) const;

    std::vector<char> FText;
    std::vector<int> FSource; // position in the given formula of each character of FText
    int FSourceSize = 0;
    std::vector<TToken> FTokens;
    std::vector<double> FValues;
    std::vector<char> FOperators;
    std::vector<TFrame> FFrames;
    TSlot FSlots[9];
    int FSlotCount = 3;
    TAngularUnit FAngleUnit = auRadiant;
    TFormulaError FError = feNone;
    int FErrorPos = -1;
};

// Single-byte text of a formula as the evaluator reads it: decimalSeparator (QChar() for the system
// separator) becomes ".", the upper- and lower-case umlauts become the evaluator's letter codes and
// every other character outside ASCII becomes "?", which the evaluator rejects.
QByteArray FormulaToSingleByte(const QString &formula, QChar decimalSeparator = QChar());

// Value of a formula at x; false for a syntax error or an argument outside a function's domain.
// The QString form converts with the system's decimal separator first.
bool EvaluateFormula(const QByteArray &formula, double x, TAngularUnit angleUnit, const TConstArr &constants,
                     double &y);
bool EvaluateFormula(const QString &formula, double x, TAngularUnit angleUnit, const TConstArr &constants,
                     double &y);
inline bool EvaluateFormula(const char *formula, double x, TAngularUnit angleUnit, const TConstArr &constants,
                            double &y)
{
    return EvaluateFormula(QString::fromUtf8(formula), x, angleUnit, constants, y);
}

// Diagnostic form: the error code of the evaluation (feNone on success).
TFormulaError FormulaError(const QString &formula, double x, TAngularUnit angleUnit,
                           const TConstArr &constants = {});
