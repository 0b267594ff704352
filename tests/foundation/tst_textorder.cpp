// Names compared in code the way the database compares its text columns.
#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "support/testdatabase.h"

#include <QTest>

class TestTextOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_db = std::make_unique<TestDatabase>(); }
    void cleanup() { m_db.reset(); }
    void agreesWithTheDatabase_data();
    void agreesWithTheDatabase();
    void normalizedComposesLetters();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestTextOrder::agreesWithTheDatabase_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");

    QTest::addRow("identical") << "Иванов" << "Иванов" << true;
    QTest::addRow("Cyrillic letter case") << "ИВАНОВ" << "иванов" << true;
    QTest::addRow("Latin letter case") << "Sidorov" << "SIDOROV" << true;
    QTest::addRow("Ё and Е stay apart") << "Ёлкин" << "Елкин" << false;
    QTest::addRow("ё and Ё") << "ёлкин" << "ЁЛКИН" << true;
    QTest::addRow("Й composed and decomposed") << QStringLiteral("Йодов") << QStringLiteral("И\u0306одов") << true;
    QTest::addRow("ё composed and decomposed, other case")
        << QStringLiteral("Пётр") << QStringLiteral("ПЕ\u0308ТР") << true;
    QTest::addRow("Й and И stay apart") << "Йодов" << "Иодов" << false;
    QTest::addRow("different letters") << "Иванов" << "Иванова" << false;
    QTest::addRow("trailing space") << "Иванов" << "Иванов " << false;
}

void TestTextOrder::agreesWithTheDatabase()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);

    const Query q = Database::instance().open(
        QStringLiteral("SELECT :A1 = :B1 COLLATE UNOCASE AS Same, :A2 < :B2 COLLATE UNOCASE AS Less"),
        {{QStringLiteral("A1"), a}, {QStringLiteral("B1"), b}, {QStringLiteral("A2"), a}, {QStringLiteral("B2"), b}});
    QCOMPARE(q.boolean(QStringLiteral("Same")), same);
    QCOMPARE(TextOrder::equal(a, b), same);
    QCOMPARE(TextOrder::equal(b, a), same);
    QCOMPARE(TextOrder::contains({QStringLiteral("другое"), b}, a), same);
    // The list order agrees with ORDER BY as well.
    QCOMPARE(TextOrder::lessThan(a, b), q.boolean(QStringLiteral("Less")));
}

void TestTextOrder::normalizedComposesLetters()
{
    const QString composed = QStringLiteral("Йодов Пётр");
    const QString decomposed = QStringLiteral("И\u0306одов Пе\u0308тр");
    QCOMPARE(TextOrder::normalized(decomposed), composed);
    QCOMPARE(TextOrder::normalized(composed), composed);
    QCOMPARE(TextOrder::normalized(QStringLiteral("admin")), QStringLiteral("admin"));
}

QTEST_GUILESS_MAIN(TestTextOrder)
#include "tst_textorder.moc"
