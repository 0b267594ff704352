// The catalog on its own: one rule for finding a test by its title, a new test's own ID, and
// writes of several rows that land whole or not at all.
#include "catalog/catalog.h"
#include "catalog/questions.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "support/testdatabase.h"

#include <QTest>

#include <algorithm>

// Each test function runs on its own fresh database with one ordinary user. Catalog and
// Database::instance() are used directly, alongside the TestDatabase helpers.
class TestCatalog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function. It replaces the database, so rows from one function never
    // reach the next.
    void init();
    void cleanup();

    void findByTitle_data();
    void findByTitle();
    void newTestHasItsOwnId_data();
    void newTestHasItsOwnId();
    void removeTakesTheTestsRowsOnly();
    void listsByVisibility();
    void writesLandWhole_data();
    void writesLandWhole();

private:
    /// A scored test with one question of two options, a session with its protocol, an answer
    /// statistic, a task and a scale with its range.
    int addRecordedTest(const QString& title);
    /// Every row of the tables the catalog writes, in a fixed order.
    static QStringList snapshot();

    std::unique_ptr<TestDatabase> m_db;
    int m_user = 0;
};

void TestCatalog::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_user = m_db->addUser(QStringLiteral("Иванов"), QStringLiteral("ivanov"), QStringLiteral("1"));
    // Every catalog write in these tests logs an event. The login is set here, before any of them
    // runs.
    EventLog::setLogin(QStringLiteral("Admin"));
}

void TestCatalog::cleanup()
{
    // The fault is static state. It is cleared even when a writesLandWhole row stops between
    // addFault and its own removeFault, so it cannot reach the next function.
    TestDatabase::removeFault();
    m_db.reset();
}

// The test's own rows reach every table that has a Test_ID column. The Protocol and Scale rows
// hang off the session and the scale instead, so remove can be checked on rows that reach the test
// only through another row.
int TestCatalog::addRecordedTest(const QString& title)
{
    // Type 2 with one question. The second option, given by text only, takes the default right
    // flag and score.
    const int test =
        m_db->addTestWithQuestions(title, 2, 1, {{QStringLiteral("а"), false, 2}, {QStringLiteral("б")}});
    auto& db = Database::instance();
    const Params t = {{QStringLiteral("T"), test}, {QStringLiteral("U"), m_user}};
    db.execute(QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID) VALUES (:U, :T)"), t);
    // The highest ID is taken as the session just inserted, which holds while IDs grow and nothing
    // else writes in between. The scale at 201 is read the same way.
    const int session =
        db.open(QStringLiteral("SELECT max(ID) as ID FROM Attestation")).integer(QStringLiteral("ID"));
    db.execute(QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Answer) VALUES (:A, 1, 'а')"),
               {{QStringLiteral("A"), session}});
    db.execute(
        QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num) VALUES (:T, 1, '1')"), t);
    db.execute(QStringLiteral("INSERT INTO Tasks (User_ID, Test_ID) VALUES (:U, :T)"), t);
    db.execute(QStringLiteral("INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES (:T, 'Шкала', '1')"), t);
    const int scale =
        db.open(QStringLiteral("SELECT max(ID) as ID FROM ScaleList")).integer(QStringLiteral("ID"));
    db.execute(QStringLiteral(
                   "INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText) VALUES (:S, 0, 2, 'x')"),
               {{QStringLiteral("S"), scale}});
    return test;
}

// Each table's rows are sorted on their own, so a write that is undone and a read that returns
// rows in another order still compare equal. The tables keep the fixed order of the list. Log is
// included, so an event logged without its write would also show.
QStringList TestCatalog::snapshot()
{
    QStringList all;
    for (const char* table : {"Tests", "Questions", "Answers", "Attestation", "Protocol", "Statistic",
                              "Tasks", "ScaleList", "Scale", "Log"}) {
        const Query q = Database::instance().open(QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        QStringList rows;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList fields;
            // Every column is read as text and joined with '|', so a change in any field changes
            // the line.
            for (int c = 0; c < q.columns().size(); ++c)
                fields << q.textAt(r, c);
            rows << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
        rows.sort();
        all << rows;
    }
    return all;
}

// Each row gives the title as stored, the text looked up, and whether the lookup should find that
// test.
void TestCatalog::findByTitle_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("looked");
    QTest::addColumn<bool>("found");

    QTest::addRow("the same text") << "Охрана труда"
                                   << "Охрана труда" << true;
    QTest::addRow("Cyrillic letter case") << "Охрана труда"
                                          << "оХРАНА ТРУДА" << true;
    QTest::addRow("Latin letter case") << "Safety First"
                                       << "SAFETY first" << true;
    // Ё and ё are folded into each other by letter case.
    QTest::addRow("Ё in the other case") << "Ёлка"
                                         << "ёЛКА" << true;
    // Е is not folded into Ё, so letter case is the only difference ignored among these letters.
    QTest::addRow("Е is not Ё") << "Ёлка"
                                << "Елка" << false;
    // Typed as И with a combining breve; stored composed, as the program stores every title.
    QTest::addRow("Й composed otherwise") << "Йод"
                                          << "И\u0306од" << true;
    QTest::addRow("Й composed otherwise, lower case") << "Йод"
                                                      << "и\u0306ОД" << true;
    // Only the whole title matches. A leading part of it finds nothing.
    QTest::addRow("a part of the title") << "Охрана труда"
                                         << "Охрана" << false;
}

