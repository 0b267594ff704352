/*
 * Turns the first sheet of an .xlsx, .ods or .xls workbook into text lines, one per row, with
 * cells joined by tabs. Each reader streams its format's cells into a Row, then passes the joined
 * row to a Sheet, which places lines by row number and leaves empty lines for the gaps. Both
 * charge their text to one TextCeiling, so an oversized file is stopped while it is read rather
 * than afterwards. Line breaks in cells become spaces, and numbers are written with a decimal
 * comma. The xlsx reader finds the first tab through the workbook's relationships and uses its
 * shared-string table; the ods reader walks the first table with its repeat counts; the xls reader
 * goes through FreeXL.
 */
#include "platform/office/sheetreader.h"

#include "platform/office/markupreader.h"
#include "platform/office/odftext.h"
#include "platform/office/readerror.h"
#include "platform/office/textceiling.h"
#include "platform/office/ziparchive.h"

#include <QDir>
#include <QFile>
#include <freexl.h>
#include <memory>

namespace {

// The largest sheet the formats allow.
constexpr int kMaxRows = 1048576;
// Zero-based row and column indexes must stay below these counts.
constexpr int kMaxColumns = 16384;
// One repeat of a non-empty row or cell beyond this is not a test anyone imports.
constexpr int kMaxFilledRepeat = 10000;

QString cellText(const QString& text)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text; // shared, not copied: one long string may fill every cell
    QString flat = text;
    // "\r\n" is replaced first, so a Windows line break becomes one space, not two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(u'\r', u' ');
    flat.replace(u'\n', u' ');
    return flat;
}

QString numberText(double value)
{
    // Up to 15 significant digits in the shortest form, with the point made a comma. Examples: 0.1
    // gives "0,1" and 1e20 gives "1e+20".
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

// One sheet row: cells set by column, joined by tabs with the trailing empty ones dropped. The row
// is held to the sheet's ceiling while it grows, before it is ever joined.
class Row
{
public:
    explicit Row(const TextCeiling& ceiling) : m_ceiling(ceiling) {}

    void set(int column, const QString& text)
    {
        // Empty text never grows the row, so the list ends at the last filled cell and joined has
        // no trailing tabs.
        if (text.isEmpty())
            return;
        if (m_cells.size() <= column) {
            // Each new slot is charged one character, standing for its tab.
            m_length += column + 1 - m_cells.size(); // the tabs
            m_cells.resize(column + 1);
        }
        // Replacing a cell charges only the difference, so a cell set twice counts once.
        m_length += text.size() - m_cells.at(column).size();
        m_cells[column] = text;
        // The length is checked after each change, so an overlong row ends the read while it
        // grows.
        m_ceiling.check(m_length);
    }
    QString joined() const { return m_cells.join(u'\t'); }

private:
    const TextCeiling& m_ceiling;
    QStringList m_cells;
    qsizetype m_length = 0;
};

// The sheet's lines, set by row. Empty rows are only the gaps between filled ones: the rows a
// sheet ends with, however many it repeats, are never made.
class Sheet
{
public:
    explicit Sheet(const QString& path) : m_ceiling(path) {}

    const TextCeiling& ceiling() const { return m_ceiling; }
    void set(int row, const QString& line)
    {
        if (line.isEmpty())
            return;
        // The line count implied by the row index is checked before resizing, so a huge row number
        // fails before the list grows.
        m_ceiling.checkLines(qsizetype(row) + 1);
        if (m_lines.size() <= row)
            m_lines.resize(row + 1);
        // A repeated row shares its text until the import changes each copy: it counts each time.
        m_ceiling.charge(line.size() - m_lines.at(row).size());
        m_lines[row] = line;
    }
    QStringList take() { return std::exchange(m_lines, QStringList()); }

private:
    TextCeiling m_ceiling;
    QStringList m_lines;
};

bool isSheetNs(QStringView ns)
{
    // The transitional and the strict SpreadsheetML namespaces.
    return ns == u"http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
           ns == u"http://purl.oclc.org/ooxml/spreadsheetml/main";
}

// The text of the element just started (a shared string or an inline string): its t elements,
// leaving out the phonetic guides.
QString readStringItem(MarkupReader& xml, const TextCeiling& ceiling)
{
    QString text;
    // depth starts at 1 for the item's own element, so the loop ends at its closing tag. Only
    // characters directly inside a t element are kept.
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
            ceiling.check(text.size());
        }
    }
    return text;
}

