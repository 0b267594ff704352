/*
 * Shows a Spreadsheet in a QTableWidget and turns it into a QTextDocument for printing. fill
 * copies each cell that has a value or a note into an item with its font, colour and alignment,
 * spans merged ranges, and converts column widths from characters and row heights from points into
 * pixels. Cells made of more than one fragment carry HTML under kRichTextRole, which
 * RichCellDelegate lays out itself. printable builds its own document table, with proportional
 * columns and a thin grid, from the Spreadsheet alone, apart from the widget. The constructor
 * fills the table before setContent and before sizing, because the window size is read from the
 * filled columns and rows.
 */
#include "platform/office/sheetpreview.h"

#include "platform/office/textdocument.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace {

// A new sheet's column, in characters of the default font.
constexpr double kDefaultColumnWidth = Spreadsheet::kDefaultColumnWidth;
// The smallest window that shows a useful piece of a sheet.
constexpr int kUsefulWidth = 720;
// The window's first size is raised to at least kUsefulWidth by kUsefulHeight.
constexpr int kUsefulHeight = 480;
// The cell text of several fonts, as HTML, for the delegate to lay out.
constexpr int kRichTextRole = Qt::UserRole + 1;
// Pixels around cell text. It is used both as the margin of a cell's small document and as the
// printed table's cell padding, so the screen and the page look alike.
constexpr int kCellPadding = 2;

QFont fontOf(const Spreadsheet::Style& style)
{
    QFont font(style.fontName);
    font.setPointSizeF(style.fontSize);
    font.setBold(style.bold);
    return font;
}

Qt::Alignment alignmentOf(const Spreadsheet::Style& style, bool number)
{
    // Any horizontal setting other than HCentre gives the general rule: right for numbers, left
    // for everything else.
    Qt::Alignment alignment = style.horizontal == Spreadsheet::HCentre ? Qt::AlignHCenter
                              : number                                 ? Qt::AlignRight
                                                                       : Qt::AlignLeft;
    switch (style.vertical) {
    case Spreadsheet::Top:
        alignment |= Qt::AlignTop;
        break;
    case Spreadsheet::VCentre:
        alignment |= Qt::AlignVCenter;
        break;
    // Any vertical setting other than Top and VCentre puts the text at the bottom.
    default:
        alignment |= Qt::AlignBottom;
        break;
    }
    return alignment;
}

QTextCharFormat charFormatOf(const Spreadsheet::Style& style)
{
    QTextCharFormat format;
    format.setFont(fontOf(style));
    format.setForeground(TextDocument::fromWindowsColor(style.color));
    return format;
}

// The fragments typed into a document at the cursor, line breaks as paragraph breaks.
void typeFragments(QTextCursor& cursor, const QList<Spreadsheet::Fragment>& fragments)
{
    for (const Spreadsheet::Fragment& fragment : fragments) {
        const QTextCharFormat format = charFormatOf(fragment.style);
        // Example: "a\nb" gives two lines, and the second starts a new block with the fragment's
        // format. The first line goes on in the current block, after the previous fragment's text.
        const QStringList lines = fragment.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(cursor.blockFormat(), format);
            cursor.insertText(lines[i], format);
        }
    }
}

// A small document holding one cell's text with its fonts.
void layCell(QTextDocument& document, const QString& html, Qt::Alignment alignment, double width)
{
    document.setDocumentMargin(kCellPadding);
    document.setHtml(html);
    QTextOption option = document.defaultTextOption();
    // Only the horizontal part goes into the text option; the delegate places the text vertically
    // by translating the painter.
    option.setAlignment(alignment & Qt::AlignHorizontal_Mask);
    document.setDefaultTextOption(option);
    // The width -1 that sizeHint passes means no wrapping: the document is as wide as its longest
    // line.
    document.setTextWidth(width);
}

