#pragma once

#include <QDialog>
#include <QStringList>

class AddTaskForm;
class QLabel;
class QListWidget;
class QListWidgetItem;

/// "Управление заданиями": the ordinary users and the open tasks of the one clicked last.
/// Run it with exec(); each showing refills the users with nothing selected.
class TasksManagerForm : public QDialog
{
    Q_OBJECT
public:
    explicit TasksManagerForm(QWidget* parent = nullptr);

    AddTaskForm* addTaskForm() const { return m_addForm; }
    /// The user whose tasks are listed; empty until a user is clicked.
    QString currentUser() const { return m_currentUser; }
    /// The selected users in list order.
    QStringList selectedUsers() const;
    /// The listed titles of the current user's open tasks.
    QStringList listedTitles() const;

public Q_SLOTS:
    void addTasks();
    void deleteTask();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void showTasksOf(QListWidgetItem* user);
    void taskAdded(const QString& username, const QString& title);
    void updateStatus();

    QListWidget* m_users;
    QListWidget* m_tasks;
    QLabel* m_status;
    AddTaskForm* m_addForm;
    QString m_currentUser;
};
