// Several workstations on one database at once, each its own process (loadworker): nothing they
// store may be lost or doubled, none of them may meet an error, and a workstation that dies
// half-way through may cost nothing but its own unstored answer. On a file and on a server.
#include "foundation/maintenance.h"
#include "loadfixture.h"
#include "platform/database/database.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <memory>
#include <vector>

namespace {

constexpr int kWorkers = 8;
constexpr int kSessions = 25;
// Sessions of each workstation that goes on beside a killed one.
constexpr int kOtherSessions = 5;
const QString kPassword = QStringLiteral("1");
// The server's advisory lock that holds a store half-way (see holdStoreOnServer()).
constexpr int kStoreHold = 4715;

/// A worker process and what it reported.
struct Worker
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString login;
    QString out;
    QString err;

    void start(const QStringList& arguments)
    {
        process->setProgram(QStringLiteral(VESKORA_LOAD_WORKER));
        process->setArguments(arguments);
        process->start();
    }
    /// Reads output until a line equal to marker has come, or the process has ended.
    bool waitForLine(const QString& marker)
    {
        for (;;) {
            out += QString::fromUtf8(process->readAllStandardOutput());
            if (out.split(QLatin1Char('\n')).contains(marker))
                return true;
            if (process->state() == QProcess::NotRunning || !process->waitForReadyRead(60000))
                return false;
        }
    }
    bool finish()
    {
        // Said false for a process whose end has been seen already.
        const bool ended = process->state() == QProcess::NotRunning || process->waitForFinished(120000);
        out += QString::fromUtf8(process->readAllStandardOutput());
        err += QString::fromUtf8(process->readAllStandardError());
        return ended && process->exitStatus() == QProcess::NormalExit;
    }
};

/// Answers stored per session ID as the workers reported them.
using Stored = QMap<int, int>;

QMap<int, int> pairs(const QString& sql)
{
    const Query q = Database::instance().open(sql);
    QMap<int, int> out;
    for (int r = 0; r < q.recordCount(); ++r)
        out.insert(q.textAt(r, 0).toInt(), q.textAt(r, 1).toInt());
    return out;
}

// The file's own check; a server keeps its files whole itself.
QString integrity()
{
    if (TestDatabase::onServer())
        return QStringLiteral("ok");
    return Database::instance().open(QStringLiteral("PRAGMA integrity_check")).textAt(0, 0);
}

// On a server, where no statement hook reaches into another process: a store of the test that
// already holds `stored` Statistic rows stops once it has written its next one, waiting for an
// advisory lock that this process holds until releaseStore().
void holdStoreOnServer(int testId, int stored)
{
    Database& db = Database::instance();
    db.executeScript(QStringLiteral("CREATE FUNCTION hold_store() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                    "IF (SELECT COUNT(*) FROM Statistic WHERE Test_ID = NEW.Test_ID) > %2 THEN "
                                    "PERFORM pg_advisory_xact_lock(%3); END IF; RETURN NULL; END $$; "
                                    "CREATE TRIGGER hold_store AFTER INSERT ON Statistic FOR EACH ROW "
                                    "WHEN (NEW.Test_ID = %1) EXECUTE FUNCTION hold_store();")
                         .arg(testId)
                         .arg(stored)
                         .arg(kStoreHold));
    db.open(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kStoreHold));
}

int storesHeld()
{
    return TestDatabase::count(QStringLiteral("SELECT * FROM pg_locks WHERE locktype='advisory' AND NOT granted AND "
                                              "objid=%1 AND database=(SELECT oid FROM pg_database WHERE "
                                              "datname=current_database())")
                                   .arg(kStoreHold));
}

void releaseStore()
{
    Database::instance().open(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kStoreHold));
}

} // namespace

class TestLoad : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void workstationsAtOnceLoseNothing_data();
    void workstationsAtOnceLoseNothing();
    void killedWorkstationCostsOnlyItsOwnAnswer_data();
    void killedWorkstationCostsOnlyItsOwnAnswer();
    void oneTaskStartedAtOnceGivesOneSession_data();
    void oneTaskStartedAtOnceGivesOneSession();
    void maintenanceBesideAnotherProcess_data();
    void maintenanceBesideAnotherProcess();

private:
    /// The demo database in the journal under test, with users load1..loadN holding an open task
    /// of every test: the demo tests and copies of them, enough for `tests` sessions each.
    void prepare(int users, int tests);
    QStringList workerArguments(const QString& login, int sessions, const QStringList& more = {}) const;
    /// Starts the workers and checks what they report against the file.
    void runAndCheck(std::vector<Worker>& workers);
    /// Checks every worker ended well and the file holds exactly what they reported storing.
    void check(std::vector<Worker>& workers, int sessions);

    std::unique_ptr<TestDatabase> m_db;
    bool m_rollback = false;
    int m_statisticBefore = 0;
};