// Paints the cells whose text has several fonts; the others are painted as usual.
class RichCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString html = index.data(kRichTextRole).toString();
        // A cell without rich text (one fragment or none) is painted the standard way, with the
        // item's own font and alignment.
        if (html.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem look = option;
        initStyleOption(&look, index);
        // The style draws the background, selection and focus with the text cleared, so plain text
        // does not show under the HTML.
        look.text.clear();
        const QWidget* widget = look.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &look, painter, widget);

        const Qt::Alignment alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        QTextDocument document;
        layCell(document, html, alignment, option.rect.width());
        // spare is the cell's height left over. The text moves down by 0, half of spare or all of
        // it for top, centre and bottom. Example: a 40 px cell with 24 px of text gives 0, 8 or
        // 16. When spare is negative, the offset is held at 0 and the clip cuts the bottom.
        const double spare = option.rect.height() - document.size().height();
        const double top = alignment & Qt::AlignTop ? 0 : alignment & Qt::AlignVCenter ? spare / 2 : spare;
        painter->save();
        painter->setClipRect(option.rect);
        painter->translate(option.rect.left(), option.rect.top() + std::max(0.0, top));
        document.drawContents(painter);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString html = index.data(kRichTextRole).toString();
        if (html.isEmpty())
            return QStyledItemDelegate::sizeHint(option, index);
        QTextDocument document;
        layCell(document, html, Qt::AlignLeft, -1);
        // The natural, unwrapped size of the HTML, which resizeRowToContents uses to fit the row.
        return document.size().toSize();
    }
};

QString htmlOf(const QList<Spreadsheet::Fragment>& fragments)
{
    QString html;
    for (const Spreadsheet::Fragment& fragment : fragments) {
        // Each fragment becomes one span with its own font, size, weight (700 if bold, otherwise
        // 400) and colour. Names and text are escaped, so markup characters in a cell show as
        // typed, and line breaks become <br>.
        html += QStringLiteral(
                    "<span style=\"font-family:'%1'; font-size:%2pt; font-weight:%3; color:%4\">%5</span>")
                    .arg(fragment.style.fontName.toHtmlEscaped())
                    .arg(fragment.style.fontSize)
                    .arg(fragment.style.bold ? 700 : 400)
                    .arg(TextDocument::fromWindowsColor(fragment.style.color).name())
                    .arg(fragment.text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    }
    return html;
}

} // namespace

SheetPreview::SheetPreview(const Spreadsheet& sheet, const QString& name)
    : PreviewWindow(name, QStringLiteral("Книга Excel (*.xlsx)"), QStringLiteral("xlsx"),
                    QStringLiteral("Таблица")),
      m_sheet(sheet)
{
    setObjectName(QStringLiteral("SheetPreview"));
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("SheetView"));
    // No editing, and selection only as one rectangular block.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // The delegate is a child of the table, which owns it.
    m_table->setItemDelegate(new RichCellDelegate(m_table));
    m_table->setWordWrap(true);
    // Tab leaves the table for the buttons; the arrows move between cells.
    m_table->setTabKeyNavigation(false);
    // The widths and header lengths read below are those of the filled table, so fill must come
    // first.
    fill();
    setContent(m_table);

    // As large as the printed part of the table (not a title's range merged far beyond it), and
    // no smaller than a useful view of a sheet.
    int printedWidth = 0;
    // Only columns up to the print area's last column are counted, at most as many as the table
    // has. lastColumn is one-based, so as a count it covers columns 0 to lastColumn−1. A print
    // area ending at 0 adds nothing, and the useful minimum then decides the width.
    for (int column = 0; column < std::min(m_table->columnCount(), m_sheet.printArea().lastColumn); ++column)
        printedWidth += m_table->columnWidth(column);
    const int width = m_table->verticalHeader()->width() + printedWidth + 2 * m_table->frameWidth() + 40;
    const int height = m_table->horizontalHeader()->height() + m_table->verticalHeader()->length() +
                       2 * m_table->frameWidth() + 80;
    // showInFront later bounds this size by the screen.
    resize(std::max(width, kUsefulWidth), std::max(height, kUsefulHeight));
}

