/*
 * Turns a QTextDocument into an OpenDocument text package held in memory. ContentPart walks the
 * document's blocks twice, up to TextBlocks::lastPrinted. The first pass gives each distinct
 * paragraph and text format a generated style name. The second pass writes content.xml with those
 * styles ahead of the body, registering pictures with DocumentPictures on the way.
 * OdtWriter::write then builds the manifest from those pictures, adds the fixed page styles, and
 * packs it all with MemoryZip, the mimetype first and uncompressed.
 */
#include "platform/office/odtwriter.h"

#include "platform/office/documentpictures.h"
#include "platform/office/memoryzip.h"
#include "platform/office/textblocks.h"
#include "platform/office/writeerror.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QXmlStreamWriter>

#include <deque>

namespace {

// writeNamespaces binds prefixes to these URIs, except the manifest one, which manifestPart binds.
const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
const QString kSvg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");
const QString kDraw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
const QString kXlink = QStringLiteral("http://www.w3.org/1999/xlink");
const QString kManifest = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
const QString kMimeType = QStringLiteral("application/vnd.oasis.opendocument.text");

// Document units are pixels at 96 per inch.
constexpr double kPointsPerPixel = 0.75;

QString points(double value)
{
    // Two decimals and a unit: points(12) is "12.00pt", points(595.3) is "595.30pt".
    return QString::number(value, 'f', 2) + QStringLiteral("pt");
}

void writeNamespaces(QXmlStreamWriter& xml)
{
    // Called before the root element is started, so the declarations land on it and every later
    // element uses these prefixes.
    xml.writeNamespace(kOffice, QStringLiteral("office"));
    xml.writeNamespace(kStyle, QStringLiteral("style"));
    xml.writeNamespace(kText, QStringLiteral("text"));
    xml.writeNamespace(kFo, QStringLiteral("fo"));
    xml.writeNamespace(kSvg, QStringLiteral("svg"));
    xml.writeNamespace(kDraw, QStringLiteral("draw"));
    xml.writeNamespace(kXlink, QStringLiteral("xlink"));
}

// Font, size, weight, slant and colour, as the .docx writer gives them to a run.
void writeTextProperties(QXmlStreamWriter& xml, const QTextCharFormat& format, const QFont& defaultFont)
{
    xml.writeStartElement(kStyle, QStringLiteral("text-properties"));
    // The first family the format lists, or the default font's family when it lists none.
    const QString family = format.fontFamilies().toStringList().value(0, defaultFont.family());
    // Quoted, as a family name with blanks must be.
    xml.writeAttribute(kFo, QStringLiteral("font-family"), u'\'' + family + u'\'');
    // A size the format does not set falls back to the default font's point size.
    const double size =
        format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : defaultFont.pointSizeF();
    xml.writeAttribute(kFo, QStringLiteral("font-size"), points(size));
    // Only two weights are written: anything from QFont::Bold up is bold, the rest normal.
    const QString weight =
        format.fontWeight() >= QFont::Bold ? QStringLiteral("bold") : QStringLiteral("normal");
    xml.writeAttribute(kFo, QStringLiteral("font-weight"), weight);
    const QString slant = format.fontItalic() ? QStringLiteral("italic") : QStringLiteral("normal");
    xml.writeAttribute(kFo, QStringLiteral("font-style"), slant);
    // Colour is written only when the format sets a foreground; otherwise the style has no color
    // attribute.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        xml.writeAttribute(kFo, QStringLiteral("color"), format.foreground().color().name(QColor::HexRgb));
    xml.writeEndElement();
}

QString textAlign(Qt::Alignment alignment)
{
    // Tested in this order, so justify wins over center and center wins over right when several
    // bits are set; anything else, left included, is start.
    if (alignment & Qt::AlignJustify)
        return QStringLiteral("justify");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("end");
    return QStringLiteral("start");
}

// Holds the style tables shared by the gathering pass and the writing pass, plus the
// DocumentPictures that collects the images written; pictures() is complete only after write.
class ContentPart
{
public:
    ContentPart(const QTextDocument& document, const QString& path) : m_document(document), m_pictures(document, path)
    {
    }

