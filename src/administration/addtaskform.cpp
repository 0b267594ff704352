/*
 * A modal dialog that assigns tests as tasks to users. prepare() is called first with the
 * usernames and the titles they already hold. Each showing that is not a restore refills the list
 * from Tasks::offeredTitles for those held titles. Добавить or a double-click passes the selected
 * titles in list order to Tasks::assign, emits taskAdded for each username and title that assign
 * reports through its callback, and then accepts.
 */
#include "administration/addtaskform.h"
#include "administration/tasks.h"
#include "foundation/dialogbuttons.h"
#include "foundation/listselection.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

AddTaskForm::AddTaskForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddTaskForm"));
    setWindowTitle(QStringLiteral("Добавление заданий"));
    setModal(true);
    // Adds the system menu and a maximize button; with the size grip the window can be resized to
    // show long lists.
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    auto* caption = new QLabel(QStringLiteral("Список тестов:"), this);
    m_tests = new QListWidget(this);
    m_tests->setObjectName(QStringLiteral("TestListBox"));
    // Several tests can be selected at once with Ctrl and Shift.
    m_tests->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListSelection::keepCurrentSelected(m_tests, ListSelection::OnFocus::KeepNone);
    caption->setBuddy(m_tests);
    // A double-click adds whatever is selected at that moment, just like Добавить.
    connect(m_tests, &QListWidget::itemDoubleClicked, this, &AddTaskForm::addTasks);

    auto* add = new QPushButton(QStringLiteral("Добавить"), this);
    add->setObjectName(QStringLiteral("AddBtn"));
    add->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &AddTaskForm::addTasks);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // also Esc

    auto* buttons = confirmCancelRow(this, add, cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_tests, 1);
    layout->addWidget(buttons);
    resize(380, 420);
}

void AddTaskForm::prepare(const QStringList& usernames, const QStringList& heldTitles)
{
    // Only stores the inputs and drops the old selection; the list itself is refilled on the next
    // showing, so prepare must come before the dialog is shown.
    m_usernames = usernames;
    m_heldTitles = heldTitles;
    m_tests->clearSelection();
}

QStringList AddTaskForm::selectedTitles() const
{
    // Selection order is the order of clicks; the tests go out in the order of the list.
    QStringList titles;
    for (int row = 0; row < m_tests->count(); ++row)
        if (m_tests->item(row)->isSelected())
            titles << m_tests->item(row)->text();
    return titles;
}

void AddTaskForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Coming back from a minimised state is no new opening: the selection stays.
    if (event->spontaneous())
        return;
    m_tests->clear();
    m_tests->addItems(Tasks::offeredTitles(m_heldTitles));
    // No row is current, so nothing is picked before the user chooses.
    m_tests->setCurrentRow(-1);
    m_tests->setFocus();
}

void AddTaskForm::addTasks()
{
    const QStringList titles = selectedTitles();
    // With nothing selected the click does nothing and the dialog stays open.
    if (titles.isEmpty())
        return;
    Tasks::assign(m_usernames, titles,
                  [this](const QString& username, const QString& title) { Q_EMIT taskAdded(username, title); });
    // Accepts only after every selected title was handed to Tasks::assign.
    accept();
}
