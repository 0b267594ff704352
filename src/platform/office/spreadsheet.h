#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>

/// A one-sheet table built the way a caller fills a spreadsheet: formatting is given to the whole
/// sheet, a row, a column or a cell, values are put into cells (1-based rows and columns), and the
/// result is saved as .xlsx. Everything set is kept and can be read back, so the tables made for
/// reports are checked on the model itself.
///
/// Formatting changes are kept in the order they were made and applied in that order to every cell
/// they cover: a later change wins over an earlier one where they overlap, so a cell or row set after
/// a column overrides the column there, and a property a change leaves unset keeps what came before.
/// Fonts of parts of a cell's text are laid over the cell's font.
///
/// The numbers and names a chart reads stand on a second, hidden sheet ("Данные диаграммы"), so
/// that the printed sheet is the report alone. The sheet prints by its page set-up, its fitted
/// columns no wider than their cap (longer texts wrap) and its rows as tall as their wrapped text.
class Spreadsheet
{
public:
    /// What a formatting change covers.
    struct Scope
    {
        enum class Kind { Sheet, Row, Column, Cell };
        Kind kind = Kind::Sheet;
        int row = 0;
        int column = 0;

        bool covers(int cellRow, int cellColumn) const;
    };
    static Scope cells() { return {}; }
    static Scope rows(int row) { return {Scope::Kind::Row, row, 0}; }
    static Scope columns(int column) { return {Scope::Kind::Column, 0, column}; }
    static Scope cell(int row, int column) { return {Scope::Kind::Cell, row, column}; }

    /// Properties a change sets; the unset ones are left as they were.
    struct Font
    {
        std::optional<QString> name;
        std::optional<double> size;
        std::optional<bool> bold;
        /// A Windows colour value, 0xBBGGRR: 0 black, 255 red, 8388608 dark blue.
        std::optional<int> color;

        Font& withName(const QString& value)
        {
            name = value;
            return *this;
        }
        Font& withSize(double value)
        {
            size = value;
            return *this;
        }
        Font& withBold(bool value)
        {
            bold = value;
            return *this;
        }
        Font& withColor(int value)
        {
            color = value;
            return *this;
        }
    };

    enum Vertical { Bottom = 0, Top = 1, VCentre = 2 };
    enum Horizontal { General = 0, HCentre = 3 };

    /// The formatting a cell ends up with.
    struct Style
    {
        QString fontName = QStringLiteral("Calibri");
        double fontSize = 11;
        bool bold = false;
        int color = 0;
        int vertical = Bottom;
        int horizontal = General;

        bool operator==(const Style&) const = default;
    };

    /// A piece of a cell's text with its own font.
    struct Fragment
    {
        QString text;
        Style style;
        bool operator==(const Fragment&) const = default;
    };

    struct Range
    {
        int firstRow = 0;
        int firstColumn = 0;
        int lastRow = 0;
        int lastColumn = 0;
        bool contains(int row, int column) const
        {
            return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
        }
        bool operator==(const Range&) const = default;
    };

    /// The sheet's name; the .xlsx rules hold (at most 31 characters, none of []:*?/\).
    void setName(const QString& name) { m_name = name; }
    QString name() const { return m_name; }

    void setFont(const Scope& scope, const Font& font);
    /// 1 top, 2 centre; any other value is the default, bottom.
    void setVerticalAlignment(const Scope& scope, int alignment);
    /// 3 centre; any other value is the default, general.
    void setHorizontalAlignment(const Scope& scope, int alignment);
    void setRowHeight(int row, double points) { m_rowHeights.insert(row, points); }

    void setText(int row, int column, const QString& text);
    void setNumber(int row, int column, qint64 number);
    /// A number with a fraction; the reader's own settings show its decimal sign.
    void setReal(int row, int column, double number);
    /// Sets the font of characters start .. start + length - 1 of the cell's text (start 1-based);
    /// a range past the end of the text is cut at its end.
    void setCharactersFont(int row, int column, int start, int length, const Font& font);
    void addComment(int row, int column, const QString& text) { m_comments.insert(key(row, column), text); }
    void merge(const Range& range) { m_merges.append(range); }
    void select(int row, int column) { m_selected = {row, column, row, column}; }

    /// A column chart drawn over the sheet: one column per category, its height from the values.
    struct ColumnChart
    {
        QString title;
        Range categories; // cells of the chart data naming the columns, a single row or column
        Range values;     // cells of the chart data holding the numbers, as many as categories
        int row = 1;      // the cell the chart's top left corner stands on
        int column = 1;
        bool operator==(const ColumnChart&) const = default;
    };
    void addColumnChart(const ColumnChart& chart) { m_charts.append(chart); }
    QList<ColumnChart> charts() const { return m_charts; }
    /// A chart's size in pixels, as an office suite draws it by default.
    static constexpr int kChartWidth = 480;
    static constexpr int kChartHeight = 288;

    /// The hidden sheet's name.
    static QString chartDataName() { return QStringLiteral("Данные диаграммы"); }
    /// A category name on the chart data; one longer than kMaxChartLabelLength characters is cut
    /// and ends with "…", so that the chart keeps its room for the columns.
    void setChartLabel(int row, int column, const QString& text);
    void setChartNumber(int row, int column, double number);
    /// A QString, a double, or nothing.
    QVariant chartValue(int row, int column) const { return m_chartData.value(key(row, column)); }
    static constexpr int kMaxChartLabelLength = 40;
    static QString chartLabel(const QString& text);