// The workbook's shared strings. The table is held to a ceiling of its own: the sheet's cells may
// show one string many times, and each showing counts against the sheet's.
QStringList sharedStrings(const ZipArchive& archive, const QString& path)
{
    QStringList strings;
    const QString part = QStringLiteral("xl/sharedStrings.xml");
    if (!archive.contains(part))
        return strings;
    TextCeiling ceiling(path);
    MarkupReader xml(archive, part, path);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && isSheetNs(xml.namespaceUri()) &&
            xml.name() == u"si") {
            // Each string counts as a line, and its length is charged to the table's own ceiling.
            ceiling.checkLines(strings.size() + 1);
            strings.append(readStringItem(xml, ceiling));
            ceiling.charge(strings.constLast().size());
        }
    }
    xml.check();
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
    {
        MarkupReader book(archive, workbook, path);
        // The loop stops at the first sheet element that has a relationship id. Matching the
        // attribute's namespace by its ending accepts both the transitional and the strict
        // namespace.
        while (!book.atEnd() && id.isEmpty()) {
            if (book.readNext() != QXmlStreamReader::StartElement || book.name() != u"sheet")
                continue;
            for (const QXmlStreamAttribute& attribute : book.attributes()) {
                if (attribute.name() == u"id" && attribute.namespaceUri().endsWith(u"relationships"))
                    id = attribute.value().toString();
            }
        }
        book.check();
    }
    // A workbook that lists no sheet is reported as such, not as damaged.
    if (id.isEmpty())
        throw ReadError::about(path, QStringLiteral("в книге нет ни одного листа"));

    MarkupReader relations(archive, rels, path);
    while (!relations.atEnd()) {
        if (relations.readNext() != QXmlStreamReader::StartElement || relations.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = relations.attributes();
        if (attributes.value(QStringLiteral("Id")) != id)
            continue;
        const QString target = attributes.value(QStringLiteral("Target")).toString();
        // An absolute target "/xl/worksheets/a.xml" becomes "xl/worksheets/a.xml". A relative
        // "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml", and cleanPath resolves any
        // "..".
        return target.startsWith(u'/') ? QDir::cleanPath(target.mid(1))
                                       : QDir::cleanPath(QStringLiteral("xl/") + target);
    }
    relations.check();
    // With no matching relationship, sheet1.xml is used.
    return fallback;
}

// "BC12" → column 54 (from zero); -1 when the reference has no letters.
int columnOfReference(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
        // Example: "BC" gives B = 2, then 2 × 26 + 3 = 55, so the column is 54 from zero. The
        // value is capped as soon as it passes kMaxColumns, so long runs of letters cannot
        // overflow an int; the caller rejects it as damaged.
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
    // Cells refer to shared strings by index, so the table is read before the sheet.
    const QStringList strings = sharedStrings(archive, path);
    MarkupReader xml(archive, part, path);

    Sheet sheet(path);
    int rowIndex = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !isSheetNs(xml.namespaceUri()) ||
            xml.name() != u"row")
            continue;
        const QStringView rowNumber = xml.attributes().value(QStringLiteral("r"));
        // A row with r uses that number, which is one-based. A row without it follows the previous
        // one. A non-numeric r reads as 0, becomes −1 and is rejected.
        rowIndex = rowNumber.isEmpty() ? rowIndex + 1 : rowNumber.toInt() - 1;
        if (rowIndex < 0 || rowIndex >= kMaxRows)
            throw ReadError::damaged(path);

        Row row(sheet.ceiling());
        int column = -1;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"c") {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes attributes = xml.attributes();
            const int referenced = columnOfReference(attributes.value(QStringLiteral("r")));
            // A cell without a reference takes the column after the previous cell.
            column = referenced >= 0 ? referenced : column + 1;
            if (column >= kMaxColumns)
                throw ReadError::damaged(path);
            const QString type = attributes.value(QStringLiteral("t")).toString();
            QString value;
            QString inlineText;
            while (xml.readNextStartElement()) {
                if (xml.name() == u"v")
                    value = xml.readElementText(sheet.ceiling());
                else if (xml.name() == u"is")
                    inlineText = readStringItem(xml, sheet.ceiling());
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
                // "1" gives ИСТИНА, any other non-empty value gives ЛОЖЬ, and an empty value gives
                // nothing.
                text = value.isEmpty() ? QString()
                       : value == u"1" ? QStringLiteral("ИСТИНА")
                                       : QStringLiteral("ЛОЖЬ");
            } else if (type.isEmpty() || type == u"n") {
                bool ok = false;
                const double number = value.toDouble(&ok);
                // Example: "3.5" becomes "3,5"; text that does not parse is kept as it is.
                text = ok ? numberText(number) : value;
            } else {
                text = value; // formula strings, errors, dates written as text
            }
            row.set(column, cellText(text));
        }
        // An empty joined row is ignored by Sheet::set, so it only leaves a gap.
        sheet.set(rowIndex, row.joined());
    }
    xml.check();
    return sheet.take();
}

