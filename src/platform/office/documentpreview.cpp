#include "platform/office/documentpreview.h"

#include "platform/office/textdocument.h"

#include <QPrinter>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// The text keeps off the edges as on paper; the margins are the view's, so that the copy saved
// and printed stays as the caller made it.
class PageView : public QTextEdit
{
public:
    explicit PageView(QWidget* parent) : QTextEdit(parent)
    {
        setViewportMargins(kMargin, kMargin, kMargin, kMargin);
        setBackgroundRole(QPalette::Base);
        setAutoFillBackground(true);
    }

private:
    static constexpr int kMargin = 24;
};

} // namespace

DocumentPreview::DocumentPreview(const TextDocument& document, const QString& name)
    : PreviewWindow(
          name, QStringLiteral("Документ Word (*.docx);;Документ OpenDocument (*.odt);;Документ PDF (*.pdf)"),
          QStringLiteral("docx"), QStringLiteral("Документ")),
      // The copy takes the pictures along: they are resources of the document.
      m_document(document.document()->clone(this))
{
    setObjectName(QStringLiteral("DocumentPreview"));
    m_view = new PageView(this);
    m_view->setObjectName(QStringLiteral("DocumentView"));
    m_view->setDocument(m_document);
    m_view->setReadOnly(true);
    // Selecting and copying stay, as in a reader.
    m_view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_view->setLineWrapMode(QTextEdit::WidgetWidth);
    setContent(m_view);
    // About a page wide (A4 at the screen's resolution), as tall as the screen allows.
    resize(860, 1100);
}

void DocumentPreview::print(const QTextDocument& document, QPrinter* printer)
{
    document.print(printer);
}

void DocumentPreview::print(QPrinter* printer) const
{
    print(*m_document, printer);
}

void DocumentPreview::save(const QString& path) const
{
    TextDocument::saveAs(*m_document, path);
}
