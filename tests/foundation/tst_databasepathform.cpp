// The database location window: what it shows and what "Применить" does.
#include "foundation/databasecreation.h"
#include "foundation/databasepathform.h"
#include "foundation/settings.h"
#include "platform/database/database.h"
#include "platform/system/paths.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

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

private:
    void writeConfig(const QString& value);
    QLineEdit* pathEdit() { return m_form->findChild<QLineEdit*>(QStringLiteral("PathEdit")); }
    QPushButton* button(const char* name) { return m_form->findChild<QPushButton*>(QLatin1String(name)); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<DataBasePathForm> m_form;
    QString m_second; // another real database
};

void TestDataBasePathForm::init()
{
    m_db = std::make_unique<TestDatabase>();
    QDir(m_db->folder()).mkdir(QStringLiteral("second"));
    m_second = m_db->folder() + QStringLiteral("/second/Архив.mdb");
    createDatabase(m_second, false);
    Database::instance().execute(QStringLiteral("UPDATE Users SET Login='второй' WHERE ID=1"));
    Database::instance().connect(m_db->path());
    m_form = std::make_unique<DataBasePathForm>();
}

void TestDataBasePathForm::cleanup()
{
    m_form.reset();
    m_db.reset();
}

void TestDataBasePathForm::writeConfig(const QString& value)
{
    QFile ini(Settings::configFilePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Common]\nDataBasePath=%1\n").arg(value).toUtf8());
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
        writeConfig(config.replace(QStringLiteral("{dir}"), m_db->folder()));
    m_form->show();
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Расположение базы данных"));
    QCOMPARE(pathEdit()->text(), shown.replace(QStringLiteral("{dir}"), m_db->folder()));
    QVERIFY(!button("ApplyBtn")->isEnabled());
    QVERIFY(button("ApplyBtn")->isDefault());
    QVERIFY(pathEdit()->hasFocus() || !QApplication::focusWidget());
    QTest::keyClick(pathEdit(), Qt::Key_X);
    QVERIFY(button("ApplyBtn")->isEnabled());
}

void TestDataBasePathForm::browseAndDefault()
{
    FakeFileDialogs dialogs;
    dialogs.paths << m_second;
    m_form->show();
    QTest::mouseClick(button("BrowseBtn"), Qt::LeftButton);
    QCOMPARE(pathEdit()->text(), m_second);
    QCOMPARE(dialogs.captions, QStringList{QStringLiteral("Укажите файл базы данных...")});
    QCOMPARE(dialogs.filters, QStringList{QStringLiteral("База данных Вескора (*.mdb)")});
    QTest::mouseClick(button("BrowseBtn"), Qt::LeftButton); // cancelled: the path stays
    QCOMPARE(pathEdit()->text(), m_second);
    QTest::mouseClick(button("DefaultBtn"), Qt::LeftButton);
    QCOMPARE(pathEdit()->text(), m_db->folder() + QStringLiteral("/Veskora.mdb"));
}

void TestDataBasePathForm::applySwitchesTheDatabase()
{
    FakeMessages messages;
    m_form->show();
    pathEdit()->setText(m_second);
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);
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
    QTest::addRow("not a database") << "garbage" << "file is not a database";
    QTest::addRow("config.ini cannot be written") << "config" << "Не удалось записать файл настроек \"config.ini\".";
}

void TestDataBasePathForm::applyRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    FakeMessages messages;
    writeConfig(m_db->path());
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
    } else {
        // A folder where config.ini should be: nothing can be written there.
        QVERIFY(QFile::remove(Settings::configFilePath()));
        QVERIFY(QDir().mkdir(Settings::configFilePath()));
    }
    pathEdit()->setText(target);
    QTest::mouseClick(button("ApplyBtn"), Qt::LeftButton);

    QCOMPARE(messages.shown.size(), 1);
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

QTEST_MAIN(TestDataBasePathForm)
#include "tst_databasepathform.moc"