    QByteArray write()
    {
        // The styles go before the text that names them: they are gathered first.
        const QTextBlock last = TextBlocks::lastPrinted(m_document);
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            paragraphStyle(block);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (!it.fragment().charFormat().isImageFormat())
                    textStyle(it.fragment().charFormat());
            }
            if (block == last)
                break;
        }

        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        xml.writeStartDocument(QStringLiteral("1.0"));
        writeNamespaces(xml);
        xml.writeStartElement(kOffice, QStringLiteral("document-content"));
        xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
        xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
        // One style per distinct key, in the order first met, written from the block that
        // introduced it.
        for (const QTextBlock& block : m_paragraphStyles) {
            xml.writeStartElement(kStyle, QStringLiteral("style"));
            xml.writeAttribute(kStyle, QStringLiteral("name"), m_paragraphNames.value(styleKey(block)));
            xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
            const QTextBlockFormat format = block.blockFormat();
            xml.writeStartElement(kStyle, QStringLiteral("paragraph-properties"));
            xml.writeAttribute(kFo, QStringLiteral("text-align"), textAlign(format.alignment()));
            xml.writeAttribute(kFo, QStringLiteral("margin-top"), points(format.topMargin()));
            xml.writeAttribute(kFo, QStringLiteral("margin-bottom"), points(format.bottomMargin()));
            xml.writeEndElement();
            // The paragraph mark's font sets the height of an empty paragraph.
            writeTextProperties(xml, block.charFormat(), m_document.defaultFont());
            xml.writeEndElement();
        }
        for (const QTextCharFormat& format : m_textStyles) {
            xml.writeStartElement(kStyle, QStringLiteral("style"));
            xml.writeAttribute(kStyle, QStringLiteral("name"), m_textNames.value(styleKey(format)));
            xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("text"));
            writeTextProperties(xml, format, m_document.defaultFont());
            xml.writeEndElement();
        }
        xml.writeEndElement(); // automatic-styles
        xml.writeStartElement(kOffice, QStringLiteral("body"));
        xml.writeStartElement(kOffice, QStringLiteral("text"));
        // m_xml is set only while the body is written; writeParagraph and its helpers write
        // through it.
        m_xml = &xml;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            writeParagraph(block);
            if (block == last)
                break;
        }
        m_xml = nullptr;
        xml.writeEndElement(); // text
        xml.writeEndElement(); // body
        xml.writeEndElement(); // document-content
        xml.writeEndDocument();
        return bytes;
    }

    const std::deque<DocumentPictures::Picture>& pictures() const { return m_pictures.all(); }

