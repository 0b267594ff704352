// Taking an assigned test with the command-line tool: the real binary on a real database file,
// every row it writes read back.
#include "clirun.h"
#include "platform/database/database.h"
#include "support/testdatabase.h"

#include <QTest>

#include <algorithm>

using Option = TestDatabase::Option;

class TestCliTake : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void seededRunIsJudgedAndRecordedRowByRow();
    void sameSeedSameRun();
    void scoredRunAddsUpThePoints();
    void sessionsThatDoNotComplete_data();
    void sessionsThatDoNotComplete();
    void onlyAnOpenAssignmentCanBeTaken_data();
    void onlyAnOpenAssignmentCanBeTaken();
    void badCommandLines_data();
    void badCommandLines();
    void onlyAnOrdinaryAccount_data();
    void onlyAnOrdinaryAccount();

private:
    // Builds the tool's full command line: the test database file, the login, the password "1",
    // then `take`, the title and any extra arguments. The default login and password match the
    // account that init adds, which holds the assignment.
    CliRun take(const QString& title, const QStringList& more,
                const QString& login = QStringLiteral("petrov"))
    {
        return CliRun::run(QStringList{QStringLiteral("--database"), m_db->path(), QStringLiteral("--login"),
                                       login, QStringLiteral("--password"), QStringLiteral("1"),
                                       QStringLiteral("take"), title} +
                           more);
    }
    // Wraps an answer list, and a seed when one is given, into the extra arguments. An empty seed
    // leaves `--seed` off the command line entirely.
    CliRun take(const QString& title, const QString& answers, const QString& seed = {})
    {
        QStringList more{QStringLiteral("--answers"), answers};
        if (!seed.isEmpty())
            more << QStringLiteral("--seed") << seed;
        return take(title, more);
    }
    /// Every row of a statement, its fields joined by "|".
    static QStringList rows(const QString& sql)
    {
        // Reads back through the shared Database instance after the binary has run. A NULL column
        // comes back as an empty field, and the expectations below rely on this: a Protocol row
        // with no score ends in "|1|", and an unfinished session reads "0|".
        const Query q = Database::instance().open(sql);
        QStringList out;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList fields;
            for (int c = 0; c < q.columns().size(); ++c)
                fields << q.textAt(r, c);
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    // Log rows in insertion order, as "Event|Login", so a test can check both which events were
    // written and their sequence.
    static QStringList events()
    {
        return rows(QStringLiteral("SELECT Event, Login FROM Log ORDER BY rowid"));
    }
    /// What is written by a start and the answers: nothing of it may exist after a refused run.
    static void verifyNothingTaken()
    {
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), 0);
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol")), 0);
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Statistic")), 0);
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE Done")), 0);
        QCOMPARE(
            TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Начало тестирования%'")),
            0);
    }

    // Recreated in init, so each test function and each data row starts on a fresh database with
    // rowids from 1.
    std::unique_ptr<TestDatabase> m_db;
    // ID of the account with login petrov; Attestation.User_ID is compared against it.
    int m_user = 0;
    int m_attestation = 0; // three questions, options 1 and 3 right, several may be chosen, all random
};

void TestCliTake::init()
{
    // QTest calls init before every test function and before every data row, so the account, the
    // test and its open task exist each time.
    m_db = std::make_unique<TestDatabase>();
    m_user = m_db->addUser(QStringLiteral("Петров Петр"), QStringLiteral("petrov"), QStringLiteral("1"));
    m_attestation = m_db->addTestWithQuestions(QStringLiteral("Аттестация"), 1, 3,
                                               {{QStringLiteral("Вариант 1"), true},
                                                {QStringLiteral("Вариант 2"), false},
                                                {QStringLiteral("Вариант 3"), true}});
    // With random questions and random options, the order a run shows cannot be written into the
    // test. It is read from the tool's output instead.
    TestDatabase::setTest(m_attestation, {{QStringLiteral("RandomQuestions"), true},
                                          {QStringLiteral("RandomAnswers"), true},
                                          {QStringLiteral("MultiAnswer"), true}});
    // The single open task that `take` needs. A completed run marks it Done, so a second run needs
    // a new one.
    m_db->addTask(m_user, m_attestation);
}

