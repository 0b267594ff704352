// The check of a stored test: which faults it finds, in which order, and how the report reads.
#include "authoring/testcheck.h"
#include "support/testdatabase.h"

#include <QTest>

using Kind = TestCheck::Finding::Kind;
using Options = QList<TestDatabase::Option>;

// Registers Finding with Qt's meta-type system so a data table can hold it as a column.
// reportLines_data holds it on its own, and findings_data holds it inside a list.
Q_DECLARE_METATYPE(TestCheck::Finding)

class TestTestCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
    void reportLines_data();
    void reportLines();
    void linkTargets_data();
    void linkTargets();
};

// Each row gives the test type, whether the test allows several right answers, the options of each
// question in order, and the findings expected in the order run returns them. A finding is {kind,
// question position, option position}. The option position is 0 when the fault concerns the whole
// question, as with {NoAnswers, 2, 0} for an empty second question.
void TestTestCheck::findings_data()
{
    QTest::addColumn<TestType>("type");
    QTest::addColumn<bool>("severalRight");
    QTest::addColumn<QList<Options>>("questions");
    QTest::addColumn<QList<TestCheck::Finding>>("expected");
    // An option is {text, right, score}. Here both options score 0, so these two only matter where
    // right answers are checked.
    const TestDatabase::Option right{QStringLiteral("верно"), true, 0};
    const TestDatabase::Option wrong{QStringLiteral("неверно"), false, 0};

    QTest::newRow("a sound attestation test") << TestType::Attestation << false << QList<Options>{{right, wrong}}
                                              << QList<TestCheck::Finding>{};
    QTest::newRow("blanks, a lone ? and ?? as answers")
        << TestType::Attestation << false
        << QList<Options>{{right, {QStringLiteral("  \t"), false, 0}, {QStringLiteral(" ? "), false, 0}, {QStringLiteral("??"), false, 0}}}
        << QList<TestCheck::Finding>{{Kind::EmptyAnswer, 1, 2}, {Kind::EmptyAnswer, 1, 3}};
    // An empty question yields NoAnswers alone. It gets no NoRightAnswer on top, although it has
    // no right option either.
    QTest::newRow("no answers: only that") << TestType::Attestation << false << QList<Options>{{right}, {}}
                                           << QList<TestCheck::Finding>{{Kind::NoAnswers, 2, 0}};
    // Within one question, the finding on an option comes before the finding on the whole
    // question, so EmptyAnswer at {1, 1} precedes NoRightAnswer at {1, 0}.
    QTest::newRow("no right answer after an empty one")
        << TestType::Attestation << false << QList<Options>{{{QString(), false, 0}, wrong}}
        << QList<TestCheck::Finding>{{Kind::EmptyAnswer, 1, 1}, {Kind::NoRightAnswer, 1, 0}};
    QTest::newRow("two right answers where one is allowed")
        << TestType::Attestation << false << QList<Options>{{right, right}}
        << QList<TestCheck::Finding>{{Kind::SeveralRightAnswers, 1, 0}};
    // With severalRight true, the same two right options pass, so SeveralRightAnswers depends on
    // that flag and not only on the options.
    QTest::newRow("two right answers where several are allowed") << TestType::Attestation << true
                                                                 << QList<Options>{{right, right}}
                                                                 << QList<TestCheck::Finding>{};
    // In a scored test no option is marked right, yet no NoRightAnswer appears, so right answers
    // are not checked for this type. Question 1 has a 2-point option and passes. Question 2 has
    // only zero scores and gets NoPoints. Question 3 is empty and gets only NoAnswers.
    QTest::newRow("scored: all answers score 0")
        << TestType::Scored << false
        << QList<Options>{{{QStringLiteral("а"), false, 2}}, {{QStringLiteral("б"), false, 0}, {QStringLiteral("в"), false, 0}}, {}}
        << QList<TestCheck::Finding>{{Kind::NoPoints, 2, 0}, {Kind::NoAnswers, 3, 0}};
    // A survey is still checked for empty and missing options, but not for right answers or
    // points. "?" at position 1 is reported, and "да" passes.
    QTest::newRow("survey: only empty answers and none at all")
        << TestType::Survey << false << QList<Options>{{{QStringLiteral("?"), false, 0}, {QStringLiteral("да"), false, 0}}, {}}
        << QList<TestCheck::Finding>{{Kind::EmptyAnswer, 1, 1}, {Kind::NoAnswers, 2, 0}};
}

