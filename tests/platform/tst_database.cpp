// The database adapter against a real SQLite file made from the schema.
#include "platform/database/database.h"
#include "platform/database/serveraddress.h"
#include "support/databaselock.h"
#include "support/testdatabase.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <ctime>
#include <sqlite3.h>
#include <thread>

class TestDatabaseAdapter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sqlFeatures_data();
    void sqlFeatures();
    void newRowsTakeTheirDefaults();
    void nullAndEmptyReadAsEmpty();
    void bufferedResultsStayOpenTogether();
    void rowsHandedOverOneAtATime();
    void textComparisonIgnoresCaseInEveryAlphabet_data();
    void textComparisonIgnoresCaseInEveryAlphabet();
    void sortOrderFollowsTheRussianAlphabet();
    void likeIgnoresCase_data();
    void likeIgnoresCase();
    void likeWithEscape_data();
    void likeWithEscape();
    void dateValueReadsTwoDigitYears_data();
    void dateValueReadsTwoDigitYears();
    void statementsAreKeptAndLeftIdle();
    void datesAreStoredAsIsoText();
    void dayOfEveryStoredForm_data();
    void dayOfEveryStoredForm();
    void idsAreNeverReused();
    void engineErrorsCarryTheEngineMessage();
    void fileThatIsNoDatabaseIsRefused();
    void journalIsWalOnLocalDisk();
    void reconnectKeepsTheFile();
    void writerWaitsForAnotherWorkstationsLock();
    void longWaitIsShownUntilItEnds();
    void writeRefusedWithoutAWaitIsRunAgain_data();
    void writeRefusedWithoutAWaitIsRunAgain();
    void engineFailuresAreExplained_data();
    void engineFailuresAreExplained();
    void fileDeletedOrReplacedTakesNoWrites_data();
    void fileDeletedOrReplacedTakesNoWrites();
    void inspectionLeavesTheFileAsItWas_data();
    void inspectionLeavesTheFileAsItWas();
    void loadableModuleServesTheShell();
    void addressesAreShownWithoutTheirPassword_data();
    void addressesAreShownWithoutTheirPassword();
    void serverAddressesAndErrors();
    void droppedServerConnectionIsReplaced();
    void engineFollowsTheAddress();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestDatabaseAdapter::init()
{
    m_db = std::make_unique<TestDatabase>();
    const int ivanov = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ИИИ"), QStringLiteral("pw"));
    const int petrova = m_db->addUser(QStringLiteral("Петрова Мария"), QStringLiteral("petrova"), QStringLiteral("pw"));
    const int safety = m_db->addTest(QStringLiteral("Охрана труда"), 1, {}, 15, 3);
    const int office = m_db->addTest(QStringLiteral("Офисные программы"), 3);
    m_db->addTask(ivanov, safety);
    m_db->addTask(ivanov, office);
    m_db->addTask(petrova, office);
    auto& db = Database::instance();
    db.execute(QStringLiteral("UPDATE Tasks SET Done=True WHERE User_ID=:U AND Test_ID=:T"),
               {{QStringLiteral("U"), ivanov}, {QStringLiteral("T"), office}});
    for (int num = 1; num <= 3; ++num)
        db.execute(QStringLiteral("INSERT INTO Questions (Test_ID, Num, Question) VALUES (:Test_ID, :Num, :Q)"),
                   {{QStringLiteral("Test_ID"), safety}, {QStringLiteral("Num"), num},
                    {QStringLiteral("Q"), QStringLiteral("Вопрос %1").arg(num)}});
    const QList<QDate> days = {QDate(2026, 3, 1), QDate(2026, 3, 5), QDate(2026, 3, 9)};
    for (const QDate& day : days)
        db.execute(QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, "
                                  "QuestionsCount) VALUES (:User_ID, :Test_ID, :Day, :Start, 3)"),
                   {{QStringLiteral("User_ID"), ivanov}, {QStringLiteral("Test_ID"), safety},
                    {QStringLiteral("Day"), day}, {QStringLiteral("Start"), QTime(9, 30, 0)}});
    db.execute(QStringLiteral("INSERT INTO Log (EventTime, Event, Login) VALUES (:T, :E, :L)"),
               {{QStringLiteral("T"), QDateTime(QDate(2026, 3, 5), QTime(23, 59, 0))},
                {QStringLiteral("E"), QStringLiteral("Создание теста Охрана труда")},
                {QStringLiteral("L"), QStringLiteral("admin")}});
    db.execute(QStringLiteral("INSERT INTO Log (EventTime, Event, Login) VALUES (:T, :E, :L)"),
               {{QStringLiteral("T"), QDateTime(QDate(2026, 3, 6), QTime(0, 0, 1))},
                {QStringLiteral("E"), QStringLiteral("Вход в профиль обычного пользователя")},
                {QStringLiteral("L"), QStringLiteral("ИИИ")}});
}

void TestDatabaseAdapter::cleanup()
{
    m_db.reset();
}

