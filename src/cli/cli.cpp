/*
 * Runs one command-line invocation and returns the process's exit status. It parses the arguments
 * against the four global options and every group's commands, then settles help, unknown names,
 * foreign options and argument counts, each with status 0 or 2. It then connects the database,
 * unless the command is for anyone and no --database is given. Next it logs in when the command
 * needs an account and checks that the account's route fits the command's access. A guard closes
 * the connection on every path that opened it, and a DatabaseError from any of these steps becomes
 * status 1.
 */
#include "cli/cli.h"
#include "cli/command.h"
#include "cli/commandline.h"

#include "access/login.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "platform/database/databaseerror.h"

#include <QScopeGuard>

#include <algorithm>

namespace {

// Sorting by name orders the commands in the tool's help, whichever group a command came from.
QList<Command> allCommands()
{
    QList<Command> commands = basicCommands();
    commands += testCommands();
    commands += accountCommands();
    commands += databaseCommands();
    commands += takeCommands();
    commands += reportCommands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    return commands;
}

// Each global option is looked up by the last of its names, so "database", "login", "password" and
// "help".
const QCommandLineOption kDatabase(QStringLiteral("database"),
                                   QStringLiteral("Файл базы данных или адрес сервера postgresql://... "
                                                  "(иначе тот, что указан в config.ini)."),
                                   QStringLiteral("PATH"));
const QCommandLineOption kLogin(QStringLiteral("login"), QStringLiteral("Учетная запись."), QStringLiteral("NAME"));
const QCommandLineOption kPassword(QStringLiteral("password"), QStringLiteral("Пароль учетной записи."),
                                   QStringLiteral("TEXT"));
const QCommandLineOption kHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Показать справку."));

// Anyone gives empty text, and printCommandHelp prints no access line for such commands. The
// return after the switch covers a value outside the enumeration.
QString accessText(Access access)
{
    switch (access) {
    case Access::Anyone: return QString();
    case Access::Editor: return QStringLiteral("нужна учетная запись администратора или продвинутого пользователя");
    case Access::Administrator: return QStringLiteral("нужна учетная запись администратора");
    case Access::OrdinaryUser: return QStringLiteral("нужна учетная запись обычного пользователя");
    }
    return QString();
}

void printToolHelp(QTextStream& out, const QList<Command>& commands)
{
    out << "Использование: veskora-cli [--database PATH] [--login NAME --password TEXT] КОМАНДА [аргументы]\n"
           "Справка по команде: veskora-cli КОМАНДА --help\n\nКоманды:\n";
    for (const Command& command : commands)
        out << "  " << command.name << "\t" << command.description << "\n";
}

// Each option is shown by its last name with two dashes, followed by its value name only if the
// option takes a value.
void printCommandHelp(QTextStream& out, const Command& command)
{
    out << "Использование: veskora-cli " << command.name;
    if (!command.synopsis.isEmpty())
        out << ' ' << command.synopsis;
    out << "\n" << command.description << "\n";
    if (command.access != Access::Anyone)
        out << "Доступ: " << accessText(command.access) << " (--login NAME --password TEXT).\n";
    if (!command.options.isEmpty()) {
        out << "Параметры:\n";
        for (const QCommandLineOption& option : command.options) {
            out << "  --" << option.names().constLast();
            if (!option.valueName().isEmpty())
                out << ' ' << option.valueName();
            out << "\t" << option.description() << "\n";
        }
    }
}

// An Editor command accepts an administrator or an advanced user. The other two kinds each accept
// exactly one route.
bool statusAllowed(Access access, LoginRoute route)
{
    switch (access) {
    case Access::Anyone: return true;
    case Access::Editor: return route == LoginRoute::Administrator || route == LoginRoute::AdvancedUser;
    case Access::Administrator: return route == LoginRoute::Administrator;
    case Access::OrdinaryUser: return route == LoginRoute::User;
    }
    return false;
}

} // namespace

