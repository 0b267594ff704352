// One workstation of the load test, as its own process: logs an ordinary user in and takes the
// user's open tests one after another at full speed through the session engine of the test
// window. Reports on stdout what it has stored, so that the test can count it against the file:
//   start ID          a session began
//   answer ID US T    an answer of that session was stored, taking US microseconds, at T
//                     (microseconds of the machine's monotonic clock, comparable between workers)
//   end ID COUNT      the session ended, COUNT answers stored
// Every message with a warning or error icon goes to stderr and makes the exit status 1.
//
//   loadworker take DB LOGIN PASSWORD SESSIONS [rollback] [stop-after N | stop-in-store N] [wait]
//     wait:            once logged in and the first task is found open, print "ready" and wait for a
//                      line on stdin before starting it, so that several workers start together (one
//                      task of one account then meets eight starts at once)
//     stop-after N:    after the N-th stored answer of the first session, print "stopped" and wait
//     stop-in-store N: in the store of answer N+1, once its Statistic row (the last) is written, print
//                      "in-store" and wait (the test kills the process there); a database file only
//   loadworker hold DB idle|write [rollback]
//     keeps the file open (idle), or inside a write transaction that has added one Log row
//     (write); prints "ready", waits for a line on stdin, then commits and adds one more Log row,
//     prints "done".
#include "access/currentuser.h"
#include "access/login.h"
#include "platform/database/database.h"
#include "platform/database/sqliteextensions.h"
#include "platform/system/messages.h"
#include "testtaking/session.h"
#include "testtaking/tasklist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <unistd.h>

namespace {

class ReportingMessages : public MessageService
{
public:
    MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon, MessageButtons) override
    {
        if (icon == MessageIcon::Warning || icon == MessageIcon::Error) {
            ++errors;
            std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
        }
        return MessageAnswer::Ok;
    }
    int errors = 0;
};

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void waitToBeKilled(const char* line)
{
    say(line);
    for (;;)
        pause();
}

sqlite3* nativeHandle()
{
    const QStringList names = QSqlDatabase::connectionNames();
    if (names.isEmpty())
        return nullptr;
    return SqliteExtensions::nativeHandle(QSqlDatabase::database(names.constFirst(), false).driver()->handle());
}

qint64 monotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void stopOnStatisticRow(void*, int, const char*, const char* table, sqlite3_int64)
{
    if (qstrcmp(table, "Statistic") == 0)
        waitToBeKilled("in-store");
}

int take(const QStringList& args, ReportingMessages& messages)
{
    const QString login = args.at(1);
    const int sessions = args.at(3).toInt();
    int stopAfter = -1;
    int stopInStore = -1;
    bool wait = false;
    for (qsizetype i = 4; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("wait"))
            wait = true;
        else if (args.at(i) == QLatin1String("stop-after"))
            stopAfter = args.at(++i).toInt();
        else if (args.at(i) == QLatin1String("stop-in-store"))
            stopInStore = args.at(++i).toInt();
    }
    if (stopInStore >= 0 && Database::instance().isServer()) {
        std::fprintf(stderr, "stop-in-store needs a database file\n");
        return 2;
    }
    if (Login::logIn(login, args.at(2)) != LoginRoute::User)
        return 2;
    const CurrentUser& user = currentUser();
    for (int s = 0; s < sessions; ++s) {
        const QStringList open = TaskList::openTitles(user.username);
        if (open.isEmpty()) {
            std::fprintf(stderr, "no open task left for %s\n", qPrintable(login));
            return 2;
        }
        const TaskList::Description test = TaskList::describe(open.constFirst());
        if (wait && s == 0) {
            say("ready");
            char line[16];
            if (!std::fgets(line, sizeof line, stdin))
                return 2;
        }
        Session session;
        if (!session.start(test.testId, open.constFirst(), user.id, user.login))
            return 1;
        const QByteArray id = QByteArray::number(session.sessionId());
        say("start " + id);
        session.startCountdown();
        while (session.isRunning()) {
            if (session.answeredCount() == stopAfter)
                waitToBeKilled("stopped");
            if (session.answeredCount() == stopInStore)
                sqlite3_update_hook(nativeHandle(), &stopOnStatisticRow, nullptr);
            if (!session.rows().isEmpty())
                session.toggle(int(session.rows().size()) - 1 - s % int(session.rows().size()));
            const int before = session.answeredCount();
            QElapsedTimer took;
            took.start();
            if (!session.answer() && session.isRunning()) {
                session.leaveUnfinished();
                return 1;
            }
            if (session.answeredCount() > before)
                say("answer " + id + ' ' + QByteArray::number(took.nsecsElapsed() / 1000) + ' ' +
                    QByteArray::number(monotonicMicroseconds()));
        }
        say("end " + id + ' ' + QByteArray::number(session.answeredCount()));
    }
    return messages.errors == 0 ? 0 : 1;
}

int hold(const QStringList& args)
{
    Database& db = Database::instance();
    const bool write = args.at(1) == QLatin1String("write");
    const Params event{{QStringLiteral("Event"), QStringLiteral("hold")}};
    if (write) {
        db.beginTransaction();
        db.execute(QStringLiteral("INSERT INTO Log (Event) VALUES (:Event)"), event);
    }
    say("ready");
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    if (write)
        db.commit();
    db.execute(QStringLiteral("INSERT INTO Log (Event) VALUES (:Event)"), event);
    say("done");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return 2;
    ReportingMessages messages;
    Messages::setService(&messages);
    Database& db = Database::instance();
    db.setRollbackJournal(args.contains(QStringLiteral("rollback")));
    int status = 2;
    try {
        db.connect(args.at(1));
        if (args.at(0) == QLatin1String("take") && args.size() >= 5)
            status = take(args.mid(1), messages);
        else if (args.at(0) == QLatin1String("hold"))
            status = hold(args.mid(1));
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        status = 1;
    }
    db.disconnect();
    return messages.errors == 0 ? status : 1;
}