QString SheetPreview::columnName(int column)
{
    QString name;
    // Letters run from 1 to 26 with no zero digit, so 1 is taken off before each digit. Example:
    // 28 gives 27 % 26 = 1, "B", then (27)/26 = 1 gives "A", so the result is "AB". A column of 0
    // or less gives "".
    for (int rest = column; rest > 0; rest = (rest - 1) / 26)
        name.prepend(QChar(u'A' + (rest - 1) % 26));
    return name;
}

void SheetPreview::fill()
{
    // At least one row and one column, so an empty sheet still shows a cell.
    const int rows = std::max(m_sheet.lastRow(), 1);
    const int columns = std::max(m_sheet.lastColumn(), 1);
    m_table->setRowCount(rows);
    m_table->setColumnCount(columns);
    QStringList letters;
    for (int column = 1; column <= columns; ++column)
        letters << columnName(column);
    m_table->setHorizontalHeaderLabels(letters);

    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const QVariant value = m_sheet.value(row, column);
            const QString note = m_sheet.comment(row, column);
            // Cells with neither a value nor a note get no item.
            if (!value.isValid() && note.isEmpty())
                continue;
            const Spreadsheet::Style style = m_sheet.style(row, column);
            auto* item = new QTableWidgetItem(value.toString());
            item->setFont(fontOf(style));
            item->setForeground(TextDocument::fromWindowsColor(style.color));
            item->setTextAlignment(
                alignmentOf(style, value.typeId() != QMetaType::QString && value.isValid()));
            item->setToolTip(note);
            const QList<Spreadsheet::Fragment> fragments = m_sheet.fragments(row, column);
            // Only text of several fragments needs HTML; a single fragment is fully shown by the
            // item's font and colour.
            if (fragments.size() > 1)
                item->setData(kRichTextRole, htmlOf(fragments));
            m_table->setItem(row - 1, column - 1, item);
        }
    }
    for (const Spreadsheet::Range& range : m_sheet.merges()) {
        // Only ranges that cover more than one cell become spans.
        if (range.lastRow > range.firstRow || range.lastColumn > range.firstColumn)
            m_table->setSpan(range.firstRow - 1, range.firstColumn - 1, range.lastRow - range.firstRow + 1,
                             range.lastColumn - range.firstColumn + 1);
    }

    // Widths count characters of the sheet's default font; heights are points.
    QFont standard(m_sheet.defaultStyle().fontName);
    standard.setPointSizeF(m_sheet.defaultStyle().fontSize);
    // The width of '0' in the default font is the unit of column widths. Example: 8.43 characters
    // at a 7 px digit give qRound(59.01 + 5) = 64 px.
    const double digit = QFontMetricsF(standard, m_table).horizontalAdvance(u'0');
    for (int column = 1; column <= columns; ++column) {
        const double characters = m_sheet.columnWidth(column).value_or(kDefaultColumnWidth);
        m_table->setColumnWidth(column - 1, qRound(characters * digit + 5));
    }
    // A point is 1/72 inch; at 96 dpi, 15 pt becomes 20 px.
    const double pixelsPerPoint = m_table->logicalDpiY() / 72.0;
    for (int row = 1; row <= rows; ++row) {
        if (const std::optional<double> points = m_sheet.rowHeight(row)) {
            m_table->setRowHeight(row - 1, qRound(*points * pixelsPerPoint));
        } else {
            // A row with no height set fits its contents but is never shorter than the sheet's
            // default row height.
            m_table->resizeRowToContents(row - 1);
            m_table->setRowHeight(row - 1, std::max(m_table->rowHeight(row - 1),
                                                    qRound(m_sheet.defaultRowHeight() * pixelsPerPoint)));
        }
    }
    const Spreadsheet::Range selected = m_sheet.selected();
    // The selected cell has the focus frame, not the highlight that would hide its colours; the
    // view opens at A1 all the same, with the title and the names in sight.
    if (selected.firstRow <= rows && selected.firstColumn <= columns) {
        // With auto-scroll off, setting the current index does not scroll away from A1. NoUpdate
        // gives the cell the focus frame without selecting it.
        m_table->setAutoScroll(false);
        m_table->selectionModel()->setCurrentIndex(
            m_table->model()->index(selected.firstRow - 1, selected.firstColumn - 1),
            QItemSelectionModel::NoUpdate);
        m_table->setAutoScroll(true);
    }
}

