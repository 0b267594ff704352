#pragma once

class QString;
struct sqlite3;

namespace SqliteText {

/// Name of the collation that the schema's compared text columns use.
inline constexpr const char* collationName = "UNOCASE";

/// Registers on a connection: the collation (letter case ignored in every alphabet, Russian
/// alphabetical order), like(pattern, text[, escape]) ignoring letter case likewise, and
/// DateValue(x), the calendar day of a date or date-time. Returns an SQLite result code.
int registerAll(sqlite3* db);

/// The collation's comparison, for tests and for sorting lists the same way.
int compare(const char* a, int aLen, const char* b, int bLen);
/// The same comparison on Qt strings: the one rule for every duplicate check in code.
int compare(const QString& a, const QString& b);

} // namespace SqliteText
