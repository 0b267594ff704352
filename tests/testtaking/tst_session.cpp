// The test session engine, driven without a window: order, answering, recording, time, end.
#include "access/currentuser.h"
#include "platform/database/database.h"
#include "platform/system/accountname.h"
#include "support/fakeclock.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "testtaking/questionorder.h"
#include "testtaking/session.h"

#include <QSignalSpy>
#include <QFile>
#include <QTest>

using Option = TestDatabase::Option;
// QSignalSpy stores the ended signal's argument as a QVariant. This declaration lets the tests
// read it back with value<Session::EndReason>().
Q_DECLARE_METATYPE(Session::EndReason)

class TestSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void shuffleFollowsTheIndexRules();
    void order_data();
    void order();
    void skipping_data();
    void skipping();
    void judging_data();
    void judging();
    void checkBoxRules();
    void answerWithNothingCheckedDoesNothing();
    void chosenOptionsAreRecordedInTheOrderShown();
    void answerTimeIsWholeSecondsOnAMonotonicClock();
    void failedRecordKeepsTheQuestionAnswerable();
    void countdownOfOneMinute();
    void countdownFollowsTheClock_data();
    void countdownFollowsTheClock();
    void timeOutAfterThreeOfTen();
    void timeOutOnAVanishedFileClaimsNothingSaved();
    void unlimitedSessionHasNoCountdown();
    void completionOfAScoredTest();
    void missingQuestionEndsTheSessionWithWhatWasAnswered();
    void lastQuestionWithoutOptionsEndsTheSession();
    void questionsWithoutOptionsEndTheSessionOnceNothingElseIsLeft();
    void startWritesTheSessionTheTaskAndTheEventTogether();
    void failedStart_data();
    void failedStart();
    void taskTakenElsewhereIsNotStartedAgain();
    void sessionKeepsItsOwnRowWhenAnotherStartsAtOnce();
    void twoSessionsOfOneUserRecordIntoTheirOwnRows();
    void randomOrderRecordsPositionAndQuestionNumber();
    void sessionRowIsClosedBeforeTheClosingMessage_data();
    void sessionRowIsClosedBeforeTheClosingMessage();
    void failedCloseClaimsNothingSaved_data();
    void failedCloseClaimsNothingSaved();
    void largeTimeLimitDoesNotOverflow();
    void sessionRunsOnAnyStore();
    void accountName_data();
    void accountName();

private:
    /// Starts an open task of the test, as the task window does: by the test's title.
    int start(int testId, const QString& title = {})
    {
        // Each call builds a fresh session and spy, so a test may start several sessions in turn.
        // The spy is created before start so it sees every end.
        m_session = std::make_unique<Session>();
        m_ended = std::make_unique<QSignalSpy>(m_session.get(), &Session::ended);
        // The start needs an open assignment of the test for the user, so one is added each time.
        m_db->addTask(m_user, testId);
        const QString stored = Database::instance()
                                   .open(QStringLiteral("SELECT Title FROM Tests WHERE ID=:ID"), {{QStringLiteral("ID"), testId}})
                                   .text(QStringLiteral("Title"));
        // Expectations such as log events name the title, so a title argument that differs from
        // the stored one aborts the run with the stored title in the message.
        if (!title.isEmpty() && title != stored)
            qFatal("start(): the test is titled %s", qPrintable(stored));
        m_session->start(testId, stored, m_user, QStringLiteral("Ivanov"));
        // The ID of the session row the start wrote, or whatever the session reports after a
        // failed start.
        return m_session->sessionId();
    }
    /// Checks the rows whose option Num is listed and answers.
    bool answerNums(const QList<int>& nums)
    {
        // Rows are matched by option Num, not by row index, because shuffled options change the
        // row order. The return value is whether answer() recorded anything.
        const QList<AnswerRow> rows = m_session->rows();
        for (int r = 0; r < rows.size(); ++r)
            if (nums.contains(rows[r].num))
                m_session->toggle(r);
        return m_session->answer();
    }
    // Ordering by rowid reads Protocol rows in the order they were written.
    Query protocol() { return Database::instance().open(QStringLiteral("SELECT * FROM Protocol ORDER BY rowid")); }
    Query attestation() { return Database::instance().open(QStringLiteral("SELECT * FROM Attestation")); }

    // The fakes live as members so every session of a test sees the same messages, clock and
    // random sequence. cleanup() frees them in reverse order.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<SeededRandom> m_random;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<QSignalSpy> m_ended;
    int m_user = 0;
};

// The fakes are made before any session starts, so every session of the test uses them. The fake
// clock gives the fixed times the checks compare, such as 10:00:00 for a start.
void TestSession::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    m_clock = std::make_unique<FakeClock>();
    m_random = std::make_unique<SeededRandom>();
    m_user = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
    setCurrentUser({m_user, QStringLiteral("Иванов Иван"), QStringLiteral("Ivanov"), AccountStatus::User});
}

void TestSession::cleanup()
{
    // The spy goes before the session it watches, and the session before the fakes and the
    // database it uses.
    m_ended.reset();
    m_session.reset();
    m_random.reset();
    m_clock.reset();
    m_messages.reset();
    m_db.reset();
}

// Traced with those rules on 1-based indices: draw 0 becomes 1, its own index, so it takes 2,
// giving [2,1,3,4]. Draw 2 takes 3, giving [2,3,1,4]. Draw 3 takes 4, giving [2,3,4,1]. Draw 1
// swaps 4 with 1, giving [1,3,4,2].
void TestSession::shuffleFollowsTheIndexRules()
{
    // One pass over four entries with the draws 0, 2, 3, 1: 0 counts as 1, and a draw equal to
    // the entry's own index takes the next one.
    QList<int> entries{1, 2, 3, 4};
    m_random->script = {0, 2, 3, 1};
    QuestionOrder::shuffle(entries, 1);
    QCOMPARE(entries, (QList<int>{1, 3, 4, 2}));
    // The single shuffle call reseeded once.
    QCOMPARE(m_random->reseeds, 1);

    // A single entry draws nothing and stays.
    QList<int> single{1};
    QuestionOrder::shuffle(single, QuestionOrder::questionPasses);
    QCOMPARE(single, QList<int>{1});
    // The draw count is still four, so the single entry took no draw.
    QCOMPARE(m_random->draws, 4);

    // The full shuffle of many entries gives a permutation of them.
    QList<int> many = QuestionOrder::identity(50);
    QuestionOrder::shuffle(many, QuestionOrder::questionPasses);
    QList<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, QuestionOrder::identity(50));
    // The sorted result must be exactly 1..50, which proves nothing was lost or doubled, and the
    // seeded sequence must actually move something.
    QVERIFY(many != QuestionOrder::identity(50));
}

void TestSession::order_data()
{
    // held is how many questions the test has, need is NeedQuestions, random is RandomQuestions,
    // and asked is the count the session must ask.
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("need");
    QTest::addColumn<bool>("random");
    QTest::addColumn<int>("asked");
    QTest::addRow("5 of 20 in random order") << 20 << 5 << true << 5;
    QTest::addRow("5 of 20 in order") << 20 << 5 << false << 5;
    // A need of 0 asks all 20, and a need of 9 over a test of 6 is capped at 6.
    QTest::addRow("need 0 asks all") << 20 << 0 << false << 20;
    QTest::addRow("need above what the test holds asks all") << 6 << 9 << true << 6;
    QTest::addRow("one question in random order") << 1 << 0 << true << 1;
}

