#include "reports/actionlog.h"

#include "foundation/textorder.h"
#include "reports/displayformats.h"
#include "platform/database/database.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

QString wholeLog()
{
    return QStringLiteral("SELECT * FROM Log");
}

// The log keeps wall-clock times without a zone; UTC here only keeps a day's start from being moved
// by a daylight-saving gap when the time is written out.
QDateTime midnight(const QDate& day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

// The text matched as it is inside a LIKE pattern escaped with a backslash.
QString likeLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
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
    // A range on the stored time, which its index serves: from the first day's start up to the
    // start of the day after the last day, i.e. whole days whatever the time of day.
    m_sql = QStringLiteral("SELECT * FROM Log WHERE EventTime>=:BeginTime AND EventTime<:EndTime");
    m_params = {{QStringLiteral("BeginTime"), midnight(firstDay)},
                {QStringLiteral("EndTime"), midnight(lastDay.addDays(1))}};
    // Logins are stored in NFC; what was typed may come decomposed.
    const QString login = TextOrder::normalized(loginPart);
    if (!login.isEmpty()) {
        m_sql += QStringLiteral(" AND Login LIKE :Login ESCAPE '\\'");
        m_params.append(
            {QStringLiteral("Login"), QString(QLatin1Char('%') + likeLiteral(login) + QLatin1Char('%'))});
    }
    m_filtered = true;
}

ActionLog::Page ActionLog::nextPage(Position& position, int count) const
{
    if (position.atEnd || count <= 0)
        return {};
    // Each page goes on from the time of the last row read (no row numbers: the log has no key,
    // and rows written meanwhile must not shift the pages), skipping the rows of that time read
    // already.
    QString sql = m_sql;
    QList<std::pair<QString, QVariant>> params = m_params;
    if (!position.lastTime.isEmpty()) {
        sql += m_filtered ? QStringLiteral(" AND EventTime<=:LastTime")
                          : QStringLiteral(" WHERE EventTime<=:LastTime");
        params.append({QStringLiteral("LastTime"), position.lastTime});
    }
    // Events of one second in one fixed order, so that every engine continues a page where it ended.
    sql += QStringLiteral(" ORDER BY EventTime DESC, Event DESC, Login DESC LIMIT :Count OFFSET :Skip");
    params.append({QStringLiteral("Count"), count});
    params.append({QStringLiteral("Skip"), position.sameTime});

    Page page;
    page.m_rows = Database::instance().open(sql, params);
    page.m_eventTime = page.m_rows.columnIndex(QStringLiteral("EventTime"));
    page.m_login = page.m_rows.columnIndex(QStringLiteral("Login"));
    page.m_event = page.m_rows.columnIndex(QStringLiteral("Event"));

    const int rows = page.size();
    position.atEnd = rows < count;
    if (rows > 0) {
        const QString last = page.eventTime(rows - 1);
        int same = 1;
        while (same < rows && page.eventTime(rows - 1 - same) == last)
            ++same;
        position.sameTime = last == position.lastTime ? position.sameTime + same : same;
        position.lastTime = last;
    }
    return page;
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

QString ActionLog::timeText(const QString& storedTime)
{
    const QDate date = QDate::fromString(storedTime.left(10), Qt::ISODate);
    if (!date.isValid())
        return storedTime;
    const QString day = DisplayFormats::shortDate(date);
    const QTime time = QTime::fromString(storedTime.mid(11, 8), QStringLiteral("HH:mm:ss"));
    return time.isValid() ? day + QLatin1Char(' ') + DisplayFormats::longTime(time) : day;
}
