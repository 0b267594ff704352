// The database location window: what it shows and what "Применить" does.
#include "foundation/databasecreation.h"
#include "foundation/databasepathform.h"
#include "foundation/settings.h"
#include "platform/database/database.h"
#include "platform/system/paths.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/files.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QUrl>

#include <sqlite3.h>

Q_DECLARE_METATYPE(MessageIcon)

class TestDataBasePathForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void initialPath_data();
    void initialPath();
    void browseAndDefault();
    void applySwitchesTheDatabase();
    void applyRefusals_data();
    void applyRefusals();
    void applyKeepsTheRestOfConfigIni_data();
    void applyKeepsTheRestOfConfigIni();
    void applyClosesTheOpenWorkFirst();
    void opensOnTheServerChoiceWhenOneIsNamed();
    void checkServer_data();
    void checkServer();
    void applyServerThenFile();

private:
    // An address of the test server of the given kind: the program's database ("ours", its
    // main administrator's login "сервер"), "foreign", "unreachable", or "not-an-address".
    static QString serverOfKind(const QString& kind);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<DataBasePathForm> m_form;
    QString m_second; // another real database
};

void TestDataBasePathForm::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_second = m_db->addDatabaseFile(QStringLiteral("second/Архив.mdb"));
    Database::instance().connect(m_second);
    Database::instance().execute(QStringLiteral("UPDATE Users SET Login='второй' WHERE ID=1"));
    Database::instance().connect(m_db->path());
    m_form = std::make_unique<DataBasePathForm>();
}

void TestDataBasePathForm::cleanup()
{
    m_form.reset();
    m_db.reset();
}

QString TestDataBasePathForm::serverOfKind(const QString& kind)
{
    if (kind == QLatin1String("unreachable"))
        return QStringLiteral("postgresql://veskora:s3cretpw@127.0.0.1:1/veskora");
    if (kind == QLatin1String("not-an-address"))
        return QStringLiteral("127.0.0.1:5432/veskora");
    Database& db = Database::instance();
    const QString old = db.path();
    const QString address = TestDatabase::emptyServerDatabase(QStringLiteral("location"));
    if (kind == QLatin1String("ours")) {
        createDatabase(address, false);
        db.execute(QStringLiteral("UPDATE Users SET Login='сервер' WHERE ID=1"));
    } else {
        db.connect(address);
        db.execute(QStringLiteral("CREATE TABLE Users (ID integer)"));
    }
    db.connect(old);
    return address;
}

void TestDataBasePathForm::initialPath_data()
{
    QTest::addColumn<QString>("config"); // {dir} is the test folder; "<absent>" for no file
    QTest::addColumn<QString>("shown");
    QTest::addRow("no config") << "<absent>" << "{dir}/Veskora.mdb";
    QTest::addRow("existing file of any name") << "{dir}/second/Архив.mdb" << "{dir}/second/Архив.mdb";
    QTest::addRow("folder with separator") << "{dir}/second/" << "{dir}/second/Veskora.mdb";
    QTest::addRow("folder without separator") << "{dir}/second" << "{dir}/second/Veskora.mdb";
}

void TestDataBasePathForm::initialPath()
{
    QFETCH(QString, config);
    QFETCH(QString, shown);
    if (config != QLatin1String("<absent>"))
        TestDatabase::writeConfig(config.replace(QStringLiteral("{dir}"), m_db->folder()));
    m_form->show();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Расположение базы данных"));
    QCOMPARE(child<QLineEdit>(m_form, "PathEdit")->text(),
             shown.replace(QStringLiteral("{dir}"), m_db->folder()));
    QVERIFY(!child<QPushButton>(m_form, "ApplyBtn")->isEnabled());
    QVERIFY(child<QPushButton>(m_form, "ApplyBtn")->isDefault());
    QVERIFY(child<QLineEdit>(m_form, "PathEdit")->hasFocus() || !QApplication::focusWidget());
    QTest::keyClick(child<QLineEdit>(m_form, "PathEdit"), Qt::Key_X);
    QVERIFY(child<QPushButton>(m_form, "ApplyBtn")->isEnabled());
}

