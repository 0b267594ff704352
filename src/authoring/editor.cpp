#include "authoring/editor.h"
#include "access/currentuser.h"
#include "foundation/eventlog.h"
#include "foundation/namelength.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"

#include <algorithm>

namespace {

const QString technicalCaption = QStringLiteral("Техническая ошибка");
const QString backOrLeave =
    QStringLiteral("\r\n\r\n\"Да\" - вернуться к редактированию; \"Нет\" - оставить без сохранения.");

/// Yes: back to editing (StayInEditing); No: leave the question unsaved.
bool askStay(const QString& text)
{
    return Messages::show(technicalCaption, text + backOrLeave, MessageIcon::Warning, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
}

} // namespace

Editor::Editor(QObject* parent) : QObject(parent) {}

QString Editor::modeText() const
{
    return isTestOpen() ? QStringLiteral("Режим редактирования теста") : QString();
}

QString Editor::duplicateTitleMessage()
{
    return QStringLiteral("Тест с данным наименованием уже существует.");
}

void Editor::setQuestionText(const QString& text)
{
    if (text == m_questionText)
        return;
    m_questionText = text;
    m_questionModified = true;
}

EditorRow Editor::preparedRow() const
{
    return EditorRow{}; // unticked, score 0: what every type's new row starts with
}

void Editor::resetRows()
{
    m_rows = {preparedRow()};
}

// --- showing ---------------------------------------------------------------------------------

void Editor::goActive()
{
    m_currentNumber = 1;
    showQuestion();
    Q_EMIT testChanged();
}

void Editor::showQuestion()
{
    Database& db = Database::instance();
    resetRows();
    m_removedAnswerIds.clear();
    const Query q = db.open(QStringLiteral("SELECT ID, QUESTION FROM QUESTIONS WHERE TEST_ID=:Test_ID AND NUM=:Num"),
                            {{QStringLiteral("Test_ID"), m_testId}, {QStringLiteral("Num"), m_currentNumber}});
    m_questionId = q.integer(QStringLiteral("ID"));
    m_questionText = q.text(QStringLiteral("QUESTION"));
    if (m_questionId != 0) {
        Query a = db.open(QStringLiteral("SELECT ID, Answer, Plus, Score FROM ANSWERS WHERE TEST_ID=:Test_ID AND "
                                         "QUESTION_ID=:Question_ID ORDER BY Num"),
                          {{QStringLiteral("Test_ID"), m_testId}, {QStringLiteral("Question_ID"), m_questionId}});
        if (!a.isEmpty())
            m_rows.clear();
        for (; !a.eof(); a.next())
            m_rows << EditorRow{a.text(QStringLiteral("Answer")), a.integer(QStringLiteral("ID")),
                                a.boolean(QStringLiteral("Plus")), a.integer(QStringLiteral("Score"))};
    }
    m_questionModified = false;
    Q_EMIT questionChanged();
}

// --- saving ----------------------------------------------------------------------------------

bool Editor::saveQuestion()
{
    Q_EMIT aboutToSave();
    if (!isTestOpen() || m_questionText.isEmpty())
        return false;

    switch (fault()) {
    case Fault::None: break;
    case Fault::NoOptions:
        Messages::show(technicalCaption, QStringLiteral("Вопрос не содержит вариантов ответов."), MessageIcon::Warning);
        return true;
    case Fault::SingleOption:
        Messages::show(technicalCaption,
                       QStringLiteral("Вопрос не может содержать единственный вариант ответа\nс логической точки зрения."),
                       MessageIcon::Warning);
        return true;
    case Fault::NoRightAnswer:
        return askStay(QStringLiteral("Данный вопрос не содержит ни одного правильного ответа!\n"
                                      "Продолжить редактирование данного вопроса?"));
    case Fault::SeveralRightAnswers:
        return askStay(QStringLiteral("Данный вопрос содержит несколько правильных вариантов ответа,\n"
                                      "что противоречит текущей настройке теста.\n\n"
                                      "Для возможности указания нескольких правильных ответов\n"
                                      "измените соответствующую настройку в свойствах теста."));
    case Fault::NoScore:
        return askStay(QStringLiteral("Данный вопрос не содержит ни одного балла для начисления!\n"
                                      "Продолжить редактирование данного вопроса?"));
    }

    if (!hasUnsavedChange())
        return false;

    Q_EMIT storing(true);
    try {
        store();
    } catch (const DatabaseError& e) {
        // Nothing of the store was kept. What the user typed stays on screen, unsaved, so that
        // the save can be tried again once the database answers.
        Q_EMIT storing(false);
        Messages::show(QStringLiteral("Вескора"), e.message(), MessageIcon::Error);
        return true;
    }
    Q_EMIT storing(false);
    return false;
}

Editor::Fault Editor::fault() const
{
    if (m_rows.size() == 1)
        return m_rows.first().text.isEmpty() ? Fault::NoOptions : Fault::SingleOption;
    if (m_testType == TestType::Attestation) {
        const auto ticked = std::count_if(m_rows.cbegin(), m_rows.cend(), [](const EditorRow& r) { return r.plus; });
        if (ticked == 0)
            return Fault::NoRightAnswer;
        if (ticked >= 2 && !m_multiAnswer)
            return Fault::SeveralRightAnswers;
    } else if (m_testType == TestType::Scored) {
        int sum = 0;
        for (const EditorRow& r : std::as_const(m_rows))
            sum += r.score;
        if (sum == 0)
            return Fault::NoScore;
    }
    return Fault::None;
}

bool Editor::hasUnsavedChange() const
{
    // Options taken out of the grid are a change too: they leave the database with the next store.
    return m_questionModified || !m_removedAnswerIds.isEmpty();
}

void Editor::endWithoutUser()
{
    Q_EMIT aboutToSave();
    if (isTestOpen() && !m_questionText.isEmpty() && fault() == Fault::None && hasUnsavedChange()) {
        try {
            store();
        } catch (const DatabaseError&) {
            // Nobody is left to tell; the store was rolled back whole.
        }
    }
    if (isTestOpen())
        forgetTest();
    try {
        logExit();
    } catch (const DatabaseError&) {
        // The program ends all the same.
    }
}

void Editor::logExit()
{
    saveToLog(QStringLiteral("Выход из режима администрирования"));
}

void Editor::store()
{
    Database& db = Database::instance();
    Transaction transaction(db);
    saveToLog(QStringLiteral("Редактирование вопроса №") + QString::number(m_currentNumber) +
              QStringLiteral(" в тесте ") + m_title);

    int questionId = m_questionId;
    if (questionId != 0) {
        db.execute(QStringLiteral("UPDATE QUESTIONS SET Question=:Question WHERE ID=:ID"),
                   {{QStringLiteral("Question"), m_questionText}, {QStringLiteral("ID"), questionId}});
    } else {
        db.execute(QStringLiteral("INSERT INTO QUESTIONS (Question, Num, Test_ID) VALUES (:Question, :Num, :Test_ID)"),
                   {{QStringLiteral("Question"), m_questionText},
                    {QStringLiteral("Num"), m_currentNumber},
                    {QStringLiteral("Test_ID"), m_testId}});
        questionId = db.open(QStringLiteral("SELECT ID FROM QUESTIONS WHERE Test_ID=:Test_ID AND Num=:Num"),
                             {{QStringLiteral("Test_ID"), m_testId}, {QStringLiteral("Num"), m_currentNumber}})
                         .integer(QStringLiteral("ID"));
    }

    for (const int removed : std::as_const(m_removedAnswerIds))
        db.execute(QStringLiteral("DELETE FROM ANSWERS WHERE ID=:ID"), {{QStringLiteral("ID"), removed}});

    QList<int> ids;
    for (int i = 0; i < m_rows.size(); ++i) {
        const EditorRow& row = m_rows[i];
        Params params = {{QStringLiteral("Answer"), row.text}, {QStringLiteral("Num"), i + 1}};
        QString columns;
        if (m_testType == TestType::Attestation) {
            params.append({QStringLiteral("Plus"), row.plus});
            columns = QStringLiteral("Plus");
        } else if (m_testType == TestType::Scored) {
            params.append({QStringLiteral("Score"), row.score});
            columns = QStringLiteral("Score");
        }
        if (row.id != 0) {
            params.append({QStringLiteral("ID"), row.id});
            db.execute(columns.isEmpty()
                           ? QStringLiteral("UPDATE ANSWERS SET Answer=:Answer, Num=:Num WHERE ID=:ID")
                           : QStringLiteral("UPDATE ANSWERS SET Answer=:Answer, %1=:%1, Num=:Num WHERE ID=:ID").arg(columns),
                       params);
            ids << row.id;
        } else {
            params.append({QStringLiteral("Test_ID"), m_testId});
            params.append({QStringLiteral("Question_ID"), questionId});
            db.execute(columns.isEmpty()
                           ? QStringLiteral("INSERT INTO ANSWERS (Answer, Num, Test_ID, Question_ID) "
                                            "VALUES (:Answer, :Num, :Test_ID, :Question_ID)")
                           : QStringLiteral("INSERT INTO ANSWERS (Answer, %1, Num, Test_ID, Question_ID) "
                                            "VALUES (:Answer, :%1, :Num, :Test_ID, :Question_ID)")
                                 .arg(columns),
                       params);
            // Known from now on, so that the next save updates the row instead of adding it again.
            ids << db.lastInsertId();
        }
    }
    writeQuestionCount();
    transaction.commit();

    m_questionId = questionId;
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].id = ids[i];
    m_removedAnswerIds.clear();
    m_questionModified = false;
}

