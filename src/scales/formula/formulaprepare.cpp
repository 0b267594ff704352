// Preparing a typed formula: its signs, its logical structure, positions as typed.
#include "scales/formula/formulasteps.h"

#include "scales/formula/formula.h"
#include "scales/formula/formulashared.h"

namespace FormulaSteps {

// Rewrites the typed text so that each logical word or two-character comparison becomes one sign.
// Letters gather upper-cased in the buffer until a digit, bracket, operator or blank ends them.
// For example, "1 и 2" gives "1&2": the blank after "И" finds the buffer equal to AndWord.
Prepared prepare(QStringView typed)
{
    Prepared prepared;
    // Every typed character gives at most one.
    Writer output(prepared.text, typed.size());
    QString buffer;

    // One blank stands after the text, so that the last word is flushed like any other.
    for (qsizetype i = 0; i <= typed.size(); ++i) {
        const bool finalBlank = i == typed.size();
        const char16_t c = finalBlank ? u' ' : typed[i].unicode();
        switch (c) {
        case u' ':
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9':
        case u'(':
        case u')':
        case u'*':
        case u'+':
        case u'-':
        case u'/':
            // A word that is not logical stays in the buffer across blanks, so "A B" is flushed as
            // "AB".
            if (!buffer.isEmpty() && (buffer == AndWord || buffer == OrWord || buffer == NotWord)) {
                output.put(buffer == AndWord ? AndSign : buffer == OrWord ? OrSign : NotSign);
                prepared.logical = true;
                buffer.clear();
            }
            // A blank inside the text keeps the buffer: what it separated joins up.
            if (c != u' ' || finalBlank) {
                // This flushes letters, and also a lone "<", ">" or "=" left pending by the cases
                // below.
                output.put(buffer);
                if (c != u' ')
                    output.put(QChar(c));
                buffer.clear();
            }
            break;
        case u'<':
            // "<" is held back, because a following ">" or "=" turns it into a single sign.
            output.put(buffer);
            buffer = QStringLiteral("<");
            prepared.logical = true;
            break;
        case u'>':
            prepared.logical = true;
            // The buffer ends with "<" only when it is exactly "<", since letters are only
            // appended after it.
            if (buffer.endsWith(u'<')) {
                buffer.clear();
                output.put(QChar(NotEqualSign));
            } else {
                output.put(buffer);
                buffer = QStringLiteral(">");
            }
            break;
        case u'=':
            prepared.logical = true;
            if (buffer.endsWith(u'<')) {
                buffer.clear();
                output.put(QChar(LessOrEqualSign));
            } else if (buffer.endsWith(u'>')) {
                buffer.clear();
                output.put(QChar(GreaterOrEqualSign));
            } else {
                output.put(buffer);
                buffer = QStringLiteral("=");
            }
            break;
        case AndSign:
        case OrSign:
        case NotSign:
        case NotEqualSign:
        case LessOrEqualSign:
        case GreaterOrEqualSign:
        case u'{':
        case u'}':
            // Characters that act as signs in the prepared text are refused in typed text, at a
            // one-based position.
            prepared.mistake = {Formula::ForbiddenCharacter, i + 1};
            output.finish();
            return prepared;
        default:
            buffer += QChar(c).toUpper();
            break;
        }
    }
    output.finish();
    return prepared;
}

// Scans the prepared text as states: a comparison needs an operand on each side, "И" and "ИЛИ"
// must close a complete comparison, and "НЕ" may open a clause only. Brackets are skipped and do
// not change the state.
Mistake checkStructure(QStringView prepared)
{
    bool comparisonSeen = false;
    bool operandSeen = false;
    qsizetype typed = 0;
    for (const QChar ch : prepared) {
        const char16_t c = ch.unicode();
        // This adds the letters a sign replaced, so positions count typed non-blank characters.
        // For example, in "1=1^", the "^" brings the count to 6.
        typed += 1 + removedBy(c);
        bool wrong = false;
        if (c == NotSign) {
            wrong = comparisonSeen || operandSeen;
            comparisonSeen = operandSeen = false;
        } else if (isComparisonSign(c)) {
            wrong = comparisonSeen || !operandSeen;
            comparisonSeen = true;
            operandSeen = false;
        } else if (c == AndSign || c == OrSign) {
            wrong = !comparisonSeen || !operandSeen;
            comparisonSeen = operandSeen = false;
        } else if (c != u'(' && c != u')') {
            operandSeen = true;
        }
        if (wrong)
            return {Formula::WrongStructure, typed};
    }
    if (!comparisonSeen || !operandSeen)
        return {Formula::WrongStructure, typed};
    return {};
}
// Turns a count of non-blank characters into a one-based position in the typed text. For "1 < 2",
// a count of 2 gives 3. A count past the end gives the text's size.
qsizetype typedPosition(QStringView typed, qsizetype nonBlank)
{
    if (nonBlank <= 0)
        return 0;
    qsizetype counted = 0;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        if (typed[i] != u' ' && ++counted == nonBlank)
            return i + 1;
    }
    return typed.size();
}

} // namespace FormulaSteps
