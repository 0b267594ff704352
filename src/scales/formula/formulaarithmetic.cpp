// Checking and evaluating arithmetic: in one pass where only operators stand between operands,
// by splitting otherwise.
#include "scales/formula/formulasteps.h"

#include "scales/formula/formula.h"
#include "scales/formula/formulashared.h"
#include "scales/formula/userfunctions.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace FormulaSteps {
namespace {

enum ArithmeticClass { Additive, Multiplicative };

int arithmeticClass(char16_t c)
{
    switch (c) {
    case u'+':
    case u'-':
        return Additive;
    case u'*':
    case u'/':
        return Multiplicative;
    default:
        return -1;
    }
}

Operation arithmeticOperation(char16_t c)
{
    switch (c) {
    case u'+':
        return Add;
    case u'-':
        return Subtract;
    case u'*':
        return Multiply;
    default:
        return Divide;
    }
}

// Tells in constant time whether a piece of rewritten text is a number that converts. Peeling the two
// ends off a long run of digits that does not fit the type must not cost its length at every step.
class NumberIndex
{
public:
    explicit NumberIndex(QStringView text)
        : m_text(text), m_pointsBefore(size_t(text.size()) + 1), m_numberEnd(size_t(text.size()) + 1),
          m_digitsEnd(size_t(text.size()) + 1), m_zerosEnd(size_t(text.size()) + 1)
    {
        const qsizetype n = text.size();
        m_numberEnd[size_t(n)] = m_digitsEnd[size_t(n)] = m_zerosEnd[size_t(n)] = n;
        for (qsizetype i = n - 1; i >= 0; --i) {
            const char16_t c = text[i].unicode();
            m_numberEnd[size_t(i)] = isDigit(c) || c == u'.' ? m_numberEnd[size_t(i) + 1] : i;
            m_digitsEnd[size_t(i)] = isDigit(c) ? m_digitsEnd[size_t(i) + 1] : i;
            m_zerosEnd[size_t(i)] = c == u'0' ? m_zerosEnd[size_t(i) + 1] : i;
        }
        for (qsizetype i = 0; i < n; ++i)
            m_pointsBefore[size_t(i) + 1] = m_pointsBefore[size_t(i)] + (text[i] == u'.' ? 1 : 0);
    }

