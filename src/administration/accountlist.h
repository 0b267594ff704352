#pragma once

#include "administration/users.h"

#include <QList>
#include <QString>
#include <QStringList>

/// The accounts an import created, as the administrator copies or saves them to hand out.
namespace AccountList {

/// Column titles: name, login, password, note.
QStringList headers();
/// The row's note: empty, or why the login differs from the initials.
QString note(const ImportedAccount& account);
/// The cells of one row, in the order of headers().
QStringList cells(const ImportedAccount& account);

/// A header line and one line per account, cells separated by tabs: pasted into a spreadsheet
/// or a text, it keeps its columns.
QString tabSeparated(const QList<ImportedAccount>& accounts);
/// One account's line of it, without the header.
QString tabSeparatedLine(const ImportedAccount& account);
/// The same as a spreadsheet reads CSV: cells separated by ";", quoted where they hold the
/// separator, a quote or a line break, lines ended with CR LF.
QString csv(const QList<ImportedAccount>& accounts);

/// The save dialog's filters: text and CSV.
QString saveFilter();
/// Writes the list in UTF-8: as CSV when the file name ends in ".csv", as tab-separated text
/// otherwise. The file is replaced whole or left as it was. Shows its own failure message;
/// true when written.
bool save(const QString& path, const QList<ImportedAccount>& accounts);

} // namespace AccountList
