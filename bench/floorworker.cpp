// The floor of one workstation: the load test's worker (tests/load/loadworker.cpp) without the
// program. It logs in and takes its open tests one after another with the statements the program
// runs, in the same order and transactions, each prepared once and run by plain calls: sqlite3 on a
// file, libpq on a server. It reports as the worker does, so that the benchmark reads both alike:
//   start ID          a session began
//   answer ID US T    an answer was stored and the next question read, taking US microseconds, at T
//                     (microseconds of the machine's monotonic clock)
//   end ID COUNT      the session ended, COUNT answers stored
//
//   floorworker take DB LOGIN PASSWORD SESSIONS [wait]
//     wait: once logged in, print "ready" and wait for a line on stdin before the first session
#include "floor.h"

#include <QString>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <libpq-fe.h>
#include <memory>
#include <sodium.h>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// A parameter for either link. FileLink binds Text as text, and Integer and Boolean alike as
// 64-bit integers (a Boolean as 0 or 1). ServerLink sends every kind as text, a Boolean as "true"
// or "false".
struct Value
{
    enum Kind { Integer, Text, Boolean } kind = Text;
    long long integer = 0;
    std::string text;
};

Value number(long long n)
{
    return {Value::Integer, n, {}};
}
Value text(std::string t)
{
    return {Value::Text, 0, std::move(t)};
}
Value truth(bool b)
{
    return {Value::Boolean, b ? 1 : 0, {}};
}

// A result with every value held as a string, as both links return them. at matches column names
// case-insensitively, so "ID" finds the server's lower-case "id". An unknown column ends the
// process, while a row past the end throws std::out_of_range.
struct Rows
{
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    const std::string& at(size_t row, const char* column) const
    {
        for (size_t c = 0; c < columns.size(); ++c) {
            if (strcasecmp(columns[c].c_str(), column) == 0)
                return rows.at(row).at(c);
        }
        std::fprintf(stderr, "no column %s\n", column);
        std::exit(1);
    }
};

// The statements, written for the file (?N); the server's are made from them.
enum Statement {
    // The enumerators index kStatements, so the two must stay in the same order. ServerLink also
    // names each prepared statement by its number, and StatementCount sizes the tables.
    UserByLogin,
    LogEvent,
    OpenTitles,
    TestByTitle,
    TestById,
    NewSession,
    TaskDone,
    QuestionByNum,
    OptionsOfQuestion,
    ProtocolRight,
    StatisticRight,
    ProtocolScore,
    StatisticScore,
    ProtocolPlain,
    StatisticPlain,
    CloseSession,
    StatementCount
};

// ServerLink turns each ?N into $N by swapping the question mark, so the numbering carries over.
// The three Protocol/Statistic pairs differ only in the result column: Right stores Plus, Score
// stores Score and Plain stores neither, matching test type 1, type 2 and any other type.
constexpr std::array<const char*, StatementCount> kStatements = {
    "SELECT * FROM Users WHERE Login=?1",
    "INSERT INTO Log (Event, Login) VALUES (?1, ?2)",
    // The task window sorts the titles; the floor has the engine do it.
    "SELECT Title FROM Tests WHERE ID IN (SELECT Test_ID FROM Tasks WHERE User_ID=(SELECT ID FROM Users "
    "WHERE "
    "Username=?1) AND Done=False) ORDER BY Title",
    "SELECT * FROM TESTS WHERE TITLE=?1",
    "SELECT * FROM TESTS WHERE ID=?1",
    "INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, WindowsUsername, QuestionsCount, "
    "TimeLimit) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
    "UPDATE Tasks SET Done=True WHERE User_ID=(SELECT ID FROM Users WHERE Login=?1) AND Test_ID=(SELECT ID "
    "FROM "
    "Tests WHERE Title=?2)",
    "SELECT ID, Question FROM Questions WHERE Test_ID=?1 and Num=?2",
    "SELECT ID, Answer, Plus, Score, Num FROM Answers WHERE Test_ID=?1 and Question_ID=?2 ORDER BY Num",
    "INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, AnswerTime) VALUES (?1, ?2, ?3, ?4, "
    "?5, ?6)",
    "INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, AnswerTime) VALUES (?1, ?2, ?3, ?4, ?5)",
    "INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Score, AnswerTime) VALUES (?1, ?2, ?3, ?4, "
    "?5, "
    "?6)",
    "INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Score, AnswerTime) VALUES (?1, ?2, ?3, ?4, "
    "?5)",
    "INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, AnswerTime) VALUES (?1, ?2, ?3, ?4, ?5)",
    "INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, AnswerTime) VALUES (?1, ?2, ?3, ?4)",
    "UPDATE Attestation SET EndTime=?1, AnsweredQuestions=?2, RightAnswers=?3, Score=?4 WHERE ID=?5",
};