void TestLoad::init()
{
    m_db = std::make_unique<TestDatabase>(true);
}

void TestLoad::cleanup()
{
    Database::instance().setRollbackJournal(false);
    Database::instance().setBusyTimeout(30000);
    m_db.reset();
}

void TestLoad::prepare(int users, int tests)
{
    Database& db = Database::instance();
    if (m_rollback) {
        db.setRollbackJournal(true);
        db.reconnect();
    }
    if (!TestDatabase::onServer())
        QCOMPARE(db.journalMode(), m_rollback ? QStringLiteral("delete") : QStringLiteral("wal"));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tests")), 3);
    // Readable passwords, as in an older database: each first login also rewrites its user's.
    LoadFixture::addWorkstations(users, tests, kPassword);
    m_statisticBefore = TestDatabase::count(QStringLiteral("SELECT * FROM Statistic"));
}

QStringList TestLoad::workerArguments(const QString& login, int sessions, const QStringList& more) const
{
    QStringList args{QStringLiteral("take"), m_db->path(), login, kPassword, QString::number(sessions)};
    if (m_rollback)
        args << QStringLiteral("rollback");
    return args + more;
}

void TestLoad::runAndCheck(std::vector<Worker>& workers)
{
    for (Worker& worker : workers)
        worker.start(workerArguments(worker.login, kSessions));
    check(workers, kSessions);
}

void TestLoad::check(std::vector<Worker>& workers, int sessions)
{
    Stored stored;
    int answers = 0;
    QMap<QString, int> sessionsOf;
    for (Worker& worker : workers) {
        QVERIFY2(worker.finish(), qPrintable(worker.login + QLatin1Char(' ') + worker.err));
        QVERIFY2(worker.err.isEmpty(), qPrintable(worker.login + QStringLiteral(": ") + worker.err));
        QCOMPARE(worker.process->exitCode(), 0);
        Stored mine;
        for (const QString& line : worker.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.at(0) == QLatin1String("answer")) {
                ++mine[f.at(1).toInt()];
                ++answers;
            } else if (f.at(0) == QLatin1String("end")) {
                QCOMPARE(f.at(2).toInt(), mine.value(f.at(1).toInt()));
                ++sessionsOf[worker.login];
            } else if (f.at(0) == QLatin1String("start")) {
                QVERIFY(!stored.contains(f.at(1).toInt()));
                mine.insert(f.at(1).toInt(), 0);
            }
        }
        QCOMPARE(sessionsOf.value(worker.login), sessions);
        stored.insert(mine);
    }
    QCOMPARE(stored.size(), int(workers.size()) * sessions);

    // Every session closed with its count, every answer stored once in both tables.
    const QString ours = QStringLiteral(" WHERE User_ID IN (SELECT ID FROM Users WHERE Login LIKE 'load%')");
    QCOMPARE(pairs(QStringLiteral("SELECT ID, AnsweredQuestions FROM Attestation") + ours), stored);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation") + ours +
                                 QStringLiteral(" AND (EndTime IS NULL OR EndTime='')")),
             0);
    QCOMPARE(pairs(QStringLiteral("SELECT Attestation_ID, COUNT(*) FROM Protocol WHERE Attestation_ID IN "
                                  "(SELECT ID FROM Attestation") +
                   ours + QStringLiteral(") GROUP BY Attestation_ID")),
             stored);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Statistic")) - m_statisticBefore, answers);

    // The log: each worker's login, and a start and an end event of each of its sessions (their
    // users log in nowhere else).
    QStringList expected, logged;
    for (const Worker& worker : workers)
        expected << QStringLiteral("%1 Вход в профиль обычного пользователя 1").arg(worker.login)
                 << QStringLiteral("%1 Начало тестирования %2").arg(worker.login).arg(sessions)
                 << QStringLiteral("%1 Завершение аттестации %2").arg(worker.login).arg(sessions);
    const Query log = Database::instance().open(
        QStringLiteral("SELECT Login, CASE WHEN Event LIKE 'Начало тестирования%' THEN 'Начало тестирования' "
                       "WHEN Event LIKE 'Завершение аттестации%' THEN 'Завершение аттестации' ELSE Event END "
                       "AS Kind, COUNT(*) FROM Log WHERE Login LIKE 'load%' GROUP BY Login, Kind ORDER BY Login, Kind"));
    for (int r = 0; r < log.recordCount(); ++r)
        logged << QStringLiteral("%1 %2 %3").arg(log.textAt(r, 0), log.textAt(r, 1), log.textAt(r, 2));
    expected.sort();
    logged.sort();
    QCOMPARE(logged, expected);
    QCOMPARE(integrity(), QStringLiteral("ok"));
}

