/*
 * Builds the HTML description of a test found by title: a type line when the type has a name, the
 * stored description, the question count and the time limit.
 */
#include "catalog/testdescription.h"
#include "catalog/catalog.h"

TestDescription describeTest(const QString& title)
{
    const std::optional<Catalog::Test> test = Catalog::testByTitle(title);
    TestDescription d;
    // With no test, found stays false and html stays empty.
    if (!test)
        return d;
    d.found = true;
    d.testId = test->id;
    const QString typeName = testTypeName(test->type);
    if (!typeName.isEmpty())
        d.html += QStringLiteral("<b>Вид теста:</b> ") + typeName + QStringLiteral("<br>");
    d.html += QStringLiteral("<br>");
    if (!test->description.isEmpty())
        d.html += test->description + QStringLiteral("<br><br>");
    d.html += QStringLiteral("<b>Количество вопросов:</b> ") + QString::number(test->questionsCount) +
              QStringLiteral("<br>");
    // Taken through properties(), so a stored limit past the int range shows as no limit; 30 gives
    // "... 30 мин."
    const int limit = test->properties().timeLimit;
    if (limit != 0)
        d.html += QStringLiteral("<b>Ограничение по времени:</b> ") + QString::number(limit) +
                  QStringLiteral(" мин.");
    else
        d.html += QStringLiteral("<b>Без ограничений по времени</b>");
    return d;
}
