// Where the program looks for its database at start-up, and what it does with what it finds.
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A copy of an empty SQLite database: a file SQLite accepts.
void makeDatabaseFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    Database::instance().connect(path, Database::OpenMode::CreateFile);
    Database::instance().execute(QStringLiteral("CREATE TABLE Users (ID INTEGER)"));
    Database::instance().disconnect();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolution_data();
    void resolution();
    void fileThatIsNoDatabaseLeavesNoConnection();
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
    QTest::addRow("file of another name gets the name glued on")
        << "{other}/base.db" << QStringList{"{other}/base.db"} << "{other}/base.dbVeskora.mdb" << false;
    QTest::addRow("configured file missing, no fallback") << "{other}/Veskora.mdb" << QStringList{exeFile}
                                                          << "{other}/Veskora.mdb" << false;
}

void TestStartup::resolution()
{
    QFETCH(QString, config);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QFETCH(bool, connects);

    QTemporaryDir root;
    const QString exe = root.filePath(QStringLiteral("exe"));
    const QString data = root.filePath(QStringLiteral("data"));
    const QString other = root.filePath(QStringLiteral("other"));
    for (const QString& dir : {exe, data, other})
        QVERIFY(QDir().mkpath(dir));
    auto expand = [&](QString s) {
        return s.replace(QStringLiteral("{exe}"), exe).replace(QStringLiteral("{data}"), data).replace(QStringLiteral("{other}"), other);
    };
    Paths::setExecutableFolder(exe);
    Paths::setAppDataFolder(data);
    for (const QString& file : existing)
        makeDatabaseFile(expand(file));
    if (config != QLatin1String("<absent>")) {
        QFile ini(Settings::configFilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Common]\nDataBasePath=%1\n").arg(expand(config)).toUtf8());
    }

    const Startup::Result r = Startup::connectDatabase();
    QCOMPARE(r.path, expand(expected));
    QCOMPARE(r.outcome, connects ? Startup::Outcome::Connected : Startup::Outcome::MissingFile);
    QCOMPARE(Database::instance().isConnected(), connects);
    if (connects)
        QCOMPARE(Database::instance().path(), expand(expected));
    Database::instance().disconnect();
}

void TestStartup::fileThatIsNoDatabaseLeavesNoConnection()
{
    QTemporaryDir root;
    Paths::setExecutableFolder(root.path());
    Paths::setAppDataFolder(root.filePath(QStringLiteral("none")));
    QFile f(root.filePath(QStringLiteral("Veskora.mdb")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("This is a letter, not a database. It is long enough to fill a page header or two.");
    f.close();

    const Startup::Result r = Startup::connectDatabase();
    QCOMPARE(r.outcome, Startup::Outcome::EngineError);
    QVERIFY2(r.error.contains(QStringLiteral("not a database")), qPrintable(r.error));
    QVERIFY(!Database::instance().isConnected());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