void TestCliTake::cleanup()
{
    // Drops the database before the next init builds another.
    m_db.reset();
}

void TestCliTake::seededRunIsJudgedAndRecordedRowByRow()
{
    // Right, skipped, wrong, then the skipped question comes back and is answered right.
    const CliRun run =
        take(QStringLiteral("Аттестация"), QStringLiteral("1;3,skip,2,3;1"), QStringLiteral("42"));
    // Exit status 0 means the session ran to its end.
    QCOMPARE(run.status, 0);
    // Stdout is the session ID, then one line per showing. A showing line holds position, question
    // number and the shown option order, separated by tabs. Four answers give 1 + 4 = 5 lines.
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    // The first line must be the ID of the only session row.
    QCOMPARE(rows(QStringLiteral("SELECT ID FROM Attestation")), QStringList{lines.at(0)});
    const QString session = lines.at(0);

    struct Showing
    {
        int position;
        int question;
        QStringList order;
    };
    QList<Showing> showings;
    for (const QString& line : lines.mid(1)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        QCOMPARE(fields.size(), 3);
        // The option order lists option numbers, not screen places. Sorted, it must be exactly 1,
        // 2 and 3, so each option is shown once.
        showings.append({fields.at(0).toInt(), fields.at(1).toInt(), fields.at(2).split(QLatin1Char(';'))});
        QStringList sorted = showings.last().order;
        sorted.sort();
        QCOMPARE(sorted, (QStringList{"1", "2", "3"}));
    }
    // The question skipped at position 2 is asked again after position 3, keeping position 2.
    QCOMPARE(
        (QList<int>{showings[0].position, showings[1].position, showings[2].position, showings[3].position}),
        (QList<int>{1, 2, 3, 2}));
    // The first three showings cover questions 1 to 3 once each, in whatever order the seed drew.
    // The fourth showing repeats the second one's question.
    QList<int> questions{showings[0].question, showings[1].question, showings[2].question};
    std::sort(questions.begin(), questions.end());
    QCOMPARE(questions, (QList<int>{1, 2, 3}));
    QCOMPARE(showings[3].question, showings[1].question);

    // The chosen options are recorded in the order they were shown, which the output told.
    const auto chosen = [](const Showing& s, const QStringList& nums, bool texts) {
        QStringList out;
        for (const QString& num : s.order)
            if (nums.contains(num))
                out << (texts ? QStringLiteral("Вариант %1\r\n").arg(num) : num);
        return out.join(texts ? QString() : QStringLiteral(";"));
    };
    const QStringList rightPair{"1", "3"}, wrongOne{"2"};
    const QString rowid = QStringLiteral(" ORDER BY rowid");
    // Three Protocol rows: the skip writes nothing. Num is the position, so the rows are in the
    // order 1, 3, 2. Plus is 1 for the right pair and 0 for the lone wrong option. Score stays
    // empty.
    QCOMPARE(rows(QStringLiteral("SELECT Attestation_ID, Num, Question, Answer, Plus, Score FROM Protocol") +
                  rowid),
             (QStringList{
                 QStringLiteral("%1|1|Вопрос %2|%3|1|")
                     .arg(session)
                     .arg(showings[0].question)
                     .arg(chosen(showings[0], rightPair, true)),
                 QStringLiteral("%1|3|Вопрос %2|%3|0|")
                     .arg(session)
                     .arg(showings[2].question)
                     .arg(chosen(showings[2], wrongOne, true)),
                 QStringLiteral("%1|2|Вопрос %2|%3|1|")
                     .arg(session)
                     .arg(showings[3].question)
                     .arg(chosen(showings[3], rightPair, true)),
             }));
    // Statistic rows carry the test ID and the question number, not the session, and list option
    // numbers rather than texts.
    QCOMPARE(
        rows(QStringLiteral("SELECT Test_ID, Question_Num, Answer_Num, Plus, Score FROM Statistic") + rowid),
        (QStringList{
            QStringLiteral("%1|%2|%3|1|")
                .arg(m_attestation)
                .arg(showings[0].question)
                .arg(chosen(showings[0], rightPair, false)),
            QStringLiteral("%1|%2|%3|0|")
                .arg(m_attestation)
                .arg(showings[2].question)
                .arg(chosen(showings[2], wrongOne, false)),
            QStringLiteral("%1|%2|%3|1|")
                .arg(m_attestation)
                .arg(showings[3].question)
                .arg(chosen(showings[3], rightPair, false)),
        }));
    // Three questions and three answered, two of them right. Score is 0, since no option here
    // carries points. A non-NULL EndTime marks the session as finished.
    QCOMPARE(rows(QStringLiteral(
                 "SELECT User_ID, Test_ID, QuestionsCount, AnsweredQuestions, RightAnswers, Score, "
                 "EndTime IS NOT NULL FROM Attestation")),
             QStringList{QStringLiteral("%1|%2|3|3|2|0|1").arg(m_user).arg(m_attestation)});
    // The one task is now Done.
    QCOMPARE(rows(QStringLiteral("SELECT Done FROM Tasks")), QStringList{QStringLiteral("1")});
    // Exactly three events, in order: the login, the start and the end, all under petrov.
    QCOMPARE(events(), (QStringList{QStringLiteral("Вход в профиль обычного пользователя|petrov"),
                                    QStringLiteral("Начало тестирования по тесту Аттестация|petrov"),
                                    QStringLiteral("Завершение аттестации по тесту Аттестация|petrov")}));
}

