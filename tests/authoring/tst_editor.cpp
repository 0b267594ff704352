// The editor model against a real database: rows, steps, saving, and the test's life.
#include "access/currentuser.h"
#include "authoring/editor.h"
#include "platform/database/database.h"
#include "support/databaselock.h"
#include "support/fakeclock.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QTest>

using Option = TestDatabase::Option;
// Registers MessageButtons with the meta-type system so saveChecks_data can hold it in a column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(MessageButtons)

class TestEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so each one gets an empty database, no queued replies, a
    // fake clock and a new editor. It then signs in an administrator whose login is the Creator
    // that createAndRename expects to find on a new test.
    void init();
    // Tears down in reverse order of creation: the editor goes before the fake services and the
    // database it may still use.
    void cleanup();

    void rowRules();
    void tickRules_data();
    void tickRules();
    void emptyRowRemovalOnEditEnd();
    void stepCommands();
    void goTo_data();
    void goTo();
    void saveChecks_data();
    void saveChecks();
    // Reuses every saveChecks row, so a question that fails a check in the interactive save is
    // checked here without any prompt. endWithoutUser fetches only the first five columns of these
    // rows.
    void endWithoutUser_data() { saveChecks_data(); }
    void endWithoutUser();
    void unchangedQuestionWritesNothing();
    void newQuestionAtFiveAndRepeatedSaves();
    void insertedRowRenumbersOnStore();
    void erasedStoredTextKeepsTheQuestion();
    void failedStoreKeepsWhatWasTyped_data();
    void failedStoreKeepsWhatWasTyped();
    void removedOptionsLeaveWithTheStore_data();
    void removedOptionsLeaveWithTheStore();
    void numbersStayDenseAfterAQuestionLeftUnsaved_data();
    void numbersStayDenseAfterAQuestionLeftUnsaved();
    void unchangedQuestionThatFailsIsAskedAboutEachTime();
    void createAndRename();
    void titlesComposedOtherwiseAreOne();
    void properties();
    void openTest();
    void openImportedTestFollowsItsRow();
    void deleteQuestions();
    void newQuestionFromTheClipboard();
    void closeTest();

private:
    /// A new test of that type holding one typed question with its ticks or scores, under the
    /// several-right-answers setting given. Ticks are set while several right answers are
    /// allowed; the row's setting holds at the save.
    void prepareQuestion(TestType type, bool multi, const QStringList& answers, const QList<int>& ticksOrScores)
    {
        // The editor must hold a test before the property change and the question text mean
        // anything.
        m_editor->createTest(QStringLiteral("Проверки"), type);
        m_editor->applyProperties({QString(), false, false, true, 0, 0});
        typeQuestion(QStringLiteral("Текст вопроса"), answers);
        // For attestation tests each value is a row index to tick. For other types value i is the
        // score of row i. Survey rows pass an empty list, so nothing is set.
        for (int i = 0; i < ticksOrScores.size(); ++i) {
            if (type == TestType::Attestation)
                m_editor->clickTick(ticksOrScores[i]);
            else
                m_editor->setScore(i, ticksOrScores[i]);
        }
        // Applied after the ticks, so the save judges them against the requested setting rather
        // than the one used while clicking.
        m_editor->applyProperties({QString(), false, false, multi, 0, 0});
    }
    /// Opens a fresh test of the type with `count` stored questions (two options each).
    void openWithQuestions(int type, int count, bool multi = false);
    void typeQuestion(const QString& question, const QStringList& answers);
    // Passes through to the database helper: the number of rows the SQL returns.
    int count(const QString& sql) { return TestDatabase::count(sql); }
    // Reads the question counter kept on the Tests row of the open test. It is set apart from
    // positionCount, which also counts a new unsaved position at the end.
    int storedCount()
    {
        return Database::instance()
            .open(QStringLiteral("SELECT QuestionsCount FROM Tests WHERE ID=:ID"), {{QStringLiteral("ID"), m_editor->testId()}})
            .integer(QStringLiteral("QuestionsCount"));
    }

    // Members are owned by unique pointers so that init and cleanup decide exactly when each
    // object is built and destroyed.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<Editor> m_editor;
};

void TestEditor::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    m_clock = std::make_unique<FakeClock>();
    m_editor = std::make_unique<Editor>();
    setCurrentUser({1, QStringLiteral("Главный администратор"), QStringLiteral("Admin"), AccountStatus::Administrator});
}

void TestEditor::cleanup()
{
    m_editor.reset();
    m_clock.reset();
    m_messages.reset();
    m_db.reset();
}

// Stores a test under the fixed title "Тест" with n numbered questions. Each question has a right
// option with score 1 and a wrong option with score 0. The editor then opens the test by that
// title. The database is new for each test function, so the title never clashes.
void TestEditor::openWithQuestions(int type, int n, bool multi)
{
    const int id = m_db->addTest(QStringLiteral("Тест"), type, {}, 0, n);
    for (int q = 1; q <= n; ++q)
        m_db->addQuestion(id, q, QStringLiteral("Вопрос %1").arg(q),
                          {{QStringLiteral("да"), true, 1}, {QStringLiteral("нет"), false, 0}});
    // The several-answers flag is written straight to the row after the questions exist, before
    // the editor reads it on opening.
    TestDatabase::setTest(id, {{QStringLiteral("MultiAnswer"), multi}});
    m_editor->openTest(QStringLiteral("Тест"));
}

// Types the question text and then fills option rows in order. Rows the grid already has are
// reused first, such as the single empty row of a new question or loaded stored rows; addAnswer
// supplies the rest. An empty list leaves only the text, which is how the "single empty row" case
// arises.
void TestEditor::typeQuestion(const QString& question, const QStringList& answers)
{
    m_editor->setQuestionText(question);
    for (int i = 0; i < answers.size(); ++i) {
        // For a new question, i = 0 reuses the single empty row. Later i values call addAnswer,
        // because after endEdit the last row is no longer empty and a fresh row is appended and
        // returned.
        const int row = i < m_editor->rows().size() ? i : m_editor->addAnswer();
        m_editor->endEdit(row, answers[i]);
    }
}