void TestSession::order()
{
    QFETCH(int, held);
    QFETCH(int, need);
    QFETCH(bool, random);
    QFETCH(int, asked);

    // One right option "да" per question, so answering option 1 is always right and RightAnswers
    // equals the count asked.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Порядок"), 1, held, {{QStringLiteral("да"), true}});
    TestDatabase::setTest(test, {{QStringLiteral("NeedQuestions"), need}, {QStringLiteral("RandomQuestions"), random}});
    start(test);
    QCOMPARE(m_session->questionCount(), asked);
    QList<int> nums;
    while (m_session->isRunning()) {
        // addTestWithQuestions names each question "Вопрос N" after its number, so the text shows
        // which question is on screen.
        QCOMPARE(m_session->questionText(), QStringLiteral("Вопрос %1").arg(m_session->questionNum()));
        nums << m_session->questionNum();
        QVERIFY(answerNums({1}));
    }
    QCOMPARE(nums.size(), asked);
    // The numbers must be distinct, so no question is asked twice.
    QCOMPARE(QSet<int>(nums.begin(), nums.end()).size(), asked);
    for (int n : nums)
        QVERIFY(n >= 1 && n <= held);
    // A single question has only one order, so even a random test asks it as number 1.
    if (!random || held == 1)
        QCOMPARE(nums, QuestionOrder::identity(asked));
    else
        QVERIFY(nums != QuestionOrder::identity(asked));
    const Query a = attestation();
    // The session row's counts must all match the number asked.
    QCOMPARE(a.integer(QStringLiteral("QuestionsCount")), asked);
    QCOMPARE(a.integer(QStringLiteral("AnsweredQuestions")), asked);
    QCOMPARE(a.integer(QStringLiteral("RightAnswers")), asked);
}

void TestSession::skipping_data()
{
    QTest::addColumn<QString>("actions"); // a: answer, s: skip
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<QList<int>>("recorded");
    // Five questions: positions 1 and 2 are answered, 3 is skipped, 4 and 5 are answered, then 3
    // comes back, which is six actions. Protocol records the numbers in answering order: 1, 2, 4,
    // 5, 3.
    QTest::addRow("skip the third of five") << "aasaaa" << QList<int>{1, 2, 3, 4, 5, 3} << QList<int>{1, 2, 4, 5, 3};
    QTest::addRow("skip everything cycles through the queue")
        << "ssssssssaaaaa" << QList<int>{1, 2, 3, 4, 5, 1, 2, 3, 4, 5, 1, 2, 3} << QList<int>{4, 5, 1, 2, 3};
}

void TestSession::skipping()
{
    QFETCH(QString, actions);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, recorded);

    // A survey with one option that carries no right flag and no points, so answering only moves
    // on.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Пропуски"), 3, 5, {{QStringLiteral("вариант")}});
    start(test);
    QList<int> seen;
    int skipped = 0;
    for (const QChar action : actions) {
        QVERIFY(m_session->isRunning());
        seen << m_session->position();
        QCOMPARE(m_session->positionLabel(), QStringLiteral("Вопрос %1").arg(m_session->position()));
        if (action == QLatin1Char('s')) {
            m_session->skip();
            // The skipped label is only compared while the session runs, since the last step may
            // end it.
            skipped = m_session->skippedCount();
            if (m_session->isRunning())
                QCOMPARE(m_session->skippedLabel(), QStringLiteral("Пропущенных вопросов: %1").arg(skipped));
        } else {
            QVERIFY(answerNums({1}));
        }
    }
    QVERIFY(!m_session->isRunning());
    QCOMPARE(seen, positions);
    // A skipped question keeps the number it was first shown under and is written when answered.
    Query p = protocol();
    QList<int> nums;
    for (; !p.eof(); p.next()) {
        nums << p.integer(QStringLiteral("Num"));
        // Every Protocol row keeps its question's own text, matched to its Num.
        QCOMPARE(p.text(QStringLiteral("Question")), QStringLiteral("Вопрос %1").arg(p.integer(QStringLiteral("Num"))));
    }
    QCOMPARE(nums, recorded);
}

void TestSession::judging_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QList<bool>>("plus");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QVariant>("recordedPlus");  // invalid: not written
    QTest::addColumn<QVariant>("recordedScore"); // invalid: not written
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("total");

    const QVariant none;
    // Two of the three options are right and only the first is ticked. A partly right answer
    // records Plus False and counts nothing.
    QTest::addRow("attestation: one of two right options") << 1 << true << QList<bool>{true, true, false}
                                                          << QList<int>{0, 0, 0} << QList<int>{1}
                                                          << QVariant(false) << none << 0 << 0;
    // All three ticked includes the wrong one, so the answer is not right even though it covers
    // both right options.
    QTest::addRow("attestation: all right plus a wrong one") << 1 << true << QList<bool>{true, true, false}
                                                            << QList<int>{0, 0, 0} << QList<int>{1, 2, 3}
                                                            << QVariant(false) << none << 0 << 0;
    // Both right options and nothing else makes the answer right. The list order does not matter,
    // because answerNums toggles in row order.
    QTest::addRow("attestation: both right options") << 1 << true << QList<bool>{true, true, false}
                                                    << QList<int>{0, 0, 0} << QList<int>{2, 1} << QVariant(true)
                                                    << none << 1 << 0;
    // A single-answer question with only option 2 right.
    QTest::addRow("attestation: the single right option") << 1 << false << QList<bool>{false, true, false}
                                                         << QList<int>{0, 0, 0} << QList<int>{2} << QVariant(true)
                                                         << none << 1 << 0;
    // A scored test with points 2, 3 and 7. Ticking the first two records 2 + 3 = 5 as Score,
    // writes no Plus, and adds 5 to the total.
    QTest::addRow("scored: 2 and 3 points") << 2 << true << QList<bool>{false, false, false} << QList<int>{2, 3, 7}
                                            << QList<int>{1, 2} << none << QVariant(5) << 0 << 5;
    // A survey judges nothing: it records neither Plus nor Score.
    QTest::addRow("survey: nothing judged") << 3 << false << QList<bool>{false, false, false}
                                            << QList<int>{0, 0, 0} << QList<int>{3} << none << none << 0 << 0;
}