void TestCliTake::sameSeedSameRun()
{
    // Drops the session ID line, which differs between runs, and keeps every showing line.
    const auto showings = [](const CliRun& run) { return run.out.section(QLatin1Char('\n'), 1); };
    const QString list = QStringLiteral("1,2,3");
    const CliRun first = take(QStringLiteral("Аттестация"), list, QStringLiteral("7"));
    QCOMPARE(first.status, 0);
    // The first run used up its task, so the same assignment is given again.
    m_db->addTask(m_user, m_attestation);
    const CliRun again = take(QStringLiteral("Аттестация"), list, QStringLiteral("7"));
    QCOMPARE(again.status, 0);
    // The same seed still opens a new session with a new ID.
    QVERIFY(first.out.section(QLatin1Char('\n'), 0, 0) != again.out.section(QLatin1Char('\n'), 0, 0));
    QCOMPARE(showings(again), showings(first));
    // On a fresh database, the first run writes Statistic rowids 1 to 3 and the second writes 4 to
    // 6. Matching questions and option orders confirm the same draw was also recorded.
    QCOMPARE(
        rows(QStringLiteral("SELECT Question_Num, Answer_Num FROM Statistic WHERE rowid > 3 ORDER BY rowid")),
        rows(QStringLiteral(
            "SELECT Question_Num, Answer_Num FROM Statistic WHERE rowid <= 3 ORDER BY rowid")));

    // Another seed draws another order: the seed is what decides it.
    m_db->addTask(m_user, m_attestation);
    // Seed 8 against seed 7. On failure the drawn order is printed for comparison.
    const CliRun other = take(QStringLiteral("Аттестация"), list, QStringLiteral("8"));
    QCOMPARE(other.status, 0);
    QVERIFY2(showings(other) != showings(first), qPrintable(other.out));
}