int runCli(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const QList<Command> commands = allCommands();
    const CommandLine line(arguments, {kDatabase, kLogin, kPassword, kHelp}, commands);
    if (!line.error().isEmpty()) {
        err << line.error() << "\n";
        return kUsage;
    }
    const QStringList leading = line.leadingWords();
    // With no command word, the tool help goes to out with status 0 if --help was asked, and
    // otherwise to err with the usage status.
    if (leading.isEmpty()) {
        printToolHelp(line.helpAsked() ? out : err, commands);
        return line.helpAsked() ? kDone : kUsage;
    }
    const Command* command = line.command();
    if (!command) {
        // No command's name begins with a dash: that is an option nobody knows.
        if (leading.constFirst().startsWith(u'-')) {
            err << "Неизвестный параметр " << leading.constFirst() << "\n";
            return kUsage;
        }
        err << "Неизвестная команда: " << leading.join(QLatin1Char(' ')) << "\n";
        printToolHelp(err, commands);
        return kUsage;
    }
    if (line.helpAsked()) {
        printCommandHelp(out, *command);
        return kDone;
    }
    // Only the first of the options reported by foreignOptions is named in the message.
    if (!line.foreignOptions().isEmpty()) {
        err << "Команда " << command->name << " не принимает параметр --"
            << line.foreignOptions().constFirst() << "\n";
        return kUsage;
    }
    const QStringList own = line.arguments();
    // When there are too many arguments and the parser has a message for a stray option, that
    // message is shown instead of the general count error.
    if (command->maxArguments >= 0 && own.size() > command->maxArguments &&
        !line.strayOptionMessage().isEmpty()) {
        err << line.strayOptionMessage() << "\n";
        return kUsage;
    }
    // A maximum of -1 lifts the upper bound. For example, tasks add, with bounds 0 and -1, accepts
    // any number of titles.
    if (own.size() < command->minArguments || (command->maxArguments >= 0 && own.size() > command->maxArguments)) {
        err << "Неверное число аргументов.\n";
        printCommandHelp(err, *command);
        return kUsage;
    }

    // The lambdas hold line by reference. This is sound because line outlives every call of
    // command->run made in this function.
    CommandContext context{own,
                           [&line](const QString& name) { return line.isSet(name); },
                           [&line](const QString& name) { return line.value(name); },
                           [&line](const QString& name) { return line.values(name); },
                           out,
                           err};
    const QString database = kDatabase.names().constLast();
    const QString login = kLogin.names().constLast();
    // Such a command needs neither a connection nor a login, so any --login or --password given is
    // ignored.
    if (command->access == Access::Anyone && !line.isSet(database))
        return command->run(context);

    // However the command ends, the connection is closed: the file's journal is folded back and
    // nothing of the engine is left behind.
    const auto closeDatabase = qScopeGuard([] { Database::instance().disconnect(); });
    // Errors from connecting, from logging in and from the command's own database work all end in
    // the catch below.
    try {
        const Startup::Result db = line.isSet(database) ? Startup::connectDatabaseAt(line.value(database))
                                                        : Startup::connectDatabase();
        switch (db.outcome) {
        case Startup::Outcome::Connected: break;
        case Startup::Outcome::MissingFile:
            err << "Не найден файл базы данных \"" << db.path << "\".\n";
            return kFailed;
        case Startup::Outcome::Refused:
        case Startup::Outcome::EngineError:
        case Startup::Outcome::ServerUnreachable:
            err << db.error << "\n";
            return kFailed;
        }
        if (command->access != Access::Anyone) {
            // A command that needs an account but has no --login is a usage mistake, status 2. A
            // refused login or a wrong status is status 1.
            if (!line.isSet(login)) {
                err << "Команда " << command->name << ": " << accessText(command->access)
                    << " (--login NAME --password TEXT).\n";
                return kUsage;
            }
            // Checked as the login window checks it; a refusal has been written to err. The first
            // --login is the account's; a command may take a second one for itself.
            const LoginRoute route =
                Login::logIn(line.values(login).constFirst(), line.value(kPassword.names().constLast()));
            if (route == LoginRoute::None)
                return kFailed;
            // The login has succeeded here, but the account's route may not be one that the
            // command's access accepts.
            if (!statusAllowed(command->access, route)) {
                err << "Команда " << command->name << ": " << accessText(command->access) << ".\n";
                return kFailed;
            }
        }
        return command->run(context);
    } catch (const DatabaseError& e) {
        err << e.message() << "\n";
        return kFailed;
    }
}