// A new scored question starts with one empty row at score 0. Adding rows is refused while the
// last row is empty, and scores are clamped into the range 0 to 100.
void TestEditor::rowRules()
{
    m_editor->createTest(QStringLiteral("Баллы"), TestType::Scored);
    QCOMPARE(m_editor->rows().size(), 1);
    QCOMPARE(m_editor->rows()[0].score, 0);
    // Down on an empty last row and a keyboard insert before an empty row are refused.
    QCOMPARE(m_editor->appendRowByKey(), -1);
    QCOMPARE(m_editor->insertRow(0, true), -1);
    QCOMPARE(m_editor->addAnswer(), 0); // the empty row is edited instead of adding another
    m_editor->endEdit(0, QStringLiteral("первый"));
    QCOMPARE(m_editor->appendRowByKey(), 1);
    QCOMPARE(m_editor->rows()[1].score, 0);
    // After this insert the rows are [empty, "первый", empty], so row 1 in the score checks below
    // is "первый".
    QCOMPARE(m_editor->insertRow(0, false), 0); // the command is never refused
    QCOMPARE(m_editor->rows().size(), 3);
    m_editor->setScore(1, 250);
    // 250 is clamped down to the upper bound of 100; -5 on the next lines is clamped up to 0.
    QCOMPARE(m_editor->rows()[1].score, 100);
    m_editor->setScore(1, -5);
    QCOMPARE(m_editor->rows()[1].score, 0);
}

// clicks are row indices clicked in order, and ticks is the expected tick flag of each of the
// three rows afterwards. For example, single mode with clicks 0 then 2 ticks row 0, then moves the
// tick to row 2.
void TestEditor::tickRules_data()
{
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addRow("single: the tick moves") << false << QList<int>{0, 2} << QList<bool>{false, false, true};
    QTest::addRow("single: a click on the ticked box keeps it") << false << QList<int>{1, 1} << QList<bool>{false, true, false};
    QTest::addRow("several: both stay") << true << QList<int>{0, 2} << QList<bool>{true, false, true};
    QTest::addRow("several: a second click unticks") << true << QList<int>{0, 2, 0} << QList<bool>{false, false, true};
}

// Builds an attestation question with three options, replays the clicks, and compares the tick
// flags of all rows. Any click counts as an edit of the question.
void TestEditor::tickRules()
{
    QFETCH(bool, multi);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<bool>, ticks);
    m_editor->createTest(QStringLiteral("Галочки"), TestType::Attestation);
    if (multi)
        m_editor->applyProperties({QString(), false, false, true, 0, 0});
    typeQuestion(QStringLiteral("?"), {QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")});
    for (int row : clicks)
        m_editor->clickTick(row);
    QList<bool> got;
    for (const EditorRow& r : m_editor->rows())
        got << r.plus;
    QCOMPARE(got, ticks);
    QVERIFY(m_editor->questionModified());
}

// Opens one stored survey question with options "да" and "нет", adds a third row, and then empties
// rows one by one. endEdit returns the index of the removed row, or -1 when no row is removed.
void TestEditor::emptyRowRemovalOnEditEnd()
{
    openWithQuestions(3, 1);
    const int storedFirst = m_editor->rows()[0].id;
    m_editor->addAnswer();
    m_editor->endEdit(2, QStringLiteral("третий"));
    // Two empty rows among three: only the upper one goes, and its stored answer at once.
    m_editor->endEdit(1, QString());
    QCOMPARE(m_editor->rows().size(), 2);
    QCOMPARE(m_editor->rows()[1].text, QStringLiteral("третий"));
    // The surviving first row still carries the database id it was loaded with, so a later store
    // updates it rather than inserting it.
    QCOMPARE(m_editor->rows()[0].id, storedFirst);
    // The rows are now "да" and "третий". Emptying row 0 removes it and returns its index 0.
    QCOMPARE(m_editor->endEdit(0, QString()), 0);
    QCOMPARE(m_editor->rows().size(), 1);
    // A single row is never removed, even empty.
    QCOMPARE(m_editor->endEdit(0, QString()), -1);
    QCOMPARE(m_editor->rows().size(), 1);
    // Nothing leaves the database before the question is stored.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers")), 2);
}

// how names the way the first, right option is removed: emptying its text, deleting the row, or
// clearing all fields. store says whether the question is then saved, and left is the option list
// question 1 must show afterwards. Unsaved rows keep all three stored options; a stored edit or
// delete drops "да"; a stored clear keeps only the newly typed pair.
void TestEditor::removedOptionsLeaveWithTheStore_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("store");
    QTest::addColumn<QStringList>("left"); // options stored afterwards
    const QStringList all{QStringLiteral("да"), QStringLiteral("нет"), QStringLiteral("может быть")};
    QTest::addRow("emptied row, left unsaved") << "edit" << false << all;
    QTest::addRow("deleted row, left unsaved") << "delete" << false << all;
    QTest::addRow("cleared fields, left unsaved") << "clear" << false << all;
    QTest::addRow("emptied row, stored") << "edit" << true << QStringList{QStringLiteral("нет"), QStringLiteral("может быть")};
    QTest::addRow("deleted row, stored") << "delete" << true << QStringList{QStringLiteral("нет"), QStringLiteral("может быть")};
    QTest::addRow("cleared fields, stored")
        << "clear" << true << QStringList{QStringLiteral("новый"), QStringLiteral("правильный")};
}

