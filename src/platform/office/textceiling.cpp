/*
 * Counts what a reader builds from one file: charge and check weigh held and pending characters,
 * checkLines weighs line counts, and any excess throws ReadError::tooMuchText naming the file;
 * LineCollector does both before keeping each line.
 */
#include "platform/office/textceiling.h"

#include "platform/office/readerror.h"

void TextCeiling::charge(qsizetype characters)
{
    m_held += characters;
    if (m_held > kMaxCharacters)
        exceeded();
}

void TextCeiling::check(qsizetype pending) const
{
    // Comparing against the room left, rather than adding pending to what is held, means a huge
    // pending count is never added to anything.
    if (pending > kMaxCharacters - m_held)
        exceeded();
}

void TextCeiling::checkLines(qsizetype count) const
{
    if (count > kMaxLines)
        exceeded();
}

void TextCeiling::exceeded() const
{
    throw ReadError::tooMuchText(m_path);
}

void LineCollector::add(const QString& line)
{
    // Both limits are tested before the append, so a line that would pass either one is never
    // kept.
    m_ceiling.checkLines(m_lines.size() + 1);
    m_ceiling.charge(line.size());
    m_lines.append(line);
}