void TestDatabaseAdapter::sqlFeatures_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantMap>("params");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("expected");

    const QVariantMap none;
    QTest::addRow("select star, identifiers in any case")
        << "SELECT * FROM TESTS WHERE TITLE=:Title" << QVariantMap{{"Title", "Охрана труда"}} << "timelimit"
        << QStringList{"15"};
    QTest::addRow("column list") << "SELECT Title, TestType FROM Tests ORDER BY Title" << none << "TestType"
                                 << QStringList{"3", "1"};
    QTest::addRow("max alias") << "SELECT max(ID) as ID FROM Attestation WHERE User_ID=:User_ID"
                               << QVariantMap{{"User_ID", 2}} << "ID" << QStringList{"3"};
    QTest::addRow("Min alias") << "SELECT Min(AttestationDate) AS AttestationDate FROM Attestation" << none
                               << "AttestationDate" << QStringList{"2026-03-01"};
    QTest::addRow("Max") << "SELECT Max(Num) AS N FROM Questions" << none << "N" << QStringList{"3"};
    QTest::addRow("scalar and IN subqueries two deep, Done=False")
        << "SELECT Title FROM Tests WHERE ID IN (SELECT Test_ID FROM Tasks WHERE User_ID=(SELECT ID FROM Users "
           "WHERE Username=:Username) AND Done=False)"
        << QVariantMap{{"Username", "Иванов Иван"}} << "Title" << QStringList{"Охрана труда"};
    QTest::addRow("Done=True") << "SELECT Test_ID FROM Tasks WHERE Done=True" << none << "Test_ID"
                               << QStringList{"2"};
    QTest::addRow("Hide<>True on new tests") << "SELECT TITLE FROM TESTS WHERE Hide<>True ORDER BY Title" << none
                                             << "Title" << QStringList{"Офисные программы", "Охрана труда"};
    QTest::addRow("Hide=False") << "SELECT Title FROM Tests WHERE Hide=False AND TestType=3" << none << "Title"
                                << QStringList{"Офисные программы"};
    QTest::addRow("DateValue of a date-time against a date parameter")
        << "SELECT Event FROM Log WHERE DateValue(EventTime)>=DateValue(:BeginDate) AND "
           "DateValue(EventTime)<=DateValue(:EndDate)"
        << QVariantMap{{"BeginDate", QDate(2026, 3, 5)}, {"EndDate", QDate(2026, 3, 5)}} << "Event"
        << QStringList{"Создание теста Охрана труда"};
    QTest::addRow("date column against DateValue of a parameter")
        << "SELECT AttestationDate FROM Attestation WHERE AttestationDate<=DateValue(:EndDate) AND "
           "AttestationDate>=DateValue(:BeginDate) ORDER BY AttestationDate"
        << QVariantMap{{"BeginDate", QDate(2026, 3, 2)}, {"EndDate", QDate(2026, 3, 9)}} << "AttestationDate"
        << QStringList{"2026-03-05", "2026-03-09"};
    QTest::addRow("DateValue of a short date text")
        << "SELECT DateValue(:D) AS D" << QVariantMap{{"D", "05.03.2026"}} << "D" << QStringList{"2026-03-05"};
    QTest::addRow("LIKE with wildcards at both ends, other letter case")
        << "SELECT Login FROM Log WHERE Event LIKE :Pattern" << QVariantMap{{"Pattern", "%ВХОД В ПРОФИЛЬ%"}}
        << "Login" << QStringList{"ИИИ"};
    QTest::addRow("ORDER BY DESC") << "SELECT Num FROM Questions ORDER BY Num DESC" << none << "Num"
                                   << QStringList{"3", "2", "1"};
    QTest::addRow("named parameter used twice")
        << "SELECT Num FROM Questions WHERE Num=:N OR Num=:N+1 ORDER BY Num" << QVariantMap{{"N", 2}} << "Num"
        << QStringList{"2", "3"};
    QTest::addRow("string literal codes") << "SELECT Login FROM Users WHERE Status='U' ORDER BY ID" << none
                                          << "Login" << QStringList{"ИИИ", "petrova"};
}

void TestDatabaseAdapter::sqlFeatures()
{
    QFETCH(QString, sql);
    QFETCH(QVariantMap, params);
    QFETCH(QString, field);
    QFETCH(QStringList, expected);

    Params bound;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bound.append({it.key(), it.value()});
    Query q = Database::instance().open(sql, bound);
    QCOMPARE(q.recordCount(), expected.size());
    QStringList got;
    for (; !q.eof(); q.next())
        got << q.text(field);
    QCOMPARE(got, expected);
}

void TestDatabaseAdapter::newRowsTakeTheirDefaults()
{
    auto& db = Database::instance();
    db.execute(QStringLiteral("INSERT INTO Tests (Title, TestType, Creator, DateOfCreate) VALUES "
                              "(:Title, :TestType, :Creator, :DateOfCreate)"),
               {{QStringLiteral("Title"), QStringLiteral("Новый")}, {QStringLiteral("TestType"), 2},
                {QStringLiteral("Creator"), QStringLiteral("admin")}, {QStringLiteral("DateOfCreate"), QDate(2026, 1, 2)}});
    Query t = db.open(QStringLiteral("SELECT * FROM Tests WHERE Title=:T"), {{QStringLiteral("T"), QStringLiteral("Новый")}});
    QCOMPARE(t.boolean(QStringLiteral("Hide")), false);
    QVERIFY(!t.value(QStringLiteral("Hide")).isNull());
    QCOMPARE(t.integer(QStringLiteral("TimeLimit")), 0);
    QCOMPARE(t.text(QStringLiteral("Description")), QString());
    QCOMPARE(t.text(QStringLiteral("DateOfCreate")), QStringLiteral("2026-01-02"));

    db.execute(QStringLiteral("INSERT INTO Tasks (User_ID, Test_ID) VALUES (:U, :T)"),
               {{QStringLiteral("U"), 7}, {QStringLiteral("T"), 8}});
    QCOMPARE(db.open(QStringLiteral("SELECT ID FROM Tasks WHERE User_ID=7 AND Done=False")).recordCount(), 1);

    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    db.execute(QStringLiteral("INSERT INTO Log (Event, Login) VALUES (:Event, :Login)"),
               {{QStringLiteral("Event"), QStringLiteral("Событие")}, {QStringLiteral("Login"), QStringLiteral("x")}});
    const QDateTime stamped =
        db.open(QStringLiteral("SELECT EventTime FROM Log WHERE Event='Событие'")).dateTime(QStringLiteral("EventTime"));
    QVERIFY2(stamped >= before && stamped <= QDateTime::currentDateTime().addSecs(2),
             qPrintable(stamped.toString(Qt::ISODate)));

    db.execute(QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num) VALUES (1, 1, :A)"),
               {{QStringLiteral("A"), QStringLiteral("2;4")}});
    QCOMPARE(db.open(QStringLiteral("SELECT Answer_Num FROM Statistic")).text(QStringLiteral("answer_num")),
             QStringLiteral("2;4"));
}

void TestDatabaseAdapter::nullAndEmptyReadAsEmpty()
{
    // A session that was never completed keeps its end columns null.
    Query s = Database::instance().open(QStringLiteral("SELECT * FROM Attestation WHERE ID=1"));
    QCOMPARE(s.recordCount(), 1);
    for (const char* column : {"EndTime", "AnsweredQuestions", "RightAnswers", "Score"}) {
        QVERIFY(s.value(QLatin1String(column)).isNull());
        QCOMPARE(s.text(QLatin1String(column)), QString());
        QCOMPARE(s.integer(QLatin1String(column)), 0);
        QCOMPARE(s.boolean(QLatin1String(column)), false);
    }
    QCOMPARE(s.time(QStringLiteral("StartTime")), QTime(9, 30, 0));

    Query empty = Database::instance().open(QStringLiteral("SELECT * FROM Users WHERE Login='nobody'"));
    QCOMPARE(empty.recordCount(), 0);
    QCOMPARE(empty.text(QStringLiteral("Login")), QString());
    QCOMPARE(empty.integer(QStringLiteral("ID")), 0);
    QCOMPARE(empty.boolean(QStringLiteral("ID")), false);
}

