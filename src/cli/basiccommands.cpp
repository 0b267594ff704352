// Commands that need no account: making a database, evaluating a formula.
#include "cli/command.h"

#include "foundation/databasecreation.h"
#include "platform/database/database.h"
#include "scales/formula/formula.h"

namespace {

// Creates the database named by the first argument, adding demonstration data when --demo is set.
// A creation error is written to err and gives status 1. On success the connection is closed here,
// because runCli skips its closing guard for an Anyone command run without --database.
int createDatabaseCommand(CommandContext& c)
{
    try {
        createDatabase(c.arguments.at(0), c.isSet(QStringLiteral("demo")));
    } catch (const DatabaseCreationError& e) {
        c.err << e.message() << "\n";
        return kFailed;
    }
    Database::instance().disconnect();
    return kDone;
}

// Prints one tab-separated line: the mistake code, its position, the kind of formula and its
// value. The status is 1 whenever the code is non-zero. A number is printed with 15 significant
// digits, so 0.1 comes out as "0.1" and not as its longer binary expansion.
int formulaCommand(CommandContext& c)
{
    Formula formula;
    formula.setText(c.arguments.at(0));
    QString value;
    if (formula.isBoolean())
        value = formula.boolResult() ? QStringLiteral("true") : QStringLiteral("false");
    else
        value = QString::number(double(formula.floatResult()), 'g', 15);
    c.out << formula.mistakeCode() << '\t' << formula.mistakePosition() << '\t'
          << (formula.isBoolean() ? "logical" : "arithmetic") << '\t' << value << "\n";
    return formula.mistakeCode() == 0 ? kDone : kFailed;
}

} // namespace

// Both commands are open to anyone and take exactly one positional argument.
QList<Command> basicCommands()
{
    return {
        {QStringLiteral("create-database"), QStringLiteral("TARGET [--demo]"),
         QStringLiteral("Создать файл базы данных или, по адресу postgresql://..., таблицы программы в пустой "
                        "базе данных сервера (с --demo — с демонстрационными тестами и пользователями)."),
         Access::Anyone, 1, 1,
         {QCommandLineOption(QStringLiteral("demo"), QStringLiteral("Добавить демонстрационные данные."))},
         createDatabaseCommand},
        {QStringLiteral("formula"), QStringLiteral("TEXT"),
         QStringLiteral("Вычислить формулу: код ошибки, позиция, вид (arithmetic/logical) и значение."),
         Access::Anyone, 1, 1, {}, formulaCommand},
    };
}
