#pragma once

#include <QString>
#include <QStringList>

#include <utility>

/// What a reader may build from one file, whatever the file claims. A file of a few kilobytes can
/// promise gigabytes of text (cells repeated a million times, one long string shown by every cell,
/// runs of a thousand spaces); the readers count what they build against this ceiling and refuse
/// the file with ReadError::tooMuchText once it is passed, before the memory is spent.
class TextCeiling
{
public:
    static constexpr qsizetype kMaxLines = 1'000'000;
    /// UTF-16 code units, 64 MB held as QString: far beyond any test or list of names.
    static constexpr qsizetype kMaxCharacters = 32'000'000;

    explicit TextCeiling(const QString& path) : m_path(path) {}

    const QString& path() const { return m_path; }
    /// Counts characters now held for good (negative: given back); throws past the ceiling.
    void charge(qsizetype characters);
    /// Throws when text still being gathered, on top of what is held, would pass the ceiling.
    void check(qsizetype pending) const;
    /// Throws when a reader's lines would be more than kMaxLines.
    void checkLines(qsizetype count) const;

private:
    [[noreturn]] void exceeded() const;

    QString m_path;
    qsizetype m_held = 0;
};

/// Lines read in order, held to a ceiling.
class LineCollector
{
public:
    explicit LineCollector(const QString& path) : m_ceiling(path) {}

    TextCeiling& ceiling() { return m_ceiling; }
    void add(const QString& line);
    QStringList take() { return std::exchange(m_lines, QStringList()); }

private:
    TextCeiling m_ceiling;
    QStringList m_lines;
};
