// Where the program looks for its database at start-up, and what it does with what it finds.
#include "foundation/databasecreation.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "support/testdatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

Q_DECLARE_METATYPE(Startup::Outcome)

namespace {

QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The start-up of a workstation user who is not the superuser (who may write anything).
Startup::Result connectAsOrdinaryUser()
{
    if (::geteuid() != 0)
        return Startup::connectDatabase();
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        int outcome = -1;
        QByteArray error;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            const Startup::Result r = Startup::connectDatabase();
            outcome = int(r.outcome);
            error = r.error.toUtf8();
            Database::instance().disconnect();
        }
        const QByteArray out = QByteArray::number(outcome) + '\n' + error;
        [[maybe_unused]] auto written = ::write(fds[1], out.constData(), size_t(out.size()));
        ::_exit(0);
    }
    ::close(fds[1]);
    QByteArray in;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        in.append(buffer, n);
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    Startup::Result r;
    const qsizetype eol = in.indexOf('\n');
    r.outcome = Startup::Outcome(in.left(eol).toInt());
    r.error = QString::fromUtf8(in.mid(eol + 1));
    return r;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolution_data();
    void resolution();
    void refusedFilesAreLeftUntouched_data();
    void refusedFilesAreLeftUntouched();
    void fileOrFolderWithoutWriteRight_data();
    void fileOrFolderWithoutWriteRight();
    void serverInPlaceOfTheFile_data();
    void serverInPlaceOfTheFile();
};

void TestStartup::resolution_data()
{
    // Config values and expected paths use {exe}, {data} and {other} for the three folders.
    QTest::addColumn<QString>("config");        // "<absent>" for no config.ini
    QTest::addColumn<QStringList>("existing");  // database files that exist
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("connects");

    const QString dataFile = QStringLiteral("{data}/Veskora/Veskora.mdb");
    const QString exeFile = QStringLiteral("{exe}/Veskora.mdb");
    QTest::addRow("no config, app-data candidate present")
        << "<absent>" << QStringList{dataFile, exeFile} << dataFile << true;
    QTest::addRow("no config, app-data candidate missing") << "<absent>" << QStringList{exeFile} << exeFile << true;
    QTest::addRow("empty value") << "" << QStringList{dataFile} << dataFile << true;
    QTest::addRow("empty value, nothing anywhere") << "" << QStringList{} << exeFile << false;
    QTest::addRow("folder with separator") << "{other}/" << QStringList{"{other}/Veskora.mdb"}
                                           << "{other}/Veskora.mdb" << true;
    QTest::addRow("folder without separator") << "{other}" << QStringList{"{other}/Veskora.mdb"}
                                              << "{other}/Veskora.mdb" << true;
    QTest::addRow("full path") << "{other}/Veskora.mdb" << QStringList{"{other}/Veskora.mdb", exeFile}
                               << "{other}/Veskora.mdb" << true;
    QTest::addRow("file of another name is used as it is")
        << "{other}/base.db" << QStringList{"{other}/base.db"} << "{other}/base.db" << true;
    QTest::addRow("missing file of another name keeps the old rule")
        << "{other}/base.db" << QStringList{exeFile} << "{other}/base.dbVeskora.mdb" << false;
    QTest::addRow("configured file missing, no fallback") << "{other}/Veskora.mdb" << QStringList{exeFile}
                                                          << "{other}/Veskora.mdb" << false;
}

void TestStartup::resolution()
{
    QFETCH(QString, config);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QFETCH(bool, connects);

    TestDatabase root(TestDatabase::Start::NoFile);
    const QString exe = root.folder() + QStringLiteral("/exe");
    const QString data = root.folder() + QStringLiteral("/data");
    const QString other = root.folder() + QStringLiteral("/other");
    for (const QString& dir : {exe, data, other})
        QVERIFY(QDir().mkpath(dir));
    auto expand = [&](QString s) {
        return s.replace(QStringLiteral("{exe}"), exe).replace(QStringLiteral("{data}"), data).replace(QStringLiteral("{other}"), other);
    };
    TestDatabase::useFolders(exe, data);
    for (const QString& file : existing)
        root.addDatabaseFile(expand(file));
    if (config != QLatin1String("<absent>"))
        TestDatabase::writeConfig(expand(config));

    const Startup::Result r = Startup::connectDatabase();
    QCOMPARE(r.path, expand(expected));
    QCOMPARE(r.outcome, connects ? Startup::Outcome::Connected : Startup::Outcome::MissingFile);
    QCOMPARE(Database::instance().isConnected(), connects);
    if (connects)
        QCOMPARE(Database::instance().path(), expand(expected));
    Database::instance().disconnect();
}

void TestStartup::refusedFilesAreLeftUntouched_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("said");
    QTest::newRow("empty file") << "empty" << "Файл пуст.";
    QTest::newRow("a letter") << "letter" << "не является базой данных программы";
    QTest::newRow("another program's database") << "foreign" << "нет таблиц и полей: Answers, Attestation";
    QTest::newRow("a table missing") << "no-protocol" << "нет таблиц и полей: Protocol.";
    QTest::newRow("a column missing") << "no-column" << "нет таблиц и полей: ScaleList.Formula.";
}

