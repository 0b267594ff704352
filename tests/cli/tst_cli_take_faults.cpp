// Taking a test with the command-line tool when the database fails it: the closing write of the
// session refused, or the server gone half-way. What was stored stays, and nothing reads as saved.
#include "clirun.h"
#include "platform/database/database.h"
#include "support/testdatabase.h"

#include <QProcess>
#include <QTest>

class TestCliTakeFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void failedEndIsNotReportedAsSaved_data();
    void failedEndIsNotReportedAsSaved();
    void serverGoneMidSessionIsSaidInRussian();

private:
    // Always the same account and test; only the answer list varies.
    CliRun take(const QString& answers) const
    {
        return CliRun::run({QStringLiteral("--database"), m_db->path(), QStringLiteral("--login"),
                            QStringLiteral("petrov"), QStringLiteral("--password"), QStringLiteral("1"),
                            QStringLiteral("take"), QStringLiteral("Аттестация"), QStringLiteral("--answers"),
                            answers});
    }
    // Opens the single session row again on each call, so every check reads the current state.
    static Query session() { return Database::instance().open(QStringLiteral("SELECT * FROM Attestation")); }

    std::unique_ptr<TestDatabase> m_db;
};

void TestCliTakeFaults::init()
{
    m_db = std::make_unique<TestDatabase>();
    const int user =
        m_db->addUser(QStringLiteral("Петров Петр"), QStringLiteral("petrov"), QStringLiteral("1"));
    // One option right and one wrong; every run answers option 1 three times.
    const int test = m_db->addTestWithQuestions(
        QStringLiteral("Аттестация"), 1, 3,
        {{QStringLiteral("Вариант 1"), true}, {QStringLiteral("Вариант 2"), false}});
    m_db->addTask(user, test);
}

void TestCliTakeFaults::cleanup()
{
    // Cleared before the database is released, also when a test fails before its own removeFault
    // call.
    TestDatabase::removeFault();
    m_db.reset();
}

void TestCliTakeFaults::failedEndIsNotReportedAsSaved_data()
{
    // The trigger timing and table handed to addFault. The Log row is instead given its own
    // trigger below.
    QTest::addColumn<QString>("trigger");
    QTest::addRow("closing update") << "BEFORE UPDATE ON Attestation";
    QTest::addRow("end event") << "BEFORE INSERT ON Log";
}

