// A short session through the real test window, from the task window and back.
#include "access/currentuser.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/databaselock.h"
#include "support/fakeclock.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "testtaking/selecttaskform.h"
#include "testtaking/testform.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <optional>

// Qt Test class that drives a real SelectTaskForm and TestForm against a TestDatabase rebuilt by
// init for every test function, so each test starts with one user, one two-question test and one
// open task for that user.
class TestTestForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void shortSessionThroughTheWindow();
    void maximisedWindowHandsBackMaximised();
    void screenShowsTheEndBeforeTheClosingMessage();
    void longQuestionLeavesRoomForTheOptions();
    void frozenWindowCountsFromTheDeadline_data();
    void frozenWindowCountsFromTheDeadline();
    void failedAnswerLetsTheWindowClose_data();
    void failedAnswerLetsTheWindowClose();
    void failedEndOrTakenTaskHandsBackTheTaskWindow_data();
    void failedEndOrTakenTaskHandsBackTheTaskWindow();
    void abandonedSessionWritesNothing_data();
    void abandonedSessionWritesNothing();

private:
    // Selects the task whose text equals the title exactly and starts it. Callers must pass a
    // listed title, because first() is taken on the matches without checking for none.
    void startFromTaskWindow(const QString& title)
    {
        m_tasks->show();
        auto* list = child<QListWidget>(m_tasks, QStringLiteral("TaskListBox"));
        list->setCurrentItem(list->findItems(title, Qt::MatchExactly).first());
        m_tasks->startTest();
        // Polled with QTRY because startTest leaves the set-up to the event loop, so the window
        // may still be waiting when startTest returns.
        QTRY_VERIFY(!m_test->isWaiting());
    }
    // Clicks the centre of column 0 of the given row through the viewport, so the grid's own mouse
    // handling sets or moves the tick as a user's click would.
    void clickCheck(int row)
    {
        auto* grid = child<QTableWidget>(m_test, "Grid");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    }

    // Returns true when no QTimer child of the test window is active, which also holds when the
    // window has no timers at all. Used after closing or abandoning to prove no countdown keeps
    // ticking.
    bool timersStopped() const
    {
        const QList<QTimer*> timers = m_test->findChildren<QTimer*>();
        return std::none_of(timers.cbegin(), timers.cend(), [](const QTimer* t) { return t->isActive(); });
    }
    // Tests read the first row of this query as the one session that was started from the task.
    static Query attestation() { return Database::instance().open(QStringLiteral("SELECT * FROM Attestation")); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<SeededRandom> m_random;
    std::unique_ptr<SelectTaskForm> m_tasks;
    std::unique_ptr<TestForm> m_test;
    // Kept so frozenWindowCountsFromTheDeadline can change this test's TimeLimit before starting
    // it.
    int m_testId = 0;
};

void TestTestForm::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    m_random = std::make_unique<SeededRandom>();
    const int user = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
    // The 5 comes back as the five-minute label and as Attestation.TimeLimit 5 in
    // shortSessionThroughTheWindow.
    m_testId = m_db->addTest(QStringLiteral("Охрана труда"), 1, {}, 5, 2);
    // Only the option paired with true is right. In shortSessionThroughTheWindow, ticking row 0
    // here scores a right answer.
    m_db->addQuestion(m_testId, 1, QStringLiteral("Где огнетушитель?"),
                      {{QStringLiteral("У выхода"), true}, {QStringLiteral("В подвале")}});
    m_db->addQuestion(m_testId, 2, QStringLiteral("Куда звонить при пожаре?"),
                      {{QStringLiteral("101"), true}, {QStringLiteral("104")}, {QStringLiteral("Никуда")}});
    m_db->addTask(user, m_testId);
    setCurrentUser({user, QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), AccountStatus::User});
    m_tasks = std::make_unique<SelectTaskForm>();
    m_test = std::make_unique<TestForm>();
    // A zero pause lets the waiting state that startFromTaskWindow polls end without a delay.
    m_test->setWaitingPause(0);
    // The task window gets a raw pointer to the test window, which hands the task window back when
    // a session ends.
    m_tasks->setTestForm(m_test.get());
    m_tasks->prepareForUser(QStringLiteral("Иванов Иван"));
}

