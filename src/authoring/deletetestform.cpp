/*
 * Lists every test known to TestDeletion, with hidden ones greyed, and hides, fully deletes or
 * restores the one the user selects, identified by its shown title. The list is read again on
 * every showing and after every command that goes through. The check box decides at click time
 * whether the default button hides or deletes, and its toggled signal only keeps the caption in
 * step.
 */
#include "authoring/deletetestform.h"
#include "authoring/testdeletion.h"
#include "foundation/listselection.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DeleteTestForm::DeleteTestForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DeleteTestForm"));
    setWindowTitle(QStringLiteral("Удаление теста"));
    setModal(true);

    auto* label = new QLabel(QStringLiteral("Укажите тест, который следует удалить / восстановить:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("TestList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The window opens with no test selected, for nothing to be hidden by a stray Enter.
    ListSelection::keepCurrentSelected(m_list, ListSelection::OnFocus::KeepNone);
    m_fullDeletion = new QCheckBox(QStringLiteral("Полное удаление (включая результаты тестирований по данному тесту)"), this);
    m_fullDeletion->setObjectName(QStringLiteral("FullDeletionCheck"));

    m_hide = new QPushButton(QStringLiteral("Скрыть"), this);
    m_hide->setObjectName(QStringLiteral("HideBtn"));
    // Hiding is the default button, so Enter in the dialog runs it. The other two buttons turn
    // auto-default off, so focus on them never takes Enter away from it.
    m_hide->setDefault(true);
    auto* restoreBtn = new QPushButton(QStringLiteral("Восстановить"), this);
    restoreBtn->setObjectName(QStringLiteral("RestoreBtn"));
    restoreBtn->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);

    // Only the caption follows the box; hideOrDelete reads the box itself when clicked.
    connect(m_fullDeletion, &QCheckBox::toggled, this,
            [this](bool full) { m_hide->setText(full ? QStringLiteral("Удалить") : QStringLiteral("Скрыть")); });
    connect(m_hide, &QPushButton::clicked, this, &DeleteTestForm::hideOrDelete);
    connect(restoreBtn, &QPushButton::clicked, this, &DeleteTestForm::restore);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the list is left to the dialog, which passes it to the default button: the list
    // also acting on it would run the command twice, asking its confirmation twice.

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_hide);
    buttons->addWidget(restoreBtn);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_fullDeletion);
    layout->addLayout(buttons);
    resize(460, 420);
}

QString DeleteTestForm::selectedTitle() const
{
    // Single selection leaves at most one item. The shown text is what TestDeletion is called
    // with.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void DeleteTestForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list is filled after the base show, so each opening reads the tests afresh.
    fillList();
}

void DeleteTestForm::fillList()
{
    m_list->clear();
    for (const TestDeletion::Listed& test : TestDeletion::tests()) {
        auto* item = new QListWidgetItem(test.title, m_list);
        // Width 0 leaves the width to the view and fixes each row at 16 pixels high.
        item->setSizeHint(QSize(0, 16));
        if (test.hidden)
            item->setForeground(QColor(0xC0, 0xC0, 0xC0)); // hidden tests are shown in light grey
    }
    // The selection is cleared after each refill, so the user must pick a test again before the
    // next command acts on anything.
    m_list->clearSelection();
    // Focus goes to the default button, not the list.
    m_hide->setFocus();
}

void DeleteTestForm::hideOrDelete()
{
    const QString title = selectedTitle();
    // With nothing selected the commands do nothing and show nothing.
    if (title.isEmpty())
        return;
    if (m_fullDeletion->isChecked()) {
        // When remove reports false, the list is left as it was, without a refill.
        if (!TestDeletion::remove(title))
            return;
    } else {
        TestDeletion::hide(title);
    }
    fillList();
}

void DeleteTestForm::restore()
{
    const QString title = selectedTitle();
    if (title.isEmpty())
        return;
    TestDeletion::restore(title);
    fillList();
}
