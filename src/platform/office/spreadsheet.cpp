/*
 * Keeps a sheet as cell values, comments, merges, charts and an ordered list of style changes, and
 * derives from them each cell's look, its styled runs of text, fitted column widths and row
 * heights, and the print area. Cell maps are keyed by one 64-bit number holding the row in its
 * upper 32 bits and the column in its lower 32; rows and columns count from 1. XlsxBuilder turns a
 * finished Spreadsheet into an .xlsx through libxlsxwriter. saveAs runs it into a hidden temporary
 * file beside the target and renames it into place. show hands the same writing to ShownFiles,
 * with the program's viewer as the other way to show it.
 */
#include "platform/office/spreadsheet.h"

#include "platform/office/documentviewer.h"
#include "platform/office/shownfiles.h"
#include "platform/office/writeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sys/stat.h>

bool Spreadsheet::Scope::covers(int cellRow, int cellColumn) const
{
    // The final return after the switch covers a kind holding none of the four values.
    switch (kind) {
    case Kind::Sheet:
        return true;
    case Kind::Row:
        return cellRow == row;
    case Kind::Column:
        return cellColumn == column;
    case Kind::Cell:
        return cellRow == row && cellColumn == column;
    }
    return false;
}

// Only the parts the font sets replace those of the style, so several changes can build one look
// piece by piece.
void Spreadsheet::apply(Style& style, const Font& font)
{
    if (font.name)
        style.fontName = *font.name;
    if (font.size)
        style.fontSize = *font.size;
    if (font.bold)
        style.bold = *font.bold;
    if (font.color)
        style.color = *font.color;
}

// Changes are appended, never merged: style() replays them in the order of the calls, so for each
// part the latest covering change wins.
void Spreadsheet::setFont(const Scope& scope, const Font& font)
{
    m_changes.append({scope, font, std::nullopt, std::nullopt});
}

void Spreadsheet::setVerticalAlignment(const Scope& scope, int alignment)
{
    // Any value but Top or VCentre is stored as Bottom.
    m_changes.append(
        {scope, {}, alignment == Top || alignment == VCentre ? alignment : Bottom, std::nullopt});
}

void Spreadsheet::setHorizontalAlignment(const Scope& scope, int alignment)
{
    // Any value but HCentre is stored as General.
    m_changes.append({scope, {}, std::nullopt, alignment == HCentre ? alignment : General});
}

void Spreadsheet::setText(int row, int column, const QString& text)
{
    m_values.insert(key(row, column), text);
    // Character runs are dropped with the old value, since their positions counted characters of
    // the old text.
    m_characters.remove(key(row, column));
}

void Spreadsheet::setNumber(int row, int column, qint64 number)
{
    m_values.insert(key(row, column), number);
    m_characters.remove(key(row, column));
}

void Spreadsheet::setReal(int row, int column, double number)
{
    m_values.insert(key(row, column), number);
    m_characters.remove(key(row, column));
}

void Spreadsheet::setCharactersFont(int row, int column, int start, int length, const Font& font)
{
    // Runs pile up in call order, and where they overlap the later one wins; start counts from 1,
    // as fragments() reads it.
    m_characters[key(row, column)].append({start, length, font});
}

std::optional<double> Spreadsheet::rowHeight(int row) const
{
    const auto set = m_rowHeights.constFind(row);
    const auto fitted = m_fittedRowHeights.constFind(row);
    if (set == m_rowHeights.cend() && fitted == m_fittedRowHeights.cend())
        return std::nullopt;
    // A row with both a set and a fitted height takes the larger: set 15 and fitted 38 give 38. A
    // missing one counts as 0.
    return std::max(set == m_rowHeights.cend() ? 0.0 : *set,
                    fitted == m_fittedRowHeights.cend() ? 0.0 : *fitted);
}

std::optional<double> Spreadsheet::columnWidth(int column) const
{
    const auto found = m_columnWidths.constFind(column);
    return found == m_columnWidths.cend() ? std::nullopt : std::optional<double>(*found);
}

Spreadsheet::Style Spreadsheet::defaultStyle() const
{
    Style style;
    // Only sheet-wide font changes count here; alignment changes and narrower scopes leave the
    // default untouched.
    for (const Change& change : m_changes) {
        if (change.scope.kind == Scope::Kind::Sheet)
            apply(style, change.font);
    }
    return style;
}

