#pragma once

#include "reports/actionlog.h"

#include <QAbstractTableModel>

/// The rows of an ActionLog selection for the monitoring grid: "Дата/время", "Логин", "Действие",
/// newest first, read a page at a time as the view scrolls. With no rows it still offers one
/// empty row under the header.
class ActionLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// Rows read from the database at a time.
    static constexpr int pageSize = 200;

    explicit ActionLogModel(QObject* parent = nullptr);

    /// Starts again from the first page of the log's current selection.
    void load(const ActionLog& log);
    /// Rows read so far.
    int loadedRows() const { return m_loaded; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    ActionLog::Page nextPage();

    ActionLog m_log;
    ActionLog::Position m_position;
    QList<ActionLog::Page> m_pages; // each of pageSize rows but the last
    int m_loaded = 0;
};
