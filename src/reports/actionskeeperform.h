#pragma once

#include "reports/actionlog.h"

#include <QDialog>

class ActionLogModel;
class FilterForm;
class QTableView;

/// "Мониторинг действий": the event log, newest first, whole or filtered through
/// "Задать фильтр". Every showing starts again from the whole log.
class ActionsKeeperForm : public QDialog
{
    Q_OBJECT
public:
    explicit ActionsKeeperForm(QWidget* parent = nullptr);

    FilterForm* filterForm() const { return m_filter; }

public Q_SLOTS:
    /// Asks for a period and a login; applied, they select the rows shown.
    void setFilterClicked();
    /// Shows the whole log again.
    void deleteFilterClicked();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    /// Widens "Действие" to the longest event among the rows given.
    void fitEventColumn(int first, int last);
    void applyEventWidth();
    void keepHeadersInView();

    ActionLog m_log;
    ActionLogModel* m_model;
    QTableView* m_grid;
    FilterForm* m_filter;
    int m_eventWidth = 0; // the longest event read since the last load
};
