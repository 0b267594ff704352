/*
 * Builds the report benchmark's database once, through openGeneratedDatabase, and finds the IDs
 * the report benchmarks need in the fresh copy. fill writes users, tests of three types with four
 * options per question, two scales for each scored test, and sessions with one Protocol and one
 * Statistic row per asked question. It does all of this with plain SQLite calls in a single
 * transaction. A fixed seed makes the data the same every time it is generated. The file also
 * reads and resets the process's peak resident memory through /proc.
 */
#include "reportdata.h"
#include "floor.h"
#include "generateddatabase.h"

#include "platform/database/database.h"

#include <QDate>
#include <QFile>
#include <QTime>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// Tests 1 to 50 are type 1, tests 51 and 52 are type 2, and any later test is type 3.
// openReportDatabase picks tests 1, 51 and 53, one of each type.
int testType(int test)
{
    return test <= 50 ? 1 : test <= 52 ? 2 : 3;
}

QByteArray utf8(const QString& text)
{
    return text.toUtf8();
}

void fill(const QString& path)
{
    // Plain SQLite calls: 4 M rows through the program's adapter would take minutes.
    FloorConnection db(path);
    std::mt19937 random(20261212);
    // One transaction wraps all the inserts. Without it, SQLite would commit each insert on its
    // own.
    db.exec(db.prepare("BEGIN"));

    sqlite3_stmt* user = db.prepare("INSERT INTO Users (Username, Login, Parole, Status) VALUES (?1, ?2, 'x', 'U')");
    // Each name ends in the user's number padded to four digits, so user 7 gives 0007, and the
    // login is user7.
    for (int u = 1; u <= reportUsers; ++u) {
        const QByteArray name = utf8(QStringLiteral("Сотрудник %1").arg(u, 4, 10, QLatin1Char('0')));
        const QByteArray login = utf8(QStringLiteral("user%1").arg(u));
        bindText(user, 1, name);
        bindText(user, 2, login);
        db.exec(user);
    }

    sqlite3_stmt* test = db.prepare(
        "INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, QuestionsCount, NeedQuestions, "
        "RandomQuestions, TimeLimit) VALUES (?1, ?2, 'admin', '2021-01-01', ?3, ?4, 1, 20)");
    sqlite3_stmt* question = db.prepare("INSERT INTO Questions (Test_ID, Num, Question) VALUES (?1, ?2, ?3)");
    sqlite3_stmt* option = db.prepare(
        "INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    sqlite3_stmt* scale = db.prepare("INSERT INTO ScaleList (Test_ID, Name, Formula) VALUES (?1, ?2, ?3)");
    sqlite3_stmt* range =
        db.prepare("INSERT INTO Scale (ScaleList_ID, FromValue, ToValue, ResultText) VALUES (?1, ?2, ?3, ?4)");
    const QByteArray questionText =
        utf8(QStringLiteral("Формулировка вопроса о правилах работы с клиентами и документами"));
    for (int t = 1; t <= reportTests; ++t) {
        const QByteArray title = utf8(QStringLiteral("Тест номер %1").arg(t));
        bindText(test, 1, title);
        sqlite3_bind_int(test, 2, testType(t));
        sqlite3_bind_int(test, 3, reportQuestions);
        sqlite3_bind_int(test, 4, reportAsked);
        db.exec(test);
        const std::int64_t testId = db.lastInsertId();
        for (int q = 1; q <= reportQuestions; ++q) {
            sqlite3_bind_int64(question, 1, testId);
            sqlite3_bind_int(question, 2, q);
            bindText(question, 3, questionText);
            db.exec(question);
            const std::int64_t questionId = db.lastInsertId();
            // Option 1 is always the plus option. In type 2 tests the options score 0 to 3;
            // elsewhere they score 0.
            for (int o = 1; o <= 4; ++o) {
                const QByteArray text = utf8(QStringLiteral("Вариант ответа %1").arg(o));
                sqlite3_bind_int64(option, 1, testId);
                sqlite3_bind_int64(option, 2, questionId);
                sqlite3_bind_int(option, 3, o);
                bindText(option, 4, text);
                sqlite3_bind_int(option, 5, o == 1);
                sqlite3_bind_int(option, 6, testType(t) == 2 ? o - 1 : 0);
                db.exec(option);
            }
        }
        if (testType(t) == 2) {
            // Each type 2 test gets two scales, each with the three ranges 0-9, 10-19 and 20-29.
            for (int s = 0; s < 2; ++s) {
                const QByteArray name = utf8(s == 0 ? QStringLiteral("Внимательность") : QStringLiteral("Усталость"));
                const QByteArray formula = utf8(s == 0 ? QStringLiteral("1+2+3+4+5+6+7+8+9+10")
                                                       : QStringLiteral("11+12+13+14+15+16+17+18+19+20"));
                sqlite3_bind_int64(scale, 1, testId);
                bindText(scale, 2, name);
                bindText(scale, 3, formula);
                db.exec(scale);
                const std::int64_t scaleId = db.lastInsertId();
                for (int r = 0; r < 3; ++r) {
                    const QByteArray text = utf8(QStringLiteral("Уровень %1 по шкале").arg(r + 1));
                    sqlite3_bind_int64(range, 1, scaleId);
                    sqlite3_bind_int(range, 2, r * 10);
                    sqlite3_bind_int(range, 3, r * 10 + 9);
                    bindText(range, 4, text);
                    db.exec(range);
                }
            }
        }
    }

    sqlite3_stmt* session = db.prepare(
        "INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, EndTime, WindowsUsername, "
        "QuestionsCount, TimeLimit, AnsweredQuestions, RightAnswers, Score) "
        "VALUES (?1, ?2, ?3, '09:00:00', '09:12:00', 'user', ?4, 20, ?4, ?5, ?6)");
    sqlite3_stmt* protocol = db.prepare(
        "INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, Score, AnswerTime) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    sqlite3_stmt* statistic = db.prepare(
        "INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, Score, AnswerTime) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    const QDate firstDay(2021, 1, 1);
    // The number of days in the span, both ends included.
    const int days = int(firstDay.daysTo(QDate(2025, 12, 31))) + 1;
    std::vector<int> order(reportQuestions);
    for (int s = 1; s <= reportSessions; ++s) {
        // Each session takes a random test and shuffles the question numbers. The shuffled numbers
        // go into Statistic, while Protocol counts positions 1, 2, and so on.
        const int t = 1 + int(random() % reportTests);
        const int type = testType(t);
        std::iota(order.begin(), order.end(), 1);
        std::shuffle(order.begin(), order.end(), random);
        struct Answer
        {
            int chosen;
            QByteArray chosenText;
            QByteArray time;
        };
        std::vector<Answer> answers;
        int right = 0;
        int score = 0;
        for (int i = 0; i < reportAsked; ++i) {
            // A random option from 1 to 4 is chosen. Option 1 counts as right, and in type 2 tests
            // option n scores n - 1. Answer times fall between 5 and 154 seconds.
            const int chosen = 1 + int(random() % 4);
            right += chosen == 1;
            score += type == 2 ? chosen - 1 : 0;
            answers.push_back({chosen, utf8(QStringLiteral("Вариант ответа %1\r\n").arg(chosen)),
                               utf8(QTime(0, 0).addSecs(5 + int(random() % 150)).toString(QStringLiteral("HH:mm:ss")))});
        }
        // Sessions are spread evenly over the span in ID order. With 10 sessions over 100 days,
        // session 6 falls 50 days after the first day.
        const QByteArray date = utf8(firstDay.addDays(qint64(s - 1) * days / reportSessions).toString(Qt::ISODate));
        // The random user ID runs from 2 to reportUsers + 1.
        sqlite3_bind_int(session, 1, 2 + int(random() % reportUsers)); // ID 1 is the main administrator
        sqlite3_bind_int(session, 2, t);
        bindText(session, 3, date);
        sqlite3_bind_int(session, 4, reportAsked);
        // RightAnswers is stored only for type 1. Score is already 0 outside type 2, because it
        // grows only there.
        sqlite3_bind_int(session, 5, type == 1 ? right : 0);
        sqlite3_bind_int(session, 6, score);
        db.exec(session);
        const std::int64_t sessionId = db.lastInsertId();
        for (int i = 0; i < reportAsked; ++i) {
            const Answer& a = answers[i];
            const QByteArray num = QByteArray::number(a.chosen);
            sqlite3_bind_int64(protocol, 1, sessionId);
            sqlite3_bind_int(protocol, 2, i + 1);
            bindText(protocol, 3, questionText);
            bindText(protocol, 4, a.chosenText);
            sqlite3_bind_int(protocol, 5, type == 1 && a.chosen == 1);
            sqlite3_bind_int(protocol, 6, type == 2 ? a.chosen - 1 : 0);
            bindText(protocol, 7, a.time);
            db.exec(protocol);
            sqlite3_bind_int(statistic, 1, t);
            sqlite3_bind_int(statistic, 2, order[i]);
            bindText(statistic, 3, num);
            sqlite3_bind_int(statistic, 4, type == 1 && a.chosen == 1);
            sqlite3_bind_int(statistic, 5, type == 2 ? a.chosen - 1 : 0);
            bindText(statistic, 6, a.time);
            db.exec(statistic);
        }
    }
    db.exec(db.prepare("COMMIT"));
}

} // namespace

ReportData openReportDatabase(const QString& folder)
{
    ReportData data;
    // Version 2 names the kept file. Raising it makes the next run generate the database anew.
    data.path = openGeneratedDatabase(
        {QStringLiteral("reportdata"), 2, QStringLiteral("report benchmark database"), fill}, folder);
    Database& db = Database::instance();
    // Finds a test's ID by the title that fill gave it.
    auto testId = [&db](int t) {
        return db.open(QStringLiteral("SELECT ID FROM Tests WHERE Title=:Title"),
                       {{QStringLiteral("Title"), QStringLiteral("Тест номер %1").arg(t)}})
            .integer(QStringLiteral("ID"));
    };
    data.attestationTestId = testId(1);
    data.scoredTestId = testId(51);
    data.surveyTestId = testId(53);
    // The latest session of the scored test, by ID.
    data.scoredSessionId = db.open(QStringLiteral("SELECT Max(ID) AS ID FROM Attestation WHERE Test_ID=:T"),
                                   {{QStringLiteral("T"), data.scoredTestId}})
                               .integer(QStringLiteral("ID"));
    return data;
}

// VmHWM is the peak resident size in kB, so "VmHWM:   204800 kB" gives 200 MiB. Returns 0 when the
// file cannot be read or lacks the line.
double peakMemoryMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void resetPeakMemory()
{
    // "5" resets the peak resident size to the present one.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // A failure to open the file is ignored, and the peak then stays as it was.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}
