#pragma once

#include "platform/office/spreadsheet.h"

#include <QString>
#include <QStringList>

/// "Статистика ответов": for one test, how often each question was answered right (attestation)
/// or which option was chosen most often (scored tests and surveys), as a sheet with a column
/// chart of the shares beside the table. Built from the test's anonymous answers only.
namespace AnswerStatistics {

/// Titles of the tests with at least one session, hidden ones included, in alphabetical order.
QStringList testTitles();

/// The sheet of the test. With comments, each question number carries its question's text as
/// a note, and for scored tests and surveys the popular option its option's text.
Spreadsheet sheet(int testId, bool comments);

/// Builds the sheet of the test of that title and shows it; logs the report once it is shown.
/// False when there is no such test or the sheet could not be shown (the user was told).
bool show(const QString& title, bool comments);

/// Builds the sheet of the test of that title, writes it to the .xlsx file and logs it as show()
/// does. False when there is no such test; a file that cannot be written throws WriteError and
/// logs nothing.
bool saveAs(const QString& title, bool comments, const QString& path);

} // namespace AnswerStatistics
