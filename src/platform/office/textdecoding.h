#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TextDecoding {

/// The text of a file's bytes: UTF-8 or UTF-16 (little or big endian) when a byte-order mark says
/// so (the mark dropped); without a mark UTF-8 when the bytes are valid UTF-8, else Windows-1251.
QString decode(const QByteArray& bytes);

/// The text split into lines at CR LF, CR or LF. A final line break ends the last line rather
/// than starting an empty one; empty text has no lines.
QStringList splitLines(const QString& text);

} // namespace TextDecoding