// Works on question 1 of a two-question test after giving it a third stored option. It then
// removes the right option in one of three ways and either stores the result or leaves it, and
// checks what the database holds.
void TestEditor::removedOptionsLeaveWithTheStore()
{
    // The only right option goes first; "Нет — оставить без сохранения" must leave the stored
    // question exactly as it was.
    QFETCH(QString, how);
    QFETCH(bool, store);
    QFETCH(QStringList, left);
    openWithQuestions(1, 2);
    m_editor->addAnswer();
    m_editor->endEdit(2, QStringLiteral("может быть"));
    // This first save writes the third option, so question 1 has three stored answers before any
    // removal.
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Saved);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers WHERE Question_ID=%1").arg(m_editor->questionId())), 3);

    if (how == QLatin1String("edit"))
        m_editor->endEdit(0, QString());
    else if (how == QLatin1String("delete"))
        QVERIFY(m_editor->deleteAnswer(0));
    else
        m_editor->clearFields();
    if (store) {
        if (how == QLatin1String("clear"))
            typeQuestion(QStringLiteral("Вопрос 1"), {QStringLiteral("новый"), QStringLiteral("правильный")});
        // The last row is ticked so the stored question has a right option and passes the save
        // check.
        m_editor->clickTick(m_editor->rows().size() - 1);
        QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Saved);
        // After a successful save, nextQuestion moves on without asking anything.
        m_editor->nextQuestion();
    } else if (how == QLatin1String("clear")) {
        m_editor->goTo(QStringLiteral("2")); // a single empty row cannot be stored: leave it by a go-to
    } else {
        m_messages->answers << MessageAnswer::No; // no right option left: leave it unsaved
        m_editor->nextQuestion();
    }
    // Every branch must have left question 1, whether by saving, by a go-to, or by a No reply.
    QCOMPARE(m_editor->currentNumber(), 2);

    // Going back reloads question 1 from the database, so the rows show what was stored, not what
    // was typed before leaving.
    m_editor->firstQuestion();
    QStringList stored;
    for (const EditorRow& r : m_editor->rows())
        stored << r.text;
    QCOMPARE(stored, left);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers WHERE Question_ID=%1").arg(m_editor->questionId())),
             int(left.size()));
    // Exactly one right option remains in every case: the original "да" when nothing was stored,
    // or the ticked last row when it was stored.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers WHERE Question_ID=%1 AND Plus=True").arg(m_editor->questionId())), 1);
}

// Walks two stored questions with the step commands. A new empty position past the end appears on
// "next" and disappears on leaving it, and this never touches the stored counter or shows a
// message.
void TestEditor::stepCommands()
{
    openWithQuestions(1, 2);
    QCOMPARE(m_editor->positionCount(), 2);
    QCOMPARE(m_editor->questionText(), QStringLiteral("Вопрос 1"));
    m_editor->lastQuestion();
    QCOMPARE(m_editor->currentNumber(), 2);
    // "Следующий" on a last question with text opens a new empty position...
    m_editor->nextQuestion();
    QCOMPARE(m_editor->positionCount(), 3);
    QCOMPARE(m_editor->currentNumber(), 3);
    QCOMPARE(m_editor->questionText(), QString());
    // ...where "Следующий" stays...
    m_editor->nextQuestion();
    QCOMPARE(m_editor->currentNumber(), 3);
    // ...and "Предыдущий" discards it.
    m_editor->previousQuestion();
    QCOMPARE(m_editor->positionCount(), 2);
    QCOMPARE(m_editor->currentNumber(), 2);
    m_editor->firstQuestion();
    QCOMPARE(m_editor->currentNumber(), 1);
    QCOMPARE(storedCount(), 2);
    // Dropping an empty new position asks nothing.
    QVERIFY(m_messages->shown.isEmpty());

    // A go-to away from a new empty position drops it too.
    m_editor->lastQuestion();
    m_editor->nextQuestion();
    QCOMPARE(m_editor->positionCount(), 3);
    m_editor->goTo(QStringLiteral("1"));
    QCOMPARE(m_editor->positionCount(), 2);
    QCOMPARE(storedCount(), 2);
}

// answer is the text typed into the go-to prompt and shown is the question number expected
// afterwards. The function first goes to question 4, which it treats as the start. Numbers past
// the end clamp to the last question (999 becomes 12). Leading blanks are skipped and trailing
// text is ignored ("  7abc" gives 7). Letters only and zero leave question 4 shown.
void TestEditor::goTo_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("shown");
    QTest::addRow("beyond the end") << "999" << 12;
    QTest::addRow("blanks and trailing text") << "  7abc" << 7;
    QTest::addRow("letters only") << "abc" << 4;
    QTest::addRow("zero") << "0" << 4;
    QTest::addRow("the same number reloads") << "4" << 4;
}

// Opens twelve questions, stands on question 4 with unsaved text, and then runs the go-to under
// test.
void TestEditor::goTo()
{
    QFETCH(QString, answer);
    QFETCH(int, shown);
    openWithQuestions(1, 12);
    m_editor->goTo(QStringLiteral("4"));
    m_editor->setQuestionText(QStringLiteral("не сохранено"));
    m_editor->goTo(answer);
    QCOMPARE(m_editor->currentNumber(), shown);
    // A go-to counts as a move when the trimmed input starts with a digit and is not "0". The "4"
    // row counts too, because going to the same number reloads the stored text.
    const bool moved = answer.trimmed().front().isDigit() && answer.trimmed() != QLatin1String("0");
    QCOMPARE(m_editor->questionText(), moved ? QStringLiteral("Вопрос %1").arg(shown) : QStringLiteral("не сохранено"));
    // In no row is the typed text written, whether the go-to moves, reloads or stays.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Questions WHERE Question='не сохранено'")), 0);
}