int Editor::storedQuestionCount() const
{
    return Database::instance()
        .open(QStringLiteral("SELECT count(*) AS N FROM QUESTIONS WHERE Test_ID=:Test_ID"),
              {{QStringLiteral("Test_ID"), m_testId}})
        .integer(QStringLiteral("N"));
}

void Editor::writeQuestionCount()
{
    // The stored count is what the test really holds, never a position not yet stored.
    Database::instance().execute(QStringLiteral("UPDATE TESTS SET QuestionsCount=:QuestionsCount WHERE ID=:ID"),
                                 {{QStringLiteral("QuestionsCount"), storedQuestionCount()},
                                  {QStringLiteral("ID"), m_testId}});
}

// --- moving ----------------------------------------------------------------------------------

bool Editor::lastPositionEmpty() const
{
    // A stored question whose text was erased is still a question, not an empty position.
    return m_currentNumber == m_positionCount && m_questionText.isEmpty() && m_questionId == 0;
}

bool Editor::dropUnstoredPosition()
{
    // A position whose question was never stored (left with "Нет", or never filled) has no
    // number of its own: counted on, it would leave a gap before the next stored question.
    if (m_questionId != 0 || m_currentNumber != m_positionCount || m_positionCount < 1)
        return false;
    --m_positionCount;
    return true;
}

