#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

/// Our own OpenDocument text writer, the counterpart of DocxWriter: the same A4 page and margins,
/// font names as the document gives them, every blank kept (the format would drop a paragraph's
/// leading blank and fold runs of them), empty paragraphs as tall as their font, inline PNG
/// pictures with their size.
namespace OdtWriter {

/// The package's bytes. path only names the file in a WriteError.
QByteArray write(const QTextDocument& document, const QString& path);

} // namespace OdtWriter
