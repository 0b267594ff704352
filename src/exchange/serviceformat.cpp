/*
 * Reads and writes the line format in which each line's first character tells what the line is.
 * parse trims each line, classifies it by that character against the marks and the test type, and
 * appends options to the latest question. testLines does the reverse from the catalog: one marked
 * line per question and per option, with a blank line after each question. exportTest writes those
 * lines with the default marks either as a document, for a .docx suffix, or as text converted by
 * toWindows1251, and logs the export only when the write succeeds.
 */
#include "exchange/serviceformat.h"
#include "platform/office/textdocument.h"
#include "platform/office/writeerror.h"
#include "exchange/windows1251.h"
#include "foundation/eventlog.h"
#include "platform/system/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Control characters count as blanks too, so a line that starts with one still finds its mark
// after trimming.
bool isBlankOrControl(QChar c)
{
    return c.isSpace() || c.category() == QChar::Other_Control;
}

// Unlike QString::trimmed, this also strips characters of category Other_Control from both ends.
QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin).toString();
}

// A mark with nothing after it still gives an entry: the line "+" becomes a right option with text
// "?".
QString storedText(QStringView text)
{
    QString out = trimmed(text);
    return out.isEmpty() ? QStringLiteral("?") : out;
}

// A null mark never matches, so an empty field claims no line.
bool matches(QChar first, QChar mark)
{
    return !mark.isNull() && first == mark;
}

// The number after the opening bracket: blanks, an optional sign, digits; a negative score
// counts as none and anything above the most a question can give as that most.
int score(QStringView afterBracket)
{
    constexpr int most = 100;
    qsizetype i = 0;
    while (i < afterBracket.size() && (afterBracket.at(i) == u' ' || afterBracket.at(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < afterBracket.size() && (afterBracket.at(i) == u'+' || afterBracket.at(i) == u'-')) {
        negative = afterBracket.at(i) == u'-';
        ++i;
    }
    int value = 0;
    for (; i < afterBracket.size() && afterBracket.at(i) >= u'0' && afterBracket.at(i) <= u'9'; ++i)
        value = std::min(value * 10 + (afterBracket.at(i).unicode() - u'0'), most + 1);
    return negative ? 0 : std::min(value, most);
}

// The text spread over lines, the first one behind the mark.
void appendMarked(QStringList& lines, const QString& mark, const QString& text)
{
    const QStringList parts = ServiceFormat::splitLines(text);
    // An empty text gives no parts; value(0) then yields an empty string, so the mark stands alone
    // on its line.
    lines.append(mark + parts.value(0));
    for (qsizetype i = 1; i < parts.size(); ++i)
        lines.append(parts.at(i));
}

} // namespace

// Survey leaves the switch and gets "*" with a null third mark; that return also serves any value
// outside the three cases.
ServiceFormat::Marks ServiceFormat::Marks::defaults(TestType type)
{
    switch (type) {
    case TestType::Attestation:
        return {u'#', u'+', u'-'};
    case TestType::Scored:
        return {u'#', u'[', u']'};
    case TestType::Survey:
        break;
    }
    return {u'#', u'*', QChar()};
}

// "a\r\nb\n\nc" gives "a", "b", "", "c". A final break adds no empty last line ("a\n" gives "a"),
// and an empty text gives an empty list.
QStringList ServiceFormat::splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start));
        // CR LF is one break; CR alone or LF alone is one break each.
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start));
    return lines;
}

QList<ServiceFormat::Question> ServiceFormat::parse(const QStringList& lines, TestType type,
                                                    const Marks& marks)
{
    QList<Question> questions;
    for (const QString& raw : lines) {
        const QString line = trimmed(raw);
        if (line.isEmpty())
            continue;
        const QChar first = line.at(0);
        const QStringView rest = QStringView(line).sliced(1);
        // The question mark is tested before the type's marks, so a line whose character is both
        // is read as a question.
        if (matches(first, marks.question)) {
            questions.append({storedText(rest), {}});
            continue;
        }
        Option option;
        switch (type) {
        case TestType::Attestation:
            if (matches(first, marks.second))
                option = {storedText(rest), true, 0};
            else if (matches(first, marks.third))
                option = {storedText(rest), false, 0};
            else
                continue;
            break;
        case TestType::Scored: {
            if (!matches(first, marks.second) || marks.third.isNull())
                continue;
            // For "[3] Yes", rest is "3] Yes": close is 1, the text is "Yes" and the score is 3. A
            // line with no closing bracket is skipped.
            const qsizetype close = rest.indexOf(marks.third);
            if (close < 0)
                continue;
            option = {storedText(rest.sliced(close + 1)), false, score(rest)};
            break;
        }
        case TestType::Survey:
            if (!matches(first, marks.second))
                continue;
            option = {storedText(rest), false, 0};
            break;
        }
        // An option seen before any question has nothing to join and is dropped.
        if (!questions.isEmpty())
            questions.last().options.append(option);
    }
    return questions;
}

QStringList ServiceFormat::testLines(int testId, TestType type, const Marks& marks)
{
    QStringList lines;
    for (const Catalog::QuestionRow& question : Catalog::questions(testId)) {
        appendMarked(lines, QString(marks.question), question.text);
        for (const Catalog::Option& option : Catalog::options(question.id)) {
            const QString& text = option.text;
            switch (type) {
            case TestType::Attestation:
                appendMarked(lines, QString(option.plus ? marks.second : marks.third), text);
                break;
            case TestType::Scored:
                // Written as "[3] text" so that parse reads the score and the text back.
                appendMarked(lines, marks.second + QString::number(option.score) + marks.third + u' ', text);
                break;
            case TestType::Survey:
                appendMarked(lines, marks.second + QStringLiteral(" "), text);
                break;
            }
        }
        // The blank line after each question is skipped by parse, so it only separates questions
        // for a reader.
        lines.append(QString());
    }
    return lines;
}

bool ServiceFormat::exportTest(int testId, TestType type, const QString& path)
{
    const QStringList lines = testLines(testId, type, Marks::defaults(type));
    // The suffix is compared without case, so "TEST.DOCX" also becomes a document.
    if (QFileInfo(path).suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0) {
        // The document form: the same lines, one paragraph each, for an office suite.
        try {
            TextDocument document;
            document.typeText(lines.join(QStringLiteral("\r\n")));
            document.saveAs(path);
        } catch (const WriteError& e) {
            Messages::error(e.message());
            return false;
        }
    } else {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += toWindows1251(line) + QByteArrayLiteral("\r\n");
        // Written whole or not at all: a half-written test would import as a shorter one.
        QSaveFile file(path);
        // QSaveFile replaces the target only on commit; a failed open, a short write or a failed
        // commit leaves any earlier file untouched.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            Messages::error(QStringLiteral("Не удалось записать файл %1.\n%2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
            return false;
        }
    }
    // Reached only after a successful write; both failure paths return before logging.
    saveToLog(QStringLiteral("Экспорт теста ") + Catalog::title(testId) + QStringLiteral(" со служебными символами"));
    return true;
}
