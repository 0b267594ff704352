#pragma once

#include <QString>

/// Compacting the connected database in place, and writing a compacted copy of it, as the user
/// asks for them: the engine does the work (Database::compact(), Database::backupTo()), this
/// chooses the target and says what happened. On a PostgreSQL server the copy is a pg_dump archive.
namespace Maintenance {

QString compactingText();
QString compactedText();
QString failedText();
QString backupCaption();
/// The save dialog's filter and default extension: a database file, or on a server a dump.
QString backupFilter();
QString backupExtension();

/// Compacts the connected database in place. The engine does it atomically; on failure its
/// message is shown and false returned. The connection is open afterwards in every case.
bool compact();

/// Where a backup chosen as path is written: "Veskora_copy.mdb" instead of the default
/// database beside the executable, backupExtension() added to a name without extension.
QString backupTarget(const QString& path);

/// The file a backup chosen as path goes to (backupTarget()), once it is cleared, before anything
/// is written: the connected file is refused, and another existing file is replaced only when
/// the user agrees; the copy that stands in for the default database is replaced without a
/// question. Empty when the backup must not go ahead; shows its messages itself.
QString clearedBackupTarget(const QString& path);

/// Writes a compacted copy of the connected file to target (see backupTarget()), or on a
/// server the database's pg_dump archive (custom format). A target that is the connected file
/// itself is refused; an existing target is replaced only once the copy is complete. Shows the
/// messages itself (pg_dump's own error text when it fails); false on failure or refusal.
bool backup(const QString& target);

} // namespace Maintenance