void TestCatalog::findByTitle()
{
    QFETCH(QString, stored);
    QFETCH(QString, looked);
    QFETCH(bool, found);
    // Another test is stored first, so a lookup that returned any row at all would give the wrong
    // ID.
    m_db->addTest(QStringLiteral("Другой тест"));
    const int id = m_db->addTest(stored);
    // 0 is what findTest and a missing optional's default Test give when nothing matches.
    const int expected = found ? id : 0;

    QCOMPARE(Catalog::findTest(looked), expected);
    QCOMPARE(Catalog::testIds(looked), found ? QList<int>{id} : QList<int>{});
    // The readers of a whole row follow the same rule.
    QCOMPARE(Catalog::testByTitle(looked).value_or(Catalog::Test{}).id, expected);
    QCOMPARE(Catalog::shownTest(looked).value_or(Catalog::Test{}).id, expected);
    // Hiding the test makes shownTest miss it, while findTest still finds it, so findTest ignores
    // the hidden flag.
    Catalog::setHidden(id, true);
    QVERIFY(!Catalog::shownTest(looked));
    QCOMPARE(Catalog::findTest(looked), expected);
}

// Each row gives whether questions come with the new test, the title already stored, and the new
// title, which equals the older one under the lookup rule.
void TestCatalog::newTestHasItsOwnId_data()
{
    QTest::addColumn<bool>("withQuestions");
    QTest::addColumn<QString>("olderTitle");
    QTest::addColumn<QString>("title");
    QTest::addRow("alone, letter case") << false << "ОХРАНА ТРУДА"
                                        << "Охрана труда";
    QTest::addRow("with questions, letter case") << true << "ОХРАНА ТРУДА"
                                                 << "Охрана труда";
    // The older row as an old database may keep it: И with a combining breve.
    QTest::addRow("alone, normal form") << false << "И\u0306од"
                                        << "Йод";
    QTest::addRow("with questions, normal form") << true << "И\u0306од"
                                                 << "Йод";
}

// The older row's title matches the new one by letter case or by normal form. The ID returned must
// therefore come from the insert itself and not from a search by title, which would land on the
// older row.
void TestCatalog::newTestHasItsOwnId()
{
    QFETCH(bool, withQuestions);
    QFETCH(QString, olderTitle);
    QFETCH(QString, title);
    // A database from before titles were checked may hold an equal title already: a lookup of
    // the new test by its title would meet that older row.
    const int older = m_db->addTest(olderTitle);
    // The creator and date given here are checked below against the Tests row itself.
    const Catalog::NewTest made{title, TestType::Scored, QStringLiteral("Admin"), QDate(2026, 3, 1)};
    const int id = withQuestions ? Catalog::createTestWithQuestions(
                                       made, {{QStringLiteral("Вопрос"), {{QStringLiteral("а"), false, 3}}}},
                                       QStringLiteral("Импорт теста Охрана труда"))
                                 : Catalog::createTest(made);

    // Both checks are needed: 0 would mean nothing was created, and older would mean the title
    // lookup won.
    QVERIFY(id != 0 && id != older);
    const std::optional<Catalog::Test> test = Catalog::test(id);
    QVERIFY(test);
    QCOMPARE(test->title, title);
    QCOMPARE(test->type, std::optional<TestType>(TestType::Scored));
    // questionsCount follows the questions written with the test: 1 with questions, 0 without.
    QCOMPARE(test->questionsCount, withQuestions ? 1 : 0);
    QVERIFY(!test->hidden);
    const Query row = Database::instance().open(
        QStringLiteral("SELECT Creator, DateOfCreate FROM Tests WHERE ID=:ID"), {{QStringLiteral("ID"), id}});
    QCOMPARE(row.text(QStringLiteral("Creator")), QStringLiteral("Admin"));
    QCOMPARE(row.date(QStringLiteral("DateOfCreate")), QDate(2026, 3, 1));
    if (withQuestions) {
        const QList<Catalog::QuestionRow> questions = Catalog::questions(id);
        QCOMPARE(questions.size(), 1);
        // The single option keeps the score of 3 it was created with.
        QCOMPARE(Catalog::options(questions.first().id).value(0).score, 3);
        // The older test gets no question, so the questions went to the new ID.
        QCOMPARE(Catalog::questions(older).size(), 0);
    }
    // The older row keeps its title as stored, not rewritten into the new title's form.
    QCOMPARE(Catalog::title(older), olderTitle);
    // The lower-case title lists the new ID among possibly several, since the older row matches as
    // well.
    QVERIFY(Catalog::testIds(title.toLower()).contains(id));
}