void Editor::moveTo(int number)
{
    if (number != m_currentNumber)
        dropUnstoredPosition();
    // With nothing stored, position 1 is still there to write into.
    m_positionCount = std::max(1, m_positionCount);
    m_currentNumber = std::clamp(number, 1, m_positionCount);
    showQuestion();
}

void Editor::firstQuestion()
{
    if (!isTestOpen() || m_positionCount == 1)
        return;
    if (!lastPositionEmpty() && saveQuestion())
        return;
    if (m_currentNumber != 1)
        moveTo(1);
}

void Editor::previousQuestion()
{
    if (!isTestOpen() || m_currentNumber == 1)
        return;
    if (!lastPositionEmpty() && saveQuestion())
        return;
    moveTo(m_currentNumber - 1);
}

void Editor::nextQuestion()
{
    if (!isTestOpen() || saveQuestion())
        return;
    if (m_questionText.isEmpty())
        return;
    // A question left unsaved gives its number to the new position that follows.
    const int target = dropUnstoredPosition() ? m_currentNumber : m_currentNumber + 1;
    m_positionCount = std::max(m_positionCount, target); // past the last: a new empty position
    m_currentNumber = target;
    showQuestion();
}

void Editor::lastQuestion()
{
    if (!isTestOpen() || m_positionCount == 1)
        return;
    if (lastPositionEmpty()) {
        moveTo(m_positionCount - 1);
        return;
    }
    if (saveQuestion())
        return;
    moveTo(m_positionCount);
}