void TestDatabaseAdapter::bufferedResultsStayOpenTogether()
{
    auto& db = Database::instance();
    Query outer = db.open(QStringLiteral("SELECT ID, Num FROM Questions ORDER BY Num"));
    QCOMPARE(outer.recordCount(), 3);
    int walked = 0;
    for (; !outer.eof(); outer.next()) {
        // An inner statement, even a write, does not disturb the outer result.
        Query inner = db.open(QStringLiteral("SELECT Question FROM Questions WHERE ID=:ID"),
                              {{QStringLiteral("ID"), outer.integer(QStringLiteral("ID"))}});
        QCOMPARE(inner.text(QStringLiteral("QUESTION")), QStringLiteral("Вопрос %1").arg(outer.integer(QStringLiteral("num"))));
        db.execute(QStringLiteral("UPDATE QUESTIONS SET NUM=NUM-1 WHERE ID=:ID"),
                   {{QStringLiteral("ID"), outer.integer(QStringLiteral("ID"))}});
        ++walked;
    }
    QCOMPARE(walked, 3);
    outer.last();
    QCOMPARE(outer.integer(QStringLiteral("Num")), 3);
    QCOMPARE(db.open(QStringLiteral("SELECT Num FROM Questions ORDER BY Num")).integer(QStringLiteral("Num")), 0);
}

void TestDatabaseAdapter::rowsHandedOverOneAtATime()
{
    auto& db = Database::instance();
    const QString sql = QStringLiteral("SELECT ID, Num, Question FROM Questions WHERE Num>=:From ORDER BY Num");
    QStringList seen;
    db.forEach(sql, {{QStringLiteral("From"), 1}}, [&](const Query& row) {
        QCOMPARE(row.recordCount(), 1);
        seen << row.text(QStringLiteral("question"));
        // The same text again, and a write, from inside the reading.
        QCOMPARE(db.open(sql, {{QStringLiteral("From"), 3}}).recordCount(), 1);
        db.execute(QStringLiteral("UPDATE Questions SET Question=Question || '!' WHERE ID=:ID"),
                   {{QStringLiteral("ID"), row.integer(QStringLiteral("ID"))}});
    });
    QCOMPARE(seen, (QStringList{"Вопрос 1", "Вопрос 2", "Вопрос 3"}));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Question LIKE '%!'")), 3);

    // A failure inside ends the reading and leaves no statement holding the file: compacting,
    // which refuses to run beside an active statement, goes ahead.
    int visited = 0;
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.forEach(sql, {{QStringLiteral("From"), 1}}, [&](const Query&) {
        ++visited;
        throw DatabaseError(QStringLiteral("stop"));
    }));
    QCOMPARE(visited, 1);
    db.execute(QStringLiteral("VACUUM"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.forEach(QStringLiteral("SELECT * FROM NoSuchTable"), {}, [](const Query&) {}));
}

void TestDatabaseAdapter::textComparisonIgnoresCaseInEveryAlphabet_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("found");
    QTest::addRow("same") << "ИИИ" << true;
    QTest::addRow("Cyrillic lower") << "иии" << true;
    QTest::addRow("Latin upper") << "PETROVA" << true;
    QTest::addRow("Latin mixed") << "Petrova" << true;
    QTest::addRow("other letters") << "ИИЙ" << false;
    QTest::addRow("longer") << "ИИИ " << false;
}

void TestDatabaseAdapter::textComparisonIgnoresCaseInEveryAlphabet()
{
    QFETCH(QString, typed);
    QFETCH(bool, found);
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM Users WHERE Login=:Login"),
                                              {{QStringLiteral("Login"), typed}});
    QCOMPARE(q.recordCount(), found ? 1 : 0);
}

void TestDatabaseAdapter::sortOrderFollowsTheRussianAlphabet()
{
    auto& db = Database::instance();
    db.execute(QStringLiteral("DELETE FROM Tests"));
    for (const char* title : {"Яблоко", "ёж", "Жук", "Ель", "абажур", "Ежевика"})
        db.execute(QStringLiteral("INSERT INTO Tests (Title) VALUES (:T)"), {{QStringLiteral("T"), QString::fromUtf8(title)}});
    Query q = db.open(QStringLiteral("SELECT Title FROM Tests ORDER BY Title"));
    QStringList order;
    for (; !q.eof(); q.next())
        order << q.text(QStringLiteral("Title"));
    // Ё sorts as Е (not after Я), yet the two stay different letters.
    QCOMPARE(order, (QStringList{"абажур", "ёж", "Ежевика", "Ель", "Жук", "Яблоко"}));
    QCOMPARE(db.open(QStringLiteral("SELECT * FROM Tests WHERE Title='еж'")).recordCount(), 0);
    QCOMPARE(db.open(QStringLiteral("SELECT * FROM Tests WHERE Title='ЁЖ'")).recordCount(), 1);
}

void TestDatabaseAdapter::likeIgnoresCase_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("rows");
    QTest::addRow("inner word, upper") << "%ТЕСТА%" << 1;
    QTest::addRow("both rows") << "%О%" << 2;
    QTest::addRow("underscore") << "Вход_в%" << 1;
    QTest::addRow("no match") << "%экспорт%" << 0;
    QTest::addRow("whole text") << "создание теста охрана труда" << 1;
}

void TestDatabaseAdapter::likeIgnoresCase()
{
    QFETCH(QString, pattern);
    QFETCH(int, rows);
    QCOMPARE(Database::instance()
                 .open(QStringLiteral("SELECT * FROM Log WHERE Event LIKE :P"), {{QStringLiteral("P"), pattern}})
                 .recordCount(),
             rows);
}

