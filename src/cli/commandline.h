#pragma once

#include "cli/command.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

/// The tool's command line read against its commands. Before the command's name any command's
/// options may stand; after it only the global ones and the command's own are options, and every
/// other argument is a value, whatever it begins with: a formula "-(2+3)", a title "-Тест", a file
/// "-копия.mdb". An option that takes a value takes the next argument as it is. "--" ends the
/// options. Options are written "--name", "-name", "--name=value" or "-name=value".
class CommandLine
{
public:
    /// globalOptions apply to every command; "h"/"help" asks for help.
    CommandLine(const QStringList& arguments, const QList<QCommandLineOption>& globalOptions,
                const QList<Command>& commands);

    /// Empty when the line could be read; else the message (the tool's status is then 2).
    QString error() const { return m_error; }
    bool helpAsked() const { return m_help; }
    /// The values before the command's own ones: the words of its name, or of a name no command has.
    QStringList leadingWords() const { return m_leadingWords; }
    /// Null when the leading words name no command.
    const Command* command() const { return m_command; }
    /// The command's own values, in order.
    QStringList arguments() const { return m_arguments; }
    /// When the command gets more values than it takes: the message naming the first of them that
    /// reads like an option (another command's or none's), or empty when none does.
    QString strayOptionMessage() const;

    bool isSet(const QString& name) const { return m_values.contains(name); }
    /// The last value given.
    QString value(const QString& name) const
    {
        const QStringList v = m_values.value(name);
        return v.isEmpty() ? QString() : v.constLast();
    }
    QStringList values(const QString& name) const { return m_values.value(name); }
    /// The options given before the command's name that are not its own.
    QStringList foreignOptions() const { return m_foreign; }

private:
    // The option an argument names among options, with "=value" split off; null when none.
    static const QCommandLineOption* named(const QString& argument, const QList<QCommandLineOption>& options,
                                           QString* inlineValue, bool* hasInlineValue);

    QString m_error;
    bool m_help = false;
    QStringList m_leadingWords;
    const Command* m_command = nullptr;
    QStringList m_arguments;
    QHash<QString, QStringList> m_values; // by the option's last name
    QStringList m_foreign;
    QList<QCommandLineOption> m_allOptions;
};
