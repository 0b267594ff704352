// Commands of the editors and the administrator: tests in and out, the test check, accounts,
// tasks, the event log and the database file. Each calls the logic its window calls; the
// logic's own messages reach stderr through the console message service.
#include "cli/command.h"

#include "administration/accountlist.h"
#include "administration/tasks.h"
#include "administration/users.h"
#include "authoring/editor.h"
#include "authoring/testcheck.h"
#include "exchange/serviceformat.h"
#include "exchange/testimport.h"
#include "exchange/testprint.h"
#include "foundation/codes.h"
#include "foundation/maintenance.h"
#include "foundation/textorder.h"
#include "platform/office/filereader.h"
#include "platform/system/clock.h"
#include "platform/system/consoleservices.h"
#include "platform/system/messages.h"
#include "reports/actionlog.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>

#include <optional>

namespace {

QString oneLine(QString text)
{
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A test as the editor would open it: hidden tests are not offered, and a test of a kind the
// program does not know cannot be worked on.
std::optional<Editor::OpenableTest> openableTest(CommandContext& c, const QString& title)
{
    const std::optional<Editor::OpenableTest> test = Editor::findOpenable(title);
    if (!test) {
        c.err << "Тест «" << title << "» не найден.\n";
        return std::nullopt;
    }
    if (!test->type) {
        c.err << "Тест «" << test->title << "» неизвестного вида.\n";
        return std::nullopt;
    }
    return test;
}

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

int importTestCommand(CommandContext& c)
{
    if (!c.isSet(QStringLiteral("title")) || !c.isSet(QStringLiteral("type"))) {
        c.err << "Команда import-test: укажите --title и --type.\n";
        return kUsage;
    }
    bool number = false;
    const int typeNumber = c.value(QStringLiteral("type")).toInt(&number);
    const std::optional<TestType> type = number ? testTypeFromStored(typeNumber) : std::nullopt;
    if (!type) {
        c.err << "Вид теста --type должен быть 1 (аттестация), 2 (начисление баллов) или 3 (опрос).\n";
        return kUsage;
    }
    ServiceFormat::Marks marks = ServiceFormat::Marks::defaults(*type);
    if (c.isSet(QStringLiteral("marks"))) {
        // As the three fields of the import window: one character each, a missing one left empty.
        const QString given = c.value(QStringLiteral("marks"));
        if (given.size() > 3) {
            c.err << "В --marks не больше трёх служебных символов: вопрос, второй и третий.\n";
            return kUsage;
        }
        marks = {given.size() > 0 ? given.at(0) : QChar(), given.size() > 1 ? given.at(1) : QChar(),
                 given.size() > 2 ? given.at(2) : QChar()};
    }

    const QString path = c.arguments.at(0);
    // A file of no questions is turned away as the window turns it away when it is chosen; a
    // missing one is left to the import's own message.
    if (QFileInfo(path).isFile()) {
        try {
            if (TestImport::questionCount(TestImport::fileLines(path), marks) == 0) {
                Messages::error(QStringLiteral("Данный файл не содержит теста для импорта!"));
                return kFailed;
            }
        } catch (const ReadError& e) {
            Messages::error(e.message());
            return kFailed;
        }
    }
    int questions = 0;
    const int testId = TestImport::import(c.value(QStringLiteral("title")), *type, marks, path, &questions);
    if (testId == 0)
        return kFailed;
    c.out << testId << '\t' << questions << "\n";
    return kDone;
}

int exportTestCommand(CommandContext& c)
{
    const std::optional<Editor::OpenableTest> test = openableTest(c, c.arguments.at(0));
    if (!test)
        return kFailed;
    return ServiceFormat::exportTest(test->id, *test->type, c.arguments.at(1)) ? kDone : kFailed;
}

int printTestCommand(CommandContext& c)
{
    const std::optional<Editor::OpenableTest> test = openableTest(c, c.arguments.at(0));
    if (!test)
        return kFailed;
    const TestPrint::Form form =
        c.isSet(QStringLiteral("key")) ? TestPrint::Form::Key : TestPrint::Form::Blank;
    return TestPrint::exportTest(test->id, *test->type, form, c.arguments.at(1)) ? kDone : kFailed;
}

int checkTestCommand(CommandContext& c)
{
    const std::optional<Editor::OpenableTest> test = openableTest(c, c.arguments.at(0));
    if (!test)
        return kFailed;
    const QList<TestCheck::Finding> findings = TestCheck::run(test->id, *test->type, test->multiAnswer);
    if (findings.isEmpty()) {
        // The message as the editor shows it, with its line break.
        c.out << TestCheck::readyMessage() << "\n";
        return kDone;
    }
    for (const TestCheck::Finding& finding : findings)
        c.out << TestCheck::plainLine(finding) << "\n";
    return kFailed;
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

QCommandLineOption valueOption(const char* name, const char* description, const char* valueName)
{
    return QCommandLineOption(QLatin1String(name), QString::fromUtf8(description), QLatin1String(valueName));
}

} // namespace

QList<Command> adminCommands()
{
    return {
        {QStringLiteral("import-test"),
         QStringLiteral("FILE --title T --type 1|2|3 [--marks \"#+-\"]"),
         QStringLiteral(
             "Импортировать тест из файла со служебными символами (.txt, .docx, .odt, .doc, .xlsx, .ods, "
             ".xls); выводит ID нового теста и число его вопросов."),
         Access::Editor,
         1,
         1,
         {valueOption("title", "Наименование нового теста.", "T"),
          valueOption("type", "Вид теста: 1 — аттестация, 2 — начисление баллов, 3 — опрос.", "1|2|3"),
          valueOption(
              "marks",
              "Служебные символы: вопрос, правильный/неправильный ответ (1), скобки балла (2), ответ (3); "
              "по умолчанию «#+-», «#[]», «#*».",
              "CHARS")},
         importTestCommand},
        {QStringLiteral("export-test"),
         QStringLiteral("TITLE FILE"),
         QStringLiteral("Экспортировать тест со служебными символами (.docx — документом, иначе текстом)."),
         Access::Editor,
         2,
         2,
         {},
         exportTestCommand},
        {QStringLiteral("print-test"),
         QStringLiteral("TITLE FILE [--key]"),
         QStringLiteral(
             "Записать тест для печати (.docx, .odt или .pdf): бланк без ответов или с --key ключ."),
         Access::Editor,
         2,
         2,
         {QCommandLineOption(QStringLiteral("key"),
                             QStringLiteral("С указанием правильных ответов (не для опроса)."))},
         printTestCommand},
        {QStringLiteral("check-test"),
         QStringLiteral("TITLE"),
         QStringLiteral("Проверить тест на корректность: по строке на ошибку, статус 1, если ошибки есть."),
         Access::Editor,
         1,
         1,
         {},
         checkTestCommand},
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