QStringList SheetReader::odsLines(const QString& path)
{
    const ZipArchive archive(path);
    MarkupReader xml(archive, OdfText::content(archive, path), path);

    Sheet sheet(path);
    // ODS rows carry no numbers; the index only counts rows and their repeats.
    int rowIndex = 0;
    bool tableSeen = false;
    int tableDepth = 0; // inside the first table, counting the row groups around rows
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // An end tag closes either a row group or the table itself; closing the table ends the
        // read.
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
                // Any other element inside the table is skipped whole.
                xml.skipCurrentElement(); // columns, shapes, named ranges
            }
            continue;
        }

        // A missing, zero or negative repeat count counts as 1.
        const int rowRepeat = qMax(
            1, xml.attributes().value(OdfText::kTableNs, QStringLiteral("number-rows-repeated")).toInt());
        Row row(sheet.ceiling());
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
            OdfText::Line line(sheet.ceiling());
            OdfText::readInline(xml, line);
            const QString text = line.take();
            // Empty cells only move the column. Example: a blank cell repeated 16384 times moves
            // to column 16384 without storing anything.
            if (!text.isEmpty()) {
                if (column + qMin(columnRepeat, kMaxFilledRepeat) > kMaxColumns)
                    throw ReadError::damaged(path);
                for (int i = 0; i < qMin(columnRepeat, kMaxFilledRepeat); ++i)
                    row.set(column + i, text);
            }
            // The sum is taken in 64 bits and capped, so a huge repeat count cannot overflow the
            // int.
            column = int(qMin<qint64>(qint64(column) + columnRepeat, kMaxColumns));
        }
        const QString joined = row.joined();
        if (!joined.isEmpty()) {
            // The whole repeated block must fit the sheet before any copy is made.
            if (rowIndex + qMin(rowRepeat, kMaxFilledRepeat) > kMaxRows)
                throw ReadError::damaged(path);
            for (int i = 0; i < qMin(rowRepeat, kMaxFilledRepeat); ++i)
                sheet.set(rowIndex + i, joined);
        }
        rowIndex = int(qMin<qint64>(qint64(rowIndex) + rowRepeat, kMaxRows));
    }
    xml.check();
    // The content held no table element at all.
    if (!tableSeen)
        throw ReadError::about(path, QStringLiteral("в книге нет ни одного листа"));
    return sheet.take();
}

QStringList SheetReader::xlsLines(const QString& path)
{
    const void* handle = nullptr;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &handle);
    const auto close = [](const void* h) { freexl_close(h); };
    // unique_ptr calls its deleter only on a non-null pointer, so freexl_close runs only after a
    // successful open, on every exit.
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

    Sheet sheet(path);
    // Every cell within the dimensions is read; any failed read marks the file as damaged.
    for (unsigned int r = 0; r < rows; ++r) {
        Row row(sheet.ceiling());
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
            // Empty cells and any other cell type add nothing to the row.
            default:
                break;
            }
        }
        // rows comes from FreeXL as unsigned and is passed to Sheet as int.
        sheet.set(int(r), row.joined());
    }
    return sheet.take();
}
