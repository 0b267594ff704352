#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class LineCollector;

namespace TextDecoding {

/// Text arriving in pieces, cut into lines at CR LF, CR or LF (a pair split between two pieces is
/// one break). A final line break ends the last line rather than starting an empty one; empty text
/// has no lines. A NUL is no character of a text: the file is refused as not a text file.
class LineSplitter
{
public:
    explicit LineSplitter(LineCollector& lines) : m_lines(lines) {}

    void add(QStringView text);
    void finish();

private:
    LineCollector& m_lines;
    QString m_line;
    bool m_afterCr = false;
};

/// The lines of a text file. UTF-8 or UTF-16 (little or big endian) when a byte-order mark says so
/// (the mark dropped). Without a mark, UTF-8 when the bytes are UTF-8; also when at least 90% of the
/// multi-byte sequences are (kMinUtf8Share), the others read as U+FFFD and the numbers of their
/// lines (from 1) put in undecodedLines; else Windows-1251. A NUL byte refuses the file as not a
/// text file. The file is read a piece at a time and held to a TextCeiling.
QStringList fileLines(const QString& path, QList<int>* undecodedLines = nullptr);

/// The share of multi-byte sequences that must be UTF-8 for bytes with a few that are not to be read
/// as UTF-8, in percent. Windows-1251 Cyrillic is almost never UTF-8 by chance.
inline constexpr int kMinUtf8Share = 90;

} // namespace TextDecoding
