#pragma once

#include "platform/office/readerror.h"

#include <QString>
#include <QStringList>

/// A file's lines, whatever office format it is in, for importing tests and users.
namespace FileReader {

/// The lines of the file, the kind chosen by the extension (in any letter case):
/// - .docx, .odt, .doc: one line per paragraph, runs joined (see DocumentReader); .doc needs the
///   catdoc program, and its absence is a ReadError naming the package to install;
/// - .xlsx, .ods, .xls: the first sheet, one line per row, cells joined by tabs (see SheetReader);
/// - anything else is text: UTF-8 or UTF-16 by byte-order mark, else UTF-8 when the bytes are valid
///   UTF-8, else Windows-1251; split at CR LF, CR or LF.
/// A missing, unreadable, damaged, truncated or password-protected file throws ReadError, whose
/// message() names the file and says what is wrong.
QStringList lines(const QString& path);

} // namespace FileReader
