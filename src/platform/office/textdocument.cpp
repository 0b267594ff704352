/*
 * Builds a QTextDocument through one cursor that stays at the insertion point. Each setter merges
 * a change either into the held character format or into the current block's format, and typeText
 * and addPicture insert with those formats. Each picture file is read once per absolute path and
 * kept as a document resource, and its image format is reused on later insertions. Saving picks a
 * writer by suffix and builds the whole file in memory before writing it through QSaveFile. show
 * passes ShownFiles one callback for saving and one for showing this document in a viewer.
 */
#include "platform/office/textdocument.h"

#include "platform/office/documentviewer.h"
#include "platform/office/docxwriter.h"
#include "platform/office/odtwriter.h"
#include "platform/office/shownfiles.h"
#include "platform/office/textblocks.h"
#include "platform/office/writeerror.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QUrl>

#include <memory>

namespace {

// A new document of the word processor: Times New Roman 12, black, left-aligned, no spacing.
const QString kDefaultFontName = QStringLiteral("Times New Roman");
constexpr double kDefaultFontSize = 12.0;
// Document units are pixels at 96 per inch, as a screen and the .docx picture sizes count them.
constexpr double kDocumentDpi = 96.0;

// QPdfWriter closes the device it writes to, which a QSaveFile forbids: it writes into memory,
// and the file is written in one piece afterwards.
QByteArray pdfBytes(const QTextDocument& whole)
{
    // The empty paragraphs at the end are left out here as the other writers leave them out.
    std::unique_ptr<QTextDocument> trimmed;
    // When the last printed block is not the document's last, a clone is cut down instead, so the
    // caller's document is never changed by saving it as PDF.
    const QTextBlock last = TextBlocks::lastPrinted(whole);
    if (last != whole.lastBlock()) {
        trimmed.reset(whole.clone());
        QTextCursor cursor(trimmed.get());
        // A block's length counts its separator, so this is the end of the block's text: a block
        // at 10 holding "abc" has length 4 and the cursor lands at 13; selecting to End then
        // removes the separator and every block after it.
        cursor.setPosition(last.position() + last.length() - 1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    const QTextDocument& document = trimmed ? *trimmed : whole;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer lives in its own scope, so it is gone before the buffer's bytes are taken.
        QPdfWriter pdf(&buffer);
        // print() lays the pages out with its own 2 cm margins and page numbers.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        pdf.setCreator(QStringLiteral("Вескора"));
        document.print(&pdf);
    }
    return buffer.data();
}

} // namespace

// The document's default font and the held character format name the same font and size, and the
// document margin is zeroed.
TextDocument::TextDocument() : m_cursor(&m_document)
{
    QFont font(kDefaultFontName);
    font.setPointSizeF(kDefaultFontSize);
    m_document.setDefaultFont(font);
    m_document.setDocumentMargin(0);

    // Every attribute is set explicitly, so the held format carries all of them and not only those
    // a later call changes.
    m_charFormat.setFontFamilies({kDefaultFontName});
    m_charFormat.setFontPointSize(kDefaultFontSize);
    m_charFormat.setFontWeight(QFont::Normal);
    m_charFormat.setFontItalic(false);
    m_charFormat.setForeground(QColor(Qt::black));
    // The first paragraph's mark takes the format too, so an empty first paragraph already has the
    // height of 12-point text.
    m_cursor.setBlockCharFormat(m_charFormat);

    QTextBlockFormat block;
    block.setAlignment(Qt::AlignLeft);
    block.setBottomMargin(0);
    m_cursor.setBlockFormat(block);
}

QColor TextDocument::fromWindowsColor(int windowsColor)
{
    // The low byte is red, the next green, the third blue: 0x336699 gives red 0x99, green 0x66,
    // blue 0x33; bits above the third byte are dropped.
    return QColor(windowsColor & 0xFF, (windowsColor >> 8) & 0xFF, (windowsColor >> 16) & 0xFF);
}

void TextDocument::applyCharFormat(const QTextCharFormat& change)
{
    // merge overrides only the attributes set in change and keeps the rest, and the result goes
    // onto the current paragraph's mark; characters already inserted keep their own format.
    m_charFormat.merge(change);
    m_cursor.setBlockCharFormat(m_charFormat);
}

void TextDocument::setFontName(const QString& name)
{
    QTextCharFormat change;
    change.setFontFamilies({name});
    applyCharFormat(change);
}

void TextDocument::setFontSize(double points)
{
    QTextCharFormat change;
    change.setFontPointSize(points);
    applyCharFormat(change);
}

void TextDocument::setBold(bool bold)
{
    QTextCharFormat change;
    change.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    applyCharFormat(change);
}

void TextDocument::setItalic(bool italic)
{
    QTextCharFormat change;
    change.setFontItalic(italic);
    applyCharFormat(change);
}

void TextDocument::setColor(int windowsColor)
{
    QTextCharFormat change;
    change.setForeground(fromWindowsColor(windowsColor));
    applyCharFormat(change);
}

void TextDocument::setAlignment(int alignment)
{
    Qt::Alignment value = Qt::AlignLeft;
    switch (alignment) {
    case 1:
        value = Qt::AlignHCenter;
        break;
    case 2:
        value = Qt::AlignRight;
        break;
    case 3:
        value = Qt::AlignJustify;
        break;
    default:
        break;
    }
    QTextBlockFormat change;
    change.setAlignment(value);
    // Only the alignment of the current block changes; typeText copies the block's whole format
    // into each new paragraph, which is how it carries forward.
    m_cursor.mergeBlockFormat(change);
}

void TextDocument::setSpaceAfter(double points)
{
    QTextBlockFormat change;
    change.setBottomMargin(points);
    m_cursor.mergeBlockFormat(change);
}

void TextDocument::typeText(const QString& text)
{
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
    // The CR LF alternative comes first, so a pair is one break. Tracing "a\r\nb\n" gives ["a",
    // "b", ""]: "a" is typed, a block is inserted and "b" is typed, then a block is inserted for
    // the trailing break and nothing is typed into it. Empty text gives [""] and inserts nothing.
    const QStringList paragraphs = text.split(kBreak);
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            m_cursor.insertBlock(m_cursor.blockFormat(), m_charFormat);
        if (!paragraphs[i].isEmpty())
            m_cursor.insertText(paragraphs[i], m_charFormat);
    }
}

