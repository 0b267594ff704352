// config.ini: the server key beside the file's, each change made to the file whole.
#include "foundation/settings.h"
#include "support/files.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void serverKey_data();
    void serverKey();
    void unwritableFileIsLeftAsItWas();
};

void TestSettings::serverKey_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no config.ini
    QTest::addColumn<QString>("write");     // "server:<address>", "server:" (removal) or "path:<path>"
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("server");    // what is read back
    QTest::addColumn<QString>("path");

    const QString address = QStringLiteral("postgresql://veskora:pa;ss@db.local:5432/veskora");
    const QByteArray quoted = "DataBaseServer=\"postgresql://veskora:pa;ss@db.local:5432/veskora\"";
    QTest::newRow("server added beside the path")
        << QByteArray("\xEF\xBB\xBF[Common]\r\nDataBasePath=/srv/Veskora.mdb\r\n\r\n[Other]\r\nx=1\r\n")
        << "server:" + address
        << "\xEF\xBB\xBF[Common]\r\nDataBasePath=/srv/Veskora.mdb\r\n" + quoted + "\r\n\r\n[Other]\r\nx=1\r\n"
        << address << "/srv/Veskora.mdb";
    QTest::newRow("server replaced, key case kept for the rest")
        << QByteArray("[common]\ndatabaseserver=postgresql://old/x\n; note\n")
        << "server:postgresql://u@new:5432/y" << QByteArray("[common]\nDataBaseServer=postgresql://u@new:5432/y\n; note\n")
        << "postgresql://u@new:5432/y" << "";
    QTest::newRow("no file") << QByteArray() << "server:postgresql://u@h/db"
                             << QByteArray("[Common]\nDataBaseServer=postgresql://u@h/db\n") << "postgresql://u@h/db" << "";
    QTest::newRow("server removed, every copy of it")
        << QByteArray("[Common]\nDataBaseServer=postgresql://a/x\nDataBasePath=/srv/\nDataBaseServer=postgresql://b/x\n"
                      "[Other]\nDataBaseServer=keep\n")
        << "server:" << QByteArray("[Common]\nDataBasePath=/srv/\n[Other]\nDataBaseServer=keep\n") << "" << "/srv/";
    QTest::newRow("removing what is not there") << QByteArray("[Common]\nDataBasePath=/srv/\n") << "server:"
                                                << QByteArray("[Common]\nDataBasePath=/srv/\n") << "" << "/srv/";
    QTest::newRow("a file chosen: the server goes")
        << QByteArray("[Common]\nDataBaseServer=postgresql://a/x\nDataBasePath=/old/\n") << "path:/new/Veskora.mdb"
        << QByteArray("[Common]\nDataBasePath=/new/Veskora.mdb\n") << "" << "/new/Veskora.mdb";
}

void TestSettings::serverKey()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, write);
    QFETCH(QByteArray, after);
    QFETCH(QString, server);
    QFETCH(QString, path);
    TestDatabase folder(TestDatabase::Start::NoFile);
    if (!before.isEmpty())
        TestDatabase::writeConfigText(before);

    const QString value = write.section(QLatin1Char(':'), 1);
    QVERIFY(write.startsWith(QLatin1String("path:")) ? Settings::setDatabasePath(value)
                                                    : Settings::setDatabaseServer(value));

    QCOMPARE(fileBytes(Settings::configFilePath()), after);
    QCOMPARE(Settings::databaseServer(), server);
    QCOMPARE(Settings::databasePath(), path);
}

void TestSettings::unwritableFileIsLeftAsItWas()
{
    TestDatabase folder(TestDatabase::Start::NoFile);
    // A folder where config.ini should be: nothing can be written there.
    QVERIFY(QDir().mkdir(Settings::configFilePath()));
    QVERIFY(!Settings::setDatabaseServer(QStringLiteral("postgresql://u@h/db")));
    QVERIFY(!Settings::setDatabaseServer(QString()));
    QCOMPARE(Settings::databaseServer(), QString());
    QVERIFY(QFileInfo(Settings::configFilePath()).isDir());
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