// message is the expected warning, or empty when none is shown. buttons is its button set, and
// answerYes is the reply queued for a Yes/No prompt. stay expects StayInEditing; stored expects
// Saved with the question and options written; neither means LeftUnsaved. For example,
// "attestation without a right answer, No" shows the prompt, gets No, and writes nothing.
void TestEditor::saveChecks_data()
{
    QTest::addColumn<TestType>("type");
    QTest::addColumn<bool>("multi");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QList<int>>("ticksOrScores"); // attestation: rows to tick; scored: a score per row
    QTest::addColumn<QString>("message");         // empty: none
    QTest::addColumn<MessageButtons>("buttons");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("stay");
    QTest::addColumn<bool>("stored");

    const QString none = QStringLiteral("Данный вопрос не содержит ни одного правильного ответа!\nПродолжить редактирование "
                                        "данного вопроса?\r\n\r\n\"Да\" - вернуться к редактированию; \"Нет\" - оставить без сохранения.");
    const QString several = QStringLiteral(
        "Данный вопрос содержит несколько правильных вариантов ответа,\nчто противоречит текущей настройке теста.\n\n"
        "Для возможности указания нескольких правильных ответов\nизмените соответствующую настройку в свойствах теста."
        "\r\n\r\n\"Да\" - вернуться к редактированию; \"Нет\" - оставить без сохранения.");
    const QString zero = QStringLiteral("Данный вопрос не содержит ни одного балла для начисления!\nПродолжить редактирование "
                                        "данного вопроса?\r\n\r\n\"Да\" - вернуться к редактированию; \"Нет\" - оставить без сохранения.");
    const QStringList two{QStringLiteral("а"), QStringLiteral("б")};
    const auto ok = MessageButtons::Ok;
    const auto yesNo = MessageButtons::YesNo;
    const auto attestation = TestType::Attestation;
    const auto scored = TestType::Scored;
    const auto survey = TestType::Survey;
    // A single option with text is refused with an Ok-only warning, and the question stays in
    // editing whatever reply is queued.
    QTest::addRow("single filled row") << survey << false << QStringList{QStringLiteral("а")} << QList<int>{}
                                       << "Вопрос не может содержать единственный вариант ответа\nс логической точки зрения."
                                       << ok << false << true << false;
    QTest::addRow("single empty row") << survey << false << QStringList{} << QList<int>{}
                                      << "Вопрос не содержит вариантов ответов." << ok << false << true << false;
    QTest::addRow("attestation without a right answer, Yes") << attestation << false << two << QList<int>{} << none << yesNo << true
                                                             << true << false;
    QTest::addRow("attestation without a right answer, No") << attestation << false << two << QList<int>{} << none << yesNo << false
                                                            << false << false;
    // Two ticks where the test allows one right answer gives the several-right prompt, and No
    // leaves the question unsaved.
    QTest::addRow("two right where one is allowed, No") << attestation << false << two << QList<int>{0, 1} << several << yesNo
                                                        << false << false << false;
    QTest::addRow("two right where several are allowed") << attestation << true << two << QList<int>{0, 1} << "" << ok << false
                                                         << false << true;
    // Zero scores on every row prompt the user, and Yes returns to editing.
    QTest::addRow("scores all 0, Yes") << scored << false << two << QList<int>{0, 0} << zero << yesNo << true << true << false;
    // One point on any row is enough to store a scored question.
    QTest::addRow("a single point is enough") << scored << false << two << QList<int>{0, 1} << "" << ok << false << false << true;
    QTest::addRow("survey with two options") << survey << false << two << QList<int>{} << "" << ok << false << false << true;
}

// Builds the question, queues the reply, and saves once. It then checks the outcome, the one
// warning if any, and what reached the Questions, Answers and Log tables.
void TestEditor::saveChecks()
{
    QFETCH(TestType, type);
    QFETCH(bool, multi);
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, ticksOrScores);
    QFETCH(QString, message);
    QFETCH(MessageButtons, buttons);
    QFETCH(bool, answerYes);
    QFETCH(bool, stay);
    QFETCH(bool, stored);

    prepareQuestion(type, multi, answers, ticksOrScores);
    // The reply is queued in every row; rows without a prompt simply leave it unused.
    m_messages->answers << (answerYes ? MessageAnswer::Yes : MessageAnswer::No);
    QCOMPARE(m_editor->saveQuestion(), stay     ? Editor::SaveOutcome::StayInEditing
                                       : stored ? Editor::SaveOutcome::Saved
                                                : Editor::SaveOutcome::LeftUnsaved);
    if (message.isEmpty()) {
        QVERIFY(m_messages->shown.isEmpty());
    } else {
        QCOMPARE(m_messages->shown.size(), 1);
        // Every check warning in these rows uses this caption and the Warning icon.
        QCOMPARE(m_messages->last().caption, QStringLiteral("Техническая ошибка"));
        QCOMPARE(m_messages->last().text, message);
        QCOMPARE(m_messages->last().icon, MessageIcon::Warning);
        QCOMPARE(m_messages->last().buttons, buttons);
    }
    QCOMPARE(count(QStringLiteral("SELECT * FROM Questions")), stored ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers")), stored ? int(answers.size()) : 0);
    // Each stored save adds exactly one question-edit entry to the log; a refused or abandoned
    // save adds none.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Редактирование вопроса%'")), stored ? 1 : 0);
    if (stored) {
        QCOMPARE(storedCount(), 1);
        QVERIFY(!m_editor->questionModified());
        // Options are numbered from 1 in row order. Score is written only for scored tests and
        // Plus only for ticked attestation rows; other types store 0 and false.
        Query a = Database::instance().open(QStringLiteral("SELECT * FROM Answers ORDER BY Num"));
        for (int i = 0; !a.eof(); a.next(), ++i) {
            QCOMPARE(a.integer(QStringLiteral("Num")), i + 1);
            QCOMPARE(a.text(QStringLiteral("Answer")), answers[i]);
            QCOMPARE(a.integer(QStringLiteral("Score")), type == TestType::Scored ? ticksOrScores[i] : 0);
            QCOMPARE(a.boolean(QStringLiteral("Plus")), type == TestType::Attestation && ticksOrScores.contains(i));
        }
    }
}

// The program ends under the user (logout, a termination signal): the question is stored when
// it passes every check and left unsaved otherwise, nothing is asked, the exit is logged.
void TestEditor::endWithoutUser()
{
    // The reply and outcome columns are not read: no prompt may appear when there is no user to
    // answer it.
    QFETCH(TestType, type);
    QFETCH(bool, multi);
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, ticksOrScores);
    QFETCH(QString, message);

    prepareQuestion(type, multi, answers, ticksOrScores);
    // Any row that expects a warning is a question that fails a check, so it must not be stored
    // here.
    const bool valid = message.isEmpty();

    m_editor->endWithoutUser();

    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(!m_editor->isTestOpen());
    QCOMPARE(count(QStringLiteral("SELECT * FROM Questions WHERE Question='Текст вопроса'")), valid ? 1 : 0);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers")), valid ? int(answers.size()) : 0);
    // The newest log row, by descending rowid, must be the exit event, so any question-edit entry
    // is written before it.
    Query log = Database::instance().open(QStringLiteral("SELECT Event FROM Log ORDER BY rowid DESC"));
    QCOMPARE(log.text(QStringLiteral("Event")), QStringLiteral("Выход из режима администрирования"));
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Редактирование вопроса%'")), valid ? 1 : 0);
}

