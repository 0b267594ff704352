/*
 * Lists every account's name in the order Users::usernames gives and runs the create, edit, delete
 * and import commands through the Users functions. After each command the list widget is kept in
 * step by inserting or removing single rows, rather than by rereading the database. The edit and
 * import dialogs are made once, owned by this dialog and reused for every command. Names the
 * import writes arrive one at a time through its userImported signal. Each showing that is not
 * spontaneous refills the list, and every change to the list is followed by a new count in the
 * status bar.
 */
#include "administration/usermanagerform.h"

#include "administration/usereditform.h"
#include "administration/userimportform.h"
#include "administration/users.h"
#include "foundation/listselection.h"
#include "foundation/textorder.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QVBoxLayout>

UserManagerForm::UserManagerForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UserManagerForm"));
    setWindowTitle(QStringLiteral("Управление пользователями"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto* caption = new QLabel(QStringLiteral("Список пользователей:"), this);
    m_users = new QListWidget(this);
    m_users->setObjectName(QStringLiteral("UserListBox"));
    m_users->setSelectionMode(QAbstractItemView::SingleSelection);
    ListSelection::keepCurrentSelected(m_users, ListSelection::OnFocus::KeepNone);
    caption->setBuddy(m_users);
    connect(m_users, &QListWidget::itemDoubleClicked, this, &UserManagerForm::editUser);

    // With auto-default off, a button does not become the dialog's default when it gets focus, so
    // pressing Enter does not press it.
    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    auto* create = button("CreateBtn", QStringLiteral("Создать"));
    auto* edit = button("EditBtn", QStringLiteral("Редактировать"));
    auto* remove = button("DeleteBtn", QStringLiteral("Удалить"));
    auto* import = button("ImportBtn", QStringLiteral("Импортировать ..."));
    auto* close = button("CloseBtn", QStringLiteral("Закрыть"));
    connect(create, &QPushButton::clicked, this, &UserManagerForm::createUser);
    connect(edit, &QPushButton::clicked, this, &UserManagerForm::editUser);
    connect(remove, &QPushButton::clicked, this, &UserManagerForm::deleteUser);
    connect(import, &QPushButton::clicked, this, &UserManagerForm::importUsers);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("StatusPanel"));
    statusBar->addWidget(m_status, 1);

    auto* commands = new QVBoxLayout;
    commands->addWidget(create);
    commands->addWidget(edit);
    commands->addWidget(remove);
    commands->addSpacing(12);
    commands->addWidget(import);
    commands->addStretch();
    commands->addWidget(close);

    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(caption);
    listColumn->addWidget(m_users);
    auto* body = new QHBoxLayout;
    body->addLayout(listColumn, 1);
    body->addLayout(commands);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(statusBar);
    resize(460, 400);

    m_editForm = new UserEditForm(this);
    m_importForm = new UserImportForm(this);
    // Each imported name is placed in sorted order as soon as it is written, so the list and the
    // count follow the import while it runs.
    connect(m_importForm, &UserImportForm::userImported, this, [this](const QString& name) {
        addName(name);
        updateStatus();
    });
}

void UserManagerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from a minimised state is no new opening: the user keeps his place.
    if (!event->spontaneous())
        fill();
}

void UserManagerForm::fill()
{
    m_users->clear();
    m_users->addItems(Users::usernames());
    // Row -1 leaves no row current, so the first edit or delete waits for the user to pick a name.
    m_users->setCurrentRow(-1);
    updateStatus();
    m_users->setFocus();
}

void UserManagerForm::createUser()
{
    // The create checks refuse a name already shown here, so the names now in the list are handed
    // over for that check.
    m_editForm->prepareCreate(listedNames());
    if (m_editForm->exec() == QDialog::Accepted)
        addName(m_editForm->account().username);
    updateStatus();
}

void UserManagerForm::editUser()
{
    const QString name = selectedName();
    if (name.isEmpty())
        return;
    // The account may have been deleted since the list was filled; in that case the command does
    // nothing.
    const std::optional<UserAccount> account = Users::find(name);
    if (!account)
        return;
    m_editForm->prepareEdit(*account);
    if (m_editForm->exec() != QDialog::Accepted)
        return;
    // The edit may change the name, so the old row is removed and the new name is inserted at its
    // sorted place and selected. Example: in [Ann, Bob, Cid], editing Bob to Ann removes row 1 and
    // inserts at row 1, after the existing Ann.
    delete selectedItem();
    m_users->setCurrentRow(addName(m_editForm->account().username));
}

void UserManagerForm::deleteUser()
{
    const QString name = selectedName();
    if (name.isEmpty() || !Users::remove(name))
        return;
    // The deletion took every account of that name, so none of them stays listed.
    for (int row = m_users->count() - 1; row >= 0; --row) {
        // Rows are walked from the end, so taking one out does not shift the rows still to be
        // checked.
        if (TextOrder::equal(m_users->item(row)->text(), name))
            delete m_users->takeItem(row);
    }
    updateStatus();
}

void UserManagerForm::importUsers()
{
    m_importForm->exec();
}

QListWidgetItem* UserManagerForm::selectedItem() const
{
    const QList<QListWidgetItem*> selected = m_users->selectedItems();
    // Single selection gives at most one item; the result is null when none is selected.
    return selected.isEmpty() ? nullptr : selected.first();
}

QString UserManagerForm::selectedName() const
{
    const QListWidgetItem* item = selectedItem();
    return item ? item->text() : QString();
}

int UserManagerForm::addName(const QString& name)
{
    int row = 0;
    // Skips every row whose name is not greater than the new one, so a name equal to listed ones
    // goes after them. Example: adding Bob to [Ann, Bob, Cid] stops at Cid and returns row 2.
    while (row < m_users->count() && !TextOrder::lessThan(name, m_users->item(row)->text()))
        ++row;
    m_users->insertItem(row, name);
    return row;
}

QStringList UserManagerForm::listedNames() const
{
    QStringList names;
    for (int row = 0; row < m_users->count(); ++row)
        names << m_users->item(row)->text();
    return names;
}

void UserManagerForm::updateStatus()
{
    // The number shown is the count of rows in the list, not a count read from the database.
    m_status->setText(Users::totalText(m_users->count()));
}
