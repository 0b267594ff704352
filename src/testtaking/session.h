#pragma once

#include "foundation/codes.h"
#include "platform/system/messages.h"
#include "testtaking/sessionstore.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTime>

/// One answer option as shown: its text, stored ID, key (attestation: "1" right / "0" wrong;
/// scored: the points; survey: empty), its Num in the question, and whether it is checked.
struct AnswerRow
{
    QString text;
    int id = 0;
    QString key;
    int num = 0;
    bool checked = false;
};

/// One test session of the current user: set-up, the order of questions, presenting a question
/// with its options, answering and skipping, the countdown and the end. It writes Attestation,
/// Protocol, Statistic and the event log; the test window only shows its state.
class Session : public QObject
{
    Q_OBJECT
public:
    enum class State { Idle, Presenting, Ended };
    enum class EndReason { Completed, TimedOut, DataError };

    /// The session reads and writes its rows through store; by default the database's tables.
    explicit Session(QObject* parent = nullptr, SessionStore& store = SessionStore::tables());

    /// What a session of the test will ask, read as a start reads it: the number of questions,
    /// whether several options may be chosen, and the highest option number of any question
    /// (a number above it is no question's). Engine errors reach the caller as DatabaseError.
    struct Plan
    {
        int questionCount = 0;
        bool multiAnswer = false;
        int highestOptionNum = 0;
    };
    static Plan plan(int testId, SessionStore& store = SessionStore::tables());

    /// Starts a task: reads the test and draws the question order, then in one transaction
    /// inserts the session row, marks the user's open assignments of the test done and logs the
    /// start; then presents the first question. userId owns the session, login is the login as
    /// typed. False when any of it failed: the engine's message was shown, nothing was written
    /// and the task stays open. A task no longer open (started a moment ago at another
    /// workstation) is refused with taskTakenMessage() and nothing written.
    bool start(int testId, const QString& title, int userId, const QString& login);

    /// Called once the waiting panel is gone: a limited session's countdown begins, with its
    /// deadline on the monotonic clock.
    void startCountdown();
    /// One countdown tick: the time left is read from the deadline; once it has passed (also
    /// during a freeze of the window) the session times out.
    void tick();
    /// Milliseconds until the countdown should tick next: just before the time left falls to
    /// the next whole second, or at the deadline itself.
    qint64 msToNextTick() const;
    /// Leaves the session unfinished without writing anything, as a program ended during it
    /// would: its row keeps empty end data.
    void leaveUnfinished();

    /// A click on an option's check box (single answer: that option alone is checked).
    void toggle(int row);
    /// Answers the question on screen. False when nothing is checked or the answer could not
    /// be recorded (the question then stays on screen).
    bool answer();
    /// Puts the question on screen into the skipped queue and presents the next one.
    void skip();

    State state() const { return m_state; }
    bool isRunning() const { return m_state == State::Presenting; }
    bool isCounting() const { return m_counting; }
    /// The last answer could not be recorded: the user may leave the session unfinished.
    bool recordFailed() const { return m_recordFailed; }
    /// The session has ended and its row holds the end data. False after an end whose closing
    /// write failed: the answers stored so far stay, the session stays unfinished.
    bool isClosed() const { return m_closed; }
    int testId() const { return m_testId; }
    QString title() const { return m_title; }
    int sessionId() const { return m_sessionId; }
    std::optional<TestType> testType() const { return m_testType; }
    bool multiAnswer() const { return m_multiAnswer; }
    int questionCount() const { return m_questionCount; }
    int answeredCount() const { return m_answered; }
    int rightCount() const { return m_right; }
    int scoreTotal() const { return m_score; }
    int position() const { return m_position; }
    int skippedCount() const { return int(m_skipped.size()); }
    qint64 remainingMs() const { return m_remainingMs; }
    qint64 timeLimitMs() const { return m_timeLimitMs; }
    /// Questions.Num at each position, in the order they are asked.
    const QList<int>& order() const { return m_order; }
    int questionNum() const;
    QString questionText() const { return m_questionText; }
    const QList<AnswerRow>& rows() const { return m_rows; }

    QString typeName() const;
    QString positionLabel() const;
    QString countsText() const { return m_countsText; }
    QString skippedLabel() const;
    QString timeLabel() const;

    static QString completedMessage();
    static QString timedOutMessage();
    static QString dataErrorMessage();
    static QString noOptionsMessage();
    static QString taskTakenMessage();
    static QString notClosedMessage();

Q_SIGNALS:
    void questionShown();
    void countdownStopped();
    /// The session has ended and its row is closed: the screen shows the final state before
    /// the closing message is shown.
    void ending(Session::EndReason reason);
    /// The closing message was dismissed: the task window takes over.
    void ended(Session::EndReason reason);

private:
    /// The number of questions a session asks: the needed number when the test holds that many,
    /// else all it holds.
    static int askedCount(int held, int need);
    void readTest();
    /// False when the task was no longer open: nothing is written then.
    bool openSession(const QString& login);
    void presentNext();
    bool showQuestion();
    bool record(const QString& chosenTexts, const QString& chosenNumbers, bool right, int points, const QTime& time);
    /// True when every position still to be answered has been shown and offers no option.
    bool onlyUnanswerableLeft() const;
    void complete(const QTime& endTime);
    /// True (and the session timed out) when the deadline has passed.
    bool timedOutByClock();
    void timeOut(const QTime& endTime);
    /// Ends the session with what was answered after a data error that nobody at this
    /// workstation can mend.
    void abandon(const QString& message);
    /// Closes the session row at endTime and logs the end, shows the closing message and hands
    /// the screen back.
    void end(EndReason reason, const QTime& endTime, const QString& caption, const QString& message,
             MessageIcon icon);

    SessionStore& m_store;
    State m_state = State::Idle;
    int m_testId = 0;
    QString m_title;
    int m_userId = 0;
    int m_sessionId = 0;
    std::optional<TestType> m_testType;
    int m_questionCount = 0; // M
    qint64 m_timeLimitMs = 0;
    qint64 m_remainingMs = 0;
    qint64 m_deadlineMs = 0; // on the monotonic clock, while counting
    bool m_randomQuestions = false;
    bool m_randomAnswers = false;
    bool m_multiAnswer = false;
    bool m_counting = false;
    bool m_timedOut = false;
    bool m_recordFailed = false;
    bool m_closed = false;
    QList<int> m_order;
    int m_position = 0;
    int m_answered = 0;
    int m_right = 0;
    int m_score = 0;
    QList<int> m_skipped;
    QSet<int> m_withoutOptions; // positions shown without any option
    qint64 m_shownAt = 0;
    int m_questionId = 0;
    QString m_questionText;
    QList<AnswerRow> m_rows;
    QString m_countsText;
};
