#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TextDocument;

/// "Мастер анализа результатов": every question of a test judged from the anonymous answers
/// given to it — how many answered it right (attestation), the average points against the
/// maximum (scored tests), the most popular answers (scored tests and surveys) and how hard it
/// is by the time it takes — written as a document.
///
/// Every share of a question is taken of the times that question was answered, and a verdict
/// resting on fewer than five answers says so. Where a figure cannot be computed (a question
/// nobody answered, no time to compare with) the document says "нет данных".
namespace ResultsAnalysis {

/// Titles of the tests with at least one answer given, in alphabetical order.
QStringList testTitles();

/// The analysis of the test, the insertion point back at its start.
std::unique_ptr<TextDocument> document(int testId);

/// Builds the analysis of the test of that title and shows it; logs it once it is shown.
/// False when there is no such test or the document could not be shown (the user was told).
bool show(const QString& title);

/// Builds the analysis of the test of that title, writes it to the file (.docx, .odt or .pdf by
/// the extension) and logs it as show() does. False when there is no such test; a file that
/// cannot be written throws WriteError and logs nothing.
bool saveAs(const QString& title, const QString& path);

} // namespace ResultsAnalysis
