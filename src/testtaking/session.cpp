#include "testtaking/session.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "platform/system/accountname.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "testtaking/questionorder.h"

#include <algorithm>

namespace {

const QString finishedCaption = QStringLiteral("Тестирование завершено");

void showDatabaseError(const DatabaseError& e)
{
    Messages::show(QStringLiteral("Вескора"), e.message(), MessageIcon::Error);
}

} // namespace

Session::Session(QObject* parent) : QObject(parent) {}

QString Session::completedMessage()
{
    return QStringLiteral("Протокол Ваших ответов сохранен в системе.\nСпасибо за работу!");
}

QString Session::timedOutMessage()
{
    return QStringLiteral("К сожалению, время сеанса тестирования истекло.\n"
                          "Протокол Ваших ответов сохранен в системе.\nСпасибо за работу!");
}

QString Session::dataErrorMessage()
{
    return QStringLiteral("Ошибка данных: вопрос не найден! Сообщите администратору о данной проблеме.");
}

QString Session::taskTakenMessage()
{
    return QStringLiteral("Тест уже начат на другом рабочем месте.");
}

QString Session::notClosedMessage()
{
    return QStringLiteral("Не удалось записать завершение сеанса тестирования.\n"
                          "Ответы, записанные до этого, сохранены, но сеанс остался незавершенным. "
                          "Сообщите администратору о данной проблеме.");
}

QString Session::noOptionsMessage()
{
    return QStringLiteral("Ошибка данных: у вопроса нет вариантов ответа! Сообщите администратору о данной проблеме.");
}

bool Session::start(int testId, const QString& title, int userId, const QString& login)
{
    m_testId = testId;
    m_title = title;
    m_userId = userId;
    m_state = State::Idle;
    m_remainingMs = 0;
    m_deadlineMs = 0;
    m_counting = false;
    m_timedOut = false;
    m_recordFailed = false;
    m_position = 0;
    m_answered = 0;
    m_right = 0;
    m_score = 0;
    m_skipped.clear();
    m_withoutOptions.clear();
    m_rows.clear();
    m_questionText.clear();
    m_countsText.clear();
    m_questionId = 0;
    m_sessionId = 0;
    m_closed = false;

    try {
        readTest();
        if (!openSession(login)) {
            // Another workstation started this task a moment ago: it is no longer open here.
            Messages::show(QStringLiteral("Указание"), taskTakenMessage(), MessageIcon::Warning);
            return false;
        }
    } catch (const DatabaseError& e) {
        // Nothing was written: the assignment stays open and the user can try again.
        showDatabaseError(e);
        m_sessionId = 0;
        return false;
    }

    m_state = State::Presenting;
    presentNext();
    if (m_state == State::Presenting)
        m_countsText = QStringLiteral("Всего вопросов: ") + QString::number(m_questionCount);
    return true;
}

int Session::askedCount(int held, int need)
{
    // A session asks at most what the test holds; anything else would strand the user.
    held = qMax(0, held);
    return (need >= 1 && need <= held) ? need : held;
}

Session::Plan Session::plan(int testId)
{
    Database& db = Database::instance();
    const Query test =
        db.open(QStringLiteral("SELECT QuestionsCount, NeedQuestions, MultiAnswer FROM Tests WHERE ID=:ID"),
                {{QStringLiteral("ID"), testId}});
    const Query options =
        db.open(QStringLiteral("SELECT MAX(Num) AS Highest FROM Answers WHERE Test_ID=:Test_ID"),
                {{QStringLiteral("Test_ID"), testId}});
    Plan plan;
    plan.questionCount = askedCount(test.integer(QStringLiteral("QuestionsCount")),
                                    test.integer(QStringLiteral("NeedQuestions")));
    plan.multiAnswer = test.boolean(QStringLiteral("MultiAnswer"));
    plan.highestOptionNum = options.integer(QStringLiteral("Highest"));
    return plan;
}