void TestCliTake::scoredRunAddsUpThePoints()
{
    // Two of three questions are asked, one option each, by its points.
    const int scored = m_db->addTestWithQuestions(QStringLiteral("Баллы"), 2, 3,
                                                  {{QStringLiteral("Ноль"), false, 0},
                                                   {QStringLiteral("Пять"), false, 5},
                                                   {QStringLiteral("Два"), false, 2}});
    // Questions are drawn at random, but options are not shuffled here. NeedQuestions is set to 2.
    TestDatabase::setTest(scored,
                          {{QStringLiteral("NeedQuestions"), 2}, {QStringLiteral("RandomQuestions"), true}});
    m_db->addTask(m_user, scored);
    // Entry "2" picks the 5-point option for the first question shown, and "3" picks the 2-point
    // option for the second. No option is marked right, so the run is judged by points alone.
    const CliRun run = take(QStringLiteral("Баллы"), QStringLiteral("2,3"), QStringLiteral("3"));
    QCOMPARE(run.status, 0);
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // Not random options: shown in their own order.
    QCOMPARE(lines.at(1).section(QLatin1Char('\t'), 2), QStringLiteral("1;2;3"));
    // Score holds the option's points, and Plus stays 0 because no option is right.
    QCOMPARE(rows(QStringLiteral("SELECT Num, Answer, Plus, Score FROM Protocol ORDER BY rowid")),
             (QStringList{QStringLiteral("1|Пять\r\n|0|5"), QStringLiteral("2|Два\r\n|0|2")}));
    // The question numbers come from the output lines, since the seed decided which two were
    // asked.
    QCOMPARE(rows(QStringLiteral("SELECT Question_Num, Answer_Num, Score FROM Statistic ORDER BY rowid")),
             (QStringList{lines.at(1).section(QLatin1Char('\t'), 1, 1) + QStringLiteral("|2|5"),
                          lines.at(2).section(QLatin1Char('\t'), 1, 1) + QStringLiteral("|3|2")}));
    // Two questions, two answered, none right. The total is 5 + 2 = 7.
    QCOMPARE(rows(QStringLiteral(
                 "SELECT QuestionsCount, AnsweredQuestions, RightAnswers, Score FROM Attestation")),
             QStringList{QStringLiteral("2|2|0|7")});
}

void TestCliTake::sessionsThatDoNotComplete_data()
{
    // answers is the `--answers` value. questionMissing leaves question 3 out of the test, though
    // the run still counts on it. status is the expected exit code, and message is a fragment
    // expected on stderr. shown lists the showing lines after the ID. recorded is the expected row
    // count in both Protocol and Statistic. closed says whether the session gets an end time and
    // an end event.
    QTest::addColumn<QString>("answers");
    QTest::addColumn<bool>("questionMissing");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<int>("recorded");
    QTest::addColumn<bool>("closed");

    // Questions 1 and 3 offer options 1-3, question 2 only 1-2; nothing random.
    QTest::addRow("list runs out") << "1,skip" << false << 0 << "Список ответов кончился"
                                   << QStringList{"1\t1\t1;2;3", "2\t2\t1;2", "3\t3\t1;2;3"} << 1 << false;
    // Option 3 passes the command-line check because questions 1 and 3 have it. It is refused only
    // when question 2 is shown, with exit status 1.
    QTest::addRow("option the question lacks") << "1,3" << false << 1 << "у вопроса 2 нет варианта 3"
                                               << QStringList{"1\t1\t1;2;3", "2\t2\t1;2"} << 1 << false;
    // Questions 1 and 2 are answered and stored. There is no third question to show, so the
    // session is closed early with AnsweredQuestions 2 and exit status 1.
    QTest::addRow("question gone from the test") << "1,1,1" << true << 1 << "завершен досрочно"
                                                 << QStringList{"1\t1\t1;2;3", "2\t2\t1;2"} << 2 << true;
}

void TestCliTake::sessionsThatDoNotComplete()
{
    QFETCH(QString, answers);
    QFETCH(bool, questionMissing);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, shown);
    QFETCH(int, recorded);
    QFETCH(bool, closed);

    // Only the first option is marked right; the other two use the default.
    const QList<Option> three{{QStringLiteral("А"), true}, {QStringLiteral("Б")}, {QStringLiteral("В")}};
    const int testId = m_db->addTest(QStringLiteral("Короткий"), 1, {}, 0, 3);
    m_db->addQuestion(testId, 1, QStringLiteral("Первый"), three);
    // Question 2 gets only the first two options.
    m_db->addQuestion(testId, 2, QStringLiteral("Второй"), three.mid(0, 2));
    if (!questionMissing)
        m_db->addQuestion(testId, 3, QStringLiteral("Третий"), three);
    m_db->addTask(m_user, testId);

    const CliRun run = take(QStringLiteral("Короткий"), answers);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(1), shown);
    // `value(0)` yields an empty string when nothing was printed, so a missing ID fails the
    // comparison instead of stopping the test.
    QCOMPARE(rows(QStringLiteral("SELECT ID FROM Attestation")), QStringList{lines.value(0)});
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol")), recorded);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Statistic")), recorded);
    // Left unfinished, the session row keeps empty end data as when the program is ended.
    QCOMPARE(rows(QStringLiteral("SELECT EndTime IS NOT NULL, AnsweredQuestions FROM Attestation")),
             QStringList{closed ? QStringLiteral("1|%1").arg(recorded) : QStringLiteral("0|")});
    QCOMPARE(
        TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Завершение аттестации%'")),
        closed ? 1 : 0);
    // The task was used up by the start, as in the task window.
    QCOMPARE(rows(QStringLiteral("SELECT Done FROM Tasks WHERE Test_ID=%1").arg(testId)), QStringList{"1"});
}