void TestSession::judging()
{
    QFETCH(int, type);
    QFETCH(bool, multi);
    QFETCH(QList<bool>, plus);
    QFETCH(QList<int>, scores);
    QFETCH(QList<int>, checked);
    QFETCH(QVariant, recordedPlus);
    QFETCH(QVariant, recordedScore);
    QFETCH(int, right);
    QFETCH(int, total);

    // Two questions, so the first answer leaves the session running and moves it to position 2.
    const int test = m_db->addTest(QStringLiteral("Оценка"), type, {}, 0, 2);
    QList<Option> options;
    for (int i = 0; i < plus.size(); ++i)
        options << Option{QStringLiteral("Ответ %1").arg(i + 1), plus[i], scores[i]};
    m_db->addQuestion(test, 1, QStringLiteral("Первый"), options);
    m_db->addQuestion(test, 2, QStringLiteral("Второй"), options);
    // MultiAnswer is set after the questions are stored, and the session reads it at start.
    TestDatabase::setTest(test, {{QStringLiteral("MultiAnswer"), multi}});
    start(test);
    QVERIFY(answerNums(checked));

    QCOMPARE(m_session->rightCount(), right);
    QCOMPARE(m_session->scoreTotal(), total);
    QCOMPARE(m_session->answeredCount(), 1);
    QCOMPARE(m_session->position(), 2);

    // The expected values are built from the ticked options in Num order. Ticking 1 and 2 gives
    // Answer "Ответ 1\r\nОтвет 2\r\n" and Answer_Num "1;2".
    QStringList expectedTexts, expectedNums;
    for (int num = 1; num <= plus.size(); ++num) {
        if (checked.contains(num)) {
            expectedTexts << QStringLiteral("Ответ %1\r\n").arg(num);
            expectedNums << QString::number(num);
        }
    }
    const Query p = protocol();
    const Query s = Database::instance().open(QStringLiteral("SELECT * FROM Statistic"));
    QCOMPARE(p.recordCount(), 1);
    QCOMPARE(s.recordCount(), 1);
    QCOMPARE(p.text(QStringLiteral("Answer")), expectedTexts.join(QString()));
    QCOMPARE(p.integer(QStringLiteral("Num")), 1);
    QCOMPARE(p.text(QStringLiteral("Question")), QStringLiteral("Первый"));
    QCOMPARE(s.text(QStringLiteral("Answer_Num")), expectedNums.join(QLatin1Char(';')));
    QCOMPARE(s.integer(QStringLiteral("Question_Num")), 1);
    QCOMPARE(s.integer(QStringLiteral("Test_ID")), test);
    // Protocol and Statistic must agree on Plus and Score.
    for (const Query* q : {&p, &s}) {
        // Plus defaults to False when not written; Score stays null.
        QCOMPARE(q->boolean(QStringLiteral("Plus")), recordedPlus.isValid() && recordedPlus.toBool());
        QCOMPARE(q->value(QStringLiteral("Score")).isNull(), !recordedScore.isValid());
        if (recordedScore.isValid())
            QCOMPARE(q->integer(QStringLiteral("Score")), recordedScore.toInt());
    }
}

void TestSession::checkBoxRules()
{
    // A single-answer question with three options.
    const int single = m_db->addTestWithQuestions(QStringLiteral("Один"), 1, 1,
                                                  {{QStringLiteral("а")}, {QStringLiteral("б")}, {QStringLiteral("в")}});
    start(single);
    auto checkedRows = [this] {
        QList<int> out;
        for (int r = 0; r < m_session->rows().size(); ++r)
            if (m_session->rows()[r].checked)
                out << r;
        return out;
    };
    // In single-answer mode a tick moves: row 0, then row 2, leaves only row 2 ticked.
    m_session->toggle(0);
    m_session->toggle(2);
    QCOMPARE(checkedRows(), QList<int>{2});
    m_session->toggle(2); // the checked box stays checked
    QCOMPARE(checkedRows(), QList<int>{2});

    const int multi = m_db->addTestWithQuestions(QStringLiteral("Много"), 1, 1,
                                                 {{QStringLiteral("а")}, {QStringLiteral("б")}, {QStringLiteral("в")}});
    TestDatabase::setTest(multi, {{QStringLiteral("MultiAnswer"), true}});
    start(multi);
    m_session->toggle(0);
    m_session->toggle(2);
    // In multiple-answer mode ticks add up, and toggling a ticked row clears it.
    QCOMPARE(checkedRows(), (QList<int>{0, 2}));
    m_session->toggle(0);
    QCOMPARE(checkedRows(), QList<int>{2});
}

void TestSession::answerWithNothingCheckedDoesNothing()
{
    // An answer with nothing ticked returns false, writes nothing, stays on position 1 and shows
    // no message.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Пусто"), 2, 2, {{QStringLiteral("а"), false, 3}});
    start(test);
    QVERIFY(!m_session->answer());
    QCOMPARE(m_session->answeredCount(), 0);
    QCOMPARE(m_session->position(), 1);
    QCOMPARE(protocol().recordCount(), 0);
    QVERIFY(m_messages->shown.isEmpty());
}

void TestSession::chosenOptionsAreRecordedInTheOrderShown()
{
    const int test = m_db->addTestWithQuestions(
        QStringLiteral("Перемешанные"), 3, 1,
        {{QStringLiteral("один")}, {QStringLiteral("два")}, {QStringLiteral("три")}, {QStringLiteral("четыре")}});
    // Options are shown in random order, and several may be ticked.
    TestDatabase::setTest(test, {{QStringLiteral("RandomAnswers"), true}, {QStringLiteral("MultiAnswer"), true}});
    start(test);
    const QList<AnswerRow> rows = m_session->rows();
    QList<int> shown;
    for (const AnswerRow& r : rows)
        shown << r.num;
    QVERIFY2(shown != (QList<int>{1, 2, 3, 4}), "the seeded shuffle should move the options");
    // Check the first and the last row shown, in that order.
    m_session->toggle(3);
    m_session->toggle(0);
    QVERIFY(m_session->answer());
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Answer_Num FROM Statistic")).text(QStringLiteral("Answer_Num")),
             QStringLiteral("%1;%2").arg(rows[0].num).arg(rows[3].num));
    QCOMPARE(protocol().text(QStringLiteral("Answer")), rows[0].text + QStringLiteral("\r\n") + rows[3].text + QStringLiteral("\r\n"));
}

void TestSession::answerTimeIsWholeSecondsOnAMonotonicClock()
{
    // Shown just before midnight, answered after it.
    m_clock->time = QTime(23, 59, 30);
    const int test = m_db->addTestWithQuestions(QStringLiteral("Время"), 1, 2, {{QStringLiteral("а"), true}});
    start(test);
    // 75 900 ms is 75.9 s, recorded as 00:01:15, so part seconds are dropped. Shown at 23:59:30,
    // the answer comes after midnight, and elapsed time is still counted rather than a clock-face
    // difference.
    m_clock->advance(75'900);
    QVERIFY(answerNums({1}));
    // The second question's time runs from the first answer: 400 ms is 00:00:00.
    m_clock->advance(400);
    QVERIFY(answerNums({1}));
    Query p = protocol();
    QCOMPARE(p.text(QStringLiteral("AnswerTime")), QStringLiteral("00:01:15"));
    p.next();
    QCOMPARE(p.text(QStringLiteral("AnswerTime")), QStringLiteral("00:00:00"));
    // Statistic's first row records the same time as Protocol's.
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT AnswerTime FROM Statistic")).text(QStringLiteral("AnswerTime")),
             QStringLiteral("00:01:15"));
}

void TestSession::failedRecordKeepsTheQuestionAnswerable()
{
    const int test = m_db->addTestWithQuestions(QStringLiteral("Сбой"), 1, 2, {{QStringLiteral("а"), true}});
    start(test);
    // Renaming Statistic makes the answer's record fail. The error message then names the missing
    // table.
    Database::instance().execute(QStringLiteral("ALTER TABLE Statistic RENAME TO StatisticAway"));
    QVERIFY(!answerNums({1}));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    QVERIFY(m_messages->last().text.contains(QStringLiteral("Statistic")));
    // Neither row was kept, nothing was counted, the question is still there.
    QCOMPARE(protocol().recordCount(), 0);
    QCOMPARE(m_session->answeredCount(), 0);
    QCOMPARE(m_session->rightCount(), 0);
    QCOMPARE(m_session->position(), 1);
    QVERIFY(m_session->isRunning());

    // With the table back, the same ticked answer is recorded, which shows the ticks survived the
    // failed attempt.
    Database::instance().execute(QStringLiteral("ALTER TABLE StatisticAway RENAME TO Statistic"));
    QVERIFY(m_session->answer()); // the ticks are still there
    QCOMPARE(protocol().recordCount(), 1);
    QCOMPARE(m_session->position(), 2);
}

