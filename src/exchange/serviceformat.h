#pragma once

#include "catalog/questions.h"
#include "foundation/codes.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

/// The plain-text form of a test in which every line starts with a service character saying
/// what the line is; the export writes it and the import reads it back.
namespace ServiceFormat {

/// The service characters. The second and third marks play the role the test type gives them:
/// right and wrong answer (attestation), opening and closing score bracket (scored), answer mark
/// and nothing (survey). A null character is an empty mark and matches no line.
struct Marks
{
    QChar question;
    QChar second;
    QChar third;

    /// What the export writes and the import window offers first.
    static Marks defaults(TestType type);
};

/// An option and a question as the catalog stores them; options are numbered 1, 2, ... in
/// their order.
using Option = Catalog::Option;
using Question = Catalog::Question;

/// A text cut into lines at every carriage return, line feed or the two together.
QStringList splitLines(const QString& text);

/// The questions the lines hold, numbered 1, 2, ... in this order. Lines that are no question
/// or option of the type are left out, and so are options before the first question: they have
/// no question to belong to. Empty texts become "?".
QList<Question> parse(const QStringList& lines, TestType type, const Marks& marks);

/// The stored test as lines of the format: per question its line, its options' lines and an
/// empty line. Texts that hold line breaks go on over unmarked lines.
QStringList testLines(int testId, TestType type, const Marks& marks);

/// Writes the test with the default marks to the file (the 8-bit Cyrillic code page, CR LF after
/// each line, "?" for a character the code page lacks) and logs the export. A file that cannot
/// be written is reported to the user and gives false; nothing is logged then.
bool exportTest(int testId, TestType type, const QString& path);

} // namespace ServiceFormat
