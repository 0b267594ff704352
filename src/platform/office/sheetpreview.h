#pragma once

#include "platform/office/previewwindow.h"
#include "platform/office/spreadsheet.h"

#include <memory>

class QTableWidget;
class QTextDocument;

/// A table shown read-only in a window of its own, as the spreadsheet would: the cells with their
/// fonts and alignments, merged ranges, row heights, column widths and notes (as tool tips).
/// Keeps a copy of the table.
class SheetPreview : public PreviewWindow
{
    Q_OBJECT

public:
    SheetPreview(const Spreadsheet& sheet, const QString& name);

    /// The table as a document for printing: one table as wide as the page, the columns in the
    /// proportions of their widths, cells merged and fonts kept.
    static std::unique_ptr<QTextDocument> printable(const Spreadsheet& sheet);
    /// Prints the table on the printer as it is set up (a PDF file, for one).
    static void print(const Spreadsheet& sheet, QPrinter* printer);
    /// "A", "B", …, "Z", "AA", … for columns 1, 2, …
    static QString columnName(int column);

protected:
    void print(QPrinter* printer) const override;
    void save(const QString& path) const override;

private:
    void fill();

    Spreadsheet m_sheet;
    QTableWidget* m_table;
};
