#pragma once

#include "catalog/testproperties.h"
#include "foundation/codes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace Catalog {
struct Test;
}

/// One answer option in the editor's grid: its text, stored Answers.ID (0 while not stored),
/// its right-answer tick (attestation tests) and its score (scored tests).
struct EditorRow
{
    QString text;
    int id = 0;
    bool plus = false;
    int score = 0;
};

/// The test editor's model: the open test, the question on screen with its answer rows, and
/// every command that moves between questions, edits the rows, saves a question or changes
/// which test is open. The editor window only shows this state and forwards the user's actions.
class Editor : public QObject
{
    Q_OBJECT
public:
    explicit Editor(QObject* parent = nullptr);

    // --- the open test ---
    bool isTestOpen() const { return m_testId != 0; }
    int testId() const { return m_testId; }
    QString title() const { return m_title; }
    /// Nothing while no test is open, or for a test of a type the program does not know.
    std::optional<TestType> testType() const { return m_testType; }
    bool multiAnswer() const { return m_multiAnswer; }
    int positionCount() const { return m_positionCount; }
    int currentNumber() const { return m_currentNumber; }
    int questionId() const { return m_questionId; }
    bool questionModified() const { return m_questionModified; }
    QString questionText() const { return m_questionText; }
    const QList<EditorRow>& rows() const { return m_rows; }
    /// Status panel 0: the editor's mode while a test is open.
    QString modeText() const;

    /// The question field's text changed (by the user or a paste).
    void setQuestionText(const QString& text);

    /// Enables the editor for the open test and shows question 1.
    void goActive();
    /// Shows the question at the current number from the database.
    void showQuestion();
    /// What became of the question on screen at a save.
    enum class SaveOutcome {
        Saved,         ///< stored as it is on screen
        Unchanged,     ///< nothing to store: no test, no question text, or no change since shown
        LeftUnsaved,   ///< the user chose to leave it without saving ("Нет")
        StayInEditing, ///< not stored; the caller must stop and leave the user on the question
    };
    Q_ENUM(SaveOutcome)
    /// Checks and stores the question on screen.
    SaveOutcome saveQuestion();

    // --- moving between questions ---
    void firstQuestion();
    void previousQuestion();
    void nextQuestion();
    void lastQuestion();
    /// "Перейти...": the number at the start of the answer (blanks skipped); 0 or no number
    /// changes nothing. The question on screen is not saved.
    void goTo(const QString& answer);
    /// Shows the question at that position (clamped to the test); the one on screen is not saved.
    void goToEdit(int number);

    // --- answer rows ---
    /// Appends a prepared row unless the last row's text is empty; returns the row to edit.
    int addAnswer();
    /// The Down key on the last row: appends a prepared row, refused (-1) when the last row is empty.
    int appendRowByKey();
    /// Inserts a prepared row before the given one; a keyboard insert is refused (-1) when that
    /// row's text is empty, the menu command never is.
    int insertRow(int before, bool byKeyboard);
    /// The end of an in-place edit of a cell: marks the question changed and removes the first
    /// empty row when there are two rows or more. Returns the removed row, or -1. A removed
    /// stored option leaves the database with the question's next store.
    int endEdit(int row, const QString& text);
    /// A score cell was edited: clamped to 0..100.
    void setScore(int row, int score);
    /// A click on a right-answer box.
    void clickTick(int row);
    /// "Удалить вариант ответа" after the user confirmed.
    bool deleteAnswer(int row);
    /// "Очистить поля" (asks first).
    void clearFields();

    // --- the test's life ---
    /// Titles are checked, stored and logged in their composed form (TextOrder::normalized).
    enum class TitleResult { Empty, TooLong, Duplicate, Unchanged, Done };
    /// How a test's title is named in a message ("Наименование теста").
    static QString titleWhat();
    TitleResult createTest(const QString& title, TestType type);
    TitleResult renameTest(const QString& title);
    TestProperties properties() const;
    void applyProperties(const TestProperties& properties);
    /// Titles offered for opening (hidden tests are not), in alphabetical order.
    static QStringList openableTitles();
    /// A test that could be opened, as stored.
    struct OpenableTest
    {
        int id = 0;
        QString title;
        std::optional<TestType> type;
        bool multiAnswer = false;
    };
    /// The test offered for opening under that title (letter case aside), without opening it;
    /// nothing when no test that is not hidden has it.
    static std::optional<OpenableTest> findOpenable(const QString& title);
    void openTest(const QString& title);
    /// Opens a test that was just imported, as opening does, without logging an opening: the
    /// import has logged itself.
    void openImportedTest(int testId);
    /// Saves the question on screen, then forgets the test. False when the user stays.
    bool closeTest();
    /// The end of the editing session without the user (a desktop logout, a termination
    /// signal): the question on screen is stored when it passes every check, and left unsaved
    /// otherwise, with nothing asked or shown; the test is closed and the exit logged, as
    /// "Выйти" does.
    void endWithoutUser();
    /// Logs the end of the editing session ("Выйти", closing the window).
    static void logExit();
    /// Forgets the open test at once; for callers that have just saved its question.
    void closeTestAfterSave() { forgetTest(); }
    /// "Создать вопрос": a new question after the last, starting with the clipboard's text.
    void createQuestion(const QString& clipboardText);
    /// "Удалить вопрос" (asks first).
    void deleteQuestion();

    static QString duplicateTitleMessage();

Q_SIGNALS:
    /// A test was opened, created, renamed or closed.
    void testChanged();
    /// The question on screen was replaced (text, rows, numbers).
    void questionChanged();
    /// Rows were added, removed or changed by a command.
    void rowsChanged();
    /// The question field and grid are locked while a question is stored.
    void storing(bool busy);
    /// Sent before a save so that the window can finish an edit in progress.
    void aboutToSave();

private:
    /// What keeps the question on screen from being stored as it is.
    enum class Fault { None, NoOptions, SingleOption, NoRightAnswer, SeveralRightAnswers, NoScore };
    Fault fault() const;
    bool hasUnsavedChange() const;
    EditorRow preparedRow() const;
    void resetRows();
    bool lastPositionEmpty() const;
    void moveTo(int number);
    void store();
    void removeStoredAnswer(int id);
    /// Leaving a position that was never stored drops it from the count; true when it did.
    bool dropUnstoredPosition();
    void forgetTest();
    /// Makes the test of that row the open one and shows its first question.
    void adopt(const Catalog::Test& test);

    int m_testId = 0;
    QString m_title;
    std::optional<TestType> m_testType;
    bool m_multiAnswer = false;
    int m_positionCount = 0;
    int m_currentNumber = 0;
    int m_questionId = 0;
    bool m_questionModified = false;
    QString m_questionText;
    QList<EditorRow> m_rows;
    /// Stored options taken out of the grid since the question was shown.
    QList<int> m_removedAnswerIds;
};
