/*
 * Builds a .docx package in memory. DocumentPart streams the document part with QXmlStreamWriter,
 * block by block up to the last printed one, and gathers pictures through DocumentPictures as
 * image fragments are met. Only once that part is written are the pictures known, so write() then
 * builds the document relationships from them and adds each PNG under word/media. The content
 * types and package relationships are fixed text. m_xml points at the writer only while
 * DocumentPart::write runs, and every write helper goes through it.
 */
#include "platform/office/docxwriter.h"

#include "platform/office/documentpictures.h"
#include "platform/office/memoryzip.h"
#include "platform/office/textblocks.h"
#include "platform/office/writeerror.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QXmlStreamWriter>
#include <cmath>
#include <deque>

namespace {

// These namespace URIs are bound to the prefixes declared in DocumentPart::write; the Word one is
// the Transitional namespace.
const QString kW = QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kR = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kWp = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing");
const QString kA = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main");
const QString kPic = QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture");
const QString kImageRelType =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/image");

// Document units are pixels at 96 per inch; one of them is 9525 English metric units.
constexpr double kEmuPerPixel = 9525.0;

using Picture = DocumentPictures::Picture;

// The id links a blip's r:embed to its entry in the document relationships, and one id per picture
// keeps it unique: picture 3 gets rIdImage3. It cannot clash with rId1, which belongs to the
// separate package relationships part.
QString relationId(const Picture& picture)
{
    return QStringLiteral("rIdImage%1").arg(picture.number);
}

// Defaults by extension cover every rels, xml and png part. Only the main document part needs an
// override, because its type is not plain application/xml.
QByteArray contentTypes()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>");
}

// The one package relationship is how the main document part is found.
QByteArray packageRelationships()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/>"
        "</Relationships>");
}

QByteArray documentRelationships(const std::deque<Picture>& pictures)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeDefaultNamespace(QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"));
    xml.writeStartElement(QStringLiteral("Relationships"));
    for (const Picture& picture : pictures) {
        xml.writeStartElement(QStringLiteral("Relationship"));
        xml.writeAttribute(QStringLiteral("Id"), relationId(picture));
        xml.writeAttribute(QStringLiteral("Type"), kImageRelType);
        xml.writeAttribute(QStringLiteral("Target"), QStringLiteral("media/") + picture.partName);
        xml.writeEndElement();
    }
    xml.writeEndDocument();
    return bytes;
}

// Multiplies by 20 and rounds to a whole number, so 12 gives "240" and 0.5 gives "10".
QString twips(double points)
{
    return QString::number(qRound(points * 20));
}

// Writes word/document.xml for one QTextDocument and keeps the pictures it met, which
// DocxWriter::write then packs beside it.
class DocumentPart
{
public:
    DocumentPart(const QTextDocument& document, const QString& path) : m_document(document), m_pictures(document, path)
    {
    }

    QByteArray write()
    {
        QByteArray bytes;
        QXmlStreamWriter xml(&bytes);
        // The helpers write through m_xml, which is set only for this call and cleared before
        // returning, because the writer is a local.
        m_xml = &xml;
        xml.writeStartDocument(QStringLiteral("1.0"), true);
        // All prefixes are declared on the root element, so picture markup deep in the body uses
        // them without redeclaring them.
        xml.writeNamespace(kW, QStringLiteral("w"));
        xml.writeNamespace(kR, QStringLiteral("r"));
        xml.writeNamespace(kWp, QStringLiteral("wp"));
        xml.writeNamespace(kA, QStringLiteral("a"));
        xml.writeNamespace(kPic, QStringLiteral("pic"));
        xml.writeStartElement(kW, QStringLiteral("document"));
        xml.writeStartElement(kW, QStringLiteral("body"));
        // Blocks after the last printed one are not written; the loop also stops at the document's
        // end.
        const QTextBlock last = TextBlocks::lastPrinted(m_document);
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            writeParagraph(block);
            if (block == last)
                break;
        }
        // sectPr goes last in the body, after every paragraph.
        writeSection();
        xml.writeEndElement(); // body
        xml.writeEndElement(); // document
        xml.writeEndDocument();
        m_xml = nullptr;
        return bytes;
    }

    const std::deque<Picture>& pictures() const { return m_pictures.all(); }