/// One connection with every statement prepared once.
class Link
{
public:
    virtual ~Link() = default;
    // Binds values to parameters 1, 2, ... in order, runs the statement to its end and returns all
    // of its rows.
    virtual Rows run(Statement statement, const std::vector<Value>& values) = 0;
    /// The ID of the row a statement inserted.
    virtual long long insert(Statement statement, const std::vector<Value>& values) = 0;
    virtual void begin() = 0;
    virtual void commit() = 0;
};

class FileLink : public Link
{
public:
    explicit FileLink(const QString& path) : m_floor(path)
    {
        // These are prepared once here and finalized by m_floor's destructor.
        for (int s = 0; s < StatementCount; ++s)
            m_statements[size_t(s)] = m_floor.prepare(kStatements[size_t(s)]);
        // The program's transactions take the write lock at once.
        m_begin = m_floor.prepare("BEGIN IMMEDIATE");
        m_commit = m_floor.prepare("COMMIT");
    }

    Rows run(Statement statement, const std::vector<Value>& values) override
    {
        sqlite3_stmt* s = m_statements[size_t(statement)];
        // SQLite parameters count from 1, and Integer and Boolean both go in as integers.
        // SQLITE_TRANSIENT has SQLite copy the text, so the binding does not rest on the caller's
        // vector.
        for (size_t i = 0; i < values.size(); ++i) {
            const Value& v = values[i];
            if (v.kind == Value::Text)
                sqlite3_bind_text(s, int(i) + 1, v.text.data(), int(v.text.size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_int64(s, int(i) + 1, v.integer);
        }
        Rows rows;
        // Column names are known once the statement is prepared, so they are read before the first
        // step.
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            rows.columns.emplace_back(sqlite3_column_name(s, c));
        // step resets the statement when it reports done, so the next run starts clean.
        while (m_floor.step(s)) {
            std::vector<std::string>& row = rows.rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                // A NULL column has no text and becomes an empty string, which whole() reads as 0.
                row.emplace_back(t ? std::string(t, size_t(sqlite3_column_bytes(s, c))) : std::string());
            }
        }
        return rows;
    }

    long long insert(Statement statement, const std::vector<Value>& values) override
    {
        run(statement, values);
        // This is valid because run has just executed the insert on this same connection.
        return m_floor.lastInsertId();
    }

    void begin() override { m_floor.exec(m_begin); }
    void commit() override { m_floor.exec(m_commit); }

private:
    FloorConnection m_floor;
    std::array<sqlite3_stmt*, StatementCount> m_statements{};
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
};

class ServerLink : public Link
{
public:
    explicit ServerLink(const std::string& address) : m_connection(PQconnectdb(address.c_str()))
    {
        // PQconnectdb returns an object even when it fails, so the status is what tells whether a
        // connection exists.
        if (PQstatus(m_connection) != CONNECTION_OK)
            fail("connect");
        for (int s = 0; s < StatementCount; ++s) {
            // $N for ?N; a new session hands its ID back, the server has no last insert of the connection.
            std::string sql = kStatements[size_t(s)];
            for (char& c : sql) {
                if (c == '?')
                    c = '$';
            }
            // RETURNING ID gives one row, and insert reads its first column.
            if (s == NewSession)
                sql += " RETURNING ID";
            // Each prepared statement is named after its enumerator's number, which run uses to
            // find it. check clears the result.
            check(PQprepare(m_connection, std::to_string(s).c_str(), sql.c_str(), 0, nullptr), sql.c_str());
        }
    }
    ~ServerLink() override { PQfinish(m_connection); }

    Rows run(Statement statement, const std::vector<Value>& values) override
    {
        std::vector<std::string> texts;
        for (const Value& v : values)
            texts.push_back(v.kind == Value::Text      ? v.text
                            : v.kind == Value::Boolean ? std::string(v.integer ? "true" : "false")
                                                       : std::to_string(v.integer));
        std::vector<const char*> pointers;
        for (const std::string& t : texts)
            pointers.push_back(t.c_str());
        // No lengths or formats are passed, so all parameters are text strings, and result format
        // 0 asks for text results.
        PGresult* result = PQexecPrepared(m_connection, std::to_string(statement).c_str(),
                                          int(pointers.size()), pointers.data(), nullptr, nullptr, 0);
        // The result is not cleared here, because its rows are read below. It is cleared once
        // copied.
        check(result, kStatements[size_t(statement)], false);
        Rows rows;
        for (int c = 0; c < PQnfields(result); ++c)
            rows.columns.emplace_back(PQfname(result, c));
        for (int r = 0; r < PQntuples(result); ++r) {
            std::vector<std::string>& row = rows.rows.emplace_back();
            for (int c = 0; c < PQnfields(result); ++c)
                row.emplace_back(PQgetvalue(result, r, c), size_t(PQgetlength(result, r, c)));
        }
        PQclear(result);
        return rows;
    }