private:
    // Joins exactly what writeTextProperties writes, with the same fallbacks, so formats that give
    // the same style share a key: Arial, 12 pt, bold, no colour gives "Arial|12|1|0|".
    QString styleKey(const QTextCharFormat& format) const
    {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(format.fontFamilies().toStringList().value(0, m_document.defaultFont().family()))
            .arg(format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                : m_document.defaultFont().pointSizeF())
            .arg(int(format.fontWeight() >= QFont::Bold))
            .arg(int(format.fontItalic()))
            .arg(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().name()
                                                                  : QString());
    }

    QString styleKey(const QTextBlock& block) const
    {
        // Alignment and both margins, then the paragraph mark's character key, for example
        // "start|0|0|Arial|12|0|0|".
        const QTextBlockFormat format = block.blockFormat();
        return QStringLiteral("%1|%2|%3|")
                   .arg(textAlign(format.alignment()))
                   .arg(format.topMargin())
                   .arg(format.bottomMargin()) +
               styleKey(block.charFormat());
    }

    QString paragraphStyle(const QTextBlock& block)
    {
        const QString key = styleKey(block);
        auto known = m_paragraphNames.constFind(key);
        if (known == m_paragraphNames.cend()) {
            // The number is taken before the insert, so names run P1, P2, … in the order keys are
            // first met.
            known = m_paragraphNames.insert(key, QStringLiteral("P%1").arg(m_paragraphNames.size() + 1));
            // The first block with this key stands for all of them when the style is written.
            m_paragraphStyles.push_back(block);
        }
        return *known;
    }

    QString textStyle(const QTextCharFormat& format)
    {
        const QString key = styleKey(format);
        auto known = m_textNames.constFind(key);
        if (known == m_textNames.cend()) {
            // Same scheme as for paragraphs: T1, T2, … in the order keys are first met.
            known = m_textNames.insert(key, QStringLiteral("T%1").arg(m_textNames.size() + 1));
            m_textStyles.push_back(format);
        }
        return *known;
    }

    void writeParagraph(const QTextBlock& block)
    {
        // In the writing pass this finds the name made in the gathering pass.
        m_xml->writeStartElement(kText, QStringLiteral("p"));
        m_xml->writeAttribute(kText, QStringLiteral("style-name"), paragraphStyle(block));
        // A blank at the start of the paragraph or after another blank would be dropped.
        m_afterBlank = true;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            writeFragment(it.fragment());
        m_xml->writeEndElement();
    }

    void writeFragment(const QTextFragment& fragment)
    {
        const QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text();
        if (format.isImageFormat()) {
            // An image fragment has one character per picture, so each character writes the image
            // once.
            for (qsizetype i = 0; i < text.size(); ++i)
                writePicture(format.toImageFormat());
            // After a picture, a space is ordinary text again.
            m_afterBlank = false;
            return;
        }
        m_xml->writeStartElement(kText, QStringLiteral("span"));
        m_xml->writeAttribute(kText, QStringLiteral("style-name"), textStyle(format));
        QString pending;
        // Plain characters are buffered and written as one text node, flushed before each element
        // so the text keeps its order.
        const auto flush = [&] {
            if (!pending.isEmpty())
                m_xml->writeCharacters(pending);
            pending.clear();
        };
        for (const QChar c : text) {
            // A space after a blank becomes text:s and leaves m_afterBlank set, so "a   b" writes
            // "a ", two text:s elements, then "b".
            if (c == u' ' && m_afterBlank) {
                flush();
                m_xml->writeEmptyElement(kText, QStringLiteral("s"));
                continue;
            }
            m_afterBlank = c == u' ';
            if (c == u'\t') {
                flush();
                m_xml->writeEmptyElement(kText, QStringLiteral("tab"));
            } else if (c == QChar::LineSeparator) {
                flush();
                m_xml->writeEmptyElement(kText, QStringLiteral("line-break"));
                // A line break starts a fresh visual line, where a leading blank would be dropped
                // too.
                m_afterBlank = true;
            } else if (TextBlocks::writable(c)) {
                pending.append(c);
            }
        }
        flush();
        m_xml->writeEndElement(); // span
    }

    void writePicture(const QTextImageFormat& format)
    {
        const std::optional<DocumentPictures::Use> use = m_pictures.use(format);
        // A format DocumentPictures does not take writes nothing and uses no drawing number, so
        // frame names stay consecutive.
        if (!use)
            return;
        const double width = use->width;
        const double height = use->height;
        ++m_drawings;
        m_xml->writeStartElement(kDraw, QStringLiteral("frame"));
        // Frames are numbered from 1 in the order written.
        m_xml->writeAttribute(kDraw, QStringLiteral("name"), QStringLiteral("Рисунок %1").arg(m_drawings));
        m_xml->writeAttribute(kText, QStringLiteral("anchor-type"), QStringLiteral("as-char"));
        m_xml->writeAttribute(kSvg, QStringLiteral("width"), points(width * kPointsPerPixel));
        m_xml->writeAttribute(kSvg, QStringLiteral("height"), points(height * kPointsPerPixel));
        m_xml->writeEmptyElement(kDraw, QStringLiteral("image"));
        m_xml->writeAttribute(kXlink, QStringLiteral("href"),
                              QStringLiteral("Pictures/") + use->picture.partName);
        m_xml->writeAttribute(kXlink, QStringLiteral("type"), QStringLiteral("simple"));
        m_xml->writeAttribute(kXlink, QStringLiteral("show"), QStringLiteral("embed"));
        m_xml->writeAttribute(kXlink, QStringLiteral("actuate"), QStringLiteral("onLoad"));
        m_xml->writeEndElement(); // frame
    }

    const QTextDocument& m_document;
    QXmlStreamWriter* m_xml = nullptr;
    // True at a paragraph's start and after a space or line break; decides whether the next space
    // must be written as text:s.
    bool m_afterBlank = true;
    QHash<QString, QString> m_paragraphNames; // style key → name
    std::deque<QTextBlock> m_paragraphStyles; // a block of each, in the order named
    QHash<QString, QString> m_textNames;
    std::deque<QTextCharFormat> m_textStyles;
    DocumentPictures m_pictures;
    // Frames written so far, used to number their names.
    int m_drawings = 0;
};

