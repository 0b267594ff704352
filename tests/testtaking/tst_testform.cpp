// A short session through the real test window, from the task window and back.
#include "access/currentuser.h"
#include "platform/database/database.h"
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

private:
    template <typename T> T* child(const char* name) { return m_test->findChild<T*>(QLatin1String(name)); }
    void startFromTaskWindow(const QString& title)
    {
        m_tasks->show();
        auto* list = m_tasks->findChild<QListWidget*>(QStringLiteral("TaskListBox"));
        list->setCurrentItem(list->findItems(title, Qt::MatchExactly).first());
        m_tasks->startTest();
        QTRY_VERIFY(!m_test->isWaiting());
    }
    void clickCheck(int row)
    {
        auto* grid = child<QTableWidget>("Grid");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, 0)).center());
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<SeededRandom> m_random;
    std::unique_ptr<SelectTaskForm> m_tasks;
    std::unique_ptr<TestForm> m_test;
    int m_testId = 0;
};

void TestTestForm::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    m_random = std::make_unique<SeededRandom>();
    const int user = m_db->addUser(QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("1"));
    m_testId = m_db->addTest(QStringLiteral("Охрана труда"), 1, {}, 5, 2);
    m_db->addQuestion(m_testId, 1, QStringLiteral("Где огнетушитель?"),
                      {{QStringLiteral("У выхода"), true}, {QStringLiteral("В подвале")}});
    m_db->addQuestion(m_testId, 2, QStringLiteral("Куда звонить при пожаре?"),
                      {{QStringLiteral("101"), true}, {QStringLiteral("104")}, {QStringLiteral("Никуда")}});
    m_db->addTask(user, m_testId);
    setCurrentUser({user, QStringLiteral("Иванов Иван"), QStringLiteral("ivanov"), QStringLiteral("U")});
    m_tasks = std::make_unique<SelectTaskForm>();
    m_test = std::make_unique<TestForm>();
    m_test->setWaitingPause(0);
    m_tasks->setTestForm(m_test.get());
    m_tasks->prepareForUser(QStringLiteral("Иванов Иван"));
}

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
    QCOMPARE(child<QLabel>("PositionLabel")->text(), QStringLiteral("Вопрос 1"));
    QCOMPARE(child<QLabel>("QuestionLabel")->text(), QStringLiteral("Где огнетушитель?"));
    QCOMPARE(child<QLabel>("StatusPanel0")->text(), QStringLiteral("Всего вопросов: 2"));
    QCOMPARE(child<QLabel>("StatusPanel1")->text(), QStringLiteral("Аттестация"));
    QCOMPARE(child<QLabel>("TimeLabel")->text(), QStringLiteral("Осталось 5 мин."));
    auto* grid = child<QTableWidget>("Grid");
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Правильно"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Варианты ответов"));
    for (int c = 2; c <= 4; ++c)
        QVERIFY(grid->isColumnHidden(c));
    QCOMPARE(child<QPushButton>("AnswerBtn")->text(), QStringLiteral("Ответить (Enter)"));
    QVERIFY(child<QPushButton>("AnswerBtn")->font().bold());

    // The window refuses to close while the session runs.
    QCloseEvent close;
    QApplication::sendEvent(m_test.get(), &close);
    QVERIFY(!close.isAccepted());

    // Answering with nothing ticked does nothing; a ticked row turns light green.
    QTest::mouseClick(child<QPushButton>("AnswerBtn"), Qt::LeftButton);
    QCOMPARE(child<QLabel>("PositionLabel")->text(), QStringLiteral("Вопрос 1"));
    clickCheck(1);
    QCOMPARE(grid->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(grid->item(1, 1)->background().color(), QColor(0xF5, 0xFE, 0xF7));
    clickCheck(0); // a single answer moves the tick
    QCOMPARE(grid->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(grid->item(1, 1)->background().color(), QColor(Qt::white));
    QTest::mouseClick(child<QPushButton>("AnswerBtn"), Qt::LeftButton);

    QCOMPARE(child<QLabel>("PositionLabel")->text(), QStringLiteral("Вопрос 2"));
    QCOMPARE(child<QLabel>("StatusPanel0")->text(), QStringLiteral("Осталось вопросов: 1 из 2"));
    QCOMPARE(child<QProgressBar>("ProgressBar")->value(), 1);
    QCOMPARE(child<QProgressBar>("ProgressBar")->maximum(), 2);
    QCOMPARE(grid->rowCount(), 3);

    // Skipping with a single question left brings it straight back.
    QTest::mouseClick(child<QPushButton>("SkipBtn"), Qt::LeftButton);
    QCOMPARE(child<QLabel>("PositionLabel")->text(), QStringLiteral("Вопрос 2"));

    // Space ticks the current row, Enter in the grid answers.
    grid->setFocus();
    grid->setCurrentCell(2, 0);
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(grid->item(2, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::keyClick(grid, Qt::Key_Return);

    QTRY_VERIFY(!m_test->isVisible());
    QVERIFY(m_tasks->isVisible());
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Протокол Ваших ответов сохранен в системе.\nСпасибо за работу!")});
    QCOMPARE(m_tasks->findChild<QListWidget*>(QStringLiteral("TaskListBox"))->count(), 0);
    const Query a = Database::instance().open(QStringLiteral("SELECT * FROM Attestation"));
    QCOMPARE(a.integer(QStringLiteral("AnsweredQuestions")), 2);
    QCOMPARE(a.integer(QStringLiteral("RightAnswers")), 1);
    QCOMPARE(a.integer(QStringLiteral("TimeLimit")), 5);
}

void TestTestForm::maximisedWindowHandsBackMaximised()
{
    startFromTaskWindow(QStringLiteral("Охрана труда"));
    m_test->showMaximized();
    QTRY_VERIFY(m_test->isMaximized());
    for (int q = 0; q < 2; ++q) {
        clickCheck(0);
        QTest::mouseClick(child<QPushButton>("AnswerBtn"), Qt::LeftButton);
    }
    QTRY_VERIFY(m_tasks->isVisible());
    QVERIFY(m_tasks->isMaximized());
    QVERIFY(!m_test->isVisible());
}

void TestTestForm::screenShowsTheEndBeforeTheClosingMessage()
{
    startFromTaskWindow(QStringLiteral("Охрана труда"));
    QTest::mouseClick(child<QPushButton>("SkipBtn"), Qt::LeftButton);
    QCOMPARE(child<QLabel>("SkippedLabel")->text(), QStringLiteral("Пропущенных вопросов: 1"));
    clickCheck(0);
    QTest::mouseClick(child<QPushButton>("AnswerBtn"), Qt::LeftButton);

    int progress = -1;
    QString counts, skipped;
    bool testWindowShown = false;
    m_messages->whileShown = [&](const FakeMessages::Shown&) {
        progress = child<QProgressBar>("ProgressBar")->value();
        counts = child<QLabel>("StatusPanel0")->text();
        skipped = child<QLabel>("SkippedLabel")->text();
        testWindowShown = m_test->isVisible();
    };
    clickCheck(0);
    QTest::mouseClick(child<QPushButton>("AnswerBtn"), Qt::LeftButton);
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
    for (int i = 1; i <= 8; ++i)
        options << TestDatabase::Option{QStringLiteral("Вариант %1: ").arg(i) + QString(300, QLatin1Char('x')).replace(
                                                                                   QStringLiteral("xxxxx"), QStringLiteral("длинн ")),
                                        i == 1};
    const int test = m_db->addTest(QStringLiteral("Длинный"), 1, {}, 0, 1);
    m_db->addQuestion(test, 1, QStringLiteral("Очень длинный вопрос. ").repeated(250), options);
    m_db->addTask(currentUser().id, test);
    startFromTaskWindow(QStringLiteral("Длинный"));
    m_test->resize(m_test->minimumSize());
    QTRY_COMPARE(m_test->size(), m_test->minimumSize());
    QApplication::processEvents();

    auto* frame = child<QWidget>("QuestionFrame");
    auto* area = child<QScrollArea>("QuestionArea");
    auto* grid = child<QTableWidget>("Grid");
    QVERIFY(frame->height() <= m_test->centralWidget()->height() / 3);
    QVERIFY(area->verticalScrollBar()->maximum() > 0); // the rest of the question scrolls
    QVERIFY(grid->viewport()->height() >= 3 * 21);
    QCOMPARE(grid->rowCount(), 8);
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QModelIndex box = grid->model()->index(row, 0);
        grid->scrollTo(box, QAbstractItemView::PositionAtCenter);
        const QRect cell = grid->visualRect(box);
        QVERIFY2(grid->viewport()->rect().contains(cell.center()), qPrintable(QStringLiteral("row %1").arg(row)));
        QVERIFY(cell.left() >= 0 && cell.width() > 0);
    }
}

QTEST_MAIN(TestTestForm)
#include "tst_testform.moc"
