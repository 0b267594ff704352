// Reports written to files: a session's protocol, the summary table, answer statistics and the
// analysis of results. Each is built by the same logic as its window and logged the same way.
#include "cli/command.h"

#include "foundation/codes.h"
#include "platform/office/filereader.h"
#include "platform/office/writeerror.h"
#include "platform/system/clock.h"
#include "platform/system/messages.h"
#include "reports/answerstatistics.h"
#include "reports/protocol.h"
#include "reports/results.h"
#include "reports/resultsanalysis.h"
#include "reports/summarytable.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <utility>

namespace {

// The option declarations and the handlers' lookups both use these constants, so a lookup cannot
// drift from the declared name.
const QString kType = QStringLiteral("type");
const QString kFrom = QStringLiteral("from");
const QString kTo = QStringLiteral("to");
const QString kUsers = QStringLiteral("users");
const QString kTests = QStringLiteral("tests");
const QString kComments = QStringLiteral("comments");

// The report is written whole or not at all; the event follows only a written file.
template <typename Write> int writeReport(Write write)
{
    // Only WriteError is caught: its message goes through Messages::error and the result is
    // kFailed. Any other exception propagates to the caller.
    try {
        write();
    } catch (const WriteError& e) {
        Messages::error(e.message());
        return kFailed;
    }
    return kDone;
}

int protocolCommand(CommandContext& c)
{
    bool ok = false;
    // Text that is not a whole number, such as "12abc", and values of zero or below are usage
    // errors and are rejected before the database is read.
    const int sessionId = c.arguments.at(0).toInt(&ok);
    if (!ok || sessionId <= 0) {
        c.err << "Неверный номер сеанса тестирования: " << c.arguments.at(0) << "\n";
        return kUsage;
    }
    // The user and the test as the results window shows them beside the session.
    const SessionFacts session = Results::session(sessionId);
    // An unknown session is not a usage error: the number was well formed, so the result is
    // kFailed.
    if (!session.found) {
        c.err << "Сеанс тестирования № " << sessionId << " не найден.\n";
        return kFailed;
    }
    return writeReport(
        [&] { SessionProtocol::saveAs(sessionId, session.username, session.title, c.arguments.at(1)); });
}

// A day written YYYY-MM-DD, or nothing when the text is not one.
std::optional<QDate> isoDate(const QString& text)
{
    // Both checks must pass. The pattern demands exactly four, two and two digits joined by
    // hyphens with nothing around them, and isValid rejects impossible days such as month 13.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!pattern.match(text).hasMatch() || !date.isValid())
        return std::nullopt;
    return date;
}

// The names a list file holds, one a line; blank lines are skipped. Every name must be one the
// window offers; the choice keeps the window's order, as ticking them there would.
std::optional<QStringList> chosenNames(CommandContext& c, const QString& option, const QStringList& offered,
                                       const QString& unknownText)
{
    // Without the option, every offered name is chosen, in the offered order.
    if (!c.isSet(option))
        return offered;
    QStringList lines;
    try {
        // An unreadable file has its message printed, and the empty result makes the caller return
        // kFailed.
        lines = FileReader::lines(c.value(option));
    } catch (const ReadError& e) {
        c.err << e.message() << "\n";
        return std::nullopt;
    }
    QSet<QString> wanted;
    for (const QString& line : std::as_const(lines)) {
        const QString name = line.trimmed();
        if (name.isEmpty())
            continue;
        // Names are matched exactly after trimming, so the match is case-sensitive and a single
        // unknown name rejects the whole list.
        if (!offered.contains(name)) {
            c.err << unknownText << name << "\n";
            return std::nullopt;
        }
        // A set is used, so a name repeated in the file is chosen once.
        wanted.insert(name);
    }
    QStringList chosen;
    // Walking the offered list restores its order. With offered A, B, C and a file reading "C", a
    // blank line and "A", the choice is A, C.
    for (const QString& name : offered)
        if (wanted.contains(name))
            chosen.append(name);
    return chosen;
}

int summaryCommand(CommandContext& c)
{
    if (!c.isSet(kType)) {
        c.err << "Не указан вид тестов: --type 1 (аттестация) или 2 (начисление баллов).\n";
        return kUsage;
    }
    const QString typeText = c.value(kType);
    // Only the exact texts "1" and "2" are accepted, so "01" or " 1" is a usage error.
    if (typeText != u"1" && typeText != u"2") {
        c.err << "Неверный вид тестов: " << typeText
              << " (нужен 1 — аттестация или 2 — начисление баллов).\n";
        return kUsage;
    }
    SummaryTable::Request request;
    request.type = typeText == u"1" ? TestType::Attestation : TestType::Scored;

    // Either end left out is where the window puts it: the first or the last day of any session.
    if (c.isSet(kFrom) || c.isSet(kTo)) {
        // Both ends start at the range that sessionDays returns, and each end given on the line
        // overwrites its own end. With only --from given, the last day stays at that range's end.
        SummaryTable::Period period = SummaryTable::sessionDays(Clock::currentDate());
        for (const QString& option : {kFrom, kTo}) {
            if (!c.isSet(option))
                continue;
            const std::optional<QDate> date = isoDate(c.value(option));
            if (!date) {
                c.err << "Неверная дата --" << option << ": " << c.value(option) << " (нужна ГГГГ-ММ-ДД).\n";
                return kUsage;
            }
            (option == kFrom ? period.first : period.last) = *date;
        }
        // When neither date is given, request.period stays empty.
        request.period = period;
    }

    // The users are resolved before the tests. A bad list returns kFailed rather than kUsage, and
    // chosenNames has already printed why.
    const std::optional<QStringList> users = chosenNames(
        c, kUsers, SummaryTable::users(),
        QStringLiteral("Нет такого пользователя среди обычных пользователей, проходивших тесты: "));
    if (!users)
        return kFailed;
    // The offered tests depend on request.type, so the type must be set first.
    const std::optional<QStringList> tests =
        chosenNames(c, kTests, SummaryTable::tests(request.type),
                    QStringLiteral("Нет такого теста среди пройденных тестов этого вида: "));
    if (!tests)
        return kFailed;
    request.users = *users;
    request.tests = *tests;

    // The counts and the period go through the same check the window uses, and any complaint is
    // shown through Messages::show.
    const QString message =
        SummaryTable::validationMessage(int(request.users.size()), int(request.tests.size()), request.period);
    if (!message.isEmpty()) {
        Messages::show(QStringLiteral("Ошибка"), message, MessageIcon::Warning);
        // A period the wrong way round is a mistake of the command line; no one to list is not.
        const bool reversed = request.period && request.period->last < request.period->first;
        return reversed ? kUsage : kFailed;
    }
    // The time is taken after all checks pass, just before the file is written.
    request.now = QDateTime(Clock::currentDate(), Clock::currentTime());
    return writeReport([&] { SummaryTable::saveAs(request, c.arguments.at(0)); });
}

int noSuchTest(CommandContext& c)
{
    c.err << "Нет теста \"" << c.arguments.at(0) << "\" среди тестов с результатами.\n";
    return kFailed;
}

// Only a test its window lists: one with results to report. A test deleted since the list was
// read is reported the same way.
int statisticsCommand(CommandContext& c)
{
    // The title is first checked against the list the window offers.
    if (!AnswerStatistics::testTitles().contains(c.arguments.at(0)))
        return noSuchTest(c);
    bool found = false;
    const int status = writeReport(
        [&] { found = AnswerStatistics::saveAs(c.arguments.at(0), c.isSet(kComments), c.arguments.at(1)); });
    // A failed write keeps kFailed whatever found holds. Only a written report whose test was not
    // found falls back to the same no-such-test message.
    return status == kDone && !found ? noSuchTest(c) : status;
}

int analysisCommand(CommandContext& c)
{
    // The analysis report follows the same two-step check as the statistics report: the window's
    // list first, then the saveAs result.
    if (!ResultsAnalysis::testTitles().contains(c.arguments.at(0)))
        return noSuchTest(c);
    bool found = false;
    const int status =
        writeReport([&] { found = ResultsAnalysis::saveAs(c.arguments.at(0), c.arguments.at(1)); });
    return status == kDone && !found ? noSuchTest(c) : status;
}

} // namespace