private:
    // Writes an empty w:<name> element. w:val is added only when value is not null, so an empty
    // but non-null string still writes val="".
    void element(const QString& name, const QString& value = QString())
    {
        m_xml->writeStartElement(kW, name);
        if (!value.isNull())
            m_xml->writeAttribute(kW, QStringLiteral("val"), value);
        m_xml->writeEndElement();
    }

    void writeParagraph(const QTextBlock& block)
    {
        const QTextBlockFormat format = block.blockFormat();
        m_xml->writeStartElement(kW, QStringLiteral("p"));
        m_xml->writeStartElement(kW, QStringLiteral("pPr"));
        m_xml->writeStartElement(kW, QStringLiteral("spacing"));
        // The block's top and bottom margins become spacing before and after, through twips.
        m_xml->writeAttribute(kW, QStringLiteral("before"), twips(format.topMargin()));
        m_xml->writeAttribute(kW, QStringLiteral("after"), twips(format.bottomMargin()));
        m_xml->writeEndElement();
        element(QStringLiteral("jc"), justification(format.alignment()));
        // The paragraph mark's font sets the height of an empty paragraph.
        writeRunProperties(block.charFormat());
        m_xml->writeEndElement(); // pPr
        for (auto it = block.begin(); !it.atEnd(); ++it)
            writeFragment(it.fragment());
        m_xml->writeEndElement(); // p
    }

    // Checked in this order, so AlignJustify wins over the other bits. AlignLeft, no horizontal
    // flag and anything unmatched all give left.
    static QString justification(Qt::Alignment alignment)
    {
        if (alignment & Qt::AlignJustify)
            return QStringLiteral("both");
        if (alignment & Qt::AlignHCenter)
            return QStringLiteral("center");
        if (alignment & Qt::AlignRight)
            return QStringLiteral("right");
        return QStringLiteral("left");
    }

    void writeRunProperties(const QTextCharFormat& format)
    {
        m_xml->writeStartElement(kW, QStringLiteral("rPr"));
        // The format's first family, else the document's default family, goes into all four script
        // slots, so every script gets the same font.
        const QString family =
            format.fontFamilies().toStringList().value(0, m_document.defaultFont().family());
        m_xml->writeStartElement(kW, QStringLiteral("rFonts"));
        for (const QString& slot : {QStringLiteral("ascii"), QStringLiteral("hAnsi"), QStringLiteral("cs"),
                                    QStringLiteral("eastAsia")})
            m_xml->writeAttribute(kW, slot, family);
        m_xml->writeEndElement();
        // A weight at or above QFont::Bold counts as bold, so a semibold run is written as not
        // bold. Bold and italic are both always written, as 1 or 0.
        element(QStringLiteral("b"),
                format.fontWeight() >= QFont::Bold ? QStringLiteral("1") : QStringLiteral("0"));
        element(QStringLiteral("i"), format.fontItalic() ? QStringLiteral("1") : QStringLiteral("0"));
        if (format.hasProperty(QTextFormat::ForegroundBrush)) {
            const QColor color = format.foreground().color();
            // Colour is written only when the format sets a foreground. name() gives "#rrggbb", so
            // dropping the hash and upper-casing turns red into FF0000.
            element(QStringLiteral("color"), color.name(QColor::HexRgb).mid(1).toUpper());
        }
        const double points = format.hasProperty(QTextFormat::FontPointSize)
                                  ? format.fontPointSize()
                                  : m_document.defaultFont().pointSizeF();
        // Sizes are in half-points: 10.5 pt gives 21, 11 pt gives 22. w:sz and w:szCs get the same
        // value.
        const QString halfPoints = QString::number(qRound(points * 2));
        element(QStringLiteral("sz"), halfPoints);
        element(QStringLiteral("szCs"), halfPoints);
        m_xml->writeEndElement(); // rPr
    }

    void writeFragment(const QTextFragment& fragment)
    {
        const QTextCharFormat format = fragment.charFormat();
        const QString text = fragment.text();
        if (format.isImageFormat()) {
            // One object character per picture; several in a row share a fragment.
            for (qsizetype i = 0; i < text.size(); ++i)
                writePicture(format.toImageFormat());
            return;
        }
        m_xml->writeStartElement(kW, QStringLiteral("r"));
        writeRunProperties(format);
        // Plain characters gather in pending and go out as one w:t. A tab or line separator
        // flushes it first, so the tab or break element sits between the texts in order.
        QString pending;
        const auto flush = [&] {
            if (pending.isEmpty())
                return;
            m_xml->writeStartElement(kW, QStringLiteral("t"));
            // xml:space="preserve" keeps leading and trailing spaces of the run's text.
            m_xml->writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
            m_xml->writeCharacters(pending);
            m_xml->writeEndElement();
            pending.clear();
        };
        for (const QChar c : text) {
            if (c == u'\t') {
                flush();
                element(QStringLiteral("tab"));
            } else if (c == QChar::LineSeparator) {
                flush();
                element(QStringLiteral("br"));
            } else if (TextBlocks::writable(c)) {
                pending.append(c);
            }
        }
        // A fragment whose characters were all dropped still yields a run, holding only its
        // properties.
        flush();
        m_xml->writeEndElement(); // r
    }

    void writePicture(const QTextImageFormat& format)
    {
        // A format whose image the document lacks writes nothing, and the drawing counter does not
        // move.
        const std::optional<DocumentPictures::Use> use = m_pictures.use(format);
        if (!use)
            return;
        const Picture& picture = use->picture;
        // Drawing ids count each use in this document, apart from picture numbers: a picture shown
        // twice gets two ids but only one media part.
        const int number = ++m_drawings;
        const double width = use->width;
        const double height = use->height;
        // Sizes are in EMU: a 100-pixel width becomes 952500.
        const QString cx = QString::number(std::llround(width * kEmuPerPixel));
        const QString cy = QString::number(std::llround(height * kEmuPerPixel));
        const QString id = QString::number(number);
        const QString name = QStringLiteral("Рисунок %1").arg(number);

        QXmlStreamWriter& x = *m_xml;
        x.writeStartElement(kW, QStringLiteral("r"));
        x.writeStartElement(kW, QStringLiteral("drawing"));
        x.writeStartElement(kWp, QStringLiteral("inline"));
        for (const QString& side : {QStringLiteral("distT"), QStringLiteral("distB"), QStringLiteral("distL"),
                                    QStringLiteral("distR")})
            x.writeAttribute(side, QStringLiteral("0"));
        // extent and the shape's a:ext carry the same cx and cy, so the frame and the picture
        // agree in size.
        x.writeEmptyElement(kWp, QStringLiteral("extent"));
        x.writeAttribute(QStringLiteral("cx"), cx);
        x.writeAttribute(QStringLiteral("cy"), cy);
        x.writeEmptyElement(kWp, QStringLiteral("docPr"));
        x.writeAttribute(QStringLiteral("id"), id);
        x.writeAttribute(QStringLiteral("name"), name);
        x.writeStartElement(kWp, QStringLiteral("cNvGraphicFramePr"));
        x.writeEmptyElement(kA, QStringLiteral("graphicFrameLocks"));
        // noChangeAspect locks the frame's aspect ratio.
        x.writeAttribute(QStringLiteral("noChangeAspect"), QStringLiteral("1"));
        x.writeEndElement();
        x.writeStartElement(kA, QStringLiteral("graphic"));
        x.writeStartElement(kA, QStringLiteral("graphicData"));
        x.writeAttribute(QStringLiteral("uri"), kPic);
        x.writeStartElement(kPic, QStringLiteral("pic"));
        x.writeStartElement(kPic, QStringLiteral("nvPicPr"));
        x.writeEmptyElement(kPic, QStringLiteral("cNvPr"));
        x.writeAttribute(QStringLiteral("id"), id);
        x.writeAttribute(QStringLiteral("name"), picture.partName);
        x.writeEmptyElement(kPic, QStringLiteral("cNvPicPr"));
        x.writeEndElement(); // nvPicPr
        x.writeStartElement(kPic, QStringLiteral("blipFill"));
        x.writeEmptyElement(kA, QStringLiteral("blip"));
        // r:embed names the relationship that documentRelationships wrote for this picture.
        x.writeAttribute(kR, QStringLiteral("embed"), relationId(picture));
        x.writeStartElement(kA, QStringLiteral("stretch"));
        x.writeEmptyElement(kA, QStringLiteral("fillRect"));
        x.writeEndElement();
        x.writeEndElement(); // blipFill
        x.writeStartElement(kPic, QStringLiteral("spPr"));
        x.writeStartElement(kA, QStringLiteral("xfrm"));
        x.writeEmptyElement(kA, QStringLiteral("off"));
        x.writeAttribute(QStringLiteral("x"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("y"), QStringLiteral("0"));
        x.writeEmptyElement(kA, QStringLiteral("ext"));
        x.writeAttribute(QStringLiteral("cx"), cx);
        x.writeAttribute(QStringLiteral("cy"), cy);
        x.writeEndElement(); // xfrm
        x.writeStartElement(kA, QStringLiteral("prstGeom"));
        x.writeAttribute(QStringLiteral("prst"), QStringLiteral("rect"));
        x.writeEmptyElement(kA, QStringLiteral("avLst"));
        x.writeEndElement();
        x.writeEndElement(); // spPr
        x.writeEndElement(); // pic
        x.writeEndElement(); // graphicData
        x.writeEndElement(); // graphic
        x.writeEndElement(); // inline
        x.writeEndElement(); // drawing
        x.writeEndElement(); // r
    }

    void writeSection()
    {
        // A4 portrait with the margins a new document gets.
        m_xml->writeStartElement(kW, QStringLiteral("sectPr"));
        // A4, 210 by 297 mm, in twentieths of a point.
        m_xml->writeEmptyElement(kW, QStringLiteral("pgSz"));
        m_xml->writeAttribute(kW, QStringLiteral("w"), QStringLiteral("11906"));
        m_xml->writeAttribute(kW, QStringLiteral("h"), QStringLiteral("16838"));
        m_xml->writeEmptyElement(kW, QStringLiteral("pgMar"));
        const std::pair<const char16_t*, const char16_t*> margins[] = {
            {u"top", u"850"},    {u"right", u"850"},  {u"bottom", u"850"}, {u"left", u"1134"},
            {u"header", u"708"}, {u"footer", u"708"}, {u"gutter", u"0"}};
        for (const auto& [side, value] : margins)
            m_xml->writeAttribute(kW, QString::fromUtf16(side), QString::fromUtf16(value));
        m_xml->writeEndElement();
    }

    const QTextDocument& m_document;
    QXmlStreamWriter* m_xml = nullptr;
    DocumentPictures m_pictures;
    int m_drawings = 0;
};

} // namespace

// The document part is written first, because writing it fills the picture list that the
// relationships and media entries then read.
QByteArray DocxWriter::write(const QTextDocument& document, const QString& path)
{
    DocumentPart part(document, path);
    const QByteArray body = part.write();

    MemoryZip zip(path);
    zip.add(QStringLiteral("[Content_Types].xml"), contentTypes());
    zip.add(QStringLiteral("_rels/.rels"), packageRelationships());
    zip.add(QStringLiteral("word/document.xml"), body);
    zip.add(QStringLiteral("word/_rels/document.xml.rels"), documentRelationships(part.pictures()));
    for (const Picture& picture : part.pictures())
        zip.add(QStringLiteral("word/media/") + picture.partName, picture.png);
    return zip.finish();
}
