// Commands of the administrator about people: accounts made from a file of names, the list of
// accounts, and tasks given to users. Each calls the logic its window calls.
#include "cli/command.h"

#include "administration/accountlist.h"
#include "administration/tasks.h"
#include "administration/users.h"
#include "foundation/textorder.h"
#include "platform/office/filereader.h"
#include "platform/system/consoleservices.h"
#include "platform/system/messages.h"

#include <algorithm>
#include <optional>

namespace {

// The non-empty lines of a file of names, composed as typed names are, each once.
std::optional<QStringList> namesFromFile(CommandContext& c, const QString& path)
{
    QStringList lines;
    try {
        lines = FileReader::lines(path);
    } catch (const ReadError& e) {
        c.err << e.message() << "\n";
        return std::nullopt;
    }
    QStringList names;
    for (const QString& line : std::as_const(lines)) {
        const QString name = TextOrder::normalized(line).trimmed();
        if (!name.isEmpty() && !TextOrder::contains(names, name))
            names << name;
    }
    return names;
}

int usersImportCommand(CommandContext& c)
{
    QStringList lines;
    try {
        lines = FileReader::lines(c.arguments.at(0));
    } catch (const ReadError& e) {
        c.err << e.message() << "\n";
        return kFailed;
    }
    // Each account is printed once written: should a later one fail, those before it have
    // been made and must be handed out all the same.
    Users::importNames(lines.join(QLatin1Char('\n')), [&c](const ImportedAccount& account) {
        c.out << AccountList::tabSeparatedLine(account);
        c.out.flush();
    });
    return kDone;
}

int usersListCommand(CommandContext& c)
{
    for (const Users::Listed& account : Users::accounts())
        c.out << oneLine(account.username) << '\t' << oneLine(account.login) << '\t' << account.status
              << "\n";
    return kDone;
}

int tasksAddCommand(CommandContext& c)
{
    if (!c.isSet(QStringLiteral("users"))) {
        c.err << "Команда tasks add: укажите --users FILE.\n";
        return kUsage;
    }
    // "--tests A B" gives A as the option's value and B as an argument; both are titles.
    const QStringList givenTitles = c.values(QStringLiteral("tests")) + c.arguments;
    if (givenTitles.isEmpty()) {
        c.err << "Команда tasks add: укажите тесты --tests TITLE...\n";
        return kUsage;
    }
    MessageAnswer repeat = MessageAnswer::No;
    if (c.isSet(QStringLiteral("repeat"))) {
        const QString answer = c.value(QStringLiteral("repeat"));
        if (answer != QLatin1String("yes") && answer != QLatin1String("no")) {
            c.err << "Параметр --repeat принимает yes или no.\n";
            return kUsage;
        }
        repeat = answer == QLatin1String("yes") ? MessageAnswer::Yes : MessageAnswer::No;
    }

    const std::optional<QStringList> names = namesFromFile(c, c.value(QStringLiteral("users")));
    if (!names)
        return kFailed;
    if (names->isEmpty()) {
        c.err << "В файле " << c.value(QStringLiteral("users")) << " нет ни одного имени пользователя.\n";
        return kFailed;
    }
    // Everything is checked before the first task is written. The window's lists give the
    // order: users and tests go out as they are listed there.
    const QStringList listedUsers = Tasks::ordinaryUsers();
    const QStringList offeredTitles = Tasks::offeredTitles({});
    for (const QString& name : *names) {
        if (!TextOrder::contains(listedUsers, name)) {
            c.err << "Нет обычного пользователя «" << name << "».\n";
            return kFailed;
        }
    }
    for (const QString& title : givenTitles) {
        if (!TextOrder::contains(offeredTitles, TextOrder::normalized(title))) {
            c.err << "Тест «" << title << "» не найден.\n";
            return kFailed;
        }
    }
    QStringList titles;
    for (const QString& title : offeredTitles)
        if (std::any_of(givenTitles.cbegin(), givenTitles.cend(), [&title](const QString& given) {
                return TextOrder::equal(given, TextOrder::normalized(title));
            }))
            titles << title;

    installConsoleServices(repeat);
    for (const QString& username : listedUsers) {
        if (!TextOrder::contains(*names, username))
            continue;
        // The add dialog offers a user no test he already holds open.
        const QStringList held = Tasks::openTitles(username);
        QStringList offered;
        for (const QString& title : std::as_const(titles))
            if (!TextOrder::contains(held, title))
                offered << title;
        Tasks::assign({username}, offered, [&c](const QString& user, const QString& title) {
            c.out << oneLine(user) << '\t' << oneLine(title) << "\n";
        });
    }
    return kDone;
}

} // namespace

QList<Command> accountCommands()
{
    return {
        {QStringLiteral("users import"),
         QStringLiteral("FILE"),
         QStringLiteral(
             "Создать обычных пользователей по ФИО (по одному в строке файла); выводит ФИО, логин, "
             "пароль и примечание созданных."),
         Access::Administrator,
         1,
         1,
         {},
         usersImportCommand},
        {QStringLiteral("users list"),
         QString(),
         QStringLiteral("Список учетных записей: ФИО, логин и статус (A, S, U)."),
         Access::Administrator,
         0,
         0,
         {},
         usersListCommand},
        {QStringLiteral("tasks add"),
         QStringLiteral("--users FILE --tests TITLE... [--repeat yes|no]"),
         QStringLiteral(
             "Назначить тесты пользователям из файла (по имени в строке); тест, который пользователь еще не "
             "прошел по прежнему заданию, ему не назначается. Выводит пользователя и тест каждого нового "
             "задания."),
         Access::Administrator,
         0,
         -1,
         {valueOption("users", "Файл с именами обычных пользователей, по одному в строке.", "FILE"),
          valueOption("tests", "Наименования тестов (несколько через пробел или --tests у каждого).",
                      "TITLE"),
          valueOption("repeat",
                      "Ответ на вопрос о повторном задании уже пройденного теста (по умолчанию no).",
                      "yes|no")},
         tasksAddCommand},
    };
}
