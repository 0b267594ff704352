// Importing a test of 1,000 questions with 5 options each from a text file, a document and a
// sheet, each beside the same 6,000 rows (the test, its questions and options) inserted in one
// transaction by plain SQLite calls. The reading of each file alone is measured too: the import
// should stay within a few times the floor plus its reading. Writing the test's printable key is
// set beside the same rows read by plain SQLite calls and the same paragraphs written straight
// into a .docx by libzip.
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
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <zip.h>

namespace {

// The sizes of the generated test: every file and the floor's rows come from these two counts,
// giving 1,000 question lines and 5,000 option lines.
constexpr int kQuestions = 1000;
constexpr int kOptions = 5;

// Any message the program tries to show is printed to standard error and ends the process with
// exit code 1, so an import or export that would report a problem stops the run instead of being
// timed.
class FailingMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString& text, MessageIcon, MessageButtons) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::exit(1);
    }
};

// g_folder is the temporary directory holding the database and every file written here; g_database
// is the database file inside it.
QString g_folder;
QString g_database;
// Shared by importProgram and insertFloor: each iteration of either takes the next number into its
// title, so no two tests created across all the benchmarks share a title.
int g_titles = 0;

// The same function feeds both the files and the floor, so both insert identical question texts.
QString question(int q)
{
    return QStringLiteral("Вопрос номер %1: какое из утверждений об охране труда на производстве верно?").arg(q);
}

// Both numbers go into the text, so each of the 5,000 options differs from the others.
QString option(int q, int o)
{
    return QStringLiteral("Вариант ответа %1 к вопросу %2, достаточно длинный, как в настоящих тестах").arg(o).arg(q);
}

// The test as (mark, text) lines of the attestation form.
QList<std::pair<QString, QString>> testLines()
{
    // For q=1 the list starts with ("#", question 1), then ("+", option 1) and ("-", options 2 to
    // 5): six entries per question, 6,000 in all.
    QList<std::pair<QString, QString>> lines;
    for (int q = 1; q <= kQuestions; ++q) {
        lines.append({QStringLiteral("#"), question(q)});
        for (int o = 1; o <= kOptions; ++o)
            lines.append({o == 1 ? QStringLiteral("+") : QStringLiteral("-"), option(q, o)});
    }
    return lines;
}

// Writes test.txt, test.docx and test.xlsx into g_folder; it must run after g_folder is set and
// before any import or read benchmark opens the files.
QString writeFiles()
{
    const auto lines = testLines();
    QByteArray text;
    TextDocument document;
    Spreadsheet sheet;
    QString documentText;
    for (int i = 0; i < lines.size(); ++i) {
        // The text file holds Windows-1251 bytes with CRLF endings, while the document is typed
        // the same lines as Unicode text, each line being the mark directly followed by its text.
        text += toWindows1251(lines[i].first + lines[i].second) + "\r\n";
        documentText += lines[i].first + lines[i].second + QStringLiteral("\r\n");
        // Row i+1 holds line i, the mark in column 1 and the text in column 2, so the sheet has
        // 6,000 filled rows.
        sheet.setText(i + 1, 1, lines[i].first);
        sheet.setText(i + 1, 2, lines[i].second);
    }
    QFile file(QDir(g_folder).filePath(QStringLiteral("test.txt")));
    // A short write counts as a failure too; qFatal ends the process, since no import benchmark
    // could run without the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("cannot write the text file");
    file.close();
    document.typeText(documentText);
    document.saveAs(QDir(g_folder).filePath(QStringLiteral("test.docx")));
    sheet.saveAs(QDir(g_folder).filePath(QStringLiteral("test.xlsx")));
    return g_folder;
}

// Each iteration imports the whole file as a new attestation test with the default marks, so the
// database gains one test per iteration and later iterations insert into a larger database.
void importProgram(benchmark::State& state, const QString& suffix)
{
    const QString path = QDir(g_folder).filePath(QStringLiteral("test.") + suffix);
    for (auto _ : state) {
        const int id = TestImport::import(QStringLiteral("Импорт %1").arg(++g_titles), TestType::Attestation,
                                          ServiceFormat::Marks::defaults(TestType::Attestation), path);
        // An id of 0 means the import failed: the benchmark is marked skipped and the loop is left
        // at once, as Google Benchmark requires after SkipWithError.
        if (id == 0) {
            state.SkipWithError("the import failed");
            break;
        }
    }
}

