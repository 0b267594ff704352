// The formula evaluator: codes, positions and values of whole formulas, the rewritten arithmetic text,
// what an assignment keeps of the previous one, the built-in functions and the messages.
#include "scales/formula/formula.h"
#include "scales/formula/formulasteps.h"
#include "scales/formula/userfunctions.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

// Registering long double as a metatype lets the data tables below hold it in columns and fetch it
// with QFETCH; without this line those columns do not compile.
Q_DECLARE_METATYPE(long double)

namespace {

constexpr long double pi = std::numbers::pi_v<long double>;

QString number(long double value)
{
    // The value is narrowed to double only for the text of failure messages, so digits beyond
    // double's precision are lost there, while the comparisons themselves stay in long double.
    return QString::number(double(value), 'g', 17);
}

void addNumber(const char* name, const QString& formula, long double value)
{
    // A numeric row expects no mistake (code 0, position 0) and a non-boolean formula; the truth
    // column is unused and set to false.
    QTest::newRow(name) << formula << 0 << 0 << false << value << false;
}

void addTruth(const char* name, const QString& formula, bool truth)
{
    // A boolean row expects no mistake; the value column is unused and set to 0.
    QTest::newRow(name) << formula << 0 << 0 << true << 0.0L << truth;
}

// The logical flag says which kind the evaluator must report even though the formula is rejected;
// the value and truth columns are not checked for such rows.
void addMistake(const char* name, const QString& formula, int code, int position, bool logical = false)
{
    QTest::newRow(name) << formula << code << position << logical << 0.0L << false;
}

} // namespace

class TestFormula : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void evaluates_data();
    void evaluates();
    void rewritesArithmetic_data();
    void rewritesArithmetic();
    void keepsResultsOfTheOtherKindAndAfterRejection();
    void computesInExtendedPrecision();
    void deepNestingAndLongTexts_data();
    void deepNestingAndLongTexts();
    void onePassAgreesWithSplitting();
    void builtInFunctions_data();
    void builtInFunctions();
    void messages_data();
    void messages();
};

namespace {

/// The columns of every table of formulas and their outcome.
void addOutcomeColumns()
{
    // The order here must match the order in which addNumber, addTruth and addMistake stream their
    // six values into each row.
    QTest::addColumn<QString>("formula");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("logical");
    QTest::addColumn<long double>("value");
    QTest::addColumn<bool>("truth");
}

} // namespace