void Editor::goTo(const QString& answer)
{
    if (!isTestOpen())
        return;
    qsizetype i = 0;
    while (i < answer.size() && answer.at(i).isSpace())
        ++i;
    qint64 number = 0;
    for (; i < answer.size() && answer.at(i) >= QLatin1Char('0') && answer.at(i) <= QLatin1Char('9'); ++i)
        number = std::min<qint64>(number * 10 + answer.at(i).digitValue(), 1'000'000'000);
    if (number == 0)
        return;
    moveTo(int(std::min<qint64>(number, m_positionCount)));
}

void Editor::goToEdit(int number)
{
    if (!isTestOpen() || number < 1)
        return;
    moveTo(std::min(number, m_positionCount));
}

// --- answer rows -----------------------------------------------------------------------------

int Editor::addAnswer()
{
    if (!m_rows.isEmpty() && m_rows.last().text.isEmpty())
        return int(m_rows.size()) - 1;
    m_rows << preparedRow();
    Q_EMIT rowsChanged();
    return int(m_rows.size()) - 1;
}

int Editor::appendRowByKey()
{
    if (!m_rows.isEmpty() && m_rows.last().text.isEmpty())
        return -1;
    m_rows << preparedRow();
    Q_EMIT rowsChanged();
    return int(m_rows.size()) - 1;
}

int Editor::insertRow(int before, bool byKeyboard)
{
    before = std::clamp(before, 0, int(m_rows.size()));
    if (byKeyboard && before < m_rows.size() && m_rows[before].text.isEmpty())
        return -1;
    m_rows.insert(before, preparedRow());
    Q_EMIT rowsChanged();
    return before;
}

void Editor::removeStoredAnswer(int id)
{
    // Deleted with the question's next store: a question left unsaved keeps all its options.
    if (id != 0)
        m_removedAnswerIds.append(id);
}

int Editor::endEdit(int row, const QString& text)
{
    if (row >= 0 && row < m_rows.size())
        m_rows[row].text = text;
    m_questionModified = true;
    if (m_rows.size() < 2)
        return -1;
    for (int r = 0; r < m_rows.size(); ++r) {
        if (!m_rows[r].text.isEmpty())
            continue;
        removeStoredAnswer(m_rows[r].id);
        m_rows.removeAt(r);
        Q_EMIT rowsChanged();
        return r;
    }
    return -1;
}

void Editor::setScore(int row, int score)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows[row].score = std::clamp(score, 0, 100);
    m_questionModified = true;
}

void Editor::clickTick(int row)
{
    if (m_testType != TestType::Attestation || row < 0 || row >= m_rows.size())
        return;
    m_questionModified = true;
    if (m_multiAnswer) {
        m_rows[row].plus = !m_rows[row].plus;
    } else {
        for (EditorRow& r : m_rows)
            r.plus = false;
        m_rows[row].plus = true;
    }
    Q_EMIT rowsChanged();
}

bool Editor::deleteAnswer(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    if (!Messages::confirm(QStringLiteral("Подтверждение"), QStringLiteral("Вы действительно хотите удалить варинт ответа?")))
        return false;
    removeStoredAnswer(m_rows[row].id);
    m_rows.removeAt(row);
    if (m_rows.isEmpty())
        m_rows << preparedRow(); // the grid always keeps one answer row
    Q_EMIT rowsChanged();
    return true;
}

void Editor::clearFields()
{
    if (!Messages::confirm(QStringLiteral("Подтверждение"),
                           QStringLiteral("Вы действительно хотите очистить поля вариантов ответов?")))
        return;
    for (const EditorRow& r : std::as_const(m_rows))
        removeStoredAnswer(r.id);
    resetRows();
    Q_EMIT rowsChanged();
}

// --- the test's life -------------------------------------------------------------------------

QString Editor::titleWhat()
{
    return QStringLiteral("Наименование теста");
}

