/*
 * Reads and writes interpretation scales and their ranges through the shared Database, and
 * computes a scale's value for one test session. The Scales functions list the scales of a test,
 * give their names and delete them. ScaleEditor loads one scale into public name, formula and rows
 * fields and lets the grid grow or shrink the rows, queuing the IDs of removed stored rows. On
 * save it checks everything before writing the scale and its ranges in one transaction.
 * sessionValue rewrites the formula's question numbers into points and hands the result to
 * Formula.
 */
#include "scales/scales.h"
#include "foundation/eventlog.h"
#include "foundation/namelength.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"
#include "scales/formula/formula.h"

#include <algorithm>
#include <cmath>

namespace {

// The ID of the test's scale with exactly this name; save treats 0 as no such scale.
int scaleId(int testId, const QString& name)
{
    return Database::instance()
        .open(QStringLiteral("SELECT ID FROM ScaleList WHERE Name=:Name and Test_ID=:Test_ID"),
              {{QStringLiteral("Name"), name}, {QStringLiteral("Test_ID"), testId}})
        .integer(QStringLiteral("ID"));
}

// Surrounding spaces are allowed; text that does not fit an int or holds other characters fails.
bool isInteger(const QString& text)
{
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// The scale's formula with each question number that the session could have asked replaced by the
// points gained on it; numbers past the session's questions stay numbers.
QString sessionExpression(const QString& formula, const QList<qint64>& points, int questionsCount)
{
    // Only '+' separates operands, so an operand holding another operator, a space or a leading
    // zero is left as written. Example: formula 1+2+4+7, points {3, -2}, questionsCount 5 gives
    // 3+(-2)+0+7.
    QStringList operands = formula.split(QLatin1Char('+'));
    for (QString& operand : operands) {
        if (operand.isEmpty() || operand.front() == QLatin1Char('0'))
            continue;
        bool digitsOnly = true;
        for (const QChar c : operand)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digitsOnly)
            continue;
        bool ok = false;
        const qint64 question = operand.toLongLong(&ok);
        if (!ok || question < 1 || question > questionsCount)
            continue;
        // Questions the session could ask but has no points for count as 0.
        const qint64 value = question <= points.size() ? points.at(question - 1) : 0;
        // A negative value in parentheses, or it would read as two operators in a row.
        operand = value < 0 ? QStringLiteral("(%1)").arg(value) : QString::number(value);
    }
    return operands.join(QLatin1Char('+'));
}

} // namespace

std::optional<qint64> Scales::sessionValue(const QString& formulaText, const QList<qint64>& points,
                                           int questionsCount)
{
    Formula formula;
    formula.setText(sessionExpression(formulaText, points, questionsCount));
    if (formula.mistakeCode() != Formula::NoMistake || formula.isBoolean())
        return std::nullopt;
    // Truncation goes toward zero: 7.9 gives 7 and -7.9 gives -7.
    const long double value = std::trunc(formula.floatResult());
    // A result outside the integers shown is as unusable as an error.
    if (!std::isfinite(value) || value < -9.2e18L || value > 9.2e18L)
        return std::nullopt;
    return static_cast<qint64>(value);
}

