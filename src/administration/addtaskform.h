#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

/// "Добавление заданий": picks the tests assigned to the users chosen in the task management
/// window. Run it with exec() after prepare(); each showing refills the list.
class AddTaskForm : public QDialog
{
    Q_OBJECT
public:
    explicit AddTaskForm(QWidget* parent = nullptr);

    /// Who receives the tests, in list order, and the titles not to offer (the current user's
    /// open tasks). Clears the selection.
    void prepare(const QStringList& usernames, const QStringList& heldTitles);
    /// The selected titles in list order.
    QStringList selectedTitles() const;

Q_SIGNALS:
    /// A task row was written for the user and the test.
    void taskAdded(const QString& username, const QString& title);

public Q_SLOTS:
    /// Assigns the selected tests to the users and closes; nothing without a selected test.
    void addTasks();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* m_tests;
    QStringList m_usernames;
    QStringList m_heldTitles;
};