void TestDatabaseAdapter::likeWithEscape_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::addRow("escaped percent sign") << "100\\%"
                                          << "100%" << true;
    QTest::addRow("escaped percent sign is no wildcard") << "100\\%"
                                                         << "1000" << false;
    QTest::addRow("escaped underscore") << "a\\_b"
                                        << "a_b" << true;
    QTest::addRow("escaped underscore is no wildcard") << "a\\_b"
                                                       << "axb" << false;
    QTest::addRow("escaped escape") << "a\\\\b"
                                    << "a\\b" << true;
    QTest::addRow("escaped escape at the end") << "%\\\\"
                                               << "x\\" << true;
    QTest::addRow("escaped escape before a wildcard") << "\\\\%"
                                                      << "\\abc" << true;
    QTest::addRow("escape at the end never matches") << "ab\\"
                                                     << "ab\\" << false;
    QTest::addRow("escape at the end after a wildcard") << "%\\"
                                                        << "x\\" << false;
    QTest::addRow("escaped text in wildcards") << "%\\%%"
                                               << "скидка 50% всем" << true;
    QTest::addRow("wildcards still work beside") << "%\\%%"
                                                 << "скидка 50 всем" << false;
    QTest::addRow("escaped letter ignores case") << "\\Ад%"
                                                 << "адм" << true;
    QTest::addRow("case ignored in every alphabet") << "%АДМ%"
                                                    << "sysадм" << true;
}

void TestDatabaseAdapter::likeWithEscape()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    // The server refuses such a pattern outright; the program escapes every backslash it sends.
    if (TestDatabase::onServer() && pattern.endsWith(QLatin1Char('\\')) && !pattern.endsWith(QStringLiteral("\\\\")))
        QSKIP("a pattern ending in a lone escape is an error on the server");
    // Matched against a compared column, as the action log's login filter does.
    auto& db = Database::instance();
    db.execute(QStringLiteral("INSERT INTO Log (Event, Login) VALUES ('e', :Text)"), {{QStringLiteral("Text"), text}});
    const Query q = db.open(QStringLiteral("SELECT count(*) AS N FROM Log WHERE Login LIKE :Pattern ESCAPE '\\'"),
                            {{QStringLiteral("Pattern"), pattern}});
    QCOMPARE(q.integer(QStringLiteral("N")) == 1, matches);
}

void TestDatabaseAdapter::dateValueReadsTwoDigitYears_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("day");
    QTest::addRow("29 is 2029") << "05.03.29"
                                << "2029-03-05";
    QTest::addRow("30 is 1930") << "05.03.30"
                                << "1930-03-05";
    QTest::addRow("00 is 2000") << "01.01.00"
                                << "2000-01-01";
    QTest::addRow("99 is 1999") << "31.12.99"
                                << "1999-12-31";
    QTest::addRow("short day and month, 29") << "5.3.29"
                                             << "2029-03-05";
    QTest::addRow("short day and month, 30") << "5.3.30"
                                             << "1930-03-05";
    QTest::addRow("four-digit year kept, 1929") << "05.03.1929"
                                                << "1929-03-05";
    QTest::addRow("four-digit year kept, 2030") << "05.03.2030"
                                                << "2030-03-05";
    QTest::addRow("with a time") << "05.03.29 23:59:59"
                                 << "2029-03-05";
    QTest::addRow("ISO date") << "2029-03-05"
                              << "2029-03-05";
    QTest::addRow("ISO date-time") << "1930-03-05 00:00:00"
                                   << "1930-03-05";
    QTest::addRow("no date") << "32.13.29"
                             << "";
}

void TestDatabaseAdapter::dateValueReadsTwoDigitYears()
{
    QFETCH(QString, text);
    QFETCH(QString, day);
    const Query q =
        Database::instance().open(QStringLiteral("SELECT DateValue(:X) AS D"), {{QStringLiteral("X"), text}});
    QCOMPARE(q.text(QStringLiteral("D")), day);
}

void TestDatabaseAdapter::statementsAreKeptAndLeftIdle()
{
    VESKORA_FILE_ENGINE_ONLY();
    auto& db = Database::instance();
    sqlite3* handle = *static_cast<sqlite3* const*>(
        QSqlDatabase::database(QSqlDatabase::connectionNames().constFirst()).driver()->handle().data());
    const auto prepared = [handle](const QString& sql) {
        int count = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
            count += QString::fromUtf8(sqlite3_sql(s)) == sql ? 1 : 0;
        return count;
    };
    const auto anyActive = [handle] {
        for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
            if (sqlite3_stmt_busy(s))
                return true;
        return false;
    };

    // One prepared statement for a text, however often it runs.
    const QString login = QStringLiteral("SELECT Username FROM Users WHERE Login=:Login");
    for (const char* typed : {"иии", "PETROVA", "nobody"}) {
        db.open(login, {{QStringLiteral("Login"), QString::fromUtf8(typed)}});
        QCOMPARE(prepared(login), 1);
        QVERIFY(!anyActive());
    }
    QCOMPARE(
        db.open(login, {{QStringLiteral("Login"), QStringLiteral("ИИИ")}}).text(QStringLiteral("Username")),
        QStringLiteral("Иванов Иван"));

    // A placeholder left out is null, not what it was bound to the time before.
    const QString pair = QStringLiteral("SELECT :A AS A, :B AS B");
    db.open(pair, {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 2}});
    const Query again = db.open(pair, {{QStringLiteral("A"), 3}});
    QCOMPARE(again.integer(QStringLiteral("A")), 3);
    QVERIFY(again.value(QStringLiteral("B")).isNull());

    // A statement that fails is left idle and runs again.
    const QString insert = QStringLiteral("INSERT INTO Tests (Title, Hide) VALUES (:Title, :Hide)");
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             db.execute(insert, {{QStringLiteral("Title"), QStringLiteral("x")},
                                                 {QStringLiteral("Hide"), QVariant()}}));
    QVERIFY(!anyActive());
    QCOMPARE(
        db.execute(insert, {{QStringLiteral("Title"), QStringLiteral("x")}, {QStringLiteral("Hide"), false}}),
        1);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.open(QStringLiteral("SELECT * FROM NoSuchTable")));
    QVERIFY(!anyActive());

    // Compacting runs beside the kept statements.
    db.execute(QStringLiteral("VACUUM"));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tests WHERE Title='x'")), 1);

    // Closing lets the file go for good: the last connection folds the WAL back and removes it.
    QVERIFY(QFile::exists(m_db->path() + QStringLiteral("-wal")));
    db.disconnect();
    QVERIFY(!QFile::exists(m_db->path() + QStringLiteral("-wal")));
    db.reconnect();
    QCOMPARE(db.open(login, {{QStringLiteral("Login"), QStringLiteral("petrova")}}).recordCount(), 1);
}

