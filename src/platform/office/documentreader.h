#pragma once

#include <QString>
#include <QStringList>

/// Word-processor documents as lines: one line per paragraph, the paragraph's runs joined, a tab
/// as "\t". A manual line break inside a paragraph starts a new line, as the page shows it and as
/// a plain-text export gives it; page and column breaks do not. Text boxes, notes, comments and
/// deleted tracked changes are not part of the flow and are left out. Trailing empty paragraphs are
/// dropped. The text is held to a TextCeiling as it is read. Failures are ReadError.
namespace DocumentReader {

QStringList docxLines(const QString& path);
QStringList odtLines(const QString& path);

} // namespace DocumentReader