void TestFormula::evaluates_data()
{
    addOutcomeColumns();

    // Empty and blank-only texts are valid and give 0, not a missing-number mistake.
    addNumber("empty", QString(), 0);
    addNumber("blanks only", QStringLiteral("   "), 0);
    addNumber("product binds tighter", QStringLiteral("2+3*4"), 14);
    addNumber("minus groups from the left", QStringLiteral("8-2-1"), 5);
    addNumber("division groups from the left", QStringLiteral("6/2*3"), 9);
    addNumber("leading minus", QStringLiteral("-5+2"), -3);
    addNumber("minus after parenthesis", QStringLiteral("2*(-3)"), -6);
    // A minus is accepted as a sign only at the start or right after an opening bracket; here it
    // counts as a second operator, reported at its own position, 3.
    addMistake("two operators in a row", QStringLiteral("2*-3"), 6, 3);
    addNumber("leading point", QStringLiteral(".5"), 0.5L);
    addNumber("leading comma", QStringLiteral(",5"), 0.5L);
    addNumber("separator at both ends", QStringLiteral("1.5+.5"), 2);
    // Positions are counted from 1: the second separator is the fourth character.
    addMistake("second separator", QStringLiteral("1.2.3"), 3, 4);
    // Blanks are dropped before the number is read, so "1 2" becomes the single number 12.
    addNumber("blank joins digits", QStringLiteral("1 2"), 12);
    addNumber("lower-case function", QStringLiteral("sin(0)"), 0);
    addNumber("mixed-case function", QStringLiteral("Sin(0)"), 0);
    addNumber("Russian function name", QStringLiteral("СИНУС(0)"), 0);
    addNumber("pi alone", QStringLiteral("ПИ"), pi);
    // ПИ gives pi whatever its argument, so "ПИ(5)" equals "ПИ".
    addNumber("pi ignores its argument", QStringLiteral("ПИ(5)"), pi);
    // A name with no brackets after it is still evaluated and gives 0, as SIN(0) does.
    addNumber("function without argument", QStringLiteral("SIN"), 0);
    addNumber("blank joins a name", QStringLiteral("S IN(0)"), 0);
    addMistake("unknown function", QStringLiteral("FOO(1)"), 2, 4);
    // Failures during the run (code 8) report position 0; messages_data shows that code 8 also has
    // no message.
    addMistake("division by zero", QStringLiteral("1/0"), 8, 0);
    addMistake("function outside its domain", QStringLiteral("LN(0)"), 8, 0);
    addMistake("unclosed parenthesis", QStringLiteral("(1+2"), 5, 4);
    addMistake("unopened parenthesis", QStringLiteral("1+2)"), 5, 4);
    // When both an operator before ")" and an unbalanced bracket are present, the missing-number
    // code 6 at the bracket is reported, not the bracket code 5.
    addMistake("operator before closing overrides imbalance", QStringLiteral("1+)"), 6, 3);
    addMistake("number before parenthesis", QStringLiteral("5(2)"), 4, 2);
    addMistake("number after parenthesis", QStringLiteral("(2)5"), 4, 4);
    addMistake("operator at start", QStringLiteral("*5"), 6, 1);
    // Blanks are not removed before positions are counted: "*" is the sixth character of "1 +  *
    // 2".
    addMistake("blanks counted in the position", QStringLiteral("1 +  * 2"), 6, 6);

    addTruth("and between blanks", QStringLiteral("3>2 И 1<2"), true);
    addTruth("not", QStringLiteral("НЕ 3>2"), false);
    addTruth("greater or equal", QStringLiteral("3>=3"), true);
    addTruth("not equal", QStringLiteral("3<>3"), false);
    addTruth("and binds tighter than or", QStringLiteral("1>2 ИЛИ 2>1 И 0>1"), false);
    // For boolean texts, structure mistakes carry code 7 and still mark the formula as boolean.
    addMistake("chained comparison", QStringLiteral("3>2>1"), 7, 4, true);
    addMistake("and without comparisons", QStringLiteral("1 И 2"), 7, 3, true);
    addMistake("equals then greater", QStringLiteral("3 => 3"), 7, 4, true);
    addMistake("comparison inside arithmetic", QStringLiteral("(1>2)+1"), 7, 7, true);
    // Position 9 is the length of the whole text, so the three-letter word counts as three
    // characters.
    addMistake("or at the end, word counted at its length", QStringLiteral("1>2 ИЛИ 3"), 7, 9, true);
    addMistake("forbidden character", QStringLiteral("1&2"), 1, 2);
    addMistake("failed run in a left operand", QStringLiteral("1/0>1"), 8, 0, true);
    // A run failure in the right operand reports position 2, unlike the left operand, which
    // reports 0.
    addMistake("failed run in a right operand", QStringLiteral("1>1/0"), 8, 2, true);

    // "НЕ" inside a comparison operand negates what the stack holds; with nothing there, the run of the
    // compiled program would fail.
    addTruth("negation in an operand acts on the value before it", QStringLiteral("1<2 И (НЕ 3)<4"), false);
    // Position 8 is the length of "(НЕ 1)<2", one past its first character count.
    addMistake("negation in an operand with nothing before it", QStringLiteral("(НЕ 1)<2"), 7, 8, true);
    // Peeling brackets off "()()" cuts into the call that follows; the run would call no function.
    addMistake("peeled parentheses cut into a call", QStringLiteral("()()SIN"), 2, 7);

    // Past the fixed limits of the original programs: 101 constants, 201 operations, 11 stack entries.
    QStringList terms;
    // The points cycle through 0 to 5; for example, question 1 gives 7 % 6 = 1 and question 6
    // gives 42 % 6 = 0. The sum is accumulated in the same order as the formula adds them.
    long double sum = 0;
    for (int question = 1; question <= 150; ++question) {
        const int points = (question * 7) % 6;
        terms << QString::number(points);
        sum += points;
    }
    addNumber("150-term sum", terms.join(u'+'), sum);

    // This builds "1-(2-(...-(29-(30))...))", and the expected value is folded from the inside
    // out: 29-30 = -1, then 28-(-1) = 29, and so on.
    QString nest = QStringLiteral("30");
    long double nestValue = 30;
    for (int k = 29; k >= 1; --k) {
        nest = QString::number(k) + QStringLiteral("-(") + nest + u')';
        nestValue = k - nestValue;
    }
    addNumber("30-deep parentheses on the right", nest, nestValue);

    QStringList comparisons;
    for (int k = 1; k <= 150; ++k)
        comparisons << QStringLiteral("%1<%2").arg(k).arg(k + 1);
    // Every comparison k<k+1 holds, so the conjunction is true; replacing only the last one with a
    // false comparison must make the whole text false.
    addTruth("150 comparisons", comparisons.join(QStringLiteral(" И ")), true);
    comparisons.last() = QStringLiteral("151<150");
    addTruth("150 comparisons, the last false", comparisons.join(QStringLiteral(" И ")), false);
}