void TestDatabaseAdapter::datesAreStoredAsIsoText()
{
    auto& db = Database::instance();
    db.execute(QStringLiteral("UPDATE Attestation SET EndTime=:E WHERE ID=1"), {{QStringLiteral("E"), QTime(10, 5, 7)}});
    Query q = db.open(QStringLiteral("SELECT AttestationDate, StartTime, EndTime FROM Attestation WHERE ID=1"));
    QCOMPARE(q.text(QStringLiteral("AttestationDate")), QStringLiteral("2026-03-01"));
    QCOMPARE(q.text(QStringLiteral("StartTime")), QStringLiteral("09:30:00"));
    QCOMPARE(q.time(QStringLiteral("EndTime")), QTime(10, 5, 7));
    QCOMPARE(q.date(QStringLiteral("AttestationDate")), QDate(2026, 3, 1));
    QCOMPARE(db.open(QStringLiteral("SELECT EventTime FROM Log ORDER BY EventTime")).text(QStringLiteral("EventTime")),
             QStringLiteral("2026-03-05 23:59:00"));
}

void TestDatabaseAdapter::dayOfEveryStoredForm_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("zone"); // the workstation's, when it matters
    QTest::addColumn<QDate>("day");
    const QDate none;
    QTest::newRow("day") << "2026-03-01" << QByteArray() << QDate(2026, 3, 1);
    QTest::newRow("date and time") << "2026-03-05 23:59:00" << QByteArray() << QDate(2026, 3, 5);
    QTest::newRow("date-time with T and milliseconds")
        << "2026-03-05T23:59:00.000" << QByteArray() << QDate(2026, 3, 5);
    QTest::newRow("day followed by other text") << "2026-03-05 утро" << QByteArray() << QDate(2026, 3, 5);
    QTest::newRow("time alone counts from day zero") << "09:30:00" << QByteArray() << QDate(1899, 12, 30);
    QTest::newRow("no such day") << "2026-02-30" << QByteArray() << none;
    QTest::newRow("not in ISO form") << "05.03.2026" << QByteArray() << none;
    QTest::newRow("empty") << "" << QByteArray() << none;
    // Samoa went from 29 to 31 December 2011: no time of the 30th exists there.
    QTest::newRow("day the local clock skipped")
        << "2011-12-30" << QByteArray("Pacific/Apia") << QDate(2011, 12, 30);
    QTest::newRow("time of a day the local clock skipped")
        << "2011-12-30 10:00:00" << QByteArray("Pacific/Apia") << QDate(2011, 12, 30);
}

void TestDatabaseAdapter::dayOfEveryStoredForm()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    const QByteArray ownZone = qgetenv("TZ");
    if (!zone.isEmpty()) {
        qputenv("TZ", zone);
        tzset();
    }
    const auto restoreZone = qScopeGuard([&] {
        if (ownZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", ownZone);
        tzset();
    });
    const Query q = Database::instance().open(QStringLiteral("SELECT CAST(:Stored AS TEXT) AS Stored"),
                                              {{QStringLiteral("Stored"), stored}});
    QCOMPARE(q.date(QStringLiteral("Stored")), day);
}

void TestDatabaseAdapter::idsAreNeverReused()
{
    auto& db = Database::instance();
    const int last = db.open(QStringLiteral("SELECT max(ID) as ID FROM Tests")).integer(QStringLiteral("ID"));
    db.execute(QStringLiteral("DELETE FROM Tests WHERE ID=:ID"), {{QStringLiteral("ID"), last}});
    db.execute(QStringLiteral("INSERT INTO Tests (Title) VALUES ('x')"));
    QCOMPARE(db.open(QStringLiteral("SELECT ID FROM Tests WHERE Title='x'")).integer(QStringLiteral("ID")), last + 1);
}

void TestDatabaseAdapter::engineErrorsCarryTheEngineMessage()
{
    try {
        Database::instance().open(QStringLiteral("SELECT * FROM NoSuchTable"));
        QFAIL("no exception");
    } catch (const DatabaseError& e) {
        const QString expected = TestDatabase::onServer() ? QStringLiteral("does not exist") : QStringLiteral("no such table");
        QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
    }
    // The connection still works after a failed statement.
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT * FROM Users")).recordCount(), 3);
}

void TestDatabaseAdapter::fileThatIsNoDatabaseIsRefused()
{
    VESKORA_FILE_ENGINE_ONLY();
    const QString path = m_db->folder() + QStringLiteral("/note.mdb");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        Database::instance().connect(path);
        QFAIL("no exception");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("not a database")), qPrintable(e.message()));
    }
    QVERIFY(!Database::instance().isConnected());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::instance().open(QStringLiteral("SELECT 1")));
}

void TestDatabaseAdapter::journalIsWalOnLocalDisk()
{
    VESKORA_FILE_ENGINE_ONLY();
    QVERIFY(!Database::isOnNetworkFileSystem(m_db->path()));
    QCOMPARE(Database::instance().journalMode(), QStringLiteral("wal"));
}

void TestDatabaseAdapter::reconnectKeepsTheFile()
{
    VESKORA_FILE_ENGINE_ONLY();
    auto& db = Database::instance();
    db.disconnect();
    QVERIFY(!db.isConnected());
    db.reconnect();
    QVERIFY(db.isConnected());
    QCOMPARE(db.path(), m_db->path());
    QCOMPARE(db.open(QStringLiteral("SELECT * FROM Users WHERE Login='иии'")).recordCount(), 1);
}

void TestDatabaseAdapter::writerWaitsForAnotherWorkstationsLock()
{
    VESKORA_FILE_ENGINE_ONLY();
    // Another workstation holds the write lock for a moment; our insert waits for it instead of failing.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(m_db->path().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO Questions (Test_ID, Num) VALUES (99, 1);", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    std::atomic<bool> committed = false;
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        committed = sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    Database::instance().execute(QStringLiteral("INSERT INTO Questions (Test_ID, Num) VALUES (99, 2)"));
    holder.join();
    sqlite3_close(other);
    QVERIFY(committed);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Test_ID=99")), 2);
}