void Session::readTest()
{
    const Query test = Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE ID=:ID"),
                                                 {{QStringLiteral("ID"), m_testId}});
    m_testType = testTypeFromStored(test.integer(QStringLiteral("TestType")));
    const int held = qMax(0, test.integer(QStringLiteral("QuestionsCount")));
    m_questionCount = askedCount(held, test.integer(QStringLiteral("NeedQuestions")));
    // Minutes as stored may be far more than a 32-bit count of milliseconds holds.
    m_timeLimitMs = qMax<qint64>(0, test.value(QStringLiteral("TimeLimit")).toLongLong()) * 60000;
    m_randomQuestions = test.boolean(QStringLiteral("RandomQuestions"));
    m_randomAnswers = test.boolean(QStringLiteral("RandomAnswers"));
    m_multiAnswer = test.boolean(QStringLiteral("MultiAnswer"));
    m_remainingMs = m_timeLimitMs;

    m_order = QuestionOrder::identity(held);
    if (m_randomQuestions)
        QuestionOrder::shuffle(m_order, QuestionOrder::questionPasses);
}

bool Session::openSession(const QString& login)
{
    // The session row, the used-up assignment and the start event land together: a start that
    // fails half-way must neither use up the task nor leave a session nobody took.
    Database& db = Database::instance();
    Transaction transaction(db);
    // Taking the task is the transaction's first write and requires it still open: of several
    // workstations starting it at once, one changes the rows and the others find none to change.
    const int taken = db.execute(
        QStringLiteral("UPDATE Tasks SET Done=True WHERE User_ID=(SELECT ID FROM Users WHERE Login=:Login) "
                       "AND Test_ID=(SELECT ID FROM Tests WHERE Title=:Title) AND Done=False"),
        {{QStringLiteral("Login"), login}, {QStringLiteral("Title"), m_title}});
    if (taken == 0)
        return false;
    db.execute(QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, WindowsUsername, "
                              "QuestionsCount, TimeLimit)\n"
                              "VALUES (:User_ID, :Test_ID, :AttestationDate, :StartTime, :WindowsUsername, "
                              ":QuestionsCount, :TimeLimit)"),
               {{QStringLiteral("User_ID"), m_userId},
                {QStringLiteral("Test_ID"), m_testId},
                {QStringLiteral("AttestationDate"), Clock::currentDate()},
                {QStringLiteral("StartTime"), Clock::currentTime()},
                {QStringLiteral("WindowsUsername"), AccountName::current()},
                {QStringLiteral("QuestionsCount"), m_questionCount},
                {QStringLiteral("TimeLimit"), m_timeLimitMs / 60000}});
    // This row's own ID: the same login may be starting another session at another workstation.
    const int sessionId = db.lastInsertId();
    saveToLog(QStringLiteral("Начало тестирования по тесту ") + m_title);
    transaction.commit();
    m_sessionId = sessionId;
    return true;
}

int Session::questionNum() const
{
    return (m_position >= 1 && m_position <= m_order.size()) ? m_order.at(m_position - 1) : 0;
}

void Session::presentNext()
{
    if (m_skipped.isEmpty())
        ++m_position;
    else if (m_skipped.size() + m_answered == m_questionCount)
        m_position = m_skipped.takeFirst(); // every position has been shown: the skipped come back
    else
        ++m_position;

    m_countsText = QStringLiteral("Осталось вопросов: ") + QString::number(m_questionCount - m_answered) +
                   QStringLiteral(" из ") + QString::number(m_questionCount);
    if (!showQuestion())
        abandon(dataErrorMessage());
}