void TestCliTake::onlyAnOpenAssignmentCanBeTaken_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("setUp");
    // All four refusals give the same message. setUp "" adds nothing, "other" assigns the test to
    // a second account, and "done" marks every task done.
    QTest::addRow("no such test") << "Нет такого"
                                  << "";
    QTest::addRow("not assigned") << "Чужой"
                                  << "";
    QTest::addRow("assigned to another account") << "Чужой"
                                                 << "other";
    QTest::addRow("already done") << "Аттестация"
                                  << "done";
}

void TestCliTake::onlyAnOpenAssignmentCanBeTaken()
{
    QFETCH(QString, title);
    QFETCH(QString, setUp);
    // Created in every row, so "not assigned" and "assigned to another account" differ only by the
    // other account's task.
    const int foreign =
        m_db->addTestWithQuestions(QStringLiteral("Чужой"), 1, 1, {{QStringLiteral("Да"), true}});
    if (setUp == QLatin1String("other"))
        m_db->addTask(
            m_db->addUser(QStringLiteral("Сидоров"), QStringLiteral("sidorov"), QStringLiteral("1")),
            foreign);
    if (setUp == QLatin1String("done"))
        Database::instance().execute(QStringLiteral("UPDATE Tasks SET Done=True"));
    // A snapshot of the whole Tasks table, to show the refused run changed none of it.
    const QStringList tasksBefore = rows(QStringLiteral("SELECT * FROM Tasks ORDER BY ID"));

    const CliRun run = take(title, QStringLiteral("1"));
    // Status 1 is a refusal after login, with nothing printed on stdout.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("Тест \"%1\" не назначен учетной записи petrov").arg(title)),
             qPrintable(run.err));
    QCOMPARE(run.out, QString());
    QCOMPARE(rows(QStringLiteral("SELECT * FROM Tasks ORDER BY ID")), tasksBefore);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), 0);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Начало тестирования%'")),
             0);
}

void TestCliTake::badCommandLines_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("more");
    QTest::addColumn<QString>("message");
    const QString a = QStringLiteral("Аттестация");
    const QString answers = QStringLiteral("--answers");
    // Every row is rejected with status 2, before any session is started.
    QTest::addRow("no list") << a << QStringList{} << "нужен список ответов --answers LIST";
    QTest::addRow("empty list") << a << QStringList{answers, ""} << "Список ответов пуст.";
    // The list "1,,2" has an empty second entry.
    QTest::addRow("empty entry") << a << QStringList{answers, "1,,2"}
                                 << "Ответ 2 (\"\"): ожидаются номера вариантов через \";\" или skip.";
    QTest::addRow("word") << a << QStringList{answers, "yes"} << "Ответ 1 (\"yes\"): ожидаются номера";
    QTest::addRow("option 0") << a << QStringList{answers, "0"} << "Ответ 1 (\"0\"): ожидаются номера";
    // A skip cannot be combined with option numbers in one entry.
    QTest::addRow("skip among numbers")
        << a << QStringList{answers, "1,skip;1"} << "Ответ 2 (\"skip;1\"): ожидаются";
    QTest::addRow("number twice") << a << QStringList{answers, "1;1"} << "вариант 1 указан дважды";
    // Option 4 exists in no question of Аттестация. The whole test is checked here, unlike the
    // per-question refusal of sessionsThatDoNotComplete.
    QTest::addRow("option no question has")
        << a << QStringList{answers, "1,4"} << "Ответ 2: ни у одного вопроса теста нет варианта 4.";
    // The single-answer test takes one option per answer and asks one question, so both "1;2" and
    // "1,2" are refused.
    QTest::addRow("several on a single-answer test")
        << "Одиночный" << QStringList{answers, "1;2"} << "Ответ 1: в этом тесте выбирают только один вариант";
    QTest::addRow("more answers than the session asks")
        << "Одиночный" << QStringList{answers, "1,2"} << "Сеанс закончится после 1-го ответа";
    QTest::addRow("more answers than questions")
        << a << QStringList{answers, "1,1,1,1"}
        << "Сеанс закончится после 3-го ответа, а в списке есть записи дальше (с 4-й).";
    // The skip puts off position 1. Three answers then fill positions 2, 3 and the returning 1,
    // which ends the session at the 4th entry, so the 5th is extra.
    QTest::addRow("skip after the last answer") << a << QStringList{answers, "skip,1,1,1,skip"} << "(с 5-й)";
    // The seed must be a non-negative number.
    QTest::addRow("seed not a number") << a << QStringList{answers, "1", "--seed", "x"} << "Зерно --seed";
    QTest::addRow("negative seed") << a << QStringList{answers, "1", "--seed", "-1"} << "Зерно --seed";
    // A value after `--answers` is taken as the list even when it starts with a dash, and is then
    // refused as an entry.
    QTest::addRow("list beginning with a dash")
        << a << QStringList{answers, "-1"} << "Ответ 1 (\"-1\"): ожидаются номера";
    QTest::addRow("list named as an option")
        << a << QStringList{answers, "--seed"} << "Ответ 1 (\"--seed\"): ожидаются номера";
    QTest::addRow("no list after the option")
        << a << QStringList{answers} << "Не указано значение параметра --answers.";
}

