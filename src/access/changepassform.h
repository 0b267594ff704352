#pragma once

#include <QDialog>

class QLineEdit;

/// "Смена пароля": an ordinary user changes the own password.
class ChangePassForm : public QDialog
{
    Q_OBJECT
public:
    explicit ChangePassForm(QWidget* parent = nullptr);

public Q_SLOTS:
    void okClicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirm;
};
