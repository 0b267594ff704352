#pragma once

#include "foundation/codes.h"

#include <QList>
#include <QMainWindow>

class QAction;
class QKeySequence;
class QLabel;
class QMenu;
class AnswerGrid;
class Editor;
class CheckTestResultForm;
class DeleteTestForm;
class EditTitleForm;
class OpenTestForm;
class PropertiesForm;
class QPlainTextEdit;
class QTableWidget;
class QToolBar;

/// The test editor: the main window of advanced users and administrators. Its menus reach every
/// administration and report window; the ones built elsewhere are asked for through signals.
class AdminForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit AdminForm(QWidget* parent = nullptr);

    /// Enables or disables the commands that work on the open test, the question field and the grid.
    void setTestOpen(bool open);
    bool isTestOpen() const { return m_testOpen; }
    /// Holds the question field and the grid still while the open test is written out, so that
    /// what is written cannot change under it.
    void setQuestionLocked(bool locked);

    /// Type of the open test, nothing when none is open. The "Ключи" menu exists only for
    /// scored tests.
    void setOpenTestType(std::optional<TestType> type);
    std::optional<TestType> openTestType() const { return m_testType; }

    /// Whether the logged-in account is an administrator; applied each time the window is shown.
    void setAdministrator(bool administrator);

    /// A command of the window by its objectName, e.g. "ExitAction".
    QAction* action(const QString& objectName) const;

    /// Leaves the editor for the login window. False when the user stays in the editor.
    bool leave();
    /// The program ends while an editing session is in progress (a desktop logout, a
    /// termination signal): ends it as "Выйти" would, without asking anything (Editor::endWithoutUser()).
    void endWithoutUser();

    /// The model of the open test behind the window.
    Editor* editor() const { return m_editor; }

    // Commands of the "Тест", "Вопрос" and "Ответы" menus.
    void createTest();
    void openTest();
    bool closeTest();
    void editProperties();
    void renameTest();
    void goToQuestion();
    void createQuestion();
    void addAnswer();
    void insertAnswer();
    void editAnswer();
    void deleteAnswer();
    void deleteTest();
    /// "Проверка теста": the stored test's faults in the report window, or the message that
    /// there are none.
    void checkTest();
    /// A report link: shows that question (the one on screen is not saved) with the answer row selected.
    void goToEdit(int question, int answer);
    void compactDatabase();
    void backupDatabase();

Q_SIGNALS:
    void loggedOut();
    void aboutRequested();
    void databaseLocationRequested();

    void createTestRequested();
    void openTestRequested();
    void closeTestRequested();
    void testPropertiesRequested();
    void renameTestRequested();
    void deleteTestRequested();
    /// 0 text file, 1 word-processor document, 2 spreadsheet.
    void importRequested(int kind);
    /// 0 with the right answers marked, 1 without them, 2 with service characters.
    void exportRequested(int kind);

    void userManagerRequested();
    void tasksManagerRequested();
    void compactRequested();
    void backupRequested();
    void resultsRequested();
    void summaryTableRequested();
    void answerStatisticsRequested();
    void checkTestRequested();
    void analysisRequested();
    void monitoringRequested();
    void scalesRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    QAction* newAction(const char* objectName, const QString& caption, const QString& iconName = {},
                       const QKeySequence& shortcut = {}, const QString& hint = {});
    QMenu* newMenu(const char* objectName, const QString& title, const QString& iconName = {});

    void createCentralWidgets();
    void createStatusBar();
    void createMenus();
    void createToolBars();
    void connectEditor();

    void onTestChanged();
    void onQuestionChanged();
    void onStoring(bool busy);

    void syncToolBarChecks();
    void updateScalesAction();
    void showActiveRow(bool on);
    void showGridPopup(const QPoint& globalPos);

    QPlainTextEdit* m_questionEdit = nullptr;
    AnswerGrid* m_grid = nullptr;
    Editor* m_editor = nullptr;
    EditTitleForm* m_titleForm = nullptr;
    PropertiesForm* m_propertiesForm = nullptr;
    OpenTestForm* m_openForm = nullptr;
    DeleteTestForm* m_deleteForm = nullptr;
    CheckTestResultForm* m_checkForm = nullptr;
    bool m_showingQuestion = false;
    QMenu* m_gridPopup = nullptr;
    QLabel* m_navBar = nullptr;
    QList<QLabel*> m_statusPanels;

    /// Menus shown only while a scored test is open, and those shown to administrators only.
    QList<QMenu*> m_scoredTestMenus;
    QList<QMenu*> m_administratorMenus;
    QAction* m_scalesAction = nullptr;
    /// Each toolbar with its check item under "Панели инструментов".
    QList<QPair<QToolBar*, QAction*>> m_toolBarToggles;

    /// The one list of commands that only make sense with a test open.
    QList<QAction*> m_testActions;

    bool m_testOpen = false;
    std::optional<TestType> m_testType;
    bool m_administrator = false;
    bool m_centred = false;
};
