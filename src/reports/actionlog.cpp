#include "reports/actionlog.h"

#include "foundation/textorder.h"
#include "platform/database/database.h"

#include <QLocale>

namespace {

QString wholeLog()
{
    return QStringLiteral("SELECT * FROM Log");
}

// The workstation's long time format without a time zone: the log keeps local times only.
QString longTimeFormat()
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

} // namespace

ActionLog::ActionLog() : m_sql(wholeLog()) {}

void ActionLog::removeFilter()
{
    m_sql = wholeLog();
    m_params.clear();
    m_filtered = false;
}

void ActionLog::setFilter(const QDate& firstDay, const QDate& lastDay, const QString& loginPart)
{
    m_sql = QStringLiteral("SELECT * FROM Log WHERE DateValue(EventTime)>=DateValue(:BeginDate) "
                           "AND DateValue(EventTime)<=DateValue(:EndDate)");
    m_params = {{QStringLiteral("BeginDate"), firstDay}, {QStringLiteral("EndDate"), lastDay}};
    if (!loginPart.isEmpty()) {
        m_sql += QStringLiteral(" AND Login LIKE :Login");
        m_params.append({QStringLiteral("Login"), QString(QLatin1Char('%') + loginPart + QLatin1Char('%'))});
    }
    m_filtered = true;
}

QList<ActionLog::Row> ActionLog::rows() const
{
    Query query = Database::instance().open(m_sql + QStringLiteral(" ORDER BY EventTime DESC"), m_params);
    QList<Row> result;
    result.reserve(query.recordCount());
    for (; !query.eof(); query.next())
        result.append({query.dateTime(QStringLiteral("EventTime")), query.text(QStringLiteral("Login")),
                       query.text(QStringLiteral("Event"))});
    return result;
}

ActionLog::Period ActionLog::period(const QDate& today)
{
    auto& db = Database::instance();
    const QDate first = db.open(QStringLiteral("SELECT Min(EventTime) AS EventTime FROM Log"))
                            .date(QStringLiteral("EventTime"));
    const QDate last = db.open(QStringLiteral("SELECT Max(EventTime) AS EventTime FROM Log"))
                           .date(QStringLiteral("EventTime"));
    // An empty log has no days of its own; the calendars then stand at today.
    return {first.isValid() ? first : today, last.isValid() ? last : today};
}

QStringList ActionLog::logins()
{
    QStringList result;
    for (Query query = Database::instance().open(QStringLiteral("SELECT Login FROM Users")); !query.eof();
         query.next())
        result.append(query.text(QStringLiteral("Login")));
    TextOrder::sort(result);
    return result;
}

QString ActionLog::timeText(const QDateTime& time)
{
    if (!time.isValid())
        return {};
    const QLocale locale;
    return locale.toString(time.date(), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(time.time(), longTimeFormat());
}
