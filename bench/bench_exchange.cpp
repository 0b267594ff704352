// Importing a test of 1,000 questions with 5 options each from a text file, a document and a
// sheet, and writing its printable key, each beside the same 6,000 rows (the test, its questions
// and options) inserted in one transaction by plain SQLite calls. The reading of each file alone
// is measured too: the import should stay within a few times the floor plus its reading.
#include "floor.h"
#include "ratioreporter.h"

#include "exchange/serviceformat.h"
#include "exchange/testimport.h"
#include "exchange/testprint.h"
#include "exchange/windows1251.h"
#include "foundation/databasecreation.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "platform/office/filereader.h"
#include "platform/office/spreadsheet.h"
#include "platform/office/textdocument.h"
#include "platform/system/messages.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kQuestions = 1000;
constexpr int kOptions = 5;

class FailingMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString& text, MessageIcon, MessageButtons) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::exit(1);
    }
};

QString g_folder;
QString g_database;
int g_titles = 0;

QString question(int q)
{
    return QStringLiteral("Вопрос номер %1: какое из утверждений об охране труда на производстве верно?").arg(q);
}

QString option(int q, int o)
{
    return QStringLiteral("Вариант ответа %1 к вопросу %2, достаточно длинный, как в настоящих тестах").arg(o).arg(q);
}

// The test as (mark, text) lines of the attestation form.
QList<std::pair<QString, QString>> testLines()
{
    QList<std::pair<QString, QString>> lines;
    for (int q = 1; q <= kQuestions; ++q) {
        lines.append({QStringLiteral("#"), question(q)});
        for (int o = 1; o <= kOptions; ++o)
            lines.append({o == 1 ? QStringLiteral("+") : QStringLiteral("-"), option(q, o)});
    }
    return lines;
}

QString writeFiles()
{
    const auto lines = testLines();
    QByteArray text;
    TextDocument document;
    Spreadsheet sheet;
    QString documentText;
    for (int i = 0; i < lines.size(); ++i) {
        text += toWindows1251(lines[i].first + lines[i].second) + "\r\n";
        documentText += lines[i].first + lines[i].second + QStringLiteral("\r\n");
        sheet.setText(i + 1, 1, lines[i].first);
        sheet.setText(i + 1, 2, lines[i].second);
    }
    QFile file(QDir(g_folder).filePath(QStringLiteral("test.txt")));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write the text file");
    file.close();
    document.typeText(documentText);
    document.saveAs(QDir(g_folder).filePath(QStringLiteral("test.docx")));
    sheet.saveAs(QDir(g_folder).filePath(QStringLiteral("test.xlsx")));
    return g_folder;
}

void importProgram(benchmark::State& state, const QString& suffix)
{
    const QString path = QDir(g_folder).filePath(QStringLiteral("test.") + suffix);
    for (auto _ : state) {
        const int id = TestImport::import(QStringLiteral("Импорт %1").arg(++g_titles), TestType::Attestation,
                                          ServiceFormat::Marks::defaults(TestType::Attestation), path);
        if (id == 0) {
            state.SkipWithError("the import failed");
            break;
        }
    }
}

void readFile(benchmark::State& state, const QString& suffix)
{
    const QString path = QDir(g_folder).filePath(QStringLiteral("test.") + suffix);
    for (auto _ : state)
        benchmark::DoNotOptimize(TestImport::fileLines(path));
}

void insertFloor(benchmark::State& state)
{
    FloorConnection floor(g_database);
    sqlite3_stmt* begin = floor.prepare("BEGIN IMMEDIATE");
    sqlite3_stmt* commit = floor.prepare("COMMIT");
    sqlite3_stmt* test = floor.prepare(
        "INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, QuestionsCount) VALUES (?1, 1, 'bench', '2026-01-01', ?2)");
    sqlite3_stmt* insertQuestion = floor.prepare("INSERT INTO Questions (Question, Num, Test_ID) VALUES (?1, ?2, ?3)");
    sqlite3_stmt* answer = floor.prepare(
        "INSERT INTO Answers (Answer, Plus, Score, Num, Test_ID, Question_ID) VALUES (?1, ?2, 0, ?3, ?4, ?5)");
    std::vector<QByteArray> questions;
    std::vector<QByteArray> options;
    for (int q = 1; q <= kQuestions; ++q) {
        questions.push_back(question(q).toUtf8());
        for (int o = 1; o <= kOptions; ++o)
            options.push_back(option(q, o).toUtf8());
    }
    for (auto _ : state) {
        const QByteArray title = QStringLiteral("Пол %1").arg(++g_titles).toUtf8();
        floor.exec(begin);
        bindText(test, 1, title);
        sqlite3_bind_int(test, 2, kQuestions);
        floor.exec(test);
        const std::int64_t testId = floor.lastInsertId();
        for (int q = 0; q < kQuestions; ++q) {
            bindText(insertQuestion, 1, questions[q]);
            sqlite3_bind_int(insertQuestion, 2, q + 1);
            sqlite3_bind_int64(insertQuestion, 3, testId);
            floor.exec(insertQuestion);
            const std::int64_t questionId = floor.lastInsertId();
            for (int o = 0; o < kOptions; ++o) {
                bindText(answer, 1, options[q * kOptions + o]);
                sqlite3_bind_int(answer, 2, o == 0);
                sqlite3_bind_int(answer, 3, o + 1);
                sqlite3_bind_int64(answer, 4, testId);
                sqlite3_bind_int64(answer, 5, questionId);
                floor.exec(answer);
            }
        }
        floor.exec(commit);
    }
}

void keyProgram(benchmark::State& state)
{
    const int id = TestImport::import(QStringLiteral("Ключ %1").arg(++g_titles), TestType::Attestation,
                                      ServiceFormat::Marks::defaults(TestType::Attestation),
                                      QDir(g_folder).filePath(QStringLiteral("test.txt")));
    const QString path = QDir(g_folder).filePath(QStringLiteral("key.docx"));
    for (auto _ : state) {
        if (!TestPrint::exportTest(id, TestType::Attestation, TestPrint::Form::Key, path)) {
            state.SkipWithError("the key was not written");
            break;
        }
    }
}

void timed(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FailingMessages messages;
    Messages::setService(&messages);
    QTemporaryDir dir;
    g_folder = dir.path();
    g_database = dir.filePath(QStringLiteral("Veskora.mdb"));
    createDatabase(g_database, false);
    Database::instance().connect(g_database);
    EventLog::setLogin(QStringLiteral("bench"));
    writeFiles();

    for (const QString& suffix : {QStringLiteral("txt"), QStringLiteral("docx"), QStringLiteral("xlsx")}) {
        const std::string name = "Import " + suffix.toStdString();
        timed(benchmark::RegisterBenchmark((name + "/program").c_str(), importProgram, suffix));
        timed(benchmark::RegisterBenchmark((name + "/floor").c_str(), insertFloor));
        timed(benchmark::RegisterBenchmark(("Read " + suffix.toStdString()).c_str(), readFile, suffix));
    }
    timed(benchmark::RegisterBenchmark("Key docx/program", keyProgram));
    timed(benchmark::RegisterBenchmark("Key docx/floor", insertFloor));
    runWithFloors(argc, argv);
    Database::instance().disconnect();
    return 0;
}
