/*
 * Turns a file in the service-character format into a new test. fileLines reads the lines through
 * FileReader and, for a spreadsheet, joins each row's first two cells. questionCount is the quick
 * tally the window and the command use before importing. import checks the title, the marks, the
 * path and whether the title is taken, in that order, parses the whole file, then creates the test
 * and its questions in one Catalog call while a progress display follows.
 */
#include "exchange/testimport.h"
#include "foundation/namelength.h"
#include "access/currentuser.h"
#include "catalog/questions.h"
#include "foundation/textorder.h"
#include "platform/office/filereader.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "platform/system/progress.h"

#include <QFileInfo>

#include <optional>

namespace {

bool isSheet(const QString& path)
{
    // The suffix is lowercased, so "TEST.XLSX" counts as a spreadsheet.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods") || suffix == QLatin1String("xls");
}

void refuse(const QString& text)
{
    Messages::show(QStringLiteral("Ошибка"), text, MessageIcon::Warning);
}

} // namespace

QStringList TestImport::fileLines(const QString& path, QList<int>* undecodedLines)
{
    QStringList lines = FileReader::lines(path, undecodedLines);
    if (isSheet(path)) {
        for (QString& line : lines) {
            // Only the first tab goes: the row "#\tWhat?\tnote" becomes "#What?\tnote".
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                line.remove(tab, 1);
        }
    }
    return lines;
}

int TestImport::questionCount(const QStringList& lines, const ServiceFormat::Marks& marks)
{
    // With no question mark, no line can start a question, so the count is 0 and callers reject
    // the file.
    if (marks.question.isNull())
        return 0;
    int count = 0;
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (!text.isEmpty() && text.front() == marks.question)
            ++count;
    }
    return count;
}

int TestImport::import(const QString& typedTitle, TestType type, const ServiceFormat::Marks& marks,
                       const QString& path, int* questionsWritten)
{
    const QString title = TextOrder::normalized(typedTitle);
    if (title.isEmpty()) {
        refuse(QStringLiteral("Введите наименование теста."));
        return 0;
    }
    if (!NameLength::fits(title)) {
        refuse(NameLength::tooLongMessage(QStringLiteral("Наименование теста")));
        return 0;
    }
    // The check fails only when all three marks are empty; one set mark is enough to pass here.
    if (marks.question.isNull() && marks.second.isNull() && marks.third.isNull()) {
        refuse(QStringLiteral("Задайте значения служебных символов."));
        return 0;
    }
    if (path.isEmpty()) {
        refuse(QStringLiteral("Укажите файл с тестом."));
        return 0;
    }
    if (!QFileInfo(path).isFile()) {
        refuse(QStringLiteral("Не найден файл с тестом."));
        return 0;
    }
    // A nonzero ID means a test already carries this title.
    if (Catalog::findTest(title) != 0) {
        refuse(QStringLiteral("Тест с данным наименованием уже существует."));
        return 0;
    }

    // Read before anything is written: a file that fails halfway leaves no half-made test behind.
    std::optional<Progress> progress(std::in_place);
    QList<ServiceFormat::Question> questions;
    QList<int> undecodedLines;
    try {
        questions = ServiceFormat::parse(fileLines(path, &undecodedLines), type, marks);
    } catch (const ReadError& e) {
        Messages::error(e.message());
        return 0;
    }

    progress->setMaximum(int(questions.size()));
    const int testId = Catalog::createTestWithQuestions(
        {title, type, currentUser().login, Clock::currentDate()}, questions, QStringLiteral("Импорт теста ") + title,
        [&progress](int written) { progress->setValue(written); });
    progress.reset();
    if (!undecodedLines.isEmpty())
        Messages::show(QStringLiteral("Сообщение"), FileReader::undecodedNote(path, undecodedLines),
                       MessageIcon::Warning);
    if (questionsWritten)
        *questionsWritten = int(questions.size());
    return testId;
}