void TestStartup::refusedFilesAreLeftUntouched()
{
    QFETCH(QString, kind);
    QFETCH(QString, said);
    TestDatabase root(TestDatabase::Start::NoFile);
    const QString path = root.path();
    auto run = [&](const QByteArray& sql) {
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
    };
    if (kind == QLatin1String("no-protocol") || kind == QLatin1String("no-column")) {
        root.addDatabaseFile(path);
        run(kind == QLatin1String("no-protocol") ? "DROP TABLE Protocol" : "DROP TABLE ScaleList; CREATE TABLE ScaleList (ID INTEGER PRIMARY KEY, Test_ID INTEGER, Name TEXT);");
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (kind == QLatin1String("letter"))
            f.write("This is a letter, not a database. It is long enough to fill a page header or two.");
    }
    if (kind == QLatin1String("foreign"))
        run("PRAGMA journal_mode=DELETE; CREATE TABLE Users (ID INTEGER, Name TEXT); CREATE TABLE Tests (ID INTEGER);");
    const QByteArray before = digest(path);

    const Startup::Result r = Startup::connectDatabase();

    QCOMPARE(r.outcome, Startup::Outcome::Refused);
    QVERIFY2(r.error.contains(said), qPrintable(r.error));
    QVERIFY2(r.error.contains(path), qPrintable(r.error));
    QVERIFY(!Database::instance().isConnected());
    QCOMPARE(digest(path), before);
    QCOMPARE(QDir(root.folder()).entryList(QDir::Files), QStringList{QStringLiteral("Veskora.mdb")});
}

void TestStartup::fileOrFolderWithoutWriteRight_data()
{
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QString>("said");
    QTest::newRow("read-only file") << false << "Нет права на запись в файл базы данных";
    QTest::newRow("read-only folder") << true << "Нет права на запись в папку";
}

void TestStartup::fileOrFolderWithoutWriteRight()
{
    QFETCH(bool, folder);
    QFETCH(QString, said);
    TestDatabase root(TestDatabase::Start::NoFile);
    QVERIFY(QFile::setPermissions(root.folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                     QFileDevice::ExeOther));
    const QString dir = root.folder() + QStringLiteral("/base");
    const QString path = root.addDatabaseFile(QStringLiteral("base/Veskora.mdb"));
    TestDatabase::useFolders(dir, root.folder() + QStringLiteral("/none"));
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadOther;
    const auto open = readable | QFileDevice::ExeOwner | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(path, folder ? readable | QFileDevice::WriteOwner | QFileDevice::WriteOther : readable));
    QVERIFY(QFile::setPermissions(dir, folder ? open : open | QFileDevice::WriteOwner | QFileDevice::WriteOther));

    const Startup::Result r = connectAsOrdinaryUser();

    QCOMPARE(r.outcome, Startup::Outcome::Refused);
    QVERIFY2(r.error.contains(said), qPrintable(r.error));
    // Nothing was opened for writing, so no journal file is left to block anyone later.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{QStringLiteral("Veskora.mdb")});
    QVERIFY(QFile::setPermissions(dir, open | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(path, readable | QFileDevice::WriteOwner));
    QCOMPARE(Startup::connectDatabase().outcome, Startup::Outcome::Connected);
    Database::instance().disconnect();
}

void TestStartup::serverInPlaceOfTheFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Startup::Outcome>("outcome");
    QTest::addColumn<QString>("said");
    QTest::newRow("the program's database") << "ours" << Startup::Outcome::Connected << "";
    QTest::newRow("server out of reach") << "unreachable" << Startup::Outcome::ServerUnreachable
                                         << "port 1 failed: Connection refused";
    QTest::newRow("another program's database") << "foreign" << Startup::Outcome::Refused
                                                << "нет таблиц и полей: Answers, Attestation";
    QTest::newRow("an empty database") << "empty" << Startup::Outcome::Refused << "veskora --create-database";
}

void TestStartup::serverInPlaceOfTheFile()
{
    QFETCH(QString, kind);
    QFETCH(Startup::Outcome, outcome);
    QFETCH(QString, said);
    TestDatabase root(TestDatabase::Start::NoFile);
    // A usable file where DataBasePath points: the server named beside it wins all the same.
    const QString file = root.addDatabaseFile(QStringLiteral("Veskora.mdb"));
    QString address = QStringLiteral("postgresql://veskora:s3cretpw@127.0.0.1:1/veskora");
    if (kind != QLatin1String("unreachable")) {
        address = TestDatabase::emptyServerDatabase(QStringLiteral("startup"));
        Database& db = Database::instance();
        if (kind == QLatin1String("ours")) {
            createDatabase(address, false);
            db.execute(QStringLiteral("UPDATE Users SET Login='сервер' WHERE ID=1"));
        } else if (kind == QLatin1String("foreign")) {
            db.connect(address);
            db.execute(QStringLiteral("CREATE TABLE Users (ID integer, Name text)"));
        }
        db.disconnect();
    }
    TestDatabase::writeConfigText(QStringLiteral("[Common]\nDataBasePath=%1\nDataBaseServer=%2\n").arg(file, address).toUtf8());

    for (const bool named : {false, true}) { // from config.ini, and named directly as a tool's --database
        const Startup::Result r = named ? Startup::connectDatabaseAt(address) : Startup::connectDatabase();
        QCOMPARE(r.outcome, outcome);
        QCOMPARE(Database::instance().isConnected(), outcome == Startup::Outcome::Connected);
        if (outcome == Startup::Outcome::Connected) {
            QVERIFY(Database::instance().isServer());
            QCOMPARE(Database::instance().open(QStringLiteral("SELECT Login FROM Users WHERE ID=1")).text(QStringLiteral("Login")),
                     QStringLiteral("сервер"));
            Database::instance().disconnect();
            continue;
        }
        QVERIFY2(r.error.contains(said), qPrintable(r.error));
        // The address is named so that the administrator knows which; its password never is.
        QVERIFY2(r.error.contains(Database::shownAddress(address)), qPrintable(r.error));
        QVERIFY2(!r.error.contains(u':' + QUrl(address).password() + u'@'), qPrintable(r.error));
    }
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
