#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

/// Who may run a command: nobody needs to log in, or the account given by --login/--password
/// must have one of these statuses.
enum class Access {
    Anyone,        // no login (creating a database, evaluating a formula)
    Editor,        // "A" or "S": changes tests or reads results
    Administrator, // "A": users and tasks
    OrdinaryUser,  // "U": takes a test
};

/// What a command gets: its own positional arguments (after its name) and options, and the two
/// streams. Output is plain UTF-8, one record a line, fields separated by tabs; errors go to err.
struct CommandContext
{
    QStringList arguments;
    std::function<bool(const QString&)> isSet;
    std::function<QString(const QString&)> value;
    std::function<QStringList(const QString&)> values;
    QTextStream& out;
    QTextStream& err;
};

/// Exit statuses: 0 done, 1 the work failed (a message says why), 2 the command line is wrong.
inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

struct Command
{
    QString name;        // e.g. "users import"
    QString synopsis;    // the arguments after the name, e.g. "FILE --title T --type 1|2|3"
    QString description; // one sentence for --help
    Access access = Access::Anyone;
    int minArguments = 0;
    int maxArguments = 0; // -1: any number
    QList<QCommandLineOption> options;
    std::function<int(CommandContext&)> run;
};

/// The commands of each group, put together by the tool.
QList<Command> basicCommands();
QList<Command> testCommands();
QList<Command> accountCommands();
QList<Command> databaseCommands();
QList<Command> takeCommands();
QList<Command> reportCommands();

/// A field of a tab-separated line: tabs and line breaks inside it become spaces.
QString oneLine(QString text);
/// An option that takes a value; the description is UTF-8.
QCommandLineOption valueOption(const char* name, const char* description, const char* valueName);
