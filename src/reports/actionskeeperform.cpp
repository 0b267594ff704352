#include "reports/actionskeeperform.h"

#include "platform/system/clock.h"
#include "reports/filterform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QStringList headers()
{
    return {QStringLiteral("Дата/время"), QStringLiteral("Логин"), QStringLiteral("Действие")};
}

} // namespace

ActionsKeeperForm::ActionsKeeperForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ActionsKeeperForm"));
    setWindowTitle(QStringLiteral("Мониторинг действий"));
    setModal(true);
    setSizeGripEnabled(true);
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint);
    resize(640, 480);

    auto* caption = new QLabel(QStringLiteral("Журнал действий пользователей:"), this);
    caption->setObjectName(QStringLiteral("GridLabel"));

    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    caption->setBuddy(m_grid);
    m_grid->setColumnCount(3);
    m_grid->setColumnWidth(0, 125);
    m_grid->setColumnWidth(1, 125);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);

    auto* setFilter = new QPushButton(QStringLiteral("Задать фильтр"), this);
    setFilter->setObjectName(QStringLiteral("SetFilterBtn"));
    auto* deleteFilter = new QPushButton(QStringLiteral("Удалить фильтр"), this);
    deleteFilter->setObjectName(QStringLiteral("DeleteFilterBtn"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    for (QPushButton* button : {setFilter, deleteFilter, close})
        button->setAutoDefault(false);
    connect(setFilter, &QPushButton::clicked, this, &ActionsKeeperForm::setFilterClicked);
    connect(deleteFilter, &QPushButton::clicked, this, &ActionsKeeperForm::deleteFilterClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(setFilter);
    buttons->addWidget(deleteFilter);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    m_filter = new FilterForm(this);
}

void ActionsKeeperForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    deleteFilterClicked();
}

void ActionsKeeperForm::setFilterClicked()
{
    const ActionLog::Period period = ActionLog::period(Clock::currentDate());
    m_filter->prepare(period.first, period.last, ActionLog::logins());
    if (m_filter->exec() == QDialog::Accepted) {
        m_log.setFilter(m_filter->firstDay(), m_filter->lastDay(), m_filter->loginText());
        load();
    }
    m_grid->setFocus();
}

void ActionsKeeperForm::deleteFilterClicked()
{
    m_log.removeFilter();
    load();
    m_grid->setFocus();
}

void ActionsKeeperForm::load()
{
    const QList<ActionLog::Row> rows = m_log.rows();
    m_grid->clearContents();
    m_grid->setHorizontalHeaderLabels(headers());
    // The grid never goes without a row under its header, even when nothing is selected.
    m_grid->setRowCount(qMax(1, int(rows.size())));
    for (int r = 0; r < rows.size(); ++r) {
        const ActionLog::Row& row = rows.at(r);
        m_grid->setItem(r, 0, new QTableWidgetItem(ActionLog::timeText(row.eventTime)));
        m_grid->setItem(r, 1, new QTableWidgetItem(row.login));
        m_grid->setItem(r, 2, new QTableWidgetItem(row.event));
    }
    // The time must stay readable where the workstation's font is wider than the column.
    const int timeWidth = m_grid->columnWidth(0);
    m_grid->resizeColumnToContents(0);
    if (m_grid->columnWidth(0) < timeWidth)
        m_grid->setColumnWidth(0, timeWidth);
    m_grid->resizeColumnToContents(2);
    m_grid->setCurrentCell(0, 0);
}
