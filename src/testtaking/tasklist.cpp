#include "testtaking/tasklist.h"
#include "foundation/eventlog.h"
#include "foundation/testdescription.h"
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
    const TestDescription t = describeTest(title);
    return {t.found, t.testId, t.html};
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
