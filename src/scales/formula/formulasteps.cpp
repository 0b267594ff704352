#include "scales/formula/formulasteps.h"

#include "scales/formula/formula.h"
#include "scales/formula/userfunctions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <compare>
#include <limits>
#include <string>
#include <vector>

namespace FormulaSteps {
namespace {

enum Operation : quint8 {
    PushConstant = 0,
    Subtract = 1,
    Add = 2,
    Multiply = 3,
    Divide = 4,
    ApplyFunction = 5,
    Or = 6,
    And = 7,
    Not = 8,
    Greater = 9,
    Less = 10,
    Equal = 11,
    LessOrEqual = 12,
    GreaterOrEqual = 13,
    NotEqual = 14,
};

// Signs of the prepared text.
constexpr char16_t AndSign = u'&';
constexpr char16_t OrSign = u'^';
constexpr char16_t NotSign = u'!';
constexpr char16_t LessOrEqualSign = u'$';
constexpr char16_t GreaterOrEqualSign = u'?';
constexpr char16_t NotEqualSign = u'#';

constexpr QStringView AndWord = u"И";
constexpr QStringView OrWord = u"ИЛИ";
constexpr QStringView NotWord = u"НЕ";

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isComparisonSign(char16_t c)
{
    switch (c) {
    case u'<':
    case u'>':
    case u'=':
    case LessOrEqualSign:
    case GreaterOrEqualSign:
    case NotEqualSign:
        return true;
    default:
        return false;
    }
}

bool isLogicalSign(char16_t c)
{
    return c == AndSign || c == OrSign || c == NotSign || isComparisonSign(c);
}

// How many typed non-blank characters a sign of the prepared text stands for, beyond itself.
qsizetype removedBy(char16_t c)
{
    switch (c) {
    case NotSign:
    case NotEqualSign:
    case LessOrEqualSign:
    case GreaterOrEqualSign:
        return 1;
    case OrSign:
        return 2;
    default:
        return 0;
    }
}

// Answers "the rightmost sign of a class standing outside every bracket of the piece" in logarithmic
// time. Scanning back from the piece's end, a sign at i stands at depth 0 exactly when the bracket
// balance before i equals the balance at the end. Scanning each piece afresh would make a deep nest of
// parentheses cost the square of its length.
class LevelIndex
{
public:
    using Classifier = int (*)(char16_t);

    LevelIndex(QStringView text, Classifier classOf, int classCount)
        : m_balance(size_t(text.size()) + 1), m_signs(size_t(classCount))
    {
        Balance balance;
        for (qsizetype i = 0; i < text.size(); ++i) {
            m_balance[size_t(i)] = balance;
            const char16_t c = text[i].unicode();
            if (const int cls = classOf(c); cls >= 0)
                m_signs[size_t(cls)].push_back({balance, i});
            switch (c) {
            case u')':
                ++balance.parentheses;
                break;
            case u'(':
                --balance.parentheses;
                break;
            case u'}':
                ++balance.braces;
                break;
            case u'{':
                --balance.braces;
                break;
            default:
                break;
            }
        }
        m_balance.back() = balance;
        for (std::vector<Sign>& signs : m_signs)
            std::sort(signs.begin(), signs.end());
    }

    // -1 when the piece [begin, end) holds no such sign at depth 0.
    qsizetype rightmost(int cls, qsizetype begin, qsizetype end) const
    {
        const std::vector<Sign>& signs = m_signs[size_t(cls)];
        const Sign probe{m_balance[size_t(end)], end};
        auto it = std::lower_bound(signs.begin(), signs.end(), probe);
        if (it == signs.begin())
            return -1;
        --it;
        if (it->balance != probe.balance || it->index < begin)
            return -1;
        return it->index;
    }

private:
    struct Balance
    {
        qsizetype parentheses = 0;
        qsizetype braces = 0;
        auto operator<=>(const Balance&) const = default;
    };
    struct Sign
    {
        Balance balance;
        qsizetype index = 0;
        auto operator<=>(const Sign&) const = default;
    };

    std::vector<Balance> m_balance;
    std::vector<std::vector<Sign>> m_signs;
};

// Writes a text one character at a time into room reserved ahead: QString::append() would cost a
// call for every character.
class Writer
{
public:
    Writer(QString& text, qsizetype expected) : m_text(text)
    {
        m_text.resize(std::max<qsizetype>(expected, 16));
    }

    void put(QChar c)
    {
        if (m_size == m_text.size())
            m_text.resize(2 * m_size);
        m_text.data()[m_size++] = c;
    }
    void put(QStringView text)
    {
        for (const QChar c : text)
            put(c);
    }
    qsizetype size() const { return m_size; }
    QStringView written() const { return QStringView(m_text.constData(), m_size); }
    // Cuts the text to what was written; call before it is handed over.
    void finish() { m_text.truncate(m_size); }

private:
    QString& m_text;
    qsizetype m_size = 0;
};

// ---- Arithmetic -------------------------------------------------------------------------------------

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

// ---- Logical ----------------------------------------------------------------------------------------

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
            if (!buffer.isEmpty() && (buffer == AndWord || buffer == OrWord || buffer == NotWord)) {
                output.put(buffer == AndWord ? AndSign : buffer == OrWord ? OrSign : NotSign);
                prepared.logical = true;
                buffer.clear();
            }
            // A blank inside the text keeps the buffer: what it separated joins up.
            if (c != u' ' || finalBlank) {
                output.put(buffer);
                if (c != u' ')
                    output.put(QChar(c));
                buffer.clear();
            }
            break;
        case u'<':
            output.put(buffer);
            buffer = QStringLiteral("<");
            prepared.logical = true;
            break;
        case u'>':
            prepared.logical = true;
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

Mistake checkStructure(QStringView prepared)
{
    bool comparisonSeen = false;
    bool operandSeen = false;
    qsizetype typed = 0;
    for (const QChar ch : prepared) {
        const char16_t c = ch.unicode();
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