void TestDataBasePathForm::browseAndDefault()
{
    FakeFileDialogs dialogs;
    dialogs.paths << m_second;
    m_form->show();
    QTest::mouseClick(child<QPushButton>(m_form, "BrowseBtn"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(m_form, "PathEdit")->text(), m_second);
    QCOMPARE(dialogs.captions, QStringList{QStringLiteral("Укажите файл базы данных...")});
    QCOMPARE(dialogs.filters, QStringList{QStringLiteral("База данных Вескора (*.mdb)")});
    QTest::mouseClick(child<QPushButton>(m_form, "BrowseBtn"), Qt::LeftButton); // cancelled: the path stays
    QCOMPARE(child<QLineEdit>(m_form, "PathEdit")->text(), m_second);
    QTest::mouseClick(child<QPushButton>(m_form, "DefaultBtn"), Qt::LeftButton);
    QCOMPARE(child<QLineEdit>(m_form, "PathEdit")->text(), m_db->folder() + QStringLiteral("/Veskora.mdb"));
}

void TestDataBasePathForm::applySwitchesTheDatabase()
{
    FakeMessages messages;
    m_form->show();
    child<QLineEdit>(m_form, "PathEdit")->setText(m_second);
    QTest::mouseClick(child<QPushButton>(m_form, "ApplyBtn"), Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!m_form->isVisible());
    QCOMPARE(Settings::databasePath(), m_second);
    QCOMPARE(Database::instance().path(), m_second);
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Login FROM Users WHERE ID=1")).text(QStringLiteral("Login")),
             QStringLiteral("второй"));
}

void TestDataBasePathForm::applyRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addRow("no file there") << "missing" << "Путь к базе данных указан неверно.";
    QTest::addRow("a folder, not a file") << "folder" << "Путь к базе данных указан неверно.";
    QTest::addRow("not a database") << "garbage" << "не является базой данных программы";
    QTest::addRow("another program's database") << "foreign" << "нет таблиц и полей: Answers";
    QTest::addRow("config.ini cannot be written") << "config" << "Не удалось записать файл настроек \"config.ini\".";
    QTest::addRow("server out of reach") << "server:unreachable" << "port 1 failed: Connection refused";
    QTest::addRow("server database not ours") << "server:foreign" << "нет таблиц и полей: Answers";
    QTest::addRow("not a server address") << "server:not-an-address" << "Адрес сервера указан неверно.";
    QTest::addRow("server, config.ini cannot be written") << "server:ours+config"
                                                          << "Не удалось записать файл настроек \"config.ini\".";
}

void TestDataBasePathForm::applyRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    FakeMessages messages;
    TestDatabase::writeConfig(m_db->path());
    m_form->show();

    QString target = m_second;
    const bool server = kind.startsWith(QLatin1String("server:"));
    if (server) {
        target = serverOfKind(kind.mid(7).section(QLatin1Char('+'), 0, 0));
        child<QRadioButton>(m_form, "ServerRadio")->click();
        child<QLineEdit>(m_form, "ServerEdit")->setText(target);
        if (kind.endsWith(QLatin1String("+config"))) {
            QVERIFY(QFile::remove(Settings::configFilePath()));
            QVERIFY(QDir().mkdir(Settings::configFilePath()));
        }
    } else if (kind == QLatin1String("missing")) {
        target = m_db->folder() + QStringLiteral("/nothing.mdb");
    } else if (kind == QLatin1String("folder")) {
        target = m_db->folder() + QStringLiteral("/second");
    } else if (kind == QLatin1String("garbage")) {
        target = m_db->folder() + QStringLiteral("/letter.mdb");
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2048, 'z'));
    } else if (kind == QLatin1String("foreign")) {
        target = m_db->folder() + QStringLiteral("/notes.db");
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(target.toUtf8().constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "PRAGMA journal_mode=DELETE; CREATE TABLE Users (ID INTEGER);", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
    } else {
        // A folder where config.ini should be: nothing can be written there.
        QVERIFY(QFile::remove(Settings::configFilePath()));
        QVERIFY(QDir().mkdir(Settings::configFilePath()));
    }
    const QByteArray before = fileBytes(target);
    if (!server)
        child<QLineEdit>(m_form, "PathEdit")->setText(target);
    QTest::mouseClick(child<QPushButton>(m_form, "ApplyBtn"), Qt::LeftButton);

    QCOMPARE(messages.shown.size(), 1);
    // A refused file is never changed, not even switched to another journal.
    QCOMPARE(fileBytes(target), before);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")));
    QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
    QVERIFY2(!messages.last().text.contains(QStringLiteral("s3cretpw")), qPrintable(messages.last().text));
    QVERIFY(m_form->isVisible());
    // The old connection stays, and works.
    QVERIFY(Database::instance().isConnected());
    QCOMPARE(Database::instance().path(), m_db->path());
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT * FROM Users")).recordCount(), 1);
    if (!kind.endsWith(QLatin1String("config"))) {
        QCOMPARE(Settings::databasePath(), m_db->path());
        QCOMPARE(Settings::databaseServer(), QString());
    }
}