// One of the four tests is hidden. The shown list leaves it out, while the full list keeps it with
// its flag.
void TestCatalog::listsByVisibility()
{
    const int hidden = m_db->addTest(QStringLiteral("Скрытый"));
    m_db->addTest(QStringLiteral("Ель"));
    m_db->addTest(QStringLiteral("дуб"));
    m_db->addTest(QStringLiteral("Береза"));
    Catalog::setHidden(hidden, true);

    // In the order of the lists, letter case aside.
    QCOMPARE(Catalog::shownTitles(),
             (QStringList{QStringLiteral("Береза"), QStringLiteral("дуб"), QStringLiteral("Ель")}));
    // listed returns every test, hidden or not, each with its hidden flag.
    QList<Catalog::Listed> all = Catalog::listed();
    QCOMPARE(all.size(), 4);
    for (const Catalog::Listed& test : all)
        QCOMPARE(test.hidden, test.title == QStringLiteral("Скрытый"));

    // Clearing the flag brings the test back into both lists.
    Catalog::setHidden(hidden, false);
    QVERIFY(Catalog::shownTitles().contains(QStringLiteral("Скрытый")));
    all = Catalog::listed();
    QVERIFY(std::none_of(all.cbegin(), all.cend(), [](const Catalog::Listed& test) { return test.hidden; }));
}

// Two tests with the same set of rows are stored. Removing one must empty its rows in every table
// and leave the other's intact.
void TestCatalog::removeTakesTheTestsRowsOnly()
{
    const int gone = addRecordedTest(QStringLiteral("Удаляемый"));
    const int kept = addRecordedTest(QStringLiteral("Остающийся"));
    Catalog::remove(gone, QStringLiteral("Удаление теста Удаляемый"));

    // Counts a test's rows in a table through its Test_ID column.
    auto rows = [](const char* table, int test) {
        return TestDatabase::count(
            QStringLiteral("SELECT * FROM %1 WHERE Test_ID=%2").arg(QLatin1String(table)).arg(test));
    };
    for (const char* table : {"Questions", "Answers", "Attestation", "Statistic", "Tasks", "ScaleList"}) {
        QCOMPARE(rows(table, gone), 0);
        // The kept test has two rows in Answers because its question has two options. Every other
        // table holds one row per test.
        QCOMPARE(rows(table, kept), QLatin1String(table) == QLatin1String("Answers") ? 2 : 1);
    }
    QVERIFY(!Catalog::test(gone));
    QVERIFY(Catalog::test(kept));
    // The protocol of the session and the range of the scale go with their owners.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol")), 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Scale")), 1);
    // The event text passed to remove is the one logged, and it is logged once.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Удаление теста Удаляемый'")),
             1);
}

// Each row names one catalog write and the trigger on which it is made to fail. Several rows fail
// the same write at different steps, such as the options, the question count in Tests, or the
// logged event, so each step is shown to roll back with the rest.
void TestCatalog::writesLandWhole_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("fault"); // the trigger timing that fails

    QTest::addRow("new question: an option") << "store new"
                                             << "BEFORE INSERT ON Answers";
    QTest::addRow("new question: the count") << "store new"
                                             << "BEFORE UPDATE ON Tests";
    QTest::addRow("new question: the event") << "store new"
                                             << "BEFORE INSERT ON Log";
    QTest::addRow("stored question: a removed option") << "store stored"
                                                       << "BEFORE DELETE ON Answers";
    QTest::addRow("stored question: a kept option") << "store stored"
                                                    << "BEFORE UPDATE ON Answers";
    QTest::addRow("question removed: the renumbering") << "remove question"
                                                       << "BEFORE UPDATE ON Questions";
    QTest::addRow("question removed: the count") << "remove question"
                                                 << "BEFORE UPDATE ON Tests";
    QTest::addRow("test with questions: an option") << "create"
                                                    << "BEFORE INSERT ON Answers";
    QTest::addRow("test with questions: the count") << "create"
                                                    << "BEFORE UPDATE ON Tests";
    QTest::addRow("test removed: its tasks") << "remove test"
                                             << "BEFORE DELETE ON Tasks";
    QTest::addRow("test removed: its scales") << "remove test"
                                              << "BEFORE DELETE ON ScaleList";
}

