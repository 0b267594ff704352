/*
 * ActionLogModel holds a copy of an ActionLog, a read Position and the pages of rows read so far.
 * load() resets the model and reads the first page. The view then calls fetchMore() as it scrolls,
 * and each call appends the next page. data() finds a row by dividing its index by pageSize, so it
 * relies on every page but the last holding exactly pageSize rows. A failed read marks the
 * position at end and passes the exception on to the caller.
 */
#include "reports/actionlogmodel.h"

ActionLogModel::ActionLogModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_position.atEnd = true; // nothing to read before the first load()
}

// Once atEnd is set here, canFetchMore() reports false until load() clears m_position.
ActionLog::Page ActionLogModel::nextPage()
{
    try {
        return m_log.nextPage(m_position, pageSize);
    } catch (...) {
        // Stop reading rather than fail again on every scroll; loading anew tries again.
        m_position.atEnd = true;
        throw;
    }
}

void ActionLogModel::load(const ActionLog& log)
{
    beginResetModel();
    m_log = log;
    // A default Position has atEnd false and no last time, so reading starts again from the newest
    // row.
    m_position = {};
    m_pages.clear();
    m_loaded = 0;
    try {
        ActionLog::Page page = nextPage();
        m_loaded = page.size();
        // An empty first page is not stored, so m_pages stays empty and rowCount() falls back to
        // the single placeholder row.
        if (m_loaded > 0)
            m_pages.append(std::move(page));
    } catch (...) {
        // The reset must be closed before rethrowing, or the view would stay in the middle of a
        // reset.
        endResetModel();
        throw;
    }
    endResetModel();
}

int ActionLogModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The grid never goes without a row under its header, even when nothing is selected.
    return qMax(1, m_loaded);
}

int ActionLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant ActionLogModel::data(const QModelIndex& index, int role) const
{
    // The placeholder row shown when m_loaded is 0 falls here and shows nothing.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_loaded)
        return {};
    // For example, row 450 is in page 450 / 200 = 2, at row 450 % 200 = 50 within that page.
    const ActionLog::Page& page = m_pages.at(index.row() / pageSize);
    const int row = index.row() % pageSize;
    switch (index.column()) {
    case 0:
        return ActionLog::timeText(page.eventTime(row));
    case 1:
        return page.login(row);
    case 2:
        return page.event(row);
    default:
        return {};
    }
}

QVariant ActionLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return QStringLiteral("Дата/время");
    case 1:
        return QStringLiteral("Логин");
    case 2:
        return QStringLiteral("Действие");
    default:
        return {};
    }
}

bool ActionLogModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_position.atEnd;
}

void ActionLogModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    ActionLog::Page page = nextPage();
    const int rows = page.size();
    // A page with no rows inserts nothing and leaves the row count as it was.
    if (rows == 0)
        return;
    beginInsertRows({}, m_loaded, m_loaded + rows - 1);
    m_pages.append(std::move(page));
    m_loaded += rows;
    endInsertRows();
}
