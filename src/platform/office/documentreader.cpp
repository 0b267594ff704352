#include "platform/office/documentreader.h"

#include "platform/office/odftext.h"
#include "platform/office/readerror.h"
#include "platform/office/ziparchive.h"

#include <QXmlStreamReader>

namespace {

bool isWordNs(QStringView ns)
{
    // Transitional (what every office suite writes) and Strict.
    return ns == u"http://schemas.openxmlformats.org/wordprocessingml/2006/main" ||
           ns == u"http://purl.oclc.org/ooxml/wordprocessingml/main";
}

bool isMarkupCompatibilityNs(QStringView ns)
{
    return ns == u"http://schemas.openxmlformats.org/markup-compatibility/2006";
}

} // namespace

QStringList DocumentReader::docxLines(const QString& path)
{
    const ZipArchive archive(path);
    const QString part = QStringLiteral("word/document.xml");
    if (!archive.contains(part))
        throw ReadError::damaged(path);
    QXmlStreamReader xml(archive.read(part));

    QStringList lines;
    QString line;
    int paragraphDepth = 0;
    bool inText = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            if (inText)
                line.append(xml.text());
            continue;
        }
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (token == QXmlStreamReader::EndElement && isWordNs(ns)) {
            if (name == u"t") {
                inText = false;
            } else if (name == u"p" && paragraphDepth > 0 && --paragraphDepth == 0) {
                lines.append(std::exchange(line, QString()));
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (isMarkupCompatibilityNs(ns) && name == u"Fallback") {
            // The same content again for older readers.
            xml.skipCurrentElement();
        } else if (!isWordNs(ns)) {
            continue;
        } else if (name == u"p") {
            ++paragraphDepth;
        } else if (name == u"t") {
            inText = true;
        } else if (name == u"tab") {
            line.append(u'\t');
        } else if (name == u"br" || name == u"cr") {
            const QStringView type =
                xml.attributes().value(xml.namespaceUri().toString(), QStringLiteral("type"));
            if (type.isEmpty() || type == u"textWrapping")
                lines.append(std::exchange(line, QString()));
        } else if (name == u"noBreakHyphen") {
            line.append(u'-');
        } else if (name == u"pPr" || name == u"rPr" || name == u"txbxContent" ||
                   name == u"footnoteReference" || name == u"endnoteReference") {
            // Paragraph and run properties hold tab stops (also named "tab"), not text; text boxes float
            // outside the flow.
            xml.skipCurrentElement();
        }
    }
    OdfText::checkXml(xml, path);
    OdfText::dropTrailingEmpty(lines);
    return lines;
}

QStringList DocumentReader::odtLines(const QString& path)
{
    const ZipArchive archive(path);
    QXmlStreamReader xml(OdfText::content(archive, path));

    QStringList lines;
    bool inBody = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (!inBody) {
            inBody = ns == OdfText::kOfficeNs && name == u"text";
        } else if (ns == OdfText::kTextNs && (name == u"p" || name == u"h")) {
            OdfText::Line line(&lines);
            OdfText::readInline(xml, line);
            lines.append(line.take());
        } else if (ns == OdfText::kDrawNs || ns == OdfText::kOfficeNs ||
                   (ns == OdfText::kTextNs && name == u"tracked-changes")) {
            xml.skipCurrentElement();
        }
    }
    OdfText::checkXml(xml, path);
    if (!inBody)
        throw ReadError::damaged(path);
    OdfText::dropTrailingEmpty(lines);
    return lines;
}