void TestCliTakeFaults::failedEndIsNotReportedAsSaved()
{
    QFETCH(QString, trigger);
    // The start's own event is written before the fault; the end's is the one refused.
    if (trigger.contains(QStringLiteral("Log")))
        Database::instance().executeScript(
            TestDatabase::onServer()
                ? QStringLiteral(
                      "CREATE FUNCTION refuse_end() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                      "IF NEW.Event LIKE 'Завершение%' THEN RAISE EXCEPTION 'disk I/O error'; END IF; "
                      "RETURN NEW; END$$; CREATE TRIGGER refuse_end BEFORE INSERT ON Log FOR EACH ROW "
                      "EXECUTE FUNCTION refuse_end();")
                : QStringLiteral(
                      "CREATE TRIGGER refuse_end BEFORE INSERT ON Log WHEN NEW.Event LIKE 'Завершение%' "
                      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
    else
        TestDatabase::addFault(trigger, QStringLiteral("disk I/O error"));

    // All three answers are stored, then the closing write fails. The run exits with 1, does not
    // claim the result was saved, passes on the database message, and names the session and the
    // three stored answers.
    const CliRun run = take(QStringLiteral("1,1,1"));
    QCOMPARE(run.status, 1);
    QVERIFY2(!run.err.contains(QStringLiteral("сохранен в системе")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Не удалось записать завершение сеанса тестирования.")),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("disk I/O error")), qPrintable(run.err));
    // The session ID is the first stdout line, printed before the failure.
    const QString id = run.out.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(
        run.err.contains(
            QStringLiteral("Сеанс %1 не завершен: его окончание не записано; ответов записано: 3.").arg(id)),
        qPrintable(run.err));

    // Every answer stays; the session keeps empty end data.
    TestDatabase::removeFault();
    // Each answer's rows survive the failed end.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol")), 3);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Statistic")), 3);
    QCOMPARE(session().text(QStringLiteral("ID")), id);
    // Both end fields stay NULL, as for a session that was never finished.
    QVERIFY(session().value(QStringLiteral("EndTime")).isNull());
    QVERIFY(session().value(QStringLiteral("AnsweredQuestions")).isNull());
}

void TestCliTakeFaults::serverGoneMidSessionIsSaidInRussian()
{
    // Advisory locks, pg_locks and pg_terminate_backend exist only on the server.
    if (!TestDatabase::onServer())
        QSKIP("a server's line");
    // The second answer's store waits for a lock this process holds; meanwhile the server ends
    // that connection and takes no new one, as a server that went away would.
    constexpr int hold = 4716;
    Database& db = Database::instance();
    // After each Statistic insert, once more than one row exists, the trigger takes a transaction
    // lock on the key `hold`. The first answer passes, and the second blocks behind the lock this
    // connection takes next.
    db.executeScript(
        QStringLiteral("CREATE FUNCTION hold_store() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                       "IF (SELECT COUNT(*) FROM Statistic) > 1 THEN PERFORM pg_advisory_xact_lock(%1); "
                       "END IF; RETURN NULL; END $$; CREATE TRIGGER hold_store AFTER INSERT ON Statistic "
                       "FOR EACH ROW EXECUTE FUNCTION hold_store();")
            .arg(hold));
    // A session-level lock, held until the explicit unlock after the child ends.
    db.open(QStringLiteral("SELECT pg_advisory_lock(%1)").arg(hold));
    // Lists backends still waiting for that key; the child's connection is the one expected there.
    const QString waiting =
        QStringLiteral("SELECT pid FROM pg_locks WHERE locktype='advisory' AND NOT granted AND "
                       "objid=%1")
            .arg(hold);

    QProcess take;
    take.start(QStringLiteral(VESKORA_CLI),
               {QStringLiteral("--database"), m_db->path(), QStringLiteral("--login"),
                QStringLiteral("petrov"), QStringLiteral("--password"), QStringLiteral("1"),
                QStringLiteral("take"), QStringLiteral("Аттестация"), QStringLiteral("--answers"),
                QStringLiteral("1,1,1")});
    // Polls for up to a minute until the child is blocked.
    QTRY_COMPARE_WITH_TIMEOUT(TestDatabase::count(waiting), 1, 60000);
    const QString name = db.open(QStringLiteral("SELECT current_database() AS N")).text(QStringLiteral("N"));
    // CONNECTION LIMIT 0 stops the child reconnecting. The scope guard restores -1 on every exit,
    // including a failed check.
    db.execute(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT 0").arg(name));
    auto reopen =
        qScopeGuard([&] { db.execute(QStringLiteral("ALTER DATABASE %1 CONNECTION LIMIT -1").arg(name)); });
    // Ends the blocked backend, as a lost server would.
    db.open(QStringLiteral("SELECT pg_terminate_backend(pid) FROM (%1) AS w").arg(waiting));
    QVERIFY(take.waitForFinished(60000));
    // Released only after the child has exited, so the lock cannot let the second answer through
    // first.
    db.open(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(hold));

    const QString err = QString::fromUtf8(take.readAllStandardError());
    QCOMPARE(take.exitCode(), 1);
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly two stderr lines: the lost-connection message carrying the DBMS text, then the
    // notice that answer 2 failed and one answer was kept.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("Вескора: Соединение с сервером базы данных потеряно.")),
             qPrintable(err));
    QVERIFY2(lines.at(0).contains(QStringLiteral("Сообщение СУБД: ")) &&
                 !lines.at(0).endsWith(QStringLiteral("()")),
             qPrintable(err));
    const QString id = QString::fromUtf8(take.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    QCOMPARE(lines.at(1),
             QStringLiteral("Ответ 2 не удалось записать; сеанс %1 оставлен незавершенным, записанные "
                            "ответы (1) сохранены.")
                 .arg(id));
    // What was stored before stays; the session is unfinished.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Protocol")), 1);
    QVERIFY(session().value(QStringLiteral("EndTime")).isNull());
}

QTEST_MAIN(TestCliTakeFaults)
#include "tst_cli_take_faults.moc"
