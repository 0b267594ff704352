#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

/// "Вескора — Первый запуск": creates the main administrator's login and password.
/// Enter and Esc both press "Создать и далее"; closing by the title bar without an account
/// asks the program to end (quitRequested()).
class DemoWelcomeForm : public QDialog
{
    Q_OBJECT
public:
    explicit DemoWelcomeForm(QWidget* parent = nullptr);

    QString login() const;
    QString password() const;
    bool accountCreated() const { return m_created; }
    bool quitRequested() const { return m_closed && !m_created; }

    static QString reminderText();
    static QString defaultPassword();

Q_SIGNALS:
    void aboutRequested();

public Q_SLOTS:
    void createAndContinue();
    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeCaret();

    QLineEdit* m_login;
    QLineEdit* m_password;
    QPushButton* m_create;
    bool m_created = false;
    bool m_closed = false;
};
