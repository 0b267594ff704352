#pragma once

#include "exchange/testprint.h"

#include <QObject>

#include <memory>

class BusyIndicator;
class AboutForm;
class ScaleManagerForm;
class ActionsKeeperForm;
class ResultTableForm;
class ResultForm;
class AnalyseForm;
class StatisticForm;
class TasksManagerForm;
class UserManagerForm;
class AdminForm;
class ChangePassForm;
class DataBasePathForm;
class ImportForm;
class LoginForm;
class SelectTaskForm;
class TestForm;

/// Every window of the program, created once in the fixed start-up order and wired together.
class Windows : public QObject
{
    Q_OBJECT
public:
    Windows();
    ~Windows() override;

    /// Creates the windows up to the start-up form and connects the database. False when the
    /// database file is missing: the message was shown and the program must end.
    bool create();

    /// The program ends without the user closing the windows (a desktop logout, a termination
    /// signal): an editing session in progress is ended as "Выйти" would end it, without
    /// asking anything; a running test session stays unfinished.
    void endWithoutUser();

    LoginForm* loginForm() const { return m_login; }
    AdminForm* adminForm() const { return m_admin; }
    SelectTaskForm* selectTaskForm() const { return m_selectTask; }
    TestForm* testForm() const { return m_test; }

    /// Every window but the login window is closed; the login window says why. For a database
    /// file that went away under the program.
    void returnToLogin(const QString& reason);

    /// The editor's printable export of the open test (the key or the blank).
    void exportForPrinting(TestPrint::Form form);

Q_SIGNALS:
    /// A window asked the program to end.
    void quitRequested();

private:
    void connectWindows();
    bool reconnectIfNeeded();
    void exportWithServiceCharacters();
    void importTest(int kind);

    LoginForm* m_login = nullptr;
    AdminForm* m_admin = nullptr;
    AboutForm* m_about = nullptr;
    SelectTaskForm* m_selectTask = nullptr;
    TestForm* m_test = nullptr;
    ChangePassForm* m_changePass = nullptr;
    DataBasePathForm* m_dataBasePath = nullptr;
    ImportForm* m_import = nullptr;
    ScaleManagerForm* m_scaleManager = nullptr;
    UserManagerForm* m_userManager = nullptr;
    TasksManagerForm* m_tasksManager = nullptr;
    ActionsKeeperForm* m_actionsKeeper = nullptr;
    ResultTableForm* m_resultTable = nullptr;
    ResultForm* m_results = nullptr;
    StatisticForm* m_statistic = nullptr;
    AnalyseForm* m_analyse = nullptr;
    std::unique_ptr<BusyIndicator> m_busy;
};
