#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

/// A buffered result: every row is read when the statement runs, so the record count is exact
/// at once and any number of results may be open together. A new result stands on its first
/// record. Fields are found by name without regard to letter case; a null field, or any read
/// on an empty result or past the end, gives empty text, 0 or false.
class Query
{
public:
    Query() = default;
    Query(QStringList columns, QList<QVariantList> rows);

    int recordCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool eof() const { return m_pos >= m_rows.size(); }
    void first() { m_pos = 0; }
    void next() { ++m_pos; }
    void last() { m_pos = m_rows.isEmpty() ? 0 : m_rows.size() - 1; }
    int position() const { return int(m_pos); }

    bool hasField(const QString& name) const;
    QVariant value(const QString& name) const;
    QString text(const QString& name) const;
    int integer(const QString& name) const;
    bool boolean(const QString& name) const;
    QDate date(const QString& name) const;
    QTime time(const QString& name) const;
    QDateTime dateTime(const QString& name) const;

    const QStringList& columns() const { return m_columns; }

private:
    QStringList m_columns;
    QHash<QString, int> m_index; // case-folded column name -> column
    QList<QVariantList> m_rows;
    qsizetype m_pos = 0;
};
