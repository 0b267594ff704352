#include "testtaking/session.h"
#include "platform/database/databaseerror.h"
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

Session::Session(QObject* parent, SessionStore& store) : QObject(parent), m_store(store) {}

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

Session::Plan Session::plan(int testId, SessionStore& store)
{
    const SessionStore::TestRules rules = store.testRules(testId);
    Plan plan;
    plan.questionCount = askedCount(rules.questionsHeld, rules.needQuestions);
    plan.multiAnswer = rules.multiAnswer;
    plan.highestOptionNum = store.highestOptionNum(testId);
    return plan;
}

void Session::readTest()
{
    const SessionStore::TestRules rules = m_store.testRules(m_testId);
    m_testType = rules.type;
    const int held = qMax(0, rules.questionsHeld);
    m_questionCount = askedCount(held, rules.needQuestions);
    m_timeLimitMs = qMax<qint64>(0, rules.timeLimitMinutes) * 60000;
    m_randomQuestions = rules.randomQuestions;
    m_randomAnswers = rules.randomAnswers;
    m_multiAnswer = rules.multiAnswer;
    m_remainingMs = m_timeLimitMs;

    m_order = QuestionOrder::identity(held);
    if (m_randomQuestions)
        QuestionOrder::shuffle(m_order, QuestionOrder::questionPasses);
}

bool Session::openSession(const QString& login)
{
    const std::optional<int> sessionId =
        m_store.open({m_testId, m_title, m_userId, login, AccountName::current(), m_questionCount, m_timeLimitMs / 60000});
    if (!sessionId)
        return false;
    m_sessionId = *sessionId;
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
    m_rows.clear();
    const int num = questionNum();
    const std::optional<SessionStore::Question> question =
        num == 0 ? std::nullopt : m_store.question(m_testId, num);
    if (!question) {
        m_questionText.clear();
        m_questionId = 0;
        return false;
    }
    m_questionText = question->text;
    m_questionId = question->id;

    const int n = int(question->options.size());
    QList<int> rowOrder = QuestionOrder::identity(n);
    if (m_randomAnswers)
        QuestionOrder::shuffle(rowOrder, QuestionOrder::answerPasses);
    m_rows.resize(n);
    for (int i = 0; i < n; ++i) {
        const SessionStore::Option& option = question->options.at(i);
        AnswerRow& row = m_rows[rowOrder.at(i) - 1];
        row.text = option.text;
        row.id = option.id;
        row.num = option.num;
        if (m_testType == TestType::Attestation)
            row.key = option.plus ? QStringLiteral("1") : QStringLiteral("0");
        else if (m_testType == TestType::Scored)
            row.key = QString::number(option.score);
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
    try {
        m_store.record({m_sessionId, m_testId, m_testType.value_or(TestType::Survey), m_position, questionNum(),
                        m_questionText, chosenTexts, chosenNumbers, right, points, time});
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
    try {
        m_store.leave(m_sessionId);
    } catch (const DatabaseError&) {
        // Left all the same: the row keeps its empty end data, as when the program is ended.
    }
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
    try {
        m_store.close({m_sessionId, m_title, endTime, m_answered, m_testType == TestType::Attestation ? m_right : 0,
                       m_testType == TestType::Scored ? m_score : 0});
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
