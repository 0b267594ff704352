/*
 * Runs the task management dialog: a list of ordinary users on the left and, on the right, the
 * open tasks of the user last clicked or reached with the keys, whose name is kept in
 * m_currentUser. Adding goes through the one AddTaskForm built with the dialog. It gets the
 * selected users and the listed titles and reports each written row back through taskAdded, where
 * the right list is updated in place. Deleting asks Tasks::remove and drops the item only when
 * removal is reported. Switching users, adding and deleting each end in updateStatus, which shows
 * the count.
 */
#include "administration/tasksmanagerform.h"
#include "foundation/statusbarlayout.h"
#include "administration/addtaskform.h"
#include "administration/tasks.h"
#include "foundation/listselection.h"
#include "foundation/textorder.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QStatusBar>
#include <QVBoxLayout>

#include <functional>

namespace {

/// Moving through the users with the keys counts as clicking the user reached.
class UserListBox : public QListWidget
{
public:
    using QListWidget::QListWidget;
    // Called with the new current item after a key press moved it; it may be left empty.
    std::function<void(QListWidgetItem*)> onKeyMove;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The current item is compared before and after the base class handles the key, so keys
        // that move nothing, or land on the same item, do not reload the tasks.
        QListWidgetItem* before = currentItem();
        QListWidget::keyPressEvent(event);
        if (currentItem() && currentItem() != before && onKeyMove)
            onKeyMove(currentItem());
    }
};

// Stacks a caption over a list without margins; the label is the list's buddy, so a mnemonic in
// the caption would focus the list.
QWidget* column(const QString& caption, QListWidget* list, QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* label = new QLabel(caption, panel);
    label->setBuddy(list);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(list, 1);
    return panel;
}

} // namespace

TasksManagerForm::TasksManagerForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TasksManagerForm"));
    setWindowTitle(QStringLiteral("Управление заданиями"));
    setModal(true);
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);

    auto* users = new UserListBox(this);
    m_users = users;
    m_users->setObjectName(QStringLiteral("UserListBox"));
    // Several users can be selected so that one add reaches them all, while the task list shows
    // only the user clicked.
    m_users->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListSelection::keepCurrentSelected(m_users, ListSelection::OnFocus::KeepNone);
    connect(m_users, &QListWidget::itemClicked, this, &TasksManagerForm::showTasksOf);
    users->onKeyMove = [this](QListWidgetItem* item) { showTasksOf(item); };

    auto* selectAll = new QAction(QStringLiteral("Выделить всех"), m_users);
    selectAll->setObjectName(QStringLiteral("SelectAllItem"));
    selectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // The shortcut fires only while the user list has focus, and the context menu policy shows the
    // same action on a right click.
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    connect(selectAll, &QAction::triggered, m_users, &QListWidget::selectAll);
    m_users->addAction(selectAll);
    m_users->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_tasks = new QListWidget(this);
    m_tasks->setObjectName(QStringLiteral("TaskListBox"));
    m_tasks->setSelectionMode(QAbstractItemView::SingleSelection);
    ListSelection::keepCurrentSelected(m_tasks);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(column(QStringLiteral("Пользователи:"), m_users, splitter));
    splitter->addWidget(column(QStringLiteral("Задания:"), m_tasks, splitter));

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // No button becomes default on focus, so Enter does not trigger adding or deleting.
        b->setAutoDefault(false);
        return b;
    };
    auto* add = button("AddBtn", QStringLiteral("Добавить"));
    auto* remove = button("DeleteBtn", QStringLiteral("Удалить"));
    auto* close = button("CloseBtn", QStringLiteral("Закрыть"));
    connect(add, &QPushButton::clicked, this, &TasksManagerForm::addTasks);
    connect(remove, &QPushButton::clicked, this, &TasksManagerForm::deleteTask);
    connect(close, &QPushButton::clicked, this, &QDialog::reject); // also Esc

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("StatusPanel"));
    statusBar->addWidget(m_status, 1);

    QVBoxLayout* content = contentAboveStatusBar(this, statusBar);
    content->addWidget(splitter, 1);
    content->addLayout(buttons);
    resize(600, 420);

    // One add dialog serves every addition; its taskAdded reports each written row so the task
    // list can follow without reloading.
    m_addForm = new AddTaskForm(this);
    connect(m_addForm, &AddTaskForm::taskAdded, this, &TasksManagerForm::taskAdded);
}

QStringList TasksManagerForm::selectedUsers() const
{
    // Selection order is the order of clicks; the users are served in the order of the list.
    QStringList names;
    for (int row = 0; row < m_users->count(); ++row)
        if (m_users->item(row)->isSelected())
            names << m_users->item(row)->text();
    return names;
}

QStringList TasksManagerForm::listedTitles() const
{
    QStringList titles;
    for (int row = 0; row < m_tasks->count(); ++row)
        titles << m_tasks->item(row)->text();
    return titles;
}

void TasksManagerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from a minimised state is no new opening: the user keeps his place.
    if (!event->spontaneous())
        fill();
}

void TasksManagerForm::fill()
{
    // The current user is forgotten along with the tasks, so adding and deleting do nothing until
    // a user is clicked again.
    m_tasks->clear();
    m_currentUser.clear();
    m_users->clear();
    m_users->addItems(Tasks::ordinaryUsers());
    // Leaves no user current, matching the empty task list.
    m_users->setCurrentRow(-1);
    m_status->clear();
    m_users->setFocus();
}

void TasksManagerForm::showTasksOf(QListWidgetItem* user)
{
    if (!user)
        return;
    m_currentUser = user->text();
    m_tasks->clear();
    m_tasks->addItems(Tasks::openTitles(m_currentUser));
    updateStatus();
}

void TasksManagerForm::addTasks()
{
    if (m_currentUser.isEmpty())
        return;
    // The selected users receive the tests, and the current user's listed titles are kept out of
    // the offer; the selection need not contain the current user.
    m_addForm->prepare(selectedUsers(), listedTitles());
    m_addForm->exec();
}

void TasksManagerForm::taskAdded(const QString& username, const QString& title)
{
    // Only the current user's tasks are listed; another user's new task does not belong here.
    if (TextOrder::equal(username, m_currentUser) && !TextOrder::contains(listedTitles(), title)) {
        // Finds the first listed title not ordered before the new one and inserts there, e.g. with
        // titles A and C listed, B goes in at row 1.
        int row = 0;
        while (row < m_tasks->count() && TextOrder::lessThan(m_tasks->item(row)->text(), title))
            ++row;
        m_tasks->insertItem(row, title);
    }
    // The count is refreshed even when nothing was inserted.
    updateStatus();
}

void TasksManagerForm::deleteTask()
{
    const QList<QListWidgetItem*> selected = m_tasks->selectedItems();
    if (selected.isEmpty() || m_currentUser.isEmpty())
        return;
    // Single selection mode leaves at most one item selected.
    QListWidgetItem* item = selected.first();
    if (!Tasks::remove(m_currentUser, item->text()))
        return;
    // Deleting the item also takes it out of the list widget.
    delete item;
    updateStatus();
}

void TasksManagerForm::updateStatus()
{
    m_status->setText(Tasks::countText(m_tasks->count()));
}
