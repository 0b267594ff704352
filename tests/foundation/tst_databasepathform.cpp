// The database location window: what it shows and what "Применить" does.
#include "foundation/databasepathform.h"
#include "foundation/settings.h"
#include "platform/database/database.h"
#include "platform/system/paths.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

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

private:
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
}

void TestDataBasePathForm::applyRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    FakeMessages messages;
    TestDatabase::writeConfig(m_db->path());
    m_form->show();

    QString target = m_second;
    if (kind == QLatin1String("missing")) {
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
    child<QLineEdit>(m_form, "PathEdit")->setText(target);
    QTest::mouseClick(child<QPushButton>(m_form, "ApplyBtn"), Qt::LeftButton);

    QCOMPARE(messages.shown.size(), 1);
    // A refused file is never changed, not even switched to another journal.
    QCOMPARE(fileBytes(target), before);
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")));
    QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.last().icon, MessageIcon::Error);
    QVERIFY2(messages.last().text.contains(message), qPrintable(messages.last().text));
    QVERIFY(m_form->isVisible());
    // The old connection stays, and works.
    QVERIFY(Database::instance().isConnected());
    QCOMPARE(Database::instance().path(), m_db->path());
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT * FROM Users")).recordCount(), 1);
    if (kind != QLatin1String("config"))
        QCOMPARE(Settings::databasePath(), m_db->path());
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

QTEST_MAIN(TestDataBasePathForm)
#include "tst_databasepathform.moc"