void TestFormula::evaluates()
{
    QFETCH(QString, formula);
    QFETCH(int, code);
    QFETCH(int, position);
    QFETCH(bool, logical);
    QFETCH(long double, value);
    QFETCH(bool, truth);

    // A fresh Formula for each row keeps results from earlier rows from leaking in, which
    // keepsResultsOfTheOtherKindAndAfterRejection shows would otherwise happen.
    Formula f;
    f.setText(formula);
    // The text is kept exactly as given, blanks and case included.
    QCOMPARE(f.text(), formula);
    QCOMPARE(int(f.mistakeCode()), code);
    QCOMPARE(int(f.mistakePosition()), position);
    QCOMPARE(f.isBoolean(), logical);
    // Only the result of the reported kind is compared; the other kind's result may still hold an
    // old value. Numbers must match exactly, with no tolerance.
    if (logical)
        QCOMPARE(f.boolResult(), truth);
    else
        QVERIFY2(f.floatResult() == value,
                 qPrintable(number(f.floatResult()) + QStringLiteral(" != ") + number(value)));
}

void TestFormula::rewritesArithmetic_data()
{
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("rewritten");

    // The rewritten form wraps each call in braces and gives ПИ an empty pair of brackets; a
    // leading comma becomes "0.".
    QTest::newRow("calls in braces") << QStringLiteral("SIN(ПИ/2)+1") << QStringLiteral("{SIN({ПИ()}/2)}+1");
    QTest::newRow("comma as leading point") << QStringLiteral(",5*2") << QStringLiteral("0.5*2");
}

void TestFormula::rewritesArithmetic()
{
    QFETCH(QString, formula);
    QFETCH(QString, rewritten);

    // checkArithmetic works on the prepared text, not on the raw formula, so preparation must come
    // first.
    const FormulaSteps::Prepared prepared = FormulaSteps::prepare(formula);
    QVERIFY(!prepared.logical);
    const FormulaSteps::Rewritten result = FormulaSteps::checkArithmetic(prepared.text);
    QCOMPARE(int(result.mistake.code), 0);
    QCOMPARE(result.text, rewritten);
}