void TestSession::countdownOfOneMinute()
{
    // Three questions and a one-minute limit, counted down without any answer.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Минута"), 1, 3, {{QStringLiteral("а"), true}});
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), 1}});
    start(test, QStringLiteral("Минута"));
    // One minute is 60 000 ms.
    QCOMPARE(m_session->timeLimitMs(), 60000);
    m_session->tick(); // nothing counts before the waiting panel is gone
    QCOMPARE(m_session->remainingMs(), 60000);
    m_session->startCountdown();
    QVERIFY(m_session->isCounting());
    QCOMPARE(m_session->timeLabel(), QStringLiteral("Осталось 1 мин."));

    // Every tick comes a few milliseconds after it was asked for, as timers do.
    QStringList labels;
    for (int i = 0; i < 100 && m_session->isRunning(); ++i) {
        // Every tick arrives 3 ms late. The labels must still run 59 to 1 with no second skipped
        // or repeated, then expire, which makes sixty ticks.
        m_clock->advance(int(m_session->msToNextTick()) + 3);
        m_session->tick();
        labels << m_session->timeLabel();
        // The 59th tick shows one second left, and no message has been shown yet.
        if (i == 58)
            QVERIFY(m_messages->shown.isEmpty());
    }
    QStringList expected;
    for (int seconds = 59; seconds >= 1; --seconds)
        expected << QStringLiteral("Осталось %1 сек.").arg(seconds);
    expected << QStringLiteral("Время истекло.");
    QCOMPARE(labels, expected);
    QVERIFY(!m_session->isRunning());
    QVERIFY(!m_session->isCounting());
    QCOMPARE(m_session->timeLabel(), QStringLiteral("Время истекло."));
    QCOMPARE(m_session->skippedLabel(), QString());
    QCOMPARE(m_ended->size(), 1);
    QCOMPARE(m_ended->at(0).at(0).value<Session::EndReason>(), Session::EndReason::TimedOut);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().caption, QStringLiteral("Тестирование завершено"));
    QCOMPARE(m_messages->last().text, QStringLiteral("К сожалению, время сеанса тестирования истекло.\n"
                                                     "Протокол Ваших ответов сохранен в системе.\nСпасибо за работу!"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Information);
    // The time-out is written at the deadline, 10:00:00 plus one minute, even though the late
    // ticks reached it slightly past. Zero answered is written as 0, not left null.
    QCOMPARE(attestation().text(QStringLiteral("EndTime")), QStringLiteral("10:01:00"));
    QCOMPARE(attestation().integer(QStringLiteral("AnsweredQuestions")), 0);
    QVERIFY(!attestation().value(QStringLiteral("AnsweredQuestions")).isNull());
}

void TestSession::countdownFollowsTheClock_data()
{
    QTest::addColumn<int>("limitMinutes");
    QTest::addColumn<int>("frozenMs");
    QTest::addColumn<bool>("answerFirst"); // the answer clicked during the freeze comes before the tick
    QTest::addColumn<QString>("label");
    // A one-minute limit frozen for 92 s has expired whether or not an answer was clicked during
    // the freeze.
    QTest::addRow("frozen past the deadline") << 1 << 92'000 << false << "Время истекло.";
    QTest::addRow("answer clicked during the freeze") << 1 << 92'000 << true << "Время истекло.";
    // Five minutes minus 92 s leaves 208 s, shown in minutes. 300 s minus 270.5 s leaves 29.5 s,
    // shown in seconds.
    QTest::addRow("frozen for a part of the time") << 5 << 92'000 << false << "Осталось 3 мин.";
    QTest::addRow("seconds from the deadline") << 5 << 270'500 << false << "Осталось 29 сек.";
}

void TestSession::countdownFollowsTheClock()
{
    QFETCH(int, limitMinutes);
    QFETCH(int, frozenMs);
    QFETCH(bool, answerFirst);
    QFETCH(QString, label);
    // For example, 92 000 ≥ 60 000 times out, while 92 000 and 270 500 against 300 000 do not.
    const bool timesOut = frozenMs >= limitMinutes * 60'000;
    const int test = m_db->addTestWithQuestions(QStringLiteral("Заморозка"), 1, 3, {{QStringLiteral("а"), true}});
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), limitMinutes}});
    start(test);
    m_session->startCountdown();

    // The window does nothing for a while: neither the countdown nor the clicks are handled.
    m_clock->advance(frozenMs);
    // An answer clicked after the deadline but before the late tick is refused.
    if (answerFirst)
        QVERIFY(!answerNums({1}));
    m_session->tick();
    QCOMPARE(m_session->timeLabel(), label);
    QCOMPARE(m_session->isRunning(), !timesOut);
    // No answer is recorded in any row, including the refused one.
    QCOMPARE(protocol().recordCount(), 0);
    if (timesOut) {
        QCOMPARE(m_ended->size(), 1);
        QCOMPARE(m_messages->texts(), QStringList{Session::timedOutMessage()});
        // The session ended at its deadline, not when the window woke up.
        QCOMPARE(attestation().text(QStringLiteral("EndTime")), QStringLiteral("10:01:00"));
        QCOMPARE(attestation().integer(QStringLiteral("AnsweredQuestions")), 0);
    } else {
        QVERIFY(m_messages->shown.isEmpty());
        // While the session still runs, its row has no end time.
        QVERIFY(attestation().value(QStringLiteral("EndTime")).isNull());
    }
}

void TestSession::timeOutAfterThreeOfTen()
{
    const int test = m_db->addTestWithQuestions(QStringLiteral("Десять"), 1, 10, {{QStringLiteral("а"), true}});
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), 1}});
    start(test);
    m_session->startCountdown();
    for (int i = 0; i < 3; ++i)
        QVERIFY(answerNums({1}));
    m_session->toggle(0); // the fourth question is on screen with a tick: it is not recorded
    // Sixty one-second ticks use up the one-minute limit.
    for (int i = 0; i < 60; ++i) {
        m_clock->advance(1000);
        m_session->tick();
    }
    QVERIFY(!m_session->isRunning());
    const Query a = attestation();
    // Only the three recorded answers count. The ticked fourth question is neither answered nor
    // right.
    QCOMPARE(a.integer(QStringLiteral("AnsweredQuestions")), 3);
    QCOMPARE(a.integer(QStringLiteral("RightAnswers")), 3);
    QVERIFY(!a.text(QStringLiteral("EndTime")).isEmpty());
    QCOMPARE(protocol().recordCount(), 3);
    QVERIFY(!m_session->answer()); // an ended session records nothing more
    QCOMPARE(protocol().recordCount(), 3);
}

void TestSession::timeOutOnAVanishedFileClaimsNothingSaved()
{
    // Renaming the open file needs a database file, so this test is skipped on the server.
    VESKORA_FILE_ENGINE_ONLY();
    const int test = m_db->addTestWithQuestions(QStringLiteral("Десять"), 1, 10, {{QStringLiteral("а"), true}});
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), 1}});
    start(test);
    m_session->startCountdown();
    QVERIFY(answerNums({1}));
    // Moving the database file away after one answer makes the closing write find the file gone.
    QVERIFY(QFile::rename(m_db->path(), m_db->folder() + QStringLiteral("/away.mdb")));
    m_clock->advance(61'000);
    m_session->tick();

    QVERIFY(!m_session->isRunning());
    QCOMPARE(m_ended->size(), 1);
    // Only the replaced-file message is shown, never the time-out message that says the answers
    // were saved.
    QCOMPARE(m_messages->texts(), QStringList{Database::fileReplacedMessage(m_db->path())});
    // Reconnecting to the moved file shows the session row still has no end time.
    Database::instance().connect(m_db->folder() + QStringLiteral("/away.mdb"));
    QVERIFY(attestation().value(QStringLiteral("EndTime")).isNull());
}