    /// How the sheet prints: on A4, so many pages wide (0: as many as it takes) and as many tall
    /// as it takes, the given row repeated atop every page (0: none). ByWidth turns the page to
    /// landscape when the printed columns are wider than a portrait page.
    struct PageSetup
    {
        enum class Orientation { Portrait, Landscape, ByWidth };
        Orientation orientation = Orientation::Portrait;
        int pagesWide = 1;
        int repeatedRow = 0;
        bool operator==(const PageSetup&) const = default;
    };
    void setPageSetup(const PageSetup& setup) { m_pageSetup = setup; }
    PageSetup pageSetup() const { return m_pageSetup; }
    /// The orientation the page set-up comes to for this sheet.
    bool landscape() const;
    /// What prints: from A1 to the last value, the last cell a chart covers, and as far as the
    /// text of a merged range reaches (a title merged across many empty columns prints as wide as
    /// its text, not as the range).
    Range printArea() const;

    /// The widest a fitted column may become, in characters: a longer text wraps. Columns without
    /// a cap of their own take kDefaultMaxColumnWidth.
    void setMaxColumnWidth(int column, double characters) { m_maxWidths.insert(column, characters); }
    double maxColumnWidth(int column) const { return m_maxWidths.value(column, kDefaultMaxColumnWidth); }
    static constexpr double kDefaultMaxColumnWidth = 50;
    /// Fits every column holding a value to the widest text in it, up to the column's cap,
    /// measured by the characters and the font size (an estimate: no fonts are at hand without a
    /// display). Cells of merged ranges are left out: their text spans several columns.
    void autoFitColumns();
    /// Raises every row whose text takes several lines (line breaks, or wrapping in its column or
    /// merged range) to the height of those lines; a row set taller keeps its height. After
    /// autoFitColumns(), whose widths it wraps in.
    void autoFitRows();
    /// Whether the cell's text wraps: it has line breaks or is wider than its column or range.
    bool wraps(int row, int column) const;

    /// A QString, a qint64, a double, or nothing.
    QVariant value(int row, int column) const { return m_values.value(key(row, column)); }
    QString comment(int row, int column) const { return m_comments.value(key(row, column)); }
    QList<Range> merges() const { return m_merges; }
    Range selected() const { return m_selected; }
    /// The height set or fitted, whichever is greater, in points; nothing for a row left at the
    /// default.
    std::optional<double> rowHeight(int row) const;
    /// The width set by autoFitColumns() in characters, or nothing for a column left at the default.
    std::optional<double> columnWidth(int column) const;
    Style style(int row, int column) const;
    /// The look of a cell no row, column or cell change covers: what the whole sheet was given.
    /// The file makes it the workbook's own, so that cells never written look the same.
    Style defaultStyle() const;
    /// The cell's text split where its fonts change; one fragment when the whole text has one font.
    QList<Fragment> fragments(int row, int column) const;
    /// Writes the table as .xlsx (the extension in any letter case). The file is written under a
    /// temporary name beside the target and renamed, so a failure leaves the old file, if any,
    /// untouched; failures throw WriteError naming the file.
    void saveAs(const QString& path) const;
    /// Shows the table in front of the user, unsaved: written to a new temporary .xlsx named after
    /// name and opened in the desktop's application for such files, or, where none opens them,
    /// shown by the installed DocumentViewer (see ShownFiles::show). Failures throw WriteError,
    /// including neither an application nor a viewer to show it with.
    void show(const QString& name) const;

    /// The last row and column holding a value, a note or a part of a merged range; 0 when the
    /// sheet has none.
    int lastRow() const;
    int lastColumn() const;

    static constexpr int kMaxColumnWidth = 255;
    /// A column of the default width, in characters, and a row of the default font, in points.
    static constexpr double kDefaultColumnWidth = 8.43;
    double defaultRowHeight() const;

private:
    struct Change
    {
        Scope scope;
        Font font;
        std::optional<int> vertical;
        std::optional<int> horizontal;
    };
    struct CharacterChange
    {
        int start = 0;
        int length = 0;
        Font font;
    };
    static qint64 key(int row, int column) { return (qint64(row) << 32) | quint32(column); }
    static void apply(Style& style, const Font& font);
    bool isMerged(int row, int column) const;
    const Range* mergeOf(int row, int column) const;
    // Estimated widths in characters of the default width, from the cell's fonts.
    QList<double> lineWidths(int row, int column) const;
    double widthOf(int column) const;
    double widthOf(int firstColumn, int lastColumn) const;
    int pixelsOf(int column) const;
    double heightOf(int row) const;
    // The last row and column a chart covers, from its anchor and size.
    std::pair<int, int> chartEnd(const ColumnChart& chart) const;

    QString m_name = QStringLiteral("Лист1");
    QList<Change> m_changes;
    friend class XlsxBuilder;
    QMap<qint64, QVariant> m_values;
    QMap<qint64, QList<CharacterChange>> m_characters;
    QMap<qint64, QString> m_comments;
    QList<Range> m_merges;
    QMap<int, double> m_rowHeights;
    QMap<int, double> m_fittedRowHeights;
    QMap<int, double> m_columnWidths;
    QMap<int, double> m_maxWidths;
    Range m_selected{1, 1, 1, 1};
    QList<ColumnChart> m_charts;
    QMap<qint64, QVariant> m_chartData;
    PageSetup m_pageSetup;
};
