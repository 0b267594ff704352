#pragma once

#include <QString>
#include <QStringList>

class LineCollector;
class MarkupReader;
class TextCeiling;
class ZipArchive;

// What the OpenDocument readers share: the inline text of paragraphs and cells.
namespace OdfText {

inline const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline const QString kDrawNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");

/// Text being gathered, held to the reader's ceiling as it grows. Whitespace in the markup
/// collapses to one space, as the format says (explicit spaces come as text:s). A line break either
/// ends a line (documents) or becomes a space (cells, where a row must stay one line).
class Line
{
public:
    /// A document's paragraph: a line break hands the line so far to lines.
    explicit Line(LineCollector& lines);
    /// A cell's text, whose row is held to ceiling.
    explicit Line(const TextCeiling& ceiling);

    void addMarkup(QStringView text);
    void addSpaces(int count);
    void addTab();
    void breakLine();
    QString take();

private:
    void append(QStringView text);

    LineCollector* m_lines = nullptr;
    const TextCeiling& m_ceiling;
    QString m_text;
    bool m_afterSpace = true;
};

/// Reads the inline content of the element just started, up to its end, into line. Elements out
/// of the flow (notes, comments, drawings) are skipped; nested paragraphs (several in one cell)
/// are separated by a line break.
void readInline(MarkupReader& xml, Line& line);

/// The name of the document's content part. Fails with the ReadError of a damaged file when the
/// archive has none, or of a password-protected one when its members are encrypted.
QString content(const ZipArchive& archive, const QString& path);

/// Drops the empty lines at the end.
void dropTrailingEmpty(QStringList& lines);

} // namespace OdfText
