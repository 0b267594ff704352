#pragma once

#include "platform/office/readerror.h"

#include <QList>
#include <QString>
#include <QStringList>

/// A file's lines, whatever office format it is in, for importing tests and users.
namespace FileReader {

/// The lines of the file, the kind chosen by the extension (in any letter case):
/// - .docx, .odt, .doc: one line per paragraph, runs joined (see DocumentReader); .doc needs the
///   catdoc program, and its absence is a ReadError naming the package to install;
/// - .xlsx, .ods, .xls: the first sheet, one line per row, cells joined by tabs (see SheetReader);
/// - anything else is text (see TextDecoding::fileLines): UTF-8 or UTF-16 by byte-order mark, else
///   UTF-8 when the bytes are (nearly all) UTF-8, else Windows-1251; split at CR LF, CR or LF.
///   undecodedLines, when given, gets the numbers of the lines read as UTF-8 despite bytes that
///   are not.
/// A missing, unreadable, damaged, truncated or password-protected file throws ReadError, whose
/// message() names the file and says what is wrong; so does a file of more text than TextCeiling
/// allows, markup nested deeper than MarkupReader::kMaxDepth, and a text file holding a NUL.
QStringList lines(const QString& path, QList<int>* undecodedLines = nullptr);

/// What the user is told about the lines of a file that were read as UTF-8 despite bytes that
/// are not: "Файл «<name>» прочитан в кодировке UTF-8, но в строке 3 есть …".
QString undecodedNote(const QString& path, const QList<int>& undecodedLines);

} // namespace FileReader
