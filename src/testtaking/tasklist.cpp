/*
 * Reads the ordinary user's undone assignments from the database and turns them into what the task
 * list shows: sorted test titles, a test's description and two fixed prompts.
 */
#include "testtaking/tasklist.h"
#include "catalog/testdescription.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"

QStringList TaskList::openTitles(const QString& username)
{
    // The IN subquery yields each test once, even when the user holds several undone tasks for it;
    // an unknown username matches no rows and gives an empty list.
    const Query q = Database::instance().open(
        QStringLiteral("SELECT Title FROM Tests WHERE ID IN (SELECT Test_ID FROM Tasks WHERE "
                       "User_ID=(SELECT ID FROM Users WHERE Username=:Username) AND Done=False)"),
        {{QStringLiteral("Username"), username}});
    QStringList titles;
    // Stepping through the rows needs a non-const Query, so the const result is copied first.
    Query rows = q;
    for (rows.first(); !rows.eof(); rows.next())
        titles << rows.text(QStringLiteral("Title"));
    // Titles are ordered here by TextOrder, not by the SQL.
    TextOrder::sort(titles);
    return titles;
}

TaskList::Description TaskList::describe(const QString& title)
{
    const TestDescription t = describeTest(title);
    return {t.found, t.testId, t.html};
}

QString TaskList::noSelectionMessage()
{
    return QStringLiteral("Выберите задание, перед тем как начать тестирование.");
}

QString TaskList::vanishedMessage(const QString& title)
{
    return QStringLiteral("Тест \"%1\" больше недоступен: список заданий обновлён.").arg(title);
}