std::unique_ptr<QTextDocument> SheetPreview::printable(const Spreadsheet& sheet)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(fontOf(sheet.defaultStyle()));
    const int rows = sheet.lastRow();
    const int columns = sheet.lastColumn();
    // An empty sheet gives a document that has only the default font and no table.
    if (rows == 0 || columns == 0)
        return document;

    QList<double> widths;
    double total = 0;
    for (int column = 1; column <= columns; ++column) {
        widths << sheet.columnWidth(column).value_or(kDefaultColumnWidth);
        total += widths.last();
    }
    QList<QTextLength> constraints;
    for (const double width : std::as_const(widths))
        constraints << QTextLength(QTextLength::PercentageLength, 100.0 * width / total);

    QTextTableFormat format;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setColumnWidthConstraints(constraints);
    format.setBorder(0.5);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(QColor(Qt::darkGray));
    format.setBorderCollapse(true);
    format.setCellPadding(kCellPadding);
    format.setCellSpacing(0);
    QTextCursor cursor(document.get());
    QTextTable* table = cursor.insertTable(rows, columns, format);
    // Collapsed borders are drawn from the cells' own: the grid of a sheet.
    QTextTableCellFormat grid;
    grid.setBorder(0.5);
    grid.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    grid.setBorderBrush(QColor(Qt::darkGray));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            table->cellAt(row, column).setFormat(grid);
    }
    for (const Spreadsheet::Range& range : sheet.merges()) {
        // Ranges starting before row or column 1 are not merged.
        if (range.firstRow >= 1 && range.firstColumn >= 1)
            table->mergeCells(range.firstRow - 1, range.firstColumn - 1, range.lastRow - range.firstRow + 1,
                              range.lastColumn - range.firstColumn + 1);
    }
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const QVariant value = sheet.value(row, column);
            const QTextTableCell cell = table->cellAt(row - 1, column - 1);
            // A merged range shows its first cell only.
            if (!value.isValid() || cell.row() != row - 1 || cell.column() != column - 1)
                continue;
            const Spreadsheet::Style style = sheet.style(row, column);
            // Validity was checked above, so any non-string value counts as a number here.
            const Qt::Alignment alignment = alignmentOf(style, value.typeId() != QMetaType::QString);
            QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
            cellFormat.setVerticalAlignment(alignment & Qt::AlignTop       ? QTextCharFormat::AlignTop
                                            : alignment & Qt::AlignVCenter ? QTextCharFormat::AlignMiddle
                                                                           : QTextCharFormat::AlignBottom);
            // The cell's current format, grid border included, is read, given its vertical
            // alignment and written back.
            table->cellAt(row - 1, column - 1).setFormat(cellFormat);
            QTextCursor inCell = cell.firstCursorPosition();
            QTextBlockFormat block;
            // The alignment goes on the first block. typeFragments makes new blocks with
            // cursor.blockFormat(), so later lines keep it.
            block.setAlignment(alignment & Qt::AlignHorizontal_Mask);
            inCell.setBlockFormat(block);
            typeFragments(inCell, sheet.fragments(row, column));
        }
    }
    return document;
}

void SheetPreview::print(const Spreadsheet& sheet, QPrinter* printer)
{
    // The document lives only for this call; printing lays it out on the printer's page.
    printable(sheet)->print(printer);
}

void SheetPreview::print(QPrinter* printer) const
{
    print(m_sheet, printer);
}

void SheetPreview::save(const QString& path) const
{
    // Whatever saveAs throws goes to the caller; saveWithDialog shows a WriteError as a message.
    m_sheet.saveAs(path);
}
