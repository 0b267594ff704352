/*
 * Builds the HTML summary of the test with the given title from its TESTS row: type, description,
 * question count and time limit; found stays false and html empty when no row matches.
 */
#include "foundation/testdescription.h"
#include "foundation/codes.h"
#include "platform/database/database.h"

TestDescription describeTest(const QString& title)
{
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE TITLE=:Title"),
                                              {{QStringLiteral("Title"), title}});
    TestDescription d;
    if (q.isEmpty())
        return d;
    d.found = true;
    d.testId = q.integer(QStringLiteral("ID"));
    const QString typeName = testTypeName(testTypeFromStored(q.integer(QStringLiteral("TestType"))));
    // An empty type name leaves the whole line out.
    if (!typeName.isEmpty())
        d.html += QStringLiteral("<b>Вид теста:</b> ") + typeName + QStringLiteral("<br>");
    d.html += QStringLiteral("<br>");
    const QString description = q.text(QStringLiteral("Description"));
    if (!description.isEmpty())
        d.html += description + QStringLiteral("<br><br>");
    d.html += QStringLiteral("<b>Количество вопросов:</b> ") +
              QString::number(q.integer(QStringLiteral("QuestionsCount"))) + QStringLiteral("<br>");
    const int limit = q.integer(QStringLiteral("TimeLimit"));
    // A limit of 0 means no limit; otherwise it is shown in minutes, 30 giving "30 мин.".
    if (limit != 0)
        d.html += QStringLiteral("<b>Ограничение по времени:</b> ") + QString::number(limit) + QStringLiteral(" мин.");
    else
        d.html += QStringLiteral("<b>Без ограничений по времени</b>");
    return d;
}
