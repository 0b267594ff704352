#pragma once

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

class ZipArchive;

// What the OpenDocument readers share: the inline text of paragraphs and cells.
namespace OdfText {

inline const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline const QString kDrawNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");

/// Text being gathered. Whitespace in the markup collapses to one space, as the format says
/// (explicit spaces come as text:s). A line break either ends a line (documents) or becomes a space
/// (cells, where a row must stay one line).
class Line
{
public:
    explicit Line(QStringList* brokenLines = nullptr) : m_brokenLines(brokenLines) {}

    void addMarkup(QStringView text);
    void addSpaces(int count);
    void addTab();
    void breakLine();
    QString take();

private:
    QStringList* m_brokenLines;
    QString m_text;
    bool m_afterSpace = true;
};

/// Reads the inline content of the element just started, up to its end, into line. Elements out
/// of the flow (notes, comments, drawings) are skipped; nested paragraphs (several in one cell)
/// are separated by a line break.
void readInline(QXmlStreamReader& xml, Line& line);

/// Whether the file's members are encrypted by a password (the manifest says so).
bool isEncrypted(const ZipArchive& archive);

/// The document's content.xml; fails with the ReadError of a damaged or a password-protected file.
QByteArray content(const ZipArchive& archive, const QString& path);

/// Fails with the ReadError of a damaged file when the reader met malformed markup.
void checkXml(const QXmlStreamReader& xml, const QString& path);

/// Drops the empty lines at the end.
void dropTrailingEmpty(QStringList& lines);

} // namespace OdfText
