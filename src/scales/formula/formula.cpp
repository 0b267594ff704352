/*
 * Assigning a text runs the whole pipeline: FormulaSteps prepares it and tells whether it is
 * logical, a logical text has its structure checked, and only a text that passes both is evaluated
 * by the logical or arithmetic evaluator. The mistake code and its position are stored alongside
 * the result. messageFor turns a code into the editor's message.
 */
#include "scales/formula/formula.h"

#include "scales/formula/formulasteps.h"

#include <algorithm>
#include <limits>

namespace {

quint16 clampedPosition(qsizetype position)
{
    // Positions are clamped to 0..65535 to fit quint16; for example, 70000 becomes 65535.
    return quint16(std::clamp<qsizetype>(position, 0, std::numeric_limits<quint16>::max()));
}

} // namespace

Formula::Formula(QObject* parent) : QObject(parent) {}

void Formula::setText(const QString& text)
{
    m_text = text;
    const FormulaSteps::Prepared prepared = FormulaSteps::prepare(text);
    m_isBoolean = prepared.logical;
    FormulaSteps::Mistake mistake = prepared.mistake;
    if (mistake.code == NoMistake && prepared.logical)
        mistake = FormulaSteps::checkStructure(prepared.text);
    if (mistake.code != NoMistake) {
        // Both results stay those of the previous assignment.
        m_mistakeCode = mistake.code;
        // A forbidden character's position is used as given; every other position goes through
        // typedPosition to be placed in the typed text.
        m_mistakePosition = clampedPosition(mistake.code == ForbiddenCharacter
                                                ? mistake.position
                                                : FormulaSteps::typedPosition(text, mistake.position));
        return;
    }

    if (prepared.logical) {
        const FormulaSteps::Truth truth = FormulaSteps::evaluateLogical(prepared.text);
        // An evaluation error leaves false, never a partial truth value.
        m_boolResult = truth.mistake.code == NoMistake && truth.value;
        mistake = truth.mistake;
    } else {
        const FormulaSteps::Number number = FormulaSteps::evaluateArithmetic(prepared.text);
        m_floatResult = number.mistake.code == NoMistake ? number.value : 0;
        mistake = number.mistake;
    }
    m_mistakeCode = mistake.code;
    // Position 0 is reserved for no mistake, so positions of real errors stay 1-based.
    m_mistakePosition =
        mistake.code == NoMistake ? 0 : clampedPosition(FormulaSteps::typedPosition(text, mistake.position));
}

QString Formula::messageFor(quint8 code)
{
    switch (code) {
    case ForbiddenCharacter:
        return QStringLiteral("Недопустимый символ!");
    case UnknownFunction:
        return QStringLiteral("Неизвестная функция!");
    case MalformedNumber:
        return QStringLiteral("Неправильно записанное число!");
    case MissingOperator:
        return QStringLiteral("Пропущен оператор!");
    case LostParenthesis:
        return QStringLiteral("Утеряны скобки!");
    case MissingNumber:
        return QStringLiteral("Пропущено число!");
    case WrongStructure:
        return QStringLiteral("Неправильная структура!");
    default:
        return {};
    }
}