// Times only TestImport::fileLines on the same path, the reading part of an import; DoNotOptimize
// keeps its result from being discarded.
void readFile(benchmark::State& state, const QString& suffix)
{
    const QString path = QDir(g_folder).filePath(QStringLiteral("test.") + suffix);
    for (auto _ : state)
        benchmark::DoNotOptimize(TestImport::fileLines(path));
}

// The statements are prepared once and all texts converted to UTF-8 before timing starts, so each
// iteration only binds, steps and commits.
void insertFloor(benchmark::State& state)
{
    FloorConnection floor(g_database);
    // BEGIN IMMEDIATE takes the write lock up front; all 6,001 inserts of one iteration then share
    // a single commit.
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
        // The new test's rowid becomes Test_ID of every question and answer below, and each
        // questionId becomes Question_ID of its five answers.
        const std::int64_t testId = floor.lastInsertId();
        for (int q = 0; q < kQuestions; ++q) {
            bindText(insertQuestion, 1, questions[q]);
            sqlite3_bind_int(insertQuestion, 2, q + 1);
            sqlite3_bind_int64(insertQuestion, 3, testId);
            floor.exec(insertQuestion);
            const std::int64_t questionId = floor.lastInsertId();
            for (int o = 0; o < kOptions; ++o) {
                // Options are stored flat, five per question: question index 2 with option index 3
                // reads options[13], the text of option(3, 4).
                bindText(answer, 1, options[q * kOptions + o]);
                // Plus is 1 only for the first option, as the "+" mark in testLines gives it; Num
                // counts from 1.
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

// Set in main before the benchmarks run; both key benchmarks print this test.
int g_keyTestId = 0;

// Each iteration exports the key to key.docx, overwriting the previous file; a false return skips
// the benchmark.
void keyProgram(benchmark::State& state)
{
    const QString path = QDir(g_folder).filePath(QStringLiteral("key.docx"));
    for (auto _ : state) {
        if (!TestPrint::exportTest(g_keyTestId, TestType::Attestation, TestPrint::Form::Key, path)) {
            state.SkipWithError("the key was not written");
            break;
        }
    }
}

// Replaces <, > and & by their XML entities and copies every other byte, UTF-8 included,
// unchanged; quotes need no escaping inside element text.
QByteArray escaped(const char* text, int size)
{
    QByteArray out;
    out.reserve(size + 16);
    for (int i = 0; i < size; ++i) {
        switch (text[i]) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += text[i];
        }
    }
    return out;
}

// A paragraph of one run, bold or not, in the document's 12-point font.
void paragraph(QByteArray& body, const QByteArray& text, bool bold)
{
    body += "<w:p><w:r><w:rPr>";
    if (bold)
        body += "<w:b/>";
    body += "<w:sz w:val=\"24\"/></w:rPr><w:t xml:space=\"preserve\">";
    body += text;
    body += "</w:t></w:r></w:p>";
}

// With freep 0, zip_source_buffer neither copies nor frees the bytes, so the QByteArray must stay
// alive until zip_close; in keyFloor every buffer outlives the archive. Any failure ends the
// process.
void addToZip(zip_t* archive, const char* name, const QByteArray& bytes)
{
    zip_source_t* source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
    if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0)
        qFatal("cannot add %s to the key", name);
}

// Everything is read and written inside each iteration: the title, the options and the questions
// by plain SQLite, and the WordprocessingML body written into a three-entry .docx by libzip.
void keyFloor(benchmark::State& state)
{
    FloorConnection floor(g_database);
    sqlite3_stmt* title = floor.prepare("SELECT Title FROM Tests WHERE ID=?1");
    // Options arrive sorted by question and then Num, so appending them in order keeps each
    // question's options in their stored order.
    sqlite3_stmt* options = floor.prepare(
        "SELECT Answers.Question_ID, Answers.Answer, Answers.Plus, Answers.Score FROM Answers INNER JOIN "
        "Questions ON Answers.Question_ID=Questions.ID WHERE Questions.Test_ID=?1 ORDER BY "
        "Answers.Question_ID, "
        "Answers.Num");
    sqlite3_stmt* questions =
        floor.prepare("SELECT ID, Question, Num FROM Questions WHERE Test_ID=?1 ORDER BY Num");
    const QByteArray path = QDir(g_folder).filePath(QStringLiteral("key-floor.docx")).toLocal8Bit();
    // The content types and package relations never change, so they are built once outside the
    // timed loop.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "</Types>";
    const QByteArray relations =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/></Relationships>";
    // Column c of the current row as escaped UTF-8; a NULL column has size 0 and gives an empty
    // result.
    const auto column = [](sqlite3_stmt* statement, int c) {
        return escaped(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                       sqlite3_column_bytes(statement, c));
    };
    for (auto _ : state) {
        QByteArray body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
            "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
            "<w:body>";
        sqlite3_bind_int(title, 1, g_keyTestId);
        while (floor.step(title)) {
            // The title paragraph: centred, bold, red and size 36 in half-points, with the test's
            // title inside quotes.
            body +=
                "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:b/><w:color w:val=\"FF0000\"/>"
                "<w:sz w:val=\"36\"/></w:rPr><w:t xml:space=\"preserve\">Тест \"";
            body += column(title, 0);
            body += "\"</w:t></w:r></w:p>";
        }
        paragraph(body, QByteArray(), false);
        // Options are grouped by Question_ID in one pass, so each question below looks up its list
        // instead of running its own query.
        QHash<std::int64_t, std::vector<std::pair<QByteArray, bool>>> byQuestion;
        sqlite3_bind_int(options, 1, g_keyTestId);
        while (floor.step(options))
            byQuestion[sqlite3_column_int64(options, 0)].emplace_back(column(options, 1),
                                                                      sqlite3_column_int(options, 2) != 0);
        sqlite3_bind_int(questions, 1, g_keyTestId);
        int position = 0;
        while (floor.step(questions)) {
            ++position;
            // Positions 1 to 9 get a leading zero before the Num, so Num 7 prints as "07. " and
            // Num 12 as "12. ".
            paragraph(body,
                      (position <= 9 ? QByteArray("0") : QByteArray()) +
                          QByteArray::number(sqlite3_column_int(questions, 2)) + ". " + column(questions, 1),
                      true);
            // Each option is indented by six spaces and is bold when marked Plus; a question
            // without options gets an empty list from value().
            for (const auto& [text, plus] : byQuestion.value(sqlite3_column_int64(questions, 0)))
                paragraph(body, "      " + text, plus);
            paragraph(body, QByteArray(), false);
        }
        body += "</w:body></w:document>";

        int error = 0;
        // ZIP_TRUNCATE replaces the previous iteration's file; the archive is written only when
        // zip_close runs, so compressing and writing are timed too.
        zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (!archive)
            qFatal("cannot write the floor's key");
        addToZip(archive, "[Content_Types].xml", types);
        addToZip(archive, "_rels/.rels", relations);
        addToZip(archive, "word/document.xml", body);
        if (zip_close(archive) != 0)
            qFatal("cannot write the floor's key");
    }
}

// Results in milliseconds on the wall clock, with at least half a second of runs per benchmark.
void timed(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
}

} // namespace

