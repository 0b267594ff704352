#include "authoring/testdeletion.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"

namespace {

int testId(const QString& title)
{
    return Database::instance()
        .open(QStringLiteral("SELECT ID FROM Tests WHERE Title=:Title"), {{QStringLiteral("Title"), title}})
        .integer(QStringLiteral("ID"));
}

} // namespace

QList<TestDeletion::Listed> TestDeletion::tests()
{
    Query q = Database::instance().open(QStringLiteral("SELECT Title, Hide FROM Tests order by Title"));
    QList<Listed> out;
    for (; !q.eof(); q.next())
        out.append({q.text(QStringLiteral("Title")), q.boolean(QStringLiteral("Hide"))});
    return out;
}

void TestDeletion::hide(const QString& title)
{
    const int id = testId(title);
    saveToLog(QStringLiteral("Скрытие теста ") + title);
    Database::instance().execute(QStringLiteral("UPDATE Tests SET Hide=True WHERE ID=:ID"), {{QStringLiteral("ID"), id}});
}

void TestDeletion::restore(const QString& title)
{
    const int id = testId(title);
    saveToLog(QStringLiteral("Восстановление теста ") + title);
    Database::instance().execute(QStringLiteral("UPDATE Tests SET Hide=False WHERE ID=:ID"), {{QStringLiteral("ID"), id}});
}

bool TestDeletion::remove(const QString& title)
{
    if (!Messages::confirm(QStringLiteral("Подтверждение удаления"), QStringLiteral("Вы действительно хотите удалить тест?")))
        return false;
    Database& db = Database::instance();
    const int id = testId(title);
    const Params test = {{QStringLiteral("Test_ID"), id}};
    // "Including the results": nothing of the test may stay behind, and a failure keeps it whole.
    Transaction transaction(db);
    saveToLog(QStringLiteral("Удаление теста ") + title);
    db.execute(QStringLiteral("DELETE FROM Tests WHERE ID=:ID"), {{QStringLiteral("ID"), id}});
    db.execute(QStringLiteral("DELETE FROM Questions WHERE Test_ID=:Test_ID"), test);
    db.execute(QStringLiteral("DELETE FROM Answers WHERE Test_ID=:Test_ID"), test);
    db.execute(QStringLiteral("DELETE FROM Protocol WHERE Attestation_ID IN (SELECT ID FROM Attestation WHERE "
                              "Test_ID=:Test_ID)"),
               test);
    db.execute(QStringLiteral("DELETE FROM Attestation WHERE Test_ID=:Test_ID"), test);
    db.execute(QStringLiteral("DELETE FROM Statistic WHERE Test_ID=:Test_ID"), test);
    db.execute(QStringLiteral("DELETE FROM Tasks WHERE Test_ID=:Test_ID"), test);
    db.execute(QStringLiteral("DELETE FROM Scale WHERE ScaleList_ID IN (SELECT ID FROM ScaleList WHERE "
                              "Test_ID=:Test_ID)"),
               test);
    db.execute(QStringLiteral("DELETE FROM ScaleList WHERE Test_ID=:Test_ID"), test);
    transaction.commit();
    return true;
}
