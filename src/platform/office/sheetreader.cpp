#include "platform/office/sheetreader.h"

#include "platform/office/odftext.h"
#include "platform/office/readerror.h"
#include "platform/office/ziparchive.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <freexl.h>
#include <memory>

namespace {

// The largest sheet the formats allow.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// One repeat of a non-empty row or cell beyond this is not a test anyone imports.
constexpr int kMaxFilledRepeat = 10000;

QString cellText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

QString numberText(double value)
{
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

// One sheet row: cells set by column, joined by tabs with the trailing empty ones dropped.
class Row
{
public:
    void set(int column, const QString& text)
    {
        if (text.isEmpty())
            return;
        if (m_cells.size() <= column)
            m_cells.resize(column + 1);
        m_cells[column] = text;
    }
    QString joined() const { return m_cells.join(u'\t'); }

private:
    QStringList m_cells;
};

// The sheet's lines, set by row.
class Sheet
{
public:
    void set(int row, const QString& line)
    {
        if (line.isEmpty())
            return;
        if (m_lines.size() <= row)
            m_lines.resize(row + 1);
        m_lines[row] = line;
    }
    QStringList lines() const { return m_lines; }

private:
    QStringList m_lines;
};

bool isSheetNs(QStringView ns)
{
    return ns == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           ns == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// The text of the element just started (a shared string or an inline string): its t elements,
// leaving out the phonetic guides.
QString readStringItem(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    bool inText = false;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
                continue;
            }
            ++depth;
            inText = xml.name() == u"t";
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            inText = false;
        } else if (token == QXmlStreamReader::Characters && inText) {
            text.append(xml.text());
        }
    }
    return text;
}

QStringList sharedStrings(const ZipArchive& archive, const QString& path)
{
    QStringList strings;
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    if (!archive.contains(part))
        return strings;
    QXmlStreamReader xml(archive.read(part));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && isSheetNs(xml.namespaceUri()) &&
            xml.name() == u"si")
            strings.append(readStringItem(xml));
    }
    OdfText::checkXml(xml, path);
    return strings;
}

// The part of the first sheet tab: the workbook names its sheets in tab order, each through a
// relationship; sheet1.xml need not be the first tab.
QString firstSheetPart(const ZipArchive& archive, const QString& path)
{
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    const QString workbook = QStringLiteral("xl/workbook.xml");
    const QString rels = QStringLiteral("xl/_rels/workbook.xml.rels");
    if (!archive.contains(workbook) || !archive.contains(rels))
        return fallback;

    QString id;
    QXmlStreamReader book(archive.read(workbook));
    while (!book.atEnd() && id.isEmpty()) {
        if (book.readNext() != QXmlStreamReader::StartElement || book.name() != u"sheet")
            continue;
        for (const QXmlStreamAttribute& attribute : book.attributes()) {
            if (attribute.name() == u"id" && attribute.namespaceUri().endsWith(u"relationships"))
                id = attribute.value().toString();
        }
    }
    OdfText::checkXml(book, path);
    if (id.isEmpty())
        throw ReadError::about(path, QStringLiteral("в книге нет ни одного листа"));

    QXmlStreamReader relations(archive.read(rels));
    while (!relations.atEnd()) {
        if (relations.readNext() != QXmlStreamReader::StartElement || relations.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = relations.attributes();
        if (attributes.value(QStringLiteral("Id")) != id)
            continue;
        const QString target = attributes.value(QStringLiteral("Target")).toString();
        return target.startsWith(u'/') ? QDir::cleanPath(target.mid(1))
                                       : QDir::cleanPath(QStringLiteral("xl/") + target);
    }
    OdfText::checkXml(relations, path);
    return fallback;
}

// "BC12" → column 54 (from zero); -1 when the reference has no letters.
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        column = column * 26 + (reference.at(i).toUpper().unicode() - u'A' + 1);
        if (column > kMaxColumns)
            return kMaxColumns;
    }
    return i == 0 ? -1 : column - 1;
}

} // namespace