double Spreadsheet::defaultRowHeight() const
{
    // 12.75 points for a 10-point font, 15 for 11 points: what the office suites make of them.
    return std::round(defaultStyle().fontSize * 1.275 * 4) / 4;
}

Spreadsheet::Style Spreadsheet::style(int row, int column) const
{
    Style style;
    // Scope size is not ranked: a sheet-wide change made after a cell change still overrides that
    // cell.
    for (const Change& change : m_changes) {
        if (!change.scope.covers(row, column))
            continue;
        apply(style, change.font);
        if (change.vertical)
            style.vertical = *change.vertical;
        if (change.horizontal)
            style.horizontal = *change.horizontal;
    }
    return style;
}

// Splits the cell's text into runs of neighbouring characters with one look. A cell with no value
// gives no runs, and an empty text gives one empty run in the cell's style.
QList<Spreadsheet::Fragment> Spreadsheet::fragments(int row, int column) const
{
    const QVariant cellValue = value(row, column);
    if (!cellValue.isValid())
        return {};
    const Style base = style(row, column);
    const QString text = cellValue.toString();
    QList<Style> styles(text.size(), base);
    for (const CharacterChange& change : m_characters.value(key(row, column))) {
        // Positions count UTF-16 units from 1 and are clipped to the text. For a 7-character text
        // and a run with start 7 and length 5, first is 6 and end is min(11, 7) = 7, so only the
        // last character changes. A start of 0 or less begins at the first character.
        const qsizetype first = std::max(change.start - 1, 0);
        const qsizetype end = std::min<qsizetype>(qsizetype(change.start) - 1 + change.length, text.size());
        for (qsizetype i = first; i < end; ++i)
            apply(styles[i], change.font);
    }
    QList<Fragment> result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (result.isEmpty() || result.last().style != styles[i])
            result.append({QString(), styles[i]});
        result.last().text += text[i];
    }
    if (result.isEmpty())
        result.append({QString(), base});
    return result;
}

int Spreadsheet::lastRow() const
{
    int last = 0;
    // Values, comments and merges count, but charts do not; an empty sheet gives 0.
    for (const qint64 cell : m_values.keys() + m_comments.keys())
        last = std::max(last, int(cell >> 32));
    for (const Range& range : m_merges)
        last = std::max(last, range.lastRow);
    return last;
}

int Spreadsheet::lastColumn() const
{
    int last = 0;
    for (const qint64 cell : m_values.keys() + m_comments.keys())
        last = std::max(last, int(quint32(cell)));
    for (const Range& range : m_merges)
        last = std::max(last, range.lastColumn);
    return last;
}

bool Spreadsheet::isMerged(int row, int column) const
{
    return mergeOf(row, column) != nullptr;
}

const Spreadsheet::Range* Spreadsheet::mergeOf(int row, int column) const
{
    // The first range holding the cell and spanning more than one cell; a one-cell range counts as
    // no merge.
    for (const Range& range : m_merges) {
        if (range.contains(row, column) &&
            (range.lastRow > range.firstRow || range.lastColumn > range.firstColumn))
            return &range;
    }
    return nullptr;
}

namespace {

// One width unit is a digit of the default font at 10 points; capitals are wider, blanks and
// stops narrower, bold letters wider again.
double characterWidth(QChar c, const Spreadsheet::Style& style)
{
    // A bold capital at 11 points is 1.3 × 1.1 × 1.1 ≈ 1.57 units.
    double width = 1.0;
    if (c.isUpper())
        width = 1.3;
    else if (c.isSpace() || QStringView(u".,:;!|'()-").contains(c))
        width = 0.55;
    return width * style.fontSize / 10.0 * (style.bold ? 1.1 : 1.0);
}

// Text laid out in a cell keeps a little room at either side.
constexpr double kCellPadding = 1.5;
// Wrapping breaks between words, so a wrapped line holds less than its full width.
constexpr double kWrappedShare = 0.85;
// A line of text is about this many times its font size tall, and a row keeps a little more.
constexpr double kLineHeight = 1.2;
constexpr double kRowPadding = 2.0;
// Column widths in pixels, as the office suites count them: 7 per character and 5 of padding.
constexpr int kPixelsPerCharacter = 7;
// A column 10 characters wide is int(70.5) + 5 = 75 pixels.
constexpr int kColumnPadding = 5;
// The printable width of an A4 page in pixels, with the default margins of 0.7 inch either side.
constexpr double kPortraitPrintableWidth = (8.27 - 1.4) * 96;

} // namespace

