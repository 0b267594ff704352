#pragma once

#include "platform/office/documentviewer.h"

/// Shows documents and tables in the program's own preview windows.
class DesktopViewer : public DocumentViewer
{
public:
    void showDocument(const TextDocument& document, const QString& name) override;
    void showSheet(const Spreadsheet& sheet, const QString& name) override;
};

/// Installs the desktop viewer for the life of the process.
void installDesktopViewer();