void TestSession::unlimitedSessionHasNoCountdown()
{
    // A survey with no time limit, so startCountdown leaves nothing to count.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Без лимита"), 3, 2, {{QStringLiteral("а")}});
    start(test);
    m_session->startCountdown();
    QVERIFY(!m_session->isCounting());
    QCOMPARE(m_session->timeLabel(), QStringLiteral("Без ограничений по времени"));
    m_session->tick();
    QVERIFY(m_session->isRunning());
}

void TestSession::completionOfAScoredTest()
{
    // Four questions with options worth 1 and 3 points.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Баллы"), 2, 4,
                                                {{QStringLiteral("мало"), false, 1}, {QStringLiteral("много"), false, 3}});
    start(test, QStringLiteral("Баллы"));
    // The new session row, before any answer.
    Query a = attestation();
    QCOMPARE(a.recordCount(), 1);
    QCOMPARE(a.integer(QStringLiteral("ID")), m_session->sessionId());
    QCOMPARE(a.integer(QStringLiteral("User_ID")), m_user);
    QCOMPARE(a.integer(QStringLiteral("Test_ID")), test);
    QCOMPARE(a.text(QStringLiteral("AttestationDate")), QStringLiteral("2026-05-06"));
    // The new row takes its start time from the fake clock and its account name from
    // AccountName::current().
    QCOMPARE(a.text(QStringLiteral("StartTime")), QStringLiteral("10:00:00"));
    QCOMPARE(a.text(QStringLiteral("WindowsUsername")), AccountName::current());
    QCOMPARE(a.integer(QStringLiteral("QuestionsCount")), 4);
    // The test has no limit, so 0 is stored.
    QCOMPARE(a.integer(QStringLiteral("TimeLimit")), 0);
    QVERIFY(a.value(QStringLiteral("EndTime")).isNull());
    QCOMPARE(m_session->countsText(), QStringLiteral("Всего вопросов: 4"));
    QCOMPARE(m_session->typeName(), QStringLiteral("Начисление баллов"));

    // The options chosen are 2, 1, 2 and 2, worth 3 + 1 + 3 + 3 = 10 points. The session row's
    // Score must equal the Protocol sum.
    QVERIFY(answerNums({2}));
    QCOMPARE(m_session->countsText(), QStringLiteral("Осталось вопросов: 3 из 4"));
    QVERIFY(answerNums({1}));
    QVERIFY(answerNums({2}));
    // Five seconds pass before the last answer, so the session ends at 10:00:05.
    m_clock->advance(5000);
    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(answerNums({2}));

    QCOMPARE(m_ended->size(), 1);
    QCOMPARE(m_ended->at(0).at(0).value<Session::EndReason>(), Session::EndReason::Completed);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Протокол Ваших ответов сохранен в системе.\nСпасибо за работу!")});
    QCOMPARE(m_messages->last().caption, QStringLiteral("Тестирование завершено"));
    // Once the session has ended, the counts text is empty.
    QCOMPARE(m_session->countsText(), QString());
    a = attestation();
    const int protocolSum =
        Database::instance().open(QStringLiteral("SELECT sum(Score) AS S FROM Protocol")).integer(QStringLiteral("S"));
    QCOMPARE(protocolSum, 10);
    QCOMPARE(a.integer(QStringLiteral("Score")), protocolSum);
    QCOMPARE(a.integer(QStringLiteral("RightAnswers")), 0);
    // A scored test still writes 0 right answers, not null.
    QVERIFY(!a.value(QStringLiteral("RightAnswers")).isNull());
    QCOMPARE(a.integer(QStringLiteral("AnsweredQuestions")), 4);
    QCOMPARE(a.text(QStringLiteral("EndTime")), QStringLiteral("10:00:05"));
    Query log = Database::instance().open(QStringLiteral("SELECT * FROM Log ORDER BY rowid"));
    QCOMPARE(log.recordCount(), 2);
    QCOMPARE(log.text(QStringLiteral("Event")), QStringLiteral("Начало тестирования по тесту Баллы"));
    log.next();
    QCOMPARE(log.text(QStringLiteral("Event")), QStringLiteral("Завершение аттестации по тесту Баллы"));
    // The log's Login is the current user's login, not the one passed to start.
    QCOMPARE(log.text(QStringLiteral("Login")), QStringLiteral("Ivanov"));
}

void TestSession::missingQuestionEndsTheSessionWithWhatWasAnswered()
{
    // Numbers 1, 2 and 4: nothing stands at number 3.
    const int test = m_db->addTest(QStringLiteral("Дыра"), 1, {}, 0, 3);
    // There are three questions, numbered 1, 2 and 4.
    m_db->addQuestion(test, 1, QStringLiteral("Первый"), {{QStringLiteral("а"), true}});
    m_db->addQuestion(test, 2, QStringLiteral("Второй"), {{QStringLiteral("а"), true}});
    m_db->addQuestion(test, 4, QStringLiteral("Четвёртый"), {{QStringLiteral("а"), true}});
    start(test, QStringLiteral("Дыра"));
    QVERIFY(answerNums({1}));
    // After the second answer the session looks for number 3, finds nothing, and ends with
    // DataError. The two answers given are kept.
    QVERIFY(answerNums({1}));
    QVERIFY(!m_session->isRunning());
    QCOMPARE(m_ended->size(), 1);
    QCOMPARE(m_ended->at(0).at(0).value<Session::EndReason>(), Session::EndReason::DataError);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Ошибка данных: вопрос не найден! Сообщите администратору о данной проблеме.")});
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    QCOMPARE(protocol().recordCount(), 2);
    const Query a = attestation();
    QCOMPARE(a.integer(QStringLiteral("AnsweredQuestions")), 2);
    QVERIFY(!a.text(QStringLiteral("EndTime")).isEmpty());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Завершение аттестации по тесту Дыра'")), 1);
    // An ended session shows no option rows.
    QVERIFY(m_session->rows().isEmpty());
}

void TestSession::lastQuestionWithoutOptionsEndsTheSession()
{
    // The first question has no options and the second is an ordinary one.
    const int test = m_db->addTest(QStringLiteral("Без вариантов"), 1, {}, 0, 2);
    m_db->addQuestion(test, 1, QStringLiteral("Пустой"), {});
    m_db->addQuestion(test, 2, QStringLiteral("Обычный"), {{QStringLiteral("а"), true}});
    start(test);
    QVERIFY(m_session->rows().isEmpty());
    // A question with no rows cannot be answered.
    QVERIFY(!m_session->answer());
    m_session->skip(); // another question is still waiting: it comes next
    QVERIFY(m_session->isRunning());
    QCOMPARE(m_session->position(), 2);
    QVERIFY(answerNums({1}));
    QCOMPARE(m_session->position(), 1); // back to the empty one
    QVERIFY(m_messages->shown.isEmpty());
    m_session->skip(); // nothing else left: the session ends instead of looping
    QVERIFY(!m_session->isRunning());
    QCOMPARE(m_messages->last().text, Session::noOptionsMessage());
    // The one real answer counts, and the session is closed with an end time.
    QCOMPARE(attestation().integer(QStringLiteral("AnsweredQuestions")), 1);
    QVERIFY(!attestation().text(QStringLiteral("EndTime")).isEmpty());
}

