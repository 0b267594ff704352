#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

/// The event log as the action monitoring window reads it: the current selection (the whole
/// log or a period of days with a part of the login) and its rows, newest first.
class ActionLog
{
public:
    struct Row
    {
        QDateTime eventTime;
        QString login;
        QString event;
    };

    /// The first and the last day of the log; today for both when the log is empty.
    struct Period
    {
        QDate first;
        QDate last;
    };

    /// Starts with the whole log.
    ActionLog();

    /// Back to the whole log.
    void removeFilter();
    /// Events from the first day to the last day, both whole days included; a first day after
    /// the last day selects nothing. A non-empty loginPart keeps the events whose login contains
    /// it anywhere, letter case ignored.
    void setFilter(const QDate& firstDay, const QDate& lastDay, const QString& loginPart);
    bool isFiltered() const { return m_filtered; }

    /// The current selection statement, without its order.
    QString statement() const { return m_sql; }
    /// Runs the current selection, newest event first.
    QList<Row> rows() const;

    /// The days the filter dialog starts from.
    static Period period(const QDate& today);
    /// Logins of every account, in alphabetical order.
    static QStringList logins();

    /// An event time as the workstation writes it: short date and long time.
    static QString timeText(const QDateTime& time);

private:
    QString m_sql;
    QList<std::pair<QString, QVariant>> m_params;
    bool m_filtered = false;
};