    // Digits with at most one "." (at either end too), within the range of the type. A value too
    // small for the type reads as 0.
    bool convert(qsizetype begin, qsizetype end, long double& value) const
    {
        if (begin >= end || m_numberEnd[size_t(begin)] < end)
            return false;
        const qsizetype points = m_pointsBefore[size_t(end)] - m_pointsBefore[size_t(begin)];
        if (points > 1 || end - begin - points < 1)
            return false;
        const qsizetype integerEnd = std::min(m_digitsEnd[size_t(begin)], end);
        const qsizetype significant = integerEnd - std::min(m_zerosEnd[size_t(begin)], integerEnd);
        if (significant > std::numeric_limits<long double>::max_exponent10 + 1)
            return false;

        std::string digits;
        digits.reserve(size_t(end - begin) + 1);
        if (m_text[begin] == u'.')
            digits.push_back('0');
        for (qsizetype i = begin; i < end; ++i)
            digits.push_back(char(m_text[i].unicode()));
        if (digits.back() == '.')
            digits.pop_back();
        long double parsed = 0;
        const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
        if (ec == std::errc::result_out_of_range) {
            if (significant > 0)
                return false;
            parsed = 0;
        } else if (ec != std::errc() || ptr != digits.data() + digits.size()) {
            return false;
        }
        value = parsed;
        return true;
    }

private:
    QStringView m_text;
    std::vector<qsizetype> m_pointsBefore;
    std::vector<qsizetype> m_numberEnd;
    std::vector<qsizetype> m_digitsEnd;
    std::vector<qsizetype> m_zerosEnd;
};

struct ArithmeticProgram
{
    std::vector<quint8> operations;
    std::vector<long double> constants;
    std::vector<UserFunction> functions;
};

// The rightmost operator of the lowest level splits a piece, so operators of one level group from the
// left. Work goes through an explicit list rather than recursion: nesting depth is the user's to choose.
void compileArithmetic(QStringView text, ArithmeticProgram& program)
{
    const LevelIndex levels(text, arithmeticClass, 2);
    const NumberIndex numbers(text);

    struct Task
    {
        qsizetype begin = 0;
        qsizetype end = 0;
        bool isOperation = false;
        quint8 operation = 0;
        UserFunction function = nullptr;
    };
    std::vector<Task> tasks{{0, text.size()}};
    while (!tasks.empty()) {
        const Task task = tasks.back();
        tasks.pop_back();
        if (task.isOperation) {
            if (task.operation == ApplyFunction)
                program.functions.push_back(task.function);
            program.operations.push_back(task.operation);
            continue;
        }

        const qsizetype begin = task.begin;
        const qsizetype end = task.end;
        qsizetype split = levels.rightmost(Additive, begin, end);
        if (split < 0)
            split = levels.rightmost(Multiplicative, begin, end);
        if (split >= 0) {
            // Last in, first out: the left part is compiled first, the operation emitted last.
            tasks.push_back({0, 0, true, arithmeticOperation(text[split].unicode())});
            tasks.push_back({split + 1, end});
            tasks.push_back({begin, split});
            continue;
        }

        long double value = 0;
        if (begin >= end || numbers.convert(begin, end, value)) {
            program.constants.push_back(value);
            program.operations.push_back(PushConstant);
            continue;
        }

        if (text[begin] == u'{') {
            qsizetype open = begin + 1;
            while (open < end && text[open] != u'(')
                ++open;
            // Null when peeling a stray bracket has cut into a call: the run reports it if it gets there.
            const UserFunction function = findUserFunction(text.sliced(begin + 1, open - begin - 1));
            const qsizetype argumentBegin = std::min(open + 1, end);
            const qsizetype argumentEnd = std::max(argumentBegin, end - 2);
            tasks.push_back({0, 0, true, ApplyFunction, function});
            tasks.push_back({argumentBegin, argumentEnd});
            continue;
        }

        // A parenthesised piece.
        tasks.push_back({begin + 1, std::max(begin + 1, end - 1)});
    }
}

enum class RunResult { Done, Failed, NoFunction };

// Division and functions are guarded, and so is every other overflow: no infinity ever becomes a value.
RunResult runArithmetic(const ArithmeticProgram& program, long double& result)
{
    std::vector<long double> stack;
    size_t nextConstant = 0;
    size_t nextFunction = 0;
    for (const quint8 operation : program.operations) {
        switch (operation) {
        case PushConstant:
            stack.push_back(program.constants[nextConstant++]);
            break;
        case ApplyFunction: {
            const UserFunction function = program.functions[nextFunction++];
            if (!function)
                return RunResult::NoFunction;
            long double& top = stack.back();
            top = function(top);
            if (!std::isfinite(top))
                return RunResult::Failed;
            break;
        }
        default: {
            const long double b = stack.back();
            stack.pop_back();
            long double& a = stack.back();
            switch (operation) {
            case Subtract:
                a -= b;
                break;
            case Add:
                a += b;
                break;
            case Multiply:
                a *= b;
                break;
            default:
                if (b == 0)
                    return RunResult::Failed;
                a /= b;
                break;
            }
            if (!std::isfinite(a))
                return RunResult::Failed;
            break;
        }
        }
    }
    // Every piece pushes exactly one value, so the stack holds one now.
    result = stack.front();
    return RunResult::Done;
}

// Texts in which only operators stand between operands are evaluated in one pass, without the
// splitting: it is what ordinary formulas are, and what keeps a long one linear in its length.

// An operand right after a closing bracket: "(1)(2)", "()5", "{SIN()}{ПИ()}", "(1)0.5". The check lets
// such texts through; only the splitting gives them their meaning.
bool hasJuxtaposedOperands(QStringView text)
{
    for (qsizetype i = 1; i < text.size(); ++i) {
        const char16_t before = text[i - 1].unicode();
        const char16_t c = text[i].unicode();
        if ((before == u')' || before == u'}') && (isDigit(c) || c == u'(' || c == u'{'))
            return true;
    }
    return false;
}

// Powers of ten held exactly by the type: 5^27 still fits its 64-bit significand.
constexpr int kExactPowers = 28;
constexpr std::array<long double, kExactPowers> exactPowersOfTen()
{
    std::array<long double, kExactPowers> powers{};
    long double power = 1;
    for (long double& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}
constexpr std::array<long double, kExactPowers> kPowersOfTen = exactPowersOfTen();

// What NumberIndex::convert() answers for a piece of digits holding at most one ".": the digits as a
// decimal number, false when it does not fit the type.
bool convertDigits(QStringView piece, long double& value)
{
    qsizetype point = -1;
    quint64 whole = 0;
    qsizetype digits = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        if (piece[i] == u'.') {
            point = i;
            continue;
        }
        whole = whole * 10 + (piece[i].unicode() - u'0');
        ++digits;
    }
    if (digits == 0)
        return false;
    // Up to 19 digits are an exact integer, and a power of ten up to 10^27 is exact: one division,
    // rounded once, gives the nearest value as the full conversion does.
    const qsizetype decimals = point < 0 ? 0 : piece.size() - 1 - point;
    if (digits <= 19 && decimals < kExactPowers) {
        value = decimals == 0 ? static_cast<long double>(whole)
                              : static_cast<long double>(whole) / kPowersOfTen[size_t(decimals)];
        return true;
    }

    qsizetype significant = 0;
    for (qsizetype i = 0; i < (point < 0 ? piece.size() : point); ++i) {
        if (significant > 0 || piece[i] != u'0')
            ++significant;
    }
    if (significant > std::numeric_limits<long double>::max_exponent10 + 1)
        return false;
    std::string text;
    text.reserve(size_t(piece.size()) + 1);
    if (piece.front() == u'.')
        text.push_back('0');
    for (const QChar c : piece)
        text.push_back(char(c.unicode()));
    if (text.back() == '.')
        text.pop_back();
    long double parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (ec == std::errc::result_out_of_range) {
        if (significant > 0)
            return false;
        parsed = 0;
    } else if (ec != std::errc() || ptr != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

// A number too long for the type is read as the splitting reads it: both its ends peeled off, one
// character at a time, until what is left converts; nothing left reads as 0. Only a try that can
// succeed reads the digits, so that a long run of them costs about its length.
long double numberValue(QStringView number, qsizetype point)
{
    constexpr qsizetype kMostWholeDigits = std::numeric_limits<long double>::max_exponent10 + 1;
    qsizetype begin = 0;
    qsizetype end = number.size();
    qsizetype firstNonZero = 0;
    while (begin < end) {
        firstNonZero = std::max(firstNonZero, begin);
        while (firstNonZero < end && number[firstNonZero] == u'0')
            ++firstNonZero;
        const qsizetype wholeEnd = point >= begin && point < end ? point : end;
        long double value = 0;
        if (wholeEnd - std::min(firstNonZero, wholeEnd) <= kMostWholeDigits &&
            convertDigits(number.sliced(begin, end - begin), value))
            return value;
        end = std::max(begin + 1, end - 1);
        ++begin;
    }
    return 0;
}

enum class OnePass { Done, Failed, Irregular };

// Values and pending operators on two stacks; an operator is applied as soon as one of no higher
// level follows it. For these texts that is the tree the splitting builds, its operations run in
// the same order, with the same checks.
OnePass evaluateInOnePass(QStringView text, long double& result)
{
    enum Kind : quint8 { Open, Call, Sum, Difference, Product, Quotient };
    struct Pending
    {
        Kind kind;
        UserFunction function = nullptr;
    };
    const auto level = [](Kind kind) { return kind >= Product ? 2 : kind >= Sum ? 1 : 0; };

    std::vector<long double> values;
    std::vector<Pending> pending;
    const auto reduce = [&](int lowest) {
        while (!pending.empty() && level(pending.back().kind) >= std::max(lowest, 1)) {
            const Kind kind = pending.back().kind;
            pending.pop_back();
            const long double b = values.back();
            values.pop_back();
            long double& a = values.back();
            switch (kind) {
            case Sum:
                a += b;
                break;
            case Difference:
                a -= b;
                break;
            case Product:
                a *= b;
                break;
            default:
                if (b == 0)
                    return false;
                a /= b;
                break;
            }
            if (!std::isfinite(a))
                return false;
        }
        return true;
    };

    const qsizetype n = text.size();
    bool operandNext = true;
    bool expressionStart = true; // at the start, or after "(" or a call's "("
    qsizetype i = 0;
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (operandNext) {
            if (isDigit(c)) {
                qsizetype end = i + 1;
                qsizetype point = -1;
                for (; end < n && (isDigit(text[end].unicode()) || text[end] == u'.'); ++end) {
                    if (text[end] == u'.') {
                        if (point >= 0)
                            return OnePass::Irregular;
                        point = end - i;
                    }
                }
                values.push_back(numberValue(text.sliced(i, end - i), point));
                i = end;
                operandNext = expressionStart = false;
            } else if (c == u'(') {
                pending.push_back({Open});
                ++i;
                expressionStart = true;
            } else if (c == u'{') {
                const qsizetype open = text.indexOf(u'(', i + 1);
                const UserFunction function =
                    open < 0 ? nullptr : findUserFunction(text.sliced(i + 1, open - i - 1));
                if (!function)
                    return OnePass::Irregular;
                pending.push_back({Call, function});
                i = open + 1;
                expressionStart = true;
            } else if (expressionStart && (c == u'-' || c == u')')) {
                // Nothing before a leading minus, or between "(" and ")": 0.
                values.push_back(0);
                operandNext = expressionStart = false;
            } else {
                return OnePass::Irregular;
            }
            continue;
        }
        switch (c) {
        case u'+':
        case u'-':
        case u'*':
        case u'/': {
            const Kind kind = c == u'+' ? Sum : c == u'-' ? Difference : c == u'*' ? Product : Quotient;
            if (!reduce(level(kind)))
                return OnePass::Failed;
            pending.push_back({kind});
            operandNext = true;
            ++i;
            break;
        }
        case u')': {
            if (!reduce(1))
                return OnePass::Failed;
            if (pending.empty())
                return OnePass::Irregular;
            const Pending bracket = pending.back();
            pending.pop_back();
            ++i;
            if (bracket.kind == Call) {
                if (i == n || text[i] != u'}')
                    return OnePass::Irregular;
                ++i;
                long double& top = values.back();
                top = bracket.function(top);
                if (!std::isfinite(top))
                    return OnePass::Failed;
            }
            break;
        }
        default:
            return OnePass::Irregular;
        }
    }
    if (operandNext) {
        if (!expressionStart)
            return OnePass::Irregular;
        values.push_back(0); // the empty text
    }
    if (!reduce(1))
        return OnePass::Failed;
    if (!pending.empty() || values.size() != 1)
        return OnePass::Irregular;
    result = values.back();
    return OnePass::Done;
}

} // namespace

Rewritten checkArithmetic(QStringView piece)
{
    Rewritten rewritten;
    Writer output(rewritten.text, piece.size() + piece.size() / 2 + 4);

    bool inNumber = false;
    bool inName = false;
    bool afterOperator = false;
    bool atStart = true;
    bool pointSeen = false;
    bool closePending = false;
    qsizetype depth = 0;
    // Parentheses open inside each open call, innermost last.
    std::vector<qsizetype> calls;
    qsizetype nameStart = 0;

    const auto nameKnown = [&] { return findUserFunction(output.written().sliced(nameStart)) != nullptr; };
    const auto closeName = [&](quint8& code) {
        const bool known = nameKnown();
        output.put(u"()}");
        if (!known)
            code = Formula::UnknownFunction;
    };

    for (qsizetype i = 0; i < piece.size(); ++i) {
        char16_t c = piece[i].unicode();
        // Conditions are tested in order; a later one overrides the code of an earlier one.
        quint8 code = 0;
        switch (c) {
        case u'(':
            ++depth;
            if (!calls.empty() && !inName)
                ++calls.back();
            if (inNumber)
                code = Formula::MissingOperator;
            if (inName) {
                if (!nameKnown())
                    code = Formula::UnknownFunction;
                calls.push_back(1);
            }
            afterOperator = false;
            atStart = true;
            inName = false;
            break;
        case u')':
            if (inName)
                closeName(code);
            --depth;
            if (!calls.empty())
                --calls.back();
            if (depth < 0)
                code = Formula::LostParenthesis;
            if (afterOperator)
                code = Formula::MissingNumber;
            if (!calls.empty() && calls.back() == 0) {
                calls.pop_back();
                closePending = true;
            }
            inName = false;
            inNumber = false;
            break;
        case u'+':
        case u'-':
        case u'*':
        case u'/':
            if (atStart && c != u'-')
                code = Formula::MissingNumber;
            if (inName) {
                closeName(code);
                inName = false;
            }
            if (afterOperator)
                code = Formula::MissingNumber;
            afterOperator = true;
            inNumber = false;
            break;
        case u',':
        case u'.':
            if (inName)
                code = Formula::UnknownFunction;
            if (!inNumber) {
                output.put(u'0');
                pointSeen = false;
            }
            if (pointSeen)
                code = Formula::MalformedNumber;
            inNumber = true;
            pointSeen = true;
            c = u'.';
            break;
        default:
            if (isDigit(c)) {
                if (!inName) {
                    if (!inNumber && !atStart && !afterOperator)
                        code = Formula::MissingOperator;
                    if (!inNumber)
                        pointSeen = false;
                    inNumber = true;
                    afterOperator = false;
                    atStart = false;
                }
            } else {
                const bool wasInName = inName;
                if (!inName) {
                    output.put(u'{');
                    nameStart = output.size();
                }
                if (inNumber)
                    code = Formula::MissingOperator;
                if (!wasInName && !atStart && !afterOperator)
                    code = Formula::MissingOperator;
                inName = true;
                afterOperator = false;
                atStart = false;
            }
            break;
        }
        if (code != 0) {
            rewritten.mistake = {code, i + 1};
            output.finish();
            return rewritten;
        }
        output.put(QChar(c));
        if (closePending) {
            closePending = false;
            output.put(u'}');
        }
    }

    quint8 code = 0;
    if (inName)
        closeName(code);
    if (afterOperator)
        code = Formula::MissingNumber;
    if (depth != 0 && code == 0)
        code = Formula::LostParenthesis;
    if (code != 0)
        rewritten.mistake = {code, piece.size()};
    output.finish();
    return rewritten;
}
namespace {

// The compilation and run of a rewritten text by splitting; pieceSize places a call the peeling
// has cut into, which is found only when run.
Number evaluateRewrittenBySplitting(QStringView rewritten, qsizetype pieceSize)
{
    Number number;
    ArithmeticProgram program;
    compileArithmetic(rewritten, program);
    long double value = 0;
    switch (runArithmetic(program, value)) {
    case RunResult::Done:
        number.value = value;
        break;
    case RunResult::Failed:
        number.mistake = {Formula::RunFailed, 0};
        break;
    case RunResult::NoFunction:
        number.mistake = {Formula::UnknownFunction, pieceSize};
        break;
    }
    return number;
}

} // namespace

Number evaluateArithmetic(QStringView piece)
{
    Number number;
    const Rewritten rewritten = checkArithmetic(piece);
    if (rewritten.mistake.code != 0) {
        number.mistake = rewritten.mistake;
        return number;
    }
    if (!hasJuxtaposedOperands(rewritten.text)) {
        long double value = 0;
        switch (evaluateInOnePass(rewritten.text, value)) {
        case OnePass::Done:
            number.value = value;
            return number;
        case OnePass::Failed:
            number.mistake = {Formula::RunFailed, 0};
            return number;
        case OnePass::Irregular:
            break;
        }
    }
    return evaluateRewrittenBySplitting(rewritten.text, piece.size());
}

Number evaluateArithmeticBySplitting(QStringView piece)
{
    const Rewritten rewritten = checkArithmetic(piece);
    if (rewritten.mistake.code != 0) {
        Number number;
        number.mistake = rewritten.mistake;
        return number;
    }
    return evaluateRewrittenBySplitting(rewritten.text, piece.size());
}

} // namespace FormulaSteps