void TestFormula::keepsResultsOfTheOtherKindAndAfterRejection()
{
    // A new Formula starts with empty text, numeric kind, false and 0 results, and no mistake.
    Formula f;
    QCOMPARE(f.text(), QString());
    QVERIFY(!f.isBoolean());
    QVERIFY(!f.boolResult());
    QVERIFY(f.floatResult() == 0);
    QCOMPARE(int(f.mistakeCode()), 0);
    QCOMPARE(int(f.mistakePosition()), 0);

    f.setText(QStringLiteral("2+3"));
    QVERIFY(f.floatResult() == 5);
    // A boolean assignment leaves the numeric result of the previous formula, 5, untouched.
    f.setText(QStringLiteral("3>2"));
    QVERIFY(f.boolResult());
    QVERIFY(f.floatResult() == 5);

    // Rejected by the structure check and by the preparation: neither result moves.
    f.setText(QStringLiteral("3>2>1"));
    // The structure check already knows the text is boolean, so isBoolean turns true even though
    // nothing is evaluated.
    QCOMPARE(int(f.mistakeCode()), 7);
    QVERIFY(f.isBoolean());
    QVERIFY(f.floatResult() == 5);
    QVERIFY(f.boolResult());
    // The brace is refused by preparation with code 1, before any result is touched.
    f.setText(QStringLiteral("1+{"));
    QCOMPARE(int(f.mistakeCode()), 1);
    QVERIFY(f.floatResult() == 5);
    QVERIFY(f.boolResult());

    // Reaching evaluation resets the result of its own kind only.
    f.setText(QStringLiteral("1/0"));
    // Division by zero reaches evaluation, so the numeric result drops to 0 while the boolean true
    // from "3>2" survives.
    QCOMPARE(int(f.mistakeCode()), 8);
    QVERIFY(f.floatResult() == 0);
    QVERIFY(f.boolResult());
    f.setText(QStringLiteral("4"));
    // An unknown function inside a boolean text is found during boolean evaluation, so the boolean
    // result resets to false while 4 from the previous text stays.
    f.setText(QStringLiteral("1>FOO"));
    QCOMPARE(int(f.mistakeCode()), 2);
    QVERIFY(!f.boolResult());
    QVERIFY(f.floatResult() == 4);
    // A valid text clears both the mistake code and the position left by the previous failure.
    f.setText(QStringLiteral("1"));
    QCOMPARE(int(f.mistakeCode()), 0);
    QCOMPARE(int(f.mistakePosition()), 0);
}

void TestFormula::computesInExtendedPrecision()
{
    Formula f;
    f.setText(QStringLiteral("1/3"));
    // The quotient must be the long double one; the second check can only hold where long double
    // is wider than double.
    QVERIFY(f.floatResult() == 1.0L / 3);
    QVERIFY(f.floatResult() != static_cast<long double>(1.0 / 3));
    f.setText(QStringLiteral("0.1"));
    // The literal is read straight into long double, not rounded through double first.
    QVERIFY(f.floatResult() == 0.1L);
}

