/*
 * Runs SQL through QtSql on the connection registered under connectionName, keeping one prepared
 * QSqlQuery per SQL text in m_kept so that a repeated text skips preparing. run() finds or
 * prepares the kept query, binds the parameters as stored() converts them, sets to null any
 * placeholder left out since the last run, executes, and picks up a returned row ID; open() and
 * execute() build on it and finish the query so it can run again. forEach() and the unprepared
 * calls use a fresh query each time instead. Failures become the engine's DatabaseError through
 * Rules::failure, and new-row IDs are written into the int given to the constructor.
 */
#include "platform/database/qtsqlstatements.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace {

// Texts built from values would pile up; the program's fixed ones are far fewer.
constexpr qsizetype maxKeptStatements = 256;

QSqlDatabase connection()
{
    return QSqlDatabase::database(QtSqlStatements::connectionName, false);
}

// Appends the remaining rows of q to result, cells in column order; with oneRowOnly it reads at
// most one row, clearing result first only when a row is there.
void readRows(QSqlQuery& q, Query& result, bool oneRowOnly = false)
{
    const int columnCount = int(result.columns().size());
    while (q.next()) {
        if (oneRowOnly)
            result.clearRecords();
        for (int i = 0; i < columnCount; ++i)
            result.appendValue(q.value(i));
        result.endRecord();
        if (oneRowOnly)
            return;
    }
}

QStringList columnsOf(const QSqlQuery& q)
{
    QStringList columns;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    return columns;
}

// Accepts names with or without the colon: "id" and ":id" both become ":id".
QString placeholderOf(const QString& name)
{
    return name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
}

} // namespace

struct QtSqlStatements::Kept
{
    QSqlQuery query;
    QStringList bound;      // placeholders bound the last time
    bool returnsId = false; // the statement hands back the new row's ID
};

QtSqlStatements::QtSqlStatements(Rules rules, int& lastInsertId)
    : m_rules(std::move(rules)), m_lastInsertId(lastInsertId)
{
}

QtSqlStatements::~QtSqlStatements() = default;

void QtSqlStatements::closeConnection()
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = connection();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

QString QtSqlStatements::engineText(const QSqlError& e)
{
    QString db = e.databaseText().trimmed();
    // The server driver appends the SQLSTATE in brackets, empty when the line itself failed.
    if (db.endsWith(QLatin1String("()")))
        db = db.chopped(2).trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// Dates and times are bound as fixed ISO-style text, so the stored form does not depend on the
// driver's own conversion; booleans become 1 or 0 only under booleansAsNumbers.
QVariant QtSqlStatements::stored(const QVariant& v) const
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        if (m_rules.booleansAsNumbers)
            return v.toBool() ? 1 : 0;
        return v;
    default:
        return v;
    }
}

void QtSqlStatements::clear()
{
    m_kept.clear();
}

QSqlQuery& QtSqlStatements::run(const QString& sql, const Params& params)
{
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) {
        // At the limit the whole cache is dropped, not just the oldest entry.
        if (m_kept.size() >= maxKeptStatements)
            m_kept.clear();
        QSqlQuery q(connection());
        q.setForwardOnly(true);
        // idReturningForm is asked only when a text is first prepared; a non-empty form is what
        // gets prepared, and it marks the statement as returning an ID.
        const QString form = m_rules.idReturningForm ? m_rules.idReturningForm(sql) : QString();
        if (!q.prepare(form.isEmpty() ? sql : form))
            throw m_rules.failure(q.lastError());
        // Keyed by the caller's text, not the prepared form, so the next lookup with the same text
        // finds it.
        it = m_kept.insert(sql, std::make_shared<Kept>(Kept{std::move(q), {}, !form.isEmpty()}));
    }
    Kept& kept = **it;
    QSqlQuery& q = kept.query;
    QStringList bound;
    for (const auto& [name, value] : params) {
        const QString placeholder = placeholderOf(name);
        q.bindValue(placeholder, stored(value));
        bound << placeholder;
    }
    // A kept query keeps its values too: a placeholder left out is null, not last time's value.
    for (const QString& placeholder : std::as_const(kept.bound))
        if (!bound.contains(placeholder))
            q.bindValue(placeholder, QVariant());
    kept.bound = bound;
    if (!q.exec()) {
        const DatabaseError error = m_rules.failure(q.lastError());
        // Finishing before the throw leaves the kept query inactive, so the next run of this text
        // starts clean.
        q.finish();
        throw error;
    }
    // The returned ID is the first column of the first row.
    if (kept.returnsId && q.next())
        m_lastInsertId = q.value(0).toInt();
    return q;
}

Query QtSqlStatements::open(const QString& sql, const Params& params)
{
    QSqlQuery& q = run(sql, params);
    Query result(columnsOf(q));
    readRows(q, result);
    // An error met while reading rows still throws, after finish() has released the query.
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid())
        throw m_rules.failure(error);
    return result;
}

void QtSqlStatements::forEach(const QString& sql, const Params& params,
                              const std::function<void(const Query&)>& visit)
{
    QSqlQuery q(connection());
    // Forward-only lets the driver hand rows over as next() asks for them.
    q.setForwardOnly(m_rules.rowsOneByOne);
    if (!q.prepare(sql))
        throw m_rules.failure(q.lastError());
    for (const auto& [name, value] : params)
        q.bindValue(placeholderOf(name), stored(value));
    if (!q.exec())
        throw m_rules.failure(q.lastError());
    Query row(columnsOf(q));
    // Each pass reads one row into row, hands it to visit and empties it; a pass that finds no row
    // leaves it empty and ends the loop.
    while (true) {
        readRows(q, row, true);
        if (row.isEmpty())
            break;
        visit(row);
        row.clearRecords();
    }
    if (const QSqlError error = q.lastError(); error.isValid())
        throw m_rules.failure(error);
}

int QtSqlStatements::execute(const QString& sql, const Params& params)
{
    QSqlQuery& q = run(sql, params);
    // Read before finish(), which releases the result.
    const int affected = q.numRowsAffected();
    // Where the driver reports an ID, it overwrites one that run() took from a returned row.
    if (m_rules.driverKnowsInsertId) {
        if (const QVariant id = q.lastInsertId(); id.isValid())
            m_lastInsertId = id.toInt();
    }
    q.finish();
    return affected;
}

Query QtSqlStatements::openUnprepared(const QString& sql)
{
    QSqlQuery q(connection());
    if (!q.exec(sql))
        throw m_rules.failure(q.lastError());
    Query result(columnsOf(q));
    readRows(q, result);
    return result;
}

void QtSqlStatements::executeUnprepared(const QString& sql)
{
    QSqlQuery q(connection());
    if (!q.exec(sql))
        throw m_rules.failure(q.lastError());
}
