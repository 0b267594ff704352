#pragma once

#include "platform/office/previewwindow.h"

class QTextDocument;
class QTextEdit;
class TextDocument;

/// A document shown read-only in a window of its own, from a copy: the document given may go as
/// soon as the window is made.
class DocumentPreview : public PreviewWindow
{
    Q_OBJECT

public:
    DocumentPreview(const TextDocument& document, const QString& name);

    const QTextDocument* document() const { return m_document; }

    /// Prints the document on the printer as it is set up (a PDF file, for one).
    static void print(const QTextDocument& document, QPrinter* printer);

protected:
    void print(QPrinter* printer) const override;
    void save(const QString& path) const override;

private:
    QTextDocument* m_document;
    QTextEdit* m_view;
};