bool Session::showQuestion()
{
    Database& db = Database::instance();
    m_rows.clear();
    const int num = questionNum();
    const Query q = num == 0 ? Query()
                             : db.open(QStringLiteral("SELECT ID, Question FROM Questions WHERE Test_ID=:Test_ID and Num=:Num"),
                                       {{QStringLiteral("Test_ID"), m_testId}, {QStringLiteral("Num"), num}});
    if (q.isEmpty()) {
        m_questionText.clear();
        m_questionId = 0;
        return false;
    }
    m_questionText = q.text(QStringLiteral("Question"));
    m_questionId = q.integer(QStringLiteral("ID"));

    Query answers = db.open(QStringLiteral("SELECT ID, Answer, Plus, Score, Num FROM Answers WHERE Test_ID=:Test_ID "
                                           "and Question_ID=:Question_ID ORDER BY Num"),
                            {{QStringLiteral("Test_ID"), m_testId}, {QStringLiteral("Question_ID"), m_questionId}});
    const int n = answers.recordCount();
    QList<int> rowOrder = QuestionOrder::identity(n);
    if (m_randomAnswers)
        QuestionOrder::shuffle(rowOrder, QuestionOrder::answerPasses);
    m_rows.resize(n);
    for (int i = 0; !answers.eof(); answers.next(), ++i) {
        AnswerRow& row = m_rows[rowOrder.at(i) - 1];
        row.text = answers.text(QStringLiteral("Answer"));
        row.id = answers.integer(QStringLiteral("ID"));
        row.num = answers.integer(QStringLiteral("Num"));
        if (m_testType == TestType::Attestation)
            row.key = answers.boolean(QStringLiteral("Plus")) ? QStringLiteral("1") : QStringLiteral("0");
        else if (m_testType == TestType::Scored)
            row.key = QString::number(answers.integer(QStringLiteral("Score")));
    }
    if (m_rows.isEmpty())
        m_withoutOptions.insert(m_position);
    else
        m_withoutOptions.remove(m_position);
    m_shownAt = Clock::monotonicMs();
    Q_EMIT questionShown();
    return true;
}

void Session::toggle(int row)
{
    if (m_state != State::Presenting || row < 0 || row >= m_rows.size())
        return;
    if (m_multiAnswer) {
        m_rows[row].checked = !m_rows[row].checked;
        return;
    }
    for (AnswerRow& r : m_rows)
        r.checked = false;
    m_rows[row].checked = true;
}

bool Session::answer()
{
    if (m_state != State::Presenting || timedOutByClock())
        return false;
    const qint64 clickedAt = Clock::monotonicMs();
    const QTime clickTime = Clock::currentTime();
    QStringList texts, numbers;
    bool allRightChecked = true, wrongChecked = false;
    int points = 0;
    for (const AnswerRow& row : std::as_const(m_rows)) {
        if (row.key == QLatin1String("1") && !row.checked)
            allRightChecked = false;
        if (!row.checked)
            continue;
        if (row.key == QLatin1String("0"))
            wrongChecked = true;
        texts << row.text + QStringLiteral("\r\n");
        numbers << QString::number(row.num);
        points += row.key.toInt();
    }
    if (numbers.isEmpty())
        return false;

    // Whole seconds on a clock that never goes back; a time of day cannot hold more than a day.
    const qint64 seconds = std::clamp<qint64>((clickedAt - m_shownAt) / 1000, 0, 24 * 3600 - 1);
    const QTime answerTime = QTime(0, 0).addSecs(int(seconds));
    const bool right = m_testType == TestType::Attestation && allRightChecked && !wrongChecked;
    if (m_testType != TestType::Scored)
        points = 0;

    if (!record(texts.join(QString()), numbers.join(QLatin1Char(';')), right, points, answerTime))
        return false;

    ++m_answered;
    if (right)
        ++m_right;
    m_score += points;
    if (m_answered >= m_questionCount)
        complete(clickTime);
    else
        presentNext();
    return true;
}

