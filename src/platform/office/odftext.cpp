/*
 * Gathers the inline text of OpenDocument paragraphs and cells. readInline walks the markup
 * through a MarkupReader and feeds a Line. The Line collapses markup whitespace, expands text:s
 * and text:tab, and on a line break either hands the line to its LineCollector or puts in a space.
 * content names the content part once it has checked that the part exists and that the manifest
 * marks no encryption.
 */
#include "platform/office/odftext.h"

#include "platform/office/markupreader.h"
#include "platform/office/readerror.h"
#include "platform/office/textceiling.h"
#include "platform/office/ziparchive.h"

#include <vector>

namespace {

// Whether the file's members are encrypted by a password: the manifest says so. The manifest is
// searched as it is unpacked, a piece at a time.
bool isEncrypted(const ZipArchive& archive)
{
    const QString manifest = QStringLiteral("META-INF/manifest.xml");
    if (!archive.contains(manifest))
        return false;
    const std::unique_ptr<ZipMember> member = archive.open(manifest);
    const QByteArrayView marker("encryption-data");
    QByteArray window;
    char buffer[65536];
    for (;;) {
        const qint64 got = member->read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        // The marker may straddle two pieces: keep the tail of the last one in front.
        window = window.right(marker.size() - 1) + QByteArray(buffer, got);
        if (window.contains(marker))
            return true;
    }
    // Reading has stopped here; the check turns a failed unpack into its error rather than an
    // answer of "not encrypted".
    member->check();
    return false;
}

} // namespace

OdfText::Line::Line(LineCollector& lines) : m_lines(&lines), m_ceiling(lines.ceiling()) {}

OdfText::Line::Line(const TextCeiling& ceiling) : m_ceiling(ceiling) {}

void OdfText::Line::append(QStringView text)
{
    m_text.append(text);
    m_ceiling.check(m_text.size());
}

void OdfText::Line::addMarkup(QStringView text)
{
    for (const QChar c : text) {
        // m_afterSpace starts true, so leading whitespace is dropped: "  a \n b" becomes "a b".
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
            if (!m_afterSpace)
                m_text.append(u' ');
            m_afterSpace = true;
        } else {
            m_text.append(c);
            m_afterSpace = false;
        }
    }
    m_ceiling.check(m_text.size());
}

void OdfText::Line::addSpaces(int count)
{
    // A c that does not parse gives 0 and is raised to 1; a huge one is capped, so one element
    // adds at most 1000 spaces.
    append(QString(qBound(1, count, 1000), u' '));
    // Explicit spaces do not count as a preceding blank, so markup whitespace right after them
    // still adds one space.
    m_afterSpace = false;
}

void OdfText::Line::addTab()
{
    append(u"\t");
    m_afterSpace = false;
}

void OdfText::Line::breakLine()
{
    if (m_lines)
        m_lines->add(take());
    else
        append(u" ");
    m_afterSpace = true;
}

QString OdfText::Line::take()
{
    QString text = std::exchange(m_text, QString());
    m_afterSpace = true;
    return text;
}

void OdfText::readInline(MarkupReader& xml, Line& line)
{
    // Per element open below the one we started in: whether a paragraph has begun in it yet.
    // A stack of our own rather than a call per level, whose depth would be the file's to choose.
    std::vector<bool> paragraphBegun{false};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            // Each end tag closes the innermost open element; the stack empties exactly when the
            // starting element itself ends.
            paragraphBegun.pop_back();
            if (paragraphBegun.empty())
                return;
            continue;
        }
        if (token == QXmlStreamReader::Characters) {
            line.addMarkup(xml.text());
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (ns == kTextNs && name == u"s") {
            const QStringView count = xml.attributes().value(kTextNs, QStringLiteral("c"));
            line.addSpaces(count.isEmpty() ? 1 : count.toInt());
            // Skipping also consumes the element's own end tag, so these elements never push onto
            // or pop the stack.
            xml.skipCurrentElement();
        } else if (ns == kTextNs && name == u"tab") {
            line.addTab();
            xml.skipCurrentElement();
        } else if (ns == kTextNs && name == u"line-break") {
            line.breakLine();
            xml.skipCurrentElement();
        } else if ((ns == kTextNs && (name == u"note" || name == u"tracked-changes")) || ns == kDrawNs ||
                   (ns == kOfficeNs && name.startsWith(u"annotation"))) {
            xml.skipCurrentElement();
        } else {
            if (ns == kTextNs && (name == u"p" || name == u"h")) {
                // Only a second paragraph in the same parent breaks the line: two text:p in one
                // cell give "first second" for a cell Line, or two lines for a document Line.
                if (paragraphBegun.back())
                    line.breakLine();
                paragraphBegun.back() = true;
            }
            paragraphBegun.push_back(false);
        }
    }
}

void OdfText::dropTrailingEmpty(QStringList& lines)
{
    while (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
}

QString OdfText::content(const ZipArchive& archive, const QString& path)
{
    const QString part = QStringLiteral("content.xml");
    if (!archive.contains(part))
        throw ReadError::damaged(path);
    // The content part is tested first, so an archive without it counts as damaged even when it is
    // encrypted.
    if (isEncrypted(archive))
        throw ReadError::passwordProtected(path);
    return part;
}
