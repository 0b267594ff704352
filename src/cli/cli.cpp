#include "cli/cli.h"
#include "cli/command.h"

#include "access/login.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "platform/database/databaseerror.h"

#include <QCommandLineParser>
#include <QScopeGuard>

#include <algorithm>

namespace {

QList<Command> allCommands()
{
    QList<Command> commands = basicCommands();
    commands += adminCommands();
    commands += takeCommands();
    commands += reportCommands();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    return commands;
}

const QCommandLineOption kDatabase(QStringLiteral("database"),
                                   QStringLiteral("Файл базы данных или адрес сервера postgresql://... "
                                                  "(иначе тот, что указан в config.ini)."),
                                   QStringLiteral("PATH"));
const QCommandLineOption kLogin(QStringLiteral("login"), QStringLiteral("Учетная запись."), QStringLiteral("NAME"));
const QCommandLineOption kPassword(QStringLiteral("password"), QStringLiteral("Пароль учетной записи."),
                                   QStringLiteral("TEXT"));
const QCommandLineOption kHelp(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Показать справку."));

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

// The command whose name the positional arguments begin with, the longest name first
// ("users import" before a command "users").
const Command* findCommand(const QList<Command>& commands, const QStringList& positional, int* words)
{
    const Command* found = nullptr;
    *words = 0;
    for (const Command& command : commands) {
        const QStringList nameWords = command.name.split(QLatin1Char(' '));
        if (nameWords.size() <= positional.size() && positional.mid(0, nameWords.size()) == nameWords &&
            nameWords.size() > *words) {
            found = &command;
            *words = int(nameWords.size());
        }
    }
    return found;
}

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

    // The options of every command are known to the parser; a command refuses the ones that are
    // not its own below.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({kDatabase, kLogin, kPassword, kHelp});
    // A command may name a global option for help of its own (log's second --login).
    QStringList known{kDatabase.names().constLast(), kLogin.names().constLast(), kPassword.names().constLast()};
    for (const Command& command : commands) {
        for (const QCommandLineOption& option : command.options) {
            if (!known.contains(option.names().constLast())) {
                known << option.names().constLast();
                parser.addOption(option);
            }
        }
    }
    if (!parser.parse(QStringList{QStringLiteral("veskora-cli")} + arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            err << "Неизвестный параметр --" << parser.unknownOptionNames().constFirst() << "\n";
        else
            err << parser.errorText() << "\n";
        return kUsage;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        printToolHelp(parser.isSet(kHelp) ? out : err, commands);
        return parser.isSet(kHelp) ? kDone : kUsage;
    }
    int words = 0;
    const Command* command = findCommand(commands, positional, &words);
    if (!command) {
        err << "Неизвестная команда: " << positional.join(QLatin1Char(' ')) << "\n";
        printToolHelp(err, commands);
        return kUsage;
    }
    if (parser.isSet(kHelp)) {
        printCommandHelp(out, *command);
        return kDone;
    }
    for (const QString& name : parser.optionNames()) {
        const bool global = name == kDatabase.names().constLast() || name == kLogin.names().constLast() ||
                            name == kPassword.names().constLast();
        const bool own = std::any_of(command->options.cbegin(), command->options.cend(),
                                     [&name](const QCommandLineOption& o) { return o.names().contains(name); });
        if (!global && !own) {
            err << "Команда " << command->name << " не принимает параметр --" << name << "\n";
            return kUsage;
        }
    }
    const QStringList own = positional.mid(words);
    if (own.size() < command->minArguments || (command->maxArguments >= 0 && own.size() > command->maxArguments)) {
        err << "Неверное число аргументов.\n";
        printCommandHelp(err, *command);
        return kUsage;
    }

    CommandContext context{own,
                           [&parser](const QString& name) { return parser.isSet(name); },
                           [&parser](const QString& name) { return parser.value(name); },
                           [&parser](const QString& name) { return parser.values(name); },
                           out,
                           err};
    if (command->access == Access::Anyone && !parser.isSet(kDatabase))
        return command->run(context);

    // However the command ends, the connection is closed: the file's journal is folded back and
    // nothing of the engine is left behind.
    const auto closeDatabase = qScopeGuard([] { Database::instance().disconnect(); });
    try {
        const Startup::Result db = parser.isSet(kDatabase) ? Startup::connectDatabaseAt(parser.value(kDatabase))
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
            if (!parser.isSet(kLogin)) {
                err << "Команда " << command->name << ": " << accessText(command->access)
                    << " (--login NAME --password TEXT).\n";
                return kUsage;
            }
            // Checked as the login window checks it; a refusal has been written to err. The first
            // --login is the account's; a command may take a second one for itself.
            const LoginRoute route = Login::logIn(parser.values(kLogin).constFirst(), parser.value(kPassword));
            if (route == LoginRoute::None)
                return kFailed;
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
