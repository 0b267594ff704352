#pragma once

#include "access/login.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

/// The program's main window: checks a login and routes the account to its profile.
/// Closing it ends the program (quitRequested()).
class LoginForm : public QDialog
{
    Q_OBJECT
public:
    explicit LoginForm(QWidget* parent = nullptr);

    /// The fields hold what the first-run window gave them; the next showing empties them.
    bool isPrefilled() const { return m_prefilled; }

    /// A line under the fields saying why the user is back here (empty hides it).
    void setNotice(const QString& text);
    QString notice() const;
    /// Asked before every login; false stops it (e.g. the database cannot be reached).
    void setBeforeLogIn(std::function<bool()> check) { m_beforeLogIn = std::move(check); }

Q_SIGNALS:
    void userLoggedIn();                     ///< an ordinary account
    void editorLoggedIn(bool administrator); ///< an advanced account (false) or an administrator (true)
    void aboutRequested();
    void quitRequested();

public Q_SLOTS:
    void logIn();
    /// Runs the first-run window when the main administrator has no login yet.
    void runFirstRunCheck();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLineEdit* m_login;
    QLineEdit* m_password;
    QLabel* m_notice;
    std::function<bool()> m_beforeLogIn;
    bool m_prefilled = false;
};
