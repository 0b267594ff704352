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

QString Session::noOptionsMessage()
{
    return QStringLiteral("Ошибка данных: у вопроса нет вариантов ответа! Сообщите администратору о данной проблеме.");
}

void Session::start(int testId, const QString& title, int userId)
{
    Database& db = Database::instance();
    m_testId = testId;
    m_title = title;
    m_userId = userId;

    const Query test = db.open(QStringLiteral("SELECT * FROM TESTS WHERE ID=:ID"), {{QStringLiteral("ID"), testId}});
    m_testType = test.integer(QStringLiteral("TestType"));
    const int held = qMax(0, test.integer(QStringLiteral("QuestionsCount")));
    const int need = test.integer(QStringLiteral("NeedQuestions"));
    // A session asks at most what the test holds; anything else would strand the user.
    m_questionCount = (need >= 1 && need <= held) ? need : held;
    m_timeLimitMs = qMax(0, test.integer(QStringLiteral("TimeLimit"))) * 60000;
    m_randomQuestions = test.boolean(QStringLiteral("RandomQuestions"));
    m_randomAnswers = test.boolean(QStringLiteral("RandomAnswers"));
    m_multiAnswer = test.boolean(QStringLiteral("MultiAnswer"));

    m_remainingMs = m_timeLimitMs;
    m_counting = false;
    m_timedOut = false;
    m_position = 0;
    m_answered = 0;
    m_right = 0;
    m_score = 0;
    m_skipped.clear();
    m_rows.clear();
    m_questionText.clear();
    m_questionId = 0;
    m_sessionId = 0;

    m_order = QuestionOrder::identity(held);
    if (m_randomQuestions)
        QuestionOrder::shuffle(m_order, QuestionOrder::questionPasses);

    db.execute(QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, WindowsUsername, "
                              "QuestionsCount, TimeLimit)\n"
                              "VALUES (:User_ID, :Test_ID, :AttestationDate, :StartTime, :WindowsUsername, "
                              ":QuestionsCount, :TimeLimit)"),
               {{QStringLiteral("User_ID"), userId},
                {QStringLiteral("Test_ID"), testId},
                {QStringLiteral("AttestationDate"), Clock::currentDate()},
                {QStringLiteral("StartTime"), Clock::currentTime()},
                {QStringLiteral("WindowsUsername"), AccountName::current()},
                {QStringLiteral("QuestionsCount"), m_questionCount},
                {QStringLiteral("TimeLimit"), m_timeLimitMs / 60000}});
    m_sessionId = db.open(QStringLiteral("SELECT max(ID) as ID FROM Attestation WHERE User_ID=:User_ID"),
                          {{QStringLiteral("User_ID"), userId}})
                      .integer(QStringLiteral("ID"));

    m_state = State::Presenting;
    presentNext();
    if (m_state == State::Presenting)
        m_countsText = QStringLiteral("Всего вопросов: ") + QString::number(m_questionCount);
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
        if (m_testType == 1)
            row.key = answers.boolean(QStringLiteral("Plus")) ? QStringLiteral("1") : QStringLiteral("0");
        else if (m_testType == 2)
            row.key = QString::number(answers.integer(QStringLiteral("Score")));
    }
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
    if (m_state != State::Presenting)
        return false;
    const qint64 clickedAt = Clock::monotonicMs();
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
    const bool right = m_testType == 1 && allRightChecked && !wrongChecked;
    if (m_testType != 2)
        points = 0;

    if (!record(texts.join(QString()), numbers.join(QLatin1Char(';')), right, points, answerTime))
        return false;

    ++m_answered;
    if (right)
        ++m_right;
    m_score += points;
    if (m_answered >= m_questionCount)
        complete();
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
    switch (m_testType) {
    case 1:
        protocolSql = QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, AnswerTime) "
                                     "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Plus, :AnswerTime)");
        statisticSql = QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, AnswerTime) "
                                      "VALUES (:Test_ID, :Question_Num, :Answer_Num, :Plus, :AnswerTime)");
        protocolParams.append({QStringLiteral("Plus"), right});
        statisticParams.append({QStringLiteral("Plus"), right});
        break;
    case 2:
        protocolSql = QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Score, AnswerTime) "
                                     "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Score, :AnswerTime)");
        statisticSql = QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Score, AnswerTime) "
                                      "VALUES (:Test_ID, :Question_Num, :Answer_Num, :Score, :AnswerTime)");
        protocolParams.append({QStringLiteral("Score"), points});
        statisticParams.append({QStringLiteral("Score"), points});
        break;
    default:
        protocolSql = QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, AnswerTime) "
                                     "VALUES (:Attestation_ID, :Num, :Question, :Answer, :AnswerTime)");
        statisticSql = QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, AnswerTime) "
                                      "VALUES (:Test_ID, :Question_Num, :Answer_Num, :AnswerTime)");
        break;
    }

    // Both rows or neither: a failed answer leaves no half record and can simply be given again.
    Database& db = Database::instance();
    try {
        Transaction transaction(db);
        db.execute(protocolSql, protocolParams);
        db.execute(statisticSql, statisticParams);
        transaction.commit();
    } catch (const DatabaseError& e) {
        showDatabaseError(e);
        return false;
    }
    return true;
}