bool Session::record(const QString& chosenTexts, const QString& chosenNumbers, bool right, int points,
                     const QTime& time)
{
    const Params common = {{QStringLiteral("Attestation_ID"), m_sessionId},
                           {QStringLiteral("Num"), m_position},
                           {QStringLiteral("Question"), m_questionText},
                           {QStringLiteral("Answer"), chosenTexts},
                           {QStringLiteral("AnswerTime"), time}};
    const Params statistic = {{QStringLiteral("Test_ID"), m_testId},
                              {QStringLiteral("Question_Num"), questionNum()},
                              {QStringLiteral("Answer_Num"), chosenNumbers},
                              {QStringLiteral("AnswerTime"), time}};
    QString protocolSql, statisticSql;
    Params protocolParams = common, statisticParams = statistic;
    if (m_testType == TestType::Attestation) {
        protocolSql = QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, AnswerTime) "
                                     "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Plus, :AnswerTime)");
        statisticSql = QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, AnswerTime) "
                                      "VALUES (:Test_ID, :Question_Num, :Answer_Num, :Plus, :AnswerTime)");
        protocolParams.append({QStringLiteral("Plus"), right});
        statisticParams.append({QStringLiteral("Plus"), right});
    } else if (m_testType == TestType::Scored) {
        protocolSql = QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Score, AnswerTime) "
                                     "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Score, :AnswerTime)");
        statisticSql = QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Score, AnswerTime) "
                                      "VALUES (:Test_ID, :Question_Num, :Answer_Num, :Score, :AnswerTime)");
        protocolParams.append({QStringLiteral("Score"), points});
        statisticParams.append({QStringLiteral("Score"), points});
    } else {
        protocolSql = QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, AnswerTime) "
                                     "VALUES (:Attestation_ID, :Num, :Question, :Answer, :AnswerTime)");
        statisticSql = QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, AnswerTime) "
                                      "VALUES (:Test_ID, :Question_Num, :Answer_Num, :AnswerTime)");
    }

    // Both rows or neither: a failed answer leaves no half record and can simply be given again.
    Database& db = Database::instance();
    try {
        Transaction transaction(db);
        db.execute(protocolSql, protocolParams);
        db.execute(statisticSql, statisticParams);
        transaction.commit();
    } catch (const DatabaseError& e) {
        m_recordFailed = true;
        showDatabaseError(e);
        return false;
    }
    m_recordFailed = false;
    return true;
}

void Session::skip()
{
    if (m_state != State::Presenting || timedOutByClock())
        return;
    m_skipped.append(m_position);
    if (onlyUnanswerableLeft()) {
        // Nothing left offers anything to choose: skipping would bring the same questions back
        // for ever.
        abandon(noOptionsMessage());
        return;
    }
    presentNext();
}

bool Session::onlyUnanswerableLeft() const
{
    if (m_skipped.size() + m_answered < m_questionCount)
        return false; // some position has not been shown yet
    return std::all_of(m_skipped.cbegin(), m_skipped.cend(),
                       [this](int position) { return m_withoutOptions.contains(position); });
}

void Session::startCountdown()
{
    m_counting = m_state == State::Presenting && m_timeLimitMs > 0;
    if (m_counting)
        m_deadlineMs = Clock::monotonicMs() + m_remainingMs;
}

void Session::tick()
{
    if (!m_counting || timedOutByClock())
        return;
    m_remainingMs = m_deadlineMs - Clock::monotonicMs();
}

qint64 Session::msToNextTick() const
{
    // Ticks come a little late; landing a bit before each whole second keeps the label from
    // showing one second less than is left. The last tick falls on the deadline.
    constexpr qint64 early = 50;
    const qint64 left = qMax<qint64>(0, m_deadlineMs - Clock::monotonicMs());
    const qint64 seconds = (left - early - 1) / 1000;
    return seconds >= 1 ? left - seconds * 1000 - early : left;
}

bool Session::timedOutByClock()
{
    if (!m_counting)
        return false;
    const qint64 overrun = Clock::monotonicMs() - m_deadlineMs;
    if (overrun < 0)
        return false;
    m_remainingMs = 0;
    // The session ended at its deadline, however late the window noticed it.
    timeOut(Clock::currentTime().addMSecs(-int(qMin<qint64>(overrun, 24 * 3600 * 1000))));
    return true;
}