int main(int argc, char** argv)
{
    // With no platform chosen the offscreen one is used, so the QGuiApplication starts without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FailingMessages messages;
    Messages::setService(&messages);
    QTemporaryDir dir;
    g_folder = dir.path();
    // The database lives in the temporary directory, which is removed when dir goes out of scope
    // at the end of main.
    g_database = dir.filePath(QStringLiteral("Veskora.mdb"));
    createDatabase(g_database, false);
    Database::instance().connect(g_database);
    EventLog::setLogin(QStringLiteral("bench"));
    writeFiles();

    // Three benchmarks per format; insertFloor is registered under each name, so every Import
    // group carries its own floor line running the same inserts.
    for (const QString& suffix : {QStringLiteral("txt"), QStringLiteral("docx"), QStringLiteral("xlsx")}) {
        const std::string name = "Import " + suffix.toStdString();
        timed(benchmark::RegisterBenchmark((name + "/program").c_str(), importProgram, suffix));
        timed(benchmark::RegisterBenchmark((name + "/floor").c_str(), insertFloor));
        timed(benchmark::RegisterBenchmark(("Read " + suffix.toStdString()).c_str(), readFile, suffix));
    }
    // Imported once before any benchmark runs, so the key benchmarks have a test of 1,000
    // questions to print.
    g_keyTestId = TestImport::import(QStringLiteral("Ключ"), TestType::Attestation,
                                     ServiceFormat::Marks::defaults(TestType::Attestation),
                                     QDir(g_folder).filePath(QStringLiteral("test.txt")));
    timed(benchmark::RegisterBenchmark("Key docx/program", keyProgram));
    timed(benchmark::RegisterBenchmark("Key docx/floor", keyFloor));
    runWithFloors(argc, argv);
    Database::instance().disconnect();
    return 0;
}