void Session::skip()
{
    if (m_state != State::Presenting)
        return;
    m_skipped.append(m_position);
    if (m_rows.isEmpty() && m_skipped.size() == 1 && m_answered + 1 == m_questionCount) {
        // The last question left offers nothing to choose: skipping would bring it back for ever.
        abandon(noOptionsMessage());
        return;
    }
    presentNext();
}

void Session::startCountdown()
{
    m_counting = m_state == State::Presenting && m_timeLimitMs > 0;
}

void Session::tick()
{
    if (!m_counting)
        return;
    m_remainingMs -= 1000;
    if (m_remainingMs > 0)
        return;
    m_remainingMs = 0;
    timeOut();
}

void Session::complete()
{
    m_counting = false;
    Q_EMIT countdownStopped();
    m_countsText.clear();
    m_skipped.clear();
    Messages::show(finishedCaption, completedMessage(), MessageIcon::Information);
    closeAndFinish(EndReason::Completed);
}

void Session::timeOut()
{
    m_counting = false;
    m_timedOut = true;
    Q_EMIT countdownStopped();
    m_skipped.clear();
    Messages::show(finishedCaption, timedOutMessage(), MessageIcon::Information);
    closeAndFinish(EndReason::TimedOut);
}

void Session::abandon(const QString& message)
{
    // Nothing can be asked at this position: end with what was answered rather than leave the
    // user in front of a window that cannot be closed.
    m_counting = false;
    Q_EMIT countdownStopped();
    m_rows.clear();
    m_questionText.clear();
    Messages::show(QStringLiteral("Ошибка"), message, MessageIcon::Error);
    closeAndFinish(EndReason::DataError);
}

void Session::closeAndFinish(EndReason reason)
{
    m_state = State::Ended;
    Database& db = Database::instance();
    try {
        db.execute(QStringLiteral("UPDATE Attestation SET EndTime=:EndTime, AnsweredQuestions=:AnsweredQuestions, "
                                  "RightAnswers=:RightAnswers, Score=:Score WHERE ID=:ID"),
                   {{QStringLiteral("EndTime"), Clock::currentTime()},
                    {QStringLiteral("AnsweredQuestions"), m_answered},
                    {QStringLiteral("RightAnswers"), m_testType == 1 ? m_right : 0},
                    {QStringLiteral("Score"), m_testType == 2 ? m_score : 0},
                    {QStringLiteral("ID"), m_sessionId}});
    } catch (const DatabaseError& e) {
        showDatabaseError(e);
    }
    try {
        saveToLog(QStringLiteral("Завершение аттестации по тесту ") + m_title);
    } catch (const DatabaseError& e) {
        showDatabaseError(e);
    }
    Q_EMIT ended(reason);
}

QString Session::typeName() const
{
    switch (m_testType) {
    case 1: return QStringLiteral("Аттестация");
    case 2: return QStringLiteral("Начисление баллов");
    case 3: return QStringLiteral("Опрос");
    default: return {};
    }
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
    const int minutes = m_remainingMs / 60000;
    if (minutes > 0)
        return QStringLiteral("Осталось ") + QString::number(minutes) + QStringLiteral(" мин.");
    return QStringLiteral("Осталось ") + QString::number(m_remainingMs / 1000) + QStringLiteral(" сек.");
}
