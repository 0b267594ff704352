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
#include <cstdio>
#include <sys/stat.h>

bool Spreadsheet::Scope::covers(int cellRow, int cellColumn) const
{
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

void Spreadsheet::setFont(const Scope& scope, const Font& font)
{
    m_changes.append({scope, font, std::nullopt, std::nullopt});
}

void Spreadsheet::setVerticalAlignment(const Scope& scope, int alignment)
{
    m_changes.append(
        {scope, {}, alignment == Top || alignment == VCentre ? alignment : Bottom, std::nullopt});
}

void Spreadsheet::setHorizontalAlignment(const Scope& scope, int alignment)
{
    m_changes.append({scope, {}, std::nullopt, alignment == HCentre ? alignment : General});
}

void Spreadsheet::setText(int row, int column, const QString& text)
{
    m_values.insert(key(row, column), text);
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
    m_characters[key(row, column)].append({start, length, font});
}

std::optional<double> Spreadsheet::rowHeight(int row) const
{
    const auto found = m_rowHeights.constFind(row);
    return found == m_rowHeights.cend() ? std::nullopt : std::optional<double>(*found);
}

std::optional<double> Spreadsheet::columnWidth(int column) const
{
    const auto found = m_columnWidths.constFind(column);
    return found == m_columnWidths.cend() ? std::nullopt : std::optional<double>(*found);
}

Spreadsheet::Style Spreadsheet::style(int row, int column) const
{
    Style style;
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

QList<Spreadsheet::Fragment> Spreadsheet::fragments(int row, int column) const
{
    const QVariant cellValue = value(row, column);
    if (!cellValue.isValid())
        return {};
    const Style base = style(row, column);
    const QString text = cellValue.toString();
    QList<Style> styles(text.size(), base);
    for (const CharacterChange& change : m_characters.value(key(row, column))) {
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
    return std::any_of(m_merges.cbegin(), m_merges.cend(),
                       [&](const Range& range) { return range.contains(row, column); });
}

void Spreadsheet::autoFitColumns()
{
    m_columnWidths.clear();
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const int row = int(it.key() >> 32);
        const int column = int(quint32(it.key()));
        if (isMerged(row, column))
            continue;
        // About one width unit (the width of a digit in the default font) per character at 10
        // points; bold letters are wider.
        double widest = 0;
        double line = 0;
        for (const Fragment& fragment : fragments(row, column)) {
            const double perCharacter = fragment.style.fontSize / 10.0 * (fragment.style.bold ? 1.1 : 1.0);
            for (const QChar c : fragment.text) {
                if (c == u'\n') {
                    line = 0;
                    continue;
                }
                line += perCharacter;
                widest = std::max(widest, line);
            }
        }
        const double width = std::min(widest + 1.5, double(kMaxColumnWidth));
        m_columnWidths[column] = std::max(m_columnWidths.value(column), width);
    }
}

// Writes a Spreadsheet through libxlsxwriter, one format for each distinct look.
class XlsxBuilder
{
public:
    XlsxBuilder(const Spreadsheet& sheet, const QString& path, const QString& target)
        : m_sheet(sheet), m_target(target)
    {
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

    void write()
    {
        const QByteArray name = m_sheet.m_name.toUtf8();
        if (workbook_validate_sheet_name(m_workbook, name.constData()) != LXW_NO_ERROR)
            fail(QStringLiteral("недопустимое имя листа «%1»").arg(m_sheet.m_name));
        m_worksheet = workbook_add_worksheet(m_workbook, name.constData());
        if (!m_worksheet)
            fail(QStringLiteral("недопустимое имя листа «%1»").arg(m_sheet.m_name));

        for (auto it = m_sheet.m_rowHeights.cbegin(); it != m_sheet.m_rowHeights.cend(); ++it)
            check(worksheet_set_row(m_worksheet, row(it.key()), it.value(), nullptr));
        for (auto it = m_sheet.m_columnWidths.cbegin(); it != m_sheet.m_columnWidths.cend(); ++it)
            check(worksheet_set_column(m_worksheet, column(it.key()), column(it.key()), it.value(), nullptr));
        for (const Spreadsheet::Range& range : m_sheet.m_merges) {
            if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn)
                continue; // a single cell is merged with nothing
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
        for (const Spreadsheet::ColumnChart& chart : m_sheet.m_charts)
            insertChart(chart, name);
        const Spreadsheet::Range& selected = m_sheet.m_selected;
        worksheet_set_selection(m_worksheet, row(selected.firstRow), column(selected.firstColumn),
                                row(selected.lastRow), column(selected.lastColumn));

        const lxw_error closed = workbook_close(m_workbook);
        m_workbook = nullptr;
        if (closed != LXW_NO_ERROR)
            fail(QStringLiteral("ошибка записи на диск (%1)").arg(QString::fromUtf8(lxw_strerror(closed))));
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throw WriteError::saving(m_target, reason); }

    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            fail(QStringLiteral("ошибка записи таблицы (%1)").arg(QString::fromUtf8(lxw_strerror(error))));
    }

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
        // A line break in a cell shows only when the text wraps.
        const bool wrap = m_sheet.value(cellRow, cellColumn).toString().contains(u'\n');
        return format(m_sheet.style(cellRow, cellColumn), wrap, true);
    }

    void insertChart(const Spreadsheet::ColumnChart& chart, const QByteArray& sheetName)
    {
        lxw_chart* made = workbook_add_chart(m_workbook, LXW_CHART_COLUMN);
        if (!made)
            fail(QStringLiteral("не удалось построить диаграмму"));
        lxw_chart_series* series = chart_add_series(made, nullptr, nullptr);
        if (!series)
            fail(QStringLiteral("не удалось построить диаграмму"));
        const Spreadsheet::Range& c = chart.categories;
        const Spreadsheet::Range& v = chart.values;
        // The sheet's name goes in as it is; libxlsxwriter quotes it in the formulas.
        chart_series_set_categories(series, sheetName.constData(), row(c.firstRow), column(c.firstColumn),
                                    row(c.lastRow), column(c.lastColumn));
        chart_series_set_values(series, sheetName.constData(), row(v.firstRow), column(v.firstColumn),
                                row(v.lastRow), column(v.lastColumn));
        const QByteArray title = chart.title.toUtf8();
        if (!title.isEmpty())
            chart_title_set_name(made, title.constData());
        chart_legend_set_position(made, LXW_CHART_LEGEND_NONE);
        check(worksheet_insert_chart(m_worksheet, row(chart.row), column(chart.column), made));
    }

    void writeValue(int cellRow, int cellColumn, const QVariant& value)
    {
        lxw_format* cellLook = cellFormat(cellRow, cellColumn);
        if (value.typeId() == QMetaType::Double) {
            check(worksheet_write_number(m_worksheet, row(cellRow), column(cellColumn), value.toDouble(), cellLook));
            return;
        }
        if (value.typeId() != QMetaType::QString) {
            check(worksheet_write_number(m_worksheet, row(cellRow), column(cellColumn),
                                         double(value.toLongLong()), cellLook));
            return;
        }
        const QList<Spreadsheet::Fragment> pieces = m_sheet.fragments(cellRow, cellColumn);
        if (pieces.size() < 2) {
            check(worksheet_write_string(m_worksheet, row(cellRow), column(cellColumn),
                                         value.toString().toUtf8().constData(), cellLook));
            return;
        }
        QList<QByteArray> texts;
        QList<lxw_rich_string_tuple> tuples;
        for (const Spreadsheet::Fragment& piece : pieces)
            texts.append(piece.text.toUtf8());
        for (qsizetype i = 0; i < pieces.size(); ++i)
            tuples.append({format(pieces[i].style, false, false), texts[i].data()});
        QList<lxw_rich_string_tuple*> pointers;
        for (lxw_rich_string_tuple& tuple : tuples)
            pointers.append(&tuple);
        pointers.append(nullptr);
        check(worksheet_write_rich_string(m_worksheet, row(cellRow), column(cellColumn), pointers.data(),
                                          cellLook));
    }

    const Spreadsheet& m_sheet;
    QString m_target;
    lxw_workbook* m_workbook = nullptr;
    lxw_worksheet* m_worksheet = nullptr;
    QHash<QString, lxw_format*> m_formats;
};

void Spreadsheet::saveAs(const QString& path) const
{
    const QFileInfo info(path);
    if (info.suffix().toLower() != u"xlsx")
        throw WriteError::saving(path, QStringLiteral("неизвестный формат таблицы (нужен .xlsx)"));
    const QDir folder = info.absoluteDir();
    QString temporary;
    {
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
        QFile::remove(temporary);
        throw WriteError::saving(path, QStringLiteral("ошибка записи на диск (нет места или нет доступа)"));
    }
}

void Spreadsheet::show(const QString& name) const
{
    ShownFiles::show(
        name, QStringLiteral("xlsx"), QStringLiteral("Таблица"),
        [this](const QString& path) { saveAs(path); },
        [this, &name](DocumentViewer& viewer) { viewer.showSheet(*this, name); });
}
