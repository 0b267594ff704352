#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class UserEditForm;
class UserImportForm;

/// "Управление пользователями": the list of every account with its commands. Run it with
/// exec(); each showing refills the list from the database with nothing selected.
class UserManagerForm : public QDialog
{
    Q_OBJECT
public:
    explicit UserManagerForm(QWidget* parent = nullptr);

    UserEditForm* editForm() const { return m_editForm; }
    UserImportForm* importForm() const { return m_importForm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    void createUser();
    void editUser();
    void deleteUser();
    void importUsers();
    QListWidgetItem* selectedItem() const;
    /// The selected name, empty when nothing is selected.
    QString selectedName() const;
    /// Puts the name in its place in the sorted list; returns its row.
    int addName(const QString& name);
    QStringList listedNames() const;
    void updateStatus();

    QListWidget* m_users;
    QLabel* m_status;
    UserEditForm* m_editForm;
    UserImportForm* m_importForm;
};