void TestTestCheck::findings()
{
    QFETCH(TestType, type);
    QFETCH(bool, severalRight);
    QFETCH(QList<Options>, questions);
    QFETCH(QList<TestCheck::Finding>, expected);
    // Each row gets a fresh TestDatabase, so no earlier row's tests or questions can appear in the
    // findings.
    TestDatabase db;
    const int test = db.addTest(QStringLiteral("Проверяемый"), toStored(type));
    // A second test of the same type, holding one question with no options, is stored as well. It
    // would add a NoAnswers finding if the check read questions of any test other than the one
    // asked for.
    const int other = db.addTest(QStringLiteral("Другой"), toStored(type));
    db.addQuestion(other, 1, QStringLiteral("чужой"), {});
    // Stored out of order: positions follow the numbers, not the insertion.
    for (int i = int(questions.size()) - 1; i >= 0; --i)
        db.addQuestion(test, (i + 1) * 10, QStringLiteral("Вопрос %1").arg(i + 1), questions.at(i));

    // The questions are stored with numbers 10, 20 and 30, yet the expected findings name 1, 2 and
    // 3. The check therefore reports positions in number order, not the stored numbers.
    QCOMPARE(TestCheck::run(test, type, severalRight), expected);
}

// Each row pairs a finding with its rich-text report line and its plain line. There is one row per
// kind, all on question 3.
void TestTestCheck::reportLines_data()
{
    QTest::addColumn<TestCheck::Finding>("finding");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("plain");
    // The question number is shown in a blue font in every kind of line.
    const QString n3 = QStringLiteral("<FONT color=\"#0000FF\">№3</FONT>");
    // EmptyAnswer is the only kind that also names the option. Its link target "3_2" joins the
    // question and option positions. The other kinds link to the question alone, as "3".
    QTest::newRow("A") << TestCheck::Finding{Kind::EmptyAnswer, 3, 2}
                       << (QStringLiteral("Вопрос ") + n3 + QStringLiteral(" содержит пустой вариант ответа под <FONT color=\"#0000FF\">№2</FONT>. <A href=\"3_2\">Перейти</A><br>"))
                       << QStringLiteral("Вопрос №3 содержит пустой вариант ответа под №2.");
    QTest::newRow("B") << TestCheck::Finding{Kind::NoAnswers, 3, 0}
                       << (QStringLiteral("Вопрос ") + n3 + QStringLiteral(" не содержит вариантов ответов. <A href=\"3\">Перейти</A><br>"))
                       << QStringLiteral("Вопрос №3 не содержит вариантов ответов.");
    QTest::newRow("C") << TestCheck::Finding{Kind::NoRightAnswer, 3, 0}
                       << (QStringLiteral("Вопрос ") + n3 + QStringLiteral(" не содержит правильных вариантов ответа. <A href=\"3\">Перейти</A><br>"))
                       << QStringLiteral("Вопрос №3 не содержит правильных вариантов ответа.");
    QTest::newRow("D") << TestCheck::Finding{Kind::SeveralRightAnswers, 3, 0}
                       << (QStringLiteral("Вопрос ") + n3 + QStringLiteral(" содержит несколько правильных вариантов ответа, что противоречит текущей настройке теста. <A href=\"3\">Перейти</A><br>"))
                       << QStringLiteral("Вопрос №3 содержит несколько правильных вариантов ответа, что противоречит текущей настройке теста.");
    QTest::newRow("E") << TestCheck::Finding{Kind::NoPoints, 3, 0}
                       << (QStringLiteral("Вопрос ") + n3 + QStringLiteral(" не содержит ни одного балла для начисления. <A href=\"3\">Перейти</A><br>"))
                       << QStringLiteral("Вопрос №3 не содержит ни одного балла для начисления.");
}

// reportLine adds the font markup, a link and a trailing <br>. plainLine gives the same sentence
// without markup and without the link.
void TestTestCheck::reportLines()
{
    QFETCH(TestCheck::Finding, finding);
    QFETCH(QString, line);
    QFETCH(QString, plain);
    QCOMPARE(TestCheck::reportLine(finding), line);
    QCOMPARE(TestCheck::plainLine(finding), plain);
}

// Link targets in the form reportLine writes them, and the question and option they lead to.
void TestTestCheck::linkTargets_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("question");
    QTest::addColumn<int>("answer");
    QTest::newRow("question and answer") << "3_2" << 3 << 2;
    // A target with no underscore names only a question, and the option comes back as 1, not 0.
    QTest::newRow("question alone") << "7" << 7 << 1;
    // Both parts have two digits, so the target is split at the underscore and not by a fixed
    // width.
    QTest::newRow("two-digit parts") << "12_10" << 12 << 10;
}

void TestTestCheck::linkTargets()
{
    QFETCH(QString, link);
    QFETCH(int, question);
    QFETCH(int, answer);
    const TestCheck::Target t = TestCheck::parseTarget(link);
    QCOMPARE(t.question, question);
    QCOMPARE(t.answer, answer);
}

QTEST_GUILESS_MAIN(TestTestCheck)
#include "tst_testcheck.moc"
