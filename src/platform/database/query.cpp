/*
 * Holds a result as a flat list of fixed-size cells, one record after another, with the bytes of
 * every text and blob copied into one string and found by offset and size. The append methods fill
 * it in column order and endRecord() counts each record; readers find a column by name, take the
 * cell of the current record, and only then turn it into a QString, QVariant, number, boolean or
 * date. A read out of range or of an unknown column gets a null cell pointer, which each converter
 * turns into an empty value.
 */
#include "platform/database/query.h"

#include <QLocale>
#include <limits>

Query::Query(QStringList columns) : m_columns(std::move(columns)) {}

void Query::appendNull()
{
    m_cells.append(Cell{});
}

void Query::appendInteger(qint64 value)
{
    Cell c;
    c.type = Cell::Integer;
    c.integer = value;
    m_cells.append(c);
}

void Query::appendReal(double value)
{
    Cell c;
    c.type = Cell::Real;
    c.real = value;
    m_cells.append(c);
}

void Query::appendBytes(Cell::Type type, const char* data, qsizetype size)
{
    Cell c;
    c.type = type;
    c.size = qint32(size);
    // The offset is where the bytes begin before they are appended: after "ab" and then "cde", the
    // second cell has offset 2 and size 3.
    c.offset = qint64(m_bytes.size());
    m_bytes.append(data, size_t(size));
    m_cells.append(c);
}

void Query::appendText(const char* utf8, qsizetype size)
{
    appendBytes(Cell::Text, utf8, size);
}

void Query::appendBlob(const char* bytes, qsizetype size)
{
    appendBytes(Cell::Blob, bytes, size);
}

// Booleans and all integer types become Integer cells (true is 1), floating types Real, byte
// arrays Blob; anything else, dates included, is kept as the UTF-8 text of toString().
void Query::appendValue(const QVariant& value)
{
    if (value.isNull()) {
        appendNull();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        appendInteger(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        appendReal(value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        appendBlob(bytes.constData(), bytes.size());
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        appendText(utf8.constData(), utf8.size());
        break;
    }
    }
}

int Query::columnIndex(const QString& name) const
{
    // A handful of columns: a scan costs less than folding the name for a hash. The first of
    // two same-named columns wins, as a by-name lookup on a row does.
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const QString& column = m_columns.at(i);
        // Comparing sizes first skips the case-folding compare for most columns.
        if (column.size() == name.size() && column.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const Query::Cell* Query::cell(int record, int column) const
{
    // Also catches the -1 that columnIndex() gives for an unknown name.
    if (record < 0 || record >= m_rows || column < 0 || column >= m_columns.size())
        return nullptr;
    // With 3 columns, record 2, column 1 is cell 2 * 3 + 1 = 7.
    return &m_cells.at(qsizetype(record) * m_columns.size() + column);
}

const Query::Cell* Query::current(const QString& name) const
{
    return cell(m_pos, columnIndex(name));
}

QString Query::cellText(const Cell* c) const
{
    if (!c)
        return {};
    switch (c->type) {
    case Cell::Text:
    case Cell::Blob:
        // A blob read as text is decoded as UTF-8.
        return QString::fromUtf8(m_bytes.data() + c->offset, c->size);
    case Cell::Integer:
        return QString::number(c->integer);
    case Cell::Real:
        // The shortest form that reads back the same double, so 0.1 gives "0.1".
        return QString::number(c->real, 'g', QLocale::FloatingPointShortest);
    default:
        return {};
    }
}

QVariant Query::variant(const Cell* c) const
{
    if (!c)
        return {};
    switch (c->type) {
    case Cell::Integer:
        return QVariant(qlonglong(c->integer));
    case Cell::Real:
        return QVariant(c->real);
    case Cell::Text:
        return QVariant(cellText(c));
    case Cell::Blob:
        return QVariant(QByteArray(m_bytes.data() + c->offset, c->size));
    default:
        return {};
    }
}

QString Query::textAt(int record, int column) const
{
    return cellText(cell(record, column));
}

bool Query::hasField(const QString& name) const
{
    return columnIndex(name) >= 0;
}

QVariant Query::value(const QString& name) const
{
    return variant(current(name));
}

QString Query::text(const QString& name) const
{
    return cellText(current(name));
}

int Query::integer(const QString& name) const
{
    const Cell* c = current(name);
    if (!c || c->type == Cell::Null)
        return 0;
    // An Integer cell within int range is returned directly; other cells go through QVariant's
    // conversion, and then the text as a last try.
    if (c->type == Cell::Integer && c->integer >= std::numeric_limits<int>::min() &&
        c->integer <= std::numeric_limits<int>::max())
        return int(c->integer);
    const QVariant v = variant(c);
    bool ok = false;
    const int i = v.toInt(&ok);
    if (ok)
        return i;
    // Text columns holding digits read as numbers; anything else is 0.
    return v.toString().trimmed().toInt();
}

bool Query::boolean(const QString& name) const
{
    const Cell* c = current(name);
    if (!c || c->type == Cell::Null)
        return false;
    if (c->type == Cell::Integer)
        return c->integer != 0;
    if (c->type == Cell::Text) {
        const QString s = cellText(c).trimmed();
        // "true" in any letter case, or text that reads as a non-zero number, is true; any other
        // text, such as "yes", is false.
        return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s.toInt() != 0;
    }
    return variant(c).toLongLong() != 0;
}

QDate Query::date(const QString& name) const
{
    // Stored dates and date-times begin with the day in ISO form: read as it stands, a day needs no
    // time zone (a date-time in local time looks the zone up, and is invalid on a day the
    // clock skipped).
    const Cell* c = current(name);
    // The fast path reads the day straight from the stored bytes when the text is at least 10
    // characters long.
    if (c && c->type == Cell::Text && c->size >= 10) {
        const char* text = m_bytes.data() + c->offset;
        // Parses count digits starting at from, or gives -1 if any of them is not a digit.
        const auto digits = [text](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i) {
                if (text[i] < '0' || text[i] > '9')
                    return -1;
                value = value * 10 + (text[i] - '0');
            }
            return value;
        };
        const int year = digits(0, 4);
        const int month = digits(5, 2);
        const int day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0 && text[4] == '-' && text[7] == '-' &&
            (c->size == 10 || text[10] == 'T' || text[10] == ' ')) {
            const QDate date(year, month, day);
            if (date.isValid())
                return date;
        }
    }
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
    // Tried in turn: ISO form, date and time separated by a space, the first 10 characters as a
    // date at midnight, and a time alone.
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

void Query::clearRecords()
{
    m_cells.clear();
    m_bytes.clear();
    m_rows = 0;
    // Resetting the position makes a refilled result stand on its first record again.
    m_pos = 0;
}