// One width for each line the newlines make, always at least one: a cell with no value or no text
// gives {0}.
QList<double> Spreadsheet::lineWidths(int row, int column) const
{
    QList<double> widths{0};
    for (const Fragment& fragment : fragments(row, column)) {
        for (const QChar c : fragment.text) {
            if (c == u'\n')
                widths.append(0);
            else
                widths.last() += characterWidth(c, fragment.style);
        }
    }
    return widths;
}

double Spreadsheet::widthOf(int column) const
{
    // A column with no width of its own has kDefaultColumnWidth.
    return m_columnWidths.value(column, kDefaultColumnWidth);
}

double Spreadsheet::widthOf(int firstColumn, int lastColumn) const
{
    double width = 0;
    for (int column = firstColumn; column <= lastColumn; ++column)
        width += widthOf(column);
    return width;
}

int Spreadsheet::pixelsOf(int column) const
{
    return int(widthOf(column) * kPixelsPerCharacter + 0.5) + kColumnPadding;
}

double Spreadsheet::heightOf(int row) const
{
    return rowHeight(row).value_or(defaultRowHeight());
}

// Every earlier column width is discarded, and only columns holding a value outside a merge get
// one back; the rest fall back to the default. Each such column takes its widest line plus
// padding, capped at maxColumnWidth(column) clamped to 1…kMaxColumnWidth, and the widest cell in
// the column wins. A widest line of 20 units under a cap of 50 gives 21.5.
void Spreadsheet::autoFitColumns()
{
    m_columnWidths.clear();
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const int row = int(it.key() >> 32);
        const int column = int(quint32(it.key()));
        if (isMerged(row, column))
            continue;
        const QList<double> lines = lineWidths(row, column);
        // lineWidths never returns an empty list, so the dereference is always valid.
        const double widest = *std::max_element(lines.cbegin(), lines.cend());
        const double cap = std::clamp(maxColumnWidth(column), 1.0, double(kMaxColumnWidth));
        const double width = std::min(widest + kCellPadding, cap);
        m_columnWidths[column] = std::max(m_columnWidths.value(column), width);
    }
}

// Only text wraps: when it holds a newline, or when its single line plus padding is wider than the
// column, or the merged span it heads. The answer depends on the current widths, so autoFitColumns
// must run before autoFitRows for the fitted widths to count.
bool Spreadsheet::wraps(int row, int column) const
{
    const QVariant cellValue = value(row, column);
    if (cellValue.typeId() != QMetaType::QString)
        return false;
    if (cellValue.toString().contains(u'\n'))
        return true;
    const Range* merged = mergeOf(row, column);
    const double room = merged ? widthOf(merged->firstColumn, merged->lastColumn) : widthOf(column);
    // With no newline the text is a single line, so the first width is the only one.
    return lineWidths(row, column).constFirst() + kCellPadding > room;
}