// An unmodified loaded question saves as Unchanged. Moving on from it writes no log entry, and
// retyping identical text does not mark it modified.
void TestEditor::unchangedQuestionWritesNothing()
{
    openWithQuestions(1, 3);
    const int logs = count(QStringLiteral("SELECT * FROM Log"));
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Unchanged);
    m_editor->nextQuestion();
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log")), logs);
    m_editor->setQuestionText(QStringLiteral("Вопрос 2")); // the same text: no change
    QVERIFY(!m_editor->questionModified());
}

// Four stored questions plus a new position give position 5. The first save assigns Num 5, hands
// the new question ID and option IDs back to the editor, and raises the stored counter to 5.
void TestEditor::newQuestionAtFiveAndRepeatedSaves()
{
    openWithQuestions(1, 4);
    m_editor->lastQuestion();
    m_editor->nextQuestion();
    QCOMPARE(m_editor->currentNumber(), 5);
    typeQuestion(QStringLiteral("Пятый"), {QStringLiteral("а"), QStringLiteral("б")});
    m_editor->clickTick(1);
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Saved);
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM Questions WHERE Question='Пятый'"));
    QCOMPARE(q.integer(QStringLiteral("Num")), 5);
    QCOMPARE(m_editor->questionId(), q.integer(QStringLiteral("ID")));
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers WHERE Question_ID=%1").arg(m_editor->questionId())), 2);
    QCOMPARE(storedCount(), 5);
    QVERIFY(m_editor->rows()[0].id != 0 && m_editor->rows()[1].id != 0);
    // Saved again without showing it anew: the options are updated, not added again.
    m_editor->endEdit(1, QStringLiteral("бб"));
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Saved);
    // Nothing changed since the previous save, so this third save writes nothing.
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Unchanged);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers WHERE Question_ID=%1").arg(m_editor->questionId())), 2);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers WHERE Answer='бб' AND Plus=True")), 1);
}

// A row inserted before the stored options is saved as option 1, and the stored ones are
// renumbered to 2 and 3. showQuestion reloads from the database to prove the new order is stored,
// not just shown.
void TestEditor::insertedRowRenumbersOnStore()
{
    openWithQuestions(1, 1);
    m_editor->insertRow(0, false);
    m_editor->endEdit(0, QStringLiteral("новый первый"));
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Saved);
    m_editor->showQuestion();
    QStringList texts;
    for (const EditorRow& r : m_editor->rows())
        texts << r.text;
    QCOMPARE(texts, (QStringList{QStringLiteral("новый первый"), QStringLiteral("да"), QStringLiteral("нет")}));
    Query a = Database::instance().open(QStringLiteral("SELECT Num FROM Answers ORDER BY Num"));
    QList<int> nums;
    for (; !a.eof(); a.next())
        nums << a.integer(QStringLiteral("Num"));
    QCOMPARE(nums, (QList<int>{1, 2, 3}));
}

// Emptying the text of a stored question and moving away writes nothing and deletes nothing.
// Coming back shows the stored text again, and the counter still reads 2.
void TestEditor::erasedStoredTextKeepsTheQuestion()
{
    openWithQuestions(3, 2);
    m_editor->lastQuestion();
    m_editor->setQuestionText(QString());
    m_editor->firstQuestion(); // nothing written for an empty text; the question is still there
    QCOMPARE(m_editor->currentNumber(), 1);
    QCOMPARE(m_editor->positionCount(), 2);
    m_editor->lastQuestion();
    QCOMPARE(m_editor->questionText(), QStringLiteral("Вопрос 2"));
    QCOMPARE(storedCount(), 2);
}

// Both rows make the save of question 1 fail, either by a lock held on the database file or by a
// trigger that aborts answer inserts with the given message.
void TestEditor::failedStoreKeepsWhatWasTyped_data()
{
    QTest::addColumn<bool>("locked"); // another workstation holds the file, or the store itself fails
    QTest::addRow("database locked") << true;
    QTest::addRow("insert fails") << false;
}

// The save fails as a whole. The database keeps the old question, the editor keeps every edit, and
// a later save after the failure is cleared writes them all. The locked row is guarded by the
// macro on the next line.
void TestEditor::failedStoreKeepsWhatWasTyped()
{
    QFETCH(bool, locked);
    if (locked)
        VESKORA_FILE_ENGINE_ONLY();
    openWithQuestions(3, 1);
    m_editor->setQuestionText(QStringLiteral("Изменённый"));
    // Emptying row 0 removes the stored "да" from the grid, leaving "нет" as row 0, so the new row
    // lands at index 1.
    m_editor->endEdit(0, QString()); // the stored "да" goes
    m_editor->addAnswer();
    m_editor->endEdit(1, QStringLiteral("третий"));
    std::unique_ptr<DatabaseLock> lock;
    if (locked)
        lock = std::make_unique<DatabaseLock>(m_db->path());
    else
        TestDatabase::addFault(QStringLiteral("BEFORE INSERT ON Answers"), QStringLiteral("disk full"));
    QList<bool> storing;
    // Records every storing signal the save emits, so the test can check that busy is raised and
    // then cleared even when the store fails.
    connect(m_editor.get(), &Editor::storing, this, [&](bool busy) { storing << busy; });
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::StayInEditing);
    QCOMPARE(storing, (QList<bool>{true, false})); // the field and the grid are usable again
    QCOMPARE(m_messages->last().caption, QStringLiteral("Вескора"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    // The error text carries the database's own message, so it names the lock or the trigger's
    // text.
    QVERIFY(m_messages->last().text.contains(locked ? QStringLiteral("locked") : QStringLiteral("disk full")));
    // The stored question is as it was...
    lock.reset();
    QCOMPARE(count(QStringLiteral("SELECT * FROM Questions WHERE Question='Вопрос 1'")), 1);
    // Two answers are the original "да" and "нет": the removal of "да" and the insert of "третий"
    // were not kept.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers")), 2);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Редактирование%'")), 0);
    // ...and what the user typed is still on screen, to be saved again.
    QCOMPARE(m_editor->questionText(), QStringLiteral("Изменённый"));
    QCOMPARE(m_editor->rows().size(), 2);
    QCOMPARE(m_editor->rows()[0].text, QStringLiteral("нет"));
    QCOMPARE(m_editor->rows()[1].text, QStringLiteral("третий"));
    // The new row still has id 0, so the next save inserts it instead of looking for a stored row.
    QCOMPARE(m_editor->rows()[1].id, 0);
    QVERIFY(m_editor->questionModified());

    // Lifts the trigger; in the locked row there is none and the lock was already released above.
    TestDatabase::removeFault();
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Saved);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Questions WHERE Question='Изменённый'")), 1);
    Query a = Database::instance().open(QStringLiteral("SELECT Answer, Num FROM Answers ORDER BY Num"));
    QStringList answers;
    for (; !a.eof(); a.next())
        answers << QStringLiteral("%1:%2").arg(a.integer(QStringLiteral("Num"))).arg(a.text(QStringLiteral("Answer")));
    // The retried save deletes "да", keeps "нет" as option 1 and inserts "третий" as option 2.
    QCOMPARE(answers, (QStringList{QStringLiteral("1:нет"), QStringLiteral("2:третий")}));
}

