#pragma once

#include <QString>
#include <QStringList>

/// Opens a written file in a real office suite: converts it to PDF with soffice in a private profile
/// and gives back the PDF's text, so a file the suite cannot open fails the test.
namespace OfficeSuite {

/// What is missing to run the check (soffice, pdftotext), or empty when both are installed.
QString missingTools();

/// The text of the file as the suite prints it (pdftotext -layout), each page ending with a form
/// feed. The PDF and the profile go into workFolder; a .pdf is read as it is. On failure, returns
/// nothing and says why in *error.
QString printedText(const QString& file, const QString& workFolder, QString* error);

/// The fonts the suite prints the file with, as pdffonts names them without the subset tag
/// ("LiberationSerif-Bold"), each once, sorted. A .pdf is read as it is.
QStringList printedFonts(const QString& file, const QString& workFolder, QString* error);

/// The first of the texts not found in the output after the previous one, or empty when all are
/// there in order.
QString firstMissingInOrder(const QString& output, const QStringList& texts);

/// The whole check: why the suite's print of the file lacks the texts in this order (the failure,
/// or the first missing text with the printed output), or empty when all is there.
QString printFailure(const QString& file, const QString& workFolder, const QStringList& texts);

} // namespace OfficeSuite