    long long insert(Statement statement, const std::vector<Value>& values) override
    {
        const Rows rows = run(statement, values);
        // A statement that returns no row gives 0.
        return rows.rows.empty() ? 0 : std::stoll(rows.rows.front().front());
    }

    void begin() override { check(PQexec(m_connection, "BEGIN"), "BEGIN"); }
    void commit() override { check(PQexec(m_connection, "COMMIT"), "COMMIT"); }

private:
    // Ends the process on any status other than a command or row result, clearing the result
    // first. Otherwise it clears the result unless the caller still reads it.
    void check(PGresult* result, const char* what, bool clear = true)
    {
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            PQclear(result);
            fail(what);
        }
        if (clear)
            PQclear(result);
    }
    [[noreturn]] void fail(const char* what)
    {
        std::fprintf(stderr, "server: %s: %s\n", what, PQerrorMessage(m_connection));
        std::exit(1);
    }

    PGconn* m_connection;
};

// Each line is flushed at once, so a process reading the pipe sees it as it happens.
void say(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The clock is monotonic, so changes to the wall clock never enter a duration. For example, 3 s
// and 250,000 ns give 3,000,250.
long long monotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

// The 32-byte buffer holds the short formats used here: 10 characters for %Y-%m-%d and 8 for
// %H:%M:%S.
std::string localNow(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
}

// A number column as the program reads it: null is 0.
int whole(const std::string& stored)
{
    return stored.empty() ? 0 : std::stoi(stored);
}

bool isTrue(const std::string& stored)
{
    // SQLite's integers read as "1", and PostgreSQL's booleans read as "t" in text results.
    return stored == "1" || stored == "t" || stored == "true";
}

struct Shown
{
    long long questionId = 0;
    std::string question;
    Rows options;
};

// Reads question num of the test, ending the process when there is none, then reads its options
// sorted by Num.
Shown show(Link& link, long long testId, int num)
{
    Shown shown;
    const Rows question = link.run(QuestionByNum, {number(testId), number(num)});
    if (question.rows.empty()) {
        std::fprintf(stderr, "no question %d\n", num);
        std::exit(1);
    }
    shown.questionId = std::stoll(question.at(0, "ID"));
    shown.question = question.at(0, "Question");
    shown.options = link.run(OptionsOfQuestion, {number(testId), number(shown.questionId)});
    return shown;
}

// Returns 0 when all sessions are taken. Returns 2 when login fails, when stdin closes before the
// go-ahead, or when no open task is left.
int take(Link& link, const std::string& login, const std::string& password, int sessions, bool wait)
{
    const Rows account = link.run(UserByLogin, {text(login)});
    // crypto_pwhash_str_verify checks the password against the hash string kept in Parole. A
    // non-zero result means no match.
    if (account.rows.empty() ||
        crypto_pwhash_str_verify(account.at(0, "Parole").c_str(), password.c_str(), password.size()) != 0) {
        std::fprintf(stderr, "no access for %s\n", login.c_str());
        return 2;
    }
    const long long userId = std::stoll(account.at(0, "ID"));
    const std::string username = account.at(0, "Username");
    link.run(LogEvent, {text("Вход в профиль обычного пользователя"), text(login)});
    if (wait) {
        say("ready");
        // With wait, a driver can start several workers and release them together by writing a
        // line to each.
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            return 2;
    }

    for (int s = 0; s < sessions; ++s) {
        // Takes the first title in order. TaskDone below marks that task done, so the next session
        // finds the next title.
        const Rows open = link.run(OpenTitles, {text(username)});
        if (open.rows.empty()) {
            std::fprintf(stderr, "no open task left for %s\n", login.c_str());
            return 2;
        }
        const std::string title = open.at(0, "Title");
        const long long testId = std::stoll(link.run(TestByTitle, {text(title)}).at(0, "ID"));
        const Rows test = link.run(TestById, {number(testId)});
        const int type = whole(test.at(0, "TestType"));
        const int held = std::max(0, whole(test.at(0, "QuestionsCount")));
        const int need = whole(test.at(0, "NeedQuestions"));
        // NeedQuestions is used when it is between 1 and the number held, otherwise all held
        // questions are used. With 5000 held, 30 needed gives 30, while 0 or 6000 needed gives
        // 5000.
        const int count = need >= 1 && need <= held ? need : held;
        const int timeLimit = whole(test.at(0, "TimeLimit"));

        // The session row, its task marked done and the log entry are committed together.
        link.begin();
        const long long sessionId = link.insert(
            NewSession, {number(userId), number(testId), text(localNow("%Y-%m-%d")),
                         text(localNow("%H:%M:%S")), text("user"), number(count), number(timeLimit)});
        link.run(TaskDone, {text(login), text(title)});
        link.run(LogEvent, {text("Начало тестирования по тесту " + title), text(login)});
        link.commit();
        const std::string id = std::to_string(sessionId);
        say("start " + id);

        int position = 1;
        Shown shown = show(link, testId, position);
        int answered = 0;
        int right = 0;
        int score = 0;
        while (answered < count) {
            const Rows& options = shown.options;
            // Picks options from the last one backwards by session number. With 4 options, session
            // 0 picks index 3, session 1 picks index 2, and session 4 picks index 3 again.
            const size_t chosen = options.rows.size() - 1 - size_t(s) % options.rows.size();
            // The timed span covers scoring, writing the answer and reading the next question, or
            // closing the session after the last answer.
            const long long started = monotonicMicroseconds();
            int pluses = 0;
            for (size_t o = 0; o < options.rows.size(); ++o)
                pluses += isTrue(options.at(o, "Plus"));
            // An answer counts as right only in a type 1 test, and only when the chosen option is
            // a plus and is the sole plus among the options.
            const bool isRight = type == 1 && isTrue(options.at(chosen, "Plus")) && pluses == 1;
            const int points = type == 2 ? whole(options.at(chosen, "Score")) : 0;
            // The stored answer text carries a trailing CR LF.
            const std::string answerText = options.at(chosen, "Answer") + "\r\n";
            const std::string answerNum = options.at(chosen, "Num");

            // Each answer's Protocol and Statistic rows are committed in a transaction of their
            // own.
            link.begin();
            const std::vector<Value> protocol{number(sessionId), number(position), text(shown.question),
                                              text(answerText)};
            const std::vector<Value> statistic{number(testId), number(position), text(answerNum)};
            // Every answer is stored with the same zero answer time.
            const Value time = text("00:00:00");
            if (type == 1) {
                link.run(ProtocolRight,
                         {protocol[0], protocol[1], protocol[2], protocol[3], truth(isRight), time});
                link.run(StatisticRight, {statistic[0], statistic[1], statistic[2], truth(isRight), time});
            } else if (type == 2) {
                link.run(ProtocolScore,
                         {protocol[0], protocol[1], protocol[2], protocol[3], number(points), time});
                link.run(StatisticScore, {statistic[0], statistic[1], statistic[2], number(points), time});
            } else {
                link.run(ProtocolPlain, {protocol[0], protocol[1], protocol[2], protocol[3], time});
                link.run(StatisticPlain, {statistic[0], statistic[1], statistic[2], time});
            }
            link.commit();
            ++answered;
            right += isRight;
            score += points;
            // The next question is not read after the last answer. There the session is closed
            // instead, inside the same timed span.
            if (answered < count) {
                shown = show(link, testId, ++position);
            } else {
                link.begin();
                // RightAnswers is kept only for type 1 and Score only for type 2. The other one is
                // stored as 0.
                link.run(CloseSession,
                         {text(localNow("%H:%M:%S")), number(answered), number(type == 1 ? right : 0),
                          number(type == 2 ? score : 0), number(sessionId)});
                link.run(LogEvent, {text("Завершение аттестации по тесту " + title), text(login)});
                link.commit();
            }
            const long long finished = monotonicMicroseconds();
            // Reports the answer's duration in microseconds and the monotonic time it ended.
            say("answer " + id + ' ' + std::to_string(finished - started) + ' ' + std::to_string(finished));
        }
        say("end " + id + ' ' + std::to_string(answered));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Returns 2 on any other usage, or when libsodium fails to initialise.
    if (argc < 6 || argc > 7 || std::string(argv[1]) != "take" || sodium_init() < 0)
        return 2;
    const bool wait = argc == 7 && std::string(argv[6]) == "wait";
    const std::string database = argv[2];
    std::unique_ptr<Link> link;
    if (database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0)
        link = std::make_unique<ServerLink>(database);
    else
        link = std::make_unique<FileLink>(QString::fromLocal8Bit(argv[2]));
    return take(*link, argv[3], argv[4], std::atoi(argv[5]), wait);
}