void TestCliTake::badCommandLines()
{
    QFETCH(QString, title);
    QFETCH(QStringList, more);
    QFETCH(QString, message);
    // Asks one of its two questions, one option only.
    const int single = m_db->addTestWithQuestions(QStringLiteral("Одиночный"), 1, 2,
                                                  {{QStringLiteral("Да"), true}, {QStringLiteral("Нет")}});
    // One question of the two is asked, as the single-answer rows above expect.
    TestDatabase::setTest(single, {{QStringLiteral("NeedQuestions"), 1}});
    m_db->addTask(m_user, single);
    const CliRun run = take(title, more);
    // Status 2 with empty stdout, and nothing written by a start.
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    verifyNothingTaken();
}

void TestCliTake::onlyAnOrdinaryAccount_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    // The administrator and the advanced account are refused with status 1. A wrong password also
    // gives 1. No login at all is a command-line error with status 2.
    QTest::addRow("administrator") << "admin"
                                   << "1" << 1 << "Команда take: нужна учетная запись обычного пользователя.";
    QTest::addRow("advanced user") << "editor"
                                   << "1" << 1 << "нужна учетная запись обычного пользователя";
    QTest::addRow("wrong password") << "petrov"
                                    << "2" << 1 << "Нет доступа!";
    QTest::addRow("no login") << ""
                              << "" << 2 << "нужна учетная запись обычного пользователя (--login";
}

void TestCliTake::onlyAnOrdinaryAccount()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, status);
    QFETCH(QString, message);
    // Even an editor holding the assignment may not take it here.
    m_db->addTask(m_db->addUser(QStringLiteral("Админ"), QStringLiteral("admin"), QStringLiteral("1"),
                                QStringLiteral("A")),
                  m_attestation);
    m_db->addTask(m_db->addUser(QStringLiteral("Редактор"), QStringLiteral("editor"), QStringLiteral("1"),
                                QStringLiteral("S")),
                  m_attestation);
    // `--login` and `--password` are added only when a login is given, so the "no login" row runs
    // with neither.
    QStringList arguments{QStringLiteral("--database"), m_db->path()};
    if (!login.isEmpty())
        arguments << QStringLiteral("--login") << login << QStringLiteral("--password") << password;
    const CliRun run =
        CliRun::run(arguments + QStringList{QStringLiteral("take"), QStringLiteral("Аттестация"),
                                            QStringLiteral("--answers"), QStringLiteral("1,1,1")});
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    verifyNothingTaken();
}

QTEST_GUILESS_MAIN(TestCliTake)
#include "tst_cli_take.moc"