void TestLoad::workstationsAtOnceLoseNothing_data()
{
    QTest::addColumn<bool>("rollback");
    if (TestDatabase::onServer()) {
        QTest::newRow("server") << false;
        return;
    }
    QTest::newRow("WAL") << false;
    // As on a network share: writers queue on the file's locks alone.
    QTest::newRow("rollback journal") << true;
}

void TestLoad::workstationsAtOnceLoseNothing()
{
    QFETCH(bool, rollback);
    m_rollback = rollback;
    prepare(kWorkers, kSessions);
    std::vector<Worker> workers(kWorkers);
    for (int w = 0; w < kWorkers; ++w)
        workers[w].login = QStringLiteral("load%1").arg(w + 1);
    runAndCheck(workers);
}

void TestLoad::killedWorkstationCostsOnlyItsOwnAnswer_data()
{
    QTest::addColumn<bool>("rollback");
    QTest::addColumn<QString>("where");
    if (TestDatabase::onServer()) {
        QTest::newRow("server, between answers") << false << "stop-after";
        QTest::newRow("server, while storing an answer") << false << "stop-in-store";
        return;
    }
    QTest::newRow("WAL, between answers") << false << "stop-after";
    QTest::newRow("WAL, while storing an answer") << false << "stop-in-store";
    QTest::newRow("rollback journal, between answers") << true << "stop-after";
    QTest::newRow("rollback journal, while storing an answer") << true << "stop-in-store";
}

void TestLoad::killedWorkstationCostsOnlyItsOwnAnswer()
{
    QFETCH(bool, rollback);
    QFETCH(QString, where);
    m_rollback = rollback;
    constexpr int others = 3;
    constexpr int stored = 3;
    prepare(others, kOtherSessions);
    // The victim takes a test nobody else takes, so that its Statistic rows can be counted.
    const int own = LoadFixture::copyTest(Database::instance().open(QStringLiteral("SELECT MIN(ID) FROM Tests")).textAt(0, 0).toInt(),
                             QStringLiteral("Только для проверки"));
    m_db->addTask(m_db->addUser(QStringLiteral("Жертва"), QStringLiteral("victim"), kPassword), own);

    Worker victim;
    const bool heldByServer = TestDatabase::onServer() && where == QLatin1String("stop-in-store");
    if (heldByServer) {
        holdStoreOnServer(own, stored);
        victim.start(workerArguments(QStringLiteral("victim"), 1));
        QTRY_COMPARE_WITH_TIMEOUT(storesHeld(), 1, 60000);
    } else {
        victim.start(workerArguments(QStringLiteral("victim"), 1, {where, QString::number(stored)}));
        QVERIFY2(victim.waitForLine(where == QLatin1String("stop-after") ? QStringLiteral("stopped")
                                                                         : QStringLiteral("in-store")),
                 qPrintable(victim.out));
    }
    // What the others store is counted from here on.
    m_statisticBefore = TestDatabase::count(QStringLiteral("SELECT * FROM Statistic"));
    // The others start while the victim is still there (holding the write lock when it is in
    // the middle of a store), and must go on once it is gone.
    std::vector<Worker> workers(others);
    for (int w = 0; w < others; ++w) {
        workers[w].login = QStringLiteral("load%1").arg(w + 1);
        workers[w].start(workerArguments(workers[w].login, kOtherSessions));
    }
    QTest::qWait(300);
    victim.process->kill();
    QVERIFY(victim.process->waitForFinished(10000));
    QCOMPARE(victim.process->exitStatus(), QProcess::CrashExit);
    victim.out += QString::fromUtf8(victim.process->readAllStandardOutput());
    // The server's side of the killed connection goes on only to find its workstation gone.
    if (heldByServer)
        releaseStore();

    check(workers, kOtherSessions);
    const int session = victim.out.section(QLatin1Char('\n'), 0, 0).section(QLatin1Char(' '), 1).toInt();
    QVERIFY(session > 0);
    QCOMPARE(pairs(QStringLiteral("SELECT ID, CASE WHEN AnsweredQuestions IS NULL THEN 1 ELSE 0 END FROM Attestation "
                                  "WHERE ID=%1").arg(session)),
             (QMap<int, int>{{session, 1}}));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol WHERE Attestation_ID=%1").arg(session)),
             stored);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Statistic WHERE Test_ID=%1").arg(own)), stored);
}

void TestLoad::oneTaskStartedAtOnceGivesOneSession_data()
{
    workstationsAtOnceLoseNothing_data();
}