// Replaces earlier fitted heights; heights set by hand are kept apart and rowHeight() takes the
// larger of the two. Cells whose merge spans several rows are left out. A column 20 wide leaves
// (20 − 1.5) × 0.85 = 15.725 units per line. A 40-unit line at 10 points takes ceil(40 / 15.725) =
// 3 lines, so 3 × 10 × 1.2 = 36 plus 2 of padding, 38 points. That is above the default row
// height, so it is stored.
void Spreadsheet::autoFitRows()
{
    m_fittedRowHeights.clear();
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const int row = int(it.key() >> 32);
        const int column = int(quint32(it.key()));
        if (!wraps(row, column))
            continue;
        const Range* merged = mergeOf(row, column);
        if (merged && merged->lastRow > merged->firstRow)
            continue; // its text spreads over several rows
        const double room =
            std::max((merged ? widthOf(merged->firstColumn, merged->lastColumn) : widthOf(column)) -
                         kCellPadding,
                     1.0) *
            kWrappedShare;
        // Line by line: how many printed lines it takes, in its largest font.
        double height = kRowPadding;
        QList<double> widths{0};
        QList<double> sizes{0};
        // A line with no characters takes the size of the character just before it, the breaking
        // newline; the default size is used only when the text has no characters at all.
        double lastSize = defaultStyle().fontSize; // an empty line takes the font of its break
        for (const Fragment& fragment : fragments(row, column)) {
            for (const QChar c : fragment.text) {
                lastSize = fragment.style.fontSize;
                if (c == u'\n') {
                    if (sizes.last() == 0)
                        sizes.last() = lastSize;
                    widths.append(0);
                    sizes.append(0);
                    continue;
                }
                widths.last() += characterWidth(c, fragment.style);
                sizes.last() = std::max(sizes.last(), fragment.style.fontSize);
            }
        }
        // A text ending in a newline, or an empty one, leaves its last line empty; it takes the
        // size of the last character.
        if (sizes.last() == 0)
            sizes.last() = lastSize;
        for (qsizetype i = 0; i < widths.size(); ++i)
            height += std::max(1.0, std::ceil(widths[i] / room)) * sizes[i] * kLineHeight;
        // Only rows taller than the default are stored, rounded up to a quarter point; the tallest
        // cell in the row wins.
        if (height > defaultRowHeight())
            m_fittedRowHeights[row] = std::max(m_fittedRowHeights.value(row), std::ceil(height * 4) / 4);
    }
}

void Spreadsheet::setChartLabel(int row, int column, const QString& text)
{
    m_chartData.insert(key(row, column), chartLabel(text));
}

void Spreadsheet::setChartNumber(int row, int column, double number)
{
    m_chartData.insert(key(row, column), number);
}

// Whitespace is collapsed to single spaces. A longer line is cut to one character under the limit,
// without splitting a surrogate pair, and ends in an ellipsis, so the result never exceeds
// kMaxChartLabelLength.
QString Spreadsheet::chartLabel(const QString& text)
{
    const QString line = text.simplified();
    if (line.size() <= kMaxChartLabelLength)
        return line;
    QString cut = line.left(kMaxChartLabelLength - 1);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut.trimmed() + QChar(0x2026);
}

// Walks right and down from the anchor cell until the columns' pixels reach kChartWidth and the
// rows' pixels reach kChartHeight. The result is the cell where the chart's far corner falls. Row
// heights are points, and 4/3 turns them into pixels: 15 points are 20 pixels.
std::pair<int, int> Spreadsheet::chartEnd(const ColumnChart& chart) const
{
    int column = chart.column;
    for (int covered = pixelsOf(column); covered < kChartWidth; covered += pixelsOf(column))
        ++column;
    int row = chart.row;
    for (double covered = heightOf(row) * 4 / 3; covered < kChartHeight; covered += heightOf(row) * 4 / 3)
        ++row;
    return {row, column};
}

// Starts at the first cell and reaches the last row with a value and the last column a value or a
// chart touches. Comments alone do not widen it, and an empty sheet still gives one cell.
Spreadsheet::Range Spreadsheet::printArea() const
{
    int lastRow = 0;
    int lastColumn = 0;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const int row = int(it.key() >> 32);
        const int column = int(quint32(it.key()));
        lastRow = std::max(lastRow, row);
        const Range* merged = mergeOf(row, column);
        if (!merged) {
            lastColumn = std::max(lastColumn, column);
            continue;
        }
        // As far as the widest line reaches, within the range.
        const QList<double> lines = lineWidths(row, column);
        const double needed = *std::max_element(lines.cbegin(), lines.cend()) + kCellPadding;
        // A merged text reaches only as far as it needs. Columns 2–5, each 10 wide, with a need of
        // 25: column 2 gives 10 and column 3 gives 20, both short; column 4 gives 30, so the area
        // reaches column 4.
        int reached = merged->firstColumn;
        for (double width = widthOf(reached); width < needed && reached < merged->lastColumn;
             width += widthOf(reached))
            ++reached;
        lastColumn = std::max(lastColumn, reached);
    }
    for (const ColumnChart& chart : m_charts) {
        const auto [row, column] = chartEnd(chart);
        lastRow = std::max(lastRow, row);
        lastColumn = std::max(lastColumn, column);
    }
    return {1, 1, std::max(lastRow, 1), std::max(lastColumn, 1)};
}

