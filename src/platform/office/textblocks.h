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

} // namespace TextBlocks