QList<Command> reportCommands()
{
    return {
        {QStringLiteral("protocol"),
         QStringLiteral("SESSION_ID FILE"),
         QStringLiteral("Записать протокол тестирования сеанса с этим номером в файл (.docx, .odt или .pdf "
                        "по расширению)."),
         Access::Editor,
         2,
         2,
         {},
         protocolCommand},
        {QStringLiteral("summary"),
         QStringLiteral("--type 1|2 FILE [--from DATE --to DATE] [--users FILE] [--tests FILE]"),
         QStringLiteral("Записать сводную таблицу результатов в файл .xlsx: последние результаты обычных "
                        "пользователей по тестам вида 1 (аттестация) или 2 (начисление баллов) — всех, кто "
                        "проходил тесты, или из списков, за все время или за период."),
         Access::Editor,
         1,
         1,
         {QCommandLineOption(kType, QStringLiteral("Вид тестов: 1 — аттестация, 2 — начисление баллов."),
                             QStringLiteral("1|2")),
          QCommandLineOption(kFrom,
                             QStringLiteral("Первый день периода, ГГГГ-ММ-ДД (если задан только --to — день "
                                            "первого сеанса)."),
                             QStringLiteral("DATE")),
          QCommandLineOption(kTo,
                             QStringLiteral("Последний день периода, ГГГГ-ММ-ДД (если задан только --from — "
                                            "день последнего сеанса)."),
                             QStringLiteral("DATE")),
          QCommandLineOption(kUsers,
                             QStringLiteral("Файл со списком пользователей, по одному на строку (без него — "
                                            "все, кто проходил тесты)."),
                             QStringLiteral("FILE")),
          QCommandLineOption(
              kTests,
              QStringLiteral("Файл со списком тестов, по одному названию на строку (без него — "
                             "все пройденные тесты этого вида)."),
              QStringLiteral("FILE"))},
         summaryCommand},
        {QStringLiteral("statistics"),
         QStringLiteral("TITLE FILE [--comments]"),
         QStringLiteral("Записать статистику ответов по тесту в файл .xlsx."),
         Access::Editor,
         2,
         2,
         {QCommandLineOption(
             kComments, QStringLiteral("Добавить примечания: тексты вопросов и самых популярных ответов."))},
         statisticsCommand},
        {QStringLiteral("analysis"),
         QStringLiteral("TITLE FILE"),
         QStringLiteral("Записать анализ результатов теста в файл (.docx, .odt или .pdf по расширению)."),
         Access::Editor,
         2,
         2,
         {},
         analysisCommand},
    };
}
