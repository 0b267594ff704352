// `veskora --create-database`: the schema, the demo content, and never an overwrite.
#include "foundation/databasefile.h"
#include "platform/database/database.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <utility>

class TestDatabaseCreation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Database::instance().disconnect(); }
    void createsTheSchemaWithTheMainAdministrator();
    void demoDatabaseHoldsConsistentTestsUsersAndTasks();
    void refusesToOverwriteAnExistingFile();
    void onServer_data();
    void onServer();

private:
    static int run(const QStringList& args, QString* errors = nullptr, const QString& program = QStringLiteral(VESKORA_BINARY))
    {
        QProcess p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return -1;
        if (errors)
            *errors = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    static int scalar(const QString& sql)
    {
        return Database::instance().open(sql).integer(QStringLiteral("N"));
    }
};

void TestDatabaseCreation::createsTheSchemaWithTheMainAdministrator()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veskora.mdb"));
    QCOMPARE(run({QStringLiteral("--create-database"), path}), 0);
    QVERIFY(!QFile::exists(path + QStringLiteral(".part")));

    Database::instance().connect(path);
    for (const char* table : {"Users", "Tests", "Questions", "Answers", "Tasks", "Attestation", "Protocol",
                              "Statistic", "ScaleList", "Scale", "Log"})
        QCOMPARE(Database::instance().open(QStringLiteral("SELECT count(*) AS N FROM sqlite_master WHERE "
                                                          "type='table' AND name=:T"),
                                           {{QStringLiteral("T"), QLatin1String(table)}})
                     .integer(QStringLiteral("N")),
                 1);
    const Query admin = Database::instance().open(QStringLiteral("SELECT * FROM Users"));
    QCOMPARE(admin.recordCount(), 1);
    QCOMPARE(admin.integer(QStringLiteral("ID")), 1);
    QCOMPARE(admin.text(QStringLiteral("Status")), QStringLiteral("A"));
    QCOMPARE(admin.text(QStringLiteral("Login")), QString());
    QCOMPARE(admin.text(QStringLiteral("Parole")), QString());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Tests")), 0);
}

void TestDatabaseCreation::demoDatabaseHoldsConsistentTestsUsersAndTasks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veskora.mdb"));
    QCOMPARE(run({QStringLiteral("--create-database"), path, QStringLiteral("--demo")}), 0);
    Database::instance().connect(path);

    // One test of each type, each with at least five questions and a count that matches.
    Query tests = Database::instance().open(QStringLiteral("SELECT * FROM Tests ORDER BY TestType"));
    QCOMPARE(tests.recordCount(), 3);
    bool someLimit = false, someRandom = false;
    for (int type = 1; !tests.eof(); tests.next(), ++type) {
        QCOMPARE(tests.integer(QStringLiteral("TestType")), type);
        const int id = tests.integer(QStringLiteral("ID"));
        const int questions = scalar(QStringLiteral("SELECT count(*) AS N FROM Questions WHERE Test_ID=%1").arg(id));
        QVERIFY(questions >= 5);
        QCOMPARE(tests.integer(QStringLiteral("QuestionsCount")), questions);
        QCOMPARE(scalar(QStringLiteral("SELECT max(Num) AS N FROM Questions WHERE Test_ID=%1").arg(id)), questions);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Questions q WHERE Test_ID=%1 AND NOT EXISTS "
                                       "(SELECT 1 FROM Answers a WHERE a.Question_ID=q.ID)").arg(id)),
                 0);
        someLimit |= tests.integer(QStringLiteral("TimeLimit")) > 0;
        someRandom |= tests.boolean(QStringLiteral("RandomQuestions"));
    }
    QVERIFY(someLimit);
    QVERIFY(someRandom);
    // Every attestation question has exactly one right option.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Questions q JOIN Tests t ON t.ID=q.Test_ID WHERE "
                                   "t.TestType=1 AND (SELECT count(*) FROM Answers a WHERE a.Question_ID=q.ID AND "
                                   "a.Plus=True)<>1")),
             0);
    // The scored test's scale has two or three ranges.
    const int ranges = scalar(QStringLiteral("SELECT count(*) AS N FROM Scale"));
    QVERIFY(ranges >= 2 && ranges <= 3);

    QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Users WHERE Status='U'")), 3);
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Login FROM Users WHERE ID=1")).text(QStringLiteral("Login")),
             QString());
    // Every demo user has open tasks.
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Users u WHERE Status='U' AND NOT EXISTS "
                                   "(SELECT 1 FROM Tasks k WHERE k.User_ID=u.ID AND k.Done=False)")),
             0);
    // The logins the README lists work; the file holds only the passwords' hashes.
    QStringList passwords;
    Query users = Database::instance().open(QStringLiteral("SELECT Login, Parole FROM Users WHERE ID>1 ORDER BY ID"));
    for (users.first(); !users.eof(); users.next()) {
        const QString login = users.text(QStringLiteral("Login"));
        const QString readme = QStringLiteral("hash:") + login + u'1';
        passwords << login + u'|' + TestDatabase::shownPassword(users.text(QStringLiteral("Parole")), {readme});
    }
    QCOMPARE(passwords, (QStringList{"ivanov|hash:ivanov1", "petrova|hash:petrova1", "sidorov|hash:sidorov1"}));
}

