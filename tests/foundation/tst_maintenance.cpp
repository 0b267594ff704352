// Compacting the database in place and writing compacted backups.
#include "foundation/maintenance.h"
#include "platform/database/database.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "maintenancefixture.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class TestMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void compactionKeepsTheDataAtTheSamePath();
    void compactionOfAReplacedFileOpensNothingElse();
    void backupTargets_data();
    void backupTargets();
    void backupHoldsTheSameRowsAndReplacesAnOldFile();
    void connectedFileIsNeverABackupTarget();
    void copiesAreNoMoreReadableThanTheirSource_data();
    void copiesAreNoMoreReadableThanTheirSource();
    void failedBackupSaysSo();
    void serverCompactionRewritesEveryTable();
    void serverBackupWithoutDumpProgram();
    void failedServerBackupLeavesNoFile_data();
    void failedServerBackupLeavesNoFile();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
};

void TestMaintenance::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    fill(*m_db);
}

void TestMaintenance::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

void TestMaintenance::compactionKeepsTheDataAtTheSamePath()
{
    QVERIFY(Maintenance::compact());
    QVERIFY(m_messages->shown.isEmpty());
    QVERIFY(Database::instance().isConnected());
    QCOMPARE(Database::instance().path(), m_db->path());
    QCOMPARE(users(), 20);
    // Still a database of ours after reopening it.
    Database::instance().reconnect();
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Users WHERE Login='U5'")), 1);
}

void TestMaintenance::compactionOfAReplacedFileOpensNothingElse()
{
    VESKORA_FILE_ENGINE_ONLY();
    FakeMessages messages;
    const QString other = m_db->folder() + QStringLiteral("/other.mdb");
    QVERIFY(QFile::copy(m_db->path(), other));
    QVERIFY(QFile::remove(m_db->path()));
    QVERIFY(QFile::rename(other, m_db->path()));

    QVERIFY(!Maintenance::compact());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY(messages.last().text.contains(QStringLiteral("был удалён или заменён")));
    // The file now at the path was never checked: it is left to the next login to look at it.
    QVERIFY(!Database::instance().isConnected());
}

void TestMaintenance::backupTargets_data()
{
    QTest::addColumn<QString>("chosen"); // {exe} is the executable's folder
    QTest::addColumn<QString>("target");
    QTest::addRow("the default database becomes the copy") << "{exe}/Veskora.mdb" << "{exe}/Veskora_copy.mdb";
    QTest::addRow("any other name stays") << "{exe}/архив.mdb" << "{exe}/архив.mdb";
    QTest::addRow("the default extension is added") << "{exe}/архив" << "{exe}/архив.mdb";
    QTest::addRow("another folder's Veskora.mdb stays") << "{exe}/old/Veskora.mdb" << "{exe}/old/Veskora.mdb";
}

void TestMaintenance::backupTargets()
{
    VESKORA_FILE_ENGINE_ONLY();
    QFETCH(QString, chosen);
    QFETCH(QString, target);
    QCOMPARE(Maintenance::backupTarget(chosen.replace(QStringLiteral("{exe}"), m_db->folder())),
             target.replace(QStringLiteral("{exe}"), m_db->folder()));
}

void TestMaintenance::backupHoldsTheSameRowsAndReplacesAnOldFile()
{
    VESKORA_FILE_ENGINE_ONLY();
    const QString target = m_db->folder() + QStringLiteral("/Veskora_copy.mdb");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an old copy");
    old.close();
    QVERIFY(Maintenance::backup(Maintenance::backupTarget(m_db->path())));
    QVERIFY(m_messages->shown.isEmpty());
    QCOMPARE(Database::instance().path(), m_db->path()); // still connected to the original
    QCOMPARE(QDir(m_db->folder()).entryList({QStringLiteral("mdb*")}, QDir::Files), QStringList{});
    Database::instance().connect(target);
    QCOMPARE(users(), 20);
}

void TestMaintenance::copiesAreNoMoreReadableThanTheirSource_data()
{
    QTest::addColumn<int>("mode");
    QTest::addRow("owner only") << 0600;
    QTest::addRow("group may read") << 0640;
    QTest::addRow("group may write, as shared workstations need") << 0660;
}

