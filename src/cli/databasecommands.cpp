// Commands of the administrator about the database as a whole: the event log, compacting and
// the backup copy.
#include "cli/command.h"

#include "authoring/maintenance.h"
#include "platform/system/clock.h"
#include "platform/system/consoleservices.h"
#include "platform/system/messages.h"
#include "reports/actionlog.h"

#include <QDate>

#include <optional>

namespace {

// An ISO date of an option, or a usage mistake.
bool dateOption(CommandContext& c, const QString& option, std::optional<QDate>* date)
{
    if (!c.isSet(option))
        return true;
    const QDate parsed = QDate::fromString(c.value(option), Qt::ISODate);
    if (!parsed.isValid()) {
        c.err << "Неверная дата --" << option << " " << c.value(option) << ": нужен формат ГГГГ-ММ-ДД.\n";
        return false;
    }
    *date = parsed;
    return true;
}

int logCommand(CommandContext& c)
{
    std::optional<QDate> from;
    std::optional<QDate> to;
    if (!dateOption(c, QStringLiteral("from"), &from) || !dateOption(c, QStringLiteral("to"), &to))
        return kUsage;
    // The first --login is the account the command runs under; a second one is the filter's.
    const QStringList logins = c.values(QStringLiteral("login"));
    const std::optional<QString> loginPart = logins.size() > 1 ? std::optional(logins.at(1)) : std::nullopt;
    ActionLog log;
    if (from || to || loginPart) {
        // A day not given is the log's own first or last day, where the filter window starts.
        const ActionLog::Period period = ActionLog::period(Clock::currentDate());
        log.setFilter(from.value_or(period.first), to.value_or(period.last), loginPart.value_or(QString()));
    }
    ActionLog::Position position;
    while (!position.atEnd) {
        const ActionLog::Page page = log.nextPage(position, 1000);
        for (int row = 0; row < page.size(); ++row)
            c.out << page.eventTime(row) << '\t' << oneLine(page.login(row)) << '\t'
                  << oneLine(page.event(row)) << "\n";
    }
    return kDone;
}

int compactCommand(CommandContext& c)
{
    if (Maintenance::compact())
        return kDone;
    c.err << Maintenance::failedText() << "\n";
    return kFailed;
}

int backupCommand(CommandContext& c)
{
    // The question whether to replace an existing file is answered by --replace.
    if (c.isSet(QStringLiteral("replace")))
        installConsoleServices(MessageAnswer::Yes);
    const QString target = Maintenance::clearedBackupTarget(c.arguments.at(0));
    if (target.isEmpty() || !Maintenance::backup(target)) {
        c.err << Maintenance::failedText() << "\n";
        return kFailed;
    }
    // The copy may go under another name than the one given (an extension added).
    c.out << target << "\n";
    return kDone;
}

} // namespace

QList<Command> databaseCommands()
{
    return {
        {QStringLiteral("log"),
         QStringLiteral("[--from DATE --to DATE] [--login PART]"),
         QStringLiteral("Журнал действий, новые сверху: время, логин, событие."),
         Access::Administrator,
         0,
         0,
         {valueOption("from", "Первый день (ГГГГ-ММ-ДД).", "DATE"),
          valueOption("to", "Последний день (ГГГГ-ММ-ДД).", "DATE"),
          valueOption("login", "Часть логина (второй --login; первый — учетная запись команды).", "PART")},
         logCommand},
        {QStringLiteral("compact"),
         QString(),
         QStringLiteral("Сжать и восстановить базу данных."),
         Access::Administrator,
         0,
         0,
         {},
         compactCommand},
        {QStringLiteral("backup"),
         QStringLiteral("FILE [--replace]"),
         QStringLiteral("Сохранить сжатую резервную копию базы данных; выводит имя записанного файла."),
         Access::Administrator,
         1,
         1,
         {QCommandLineOption(QStringLiteral("replace"), QStringLiteral("Заменить существующий файл."))},
         backupCommand},
    };
}
