// The stored codes of test types and account statuses, the type names the windows show, and
// the word "балл" agreed with a number.
#include "foundation/codes.h"
#include "foundation/scoreword.h"
#include "catalog/testdescription.h"
#include "support/testdatabase.h"

#include <QTest>

class TestCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void testTypes_data();
    void testTypes();
    void accountStatuses_data();
    void accountStatuses();
    void scoreWords_data();
    void scoreWords();
};

void TestCodes::testTypes_data()
{
    using Type = std::optional<TestType>;
    QTest::addColumn<int>("stored");
    QTest::addColumn<Type>("type");
    QTest::addColumn<QString>("name");

    QTest::addRow("attestation") << 1 << Type(TestType::Attestation) << "Аттестация";
    QTest::addRow("scored") << 2 << Type(TestType::Scored) << "Начисление баллов";
    QTest::addRow("survey") << 3 << Type(TestType::Survey) << "Опрос";
    QTest::addRow("zero") << 0 << Type() << "";
    QTest::addRow("past the last") << 4 << Type() << "";
    QTest::addRow("negative") << -1 << Type() << "";
}

void TestCodes::testTypes()
{
    QFETCH(int, stored);
    QFETCH(std::optional<TestType>, type);
    QFETCH(QString, name);

    QCOMPARE(testTypeFromStored(stored), type);
    QCOMPARE(testTypeName(type), name);
    if (type)
        QCOMPARE(toStored(*type), stored);

    // The description before a test starts names its type from the stored number, or leaves
    // the line out for a number no type has.
    TestDatabase db;
    db.addTest(QStringLiteral("Тест"), stored);
    const QString html = describeTest(QStringLiteral("Тест")).html;
    QVERIFY2(html.startsWith(name.isEmpty() ? QStringLiteral("<br><b>Количество вопросов:</b>")
                                            : QStringLiteral("<b>Вид теста:</b> ") + name + QStringLiteral("<br><br>")),
             qPrintable(html));
}

void TestCodes::accountStatuses_data()
{
    using Status = std::optional<AccountStatus>;
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Status>("status");

    QTest::addRow("ordinary") << "U" << Status(AccountStatus::User);
    QTest::addRow("advanced") << "S" << Status(AccountStatus::Advanced);
    QTest::addRow("administrator") << "A" << Status(AccountStatus::Administrator);
    QTest::addRow("lower case") << "a" << Status();
    QTest::addRow("empty") << "" << Status();
    QTest::addRow("other letter") << "X" << Status();
    QTest::addRow("code with a space") << "A " << Status();
}

void TestCodes::accountStatuses()
{
    QFETCH(QString, stored);
    QFETCH(std::optional<AccountStatus>, status);

    QCOMPARE(accountStatusFromStored(stored), status);
    if (status)
        QCOMPARE(toStored(*status), stored);
}

void TestCodes::scoreWords_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("word");
    QTest::addRow("балл") << QList<int>{1, 21, 31, 91, 101, 121, 1001, -1} << "балл";
    QTest::addRow("балла") << QList<int>{2, 3, 4, 22, 34, 102, 104, 1002, -3} << "балла";
    QTest::addRow("баллов") << QList<int>{0, 5, 11, 12, 14, 19, 20, 25, 30, 100, 105, 111, 112, 114, 1000, -11}
                            << "баллов";
}

void TestCodes::scoreWords()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, word);
    for (int n : numbers)
        QVERIFY2(scoreWord(n) == word, qPrintable(QString::number(n) + u' ' + scoreWord(n)));
}

QTEST_MAIN(TestCodes)
#include "tst_codes.moc"