void TestFormula::deepNestingAndLongTexts_data()
{
    addOutcomeColumns();

    const int depth = 10000;
    const QString open(depth, u'(');
    const QString close(depth, u')');
    addNumber("10000 parentheses", open + u'7' + close, 7);
    // The text has 10000 + 1 + 9999 = 20000 characters, and the missing bracket is reported at
    // 20000, its last character.
    addMistake("10000 parentheses, one missing", open + u'7' + close.left(depth - 1), 5, 2 * depth);
    // Nested SIN of 0 stays 0 at every level, so any drift from 0 is an evaluation error.
    addNumber("10000 nested calls", QStringLiteral("SIN(").repeated(depth) + u'0' + close, 0);
    addTruth("10000 parentheses around a comparison", open + QStringLiteral("1<2") + close, true);
    // An even number of negations leaves the comparison's true unchanged.
    addTruth("10000 negations", QStringLiteral("НЕ(").repeated(depth) + QStringLiteral("1<2") + close, true);
    // The text has 3 × 25000 + 1 + 25000 = 100001 characters; each of the 25000 levels adds 1 to
    // the innermost 1, giving 25001.
    addNumber("100000 characters nested on the right",
              QStringLiteral("1+(").repeated(25000) + u'1' + QString(25000, u')'), 25001);
    // Long sums as scales over many questions write them, against the sum taken here.
    QStringList points;
    long double sum = 0;
    for (int question = 1; question <= depth; ++question) {
        // The points are (question × 37) % 11, from 0 to 10; for example, question 1 gives 37 % 11
        // = 4.
        points << QString::number((question * 37) % 11);
        sum += (question * 37) % 11;
    }
    addNumber("10000-term sum", points.join(u'+'), sum);
    addNumber("10000-term sum with blanks", points.join(QStringLiteral(" + ")), sum);
    // A trailing "+" is reported one past the end, at the text's length plus one.
    addMistake("10000-term sum, the last number missing", points.join(u'+') + u'+', 6,
               int(points.join(u'+').size()) + 1);
    // A zero divisor in the last term alone fails the whole run, with position 0 as usual for code
    // 8.
    addMistake("10000-term sum, dividing by zero at its end", points.join(u'+') + QStringLiteral("/0"), 8, 0);

    // Each level groups from the left: ((a·b/c) − (d·e/f)) + ...
    QString mixed;
    long double mixedValue = 0;
    for (int k = 1; k <= depth; ++k) {
        // For example, k = 1 gives 2·3/2 = 3, which is added, and k = 4 gives 5·6/2 = 15, which is
        // subtracted. Each product is computed before its division, and the running total is
        // updated left to right, matching the evaluator's grouping and rounding.
        const int a = k % 7 + 1;
        const int b = k % 5 + 2;
        const int c = k % 3 + 1;
        const long double term = static_cast<long double>(a) * b / c;
        const bool minus = k % 4 == 0;
        if (k > 1)
            mixed += minus ? u'-' : u'+';
        mixed += QStringLiteral("%1*%2/%3").arg(a).arg(b).arg(c);
        mixedValue = k == 1 ? term : minus ? mixedValue - term : mixedValue + term;
    }
    addNumber("10000 terms of products and quotients", mixed, mixedValue);

    QString decimals;
    long double decimalsValue = 0;
    for (int k = 1; k <= depth; ++k) {
        decimals += (k > 1 ? QStringLiteral("+") : QString()) +
                    (k % 2 ? QStringLiteral("0,25") : QStringLiteral("1.5"));
        // 0.25 and 1.5 are exact in binary, so the expected 5000 × 0.25 + 5000 × 1.5 = 8750
        // carries no rounding, whichever separator is used.
        decimalsValue += k % 2 ? 0.25L : 1.5L;
    }
    addNumber("10000 decimals", decimals, decimalsValue);

    // Positions clamp rather than wrap.
    addMistake("error past 65535", QStringLiteral("1+").repeated(40000), 6, 65535);
    // The "!" is the 70001st character, reported as 65535.
    addMistake("forbidden character past 65535", QString(70000, u'1') + u'!', 1, 65535);
}

void TestFormula::deepNestingAndLongTexts()
{
    // The rows use the same columns as evaluates_data, so the same checks are reused.
    evaluates();
}

namespace {

// Arithmetic formulas of every shape the check lets through: ordinary ones mostly, now and then an
// operand straight after a bracket, a number too long for the type, or blanks inside.
class FormulaMaker
{
public:
    QString formula()
    {
        QString text = expression(0);
        // One formula in ten gets a blank at a random index from 0 to its length, so the blank may
        // land at either end.
        if (pick(10) == 0)
            text.insert(pick(int(text.size()) + 1), u' ');
        return text;
    }

private:
    // The argument must be positive; the result lies in 0 to n-1.
    int pick(int n) { return int(m_random() % quint32(n)); }

    QString digits(int count)
    {
        QString text;
        for (int i = 0; i < count; ++i)
            text += QChar(u'0' + pick(10));
        return text;
    }