void TestDataBasePathForm::applyKeepsTheRestOfConfigIni_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after"); // {path} for the new path
    QTest::newRow("mark, comments, CR LF") << QByteArray("\xEF\xBB\xBF; Вескора\r\n[Common]\r\nDataBasePath=/old/Veskora.mdb\r\n"
                                                      "; the end\r\n[Other]\r\nDataBasePath=keep\r\n")
                                           << QByteArray("\xEF\xBB\xBF; Вескора\r\n[Common]\r\nDataBasePath={path}\r\n"
                                                         "; the end\r\n[Other]\r\nDataBasePath=keep\r\n");
    QTest::newRow("section without the key") << QByteArray("[Common]\nLanguage=ru\n\n[Other]\nx=1\n")
                                             << QByteArray("[Common]\nLanguage=ru\nDataBasePath={path}\n\n[Other]\nx=1\n");
    QTest::newRow("no section") << QByteArray("# nothing yet\n") << QByteArray("# nothing yet\n\n[Common]\nDataBasePath={path}\n");
    QTest::newRow("no file") << QByteArray() << QByteArray("[Common]\nDataBasePath={path}\n");
}

void TestDataBasePathForm::applyKeepsTheRestOfConfigIni()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    FakeMessages messages;
    QFile::remove(Settings::configFilePath());
    if (!before.isEmpty())
        TestDatabase::writeConfigText(before);
    m_form->show();
    child<QLineEdit>(m_form, "PathEdit")->setText(m_second);
    QTest::mouseClick(child<QPushButton>(m_form, "ApplyBtn"), Qt::LeftButton);

    QCOMPARE(messages.shown.size(), 0);
    QVERIFY(!m_form->isVisible());
    QCOMPARE(fileBytes(Settings::configFilePath()), after.replace("{path}", m_second.toUtf8()));
    QCOMPARE(Settings::databasePath(), m_second);
}

void TestDataBasePathForm::applyClosesTheOpenWorkFirst()
{
    FakeMessages messages;
    TestDatabase::writeConfig(m_db->path());
    bool stay = true;
    QString connectedDuringClose;
    m_form->setBeforeSwitch([&] {
        connectedDuringClose = Database::instance().path();
        return !stay;
    });
    m_form->show();
    child<QLineEdit>(m_form, "PathEdit")->setText(m_second);
    QTest::mouseClick(child<QPushButton>(m_form, "ApplyBtn"), Qt::LeftButton);
    // The user chose to stay in editing: nothing switches, nothing is said.
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(m_form->isVisible());
    QCOMPARE(Database::instance().path(), m_db->path());
    QCOMPARE(Settings::databasePath(), m_db->path());

    stay = false;
    QTest::mouseClick(child<QPushButton>(m_form, "ApplyBtn"), Qt::LeftButton);
    QCOMPARE(connectedDuringClose, m_db->path()); // the open work was finished on its own database
    QVERIFY(!m_form->isVisible());
    QCOMPARE(Database::instance().path(), m_second);
}

void TestDataBasePathForm::opensOnTheServerChoiceWhenOneIsNamed()
{
    const QString address = QStringLiteral("postgresql://veskora:pw@db.local:5432/veskora");
    TestDatabase::writeConfigText(QStringLiteral("[Common]\nDataBasePath=%1\nDataBaseServer=%2\n")
                                      .arg(m_second, address)
                                      .toUtf8());
    m_form->show();
    QVERIFY(child<QRadioButton>(m_form, "ServerRadio")->isChecked());
    QCOMPARE(child<QLineEdit>(m_form, "ServerEdit")->text(), address);
    QCOMPARE(child<QLineEdit>(m_form, "PathEdit")->text(), m_second); // kept for a return to the file
    QVERIFY(child<QLineEdit>(m_form, "ServerEdit")->hasFocus() || !QApplication::focusWidget());
    // Only the chosen kind of database can be edited.
    for (const char* name : {"PathEdit", "BrowseBtn", "DefaultBtn"})
        QVERIFY2(!child<QWidget>(m_form, name)->isEnabled(), name);
    QVERIFY(child<QPushButton>(m_form, "CheckBtn")->isEnabled());
    QVERIFY(!child<QPushButton>(m_form, "ApplyBtn")->isEnabled());

    child<QRadioButton>(m_form, "FileRadio")->click();
    QVERIFY(child<QPushButton>(m_form, "ApplyBtn")->isEnabled());
    QVERIFY(child<QLineEdit>(m_form, "PathEdit")->isEnabled());
    QVERIFY(!child<QLineEdit>(m_form, "ServerEdit")->isEnabled());
    QVERIFY(!child<QPushButton>(m_form, "CheckBtn")->isEnabled());

    // Without the key the window opens on the file, as it always did.
    m_form->hide();
    TestDatabase::writeConfig(m_second);
    m_form->show();
    QVERIFY(child<QRadioButton>(m_form, "FileRadio")->isChecked());
    QCOMPARE(child<QLineEdit>(m_form, "ServerEdit")->text(), QString());
}

