/*
 * A modal dialog with three masked fields where the logged-in user changes their password. OK
 * passes the current user's login and the three typed texts to PasswordChange::change, which shows
 * its own messages. The dialog then clears and focuses the field to retype, or accepts on success.
 * Every showing starts with empty fields.
 */
#include "access/changepassform.h"
#include "access/currentuser.h"
#include "access/passwordchange.h"
#include "foundation/dialogbuttons.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ChangePassForm::ChangePassForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ChangePassForm"));
    setWindowTitle(QStringLiteral("Смена пароля"));
    setModal(true);

    // Each field echoes as a password and gets an object name, by which findChild can reach it.
    auto masked = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(200);
        return edit;
    };
    m_old = masked("OldPasswordEdit");
    m_new = masked("NewPasswordEdit");
    m_confirm = masked("ConfirmPasswordEdit");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Старый пароль:"), m_old);
    form->addRow(QStringLiteral("Новый пароль:"), m_new);
    form->addRow(QStringLiteral("Подтверждение:"), m_confirm);

    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // Only OK is the default button, so Enter in any field presses OK, never Отмена.
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &ChangePassForm::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = confirmCancelRow(this, ok, cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ChangePassForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Clearing on every showing keeps the passwords of an earlier opening out of the next one.
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
    m_old->setFocus();
}

void ChangePassForm::okClicked()
{
    switch (PasswordChange::change(currentUser().login, m_old->text(), m_new->text(), m_confirm->text())) {
    // PasswordChange::change has already shown its warning; the fields stay as typed so the user
    // can fill the empty one.
    case PasswordChangeResult::MissingField:
        return;
    case PasswordChangeResult::WrongOldPassword:
        // Only the old password is retyped; the new password and its confirmation are kept.
        m_old->clear();
        m_old->setFocus();
        return;
    case PasswordChangeResult::Mismatch:
        // Both new fields are emptied together, since either one may hold the typo.
        m_new->clear();
        m_confirm->clear();
        m_new->setFocus();
        return;
    case PasswordChangeResult::Changed:
        // Closes the dialog with the Accepted result only after the new hash was written.
        accept();
        return;
    }
}