void TestSession::questionsWithoutOptionsEndTheSessionOnceNothingElseIsLeft()
{
    // Two questions without options around an ordinary one: skipping used to bring the two back
    // in turn for ever.
    const int test = m_db->addTest(QStringLiteral("Импорт"), 1, {}, 0, 3);
    // Positions 1 and 3 have no options, and position 2 has one.
    m_db->addQuestion(test, 1, QStringLiteral("Пустой первый"), {});
    m_db->addQuestion(test, 2, QStringLiteral("Обычный"), {{QStringLiteral("а"), true}});
    m_db->addQuestion(test, 3, QStringLiteral("Пустой третий"), {});
    start(test, QStringLiteral("Импорт"));
    m_session->skip(); // two questions not shown yet may have options
    QVERIFY(m_session->isRunning());
    QVERIFY(answerNums({1}));
    // After position 2 is answered, the empty position 3 is shown.
    QCOMPARE(m_session->position(), 3);
    QVERIFY(m_messages->shown.isEmpty());
    m_session->skip(); // what is left, positions 1 and 3, offers nothing to choose
    QVERIFY(!m_session->isRunning());
    QCOMPARE(m_ended->size(), 1);
    QCOMPARE(m_ended->at(0).at(0).value<Session::EndReason>(), Session::EndReason::DataError);
    QCOMPARE(m_messages->texts(), QStringList{Session::noOptionsMessage()});
    const Query a = attestation();
    QCOMPARE(a.integer(QStringLiteral("AnsweredQuestions")), 1);
    // The clock never moved, so the session ends at its start time.
    QCOMPARE(a.text(QStringLiteral("EndTime")), QStringLiteral("10:00:00"));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Завершение аттестации по тесту Импорт'")), 1);
}

void TestSession::startWritesTheSessionTheTaskAndTheEventTogether()
{
    // A second user with an assignment of the same test is added, and it must stay untouched.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Охрана труда"), 1, 2, {{QStringLiteral("а"), true}});
    const int other = m_db->addUser(QStringLiteral("Петрова Мария"), QStringLiteral("petrova"), QStringLiteral("1"));
    m_db->addTask(m_user, test);
    m_db->addTask(m_user, test); // assigned twice: both are used up
    m_db->addTask(other, test);
    m_session = std::make_unique<Session>();
    // Start is called directly, without the helper's extra assignment. The login is passed in
    // capitals.
    QVERIFY(m_session->start(test, QStringLiteral("Охрана труда"), m_user, QStringLiteral("IVANOV")));
    QVERIFY(m_session->isRunning());
    // Both of this user's assignments are used up. The other user's assignment is still open.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE User_ID=%1 AND Done=True").arg(m_user)), 2);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE User_ID=%1 AND Done=False").arg(other)), 1);
    const Query log = Database::instance().open(QStringLiteral("SELECT * FROM Log"));
    QCOMPARE(log.recordCount(), 1);
    QCOMPARE(log.text(QStringLiteral("Event")), QStringLiteral("Начало тестирования по тесту Охрана труда"));
    QCOMPARE(log.text(QStringLiteral("Login")), QStringLiteral("Ivanov")); // the current user's login as typed
    QCOMPARE(attestation().integer(QStringLiteral("ID")), m_session->sessionId());
}

void TestSession::failedStart_data()
{
    // Each statement of the start fails in turn; none of the others may stay behind.
    QTest::addColumn<QString>("trigger");
    // Each row makes a different one of the three start statements fail: the session row, the
    // assignment update or the start event.
    QTest::addRow("session row") << "BEFORE INSERT ON Attestation";
    QTest::addRow("assignment") << "BEFORE UPDATE ON Tasks";
    QTest::addRow("start event") << "BEFORE INSERT ON Log";
}

void TestSession::failedStart()
{
    QFETCH(QString, trigger);
    const int test = m_db->addTestWithQuestions(QStringLiteral("Сбой"), 1, 2, {{QStringLiteral("а"), true}});
    m_db->addTask(m_user, test);
    // Every write of that trigger timing fails with the given message until removeFault().
    TestDatabase::addFault(trigger, QStringLiteral("disk I/O error"));

    m_session = std::make_unique<Session>();
    QSignalSpy ended(m_session.get(), &Session::ended);
    // A failed start returns false and never signals ended. One error message carries the
    // database's text.
    QVERIFY(!m_session->start(test, QStringLiteral("Сбой"), m_user, QStringLiteral("ivanov")));
    QVERIFY(!m_session->isRunning());
    QCOMPARE(ended.size(), 0);
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    QVERIFY(m_messages->last().text.contains(QStringLiteral("disk I/O error")));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), 0);
    // The session row, the assignment update and the event are all gone, so none of the three
    // statements stayed written.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE Done=False")), 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);

    // Once the fault is gone the same task starts normally.
    TestDatabase::removeFault();
    // The same Session object can start again once the fault is removed.
    QVERIFY(m_session->start(test, QStringLiteral("Сбой"), m_user, QStringLiteral("ivanov")));
    QVERIFY(m_session->isRunning());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks WHERE Done=False")), 0);
}

void TestSession::taskTakenElsewhereIsNotStartedAgain()
{
    // Listed here while another workstation of the same account started it a moment ago.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Занят"), 1, 2, {{QStringLiteral("а"), true}});
    m_db->addTask(m_user, test);
    // The assignment is done before the start, as if another workstation had just taken it.
    Database::instance().execute(QStringLiteral("UPDATE Tasks SET Done=True"));

    m_session = std::make_unique<Session>();
    QSignalSpy ended(m_session.get(), &Session::ended);
    QVERIFY(!m_session->start(test, QStringLiteral("Занят"), m_user, QStringLiteral("ivanov")));
    QVERIFY(!m_session->isRunning());
    QCOMPARE(ended.size(), 0);
    // The refusal is a warning with no writes: no session row and no event.
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Тест уже начат на другом рабочем месте.")});
    QCOMPARE(m_messages->last().caption, QStringLiteral("Указание"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Warning);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), 0);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);
}

void TestSession::sessionKeepsItsOwnRowWhenAnotherStartsAtOnce()
{
    // The same login starts a session at another workstation right after ours is inserted: a
    // trigger stands in for that workstation's row.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Двое"), 1, 2, {{QStringLiteral("а"), true}});
    // The trigger inserts a second row for the same user and test right after ours. Its WHEN
    // clause skips rows marked 'elsewhere', so the trigger does not fire again on its own insert.
    const QString insert = QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID, WindowsUsername, QuestionsCount) "
                                          "VALUES (NEW.User_ID, NEW.Test_ID, 'elsewhere', 2);");
    // On the server the trigger needs a PL/pgSQL function. On the file engine it is a single
    // CREATE TRIGGER statement.
    if (TestDatabase::onServer())
        Database::instance().executeScript(
            QStringLiteral("CREATE FUNCTION elsewhere() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN %1 "
                           "RETURN NULL; END$$; CREATE TRIGGER Elsewhere AFTER INSERT ON Attestation FOR EACH ROW "
                           "WHEN (NEW.WindowsUsername<>'elsewhere') EXECUTE FUNCTION elsewhere();")
                .arg(insert));
    else
        Database::instance().execute(QStringLiteral("CREATE TRIGGER Elsewhere AFTER INSERT ON Attestation WHEN "
                                                    "NEW.WindowsUsername<>'elsewhere' BEGIN %1 END")
                                         .arg(insert));
    start(test);
    QVERIFY(answerNums({1}));
    QVERIFY(answerNums({1}));
    const Query ours = Database::instance().open(
        QStringLiteral("SELECT * FROM Attestation WHERE WindowsUsername<>'elsewhere'"));
    // The session keeps the ID of its own insert, although a newer row for the same user and test
    // exists. Its answers and its closing go to its own row.
    QCOMPARE(m_session->sessionId(), ours.integer(QStringLiteral("ID")));
    QCOMPARE(ours.integer(QStringLiteral("AnsweredQuestions")), 2);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol WHERE Attestation_ID=%1").arg(m_session->sessionId())), 2);
    const Query theirs = Database::instance().open(
        QStringLiteral("SELECT * FROM Attestation WHERE WindowsUsername='elsewhere'"));
    // The other row gets no end data.
    QVERIFY(theirs.value(QStringLiteral("EndTime")).isNull());
    QVERIFY(theirs.value(QStringLiteral("AnsweredQuestions")).isNull());
}

