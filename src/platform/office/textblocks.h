#pragma once

#include <QTextBlock>
#include <QTextDocument>

namespace TextBlocks {

/// The last paragraph worth writing: empty paragraphs at the end print nothing but can start a
/// page of their own, so the writers leave them out. The first paragraph always counts.
inline QTextBlock lastPrinted(const QTextDocument& document)
{
    QTextBlock block = document.lastBlock();
    // length() counts the paragraph's end: 1 is an empty paragraph (a picture is a character).
    while (block.length() <= 1 && block.previous().isValid())
        block = block.previous();
    return block;
}

/// True for a character a writer may put into XML text; other control characters are not allowed
/// there at all, and the object mark only stands for a picture written on its own.
inline bool writable(QChar c)
{
    return c.unicode() >= 0x20 && c != QChar::ObjectReplacementCharacter && c.unicode() != 0xFFFE &&
           c.unicode() != 0xFFFF;
}

} // namespace TextBlocks