bool Spreadsheet::landscape() const
{
    switch (m_pageSetup.orientation) {
    case PageSetup::Orientation::Portrait:
        return false;
    case PageSetup::Orientation::Landscape:
        return true;
    case PageSetup::Orientation::ByWidth:
        break;
    }
    // ByWidth turns the page when the print area's columns add up to more pixels than a portrait
    // A4 page holds, (8.27 − 1.4) × 96 ≈ 659.5.
    const Range area = printArea();
    int pixels = 0;
    for (int column = area.firstColumn; column <= area.lastColumn; ++column)
        pixels += pixelsOf(column);
    return pixels > kPortraitPrintableWidth;
}

// Writes a Spreadsheet through libxlsxwriter, one format for each distinct look.
class XlsxBuilder
{
public:
    XlsxBuilder(const Spreadsheet& sheet, const QString& path, const QString& target)
        : m_sheet(sheet), m_target(target)
    {
        // If the workbook cannot be made, fail() throws from the constructor, so the destructor
        // never runs, and with a null workbook it would do nothing anyway.
        m_workbook = workbook_new(QFile::encodeName(path).constData());
        if (!m_workbook)
            fail(QStringLiteral("папка не существует или недоступна для записи"));
    }
    ~XlsxBuilder()
    {
        // An unclosed workbook still owns its memory and temporary files.
        if (m_workbook)
            workbook_close(m_workbook);
    }
    XlsxBuilder(const XlsxBuilder&) = delete;
    XlsxBuilder& operator=(const XlsxBuilder&) = delete;

    // The steps keep an order: the default look comes before any format is made, and merges come
    // before values. The hidden chart-data sheet is added after the main sheet, so the main sheet
    // stays first. Page setup reads the final print area.
    void write()
    {
        const QByteArray name = m_sheet.m_name.toUtf8();
        if (workbook_validate_sheet_name(m_workbook, name.constData()) != LXW_NO_ERROR)
            fail(QStringLiteral("недопустимое имя листа «%1»").arg(m_sheet.m_name));
        m_worksheet = workbook_add_worksheet(m_workbook, name.constData());
        if (!m_worksheet)
            fail(QStringLiteral("недопустимое имя листа «%1»").arg(m_sheet.m_name));

        setDefaultLook();
        // A row with both a set and a fitted height appears twice, hence the sort and unique.
        // rowHeight() has a value for every row listed.
        QList<int> rows = m_sheet.m_rowHeights.keys() + m_sheet.m_fittedRowHeights.keys();
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        for (const int sheetRow : std::as_const(rows))
            check(worksheet_set_row(m_worksheet, row(sheetRow), *m_sheet.rowHeight(sheetRow), nullptr));
        for (auto it = m_sheet.m_columnWidths.cbegin(); it != m_sheet.m_columnWidths.cend(); ++it)
            check(worksheet_set_column(m_worksheet, column(it.key()), column(it.key()), it.value(), nullptr));
        for (const Spreadsheet::Range& range : m_sheet.m_merges) {
            if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
                continue; // a single cell is merged with nothing
            // The merge writes an empty string into its top-left cell, in that cell's format; the
            // values loop below writes the real value there afterwards.
            check(worksheet_merge_range(m_worksheet, row(range.firstRow), column(range.firstColumn),
                                        row(range.lastRow), column(range.lastColumn), "",
                                        cellFormat(range.firstRow, range.firstColumn)));
        }
        for (auto it = m_sheet.m_values.cbegin(); it != m_sheet.m_values.cend(); ++it)
            writeValue(int(it.key() >> 32), int(quint32(it.key())), it.value());
        for (auto it = m_sheet.m_comments.cbegin(); it != m_sheet.m_comments.cend(); ++it) {
            check(worksheet_write_comment(m_worksheet, row(int(it.key() >> 32)),
                                          column(int(quint32(it.key()))), it.value().toUtf8().constData()));
        }
        // The data sheet is made only when something needs it, and before insertChart, which reads
        // its name.
        if (!m_sheet.m_chartData.isEmpty() || !m_sheet.m_charts.isEmpty())
            writeChartData();
        for (const Spreadsheet::ColumnChart& chart : m_sheet.m_charts)
            insertChart(chart);
        setUpPages();
        const Spreadsheet::Range& selected = m_sheet.m_selected;
        worksheet_set_selection(m_worksheet, row(selected.firstRow), column(selected.firstColumn),
                                row(selected.lastRow), column(selected.lastColumn));

        const lxw_error closed = workbook_close(m_workbook);
        // Cleared before the result is checked, so the destructor never closes the workbook a
        // second time.
        m_workbook = nullptr;
        if (closed != LXW_NO_ERROR)
            fail(QStringLiteral("ошибка записи на диск (%1)").arg(QString::fromUtf8(lxw_strerror(closed))));
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throw WriteError::saving(m_target, reason); }

