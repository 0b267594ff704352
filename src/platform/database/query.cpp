#include "platform/database/query.h"

Query::Query(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // The first of two same-named columns wins, as a by-name lookup on a row does.
        const QString key = m_columns.at(i).toCaseFolded();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

bool Query::hasField(const QString& name) const
{
    return m_index.contains(name.toCaseFolded());
}

QVariant Query::value(const QString& name) const
{
    const auto it = m_index.constFind(name.toCaseFolded());
    if (it == m_index.constEnd() || m_pos < 0 || m_pos >= m_rows.size())
        return {};
    return m_rows.at(m_pos).value(*it);
}

QString Query::text(const QString& name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

int Query::integer(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return 0;
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        return i;
    // Text columns holding digits read as numbers; anything else is 0.
    return v.toString().trimmed().toInt();
}

bool Query::boolean(const QString& name) const
{
    const QVariant v = value(name);
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toInt() != 0;
    }
    return v.toLongLong() != 0;
}

QDate Query::date(const QString& name) const
{
    return dateTime(name).date();
}

QTime Query::time(const QString& name) const
{
    const QString s = text(name);
    if (s.isEmpty())
        return {};
    // A time of day is stored alone, a date-time as "date time".
    if (s.size() <= 8) {
        QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
        return t.isValid() ? t : QTime::fromString(s, QStringLiteral("H:mm:ss"));
    }
    return dateTime(name).time();
}

QDateTime Query::dateTime(const QString& name) const
{
    const QString s = text(name);
    if (s.isEmpty())
        return {};
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (dt.isValid())
        return dt;
    dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt;
    const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    const QTime t = QTime::fromString(s, QStringLiteral("HH:mm:ss"));
    if (t.isValid())
        return QDateTime(QDate(1899, 12, 30), t); // a time alone counts from day zero
    return {};
}