// Resets the test window before the task window that points to it, and the database after both
// forms are gone.
void TestTestForm::cleanup()
{
    m_test.reset();
    m_tasks.reset();
    m_random.reset();
    m_messages.reset();
    m_db.reset();
}

void TestTestForm::shortSessionThroughTheWindow()
{
    startFromTaskWindow(QStringLiteral("Охрана труда"));
    QVERIFY(m_test->isVisible());
    QVERIFY(!m_tasks->isVisible());
    QCOMPARE(child<QLabel>(m_test, "PositionLabel")->text(), QStringLiteral("Вопрос 1"));
    QCOMPARE(child<QLabel>(m_test, "QuestionLabel")->text(), QStringLiteral("Где огнетушитель?"));
    QCOMPARE(child<QLabel>(m_test, "StatusPanel0")->text(), QStringLiteral("Всего вопросов: 2"));
    QCOMPARE(child<QLabel>(m_test, "StatusPanel1")->text(), QStringLiteral("Аттестация"));
    QCOMPARE(child<QLabel>(m_test, "TimeLabel")->text(), QStringLiteral("Осталось 5 мин."));
    auto* grid = child<QTableWidget>(m_test, "Grid");
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Правильно"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Варианты ответов"));
    // Columns 2 to 4 exist but stay hidden, so only the check column and the option text show.
    for (int c = 2; c <= 4; ++c)
        QVERIFY(grid->isColumnHidden(c));
    QCOMPARE(child<QPushButton>(m_test, "AnswerBtn")->text(), QStringLiteral("Ответить (Enter)"));
    QVERIFY(child<QPushButton>(m_test, "AnswerBtn")->font().bold());

    // The window refuses to close while the session runs.
    QCloseEvent close;
    // sendEvent delivers at once, so isAccepted already holds the window's refusal when it is
    // checked.
    QApplication::sendEvent(m_test.get(), &close);
    QVERIFY(!close.isAccepted());

    // Answering with nothing ticked does nothing; a ticked row turns light green.
    QTest::mouseClick(child<QPushButton>(m_test, "AnswerBtn"), Qt::LeftButton);
    // With no tick, Answer leaves the position label on question 1.
    QCOMPARE(child<QLabel>(m_test, "PositionLabel")->text(), QStringLiteral("Вопрос 1"));
    clickCheck(1);
    QCOMPARE(grid->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // The highlight is compared by exact RGB, so changing that colour in the form means changing
    // this value too.
    QCOMPARE(grid->item(1, 1)->background().color(), QColor(0xF5, 0xFE, 0xF7));
    // Question 1 takes a single answer, so ticking row 0 clears row 1 and row 1's background goes
    // back to white.
    clickCheck(0); // a single answer moves the tick
    QCOMPARE(grid->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(grid->item(1, 1)->background().color(), QColor(Qt::white));
    QTest::mouseClick(child<QPushButton>(m_test, "AnswerBtn"), Qt::LeftButton);

    QCOMPARE(child<QLabel>(m_test, "PositionLabel")->text(), QStringLiteral("Вопрос 2"));
    // After one of two questions is answered, the progress bar reads 1 of 2 and the grid holds the
    // three options of question 2.
    QCOMPARE(child<QLabel>(m_test, "StatusPanel0")->text(), QStringLiteral("Осталось вопросов: 1 из 2"));
    QCOMPARE(child<QProgressBar>(m_test, "ProgressBar")->value(), 1);
    QCOMPARE(child<QProgressBar>(m_test, "ProgressBar")->maximum(), 2);
    QCOMPARE(grid->rowCount(), 3);

    // Skipping with a single question left brings it straight back.
    QTest::mouseClick(child<QPushButton>(m_test, "SkipBtn"), Qt::LeftButton);
    // Skipping when only one question is left shows that same question again.
    QCOMPARE(child<QLabel>(m_test, "PositionLabel")->text(), QStringLiteral("Вопрос 2"));

    // Space ticks the current row, Enter in the grid answers.
    grid->setFocus();
    // The current cell is put in column 0 so that Space toggles the check there.
    grid->setCurrentCell(2, 0);
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(grid->item(2, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::keyClick(grid, Qt::Key_Return);

    // The window closes once the last answer has been handled, and the task list then holds
    // nothing because its only task is done.
    QTRY_VERIFY(!m_test->isVisible());
    QVERIFY(m_tasks->isVisible());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Протокол Ваших ответов сохранен в системе.\nСпасибо за работу!")});
    QCOMPARE(child<QListWidget>(m_tasks, QStringLiteral("TaskListBox"))->count(), 0);
    const Query a = Database::instance().open(QStringLiteral("SELECT * FROM Attestation"));
    QCOMPARE(a.integer(QStringLiteral("AnsweredQuestions")), 2);
    // Row 0 on question 1 is the right option, and row 2 on question 2 is a wrong one, so 2
    // questions are answered and 1 is right.
    QCOMPARE(a.integer(QStringLiteral("RightAnswers")), 1);
    QCOMPARE(a.integer(QStringLiteral("TimeLimit")), 5);
}

// Both questions are answered with row 0, and the task window that comes back must take over the
// maximised state.
void TestTestForm::maximisedWindowHandsBackMaximised()
{
    startFromTaskWindow(QStringLiteral("Охрана труда"));
    m_test->showMaximized();
    QTRY_VERIFY(m_test->isMaximized());
    for (int q = 0; q < 2; ++q) {
        clickCheck(0);
        QTest::mouseClick(child<QPushButton>(m_test, "AnswerBtn"), Qt::LeftButton);
    }
    QTRY_VERIFY(m_tasks->isVisible());
    QVERIFY(m_tasks->isMaximized());
    QVERIFY(!m_test->isVisible());
}

void TestTestForm::screenShowsTheEndBeforeTheClosingMessage()
{
    startFromTaskWindow(QStringLiteral("Охрана труда"));
    QTest::mouseClick(child<QPushButton>(m_test, "SkipBtn"), Qt::LeftButton);
    // After skipping question 1, the skipped count reads 1 while question 2 is on screen.
    QCOMPARE(child<QLabel>(m_test, "SkippedLabel")->text(), QStringLiteral("Пропущенных вопросов: 1"));
    clickCheck(0);
    QTest::mouseClick(child<QPushButton>(m_test, "AnswerBtn"), Qt::LeftButton);

    int progress = -1;
    QString counts, skipped;
    bool testWindowShown = false;
    // The hook runs while the closing message is up. It captures what the screen shows at that
    // moment: progress at 2 of 2, status and skipped texts cleared, and the test window still
    // visible.
    m_messages->whileShown = [&](const FakeMessages::Shown&) {
        progress = child<QProgressBar>(m_test, "ProgressBar")->value();
        counts = child<QLabel>(m_test, "StatusPanel0")->text();
        skipped = child<QLabel>(m_test, "SkippedLabel")->text();
        testWindowShown = m_test->isVisible();
    };
    clickCheck(0);
    // This final answer goes to the skipped question 1, which was brought back after question 2.
    QTest::mouseClick(child<QPushButton>(m_test, "AnswerBtn"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Протокол Ваших ответов сохранен в системе.\nСпасибо за работу!")});
    QCOMPARE(progress, 2);
    QCOMPARE(counts, QString());
    QCOMPARE(skipped, QString());
    QVERIFY(testWindowShown);
    QTRY_VERIFY(m_tasks->isVisible());
}

void TestTestForm::longQuestionLeavesRoomForTheOptions()
{
    // An imported question of thousands of characters and many long options, at the smallest size.
    QList<TestDatabase::Option> options;
    // Each option is its label plus 300 x's. Each of the 60 runs of five x's becomes the
    // six-character word and space, giving 360 characters that can wrap. Only option 1 is right.
    for (int i = 1; i <= 8; ++i)
        options << TestDatabase::Option{QStringLiteral("Вариант %1: ").arg(i) + QString(300, QLatin1Char('x')).replace(
                                                                                   QStringLiteral("xxxxx"), QStringLiteral("длинн ")),
                                        i == 1};
    const int test = m_db->addTest(QStringLiteral("Длинный"), 1, {}, 0, 1);
    // The question text is a sentence repeated 250 times, far more than the frame can show at
    // once.
    m_db->addQuestion(test, 1, QStringLiteral("Очень длинный вопрос. ").repeated(250), options);
    m_db->addTask(currentUser().id, test);
    startFromTaskWindow(QStringLiteral("Длинный"));
    // After resizing to the minimum, QTRY waits for the size to apply, and processEvents lets
    // pending layout work settle before anything is measured.
    m_test->resize(m_test->minimumSize());
    QTRY_COMPARE(m_test->size(), m_test->minimumSize());
    QApplication::processEvents();

    auto* frame = child<QWidget>(m_test, "QuestionFrame");
    auto* area = child<QScrollArea>(m_test, "QuestionArea");
    auto* grid = child<QTableWidget>(m_test, "Grid");
    // The question frame may take at most a third of the central widget's height, and the rest of
    // the question must scroll inside QuestionArea.
    QVERIFY(frame->height() <= m_test->centralWidget()->height() / 3);
    QVERIFY(area->verticalScrollBar()->maximum() > 0); // the rest of the question scrolls
    // The option viewport must be at least 63 pixels (3 × 21) high.
    QVERIFY(grid->viewport()->height() >= 3 * 21);
    QCOMPARE(grid->rowCount(), 8);
    // Every row, scrolled to the centre, must put its check cell's centre inside the viewport with
    // a non-negative left edge and some width, so no option is pushed out of reach.
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QModelIndex box = grid->model()->index(row, 0);
        grid->scrollTo(box, QAbstractItemView::PositionAtCenter);
        const QRect cell = grid->visualRect(box);
        QVERIFY2(grid->viewport()->rect().contains(cell.center()), qPrintable(QStringLiteral("row %1").arg(row)));
        QVERIFY(cell.left() >= 0 && cell.width() > 0);
    }
}

void TestTestForm::frozenWindowCountsFromTheDeadline_data()
{
    QTest::addColumn<int>("limitMinutes");
    QTest::addColumn<QString>("label"); // empty: the session timed out
    // With a 1-minute limit, the 92-second freeze passes the deadline.
    QTest::addRow("frozen past the deadline") << 1 << QString();
    // With a 5-minute limit, 300 − 92 = 208 seconds remain, which is 3 min 28 s and shows as 3
    // whole minutes.
    QTest::addRow("frozen for a part of the time") << 5 << "Осталось 3 мин.";
}

void TestTestForm::frozenWindowCountsFromTheDeadline()
{
    QFETCH(int, limitMinutes);
    QFETCH(QString, label);
    // The clock exists before the session starts. advance() then jumps it in one step, so the
    // result depends on the session counting from its deadline, not on timer ticks.
    FakeClock clock;
    TestDatabase::setTest(m_testId, {{QStringLiteral("TimeLimit"), limitMinutes}});
    startFromTaskWindow(QStringLiteral("Охрана труда"));
    QCOMPARE(child<QLabel>(m_test, "TimeLabel")->text(),
             QStringLiteral("Осталось %1 мин.").arg(limitMinutes));

    clock.advance(92'000); // the window hung for a minute and a half
    if (label.isEmpty()) {
        QTRY_VERIFY(m_tasks->isVisible());
        QVERIFY(!m_test->isVisible());
        QCOMPARE(m_messages->texts(), QStringList{Session::timedOutMessage()});
        // The expected end time lies on a whole minute, matching the one-minute deadline rather
        // than the clock 92 seconds on.
        QCOMPARE(attestation().text(QStringLiteral("EndTime")), QStringLiteral("10:01:00"));
    } else {
        QTRY_COMPARE(child<QLabel>(m_test, "TimeLabel")->text(), label);
        // A partial freeze only shortens the remaining time. The session keeps running.
        QVERIFY(m_test->session()->isRunning());
    }
}

void TestTestForm::failedAnswerLetsTheWindowClose_data()
{
    // The fault is a dropped Protocol table or a lock on the database file. "leave" is the reply
    // to the leave-unsaved question, and "closed" is whether close() succeeds.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("leave"); // the answer to the question
    QTest::addColumn<bool>("closed");
    QTest::addRow("table gone, leave") << "table" << true << true;
    QTest::addRow("table gone, stay") << "table" << false << false;
    QTest::addRow("file held by another workstation, leave") << "lock" << true << true;
    // Once an answer is recorded again the session is whole and keeps the window.
    QTest::addRow("recorded on a second try") << "lock released" << true << false;
}

void TestTestForm::failedAnswerLetsTheWindowClose()
{
    QFETCH(QString, fault);
    QFETCH(bool, leave);
    QFETCH(bool, closed);
    // The lock cases are gated by VESKORA_FILE_ENGINE_ONLY, and the dropped-table case is not.
    if (fault != QLatin1String("table"))
        VESKORA_FILE_ENGINE_ONLY();
    startFromTaskWindow(QStringLiteral("Охрана труда"));
    // The Log count is taken after the start, so only events from the failed answer onward are
    // compared.
    const int events = TestDatabase::count(QStringLiteral("SELECT * FROM Log"));
    // The optional holds the lock only in the lock cases, and reset releases it exactly when a
    // case needs that.
    std::optional<DatabaseLock> lock;
    if (fault == QLatin1String("table"))
        Database::instance().execute(QStringLiteral("DROP TABLE Protocol"));
    else
        lock.emplace(m_db->path());

    clickCheck(0);
    QTest::mouseClick(child<QPushButton>(m_test, "AnswerBtn"), Qt::LeftButton);
    // The failure shows one error and keeps question 1 on screen.
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    QCOMPARE(child<QLabel>(m_test, "PositionLabel")->text(), QStringLiteral("Вопрос 1"));
    // With the lock gone, the same answer is recorded and question 2 appears. The session is whole
    // again, so close() asks nothing.
    if (fault == QLatin1String("lock released")) {
        lock.reset();
        QTest::mouseClick(child<QPushButton>(m_test, "AnswerBtn"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(m_test, "PositionLabel")->text(), QStringLiteral("Вопрос 2"));
    }

    m_messages->answers = {leave ? MessageAnswer::Yes : MessageAnswer::No};
    // close() returns whether the window closed. "No" and the recovered case both keep it open.
    QCOMPARE(m_test->close(), closed);
    const bool asked = fault != QLatin1String("lock released");
    // Only a session with an unrecorded answer asks the Yes/No leave question, adding a second
    // message.
    QCOMPARE(m_messages->shown.size(), asked ? 2 : 1);
    if (asked) {
        QCOMPARE(m_messages->last().text, TestForm::leaveUnsavedQuestion());
        QCOMPARE(m_messages->last().buttons, MessageButtons::YesNo);
    }
    QCOMPARE(m_test->isVisible(), !closed);
    QCOMPARE(m_tasks->isVisible(), closed);
    QCOMPARE(m_test->session()->isRunning(), !closed);
    // Timers are checked only when the window actually closed, because an open session keeps its
    // countdown.
    if (closed)
        QVERIFY(timersStopped());
    // The lock is released before the reads below so they can reach the database file.
    lock.reset();

    // Unfinished, as if the program had been ended: no end data and no end event.
    const Query a = attestation();
    // A session that was left or kept open has no end data, as if the program had ended
    // mid-session.
    QVERIFY(a.value(QStringLiteral("EndTime")).isNull());
    QVERIFY(a.value(QStringLiteral("AnsweredQuestions")).isNull());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), events);
}

void TestTestForm::failedEndOrTakenTaskHandsBackTheTaskWindow_data()
{
    QTest::addColumn<bool>("taken"); // else the session's closing write fails
    QTest::addRow("closing update fails") << false;
    QTest::addRow("task started at another workstation") << true;
}

void TestTestForm::failedEndOrTakenTaskHandsBackTheTaskWindow()
{
    QFETCH(bool, taken);
    // The task is marked done after the list was filled but before startTest, so the start finds
    // it taken and creates no Attestation row.
    if (taken) {
        // Listed here, then started elsewhere before this workstation's start.
        m_tasks->show();
        Database::instance().execute(QStringLiteral("UPDATE Tasks SET Done=True"));
        auto* list = child<QListWidget>(m_tasks, QStringLiteral("TaskListBox"));
        list->setCurrentItem(list->findItems(QStringLiteral("Охрана труда"), Qt::MatchExactly).first());
        m_tasks->startTest();
        QTRY_VERIFY(m_tasks->isVisible());
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Тест уже начат на другом рабочем месте.")});
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), 0);
    } else {
        startFromTaskWindow(QStringLiteral("Охрана труда"));
        // The fault hits only updates of Attestation, so the closing write fails while both
        // answers still reach Protocol, as the count of 2 shows.
        TestDatabase::addFault(QStringLiteral("BEFORE UPDATE ON Attestation"), QStringLiteral("disk I/O error"));
        for (int q = 0; q < 2; ++q) {
            clickCheck(0);
            QTest::mouseClick(child<QPushButton>(m_test, "AnswerBtn"), Qt::LeftButton);
        }
        QTRY_VERIFY(m_tasks->isVisible());
        // The fault is removed before the checks below read the database.
        TestDatabase::removeFault();
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->last().icon, MessageIcon::Error);
        QVERIFY(m_messages->last().text.contains(QStringLiteral("disk I/O error")));
        QVERIFY(!m_messages->last().text.contains(QStringLiteral("сохранен в системе")));
        QVERIFY(attestation().value(QStringLiteral("EndTime")).isNull());
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol")), 2);
    }
    // In both cases the test window is hidden, the countdown has stopped and the task list is
    // empty.
    QVERIFY(!m_test->isVisible());
    QVERIFY(!child<QTimer>(m_test, QStringLiteral("CountdownTimer"))->isActive());
    QCOMPARE(child<QListWidget>(m_tasks, QStringLiteral("TaskListBox"))->count(), 0);
}

void TestTestForm::abandonedSessionWritesNothing_data()
{
    // true abandons while the set-up is still queued behind the waiting panel, and false abandons
    // after a question is on screen.
    QTest::addColumn<bool>("beforeSetUp");
    QTest::addRow("while a question is on screen") << false;
    QTest::addRow("behind the waiting panel") << true;
}

void TestTestForm::abandonedSessionWritesNothing()
{
    QFETCH(bool, beforeSetUp);
    m_tasks->show();
    auto* list = child<QListWidget>(m_tasks, QStringLiteral("TaskListBox"));
    list->setCurrentItem(list->findItems(QStringLiteral("Охрана труда"), Qt::MatchExactly).first());
    m_tasks->startTest(); // the set-up comes from the event loop
    if (!beforeSetUp) {
        QTRY_VERIFY(!m_test->isWaiting());
        QVERIFY(child<QTimer>(m_test, QStringLiteral("CountdownTimer"))->isActive());
    }
    // The counts are taken just before abandoning, so the later checks prove that abandoning adds
    // no rows.
    const int sessions = TestDatabase::count(QStringLiteral("SELECT * FROM Attestation"));
    const int events = TestDatabase::count(QStringLiteral("SELECT * FROM Log"));

    m_test->abandonSession();
    QVERIFY(!m_test->isVisible());
    QVERIFY(!m_tasks->isVisible());
    QVERIFY(timersStopped());
    QVERIFY(!m_test->session()->isRunning());
    // Any queued set-up runs here, and it must neither restart the session nor bring back the task
    // window.
    QCoreApplication::processEvents(); // a set-up already due must not run now
    QVERIFY(!m_test->session()->isRunning());
    QVERIFY(!m_tasks->isVisible());
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), sessions);
    // No Attestation row may carry an end time after an abandon.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation WHERE EndTime IS NOT NULL")), 0);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), events);
}

// QTEST_MAIN creates the application and runs each private slot. The moc include is needed because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestTestForm)
#include "tst_testform.moc"
