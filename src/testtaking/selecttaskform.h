#pragma once

#include <QMainWindow>

class LinkLabel;
class QLabel;
class QListWidget;
class QTextBrowser;
class TestForm;

/// The ordinary user's home: the open tasks, their descriptions, starting a test.
class SelectTaskForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit SelectTaskForm(QWidget* parent = nullptr);

    /// The window that runs a started test; it hands the screen back here afterwards.
    void setTestForm(TestForm* form);
    /// Called at login: caption "Вескора - " + username, no selection.
    void prepareForUser(const QString& username);

    /// The test handed to the test window (the last one described).
    int selectedTestId() const { return m_testId; }

Q_SIGNALS:
    void changePasswordRequested();
    void aboutRequested();
    void loggedOut();      ///< "Выйти из профиля": the login window comes back
    void quitRequested();  ///< "Завершить работу" or the close button

public Q_SLOTS:
    void fillList();
    void describeSelected();
    void startTest();
    void openUserHelp();
    void openUserRules();
    void changePassword();
    void leaveProfile();
    void endWork();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSideMenu();
    void resetLinks();
    void reportVanished(const QString& title);

    QListWidget* m_list;
    QLabel* m_listLabel;
    QTextBrowser* m_description;
    QLabel* m_statusPanel;
    QList<LinkLabel*> m_links;
    TestForm* m_testForm = nullptr;
    int m_testId = 0;
    bool m_endLogged = false;
    bool m_placed = false;
};
