#pragma once

#include <QString>
#include <QXmlStreamReader>

#include <memory>

class TextCeiling;
class ZipArchive;
class ZipMember;

/// One XML member of an office file, parsed as it is unpacked. Every token is read through here so
/// that a hostile file's nesting is refused as damage before it reaches kMaxDepth: the parser's
/// stack of open elements and every stack a reader keeps stay small. The reading functions work
/// as QXmlStreamReader's do.
class MarkupReader
{
public:
    /// Real documents nest a few dozen elements deep (tables in tables, lists in lists).
    static constexpr int kMaxDepth = 1000;

    /// A missing member is a damaged file.
    MarkupReader(const ZipArchive& archive, const QString& member, const QString& path);
    ~MarkupReader();

    bool atEnd() const { return m_xml.atEnd(); }
    QXmlStreamReader::TokenType readNext();
    bool readNextStartElement();
    void skipCurrentElement();
    /// The text of the element just started, up to its end; an element inside it is damage. The
    /// text counts against the ceiling while it grows.
    QString readElementText(const TextCeiling& ceiling);

    QStringView name() const { return m_xml.name(); }
    QStringView namespaceUri() const { return m_xml.namespaceUri(); }
    QStringView text() const { return m_xml.text(); }
    QXmlStreamAttributes attributes() const { return m_xml.attributes(); }

    /// Throws the ReadError of a damaged file when the markup was malformed, or the member's own
    /// when it could not be unpacked.
    void check() const;

private:
    QString m_path;
    std::unique_ptr<ZipMember> m_member;
    QXmlStreamReader m_xml;
    int m_depth = 0;
};
