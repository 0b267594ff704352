#pragma once

#include <QHash>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

/// A word-processor document built the way a caller types it: formatting is set first and
/// applies from the insertion point on, text and pictures are inserted there, and the result is
/// saved as .docx, .odt or .pdf. Needs a QGuiApplication (fonts and images).
///
/// Character formatting (font, size, bold, italic, colour) applies to the text typed next and to
/// the current paragraph's mark, so an empty paragraph takes the height of its font; text already
/// typed keeps its formatting. Paragraph formatting (alignment, space after) applies to the
/// current paragraph and is carried into the paragraphs typed after it.
class TextDocument
{
public:
    TextDocument();
    TextDocument(const TextDocument&) = delete;
    TextDocument& operator=(const TextDocument&) = delete;

    void setFontName(const QString& name);
    void setFontSize(double points);
    void setBold(bool bold);
    void setItalic(bool italic);
    /// A Windows colour value: 0xBBGGRR, so 255 is red and 16711680 blue.
    void setColor(int windowsColor);
    /// 0 left, 1 centre, 2 right, 3 justified; any other value is left.
    void setAlignment(int alignment);
    /// Space after the paragraph in points; the model keeps it in the block's bottom margin.
    void setSpaceAfter(double points);

    /// Inserts the text at the insertion point and moves past it. A line break (CR LF, or a lone
    /// CR or LF) starts a new paragraph with the current formatting.
    void typeText(const QString& text);
    /// Inserts a picture file inline at the insertion point, sized by the picture's own
    /// resolution (96 dpi when the file names none). A missing or unreadable picture is a
    /// WriteError: a document silently lacking a picture would look finished while it is not.
    void addPicture(const QString& file);
    /// Moves the insertion point back to the start of the document.
    void setRangeStart();

    /// Writes the document by the extension (.docx, .odt or .pdf, in any letter case), each in the
    /// fonts the document names. Empty paragraphs at the end are left out: they print nothing but
    /// could start a page of their own. The file is written under a temporary name beside the
    /// target and renamed, so a failure leaves the old file, if any, untouched; failures throw
    /// WriteError naming the file.
    void saveAs(const QString& path) const;
    /// The same for any document, such as a copy shown in a window.
    static void saveAs(const QTextDocument& document, const QString& path);

    /// Shows the document in front of the user, unsaved: written to a new temporary .docx named
    /// after name and opened in the desktop's application for such files, or, where none opens
    /// them, shown by the installed DocumentViewer (see ShownFiles::show). Failures throw
    /// WriteError, including neither an application nor a viewer to show it with.
    void show(const QString& name) const;

    QTextDocument* document() { return &m_document; }
    const QTextDocument* document() const { return &m_document; }

    /// A Windows colour value as a colour.
    static QColor fromWindowsColor(int windowsColor);

private:
    void applyCharFormat(const QTextCharFormat& change);

    QTextDocument m_document;
    QTextCursor m_cursor;
    QTextCharFormat m_charFormat;
    QHash<QString, QTextImageFormat> m_pictures; // by the file's absolute path
};
