/*
 * Shows the scales of one test in a list and lets the user add, edit or delete them. Each opening
 * refills the list from Scales::list for the test set with setTestId. Add and edit run the single
 * ScaleEditForm child modally and refill afterwards, while delete asks through Scales::remove and
 * drops only the removed line. Each list line carries the scale's ID and stored name in item data,
 * so the selection is turned back into a ScaleEntry without relying on the shown text.
 */
#include "scales/scalemanagerform.h"
#include "foundation/listselection.h"
#include "scales/scaleeditform.h"
#include "scales/scales.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

ScaleManagerForm::ScaleManagerForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScaleManagerForm"));
    setWindowTitle(QStringLiteral("Шкалы интерпретации"));
    setModal(true);

    auto* label = new QLabel(QStringLiteral("Тест содержит следующие шкалы интерпретации:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ScaleListBox"));
    ListSelection::keepCurrentSelected(m_list);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ScaleManagerForm::editScale);

    auto* add = new QPushButton(QStringLiteral("Добавить"), this);
    add->setObjectName(QStringLiteral("AddBtn"));
    QFont bold = add->font();
    bold.setBold(true);
    add->setFont(bold);
    auto* edit = new QPushButton(QStringLiteral("Редактировать"), this);
    edit->setObjectName(QStringLiteral("EditBtn"));
    auto* remove = new QPushButton(QStringLiteral("Удалить"), this);
    remove->setObjectName(QStringLiteral("DeleteBtn"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // With auto-default off no button becomes the dialog's default, so Enter does not press one.
    for (QPushButton* b : {add, edit, remove, close})
        b->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &ScaleManagerForm::addScale);
    connect(edit, &QPushButton::clicked, this, &ScaleManagerForm::editScale);
    connect(remove, &QPushButton::clicked, this, &ScaleManagerForm::deleteScale);
    connect(close, &QPushButton::clicked, this, &QDialog::reject); // also Esc

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 1);
    body->addLayout(buttons);

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("StatusPanel"));
    statusBar->addWidget(m_status, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(body, 1);
    layout->addWidget(statusBar);
    resize(420, 320);

    // One editor dialog is created here and reused for every add and edit; prepareCreate or
    // prepareEdit resets it each time.
    m_edit = new ScaleEditForm(this);
}

void ScaleManagerForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Refilling on every show picks up the test ID set since the last opening.
    fillList();
}

void ScaleManagerForm::fillList()
{
    m_list->clear();
    for (const ScaleEntry& scale : Scales::list(m_testId)) {
        auto* item = new QListWidgetItem(m_list);
        // The ID and the stored name go in item data because the visible text may be the
        // placeholder for a nameless scale.
        item->setData(Qt::UserRole, scale.id);
        item->setData(Qt::UserRole + 1, scale.name);
        if (scale.name.trimmed().isEmpty()) {
            // A nameless scale from an older database still needs a line the user can pick.
            item->setText(QStringLiteral("(без наименования)"));
            QFont italic = item->font();
            italic.setItalic(true);
            item->setFont(italic);
        } else {
            item->setText(scale.name);
        }
    }
    updateStatus();
    m_list->setFocus();
}

void ScaleManagerForm::updateStatus()
{
    m_status->setText(QStringLiteral("Всего шкал: ") + QString::number(m_list->count()));
}

std::optional<ScaleEntry> ScaleManagerForm::selectedScale() const
{
    // Only the first selected item counts; nothing is returned when there is no selection.
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    const QListWidgetItem* item = selected.first();
    return ScaleEntry{item->data(Qt::UserRole).toInt(), item->data(Qt::UserRole + 1).toString()};
}

void ScaleManagerForm::addScale()
{
    m_edit->prepareCreate(m_testId);
    m_edit->exec();
    // The list is refilled whether the editor saved or was cancelled.
    fillList();
}

void ScaleManagerForm::editScale()
{
    const std::optional<ScaleEntry> scale = selectedScale();
    if (!scale)
        return;
    m_edit->prepareEdit(m_testId, scale->id);
    m_edit->exec();
    fillList();
}

void ScaleManagerForm::deleteScale()
{
    const std::optional<ScaleEntry> scale = selectedScale();
    if (!scale || !Scales::remove(*scale))
        return;
    // Deleting the item removes it from the list widget, so no reload is needed before the count
    // is updated.
    delete m_list->selectedItems().first();
    updateStatus();
}
