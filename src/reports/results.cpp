/*
 * Reads the results browser's data from the database and turns it into the texts the browser and
 * its information window show. Each reader runs one parameterised statement through
 * Database::instance().forEach and collects the rows in its callback. session() fills a
 * SessionFacts whose counts and times are already formatted as text, and informationLines()
 * renders those strings into HTML fragments. The remaining functions only build fixed status texts
 * and the log event text.
 */
#include "reports/results.h"

#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "reports/displayformats.h"

namespace {

// The counts of a session that was never finished are null: they show as nothing.
QString countValue(const Query& row, const QString& column)
{
    // The text form is empty for a null column, while session() also keeps each count as a number,
    // so a caller can tell an unfinished session from one whose count is 0.
    return row.value(column).isNull() ? QString() : QString::number(row.integer(column));
}

} // namespace

QStringList Results::ordinaryUsers()
{
    QStringList names;
    // Status 'U' picks the ordinary users. The statement has no ORDER BY, so the returned order
    // comes only from TextOrder::sort below.
    Database::instance().forEach(
        QStringLiteral("SELECT Username FROM USERS WHERE Status='U'"), {},
        [&names](const Query& row) { names.append(row.text(QStringLiteral("Username"))); });
    TextOrder::sort(names);
    return names;
}

QList<SessionEntry> Results::sessions(const QString& username)
{
    // One statement for the list and its titles; the user's index serves both the choice and
    // the order.
    QList<SessionEntry> list;
    Database::instance().forEach(
        QStringLiteral("SELECT Attestation.ID, Tests.Title, Attestation.AttestationDate FROM Attestation "
                       "LEFT JOIN Tests ON Tests.ID=Attestation.Test_ID "
                       "WHERE Attestation.User_ID=(SELECT ID FROM Users WHERE Username=:Username) "
                       "ORDER BY Attestation.AttestationDate DESC, Attestation.ID DESC"),
        {{QStringLiteral("Username"), username}}, [&list](const Query& row) {
            // The LEFT JOIN keeps a session whose test row is missing; its Title then comes
            // through as the text of a null column, which SessionEntry documents as empty.
            list.append({row.integer(QStringLiteral("ID")), row.text(QStringLiteral("Title")),
                         row.date(QStringLiteral("AttestationDate"))});
        });
    return list;
}

SessionFacts Results::session(int sessionId)
{
    SessionFacts facts;
    // found stays false unless the callback runs at least once, which is how a missing session
    // shows; every other field then keeps its default.
    Database::instance().forEach(
        QStringLiteral("SELECT Attestation.*, Users.Username, Tests.Title, Tests.TestType FROM Attestation "
                       "LEFT JOIN Users ON Users.ID=Attestation.User_ID "
                       "LEFT JOIN Tests ON Tests.ID=Attestation.Test_ID WHERE Attestation.ID=:ID"),
        {{QStringLiteral("ID"), sessionId}}, [&facts](const Query& row) {
            facts.found = true;
            facts.id = row.integer(QStringLiteral("ID"));
            facts.testId = row.integer(QStringLiteral("Test_ID"));
            facts.username = row.text(QStringLiteral("Username"));
            facts.title = row.text(QStringLiteral("Title"));
            facts.testType = row.integer(QStringLiteral("TestType"));
            facts.date = DisplayFormats::shortDate(row.date(QStringLiteral("AttestationDate")));
            facts.startTime = DisplayFormats::longTime(row.time(QStringLiteral("StartTime")));
            facts.endTime = DisplayFormats::longTime(row.time(QStringLiteral("EndTime")));
            facts.windowsUsername = row.text(QStringLiteral("WindowsUsername"));
            // Each count is read twice: as text for display through countValue, and as a number
            // for computing a few lines below.
            facts.questionsCount = countValue(row, QStringLiteral("QuestionsCount"));
            facts.answeredQuestions = countValue(row, QStringLiteral("AnsweredQuestions"));
            facts.rightAnswers = countValue(row, QStringLiteral("RightAnswers"));
            facts.score = countValue(row, QStringLiteral("Score"));
            facts.questionsCountValue = row.integer(QStringLiteral("QuestionsCount"));
            facts.rightAnswersValue = row.integer(QStringLiteral("RightAnswers"));
            facts.timeLimit = row.integer(QStringLiteral("TimeLimit"));
        });
    return facts;
}

// Example: a survey (type 3) gives nine lines: name, test, kind, a blank line, date, start, end,
// account and total questions. An attestation adds right answers for ten lines, and a scored test
// adds points instead. An unknown type gives seven lines, with neither a kind nor any counts.
QStringList Results::informationLines(const SessionFacts& facts)
{
    // Names and titles are text, not markup: a "<" in one must show as itself.
    QStringList lines{QStringLiteral("<FONT color=\"#0000FF\">") + facts.username.toHtmlEscaped() +
                          QStringLiteral("</FONT><br>"),
                      QStringLiteral("<b>Тест:</b> ") + facts.title.toHtmlEscaped() + QStringLiteral("<br>")};
    switch (facts.testType) {
    case 1:
        lines << QStringLiteral("<b>Вид:</b> Аттестация<br>");
        break;
    case 2:
        lines << QStringLiteral("<b>Вид:</b> Начисление баллов<br>");
        break;
    case 3:
        lines << QStringLiteral("<b>Вид:</b> Опрос<br>");
        break;
    default:
        break;
    }
    // The date and times arrive already formatted by DisplayFormats and go in unescaped; only the
    // account name, which is free text, is escaped.
    lines << QStringLiteral("<br>")
          << QStringLiteral("<b>Дата прохождения:</b> ") + facts.date + QStringLiteral("<br>")
          << QStringLiteral("<b>Время начала тестирования:</b> ") + facts.startTime + QStringLiteral("<br>")
          << QStringLiteral("<b>Время завершения тестирования:</b> ") + facts.endTime + QStringLiteral("<br>")
          << QStringLiteral("<b>Имя учетной записи пользователя:</b> ") +
                 facts.windowsUsername.toHtmlEscaped() + QStringLiteral("<br><br>");
    // Every known type shows the total. Only attestation shows right answers and only the scored
    // type shows points, so a survey stops after the total.
    if (facts.testType >= 1 && facts.testType <= 3)
        lines << QStringLiteral("<b>Всего вопросов:</b> ") + facts.questionsCount + QStringLiteral("<br>");
    if (facts.testType == 1)
        lines << QStringLiteral("<b>Правильных ответов:</b> ") + facts.rightAnswers + QStringLiteral("<br>");
    else if (facts.testType == 2)
        lines << QStringLiteral("<b>Количество баллов:</b> ") + facts.score + QStringLiteral("<br>");
    return lines;
}

QString Results::loadingText()
{
    return QStringLiteral("Загрузка списка сеансов тестирования...");
}

QString Results::noSessionsText()
{
    return QStringLiteral("Нет элементов для отображения");
}

QString Results::countText(int sessions)
{
    return QStringLiteral("Количество сеансов тестирования у выбранного пользователя: ") +
           QString::number(sessions);
}

QString Results::informationEvent(const QString& username, const QString& title)
{
    // The names go in as given, not escaped, because this is an event description and not HTML.
    return QStringLiteral("Просмотр результатов тестирования пользователя ") + username +
           QStringLiteral(" по тесту ") + title;
}