void TextDocument::addPicture(const QString& file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        throw WriteError::picture(file, QStringLiteral("файл не найден"));
    // The same file inserted again shares the picture already read: a key holds a check box
    // before every option, and the document keeps (and a file stores) one copy of it.
    const QString key = info.absoluteFilePath();
    auto known = m_pictures.constFind(key);
    if (known == m_pictures.cend()) {
        QImageReader reader(file);
        const QImage image = reader.read();
        if (image.isNull())
            throw WriteError::picture(file, QStringLiteral("файл не является рисунком или поврежден"));
        // Dots per meter times 0.0254 is dots per inch: 3780 gives about 96.
        const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : kDocumentDpi;
        const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : kDocumentDpi;
        // Resource names are numbered by how many pictures are already held, so the first file is
        // "veskora-picture:1" and each new file gets the next number.
        const QUrl name(QStringLiteral("veskora-picture:%1").arg(m_pictures.size() + 1));
        m_document.addResource(QTextDocument::ImageResource, name, image);

        QTextImageFormat format;
        format.setName(name.toString());
        // A 600-pixel-wide picture at 300 dpi becomes 600 × 96 / 300 = 192 document units wide.
        format.setWidth(image.width() * kDocumentDpi / dpiX);
        format.setHeight(image.height() * kDocumentDpi / dpiY);
        known = m_pictures.insert(key, format);
    }
    // A repeated file inserts the stored format, which names the resource already added, so its
    // image is not read again.
    m_cursor.insertImage(*known);
}

void TextDocument::setRangeStart()
{
    // Only the position moves; the held character format stays, and later format calls apply to
    // the first paragraph.
    m_cursor.setPosition(0);
}

void TextDocument::saveAs(const QString& path) const
{
    saveAs(m_document, path);
}

void TextDocument::show(const QString& name) const
{
    ShownFiles::show(
        name, QStringLiteral("docx"), QStringLiteral("Документ"),
        [this](const QString& path) { saveAs(path); },
        [this, &name](DocumentViewer& viewer) { viewer.showDocument(*this, name); });
}

void TextDocument::saveAs(const QTextDocument& document, const QString& path)
{
    // The suffix is lowered, so "Report.DOCX" is taken as .docx.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != u"docx" && suffix != u"odt" && suffix != u"pdf")
        throw WriteError::saving(path,
                                 QStringLiteral("неизвестный формат документа (нужен .docx, .odt или .pdf)"));

    // The bytes are complete before the file is opened, so a writer that throws leaves nothing
    // opened on disk.
    const QByteArray bytes = suffix == u"docx"  ? DocxWriter::write(document, path)
                             : suffix == u"odt" ? OdtWriter::write(document, path)
                                                : pdfBytes(document);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw WriteError::saving(path, QStringLiteral("папка не существует или недоступна для записи"));
    // A short write or a failed commit both throw; an uncommitted QSaveFile drops its temporary
    // file, so the target stays as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw WriteError::saving(path, QStringLiteral("ошибка записи на диск (нет места или нет доступа)"));
}
