/*
 * Holds the installed viewer in a file-scope pointer, nullptr until one is set.
 */
#include "platform/office/documentviewer.h"

namespace {
DocumentViewer* g_viewer = nullptr;
}

void DocumentViewing::setViewer(DocumentViewer* viewer)
{
    g_viewer = viewer;
}

DocumentViewer* DocumentViewing::viewer()
{
    return g_viewer;
}
