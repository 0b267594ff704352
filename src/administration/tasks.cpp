/*
 * Holds the database work behind task management: the list of ordinary users and of a user's open
 * tests, the titles the add dialog may offer, the status and confirmation texts, and the writing
 * and removal of task rows. Each function opens its own queries through the shared Database
 * instance and hands back plain string lists or a flag; the user and title lists read from the
 * database are sorted with TextOrder. assign() and remove() ask the administrator through
 * Messages::confirm where needed and record their attempts with saveToLog.
 */
#include "administration/tasks.h"
#include "catalog/catalog.h"
#include "foundation/eventlog.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"

namespace {

// Walks the result from its first row to eof and collects one text column; an empty result gives
// an empty list.
QStringList column(Query rows, const QString& name)
{
    QStringList values;
    for (rows.first(); !rows.eof(); rows.next())
        values << rows.text(name);
    return values;
}

} // namespace

QStringList Tasks::ordinaryUsers()
{
    // Status 'U' selects ordinary users only; the database order is not relied on, because the
    // names are sorted afterwards.
    QStringList names =
        column(Database::instance().open(QStringLiteral("SELECT Username FROM USERS WHERE Status='U'")),
               QStringLiteral("Username"));
    TextOrder::sort(names);
    return names;
}

QStringList Tasks::openTitles(const QString& username)
{
    // The IN subquery yields each test once even when the user holds several open tasks for it.
    QStringList titles = column(
        Database::instance().open(
            QStringLiteral("SELECT Title FROM Tests WHERE ID IN (SELECT Test_ID FROM Tasks WHERE "
                           "User_ID=(SELECT ID FROM Users WHERE Username=:Username) AND Done=False)"),
            {{QStringLiteral("Username"), username}}),
        QStringLiteral("Title"));
    TextOrder::sort(titles);
    return titles;
}

QStringList Tasks::offeredTitles(const QStringList& heldTitles)
{
    QStringList titles;
    // Keeps the order Catalog::shownTitles gives and drops the titles that TextOrder::contains
    // finds in heldTitles.
    for (const QString& title : Catalog::shownTitles())
        if (!TextOrder::contains(heldTitles, title))
            titles << title;
    return titles;
}

QString Tasks::countText(int count)
{
    return QStringLiteral("Количество заданий пользователя: ") + QString::number(count);
}

QString Tasks::repeatQuestion(const QString& username, const QString& title)
{
    return QStringLiteral("Пользователь ") + username + QStringLiteral(" уже проходил тест \"") + title +
           QStringLiteral("\".\nПри повторном добавлении задания прежние результаты тестирования сохранятся.\n"
                          "Вы действительно хотите добавить данный тест как повторное задание?");
}

void Tasks::assign(const QStringList& usernames, const QStringList& titles, const Added& added)
{
    Database& db = Database::instance();
    for (const QString& username : usernames) {
        for (const QString& title : titles) {
            // The user's ID is looked up anew for every title of that user.
            const int userId = db.open(QStringLiteral("SELECT ID FROM Users WHERE Username=:Username"),
                                       {{QStringLiteral("Username"), username}})
                                   .integer(QStringLiteral("ID"));
            const int testId = Catalog::findTest(title);
            const Params pair{{QStringLiteral("User_ID"), userId}, {QStringLiteral("Test_ID"), testId}};
            // An open task is not looked for: only a taken test needs the administrator's word.
            const bool taken = !db.open(QStringLiteral("SELECT ID FROM Tasks WHERE User_ID=:User_ID AND "
                                                       "Test_ID=:Test_ID AND Done=True"),
                                        pair)
                                    .isEmpty();
            // A pair without a taken task is inserted at once; a taken one is inserted only after
            // the repeat question returns true. A declined pair writes no row and does not call
            // added.
            if (!taken || Messages::confirm(QStringLiteral("Подтверждение добавления"), repeatQuestion(username, title))) {
                db.execute(QStringLiteral("INSERT INTO Tasks (User_ID, Test_ID) VALUES (:User_ID, :Test_ID)"), pair);
                if (added)
                    added(username, title);
            }
            // The attempt is recorded even when the repeat was declined.
            saveToLog(QStringLiteral("Добавление задания ") + title + QStringLiteral(" пользователю ") + username);
        }
    }
}

bool Tasks::remove(const QString& username, const QString& title)
{
    // Declining returns false before anything is logged or deleted, so the caller keeps its item.
    if (!Messages::confirm(QStringLiteral("Подтверждение удаления"),
                           QStringLiteral("Вы действительно хотите удалить задание?")))
        return false;
    // The log entry is written before the delete statement runs.
    saveToLog(QStringLiteral("Удаление задания ") + title + QStringLiteral(" пользователю ") + username);
    Database::instance().execute(
        QStringLiteral("DELETE FROM Tasks WHERE User_ID=(SELECT ID FROM Users WHERE Username=:Username) AND "
                       "Test_ID=:Test_ID"),
        {{QStringLiteral("Username"), username}, {QStringLiteral("Test_ID"), Catalog::findTest(title)}});
    return true;
}