void TestLoad::oneTaskStartedAtOnceGivesOneSession()
{
    QFETCH(bool, rollback);
    m_rollback = rollback;
    prepare(0, 0);
    const int test = LoadFixture::copyTest(
        Database::instance().open(QStringLiteral("SELECT MIN(ID) FROM Tests")).textAt(0, 0).toInt(),
        QStringLiteral("Одно задание"));
    m_db->addTask(m_db->addUser(QStringLiteral("Один"), QStringLiteral("one"), kPassword), test);
    const int sessionsBefore = TestDatabase::count(QStringLiteral("SELECT * FROM Attestation"));

    // Eight workstations of one account have all found the task open; then all start it at once.
    std::vector<Worker> workers(kWorkers);
    for (Worker& worker : workers) {
        worker.login = QStringLiteral("one");
        worker.start(workerArguments(worker.login, 1, {QStringLiteral("wait")}));
    }
    for (Worker& worker : workers)
        QVERIFY2(worker.waitForLine(QStringLiteral("ready")), qPrintable(worker.out));
    for (Worker& worker : workers)
        worker.process->write("go\n");

    int started = 0;
    for (Worker& worker : workers) {
        QVERIFY2(worker.finish(), qPrintable(worker.err));
        if (worker.process->exitCode() == 0) {
            ++started;
            QVERIFY2(worker.out.contains(QStringLiteral("\nend ")), qPrintable(worker.out));
        } else {
            QCOMPARE(worker.process->exitCode(), 1);
            QCOMPARE(worker.err.trimmed(), QStringLiteral("Указание: Тест уже начат на другом рабочем месте."));
            QVERIFY2(!worker.out.contains(QStringLiteral("start ")), qPrintable(worker.out));
        }
    }
    QCOMPARE(started, 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation")), sessionsBefore + 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Attestation WHERE Test_ID=%1").arg(test)), 1);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='Начало тестирования по тесту "
                                                "Одно задание'")),
             1);
}

void TestLoad::maintenanceBesideAnotherProcess_data()
{
    QTest::addColumn<bool>("rollback");
    QTest::addColumn<bool>("writing");
    QTest::addColumn<bool>("compacted");

    QTest::newRow("WAL, other process idle") << false << false << true;
    QTest::newRow("WAL, other process writing") << false << true << false;
    QTest::newRow("rollback journal, other process idle") << true << false << true;
    QTest::newRow("rollback journal, other process writing") << true << true << false;
}

void TestLoad::maintenanceBesideAnotherProcess()
{
    VESKORA_FILE_ENGINE_ONLY();
    QFETCH(bool, rollback);
    QFETCH(bool, writing);
    QFETCH(bool, compacted);
    m_rollback = rollback;
    prepare(1, 3);
    Database& db = Database::instance();
    const QString tables = QStringLiteral("SELECT (SELECT COUNT(*) FROM Tests) || '/' || (SELECT COUNT(*) FROM "
                                          "Questions) || '/' || (SELECT COUNT(*) FROM Answers) || '/' || "
                                          "(SELECT COUNT(*) FROM Users) || '/' || (SELECT COUNT(*) FROM Tasks)");
    const QString before = db.open(tables).textAt(0, 0);

    Worker other;
    QStringList args{QStringLiteral("hold"), m_db->path(), writing ? QStringLiteral("write") : QStringLiteral("idle")};
    if (rollback)
        args << QStringLiteral("rollback");
    other.start(args);
    QVERIFY2(other.waitForLine(QStringLiteral("ready")), qPrintable(other.out));

    db.setBusyTimeout(300);
    FakeMessages messages;
    QCOMPARE(Maintenance::compact(), compacted);
    if (!compacted) {
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.last().text.contains(QStringLiteral("database is locked")), qPrintable(messages.last().text));
    }
    const QString copy = QDir(m_db->folder()).filePath(QStringLiteral("copy.mdb"));
    // A copy only reads: it is made beside a writer too, of what was committed.
    QVERIFY(Maintenance::backup(copy));
    QCOMPARE(messages.shown.size(), compacted ? 0 : 1);

    // The other process goes on and its writes land; nothing was lost on either side.
    other.process->write("go\n");
    QVERIFY(other.finish());
    QVERIFY2(other.err.isEmpty(), qPrintable(other.err));
    QCOMPARE(other.process->exitCode(), 0);
    QCOMPARE(db.open(tables).textAt(0, 0), before);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='hold'")), writing ? 2 : 1);
    QCOMPARE(integrity(), QStringLiteral("ok"));
    db.disconnect();
    db.connect(copy);
    QCOMPARE(db.open(tables).textAt(0, 0), before);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event='hold'")), 0);
    QCOMPARE(integrity(), QStringLiteral("ok"));
}

QTEST_GUILESS_MAIN(TestLoad)
#include "tst_load.moc"