namespace {

struct RecordingObserver : BusyObserver
{
    QStringList calls;
    bool nestedStatementRefused = false;
    void waitStarted() override { calls << QStringLiteral("started"); }
    void stillWaiting() override
    {
        if (calls.last() != QStringLiteral("waiting")) {
            // A window repainting during the wait must not reach the engine again.
            try {
                Database::instance().open(QStringLiteral("SELECT 1"));
            } catch (const DatabaseError& e) {
                nestedStatementRefused = e.kind() == DatabaseError::Kind::Busy;
            }
        }
        calls << QStringLiteral("waiting");
    }
    void waitEnded() override { calls << QStringLiteral("ended"); }
};

QByteArray fileDigest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

void TestDatabaseAdapter::longWaitIsShownUntilItEnds()
{
    VESKORA_FILE_ENGINE_ONLY();
    RecordingObserver observer;
    auto& db = Database::instance();
    db.setBusyObserver(&observer);
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(m_db->path().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
    });
    db.execute(QStringLiteral("INSERT INTO Questions (Test_ID, Num) VALUES (99, 1)"));
    holder.join();
    sqlite3_close(other);
    // A short lock says nothing; this one was shown, kept alive and closed once.
    db.execute(QStringLiteral("INSERT INTO Questions (Test_ID, Num) VALUES (99, 2)"));
    db.setBusyObserver(nullptr);
    QVERIFY2(observer.calls.size() >= 3, qPrintable(observer.calls.join(u',')));
    QCOMPARE(observer.calls.first(), QStringLiteral("started"));
    QCOMPARE(observer.calls.last(), QStringLiteral("ended"));
    QCOMPARE(observer.calls.count(QStringLiteral("started")), 1);
    QCOMPARE(observer.calls.count(QStringLiteral("ended")), 1);
    QVERIFY(observer.nestedStatementRefused);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Test_ID=99")), 2);
}

void TestDatabaseAdapter::writeRefusedWithoutAWaitIsRunAgain_data()
{
    QTest::addColumn<bool>("rollback");
    QTest::newRow("WAL") << false;
    QTest::newRow("rollback journal") << true;
}

void TestDatabaseAdapter::writeRefusedWithoutAWaitIsRunAgain()
{
    VESKORA_FILE_ENGINE_ONLY();
    // A connection that is reading and asks to write while another workstation holds the write
    // lock is refused by the engine at once (waiting could deadlock). Once the other is done, the
    // same write goes through: the adapter runs it again instead of failing. (The other ends with
    // nothing written: under a rollback journal its commit would wait for our reading to end.)
    QFETCH(bool, rollback);
    auto& db = Database::instance();
    db.setRollbackJournal(rollback);
    db.reconnect();
    db.setRollbackJournal(false);
    QCOMPARE(db.journalMode(), rollback ? QStringLiteral("delete") : QStringLiteral("wal"));
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(m_db->path().toUtf8().constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<bool> released = false;
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        released = sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr) == SQLITE_OK;
    });
    const int users = TestDatabase::count(QStringLiteral("SELECT * FROM Users"));
    int written = 0;
    try {
        db.forEach(QStringLiteral("SELECT ID FROM Users ORDER BY ID"), {}, [&](const Query& row) {
            written += db.execute(QStringLiteral("INSERT INTO Questions (Test_ID, Num) VALUES (99, :Num)"),
                                  {{QStringLiteral("Num"), row.integer(QStringLiteral("ID"))}});
        });
    } catch (const DatabaseError& e) {
        holder.join();
        sqlite3_close(other);
        QFAIL(qPrintable(e.message()));
    }
    holder.join();
    sqlite3_close(other);
    QVERIFY(released);
    QCOMPARE(written, users);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Test_ID=99")), users);
}

void TestDatabaseAdapter::engineFailuresAreExplained_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("explanation");
    QTest::addColumn<QString>("engineText");
    QTest::newRow("busy") << "busy" << int(DatabaseError::Kind::Busy) << "занята другим рабочим местом"
                          << "database is locked";
    QTest::newRow("full") << "full" << int(DatabaseError::Kind::Full) << "закончилось место"
                          << "database or disk is full";
    QTest::newRow("read-only") << "readonly" << int(DatabaseError::Kind::ReadOnly) << "Нет права на запись"
                               << "attempt to write a readonly database";
    QTest::newRow("not a database") << "notadb" << int(DatabaseError::Kind::NotADatabase)
                                    << "не является базой данных" << "file is not a database";
    QTest::newRow("anything else") << "other" << int(DatabaseError::Kind::Other) << "no such table"
                                   << "no such table";
}

void TestDatabaseAdapter::engineFailuresAreExplained()
{
    VESKORA_FILE_ENGINE_ONLY();
    QFETCH(QString, fault);
    QFETCH(int, kind);
    QFETCH(QString, explanation);
    QFETCH(QString, engineText);
    auto& db = Database::instance();
    const QString insert = QStringLiteral("INSERT INTO Questions (Test_ID, Num, Question) VALUES (77, 1, :Q)");
    const Params big = {{QStringLiteral("Q"), QString(20000, QLatin1Char('x'))}};
    std::unique_ptr<DatabaseLock> lock;
    try {
        if (fault == QLatin1String("busy")) {
            lock = std::make_unique<DatabaseLock>(m_db->path(), 50);
            db.execute(insert, big);
        } else if (fault == QLatin1String("full")) {
            // The file may not grow: the engine answers as on a full disk.
            const int pages = db.open(QStringLiteral("PRAGMA page_count")).integer(QStringLiteral("page_count"));
            db.execute(QStringLiteral("PRAGMA max_page_count=%1").arg(pages));
            db.execute(insert, big);
        } else if (fault == QLatin1String("readonly")) {
            db.execute(QStringLiteral("PRAGMA query_only=1"));
            db.execute(insert, big);
        } else if (fault == QLatin1String("notadb")) {
            const QString path = m_db->folder() + QStringLiteral("/foreign.mdb");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'z'));
            f.close();
            db.connect(path);
        } else {
            db.open(QStringLiteral("SELECT * FROM NoSuchTable"));
        }
        QFAIL("no failure");
    } catch (const DatabaseError& e) {
        QCOMPARE(int(e.kind()), kind);
        QVERIFY2(e.message().contains(explanation), qPrintable(e.message()));
        // The engine's own words stay as a detail for whoever has to look into it.
        QVERIFY2(e.message().contains(engineText), qPrintable(e.message()));
    }
    lock.reset();
    if (db.isConnected())
        db.execute(QStringLiteral("PRAGMA query_only=0"));
    else
        db.connect(m_db->path());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Test_ID=77")), 0);
}

void TestDatabaseAdapter::fileDeletedOrReplacedTakesNoWrites_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("inTransaction");
    QTest::newRow("deleted") << "rm" << false;
    QTest::newRow("moved away") << "mv-away" << false;
    QTest::newRow("replaced by another file") << "mv-over" << false;
    QTest::newRow("replaced while a transaction runs") << "mv-over" << true;
}