void TestDataBasePathForm::checkServer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QString>("said");
    QTest::newRow("the program's database") << "ours" << "Сообщение" << MessageIcon::Information
                                            << "Подключение к серверу установлено.";
    QTest::newRow("server out of reach") << "unreachable" << "Ошибка" << MessageIcon::Error
                                         << "port 1 failed: Connection refused";
    QTest::newRow("another program's database") << "foreign" << "Ошибка" << MessageIcon::Error
                                                << "нет таблиц и полей: Answers";
    QTest::newRow("not an address") << "not-an-address" << "Ошибка" << MessageIcon::Error
                                    << "Адрес сервера указан неверно.";
}

void TestDataBasePathForm::checkServer()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(MessageIcon, icon);
    QFETCH(QString, said);
    FakeMessages messages;
    TestDatabase::writeConfig(m_db->path());
    const QString address = serverOfKind(kind);
    m_form->show();
    child<QRadioButton>(m_form, "ServerRadio")->click();
    child<QLineEdit>(m_form, "ServerEdit")->setText(u' ' + address + u' '); // pasted with spaces
    QTest::mouseClick(child<QPushButton>(m_form, "CheckBtn"), Qt::LeftButton);

    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, caption);
    QCOMPARE(messages.last().icon, icon);
    QVERIFY2(messages.last().text.contains(said), qPrintable(messages.last().text));
    if (kind != QLatin1String("ours") && kind != QLatin1String("not-an-address"))
        QVERIFY2(messages.last().text.contains(Database::shownAddress(address)), qPrintable(messages.last().text));
    QVERIFY2(!messages.last().text.contains(QStringLiteral("s3cretpw")), qPrintable(messages.last().text));
    // A check is only a check: the window, the connection and config.ini stay as they were.
    QVERIFY(m_form->isVisible());
    QCOMPARE(Database::instance().path(), m_db->path());
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT * FROM Users")).recordCount(), 1);
    QCOMPARE(Settings::databaseServer(), QString());
}

void TestDataBasePathForm::applyServerThenFile()
{
    FakeMessages messages;
    TestDatabase::writeConfig(m_db->path());
    const QString address = serverOfKind(QStringLiteral("ours"));
    m_form->show();
    child<QRadioButton>(m_form, "ServerRadio")->click();
    QTest::keyClicks(child<QLineEdit>(m_form, "ServerEdit"), address);
    QTest::keyClick(child<QLineEdit>(m_form, "ServerEdit"), Qt::Key_Return); // Enter applies

    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(u'\n')));
    QVERIFY(!m_form->isVisible());
    QCOMPARE(Settings::databaseServer(), address);
    QCOMPARE(Settings::databasePath(), m_db->path());
    QVERIFY(Database::instance().isServer());
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Login FROM Users WHERE ID=1")).text(QStringLiteral("Login")),
             QStringLiteral("сервер"));

    // Back to a file: the server is forgotten.
    m_form->show();
    QVERIFY(child<QRadioButton>(m_form, "ServerRadio")->isChecked());
    child<QRadioButton>(m_form, "FileRadio")->click();
    child<QLineEdit>(m_form, "PathEdit")->setText(m_second);
    QTest::mouseClick(child<QPushButton>(m_form, "ApplyBtn"), Qt::LeftButton);
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!m_form->isVisible());
    QCOMPARE(Settings::databaseServer(), QString());
    QCOMPARE(Settings::databasePath(), m_second);
    QVERIFY(!Database::instance().isServer());
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Login FROM Users WHERE ID=1")).text(QStringLiteral("Login")),
             QStringLiteral("второй"));
}

QTEST_MAIN(TestDataBasePathForm)
#include "tst_databasepathform.moc"