    // The workbook's own format is the look of every cell never written: it becomes the sheet's.
    // (A default row height of our own would give every row a fixed height: rows left alone are
    // fitted by the reader to their font instead.)
    void setDefaultLook()
    {
        const Spreadsheet::Style look = m_sheet.defaultStyle();
        lxw_format* base = STAILQ_FIRST(m_workbook->formats);
        format_set_font_name(base, look.fontName.toUtf8().constData());
        format_set_font_size(base, look.fontSize);
        if (look.bold)
            format_set_bold(base);
    }

    void setUpPages()
    {
        const Spreadsheet::PageSetup& setup = m_sheet.m_pageSetup;
        worksheet_set_paper(m_worksheet, 9); // A4
        if (m_sheet.landscape())
            worksheet_set_landscape(m_worksheet);
        else
            worksheet_set_portrait(m_worksheet);
        // A negative page count becomes 0; a height of 0 lets the print run to as many pages down
        // as it needs.
        worksheet_fit_to_pages(m_worksheet, uint16_t(std::max(setup.pagesWide, 0)), 0);
        // At most one row repeats on each page, and 0 or less means none.
        if (setup.repeatedRow > 0)
            check(worksheet_repeat_rows(m_worksheet, row(setup.repeatedRow), row(setup.repeatedRow)));
        const Spreadsheet::Range area = m_sheet.printArea();
        check(worksheet_print_area(m_worksheet, row(area.firstRow), column(area.firstColumn),
                                   row(area.lastRow), column(area.lastColumn)));
    }