// Both commands that leave a question are tried: moving to the next one and creating a new one.
void TestEditor::numbersStayDenseAfterAQuestionLeftUnsaved_data()
{
    QTest::addColumn<QString>("command");
    QTest::addRow("next question") << "next";
    QTest::addRow("create question") << "create";
}

// A question left unsaved does not keep its number: the next question typed takes it, so stored
// numbers run 1, 2 with no gap. closeTest stores the last valid question on the way out.
void TestEditor::numbersStayDenseAfterAQuestionLeftUnsaved()
{
    // Q1 valid; Q2 without a right option left with "Нет"; Q3 valid: stored as 1 and 2.
    QFETCH(QString, command);
    m_editor->createTest(QStringLiteral("Нумерация"), TestType::Attestation);
    typeQuestion(QStringLiteral("Первый"), {QStringLiteral("а"), QStringLiteral("б")});
    m_editor->clickTick(0);
    m_editor->nextQuestion();
    QCOMPARE(m_editor->currentNumber(), 2);
    typeQuestion(QStringLiteral("Без правильного"), {QStringLiteral("а"), QStringLiteral("б")});
    m_messages->answers << MessageAnswer::No;
    if (command == QLatin1String("next"))
        m_editor->nextQuestion();
    else
        m_editor->createQuestion(QString());
    // The one prompt is the no-right-option question for Q2; the queued No leaves it.
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_editor->currentNumber(), 2);
    // Position 2 is reused as an empty new position rather than a third one being added.
    QCOMPARE(m_editor->positionCount(), 2);
    QCOMPARE(m_editor->questionText(), QString());
    typeQuestion(QStringLiteral("Третий"), {QStringLiteral("в"), QStringLiteral("г")});
    m_editor->clickTick(1);
    QVERIFY(m_editor->closeTest());

    Query q = Database::instance().open(QStringLiteral("SELECT Num, Question FROM Questions ORDER BY Num"));
    QStringList stored;
    for (; !q.eof(); q.next())
        stored << QStringLiteral("%1:%2").arg(q.integer(QStringLiteral("Num"))).arg(q.text(QStringLiteral("Question")));
    QCOMPARE(stored, (QStringList{QStringLiteral("1:Первый"), QStringLiteral("2:Третий")}));
    // The stored counter agrees with the two dense numbers.
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT QuestionsCount FROM Tests")).integer(QStringLiteral("QuestionsCount")), 2);
    // Every stored question is reachable again.
    m_editor->openTest(QStringLiteral("Нумерация"));
    m_editor->lastQuestion();
    QCOMPARE(m_editor->questionText(), QStringLiteral("Третий"));
}

// A stored question without a right option fails the check on every save, even when unmodified.
// The queued Yes, Yes, No keeps the editor on question 1 twice and then moves on without writing
// anything.
void TestEditor::unchangedQuestionThatFailsIsAskedAboutEachTime()
{
    // Stored without a right option (an import may do that): every save asks again.
    const int id = m_db->addTest(QStringLiteral("Импортированный"), 1, {}, 0, 2);
    m_db->addQuestion(id, 1, QStringLiteral("Без правильного"), {{QStringLiteral("а")}, {QStringLiteral("б")}});
    m_db->addQuestion(id, 2, QStringLiteral("Второй"), {{QStringLiteral("а"), true}, {QStringLiteral("б")}});
    m_editor->openTest(QStringLiteral("Импортированный"));
    m_messages->answers << MessageAnswer::Yes << MessageAnswer::Yes << MessageAnswer::No;
    m_editor->nextQuestion();
    m_editor->nextQuestion();
    // After two Yes replies the editor is still on question 1 and the question is not marked
    // modified.
    QCOMPARE(m_editor->currentNumber(), 1);
    QVERIFY(!m_editor->questionModified());
    m_editor->nextQuestion(); // "Нет": on without saving
    QCOMPARE(m_editor->currentNumber(), 2);
    QCOMPARE(m_messages->shown.size(), 3);
    for (const FakeMessages::Shown& shown : std::as_const(m_messages->shown))
        QVERIFY(shown.text.startsWith(QStringLiteral("Данный вопрос не содержит ни одного правильного ответа!")));
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Редактирование%'")), 0);
}

