#pragma once

#include "administration/users.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QRadioButton;

/// "Создание пользователя" / "Редактирование пользователя": one account's name, login,
/// password and status. The default button writes the account and closes the dialog; a refused
/// input stays in the fields.
class UserEditForm : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Create, Edit };

    explicit UserEditForm(QWidget* parent = nullptr);

    /// Empty fields, "Обычный пользователь"; listedNames are the names a new one must differ from.
    void prepareCreate(const QStringList& listedNames);
    /// The account's fields and status; the dialog keeps its ID until it is prepared again.
    void prepareEdit(const UserAccount& account);

    Mode mode() const { return m_mode; }
    /// What the fields hold now, with the edited user's ID in edit mode (0 when creating).
    UserAccount account() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void okClicked();

    QLineEdit* m_username;
    QLineEdit* m_login;
    QLineEdit* m_password;
    QRadioButton* m_user;
    QRadioButton* m_advanced;
    QRadioButton* m_administrator;
    QPushButton* m_ok;
    Mode m_mode = Mode::Create;
    int m_editedId = 0;
    QStringList m_listedNames;
};