    void writeChartData()
    {
        // Kept in a member because insertChart passes the name into each series after this
        // returns.
        m_dataName = Spreadsheet::chartDataName().toUtf8();
        lxw_worksheet* data = workbook_add_worksheet(m_workbook, m_dataName.constData());
        if (!data)
            fail(QStringLiteral("не удалось построить диаграмму"));
        for (auto it = m_sheet.m_chartData.cbegin(); it != m_sheet.m_chartData.cend(); ++it) {
            const lxw_row_t dataRow = row(int(it.key() >> 32));
            const lxw_col_t dataColumn = column(int(quint32(it.key())));
            // Text goes in as strings and every other value as a number.
            if (it.value().typeId() == QMetaType::QString)
                check(worksheet_write_string(data, dataRow, dataColumn,
                                             it.value().toString().toUtf8().constData(), nullptr));
            else
                check(worksheet_write_number(data, dataRow, dataColumn, it.value().toDouble(), nullptr));
        }
        // The data sheet stays in the file for the charts to read, but is hidden from the reader.
        worksheet_hide(data);
    }

    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            fail(QStringLiteral("ошибка записи таблицы (%1)").arg(QString::fromUtf8(lxw_strerror(error))));
    }

    // Turns a row counted from 1 into libxlsxwriter's count from 0: row 1 becomes 0. Row 0 or one
    // past LXW_ROW_MAX throws instead of writing elsewhere.
    lxw_row_t row(int row) const
    {
        if (row < 1 || row > LXW_ROW_MAX)
            fail(QStringLiteral("нет строки %1").arg(row));
        return lxw_row_t(row - 1);
    }

    lxw_col_t column(int column) const
    {
        if (column < 1 || column > LXW_COL_MAX)
            fail(QStringLiteral("нет столбца %1").arg(column));
        return lxw_col_t(column - 1);
    }

    // One format per distinct key, made on first use and reused after that. Formats for parts of a
    // rich string drop alignment and wrap (−1 and 0 in the key), so runs differing only in those
    // share one format.
    lxw_format* format(const Spreadsheet::Style& style, bool wrap, bool withAlignment)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                                .arg(style.fontName)
                                .arg(style.fontSize)
                                .arg(int(style.bold))
                                .arg(style.color)
                                .arg(withAlignment ? style.vertical : -1)
                                .arg(withAlignment ? style.horizontal : -1)
                                .arg(int(wrap));
        if (lxw_format* known = m_formats.value(key))
            return known;
        lxw_format* made = workbook_add_format(m_workbook);
        const QByteArray fontName = style.fontName.toUtf8();
        format_set_font_name(made, fontName.constData());
        format_set_font_size(made, style.fontSize);
        if (style.bold)
            format_set_bold(made);
        // Windows colours are 0xBBGGRR; libxlsxwriter takes 0xRRGGBB and reads 0 as "no colour".
        const int bgr = style.color;
        // The bytes swap ends: 0x0000FF becomes 0xFF0000. Black, 0 either way, is passed as
        // LXW_COLOR_BLACK so that it stays black.
        const lxw_color_t rgb = lxw_color_t((bgr & 0xFF) << 16 | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
        format_set_font_color(made, rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb);
        if (withAlignment) {
            if (style.vertical == Spreadsheet::Top)
                format_set_align(made, LXW_ALIGN_VERTICAL_TOP);
            else if (style.vertical == Spreadsheet::VCentre)
                format_set_align(made, LXW_ALIGN_VERTICAL_CENTER);
            if (style.horizontal == Spreadsheet::HCentre)
                format_set_align(made, LXW_ALIGN_CENTER);
        }
        if (wrap)
            format_set_text_wrap(made);
        m_formats.insert(key, made);
        return made;
    }

    lxw_format* cellFormat(int cellRow, int cellColumn)
    {
        return format(m_sheet.style(cellRow, cellColumn), m_sheet.wraps(cellRow, cellColumn), true);
    }

    void insertChart(const Spreadsheet::ColumnChart& chart)
    {
        const QByteArray& sheetName = m_dataName;
        lxw_chart* made = workbook_add_chart(m_workbook, LXW_CHART_COLUMN);
        if (!made)
            fail(QStringLiteral("не удалось построить диаграмму"));
        // Each chart has a single series, whose categories and values are ranges of the hidden
        // data sheet; both are turned from 1-based as cells are.
        lxw_chart_series* series = chart_add_series(made, nullptr, nullptr);
        if (!series)
            fail(QStringLiteral("не удалось построить диаграмму"));
        const Spreadsheet::Range& c = chart.categories;
        const Spreadsheet::Range& v = chart.values;
        // The data sheet's name goes in as it is; libxlsxwriter quotes it in the formulas.
        chart_series_set_categories(series, sheetName.constData(), row(c.firstRow), column(c.firstColumn),
                                    row(c.lastRow), column(c.lastColumn));
        chart_series_set_values(series, sheetName.constData(), row(v.firstRow), column(v.firstColumn),
                                row(v.lastRow), column(v.lastColumn));
        const QByteArray title = chart.title.toUtf8();
        // The sheet's own font, a little larger for the title than for the axes.
        const QByteArray fontName = m_sheet.defaultStyle().fontName.toUtf8();
        lxw_chart_font titleFont{};
        titleFont.name = const_cast<char*>(fontName.constData()); // copied, never written
        titleFont.size = 11;
        titleFont.bold = LXW_TRUE;
        lxw_chart_font axisFont{};
        axisFont.name = const_cast<char*>(fontName.constData());
        axisFont.size = 9;
        if (!title.isEmpty()) {
            chart_title_set_name(made, title.constData());
            chart_title_set_name_font(made, &titleFont);
        }
        chart_axis_set_num_font(made->x_axis, &axisFont);
        chart_axis_set_num_font(made->y_axis, &axisFont);
        // With a single series the legend would add nothing, so none is shown.
        chart_legend_set_position(made, LXW_CHART_LEGEND_NONE);
        check(worksheet_insert_chart(m_worksheet, row(chart.row), column(chart.column), made));
    }

    void writeValue(int cellRow, int cellColumn, const QVariant& value)
    {
        // The format is made before the value type is known, so numbers carry the cell's font,
        // colour and alignment as text does.
        lxw_format* cellLook = cellFormat(cellRow, cellColumn);
        if (value.typeId() == QMetaType::Double) {
            check(worksheet_write_number(m_worksheet, row(cellRow), column(cellColumn), value.toDouble(),
                                         cellLook));
            return;
        }
        if (value.typeId() != QMetaType::QString) {
            // Every value that is neither a double nor text, such as a qint64 from setNumber, is
            // written as a double.
            check(worksheet_write_number(m_worksheet, row(cellRow), column(cellColumn),
                                         double(value.toLongLong()), cellLook));
            return;
        }
        const QList<Spreadsheet::Fragment> pieces = m_sheet.fragments(cellRow, cellColumn);
        // Zero or one run means one look for the whole text, so a plain string does.
        if (pieces.size() < 2) {
            check(worksheet_write_string(m_worksheet, row(cellRow), column(cellColumn),
                                         value.toString().toUtf8().constData(), cellLook));
            return;
        }
        QList<QByteArray> texts;
        QList<lxw_rich_string_tuple> tuples;
        // The UTF-8 texts are held in their own list because the tuples point into their buffers,
        // which must live until the write below.
        for (const Spreadsheet::Fragment& piece : pieces)
            texts.append(piece.text.toUtf8());
        for (qsizetype i = 0; i < pieces.size(); ++i)
            tuples.append({format(pieces[i].style, false, false), texts[i].data()});
        QList<lxw_rich_string_tuple*> pointers;
        for (lxw_rich_string_tuple& tuple : tuples)
            pointers.append(&tuple);
        // libxlsxwriter reads the pointer list up to a null entry.
        pointers.append(nullptr);
        check(worksheet_write_rich_string(m_worksheet, row(cellRow), column(cellColumn), pointers.data(),
                                          cellLook));
    }

    const Spreadsheet& m_sheet;
    QString m_target;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_worksheet = nullptr;
    QHash<QString, lxw_format*> m_formats;
    QByteArray m_dataName;
};