void TestDatabaseAdapter::fileDeletedOrReplacedTakesNoWrites()
{
    VESKORA_FILE_ENGINE_ONLY();
    QFETCH(QString, how);
    QFETCH(bool, inTransaction);
    auto& db = Database::instance();
    const QString path = m_db->path();
    const QString other = m_db->folder() + QStringLiteral("/other.mdb");
    QVERIFY(QFile::copy(path, other));
    QString lostMessage;
    db.setConnectionLostHandler([&](const QString& message) { lostMessage = message; });

    auto replace = [&] {
        if (how == QLatin1String("rm"))
            QVERIFY(QFile::remove(path));
        else if (how == QLatin1String("mv-away"))
            QVERIFY(QFile::rename(path, m_db->folder() + QStringLiteral("/away.mdb")));
        else
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    };
    const QString insert = QStringLiteral("INSERT INTO Questions (Test_ID, Num) VALUES (55, 1)");
    try {
        if (inTransaction) {
            Transaction t(db);
            db.execute(insert);
            replace();
            t.commit();
        } else {
            replace();
            db.execute(insert);
        }
        QFAIL("the write went through");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::FileReplaced);
        QVERIFY2(e.message().contains(QStringLiteral("был удалён или заменён. Данные не сохранены.")),
                 qPrintable(e.message()));
        QVERIFY(e.message().contains(path));
    }
    db.setConnectionLostHandler({});
    QCOMPARE(lostMessage, Database::fileReplacedMessage(path));
    QVERIFY(!db.isConnected());
    if (QFileInfo::exists(path)) {
        db.connect(path);
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Questions WHERE Test_ID=55")), 0);
    }
}

void TestDatabaseAdapter::inspectionLeavesTheFileAsItWas_data()
{
    QTest::addColumn<QString>("journal");
    QTest::newRow("empty file") << "";
    QTest::newRow("rollback journal") << "delete";
    QTest::newRow("write-ahead log") << "wal";
}

void TestDatabaseAdapter::inspectionLeavesTheFileAsItWas()
{
    VESKORA_FILE_ENGINE_ONLY();
    QFETCH(QString, journal);
    const QString path = m_db->folder() + QStringLiteral("/foreign.db");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    if (!journal.isEmpty()) {
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        const QByteArray script = "PRAGMA journal_mode=" + journal.toUtf8() + "; CREATE TABLE Notes (Id, Body);";
        QCOMPARE(sqlite3_exec(other, script.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    }
    const QByteArray before = fileDigest(path);
    const QStringList filesBefore = QDir(m_db->folder()).entryList(QDir::Files);

    const QMap<QString, QStringList> tables = Database::inspect(path);

    QCOMPARE(fileDigest(path), before);
    QCOMPARE(QDir(m_db->folder()).entryList(QDir::Files), filesBefore);
    if (journal.isEmpty())
        QVERIFY(tables.isEmpty());
    else
        QCOMPARE(tables.value(QStringLiteral("Notes")), QStringList({QStringLiteral("Id"), QStringLiteral("Body")}));
    // Our own file, open for writing at the same time, is read as well.
    QVERIFY(Database::inspect(m_db->path()).value(QStringLiteral("Protocol")).contains(QStringLiteral("Attestation_ID")));
}

void TestDatabaseAdapter::loadableModuleServesTheShell()
{
    VESKORA_FILE_ENGINE_ONLY();
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty())
        QSKIP("sqlite3 shell not installed");
#ifdef VESKORA_SANITIZED
    QSKIP("the shell cannot load a module built with AddressSanitizer");
#endif
    Database::instance().disconnect();
    QProcess p;
    const QString module = QStringLiteral(VESKORA_SQLITE_MODULE);
    p.start(shell, {m_db->path(), QStringLiteral(".load ") + module.chopped(3),
                    QStringLiteral("SELECT Username FROM Users WHERE Login='иии';")});
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("Иванов Иван"));
}


void TestDatabaseAdapter::addressesAreShownWithoutTheirPassword_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("password"); // as the client library reads it
    QTest::addRow("after the user name") << "postgresql://ann:secret@db.local:5433/veskora"
                                         << "postgresql://ann@db.local:5433/veskora" << "secret";
    QTest::addRow("as an option") << "postgresql://ann@db.local/veskora?sslmode=require&password=secret"
                                  << "postgresql://ann@db.local/veskora?sslmode=require" << "secret";
    QTest::addRow("option first, name encoded") << "postgres://db.local/veskora?p%61ssword=s%65cret&user=ann"
                                                << "postgres://db.local/veskora?user=ann" << "secret";
    QTest::addRow("both") << "postgresql://ann:one@db.local/veskora?password=two"
                          << "postgresql://ann@db.local/veskora" << "two";
    QTest::addRow("encoded \"@\" in the password") << "postgresql://ann:p%40ss@[::1]:5432/veskora"
                                                   << "postgresql://ann@[::1]:5432/veskora" << "p@ss";
    QTest::addRow("none") << "postgresql://db.local,db2.local:5433/veskora?connect_timeout=3"
                          << "postgresql://db.local,db2.local:5433/veskora?connect_timeout=3" << "";
}

void TestDatabaseAdapter::addressesAreShownWithoutTheirPassword()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QFETCH(QString, password);
    QCOMPARE(Database::shownAddress(address), shown);
    const ServerAddress parsed(address);
    QVERIFY2(parsed.isValid(), qPrintable(parsed.error()));
    QCOMPARE(parsed.password(), password);
    QVERIFY(ServerAddress(Database::shownAddress(address)).password().isEmpty());
}

