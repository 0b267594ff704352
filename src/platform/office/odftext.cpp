#include "platform/office/odftext.h"

#include "platform/office/readerror.h"
#include "platform/office/ziparchive.h"

void OdfText::Line::addMarkup(QStringView text)
{
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            if (!m_afterSpace)
                m_text.append(u' ');
            m_afterSpace = true;
        } else {
            m_text.append(c);
            m_afterSpace = false;
        }
    }
}

void OdfText::Line::addSpaces(int count)
{
    m_text.append(QString(qBound(1, count, 1000), u' '));
    m_afterSpace = false;
}

void OdfText::Line::addTab()
{
    m_text.append(u'\t');
    m_afterSpace = false;
}

void OdfText::Line::breakLine()
{
    if (m_brokenLines) {
        m_brokenLines->append(take());
    } else {
        m_text.append(u' ');
    }
    m_afterSpace = true;
}

QString OdfText::Line::take()
{
    QString text = std::exchange(m_text, QString());
    m_afterSpace = true;
    return text;
}

void OdfText::readInline(QXmlStreamReader& xml, Line& line)
{
    bool firstParagraph = true;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement)
            return;
        if (token == QXmlStreamReader::Characters) {
            line.addMarkup(xml.text());
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (ns == kTextNs) {
            if (name == u"s") {
                const QStringView count = xml.attributes().value(kTextNs, QStringLiteral("c"));
                line.addSpaces(count.isEmpty() ? 1 : count.toInt());
                xml.skipCurrentElement();
            } else if (name == u"tab") {
                line.addTab();
                xml.skipCurrentElement();
            } else if (name == u"line-break") {
                line.breakLine();
                xml.skipCurrentElement();
            } else if (name == u"note" || name == u"tracked-changes") {
                xml.skipCurrentElement();
            } else if (name == u"p" || name == u"h") {
                if (!firstParagraph)
                    line.breakLine();
                firstParagraph = false;
                readInline(xml, line);
            } else {
                readInline(xml, line);
            }
        } else if (ns == kDrawNs || (ns == kOfficeNs && name.startsWith(u"annotation"))) {
            xml.skipCurrentElement();
        } else {
            readInline(xml, line);
        }
    }
}

bool OdfText::isEncrypted(const ZipArchive& archive)
{
    const QString manifest = QStringLiteral("META-INF/manifest.xml");
    return archive.contains(manifest) && archive.read(manifest).contains("encryption-data");
}

void OdfText::checkXml(const QXmlStreamReader& xml, const QString& path)
{
    if (xml.hasError())
        throw ReadError::damaged(path);
}

void OdfText::dropTrailingEmpty(QStringList& lines)
{
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
}

QByteArray OdfText::content(const ZipArchive& archive, const QString& path)
{
    const QString part = QStringLiteral("content.xml");
    if (!archive.contains(part))
        throw ReadError::damaged(path);
    if (isEncrypted(archive))
        throw ReadError::passwordProtected(path);
    return archive.read(part);
}
