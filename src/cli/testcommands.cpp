// Commands of the editors: tests in and out of files, printed, and checked. Each calls the logic
// its window calls; the logic's own messages reach stderr through the console message service.
#include "cli/command.h"

#include "authoring/editor.h"
#include "authoring/testcheck.h"
#include "exchange/serviceformat.h"
#include "exchange/testimport.h"
#include "exchange/testprint.h"
#include "foundation/codes.h"
#include "platform/office/filereader.h"
#include "platform/system/messages.h"

#include <QFileInfo>

#include <optional>

namespace {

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

} // namespace

QList<Command> testCommands()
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
    };
}
