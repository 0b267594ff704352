#pragma once

#include "platform/database/query.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

/// The event log as the action monitoring window reads it: the current selection (the whole
/// log or a period of days with a part of the login) and its rows, newest first, a page at a time.
class ActionLog
{
public:
    /// Rows read together, newest first. Their texts are made when asked for: a window shows
    /// a few of the rows it holds.
    class Page
    {
    public:
        int size() const { return m_rows.recordCount(); }
        /// As stored: "YYYY-MM-DD HH:MM:SS".
        QString eventTime(int row) const { return m_rows.textAt(row, m_eventTime); }
        QString login(int row) const { return m_rows.textAt(row, m_login); }
        QString event(int row) const { return m_rows.textAt(row, m_event); }

    private:
        friend class ActionLog;
        Query m_rows;
        int m_eventTime = -1;
        int m_login = -1;
        int m_event = -1;
    };

    /// How far the selection has been read: the time of the last row read and how many of the
    /// rows read carry that same time (the next page starts after them).
    struct Position
    {
        QString lastTime;
        int sameTime = 0;
        bool atEnd = false;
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
    /// it anywhere, letter case ignored; "%" and "_" in it are plain characters.
    void setFilter(const QDate& firstDay, const QDate& lastDay, const QString& loginPart);
    bool isFiltered() const { return m_filtered; }

    /// The current selection statement, without its order.
    QString statement() const { return m_sql; }
    /// The next rows of the current selection after position, newest first, at most count;
    /// moves position past them (atEnd once the selection is exhausted).
    Page nextPage(Position& position, int count) const;

    /// The days the filter dialog starts from.
    static Period period(const QDate& today);
    /// Logins of every account, in alphabetical order.
    static QStringList logins();

    /// A stored event time as the workstation writes it: short date and long time.
    static QString timeText(const QString& storedTime);

private:
    QString m_sql;
    QList<std::pair<QString, QVariant>> m_params;
    bool m_filtered = false;
};
