/*
 * Turns dates and times into the workstation's locale text. The long time format is rebuilt on
 * every call by dropping its unquoted time-zone letters.
 */
#include "reports/displayformats.h"

#include <QLocale>

namespace {

QString longTimeFormat()
{
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // Quoted literal text may contain a 't'; toggling on each quote keeps such letters.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    return out.simplified();
}

} // namespace

QString DisplayFormats::shortDate(const QDate& date)
{
    return date.isValid() ? QLocale().toString(date, QLocale::ShortFormat) : QString();
}

QString DisplayFormats::longTime(const QTime& time)
{
    return QLocale().toString(time.isValid() ? time : QTime(0, 0), longTimeFormat());
}