// Only .xlsx is written. The table is built in a hidden temporary file in the target's own folder,
// so the closing rename stays on one file system and the target never holds a half-written table.
void Spreadsheet::saveAs(const QString& path) const
{
    const QFileInfo info(path);
    if (info.suffix().toLower() != u"xlsx")
        throw WriteError::saving(path, QStringLiteral("неизвестный формат таблицы (нужен .xlsx)"));
    const QDir folder = info.absoluteDir();
    QString temporary;
    {
        // XXXXXX is filled with a free unique part. Auto-remove is off so that the reserved file
        // outlives this block; leaving the block closes it before libxlsxwriter writes to that
        // path.
        QTemporaryFile reserved(
            folder.filePath(u'.' + info.completeBaseName() + QStringLiteral(".XXXXXX.xlsx")));
        reserved.setAutoRemove(false);
        if (!folder.exists() || !reserved.open())
            throw WriteError::saving(path, QStringLiteral("папка не существует или недоступна для записи"));
        temporary = reserved.fileName();
    }
    try {
        XlsxBuilder builder(*this, temporary, path);
        builder.write();
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
    // The reserved name was made private; the table gets the rights any new file of the user gets.
    const mode_t mask = umask(0);
    umask(mask);
    chmod(QFile::encodeName(temporary).constData(), 0666 & ~mask);
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(info.absoluteFilePath()).constData()) != 0) {
        // A failed rename leaves the target as it was and removes the temporary file.
        QFile::remove(temporary);
        throw WriteError::saving(path, QStringLiteral("ошибка записи на диск (нет места или нет доступа)"));
    }
}

void Spreadsheet::show(const QString& name) const
{
    // The name serves both as the file's name and as the viewer's title. A name that leaves
    // nothing usable falls back to "Таблица".
    ShownFiles::show(
        name, QStringLiteral("xlsx"), QStringLiteral("Таблица"),
        [this](const QString& path) { saveAs(path); },
        [this, &name](DocumentViewer& viewer) { viewer.showSheet(*this, name); });
}
