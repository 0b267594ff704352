/*
 * Lists, hides, restores and deletes tests by title, each turning the title into an ID through
 * Catalog::findTest. Hiding and restoring log their own event. Deletion passes its event into
 * Catalog::remove.
 */
#include "authoring/testdeletion.h"
#include "catalog/catalog.h"
#include "foundation/eventlog.h"
#include "platform/system/messages.h"

QList<TestDeletion::Listed> TestDeletion::tests()
{
    return Catalog::listed();
}

void TestDeletion::hide(const QString& title)
{
    // An unknown title gives 0 here, yet the log entry is still written and the update still runs.
    const int id = Catalog::findTest(title);
    saveToLog(QStringLiteral("Скрытие теста ") + title);
    Catalog::setHidden(id, true);
}

void TestDeletion::restore(const QString& title)
{
    const int id = Catalog::findTest(title);
    saveToLog(QStringLiteral("Восстановление теста ") + title);
    Catalog::setHidden(id, false);
}

bool TestDeletion::remove(const QString& title)
{
    if (!Messages::confirm(QStringLiteral("Подтверждение удаления"), QStringLiteral("Вы действительно хотите удалить тест?")))
        return false;
    // "Including the results": everything recorded about the test goes with it.
    Catalog::remove(Catalog::findTest(title), QStringLiteral("Удаление теста ") + title);
    return true;
}
