#pragma once

#include <QString>
#include <QStringList>

/// Spreadsheets as lines, the way a copy of the first sheet's used range gives them: one line per
/// row (empty rows included, trailing ones dropped), cells joined by tabs with empty cells keeping
/// their place and trailing empty cells dropped. A line break inside a cell becomes a space so that
/// a row stays one line. Text cells are read as written; numbers appear in general form (up to 15
/// significant digits, decimal comma); formats such as percentages or dates of .xlsx are not
/// applied (.ods and .xls keep their shown text or date). What a sheet would make counts against a
/// TextCeiling before it is made, each repeat and each showing of a shared string included.
/// Failures are ReadError.
namespace SheetReader {

QStringList xlsxLines(const QString& path);
/// Repeated rows and columns are honoured; empty repeats cost nothing (a sheet ends in a million of
/// them), and one repeat of a non-empty row or cell is honoured up to a limit.
QStringList odsLines(const QString& path);
QStringList xlsLines(const QString& path);

} // namespace SheetReader