// Empty titles and duplicates are refused; the duplicate check covers hidden tests and ignores
// letter case, since "скрытый" clashes with "Скрытый". A created test records its type, creator
// and the fake clock's date, and opens with one position. Rename to the same title is Unchanged,
// and only successful create and rename operations are logged.
void TestEditor::createAndRename()
{
    m_db->addTest(QStringLiteral("Скрытый"), 1);
    TestDatabase::setTest(1, {{QStringLiteral("Hide"), true}});
    // An empty title is refused before any test is made, and no test is open afterwards.
    QCOMPARE(m_editor->createTest(QString(), TestType::Attestation), Editor::TitleResult::Empty);
    QCOMPARE(m_editor->createTest(QStringLiteral("скрытый"), TestType::Scored), Editor::TitleResult::Duplicate);
    QCOMPARE(m_messages->last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(m_messages->last().text, QStringLiteral("Тест с данным наименованием уже существует."));
    QCOMPARE(m_messages->last().icon, MessageIcon::Warning);
    QVERIFY(!m_editor->isTestOpen());

    QCOMPARE(m_editor->createTest(QStringLiteral("Новый"), TestType::Survey), Editor::TitleResult::Done);
    const Query t = Database::instance().open(QStringLiteral("SELECT * FROM Tests WHERE Title='Новый'"));
    // Survey is stored as TestType 3 on the Tests row.
    QCOMPARE(t.integer(QStringLiteral("TestType")), 3);
    QCOMPARE(t.text(QStringLiteral("Creator")), QStringLiteral("Admin"));
    QCOMPARE(t.text(QStringLiteral("DateOfCreate")), QStringLiteral("2026-05-06"));
    QCOMPARE(m_editor->testId(), t.integer(QStringLiteral("ID")));
    QCOMPARE(m_editor->positionCount(), 1);
    QCOMPARE(m_editor->currentNumber(), 1);
    QCOMPARE(m_editor->modeText(), QStringLiteral("Режим редактирования теста"));

    QCOMPARE(m_editor->renameTest(QStringLiteral("Новый")), Editor::TitleResult::Unchanged);
    QCOMPARE(m_editor->renameTest(QStringLiteral("Скрытый")), Editor::TitleResult::Duplicate);
    QCOMPARE(m_editor->renameTest(QStringLiteral("Переименованный")), Editor::TitleResult::Done);
    QCOMPARE(m_editor->title(), QStringLiteral("Переименованный"));
    Query log = Database::instance().open(QStringLiteral("SELECT Event FROM Log ORDER BY rowid"));
    QStringList events;
    for (; !log.eof(); log.next())
        events << log.text(QStringLiteral("Event"));
    QCOMPARE(events, (QStringList{QStringLiteral("Создание теста Новый"),
                                  QStringLiteral("Переименование теста Новый в Переименованный")}));
}

// A letter typed as one character or as a base letter with a combining mark is one title; the
// composed form is the one stored and logged.
void TestEditor::titlesComposedOtherwiseAreOne()
{
    const QString composed = QStringLiteral("Йод и Ёж");
    const QString decomposed = QStringLiteral("И\u0306од и Е\u0308ж");
    auto titles = [] {
        Query q = Database::instance().open(QStringLiteral("SELECT Title FROM Tests ORDER BY ID"));
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.text(QStringLiteral("Title"));
        return out;
    };

    QCOMPARE(m_editor->createTest(decomposed, TestType::Attestation), Editor::TitleResult::Done);
    QCOMPARE(m_editor->title(), composed);
    QCOMPARE(m_editor->createTest(composed, TestType::Scored), Editor::TitleResult::Duplicate);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Тест с данным наименованием уже существует.")});
    QCOMPARE(m_editor->renameTest(decomposed), Editor::TitleResult::Unchanged);

    QCOMPARE(m_editor->createTest(QStringLiteral("Второй"), TestType::Attestation), Editor::TitleResult::Done);
    // The decomposed spelling of the first test's title counts as a duplicate here too, and adds
    // the second duplicate message.
    QCOMPARE(m_editor->renameTest(decomposed), Editor::TitleResult::Duplicate);
    QCOMPARE(m_messages->shown.size(), 2);
    // The base letter and combining breve compose to one letter, so the stored and shown title is
    // "Второй й".
    QCOMPARE(m_editor->renameTest(QStringLiteral("Второй и\u0306")), Editor::TitleResult::Done);
    QCOMPARE(m_editor->title(), QStringLiteral("Второй й"));

    QCOMPARE(titles(), (QStringList{composed, QStringLiteral("Второй й")}));
    Query log = Database::instance().open(QStringLiteral("SELECT Event FROM Log ORDER BY rowid"));
    QStringList events;
    for (; !log.eof(); log.next())
        events << log.text(QStringLiteral("Event"));
    QCOMPARE(events, (QStringList{QStringLiteral("Создание теста Йод и Ёж"), QStringLiteral("Создание теста Второй"),
                                  QStringLiteral("Переименование теста Второй в Второй й")}));
}

// Reads the properties of an open test, changes several fields, and reads them back. The
// several-answers getter follows the change at once. The field left unset stays false, and the
// whole change writes one log entry.
void TestEditor::properties()
{
    openWithQuestions(1, 1, true);
    TestProperties p = m_editor->properties();
    QVERIFY(p.multiAnswer);
    p.description = QStringLiteral("Описание <b>теста</b>");
    p.randomQuestions = true;
    p.multiAnswer = false;
    p.timeLimit = 45;
    p.needQuestions = 10;
    m_editor->applyProperties(p);
    QVERIFY(!m_editor->multiAnswer());
    const TestProperties back = m_editor->properties();
    QCOMPARE(back.description, p.description);
    QCOMPARE(back.randomQuestions, true);
    QCOMPARE(back.randomAnswers, false);
    QCOMPARE(back.timeLimit, 45);
    QCOMPARE(back.needQuestions, 10);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event='Изменение свойств теста Тест'")), 1);
}

// openableTitles leaves out the hidden test. Opening a scored test with no questions still offers
// position 1, and the opening is logged under the title.
void TestEditor::openTest()
{
    m_db->addTest(QStringLiteral("Видимый"), 2, {}, 0, 0);
    const int hidden = m_db->addTest(QStringLiteral("Архивный"), 1);
    m_db->addTest(QStringLiteral("Ёлочный"), 3);
    TestDatabase::setTest(hidden, {{QStringLiteral("Hide"), true}});
    QCOMPARE(Editor::openableTitles(), (QStringList{QStringLiteral("Видимый"), QStringLiteral("Ёлочный")}));
    m_editor->openTest(QStringLiteral("Видимый"));
    QCOMPARE(m_editor->testType(), TestType::Scored);
    QCOMPARE(m_editor->positionCount(), 1); // an empty test still offers question 1
    QCOMPARE(m_editor->currentNumber(), 1);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event='Открытие теста Видимый'")), 1);
}

// An imported test is opened by ID and takes its title, type, several-answers flag and question
// count from its row. It writes no opening entry.
void TestEditor::openImportedTestFollowsItsRow()
{
    const int id = m_db->addTestWithQuestions(QStringLiteral("Импортированный"), 2, 3, {{QStringLiteral("a"), false, 1}});
    TestDatabase::setTest(id, {{QStringLiteral("MultiAnswer"), true}, {QStringLiteral("QuestionsCount"), 3}});
    m_editor->openImportedTest(id);
    QCOMPARE(m_editor->testId(), id);
    QCOMPARE(m_editor->title(), QStringLiteral("Импортированный"));
    QCOMPARE(m_editor->testType(), TestType::Scored);
    QVERIFY(m_editor->multiAnswer());
    QCOMPARE(m_editor->positionCount(), 3);
    QCOMPARE(m_editor->currentNumber(), 1);
    // The import has logged itself; it is no opening by the user.
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Открытие%'")), 0);
}

// Deleting asks for confirmation; a No keeps everything. A deletion removes every option of the
// question, even one the grid never loaded, renumbers the rest densely, and lowers the counter.
// The position number stays, showing the question that moved up. Deleting down to nothing leaves
// one empty position whose question is stored as number 1.
void TestEditor::deleteQuestions()
{
    openWithQuestions(1, 5);
    m_editor->goTo(QStringLiteral("2"));
    const int questionId = m_editor->questionId();
    // An option stored outside the grid's knowledge goes too.
    Database::instance().execute(QStringLiteral("INSERT INTO Answers (Test_ID, Question_ID, Num, Answer) VALUES (:T, :Q, 9, 'x')"),
                                 {{QStringLiteral("T"), m_editor->testId()}, {QStringLiteral("Q"), questionId}});
    m_messages->answers << MessageAnswer::No;
    m_editor->deleteQuestion();
    QCOMPARE(count(QStringLiteral("SELECT * FROM Questions")), 5);
    // No reply is queued for this second call, and the deletion goes ahead.
    m_editor->deleteQuestion();
    QCOMPARE(m_messages->last().text, QStringLiteral("Вы действительно хотите удалить текущий вопрос?"));
    QCOMPARE(m_messages->last().caption, QStringLiteral("Подтверждение"));
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers WHERE Question_ID=%1").arg(questionId)), 0);
    Query q = Database::instance().open(QStringLiteral("SELECT Num, Question FROM Questions ORDER BY Num"));
    QStringList order;
    for (; !q.eof(); q.next())
        order << QStringLiteral("%1:%2").arg(q.integer(QStringLiteral("Num"))).arg(q.text(QStringLiteral("Question")));
    QCOMPARE(order, (QStringList{"1:Вопрос 1", "2:Вопрос 3", "3:Вопрос 4", "4:Вопрос 5"}));
    QCOMPARE(storedCount(), 4);
    QCOMPARE(m_editor->currentNumber(), 2);
    QCOMPARE(m_editor->questionText(), QStringLiteral("Вопрос 3"));
    QCOMPARE(count(QStringLiteral("SELECT * FROM Log WHERE Event='Удаление вопроса №2 в тесте Тест'")), 1);

    m_editor->lastQuestion();
    // Deleting the last of four questions leaves three, so position 3 with "Вопрос 4" is shown.
    m_editor->deleteQuestion(); // the new last is shown
    QCOMPARE(m_editor->currentNumber(), 3);
    QCOMPARE(m_editor->questionText(), QStringLiteral("Вопрос 4"));

    // Three more deletions empty the test: the counter reaches 0 and one position remains.
    for (int i = 0; i < 3; ++i)
        m_editor->deleteQuestion();
    QCOMPARE(storedCount(), 0);
    QCOMPARE(m_editor->positionCount(), 1);
    typeQuestion(QStringLiteral("Снова первый"), {QStringLiteral("а"), QStringLiteral("б")});
    m_editor->clickTick(0);
    QCOMPARE(m_editor->saveQuestion(), Editor::SaveOutcome::Saved);
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Num FROM Questions")).integer(QStringLiteral("Num")), 1);
    QCOMPARE(storedCount(), 1);
}

// createQuestion with text opens a new position holding that text and marks it modified. A second
// call must first store the current question, so a failed check keeps the position count. With an
// empty last position nothing is created.
void TestEditor::newQuestionFromTheClipboard()
{
    openWithQuestions(1, 2);
    m_editor->createQuestion(QStringLiteral("Из буфера"));
    QCOMPARE(m_editor->positionCount(), 3);
    QCOMPARE(m_editor->currentNumber(), 3);
    QCOMPARE(m_editor->questionText(), QStringLiteral("Из буфера"));
    QVERIFY(m_editor->questionModified());
    m_editor->createQuestion(QStringLiteral("ещё")); // text on screen: the new one is stored... not yet valid
    QCOMPARE(m_messages->last().text, QStringLiteral("Вопрос не содержит вариантов ответов."));
    QCOMPARE(m_editor->positionCount(), 3);
    m_editor->setQuestionText(QString());
    m_editor->createQuestion(QStringLiteral("ещё")); // the last position is empty: nothing happens
    QCOMPARE(m_editor->positionCount(), 3);
}

// Opens a scored question and sets the right option's score to 0, so every option is worth 0
// points. closeTest then runs the save check first: a Yes reply refuses the close, and a valid
// score stores the edit and closes, clearing the mode text and the test type.
void TestEditor::closeTest()
{
    openWithQuestions(2, 1);
    m_editor->setQuestionText(QStringLiteral("Изменён"));
    m_editor->setScore(0, 0);
    // No points left: the user chooses to go back to the question, so the test stays open.
    m_messages->answers << MessageAnswer::Yes;
    QVERIFY(!m_editor->closeTest());
    QVERIFY(m_editor->isTestOpen());
    m_editor->setScore(0, 2);
    QVERIFY(m_editor->closeTest());
    QVERIFY(!m_editor->isTestOpen());
    QCOMPARE(m_editor->modeText(), QString());
    QVERIFY(!m_editor->testType());
    QCOMPARE(count(QStringLiteral("SELECT * FROM Questions WHERE Question='Изменён'")), 1);
    QCOMPARE(count(QStringLiteral("SELECT * FROM Answers WHERE Score=2")), 1);
}

// Builds a main with no GUI application object, since the editor is driven directly and every
// message goes through FakeMessages.
QTEST_GUILESS_MAIN(TestEditor)
#include "tst_editor.moc"
