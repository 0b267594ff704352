#include "testtaking/tasklist.h"
#include "foundation/eventlog.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"

QStringList TaskList::openTitles(const QString& username)
{
    const Query q = Database::instance().open(
        QStringLiteral("SELECT Title FROM Tests WHERE ID IN (SELECT Test_ID FROM Tasks WHERE "
                       "User_ID=(SELECT ID FROM Users WHERE Username=:Username) AND Done=False)"),
        {{QStringLiteral("Username"), username}});
    QStringList titles;
    Query rows = q;
    for (rows.first(); !rows.eof(); rows.next())
        titles << rows.text(QStringLiteral("Title"));
    TextOrder::sort(titles);
    return titles;
}

TaskList::Description TaskList::describe(const QString& title)
{
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE TITLE=:Title"),
                                              {{QStringLiteral("Title"), title}});
    Description d;
    if (q.isEmpty())
        return d;
    d.found = true;
    d.testId = q.integer(QStringLiteral("ID"));

    switch (q.integer(QStringLiteral("TestType"))) {
    case 1: d.html += QStringLiteral("<b>Вид теста:</b> Аттестация<br>"); break;
    case 2: d.html += QStringLiteral("<b>Вид теста:</b> Начисление баллов<br>"); break;
    case 3: d.html += QStringLiteral("<b>Вид теста:</b> Опрос<br>"); break;
    default: break;
    }
    d.html += QStringLiteral("<br>");
    const QString description = q.text(QStringLiteral("Description"));
    if (!description.isEmpty())
        d.html += description + QStringLiteral("<br><br>");
    d.html += QStringLiteral("<b>Количество вопросов:</b> ") + QString::number(q.integer(QStringLiteral("QuestionsCount"))) +
              QStringLiteral("<br>");
    const int limit = q.integer(QStringLiteral("TimeLimit"));
    if (limit != 0)
        d.html += QStringLiteral("<b>Ограничение по времени:</b> ") + QString::number(limit) + QStringLiteral(" мин.");
    else
        d.html += QStringLiteral("<b>Без ограничений по времени</b>");
    return d;
}

void TaskList::start(const QString& title, const QString& login)
{
    Database::instance().execute(
        QStringLiteral("UPDATE Tasks SET Done=True WHERE User_ID=(SELECT ID FROM Users WHERE Login=:Login) "
                       "AND Test_ID=(SELECT ID FROM Tests WHERE Title=:Title)"),
        {{QStringLiteral("Login"), login}, {QStringLiteral("Title"), title}});
    saveToLog(QStringLiteral("Начало тестирования по тесту ") + title);
}

QString TaskList::noSelectionMessage()
{
    return QStringLiteral("Выберите задание, перед тем как начать тестирование.");
}

QString TaskList::vanishedMessage(const QString& title)
{
    return QStringLiteral("Тест \"%1\" больше недоступен: список заданий обновлён.").arg(title);
}
