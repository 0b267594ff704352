/*
 * Wraps a QXmlStreamReader over one unpacked zip member and passes every token through readNext,
 * which counts the open elements and throws on nesting past kMaxDepth. The higher-level reads are
 * loops over readNext, so they share that count. Callers call check() at the end to turn a parse
 * or unpack failure into a ReadError.
 */
#include "platform/office/markupreader.h"

#include "platform/office/readerror.h"
#include "platform/office/textceiling.h"
#include "platform/office/ziparchive.h"

MarkupReader::MarkupReader(const ZipArchive& archive, const QString& member, const QString& path)
    : m_path(path)
{
    if (!archive.contains(member))
        throw ReadError::damaged(path);
    m_member = archive.open(member);
    m_xml.setDevice(m_member.get());
}

MarkupReader::~MarkupReader() = default;

QXmlStreamReader::TokenType MarkupReader::readNext()
{
    const QXmlStreamReader::TokenType token = m_xml.readNext();
    if (token == QXmlStreamReader::StartElement) {
        // The count rises before the test, so the 1001st open level throws; EndElement lowers it
        // again, so it always equals the number of elements open now.
        if (++m_depth > kMaxDepth)
            throw ReadError::damaged(m_path);
    } else if (token == QXmlStreamReader::EndElement) {
        --m_depth;
    } else if (token == QXmlStreamReader::Invalid) {
        // The member's own failure (too big, a bad checksum) says more than the parser's.
        m_member->check();
    }
    return token;
}

bool MarkupReader::readNextStartElement()
{
    while (!atEnd()) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::StartElement)
            return true;
        // Stopping at an end tag leaves the reader on the parent's close, as QXmlStreamReader
        // does.
        if (token == QXmlStreamReader::EndElement || token == QXmlStreamReader::EndDocument)
            return false;
    }
    return false;
}

void MarkupReader::skipCurrentElement()
{
    // depth starts at 1 for the element already open and drops to 0 on that element's own end tag.
    for (int depth = 1; depth > 0 && !atEnd();) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

QString MarkupReader::readElementText(const TextCeiling& ceiling)
{
    QString text;
    while (!atEnd()) {
        const QXmlStreamReader::TokenType token = readNext();
        if (token == QXmlStreamReader::EndElement)
            return text;
        if (token == QXmlStreamReader::StartElement)
            throw ReadError::damaged(m_path);
        if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            text.append(m_xml.text());
            ceiling.check(text.size());
        }
    }
    return text;
}

void MarkupReader::check() const
{
    // The member is checked first, so its own failure wins over the parse error it caused.
    m_member->check();
    if (m_xml.hasError())
        throw ReadError::damaged(m_path);
}