    QString number()
    {
        // Cases 0 to 4 produce unusual numbers; the other seven of twelve produce a plain integer
        // from 0 to 19.
        switch (pick(12)) {
        case 0:
            // The separator is a comma or a point, and it may be followed by no digits at all, as
            // in "12.".
            return digits(1 + pick(3)) + (pick(2) ? u',' : u'.') + digits(pick(4));
        case 1:
            return u'.' + digits(1 + pick(3));
        case 2:
            return digits(18 + pick(6)); // around the width of an exact integer
        case 3:
            // This gives more fractional digits than long double can hold, so reading must round.
            return QStringLiteral("0.") + digits(25 + pick(6));
        case 4:
            if (pick(20) == 0)
                return QString(4930 + pick(8), u'9'); // around the largest number the type holds
            // Leading zeros, as in "0047".
            return QStringLiteral("00") + digits(2);
        default:
            return QString::number(pick(20));
        }
    }

    QString operand(int depth)
    {
        static const QStringList functions{
            QStringLiteral("SIN"),  QStringLiteral("КОСИНУС"), QStringLiteral("LN"),
            QStringLiteral("SQRT"), QStringLiteral("EXP"),     QStringLiteral("TG"),
            QStringLiteral("CTG"),  QStringLiteral("NULL"),    QStringLiteral("ПИ")};
        // Below depth 4 only numbers are produced, which bounds nesting and text length.
        if (depth > 4)
            return number();
        switch (pick(14)) {
        case 0:
        case 1:
            // Two of the fourteen choices open a bracketed subexpression.
            return u'(' + expression(depth + 1) + u')';
        case 2:
            return functions.at(pick(int(functions.size()))) + u'(' + expression(depth + 1) + u')';
        case 3:
            // An empty pair "()" stands as an operand on its own.
            return pick(2) ? QStringLiteral("ПИ") : QStringLiteral("()");
        case 4:
            if (pick(3) == 0) // juxtaposed operands
                return u'(' + expression(depth + 1) + QStringLiteral(")(") + expression(depth + 1) + u')';
            // A minus is placed directly after an opening bracket, where a sign is allowed.
            return QStringLiteral("(-") + expression(depth + 1) + u')';
        default:
            return number();
        }
    }

    QString expression(int depth)
    {
        static const QString operators = QStringLiteral("+-*/");
        // One expression in eight starts with a minus, then has 0 to 3 more operands joined by
        // random operators.
        QString text = pick(8) == 0 ? QStringLiteral("-") : QString();
        text += operand(depth);
        for (int count = pick(4); count > 0; --count)
            text += operators.at(pick(4)) + operand(depth);
        return text;
    }

    // A fixed seed makes every run produce the same 5000 formulas, so a failure can be reproduced.
    std::mt19937 m_random{20261213};
};

} // namespace

void TestFormula::onePassAgreesWithSplitting()
{
    FormulaMaker maker;
    int evaluated = 0;
    for (int i = 0; i < 5000; ++i) {
        const QString formula = maker.formula();
        const FormulaSteps::Prepared prepared = FormulaSteps::prepare(formula);
        QVERIFY(!prepared.logical);
        // Both evaluators get the same prepared text and must agree on the mistake code, its
        // position and the exact value.
        const FormulaSteps::Number fast = FormulaSteps::evaluateArithmetic(prepared.text);
        const FormulaSteps::Number split = FormulaSteps::evaluateArithmeticBySplitting(prepared.text);
        QVERIFY2(fast.mistake.code == split.mistake.code && fast.mistake.position == split.mistake.position &&
                     fast.value == split.value,
                 qPrintable(formula.left(200) + QStringLiteral(": ") + number(fast.value) +
                            QStringLiteral(" != ") + number(split.value)));
        // Only successful evaluations are counted.
        evaluated += fast.mistake.code == 0;
    }
    // Most of them evaluate: the comparison is of values, not only of refusals.
    QVERIFY2(evaluated > 3000, qPrintable(QString::number(evaluated)));
}

