#pragma once

#include "exchange/serviceformat.h"
#include "foundation/codes.h"

#include <QString>
#include <QStringList>

/// A new test made from a file in the service-character format: a text file, a document whose
/// paragraphs are the lines, or a spreadsheet whose rows are the lines.
namespace TestImport {

/// The file's lines as the import classifies them. A spreadsheet row comes as its cells joined
/// by tabs; its first tab is taken out so that a mark in column A and a text in column B make
/// one line. Throws ReadError for a file that cannot be read. undecodedLines, when given, gets the
/// lines of a text file read as UTF-8 despite bytes that are not (FileReader::lines).
QStringList fileLines(const QString& path, QList<int>* undecodedLines = nullptr);

/// The number of question lines in the lines.
int questionCount(const QStringList& lines, const ServiceFormat::Marks& marks);

/// Checks the input and creates the test with its questions and options, all written together,
/// then logs the import. A failed check or a file that cannot be read shows its message and
/// gives 0, with nothing written: the title stays free for another try. Otherwise gives the new
/// test's ID, and the number of its questions in questionsWritten when given; when lines of a text
/// file held bytes that are not UTF-8, a message then names them (FileReader::undecodedNote).
int import(const QString& title, TestType type, const ServiceFormat::Marks& marks, const QString& path,
           int* questionsWritten = nullptr);

} // namespace TestImport