void TestDatabaseCreation::refusesToOverwriteAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Veskora.mdb"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    QString errors;
    QCOMPARE(run({QStringLiteral("--create-database"), path, QStringLiteral("--demo")}, &errors), 1);
    QVERIFY2(errors.contains(QStringLiteral("уже существует")), qPrintable(errors));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));
}

void TestDatabaseCreation::onServer_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("database"); // "empty", "non-empty" or "unreachable"
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    for (const auto& [name, path] : {std::pair{"veskora", VESKORA_BINARY}, std::pair{"veskora-cli", VESKORA_CLI}}) {
        const QString program = QString::fromUtf8(path);
        QTest::addRow("%s: empty database made usable", name) << program << "empty" << 0 << "";
        QTest::addRow("%s: a database in use is refused", name) << program << "non-empty" << 1 << "не пуста";
        QTest::addRow("%s: server out of reach", name) << program << "unreachable" << 1
                                                       << "port 1 failed: Connection refused";
    }
}

void TestDatabaseCreation::onServer()
{
    QFETCH(QString, program);
    QFETCH(QString, database);
    QFETCH(int, status);
    QFETCH(QString, said);
    QString address = QStringLiteral("postgresql://veskora:s3cretpw@127.0.0.1:1/veskora");
    if (database != QLatin1String("unreachable"))
        address = TestDatabase::emptyServerDatabase(QStringLiteral("creation"));
    if (database == QLatin1String("non-empty")) {
        Database::instance().connect(address);
        Database::instance().execute(QStringLiteral("CREATE TABLE Notes (ID integer, Text text)"));
        Database::instance().execute(QStringLiteral("INSERT INTO Notes VALUES (1, 'keep')"));
        Database::instance().disconnect();
    }
    const bool cli = program == QLatin1String(VESKORA_CLI);
    const QStringList args = cli ? QStringList{QStringLiteral("create-database"), address, QStringLiteral("--demo")}
                                 : QStringList{QStringLiteral("--create-database"), address, QStringLiteral("--demo")};
    QString errors;
    QCOMPARE(run(args, &errors, program), status);
    if (status != 0) {
        QVERIFY2(errors.contains(said), qPrintable(errors));
        QVERIFY2(errors.contains(Database::shownAddress(address)), qPrintable(errors));
        QVERIFY2(!errors.contains(u':' + QUrl(address).password() + u'@'), qPrintable(errors));
        if (database == QLatin1String("non-empty")) {
            Database::instance().connect(address);
            QCOMPARE(Database::instance().tables().keys(), QStringList{QStringLiteral("notes")});
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Notes")), 1);
        }
        return;
    }
    // Made usable: the demo's content is there, in the text rule of the program.
    Database::instance().connect(address);
    QVERIFY(DatabaseFile::missingParts(Database::instance().tables()).isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Users WHERE Status='U'")), 3);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Users WHERE Login='IVANOV'")), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) AS N FROM Tests")), 3);
}

QTEST_GUILESS_MAIN(TestDatabaseCreation)
#include "tst_databasecreation.moc"
