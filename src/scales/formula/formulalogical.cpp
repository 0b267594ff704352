// Evaluating a logical formula: comparisons of arithmetic joined by "И", "ИЛИ" and "НЕ".
#include "scales/formula/formulasteps.h"

#include "scales/formula/formula.h"
#include "scales/formula/formulashared.h"

#include <vector>

namespace FormulaSteps {
namespace {

enum LogicalClass { OrClass, AndClass, NotClass, ComparisonClass };

int logicalClass(char16_t c)
{
    if (c == OrSign)
        return OrClass;
    if (c == AndSign)
        return AndClass;
    if (c == NotSign)
        return NotClass;
    if (isComparisonSign(c))
        return ComparisonClass;
    return -1;
}

Operation comparisonOperation(char16_t c)
{
    switch (c) {
    case u'>':
        return Greater;
    case u'<':
        return Less;
    case u'=':
        return Equal;
    case LessOrEqualSign:
        return LessOrEqual;
    case GreaterOrEqualSign:
        return GreaterOrEqual;
    default:
        return NotEqual;
    }
}

bool compare(quint8 operation, long double a, long double b)
{
    switch (operation) {
    case Greater:
        return a > b;
    case Less:
        return a < b;
    case Equal:
        return a == b;
    case LessOrEqual:
        return a <= b;
    case GreaterOrEqual:
        return a >= b;
    default:
        return a != b;
    }
}
} // namespace

Truth evaluateLogical(QStringView text)
{
    Truth truth;
    const qsizetype n = text.size();
    const LevelIndex levels(text, logicalClass, 4);
    // Positions of pieces are reported in typed characters: the extended length of all that precedes.
    std::vector<qsizetype> typedBefore(size_t(n) + 1);
    std::vector<qsizetype> signsBefore(size_t(n) + 1);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        typedBefore[size_t(i) + 1] = typedBefore[size_t(i)] + 1 + removedBy(c);
        signsBefore[size_t(i) + 1] = signsBefore[size_t(i)] + (isLogicalSign(c) ? 1 : 0);
    }

    std::vector<quint8> operations;
    std::vector<long double> constants;

    struct Task
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool isOperation = false;
        quint8 operation = 0;
    };
    std::vector<Task> tasks{{0, n}};
    const auto fail = [&](quint8 code, qsizetype position) {
        truth.mistake = {code, position};
        return truth;
    };

    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        if (task.isOperation) {
            operations.push_back(task.operation);
            continue;
        }
        const qsizetype begin = task.begin;
        const qsizetype end = task.end;

        // The loosest sign splits first: "ИЛИ", then "И", then "НЕ", then the comparisons.
        int cls = OrClass;
        qsizetype split = -1;
        for (; cls <= ComparisonClass; ++cls) {
            split = levels.rightmost(cls, begin, end);
            if (split >= 0)
                break;
        }
        if (split >= 0) {
            // Last in, first out: the left part is compiled first, the operation emitted last.
            switch (cls) {
            case OrClass:
            case AndClass:
                tasks.push_back({0, 0, true, quint8(cls == OrClass ? Or : And)});
                tasks.push_back({split + 1, end});
                tasks.push_back({begin, split});
                break;
            case NotClass:
                // Whatever stands before the sign is ignored.
                tasks.push_back({0, 0, true, Not});
                tasks.push_back({split + 1, end});
                break;
            default:
                tasks.push_back({0, 0, true, comparisonOperation(text[split].unicode())});
                tasks.push_back({split + 1, end});
                tasks.push_back({begin, split});
                break;
            }
            continue;
        }

        if (signsBefore[size_t(end)] > signsBefore[size_t(begin)]) {
            if (end - begin >= 2 && text[begin] == u'(' && text[end - 1] == u')') {
                tasks.push_back({begin + 1, end - 1});
                continue;
            }
            return fail(Formula::WrongStructure, typedBefore[size_t(end)]);
        }

        // Operands are evaluated now, in textual order; the run takes them in that order.
        const Number operand = evaluateArithmetic(text.sliced(begin, end - begin));
        if (operand.mistake.code != 0)
            return fail(operand.mistake.code, typedBefore[size_t(begin)] + operand.mistake.position);
        constants.push_back(operand.value);
    }

    // "НЕ" in parentheses inside a comparison operand, as in "(НЕ 1)<2", passes the structure check and
    // negates whatever the stack holds: the value of an earlier comparison, or nothing at all. The first
    // is a result like any other; the second leaves no value to work on, and the formula is refused.
    const auto malformed = [&] { return fail(Formula::WrongStructure, typedBefore[size_t(n)]); };
    std::vector<char> stack;
    size_t nextConstant = 0;
    for (const quint8 operation : operations) {
        switch (operation) {
        case Or:
        case And: {
            if (stack.size() < 2)
                return malformed();
            const bool b = stack.back();
            stack.pop_back();
            stack.back() = operation == Or ? (stack.back() || b) : (stack.back() && b);
            break;
        }
        case Not:
            if (stack.empty())
                return malformed();
            stack.back() = !stack.back();
            break;
        default:
            if (nextConstant + 2 > constants.size())
                return malformed();
            stack.push_back(compare(operation, constants[nextConstant], constants[nextConstant + 1]));
            nextConstant += 2;
            break;
        }
    }
    if (stack.size() != 1)
        return malformed();
    truth.value = stack.back();
    return truth;
}

} // namespace FormulaSteps