void TestCatalog::writesLandWhole()
{
    QFETCH(QString, write);
    QFETCH(QString, fault);
    // The test gets three questions, so removing the second leaves the third to renumber. The
    // first question has options to delete and to rewrite.
    const int test = addRecordedTest(QStringLiteral("Тест"));
    m_db->addQuestion(test, 2, QStringLiteral("Второй"),
                      {{QStringLiteral("да"), false, 1}, {QStringLiteral("нет")}});
    m_db->addQuestion(test, 3, QStringLiteral("Третий"),
                      {{QStringLiteral("да"), false, 1}, {QStringLiteral("нет")}});
    const QList<Catalog::QuestionRow> questions = Catalog::questions(test);
    // first holds the first question's two options with their IDs, which the stored-question write
    // keeps, changes or drops.
    const QList<Catalog::Option> first = Catalog::options(test, questions.first().id);

    auto run = [&] {
        if (write == QLatin1String("store new")) {
            // Question ID 0 with number 4 is a new question. The empty last list names no options
            // to remove.
            Catalog::storeQuestion({test,
                                    TestType::Scored,
                                    0,
                                    4,
                                    QStringLiteral("Четвёртый"),
                                    {{QStringLiteral("а"), false, 1}, {QStringLiteral("б"), false, 0}},
                                    {}},
                                   QStringLiteral("Редактирование вопроса №4 в тесте Тест"));
        } else if (write == QLatin1String("store stored")) {
            // The first option leaves, the second is rewritten, a third is added.
            Catalog::Option kept = first.at(1);
            kept.text = QStringLiteral("изменён");
            kept.score = 5;
            Catalog::storeQuestion({test,
                                    TestType::Scored,
                                    questions.first().id,
                                    1,
                                    QStringLiteral("Первый"),
                                    {kept, {QStringLiteral("новый"), false, 0}},
                                    {first.at(0).id}},
                                   QStringLiteral("Редактирование вопроса №1 в тесте Тест"));
        } else if (write == QLatin1String("remove question")) {
            // Removing question 2 of 3 leaves question 3 to renumber. The Questions update fault
            // makes that step fail after the delete.
            Catalog::removeQuestion(test, questions.at(1).id, 2,
                                    QStringLiteral("Удаление вопроса №2 в тесте Тест"));
        } else if (write == QLatin1String("create")) {
            Catalog::createTestWithQuestions(
                {QStringLiteral("Новый"), TestType::Scored, QStringLiteral("Admin"), QDate(2026, 3, 1)},
                {{QStringLiteral("Вопрос"),
                  {{QStringLiteral("а"), false, 1}, {QStringLiteral("б"), false, 0}}}},
                QStringLiteral("Импорт теста Новый"));
        } else {
            Catalog::remove(test, QStringLiteral("Удаление теста Тест"));
        }
    };

    // Taken before the fault is set, so the comparison covers every table the write could touch.
    const QStringList before = snapshot();
    // The fault makes the named trigger fail with "disk full". The message must come back in the
    // DatabaseError, so it is this fault and not another error that stopped the write.
    TestDatabase::addFault(fault, QStringLiteral("disk full"));
    try {
        run();
        // The write must throw. Reaching here means the fault never fired.
        QFAIL("the write ran past its fault");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("disk full")), qPrintable(e.message()));
    }
    // Equal in every table, Log included, so none of the rows written before the failing step
    // remain.
    QCOMPARE(snapshot(), before);

    // Without the fault the same write lands, so the fault above stopped a write under way.
    TestDatabase::removeFault();
    run();
    // Without this check, a write that never reached the faulted step would also pass the
    // comparison above.
    QVERIFY(snapshot() != before);
}

QTEST_GUILESS_MAIN(TestCatalog)
#include "tst_catalog.moc"
