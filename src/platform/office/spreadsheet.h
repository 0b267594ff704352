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
        Range categories; // the cells naming the columns, a single row or column
        Range values;     // the numbers, as many as categories
        int row = 1;      // the cell the chart's top left corner stands on
        int column = 1;
        bool operator==(const ColumnChart&) const = default;
    };
    void addColumnChart(const ColumnChart& chart) { m_charts.append(chart); }
    QList<ColumnChart> charts() const { return m_charts; }
    /// Fits every column holding a value to the widest text in it, measured by the number of
    /// characters and the font size (an estimate: no fonts are at hand without a display). Cells of
    /// merged ranges are left out: their text spans several columns.
    void autoFitColumns();

    /// A QString, a qint64, a double, or nothing.
    QVariant value(int row, int column) const { return m_values.value(key(row, column)); }
    QString comment(int row, int column) const { return m_comments.value(key(row, column)); }
    QList<Range> merges() const { return m_merges; }
    Range selected() const { return m_selected; }
    std::optional<double> rowHeight(int row) const;
    /// The width set by autoFitColumns() in characters, or nothing for a column left at the default.
    std::optional<double> columnWidth(int column) const;
    Style style(int row, int column) const;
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

    QString m_name = QStringLiteral("Лист1");
    QList<Change> m_changes;
    friend class XlsxBuilder;
    QMap<qint64, QVariant> m_values;
    QMap<qint64, QList<CharacterChange>> m_characters;
    QMap<qint64, QString> m_comments;
    QList<Range> m_merges;
    QMap<int, double> m_rowHeights;
    QMap<int, double> m_columnWidths;
    Range m_selected{1, 1, 1, 1};
    QList<ColumnChart> m_charts;
};
