/*
 * Holds the test editor's state and carries out its commands, reading and writing through Catalog
 * and asking the user through Messages. showQuestion loads the question at m_currentNumber into
 * m_questionText and m_rows. Edits then set m_questionModified or queue removed option IDs, and
 * saveQuestion checks the rows with fault before store writes everything in one call and takes
 * back the new IDs. Moves save first, except when leaving an empty last position, and
 * dropUnstoredPosition keeps m_positionCount from counting a position that was never stored.
 */
#include "authoring/editor.h"
#include "access/currentuser.h"
#include "catalog/catalog.h"
#include "catalog/questions.h"
#include "foundation/eventlog.h"
#include "foundation/namelength.h"
#include "foundation/textorder.h"
#include "platform/database/databaseerror.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"

#include <algorithm>

namespace {

const QString technicalCaption = QStringLiteral("Техническая ошибка");
const QString backOrLeave =
    QStringLiteral("\r\n\r\n\"Да\" - вернуться к редактированию; \"Нет\" - оставить без сохранения.");

/// Yes: back to editing; No: leave the question unsaved.
Editor::SaveOutcome askStay(const QString& text)
{
    // Only an explicit Yes keeps the user on the question; any other answer counts as leaving it
    // unsaved.
    return Messages::show(technicalCaption, text + backOrLeave, MessageIcon::Warning, MessageButtons::YesNo) ==
                   MessageAnswer::Yes
               ? Editor::SaveOutcome::StayInEditing
               : Editor::SaveOutcome::LeftUnsaved;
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
    // Writing back the same text does not mark the question changed, so redrawing the field does
    // not force a save.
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
    // One blank row is the starting grid for a new position, a question without options, or a
    // cleared grid.
    m_rows = {preparedRow()};
}

// --- showing ---------------------------------------------------------------------------------

void Editor::goActive()
{
    // Every opening or creation starts at position 1, whatever the test's count.
    m_currentNumber = 1;
    showQuestion();
    Q_EMIT testChanged();
}

void Editor::showQuestion()
{
    // Rows and pending removals are reset before loading, so a position with no stored question
    // shows the single blank row.
    resetRows();
    m_removedAnswerIds.clear();
    const std::optional<Catalog::QuestionRow> question = Catalog::questionAt(m_testId, m_currentNumber);
    m_questionId = question ? question->id : 0;
    m_questionText = question ? question->text : QString();
    if (m_questionId != 0) {
        const QList<Catalog::Option> options = Catalog::options(m_testId, m_questionId);
        // Stored options replace the blank row completely, in the order Catalog returns them. A
        // question with none keeps the blank row.
        if (!options.isEmpty())
            m_rows.clear();
        for (const Catalog::Option& o : options)
            m_rows << EditorRow{o.text, o.id, o.plus, o.score};
    }
    // Loading is not an edit; only later changes set the flag.
    m_questionModified = false;
    Q_EMIT questionChanged();
}

// --- saving ----------------------------------------------------------------------------------

Editor::SaveOutcome Editor::saveQuestion()
{
    // Sent before any check so that the window can push a cell still being edited into m_rows.
    // Without it, fault and store would miss the last typed text.
    Q_EMIT aboutToSave();
    if (!isTestOpen() || m_questionText.isEmpty())
        return SaveOutcome::Unchanged;

    // The checks run before the change test, so a shown question that breaks a rule prompts again
    // on each move even when untouched.
    switch (fault()) {
    case Fault::None: break;
    // No options or a lone option are hard stops: the user is told and kept on the question, with
    // no choice to leave.
    case Fault::NoOptions:
        Messages::show(technicalCaption, QStringLiteral("Вопрос не содержит вариантов ответов."), MessageIcon::Warning);
        return SaveOutcome::StayInEditing;
    case Fault::SingleOption:
        Messages::show(technicalCaption,
                       QStringLiteral("Вопрос не может содержать единственный вариант ответа\nс логической точки зрения."),
                       MessageIcon::Warning);
        return SaveOutcome::StayInEditing;
    // The remaining faults let the user choose: Yes stays, No moves on with nothing stored.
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
        return SaveOutcome::Unchanged;

    // The window locks the field and grid around the write; both paths below unlock it again.
    Q_EMIT storing(true);
    try {
        store();
    } catch (const DatabaseError& e) {
        // Nothing of the store was kept. What the user typed stays on screen, unsaved, so that
        // the save can be tried again once the database answers.
        Q_EMIT storing(false);
        Messages::show(QStringLiteral("Вескора"), e.message(), MessageIcon::Error);
        return SaveOutcome::StayInEditing;
    }
    Q_EMIT storing(false);
    return SaveOutcome::Saved;
}

Editor::Fault Editor::fault() const
{
    // Rows are never empty here, because resetRows and deleteAnswer each leave one row. A single
    // row is judged by its text alone: empty means no options, otherwise a lone option.
    if (m_rows.size() == 1)
        return m_rows.first().text.isEmpty() ? Fault::NoOptions : Fault::SingleOption;
    if (m_testType == TestType::Attestation) {
        // Example: ticks on rows 1 and 3 of three give 2, which is SeveralRightAnswers unless
        // multi-answer is on.
        const auto ticked = std::count_if(m_rows.cbegin(), m_rows.cend(), [](const EditorRow& r) { return r.plus; });
        if (ticked == 0)
            return Fault::NoRightAnswer;
        if (ticked >= 2 && !m_multiAnswer)
            return Fault::SeveralRightAnswers;
    } else if (m_testType == TestType::Scored) {
        // Scores 0, 0, 5 pass and all zeros fail; setScore's clamp to 0..100 keeps the sum from
        // going negative. Any other type has only the row-count checks.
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
    // These are the same conditions under which saveQuestion would store without asking. Any fault
    // leaves the question unsaved without a word.
    if (isTestOpen() && !m_questionText.isEmpty() && fault() == Fault::None && hasUnsavedChange()) {
        try {
            store();
        } catch (const DatabaseError&) {
            // Nobody is left to tell; the store was rolled back whole.
        }
    }
    // The test is forgotten whether or not the store went through.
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
    // Every row goes into one edit record in grid order, with the IDs to delete, and Catalog gets
    // it in a single call together with a log text that names the question number and the test
    // title.
    Catalog::QuestionEdit question;
    question.testId = m_testId;
    question.type = m_testType;
    question.id = m_questionId;
    question.num = m_currentNumber;
    question.text = m_questionText;
    for (const EditorRow& row : std::as_const(m_rows))
        question.options.append({row.text, row.plus, row.score, row.id});
    question.removedOptionIds = m_removedAnswerIds;
    const Catalog::StoredIds stored = Catalog::storeQuestion(
        question, QStringLiteral("Редактирование вопроса №") + QString::number(m_currentNumber) +
                      QStringLiteral(" в тесте ") + m_title);

    m_questionId = stored.questionId;
    // The loop reads optionIds by row index, so it relies on one ID per row, in the order the rows
    // were sent.
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i].id = stored.optionIds[i];
    // The queued removals are stored now, so hasUnsavedChange turns false until the next edit.
    m_removedAnswerIds.clear();
    m_questionModified = false;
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
    // Example: count 5 on position 5 with question ID 0 drops to 4 and returns true. On position
    // 3, or on a stored question, nothing changes.
    --m_positionCount;
    return true;
}

void Editor::moveTo(int number)
{
    // Reloading the same number keeps its position, so an unstored last position survives a
    // refresh.
    if (number != m_currentNumber)
        dropUnstoredPosition();
    // With nothing stored, position 1 is still there to write into.
    m_positionCount = std::max(1, m_positionCount);
    // Example: after a drop to 4, a request for 7 shows 4 and a request for 0 shows 1.
    m_currentNumber = std::clamp(number, 1, m_positionCount);
    showQuestion();
}

void Editor::firstQuestion()
{
    if (!isTestOpen() || m_positionCount == 1)
        return;
    // An empty last position is left without a save attempt. Otherwise only StayInEditing stops
    // the move, and after LeftUnsaved moveTo drops the position if it was never stored.
    if (!lastPositionEmpty() && saveQuestion() == SaveOutcome::StayInEditing)
        return;
    if (m_currentNumber != 1)
        moveTo(1);
}

void Editor::previousQuestion()
{
    if (!isTestOpen() || m_currentNumber == 1)
        return;
    if (!lastPositionEmpty() && saveQuestion() == SaveOutcome::StayInEditing)
        return;
    moveTo(m_currentNumber - 1);
}

void Editor::nextQuestion()
{
    // Next always tries a save. An empty text then stops, so no new position opens after one that
    // holds nothing.
    if (!isTestOpen() || saveQuestion() == SaveOutcome::StayInEditing)
        return;
    if (m_questionText.isEmpty())
        return;
    // A question left unsaved gives its number to the new position that follows.
    const int target = dropUnstoredPosition() ? m_currentNumber : m_currentNumber + 1;
    // Example: count 3 on an unstored position 3 left with No drops to 2, and the new position is
    // 3 again. If it was stored, the new position is 4 and the count becomes 4.
    m_positionCount = std::max(m_positionCount, target); // past the last: a new empty position
    m_currentNumber = target;
    showQuestion();
}

void Editor::lastQuestion()
{
    if (!isTestOpen() || m_positionCount == 1)
        return;
    // On an empty last position, Last goes to the one before it. moveTo drops the empty position
    // there, so count 4 becomes 3 and position 3 is shown.
    if (lastPositionEmpty()) {
        moveTo(m_positionCount - 1);
        return;
    }
    if (saveQuestion() == SaveOutcome::StayInEditing)
        return;
    moveTo(m_positionCount);
}

void Editor::goTo(const QString& answer)
{
    if (!isTestOpen())
        return;
    // Parsing is done by hand: leading whitespace is skipped, then only ASCII digits up to the
    // first other character. " 12abc" gives 12, while "abc" or "-3" gives 0. The cap at
    // 1,000,000,000 on each step keeps a long run of digits from overflowing.
    qsizetype i = 0;
    while (i < answer.size() && answer.at(i).isSpace())
        ++i;
    qint64 number = 0;
    for (; i < answer.size() && answer.at(i) >= QLatin1Char('0') && answer.at(i) <= QLatin1Char('9'); ++i)
        number = std::min<qint64>(number * 10 + answer.at(i).digitValue(), 1'000'000'000);
    if (number == 0)
        return;
    // A number past the count goes to the last position.
    moveTo(int(std::min<qint64>(number, m_positionCount)));
}

void Editor::goToEdit(int number)
{
    // Numbers below 1 are ignored, not clamped to 1.
    if (!isTestOpen() || number < 1)
        return;
    moveTo(std::min(number, m_positionCount));
}

// --- answer rows -----------------------------------------------------------------------------

int Editor::addAnswer()
{
    // An empty last row is reused instead of a second blank row being added. Nothing changed, so
    // no signal is sent.
    if (!m_rows.isEmpty() && m_rows.last().text.isEmpty())
        return int(m_rows.size()) - 1;
    m_rows << preparedRow();
    Q_EMIT rowsChanged();
    return int(m_rows.size()) - 1;
}

int Editor::appendRowByKey()
{
    // Unlike addAnswer, the key path reports refusal as -1 instead of the empty row's index.
    if (!m_rows.isEmpty() && m_rows.last().text.isEmpty())
        return -1;
    m_rows << preparedRow();
    Q_EMIT rowsChanged();
    return int(m_rows.size()) - 1;
}

int Editor::insertRow(int before, bool byKeyboard)
{
    // Out-of-range positions are clamped: -2 inserts at the front, and anything past the end
    // appends. An append by keyboard has no row to test, so it always goes through.
    before = std::clamp(before, 0, int(m_rows.size()));
    if (byKeyboard && before < m_rows.size() && m_rows[before].text.isEmpty())
        return -1;
    m_rows.insert(before, preparedRow());
    Q_EMIT rowsChanged();
    return before;
}

// A row never stored has ID 0 and simply disappears; nothing is written here.
void Editor::removeStoredAnswer(int id)
{
    // Deleted with the question's next store: a question left unsaved keeps all its options.
    if (id != 0)
        m_removedAnswerIds.append(id);
}

int Editor::endEdit(int row, const QString& text)
{
    // Empty text is written too. An out-of-range row is skipped, but the question is still marked
    // changed.
    if (row >= 0 && row < m_rows.size())
        m_rows[row].text = text;
    m_questionModified = true;
    // With one row, its empty text stays as the single blank row.
    if (m_rows.size() < 2)
        return -1;
    // Each call removes only the first empty row and returns its index. Example: rows "a", "", "b"
    // lose row 1, and 1 is returned.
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
    // Example: 150 becomes 100 and -5 becomes 0. An out-of-range row is ignored without marking a
    // change.
    m_rows[row].score = std::clamp(score, 0, 100);
    m_questionModified = true;
}

void Editor::clickTick(int row)
{
    // Only attestation tests have ticks. In single-answer mode, clicking a ticked row keeps it
    // ticked, because all rows are cleared and that one is set again.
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
    // The row is checked before the prompt, so an invalid row is refused without asking.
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
    // Stored options are queued for removal before the grid drops back to one blank row; the
    // database changes only when the question is next stored.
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
    // The title is normalized first, so the empty, length and duplicate checks all see the form
    // that is stored.
    const QString title = TextOrder::normalized(typedTitle);
    if (title.isEmpty())
        return TitleResult::Empty;
    if (!NameLength::check(title, titleWhat()))
        return TitleResult::TooLong;
    if (Catalog::findTest(title) != 0) {
        Messages::show(QStringLiteral("Ошибка"), duplicateTitleMessage(), MessageIcon::Warning);
        return TitleResult::Duplicate;
    }
    m_testId = Catalog::createTest({title, type, currentUser().login, Clock::currentDate()});
    saveToLog(QStringLiteral("Создание теста ") + title);
    m_title = title;
    m_testType = type;
    // A new test starts with one empty position and single-answer mode.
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
    const QList<int> same = Catalog::testIds(title);
    if (!same.isEmpty()) {
        // Only a title held by the open test alone counts as Unchanged, without a message. Any
        // other holder, or several tests sharing the title, is a Duplicate.
        if (same.first() == m_testId && same.size() == 1)
            return TitleResult::Unchanged;
        Messages::show(QStringLiteral("Ошибка"), duplicateTitleMessage(), MessageIcon::Warning);
        return TitleResult::Duplicate;
    }
    Catalog::rename(m_testId, title);
    saveToLog(QStringLiteral("Переименование теста ") + m_title + QStringLiteral(" в ") + title);
    m_title = title;
    Q_EMIT testChanged();
    return TitleResult::Done;
}

TestProperties Editor::properties() const
{
    // When no such test exists, a default Test supplies the properties.
    return Catalog::test(m_testId).value_or(Catalog::Test{}).properties();
}

void Editor::applyProperties(const TestProperties& p)
{
    Catalog::setProperties(m_testId, p);
    saveToLog(QStringLiteral("Изменение свойств теста ") + m_title);
    // Only multi-answer is mirrored in the editor, and it is what fault checks the next save
    // against.
    m_multiAnswer = p.multiAnswer;
}

QStringList Editor::openableTitles()
{
    return Catalog::shownTitles();
}

std::optional<Editor::OpenableTest> Editor::findOpenable(const QString& title)
{
    const std::optional<Catalog::Test> test = Catalog::shownTest(title);
    if (!test)
        return std::nullopt;
    return OpenableTest{test->id, test->title, test->type, test->multiAnswer};
}

void Editor::openTest(const QString& title)
{
    // No test with this title means nothing is logged or opened. The question on screen is not
    // saved here.
    const std::optional<Catalog::Test> test = Catalog::testByTitle(title);
    if (!test)
        return;
    saveToLog(QStringLiteral("Открытие теста ") + test->title);
    adopt(*test);
}

void Editor::openImportedTest(int testId)
{
    if (const std::optional<Catalog::Test> test = Catalog::test(testId))
        adopt(*test);
}

void Editor::adopt(const Catalog::Test& test)
{
    m_testId = test.id;
    m_title = test.title;
    // An empty test still has its first position to write into.
    m_positionCount = std::max(1, test.questionsCount);
    m_testType = test.type;
    m_multiAnswer = test.multiAnswer;
    m_questionId = 0;
    goActive();
}

bool Editor::closeTest()
{
    // Both LeftUnsaved and Unchanged let the test close.
    if (saveQuestion() == SaveOutcome::StayInEditing)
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
    // The blank row and both signals leave the window showing an empty editor.
    resetRows();
    Q_EMIT questionChanged();
    Q_EMIT testChanged();
}

void Editor::createQuestion(const QString& clipboardText)
{
    // Refused on an empty last position, so only one new empty position exists at a time.
    if (!isTestOpen() || (m_currentNumber == m_positionCount && m_questionText.isEmpty()))
        return;
    if (saveQuestion() == SaveOutcome::StayInEditing)
        return;
    // Example: count 5 on a stored position 3 gives count 6 and shows 6. With an unstored position
    // 5 left with No, the count drops to 4, and 5 is the new position.
    dropUnstoredPosition();
    ++m_positionCount;
    m_currentNumber = m_positionCount;
    showQuestion();
    // The clipboard text is set after loading, so it marks the new question changed and a later
    // move will try to save it. questionChanged is sent again so the field shows the text.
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
    Catalog::removeQuestion(m_testId, m_questionId, m_currentNumber,
                            QStringLiteral("Удаление вопроса №") + QString::number(m_currentNumber) +
                                QStringLiteral(" в тесте ") + m_title);
    // After the only question is gone, the next new question takes number 1.
    m_positionCount = std::max(1, m_positionCount - 1);
    // Deleting the last position moves back one. Deleting an earlier one keeps the number and
    // reloads whatever is stored there.
    m_currentNumber = std::min(m_currentNumber, m_positionCount);
    showQuestion();
}