QStringList SheetReader::xlsxLines(const QString& path)
{
    const ZipArchive archive(path);
    const QString part = firstSheetPart(archive, path);
    if (!archive.contains(part))
        throw ReadError::damaged(path);
    const QStringList strings = sharedStrings(archive, path);
    QXmlStreamReader xml(archive.read(part));

    Sheet sheet;
    int rowIndex = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !isSheetNs(xml.namespaceUri()) ||
            xml.name() != u"row")
            continue;
        const QStringView rowNumber = xml.attributes().value(QStringLiteral("r"));
        rowIndex = rowNumber.isEmpty() ? rowIndex + 1 : rowNumber.toInt() - 1;
        if (rowIndex < 0 || rowIndex >= kMaxRows)
            throw ReadError::damaged(path);

        Row row;
        int column = -1;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            const int referenced = columnOfReference(attributes.value(QStringLiteral("r")));
            column = referenced >= 0 ? referenced : column + 1;
            if (column >= kMaxColumns)
                throw ReadError::damaged(path);
            const QString type = attributes.value(QStringLiteral("t")).toString();
            QString value;
            QString inlineText;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v")
                    value = xml.readElementText();
                else if (xml.name() == u"is")
                    inlineText = readStringItem(xml);
                else
                    xml.skipCurrentElement();
            }
            QString text;
            if (type == u"s") {
                bool ok = false;
                const int index = value.toInt(&ok);
                if (!ok || index < 0 || index >= strings.size())
                    throw ReadError::damaged(path);
                text = strings.at(index);
            } else if (type == u"inlineStr") {
                text = inlineText;
            } else if (type == u"b") {
                text = value.isEmpty() ? QString()
                       : value == u"1" ? QStringLiteral("ИСТИНА")
                                       : QStringLiteral("ЛОЖЬ");
            } else if (type.isEmpty() || type == u"n") {
                bool ok = false;
                const double number = value.toDouble(&ok);
                text = ok ? numberText(number) : value;
            } else {
                text = value; // formula strings, errors, dates written as text
            }
            row.set(column, cellText(text));
        }
        sheet.set(rowIndex, row.joined());
    }
    OdfText::checkXml(xml, path);
    return sheet.lines();
}

QStringList SheetReader::odsLines(const QString& path)
{
    const ZipArchive archive(path);
    QXmlStreamReader xml(OdfText::content(archive, path));

    Sheet sheet;
    int rowIndex = 0;
    bool tableSeen = false;
    int tableDepth = 0; // inside the first table, counting the row groups around rows
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && tableDepth > 0) {
            if (--tableDepth == 0)
                break; // only the first sheet
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const bool isTable = xml.namespaceUri() == OdfText::kTableNs;
        if (tableDepth == 0) {
            if (isTable && xml.name() == u"table") {
                tableSeen = true;
                tableDepth = 1;
            }
            continue;
        }
        if (!isTable || xml.name() != u"table-row") {
            if (isTable && (xml.name() == u"table-header-rows" || xml.name() == u"table-row-group" ||
                            xml.name() == u"table-rows")) {
                ++tableDepth;
            } else {
                xml.skipCurrentElement(); // columns, shapes, named ranges
            }
            continue;
        }

        const int rowRepeat = qMax(
            1, xml.attributes().value(OdfText::kTableNs, QStringLiteral("number-rows-repeated")).toInt());
        Row row;
        int column = 0;
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri() != OdfText::kTableNs ||
                (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            const int columnRepeat = qMax(
                1,
                xml.attributes().value(OdfText::kTableNs, QStringLiteral("number-columns-repeated")).toInt());
            OdfText::Line line;
            OdfText::readInline(xml, line);
            const QString text = line.take();
            if (!text.isEmpty()) {
                if (column + qMin(columnRepeat, kMaxFilledRepeat) > kMaxColumns)
                    throw ReadError::damaged(path);
                for (int i = 0; i < qMin(columnRepeat, kMaxFilledRepeat); ++i)
                    row.set(column + i, text);
            }
            column = int(qMin<qint64>(qint64(column) + columnRepeat, kMaxColumns));
        }
        const QString joined = row.joined();
        if (!joined.isEmpty()) {
            if (rowIndex + qMin(rowRepeat, kMaxFilledRepeat) > kMaxRows)
                throw ReadError::damaged(path);
            for (int i = 0; i < qMin(rowRepeat, kMaxFilledRepeat); ++i)
                sheet.set(rowIndex + i, joined);
        }
        rowIndex = int(qMin<qint64>(qint64(rowIndex) + rowRepeat, kMaxRows));
    }
    OdfText::checkXml(xml, path);
    if (!tableSeen)
        throw ReadError::about(path, QStringLiteral("в книге нет ни одного листа"));
    return sheet.lines();
}

QStringList SheetReader::xlsLines(const QString& path)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    const auto close = [](const void* h) { freexl_close(h); };
    const std::unique_ptr<const void, decltype(close)> guard(opened == FREEXL_OK ? handle : nullptr, close);
    if (opened == FREEXL_FILE_NOT_FOUND)
        throw ReadError::about(path, QStringLiteral("файл не найден или недоступен"));
    if (opened != FREEXL_OK)
        throw ReadError::damaged(path);

    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw ReadError::passwordProtected(path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0)
        throw ReadError::about(path, QStringLiteral("в книге нет ни одного листа"));
    // The dimensions are counts of rows and columns, not the last indexes.
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
        throw ReadError::damaged(path);

    Sheet sheet;
    for (unsigned int r = 0; r < rows; ++r) {
        Row row;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle, r, c, &cell) != FREEXL_OK)
                throw ReadError::damaged(path);
            switch (cell.type) {
            case FREEXL_CELL_INT:
                row.set(c, QString::number(cell.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                row.set(c, numberText(cell.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                row.set(c, cellText(QString::fromUtf8(cell.value.text_value)));
                break;
            default:
                break;
            }
        }
        sheet.set(int(r), row.joined());
    }
    return sheet.lines();
}