void TestSession::twoSessionsOfOneUserRecordIntoTheirOwnRows()
{
    // Two questions each, one worth 4 points and the other 7, so the totals are 8 and 14.
    const int first = m_db->addTestWithQuestions(QStringLiteral("Первый"), 2, 2, {{QStringLiteral("а"), false, 4}});
    const int second = m_db->addTestWithQuestions(QStringLiteral("Второй"), 2, 2, {{QStringLiteral("а"), false, 7}});
    m_db->addTask(m_user, first);
    m_db->addTask(m_user, second);
    // Both sessions are alive at once and answer in turn: a, b, a, b.
    Session a, b;
    QVERIFY(a.start(first, QStringLiteral("Первый"), m_user, QStringLiteral("ivanov")));
    QVERIFY(b.start(second, QStringLiteral("Второй"), m_user, QStringLiteral("ivanov")));
    QVERIFY(a.sessionId() != b.sessionId());
    for (Session* s : {&a, &b, &a, &b}) {
        s->toggle(0);
        QVERIFY(s->answer());
    }
    QVERIFY(!a.isRunning() && !b.isRunning());
    for (const auto& [session, points] : {std::pair{&a, 8}, std::pair{&b, 14}}) {
        const Query row = Database::instance().open(QStringLiteral("SELECT * FROM Attestation WHERE ID=:ID"),
                                                    {{QStringLiteral("ID"), session->sessionId()}});
        QCOMPARE(row.integer(QStringLiteral("Score")), points);
        QCOMPARE(row.integer(QStringLiteral("AnsweredQuestions")), 2);
        QCOMPARE(Database::instance()
                     .open(QStringLiteral("SELECT sum(Score) AS S FROM Protocol WHERE Attestation_ID=:ID"),
                           {{QStringLiteral("ID"), session->sessionId()}})
                     .integer(QStringLiteral("S")),
                 points);
    }
}

void TestSession::randomOrderRecordsPositionAndQuestionNumber()
{
    // Protocol.Num is the position asked, Statistic.Question_Num the question's number in the test.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Вразброс"), 1, 6, {{QStringLiteral("а"), true}});
    // The questions are asked in random order, so position and question number differ.
    TestDatabase::setTest(test, {{QStringLiteral("RandomQuestions"), true}});
    start(test);
    // order[i] is the question number asked at position i + 1.
    const QList<int> order = m_session->order();
    QVERIFY2(order != QuestionOrder::identity(6), "the seeded shuffle should move the questions");
    // Skipping position 1 records positions in the order 2, 3, 4, 5, 6, 1.
    m_session->skip(); // position 1 is answered last
    while (m_session->isRunning())
        QVERIFY(answerNums({1}));

    Query p = Database::instance().open(QStringLiteral("SELECT Num, Question FROM Protocol ORDER BY rowid"));
    Query s = Database::instance().open(QStringLiteral("SELECT Question_Num FROM Statistic ORDER BY rowid"));
    const QList<int> positions{2, 3, 4, 5, 6, 1};
    QCOMPARE(p.recordCount(), 6);
    for (int position : positions) {
        QCOMPARE(p.integer(QStringLiteral("Num")), position);
        // If order began with 4, the row for position 1 would read "Вопрос 4" and Question_Num 4.
        QCOMPARE(p.text(QStringLiteral("Question")), QStringLiteral("Вопрос %1").arg(order.at(position - 1)));
        QCOMPARE(s.integer(QStringLiteral("Question_Num")), order.at(position - 1));
        p.next();
        s.next();
    }
}

void TestSession::sessionRowIsClosedBeforeTheClosingMessage_data()
{
    QTest::addColumn<bool>("timeOut");
    QTest::addColumn<QString>("endTime");
    // Two answers 10 s apart end the session at 10:00:20. The time-out ends it at the one-minute
    // deadline, 10:01:00.
    QTest::addRow("last answer") << false << "10:00:20";
    QTest::addRow("time-out") << true << "10:01:00";
}

void TestSession::sessionRowIsClosedBeforeTheClosingMessage()
{
    QFETCH(bool, timeOut);
    QFETCH(QString, endTime);
    const int test = m_db->addTestWithQuestions(QStringLiteral("Конец"), 1, 2, {{QStringLiteral("а"), true}});
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), 1}});
    start(test, QStringLiteral("Конец"));
    m_session->startCountdown();
    // ending is spied from this point, and m_ended already spies ended.
    QSignalSpy ending(m_session.get(), &Session::ending);

    // While the box is up the program may be ended: everything must already be written, and the
    // screen must already show the end.
    QString rowEndTime;
    int events = -1, endingSignals = -1, endedSignals = -1;
    // This runs while the closing message is up. It snapshots the row, the log and both signal
    // counts, then moves the clock two minutes. A row written after the message would get the
    // later time.
    m_messages->whileShown = [&](const FakeMessages::Shown&) {
        rowEndTime = attestation().text(QStringLiteral("EndTime"));
        events = TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Завершение аттестации по тесту Конец'"));
        endingSignals = int(ending.size());
        endedSignals = int(m_ended->size());
        m_clock->advance(120'000); // the user reads the message for two minutes
    };
    if (timeOut) {
        // Sixty one-second ticks reach the deadline.
        for (int i = 0; i < 60; ++i) {
            m_clock->advance(1000);
            m_session->tick();
        }
    } else {
        m_clock->advance(10'000);
        QVERIFY(answerNums({1}));
        m_clock->advance(10'000);
        QVERIFY(answerNums({1}));
    }
    QVERIFY(!m_session->isRunning());
    QCOMPARE(rowEndTime, endTime);
    QCOMPARE(events, 1);
    // ending is signalled before the message and ended only after it.
    QCOMPARE(endingSignals, 1);
    QCOMPARE(endedSignals, 0);
    QCOMPARE(m_ended->size(), 1);
    QCOMPARE(attestation().text(QStringLiteral("EndTime")), endTime);
    QCOMPARE(m_session->timeLabel(), timeOut ? QStringLiteral("Время истекло.") : QStringLiteral("Осталось 1 мин."));
    QCOMPARE(m_session->countsText(), timeOut ? QStringLiteral("Всего вопросов: 2") : QString());
}

void TestSession::failedCloseClaimsNothingSaved_data()
{
    QTest::addColumn<bool>("timeOut");
    QTest::addColumn<QString>("trigger");
    // The last answer fails on the closing update of the session row. The time-out fails on the
    // end event.
    QTest::addRow("last answer, closing update") << false << "BEFORE UPDATE ON Attestation";
    QTest::addRow("time-out, end event") << true << "BEFORE INSERT ON Log";
}

void TestSession::failedCloseClaimsNothingSaved()
{
    QFETCH(bool, timeOut);
    QFETCH(QString, trigger);
    const int test = m_db->addTestWithQuestions(QStringLiteral("Конец"), 1, 2, {{QStringLiteral("а"), true}});
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), 1}});
    start(test, QStringLiteral("Конец"));
    m_session->startCountdown();
    QVERIFY(answerNums({1}));
    // The fault comes after the first answer, so that answer is already stored.
    TestDatabase::addFault(trigger, QStringLiteral("disk I/O error"));
    if (timeOut) {
        m_clock->advance(60'000);
        m_session->tick();
    } else {
        // This answer is stored, and the closing that follows fails.
        QVERIFY(answerNums({1}));
    }

    QVERIFY(!m_session->isRunning());
    // The session has stopped but is not closed.
    QVERIFY(!m_session->isClosed());
    QCOMPARE(m_ended->size(), 1);
    // One message, which says what happened: never the "saved" of a closed session.
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    // The message opens with the not-closed text and carries the database error.
    QVERIFY(m_messages->last().text.startsWith(Session::notClosedMessage()));
    QVERIFY(m_messages->last().text.contains(QStringLiteral("disk I/O error")));
    QVERIFY(!m_messages->last().text.contains(QStringLiteral("сохранен в системе")));
    // The answers stored so far stay; the row keeps empty end data.
    TestDatabase::removeFault();
    // The time-out keeps the one answer given, and the failed last answer keeps both.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol")), timeOut ? 1 : 2);
    QVERIFY(attestation().value(QStringLiteral("EndTime")).isNull());
    // The closing was undone as a whole: no end time, no answered count and no end event.
    QVERIFY(attestation().value(QStringLiteral("AnsweredQuestions")).isNull());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Завершение%'")), 0);
}