Editor::TitleResult Editor::createTest(const QString& typedTitle, TestType type)
{
    const QString title = TextOrder::normalized(typedTitle);
    if (title.isEmpty())
        return TitleResult::Empty;
    if (!NameLength::check(title, titleWhat()))
        return TitleResult::TooLong;
    Database& db = Database::instance();
    if (!db.open(QStringLiteral("SELECT ID FROM TESTS WHERE TITLE=:Title"), {{QStringLiteral("Title"), title}}).isEmpty()) {
        Messages::show(QStringLiteral("Ошибка"), duplicateTitleMessage(), MessageIcon::Warning);
        return TitleResult::Duplicate;
    }
    db.execute(QStringLiteral("INSERT INTO TESTS (Title, TestType, Creator, DateOfCreate) "
                              "VALUES (:Title, :TestType, :Creator, :DateOfCreate)"),
               {{QStringLiteral("Title"), title},
                {QStringLiteral("TestType"), toStored(type)},
                {QStringLiteral("Creator"), currentUser().login},
                {QStringLiteral("DateOfCreate"), Clock::currentDate()}});
    saveToLog(QStringLiteral("Создание теста ") + title);
    m_testId = db.open(QStringLiteral("SELECT ID FROM TESTS WHERE TITLE=:Title"), {{QStringLiteral("Title"), title}})
                   .integer(QStringLiteral("ID"));
    m_title = title;
    m_testType = type;
    m_questionId = 0;
    m_positionCount = 1;
    m_multiAnswer = false;
    goActive();
    return TitleResult::Done;
}

Editor::TitleResult Editor::renameTest(const QString& typedTitle)
{
    const QString title = TextOrder::normalized(typedTitle);
    if (title.isEmpty())
        return TitleResult::Empty;
    if (!NameLength::check(title, titleWhat()))
        return TitleResult::TooLong;
    Database& db = Database::instance();
    const Query same = db.open(QStringLiteral("SELECT ID FROM TESTS WHERE TITLE=:Title"), {{QStringLiteral("Title"), title}});
    if (!same.isEmpty()) {
        if (same.integer(QStringLiteral("ID")) == m_testId && same.recordCount() == 1)
            return TitleResult::Unchanged;
        Messages::show(QStringLiteral("Ошибка"), duplicateTitleMessage(), MessageIcon::Warning);
        return TitleResult::Duplicate;
    }
    db.execute(QStringLiteral("UPDATE TESTS SET TITLE=:Title WHERE ID=:ID"),
               {{QStringLiteral("Title"), title}, {QStringLiteral("ID"), m_testId}});
    saveToLog(QStringLiteral("Переименование теста ") + m_title + QStringLiteral(" в ") + title);
    m_title = title;
    Q_EMIT testChanged();
    return TitleResult::Done;
}

TestProperties Editor::properties() const
{
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE ID=:ID"),
                                              {{QStringLiteral("ID"), m_testId}});
    TestProperties p;
    p.description = q.text(QStringLiteral("Description"));
    p.randomQuestions = q.boolean(QStringLiteral("RandomQuestions"));
    p.randomAnswers = q.boolean(QStringLiteral("RandomAnswers"));
    p.multiAnswer = q.boolean(QStringLiteral("MultiAnswer"));
    p.timeLimit = q.integer(QStringLiteral("TimeLimit"));
    p.needQuestions = q.integer(QStringLiteral("NeedQuestions"));
    return p;
}

void Editor::applyProperties(const TestProperties& p)
{
    Database::instance().execute(
        QStringLiteral("UPDATE TESTS SET Description=:Description, RandomQuestions=:RandomQuestions, "
                       "RandomAnswers=:RandomAnswers, MultiAnswer=:MultiAnswer, TimeLimit=:TimeLimit, "
                       "NeedQuestions=:NeedQuestions WHERE ID=:ID"),
        {{QStringLiteral("Description"), p.description},
         {QStringLiteral("RandomQuestions"), p.randomQuestions},
         {QStringLiteral("RandomAnswers"), p.randomAnswers},
         {QStringLiteral("MultiAnswer"), p.multiAnswer},
         {QStringLiteral("TimeLimit"), p.timeLimit},
         {QStringLiteral("NeedQuestions"), p.needQuestions},
         {QStringLiteral("ID"), m_testId}});
    saveToLog(QStringLiteral("Изменение свойств теста ") + m_title);
    m_multiAnswer = p.multiAnswer;
}

QStringList Editor::openableTitles()
{
    Query q = Database::instance().open(QStringLiteral("SELECT TITLE FROM TESTS WHERE Hide<>True"));
    QStringList titles;
    for (; !q.eof(); q.next())
        titles << q.text(QStringLiteral("TITLE"));
    TextOrder::sort(titles);
    return titles;
}