void TestMaintenance::copiesAreNoMoreReadableThanTheirSource()
{
    VESKORA_FILE_ENGINE_ONLY();
    QFETCH(int, mode);
    // Whatever the user's umask would give a new file.
    const mode_t umaskBefore = ::umask(0);
    auto restoreUmask = qScopeGuard([&] { ::umask(umaskBefore); });
    QCOMPARE(::chmod(QFile::encodeName(m_db->path()).constData(), mode_t(mode)), 0);

    const QString copy = m_db->folder() + QStringLiteral("/копия.mdb");
    QVERIFY(Maintenance::backup(copy));
    QCOMPARE(modeOf(copy), mode_t(mode));
    QVERIFY(Maintenance::compact());
    QCOMPARE(modeOf(m_db->path()), mode_t(mode));
    Database::instance().connect(copy);
    QCOMPARE(users(), 20);
}

void TestMaintenance::connectedFileIsNeverABackupTarget()
{
    VESKORA_FILE_ENGINE_ONLY();
    const QString link = m_db->folder() + QStringLiteral("/link.mdb");
    QVERIFY(QFile::link(m_db->path(), link));
    const QString hardLink = m_db->folder() + QStringLiteral("/hard.mdb");
    QCOMPARE(::link(QFile::encodeName(m_db->path()).constData(), QFile::encodeName(hardLink).constData()), 0);
    for (const QString& target :
         QStringList{m_db->path(), link, hardLink, m_db->folder() + QStringLiteral("/./Veskora.mdb")}) {
        m_messages->shown.clear();
        QVERIFY(!Maintenance::backup(target));
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->last().caption, QStringLiteral("Ошибка"));
    }
    QCOMPARE(users(), 20);
}

void TestMaintenance::failedBackupSaysSo()
{
    QVERIFY(!Maintenance::backup(m_db->folder() + QStringLiteral("/no/such/folder/copy.mdb")));
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY(Database::instance().isConnected());
}

void TestMaintenance::serverCompactionRewritesEveryTable()
{
    SERVER_ONLY();
    Database& db = Database::instance();
    const QString fileNode = QStringLiteral("SELECT pg_relation_filenode('users') AS N");
    const int before = db.open(fileNode).integer(QStringLiteral("N"));
    QVERIFY(Maintenance::compact());
    QVERIFY(m_messages->shown.isEmpty());
    // FULL writes each table anew, ANALYZE leaves its statistics.
    QVERIFY(db.open(fileNode).integer(QStringLiteral("N")) != before);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM pg_stat_user_tables WHERE relname='users' AND "
                                                "last_analyze IS NOT NULL")),
             1);
    QCOMPARE(users(), 20);
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Users WHERE Login='U5'")), 1);
}

void TestMaintenance::serverBackupWithoutDumpProgram()
{
    SERVER_ONLY();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_db->folder()));
    auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    const QString text = QStringLiteral("Резервную копию базы данных на сервере PostgreSQL записывает программа "
                                        "pg_dump, но она не установлена.\nУстановите пакет postgresql-client-15 и "
                                        "повторите.");
    // Said before the file is looked at, and by the copy itself.
    QCOMPARE(Maintenance::clearedBackupTarget(m_db->folder() + QStringLiteral("/копия")), QString());
    QCOMPARE(m_messages->texts(), QStringList{text});
    QVERIFY(!Maintenance::backup(m_db->folder() + QStringLiteral("/копия.dump")));
    QCOMPARE(m_messages->texts(), (QStringList{text, text}));
    QCOMPARE(QDir(m_db->folder()).entryList(QDir::Files), QStringList{});
}

void TestMaintenance::failedServerBackupLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("earlier"); // a file already at the target, empty for none
    QTest::newRow("new file") << QByteArray();
    QTest::newRow("an earlier copy stays") << QByteArray("an earlier copy");
}

void TestMaintenance::failedServerBackupLeavesNoFile()
{
    SERVER_ONLY();
    QFETCH(QByteArray, earlier);
    const QString target = m_db->folder() + QStringLiteral("/копия.dump");
    if (!earlier.isEmpty()) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    // pg_dump fails half-way: it may not read one of the tables.
    Database::instance().execute(QStringLiteral("REVOKE ALL ON TABLE Users FROM CURRENT_USER"));
    QVERIFY(!Maintenance::backup(target));
    QCOMPARE(m_messages->shown.size(), 1);
    QVERIFY2(m_messages->last().text.contains(QStringLiteral("permission denied for table users")),
             qPrintable(m_messages->last().text));
    QCOMPARE(QDir(m_db->folder()).entryList(QDir::Files),
             earlier.isEmpty() ? QStringList{} : QStringList{QStringLiteral("копия.dump")});
    QFile file(target);
    QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), earlier);
}

QTEST_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