void TestSession::largeTimeLimitDoesNotOverflow()
{
    // 100 000 minutes are more milliseconds than a 32-bit integer holds.
    const int test = m_db->addTestWithQuestions(QStringLiteral("Долгий"), 1, 1, {{QStringLiteral("а"), true}});
    // 100 000 minutes is 6 000 000 000 ms, more than the 2 147 483 647 a signed 32-bit integer
    // holds.
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), 100000}});
    start(test);
    m_session->startCountdown();
    QCOMPARE(m_session->timeLimitMs(), Q_INT64_C(6'000'000'000));
    QCOMPARE(m_session->timeLabel(), QStringLiteral("Осталось 100000 мин."));
    m_clock->advance(1000);
    m_session->tick();
    // One second later the minute count drops to 99 999, so the remaining time is counted without
    // wrapping.
    QCOMPARE(m_session->timeLabel(), QStringLiteral("Осталось 99999 мин."));
    QVERIFY(m_session->isRunning());
    QCOMPARE(attestation().integer(QStringLiteral("TimeLimit")), 100000);
}

namespace {

// A store of its own, without any database: what the session engine asks of a store and in
// which order.
class MemoryStore : public SessionStore
{
public:
    // Every store call is logged in order with its arguments, so the test can check both what the
    // engine asks and when.
    QStringList calls;
    // The rules are a scored test holding 3 questions, of which 2 are needed, with a 5-minute
    // limit.
    TestRules testRules(int) override
    {
        calls << QStringLiteral("rules");
        TestRules rules;
        rules.type = TestType::Scored;
        rules.questionsHeld = 3;
        rules.needQuestions = 2;
        rules.timeLimitMinutes = 5;
        return rules;
    }
    int highestOptionNum(int) override { return 2; }
    std::optional<int> open(const Opening& o) override
    {
        calls << QStringLiteral("open %1 %2 %3 %4").arg(o.title, o.login).arg(o.questionCount).arg(o.timeLimitMinutes);
        // 77 becomes the session's ID.
        return 77;
    }
    std::optional<Question> question(int, int num) override
    {
        calls << QStringLiteral("question %1").arg(num);
        // Each question is built from its number and has two options. The expected record calls
        // show ticking the first option gives 2 points and the second 5.
        return Question{num * 10, QStringLiteral("Вопрос %1").arg(num),
                        {{1, QStringLiteral("а"), false, 2, 1}, {2, QStringLiteral("б"), false, 5, 2}}};
    }
    void record(const Answer& a) override
    {
        calls << QStringLiteral("record %1 %2 %3 %4 %5").arg(a.sessionId).arg(a.position).arg(a.questionNum)
                     .arg(a.chosenNumbers).arg(a.points);
    }
    void close(const Closing& c) override
    {
        calls << QStringLiteral("close %1 %2 %3 %4").arg(c.sessionId).arg(c.answered).arg(c.right).arg(c.score);
    }
    // Called for a session left before its end.
    void leave(int sessionId) override { calls << QStringLiteral("leave %1").arg(sessionId); }
};

} // namespace

void TestSession::sessionRunsOnAnyStore()
{
    // Nothing reaches the database: the store is all the session engine talks to.
    Database::instance().disconnect();
    MemoryStore store;
    Session session(nullptr, store);
    QVERIFY(session.start(5, QStringLiteral("Баллы"), m_user, QStringLiteral("Ivanov")));
    QCOMPARE(session.sessionId(), 77);
    // Row 1 is option 2, worth 5 points, recorded as "record 77 1 1 2 5". Row 0 at position 2
    // gives "2 2 1 2".
    session.toggle(1);
    QVERIFY(session.answer());
    session.toggle(0);
    QVERIFY(session.answer());
    QVERIFY(!session.isRunning());
    QVERIFY(session.isClosed());
    // plan() asks the store for the rules again, which is the last "rules" in the log.
    QCOMPARE(Session::plan(5, store).highestOptionNum, 2);
    // The open call carries the title, the login, need 2 and limit 5. The closing reports 2
    // answered, 0 right and 5 + 2 = 7 points.
    QCOMPARE(store.calls, (QStringList{"rules", "open Баллы Ivanov 2 5", "question 1", "record 77 1 1 2 5",
                                       "question 2", "record 77 2 2 1 2", "close 77 2 0 7", "rules"}));
    QCOMPARE(m_messages->texts(), QStringList{Session::completedMessage()});

    Session left(nullptr, store);
    QVERIFY(left.start(5, QStringLiteral("Баллы"), m_user, QStringLiteral("Ivanov")));
    // Leaving an unfinished session tells the store its ID, and no closing is sent.
    left.leaveUnfinished();
    QCOMPARE(store.calls.last(), QStringLiteral("leave 77"));
}

void TestSession::accountName_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QString>("expected");
    // The password-database entry wins over USER. With neither, the name is "Unknown". Names are
    // cut to 255 characters, so 300 becomes 255.
    QTest::addRow("password database first") << QByteArray("operator") << QByteArray("other") << "operator";
    QTest::addRow("then USER") << QByteArray() << QByteArray("petrova") << "petrova";
    QTest::addRow("neither") << QByteArray() << QByteArray() << "Unknown";
    QTest::addRow("cut at 255") << QByteArray(300, 'x') << QByteArray() << QString(255, QLatin1Char('x'));
}

void TestSession::accountName()
{
    QFETCH(QByteArray, entry);
    QFETCH(QByteArray, user);
    QFETCH(QString, expected);
    QCOMPARE(AccountName::choose(entry, user), expected);
}

// No widgets are involved, so no QApplication window support is needed.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