// The page: A4 portrait with the margins the .docx writer gives (1.5 cm, 2 cm on the left), and
// the document's own font for anything without a style.
QByteArray stylesPart(const QTextDocument& document)
{
    // The default paragraph style comes from an empty character format, so writeTextProperties
    // falls back to the default font throughout, in normal weight and slant, with no colour.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"));
    writeNamespaces(xml);
    xml.writeStartElement(kOffice, QStringLiteral("document-styles"));
    xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));

    xml.writeStartElement(kOffice, QStringLiteral("styles"));
    xml.writeStartElement(kStyle, QStringLiteral("default-style"));
    xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("paragraph"));
    writeTextProperties(xml, QTextCharFormat(), document.defaultFont());
    xml.writeEndElement();
    xml.writeEndElement(); // styles

    xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    xml.writeStartElement(kStyle, QStringLiteral("page-layout"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Page"));
    xml.writeEmptyElement(kStyle, QStringLiteral("page-layout-properties"));
    // A4 in points, 210 by 297 mm.
    xml.writeAttribute(kFo, QStringLiteral("page-width"), points(595.3));
    xml.writeAttribute(kFo, QStringLiteral("page-height"), points(841.9));
    xml.writeAttribute(kStyle, QStringLiteral("print-orientation"), QStringLiteral("portrait"));
    xml.writeAttribute(kFo, QStringLiteral("margin-top"), points(42.5));
    xml.writeAttribute(kFo, QStringLiteral("margin-bottom"), points(42.5));
    xml.writeAttribute(kFo, QStringLiteral("margin-left"), points(56.7));
    xml.writeAttribute(kFo, QStringLiteral("margin-right"), points(42.5));
    xml.writeEndElement(); // page-layout
    xml.writeEndElement(); // automatic-styles

    xml.writeStartElement(kOffice, QStringLiteral("master-styles"));
    // Standard is the master page, and it uses the Page layout above.
    xml.writeEmptyElement(kStyle, QStringLiteral("master-page"));
    xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("Standard"));
    xml.writeAttribute(kStyle, QStringLiteral("page-layout-name"), QStringLiteral("Page"));
    xml.writeEndElement(); // master-styles

    xml.writeEndElement(); // document-styles
    xml.writeEndDocument();
    return bytes;
}

QByteArray manifestPart(const std::deque<DocumentPictures::Picture>& pictures)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeNamespace(kManifest, QStringLiteral("manifest"));
    xml.writeStartElement(kManifest, QStringLiteral("manifest"));
    xml.writeAttribute(kManifest, QStringLiteral("version"), QStringLiteral("1.2"));
    const auto entry = [&xml](const QString& path, const QString& type) {
        xml.writeEmptyElement(kManifest, QStringLiteral("file-entry"));
        xml.writeAttribute(kManifest, QStringLiteral("full-path"), path);
        xml.writeAttribute(kManifest, QStringLiteral("media-type"), type);
    };
    // The "/" entry describes the package itself, with the same media type as the mimetype member.
    entry(QStringLiteral("/"), kMimeType);
    entry(QStringLiteral("content.xml"), QStringLiteral("text/xml"));
    entry(QStringLiteral("styles.xml"), QStringLiteral("text/xml"));
    // Pictures are listed as PNG, one entry for each picture the content part collected, matching
    // the members added after it.
    for (const DocumentPictures::Picture& picture : pictures)
        entry(QStringLiteral("Pictures/") + picture.partName, QStringLiteral("image/png"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace

QByteArray OdtWriter::write(const QTextDocument& document, const QString& path)
{
    // content.write must run before the manifest is made, since the pictures are collected while
    // the body is written.
    ContentPart content(document, path);
    const QByteArray body = content.write();

    // All members stay in memory until finish, which returns the whole package; nothing is written
    // to path here.
    MemoryZip zip(path);
    // The first member, uncompressed: how a reader knows the kind of package.
    zip.add(QStringLiteral("mimetype"), kMimeType.toLatin1(), MemoryZip::Compression::Stored);
    zip.add(QStringLiteral("META-INF/manifest.xml"), manifestPart(content.pictures()));
    zip.add(QStringLiteral("content.xml"), body);
    zip.add(QStringLiteral("styles.xml"), stylesPart(document));
    // Each picture goes under the same Pictures/ name its frame and manifest entry use.
    for (const DocumentPictures::Picture& picture : content.pictures())
        zip.add(QStringLiteral("Pictures/") + picture.partName, picture.png);
    return zip.finish();
}
