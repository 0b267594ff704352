#pragma once

// What the formula steps share: the operations and signs of the prepared text, and the helpers
// that find a piece's operators and write rewritten text.

#include <QString>
#include <QStringView>

#include <algorithm>
#include <compare>
#include <vector>

namespace FormulaSteps {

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
inline constexpr char16_t AndSign = u'&';
inline constexpr char16_t OrSign = u'^';
inline constexpr char16_t NotSign = u'!';
inline constexpr char16_t LessOrEqualSign = u'$';
inline constexpr char16_t GreaterOrEqualSign = u'?';
inline constexpr char16_t NotEqualSign = u'#';

inline constexpr QStringView AndWord = u"И";
inline constexpr QStringView OrWord = u"ИЛИ";
inline constexpr QStringView NotWord = u"НЕ";

inline bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

inline bool isComparisonSign(char16_t c)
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

inline bool isLogicalSign(char16_t c)
{
    return c == AndSign || c == OrSign || c == NotSign || isComparisonSign(c);
}

// How many typed non-blank characters a sign of the prepared text stands for, beyond itself.
inline qsizetype removedBy(char16_t c)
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

} // namespace FormulaSteps