std::optional<Editor::OpenableTest> Editor::findOpenable(const QString& title)
{
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE TITLE=:Title AND Hide<>True"),
                                              {{QStringLiteral("Title"), TextOrder::normalized(title)}});
    if (q.isEmpty())
        return std::nullopt;
    return OpenableTest{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Title")),
                        testTypeFromStored(q.integer(QStringLiteral("TestType"))),
                        q.boolean(QStringLiteral("MultiAnswer"))};
}

void Editor::openTest(const QString& title)
{
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE TITLE=:Title"),
                                              {{QStringLiteral("Title"), title}});
    if (q.isEmpty())
        return;
    saveToLog(QStringLiteral("Открытие теста ") + q.text(QStringLiteral("Title")));
    adopt(q);
}

void Editor::openImportedTest(int testId)
{
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE ID=:ID"),
                                              {{QStringLiteral("ID"), testId}});
    if (!q.isEmpty())
        adopt(q);
}

void Editor::adopt(const Query& q)
{
    m_testId = q.integer(QStringLiteral("ID"));
    m_title = q.text(QStringLiteral("Title"));
    // An empty test still has its first position to write into.
    m_positionCount = std::max(1, q.integer(QStringLiteral("QuestionsCount")));
    m_testType = testTypeFromStored(q.integer(QStringLiteral("TestType")));
    m_multiAnswer = q.boolean(QStringLiteral("MultiAnswer"));
    m_questionId = 0;
    goActive();
}

bool Editor::closeTest()
{
    if (saveQuestion())
        return false;
    forgetTest();
    return true;
}

void Editor::forgetTest()
{
    m_testId = 0;
    m_title.clear();
    m_testType.reset();
    m_multiAnswer = false;
    m_positionCount = 0;
    m_currentNumber = 0;
    m_questionId = 0;
    m_questionText.clear();
    m_questionModified = false;
    resetRows();
    Q_EMIT questionChanged();
    Q_EMIT testChanged();
}

void Editor::createQuestion(const QString& clipboardText)
{
    if (!isTestOpen() || (m_currentNumber == m_positionCount && m_questionText.isEmpty()))
        return;
    if (saveQuestion())
        return;
    dropUnstoredPosition();
    ++m_positionCount;
    m_currentNumber = m_positionCount;
    showQuestion();
    if (!clipboardText.isEmpty()) {
        setQuestionText(clipboardText);
        Q_EMIT questionChanged();
    }
}

void Editor::deleteQuestion()
{
    if (!isTestOpen())
        return;
    if (!Messages::confirm(QStringLiteral("Подтверждение"), QStringLiteral("Вы действительно хотите удалить текущий вопрос?")))
        return;
    Database& db = Database::instance();
    {
        // The numbers must stay 1..count without a gap, so all of it lands or none.
        Transaction transaction(db);
        if (m_questionId != 0) {
            db.execute(QStringLiteral("DELETE FROM QUESTIONS WHERE ID=:ID"), {{QStringLiteral("ID"), m_questionId}});
            // Every option of the question, also those the grid does not list with an ID.
            db.execute(QStringLiteral("DELETE FROM ANSWERS WHERE Question_ID=:ID"), {{QStringLiteral("ID"), m_questionId}});
        }
        saveToLog(QStringLiteral("Удаление вопроса №") + QString::number(m_currentNumber) +
                  QStringLiteral(" в тесте ") + m_title);
        Query later = db.open(QStringLiteral("SELECT ID, NUM FROM QUESTIONS WHERE TEST_ID=:Test_ID AND NUM>:Num"),
                              {{QStringLiteral("Test_ID"), m_testId}, {QStringLiteral("Num"), m_currentNumber}});
        for (; !later.eof(); later.next())
            db.execute(QStringLiteral("UPDATE QUESTIONS SET NUM=NUM-1 WHERE ID=:ID"),
                       {{QStringLiteral("ID"), later.integer(QStringLiteral("ID"))}});
        writeQuestionCount();
        transaction.commit();
    }
    // After the only question is gone, the next new question takes number 1.
    m_positionCount = std::max(1, m_positionCount - 1);
    m_currentNumber = std::min(m_currentNumber, m_positionCount);
    showQuestion();
}
