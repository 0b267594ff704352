/*
 * Supplies the text behaviour that registerAll installs on a connection: a collation that compares
 * through one shared Russian-locale QCollator, a case-folding LIKE with an optional ESCAPE, and
 * DateValue, which turns a date text into ISO form. Each function converts its SQLite values to
 * QString and hands its result back through the context.
 */
#include "platform/database/sqlitetext.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QString>
#include <sqlite3.h>

namespace {

const QCollator& collator()
{
    // Secondary strength: "ИИИ" equals "иии", while "е" and "ё" stay apart but sort side by side.
    static const QCollator c = [] {
        QCollator col{QLocale(QLocale::Russian, QLocale::Russia)};
        col.setCaseSensitivity(Qt::CaseInsensitive);
        col.setNumericMode(false);
        col.setIgnorePunctuation(false);
        return col;
    }();
    return c;
}

int collate(void*, int aLen, const void* a, int bLen, const void* b)
{
    // SQLite supplies the lengths, since collation texts are not zero-terminated.
    return SqliteText::compare(static_cast<const char*>(a), aLen, static_cast<const char*>(b), bLen);
}

QString textArg(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    // A NULL value gives a null QString; the byte count keeps the text from being cut at an
    // embedded zero.
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

// Classic wildcard match with backtracking over the last '%'; both sides already case-folded.
bool likeMatch(const QString& pattern, const QString& text, QChar escape, bool hasEscape)
{
    qsizetype p = 0, t = 0;
    qsizetype starP = -1, starT = -1;
    // Trace of pattern a%c against abbc: 'a' matches; '%' sets starP=2, starT=1; 'c' fails on 'b',
    // so p goes back to 2 and t to 2; it fails again and t moves to 3; 'c' matches, the text ends
    // with p=3 at the pattern's end, and the result is true.
    while (t < text.size()) {
        if (p < pattern.size()) {
            const QChar pc = pattern.at(p);
            if (hasEscape && pc == escape) {
                // An escape that ends the pattern escapes nothing: the pattern never matches.
                if (p + 1 == pattern.size())
                    return false;
                if (pattern.at(p + 1) == text.at(t)) {
                    p += 2;
                    ++t;
                    continue;
                }
            } else if (pc == QLatin1Char('%')) {
                starP = ++p;
                starT = t;
                continue;
            } else if (pc == QLatin1Char('_') || pc == text.at(t)) {
                ++p;
                ++t;
                continue;
            }
        }
        // Before any '%' a mismatch is final; after one, the '%' takes one more text character and
        // matching resumes just past it.
        if (starP < 0)
            return false;
        p = starP;
        t = ++starT;
    }
    // Trailing '%' match an empty rest; anything else left in the pattern means no match.
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('%'))
        ++p;
    return p == pattern.size();
}

void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // SQLite passes the pattern first and the text second; a NULL in either gives NULL, as SQL
    // LIKE does.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    bool hasEscape = false;
    if (argc == 3) {
        const QString e = textArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        // The escape is case-folded like the pattern, so it is compared in the same form.
        escape = e.at(0).toCaseFolded();
        hasEscape = true;
    }
    const QString pattern = textArg(argv[0]).toCaseFolded();
    const QString text = textArg(argv[1]).toCaseFolded();
    sqlite3_result_int(ctx, likeMatch(pattern, text, escape, hasEscape) ? 1 : 0);
}

QDate parseDay(const QString& raw)
{
    const QString s = raw.trimmed();
    if (s.size() >= 10) {
        // Only the first 10 characters are tried as ISO, so a date followed by a time still
        // parses.
        const QDate iso = QDate::fromString(s.left(10), Qt::ISODate);
        if (iso.isValid())
            return iso;
    }
    // Date texts typed or shown in the Russian short format are accepted too.
    const QString datePart = s.section(QLatin1Char(' '), 0, 0);
    for (const char* fmt : {"dd.MM.yyyy", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(datePart, QLatin1String(fmt));
        if (d.isValid())
            return d;
    }
    // A two-digit year is read as 1930..2029.
    for (const char* fmt : {"dd.MM.yy", "d.M.yy"}) {
        const QDate d = QDate::fromString(datePart, QLatin1String(fmt));
        if (d.isValid())
            return d.year() < 1930 ? d.addYears(100) : d;
    }
    return {};
}

void dateValueFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QDate d = parseDay(textArg(argv[0]));
    // An unreadable date gives NULL, not an error, so one bad value does not stop the query.
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray out = d.toString(Qt::ISODate).toUtf8();
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

int SqliteText::compare(const char* a, int aLen, const char* b, int bLen)
{
    return compare(QString::fromUtf8(a, aLen), QString::fromUtf8(b, bLen));
}

int SqliteText::compare(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

int SqliteText::registerAll(sqlite3* db)
{
    // Registration stops at the first failure and returns its code; whatever was registered before
    // it stays.
    int rc = sqlite3_create_collation_v2(db, collationName, SQLITE_UTF8, nullptr, collate, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    // Deterministic functions may appear in index expressions and in the WHERE clause of a partial
    // index.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Registering like with two and with three arguments replaces SQLite's built-in LIKE and LIKE
    // ... ESCAPE on this connection.
    rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        return rc;
    return sqlite3_create_function_v2(db, "DateValue", 1, flags, nullptr, dateValueFunction, nullptr, nullptr,
                                      nullptr);
}
