/*
 * Reads the main text part of a .docx, or the content part of an .odt, through a streaming XML
 * reader and turns paragraphs into lines held by a LineCollector. The Word path tracks paragraph
 * nesting and whether it is inside a w:t, and appends characters only there. The ODF path waits
 * for office:text to open the body, then hands each paragraph or heading to OdfText::readInline.
 * Both end with the reader's check and drop trailing empty lines.
 */
#include "platform/office/documentreader.h"

#include "platform/office/markupreader.h"
#include "platform/office/odftext.h"
#include "platform/office/readerror.h"
#include "platform/office/textceiling.h"
#include "platform/office/ziparchive.h"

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
    MarkupReader xml(archive, QStringLiteral("word/document.xml"), path);

    LineCollector lines(path);
    QString line;
    // The line is checked against the collector's ceiling as it grows, not only once it is
    // complete.
    const auto append = [&](QStringView text) {
        line.append(text);
        lines.ceiling().check(line.size());
    };
    // Counts open w:p elements; only the outermost closing ends a line, so a paragraph nested
    // inside another does not split it.
    int paragraphDepth = 0;
    bool inText = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Character data outside w:t, such as whitespace between elements, is ignored.
        if (token == QXmlStreamReader::Characters) {
            if (inText)
                append(xml.text());
            continue;
        }
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (token == QXmlStreamReader::EndElement && isWordNs(ns)) {
            if (name == u"t") {
                inText = false;
            } else if (name == u"p" && paragraphDepth > 0 && --paragraphDepth == 0) {
                lines.add(std::exchange(line, QString()));
            }
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (isMarkupCompatibilityNs(ns) && name == u"Fallback") {
            // The same content again for older readers.
            xml.skipCurrentElement();
        } else if (!isWordNs(ns)) {
            // Elements of other namespaces are passed over, but their children are still read, so
            // Word content inside them is seen.
            continue;
        } else if (name == u"p") {
            ++paragraphDepth;
        } else if (name == u"t") {
            inText = true;
        } else if (name == u"tab") {
            append(u"\t");
        } else if (name == u"br" || name == u"cr") {
            // The type attribute is looked up in the element's own namespace. No type, or
            // textWrapping, ends the line; page and column breaks leave it running.
            const QStringView type =
                xml.attributes().value(xml.namespaceUri().toString(), QStringLiteral("type"));
            if (type.isEmpty() || type == u"textWrapping")
                lines.add(std::exchange(line, QString()));
        } else if (name == u"noBreakHyphen") {
            append(u"-");
        } else if (name == u"pPr" || name == u"rPr" || name == u"txbxContent" ||
                   name == u"footnoteReference" || name == u"endnoteReference") {
            // Paragraph and run properties hold tab stops (also named "tab"), not text; text boxes float
            // outside the flow.
            xml.skipCurrentElement();
        }
    }
    xml.check();
    QStringList result = lines.take();
    OdfText::dropTrailingEmpty(result);
    return result;
}

QStringList DocumentReader::odtLines(const QString& path)
{
    const ZipArchive archive(path);
    MarkupReader xml(archive, OdfText::content(archive, path), path);

    LineCollector lines(path);
    bool inBody = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (!inBody) {
            // Every start element before office:text is only tested, so nothing ahead of the body
            // becomes a line.
            inBody = ns == OdfText::kOfficeNs && name == u"text";
        } else if (ns == OdfText::kTextNs && (name == u"p" || name == u"h")) {
            OdfText::Line line(lines);
            OdfText::readInline(xml, line);
            lines.add(line.take());
        } else if (ns == OdfText::kDrawNs || ns == OdfText::kOfficeNs ||
                   (ns == OdfText::kTextNs && name == u"tracked-changes")) {
            xml.skipCurrentElement();
        }
    }
    xml.check();
    // A content part with no office:text element counts as damaged, even when its XML is well
    // formed.
    if (!inBody)
        throw ReadError::damaged(path);
    QStringList result = lines.take();
    OdfText::dropTrailingEmpty(result);
    return result;
}
