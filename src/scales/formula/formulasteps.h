#pragma once

#include <QString>
#include <QStringView>

// The steps behind Formula::setText(), one function each, so that each can be checked on its own.
namespace FormulaSteps {

struct Mistake
{
    quint8 code = 0;
    qsizetype position = 0;
};

struct Prepared
{
    // Blanks gone, letters upper-cased, words and two-character comparisons turned into single signs.
    QString text;
    bool logical = false;
    // Only a forbidden character, at its position in the text as typed.
    Mistake mistake;
};

Prepared prepare(QStringView typed);

// Every operand of "И" and "ИЛИ", and the whole, must be one comparison, optionally after "НЕ".
// The position counts the non-blank characters as typed.
Mistake checkStructure(QStringView prepared);

struct Rewritten
{
    // Calls wrapped in braces with their parentheses written out; every number starts with a digit and
    // uses "." as its separator.
    QString text;
    // The position is 1-based in the piece, or the piece's length for an error found at its end.
    Mistake mistake;
};

Rewritten checkArithmetic(QStringView piece);

struct Number
{
    long double value = 0;
    Mistake mistake;
};

// The check and evaluation of a piece of prepared text holding no logical sign. A text in which only
// operators stand between operands is evaluated in one pass, any other by splitting.
Number evaluateArithmetic(QStringView piece);

// The same by splitting alone, whatever the text: at the rightmost operator of the lowest level outside
// brackets, down to numbers and calls, peeling brackets off what is neither. It gives every text its
// meaning, "(1)(2)" too, at a cost that grows faster than the text; evaluateArithmetic() must give
// the same.
Number evaluateArithmeticBySplitting(QStringView piece);

struct Truth
{
    bool value = false;
    Mistake mistake;
};

// Evaluates a prepared logical text that passed checkStructure().
Truth evaluateLogical(QStringView prepared);

// Position in the typed text of its nonBlank-th non-blank character (its length if there are fewer).
qsizetype typedPosition(QStringView typed, qsizetype nonBlank);

} // namespace FormulaSteps