void TestDatabaseAdapter::serverAddressesAndErrors()
{
    QVERIFY(Database::isServerAddress(QStringLiteral("POSTGRES://host/base")));
    QVERIFY(!Database::isServerAddress(QStringLiteral("/srv/postgresql://x.mdb")));
    // What may be shown or logged of an address never holds its password.
    QCOMPARE(Database::shownAddress(QStringLiteral("postgresql://ann:secret@db.local:5433/veskora")),
             QStringLiteral("postgresql://ann@db.local:5433/veskora"));
    if (!TestDatabase::onServer())
        QSKIP("needs the test server");

    auto& db = Database::instance();
    const auto failure = [&db](const QString& address) {
        try {
            db.connect(address);
        } catch (const DatabaseError& e) {
            return e.message();
        }
        return QString();
    };
    // A closed port: the client library's own words, and nothing left connected.
    const QString refused = failure(QStringLiteral("postgresql://veskora:veskora@127.0.0.1:1/postgres"));
    QVERIFY2(refused.contains(QStringLiteral("127.0.0.1")) && refused.contains(QStringLiteral("refused")),
             qPrintable(refused));
    QVERIFY(!db.isConnected());
    // No database named: the form an address takes.
    const QString malformed = failure(QStringLiteral("postgresql://veskora:secret@127.0.0.1:55432"));
    QVERIFY2(malformed.contains(QStringLiteral("postgresql://пользователь:пароль@сервер:порт/база")) &&
                 !malformed.contains(QStringLiteral("secret")),
             qPrintable(malformed));
    QVERIFY(!db.isConnected());
    // A database whose character type knows no Cyrillic letter case would compare names wrongly.
    QUrl base(TestDatabase::serverAddress());
    db.connect(base.toString());
    db.execute(QStringLiteral("DROP DATABASE IF EXISTS veskora_ctype_c"));
    db.execute(QStringLiteral("CREATE DATABASE veskora_ctype_c TEMPLATE template0 ENCODING 'UTF8' "
                              "LOCALE_PROVIDER libc LC_COLLATE 'C' LC_CTYPE 'C'"));
    base.setPath(QStringLiteral("/veskora_ctype_c"));
    const QString plain = failure(base.toString());
    QVERIFY2(plain.contains(QStringLiteral("русских строчных и прописных букв")), qPrintable(plain));
    QVERIFY(!db.isConnected());
    // The look before a switch says so too.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, Database::inspect(base.toString()));

    // Back on the test's database: an INSERT hands back its row's ID, one transaction rolls back whole.
    db.connect(m_db->path());
    db.execute(QStringLiteral("INSERT INTO Tests (Title) VALUES ('y')"));
    QCOMPARE(db.lastInsertId(),
             db.open(QStringLiteral("SELECT ID FROM Tests WHERE Title='y'")).integer(QStringLiteral("ID")));
    {
        Transaction t(db);
        db.execute(QStringLiteral("DELETE FROM Tests"));
    }
    QCOMPARE(db.open(QStringLiteral("SELECT count(*) AS N FROM Tests")).integer(QStringLiteral("N")), 3);
}


void TestDatabaseAdapter::droppedServerConnectionIsReplaced()
{
    if (!TestDatabase::onServer())
        QSKIP("needs the test server");
    auto& db = Database::instance();
    // Another session ends ours, as a server restart or a dropped line would.
    const auto dropLine = [this, &db] {
        const int pid = db.open(QStringLiteral("SELECT pg_backend_pid() AS P")).integer(QStringLiteral("P"));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
        const QUrl url(m_db->path());
        other.setHostName(url.host());
        other.setPort(url.port());
        other.setUserName(url.userName());
        other.setPassword(url.password());
        other.setDatabaseName(url.path().mid(1));
        QVERIFY(other.open());
        QSqlQuery kill(other);
        QVERIFY(kill.exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid)));
        kill = QSqlQuery();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    };
    const auto tests = [&db] { return db.open(QStringLiteral("SELECT count(*) AS N FROM Tests")).integer(QStringLiteral("N")); };

    // A reading is simply read again on a new line.
    dropLine();
    QCOMPARE(tests(), 2);
    // A change is reported (whether it landed is unknown), and the next one lands.
    dropLine();
    try {
        db.execute(QStringLiteral("INSERT INTO Tests (Title) VALUES ('a')"));
        QFAIL("a change on a dropped line was reported as made");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.kind(), DatabaseError::Kind::ConnectionLost);
        QVERIFY2(e.message().startsWith(QStringLiteral("Соединение с сервером базы данных потеряно.\n")),
                 qPrintable(e.message()));
        // The client library's several lines are one detail line.
        QCOMPARE(e.message().section(QStringLiteral("\n\n"), 1).count(QLatin1Char('\n')), 0);
    }
    db.execute(QStringLiteral("INSERT INTO Tests (Title) VALUES ('b')"));
    QCOMPARE(db.open(QStringLiteral("SELECT count(*) AS N FROM Tests WHERE Title='b'")).integer(QStringLiteral("N")), 1);
    // Inside a transaction nothing is made again: the transaction fails whole, and the work after it goes on.
    try {
        Transaction t(db);
        dropLine();
        db.execute(QStringLiteral("INSERT INTO Tests (Title) VALUES ('c')"));
        t.commit();
        QFAIL("a transaction survived its line");
    } catch (const DatabaseError& e) {
        QVERIFY2(e.kind() == DatabaseError::Kind::ConnectionLost, qPrintable(e.message()));
    }
    QCOMPARE(db.open(QStringLiteral("SELECT count(*) AS N FROM Tests WHERE Title='c'")).integer(QStringLiteral("N")), 0);
}

// One process moves between a file and a server: each connect() takes the engine its target names.
void TestDatabaseAdapter::engineFollowsTheAddress()
{
    auto& db = Database::instance();
    const QString file = m_db->addDatabaseFile(QStringLiteral("second/Veskora.mdb"));
    const auto tests = [&db] { return db.open(QStringLiteral("SELECT Title FROM Tests ORDER BY ID")).recordCount(); };
    db.connect(file);
    QCOMPARE(db.engine(), Database::Engine::Sqlite);
    QCOMPARE(db.journalMode(), QStringLiteral("wal"));
    db.execute(QStringLiteral("INSERT INTO Tests (Title) VALUES ('в файле')"));
    QCOMPARE(db.lastInsertId(), 1);
    if (!TestDatabase::onServer())
        QSKIP("needs the test server");

    db.connect(m_db->path());
    QCOMPARE(db.engine(), Database::Engine::PostgreSql);
    QVERIFY(db.journalMode().isEmpty());
    QCOMPARE(tests(), 2);
    db.execute(QStringLiteral("INSERT INTO Tests (Title) VALUES ('на сервере')"));
    QCOMPARE(db.lastInsertId(),
             db.open(QStringLiteral("SELECT ID FROM Tests WHERE Title='на сервере'")).integer(QStringLiteral("ID")));
    // And back: the file's engine again, with its journal and its rows.
    db.connect(file);
    QCOMPARE(db.engine(), Database::Engine::Sqlite);
    QCOMPARE(db.journalMode(), QStringLiteral("wal"));
    QCOMPARE(tests(), 1);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestDatabaseAdapter native;
    int failed = QTest::qExec(&native, argc, argv);
    // Again with the statements run through QtSql, as an engine without a native path runs them.
    qInfo("Statements through QtSql:");
    Database::instance().setQtSqlStatements(true);
    TestDatabaseAdapter qtSql;
    failed += QTest::qExec(&qtSql, argc, argv);
    return failed;
}
#include "tst_database.moc"
