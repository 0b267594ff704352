#pragma once

#include <QString>

class Spreadsheet;
class TextDocument;

/// Shows a document or a table in the program's own window, for a desktop where no application
/// opens the file. The windows live apart from the logic: the application installs the viewer.
class DocumentViewer
{
public:
    virtual ~DocumentViewer() = default;
    /// Shows a copy of the document, pictures included: the caller's document may go at once.
    virtual void showDocument(const TextDocument& document, const QString& name) = 0;
    /// Shows a copy of the table.
    virtual void showSheet(const Spreadsheet& sheet, const QString& name) = 0;
};

namespace DocumentViewing {
/// Installs the viewer (not owned); nullptr leaves none, as in a tool without a display.
void setViewer(DocumentViewer* viewer);
DocumentViewer* viewer();
} // namespace DocumentViewing
