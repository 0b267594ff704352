#include "administration/userimportform.h"

#include "administration/importedaccountsform.h"
#include "administration/users.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

UserImportForm::UserImportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserImportForm"));
    setWindowTitle(QStringLiteral("Импорт пользователей"));
    setModal(true);

    auto* caption = new QLabel(QStringLiteral("Вставьте в поле перечень ФИО пользователей:"), this);
    m_names = new QPlainTextEdit(this);
    m_names->setObjectName(QStringLiteral("NamesMemo"));
    m_names->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_names->setMinimumSize(420, 280);
    caption->setBuddy(m_names);

    auto* import = new QPushButton(QStringLiteral("Импортировать"), this);
    import->setObjectName(QStringLiteral("ImportBtn"));
    import->setDefault(true);
    auto* clear = new QPushButton(QStringLiteral("Очистить"), this);
    clear->setObjectName(QStringLiteral("ClearBtn"));
    clear->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    connect(import, &QPushButton::clicked, this, &UserImportForm::importClicked);
    connect(clear, &QPushButton::clicked, m_names, &QPlainTextEdit::clear);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(import);
    buttons->addWidget(clear);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_names);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void UserImportForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A fresh list each time the dialog opens; coming back from the window the names were
    // copied in keeps what was pasted.
    if (event->spontaneous())
        return;
    m_names->clear();
    m_names->setFocus();
}

void UserImportForm::importClicked()
{
    // Each account reaches the user list as soon as it is written, so a failure further down
    // leaves the list showing what was imported before it.
    QList<ImportedAccount> created;
    try {
        Users::importNames(m_names->toPlainText(), [this, &created](const ImportedAccount& account) {
            created << account;
            Q_EMIT userImported(account.username);
        });
    } catch (...) {
        // The accounts written before the failure exist: their logins are handed out all the same.
        showCreated(created);
        throw;
    }
    accept();
    showCreated(created);
}

void UserImportForm::showCreated(const QList<ImportedAccount>& accounts)
{
    if (accounts.isEmpty())
        return;
    ImportedAccountsForm list(accounts, parentWidget() ? parentWidget() : this);
    list.exec();
}
