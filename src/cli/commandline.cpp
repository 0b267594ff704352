/*
 * Reads the tool's arguments in two passes against the global options and every command's options.
 * The first pass skips options and the values they take to find the leading values, and picks the
 * command whose space-separated name matches them, preferring the longest name. The second pass
 * sorts each argument into the leading words, the command's own values, or option values keyed by
 * the option's last name. Once the name is known, only the global options and the command's own
 * count as options after it. A malformed option stops reading with m_error set, and
 * strayOptionMessage later checks leftover values against m_allOptions.
 */
#include "cli/commandline.h"

#include <algorithm>

namespace {

// Standing alone, this string ends the options; as a prefix, it is stripped from an option's name.
const QString kEndOfOptions = QStringLiteral("--");

// Two options count as the same when their last names match. For names {"h", "help"} that is
// "help", which is also the key used in m_values.
bool sameOption(const QCommandLineOption& a, const QCommandLineOption& b)
{
    return a.names().constLast() == b.names().constLast();
}

} // namespace

const QCommandLineOption* CommandLine::named(const QString& argument,
                                             const QList<QCommandLineOption>& options, QString* inlineValue,
                                             bool* hasInlineValue)
{
    // An argument that is a lone "-", or that does not start with '-', is never an option, so it
    // stays a value.
    if (argument.size() < 2 || argument.at(0) != u'-')
        return nullptr;
    // "--type" loses two characters and "-type" loses one, so both spellings look up the same
    // name.
    QString name = argument.mid(argument.startsWith(kEndOfOptions) ? 2 : 1);
    // The text is split at the first '='. "--type=2" gives the name "type" and the inline value
    // "2", and "-x=" gives an empty inline value with hasInlineValue set.
    const qsizetype equals = name.indexOf(u'=');
    *hasInlineValue = equals >= 0;
    *inlineValue = *hasInlineValue ? name.mid(equals + 1) : QString();
    if (*hasInlineValue)
        name.truncate(equals);
    // The first option in list order whose names include the name wins, so a global option shadows
    // a command's option that has the same name.
    for (const QCommandLineOption& option : options) {
        if (option.names().contains(name))
            return &option;
    }
    return nullptr;
}

CommandLine::CommandLine(const QStringList& arguments, const QList<QCommandLineOption>& globalOptions,
                         const QList<Command>& commands)
{
    // Global options come first, then each command's options whose last name is not already
    // present, so an option shared by several commands keeps its first definition.
    m_allOptions = globalOptions;
    for (const Command& command : commands) {
        for (const QCommandLineOption& option : command.options) {
            if (std::none_of(m_allOptions.cbegin(), m_allOptions.cend(),
                             [&option](const QCommandLineOption& o) { return sameOption(o, option); }))
                m_allOptions.append(option);
        }
    }

    // The name comes first: the leading values, options of any command and their values skipped.
    QList<qsizetype> valueAt;
    QString inlineValue;
    bool hasInlineValue = false;
    bool ended = false;
    // The first pass only records where the values stand. An option that takes a value and has no
    // inline value swallows the next argument, so in "--type 1 summary" the "1" is not taken for a
    // name word.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (!ended && arguments.at(i) == kEndOfOptions) {
            ended = true;
            continue;
        }
        if (!ended) {
            if (const QCommandLineOption* option =
                    named(arguments.at(i), m_allOptions, &inlineValue, &hasInlineValue)) {
                if (!option->valueName().isEmpty() && !hasInlineValue)
                    ++i;
                continue;
            }
        }
        valueAt.append(i);
    }
    // words is the length of the best match so far. A command replaces it only when its name has
    // more words, so with "a" and "a b" and the values "a b x", "a b" wins in either order. Among
    // names of equal length, the first command listed wins.
    qsizetype words = 0;
    for (const Command& command : commands) {
        const QStringList nameWords = command.name.split(u' ');
        if (nameWords.size() <= words || nameWords.size() > valueAt.size())
            continue;
        bool matches = true;
        for (qsizetype w = 0; w < nameWords.size() && matches; ++w)
            matches = arguments.at(valueAt.at(w)) == nameWords.at(w);
        if (matches) {
            m_command = &command;
            words = nameWords.size();
        }
    }

    // Then every argument once more: after the name, only the command's own options and the global
    // ones are options.
    const qsizetype nameEnd = m_command ? valueAt.at(words - 1) + 1 : arguments.size();
    // These are the options recognised after the name. Without a command, nameEnd covers every
    // argument, so the whole line is read against m_allOptions.
    QList<QCommandLineOption> own = globalOptions;
    if (m_command)
        own += m_command->options;
    // The second pass rescans from the first argument, so the end-of-options state must start
    // over.
    ended = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!ended && argument == kEndOfOptions) {
            ended = true;
            continue;
        }
        // After "--", or when nothing matches, an argument is a value. A value such as "-Тест"
        // after the name reaches m_arguments even though it begins with '-'.
        const QCommandLineOption* option =
            ended ? nullptr
                  : named(argument, i < nameEnd ? m_allOptions : own, &inlineValue, &hasInlineValue);
        if (!option) {
            (i < nameEnd ? m_leadingWords : m_arguments).append(argument);
            continue;
        }
        const QString name = option->names().constLast();
        // Help is checked before the inline-value rules and is never stored in m_values, so
        // isSet("help") stays false and "--help=x" still asks for help.
        if (name == QLatin1String("help")) {
            m_help = true;
            continue;
        }
        QString value = inlineValue;
        if (option->valueName().isEmpty() && hasInlineValue) {
            m_error = QStringLiteral("Параметр --") + name + QStringLiteral(" пишется без значения.");
            return;
        }
        // The next argument is taken as it stands, even if it is "--" or begins with '-'.
        if (!option->valueName().isEmpty() && !hasInlineValue) {
            if (i + 1 == arguments.size()) {
                m_error = QStringLiteral("Не указано значение параметра --") + name + u'.';
                return;
            }
            value = arguments.at(++i);
        }
        // An option given before the name that is not the command's own is recorded as foreign,
        // but its value is still stored.
        if (m_command && i < nameEnd &&
            std::none_of(own.cbegin(), own.cend(),
                         [option](const QCommandLineOption& o) { return sameOption(o, *option); }))
            m_foreign.append(name);
        // Repeated options accumulate: value() returns the last one and values() returns them all.
        m_values[name].append(value);
    }
    if (m_command) {
        // The first `words` leading words are the command's name; any words after them move to the
        // front of the command's values.
        m_arguments = m_leadingWords.mid(words) + m_arguments;
        m_leadingWords = m_leadingWords.mid(0, words);
    }
}

QString CommandLine::strayOptionMessage() const
{
    // Only the first value that reads like an option decides the message. Values whose text after
    // the dashes does not start with a letter, such as "-(2+3)" or "-5", are passed over.
    for (const QString& argument : m_arguments) {
        const QString name = argument.mid(argument.startsWith(kEndOfOptions) ? 2 : 1);
        if (!argument.startsWith(u'-') || name.isEmpty() || !name.at(0).isLetter())
            continue;
        QString inlineValue;
        bool hasInlineValue = false;
        // A name known to some other command gets the "does not accept" message, and anything else
        // is unknown. This reads m_command's name, so it assumes a command was found.
        if (const QCommandLineOption* option = named(argument, m_allOptions, &inlineValue, &hasInlineValue))
            return QStringLiteral("Команда ") + m_command->name +
                   QStringLiteral(" не принимает параметр --") + option->names().constLast();
        return QStringLiteral("Неизвестный параметр ") + argument;
    }
    return QString();
}
