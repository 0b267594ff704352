#include "exchange/testimport.h"
#include "foundation/namelength.h"
#include "access/currentuser.h"
#include "foundation/eventlog.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "platform/office/filereader.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "platform/system/progress.h"

#include <QFileInfo>

#include <optional>

namespace {

bool isSheet(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods") || suffix == QLatin1String("xls");
}

void refuse(const QString& text)
{
    Messages::show(QStringLiteral("Ошибка"), text, MessageIcon::Warning);
}

int testIdByTitle(const QString& title)
{
    const Query q = Database::instance().open(QStringLiteral("SELECT ID FROM TESTS WHERE TITLE=:Title"),
                                              {{QStringLiteral("Title"), title}});
    return q.isEmpty() ? 0 : q.integer(QStringLiteral("ID"));
}

} // namespace

QStringList TestImport::fileLines(const QString& path, QList<int>* undecodedLines)
{
    QStringList lines = FileReader::lines(path, undecodedLines);
    if (isSheet(path)) {
        for (QString& line : lines) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                line.remove(tab, 1);
        }
    }
    return lines;
}

int TestImport::questionCount(const QStringList& lines, const ServiceFormat::Marks& marks)
{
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
    if (testIdByTitle(title) != 0) {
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
    Database& db = Database::instance();
    Transaction transaction(db);
    db.execute(QStringLiteral("INSERT INTO TESTS (Title, TestType, Creator, DateOfCreate) "
                              "VALUES (:Title, :TestType, :Creator, :DateOfCreate)"),
               {{QStringLiteral("Title"), title},
                {QStringLiteral("TestType"), toStored(type)},
                {QStringLiteral("Creator"), currentUser().login},
                {QStringLiteral("DateOfCreate"), Clock::currentDate()}});
    const int testId = testIdByTitle(title);
    int questionNum = 0;
    for (const ServiceFormat::Question& question : std::as_const(questions)) {
        ++questionNum;
        db.execute(QStringLiteral("INSERT INTO QUESTIONS (Question, Num, Test_ID) VALUES (:Question, :Num, :Test_ID)"),
                   {{QStringLiteral("Question"), question.text},
                    {QStringLiteral("Num"), questionNum},
                    {QStringLiteral("Test_ID"), testId}});
        const int questionId = db.lastInsertId();
        int optionNum = 0;
        for (const ServiceFormat::Option& option : question.options) {
            ++optionNum;
            db.execute(QStringLiteral("INSERT INTO ANSWERS (Answer, Plus, Score, Num, Test_ID, Question_ID) "
                                      "VALUES (:Answer, :Plus, :Score, :Num, :Test_ID, :Question_ID)"),
                       {{QStringLiteral("Answer"), option.text},
                        {QStringLiteral("Plus"), option.plus},
                        {QStringLiteral("Score"), option.score},
                        {QStringLiteral("Num"), optionNum},
                        {QStringLiteral("Test_ID"), testId},
                        {QStringLiteral("Question_ID"), questionId}});
        }
        progress->setValue(questionNum);
    }
    db.execute(QStringLiteral("UPDATE TESTS SET QuestionsCount=:QuestionsCount WHERE ID=:ID"),
               {{QStringLiteral("QuestionsCount"), questionNum}, {QStringLiteral("ID"), testId}});
    saveToLog(QStringLiteral("Импорт теста ") + title);
    transaction.commit();
    progress.reset();
    if (!undecodedLines.isEmpty())
        Messages::show(QStringLiteral("Сообщение"), FileReader::undecodedNote(path, undecodedLines),
                       MessageIcon::Warning);
    if (questionsWritten)
        *questionsWritten = questionNum;
    return testId;
}