void Session::leaveUnfinished()
{
    if (m_state != State::Presenting)
        return;
    m_state = State::Ended;
    m_counting = false;
    Q_EMIT countdownStopped();
}

void Session::complete(const QTime& endTime)
{
    m_countsText.clear();
    m_skipped.clear();
    end(EndReason::Completed, endTime, finishedCaption, completedMessage(), MessageIcon::Information);
}

void Session::timeOut(const QTime& endTime)
{
    m_timedOut = true;
    m_skipped.clear();
    end(EndReason::TimedOut, endTime, finishedCaption, timedOutMessage(), MessageIcon::Information);
}

void Session::abandon(const QString& message)
{
    // Nothing can be asked at this position: end with what was answered rather than leave the
    // user in front of a window that cannot be closed.
    m_rows.clear();
    m_questionText.clear();
    end(EndReason::DataError, Clock::currentTime(), QStringLiteral("Ошибка"), message, MessageIcon::Error);
}

void Session::end(EndReason reason, const QTime& endTime, const QString& caption, const QString& message,
                  MessageIcon icon)
{
    m_state = State::Ended;
    m_counting = false;
    Q_EMIT countdownStopped();
    // The user sees the final state behind the message.
    Q_EMIT ending(reason);

    // Closed before the message, so that a program ended while it is on screen leaves no open
    // session; the end time is that of the last answer or of the time-out.
    Database& db = Database::instance();
    try {
        Transaction transaction(db);
        db.execute(QStringLiteral("UPDATE Attestation SET EndTime=:EndTime, AnsweredQuestions=:AnsweredQuestions, "
                                  "RightAnswers=:RightAnswers, Score=:Score WHERE ID=:ID"),
                   {{QStringLiteral("EndTime"), endTime},
                    {QStringLiteral("AnsweredQuestions"), m_answered},
                    {QStringLiteral("RightAnswers"), m_testType == TestType::Attestation ? m_right : 0},
                    {QStringLiteral("Score"), m_testType == TestType::Scored ? m_score : 0},
                    {QStringLiteral("ID"), m_sessionId}});
        saveToLog(QStringLiteral("Завершение аттестации по тесту ") + m_title);
        transaction.commit();
        m_closed = true;
    } catch (const DatabaseError& e) {
        // "Saved" would not be true: the row keeps empty end data. A file replaced under the
        // program has its own full explanation, since the answers went where nobody sees them.
        if (e.kind() == DatabaseError::Kind::FileReplaced)
            showDatabaseError(e);
        else
            Messages::show(QStringLiteral("Ошибка"), notClosedMessage() + QStringLiteral("\n\n") + e.message(),
                           MessageIcon::Error);
        Q_EMIT ended(reason);
        return;
    }
    Messages::show(caption, message, icon);
    Q_EMIT ended(reason);
}

QString Session::typeName() const
{
    return testTypeName(m_testType);
}

QString Session::positionLabel() const
{
    return QStringLiteral("Вопрос ") + QString::number(m_position);
}

QString Session::skippedLabel() const
{
    return m_skipped.isEmpty() ? QString()
                               : QStringLiteral("Пропущенных вопросов: ") + QString::number(m_skipped.size());
}

QString Session::timeLabel() const
{
    if (m_timedOut)
        return QStringLiteral("Время истекло.");
    if (m_timeLimitMs == 0)
        return QStringLiteral("Без ограничений по времени");
    const qint64 minutes = m_remainingMs / 60000;
    if (minutes > 0)
        return QStringLiteral("Осталось ") + QString::number(minutes) + QStringLiteral(" мин.");
    return QStringLiteral("Осталось ") + QString::number(m_remainingMs / 1000) + QStringLiteral(" сек.");
}
