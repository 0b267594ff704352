#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

/// Our own Office Open XML writer: a minimal word-processing package (content types, package and
/// document relationships, the document part and its PNG pictures) that office suites open
/// without repair. Paragraphs keep alignment and space after; runs keep font name, size, bold,
/// italic and colour; pictures stay inline with their size.
namespace DocxWriter {

/// The package's bytes. path only names the file in a WriteError.
QByteArray write(const QTextDocument& document, const QString& path);

} // namespace DocxWriter