QList<ScaleEntry> Scales::list(int testId)
{
    Query q = Database::instance().open(QStringLiteral("SELECT ID, Name FROM ScaleList where Test_ID=:Test_ID"),
                                        {{QStringLiteral("Test_ID"), testId}});
    QList<ScaleEntry> out;
    for (; !q.eof(); q.next())
        out.append(ScaleEntry{q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Name"))});
    // A stable sort keeps the database order for names that TextOrder treats as equal.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScaleEntry& a, const ScaleEntry& b) { return TextOrder::lessThan(a.name, b.name); });
    return out;
}

QStringList Scales::names(int testId)
{
    QStringList out;
    for (const ScaleEntry& scale : list(testId))
        out << scale.name;
    return out;
}

bool Scales::remove(const ScaleEntry& scale)
{
    // Nothing is touched when the user declines.
    if (!Messages::confirm(QStringLiteral("Подтверждение удаления"), QStringLiteral("Вы действительно хотите удалить шкалу?")))
        return false;
    Database& db = Database::instance();
    Transaction transaction(db);
    // Ranges are deleted before the scale row they point to by ScaleList_ID.
    db.execute(QStringLiteral("DELETE FROM Scale WHERE ScaleList_ID=:ID"), {{QStringLiteral("ID"), scale.id}});
    db.execute(QStringLiteral("DELETE FROM ScaleList WHERE ID=:ID"), {{QStringLiteral("ID"), scale.id}});
    // The log entry is written inside the transaction, before commit.
    saveToLog(QStringLiteral("Удаление шкалы ") + scale.name);
    transaction.commit();
    return true;
}

QString ScaleEditor::emptyFieldsMessage()
{
    return QStringLiteral("Пустые поля недопустимы!");
}

QString ScaleEditor::duplicateNameMessage()
{
    return QStringLiteral("Шкала с данным наименованием уже существует.");
}

void ScaleEditor::clear()
{
    // The single starting row has ID 0, lower bound 0 and no text; prepareEdit relies on its empty
    // text.
    rows = {RangeRow{0, QStringLiteral("0"), QString(), QString()}};
    m_removal.clear();
    name.clear();
    formula.clear();
    m_scaleListId = 0;
}

void ScaleEditor::prepareCreate(int testId)
{
    m_mode = Mode::Create;
    m_testId = testId;
    clear();
}

void ScaleEditor::prepareEdit(int testId, int scaleListId)
{
    m_mode = Mode::Edit;
    m_testId = testId;
    clear();
    Database& db = Database::instance();
    const Query scale = db.open(QStringLiteral("SELECT ID, Name, Formula FROM ScaleList WHERE ID=:ID AND Test_ID=:Test_ID"),
                                {{QStringLiteral("ID"), scaleListId}, {QStringLiteral("Test_ID"), testId}});
    // The ranges below are read for the ID the query actually found for this test.
    m_scaleListId = scale.integer(QStringLiteral("ID"));
    name = scale.text(QStringLiteral("Name"));
    formula = scale.text(QStringLiteral("Formula"));
    Query ranges = db.open(QStringLiteral("SELECT * FROM Scale WHERE ScaleList_ID=:ScaleList_ID ORDER BY FromValue"),
                           {{QStringLiteral("ScaleList_ID"), m_scaleListId}});
    for (; !ranges.eof(); ranges.next()) {
        // AddScale: the first stored range fills the prepared empty row.
        if (!rows.last().text.isEmpty())
            rows.append(RangeRow{});
        rows.last() = RangeRow{ranges.integer(QStringLiteral("ID")), ranges.text(QStringLiteral("FromValue")),
                               ranges.text(QStringLiteral("ToValue")), ranges.text(QStringLiteral("ResultText"))};
    }
}

bool ScaleEditor::addRowIfComplete()
{
    RangeRow& last = rows.last();
    // The result text is checked as is while the bounds are checked trimmed; a partial row adds
    // nothing.
    if (last.from.trimmed().isEmpty() || last.to.trimmed().isEmpty() || last.text.isEmpty())
        return false;
    // Non-numeric bounds read as 0 here. Example: from 5, to 3 lifts to up to 5 and appends a row
    // starting at 6; from 0, to 9 appends one starting at 10.
    const int from = last.from.trimmed().toInt();
    int to = last.to.trimmed().toInt();
    if (to < from) {
        to = from;
        last.to = QString::number(to);
    }
    rows.append(RangeRow{0, QString::number(to + 1), QString(), QString()});
    return true;
}

bool ScaleEditor::removeRow(int row)
{
    // At least one row always stays, and an out-of-range index changes nothing.
    if (rows.size() < 2 || row < 0 || row >= rows.size())
        return false;
    // A stored row's ID is queued so that save deletes it; unsaved rows with ID 0 just disappear.
    if (rows[row].id != 0)
        m_removal.append(rows[row].id);
    rows.removeAt(row);
    return true;
}

bool ScaleEditor::save()
{
    // The name is checked, stored and logged in the one form the database keeps names in.
    name = TextOrder::normalized(name);
    // A scale without a name cannot be told apart in the list or in a protocol.
    if (name.trimmed().isEmpty()) {
        Messages::show(QStringLiteral("Сообщение"), emptyFieldsMessage(), MessageIcon::Warning);
        return false;
    }
    if (!NameLength::check(name, QStringLiteral("Наименование шкалы")))
        return false;
    // Ranges without a text are dropped, but one range always stays.
    for (int r = int(rows.size()) - 1; r >= 0 && rows.size() > 1; --r) {
        if (!rows[r].text.isEmpty())
            continue;
        // Stored rows dropped here are queued for deletion like those removed in the grid.
        if (rows[r].id != 0)
            m_removal.append(rows[r].id);
        rows.removeAt(r);
    }
    if (rows.size() == 1 && rows.first().text.isEmpty()) {
        Messages::show(QStringLiteral("Сообщение"), emptyFieldsMessage(), MessageIcon::Warning);
        return false;
    }

    Formula check;
    check.setText(formula);
    if (check.mistakeCode() != 0) {
        Messages::show(QStringLiteral("Ошибка"),
                       Formula::messageFor(check.mistakeCode()) + QStringLiteral("\nМесто ошибки - | ") +
                           formula.left(check.mistakePosition()) + QStringLiteral(" |"),
                       MessageIcon::Error);
        return false;
    }

    // Every remaining row needs both bounds as integers and a text; one bad row stops the save
    // with the empty-fields message.
    for (const RangeRow& row : std::as_const(rows)) {
        if (row.from.trimmed().isEmpty() || row.to.trimmed().isEmpty() || row.text.isEmpty() ||
            !isInteger(row.from) || !isInteger(row.to)) {
            Messages::show(QStringLiteral("Сообщение"), emptyFieldsMessage(), MessageIcon::Warning);
            return false;
        }
    }

    Database& db = Database::instance();
    const int existing = scaleId(m_testId, name);
    // In Create mode any scale with this name clashes; in Edit mode only one with a different ID
    // does, so keeping the scale's own name is allowed.
    if (existing != 0 && (m_mode == Mode::Create || existing != m_scaleListId)) {
        Messages::show(QStringLiteral("Сообщение"), duplicateNameMessage(), MessageIcon::Information);
        return false;
    }

    // The scale and its ranges land together or not at all.
    Transaction transaction(db);
    if (m_mode == Mode::Create) {
        db.execute(QStringLiteral("INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES (:Test_ID, :Name, :Formula)"),
                   {{QStringLiteral("Test_ID"), m_testId}, {QStringLiteral("Name"), name},
                    {QStringLiteral("Formula"), formula}});
        saveToLog(QStringLiteral("Создание шкалы ") + name);
        // The new scale's ID is read back by the name the check above found unused in this test,
        // and serves as ScaleList_ID for the ranges below.
        m_scaleListId = scaleId(m_testId, name);
    } else {
        db.execute(QStringLiteral("UPDATE ScaleList SET Name=:Name, Formula=:Formula WHERE ID=:ScaleList_ID"),
                   {{QStringLiteral("Name"), name}, {QStringLiteral("Formula"), formula},
                    {QStringLiteral("ScaleList_ID"), m_scaleListId}});
        saveToLog(QStringLiteral("Редактирование шкалы ") + name);
        // Queued removals are applied only in Edit mode, after the scale row is updated.
        for (int id : std::as_const(m_removal))
            db.execute(QStringLiteral("DELETE FROM Scale WHERE ID=:ID"), {{QStringLiteral("ID"), id}});
    }
    for (const RangeRow& row : std::as_const(rows)) {
        const Params values = {{QStringLiteral("FromValue"), row.from.trimmed().toInt()},
                               {QStringLiteral("ToValue"), row.to.trimmed().toInt()},
                               {QStringLiteral("ResultText"), row.text}};
        // Rows with a stored ID are updated in place and new ones are inserted under
        // m_scaleListId; bounds are written as trimmed integers.
        if (row.id != 0) {
            Params update = values;
            update.append({QStringLiteral("ID"), row.id});
            db.execute(QStringLiteral("UPDATE Scale SET FromValue=:FromValue, ToValue=:ToValue, ResultText=:ResultText\n"
                                      "WHERE ID=:ID"),
                       update);
        } else {
            Params insert = values;
            insert.append({QStringLiteral("ScaleList_ID"), m_scaleListId});
            db.execute(QStringLiteral("INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText)\n"
                                      "VALUES (:ScaleList_ID, :FromValue, :ToValue, :ResultText)"),
                       insert);
        }
    }
    transaction.commit();
    return true;
}
