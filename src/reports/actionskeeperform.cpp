/*
 * This file builds the action monitoring dialog: a read-only grid over an ActionLogModel fed from
 * m_log, with buttons to set or remove a filter. Every show made by the program removes the filter
 * and reloads. An accepted FilterForm sets the filter and reloads. load() refills the model and
 * then sizes the columns. The "Действие" column is as wide as the largest of three widths: the
 * widest event since the last load, which grows as fetched rows arrive through rowsInserted; its
 * header's hint; and the viewport space the first two columns leave. A viewport resize applies
 * this width again.
 */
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

#include <algorithm>

namespace {

// The starting width of the time and login columns; load() may widen the time column but never
// makes it narrower than this.
constexpr int fixedColumnWidth = 125;

// A text cut short by its column shows whole as the cell's tooltip.
class ElidedTextTipDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Returning true consumes the event. The tip appears only when the text's advance is wider
    // than the style's text area. Otherwise the tip is hidden, so a tip from another cell does not
    // linger over this one.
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
    // Removes the context-help button and adds a maximize button.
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
    // With the scroll bar always shown, the viewport width that applyEventWidth() reads does not
    // change when fetched rows first overflow the grid.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(1);
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = m_grid->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // "Действие" is as wide as its longest event, at least the width left over: a long event is
    // read whole by scrolling sideways. Events read later while scrolling widen it as they come.
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitEventColumn(first, last); });
    // The viewport's resize events reach eventFilter(), which fits the event column to the new
    // width.
    m_grid->viewport()->installEventFilter(this);
    // Sets a first minimum from the initial column widths, before any rows are loaded.
    keepHeadersInView();

    auto* setFilter = new QPushButton(QStringLiteral("Задать фильтр"), this);
    setFilter->setObjectName(QStringLiteral("SetFilterBtn"));
    auto* deleteFilter = new QPushButton(QStringLiteral("Удалить фильтр"), this);
    deleteFilter->setObjectName(QStringLiteral("DeleteFilterBtn"));
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    // No button becomes the dialog's default, so pressing Enter in the grid neither applies a
    // filter nor closes the window.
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

    // The filter dialog is built once and reused; prepare() refills it before each exec().
    m_filter = new FilterForm(this);
}

void ActionsKeeperForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimized window;
    // they keep the rows and filter already shown.
    if (event->spontaneous())
        return;
    deleteFilterClicked();
}

void ActionsKeeperForm::setFilterClicked()
{
    const ActionLog::Period period = ActionLog::period(Clock::currentDate());
    m_filter->prepare(period.first, period.last, ActionLog::logins());
    // On cancel the current selection and its rows stay as they were; focus returns to the grid in
    // both cases.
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
    // The model rethrows read errors, so when a load fails none of the column sizing below runs.
    m_model->load(m_log);
    // The time must stay readable where the workstation's font is wider than the column.
    m_grid->resizeColumnToContents(0);
    // For example, a content width of 110 goes back up to 125, while 140 is kept.
    if (m_grid->columnWidth(0) < fixedColumnWidth)
        m_grid->setColumnWidth(0, fixedColumnWidth);
    // Cleared so that a selection with shorter events can make the column narrower again.
    m_eventWidth = 0;
    // rowCount() is at least 1, so the range is never empty; the placeholder row gives only a
    // small hint.
    fitEventColumn(0, m_model->rowCount() - 1);
    keepHeadersInView();
    m_grid->setCurrentIndex(m_model->index(0, 0));
}

void ActionsKeeperForm::fitEventColumn(int first, int last)
{
    // One style option serves every row; the delegate's sizeHint fills in each index's own text.
    QStyleOptionViewItem option;
    option.initFrom(m_grid);
    option.font = m_grid->font();
    const QAbstractItemDelegate* delegate = m_grid->itemDelegate();
    for (int row = first; row <= last; ++row)
        m_eventWidth = qMax(m_eventWidth, delegate->sizeHint(option, m_model->index(row, 2)).width());
    applyEventWidth();
}

void ActionsKeeperForm::applyEventWidth()
{
    // For example, a viewport 600 wide with both first columns at 125 leaves 350 for the event
    // column.
    const int leftOver = m_grid->viewport()->width() - m_grid->columnWidth(0) - m_grid->columnWidth(1);
    const int header = m_grid->horizontalHeader()->sectionSizeHint(2);
    m_grid->setColumnWidth(2, std::max({m_eventWidth, header, leftOver}));
}

bool ActionsKeeperForm::eventFilter(QObject* watched, QEvent* event)
{
    // A wider window leaves no gap after the last column.
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        applyEventWidth();
    // The resize is only observed, never consumed, so the viewport still handles it.
    return QDialog::eventFilter(watched, event);
}

void ActionsKeeperForm::keepHeadersInView()
{
    // The window cannot be made so narrow that the start of the last column leaves the grid.
    const QHeaderView* header = m_grid->horizontalHeader();
    // The last column counts as the wider of its header's hint and the default section size.
    const int last = qMax(header->sectionSizeHint(2), header->defaultSectionSize());
    const int columns = m_grid->columnWidth(0) + m_grid->columnWidth(1) + last;
    // For example, columns of 125, 125 and 100, a 17-wide scroll bar and a frame of 1 give a
    // minimum of 350 + 17 + 2 = 369.
    m_grid->setMinimumWidth(columns + m_grid->verticalScrollBar()->sizeHint().width() +
                            2 * m_grid->frameWidth());
}
