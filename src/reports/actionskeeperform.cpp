#include "reports/actionskeeperform.h"

#include "platform/system/clock.h"
#include "reports/actionlogmodel.h"
#include "reports/filterform.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

constexpr int fixedColumnWidth = 125;

// A text cut short by its column shows whole as the cell's tooltip.
class ElidedTextTipDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !view)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QRect textRect = view->style()->subElementRect(QStyle::SE_ItemViewItemText, &opt, view);
        if (!opt.text.isEmpty() && opt.fontMetrics.horizontalAdvance(opt.text) > textRect.width())
            QToolTip::showText(event->globalPos(), opt.text, view->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }
};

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

    m_model = new ActionLogModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    caption->setBuddy(m_grid);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new ElidedTextTipDelegate(m_grid));
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->setWordWrap(false);
    m_grid->setColumnWidth(0, fixedColumnWidth);
    m_grid->setColumnWidth(1, fixedColumnWidth);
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
    // "Действие" takes the width left over, so that its header stays in view however long the
    // events are and however wide the window is; longer events are cut short with a tooltip.
    header->setStretchLastSection(true);
    keepHeadersInView();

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
    m_model->load(m_log);
    // The time must stay readable where the workstation's font is wider than the column.
    m_grid->resizeColumnToContents(0);
    if (m_grid->columnWidth(0) < fixedColumnWidth)
        m_grid->setColumnWidth(0, fixedColumnWidth);
    keepHeadersInView();
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

void ActionsKeeperForm::keepHeadersInView()
{
    // The window cannot be made so narrow that the last header leaves the grid. A stretched
    // last column keeps at least the default width.
    const QHeaderView* header = m_grid->horizontalHeader();
    const int last = qMax(header->sectionSizeHint(2), header->defaultSectionSize());
    const int columns = m_grid->columnWidth(0) + m_grid->columnWidth(1) + last;
    m_grid->setMinimumWidth(columns + m_grid->verticalScrollBar()->sizeHint().width() +
                            2 * m_grid->frameWidth());
}