void TestFormula::builtInFunctions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<long double>("argument");
    QTest::addColumn<long double>("value");

    // 0.7 lies inside every function's domain; LOG and the square roots use arguments whose
    // results are easy to check.
    const long double x = 0.7L;
    QTest::newRow("СИНУС") << QStringLiteral("СИНУС") << x << std::sin(x);
    QTest::newRow("SIN") << QStringLiteral("SIN") << x << std::sin(x);
    QTest::newRow("КОСИНУС") << QStringLiteral("КОСИНУС") << x << std::cos(x);
    QTest::newRow("COS") << QStringLiteral("COS") << x << std::cos(x);
    QTest::newRow("TG") << QStringLiteral("TG") << x << std::tan(x);
    QTest::newRow("CTG") << QStringLiteral("CTG") << x << 1 / std::tan(x);
    QTest::newRow("LOG") << QStringLiteral("LOG") << 1000.0L << std::log10(1000.0L);
    QTest::newRow("LN") << QStringLiteral("LN") << x << std::log(x);
    QTest::newRow("КОРЕНЬ") << QStringLiteral("КОРЕНЬ") << 2.0L << std::sqrt(2.0L);
    QTest::newRow("SQRT") << QStringLiteral("SQRT") << 2.0L << std::sqrt(2.0L);
    QTest::newRow("ЭКСП") << QStringLiteral("ЭКСП") << x << std::exp(x);
    QTest::newRow("EXP") << QStringLiteral("EXP") << x << std::exp(x);
    // NULL gives 0 for any argument.
    QTest::newRow("NULL") << QStringLiteral("NULL") << x << 0.0L;
    QTest::newRow("ПИ") << QStringLiteral("ПИ") << x << pi;
}

void TestFormula::builtInFunctions()
{
    QFETCH(QString, name);
    QFETCH(long double, argument);
    QFETCH(long double, value);

    // The lookup yields something testable as a boolean, and false when the name is not known.
    const UserFunction function = findUserFunction(name);
    QVERIFY(function);
    // The library's extended functions and the compiler's folding of the expected value may
    // differ in the last bit.
    const long double got = function(argument);
    // The tolerance is relative for values above 1 in magnitude and absolute below that.
    QVERIFY2(std::fabs(got - value) <= 1e-17L * std::max(1.0L, std::fabs(value)),
             qPrintable(QString::number(double(got), 'g', 20)));
    // The lookup is exact: the evaluator upper-cases names before asking.
    QVERIFY(!findUserFunction(name.toLower()));
    // A name with an extra letter is not found, so the match is on the whole name, not a prefix.
    QVERIFY(!findUserFunction(QString(name + u'X')));
}

void TestFormula::messages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    // Code 0 has an empty message, as does code 8, whose runtime failures carry no text.
    QTest::newRow("none") << 0 << QString();
    QTest::newRow("1") << 1 << QStringLiteral("Недопустимый символ!");
    QTest::newRow("2") << 2 << QStringLiteral("Неизвестная функция!");
    QTest::newRow("3") << 3 << QStringLiteral("Неправильно записанное число!");
    QTest::newRow("4") << 4 << QStringLiteral("Пропущен оператор!");
    QTest::newRow("5") << 5 << QStringLiteral("Утеряны скобки!");
    QTest::newRow("6") << 6 << QStringLiteral("Пропущено число!");
    QTest::newRow("7") << 7 << QStringLiteral("Неправильная структура!");
    QTest::newRow("8 has none") << 8 << QString();
}

void TestFormula::messages()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    // messageFor is static and needs no formula; the code is narrowed to quint8 as the evaluator
    // stores it.
    QCOMPARE(Formula::messageFor(quint8(code)), message);
}

QTEST_GUILESS_MAIN(TestFormula)
#include "tst_formula.moc"
