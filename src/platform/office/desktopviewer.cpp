/*
 * Each show call makes a new preview window and brings it to the front; installDesktopViewer hands
 * one instance to DocumentViewing.
 */
#include "platform/office/desktopviewer.h"

#include "platform/office/documentpreview.h"
#include "platform/office/sheetpreview.h"

void DesktopViewer::showDocument(const TextDocument& document, const QString& name)
{
    (new DocumentPreview(document, name))->showInFront();
}

void DesktopViewer::showSheet(const Spreadsheet& sheet, const QString& name)
{
    (new SheetPreview(sheet, name))->showInFront();
}

void installDesktopViewer()
{
    // A function-local static lives until exit, so the registered pointer stays valid.
    static DesktopViewer viewer;
    DocumentViewing::setViewer(&viewer);
}
